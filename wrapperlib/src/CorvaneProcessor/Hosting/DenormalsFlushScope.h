#pragma once

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

#include <cstdint>

namespace Corvane::WrapperLib
{

/// Flushes denormal floats to zero (operands and results) on the calling thread while alive,
/// and restores the default handling (denormals kept) when it goes, also on an exception.
/// Only the two denormal bits of the floating-point control register change: the rounding
/// mode and the exception masks stay as they are. Used around every internal block that a
/// processor runs, and nowhere else.
class DenormalsFlushScope
{
public:
#if defined(__x86_64__) || defined(__i386__)
    static constexpr uint32_t kFlushToZero = 0x8000;     ///< MXCSR bit 15
    static constexpr uint32_t kDenormalsAreZero = 0x0040; ///< MXCSR bit 6
    static constexpr uint32_t kDenormalBits = kFlushToZero | kDenormalsAreZero;

    DenormalsFlushScope() noexcept { _mm_setcsr(_mm_getcsr() | kDenormalBits); }
    ~DenormalsFlushScope() { _mm_setcsr(_mm_getcsr() & ~kDenormalBits); }

    /// True while the calling thread flushes denormals.
    static bool IsFlushing() noexcept { return (_mm_getcsr() & kDenormalBits) == kDenormalBits; }
#elif defined(__aarch64__)
    static constexpr uint64_t kFlushToZero = uint64_t{1} << 24; ///< FPCR.FZ

    DenormalsFlushScope() noexcept { WriteFpcr(ReadFpcr() | kFlushToZero); }
    ~DenormalsFlushScope() { WriteFpcr(ReadFpcr() & ~kFlushToZero); }

    static bool IsFlushing() noexcept { return (ReadFpcr() & kFlushToZero) != 0; }

private:
    static uint64_t ReadFpcr() noexcept
    {
        uint64_t value;
        asm volatile("mrs %0, fpcr" : "=r"(value));
        return value;
    }
    static void WriteFpcr(uint64_t value) noexcept { asm volatile("msr fpcr, %0" : : "r"(value)); }

public:
#else
    DenormalsFlushScope() noexcept = default;
    static bool IsFlushing() noexcept { return false; }
#endif

    DenormalsFlushScope(const DenormalsFlushScope&) = delete;
    DenormalsFlushScope& operator=(const DenormalsFlushScope&) = delete;
};

} // namespace Corvane::WrapperLib
