// A processor library for the hosting tests: interface generation 9 by default (any generation on
// request), parameters, channel layout and outputs chosen through the control block, and a log of
// every call the host makes. Its audio is a frame counter (channel 0: 1, 2, 3, ... across blocks),
// so a test can read latency and block order straight off the output. Nothing in a block
// allocates.
#include "FakeProcessorControl.h"

#include "processor/interface/ProcessorBoundary.h"

#if defined(__x86_64__)
#include <xmmintrin.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>

using namespace Corvane::Processor;

namespace
{
FakeProcessor::Control gControl;

bool FlushingDenormals() noexcept
{
#if defined(__x86_64__)
    return (_mm_getcsr() & 0x8040u) == 0x8040u;
#else
    return false;
#endif
}

class FakeProcessorInstance final : public IProcessor_V9
{
public:
    explicit FakeProcessorInstance(const FakeProcessor::ProcessorSpec& processorLayout)
        : IProcessor_V9(MakeInfo(processorLayout)), mSpec(processorLayout), mInstance(gControl.created.fetch_add(1) + 1)
    {
        Info_V6& info = InfoV6();
        info.mNbInputs = processorLayout.inputs;
        info.mNbOutputs = processorLayout.outputs;
        info.mNbAuxOutputs = processorLayout.feedback;
        info.mNbSideChainInputs = processorLayout.sideChains;
        info.mNbMidiOutputPorts = processorLayout.midiPorts;
        info.mBlockSize = static_cast<int32_t>(processorLayout.blockSize);
        // Older generations read the legacy records.
        for (Info_V4* legacy : {&mInfoGen4, &mInfoGen5})
        {
            legacy->mNbInputs = processorLayout.inputs;
            legacy->mNbOutputs = processorLayout.outputs;
            legacy->mNbAuxOutputs = processorLayout.feedback;
            legacy->mNbSideChainInputs = processorLayout.sideChains;
            legacy->mVersion = processorLayout.generation;
        }
        mInfoGen3.mNbInputs = processorLayout.inputs;
        mInfoGen3.mNbOutputs = processorLayout.outputs;
        mInfoGen3.mNbAuxOutputs = processorLayout.feedback;
        mInfoGen3.mVersion = processorLayout.generation;
        std::fill(std::begin(mValues), std::end(mValues), 0.0f);
    }

    ~FakeProcessorInstance() override
    {
        gControl.Record(mInstance, FakeProcessor::kOpDestroyed);
        gControl.destroyed.fetch_add(1);
    }

    Info* GetInfo() override { return mInfoRecord; }
    bool ProcessGen1(CorvaneProcessData* data) override { return RunBlock(data, 1); }
    bool SetSampleRate(const float* rate) override
    {
        gControl.Record(mInstance, FakeProcessor::kOpSetSampleRate, 0, 0, 0, rate != nullptr ? *rate : 0.0f);
        return true;
    }
    bool SetHandler(IProcessorHandler* handler, void* context, int64_t value) override
    {
        if (mSpec.refuseSetHandler)
            return false;
        return IProcessor_V9::SetHandler(handler, context, value);
    }
    bool Terminate() override
    {
        gControl.Record(mInstance, FakeProcessor::kOpTerminate);
        return true;
    }
    bool GetParamValue(uint32_t index, float* value) override
    {
        gControl.Record(mInstance, FakeProcessor::kOpGetParamValue, index);
        if (index >= mSpec.paramCount || value == nullptr)
            return false;
        *value = mValues[index];
        return true;
    }
    bool SetParamValue(uint32_t index, float value) override
    {
        gControl.Record(mInstance, FakeProcessor::kOpSetParamValue, index, 0, 0, value);
        if (index >= mSpec.paramCount)
            return false;
        mValues[index] = value;
        return true;
    }
    bool SetParamData(uint32_t index, const void* data, uint32_t* size) override
    {
        const uint32_t bytes = size != nullptr ? *size : 0;
        const uint32_t first = data != nullptr && bytes > 0 ? *static_cast<const uint8_t*>(data) : 0;
        gControl.Record(mInstance, FakeProcessor::kOpSetParamData, index, bytes, first);
        return index < mSpec.paramCount;
    }
    bool GetParamInfo(uint32_t index, ParamInfo* info) override
    {
        if (index >= mSpec.paramCount || info == nullptr)
            return false;
        const FakeProcessor::ParamSpec& param = mSpec.params[index];
        std::snprintf(info->name, sizeof(info->name), "%s", param.name);
        info->valueCount = param.valueCount;
        if (param.isData)
        {
            info->kind = ParamInfo::kKindData;
            info->dataSize = param.dataSize;
        }
        return true;
    }
    bool GetParamIdAndName(uint32_t index, int32_t* id, ParamInfo* info) override
    {
        if (mSpec.failParamInfoAt >= 0 && index >= static_cast<uint32_t>(mSpec.failParamInfoAt))
            return false;
        if (!GetParamInfo(index, info))
            return false;
        if (id != nullptr)
            *id = mSpec.params[index].id >= 0 ? mSpec.params[index].id : static_cast<int32_t>(index);
        return true;
    }

    int32_t GetParamCount() override { return static_cast<int32_t>(mSpec.paramCount); }
    bool ProcessGen2(CorvaneProcessData* data) override { return RunBlock(data, 16); }
    bool PushMidiEvent(const MidiPacket* packet) override
    {
        if (packet != nullptr)
            gControl.Record(mInstance, FakeProcessor::kOpPushMidi,
                            packet->status | packet->data1 << 8 | packet->data2 << 16,
                            static_cast<uint32_t>(packet->sampleOffset));
        return true;
    }
    bool ClearEventQueues() override
    {
        gControl.Record(mInstance, FakeProcessor::kOpClearEvents);
        return true;
    }
    bool OnParamsPushed() override
    {
        gControl.Record(mInstance, FakeProcessor::kOpParamsPushed);
        return true;
    }
    bool GetOutputParamChanges(ParamPacket** records, int32_t* count) override
    {
        *records = mOutParams;
        *count = static_cast<int32_t>(mOutParamCount);
        mOutParamCount = 0;
        return *count > 0;
    }
    bool GetOutputDataEvents(DataPacket** records, int32_t* count) override
    {
        const uint32_t events = std::min(gControl.outputDataEvents, FakeProcessor::kMaxOutputEvents);
        for (uint32_t i = 0; i < events; ++i)
            mOutData[i] = DataPacket{gControl.outputDataIndex, 0, sizeof(mDataBytes), mDataBytes};
        *records = events > 0 ? mOutData : nullptr;
        *count = static_cast<int32_t>(events);
        return events > 0;
    }
    bool GetOutputMidiEvents(MidiPacket** records, int32_t* count) override
    {
        gControl.Record(mInstance, FakeProcessor::kOpGetMidiOut);
        *records = mOutMidi;
        *count = static_cast<int32_t>(mOutMidiCount);
        mOutMidiCount = 0;
        return *count > 0;
    }
    uint32_t GetInternalBlockSize(float) override { return mSpec.blockSize; }
    bool ProcessGen3(CorvaneProcessData* data) override { return RunBlock(data, 27); }
    bool ProcessGen4(CorvaneProcessData* data) override { return RunBlock(data, 28); }
    bool ProcessGen6(CorvaneProcessData* data) override { return RunBlock(data, 31); }
    bool IsLoading() override { return gControl.loading; }
    void Idle() override {}
    bool Process(CorvaneProcessData* data) override { return RunBlock(data, 37); }
    Info_V6* GetInfoRecordV6() override { return &InfoV6(); }

private:
    static Info_V6* MakeInfo(const FakeProcessor::ProcessorSpec& processorLayout)
    {
        auto* info = new Info_V6();
        info->mVersion = processorLayout.generation;
        info->mMinSampleRate = processorLayout.minRate;
        info->mMaxSampleRate = processorLayout.maxRate;
        return info;
    }

    Info_V6& InfoV6() noexcept { return static_cast<Info_V6&>(*mInfoRecord); }

    bool RunBlock(CorvaneProcessData* data, uint32_t slot)
    {
        if (data == nullptr)
            return false;
        gControl.Record(mInstance, FakeProcessor::kOpProcess, slot, data->nbFrames, FlushingDenormals() ? 1u : 0u);
        // Blocks read the parameter values (as a real processor does): a host that set values
        // while a block runs is a data race the sanitizer sees.
        if (mSpec.paramCount != 0)
            mValueSum += mValues[0];
        for (uint32_t i = 0; i < data->nbFrames; ++i)
        {
            const float counter = static_cast<float>(mFrames + i + 1);
            if (data->outputs != nullptr)
                for (uint32_t c = 0; c < data->nbOutputs; ++c)
                    if (data->outputs[c] != nullptr)
                        data->outputs[c][i] = c == 1 && data->inputs != nullptr && data->nbInputs > 0 && data->inputs[0]
                                                  ? data->inputs[0][i]
                                                  : counter;
            if (data->auxOutputs != nullptr)
                for (uint32_t c = 0; c < data->nbAuxOutputs; ++c)
                    if (data->auxOutputs[c] != nullptr)
                        data->auxOutputs[c][i] = -counter;
        }
        mFrames += data->nbFrames;

        const uint32_t params = std::min(gControl.outputParamsPerBlock, FakeProcessor::kMaxOutputEvents);
        for (uint32_t k = 0; k < params; ++k)
            mOutParams[k] = ParamPacket{mSpec.paramCount != 0 ? k % mSpec.paramCount : 0, 0, static_cast<float>(k) / 100.0f};
        mOutParamCount = params;

        const uint32_t midi = std::min(gControl.outputMidiPerBlock, FakeProcessor::kMaxOutputEvents);
        for (uint32_t k = 0; k < midi; ++k)
            mOutMidi[k] = MidiPacket{0x90, static_cast<uint8_t>(k % 128), 100, 0, static_cast<int32_t>(k % data->nbFrames + 0), 3};
        mOutMidiCount = midi;
        if (mSpec.generation >= 8)
        {
            data->midiOut.packets = mOutMidi;
            data->midiOut.count = std::min<uint32_t>(midi, 1024);
            mOutMidiCount = 0;
        }
        return true;
    }

    FakeProcessor::ProcessorSpec mSpec;
    uint32_t mInstance;
    uint64_t mFrames = 0;
    float mValues[FakeProcessor::kMaxParams];
    double mValueSum = 0.0;
    ParamPacket mOutParams[FakeProcessor::kMaxOutputEvents];
    uint32_t mOutParamCount = 0;
    MidiPacket mOutMidi[FakeProcessor::kMaxOutputEvents];
    uint32_t mOutMidiCount = 0;
    DataPacket mOutData[FakeProcessor::kMaxOutputEvents];
    char mDataBytes[32] = "fake data";
};

class FakeFactory final : public ProcessorFactoryBase
{
public:
    explicit FakeFactory(bool pre) : ProcessorFactoryBase("1.2.3", "Corvane", pre ? "FakePre" : "FakeProcessor"), mPre(pre) {}
    int32_t GetInterfaceVersion() override { return kNewestInterfaceVersion; }
    IProcessor* CreateProcessor() override { return new FakeProcessorInstance(mPre ? gControl.pre : gControl.main); }

private:
    bool mPre;
};
} // namespace

extern "C" __attribute__((visibility("default"))) IProcessorFactory* GetProcessorFactory()
{
    if (gControl.factoryThrows)
        throw std::runtime_error("factory broken");
    return gControl.factoryFails ? nullptr : new FakeFactory(false);
}

#if defined(FAKE_PROCESSOR_WITH_PRE_PROCESSOR)
extern "C" __attribute__((visibility("default"))) IProcessorFactory* GetPreProcessorFactory()
{
    return new FakeFactory(true);
}
#endif

extern "C" __attribute__((visibility("default"))) FakeProcessor::Control* GetFakeProcessorControl()
{
    return &gControl;
}
