#include "platform/orroengine/ModalKernels.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

// Vectors stay inside the kernels (never passed between functions built for different
// instruction sets), so the ABI note does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace orro
{

namespace generic
{
#define MK_FMA(a, b, c) ((a) * (b) + (c))
#include "platform/orroengine/ModalKernels.inc"
#undef MK_FMA
} // namespace generic

#if defined(__x86_64__) || defined(__i386__)
#pragma GCC push_options
#pragma GCC target("avx2,fma")
namespace avx2
{
// The build is ISO C++ (no contraction of a * b + c): the fused form is asked for explicitly.
#define MK_FMA(a, b, c) ((MkVec)_mm256_fmadd_ps((__m256)(a), (__m256)(b), (__m256)(c)))
#include "platform/orroengine/ModalKernels.inc"
#undef MK_FMA
} // namespace avx2
#pragma GCC pop_options
#define ORRO_HAVE_AVX2_KERNELS 1
#endif

namespace
{
constexpr ModalKernelTable kGeneric{generic::MkRunFreeModes, generic::MkRunDrivenModes,
                                    generic::MkRetireQuietGroups, generic::MkComputePowers};
#ifdef ORRO_HAVE_AVX2_KERNELS
constexpr ModalKernelTable kAvx2{avx2::MkRunFreeModes, avx2::MkRunDrivenModes, avx2::MkRetireQuietGroups,
                                 avx2::MkComputePowers};
#endif

const ModalKernelTable* DetectAvx2() noexcept
{
#ifdef ORRO_HAVE_AVX2_KERNELS
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"))
        return &kAvx2;
#endif
    return nullptr;
}

// Chosen once, on first use (instances are built off the audio thread): a function-local static,
// because a library opened by two threads at once may hand one of them its handle before the
// other has run the library's static initialisers.
const ModalKernelTable* DetectedAvx2() noexcept
{
    static const ModalKernelTable* const table = DetectAvx2();
    return table;
}
} // namespace

const ModalKernelTable& ModalKernels() noexcept
{
    static const ModalKernelTable& active = DetectedAvx2() != nullptr ? *DetectedAvx2() : kGeneric;
    return active;
}

const ModalKernelTable& GenericModalKernels() noexcept { return kGeneric; }

const ModalKernelTable* Avx2ModalKernels() noexcept { return DetectedAvx2(); }

float ModeEnergy(const float* re, const float* im, int count) noexcept
{
    float e = 0.0f;
    for (int k = 0; k < count; ++k)
        e += re[k] * re[k] + im[k] * im[k];
    return e;
}

} // namespace orro
