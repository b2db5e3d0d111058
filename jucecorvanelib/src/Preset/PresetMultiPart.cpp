#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetData.h"
#include "jucecorvanelib/src/Preset/PresetSlots.h"

#include "basictools/log/CLog.h"

#include <algorithm>

namespace Corvane::JuceCorvaneLib
{

std::string GetSlotPrefix(std::uint32_t slot, std::int32_t instrumentId)
{
    return GetSlotName(static_cast<std::int32_t>(slot), static_cast<std::uint32_t>(instrumentId)).paramPrefix;
}

std::string GetHostSlotPrefix(std::uint32_t slot)
{
    return "_Slot" + std::to_string(slot) + "_";
}

bool StartsWith(std::string_view text, std::string_view prefix) noexcept
{
    return text.substr(0, prefix.size()) == prefix;
}

namespace
{
void LogSlotOutOfRange(std::uint32_t slot, std::size_t partCount)
{
    CLog::GetInstance().Log("preset", CLog::kInfo, "Cannot get instrument on slot ", slot, " - only ", partCount,
                            " slots availables");
}

template <typename Map> void EraseKeysWithPrefix(Map& map, std::string_view prefix)
{
    for (auto it = map.begin(); it != map.end();)
        it = StartsWith(it->first, prefix) ? map.erase(it) : std::next(it);
}

template <typename Map> Map MoveKeysBetweenPrefixes(const Map& map, std::string_view from, std::string_view to)
{
    Map moved;
    for (const auto& [key, value] : map)
        if (StartsWith(key, from))
            moved.emplace(std::string(to) + key.substr(from.size()), value);
    return moved;
}
} // namespace

bool PresetDataId::IsTwoPartMulti() const noexcept
{
    return mode == 1 && (instrumentId == kLegacyHostMultiInstrumentId || instrumentId == kHostMultiInstrumentId) &&
           instrumentPart1 != 0 && instrumentPart2 != 0;
}

std::pair<std::int32_t, std::int32_t> PresetData::GetMainInstrumentId() const noexcept
{
    if (IsContainerInstrument(id.instrumentId) && !id.IsTwoPartMulti())
    {
        if (id.instrumentPart1 != 0)
            return {id.instrumentPart1, 1};
        if (id.instrumentPart2 != 0)
            return {id.instrumentPart2, 2};
        if (parts.size() >= 2)
        {
            if (parts[0].instrumentId != 0)
                return {parts[0].instrumentId, 1};
            if (parts[1].instrumentId != 0)
                return {parts[1].instrumentId, 2};
        }
        return {0, 0};
    }
    return {id.instrumentId, 0};
}

std::int32_t PresetData::GetFirstPartInstrumentId() const noexcept
{
    if (!IsContainerInstrument(id.instrumentId) || id.mode == 1)
        return id.instrumentId;
    if (parts.size() < 2)
        return 0;
    return parts[0].instrumentId;
}

std::int32_t PresetData::GetInstrumentIdOfSlot(std::uint32_t slot) const
{
    if (slot == 0)
        return id.instrumentId;
    if (slot <= parts.size())
        return parts[slot - 1].instrumentId;
    LogSlotOutOfRange(slot, parts.size());
    return 0;
}

std::int32_t PresetData::GetVariationOfSlot(std::uint32_t slot) const
{
    if (slot == 0)
        return id.instrumentVariation;
    if (slot <= parts.size())
        return std::max(parts[slot - 1].instrumentVariation, 0);
    LogSlotOutOfRange(slot, parts.size());
    return -1;
}

std::string PresetData::GetVersionOfSlot(std::uint32_t slot) const
{
    if (slot == 0)
        return id.instrumentVersion;
    if (slot <= parts.size())
        return parts[slot - 1].instrumentVersion;
    LogSlotOutOfRange(slot, parts.size());
    return {};
}

Version PresetData::GetVersionNumbersOfSlot(std::uint32_t slot) const
{
    std::string text = GetVersionOfSlot(slot);
    if (text.empty())
        return {0, 0, 0};
    while (std::count(text.begin(), text.end(), '.') > 2)
        text.erase(text.rfind('.'));
    return ParseVersion(text);
}

std::vector<std::int32_t> PresetData::GetInstrumentIds() const
{
    std::vector<std::int32_t> ids{id.instrumentId};
    for (const PresetDataId& part : parts)
        ids.push_back(part.instrumentId);
    return ids;
}

bool PresetData::UpdatePartHeaders()
{
    if (!IsContainerInstrument(id.instrumentId))
        return false;
    id.instrumentPart1 = GetInstrumentIdOfSlot(1);
    id.instrumentPart2 = GetInstrumentIdOfSlot(2);
    id.instrumentPart1VariationIdx = GetVariationOfSlot(1);
    id.instrumentPart2VariationIdx = GetVariationOfSlot(2);
    id.instVersionPart1 = GetVersionOfSlot(1);
    id.instVersionPart2 = GetVersionOfSlot(2);
    return true;
}

bool PresetData::SetFxSelectorsFromSlotInstrument()
{
    if (id.instrumentId != kHostMultiInstrumentId || parts.empty())
        return false;
    constexpr float kTwelfth = 1.0f / 12.0f;
    float fx1 = 5.0f / 12.0f;
    int steps = 7;
    switch (parts.front().instrumentId)
    {
    case 0: fx1 = 0.0f; steps = 0; break;
    case 9: case 12: case 23: case 88: fx1 = 0.5f; steps = 4; break;
    case 11: case 14: case 18: case 38: case 57: case 87: case 98: case 103: fx1 = 1.0f / 3.0f; steps = 7; break;
    case 13: case 27: case 36: steps = 4; break;
    case 17: case 59: steps = 6; break;
    default: break;
    }
    paramValues[kFx1SelectorKey] = fx1;
    paramValues[kFx2SelectorKey] = static_cast<float>(steps) * kTwelfth;
    return true;
}

bool PresetData::RemoveSlot(std::uint32_t slot)
{
    if (slot == 0)
    {
        CLOG("preset", CLog::kError, "This preset is a Single - cannot remove slot - ", id.ToString());
        return false;
    }
    if (!IsContainerInstrument(id.instrumentId))
    {
        CLOG("preset", CLog::kError, "Can remove slot ONLY on sonarium - ", id.ToString());
        return false;
    }
    if (parts.size() < slot)
    {
        CLOG("preset", CLog::kError, "Trying to remove slot ", slot, " when preset only has ", parts.size(),
             " children - ", id.ToString());
        return false;
    }
    if (slot == 1)
    {
        id.instrumentPart1 = 0;
        id.instrumentPart1VariationIdx = -1;
        id.instVersionPart1.clear();
    }
    else if (slot == 2)
    {
        id.instrumentPart2 = 0;
        id.instrumentPart2VariationIdx = -1;
        id.instVersionPart2.clear();
    }
    parts[slot - 1] = PresetDataId();
    if (slot <= partParts.size())
        partParts[slot - 1].clear();
    const std::string prefix = GetSlotPrefix(slot, id.instrumentId);
    EraseKeysWithPrefix(paramValues, prefix);
    EraseKeysWithPrefix(textValues, prefix);
    return true;
}

bool PresetData::ConvertPresetChildXToChildY(std::int32_t childX, std::int32_t childY)
{
    if (childX == childY)
    {
        CLog::GetInstance().Log("preset", CLog::kInfo, "Do not convert when src and dest are identical");
        return false;
    }
    if (GetSlotPrefix(0, id.instrumentId).empty())
    {
        CLOG("preset", CLog::kError, "Cannot convert slot when no instrument specified - ", id.ToString());
        return false;
    }
    const auto instrument = static_cast<std::uint32_t>(id.instrumentId);
    const std::string from = GetSlotName(childX + 1, instrument).paramPrefix;
    const std::string to = GetSlotName(childY + 1, instrument).paramPrefix;
    paramValues = MoveKeysBetweenPrefixes(paramValues, from, to);
    textValues = MoveKeysBetweenPrefixes(textValues, from, to);
    return true;
}

PresetData PresetData::BuildPresetForSlot(const PresetDataId& selected, const PresetData& current, std::uint32_t slot,
                                          std::int32_t instrumentId)
{
    PresetData result(current.id);
    result.parts = current.parts;
    result.partParts = current.partParts;
    if (slot > current.parts.size())
    {
        // Callers pass an existing slot; anything else must not write past the part list.
        CLOG("preset", CLog::kError, "Cannot build a preset for slot ", slot, " when preset only has ",
             current.parts.size(), " children - ", current.id.ToString());
        return current;
    }
    if (slot != 0)
    {
        if (current.id.mode == 0)
        {
            result.id = selected;
            result.id.instrumentPart1 = selected.instrumentId;
            result.id.instVersionPart1 = selected.instrumentVersion;
            result.id.instrumentId = kHostMultiInstrumentId;
            result.id.instrumentVersion = selected.snVersionLast;
            result.id.mode = 0;
        }
        result.parts[slot - 1] = selected;
    }
    else
    {
        result.id = selected;
        result.id.instrumentId = instrumentId;
        if (instrumentId == kMultiVoiceTenInstrumentId)
            result.id.mode = 1;
        const std::uint32_t count = GetInstrumentSlotCount(static_cast<std::uint32_t>(instrumentId));
        if (count != 0 && result.id.mode == 1)
        {
            result.parts.resize(count);
            if (instrumentId != kHostMultiInstrumentId)
                for (PresetDataId& part : result.parts)
                {
                    part.mode = 0;
                    part.instrumentId = result.id.instrumentId;
                }
        }
    }
    result.id.auxFlag1 = false;
    result.id.auxFlag2 = false;
    return result;
}

} // namespace Corvane::JuceCorvaneLib
