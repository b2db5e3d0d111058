/*
 * Wraps one multi-mode filter behind six parameters and an input order of its own. Five of the
 * parameters reach the filter through links made in the constructor, while the mode is translated
 * in PrepareBlock because the two sides order the types differently. Process then rearranges the
 * inputs and runs the filter with the mode set before it.
 */
#include "dsp/filter/MultiModeFilterPresetPrismaraFilter.h"

#include <algorithm>

namespace Corvane::dsp
{
namespace
{
using MappingTools::kMappingExponential;
using MappingTools::kMappingLinear;

std::vector<ModuleParam> MakePresetParams()
{
    std::vector<ModuleParam> params;
    params.emplace_back("Mode", MultiModeFilterPresetPrismaraFilter::kPresetModeCount);
    params.emplace_back("Freq", kMappingExponential, 20.0f, 20000.0f, 6.0f);
    params.emplace_back("Q", kMappingExponential, 0.5f, 15.0f, 5.0f);
    params.emplace_back("GaindB", kMappingLinear, -15.0f, 15.0f);
    params.emplace_back("Stereo");
    params.emplace_back("FMAmount");
    return params;
}
} // namespace

MultiModeFilterPresetPrismaraFilter::MultiModeFilterPresetPrismaraFilter(std::string name)
    : Container(kChildArgs, std::move(name), 7, 2, MakePresetParams(), std::string("MultiModeFilter"))
{
    GetFilter().SetModeList(std::vector<int32_t>(kFilterModeList.begin(), kFilterModeList.end()));
    // Own values first: the filter keeps its own defaults until a linked parameter is set.
    OwnParams().SetValue(kGaindB - kMode, 0.0f);
    // Links take 0-based own indices, but the enum counts the filter's 12 parameters first: kFreq
    // is 13 - 12 = 1.
    const uint32_t own = GetChildrenParamCount();
    SetParamLink(kFreq - own, MultiModeFilter::kFreq);
    SetParamLink(kQ - own, MultiModeFilter::kQ);
    SetParamLink(kGaindB - own, MultiModeFilter::kGain);
    SetParamLink(kStereo - own, MultiModeFilter::kStereo);
    SetParamLink(kFMAmount - own, MultiModeFilter::kFMAmount);
}

bool MultiModeFilterPresetPrismaraFilter::PrepareBlock(ModuleProcessData&)
{
    const uint32_t mode = kMode - GetChildrenParamCount();
    if (OwnParams().IsDirty(mode))
    {
        const float value = OwnParams()[mode].GetValue();
        const auto index = static_cast<std::size_t>(std::clamp(value, 0.0f, float(kPresetModeCount - 1)));
        // Preset mode 15 holds type 8, found at position 8 of the filter's list; passing 15 on
        // directly would select type 18.
        const float position = GetFilter().GetModePosition(kModeTable[index]);
        GetFilter().SetParamValue(MultiModeFilter::kMode, std::max(position, 0.0f));
    }
    return true;
}

bool MultiModeFilterPresetPrismaraFilter::Process(ModuleProcessData& data)
{
    // Slots without a caller's input stay null; preset input 5 goes to slot 2 and input 2 to slot
    // 3.
    float* inputs[7] = {};
    for (uint32_t i = 0; i < kInputMap.size(); ++i)
        if (data.inputs != nullptr && i < data.nbInputs)
            inputs[kInputMap[i]] = data.inputs[i];
    ModuleProcessData child = WithChannels(data, inputs, 7, data.outputs, data.nbOutputs);
    RunModule(GetFilter(), child);
    return true;
}

} // namespace Corvane::dsp
