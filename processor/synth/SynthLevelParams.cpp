#include "processor/synth/SynthLevelParams.h"

#include <string>

namespace Corvane::Processor
{

dsp::ModuleParam SteppedParam(const char* name, uint32_t count)
{
    return dsp::ModuleParam(name, count);
}

dsp::ModuleParam MappedParam(const char* name, int32_t kind, float min, float max, float order)
{
    return dsp::ModuleParam(name, kind, min, max, order);
}

std::vector<dsp::ModuleParam> MakeSynthLevelParams()
{
    using namespace ParamKind;
    std::vector<dsp::ModuleParam> params;
    params.reserve(SynthLevel::kCount);

    params.push_back(MappedParam("VST3_PitchBend", kLinear, -1.0f, 1.0f));
    params.push_back(MappedParam("VST3_CtrlModWheel", kPlain, 0.0f, 1.0f));
    params.push_back(MappedParam("VST3_CtrlSustainOnOff", kPlain, 0.0f, 1.0f));
    params.push_back(MappedParam("VST3_CtrlAllNotesOff", kPlain, 0.0f, 1.0f));
    params.push_back(MappedParam("VST3_AfterTouch", kPlain, 0.0f, 1.0f));
    params.push_back(SteppedParam("Panic", 2));
    params.push_back(SteppedParam("PresetLoading", 2));
    params.push_back(MappedParam("GUI Visible", kPlain, 0.0f, 1.0f));
    params.push_back(MappedParam("Synth_Master_Volume", kExponential, -60.0f, 0.0f, -3.0f));
    params.push_back(SteppedParam("MPE_Enabled", 2));
    params.push_back(MappedParam("MPE_PitchRange", kLinear, 2.0f, 96.0f));
    params.push_back(SteppedParam("MPE_SlideMode", 3));
    params.push_back(MappedParam("MPE_GlobalBrightness", kPlain, 0.0f, 1.0f));
    params.push_back(SteppedParam("MTS_HasMaster", 2));
    params.push_back(SteppedParam("MTS_Retuning_Mode", 2));
    params.push_back(MappedParam("VU_LevelLeft", kPlain, 0.0f, 1.0f));
    params.push_back(MappedParam("VU_LevelRight", kPlain, 0.0f, 1.0f));

    for (int n = 0; n < 16; ++n)
    {
        dsp::ModuleParam bend = MappedParam(("MPE_PitchBend_" + std::to_string(n)).c_str(), kLinear, -1.0f, 1.0f);
        bend.StoreValue(0.0f); // the centre
        params.push_back(std::move(bend));
    }
    for (int n = 0; n < 16; ++n)
        params.push_back(MappedParam(("MPE_Aftertouch_" + std::to_string(n)).c_str(), kPlain, 0.0f, 1.0f));
    for (int n = 0; n < 16; ++n)
        params.push_back(MappedParam(("MPE_Brightness_" + std::to_string(n)).c_str(), kPlain, 0.0f, 1.0f));

    params[SynthLevel::kMasterVolume].StoreValue(0.0f); // 0 dB
    return params;
}

} // namespace Corvane::Processor
