#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <semaphore>
#include <vector>

namespace Corvane::JuceCorvaneLib::Performance
{

class IPerformanceManager;

/// The process-wide thread "PerformanceManagers" that empties the queues of every live manager
/// about once per millisecond while records arrive. It only tries the registry lock, so
/// registering and unregistering never wait for a pass, and a busy registry only skips one.
/// After a spell without records it waits until the next record is queued, so an idle
/// plug-in does not wake it.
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
    /// Called by the producers after each queued record; wakes a waiting thread. Lock-free:
    /// an atomic exchange, and a semaphore release only when the thread waits.
    void RecordQueued() noexcept;
    /// True while the thread waits for a record (for tests).
    bool IsWaitingForRecords() const noexcept { return mWaiting.load(std::memory_order_acquire); }

    /// Passes in a row that find nothing before the thread waits for a record.
    static constexpr int kEmptyPassesBeforeWaiting = 100;

    ~PerformanceManagersThread() override;

private:
    PerformanceManagersThread();
    void run() override;
    /// Drains every manager once; false when the registry was busy and nothing was looked at.
    bool DrainAll(size_t& moved);
    void Stop();

    std::atomic<bool> mRunning{false};
    std::atomic<bool> mWaiting{false}; ///< set before the last pass ahead of a wait
    std::counting_semaphore<> mWake{0};
    std::mutex mRegistryLock;
    std::vector<IPerformanceManager*> mRegistry;
    int64_t mStatisticsPeriodMilliseconds = 0; ///< 0: statistics refreshed on every pass
    int64_t mNextStatisticsTime = 0;           ///< steady-clock nanoseconds
};

} // namespace Corvane::JuceCorvaneLib::Performance
