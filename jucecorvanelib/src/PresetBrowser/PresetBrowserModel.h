#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "jucecorvanelib/src/Preset/PresetData.h"
#include "jucecorvanelib/src/Preset/TextValidation.h"
#include "jucecorvanelib/src/PresetBrowser/Database.h"

namespace Corvane::JuceCorvaneLib
{

/// The record's hide-in-browser flag: a new row stored from the record takes it.
inline bool& HiddenInBrowserFlag(PresetDataId& record) { return record.hiddenInBrowser; }
inline bool HiddenInBrowserFlag(const PresetDataId& record) { return record.hiddenInBrowser; }

/// One row of the result list.
struct ResultRow
{
    PresetDataId preset;
    std::int32_t presetKey = 0;
    std::string filePath;
    bool featured = false;
    bool umbrellaFactory = false;

    /// Sets every field, in the order of the result columns the sound-design tools build.
    void Assign(const std::string& bank, const std::string& name, const std::string& type, const std::string& soundDesigner,
                std::int32_t mode, std::int32_t instrumentId, std::int32_t part1Id, std::int32_t part2Id,
                std::int32_t part1Variation, std::int32_t part2Variation, const std::string& version,
                const std::string& part1Version, const std::string& part2Version, bool favorite, bool factory,
                bool umbrella, std::int32_t variation, std::int32_t key, const std::string& path,
                const std::string& subtype, bool isFeatured, const std::string& artistName);
};

/// Puts rows [first, last) into a uniformly random order: for i = 1 .. n - 1, a draw j in [0, i]
/// (32-bit draws, those past the last whole multiple of i + 1 rejected) and, when j != i, rows i
/// and j swap. The engine is any source of uniform 32-bit words (the model's mt19937 in use).
template <class Engine>
void ShuffleResultRange(std::vector<ResultRow>::iterator first, std::vector<ResultRow>::iterator last, Engine& engine)
{
    const auto n = static_cast<std::uint64_t>(last - first);
    for (std::uint64_t i = 1; i < n; ++i)
    {
        const std::uint64_t range = i + 1;
        const std::uint64_t scale = (std::uint64_t{1} << 32) / range;
        const std::uint64_t past = range * scale;
        std::uint64_t draw = 0;
        do
            draw = static_cast<std::uint64_t>(static_cast<std::uint32_t>(engine()));
        while (draw >= past);
        const std::uint64_t j = draw / scale;
        if (j != i)
            std::swap(first[static_cast<std::ptrdiff_t>(i)], first[static_cast<std::ptrdiff_t>(j)]);
    }
}

/// Name-to-key maps of the taxonomy tables, read once for bulk work.
struct TaxonomyKeyCache
{
    std::map<std::pair<std::string, bool>, std::int32_t> banks;
    std::map<std::string, std::int32_t> soundDesigners;
    std::map<std::string, std::int32_t> artists;
    std::map<std::string, std::int32_t> types;
    std::map<std::string, std::int32_t> legacyTypes;
    std::map<std::pair<std::string, std::int32_t>, std::int32_t> subtypes;
    std::map<std::pair<std::string, std::string>, std::int32_t> characteristics;
};

/// A tag as listed.
struct TagRecord
{
    std::string name;
    std::string displayName;
    std::string color;
};

/// Arguments of PresetBrowserModel::AddPreset.
struct PresetRowValues
{
    std::string name;
    std::int32_t typeV2Key = 0;
    std::int32_t subtypeV2Key = 0;
    std::uint32_t instrumentId = 0;
    std::int32_t soundDesignerKey = 0;
    std::int32_t packKey = 0;
    std::int32_t variationKey = 1;
    std::string filePath;
    std::string comment;
    std::uint64_t timeLastSave = 0;
    std::int32_t mode = 0;
    bool favorite = false;
    std::map<std::string, std::string> metadata;
    std::int32_t artistKey = 0;
    bool hidden = false;
    std::uint32_t part1InstrumentId = 0;
    std::uint32_t part2InstrumentId = 0;
    std::int32_t part1VariationKey = 1;
    std::int32_t part2VariationKey = 1;
    std::string instrumentVersion;
    std::string part1Version;
    std::string part2Version;
    std::int32_t legacyTypeKey = 0;
};

/// Arguments of PresetBrowserModel::UpdatePreset: empty key texts leave their column alone.
struct PresetRowUpdate
{
    std::string presetKey;
    std::string soundDesignerKey;
    bool favorite = false;
    std::string comment;
    std::uint64_t timeLastSave = 0;
    std::string mode;
    std::string typeV2Key;
    std::string subtypeV2Key;
    std::string packKey;
    std::string artistKey;
    std::string variationKey;
    std::string name;
    std::string filePath;
    bool updateComment = false;
    bool updateFavorite = false;
    bool hidden = false;
    std::uint32_t instrumentId = 0;
    std::string instrumentVersion;
    std::uint32_t part1InstrumentId = 0;
    std::uint32_t part2InstrumentId = 0;
    std::int32_t part1VariationKey = 1;
    std::int32_t part2VariationKey = 1;
    std::string part1Version;
    std::string part2Version;
    std::map<std::string, std::string> metadata;
    bool updateMetadata = false;
};

/// Byte-wise comparison after upper-casing through the global locale, bytes taken as signed
/// (UTF-8 sequences sort before ASCII); a prefix sorts first.
bool CompareNamesNoCase(const std::string& a, const std::string& b);
/// True when `name` is a table of the schema.
bool IsSchemaTable(const std::string& name);
/// A column name of the schema's form: lower-case letters, digits and '_' only.
bool IsPlainIdentifier(const std::string& name);

/// The built-in type that lists `subtype` for the instrument's vocabulary.
std::optional<std::string> FindBuiltInTypeOfSubtype(std::int32_t instrumentId, const std::string& subtype);

/// The WITH clause and the condition of the instrument filter.
struct InstrumentFilter
{
    std::string with;
    SqlFragment condition;
};
/// The instrument filter of the result queries; superseded instruments are skipped on request.
InstrumentFilter BuildInstrumentFilter(const std::vector<std::string>& instrumentKeys, bool skipSuperseded);
/// The ORDER BY expression of one sort kind (1 name ... 6 featured then name); empty for none.
std::string GetSortExpression(std::int32_t kind, bool descending);
/// The ORDER BY clause, possibly empty.
std::string BuildOrderByClause(bool favoritesFirst, bool sortModifier, std::int32_t primaryKind, bool primaryDescending,
                               std::int32_t secondaryKind, bool secondaryDescending, bool searchFirst);
/// The search ranking select item (name match 1, comment match 2), with its two bound patterns.
SqlFragment BuildSearchRankColumn(const std::string& searchText);
/// The head of the result query up to and including its FROM.
SqlFragment BuildResultSelectHead(const std::string& searchText);

/// Row readers: a preset record (context PresetDataId), an appended record (vector<PresetDataId>),
/// a result row appended to the model's list (context PresetBrowserModel).
int ReadPresetRecordRow(void* context, int columns, char** texts, char** names);
int AppendPresetRecordRow(void* context, int columns, char** texts, char** names);
int AppendResultRow(void* context, int columns, char** texts, char** names);

/// The preset database of one plug-in instance: owns the Database, creates and versions the
/// schema, carries the search state and the result list, and every row operation. Used on the
/// message thread; background work opens a connection of its own on the Database.
class PresetBrowserModel
{
public:
    static constexpr std::int32_t kSchemaVersion = 50;
    /// Number of tables of the schema.
    static constexpr std::size_t kTableCount = 37;

    /// Opens (or creates) the database at the absolute `databasePath` and writes the configured
    /// instruments. Never throws for a database problem: a refused path, a missing library or
    /// a file that cannot be opened leave the model unloaded (IsDatabaseOpen false). A file that
    /// SQLite reports as damaged is kept aside as "<path>.broken-<seconds>" and built anew.
    /// Raises CException for a configured instrument whose table version is 0.
    PresetBrowserModel(const std::string& databasePath, const std::vector<std::string>& instrumentNames,
                       const std::string& sqliteLibrary = Database::kSystemLibrary);

    /// True when the database file is open and usable.
    bool IsDatabaseOpen() const noexcept { return mDatabase && mDatabase->IsLoaded(); }
    /// The database; never null.
    Database& GetDatabase() noexcept { return *mDatabase; }
    /// The folder of the database file (the presets root).
    const std::filesystem::path& GetPresetsFolder() const noexcept { return mPresetsFolder; }

    // Schema
    void CreateTables();

    // Instruments, status values, featured presets
    void AddInstruments(const std::vector<std::string>& names);
    int SetStatus(const std::string& name, const std::string& value);
    /// Writes a status value with a given time stamp (seconds), e.g. to put back one read earlier.
    int SetStatus(const std::string& name, const std::string& value, std::uint64_t timestamp);
    int GetStatus(const std::string& name, std::string& value, std::uint64_t& timestamp);
    int SwapUpdateStatus(std::string& value, std::uint64_t& oldTimestamp);
    /// Replaces the instrument's featured rows from its "presets.featured.xml". False when the file
    /// is missing or cannot be parsed (rows unchanged); an item without "path" or with a
    /// non-boolean "ignore-not-existing" raises after the rows were deleted.
    bool LoadFeaturedPresets(std::uint32_t instrumentId);
    /// Deletes rows of `table` whose key is not referred to by `column` of `referringTable`.
    /// Table and column names must be names of the schema; others are refused.
    void DeleteUnusedRows(const std::string& table, const std::string& column, const std::string& referringTable,
                          const SqlFragment& condition = {}, const std::string& keyColumn = "");

    // Result list and current preset
    void SetCurrentPreset(const ResultRow& row, const std::string& path, std::int32_t index);
    void ResetCurrentPreset();
    std::vector<std::string> GetFilePaths(const std::vector<std::int32_t>& indexes) const;
    void ClearResults();
    std::int32_t ApplyPendingSelection();
    std::int32_t FindResultIndex(const PresetDataId& record, std::int32_t hint) const;
    void SelectNextResult(std::int32_t start);
    void SelectPreviousResult(std::int32_t start);

    // Record storage and caches
    /// Updates the row of `path` or adds one; the key of the row. A new row is hidden when the
    /// record's hide-in-browser flag is set or it is a playlist preset; a stored row keeps its own
    /// flag unless `keepStoredHidden` is false, when it takes the record's.
    std::int32_t StorePresetRecord(const PresetDataId& record, const std::string& path, std::uint64_t timeLastSave,
                                   bool keepStoredHidden = true);
    void InsertCharacteristics(const std::map<std::string, std::vector<std::string>>& characteristics);
    TaxonomyKeyCache LoadKeyCaches();

    // Taxonomy rows
    std::int32_t GetOrAddVariationKey(std::int32_t variationIndex, std::uint32_t instrumentId, bool create);
    std::int32_t GetOrAddPackKey(const std::string& name, bool factory);
    void AddPacks(const std::set<std::pair<std::string, bool>>& packs);
    std::int32_t GetOrAddSoundDesignerKey(const std::string& name);
    void AddSoundDesigners(const std::set<std::string>& names);
    std::int32_t GetOrAddArtistKey(const std::string& name);
    void AddArtists(std::set<std::string> names);
    void UpdateInstrument(std::uint32_t id);
    void AddInstrumentSet(const std::set<std::uint32_t>& ids);
    std::int32_t GetOrAddTypeKey(const std::string& name);
    void AddTypes(const std::set<std::string>& names);
    void AddLegacyTypes(const std::set<std::string>& names);
    std::int32_t GetOrAddSubtypeKey(const std::string& subtype, const std::string& type);
    void AddSubtypes(const std::set<std::pair<std::string, std::string>>& subtypes);
    std::string GetTypeKey(const std::string& type);
    std::string GetSubtypeKey(const std::string& subtype, const std::string& type);
    std::string GetCharacteristicTypeKey(const std::string& name);
    std::map<std::pair<std::string, std::string>, std::int32_t> GetCharacteristicKeys();

    // Preset rows
    std::int32_t AddPreset(const PresetRowValues& values);
    void UpdatePreset(const PresetRowUpdate& update);
    void RemovePreset(const std::string& presetKey, bool useTransaction);
    void LinkPresetToCharacteristics(const std::string& presetKey,
                                     const std::map<std::string, std::vector<std::string>>& characteristics,
                                     const std::map<std::pair<std::string, std::string>, std::int32_t>& cache);
    void SetPresetMetadata(const std::string& presetKey, const std::map<std::string, std::string>& metadata);
    void SetPresetFavorite(const std::string& presetKey, bool favorite);
    void SetPresetsFavorite(const std::vector<std::string>& presetKeys, bool favorite);
    std::string GetPresetKeyIdFromPath(const std::string& path);
    std::string GetPresetFilePath(const PresetDataId& preset, bool matchFactory);
    bool PresetExistsInPack(const PresetDataId& preset, bool matchFactory);
    std::string GetPackKey(const std::string& name, bool factory);
    std::vector<std::string> GetSubtypeNames(const std::string& type, std::uint32_t instrumentId);
    void ChangePresetPath(const std::string& oldPath, const std::string& newPath);
    void RenamePresetAtPath(const std::string& oldPath, const std::string& newName, const std::string& newPath);
    void RenamePack(const std::string& oldName, const std::string& newName);
    /// The path relative to the presets folder; empty (and logged) for a path outside it.
    std::string GetRelativePresetPath(const std::string& path) const;
    /// The one form of `file_path` used for every write and look-up.
    static std::string NormalizePresetPath(const std::string& path);

    // Tags
    std::vector<TagRecord> GetTags(bool menuOnly);
    void RemoveNonDefaultTags();
    std::vector<std::string> GetTagsOfPreset(const std::string& path);
    std::set<std::string> GetTagsOfPresets(const std::vector<std::string>& paths);
    std::string GetTagKey(const std::string& name);
    std::string GetTagNameFromDisplayName(const std::string& displayName);
    void AddTag(const std::string& name, const std::string& displayName, std::int32_t index, bool showInMenu,
                const std::string& color);
    void UpdateTag(const std::string& tagKey, const std::string& name, const std::string& displayName,
                   std::int32_t index, bool showInMenu, const std::string& color);
    void SetTagShowInMenu(const std::string& tagKey, bool show);

    // Playlists and songs
    std::vector<std::string> GetPlaylistNames(const std::string& instrumentId);
    void AddPlaylist(const std::string& name, const std::string& instrumentId, std::int32_t index);
    void TouchPlaylist(const std::string& name);
    std::string GetPlaylistKey(const std::string& name, const std::string& instrumentId);
    void DeletePlaylist(const std::string& playlistKey);
    void ClearPlaylistPresets(const std::string& playlistKey);
    bool SongExists(const std::string& playlistName, const std::string& instrumentId, const std::string& songName);
    void AddSong(const std::string& playlistKey, const std::string& name, std::int32_t index);
    void RenameSong(const std::string& playlistKey, const std::string& oldName, const std::string& newName);
    void SetSongIndex(const std::string& playlistKey, const std::string& name, std::int32_t index);
    std::string GetSongKey(const std::string& playlistKey, const std::string& name);

    /// The type text a result row shows.
    std::string GetTypeDisplayText(const PresetDataId& preset) const;

    // Search state
    std::string searchText;
    std::int32_t browsingMode = 0;
    bool favoritesFirst = false;
    bool sortModifier = false;
    std::int32_t primarySortKind = 1;
    bool primaryDescending = false;
    std::int32_t secondarySortKind = 3;
    bool secondaryDescending = false;
    bool firstMatchOnly = false;

    PresetDataId currentPreset;
    std::int32_t currentIndex = -1;
    std::vector<std::int32_t> selectedRows;
    std::int32_t pendingSelection = -1;
    std::vector<ResultRow> results;
    std::vector<std::string> instrumentKeys;
    std::string currentPath;
    /// Preset file paths listed from outside the browser, and the index of the current preset
    /// among them (-1 when none), which the browser controller keeps after every load.
    std::vector<std::string> presetPaths;
    std::int32_t presetPathIndex = -1;
    std::mt19937 random;

private:
    void OpenAndCheck(const std::string& sqliteLibrary);
    bool MoveBrokenFileAside();
    std::string QueryText(const SqlFragment& statement);
    std::vector<std::string> QueryList(const SqlFragment& statement);
    void MakeCurrent(std::size_t index);

    std::unique_ptr<Database> mDatabase;
    std::string mDatabasePath;
    std::filesystem::path mPresetsFolder;
};

} // namespace Corvane::JuceCorvaneLib
