#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace Corvane
{

namespace stlutils
{

/// Bounded lock-free job queue for exactly one producer thread and one consumer thread.
///
/// A ring of `capacity` slots with a read index and a write index. The storage is
/// allocated once at construction; pushing and popping never allocate, lock or wait,
/// so either side may be the audio thread.
///  - `TryPush` into a full queue fails and leaves the job with the caller, who then
///    destroys it without running it.
///  - `TryPop` moves the job out into the caller's object, destroys the slot and only
///    then advances the read index, so the producer can reuse the slot at once.
///  - Destroying the queue destroys the jobs still waiting without running them.
template <typename T>
class SpscQueue
{
    static_assert(std::is_nothrow_move_constructible_v<T>, "queue elements must be nothrow-movable");

public:
    explicit SpscQueue(std::size_t capacity)
        : mCapacity(capacity == 0 ? 1 : capacity), mSlots(std::make_unique<Slot[]>(mCapacity))
    {
    }

    SpscQueue(const SpscQueue&) = delete;
    SpscQueue& operator=(const SpscQueue&) = delete;

    ~SpscQueue()
    {
        std::size_t read = mRead.load(std::memory_order_relaxed);
        const std::size_t write = mWrite.load(std::memory_order_acquire);
        for (; read != write; ++read)
            mSlots[read % mCapacity].Get()->~T();
    }

    /// Producer side. Moves the job in and returns true, or returns false (job untouched) when full.
    bool TryPush(T&& job) noexcept
    {
        const std::size_t write = mWrite.load(std::memory_order_relaxed);
        if (write - mReadCache >= mCapacity)
        {
            mReadCache = mRead.load(std::memory_order_acquire);
            if (write - mReadCache >= mCapacity)
                return false;
        }
        ::new (mSlots[write % mCapacity].Raw()) T(std::move(job));
        mWrite.store(write + 1, std::memory_order_release);
        return true;
    }

    /// Producer side: builds the job in place. Returns false (nothing built) when full.
    template <typename... Args>
    bool TryEmplace(Args&&... args) noexcept(std::is_nothrow_constructible_v<T, Args&&...>)
    {
        const std::size_t write = mWrite.load(std::memory_order_relaxed);
        if (write - mReadCache >= mCapacity)
        {
            mReadCache = mRead.load(std::memory_order_acquire);
            if (write - mReadCache >= mCapacity)
                return false;
        }
        ::new (mSlots[write % mCapacity].Raw()) T(std::forward<Args>(args)...);
        mWrite.store(write + 1, std::memory_order_release);
        return true;
    }

    /// Consumer side. Moves the oldest job into `out` and returns true, or returns false when empty.
    bool TryPop(T& out) noexcept(std::is_nothrow_move_assignable_v<T>)
    {
        const std::size_t read = mRead.load(std::memory_order_relaxed);
        if (read == mWriteCache)
        {
            mWriteCache = mWrite.load(std::memory_order_acquire);
            if (read == mWriteCache)
                return false;
        }
        T* slot = mSlots[read % mCapacity].Get();
        out = std::move(*slot);
        slot->~T();
        mRead.store(read + 1, std::memory_order_release);
        return true;
    }

    /// Consumer side: pops one job and calls `run(job)` on the local copy. False when empty.
    template <typename Run>
    bool PopAndRun(Run&& run)
    {
        const std::size_t read = mRead.load(std::memory_order_relaxed);
        if (read == mWriteCache)
        {
            mWriteCache = mWrite.load(std::memory_order_acquire);
            if (read == mWriteCache)
                return false;
        }
        T* slot = mSlots[read % mCapacity].Get();
        T local(std::move(*slot));
        slot->~T();
        mRead.store(read + 1, std::memory_order_release);
        run(local);
        return true;
    }

    /// Number of waiting jobs; exact only when called from one of the two sides while the other is idle.
    std::size_t Size() const noexcept
    {
        return mWrite.load(std::memory_order_acquire) - mRead.load(std::memory_order_acquire);
    }
    bool Empty() const noexcept { return Size() == 0; }
    std::size_t Capacity() const noexcept { return mCapacity; }

private:
    struct Slot
    {
        alignas(T) unsigned char bytes[sizeof(T)];
        void* Raw() noexcept { return bytes; }
        T* Get() noexcept { return std::launder(reinterpret_cast<T*>(bytes)); }
    };

    static constexpr std::size_t kCacheLine = 64;

    const std::size_t mCapacity;
    const std::unique_ptr<Slot[]> mSlots;
    // Indices count up forever (a 64-bit counter does not wrap in practice); slot = index % capacity.
    alignas(kCacheLine) std::atomic<std::size_t> mWrite{0};
    std::size_t mReadCache = 0; // producer's last view of mRead
    alignas(kCacheLine) std::atomic<std::size_t> mRead{0};
    std::size_t mWriteCache = 0; // consumer's last view of mWrite
};

} // namespace stlutils

} // namespace Corvane
