/*
 * Runs one processor block by block without a plug-in host around it. Load or Attach obtains a
 * factory, and CreateHandler checks the versions, builds the handler and reads the parameter
 * names; SetUp then allocates the buffers and the process context. From there on the queue methods
 * append to the context's input lists, and ProcessBlock hands them over, copies the reports out
 * and empties the lists. A failed step stores its reason through Fail. Queue calls made before
 * SetUp have no context to write to and are ignored.
 */
#include "wrapperlib/src/CorvaneProcessor/Hosting/ProcessorHost.h"

#include "basictools/common/CException.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace Corvane::WrapperLib
{

/// The slot's handler with the processor's error messages counted (and echoed on request).
class ProcessorHost::Handler final : public PlugInHandler
{
public:
    using PlugInHandler::PlugInHandler;

    // Forwards to the base class whatever the echo setting, so the usual handling of messages is
    // kept; a null text is echoed as an empty string.
    void LogMessage(const char* text, int32_t kind) override
    {
        if (kind == kLogError)
            ++mErrors;
        if (mEcho)
        {
            const char* level = kind == kLogError ? "error" : kind == kLogWarning ? "warning" : "notice";
            std::fprintf(stderr, "processor %s: %s\n", level, text != nullptr ? text : "");
        }
        PlugInHandler::LogMessage(text, kind);
    }

    int mErrors = 0;
    bool mEcho = false;
};

ProcessorHost::ProcessorHost() = default;

ProcessorHost::~ProcessorHost()
{
    Release();
}

// The handler goes first because its processor came from the factory, and the library is freed
// last because the code of both may live in it.
void ProcessorHost::Release() noexcept
{
    mHandler.reset(); // terminates and deletes the processor
    mFactories = {};
    mLibrary.Free();
    mNames.clear();
    mContext.reset();
    mBlockSize = 0;
}

bool ProcessorHost::Fail(std::string reason)
{
    mError = std::move(reason);
    return false;
}

bool ProcessorHost::Load(const std::string& libraryPath)
{
    Release();
    mFactories = PlugInHandler::LoadProcessorLibrary(mLibrary, libraryPath);
    if (mFactories.processorFactory == nullptr)
        return Fail("cannot load the processor library " + libraryPath +
                    (mLibrary.GetErrorText().empty() ? std::string() : ": " + mLibrary.GetErrorText()));
    return CreateHandler();
}

bool ProcessorHost::Attach(std::unique_ptr<Processor::IProcessorFactory> factory)
{
    Release();
    mFactories.processorFactory = std::move(factory);
    if (mFactories.processorFactory == nullptr)
        return Fail("no factory");
    return CreateHandler();
}

bool ProcessorHost::CreateHandler()
{
    Processor::IProcessorFactory& factory = *mFactories.processorFactory;
    mVersion = Processor::GetFactoryVersionText(factory);
    mVendor = Processor::GetFactoryVendorText(factory);
    mProduct = Processor::GetFactoryProductText(factory);
    if (factory.GetInterfaceVersion() < Processor::kNewestInterfaceVersion)
        return Fail("the processor library speaks interface " + std::to_string(factory.GetInterfaceVersion()));

    mHandler = std::make_unique<Handler>(mProduct, 0, &factory);
    // Set before Initialize, so that messages logged while the parameters are read follow the echo
    // setting.
    mHandler->mEcho = mEcho;
    if (mHandler->GetProcessor() == nullptr)
        return Fail("the factory could not create a processor");
    if (GetProcessor()->GetInfoVersion() < Processor::kNewestInterfaceVersion)
        return Fail("the processor is of generation " + std::to_string(GetProcessor()->GetInfoVersion()));
    // Initialize reports a repeated name by throwing; it is turned into a reason here because
    // callers of Load and Attach expect a bool.
    try
    {
        if (!mHandler->Initialize(false))
            return Fail("the processor's parameters cannot be read");
    }
    catch (const CException&)
    {
        return Fail("a parameter name is used twice");
    }

    // Names by processor id (ids run from 0 without gaps in the processors this host takes).
    const PlugInHandler::ParamInfoMap& infos = mHandler->GetParamInfoMap(0);
    mNames.assign(infos.size(), std::string());
    for (const auto& [id, info] : infos)
    {
        // Map keys are unique, so ids below the size fill each slot exactly once. Ids 0, 1 and 3
        // give a size of 3, and 3 is refused because it reveals a gap.
        if (id >= mNames.size())
            return Fail("parameter id " + std::to_string(id) + " lies past the parameter count");
        mNames[id] = info.name;
    }
    return true;
}

bool ProcessorHost::SetUp(float sampleRate)
{
    // A refused Load can leave a handler that did not initialise, hence the second test.
    if (mHandler == nullptr || !mHandler->IsInitialized())
        return Fail("no processor");
    float rate = sampleRate;
    if (!mHandler->SetUpProcessing(rate))
        return Fail("the processor refused the set-up at " + std::to_string(sampleRate) + " Hz");
    const uint32_t blockSize = mHandler->GetRebufferizer().GetInternalBlockSize();
    if (blockSize == 0)
        return Fail("unusable internal block size 0");
    // Host blocks of exactly one internal block: the rebufferizer hands each block straight on.
    mHandler->SetRebufferizing({blockSize, true});
    mHandler->ResetRebufferizer();

    mSampleRate = sampleRate;
    mBlockSize = blockSize;
    const auto outputs = static_cast<uint32_t>(std::max(mHandler->GetInfo().mNbOutputs, 0));
    // The pointers collected below go into these vectors' storage, so neither the channels nor the
    // pointer list may be resized while the context is in use.
    mOutputs.assign(outputs, std::vector<float>(blockSize, 0.0f));
    mOutputPointers.clear();
    for (auto& channel : mOutputs)
        mOutputPointers.push_back(channel.data());
    // Room is reserved up front because ProcessBlock must not allocate: it copies at most this
    // many values, and caps the data events at the capacity of the second vector.
    mReported.reserve(ProcessDataWithBuffers::kParamOutputCapacity);
    mReportedData.reserve(256);

    mContext = std::make_unique<ProcessDataWithBuffers>();
    Processor::CorvaneProcessData& data = mContext->Data();
    data.outputs = mOutputPointers.empty() ? nullptr : mOutputPointers.data();
    data.nbOutputs = outputs;
    data.auxOutputs = mHandler->GetFeedbackBuffers();
    data.nbAuxOutputs = mHandler->GetFeedbackCount();
    data.nbFrames = blockSize;
    data.transport.offline = 1; // a file render
    data.transport.sampleRate = sampleRate;
    data.transport.tempo = 120.0f;
    // Copied last so that both transport records carry the values just set.
    data.legacyTransport = data.transport;
    return true;
}

void ProcessorHost::QueueParameter(uint32_t id, float value) noexcept
{
    if (!mContext)
        return;
    Processor::CorvaneProcessData& data = mContext->Data();
    if (ProcessDataWithBuffers::GetFreeParameterSlots(data) == 0)
        return;
    data.paramsIn.packets[data.paramsIn.count++] = Processor::ParamPacket{id, 0, value};
}

bool ProcessorHost::QueueParameter(std::string_view name, float value)
{
    const int32_t id = FindParam(name);
    if (id < 0)
        return false;
    QueueParameter(static_cast<uint32_t>(id), value);
    return true;
}

void ProcessorHost::QueueMidi(uint8_t status, uint8_t data1, uint8_t data2) noexcept
{
    if (!mContext)
        return;
    Processor::CorvaneProcessData& data = mContext->Data();
    if (data.midiIn.count >= ProcessDataWithBuffers::kMidiInputCapacity)
        return;
    Processor::MidiPacket packet;
    packet.status = status;
    packet.data1 = data1;
    packet.data2 = data2;
    data.midiIn.packets[data.midiIn.count++] = packet;
}

bool ProcessorHost::ProcessBlock() noexcept
{
    if (mHandler == nullptr || !mContext)
        return false;
    Processor::CorvaneProcessData& data = mContext->Data();
    data.nbFrames = mBlockSize;
    data.dataIn.count = 0;
    // Delivery appends to the host's output lists, so their counts have to start at zero;
    // otherwise events of earlier blocks would be reported again.
    data.paramsOut.count = 0;
    data.dataOut.count = 0;
    data.midiOut.count = 0;
    const bool processed = mHandler->Process(data);

    mReported.clear();
    const uint32_t reported = std::min(data.paramsOut.count, ProcessDataWithBuffers::kParamOutputCapacity);
    if (data.paramsOut.packets != nullptr)
        mReported.insert(mReported.end(), data.paramsOut.packets, data.paramsOut.packets + reported);
    mReportedData.clear();
    if (data.dataOut.packets != nullptr)
        for (uint32_t i = 0; i < data.dataOut.count && mReportedData.size() < mReportedData.capacity(); ++i)
            mReportedData.push_back(data.dataOut.packets[i]);
    if (mHandler->CheckAsyncLoad())
        GetProcessor()->Idle();

    // Cleared whether or not processing succeeded, so a refused block does not carry its writes
    // into the next one.
    data.paramsIn.count = 0;
    data.midiIn.count = 0;
    return processed;
}

uint32_t ProcessorHost::ProcessWhileLoading(uint32_t maxBlocks) noexcept
{
    uint32_t blocks = 0;
    // The null test must stay first, since GetProcessor gives null without a handler. Queued input
    // goes out with the first of these blocks. A result equal to maxBlocks can mean that loading
    // is still under way.
    while (mHandler != nullptr && blocks < maxBlocks && GetProcessor()->IsLoading())
    {
        ProcessBlock();
        ++blocks;
    }
    return blocks;
}

void ProcessorHost::SetOffline(bool offline) noexcept
{
    if (!mContext)
        return;
    Processor::CorvaneProcessData& data = mContext->Data();
    data.transport.offline = offline ? 1 : 0;
    data.legacyTransport = data.transport;
}

const float* ProcessorHost::GetOutput(uint32_t channel) const noexcept
{
    return channel < mOutputs.size() ? mOutputs[channel].data() : nullptr;
}

const float* ProcessorHost::GetAuxOutput(uint32_t channel) const noexcept
{
    if (mHandler == nullptr || channel >= mHandler->GetFeedbackCount())
        return nullptr;
    return mHandler->GetFeedbackBuffers()[channel];
}

int32_t ProcessorHost::FindParam(std::string_view name) const
{
    if (mHandler == nullptr)
        return -1;
    const std::optional<uint32_t> id = mHandler->FindParamId(name);
    return id ? static_cast<int32_t>(*id) : -1;
}

float ProcessorHost::GetParamValue(uint32_t id) const
{
    float value = -1.0f;
    // NaN is unequal to everything, itself included, so callers need isnan rather than a
    // comparison.
    if (mHandler == nullptr || !mHandler->GetProcessorParamValue(id, value))
        return std::numeric_limits<float>::quiet_NaN();
    return value;
}

// The count lives in the handler, so it starts again at 0 with the next Load or Attach.
int ProcessorHost::GetProcessorErrorCount() const noexcept
{
    return mHandler != nullptr ? mHandler->mErrors : 0;
}

void ProcessorHost::SetEchoMessages(bool echo) noexcept
{
    // Kept here as well, so that a setting made before Load reaches the handler created later.
    mEcho = echo;
    if (mHandler != nullptr)
        mHandler->mEcho = echo;
}

Processor::IProcessor_V9* ProcessorHost::GetProcessor() const noexcept
{
    // The cast has no run-time check; older processor generations are refused in CreateHandler.
    return mHandler != nullptr ? static_cast<Processor::IProcessor_V9*>(mHandler->GetProcessor()) : nullptr;
}

PlugInHandler* ProcessorHost::GetHandler() const noexcept
{
    return mHandler.get();
}

} // namespace Corvane::WrapperLib
