// The current pack's phases, the action states, demo songs, downloads and installation.

#include <system_error>

#include "basictools/common/Paths.h"
#include "basictools/log/CLog.h"
#include "basictools/log/CTiming.h"
#include "jucecorvanelib/src/PresetBrowser/PresetIndex.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/SoundStore/PackInstall.h"
#include "jucecorvanelib/src/SoundStore/SoundStoreController.h"
#include "jucecorvanelib/src/SoundStore/feed/ICatalogueFeed.h"
#include "jucecorvanelib/src/SoundStore/views/IStoreViews.h"

namespace Corvane::JuceCorvaneLib
{
namespace fs = std::filesystem;

namespace
{
constexpr const char* kStore = "soundstore";
constexpr const char* kTiming = "timing";

// rfind with position 0 can match only at the start, so the rest of the text is not searched. The
// test is case-sensitive, and an empty prefix matches any text.
bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

/// The local path of a "file://" URL; empty when it is none.
fs::path FileUrlPath(const std::string& url)
{
    constexpr const char* kFile = "file://";
    if (!StartsWith(url, kFile))
        return {};
    return fs::u8path(url.substr(std::char_traits<char>::length(kFile)));
}
} // namespace

void SoundStoreController::SetCatalogueFeed(std::unique_ptr<ICatalogueFeed> feed)
{
    // Downloads of the old feed are cancelled before it is replaced. A null feed is allowed: the
    // controller then has no feed, RequestCatalogue returns false and DownloadPack gets no request
    // accepted.
    if (mFeed)
        mFeed->CancelDownloads();
    mFeed = std::move(feed);
    if (!mFeed)
        return;
    SoundStoreController* self = this;
    // The callbacks capture the bare controller pointer, so mAlive travels with them as the token
    // that tells the feed whether the controller still exists.
    mFeed->SetListener({mAlive,
                        [self](std::int32_t id, float progress) { self->SetPackDownloadProgress(id, progress); },
                        [self](std::int32_t id, bool success, const std::string& component) {
                            self->OnPackDownloaded(id, success, component);
                        }});
}

bool SoundStoreController::RequestCatalogue()
{
    if (!mFeed)
        return false;
    std::vector<CatalogueEntry> catalogue;
    // The feed fills a local list under a mutex that nobody else knows. mCatalogueMutex is then
    // held only for the move, so CopyCatalogue does not wait for a slow request, and a failed one
    // leaves the kept list untouched.
    std::mutex unshared;
    if (!mFeed->RequestCatalogue(catalogue, unshared))
        return false;
    const std::lock_guard<std::mutex> lock(mCatalogueMutex);
    mCatalogue = std::move(catalogue);
    return true;
}

std::vector<CatalogueEntry> SoundStoreController::CopyCatalogue()
{
    const std::lock_guard<std::mutex> lock(mCatalogueMutex);
    return mCatalogue;
}

// ---------------------------------------------------------------------------------------------
// Selection and phases

void SoundStoreController::PurchasablePackSelected(PurchasablePacksController& list)
{
    CTiming timing("[SoundStore] PurchasablePackSelected", CLog::kInfo, kTiming);
    // An empty selection means no current pack: phase 0 also resets mCurrentPack and
    // mSelectedPackName.
    if (list.selected.empty())
    {
        RefreshStorePresetList();
        SetCurrentPackPhase(0);
        return;
    }
    // Selecting in one list clears the selection of the list used before, so the same current pack
    // is not shown as chosen in two lists.
    if (mCurrentList && mCurrentList != &list)
        mCurrentList->ClearSelection(false);
    mCurrentList = &list;
    // With the store closed no pack becomes current. The selection is dropped again, but the list
    // is still remembered in mCurrentList.
    if (!mStoreOpen)
    {
        list.ClearSelection(false);
        return;
    }
    const std::vector<std::string> names = list.GetSelectedNames();
    const auto refreshPage = [this]
    {
        RefreshStorePresetList();
        if (mStorePage)
        {
            mStorePage->PreparePackPage();
            mStorePage->SelectFirstStorePreset();
        }
    };
    // Choosing the current pack again redraws its page only. Its phase, a running download and a
    // pending install request stay as they are.
    if (names.empty() || names.front() == mSelectedPackName)
    {
        refreshPage();
        return;
    }
    mSelectedPackName = names.front();
    InitCurrentPresetPackInfo();
    // Phase 1 is the entry point of AdvanceCurrentPack, so it has to be set before the call at the
    // end of this method.
    SetCurrentPackPhase(1);
    // The request belonged to the pack selected before. If it were kept, AdvanceCurrentPack would
    // install the new pack in phase 7 without being asked.
    mInstallRequested = false;
    refreshPage();
    if (mStorePage)
        SelectCurrentPackDemoSong();
    AdvanceCurrentPack();
}

// The phases as the code uses them: 0 no pack, 1 just selected, 2 downloading, 3 full content
// present, 7 ready to install, 8 installed, 9 preview present with its samples still to come. A
// pack that has to be fetched goes 1, 2, 3, 7 and, once installed, 8. Setting the phase it already
// has does nothing, so signals and viewer updates are not repeated.
void SoundStoreController::SetCurrentPackPhase(std::int32_t phase)
{
    if (phase == mCurrentPackPhase)
        return;
    const std::int32_t old = mCurrentPackPhase;
    mCurrentPackPhase = phase;
    if (phase == 0)
    {
        mCurrentPack = PresetPackInfo();
        mSelectedPackName.clear();
    }
    if (mStorePage)
    {
        // The signal ends when phase 3 or 9 is left, not when it is entered: 2 to 3 sends nothing
        // and the following 3 to 7 sends false. A failed download, 2 to 1, sends false at once.
        if ((old == 2 && phase != 3 && phase != 9) || old == 3 || old == 9)
            mStorePage->EmitSignal("PackDownloading", false);
        else if (phase == 2)
        {
            if (mPackViewer)
                mPackViewer->HideProgressBar();
            mStorePage->EmitSignal("PackDownloading", true);
        }
    }
    if (mPackViewer)
        mPackViewer->SetPackPhase(phase);
    UpdateCurrentPackActionState();
}

// The current pack takes its state from its phase, other packs from their files alone: 3 when
// installed, 2 when an install can be offered. Either way a busy state 5 left by DownloadPack is
// replaced.
void SoundStoreController::UpdatePackActionState(std::int32_t productId)
{
    if (productId == mCurrentPack.mProductId && productId != 0)
    {
        UpdateCurrentPackActionState();
        return;
    }
    SetPackState(productId, IsPackInstalled(GetPackName(productId)) ? 3 : 2);
}

void SoundStoreController::UpdateCurrentPackActionState()
{
    if (mCurrentPack.mProductId == 0 || mCurrentPackPhase == 0)
        return;
    // A running download still offers install: the click asks for the installation to follow it.
    std::int32_t state = 2;
    if (mCurrentPackPhase == 8)
        state = IsPackDownloaded(mCurrentPack.mName) || IsPackInstalled(mCurrentPack.mName) ? 3 : 2;
    // For the current pack the 5 set by DownloadPack is short-lived: the change to phase 2 comes
    // through here and stores 2, so that the install button keeps working during the download.
    SetPackState(mCurrentPack.mProductId, state);
}

// Runs the phases as a loop: "continue" follows a step that can be judged at once, "return" one
// that must wait for a download or the user. A pack with its full content on disk but not
// installed goes 1, 3, 7 in one call and stops there unless mInstallRequested is set. Phases 0, 2
// and 8 do nothing, so a call during a download starts no second one.
void SoundStoreController::AdvanceCurrentPack()
{
    while (true)
    {
        const std::int32_t id = mCurrentPack.mProductId;
        const std::string name = mCurrentPack.mName;
        switch (mCurrentPackPhase)
        {
        case 1:
            // The preview is tested before the content, because a pack with only a preview must go
            // to phase 9, which fetches its samples, and not on to installation.
            if (CurrentPackPreviewDownloaded())
            {
                SetCurrentPackPhase(9);
                continue;
            }
            if (!CurrentPackContentAvailable())
            {
                DownloadPack(id, name, 1);
                return;
            }
            SetCurrentPackPhase(3);
            continue;
        case 3:
            SetCurrentPackPhase(7);
            continue;
        case 7:
            if (CurrentPackPreviewDownloaded())
            {
                DownloadPack(id, name, 1);
                return;
            }
            if (IsPackInstalled(name))
            {
                // Once the pack is installed, its full download is no longer needed and its
                // subfolders are deleted. The index is cleaned after that, since
                // AddPackPresetsToDB may have entered presets from the very files that are now
                // gone.
                if (DownloadedPackIsPreview(name, false))
                {
                    if (const std::optional<fs::path> folder = DownloadFolder(name))
                    {
                        RemoveFolderIfExists(*folder / "Presets");
                        RemoveFolderIfExists(*folder / "Samples");
                        if (const std::optional<fs::path> shared = JoinUnderRoot(*folder, {"Shared", name}))
                            RemoveFolderIfExists(*shared);
                    }
                    GetIndex().RemoveMissingPresets(BuildInstrumentFilter(GetModel().instrumentKeys, false));
                }
                SetCurrentPackPhase(8);
                mInstallRequested = false;
                return;
            }
            if (mInstallRequested)
                InstallCurrentPack();
            return;
        case 9:
            DownloadPack(id, name, 1);
            return;
        default:
            return;
        }
    }
}

// Works by name and does not need the pack to be current. InstallPack downloads first when the
// files are missing.
void SoundStoreController::PackAction(const std::string& name)
{
    const std::int32_t id = GetPackProductId(name);
    if (!IsPackInstalled(name))
        InstallPack(id, name);
}

void SoundStoreController::PackInfoViewerAction()
{
    // The index operator creates a missing entry as 0, so a pack without a stored state goes to
    // the cart. States 3 and 5 trigger nothing.
    const std::int32_t state = mPackActionStates[mCurrentPack.mProductId];
    if (state == 0)
        AddToCart(mCurrentPack.mProductId);
    else if (state == 2)
        InstallCurrentPack();
}

void SoundStoreController::SelectCurrentPackDemoSong()
{
    std::string url;
    Database& db = GetModel().GetDatabase();
    // The callback captures nothing, as the database takes a plain function pointer, so the result
    // string travels through the context argument. A pack without a song, or with a null URL,
    // leaves the string empty.
    db.execute(SqlFragment("SELECT ds.url FROM Demo_Songs ds JOIN Purchasable_Packs_DemoSongs pds ON "
                           "pds.song_id = ds.key_id WHERE pds.product_id = ? LIMIT 1",
                           {std::int64_t{mCurrentPack.mProductId}}),
               [](void* context, int columns, char** texts, char**)
               {
                   if (columns > 0 && texts[0])
                       *static_cast<std::string*>(context) = texts[0];
                   return 0;
               },
               &url);
    if (!url.empty() && !StartsWith(url, "http://") && !StartsWith(url, "https://"))
    {
        const fs::path root = mFeed ? mFeed->GetLocalRoot() : fs::path();
        const fs::path file = FileUrlPath(url);
        if (root.empty() || file.empty() || !IsPathResolvedUnder(file, root))
        {
            CLog::GetInstance().Log(kStore, CLog::kError, "SoundStoreController: refused demo song URL \"", url,
                                    "\"");
            url.clear();
        }
    }
    if (IPresetManager* manager = GetPresetManager())
        manager->PlayDemoSong(url);
}

// ---------------------------------------------------------------------------------------------
// Downloads

std::optional<fs::path> SoundStoreController::DownloadFolder(const std::string& name)
{
    return PackPath(mTemporaryFolder.GetPath(), {name}, name);
}

// Requests the download and returns without waiting; the outcome arrives in OnPackDownloaded. The
// arguments are checked first, and a refusal logs all its reasons together and drops the install
// request if it concerned the current pack.
void SoundStoreController::DownloadPack(std::int32_t productId, const std::string& name, std::int32_t retries)
{
    CLog& log = CLog::GetInstance();
    const bool badId = productId <= 0;
    // A name that is no single path component cannot name its download folder.
    const bool badName = name.empty() || !IsSafePathComponent(name);
    const bool noManager = GetPresetManager() == nullptr;
    if (badId || badName || noManager)
    {
        log.Log(kStore, CLog::kError, "Can't download pack \"", name, "\" product id ", productId, " :",
                badId ? " - bad product id" : "", badName ? " - bad name" : "",
                noManager ? " - no preset manager" : "");
        if (productId == mCurrentPack.mProductId)
            mInstallRequested = false;
        return;
    }
    // With a preview already on disk only the missing "samples" part is requested. An empty
    // component stands for the whole pack.
    const std::string component = DownloadedPackIsPreview(name, true) ? "samples" : "";
    SetPackState(productId, 5);
    log.Log(kTiming, CLog::kNotice, "[SoundStore] Download pack ", name, " starting...");
    mDownloadRetries = retries;
    if (!mTemporaryFolder.Exists())
    {
        std::string error;
        if (!mTemporaryFolder.Create(error))
            log.Log("init", CLog::kError, "SoundStoreController: failed to create temporary directory: ", error);
    }
    const std::optional<fs::path> destination = DownloadFolder(name);
    // The flag goes up before the request, because OnPackDownloaded ignores a result for a pack
    // that is not marked as downloading.
    SetPackDownloading(productId, true);
    const bool accepted = mFeed && destination && mFeed->RequestDownload(productId, *destination, component);
    if (!accepted)
    {
        // The counter is read before it is lowered. With retries 1, before is 1 and the timer
        // starts for another try in 500 ms, the flag staying up meanwhile; with retries 0, before
        // is 0 and the attempt ends here.
        const std::int32_t before = mDownloadRetries--;
        if (before <= 0)
        {
            SetPackDownloading(productId, false);
            // Nothing runs any more: the busy state set above goes, or the tile stays busy.
            UpdatePackActionState(productId);
        }
        else
            startTimer(kDownloadRetryTimer, 500);
        return;
    }
    if (productId == mCurrentPack.mProductId)
        SetCurrentPackPhase(2);
}

void SoundStoreController::OnPackDownloaded(std::int32_t productId, bool success, const std::string& component)
{
    // A result for a pack that is not marked, such as one arriving after the flag was cleared,
    // only resets the progress display.
    if (!mDownloadingPacks[productId])
    {
        SetPackDownloadProgress(productId, 0.0f);
        return;
    }
    const std::string name = GetPackName(productId);
    CLog::GetInstance().Log(kTiming, CLog::kNotice,
                            component.empty() ? "[SoundStore] Download full for pack " + name
                                              : "[SoundStore] Download component " + component + " for pack " + name,
                            success ? " OK" : " NOK");
    // The samples complete an earlier preview, so they count as a full download just like an empty
    // component.
    const bool full = component.empty() || component == "samples";
    const bool current = productId == mCurrentPack.mProductId;
    if (success)
    {
        SetDownloadedPackPreview(name, !full);
        if (current)
        {
            SetCurrentPackPhase(full ? 3 : 9);
            AddPackPresetsToDB(productId, true);
            // The flag must be down before AdvanceCurrentPack runs. InstallPack refuses a pack
            // that is still downloading, and from phase 9 the call starts the samples download,
            // which raises the flag again; clearing it afterwards would lose that.
            SetPackDownloading(productId, false);
            AdvanceCurrentPack();
            if (mStorePage && !mStorePage->IsSubPageVisible("Store Home Page") &&
                !mStorePage->IsSubPageVisible("Store Browse Page") &&
                !mStorePage->IsSubPageVisible("Store Library Page"))
                mStorePage->SelectFirstStorePreset();
        }
        else if (full)
        {
            AddPackPresetsToDB(productId, true);
            mDownloadingPacks[productId] = false;
            SetPackDownloadProgress(productId, 1.0f);
            // A pack that is not current does not go through the phases, so it is queued for
            // installation. The timer is started only if idle, so packs finishing close together
            // share one run of it.
            mInstallQueue.push_back(productId);
            if (!isTimerRunning(kInstallQueueTimer))
                startTimer(kInstallQueueTimer, 50);
        }
        return;
    }
    // Phase 1 lets a later attempt start from the beginning. AdvanceCurrentPack is not called
    // here, as it would request the failed download again at once.
    if (current)
        SetCurrentPackPhase(1);
    mInstallRequested = false;
    // A failed download leaves nothing running: the flag goes, so that the pack can be asked again.
    SetPackDownloading(productId, false);
    UpdatePackActionState(productId);
}

// ---------------------------------------------------------------------------------------------
// Installation

void SoundStoreController::InstallCurrentPack()
{
    CTiming timing("[SoundStore] InstallCurrentPack", CLog::kInfo, kTiming);
    // While a download runs or waits for its retry, the click is only remembered.
    // AdvanceCurrentPack acts on it when the pack reaches phase 7.
    if (mCurrentPackPhase == 2 || isTimerRunning(kDownloadRetryTimer))
    {
        mInstallRequested = true;
        return;
    }
    const std::string name = mCurrentPack.mName;
    if (CurrentPackContentAvailable())
    {
        if (mCurrentPackPhase != 7)
            return;
        if (IsPackInstalled(name))
        {
            SetCurrentPackPhase(8);
            mInstallRequested = false;
        }
        else
            InstallPack(GetPackProductId(name), name);
        return;
    }
    mInstallRequested = true;
    if (const std::optional<fs::path> marker = InstalledPackMarker(name))
    {
        std::error_code error;
        // symlink_status does not follow links, so only a regular file is deleted and a link of
        // that name stays. remove also returns false when the file is already gone, hence the
        // extra test of the error before logging.
        if (fs::is_regular_file(fs::symlink_status(*marker, error)) && !fs::remove(*marker, error) && error)
            CLog::GetInstance().Log("filesystem", CLog::kError, "Error when deleting file :", error.message());
    }
    AdvanceCurrentPack();
}

// Installs a downloaded pack, or starts its download and returns. In that second case a pack that
// is not current comes back through mInstallQueue when its files have arrived.
void SoundStoreController::InstallPack(std::int32_t productId, const std::string& name)
{
    CLog& log = CLog::GetInstance();
    log.Log(kTiming, CLog::kNotice, "[SoundStore] Install pack ", name, " starting...");
    CTiming timing("[SoundStore] InstallPack", CLog::kInfo, kTiming);
    bool ok = false;
    try
    {
        if (IsPackInstalled(name) || IsPackDownloading(productId))
            return;
        if (!IsPackDownloaded(name))
        {
            DownloadPack(productId, name, 1);
            return;
        }
        SetPackState(productId, 5);
        ok = InstallDownloadedPackFiles(*this, name);
        if (ok)
        {
            if (productId == mCurrentPack.mProductId)
            {
                SetCurrentPackPhase(8);
                mInstallRequested = false;
            }
            GetIndex().RemoveMissingPresets(BuildInstrumentFilter(GetModel().instrumentKeys, false));
            AddPackPresetsToDB(productId, false);
            SetPackDownloading(productId, false);
            RefreshStoreLists(false);
        }
        else
            log.Log(kStore, CLog::kError, "Error when installing downloaded preset pack.");
    }
    catch (const fs::filesystem_error& e)
    {
        ok = false;
        log.Log(kStore, CLog::kError, "Error when installing downloaded preset pack:", e.what());
    }
    catch (...)
    {
        // No exception from the installation steps leaves this method. The result is reset because
        // the throw may come after the files went in, when ok was already true.
        ok = false;
        log.Log(kStore, CLog::kError, "Unknown error when installing downloaded preset pack");
    }
    log.Log(kTiming, CLog::kNotice, "[SoundStore] Install pack ", name, ok ? "OK" : "NOK");
}

// Enters the presets of a pack into the index. They are read from the Presets folder of its
// download if there is one, otherwise from the library's preset folder.
void SoundStoreController::AddPackPresetsToDB(std::int32_t productId, bool fromDownload)
{
    CTiming timing("[SoundStore] AddPackPresetsToDB " + std::to_string(productId), CLog::kInfo, kTiming);
    std::string packName;
    GetModel().GetDatabase().execute(
        SqlFragment("SELECT name FROM Purchasable_Packs WHERE product_id = ? AND instrument_id = ? LIMIT 1",
                    {std::int64_t{productId}, std::int64_t{kInstrumentIndex}}),
        [](void* context, int columns, char** texts, char**)
        {
            if (columns > 0 && texts[0])
                *static_cast<std::string*>(context) = texts[0];
            return 0;
        },
        &packName);
    try
    {
        fs::path folder;
        std::error_code error;
        if (const std::optional<fs::path> download = DownloadFolder(GetPackName(productId)))
            if (fs::is_directory(*download / "Presets", error))
                folder = fs::canonical(*download / "Presets");
        if (folder.empty())
            folder = GetPresetFolderPath();
        CTiming processing("[SoundStore] Processing Files " + std::to_string(productId), CLog::kInfo, kTiming);
        // The stored paths join the cache, so that a file already in the library is not added twice.
        KnownPresetFiles known;
        GetIndex().FillPathsAndStamps(known, kAnyInstrumentKey);
        // A product without a pack row reads every bank: the empty name filters nothing.
        if (!folder.empty())
            for (const fs::directory_entry& entry : fs::directory_iterator(folder))
                if (entry.is_directory(error) && !entry.is_symlink(error))
                    GetIndex().ProcessPresetsFiles(entry.path().string(), known, packName, fromDownload);
    }
    catch (const fs::filesystem_error& e)
    {
        CLog::GetInstance().Log(kStore, CLog::kError, "Error when adding presets from downloaded pack:", e.what());
    }
    RefreshStoreLists(false);
    // The browser's results are refreshed only after an installation. Presets from a download
    // update the store lists alone.
    if (!fromDownload)
        RefreshResults(true, true);
}

} // namespace Corvane::JuceCorvaneLib
