#include "basictools/math/mapping/MapRangeWithCurve.h"

#include <cmath>

namespace Corvane::MappingTools
{

float MapRangeWithCurve(float x0, float y0, float x1, float y1, float x, float curve) noexcept
{
    if (x0 == x1)
        return (y0 + y1) * 0.5f;
    if (curve == 0.0f)
        return y0 + (y1 - y0) * (x - x0) / (x1 - x0);
    // Beyond this curvature the exponential is a step.
    if (curve >= 1000.0f)
        return y0;
    if (curve <= -1000.0f)
        return y1;

    const float g = -std::fabs(curve);
    float y;
    if (curve < 0.0f)
    {
        y = y0 + (y1 - y0) * std::expm1(g * (x - x0) / (x1 - x0)) / std::expm1(g);
        if (std::isnan(y))
            y = y1;
    }
    else
    {
        y = y1 + (y0 - y1) * std::expm1(g * (x1 - x) / (x1 - x0)) / std::expm1(g);
        if (std::isnan(y))
            y = y0;
    }
    const float low = y0 < y1 ? y0 : y1;
    const float high = y0 < y1 ? y1 : y0;
    return y < low ? low : (y > high ? high : y);
}

} // namespace Corvane::MappingTools
