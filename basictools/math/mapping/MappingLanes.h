#pragma once

// Four-lane float arithmetic for the block forms of the knob mappings. On x86-64 the lanes
// are one SSE register; elsewhere a plain array with the very same algorithms, so both
// builds give the same curves. exp and log are the single-precision Cephes polynomial
// approximations: block mapping must not spend a library call per sample.
// Defining CORVANE_MAPPING_LANES_SCALAR selects the plain path on x86-64 too.

#include <cstdint>
#include <cstring>
#include <limits>

#if !defined(CORVANE_MAPPING_LANES_SCALAR) && (defined(__SSE2__) || defined(_M_X64))
#define CORVANE_MAPPING_LANES_SSE 1
#include <emmintrin.h>
#else
#define CORVANE_MAPPING_LANES_SSE 0
#endif
#include <cmath>

namespace Corvane::MappingTools::Lanes
{

// Cephes constants shared by both paths.
inline constexpr float kExpHi = 88.3762626647949f;
inline constexpr float kExpLo = -88.3762626647949f;
inline constexpr float kLog2e = 1.44269504088896341f;
inline constexpr float kExpC1 = 0.693359375f;
inline constexpr float kExpC2 = -2.12194440e-4f;
inline constexpr float kExpP0 = 1.9875691500E-4f;
inline constexpr float kExpP1 = 1.3981999507E-3f;
inline constexpr float kExpP2 = 8.3334519073E-3f;
inline constexpr float kExpP3 = 4.1665795894E-2f;
inline constexpr float kExpP4 = 1.6666665459E-1f;
inline constexpr float kExpP5 = 5.0000001201E-1f;
inline constexpr float kSqrtHalf = 0.707106781186547524f;
inline constexpr float kLogP0 = 7.0376836292E-2f;
inline constexpr float kLogP1 = -1.1514610310E-1f;
inline constexpr float kLogP2 = 1.1676998740E-1f;
inline constexpr float kLogP3 = -1.2420140846E-1f;
inline constexpr float kLogP4 = 1.4249322787E-1f;
inline constexpr float kLogP5 = -1.6668057665E-1f;
inline constexpr float kLogP6 = 2.0000714765E-1f;
inline constexpr float kLogP7 = -2.4999993993E-1f;
inline constexpr float kLogP8 = 3.3333331174E-1f;
inline constexpr float kLogQ1 = -2.12194440e-4f;
inline constexpr float kLogQ2 = 0.693359375f;
inline constexpr float kMinNormal = 1.17549435e-38f;

#if CORVANE_MAPPING_LANES_SSE

/// Per-lane truth value (all bits set or clear).
struct Mask
{
    __m128 m;
};

/// Four floats.
struct F4
{
    __m128 v;

    F4() noexcept : v(_mm_setzero_ps()) {}
    F4(float s) noexcept : v(_mm_set1_ps(s)) {}
    explicit F4(__m128 r) noexcept : v(r) {}

    static F4 Load(const float* p) noexcept { return F4(_mm_loadu_ps(p)); }
    void Store(float* p) const noexcept { _mm_storeu_ps(p, v); }
};

inline F4 operator+(F4 a, F4 b) noexcept { return F4(_mm_add_ps(a.v, b.v)); }
inline F4 operator-(F4 a, F4 b) noexcept { return F4(_mm_sub_ps(a.v, b.v)); }
inline F4 operator*(F4 a, F4 b) noexcept { return F4(_mm_mul_ps(a.v, b.v)); }
inline F4 operator/(F4 a, F4 b) noexcept { return F4(_mm_div_ps(a.v, b.v)); }
inline Mask operator>(F4 a, F4 b) noexcept { return {_mm_cmpgt_ps(a.v, b.v)}; }
inline Mask operator>=(F4 a, F4 b) noexcept { return {_mm_cmpge_ps(a.v, b.v)}; }
inline Mask operator<(F4 a, F4 b) noexcept { return {_mm_cmplt_ps(a.v, b.v)}; }
inline Mask operator==(F4 a, F4 b) noexcept { return {_mm_cmpeq_ps(a.v, b.v)}; }

/// Lane-wise: whenTrue where the mask is set, whenFalse elsewhere.
inline F4 Select(Mask m, F4 whenTrue, F4 whenFalse) noexcept
{
    return F4(_mm_or_ps(_mm_and_ps(m.m, whenTrue.v), _mm_andnot_ps(m.m, whenFalse.v)));
}

/// |a| with the sign of s.
inline F4 CopySign(F4 a, F4 s) noexcept
{
    const __m128 signBit = _mm_set1_ps(-0.0f);
    return F4(_mm_or_ps(_mm_andnot_ps(signBit, a.v), _mm_and_ps(signBit, s.v)));
}

inline F4 Abs(F4 a) noexcept { return F4(_mm_andnot_ps(_mm_set1_ps(-0.0f), a.v)); }

/// e^x; the argument is clamped to +-88.3762626647949, a NaN stays NaN.
inline F4 Exp(F4 xIn) noexcept
{
    // Operand order keeps a NaN argument: min/max return their second operand on NaN.
    __m128 x = _mm_min_ps(_mm_set1_ps(kExpHi), xIn.v);
    x = _mm_max_ps(_mm_set1_ps(kExpLo), x);

    // n = floor(x * log2(e) + 0.5), x -= n * ln 2 (in two parts for accuracy).
    __m128 fx = _mm_add_ps(_mm_mul_ps(x, _mm_set1_ps(kLog2e)), _mm_set1_ps(0.5f));
    __m128 truncated = _mm_cvtepi32_ps(_mm_cvttps_epi32(fx));
    __m128 tooBig = _mm_cmpgt_ps(truncated, fx);
    fx = _mm_sub_ps(truncated, _mm_and_ps(tooBig, _mm_set1_ps(1.0f)));
    x = _mm_sub_ps(x, _mm_mul_ps(fx, _mm_set1_ps(kExpC1)));
    x = _mm_sub_ps(x, _mm_mul_ps(fx, _mm_set1_ps(kExpC2)));

    const __m128 z = _mm_mul_ps(x, x);
    __m128 y = _mm_set1_ps(kExpP0);
    y = _mm_add_ps(_mm_mul_ps(y, x), _mm_set1_ps(kExpP1));
    y = _mm_add_ps(_mm_mul_ps(y, x), _mm_set1_ps(kExpP2));
    y = _mm_add_ps(_mm_mul_ps(y, x), _mm_set1_ps(kExpP3));
    y = _mm_add_ps(_mm_mul_ps(y, x), _mm_set1_ps(kExpP4));
    y = _mm_add_ps(_mm_mul_ps(y, x), _mm_set1_ps(kExpP5));
    y = _mm_add_ps(_mm_add_ps(_mm_mul_ps(y, z), x), _mm_set1_ps(1.0f));

    // Scale by 2^n through the exponent bits.
    __m128i n = _mm_add_epi32(_mm_cvttps_epi32(fx), _mm_set1_epi32(127));
    n = _mm_slli_epi32(n, 23);
    return F4(_mm_mul_ps(y, _mm_castsi128_ps(n)));
}

/// Natural logarithm; NaN for arguments <= 0.
inline F4 Log(F4 xIn) noexcept
{
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 invalid = _mm_cmple_ps(xIn.v, _mm_setzero_ps());
    __m128 x = _mm_max_ps(xIn.v, _mm_set1_ps(kMinNormal)); // denormals are not handled

    // Split into mantissa in [0.5, 1) and exponent.
    __m128i bits = _mm_castps_si128(x);
    __m128i exponent = _mm_sub_epi32(_mm_srli_epi32(bits, 23), _mm_set1_epi32(0x7f));
    bits = _mm_and_si128(bits, _mm_set1_epi32(static_cast<int>(~0x7f800000u)));
    bits = _mm_or_si128(bits, _mm_castps_si128(_mm_set1_ps(0.5f)));
    x = _mm_castsi128_ps(bits);
    __m128 e = _mm_add_ps(_mm_cvtepi32_ps(exponent), one);

    // Keep the mantissa within [sqrt(1/2), sqrt(2)) around 1.
    const __m128 small = _mm_cmplt_ps(x, _mm_set1_ps(kSqrtHalf));
    const __m128 tmp = _mm_and_ps(x, small);
    x = _mm_sub_ps(x, one);
    e = _mm_sub_ps(e, _mm_and_ps(one, small));
    x = _mm_add_ps(x, tmp);

    const __m128 z = _mm_mul_ps(x, x);
    __m128 y = _mm_set1_ps(kLogP0);
    y = _mm_add_ps(_mm_mul_ps(y, x), _mm_set1_ps(kLogP1));
    y = _mm_add_ps(_mm_mul_ps(y, x), _mm_set1_ps(kLogP2));
    y = _mm_add_ps(_mm_mul_ps(y, x), _mm_set1_ps(kLogP3));
    y = _mm_add_ps(_mm_mul_ps(y, x), _mm_set1_ps(kLogP4));
    y = _mm_add_ps(_mm_mul_ps(y, x), _mm_set1_ps(kLogP5));
    y = _mm_add_ps(_mm_mul_ps(y, x), _mm_set1_ps(kLogP6));
    y = _mm_add_ps(_mm_mul_ps(y, x), _mm_set1_ps(kLogP7));
    y = _mm_add_ps(_mm_mul_ps(y, x), _mm_set1_ps(kLogP8));
    y = _mm_mul_ps(_mm_mul_ps(y, x), z);

    y = _mm_add_ps(y, _mm_mul_ps(e, _mm_set1_ps(kLogQ1)));
    y = _mm_sub_ps(y, _mm_mul_ps(z, _mm_set1_ps(0.5f)));
    x = _mm_add_ps(_mm_add_ps(x, y), _mm_mul_ps(e, _mm_set1_ps(kLogQ2)));
    return F4(_mm_or_ps(x, invalid)); // all bits set is a NaN
}

#else // scalar lanes

struct Mask
{
    bool m[4];
};

struct F4
{
    float v[4];

    F4() noexcept : v{0.0f, 0.0f, 0.0f, 0.0f} {}
    F4(float s) noexcept : v{s, s, s, s} {}

    static F4 Load(const float* p) noexcept
    {
        F4 r;
        std::memcpy(r.v, p, sizeof r.v);
        return r;
    }
    void Store(float* p) const noexcept { std::memcpy(p, v, sizeof v); }
};

template <typename Op>
inline F4 Apply(F4 a, F4 b, Op op) noexcept
{
    F4 r;
    for (int i = 0; i < 4; ++i)
        r.v[i] = op(a.v[i], b.v[i]);
    return r;
}

template <typename Op>
inline Mask Compare(F4 a, F4 b, Op op) noexcept
{
    Mask r;
    for (int i = 0; i < 4; ++i)
        r.m[i] = op(a.v[i], b.v[i]);
    return r;
}

inline F4 operator+(F4 a, F4 b) noexcept { return Apply(a, b, [](float x, float y) { return x + y; }); }
inline F4 operator-(F4 a, F4 b) noexcept { return Apply(a, b, [](float x, float y) { return x - y; }); }
inline F4 operator*(F4 a, F4 b) noexcept { return Apply(a, b, [](float x, float y) { return x * y; }); }
inline F4 operator/(F4 a, F4 b) noexcept { return Apply(a, b, [](float x, float y) { return x / y; }); }
inline Mask operator>(F4 a, F4 b) noexcept { return Compare(a, b, [](float x, float y) { return x > y; }); }
inline Mask operator>=(F4 a, F4 b) noexcept { return Compare(a, b, [](float x, float y) { return x >= y; }); }
inline Mask operator<(F4 a, F4 b) noexcept { return Compare(a, b, [](float x, float y) { return x < y; }); }
inline Mask operator==(F4 a, F4 b) noexcept { return Compare(a, b, [](float x, float y) { return x == y; }); }

inline F4 Select(Mask m, F4 whenTrue, F4 whenFalse) noexcept
{
    F4 r;
    for (int i = 0; i < 4; ++i)
        r.v[i] = m.m[i] ? whenTrue.v[i] : whenFalse.v[i];
    return r;
}

inline F4 CopySign(F4 a, F4 s) noexcept { return Apply(a, s, [](float x, float y) { return std::copysign(x, y); }); }
inline F4 Abs(F4 a) noexcept { return Apply(a, a, [](float x, float) { return std::fabs(x); }); }

inline float ExpLane(float x) noexcept
{
    x = kExpHi < x ? kExpHi : x; // a NaN stays NaN
    x = kExpLo > x ? kExpLo : x;
    float fx = std::floor(x * kLog2e + 0.5f);
    x -= fx * kExpC1;
    x -= fx * kExpC2;
    const float z = x * x;
    float y = kExpP0;
    y = y * x + kExpP1;
    y = y * x + kExpP2;
    y = y * x + kExpP3;
    y = y * x + kExpP4;
    y = y * x + kExpP5;
    y = y * z + x + 1.0f;
    if (fx != fx)
        return fx;
    const std::uint32_t bits = static_cast<std::uint32_t>(static_cast<std::int32_t>(fx) + 127) << 23;
    float scale;
    std::memcpy(&scale, &bits, sizeof scale);
    return y * scale;
}

inline float LogLane(float x) noexcept
{
    if (x <= 0.0f)
        return std::numeric_limits<float>::quiet_NaN();
    x = x > kMinNormal ? x : kMinNormal;
    std::uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    float e = static_cast<float>(static_cast<std::int32_t>(bits >> 23) - 0x7f) + 1.0f;
    bits = (bits & ~0x7f800000u) | 0x3f000000u;
    std::memcpy(&x, &bits, sizeof x);
    if (x < kSqrtHalf)
    {
        e -= 1.0f;
        x = x - 1.0f + x;
    }
    else
    {
        x = x - 1.0f;
    }
    const float z = x * x;
    float y = kLogP0;
    y = y * x + kLogP1;
    y = y * x + kLogP2;
    y = y * x + kLogP3;
    y = y * x + kLogP4;
    y = y * x + kLogP5;
    y = y * x + kLogP6;
    y = y * x + kLogP7;
    y = y * x + kLogP8;
    y = y * x * z;
    y += e * kLogQ1;
    y -= z * 0.5f;
    return x + y + e * kLogQ2;
}

inline F4 Exp(F4 x) noexcept { return Apply(x, x, [](float a, float) { return ExpLane(a); }); }
inline F4 Log(F4 x) noexcept { return Apply(x, x, [](float a, float) { return LogLane(a); }); }

#endif

/// base^p as e^(p ln base): an exact 0 base gives 0, a negative (or NaN) base gives NaN.
inline F4 Pow(F4 base, F4 p) noexcept
{
    const F4 zero(0.0f);
    F4 r = Exp(p * Log(base));
    r = Select(base == zero, zero, r);
    return Select(base >= zero, r, F4(std::numeric_limits<float>::quiet_NaN()));
}

/// Maps values in place, four at a time through the lane formula: the first 4 x floor(count / 4)
/// values. The last count mod 4 values are left unchanged (callers pass whole groups).
template <typename LaneFormula>
inline void MapInGroups(float* values, unsigned count, LaneFormula lanes) noexcept
{
    for (unsigned i = 0; i + 4 <= count; i += 4)
        lanes(F4::Load(values + i)).Store(values + i);
}

} // namespace Corvane::MappingTools::Lanes
