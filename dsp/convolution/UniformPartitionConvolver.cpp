/*
 * Filters a stream by summing products of short spectra instead of running one long filter. Run
 * gathers samples in mInput and, once N new ones are there, transforms them together with the N
 * before them, multiplies the recent input spectra by the matching partition spectra and leaves
 * the result in mAccumulator. TakeResult hands that result out, which has to happen before the
 * next block completes and overwrites it. Both processing entry points share Run, which relies on
 * the cursor and fill level that Reset establishes.
 */
#include "dsp/convolution/UniformPartitionConvolver.h"

#include "platform/ipp/VectorOps.h"

#include <algorithm>

namespace Corvane::dsp
{

using platform::ipp::AlignedBuffer;

UniformPartitionConvolver::UniformPartitionConvolver(std::span<const float> response, std::size_t partitionSize,
                                                     std::size_t partitionCount, std::size_t offset)
    : mPartitionSize(partitionSize), mOffset(offset), mFftSize(2 * partitionSize)
{
    const std::size_t n = partitionSize;
    mFft = std::make_unique<platform::ipp::RealFft>(mFftSize);
    const std::size_t spectrumFloats = 2 * n + 4;
    mInput.AllocateZeroed(2 * n);
    mAccumulator.AllocateZeroed(spectrumFloats);
    mHistory.resize(partitionCount);
    for (AlignedBuffer<float>& entry : mHistory)
        entry.AllocateZeroed(spectrumFloats);
    mEmpty.assign(partitionCount, 1);

    // The inverse transform's 1/(2N) is folded into the partition spectra, so processing uses
    // the unscaled inverse.
    const float scale = 1.0f / static_cast<float>(mFftSize);
    mSpectra.resize(partitionCount);
    for (std::size_t i = 0; i < partitionCount; ++i)
    {
        AlignedBuffer<float>& spectrum = mSpectra[i];
        spectrum.AllocateZeroed(spectrumFloats);
        // With 9 response samples, N = 4 and offset 2, partition 0 takes samples 2 to 5 and
        // partition 1 takes 6 to 8 plus a zero. The upper N samples stay zero as well;
        // overlap-save needs that padding to keep N result samples free of wrap-around.
        const std::size_t start = i * n + offset;
        if (start < response.size())
            platform::ipp::ScaleCopy(response.data() + start, scale, spectrum.Data(),
                                     std::min(n, response.size() - start));
        mFft->Forward(spectrum.Data(), spectrum.Data());
    }
    Reset();
}

UniformPartitionConvolver::UniformPartitionConvolver(UniformPartitionConvolver&&) noexcept = default;
UniformPartitionConvolver& UniformPartitionConvolver::operator=(UniformPartitionConvolver&&) noexcept = default;
UniformPartitionConvolver::~UniformPartitionConvolver() = default;

void UniformPartitionConvolver::Reset() noexcept
{
    // Flagging the spectra as empty spares clearing them. Likewise the lower half of mInput is
    // enough to zero, because the upper half is refilled before the next transform.
    std::fill(mEmpty.begin(), mEmpty.end(), uint8_t{1});
    mCursor = static_cast<int64_t>(mHistory.size()) - 1;
    mInputFill = mPartitionSize;
    mReadPosition = mPartitionSize;
    platform::ipp::Zero(mInput.Data(), mPartitionSize);
    mTotalIn = 0;
}

bool UniformPartitionConvolver::BlockProcess(std::size_t n, const float* samples) noexcept
{
    return Run<false>(n, samples, nullptr);
}

bool UniformPartitionConvolver::AbortableBlockProcess(std::size_t n, const float* samples,
                                                      const std::atomic<int32_t>& discard) noexcept
{
    return Run<true>(n, samples, &discard);
}

template <bool Abortable>
bool UniformPartitionConvolver::Run(std::size_t n, const float* x, const std::atomic<int32_t>* discard) noexcept
{
    auto aborted = [discard]() noexcept {
        if constexpr (Abortable)
            return discard->load(std::memory_order_acquire) > 0;
        else
            return false;
    };
    const std::size_t N = mPartitionSize;
    // The fill level lies between N and 2N - 1 on entry, so with n <= N a call completes at most
    // one block.
    if (n > N || aborted())
        return false;

    const std::size_t fillBefore = mInputFill;
    if (fillBefore + n < 2 * N)
    {
        platform::ipp::Copy(x, mInput.Data() + fillBefore, n);
        mInputFill += n;
        mTotalIn += n;
        return true;
    }

    const std::size_t needed = 2 * N - fillBefore;
    platform::ipp::Copy(x, mInput.Data() + fillBefore, needed);
    if (aborted())
        return false;

    const std::size_t P = mHistory.size();
    const std::size_t cursor = static_cast<std::size_t>(mCursor);
    const std::size_t floats = 2 * N + 4;
    float* newest = mHistory[cursor].Data();
    mFft->Forward(mInput.Data(), newest);
    mEmpty[cursor] = 0;
    if (aborted())
        return false;

    platform::ipp::ComplexMultiply(newest, mSpectra[0].Data(), mAccumulator.Data(), floats);
    for (std::size_t i = 1; i < P; ++i)
    {
        // The cursor steps down once per block, so the entry i places above it is i blocks old.
        // With P = 4 the first block lands in 3 and the second in 2, where (2 + 1) % 4 finds the
        // first again.
        const std::size_t j = (cursor + i) % P;
        if (!mEmpty[j])
            platform::ipp::ComplexMultiplyAccumulate(mHistory[j].Data(), mSpectra[i].Data(), mAccumulator.Data(),
                                                     floats);
        if (aborted())
            return false;
    }
    mCursor = static_cast<int64_t>(cursor == 0 ? P : cursor) - 1;

    mFft->InverseUnscaled(mAccumulator.Data(), mAccumulator.Data());
    // mTotalIn still excludes this call's samples. With N = 64, offset 0 and two calls of 48, the
    // second gives 48 - 112 + 64 = 0, the start of the first result; unsigned wrap-around cancels
    // out.
    mOutputPosition = mStartPosition + mTotalIn + mOffset - fillBefore + N;
    mReadPosition = 0;
    if (aborted())
        return false;

    platform::ipp::Copy(mInput.Data() + N, mInput.Data(), N);
    mInputFill = N;
    if (n > needed)
    {
        platform::ipp::Copy(x + needed, mInput.Data() + N, n - needed);
        mInputFill += n - needed;
    }
    mTotalIn += n;
    return true;
}

bool UniformPartitionConvolver::TakeResult(float* dst) noexcept
{
    const std::size_t N = mPartitionSize;
    // mReadPosition is either 0 (unread) or N (taken), so a result is handed out whole.
    if (N - mReadPosition < N)
        return false;
    platform::ipp::Copy(mAccumulator.Data() + N + mReadPosition, dst, N);
    mReadPosition += N;
    mOutputPosition += N;
    return true;
}

} // namespace Corvane::dsp
