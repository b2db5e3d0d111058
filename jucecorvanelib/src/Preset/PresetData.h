#pragma once

#include "basictools/common/Version.h"
#include "jucecorvanelib/src/Preset/StampedMap.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

struct VariationInfo;
class PresetValidationReport;

// ---- Names shared by the preset layer ----------------------------------------------------------

/// Factory kind: folder of factory presets, and `pack` of identities read from the oldest files.
inline constexpr const char* kFactoryFolderName = "Factory";
/// User kind, in the same two uses.
inline constexpr const char* kUserFolderName = "User";
/// The two kinds in this order, for callers that walk both.
inline constexpr std::array<const char*, 2> kPresetKindFolderNames{kFactoryFolderName, kUserFolderName};
/// Folder of the side files of factory presets; also used by the preset database.
inline constexpr const char* kFactoryEditFolderName = "FactoryEdit";
inline constexpr const char* kSharedFolderName = "Shared";
inline constexpr const char* kTagsFolderName = "Tags";
inline constexpr const char* kPlaylistsFolderName = "Playlists";
inline constexpr const char* kTmpFolderName = "tmp";
inline constexpr const char* kWildcard = "*";

/// Separators of the "Characteristics" metadata text: entries, group/values, values.
inline constexpr char kCharacteristicsEntrySeparator = ';';
inline constexpr char kCharacteristicsGroupSeparator = ',';
inline constexpr char kCharacteristicsValueSeparator = '|';

/// Keys of `PresetDataId::metadata` that carry typed members in the archive.
namespace MetadataKey
{
inline constexpr const char* kPlaylistPreset = "PlaylistPreset";
inline constexpr const char* kHardwareVersion = "HardwareVersion";
inline constexpr const char* kIsInitPreset = "IsInitPreset";
inline constexpr const char* kOriginalPackName = "OriginalPackName";
inline constexpr const char* kOriginalPresetName = "OriginalPresetName";
inline constexpr const char* kOriginalFactory = "OriginalFactory";
inline constexpr const char* kInstrumentPart1 = "InstrumentPart1";
inline constexpr const char* kInstrumentPart2 = "InstrumentPart2";
inline constexpr const char* kInstrumentPart1VariationIdx = "InstrumentPart1VariationIdx";
inline constexpr const char* kInstrumentPart2VariationIdx = "InstrumentPart2VariationIdx";
inline constexpr const char* kSNVersionFirst = "SNVersionFirst";
inline constexpr const char* kSNVersionLast = "SNVersionLast";
inline constexpr const char* kInstVersionPart1 = "InstVersionPart1";
inline constexpr const char* kInstVersionPart2 = "InstVersionPart2";
inline constexpr const char* kArtist = "Artist";
inline constexpr const char* kSubtype = "Subtype";
inline constexpr const char* kType = "Type";
inline constexpr const char* kCharacteristics = "Characteristics";
/// Dropped whenever an identity is archived.
inline constexpr const char* kTags = "Tags";
/// Added when an identity of class version 6 carries a sample duration.
inline constexpr const char* kSampleDuration = "SampleDuration";
} // namespace MetadataKey

/// One macro of a slot (0..3), or all four when absent.
using MacroSelector = std::optional<std::uint32_t>;

// ---- Records -------------------------------------------------------------------------------------

/// Identity and metadata of a preset. Members marked "not archived" live only in memory and
/// return to their defaults when a preset is written and read back; the typed metadata members
/// (from `playlistPreset` on) travel inside `metadata` in the archive.
struct PresetDataId
{
    std::string name;                                ///< Preset name.
    std::string pack;                                ///< Pack (bank) name.
    std::int32_t instrumentId = 0;                   ///< Row of the instrument table.
    std::string soundDesigner;                       ///< Sound designer name.
    std::string legacyType = "Unknown";              ///< Type text of old files.
    std::string fallbackType = "Custom";             ///< Type for unknown stored types (not archived).
    std::vector<std::string> legacyCharacteristics;  ///< Characteristics list of old files.
    bool isFactory = false;                          ///< Factory preset when true.
    bool isFavorite = false;                         ///< Favourite mark.
    std::string comment;                             ///< Free comment.
    std::uint64_t timeLastSave = 0;                  ///< Seconds since 1970-01-01 UTC.
    std::string instrumentVersion;                   ///< Version text of the saving instrument.
    std::int32_t instrumentVariation = -1;           ///< Variation index; -1 none.
    std::uint8_t flag1 = 0;                          ///< Carried, not interpreted.
    std::uint8_t flag2 = 0;                          ///< Carried, not interpreted.
    std::uint8_t flag3 = 0;                          ///< Carried, not interpreted.
    std::int32_t mode = 0;                           ///< 0 single, 1 multi-part preset.
    std::uint8_t auxFlag0 = 0;                       ///< Not archived.
    std::string auxText;                             ///< Not archived.
    bool auxFlag1 = false;                           ///< Not archived.
    bool auxFlag2 = false;                           ///< Not archived.
    std::vector<std::int32_t> productIds;            ///< Products (sound packs) of the preset.
    std::string extraText;                           ///< Carried, not interpreted.
    std::map<std::string, std::string> metadata;     ///< Open name/value metadata.
    std::int32_t playlistPreset = 0;                 ///< Non-zero for a playlist preset.
    std::int32_t hardwareVersion = -1;               ///< -1 absent.
    std::int32_t isInitPreset = -1;                  ///< -1 absent.
    std::string originalPackName;                    ///< Pack of the factory preset saved from.
    std::string originalPresetName;                  ///< Name of that factory preset.
    bool originalFactory = false;                    ///< Saved from a factory preset.
    std::int32_t instrumentPart1 = 0;                ///< Instrument of part 1; 0 none.
    std::int32_t instrumentPart2 = 0;                ///< Instrument of part 2; 0 none.
    std::int32_t instrumentPart1VariationIdx = -1;   ///< Variation of part 1; -1 none.
    std::int32_t instrumentPart2VariationIdx = -1;   ///< Variation of part 2; -1 none.
    std::string snVersionFirst;                      ///< First preset-library host version.
    std::string snVersionLast;                       ///< Last preset-library host version.
    std::string instVersionPart1;                    ///< Instrument version text of part 1.
    std::string instVersionPart2;                    ///< Instrument version text of part 2.
    std::string artist;                              ///< Artist name.
    std::string subtype;                             ///< Taxonomy subtype.
    std::string type;                                ///< Taxonomy type.
    std::map<std::string, std::vector<std::string>> characteristics; ///< Values by group.
    bool editLocked = false;                         ///< Not archived; while set, the information viewer does not edit.
    bool detached = false;                           ///< Not archived; while set and the preset is modified, the browser selects no row for it.
    bool hiddenInBrowser = false;                    ///< Not archived; the hide-in-browser flag of the preset's database row.

    /// Class version written to archives; versions 0 to kMaxReadVersion are read.
    static constexpr unsigned kClassVersion = 7;
    static constexpr unsigned kMaxReadVersion = 9;

    PresetDataId() = default;
    /// Fills `pack`, `name`, `type` and `soundDesigner`; every other member takes its default.
    PresetDataId(std::string pack, std::string name, std::string type, std::string soundDesigner);

    /// One-line text for logs: name, sound designer, pack, instrument, type, subtype, mode,
    /// characteristics and kind.
    std::string ToString() const;

    /// root / "Factory" or "User" / pack / name (no extension).
    std::filesystem::path GetPresetPath(const std::filesystem::path& root, bool factory) const;
    /// Versioned instrument display name / kind folder / pack / name.
    std::filesystem::path GetRelativePresetPath() const;
    /// {"path"} for factory presets; also "preset_name", "type_name" and "instrument_name" for
    /// user presets. All values are strings.
    nlohmann::json ToJson() const;

    /// Compares the identity members (name, sound designer, pack, artist, type, subtype,
    /// instrument, favourite, characteristics, comment, kind, save time, instrument version,
    /// flags, mode); every other member is ignored.
    bool operator==(const PresetDataId& other) const;
    bool operator!=(const PresetDataId& other) const { return !(*this == other); }

    // ---- Multi-part presets ----

    /// mode 1, instrument 1 or 60, and both part-header instruments non-zero.
    bool IsTwoPartMulti() const noexcept;

    // ---- Repairs of the taxonomy ----

    /// Brings type, subtype and characteristics of an older vocabulary up to date. Always true.
    bool ConvertLegacyTaxonomy();
    /// Keeps, in each known characteristic category, only the values it admits. Always true.
    bool FilterCharacteristics();
    /// Sets `type` to the first type listing `subtype`; true when `type` changed.
    bool UpdateTypeFromSubtype();
};

/// A whole preset: identity, parameter values and text values by name, and the identities of
/// its parts when it is a multi-part preset.
struct PresetData
{
    StampedMap<float> paramValues;                     ///< Parameter values by name.
    StampedMap<std::string> textValues;                ///< Values held as text, by name.
    PresetDataId id;                                   ///< Identity and metadata.
    std::vector<PresetDataId> parts;                   ///< Part n (from 1) is entry n-1.
    std::vector<std::vector<PresetDataId>> partParts;  ///< Parts of part i+1 in entry i.

    /// Class version written to archives; versions 0 to kMaxReadVersion are read.
    static constexpr unsigned kClassVersion = 7;
    static constexpr unsigned kMaxReadVersion = 9;

    PresetData() = default;
    /// A preset with a copy of `identity` and no values or parts.
    explicit PresetData(const PresetDataId& identity) : id(identity) {}

    /// True as soon as the identities, the parameter values (within 1e-5), the text values,
    /// the parts or the parts of parts differ. A differing parameter value is logged (info,
    /// category "preset").
    bool IsDifferentFrom(const PresetData& other) const;

    /// Writes the header and this preset as one text archive with its closing line break.
    /// Changes the record as writing does: non-finite values become 0 and `metadata` follows
    /// the typed members. Throws CException when the stream fails.
    void WriteToStream(std::ostream& stream);
    /// Reads one archive (header, preset, closing line break) into this preset, replacing what
    /// it held, and leaves the stream just after it. Throws CException on any fault; the record
    /// is then partly filled and must not be used.
    void ReadFromStream(std::istream& stream);

    // ---- Multi-part presets (slot n is entry n-1 of `parts`; slot 0 is the preset) ----

    /// (instrument id, part number 0, 1 or 2) of the instrument whose macros the preset keeps.
    std::pair<std::int32_t, std::int32_t> GetMainInstrumentId() const noexcept;
    /// The instrument of the first part, or of the preset itself when it is no container.
    std::int32_t GetFirstPartInstrumentId() const noexcept;
    /// Instrument of slot n; 0 (logged) when n is out of range.
    std::int32_t GetInstrumentIdOfSlot(std::uint32_t slot) const;
    /// Variation of slot n (a part's negative variation reads 0); -1 (logged) out of range.
    std::int32_t GetVariationOfSlot(std::uint32_t slot) const;
    /// Version text of slot n; "" (logged) out of range.
    std::string GetVersionOfSlot(std::uint32_t slot) const;
    /// (major, minor, patch) of the version of slot n; a fourth number is cut off first.
    Version GetVersionNumbersOfSlot(std::uint32_t slot) const;
    /// `id.instrumentId`, then the instrument of every part in order.
    std::vector<std::int32_t> GetInstrumentIds() const;
    /// Copies instrument, variation and version of slots 1 and 2 into the part headers;
    /// false when the preset is no container.
    bool UpdatePartHeaders();
    /// Sets "FX1_SELECTOR"/"FX2_SELECTOR" of a host multi from its first part's instrument.
    bool SetFxSelectorsFromSlotInstrument();
    /// Empties slot n of a container: its identity, its parts and every key under its prefix.
    bool RemoveSlot(std::uint32_t slot);
    /// Keeps only the values of child x of a multi-voice instrument, moved to child y.
    bool ConvertPresetChildXToChildY(std::int32_t childX, std::int32_t childY);
    /// The preset to load when `selected` is chosen for slot n of `current` (0 = the whole
    /// preset). A slot beyond `current.parts` is refused: the result is a copy of `current`.
    static PresetData BuildPresetForSlot(const PresetDataId& selected, const PresetData& current,
                                         std::uint32_t slot, std::int32_t instrumentId);

    // ---- Slots of the preset-library host's multi format (instrument 60) ----

    /// Wraps this single preset into slot 1 or 2 of a host multi of the given mode.
    bool ConvertPresetToSonariumSlot(std::uint32_t slot, std::int32_t mode);
    /// Replaces this container by the single preset of slot 1 or 2.
    bool ConvertSonariumSlotToPluginSingle(std::uint32_t slot, bool keepName);
    /// Puts `source` (a single preset) into slot 1 or 2 of this host multi.
    bool ReplaceSonariumSlotWithPluginSingle(const PresetData& source, std::uint32_t slot);

    // ---- Macros and mapped parameters ----

    /// Erases the listed keys; true when at least one entry was erased.
    bool RemoveParameters(const std::vector<std::string>& paramKeys, const std::vector<std::string>& textKeys);
    /// Erases the macro entries of a slot (one macro 0..3, or all four with the mapping
    /// families); false when nothing was erased or the index is 4 or more.
    bool RemoveMacrosParameters(std::int32_t slot, MacroSelector macroIndex = std::nullopt);
    /// Writes the default macro names under the main part's prefix. Always true.
    bool SetDefaultMacroNames(MacroSelector macroIndex = std::nullopt);
    /// Writes the macro names in their canonical case ("FX", else a capital first). Always true.
    bool NormalizeMacroNames();
    /// Erases every text value whose key holds "__STATE__RESERVED__"; true when one was erased.
    bool RemoveReservedStateValues();
    /// Erases the macro mappings of slot 0; true when one was erased.
    bool RemoveMacroMappings();

    // ---- Repairs after reading ----

    /// Runs every repair of an older preset in a fixed order. Always true.
    bool ApplyCompatibilityFixes();
    /// Repairs the parameter values of slot n (0 = the preset itself). Always true.
    bool ApplyParameterFixes(std::int32_t slot);
    /// Sets `id.instrumentVariation` from the variation parameter (instrument 7 also `mode`).
    void UpdateVariationFromParameters();
    /// Sets the variation of slot 0, 1 or 2 from its variation parameter; true when found.
    bool UpdateVariationOfSlotFromParameters(std::int32_t slot);
    /// True when the stored variation of slot 0 (the preset), 1 or 2 (its parts) is the one its
    /// variation parameter selects. `variations` stands in for InstrumentVariations() when given.
    /// Defined with the preset validator's checks, whose automatic fixes use it too.
    bool IsVariationConsistent(std::int32_t slot,
                               const std::map<std::int32_t, VariationInfo>* variations = nullptr) const;
    /// The name checks: length (32), validity as a file name (31), characters of the stored name
    /// and of `diskName` (30). Issues without preset. Defined with the preset validator's checks.
    void ValidateName(PresetValidationReport& errors, const std::string& diskName) const;

    // ---- Files (read flags: kReadCheckFileSystem, kReadApplyFixes) ----

    /// Reads a whole preset file into `preset`; false (logged) when it cannot be read.
    static bool ReadPresetFile(const std::filesystem::path& path, PresetData& preset, unsigned flags);
    /// Reads only the identity of a preset file; false (logged) when it cannot be read.
    static bool ReadPresetId(const std::filesystem::path& path, PresetDataId& id, unsigned flags);
    /// Writes `preset` through a temporary file that is read back and compared before it
    /// replaces `path`; on any failure of that road the old file stays as it was. Where the
    /// folder takes no temporary file, a writable file is rewritten in place and checked. A file
    /// that may not be written is refused.
    static bool WritePresetFile(const std::filesystem::path& path, PresetData& preset);
    /// Writes the preset at root / kind / pack / name; refuses an empty root and an empty or
    /// unsafe name or pack.
    bool SaveToFile(const std::string& root);
    /// Writes the preset at `fullPath`; refuses an empty name, pack or path.
    bool SaveToFileFromFullPath(const std::string& fullPath);
    /// Makes `id.name` and `id.pack` follow the file name and folder of `path`, and rewrites
    /// the file (as WritePresetFile) when they changed. A rewrite that fails throws, `id` unchanged.
    static void CheckPresetDataAgainstFileSystem(const std::filesystem::path& path, PresetDataId& id);
    /// Reads the favourite mark of a factory preset from its side file; false when absent.
    static bool ReadFactoryEditInfo(const std::filesystem::path& path, PresetDataId& id);
    /// Writes the favourite mark of a factory preset to its side file.
    static bool WriteFactoryEditInfo(const std::filesystem::path& path, const PresetDataId& id);
};

/// The favourite mark of a factory preset: the whole content of its side file.
struct PresetDataFactoryModified
{
    bool isFavorite = false; ///< Favourite mark.

    static constexpr unsigned kClassVersion = 7;

    /// Writes the side-file archive ("22 serialization::archive 10 0 7 <flag>" and "\n").
    void WriteToStream(std::ostream& stream) const;
    /// Reads a side-file archive. Throws CException on any fault.
    void ReadFromStream(std::istream& stream);
};

/// One additional file of an export bundle: its path inside the bundle and its bytes.
struct FileToImport
{
    std::filesystem::path path; ///< Archived as UTF-8 with every backslash written as "/".
    std::string content;        ///< The file's bytes.

    static constexpr unsigned kClassVersion = 1;
};

/// Writes an additional-files archive whose only object is the list. Throws CException when a
/// path is not valid UTF-8 or the stream fails.
void WriteFilesToStream(std::ostream& stream, const std::vector<FileToImport>& files);
/// Reads an additional-files archive into `files` (emptied first). Throws CException on any
/// fault.
void ReadFilesFromStream(std::istream& stream, std::vector<FileToImport>& files);

/// The identity-only view of a preset archive: reads the header, the preset's head and its
/// identity, then stops (the rest of the archive stays unread in the stream).
class PresetDataParseHelper
{
public:
    static constexpr unsigned kClassVersion = 0;

    /// Reads into `preset`, which the caller default-constructs and takes `id` from.
    explicit PresetDataParseHelper(PresetData& preset) noexcept : mPreset(preset) {}

    /// Reads the identity. Throws CException on any fault (version checks as for PresetData).
    void ReadFromStream(std::istream& stream);

private:
    PresetData& mPreset;
};

} // namespace Corvane::JuceCorvaneLib
