/*
 * Owns one zeroed float block laid out as a header before each channel plus a closing header, so a
 * channel's address follows from the stride alone. Allocate and move assignment both release the
 * old block through Free first, and a moved-from buffer is left in the same empty state that Free
 * leaves.
 */
#include "dsp/tools/AlignedBuffer.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace Corvane::dsp
{

AlignedBuffer::~AlignedBuffer()
{
    Free();
}

AlignedBuffer::AlignedBuffer(AlignedBuffer&& other) noexcept
    : mData(std::exchange(other.mData, nullptr)),
      mChannels(std::exchange(other.mChannels, 0)),
      mFrames(std::exchange(other.mFrames, 0)),
      mStride(std::exchange(other.mStride, 0)),
      mTotal(std::exchange(other.mTotal, 0))
{
}

AlignedBuffer& AlignedBuffer::operator=(AlignedBuffer&& other) noexcept
{
    if (this != &other)
    {
        Free();
        mData = std::exchange(other.mData, nullptr);
        mChannels = std::exchange(other.mChannels, 0);
        mFrames = std::exchange(other.mFrames, 0);
        mStride = std::exchange(other.mStride, 0);
        mTotal = std::exchange(other.mTotal, 0);
    }
    return *this;
}

void AlignedBuffer::Allocate(uint32_t channels, uint32_t frames)
{
    Free();
    const uint32_t rounded = RoundUp4(frames);
    const uint32_t stride = kHeader + rounded;
    // The trailing header keeps the last channel's end 16-byte aligned too.
    const std::size_t total = static_cast<std::size_t>(stride) * channels + kHeader;
    // For 2 channels of 30 frames, rounded is 32, stride 36 and total 76 floats, or 304 bytes: a
    // multiple of kAlignment, as std::aligned_alloc expects.
    void* memory = std::aligned_alloc(kAlignment, total * sizeof(float));
    if (memory == nullptr)
        throw std::bad_alloc();
    mData = static_cast<float*>(memory);
    mChannels = channels;
    mFrames = rounded;
    mStride = stride;
    mTotal = total;
    std::memset(mData, 0, total * sizeof(float));
}

void AlignedBuffer::Free() noexcept
{
    std::free(mData);
    mData = nullptr;
    mChannels = 0;
    mFrames = 0;
    mStride = 0;
    mTotal = 0;
}

void AlignedBuffer::Zero() noexcept
{
    // The four floats before each channel are skipped, so modulation markers survive.
    for (uint32_t c = 0; c < mChannels; ++c)
        std::memset(Channel(c), 0, static_cast<std::size_t>(mFrames) * sizeof(float));
}

} // namespace Corvane::dsp
