/*
 * Runs a two-state switch from the same drag that moves the slider's value. OnMouseEvent measures
 * movement from mLastPos: while off it moves the value, and at the switch end it lets the distance
 * build up until TurnOn; while on it only watches for enough movement back to call TurnOff. Both
 * write the switch parameter and change the slider's display mode. UpdateViewFromModel takes the
 * opposite path, deriving mIsOn from the switch parameter, and Draw shows the image according to
 * mIsOn. InitFromXml must have found the switch parameter before mouse events are handled.
 */
#include "jucecorvanelib/src/widgets/sliders/features/WithSwitch.h"

#include "jucecorvanelib/src/widgets/sliders/ISlider.h"
#include "jucecorvanelib/src/widgets/sliders/features/FeatureTools.h"

#include "basictools/common/CException.h"

#include <algorithm>
#include <cmath>

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kWithSwitchSource = "jucecorvanelib/src/widgets/sliders/features/WithSwitch";
constexpr int kWithSwitchLineNoImage = 26;
constexpr int kWithSwitchLineBothEnds = 34;
constexpr int kWithSwitchLineNoParam = 50;
} // namespace

using SliderFeatures::AddFeatureMember;

void WithSwitch::DescribeAttributes(AttributesDescription& d)
{
    SliderFeatures::AddImagePathEntry(d, kImageKey);
    AddFeatureMember(d, "switch-sensitivity", AttributeValue(0.0f), &WithSwitch::mSwitchSensitivity);
    AddFeatureMember(d, "switch-on-min", AttributeValue(true), &WithSwitch::mOnMin);
    SliderFeatures::AddFeatureAccessor<WithSwitch>(
        d, "switch-on-state", AttributeValue(1.0f), [](const WithSwitch& s) { return s.mOnValue; },
        [](WithSwitch& s, const AttributeValue& v) { s.SetOnState(v.ToBool()); });
    AddFeatureMember(d, "tooltip-on", AttributeValue(std::string()), &WithSwitch::mTooltipOn);
    AddFeatureMember(d, "tooltip-off", AttributeValue(std::string()), &WithSwitch::mTooltipOff);
}

void WithSwitch::SetOnState(bool on) noexcept
{
    mOnValue = on ? 1.0f : 0.0f;
    // The off value is always the opposite end, so the two states can't coincide.
    mOffValue = mOnValue == 1.0f ? 0.0f : 1.0f;
}

void WithSwitch::InitFromXml(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared,
                             DeclarativeUI::ParametersAttributes& parameters)
{
    ISlider& slider = GetSlider();
    const SliderFeatures::FeatureXml xml(element, shared);
    // An image is optional, but one that is named and can't be set stops the setup.
    if (xml.Has(kImageKey) && !slider.SetImagePath(kImageKey, xml.Text(kImageKey, ""), true))
        throw CException("Can't find switch image " + xml.RawText(kImageKey) + " for component " + name,
                         kWithSwitchSource, kWithSwitchLineNoImage);
    // The two attributes are opposite spellings of one setting, so giving both is refused even if
    // their values agree. "switch-on-max" is stored inverted: true makes mOnMin false.
    const bool onMin = xml.Has("switch-on-min");
    const bool onMax = xml.Has("switch-on-max");
    if (onMin && onMax)
        throw CException("Can't have both switch-on-min & switch-on-max in Switch Slider " + name,
                         kWithSwitchSource, kWithSwitchLineBothEnds);
    if (onMin)
        mOnMin = xml.Bool("switch-on-min", mOnMin);
    else if (onMax)
        mOnMin = !xml.Bool("switch-on-max", false);
    mOnValue = xml.Float("switch-on-state", 1.0f);
    // Any on-state other than exactly 1 gets 1 as its off value, so an on-state of 0 makes an
    // inverted switch.
    mOffValue = mOnValue == 1.0f ? 0.0f : 1.0f;
    mSwitchSensitivity = xml.Float("switch-sensitivity", 0.15f);
    mSwitchIndex = SliderFeatures::TitlePosition(parameters, "Switch");
    if (mSwitchIndex < 0)
        throw CException("Can't find switch parameter for component " + name, kWithSwitchSource,
                         kWithSwitchLineNoParam);
    mTooltipOn = xml.Text("tooltip-on", mTooltipOn);
    mTooltipOff = xml.Text("tooltip-off", mTooltipOff);
}

std::int32_t WithSwitch::GetSwitchId()
{
    return GetSlider().GetParamIdFromIdx(mSwitchIndex);
}

float WithSwitch::AxisPosition(const juce::MouseEvent& event)
{
    // Screen coordinates do not depend on which component the event is relative to, so positions
    // from different events can be subtracted.
    const juce::Point<int> screen = event.getScreenPosition();
    return static_cast<float>(GetSlider().IsHorizontal() ? screen.x : screen.y);
}

void WithSwitch::WriteSwitch(float value)
{
    (void)GetSlider().ApplyValueForParam(value, GetSwitchId(), true, false);
}

void WithSwitch::TurnOn(float position)
{
    // Restarting the measurement here means that turning off again takes a full threshold of
    // movement back from this point, not from where the drag began.
    mLastPos = position;
    mIsOn = true;
    WriteSwitch(mOnValue);
    GetSlider().SetDisplayMode(1);
}

void WithSwitch::TurnOff(float position)
{
    mLastPos = position;
    mIsOn = false;
    WriteSwitch(mOffValue);
    GetSlider().SetDisplayMode(0);
}

bool WithSwitch::OnMouseEvent(int type, const juce::MouseEvent& event, int& paramId)
{
    ISlider& slider = GetSlider();
    // Events for the switch parameter itself are left to the slider.
    if (paramId == GetSwitchId())
        return false;
    const float end = GetSwitchEnd();
    switch (type)
    {
    case kSliderMouseDown:
        mLastPos = AxisPosition(event);
        return false;
    case kSliderMouseUp:
        // JUCE ignores tiny movements here, so a slightly shaky click still counts as a click and
        // turns the switch off.
        if (!event.mouseWasDraggedSinceMouseDown())
        {
            mIsOn = false;
            WriteSwitch(mOffValue);
            slider.SetDisplayMode(0);
        }
        return false;
    case kSliderMouseDrag:
    {
        const float position = AxisPosition(event);
        // Screen y grows downwards, so the vertical difference is reversed to make an upward drag
        // positive.
        const float pixels = slider.IsHorizontal() ? position - mLastPos : mLastPos - position;
        const float value = slider.GetViewValue(paramId);
        const float delta = slider.GetEffectiveSensitivity(event, paramId) * pixels;
        const float adjusted = slider.AdjustValue(value, delta, paramId).mValue;
        // std::clamp would pass a NaN through, so it is replaced by 0 first.
        const float target = std::isnan(adjusted) ? 0.0f : std::clamp(adjusted, 0.0f, 1.0f);
        if (!mIsOn)
        {
            // Both the current value and the target must be at the end before the switch is
            // considered, so the step that first reaches the end only moves the value.
            if (target != end || value != end)
                (void)slider.ApplyValueForParam(target, paramId, true, false);
            else if (std::fabs(delta) > mSwitchSensitivity)
                TurnOn(position);
            // mLastPos advances only when the value moves. At the end it stays put and delta grows
            // with each event: at 0.01 per pixel and a threshold of 0.15, the switch turns on
            // after about 16 pixels of extra travel.
            if (target != value)
                mLastPos = position;
        }
        else if ((mOnMin ? delta : -delta) > mSwitchSensitivity)
            TurnOff(position);
        slider.repaint();
        return true;
    }
    case kSliderDoubleClick:
        if (mIsOn)
        {
            mIsOn = false;
            WriteSwitch(mOffValue);
        }
        return false;
    case kSliderWheelDrag:
    {
        const float value = slider.GetViewValue(paramId);
        const float offset = slider.GetMouseOffset(event);
        if (mIsOn)
        {
            // With the value still at the end the event is passed on; the switch goes off only
            // once the value has left it.
            if (value == end)
                return false;
            TurnOff(AxisPosition(event));
            return true;
        }
        // The value must already sit exactly at the end, so the wheel step that arrives there does
        // not also turn the switch on.
        if ((mOnMin && value == 0.0f && offset <= 0.0f) || (!mOnMin && value == 1.0f && offset > 0.0f))
        {
            TurnOn(AxisPosition(event));
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

void WithSwitch::UpdateViewFromModel(std::int32_t paramId)
{
    ISlider& slider = GetSlider();
    if (mSwitchIndex < 0 || paramId != GetSwitchId())
        return;
    // The comparison is exact: with an on-state of 1, a value of 0.99 counts as off.
    mIsOn = slider.GetViewValue(paramId) == mOnValue;
    const std::int32_t painted = slider.GetPaintedParamId();
    // Drags do not change the value while the switch is on, so it is parked at the end here,
    // whatever turned the switch on.
    if (mIsOn && slider.GetViewValue(painted) != GetSwitchEnd())
        (void)slider.ApplyValueForParam(GetSwitchEnd(), painted, true, false);
    slider.SetDisplayMode(mIsOn ? 1 : 0);
    slider.repaint();
}

void WithSwitch::Draw(juce::Graphics& g)
{
    if (!mIsOn)
        return;
    ISlider& slider = GetSlider();
    const juce::Image image = slider.GetImage(kImageKey);
    // The whole image is stretched to the component's size, so its proportions are not kept;
    // without a valid image nothing is drawn.
    if (image.isValid())
        g.drawImage(image, 0, 0, slider.getWidth(), slider.getHeight(), 0, 0, image.getWidth(), image.getHeight());
}

void WithSwitch::GetTooltipEntries(std::vector<DeclarativeUI::ParamInfoRow>& rows)
{
    ISlider& slider = GetSlider();
    const std::int32_t id = GetSwitchId();
    const bool on = slider.GetViewValue(id) != 0.0f;
    const std::string& text = on ? mTooltipOn : mTooltipOff;
    if (text.empty())
        return;
    // This removes whichever row was added last, so the outcome depends on what filled rows before
    // this call.
    if (!rows.empty())
        rows.pop_back();
    DeclarativeUI::ParamInfoRow row;
    row.mParamId = id;
    row.mTooltipName = slider.GetParamName(id);
    row.mValueText = text;
    rows.push_back(std::move(row));
}

} // namespace Corvane::JuceCorvaneLib
