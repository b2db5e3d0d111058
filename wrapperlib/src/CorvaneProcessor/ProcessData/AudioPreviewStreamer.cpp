/*
 * Plays an audio stream from a URL on top of the host's output. SetPlaying opens the stream and
 * gives a PreviewSource to one of two time-slice threads, which decode and resample ahead into the
 * source's ring; MixInto empties that ring on the audio thread. Source pointers travel through two
 * atomic slots: mHandOver carries a new source to the audio thread and mRetired carries a used one
 * back, and whoever exchanges a pointer out of a slot owns it. ReleaseFinished has to be called
 * regularly, because MixInto takes no new source and completes no fade-out while mRetired is
 * occupied.
 */
#include "wrapperlib/src/CorvaneProcessor/ProcessData/AudioPreviewStreamer.h"

#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <libresample.h>

#include <algorithm>
#include <cmath>

namespace Corvane::WrapperLib
{

// ---- PreviewSource -----------------------------------------------------------------------------

PreviewSource::PreviewSource(std::unique_ptr<juce::AudioFormatReader> reader, double outputRate, juce::int64 startFrame)
    : mReader(std::move(reader)), mOutputRate(outputRate), mStartFrame(std::max<juce::int64>(0, startFrame)),
      mDecoded(2, kChunk), mRing(static_cast<std::size_t>(kReadAhead) * 2), mPosition(mStartFrame)
{
    // A missing reader or an unset source rate falls back to the output rate, which gives a ratio
    // of 1. No resampler is opened then, and a null mResamplers[0] is what makes useTimeSlice pass
    // frames straight through.
    const double sourceRate = mReader != nullptr && mReader->sampleRate > 0 ? mReader->sampleRate : outputRate;
    mRatio = sourceRate > 0 && outputRate > 0 ? outputRate / sourceRate : 1.0;
    if (std::abs(mRatio - 1.0) > 1e-9)
        for (void*& resampler : mResamplers)
            resampler = resample_open(1, mRatio, mRatio);
    // Room for one resampled chunk plus 64 frames of slack: from 44100 to 48000 Hz the ratio is
    // about 1.0884, so 2048 source frames need ceil(2229.1) + 64 = 2294 output frames.
    const auto outputChunk = static_cast<std::size_t>(std::ceil(kChunk * mRatio)) + 64;
    for (auto& channel : mResampled)
        channel.assign(outputChunk, 0.0f);
    mInterleaved.assign(outputChunk * 2, 0.0f);
}

PreviewSource::~PreviewSource()
{
    for (void* resampler : mResamplers)
        if (resampler != nullptr)
            resample_close(resampler);
}

std::unique_ptr<PreviewSource> PreviewSource::ForOutputRate(double outputRate)
{
    // mFramesRead counts output frames, so dividing by the ratio gives source frames: 48000 frames
    // taken with a 44100 Hz source at 48000 Hz are 44100 source frames. Frames still waiting in
    // the old ring are not counted, so the new source decodes them again and none is skipped.
    const auto played = static_cast<double>(mFramesRead.load(std::memory_order_acquire)) / mRatio;
    const juce::int64 reached = mStartFrame + static_cast<juce::int64>(std::llround(played));
    return std::make_unique<PreviewSource>(std::move(mReader), outputRate, reached);
}

void PreviewSource::WriteInterleaved(const float* left, const float* right, int frames)
{
    for (int i = 0; i < frames; ++i)
    {
        mInterleaved[2 * static_cast<std::size_t>(i)] = left[i];
        mInterleaved[2 * static_cast<std::size_t>(i) + 1] = right[i];
    }
    // PushSome may take less than it is offered, which could split a frame. useTimeSlice prevents
    // that by checking for room for a full output chunk first.
    mRing.PushSome(mInterleaved.data(), static_cast<std::size_t>(frames) * 2);
}

int PreviewSource::useTimeSlice()
{
    // The return values are waits in milliseconds before the next slice: 50 when nothing is left
    // to do, 10 when the ring lacks room, 0 to go on at once.
    if (mFinished.load(std::memory_order_relaxed) || mReader == nullptr)
        return 50;
    const std::size_t outputChunk = mResampled[0].size();
    if (mRing.Room() < outputChunk * 2)
        return 10;

    const juce::int64 length = mReader->lengthInSamples;
    // A source of 5000 frames is read as 2048, 2048 and 904, and the third chunk is the last. A
    // start position at or past the end gives 0 frames and finishes in the first slice.
    const int frames = static_cast<int>(std::min<juce::int64>(kChunk, std::max<juce::int64>(0, length - mPosition)));
    const bool last = mPosition + frames >= length;
    mDecoded.clear();
    if (frames > 0)
        mReader->read(&mDecoded, 0, frames, mPosition, true, true);
    if (mReader->numChannels < 2)
        mDecoded.copyFrom(1, 0, mDecoded, 0, 0, frames);
    mPosition += frames;

    if (mResamplers[0] == nullptr)
        WriteInterleaved(mDecoded.getReadPointer(0), mDecoded.getReadPointer(1), frames);
    else
    {
        // Both channels see the same input, so both resamplers consume and produce alike.
        int produced[2] = {0, 0};
        // One call may use only part of the input, so the loop advances by what was used and
        // written. For the last chunk it goes on with no input left, to flush what the resampler
        // still holds, until a call does nothing or the output is full.
        for (int c = 0; c < 2; ++c)
        {
            float* input = mDecoded.getWritePointer(c);
            int offset = 0;
            int used = 0;
            do
            {
                const int written = resample_process(mResamplers[c], mRatio, input + offset, frames - offset,
                                                     last ? 1 : 0, &used, mResampled[c].data() + produced[c],
                                                     static_cast<int>(outputChunk) - produced[c]);
                if (written <= 0 && used <= 0)
                    break;
                offset += used;
                produced[c] += std::max(0, written);
            } while ((offset < frames || last) && produced[c] < static_cast<int>(outputChunk));
        }
        WriteInterleaved(mResampled[0].data(), mResampled[1].data(), std::min(produced[0], produced[1]));
    }
    if (last)
        mFinished.store(true, std::memory_order_release);
    return 0;
}

void PreviewSource::Read(float* interleaved, int frames) noexcept
{
    const std::size_t wanted = static_cast<std::size_t>(frames) * 2;
    const std::size_t got = mRing.PopSome(interleaved, wanted);
    std::fill(interleaved + got, interleaved + wanted, 0.0f);
    // Only frames really popped are counted, not the silence filled in, so an underrun does not
    // shift the place where ForOutputRate resumes. A separate load and store is enough because
    // Read is the only writer.
    mFramesRead.store(mFramesRead.load(std::memory_order_relaxed) + static_cast<juce::int64>(got / 2),
                      std::memory_order_release);
}

// ---- AudioPreviewStreamer ------------------------------------------------------------------------

AudioPreviewStreamer::AudioPreviewStreamer(std::unique_ptr<juce::AudioFormat> format)
    : mFormat(format != nullptr ? std::move(format) : std::make_unique<juce::MP3AudioFormat>())
{
    // A step is one MixInto call with a current source, so a full fade lasts 24 blocks: with
    // 64-frame blocks at 48 kHz that is 1536 frames, or 32 ms.
    mGain.reset(kFadeSteps);
    mGain.setCurrentAndTargetValue(0.0f);
}

AudioPreviewStreamer::~AudioPreviewStreamer()
{
    // Processing has stopped: nothing runs MixInto any more.
    ReleaseSource(mHandOver.exchange(nullptr));
    ReleaseSource(mRetired.exchange(nullptr));
    ReleaseSource(mCurrent);
    mCurrent = nullptr;
    // ReleaseSource already stops a thread when its last client leaves. This wait, without a time
    // limit, makes sure both are stopped before the members are destroyed.
    for (juce::TimeSliceThread* thread : mThreads)
        thread->stopThread(-1);
}

juce::AudioFormat& AudioPreviewStreamer::Format() noexcept
{
    return *mFormat;
}

void AudioPreviewStreamer::SetUpProcessing(uint32_t maxBlockSize, double sampleRate)
{
    mBlockSize = maxBlockSize;
    mSampleRate = sampleRate;
    // Two floats per frame. A block size of 0 leaves the buffer empty, and MixInto then adds
    // nothing.
    mMix.assign(static_cast<std::size_t>(maxBlockSize) * 2, 0.0f);
    mGain.reset(kFadeSteps);
    if (sampleRate <= 0)
        return;
    // Processing is stopped, so the playing source can be swapped here too.
    mCurrent = ForOutputRate(mCurrent, sampleRate);
    if (PreviewSource* pending = mHandOver.exchange(nullptr, std::memory_order_acq_rel))
    {
        PreviewSource* rebuilt = ForOutputRate(pending, sampleRate);
        PreviewSource* expected = nullptr;
        if (!mHandOver.compare_exchange_strong(expected, rebuilt, std::memory_order_acq_rel))
            ReleaseSource(rebuilt); // a newer preview was handed over meanwhile
    }
}

PreviewSource* AudioPreviewStreamer::ForOutputRate(PreviewSource* source, double outputRate)
{
    if (source == nullptr || source->GetOutputRate() == outputRate)
        return source;
    juce::TimeSliceThread* thread = source->GetThread();
    if (thread != nullptr)
        thread->removeTimeSliceClient(source); // waits for a slice that is running
    // The reader moves into the new object, so the old source must be off its thread by now: a
    // slice still running would lose its reader in the middle of decoding.
    PreviewSource* rebuilt = source->ForOutputRate(outputRate).release();
    delete source;
    rebuilt->SetThread(thread);
    if (thread != nullptr)
    {
        thread->addTimeSliceClient(rebuilt);
        if (!thread->isThreadRunning())
            thread->startThread();
    }
    return rebuilt;
}

void AudioPreviewStreamer::SetUrl(const std::string& url)
{
    if (url == mUrl)
        return;
    mUrl = url;
    if (IsPlaying())
        SetPlaying(true);
}

void AudioPreviewStreamer::ReleaseSource(PreviewSource* source)
{
    if (source == nullptr)
        return;
    // The source leaves its thread before it is deleted, since the thread calls it through a plain
    // pointer. Both calls can wait, so this must not run on the audio thread.
    if (juce::TimeSliceThread* thread = source->GetThread())
    {
        thread->removeTimeSliceClient(source);
        if (thread->getNumClients() == 0)
            thread->stopThread(-1);
    }
    delete source;
}

void AudioPreviewStreamer::SetPlaying(bool play)
{
    // If the stream or its reader cannot be opened, control falls through to the stop path below,
    // so a failed start also fades out what is playing.
    if (play)
    {
        int status = -1;
        const juce::URL url(JuceCorvaneLib::Utf8ToJuce(mUrl));
        std::unique_ptr<juce::InputStream> stream =
            url.createInputStream(juce::URL::InputStreamOptions(juce::URL::ParameterHandling::inAddress)
                                      .withConnectionTimeoutMs(kConnectionTimeoutMs)
                                      .withNumRedirectsToFollow(kMaxRedirects)
                                      .withStatusCode(&status));
        if (stream != nullptr)
        {
            // The reader owns the stream from here on; with `true`, JUCE also deletes the stream
            // when no reader can be made.
            std::unique_ptr<juce::AudioFormatReader> reader(Format().createReaderFor(stream.release(), true));
            if (reader != nullptr)
            {
                juce::TimeSliceThread* thread = mThreads[mNextThread];
                mNextThread = 1 - mNextThread;
                // Before SetUpProcessing has given a rate, 48000 Hz is assumed; SetUpProcessing
                // rebuilds the source if the real rate differs.
                auto* source = new PreviewSource(std::move(reader), mSampleRate > 0 ? mSampleRate : 48000.0);
                source->SetThread(thread);
                thread->addTimeSliceClient(source);
                if (!thread->isThreadRunning())
                    thread->startThread();
                // The newest request wins: an earlier stop is withdrawn, and a source the audio
                // thread has not taken yet is replaced (and never played).
                mStopRequested.store(false, std::memory_order_release);
                // Published after the stop flag is cleared, so the block that takes this source
                // cannot also see the earlier stop and fade it out at once.
                ReleaseSource(mHandOver.exchange(source, std::memory_order_acq_rel));
                return;
            }
            CLog::GetInstance().Log("web", CLog::kError, "Cannot read audio stream from url ", mUrl,
                                    " | Error code: ", status);
        }
    }
    // A stop also withdraws a preview that has not started yet.
    ReleaseSource(mHandOver.exchange(nullptr, std::memory_order_acq_rel));
    mStopRequested.store(true, std::memory_order_release);
}

bool AudioPreviewStreamer::ReleaseFinished()
{
    ReleaseSource(mRetired.exchange(nullptr, std::memory_order_acq_rel));
    // True once per completed fade-out. A source retired by a swap is deleted above without
    // setting this flag.
    return mFadedOut.exchange(false, std::memory_order_acq_rel);
}

bool AudioPreviewStreamer::HasActiveSource() const noexcept
{
    return mPlaying.load(std::memory_order_acquire) || mHandOver.load(std::memory_order_acquire) != nullptr;
}

void AudioPreviewStreamer::MixInto(float* const* outputs, int channels, int frames) noexcept
{
    // A new source is taken only once the previous retired one has been released, so the audio
    // thread never has to drop a source it cannot free.
    if (mHandOver.load(std::memory_order_acquire) != nullptr && mRetired.load(std::memory_order_acquire) == nullptr)
        if (PreviewSource* incoming = mHandOver.exchange(nullptr, std::memory_order_acq_rel))
        {
            // The old source is cut, not faded: the gain carries on from its present value, so a
            // swap at full gain starts the new source at 1.0. A null mCurrent simply leaves
            // mRetired empty.
            mRetired.store(mCurrent, std::memory_order_release);
            mCurrent = incoming;
            mGain.setTargetValue(1.0f);
        }
    if (mStopRequested.exchange(false, std::memory_order_acq_rel))
        mGain.setTargetValue(0.0f);

    if (mCurrent != nullptr)
    {
        mPlaying.store(true, std::memory_order_release);
        const float gain = mGain.getNextValue();
        // A block larger than announced is mixed in pieces: with room for 512 frames, 1200 frames
        // go as 512, 512 and 176, all at the same gain.
        const int chunkFrames = std::max(1, static_cast<int>(mMix.size() / 2));
        for (int start = 0; start < frames && !mMix.empty(); start += chunkFrames)
        {
            const int n = std::min(chunkFrames, frames - start);
            mCurrent->Read(mMix.data(), n);
            if (channels >= 2)
                for (int k = 0; k < n; ++k)
                {
                    outputs[0][start + k] += mMix[2 * static_cast<std::size_t>(k)] * gain;
                    outputs[1][start + k] += mMix[2 * static_cast<std::size_t>(k) + 1] * gain;
                }
            else if (channels == 1)
                for (int k = 0; k < n; ++k)
                    outputs[0][start + k] +=
                        (mMix[2 * static_cast<std::size_t>(k)] + mMix[2 * static_cast<std::size_t>(k) + 1]) * gain * 0.5f;
        }
    }

    // The first block of a fade-in has already moved the gain above 0, so only a finished fade-out
    // gets here. If mRetired is still occupied, the source stays current at zero gain and the next
    // block tries again.
    if (mPlaying.load(std::memory_order_relaxed) && mGain.getCurrentValue() == 0.0f && !mGain.isSmoothing())
    {
        // Faded out: the source goes back to the message thread for release.
        if (mRetired.load(std::memory_order_acquire) == nullptr)
        {
            mRetired.store(mCurrent, std::memory_order_release);
            mCurrent = nullptr;
            mPlaying.store(false, std::memory_order_release);
            mFadedOut.store(true, std::memory_order_release);
        }
    }
}

} // namespace Corvane::WrapperLib
