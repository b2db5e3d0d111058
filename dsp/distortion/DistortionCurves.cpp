/*
 * Precomputes the constants with which HarmonicShaper evaluates a sample. The constructor offsets
 * both outer branches so that they would meet the middle curve exactly at the thresholds, then has
 * Cubic::Hermite bridge the interval around each threshold. The call operator just picks a region
 * and reads these values.
 */
#include "dsp/distortion/DistortionCurves.h"
#include "platform/audiomath/Decibels.h"

namespace Corvane::dsp
{

using DistortionCurves::SoftTanh;

HarmonicShaper::Cubic HarmonicShaper::Cubic::Hermite(double p0, double m0, double p1, double m1, double width) noexcept
{
    // The width must be above zero. For p0 = 0, m0 = 1, p1 = 1, m1 = 0 and width 2 the secant is
    // 0.5, so c2 = -0.25 and c3 = 0: at t = 2 the value is 2 - 1 = 1 and the slope 0.
    const double secant = (p1 - p0) / width;
    Cubic cubic;
    cubic.c0 = static_cast<float>(p0);
    cubic.c1 = static_cast<float>(m0);
    cubic.c2 = static_cast<float>((3.0 * secant - 2.0 * m0 - m1) / width);
    cubic.c3 = static_cast<float>((m0 + m1 - 2.0 * secant) / (width * width));
    return cubic;
}

HarmonicShaper::HarmonicShaper(float a, float bDb, float c, float d, float eDb, float f) noexcept
{
    const float g = ::platform::audiomath::DbToGain(bDb);
    const float h = ::platform::audiomath::DbToGain(eDb);

    mA = a;
    mG = g;
    mR = (SoftTanh(a * a) - 1.0f) / g;
    // Chosen so that at x = a the outer branch, mK - mR * SoftTanh(g * a - a), equals SoftTanh(a).
    mK = SoftTanh(a) + mR * SoftTanh(g * a - a);

    mD = d;
    mH = h;
    mV = (SoftTanh(d * d) - 1.0f) / h;
    const float w = mV * SoftTanh((1.0f - h) * d);
    mKn = w - SoftTanh(d);

    mPositiveOuterStart = a + c;
    mPositiveKneeStart = a - c;
    mNegativeKneeEnd = f - d;
    mNegativeOuterEnd = -d - f;

    // Positive knee: from the middle branch at a - c to the outer branch at a + c.
    {
        const float x0 = a - c;
        const float x1 = a + c;
        const float t0 = SoftTanh(x0);
        const float outer = mK - mR * SoftTanh(g * x1 - a);
        const float t1 = SoftTanh(g * x1 - a);
        // Derivative of the outer branch by the tanh identity 1 - t^2; the sign is turned round
        // because the branch subtracts mR.
        const float outerSlope = mR * g * (t1 * t1 - 1.0f);
        mPositiveKnee = Cubic::Hermite(t0, 1.0f - t0 * t0, outer, outerSlope, static_cast<double>(x1) - x0);
    }
    // Negative knee: from the outer branch at -d - f to the middle branch at f - d.
    {
        const float x0 = -d - f;
        const float x1 = f - d;
        const float t1 = SoftTanh(x1);
        const float outer = mKn - mV * SoftTanh(h * x0 + d);
        const float t0 = SoftTanh(h * x0 + d);
        const float outerSlope = mV * h * (t0 * t0 - 1.0f);
        mNegativeKnee = Cubic::Hermite(outer, outerSlope, t1, 1.0f - t1 * t1, static_cast<double>(x1) - x0);
    }
}

} // namespace Corvane::dsp
