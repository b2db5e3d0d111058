// The reverb's resource manager: who frees its resources, on which thread, and what a failing
// job leaves behind.
#include "dsp/convolution/ConvolutionReverb.h"
#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

using namespace Corvane::dsp;
using Manager = ConvolutionReverb::ConvolverManager;

namespace
{
/// Stands in for a convolver: tells when and on which thread it dies.
struct Tracked
{
    explicit Tracked(std::atomic<int>& alive, std::string* diedOn = nullptr) : alive(alive), diedOn(diedOn)
    {
        ++alive;
    }
    ~Tracked()
    {
        if (diedOn)
        {
            char name[16] = {};
            pthread_getname_np(pthread_self(), name, sizeof(name));
            *diedOn = name;
        }
        --alive;
    }
    std::atomic<int>& alive;
    std::string* diedOn;
};

/// Waits (a few seconds at most) until `done` holds.
template <typename Condition>
bool WaitUntil(Condition done)
{
    for (int i = 0; i < 5000 && !done(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return done();
}
} // namespace

TEST(ResourceManager, DestroyedWithInstallJobsQueuedFreesTheirResourcesWithoutRunningThem)
{
    std::atomic<int> alive{0};
    std::atomic<int> installed{0};
    {
        Manager manager;
        // Two finished builds wait for the audio thread, which never drains them; a third
        // resource is held by the manager alone.
        for (int i = 0; i < 2; ++i)
        {
            std::shared_ptr<Tracked> built = manager.Create<Tracked>(alive);
            ASSERT_TRUE(manager.PushCompletion([built, &installed](bool discard) mutable {
                if (!discard)
                    ++installed;
                built.reset();
            }));
        }
        manager.Create<Tracked>(alive);
        ASSERT_EQ(alive.load(), 3);
        ASSERT_EQ(manager.GetResourceCount(), 3u);
    }
    EXPECT_EQ(installed.load(), 0);
    EXPECT_EQ(alive.load(), 0);
}

TEST(ResourceManager, AResourceLetGoOfDiesOnTheResourceWorker)
{
    std::atomic<int> alive{0};
    std::string diedOn;
    Manager manager;
    manager.Start();
    std::shared_ptr<Tracked> held = manager.Create<Tracked>(alive, &diedOn);
    std::shared_ptr<Tracked> copy = held;
    copy.reset();
    EXPECT_EQ(alive.load(), 1);
    // The audio thread lets go of the last outside reference: the worker frees it.
    manager.Release(held);
    ASSERT_TRUE(WaitUntil([&] { return alive.load() == 0; }));
    manager.Stop();
    EXPECT_EQ(diedOn, "Resource worker");
    EXPECT_EQ(manager.GetResourceCount(), 0u);
}

TEST(ResourceManager, AFailingJobIsLoggedAndTheNextOneStillRuns)
{
    Corvane::LogCapture log({"audio_engine"});
    Manager manager;
    manager.Start();
    std::atomic<int> ran{0};
    ASSERT_TRUE(manager.PushRequest([](bool discard) {
        if (!discard)
            throw std::runtime_error("impulse file unreadable");
    }));
    ASSERT_TRUE(manager.PushRequest([](bool discard) {
        if (!discard)
            throw 7;
    }));
    ASSERT_TRUE(manager.PushRequest([&ran](bool discard) { ran += discard ? 0 : 1; }));
    manager.WaitForRequests();
    manager.Stop();
    EXPECT_EQ(ran.load(), 1);
    EXPECT_TRUE(log.HasLocatedMessage("audio_engine", Corvane::CLog::kError, "operator()",
                                      "resource job failed: impulse file unreadable"))
        << ::testing::PrintToString(log.Lines());
    EXPECT_TRUE(log.HasLocatedMessage("audio_engine", Corvane::CLog::kError, "operator()",
                                      "resource job failed with an unknown error"));
}
