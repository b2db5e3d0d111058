// Convolving 48 kHz stereo audio with a 3 s stereo impulse response in 64-frame blocks, in
// real time as a user runs it: one block per block period (1.333 ms) on a real-time thread,
// our partitioned engine with its workers against zita-convolver in its normal asynchronous
// mode doing the same work, in the same run.
//
// Counters: cpu_all_threads_pct (CPU time of the whole process per second of real time, in %
// of one core, median of 3 runs), worst_block_us and p999_block_us (the audio thread's block
// times over the runs). The CPU ratio ours / zita-convolver is printed last.
// Goals: a ratio under 1.0, and our worst block no worse than zita's.

#include "FigureReporter.h"
#include "RealTimeRun.h"
#include "dsp/convolution/ConvoEngineConfig.h"
#include "dsp/convolution/ConvolutionEngine.h"

#include <benchmark/benchmark.h>
#include <zita-convolver.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <sched.h>
#include <string>
#include <vector>
#include <xmmintrin.h>
#include <pmmintrin.h>

namespace
{
constexpr float kRate = 48000.f;
constexpr std::size_t kBlock = 64;
constexpr std::size_t kResponseFrames = 3 * 48000;
constexpr std::size_t kSignalFrames = 10 * 48000;
constexpr double kPeriod = double(kBlock) / kRate;
constexpr double kRunSeconds = 1.5;

const auto& kTable = Corvane::dsp::DefaultPartitionLayout;

std::vector<float> DecayingNoise(std::size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(-1.f, 1.f);
    std::vector<float> v(n);
    float envelope = 1.f;
    const float step = std::pow(10.f, -60.f / 20.f / static_cast<float>(n));
    for (float& x : v)
    {
        x = dist(rng) * envelope * 0.05f;
        envelope *= step;
    }
    return v;
}

struct Material
{
    std::vector<float> responseLeft = DecayingNoise(kResponseFrames, 1);
    std::vector<float> responseRight = DecayingNoise(kResponseFrames, 2);
    std::vector<float> inputLeft = DecayingNoise(kSignalFrames, 3);
    std::vector<float> inputRight = DecayingNoise(kSignalFrames, 4);
};

const Material& GetMaterial()
{
    static const Material material;
    return material;
}

void FlushDenormals()
{
    // The host's job around every block; benchmarks stand in for the host.
    _MM_SET_FLUSH_ZERO_MODE(_MM_FLUSH_ZERO_ON);
    _MM_SET_DENORMALS_ZERO_MODE(_MM_DENORMALS_ZERO_ON);
}

void Report(benchmark::State& state, const bench::RealTimeFigures& figures)
{
    state.counters["cpu_all_threads_pct"] = figures.cpuPercent;
    state.counters["worst_block_us"] = figures.worstUs;
    state.counters["p999_block_us"] = figures.p999Us;
}

void BM_TessaroEngine(benchmark::State& state)
{
    FlushDenormals();
    const Material& m = GetMaterial();
    const auto config = Corvane::dsp::MakeEngineConfig(kResponseFrames, kBlock, 2048, kTable);
    Corvane::dsp::ConvolutionEngine engine(m.responseLeft, m.responseRight, config.Partitions, config.HeadLength);
    engine.SetUp(kRate, kBlock);
    engine.UpdateParameters(true);
    engine.SetUseWorkers(true); // real time: the late partitions on the engine's workers
    std::vector<float> outLeft(kBlock), outRight(kBlock);
    float* outputs[2] = {outLeft.data(), outRight.data()};
    std::size_t start = 0;
    const auto block = [&] {
        float* inputs[2] = {const_cast<float*>(m.inputLeft.data() + start), const_cast<float*>(m.inputRight.data() + start)};
        Corvane::dsp::ModuleProcessData data;
        data.inputs = inputs;
        data.outputs = outputs;
        data.nbInputs = 2;
        data.nbOutputs = 2;
        data.nbFrames = kBlock;
        engine.Process(data);
        benchmark::DoNotOptimize(outLeft.data());
        start = start + 2 * kBlock <= kSignalFrames ? start + kBlock : 0;
    };
    bench::RealTimeFigures figures;
    for (auto _ : state)
        figures = bench::RunPacedThreeTimes(block, kPeriod, kRunSeconds);
    Report(state, figures);
}

void BM_ZitaConvolver(benchmark::State& state)
{
    FlushDenormals();
    const Material& m = GetMaterial();
    Convproc convolver;
    if (convolver.configure(2, 2, kResponseFrames, kBlock, Convproc::MINPART, Convproc::MAXPART, 0.5f) != 0)
    {
        state.SkipWithError("zita configure failed");
        return;
    }
    convolver.impdata_create(0, 0, 1, const_cast<float*>(m.responseLeft.data()), 0, kResponseFrames);
    convolver.impdata_create(1, 1, 1, const_cast<float*>(m.responseRight.data()), 0, kResponseFrames);
    // Its threads in the normal class, like ours (zita's priorities are relative to the caller's).
    if (convolver.start_process(0, SCHED_OTHER) != 0)
    {
        state.SkipWithError("zita start_process failed");
        return;
    }
    std::size_t start = 0;
    const auto block = [&] {
        std::copy_n(m.inputLeft.data() + start, kBlock, convolver.inpdata(0));
        std::copy_n(m.inputRight.data() + start, kBlock, convolver.inpdata(1));
        convolver.process(false); // asynchronous: the late partitions finish on zita's threads
        benchmark::DoNotOptimize(convolver.outdata(0));
        start = start + 2 * kBlock <= kSignalFrames ? start + kBlock : 0;
    };
    bench::RealTimeFigures figures;
    for (auto _ : state)
        figures = bench::RunPacedThreeTimes(block, kPeriod, kRunSeconds);
    convolver.stop_process();
    while (!convolver.check_stop())
        sched_yield();
    convolver.cleanup();
    Report(state, figures);
}

BENCHMARK(BM_TessaroEngine)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZitaConvolver)->Iterations(1)->Unit(benchmark::kMillisecond);

/// Console output plus, last, the ratio of the two real-time CPU figures.
class RatioReporter : public bench::FigureReporter
{
public:
    RatioReporter() : FigureReporter({"cpu_all_threads_pct", "worst_block_us"}) {}
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const double zitaCpu = Figure("BM_ZitaConvolver", "cpu_all_threads_pct");
        const double zitaWorst = Figure("BM_ZitaConvolver", "worst_block_us");
        bench::Goals& goals = bench::ProgramGoals();
        if (zitaCpu > 0.0 && zitaWorst > 0.0)
        {
            goals.AtMost("convolution worst block, ours / zita-convolver", Figure("BM_TessaroEngine", "worst_block_us") / zitaWorst, 1.0);
            goals.Below("convolution CPU, ours / zita-convolver, paced, all threads",
                        Figure("BM_TessaroEngine", "cpu_all_threads_pct") / zitaCpu, 1.0);
        }
        else
            goals.Unmeasured("convolution ours / zita-convolver");
    }
};
} // namespace

int main(int argc, char** argv)
{
    return bench::RunBenchmarks<RatioReporter>(argc, argv);
}
