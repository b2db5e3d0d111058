#pragma once

#include "basictools/common/Singleton.h"
#include "basictools/perf/PerfLoggerConf.h"
#include "basictools/perf/PerfProbe.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <iosfwd>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Corvane
{

/// Developer's timing of the audio path. Users create probes with named datapoints and record
/// one measure per datapoint and block; a reporting thread prints, every report period,
/// average/minimum/maximum/count of every datapoint measured since the previous report, and
/// optionally a histogram of the datapoint named by PERF_HISTO. Output goes to standard output
/// (the log file when the logger redirected it). Everything is off unless PERF_LOGGER is "1".
///
/// The logger lives while some Ref exists; every probe holds one, so the first probe creates
/// the logger (reading the settings) and releasing the last one destroys it.
class PerfLogger : public CRefCountedSingleton<PerfLogger>, public PerfLoggerConf
{
public:
    virtual ~PerfLogger();

    /// A new probe with one datapoint per name; the first probe starts the reporting thread.
    PerfProbe* CreateProbe(const std::vector<std::string>& names);
    /// Removes and destroys a probe (null is ignored). May destroy the logger itself when the
    /// probe held the last reference, which is why it does not run on an instance.
    static void ReleaseProbe(PerfProbe* probe);
    /// Names a probe set (under the logger's mutex, which guards the names).
    void RenameProbe(PerfProbe& probe, const std::string& name);
    std::string GetProbeName(const PerfProbe& probe) const;

    /// Starts the reporting thread unless it runs (only when enabled and the period is not 0).
    void StartThread();

    /// Reporting, step one: resets every probe's idle buffer and flips the buffer index.
    void FlipBuffers();
    /// Reporting, step two (after the grace time): prints every probe's report of the buffer
    /// left by the flip, then an empty line when anything was printed. Returns that.
    bool PrintReports(std::ostream& out);

    void SetReportPeriod(std::int64_t milliseconds);
    std::int64_t GetReportPeriod() const;
    std::size_t GetProbeCount() const;
    bool IsReportingThreadRunning() const;

    /// Where the settings come from: "log.conf" through the resource lookup, else beside the
    /// module, else two folders above it. Empty when there is none.
    static std::string FindConfigurationFile();

private:
    friend class CSingleton<PerfLogger>;
    PerfLogger();

    void StartThreadLocked(std::unique_lock<std::mutex>& lock);
    void ThreadMain();

    std::thread mThread;
    std::atomic<bool> mStop{false};
    std::atomic<int> mCurrentIndex{0}; ///< statistics buffer the probes write into
    mutable std::mutex mMutex;         ///< guards the probe list, the reports and the period
    std::condition_variable mWake;     ///< wakes the reporting thread early on stop or a new period
    std::vector<PerfProbe*> mProbes;   ///< live probes in creation order (not owned)
};

} // namespace Corvane
