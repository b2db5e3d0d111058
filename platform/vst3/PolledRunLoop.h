#pragma once

// A run loop for plug-in views that the thread owning it drives by polling: it keeps the
// descriptors and timers a view registers, and RunOnce calls the handlers of ready descriptors
// and of due timers on the calling thread. For hosts without a run loop of their own (a VST2
// host's idle calls) and for tests that play the host.

#include "pluginterfaces/gui/iplugview.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <vector>

namespace platform::vst3
{

/// Registration may come from any thread. The owner keeps the loop alive; references are
/// only counted (it starts with one of its own).
class PolledRunLoop : public Steinberg::Linux::IRunLoop
{
public:
    PolledRunLoop() = default;
    virtual ~PolledRunLoop() = default;
    PolledRunLoop(const PolledRunLoop&) = delete;
    PolledRunLoop& operator=(const PolledRunLoop&) = delete;

    Steinberg::tresult PLUGIN_API registerEventHandler(Steinberg::Linux::IEventHandler* handler,
                                                       Steinberg::Linux::FileDescriptor fd) override;
    Steinberg::tresult PLUGIN_API unregisterEventHandler(Steinberg::Linux::IEventHandler* handler) override;
    Steinberg::tresult PLUGIN_API registerTimer(Steinberg::Linux::ITimerHandler* handler,
                                                Steinberg::Linux::TimerInterval milliseconds) override;
    Steinberg::tresult PLUGIN_API unregisterTimer(Steinberg::Linux::ITimerHandler* handler) override;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return ++mRefs; }
    Steinberg::uint32 PLUGIN_API release() override { return --mRefs; }

    /// Calls the due timers, waits up to `wait` for a registered descriptor to be ready and
    /// calls the handlers of the ready ones. A handler unregistered meanwhile is not called.
    void RunOnce(std::chrono::milliseconds wait);
    /// Forgets every registration.
    void Clear();

    /// Registered descriptors and timers.
    size_t DescriptorCount() const;
    size_t TimerCount() const;
    /// References held by others.
    Steinberg::uint32 References() const noexcept { return mRefs.load() - 1; }

private:
    using Clock = std::chrono::steady_clock;
    struct Descriptor
    {
        Steinberg::Linux::IEventHandler* handler;
        int fd;
    };
    struct Timer
    {
        Steinberg::Linux::ITimerHandler* handler;
        Clock::duration interval;
        Clock::time_point due;
    };

    bool IsRegistered(Steinberg::Linux::IEventHandler* handler) const;
    bool IsRegistered(Steinberg::Linux::ITimerHandler* handler) const;

    mutable std::mutex mMutex;
    std::vector<Descriptor> mDescriptors;
    std::vector<Timer> mTimers;
    std::atomic<Steinberg::uint32> mRefs{1};
};

} // namespace platform::vst3
