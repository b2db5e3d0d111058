/*
 * Redirects mouse gestures from the slider's main parameter to a second one by rewriting the
 * paramId that OnMouseEvent receives by reference. A modified press sets mEditingSecondary, which
 * keeps the redirection going through the drag and highlights the tooltip row until the release
 * clears it. The second value is shown in one of two ways: with mShowBoth, Draw adds a marker and
 * UpdateViewFromModel repaints it; without it, the slider is switched to paint the second
 * parameter during the gesture.
 */
#include "jucecorvanelib/src/widgets/sliders/features/WithSecondaryParam.h"

#include "jucecorvanelib/src/widgets/sliders/ISlider.h"
#include "jucecorvanelib/src/widgets/sliders/features/FeatureTools.h"

#include "basictools/common/CException.h"

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kWithSecondaryParamSource =
    "jucecorvanelib/src/widgets/sliders/features/WithSecondaryParam";
// A mask of alternatives: OnMouseEvent tests for a non-zero overlap, so either shift or the right
// button is enough.
constexpr int kSecondaryModifiers = juce::ModifierKeys::shiftModifier | juce::ModifierKeys::rightButtonModifier;
}

void WithSecondaryParam::DescribeAttributes(AttributesDescription& d)
{
    using SliderFeatures::AddFeatureMember;
    AddFeatureMember(d, "show-both-params", AttributeValue(false), &WithSecondaryParam::mShowBoth);
    AddFeatureMember(d, "secondary-color", AttributeValue(juce::Colour(0xffffffffu)), &WithSecondaryParam::mColour);
    AddFeatureMember(d, "hide-secondary-tooltip", AttributeValue(false), &WithSecondaryParam::mHideTooltip);
}

void WithSecondaryParam::InitFromXml(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared,
                                     DeclarativeUI::ParametersAttributes& parameters)
{
    // The position is kept rather than the id; GetSecondaryId looks the id up through the slider
    // at each use.
    mSecondaryIndex = SliderFeatures::TitlePosition(parameters, "secondary");
    if (mSecondaryIndex < 0)
        throw CException(SliderFeatures::ComponentMessage(
                             name, "WithSecondaryParam requires a multiple-param with title \"secondary\" "),
                         kWithSecondaryParamSource, __LINE__);
    const SliderFeatures::FeatureXml xml(element, shared);
    mHideTooltip = xml.Bool("hide-secondary-tooltip", mHideTooltip);
    mShowBoth = xml.Bool("show-both-params", mShowBoth);
    mColour = xml.Colour("secondary-color", mColour);
}

std::int32_t WithSecondaryParam::GetSecondaryId()
{
    return GetSlider().GetParamIdFromIdx(mSecondaryIndex);
}

void WithSecondaryParam::Draw(juce::Graphics& g)
{
    if (!mShowBoth)
        return;
    const std::int32_t id = GetSecondaryId();
    GetSlider().DrawMarker(g, GetSlider().GetViewValue(id), mColour, GetSlider().GetLearnColour(id), id);
}

bool WithSecondaryParam::OnMouseEvent(int type, const juce::MouseEvent& event, int& paramId)
{
    ISlider& slider = GetSlider();
    // Only events for the main parameter, index 0, are redirected; one that already carries
    // another id passes through unchanged.
    if (paramId != slider.GetParamIdFromIdx(0))
        return false;
    const bool modified = (event.mods.getRawFlags() & kSecondaryModifiers) != 0;
    if (type == kSliderMouseDown && modified)
    {
        // The modifiers are examined at the press. Once the flag is set, letting go of shift in
        // mid-drag does not move the edit back to the main parameter.
        mEditingSecondary = true;
        // With both values shown the marker already follows the second parameter, so the painted
        // one stays as it is; the release below mirrors this condition.
        if (!mShowBoth)
            slider.SetParamIdxToPaint(mSecondaryIndex);
    }
    else if (type == kSliderMouseUp)
    {
        if (mEditingSecondary && !mShowBoth)
            slider.SetParamIdxToPaint(0);
        mEditingSecondary = false;
    }
    // The release has just cleared the flag, so it is redirected by its own modifiers, as is a
    // double-click, which does not set the flag.
    if (mEditingSecondary || (modified && (type == kSliderMouseUp || type == kSliderDoubleClick)))
        paramId = GetSecondaryId();
    return false;
}

float WithSecondaryParam::GetDragSensitivity(const juce::MouseEvent& event, int paramId)
{
    // With control held, or for another parameter, this feature gives no sensitivity of its own.
    if (paramId == GetSecondaryId() && !event.mods.isCtrlDown())
        return GetSlider().mSensitivity;
    return kNoDragSensitivity;
}

void WithSecondaryParam::GetTooltipEntries(std::vector<DeclarativeUI::ParamInfoRow>& rows)
{
    if (mHideTooltip)
        return;
    ISlider& slider = GetSlider();
    DeclarativeUI::ParamInfoRow row;
    row.mParamId = GetSecondaryId();
    row.mTooltipName = slider.GetParamName(row.mParamId);
    row.mValueText = slider.GetParamValueText(row.mParamId);
    row.mHighlighted = mEditingSecondary;
    rows.push_back(std::move(row));
}

void WithSecondaryParam::UpdateViewFromModel(std::int32_t paramId)
{
    if (!mShowBoth || paramId != GetSecondaryId())
        return;
    const float value = GetSlider().GetViewValue(paramId);
    // mLastSecondaryValue starts at -1, so the first value within 0..1 counts as a change and is
    // repainted.
    if (value == mLastSecondaryValue)
        return;
    GetSlider().RepaintRange(mLastSecondaryValue, value);
    mLastSecondaryValue = value;
}

} // namespace Corvane::JuceCorvaneLib
