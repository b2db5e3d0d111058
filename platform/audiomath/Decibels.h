#pragma once

#include <cmath>

// Level conversions shared by the sound processor, the modelling engine and the tools.
// Header-only on purpose: the engine links none of our other libraries.

namespace platform::audiomath
{

/// Levels below this are taken as the dynamics tools' floor of -140 dB.
inline constexpr float kLevelFloor = 1e-7f;
/// The level in dB that stands for everything below `kLevelFloor`.
inline constexpr float kLevelFloorDb = -140.0f;
/// 20 / ln 10 in single precision: dB per neper of a natural logarithm.
inline constexpr float kNepersToDb = 8.685889f;

/// Gain of a level in dB: 10^(dB / 20).
inline float DbToGain(float db) noexcept
{
    return std::pow(10.0f, db * 0.05f);
}

/// 10^(dB / 20) through one exponential, for per-sample gain curves.
inline float DbToGainFast(float db) noexcept
{
    // e^(dB x 0.05 x ln 10)
    return std::exp(db * 0.05f * 2.3025851f);
}

/// Level in dB of a gain, -140 dB below 1e-7.
inline float GainToDb(float gain) noexcept
{
    return gain >= kLevelFloor ? 20.0f * std::log10(gain) : kLevelFloorDb;
}

/// `GainToDb` through one natural logarithm, for per-sample detectors.
inline float GainToDbFast(float gain) noexcept
{
    return gain >= kLevelFloor ? std::log(gain) * kNepersToDb : kLevelFloorDb;
}

/// 20 log10 of an amplitude; amplitudes up to `floorAmplitude` (and NaN) read as that floor.
template <typename T>
T AmplitudeToDb(T amplitude, T floorAmplitude) noexcept
{
    return T(20) * std::log10(amplitude > floorAmplitude ? amplitude : floorAmplitude);
}

/// 20 log10 of an amplitude ratio without a floor: 0 reads as -infinity.
template <typename T>
T AmplitudeToDb(T amplitude) noexcept
{
    return T(20) * std::log10(amplitude);
}

/// 10 log10 of a power ratio (a squared magnitude) without a floor.
template <typename T>
T PowerToDb(T power) noexcept
{
    return T(10) * std::log10(power);
}

/// The amplitude A = 10^(dB / 40) of the cookbook's bell and shelf designs.
template <typename T>
T DbToBellAmplitude(T db) noexcept
{
    return std::pow(T(10), db / T(40));
}

} // namespace platform::audiomath
