#pragma once

#include "basictools/xml/XmlTools.h"
#include "wrapperlib/src/Params/IParamAction.h"
#include "wrapperlib/src/CorvaneProcessor/SShared.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace Corvane
{

class IParamManager;

/// Engine instances of one processor: kept ready, and allowed at most.
struct EngineCountLimits
{
    uint32_t mMinCount = 0;
    uint32_t mMaxCount = 0;
};

/// How a preset load that changes engines sounds.
enum class PresetTransitionKind : int32_t
{
    kNone = 0,
    kSwitchAtFirstNote = 1, ///< the new engine takes over at the first note after the load
    kPlayBoth = 2,          ///< old and new engines sound together during the transition
    kAuto = 3,              ///< chosen at each transition between the two above
};

/// The action of an "engine_cache" element: the settings of the processor manager's engine
/// cache and of the transition between engines. It reacts to no parameter; the controller
/// copies the main slot's settings into the processor manager at processing set-up.
class EngineCache : public IParamAction
{
public:
    using CountLimits = std::unordered_map<int32_t, EngineCountLimits>;

    /// Errors (missing max_count, an instrument that names no processor, an unknown
    /// transition kind) throw CException.
    static std::unique_ptr<EngineCache> Create(const XmlNode* node, IParamManager& controller,
                                               const SShared& constants);

    EngineCache(CountLimits counts, uint32_t maxCount) : mCounts(std::move(counts)), mMaxCount(maxCount) {}

    void ParamChangedNotification(ParamId, const ParamValue&, int32_t) override {}

    /// Per processor id (ProcessorDescriptor::mId).
    const CountLimits& GetCountLimits() const noexcept { return mCounts; }
    /// Engine instances at most, in slots and in the cache together.
    uint32_t GetMaxCount() const noexcept { return mMaxCount; }
    PresetTransitionKind GetTransitionKind() const noexcept { return mTransitionKind; }
    bool GetWaitForAsyncLoad() const noexcept { return mWaitForAsyncLoad; }

private:
    CountLimits mCounts;
    uint32_t mMaxCount;
    PresetTransitionKind mTransitionKind = PresetTransitionKind::kNone;
    bool mWaitForAsyncLoad = false;
};

} // namespace Corvane
