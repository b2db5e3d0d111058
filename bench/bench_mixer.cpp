// The processor mixer's own cost per host block: one slot with a trivial engine run through
// PlugInsMixer::Process, against the same engine driven directly (its handler's Process, which
// the mixer calls, and the engine's own block operation). BM_MixerOverhead times the mixer and
// the handler alone in turns within one run and reports the mixer's overhead in nanoseconds per
// block and as a share of the block's real time at 48 kHz (goal at 64 frames: under 0.05 %).

#include "processor/interface/ProcessorBoundary.h"
#include "wrapperlib/src/CorvaneProcessor/Hosting/PlugInHandler.h"
#include "wrapperlib/src/CorvaneProcessor/Hosting/ProcessDataWithBuffers.h"
#include "wrapperlib/src/CorvaneProcessor/Manager/PlugInsManager.h"
#include "wrapperlib/src/CorvaneProcessor/Mixer/IMixerDataRoad.h"
#include "wrapperlib/src/CorvaneProcessor/Mixer/PlugInsMixer.h"
#include "wrapperlib/src/CorvaneProcessor/tests/helpers/mixer/FakeController.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"

#include <benchmark/benchmark.h>

#include "FigureReporter.h"

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{
using namespace Corvane;
using namespace Corvane::WrapperLib;
using Corvane::Processor::CorvaneProcessData;

constexpr uint32_t kInternalBlock = 64;
constexpr float kRate = 48000.0f;

/// A trivial engine: one sine oscillator per channel (a two-multiply recursion per sample).
class SineEngine final : public Processor::IProcessor_V9
{
public:
    SineEngine() : IProcessor_V9(MakeInfo())
    {
        static_cast<Processor::Info_V6&>(*mInfoRecord).mBlockSize = kInternalBlock;
        const float w = 2.0f * 3.14159265f * 440.0f / kRate;
        mCoefficient = 2.0f * std::cos(w);
        mY1 = std::sin(-w);
        mY2 = std::sin(-2.0f * w);
    }

    Processor::Info* GetInfo() override { return mInfoRecord; }
    bool ProcessGen1(CorvaneProcessData*) override { return false; }
    bool SetSampleRate(const float*) override { return true; }
    bool Terminate() override { return true; }
    bool GetParamValue(uint32_t, float* value) override
    {
        *value = mGain;
        return true;
    }
    bool SetParamValue(uint32_t, float value) override
    {
        mGain = value;
        return true;
    }
    bool GetParamInfo(uint32_t index, Processor::ParamInfo* info) override
    {
        if (index != 0)
            return false;
        std::snprintf(info->name, sizeof(info->name), "Gain");
        return true;
    }
    int32_t GetParamCount() override { return 1; }
    uint32_t GetInternalBlockSize(float) override { return kInternalBlock; }
    bool ProcessGen6(CorvaneProcessData* data) override { return Process(data); }
    bool IsLoading() override { return false; }
    void Idle() override {}
    bool Process(CorvaneProcessData* data) override
    {
        float* left = data->outputs[0];
        float* right = data->outputs[1];
        for (uint32_t i = 0; i < data->nbFrames; ++i)
        {
            const float y = mCoefficient * mY1 - mY2;
            mY2 = mY1;
            mY1 = y;
            left[i] = mGain * y;
            right[i] = -mGain * y;
        }
        return true;
    }
    Processor::Info_V6* GetInfoRecordV6() override { return static_cast<Processor::Info_V6*>(mInfoRecord); }

private:
    static Processor::Info_V6* MakeInfo()
    {
        auto* info = new Processor::Info_V6();
        info->mVersion = 9;
        return info;
    }

    float mCoefficient = 0.0f;
    float mY1 = 0.0f;
    float mY2 = 0.0f;
    float mGain = 0.5f;
};

class SineFactory final : public Processor::ProcessorFactoryBase
{
public:
    SineFactory() : ProcessorFactoryBase("1.0", "Corvane", "Sine") {}
    int32_t GetInterfaceVersion() override { return 9; }
    Processor::IProcessor* CreateProcessor() override { return new SineEngine(); }
};

/// The process-data road with nothing to carry: host outputs, frames, feedback channels.
class AudioOnlyRoad final : public IMixerDataRoad
{
public:
    bool SetUpCorvaneProcessData(Steinberg::Vst::ProcessData& host, ProcessDataWithBuffers& context, uint32_t,
                                 PlugInHandler* handler, bool) override
    {
        CorvaneProcessData& data = context.Data();
        data.midiIn.count = data.midiOut.count = data.paramsIn.count = 0;
        data.paramsOut.count = data.dataOut.count = data.dataIn.count = 0;
        SetUpAudio(host, data, handler);
        return true;
    }
    void SetUpAudio(Steinberg::Vst::ProcessData& host, CorvaneProcessData& data, PlugInHandler* handler) override
    {
        data.nbFrames = static_cast<uint32_t>(host.numSamples);
        data.outputs[0] = host.outputs[0].channelBuffers32[0];
        data.outputs[1] = host.outputs[0].channelBuffers32[1];
        data.nbInputs = 0;
        data.auxOutputs = handler->GetFeedbackBuffers();
        data.nbAuxOutputs = handler->GetFeedbackCount();
    }
    bool SetUpParams(Steinberg::Vst::IParameterChanges*, CorvaneProcessData&, uint32_t, PlugInHandler*) override
    {
        return true;
    }
    void SetUpMidi(Steinberg::Vst::ProcessData&, CorvaneProcessData&, uint32_t, PlugInHandler*, int32_t*) override {}
    bool TearDownCorvaneProcessData(CorvaneProcessData& data, Steinberg::Vst::ProcessData&, uint32_t, PlugInHandler*,
                                    bool) override
    {
        data.paramsOut.count = data.dataOut.count = 0;
        return true;
    }
    bool AddParameterPacketOnOutputQueue(const Processor::ParamPacket&, uint32_t) override { return true; }
    uint32_t GetActiveNoteCount(uint32_t) const override { return 0; }
    bool IsControllerCacheRunning() const override { return false; }
    void SetControllerCacheRunning(bool) override {}
};

/// Output buffers, a host block over them and a context pointing at them.
struct Buffers
{
    explicit Buffers(uint32_t frames)
    {
        for (auto& channel : channels)
            channel.assign(frames, 0.0f);
        pointers = {channels[0].data(), channels[1].data()};
        bus.numChannels = 2;
        bus.channelBuffers32 = pointers.data();
        transport.sampleRate = kRate;
        transport.tempo = 120.0;
        transport.state = Steinberg::Vst::ProcessContext::kTempoValid;
        host.numSamples = static_cast<Steinberg::int32>(frames);
        host.numOutputs = 1;
        host.outputs = &bus;
        host.processContext = &transport;
    }
    std::array<std::vector<float>, 2> channels;
    std::array<float*, 2> pointers{};
    Steinberg::Vst::AudioBusBuffers bus{};
    Steinberg::Vst::ProcessContext transport{};
    Steinberg::Vst::ProcessData host;
};

std::unique_ptr<PlugInHandler> MakeHandler(SineFactory& factory)
{
    auto handler = std::make_unique<PlugInHandler>("Sine", PlugInsManager::kMainInstrumentId, &factory);
    float rate = kRate;
    handler->Initialize(false);
    handler->SetUpProcessing(rate);
    return handler;
}

void SetFrames(benchmark::State& state, uint32_t frames)
{
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * frames);
    state.counters["ns_per_block"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

/// The engine's own block operation, one internal block per call.
void BM_EngineDirect(benchmark::State& state)
{
    const auto frames = static_cast<uint32_t>(state.range(0));
    SineEngine engine;
    Buffers buffers(frames);
    CorvaneProcessData data;
    data.outputs = buffers.pointers.data();
    data.nbOutputs = 2;
    for (auto _ : state)
    {
        for (uint32_t done = 0; done < frames; done += kInternalBlock)
        {
            data.nbFrames = std::min(kInternalBlock, frames - done);
            engine.Process(&data);
        }
        benchmark::DoNotOptimize(buffers.channels[0].data());
    }
    SetFrames(state, frames);
}

/// The engine's handler driven directly (generation 9 path and rebufferizer): what the mixer calls.
struct HandlerRig
{
    explicit HandlerRig(uint32_t frames) : handler(MakeHandler(factory)), buffers(frames)
    {
        CorvaneProcessData& data = context.Data();
        data.outputs = buffers.pointers.data();
        data.nbOutputs = 2;
        data.nbFrames = frames;
        data.auxOutputs = handler->GetFeedbackBuffers();
        data.nbAuxOutputs = handler->GetFeedbackCount();
        // The transport the mixer hands over too.
        data.transport.sampleRate = kRate;
        data.transport.tempo = 120.0f;
        data.legacyTransport = data.transport;
    }
    void Run() { handler->Process(context.Data()); }

    SineFactory factory;
    std::unique_ptr<PlugInHandler> handler;
    Buffers buffers;
    ProcessDataWithBuffers context;
};

/// The same handler in slot 0 of the processor manager, run by the mixer.
struct MixerBenchRig
{
    explicit MixerBenchRig(uint32_t frames) : buffers(frames)
    {
        manager.Init(&controller, nullptr, {ProcessorDescriptor{"sine.so", "Sine", 0, true}});
        PluginSlot& slot = manager.GetActiveSlot(0);
        slot.mHandler = MakeHandler(factory);
        slot.mProcessorId = 0;
        mixer = std::make_unique<PlugInsMixer>(road, manager);
        mixer->SetUp(kRate, {});
    }
    void Run() { mixer->Process(buffers.host, transitions); }

    SineFactory factory;
    Corvane::WrapperLib::MixerTesting::FakeController controller;
    PlugInsManager manager;
    AudioOnlyRoad road;
    std::unique_ptr<PlugInsMixer> mixer;
    SlotTransitionState transitions;
    Buffers buffers;
};

void BM_HandlerDirect(benchmark::State& state)
{
    const auto frames = static_cast<uint32_t>(state.range(0));
    HandlerRig rig(frames);
    for (auto _ : state)
    {
        rig.Run();
        benchmark::DoNotOptimize(rig.buffers.channels[0].data());
    }
    SetFrames(state, frames);
}

void BM_Mixer(benchmark::State& state)
{
    const auto frames = static_cast<uint32_t>(state.range(0));
    MixerBenchRig rig(frames);
    for (auto _ : state)
    {
        rig.Run();
        benchmark::DoNotOptimize(rig.buffers.channels[0].data());
    }
    SetFrames(state, frames);
}

/// The mixer's own cost: mixer and handler timed in alternating batches in the same run.
void BM_MixerOverhead(benchmark::State& state)
{
    constexpr int kBatch = 512;
    const auto frames = static_cast<uint32_t>(state.range(0));
    HandlerRig direct(frames);
    MixerBenchRig mixed(frames);
    using Clock = std::chrono::steady_clock;
    double directNs = 0.0;
    double mixedNs = 0.0;
    int64_t blocks = 0;
    for (auto _ : state)
    {
        const auto start = Clock::now();
        for (int i = 0; i < kBatch; ++i)
            direct.Run();
        const auto middle = Clock::now();
        for (int i = 0; i < kBatch; ++i)
            mixed.Run();
        const auto end = Clock::now();
        benchmark::DoNotOptimize(direct.buffers.channels[0].data());
        benchmark::DoNotOptimize(mixed.buffers.channels[0].data());
        directNs += std::chrono::duration<double, std::nano>(middle - start).count();
        mixedNs += std::chrono::duration<double, std::nano>(end - middle).count();
        blocks += kBatch;
    }
    const double overhead = blocks > 0 ? (mixedNs - directNs) / double(blocks) : 0.0;
    const double periodNs = 1e9 * double(frames) / kRate;
    state.counters["overhead_ns_per_block"] = overhead;
    state.counters["overhead_pct_of_period"] = 100.0 * overhead / periodNs;
}

BENCHMARK(BM_EngineDirect)->Arg(64)->Arg(256)->Arg(1024);
BENCHMARK(BM_HandlerDirect)->Arg(64)->Arg(256)->Arg(1024);
BENCHMARK(BM_Mixer)->Arg(64)->Arg(256)->Arg(1024);
BENCHMARK(BM_MixerOverhead)->Arg(64)->Arg(256)->Arg(1024);

class GoalReporter : public bench::FigureReporter
{
public:
    GoalReporter() : FigureReporter({"overhead_pct_of_period"}) {}
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const std::string frames : {"64", "256", "1024"})
        {
            // The mixer's overhead per block is nearly fixed, so its share of a longer period
            // only shrinks: one limit holds for every block size.
            AtMost("mixer overhead, share of the block period, " + frames + " frames", "BM_MixerOverhead/" + frames,
                   "overhead_pct_of_period", 0.05, " %");
            // The mixer against its handler driven directly, timed in separate runs: a loose
            // bound on what the overhead above measures in one run.
            RatioAtMost("mixer / handler direct, " + frames + " frames", "BM_Mixer/" + frames,
                        "BM_HandlerDirect/" + frames, kMixerToHandlerLimit);
        }
    }

private:
    static constexpr double kMixerToHandlerLimit = 1.5;
};

} // namespace

int main(int argc, char** argv)
{
    return bench::RunBenchmarks<GoalReporter>(argc, argv);
}
