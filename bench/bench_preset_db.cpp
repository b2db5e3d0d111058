// The preset index at library scale: 10,000 preset files written through the preset codec
// into a temporary tree, then (1) a full population into a fresh SQLite database file, (2) a
// start on that database with nothing changed, and (3) a search (text plus two filter lists)
// through the controller's result query. Population: medians of repeated runs. Search: every
// call timed, 200 calls (the median and the 99th percentile of them); the same text each call,
// and for scale (no goal) a text that changes on every call.
// Goals: population under 10 s; the search with text and two lists under 5 ms median and 10 ms
// at the 99th percentile.

#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetFiles.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/PresetBrowser/PresetIndex.h"
#include "jucecorvanelib/src/PresetBrowser/PresetLibraryController.h"
#include "jucecorvanelib/src/UserPresets/PlaylistController.h"

#include "FigureReporter.h"
#include "RealTimeRun.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace Corvane::JuceCorvaneLib;
namespace fs = std::filesystem;

namespace
{
constexpr int kPresetCount = 10000;
constexpr int kBankCount = 20;
constexpr int kParameterCount = 3000;

struct Taxonomy
{
    const char* type;
    const char* subtype;
};
constexpr Taxonomy kTaxonomy[] = {
    {"Lead", "Solo Lead"},  {"Lead", "Poly Lead"},     {"Keys", "Bells"},        {"Keys", "Mallets"},
    {"Pad", "Atmosphere"},  {"Pad", "Evolving Pad"},   {"Bass", "Synth Bass"},   {"Organ", "Combo Organ"},
    {"Strings", "Guitar"},  {"Sequence", "Arpeggio"},
};
const char* const kStyles[] = {"Warm", "Bright", "Dark", "Airy"};
const char* const kDesigners[] = {"Ada", "Bo", "Cy", "Di", "Ed"};

/// The library, written once into a temporary folder removed at exit.
const fs::path& LibraryRoot()
{
    static const fs::path root = [] {
        char pattern[] = "/tmp/bench_preset_db_XXXXXX";
        const fs::path folder = ::mkdtemp(pattern);
        static const fs::path removeAtExit = folder;
        std::atexit([] {
            std::error_code error;
            fs::remove_all(removeAtExit, error);
        });
        PresetData preset;
        preset.id.instrumentId = kProductInstrumentId;
        for (int i = 0; i < kParameterCount; ++i)
            preset.paramValues["Parameter_" + std::to_string(i)] = static_cast<float>(i) / (kParameterCount - 1);
        const fs::path instrument = folder / GetProductInstrumentName();
        for (int n = 0; n < kPresetCount; ++n)
        {
            const Taxonomy& taxonomy = kTaxonomy[n % std::size(kTaxonomy)];
            preset.id.isFactory = n % 2 == 0;
            preset.id.pack = "Bank " + std::to_string(n % kBankCount);
            preset.id.name = "Preset " + std::to_string(n);
            preset.id.type = taxonomy.type;
            preset.id.subtype = taxonomy.subtype;
            preset.id.soundDesigner = kDesigners[n % std::size(kDesigners)];
            preset.id.characteristics = {{"Styles", {kStyles[n % std::size(kStyles)]}}};
            preset.id.comment = "Comment of preset " + std::to_string(n);
            const fs::path path = instrument / (preset.id.isFactory ? "Factory" : "User") / preset.id.pack / preset.id.name;
            if (!PresetData::WritePresetFile(path, preset))
                std::abort();
        }
        return folder;
    }();
    return root;
}

void RemoveDatabase(const fs::path& root)
{
    for (const char* suffix : {"", "-wal", "-shm"})
        fs::remove(root / (std::string("db.db3") + suffix));
}

/// A preset manager with nothing current: the browser's questions get the neutral answers.
class BenchPresetManager : public IPresetManager
{
};

void BM_PopulateFreshDatabase(benchmark::State& state)
{
    const fs::path& root = LibraryRoot();
    std::atomic<bool> stop{false};
    std::atomic<bool> background{false};
    std::int64_t rows = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        RemoveDatabase(root);
        state.ResumeTiming();
        PresetBrowserModel model((root / "db.db3").string(), {});
        PresetIndex index(model, stop, background);
        PresetIndex::PopulationContext context;
        context.instrumentFilter = BuildInstrumentFilter(model.instrumentKeys, false);
        index.PopulateDatabase(context);
        state.PauseTiming();
        rows = model.GetDatabase().ExecuteInt("SELECT COUNT(*) FROM Preset_Id");
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(rows);
    if (rows != kPresetCount)
        state.SkipWithError("the population did not store every preset");
}

void BM_PopulateUnchangedLibrary(benchmark::State& state)
{
    const fs::path& root = LibraryRoot();
    std::atomic<bool> stop{false};
    std::atomic<bool> background{false};
    for (auto _ : state)
    {
        PresetBrowserModel model((root / "db.db3").string(), {});
        PresetIndex index(model, stop, background);
        PresetIndex::PopulationContext context;
        context.instrumentFilter = BuildInstrumentFilter(model.instrumentKeys, false);
        index.PopulateDatabase(context);
    }
}

constexpr int kSearchCalls = 200;

/// The search as the browser runs it; without `withLists` the filter lists are hidden, so that
/// only the result query is timed (the difference is the refill of the lists' matching names).
/// With `newText` every call searches another text than the call before (as typing does), so
/// that no call finds the matches of its text kept from the one before.
void Search(benchmark::State& state, bool withLists, bool newText = false)
{
    const fs::path& root = LibraryRoot();
    juce::MessageManager::getInstance();
    BenchPresetManager manager;
    PresetLibraryController controller((root / "db.db3").string(), &manager, {}, MakePlaylistController);
    controller.Init(false);
    controller.types.ToggleItem("Lead", true, false);
    controller.banks.ToggleItem("Bank 1", true, false);
    for (SmartFilledController* list : std::initializer_list<SmartFilledController*>{
             &controller.banks, &controller.types, &controller.subtypes, &controller.characteristics,
             &controller.variations, &controller.artists, &controller.designers, &controller.browserBanks})
        list->shown = withLists;
    std::vector<double> times;
    for (auto _ : state)
        for (int call = 0; call < kSearchCalls; ++call)
        {
            const double start = bench::MonotonicSeconds();
            controller.FilterPresetList(newText && call % 2 != 0 ? "preset 2" : "preset 1", 0, false, false, 1, false, 3,
                                        false);
            times.push_back(1e3 * (bench::MonotonicSeconds() - start));
        }
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["p99_ms"] = times[static_cast<std::size_t>(0.99 * double(times.size() - 1))];
    state.counters["results"] = static_cast<double>(controller.GetModel().results.size());
    if (controller.GetModel().results.empty())
        state.SkipWithError("the search found nothing");
    controller.stopTimer(0);
}

void BM_SearchTextAndTwoLists(benchmark::State& state) { Search(state, true); }
void BM_SearchResultQueryOnly(benchmark::State& state) { Search(state, false); }
void BM_SearchNewTextAndTwoLists(benchmark::State& state) { Search(state, true, true); }
} // namespace

BENCHMARK(BM_PopulateFreshDatabase)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PopulateUnchangedLibrary)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SearchTextAndTwoLists)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SearchResultQueryOnly)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SearchNewTextAndTwoLists)->Unit(benchmark::kMillisecond)->Iterations(1);

namespace
{
/// Console output plus, last, the goals of the population and the search.
class GoalReporter : public bench::FigureReporter
{
public:
    GoalReporter() : FigureReporter({"median_ms", "p99_ms"}) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.aggregate_name == "median" && run.run_name.function_name == "BM_PopulateFreshDatabase")
                mPopulationSeconds = run.real_accumulated_time / static_cast<double>(std::max<int64_t>(run.iterations, 1));
        FigureReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        if (mPopulationSeconds > 0.0)
            bench::ProgramGoals().Below("population of 10,000 presets, median", mPopulationSeconds, 10.0, " s");
        else
            bench::ProgramGoals().Unmeasured("population of 10,000 presets, median");
        const double median = Figure("BM_SearchTextAndTwoLists", "median_ms");
        if (median > 0.0)
        {
            bench::ProgramGoals().Below("search, text and two lists, median", median, 5.0, " ms");
            bench::ProgramGoals().Below("search, text and two lists, 99th percentile",
                                        Figure("BM_SearchTextAndTwoLists", "p99_ms"), 10.0, " ms");
        }
        else
            bench::ProgramGoals().Unmeasured("search, text and two lists");
    }

private:
    double mPopulationSeconds = 0.0;
};
} // namespace

int main(int argc, char** argv)
{
    return bench::RunBenchmarks<GoalReporter>(argc, argv);
}
