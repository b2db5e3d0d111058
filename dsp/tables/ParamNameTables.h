#pragma once

#include <array>
#include <string_view>

namespace Corvane::dsp
{

// Parameter-name tables of the table-backed modules: entry k names parameter k, and the
// length of a table is its module's parameter count for the module's whole life. They are
// constant data (built at compile time), so no module can see them half-built.

/// The modelling engine's parameters; entry k is also the engine's own parameter number.
inline constexpr std::array<std::string_view, 57> OrroEngineParamNames{
    "SUSTAIN_PEDAL", "SOFT_PEDAL", "SOSTENUTO_PEDAL", "HARMONIC_PEDAL", "RATTLE_PEDAL", "LUTE_PEDAL",
    "CELESTE_PEDAL",
    "PITCH_BEND", "VOLUME", "DYNAMICS", "DIAPASON", "OCTAVE_STRETCHING", "UNISON",
    "TREMOLO_SWITCH", "TREMOLO_DEPTH", "TREMOLO_SPEED", "TREMOLO_MONO",
    "WAH_SWITCH", "WAH_PEDAL", "WAH_SENSITIVITY", "WAH_LFO_RATE", "WAH_DEPTH",
    "PEQU_P1_FREQ", "PEQU_P1_GAIN", "PEQU_P1_Q", "PEQU_P2_FREQ", "PEQU_P2_GAIN", "PEQU_P2_Q", "PEQU_P3_FREQ",
    "PEQU_P3_GAIN", "PEQU_P3_Q",
    "MUTE_AMOUNT", "HAMMER_HARDNESS_RIVOZ", "HAMMER_HARDNESS_MEZZO", "HAMMER_HARDNESS_FORTE",
    "HAMMER_STRIKE_POSITION", "HAMMER_NOISE",
    "PICKUP_SYMMETRY", "PICKUP_DISTANCE", "CLAVINET_MIC_G", "CLAVINET_MIC_A", "IMPEDANCE",
    "DAMPER_POSITION", "DAMPER_NOISE", "DAMPER_DURATION", "TINE_NOISE", "STEREO_WIDTH",
    "INSTRUMENT_CONDITION", "KEY_RELEASE_NOISE", "SUSTAIN_PEDAL_NOISE", "SYMPATHETIC_RES", "DUPLEX_RES",
    "LID_POSITION",
    "REVERB_SWITCH", "REVERB_WEIGTH", "REVERB_DURATION", "PEAK_LIMITER",
};

inline constexpr std::array<std::string_view, 10> ConvolutionReverbParamNames{
    "Wet", "IRGain", "PreDelayMs", "Decay", "Stretch", "LengthFactor", "EngineCrossfadeDuration",
    "ImpulseUpdateBehaviour", "ImpulseUpdatePollingTime", "ImpulseFadeBehaviour",
};

inline constexpr std::array<std::string_view, 12> EnvFollowerParamNames{
    "Attack", "Release", "RMSWindowDurationMs", "FixedLinearGain", "Gain", "StereoInput",
    "Threshold", "ThresholdActive", "Source", "ConfClipOutput", "EnableFeedbacks", "ConfCntrlRateOutput",
};

/// A convolution engine has no parameters.
inline constexpr std::array<std::string_view, 0> ConvolutionEngineParamNames{};

/// Module names and channel counts of the table-backed modules whose name is fixed.
inline constexpr std::string_view kOrroEngineModuleName = "Orro";
inline constexpr std::string_view kConvolutionEngineModuleName = "ConvolutionEngine";

} // namespace Corvane::dsp
