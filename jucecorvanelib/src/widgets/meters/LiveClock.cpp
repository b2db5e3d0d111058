#include "jucecorvanelib/src/widgets/meters/LiveClock.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr float kTurn = 6.2831855f;

void StrokeLine(juce::Graphics& g, juce::Point<float> from, juce::Point<float> to, float thickness)
{
    juce::Path path;
    path.startNewSubPath(from);
    path.lineTo(to);
    g.strokePath(path, juce::PathStrokeType(thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
} // namespace

LiveClock::LiveClock(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                     std::int32_t paramId)
    : SmartComponent(name), IViewControlled(generator, paramId, this)
{
}

LiveClock* LiveClock::Create(const XmlNode* element, const std::string& componentName, DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, componentName, shared, "param");
    return std::make_unique<LiveClock>(componentName, shared.mParameterControllerGenerator, parameters.mParamId)
        .release();
}

std::int32_t LiveClock::GetMainParamId()
{
    return GetEntries().empty() ? -1 : GetEntries().front().mParamId;
}

void LiveClock::UpdateViewFromModel(std::int32_t)
{
    if (!HasControllers())
        return;
    mAngles.push_front(GetParameterController(GetMainParamId()).GetNormalizedValue() * kTurn);
    if (mAngles.size() > kHistoryLength)
        mAngles.pop_back();
    if (mAngles.size() > 1 && mAngles[1] > mAngles[0])
        for (std::size_t i = 1; i < mAngles.size(); ++i)
            mAngles[i] -= kTurn;
    repaint();
}

void LiveClock::DrawComponent(juce::Graphics& g)
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const juce::Colour background = Background().GetColour();
    const juce::Colour foreground = Foreground().GetColour();
    const float thickness = 0.11f * w;

    g.setColour(background);
    g.fillEllipse(0.0f, 0.0f, w, h);
    const auto darker = [](juce::uint8 c) { return static_cast<juce::uint8>(static_cast<int>(c * 0.71428573f)); };
    g.setColour(juce::Colour(darker(background.getRed()), darker(background.getGreen()), darker(background.getBlue()),
                             background.getAlpha()));
    StrokeLine(g, {w / 2.0f, 1.0f}, {w / 2.0f, h / 2.0f}, thickness);
    if (mAngles.empty())
        return;

    const float inset = 0.1f * w;
    const std::size_t n = mAngles.size();
    for (std::size_t i = 1; i < n; ++i)
    {
        juce::Path pie;
        pie.addPieSegment(inset, inset, w - 2.0f * inset, h - 2.0f * inset, mAngles[n - i], mAngles[n - i - 1], 0.0f);
        const int alpha = std::min(static_cast<int>(std::lround(foreground.getAlpha() * static_cast<double>(i) /
                                                                static_cast<double>(n))),
                                   255);
        g.setColour(foreground.withAlpha(static_cast<juce::uint8>(alpha)));
        g.fillPath(pie);
    }
    const float a = mAngles.front();
    g.setColour(foreground);
    StrokeLine(g, {w / 2.0f, h / 2.0f}, {w / 2.0f + std::sin(a) * (w / 2.0f - inset), h / 2.0f - std::cos(a) * (h / 2.0f - inset)},
               thickness);
}

const AttributesDescription& LiveClock::GetAttributesDescription() const
{
    static const AttributesDescription description("liveclock", SmartComponent::GetAttributesDescription());
    return description;
}

} // namespace Corvane::JuceCorvaneLib
