// The threads of the audio road running at the same time (checked under ThreadSanitizer in CI):
// user-interface pushes and the drain against audio blocks, the direct path before the first
// process against a first block, audio previews handed over while the audio thread mixes, and
// the audio-thread log with several writers.
#include "helpers/hosting/ProcessDataFixture.h"

#include "basictools/log/AudioThreadLog.h"
#include "basictools/log/CLog.h"
#include "wrapperlib/src/CorvaneProcessor/Hosting/PlugInHandler.h"
#include "wrapperlib/src/CorvaneProcessor/ProcessData/AudioPreviewStreamer.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

using namespace HostingTest;

namespace
{
class BlockLoopThread
{
public:
    template <typename Body>
    explicit BlockLoopThread(Body body) : mThread([this, body] {
          while (!mStop.load(std::memory_order_acquire))
          {
              body();
              mBlocks.fetch_add(1, std::memory_order_relaxed);
          }
      })
    {
    }
    ~BlockLoopThread() { Stop(); }
    void Stop()
    {
        mStop = true;
        if (mThread.joinable())
            mThread.join();
    }
    uint64_t Blocks() const { return mBlocks.load(); }
    void WaitForBlocks(uint64_t count)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (Blocks() < count && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
    }

private:
    std::atomic<bool> mStop{false};
    std::atomic<uint64_t> mBlocks{0};
    std::thread mThread;
};

struct Road : ProcessDataRig
{
    Road()
    {
        manager.stopTimer(); // the test thread plays the message thread
        StartSlotZero();
    }
};
} // namespace

TEST(ProcessDataConcurrency, InterfacePushesAndTheDrainRunBesideAudioBlocks)
{
    Road road;
    road.library.Control().outputParamsPerBlock = 4;
    road.library.Control().outputDataEvents = 1;
    road.library.Control().outputDataIndex = 4;
    BlockLoopThread audio([&] {
        road.host.Begin(64);
        road.mixer.RunSlot(road.host, 0);
    });
    for (int i = 0; i < 400; ++i)
    {
        const float value = static_cast<float>(i % 100) / 100.0f;
        road.manager.PushParamDataToProcessorFromUIThread(TestInstrument::kVolume, &value, sizeof(value));
        const uint8_t bytes[8] = {static_cast<uint8_t>(i)};
        road.manager.PushParamDataToProcessorFromUIThread(TestInstrument::kTable, bytes, sizeof(bytes));
        const float velocity = i % 2 == 0 ? 1.0f : 0.0f;
        road.manager.PushParamDataToProcessorFromUIThread(TestInstrument::kFirstKeyboardNote + 64, &velocity,
                                                          sizeof(velocity));
        if (i % 20 == 0)
            road.manager.timerCallback();
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    audio.WaitForBlocks(50);
    audio.Stop();
    road.manager.timerCallback();
    EXPECT_GT(road.library.CallCount(FakeProcessor::kOpSetParamValue), 0u);
    EXPECT_GT(road.library.CallCount(FakeProcessor::kOpPushMidi), 0u);
    EXPECT_FALSE(road.controller.edits.empty());
}

TEST(ProcessDataConcurrency, DirectValuesBeforeTheFirstProcessWaitForARunningBlock)
{
    Road road;
    road.controller.processCalled = false;
    // The audio thread already runs blocks (its first process) while the interface sets values
    // straight on the handler: the slot lock keeps the two apart.
    BlockLoopThread audio([&] {
        road.host.Begin(64);
        road.mixer.RunSlot(road.host, 0);
    });
    audio.WaitForBlocks(5);
    for (int i = 0; i < 300; ++i)
    {
        const float value = static_cast<float>(i % 10) / 10.0f;
        EXPECT_TRUE(road.manager.PushParamDataToProcessorFromUIThread(TestInstrument::kVolume, &value, sizeof(value)));
    }
    audio.Stop();
    EXPECT_EQ(road.library.CallCount(FakeProcessor::kOpSetParamValue), 300u);
}

TEST(PreviewConcurrency, HandOverAndReleaseWhileTheAudioThreadMixes)
{
    std::string urls[2];
    for (int f = 0; f < 2; ++f)
    {
        const std::string path =
            (std::filesystem::temp_directory_path() / ("concurrency_preview" + std::to_string(f) + ".wav")).string();
        juce::File file(path);
        file.deleteFile();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer(
            wav.createWriterFor(file.createOutputStream().release(), 44100.0, 2, 16, {}, 0));
        juce::AudioBuffer<float> buffer(2, 22050);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            for (int c = 0; c < 2; ++c)
                buffer.setSample(c, i, 0.3f * std::sin(0.05f * static_cast<float>(i + f)));
        writer->writeFromAudioSampleBuffer(buffer, 0, buffer.getNumSamples());
        writer.reset();
        urls[f] = juce::URL(file).toString(false).toStdString();
    }

    AudioPreviewStreamer streamer(std::make_unique<juce::WavAudioFormat>());
    streamer.SetUpProcessing(256, 48000.0);
    std::vector<float> left(256), right(256);
    BlockLoopThread audio([&] {
        float* outputs[2] = {left.data(), right.data()};
        streamer.MixInto(outputs, 2, 256);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    });
    for (int i = 0; i < 30; ++i)
    {
        streamer.SetUrl(urls[i % 2]);
        streamer.SetPlaying(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        streamer.ReleaseFinished();
        if (i % 5 == 4)
            streamer.SetPlaying(false);
    }
    streamer.SetPlaying(false);
    // The message thread keeps releasing what the audio thread hands back until the fade ends.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (streamer.IsPlaying() && std::chrono::steady_clock::now() < deadline)
    {
        streamer.ReleaseFinished();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    audio.Stop();
    streamer.ReleaseFinished();
    EXPECT_FALSE(streamer.IsPlaying());
}

TEST(AudioThreadLogConcurrency, SeveralWritersAndADrain)
{
    Corvane::AudioThreadLog& log = Corvane::AudioThreadLog::GetInstance();
    log.Drain();
    std::atomic<bool> stop{false};
    std::vector<std::thread> writers;
    for (int w = 0; w < 3; ++w)
        writers.emplace_back([&, w] {
            for (int i = 0; i < 2000 && !stop; ++i)
            {
                AUDIO_THREAD_LOG("process", CLog::kError, "writer ", w, " message ", i, " value ", 0.5f * i);
                if (i % 100 == 0)
                    Corvane::AudioThreadLog::GetInstance().ResetRateLimits();
            }
        });
    std::size_t drained = 0;
    for (int i = 0; i < 200; ++i)
        drained += log.Drain();
    for (auto& writer : writers)
        writer.join();
    drained += log.Drain();
    EXPECT_GT(drained, 0u);
}
