#include "helpers/TestRunLoop.h"

#include "platform/vst3/MessageThread.h"

#include <poll.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>

namespace platform::vst3::test
{

using namespace Steinberg;

tresult PLUGIN_API TestRunLoop::registerEventHandler(Linux::IEventHandler* handler, Linux::FileDescriptor fd)
{
    if (handler == nullptr)
        return kInvalidArgument;
    const std::lock_guard lock(mMutex);
    mDescriptors.push_back({handler, fd});
    return kResultTrue;
}

tresult PLUGIN_API TestRunLoop::unregisterEventHandler(Linux::IEventHandler* handler)
{
    const std::lock_guard lock(mMutex);
    std::erase_if(mDescriptors, [handler](const Descriptor& d) { return d.handler == handler; });
    return kResultTrue;
}

tresult PLUGIN_API TestRunLoop::registerTimer(Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds)
{
    if (handler == nullptr || milliseconds == 0)
        return kInvalidArgument;
    const std::lock_guard lock(mMutex);
    const auto interval = std::chrono::milliseconds(milliseconds);
    mTimers.push_back({handler, interval, std::chrono::steady_clock::now() + interval});
    return kResultTrue;
}

tresult PLUGIN_API TestRunLoop::unregisterTimer(Linux::ITimerHandler* handler)
{
    const std::lock_guard lock(mMutex);
    std::erase_if(mTimers, [handler](const Timer& t) { return t.handler == handler; });
    return kResultTrue;
}

tresult PLUGIN_API TestRunLoop::queryInterface(const TUID iid, void** obj)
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

bool TestRunLoop::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done())
    {
        const auto now = std::chrono::steady_clock::now();
        if (now >= end)
            return done();

        std::vector<Descriptor> descriptors;
        std::vector<Linux::ITimerHandler*> dueTimers;
        {
            const std::lock_guard lock(mMutex);
            descriptors = mDescriptors;
            for (auto& timer : mTimers)
                if (timer.due <= now)
                {
                    dueTimers.push_back(timer.handler);
                    timer.due = now + timer.interval;
                }
        }
        for (auto* timer : dueTimers)
            timer->onTimer();

        std::vector<pollfd> fds;
        for (const auto& d : descriptors)
            fds.push_back({d.fd, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), 2) > 0)
            for (size_t i = 0; i < fds.size(); ++i)
                if (fds[i].revents != 0)
                    descriptors[i].handler->onFDIsSet(descriptors[i].fd);
    }
    return true;
}

size_t TestRunLoop::DescriptorCount() const
{
    const std::lock_guard lock(mMutex);
    return mDescriptors.size();
}

size_t TestRunLoop::TimerCount() const
{
    const std::lock_guard lock(mMutex);
    return mTimers.size();
}

std::vector<std::string> MessageLoopThreadNames()
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error))
    {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name == kMessageThreadName || name == "JUCE Timer")
            names.push_back(name);
    }
    return names;
}

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done())
    {
        if (std::chrono::steady_clock::now() >= end)
            return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace platform::vst3::test
