#pragma once

// The tables the effect screens draw their curves from. The saturation tables are sampled
// from the sound processor's own curves when the product is built (see
// tools/fxscreentables), so the screens and the sound cannot drift apart in shape; each side of
// a character curve is scaled to that character's level on the screen.

#include <array>
#include <cstddef>

namespace Corvane::Product::FXScreenTables
{

/// Entries of a saturation curve table: index 0 is input -1, 100 is 0, 200 is +1.
inline constexpr std::size_t kCurvePoints = 201;
/// Entries of the output table over -kOutputLimit .. +kOutputLimit.
inline constexpr std::size_t kOutputPoints = 2001;
/// The output stage's input range: 10^(25/20), the overdrive make-up.
inline constexpr float kOutputLimit = 17.782795f;
/// Number of saturation characters with a curve table.
inline constexpr std::size_t kCurveTypes = 3;

/// Per character: the harmonic stage's transfer curve at the screen's level.
extern const std::array<std::array<float, kCurvePoints>, kCurveTypes> kSaturationCurves;
/// The overdrive stage's transfer curve.
extern const std::array<float, kOutputPoints> kSaturationOutput;

} // namespace Corvane::Product::FXScreenTables
