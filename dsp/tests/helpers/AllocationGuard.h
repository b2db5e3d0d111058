#pragma once

#include <cstdint>

namespace Corvane::test
{

/// Counts heap allocations made on the current thread while it is alive ("armed").
///
/// Linking AllocationGuard.cpp into a test program replaces the global operator new and
/// delete (every form: plain, array, nothrow, aligned, sized) with forwarding versions
/// that count on the calling thread while a guard is armed there. Other threads and
/// unarmed periods are not counted. malloc/aligned_alloc called directly are not seen.
///
///     AllocationGuard guard;
///     RunBlock();
///     EXPECT_EQ(guard.Allocations(), 0u);
class AllocationGuard
{
public:
    AllocationGuard() noexcept;
    ~AllocationGuard();

    AllocationGuard(const AllocationGuard&) = delete;
    AllocationGuard& operator=(const AllocationGuard&) = delete;

    /// operator new calls on this thread since the guard was armed.
    uint64_t Allocations() const noexcept;
    /// operator delete calls (with a non-null pointer) on this thread since then.
    uint64_t Deallocations() const noexcept;

private:
    uint64_t mStartAllocations;
    uint64_t mStartDeallocations;
    bool mWasArmed;
};

} // namespace Corvane::test
