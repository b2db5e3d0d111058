/*
 * Paints the possible random travel of a point as up to four fading cones around its centre, one
 * mirrored pair per axis. Sizes come from the component's bounds and the public fields at each
 * paint, so a change shows only after a repaint.
 */
#include "jucecorvanelib/src/widgets/points/RandomnessMarker.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Corvane::JuceCorvaneLib
{

RandomnessMarker::RandomnessMarker(const std::string& name, int index, juce::Point<int> centre)
    : SmartComponent(name), mIndex(index)
{
    // Uses the size the component has now; a later setSize keeps the top left corner, not the
    // centre.
    setTopLeftPosition(centre.x - getWidth() / 2, centre.y - getHeight() / 2);
    setInterceptsMouseClicks(false, false);
}

void RandomnessMarker::DrawComponent(juce::Graphics& g)
{
    if (mAmountX == 0.0f && mAmountY == 0.0f)
        return;
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const juce::Point<float> centre(w / 2.0f, h / 2.0f);
    const juce::Colour inner = mColour.withAlpha(static_cast<juce::uint8>(mHighlight ? 128 : 76));
    const float capRadius = mCapSize / 2.0f;
    constexpr float kPi = juce::MathConstants<float>::pi;
    // One cone: from the tip to the cap arc and back; filled, then mirrored and filled again.
    const auto cone = [&](juce::Point<float> tip, float fromAngle, float toAngle, const juce::AffineTransform& mirror)
    {
        juce::Path path;
        path.startNewSubPath(tip);
        path.addCentredArc(centre.x, centre.y, capRadius, capRadius, 0.0f, fromAngle, toAngle, false);
        path.closeSubPath();
        // The gradient is radial about the centre, so the same one suits the mirrored cone.
        g.setGradientFill(juce::ColourGradient(inner, centre, mColour.withAlpha(0.0f), tip, true));
        g.fillPath(path);
        path.applyTransform(mirror);
        g.fillPath(path);
    };
    // With h 40 and amount 0.8 the span 32 beats a cap of 8 and the tip lies at y 4; a span within
    // the cap would leave the tip on or inside the cap circle.
    if (h * mAmountY > mCapSize)
        cone({w / 2.0f, (h - h * mAmountY) / 2.0f}, -kPi / 4.0f, kPi / 4.0f,
             juce::AffineTransform::verticalFlip(h));
    if (w * mAmountX > mCapSize)
        cone({(w - w * mAmountX) / 2.0f, h / 2.0f}, -3.0f * kPi / 4.0f, -kPi / 4.0f,
             juce::AffineTransform::rotation(kPi, centre.x, centre.y));
}

} // namespace Corvane::JuceCorvaneLib
