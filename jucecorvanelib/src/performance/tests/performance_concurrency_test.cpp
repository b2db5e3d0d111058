/*
 * Runs one registered manager for 300 milliseconds while an audio producer, a render producer, a
 * reader and a thread creating and destroying other managers all work at once. The queues, the
 * manager lock and the registry lock are therefore contended together. The final checks are few:
 * the main outcome is that nothing crashes, hangs or throws before the threads are joined.
 */
#include "jucecorvanelib/src/performance/PerformanceManagerImpl.h"
#include "jucecorvanelib/src/performance/PerformanceManagersThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace Corvane::JuceCorvaneLib::Performance;

// Producers, the drain thread, readers and managers coming and going at once.
TEST(PerformanceConcurrency, ProducersDrainReportAndRegistryChanges)
{
    // Stays registered throughout, so the managers coming and going below never empty the
    // registry, and the drain thread is not stopped between them.
    PerformanceManagerImpl manager;
    manager.SetStatisticsEnabled(true);
    manager.StartRecording("stress");
    std::atomic<bool> stop{false};
    std::atomic<uint64_t> accepted{0};

    // The only thread pushing audio points into this manager; its queue is a single-producer one.
    std::thread audio([&] {
        AudioPoint point;
        point.mNumSamples = 32;
        point.mSampleRate = 48000.0f;
        while (!stop.load())
            if (manager.IsCapturing() && manager.PushAudioPoint(point))
                accepted.fetch_add(1, std::memory_order_relaxed);
    });
    std::thread render([&] {
        RenderFrameStatistics frame;
        frame.mGpu = 0.5f;
        while (!stop.load())
            manager.PushRenderFrame(frame);
    });
    std::thread other([&] {
        while (!stop.load())
        {
            manager.SetNamedValue("step", "ms", 1.0f);
            manager.BuildReport({false, false, true, false, false});
            manager.GetAudioStatistics();
            std::vector<AudioPoint> history(8);
            manager.CopyAudioHistory(history.data(), history.size());
        }
    });
    std::thread churn([&] {
        while (!stop.load())
        {
            PerformanceManagerImpl passing;
            passing.PushAudioPoint(AudioPoint{});
        }
    });

    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    stop.store(true);
    // The threads hold references to locals, so they are joined before any local is destroyed.
    for (std::thread* thread : {&audio, &render, &other, &churn})
        thread->join();
    manager.StopRecording();
    EXPECT_GT(accepted.load(), 0u);
    EXPECT_TRUE(manager.IsDrainThreadRunning());
}
