/*
 * Checks one preset in memory against naming, metadata, pack, comment, macro and mapping rules,
 * and adds the findings to an error or a warning report. ValidatePreset is the main path: it
 * leaves early for instruments that have a successor, builds the display text once and then runs
 * its checks one after another, so a finding in one group does not stop the next. The helpers in
 * the unnamed namespace also serve the PresetData methods at the end, which build the same
 * slot-prefixed keys as the macro checks. The preset is modified in one place, where its comment
 * is trimmed.
 */
#include "jucecorvanelib/src/sounddesign/validator/PresetChecks.h"
#include "basictools/common/Paths.h"

#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/MappedIdEditor.h"
#include "jucecorvanelib/src/Preset/TextValidation.h"
#include "basictools/common/StringUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace Corvane::JuceCorvaneLib::SoundDesignManager
{

// Lookup is by whole blank-separated word and case-sensitive. Punctuation stays part of a word,
// which is why "it)" has its own entry beside "it".
const std::set<std::string_view> kSmallWords = {
    "and", "to", "in", "of", "is", "as", "at", "a",  "an", "it", "or", "on", "the", "&", "n",  "for",
    "into", "w", "with", "m7", "m9", "bpm", "la", "du", "le", "un", "les", "des", "ne", "de", "it)",
};

// Compared with the whole field, so a different case or an extra blank makes a designer count as
// unknown.
const std::set<std::string_view> kSoundDesignerNames = {"Jonas Varga", "Mira Quell", "Tessaro Sound Team"};
const std::set<std::string_view> kTributeArtistNames = {"Ondine Rask", "The Lowmark Trio"};
// ValidatePreset lowers the preset name before it searches for this word, so a capital letter here
// would never match.
const std::string_view kForbiddenBrandWord = "quorvex";
// Matched against the whole name in its original case; an exempt name with a suffix is still
// reported.
const std::set<std::string_view> kBrandWordExemptNames = {"Quorvex Drift"};

namespace
{

// Presets of this instrument get exceptions in several places below: in mode 0 their own pack list
// and no subtype check, a comment opening with ".IN", and a missing variation parameter.
constexpr std::int32_t kLegacyBanksInstrumentId = kMultiVoiceTenInstrumentId;
constexpr const char* kTemplateType = "Template";
constexpr const char* kDefaultPresetName = "Default";
// Macros and destinations are numbered from 1 in the keys, so the last key of a slot is
// "Macro4_Mapped36" and a slot has at most 4 * 36 = 144 destinations.
constexpr std::int32_t kMacroCount = 4;
constexpr std::int32_t kMacroDestinationCount = 36;

// Deliberately a set without entries rather than a null pointer: it accepts no extra pack, yet its
// non-null address keeps ValidatePreset from setting the changed flag for a pack finding.
const std::set<std::string_view> kNoFactoryPacks;

// A leading digit or quote settles the question for the whole word, so "80s" and "'til" pass
// although small letters follow.
bool IsCapitalExempt(char first)
{
    return (first >= '0' && first <= '9') || first == '\'' || first == '"';
}

// Tests one byte. The first byte of an accented UTF-8 letter is outside the range, so such a word
// gives no capital finding.
bool IsLowerAscii(char c)
{
    return c >= 'a' && c <= 'z';
}

bool IsUpperAscii(char c)
{
    return c >= 'A' && c <= 'Z';
}

bool Contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

/// The pieces of `text` between blanks, empty pieces skipped.
std::vector<std::string_view> SplitWords(std::string_view text)
{
    // The views point into the caller's text and own nothing, so that text must stay alive and
    // unchanged while the words are in use.
    std::vector<std::string_view> words;
    SplitToViews(text, words, " ");
    return words;
}

/// A word that needs a capital letter and starts with a small one.
bool IsUncapitalisedWord(std::string_view word, bool acceptOpenings)
{
    // Reading the first character needs a non-empty word, which SplitWords provides by skipping
    // empty pieces.
    if (kSmallWords.count(word) != 0 || IsCapitalExempt(word[0]) || !IsLowerAscii(word[0]))
        return false;
    // Preset names may open a word with "w" before a capital, with "d'" or with "dB"; pack names
    // may not. "wStrings" therefore passes in a name and is reported in a pack.
    if (acceptOpenings && word.size() >= 2 &&
        ((word[0] == 'w' && IsUpperAscii(word[1])) || word.substr(0, 2) == "d'" || word.substr(0, 2) == "dB"))
        return false;
    return true;
}

// The main slot uses bare keys and the parts use prefixed ones: slot 0 gives "Macro1_Mapped1",
// slot 2 gives "_Slot2_Macro1_Mapped1".
std::string SlotPrefix(std::int32_t slot)
{
    return slot == 0 ? std::string() : "_Slot" + std::to_string(slot) + "_";
}

// Any slot other than 0 and 1 is taken as the second part, so callers must stay within 0 to 2.
std::int32_t InstrumentOfSlot(const PresetDataId& id, std::int32_t slot)
{
    return slot == 0 ? id.instrumentId : slot == 1 ? id.instrumentPart1 : id.instrumentPart2;
}

/// The variations of `instrumentId` in `variations`, or in InstrumentVariations() when null;
/// instrument 0 (an empty slot) has none.
const VariationInfo* FindVariationIn(const std::map<std::int32_t, VariationInfo>* variations,
                                     std::int32_t instrumentId)
{
    if (instrumentId == 0)
        return nullptr;
    if (variations == nullptr)
        return FindVariationInfo(instrumentId);
    // The result points into the caller's map, which has to outlive its use.
    const auto entry = variations->find(instrumentId);
    return entry == variations->end() ? nullptr : &entry->second;
}

void CheckCharacteristics(PresetValidationReport& errors, PresetValidationReport& warnings, const PresetData& preset,
                          const CharacteristicCategoryMap& table, const std::string& display, bool productIsEffect)
{
    const PresetDataId& id = preset.id;
    // A Default preset must carry no subtype and no characteristics, so it returns before the
    // table lookup and never gets the warning about missing characteristics.
    if (id.name == kDefaultPresetName)
    {
        if (!productIsEffect && id.type != kTemplateType)
            errors.AddIssueForPreset(kIssueType, "Expected Type:Template for file " + display, preset);
        if (!id.subtype.empty())
            errors.AddIssueForPreset(kIssueSubtype, "Expected empty Subtype for file " + display, preset);
        // Adds one error for each category that holds values; a category present with an empty
        // list is accepted.
        for (const auto& [category, values] : id.characteristics)
            if (!values.empty())
                errors.AddIssueForPreset(kIssueCharacteristics, "Expected empty characs for file " + display, preset);
        return;
    }
    bool anyValue = false;
    for (const auto& [category, values] : id.characteristics)
    {
        // A category unknown to the table does not stop the loop: each of its values is then
        // reported on its own, like a value missing from a known category.
        const auto accepted = table.find(category);
        for (const std::string& value : values)
        {
            anyValue = true;
            if (accepted == table.end() ||
                std::find(accepted->second.begin(), accepted->second.end(), value) == accepted->second.end())
                errors.AddIssueForPreset(kIssueCharacteristics, category + "|" + value + " for file " + display, preset);
        }
    }
    // Any value counts here, even one reported as invalid above, so a preset does not get both
    // findings.
    if (!anyValue)
        warnings.AddIssueForPreset(kIssueCharacteristics, "No characteristic on file " + display, preset);
}

void CheckComment(PresetValidationReport& warnings, PresetData& preset, const std::string& display)
{
    // Trimming comes first so that the length, last-character and first-character tests ignore
    // surrounding white space. The result is written back to the preset without setting the
    // changed flag.
    preset.id.comment = TrimSpaces(preset.id.comment);
    const std::string& comment = preset.id.comment;
    // Returning here also guarantees at least two bytes for the back() and [0] accesses below. A
    // single character counts as no comment.
    if (comment.size() < 2)
    {
        warnings.AddIssueForPreset(kIssueNoComment, display, preset);
        return;
    }
    // Does not return, so findings can add up: "warm pad" has 8 bytes and gets the short, the
    // ending and the capital warning.
    if (comment.size() < 20)
        warnings.AddIssueForPreset(kIssueCommentShort, display, preset);
    const char last = comment.back();
    if (last != '.' && last != '?' && last != '!')
        warnings.AddIssueForPreset(kIssueCommentEnd, display, preset);
    const bool indexComment = preset.id.instrumentId == kLegacyBanksInstrumentId && comment.rfind(".IN", 0) == 0;
    // Asks for an ASCII capital rather than for the absence of a small letter, so a comment
    // opening with a bracket is reported as well.
    if (!IsUpperAscii(comment[0]) && !IsCapitalExempt(comment[0]) && !indexComment)
        warnings.AddIssueForPreset(kIssueCommentCapital, display, preset);
}

bool IsPackAccepted(const PresetDataId& id, const std::vector<std::string>& allowedPacks)
{
    // The packs passed by the caller are tried first; the built-in names can only add to them.
    if (std::find(allowedPacks.begin(), allowedPacks.end(), id.pack) != allowedPacks.end())
        return true;
    const std::set<std::string_view>* factoryPacks = FindFactoryPackNames(id);
    return factoryPacks != nullptr && factoryPacks->count(id.pack) != 0;
}

std::string LowerAscii(std::string text)
{
    for (char& c : text)
        if (IsUpperAscii(c))
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

} // namespace

const std::set<std::string_view>* FindFactoryPackNames(const PresetDataId& id)
{
    // Only mode 0 gets the legacy names. Other modes of the same instrument fall through to null
    // and are held to the caller's packs alone.
    if (id.instrumentId == kLegacyBanksInstrumentId && id.mode == 0)
        return &kLegacyBankNames;
    if (id.instrumentId == kSequencerInstrumentId || id.instrumentId == kShortNameInstrumentId)
        return &kNoFactoryPacks;
    return nullptr;
}

// The name has to remain the last part, because ValidatePresetFile cuts it off again after the
// last slash.
std::string DisplayPath(const PresetDataId& id)
{
    return JoinPath({GetInstrumentName(static_cast<std::uint32_t>(id.instrumentId), true),
                     id.isFactory ? kFactoryFolderName : kUserFolderName, id.pack, id.name});
}

int CheckArchiveHeader(PresetValidationReport& errors, const std::string& path)
{
    std::string header;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        errors.AddIssue(kIssueFileOpen, path);
    else
    {
        char c = 0;
        // Reads at most 32 bytes and stops at a line end, so a large or binary file is never
        // loaded whole.
        while (header.size() < kExpectedArchiveHeader.size() && file.get(c) && c != '\n')
            header.push_back(c);
        // Cuts the header at its first zero byte, which also keeps it printable as text in the
        // message. Without a zero byte find returns npos, and min keeps the full length.
        header.resize(std::min(header.size(), header.find('\0')));
    }
    // The last character is the class version and may differ, so 31 of the 32 characters are
    // compared. A file that did not open leaves the header empty and fails here too.
    const std::size_t compared = kExpectedArchiveHeader.size() - 1;
    if (header.size() < compared || header.compare(0, compared, kExpectedArchiveHeader.substr(0, compared)) != 0)
        errors.AddIssue(kIssueArchiveHeader, path + " : " + header);
    if (header.size() < kExpectedArchiveHeader.size())
        return -1;
    // Reached only with all 32 characters read, so the index is valid. It is evaluated even after
    // a mismatch was reported: a final '7' gives 7, a letter gives -1.
    const char version = header[kExpectedArchiveHeader.size() - 1];
    return version >= '0' && version <= '9' ? version - '0' : -1;
}


bool IsVariationIndexValid(std::int32_t instrumentId, std::int32_t index,
                           const std::map<std::int32_t, VariationInfo>* variations)
{
    const VariationInfo* info = FindVariationIn(variations, instrumentId);
    // The sign is tested before the cast, since a negative index would turn into a huge size_t.
    // With three names, 0 to 2 are valid and 3 is not.
    return info == nullptr || (index >= 0 && static_cast<std::size_t>(index) < info->names.size());
}

bool IsMacroDestinationAssigned(const PresetData& preset, const std::string& key)
{
    const auto value = preset.textValues.find(key);
    if (value == preset.textValues.end())
        return false;
    const std::optional<std::int32_t> index = ReadMappedId(value->second);
    // Only -1 marks a present value as unassigned; an id of 0 counts as assigned.
    return index.has_value() && *index != -1;
}

void PresetCheckContext::CheckMacroRanges(std::int32_t slot) const
{
    const std::string prefix = SlotPrefix(slot);
    for (std::int32_t macro = 1; macro <= kMacroCount; ++macro)
        for (std::int32_t destination = 1; destination <= kMacroDestinationCount; ++destination)
        {
            const std::string macroKey = prefix + "Macro" + std::to_string(macro);
            const std::string number = std::to_string(destination);
            // The mapped key decides whether the bounds matter. Its presence is enough, even when
            // its value holds no assigned id, so leftover bounds without that key are ignored.
            if (!preset.textValues.contains(macroKey + "_Mapped" + number))
                continue;
            CheckMacroBound(macroKey + "_MinValue" + number);
            CheckMacroBound(macroKey + "_MaxValue" + number);
        }
}

void PresetCheckContext::CheckMacroBound(const std::string& parameterName) const
{
    const auto parameter = preset.paramValues.find(parameterName);
    if (parameter == preset.paramValues.end())
        return;
    const double x = parameter->second;
    constexpr double kTolerance = 0.00001;
    // The tolerance absorbs rounding at both ends: -0.000005 passes, while 1.00002 is off by
    // 0.00002 and is reported. A NaN fails every comparison and is reported as well.
    const bool inRange = std::abs(x) < kTolerance || std::abs(x - 1.0) < kTolerance || (x >= 0.0 && x <= 1.0);
    if (inRange)
        return;
    char value[64];
    std::snprintf(value, sizeof(value), "%f", x);
    report.AddIssueForPreset(kIssueMacroRange, parameterName + " " + value + " in " + displayPath, preset);
}

void PresetCheckContext::CheckPartActive(std::int32_t part) const
{
    // A missing switch gives no finding; only a stored value of 0.5 or less does.
    const auto parameter = preset.paramValues.find("Part" + std::to_string(part) + "_OnOff");
    if (parameter != preset.paramValues.end() && parameter->second <= 0.5f)
        report.AddIssueForPreset(kIssuePartOff, "Part " + std::to_string(part) + " should be ON in " + displayPath,
                                 preset);
}

void PresetCheckContext::CheckHardwareMappingFlag(const std::string& parameterName) const
{
    const auto parameter = preset.paramValues.find(parameterName);
    if (parameter != preset.paramValues.end() && parameter->second == 1.0f)
        report.AddIssueForPreset(kIssueHardwareMapping, "SNV mappings changed in preset " + displayPath, preset);
}

void ValidatePreset(PresetValidationReport& errors, PresetValidationReport& warnings, PresetData& preset,
                    const TypeSubtypeMap& types, const CharacteristicCategoryMap& characteristics,
                    const std::vector<std::string>& allowedPacks, bool& changed, bool productIsEffect)
{
    // Presets of a replaced instrument are skipped entirely: no issue is added, the comment stays
    // untrimmed and the changed flag keeps its value.
    if (FindSuccessorInstrument(preset.id.instrumentId).has_value())
        return;
    // A reference, not a copy, so the later checks see the comment as CheckComment leaves it.
    const PresetDataId& id = preset.id;
    const std::string display = DisplayPath(id);
    const bool hostMulti = id.instrumentId == kHostMultiInstrumentId;

    // The flag itself is left as it is; changed tells the caller that repairing this finding
    // alters the file. The favourite check works the same way.
    if (!id.isFactory)
    {
        errors.AddIssueForPreset(kIssueFactoryFlag, display, preset);
        changed = true;
    }
    if (id.isFavorite)
    {
        errors.AddIssueForPreset(kIssueFavoriteFlag, display, preset);
        changed = true;
    }
    if (hostMulti && id.mode == 0)
        errors.AddIssueForPreset(kIssueMultiMode, display, preset);

    // Short-circuits at the first inconsistent slot, so a preset gets at most one variation issue.
    // An empty slot has instrument 0 and counts as consistent.
    if (!preset.IsVariationConsistent(0) || !preset.IsVariationConsistent(1) || !preset.IsVariationConsistent(2))
        errors.AddIssueForPreset(kIssueVariation, display, preset);

    // An empty taxonomy switches off the type and subtype checks rather than rejecting every type.
    if (!types.empty())
    {
        const auto type = types.find(id.type);
        // The subtype is looked at only for a known type. A Template may leave it empty; for other
        // types an empty subtype is as invalid as an unlisted one, except in mode 0 of the legacy
        // banks instrument.
        if (type == types.end())
            errors.AddIssueForPreset(kIssueType, "Invalid Type " + id.type + " for file " + display, preset);
        else if (!(id.instrumentId == kLegacyBanksInstrumentId && id.mode == 0) &&
                 !(id.subtype.empty() && id.type == kTemplateType) &&
                 (id.subtype.empty() ||
                  std::find(type->second.begin(), type->second.end(), id.subtype) == type->second.end()))
            errors.AddIssueForPreset(kIssueSubtype,
                                     "Invalid SubType " + id.subtype + " [Type:" + id.type + "] for file " + display,
                                     preset);
    }

    if (kSoundDesignerNames.count(id.soundDesigner) == 0)
        errors.AddIssueForPreset(kIssueSoundDesigner,
                                 "Invalid Sound Designer " + id.soundDesigner + " for file " + display, preset);

    // The two branches exclude each other: a given artist must be known, and a missing one matters
    // only for a tribute pack. The blank before "Tribute" means that a pack called just "Tribute"
    // does not match.
    if (!id.artist.empty() && kTributeArtistNames.count(id.artist) == 0)
        errors.AddIssueForPreset(kIssueTributeArtist, "Invalid Tribute Artist " + id.artist + " for file " + display,
                                 preset);
    else if (id.artist.empty() && Contains(id.pack, " Tribute"))
        errors.AddIssueForPreset(kIssueTributeArtist,
                                 "Tribute pack " + id.pack + " have empty Tribute Artist for file" + display, preset);

    CheckCharacteristics(errors, warnings, preset, characteristics, display, productIsEffect);

    if (!IsPackAccepted(id, allowedPacks))
    {
        errors.AddIssueForPreset(kIssuePack, id.pack + " for file " + display, preset);
        // For instruments with a factory list, even the empty one, a wrong pack is reported
        // without marking the file for change.
        if (FindFactoryPackNames(id) == nullptr)
            changed = true;
    }

    for (const auto& [key, value] : preset.textValues)
        if (Contains(key, "__STATE__RESERVED__"))
        {
            warnings.AddIssueForPreset(kIssueReservedState, "Data param __STATE__RESERVED__ found for file " + display,
                                       preset);
            // One warning per preset is enough, however many keys contain the marker.
            break;
        }

    CheckComment(warnings, preset, display);

    // These views refer to id.pack, which nothing below modifies.
    const std::vector<std::string_view> packWords = SplitWords(id.pack);
    if (std::any_of(packWords.begin(), packWords.end(),
                    [](std::string_view word) { return IsUncapitalisedWord(word, false); }))
        errors.AddIssueForPreset(kIssuePackWordCapital, "Pack " + id.pack + " for file " + display, preset);
    if (Contains(id.pack, "_"))
        errors.AddIssueForPreset(kIssuePackUnderscore, id.pack, preset);
    if (kBrandWordExemptNames.count(id.name) == 0 && Contains(LowerAscii(id.name), kForbiddenBrandWord))
        errors.AddIssueForPreset(kIssueBrandWord, id.name, preset);
    // Counts bytes, not characters: 24 pass and 25 are reported, and an accented UTF-8 letter uses
    // more than one.
    if (id.pack.size() > kMaxPackNameBytes)
        errors.AddIssueForPreset(kIssuePackLength,
                                 std::to_string(kMaxPackNameBytes) + " characters max for instrument " +
                                     GetInstrumentNameForIndex(static_cast<std::uint32_t>(id.instrumentId)),
                                 preset);

    if (Contains(id.name, "( "))
        errors.AddIssueForPreset(kIssueNameOpeningBlank, display, preset);
    if (Contains(id.name, " )"))
        errors.AddIssueForPreset(kIssueNameClosingBlank, display, preset);
    if (Contains(id.name, "_"))
        errors.AddIssueForPreset(kIssueNameUnderscore, display, preset);
    const std::vector<std::string_view> nameWords = SplitWords(id.name);
    if (std::any_of(nameWords.begin(), nameWords.end(),
                    [](std::string_view word) { return IsUncapitalisedWord(word, true); }))
        errors.AddIssueForPreset(kIssueNameWordCapital, display, preset);

    // Range findings go to the warnings, while the second context below sends part and mapping
    // findings to the errors. Both hold references to display and the reports and must not outlive
    // this call.
    const PresetCheckContext ranges{preset, warnings, display};
    ranges.CheckMacroRanges(0);
    if (hostMulti)
    {
        ranges.CheckMacroRanges(1);
        ranges.CheckMacroRanges(2);
    }

    const PresetCheckContext mappings{preset, errors, display};
    if (hostMulti)
    {
        mappings.CheckPartActive(1);
        mappings.CheckPartActive(2);
        // Without two-part mode, no macro destination of the main slot may be assigned. Each
        // offending key gets its own error, so "Macro2_Mapped7" and "Macro2_Mapped8" give two.
        if (!id.IsTwoPartMulti())
            for (std::int32_t macro = 1; macro <= kMacroCount; ++macro)
                for (std::int32_t destination = 1; destination <= kMacroDestinationCount; ++destination)
                {
                    const std::string key = "Macro" + std::to_string(macro) + "_Mapped" + std::to_string(destination);
                    if (IsMacroDestinationAssigned(preset, key))
                        errors.AddIssueForPreset(kIssueMainSlotMacro, key + " mapped in " + display, preset);
                }
    }
    // Tried for every instrument, since an absent flag is simply skipped; a single preset normally
    // needs no special case here.
    for (const char* flag : {"HardwareMappingChanged", "_Slot1_HardwareMappingChanged", "_Slot2_HardwareMappingChanged"})
        mappings.CheckHardwareMappingFlag(flag);
}

} // namespace Corvane::JuceCorvaneLib::SoundDesignManager

namespace Corvane::JuceCorvaneLib
{

// The four tests are independent, so one name can collect several issues. The suffixes [PDATA] and
// [DISK] tell whether the stored name or the name passed by the caller holds the character.
void PresetData::ValidateName(PresetValidationReport& errors, const std::string& diskName) const
{
    using namespace SoundDesignManager;
    const std::string& name = id.name;
    const bool shortNames = id.instrumentId == SoundDesignManager::kShortNameInstrumentId;
    // The limit is inclusive and counts bytes: 13 bytes pass for the short-name instrument and 14
    // do not.
    const std::size_t limit = shortNames ? kMaxShortPresetNameBytes : kMaxPresetNameBytes;
    if (name.size() > limit)
        errors.AddIssue(kIssueNameLength,
                        name + " (" + std::to_string(limit) + " characters max for instrument " +
                            GetInstrumentName(static_cast<std::uint32_t>(id.instrumentId), true) + ")");
    if (const std::int32_t validity = CheckNameValidity(name); validity != kNameValid)
        errors.AddIssue(kIssueNameValidity, GetNameValidityMessage(validity, ""));
    if (FindDisallowedNameCharacter(name) != std::string_view::npos)
        errors.AddIssue(kIssueNameCharacter, name + " - [PDATA]");
    if (FindDisallowedNameCharacter(diskName) != std::string_view::npos)
        errors.AddIssue(kIssueNameCharacter, diskName + " - [DISK]");
}

// Compares the variation index derived from the slot's parameter with the index stored in the id,
// and for two-part multis also with the part's own copy. An instrument without variations is
// consistent by definition.
bool PresetData::IsVariationConsistent(std::int32_t slot, const std::map<std::int32_t, VariationInfo>* variations) const
{
    using SoundDesignManager::IsVariationIndexValid;
    const std::int32_t instrument = SoundDesignManager::InstrumentOfSlot(id, slot);
    const VariationInfo* info = SoundDesignManager::FindVariationIn(variations, instrument);
    if (info == nullptr)
        return true;
    const auto parameter = paramValues.find(SoundDesignManager::SlotPrefix(slot) + info->parameterName);
    // Without the parameter there is nothing to compare, which is accepted only for the legacy
    // banks instrument outside two-part multis.
    if (parameter == paramValues.end())
        return instrument == SoundDesignManager::kLegacyBanksInstrumentId && !id.IsTwoPartMulti();
    const std::int32_t index = VariationIndexFromValue(*info, parameter->second);
    // Agreement is not enough: if both sides say 5 but the instrument has three variations, the
    // preset is still inconsistent.
    if (slot == 0)
        return id.instrumentVariation == index && IsVariationIndexValid(instrument, index, variations);
    const std::int32_t stored = slot == 1 ? id.instrumentPart1VariationIdx : id.instrumentPart2VariationIdx;
    if (stored != index || !IsVariationIndexValid(instrument, index, variations))
        return false;
    if (!id.IsTwoPartMulti())
        return true;
    // Slot 1 maps to parts[0] and slot 2 to parts[1]. The size test guards the access, so a
    // two-part multi lacking that part is inconsistent.
    const std::size_t part = static_cast<std::size_t>(slot - 1);
    return part < parts.size() && parts[part].instrumentVariation == index;
}

} // namespace Corvane::JuceCorvaneLib
