/*
 * Owns one processor from creation to teardown. Load and Attach both end in AttachCreated, which
 * installs the handler and fills the name tables; SetUp then settles the block size and builds the
 * buffers that mData points into. Parameter writes and MIDI messages gather in mParamsIn and
 * mMidiIn until ProcessBlock hands them over, runs the processor and copies out what it reports.
 * Before the first SetUp there is no mData, so ProcessBlock returns false and leaves the queues as
 * they are.
 */
#include "tools/render/HostedProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>

namespace Corvane::Tools::Render
{
using namespace Corvane::Processor;

namespace
{
constexpr uint32_t kAuxChannels = 2;
constexpr uint32_t kHostAuxFrames = 4096; ///< the host's auxiliary buffers
// Limit on the records kept per block. SetUp reserves this many and ProcessBlock stops copying
// there, so mReported does not reallocate while blocks run.
constexpr uint32_t kReportedCapacity = 4096;
constexpr uint32_t kMaxBlockSize = 4096;  ///< the host refuses this block size and above
} // namespace

void ConsoleProcessorHandler::LogMessage(const char* text, int32_t kind)
{
    // A kind that is neither error nor warning prints as "notice". Only errors are counted, and
    // the count runs on across a later Load because nothing resets it.
    const char* level = kind == kLogError ? "error" : kind == kLogWarning ? "warning" : "notice";
    if (kind == kLogError)
        ++mErrors;
    std::fprintf(stderr, "processor %s: %s\n", level, text != nullptr ? text : "");
}

void ConsoleProcessorHandler::DumpData(const void*, uint64_t size)
{
    std::fprintf(stderr, "processor dump of %llu bytes ignored\n", static_cast<unsigned long long>(size));
}

HostedProcessor::HostedProcessor() = default;

HostedProcessor::~HostedProcessor()
{
    Release();
}

// The order matters: a loaded processor and its factory run code that lives in the library, so
// both are deleted before the library is freed. Nulling the pointers lets this run again from the
// destructor or the next Load.
void HostedProcessor::Release() noexcept
{
    if (mProcessor != nullptr)
    {
        mProcessor->Terminate();
        delete mProcessor;
        mProcessor = nullptr;
    }
    delete mFactory;
    mFactory = nullptr;
    mLibrary.Free();
}

bool HostedProcessor::Fail(std::string reason)
{
    // A later success does not clear the text, so GetError describes the most recent failure, not
    // the current state.
    mError = std::move(reason);
    return false;
}

// After a failure, whatever was already created stays owned here and is released by the next Load,
// Attach or the destructor.
bool HostedProcessor::Load(const std::string& libraryPath)
{
    Release();
    if (!mLibrary.LoadLib(libraryPath))
        return Fail("cannot load " + libraryPath + ": " + mLibrary.GetErrorText());
    auto entry = reinterpret_cast<GetProcessorFactoryFunction>(mLibrary.GetSymbol(kGetProcessorFactoryName));
    if (entry == nullptr)
        return Fail(libraryPath + " exports no " + kGetProcessorFactoryName);
    mFactory = entry();
    if (mFactory == nullptr)
        return Fail("the processor library gave no factory");
    mVersion = GetFactoryVersionText(*mFactory);
    mVendor = GetFactoryVendorText(*mFactory);
    mProduct = GetFactoryProductText(*mFactory);
    // This check comes before the cast to IProcessor_V9 below, because static_cast verifies
    // nothing at run time.
    if (mFactory->GetInterfaceVersion() < kNewestInterfaceVersion)
        return Fail("the processor library speaks interface " + std::to_string(mFactory->GetInterfaceVersion()));

    IProcessor* created = mFactory->CreateProcessor();
    if (created == nullptr)
        return Fail("the factory could not create a processor");
    mProcessor = static_cast<IProcessor_V9*>(created);
    return AttachCreated();
}

bool HostedProcessor::Attach(IProcessor_V9* processor)
{
    Release();
    mProcessor = processor;
    if (mProcessor == nullptr)
        return Fail("no processor");
    return AttachCreated();
}

// A processor without a description counts as having no parameters and still succeeds. When a name
// fails, the names read before it remain in the tables although the result is false.
bool HostedProcessor::AttachCreated()
{
    if (mProcessor->GetInfoVersion() < kNewestInterfaceVersion)
        return Fail("the processor is of generation " + std::to_string(mProcessor->GetInfoVersion()));

    mProcessor->SetHandler(&mHandler);
    const Info* info = mProcessor->GetInfo();
    const int32_t count = info != nullptr ? info->mParameterNumber : 0;
    mNames.clear();
    mIndexByName.clear();
    for (int32_t i = 0; i < count; ++i)
    {
        ParamInfo paramInfo; // the host's pre-filled record
        int32_t id = -1;
        if (!mProcessor->GetParamIdAndName(static_cast<uint32_t>(i), &id, &paramInfo))
            return Fail("parameter " + std::to_string(i) + " has no name");
        std::string name(paramInfo.name);
        // The key leads to the position i, which is what QueueParameter and GetParamValue pass on;
        // the id is not kept. emplace inserts nothing for a name already present, and that is how
        // a repeat is noticed.
        if (!mIndexByName.emplace(name, static_cast<uint32_t>(i)).second)
            return Fail("parameter name \"" + name + "\" is used twice");
        mNames.push_back(std::move(name));
    }
    return true;
}

bool HostedProcessor::SetUp(float sampleRate)
{
    if (mProcessor == nullptr)
        return Fail("no processor");
    // Accepted sizes are 1 to 4095: 4095 passes, while 4096 is refused.
    const uint32_t blockSize = mProcessor->GetInternalBlockSize(sampleRate);
    if (blockSize == 0 || blockSize >= kMaxBlockSize)
        return Fail("unusable internal block size " + std::to_string(blockSize));
    // Write the description back with the block size, as the plug-in does for generation 9.
    Info_V6* record = mProcessor->GetInfoRecordV6();
    if (record == nullptr)
        return Fail("the processor has no description record");
    Info_V6 copy = *record;
    // Only the block size gets a new value; the other fields written back below keep what they
    // held.
    copy.mBlockSize = static_cast<int32_t>(blockSize);
    record->mParameterNumber = copy.mParameterNumber;
    record->mBlockSize = copy.mBlockSize;
    record->mNbMidiOutputPorts = copy.mNbMidiOutputPorts;
    record->mMinSampleRate = copy.mMinSampleRate;
    record->mMaxSampleRate = copy.mMaxSampleRate;
    if (!mProcessor->SetSampleRate(&sampleRate))
        return Fail("the processor refused the sample rate");

    mSampleRate = sampleRate;
    mBlockSize = blockSize;
    // At least two channels exist even if the record states fewer, so GetOutput(0) and
    // GetOutput(1) are valid after SetUp: a count of 1 gives 2 buffers, a count of 6 gives 6.
    const uint32_t outputs = static_cast<uint32_t>(std::max(record->mNbOutputs, 2));
    mOutputs.assign(outputs, std::vector<float>(blockSize, 0.0f));
    mAux.assign(kAuxChannels, std::vector<float>(kHostAuxFrames, 0.0f));
    // The pointers are collected once the channel vectors have their final size. Resizing a
    // channel or either pointer list later would leave mData with dangling addresses.
    mOutputPointers.clear();
    for (auto& channel : mOutputs)
        mOutputPointers.push_back(channel.data());
    mAuxPointers.clear();
    for (auto& channel : mAux)
        mAuxPointers.push_back(channel.data());
    // These are starting capacities, not limits. ProcessBlock takes the data pointers after
    // queueing has ended, so a queue that had to grow is still passed correctly.
    mParamsIn.reserve(1024);
    mMidiIn.reserve(256);
    mReported.reserve(kReportedCapacity);
    mReportedData.reserve(64);

    mData = std::make_unique<CorvaneProcessData>();
    mData->outputs = mOutputPointers.data();
    mData->nbOutputs = outputs;
    mData->auxOutputs = mAuxPointers.data();
    mData->nbAuxOutputs = kAuxChannels;
    mData->nbFrames = blockSize;
    // Each SetUp starts offline again, so SetOffline(false) has to follow it. legacyTransport is a
    // copy and must be renewed whenever transport changes.
    mData->transport.offline = 1; // a file render
    mData->transport.sampleRate = sampleRate;
    mData->transport.tempo = 120.0f;
    mData->legacyTransport = mData->transport;
    return true;
}

// Neither the index nor the range of the value is checked here, and repeated writes to one
// parameter are all kept in order.
void HostedProcessor::QueueParameter(uint32_t index, float normalised)
{
    ParamPacket packet;
    packet.index = index;
    packet.value = normalised;
    mParamsIn.push_back(packet);
}

bool HostedProcessor::QueueParameter(const std::string& name, float normalised)
{
    const int32_t index = FindParam(name);
    if (index < 0)
        return false;
    QueueParameter(static_cast<uint32_t>(index), normalised);
    return true;
}

void HostedProcessor::QueueDefaults(const std::vector<DefaultParameter>& defaults, std::vector<std::string>& warnings)
{
    for (const DefaultParameter& entry : defaults)
        if (!QueueParameter(entry.name, entry.normalised))
            warnings.push_back("line " + std::to_string(entry.line) + ": no parameter named \"" + entry.name + "\"");
}

void HostedProcessor::QueueMidi(uint8_t status, uint8_t data1, uint8_t data2)
{
    MidiPacket packet;
    packet.status = status;
    packet.data1 = data1;
    packet.data2 = data2;
    mMidiIn.push_back(packet);
}

bool HostedProcessor::ProcessBlock()
{
    if (mProcessor == nullptr || !mData)
        return false;
    // The old events are cleared first, so that those pushed next belong to this block alone.
    // Writes and messages go in twice, through the calls here and through the packet lists in
    // mData.
    mProcessor->ClearEventQueues();
    for (const ParamPacket& packet : mParamsIn)
        mProcessor->SetParamValue(packet.index, packet.value);
    mProcessor->OnParamsPushed();
    for (const MidiPacket& packet : mMidiIn)
        mProcessor->PushMidiEvent(&packet);
    mData->paramsIn = PacketList<ParamPacket>{static_cast<uint32_t>(mParamsIn.size()), 0, mParamsIn.data()};
    mData->midiIn = PacketList<MidiPacket>{static_cast<uint32_t>(mMidiIn.size()), 0, mMidiIn.data()};

    const bool processed = mProcessor->Process(mData.get());

    // Reported records are copied even when Process returned false. The copies keep
    // GetReportedValues and GetReportedData independent of the processor's own arrays.
    mReported.clear();
    ParamPacket* records = nullptr;
    int32_t count = 0;
    mProcessor->GetOutputParamChanges(&records, &count);
    for (int32_t i = 0; records != nullptr && i < count && mReported.size() < kReportedCapacity; ++i)
        mReported.push_back(records[i]);
    mReportedData.clear();
    DataPacket* data = nullptr;
    int32_t dataCount = 0;
    mProcessor->GetOutputDataEvents(&data, &dataCount);
    for (int32_t i = 0; data != nullptr && i < dataCount; ++i)
        mReportedData.push_back(data[i]);
    if (mProcessor->IsLoading())
        mProcessor->Idle();

    // Clearing comes last because the packet lists in mData point into these vectors during the
    // call.
    mParamsIn.clear();
    mMidiIn.clear();
    return processed;
}

// Loading is tested before each block, so a processor that is ready runs none and the result is 0.
// Anything queued beforehand is spent on the first block run here.
uint32_t HostedProcessor::ProcessWhileLoading(uint32_t maxBlocks)
{
    uint32_t blocks = 0;
    while (mProcessor != nullptr && blocks < maxBlocks && mProcessor->IsLoading())
    {
        ProcessBlock();
        ++blocks;
    }
    return blocks;
}

void HostedProcessor::SetOffline(bool offline) noexcept
{
    if (!mData)
        return;
    mData->transport.offline = offline ? 1 : 0;
    mData->legacyTransport = mData->transport;
}

// Null for a channel that does not exist, which includes every channel before SetUp. The buffer is
// reused, so copy the samples before the next block.
const float* HostedProcessor::GetOutput(uint32_t channel) const noexcept
{
    return channel < mOutputs.size() ? mOutputs[channel].data() : nullptr;
}

const float* HostedProcessor::GetAuxOutput(uint32_t channel) const noexcept
{
    return channel < mAux.size() ? mAux[channel].data() : nullptr;
}

int32_t HostedProcessor::FindParam(const std::string& name) const
{
    const auto found = mIndexByName.find(name);
    return found != mIndexByName.end() ? static_cast<int32_t>(found->second) : -1;
}

float HostedProcessor::GetParamValue(uint32_t index) const
{
    // A refused read becomes NaN, which compares unequal to everything, so callers have to test
    // with std::isnan.
    float value = -1.0f;
    if (mProcessor == nullptr || !mProcessor->GetParamValue(index, &value))
        return std::numeric_limits<float>::quiet_NaN();
    return value;
}

} // namespace Corvane::Tools::Render
