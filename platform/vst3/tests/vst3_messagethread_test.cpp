/*
 * Exercises the process-wide message thread: which thread runs JUCE's loop, who holds its lock,
 * and when both go away. A typical test opens a scope with a MessageThreadUser, drives timers,
 * posted messages or descriptors from its own thread, and leaves the scope before
 * ExpectNoMessageLoopLeft checks that nothing remains. Because the loop is shared by the whole
 * process, anything left over would disturb the next test. Timers are started and stopped under a
 * HostCallLock, and steps that might hang in a join go through WithinTimeout.
 */
#include "platform/vst3/MessageThread.h"

#include "helpers/TestRunLoop.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>

namespace
{

using namespace std::chrono_literals;
using platform::vst3::AcquireMessageThread;
using platform::vst3::AttachHostRunLoop;
using platform::vst3::DetachHostRunLoop;
using platform::vst3::GetHostRunLoopAttachmentCount;
using platform::vst3::GetMessageThreadUserCount;
using platform::vst3::HostCallLock;
using platform::vst3::IsMessageThreadOrLockHolder;
using platform::vst3::IsOwnMessageThreadRunning;
using platform::vst3::MessageThreadUser;
using platform::vst3::ReleaseMessageThread;
using platform::vst3::test::MessageLoopThreadNames;
using platform::vst3::test::TestRunLoop;
using platform::vst3::test::WaitFor;

// An upper bound and not a pause: the waits return as soon as their condition holds.
constexpr auto kTimeout = 10s;

/// Runs a step on a thread of its own and gives up the whole program when it hangs: a deadlock
/// must fail the test, not stall the run.
template <typename Step> void WithinTimeout(const char* what, Step&& step)
{
    // The async policy forces a thread. A deferred step would not start until get, and wait_for
    // would return at once with a status other than ready, which would end the program.
    auto done = std::async(std::launch::async, std::forward<Step>(step));
    if (done.wait_for(kTimeout) != std::future_status::ready)
    {
        std::fprintf(stderr, "Timed out (deadlock?): %s\n", what);
        // The future of std::async waits for its thread when destroyed, so returning or throwing
        // here would hang on the stuck step. _Exit runs no destructors.
        std::_Exit(3);
    }
    // Rethrows on the test's thread whatever the step threw.
    done.get();
}

/// Counts its ticks and where they ran.
class CountingTimer : public juce::Timer
{
public:
    // Stops the timer before the members that timerCallback writes are destroyed; the base class's
    // destructor would come too late for that.
    ~CountingTimer() override { stopTimer(); }
    void timerCallback() override
    {
        // Once false it stays false, so a single tick outside the message thread is remembered.
        onMessageThread = onMessageThread && IsMessageThreadOrLockHolder();
        thread = std::this_thread::get_id();
        // Raised last, so a test that has seen a tick also finds the thread's id stored.
        ticks.fetch_add(1);
    }
    std::atomic<int> ticks{0};
    std::atomic<bool> onMessageThread{true};
    std::atomic<std::thread::id> thread{};
};

/// Posts a message and reports the thread it ran on.
std::shared_ptr<std::promise<std::thread::id>> PostRecordingThread()
{
    // Shared with the message, so the promise is still there if the message runs after the caller
    // has given up waiting.
    auto ran = std::make_shared<std::promise<std::thread::id>>();
    juce::MessageManager::callAsync([ran] { ran->set_value(std::this_thread::get_id()); });
    return ran;
}

/// A shutdown object of JUCE's; reports its deletion.
class ShutdownProbe : public juce::DeletedAtShutdown
{
public:
    // The base class enters the object in JUCE's shutdown list, which deletes it later. It is
    // therefore created with a bare new, and the flag has to outlive JUCE's shutdown.
    explicit ShutdownProbe(std::atomic<bool>& deleted) : mDeleted(deleted) {}
    ~ShutdownProbe() override { mDeleted = true; }

private:
    std::atomic<bool>& mDeleted;
};

/// A controller's skeleton: the thread use first (released last), a timer touching the object,
/// timers stopped under the lock in the destructor.
class FakeController
{
public:
    FakeController()
    {
        // Starting a timer from a host thread needs the message lock, which also holds back the
        // first tick until the constructor's body is done.
        const HostCallLock lock;
        mTicker.startTimer(1);
    }
    ~FakeController()
    {
        // Getting the lock means that no tick is running, and none can start while it is held.
        // After stopTimer none follows, so the members can go once the lock is released.
        const HostCallLock lock;
        mTicker.stopTimer();
        // Writes the same elements that a tick increments, so a tick still at work here would be a
        // data race.
        mState.assign(mState.size(), 0);
    }
    int Ticks() const { return mTicker.ticks.load(); }

private:
    struct Ticker : juce::Timer
    {
        explicit Ticker(FakeController& owner) : owner(owner) {}
        void timerCallback() override
        {
            // These are plain ints without protection of their own; only the message lock keeps
            // this loop apart from the destructor's write.
            for (auto& value : owner.mState)
                ++value;
            ticks.fetch_add(1);
        }
        FakeController& owner;
        std::atomic<int> ticks{0};
    };

    MessageThreadUser mUser;
    // Stands before mTicker so that the vector exists when the ticker is built and is destroyed
    // only after it.
    std::vector<int> mState = std::vector<int>(64, 0);
    Ticker mTicker{*this};
};

void ExpectNoMessageLoopLeft()
{
    EXPECT_EQ(GetMessageThreadUserCount(), 0);
    EXPECT_FALSE(IsOwnMessageThreadRunning());
    // getInstance would create the very manager whose absence is checked here.
    EXPECT_EQ(juce::MessageManager::getInstanceWithoutCreating(), nullptr);
    // Polled because a joined thread can stay listed under /proc for a moment; the three checks
    // before it have to hold at once.
    EXPECT_TRUE(WaitFor([] { return MessageLoopThreadNames().empty(); }, 2s))
        << "threads left: " << MessageLoopThreadNames().size();
}

TEST(MessageThreadConcurrency, TimersFireAndPostedMessagesRunWithoutAnEditor)
{
    {
        const MessageThreadUser user;
        ASSERT_TRUE(IsOwnMessageThreadRunning());
        EXPECT_FALSE(IsMessageThreadOrLockHolder()) << "the creating thread hands the loop to the module's thread";

        CountingTimer timer;
        {
            const HostCallLock lock;
            timer.startTimer(2);
        }
        // The lock was given back before this wait. Holding it would stop the loop, and the ticks
        // would never come.
        EXPECT_TRUE(WaitFor([&] { return timer.ticks.load() >= 5; }, kTimeout));
        {
            const HostCallLock lock;
            timer.stopTimer();
        }
        EXPECT_TRUE(timer.onMessageThread.load());
        EXPECT_NE(timer.thread.load(), std::this_thread::get_id());

        auto ran = PostRecordingThread();
        auto where = ran->get_future();
        ASSERT_EQ(where.wait_for(kTimeout), std::future_status::ready);
        EXPECT_EQ(where.get(), timer.thread.load()) << "one thread runs timers and messages";
    }
    ExpectNoMessageLoopLeft();
}

/// Voluntary context switches of the process's thread named `name` (-1 when there is none).
long ThreadSwitches(const std::string& name)
{
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
    {
        // Linux keeps at most 15 characters of a thread's name in comm, so a longer name would
        // never match.
        std::ifstream comm(entry.path() / "comm");
        std::string text;
        if (!std::getline(comm, text) || text != name)
            continue;
        // A thread adds a voluntary switch each time it blocks, so a count that stands still means
        // that it has not woken and gone back to sleep.
        std::ifstream status(entry.path() / "status");
        // Only a match at position 0 counts, which leaves out the line for nonvoluntary switches.
        // For a line ending in a colon, a tab and 12, stol skips the tab and gives 12.
        for (std::string line; std::getline(status, line);)
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                return std::stol(line.substr(line.find(':') + 1));
    }
    return -1;
}

TEST(MessageThreadConcurrency, AnIdleLoopSleepsAndADescriptorAddedLaterIsServed)
{
    {
        const MessageThreadUser user;
        ASSERT_TRUE(IsOwnMessageThreadRunning());
        auto ran = PostRecordingThread(); // the loop is up and has run once
        ASSERT_EQ(ran->get_future().wait_for(kTimeout), std::future_status::ready);
        // Time for the loop to finish its start-up work and fall asleep before the first count is
        // taken.
        std::this_thread::sleep_for(50ms);
        const long before = ThreadSwitches(platform::vst3::kMessageThreadName);
        // Without such a thread both counts would be -1 and the comparison below would pass for
        // nothing.
        ASSERT_GE(before, 0);
        std::this_thread::sleep_for(500ms);
        EXPECT_EQ(ThreadSwitches(platform::vst3::kMessageThreadName), before) << "the idle loop woke";

        // A descriptor registered from this thread while the loop sleeps is served at once.
        const int fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        ASSERT_GE(fd, 0);
        std::atomic<int> served{0};
        juce::LinuxEventLoop::registerFdCallback(fd, [&served](int ready) {
            std::uint64_t count = 0;
            // Reading sets the eventfd's counter back to 0; otherwise it would stay ready and the
            // callback would be called again and again.
            [[maybe_unused]] auto got = ::read(ready, &count, sizeof count);
            served.fetch_add(1);
        });
        const std::uint64_t one = 1;
        ASSERT_EQ(::write(fd, &one, sizeof one), static_cast<ssize_t>(sizeof one));
        EXPECT_TRUE(WaitFor([&] { return served.load() > 0; }, 1s));
        // Has to come before the close and while served still exists, since the callback refers to
        // that local variable.
        juce::LinuxEventLoop::unregisterFdCallback(fd);
        ::close(fd);
    }
    ExpectNoMessageLoopLeft();
}

TEST(MessageThreadConcurrency, InputAnotherCallbackQueuedIsServedThoughItsDescriptorNeverBecomesReady)
{
    // Xlib's case: a paint reads the display connection and queues the mouse-up it finds there,
    // so the connection's descriptor is never ready for it.
    {
        const MessageThreadUser user;
        const int fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC); // never written
        ASSERT_GE(fd, 0);
        std::atomic<int> queued{0};
        std::atomic<int> served{0};
        // Works on the queued count and ignores the descriptor, so it achieves something only if
        // the loop calls it without the descriptor being ready.
        juce::LinuxEventLoop::registerFdCallback(fd, [&](int) {
            for (; queued.load() > 0; queued.fetch_sub(1))
                served.fetch_add(1);
        });
        // The message raises queued but serves nothing, so served can grow only if the callbacks
        // are visited again after the message has run.
        const auto queueFromAMessage = [&] { juce::MessageManager::callAsync([&] { queued.fetch_add(1); }); };

        queueFromAMessage();
        EXPECT_TRUE(WaitFor([&] { return served.load() == 1; }, 2s)) << "on the module's own thread";

        TestRunLoop loop;
        ASSERT_TRUE(AttachHostRunLoop(&loop));
        queueFromAMessage();
        // served carries over from the first half, so 2 means one more item, this time served on
        // the test's thread.
        EXPECT_TRUE(loop.RunUntil([&] { return served.load() == 2; }, kTimeout)) << "in a host's run loop";
        DetachHostRunLoop(&loop);

        juce::LinuxEventLoop::unregisterFdCallback(fd);
        ::close(fd);
    }
    ExpectNoMessageLoopLeft();
}

TEST(MessageThreadConcurrency, UsersShareOneThreadAndTheLastLeavesNoneBehind)
{
    // Later rounds show that a new thread and a new JUCE set-up can follow a complete shutdown.
    for (int round = 0; round < 3; ++round)
    {
        // Declared ahead of the users so that it outlives them, even when a failed ASSERT returns
        // early and their release deletes the probe.
        std::atomic<bool> probeDeleted{false};
        auto first = std::make_unique<MessageThreadUser>();
        auto second = std::make_unique<MessageThreadUser>();
        EXPECT_EQ(GetMessageThreadUserCount(), 2);
        // Created once the users have JUCE running; its deletion tells exactly when JUCE shuts
        // down.
        new ShutdownProbe(probeDeleted);

        CountingTimer timer;
        {
            const HostCallLock lock;
            timer.startTimer(1);
        }
        ASSERT_TRUE(WaitFor([&] { return timer.ticks.load() > 0; }, kTimeout));
        const auto names = MessageLoopThreadNames();
        EXPECT_EQ(std::count(names.begin(), names.end(), std::string(platform::vst3::kMessageThreadName)), 1);

        first.reset();
        EXPECT_EQ(GetMessageThreadUserCount(), 1);
        EXPECT_TRUE(IsOwnMessageThreadRunning());
        EXPECT_FALSE(probeDeleted.load());
        // Read after the first user has left, so a higher count proves that the loop is still
        // running now.
        const int ticks = timer.ticks.load();
        EXPECT_TRUE(WaitFor([&] { return timer.ticks.load() > ticks; }, kTimeout)) << "the loop goes on for the other user";
        {
            // Has to happen before the second user goes, because afterwards there is no manager
            // left whose lock could be taken.
            const HostCallLock lock;
            timer.stopTimer();
        }

        second.reset();
        EXPECT_TRUE(probeDeleted.load()) << "JUCE's shutdown objects go with the last user";
        ExpectNoMessageLoopLeft();
    }
}

TEST(MessageThreadConcurrency, OtherJuceInitialisersNeverShutTheLoopDown)
{
    {
        const MessageThreadUser user;
        {
            // JUCE shuts down when the last initialiser of this kind is destroyed, which must not
            // happen here while the user is alive.
            const juce::ScopedJuceInitialiser_GUI other; // comes and goes while the thread runs
        }
        ASSERT_NE(juce::MessageManager::getInstanceWithoutCreating(), nullptr);
        auto ran = PostRecordingThread();
        EXPECT_EQ(ran->get_future().wait_for(kTimeout), std::future_status::ready);
    }
    ExpectNoMessageLoopLeft();

    // One that outlives the last user finds JUCE shut down already, and its end is harmless.
    auto outliving = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    {
        const MessageThreadUser user;
        auto ran = PostRecordingThread();
        EXPECT_EQ(ran->get_future().wait_for(kTimeout), std::future_status::ready);
    }
    ExpectNoMessageLoopLeft();
    // Ends when the loop is long gone and must not bring a manager back into being.
    outliving.reset();
    EXPECT_EQ(juce::MessageManager::getInstanceWithoutCreating(), nullptr);
}

TEST(MessageThreadConcurrency, HostCallFromAnotherThreadRunsInPlaceUnderTheLock)
{
    {
        const MessageThreadUser user;
        std::atomic<bool> posted{false};
        std::thread host([&] {
            EXPECT_FALSE(IsMessageThreadOrLockHolder());
            {
                const HostCallLock lock;
                // Inside the lambda a failed ASSERT returns from the host thread only, so the join
                // below still works.
                ASSERT_TRUE(lock.LockWasGained());
                EXPECT_TRUE(IsMessageThreadOrLockHolder()) << "the lock holder counts as the message thread";
                juce::MessageManager::callAsync([&] { posted = true; });
                // Gives the message a chance to run. It has to stay queued until the lock goes at
                // the end of this scope.
                std::this_thread::sleep_for(30ms);
                EXPECT_FALSE(posted.load()) << "the message thread waits while the host call works";
            }
            EXPECT_FALSE(IsMessageThreadOrLockHolder());
        });
        host.join();
        EXPECT_TRUE(WaitFor([&] { return posted.load(); }, kTimeout));
    }
    ExpectNoMessageLoopLeft();
}

TEST(MessageThreadConcurrency, HostCallLocksNestAndGiveUpWithoutAManager)
{
    {
        // Taken before there is any user, so no manager exists; the constructor has to return
        // without the lock instead of waiting for one.
        const HostCallLock none;
        EXPECT_FALSE(none.LockWasGained()) << "no manager, nothing to wait for";
    }
    {
        const MessageThreadUser user;
        std::thread host([] {
            const HostCallLock outer;
            ASSERT_TRUE(outer.LockWasGained());
            {
                const HostCallLock inner;
                EXPECT_TRUE(inner.LockWasGained());
            }
            EXPECT_TRUE(IsMessageThreadOrLockHolder()) << "the inner scope leaves the outer one's lock";
        });
        host.join();
        EXPECT_FALSE(IsMessageThreadOrLockHolder());
        auto ran = PostRecordingThread();
        EXPECT_EQ(ran->get_future().wait_for(kTimeout), std::future_status::ready) << "the lock was given back";
    }
    ExpectNoMessageLoopLeft();
}

TEST(MessageThreadConcurrency, RunLoopHandOverBothWays)
{
    // Lives outside the user's scope, because an attached loop is used until its last detach.
    TestRunLoop loop;
    EXPECT_FALSE(AttachHostRunLoop(&loop)) << "nothing to hand over without users";
    {
        const MessageThreadUser user;
        // Null is refused even though there is a user and so a loop to hand over.
        EXPECT_FALSE(AttachHostRunLoop(nullptr));

        CountingTimer timer;
        {
            const HostCallLock lock;
            timer.startTimer(2);
        }
        // From here on the test's thread has to serve the loop itself: between the calls of
        // RunUntil no timer ticks and no message runs.
        ASSERT_TRUE(AttachHostRunLoop(&loop));
        EXPECT_FALSE(IsOwnMessageThreadRunning());
        EXPECT_TRUE(IsMessageThreadOrLockHolder()) << "the host thread is the message thread now";
        EXPECT_GE(loop.DescriptorCount(), 1u);
        EXPECT_EQ(loop.TimerCount(), 1u);
        // The attachment holds one reference to the loop, which has to be gone again after the
        // last detach.
        EXPECT_EQ(loop.References(), 1u);
        // (A joined thread may stay listed for a moment.)
        EXPECT_TRUE(WaitFor([] {
            const auto names = MessageLoopThreadNames();
            return std::count(names.begin(), names.end(), std::string(platform::vst3::kMessageThreadName)) == 0;
        }, 2s)) << "the module's thread stopped";

        // Timers and messages now run in the host's loop, on this thread.
        auto ran = PostRecordingThread();
        auto where = ran->get_future();
        const int ticks = timer.ticks.load();
        // Waiting for 0 s only asks. A blocking wait would stop the very thread that has to run
        // the message. The tick condition needs at least three more ticks: from 5 the count has to
        // reach 8.
        EXPECT_TRUE(loop.RunUntil([&] { return where.wait_for(0s) == std::future_status::ready && timer.ticks.load() > ticks + 2; }, kTimeout));
        EXPECT_EQ(where.get(), std::this_thread::get_id());
        EXPECT_EQ(timer.thread.load(), std::this_thread::get_id());

        // A host call from another thread gets the lock through the host's loop.
        std::atomic<bool> called{false};
        std::thread other([&] {
            const HostCallLock lock;
            called = lock.LockWasGained() && IsMessageThreadOrLockHolder();
        });
        // The loop has to be served while the other thread asks for the lock. Joining first would
        // leave each thread waiting for the other.
        EXPECT_TRUE(loop.RunUntil([&] { return called.load(); }, kTimeout));
        other.join();

        // A second attachment of the same loop is counted; one detach keeps the loop serving.
        ASSERT_TRUE(AttachHostRunLoop(&loop));
        EXPECT_EQ(GetHostRunLoopAttachmentCount(), 2);
        DetachHostRunLoop(&loop);
        EXPECT_FALSE(IsOwnMessageThreadRunning());
        TestRunLoop unknown;
        // Detaching a loop that was never attached changes nothing, so the count stays at 1.
        DetachHostRunLoop(&unknown);
        EXPECT_EQ(GetHostRunLoopAttachmentCount(), 1);

        // And back to the module's thread.
        DetachHostRunLoop(&loop);
        EXPECT_EQ(GetHostRunLoopAttachmentCount(), 0);
        EXPECT_TRUE(IsOwnMessageThreadRunning());
        EXPECT_FALSE(IsMessageThreadOrLockHolder());
        // Whatever was registered with the host's loop has to be withdrawn, since the host may
        // destroy that loop next.
        EXPECT_EQ(loop.DescriptorCount(), 0u);
        EXPECT_EQ(loop.TimerCount(), 0u);
        EXPECT_EQ(loop.References(), 0u);

        auto back = PostRecordingThread();
        auto whereBack = back->get_future();
        ASSERT_EQ(whereBack.wait_for(kTimeout), std::future_status::ready);
        EXPECT_NE(whereBack.get(), std::this_thread::get_id());
        const int ticksBack = timer.ticks.load();
        EXPECT_TRUE(WaitFor([&] { return timer.ticks.load() > ticksBack; }, kTimeout));
        EXPECT_NE(timer.thread.load(), std::this_thread::get_id());
        // Declared last and so released first: the user, which leaves at the end of this scope,
        // can then join the thread without this lock in the way.
        const HostCallLock lock;
        timer.stopTimer();
    }
    ExpectNoMessageLoopLeft();
}

TEST(MessageThreadConcurrency, DetachFromInsideAHostLoopCallbackHandsBackAfterIt)
{
    {
        const MessageThreadUser user;
        TestRunLoop loop;
        ASSERT_TRUE(AttachHostRunLoop(&loop));
        std::atomic<bool> detached{false};
        juce::MessageManager::callAsync([&] {
            // Runs inside a callback of the loop being detached, so the module's thread may take
            // over only after the callback has returned.
            DetachHostRunLoop(&loop);
            detached = true;
            EXPECT_FALSE(IsOwnMessageThreadRunning()) << "no second loop while this callback runs";
        });
        EXPECT_TRUE(loop.RunUntil([&] { return detached.load(); }, kTimeout));
        // RunUntil returned after the callback had unwound, so the hand-back has to be complete
        // here.
        EXPECT_TRUE(IsOwnMessageThreadRunning());
        auto ran = PostRecordingThread();
        auto where = ran->get_future();
        ASSERT_EQ(where.wait_for(kTimeout), std::future_status::ready);
        EXPECT_NE(where.get(), std::this_thread::get_id());
    }
    ExpectNoMessageLoopLeft();
}

TEST(MessageThreadConcurrency, LastReleaseUnderTheLockLeavesTheLoopForTheNextUser)
{
    // Acquired by hand, because the matching release has to happen on another thread and under the
    // lock; a MessageThreadUser would tie it to this scope.
    AcquireMessageThread();
    std::thread host([] {
        const HostCallLock lock;
        ReleaseMessageThread(); // cannot join the thread that waits for this lock
    });
    host.join();
    EXPECT_EQ(GetMessageThreadUserCount(), 0);
    // The one case here where the thread goes on with no users: the release could not join it.
    EXPECT_TRUE(IsOwnMessageThreadRunning());
    {
        // Takes over the thread that is still running. Its own release happens without the lock
        // and so can shut the loop down.
        const MessageThreadUser user;
        auto ran = PostRecordingThread();
        EXPECT_EQ(ran->get_future().wait_for(kTimeout), std::future_status::ready);
    }
    ExpectNoMessageLoopLeft();
}

TEST(MessageThreadConcurrency, LastUserLeavesWhileAHostCallHoldsTheLock)
{
    for (int round = 0; round < 40; ++round)
    {
        WithinTimeout("last user leaving while the lock is held", [round] {
            AcquireMessageThread();
            // Fulfilled under the lock, so the release below begins only after the host call has
            // got it.
            std::promise<void> holding;
            std::atomic<bool> touched{false};
            std::thread host([&] {
                const HostCallLock lock;
                holding.set_value();
                // The pause goes through 0, 200, 400, 600 and 800 microseconds, so the release
                // meets the host call at different moments: round 7 gives 7 % 5 = 2, hence 400.
                std::this_thread::sleep_for(std::chrono::microseconds(200 * (round % 5)));
                touched = true;
            });
            holding.get_future().wait();
            ReleaseMessageThread(); // joins once the host call has let the lock go
            // Set under the lock, so true here shows that the release did not return while the
            // host call was still at work.
            EXPECT_TRUE(touched.load());
            host.join();
        });
    }
    ExpectNoMessageLoopLeft();
}

TEST(MessageThreadConcurrency, TimerFiringIntoADyingController)
{
    std::atomic<bool> stop{false};
    for (int round = 0; round < 40; ++round)
    {
        WithinTimeout("timer firing into a dying controller", [&] {
            auto keeper = std::make_unique<FakeController>(); // keeps the thread across the round
            // Host calls from another thread compete for the lock all along.
            std::thread host([&] {
                while (!stop.load())
                {
                    const HostCallLock lock;
                    // Yields with the lock still held, so timer ticks and dying controllers have
                    // to compete for it.
                    std::this_thread::yield();
                }
            });
            for (int i = 0; i < 5; ++i)
            {
                auto controller = std::make_unique<FakeController>();
                ASSERT_TRUE(WaitFor([&] { return controller->Ticks() > 0; }, kTimeout));
                // Destroyed right after a tick was seen. With a timer of 1 ms the next tick may
                // well fall due while the destructor waits for the lock.
                controller.reset();
            }
            stop = true;
            host.join();
            // Cleared for the next round only after the join; any earlier, the host thread could
            // miss the signal and loop on.
            stop = false;
            keeper.reset(); // the last one leaves with its timer running until the lock is taken
        });
    }
    ExpectNoMessageLoopLeft();
}

/// An eventfd made ready before anything reads it, so the loop's next step finds it ready.
int ReadyEventFd()
{
    const int fd = ::eventfd(1, EFD_NONBLOCK | EFD_CLOEXEC);
    EXPECT_GE(fd, 0);
    return fd;
}

void DrainEventFd(int fd)
{
    // One read takes the whole counter and leaves 0, so the descriptor is no longer ready. As it
    // is non-blocking, a read on an empty one returns at once.
    std::uint64_t count = 0;
    [[maybe_unused]] auto got = ::read(fd, &count, sizeof count);
}

/// Owns a ready descriptor and its callback, which uses the owner; the destructor removes the
/// callback, as JUCE's own owners of descriptors do.
class DescriptorOwner
{
public:
    explicit DescriptorOwner(std::atomic<int>& runs) : mRuns(runs), mFd(ReadyEventFd())
    {
        juce::LinuxEventLoop::registerFdCallback(mFd, [this](int fd) {
            // Uses the owner's members, so a call after the owner's destruction would touch freed
            // memory.
            mRuns.fetch_add(1);
            DrainEventFd(fd);
        });
    }
    ~DescriptorOwner()
    {
        // The callback goes before the descriptor is closed; once closed, its number may be given
        // to another file.
        juce::LinuxEventLoop::unregisterFdCallback(mFd);
        ::close(mFd);
    }
    // A copy would unregister and close the same descriptor a second time, and the callback would
    // still point to the original.
    DescriptorOwner(const DescriptorOwner&) = delete;
    DescriptorOwner& operator=(const DescriptorOwner&) = delete;

    int Fd() const { return mFd; }

private:
    std::atomic<int>& mRuns;
    const int mFd;
};

TEST(MessageThreadConcurrency, ACallbackRemovedByAnEarlierOneOfTheSameStepNeverRuns)
{
    // Two descriptors ready in one step of the module's loop; the first one's callback deletes
    // the owner of the second (whose callback would use it), then possibly runs a pass of the
    // loop itself, as a modal loop does.
    struct Step
    {
        bool nestedPass = false;
        std::unique_ptr<DescriptorOwner> removed;
        // Kept outside the owner, which no longer exists when the count is read.
        std::atomic<int> removedRuns{0};
        std::atomic<bool> firstRan{false};
    };
    for (const bool nestedPass : {false, true})
    {
        SCOPED_TRACE(nestedPass ? "the first callback runs a nested pass" : "the first callback only removes");
        auto step = std::make_shared<Step>(); // kept by the callback while it runs
        step->nestedPass = nestedPass;
        // The system hands out the lowest free number, so opening this descriptor first puts it
        // ahead of the owner's, as the ASSERT below confirms.
        const int first = ReadyEventFd();
        {
            const MessageThreadUser user;
            {
                const HostCallLock lock; // the loop waits until both are registered
                step->removed = std::make_unique<DescriptorOwner>(step->removedRuns);
                ASSERT_LT(first, step->removed->Fd()) << "a step serves the descriptors in their order";
                juce::LinuxEventLoop::registerFdCallback(first, [step](int fd) {
                    DrainEventFd(fd);
                    // The loop may call this again without the descriptor being ready, as the
                    // queued-input test relies on; once firstRan is set, such calls do nothing
                    // more.
                    if (step->firstRan.load())
                        return;
                    // Unregisters and closes the second descriptor in the middle of the step in
                    // which it was ready as well.
                    step->removed.reset();
                    if (step->nestedPass)
                        juce::MessageManager::getInstance()->runDispatchLoopUntil(0);
                    // Set last, so that the waiting test does not go on while the nested pass is
                    // still running.
                    step->firstRan = true;
                });
            }
            EXPECT_TRUE(WaitFor([&] { return step->firstRan.load(); }, kTimeout));
            auto ran = PostRecordingThread(); // the step is over
            EXPECT_EQ(ran->get_future().wait_for(kTimeout), std::future_status::ready);
            EXPECT_EQ(step->removedRuns.load(), 0);
            juce::LinuxEventLoop::unregisterFdCallback(first);
        }
        ::close(first); // once no thread serves it
    }
    ExpectNoMessageLoopLeft();
}

TEST(MessageThreadConcurrency, AnotherThreadPumpingTheLoopBesideTheModulesThreadFreesNoCallback)
{
    // A test or a library may pump JUCE's loop on a thread of its own while the module's thread
    // runs it; a descriptor that stays ready keeps both stepping.
    const int fd = ReadyEventFd(); // never drained
    // Shared with the callback, so the counter lives as long as anything still holds the callback.
    auto runs = std::make_shared<std::atomic<int>>(0);
    {
        const MessageThreadUser user;
        juce::LinuxEventLoop::registerFdCallback(fd, [runs](int) { runs->fetch_add(1); });
        WithinTimeout("pumping beside the module's thread", [] {
            // A pass with 0 ms is short; 50000 of them give the two threads many chances to step
            // at the same moment.
            for (int pass = 0; pass < 50000; ++pass)
                juce::MessageManager::getInstance()->runDispatchLoopUntil(0);
        });
        juce::LinuxEventLoop::unregisterFdCallback(fd);
    }
    ::close(fd);
    // Read after the user has gone, when the module's thread no longer adds to it.
    EXPECT_GT(runs->load(), 0);
    ExpectNoMessageLoopLeft();
}

} // namespace
