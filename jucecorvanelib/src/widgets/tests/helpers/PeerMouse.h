#pragma once

// Mouse events handed to a window's peer as the windowing system would hand them, for tests on
// a virtual display.

#include <juce_gui_basics/juce_gui_basics.h>

namespace Corvane::JuceCorvaneLib::test
{

/// A mouse event to `window` (on the desktop) at a point of its own coordinates, `stepMs` after
/// the event at `time`, which moves on; `keys` adds keyboard modifiers.
inline void SendPeerMouse(juce::Component& window, juce::Point<float> where, bool buttonDown, juce::int64& time,
                          int stepMs, int keys = 0)
{
    const juce::ModifierKeys mods(keys | (buttonDown ? juce::ModifierKeys::leftButtonModifier : 0));
    time += stepMs;
    window.getPeer()->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, where, mods,
                                       juce::MouseInputSource::defaultPressure,
                                       juce::MouseInputSource::defaultOrientation, time);
}

/// Runs the message loop for `ms`.
inline void PumpMessages(int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(ms);
}

} // namespace Corvane::JuceCorvaneLib::test
