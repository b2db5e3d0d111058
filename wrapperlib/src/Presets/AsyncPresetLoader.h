#pragma once

#include "basictools/threads/SpscQueue.h"
#include "basictools/threads/WorkerThread.h"
#include "jucecorvanelib/src/PresetManager/PresetLoader.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>

namespace Corvane::WrapperLib
{

class IPresetController;

/// The plug-in's preset loader: runs step 1 of asynchronous loads on its worker thread
/// "AsyncPresetLoader" (into the controller's staging parameters) and synchronous loads at once
/// on the caller's thread, and reports the outcome of every queued load to the browser toolbar
/// on the message thread.
///
/// Requests queue in a fixed queue of 10 entries (one producer, the message thread; one
/// consumer, the worker); a request that finds it full is dropped. The worker folds what is
/// queued into at most one load per slot: the newest request of a slot wins and a whole-preset
/// request cancels part requests queued before it.
class AsyncPresetLoader : public JuceCorvaneLib::PresetLoader, public WorkerThread<AsyncPresetLoader>
{
public:
    static constexpr size_t kQueueCapacity = 10;
    /// Longest wait of a synchronous request for the worker to drop its queue.
    static constexpr int kDrainWaitLimitMs = 5000;

    /// Starts the worker; a thread that cannot be created raises std::system_error.
    AsyncPresetLoader(JuceCorvaneLib::IPresetManager* manager, IPresetController* controller);
    ~AsyncPresetLoader() override;

    /// Queues an asynchronous request and wakes the worker; a synchronous one makes the worker
    /// drop its queue, then loads on the calling thread. Never throws.
    void RequestLoad(const JuceCorvaneLib::PresetLoadRequest& request) override;
    /// Step 1 of a load: 0 loaded, 1 failed, 2 not done (stopped, drained or superseded).
    int Execute(JuceCorvaneLib::PresetData& record, const JuceCorvaneLib::PresetLoadRequest& request,
                JuceCorvaneLib::IPresetParamWrapper* wrapper) override;
    void Stop() override { StopWorker(); }
    /// Message thread: drops the queued requests (waiting, as a synchronous request does, for the
    /// worker to leave a running one) and forgets the current request, so that the second step of
    /// a load begun earlier does not apply. The busy flag stays the worker's.
    void DiscardPending();
    bool IsBusy() const override { return GetLoadingState() != 0; }

    /// Stops and joins the worker (queued requests stay; synchronous ones still load).
    void StopWorker() { WorkerThread::Stop(); }
    /// 1 while the worker loads a queued request.
    int GetLoadingState() const noexcept { return mBusy.load(std::memory_order_acquire) ? 1 : 0; }
    /// Whether a synchronous request asked the worker to drop its queue.
    bool IsDraining() const noexcept { return mDrain.load(std::memory_order_acquire); }
    /// Whether the calling thread is a loader's worker thread.
    static bool IsLoaderThread() noexcept;
    /// Whether the calling thread is JUCE's message thread (false while no message manager exists).
    static bool IsMessageThread() noexcept;
    /// Queued requests.
    size_t GetQueuedCount() const { return mQueue.Size(); }
    /// The path of the request the loader took last (any thread).
    std::filesystem::path GetCurrentPath() const;
    /// Whether the request the loader works on now is asynchronous (loader thread only).
    bool IsCurrentRequestAsynchronous() const noexcept { return mCurrentAsynchronous.load(std::memory_order_acquire); }

    /// The worker's pass (one per wake-up).
    void Work();
    /// The worker thread body.
    void Run() { RunWorkPerWake(); }

private:
    /// Whether the oldest queued request (one for slot 0 or for `slot`) supersedes a running
    /// load of `slot`.
    bool IsSuperseded(uint32_t slot) const;
    bool MustStop() const noexcept { return IsStopRequested() || mDrain.load(std::memory_order_acquire); }
    /// Has the worker drop its queue and waits for it (at most kDrainWaitLimitMs).
    void DrainWorker();
    /// Consumer side: takes the oldest queued request.
    bool Pop(JuceCorvaneLib::PresetLoadRequest& request);
    /// Drops every queued request (consumer side).
    void DropQueue();
    /// Hands a code to the browser toolbar on the message thread.
    void ReportCode(int code);
    /// On the message thread: the toolbar shows the code; throws without a browser controller.
    void ShowCode(int code);
    void TakeCurrent(const JuceCorvaneLib::PresetLoadRequest& request);

    std::atomic<bool> mBusy{false};
    std::atomic<bool> mDrain{false};
    IPresetController* mController; ///< not owned
    stlutils::SpscQueue<JuceCorvaneLib::PresetLoadRequest, kQueueCapacity> mQueue;
    /// The slot of each queued request, at the place of its request in the order of requests,
    /// so that the superseded check reads the oldest one's without touching the queue's entries:
    /// written before the push, read at the pop count.
    std::array<std::atomic<uint32_t>, kQueueCapacity> mQueuedSlots{};
    uint64_t mPushed = 0; ///< producer only
    std::atomic<uint64_t> mPopped{0};
    mutable std::mutex mCurrentMutex;
    std::filesystem::path mCurrentPath;
    std::atomic<bool> mCurrentAsynchronous{false};
    /// Expires with the loader: posted reports check it before they run.
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

} // namespace Corvane::WrapperLib
