#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "jucecorvanelib/src/PresetBrowser/PresetBrowserModel.h"

namespace Corvane::JuceCorvaneLib
{

class PlaylistFile;

/// Stored preset file path -> (stored `time_last_save` text, preset key text).
using KnownPresetFiles = std::unordered_map<std::string, std::pair<std::string, std::string>>;

/// One preset file queued by the folder scan.
struct ScannedPresetFile
{
    PresetDataId record;
    /// The preset key text for a changed file, the file path for a new one.
    std::string keyOrPath;
    std::uint64_t lastWrite = 0;
    bool legacyPlaylist = false;
};

/// The taxonomy names met during one scan, stored in one transaction before the rows.
struct PresetTaxonomyCollector
{
    std::set<std::uint32_t> instruments;
    std::set<std::pair<std::string, bool>> packs;
    std::set<std::string> types;
    std::set<std::string> legacyTypes;
    std::map<std::string, std::set<std::string>> characteristics;
    std::set<std::string> soundDesigners;
    std::set<std::string> artists;
    std::set<std::pair<std::string, std::string>> subtypes;

    /// Adds every name of `record`; the part instruments of two-part presets when asked.
    void Add(const PresetDataId& record, bool withParts);
};

/// Folder names of the presets root that the population does not scan as instrument folders.
inline constexpr const char* kFactoryEditFolder = "FactoryEdit";
inline constexpr const char* kTmpFolder = "tmp";
inline constexpr const char* kSharedFolder = "Shared";
inline constexpr const char* kTagsFolder = "Tags";
inline constexpr const char* kPlaylistsFolder = "Playlists";
/// The descriptions of filter items, in the resources folder.
inline constexpr const char* kDescriptionsFile = "descriptions.xml";
/// Largest "descriptions.xml" read.
inline constexpr std::uintmax_t kMaxDescriptionsFileBytes = 16u * 1024u * 1024u;

/// Keeps the preset database in step with the preset files: the folder scan, the population
/// at start-up and the small upkeep operations they share. Works on the calling thread's
/// connection; shares only the two atomic flags with the controller that owns it.
class PresetIndex
{
public:
    /// Records queued before an intermediate commit of the scan (and of the fix-up).
    static constexpr int kScanBatch = 33;
    static constexpr int kFixupBatch = 31;

    PresetIndex(PresetBrowserModel& model, const std::atomic<bool>& stopRequested,
                const std::atomic<bool>& backgroundPopulation) noexcept
        : mModel(model), mStopRequested(stopRequested), mBackgroundPopulation(backgroundPopulation)
    {
    }

    // ---- Folder scan ----

    /// Scans one instrument folder (kind / bank / preset files) against `known` and writes the
    /// new and changed presets. `bankFilter` (empty: every bank) is compared ignoring case.
    /// The legacy folders of "Playlists" (playlist / song / part / preset files, no playlist
    /// file) become playlist files; a live playlist (it has its file) is not touched. True when
    /// at least one file was queued for writing.
    bool ProcessPresetsFiles(const std::string& folder, KnownPresetFiles& known, const std::string& bankFilter,
                             bool hide);
    /// Makes the playlist file (name, instrument) a legacy playlist folder becomes; without one
    /// the legacy folders are passed over.
    using LegacyPlaylistMaker =
        std::function<std::unique_ptr<PlaylistFile>(const std::string& name, const std::string& instrument)>;
    void SetLegacyPlaylistMaker(LegacyPlaylistMaker maker) { mLegacyPlaylistMaker = std::move(maker); }
    /// Adds the stored path, save time and key of the presets of `instrumentKey` (kAnyInstrumentKey: all).
    void FillPathsAndStamps(KnownPresetFiles& known, std::int32_t instrumentKey);
    /// Deletes the rows of presets of the instrument set whose file is gone, then cleans up and
    /// announces the change.
    void RemoveMissingPresets(const InstrumentFilter& instrumentFilter);
    /// Removes the rows of factory presets whose file lies under none of the kind folders of
    /// `root`'s instrument folders as they resolve now (a moved "Factory" link leaves the old
    /// target's files in place, where no scan reaches them).
    void RemoveFactoryPresetsOutside(const std::filesystem::path& root);
    /// Deletes the Preset_Id rows of `keys` (in one transaction outside the background).
    void DeletePresetRows(const std::vector<std::int64_t>& keys);
    /// Marks the factory presets of renamed instruments (`renamed`: former folder name to the
    /// present display name with version), then re-reads the presets stored without a type
    /// or subtype.
    void RefreshRenamedAndUntypedPresets(const std::map<std::string, std::string>& renamed);
    void RefreshRenamedAndUntypedPresets();
    /// Stores one preset file (time 0: the file's); returns its key.
    std::int32_t AddPresetFromFile(const PresetDataId& record, const std::string& path, std::uint64_t time,
                                   bool ownTransaction);
    /// Adds a preset row with the keys of `cache` (time 0: the file's); returns its key.
    std::uint32_t AddPresetRow(const PresetDataId& record, const std::string& path, const TaxonomyKeyCache& cache,
                               std::uint64_t time, bool useTransaction, bool hidden);
    /// Rewrites the row `key` from a re-read file; never throws.
    void UpdatePresetFromFile(const PresetDataId& record, const std::string& key, TaxonomyKeyCache& cache,
                              std::uint64_t time, bool hide);
    /// Inserts the characteristic types and names that are missing.
    void AddCharacteristics(const std::map<std::string, std::set<std::string>>& characteristics);

    // ---- Population ----

    /// What the population needs of its controller.
    struct PopulationContext
    {
        /// The database file existed before it was opened.
        bool databaseExisted = true;
        /// False when no presets folder is configured: the root is empty and nothing is scanned
        /// (the closing steps still run).
        bool withPresetsRoot = true;
        /// The instrument set of the browser (for the missing-file check).
        InstrumentFilter instrumentFilter;
        /// The resources folder holding "descriptions.xml"; empty: none.
        std::string resourcesFolder;
        /// Imports the legacy playlists, first of the population's steps (may be empty).
        std::function<void()> importLegacyPlaylists;
        /// Called after the own folder and at the end (may be empty).
        std::function<void()> onPresetsPopulated;
        /// Raises or clears the controller's results-changed flag as the folders are scanned, so
        /// that its timer may refresh while the population still runs (may be empty).
        std::function<void(bool)> setResultsChanged;
    };
    /// Brings the rows in line with the preset folders; the "DBUpdate" and "UpdateCounter" rows
    /// are reset at the end on every way out. Never throws. True when results changed.
    bool PopulateDatabase(const PopulationContext& context) noexcept;
    /// Increments "UpdateCounter" (a value that is no 32-bit number restarts at 0).
    void IncrementUpdateCounter();
    /// Deletes taxonomy and link rows that nothing refers to.
    void CleanUnusedEntries(bool useTransaction);
    /// Re-reads the variation of presets that still point at variation row 1.
    void FixDefaultVariationPresets();
    /// Sets the variation (and for instrument 7 the mode) of one preset row from its file.
    bool UpdatePresetVariation(const std::string& path);
    /// Imports "descriptions.xml" of `resourcesFolder` into `Descriptions`; false when it is
    /// missing, too large or unreadable (nothing changes then).
    bool ImportDescriptions(const std::string& resourcesFolder);
    /// Mirrors the built-in colour tags into their rows and files.
    void SyncBuiltInTags();

    bool IsStopRequested() const noexcept { return mStopRequested.load(); }
    PresetBrowserModel& GetModel() noexcept { return mModel; }

private:
    struct ScanState;
    bool ProcessPresetFileEntry(const std::filesystem::directory_entry& entry, ScanState& state);
    /// Reads the legacy playlist folders of `folder` into playlist files kept in `state`.
    void CollectLegacyPlaylists(const std::filesystem::path& folder, const std::string& instrument, ScanState& state);
    bool CollectPresetFile(const std::filesystem::path& path, PresetDataId& record, const std::string& fileName,
                           bool newFile, ScanState& state);
    void StoreCollectedNames(const PresetTaxonomyCollector& collector);
    bool InBackground() const noexcept { return mBackgroundPopulation.load(); }

    PresetBrowserModel& mModel;
    const std::atomic<bool>& mStopRequested;
    const std::atomic<bool>& mBackgroundPopulation;
    LegacyPlaylistMaker mLegacyPlaylistMaker;
};


/// The last-write time of a file in whole seconds since 1970; throws filesystem_error.
std::uint64_t GetFileTimeSeconds(const std::filesystem::path& path);

} // namespace Corvane::JuceCorvaneLib
