#pragma once

#include <cstddef>
#include <cstdint>

namespace Corvane::dsp
{

/// One 16-byte-aligned float allocation made during set-up, holding `channels` buffers of
/// `frames` rounded up to a multiple of 4 (the loops of the audio path work on four
/// frames at a time). Zero-filled on allocation. Move-only; never reallocates by itself.
///
/// Every channel is preceded by four floats of its own, so `Channel(i)[-1]` is always
/// readable: it is the marker by which a buffer handed to a module input says that it
/// carries a modulation signal (0 = not connected, see `ModuleParam::GetModulatedValue`).
class AlignedBuffer
{
public:
    static constexpr std::size_t kAlignment = 16;

    AlignedBuffer() noexcept = default;
    AlignedBuffer(uint32_t channels, uint32_t frames) { Allocate(channels, frames); }
    ~AlignedBuffer();

    AlignedBuffer(AlignedBuffer&& other) noexcept;
    AlignedBuffer& operator=(AlignedBuffer&& other) noexcept;
    AlignedBuffer(const AlignedBuffer&) = delete;
    AlignedBuffer& operator=(const AlignedBuffer&) = delete;

    /// Frees the previous storage and allocates a zeroed one (std::bad_alloc on failure).
    void Allocate(uint32_t channels, uint32_t frames);
    void Free() noexcept;
    /// Zeroes every channel.
    void Zero() noexcept;

    static uint32_t RoundUp4(uint32_t frames) noexcept { return (frames + 3u) & ~3u; }

    float* Channel(uint32_t index) noexcept { return mData + kHeader + static_cast<std::size_t>(index) * mStride; }
    const float* Channel(uint32_t index) const noexcept
    {
        return mData + kHeader + static_cast<std::size_t>(index) * mStride;
    }
    /// Marks channel `index` as a connected modulation source (or not).
    void SetModulationMarker(uint32_t index, bool connected) noexcept { Channel(index)[-1] = connected ? 1.0f : 0.0f; }
    uint32_t GetChannelCount() const noexcept { return mChannels; }
    /// Usable frames per channel (the requested frames rounded up to a multiple of 4).
    uint32_t GetFrames() const noexcept { return mFrames; }
    bool IsAllocated() const noexcept { return mData != nullptr; }

private:
    static constexpr uint32_t kHeader = 4; ///< floats before each channel (keeps 16-byte alignment)

    float* mData = nullptr;
    uint32_t mChannels = 0;
    uint32_t mFrames = 0; ///< usable frames per channel
    uint32_t mStride = 0; ///< header + frames
    std::size_t mTotal = 0;
};

} // namespace Corvane::dsp
