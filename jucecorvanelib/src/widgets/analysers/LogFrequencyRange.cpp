/*
 * Maps a 0..1 position to a frequency and back through the base-10 logarithms that Set caches, so
 * a range of 20..20000 Hz puts position 0.5 at about 632.5 Hz.
 */
#include "jucecorvanelib/src/widgets/analysers/LogFrequencyRange.h"

#include <algorithm>
#include <cmath>

namespace Corvane::JuceCorvaneLib
{

void LogFrequencyRange::Set(float minimum, float maximum) noexcept
{
    mMin = minimum;
    mMax = maximum;
    mLogMin = std::log10(minimum);
    mLogSpan = std::log10(maximum) - mLogMin;
}

float LogFrequencyRange::PositionToFrequency(float position) const noexcept
{
    const float p = std::clamp(position, 0.0f, 1.0f);
    const float frequency = std::pow(10.0f, mLogMin + p * mLogSpan);
    // Clamped with max/min rather than std::clamp: inverted limits must not be undefined.
    return std::max(mMin, std::min(frequency, mMax));
}

float LogFrequencyRange::FrequencyToPosition(float frequency) const noexcept
{
    // The negated comparison also catches a NaN frequency, and equal limits give a zero span that
    // must not become the divisor.
    if (!(frequency > 0.0f) || !(mLogSpan != 0.0f) || !std::isfinite(mLogSpan))
        return 0.0f;
    return std::clamp((std::log10(frequency) - mLogMin) / mLogSpan, 0.0f, 1.0f);
}

} // namespace Corvane::JuceCorvaneLib
