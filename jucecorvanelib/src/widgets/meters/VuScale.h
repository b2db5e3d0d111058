#pragma once

// The level meters' display scale: a linear amplitude to a position on the meter, in pieces
// that spread the range from -70 dB to 0 dB (0 to 1) and keep rising above full scale.

namespace Corvane::JuceCorvaneLib
{

/// -70 dB and below 0, -60 dB 0.05, -50 dB 0.075, -40 dB 0.15, -30 dB 0.3, -20 dB 0.5,
/// 0 dB 1, +6 dB about 1.15; continuous, increasing. NaN gives 0.
float VuScale(float amplitude) noexcept;

} // namespace Corvane::JuceCorvaneLib
