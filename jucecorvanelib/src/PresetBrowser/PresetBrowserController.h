#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <future>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <juce_events/juce_events.h>

#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetTaxonomy.h"
#include "jucecorvanelib/src/PresetBrowser/ActiveFiltersModel.h"
#include "jucecorvanelib/src/PresetBrowser/BrowseNode.h"
#include "jucecorvanelib/src/PresetBrowser/FilterControllers.h"
#include "jucecorvanelib/src/PresetBrowser/IPlaylistController.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserModel.h"
#include "jucecorvanelib/src/PresetBrowser/SmartFilledController.h"
#include "jucecorvanelib/src/PresetBrowser/TagsListModel.h"
#include "jucecorvanelib/src/PresetManager/IPresetBrowserController.h"
#include "jucecorvanelib/src/Utils/MessageThreadTimer.h"

namespace Corvane::JuceCorvaneLib
{

class IPresetManager;
class IPresetBrowserView;
class IBrowserToolbar;
class IOutputHWManager;
struct PresetLoadRequest;

/// One entry of a menu the controller offers to the views: a text with its action, a sub-menu
/// (`subEntries` not empty) or a separator.
struct ControllerMenuEntry
{
    std::string text;
    std::function<void()> action;
    std::vector<ControllerMenuEntry> subEntries;
    bool enabled = true;
    bool separator = false;
};

/// A named sub-menu the controller offers to the views.
struct ControllerMenu
{
    std::string name;
    std::vector<ControllerMenuEntry> entries;
};

/// An encoder move: whole steps and the fraction of a step turned.
struct EncoderMove
{
    std::int32_t step = 0;
    float fraction = 0.0f;
};

/// The preset browser's controller: turns filter selections, search text, mode and sort order
/// into results, hands chosen presets to the preset manager and follows other instances
/// sharing the database through timer 0. The preset manager owns it through the browser
/// controller interface. Message thread only, except the background population.
class PresetBrowserController : public MessageThreadMultiTimer, public IPresetBrowserController
{
public:
    /// Lets posted messages find out whether the controller still exists.
    struct Lifetime
    {
        JUCE_DECLARE_WEAK_REFERENCEABLE(Lifetime)
    };

    /// The instrument index of this product.
    static constexpr std::int32_t kInstrumentIndex = kProductInstrumentId;
    /// An instance does not populate while another's "DBUpdate" "1" is at most this old (s).
    static constexpr std::uint64_t kPopulatingStaleAfterSeconds = 120;
    /// Nor within this many seconds after another finished (s).
    static constexpr std::uint64_t kRecentFinishSeconds = 10;
    static constexpr int kFirstTickAfterPopulationMs = 1000;
    static constexpr int kFirstTickAfterSkipMs = 500;
    static constexpr int kPollIntervalMs = 5000;

    /// Opens the model on the absolute `databasePath`; queries nothing and starts no timer.
    PresetBrowserController(const std::string& databasePath, IPresetManager* presetManager,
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
    /// Re-runs the result query (`requery`) and hands the rows to the browser view's result list,
    /// which with `selectCurrent` selects the current preset's row.
    virtual void RefreshResults(bool requery, bool selectCurrent);
    /// A filter list's selection was edited (the active-filters list follows).
    virtual void OnFilterSelectionEdited() { RefreshActiveFilters(); }
    /// Matching names: refills every shown list with the names that still lead to presets
    /// under the other lists' selections.
    virtual void UpdateSmartFilledMatchingNames();
    /// Whether a list whose matching names follow the results is shown.
    bool MatchingListsShown() const noexcept;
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
    /// The distinct names of one taxonomy table whose lower-cased name contains `text` ("%" and
    /// "_" stay wildcards), among this product's presets shown in the browser and of the
    /// selected variation when there is one. The table and column are one of the search's four
    /// pairs (Types_V2/type_v2, Subtypes_V2/subtype_v2, Characteristics/characteristic_key,
    /// Packs/pack); any other pair gives an empty fragment. The text is bound, never written in.
    SqlFragment BuildNameSuggestionQuery(const std::string& table, const std::string& column,
                                         const std::string& text) const;
    /// The condition of the selected variation; empty when none is selected.
    SqlFragment SelectedVariationCondition() const;
    /// Narrows the browser to the variation of this product with that name (empty: none); a
    /// changed name refills the filter lists and refreshes the results.
    void SelectVariation(const std::string& name);
    bool IsVariationSelected() const noexcept { return mVariationSelected; }
    /// A condition every list and result query adds (with the metadata join); empty as
    /// constructed and nothing here sets it.
    void SetExtraQueryCondition(SqlFragment condition) { mExtraQueryCondition = std::move(condition); }
    const SqlFragment& GetExtraQueryCondition() const noexcept { return mExtraQueryCondition; }
    std::int32_t GetSelectedVariationKey() const noexcept { return mSelectedVariationKey; }
    const std::string& GetSelectedVariationName() const noexcept { return mSelectedVariationName; }
    /// Plain preset lists for menus and toolbars; the browser's results stay as they are. Mode 2
    /// and `kAnyInstrumentKey` filter nothing; the host multi's key is the browser's instrument set (for
    /// GetPresetsByTypesAndPacks only with `instrumentSet`). Only presets shown in the browser,
    /// in the result list's sort order.
    std::vector<PresetDataId> GetPresets(std::int32_t mode, std::int32_t instrumentKey);
    /// Factory selector: 0 (or any other value) factory packs, 1 user packs, 2 both. Empty
    /// names and lists filter nothing; every listed characteristic must be present.
    std::vector<PresetDataId> GetPresetsByTypesAndPacks(std::int32_t mode, const std::string& pack,
                                                        std::int32_t factorySelector, const std::string& type,
                                                        std::int32_t instrumentKey, const std::string& subtype,
                                                        const std::vector<std::string>& characteristics,
                                                        bool instrumentSet);
    /// The distinct type names of visible presets, case-insensitively sorted.
    std::vector<std::string> GetTypeNames(std::int32_t mode, const std::string& pack, std::int32_t factorySelector,
                                          std::int32_t instrumentKey);
    /// The names of packs with visible presets of the mode and instrument, case-insensitively
    /// sorted (selector 0 factory, 1 user, other values both).
    virtual std::vector<std::string> GetFilteredPackNames(std::int32_t factorySelector, std::int32_t mode,
                                                          std::int32_t instrumentKey);
    /// Runs the result query for the given search state and fills the model's result rows.
    void FilterPresetList(const std::string& searchText, std::int32_t browsingMode, bool favoritesFirst,
                          bool sortModifier, std::int32_t primaryKind, bool primaryDescending,
                          std::int32_t secondaryKind, bool secondaryDescending);
    /// Applies the stored result-list preferences (second column's kind, favourites and
    /// featured toggles) to the browser view's result list.
    void ApplyResultListPreferences();
    /// Once in the controller's life: collects a finished population, else fills the lists.
    void PrepareFirstDisplay();

    // Loading and stepping
    /// Clears the live playlist selection for a whole preset and hands the request on.
    void RequestPresetLoad(const std::filesystem::path& path, std::uint32_t part, std::uint32_t options,
                           std::uint32_t asynchronous, bool markModified = false);
    /// Makes a result row current (rows of instrument 0 leave the current preset alone) and
    /// requests its load; false for a missing row or path.
    virtual bool LoadResultAt(std::int32_t row);
    /// Requests the load of a file; a relative path that names no file is taken inside the
    /// database's folder.
    virtual bool LoadPresetFromPath(bool asynchronous, std::int32_t part, const std::string& path,
                                    std::int32_t options);
    /// The preset "New Preset" loads; none here.
    virtual std::filesystem::path GetNewPresetTemplatePath() const { return {}; }
    /// Loads the focused row, else the current one.
    void LoadCurrentResultSafely();
    /// Moves the focus `step` rows (plus the encoder fraction), wrapping and skipping rows of
    /// instrument 0; returns the focused identity.
    virtual PresetDataId StepFocusedPreset(std::int32_t step, float fraction);
    /// Loads the focused entry of the live playlist (when it is a preset), else the focused row.
    virtual void LoadFocusedPreset();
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
    /// Hook: the toolbar shows the selected preset of this path (UTF-8).
    virtual void OnPresetPathShown(const std::string&) {}
    /// The sub-menu offered for a clicked result row (none: the selection or the current
    /// preset); empty here.
    virtual ControllerMenu BuildRowMenu(std::optional<std::int32_t> row)
    {
        (void)row;
        return {};
    }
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
    /// Hook: the favourite state shown for the current preset was refreshed.
    virtual void NotifyFavoriteChange(bool) {}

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

    // Browser controller interface of the preset manager
    std::filesystem::path GetPresetFolderPath() const override;
    /// The extra samples folder (empty as constructed; nothing here sets it).
    std::filesystem::path GetContentFolder() const override { return mExtraSamplesFolder; }
    std::filesystem::path GetPresetFilePath(const PresetDataId& id) const override;
    bool PresetExists(const PresetDataId& id, bool checkFactory) const override;
    bool PresetNameExists(const std::string& name) const override;
    bool PackNameExists(const std::string& name) const override;
    bool AddOrUpdatePreset(const PresetDataId& id, const std::filesystem::path& file) override;
    std::filesystem::path GetCurrentPlaylistEntryPath() const override;
    void RefreshFilters(bool refilter) override { UpdateSmartFilledControllers(refilter); }
    void RefreshResults(int mode) override { RefreshResults(true, mode != 0); }
    void UpdateTimeLastOpen(const std::string& path) override { MarkPresetOpened(path); }

    /// Stamps the row of the file with the time of its opening. Off the message thread (the
    /// preset loader's worker) the update is posted to the message thread, whose connection
    /// it uses, so that it never runs inside the message thread's transaction.
    void MarkPresetOpened(const std::string& path);
    /// The key of a file's row, 0 when none.
    std::int32_t GetPresetKeyFromPath(const std::string& path);
    /// The stored record of one preset row (the last row matching `condition`, none: every row)
    /// with its variation index, characteristics and metadata; a default record when no row
    /// matches, apart from the variation index of the default variation key.
    PresetDataId GetPresetDataIdWhere(const SqlFragment& condition);
    virtual PresetDataId GetPresetDataIdFromKey(std::int32_t presetKey);
    PresetDataId GetPresetDataIdFromPath(const std::string& path);
    virtual std::string GetPresetFilePathOf(const PresetDataId& id, bool matchFactory);
    virtual std::uint32_t CountAllPresets();
    /// The presets of the model's instruments.
    virtual std::uint32_t CountInstrumentPresets();

    // Browse tree: controller-keyboard browsing
    /// Enters category browsing at the top level.
    virtual void EnterBrowseMode(EncoderMove move);
    /// Leaves category browsing; `out` gets the focused preset.
    virtual void LeaveBrowseMode(PresetDataId& out, bool refreshView);
    /// An encoder turn while browsing.
    virtual BrowseTexts OnBrowseTurn(EncoderMove move, bool wrap);
    /// An encoder press while browsing.
    virtual BrowseTexts OnBrowsePress(EncoderMove move, bool apply);
    virtual void BrowseSoundBanks();
    virtual void BrowseFromRoot();
    /// The keyboard's part tabs, start page and multi-filter pad: the browsers of this product
    /// show the main part only and offer neither, so a multi-filter press is declined.
    int GetCurrentPartTab() const noexcept { return 0; }
    bool SelectTab(int tab) noexcept { return (void)tab, true; }
    void SetStartPage(int page) noexcept { (void)page; }
    /// Whether the last restored host state carried browser settings (mode, playlist, stage view).
    void SetSettingsFromState(bool restored) noexcept { mSettingsFromState = restored; }
    bool AreSettingsFromState() const noexcept { return mSettingsFromState; }
    bool SelectMultiFilter(bool pressed) noexcept { return (void)pressed, false; }
    /// The store product ids of the listed sound banks that are purchasable packs, by bank name.
    std::vector<std::int32_t> GetProductIds() const;
    /// Goes up one level (levels of skip mode with at most one item are passed through).
    void BrowseUp(bool resetMode);
    void BrowseBackFromResults(std::int32_t step);
    /// Mirrors the cursor in the views' highlights.
    void ShowBrowseCursor();
    void MoveBrowseCursor(std::int32_t step, std::int32_t mode, bool wrap);
    void EnterBrowseNode(std::int32_t mode, bool apply);
    void PreviewBrowseNode(bool apply);
    void ApplyBrowseSelection();
    void ClickNodeView(BrowseNode& node);
    /// Moves the cursor from a Subtypes node to its parent.
    void StepOutOfSubtypesNode();
    /// Hooks of the browse tree; nothing here.
    virtual bool BrowseInLiveModeHook() { return true; }
    virtual void OnBrowseLevelChanged(std::int32_t) {}
    virtual void OnBrowseStepped() {}
    bool IsHardwareBrowsing() const noexcept { return mHardwareBrowse; }
    /// While the keyboard browses a filter list: clears that list's focused index, refreshes the
    /// lists and forgets the browsed node (another controller keyboard was chosen).
    void ClearKeyboardBrowseSelection();

    /// The options of controller-keyboard browsing (bits 0x2 ... 0x200 of its settings).
    struct BrowseOptions
    {
        bool presetsInTree = false;
        bool subtypeSelectsType = false;
        bool backEntry = false;
        bool firstResultOnPress = false;
        bool option40 = false; ///< Stored for the controller keyboard; not read here.
        bool stayAtStart = false;
        bool infoComponent = false;
    };

    // Stepping and modes
    /// Steps the result list (or the live playlist) back / forward, or the browse cursor while
    /// the keyboard browses.
    virtual void SelectPreviousPreset(bool force);
    virtual void SelectNextPreset(bool force);
    /// Makes the next / previous result current; the new current index, 0 when the selection
    /// started over, -1 when nothing moved.
    virtual std::int32_t StepToNextResult(bool wrap);
    virtual std::int32_t StepToPreviousResult(bool wrap);
    /// The category shortcut: the types (or "Multi") of a category number; the same category
    /// again turns it off.
    virtual bool SelectInstrumentCategory(std::int32_t current, std::int32_t category);
    /// A filter pad of the controller keyboard: in any display mode but 0, clicks the
    /// `number`-th (from 1) item that the list being browsed offers; false when nothing was
    /// clicked (mode 0, no list being browsed, a number past its items).
    bool SelectFilterByNumber(std::int32_t displayMode, std::int32_t number);
    /// The types filter becomes the current preset's type, when the types list offers it.
    void FilterByCategory();
    /// The identity of the focused row (or playlist entry).
    PresetDataId GetFocusedPresetId() const;
    virtual bool IsLivePlaylistActive() const;
    virtual std::int32_t GetLiveStepMode() const { return 0; }
    void SetSearchText(const std::string& text) { mModel.searchText = text; }

    /// The playlist operations of the browser (false for an index out of range).
    virtual bool OpenPlaylistAt(std::int32_t index);
    virtual bool CanStepInSong(std::int32_t offset);
    virtual bool SetLiveSongIndex(std::int32_t index);
    /// The arrow keys step the live playlist; false outside it and for other keys.
    virtual bool OnKeyboardButton(int keyCode);
    /// The preset manager's current identity (default without one).
    virtual PresetDataId GetCurrentPresetId() const;
    virtual std::string GetInstrumentNameOfPreset(const PresetDataId& preset) const;
    virtual std::string GetInstrumentNameOfIndex(std::int32_t index) const;
    /// True when one of the toolbar's two popups shows.
    virtual bool IsToolbarPopupShowing() const;

    // Favourites and selection questions
    /// Likes or unlikes the preset manager's current preset (its first part for a container).
    void SetCurrentPresetFavorite(bool liked);
    /// Toggles the liked state of the current row; the new state (false without a row).
    bool ToggleFavoriteOfCurrentRow();
    /// True without a browser view or with fewer than two selected rows.
    virtual bool IsSingleSelection() const;
    /// Whether the current preset may be overwritten by a save.
    virtual bool CanOverwriteCurrentPreset() const;
    /// Emits the browser view's update signal.
    virtual void NotifyBrowserUpdated();
    /// Pushes each list's enabled flag to its views again.
    virtual void ReapplyFilterListsEnabled();
    /// Refills the lists (and the results) while all presets are browsed.
    virtual void RefilterWhenBrowsingAll();

    // Result selection
    /// Makes the first result current and loads it.
    void SelectFirstResult();
    bool SelectResultByPath(const std::string& path);
    void SelectResultRow(const ResultRow& row, const std::string& path);
    void ClearResultSelection();
    virtual bool IsSelectionNotifyEnabled() const { return true; }

    // Binding and filter state
    /// Stores the toolbar; throws std::runtime_error for none.
    virtual void setToolbarComponent(IBrowserToolbar* toolbar);
    /// Forgets the toolbar when it is the one stored (a toolbar going away).
    void resetToolbarComponent(const IBrowserToolbar* toolbar) noexcept
    {
        if (mToolbar == toolbar)
            mToolbar = nullptr;
    }
    IBrowserToolbar* GetToolbar() const noexcept { return mToolbar; }
    /// Hands a queued load's outcome to the toolbar; nothing without one.
    void ShowLoadResult(int code, const std::string& error) override;
    /// Stores the browser panel and binds its filter components; throws std::runtime_error for
    /// none and CException for a panel without the packs or types lists.
    virtual void setBrowserComponent(IPresetBrowserView* browser);
    virtual void resetBrowserComponent() { mBrowserView = nullptr; }
    /// Shown: the first display; hidden: every pointer into the view is dropped.
    virtual void SetBrowserShown(bool shown);
    /// Any filter or search text in effect (one type alone does not count).
    bool HasActiveFilters() const;
    bool HasActiveFiltersExceptTypes() const;
    /// Rebuilds the active filters from the lists.
    void RefreshActiveFilters() { mActiveFilters.RefreshFromBrowser(); }
    /// Whether this is the store's controller, whose operations the store filters call (active
    /// filters and search values of kinds 5 and 6); false here.
    virtual bool HandlesStoreFilters() const { return false; }
    /// True for the store's controller while its page is attached and the store is open.
    virtual bool IsInStoreMode() const { return false; }
    /// Ends the store's mode when the browsing mode changes; nothing here.
    virtual void ClearStoreViewFlag() {}
    /// The store filter of kind 5 named `name`: the store pack of that name is selected. Nothing
    /// here.
    virtual void ToggleStoreFilter(const std::string& name) { (void)name; }
    /// The store filter of kind 6: the pack that holds the store preset `name` is selected and
    /// the preset shown. Nothing here.
    virtual void SelectStorePreset(const std::string& name) { (void)name; }
    /// The controller the preset manager holds when it is the store's, else null.
    PresetBrowserController* GetStoreFilterOwner() const;
    ActiveFiltersModel& GetActiveFilters() noexcept { return mActiveFilters; }
    IPresetBrowserView* GetBrowserView() const noexcept { return mBrowserView; }
    TagsListModel& GetTags() noexcept { return *mTags; }

    // Controller-keyboard pass-throughs and information
    virtual void ShowCurrentPresetOnKeyboard(bool flag);
    /// The keyboard's controlled part, 0 to 2 (other values are logged and refused).
    virtual void SelectKeyboardPart(std::int32_t part);
    virtual void UpdateKeyboardPartLights();
    virtual void CheckKeyboardPlaylistSelection();
    virtual void ShowPresetOnKeyboard(const PresetDataId& preset);
    virtual void ShowBrowseTextsOnKeyboard(const BrowseTexts& texts);
    virtual void SetInfoText(const std::string& text);
    virtual void SetInfoValue(std::int32_t value);
    virtual void RepaintInfo();
    /// The keyboard-lock state (0..2): state 2 holds the MIDI focus, which the browser view shows.
    void SetLockState(std::int32_t state);
    /// The MIDI controller chosen: stored and shown by the browser view.
    void OnControllerChanged(const std::string& name);
    /// A MIDI event arrived: the browser view shows the activity.
    void OnMidiEvent();
    /// Speaks a text when the accessibility announcements are on: hands it to the speaker (the
    /// plug-in controller, which holds that setting); nothing without one.
    virtual void SpeakText(const std::string& text)
    {
        if (mSpeaker)
            mSpeaker(text);
    }
    using Speaker = std::function<void(const std::string&)>;
    void SetSpeaker(Speaker speaker) { mSpeaker = std::move(speaker); }
    /// The spoken text of a browse step or list: "Browsing <title>, " (with the preset count for
    /// result, liked and tag lists) and the item; the prefix is spoken only when it changed.
    std::string AnnounceBrowsing(const BrowseTexts& texts);
    /// The prefix spoken last (the keyboard's preset steps share it).
    std::string& LastAnnouncedPrefix() noexcept { return mLastAnnouncedPrefix; }

    /// Guards posted messages against a deleted controller.
    juce::WeakReference<Lifetime> GetLifetime() const noexcept { return mLifetimeReference; }

    /// Collects the finished population task; returns the results-changed flag it cleared.
    bool OnPopulationFinished();

    PresetBrowserModel& GetModel() noexcept { return mModel; }
    IPresetManager* GetPresetManager() const noexcept { return mPresetManager; }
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
    bool DatabaseExisted() const noexcept { return mDatabaseExisted; }

protected:
    /// Fills the database from the preset folders; `synchronous` when run inside Init. The
    /// index upkeep overrides it; this one only ends the first population.
    virtual void PopulateDatabase(bool synchronous);
    /// True when the variation lists hold an offered record for this product.
    virtual bool AreVariationsOffered() const;
    /// Marks the results changed (the population calls it when it changed rows).
    void SetResultsChanged(bool changed) noexcept { mResultsChanged.store(changed); }
    /// The first-population flag, cleared once "DBUpdate" reads "0".
    bool IsFirstPopulation() const noexcept { return mFirstPopulation; }
    /// The flags the background population shares with the message thread.
    const std::atomic<bool>& StopRequestFlag() const noexcept { return mStopRequested; }
    const std::atomic<bool>& BackgroundPopulationFlag() const noexcept { return mBackgroundPopulation; }

private:
    void GiveListsDefinitions();
    /// Runs a preset list's count (to reserve the list) and then its records, logged with the prefix.
    std::vector<PresetDataId> RunPresetListQuery(const char* logPrefix, const SqlFragment& count, const SqlFragment& query);
    /// After a rebuild, puts the current node back on the node of the same path, else its
    /// nearest surviving ancestor, else clears it.
    void RefindCurrentNode(const std::vector<std::pair<std::int32_t, std::string>>& path);
    void StartBackgroundPopulation();

    /// The preset manager's output manager, or null.
    IOutputHWManager* GetOutputManager() const;
    /// Hands one request to the preset manager.
    void SendLoadRequest(const PresetLoadRequest& request);
    /// Adds a fraction to the encoder accumulator and returns the step it makes.
    std::int32_t AccumulateEncoder(EncoderMove move);
    /// Announces "Browsing <title>, <item>" and shows the texts on the keyboard.
    void AnnounceAndShowBrowseTexts();
    void SetPresetListIndicator(float value);
    void SelectPlaylistEntryBefore(IPlaylistController& playlist);
    /// Posts the playlists menu's rebuild to the message thread.
    void PostPlaylistsMenuRefresh();

    // The members in the order of their construction; the lists, the keyboard state and the
    // options are public. The guard of posted messages comes first, so that it goes last.
    Lifetime mLifetime;
    /// Made at construction, so that other threads only copy the guard's shared pointer.
    juce::WeakReference<Lifetime> mLifetimeReference{&mLifetime};
    IPresetManager* mPresetManager = nullptr;
    PresetBrowserModel mModel;

public:
    /// The six controller-keyboard state flags (written by the plug-in controller).
    bool keyboardFlags[6] = {};
    /// The MIDI controller the browser panel shows, whether it shows its link button, and the
    /// MIDI-focus flag (written by the plug-in controller).
    std::string midiControllerName;
    bool midiLinkButtonShown = false;
    bool midiFocus = false;

private:
    bool mRefreshing = false;
    bool mHardwareBrowse = false;
    bool mSettingsFromState = false;
    SqlFragment mLastResultCondition;
    Speaker mSpeaker;
    std::string mLastAnnouncedPrefix;
    /// True while a search runs with its matches in the hits table.
    bool mSearchHitsReady = false;

public:
    /// What the hits table holds: the matches of `text` on `connection` as the database stood
    /// at its data version and change count (a search of the same text over an unchanged
    /// database takes the table as it is).
    struct SearchHitsFill
    {
        bool valid = false;
        const sqlite3* connection = nullptr;
        std::string text;
        std::int32_t dataVersion = 0;
        std::int32_t changes = 0;
        bool ready = false; ///< few enough matches for the table to be used
    };

private:
    SearchHitsFill mSearchHitsFill;
    ActiveFiltersModel mActiveFilters;

public:
    PacksController banks;
    FilterTypesController types;
    FilterSubtypesController subtypes;
    FilterCharacteristicsController characteristics;
    FilterVariationsController variations;
    SmartFilledController artists;
    FilterDesignersController designers;
    PacksController browserBanks;

private:
    BrowseNode mRoot;
    BrowseNode* mCurrentNode = nullptr;

public:
    BrowseOptions browseOptions;

private:
    float mEncoderAccumulator = 0.0f;
    IPresetBrowserView* mBrowserView = nullptr;
    std::string mDatabasePath;
    std::filesystem::path mExtraSamplesFolder;
    bool mBrowserShown = false;
    bool mFirstDisplayDone = false;
    IBrowserToolbar* mToolbar = nullptr;
    SqlFragment mExtraQueryCondition;
    std::string mSelectedVariationName;
    std::int32_t mSelectedVariationKey = 0;
    bool mVariationSelected = false;

public:
    /// Puts the result rows in random order (liked rows stay first in mode 1).
    bool shuffle = false;
    /// The product is an effect rather than an instrument (the process-wide plug-in kind).
    bool effectFlag = IsEffectPlugin();

private:
    std::string mInfoText;
    std::int32_t mInfoValue = 0;
    std::atomic<bool> mBackgroundPopulation{false};
    std::future<void> mPopulationTask;
    std::atomic<bool> mResultsChanged{false};
    std::atomic<bool> mStopRequested{false};
    std::string mLastSeenStatus = "0";
    // Cleared by the population worker, read by the timer.
    std::atomic<bool> mFirstPopulation{false};
    bool mDatabaseExisted = true;
    std::unique_ptr<TagsListModel> mTags;
    bool mSuppressViewRefresh = false;
    std::unique_ptr<IPlaylistController> mPlaylistController;
};

} // namespace Corvane::JuceCorvaneLib
