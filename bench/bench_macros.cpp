// The audio side of the macros: one macro change driving 8 targets, computed offline from the
// process-data value tables as the process-data set-up does it per change (base-value copy,
// then the mapped targets), with warm caches. Reported as a share of a 64-frame block at
// 48 kHz (1333 us); the goal is under 1 %.

#include "wrapperlib/tests/MacroEngineFixture.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace
{

using namespace MacroEngineTesting;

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
        mTargets.reserve(100);
        mBase.reserve(100);
    }

    void Compute(float value)
    {
        mTargets.clear();
        mBase.clear();
        mManager->CopyBaseValues(mBase);
        mManager->ComputeMappedTargets(Macro(1), FloatValue(value), mCaches, mTargets, mBase, mMap1, mMap2);
    }

    size_t TargetCount() const { return mTargets.size(); }
    void Finish() { TearDown(); }

private:
    ValueCaches mCaches;
    MappedParamValues mTargets;
    MappedParamValues mBase;
    MacroScratchMap mMap1;
    MacroScratchMap mMap2;
};

void BM_MacroChangeDrivingEightTargets(benchmark::State& state)
{
    MacroBench bench;
    bench.Prepare();
    bench.Compute(0.5f); // warm
    if (bench.TargetCount() != kTargets)
    {
        state.SkipWithError("the macro does not drive eight targets");
        return;
    }
    float value = 0.0f;
    for (auto _ : state)
    {
        value = value >= 1.0f ? 0.0f : value + 0.01f;
        bench.Compute(value);
        benchmark::ClobberMemory();
    }
    bench.Finish();
}
BENCHMARK(BM_MacroChangeDrivingEightTargets)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

/// Reports the per-change cost as the share of one block.
class ShareReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
        {
            const double us = run.GetAdjustedRealTime(); // microseconds per iteration
            std::printf("%s: %.3f us per change = %.4f %% of a 64-frame block at 48 kHz (goal < 1 %%)\n",
                        run.benchmark_name().c_str(), us, 100.0 * us / kBlockMicroseconds);
        }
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
    return 0;
}
