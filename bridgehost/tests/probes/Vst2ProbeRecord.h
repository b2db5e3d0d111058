#pragma once

// What the VST2 probe records of the host's calls and how it calls the host back, read and
// set by the tests through the module's test export.

#include <cstdint>

namespace Corvane::BridgeHost::Vst2Probe
{

inline constexpr int kMaxCalls = 1024;
inline constexpr int kParameterCount = 3;
/// The editor rectangle the probe gives: 200 x 120.
inline constexpr int kEditorWidth = 200;
inline constexpr int kEditorHeight = 120;
/// The host opcodes the probe asks (effVendorSpecific) and records the answers of.
inline constexpr int kAskedOpcodes[] = {1, 3, 32, 33, 0, 7, 15, 16, 23};
inline constexpr int kAskedCount = sizeof kAskedOpcodes / sizeof kAskedOpcodes[0];

enum Options : int32_t
{
    /// Each replacing process call asks for automation of parameter 2 (0.25), the time and a
    /// window of 300 x 200, and sends MIDI: a note-on at 5, a null event, one of size -1 and
    /// one of size 2.
    kCallHost = 1,
    /// Strings are written without a terminator, 64 bytes of 'x'.
    kUnterminated = 2,
    /// Get vendor string asks the host opcodes of kAskedOpcodes too (as effVendorSpecific).
    kAskOnVendor = 4,
    /// The editor gives no rectangle (edit get rect leaves the pointer null).
    kNoRectangle = 8,
    /// The entry point gives no effect.
    kNoEffect = 16,
};

struct DispatcherCall
{
    int32_t opcode = 0;
    int32_t index = 0;
    int64_t value = 0;
    bool pointer = false;
    float opt = 0.0f;
};

struct ReceivedEvent
{
    int32_t type = 0;
    int32_t byteSize = 0;
    int32_t deltaFrames = 0;
    int32_t flags = 0;
    int32_t noteOffVelocity = 0;
    unsigned char data[4] = {};
};

struct Vst2ProbeRecord
{
    int32_t options = 0;
    int32_t callCount = 0; ///< all of them counted
    DispatcherCall calls[kMaxCalls];
    int32_t processCalls = 0;
    int32_t lastFrames = 0;
    int32_t eventBlocks = 0;     ///< process events calls
    int32_t lastEventCount = 0;  ///< events in the last one
    ReceivedEvent lastEvent;
    int32_t timeFlags = 0;       ///< flags of the record the last get time returned
    double timePpq = 0.0;
    double timeSamplePos = 0.0;
    double timeTempo = 0.0;
    int32_t timeSigNumerator = 0;
    int32_t timeSigDenominator = 0;
    double timeSampleRate = 0.0;
    bool timeNull = false;
    int64_t answers[kAskedCount] = {};
    char hostVendor[64] = {};
    float parameters[kParameterCount] = {0.5f, 0.5f, 0.5f};
    int64_t setChunkSize = -1;   ///< the size of the last set chunk, -1 before
    unsigned char setChunkStart[4] = {};
    void* editorParent = nullptr;
};

} // namespace Corvane::BridgeHost::Vst2Probe

extern "C"
{
using Vst2ProbeGetRecordFunction = Corvane::BridgeHost::Vst2Probe::Vst2ProbeRecord* (*)();
}
