#include "basictools/threads/DeadlineTimer.h"

#include "basictools/library/ThreadName.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <ctime>

namespace Corvane
{

namespace DeadlineDetail
{
using Clock = std::chrono::steady_clock;

/// What a scheduler's thread, its timers and their posted callbacks share; every field but the
/// atomics is guarded by `lock`. Held by each timer and each posted callback, so that neither
/// needs the scheduler object itself.
struct Core
{
    std::mutex lock;
    /// The thread sleeps on this word (a futex, so that a start request can wake it without a
    /// lock); every wake-up moves it on, so that none is lost between a look and the sleep.
    std::atomic<uint32_t> signal{0};
    std::atomic<bool> startRequested{false}; ///< some timer asked for RequestStart
    DeadlineScheduler::Post post;
    std::vector<Entry*> timers;               ///< every live timer of the scheduler
    Clock::time_point sleepingUntil = Clock::time_point::max(); ///< what the thread waits for
    bool stop = false;
    std::atomic<uint64_t> wakeUps{0};

    /// Wakes the thread; lock-free.
    void Wake() noexcept
    {
        signal.fetch_add(1);
        syscall(SYS_futex, reinterpret_cast<uint32_t*>(&signal), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
    }
    /// Sleeps until woken after `seen` was read, or until `deadline` (none: max).
    void Sleep(uint32_t seen, Clock::time_point deadline) noexcept
    {
        timespec until{};
        const bool timed = deadline != Clock::time_point::max();
        if (timed)
        {
            // The steady clock is CLOCK_MONOTONIC, whose absolute times FUTEX_WAIT_BITSET takes.
            const auto since = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline.time_since_epoch()).count();
            until.tv_sec = static_cast<time_t>(since / 1000000000);
            until.tv_nsec = static_cast<long>(since % 1000000000);
        }
        syscall(SYS_futex, reinterpret_cast<uint32_t*>(&signal), FUTEX_WAIT_BITSET_PRIVATE, seen,
                timed ? &until : nullptr, nullptr, FUTEX_BITSET_MATCH_ANY);
    }
    /// Arms `entry` for `deadline`, waking the thread only when it sleeps past it. Under `lock`.
    void Arm(Entry& entry, Clock::time_point deadline);
    /// A timer whose deadline has passed: posts its callback unless the last one has not run
    /// yet, and arms the next deadline. Under `lock`.
    void Fire(Entry& entry, Clock::time_point now);
};

struct Entry : std::enable_shared_from_this<Entry>
{
    std::function<void()> callback;
    std::shared_ptr<Core> core;
    int periodMs = 0;        ///< 0: stopped
    /// Moves on every start and stop (under `lock`): older posted callbacks are dropped. The
    /// posted callbacks read it and `pending` without the lock, so that the callbacks' thread
    /// never waits for the scheduler's.
    std::atomic<uint64_t> generation{0};
    bool armed = false;      ///< waits for `deadline`
    std::atomic<bool> pending{false}; ///< a posted callback has not run yet
    Clock::time_point deadline;
    std::atomic<bool> startRequested{false};
    std::atomic<int> requestedPeriodMs{1};
};

void Core::Arm(Entry& entry, Clock::time_point deadline)
{
    entry.armed = true;
    entry.deadline = deadline;
    if (deadline < sleepingUntil)
        Wake();
}

void Core::Fire(Entry& entry, Clock::time_point now)
{
    const std::chrono::milliseconds period(entry.periodMs);
    // The next deadline keeps the timer's pace; one missed by far (a stopped process, a busy
    // machine) is not caught up with a burst.
    Clock::time_point next = entry.deadline + period;
    if (next <= now)
        next = now + period;
    entry.armed = true;
    entry.deadline = next;
    if (entry.pending)
        return;
    const uint64_t generation = entry.generation;
    // Pending before it is posted: the callback may run (and clear it) before post returns.
    entry.pending.store(true);
    const bool posted = post([weak = entry.weak_from_this(), generation] {
        const std::shared_ptr<Entry> target = weak.lock();
        if (target == nullptr || target->generation.load() != generation)
            return;
        target->pending.store(false);
        // The callback may start or stop this timer or any other.
        target->callback();
    });
    if (!posted)
        entry.pending.store(false);
}
} // namespace DeadlineDetail

using namespace DeadlineDetail;

// ---- DeadlineScheduler ----------------------------------------------------------------------

DeadlineScheduler::DeadlineScheduler(std::string threadName, Post post) : mCore(std::make_shared<Core>())
{
    mCore->post = std::move(post);
    mThread = std::thread([this, name = std::move(threadName)] {
        SetCurrentThreadName(name);
        Run();
    });
}

DeadlineScheduler::~DeadlineScheduler()
{
    {
        const std::lock_guard<std::mutex> guard(mCore->lock);
        mCore->stop = true;
    }
    mCore->Wake();
    mThread.join();
}

uint64_t DeadlineScheduler::GetWakeUps() const noexcept
{
    return mCore->wakeUps.load(std::memory_order_relaxed);
}

void DeadlineScheduler::Run()
{
    Core& core = *mCore;
    std::unique_lock<std::mutex> lock(core.lock);
    while (!core.stop)
    {
        const uint32_t seen = core.signal.load();
        const Clock::time_point now = Clock::now();
        const bool requests = core.startRequested.exchange(false);
        Clock::time_point next = Clock::time_point::max();
        for (Entry* entry : core.timers)
        {
            if (requests && entry->startRequested.exchange(false) && entry->periodMs == 0)
            {
                entry->periodMs = std::max(1, entry->requestedPeriodMs.load());
                entry->pending = false;
                ++entry->generation;
                entry->armed = true;
                entry->deadline = now + std::chrono::milliseconds(entry->periodMs);
            }
            if (!entry->armed)
                continue;
            if (entry->deadline <= now)
                core.Fire(*entry, now);
            next = std::min(next, entry->deadline);
        }
        core.sleepingUntil = next;
        lock.unlock();
        core.Sleep(seen, next);
        lock.lock();
        core.sleepingUntil = Clock::time_point::min(); // awake: it looks at every timer before sleeping again
        core.wakeUps.fetch_add(1, std::memory_order_relaxed);
    }
}

// ---- DeadlineTimerSlot ----------------------------------------------------------------------

DeadlineTimerSlot::DeadlineTimerSlot(DeadlineScheduler& scheduler, std::function<void()> callback)
    : mCore(scheduler.mCore), mEntry(std::make_shared<Entry>())
{
    mEntry->callback = std::move(callback);
    mEntry->core = mCore;
    const std::lock_guard<std::mutex> guard(mCore->lock);
    mCore->timers.push_back(mEntry.get());
}

DeadlineTimerSlot::~DeadlineTimerSlot()
{
    const std::lock_guard<std::mutex> guard(mCore->lock);
    mEntry->periodMs = 0;
    ++mEntry->generation; // a callback posted but not yet run finds the timer gone
    std::vector<Entry*>& timers = mCore->timers;
    timers.erase(std::remove(timers.begin(), timers.end(), mEntry.get()), timers.end());
}

void DeadlineTimerSlot::Start(int periodMs)
{
    const std::lock_guard<std::mutex> guard(mCore->lock);
    mEntry->periodMs = std::max(1, periodMs);
    mEntry->pending = false;
    ++mEntry->generation;
    mCore->Arm(*mEntry, Clock::now() + std::chrono::milliseconds(mEntry->periodMs));
}

void DeadlineTimerSlot::RequestStart(int periodMs) noexcept
{
    mEntry->requestedPeriodMs.store(periodMs);
    mEntry->startRequested.store(true);
    mCore->startRequested.store(true);
    mCore->Wake();
}

void DeadlineTimerSlot::Stop()
{
    const std::lock_guard<std::mutex> guard(mCore->lock);
    if (mEntry->periodMs == 0)
        return;
    mEntry->periodMs = 0;
    mEntry->armed = false;
    mEntry->pending = false;
    ++mEntry->generation;
}

bool DeadlineTimerSlot::IsRunning() const
{
    return GetPeriod() != 0;
}

int DeadlineTimerSlot::GetPeriod() const
{
    const std::lock_guard<std::mutex> guard(mCore->lock);
    return mEntry->periodMs;
}

// ---- DeadlineMultiTimer ---------------------------------------------------------------------

DeadlineMultiTimer::~DeadlineMultiTimer()
{
    const std::lock_guard<std::mutex> guard(mSlotsLock);
    mSlots.clear();
}

DeadlineTimerSlot* DeadlineMultiTimer::FindLocked(int timerId) const
{
    for (const auto& [id, slot] : mSlots)
        if (id == timerId)
            return slot.get();
    return nullptr;
}

DeadlineTimerSlot* DeadlineMultiTimer::Find(int timerId) const
{
    const std::lock_guard<std::mutex> guard(mSlotsLock);
    return FindLocked(timerId);
}

void DeadlineMultiTimer::startTimer(int timerId, int periodMs)
{
    DeadlineTimerSlot* slot = nullptr;
    {
        const std::lock_guard<std::mutex> guard(mSlotsLock);
        slot = FindLocked(timerId);
        if (slot == nullptr)
        {
            auto made = std::make_unique<DeadlineTimerSlot>(mScheduler, [this, timerId] { timerCallback(timerId); });
            slot = made.get();
            mSlots.emplace_back(timerId, std::move(made));
        }
    }
    slot->Start(periodMs);
}

void DeadlineMultiTimer::stopTimer(int timerId)
{
    if (DeadlineTimerSlot* slot = Find(timerId))
        slot->Stop();
}

bool DeadlineMultiTimer::isTimerRunning(int timerId) const
{
    const DeadlineTimerSlot* slot = Find(timerId);
    return slot != nullptr && slot->IsRunning();
}

int DeadlineMultiTimer::getTimerInterval(int timerId) const
{
    const DeadlineTimerSlot* slot = Find(timerId);
    return slot != nullptr ? slot->GetPeriod() : 0;
}

} // namespace Corvane
