// The VST2 probe: a tiny effect over fst with a settable unique id, vendor, vendor version and
// entry name, three parameters, a 200 x 120 editor rectangle and a chunk; it records every
// dispatcher call and, when told, calls the host back from its process function.

#include "Vst2ProbeRecord.h"

#include <pluginterfaces/fst/fst.h>

#include <algorithm>
#include <cstring>

#ifndef PROBE_UNIQUE_ID
#define PROBE_UNIQUE_ID CCONST('T', 'e', 's', '3')
#endif
#ifndef PROBE_VENDOR
#define PROBE_VENDOR "Corvane"
#endif
#ifndef PROBE_VENDOR_VERSION
#define PROBE_VENDOR_VERSION 0x010203
#endif

namespace
{
using namespace Corvane::BridgeHost::Vst2Probe;

Vst2ProbeRecord gRecord;
// Null until ProbeEntry stores it; Call() then answers 0 without calling anything.
audioMasterCallback gHost = nullptr;
// The one effect object: each successful ProbeEntry call resets it and returns the same address.
AEffect gEffect{};
// ERect lists top, left, bottom, right, so the height comes before the width.
ERect gRect{0, 0, kEditorHeight, kEditorWidth};
// Six bytes with no terminator, so sizeof gives exactly the chunk size.
unsigned char gChunk[6] = {'P', 'R', 'O', 'B', 'E', '1'};
const char* const kParameterNames[kParameterCount] = {"Gain", "Pan", "Mix"};

void WriteText(void* ptr, const char* text)
{
    if (ptr == nullptr)
        return;
    // Fills 64 bytes with no zero among them, so a reader must stop at its own limit. The caller's
    // buffer must hold at least 64 bytes.
    if ((gRecord.options & kUnterminated) != 0)
        std::memset(ptr, 'x', 64);
    else
        std::strcpy(static_cast<char*>(ptr), text);
}

VstIntPtr Call(int opcode, int index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f)
{
    return gHost != nullptr ? gHost(&gEffect, opcode, index, value, ptr, opt) : 0;
}

/// Asks the host each of kAskedOpcodes and records the answers.
void AskHost()
{
    for (int i = 0; i < kAskedCount; ++i)
    {
        // Cleared for each question, so an answer that writes nothing is recorded as empty text.
        char text[64] = {};
        const int asked = kAskedOpcodes[i];
        // Index 3, value 4 and 0.75 are distinct, so a mixed-up argument shows. Only opcodes 32
        // and 33 get a buffer; the others pass null.
        gRecord.answers[i] = Call(asked, 3, 4, asked == 32 || asked == 33 ? text : nullptr, 0.75f);
        if (asked == 32)
            std::memcpy(gRecord.hostVendor, text, sizeof text);
    }
}

VstIntPtr Dispatcher(AEffect*, int opcode, int index, VstIntPtr value, void* ptr, float opt)
{
    // Logged before the switch, so opcodes that are not handled appear too. Of the pointer only
    // its presence is kept.
    if (gRecord.callCount < kMaxCalls)
        gRecord.calls[gRecord.callCount] = DispatcherCall{opcode, index, static_cast<int64_t>(value), ptr != nullptr, opt};
    ++gRecord.callCount;
    switch (opcode)
    {
    case effGetEffectName: WriteText(ptr, "Vst2 Probe"); return 1;
    case effGetVendorString:
        // The host is called back while its own dispatcher call is still running, before the
        // vendor text is written.
        if ((gRecord.options & kAskOnVendor) != 0)
            AskHost();
        WriteText(ptr, PROBE_VENDOR);
        return 1;
    case effGetProductString: WriteText(ptr, "Probe Product"); return 1;
    case effGetVendorVersion: return PROBE_VENDOR_VERSION;
    case effGetParamName:
        // An index out of range leaves the buffer untouched.
        if (index >= 0 && index < kParameterCount)
            WriteText(ptr, kParameterNames[index]);
        return 0;
    case effGetParamDisplay: WriteText(ptr, "0.5"); return 0;
    case effGetProgramNameIndexed: WriteText(ptr, "Default"); return 1;
    // One capability is confirmed with 1; other strings and null get -1.
    case effCanDo: return ptr != nullptr && std::strcmp(static_cast<const char*>(ptr), "receiveVstMidiEvent") == 0 ? 1 : -1;
    case effEditGetRect:
        // With kNoRectangle the host's pointer stays as it was although the call still returns 1,
        // so the host must check the pointer itself.
        if (ptr != nullptr && (gRecord.options & kNoRectangle) == 0)
            *static_cast<ERect**>(ptr) = &gRect;
        return 1;
    case effEditOpen: gRecord.editorParent = ptr; return 1;
    case effEditClose: gRecord.editorParent = nullptr; return 0;
    case effGetChunk:
        // Hands out the address of the static array, not a copy; the host must not free it.
        if (ptr != nullptr)
            *static_cast<void**>(ptr) = gChunk;
        return sizeof gChunk;
    case effSetChunk:
        // The full size is recorded but at most 4 bytes are copied: handing back the probe's own
        // chunk gives size 6 and the bytes PROB.
        gRecord.setChunkSize = value;
        if (ptr != nullptr && value > 0)
            std::memcpy(gRecord.setChunkStart, ptr, static_cast<size_t>(std::min<VstIntPtr>(value, 4)));
        return 1;
    case effProcessEvents:
    {
        const auto* events = static_cast<const VstEvents*>(ptr);
        ++gRecord.eventBlocks;
        // -1 marks a null list, as distinct from an empty one with 0.
        gRecord.lastEventCount = events != nullptr ? events->numEvents : -1;
        if (events != nullptr && events->numEvents > 0 && events->events[0] != nullptr)
        {
            // Only the first event is kept, and it is read as a MIDI event whatever its type field
            // says.
            const auto* midi = reinterpret_cast<const VstMidiEvent*>(events->events[0]);
            ReceivedEvent& out = gRecord.lastEvent;
            out.type = midi->type;
            out.byteSize = midi->byteSize;
            out.deltaFrames = midi->deltaFrames;
            out.flags = midi->flags;
            out.noteOffVelocity = midi->noteOffVelocity;
            std::memcpy(out.data, midi->midiData, 4);
        }
        return 1;
    }
    case effVendorSpecific: AskHost(); return 0;
    default: return 0;
    }
}

void SetParameter(AEffect*, int index, float value)
{
    if (index >= 0 && index < kParameterCount)
        gRecord.parameters[index] = value;
}

float GetParameter(AEffect*, int index)
{
    return index >= 0 && index < kParameterCount ? gRecord.parameters[index] : 0.0f;
}

void ProcessReplacing(AEffect*, float**, float** outputs, int frames)
{
    ++gRecord.processCalls;
    gRecord.lastFrames = frames;
    for (int c = 0; c < 2 && outputs != nullptr; ++c)
        if (outputs[c] != nullptr)
            std::fill_n(outputs[c], frames, 0.5f);
    // The callbacks below run only on request; the output has been filled either way.
    if ((gRecord.options & kCallHost) == 0)
        return;
    Call(audioMasterAutomate, 2, 0, nullptr, 0.25f);
    const auto* time = reinterpret_cast<const VstTimeInfo*>(Call(audioMasterGetTime));
    // When the host gives no time info, the fields below keep their earlier values and this flag
    // shows it.
    gRecord.timeNull = time == nullptr;
    if (time != nullptr)
    {
        gRecord.timeFlags = time->flags;
        gRecord.timePpq = time->ppqPos;
        gRecord.timeSamplePos = time->samplePos;
        gRecord.timeTempo = time->tempo;
        gRecord.timeSigNumerator = time->timeSigNumerator;
        gRecord.timeSigDenominator = time->timeSigDenominator;
        gRecord.timeSampleRate = time->sampleRate;
    }
    Call(audioMasterSizeWindow, 300, 200);
    // The events and lists are static, so the pointers passed to the host remain valid after this
    // function returns.
    static VstMidiEvent note{};
    note.type = kVstMidiType;
    note.byteSize = sizeof note;
    note.deltaFrames = 5;
    note.midiData[0] = 0x90;
    note.midiData[1] = 64;
    note.midiData[2] = 100;
    // Copied from note on the first call only, so the note's fields must be set above this line.
    static VstMidiEvent negative = note;
    negative.byteSize = -1;
    static VstMidiEvent shortEvent = note;
    shortEvent.byteSize = 2;
    shortEvent.deltaFrames = 7;
    // Mixes one ordinary event with a null entry, a negative byte size and a size of 2, so the
    // host has to check each entry by itself.
    static struct
    {
        int numEvents;
        VstIntPtr reserved;
        VstEvent* events[4];
    } list{4, 0, {reinterpret_cast<VstEvent*>(&note), nullptr, reinterpret_cast<VstEvent*>(&negative),
                  reinterpret_cast<VstEvent*>(&shortEvent)}};
    Call(audioMasterProcessEvents, 0, 0, &list);
    // A count of -3 with a single null entry: the host must reject the count before it loops or
    // allocates.
    static struct
    {
        int numEvents;
        VstIntPtr reserved;
        VstEvent* events[1];
    } negativeCount{-3, 0, {nullptr}};
    Call(audioMasterProcessEvents, 0, 0, &negativeCount);
}

} // namespace

#if defined(PROBE_ENTRY_MAIN)
// The label sets the exported symbol to main while the C++ name stays ProbeEntry, since C++ does
// not allow an ordinary function of that name with this signature.
extern "C" __attribute__((visibility("default"))) AEffect* ProbeEntry(audioMasterCallback host) __asm__("main");
#elif !defined(PROBE_NO_ENTRY)
extern "C" __attribute__((visibility("default"))) AEffect* ProbeEntry(audioMasterCallback host) __asm__("VSTPluginMain");
#else
// Not exported: the host finds no entry point.
extern "C" __attribute__((visibility("hidden"))) AEffect* ProbeEntry(audioMasterCallback host);
#endif
AEffect* ProbeEntry(audioMasterCallback host)
{
    // Options are read here, so a test must set them through Vst2ProbeGetRecord before calling the
    // entry.
    if ((gRecord.options & kNoEffect) != 0)
        return nullptr;
    gHost = host;
    // Clears every field first, so those not set below are zero or null.
    gEffect = AEffect{};
    gEffect.magic = kEffectMagic;
    gEffect.dispatcher = &Dispatcher;
    gEffect.setParameter = &SetParameter;
    gEffect.getParameter = &GetParameter;
    gEffect.processReplacing = &ProcessReplacing;
    gEffect.numPrograms = 1;
    gEffect.numParams = kParameterCount;
    gEffect.numInputs = 2;
    gEffect.numOutputs = 2;
    gEffect.flags = effFlagsCanReplacing | effFlagsHasEditor | effFlagsProgramChunks;
    gEffect.uniqueID = PROBE_UNIQUE_ID;
    gEffect.version = 1;
    return &gEffect;
}

// Works in both directions: tests read the results here and write the options that steer the
// probe.
extern "C" __attribute__((visibility("default"))) Vst2ProbeRecord* Vst2ProbeGetRecord()
{
    return &gRecord;
}
