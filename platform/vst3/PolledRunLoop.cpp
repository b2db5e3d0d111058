/*
 * Keeps registered descriptors and timers in two lists guarded by one mutex, and dispatches them
 * from whichever thread calls RunOnce. Each pass works on snapshots and calls handlers with the
 * mutex free, so a handler may register or unregister from inside its callback. Before each call
 * the handler is looked up again in the live list. Due timers run first, then the descriptors are
 * polled.
 */
#include "platform/vst3/PolledRunLoop.h"

#include <poll.h>

#include <algorithm>

namespace platform::vst3
{
using namespace Steinberg;

tresult PLUGIN_API PolledRunLoop::registerEventHandler(Linux::IEventHandler* handler, Linux::FileDescriptor fd)
{
    if (handler == nullptr || fd < 0)
        return kInvalidArgument;
    const std::lock_guard lock(mMutex);
    mDescriptors.push_back({handler, fd});
    return kResultTrue;
}

tresult PLUGIN_API PolledRunLoop::unregisterEventHandler(Linux::IEventHandler* handler)
{
    const std::lock_guard lock(mMutex);
    // Removes every descriptor registered with this handler, and succeeds even when there is none.
    std::erase_if(mDescriptors, [handler](const Descriptor& d) { return d.handler == handler; });
    return kResultTrue;
}

tresult PLUGIN_API PolledRunLoop::registerTimer(Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds)
{
    // A zero interval would make the timer due on every pass.
    if (handler == nullptr || milliseconds == 0)
        return kInvalidArgument;
    const std::lock_guard lock(mMutex);
    const auto interval = std::chrono::milliseconds(milliseconds);
    // The first call comes one full interval after registration.
    mTimers.push_back({handler, interval, Clock::now() + interval});
    return kResultTrue;
}

tresult PLUGIN_API PolledRunLoop::unregisterTimer(Linux::ITimerHandler* handler)
{
    const std::lock_guard lock(mMutex);
    std::erase_if(mTimers, [handler](const Timer& t) { return t.handler == handler; });
    return kResultTrue;
}

tresult PLUGIN_API PolledRunLoop::queryInterface(const TUID iid, void** obj)
{
    if (FUnknownPrivate::iidEqual(iid, Linux::IRunLoop::iid) || FUnknownPrivate::iidEqual(iid, FUnknown::iid))
    {
        addRef();
        *obj = static_cast<Linux::IRunLoop*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

void PolledRunLoop::RunOnce(std::chrono::milliseconds wait)
{
    std::vector<Descriptor> descriptors;
    std::vector<Linux::ITimerHandler*> due;
    {
        const std::lock_guard lock(mMutex);
        descriptors = mDescriptors;
        const Clock::time_point now = Clock::now();
        for (Timer& timer : mTimers)
            if (timer.due <= now)
            {
                due.push_back(timer.handler);
                // Counted from now, not from the missed due time, so late passes don't cause a
                // burst: a 10 ms timer due at 100 and reached at 135 runs once and is next due at
                // 145.
                timer.due = now + timer.interval;
            }
    }
    for (Linux::ITimerHandler* timer : due)
        if (IsRegistered(timer))
            timer->onTimer();

    std::vector<pollfd> fds;
    fds.reserve(descriptors.size());
    for (const Descriptor& d : descriptors)
        fds.push_back({d.fd, POLLIN, 0});
    // The wait is not shortened for timers; one that falls due during it runs on the next pass. A
    // timeout (0) or an error (-1) calls no handler.
    if (::poll(fds.data(), fds.size(), static_cast<int>(wait.count())) > 0)
        for (size_t index = 0; index < fds.size(); ++index)
            if (fds[index].revents != 0 && IsRegistered(descriptors[index].handler))
                descriptors[index].handler->onFDIsSet(descriptors[index].fd);
}

void PolledRunLoop::Clear()
{
    const std::lock_guard lock(mMutex);
    mDescriptors.clear();
    mTimers.clear();
}

size_t PolledRunLoop::DescriptorCount() const
{
    const std::lock_guard lock(mMutex);
    return mDescriptors.size();
}

size_t PolledRunLoop::TimerCount() const
{
    const std::lock_guard lock(mMutex);
    return mTimers.size();
}

bool PolledRunLoop::IsRegistered(Linux::IEventHandler* handler) const
{
    const std::lock_guard lock(mMutex);
    return std::any_of(mDescriptors.begin(), mDescriptors.end(), [handler](const Descriptor& d) { return d.handler == handler; });
}

bool PolledRunLoop::IsRegistered(Linux::ITimerHandler* handler) const
{
    const std::lock_guard lock(mMutex);
    return std::any_of(mTimers.begin(), mTimers.end(), [handler](const Timer& t) { return t.handler == handler; });
}

} // namespace platform::vst3
