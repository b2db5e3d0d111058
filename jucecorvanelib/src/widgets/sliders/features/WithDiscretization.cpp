#include "jucecorvanelib/src/widgets/sliders/features/WithDiscretization.h"

#include "jucecorvanelib/src/widgets/sliders/features/FeatureTools.h"
#include "jucecorvanelib/src/widgets/sliders/handlers/SliderHandlers.h"

#include <cmath>

namespace Corvane::JuceCorvaneLib
{

void WithDiscretization::DescribeAttributes(AttributesDescription& d)
{
    using SliderFeatures::AddFeatureMember;
    AddFeatureMember(d, "steps", AttributeValue(-1), &WithDiscretization::mSteps);
    AddFeatureMember(d, "apply-discretization-only-on", AttributeValue(0), &WithDiscretization::mOnlyOn);
    AddWordParser(d, "apply-discretization-only-on",
                  [](std::string_view text, const std::string&) { return ParseMouseModifiers(std::string(text)); });
}

void WithDiscretization::InitFromXml(const XmlNode* element, const std::string& /*name*/,
                                     DeclarativeUI::SShared& shared, DeclarativeUI::ParametersAttributes& /*parameters*/)
{
    const SliderFeatures::FeatureXml xml(element, shared);
    mSteps = xml.Int("steps", -1);
    mOnlyOn = ReadMouseModifiers("apply-discretization-only-on", element, xml.mStyle, mOnlyOn, shared);
    GetSlider().RegisterSlot<void(int)>("SetNbDiscretizationSteps", [this](int steps) { mSteps = steps; });
}

AdjustedValue WithDiscretization::AdjustValue(float value, float delta, int /*paramId*/)
{
    if (mOnlyOn != 0 && (juce::ModifierKeys::currentModifiers.getRawFlags() & mOnlyOn) == 0)
        return {kNoAdjustedValue, false};
    if (delta == 0.0f)
        return {value, false};
    if (mSteps < 2)
        return {kNoAdjustedValue, false};
    const MappingTools::PotardMapper& mapping = GetSlider().GetParameterController(-1).GetMapping();
    const float low = mapping.NormalizedToValue(0.0f);
    const float high = mapping.NormalizedToValue(1.0f);
    const float step = (high - low) / static_cast<float>(mSteps - 1);
    // An empty range has no grid to snap to (and would give NaN).
    if (!(std::abs(step) > 0.0f) || !std::isfinite(step))
        return {kNoAdjustedValue, false};
    const float plain = mapping.NormalizedToValue(value + delta);
    const float snapped = std::roundf(plain * (1.0f / step)) * step;
    const float result = mapping.ToNormalized(snapped);
    return {result, result != value};
}

} // namespace Corvane::JuceCorvaneLib
