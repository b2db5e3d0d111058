#pragma once

// Console output of a bench that prints, last, ratios of counters of its runs.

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

/// Runs the program's benches with the reporter.
template <typename Reporter> int RunBenchmarks(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
