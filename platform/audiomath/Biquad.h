#pragma once

#include "platform/audiomath/Decibels.h"

#include <cmath>

// The biquad designs shared by the sound processor's filters and the modelling engine's
// output chain. Header-only: the engine links none of our other libraries.

namespace platform::audiomath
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

/// The audio-EQ-cookbook designs, from the amplitude A (DbToBellAmplitude), alpha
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

} // namespace platform::audiomath
