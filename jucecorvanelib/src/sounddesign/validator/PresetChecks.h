#pragma once

// The generic checks of the preset validator: the archive header, the preset name, and the
// metadata, taxonomy, comment, pack, macro and mapping rules of one preset read into memory.
// Every finding is an issue of a PresetValidationReport; nothing here writes a preset file.

#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetData.h"
#include "jucecorvanelib/src/Preset/PresetTaxonomy.h"
#include "jucecorvanelib/src/Preset/PresetValidationReport.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Corvane::JuceCorvaneLib::SoundDesignManager
{

/// Issue codes the validator raises.
enum ValidationIssueCode : std::int32_t
{
    kIssueCommentCapital = 0,
    kIssueCommentEnd = 1,
    kIssueNameOpeningBlank = 2,
    kIssueNameClosingBlank = 3,
    kIssueNameUnderscore = 4,
    kIssueNameWordCapital = 5,
    kIssuePackUnderscore = 6,
    kIssueVariation = 7,
    kIssueFactoryFlag = 8,
    kIssueFavoriteFlag = 9,
    kIssueCharacteristics = 10,
    kIssueSubtype = 11,
    kIssueMacroRange = 12,
    kIssueMainSlotMacro = 13,
    kIssuePartOff = 14,
    kIssueReservedState = 15,
    kIssueHardwareMapping = 16,
    kIssueGuideline = 17,
    kIssuePackWordCapital = 18,
    kIssueCommentShort = 19,
    kIssueNoComment = 20,
    kIssuePackLength = 21,
    kIssueType = 22,
    kIssueSoundDesigner = 23,
    kIssueTributeArtist = 24,
    kIssuePack = 25,
    kIssueBrandWord = 29,
    kIssueNameCharacter = 30,
    kIssueNameValidity = 31,
    kIssueNameLength = 32,
    kIssueFileOpen = 34,
    kIssueMultiMode = 35,
    kIssueClassVersion = 37,
    kIssueArchiveHeader = 38,
    kIssueUninterpretedSetting = 41,
    kIssueAlgorithm = 42,
    kIssueUnreadablePreset = 43,
    kIssueCommentSpelling = 44,
};

/// The header every preset archive starts with; the 32nd character is the preset's class version.
inline constexpr std::string_view kExpectedArchiveHeader = "22 serialization::archive 10 0 5";
/// Longest preset name in bytes, and the one of instrument 66.
inline constexpr std::size_t kMaxPresetNameBytes = 32;
inline constexpr std::size_t kMaxShortPresetNameBytes = 13;
inline constexpr std::int32_t kShortNameInstrumentId = 66;
/// Longest pack name in bytes.
inline constexpr std::size_t kMaxPackNameBytes = 24;

/// Words that need no capital letter in pack and preset names (exact match); the automatic
/// name and pack repairs leave them as they are too.
extern const std::set<std::string_view> kSmallWords;
/// The accepted sound designers and tribute artists.
extern const std::set<std::string_view> kSoundDesignerNames;
extern const std::set<std::string_view> kTributeArtistNames;
/// The packs accepted for presets of an instrument beside the pack under validation: the legacy
/// banks for single presets of instrument 26; none for instruments 22 and 66.
const std::set<std::string_view>* FindFactoryPackNames(const PresetDataId& id);
/// Another firm's brand word no preset name may contain (lower case), and the names exempt.
extern const std::string_view kForbiddenBrandWord;
extern const std::set<std::string_view> kBrandWordExemptNames;

/// How messages name a preset: versioned instrument display name, kind folder, pack and name,
/// joined by "/".
std::string DisplayPath(const PresetDataId& id);

/// Checks the first line of the archive at `path` against kExpectedArchiveHeader: 34 (and 38)
/// when the file cannot be opened, 38 when its first 31 characters differ. The result is the
/// 32nd character as a digit, -1 when there is none or it is no digit.
int CheckArchiveHeader(PresetValidationReport& errors, const std::string& path);

/// The generic checks of one preset. `allowedPacks` are the packs it may carry; `changed` is set
/// (never cleared) for the findings whose repair changes the file. The comment of `preset` is
/// trimmed of white space at both ends. `productIsEffect` tells whether the product's own row is
/// an effect, whose Default presets may carry any type.
void ValidatePreset(PresetValidationReport& errors, PresetValidationReport& warnings, PresetData& preset,
                    const TypeSubtypeMap& types, const CharacteristicCategoryMap& characteristics,
                    const std::vector<std::string>& allowedPacks, bool& changed,
                    bool productIsEffect = IsEffectInstrument(kProductInstrumentId));

/// True when `index` is a variation of `instrumentId` (any index for an instrument without
/// variations). `variations` stands in for InstrumentVariations() when given.
bool IsVariationIndexValid(std::int32_t instrumentId, std::int32_t index,
                           const std::map<std::int32_t, VariationInfo>* variations = nullptr);

/// What the macro, part and hardware-mapping checks share.
struct PresetCheckContext
{
    const PresetData& preset;
    PresetValidationReport& report;
    const std::string& displayPath;

    /// Checks the bounds of every mapped macro destination of slot 0, 1 or 2.
    void CheckMacroRanges(std::int32_t slot) const;
    /// 12 when the parameter is present and neither about 0, about 1 nor between them.
    void CheckMacroBound(const std::string& parameterName) const;
    /// 14 when part `part`'s switch is present and at most 0.5.
    void CheckPartActive(std::int32_t part) const;
    /// 16 when the flag is present and 1.
    void CheckHardwareMappingFlag(const std::string& parameterName) const;
};

/// True when the text value `key` is present and its first four bytes name a parameter (a value
/// shorter than four bytes counts as unassigned).
bool IsMacroDestinationAssigned(const PresetData& preset, const std::string& key);

} // namespace Corvane::JuceCorvaneLib::SoundDesignManager
