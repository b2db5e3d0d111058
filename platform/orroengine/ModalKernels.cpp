#include "platform/orroengine/ModalKernels.h"

#include <cstring>

// Vectors stay inside these loops (never passed between functions), so the ABI note does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace orro
{

namespace
{
typedef float Vec8 __attribute__((vector_size(32)));

inline Vec8 Load(const float* p) noexcept
{
    Vec8 v;
    std::memcpy(&v, __builtin_assume_aligned(p, 32), sizeof v);
    return v;
}

inline void Store(float* p, Vec8 v) noexcept { std::memcpy(__builtin_assume_aligned(p, 32), &v, sizeof v); }

inline float Sum(Vec8 v) noexcept
{
    return ((v[0] + v[4]) + (v[1] + v[5])) + ((v[2] + v[6]) + (v[3] + v[7]));
}
} // namespace

// Built for the baseline and for AVX2/FMA machines; the loader picks the best one at start-up.
__attribute__((target_clones("arch=haswell", "default"))) void
RunFreeModes(float* re, float* im, const float* cr, const float* ci, int groups, const float* gainRamp, float* out,
             int frames, float* scratch) noexcept
{
    if (groups <= 0 || frames <= 0)
        return;
    for (int g = 0; g < groups; ++g)
    {
        Vec8 zr = Load(re + g * kLanes), zi = Load(im + g * kLanes);
        const Vec8 c_r = Load(cr + g * kLanes), c_i = Load(ci + g * kLanes);
        if (g == 0)
        {
            for (int n = 0; n < frames; ++n)
            {
                const Vec8 nr = zr * c_r - zi * c_i;
                zi = zr * c_i + zi * c_r;
                zr = nr;
                Store(scratch + n * kLanes, zi);
            }
        }
        else
        {
            for (int n = 0; n < frames; ++n)
            {
                const Vec8 nr = zr * c_r - zi * c_i;
                zi = zr * c_i + zi * c_r;
                zr = nr;
                Store(scratch + n * kLanes, Load(scratch + n * kLanes) + zi);
            }
        }
        Store(re + g * kLanes, zr);
        Store(im + g * kLanes, zi);
    }
    for (int n = 0; n < frames; ++n)
        out[n] += Sum(Load(scratch + n * kLanes)) * gainRamp[n];
}

__attribute__((target_clones("arch=haswell", "default"))) void
RunDrivenModes(float* re, float* im, const float* cr, const float* ci, const float* inGain, int groups,
               const float* in, float* out, int frames, float* scratch) noexcept
{
    if (groups <= 0 || frames <= 0)
        return;
    for (int g = 0; g < groups; ++g)
    {
        Vec8 zr = Load(re + g * kLanes), zi = Load(im + g * kLanes);
        const Vec8 c_r = Load(cr + g * kLanes), c_i = Load(ci + g * kLanes), gain = Load(inGain + g * kLanes);
        for (int n = 0; n < frames; ++n)
        {
            const Vec8 nr = zr * c_r - zi * c_i + gain * in[n];
            zi = zr * c_i + zi * c_r;
            zr = nr;
            Store(scratch + n * kLanes, g == 0 ? zi : Load(scratch + n * kLanes) + zi);
        }
        Store(re + g * kLanes, zr);
        Store(im + g * kLanes, zi);
    }
    for (int n = 0; n < frames; ++n)
        out[n] += Sum(Load(scratch + n * kLanes));
}

float ModeEnergy(const float* re, const float* im, int count) noexcept
{
    float e = 0.0f;
    for (int k = 0; k < count; ++k)
        e += re[k] * re[k] + im[k] * im[k];
    return e;
}

} // namespace orro
