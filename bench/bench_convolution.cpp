// Convolving 10 s of 48 kHz stereo audio with a 3 s stereo impulse response in 64-frame blocks:
// our partitioned engine against zita-convolver doing the same work. Both are timed in process
// CPU time (every thread counts), and each has all of its work finished on time: ours renders
// with every partition on the calling thread (the offline mode), zita in its synchronous mode,
// which waits for its own threads each block.

#include "dsp/convolution/ConvoEngineConfig.h"
#include "dsp/convolution/ConvolutionEngine.h"

#include <benchmark/benchmark.h>
#include <zita-convolver.h>

#include <cstdio>
#include <map>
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

void BM_TessaroEngine(benchmark::State& state)
{
    FlushDenormals();
    const Material& m = GetMaterial();
    const auto config = Corvane::dsp::MakeEngineConfig(kResponseFrames, kBlock, 2048, kTable);
    Corvane::dsp::ConvolutionEngine engine(m.responseLeft, m.responseRight, config.Partitions, config.HeadLength);
    engine.SetUp(kRate, kBlock);
    engine.UpdateParameters(true);
    engine.SetUseWorkers(false);
    std::vector<float> outLeft(kBlock), outRight(kBlock);
    float* outputs[2] = {outLeft.data(), outRight.data()};
    for (auto _ : state)
    {
        for (std::size_t start = 0; start + kBlock <= kSignalFrames; start += kBlock)
        {
            float* inputs[2] = {const_cast<float*>(m.inputLeft.data() + start),
                                const_cast<float*>(m.inputRight.data() + start)};
            Corvane::dsp::ModuleProcessData data;
            data.inputs = inputs;
            data.outputs = outputs;
            data.nbInputs = 2;
            data.nbOutputs = 2;
            data.nbFrames = kBlock;
            engine.Process(data);
            benchmark::DoNotOptimize(outLeft.data());
        }
        engine.UpdateParameters(true);
    }
    state.SetItemsProcessed(state.iterations() * kSignalFrames);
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
    if (convolver.start_process(0, SCHED_OTHER) != 0)
    {
        state.SkipWithError("zita start_process failed");
        return;
    }
    for (auto _ : state)
    {
        for (std::size_t start = 0; start + kBlock <= kSignalFrames; start += kBlock)
        {
            std::copy_n(m.inputLeft.data() + start, kBlock, convolver.inpdata(0));
            std::copy_n(m.inputRight.data() + start, kBlock, convolver.inpdata(1));
            convolver.process(true);
            benchmark::DoNotOptimize(convolver.outdata(0));
        }
    }
    convolver.stop_process();
    while (!convolver.check_stop())
        sched_yield();
    convolver.cleanup();
    state.SetItemsProcessed(state.iterations() * kSignalFrames);
}

BENCHMARK(BM_TessaroEngine)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->MinTime(2.0);
BENCHMARK(BM_ZitaConvolver)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->MinTime(2.0);

/// Console output plus the ratio of the two CPU times at the end.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                mCpu[run.benchmark_name()] = run.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto ours = mCpu.find("BM_TessaroEngine/min_time:2.000/process_time");
        const auto zita = mCpu.find("BM_ZitaConvolver/min_time:2.000/process_time");
        if (ours != mCpu.end() && zita != mCpu.end() && zita->second > 0)
            std::printf("CPU time ratio ours / zita-convolver: %.3f (goal: at most 1.2)\n", ours->second / zita->second);
    }

private:
    std::map<std::string, double> mCpu;
};
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
