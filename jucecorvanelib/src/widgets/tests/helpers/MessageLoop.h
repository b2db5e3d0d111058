#pragma once

// Running the message loop in the display tests: until a condition holds, or for a while.

#include <juce_events/juce_events.h>

#include <chrono>
#include <functional>

namespace Corvane::JuceCorvaneLib::test
{

/// Runs the message loop until `done` holds, for at most `seconds`; false when it never did.
inline bool WaitFor(const std::function<bool()>& done, int seconds = 2)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    }
    return true;
}

/// Lets the message loop run for a while, for what is posted to arrive.
inline void Settle()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(200);
}

} // namespace Corvane::JuceCorvaneLib::test
