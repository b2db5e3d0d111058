#pragma once

// What the recording stand-in engine keeps of every command it receives.

#include <cstdint>

namespace orro_test
{

struct RecordedCommand
{
    int32_t command;
    uintptr_t handle;
    bool hadRecord;
    void* ptr0;
    void* ptr8;
    void* ptr72;
    float value;
    int32_t int48, int52, int56, int64;
    char texts[3][32];
};

constexpr int kMaxRecorded = 4096;

struct RecorderLog
{
    int count = 0;
    RecordedCommand entries[kMaxRecorded];
};

/// Exported by the recorder library.
using RecorderLogFunction = RecorderLog* (*)();
/// (status answered by command 56, parameter number to preset or -1, its value, clear the log)
using RecorderControlFunction = void (*)(int32_t, int32_t, float, int32_t);

} // namespace orro_test
