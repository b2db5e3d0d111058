// Cost of each effect stage: one iteration processes one second of 48 kHz stereo audio in
// 64-frame blocks (the processor's internal block), so the time per iteration is the CPU time
// a stage needs per second of audio; "x_realtime" is how many times faster than real time the
// stage runs (one stereo instance on one core). Denormals
// are flushed, as the host does around each processor block.

#include "dsp/distortion/KestraneDistoWithCurve.h"
#include "dsp/dynamics/Compressor.h"
#include "dsp/dynamics/KestraneCompressor.h"
#include "dsp/eq/KestraneEQ.h"
#include "dsp/filter/MultiModeFilter.h"
#include "dsp/filter/MultiModeFilterPresetPrismaraFilter.h"
#include "dsp/tools/AlignedBuffer.h"
#include "processor/limiter/DigitalPPMN.h"
#include "processor/limiter/Limiter.h"

#include "FigureReporter.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>
#include <xmmintrin.h>

namespace
{
using namespace Corvane;
using namespace Corvane::dsp;
using Corvane::Processor::DigitalPPMN;

constexpr float kRate = 48000.0f;
constexpr uint32_t kBlock = 64;
constexpr uint32_t kBlocksPerSecond = 750; // 48000 / 64

/// Runs a module over one second of stereo noise per iteration.
void RunStage(benchmark::State& state, Module& module, uint32_t nbInputs)
{
    _mm_setcsr(_mm_getcsr() | 0x8040u); // FTZ | DAZ
    module.Initialize(kRate, kBlock);
    AlignedBuffer in(nbInputs, kBlock * kBlocksPerSecond);
    AlignedBuffer out(2, kBlock);
    std::mt19937 random(1);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    for (uint32_t c = 0; c < nbInputs; ++c)
        for (uint32_t k = 0; k < kBlock * kBlocksPerSecond; ++k)
            in.Channel(c)[k] = c < 2 ? noise(random) : 0.0f;

    std::vector<float*> inputs(nbInputs);
    float* outputs[2] = {out.Channel(0), out.Channel(1)};
    ModuleProcessData data;
    data.inputs = inputs.data();
    data.nbInputs = nbInputs;
    data.outputs = outputs;
    data.nbOutputs = module.GetNbOutputs() == 0 ? 0 : 2;
    data.nbFrames = kBlock;
    for (auto _ : state)
    {
        for (uint32_t b = 0; b < kBlocksPerSecond; ++b)
        {
            for (uint32_t c = 0; c < nbInputs; ++c)
                inputs[c] = in.Channel(c) + b * kBlock;
            RunModule(module, data);
        }
        benchmark::DoNotOptimize(out.Channel(0)[0]);
        benchmark::ClobberMemory();
    }
    // Seconds of audio per second of CPU: how many times faster than real time.
    state.counters["x_realtime"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_KestraneEQ(benchmark::State& state)
{
    KestraneEQ eq("KestraneEQ");
    eq.SetParamValue(KestraneEQ::kFrequency1, 120.0f);
    eq.SetParamValue(KestraneEQ::kResonance1, 0.5f);
    eq.SetParamValue(KestraneEQ::kGain1, 4.0f);
    eq.SetParamValue(KestraneEQ::kFrequency2, 1500.0f);
    eq.SetParamValue(KestraneEQ::kResonance2, 1.5f);
    eq.SetParamValue(KestraneEQ::kGain2, -3.0f);
    eq.SetParamValue(KestraneEQ::kFrequency3, 9000.0f);
    eq.SetParamValue(KestraneEQ::kGain3, 2.0f);
    RunStage(state, eq, 2);
}

void BM_KestraneCompressor(benchmark::State& state)
{
    KestraneCompressor compressor("CompKestrane");
    compressor.SetParamValue(KestraneCompressor::kThreshold, -20.0f);
    compressor.SetParamValue(KestraneCompressor::kBehavior, 0.3f);
    compressor.SetParamValue(KestraneCompressor::kSCFilterMode, 0.0f);
    compressor.SetParamValue(KestraneCompressor::kSCFilterFreqHP, 100.0f);
    RunStage(state, compressor, 2);
}

void BM_KestraneDistoWithCurve(benchmark::State& state)
{
    KestraneDistoWithCurve disto("KestraneDistoWithCurve");
    disto.SetParamValue(KestraneDisto::kHarmDistGain, 0.0f);
    disto.SetParamValue(KestraneDisto::kOverdriveGain, -18.0f);
    disto.SetParamValue(KestraneDisto::kAutoComp, 1.0f);
    disto.SetParamNormalized(KestraneDistoWithCurve::kCurveOn, 1.0f);
    RunStage(state, disto, 2);
}

void BM_Compressor(benchmark::State& state)
{
    Compressor compressor("Comp");
    compressor.SetParamNormalized(Compressor::kWet, 1.0f);
    compressor.SetParamValue(Compressor::kOutputGain, 0.0f);
    compressor.SetParamValue(Compressor::kThreshold, -20.0f);
    compressor.SetParamValue(Compressor::kRatio, 4.0f);
    compressor.SetParamValue(Compressor::kKneeWidth, 6.0f);
    RunStage(state, compressor, 2);
}

void BM_Limiter(benchmark::State& state)
{
    Processor::Limiter limiter;
    RunStage(state, limiter, 2);
}

void BM_MultiModeFilterLowPass24(benchmark::State& state)
{
    MultiModeFilter filter("MultiModeFilter");
    std::vector<int32_t> types(MultiModeFilter::kTypeCount);
    for (int32_t t = 0; t < MultiModeFilter::kTypeCount; ++t)
        types[t] = t;
    filter.SetModeList(types);
    filter.SetParamValue(MultiModeFilter::kMode, MultiModeFilter::kLowPass24);
    filter.SetParamValue(MultiModeFilter::kFreq, 2000.0f);
    filter.SetParamNormalized(MultiModeFilter::kStereo, 1.0f);
    RunStage(state, filter, 2);
}

void BM_ReverbInputFilter(benchmark::State& state)
{
    // The one-pole low-pass preset in front of the reverb.
    MultiModeFilterPresetPrismaraFilter filter("InputLPF");
    filter.SetParamValue(MultiModeFilterPresetPrismaraFilter::kMode, 0.0f);
    filter.SetParamValue(MultiModeFilterPresetPrismaraFilter::kFreq, 8000.0f);
    filter.SetParamNormalized(MultiModeFilterPresetPrismaraFilter::kStereo, 1.0f);
    RunStage(state, filter, 2);
}

void BM_PeakMeter(benchmark::State& state)
{
    DigitalPPMN<2> meter("DigitalPPM");
    RunStage(state, meter, 2);
}

/// Every stage's CPU time per second of audio, as a share of one core. The processor's block
/// holds the engine, the whole chain and the reverb within half its period; one stage of the
/// chain gets at most kStageShareGoal of a core, so the eight together stay a small part of it.
class ShareReporter : public bench::FigureReporter
{
public:
    ShareReporter() : FigureReporter({}) {}
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const char* stage : {"BM_KestraneEQ", "BM_KestraneCompressor", "BM_KestraneDistoWithCurve", "BM_Compressor",
                                  "BM_Limiter", "BM_MultiModeFilterLowPass24", "BM_ReverbInputFilter", "BM_PeakMeter"})
        {
            const std::string figure = std::string(stage + 3) + ", share of a core in real time";
            if (Ran(stage))
                bench::ProgramGoals().AtMost(figure, 100.0 * Figure(stage, kSecondsPerIteration), kStageShareGoal, " %");
            else
                bench::ProgramGoals().Unmeasured(figure);
        }
    }

private:
    static constexpr double kStageShareGoal = 2.0;
};
} // namespace

BENCHMARK(BM_KestraneEQ)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KestraneCompressor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KestraneDistoWithCurve)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Compressor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Limiter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MultiModeFilterLowPass24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReverbInputFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakMeter)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return bench::RunBenchmarks<ShareReporter>(argc, argv);
}
