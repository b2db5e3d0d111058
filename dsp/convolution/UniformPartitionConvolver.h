#pragma once

#include "platform/ipp/AlignedMemory.h"
#include "platform/ipp/RealFft.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace Corvane::dsp
{

/// Convolves one channel with one stretch of an impulse response, cut into P partitions of N
/// samples, by uniformly partitioned overlap-save: a frequency-domain delay line of the last P
/// input spectra against the P partition spectra. Takes exactly N new samples per result block;
/// each result block is tagged with its sample position in the whole convolution.
///
/// Spectra are packed real-FFT spectra of 2N + 4 floats (N + 1 interleaved complex values and a
/// zero pair). Construction allocates and plans; the processing calls allocate nothing.
class UniformPartitionConvolver
{
public:
    /// response: the whole impulse response; partition i covers response samples
    /// offset + i·N .. offset + (i+1)·N − 1 (zero beyond its end).
    UniformPartitionConvolver(std::span<const float> response, std::size_t partitionSize,
                              std::size_t partitionCount, std::size_t offset);
    UniformPartitionConvolver(UniformPartitionConvolver&&) noexcept;
    UniformPartitionConvolver& operator=(UniformPartitionConvolver&&) noexcept;
    UniformPartitionConvolver(const UniformPartitionConvolver&) = delete;
    UniformPartitionConvolver& operator=(const UniformPartitionConvolver&) = delete;
    ~UniformPartitionConvolver();

    /// Takes n ≤ N samples; false (and nothing changes) for more.
    bool BlockProcess(std::size_t n, const float* samples) noexcept;

    /// As BlockProcess, for worker threads: stops early (false, state left half-updated) as soon as
    /// `discard` is positive at one of its checks. The engine resets the convolver after any flush.
    bool AbortableBlockProcess(std::size_t n, const float* samples, const std::atomic<int32_t>& discard) noexcept;

    /// Back to silence.
    void Reset() noexcept;

    /// Copies the latest N result samples into dst when they have not been taken yet, then counts
    /// them taken (ReadPosition and OutputPosition advance by N). False when nothing is unread.
    bool TakeResult(float* dst) noexcept;

    std::size_t PartitionSize() const noexcept { return mPartitionSize; }
    std::size_t PartitionCount() const noexcept { return mSpectra.size(); }
    std::size_t Offset() const noexcept { return mOffset; }
    /// Position of the first sample of the latest result (sample N of the accumulator).
    uint64_t OutputPosition() const noexcept { return mOutputPosition; }
    /// Result samples already taken from the latest result.
    std::size_t ReadPosition() const noexcept { return mReadPosition; }

private:
    template <bool Abortable>
    bool Run(std::size_t n, const float* samples, const std::atomic<int32_t>* discard) noexcept;

    std::size_t mPartitionSize = 0; // N
    std::size_t mOffset = 0;
    std::size_t mFftSize = 0;       // 2N
    std::unique_ptr<platform::ipp::RealFft> mFft;
    std::vector<platform::ipp::AlignedBuffer<float>> mSpectra; // H(0..P−1), scaled by 1/(2N)
    std::vector<platform::ipp::AlignedBuffer<float>> mHistory; // input spectra, the delay line
    std::vector<uint8_t> mEmpty;                               // 1 while a history entry holds nothing
    int64_t mCursor = -1;                                      // history index of the newest spectrum
    platform::ipp::AlignedBuffer<float> mInput;                // previous N samples, then the new ones
    platform::ipp::AlignedBuffer<float> mAccumulator;          // spectrum sum, then the time-domain result
    std::size_t mInputFill = 0;
    std::size_t mReadPosition = 0;
    uint64_t mTotalIn = 0;
    uint64_t mOutputPosition = 0;
    uint64_t mStartPosition = 0;
};

} // namespace Corvane::dsp
