#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace Corvane
{

namespace stlutils
{

/// Capacity argument of a queue whose capacity is chosen at construction.
inline constexpr std::size_t kRuntimeCapacity = 0;

/// Bounded lock-free queue for exactly one producer thread and one consumer thread.
///
/// A ring of slots with a read index and a write index, each on its own cache line. The
/// storage is allocated once at construction (`SpscQueue<T>`, capacity given at run time) or
/// held inline (`SpscQueue<T, N>`, so that a block of many queues is one allocation). Pushing
/// and popping never allocate, lock or wait, so either side may be the audio thread.
///  - `TryPush` into a full queue fails and leaves the job with the caller, who then
///    destroys it without running it.
///  - `TryPop` moves the job out into the caller's object, destroys the slot and only
///    then advances the read index, so the producer can reuse the slot at once.
///  - Destroying the queue destroys the jobs still waiting without running them.
/// Queues of trivially copyable records also move runs of records at once (`PushSome`,
/// `PopSome`), e.g. a stream of samples.
template <typename T, std::size_t N = kRuntimeCapacity>
class SpscQueue
{
    static_assert(std::is_nothrow_move_constructible_v<T>, "queue elements must be nothrow-movable");

public:
    explicit SpscQueue(std::size_t capacity)
        requires(N == kRuntimeCapacity)
        : mStorage(capacity)
    {
    }

    SpscQueue()
        requires(N != kRuntimeCapacity)
    = default;

    SpscQueue(const SpscQueue&) = delete;
    SpscQueue& operator=(const SpscQueue&) = delete;

    ~SpscQueue() { Clear(); }

    /// Producer side. Moves the job in and returns true, or returns false (job untouched) when full.
    bool TryPush(T&& job) noexcept { return TryEmplace(std::move(job)); }

    /// Producer side: copies the record in. False (nothing copied) when full.
    bool TryPush(const T& record) noexcept(std::is_nothrow_copy_constructible_v<T>) { return TryEmplace(record); }

    /// Producer side: builds the job in place. Returns false (nothing built) when full.
    template <typename... Args>
    bool TryEmplace(Args&&... args) noexcept(std::is_nothrow_constructible_v<T, Args&&...>)
    {
        const std::size_t write = mWrite.load(std::memory_order_relaxed);
        if (!HasRoomAt(write, 1))
            return false;
        ::new (SlotAt(write).Raw()) T(std::forward<Args>(args)...);
        mWrite.store(write + 1, std::memory_order_release);
        return true;
    }

    /// Consumer side. Moves the oldest job into `out` and returns true, or returns false when empty.
    bool TryPop(T& out) noexcept(std::is_nothrow_move_assignable_v<T>)
    {
        const std::size_t read = mRead.load(std::memory_order_relaxed);
        if (!HasWaitingAt(read))
            return false;
        T* slot = SlotAt(read).Get();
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
        if (!HasWaitingAt(read))
            return false;
        T* slot = SlotAt(read).Get();
        T local(std::move(*slot));
        slot->~T();
        mRead.store(read + 1, std::memory_order_release);
        run(local);
        return true;
    }

    /// Consumer side: destroys every waiting job without running it.
    void Clear() noexcept
    {
        std::size_t read = mRead.load(std::memory_order_relaxed);
        const std::size_t write = mWrite.load(std::memory_order_acquire);
        if constexpr (!std::is_trivially_destructible_v<T>)
            for (std::size_t i = read; i != write; ++i)
                SlotAt(i).Get()->~T();
        read = write;
        mRead.store(read, std::memory_order_release);
    }

    /// Producer side: whether a push would succeed now.
    bool HasRoom() const noexcept { return Room() > 0; }

    /// Producer side: free slots now.
    std::size_t Room() const noexcept
    {
        return Capacity() - (mWrite.load(std::memory_order_relaxed) - mRead.load(std::memory_order_acquire));
    }

    /// Producer side, trivially copyable records: copies min(room, n) records in order, wrapping
    /// at the end of the storage, then publishes them all; returns how many were copied.
    std::size_t PushSome(const T* records, std::size_t n) noexcept
        requires std::is_trivially_copyable_v<T>
    {
        const std::size_t write = mWrite.load(std::memory_order_relaxed);
        const std::size_t count = std::min(Room(), n);
        const std::size_t start = write % Capacity();
        const std::size_t first = std::min(count, Capacity() - start);
        std::memcpy(Slots() + start, records, first * sizeof(T));
        std::memcpy(Slots(), records + first, (count - first) * sizeof(T));
        mWrite.store(write + count, std::memory_order_release);
        return count;
    }

    /// Consumer side, trivially copyable records: copies out up to n records (as many as are
    /// waiting), in order, and frees their slots; returns how many were copied.
    std::size_t PopSome(T* out, std::size_t n) noexcept
        requires std::is_trivially_copyable_v<T>
    {
        const std::size_t read = mRead.load(std::memory_order_relaxed);
        const std::size_t count = std::min(mWrite.load(std::memory_order_acquire) - read, n);
        const std::size_t start = read % Capacity();
        const std::size_t first = std::min(count, Capacity() - start);
        std::memcpy(out, Slots() + start, first * sizeof(T));
        std::memcpy(out + first, Slots(), (count - first) * sizeof(T));
        mRead.store(read + count, std::memory_order_release);
        return count;
    }

    /// Number of waiting jobs; exact only when called from one of the two sides while the other is idle.
    std::size_t Size() const noexcept
    {
        return mWrite.load(std::memory_order_acquire) - mRead.load(std::memory_order_acquire);
    }
    bool Empty() const noexcept { return Size() == 0; }
    std::size_t Capacity() const noexcept { return mStorage.Capacity(); }

private:
    struct Slot
    {
        alignas(T) unsigned char bytes[sizeof(T)];
        void* Raw() noexcept { return bytes; }
        T* Get() noexcept { return std::launder(reinterpret_cast<T*>(bytes)); }
    };
    static_assert(sizeof(Slot) == sizeof(T), "slots lie back to back like an array of records");

    struct HeapSlots
    {
        explicit HeapSlots(std::size_t capacity)
            : capacity(capacity == 0 ? 1 : capacity), slots(std::make_unique<Slot[]>(this->capacity))
        {
        }
        Slot* Data() noexcept { return slots.get(); }
        std::size_t Capacity() const noexcept { return capacity; }

        const std::size_t capacity;
        const std::unique_ptr<Slot[]> slots;
    };

    struct InlineSlots
    {
        Slot* Data() noexcept { return slots.data(); }
        static constexpr std::size_t Capacity() noexcept { return N; }

        std::array<Slot, N> slots;
    };

    using Storage = std::conditional_t<N == kRuntimeCapacity, HeapSlots, InlineSlots>;

    Slot& SlotAt(std::size_t index) noexcept { return mStorage.Data()[index % Capacity()]; }
    Slot* Slots() noexcept { return mStorage.Data(); }

    // Each side re-reads the other side's index only when its cached view says full or empty.
    bool HasRoomAt(std::size_t write, std::size_t n) noexcept
    {
        if (write - mReadCache + n <= Capacity())
            return true;
        mReadCache = mRead.load(std::memory_order_acquire);
        return write - mReadCache + n <= Capacity();
    }
    bool HasWaitingAt(std::size_t read) noexcept
    {
        if (read != mWriteCache)
            return true;
        mWriteCache = mWrite.load(std::memory_order_acquire);
        return read != mWriteCache;
    }

    static constexpr std::size_t kCacheLine = 64;

    // Indices count up forever (a 64-bit counter does not wrap in practice); slot = index % capacity.
    alignas(kCacheLine) std::atomic<std::size_t> mWrite{0};
    std::size_t mReadCache = 0; // producer's last view of mRead
    alignas(kCacheLine) std::atomic<std::size_t> mRead{0};
    std::size_t mWriteCache = 0; // consumer's last view of mWrite
    alignas(kCacheLine) Storage mStorage;
};

} // namespace stlutils

} // namespace Corvane
