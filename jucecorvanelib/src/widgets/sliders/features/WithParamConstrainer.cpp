/*
 * Clamps a proposed drag step against bounds taken from other parameters of the same slider.
 * InitFromXml finds those parameters, UpdateViewFromModel turns their view values and margins into
 * mUpperBound and mLowerBound, and AdjustValue works from the stored bounds without reading the
 * parameters again. A bound is therefore as fresh as the last update of its parameter; the bound
 * of an absent one keeps its default, 1 above or 0 below.
 */
#include "jucecorvanelib/src/widgets/sliders/features/WithParamConstrainer.h"

#include "jucecorvanelib/src/widgets/sliders/features/FeatureTools.h"

#include "basictools/common/CException.h"

#include <algorithm>

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kWithParamConstrainerSource = "jucecorvanelib/src/widgets/sliders/features/WithParamConstrainer";
constexpr int kWithParamConstrainerLineNoTitle = 17;
} // namespace

void WithParamConstrainer::DescribeAttributes(AttributesDescription& d)
{
    using SliderFeatures::AddFeatureMember;
    AddFeatureMember(d, "constrain-upper-margin", AttributeValue(0.0f), &WithParamConstrainer::mUpperMargin);
    AddFeatureMember(d, "constrain-lower-margin", AttributeValue(0.0f), &WithParamConstrainer::mLowerMargin);
}

void WithParamConstrainer::InitFromXml(const XmlNode* element, const std::string& name,
                                       DeclarativeUI::SShared& shared, DeclarativeUI::ParametersAttributes& parameters)
{
    mUpperIndex = SliderFeatures::TitlePosition(parameters, "constrain-upper");
    mLowerIndex = SliderFeatures::TitlePosition(parameters, "constrain-lower");
    if (mUpperIndex < 0 && mLowerIndex < 0)
        throw CException(
            SliderFeatures::ComponentMessage(name, "WithParamConstrainer requires at least a multiple-param "
                                                   "with title \"constrain-upper\" or \"constrain-lower\""),
            kWithParamConstrainerSource, kWithParamConstrainerLineNoTitle);
    const SliderFeatures::FeatureXml xml(element, shared);
    mUpperMargin = xml.Float("constrain-upper-margin", 0.0f);
    mLowerMargin = xml.Float("constrain-lower-margin", 0.0f);
}

std::int32_t WithParamConstrainer::IdAt(int index)
{
    return index < 0 ? -1 : GetSlider().GetParamIdFromIdx(index);
}

void WithParamConstrainer::UpdateViewFromModel(std::int32_t paramId)
{
    // IdAt gives -1 for an absent constraint, so a paramId of -1 would otherwise match it and
    // overwrite its default bound.
    if (paramId == -1)
        return;
    // The margins enter the bounds only here: an upper parameter at 0.7 with a margin of 0.1 gives
    // a bound of 0.6.
    if (paramId == IdAt(mUpperIndex))
        mUpperBound = GetSlider().GetViewValue(paramId) - mUpperMargin;
    else if (paramId == IdAt(mLowerIndex))
        mLowerBound = GetSlider().GetViewValue(paramId) + mLowerMargin;
}

AdjustedValue WithParamConstrainer::AdjustValue(float value, float delta, int paramId)
{
    if (paramId == IdAt(mUpperIndex) || paramId == IdAt(mLowerIndex))
        return {kNoAdjustedValue, false};
    // With 0.5 + 0.3 and an upper bound of 0.6 the result is 0.6; a lower bound of 0.65 would then
    // lift it to 0.65.
    return {std::max(std::min(value + delta, mUpperBound), mLowerBound), false};
}

} // namespace Corvane::JuceCorvaneLib
