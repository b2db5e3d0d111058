#include "processor/limiter/Limiter.h"

namespace Corvane::Processor
{
namespace
{
using MappingTools::kMappingLinear;
} // namespace

Limiter::Limiter(std::string name) : dsp::Compressor(std::move(name))
{
    // A new range gives the parameter a linear mapping and drops its value to the range's
    // minimum; the value is set afterwards.
    SetParamMapping(kThreshold, kMappingLinear, -60.0f, 0.0f);
    SetParamValue(kThreshold, -0.3f);
    SetParamMapping(kRatio, kMappingLinear, 1.0f, 100.0f);
    SetParamValue(kRatio, 1.0f);
    SetParamNormalized(kRatioInfinite, 1.0f);
    SetParamMapping(kAttack, kMappingLinear, 0.0f, 1000.0f);
    SetParamValue(kAttack, 0.0f);
    SetParamMapping(kRelease, kMappingLinear, 0.0f, 1000.0f);
    SetParamValue(kRelease, 500.0f);
    SetParamValue(kOutputGain, 0.0f);
    SetParamNormalized(kMakeup, 0.0f);
    SetParamNormalized(kWet, 1.0f);
    SetParamNormalized(kStereoMode, 1.0f);
    SetParamNormalized(kLevelMeasureSmoothAR, 1.0f);
    SetParamMapping(kLevelMeasureAtMs, kMappingLinear, 0.0f, 1000.0f);
    SetParamValue(kLevelMeasureAtMs, 0.0f);
    SetParamMapping(kLevelMeasureReMs, kMappingLinear, 0.0f, 1000.0f);
    SetParamValue(kLevelMeasureReMs, 50.0f);
    SetParamNormalized(kLookaheadEnable, 1.0f);
    SetParamValue(kLookaheadTimeMs, 0.1f);
}

Limiter::~Limiter() = default;

} // namespace Corvane::Processor
