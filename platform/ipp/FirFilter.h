#pragma once

#include "platform/ipp/AlignedMemory.h"
#include "platform/ipp/RealFft.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace platform::ipp
{

/// How a FirFilter computes its taps.
enum class FirAlgorithm
{
    Auto,        ///< direct form for short filters, partitioned FFT for long ones
    Direct,      ///< direct form over every tap
    Partitioned, ///< direct form over the first partition, FFT-based for the rest
};

/// Single-rate, zero-latency FIR filter on one channel: y[t] = Σ_k h[k] x[t − k].
///
/// Either the plain direct form, or, for long filters, the direct form over the first M taps
/// and a uniformly partitioned frequency-domain convolution (partitions of M) for the rest: the
/// FFT part of an input block is computed when the block is complete and is due only one block
/// later, so the output has no latency whatever the call sizes are. Its state (the delay line,
/// or the delay line plus the spectra of past blocks) lives in the object.
///
/// Init allocates and plans (set-up threads only); Reset and Process allocate nothing and take
/// no lock (audio thread).
class FirFilter
{
public:
    FirFilter() noexcept;
    ~FirFilter();
    FirFilter(FirFilter&&) noexcept;
    FirFilter& operator=(FirFilter&&) noexcept;
    FirFilter(const FirFilter&) = delete;
    FirFilter& operator=(const FirFilter&) = delete;

    /// Copies tapCount taps (0 taps: the filter outputs silence) and clears the state.
    /// partitionSize: M for the partitioned form (a power of two ≥ 8; 0 picks one).
    void Init(const float* taps, std::size_t tapCount, FirAlgorithm algorithm = FirAlgorithm::Auto,
              std::size_t partitionSize = 0);

    /// Back to silence (the delay line and the spectra of past input set to zero).
    void Reset() noexcept;

    /// Filters n samples (any n); in may equal out.
    void Process(const float* in, float* out, std::size_t n) noexcept;

    std::size_t TapCount() const noexcept { return mTapCount; }
    /// True when the filter runs the partitioned (FFT-based) form.
    bool IsPartitioned() const noexcept { return mTailPartitions > 0; }

private:
    void CompleteBlock() noexcept;

    std::size_t mTapCount = 0;
    std::size_t mBlock = 0;       // M: direct taps, and the block length of the FFT part
    std::size_t mDirectTaps = 0;  // direct taps rounded up to a multiple of 8 (zero taps appended)
    AlignedBuffer<float> mReversedTaps; // the direct taps, last first
    AlignedBuffer<float> mWindow;       // previous block, then the current one (2M + padding)
    std::size_t mFill = 0;              // samples of the current block received

    // FFT part: taps M .. tapCount − 1 in partitions of M, each partition's spectrum scaled by 1/(2M).
    std::size_t mTailPartitions = 0;
    std::unique_ptr<RealFft> mFft;
    std::vector<AlignedBuffer<float>> mTailSpectra;
    std::vector<AlignedBuffer<float>> mHistory; // spectra of past windows, a ring
    std::size_t mNewest = 0;                    // ring index of the newest window spectrum
    std::size_t mHistoryFilled = 0;             // windows seen since the last reset (capped)
    AlignedBuffer<float> mSpectrumSum;          // accumulator, then the time-domain result
    AlignedBuffer<float> mTailOutput;           // FFT part's contribution to the current block
};

} // namespace platform::ipp
