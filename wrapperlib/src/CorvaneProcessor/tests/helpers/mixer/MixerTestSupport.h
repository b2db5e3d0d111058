#pragma once

// Test doubles of the processor manager and mixer tests: an in-process processor whose output
// depends on its inputs, its parameters and its own frame count (so that block order, routing
// and fades can be read off the audio), the controller's views (parameter values, slot GUI), a
// minimal process-data road, and a host block with its buffers, transport and parameter changes.

#include "platform/vst3/HostProcessData.h"
#include "processor/interface/ProcessorBoundary.h"
#include "wrapperlib/src/CorvaneProcessor/Hosting/PlugInHandler.h"
#include "wrapperlib/src/CorvaneProcessor/Manager/ISlotParameterSource.h"
#include "wrapperlib/src/CorvaneProcessor/Manager/PlugInsManager.h"
#include "wrapperlib/src/CorvaneProcessor/Mixer/IMixerDataRoad.h"
#include "helpers/mixer/FakeController.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace Corvane::WrapperLib::MixerTesting
{

using namespace Corvane;
using namespace Corvane::WrapperLib;
using Corvane::Processor::CorvaneProcessData;

inline uint64_t ThisThreadHash()
{
    return std::hash<std::thread::id>()(std::this_thread::get_id());
}

/// Polls `condition` (every millisecond) for up to ten seconds, room for a sanitizer on a
/// loaded machine; whether it came true.
template <typename Condition>
bool Eventually(Condition condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// ---- Processor ----------------------------------------------------------------------------------

/// What the processors of a TestFactory look like.
struct TestLayout
{
    int32_t generation = 9;
    int32_t inputs = 0;     ///< audio inputs the processor takes (0, 2 or 4)
    uint32_t blockSize = 64;
    float seed = 1.0f;      ///< scales the processor's own signal
    std::vector<std::string> params = {"Gain", "Offset", "Trigger"};
};

/// Shared observation and control of every processor of a factory.
struct TestProbe
{
    std::atomic<int> created{0};
    std::atomic<int> destroyed{0};
    std::atomic<int> cached{0};
    std::atomic<int> uncached{0};
    std::atomic<int> blocks{0};
    std::atomic<bool> holdInProcess{false};  ///< while set, Process spins (a slow block in progress)
    std::atomic<int64_t> refusedIndex{-1};    ///< SetParamValue and SetParamData of this index fail
    std::atomic<bool> insideProcess{false};
    std::atomic<int64_t>* fakeClock = nullptr; ///< advanced by clockStep per internal block
    int64_t clockStep = 0;
    std::atomic<uint64_t> destroyThread{0};    ///< hash of the thread that destroyed the last one
    std::atomic<uint64_t> processThread{0};    ///< hash of the thread that ran the last block

    /// Creation numbers of the destroyed processors, in destruction order.
    std::mutex orderMutex;
    std::vector<int> destroyOrder;

    /// Every SetParamValue and SetParamData call: {instance, index, value or data size}.
    struct Call
    {
        int instance;
        uint32_t index;
        float value;
        bool data;
    };
    static constexpr size_t kMaxCalls = 8192;
    std::array<Call, kMaxCalls> calls{};
    std::atomic<size_t> callCount{0};
    void Record(int instance, uint32_t index, float value, bool data)
    {
        const size_t at = callCount.fetch_add(1);
        if (at < kMaxCalls)
            calls[at] = Call{instance, index, value, data};
    }
    /// The calls recorded for one parameter index, in order.
    std::vector<Call> CallsOf(uint32_t index, bool data = false)
    {
        std::vector<Call> found;
        for (size_t i = 0; i < std::min(callCount.load(), kMaxCalls); ++i)
            if (calls[i].index == index && calls[i].data == data)
                found.push_back(calls[i]);
        return found;
    }
};

/// Output channel c, frame i: seed * (((frames + i) % 97) / 97 - 0.5) + Offset + Gain * (the
/// processor's inputs c and c + 2).
class TestProcessor final : public Processor::IProcessor_V9
{
public:
    TestProcessor(const TestLayout& processorLayout, TestProbe& probe) : IProcessor_V9(MakeInfo(processorLayout)), mLayout(processorLayout), mProbe(probe)
    {
        auto& info = static_cast<Processor::Info_V6&>(*mInfoRecord);
        info.mNbInputs = processorLayout.inputs;
        info.mNbAuxOutputs = 0;
        info.mBlockSize = static_cast<int32_t>(processorLayout.blockSize);
        for (Processor::Info_V4* legacy : {&mInfoGen4, &mInfoGen5})
        {
            legacy->mNbInputs = processorLayout.inputs;
            legacy->mNbAuxOutputs = 0;
            legacy->mVersion = processorLayout.generation;
            legacy->mBlockSize = static_cast<int32_t>(processorLayout.blockSize);
        }
        mValues.assign(processorLayout.params.size(), 0.0f);
        if (!mValues.empty())
            mValues[0] = 1.0f; // unity gain until told otherwise
        mNumber = ++mProbe.created;
    }
    ~TestProcessor() override
    {
        mProbe.destroyThread.store(std::hash<std::thread::id>()(std::this_thread::get_id()));
        {
            std::lock_guard<std::mutex> lock(mProbe.orderMutex);
            mProbe.destroyOrder.push_back(mNumber);
        }
        ++mProbe.destroyed;
    }

    Processor::Info* GetInfo() override { return mInfoRecord; }
    bool ProcessGen1(CorvaneProcessData*) override { return false; }
    bool SetSampleRate(const float*) override { return true; }
    bool Terminate() override { return true; }
    bool GetParamValue(uint32_t index, float* value) override
    {
        if (index >= mValues.size())
            return false;
        *value = mValues[index];
        return true;
    }
    bool SetParamValue(uint32_t index, float value) override
    {
        mProbe.Record(mNumber, index, value, false);
        if (index >= mValues.size() || static_cast<int64_t>(index) == mProbe.refusedIndex.load())
            return false;
        mValues[index] = value;
        return true;
    }
    bool SetParamData(uint32_t index, const void*, uint32_t* size) override
    {
        mProbe.Record(mNumber, index, size != nullptr ? static_cast<float>(*size) : 0.0f, true);
        return index < mValues.size() && static_cast<int64_t>(index) != mProbe.refusedIndex.load();
    }
    bool GetParamInfo(uint32_t index, Processor::ParamInfo* info) override
    {
        if (index >= mLayout.params.size())
            return false;
        std::snprintf(info->name, sizeof(info->name), "%s", mLayout.params[index].c_str());
        return true;
    }
    int32_t GetParamCount() override { return static_cast<int32_t>(mLayout.params.size()); }
    uint32_t GetInternalBlockSize(float) override { return mLayout.blockSize; }
    bool ProcessGen4(CorvaneProcessData* data) override { return Run(data); }
    bool ProcessGen6(CorvaneProcessData* data) override { return Run(data); }
    void OnCached() override { ++mProbe.cached; }
    void OnUncached() override { ++mProbe.uncached; }
    bool IsLoading() override { return false; }
    void Idle() override {}
    bool Process(CorvaneProcessData* data) override { return Run(data); }
    Processor::Info_V6* GetInfoRecordV6() override { return static_cast<Processor::Info_V6*>(mInfoRecord); }

    float Value(size_t index) const { return mValues.at(index); }

private:
    static Processor::Info_V6* MakeInfo(const TestLayout& processorLayout)
    {
        auto* info = new Processor::Info_V6();
        info->mVersion = processorLayout.generation;
        return info;
    }

    bool Run(CorvaneProcessData* data)
    {
        mProbe.insideProcess = true;
        while (mProbe.holdInProcess.load())
            std::this_thread::yield();
        if (mProbe.fakeClock != nullptr)
            mProbe.fakeClock->fetch_add(mProbe.clockStep);
        const float gain = mValues.empty() ? 1.0f : mValues[0];
        const float offset = mValues.size() > 1 ? mValues[1] : 0.0f;
        for (uint32_t c = 0; c < data->nbOutputs && c < 2; ++c)
        {
            float* out = data->outputs[c];
            for (uint32_t i = 0; i < data->nbFrames; ++i)
            {
                float input = 0.0f;
                for (uint32_t k = c; k < data->nbInputs; k += 2)
                    if (data->inputs != nullptr && data->inputs[k] != nullptr)
                        input += data->inputs[k][i];
                const float own = mLayout.seed * (static_cast<float>((mFrames + i) % 97) / 97.0f - 0.5f);
                out[i] = own + offset + gain * input;
            }
        }
        mFrames += data->nbFrames;
        mProbe.processThread.store(std::hash<std::thread::id>()(std::this_thread::get_id()));
        ++mProbe.blocks;
        mProbe.insideProcess = false;
        return true;
    }

    TestLayout mLayout;
    TestProbe& mProbe;
    std::vector<float> mValues;
    uint64_t mFrames = 0;
    int mNumber = 0;
};

class TestFactory final : public Processor::ProcessorFactoryBase
{
public:
    explicit TestFactory(TestLayout processorLayout = {}, const char* product = "TestEngine")
        : ProcessorFactoryBase("1.0", "Corvane", product), mLayout(std::move(processorLayout))
    {
    }
    int32_t GetInterfaceVersion() override { return 9; }
    Processor::IProcessor* CreateProcessor() override { return new TestProcessor(mLayout, mProbe); }

    TestLayout mLayout;
    TestProbe mProbe;
};

/// An initialised handler of a new processor of `factory`, set up for `rate`.
inline std::unique_ptr<PlugInHandler> MakeHandler(TestFactory& factory, float rate = 44100.0f)
{
    auto handler = std::make_unique<PlugInHandler>(Processor::GetFactoryProductText(factory),
                                                   PlugInsManager::kMainInstrumentId, &factory);
    if (!handler->Initialize(false) || !handler->SetUpProcessing(rate))
        return nullptr;
    return handler;
}

/// Puts a new engine of `factory` into `slot` with processor id `id`.
inline void FillSlot(PluginSlot& slot, TestFactory& factory, int32_t id, float rate = 44100.0f)
{
    slot.Reset();
    slot.mHandler = MakeHandler(factory, rate);
    slot.mProcessorId = id;
    slot.mAppliedSampleRate = rate;
}

// ---- Controller views -----------------------------------------------------------------------

/// A slot's parameter values over a descriptor table: every parameter has its descriptor's
/// default until set.
class TestSlotSource final : public ISlotParameterSource
{
public:
    TestSlotSource(InstrumentParamDesc& table, uint32_t slot = 0) : mTable(table), mSlot(slot) {}

    uint32_t GetSlotIndex() const override { return mSlot; }
    InstrumentParamDesc& GetInstrumentDescriptors() override { return mTable; }
    std::optional<float> GetCurrentValue(ParamId id, bool& modified) override
    {
        modified = mModified.count(id) != 0;
        if (const auto found = mValues.find(id); found != mValues.end())
            return found->second;
        const ParamDescriptor& descriptor = mTable.GetDescriptor(RemoveSlotFromParamId(id));
        if (descriptor.mDefaultValue.IsData())
            return std::nullopt;
        return descriptor.mDefaultValue.GetFloat();
    }
    std::optional<std::span<const uint8_t>> GetCurrentData(ParamId id) override
    {
        if (const auto found = mData.find(id); found != mData.end())
            return std::span<const uint8_t>(found->second);
        return std::nullopt;
    }
    ParamId GetLoadingParamId() override { return mLoadingId; }
    std::span<const ExtraParam> GetExtraParams() override { return mExtras; }

    /// Sets a value by parameter name (host list, or internal with `internal`).
    void Set(const std::string& name, float value, bool modified = true)
    {
        const ParamId id = IdOf(name);
        mValues[id] = value;
        if (modified)
            mModified.insert(id);
    }
    ParamId IdOf(const std::string& name) const
    {
        const std::optional<ParamId> index = mTable.GetParamIdxFromName(name);
        return index ? AddSlotToParamId(*index, mSlot) : kInvalidParamId;
    }

    InstrumentParamDesc& mTable;
    uint32_t mSlot;
    std::map<ParamId, float> mValues;
    std::set<ParamId> mModified;
    std::map<ParamId, std::vector<uint8_t>> mData;
    ParamId mLoadingId = kInvalidParamId;
    std::vector<ExtraParam> mExtras;
};

// ---- Host block ---------------------------------------------------------------------------------

/// The host's parameter changes of one block: parameter id = processor parameter id of the slot.
using TestParameterChanges = platform::vst3::ParameterChanges;

/// One stereo output bus (and optionally a stereo input bus) with a transport.
struct TestHostBlock
{
    explicit TestHostBlock(uint32_t frames, bool withInput = false)
    {
        for (auto& channel : outputs)
            channel.assign(frames, 0.0f);
        for (auto& channel : inputs)
            channel.assign(frames, 0.0f);
        outputPointers = {outputs[0].data(), outputs[1].data()};
        inputPointers = {inputs[0].data(), inputs[1].data()};
        outputBus.numChannels = 2;
        outputBus.channelBuffers32 = outputPointers.data();
        inputBus.numChannels = 2;
        inputBus.channelBuffers32 = inputPointers.data();
        context.sampleRate = 44100.0;
        context.tempo = 120.0;
        context.state = Steinberg::Vst::ProcessContext::kTempoValid;
        data.numSamples = static_cast<Steinberg::int32>(frames);
        data.numOutputs = 1;
        data.outputs = &outputBus;
        data.numInputs = withInput ? 1 : 0;
        data.inputs = withInput ? &inputBus : nullptr;
        data.processContext = &context;
    }

    /// Fills the outputs with a value the mixer must overwrite (hosts hand over dirty buffers).
    void Dirty(float value = 1234.0f)
    {
        for (auto& channel : outputs)
            std::fill(channel.begin(), channel.end(), value);
    }

    std::array<std::vector<float>, 2> outputs;
    std::array<std::vector<float>, 2> inputs;
    std::array<float*, 2> outputPointers{};
    std::array<float*, 2> inputPointers{};
    Steinberg::Vst::AudioBusBuffers outputBus{};
    Steinberg::Vst::AudioBusBuffers inputBus{};
    Steinberg::Vst::ProcessContext context{};
    Steinberg::Vst::ProcessData data;
    TestParameterChanges changes;
};

// ---- Process-data road --------------------------------------------------------------------------

/// The mixer's process-data road reduced to what the tests look at: host output bus 0 for the
/// outputs, host input bus 0 for processors that take input, host parameter changes as processor
/// parameter packets (host id = processor id), MIDI packets queued per slot by the test.
class TestRoad final : public IMixerDataRoad
{
public:
    bool SetUpCorvaneProcessData(Steinberg::Vst::ProcessData& host, ProcessDataWithBuffers& record, uint32_t slot,
                                 PlugInHandler* handler, bool mainInstance) override
    {
        CorvaneProcessData& context = record.Data();
        context.midiIn.count = context.midiOut.count = context.paramsIn.count = 0;
        context.paramsOut.count = context.dataOut.count = context.dataIn.count = 0;
        SetUpAudio(host, context, handler);
        ++setUps[slot];
        if (mainInstance && dataToDeliver[slot] > 0)
        {
            --dataToDeliver[slot];
            context.dataIn.packets[context.dataIn.count++] = Processor::DataPacket{0, 0, sizeof(dataBytes), dataBytes};
        }
        return mainInstance ? SetUpParams(host.inputParameterChanges, context, slot, handler) : true;
    }
    void SetUpAudio(Steinberg::Vst::ProcessData& host, CorvaneProcessData& context, PlugInHandler* handler) override
    {
        context.nbFrames = static_cast<uint32_t>(host.numSamples);
        if (host.numOutputs > 0)
            for (uint32_t c = 0; c < 2; ++c)
                context.outputs[c] = host.outputs[0].channelBuffers32[c];
        if (handler->AcceptsAudioInput() && host.numInputs > 0)
            for (uint32_t c = 0; c < 2; ++c)
                context.inputs[c] = host.inputs[0].channelBuffers32[c];
        else
            context.nbInputs = 0;
        context.auxOutputs = handler->GetFeedbackBuffers();
        context.nbAuxOutputs = handler->GetFeedbackCount();
    }
    bool SetUpParams(Steinberg::Vst::IParameterChanges* changes, CorvaneProcessData& context, uint32_t slot,
                     PlugInHandler*) override
    {
        if (changes == nullptr)
            return true;
        for (const Processor::DataPacket& packet : paramData[slot])
            context.dataIn.packets[context.dataIn.count++] = packet;
        for (Steinberg::int32 q = 0; q < changes->getParameterCount(); ++q)
        {
            Steinberg::Vst::IParamValueQueue* queue = changes->getParameterData(q);
            for (Steinberg::int32 p = 0; p < queue->getPointCount(); ++p)
            {
                Steinberg::int32 offset = 0;
                Steinberg::Vst::ParamValue value = 0.0;
                queue->getPoint(p, offset, value);
                context.paramsIn.packets[context.paramsIn.count++] =
                    Processor::ParamPacket{queue->getParameterId(), offset, static_cast<float>(value)};
            }
        }
        return true;
    }
    void SetUpMidi(Steinberg::Vst::ProcessData&, CorvaneProcessData& context, uint32_t slot, PlugInHandler*,
                   int32_t* midiMode) override
    {
        for (const Processor::MidiPacket& packet : midi[slot])
            context.midiIn.packets[context.midiIn.count++] = packet;
        midi[slot].clear();
        if (*midiMode == 1 && firstNoteSeen[slot])
            *midiMode = 2;
    }
    bool TearDownCorvaneProcessData(CorvaneProcessData& context, Steinberg::Vst::ProcessData&, uint32_t slot,
                                    PlugInHandler*, bool) override
    {
        ++tearDowns[slot];
        returnedData[slot] += context.dataIn.count;
        context.paramsOut.count = context.dataOut.count = context.dataIn.count = 0;
        return true;
    }
    bool AddParameterPacketOnOutputQueue(const Processor::ParamPacket& packet, uint32_t) override
    {
        outputPackets.push_back(packet);
        return true;
    }
    uint32_t GetActiveNoteCount(uint32_t slot) const override { return activeNotes[slot]; }
    bool IsControllerCacheRunning() const override { return cacheRunning; }
    void SetControllerCacheRunning(bool running) override { cacheRunning = running; }
    void MarkProcessingRestart(bool restarted) override
    {
        if (restarted && marks < 32)
            restartMask |= 1u << marks;
        ++marks;
    }

    std::array<std::vector<Processor::MidiPacket>, 4> midi;
    std::array<bool, 4> firstNoteSeen{};
    std::array<uint32_t, 4> activeNotes{};
    std::array<int, 4> setUps{};
    std::array<int, 4> tearDowns{};
    std::array<int, 4> dataToDeliver{}; ///< data blocks the next set-ups of a slot hand in, one per block
    std::array<int, 4> returnedData{};  ///< data blocks the tear-downs gave back
    char dataBytes[8] = {};
    std::array<std::vector<Processor::DataPacket>, 4> paramData; ///< data values a slot's host changes carry
    std::vector<Processor::ParamPacket> outputPackets;
    bool cacheRunning = false;
    uint32_t marks = 0;       ///< processing-restart marks, one per block
    uint32_t restartMask = 0; ///< bit i: block i restarted processing
};

} // namespace Corvane::WrapperLib::MixerTesting
