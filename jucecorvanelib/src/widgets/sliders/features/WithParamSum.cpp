/*
 * Reacts to a view update of one parameter by writing another, so that a sum stays in step in both
 * directions. UpdateViewFromModel is the centre: an offset update writes the result, while a base
 * or result update writes the offset. The arithmetic runs either on view values, with OffsetOf and
 * DisplayOfOffset as a pair of inverses, or on plain values taken through each parameter's own
 * mapping. Two flags mark a write in progress and stop the directions from triggering each other.
 */
#include "jucecorvanelib/src/widgets/sliders/features/WithParamSum.h"

#include "jucecorvanelib/src/widgets/sliders/features/FeatureTools.h"

#include "basictools/common/CException.h"

#include <algorithm>

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kWithParamSumSource = "jucecorvanelib/src/widgets/sliders/features/WithParamSum";
constexpr int kWithParamSumLineNoTitle = 14;
constexpr int kWithParamSumLineOffsetType = 34;
} // namespace

void WithParamSum::InitFromXml(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared,
                               DeclarativeUI::ParametersAttributes& parameters)
{
    mBaseIndex = SliderFeatures::TitlePosition(parameters, "sum-base");
    mOffsetIndex = SliderFeatures::TitlePosition(parameters, "sum-offset");
    // TitlePosition is negative for a missing title; max turns that into index 0, the main
    // parameter.
    mResultIndex = std::max(SliderFeatures::TitlePosition(parameters, "sum-result"), 0);
    if (mBaseIndex < 0 || mOffsetIndex < 0)
        throw CException(SliderFeatures::ComponentMessage(
                             name, "WithParamSum misses multiple-param with title \"sum-base\" or \"sum-offset\""),
                         kWithParamSumSource, kWithParamSumLineNoTitle);
    const SliderFeatures::FeatureXml xml(element, shared);
    mMappedValues = xml.Bool("sum-mapped-values", mMappedValues);
    // An empty type leaves the Bipolar default. The type takes effect only without mapped values,
    // but an unknown one throws in either mode.
    const std::string type = xml.Text("sum-offset-type", "");
    if (type == "positive")
        mOffsetType = OffsetType::Positive;
    else if (type == "negative")
        mOffsetType = OffsetType::Negative;
    else if (type == "bipolar")
        mOffsetType = OffsetType::Bipolar;
    else if (!type.empty())
        throw CException(SliderFeatures::ComponentMessage(name, "WithParamSum invalid offset type " + type),
                         kWithParamSumSource, kWithParamSumLineOffsetType);
}

float WithParamSum::PlainValue(std::int32_t paramId)
{
    ISlider& slider = GetSlider();
    return slider.GetParameterController(paramId).GetMapping().NormalizedToValue(slider.GetViewValue(paramId));
}

float WithParamSum::GetBaseValue()
{
    const std::int32_t base = GetSlider().GetParamIdFromIdx(mBaseIndex);
    return mMappedValues ? PlainValue(base) : GetSlider().GetViewValue(base);
}

float WithParamSum::OffsetOf(float display) const
{
    switch (mOffsetType)
    {
    case OffsetType::Positive:
        return display;
    case OffsetType::Negative:
        return -display;
    case OffsetType::Bipolar:
        break;
    }
    // The middle means no offset: 0.5 gives 0, 0 gives -1, 1 gives +1 and 0.75 gives 0.5.
    return 2.0f * display - 1.0f;
}

float WithParamSum::DisplayOfOffset(float offset) const
{
    switch (mOffsetType)
    {
    case OffsetType::Positive:
        return offset;
    case OffsetType::Negative:
        // The inverse of the forward rule, so that result = base + offset holds both ways.
        return -offset;
    case OffsetType::Bipolar:
        break;
    }
    // An offset of 0.3 gives 0.65, which OffsetOf turns back into 0.3.
    return (offset + 1.0f) / 2.0f;
}

void WithParamSum::UpdateViewFromModel(std::int32_t paramId)
{
    // Calls that arrive during either write below end here; without this, result and offset could
    // keep recomputing each other.
    if (mWritingResult || mWritingOffset)
        return;
    ISlider& slider = GetSlider();
    const std::int32_t offsetId = slider.GetParamIdFromIdx(mOffsetIndex);
    const std::int32_t resultId = slider.GetParamIdFromIdx(mResultIndex);
    const std::int32_t baseId = slider.GetParamIdFromIdx(mBaseIndex);
    if (paramId == offsetId)
    {
        const float offset = mMappedValues ? PlainValue(offsetId) : OffsetOf(slider.GetViewValue(offsetId));
        const float sum = GetBaseValue() + offset;
        // A mapped sum is in plain units and has to go back through the result's own mapping.
        // Unmapped, a base of 0.25 and a bipolar offset shown at 0.75 give 0.75.
        const float result =
            mMappedValues ? slider.GetParameterController(resultId).GetMapping().ToNormalized(sum) : sum;
        if (result == slider.GetViewValue(resultId))
            return;
        mWritingResult = true;
        slider.ApplyValueForParam(std::clamp(result, 0.0f, 1.0f), resultId, true, false);
        mWritingResult = false;
        return;
    }
    // Only the way back stops during a preset load; the offset branch above has already run and
    // returned. Parameters that change one after another would otherwise overwrite the offset from
    // a half-loaded base and result.
    if (slider.GetParameterController(-1).IsPresetLoading() || (paramId != baseId && paramId != resultId) ||
        !mBackPropagation)
        return;
    const float result = mMappedValues ? PlainValue(resultId) : slider.GetViewValue(resultId);
    const float delta = result - GetBaseValue();
    const float offset =
        mMappedValues ? slider.GetParameterController(offsetId).GetMapping().ToNormalized(delta) : DisplayOfOffset(delta);
    if (offset == slider.GetViewValue(offsetId))
        return;
    mWritingOffset = true;
    // A difference the offset cannot express is cut by the clamp: with Positive, a result of 0.3
    // over a base of 0.5 gives -0.2, which is written as 0.
    slider.ApplyValueForParam(std::clamp(offset, 0.0f, 1.0f), offsetId, true, false);
    mWritingOffset = false;
}

} // namespace Corvane::JuceCorvaneLib
