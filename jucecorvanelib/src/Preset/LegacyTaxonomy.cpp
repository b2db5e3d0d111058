/*
 * Translates type, subtype and characteristic names of older presets through four constant string
 * maps. Each lookup function takes its map from the matching accessor and ends in one shared
 * helper that returns a copy of the text or nullopt. The maps expect names from different stages:
 * derived subtypes are keyed by the type before renaming, subtype renames by the type after it. A
 * caller therefore has to keep the old type until the subtype has been derived.
 */
#include "jucecorvanelib/src/Preset/LegacyTaxonomy.h"

namespace Corvane::JuceCorvaneLib
{

namespace
{
using TextMap = std::map<std::string, std::string, std::less<>>;
using NestedTextMap = std::map<std::string, TextMap, std::less<>>;

std::optional<std::string> Find(const TextMap& table, std::string_view key)
{
    // The transparent comparator std::less<> lets the view be compared directly, without building
    // a temporary std::string key.
    const auto it = table.find(key);
    if (it == table.end())
        return std::nullopt;
    return it->second;
}
} // namespace

const TextMap& LegacyTypeRenames()
{
    // Built once, on the first call; the language makes that thread-safe. No replacement is itself
    // a key, so renaming twice equals renaming once: "Synth Lead" becomes "Lead" and stays so.
    static const TextMap table = {
        {"Brass", "Brass & Winds"}, {"Guitar", "Keys"},           {"Percussion", "Drums"},
        {"Percussive", "Drums"},    {"SFX", "Sound Effects"}, {"Synth Lead", "Lead"},
    };
    return table;
}

const NestedTextMap& LegacyCharacteristicSubtypes()
{
    // "SFX" is a key here although the type table turns it into "Sound Effects", so a lookup with
    // the renamed type would miss it.
    static const NestedTextMap table = {
        {"Bass",
         {{"Aggressive", "Hard Bass"},
          {"Dark", "Sub Bass"},
          {"Digital", "Digital Bass"},
          {"Hard", "Hard Bass"},
          {"Quiet", "Sub Bass"},
          {"Short", "Plucked Bass"}}},
        {"Lead",
         {{"Aggressive", "Hard Lead"},
          {"Ambient", "Soft Lead"},
          {"Dark", "Soft Lead"},
          {"Ensemble", "Poly Lead"},
          {"Funky", "Solo Lead"},
          {"Hard", "Hard Lead"},
          {"Quiet", "Soft Lead"},
          {"Short", "Plucked Lead"},
          {"Simple", "Solo Lead"},
          {"Soft", "Soft Lead"}}},
        {"Pad",
         {{"Acid", "Bright Pad"},
          {"Aggressive", "Bright Pad"},
          {"Ambient", "Ambient Pad"},
          {"Bizarre", "Evolving Pad"},
          {"Bright", "Bright Pad"},
          {"Complex", "Evolving Pad"},
          {"Dark", "Ambient Pad"},
          {"Digital", "Bright Pad"},
          {"Hard", "Bright Pad"},
          {"Long", "Ambient Pad"},
          {"Quiet", "Ambient Pad"},
          {"Simple", "Ambient Pad"},
          {"Soft", "Ambient Pad"},
          {"Soundtrack", "Evolving Pad"}}},
        {"SFX", {{"Ambient", "Ambient SFX"}, {"Noise", "Noise"}, {"Soundtrack", "Soundtrack"}}},
        {"Strings", {{"Ensemble", "String Ensemble"}, {"Long", "Bowed Strings"}, {"Short", "Plucked Strings"}}},
    };
    return table;
}

const NestedTextMap& LegacySubtypeRenames()
{
    // Here "Brass & Winds" is a key and "Brass" is not: the type must already be renamed.
    static const NestedTextMap table = {
        {"Brass & Winds",
         {{"Creative Brass", "Brass Hybrid"},
          {"Orchestral Brass", "Brass Acoustic"},
          {"Synth Brass", "Brass Synth"},
          {"Wind Ensemble", "Winds Hybrid"},
          {"Woodwind", "Winds Acoustic"}}},
        {"Rivoz",
         {{"Cinematic Rivoz", "Hybrid"},
          {"Creative Rivoz", "Hybrid"},
          {"Grand Rivoz", "Acoustic Grand"},
          {"Upright Rivoz", "Acoustic Upright"}}},
    };
    return table;
}

const TextMap& LegacyCharacteristicRenames()
{
    // An empty value differs from a missing key: "Kick" yields an optional holding "", an unlisted
    // name yields nullopt. Callers must test the optional before the text.
    static const TextMap table = {
        {"Aggressive", ""},         {"Arpeggio", ""},       {"Hip Hop / Trap", "Hip Hop/Trap"},
        {"Initial", ""},            {"Kick", ""},           {"Long", ""},
        {"Overdrive", "Distorted"}, {"Phase", ""},          {"Pop/Rock", "Pop"},
        {"Quiet", ""},              {"Sequence", "Sequence/Loop"}, {"Soundscapes", "Soundscape"},
        {"Synth Choir", ""},        {"Woodwind", ""},
    };
    return table;
}

std::optional<std::string> FindLegacyTypeRename(std::string_view legacyType)
{
    return Find(LegacyTypeRenames(), legacyType);
}

std::optional<std::string> FindLegacyCharacteristicSubtype(std::string_view legacyType,
                                                           const std::vector<std::string>& legacyCharacteristics)
{
    const auto& table = LegacyCharacteristicSubtypes();
    const auto it = table.find(legacyType);
    if (it == table.end())
        return std::nullopt;
    // List order decides, not table order: for "Lead", {"Funky", "Dark"} gives "Solo Lead" and
    // {"Dark", "Funky"} gives "Soft Lead". Unlisted names are skipped, so "Bass" with {"Soft",
    // "Short"} gives "Plucked Bass".
    for (const std::string& characteristic : legacyCharacteristics)
        if (auto subtype = Find(it->second, characteristic))
            return subtype;
    return std::nullopt;
}

std::optional<std::string> FindLegacySubtypeRename(std::string_view type, std::string_view subtype)
{
    const auto& table = LegacySubtypeRenames();
    const auto it = table.find(type);
    if (it == table.end())
        return std::nullopt;
    return Find(it->second, subtype);
}

std::optional<std::string> FindLegacyCharacteristicRename(std::string_view characteristic)
{
    return Find(LegacyCharacteristicRenames(), characteristic);
}

} // namespace Corvane::JuceCorvaneLib
