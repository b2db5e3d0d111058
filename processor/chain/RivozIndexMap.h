#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// The module-parameter index map of the rivoz processor: the module names of its tree, the
// parameter lists of the modules that build their lists in their constructors, and the
// index boundaries that follow from them (children numbered one after another in
// template order, a container's own parameters after its last child). The one table of the
// layout: the effects chain and the processor take their index constants from here.

namespace Corvane::Processor::RivozIndexMap
{

// ---- Top level (the rivoz processor, empty module name) ----
inline constexpr uint32_t kEngineFirst = 0;
inline constexpr uint32_t kEngineCount = 57;
inline constexpr uint32_t kVelocityCurveFirst = 57;
inline constexpr uint32_t kVelocityCurveCount = 106;
inline constexpr uint32_t kEffectsFirst = 163;
inline constexpr uint32_t kEffectsCount = 99;
inline constexpr uint32_t kLimiterFirst = 262;
inline constexpr uint32_t kLimiterCount = 23;
inline constexpr uint32_t kModuleParamCount = 285; ///< first own parameter of the processor

// ---- Inside the effects chain (local indices) ----
inline constexpr uint32_t kEffectsEqFirst = 0;
inline constexpr uint32_t kEffectsCompressorFirst = 9;
inline constexpr uint32_t kEffectsDistortionFirst = 27;
inline constexpr uint32_t kEffectsReverbFirst = 37;
inline constexpr uint32_t kEffectsOwnFirst = 93;

// ---- Inside the reverb wrapper, the distortion container and each filter preset ----
inline constexpr uint32_t kWrapperReverbFirst = 0;
inline constexpr uint32_t kWrapperInputLpfFirst = 10;
inline constexpr uint32_t kWrapperInputHpfFirst = 28;
inline constexpr uint32_t kWrapperOwnFirst = 46;
inline constexpr uint32_t kDistortionOwnFirst = 9;
inline constexpr uint32_t kFilterPresetOwnFirst = 12;

// ---- Module names given at construction ----
inline constexpr std::string_view kEngineName = "Orro";
inline constexpr std::string_view kVelocityCurveName = "Velocity Curve";
inline constexpr std::string_view kEffectsName = "";
inline constexpr std::string_view kEqName = "KestraneEQ";
inline constexpr std::string_view kCompressorName = "CompKestrane";
inline constexpr std::string_view kDistortionWithCurveName = "KestraneDistoWithCurve";
inline constexpr std::string_view kDistortionName = "KestraneDisto";
inline constexpr std::string_view kReverbWrapperName = "ConvoReverbWrapper";
inline constexpr std::string_view kReverbName = "";
inline constexpr std::string_view kInputLpfName = "InputLPF";
inline constexpr std::string_view kInputHpfName = "InputHPF";
inline constexpr std::string_view kMultiModeFilterName = "MultiModeFilter";
inline constexpr std::string_view kLimiterName = "Limiter";

// ---- Parameter lists, in local index order ----
inline constexpr std::array<std::string_view, 9> KestraneEQParamNames{
    "Frequency1", "Frequency2", "Frequency3", "Resonance1", "Resonance2", "Resonance3", "Gain1", "Gain2", "Gain3",
};

/// Index 0 is the dynamics interface's own leading parameter.
inline constexpr std::array<std::string_view, 18> KestraneCompressorParamNames{
    "ConfOnlyComputeGain", "AttackGR",         "ReleaseGR",        "OutputGain",   "Behavior",   "Threshold",
    "StereoMode",          "SCExtSource",      "SCListen",         "SCFilterMode", "SCFilterFreqHP",
    "SCFilterFreqPres",    "SCFilterGain",     "SCFilterQ",        "DisplayGR1",   "DisplayGR2",
    "InDetectedLevel",     "ConfStereo",
};

inline constexpr std::array<std::string_view, 9> KestraneDistoParamNames{
    "HarmDistGain", "OverdriveGain", "OutputGain", "HarmDistType", "HarmDistTHDLevel",
    "OverdriveTHDLevel", "AutoComp", "ConfFeedbackOn", "ConfAutoCompAlt",
};

inline constexpr std::array<std::string_view, 1> KestraneDistoWithCurveOwnParamNames{"CurveOn"};

inline constexpr std::array<std::string_view, 12> MultiModeFilterParamNames{
    "Stereo", "Mode", "Freq", "CombFreq", "Q", "Gain", "FMAmount", "ConfBypassOnOpen", "ConfFadeOnModeChange",
    "ConfGainCompensationOn", "BassComp", "ConfFMAudioRate",
};

/// Own parameters of a filter preset (local indices 12..17).
inline constexpr std::array<std::string_view, 6> FilterPresetOwnParamNames{
    "Mode", "Freq", "Q", "GaindB", "Stereo", "FMAmount",
};

/// Own parameters of the reverb wrapper (local indices 46..55).
inline constexpr std::array<std::string_view, 10> ConvoReverbWrapperOwnParamNames{
    "Bypass", "DryWet_Internal", "Monoize", "InputGain", "OutputGain", "LPFOn", "HPFOn", "LPFFreq", "HPFFreq",
    "Impulse",
};

/// Own parameters of the effects chain (local indices 93..98).
inline constexpr std::array<std::string_view, 6> RivozEffectsOwnParamNames{
    "Eq Bypass", "Compressor Bypass", "Disto Bypass", "Reverb Bypass", "Compressor Gain Reduction", "FX_Enable",
};

/// The limiter: index 0 is the dynamics interface's leading parameter, 1..22 the compressor's list.
inline constexpr std::array<std::string_view, 23> LimiterParamNames{
    "ConfOnlyComputeGain", "Wet",         "InGainCompensated",    "InputGain",        "OutputGain",
    "Attack",              "Release",     "Threshold",            "Ratio",            "RatioInfinite",
    "KneeWidth",           "Makeup",      "StereoMode",           "OutGainReduction", "LevelMeasureSmoothAR",
    "LevelMeasureAtMs",    "LevelMeasureReMs", "LookaheadEnable", "LookaheadTimeMs",  "ConfStereo",
    "SideChain",           "GRLimitEnable", "GRLimit",
};

} // namespace Corvane::Processor::RivozIndexMap
