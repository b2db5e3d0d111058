// How many rivoz voices our modelling engine renders in real time on one core, at 48 kHz in
// 64-frame blocks, paced as a host runs it (RealTimeRun.h: one block per block period on a
// real-time thread; the figure is the CPU time of every thread per second of real time).
// Voices are held notes struck hard (the most partials) and struck again every half second so
// that none dies away during the measurement; several instances carry more voices than one
// keyboard has keys. For reference, the same blocks rendered back to back (a busy core, no
// pacing) show what the rendering itself costs: on a machine whose cores run slower after each
// sleep (a virtual machine's idle cores) the paced figure is well above it. Beside the paced
// figure: the same paced loop with an empty block (the host's sleeping and waking), and the
// figure less it, the engine's share.
// Goal: one keyboard (88 voices) under 6 % of one core, paced, less the host's loop.

#include "platform/orroengine/OrroProtocol.h"
#include "platform/orroengine/tests/EngineTestHost.h"

#include "Goals.h"
#include "RealTimeRun.h"

#include <cstdio>
#include <vector>

namespace
{

constexpr int kRate = 48000;
constexpr int kBlock = 64;
constexpr double kPeriod = double(kBlock) / kRate;
constexpr double kSeconds = 3.0;

struct Figures
{
    double paced = 0.0; ///< CPU of all threads, % of one core, one block per block period
    double busy = 0.0;  ///< the same blocks back to back: their time in % of the audio they render
};

/// CPU time in % of one core to render kSeconds of audio with `instances` x `voicesEach` voices,
/// paced, and back to back.
Figures Measure(const orro_test::EngineTestHost& host, int instances, int voicesEach)
{
    std::vector<void*> engines;
    for (int i = 0; i < instances; ++i)
    {
        void* e = host.Create();
        host.SetUp(e, kRate, kBlock);
        host.Set(e, orro::kSettingMaxVoices, 256.0f);
        engines.push_back(e);
    }
    std::vector<float> buffers[5];
    for (auto& b : buffers)
        b.assign(kBlock, 0.0f);
    float* channels[5] = {buffers[0].data(), buffers[1].data(), buffers[2].data(), buffers[3].data(),
                          buffers[4].data()};
    orro::EngineCommand render;
    render.ptr0 = channels;
    render.int48 = kBlock;
    render.int52 = 1;

    const int restrikeEvery = kRate / 2 / kBlock;
    int block = 0;
    const auto play = [&] {
        if (block++ % restrikeEvery == 0)
            for (void* e : engines)
                for (int v = 0; v < voicesEach; ++v)
                    host.NoteOn(e, 21 + v % 88, 1.0f);
        for (void* e : engines)
            host.Send(orro::kCmdRender, e, &render);
    };
    const int blocks = int(kSeconds * kRate / kBlock);
    std::vector<double> times;
    times.reserve(static_cast<size_t>(blocks) + 16);
    Figures figures;
    const bench::RealTimeScope realTime;
    figures.paced = bench::RunPaced(play, kPeriod, kSeconds, times);
    const double start = bench::ProcessCpuSeconds();
    for (int b = 0; b < blocks; ++b)
        play();
    figures.busy = 100.0 * (bench::ProcessCpuSeconds() - start) / kSeconds;
    for (void* e : engines)
        host.Destroy(e);
    return figures;
}

} // namespace

int main()
{
    orro_test::EngineTestHost host(ORRO_ENGINE_PATH);
    if (!host.ok())
    {
        std::fprintf(stderr, "engine library not found at %s\n", ORRO_ENGINE_PATH);
        return 1;
    }
    host.InitWithData(ORRO_BLOB_DIR);
    Measure(host, 1, 88); // warm-up
    const double hostLoop = bench::HostLoopPercent(kPeriod, kSeconds / 3.0);

    std::printf("instances voices  cpu %% of a core  host loop %%  less the loop %%  real-time voices  busy core %%\n");
    double best = 0.0;
    bench::PacedCpu keyboard;
    for (const auto& [instances, voices] : {std::pair{1, 0}, std::pair{1, 44}, std::pair{1, 88}, std::pair{2, 88},
                                           std::pair{3, 88}})
    {
        const Figures figures = Measure(host, instances, voices);
        const bench::PacedCpu cpu{figures.paced, hostLoop};
        const int total = instances * voices;
        const double realTime = total > 0 && cpu.allThreads > 0.0 ? 100.0 * total / cpu.allThreads : 0.0;
        std::printf("%9d %6d  %15.1f  %11.1f  %15.1f  %16.0f  %11.1f\n", instances, total, cpu.allThreads, cpu.hostLoop,
                    cpu.LessHostLoop(), realTime, figures.busy);
        if (total == 88)
            keyboard = cpu;
        if (total >= 88)
            best = realTime;
    }
    std::printf("voices rendered in real time on one core at %d Hz, %d-frame blocks, paced: %.0f\n", kRate, kBlock, best);
    bench::ProgramGoals().Below("engine, 88 struck voices paced, CPU of all threads less the host's loop",
                                keyboard.LessHostLoop(), 6.0, " %");
    host.GlobalShutdown();
    return bench::ProgramGoals().ExitCode();
}
