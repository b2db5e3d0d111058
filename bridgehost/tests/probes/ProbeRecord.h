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
    uint32_t lastSetId = 0;
    double lastSetValue = 0.0;
    double tempo = 0.0;
    int64_t projectTimeSamples = 0;
    uint32_t contextState = 0;
    int32_t inputBusChannels = 0;        ///< channels of the main input bus in the last call
    int32_t eventCount = 0;              ///< events of the last call (all of them counted)
    RecordedEvent events[kMaxRecorded];
    int32_t pointCount = 0;              ///< points of the last call (all of them counted)
    RecordedPoint points[kMaxRecorded];
    char hostName[128] = {};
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
}
