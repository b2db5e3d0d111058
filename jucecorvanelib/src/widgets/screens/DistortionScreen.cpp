/*
 * Draws a saturation curve from one cached parameter value. The constructor and
 * UpdateViewFromModel fill mValue, UpdateChildrenBounds sets mThickness, and DrawComponent only
 * reads the two, passing them to CurvePath, which gets its steepness from DriveFactor.
 */
#include "jucecorvanelib/src/widgets/screens/DistortionScreen.h"

#include "jucecorvanelib/src/graphics/IDrawable.h"

#include <array>
#include <cmath>

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr std::array<float, 11> kDrive{1.0f, 1.2f, 1.5f, 1.8f, 2.1f, 2.6f, 3.0f, 3.7f, 4.5f, 5.45f, 6.0f};
}

DistortionScreen::DistortionScreen(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                   std::int32_t paramId)
    : SmartComponent(name), IViewControlled(generator, paramId, this)
{
    SetRepaintOnMouseActivity(false);
    // Reads the value already held, so the first paint need not wait for a change.
    if (HasControllers() && !GetEntries().empty())
        mValue = GetParameterControllerAt(0).GetNormalizedValue();
    repaint();
}

float DistortionScreen::DriveFactor(float value)
{
    if (value >= 1.0f)
        return kDrive.back();
    if (!(value >= 0.0f))
        return kDrive.front();
    // Entries lie 0.1 apart: 0.25 scales to 2.5, halfway between 1.5 and 1.8, giving 1.65. Below 1
    // the index stays at 9 or less, so i + 1 is in the table.
    const float scaled = value * 10.0f;
    const int i = static_cast<int>(scaled);
    const float f = scaled - static_cast<float>(i);
    return (1.0f - f) * kDrive[static_cast<std::size_t>(i)] + f * kDrive[static_cast<std::size_t>(i) + 1];
}

juce::Path DistortionScreen::CurvePath(int w, int h, float m, float value)
{
    juce::Path path;
    const float k = DriveFactor(value);
    const float span = static_cast<float>(h - static_cast<int>(m));
    for (int i = 0; i < w; ++i)
    {
        const float x = static_cast<float>(i);
        // The tanh argument runs from k at the left towards -k at the right and y grows downwards,
        // so the curve climbs from bottom left to top right. With h = 100 and m = 3, y stays
        // between 3 and 100 and is 51.5 halfway.
        const float y = (std::tanh((1.0f - 2.0f * x / static_cast<float>(w)) * k) + 1.0f) * span * 0.5f + m;
        if (i == 0)
            path.startNewSubPath(x, y);
        else
            path.lineTo(x, y);
    }
    return path;
}

void DistortionScreen::UpdateViewFromModel(std::int32_t)
{
    if (!HasControllers() || GetEntries().empty())
        return;
    mValue = GetParameterControllerAt(0).GetNormalizedValue();
    repaint();
}

void DistortionScreen::UpdateChildrenBounds()
{
    // Without an owner there is no scale to follow: the last thickness stays.
    if (const IDrawableOwner* owner = IDrawable::FindOwnerComponent(*this))
        mThickness = 3.0f * owner->GetUIScale();
}

void DistortionScreen::DrawComponent(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    const float m = mThickness;
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    // Each quadrant gives up half the line width per axis: w = 103 and m = 3 puts blocks 50 wide
    // at 0 and 53, leaving a gap of 3.
    const float qw = (fw - m) / 2.0f;
    const float qh = (fh - m) / 2.0f;
    g.setColour(Background().GetColour());
    g.fillRect(juce::Rectangle<float>(0.0f, 0.0f, qw, qh));
    g.fillRect(juce::Rectangle<float>((fw + m) / 2.0f, 0.0f, qw, qh));
    g.fillRect(juce::Rectangle<float>((fw + m) / 2.0f, (fh + m) / 2.0f, qw, qh));
    g.fillRect(juce::Rectangle<float>(0.0f, (fh + m) / 2.0f, qw, qh));
    if (w <= 0)
        return;
    g.setColour(Foreground().GetColour());
    g.strokePath(CurvePath(w, h, m, mValue),
                 juce::PathStrokeType(m, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

} // namespace Corvane::JuceCorvaneLib
