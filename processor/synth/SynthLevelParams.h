#pragma once

#include "dsp/module/ModuleParam.h"

#include <cstdint>
#include <vector>

namespace Corvane::Processor
{

/// The parameters every synthesizer-style processor carries after its modules' parameters
/// (local indices; the global index is the modules' total plus the local index). Most are
/// kept for the host only; the frame acts on Panic, PresetLoading, GUI Visible,
/// Synth_Master_Volume and the outputs MTS_HasMaster and VU_Level*.
namespace SynthLevel
{
inline constexpr uint32_t kPitchBend = 0;       ///< "VST3_PitchBend"
inline constexpr uint32_t kModWheel = 1;        ///< "VST3_CtrlModWheel"
inline constexpr uint32_t kSustainOnOff = 2;    ///< "VST3_CtrlSustainOnOff"
inline constexpr uint32_t kAllNotesOff = 3;     ///< "VST3_CtrlAllNotesOff"
inline constexpr uint32_t kAfterTouch = 4;      ///< "VST3_AfterTouch"
inline constexpr uint32_t kPanic = 5;           ///< "Panic"
inline constexpr uint32_t kPresetLoading = 6;   ///< "PresetLoading"
inline constexpr uint32_t kGuiVisible = 7;      ///< "GUI Visible"
inline constexpr uint32_t kMasterVolume = 8;    ///< "Synth_Master_Volume" (dB)
inline constexpr uint32_t kMpeEnabled = 9;      ///< "MPE_Enabled"
inline constexpr uint32_t kMpePitchRange = 10;  ///< "MPE_PitchRange"
inline constexpr uint32_t kMpeSlideMode = 11;   ///< "MPE_SlideMode"
inline constexpr uint32_t kMpeGlobalBrightness = 12; ///< "MPE_GlobalBrightness"
inline constexpr uint32_t kMtsHasMaster = 13;   ///< "MTS_HasMaster" (output)
inline constexpr uint32_t kMtsRetuningMode = 14; ///< "MTS_Retuning_Mode"
inline constexpr uint32_t kVuLevelLeft = 15;    ///< "VU_LevelLeft" (output)
inline constexpr uint32_t kVuLevelRight = 16;   ///< "VU_LevelRight" (output)
inline constexpr uint32_t kMpePitchBendFirst = 17;  ///< "MPE_PitchBend_0" .. "_15"
inline constexpr uint32_t kMpeAftertouchFirst = 33; ///< "MPE_Aftertouch_0" .. "_15"
inline constexpr uint32_t kMpeBrightnessFirst = 49; ///< "MPE_Brightness_0" .. "_15"
inline constexpr uint32_t kCount = 65;
} // namespace SynthLevel

/// Mapping kinds of the processor parameter tables.
namespace ParamKind
{
inline constexpr int32_t kPlain = 0;       ///< value = normalised value
inline constexpr int32_t kLinear = 1;      ///< knob mapping type 1
inline constexpr int32_t kExponential = 4; ///< knob mapping type 4, with its curvature as order
} // namespace ParamKind

/// A stepped parameter with `count` values 0..count-1.
dsp::ModuleParam SteppedParam(const char* name, uint32_t count);
/// A mapped parameter over min..max (value = min).
dsp::ModuleParam MappedParam(const char* name, int32_t kind, float min, float max, float order = 1.0f);

/// The 65 synth-level records in local index order, with their values after construction.
std::vector<dsp::ModuleParam> MakeSynthLevelParams();

} // namespace Corvane::Processor
