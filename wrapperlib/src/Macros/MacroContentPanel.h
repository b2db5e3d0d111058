#pragma once

// The macro panel: one row per destination of the selected macro (the target's name, a minimum
// and a maximum knob, a knob showing the macro and the envelope editor of the entry's amount
// curve), the per-macro widgets elsewhere in the editor kept on the right parameters, row
// selection with the mouse and the keyboard, deletion of mappings, and the add-destination button
// that switches the mapping manager into and out of assign mode. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include "wrapperlib/src/Macros/MappingViews.h"

#include <boost/signals2.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{
class BasicMultiPointEnvelopEditor;
class Button;
class ISlider;
class TextBoxControlled;
namespace DeclarativeUI
{
class SShared;
class IViewControlled;
} // namespace DeclarativeUI
} // namespace Corvane::JuceCorvaneLib

namespace Corvane::WrapperLib
{

class ParamMappingMgr;
struct MappingFamily;

struct MacroPanelRow
{
    JuceCorvaneLib::Button* button = nullptr; ///< its toggle state is the row's selection
    JuceCorvaneLib::ISlider* minKnob = nullptr;
    JuceCorvaneLib::ISlider* maxKnob = nullptr;
    JuceCorvaneLib::ISlider* macroView = nullptr;
    JuceCorvaneLib::BasicMultiPointEnvelopEditor* envelope = nullptr;
};

struct MacroToolbarEntry
{
    JuceCorvaneLib::ISlider* toolbarSlider = nullptr;
    JuceCorvaneLib::ISlider* infoKnob = nullptr;
    JuceCorvaneLib::ISlider* macroKnob = nullptr;
    JuceCorvaneLib::TextBoxControlled* nameBox = nullptr;
};

class MacroContentPanel : public JuceCorvaneLib::DeclarativeUI::SmartComponent,
                          public JuceCorvaneLib::DeclarativeUI::ISmartComponentListener,
                          public IMacroPanelView
{
public:
    static constexpr const char* kTag = "macro-content-panel";

    MacroContentPanel(const std::string& name, ParamMappingMgr& manager, JuceCorvaneLib::DeclarativeUI::SShared& shared);
    /// Ends an envelope gesture still open.
    ~MacroContentPanel() override;

    // ---- SmartComponent ----
    /// Throws CException "Error in MacroContentPanel ..." when a required widget is missing.
    void InitAfterAllGUILoaded() override;
    void ShowingStateChanged(bool showing) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    bool keyPressed(const juce::KeyPress& key) override;

    // ---- ISmartComponentListener ----
    void onSmartComponentClicked(JuceCorvaneLib::DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(JuceCorvaneLib::DeclarativeUI::SmartComponent* component) override;

    // ---- IMacroPanelView ----
    void Refresh() override;
    void UpdateMacroEnables() override;
    void OnSlotCleared(uint32_t slot) override;
    void Repaint() override { repaint(); }
    bool IsAddDestinationOn() const override;
    void SetAddDestinationOn(bool on) override;

    /// The right-click menu's choice for row `row` (1: "Delete").
    void ApplyRowMenu(int choice, std::size_t row);
    /// Clicks with the modifier bits of the panel's click encoding: shift 1, ctrl 2, right button 32.
    void HandleClick(JuceCorvaneLib::DeclarativeUI::SmartComponent* component, int modifiers);

    const std::vector<MacroPanelRow>& GetRows() const noexcept { return mRows; }
    const std::vector<MacroToolbarEntry>& GetToolbarEntries() const noexcept { return mToolbar; }
    bool IsInitialised() const noexcept { return mInitialised; }
    int GetAnchorRow() const noexcept { return mAnchor; }
    /// The panel's icon: its glyph, alignment and font.
    const juce::DrawableText& GetIcon() const noexcept { return mIcon; }
    /// The parameter of the envelope gesture in progress, -1 when none.
    int32_t GetOpenGesture() const noexcept { return mGestureParam; }

private:
    const MappingFamily* SelectedFamily(uint32_t slot) const;
    std::size_t ActiveRowCount(const MappingFamily& family) const;
    void RebindRow(MacroPanelRow& row, const MappingFamily& family, std::size_t k);
    void LeaveAssignMode();
    void DeleteMapping(int32_t source, std::size_t entry);
    void DeleteSelectedRows(const MappingFamily& family);
    bool IsRowOn(const MacroPanelRow& row) const;
    void SetRowOn(MacroPanelRow& row, bool on);
    /// The row whose envelope editor is `component` or holds it; none: -1.
    int RowOfEnvelope(juce::Component* component) const;
    void EndGesture();
    void ClearLists();

    ParamMappingMgr* mManager;
    JuceCorvaneLib::DeclarativeUI::SShared* mShared;
    bool mInitialised = false;
    bool mBusy = false;
    JuceCorvaneLib::Button* mAddDestination = nullptr;
    int mAnchor = -1;
    juce::DrawableText mIcon;
    std::vector<MacroPanelRow> mRows;
    std::vector<MacroToolbarEntry> mToolbar;
    boost::signals2::signal<void()> mOpenMacroPanel;
    boost::signals2::signal<void()> mCloseMacroPanel;
    boost::signals2::signal<void(int)> mOpenEditViewPanel;
    int32_t mGestureParam = -1;
    /// The editors the panel listens to, for the removal of its listener while they exist.
    std::vector<juce::Component::SafePointer<juce::Component>> mListenedEditors;
};

} // namespace Corvane::WrapperLib
