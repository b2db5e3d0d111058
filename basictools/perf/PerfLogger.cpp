/*
 * Runs the reporting side of the performance timing: a list of probes, the index of the statistics
 * buffer they write into, and one background thread. Constructing the logger finds and applies the
 * settings; creating the first probe starts the thread, which repeatedly flips the buffers, waits
 * briefly and prints what the probes collected. One mutex serialises changes to the probe list,
 * flips, reports and period changes, while recording takes no lock and only reads the atomic
 * index.
 */
#include "basictools/perf/PerfLogger.h"

#include "basictools/common/Paths.h"
#include "basictools/resources/Resources.h"
#include "platform/linux/ThreadName.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>

namespace Corvane
{
namespace
{
constexpr const char* kConfigurationName = "log.conf";

bool CanOpen(const std::string& path)
{
    return std::ifstream(path).is_open();
}
} // namespace

std::string PerfLogger::FindConfigurationFile()
{
    std::string folder;
    if (Resources::GetInstance().FindFile(kConfigurationName, folder, false))
        return folder + kConfigurationName;

    const std::string moduleFolder = GetFolderFromPath(GetDyLibFullPath());
    const std::string besideModule = JoinPath({moduleFolder, kConfigurationName});
    if (CanOpen(besideModule))
        return besideModule;
    const std::string aboveModule =
        JoinPath({GetFolderFromPath(GetFolderFromPath(moduleFolder)), kConfigurationName});
    if (CanOpen(aboveModule))
        return aboveModule;
    return {};
}

PerfLogger::PerfLogger()
{
    PerfConfTable table;
    const std::string path = FindConfigurationFile();
    // Without a file the table stays empty, yet ApplyConf still runs because environment variables
    // alone can switch the logger on.
    if (!path.empty())
    {
        std::ifstream in(path);
        table = ReadPerfConf(in);
    }
    ApplyConf(table);
}

PerfLogger::~PerfLogger()
{
    {
        // Setting the flag under the mutex keeps the wake-up from being lost: the thread cannot be
        // between testing its wait condition and going to sleep. The lock ends before the join
        // because the thread needs the mutex to leave its wait.
        std::lock_guard<std::mutex> lock(mMutex);
        mStop.store(true);
    }
    mWake.notify_all();
    if (mThread.joinable())
        mThread.join();
}

PerfProbe* PerfLogger::CreateProbe(const std::vector<std::string>& names)
{
    // Declared before the lock so that it is destroyed after it: the logger and its mutex stay
    // alive until the mutex has been unlocked.
    Ref keepAlive;

    int histogramIndex = -1;
    if (!histoName.empty())
    {
        // With duplicate names the first one gets the histogram; without a match the index stays
        // -1 and nothing is configured.
        const auto found = std::find(names.begin(), names.end(), histoName);
        if (found != names.end())
            histogramIndex = static_cast<int>(found - names.begin());
    }

    // Constructed outside the lock: the calibration sleeps.
    auto* probe = new PerfProbe(names, &mCurrentIndex, enabled);

    std::unique_lock<std::mutex> lock(mMutex);
    mProbes.push_back(probe);
    if (mProbes.size() == 1)
        StartThreadLocked(lock);
    if (histogramIndex >= 0)
        probe->ConfigureHistogram(histogramIndex, histogram);
    return probe;
}

void PerfLogger::ReleaseProbe(PerfProbe* probe)
{
    if (probe == nullptr)
        return;
    {
        PerfLogger& logger = GetInstance(); // alive: the probe holds a reference
        // The inner scope releases this lock before the delete, since the mutex may be destroyed
        // together with the logger.
        std::lock_guard<std::mutex> lock(logger.mMutex);
        std::erase(logger.mProbes, probe);
    }
    // Drops the probe's reference, which destroys the logger when it was the last.
    delete probe;
}

void PerfLogger::StartThread()
{
    std::unique_lock<std::mutex> lock(mMutex);
    StartThreadLocked(lock);
}

void PerfLogger::StartThreadLocked(std::unique_lock<std::mutex>& lock)
{
    if (mThread.joinable())
    {
        if (!mStop.load())
            return;
        // A stopped thread may still be waiting for the lock: join it without holding it.
        std::thread stopped = std::move(mThread);
        lock.unlock();
        stopped.join();
        lock.lock();
        if (mThread.joinable())
            return; // another caller started one meanwhile
    }
    // A negative period passes this test too: the thread then prints one report and pauses until a
    // positive period is set.
    if (enabled && reportPeriodMs != 0)
    {
        mStop.store(false);
        mThread = std::thread(&PerfLogger::ThreadMain, this);
    }
}

void PerfLogger::FlipBuffers()
{
    std::lock_guard<std::mutex> lock(mMutex);
    // Resetting has to precede the flip: the idle buffer is written to as soon as the index
    // changes, and a later reset would discard fresh measures.
    for (PerfProbe* probe : mProbes)
        probe->ResetIdleBuffer();
    mCurrentIndex.store(1 - mCurrentIndex.load());
}

void PerfLogger::RenameProbe(PerfProbe& probe, const std::string& name)
{
    std::lock_guard<std::mutex> lock(mMutex);
    probe.mName = name;
}

std::string PerfLogger::GetProbeName(const PerfProbe& probe) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return probe.mName;
}

bool PerfLogger::PrintReports(std::ostream& out)
{
    std::lock_guard<std::mutex> lock(mMutex);
    std::size_t nameWidth = 0;
    for (const PerfProbe* probe : mProbes)
        nameWidth = std::max(nameWidth, probe->GetLongestNameLength());
    bool printed = false;
    // PrintReport stands left of || so that it runs for every probe, even after one has printed.
    for (const PerfProbe* probe : mProbes)
        printed = probe->PrintReport(out, colors, nameWidth) || printed;
    if (printed)
    {
        out << "\n";
        out.flush();
    }
    return printed;
}

void PerfLogger::ThreadMain()
{
    platform::SetCurrentThreadName("PerfLogger");
    while (!mStop.load())
    {
        FlipBuffers();
        // Recordings that started on the previous buffer finish within this grace time.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        PrintReports(std::cout);
        std::unique_lock<std::mutex> lock(mMutex);
        // A period of 0 or less pauses the reports until a period is set again.
        mWake.wait(lock, [this] { return mStop.load() || reportPeriodMs > 0; });
        // The timeout is fixed on entry, so a period set during this wait counts from the next
        // one; only a stop ends it early.
        mWake.wait_for(lock, std::chrono::milliseconds(reportPeriodMs), [this] { return mStop.load(); });
    }
}

void PerfLogger::SetReportPeriod(std::int64_t milliseconds)
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        reportPeriodMs = milliseconds;
    }
    mWake.notify_all();
}

std::int64_t PerfLogger::GetReportPeriod() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return reportPeriodMs;
}

std::size_t PerfLogger::GetProbeCount() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mProbes.size();
}

bool PerfLogger::IsReportingThreadRunning() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mThread.joinable() && !mStop.load();
}

} // namespace Corvane
