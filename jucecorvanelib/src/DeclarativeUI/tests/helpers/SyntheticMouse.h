#pragma once

// Synthetic mouse events for widget tests that call the mouse handlers directly.

#include <juce_gui_basics/juce_gui_basics.h>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

/// A mouse event on `c` at `at`, pressed at `down`, with the given buttons; it counts as a drag
/// when it has left the press position.
inline juce::MouseEvent MouseOn(juce::Component& c, juce::Point<float> at, juce::Point<float> down,
                                juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    return juce::MouseEvent(source, at, mods, juce::MouseInputSource::defaultPressure,
                            juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                            juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &c, &c,
                            juce::Time(), down, juce::Time(), 1, at != down);
}

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
