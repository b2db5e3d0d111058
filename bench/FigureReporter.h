#pragma once

// Console output of a bench that prints, last, ratios of counters of its runs.

#include "Goals.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench
{

/// The console reporter keeping the named counters of every run by benchmark name (without its
/// "/..." arguments); a derived reporter prints its ratios from them in Finalize.
class FigureReporter : public benchmark::ConsoleReporter
{
public:
    explicit FigureReporter(std::vector<std::string> counters) : mCounters(std::move(counters)) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                for (const std::string& name : mCounters)
                    if (const auto found = run.counters.find(name); found != run.counters.end())
                        mFigures[run.benchmark_name().substr(0, run.benchmark_name().find('/'))][name] = found->second;
        ConsoleReporter::ReportRuns(runs);
    }

protected:
    /// A kept counter (0 when the run or the counter is missing).
    double Figure(const std::string& benchmark, const std::string& counter) { return mFigures[benchmark][counter]; }

private:
    std::vector<std::string> mCounters;
    std::map<std::string, std::map<std::string, double>> mFigures;
};

/// The console reporter checking every run that carries a "goal_ms" counter: its mean time per
/// iteration, in milliseconds, must not exceed the counter.
class GoalCounterReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
        {
            const auto goal = run.counters.find("goal_ms");
            if (run.run_type != Run::RT_Iteration || goal == run.counters.end())
                continue;
            if (run.error_occurred || run.iterations == 0)
                ProgramGoals().Unmeasured(run.benchmark_name());
            else
                ProgramGoals().AtMost(run.benchmark_name() + ", mean", 1e3 * run.real_accumulated_time / double(run.iterations),
                                      goal->second, " ms");
        }
    }
};

/// Runs the program's benches with the reporter; non-zero when a goal was missed.
template <typename Reporter> int RunBenchmarks(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return ProgramGoals().ExitCode();
}

} // namespace bench
