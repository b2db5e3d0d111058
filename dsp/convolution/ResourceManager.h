#pragma once

#include "basictools/library/ThreadName.h"
#include "basictools/log/CLog.h"
#include "basictools/threads/SpscQueue.h"
#include "basictools/threads/StackFunction.h"
#include "basictools/threads/WorkerThread.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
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
/// The worker sleeps until there is something to do: a queued request, or a reference let go
/// through `Release` (or by a drained completion), after which it frees what became unused.
///
/// Jobs take one argument, `discard`: false does the work, true only releases what the job holds.
template <std::size_t JobStorage, std::size_t QueueCapacity>
class ResourceManager
{
public:
    using Job = stlutils::stack_function<void(bool discard), JobStorage>;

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

    /// Starts the worker thread unless it runs (std::system_error when it cannot be started).
    void Start()
    {
        if (!mWorker.IsRunning())
            mWorker.Start("Resource worker");
    }

    /// Stops and joins the worker (from the worker itself: std::system_error).
    void Stop() { mWorker.Stop(); }

    bool IsRunning() const noexcept { return mWorker.IsRunning(); }

    /// Audio thread: queues a build (or any other job for the worker) and wakes the worker. False
    /// when the queue is full; the job is then destroyed without running.
    bool PushRequest(Job&& job) noexcept
    {
        mUnfinished.fetch_add(1, std::memory_order_acq_rel);
        if (!mRequests.TryPush(std::move(job)))
        {
            FinishRequest();
            return false;
        }
        mWorker.Wake();
        return true;
    }

    /// Blocks until every queued request has run (or, with the worker stopped, returns at once).
    /// Only where waiting is allowed: the set-up thread, or the audio thread of an offline render.
    void WaitForRequests() noexcept
    {
        for (uint32_t unfinished = mUnfinished.load(std::memory_order_acquire); unfinished != 0 && IsRunning();
             unfinished = mUnfinished.load(std::memory_order_acquire))
            mUnfinished.wait(unfinished, std::memory_order_acquire);
    }

    /// Lets go of one reference to a resource (lock-free, safe on the audio thread); the worker
    /// frees the resource once nobody else holds it.
    template <typename T>
    void Release(std::shared_ptr<T>& held) noexcept
    {
        if (!held)
            return;
        held.reset();
        mWorker.Wake();
    }

    /// Builder side (one builder at a time): hands a finished build to the audio thread. False when
    /// the queue is full; the job is then destroyed, releasing what it holds.
    bool PushCompletion(Job&& job) noexcept { return mCompletions.TryPush(std::move(job)); }

    /// Audio thread (or the set-up thread while the audio thread is idle): runs every finished job.
    /// An installed build may replace an older one: the worker then looks for unused resources.
    void DrainCompletions()
    {
        bool ran = false;
        while (mCompletions.PopAndRun([](Job& job) { job(false); }))
            ran = true;
        if (ran)
            mWorker.Wake();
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

    void FinishRequest() noexcept
    {
        if (mUnfinished.fetch_sub(1, std::memory_order_acq_rel) == 1)
            mUnfinished.notify_all();
    }

    /// One pass per wake-up: the queued requests, then whatever nobody uses any more.
    void Work()
    {
        while (mRequests.PopAndRun([this](Job& job) {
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
            job = nullptr; // what the job held goes before it counts as finished
            FinishRequest();
        }))
        {
        }
        CollectGarbage();
    }

    class Worker final : public WorkerThread<Worker>
    {
    public:
        explicit Worker(ResourceManager& owner) noexcept : mOwner(owner) {}
        ~Worker() override { this->Stop(); }
        void Run()
        {
            // A first pass for requests queued while the worker was stopped.
            mOwner.Work();
            while (this->WaitForWake())
                mOwner.Work();
        }

    private:
        ResourceManager& mOwner;
    };

    std::vector<std::unique_ptr<ResourceBase>> mResources;
    mutable std::mutex mMutex; // guards mResources
    stlutils::SpscQueue<Job> mRequests{QueueCapacity};
    stlutils::SpscQueue<Job> mCompletions{QueueCapacity};
    std::atomic<uint32_t> mUnfinished{0}; // requests queued or running
    Worker mWorker{*this};
};

} // namespace Corvane::dsp
