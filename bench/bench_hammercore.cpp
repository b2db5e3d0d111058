// The whole sound processor's real-time cost: hammerCore loaded like the plug-in loads it,
// 48 kHz, internal blocks of 64 frames, every effect on, with 16 and with 64 notes sounding
// (and 64 notes with the effects bypassed, for the engine's share).
//
// Counters (per second of audio):
//   audio_thread_pct  time spent in the processor's calls, in % of one core
//   all_threads_pct   CPU time of the whole process (audio thread and reverb workers), in %
// The goal is 64 notes with every effect under 25 % of one core.

#include "tools/render/DefaultParameters.h"
#include "tools/render/HostedProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <time.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using Corvane::Tools::Render::HostedProcessor;

double ProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

std::unique_ptr<HostedProcessor> MakeProcessor(int notes, bool effects)
{
    auto host = std::make_unique<HostedProcessor>();
    if (!host->Load(HAMMERCORE_LIBRARY) || !host->SetUp(48000.0f))
        throw std::runtime_error(host->GetError());
    std::vector<std::string> problems;
    host->QueueDefaults(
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

/// Strikes `notes` keys spread over the keyboard (re-striking steals the voices they had).
void Strike(HostedProcessor& host, int notes)
{
    for (int i = 0; i < notes; ++i)
        host.QueueMidi(0x90, uint8_t(24 + (i * 61) % 72), uint8_t(70 + (i * 13) % 50));
}

void BM_HammerCore(benchmark::State& state)
{
    const int notes = int(state.range(0));
    const bool effects = state.range(1) != 0;
    std::unique_ptr<HostedProcessor> host;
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
    const uint32_t blocksPerSecond = uint32_t(48000 / block);
    Strike(*host, notes);
    for (uint32_t b = 0; b < blocksPerSecond / 4; ++b)
        host->ProcessBlock(); // let the voices start and the reverb load

    uint64_t blocks = 0;
    double processSeconds = 0.0;
    const double cpuStart = ProcessCpuSeconds();
    for (auto _ : state)
    {
        if (blocks % blocksPerSecond == 0)
            Strike(*host, notes); // keep every voice sounding
        const auto start = std::chrono::steady_clock::now();
        {
            juce::ScopedNoDenormals noDenormals;
            host->ProcessBlock();
        }
        processSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(host->GetOutput(0)[0]);
        ++blocks;
    }
    const double cpuSeconds = ProcessCpuSeconds() - cpuStart;
    const double audioSeconds = double(blocks) * block / 48000.0;
    state.counters["audio_thread_pct"] = 100.0 * processSeconds / audioSeconds;
    state.counters["all_threads_pct"] = 100.0 * cpuSeconds / audioSeconds;
    state.counters["audio_s"] = audioSeconds;
}

} // namespace

// {notes, effects on}; the run without effects shows what the engine alone costs.
BENCHMARK(BM_HammerCore)->ArgNames({"notes", "effects"})->Args({16, 1})->Args({64, 1})->Args({64, 0})->MinTime(3.0)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
