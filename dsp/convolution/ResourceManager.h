#pragma once

#include "basictools/library/ThreadName.h"
#include "basictools/log/CLog.h"
#include "basictools/threads/SpscQueue.h"
#include "basictools/threads/StackFunction.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace Corvane::dsp
{

/// Keeps every slow or allocating step of a module away from the audio thread.
///
/// A "Resource worker" thread runs build requests that the audio thread queues, and frees the
/// resources that nobody but the manager holds any more: the manager keeps one reference to
/// everything it created, so an object shared with the audio thread is never destroyed there.
/// Finished builds travel back through a completion queue that the audio thread drains.
///
/// Jobs take one argument, `discard`: false does the work, true only releases what the job holds.
template <std::size_t JobStorage, std::size_t QueueCapacity>
class ResourceManager
{
public:
    using Job = stlutils::stack_function<void(bool discard), JobStorage>;
    static constexpr std::chrono::milliseconds kInterval{10};

    class ResourceBase
    {
    public:
        virtual ~ResourceBase() = default;
        /// Owners of the held object (0 when none is held).
        virtual long UseCount() const noexcept = 0;
    };

    template <typename T>
    class Resource final : public ResourceBase
    {
    public:
        explicit Resource(std::shared_ptr<T> held) noexcept : mHeld(std::move(held)) {}
        long UseCount() const noexcept override { return mHeld.use_count(); }

    private:
        std::shared_ptr<T> mHeld;
    };

    ResourceManager() = default;
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    /// Stops the worker; waiting jobs are destroyed without running (completions first), then
    /// every resource is deleted.
    ~ResourceManager()
    {
        Stop();
        DestroyWaiting(mCompletions);
        DestroyWaiting(mRequests);
        mResources.clear();
    }

    /// Starts the worker thread (std::system_error when it cannot be started).
    void Start()
    {
        if (mWorker.joinable())
            return;
        mStop.store(false, std::memory_order_release);
        mWorker = std::thread([this] { WorkerLoop(); });
    }

    /// Sets the stop flag and joins the worker (from the worker itself: std::system_error).
    void Stop()
    {
        if (!mWorker.joinable())
            return;
        {
            std::lock_guard<std::mutex> lock(mWakeMutex);
            mStop.store(true, std::memory_order_release);
        }
        mWake.notify_one();
        mWorker.join();
    }

    bool IsRunning() const noexcept { return mWorker.joinable(); }

    /// Audio thread: queues a build (or any other job for the worker). False when the queue is full;
    /// the job is then destroyed without running.
    bool PushRequest(Job&& job) noexcept { return mRequests.TryPush(std::move(job)); }

    /// Builder side (one builder at a time): hands a finished build to the audio thread. False when
    /// the queue is full; the job is then destroyed, releasing what it holds.
    bool PushCompletion(Job&& job) noexcept { return mCompletions.TryPush(std::move(job)); }

    /// Audio thread (or the set-up thread while the audio thread is idle): runs every finished job.
    void DrainCompletions()
    {
        while (mCompletions.PopAndRun([](Job& job) { job(false); }))
        {
        }
    }

    /// Worker or set-up thread: constructs a T with shared ownership and keeps a second reference.
    template <typename T, typename... Args>
    std::shared_ptr<T> Create(Args&&... args)
    {
        auto created = std::make_shared<T>(std::forward<Args>(args)...);
        auto resource = std::make_unique<Resource<T>>(created);
        std::lock_guard<std::mutex> lock(mMutex);
        mResources.push_back(std::move(resource));
        return created;
    }

    /// Resources still held (for owners and tests).
    std::size_t GetResourceCount() const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mResources.size();
    }

    std::size_t GetWaitingRequestCount() const noexcept { return mRequests.Size(); }

private:
    static void DestroyWaiting(stlutils::SpscQueue<Job>& queue) noexcept
    {
        Job job;
        while (queue.TryPop(job))
            job = nullptr;
    }

    void CollectGarbage()
    {
        std::vector<std::unique_ptr<ResourceBase>> unused;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            auto keep = mResources.begin();
            for (auto it = mResources.begin(); it != mResources.end(); ++it)
            {
                if ((*it)->UseCount() <= 1)
                    unused.push_back(std::move(*it));
                else
                    *keep++ = std::move(*it);
            }
            mResources.erase(keep, mResources.end());
        }
        // Deleted outside the lock: freeing a convolver joins its engine's threads.
        unused.clear();
    }

    void WorkerLoop()
    {
        SetCurrentThreadName("Resource worker");
        while (!mStop.load(std::memory_order_acquire))
        {
            CollectGarbage();
            while (mRequests.PopAndRun([](Job& job) {
                try
                {
                    job(false);
                }
                catch (const std::exception& e)
                {
                    CLOG("audio_engine", CLog::kError, "resource job failed: ", e.what());
                }
                catch (...)
                {
                    CLOG("audio_engine", CLog::kError, "resource job failed with an unknown error");
                }
            }))
            {
            }
            std::unique_lock<std::mutex> lock(mWakeMutex);
            mWake.wait_for(lock, kInterval, [this] { return mStop.load(std::memory_order_acquire); });
        }
    }

    std::vector<std::unique_ptr<ResourceBase>> mResources;
    mutable std::mutex mMutex; // guards mResources
    stlutils::SpscQueue<Job> mRequests{QueueCapacity};
    stlutils::SpscQueue<Job> mCompletions{QueueCapacity};
    std::atomic<bool> mStop{false};
    std::mutex mWakeMutex; // only for a prompt stop
    std::condition_variable mWake;
    std::thread mWorker;
};

} // namespace Corvane::dsp
