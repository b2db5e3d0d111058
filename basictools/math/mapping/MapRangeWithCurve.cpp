#include "basictools/math/mapping/MapRangeWithCurve.h"

#include <cmath>

namespace Corvane::MappingTools
{

// Keep the order of the operations: the results are expected to the last bit.
float MapRangeWithCurve(float x0, float y0, float x1, float y1, float x, float curve) noexcept
{
    if (x0 == x1)
        return (y0 + y1) * 0.5f;
    if (curve == 0.0f)
        return y0 + (y1 - y0) / (x1 - x0) * (x - x0);
    // Beyond this curvature the exponential is a step.
    if (curve >= 1000.0f)
        return y0;
    if (curve <= -1000.0f)
        return y1;

    // A negative curve changes fastest near x0; a positive one runs the same shape backwards from x1.
    const bool fromStart = curve < 0.0f;
    const float start = fromStart ? y0 : y1;
    const float end = fromStart ? y1 : y0;
    const float t = fromStart ? (x - x0) / (x1 - x0) : (x1 - x) / (x1 - x0);
    const float g = fromStart ? curve : -curve;
    float y = start + (end - start) * std::expm1(g * t) / std::expm1(g);
    if (std::isnan(y))
        y = end;
    const float low = start < end ? start : end;
    const float high = start < end ? end : start;
    return y < low ? low : (y > high ? high : y);
}

} // namespace Corvane::MappingTools
