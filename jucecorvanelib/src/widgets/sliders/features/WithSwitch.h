#pragma once

// Couples an on/off parameter titled "Switch" to one end of the slider's travel (the minimum
// unless "switch-on-max"): dragging to that end and on beyond it by more than the threshold
// turns the switch on, which hides the view and shows "switch-img" over the whole component;
// dragging back by more than the threshold, a click or a double-click turns it off again.

#include "jucecorvanelib/src/widgets/sliders/features/SliderFeature.h"

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/Utils/AttributeValue.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class WithSwitch : public SliderFeature
{
public:
    static constexpr const char* kImageKey = "switch-img";

    static void DescribeAttributes(AttributesDescription& description);
    void InitFromXml(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared,
                     DeclarativeUI::ParametersAttributes& parameters);
    /// The switch image over the whole component while on.
    void Draw(juce::Graphics& g);
    /// Takes the drags (and the wheel drags that toggle) of every parameter but the switch.
    bool OnMouseEvent(int type, const juce::MouseEvent& event, int& paramId);
    /// The last row becomes the state's text when one is given.
    void GetTooltipEntries(std::vector<DeclarativeUI::ParamInfoRow>& rows);
    /// Follows the switch parameter; on moves the painted value to the switch end.
    void UpdateViewFromModel(std::int32_t paramId);

    std::int32_t GetSwitchId();
    /// The switch end: 0 at the minimum, 1 at the maximum.
    float GetSwitchEnd() const noexcept { return mOnMin ? 0.0f : 1.0f; }
    /// "switch-on-state" as the description sets it: taken as a flag, on 1 or 0, off the other.
    void SetOnState(bool on) noexcept;

    bool mIsOn = false;
    bool mOnMin = true;
    float mOnValue = 1.0f;
    float mOffValue = 0.0f;
    std::string mTooltipOn;
    std::string mTooltipOff;
    float mSwitchSensitivity = 0.0f;
    int mSwitchIndex = -1;
    float mLastPos = 0.0f;

private:
    float AxisPosition(const juce::MouseEvent& event);
    void WriteSwitch(float value);
    void TurnOn(float position);
    void TurnOff(float position);
};

} // namespace Corvane::JuceCorvaneLib
