#pragma once

#include <cmath>

namespace Corvane::dsp
{

/// The distortion's transfer curves (single precision).
namespace DistortionCurves
{
/// Rational approximation of tanh: clamp(u (27 + u^2) / (27 + 9 u^2), -1, 1).
inline float SoftTanh(float u) noexcept
{
    const float u2 = u * u;
    const float y = u * (27.0f + u2) / (27.0f + 9.0f * u2);
    return y > 1.0f ? 1.0f : (y < -1.0f ? -1.0f : y);
}

/// Largest drive-scaled magnitude the overdrive curve is evaluated at.
inline constexpr float kOverdriveLimit = 1404.0f;

/// Overdrive saturation of a drive-scaled sample (clamped to +-1404): a smooth curve,
/// asymmetric between the positive and the negative half.
inline float Overdrive(float y) noexcept
{
    y = y > kOverdriveLimit ? kOverdriveLimit : (y < -kOverdriveLimit ? -kOverdriveLimit : y);
    // asinh, taken on the magnitude so that large negative inputs keep their precision.
    const float m = std::fabs(y);
    const float asinhMagnitude = std::log(m + std::sqrt(m * m + 1.0f));
    if (y > 0.0f)
        return 0.04698941f * asinhMagnitude + SoftTanh(21.453588f * y) / 21.453588f;
    return -0.10556014f * asinhMagnitude + SoftTanh(17.002003f * y) / 17.002003f;
}
} // namespace DistortionCurves

/// Asymmetric soft clipper of the harmonic stage: tanh-like in the middle, an outer branch of
/// its own slope on each side (gain b above threshold a, gain e below -d), joined by cubic
/// knees of half-width c and f that match value and slope at both ends.
class HarmonicShaper
{
public:
    /// Thresholds a and d, outer gains b and e in dB, knee half-widths c and f.
    HarmonicShaper(float a, float bDb, float c, float d, float eDb, float f) noexcept;
    HarmonicShaper() noexcept : HarmonicShaper(0.5f, 0.0f, 0.01f, 0.5f, 0.0f, 0.01f) {}

    float operator()(float x) const noexcept
    {
        if (x >= mPositiveOuterStart)
            return mK - mR * DistortionCurves::SoftTanh(mG * x - mA);
        if (x > mPositiveKneeStart)
            return mPositiveKnee.Evaluate(x - mPositiveKneeStart);
        if (x >= mNegativeKneeEnd)
            return DistortionCurves::SoftTanh(x);
        if (x > mNegativeOuterEnd)
            return mNegativeKnee.Evaluate(x - mNegativeOuterEnd);
        return mKn - mV * DistortionCurves::SoftTanh(mH * x + mD);
    }

    float GetPositiveThreshold() const noexcept { return mA; }
    float GetNegativeThreshold() const noexcept { return mD; }

private:
    /// Cubic in the distance t from the knee's lower end, evaluated in Horner form.
    struct Cubic
    {
        float c0 = 0.0f;
        float c1 = 0.0f;
        float c2 = 0.0f;
        float c3 = 0.0f;

        float Evaluate(float t) const noexcept { return c0 + t * (c1 + t * (c2 + t * c3)); }
        /// Matches value and slope (p0, m0) at t = 0 and (p1, m1) at t = width.
        static Cubic Hermite(double p0, double m0, double p1, double m1, double width) noexcept;
    };

    float mA, mG, mR, mK;           ///< positive side
    float mD, mH, mV, mKn;          ///< negative side
    float mPositiveOuterStart;      ///< a + c
    float mPositiveKneeStart;       ///< a - c
    float mNegativeKneeEnd;         ///< f - d
    float mNegativeOuterEnd;        ///< -d - f
    Cubic mPositiveKnee;
    Cubic mNegativeKnee;
};

} // namespace Corvane::dsp
