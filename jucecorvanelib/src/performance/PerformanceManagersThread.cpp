#include "jucecorvanelib/src/performance/PerformanceManagersThread.h"

#include "jucecorvanelib/src/performance/IPerformanceManager.h"
#include "jucecorvanelib/src/performance/ModuleLoadTime.h"

#include "basictools/log/CLog.h"

#include <algorithm>

namespace Corvane::JuceCorvaneLib::Performance
{

PerformanceManagersThread& PerformanceManagersThread::GetInstance()
{
    static PerformanceManagersThread instance;
    return instance;
}

PerformanceManagersThread::PerformanceManagersThread() : juce::Thread("PerformanceManagers") {}

PerformanceManagersThread::~PerformanceManagersThread()
{
    // Every manager is gone by now; this only covers a module unloaded with one still alive.
    Stop();
}

void PerformanceManagersThread::Stop()
{
    signalThreadShouldExit();
    mWake.release(); // a thread waiting for records
    waitForThreadToExit(-1);
}

void PerformanceManagersThread::RecordQueued(size_t queued) noexcept
{
    if (queued < kWakeFill)
        return;
    // Pairs with the fence in run(): either this sees the thread waiting, or the thread's last
    // pass before its wait sees the record.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (mWaiting.load(std::memory_order_relaxed) && mWaiting.exchange(false, std::memory_order_acq_rel))
        mWake.release();
}

void PerformanceManagersThread::Register(IPerformanceManager* manager)
{
    std::lock_guard<std::mutex> lock(mRegistryLock);
    mRegistry.push_back(manager);
    if (mRegistry.size() == 1)
    {
        // A thread told to stop by the previous last manager has been waited for already.
        startThread();
    }
}

void PerformanceManagersThread::Unregister(IPerformanceManager* manager)
{
    std::lock_guard<std::mutex> lock(mRegistryLock);
    mRegistry.erase(std::remove(mRegistry.begin(), mRegistry.end(), manager), mRegistry.end());
    if (mRegistry.empty())
    {
        // The loop only tries the registry lock, so it cannot block on it here.
        Stop();
    }
}

bool PerformanceManagersThread::DrainAll()
{
    if (!mRegistryLock.try_lock())
        return false;
    std::lock_guard<std::mutex> lock(mRegistryLock, std::adopt_lock);
    for (IPerformanceManager* manager : mRegistry)
    {
        manager->Drain();
        const int64_t now = SteadyNanoseconds();
        if (now >= mNextStatisticsTime)
        {
            mNextStatisticsTime = now + mStatisticsPeriodMilliseconds * 1000000;
            manager->UpdateStatistics();
        }
    }
    return true;
}

void PerformanceManagersThread::run()
{
    try
    {
        while (!threadShouldExit())
        {
            mRunning.store(true, std::memory_order_release);
            // From here on a producer whose queue fills wakes the thread; this pass catches what
            // came before.
            mWaiting.store(true, std::memory_order_relaxed);
            std::atomic_thread_fence(std::memory_order_seq_cst);
            if (DrainAll())
            {
                mWake.acquire();
                mWaiting.store(false, std::memory_order_relaxed);
                continue;
            }
            mWaiting.store(false, std::memory_order_relaxed);
            juce::Thread::sleep(1); // the registry was busy: the next pass follows shortly
        }
    }
    catch (const std::exception& exception)
    {
        CLog::GetInstance().Log("performance", CLog::kError, "PerformanceManagers thread stopped: ", exception.what());
    }
    catch (...)
    {
        CLog::GetInstance().Log("performance", CLog::kError, "PerformanceManagers thread stopped");
    }
    mRunning.store(false, std::memory_order_release);
}

} // namespace Corvane::JuceCorvaneLib::Performance
