/*
 * Builds a light from its XML element and keeps it in step with one parameter of the
 * view-controller base. Loading ends with a first update, and each update marks the light as
 * drawable, asks for a repaint and emits the value. Painting reads the value again from the
 * controller, so no copy of it is kept here.
 */
#include "jucecorvanelib/src/widgets/lists/Led.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"

#include "basictools/common/CException.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Corvane::JuceCorvaneLib
{

Led::Led(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, std::int32_t paramId)
    : SmartComponent(name), IViewControlled(generator, paramId, this)
{
}

Led* Led::Create(const XmlNode* element, const std::string& componentName, DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, componentName, shared, "param");
    // The unique_ptr owns the light until release(), so the throw below frees it; the caller then
    // owns the returned pointer.
    auto led = std::make_unique<Led>(componentName, shared.mParameterControllerGenerator, parameters.mParamId);
    const XmlAttribute* attribute = FindAttribute("image", element, nullptr);
    const std::string image = attribute == nullptr ? std::string() : shared.SubstituteConstants(AttributeText(attribute));
    if (!image.empty() && !led->SetImagePath("image", image, true))
        throw CException("Can't find image " + image + " for Led " + componentName, "Led::Create", __LINE__);
    return led.release();
}

std::int32_t Led::GetMainParamId()
{
    // With no entry bound the id is -1, so MainValue tests for entries before it asks for a
    // controller.
    return GetEntries().empty() ? -1 : GetEntries().front().mParamId;
}

float Led::MainValue()
{
    if (!HasControllers() || GetEntries().empty())
        return 0.0f;
    return GetParameterController(GetMainParamId()).GetNormalizedValue();
}

void Led::UpdateAfterChildrenLoading()
{
    if (HasControllers())
        UpdateViewFromModel(GetMainParamId());
}

void Led::UpdateViewFromModel(std::int32_t)
{
    mUpdated = true;
    repaint();
    EmitParameterValueChanged(MainValue());
}

void Led::DrawComponent(juce::Graphics& g)
{
    if (!mUpdated)
        return;
    const float v = MainValue();
    const int w = getWidth();
    const int h = getHeight();
    const juce::Image image = GetImage("image");
    if (image.isValid())
    {
        SmartComponent::DrawComponent(g);
        // The plain component lies underneath, so at 0 just that shows; values above 1 are capped
        // to full opacity.
        g.setOpacity(std::min(v, 1.0f));
        g.drawImage(image, juce::Rectangle<float>(0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h)),
                    juce::RectanglePlacement::stretchToFit);
        return;
    }
    g.setColour(Background().GetColour());
    g.fillRect(0, 0, w, h);
    // The light sits inside a rim of 15 % of the width on every side.
    const float m = 0.15f * static_cast<float>(w);
    // The ends are tested before the conversion because a value outside 0 to 1 would not fit 8
    // bits. In between, 0.5 gives 127.5, rounded to 128.
    const std::uint8_t alpha = v >= 1.0f ? 255 : v <= 0.0f ? 0 : static_cast<std::uint8_t>(std::lround(v * 255.0f));
    g.setColour(Foreground().GetColour().withAlpha(alpha));
    g.fillRect(juce::Rectangle<float>(m, m, static_cast<float>(w) - 2.0f * m, static_cast<float>(h) - 2.0f * m));
}

} // namespace Corvane::JuceCorvaneLib
