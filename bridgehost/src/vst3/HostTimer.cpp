/*
 * Runs a callback at intervals on its own thread, waiting on a condition variable so that Stop can
 * cut the wait short.
 */
#include "bridgehost/src/vst3/HostTimer.h"

#include "platform/linux/ThreadName.h"

namespace Corvane::BridgeHost
{

HostTimer::HostTimer(std::function<void()> callback, std::chrono::milliseconds period)
    : mCallback(std::move(callback)), mPeriod(period), mThread([this] { Run(); })
{
}

void HostTimer::Stop()
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mStopping = true;
    }
    mWake.notify_all();
    if (mThread.joinable())
        mThread.join();
}

void HostTimer::Run()
{
    platform::SetCurrentThreadName("Bridge Timer");
    std::unique_lock<std::mutex> lock(mMutex);
    while (!mWake.wait_for(lock, mPeriod, [this] { return mStopping; }))
    {
        // Released during the callback so that Stop can take mMutex and set the flag meanwhile.
        lock.unlock();
        mCallback();
        lock.lock();
    }
}

} // namespace Corvane::BridgeHost
