#pragma once

#include <cstdint>

namespace HostingTest
{

/// Counts calls that lock or wait (mutexes, read-write locks, condition variables, semaphores,
/// spin locks, sleeps) on the current thread while it is alive ("armed").
///
/// Linking LockDetector.cpp into a test program puts counting versions of those POSIX calls in
/// front of the C library's (the program exports them, so libraries loaded at run time use them
/// too); each forwards to the real call. Other threads and unarmed periods are not counted. Not
/// available under ThreadSanitizer, which owns these calls itself (Available() is then false).
class LockDetector
{
public:
    LockDetector() noexcept;
    ~LockDetector();
    LockDetector(const LockDetector&) = delete;
    LockDetector& operator=(const LockDetector&) = delete;

    /// Lock and wait calls on this thread since the detector was armed.
    uint64_t Calls() const noexcept;
    /// The name of the first call counted, or null.
    const char* FirstCall() const noexcept;

    static bool Available() noexcept;

private:
    uint64_t mStart;
    bool mWasArmed;
};

} // namespace HostingTest
