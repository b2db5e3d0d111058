#pragma once

// The command protocol of the Orro modelling engine: one C entry point, one record layout.
// Shared by the engine library and by the processor that drives it; nothing here links code.

#include <cstddef>
#include <cstdint>

namespace orro
{

/// Command numbers sent as `orro_callback(command, handle, record)`.
enum Command : int32_t
{
    kCmdGlobalInit = 42,     ///< handle 0: vendor/product/version texts, protocol level, trace callback
    kCmdGlobalShutdown = 43, ///< handle 0: no record
    kCmdLoadData = 45,       ///< handle 0: data pointer at 0, size at 48
    kCmdCreateInstance = 46, ///< handle 0: the engine writes the new handle at 0
    kCmdDestroyInstance = 47,
    kCmdSetUp = 48,     ///< sample rate at 48, channel count at 52, block size at 64
    kCmdGetParam = 50,  ///< number at 48, answer at 32
    kCmdSetParam = 51,  ///< value at 32, number at 48
    kCmdLoadState = 55, ///< data pointer at 0, size at 48
    kCmdPollState = 56, ///< status record pointer at 0
    kCmdReset = 58,     ///< flag at 48: 1 hard reset, 0 after a state load
    kCmdNoteOn = 59,    ///< velocity 0..1 at 32, note at 48
    kCmdNoteOff = 60,   ///< release velocity 0..1 at 32, note at 48
    kCmdTuning = 61,    ///< cents at 32, note at 48, flag at 56 (1: retune the sounding note now)
    kCmdRender = 62,    ///< channel pointers at 0, frame count at 48, real-time flag at 52
    kCmdSetCallback = 63, ///< notification function at 0, its context at 8
};

/// Engine parameters 0..56 are the named sound parameters; from 57 on they are settings.
enum Setting : int32_t
{
    kSettingMaxVoices = 57,     ///< soft polyphony 1..256
    kSettingHardVoiceLimit = 58, ///< absolute voice cap 0..256 (0: the full capacity)
    kSettingMultiCore = 60,     ///< 0/1, accepted and stored (the engine renders on the caller's thread)
    kSettingSampleRate = 61,
    kSettingBlockSize = 63,
};

/// Engine parameter numbers (0..56), in the engine's order.
enum Param : int32_t
{
    kParamSustainPedal = 0,
    kParamSoftPedal = 1,
    kParamSostenutoPedal = 2,
    kParamHarmonicPedal = 3,
    kParamRattlePedal = 4,
    kParamLutePedal = 5,
    kParamCelestePedal = 6,
    kParamPitchBend = 7,
    kParamVolume = 8,
    kParamDynamics = 9,
    kParamDiapason = 10,
    kParamOctaveStretching = 11,
    kParamUnison = 12,
    kParamTremoloSwitch = 13,
    kParamTremoloDepth = 14,
    kParamTremoloSpeed = 15,
    kParamTremoloMono = 16,
    kParamWahSwitch = 17,
    kParamWahPedal = 18,
    kParamWahSensitivity = 19,
    kParamWahLfoRate = 20,
    kParamWahDepth = 21,
    kParamPequP1Freq = 22,
    kParamPequP1Gain = 23,
    kParamPequP1Q = 24,
    kParamPequP2Freq = 25,
    kParamPequP2Gain = 26,
    kParamPequP2Q = 27,
    kParamPequP3Freq = 28,
    kParamPequP3Gain = 29,
    kParamPequP3Q = 30,
    kParamMuteAmount = 31,
    kParamHammerHardnessRivoz = 32,
    kParamHammerHardnessMezzo = 33,
    kParamHammerHardnessForte = 34,
    kParamHammerStrikePosition = 35,
    kParamHammerNoise = 36,
    kParamPickupSymmetry = 37,
    kParamPickupDistance = 38,
    kParamClavinetMicG = 39,
    kParamClavinetMicA = 40,
    kParamImpedance = 41,
    kParamDamperPosition = 42,
    kParamDamperNoise = 43,
    kParamDamperDuration = 44,
    kParamTineNoise = 45,
    kParamStereoWidth = 46,
    kParamInstrumentCondition = 47,
    kParamKeyReleaseNoise = 48,
    kParamSustainPedalNoise = 49,
    kParamSympatheticRes = 50,
    kParamDuplexRes = 51,
    kParamLidPosition = 52,
    kParamReverbSwitch = 53,
    kParamReverbWeigth = 54,
    kParamReverbDuration = 55,
    kParamPeakLimiter = 56,
};

constexpr int32_t kParamCount = 57;
constexpr int32_t kProtocolLevel = 12;
constexpr int32_t kMaxOutputChannels = 5; ///< 0/1 close L/R, 2/3 ambient L/R, 4 not written

/// Trace sink given with the global init: kind 0 debug, 1 info, 2 warning, 3 error.
/// It may be called from whichever thread sends the command that produced the message.
using TraceCallback = void (*)(int32_t kind, const char* identifier, const char* message);

/// Notification sink of command 63: event kNotifyStateApplied with value 1 after each state load.
using NotifyCallback = void (*)(void* context, int32_t event, int32_t value);
constexpr int32_t kNotifyStateApplied = 1;

/// The one record every command uses; only the fields a command reads are meaningful.
struct EngineCommand
{
    void* ptr0 = nullptr;  // 0
    void* ptr8 = nullptr;  // 8
    void* ptr16 = nullptr; // 16
    uint8_t pad24[8] = {}; // 24
    float value = 0.0f;    // 32
    uint8_t pad36[12] = {}; // 36
    int32_t int48 = 0;     // 48
    int32_t int52 = 0;     // 52
    int32_t int56 = 0;     // 56
    uint8_t pad60[4] = {}; // 60
    int32_t int64 = 0;     // 64
    uint8_t pad68[4] = {}; // 68
    void* ptr72 = nullptr; // 72
};

static_assert(offsetof(EngineCommand, ptr0) == 0);
static_assert(offsetof(EngineCommand, ptr8) == 8);
static_assert(offsetof(EngineCommand, ptr16) == 16);
static_assert(offsetof(EngineCommand, value) == 32);
static_assert(offsetof(EngineCommand, int48) == 48);
static_assert(offsetof(EngineCommand, int52) == 52);
static_assert(offsetof(EngineCommand, int56) == 56);
static_assert(offsetof(EngineCommand, int64) == 64);
static_assert(offsetof(EngineCommand, ptr72) == 72);
static_assert(sizeof(EngineCommand) == 80);

/// Status record of command 56: the engine writes `applied` (1 once the last state change is complete).
struct StateStatus
{
    int32_t reserved = 0;
    int32_t applied = 0;
};
static_assert(offsetof(StateStatus, applied) == 4);

using EntryPoint = int32_t (*)(int32_t command, void* handle, EngineCommand* record);
constexpr const char* kEntryPointName = "orro_callback";

} // namespace orro
