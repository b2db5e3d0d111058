#pragma once

#include "basictools/threads/SpscQueue.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::WrapperLib
{

/// One preview being read ahead: decoded from its reader and resampled to the host's sample
/// rate on a time-slice thread into a lock-free stereo ring, from which the audio thread reads.
class PreviewSource : public juce::TimeSliceClient
{
public:
    static constexpr int kReadAhead = 100000; ///< frames decoded ahead of the audio thread
    static constexpr int kChunk = 2048;       ///< source frames decoded per time slice

    /// Takes the reader; `outputRate` is the host's sample rate; decoding starts at source frame
    /// `startFrame`.
    PreviewSource(std::unique_ptr<juce::AudioFormatReader> reader, double outputRate, juce::int64 startFrame = 0);
    ~PreviewSource() override;
    PreviewSource(const PreviewSource&) = delete;
    PreviewSource& operator=(const PreviewSource&) = delete;

    /// Time-slice thread: decodes and resamples one chunk when the ring has room.
    int useTimeSlice() override;

    /// Audio thread: `frames` interleaved stereo frames into `interleaved`; what is not decoded
    /// yet (or after the end) is silence. Never blocks.
    void Read(float* interleaved, int frames) noexcept;

    /// The thread the source was given to (the streamer's bookkeeping).
    juce::TimeSliceThread* GetThread() const noexcept { return mThread; }
    void SetThread(juce::TimeSliceThread* thread) noexcept { mThread = thread; }
    bool IsFinished() const noexcept { return mFinished.load(std::memory_order_acquire); }
    double GetRatio() const noexcept { return mRatio; }
    double GetOutputRate() const noexcept { return mOutputRate; }

    /// With the source off its thread: the same preview, resampled to `outputRate`, from the
    /// source frame the audio thread has reached. This source is left without its reader.
    std::unique_ptr<PreviewSource> ForOutputRate(double outputRate);

private:
    void WriteInterleaved(const float* left, const float* right, int frames);

    std::unique_ptr<juce::AudioFormatReader> mReader;
    double mRatio = 1.0;               ///< output frames per source frame
    double mOutputRate = 0.0;
    juce::int64 mStartFrame = 0;       ///< source frame of the first output frame
    std::atomic<juce::int64> mFramesRead{0}; ///< output frames the audio thread has taken
    void* mResamplers[2] = {nullptr, nullptr};
    juce::AudioBuffer<float> mDecoded; ///< one chunk of source frames
    std::vector<float> mResampled[2];
    std::vector<float> mInterleaved;
    stlutils::SpscQueue<float> mRing;             ///< interleaved stereo, written and read in whole frames
    juce::int64 mPosition = 0;
    std::atomic<bool> mFinished{false};
    juce::TimeSliceThread* mThread = nullptr;
};

/// Plays an audio preview (a sound pack's demo at a URL) on top of the instrument's output, with
/// short linear fades in and out. Opening and decoding happen off the audio thread; starting a
/// new preview while one plays hands the new source over, and the audio thread swaps it in.
/// Sources the audio thread has finished with are released by ReleaseFinished on the message
/// thread. The audio thread only swaps pointers, advances the gain once per block and adds the
/// decoded samples: it neither waits, locks nor allocates.
///
/// The decoded audio is resampled to the host's sample rate, so a preview plays at its own
/// pitch and speed whatever rate the host runs at.
class AudioPreviewStreamer
{
public:
    static constexpr double kFadeLength = 0.0005; ///< seconds at 48 kHz: 24 blocks of fade
    static constexpr int kFadeSteps = 24;
    static constexpr int kConnectionTimeoutMs = 5000;
    static constexpr int kMaxRedirects = 5;

    /// Previews are MP3 streams; `format` replaces the decoder (tests feed other files).
    explicit AudioPreviewStreamer(std::unique_ptr<juce::AudioFormat> format = nullptr);
    ~AudioPreviewStreamer();
    AudioPreviewStreamer(const AudioPreviewStreamer&) = delete;
    AudioPreviewStreamer& operator=(const AudioPreviewStreamer&) = delete;

    /// Processing set-up (processing stopped): the host's largest block and sample rate. A preview
    /// handed over or playing goes on at its own pitch at the new rate.
    void SetUpProcessing(uint32_t maxBlockSize, double sampleRate);

    /// Message thread: a new URL; a playing preview restarts on it.
    void SetUrl(const std::string& url);
    const std::string& GetUrl() const noexcept { return mUrl; }
    /// Message thread: starts the preview of the URL, or asks for a fade-out.
    void SetPlaying(bool play);
    /// Message thread (a timer of about 50 ms while a preview is active): releases the sources
    /// and threads the audio thread has finished with. True when a faded-out preview was released.
    bool ReleaseFinished();

    /// Audio thread: adds the preview into the host's outputs (stereo, or the mono average).
    void MixInto(float* const* outputs, int channels, int frames) noexcept;

    bool IsPlaying() const noexcept { return mPlaying.load(std::memory_order_acquire); }
    float GetCurrentGain() const noexcept { return mGain.getCurrentValue(); }
    bool HasActiveSource() const noexcept;

private:
    juce::AudioFormat& Format() noexcept;
    void ReleaseSource(PreviewSource* source);
    /// `source` rebuilt for `outputRate` on its thread; `source` itself when it already plays at it.
    PreviewSource* ForOutputRate(PreviewSource* source, double outputRate);

    // Two read-ahead threads that take turns: a new preview starts on the one the playing preview
    // does not use, so releasing the old one never delays the new one.
    juce::TimeSliceThread mStreamingThread{"Streaming Thread"};
    juce::TimeSliceThread mTempThread{"Streaming Temp Thread"};
    juce::TimeSliceThread* mThreads[2] = {&mStreamingThread, &mTempThread};
    int mNextThread = 0;
    PreviewSource* mCurrent = nullptr;                ///< audio thread only
    std::atomic<PreviewSource*> mHandOver{nullptr};   ///< message thread -> audio thread
    std::atomic<PreviewSource*> mRetired{nullptr};    ///< audio thread -> message thread
    std::atomic<bool> mPlaying{false};
    std::atomic<bool> mStopRequested{false};
    std::atomic<bool> mFadedOut{false};
    std::vector<float> mMix;                          ///< interleaved stereo, the host's largest block
    std::unique_ptr<juce::AudioFormat> mFormat;
    std::string mUrl;
    juce::LinearSmoothedValue<float> mGain;
    uint32_t mBlockSize = 0;
    double mSampleRate = 0.0;
};

} // namespace Corvane::WrapperLib
