/*
 * Computes how fast a drag moves a parameter from where that parameter currently stands.
 * InitFromXml checks both bounds and builds the mapper from them, so it has to run before
 * GetDragSensitivity, which feeds the view value through the mapper. Nothing is remembered between
 * calls, so the sensitivity follows the value.
 */
#include "jucecorvanelib/src/widgets/sliders/features/WithMappedSensitivity.h"

#include "jucecorvanelib/src/widgets/sliders/ISlider.h"
#include "jucecorvanelib/src/widgets/sliders/features/FeatureTools.h"

#include "basictools/common/CException.h"
#include "basictools/math/mapping/PotardMappingFactory.h"

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kWithMappedSensitivitySource =
    "jucecorvanelib/src/widgets/sliders/features/WithMappedSensitivity";
}

void WithMappedSensitivity::DescribeAttributes(AttributesDescription& d)
{
    SliderFeatures::AddFeatureMember(d, "bipolar-sensitivity", AttributeValue(false), &WithMappedSensitivity::mBipolar);
}

void WithMappedSensitivity::InitFromXml(const XmlNode* element, const std::string& name,
                                        DeclarativeUI::SShared& shared,
                                        DeclarativeUI::ParametersAttributes& /*parameters*/)
{
    const SliderFeatures::FeatureXml xml(element, shared);
    const float minimum = xml.Float("min-sensitivity", 0.004f);
    // The negated comparison also rejects NaN, which a test for minimum <= 0 would let through.
    if (!(minimum > 0.0f))
        throw CException(
            SliderFeatures::ComponentMessage(name, "WithMappedSensitivity: Invalid min sensitivity"),
            kWithMappedSensitivitySource, __LINE__);
    const float maximum = xml.Float("max-sensitivity", 0.004f);
    if (!(maximum > 0.0f))
        throw CException(
            SliderFeatures::ComponentMessage(name, "WithMappedSensitivity: Invalid max sensitivity"),
            kWithMappedSensitivitySource, __LINE__);
    mMapper = MappingTools::PotardMapper(MappingTools::ParsePotardMappingTag(xml.Text("sensitivity-mapping", "linear")),
                                         minimum, maximum);
    mBipolar = xml.Bool("bipolar-sensitivity", false);
}

float WithMappedSensitivity::GetDragSensitivity(const juce::MouseEvent& event, int paramId)
{
    ISlider& slider = GetSlider();
    float x = slider.GetViewValue(paramId);
    const DeclarativeUI::IParameterController& controller = slider.GetParameterController(paramId);
    if (mBipolar && controller.CanReset())
    {
        // The distance from the default is divided by the room on that side, so it runs from 0 at
        // the default to 1 at either end: with a default of 0.25, the values 0.625 and 0.125 both
        // give 0.5. A default of 1 leaves no room above it, and the inner test avoids dividing by
        // zero.
        const float d = controller.GetDefaultValue();
        x = d <= x ? (d < 1.0f ? (x - d) / (1.0f - d) : 0.0f) : (d - x) / d;
    }
    float sensitivity = mMapper.NormalizedToValue(x);
    if ((event.mods.getRawFlags() & (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::rightButtonModifier)) != 0)
        sensitivity *= 0.0625f;
    return sensitivity;
}

} // namespace Corvane::JuceCorvaneLib
