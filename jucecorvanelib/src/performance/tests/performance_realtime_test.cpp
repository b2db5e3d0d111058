#include "jucecorvanelib/src/performance/PerformanceManagerImpl.h"

#include "helpers/AllocationGuard.h"
#include "helpers/realtime/LockDetector.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace Corvane::JuceCorvaneLib::Performance;

// The audio and rendering threads push while the drain thread runs: neither push may allocate
// or take a lock.
TEST(PerformanceRealtime, PushesNeitherAllocateNorLock)
{
    PerformanceManagerImpl manager;
    RenderFrameStatistics frame; // no GPU time: the first-paint entry is not taken
    frame.mFrame = 4.0f;
    AudioPoint point;
    point.mNumSamples = 64;
    point.mSampleRate = 48000.0f;

    uint64_t allocations = 0;
    uint64_t locks = 0;
    const char* firstLock = nullptr;
    std::thread audio([&] {
        Corvane::test::AllocationGuard guard;
        HostingTest::LockDetector detector;
        for (int i = 0; i < 20000; ++i)
        {
            if (manager.IsCapturing())
                manager.PushAudioPoint(point);
            manager.PushRenderFrame(frame);
        }
        allocations = guard.Allocations();
        locks = detector.Calls();
        firstLock = detector.FirstCall();
    });
    audio.join();
    EXPECT_EQ(allocations, 0u);
    if (HostingTest::LockDetector::Available())
    {
        EXPECT_EQ(locks, 0u) << (firstLock != nullptr ? firstLock : "");
    }
}
