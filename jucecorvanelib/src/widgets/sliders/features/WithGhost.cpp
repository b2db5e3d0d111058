#include "jucecorvanelib/src/widgets/sliders/features/WithGhost.h"

#include "jucecorvanelib/src/widgets/sliders/ISlider.h"
#include "jucecorvanelib/src/widgets/sliders/features/FeatureTools.h"

namespace Corvane::JuceCorvaneLib
{

void WithGhost::DescribeAttributes(AttributesDescription& description)
{
    SliderFeatures::AddFeatureMember(description, "ghost-color", AttributeValue(juce::Colour(0x3fffffffu)),
                                     &WithGhost::mColour);
}

void WithGhost::InitFromXml(const XmlNode* element, const std::string& /*name*/, DeclarativeUI::SShared& shared,
                            DeclarativeUI::ParametersAttributes& /*parameters*/)
{
    mColour = SliderFeatures::FeatureXml(element, shared).Colour("ghost-color", mColour);
}

void WithGhost::Draw(juce::Graphics& g)
{
    ISlider& slider = GetSlider();
    const float ghost = slider.GetGhostValue();
    if (!(ghost >= 0.0f) || !slider.HasControllers())
        return;
    const float value = slider.GetViewValue(slider.GetMainId());
    slider.DrawSpan(g, value, ghost - value, mColour, slider.GetLearnColour(slider.GetMainId()), false);
}

} // namespace Corvane::JuceCorvaneLib
