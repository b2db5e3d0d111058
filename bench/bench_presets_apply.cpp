// Writing a preset into the instrument's parameters: the parameter wrapper's ApplyPreset over the
// product's description against a direct loop that writes the same values into the same
// parameter objects. Goal: within 2x of the direct loop.
#include "wrapperlib/tests/presets/PresetsTestController.h"

#include "wrapperlib/src/Presets/PresetManager.h"

#include <benchmark/benchmark.h>

#include <random>
#include <utility>
#include <vector>

using namespace PresetsTesting;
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
        record.id.instrumentId = 73;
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

void BM_ApplyPreset(benchmark::State& state)
{
    Rig& rig = GetRig();
    for (auto _ : state)
        benchmark::DoNotOptimize(rig.manager.GetPresetParamWrapper()->ApplyPreset(rig.record, 0, 0));
    state.counters["params"] = static_cast<double>(rig.direct.size());
    state.counters["descriptors"] = static_cast<double>(ProductTable().GetNbVstParams() + ProductTable().GetNbInternalParams());
}
BENCHMARK(BM_ApplyPreset)->Unit(benchmark::kMicrosecond);

void BM_DirectWrites(benchmark::State& state)
{
    Rig& rig = GetRig();
    for (auto _ : state)
        for (const auto& [parameter, value] : rig.direct)
            parameter->SetParamValue(value, 4, BaseParameter::kNotifyAlways);
    state.counters["params"] = static_cast<double>(rig.direct.size());
}
BENCHMARK(BM_DirectWrites)->Unit(benchmark::kMicrosecond);

// For scale: the same writes while walking every descriptor of the table and testing its flag,
// as a load must (most of the table is MIDI helper parameters that presets do not hold).
void BM_DirectWritesOverTheTable(benchmark::State& state)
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
BENCHMARK(BM_DirectWritesOverTheTable)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
