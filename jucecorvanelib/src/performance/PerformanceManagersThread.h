#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace Corvane::JuceCorvaneLib::Performance
{

class IPerformanceManager;

/// The process-wide thread "PerformanceManagers" that empties the queues of every live manager
/// about once per millisecond. It only tries the registry lock, so registering and
/// unregistering never wait for a pass, and a busy registry only skips one.
class PerformanceManagersThread final : public juce::Thread
{
public:
    /// The one instance of the module.
    static PerformanceManagersThread& GetInstance();

    /// Adds a manager; the first one starts the thread.
    void Register(IPerformanceManager* manager);
    /// Removes every occurrence of a manager; after the last one the thread is stopped and
    /// waited for.
    void Unregister(IPerformanceManager* manager);
    /// True while the loop runs.
    bool IsRunning() const noexcept { return mRunning.load(std::memory_order_acquire); }

    ~PerformanceManagersThread() override;

private:
    PerformanceManagersThread();
    void run() override;

    std::atomic<bool> mRunning{false};
    std::mutex mRegistryLock;
    std::vector<IPerformanceManager*> mRegistry;
    int64_t mStatisticsPeriodMilliseconds = 0; ///< 0: statistics refreshed on every pass
    int64_t mNextStatisticsTime = 0;           ///< steady-clock nanoseconds
};

} // namespace Corvane::JuceCorvaneLib::Performance
