/*
 * Moves presets into and out of a two-slot host container. Slot n keeps its header at parts[n -
 * 1], its nested parts at partParts[n - 1], and its values in the shared paramValues and
 * textValues maps under the slot's key prefix. One conversion wraps the current preset into a
 * slot, one extracts a slot as a stand-alone preset, and one swaps the content of a slot.
 * Arguments are checked before the first write, so a false return leaves the preset unchanged.
 */
#include "jucecorvanelib/src/Preset/MappedIdEditor.h"
#include "jucecorvanelib/src/Preset/PresetData.h"
#include "jucecorvanelib/src/Preset/PresetSlots.h"

#include "basictools/log/CLog.h"

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr std::uint32_t kHostSlotCount = 2;

// Mirrors the part's id, variation and version into the container header, which has separate
// fields for each slot. Other slot numbers change nothing.
void SetPartHeaders(PresetDataId& container, std::uint32_t slot, const PresetDataId& part)
{
    if (slot == 1)
    {
        container.instrumentPart1 = part.instrumentId;
        container.instrumentPart1VariationIdx = part.instrumentVariation;
        container.instVersionPart1 = part.instrumentVersion;
    }
    else if (slot == 2)
    {
        container.instrumentPart2 = part.instrumentId;
        container.instrumentPart2VariationIdx = part.instrumentVariation;
        container.instVersionPart2 = part.instrumentVersion;
    }
}

/// Refuses slot 0 and slots beyond the host's two; `function` names the operation in the line.
bool RefuseHostSlot(std::uint32_t slot, const PresetDataId& id, const char* function)
{
    // True means refused. Callers index with slot - 1, which would wrap to a huge unsigned number
    // for slot 0.
    if (slot == 0)
    {
        CLog::GetInstance().Log("preset", CLog::kInfo, "Cannot load a preset on slot 0 ", id.ToString());
        return true;
    }
    if (slot > kHostSlotCount)
    {
        CLOG_AT("preset", CLog::kError, ::Corvane::LogDetail::BaseName(__FILE__), __LINE__, function,
                "Cannot convert on slot bigger than 2 (sonarium slots nb)", id.ToString());
        return true;
    }
    return false;
}
} // namespace

// Works in place: the other slot becomes a default entry, and id fields not overwritten here, such
// as the name, stay on the container.
bool PresetData::ConvertPresetToSonariumSlot(std::uint32_t slot, std::int32_t mode)
{
    if (RefuseHostSlot(slot, id, "ConvertPresetToSonariumSlot"))
        return false;
    // Copied because id is about to become the container's header; the nested parts are moved out
    // before assign clears them.
    const PresetDataId single = id;
    std::vector<PresetDataId> singleParts = std::move(parts);
    parts.assign(kHostSlotCount, PresetDataId());
    partParts.assign(kHostSlotCount, {});
    parts[slot - 1] = single;
    partParts[slot - 1] = std::move(singleParts);
    SetPartHeaders(id, slot, single);
    id.instrumentId = kHostMultiInstrumentId;
    id.mode = mode;
    id.instrumentVersion = kHostMultiVersionText;

    // One common prefix keeps the keys in sorted order, so the end hint fits each insertion.
    const std::string prefix = GetHostSlotPrefix(slot);
    std::map<std::string, float> wrappedParams;
    for (auto& [key, value] : paramValues)
        wrappedParams.emplace_hint(wrappedParams.end(), prefix + key, value);
    std::map<std::string, std::string> wrappedTexts;
    for (auto& [key, value] : textValues)
    {
        if (slot == 2 && StartsWith(key, kHardwareMappedPrefix))
        {
            const std::optional<std::int32_t> index = ReadMappedId(value);
            if (!index)
                continue; // too short to hold an index
            // Unsigned addition wraps on overflow, where signed addition would be undefined. Index
            // 3 becomes 23 in slot 2.
            wrappedTexts.emplace_hint(wrappedTexts.end(), prefix + key,
                                      EncodeMappedId(static_cast<std::int32_t>(
                                          static_cast<std::uint32_t>(*index) + kSlot2HardwareOffset)));
            continue;
        }
        wrappedTexts.emplace_hint(wrappedTexts.end(), prefix + key, value);
    }
    paramValues = std::move(wrappedParams);
    textValues = std::move(wrappedTexts);
    return true;
}

// Discards the values of the other slots. With keepName, the container's non-empty name and pack
// replace the part's, unless the container is a two-part multi.
bool PresetData::ConvertSonariumSlotToPluginSingle(std::uint32_t slot, bool keepName)
{
    if (slot == 0)
    {
        CLog::GetInstance().Log("preset", CLog::kInfo, "Cannot convert slot 0 (Not supported) - ", id.ToString());
        return false;
    }
    if (!IsContainerInstrument(id.instrumentId))
    {
        CLOG("preset", CLog::kError, "Can convert ONLY sonarium - ", id.ToString());
        return false;
    }
    if (id.mode == 0 && slot != 1)
    {
        CLOG("preset", CLog::kError, "Cannot convert slot ", slot, " as the current slot is a Single - ", id.ToString());
        return false;
    }
    if (parts.size() < slot)
    {
        CLOG("preset", CLog::kError, "Trying to extract slot ", slot, " to single when preset only has ",
             parts.size(), " children - ", id.ToString());
        return false;
    }
    // Has to be read before id is overwritten; an empty string later means the part's own text
    // stays.
    std::string keptName;
    std::string keptPack;
    if (keepName && !id.IsTwoPartMulti())
    {
        keptName = id.name;
        keptPack = id.pack;
    }
    PresetDataId single = parts[slot - 1];
    std::vector<PresetDataId> singleParts;
    // partParts may be shorter than parts; the result then has no nested parts.
    if (slot <= partParts.size())
        singleParts = partParts[slot - 1];
    id = std::move(single);
    parts = std::move(singleParts);
    partParts.resize(parts.size());
    if (!keptName.empty())
        id.name = keptName;
    if (!keptPack.empty())
        id.pack = keptPack;

    // Keys without this slot's prefix are dropped and the rest lose it, so "_Slot2_X" becomes "X"
    // for slot 2.
    const std::string prefix = GetHostSlotPrefix(slot);
    std::map<std::string, float> params;
    for (const auto& [key, value] : paramValues)
        if (StartsWith(key, prefix))
            params.emplace(key.substr(prefix.size()), value);
    std::map<std::string, std::string> texts;
    for (const auto& [key, value] : textValues)
    {
        if (!StartsWith(key, prefix))
            continue;
        std::string plainKey = key.substr(prefix.size());
        std::string plainValue = value;
        // Takes back the shift made when wrapping into slot 2, so 23 becomes 3. An index of -1, or
        // a value that yields no index, is carried over unchanged.
        if (slot == 2 && StartsWith(plainKey, kHardwareMappedPrefix))
            if (const std::optional<std::int32_t> index = ReadMappedId(value); index && *index != -1)
                plainValue = EncodeMappedId(
                    static_cast<std::int32_t>(static_cast<std::uint32_t>(*index) - kSlot2HardwareOffset));
        texts.emplace(std::move(plainKey), std::move(plainValue));
    }
    paramValues = std::move(params);
    textValues = std::move(texts);
    return true;
}

bool PresetData::ReplaceSonariumSlotWithPluginSingle(const PresetData& source, std::uint32_t slot)
{
    if (RefuseHostSlot(slot, id, "ReplaceSonariumSlotWithPluginSingle"))
        return false;
    if (id.instrumentId != kHostMultiInstrumentId)
    {
        CLOG("preset", CLog::kError, "Cannot replace a slot in a preset that is not an sonarium preset.", id.ToString());
        return false;
    }
    // As id is known to be a host multi here, this also rules out passing the object itself as
    // source, whose entries the loops below would erase before copying.
    if (source.id.instrumentId == kHostMultiInstrumentId)
    {
        CLOG("preset", CLog::kError, "Must replace an sonarium slot with a single instrument preset data source.",
             id.ToString());
        return false;
    }
    if (id.mode != 1)
    {
        CLOG("preset", CLog::kError, "Sonarium presets must have eMode_Multi.", id.ToString());
        return false;
    }
    if (parts.size() < kHostSlotCount)
        parts.resize(kHostSlotCount);
    if (partParts.size() < kHostSlotCount)
        partParts.resize(kHostSlotCount);
    parts[slot - 1] = source.id;
    partParts[slot - 1] = source.parts;
    SetPartHeaders(id, slot, source.id);
    id.instrumentVersion = kHostMultiVersionText;

    // The slot's old entries go first; otherwise parameters that the new source lacks would linger
    // from the previous preset.
    const std::string prefix = GetHostSlotPrefix(slot);
    for (auto it = paramValues.begin(); it != paramValues.end();)
        it = StartsWith(it->first, prefix) ? paramValues.erase(it) : std::next(it);
    for (auto it = textValues.begin(); it != textValues.end();)
        it = StartsWith(it->first, prefix) ? textValues.erase(it) : std::next(it);
    for (const auto& [key, value] : source.paramValues)
        paramValues[prefix + key] = value;
    for (const auto& [key, value] : source.textValues)
        textValues[prefix + key] = value;
    return true;
}

} // namespace Corvane::JuceCorvaneLib
