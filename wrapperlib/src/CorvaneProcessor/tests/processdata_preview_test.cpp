// The audio preview streamer: fades, hand-over of a new preview, release of finished sources,
// mono mixing, failed starts, playback at the preview's own pitch whatever the host's rate, and
// MP3 streams decoded to their length, rate and level.
#include "helpers/PreviewMp3.h"
#include "helpers/hosting/FakeLibrary.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"
#include "wrapperlib/src/CorvaneProcessor/ProcessData/AudioPreviewStreamer.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace Corvane::WrapperLib;

namespace
{
/// A stereo sine file; the right channel carries `rightGain` times the left.
std::string WriteSine(const std::string& name, double rate, double frequency, double seconds, float rightGain = 1.0f)
{
    const std::string path = SystemTempPath(name);
    juce::File file(path);
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(file.createOutputStream().release(), rate, 2, 24, {}, 0));
    const int frames = static_cast<int>(rate * seconds);
    juce::AudioBuffer<float> buffer(2, frames);
    for (int i = 0; i < frames; ++i)
    {
        const auto value = static_cast<float>(0.5 * std::sin(2.0 * 3.141592653589793 * frequency * i / rate));
        buffer.setSample(0, i, value);
        buffer.setSample(1, i, value * rightGain);
    }
    writer->writeFromAudioSampleBuffer(buffer, 0, frames);
    return path;
}

std::string UrlOf(const std::string& path)
{
    return juce::URL(juce::File(path)).toString(false).toStdString();
}

std::string WriteMp3(const std::string& name, int frames, bool tone)
{
    const std::string path = SystemTempPath(name);
    Corvane::WrapperLib::PreviewTesting::WriteMpegLayerThree(path, frames, tone);
    return path;
}

class PreviewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        left.assign(512, 0.0f);
        right.assign(512, 0.0f);
    }

    /// One block of `frames` into silent outputs; returns the peak of the left channel.
    float Block(int frames = 512, int channels = 2)
    {
        std::fill(left.begin(), left.end(), 0.0f);
        std::fill(right.begin(), right.end(), 0.0f);
        float* outputs[2] = {left.data(), right.data()};
        streamer.MixInto(outputs, channels, frames);
        float peak = 0.0f;
        for (int i = 0; i < frames; ++i)
            peak = std::max(peak, std::fabs(left[static_cast<size_t>(i)]));
        return peak;
    }

    void WaitForReadAhead() { std::this_thread::sleep_for(std::chrono::milliseconds(150)); }
    /// The ratio of the right channel's peak to the left's over the next four blocks.
    float RightToLeft()
    {
        float peakLeft = 0.0f;
        float peakRight = 0.0f;
        for (int b = 0; b < 4; ++b)
        {
            peakLeft = std::max(peakLeft, Block());
            for (const float sample : right)
                peakRight = std::max(peakRight, std::fabs(sample));
        }
        return peakLeft > 0.0f ? peakRight / peakLeft : 0.0f;
    }

    /// Blocks until the preview is audible (the read-ahead thread may be slow on a loaded
    /// machine), then leaves the read-ahead time to fill up, since the test consumes faster than
    /// real time; the peak of the first audible block, 0 after a time-out.
    float WaitForSound(int frames = 512, int channels = 2)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline)
        {
            if (const float peak = Block(frames, channels); peak > 1e-3f)
            {
                WaitForReadAhead();
                return peak;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return 0.0f;
    }

    /// Zero crossings of the left channel over `blocks` blocks of `frames`.
    int Crossings(int frames, int blocks)
    {
        int crossings = 0;
        float previous = 0.0f;
        for (int b = 0; b < blocks; ++b)
        {
            Block(frames);
            for (int i = 0; i < frames; ++i)
            {
                const float sample = left[static_cast<size_t>(i)];
                if ((previous < 0.0f) != (sample < 0.0f) && (b > 0 || i > 0))
                    ++crossings;
                previous = sample;
            }
        }
        return crossings;
    }

    AudioPreviewStreamer streamer{std::make_unique<juce::WavAudioFormat>()}; // the sine fixtures are WAV
    std::vector<float> left;
    std::vector<float> right;
};
} // namespace

TEST_F(PreviewTest, FadesInAndOutOverTwentyFourBlocks)
{
    streamer.SetUpProcessing(512, 48000.0);
    streamer.SetUrl(UrlOf(WriteSine("preview_fade.wav", 48000.0, 100.0, 2.0)));
    streamer.SetPlaying(true);
    WaitForReadAhead();
    for (int i = 0; i < 23; ++i)
        Block();
    EXPECT_LT(streamer.GetCurrentGain(), 1.0f);
    Block();
    EXPECT_FLOAT_EQ(streamer.GetCurrentGain(), 1.0f);
    EXPECT_TRUE(streamer.IsPlaying());
    EXPECT_GT(WaitForSound(), 0.0f);
    float peak = 0.0f;
    for (int i = 0; i < 4; ++i)
        peak = std::max(peak, Block());
    EXPECT_GT(peak, 0.3f);

    streamer.SetPlaying(false);
    for (int i = 0; i < 23; ++i)
        Block();
    EXPECT_GT(streamer.GetCurrentGain(), 0.0f);
    EXPECT_FALSE(streamer.ReleaseFinished());
    Block();
    EXPECT_FLOAT_EQ(streamer.GetCurrentGain(), 0.0f);
    EXPECT_FALSE(streamer.IsPlaying());
    EXPECT_TRUE(streamer.ReleaseFinished()); // faded out: once
    EXPECT_FALSE(streamer.ReleaseFinished());
    EXPECT_EQ(Block(), 0.0f);
}

TEST_F(PreviewTest, MonoOutputsGetTheAverageOfBothChannels)
{
    streamer.SetUpProcessing(512, 48000.0);
    streamer.SetUrl(UrlOf(WriteSine("preview_mono.wav", 48000.0, 100.0, 2.0, 0.0f)));
    streamer.SetPlaying(true);
    WaitForSound(512, 1);
    for (int i = 0; i < 30; ++i)
        Block(512, 1);
    EXPECT_NEAR(Block(512, 1), 0.25f, 0.02f); // (0.5 + 0) / 2
    EXPECT_EQ(right[100], 0.0f);
}

TEST_F(PreviewTest, PreviewsPlayAtTheirOwnPitchWhateverTheHostRate)
{
    // 1 kHz recorded at 24 kHz, played by a 48 kHz host: still 1 kHz (200 zero crossings in 0.1 s).
    streamer.SetUpProcessing(480, 48000.0);
    streamer.SetUrl(UrlOf(WriteSine("preview_rate.wav", 24000.0, 1000.0, 1.0)));
    streamer.SetPlaying(true);
    WaitForSound(480);
    for (int i = 0; i < 30; ++i)
        Block(480);
    EXPECT_NEAR(Crossings(480, 10), 200, 4);
}

TEST_F(PreviewTest, AHostRateChangeKeepsAStartedPreviewAtItsPitch)
{
    // The host moves from 48 kHz to 96 kHz after the preview was handed over (before its first
    // block) or while it plays: 1 kHz stays 1 kHz (200 zero crossings in 0.1 s at 96 kHz).
    for (const bool playing : {false, true})
    {
        streamer.SetUpProcessing(480, 48000.0);
        streamer.SetUrl(UrlOf(WriteSine("preview_rate_change.wav", 24000.0, 1000.0, 4.0)));
        streamer.SetPlaying(true);
        if (playing)
        {
            WaitForSound(480);
            for (int i = 0; i < 30; ++i)
                Block(480);
        }
        streamer.SetUpProcessing(480, 96000.0);
        EXPECT_TRUE(streamer.HasActiveSource()) << playing;
        WaitForSound(480);
        for (int i = 0; i < 30; ++i)
            Block(480);
        EXPECT_NEAR(Crossings(480, 20), 200, 4) << playing;
        streamer.SetPlaying(false);
        for (int i = 0; i < 30; ++i)
            Block(480);
        streamer.ReleaseFinished();
    }
}

TEST_F(PreviewTest, ANewUrlWhilePlayingHandsOverToANewSource)
{
    streamer.SetUpProcessing(512, 48000.0);
    const std::string first = UrlOf(WriteSine("preview_first.wav", 48000.0, 100.0, 2.0));
    streamer.SetUrl(first);
    streamer.SetPlaying(true);
    WaitForReadAhead();
    for (int i = 0; i < 30; ++i)
        Block();
    ASSERT_TRUE(streamer.IsPlaying());
    EXPECT_NEAR(RightToLeft(), 1.0f, 0.05f);
    streamer.SetUrl(first); // the same URL: nothing happens
    EXPECT_NEAR(RightToLeft(), 1.0f, 0.05f);
    // The second file is told apart by its quieter right channel.
    streamer.SetUrl(UrlOf(WriteSine("preview_second.wav", 48000.0, 100.0, 2.0, 0.25f)));
    WaitForReadAhead();
    Block();
    EXPECT_FLOAT_EQ(streamer.GetCurrentGain(), 1.0f); // keeps its level through the hand-over
    EXPECT_FALSE(streamer.ReleaseFinished());          // releases the replaced source, not a fade
    EXPECT_TRUE(streamer.IsPlaying());
    EXPECT_NEAR(RightToLeft(), 0.25f, 0.05f);
}

TEST_F(PreviewTest, AStoppedStreamerStaysStoppedWhenGivenAUrl)
{
    const TempTree files; // an absolute path goes through WriteSine as it is
    streamer.SetUpProcessing(512, 48000.0);
    streamer.SetUrl(UrlOf(WriteSine(files.Path("first.wav"), 48000.0, 100.0, 2.0))); // never started
    EXPECT_FALSE(streamer.HasActiveSource());

    streamer.SetPlaying(true);
    ASSERT_GT(WaitForSound(), 0.0f);
    streamer.SetPlaying(false);
    for (int i = 0; i < 24; ++i)
        Block();
    streamer.SetUrl(UrlOf(WriteSine(files.Path("second.wav"), 48000.0, 100.0, 2.0))); // stopped again
    EXPECT_FALSE(streamer.IsPlaying());
    EXPECT_FALSE(streamer.HasActiveSource());
    WaitForReadAhead();
    EXPECT_EQ(Block(), 0.0f);
}

TEST_F(PreviewTest, FailedStartsStopAndReport)
{
    Corvane::LogCapture log(SystemTempPath("processdata_preview_log_" + std::to_string(::getpid()) + ".conf"), {"web"});
    streamer.SetUpProcessing(512, 48000.0);
    streamer.SetUrl(UrlOf(SystemTempPath("no_such_preview.wav")));
    streamer.SetPlaying(true); // cannot open: no message, a stop request
    EXPECT_EQ(Block(), 0.0f);
    EXPECT_FALSE(streamer.IsPlaying());

    const std::string junk = SystemTempPath("preview_junk.wav");
    std::ofstream(junk) << "not audio at all";
    streamer.SetUrl(UrlOf(junk));
    streamer.SetPlaying(true);
    // A local file has no HTTP status: the code stays at its start value.
    EXPECT_TRUE(log.HasMessage("web", Corvane::CLog::kError,
                               "Cannot read audio stream from url " + UrlOf(junk) + " | Error code: -1"));
    EXPECT_EQ(Block(), 0.0f);
}

TEST_F(PreviewTest, AStopWithdrawsAPreviewThatHasNotStartedAndAPlayWithdrawsAStop)
{
    streamer.SetUpProcessing(512, 48000.0);
    streamer.SetUrl(UrlOf(WriteSine("preview_withdrawn.wav", 48000.0, 100.0, 1.0)));
    streamer.SetPlaying(true);
    streamer.SetPlaying(false); // before the audio thread took it
    EXPECT_EQ(Block(), 0.0f);
    EXPECT_FALSE(streamer.IsPlaying());

    streamer.SetPlaying(false);
    streamer.SetPlaying(true); // the newest request wins
    WaitForSound();
    for (int i = 0; i < 30; ++i)
        Block();
    EXPECT_TRUE(streamer.IsPlaying());
    EXPECT_FLOAT_EQ(streamer.GetCurrentGain(), 1.0f);
}

TEST(PreviewMp3, MpegLayerThreeStreamsDecodeToTheirLengthRateAndLevel)
{
    constexpr int kFrames = 20;
    constexpr int kLength = kFrames * 1152;
    struct Case
    {
        bool tone;
        double hostRate;
    };
    for (const Case c : {Case{false, 44100.0}, Case{true, 44100.0}, Case{true, 48000.0}})
    {
        SCOPED_TRACE(testing::Message() << (c.tone ? "tone" : "silence") << " at " << c.hostRate);
        const std::string path = WriteMp3(c.tone ? "preview_tone.mp3" : "preview_silence.mp3", kFrames, c.tone);
        Corvane::LogCapture log(SystemTempPath("processdata_preview_mp3_" + std::to_string(::getpid()) + ".conf"), {"web"});
        AudioPreviewStreamer streamer; // the product's decoder
        streamer.SetUpProcessing(512, c.hostRate);
        streamer.SetUrl(UrlOf(path));
        streamer.SetPlaying(true);
        EXPECT_FALSE(log.Contains("Cannot read audio stream from url "));
        std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the whole stream read ahead

        const int expected = static_cast<int>(std::lround(kLength * c.hostRate / 44100.0));
        std::vector<float> left(512), right(512);
        int lastAudible = -1;
        float peak = 0.0f;
        float balance = 0.0f;
        for (int start = 0; start < expected + 4096; start += 512)
        {
            std::fill(left.begin(), left.end(), 0.0f);
            std::fill(right.begin(), right.end(), 0.0f);
            float* outputs[2] = {left.data(), right.data()};
            streamer.MixInto(outputs, 2, 512);
            for (int k = 0; k < 512; ++k)
            {
                if (left[static_cast<size_t>(k)] != 0.0f)
                    lastAudible = start + k;
                if (start >= 24 * 512) // faded in
                    peak = std::max(peak, std::fabs(left[static_cast<size_t>(k)]));
                balance = std::max(balance, std::fabs(left[static_cast<size_t>(k)] - right[static_cast<size_t>(k)]));
            }
        }
        EXPECT_TRUE(streamer.IsPlaying());
        EXPECT_EQ(balance, 0.0f);
        if (!c.tone)
        {
            EXPECT_EQ(lastAudible, -1);
            continue;
        }
        EXPECT_NEAR(lastAudible, expected - 1, 64); // all 20 frames, at the host's rate
        EXPECT_NEAR(peak, 0.72f, 0.1f);             // as a reference decoder gives it
    }
}
