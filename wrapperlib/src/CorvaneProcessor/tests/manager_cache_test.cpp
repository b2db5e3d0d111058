// The engine cache and the collector: what a release keeps or destroys, eviction, filling the
// cache on the thread pool when processing is set up, trimming it, the engines' cache
// notifications by interface generation, and destruction on the collector thread in order.

#include "helpers/mixer/FakeLibrary.h"
#include "helpers/mixer/MixerTestSupport.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "wrapperlib/src/CorvaneProcessor/Manager/PluginGC.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace
{
using namespace Corvane::WrapperLib::MixerTesting;
using namespace std::chrono_literals;

std::vector<ProcessorDescriptor> ThreeProcessors()
{
    return {ProcessorDescriptor{"main.so", "Main", 0, true}, ProcessorDescriptor{"one.so", "One", 1, false},
            ProcessorDescriptor{"two.so", "Two", 2, false}};
}

/// A released entry of processor `id` with a new engine of `factory`.
PluginSlot Released(TestFactory& factory, int32_t id)
{
    PluginSlot entry;
    FillSlot(entry, factory, id);
    return entry;
}

/// In-process engines (no library): the cache's decisions only depend on ids and settings.
struct CacheRig
{
    CacheRig() { EXPECT_TRUE(manager.Init(&controller, nullptr, ThreeProcessors())); }

    TestFactory factory; ///< outlives the engines it made
    TestFactory oldGeneration{TestLayout{5}};
    FakeController controller;
    PlugInsManager manager;
};

TEST(ManagerCacheConcurrency, CapacityZeroKeepsOnlyTheMainProcessorAndTheCollectorDestroysTheRest)
{
    CacheRig rig;
    EXPECT_TRUE(rig.manager.AddToCacheOrDestroy(Released(rig.factory, 0)));
    EXPECT_EQ(rig.manager.GetCache().Count(), 1u);
    EXPECT_EQ(rig.factory.mProbe.cached.load(), 1);

    EXPECT_FALSE(rig.manager.AddToCacheOrDestroy(Released(rig.factory, 1)));
    ASSERT_TRUE(Eventually([&] { return rig.factory.mProbe.destroyed.load() == 1; }));
    EXPECT_NE(rig.factory.mProbe.destroyThread.load(), ThisThreadHash());
    EXPECT_EQ(rig.manager.GetCache().Count(), 1u);
}

TEST(ManagerCacheConcurrency, ReleasesInQuickSuccessionAreDestroyedInOrder)
{
    CacheRig rig;
    PluginSlot first = Released(rig.factory, 1);
    PluginSlot second = Released(rig.factory, 2);
    rig.manager.AddToCacheOrDestroy(std::move(first));
    rig.manager.AddToCacheOrDestroy(std::move(second));
    ASSERT_TRUE(Eventually([&] { return rig.factory.mProbe.destroyed.load() == 2; }));
    std::lock_guard<std::mutex> lock(rig.factory.mProbe.orderMutex);
    EXPECT_EQ(rig.factory.mProbe.destroyOrder, (std::vector<int>{1, 2}));
}

TEST(ManagerCacheConcurrency, AFullCacheEvictsTheOldestEngineAbovePreloadElseDestroysTheRelease)
{
    CacheRig rig;
    rig.manager.SetEngineCacheCapacity(3);
    rig.manager.SetEngineCacheSettings({{1, {0, 2}}, {2, {1, 2}}});
    FillSlot(rig.manager.GetActiveSlot(0), rig.factory, 0); // creation 1

    EXPECT_TRUE(rig.manager.AddToCacheOrDestroy(Released(rig.factory, 2))); // creation 2
    EXPECT_TRUE(rig.manager.AddToCacheOrDestroy(Released(rig.factory, 1))); // creation 3
    EXPECT_EQ(rig.manager.CountAllInstances(), 3u);
    // Full: the oldest cached engine whose id has more instances than it preloads goes (id 1).
    EXPECT_TRUE(rig.manager.AddToCacheOrDestroy(Released(rig.factory, 1))); // creation 4
    ASSERT_TRUE(Eventually([&] { return rig.factory.mProbe.destroyed.load() == 1; }));
    {
        std::lock_guard<std::mutex> lock(rig.factory.mProbe.orderMutex);
        EXPECT_EQ(rig.factory.mProbe.destroyOrder, (std::vector<int>{3}));
    }
    EXPECT_EQ(rig.manager.CountInstances(1), 1u);
    EXPECT_EQ(rig.manager.CountInstances(2), 1u);

    // Every cached id at its preload count: nothing can be evicted, the release is destroyed.
    rig.manager.SetEngineCacheSettings({{1, {1, 2}}, {2, {1, 2}}});
    EXPECT_FALSE(rig.manager.AddToCacheOrDestroy(Released(rig.factory, 2))); // creation 5
    ASSERT_TRUE(Eventually([&] { return rig.factory.mProbe.destroyed.load() == 2; }));
    EXPECT_EQ(rig.manager.GetCache().Count(), 2u);
    // ... unless it is the main processor, which is always kept.
    EXPECT_TRUE(rig.manager.AddToCacheOrDestroy(Released(rig.factory, 0)));
    EXPECT_EQ(rig.manager.GetCache().Count(), 3u);
}

TEST(ManagerCacheConcurrency, OnlyEnginesOfGenerationSixAndLaterHearAboutTheCache)
{
    struct Case
    {
        int generation;
        int notifications;
    };
    for (const Case test : {Case{9, 1}, Case{5, 0}})
    {
        CacheRig rig;
        TestFactory& factory = test.generation == 9 ? rig.factory : rig.oldGeneration;
        ASSERT_TRUE(rig.manager.AddToCacheOrDestroy(Released(factory, 0)));
        ASSERT_TRUE(rig.manager.PutProcessorInstanceInSlot(rig.manager.GetActiveSlot(0), 0, 73));
        EXPECT_EQ(rig.manager.GetCache().Count(), 0u);
        EXPECT_EQ(factory.mProbe.created.load(), 1);
        EXPECT_EQ(factory.mProbe.cached.load(), test.notifications) << test.generation;
        EXPECT_EQ(factory.mProbe.uncached.load(), test.notifications) << test.generation;
    }
}

TEST(ManagerCacheConcurrency, GrowingTheCacheAnnouncesEveryEngineAgainInAgeOrder)
{
    for (const int generation : {9, 5})
    {
        TestFactory factory{TestLayout{generation}};
        PluginCache cache;
        for (const int32_t id : {1, 2, 1})
            cache.Add(Released(factory, id));
        EXPECT_EQ(factory.mProbe.cached.load(), generation >= 6 ? 3 : 0);

        cache.Reserve(cache.GetBucketCount()); // room enough: nothing moves
        EXPECT_EQ(factory.mProbe.cached.load(), generation >= 6 ? 3 : 0);

        const size_t wanted = cache.GetBucketCount() * 4;
        cache.Reserve(wanted);
        EXPECT_GE(cache.GetBucketCount(), wanted);
        EXPECT_EQ(factory.mProbe.cached.load(), generation >= 6 ? 6 : 0) << generation;
        EXPECT_EQ(factory.mProbe.uncached.load(), 0);
        ASSERT_EQ(cache.GetAgeOrderSize(), 3u);
        EXPECT_EQ(cache.GetAgeOrderId(0), 1);
        EXPECT_EQ(cache.GetAgeOrderId(1), 2);
        EXPECT_EQ(cache.GetAgeOrderId(2), 1);
        EXPECT_EQ(cache.CountOf(1), 2u);
    }
}

TEST(ManagerCacheConcurrency, SetUpFillsTheCacheOnThePoolAndLaterSettingsTrimIt)
{
    AddLibraryFolder(FAKE_PROCESSOR_LIBRARY);
    FakeProcessor::Control& control = FakeControl(FAKE_PROCESSOR_LIBRARY);
    control.Reset();
    FakeController controller;
    PlugInsManager manager;
    ASSERT_TRUE(manager.Init(&controller, nullptr,
                             {ProcessorDescriptor{FileName(FAKE_PROCESSOR_LIBRARY), "Fake", 0, true}}));
    manager.SetEngineCacheCapacity(2);
    manager.SetEngineCacheSettings({{0, {2, 2}}});
    {
        const std::string conf = (std::filesystem::temp_directory_path() / "manager_cache_log.conf").string();
        LogCapture log(conf, {"timing", "init"});
        ASSERT_TRUE(manager.LoadPlugInsFactories());
        EXPECT_TRUE(log.Contains("Initializing audio engine cache..."));
        EXPECT_TRUE(log.Contains("Create 1 engines in cache"));
    }
    EXPECT_EQ(control.created.load(), 2u);
    EXPECT_EQ(manager.GetCache().Count(), 1u);

    // More room and a higher preload: the missing engines are made in parallel.
    manager.SetEngineCacheCapacity(6);
    manager.SetEngineCacheSettings({{0, {5, 6}}});
    manager.InitAudioEngineCache();
    EXPECT_EQ(control.created.load(), 5u);
    EXPECT_EQ(manager.GetCache().Count(), 4u);
    EXPECT_EQ(manager.CountInstances(0), 5u);

    // A lower maximum trims the cache; the collector destroys what goes.
    manager.SetEngineCacheSettings({{0, {0, 1}}});
    manager.InitAudioEngineCache();
    EXPECT_EQ(manager.GetCache().Count(), 0u);
    ASSERT_TRUE(Eventually([&] { return control.destroyed.load() == 4u; }));
    EXPECT_TRUE(manager.GetActiveSlot(0).HasHandler());

    // Capacity 0 empties the cache at once.
    manager.SetEngineCacheCapacity(3);
    manager.SetEngineCacheSettings({{0, {3, 3}}});
    manager.InitAudioEngineCache();
    EXPECT_EQ(manager.GetCache().Count(), 2u);
    manager.SetEngineCacheCapacity(0);
    manager.InitAudioEngineCache();
    EXPECT_EQ(manager.GetCache().Count(), 0u);
}

TEST(ManagerCacheConcurrency, DestroyingTheManagerDestroysEveryEngine)
{
    TestFactory factory;
    {
        FakeController controller;
        PlugInsManager manager;
        ASSERT_TRUE(manager.Init(&controller, nullptr, ThreeProcessors()));
        manager.SetEngineCacheCapacity(4);
        manager.SetEngineCacheSettings({{1, {0, 2}}});
        FillSlot(manager.GetActiveSlot(0), factory, 0);
        FillSlot(manager.GetOutgoingSlot(1), factory, 1);
        manager.AddToCacheOrDestroy(Released(factory, 1));
        EXPECT_EQ(manager.CountAllInstances(), 3u);
    }
    EXPECT_EQ(factory.mProbe.destroyed.load(), factory.mProbe.created.load());
}

} // namespace

namespace
{
/// Whether a thread of this process carries `name`.
bool HasThreadNamed(const std::string& name)
{
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
    {
        std::ifstream comm(task.path() / "comm");
        std::string line;
        if (std::getline(comm, line) && line == name)
            return true;
    }
    return false;
}

TEST(ManagerCacheConcurrency, TheCollectorRunsOnItsOwnNamedThread)
{
    ASSERT_FALSE(HasThreadNamed("PluginGC"));
    {
        PluginGC collector;
        EXPECT_TRUE(Eventually([] { return HasThreadNamed("PluginGC"); }));
    }
    // Ends with its owner; a joined thread may still be listed for a moment while the kernel reaps it.
    EXPECT_TRUE(Eventually([] { return !HasThreadNamed("PluginGC"); }));
}

TEST(ManagerCacheConcurrency, WithoutAMainProcessorEveryReleaseIsDestroyed)
{
    CacheRig rig;
    PlugInsManager manager;
    ASSERT_TRUE(manager.Init(&rig.controller, nullptr,
                             {ProcessorDescriptor{"one.so", "One", 0, false}, ProcessorDescriptor{"two.so", "Two", 1, false}}));
    LogCapture log({"description"});
    EXPECT_FALSE(manager.AddToCacheOrDestroy(Released(rig.factory, 0)));
    EXPECT_TRUE(log.HasMessage("description", CLog::kError, "ProcessorDescriptors: main processor not found."));
    EXPECT_EQ(manager.GetCache().Count(), 0u);
    EXPECT_TRUE(Eventually([&] { return rig.factory.mProbe.destroyed.load() == 1; }));
}
} // namespace
