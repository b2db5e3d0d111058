/*
 * Converts preset records to and from a versioned text archive, and also compares, describes and
 * locates them. Writing walks a preset from its own identity through the identities of its parts
 * to the parameter and text maps; reading consumes the same fields in the same order, so a change
 * on one side needs the matching change on the other. A group of identity members travels as
 * entries of a string map, folded into it just before writing and unfolded right after reading.
 * Class versions found in the archive select the older layouts. The stream readers fill
 * temporaries and hand them over only after reading has succeeded, so a throw leaves the caller's
 * data unchanged.
 */
#include "jucecorvanelib/src/Preset/PresetData.h"

#include "basictools/common/CException.h"
#include "basictools/common/StringUtils.h"
#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetArchive.h"

#include <nlohmann/json.hpp>
#include <utf8.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <istream>
#include <ostream>

namespace Corvane::JuceCorvaneLib
{

namespace
{
// Written as the version of containers and pairs. The readers consume a container's version to
// stay in step but do not branch on it.
constexpr unsigned kCollectionVersion = 0;

// ---- Metadata folding ----------------------------------------------------------------------------

void SetOrErase(std::map<std::string, std::string>& metadata, const char* key, bool present, std::string value)
{
    // Erasing matters as much as setting: an entry left from an earlier read would otherwise
    // outlive the member that has since gone back to its default.
    if (present)
        metadata[key] = std::move(value);
    else
        metadata.erase(key);
}

// Each group becomes its name, the group separator, its values joined by the value separator, and
// a closing entry separator. With G, V and E for the three separators, {Mood: [Dark, Warm]}
// becomes "MoodGDarkVWarmE". Groups come out in map order, so equal maps give equal text.
std::string EncodeCharacteristics(const std::map<std::string, std::vector<std::string>>& characteristics)
{
    const std::string valueSeparator(1, kCharacteristicsValueSeparator);
    std::string text;
    for (const auto& [group, values] : characteristics)
    {
        text += group;
        text += kCharacteristicsGroupSeparator;
        text += stlutils::join(valueSeparator, values.begin(), values.end());
        text += kCharacteristicsEntrySeparator;
    }
    return text;
}

// Inverse of EncodeCharacteristics. A group without a value part is kept with an empty list,
// tokens after the second are ignored, and when a group name occurs twice the later one replaces
// the earlier.
std::map<std::string, std::vector<std::string>> DecodeCharacteristics(const std::string& text)
{
    std::map<std::string, std::vector<std::string>> characteristics;
    for (const std::string& piece : SplitString(text, std::string(1, kCharacteristicsEntrySeparator)))
    {
        const std::vector<std::string> tokens = SplitString(piece, std::string(1, kCharacteristicsGroupSeparator));
        // A piece that yields no tokens has no group name to store under.
        if (tokens.empty())
            continue;
        std::vector<std::string> values;
        if (tokens.size() > 1)
            values = SplitString(tokens[1], std::string(1, kCharacteristicsValueSeparator));
        characteristics[tokens[0]] = std::move(values);
    }
    return characteristics;
}

/// Brings `metadata` in line with the typed members, as writing does.
void FoldMetadata(PresetDataId& id)
{
    // Each condition below is the opposite of the default that UnfoldMetadata uses for a missing
    // key, so leaving out an entry and reading it back gives the same member. Keep the two
    // functions paired when adding a key. Entries not named here, such as the sample duration,
    // stay in the map and are written as they are.
    auto& m = id.metadata;
    // Has no typed member, so an entry that came in by reading is dropped at the next write.
    m.erase(MetadataKey::kTags);
    SetOrErase(m, MetadataKey::kPlaylistPreset, id.playlistPreset > 0, std::to_string(id.playlistPreset));
    SetOrErase(m, MetadataKey::kInstrumentPart1, id.instrumentPart1 != 0, std::to_string(id.instrumentPart1));
    // Tied to the part's instrument number, not to the version text: with instrumentPart1 at 0 the
    // version is dropped even if it is not empty.
    SetOrErase(m, MetadataKey::kInstVersionPart1, id.instrumentPart1 != 0, id.instVersionPart1);
    SetOrErase(m, MetadataKey::kInstrumentPart2, id.instrumentPart2 != 0, std::to_string(id.instrumentPart2));
    SetOrErase(m, MetadataKey::kInstVersionPart2, id.instrumentPart2 != 0, id.instVersionPart2);
    // Variation indexes use -1 for "none" because 0 is a valid value and has to be written.
    SetOrErase(m, MetadataKey::kInstrumentPart1VariationIdx, id.instrumentPart1VariationIdx != -1,
               std::to_string(id.instrumentPart1VariationIdx));
    SetOrErase(m, MetadataKey::kInstrumentPart2VariationIdx, id.instrumentPart2VariationIdx != -1,
               std::to_string(id.instrumentPart2VariationIdx));
    SetOrErase(m, MetadataKey::kSNVersionFirst, !id.snVersionFirst.empty(), id.snVersionFirst);
    SetOrErase(m, MetadataKey::kSNVersionLast, !id.snVersionLast.empty(), id.snVersionLast);
    SetOrErase(m, MetadataKey::kOriginalPackName, !id.originalPackName.empty(), id.originalPackName);
    SetOrErase(m, MetadataKey::kOriginalPresetName, !id.originalPresetName.empty(), id.originalPresetName);
    SetOrErase(m, MetadataKey::kOriginalFactory, id.originalFactory, "1");
    SetOrErase(m, MetadataKey::kArtist, !id.artist.empty(), id.artist);
    SetOrErase(m, MetadataKey::kSubtype, !id.subtype.empty(), id.subtype);
    SetOrErase(m, MetadataKey::kType, !id.type.empty(), id.type);
    SetOrErase(m, MetadataKey::kCharacteristics, !id.characteristics.empty(),
               EncodeCharacteristics(id.characteristics));
    SetOrErase(m, MetadataKey::kHardwareVersion, id.hardwareVersion != -1, std::to_string(id.hardwareVersion));
    SetOrErase(m, MetadataKey::kIsInitPreset, id.isInitPreset != -1, std::to_string(id.isInitPreset));
}

/// A metadata number: leading white space skipped, an optional sign, digits; the rest ignored.
std::int32_t ParseMetadataNumber(const std::string& key, const std::string& text)
{
    std::size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || (text[start] >= '\t' && text[start] <= '\r')))
        ++start;
    // std::from_chars does not accept a plus sign, so it is skipped by hand. It stays when a minus
    // follows, so "+-5" is rejected rather than read as -5; a lone "+" is rejected too.
    if (start < text.size() && text[start] == '+' && start + 1 < text.size() && text[start + 1] != '-')
        ++start;
    std::int32_t value = 0;
    const auto result = std::from_chars(text.data() + start, text.data() + text.size(), value);
    // Reached when no digit starts the number, as with an empty or all-blank text. For " +12abc"
    // parsing stops at "a" and gives 12, which is accepted. "3000000000" takes the next branch, as
    // it exceeds 2147483647.
    if (result.ec == std::errc::invalid_argument)
        THROW_CEXCEPTION("Preset archive: metadata entry \"" + key + "\" is not a number: \"" + text + "\"");
    if (result.ec == std::errc::result_out_of_range)
        THROW_CEXCEPTION("Preset archive: metadata entry \"" + key + "\" is out of the signed 32-bit range: \"" +
                         text + "\"");
    return value;
}

/// Sets the typed members from `metadata`, as reading does.
void UnfoldMetadata(PresetDataId& id)
{
    const auto& m = id.metadata;
    // A missing key gives the default, while a key that is present but malformed throws and so
    // fails the whole read.
    auto number = [&](const char* key, std::int32_t absent) {
        const auto it = m.find(key);
        return it == m.end() ? absent : ParseMetadataNumber(key, it->second);
    };
    auto text = [&](const char* key) {
        const auto it = m.find(key);
        return it == m.end() ? std::string() : it->second;
    };
    // Every member is assigned, even for missing keys, so no value from before the read survives
    // next to the new map.
    id.playlistPreset = number(MetadataKey::kPlaylistPreset, 0);
    id.instrumentPart1 = number(MetadataKey::kInstrumentPart1, 0);
    id.instVersionPart1 = text(MetadataKey::kInstVersionPart1);
    id.instrumentPart2 = number(MetadataKey::kInstrumentPart2, 0);
    id.instVersionPart2 = text(MetadataKey::kInstVersionPart2);
    id.instrumentPart1VariationIdx = number(MetadataKey::kInstrumentPart1VariationIdx, -1);
    id.instrumentPart2VariationIdx = number(MetadataKey::kInstrumentPart2VariationIdx, -1);
    id.snVersionFirst = text(MetadataKey::kSNVersionFirst);
    id.snVersionLast = text(MetadataKey::kSNVersionLast);
    id.originalPackName = text(MetadataKey::kOriginalPackName);
    id.originalPresetName = text(MetadataKey::kOriginalPresetName);
    // Written as "1", but any number above 0 counts as set.
    id.originalFactory = number(MetadataKey::kOriginalFactory, 0) > 0;
    id.artist = text(MetadataKey::kArtist);
    id.subtype = text(MetadataKey::kSubtype);
    id.type = text(MetadataKey::kType);
    const auto characteristics = m.find(MetadataKey::kCharacteristics);
    if (characteristics == m.end())
        id.characteristics.clear();
    else
        id.characteristics = DecodeCharacteristics(characteristics->second);
    id.hardwareVersion = number(MetadataKey::kHardwareVersion, -1);
    id.isInitPreset = number(MetadataKey::kIsInitPreset, -1);
}

// ---- Writing ---------------------------------------------------------------------------------------

void WriteTextVector(TextArchiveWriter& out, const std::vector<std::string>& texts)
{
    out.WriteClassPreamble(ArchiveClass::TextVector, kCollectionVersion);
    // The second argument is the version of the elements: kCollectionVersion for plain values and
    // pairs, the class's own kClassVersion for records, as in WriteIdVector and
    // WriteFilesToStream.
    out.WriteCount(texts.size(), kCollectionVersion);
    for (const std::string& text : texts)
        out.WriteText(text);
}

void WriteTextMap(TextArchiveWriter& out, const std::map<std::string, std::string>& map)
{
    out.WriteClassPreamble(ArchiveClass::TextTextMap, kCollectionVersion);
    out.WriteCount(map.size(), kCollectionVersion);
    for (const auto& [key, value] : map)
    {
        out.WriteClassPreamble(ArchiveClass::TextTextPair, kCollectionVersion);
        out.WriteText(key);
        out.WriteText(value);
    }
}

// Takes the identity by non-const reference because folding changes its metadata map. The field
// order has to match what ReadId expects for PresetDataId::kClassVersion: the map comes last,
// without the trailing fields of versions 8 and 9.
void WriteId(TextArchiveWriter& out, PresetDataId& id)
{
    out.WriteClassPreamble(ArchiveClass::PresetDataId, PresetDataId::kClassVersion);
    out.WriteText(id.name);
    out.WriteText(id.pack);
    out.WriteSigned(id.instrumentId);
    out.WriteText(id.soundDesigner);
    out.WriteText(id.legacyType);
    WriteTextVector(out, id.legacyCharacteristics);
    out.WriteBool(id.isFactory);
    out.WriteBool(id.isFavorite);
    out.WriteText(id.comment);
    out.WriteUnsigned(id.timeLastSave);
    out.WriteText(id.instrumentVersion);
    out.WriteUnsigned(id.flag1);
    out.WriteUnsigned(id.flag2);
    out.WriteUnsigned(id.flag3);
    out.WriteSigned(id.mode);
    out.WriteSigned(id.instrumentVariation);
    out.WriteClassPreamble(ArchiveClass::IntVector, kCollectionVersion);
    out.WriteCount(id.productIds.size(), kCollectionVersion);
    for (std::int32_t product : id.productIds)
        out.WriteSigned(product);
    out.WriteText(id.extraText);
    // Must run before the map is written, otherwise the archive would carry stale values for the
    // typed members. The map's entry count is written first, so the map has to be final by then.
    FoldMetadata(id);
    WriteTextMap(out, id.metadata);
}

void WriteIdVector(TextArchiveWriter& out, std::vector<PresetDataId>& ids)
{
    out.WriteClassPreamble(ArchiveClass::IdVector, kCollectionVersion);
    out.WriteCount(ids.size(), PresetDataId::kClassVersion);
    for (PresetDataId& id : ids)
        WriteId(out, id);
}

void WritePreset(TextArchiveWriter& out, PresetData& preset)
{
    out.WriteClassPreamble(ArchiveClass::PresetData, PresetData::kClassVersion);
    WriteId(out, preset.id);
    WriteIdVector(out, preset.parts);
    out.WriteClassPreamble(ArchiveClass::IdVectorVector, kCollectionVersion);
    out.WriteCount(preset.partParts.size(), kCollectionVersion);
    for (std::vector<PresetDataId>& ids : preset.partParts)
        WriteIdVector(out, ids);
    // NaN and infinities are replaced by 0 in the preset itself, not just in the output, so the
    // record in memory agrees with what was written.
    for (auto& entry : preset.paramValues)
        if (!std::isfinite(entry.second))
            entry.second = 0.0f;
    out.WriteClassPreamble(ArchiveClass::TextFloatMap, kCollectionVersion);
    out.WriteCount(preset.paramValues.size(), kCollectionVersion);
    for (const auto& [name, value] : preset.paramValues)
    {
        out.WriteClassPreamble(ArchiveClass::TextFloatPair, kCollectionVersion);
        out.WriteText(name);
        out.WriteFloat(value);
    }
    WriteTextMap(out, preset.textValues);
}

// ---- Reading ---------------------------------------------------------------------------------------

void ReadTextVector(TextArchiveReader& in, std::vector<std::string>& texts)
{
    in.ReadClassVersion(ArchiveClass::TextVector);
    texts.clear();
    const std::size_t count = in.ReadCount();
    for (std::size_t i = 0; i < count; ++i)
        texts.push_back(in.ReadText());
}

// A template so that the same code serves any map of text to text, whatever its exact type.
// Existing entries are cleared first; for a repeated key the last value wins, and keys out of
// order are still stored correctly, since the position is only a hint.
template <typename Map>
void ReadTextMap(TextArchiveReader& in, Map& map)
{
    in.ReadClassVersion(ArchiveClass::TextTextMap);
    map.clear();
    const std::size_t count = in.ReadCount();
    for (std::size_t i = 0; i < count; ++i)
    {
        in.ReadClassVersion(ArchiveClass::TextTextPair);
        std::string key = in.ReadText();
        std::string value = in.ReadText();
        // Keys arrive in ascending order: the end is the right hint.
        map.insert_or_assign(map.end(), std::move(key), std::move(value));
    }
}

// Reads an identity of any version up to kMaxReadVersion. Members that the stored layout lacks
// keep the value they had on entry, so the caller decides their defaults by what it passes in. The
// order of the reads is the format: a skipped field would shift everything after it.
void ReadId(TextArchiveReader& in, PresetDataId& id)
{
    const unsigned v = in.ReadClassVersion(ArchiveClass::PresetDataId);
    if (v > PresetDataId::kMaxReadVersion)
        THROW_CEXCEPTION("PresetDataId version " + std::to_string(v) + " is too high. Can't read preset.");
    // The oldest layout has four fields and no pack name, so the pack is derived from the factory
    // flag.
    if (v == 0)
    {
        id.name = in.ReadText();
        id.soundDesigner = in.ReadText();
        id.legacyType = in.ReadText();
        id.isFactory = in.ReadBool();
        id.pack = id.isFactory ? kFactoryFolderName : kUserFolderName;
        return;
    }
    id.name = in.ReadText();
    id.pack = in.ReadText();
    id.instrumentId = in.ReadInt32();
    id.soundDesigner = in.ReadText();
    id.legacyType = in.ReadText();
    ReadTextVector(in, id.legacyCharacteristics);
    id.isFactory = in.ReadBool();
    id.isFavorite = in.ReadBool();
    id.comment = in.ReadText();
    id.timeLastSave = in.ReadUInt64();
    id.instrumentVersion = in.ReadText();
    // The version checks follow the order of the fields in the stream. A version 3 identity, for
    // example, has the flags and the mode but neither variation nor product ids.
    if (v >= 2)
    {
        id.flag1 = in.ReadUInt8();
        id.flag2 = in.ReadUInt8();
        id.flag3 = in.ReadUInt8();
        id.mode = in.ReadInt32();
    }
    if (v >= 4)
        id.instrumentVariation = in.ReadInt32();
    if (v >= 5)
    {
        in.ReadClassVersion(ArchiveClass::IntVector);
        id.productIds.clear();
        const std::size_t count = in.ReadCount();
        for (std::size_t i = 0; i < count; ++i)
            id.productIds.push_back(in.ReadInt32());
        id.extraText = in.ReadText();
    }
    // Only version 6 stores this number as a field of its own. It is moved into the metadata map,
    // where 0 is expressed by having no entry.
    if (v == 6)
    {
        const std::uint64_t sampleDuration = in.ReadUInt64();
        if (sampleDuration != 0)
            id.metadata.emplace(MetadataKey::kSampleDuration, std::to_string(sampleDuration));
    }
    if (v >= 7)
    {
        ReadTextMap(in, id.metadata);
        // Needs the map that was just read. For versions below 7 the typed members it would set
        // are left alone.
        UnfoldMetadata(id);
    }
    if (v == 8 || v == 9)
    {
        // Versions 8 and 9 carry an extra text list that is not used; it is still read so that the
        // next field is found.
        std::vector<std::string> discarded;
        ReadTextVector(in, discarded);
    }
    // Comes after UnfoldMetadata on purpose: in version 9 this field overrides the value taken
    // from the map.
    if (v == 9)
        id.playlistPreset = in.ReadInt32();
}

void ReadIdVector(TextArchiveReader& in, std::vector<PresetDataId>& ids)
{
    in.ReadClassVersion(ArchiveClass::IdVector);
    ids.clear();
    const std::size_t count = in.ReadCount();
    // The element is created in place with its defaults, so fields missing from an old layout
    // start from those.
    for (std::size_t i = 0; i < count; ++i)
        ReadId(in, ids.emplace_back());
}

// Holds the values that a version 0 preset stores ahead of its identity until the identity has
// been read.
struct PresetHead
{
    std::uint8_t a = 0, b = 0, c = 0;
    std::int32_t mode = 0;
};

/// The preset's version, the head of version 0 and the identity.
unsigned ReadPresetBeginning(TextArchiveReader& in, PresetData& preset)
{
    const unsigned v = in.ReadClassVersion(ArchiveClass::PresetData);
    if (v > PresetData::kMaxReadVersion)
        THROW_CEXCEPTION("PresetData version " + std::to_string(v) + " is too high. Can't read preset.");
    PresetHead head;
    if (v == 0)
    {
        head.a = in.ReadUInt8();
        head.b = in.ReadUInt8();
        head.c = in.ReadUInt8();
        head.mode = in.ReadInt32();
        // The value is not kept, but it has to be consumed to reach the identity.
        in.ReadBool();
    }
    ReadId(in, preset.id);
    // Applied after ReadId because an identity of version 2 or later brings its own flags and
    // mode, which the head replaces. The order differs: the first stored byte goes to flag2 and
    // the second to flag1. Modes of 2 and above become 1, so a stored 3 gives 1 while 0 stays 0.
    if (v == 0)
    {
        preset.id.flag2 = head.a;
        preset.id.flag1 = head.b;
        preset.id.flag3 = head.c;
        preset.id.mode = head.mode >= 2 ? 1 : head.mode;
    }
    return v;
}

/// strtof's rule without its locale: leading white space, the longest numeric prefix.
bool ParseLeadingFloat(const std::string& text, float& value)
{
    std::size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || (text[start] >= '\t' && text[start] <= '\r')))
        ++start;
    if (start < text.size() && text[start] == '+' && start + 1 < text.size() && text[start + 1] != '-')
        ++start;
    const auto result = std::from_chars(text.data() + start, text.data() + text.size(), value, std::chars_format::general);
    return result.ec == std::errc();
}

void ReadPreset(TextArchiveReader& in, PresetData& preset)
{
    const unsigned v = ReadPresetBeginning(in, preset);
    ReadIdVector(in, preset.parts);
    // Older presets have no such list, and partParts then stays as the caller passed it.
    if (v >= 3)
    {
        in.ReadClassVersion(ArchiveClass::IdVectorVector);
        preset.partParts.clear();
        const std::size_t count = in.ReadCount();
        for (std::size_t i = 0; i < count; ++i)
            ReadIdVector(in, preset.partParts.emplace_back());
    }
    in.ReadClassVersion(ArchiveClass::TextFloatMap);
    preset.paramValues.clear();
    const std::size_t count = in.ReadCount();
    for (std::size_t i = 0; i < count; ++i)
    {
        in.ReadClassVersion(ArchiveClass::TextFloatPair);
        std::string name = in.ReadText();
        const float value = in.ReadFloat();
        preset.paramValues.insert_or_assign(preset.paramValues.end(), std::move(name), value);
    }
    ReadTextMap(in, preset.textValues);
    // Version 0 can hold numeric parameters among the texts. Those that begin with a number move
    // to paramValues, replacing a value of the same name: "0.25" becomes the float 0.25, while
    // "Saw" stays a text.
    if (v == 0)
    {
        for (auto it = preset.textValues.begin(); it != preset.textValues.end();)
        {
            float value = 0.0f;
            if (ParseLeadingFloat(it->second, value))
            {
                preset.paramValues.insert_or_assign(it->first, value);
                // erase returns the following element, so the iterator advances here or in the
                // else branch, never in both.
                it = preset.textValues.erase(it);
            }
            else
                ++it;
        }
    }
}

// Walks both maps side by side. As they are sorted by name, equal sets of names line up position
// by position, and a name mismatch means that the sets differ. Only the first difference is
// logged.
bool ParamValuesEqual(const std::map<std::string, float>& a, const std::map<std::string, float>& b)
{
    // Also keeps the loop in bounds, since it tests only the left iterator for the end.
    if (a.size() != b.size())
        return false;
    for (auto left = a.begin(), right = b.begin(); left != a.end(); ++left, ++right)
    {
        const float difference = std::fabs(left->second - right->second);
        // A difference that is not a number does not count.
        const bool valueDiffers = static_cast<double>(difference) >= 1e-5;
        if (left->first != right->first || valueDiffers)
        {
            CLog::GetInstance().Log("preset", CLog::kInfo, "Preset are different ", left->first, " : ", left->second,
                                    " =/= ", right->first, " : ", right->second);
            return false;
        }
    }
    return true;
}
} // namespace

// ---- PresetDataId ----------------------------------------------------------------------------------

PresetDataId::PresetDataId(std::string packText, std::string nameText, std::string typeText, std::string designer)
    : name(std::move(nameText)), pack(std::move(packText)), soundDesigner(std::move(designer)), type(std::move(typeText))
{
}

// A one-line description for people. Nothing here parses it back, and any mode other than 0 is
// shown as "Multi".
std::string PresetDataId::ToString() const
{
    std::string text = "p : " + name + " sd : " + soundDesigner + " pk : " + pack +
                       " i : " + GetInstrumentTableName(static_cast<std::uint32_t>(instrumentId)) + " " +
                       std::to_string(instrumentVariation) + " t : " + type + " st : " + subtype +
                       " m : " + (mode != 0 ? "Multi" : "Single") + " c : [";
    for (const auto& [key, values] : characteristics)
        text += " [" + key + ", " + stlutils::join(", ", values.begin(), values.end()) + "] ";
    text += "] (";
    text += isFactory ? "Factory" : "User";
    text += ")";
    return text;
}

// Builds root, then the factory or user folder, then pack, then name. The folder follows the
// argument, not the isFactory member, and an empty root gives a relative path.
std::filesystem::path PresetDataId::GetPresetPath(const std::filesystem::path& root, bool factory) const
{
    std::filesystem::path path = root;
    path /= factory ? kFactoryFolderName : kUserFolderName;
    path /= pack;
    path /= name;
    return path;
}

// Puts the instrument's name in front of the path built with an empty root: instrument, factory or
// user folder, pack, name.
std::filesystem::path PresetDataId::GetRelativePresetPath() const
{
    return std::filesystem::path(GetInstrumentName(static_cast<std::uint32_t>(instrumentId), true)) /
           GetPresetPath({}, isFactory);
}

nlohmann::json PresetDataId::ToJson() const
{
    nlohmann::json json = nlohmann::json::object();
    json["path"] = GetRelativePresetPath().string();
    // A factory preset is described by its path alone; a user preset also carries its name, type
    // and instrument.
    if (!isFactory)
    {
        json["preset_name"] = name;
        json["type_name"] = type;
        json["instrument_name"] = GetInstrumentTableName(static_cast<std::uint32_t>(instrumentId));
    }
    return json;
}

// Compares a chosen set of members. Others, among them instrumentVariation, productIds, extraText
// and the metadata map, do not take part, so two identities that differ only there are equal.
// IsDifferentFrom inherits this for the preset and for its parts.
bool PresetDataId::operator==(const PresetDataId& other) const
{
    return name == other.name && soundDesigner == other.soundDesigner && pack == other.pack &&
           artist == other.artist && type == other.type && subtype == other.subtype &&
           instrumentId == other.instrumentId && isFavorite == other.isFavorite &&
           characteristics == other.characteristics && comment == other.comment && isFactory == other.isFactory &&
           timeLastSave == other.timeLastSave && instrumentVersion == other.instrumentVersion &&
           flag1 == other.flag1 && flag2 == other.flag2 && flag3 == other.flag3 && mode == other.mode;
}

// ---- PresetData ------------------------------------------------------------------------------------

bool PresetData::IsDifferentFrom(const PresetData& other) const
{
    // Parameter values are compared with a tolerance, identities and texts exactly. As
    // timeLastSave belongs to the identity, a different save time alone makes two presets
    // different.
    if (!(id == other.id))
        return true;
    if (!ParamValuesEqual(paramValues, other.paramValues))
        return true;
    if (textValues != other.textValues)
        return true;
    if (parts != other.parts)
        return true;
    return partParts != other.partParts;
}

// Not const: writing folds metadata into the identities and replaces non-finite parameter values.
// The stream is handed over only in Close, so a throw while the archive is being built leaves it
// untouched.
void PresetData::WriteToStream(std::ostream& stream)
{
    TextArchiveWriter out;
    WritePreset(out, *this);
    out.Close(stream);
}

void PresetData::ReadFromStream(std::istream& stream)
{
    // Read into a copy so that a failed read leaves this record as it was.
    PresetData staged(*this);
    TextArchiveReader in(stream);
    ReadPreset(in, staged);
    // Closing comes before the move, so an error raised at the end of the archive also leaves this
    // record alone.
    in.Close();
    *this = std::move(staged);
}

// Reads just enough to know the identity, without the parts and parameter maps. It starts from the
// current id so that fields missing from old layouts keep their values, and leaves the rest of
// mPreset unchanged. The reader is not closed, as the archive has been read only in part.
void PresetDataParseHelper::ReadFromStream(std::istream& stream)
{
    PresetData staged;
    staged.id = mPreset.id;
    TextArchiveReader in(stream);
    ReadPresetBeginning(in, staged);
    mPreset.id = std::move(staged.id);
}

// ---- Side file and additional files ----------------------------------------------------------------

void PresetDataFactoryModified::WriteToStream(std::ostream& stream) const
{
    TextArchiveWriter out;
    out.WriteClassPreamble(ArchiveClass::FactoryModified, kClassVersion);
    out.WriteBool(isFavorite);
    out.Close(stream);
}

void PresetDataFactoryModified::ReadFromStream(std::istream& stream)
{
    TextArchiveReader in(stream);
    in.ReadClassVersion(ArchiveClass::FactoryModified);
    // Kept in a local until Close has returned, so a failed read does not change isFavorite.
    const bool favorite = in.ReadBool();
    in.Close();
    isFavorite = favorite;
}

void WriteFilesToStream(std::ostream& stream, const std::vector<FileToImport>& files)
{
    TextArchiveWriter out;
    out.WriteClassPreamble(ArchiveClass::FileVector, kCollectionVersion);
    out.WriteCount(files.size(), FileToImport::kClassVersion);
    for (const FileToImport& file : files)
    {
        std::string path = file.path.string();
        // Has to come before the replacement below: in valid UTF-8 a backslash byte is always a
        // whole character, so replacing bytes cannot damage a longer one. A bad path throws before
        // anything reaches the stream.
        if (!utf8::is_valid(path.begin(), path.end()))
            THROW_CEXCEPTION("Preset archive: the file path \"" + path + "\" is not valid UTF-8");
        // Stored paths use forward slashes on every platform: "Bank\Kick.wav" is written as
        // "Bank/Kick.wav".
        std::replace(path.begin(), path.end(), '\\', '/');
        out.WriteClassPreamble(ArchiveClass::FileToImport, FileToImport::kClassVersion);
        out.WriteText(path);
        out.WriteText(file.content);
    }
    out.Close(stream);
}

// Replaces the contents of files rather than appending, and only after the whole archive has been
// read and closed. One bad path rejects the whole set.
void ReadFilesFromStream(std::istream& stream, std::vector<FileToImport>& files)
{
    TextArchiveReader in(stream);
    in.ReadClassVersion(ArchiveClass::FileVector);
    std::vector<FileToImport> staged;
    const std::size_t count = in.ReadCount();
    for (std::size_t i = 0; i < count; ++i)
    {
        in.ReadClassVersion(ArchiveClass::FileToImport);
        std::string path = in.ReadText();
        if (!utf8::is_valid(path.begin(), path.end()))
            THROW_CEXCEPTION("Preset archive: a file path is not valid UTF-8");
        FileToImport& file = staged.emplace_back();
        file.path = std::filesystem::path(std::move(path));
        file.content = in.ReadText();
    }
    in.Close();
    files = std::move(staged);
}

} // namespace Corvane::JuceCorvaneLib
