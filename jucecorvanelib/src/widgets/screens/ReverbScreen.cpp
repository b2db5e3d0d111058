#include "jucecorvanelib/src/widgets/screens/ReverbScreen.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/TooltipManager.h"
#include "jucecorvanelib/src/graphics/AColour.h"

#include "basictools/common/CException.h"

#include <cmath>
#include <memory>

namespace Corvane::JuceCorvaneLib
{

ReverbScreen::ReverbScreen(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                           const std::vector<std::int32_t>& paramIds, juce::Colour colour)
    : SmartComponent(name), IViewControlled(generator, paramIds, this), mColour(colour)
{
}

ReverbScreen* ReverbScreen::Create(const XmlNode* element, const std::string& componentName,
                                   DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, componentName, shared, "param");
    if (parameters.mParamIds.size() < 2)
    {
        throw CException(componentName + ": needs two parameters (size, opacity)",
                         "jucecorvanelib/src/widgets/screens/ReverbScreen", __LINE__);
    }
    const juce::Colour colour = GetOptionalColourAttribute("color", element, shared.GetStyleNode(element),
                                                           juce::Colour(kDefaultColour), shared);
    auto screen = std::make_unique<ReverbScreen>(componentName, shared.mParameterControllerGenerator,
                                                 parameters.mParamIds, colour);
    screen->UpdateViewFromModel(-1);
    DeclarativeUI::ParamTooltipManager::AddComponent(screen.get(), *screen, shared.mParamTooltipManager, parameters);
    return screen.release();
}

void ReverbScreen::UpdateViewFromModel(std::int32_t)
{
    if (!HasControllers() || GetEntries().size() < 2)
        return;
    mSize = GetParameterControllerAt(0).GetNormalizedValue();
    mOpacity = GetParameterControllerAt(1).GetNormalizedValue();
    repaint();
}

juce::Path ReverbScreen::BoxPath(int w, int h, float sizeValue)
{
    const float s = (sizeValue + 1.0f) * 0.5f;
    const int ws = static_cast<int>(static_cast<float>(w) * s);
    const int hs = static_cast<int>(static_cast<float>(h) * s);
    const int dw = static_cast<int>(static_cast<float>(ws) * 0.1f);
    const int dh = static_cast<int>(static_cast<float>(hs) * 0.1f);
    const int x1 = (w - ws) / 2;
    const int y1 = (h - hs) / 2 + dh;
    const int w1 = ws - dw;
    const int h1 = hs - dh;
    // The back face sits up and to the right of the front one.
    const int x2 = static_cast<int>(static_cast<float>(x1 + dw) + static_cast<float>(w1) * 0.10000002f);
    const int y2 = (h - hs) / 2;
    const int w2 = static_cast<int>(static_cast<float>(w1) * 0.9f);
    const int h2 = static_cast<int>(static_cast<float>(h1) * 0.9f);

    juce::Path path;
    path.addRectangle(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(w1), static_cast<float>(h1));
    path.addRectangle(static_cast<float>(x2), static_cast<float>(y2), static_cast<float>(w2), static_cast<float>(h2));
    const auto edge = [&path](int ax, int ay, int bx, int by) {
        path.addLineSegment(juce::Line<float>(static_cast<float>(ax), static_cast<float>(ay), static_cast<float>(bx),
                                              static_cast<float>(by)),
                            0.5f);
    };
    edge(x1, y1, x2, y2);
    edge(x1 + w1, y1, x2 + w2, y2);
    edge(x1, y1 + h1, x2, y2 + h2);
    edge(x1 + w1, y1 + h1, x2 + w2, y2 + h2);
    return path;
}

juce::uint8 ReverbScreen::FillAlpha(float opacityValue)
{
    const float a = opacityValue * 0.5f;
    if (!(a > 0.0f))
        return 0;
    if (a >= 1.0f)
        return 255;
    return static_cast<juce::uint8>(std::lround(a * 255.0f));
}

void ReverbScreen::DrawComponent(juce::Graphics& g)
{
    const juce::Path path = BoxPath(getWidth(), getHeight(), mSize);
    g.setColour(mColour.withAlpha(FillAlpha(mOpacity)));
    g.fillPath(path);
    g.setColour(mColour);
    g.strokePath(path, juce::PathStrokeType(1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

} // namespace Corvane::JuceCorvaneLib
