#include "platform/ipp/FirFilter.h"

#include "platform/ipp/VectorOps.h"

#include <algorithm>

namespace platform::ipp
{

namespace
{
// Below this many taps the direct form is cheaper than any partitioning.
constexpr std::size_t kDirectLimit = 256;
// M of the partitioned form: balances M direct taps per sample against the FFT part's
// per-block transforms and (taps / M) spectrum products.
constexpr std::size_t kDefaultPartition = 128;
// The direct kernel reads up to one vector past the last output it writes.
constexpr std::size_t kWindowPadding = 32;

std::size_t RoundUpToEight(std::size_t n)
{
    return (n + 7) & ~std::size_t{7};
}
} // namespace

FirFilter::FirFilter() noexcept = default;
FirFilter::~FirFilter() = default;
FirFilter::FirFilter(FirFilter&&) noexcept = default;
FirFilter& FirFilter::operator=(FirFilter&&) noexcept = default;

void FirFilter::Init(const float* taps, std::size_t tapCount, FirAlgorithm algorithm, std::size_t partitionSize)
{
    mTapCount = tapCount;
    bool partitioned = algorithm == FirAlgorithm::Partitioned ||
                       (algorithm == FirAlgorithm::Auto && tapCount > kDirectLimit);
    std::size_t block = partitionSize ? partitionSize : kDefaultPartition;
    if (block < 8 || (block & (block - 1)) != 0)
        block = kDefaultPartition;
    if (partitioned && tapCount <= block)
        partitioned = false;

    mBlock = partitioned ? block : std::max<std::size_t>(RoundUpToEight(tapCount), 8);
    mDirectTaps = partitioned ? block : RoundUpToEight(tapCount);
    const std::size_t directTaps = std::min(tapCount, mDirectTaps);

    mReversedTaps.AllocateZeroed(std::max<std::size_t>(mDirectTaps, 8));
    // Zero taps appended after the real ones come first once reversed.
    for (std::size_t k = 0; k < directTaps; ++k)
        mReversedTaps[mDirectTaps - 1 - k] = taps[k];

    mWindow.AllocateZeroed(2 * mBlock + kWindowPadding);

    mTailPartitions = partitioned ? (tapCount - mBlock + mBlock - 1) / mBlock : 0;
    mTailSpectra.clear();
    mHistory.clear();
    mFft.reset();
    mSpectrumSum.Release();
    mTailOutput.Release();
    if (mTailPartitions)
    {
        const std::size_t fftSize = 2 * mBlock;
        mFft = std::make_unique<RealFft>(fftSize);
        const std::size_t spectrumFloats = fftSize + 4;
        const float scale = 1.0f / static_cast<float>(fftSize);
        mTailSpectra.resize(mTailPartitions);
        mHistory.resize(mTailPartitions);
        for (std::size_t p = 0; p < mTailPartitions; ++p)
        {
            AlignedBuffer<float>& spectrum = mTailSpectra[p];
            spectrum.AllocateZeroed(spectrumFloats);
            const std::size_t start = (p + 1) * mBlock;
            const std::size_t length = std::min(mBlock, tapCount - start);
            ScaleCopy(taps + start, scale, spectrum.Data(), length);
            mFft->Forward(spectrum.Data(), spectrum.Data());
            mHistory[p].AllocateZeroed(spectrumFloats);
        }
        mSpectrumSum.AllocateZeroed(spectrumFloats);
        mTailOutput.AllocateZeroed(mBlock);
    }
    Reset();
}

void FirFilter::Reset() noexcept
{
    mWindow.Zero();
    mFill = 0;
    mTailOutput.Zero();
    mNewest = 0;
    mHistoryFilled = 0;
}

void FirFilter::Process(const float* in, float* out, std::size_t n) noexcept
{
    if (mTapCount == 0)
    {
        Zero(out, n);
        return;
    }
    std::size_t done = 0;
    while (done < n)
    {
        const std::size_t count = std::min(n - done, mBlock - mFill);
        float* current = mWindow.Data() + mBlock + mFill;
        Copy(in + done, current, count);
        // out[t] = Σ_k h[k] x[t − k] over the direct taps: a sliding dot over the window, which
        // holds the M samples before the current block, so every x[t − k] with k < M is there.
        SlidingDot(mReversedTaps.Data(), mDirectTaps, current + 1 - mDirectTaps, out + done, count);
        if (mTailPartitions)
            Add(mTailOutput.Data() + mFill, out + done, count);
        mFill += count;
        done += count;
        if (mFill == mBlock)
            CompleteBlock();
    }
}

void FirFilter::CompleteBlock() noexcept
{
    if (mTailPartitions)
    {
        // Spectrum of the window (previous block, current block) into the ring.
        mNewest = mNewest == 0 ? mTailPartitions - 1 : mNewest - 1;
        AlignedBuffer<float>& newest = mHistory[mNewest];
        mFft->Forward(mWindow.Data(), newest.Data());
        newest[2 * mBlock + 2] = 0.f;
        newest[2 * mBlock + 3] = 0.f;
        mHistoryFilled = std::min(mHistoryFilled + 1, mTailPartitions);

        // The next block receives, from partition p (taps (p+1)M ..), the window p blocks back.
        const std::size_t floats = 2 * mBlock + 4;
        ComplexMultiply(newest.Data(), mTailSpectra[0].Data(), mSpectrumSum.Data(), floats);
        for (std::size_t p = 1; p < mHistoryFilled; ++p)
        {
            const std::size_t index = (mNewest + p) % mTailPartitions;
            ComplexMultiplyAccumulate(mHistory[index].Data(), mTailSpectra[p].Data(), mSpectrumSum.Data(), floats);
        }
        mFft->InverseUnscaled(mSpectrumSum.Data(), mSpectrumSum.Data());
        // Overlap-save: the second half holds the linear convolution for the block just completed,
        // which partition p + 1's delay of one block turns into the next block's contribution.
        Copy(mSpectrumSum.Data() + mBlock, mTailOutput.Data(), mBlock);
    }
    Copy(mWindow.Data() + mBlock, mWindow.Data(), mBlock);
    mFill = 0;
}

} // namespace platform::ipp
