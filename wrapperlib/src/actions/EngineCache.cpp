#include "wrapperlib/src/actions/EngineCache.h"

#include "basictools/common/CException.h"
#include "wrapperlib/src/Params/ProcessorDescriptors.h"
#include "wrapperlib/src/CorvaneProcessor/ActionFileParsingHelper.h"
#include "wrapperlib/src/actions/ActionReading.h"

#include <string>

namespace Corvane
{

namespace
{
constexpr const char* kElementName = "engine_cache";

bool ReadOptionalBool(const XmlNode* node, std::string_view name, const SShared& constants)
{
    const XmlAttribute* attribute = FindAttribute(name, node, nullptr);
    return attribute != nullptr && GetBoolAttributeOrConstant(attribute, kElementName, constants.mDoubleConstants);
}

PresetTransitionKind ParseTransitionKind(const std::string& text)
{
    if (text == "auto")
        return PresetTransitionKind::kAuto;
    if (text == "switch_at_first_note")
        return PresetTransitionKind::kSwitchAtFirstNote;
    if (text == "play_both")
        return PresetTransitionKind::kPlayBoth;
    THROW_CEXCEPTION("EngineCache: unknown preset transition kind: \"" + text + "\"");
}
} // namespace

std::unique_ptr<EngineCache> EngineCache::Create(const XmlNode* node, IParamManager& /*controller*/,
                                                 const SShared& constants)
{
    const ConstantsTable& numbers = constants.mDoubleConstants;
    const uint32_t maxCount = ActionNumbers::GetRequiredAttributeUInt("max_count", node, numbers, UINT32_MAX, kElementName);

    CountLimits counts;
    ForEachExpandedChild(node, constants, "instrument", [&](const XmlNode* instrument) {
        const std::string name = constants.GetRequiredAttribute("name", instrument, nullptr, {});
        const int32_t processorId = ProcessorDescriptors::GetInstance().Find(name).mId;
        if (processorId == -1)
            THROW_CEXCEPTION("Instrument name '" + name + "' not linked to an audio processor.");
        // A repeated processor only overrides the counts it states.
        EngineCountLimits& limits = counts[processorId];
        limits.mMinCount = ActionNumbers::GetAttributeUInt("min_count", instrument, limits.mMinCount, numbers);
        limits.mMaxCount = ActionNumbers::GetAttributeUInt("max_count", instrument, limits.mMaxCount, numbers);
    });

    auto cache = std::make_unique<EngineCache>(std::move(counts), maxCount);
    if (ReadOptionalBool(node, "smooth_transition", constants))
        cache->mTransitionKind = ParseTransitionKind(constants.GetAttribute("transition_kind", node, nullptr, "auto"));
    cache->mWaitForAsyncLoad = ReadOptionalBool(node, "wait_for_async_load", constants);
    return cache;
}

} // namespace Corvane
