/*
 * Computes the colours and in-between values that drawing a trace needs, as free functions without
 * shared state; GridLineColour picks a factor and hands it to WithAlphaTimes.
 */
#include "jucecorvanelib/src/widgets/TraceGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Corvane::JuceCorvaneLib
{

juce::Colour WithAlphaTimes(juce::Colour colour, float f)
{
    // The cap comes before the cast because 8 bits can't hold more than 255; alpha 200 times 0.35
    // gives 70.
    return colour.withAlpha(
        static_cast<std::uint8_t>(std::min(255.0f, std::nearbyint(static_cast<float>(colour.getAlpha()) * f))));
}

juce::Colour GridLineColour(juce::Colour grid, int intervals, int i)
{
    float f = 0.35f;
    if (intervals < 12)
        f = 1.0f;
    else if (intervals == 12)
        f = i % 3 == 0 ? 1.0f : 0.35f;
    else if (intervals == 16)
        f = i % 4 == 0 ? 1.0f : 0.35f;
    else if (intervals == 32)
        f = i % 8 == 0 ? 1.0f : (i % 4 == 0 ? 0.675f : 0.35f);
    else
        f = i % 8 == 0 ? 1.0f : 0.35f;
    return WithAlphaTimes(grid, f);
}

float OsculatingInterpolation(float ym1, float y0, float y1, float y2, float t)
{
    const float c0 = y0;
    const float c1 = (y1 - ym1) / 2.0f;
    const float c2 = (ym1 + y1) / 2.0f - y0;
    const float c3 = 4.5f * (y1 - y0) - 1.5f * (y2 - ym1);
    const float c4 = 2.5f * (y2 - ym1) - 7.5f * (y1 - y0);
    const float c5 = ym1 - y2 + 3.0f * (y1 - y0);
    // At t = 0 this is y0 and at t = 1 the coefficients add up to y1, so neighbouring segments
    // meet.
    return ((((c5 * t + c4) * t + c3) * t + c2) * t + c1) * t + c0;
}

} // namespace Corvane::JuceCorvaneLib
