#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

namespace Corvane::WrapperLib
{

/// Write and read indices of a single-producer, single-consumer ring of capacity N stored in
/// N + 1 places: empty when the indices are equal, full when write + 1 (mod N + 1) is read.
/// The producer stores a record before it publishes the new write index; the consumer reads a
/// record before it publishes the new read index. The two indices sit on their own cache lines.
struct SpscRingIndices
{
    alignas(64) std::atomic<uint64_t> write{0};
    alignas(64) std::atomic<uint64_t> read{0};
};

/// A ring of trivially copyable records with its storage inline, so that every queue of a
/// process-data block lives in the block's one allocation. Never allocates, locks or waits.
template <typename T, std::size_t N>
class FixedSpscRing
{
    static_assert(std::is_trivially_copyable_v<T>, "ring records are copied as bytes");

public:
    static constexpr std::size_t kCapacity = N;
    static constexpr std::size_t kPlaces = N + 1;

    /// Producer: false (ring unchanged) when full.
    bool Push(const T& record) noexcept
    {
        const uint64_t write = mIndices.write.load(std::memory_order_relaxed);
        const uint64_t next = write + 1 == kPlaces ? 0 : write + 1;
        if (next == mIndices.read.load(std::memory_order_acquire))
            return false;
        mRecords[write] = record;
        mIndices.write.store(next, std::memory_order_release);
        return true;
    }

    /// Consumer: false when empty.
    bool Pop(T& record) noexcept
    {
        const uint64_t read = mIndices.read.load(std::memory_order_relaxed);
        if (read == mIndices.write.load(std::memory_order_acquire))
            return false;
        record = mRecords[read];
        mIndices.read.store(read + 1 == kPlaces ? 0 : read + 1, std::memory_order_release);
        return true;
    }

    /// Consumer: the oldest record without removing it, or null when empty.
    const T* Peek() const noexcept
    {
        const uint64_t read = mIndices.read.load(std::memory_order_relaxed);
        if (read == mIndices.write.load(std::memory_order_acquire))
            return nullptr;
        return &mRecords[read];
    }

    /// Consumer: empties the ring (read index := write index).
    void Clear() noexcept { mIndices.read.store(mIndices.write.load(std::memory_order_acquire), std::memory_order_release); }

    bool Empty() const noexcept
    {
        return mIndices.read.load(std::memory_order_acquire) == mIndices.write.load(std::memory_order_acquire);
    }
    /// Producer: whether a push would succeed now.
    bool HasRoom() const noexcept
    {
        const uint64_t write = mIndices.write.load(std::memory_order_relaxed);
        const uint64_t next = write + 1 == kPlaces ? 0 : write + 1;
        return next != mIndices.read.load(std::memory_order_acquire);
    }
    /// Records waiting (exact only from one of the two sides while the other is idle).
    std::size_t Size() const noexcept
    {
        const uint64_t write = mIndices.write.load(std::memory_order_acquire);
        const uint64_t read = mIndices.read.load(std::memory_order_acquire);
        return static_cast<std::size_t>(write >= read ? write - read : kPlaces - read + write);
    }

private:
    SpscRingIndices mIndices;
    std::array<T, kPlaces> mRecords{};
};

/// A ring of floats whose capacity is chosen at run time (a feedback stream of a processor):
/// the audio thread writes blocks, the user interface reads what is there. Same index rules as
/// FixedSpscRing; the storage is allocated once at construction.
class FloatStreamRing
{
public:
    explicit FloatStreamRing(std::size_t capacity)
        : mPlaces(capacity + 1), mStorage(std::make_unique<float[]>(capacity + 1))
    {
    }

    std::size_t Capacity() const noexcept { return mPlaces - 1; }

    /// Producer: free places now.
    std::size_t Free() const noexcept
    {
        const uint64_t write = mIndices.write.load(std::memory_order_relaxed);
        const uint64_t read = mIndices.read.load(std::memory_order_acquire);
        const std::size_t used = write >= read ? write - read : mPlaces - read + write;
        return Capacity() - used;
    }

    /// Producer: writes min(free places, n) floats, wrapping at the end of the storage, then
    /// publishes them; returns how many were written.
    std::size_t Write(const float* samples, std::size_t n) noexcept
    {
        const std::size_t count = std::min(Free(), n);
        uint64_t write = mIndices.write.load(std::memory_order_relaxed);
        const std::size_t first = std::min(count, mPlaces - static_cast<std::size_t>(write));
        std::copy_n(samples, first, mStorage.get() + write);
        std::copy_n(samples + first, count - first, mStorage.get());
        write += count;
        if (write >= mPlaces)
            write -= mPlaces;
        mIndices.write.store(write, std::memory_order_release);
        return count;
    }

    /// Consumer: reads up to n floats (as many as are there), in order; returns the count.
    std::size_t Read(float* out, std::size_t n) noexcept
    {
        uint64_t read = mIndices.read.load(std::memory_order_relaxed);
        const uint64_t write = mIndices.write.load(std::memory_order_acquire);
        const std::size_t available = write >= read ? write - read : mPlaces - read + write;
        const std::size_t count = std::min(available, n);
        const std::size_t first = std::min(count, mPlaces - static_cast<std::size_t>(read));
        std::copy_n(mStorage.get() + read, first, out);
        std::copy_n(mStorage.get(), count - first, out + first);
        read += count;
        if (read >= mPlaces)
            read -= mPlaces;
        mIndices.read.store(read, std::memory_order_release);
        return count;
    }

    /// Consumer: drops everything waiting.
    void Drain() noexcept { mIndices.read.store(mIndices.write.load(std::memory_order_acquire), std::memory_order_release); }

private:
    SpscRingIndices mIndices;
    std::size_t mPlaces;
    std::unique_ptr<float[]> mStorage;
};

} // namespace Corvane::WrapperLib
