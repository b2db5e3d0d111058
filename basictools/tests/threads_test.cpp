/*
 * Exercises the in-place callable, the single-producer single-consumer queue, the wakeable worker
 * thread and the folder watcher, with single-threaded cases before the concurrent ones. Tracked
 * counts live instances and runs in two shared static counters, so a case that reads them resets
 * them first and can tell a callable that was moved, destroyed or run. QueueWorker joins the
 * pieces: Post stores a job in its queue, Wake rouses the thread, and Run drains the queue. The
 * worker and watcher cases poll with WaitFor for things that should happen, and sleep a fixed time
 * to show that nothing does.
 */
#include "basictools/threads/FolderWatch.h"
#include "basictools/threads/SpscQueue.h"
#include "basictools/threads/StackFunction.h"
#include "basictools/threads/WorkerThread.h"
#include "basictools/tests/helpers/TempTree.h"
#include "basictools/tests/helpers/ThreadSwitches.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace Corvane;

namespace
{

using Job = stlutils::stack_function<void(bool), 64>;

/// Counts live instances, so tests can see every construction and destruction.
struct Tracked
{
    // Plain ints suffice: the cases that build Tracked objects stay on one thread.
    static inline int sLive = 0;
    static inline int sRuns = 0;
    Tracked() { ++sLive; }
    Tracked(const Tracked&) { ++sLive; }
    // A move counts as a new instance because the moved-from object still runs its destructor. The
    // count balances once the owner destroys that source too.
    Tracked(Tracked&&) noexcept { ++sLive; }
    ~Tracked() { --sLive; }
    // Call it while no Tracked is alive; one that outlived the reset would take sLive below zero
    // when it dies.
    static void Reset()
    {
        sLive = 0;
        sRuns = 0;
    }
};

// The returned job holds one Tracked, so it adds exactly one to sLive. Called with discard true it
// leaves sRuns alone, which separates a discarded job from an executed one.
Job TrackedJob()
{
    return Job([t = Tracked()](bool discard) {
        (void)t;
        if (!discard)
            ++Tracked::sRuns;
    });
}

// ---- stack_function -------------------------------------------------------------------

TEST(StackFunction, CallsCapturedStateAndKeepsItInPlace)
{
    int total = 0;
    stlutils::stack_function<int(int), 32> add = [&total, offset = 5](int x) {
        total += x + offset;
        return total;
    };
    EXPECT_TRUE(static_cast<bool>(add));
    // total becomes 0 + 1 + 5 = 6 here and 6 + 2 + 5 = 13 in the next call.
    EXPECT_EQ(add(1), 6);
    EXPECT_EQ(add(2), 13);

    // The storage is part of the object: no pointer to a heap block.
    static_assert(sizeof(stlutils::stack_function<void(), 64>) >= 64 + sizeof(void*));
}

TEST(StackFunction, CopyMoveAndResetDestroyEachCallableOnce)
{
    Tracked::Reset();
    {
        Job a = TrackedJob();
        EXPECT_EQ(Tracked::sLive, 1);
        Job b = a; // copy
        EXPECT_EQ(Tracked::sLive, 2);
        Job c = std::move(a); // move leaves the source empty
        EXPECT_FALSE(static_cast<bool>(a));
        EXPECT_EQ(Tracked::sLive, 2);
        c(false);
        // Called with discard, so the single run counted below is c's.
        b(true);
        EXPECT_EQ(Tracked::sRuns, 1);
        b = nullptr;
        EXPECT_EQ(Tracked::sLive, 1);
        c = b; // assigning an empty function destroys the held callable
        EXPECT_EQ(Tracked::sLive, 0);
    }
    // All three wrappers are empty by now. Destroying a callable a second time on leaving the
    // scope would make the count negative.
    EXPECT_EQ(Tracked::sLive, 0);
}

// A callable that cannot be copied is accepted, and an attempt to copy the wrapper becomes a
// logic_error at run time. The second call to g shows that the failed copy left its source usable.
TEST(StackFunction, MoveOnlyCallablesMoveButRefuseCopies)
{
    stlutils::stack_function<int(), 32> f = [p = std::make_unique<int>(7)] { return *p; };
    stlutils::stack_function<int(), 32> g = std::move(f);
    EXPECT_EQ(g(), 7);
    EXPECT_THROW({ auto h = g; (void)h; }, std::logic_error);
    EXPECT_EQ(g(), 7);
}

TEST(StackFunction, CallingAnEmptyFunctionThrows)
{
    Job empty;
    EXPECT_FALSE(static_cast<bool>(empty));
    EXPECT_THROW(empty(false), std::bad_function_call);
}

// ---- SpscQueue --------------------------------------------------------------------------

TEST(SpscQueue, FullQueueRefusesAndLeavesTheJobWithTheSender)
{
    Tracked::Reset();
    {
        stlutils::SpscQueue<Job> queue(2);
        EXPECT_TRUE(queue.TryPush(TrackedJob()));
        EXPECT_TRUE(queue.TryPush(TrackedJob()));
        Job refused = TrackedJob();
        // std::move is just a cast, so a refused push can leave the job where it was. The 3 live
        // instances are two in the slots and one in refused.
        EXPECT_FALSE(queue.TryPush(std::move(refused)));
        EXPECT_TRUE(static_cast<bool>(refused)); // untouched: the sender destroys it
        EXPECT_EQ(Tracked::sLive, 3);
        refused = nullptr;
        EXPECT_EQ(Tracked::sLive, 2);
        EXPECT_EQ(Tracked::sRuns, 0);
    }
    EXPECT_EQ(Tracked::sLive, 0) << "destroying the queue destroys the waiting jobs";
    EXPECT_EQ(Tracked::sRuns, 0) << "without running them";
}

TEST(SpscQueue, PopMovesOutDestroysTheSlotAndKeepsOrder)
{
    Tracked::Reset();
    std::vector<int> order;
    // Round r pushes r * 3 to r * 3 + 2, so four rounds number the jobs 0 to 11 and order can be
    // compared with its own indices.
    stlutils::SpscQueue<stlutils::stack_function<void(), 64>> queue(3);
    for (int round = 0; round < 4; ++round) // wraps the ring several times
    {
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(queue.TryPush([&order, v = round * 3 + i, t = Tracked()] {
                (void)t;
                order.push_back(v);
            }));
        EXPECT_EQ(queue.Size(), 3u);
        int popped = 0;
        while (queue.PopAndRun([&](auto& job) {
            // popped still excludes this job: the first one sees 3 - 0 = 3 live, itself and two
            // waiting. A callable left behind in the slot would make it 4.
            EXPECT_EQ(Tracked::sLive, 3 - popped) << "the slot is destroyed before the job runs";
            job();
        }))
            ++popped;
        EXPECT_EQ(popped, 3);
        EXPECT_EQ(Tracked::sLive, 0);
    }
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(order[i], i);

    stlutils::stack_function<void(), 64> out;
    EXPECT_FALSE(queue.TryPop(out));
}

struct Record
{
    int32_t instrument;
    uint32_t paramId;
    float value;
};

TEST(SpscQueue, InlineQueueHoldsExactlyItsCapacity)
{
    auto ring = std::make_unique<stlutils::SpscQueue<Record, 8>>();
    for (int round = 0; round < 3; ++round) // the indices wrap between rounds
    {
        // All eight pushes must succeed; a ring that gives up one slot to tell full from empty
        // would refuse the last.
        for (uint32_t i = 0; i < 8; ++i)
            ASSERT_TRUE(ring->TryPush(Record{1, i, static_cast<float>(i)}));
        EXPECT_FALSE(ring->HasRoom());
        EXPECT_FALSE(ring->TryPush(Record{1, 99, 0.0f}));
        EXPECT_EQ(ring->Size(), 8u);
        Record record;
        ASSERT_TRUE(ring->TryPop(record));
        EXPECT_EQ(record.paramId, 0u); // the refused push changed nothing
        ring->Clear();
        EXPECT_TRUE(ring->Empty());
        EXPECT_FALSE(ring->TryPop(record));
    }
}

TEST(SpscQueue, RunsOfRecordsWrapAndReadWhatIsThere)
{
    stlutils::SpscQueue<float> ring(5);
    const float in[] = {1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(ring.PushSome(in, 3), 3u);
    float out[8] = {};
    EXPECT_EQ(ring.PopSome(out, 2), 2u);
    // The 3 is left over from the first run, so 5 - 1 = 4 places are free and 4 to 7 just fit.
    EXPECT_EQ(ring.PushSome(in + 3, 4), 4u); // wraps the storage
    EXPECT_EQ(ring.Room(), 0u);
    EXPECT_EQ(ring.PushSome(in, 1), 0u);
    // Asking for more than is there gives a short count, not a failure.
    EXPECT_EQ(ring.PopSome(out, 8), 5u);
    EXPECT_EQ(std::vector<float>(out, out + 5), (std::vector<float>{3, 4, 5, 6, 7}));
}

TEST(SpscQueueConcurrency, OneProducerOneConsumerSeeEveryJobInOrder)
{
    constexpr int kJobs = 200000;
    // With ten slots the producer can be at most ten jobs ahead, and 200,000 jobs go round the
    // ring 20,000 times.
    stlutils::SpscQueue<stlutils::stack_function<int(), 16>> queue(10);
    std::atomic<bool> failed{false};

    std::thread consumer([&] {
        int expected = 0;
        stlutils::stack_function<int(), 16> job;
        while (expected < kJobs)
        {
            if (queue.TryPop(job))
            {
                // A mismatch raises a flag and the loop keeps counting, so the producer's queue is
                // still drained and the join returns.
                if (job() != expected)
                    failed = true;
                ++expected;
            }
            else
                std::this_thread::yield();
        }
    });
    for (int i = 0; i < kJobs; ++i)
    {
        while (!queue.TryPush([i] { return i; }))
            std::this_thread::yield();
    }
    consumer.join();
    EXPECT_FALSE(failed.load());
    EXPECT_TRUE(queue.Empty());
}

TEST(SpscQueueConcurrency, RunsOfSamplesArriveWholeAndInOrder)
{
    // Uneven run lengths against a capacity they do not divide, so runs split at the wrap.
    constexpr int kSamples = 300000;
    stlutils::SpscQueue<float> ring(37);
    std::atomic<bool> failed{false};

    std::thread consumer([&] {
        int expected = 0;
        float out[16];
        while (expected < kSamples)
        {
            const std::size_t got = ring.PopSome(out, 1 + expected % 16);
            // Integers below 2^24 have exact float values, so comparing samples up to 300,000 with
            // != is exact.
            for (std::size_t k = 0; k < got; ++k, ++expected)
                if (out[k] != static_cast<float>(expected))
                    failed = true;
            if (got == 0)
                std::this_thread::yield();
        }
    });
    float run[23];
    for (int next = 0; next < kSamples;)
    {
        // Runs are 1 to 23 long, the size of the array; the min cuts the last one so that the
        // stream ends at kSamples.
        const int n = std::min(kSamples - next, 1 + next % 23);
        for (int k = 0; k < n; ++k)
            run[k] = static_cast<float>(next + k);
        const std::size_t pushed = ring.PushSome(run, static_cast<std::size_t>(n));
        // PushSome may accept part of a run. Advancing by the accepted count sends the rest again:
        // at next = 22, a run of 23 with room for 10 goes on at 32.
        next += static_cast<int>(pushed);
        if (pushed == 0)
            std::this_thread::yield();
    }
    consumer.join();
    EXPECT_FALSE(failed.load());
    EXPECT_TRUE(ring.Empty());
}

// ---- WorkerThread -----------------------------------------------------------------------

/// A worker that drains its queue whenever it is woken.
class QueueWorker : public Corvane::WorkerThread<QueueWorker>
{
public:
    // The thread has to end here, while the members still exist: Run uses mQueue and the atomics,
    // which are destroyed after this body.
    ~QueueWorker() override { Stop(); }

    // Entered once for each Start. One wake drains the whole queue, so several posts can share it,
    // and the outer loop ends when WaitForWake returns false.
    void Run()
    {
        // Stored before mStarted goes up, so a test that has seen the count can read a valid
        // thread id.
        mThreadId.store(static_cast<int>(::gettid()));
        mStarted.fetch_add(1);
        while (WaitForWake())
        {
            while (mQueue.PopAndRun([](auto& job) { job(false); }))
            {
            }
        }
    }

    // Does not wake the thread; the caller follows it with Wake. Returns false when the ten slots
    // are full, and must not be called from two threads at once because the queue has one
    // producer.
    bool Post(Job job) { return mQueue.TryPush(std::move(job)); }

    std::atomic<int> mStarted{0};
    std::atomic<int> mThreadId{0};

private:
    stlutils::SpscQueue<Job> mQueue{10};
};

// Polls every 100 microseconds for about five seconds, on the calling thread. The condition is
// tested before the clock, so one that already holds returns true at once; false means time ran
// out.
bool WaitFor(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return true;
}

TEST(WorkerThreadConcurrency, RunsJobsWhenWokenAndStopsByJoining)
{
    QueueWorker worker;
    EXPECT_FALSE(worker.IsRunning());
    worker.Start();
    EXPECT_TRUE(worker.IsRunning());

    std::atomic<int> done{0};
    // Each round waits for its own job, so a single lost wake-up shows as a timeout instead of
    // being hidden by the next Wake.
    for (int round = 0; round < 50; ++round)
    {
        ASSERT_TRUE(worker.Post([&done](bool discard) {
            if (!discard)
                done.fetch_add(1);
        }));
        worker.Wake(); // the audio-thread form: no mutex
        ASSERT_TRUE(WaitFor([&] { return done.load() == round + 1; })) << "round " << round;
    }

    worker.Stop();
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_TRUE(worker.IsStopRequested());

    // A job posted while stopped waits in the queue and runs after a restart.
    ASSERT_TRUE(worker.Post([&done](bool) { done.fetch_add(100); }));
    worker.Start();
    EXPECT_FALSE(worker.IsStopRequested());
    worker.Wake();
    // 50 from the loop plus 100 from the late job.
    EXPECT_TRUE(WaitFor([&] { return done.load() == 150; }));
    EXPECT_EQ(worker.mStarted.load(), 2);
}

TEST(WorkerThreadConcurrency, StopWakesAnIdleWorkerAtOnce)
{
    QueueWorker worker;
    worker.Start();
    ASSERT_TRUE(WaitFor([&] { return worker.mStarted.load() == 1; }));
    const auto start = std::chrono::steady_clock::now();
    worker.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    worker.Stop(); // stopping a stopped worker does nothing
}

TEST(WorkerThreadConcurrency, AnIdleWorkerSleepsUntilWoken)
{
    QueueWorker worker;
    worker.Start();
    ASSERT_TRUE(WaitFor([&] { return worker.mStarted.load() == 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(5)); // asleep by now
    // A thread that blocks adds a voluntary context switch, so a steady count means it stayed
    // asleep.
    const long before = test::VoluntarySwitches(worker.mThreadId.load());
    ASSERT_GE(before, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // A worker that looked at its flag every few milliseconds would have woken about 20 times.
    EXPECT_LE(test::VoluntarySwitches(worker.mThreadId.load()) - before, 1);
    std::atomic<bool> ran{false};
    ASSERT_TRUE(worker.Post([&ran](bool) { ran = true; }));
    worker.Wake();
    EXPECT_TRUE(WaitFor([&] { return ran.load(); }));
}

TEST(FolderWatchConcurrency, ReportsWritesToFilesWithThePrefixOnly)
{
    TempTree tree;
    // Declared before the watch, so the watch is destroyed first and its callback cannot touch a
    // dead counter.
    std::atomic<int> reports{0};
    FolderWatch watch;
    ASSERT_TRUE(watch.Start(tree.Root(), "presets.db", [&] { ++reports; }));

    std::ofstream(tree.Path("other.txt")) << "x";
    // Another file of the folder is not reported; a write to the database's log is.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(reports.load(), 0);
    std::ofstream(tree.Path("presets.db-wal"), std::ios::app) << "page";
    EXPECT_TRUE(WaitFor([&] { return reports.load() >= 1; }));

    // After Stop no report arrives, and a folder that does not exist cannot be watched.
    watch.Stop();
    const int seen = reports.load();
    std::ofstream(tree.Path("presets.db"), std::ios::app) << "page";
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(reports.load(), seen);
    EXPECT_FALSE(watch.IsRunning());
    EXPECT_FALSE(watch.Start(tree.Path("missing"), "presets.db", [] {}));
    EXPECT_FALSE(watch.IsRunning());

    // A folder that goes away is reported once more, and its watch ends: its owner polls again.
    const std::string doomed = tree.MakeDir("doomed");
    ASSERT_TRUE(watch.Start(doomed, "presets.db", [&] { ++reports; }));
    const int before = reports.load();
    std::filesystem::remove_all(doomed);
    // The count is read once the watch has ended, so the final report has to be made before
    // IsRunning turns false.
    EXPECT_TRUE(WaitFor([&] { return !watch.IsRunning(); }));
    EXPECT_GT(reports.load(), before);

    // A folder moved away ends its watch too, also while a file inside is open (which keeps a
    // removed folder alive, so that its removal would be reported only once the file closes).
    const std::string held = tree.MakeDir("held");
    std::ofstream open(held + "/presets.db");
    ASSERT_TRUE(watch.Start(held, "presets.db", [&] { ++reports; }));
    const int beforeMove = reports.load();
    std::filesystem::rename(held, tree.Path("moved"));
    EXPECT_TRUE(WaitFor([&] { return !watch.IsRunning(); }));
    EXPECT_GT(reports.load(), beforeMove);
}

TEST(FolderWatchConcurrency, AnIdleWatchNeverWakes)
{
    TempTree tree;
    FolderWatch watch;
    ASSERT_TRUE(watch.Start(tree.Root(), "presets.db", [] {}));
    std::vector<int> threads;
    // The thread may take its name after Start returns, so the lookup is repeated; the assignment
    // keeps the last list for use below.
    ASSERT_TRUE(WaitFor([&] { return !(threads = test::ThreadsNamed("Folder watch")).empty(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const long before = test::VoluntarySwitches(threads.front());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_LE(test::VoluntarySwitches(threads.front()) - before, 0);
}

} // namespace
