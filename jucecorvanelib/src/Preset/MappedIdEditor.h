#pragma once

#include "jucecorvanelib/src/Preset/PresetData.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

/// Mapped-id values: 4-byte little-endian signed integers, -1 = no mapping, bit 31 a flag.
inline constexpr std::uint32_t kMappedIdFlag = 0x80000000u;
/// The first 4 bytes of `value` as a little-endian integer; none for a shorter value.
std::optional<std::int32_t> ReadMappedId(const std::string& value) noexcept;
/// The 4-byte little-endian form of `id`.
std::string EncodeMappedId(std::int32_t id);

/// Renumbers the mapped parameter ids stored in one preset, for the entries of one slot prefix.
/// Values shorter than 4 bytes and the value -1 are never changed.
class MappedIdEditor
{
public:
    /// Edits `preset` in place; `prefix` is the slot prefix of the macro keys ("" for slot 0).
    MappedIdEditor(PresetData& preset, std::string prefix) : mPreset(preset), mPrefix(std::move(prefix)) {}

    /// Every "__Mapped__" value v (no prefix) with low <= v <= high becomes (v - low) | bit 31.
    void RebaseMappedIds(std::uint32_t low, std::uint32_t high);
    /// For "<prefix><macro>_Mapped<i>" holding ids[j] | bit 31: the value becomes
    /// (base + ids[j] - ids[0]) | bit 31. `ids` is released afterwards.
    void RemapMacroMappedIds(const std::string& macroName, std::vector<std::uint32_t>&& ids, std::int32_t base);
    /// Adds offsets[j] to a macro mapping id for every threshold it reaches in turn (unsigned).
    void ShiftMacroMappedIds(const std::string& macroName, const std::vector<std::uint32_t>& thresholds,
                             const std::vector<std::int32_t>& offsets);

private:
    /// Calls visit(id, value) for every "<prefix><macro>_Mapped<i>" (i = 1..36) holding an id
    /// other than -1.
    template <typename Visit> void ForEachMacroMapping(const std::string& macroName, Visit&& visit);

    PresetData& mPreset;
    std::string mPrefix;
};

} // namespace Corvane::JuceCorvaneLib
