#pragma once

namespace Corvane::MappingTools
{

/// Maps x from the span x0..x1 onto y0..y1 along a curve of the given curvature: a straight
/// line at 0, exponential otherwise (a negative curve changes fastest near x0, a positive one
/// near x1), and a step at |curve| >= 1000 (y0 for a positive, y1 for a negative curve).
/// x0 == x1 gives (y0 + y1) / 2. The curved result is kept between y0 and y1; a curved result
/// that is not a number becomes y0 (positive curve) or y1 (negative curve).
/// Pure and allocation-free.
float MapRangeWithCurve(float x0, float y0, float x1, float y1, float x, float curve) noexcept;

} // namespace Corvane::MappingTools
