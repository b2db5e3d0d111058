#pragma once

// The image button bound to a parameter: off and on looks (each normal, hovered and disabled,
// as images or drawables), monostable or toggling on release or on press, writing one of two
// values into its parameters and following them back. It announces its state through signals
// and its listeners, and may hit-test by the alpha of its current image. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/widgets/buttons/ButtonBase.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{
class UIBuilder;
}

namespace Corvane::JuceCorvaneLib
{

class IButton : public ButtonBase, public DeclarativeUI::IViewControlled
{
public:
    /// The tag of the GUI XML element.
    static constexpr const char* kTag = "ibutton";

    IButton(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
            const std::vector<std::int32_t>& ids);
    IButton(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, std::int32_t id);
    /// A button without a parameter.
    explicit IButton(const std::string& name);
    ~IButton() override;

    /// The button of an "ibutton" element, before its attributes are read: bound to the element's
    /// "param" when it names one; a "type" (element or style) selects a composed button
    /// (ButtonComposer.h), a type of no kind throws "IButton: Button unknown type='<type>'".
    static std::unique_ptr<IButton> Create(const XmlNode* element, const std::string& title,
                                           DeclarativeUI::SShared& shared);

    // ---- the two states ----
    bool GetToggleState() const override { return mToggleState; }
    /// A change writes the state's value into every parameter (unless it mirrors the model),
    /// emits the signals, tells the listeners and repaints; the current state does nothing.
    void SetToggleState(bool state) override;
    /// The normalised value that stands for `state`.
    virtual float GetValueForState(bool state);
    /// Whether the main parameter's value stands for on.
    virtual bool GetToggleStateFromModel();

    bool IsMonostable() const noexcept { return mMonostable; }
    void SetMonostable(bool on) noexcept { mMonostable = on; }
    bool IsInverted() const noexcept { return mInvert; }
    float GetActiveValue() const noexcept { return mActiveValue; }
    float GetInactiveValue() const noexcept { return mInactiveValue; }
    bool HasParameter() const noexcept { return HasControllers(); }
    ADrawable& ActiveDrawable() noexcept { return mActiveDrawable; }
    ADrawable& HoverActiveDrawable() noexcept { return mHoverActiveDrawable; }
    ADrawable& DisableActiveDrawable() noexcept { return mDisableActiveDrawable; }

    // ---- component and element overrides ----
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    bool hitTest(int x, int y) override;
    void InitAfterAllGUILoaded() override;
    void PrepareDraw() override;
    /// The button, then the assignment overlay over its bounds.
    void DrawComponent(juce::Graphics& g) override;
    void UpdateChildrenBounds() override;
    ADrawable& GetCurrentDrawable() override;
    std::string GetCurrentImageKey() const override;
    /// The button's own attributes, after the common ones and the effects. Throws CException.
    void ReadOwnAttributes(const XmlNode* element, const XmlNode* style, DeclarativeUI::SShared& shared) override;
    /// "ToggledOn", "ToggledOff", "ToggleStateChanged"; a signal asked for again stays the same object.
    bool CreateSignal(const std::string& name) override;
    /// "SwitchOn", "SwitchOff", "SetToggleState".
    bool CreateSlot(const std::string& name) override;
    /// "ibutton": the element's entries, the three on looks' entries, "monostable", the on
    /// images and "trig-on-mouse-down".
    const AttributesDescription& GetAttributesDescription() const override;

    // ---- parameter view ----
    void UpdateViewFromModel(std::int32_t paramId) override;
    std::int32_t GetMainParamId() override;

private:
    using VoidSignal = boost::signals2::signal<void()>;
    using IntSignal = boost::signals2::signal<void(int)>;

    bool IgnoresMouse() const { return !isEnabled() && !IsReactingWhenDisabled(); }
    /// The parameter part of the attributes: "invert" and the two values.
    void ReadParameterAttributes(const XmlNode* element, const XmlNode* style, DeclarativeUI::SShared& shared);
    /// Writes the state's value into every parameter: inside the press's gesture while the user
    /// presses, else with no gesture around it (slots, code).
    void WriteState(bool state);

    bool mMonostable = false;
    bool mToggleState = false;
    bool mClickTakenByController = false;
    float mActiveValue = 1.0f;
    float mInactiveValue = 0.0f;
    bool mInvert = false;
    ADrawable mActiveDrawable;
    ADrawable mHoverActiveDrawable;
    ADrawable mDisableActiveDrawable;
    std::vector<std::uint8_t> mFxEnabledWhenOff;
    std::vector<std::uint8_t> mFxEnabledWhenOn;
    std::unique_ptr<VoidSignal> mToggledOnSignal;
    std::unique_ptr<VoidSignal> mToggledOffSignal;
    std::unique_ptr<IntSignal> mToggleStateChangedSignal;
    bool mUpdatingFromModel = false;
};

/// Adds the image button row ("ibutton") to a builder's tag table.
void AddImageButtonWidgetCreators(DeclarativeUI::UIBuilder& builder);

} // namespace Corvane::JuceCorvaneLib
