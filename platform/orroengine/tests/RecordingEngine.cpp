// A stand-in engine for the bridge's tests: it records every command with the record fields
// that command uses, answers parameter reads from a table, and reports a settable state status.

#include "platform/orroengine/OrroProtocol.h"

#include "platform/orroengine/tests/RecordingEngine.h"

#include <cstring>
#include <mutex>

namespace
{
std::mutex gMutex;
orro_test::RecorderLog gLog;
float gValues[128] = {};
int32_t gStatus = 1;
// Handles are plain numbers, 0x1000, 0x1010 and so on: distinct and non-null, but not addresses
// that may be dereferenced.
uintptr_t gNextHandle = 0x1000;
} // namespace

// Copies the request into the entry first, then carries out the command, and logs last. Creating,
// reading or setting a parameter, polling and rendering need a non-null record; other commands may
// come without one.
extern "C" __attribute__((visibility("default"))) int32_t orro_callback(int32_t command, void* handle,
                                                                         orro::EngineCommand* record)
{
    std::lock_guard<std::mutex> lock(gMutex);
    orro_test::RecordedCommand entry{};
    entry.command = command;
    entry.handle = reinterpret_cast<uintptr_t>(handle);
    entry.hadRecord = record != nullptr;
    if (record != nullptr)
    {
        entry.ptr0 = record->ptr0;
        entry.ptr8 = record->ptr8;
        entry.ptr72 = record->ptr72;
        entry.value = record->value;
        entry.int48 = record->int48;
        entry.int52 = record->int52;
        entry.int56 = record->int56;
        entry.int64 = record->int64;
        if (command == orro::kCmdGlobalInit)
            for (int i = 0; i < 3; ++i)
            {
                const void* text = i == 0 ? record->ptr0 : (i == 1 ? record->ptr8 : record->ptr16);
                // Texts are copied because the caller's strings may not outlive the call. The
                // entry starts zeroed and the last byte is left alone, so a text cut short is
                // still terminated; a null pointer is logged as an empty text.
                std::strncpy(entry.texts[i], text ? static_cast<const char*>(text) : "", sizeof entry.texts[i] - 1);
            }
    }
    switch (command)
    {
    case orro::kCmdCreateInstance:
        record->ptr0 = reinterpret_cast<void*>(gNextHandle);
        // The entry was filled before the answer existed, so the new handle is copied again; the
        // parameter read below does the same with its value.
        entry.ptr0 = record->ptr0;
        gNextHandle += 0x10;
        break;
    case orro::kCmdGetParam:
        record->value = record->int48 >= 0 && record->int48 < 128 ? gValues[record->int48] : 0.0f;
        entry.value = record->value;
        break;
    case orro::kCmdSetParam:
        if (record->int48 >= 0 && record->int48 < 128)
            gValues[record->int48] = record->value;
        break;
    case orro::kCmdPollState:
        static_cast<orro::StateStatus*>(record->ptr0)->applied = gStatus;
        break;
    case orro::kCmdRender:
    {
        // Writes a marker into every channel so that the caller sees what it got back.
        float* const* channels = static_cast<float* const*>(record->ptr0);
        // Channel 0 is filled with 1.0, channel 1 with 2.0 and so on; every channel pointer must
        // have room for int48 samples.
        for (int c = 0; c < orro::kMaxOutputChannels; ++c)
            for (int n = 0; n < record->int48; ++n)
                channels[c][n] = float(c + 1);
        break;
    }
    default:
        break;
    }
    // Once the log is full, further commands still take effect but leave no entry.
    if (gLog.count < orro_test::kMaxRecorded)
        gLog.entries[gLog.count++] = entry;
    return 0;
}

// Returns the live log without taking the lock, so read it while no command is running.
extern "C" __attribute__((visibility("default"))) orro_test::RecorderLog* orro_recorder_log()
{
    return &gLog;
}

extern "C" __attribute__((visibility("default"))) void orro_recorder_control(int32_t status, int32_t number,
                                                                             float value, int32_t clear)
{
    std::lock_guard<std::mutex> lock(gMutex);
    gStatus = status;
    // A number outside 0..127, such as the -1 RecorderHandle sends, leaves the parameter table
    // untouched.
    if (number >= 0 && number < 128)
        gValues[number] = value;
    // Resets the count alone; parameter values and the next handle carry over.
    if (clear)
        gLog.count = 0;
}
