#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

/// Constant tables that bring presets of the older taxonomy into the current one. Comparisons
/// are byte-wise and case-sensitive; the tables are built on first use and never changed.

/// Legacy type name to current type name.
const std::map<std::string, std::string, std::less<>>& LegacyTypeRenames();
/// Legacy type to (legacy characteristic to derived subtype).
const std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>>& LegacyCharacteristicSubtypes();
/// Current type to (old subtype to current subtype); applied to factory presets.
const std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>>& LegacySubtypeRenames();
/// Legacy characteristic to its replacement; an empty replacement removes it.
const std::map<std::string, std::string, std::less<>>& LegacyCharacteristicRenames();

/// The current type for a legacy type; none when it is no key.
std::optional<std::string> FindLegacyTypeRename(std::string_view legacyType);
/// The subtype given by the first of `legacyCharacteristics` (in list order) that is a key of
/// the map of `legacyType`; none when the type has no map or no characteristic is a key.
std::optional<std::string> FindLegacyCharacteristicSubtype(std::string_view legacyType,
                                                           const std::vector<std::string>& legacyCharacteristics);
/// The current subtype for `subtype` under `type`; none when not listed.
std::optional<std::string> FindLegacySubtypeRename(std::string_view type, std::string_view subtype);
/// The replacement of a legacy characteristic (empty: remove it); none when not listed.
std::optional<std::string> FindLegacyCharacteristicRename(std::string_view characteristic);

} // namespace Corvane::JuceCorvaneLib
