#pragma once

#include "basictools/library/ThreadName.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>

namespace Corvane
{

/// A background thread that sleeps until woken, for workers fed through a lock-free queue.
///
/// `Task` derives `WorkerThread<Task>` and provides `void Run()`, the thread body, which
/// typically loops: `while (WaitForWake()) { drain the queue }`. A task that only needs one
/// pass per wake-up provides `void Work()` and lets `Run` be `RunWorkPerWake()`: wake-ups that
/// arrive while `Work` runs fold into one further pass.
///
/// The wake flag is an atomic word the worker waits on (a futex): `Wake()` sets it and
/// notifies without any lock, so it is safe on the audio thread, and no signal is lost, since
/// the wait compares the flag atomically before it sleeps. An idle worker sleeps until it is
/// woken or stopped, without periodic wake-ups.
///
/// Derived classes must call `Stop()` in their own destructor: the thread body uses the
/// derived object, which is gone by the time this base destructor runs.
template <typename Task>
class WorkerThread
{
public:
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
        mWake.store(0, std::memory_order_relaxed);
        mThread = std::thread([this] { static_cast<Task*>(this)->Run(); });
    }

    /// Like Start, naming the new thread first (as the system's thread tools show it).
    void Start(std::string name)
    {
        Stop();
        mStop.store(false, std::memory_order_relaxed);
        mWake.store(0, std::memory_order_relaxed);
        mThread = std::thread([this, name = std::move(name)] {
            SetCurrentThreadName(name);
            static_cast<Task*>(this)->Run();
        });
    }

    /// Sets the stop flag, wakes the worker and joins it.
    /// Calling it from the worker thread itself raises std::system_error (resource deadlock).
    void Stop()
    {
        if (!mThread.joinable())
            return;
        mStop.store(true, std::memory_order_release);
        Wake();
        mThread.join();
    }

    bool IsRunning() const noexcept { return mThread.joinable(); }
    bool IsStopRequested() const noexcept { return mStop.load(std::memory_order_acquire); }

    /// Wakes the worker; lock-free, safe on the audio thread.
    void Wake() noexcept
    {
        mWake.store(1, std::memory_order_release);
        mWake.notify_one();
    }

protected:
    /// Worker side: blocks until woken and clears the wake flag. Returns false when the
    /// thread is to leave (stop requested), true when there may be work.
    bool WaitForWake() noexcept
    {
        while (true)
        {
            if (mStop.load(std::memory_order_acquire))
                return false;
            if (mWake.exchange(0, std::memory_order_acq_rel) != 0)
                return true;
            mWake.wait(0, std::memory_order_acquire);
        }
    }

    /// The thread body of a one-pass-per-wake task: `Task::Work` once per wake-up until stopped.
    void RunWorkPerWake()
    {
        while (WaitForWake())
            static_cast<Task*>(this)->Work();
    }

    std::thread mThread;
    std::atomic<bool> mStop{false};
    std::atomic<uint32_t> mWake{0}; ///< 1: woken (a word, so that waiting on it is a futex)
};

} // namespace Corvane
