/*
 * Tests whether the painted parameter sits at its default and hides the slider by one of two means
 * chosen at init. In component mode a model update sets the alpha. In cover mode Draw paints over
 * the content, and IsInUse holds the cover back while the slider is being handled. Both modes rely
 * on IsAtDefault, so they agree on when to hide.
 */
#include "jucecorvanelib/src/widgets/sliders/features/WithHideOnDefaultValue.h"

#include "jucecorvanelib/src/widgets/sliders/ISlider.h"
#include "jucecorvanelib/src/widgets/sliders/features/FeatureTools.h"

#include <algorithm>

namespace Corvane::JuceCorvaneLib
{

void WithHideOnDefaultValue::DescribeAttributes(AttributesDescription& d)
{
    SliderFeatures::AddFeatureMember(d, "hidding-color", AttributeValue(juce::Colour(0xff555555u)),
                                     &WithHideOnDefaultValue::mColour);
}

void WithHideOnDefaultValue::InitFromXml(const XmlNode* element, const std::string& /*name*/,
                                         DeclarativeUI::SShared& shared,
                                         DeclarativeUI::ParametersAttributes& /*parameters*/)
{
    const SliderFeatures::FeatureXml xml(element, shared);
    mColour = xml.Colour("hidding-color", mColour);
    mComponentMode = xml.Bool("hide-component-mode", false);
}

bool WithHideOnDefaultValue::IsAtDefault()
{
    ISlider& slider = GetSlider();
    // Without controllers there is no default to compare with, so the slider counts as not at
    // default and stays visible.
    if (!slider.HasControllers())
        return false;
    const std::int32_t id = slider.GetPaintedParamId();
    return slider.GetViewValue(id) == slider.GetParameterController(id).GetDefaultValue();
}

bool WithHideOnDefaultValue::IsInUse()
{
    ISlider& slider = GetSlider();
    if (slider.GetPressEditScope().IsPressHeld())
        return true;
    // The component under the mouse source must be the slider itself; a button held over a child
    // does not match here.
    for (const juce::MouseInputSource& source : juce::Desktop::getInstance().getMouseSources())
        if (source.getComponentUnderMouse() == &slider && source.getCurrentModifiers().isAnyMouseButtonDown())
            return true;
    // Focus on the slider itself does not count, only focus on a component inside it.
    const juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
    return focused != nullptr && focused != &slider && slider.isParentOf(focused);
}

void WithHideOnDefaultValue::UpdateViewFromModel(std::int32_t /*paramId*/)
{
    if (mComponentMode)
        GetSlider().setAlpha(IsAtDefault() ? 0.0f : 1.0f);
}

void WithHideOnDefaultValue::Draw(juce::Graphics& g)
{
    if (mComponentMode || !IsAtDefault() || IsInUse())
        return;
    ISlider& slider = GetSlider();
    float inset = 0.0f;
    if (slider.GetBorderFlag())
    {
        inset = slider.Border().GetThickness();
        // A thin border still insets by at least 0.1, while zero stays zero: a thickness of 0.04
        // leaves a cover 99.8 wide on a slider 100 wide.
        if (inset > 0.0f && inset < 0.1f)
            inset = 0.1f;
    }
    const juce::Rectangle<float> cover(inset, inset, static_cast<float>(slider.getWidth()) - 2.0f * inset,
                                       static_cast<float>(slider.getHeight()) - 2.0f * inset);
    g.setColour(mColour);
    const float corner = slider.GetRoundedCornersSize();
    if (corner > 0.0f)
        g.fillRoundedRectangle(cover, corner);
    else
        g.fillRect(cover);
}

} // namespace Corvane::JuceCorvaneLib
