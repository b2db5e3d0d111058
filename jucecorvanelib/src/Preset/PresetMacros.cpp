#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/MappedIdEditor.h"
#include "jucecorvanelib/src/Preset/PresetSlots.h"

#include "basictools/log/CLog.h"

#include <array>
#include <cctype>
#include <cstring>
#include <locale>

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr std::array<const char*, kMacroCount> kDefaultMacroNames{"Brightness", "Timbre", "Time", "Movement"};

std::string MacroNameKey(const std::string& prefix, int macro)
{
    return prefix + "__Macro" + std::to_string(macro) + "_Name";
}

std::string MacroMappedKey(const std::string& prefix, const std::string& macroName, int mapping)
{
    return prefix + macroName + "_Mapped" + std::to_string(mapping);
}

std::string MainPartPrefix(const PresetData& preset)
{
    const auto part = static_cast<std::uint32_t>(preset.GetMainInstrumentId().second);
    return GetSlotPrefix(part, preset.id.instrumentId);
}
} // namespace

std::optional<std::int32_t> ReadMappedId(const std::string& value) noexcept
{
    if (value.size() < 4)
        return std::nullopt;
    std::uint32_t bits = 0;
    for (int i = 3; i >= 0; --i)
        bits = (bits << 8) | static_cast<unsigned char>(value[static_cast<std::size_t>(i)]);
    return static_cast<std::int32_t>(bits);
}

std::string EncodeMappedId(std::int32_t id)
{
    const auto bits = static_cast<std::uint32_t>(id);
    std::string bytes(4, '\0');
    for (std::size_t i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((bits >> (8 * i)) & 0xFFu);
    return bytes;
}

bool PresetData::RemoveParameters(const std::vector<std::string>& paramKeys, const std::vector<std::string>& textKeys)
{
    bool removed = false;
    for (const std::string& key : paramKeys)
        removed = paramValues.erase(key) > 0 || removed;
    for (const std::string& key : textKeys)
        removed = textValues.erase(key) > 0 || removed;
    return removed;
}

bool PresetData::RemoveMacrosParameters(std::int32_t slot, std::optional<std::uint32_t> macroIndex)
{
    const std::string prefix =
        slot != 0 ? GetSlotName(slot, static_cast<std::uint32_t>(id.instrumentId)).paramPrefix : std::string();
    if (macroIndex && *macroIndex >= static_cast<std::uint32_t>(kMacroCount))
    {
        CLOG("preset", CLog::kError, "Cannot remove macro at index ", *macroIndex);
        return false;
    }
    const int first = macroIndex ? static_cast<int>(*macroIndex) + 1 : 1;
    const int last = macroIndex ? first : kMacroCount;
    std::vector<std::string> paramKeys;
    std::vector<std::string> textKeys;
    for (int k = first; k <= last; ++k)
    {
        const std::string macro = prefix + "Macro" + std::to_string(k);
        paramKeys.push_back(prefix + "__Macro" + std::to_string(k));
        textKeys.push_back(MacroNameKey(prefix, k));
        for (int i = 1; i <= kMappingsPerMacro; ++i)
        {
            const std::string n = std::to_string(i);
            textKeys.push_back(macro + "_Mapped" + n);
            for (const char* setting : {"_Amount", "_MinValue", "_MaxValue", "_BaseValue", "_TotalValue"})
                paramKeys.push_back(macro + setting + n);
            const std::string envelope = macro + "_Env" + n;
            paramKeys.push_back(envelope + "_LastActivePointIndex");
            for (int j = 1; j <= kCurvePoints; ++j)
            {
                paramKeys.push_back(envelope + "_PointX" + std::to_string(j));
                paramKeys.push_back(envelope + "_PointY" + std::to_string(j));
            }
        }
    }
    if (!macroIndex)
        for (int i = 0; i < kFamilyMappings; ++i)
        {
            textKeys.push_back(prefix + kHardwareMappedPrefix + std::to_string(i));
            textKeys.push_back(prefix + kMappedPrefix + std::to_string(i));
        }
    return RemoveParameters(paramKeys, textKeys);
}

bool PresetData::SetDefaultMacroNames(std::optional<std::uint32_t> macroIndex)
{
    const std::string prefix = MainPartPrefix(*this);
    for (int k = 1; k <= kMacroCount; ++k)
        if (!macroIndex || *macroIndex + 1 == static_cast<std::uint32_t>(k))
            textValues[MacroNameKey(prefix, k)] = kDefaultMacroNames[static_cast<std::size_t>(k - 1)];
    return true;
}

bool PresetData::NormalizeMacroNames()
{
    const std::string prefix = MainPartPrefix(*this);
    const std::locale locale;
    for (int k = 1; k <= kMacroCount; ++k)
    {
        const auto it = textValues.find(MacroNameKey(prefix, k));
        if (it == textValues.end())
            continue;
        std::string& name = it->second;
        for (char& c : name)
            c = std::tolower(c, locale);
        if (name == "fx")
            name = "FX";
        else if (!name.empty())
            name[0] = std::toupper(name[0], locale);
    }
    return true;
}

bool PresetData::RemoveReservedStateValues()
{
    bool removed = false;
    for (auto it = textValues.begin(); it != textValues.end();)
    {
        if (it->first.find(kReservedStateMarker) != std::string::npos)
        {
            it = textValues.erase(it);
            removed = true;
        }
        else
            ++it;
    }
    return removed;
}

bool PresetData::RemoveMacroMappings()
{
    std::vector<std::string> textKeys;
    for (int k = 1; k <= kMacroCount; ++k)
        for (int i = 1; i <= kMappingsPerMacro; ++i)
            textKeys.push_back(MacroMappedKey({}, "Macro" + std::to_string(k), i));
    return RemoveParameters({}, textKeys);
}

void MappedIdEditor::RebaseMappedIds(std::uint32_t low, std::uint32_t high)
{
    for (auto& [key, value] : mPreset.textValues)
    {
        if (!StartsWith(key, kMappedPrefix))
            continue;
        const std::optional<std::int32_t> id = ReadMappedId(value);
        if (!id || *id == -1)
            continue;
        const auto v = static_cast<std::uint32_t>(*id);
        if (low <= v && v <= high)
            value = EncodeMappedId(static_cast<std::int32_t>((v - low) | kMappedIdFlag));
    }
}

void MappedIdEditor::RemapMacroMappedIds(const std::string& macroName, std::vector<std::uint32_t>&& ids,
                                         std::int32_t base)
{
    const std::vector<std::uint32_t> list = std::move(ids);
    ids.clear();
    if (list.empty())
        return;
    ForEachMacroMapping(macroName, [&](std::int32_t id, std::string& value) {
        for (std::size_t j = 0; j < list.size(); ++j)
            if (static_cast<std::uint32_t>(id) == (list[j] | kMappedIdFlag))
            {
                const std::uint32_t remapped = static_cast<std::uint32_t>(base) + (list[j] - list[0]);
                value = EncodeMappedId(static_cast<std::int32_t>(remapped | kMappedIdFlag));
                return;
            }
    });
}

void MappedIdEditor::ShiftMacroMappedIds(const std::string& macroName, const std::vector<std::uint32_t>& thresholds,
                                         const std::vector<std::int32_t>& offsets)
{
    if (thresholds.size() != offsets.size())
        return;
    ForEachMacroMapping(macroName, [&](std::int32_t id, std::string& value) {
        auto shifted = static_cast<std::uint32_t>(id);
        for (std::size_t j = 0; j < thresholds.size(); ++j)
            if (shifted >= thresholds[j])
                shifted += static_cast<std::uint32_t>(offsets[j]);
        const auto result = static_cast<std::int32_t>(shifted);
        if (result != id && result != -1)
            value = EncodeMappedId(result);
    });
}

template <typename Visit> void MappedIdEditor::ForEachMacroMapping(const std::string& macroName, Visit&& visit)
{
    for (int i = 1; i <= kMappingsPerMacro; ++i)
    {
        const auto it = mPreset.textValues.find(MacroMappedKey(mPrefix, macroName, i));
        if (it == mPreset.textValues.end())
            continue;
        if (const std::optional<std::int32_t> id = ReadMappedId(it->second); id && *id != -1)
            visit(*id, it->second);
    }
}

} // namespace Corvane::JuceCorvaneLib
