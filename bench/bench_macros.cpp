// The audio side of the macros: one macro change driving 8 targets, computed from the
// process-data value tables as the process-data set-up does it per change (base-value copy,
// then the mapped targets).
//
// Real time as a user runs it: one change per 64-frame block period at 48 kHz (1333 us) on a
// real-time thread, three runs of 1.5 s (RealTimeRun.h). Counters: median_us, p999_us and
// worst_us (change times over the runs) and cpu_all_threads_pct; the shares of a block are
// printed last. Goal: under 1 % of a block. BM_..._Offline is the same change in an unpaced
// loop with warm caches, for reference.

#include "FigureReporter.h"
#include "RealTimeRun.h"
#include "wrapperlib/src/Macros/tests/helpers/MacroEngineFixture.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <tuple>

namespace
{

using namespace Corvane::WrapperLib::MacroEngineTesting;

constexpr int kTargets = 8;
constexpr double kBlockMicroseconds = 64.0 / 48000.0 * 1e6;

/// The engine fixture with eight entries per macro, all of macro 1's assigned.
class MacroBench : public MacroEngineTest
{
public:
    std::string CaseDescription() const override { return EngineDescription(2, kTargets); }
    void TestBody() override {}

    void Prepare()
    {
        SetUp();
        for (int e = 1; e <= kTargets; ++e)
        {
            const ParamId target = e == 1 ? mTarget : e == 2 ? mOther : Id("Extra" + S(e - 2));
            Assign(1, e, target, 0.75f);
            SetBaseValueInList(mManager->mBaseValues, target, 0.1f * static_cast<float>(e % 5));
        }
        mManager->PublishSnapshot();
        mCaches = Tables();
        // The audio thread gets the macro's id with its change; its name is looked up once here.
        mMacro = Macro(1);
        mTargets.reserve(100);
        mBase.reserve(100);
    }

    void Compute(float value)
    {
        mTargets.clear();
        mBase.clear();
        mManager->CopyBaseValues(mBase);
        mManager->ComputeMappedTargets(mMacro, FloatValue(value), mCaches, mTargets, mBase, mMap1, mMap2);
    }

    size_t TargetCount() const { return mTargets.size(); }
    void Finish() { TearDown(); }

private:
    ValueCaches mCaches;
    ParamId mMacro = kInvalidParamId;
    MappedParamValues mTargets;
    MappedParamValues mBase;
    MacroScratchMap mMap1;
    MacroScratchMap mMap2;
};

constexpr double kPeriod = 64.0 / 48000.0;
constexpr double kRunSeconds = 1.5;

/// The bench prepared, warm; false (and the state skipped) when the macro does not drive eight targets.
bool Prepare(MacroBench& bench, benchmark::State& state)
{
    bench.Prepare();
    bench.Compute(0.5f); // warm
    if (bench.TargetCount() == kTargets)
        return true;
    state.SkipWithError("the macro does not drive eight targets");
    return false;
}

void BM_MacroChangeDrivingEightTargets(benchmark::State& state)
{
    MacroBench bench;
    if (!Prepare(bench, state))
        return;
    float value = 0.0f;
    const auto change = [&] {
        value = value >= 1.0f ? 0.0f : value + 0.01f;
        bench.Compute(value);
        benchmark::ClobberMemory();
    };
    bench::RealTimeFigures figures;
    for (auto _ : state)
        figures = bench::RunPacedThreeTimes(change, kPeriod, kRunSeconds);
    bench.Finish();
    state.counters["median_us"] = figures.medianUs;
    state.counters["p999_us"] = figures.p999Us;
    state.counters["worst_us"] = figures.worstUs;
    state.counters["cpu_all_threads_pct"] = figures.cpuPercent;
}
BENCHMARK(BM_MacroChangeDrivingEightTargets)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_MacroChangeDrivingEightTargets_Offline(benchmark::State& state)
{
    MacroBench bench;
    if (!Prepare(bench, state))
        return;
    float value = 0.0f;
    for (auto _ : state)
    {
        value = value >= 1.0f ? 0.0f : value + 0.01f;
        bench.Compute(value);
        benchmark::ClobberMemory();
    }
    bench.Finish();
}
BENCHMARK(BM_MacroChangeDrivingEightTargets_Offline)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

/// Console output plus, last, the per-change costs as shares of one 64-frame block at 48 kHz:
/// the median and the 99.9th percentile under 1 %, as in the offline loop. The worst change
/// of the paced runs carries the thread's preemptions by the rest of the machine; its goal is
/// the real-time budget a change may take from a block at all, a tenth of it.
class ShareReporter : public bench::FigureReporter
{
public:
    ShareReporter() : FigureReporter({"median_us", "p999_us", "worst_us"}) {}
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const std::string paced = "BM_MacroChangeDrivingEightTargets";
        const std::string offline = "BM_MacroChangeDrivingEightTargets_Offline";
        for (const auto& [counter, label, goal] : {std::tuple{"median_us", "median", 1.0},
                                                   std::tuple{"p999_us", "99.9th percentile", 1.0},
                                                   std::tuple{"worst_us", "worst", 10.0}})
            Share(std::string("macro change, real time, ") + label + ", share of a block", paced,
                  Figure(paced, counter), goal);
        Share("macro change, offline, share of a block", offline, 1e6 * Figure(offline, kSecondsPerIteration), 1.0);
    }

private:
    void Share(const std::string& figure, const std::string& run, double microseconds, double goal)
    {
        if (Ran(run))
            bench::ProgramGoals().AtMost(figure, 100.0 * microseconds / kBlockMicroseconds, goal, " %");
        else
            bench::ProgramGoals().Unmeasured(figure);
    }
};

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    benchmark::Initialize(&argc, argv);
    ShareReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return bench::ProgramGoals().ExitCode();
}
