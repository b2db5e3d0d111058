#pragma once

// The binary boundary between the sound-processing library (hammerCore) and the plug-in
// module that loads it at run time. Both sides compile this one header with the same
// compiler: every record below has a fixed layout (sizes and byte offsets are checked at
// the end of the file), because the host not only calls the processor but also writes
// description records into the processor's own storage.
//
// Virtual-table note. The operations of each interface are declared in their contract
// order ("slot" numbers in the comments). Under the Itanium C++ ABI used on Linux a
// virtual destructor occupies two table entries (complete and deleting destructor), so
// the slot numbers below give the order of the operations, not raw table indices: every
// operation declared after a destructor sits one entry further down the table than its
// slot number. This does not matter as long as both sides use this header and the same
// compiler, which is the rule.
//
// Integers are fixed-width (long is 64 bits on Linux), little-endian, pointers 64-bit,
// records packed to their natural alignment with explicit padding members where the
// contract has padding (so no compiler may reuse tail padding of a base record).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace Corvane::Processor
{

// ---------------------------------------------------------------------------------------
// Description records
// ---------------------------------------------------------------------------------------

/// Generation 0/1 description: the first 12 bytes.
struct Info
{
    int32_t mParameterNumber = 0; ///< number of parameters (filled by SetHandler)
    int32_t mNbOutputs = 0;       ///< output channels
    int32_t mNbInputs = 0;        ///< input channels
};

struct Info_V2 : Info
{
    int32_t mNbAuxOutputs = 0; ///< auxiliary output channels, buffers provided by the host
    int32_t mBlockSize = 0;    ///< internal block length; the host writes GetInternalBlockSize into it
    int32_t mVersion = 0;      ///< processor interface generation
};

struct Info_V3 : Info_V2
{
};

struct Info_V4 : Info_V3
{
    int32_t mNbSideChainInputs = 0; ///< side-chain input channels
    uint8_t mReserved = 0;          ///< always 0, never read by the processor
    uint8_t mReservedPadding[3] = {0, 0, 0};
};

/// From generation 5 on the description is an object with a virtual destructor: it
/// starts with its table pointer and holds the Info_V4 fields from byte 8.
class Info_V5 : public Info_V4
{
public:
    virtual ~Info_V5() = default;

    int32_t mNbMidiOutputPorts = 0; ///< additional MIDI output ports (the host serves at most 4)
    int32_t mPadding = 0;           ///< explicit, so that Info_V6's rate range starts at Info byte 40
};

class Info_V6 : public Info_V5
{
public:
    float mMinSampleRate = 44100.0f;
    float mMaxSampleRate = 384000.0f;
};

// ---------------------------------------------------------------------------------------
// Parameter information and packets
// ---------------------------------------------------------------------------------------

/// Allocated and pre-filled by the host, completed by GetParamInfo.
struct ParamInfo
{
    static constexpr int32_t kKindValue = 1; ///< plain parameter
    static constexpr int32_t kKindData = 0;  ///< data (blob) parameter
    static constexpr std::size_t kNameCapacity = 256;

    char name[kNameCapacity] = {}; ///< zero-terminated full name
    float firstValue = 0.0f;       ///< host's value, never written by the processor
    float secondValue = 1.0f;      ///< host's value, never written by the processor
    int32_t valueCount = 0;        ///< per-parameter value the host keeps (0 = none)
    int32_t reserved = 0;
    int32_t kind = kKindValue;     ///< 1 plain value, 0 data parameter
    int32_t padding = 0;
    uint64_t dataSize = 0;         ///< bytes of a data parameter
};

/// One short MIDI message.
struct MidiPacket
{
    uint8_t status = 0;
    uint8_t data1 = 0;
    uint8_t data2 = 0;
    uint8_t zero = 0;
    int32_t sampleOffset = 0; ///< within the block; the processor ignores it
    uint64_t length = 3;      ///< 3 for channel messages
};

/// One normalised parameter value (incoming, or reported back by the processor).
struct ParamPacket
{
    static constexpr uint32_t kUnusedIndex = 0xFFFFFFFFu; ///< a fresh packet's index (-1)

    uint32_t index = kUnusedIndex;
    int32_t reserved = 0; ///< 0 from the processor; the host's sample offset on incoming packets
    float value = 0.0f;   ///< normalised 0..1
};

/// One data (blob) parameter value.
struct DataPacket
{
    uint32_t index = ParamPacket::kUnusedIndex;
    uint32_t padding = 0;
    uint64_t size = 0;     ///< bytes (the host reads the low 32 bits)
    void* data = nullptr;
};

/// The MIDI one additional output port produced in a block.
struct MidiPortOutput
{
    uint32_t count = 0;
    uint32_t padding = 0;
    MidiPacket* packets = nullptr;
};

/// A count and a pointer in one 16-byte pair (count first).
template <typename T>
struct PacketList
{
    uint32_t count = 0;
    uint32_t padding = 0;
    T* packets = nullptr;
};

/// Transport block of the process record.
struct ProcessTransport
{
    int32_t offline = 0;          ///< 1 when the host renders offline
    float sampleRate = 0.0f;      ///< the host's sample rate
    float tempo = 120.0f;         ///< beats per minute (120 when the host gives none)
    uint8_t playing = 0;
    uint8_t padding[3] = {0, 0, 0};
};

/// The per-block record: built by the host, one per processor slot, reused every block.
/// The host owns every buffer it points to except the outgoing MIDI packets, which the
/// processor owns and keeps valid until the next block.
struct CorvaneProcessData
{
    ProcessTransport legacyTransport;          ///< copy of `transport`, for generations below 3
    float** outputs = nullptr;                 ///< float* per output channel
    float** inputs = nullptr;                  ///< float* per input channel
    uint32_t nbInputs = 0;
    uint32_t nbOutputs = 0;
    uint32_t nbFrames = 0;
    uint32_t padding0 = 0;
    PacketList<MidiPacket> midiIn;             ///< incoming MIDI
    PacketList<ParamPacket> paramsIn;          ///< incoming parameter values
    PacketList<DataPacket> dataIn;             ///< incoming data parameters
    PacketList<ParamPacket> paramsOut;         ///< reported values (host buffer of 4096), host after the call
    PacketList<DataPacket> dataOut;            ///< reported data parameters, host after the call
    PacketList<MidiPacket> midiOut;            ///< outgoing MIDI, filled by the processor
    float** auxOutputs = nullptr;              ///< float* per auxiliary channel (host buffers of 4096 floats)
    uint32_t nbAuxOutputs = 0;
    uint32_t padding1 = 0;
    ProcessTransport transport;
    float songPosition = 0.0f;                 ///< quarter notes
    uint32_t padding2 = 0;
    float** sideChainInputs = nullptr;         ///< generation 4 and above
    uint32_t nbSideChainInputs = 0;
    uint32_t padding3 = 0;
    MidiPortOutput** midiPortOutputs = nullptr; ///< one per additional MIDI output port (generation 5 and above)
    uint32_t nbMidiPortOutputs = 0;
    uint32_t padding4 = 0;
    int32_t reservedInt = 0;                   ///< 0
    float reservedFloat = 0.0f;                ///< 0
};

// ---------------------------------------------------------------------------------------
// Host callback
// ---------------------------------------------------------------------------------------

/// Implemented by the host; the processor keeps the pointer given to SetHandler and never
/// deletes it.
class IProcessorHandler
{
public:
    static constexpr int32_t kLogWarning = 1;
    static constexpr int32_t kLogError = 2;
    static constexpr int32_t kLogNotice = 0; ///< any other value is a notice too

    /// slot 0
    virtual void LogMessage(const char* text, int32_t kind) = 0;
    /// slot 1: the host writes the bytes into a time-stamped dump file
    virtual void DumpData(const void* data, uint64_t size) = 0;
    /// slot 2
    virtual ~IProcessorHandler() = default;
};

// ---------------------------------------------------------------------------------------
// Processor interfaces
// ---------------------------------------------------------------------------------------

/// Root interface. The data members form the fixed 112-byte prefix of every processor
/// object, which the host reads and writes directly (see the layout checks below).
class IProcessor
{
public:
    // slot 0: the processor's description (the Info part of its Info_V5/Info_V6 object)
    virtual Info* GetInfo() = 0;
    // slot 1: block processing of generations 0 and 1
    virtual bool ProcessGen1(CorvaneProcessData* data) = 0;
    // slot 2: prepare for a sample rate; true when ready
    virtual bool SetSampleRate(const float* sampleRate) = 0;
    // slot 3: attach the host callback; fills the parameter counts
    virtual bool SetHandler(IProcessorHandler* handler, void* hostContext = nullptr, int64_t hostValue = 0) = 0;
    // slot 4: release everything that needs the outside engine; once before deletion
    virtual bool Terminate() = 0;
    // slot 5, 6: never called
    virtual bool Reserved5() { return true; }
    virtual bool Reserved6() { return true; }
    // slot 7: current normalised value; false when the value read is the marker -1.0
    virtual bool GetParamValue(uint32_t index, float* value) = 0;
    // slot 8: set a parameter from a normalised value
    virtual bool SetParamValue(uint32_t index, float value) = 0;
    // slot 9: read a data (blob) parameter
    virtual bool GetParamData(uint32_t index, void* buffer, uint32_t* size) { return false; }
    // slot 10: write a data parameter
    virtual bool SetParamData(uint32_t index, const void* data, uint32_t* size) { return false; }
    // slot 11: name and kind of a parameter
    virtual bool GetParamInfo(uint32_t index, ParamInfo* info) = 0;
    // slot 12: id and name of the parameter at an index
    virtual bool GetParamIdAndName(uint32_t index, int32_t* id, ParamInfo* info)
    {
        if (!GetParamInfo(index, info))
            return false;
        if (id != nullptr)
            *id = static_cast<int32_t>(index);
        return true;
    }
    // slot 13 (two table entries under the Itanium ABI)
    virtual ~IProcessor() = default;

    IProcessor(const IProcessor&) = delete;
    IProcessor& operator=(const IProcessor&) = delete;

    // Fixed object prefix (after the table pointer at byte 0).
    Info_V3 mInfoGen3;                   ///< byte 8: legacy description of generation 3
    IProcessorHandler* mHandler = nullptr; ///< byte 32: null until SetHandler
    Info_V4 mInfoGen4;                   ///< byte 40: legacy description of generation 4
    Info_V4 mInfoGen5;                   ///< byte 72: legacy description of generation 5
    Info_V5* mInfoRecord = nullptr;      ///< byte 104: the description object, owned by the processor

protected:
    IProcessor() = default;
};

/// Generations 2 to 5 (which of them introduced each of the slots 14..30 is not part of
/// the contract; only the totals of generations 6 to 9 are).
class IProcessor_V2 : public IProcessor
{
public:
    /// Stores the handler, sets the parameter counts of the description and of the legacy
    /// records from GetParamCount, and answers OnHandlerSet.
    bool SetHandler(IProcessorHandler* handler, void* hostContext = nullptr, int64_t hostValue = 0) override
    {
        mHandler = handler;
        const int32_t count = GetParamCount();
        if (mInfoRecord != nullptr)
            mInfoRecord->mParameterNumber = count;
        mInfoGen3.mParameterNumber = count;
        mInfoGen4.mParameterNumber = count;
        mInfoGen5.mParameterNumber = count;
        return OnHandlerSet();
    }
    bool Terminate() override { return OnTerminate(); }

    // slot 14: mVersion of the description
    virtual int32_t GetInfoVersion()
    {
        const Info* info = GetInfo();
        return info != nullptr ? static_cast<const Info_V2*>(info)->mVersion : 0;
    }
    // slot 15
    virtual int32_t GetParamCount() = 0;
    // slot 16: block processing of generation 2
    virtual bool ProcessGen2(CorvaneProcessData* data) { return false; }
    // slot 17: queue one MIDI message for the next block
    virtual bool PushMidiEvent(const MidiPacket* packet) { return true; }
    // slot 18: last step of SetHandler
    virtual bool OnHandlerSet() { return true; }
    // slot 19: hook of Terminate
    virtual bool OnTerminate() { return true; }
    // slot 20: never called
    virtual bool Reserved20() { return false; }
    // slot 21: empty the incoming and outgoing event queues (every block, first)
    virtual bool ClearEventQueues() { return true; }
    // slot 22: the host has handed over the block's parameter packets
    virtual bool OnParamsPushed() { return true; }
    // slot 23: parameter values reported back since the last call
    virtual bool GetOutputParamChanges(ParamPacket** records, int32_t* count)
    {
        *records = nullptr;
        *count = 0;
        return true;
    }
    // slot 24: data parameters reported back
    virtual bool GetOutputDataEvents(DataPacket** records, int32_t* count)
    {
        *records = nullptr;
        *count = 0;
        return true;
    }
    // slot 25: MIDI produced, older generations
    virtual bool GetOutputMidiEvents(MidiPacket** records, int32_t* count)
    {
        *records = nullptr;
        *count = 0;
        return true;
    }
    // slot 26: the fixed block length the processor wants
    virtual uint32_t GetInternalBlockSize(float sampleRate) { return static_cast<uint32_t>(mInfoGen3.mBlockSize); }
    // slot 27, 28: block processing of generations 3 and 4/5
    virtual bool ProcessGen3(CorvaneProcessData* data) { return false; }
    virtual bool ProcessGen4(CorvaneProcessData* data) { return false; }
    // slot 29: latency reported to the plug-in host
    virtual int32_t GetLatencySamples()
    {
        const Info* info = GetInfo();
        const int32_t block = info != nullptr ? static_cast<const Info_V2*>(info)->mBlockSize : 0;
        return block + GetProcessingLatency();
    }
    // slot 30: latency added by the processing itself
    virtual int32_t GetProcessingLatency() { return 0; }
};

class IProcessor_V3 : public IProcessor_V2
{
};

class IProcessor_V4 : public IProcessor_V3
{
};

class IProcessor_V5 : public IProcessor_V4
{
};

/// Generation 6: 35 slots.
class IProcessor_V6 : public IProcessor_V5
{
public:
    // slot 31: block processing of generations 6 and 7
    virtual bool ProcessGen6(CorvaneProcessData* data) = 0;
    // slot 32, 33: the host puts the processor into / takes it out of its cache of spares
    virtual void OnCached() {}
    virtual void OnUncached() {}
    // slot 34: the whole description object
    virtual Info_V5* GetInfoRecord() { return mInfoRecord; }
};

/// Generation 7: 37 slots. Its constructor builds the fixed object prefix.
class IProcessor_V7 : public IProcessor_V6
{
public:
    // slot 35: an asynchronous state load is still running
    virtual bool IsLoading() = 0;
    // slot 36: one idle tick while loading
    virtual void Idle() = 0;

    ~IProcessor_V7() override
    {
        delete mInfoRecord;
        mInfoRecord = nullptr;
    }

protected:
    /// Takes ownership of `info` (its version and rate range already set by the caller);
    /// without one it creates an Info_V5 of version 7. Fills the channel layout shared by
    /// every generation: 2 outputs, 0 inputs, 2 auxiliary outputs, block size 44.
    explicit IProcessor_V7(Info_V5* info = nullptr)
    {
        if (info == nullptr)
        {
            info = new Info_V5();
            info->mVersion = 7;
        }
        mInfoRecord = info;
        FillDefaults(*mInfoRecord, mInfoRecord->mVersion);
        mInfoRecord->mNbSideChainInputs = 0;
        mInfoRecord->mReserved = 0;
        mInfoRecord->mNbMidiOutputPorts = 0;

        FillDefaults(mInfoGen3, 3);
        FillDefaults(mInfoGen4, 4);
        mInfoGen4.mNbSideChainInputs = 0;
        FillDefaults(mInfoGen5, 5);
        mInfoGen5.mNbSideChainInputs = 0;
        mInfoGen5.mReserved = 0;
    }

private:
    static void FillDefaults(Info_V2& info, int32_t version) noexcept
    {
        info.mParameterNumber = 0;
        info.mNbOutputs = 2;
        info.mNbInputs = 0;
        info.mNbAuxOutputs = 2;
        info.mBlockSize = 44;
        info.mVersion = version;
    }
};

/// Generation 8: 38 slots.
class IProcessor_V8 : public IProcessor_V7
{
public:
    // slot 37: process one block
    virtual bool Process(CorvaneProcessData* data) = 0;

protected:
    using IProcessor_V7::IProcessor_V7;
};

/// Generation 9: 39 slots. The contract names slots 34 and 38 both GetInfoRecord; C++
/// cannot overload on the return type alone, so slot 38 is GetInfoRecordV6.
class IProcessor_V9 : public IProcessor_V8
{
public:
    // slot 38: the whole description object with the sample-rate range
    virtual Info_V6* GetInfoRecordV6() = 0;

protected:
    using IProcessor_V8::IProcessor_V8;
};

// ---------------------------------------------------------------------------------------
// Factory and exported entry
// ---------------------------------------------------------------------------------------

class IProcessorFactory
{
public:
    /// slot 0: the newest processor interface the factory's processors implement
    virtual int32_t GetInterfaceVersion() = 0;
    /// slot 1: a new processor (16-byte aligned storage); null when it cannot be obtained
    virtual IProcessor* CreateProcessor() = 0;
    /// slot 2 (deleting destructor): frees the factory
    virtual ~IProcessorFactory() = default;
};

/// A factory with the three texts the host reads directly at bytes 8, 264 and 520.
class ProcessorFactoryBase : public IProcessorFactory
{
public:
    static constexpr std::size_t kTextCapacity = 256;

    char mVersionText[kTextCapacity];
    char mVendorText[kTextCapacity];
    char mProductText[kTextCapacity];

protected:
    ProcessorFactoryBase(const char* version, const char* vendor, const char* product) noexcept
    {
        std::snprintf(mVersionText, kTextCapacity, "%s", version != nullptr ? version : "");
        std::snprintf(mVendorText, kTextCapacity, "%s", vendor != nullptr ? vendor : "");
        std::snprintf(mProductText, kTextCapacity, "%s", product != nullptr ? product : "");
    }
};

/// Host side: the texts of a factory (every factory of the contract is a ProcessorFactoryBase).
inline const char* GetFactoryVersionText(const IProcessorFactory& factory) noexcept
{
    return static_cast<const ProcessorFactoryBase&>(factory).mVersionText;
}
inline const char* GetFactoryVendorText(const IProcessorFactory& factory) noexcept
{
    return static_cast<const ProcessorFactoryBase&>(factory).mVendorText;
}
inline const char* GetFactoryProductText(const IProcessorFactory& factory) noexcept
{
    return static_cast<const ProcessorFactoryBase&>(factory).mProductText;
}

/// Signature of the exported factory entries (no arguments, C linkage).
using GetProcessorFactoryFunction = IProcessorFactory* (*)();
inline constexpr const char* kGetProcessorFactoryName = "GetProcessorFactory";
/// Optional second entry the host looks for; hammerCore does not export it.
inline constexpr const char* kGetPreProcessorFactoryName = "GetPreProcessorFactory";

/// Interface generation of the newest processors (IProcessor_V9).
inline constexpr int32_t kNewestInterfaceVersion = 9;

// ---------------------------------------------------------------------------------------
// Layout checks: the host reads and writes these bytes directly.
// ---------------------------------------------------------------------------------------

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
#endif

static_assert(sizeof(void*) == 8, "the boundary assumes 64-bit pointers");

static_assert(sizeof(Info) == 12);
static_assert(sizeof(Info_V2) == 24 && sizeof(Info_V3) == 24);
static_assert(sizeof(Info_V4) == 32);
static_assert(sizeof(Info_V5) == 48);
static_assert(sizeof(Info_V6) == 56);
static_assert(offsetof(Info_V4, mParameterNumber) == 0 && offsetof(Info_V4, mNbOutputs) == 4 &&
              offsetof(Info_V4, mNbInputs) == 8 && offsetof(Info_V4, mNbAuxOutputs) == 12 &&
              offsetof(Info_V4, mBlockSize) == 16 && offsetof(Info_V4, mVersion) == 20 &&
              offsetof(Info_V4, mNbSideChainInputs) == 24 && offsetof(Info_V4, mReserved) == 28);
// Object offsets of Info_V6; its Info part starts at byte 8 (after the table pointer).
static_assert(offsetof(Info_V6, mParameterNumber) == 8);
static_assert(offsetof(Info_V6, mVersion) == 8 + 20);
static_assert(offsetof(Info_V6, mNbMidiOutputPorts) == 8 + 32);
static_assert(offsetof(Info_V6, mMinSampleRate) == 8 + 40);
static_assert(offsetof(Info_V6, mMaxSampleRate) == 8 + 44);

static_assert(sizeof(ParamInfo) == 288);
static_assert(offsetof(ParamInfo, firstValue) == 256 && offsetof(ParamInfo, secondValue) == 260 &&
              offsetof(ParamInfo, valueCount) == 264 && offsetof(ParamInfo, reserved) == 268 &&
              offsetof(ParamInfo, kind) == 272 && offsetof(ParamInfo, dataSize) == 280);

static_assert(sizeof(MidiPacket) == 16 && offsetof(MidiPacket, sampleOffset) == 4 && offsetof(MidiPacket, length) == 8);
static_assert(sizeof(ParamPacket) == 12 && offsetof(ParamPacket, value) == 8);
static_assert(sizeof(DataPacket) == 24 && offsetof(DataPacket, size) == 8 && offsetof(DataPacket, data) == 16);
static_assert(sizeof(MidiPortOutput) == 16 && offsetof(MidiPortOutput, packets) == 8);

static_assert(sizeof(CorvaneProcessData) == 224);
static_assert(offsetof(CorvaneProcessData, legacyTransport) == 0);
static_assert(offsetof(CorvaneProcessData, outputs) == 16);
static_assert(offsetof(CorvaneProcessData, inputs) == 24);
static_assert(offsetof(CorvaneProcessData, nbInputs) == 32);
static_assert(offsetof(CorvaneProcessData, nbOutputs) == 36);
static_assert(offsetof(CorvaneProcessData, nbFrames) == 40);
static_assert(offsetof(CorvaneProcessData, midiIn) == 48);
static_assert(offsetof(CorvaneProcessData, paramsIn) == 64);
static_assert(offsetof(CorvaneProcessData, dataIn) == 80);
static_assert(offsetof(CorvaneProcessData, paramsOut) == 96);
static_assert(offsetof(CorvaneProcessData, dataOut) == 112);
static_assert(offsetof(CorvaneProcessData, midiOut) == 128);
static_assert(offsetof(CorvaneProcessData, auxOutputs) == 144);
static_assert(offsetof(CorvaneProcessData, nbAuxOutputs) == 152);
static_assert(offsetof(CorvaneProcessData, transport) == 160);
static_assert(offsetof(CorvaneProcessData, transport) + offsetof(ProcessTransport, sampleRate) == 164);
static_assert(offsetof(CorvaneProcessData, transport) + offsetof(ProcessTransport, tempo) == 168);
static_assert(offsetof(CorvaneProcessData, transport) + offsetof(ProcessTransport, playing) == 172);
static_assert(offsetof(CorvaneProcessData, songPosition) == 176);
static_assert(offsetof(CorvaneProcessData, sideChainInputs) == 184);
static_assert(offsetof(CorvaneProcessData, nbSideChainInputs) == 192);
static_assert(offsetof(CorvaneProcessData, midiPortOutputs) == 200);
static_assert(offsetof(CorvaneProcessData, nbMidiPortOutputs) == 208);
static_assert(offsetof(CorvaneProcessData, reservedInt) == 216);
static_assert(offsetof(CorvaneProcessData, reservedFloat) == 220);
static_assert(sizeof(PacketList<ParamPacket>) == 16 && offsetof(PacketList<ParamPacket>, packets) == 8);

static_assert(offsetof(IProcessor, mInfoGen3) == 8);
static_assert(offsetof(IProcessor, mHandler) == 32);
static_assert(offsetof(IProcessor, mInfoGen4) == 40);
static_assert(offsetof(IProcessor, mInfoGen5) == 72);
static_assert(offsetof(IProcessor, mInfoRecord) == 104);
static_assert(sizeof(IProcessor) == 112);

static_assert(sizeof(ProcessorFactoryBase) == 776);
static_assert(offsetof(ProcessorFactoryBase, mVersionText) == 8);
static_assert(offsetof(ProcessorFactoryBase, mVendorText) == 264);
static_assert(offsetof(ProcessorFactoryBase, mProductText) == 520);

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

} // namespace Corvane::Processor

/// The exported entry of a processor library: a new factory on every call, owned and
/// deleted by the caller.
extern "C" __attribute__((visibility("default"))) Corvane::Processor::IProcessorFactory* GetProcessorFactory();
