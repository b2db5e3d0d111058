#pragma once

#include "basictools/threads/WorkerThread.h"
#include "wrapperlib/src/CorvaneProcessor/Manager/PluginSlot.h"

#include <cstddef>
#include <mutex>
#include <vector>

namespace Corvane::WrapperLib
{

/// The engine collector: a thread named "PluginGC" that destroys released engines, so that
/// neither the audio thread nor (once processing is set up) the message thread pays for an
/// engine's teardown. Entries arrive through QueueForDestruction and are destroyed in arrival
/// order. The thread starts with the collector and ends with it; stopping drains the queue once
/// more, and whatever a late release still left is destroyed by the destructor itself.
class PluginGC : public WorkerThread<PluginGC>
{
public:
    PluginGC();
    ~PluginGC() override;

    /// Moves the entry (handler and engine) into the destruction queue and wakes the thread.
    /// An entry without a handler is dropped at once. Not for the audio thread.
    void QueueForDestruction(PluginSlot&& entry);

    /// Entries still waiting (tests and diagnostics).
    size_t GetQueuedCount() const;
    /// Entries destroyed by the collector thread since construction.
    size_t GetDestroyedCount() const noexcept { return mDestroyedCount.load(std::memory_order_acquire); }

    /// The thread body (WorkerThread's contract).
    void Run();

private:
    void Execute();

    mutable std::mutex mQueueMutex; ///< guards mQueue; held while a batch is destroyed
    std::vector<PluginSlot> mQueue;
    std::atomic<size_t> mDestroyedCount{0};
};

} // namespace Corvane::WrapperLib
