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
    signalThreadShouldExit();
    waitForThreadToExit(-1);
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
        signalThreadShouldExit();
        waitForThreadToExit(-1);
    }
}

void PerformanceManagersThread::run()
{
    try
    {
        while (!threadShouldExit())
        {
            mRunning.store(true, std::memory_order_release);
            if (mRegistryLock.try_lock())
            {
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
            }
            juce::Thread::sleep(1);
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
