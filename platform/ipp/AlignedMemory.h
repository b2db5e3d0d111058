#pragma once

#include <cstddef>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

namespace platform::ipp
{

/// SIMD-aligned raw memory (at least 32-byte alignment). Null for a size of 0.
/// Throws std::bad_alloc when the system refuses. Never call it on the audio thread.
void* AlignedMalloc(std::size_t bytes);

/// Releases memory from AlignedMalloc; null is ignored.
void AlignedFree(void* memory) noexcept;

/// Standard allocator on AlignedMalloc, for vectors whose data feed the vector and FFT primitives.
template <typename T>
struct AlignedAllocator
{
    using value_type = T;

    AlignedAllocator() noexcept = default;
    template <typename U>
    AlignedAllocator(const AlignedAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t count)
    {
        if (count > std::numeric_limits<std::size_t>::max() / sizeof(T))
            throw std::bad_alloc();
        return static_cast<T*>(AlignedMalloc(count * sizeof(T)));
    }
    void deallocate(T* pointer, std::size_t) noexcept { AlignedFree(pointer); }

    template <typename U>
    bool operator==(const AlignedAllocator<U>&) const noexcept
    {
        return true;
    }
};

/// An owned, SIMD-aligned array of trivially copyable values with its length.
/// Move-only; the storage is allocated only by Allocate/AllocateZeroed (set-up threads).
template <typename T>
class AlignedBuffer
{
public:
    AlignedBuffer() noexcept = default;
    explicit AlignedBuffer(std::size_t count) { AllocateZeroed(count); }
    ~AlignedBuffer() { AlignedFree(mData); }

    AlignedBuffer(const AlignedBuffer&) = delete;
    AlignedBuffer& operator=(const AlignedBuffer&) = delete;
    AlignedBuffer(AlignedBuffer&& other) noexcept
        : mData(std::exchange(other.mData, nullptr)), mSize(std::exchange(other.mSize, 0))
    {
    }
    AlignedBuffer& operator=(AlignedBuffer&& other) noexcept
    {
        if (this != &other)
        {
            AlignedFree(mData);
            mData = std::exchange(other.mData, nullptr);
            mSize = std::exchange(other.mSize, 0);
        }
        return *this;
    }

    /// Gives the buffer `count` elements; keeps the storage (and its content) when the length is unchanged.
    void Allocate(std::size_t count)
    {
        if (count == mSize)
            return;
        T* fresh = count ? static_cast<T*>(AlignedMalloc(count * sizeof(T))) : nullptr;
        AlignedFree(mData);
        mData = fresh;
        mSize = count;
    }

    /// Allocate, then every element set to zero.
    void AllocateZeroed(std::size_t count)
    {
        Allocate(count);
        Zero();
    }

    void Release() noexcept
    {
        AlignedFree(mData);
        mData = nullptr;
        mSize = 0;
    }

    void Zero() noexcept
    {
        if (mSize)
            std::memset(static_cast<void*>(mData), 0, mSize * sizeof(T));
    }

    T* Data() noexcept { return mData; }
    const T* Data() const noexcept { return mData; }
    std::size_t Size() const noexcept { return mSize; }
    bool Empty() const noexcept { return mSize == 0; }
    T& operator[](std::size_t i) noexcept { return mData[i]; }
    const T& operator[](std::size_t i) const noexcept { return mData[i]; }

private:
    T* mData = nullptr;
    std::size_t mSize = 0;
};

/// `count` rounded up to a multiple of 4 (the length convention of every sound buffer).
constexpr std::size_t RoundUpToFour(std::size_t count) noexcept
{
    return (count + 3) & ~std::size_t{3};
}

} // namespace platform::ipp
