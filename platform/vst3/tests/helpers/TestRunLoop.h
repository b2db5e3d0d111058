#pragma once

#include "pluginterfaces/gui/iplugview.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace platform::vst3::test
{

/// A host run loop of the test's own: it keeps what a plug-in registers and, in RunUntil, polls
/// the registered descriptors and calls their handlers and the due timers on the calling thread.
/// Lives on the stack; references are only counted.
class TestRunLoop final : public Steinberg::Linux::IRunLoop
{
public:
    Steinberg::tresult PLUGIN_API registerEventHandler(Steinberg::Linux::IEventHandler* handler,
                                                       Steinberg::Linux::FileDescriptor fd) override;
    Steinberg::tresult PLUGIN_API unregisterEventHandler(Steinberg::Linux::IEventHandler* handler) override;
    Steinberg::tresult PLUGIN_API registerTimer(Steinberg::Linux::ITimerHandler* handler,
                                                Steinberg::Linux::TimerInterval milliseconds) override;
    Steinberg::tresult PLUGIN_API unregisterTimer(Steinberg::Linux::ITimerHandler* handler) override;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return ++mRefs; }
    Steinberg::uint32 PLUGIN_API release() override { return --mRefs; }

    /// Runs the loop on the calling thread until the predicate holds or the time is up;
    /// returns the predicate's last answer.
    bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

    /// Registered descriptors and timers.
    size_t DescriptorCount() const;
    size_t TimerCount() const;
    /// References held by others (the loop starts with one of its own).
    Steinberg::uint32 References() const noexcept { return mRefs.load() - 1; }

private:
    struct Descriptor
    {
        Steinberg::Linux::IEventHandler* handler;
        int fd;
    };
    struct Timer
    {
        Steinberg::Linux::ITimerHandler* handler;
        std::chrono::milliseconds interval;
        std::chrono::steady_clock::time_point due;
    };

    mutable std::mutex mMutex;
    std::vector<Descriptor> mDescriptors;
    std::vector<Timer> mTimers;
    std::atomic<Steinberg::uint32> mRefs{1};
};

/// Names of the calling process's threads that belong to the message loop: the module's own
/// message thread and JUCE's timer thread.
std::vector<std::string> MessageLoopThreadNames();

/// Waits (sleeping 1 ms) until the predicate holds or the time is up; returns its last answer.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout);

} // namespace platform::vst3::test
