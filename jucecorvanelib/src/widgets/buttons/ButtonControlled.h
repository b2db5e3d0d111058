#pragma once

// The button bound to one parameter: it shows the parameter as on or off (a continuous one by
// being above zero, a discrete one by standing on a chosen step), writes an on or an off value
// when the user toggles it, and can fade out slowly when the parameter is reset from elsewhere.
// Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"

#include <juce_events/juce_events.h>

namespace Corvane::JuceCorvaneLib
{

/// The parameter mapping of a parameter button.
struct ButtonControlledAttributes
{
    bool mInvert = false;
    float mOnValue = 1.0f;
    float mOffValue = 0.0f;
    /// A click writes nothing; only "ParameterValueChangedWithParamId" is emitted.
    bool mMidiOnly = false;
};

/// Fades a lit button out and turns it off (look only) when its parameter went off.
class ButtonTimerReset : public juce::Timer
{
public:
    explicit ButtonTimerReset(Button* owner) : mOwner(owner) {}
    ~ButtonTimerReset() override { stopTimer(); }

    /// The parameter went off: fade over the reset period, or turn off at once without one.
    void Start();
    void timerCallback() override;

    int mResetPeriodMs = 0;
    int mTicksLeft = 0;
    float mStartLevel = 0.0f;

private:
    /// The period in ticks of 10 ms, rounded up.
    int TotalTicks() const;

    Button* mOwner;
};

class ButtonControlled : public Button, public DeclarativeUI::IViewControlled, public ButtonControlledAttributes
{
public:
    ButtonControlled(const std::string& name, bool toggleable, DeclarativeUI::IParameterControllerGenerator* generator,
                     std::int32_t paramId);
    ButtonControlled(const std::string& name, bool toggleable, DeclarativeUI::IParameterControllerGenerator* generator,
                     const std::vector<std::int32_t>& paramIds);
    ~ButtonControlled() override;

    /// "buttoncontrolled" and "icon-buttoncontrolled".
    static ButtonControlled* Create(const XmlNode* element, const std::string& componentName,
                                    DeclarativeUI::SShared& shared);
    /// The attribute reader: toggle attributes, icon, switch, mapping, binding, MIDI learn,
    /// tooltip.
    void SetIconAttributes(const XmlNode* element, const std::string& componentName, DeclarativeUI::SShared& shared,
                           const ButtonToggleAttributes& toggle, const DeclarativeUI::ParametersAttributes& parameters);
    using Button::SetIconAttributes;
    /// "invert", "automatic-reset-ms", "state-on-value" ... "midi-only".
    void SetButtonControlledAttributes(const XmlNode* element, const std::string& componentName,
                                       DeclarativeUI::SShared& shared);

    void SetToggleState(bool on) override;
    /// Writes the value of the shown state when the parameter does not hold it yet.
    virtual void WriteParameter();
    void UpdateViewFromModel(std::int32_t paramId) override;
    std::int32_t GetMainParamId() override;

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void UpdateAfterChildrenLoading() override;
    /// The button, then the assignment overlay in the shape of its state image.
    void DrawComponent(juce::Graphics& g) override;
    const AttributesDescription& GetAttributesDescription() const override;

    ButtonTimerReset& GetResetTimer() noexcept { return mResetTimer; }

protected:
    /// The main parameter's value limited to 0..1.
    float GetClampedValue();
    /// Asks the parameter binding whether MIDI learn or map mode takes the press.
    bool NotifyMouseDown(const juce::MouseEvent& event);
    /// Binding, MIDI-learn link and tooltip of a parameter widget made from XML.
    static void BindFromXml(Button& button, DeclarativeUI::IViewControlled& view, const XmlNode* element,
                            const std::string& componentName, DeclarativeUI::SShared& shared,
                            const DeclarativeUI::ParametersAttributes& parameters);
    /// The button's release when this class handles it (after the consumed-press check).
    void ReleaseAsParameterButton(const juce::MouseEvent& event);
    /// The button's press when this class handles it (after the consumed-press check).
    void PressAsParameterButton(const juce::MouseEvent& event);

private:
    ButtonTimerReset mResetTimer{this};
};

} // namespace Corvane::JuceCorvaneLib
