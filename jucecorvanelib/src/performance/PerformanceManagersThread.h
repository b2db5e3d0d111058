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

/// The process-wide thread "PerformanceManagers" that empties the queues of every live manager.
/// The readers of a manager drain it themselves first (under its lock), so what they see is
/// current; the thread only keeps the queues from filling: it waits until a queue holds
/// kWakeFill records, so a plug-in processing audio wakes it about every kWakeFill blocks
/// (around ten seconds at common block sizes), and an idle one never. It only tries the registry lock, so registering and unregistering never wait
/// for a pass, and a busy registry only delays one by a millisecond.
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
    /// Called by the producers after each queued record with the records now in that queue;
    /// wakes a waiting thread once they reach kWakeFill. Lock-free: an atomic exchange, and a
    /// semaphore release only when the thread waits.
    void RecordQueued(size_t queued) noexcept;
    /// True while the thread waits for a queue to fill (for tests).
    bool IsWaitingForRecords() const noexcept { return mWaiting.load(std::memory_order_acquire); }

    /// Records in one queue that wake the thread: a quarter of a queue's room, so the rest
    /// holds what arrives until it has drained them.
    static constexpr size_t kWakeFill = 1024;

    ~PerformanceManagersThread() override;

private:
    PerformanceManagersThread();
    void run() override;
    /// Drains every manager once; false when the registry was busy and nothing was looked at.
    bool DrainAll();
    void Stop();

    std::atomic<bool> mRunning{false};
    std::atomic<bool> mWaiting{false}; ///< set before the pass ahead of a wait
    std::counting_semaphore<> mWake{0};
    std::mutex mRegistryLock;
    std::vector<IPerformanceManager*> mRegistry;
    int64_t mStatisticsPeriodMilliseconds = 0; ///< 0: statistics refreshed on every pass
    int64_t mNextStatisticsTime = 0;           ///< steady-clock nanoseconds
};

} // namespace Corvane::JuceCorvaneLib::Performance
