#pragma once

// The host context's window timer on Linux: a thread that calls its callback every period until
// it is stopped. Stop (and the destructor) join the thread, so nothing the callback touches may
// die before it.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace Corvane::BridgeHost
{

class HostTimer
{
public:
    static constexpr std::chrono::milliseconds kPeriod{50};

    explicit HostTimer(std::function<void()> callback, std::chrono::milliseconds period = kPeriod);
    ~HostTimer() { Stop(); }
    HostTimer(const HostTimer&) = delete;
    HostTimer& operator=(const HostTimer&) = delete;

    /// Ends the thread and waits for it; a running callback finishes first. Never call it from
    /// the callback.
    void Stop();

    std::chrono::milliseconds Period() const noexcept { return mPeriod; }

private:
    void Run();

    std::function<void()> mCallback;
    std::chrono::milliseconds mPeriod;
    std::mutex mMutex;
    std::condition_variable mWake;
    bool mStopping = false;
    std::thread mThread;
};

} // namespace Corvane::BridgeHost
