#pragma once

// Waiting in the tests for what the message loop brings: timers and posted calls run late on a
// loaded machine, so a fixed pumping time is not enough.
//
// While a controller is alive the module's own thread runs JUCE's loop. Another thread must not
// run the loop then (both would dispatch the same messages at once): it only waits, and reads
// what it waits for under the host call lock. Without the module's thread (a test that owns the
// message manager), or under that lock (the module's thread is held still), the calling thread
// runs the loop itself.

#include "platform/vst3/MessageThread.h"

#include <juce_events/juce_events.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace Corvane::WrapperLib::MessageLoopTesting
{

/// True when the module's own thread runs the loop and the calling thread must leave it to it.
inline bool LoopRunsElsewhere()
{
    if (!platform::vst3::IsOwnMessageThreadRunning())
        return false;
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    return manager != nullptr && !manager->isThisTheMessageThread() && !manager->currentThreadHasLockedMessageManager();
}

/// Runs the message loop, or waits for the module's thread to run it, until `done` holds or
/// `limit` passes; true when it held.
inline bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;)
    {
        const bool elsewhere = LoopRunsElsewhere();
        bool held = false;
        if (elsewhere)
        {
            const platform::vst3::HostCallLock reading;
            held = done();
        }
        else
            held = done();
        if (held)
            return true;
        if (std::chrono::steady_clock::now() > end)
            return false;
        if (elsewhere)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        else
            juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    }
}

/// Lets the message loop run for `time`, then until what was posted before has run (the
/// module's thread serves its queue in order); false when that did not happen within `limit`.
inline bool RunMessagesFor(std::chrono::milliseconds time, std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    if (!LoopRunsElsewhere())
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(static_cast<int>(time.count()));
        return true;
    }
    std::this_thread::sleep_for(time);
    auto ran = std::make_shared<juce::WaitableEvent>(true);
    if (!juce::MessageManager::callAsync([ran] { ran->signal(); }))
        return false;
    return ran->wait(static_cast<int>(limit.count()));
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
