#include "product/TailLength.h"

#include "processor/reverb/BuiltInImpulseResponses.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace Corvane::Product
{

uint32_t TailSamples(const TailSettings& settings, double sampleRate, uint32_t infiniteTail) noexcept
{
    if (settings.pedalHeld)
        return infiniteTail;
    double seconds = std::max(0.0f, settings.releaseSeconds);
    if (settings.reverbHeard)
    {
        const auto last = static_cast<uint32_t>(std::size(Processor::kBuiltInImpulseRows) - 1);
        const Processor::BuiltInImpulseRow& row = Processor::kBuiltInImpulseRows[std::min(settings.impulse, last)];
        const double response = static_cast<double>(row.frames) / Processor::kBuiltInImpulseRate;
        seconds += std::max(0.0f, settings.preDelayMs) / 1000.0 +
                   response * std::clamp(settings.lengthFactor, 0.0f, 1.0f) * std::max(0.0f, settings.stretch);
    }
    const double samples = std::round(seconds * std::max(0.0, sampleRate));
    if (!std::isfinite(samples) || samples >= static_cast<double>(infiniteTail))
        return infiniteTail;
    return static_cast<uint32_t>(samples);
}

} // namespace Corvane::Product
