#pragma once

// The parameter selector: the small text widget that shows which parameter a mapping source (a
// macro or a hardware control) drives, and lets the user pick another one from a popup menu,
// clear the mapping or start assigning by touching a control. Every change goes through the
// mapping manager, which writes the text and the signals back. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "wrapperlib/src/Macros/MappingViews.h"

#include <boost/signals2.hpp>

#include <array>
#include <cstdint>
#include <string>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{
class SShared;
}

namespace Corvane::WrapperLib
{

class DevazViewComp;
class ParamMappingMgr;

struct ParamSelectorSettings
{
    std::string paramName;
    bool showPopup = true;
    /// Negative: the selector stands for a macro as a whole.
    int32_t mappingIndex = -1;
    int32_t indirection = 0;
    bool showPrefix = false;
    juce::Colour arrowColour{0x00FFFFFFu};
    DevazViewComp* rootView = nullptr;
};

class ParamSelector : public JuceCorvaneLib::DeclarativeUI::SmartComponent, public IParamSelectorView
{
public:
    static constexpr const char* kTag = "param-selector";

    /// Throws CException "[ParamSelector] RootComponent should be a DevazViewComp" when the build's
    /// root is another component.
    static ParamSelector* Create(const XmlNode* element, const std::string& name, ParamMappingMgr& manager,
                                 JuceCorvaneLib::DeclarativeUI::SShared& shared);
    /// The settings the element gives (each attribute on the element, else on its predefined style);
    /// the root view is left unset.
    static ParamSelectorSettings ReadSettings(const XmlNode* element, const std::string& name,
                                              JuceCorvaneLib::DeclarativeUI::SShared& shared);

    ParamSelector(const std::string& name, ParamMappingMgr& manager, const ParamSelectorSettings& settings);
    ~ParamSelector() override;

    /// Shows "-" and clears the mapping entry (slot "Reset").
    void Reset();

    // ---- SmartComponent ----
    void mouseDown(const juce::MouseEvent& event) override;
    void UpdateAfterChildrenLoading() override;
    void DrawOverChildren(juce::Graphics& g) override;
    void UpdateChildrenBounds() override;

    // ---- IParamSelectorView ----
    void SetText(const std::string& text) override { SmartComponent::SetText(text); }
    void Repaint() override { repaint(); }
    void Emit(SelectorSignal signal, int32_t value) override;
    int32_t GetMappingIndex() const override { return mSettings.mappingIndex; }
    bool ShowsPrefix() const override { return mSettings.showPrefix; }
    bool IsParamDefined() const override { return mParamDefined; }
    void SetParamDefined(bool defined) override { mParamDefined = defined; }
    bool ManagesClickState() const override { return mClickable; }
    void SetClickable(bool clickable) override { setInterceptsMouseClicks(clickable, clickable); }

    const ParamSelectorSettings& GetSettings() const noexcept { return mSettings; }
    const juce::Path& GetArrowPath() const noexcept { return mArrowPath; }

private:
    /// The choice `id` of the popup menu (0 dismissed, -1 "-", -2 "Assign", i + 1 candidate i).
    void ApplyMenuChoice(int id, const std::string& shownText, const std::vector<std::string>& names,
                         const std::vector<std::string>& displayNames);
    void ShowMenu(const std::string& shownText);
    bool InterceptsClicks() const;

    std::array<boost::signals2::signal<void(int)>, 5> mSignals;
    ParamMappingMgr* mManager;
    ParamSelectorSettings mSettings;
    bool mParamDefined = true;
    bool mClickable = true;
    juce::Path mArrowPath;
};

} // namespace Corvane::WrapperLib
