// The whole sound processor as a user runs it: hammerCore loaded like the plug-in loads it and
// driven through the plug-in's hosting path in real-time mode (the reverb's late partitions on
// its workers), 48 kHz, internal blocks of 64 frames, one block per block period, every effect
// on, with 16 and with 64 notes sounding (and 64 notes with the effects bypassed, for the
// engine's share).
//
// Counters:
//   cpu_all_threads_pct  CPU time of the whole process (audio thread and workers) per second of
//                        real time, in % of one core, median of 3 runs
//   host_loop_pct        the same paced loop with an empty block: the host's sleeping and waking
//   plugin_pct           cpu_all_threads_pct less host_loop_pct: the plug-in's share
//   worst_block_us, p999_block_us
//                        the audio thread's slowest block (the block where every key is struck
//                        at once among them) and 99.9th percentile over the runs
//   worst_block_pct      the slowest block in % of the block period
//   offline_mean_block_us the mean block in offline mode (every partition on the calling
//                        thread, unpaced), for reference
//   chord_block_us       the block in which every key is struck at once (real time)
// Goals: 64 notes with every effect under 5 % of a core (plugin_pct); worst block under 25 % of
// the period.
//
// BM_Silence: the same processor once a chord has rung out and every tail (engine, reverb,
// effects, limiter) has ended, processing silence paced in host buffers of 256 frames (four
// internal blocks per call), with the same three CPU counters. Goal: plugin_pct under 1 % of a
// core. The threads that worked or woke are listed.

#include "FigureReporter.h"
#include "RealTimeRun.h"
#include "ThreadCounters.h"
#include "tools/render/DefaultParameters.h"
#include "wrapperlib/src/CorvaneProcessor/Hosting/ProcessorHost.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using Corvane::WrapperLib::ProcessorHost;

constexpr float kRate = 48000.0f;
constexpr double kRunSeconds = 1.5;

std::unique_ptr<ProcessorHost> MakeProcessor(int notes, bool effects)
{
    auto host = std::make_unique<ProcessorHost>();
    if (!host->Load(HAMMERCORE_LIBRARY) || !host->SetUp(kRate))
        throw std::runtime_error(host->GetError());
    std::vector<std::string> problems;
    Corvane::Tools::Render::QueueDefaults(
        *host,
        Corvane::Tools::Render::ReadDefaultParameters(std::string(TESSARO_SOURCE_DIR) + "/resources/hammerCore.defaults.txt", problems),
        problems);
    for (const char* bypass : {"Eq Bypass", "Compressor Bypass", "Disto Bypass", "Reverb Bypass", "FX_Enable"})
        host->QueueParameter(bypass, effects ? 0.0f : 1.0f);
    host->QueueParameter("Limiter Enable", 1.0f);
    host->QueueParameter("Maximum Polyphony", 1.0f);                       // 256 voices
    host->QueueParameter("Polyphony Hard Limit", float(notes) / 256.0f);  // exactly `notes` voices
    host->QueueParameter("Orro_SUSTAIN_PEDAL", 1.0f);                     // held notes keep ringing
    host->ProcessBlock();
    host->ProcessWhileLoading(4000);
    return host;
}

/// The paced CPU counters of a run: all threads, the paced loop alone, and the first less the
/// second (what the goals use).
void SetCpuCounters(benchmark::State& state, const bench::PacedCpu& cpu)
{
    state.counters["cpu_all_threads_pct"] = cpu.allThreads;
    state.counters["host_loop_pct"] = cpu.hostLoop;
    state.counters["plugin_pct"] = cpu.LessHostLoop();
}

/// Strikes key `i` of `notes` keys spread over the keyboard (re-striking steals its voice).
void Strike(ProcessorHost& host, int i)
{
    host.QueueMidi(0x90, uint8_t(24 + (i * 61) % 72), uint8_t(70 + (i * 13) % 50));
}

void BM_HammerCore(benchmark::State& state)
{
    const int notes = int(state.range(0));
    const bool effects = state.range(1) != 0;
    std::unique_ptr<ProcessorHost> host;
    try
    {
        host = MakeProcessor(notes, effects);
    }
    catch (const std::exception& error)
    {
        state.SkipWithError(error.what());
        return;
    }
    const uint32_t block = host->GetBlockSize();
    const double period = double(block) / kRate;
    const auto blocksPerSecond = uint64_t(kRate / float(block));
    uint64_t blocks = 0;
    // Every key is struck again once a second, the keys one after another over the second, as
    // played notes arrive (a chord of every key in one block is reported on its own).
    const auto play = [&] {
        const uint64_t inSecond = blocks++ % blocksPerSecond;
        for (int i = 0; i < notes; ++i)
            if (uint64_t(i) * blocksPerSecond / uint64_t(notes) == inSecond)
                Strike(*host, i);
        host->ProcessBlock();
        benchmark::DoNotOptimize(host->GetOutput(0)[0]);
    };

    // Offline, for reference: every partition on this thread, as fast as it goes.
    host->SetOffline(true);
    for (int i = 0; i < notes; ++i)
        Strike(*host, i);
    const double offlineStart = bench::MonotonicSeconds();
    for (uint64_t b = 0; b < blocksPerSecond / 2; ++b)
        play();
    const double offlineMean = (bench::MonotonicSeconds() - offlineStart) / double(blocksPerSecond / 2);

    host->SetOffline(false);
    for (int i = 0; i < notes; ++i)
        Strike(*host, i); // every voice sounding from the start
    bench::RealTimeFigures figures;
    double chordBlock = 0.0;
    for (auto _ : state)
    {
        // A quarter second paced first: the voices start and the reverb's workers take over.
        std::vector<double> warmUp;
        bench::RunPaced(play, period, 0.25, warmUp);
        chordBlock = warmUp.empty() ? 0.0 : warmUp.front();
        figures = bench::RunPacedThreeTimes(play, period, kRunSeconds);
    }
    // Measured after the processor's runs: seconds of an idle loop just before the chord would
    // leave the core cold for it and double its block.
    const double hostLoop = bench::HostLoopPercent(period, kRunSeconds);
    SetCpuCounters(state, {figures.cpuPercent, hostLoop});
    const double worstUs = std::max(figures.worstUs, chordBlock * 1e6);
    state.counters["worst_block_us"] = worstUs;
    state.counters["p999_block_us"] = figures.p999Us;
    state.counters["worst_block_pct"] = 100.0 * worstUs * 1e-6 / period;
    state.counters["offline_mean_block_us"] = offlineMean * 1e6;
    state.counters["chord_block_us"] = chordBlock * 1e6;
}

void BM_Silence(benchmark::State& state)
{
    std::unique_ptr<ProcessorHost> host;
    try
    {
        host = MakeProcessor(16, true);
    }
    catch (const std::exception& error)
    {
        state.SkipWithError(error.what());
        return;
    }
    const uint32_t block = host->GetBlockSize();
    constexpr uint32_t kHostBuffer = 256;
    const uint32_t blocksPerBuffer = std::max<uint32_t>(1, kHostBuffer / block);
    const double period = double(blocksPerBuffer * block) / kRate;
    const auto blocksPerSecond = uint64_t(kRate / float(block));
    // A chord, released with the pedal, then 30 s of audio in real-time mode as fast as it goes:
    // every voice and tail has ended before the measurement.
    for (int i = 0; i < 16; ++i)
        Strike(*host, i);
    for (uint64_t b = 0; b < blocksPerSecond / 2; ++b)
        host->ProcessBlock();
    host->QueueParameter("Orro_SUSTAIN_PEDAL", 0.0f);
    for (int i = 0; i < 16; ++i)
        host->QueueMidi(0x80, uint8_t(24 + (i * 61) % 72), 0);
    for (uint64_t b = 0; b < 30 * blocksPerSecond; ++b)
        host->ProcessBlock();

    const auto silence = [&] {
        for (uint32_t b = 0; b < blocksPerBuffer; ++b)
            host->ProcessBlock();
        benchmark::DoNotOptimize(host->GetOutput(0)[0]);
    };
    const double hostLoop = bench::HostLoopPercent(period, kRunSeconds);
    bench::RealTimeFigures figures;
    std::map<int, bench::ThreadCounter> busiest;
    for (auto _ : state)
    {
        const auto before = bench::ReadThreadCounters();
        figures = bench::RunPacedThreeTimes(silence, period, kRunSeconds);
        busiest = bench::ThreadCounterDelta(before, bench::ReadThreadCounters());
    }
    for (const auto& [tid, counter] : busiest)
        if (counter.cpuSeconds > 0.0 || counter.switches > 0)
            std::printf("silence: thread %d \"%s\": %.3f s CPU, %llu switches in %.1f s\n", tid, counter.name.c_str(),
                        counter.cpuSeconds, counter.switches, 3.0 * kRunSeconds);
    const bench::PacedCpu cpu{figures.cpuPercent, hostLoop};
    SetCpuCounters(state, cpu);
    state.counters["median_buffer_us"] = figures.medianUs;
    state.counters["worst_buffer_us"] = figures.worstUs;
    bench::ProgramGoals().Below("hammerCore processing silence, CPU of all threads less the host's loop",
                                cpu.LessHostLoop(), 1.0, " %");
}

} // namespace

// {notes, effects on}; the run without effects shows what the engine alone costs.
BENCHMARK(BM_HammerCore)
    ->ArgNames({"notes", "effects"})
    ->Args({16, 1})
    ->Args({64, 1})
    ->Args({64, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Silence)->Iterations(1)->Unit(benchmark::kMillisecond);

namespace
{
/// Console output plus, last, the goals of the run with 64 notes and every effect.
class GoalReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.run_name.args == "notes:64/effects:1")
                for (const char* counter : {"plugin_pct", "worst_block_pct"})
                    if (const auto found = run.counters.find(counter); found != run.counters.end())
                        mFullRun[counter] = found->second;
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        if (mFullRun.size() != 2)
        {
            bench::ProgramGoals().Unmeasured("hammerCore, 64 notes with every effect");
            return;
        }
        bench::ProgramGoals().Below("hammerCore, 64 notes with every effect, paced, CPU of all threads less the host's loop",
                                    mFullRun["plugin_pct"], 5.0, " %");
        bench::ProgramGoals().Below("hammerCore, 64 notes with every effect, worst block (chord in it)",
                                    mFullRun["worst_block_pct"], 25.0, " % of period");
    }

private:
    std::map<std::string, double> mFullRun;
};
} // namespace

int main(int argc, char** argv)
{
    return bench::RunBenchmarks<GoalReporter>(argc, argv);
}
