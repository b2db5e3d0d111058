/*
 * Keeps released engines in two structures that must change together: a multimap that owns the
 * entries by processor id, and a vector of pointers to its nodes in order of arrival. Add fills
 * both, and each removal of a single engine goes through Extract, which takes it out of both. The
 * engine then moves into a slot or to the collector's queue.
 */
#include "wrapperlib/src/CorvaneProcessor/Manager/PluginCache.h"

#include <algorithm>

namespace Corvane::WrapperLib
{

namespace
{
constexpr size_t kInitialBuckets = 8;
}

PluginCache::PluginCache()
{
    mCached.max_load_factor(1.0f);
    mCached.rehash(kInitialBuckets);
}

PluginCache::~PluginCache()
{
    // Cached engines go to the collector, which destroys them before it stops.
    Clear();
}

bool PluginCache::TakeFromCache(int32_t processorId, PluginSlot& slot)
{
    // The oldest engine of the id: the first of the age order with that id.
    const auto found = std::find_if(mAgeOrder.begin(), mAgeOrder.end(),
                                    [processorId](const Node* node) { return node->first == processorId; });
    if (found == mAgeOrder.end())
        return false;
    // Set aside before the slot is overwritten, so that the old engine can go to the collector.
    PluginSlot previous = std::move(slot);
    slot = Extract(*found);
    if (previous.HasHandler())
        mCollector.QueueForDestruction(std::move(previous));
    NotifyEngineCached(slot, false);
    return true;
}

void PluginCache::Reserve(size_t count)
{
    // With 8 buckets at a load factor of 1, a count of 8 returns here and 9 goes on to grow the
    // map.
    if (static_cast<float>(count) <= static_cast<float>(mCached.bucket_count()) * mCached.max_load_factor())
        return;
    if (mCached.empty())
    {
        mCached.reserve(count);
        return;
    }
    // Every entry leaves and comes back in age order, announced to its engine again.
    std::vector<PluginSlot> entries;
    entries.reserve(mAgeOrder.size());
    for (Node* node : mAgeOrder)
        entries.push_back(std::move(node->second));
    // These pointers would dangle once the map is cleared; Add rebuilds both structures from the
    // entries set aside.
    mAgeOrder.clear();
    mCached.clear();
    mCached.reserve(count);
    for (PluginSlot& entry : entries)
        Add(std::move(entry));
}

void PluginCache::Add(PluginSlot&& entry)
{
    NotifyEngineCached(entry, true);
    // Copied first, because the entry is moved from in the next statement.
    const int32_t id = entry.mProcessorId;
    auto inserted = mCached.emplace(id, std::move(entry));
    mAgeOrder.push_back(&*inserted);
}

void PluginCache::DestroyAt(size_t agePosition)
{
    if (agePosition >= mAgeOrder.size())
        return;
    mCollector.QueueForDestruction(Extract(mAgeOrder[agePosition]));
}

bool PluginCache::DestroyOneOf(int32_t processorId)
{
    const auto found = std::find_if(mAgeOrder.begin(), mAgeOrder.end(),
                                    [processorId](const Node* node) { return node->first == processorId; });
    if (found == mAgeOrder.end())
        return false;
    mCollector.QueueForDestruction(Extract(*found));
    return true;
}

bool PluginCache::DestroyFirst()
{
    if (mCached.empty())
        return false;
    mCollector.QueueForDestruction(Extract(&*mCached.begin()));
    return true;
}

void PluginCache::Clear()
{
    // Extract shortens the age order by one each round, which ends the loop.
    while (!mAgeOrder.empty())
        mCollector.QueueForDestruction(Extract(mAgeOrder.front()));
    mCached.clear();
}

PluginSlot PluginCache::Extract(Node* node)
{
    mAgeOrder.erase(std::remove(mAgeOrder.begin(), mAgeOrder.end(), node), mAgeOrder.end());
    const auto range = mCached.equal_range(node->first);
    // Several entries can share an id, so the node is recognised by its address. Its entry is
    // moved out before erase frees the node.
    for (auto it = range.first; it != range.second; ++it)
        if (&*it == node)
        {
            PluginSlot entry = std::move(it->second);
            mCached.erase(it);
            return entry;
        }
    return PluginSlot();
}

} // namespace Corvane::WrapperLib
