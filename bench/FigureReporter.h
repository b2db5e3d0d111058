#pragma once

// Console output of a bench that prints, last, ratios of counters of its runs.

#include "Goals.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace bench
{

/// The goal line of every run among `runs` that carries a "goal_ms" or a "goal_us" counter: its
/// mean time per iteration, in that unit, must not exceed the counter (unmeasured when the run
/// failed). A bench writes the counter where it measures the run.
inline void ReportGoalCounters(const std::vector<benchmark::BenchmarkReporter::Run>& runs)
{
    using Run = benchmark::BenchmarkReporter::Run;
    for (const Run& run : runs)
    {
        if (run.run_type != Run::RT_Iteration)
            continue;
        for (const auto& [counter, scale, unit] : {std::tuple{"goal_ms", 1e3, " ms"}, std::tuple{"goal_us", 1e6, " us"}})
        {
            const auto goal = run.counters.find(counter);
            if (goal == run.counters.end())
                continue;
            if (run.error_occurred || run.iterations == 0)
                ProgramGoals().Unmeasured(run.benchmark_name());
            else
                ProgramGoals().AtMost(run.benchmark_name() + ", mean",
                                      scale * run.real_accumulated_time / double(run.iterations), goal->second, unit);
        }
    }
}

/// The console reporter keeping the named counters of every run by benchmark name, both as
/// given ("BM_X/64") and without its "/..." arguments ("BM_X": the last of its runs), and the
/// mean real time of an iteration as the counter kSecondsPerIteration; a derived reporter
/// prints its goals from them in Finalize. The goal counters of a run (ReportGoalCounters) print
/// their lines after the run.
class FigureReporter : public benchmark::ConsoleReporter
{
public:
    /// The kept mean real time per iteration, in seconds.
    static constexpr const char* kSecondsPerIteration = "seconds_per_iteration";

    explicit FigureReporter(std::vector<std::string> counters) : mCounters(std::move(counters)) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
        {
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0)
                continue;
            const std::string full = run.benchmark_name();
            for (const std::string& key : {full, full.substr(0, full.find('/'))})
            {
                for (const std::string& name : mCounters)
                    if (const auto found = run.counters.find(name); found != run.counters.end())
                        mFigures[key][name] = found->second;
                mFigures[key][kSecondsPerIteration] = run.real_accumulated_time / double(run.iterations);
            }
        }
        ConsoleReporter::ReportRuns(runs);
        ReportGoalCounters(runs);
    }

protected:
    /// A kept counter (0 when the run or the counter is missing).
    double Figure(const std::string& benchmark, const std::string& counter) { return mFigures[benchmark][counter]; }

    /// Whether the run of `benchmark` was kept (it ran without error).
    bool Ran(const std::string& benchmark) const { return mFigures.count(benchmark) != 0; }

    /// The goal line of `counter` of `benchmark` at most `goal`; unmeasured when it did not run.
    void AtMost(const std::string& figure, const std::string& benchmark, const std::string& counter, double goal,
                const char* unit = "")
    {
        if (Ran(benchmark))
            ProgramGoals().AtMost(figure, Figure(benchmark, counter), goal, unit);
        else
            ProgramGoals().Unmeasured(figure);
    }

    /// The goal line of ours / reference for one counter (the time per iteration by default),
    /// at most `goal`; unmeasured when either did not run or the reference is 0.
    void RatioAtMost(const std::string& figure, const std::string& ours, const std::string& reference, double goal,
                     const std::string& counter = kSecondsPerIteration)
    {
        const double theirs = Ran(reference) ? Figure(reference, counter) : 0.0;
        if (Ran(ours) && theirs > 0.0)
            ProgramGoals().AtMost(figure, Figure(ours, counter) / theirs, goal);
        else
            ProgramGoals().Unmeasured(figure);
    }

private:
    std::vector<std::string> mCounters;
    std::map<std::string, std::map<std::string, double>> mFigures;
};

/// The console reporter with the goal lines of the runs' goal counters (ReportGoalCounters).
class GoalCounterReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        ReportGoalCounters(runs);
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
