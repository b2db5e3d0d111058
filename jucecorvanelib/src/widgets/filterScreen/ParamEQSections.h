#pragma once

// What the parametric equaliser displays share: the tables that turn a band's normalised
// values into a frequency, a gain factor and a Q, the display section of a band (the shelf or
// peak with the inverse gain, designed at 44.1 kHz, whose negated level is the band's own
// response), and the axis value text.

#include <array>
#include <cstddef>
#include <string>

namespace Corvane::JuceCorvaneLib
{

/// The display's sample rate, and pi / rate and 2 pi / rate.
inline constexpr double kParamEQSampleRate = 44100.0;
inline constexpr double kParamEQTanScale = 7.123792734561627e-05;
inline constexpr double kParamEQOmegaScale = 0.00014247585730565955;

/// Normalised frequency to Hz, 11 points over 10 steps (the legacy EQ display keeps its own).
inline constexpr std::array<double, 11> kParamEQFrequencyTable{20.0,      130.105,  319.81,    661.677,
                                                               1204.197,  2018.0,   3242.0581, 5129.896,
                                                               8095.8008, 12761.026, 20000.0};
/// Normalised gain to a linear factor (0.5 is 1, 0 dB), 19 points.
inline constexpr std::array<double, 19> kParamEQGainTable{0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0,
                                                          2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0};
/// Normalised Q to Q, 6 points.
inline constexpr std::array<double, 6> kParamEQQTable{1.0, 2.0, 4.0, 8.0, 16.0, 20.0};

/// Linear interpolation between equally spaced points; at or above 1 the last point, below 0
/// (or not a number) the first.
template <std::size_t N> double MapThroughTable(const std::array<double, N>& table, double value) noexcept
{
    if (value >= 1.0)
        return table.back();
    if (!(value >= 0.0))
        return table.front();
    const double position = value * static_cast<double>(N - 1);
    const auto index = static_cast<std::size_t>(position);
    const double t = position - static_cast<double>(index);
    return table[index] + t * (table[index + 1] - table[index]);
}

enum class ParamEQBandKind
{
    kLowShelf,
    kPeak,
    kHighShelf,
};

/// b0 + b1 z^-1 + b2 z^-2 over 1 + a1 z^-1 + a2 z^-2.
struct ParamEQSection
{
    double b0 = 1.0;
    double b1 = 0.0;
    double b2 = 0.0;
    double a1 = 0.0;
    double a2 = 0.0;

    /// The magnitude at the angular frequency w (radians per sample).
    double Magnitude(double w) const noexcept;
};

/// The display section of a band at `frequency` Hz with the linear `gain` factor; `peakWidth`
/// is 1 / (effective Q) and counts for peaks only.
ParamEQSection DesignParamEQSection(ParamEQBandKind kind, double frequency, double gain, double peakWidth) noexcept;

/// 1 decimal (floored), none when whole; 1000 and more as thousands followed by "K".
std::string FormatParamEQAxisValue(double value);

} // namespace Corvane::JuceCorvaneLib
