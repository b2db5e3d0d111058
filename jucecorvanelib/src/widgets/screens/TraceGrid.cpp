/*
 * Evaluates a fifth-degree polynomial by Horner's rule, from y0 at t = 0 to y1 at t = 1.
 */
#include "jucecorvanelib/src/widgets/screens/TraceGrid.h"

namespace Corvane::JuceCorvaneLib
{

float OsculatingInterpolation(float ym1, float y0, float y1, float y2, float t)
{
    const float c0 = y0;
    const float c1 = (y1 - ym1) / 2.0f;
    const float c2 = (ym1 + y1) / 2.0f - y0;
    // c3, c4 and c5 cancel at t = 1, leaving y1.
    const float c3 = 4.5f * (y1 - y0) - 1.5f * (y2 - ym1);
    const float c4 = 2.5f * (y2 - ym1) - 7.5f * (y1 - y0);
    const float c5 = ym1 - y2 + 3.0f * (y1 - y0);
    return ((((c5 * t + c4) * t + c3) * t + c2) * t + c1) * t + c0;
}

} // namespace Corvane::JuceCorvaneLib
