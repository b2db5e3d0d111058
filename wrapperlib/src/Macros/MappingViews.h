#pragma once

// What the mapping manager needs of the widgets that show mappings: the parameter selectors
// that show what a source drives, and the macro panel. The widgets themselves belong to the
// GUI; the manager only writes into them through these interfaces.

#include <cstdint>
#include <string>

namespace Corvane::WrapperLib
{

/// The signals a parameter selector offers the GUI XML; the manager emits them.
enum class SelectorSignal : int32_t
{
    SetParamDefined,
    SetAssociatedMacroDefined,
    SetNbDiscretizationSteps,
    SetBipolar,
    EnableClick,
};

/// A parameter selector as the mapping manager sees it. Message thread only.
class IParamSelectorView
{
public:
    virtual ~IParamSelectorView() = default;

    virtual void SetText(const std::string& text) = 0;
    virtual void Repaint() = 0;
    virtual void Emit(SelectorSignal signal, int32_t value) = 0;
    /// The entry of the source this selector edits; negative for a selector standing for a macro.
    virtual int32_t GetMappingIndex() const = 0;
    /// Whether its texts carry slot prefixes.
    virtual bool ShowsPrefix() const = 0;
    /// Whether it currently shows an assigned parameter.
    virtual bool IsParamDefined() const = 0;
    virtual void SetParamDefined(bool defined) = 0;
    /// Whether the manager switches its click handling (it intercepted clicks after loading).
    virtual bool ManagesClickState() const = 0;
    virtual void SetClickable(bool clickable) = 0;
};

/// The macro panel as the mapping manager sees it. Message thread only.
class IMacroPanelView
{
public:
    virtual ~IMacroPanelView() = default;

    /// Re-reads the selected macro's destinations.
    virtual void Refresh() = 0;
    /// Re-reads which macros are enabled.
    virtual void UpdateMacroEnables() = 0;
    /// The tables of a slot were cleared.
    virtual void OnSlotCleared(uint32_t slot) = 0;
    virtual void Repaint() = 0;
    /// The add-destination (assign) button.
    virtual bool IsAddDestinationOn() const = 0;
    virtual void SetAddDestinationOn(bool on) = 0;
};

} // namespace Corvane::WrapperLib
