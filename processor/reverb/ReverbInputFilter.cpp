#include "processor/reverb/ReverbInputFilter.h"

#include "basictools/math/mapping/PotardMappingFactory.h"
#include "platform/ipp/VectorOps.h"

#include <array>
#include <string_view>

namespace Corvane
{

namespace
{
// The preset's layout: the inner filter's 12 parameters, then the preset's own 6.
constexpr std::array<std::string_view, 18> kFilterParamNames{
    "MultiModeFilter_Stereo", "MultiModeFilter_Mode", "MultiModeFilter_Freq", "MultiModeFilter_CombFreq",
    "MultiModeFilter_Q", "MultiModeFilter_Gain", "MultiModeFilter_FMAmount", "MultiModeFilter_ConfBypassOnOpen",
    "MultiModeFilter_ConfFadeOnModeChange", "MultiModeFilter_ConfGainCompensationOn", "MultiModeFilter_BassComp",
    "MultiModeFilter_ConfFMAudioRate", "Mode", "Freq", "Q", "GaindB", "Stereo", "FMAmount",
};
} // namespace

PassThroughInputFilter::PassThroughInputFilter(std::string name)
    : dsp::UnitModule(std::move(name), 7, 2, kFilterParamNames)
{
    // The preset's own parameters carry their ranges, so that values written by owners land as
    // they will on the real filter.
    using namespace MappingTools;
    SetParamStepped(12, 16.f, 0.f, 1.f);
    SetParamMapping(13, kMappingExponential, 20.f, 20000.f, 6.f);
    SetParamMapping(14, kMappingExponential, 0.5f, 15.f, 5.f);
    SetParamMapping(15, kMappingLinear, -15.f, 15.f);
    SetAllParamsDirty(false);
}

bool PassThroughInputFilter::Process(dsp::ModuleProcessData& data)
{
    if (!data.inputs || !data.outputs || data.nbInputs == 0 || !data.inputs[0])
        return true;
    for (uint32_t c = 0; c < data.nbOutputs && c < 2; ++c)
    {
        const float* in = (c < data.nbInputs && data.inputs[c]) ? data.inputs[c] : data.inputs[0];
        if (data.outputs[c])
            platform::ipp::Copy(in, data.outputs[c], data.nbFrames);
    }
    return true;
}

} // namespace Corvane
