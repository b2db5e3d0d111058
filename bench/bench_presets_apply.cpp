// Writing a preset into the instrument's parameters: the parameter wrapper's ApplyPreset over the
// product's description against a direct loop that writes the same values into the same
// parameter objects, both in the same run.
//
// Paced as the other benches' real-time runs (RealTimeRun.h): one call per 64-frame block period
// at 48 kHz on a real-time thread, three runs of 1.5 s, so that each call meets the caches a
// user's load meets rather than those of a hot loop. Counters: median_us, p999_us and worst_us
// (call times over the runs) and cpu_all_threads_pct. The ratios ApplyPreset / direct writes are
// printed last. Goals: the median within 2x of the direct loop, and the same for the *_Offline
// figures (call_us), the same calls in an unpaced loop.
#include "wrapperlib/src/Presets/tests/helpers/presets/PresetsTestController.h"

#include "FigureReporter.h"
#include "RealTimeRun.h"
#include "wrapperlib/src/Presets/PresetManager.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace Corvane::WrapperLib::PresetsTesting;
using Corvane::JuceCorvaneLib::PresetData;

namespace
{
struct Rig
{
    PresetsTestController controller;
    PresetManager manager{&controller};
    PresetData record;
    std::vector<std::pair<BaseParameter*, ParamValue>> direct;

    Rig()
    {
        controller.SetManager(&manager);
        std::mt19937 random(7);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        record.id.name = "Bench";
        record.id.pack = "Bank";
        record.id.instrumentId = Corvane::JuceCorvaneLib::kProductInstrumentId;
        record.id.instrumentVersion = "3.3.4.6366";
        const auto fill = [&](const std::deque<ParamDescriptor>& list, bool internal) {
            for (size_t i = 0; i < list.size(); ++i)
            {
                const ParamDescriptor& d = list[i];
                if (!d.HasFlag(kFlagSavedInPreset))
                    continue;
                BaseParameter* parameter = controller.Find(MakeParamId(0, static_cast<uint32_t>(i), internal), 0);
                if (d.mDefaultValue.IsData())
                {
                    record.textValues[d.mName] = std::string(d.mDefaultValue.GetSize(), 'x');
                    direct.emplace_back(parameter, ParamValue(record.textValues[d.mName].data(), d.mDefaultValue.GetSize()));
                }
                else
                {
                    record.paramValues[d.mName] = unit(random);
                    direct.emplace_back(parameter, ParamValue(record.paramValues[d.mName]));
                }
            }
        };
        fill(ProductTable().GetInternalParamDescriptors(), true);
        fill(ProductTable().GetVstParamDescriptors(), false);
        manager.GetPresetParamWrapper()->SetPresetLoadMode();
    }
};

Rig& GetRig()
{
    static Rig rig;
    return rig;
}

constexpr double kPeriod = 64.0 / 48000.0;
constexpr double kRunSeconds = 1.5;

void ApplyOnce()
{
    Rig& rig = GetRig();
    benchmark::DoNotOptimize(rig.manager.GetPresetParamWrapper()->ApplyPreset(rig.record, 0, 0));
}

void WriteDirectly()
{
    for (const auto& [parameter, value] : GetRig().direct)
        parameter->SetParamValue(value, 4, BaseParameter::kNotifyAlways);
}

void Count(benchmark::State& state)
{
    state.counters["params"] = static_cast<double>(GetRig().direct.size());
    state.counters["descriptors"] = static_cast<double>(ProductTable().GetNbVstParams() + ProductTable().GetNbInternalParams());
}

template <void (*Call)()>
void Paced(benchmark::State& state)
{
    Call(); // warm: the load's plan is made once per table
    bench::RealTimeFigures figures;
    for (auto _ : state)
        figures = bench::RunPacedThreeTimes(Call, kPeriod, kRunSeconds);
    state.counters["median_us"] = figures.medianUs;
    state.counters["p999_us"] = figures.p999Us;
    state.counters["worst_us"] = figures.worstUs;
    state.counters["cpu_all_threads_pct"] = figures.cpuPercent;
    Count(state);
}

template <void (*Call)()>
void Offline(benchmark::State& state)
{
    for (auto _ : state)
        Call();
    Count(state);
    state.counters["call_us"] = benchmark::Counter(static_cast<double>(state.iterations()) / 1e6,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ApplyPreset(benchmark::State& state) { Paced<ApplyOnce>(state); }
void BM_DirectWrites(benchmark::State& state) { Paced<WriteDirectly>(state); }
BENCHMARK(BM_ApplyPreset)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectWrites)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ApplyPreset_Offline(benchmark::State& state) { Offline<ApplyOnce>(state); }
void BM_DirectWrites_Offline(benchmark::State& state) { Offline<WriteDirectly>(state); }
BENCHMARK(BM_ApplyPreset_Offline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DirectWrites_Offline)->Unit(benchmark::kMicrosecond);

// For scale: the same writes while walking every descriptor of the table and testing its flag
// (most of the table is MIDI helper parameters that presets do not hold), offline.
void BM_DirectWritesOverTheTable_Offline(benchmark::State& state)
{
    Rig& rig = GetRig();
    for (auto _ : state)
    {
        size_t next = 0;
        for (const auto* list : {&ProductTable().GetInternalParamDescriptors(), &ProductTable().GetVstParamDescriptors()})
            for (const ParamDescriptor& descriptor : *list)
                if (descriptor.HasFlag(kFlagSavedInPreset) && next < rig.direct.size())
                {
                    rig.direct[next].first->SetParamValue(rig.direct[next].second, 4, BaseParameter::kNotifyAlways);
                    ++next;
                }
    }
}
BENCHMARK(BM_DirectWritesOverTheTable_Offline)->Unit(benchmark::kMicrosecond);

/// Console output plus, last, the ratios of the paced figures.
class RatioReporter : public bench::FigureReporter
{
public:
    RatioReporter() : FigureReporter({"median_us", "p999_us", "worst_us", "call_us"}) {}
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto ratio = [&](const char* counter) {
            const double direct = Figure("BM_DirectWrites", counter);
            return direct > 0.0 ? Figure("BM_ApplyPreset", counter) / direct : 0.0;
        };
        if (ratio("median_us") > 0.0)
        {
            std::printf("ApplyPreset / direct writes, paced: median %.2f, 99.9th percentile %.2f, worst %.2f\n",
                        ratio("median_us"), ratio("p999_us"), ratio("worst_us"));
            bench::ProgramGoals().AtMost("preset apply / direct writes, paced median", ratio("median_us"), 2.0);
        }
        else
            bench::ProgramGoals().Unmeasured("preset apply / direct writes, paced median");
        const double direct = Figure("BM_DirectWrites_Offline", "call_us");
        if (direct > 0.0)
            bench::ProgramGoals().AtMost("preset apply / direct writes, offline",
                                         Figure("BM_ApplyPreset_Offline", "call_us") / direct, 2.0);
        else
            bench::ProgramGoals().Unmeasured("preset apply / direct writes, offline");
    }
};
} // namespace

int main(int argc, char** argv)
{
    return bench::RunBenchmarks<RatioReporter>(argc, argv);
}
