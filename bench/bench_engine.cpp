// How many rivoz voices our modelling engine renders in real time on one core, at 48 kHz in
// 64-frame blocks. Voices are held notes struck hard (the most partials) and struck again
// every half second so that none dies away during the measurement; several instances carry
// more voices than one keyboard has keys.

#include "platform/orroengine/OrroProtocol.h"
#include "platform/orroengine/tests/EngineTestHost.h"

#include <chrono>
#include <cstdio>
#include <vector>

namespace
{

constexpr int kRate = 48000;
constexpr int kBlock = 64;
constexpr double kSeconds = 3.0;

/// Seconds of processor time to render kSeconds of audio with `instances` x `voicesEach` voices.
double Measure(const orro_test::EngineTestHost& host, int instances, int voicesEach)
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

    const int blocks = int(kSeconds * kRate / kBlock);
    const int restrikeEvery = kRate / 2 / kBlock;
    double busy = 0.0;
    for (int b = 0; b < blocks; ++b)
    {
        const auto start = std::chrono::steady_clock::now();
        if (b % restrikeEvery == 0)
            for (void* e : engines)
                for (int v = 0; v < voicesEach; ++v)
                    host.NoteOn(e, 21 + v % 88, 1.0f);
        for (void* e : engines)
            host.Send(orro::kCmdRender, e, &render);
        busy += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    for (void* e : engines)
        host.Destroy(e);
    return busy;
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

    std::printf("instances voices  cpu/audio  real-time voices\n");
    double best = 0.0;
    for (const auto& [instances, voices] : {std::pair{1, 0}, std::pair{1, 44}, std::pair{1, 88}, std::pair{2, 88},
                                           std::pair{3, 88}})
    {
        const double load = Measure(host, instances, voices) / kSeconds;
        const int total = instances * voices;
        const double realTime = total > 0 ? total / load : 0.0;
        std::printf("%9d %6d  %9.3f  %16.0f\n", instances, total, load, realTime);
        if (total >= 88)
            best = realTime;
    }
    std::printf("voices rendered in real time on one core at %d Hz, %d-frame blocks: %.0f\n", kRate, kBlock, best);
    host.GlobalShutdown();
    return 0;
}
