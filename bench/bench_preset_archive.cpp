// Writing and reading a 3,000-parameter preset with our archive codec and with Boost's text
// archive of mirror classes in the same field order. Goal: ours no slower than Boost.

#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetData.h"
#include "jucecorvanelib/src/Preset/tests/helpers/BoostPresetMirror.h"

#include "FigureReporter.h"

#include <benchmark/benchmark.h>

#include <sstream>

using namespace Corvane::JuceCorvaneLib;

namespace
{
PresetData MakePreset()
{
    PresetData preset(PresetDataId("Main", "Grand", "Rivoz", "Designer"));
    preset.id.instrumentId = kProductInstrumentId;
    preset.id.characteristics = {{"Styles", {"Warm", "Soft"}}};
    for (int i = 0; i < 3000; ++i)
        preset.paramValues["Parameter_" + std::to_string(i)] = static_cast<float>(i) / 2999.0f;
    preset.textValues["__STATE__RESERVED__view"] = "main";
    return preset;
}

const PresetData& Preset()
{
    static const PresetData preset = MakePreset();
    return preset;
}

std::string OursText()
{
    PresetData copy = Preset();
    std::ostringstream out;
    copy.WriteToStream(out);
    return out.str();
}

std::string BoostText()
{
    const PresetMirror::Preset mirror = PresetMirror::FromRecord(Preset());
    std::ostringstream out;
    {
        boost::archive::text_oarchive archive(out);
        archive << mirror;
    }
    return out.str();
}

void OursWrite(benchmark::State& state)
{
    PresetData preset = Preset();
    for (auto _ : state)
    {
        std::ostringstream out;
        preset.WriteToStream(out);
        benchmark::DoNotOptimize(out.tellp());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(OursText().size()));
}

void BoostWrite(benchmark::State& state)
{
    const PresetMirror::Preset mirror = PresetMirror::FromRecord(Preset());
    for (auto _ : state)
    {
        std::ostringstream out;
        {
            boost::archive::text_oarchive archive(out);
            archive << mirror;
        }
        benchmark::DoNotOptimize(out.tellp());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(BoostText().size()));
}

void OursRead(benchmark::State& state)
{
    const std::string text = OursText();
    for (auto _ : state)
    {
        std::istringstream in(text);
        PresetData preset;
        preset.ReadFromStream(in);
        benchmark::DoNotOptimize(preset.paramValues.size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BoostRead(benchmark::State& state)
{
    const std::string text = BoostText();
    for (auto _ : state)
    {
        std::istringstream in(text);
        PresetMirror::Preset mirror;
        {
            boost::archive::text_iarchive archive(in);
            archive >> mirror;
        }
        benchmark::DoNotOptimize(mirror.paramValues.size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

class RatioReporter : public bench::FigureReporter
{
public:
    RatioReporter() : FigureReporter({}) {}
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        RatioAtMost("preset write, ours / Boost text archive", "OursWrite", "BoostWrite", 1.0);
        RatioAtMost("preset read, ours / Boost text archive", "OursRead", "BoostRead", 1.0);
    }
};
} // namespace

BENCHMARK(OursWrite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BoostWrite)->Unit(benchmark::kMicrosecond);
BENCHMARK(OursRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(BoostRead)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return bench::RunBenchmarks<RatioReporter>(argc, argv);
}
