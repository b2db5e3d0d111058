/*
 * Turns vertical drags into clamped values for a subclass that owns them, and paints the value as
 * a bar. A press stores the value and pointer height, each drag applies the movement since the
 * last event, and the release ends the gesture.
 */
#include "jucecorvanelib/src/widgets/sliders/IUncontrolledSlider.h"

#include <cmath>

namespace Corvane::JuceCorvaneLib
{

// The handlers neither test the enabled state nor call the component's own handlers: listeners
// see no press, drag or release of this component.

void IUncontrolledSlider::mouseDown(const juce::MouseEvent& event)
{
    mDragging = true;
    mDragValue = GetValue();
    // Screen coordinates keep the distance right even if the component moves during the drag.
    mLastScreenY = localPointToGlobal(event.getEventRelativeTo(this).getPosition()).y;
}

void IUncontrolledSlider::mouseDrag(const juce::MouseEvent& event)
{
    if (!mDragging)
        return;
    const int y = localPointToGlobal(event.getEventRelativeTo(this).getPosition()).y;
    const int moved = y - mLastScreenY;
    mLastScreenY = y;
    // Screen y grows downwards, hence the minus: from 0.5, 20 pixels up gives moved = -20 and 0.7.
    float value = mDragValue - 0.01f * static_cast<float>(moved);
    const float lowest = mBipolar ? -1.0f : 0.0f;
    if (value > 1.0f)
        value = 1.0f;
    else if (!(value >= lowest))
        value = lowest;
    SetValue(value);
    // Keeping the clamped value makes a reversal at a limit respond at once.
    mDragValue = value;
    repaint();
}

void IUncontrolledSlider::mouseUp(const juce::MouseEvent& /*event*/)
{
    mDragging = false;
    mDragValue = GetValue();
}

void IUncontrolledSlider::DrawComponent(juce::Graphics& g)
{
    SmartComponent::DrawComponent(g);
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const float value = GetValue();
    const float a = std::fabs(value);
    juce::Rectangle<float> bar;
    // Bipolar at -0.5 and 200 wide, the bar starts at 50 and ends at the centre, 100.
    if (mOrientation == 0)
        bar = mBipolar ? juce::Rectangle<float>(value > 0.0f ? w / 2 : w / 2 - a * w / 2, 0.0f, a * w / 2, h)
                       : juce::Rectangle<float>(0.0f, 0.0f, a * w, h);
    else
        bar = mBipolar ? juce::Rectangle<float>(0.0f, value > 0.0f ? h / 2 - a * h / 2 : h / 2, w, a * h / 2)
                       : juce::Rectangle<float>(0.0f, h - a * h, w, a * h);
    g.setColour(mBarColour);
    g.fillRect(bar);
    DrawBorder(g);
    DrawText(g);
}

} // namespace Corvane::JuceCorvaneLib
