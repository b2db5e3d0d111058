#pragma once

#include "dsp/dynamics/BlockChannels.h"
#include "platform/audiomath/Biquad.h"

namespace Corvane::dsp
{

// Filter memories that run the coefficients designed in platform/audiomath. A decaying tail
// flushes to exactly zero once far below audibility (1e-30), so neither the filter memory nor a
// single-precision output can become a denormal number.

/// Direct form I memory of one channel (double precision).
struct BiquadStateDF1
{
    double x1 = 0.0;
    double x2 = 0.0;
    double y1 = 0.0;
    double y2 = 0.0;

    double Step(const ::platform::audiomath::BiquadCoefficients& k, double x) noexcept
    {
        double y = k.b0 * x + k.b1 * x1 + k.b2 * x2 - k.a1 * y1 - k.a2 * y2;
        FlushTiny(y);
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

    void Reset() noexcept { *this = BiquadStateDF1{}; }

    void Flush() noexcept
    {
        FlushTiny(x1);
        FlushTiny(x2);
        FlushTiny(y1);
        FlushTiny(y2);
    }
};

/// Transposed direct form II memory of one channel (double precision).
struct BiquadStateTDF2
{
    double s1 = 0.0;
    double s2 = 0.0;

    double Step(const ::platform::audiomath::BiquadCoefficients& k, double x) noexcept
    {
        double y = k.b0 * x + s1;
        FlushTiny(y);
        s1 = k.b1 * x - k.a1 * y + s2;
        s2 = k.b2 * x - k.a2 * y;
        return y;
    }

    void Reset() noexcept { s1 = s2 = 0.0; }

    void Flush() noexcept
    {
        FlushTiny(s1);
        FlushTiny(s2);
    }
};

} // namespace Corvane::dsp
