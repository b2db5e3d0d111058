#pragma once

// The control block of the test processor library (fakeprocessor.so): tests reach it through
// the library's extra export "GetFakeProcessorControl" to choose what the processors report and
// to read back every call the host made. Plain data only (fixed arrays, atomics): the library and
// the test program each compile this header.

#include <atomic>
#include <cstdint>

namespace FakeProcessor
{

inline constexpr uint32_t kMaxParams = 64;
inline constexpr uint32_t kMaxCalls = 16384;
inline constexpr uint32_t kOpCountSlots = 32; ///< op numbers below this are counted one by one
inline constexpr uint32_t kMaxOutputEvents = 8192;

/// One parameter the processor reports.
struct ParamSpec
{
    char name[64] = {};
    int32_t id = -1;         ///< -1: the parameter's index
    int32_t valueCount = 0;  ///< discrete processor values (0 continuous)
    bool isData = false;
    uint32_t dataSize = 0;
};

/// What the processors of the next CreateProcessor calls look like (read at creation, and
/// for the behaviour fields at every call).
struct ProcessorSpec
{
    int32_t generation = 9;
    uint32_t paramCount = 0;
    ParamSpec params[kMaxParams];
    int32_t inputs = 0;
    int32_t outputs = 2;
    int32_t feedback = 0;
    int32_t sideChains = 0;
    int32_t midiPorts = 0;
    uint32_t blockSize = 64; ///< GetInternalBlockSize's answer
    float minRate = 44100.0f;
    float maxRate = 192000.0f;
    bool refuseSetHandler = false;
    int32_t failParamInfoAt = -1; ///< GetParamIdAndName fails from this index on
};

/// Operations recorded in the call log.
enum Op : uint32_t
{
    kOpSetParamValue = 1,   ///< a = processor index, value
    kOpPushMidi = 2,        ///< a = status | data1 << 8 | data2 << 16, b = sample offset
    kOpProcess = 3,         ///< a = interface slot of the process operation, b = frames, c = 1 when flushing denormals
    kOpSetParamData = 4,    ///< a = index, b = size, c = first byte
    kOpClearEvents = 5,
    kOpParamsPushed = 6,
    kOpSetSampleRate = 7,   ///< value = rate
    kOpTerminate = 8,
    kOpGetParamValue = 9,   ///< a = index
    kOpGetMidiOut = 10,
    kOpDestroyed = 11,
};

struct Call
{
    uint32_t instance = 0; ///< creation number of the processor (1, 2, ...)
    uint32_t op = 0;
    uint32_t a = 0;
    uint32_t b = 0;
    uint32_t c = 0;
    float value = 0.0f;
};

struct Control
{
    ProcessorSpec main;
    ProcessorSpec pre;

    // Outputs produced by every processed block.
    uint32_t outputParamsPerBlock = 0;  ///< reported parameter changes (index k mod count, value k/100)
    uint32_t outputMidiPerBlock = 0;    ///< note-on packets with rising notes
    uint32_t outputDataEvents = 0;      ///< data events reported after each host block (index = data param)
    uint32_t outputDataIndex = 0;
    bool loading = false;               ///< IsLoading's answer
    bool factoryFails = false;          ///< GetProcessorFactory answers null
    bool factoryThrows = false;         ///< GetProcessorFactory throws std::runtime_error

    std::atomic<uint32_t> created{0};
    std::atomic<uint32_t> destroyed{0};
    std::atomic<uint32_t> callCount{0};
    Call calls[kMaxCalls];
    /// Calls per op, counted even after the log above is full (a busy audio thread fills it).
    std::atomic<uint32_t> opCounts[kOpCountSlots]{};

    void Reset() noexcept
    {
        main = ProcessorSpec{};
        pre = ProcessorSpec{};
        outputParamsPerBlock = 0;
        outputMidiPerBlock = 0;
        outputDataEvents = 0;
        outputDataIndex = 0;
        loading = false;
        factoryFails = false;
        factoryThrows = false;
        created = 0;
        destroyed = 0;
        callCount = 0;
        for (auto& count : opCounts)
            count = 0;
    }

    void Record(uint32_t instance, uint32_t op, uint32_t a = 0, uint32_t b = 0, uint32_t c = 0, float value = 0.0f) noexcept
    {
        if (op < kOpCountSlots)
            opCounts[op].fetch_add(1, std::memory_order_relaxed);
        const uint32_t index = callCount.fetch_add(1, std::memory_order_relaxed);
        if (index < kMaxCalls)
            calls[index] = Call{instance, op, a, b, c, value};
    }
};

using GetControlFunction = Control* (*)();
inline constexpr const char* kGetControlName = "GetFakeProcessorControl";

} // namespace FakeProcessor
