#pragma once

// What the probe modules record of the host's calls, read by the tests through the modules'
// test exports (one record per module; the tests drive one instance at a time).

#include <cstdint>

namespace Corvane::BridgeHost::Probe
{

inline constexpr int kMaxRecorded = 512;

/// Parameter ids of the split probe, by index (index 3 carries another id on purpose).
enum ParameterIndex : int32_t
{
    kPlain = 0,
    kReadOnly = 1,  ///< flag 0x2
    kHidden = 2,    ///< flag 0x400
    kOtherId = 3,   ///< id kOtherIdValue
    kBypass = 4,    ///< flag 0x10000
    kProgram = 5,   ///< flag 0x8000, unit 1 with a program list, 10 steps
    kModWheel = 6,  ///< CC1 on channel 0
    kPitchBend = 7, ///< pitch bend on channel 0
    kPressure = 8,  ///< channel pressure on channel 0
    kParameterCount = 9,
};
inline constexpr uint32_t kOtherIdValue = 1003;

/// Variants of the split probe, chosen before an instance is made (bits of ProbeSetVariant).
enum Variant : int32_t
{
    /// Audio buses: an auxiliary input (2 channels, inactive by default) after the main input,
    /// and an auxiliary output (2 channels, active by default) after the main output.
    kAuxiliaryBuses = 1,
    /// Two more bypass parameters: index 9 a plain one, index 10 one with flag 0x800.
    kMoreBypasses = 2,
    /// The controller gives an editor view of 320 x 240 that is an AAXHostNotifier.
    kEditor = 4,
    /// With kEditor: the probe keeps a reference of its view until ProbeReleaseHeldView.
    kHeldView = 8,
    /// The module's factory answers IPluginFactory only (not IPluginFactory2).
    kPlainFactory = 16,
    /// The factory makes no instance of the audio class.
    kNoProcessor = 32,
    /// The controller maps the mod wheel parameter to CC 11 instead of CC 1 (asked at each
    /// assignment query, so it may change on a live instance before a restart).
    kMovedModWheel = 64,
    /// The processor's initialize fails.
    kComponentFails = 128,
    /// The controller's initialize fails.
    kControllerFails = 256,
    /// The processor names no controller class: the plug-in has no controller.
    kNoController = 512,
};
inline constexpr int32_t kViewWidth = 320;
inline constexpr int32_t kViewHeight = 240;
/// Parameters of the kMoreBypasses variant.
inline constexpr int32_t kLateBypass = 9;
inline constexpr int32_t kExcludedBypass = 10;

/// The teardown calls the split probe records, in order.
enum TeardownCall : int32_t
{
    kProcessingOff = 1,
    kDeactivated,
    kProcessorDisconnected,
    kControllerDisconnected,
    kHandlerCleared,
    kControllerTerminated,
    kComponentTerminated,
};

/// The processing calls the split probe records, in order.
enum ProcessingCall : int32_t
{
    kProcessingStop = 1,
    kProcessingStart,
    kProcessingSetup,
};

struct BusActivation
{
    int32_t direction = 0;
    int32_t index = 0;
    bool state = false;
};

struct RecordedEvent
{
    int32_t type = 0; ///< Steinberg::Vst::Event type
    int32_t offset = 0;
    int32_t channel = 0;
    int32_t pitch = 0;
    float velocity = 0.0f;
    uint16_t flags = 0;
};

struct RecordedPoint
{
    uint32_t id = 0;
    double value = 0.0;
    int32_t offset = 0;
};

struct ProbeRecord
{
    int32_t processCalls = 0;
    int32_t lastFrames = 0;
    int32_t setupMaxFrames = 0;
    double setupSampleRate = 0.0;
    int32_t setupMode = -1;
    int32_t latencyQueries = 0;          ///< getLatencySamples calls
    int32_t processMode = -1;
    int32_t componentInitializations = 0;
    int32_t controllerInitializations = 0;
    int32_t connections = 0;             ///< connect calls received (processor and controller)
    int32_t controllerSetValues = 0;     ///< setParamNormalized calls
    RecordedPoint sets[kMaxRecorded];    ///< those calls in order (id and value)
    uint32_t lastSetId = 0;
    double lastSetValue = 0.0;
    double tempo = 0.0;
    int64_t projectTimeSamples = 0;
    uint32_t contextState = 0;
    double projectTimeMusic = 0.0;
    int32_t timeSigNumerator = 0;
    int32_t timeSigDenominator = 0;
    double contextSampleRate = 0.0;
    int32_t inputBusChannels = 0;        ///< channels of the main input bus in the last call
    int32_t eventCount = 0;              ///< events of the last call (all of them counted)
    bool hasInputEvents = false;         ///< the last call had an input event list
    RecordedEvent events[kMaxRecorded];
    int32_t pointCount = 0;              ///< points of the last call (all of them counted)
    RecordedPoint points[kMaxRecorded];
    char hostName[128] = {};
    int32_t teardownCount = 0;
    int32_t teardown[32] = {};
    int32_t activationCount = 0; ///< activateBus calls of audio buses
    BusActivation activations[32];
    int32_t viewAttachments = 0;    ///< the editor view's attached calls
    char viewPlatformType[32] = {}; ///< the type of the last one
    void* viewParent = nullptr;     ///< and its parent
    bool viewHasFrame = false;      ///< the last setFrame gave a frame
    int32_t viewRemovals = 0;
    int32_t viewsDestroyed = 0;
    int32_t processingCount = 0;     ///< setupProcessing and setProcessing calls, in order
    int32_t processing[32] = {};     ///< kProcessingStop, kProcessingStart or kProcessingSetup
    int32_t componentStateCopies = 0; ///< setComponentState calls of the controller
    double componentStateValue = -1.0; ///< the value the last one read (-1 when it read none)
};

} // namespace Corvane::BridgeHost::Probe

extern "C"
{
/// The module's record.
using ProbeGetRecordFunction = Corvane::BridgeHost::Probe::ProbeRecord* (*)();
/// Sets the processor's latency and asks the host for a restart with `flags`; the result of
/// restartComponent (-1 without a host).
using ProbeRestartFunction = int32_t (*)(int32_t flags, int32_t latency);
/// Makes the processor output this parameter change in its next block.
using ProbeOutputChangeFunction = void (*)(uint32_t id, double value);
/// Sets the number of event input buses the component reports from now on (1 at the start).
using ProbeSetEventInputsFunction = void (*)(int32_t count);
/// Chooses the variant (Variant bits) of the instances made from now on (0 at the start).
using ProbeSetVariantFunction = void (*)(int32_t variant);
/// The open editor view tells the bridge's host of a mouse event (-1: no view or no host).
using ProbeViewNotifyFunction = int32_t (*)(int32_t parameterIndex, int32_t kind);
/// The open editor view asks its frame for a new size (-1: no view or no frame).
using ProbeViewResizeFunction = int32_t (*)(int32_t width, int32_t height);
/// Lets go of the view the kHeldView variant kept.
using ProbeReleaseHeldViewFunction = void (*)();
}
