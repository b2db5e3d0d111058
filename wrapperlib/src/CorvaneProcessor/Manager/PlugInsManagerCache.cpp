// The engine cache of the processor manager: filling it when processing is set up, keeping or
// destroying released engines, evicting to make room.

// Boost.Asio adds a memory fence around each task, which ThreadSanitizer does not model; the
// pool's queue is guarded by its mutex anyway, so that warning of sanitizer builds is noise.
#if defined(__SANITIZE_THREAD__) && defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wtsan"
#endif

#include "wrapperlib/src/CorvaneProcessor/Manager/PlugInsManager.h"

#include "basictools/log/CLog.h"
#include "basictools/log/CTiming.h"
#include "wrapperlib/src/CorvaneProcessor/Hosting/PlugInHandler.h"

#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>

#include <algorithm>
#include <deque>
#include <string>

namespace Corvane::WrapperLib
{

// Brings the cache in line with the current settings: surplus engines are trimmed per id, then in
// total, and only then are missing ones created, so creation sees the room that trimming freed.
// The call blocks until the pool is done, and the new engines join the cache afterwards on the
// calling thread, since PluginCache has no lock.
void PlugInsManager::InitAudioEngineCache()
{
    // Without capacity nothing is preloaded, and engines cached under earlier settings go to the
    // collector.
    if (mCacheCapacity == 0)
    {
        mCache.Clear();
        return;
    }
    mCache.Reserve(mCacheCapacity);

    const auto activeOf = [this](int32_t id) {
        return static_cast<size_t>(
            std::count_if(mActive.begin(), mActive.end(), [id](const PluginSlot& slot) { return slot.mProcessorId == id; }));
    };
    for (auto& [id, setting] : mCacheSettings)
    {
        setting.mPreloadCount = std::min(setting.mPreloadCount, setting.mMaximum);
        // Active engines count towards the maximum but are not touched here: with a maximum of 2,
        // one active and three cached, two cached ones go. The second test ends the loop when the
        // active ones alone exceed the maximum.
        while (activeOf(id) + mCache.CountOf(id) > setting.mMaximum && mCache.CountOf(id) > 0)
            mCache.DestroyOneOf(id);
    }
    while (CountActiveEntries() + mCache.Count() > mCacheCapacity && mCache.Count() > 0)
        mCache.DestroyFirst();

    CLog::GetInstance().Log("init", CLog::kNotice, "Initializing audio engine cache...");

    // Each task writes only its own detached entry; the deque keeps their addresses stable.
    std::deque<PluginSlot> created;
    {
        boost::asio::thread_pool pool(kEngineCachePoolThreads);
        size_t planned = 0;
        for (auto& [id, setting] : mCacheSettings)
        {
            setting.mPreloadCount = std::min(setting.mPreloadCount, setting.mMaximum);
            const size_t existing = CountInstances(id);
            size_t toCreate = setting.mPreloadCount > existing ? setting.mPreloadCount - existing : 0;
            // Engines planned for earlier ids are not in the cache yet, so they are counted
            // separately. With a capacity of 8, 3 active, 2 cached and 2 planned, the room is 1
            // and a wish for 3 engines shrinks to 1.
            const size_t used = CountActiveEntries() + mCache.Count() + planned;
            const size_t room = mCacheCapacity > used ? mCacheCapacity - used : 0;
            toCreate = std::min(toCreate, room);
            for (size_t n = 0; n < toCreate; ++n)
            {
                PluginSlot& entry = created.emplace_back();
                entry.mProcessorId = id;
                // A lambda cannot capture a structured binding before C++20, hence the plain copy.
                const int32_t processorId = id;
                boost::asio::post(pool, [this, processorId, &entry] { CreateProcessor(processorId, entry); });
            }
            planned += toCreate;
        }
        {
            CTiming probe("Create " + std::to_string(created.size()) + " engines in cache", CLog::kNotice);
            pool.wait();
        }
        pool.join();
    }

    for (PluginSlot& entry : created)
    {
        // An engine that failed to initialize is dropped, so fewer engines than planned may end up
        // cached.
        if (!entry.HasHandler() || !entry.mHandler->IsInitialized())
        {
            entry.Reset();
            continue;
        }
        mCache.Add(std::move(entry));
    }
}

bool PlugInsManager::AddToCacheOrDestroy(PluginSlot&& entry)
{
    CTiming probe("AddToCacheOrDestroy " + (entry.HasHandler() ? entry.mHandler->GetName() : std::string("Unknown")),
                  CLog::kNotice);
    PluginSlot released = std::move(entry);
    const size_t ofItsId = CountInstances(released.mProcessorId);
    const size_t all = CountAllInstances();

    const bool isMain = released.HasHandler() && released.mProcessorId == MainDescriptor().mId;
    const auto setting = mCacheSettings.find(released.mProcessorId);
    // An id without settings gets a maximum of 0, so its engine is kept only if it is the main
    // one.
    const uint32_t maximum = setting != mCacheSettings.end() ? setting->second.mMaximum : 0;

    // EvictOne runs only when the entry could be kept but the cache is full.
    const bool wanted = released.HasHandler() && (isMain || (mCacheCapacity != 0 && ofItsId < maximum));
    // With isMain last, eviction is tried for the main processor too, but its engine is kept even
    // if nothing can be evicted, so the total can exceed the capacity.
    const bool keep = wanted && (all < mCacheCapacity || EvictOne() || isMain);
    if (keep)
    {
        mCache.Add(std::move(released));
        return true;
    }
    mCache.GetCollector().QueueForDestruction(std::move(released));
    return false;
}

// Removes the oldest engine whose id has more instances than its preload count. With cached ids 5,
// 7, 5 from oldest to newest, no other instances, and preloads of 2 for id 5 and 0 for id 7, the 7
// goes although a 5 is older.
bool PlugInsManager::EvictOne()
{
    for (size_t position = 0; position < mCache.GetAgeOrderSize(); ++position)
    {
        const int32_t id = mCache.GetAgeOrderId(position);
        const auto setting = mCacheSettings.find(id);
        const uint32_t preload = setting != mCacheSettings.end() ? setting->second.mPreloadCount : 0;
        if (CountInstances(id) > preload)
        {
            mCache.DestroyAt(position);
            return true;
        }
    }
    return false;
}

} // namespace Corvane::WrapperLib
