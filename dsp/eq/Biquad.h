#pragma once

#include "dsp/dynamics/BlockChannels.h"

namespace Corvane::dsp
{

/// Second-order section coefficients, already divided by a0 (double precision).
struct BiquadCoefficients
{
    double b0 = 1.0;
    double b1 = 0.0;
    double b2 = 0.0;
    double a1 = 0.0;
    double a2 = 0.0;
};

/// The audio-EQ-cookbook designs, from the amplitude A (10^(dB/40)), alpha
/// (sin(w0) / (2Q)) and c = cos(w0). Every design with A = 1 where it applies and the
/// bell is exactly the identity (b = a).
namespace BiquadDesign
{
inline BiquadCoefficients Bell(double A, double alpha, double c) noexcept
{
    const double a0 = 1.0 + alpha / A;
    return {(1.0 + alpha * A) / a0, -2.0 * c / a0, (1.0 - alpha * A) / a0, -2.0 * c / a0, (1.0 - alpha / A) / a0};
}

inline BiquadCoefficients LowShelf(double A, double alpha, double c) noexcept
{
    const double s = 2.0 * std::sqrt(A) * alpha;
    const double a0 = (A + 1.0) + (A - 1.0) * c + s;
    return {A * ((A + 1.0) - (A - 1.0) * c + s) / a0, 2.0 * A * ((A - 1.0) - (A + 1.0) * c) / a0,
            A * ((A + 1.0) - (A - 1.0) * c - s) / a0, -2.0 * ((A - 1.0) + (A + 1.0) * c) / a0,
            ((A + 1.0) + (A - 1.0) * c - s) / a0};
}

inline BiquadCoefficients HighShelf(double A, double alpha, double c) noexcept
{
    const double s = 2.0 * std::sqrt(A) * alpha;
    const double a0 = (A + 1.0) - (A - 1.0) * c + s;
    return {A * ((A + 1.0) + (A - 1.0) * c + s) / a0, -2.0 * A * ((A - 1.0) + (A + 1.0) * c) / a0,
            A * ((A + 1.0) + (A - 1.0) * c - s) / a0, 2.0 * ((A - 1.0) - (A + 1.0) * c) / a0,
            ((A + 1.0) - (A - 1.0) * c - s) / a0};
}

inline BiquadCoefficients HighPass(double alpha, double c) noexcept
{
    const double n = 1.0 / (1.0 + alpha);
    return {(1.0 + c) * n * 0.5, -(1.0 + c) * n, (1.0 + c) * n * 0.5, -2.0 * c * n, (1.0 - alpha) * n};
}
} // namespace BiquadDesign

// A decaying tail flushes to exactly zero once far below audibility (1e-30), so neither the
// filter memory nor a single-precision output can become a denormal number.

/// Direct form I memory of one channel (double precision).
struct BiquadStateDF1
{
    double x1 = 0.0;
    double x2 = 0.0;
    double y1 = 0.0;
    double y2 = 0.0;

    double Step(const BiquadCoefficients& k, double x) noexcept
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

    double Step(const BiquadCoefficients& k, double x) noexcept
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
