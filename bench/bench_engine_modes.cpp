// Where the engine's mode-samples go: an engine instance on a counting kernel table (the
// machine's kernels, each call counted first). For the load of bench_engine (88 keys struck hard,
// again every half second) and for single notes over their life, it prints the modes advanced,
// and how many of them are in groups that are 90 dB under the voice's loudest live partial,
// above 12 kHz, or silent lanes: which modes could go unheard.
// Goal: under 1 % of the modes advanced under either load are 90 dB under their voice's loudest.

#include "platform/orroengine/EngineData.h"
#include "platform/orroengine/EngineInstance.h"
#include "platform/orroengine/ModalKernels.h"
#include "platform/orroengine/Voice.h"

#include "platform/orroengine/tests/EngineTestHost.h"

#include "Goals.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <vector>

using namespace orro;

namespace
{

constexpr int kRate = 48000;
constexpr int kBlock = 64;

struct Counts
{
    double modeSamples = 0;    ///< live modes x frames
    double quietSamples = 0;   ///< in groups 90 dB under the voice's loudest live partial
    double highSamples = 0;    ///< in groups whose lowest partial is above 12 kHz
    double silentLanes = 0;    ///< lanes of live groups with no partial (padding, trimmed)
    double calls = 0;
    double byLevel[6] = {}; ///< mode-samples by the group's peak re the voice's loudest: <-80, -70, -60, -50, -40, above
};

Counts gCounts;
bool gPrintPairs = false;
uint64_t gPairsAge = 0;

static_assert(offsetof(Voice, re) == 0, "the probe finds the voice from its state array");

void CountingFreeModes(float* re, float* im, const float* powers, const uint8_t* groups, int groupCount, float* out,
                       int frames) noexcept
{
    const Voice& v = *reinterpret_cast<const Voice*>(re);
    float loudest = 0.0f;
    float groupPeak[kMaxGroups] = {};
    for (int i = 0; i < groupCount; ++i)
    {
        const int g = groups[i];
        for (int l = 0; l < kLanes; ++l)
        {
            const int k = g * kLanes + l;
            groupPeak[i] = std::max(groupPeak[i], re[k] * re[k] + im[k] * im[k]);
        }
        loudest = std::max(loudest, groupPeak[i]);
    }
    for (int i = 0; i < groupCount; ++i)
    {
        const int g = groups[i];
        const double samples = double(kLanes) * frames;
        gCounts.modeSamples += samples;
        if (groupPeak[i] < 1e-9f * loudest)
            gCounts.quietSamples += samples;
        const float ratio = groupPeak[i] / std::max(loudest, 1e-30f);
        gCounts.byLevel[ratio < 1e-8f ? 0 : ratio < 1e-7f ? 1 : ratio < 1e-6f ? 2 : ratio < 1e-5f ? 3 : ratio < 1e-4f ? 4 : 5] +=
            samples;
        float lowest = 1e9f;
        for (int l = 0; l < kLanes; ++l)
        {
            const float f = v.freq[g * kLanes + l];
            if (f <= 0.0f)
                gCounts.silentLanes += frames;
            else
                lowest = std::min(lowest, f);
        }
        if (lowest > 12000.0f && lowest < 1e9f)
            gCounts.highSamples += samples;
    }
    gCounts.calls += 1;
    if (gPrintPairs && v.age != gPairsAge)
    {
        gPairsAge = v.age;
        // Neighbouring modes (rising frequency) whose frequencies and decays nearly agree.
        int close[4] = {};
        for (int k = 1; k < v.count; ++k)
        {
            if (v.freq[k] <= 0.0f || v.freq[k - 1] <= 0.0f)
                continue;
            const float df = v.freq[k] - v.freq[k - 1], ds = std::fabs(v.sigma[k] - v.sigma[k - 1]);
            close[0] += df < 0.01f && ds < 0.05f;
            close[1] += df < 0.1f && ds < 0.2f;
            close[2] += df < 0.5f;
            close[3] += 1;
        }
        std::printf("    note %d: %d mode pairs, %d within 0.01 Hz and 0.05/s, %d within 0.1 Hz and 0.2/s, %d within 0.5 Hz\n",
                    v.note, close[3], close[0], close[1], close[2]);
    }
    ModalKernels().runFreeModes(re, im, powers, groups, groupCount, out, frames);
}

void Print(const char* what, double seconds)
{
    const Counts& c = gCounts;
    const double m = std::max(c.modeSamples, 1.0);
    std::printf("%-34s %9.0f modes  quiet-90dB %5.1f %%  above-12k %5.1f %%  silent lanes %5.1f %%\n", what,
                c.modeSamples / (seconds * kRate), 100.0 * c.quietSamples / m, 100.0 * c.highSamples / m,
                100.0 * c.silentLanes / m);
    std::printf("    groups re loudest: <-80 dB %4.1f %%, -80..-70 %4.1f %%, -70..-60 %4.1f %%, -60..-50 %4.1f %%, "
                "-50..-40 %4.1f %%, louder %4.1f %%\n",
                100.0 * c.byLevel[0] / m, 100.0 * c.byLevel[1] / m, 100.0 * c.byLevel[2] / m, 100.0 * c.byLevel[3] / m,
                100.0 * c.byLevel[4] / m, 100.0 * c.byLevel[5] / m);
}

struct Engine
{
    ModalKernelTable table;
    std::unique_ptr<EngineInstance> instance;
    std::vector<float> buffers[4];

    Engine()
    {
        table = ModalKernels();
        table.runFreeModes = CountingFreeModes;
        instance = std::make_unique<EngineInstance>(EngineData::Get(), table);
        instance->SetUp(kRate, 4, kBlock);
        instance->SetValue(kSettingMaxVoices, 256.0f);
        for (auto& b : buffers)
            b.assign(kBlock, 0.0f);
    }
    void Block()
    {
        float* out[4] = {buffers[0].data(), buffers[1].data(), buffers[2].data(), buffers[3].data()};
        instance->Render(out, kBlock, false);
    }
};

} // namespace

int main()
{
    for (const char* name : {"orro_global.ordb", "orro_common.ordb", "orro_body_grand.ordb", "orro_body_upright.ordb"})
    {
        const std::vector<uint8_t> blob = orro_test::ReadFile(std::string(ORRO_BLOB_DIR) + "/" + name);
        EngineData::Get().LoadBlob(blob.data(), blob.size());
    }
    double quietShare[2] = {};
    {
        // bench_engine's load: 88 keys, velocity 1, struck again every half second, 3 s.
        Engine e;
        const int blocks = 3 * kRate / kBlock, restrike = kRate / 2 / kBlock;
        for (int b = 0; b < blocks; ++b)
        {
            if (b % restrike == 0)
                for (int k = 0; k < 88; ++k)
                    e.instance->NoteOn(21 + k, 1.0f);
            e.Block();
        }
        Print("88 keys struck every 0.5 s", 3.0);
        quietShare[0] = 100.0 * gCounts.quietSamples / std::max(gCounts.modeSamples, 1.0);
    }
    {
        // bench_hammercore's load: 64 keys over the keyboard, each struck again once a second,
        // sustain pedal down, at most 64 voices, 3 s.
        Engine e;
        e.instance->SetValue(kSettingMaxVoices, 64.0f);
        e.instance->SetValue(kParamSustainPedal, 1.0f);
        gCounts = {};
        const int blocks = 3 * kRate / kBlock, perSecond = kRate / kBlock;
        for (int i = 0; i < 64; ++i)
            e.instance->NoteOn(24 + (i * 61) % 72, float(70 + (i * 13) % 50) / 127.0f);
        for (int b = 0; b < blocks; ++b)
        {
            for (int i = 0; i < 64; ++i)
                if (i * perSecond / 64 == b % perSecond)
                    e.instance->NoteOn(24 + (i * 61) % 72, float(70 + (i * 13) % 50) / 127.0f);
            e.Block();
        }
        Print("64 keys a second, pedal down", 3.0);
        quietShare[1] = 100.0 * gCounts.quietSamples / std::max(gCounts.modeSamples, 1.0);
    }
    std::printf("\nsingle notes held, live modes per second of each span (voice ends when none is left)\n");
    for (const float velocity : {1.0f, 0.4f})
        for (const int note : {21, 33, 45, 57, 69, 81, 93, 105})
        {
            Engine e;
            gPrintPairs = true;
            gPairsAge = 0;
            e.instance->NoteOn(note, velocity);
            double start = 0.0;
            for (const double end : {0.1, 0.5, 2.0, 8.0})
            {
                gCounts = {};
                const int blocks = int((end - start) * kRate / kBlock);
                for (int b = 0; b < blocks; ++b)
                    e.Block();
                char label[64];
                std::snprintf(label, sizeof label, "note %3d v %.1f %4.1f-%4.1f s", note, velocity, start, end);
                Print(label, end - start);
                start = end;
            }
        }
    bench::ProgramGoals().Below("engine, modes 90 dB under their voice's loudest, 88 keys struck every 0.5 s",
                                quietShare[0], 1.0, " %");
    bench::ProgramGoals().Below("engine, modes 90 dB under their voice's loudest, 64 keys a second, pedal down",
                                quietShare[1], 1.0, " %");
    return bench::ProgramGoals().ExitCode();
}
