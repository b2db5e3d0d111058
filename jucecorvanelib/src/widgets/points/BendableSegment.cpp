#include "jucecorvanelib/src/widgets/points/BendableSegment.h"

#include <cmath>

namespace Corvane::JuceCorvaneLib
{

BendableSegment::BendableSegment(const std::string& name, Owner* owner, int index)
    : SmartComponent(name), mOwner(owner), mIndex(index)
{
    setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
    setBounds(0, 0, 26, 38);
}

void BendableSegment::SetTension(float tension)
{
    const float m = mOwner != nullptr ? mOwner->GetMaxTension() : 0.95f;
    mTension = tension < -m ? -m : std::min(tension, m);
}

void BendableSegment::DragTension(float distance, bool fine)
{
    float delta = (mLastDragDistance - distance) / (fine ? 500.0f : 50.0f);
    mLastDragDistance = distance;
    // A segment falling from left to right on screen bends the other way for the same drag.
    if (mOwner != nullptr && mOwner->GetPointCentreY(mIndex) < mOwner->GetPointCentreY(mIndex + 1))
        delta = -delta;
    const float t = mTension;
    const float bent = t >= 0.0f ? std::expm1(std::log(t + 1.0f) - delta) : -std::expm1(std::log(1.0f - t) + delta);
    SetTension(bent);
}

void BendableSegment::mouseEnter(const juce::MouseEvent&)
{
    repaint();
}

void BendableSegment::mouseExit(const juce::MouseEvent&)
{
    repaint();
}

void BendableSegment::mouseDown(const juce::MouseEvent& event)
{
    SmartComponent::mouseDown(event);
    event.source.enableUnboundedMouseMovement(true);
    mLastDragDistance = static_cast<float>(juce::roundToInt(event.position.y - event.mouseDownPosition.y));
    if (mOwner != nullptr)
        mOwner->SegmentPressed(this, mIndex, {event.x, event.y}, event);
}

void BendableSegment::mouseDrag(const juce::MouseEvent& event)
{
    SmartComponent::mouseDrag(event);
    if (mOwner != nullptr)
        mOwner->SegmentDragged(this, mIndex, {event.x, event.y}, event);
}

void BendableSegment::mouseUp(const juce::MouseEvent& event)
{
    SmartComponent::mouseUp(event);
    // The hidden cursor comes back on the handle.
    juce::Desktop::setMousePosition(getScreenBounds().getCentre());
    if (mOwner != nullptr)
        mOwner->SegmentReleased(this, mIndex, {event.x, event.y}, event);
}

void BendableSegment::mouseDoubleClick(const juce::MouseEvent&)
{
    SetTension(0.0f);
    if (mOwner == nullptr)
        return;
    mOwner->TensionReset(mIndex);
    mOwner->PlaceSegment(mIndex);
    mOwner->SegmentEditEnded(mIndex, true);
}

void BendableSegment::DrawComponent(juce::Graphics& g)
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const float d = w * 0.28846154f;
    const auto lighten = [](juce::uint8 c) { return static_cast<juce::uint8>(255.0f - (255.0f - c) * 0.71428573f); };
    g.setColour(juce::Colour(lighten(mColour.getRed()), lighten(mColour.getGreen()), lighten(mColour.getBlue()),
                             mColour.getAlpha()));
    g.fillEllipse((w - d) / 2.0f, (h - d) / 2.0f, d, d);
    if (mShowArrowsOnHoverOnly && !IsHovered() && !isMouseOverOrDragging())
        return;
    const float f = w * 0.26923078f;
    const float a = w * 0.225f;
    const float q = w * 0.125f;
    juce::Path arrows;
    arrows.addTriangle(w / 2.0f, h / 2.0f + f + a, w / 2.0f - q, h / 2.0f + f, w / 2.0f + q, h / 2.0f + f);
    arrows.addTriangle(w / 2.0f, h / 2.0f - f - a, w / 2.0f - q, h / 2.0f - f, w / 2.0f + q, h / 2.0f - f);
    g.setColour(mColour);
    g.fillPath(arrows);
}

} // namespace Corvane::JuceCorvaneLib
