#pragma once

// Real-time runs for the benches: the calling thread stands in for a host's audio thread
// (real-time class where the system grants it), calls one block per block period, paced by
// an absolute clock, and the figures are what a user pays: CPU time of every thread of the
// process per second of real time, and the audio thread's block times.

#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace bench
{

/// Figures of paced runs.
struct RealTimeFigures
{
    double cpuPercent = 0.0; ///< CPU time of all threads, in % of one core (median of the runs)
    double worstUs = 0.0;    ///< slowest audio-thread block of all runs
    double p999Us = 0.0;     ///< 99.9th percentile of the audio-thread block times of all runs
    double medianUs = 0.0;   ///< median of the audio-thread block times of all runs
};

inline double ProcessCpuSeconds() noexcept
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

inline double MonotonicSeconds() noexcept
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

/// The calling thread in the real-time class for its lifetime (silently not, without the
/// privilege), as a host runs its audio thread.
class RealTimeScope
{
public:
    RealTimeScope() noexcept
    {
        pthread_getschedparam(pthread_self(), &mPolicy, &mParameter);
        sched_param parameter{};
        parameter.sched_priority = sched_get_priority_min(SCHED_FIFO) + 10;
        mRaised = pthread_setschedparam(pthread_self(), SCHED_FIFO, &parameter) == 0;
    }
    ~RealTimeScope() { pthread_setschedparam(pthread_self(), mPolicy, &mParameter); }
    RealTimeScope(const RealTimeScope&) = delete;
    RealTimeScope& operator=(const RealTimeScope&) = delete;

    bool IsRealTime() const noexcept { return mRaised; }

private:
    int mPolicy = SCHED_OTHER;
    sched_param mParameter{};
    bool mRaised = false;
};

/// Calls `block()` once per `periodSeconds` for `seconds`; the block times (seconds) are
/// appended to `times`. Returns the CPU time of the whole process in % of the run's real time.
template <typename Block>
double RunPaced(Block&& block, double periodSeconds, double seconds, std::vector<double>& times)
{
    const auto blocks = static_cast<uint64_t>(std::ceil(seconds / periodSeconds));
    const auto periodNs = static_cast<int64_t>(periodSeconds * 1e9);
    timespec next{};
    clock_gettime(CLOCK_MONOTONIC, &next);
    const double cpuStart = ProcessCpuSeconds();
    const double wallStart = MonotonicSeconds();
    for (uint64_t b = 0; b < blocks; ++b)
    {
        const double start = MonotonicSeconds();
        block();
        times.push_back(MonotonicSeconds() - start);
        next.tv_nsec += periodNs;
        while (next.tv_nsec >= 1000000000)
        {
            next.tv_nsec -= 1000000000;
            ++next.tv_sec;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
    }
    const double wall = MonotonicSeconds() - wallStart;
    return wall > 0.0 ? 100.0 * (ProcessCpuSeconds() - cpuStart) / wall : 0.0;
}

/// Three paced runs of `seconds` each: the median CPU figure, and the worst and 99.9th
/// percentile of every block.
template <typename Block>
RealTimeFigures RunPacedThreeTimes(Block&& block, double periodSeconds, double seconds)
{
    const RealTimeScope realTime;
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(3.0 * seconds / periodSeconds) + 16);
    double cpu[3] = {};
    for (double& figure : cpu)
        figure = RunPaced(block, periodSeconds, seconds, times);
    std::sort(std::begin(cpu), std::end(cpu));
    std::sort(times.begin(), times.end());
    RealTimeFigures figures;
    figures.cpuPercent = cpu[1];
    if (!times.empty())
    {
        figures.worstUs = times.back() * 1e6;
        figures.p999Us = times[static_cast<std::size_t>(0.999 * double(times.size() - 1))] * 1e6;
        figures.medianUs = times[times.size() / 2] * 1e6;
    }
    return figures;
}

/// A paced CPU figure beside the same paced loop run with an empty block (the host's sleeping
/// and waking, which it pays whatever it runs) and the figure less it: the plug-in's share, the
/// one the goals use.
struct PacedCpu
{
    double allThreads = 0.0; ///< CPU time of all threads, in % of one core
    double hostLoop = 0.0;   ///< the paced loop alone, in % of one core

    double LessHostLoop() const noexcept { return allThreads - hostLoop; }
};

/// What the paced loop alone costs at `periodSeconds`, in % of one core: RunPacedThreeTimes
/// of an empty block.
inline double HostLoopPercent(double periodSeconds, double seconds)
{
    return RunPacedThreeTimes([] {}, periodSeconds, seconds).cpuPercent;
}

} // namespace bench
