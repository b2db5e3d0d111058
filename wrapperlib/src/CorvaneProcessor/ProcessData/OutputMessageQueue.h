#pragma once

#include "wrapperlib/src/CorvaneProcessor/ProcessData/ProcessDataTypes.h"
#include "basictools/threads/SpscQueue.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace Corvane::WrapperLib
{

/// The queue of one slot's output data messages (audio thread -> message thread) with the byte
/// storage their data lives in while they travel.
///
/// The pool is a ring of bytes: allocations (audio thread) are handed out in order and must be
/// released (message thread) in the same order; the allocation position belongs to the audio
/// thread, the release position is published by the message thread with an atomic exchange.
/// A message whose data does not fit the pool (larger than 8192 bytes, or the pool is full)
/// takes one of a few pre-allocated overflow blocks, claimed and released through an atomic
/// flag each; the audio thread never falls back to the C heap.
class OutputMessageQueue
{
public:
    static constexpr std::size_t kCapacity = 512;
    static constexpr std::size_t kPoolSize = 40961;
    static constexpr std::size_t kMaxPoolAllocation = 8192;
    static constexpr std::size_t kPoolWrapLimit = 32768;
    static constexpr std::size_t kOverflowBlocks = 4;
    static constexpr std::size_t kOverflowBlockSize = 65536;

    // ---- Audio thread ---------------------------------------------------------------------------

    /// Pool allocation of `size` bytes; null (positions unchanged) when it does not fit.
    uint8_t* AllocateFromPool(std::size_t size) noexcept;
    /// A free overflow block for `size` bytes (at most kOverflowBlockSize); null when none.
    uint8_t* ClaimOverflowBlock(std::size_t size) noexcept;
    bool HasRoom() const noexcept { return mRing.HasRoom(); }
    bool Push(const OutputDataMessage& message) noexcept { return mRing.TryPush(message); }

    // ---- Message thread --------------------------------------------------------------------------

    /// Takes the oldest message; false when empty. A pool message whose data is not where the
    /// next release expects it throws std::logic_error "forgot to free".
    bool Pop(OutputDataMessage& message);
    /// Releases a popped message's data and clears the message. Throws std::logic_error "invalid
    /// free" for a message without data and "double free" for pool data out of order.
    void Free(OutputDataMessage& message);

    std::size_t GetAllocationPosition() const noexcept { return mAllocation; }
    std::size_t GetReleasePosition() const noexcept { return mRelease.load(std::memory_order_acquire); }
    const uint8_t* PoolStart() const noexcept { return mPool.data(); }
    bool Empty() const noexcept { return mRing.Empty(); }

private:
    stlutils::SpscQueue<OutputDataMessage, kCapacity> mRing;
    std::array<uint8_t, kPoolSize> mPool{};
    std::size_t mAllocation = 0;             ///< audio thread only
    std::atomic<std::size_t> mRelease{0};    ///< written by the message thread
    std::array<std::array<uint8_t, kOverflowBlockSize>, kOverflowBlocks> mOverflow{};
    std::array<std::atomic<bool>, kOverflowBlocks> mOverflowInUse{};
};

} // namespace Corvane::WrapperLib
