#pragma once

// What the traces of sounds and values share: the grid shading of the step and envelope editors
// and the interpolation between samples.

#include "jucecorvanelib/src/widgets/base/GridLines.h"

namespace Corvane::JuceCorvaneLib
{

/// The 4-point, 5th-order, 2nd-order-osculating interpolation between y0 and y1 at t in 0..1,
/// with their neighbours ym1 and y2.
float OsculatingInterpolation(float ym1, float y0, float y1, float y2, float t);

} // namespace Corvane::JuceCorvaneLib
