#include "basictools/threads/DeadlineTimer.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace Corvane;
using namespace std::chrono_literals;

namespace
{

/// The thread the callbacks belong to, played by the test: what the scheduler posts waits in a
/// queue until the test runs it.
class ManualLoop
{
public:
    DeadlineScheduler::Post Poster()
    {
        return [this](std::function<void()> job) {
            const std::lock_guard<std::mutex> guard(mLock);
            if (mRefusals > 0)
            {
                --mRefusals;
                return false;
            }
            mJobs.push_back(std::move(job));
            mPosted.notify_all();
            return true;
        };
    }

    /// Waits (up to two seconds) until at least `count` jobs wait; their number.
    size_t WaitForJobs(size_t count)
    {
        std::unique_lock<std::mutex> lock(mLock);
        mPosted.wait_for(lock, 2s, [&] { return mJobs.size() >= count; });
        return mJobs.size();
    }

    size_t Waiting()
    {
        const std::lock_guard<std::mutex> guard(mLock);
        return mJobs.size();
    }

    /// Runs the jobs waiting now, in order.
    void RunAll()
    {
        std::deque<std::function<void()>> jobs;
        {
            const std::lock_guard<std::mutex> guard(mLock);
            jobs.swap(mJobs);
        }
        for (auto& job : jobs)
            job();
    }

    void RefuseNext(int count)
    {
        const std::lock_guard<std::mutex> guard(mLock);
        mRefusals = count;
    }

private:
    std::mutex mLock;
    std::condition_variable mPosted;
    std::deque<std::function<void()>> mJobs;
    int mRefusals = 0;
};

class CountingTimer : public DeadlineTimer
{
public:
    explicit CountingTimer(DeadlineScheduler& scheduler) : DeadlineTimer(scheduler) {}
    void timerCallback() override
    {
        ++calls;
        if (onCall)
            onCall(*this);
    }
    int calls = 0;
    std::function<void(CountingTimer&)> onCall;
};

/// The scheduler's wake-ups once it has settled: nothing changes for a while.
uint64_t SettledWakeUps(const DeadlineScheduler& scheduler)
{
    uint64_t seen = scheduler.GetWakeUps();
    for (int i = 0; i < 100; ++i)
    {
        std::this_thread::sleep_for(20ms);
        const uint64_t now = scheduler.GetWakeUps();
        if (now == seen)
            return now;
        seen = now;
    }
    return seen;
}

struct DeadlineTimerTest : ::testing::Test
{
    ManualLoop loop;
    DeadlineScheduler scheduler{"Timers test", loop.Poster()};
};

TEST_F(DeadlineTimerTest, PostsOncePerDeadlineAndNeverPilesUpBehindALateCallback)
{
    CountingTimer timer(scheduler);
    EXPECT_FALSE(timer.isTimerRunning());
    timer.startTimer(2);
    EXPECT_TRUE(timer.isTimerRunning());
    EXPECT_EQ(timer.getTimerInterval(), 2);
    ASSERT_EQ(loop.WaitForJobs(1), 1u);
    EXPECT_EQ(timer.calls, 0) << "the callback runs where it is posted, not on the scheduler's thread";

    // Many deadlines pass while the posted callback waits: it is still one callback.
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(loop.Waiting(), 1u);
    loop.RunAll();
    EXPECT_EQ(timer.calls, 1);

    // Periodic: the next deadline posts the next callback.
    ASSERT_EQ(loop.WaitForJobs(1), 1u);
    loop.RunAll();
    EXPECT_EQ(timer.calls, 2);

    // A refused post (no message loop yet) is tried again at a later deadline.
    loop.RefuseNext(2);
    ASSERT_EQ(loop.WaitForJobs(1), 1u);
    loop.RunAll();
    EXPECT_EQ(timer.calls, 3);
}

TEST_F(DeadlineTimerTest, StopRestartOrDestructionDropsTheCallbackAlreadyPosted)
{
    enum class Then
    {
        kStop,
        kRestart,
        kDestroy,
        kStopInCallback,
        kRestartInCallback,
    };
    for (const Then then : {Then::kStop, Then::kRestart, Then::kDestroy, Then::kStopInCallback, Then::kRestartInCallback})
    {
        SCOPED_TRACE(static_cast<int>(then));
        auto timer = std::make_unique<CountingTimer>(scheduler);
        timer->startTimer(1);
        ASSERT_EQ(loop.WaitForJobs(1), 1u);
        if (then == Then::kStop)
            timer->stopTimer();
        else if (then == Then::kRestart)
            timer->startTimer(60000);
        else if (then == Then::kDestroy)
            timer.reset();
        else if (then == Then::kStopInCallback)
            timer->onCall = [](CountingTimer& t) { t.stopTimer(); };
        else
            timer->onCall = [](CountingTimer& t) { t.startTimer(60000); };
        loop.RunAll();

        const bool inCallback = then == Then::kStopInCallback || then == Then::kRestartInCallback;
        if (timer != nullptr)
        {
            EXPECT_EQ(timer->calls, inCallback ? 1 : 0);
            EXPECT_EQ(timer->isTimerRunning(), then == Then::kRestart || then == Then::kRestartInCallback);
        }
        // Nothing more runs: the timer is stopped or waits a minute. A callback may have been posted
        // while the first one ran and before it stopped or restarted its timer; it is dropped.
        SettledWakeUps(scheduler);
        loop.RunAll();
        if (timer != nullptr)
        {
            EXPECT_EQ(timer->calls, inCallback ? 1 : 0);
        }
        SettledWakeUps(scheduler);
        EXPECT_EQ(loop.Waiting(), 0u);
    }
}

TEST_F(DeadlineTimerTest, SchedulerSleepsWhileNoTimerIsDue)
{
    // Never started: the thread only went to sleep.
    EXPECT_EQ(SettledWakeUps(scheduler), 0u);

    CountingTimer timer(scheduler);
    timer.startTimer(2);
    ASSERT_EQ(loop.WaitForJobs(1), 1u);
    loop.RunAll();
    timer.stopTimer();
    // Stopped: at most the deadline it was armed for wakes the thread once more, then nothing.
    const uint64_t stopped = SettledWakeUps(scheduler);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(scheduler.GetWakeUps(), stopped);
    EXPECT_EQ(loop.Waiting(), 0u);

    // A far deadline, and restarting it further away, do not wake the thread before it is due.
    timer.startTimer(60000);
    const uint64_t armed = SettledWakeUps(scheduler);
    EXPECT_LE(armed, stopped + 1) << "one wake-up to learn the nearer deadline";
    timer.startTimer(90000);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(scheduler.GetWakeUps(), armed);
}

TEST_F(DeadlineTimerTest, RequestedStartStartsAStoppedTimerAndLeavesARunningOneAlone)
{
    CountingTimer timer(scheduler);
    // One callback: a 1 ms timer left running would post its next one while the case goes on.
    timer.onCall = [](CountingTimer& t) { t.stopTimer(); };
    std::thread([&] { timer.requestStart(1); }).join();
    ASSERT_EQ(loop.WaitForJobs(1), 1u);
    EXPECT_EQ(timer.getTimerInterval(), 1);
    loop.RunAll();
    EXPECT_EQ(timer.calls, 1);
    timer.onCall = nullptr;

    timer.startTimer(60000);
    timer.requestStart(1);
    SettledWakeUps(scheduler);
    EXPECT_EQ(timer.getTimerInterval(), 60000) << "running already: the request changes nothing";
    EXPECT_EQ(loop.Waiting(), 0u);
}

TEST_F(DeadlineTimerTest, NumberedTimersRunApart)
{
    struct Multi : DeadlineMultiTimer
    {
        using DeadlineMultiTimer::DeadlineMultiTimer;
        void timerCallback(int timerId) override { fired.push_back(timerId); }
        std::vector<int> fired;
    } multi(scheduler);

    EXPECT_FALSE(multi.isTimerRunning(3)) << "an id never started";
    multi.startTimer(1, 1);
    multi.startTimer(2, 1);
    EXPECT_EQ(multi.getTimerInterval(2), 1);
    multi.stopTimer(1);
    EXPECT_FALSE(multi.isTimerRunning(1));
    EXPECT_TRUE(multi.isTimerRunning(2));
    ASSERT_GE(loop.WaitForJobs(1), 1u);
    std::this_thread::sleep_for(10ms);
    loop.RunAll();
    EXPECT_EQ(multi.fired, std::vector<int>{2});
    multi.stopTimer(2);
}

// ---- Concurrency -------------------------------------------------------------------------------

TEST(DeadlineTimerConcurrency, StartsAndStopsFromOtherThreadsWhileCallbacksRun)
{
    std::mutex lock;
    std::condition_variable posted;
    std::deque<std::function<void()>> jobs;
    bool quit = false;
    DeadlineScheduler scheduler("Timers test", [&](std::function<void()> job) {
        const std::lock_guard<std::mutex> guard(lock);
        jobs.push_back(std::move(job));
        posted.notify_one();
        return true;
    });

    constexpr int kTimers = 4;
    std::vector<std::unique_ptr<CountingTimer>> timers;
    std::array<std::atomic<int>, kTimers> seen{}; // the callbacks, as other threads see them
    for (int i = 0; i < kTimers; ++i)
    {
        timers.push_back(std::make_unique<CountingTimer>(scheduler));
        timers.back()->onCall = [&seen, i](CountingTimer&) { ++seen[i]; };
    }

    // The loop thread runs the callbacks (the counters are its own).
    std::thread messageThread([&] {
        std::unique_lock<std::mutex> guard(lock);
        while (true)
        {
            posted.wait(guard, [&] { return quit || !jobs.empty(); });
            if (jobs.empty())
                return;
            auto job = std::move(jobs.front());
            jobs.pop_front();
            guard.unlock();
            job();
            guard.lock();
        }
    });

    std::vector<std::thread> callers;
    for (int c = 0; c < 3; ++c)
        callers.emplace_back([&, c] {
            for (int round = 0; round < 300; ++round)
            {
                CountingTimer& timer = *timers[(round + c) % kTimers];
                if (round % 3 == 2)
                    timer.stopTimer();
                else if (round % 3 == 1)
                    timer.requestStart(1);
                else
                    timer.startTimer(1 + round % 2);
                (void)timer.isTimerRunning();
                std::this_thread::sleep_for(100us);
            }
        });
    for (auto& caller : callers)
        caller.join();
    // Left running, every timer calls back soon.
    std::array<int, kTimers> before{};
    for (int i = 0; i < kTimers; ++i)
    {
        before[i] = seen[i].load();
        timers[i]->startTimer(1);
    }
    int ran = 0;
    for (int wait = 0; wait < 2000 && ran < kTimers; ++wait)
    {
        std::this_thread::sleep_for(1ms);
        ran = 0;
        for (int i = 0; i < kTimers; ++i)
            ran += seen[i].load() > before[i] ? 1 : 0;
    }
    EXPECT_EQ(ran, kTimers);
    for (auto& timer : timers)
        timer->stopTimer();

    // Every timer is stopped: what was posted before runs to nothing, and nothing more comes.
    {
        const std::lock_guard<std::mutex> guard(lock);
        quit = true;
        posted.notify_one();
    }
    messageThread.join();
    SettledWakeUps(scheduler);
    {
        const std::lock_guard<std::mutex> guard(lock);
        EXPECT_TRUE(jobs.empty());
    }
    timers.clear();
}

} // namespace
