/*
 * Runs the float-array primitives through one of two builds of the same kernel source, depending
 * on what the processor supports. VectorKernels.inc is included once per build, in its own
 * namespace and with its own VK_WIDTH; ChooseKernels collects one build's functions in a table,
 * and the public functions call through the table that ActiveKernels returns. Zero and Copy bypass
 * it and use the C library.
 */
#include "platform/ipp/VectorOps.h"

#include <cstring>

namespace platform::ipp
{

namespace generic
{
// Undefined again after the include, so that the next section can give the macro another value;
// the namespace keeps the equally named functions apart.
#define VK_WIDTH 4
#include "platform/ipp/VectorKernels.inc"
#undef VK_WIDTH
} // namespace generic

#if defined(__x86_64__) || defined(__i386__)
#pragma GCC push_options
#pragma GCC target("avx2,fma")
namespace avx2
{
// The pushed target options let the compiler emit AVX2 and FMA instructions anywhere in this
// namespace, so its functions may run only after the processor check in ChooseKernels.
#define VK_WIDTH 8
#include "platform/ipp/VectorKernels.inc"
#undef VK_WIDTH
} // namespace avx2
#pragma GCC pop_options
#define TESSARO_HAVE_AVX2_KERNELS 1
#endif

namespace
{
// ChooseKernels fills this by position, so the member order must match both of its lists. The
// three multiply members have the same type: swapping two of them would still compile.
struct Kernels
{
    void (*add)(const float*, float*, std::size_t);
    void (*scaleCopy)(const float*, float, float*, std::size_t);
    void (*multiply)(const float*, const float*, float*, std::size_t);
    void (*complexMultiply)(const float*, const float*, float*, std::size_t);
    void (*complexMultiplyAccumulate)(const float*, const float*, float*, std::size_t);
    void (*slidingDot)(const float*, std::size_t, const float*, float*, std::size_t);
    void (*minMax)(const float*, std::size_t, float*, float*);
};

// Chosen once, before any audio runs (static initialisation of this library).
Kernels ChooseKernels()
{
#ifdef TESSARO_HAVE_AVX2_KERNELS
    // This runs during static initialisation, possibly before the runtime has detected the
    // processor, so the detection is requested explicitly.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"))
        return {avx2::VkAdd, avx2::VkScaleCopy, avx2::VkMultiply, avx2::VkComplexMultiply,
                avx2::VkComplexMultiplyAccumulate, avx2::VkSlidingDot, avx2::VkMinMax};
#endif
    return {generic::VkAdd, generic::VkScaleCopy, generic::VkMultiply, generic::VkComplexMultiply,
            generic::VkComplexMultiplyAccumulate, generic::VkSlidingDot, generic::VkMinMax};
}

const Kernels& ActiveKernels()
{
    // A function-local static is filled on first use, so a static initialiser elsewhere that calls
    // a primitive early still finds a complete table.
    static const Kernels kernels = ChooseKernels();
    return kernels;
}

// Make the choice at load time so that no audio-thread call pays for the guard's first check.
[[maybe_unused]] const Kernels& sKernelsAtLoad = ActiveKernels();
} // namespace

void Zero(float* dst, std::size_t count) noexcept
{
    if (count)
        std::memset(dst, 0, count * sizeof(float));
}

void Copy(const float* src, float* dst, std::size_t count) noexcept
{
    // memmove, unlike memcpy, allows the ranges to overlap.
    if (count && src != dst)
        std::memmove(dst, src, count * sizeof(float));
}

void Scale(float* data, float gain, std::size_t count) noexcept
{
    ActiveKernels().scaleCopy(data, gain, data, count);
}

void ScaleCopy(const float* src, float gain, float* dst, std::size_t count) noexcept
{
    ActiveKernels().scaleCopy(src, gain, dst, count);
}

void Add(const float* src, float* dst, std::size_t count) noexcept
{
    ActiveKernels().add(src, dst, count);
}

void Multiply(const float* a, const float* b, float* dst, std::size_t count) noexcept
{
    ActiveKernels().multiply(a, b, dst, count);
}

void ComplexMultiply(const float* a, const float* b, float* dst, std::size_t count) noexcept
{
    ActiveKernels().complexMultiply(a, b, dst, count);
}

void ComplexMultiplyAccumulate(const float* a, const float* b, float* acc, std::size_t count) noexcept
{
    ActiveKernels().complexMultiplyAccumulate(a, b, acc, count);
}

void SlidingDot(const float* reversedTaps, std::size_t tapCount, const float* window, float* out,
                std::size_t count) noexcept
{
    ActiveKernels().slidingDot(reversedTaps, tapCount, window, out, count);
}

void MinMax(const float* src, std::size_t count, float& minimum, float& maximum) noexcept
{
    ActiveKernels().minMax(src, count, &minimum, &maximum);
}

} // namespace platform::ipp
