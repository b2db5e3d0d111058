#pragma once

// Pumping the JUCE message loop of the calling thread until what a test waits for has happened:
// timers and posted calls run late on a loaded machine, so a fixed pumping time is not enough.

#include <juce_events/juce_events.h>

#include <chrono>
#include <functional>

namespace Corvane::WrapperLib::MessageLoopTesting
{

/// Pumps the message loop until `done` holds or `limit` passes; true when it held.
inline bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    }
    return true;
}

/// Runs `call` on the message thread and waits until it has run.
inline void OnMessageThread(std::function<void()> call)
{
    juce::MessageManager::getInstance()->callFunctionOnMessageThread(
        [](void* data) -> void* {
            (*static_cast<std::function<void()>*>(data))();
            return nullptr;
        },
        &call);
}

} // namespace Corvane::WrapperLib::MessageLoopTesting
