// Listing presets: reading only the identity of 1,000 preset files of 3,000 parameters against
// reading them whole, in one run over the same files. Goal: the identity read under 10% of the
// whole read.

#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetFiles.h"

#include "FigureReporter.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace Corvane::JuceCorvaneLib;
namespace fs = std::filesystem;

namespace
{
constexpr int kFileCount = 1000;
constexpr int kParameterCount = 3000;

/// The preset files, written once into a temporary folder removed at exit.
const std::vector<fs::path>& Files()
{
    static const std::vector<fs::path> files = [] {
        char pattern[] = "/tmp/bench_preset_files_XXXXXX";
        const fs::path root = ::mkdtemp(pattern);
        static const fs::path removeAtExit = root;
        std::atexit([] { std::error_code error; fs::remove_all(removeAtExit, error); });
        PresetData preset(PresetDataId("Bank", "", "Lead", "Designer"));
        preset.id.instrumentId = kProductInstrumentId;
        for (int i = 0; i < kParameterCount; ++i)
            preset.paramValues["Parameter_" + std::to_string(i)] = static_cast<float>(i) / (kParameterCount - 1);
        std::vector<fs::path> paths;
        for (int n = 0; n < kFileCount; ++n)
        {
            preset.id.name = "Preset " + std::to_string(n);
            paths.push_back(root / "User" / "Bank" / preset.id.name);
            if (!PresetData::WritePresetFile(paths.back(), preset))
                std::abort();
        }
        return paths;
    }();
    return files;
}

void BM_ReadPresetIdOfAll(benchmark::State& state)
{
    const auto& files = Files();
    for (auto _ : state)
        for (const fs::path& path : files)
        {
            PresetDataId id;
            benchmark::DoNotOptimize(PresetData::ReadPresetId(path, id, 0));
        }
    state.SetItemsProcessed(state.iterations() * kFileCount);
}

void BM_ReadPresetFileOfAll(benchmark::State& state)
{
    const auto& files = Files();
    for (auto _ : state)
        for (const fs::path& path : files)
        {
            PresetData preset;
            benchmark::DoNotOptimize(PresetData::ReadPresetFile(path, preset, 0));
        }
    state.SetItemsProcessed(state.iterations() * kFileCount);
}

class RatioReporter : public bench::FigureReporter
{
public:
    RatioReporter() : FigureReporter({}) {}
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        RatioAtMost("1,000 preset files, identity read / whole read", "BM_ReadPresetIdOfAll", "BM_ReadPresetFileOfAll",
                    0.1);
    }
};
} // namespace

BENCHMARK(BM_ReadPresetIdOfAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPresetFileOfAll)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return bench::RunBenchmarks<RatioReporter>(argc, argv);
}
