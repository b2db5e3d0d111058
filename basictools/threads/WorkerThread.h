#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace Corvane
{

/// A background thread that sleeps until woken, for workers fed through a lock-free queue.
///
/// `Task` derives `WorkerThread<Task>` and provides `void Run()`, the thread body, which
/// typically loops: `while (WaitForWake()) { drain the queue }`.
///
/// The audio thread wakes a worker with `Wake()`, which sets the wake flag and signals the
/// condition variable without taking the mutex (the audio thread never locks). A signal
/// sent that way can slip in between the worker's check of the flag and its wait; the
/// worker therefore never sleeps longer than `kMaxSleep` before looking at the flag again,
/// so a lost signal delays a job by at most that long instead of until the next wake.
///
/// Derived classes must call `Stop()` in their own destructor: the thread body uses the
/// derived object, which is gone by the time this base destructor runs.
template <typename Task>
class WorkerThread
{
public:
    static constexpr std::chrono::milliseconds kMaxSleep{5};

    WorkerThread() = default;
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    virtual ~WorkerThread() { Stop(); }

    /// Stops a running thread, clears the stop flag and starts `Task::Run` on a new thread.
    /// A thread that cannot be started raises std::system_error.
    void Start()
    {
        Stop();
        mStop.store(false, std::memory_order_relaxed);
        mWake.store(false, std::memory_order_relaxed);
        mThread = std::thread([this] { static_cast<Task*>(this)->Run(); });
    }

    /// Sets the stop flag, sets the wake flag under the mutex, signals and joins.
    /// Calling it from the worker thread itself raises std::system_error (resource deadlock).
    void Stop()
    {
        if (!mThread.joinable())
            return;
        mStop.store(true, std::memory_order_release);
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mWake.store(true, std::memory_order_release);
            mCondition.notify_one();
        }
        mThread.join();
    }

    bool IsRunning() const noexcept { return mThread.joinable(); }
    bool IsStopRequested() const noexcept { return mStop.load(std::memory_order_acquire); }

    /// Wakes the worker without taking its mutex; safe on the audio thread.
    void Wake() noexcept
    {
        mWake.store(true, std::memory_order_release);
        mCondition.notify_one();
    }

    /// Wakes the worker with the flag set under its mutex (no lost signal); not for the audio thread.
    void WakeLocked()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mWake.store(true, std::memory_order_release);
        mCondition.notify_one();
    }

protected:
    /// Worker side: blocks until woken and clears the wake flag. Returns false when the
    /// thread is to leave (stop requested), true when there may be work.
    bool WaitForWake()
    {
        std::unique_lock<std::mutex> lock(mMutex);
        while (true)
        {
            if (mStop.load(std::memory_order_acquire))
                return false;
            if (mWake.exchange(false, std::memory_order_acq_rel))
                return true;
            mCondition.wait_for(lock, kMaxSleep);
        }
    }

    std::thread mThread;
    std::atomic<bool> mStop{false};
    std::mutex mMutex;
    std::condition_variable mCondition;
    std::atomic<bool> mWake{false};
};

} // namespace Corvane
