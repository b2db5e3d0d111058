#pragma once

// Waiting in the widget tests for what the message loop brings (a window shown, a focus taken).

#include <juce_events/juce_events.h>

namespace Corvane::JuceCorvaneLib::test
{

/// Runs the message loop until `done` or about a second has passed; `done`'s last answer.
template <class Done> bool PumpUntil(Done done)
{
    for (int i = 0; i < 100 && !done(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    return done();
}

} // namespace Corvane::JuceCorvaneLib::test
