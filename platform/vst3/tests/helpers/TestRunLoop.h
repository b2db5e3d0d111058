#pragma once

#include "platform/vst3/PolledRunLoop.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace platform::vst3::test
{

/// A host run loop of the test's own: in RunUntil it polls the registered descriptors and calls
/// their handlers and the due timers on the calling thread. Lives on the stack.
class TestRunLoop final : public PolledRunLoop
{
public:
    /// Runs the loop on the calling thread until the predicate holds or the time is up;
    /// returns the predicate's last answer.
    bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);
};

/// Names of the calling process's threads that belong to the message loop: the module's own
/// message thread and JUCE's timer thread.
std::vector<std::string> MessageLoopThreadNames();

/// Waits (sleeping 1 ms) until the predicate holds or the time is up; returns its last answer.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout);

} // namespace platform::vst3::test
