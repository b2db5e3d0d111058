/*
 * Runs sound-design jobs one at a time, inline or on a worker thread, and gives them the pack
 * selection, preset storage and status line they work with. An atomic state drives it: a
 * background job goes from Idle to Running, perhaps CancelRequested, then Finished, and only the
 * announcement on the message thread returns it to Idle. Work that touches the browser's result
 * list or saves presets is handed over by RunOnMessageThread, which keeps watching for
 * cancellation while it waits. Steps posted by the worker are tied to `mAlive`, which the
 * destructor clears before it cancels and joins.
 */
#include "jucecorvanelib/src/sounddesign/controller/SoundDesignerModeController.h"

#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetFiles.h"
#include "jucecorvanelib/src/PresetBrowser/IBrowserViews.h"
#include "jucecorvanelib/src/PresetBrowser/PresetLibraryController.h"
#include "jucecorvanelib/src/PresetManager/BrowserControllerError.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/Utils/PostWhileAlive.h"
#include "platform/linux/KnownFolders.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <system_error>

namespace Corvane::JuceCorvaneLib::SoundDesignManager
{
namespace fs = std::filesystem;

namespace
{
constexpr const char* kTaskRunning = "A task is running. Wait or cancel it";
/// How long a worker waits for the message thread before it looks at the task state again.
constexpr auto kWaitSlice = std::chrono::milliseconds(5);

/// The message thread, or a thread that holds its lock (a host thread calling in as the message
/// thread): a step posted from there would wait for a thread that cannot run it.
bool IsMessageThread()
{
    // Asking must not create a message manager as a side effect; while there is none, no thread
    // counts as the message thread.
    const juce::MessageManager* manager = juce::MessageManager::getInstanceWithoutCreating();
    return manager != nullptr && (manager->isThisTheMessageThread() || manager->currentThreadHasLockedMessageManager());
}
} // namespace

std::string ConversionCounts::Text() const
{
    const std::size_t counted = created + replaced;
    // Clamped because the counters are unsigned. With 10 selected, 3 created and 2 replaced, the
    // text ends in "5 left"; with more counted than selected it says 0.
    const std::size_t left = selected > counted ? selected - counted : 0;
    return "(Presets :" + std::to_string(created) + " created, " + std::to_string(replaced) + " replaced, " +
           std::to_string(left) + " left)";
}

namespace
{
AudioSampleCodec& CodecRegistry()
{
    // Built on first use, so a registration made during static initialisation of another source
    // file still finds a constructed codec.
    static AudioSampleCodec codec;
    return codec;
}
std::mutex& CodecRegistryLock()
{
    static std::mutex lock;
    return lock;
}
} // namespace

void RegisterAudioSampleCodec(AudioSampleCodec codec)
{
    const std::lock_guard<std::mutex> lock(CodecRegistryLock());
    CodecRegistry() = std::move(codec);
}

AudioSampleCodec RegisteredAudioSampleCodec()
{
    // The returned copy is made before the guard is released, so a registration on another thread
    // cannot change it halfway.
    const std::lock_guard<std::mutex> lock(CodecRegistryLock());
    return CodecRegistry();
}

SoundDesignerModeController::SoundDesignerModeController(IPresetManager* presetManager, std::int32_t instrumentId)
    : mPresetManager(presetManager), mInstrumentId(instrumentId)
{
    mAudioSampleCodec = RegisteredAudioSampleCodec();
    if (mPresetManager != nullptr)
        mResourcesFolder = mPresetManager->GetResourcesFolder();
    mSpellChecker = LoadSpellChecker();
}

bool SoundDesignerModeController::ProductIsEffect() const
{
    return mProductIsEffect ? mProductIsEffect() : IsEffectInstrument(kProductInstrumentId);
}

const VariationInfo* SoundDesignerModeController::ProductVariations() const
{
    return mProductVariations ? mProductVariations() : FindVariationInfo(kProductInstrumentId);
}

SoundDesignerModeController::~SoundDesignerModeController()
{
    // Steps posted by the worker from now on do nothing; a step it waits for fails on the
    // cancellation, so the join returns.
    *mAlive = false;
    mTaskState.store(CancelRequested);
    // The worker uses this object's members, and destroying a std::thread that is still joinable
    // would terminate the program.
    JoinWorker();
}

void SoundDesignerModeController::OnPresetValidated(PresetValidationReport&, PresetValidationReport&, const PresetData&)
{
}

// ---- Status and progress ----------------------------------------------------------------------

void SoundDesignerModeController::SetStatus(int kind, const std::string& text)
{
    // Text and kind change under one lock, so a reader on another thread does not get a new text
    // with the old kind.
    const std::lock_guard lock(mStatusMutex);
    mStatus.text = text;
    mStatus.kind = kind;
}

SoundDesignStatus SoundDesignerModeController::GetStatus() const
{
    const std::lock_guard lock(mStatusMutex);
    return mStatus;
}

void SoundDesignerModeController::AddProgress(double share) noexcept
{
    mProgress.fetch_add(share);
}

void SoundDesignerModeController::RequestCancel() noexcept
{
    int running = Running;
    // Only Running may become CancelRequested. Turning Idle into it would leave no worker to move
    // the state on, and RunTask would ignore every later request; replacing Finished would lose
    // the end announcement.
    mTaskState.compare_exchange_strong(running, CancelRequested);
}

void SoundDesignerModeController::RefreshInfoBar()
{
    if (mInfoBar != nullptr)
        mInfoBar->Refresh();
}

void SoundDesignerModeController::AnnounceTaskEnd()
{
    if (mTaskState.load() != Finished)
        return;
    // Observers are told while the state is still Finished, so a RunTask called from OnTaskEnded
    // is ignored. The later of the two callers, timer or posted end, finds Idle and does nothing.
    NotifyTaskEnded();
    mTaskState.store(Idle);
}

void SoundDesignerModeController::AnnouncePostedEnd()
{
    if (mTaskState.load() != Finished)
        return;
    AnnounceTaskEnd();
    // The bar's timer may have stopped before the end: it shows the last status again.
    RefreshInfoBar();
}

void SoundDesignerModeController::NotifyPackChanged()
{
    // Walks a copy, so an observer that adds or removes entries of `mObservers` in its callback
    // does not invalidate the loop.
    for (ObserverSoundDesigner* observer : std::vector<ObserverSoundDesigner*>(mObservers))
        observer->OnPackChanged();
}

void SoundDesignerModeController::NotifyTaskEnded()
{
    for (ObserverSoundDesigner* observer : std::vector<ObserverSoundDesigner*>(mObservers))
        observer->OnTaskEnded(mCurrentTab);
}

// ---- Jobs -------------------------------------------------------------------------------------

void SoundDesignerModeController::RunGuarded(const std::function<void()>& task)
{
    // Nothing may escape from here: on the worker an uncaught exception would terminate the
    // program, and inline it would skip the return to Idle in RunTask.
    try
    {
        task();
    }
    catch (const std::exception& e)
    {
        CLOG("common", CLog::kError, "Sound-design task failed: ", e.what());
        SetStatus(kStatusFailure, e.what());
    }
    catch (...)
    {
        CLOG("common", CLog::kError, "Sound-design task failed with an unknown error");
        SetStatus(kStatusFailure, "The task failed");
    }
}

void SoundDesignerModeController::RunWorker(std::function<void()> task)
{
    RunGuarded(task);
    // Stored before the post. The other way round, the message thread could run AnnouncePostedEnd
    // while the state was still Running, and that announcement would be dropped. A cancelled job
    // also ends as Finished.
    mTaskState.store(Finished);
    // Announced even when the info bar's timer has stopped (or there is no bar).
    PostWhileAlive(mAlive, [this] { AnnouncePostedEnd(); });
}

void SoundDesignerModeController::CancelAndJoin()
{
    // The request has to come before the join: a worker waiting for a step on this blocked thread
    // gives up only once it sees the cancellation. Afterwards the state is Finished, so a new job
    // is ignored until the end has been announced.
    RequestCancel();
    JoinWorker();
}

void SoundDesignerModeController::JoinWorker()
{
    // Not joinable when no worker was ever started or the last one was already joined, so repeated
    // calls do nothing.
    if (mTaskThread.joinable())
        mTaskThread.join();
}

void SoundDesignerModeController::RunTask(std::function<void()> task, bool inBackground)
{
    const int state = mTaskState.load();
    if (state == Running)
    {
        SetStatus(kStatusWarning, kTaskRunning);
        RefreshInfoBar();
        return;
    }
    if (state != Idle)
        return;

    if (!inBackground)
    {
        // An inline job never passes through Finished, as its end is announced right here.
        // Observers are called before the state returns to Idle, so they cannot start the next job
        // from that callback.
        mProgress.store(0.0);
        mTaskState.store(Running);
        RefreshInfoBar();
        RunGuarded(task);
        NotifyTaskEnded();
        mTaskState.store(Idle);
        return;
    }

    // Idle does not mean joined: the last worker's thread object may still be joinable, and
    // assigning a new thread over it would terminate the program.
    JoinWorker();
    mProgress.store(0.0);
    // Set before the thread exists; a short job could otherwise store Finished first and have it
    // overwritten by Running.
    mTaskState.store(Running);
    RefreshInfoBar();
    try
    {
        mTaskThread = mStartWorker([this, task = std::move(task)]() mutable { RunWorker(std::move(task)); });
    }
    catch (const std::system_error& e)
    {
        CLOG("common", CLog::kError, "Cannot start the sound-design task: ", e.what());
        // No worker will ever store Finished in this case, so the state is put back here.
        // Observers get no OnTaskEnded.
        mTaskState.store(Idle);
        SetStatus(kStatusFailure, std::string("Cannot start the task: ") + e.what());
        RefreshInfoBar();
    }
}

bool SoundDesignerModeController::RunOnMessageThread(std::function<void()> step)
{
    if (IsMessageThread())
    {
        step();
        return true;
    }
    struct Handoff
    {
        std::mutex mutex;
        std::condition_variable done;
        bool started = false;
        bool finished = false;
        bool abandoned = false;
        std::exception_ptr error;
    };
    // Shared with the posted closure, which may still run after this call has given up and
    // returned.
    auto handoff = std::make_shared<Handoff>();
    // `step` is captured by reference, which holds only because the closure touches it after
    // claiming `started`, and the waiter does not leave once that is set.
    const bool posted = PostWhileAlive(mAlive, [handoff, &step] {
        {
            const std::lock_guard lock(handoff->mutex);
            // Checked and claimed under the same lock as the waiter's decision, so a step is
            // either run or abandoned, never both.
            if (handoff->abandoned)
                return;
            handoff->started = true;
        }
        try
        {
            step();
        }
        catch (...)
        {
            // Written without the lock, but before `finished` is set under it; a waiter that sees
            // `finished` therefore sees the error too.
            handoff->error = std::current_exception();
        }
        {
            const std::lock_guard lock(handoff->mutex);
            handoff->finished = true;
        }
        handoff->done.notify_all();
    });
    if (!posted)
    {
        CLOG("common", CLog::kError, "No message thread to run a sound-design step on");
        return false;
    }
    std::unique_lock lock(handoff->mutex);
    // Cancellation does not signal this condition variable, hence the short slices: each timeout
    // looks at the task state again.
    while (!handoff->done.wait_for(lock, kWaitSlice, [&] { return handoff->finished; }))
    {
        // A step that has started runs on the message thread, which is then not waiting for us.
        if (IsCancelRequested() && !handoff->started)
        {
            handoff->abandoned = true;
            return false;
        }
    }
    // The step's exception continues on the waiting thread, as if the step had been called there
    // directly.
    if (handoff->error)
        std::rethrow_exception(handoff->error);
    return true;
}

// ---- Pack and presets -------------------------------------------------------------------------

PresetLibraryController& SoundDesignerModeController::RequireBrowser() const
{
    // A missing manager, a missing browser and a browser of another type all end as null and share
    // the error below.
    auto* library = mPresetManager != nullptr
                        ? dynamic_cast<PresetLibraryController*>(mPresetManager->FindPresetBrowserController())
                        : nullptr;
    if (library == nullptr)
        throw std::runtime_error(kNoBrowserControllerText);
    return *library;
}

std::string SoundDesignerModeController::FindPresetFile(const PresetDataId& id) const
{
    return RequireBrowser().GetPresetFilePathOf(id, true);
}

bool SoundDesignerModeController::LoadPack(const std::string& packName)
{
    SetStatus(kStatusSuccess, "Loading Pack " + packName);
    if (packName == kFullResultList || packName == kFromSelection)
    {
        mUseResultList = true;
        mUseSelection = packName == kFromSelection;
        // Both special names store the full-list name; from here on only `mUseSelection` tells
        // them apart.
        mCurrentPack = kFullResultList;
    }
    else
    {
        mUseResultList = false;
        mUseSelection = false;
        mCurrentPack = packName;
    }
    // Any status set while gathering, such as "Please select a pack", is replaced by the next
    // line. Observers are notified even when no preset was found.
    const bool found = !GetSelectedPresets().empty();
    SetStatus(found ? kStatusSuccess : kStatusFailure, (found ? "Selected Pack " : "No Preset in bank ") + packName);
    NotifyPackChanged();
    RefreshInfoBar();
    return found;
}

std::vector<std::string> SoundDesignerModeController::GetPackNames()
{
    std::vector<std::string> names = RequireBrowser().GetFilteredPackNames(2, 2, kProductInstrumentId);
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<PresetDataId> SoundDesignerModeController::GetSelectedPresets()
{
    PresetLibraryController& browser = RequireBrowser();
    if (!mUseResultList)
    {
        if (mCurrentPack.empty())
        {
            SetStatus(kStatusFailure, "Please select a pack");
            return {};
        }
        const std::int32_t instrument = mInstrumentId == kHostMultiInstrumentId ? kAnyInstrumentKey : mInstrumentId;
        return browser.GetPresetsByTypesAndPacks(2, mCurrentPack, 2, "", instrument, "", {}, false);
    }

    // The result list and its view belong to the message thread.
    std::vector<std::string> paths;
    bool noSelection = false;
    // The result is not checked: a cancelled wait leaves `paths` empty and `noSelection` false, so
    // the caller gets an empty list without a failure status.
    RunOnMessageThread([&] {
        if (mUseSelection)
        {
            IPresetBrowserView* view = browser.GetBrowserView();
            const std::vector<std::int32_t> rows = view != nullptr ? view->GetSelectedRows() : std::vector<std::int32_t>{};
            noSelection = rows.empty();
            paths = browser.GetModel().GetFilePaths(rows);
        }
        else
        {
            for (const ResultRow& row : browser.GetModel().results)
                paths.push_back(row.filePath);
        }
    });
    if (noSelection)
    {
        SetStatus(kStatusFailure, "Unable to get presets from the result list selection");
        return {};
    }
    std::vector<PresetDataId> presets;
    for (const std::string& path : paths)
    {
        PresetDataId id;
        // A file whose identity cannot be read is dropped silently, so 10 rows with one unreadable
        // file give 9 presets.
        if (PresetData::ReadPresetId(fs::u8path(path), id, kReadCheckFileSystem | kReadApplyFixes))
            presets.push_back(std::move(id));
    }
    return presets;
}

bool SoundDesignerModeController::DeletePreset(const std::string& path)
{
    PresetLibraryController& browser = RequireBrowser();
    return browser.DeletePreset(browser.GetModel().GetPresetKeyIdFromPath(path), path);
}

bool SoundDesignerModeController::SavePresetLocked(const PresetData& preset, std::string* savedPath)
{
    IPresetManager::SaveResult result;
    if (!RunOnMessageThread([&] { result = mPresetManager->SavePresetFileAndUpdatePresetList(preset, 0, true, 1); }))
        return false;
    // Filled whenever the save ran, even if it reports failure; left untouched when the wait was
    // cancelled.
    if (savedPath != nullptr)
        *savedPath = result.path;
    return result.ok;
}

bool SoundDesignerModeController::ReplacePreset(const PresetData& preset, const std::string& oldPath)
{
    std::string saved;
    if (!SavePresetLocked(preset, &saved))
    {
        SetStatus(kStatusFailure, "Error when saving preset " + preset.id.name);
        return false;
    }
    // Compared in normal form, so "/a/./b" and "/a/b" count as one file; otherwise the preset just
    // saved would be deleted as the old one. A failed deletion does not change the result.
    if (!oldPath.empty() && fs::u8path(saved).lexically_normal() != fs::u8path(oldPath).lexically_normal())
        DeletePreset(oldPath);
    return true;
}

// ---- Export folder ----------------------------------------------------------------------------

std::string SoundDesignerModeController::ReadExportFolder()
{
    std::string folder;
    if (mPresetManager == nullptr || !mPresetManager->FindSlotProperty(kExportFolderProperty, folder, 0))
    {
        // Drops whatever a failed lookup may have left in the string before the desktop is asked
        // for.
        folder.clear();
        platform::FindKnownFolder(platform::KnownFolder::Desktop, folder);
    }
    return folder;
}

void SoundDesignerModeController::SetExportFolder(const std::string& folder)
{
    if (mPresetManager != nullptr)
        mPresetManager->SetSlotText(kExportFolderProperty, folder, false, 0);
    // Read back instead of taken from the argument: without a preset manager nothing was stored,
    // and the status then shows the desktop folder.
    mExportFolder = ReadExportFolder();
    SetStatus(kStatusSuccess, "New path : " + mExportFolder);
    RefreshInfoBar();
}

} // namespace Corvane::JuceCorvaneLib::SoundDesignManager
