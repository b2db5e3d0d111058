/*
 * Replaces the global new and delete operators to record the largest single request since the last
 * reset, in one counter shared by all threads.
 */
#include "helpers/LargestAllocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<std::size_t> gLargest{0};

void* Allocate(std::size_t size)
{
    std::size_t seen = gLargest.load(std::memory_order_relaxed);
    // A failed exchange reloads seen, so a larger size stored meanwhile ends the loop.
    while (size > seen && !gLargest.compare_exchange_weak(seen, size, std::memory_order_relaxed))
    {
    }
    // malloc(0) may return null, which new must not. Failed requests were already recorded.
    if (void* pointer = std::malloc(size == 0 ? 1 : size))
        return pointer;
    throw std::bad_alloc();
}
} // namespace

std::size_t LargestAllocation() noexcept
{
    return gLargest.load(std::memory_order_relaxed);
}

void ResetLargestAllocation() noexcept
{
    gLargest.store(0, std::memory_order_relaxed);
}

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
// Pairs with malloc in Allocate.
void operator delete(void* pointer) noexcept { std::free(pointer); }
void operator delete[](void* pointer) noexcept { std::free(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { std::free(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { std::free(pointer); }
