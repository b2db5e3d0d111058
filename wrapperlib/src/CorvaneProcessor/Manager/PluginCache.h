#pragma once

#include "wrapperlib/src/CorvaneProcessor/Manager/PluginGC.h"
#include "wrapperlib/src/CorvaneProcessor/Manager/PluginSlot.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Corvane::WrapperLib
{

/// Released engines kept for reuse, by processor id, with the order in which they arrived
/// (oldest first) for eviction, and the collector that destroys the engines the cache does not
/// keep. Creating and destroying an engine is slow (the modelling engine loads its model data),
/// so a preset change between processors of the kinds the settings preload takes an engine from
/// here instead. Message thread only (the audio thread reaches engines through slot entries).
///
/// Engines of interface generation 6 and later are told when they enter and leave the cache.
class PluginCache
{
public:
    using Map = std::unordered_multimap<int32_t, PluginSlot>;
    using Node = Map::value_type;

    PluginCache();
    ~PluginCache();
    PluginCache(const PluginCache&) = delete;
    PluginCache& operator=(const PluginCache&) = delete;

    /// Moves a cached engine of `processorId` into `slot` (the oldest one of that id). What the
    /// slot held before is queued for destruction. False when none is cached.
    bool TakeFromCache(int32_t processorId, PluginSlot& slot);

    /// Prepares room for `count` engines. Growing a non-empty cache takes every entry out and
    /// adds it back in age order, each announced to its engine again.
    void Reserve(size_t count);

    /// Keeps the entry: announces it to its engine and appends it to the age order.
    void Add(PluginSlot&& entry);

    /// Removes the cached engine at position `agePosition` of the age order and queues it for
    /// destruction.
    void DestroyAt(size_t agePosition);
    /// Removes one cached engine of `processorId` (the oldest) and queues it for destruction.
    /// False when none is cached.
    bool DestroyOneOf(int32_t processorId);
    /// Removes the first cached engine in the map's iteration order and queues it for
    /// destruction. False when the cache is empty.
    bool DestroyFirst();
    /// Destroys every cached engine (on the collector thread) and empties the age order.
    void Clear();

    size_t Count() const noexcept { return mCached.size(); }
    size_t CountOf(int32_t processorId) const noexcept { return mCached.count(processorId); }
    /// Processor id of the engine at a position of the age order (0 = oldest).
    int32_t GetAgeOrderId(size_t agePosition) const noexcept { return mAgeOrder[agePosition]->first; }
    size_t GetAgeOrderSize() const noexcept { return mAgeOrder.size(); }
    size_t GetBucketCount() const noexcept { return mCached.bucket_count(); }

    PluginGC& GetCollector() noexcept { return mCollector; }

private:
    /// Takes the node out of the map and the age order and gives its entry back.
    PluginSlot Extract(Node* node);

    Map mCached;
    std::vector<Node*> mAgeOrder; ///< map nodes (stable across rehashing), oldest first
    PluginGC mCollector;
};

/// Tells an entry's engine (generation 6 and later) that it enters or leaves the cache.
void NotifyEngineCached(PluginSlot& entry, bool entering);

} // namespace Corvane::WrapperLib
