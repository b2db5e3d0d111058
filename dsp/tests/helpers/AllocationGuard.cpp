/*
 * Replaces the global allocation operators with versions built on malloc, aligned_alloc and free,
 * and counts their use on threads where a guard is armed. The operators go through Allocate,
 * AllocateAligned or Release, which update thread-local counters before touching the heap. The
 * counters only ever grow; a guard remembers their values at construction and reports the
 * difference, so nested guards can share them.
 */
#include "helpers/AllocationGuard.h"

#include <cstdlib>
#include <new>

namespace
{
// Plain thread_local PODs: no construction, so they are usable from operator new at any time.
thread_local bool tArmed = false;
thread_local uint64_t tAllocations = 0;
thread_local uint64_t tDeallocations = 0;

// Counts before the heap call is made, so a request that then fails with bad_alloc is included.
void CountAllocation() noexcept
{
    if (tArmed)
        ++tAllocations;
}

// Deleting a null pointer is legal and frees nothing, so it is left out of the count.
void CountDeallocation(void* pointer) noexcept
{
    if (tArmed && pointer != nullptr)
        ++tDeallocations;
}

void* Allocate(std::size_t size)
{
    CountAllocation();
    // A zero-size new must still return a non-null pointer, while malloc(0) may return null;
    // asking for one byte avoids a false bad_alloc.
    void* pointer = std::malloc(size == 0 ? 1 : size);
    if (pointer == nullptr)
        throw std::bad_alloc();
    return pointer;
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment)
{
    CountAllocation();
    const std::size_t align = static_cast<std::size_t>(alignment);
    // aligned_alloc takes sizes that are a multiple of the alignment, so the size is rounded up:
    // 100 bytes at alignment 64 give (100 + 63) / 64 * 64 = 128.
    const std::size_t rounded = ((size == 0 ? 1 : size) + align - 1) / align * align;
    void* pointer = std::aligned_alloc(align, rounded);
    if (pointer == nullptr)
        throw std::bad_alloc();
    return pointer;
}

// free accepts memory from both malloc and aligned_alloc, so one function serves the plain and the
// aligned deletes.
void Release(void* pointer) noexcept
{
    CountDeallocation(pointer);
    std::free(pointer);
}
} // namespace

namespace Corvane::test
{

AllocationGuard::AllocationGuard() noexcept
    : mStartAllocations(tAllocations), mStartDeallocations(tDeallocations), mWasArmed(tArmed)
{
    tArmed = true;
}

AllocationGuard::~AllocationGuard()
{
    // Restores the earlier state instead of disarming: when an inner guard ends, the outer one
    // goes on counting. Guards must therefore end in reverse order of creation, as scoped objects
    // do.
    tArmed = mWasArmed;
}

uint64_t AllocationGuard::Allocations() const noexcept
{
    return tAllocations - mStartAllocations;
}

uint64_t AllocationGuard::Deallocations() const noexcept
{
    return tDeallocations - mStartDeallocations;
}

} // namespace Corvane::test

// ---- global replacements ----------------------------------------------------------------

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
// The nothrow forms report failure as null; the bad_alloc has to be caught here because leaving a
// noexcept function with an exception terminates the program.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return Allocate(size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return Allocate(size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    try
    {
        return AllocateAligned(size, alignment);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    try
    {
        return AllocateAligned(size, alignment);
    }
    catch (...)
    {
        return nullptr;
    }
}

void operator delete(void* pointer) noexcept { Release(pointer); }
void operator delete[](void* pointer) noexcept { Release(pointer); }
// The size and alignment arguments are ignored, since free needs only the pointer.
void operator delete(void* pointer, std::size_t) noexcept { Release(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { Release(pointer); }
void operator delete(void* pointer, const std::nothrow_t&) noexcept { Release(pointer); }
void operator delete[](void* pointer, const std::nothrow_t&) noexcept { Release(pointer); }
void operator delete(void* pointer, std::align_val_t) noexcept { Release(pointer); }
void operator delete[](void* pointer, std::align_val_t) noexcept { Release(pointer); }
void operator delete(void* pointer, std::size_t, std::align_val_t) noexcept { Release(pointer); }
void operator delete[](void* pointer, std::size_t, std::align_val_t) noexcept { Release(pointer); }
void operator delete(void* pointer, std::align_val_t, const std::nothrow_t&) noexcept { Release(pointer); }
void operator delete[](void* pointer, std::align_val_t, const std::nothrow_t&) noexcept { Release(pointer); }
