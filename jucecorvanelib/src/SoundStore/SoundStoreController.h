#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "jucecorvanelib/src/PresetBrowser/PresetLibraryController.h"
#include "jucecorvanelib/src/SoundStore/PresetPackInfo.h"
#include "jucecorvanelib/src/SoundStore/StoreListControllers.h"
#include "jucecorvanelib/src/SoundStore/TemporaryFolder.h"
#include "jucecorvanelib/src/SoundStore/feed/ICatalogueFeed.h"

namespace Corvane::JuceCorvaneLib
{

class IStorePage;
class IPackInfoViewer;

/// The cart's total: the pack count and the display text ("----" for an empty cart).
struct CartTotal
{
    std::int32_t count = 0;
    std::string text = "----";
};
/// Sums display prices ("$ 9.99", "9,99 €"): the first price that has a currency decides where
/// it goes; a price without a digit, or too large to be finite, adds nothing.
CartTotal ComputeCartTotal(const std::vector<std::string>& prices);

/// The sound store's controller: the browser controller of an instrument that offers the store.
/// It keeps the store's catalogue tables, lists, filters and ranks the packs, caches their short
/// records, answers lookups and, while the store is open, takes over result navigation.
/// Message thread only.
class SoundStoreController : public PresetLibraryController
{
public:
    /// The store's own timers; the others are the browser's.
    static constexpr int kCloseTimer = 1;
    static constexpr int kDownloadRetryTimer = 2;
    static constexpr int kInstallQueueTimer = 4;
    static constexpr int kLoadStoreResultTimer = 5;
    static constexpr int kCloseDelayMs = 20;
    static constexpr int kLoadStoreResultDelayMs = 1000;
    static constexpr const char* kPacksViewedPref = "Pref_SoundStore_PacksViewedCount";

    SoundStoreController(const std::string& databasePath, IPresetManager* presetManager,
                         const std::vector<std::string>& instruments,
                         PlaylistControllerFactory makePlaylists = {});
    ~SoundStoreController() override;

    // ---- Page and opening ----

    /// Records the page and binds the lists it (and the browser view) holds.
    void setStoreComponent(IStorePage* page);
    void resetStoreComponent() noexcept { mStorePage = nullptr; }
    /// Before a GUI rebuild: the page, the viewer and every list's views are forgotten, and the
    /// page that the rebuild makes binds its parts again.
    void ForgetStoreViews();
    void setPackViewer(IPackInfoViewer* viewer) noexcept { mPackViewer = viewer; }
    bool HasStorePage() const noexcept { return mStorePage != nullptr; }
    IStorePage* GetStorePage() const noexcept { return mStorePage; }
    void SetStoreOpened(bool opened);
    bool IsStoreOpen() const noexcept { return mStoreOpen; }
    /// The instrument's side of trying packs: told when the preview mode starts (the store
    /// opens) and ends (it closes), and asked to take the samples of a previewed pack from the
    /// pack's download before one of its presets loads.
    void SetPreviewHandlers(std::function<void(bool)> previewModeChanged, std::function<void()> usePackSamples)
    {
        mPreviewModeChanged = std::move(previewModeChanged);
        mUsePackSamples = std::move(usePackSamples);
    }
    bool WasOpenedBefore() const noexcept { return mOpenedBefore; }
    const std::filesystem::path& GetTemporaryFolder() const noexcept { return mTemporaryFolder.GetPath(); }
    const std::string& GetSavedPresetPath() const noexcept { return mSavedPresetPath; }

    // ---- Overrides of the browser controller ----
    //  store's name            | built name
    //  timerCallback           | timerCallback
    //  SelectNextResult        | StepToNextResult
    //  SelectPreviousResult    | StepToPreviousResult
    //  LoadPreviousPreset      | SelectPreviousPreset
    //  LoadNextPreset          | SelectNextPreset
    //  RefreshViews            | NotifyBrowserUpdated
    //  OnFilterSelectionChanged| Refresh
    //  GetVisibilityCondition  | GetVisibilityCondition
    void timerCallback(int timerId) override;
    std::int32_t StepToNextResult(bool wrap) override;
    std::int32_t StepToPreviousResult(bool wrap) override;
    void SelectPreviousPreset(bool force) override;
    void SelectNextPreset(bool force) override;
    void NotifyBrowserUpdated() override;
    void Refresh(SmartFilledController* changedList) override;
    /// While the open store page shows a pack's presets, the filter is always stepped in filter
    /// mode, whatever the caller asks.
    BrowseTexts OnBrowseTurn(EncoderMove move, bool filterMode) override;
    /// Both set while the store page shows a pack's presets.
    bool ShowsPackView() const noexcept { return mPageBound && mStoreOpen; }
    /// While the store is open (and not for the browser), presets of the temporary folder show too.
    SqlFragment GetVisibilityCondition(bool forBrowser) override;

    // ---- Catalogue feed, samples folder ----

    /// The store owns its feed; the feed's downloads report back to this controller.
    void SetCatalogueFeed(std::unique_ptr<ICatalogueFeed> feed);
    ICatalogueFeed* GetCatalogueFeed() const noexcept { return mFeed.get(); }
    /// Replaces the kept catalogue by the feed's; false (the old one kept) when there is no
    /// feed or it has no catalogue.
    bool RequestCatalogue();
    /// A copy of the kept catalogue, taken under its mutex.
    std::vector<CatalogueEntry> CopyCatalogue();
    /// The user samples folder packs install their samples into.
    void SetSamplesFolder(std::filesystem::path folder) { mSamplesFolder = std::move(folder); }
    const std::filesystem::path& GetSamplesFolder() const noexcept { return mSamplesFolder; }

    // ---- Catalogue ----

    /// Brings the instrument's catalogue rows in line with `packs`.
    void UpdatePurchasablePacks(const std::vector<PresetPackInfo>& packs);
    /// The key of the row of `table` whose `column` equals `value`; with `columns`, the row is
    /// inserted first when missing. Empty when none.
    std::string GetOrInsertKeyId(const std::string& table, const std::string& column,
                                 const std::string& value, const std::map<std::string, std::string>& columns);

    // ---- Lists, searches, cart ----

    void RefreshStoreLists(bool force);
    void ReloadPackShortInfos();
    /// Tests only: runs inside ReloadPackShortInfos once the rows are read, while the cache is
    /// still being rebuilt (empty: none).
    void SetShortInfoReloadProbeForTesting(std::function<void()> probe) { mReloadProbe = std::move(probe); }
    /// Tests only: answers in place of the background population whether the database is busy
    /// (empty: the population is asked).
    void SetDatabaseBusyProbeForTesting(std::function<bool()> probe) { mBusyProbe = std::move(probe); }
    /// The search rank column (`search_found`) and its condition for a LIKE pattern.
    static std::pair<SqlFragment, SqlFragment> BuildSearchRankExpression(const std::string& pattern,
                                                                         const std::string& alias);
    void UpdateCartTotal();
    void ClearNewFlags();
    /// Opens the store and selects the pack `name` in the first pack list holding it; false (the
    /// selection kept) when none does or there is no store page.
    bool SelectPackByName(const std::string& name);
    /// With the pack information viewer: shows and selects the store pack `packName`, then the
    /// preset `presetName` in the page's preset list (none when empty or the pack is not listed).
    /// Nothing without the viewer.
    void SelectPack(const std::string& packName, const std::string& presetName);
    void RefreshStorePresetList();
    void SetSearchText(const std::string& text) { mSearchText = text; }
    const std::string& GetSearchText() const noexcept { return mSearchText; }
    void SetPresetListSort(std::int32_t column, bool ascending)
    {
        mPresetSortColumn = column;
        mPresetSortAscending = ascending;
    }
    std::int32_t GetPresetSortColumn() const noexcept { return mPresetSortColumn; }
    bool IsPresetSortAscending() const noexcept { return mPresetSortAscending; }

    // ---- Store filters (active filters and search values of kinds 5 and 6) ----

    bool HandlesStoreFilters() const override { return true; }
    bool IsInStoreMode() const override { return mStorePage != nullptr && mStoreOpen; }
    void ClearStoreViewFlag() override { mStoreOpen = false; }
    /// Selects the store pack named `name` (the genre and subgenre lists are left alone).
    void ToggleStoreFilter(const std::string& name) override;
    /// Selects the pack holding the store preset `name` and, with a pack viewer, the preset in
    /// the page's preset list; logged and nothing else when no pack holds it.
    void SelectStorePreset(const std::string& name) override;

    // ---- Cart (the `in_cart` flag of the catalogue rows) ----

    void AddToCart(std::int32_t productId);
    void RemoveFromCart(std::int32_t productId);
    /// One statement for all of them; the list is emptied.
    void RemovePacksFromCart(std::vector<std::int32_t>& productIds);
    /// The instrument's packs in the cart, in query order.
    std::vector<std::int32_t> GetPacksInCart();

    // ---- Lookups ----

    bool PackIsFree(std::int32_t productId) const;
    bool PackIsInCart(std::int32_t productId) const;
    std::string GetPackName(std::int32_t productId) const;
    std::int32_t GetPackProductId(const std::string& name) const;
    PresetPackShortInfo GetPresetPackShortInfo(const std::string& name) const;
    bool IsCurrentPackInCart();
    std::string GetPresetComment(const std::string& filePath);
    std::optional<std::string> GetGenreOfSubGenre(const std::string& subgenre);
    std::vector<std::string> GetSubGenresOfGenre(const std::string& genre);
    /// The stored preset names of a catalogue pack (what a feed entry without its own list keeps).
    std::vector<std::string> GetPackPresetNames(std::int32_t productId);

    // ---- Current pack and markers ----

    void InitCurrentPresetPackInfo();
    const PresetPackInfo& GetCurrentPack() const noexcept { return mCurrentPack; }
    std::int32_t GetCurrentPackPhase() const noexcept { return mCurrentPackPhase; }
    void SetPackState(std::int32_t productId, std::int32_t state);
    std::int32_t GetPackState(std::int32_t productId) const;
    void SetPackDownloading(std::int32_t productId, bool downloading);
    bool IsPackDownloading(std::int32_t productId) const;
    void SetPackDownloadProgress(std::int32_t productId, float progress);

    // ---- Pack selection and phases ----

    void PurchasablePackSelected(PurchasablePacksController& list);
    void SetCurrentPackPhase(std::int32_t phase);
    void UpdatePackActionState(std::int32_t productId);
    void UpdateCurrentPackActionState();
    /// Moves the current pack on as far as its files allow, starting downloads and installs.
    void AdvanceCurrentPack();
    void PackAction(const std::string& name);
    void PackInfoViewerAction();
    /// Points the preview at the current pack's first demo song (through the preset manager);
    /// only http, https and file URLs inside the feed's folder pass, any other gives an empty
    /// URL (logged).
    void SelectCurrentPackDemoSong();
    bool IsInstallRequested() const noexcept { return mInstallRequested; }
    const std::string& GetSelectedPackName() const noexcept { return mSelectedPackName; }

    // ---- Downloads and installation ----

    void DownloadPack(std::int32_t productId, const std::string& name, std::int32_t retries);
    void OnPackDownloaded(std::int32_t productId, bool success, const std::string& component);
    void InstallCurrentPack();
    void InstallPack(std::int32_t productId, const std::string& name);
    void AddPackPresetsToDB(std::int32_t productId, bool fromDownload);
    /// temporary folder / name; none for a refused name (logged).
    std::optional<std::filesystem::path> DownloadFolder(const std::string& name);

    // ---- Pack files ----

    bool IsPackInstalled(const std::string& name);
    bool IsPackDownloaded(const std::string& name);
    bool DownloadedPackIsPreview(const std::string& name, bool expected);
    bool SetDownloadedPackPreview(const std::string& name, bool value);
    bool CurrentPackPreviewDownloaded();
    bool CurrentPackContentAvailable();
    /// presets root / name ".json"; none for a name that is no single path component (logged).
    std::optional<std::filesystem::path> InstalledPackMarker(const std::string& name);
    /// temporary folder / name / "Presets" / name ".json"; none for a refused name (logged).
    std::optional<std::filesystem::path> DownloadedPackFile(const std::string& name);

    /// The pack lists, filters and their owner's choice of the last-used list.
    PurchasablePacksController promotionsList;
    PurchasablePacksController packsList;
    PurchasablePacksController libraryList;
    PurchasablePacksController cartList;
    PurchasablePacksController freeList;
    FilterGenresController genresController;
    FilterSubgenresController subgenresController;

private:
    void CloseStore();
    void LoadCurrentStoreResult();
    /// Moves the store result list's selection by one row; false when nothing moved.
    bool StepStoreResult(std::int32_t step);
    bool IsDatabaseBusy() const { return mBusyProbe ? mBusyProbe() : IsBackgroundPopulationRunning(); }
    /// Whether the browser's current result list is empty.
    bool BrowserResultsEmpty();
    /// Number of library presets in banks named `name`.
    std::int64_t CountBankPresets(const std::string& name);
    /// Whether the refused-name and lookup logs should speak; one place for the name check.
    std::optional<std::filesystem::path> PackPath(const std::filesystem::path& root,
                                                  std::initializer_list<std::string_view> components,
                                                  const std::string& name);

    bool mPageBound = false;
    IStorePage* mStorePage = nullptr;
    IPackInfoViewer* mPackViewer = nullptr;
    PurchasablePacksController* mCurrentList = nullptr;
    bool mStoreOpen = false;
    bool mOpenedBefore = false;
    std::string mSearchText;
    std::string mSavedPresetPath;
    std::string mSelectedPackName;
    bool mSavedPresetIsTemporary = false;
    PresetPackInfo mCurrentPack;
    std::unordered_map<std::string, PresetPackShortInfo> mShortInfos;
    /// The cache's names in the order they were read (the lookups by product id walk it).
    std::vector<std::string> mShortInfoOrder;
    bool mReloadingShortInfos = false;
    std::function<void()> mReloadProbe;
    std::function<bool()> mBusyProbe;
    std::int32_t mCurrentPackPhase = 0;
    bool mInstallRequested = false;
    std::int32_t mDownloadRetries = 0;
    std::map<std::int32_t, bool> mDownloadingPacks;
    std::deque<std::int32_t> mInstallQueue;
    std::map<std::int32_t, std::int32_t> mPackActionStates;
    std::int32_t mPresetSortColumn = 0;
    bool mPresetSortAscending = true;
    std::filesystem::path mSamplesFolder;
    std::function<void(bool)> mPreviewModeChanged;
    std::function<void()> mUsePackSamples;
    /// Cleared first in the destructor: the feed's calls posted after that are dropped.
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
    std::mutex mCatalogueMutex;
    std::vector<CatalogueEntry> mCatalogue;
    TemporaryFolder mTemporaryFolder;
    /// Declared after the temporary folder, so that its downloads stop before the folder goes.
    std::unique_ptr<ICatalogueFeed> mFeed;
};

} // namespace Corvane::JuceCorvaneLib
