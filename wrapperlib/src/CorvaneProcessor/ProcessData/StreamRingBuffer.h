#pragma once

#include "basictools/threads/SpscQueue.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace Corvane::WrapperLib
{

/// One feedback stream of a slot's processor (audio the processor produces besides its outputs,
/// e.g. for a scope): the audio thread writes each block into a ring of 200 ms, the user interface
/// reads it. The ring is replaced only while processing is being set up; the spin lock guards the
/// pointer between that replacement and user-interface readers (the audio thread writes without
/// it). Kept by value in a vector: moving an element leaves its lock free and forgets the sample
/// rate, so that the next SetSampleRate allocates again.
class StreamRingBuffer
{
public:
    StreamRingBuffer() = default;
    StreamRingBuffer(StreamRingBuffer&& other) noexcept;
    StreamRingBuffer& operator=(StreamRingBuffer&& other) noexcept;
    StreamRingBuffer(const StreamRingBuffer&) = delete;
    StreamRingBuffer& operator=(const StreamRingBuffer&) = delete;
    ~StreamRingBuffer();

    /// Gives the stream a new ring of floor(rate x 0.2) floats (nothing for the same rate or NaN).
    /// Message thread.
    void SetSampleRate(float rate);

    float GetSampleRate() const noexcept { return mSampleRate; }
    /// The ring for the audio thread (null while none); no lock.
    stlutils::SpscQueue<float>* GetRing() noexcept { return mRing.get(); }

    /// User interface: reads up to n floats under the spin lock; returns how many.
    std::size_t Read(float* out, std::size_t n);

    void Lock() noexcept;
    void Unlock() noexcept { mSpinLock.exchange(0, std::memory_order_release); }

private:
    std::atomic<int32_t> mSpinLock{0};
    std::unique_ptr<stlutils::SpscQueue<float>> mRing;
    float mSampleRate = 0.0f;
};

} // namespace Corvane::WrapperLib
