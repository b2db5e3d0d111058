#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Corvane
{

namespace DeadlineDetail
{
struct Core;
struct Entry;
} // namespace DeadlineDetail

/// One thread that sleeps until the nearest deadline of its timers and, when a deadline is
/// reached, hands that timer's callback to `post`, which runs it where the callbacks belong
/// (the message thread, for the process-wide scheduler of the GUI layer).
///
/// The thread waits on a futex word: until the nearest deadline, or with no timeout at all while
/// no timer is armed, so an idle process with stopped timers is never woken. A thread that may
/// not block (audio) can still have a stopped timer started: RequestStart only sets flags and
/// wakes the scheduler's thread, which starts it. A
/// periodic timer is armed again only after its callback has run, measured from then: a
/// callback that is late (a busy message thread) is never posted twice, and a timer that is
/// stopped or started again before its posted callback runs drops that callback.
///
/// The scheduler must outlive its timers' posted callbacks' execution or their dropping (the
/// callbacks keep what they need alive themselves, so a late one after the scheduler's end
/// does nothing).
class DeadlineScheduler
{
public:
    /// Runs a job on the callbacks' thread later; false when it could not be posted (the timer
    /// then tries again one period later).
    using Post = std::function<bool(std::function<void()>)>;

    DeadlineScheduler(std::string threadName, Post post);
    ~DeadlineScheduler();
    DeadlineScheduler(const DeadlineScheduler&) = delete;
    DeadlineScheduler& operator=(const DeadlineScheduler&) = delete;

    /// Times the scheduler's thread has woken up (a deadline, a nearer deadline armed, its
    /// stop), for checks that an idle scheduler stays asleep.
    uint64_t GetWakeUps() const noexcept;

private:
    friend class DeadlineTimerSlot;

    void Run();

    std::shared_ptr<DeadlineDetail::Core> mCore;
    std::thread mThread;
};

/// One timer of a scheduler: `callback` runs through the scheduler's post once per period while
/// the timer is started. Start, Stop and the queries are safe from any thread. Stopped (or
/// started again) on the callbacks' thread, a callback posted earlier does not run; from another
/// thread, one that is just starting may still run, as with juce::Timer. Destroy it on the
/// thread its callbacks run on (or while that thread is held off), as a callback running at
/// the same time would use it.
class DeadlineTimerSlot
{
public:
    DeadlineTimerSlot(DeadlineScheduler& scheduler, std::function<void()> callback);
    ~DeadlineTimerSlot();
    DeadlineTimerSlot(const DeadlineTimerSlot&) = delete;
    DeadlineTimerSlot& operator=(const DeadlineTimerSlot&) = delete;

    /// Starts the timer (again): the first callback comes `periodMs` from now (at least 1 ms).
    void Start(int periodMs);
    /// From a thread that may not block: the scheduler's thread starts the timer with `periodMs`
    /// soon, unless it is running by then. Lock-free.
    void RequestStart(int periodMs) noexcept;
    void Stop();
    bool IsRunning() const;
    /// The period of the running timer, 0 when stopped.
    int GetPeriod() const;

private:
    std::shared_ptr<DeadlineDetail::Core> mCore;
    std::shared_ptr<DeadlineDetail::Entry> mEntry;
};

/// A timer with a callback of its own, in the manner of juce::Timer, on a DeadlineScheduler.
class DeadlineTimer
{
public:
    explicit DeadlineTimer(DeadlineScheduler& scheduler) : mSlot(scheduler, [this] { timerCallback(); }) {}
    virtual ~DeadlineTimer() = default;
    DeadlineTimer(const DeadlineTimer&) = delete;
    DeadlineTimer& operator=(const DeadlineTimer&) = delete;

    virtual void timerCallback() = 0;

    void startTimer(int periodMs) { mSlot.Start(periodMs); }
    /// DeadlineTimerSlot::RequestStart.
    void requestStart(int periodMs) noexcept { mSlot.RequestStart(periodMs); }
    void stopTimer() { mSlot.Stop(); }
    bool isTimerRunning() const { return mSlot.IsRunning(); }
    int getTimerInterval() const { return mSlot.GetPeriod(); }

private:
    DeadlineTimerSlot mSlot;
};

/// Numbered timers sharing one callback, in the manner of juce::MultiTimer, on a
/// DeadlineScheduler. Each id gets its timer when it is first started.
class DeadlineMultiTimer
{
public:
    explicit DeadlineMultiTimer(DeadlineScheduler& scheduler) : mScheduler(scheduler) {}
    virtual ~DeadlineMultiTimer();
    DeadlineMultiTimer(const DeadlineMultiTimer&) = delete;
    DeadlineMultiTimer& operator=(const DeadlineMultiTimer&) = delete;

    virtual void timerCallback(int timerId) = 0;

    void startTimer(int timerId, int periodMs);
    void stopTimer(int timerId);
    bool isTimerRunning(int timerId) const;
    int getTimerInterval(int timerId) const;

private:
    DeadlineTimerSlot* Find(int timerId) const;
    DeadlineTimerSlot* FindLocked(int timerId) const; ///< with mSlotsLock held

    DeadlineScheduler& mScheduler;
    mutable std::mutex mSlotsLock; ///< guards the list, not the timers (they guard themselves)
    std::vector<std::pair<int, std::unique_ptr<DeadlineTimerSlot>>> mSlots;
};

} // namespace Corvane
