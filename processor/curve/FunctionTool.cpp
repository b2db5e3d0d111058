/*
 * Shapes one S-curve segment between two breakpoints and builds the parameter list of a whole
 * breakpoint curve. The push order has to match the indices in FunctionCurveLayout, which
 * FunctionHelper uses to read the values back.
 */
#include "processor/curve/FunctionTool.h"

#include <cmath>
#include <numbers>

namespace Corvane::Processor
{

using dsp::ModuleParam;
namespace
{
constexpr int32_t kLinear = 1;

/// [3/3] Padé approximant of cos(v) in u = v², accurate over 0..π.
float PadeCos(float v) noexcept
{
    const float u = v * v;
    const float numerator = 39251520.0f - 18471600.0f * u + 1075032.0f * u * u - 14615.0f * u * u * u;
    const float denominator = 39251520.0f + 1154160.0f * u + 16632.0f * u * u + 127.0f * u * u * u;
    return numerator / denominator;
}
} // namespace

float SCurveInterpolate(float x0, float y0, float x1, float y1, float x, float tension) noexcept
{
    // Needs x1 != x0; FunctionHelper::Evaluate handles zero-width segments before it calls this.
    const float p = (x - x0) / (x1 - x0);
    // h runs from 0 at tension 0 to about 1000 at ±1000, since (e^1.5 - 1) * 287.217 is about
    // 1000.
    const float h = (std::exp(0.0015f * std::fabs(tension)) - 1.0f) * 1000.0f * 0.28721693f;
    const float pi = std::numbers::pi_v<float>;
    float g;
    if (tension >= 0.0f)
        g = (1.0f - PadeCos(pi * std::pow(p, h + 1.0f))) * 0.5f;
    else
        g = 1.0f - (1.0f - PadeCos(pi * std::pow(1.0f - p, h + 1.0f))) * 0.5f;
    // PadeCos(pi) is about -1.00007, so g can slightly overshoot at a segment end; clamping lands
    // it exactly on y0 or y1. The negated test also turns NaN into 0.
    if (!(g >= 0.0f))
        g = 0.0f;
    else if (g > 1.0f)
        g = 1.0f;
    return (1.0f - g) * y0 + g * y1;
}

std::vector<ModuleParam> MakeFunctionCurveParams(uint32_t points)
{
    std::vector<ModuleParam> params;
    params.reserve(7 + 5 * points - 1);

    ModuleParam last("LastActivePointIndex");
    last.SetStepped(static_cast<float>(points), 0.0f, 1.0f);
    // Index 2 makes three points active, matching FunctionHelper's initial mCount.
    last.StoreValue(2.0f);
    params.push_back(std::move(last));

    params.emplace_back("RandomAmount"); // plain, 0

    ModuleParam bipolar("Bipolar");
    bipolar.SetStepped(2.0f, 0.0f, 1.0f);
    params.push_back(std::move(bipolar));

    ModuleParam scale("Scale");
    scale.SetMapping(kLinear, -1.0f, 1.0f);
    scale.StoreValue(1.0f);
    params.push_back(std::move(scale));

    ModuleParam next("FeedbackNextPoint");
    next.SetStepped(static_cast<float>(points), 0.0f, 1.0f);
    params.push_back(std::move(next));

    params.emplace_back("FeedbackPositionInSegment");

    ModuleParam mode("TensionMode");
    mode.SetStepped(2.0f, 0.0f, 1.0f);
    params.push_back(std::move(mode));

    // With 4 points, PointX starts at 7, PointY at 11, Tension at 15, RandomX at 18 and RandomY at
    // 22, 26 entries in all.
    for (uint32_t n = 1; n <= points; ++n)
        params.emplace_back("PointX" + std::to_string(n));
    for (uint32_t n = 1; n <= points; ++n)
        params.emplace_back("PointY" + std::to_string(n));
    // One fewer than the points, as a tension belongs to the segment between two neighbours.
    for (uint32_t n = 1; n < points; ++n)
    {
        ModuleParam tension("Tension" + std::to_string(n));
        tension.SetMapping(kLinear, -1000.0f, 1000.0f); // value = -1000: a step until set
        params.push_back(std::move(tension));
    }
    for (uint32_t n = 1; n <= points; ++n)
        params.emplace_back("RandomX" + std::to_string(n));
    for (uint32_t n = 1; n <= points; ++n)
        params.emplace_back("RandomY" + std::to_string(n));
    return params;
}

} // namespace Corvane::Processor
