#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include <juce_events/juce_events.h>

#include "jucecorvanelib/src/PresetBrowser/BrowseNode.h"
#include "jucecorvanelib/src/PresetBrowser/FilterControllers.h"
#include "jucecorvanelib/src/PresetBrowser/IPlaylistController.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserModel.h"
#include "jucecorvanelib/src/PresetBrowser/SmartFilledController.h"

namespace Corvane::JuceCorvaneLib
{

class IBrowserPresetManager;

/// The preset browser's controller: turns filter selections, search text, mode and sort order
/// into results, hands chosen presets to the preset manager and follows other instances
/// sharing the database through timer 0. Message thread only, except the background population.
class PresetBrowserController : public juce::MultiTimer
{
public:
    /// The instrument index of this product.
    static constexpr std::int32_t kInstrumentIndex = 73;
    /// An instance does not populate while another's "DBUpdate" "1" is at most this old (s).
    static constexpr std::uint64_t kPopulatingStaleAfterSeconds = 120;
    /// Nor within this many seconds after another finished (s).
    static constexpr std::uint64_t kRecentFinishSeconds = 10;
    static constexpr int kFirstTickAfterPopulationMs = 1000;
    static constexpr int kFirstTickAfterSkipMs = 500;
    static constexpr int kPollIntervalMs = 5000;

    /// Opens the model on the absolute `databasePath`; queries nothing and starts no timer.
    PresetBrowserController(const std::string& databasePath, IBrowserPresetManager* presetManager,
                            const std::vector<std::string>& instruments);
    ~PresetBrowserController() override;
    PresetBrowserController(const PresetBrowserController&) = delete;
    PresetBrowserController& operator=(const PresetBrowserController&) = delete;

    /// Creates the playlist controller, decides on the population (background task or inline),
    /// starts timer 0 and gives every filter list its definition.
    void Init(bool background);

    /// Timer 0: collects the population, refills after changes and polls the status rows.
    void timerCallback(int timerId) override;

    /// The playlist controller of this browser; the caller owns it. None here: the playlist
    /// subsystem's controller class overrides this.
    virtual std::unique_ptr<IPlaylistController> CreatePlaylistController();
    /// A filter list's selection changed.
    virtual void Refresh(SmartFilledController* changedList);
    /// Refills the filter lists from the database.
    virtual void UpdateSmartFilledControllers(bool refilter);
    /// Re-runs the result query.
    virtual void RefreshResults(bool keepSelection, bool notify);
    /// A filter list's selection was edited (the active-filters list follows).
    virtual void OnFilterSelectionEdited() {}
    /// Matching names: refills every shown list with the names that still lead to presets
    /// under the other lists' selections.
    virtual void UpdateSmartFilledMatchingNames();
    /// The condition that keeps presets hidden in the browser out.
    virtual SqlFragment GetVisibilityCondition(bool withoutLists);
    /// The WITH clause and condition of the instrument set.
    virtual InstrumentFilter GetInstrumentFilter(const std::vector<std::string>& instrumentKeys, bool skipSuperseded);
    /// Hook for the conditions just built; nothing here.
    virtual void OnFilterConditionsBuilt(SqlFragment&, const SqlFragment&, const SqlFragment&) {}

    /// The conditions of one search, each a bound fragment.
    struct FilterConditions
    {
        SqlFragment base;
        SqlFragment packs, types, characteristics, instrument, variations, artists, designers, search;
        SqlFragment joins;
        std::string with;
    };
    /// The conditions of the lists (unless `withoutLists`), the search text, the browsing mode,
    /// the visibility and the instrument set.
    FilterConditions BuildFilterConditions(const std::string& searchText, bool withoutLists);
    /// Runs the result query for the given search state and fills the model's result rows.
    void FilterPresetList(const std::string& searchText, std::int32_t browsingMode, bool favoritesFirst,
                          bool sortModifier, std::int32_t primaryKind, bool primaryDescending,
                          std::int32_t secondaryKind, bool secondaryDescending);
    /// Once in the controller's life: collects a finished population, else fills the lists.
    void PrepareFirstDisplay();
    /// Puts the result rows in random order (liked rows stay first in mode 1).
    bool shuffle = false;

    // Loading and stepping
    /// Clears the live playlist selection for a whole preset and hands the request on.
    void RequestPresetLoad(const std::filesystem::path& path, std::uint32_t part, std::uint32_t options,
                           std::uint32_t asynchronous);
    /// Makes a result row current (rows of instrument 0 leave the current preset alone) and
    /// requests its load; false for a missing row or path.
    virtual bool LoadResultAt(std::int32_t row);
    /// Requests the load of a file; a relative path that names no file is taken inside the
    /// database's folder.
    virtual bool LoadPresetFromPath(bool asynchronous, std::int32_t part, const std::string& path,
                                    std::int32_t options);
    /// Loads the focused row, else the current one.
    void LoadCurrentResultSafely();
    /// Moves the focus `step` rows (plus the encoder fraction), wrapping and skipping rows of
    /// instrument 0; returns the focused identity.
    virtual PresetDataId StepFocusedPreset(std::int32_t step, float fraction);
    /// Loads the focused row.
    virtual void LoadFocusedPreset() { LoadCurrentResultSafely(); }
    /// Steps the focus by `offset` and loads it.
    void LoadPresetAtOffset(std::int32_t offset);
    /// The preset manager loaded a preset: the row of its file becomes current.
    virtual void NotifyPresetLoaded(bool skipSync);
    /// Switches between all (0), liked (1), tagged (2) and user (3) presets.
    virtual void SetBrowseMode(std::int32_t mode, bool clearFilters);
    /// Clears every filter list; refreshes when asked.
    virtual void ClearAllFilters(bool refresh);
    /// Hook: a load was requested for the path (UTF-8).
    virtual void OnPresetLoadRequested(const std::string&) {}
    /// Hook: the focused row changed.
    virtual void OnFocusedPresetChanged() {}
    /// The fraction of encoder turns not yet turned into a step.
    float GetEncoderAccumulator() const noexcept { return mEncoderAccumulator; }

    // Favourites
    /// The file path stored for a preset key; empty when none.
    std::string GetPresetPathFromKey(const std::string& presetKey);
    /// Likes or unlikes a preset: a factory preset's mark goes into its side file, a user
    /// preset is rewritten; then the row, the result row and (in the liked views) the results
    /// follow. False when the file cannot be read or written.
    virtual bool SetFavorite(const std::string& presetKey, bool liked, bool isCurrent, std::int32_t indexHint,
                             bool updateDatabase);

    // Browse tree
    /// The item, title and extra texts of the browse cursor, and whether the item is the
    /// current preset.
    struct BrowseTexts
    {
        std::string item;
        std::string title;
        std::string extra;
        bool isCurrent = false;
    };
    /// Rebuilds the top-level nodes of the offered categories.
    virtual void BuildBrowseTree();
    /// Rebuilds "My Favorites" (liked sounds and the menu's tags).
    void AddFavoritesNode();
    /// Rebuilds "My Playlists" when there is a playlist.
    void AddPlaylistsNode();
    /// Jumps to the top-level node of a category (logged when there is none).
    void SetCurrentFilterCategory(std::int32_t category);
    virtual BrowseTexts GetBrowseTexts();
    BrowseNode& GetRootNode() noexcept { return mRoot; }
    BrowseNode* GetCurrentBrowseNode() const noexcept { return mCurrentNode; }
    /// Makes `node` current (null: not browsing).
    void SetCurrentBrowseNode(BrowseNode* node) noexcept { mCurrentNode = node; }
    /// Option presets-in-tree: the results level steps through the presets.
    bool presetsInTree = false;

    /// Collects the finished population task; returns the results-changed flag it cleared.
    bool OnPopulationFinished();

    PresetBrowserModel& GetModel() noexcept { return mModel; }
    IBrowserPresetManager* GetPresetManager() const noexcept { return mPresetManager; }
    IPlaylistController* GetPlaylistController() const noexcept { return mPlaylistController.get(); }
    bool IsBackgroundPopulationRunning() const noexcept { return mBackgroundPopulation.load(); }
    bool IsStopRequested() const noexcept { return mStopRequested.load(); }
    bool HasPopulationTask() const noexcept { return mPopulationTask.valid(); }
    /// Waits for the background population and collects it (for callers that must not poll).
    void WaitForPopulation();
    /// Raises the stop request and waits for the background population. A class that
    /// overrides PopulateDatabase calls it from its own destructor, before its part is gone.
    void StopBackgroundPopulation() noexcept;
    /// Whether the database file existed before it was opened (set by the plug-in controller).
    void SetDatabaseExisted(bool existed) noexcept { mDatabaseExisted = existed; }
    /// The preset manager's content folder: the extra samples folder.
    const std::filesystem::path& GetBrowserContentFolder() const noexcept { return mExtraSamplesFolder; }

    SmartFilledController banks;
    SmartFilledController types;
    SmartFilledController subtypes;
    FilterCharacteristicsController characteristics;
    SmartFilledController variations;
    SmartFilledController artists;
    SmartFilledController designers;
    SmartFilledController browserBanks;

protected:
    /// Fills the database from the preset folders; `synchronous` when run inside Init. The
    /// index upkeep overrides it; this one only ends the first population.
    virtual void PopulateDatabase(bool synchronous);
    /// True when the variation lists hold an offered record for this product.
    virtual bool AreVariationsOffered() const { return false; }
    /// Marks the results changed (the population calls it when it changed rows).
    void SetResultsChanged() noexcept { mResultsChanged.store(true); }
    /// The first-population flag, cleared once "DBUpdate" reads "0".
    bool IsFirstPopulation() const noexcept { return mFirstPopulation; }
    bool DatabaseExisted() const noexcept { return mDatabaseExisted; }
    /// The flags the background population shares with the message thread.
    const std::atomic<bool>& StopRequestFlag() const noexcept { return mStopRequested; }
    const std::atomic<bool>& BackgroundPopulationFlag() const noexcept { return mBackgroundPopulation; }

private:
    void GiveListsDefinitions();
    /// After a rebuild, puts the current node back on the node of the same path, else its
    /// nearest surviving ancestor, else clears it.
    void RefindCurrentNode(const std::vector<std::pair<std::int32_t, std::string>>& path);
    void StartBackgroundPopulation();

    IBrowserPresetManager* mPresetManager = nullptr;
    PresetBrowserModel mModel;
    bool mRefreshing = false;
    float mEncoderAccumulator = 0.0f;
    SqlFragment mLastResultCondition;
    std::string mDatabasePath;
    std::filesystem::path mExtraSamplesFolder;
    bool mFirstDisplayDone = false;
    std::atomic<bool> mBackgroundPopulation{false};
    std::future<void> mPopulationTask;
    std::atomic<bool> mResultsChanged{false};
    std::atomic<bool> mStopRequested{false};
    std::string mLastSeenStatus = "0";
    bool mFirstPopulation = false;
    bool mDatabaseExisted = true;
    std::unique_ptr<IPlaylistController> mPlaylistController;
    BrowseNode mRoot;
    BrowseNode* mCurrentNode = nullptr;
};

} // namespace Corvane::JuceCorvaneLib
