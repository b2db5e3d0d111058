/*
 * Loads presets in two steps and passes the preset layer's other requests on to the controller.
 * LoadPreset runs the first step through the loader while it holds mLoadLock, then calls
 * LoadPresetStep2 directly or posts it to the message thread. The second step loads the slot
 * engines, runs the load actions, sends the parameters to the processor and makes the preset
 * current. The atomics mStep2Pending and mStep2Running, together with the lock, make one load wait
 * for the previous one. Methods that need the controller check it for null first and then do
 * nothing or return a neutral answer.
 */
#include "wrapperlib/src/Presets/PresetManager.h"

#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetSlots.h"
#include "jucecorvanelib/src/PresetBrowser/IBrowserViews.h"
#include "jucecorvanelib/src/PresetManager/BrowserControllerError.h"
#include "jucecorvanelib/src/Utils/PostWhileAlive.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/performance/ScopedTimer.h"
#include "jucecorvanelib/src/sounddesign/SoundDesignModes.h"
#include "jucecorvanelib/src/sounddesign/controller/SoundDesignerModeController.h"
#include "wrapperlib/src/CorvaneProcessor/AudioSampleRecord.h"
#include "wrapperlib/src/Params/BaseParameter.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ReservedParameters.h"
#include "wrapperlib/src/Presets/AsyncPresetLoader.h"
#include "wrapperlib/src/Presets/IPresetController.h"
#include "wrapperlib/src/Presets/PresetParamWrapper.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <thread>

namespace Corvane::WrapperLib
{

using JuceCorvaneLib::PresetData;
using JuceCorvaneLib::PresetLoadRequest;

namespace
{
// Index of the reserved parameter SetPresetLoading writes for slot 0: 1 when a load begins, 0 when
// it ends.
constexpr uint32_t kReservedPresetLoading = 4;
// Index of the reserved parameter that exists per slot and carries 1 when the slot's mode is 1,
// otherwise 0.
constexpr uint32_t kReservedPresetMode = 5;
constexpr uint32_t kReservedVst13 = 13;
constexpr uint32_t kReservedPreviewPlay = 56;
constexpr int kSlotNotificationPresetLoaded = 4;

} // namespace

// The loader receives this object while it is still being constructed, before the derived members
// exist, so its constructor must not call back into the manager.
PresetManager::PresetManager(IPresetController* controller)
    : IPresetManager(std::make_unique<AsyncPresetLoader>(this, controller)), mController(controller)
{
    SetPresetParamWrapper(std::make_unique<PresetParamWrapper>(this, controller, OriginCode(EditOrigin::kLockedValues), 0));
    const JuceCorvaneLib::SoundDesignModeFlags modes = JuceCorvaneLib::ReadSoundDesignModes();
    mSoundDesignMarker = modes.soundDesignFileFound;
    // Assigned directly: SetSoundDesignMode would also write the marker that has just been read.
    mSoundDesignMode = modes.soundDesignMode;
    // The sound-design window's controllers read sample parameters with the plug-in's codec.
    JuceCorvaneLib::SoundDesignManager::RegisterAudioSampleCodec(AudioSampleRecordCodec());
    mValidatorMode = modes.validatorMode;
    // Gives the edited preset a real instrument before the first load, since SetCurrentPreset and
    // OnPresetParameterEdited branch on this id.
    mEditedPreset.id.instrumentId = JuceCorvaneLib::kProductInstrumentId;
}

// Clears the alive flag first, because the second steps posted by LoadPreset hold a bare pointer
// to this object. The loader is stopped here as well, so an earlier call to Shutdown is not
// required.
PresetManager::~PresetManager()
{
    *mAlive = false;
    // Raised before Stop so that a load waiting in LoadPreset leaves its loop at the next poll.
    mShuttingDown.exchange(true);
    if (mPresetLoader)
        mPresetLoader->Stop();
}

AsyncPresetLoader* PresetManager::GetAsyncLoader() const noexcept
{
    // The unchecked cast relies on the constructor having handed the base class an
    // AsyncPresetLoader. Replacing mPresetLoader with another loader type would break it. A null
    // loader gives null.
    return static_cast<AsyncPresetLoader*>(mPresetLoader.get());
}

// Stops loading while the object stays alive. The alive flag is left alone, so a second step that
// is already posted can still run.
void PresetManager::Shutdown()
{
    mShuttingDown.exchange(true);
    if (mPresetLoader)
        mPresetLoader->Stop();
}

// Clears both step flags so that the next LoadPreset neither waits for the previous load nor
// returns early because of it. A second step already posted is not withdrawn: it still compares
// its path with the loader's when it runs.
void PresetManager::EndLoadForStateRestore()
{
    mStep2Running.exchange(false);
    mStep2Pending.exchange(false);
    if (mPresetLoader)
        mPresetLoader->ClearLoading();
}

std::filesystem::path PresetManager::LoaderCurrentPath() const
{
    // Without a loader the path is empty. LoadPresetStep2 compares a request's path with this
    // value to find out whether the request is still the current one.
    return GetAsyncLoader() != nullptr ? GetAsyncLoader()->GetCurrentPath() : std::filesystem::path();
}

// Returns 1 only when called on the loader's thread during an asynchronous request, otherwise 0.
// The name lookups pass this on as the target, so the same slot can give a different instrument on
// the loader's thread than elsewhere.
int PresetManager::GetPendingLoadStateOnCallingThread() const
{
    const AsyncPresetLoader* loader = GetAsyncLoader();
    return loader != nullptr && AsyncPresetLoader::IsLoaderThread() && loader->IsCurrentRequestAsynchronous() ? 1 : 0;
}

// ---- The two steps ---------------------------------------------------------------------------

bool PresetManager::LoadPreset(PresetData& preset, const PresetLoadRequest& request)
{
    // A host thread that holds the message manager's lock (a host state restore) runs the second
    // step itself, as the message thread would: the message thread is parked meanwhile.
    const juce::MessageManager* messages = juce::MessageManager::getInstanceWithoutCreating();
    // Without a message manager this is false, and the second step is posted.
    const bool onMessageThread = messages != nullptr && messages->currentThreadHasLockedMessageManager();
    // Waiting here could block the very thread the pending step needs. The new request is not
    // started, yet the answer is true.
    if (onMessageThread && (mStep2Running.load() || mStep2Pending.load()))
        return true;

    if (mStep2Pending.load())
    {
        // The second step needs the message thread; give up when the loader drains or stops, or
        // the manager shuts down, so that a synchronous request waiting there is never blocked.
        const AsyncPresetLoader* loader = GetAsyncLoader();
        // Adds up the requested sleeps of 5 ms, not measured time, so the real wait can be longer
        // than the limit.
        int waited = 0;
        while (mStep2Pending.load())
        {
            // Shutdown and the time limit answer false, while a loader that is dropping its queue
            // answers true: that load was abandoned on purpose and did not fail.
            if (mShuttingDown.load())
                return false;
            if (loader != nullptr && (loader->IsDraining() || loader->IsStopRequested()))
            {
                CLOG("preset", CLog::kNotice, "Preset load given up: the loader is dropping its queue");
                return true;
            }
            if (waited >= kStep2WaitLimitMs)
            {
                CLOG("preset", CLog::kError, "Preset load given up: the previous load did not finish within ",
                     kStep2WaitLimitMs, " ms");
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            waited += 5;
        }
    }

    // A unique_lock rather than a guard, because it has to be released before the second step,
    // which takes the same lock and may run on this thread.
    std::unique_lock lock(mLoadLock);
    if (mController != nullptr && mController->AreProcessorsReady())
    {
        mController->SettleProcessorSlots();
        // Asked again because the answer from before the settling need not hold after it.
        if (mController->AreProcessorsReady())
        {
            // A timeout is only logged: the load goes on and the slot is still marked idle.
            if (!mController->ResetSlotAndWait(request.slot, std::chrono::milliseconds(kSlotResetWaitMs)))
                CLOG("preset", CLog::kWarning, "Slot ", request.slot, " did not reset within ", kSlotResetWaitMs,
                     " ms");
            mController->SetSlotTransitionIdle(request.slot);
        }
        mController->ReleasePendingProcessors();
    }

    CheckPresetParamWrapper();
    // A preset of a newer instrument version is refused before anything is written.
    if (!CanLoadPresetVersion(preset, JuceCorvaneLib::kProductInstrumentId))
    {
        CLOG("preset", CLog::kError, "Preset ", preset.id.name, " needs a newer instrument version: not loaded");
        return false;
    }
    // Raised after the version check, so the refusal above has nothing to undo. From here on both
    // the normal path and the exception path must clear it again.
    SetLoaderBusy(true);
    int code = 1;
    {
        // The loader writes the preset's values: whoever hears them (widgets, actions) sees a load.
        struct LoadingFlag
        {
            IPresetController* controller;
            // Remembers the earlier state and restores it instead of clearing it, so a load that
            // runs inside a longer loading phase does not end that phase. It reads controller,
            // which must therefore stay declared before it.
            bool was = controller != nullptr && controller->IsPresetLoading();
            ~LoadingFlag()
            {
                if (controller != nullptr)
                    controller->SetPresetLoadingFlag(was);
            }
        } flag{mController};
        if (mController != nullptr)
            mController->SetPresetLoadingFlag(true);
        try
        {
            code = mPresetLoader->Execute(preset, request, mPresetParamWrapper.get());
        }
        catch (...)
        {
            // The busy state has no guard object, so it is cleared by hand before the exception
            // travels on to the caller.
            SetLoaderBusy(false);
            throw;
        }
    }
    SetLoaderBusy(false);
    // Code 1 is a failure and 2 a success that needs no second step. Any other code continues
    // below.
    if (code == 1)
        return false;
    if (code == 2)
        return true;

    const bool asynchronous = request.asynchronous != 0;
    // Raised while the lock is still held, so that a load entering after the release finds the
    // second step pending and waits for it.
    mStep2Pending.exchange(true);
    lock.unlock();
    if (onMessageThread)
        return LoadPresetStep2(preset, request, asynchronous);

    // Captures the preset and request by value, because the caller's references may be gone when
    // the message thread gets here. The lambda is mutable because LoadPresetStep2 takes the preset
    // by non-const reference.
    JuceCorvaneLib::PostWhileAlive(mAlive, [this, preset, request, asynchronous]() mutable {
        // Nobody waits for this call, so exceptions end here in the log instead of escaping into
        // the message loop.
        try
        {
            LoadPresetStep2(preset, request, asynchronous);
        }
        catch (const std::exception& e)
        {
            CLOG("preset", CLog::kError, "Preset load step 2 of ", preset.id.name, ": ", e.what());
        }
        catch (...)
        {
            CLOG("preset", CLog::kError, "Preset load step 2 of ", preset.id.name, " failed");
        }
    });
    // True means that the second step was queued. Its own result is not reported to the caller.
    return true;
}

// Second half of a load, run on the message thread or on a thread that holds its lock. The caller
// must have released mLoadLock. Returns false when another second step is running, true when the
// request is out of date, and otherwise the result of sending the parameters to the processor.
bool PresetManager::LoadPresetStep2(PresetData& preset, const PresetLoadRequest& request, bool asynchronous)
{
    if (mStep2Running.load())
        return false;
    // The loader has moved on to another path, so this request is outdated. It is dropped as a
    // success, and the pending flag is cleared so that waiting loads can proceed.
    if (mController == nullptr || request.path != LoaderCurrentPath())
    {
        mStep2Pending.exchange(false);
        return true;
    }
    // The exchange settles a race the plain read above cannot: if two threads get this far, only
    // one sees false and continues.
    if (mStep2Running.exchange(true))
        return false;
    // Created after the exchange has succeeded, so the early returns above cannot clear a flag
    // that belongs to another run.
    struct RunningGuard
    {
        std::atomic<bool>& flag;
        ~RunningGuard() { flag.exchange(false); }
    } running{mStep2Running};

    JuceCorvaneLib::ScopedTimer timer("Load '" + preset.id.name + "' Step 2", mController->GetPerformanceRecorder());
    std::lock_guard lock(mLoadLock);
    // Cleared only once the lock is held. A load polling this flag then moves on to mLoadLock and
    // blocks there until this step has finished.
    mStep2Pending.exchange(false);
    const uint32_t slot = request.slot;

    bool engineReloaded = false;
    if (mController->AreProcessorsReady())
    {
        if (slot != 0)
            engineReloaded = mController->LoadSlotEngine(slot, static_cast<uint32_t>(preset.id.instrumentId), asynchronous);
        else
        {
            engineReloaded = mController->LoadSlotEngine(0, static_cast<uint32_t>(preset.id.instrumentId), asynchronous);
            // For a container in slot 0 the engines of parts 1 and 2 are loaded too, each with its
            // own instrument. The |= operator evaluates its right side every time, so part 2 is
            // loaded even if part 1 already reported a reload; a short-circuiting || would skip
            // it.
            if (JuceCorvaneLib::IsContainerInstrument(preset.id.instrumentId))
                for (uint32_t part = 1; part <= 2; ++part)
                    engineReloaded |= mController->LoadSlotEngine(
                        part, static_cast<uint32_t>(preset.GetInstrumentIdOfSlot(part)), asynchronous);
        }
        mController->SettleProcessorSlots();
    }
    else
        mController->ResetSlotAndWait(slot, std::chrono::milliseconds(kSlotResetWaitMs));

    // Starts the loading state and the undo record before the slot changes, so that the changes
    // below fall inside the record.
    SetPresetLoading(true, static_cast<int32_t>(slot));
    mController->LockSlots(true, slot);
    // Unlocks the slot if an exception leaves the function early. On the normal path Release is
    // called by hand sooner, and the locked flag keeps the destructor from unlocking a second
    // time.
    struct SlotUnlock
    {
        IPresetController* controller;
        uint32_t slot;
        bool locked = true;
        void Release()
        {
            if (locked)
                controller->LockSlots(false, slot);
            locked = false;
        }
        ~SlotUnlock() { Release(); }
    } unlock{mController, slot};

    if (asynchronous)
        mController->RefreshAfterAsynchronousLoad(slot);
    IPresetMappings* mappings = mController->GetPresetMappings();
    if (slot == 0 && mappings != nullptr)
        mappings->PrepareForPresetLoad();
    // Skipped when an engine reported a reload, in which case the slot's transition state is not
    // touched here.
    if (!engineReloaded)
        mController->SetSlotTransitionIdle(slot);
    mController->OnSlotLoaded(slot, asynchronous);
    bool changed = false;
    // Slot 0 stands for the whole preset and runs through 0, 1 and 2, while slot 2 runs through 2
    // alone. The actions of all these slots finish before the second loop resends any parameters,
    // so the resent values include what the actions changed.
    for (uint32_t s = slot; s <= (slot == 0 ? 2u : slot); ++s)
        changed |= mController->RunPresetLoadActions(s);
    for (uint32_t s = slot; s <= (slot == 0 ? 2u : slot); ++s)
        mController->ResendSlotParameters(s);
    // Kept for the return value only: a false answer does not stop the rest of the load.
    const bool answer = mController->SendSlotParametersToProcessor(slot);

    // Must come before the load is reported as ended, because the undo record takes its title from
    // the edited preset's name at that moment.
    SetCurrentPreset(preset, request.path, static_cast<int32_t>(slot));
    if (mappings != nullptr)
        mappings->LoadMappingsAfterPresetLoad(slot);
    // The slot is unlocked before the browser and the slot's listeners are told, so their
    // reactions do not meet a locked slot.
    unlock.Release();
    if (JuceCorvaneLib::IPresetBrowserController* browser = FindPresetBrowserController())
        browser->OnPresetLoaded(preset);
    // The slot notification ends the load (the loading flag drops) before the keyboards' screens
    // refresh to the loaded preset, or the entry they are browsing.
    mController->NotifySlot(slot, kSlotNotificationPresetLoaded);
    if (JuceCorvaneLib::IOutputHWManager* keyboards = GetOutputHWManager())
        keyboards->CheckPlaylistSelection();
    // During a state restore the host is not notified about parameter values.
    if (!mController->IsRestoringState())
        mController->NotifyHostParamValuesChanged();

    if (asynchronous)
    {
        // Load actions that report a change count like an explicit request to mark the preset as
        // modified. Synchronous loads skip this whole block, so they neither set the mark nor tell
        // the browser that the load has finished.
        if (request.markModified || changed)
        {
            SetModified(true);
            NotifyCurrentPresetChangedNow();
        }
        GetPresetBrowserController().PresetLoadFinished(slot != 0);
    }
    return answer;
}

// ---- Loading state and reserved parameters -----------------------------------------------------

void PresetManager::SetReserved(bool internal, uint32_t index, float value)
{
    if (mController == nullptr)
        return;
    const std::optional<ParamId> id = internal ? mController->FindReservedInternalParamId(index, 0)
                                               : mController->FindReservedVstParamId(index, 0);
    if (id)
        mController->SetParam(OriginCode(EditOrigin::kEdit), *id, ParamValue(value));
}

// Begins or ends the visible loading state. Each start opens an undo record that the matching end
// closes, so calls should come in pairs.
void PresetManager::SetPresetLoading(bool loading, std::int32_t slot)
{
    if (mController == nullptr)
        return;
    mController->SetPresetLoadingFlag(loading);
    // The parameter follows loads of the whole preset only. Part loads and state restores change
    // the controller's flag without writing it.
    if (slot == 0 && !mController->IsRestoringState())
        if (const std::optional<ParamId> id = mController->FindReservedVstParamId(kReservedPresetLoading, 0))
        {
            CLog::GetInstance().Log("audio_engine", CLog::kNotice, "[Controller] set param PresetLoading to ",
                                    loading ? 1 : 0);
            mController->SetParam(OriginCode(EditOrigin::kEdit), *id, ParamValue(loading ? 1.0f : 0.0f));
        }
    if (loading)
        mController->StartPresetUndoRecord(0);
    else
    {
        FinishPresetUndoRecord();
        // Iterates over a copy, because a listener that adds or removes itself in its callback
        // would otherwise disturb the loop.
        const std::set<IListener*> listeners = mListeners;
        for (IListener* listener : listeners)
            listener->OnPresetLoadEnded();
    }
}

// Slot 0 takes the preset's own mode and slot n takes parts[n - 1]. With two parts, slot 2 reads
// parts[1], while slot 3 has no part and falls back to the preset's mode.
void PresetManager::UpdatePresetModeParam(std::int32_t slot)
{
    if (mController == nullptr || slot < 0)
        return;
    const std::optional<ParamId> id = mController->FindReservedVstParamId(kReservedPresetMode, static_cast<uint32_t>(slot));
    if (!id)
        return;
    int mode = mEditedPreset.id.mode;
    if (slot > 0 && static_cast<size_t>(slot) <= mEditedPreset.parts.size())
        mode = mEditedPreset.parts[static_cast<size_t>(slot - 1)].mode;
    mController->SetParam(OriginCode(EditOrigin::kEdit), *id, ParamValue(mode == 1 ? 1.0f : 0.0f));
}

bool PresetManager::AreCharacteristicSetsHidden() const
{
    return mController != nullptr && mController->AreCharacteristicSetsHidden();
}

void PresetManager::SetReservedInternalParam11(float value)
{
    SetReserved(true, kReservedDorvelFilterMode, value);
}

// Converts an item index into the normalised value of a list parameter. With 5 items, index 2.7 is
// cut to 2 and gives 2 / 4 = 0.5. The index is not clamped, so callers must keep it between 0 and
// the last item.
void PresetManager::SetReservedInternalParam12Index(float itemIndex)
{
    if (mController == nullptr)
        return;
    const std::optional<ParamId> id = mController->FindReservedInternalParamId(kReservedDorvelFilterDisplay, 0);
    if (!id)
        return;
    const BaseParameter* parameter = mController->GetSlotParameter(*id, 0);
    const size_t items = parameter != nullptr ? parameter->GetNbItems() : 0;
    // With no item or a single one the divisor would wrap around or be zero, so the value is fixed
    // at 0.
    const float value = items <= 1 ? 0.0f : std::trunc(itemIndex) / static_cast<float>(items - 1);
    mController->SetParam(OriginCode(EditOrigin::kEdit), *id, ParamValue(value));
}

void PresetManager::SetReservedVstParam13(float value)
{
    SetReserved(false, kReservedVst13, value);
}

// Returns 0 also when the controller or the parameter is missing, so a caller cannot tell that
// case from a stored 0.
float PresetManager::GetReservedVstParam13() const
{
    if (mController == nullptr)
        return 0.0f;
    const std::optional<ParamId> id = mController->FindReservedVstParamId(kReservedVst13, 0);
    return id ? mController->GetParamValue(*id) : 0.0f;
}

void PresetManager::StopPreviewPlayback()
{
    SetReserved(false, kReservedPreviewPlay, 0.0f);
}

bool PresetManager::IsRestoringState() const
{
    return mController != nullptr && mController->IsRestoringState();
}

bool PresetManager::IsLoaderBusy() const
{
    return mController != nullptr && mController->IsLoaderBusy();
}

void PresetManager::SetLoaderBusy(bool busy)
{
    if (mController != nullptr)
        mController->SetLoaderBusy(busy);
}

bool PresetManager::IsPresetLoading() const
{
    return mController != nullptr && mController->IsPresetLoading();
}

bool PresetManager::IsPresetTransitionInProgress() const
{
    return mController != nullptr && mController->IsSlotTransitionInProgress();
}

void PresetManager::StartPresetUndoRecord(std::int32_t slot)
{
    if (mController != nullptr)
        mController->StartPresetUndoRecord(slot);
}

// The title is composed when the record ends, so it names the preset that is current then and not
// the one that was current at the start.
void PresetManager::FinishPresetUndoRecord()
{
    if (mController != nullptr)
        mController->FinishPresetUndoRecord("Preset Load : " + mEditedPreset.id.name);
}

void PresetManager::AbortPresetUndoRecord()
{
    if (mController != nullptr)
        mController->AbortPresetUndoRecord();
}

JuceCorvaneLib::IUndoSystem* PresetManager::GetUndoSystem()
{
    return mController != nullptr ? mController->GetUndoSystem() : nullptr;
}

// ---- Current preset, conversions, slots -------------------------------------------------------

PresetData PresetManager::GetCurrentPresetData()
{
    if (mController == nullptr)
        return {};
    JuceCorvaneLib::IPresetParamWrapper* wrapper = GetPresetParamWrapper();
    // Without a wrapper the live parameters cannot be read, so the edited preset is returned as it
    // stands.
    if (wrapper == nullptr)
        return mEditedPreset;
    PresetData current;
    {
        // A preset's selection of parameters, without leaving the wrapper in it.
        const WrapperModeScope restore(*wrapper);
        wrapper->SetPresetSaveMode();
        wrapper->BuildPresetFromParameters(current, 0);
    }
    // The wrapper supplies the values, while the identity and the parts come from the edited
    // preset. The variation is updated last because it is worked out from the parameters filled in
    // above.
    current.id = mEditedPreset.id;
    current.parts = mEditedPreset.parts;
    current.partParts = mEditedPreset.partParts;
    current.UpdateVariationFromParameters();
    return current;
}

bool PresetManager::LoadPresetIntoPlugin(PresetData& preset)
{
    return mController != nullptr && mController->LoadPresetIntoPlugin(preset);
}

bool PresetManager::RepairMacroMappings()
{
    return mController != nullptr && mController->RepairMacroMappings();
}

// Accepts the two parts only. ResetSlotMacros, in contrast, also takes slot 0.
bool PresetManager::GenerateDefaultMacros(std::int32_t slot, JuceCorvaneLib::MacroSelector selection)
{
    return mController != nullptr && (slot == 1 || slot == 2) && mController->GenerateDefaultMacros(slot, selection);
}

bool PresetManager::ResetSlotMacros(std::int32_t slot, JuceCorvaneLib::MacroSelector selection)
{
    return mController != nullptr && slot >= 0 && slot <= 2 &&
           mController->ReloadSlotMacros(static_cast<uint32_t>(slot), selection);
}

bool PresetManager::FindSlotProperty(const std::string& name, std::string& value, std::int32_t slot) const
{
    return mController != nullptr && slot >= 0 && mController->FindSlotProperty(name, value, static_cast<uint32_t>(slot));
}

void PresetManager::SetSlotText(const std::string& name, std::string&& value, bool notify, std::int32_t slot)
{
    SetSlotText(name, static_cast<const std::string&>(value), notify, slot);
}

// With notify off the text is stored but not sent to the processor, so a caller can set several
// values and send them together with the last one.
void PresetManager::SetSlotText(const std::string& name, const std::string& value, bool notify, std::int32_t slot)
{
    if (mController == nullptr || slot < 0)
        return;
    mController->SetSlotProperty(name, value, static_cast<uint32_t>(slot));
    if (notify)
        mController->SendSlotDataToProcessor(static_cast<uint32_t>(slot));
}

// Writes straight to the processor's data. A value that arrives while the processors are not ready
// or direct writes are suspended is dropped, not queued.
void PresetManager::SetProcessDataValue(ParamId id, float value)
{
    if (mController == nullptr || !mController->AreProcessorsReady() || mController->AreDirectProcessWritesSuspended())
        return;
    mController->WriteProcessDataValue(GetSlotFromParamId(id), IsInternalParamId(id), GetParamIndexFromParamId(id),
                                       value);
}

// An edited preset without both a name and a pack is left unchanged.
void PresetManager::RemoveEditedPresetSlot(std::uint32_t slot)
{
    if (!mEditedPreset.id.name.empty() && !mEditedPreset.id.pack.empty())
        mEditedPreset.RemoveSlot(slot);
}

bool PresetManager::FindSlotValue(const std::string& name, float& value, std::int32_t slot) const
{
    return mController != nullptr && slot >= 0 && mController->FindSlotValue(name, value, static_cast<uint32_t>(slot));
}

void PresetManager::SetSlotValue(const std::string& name, float value, bool notify, std::int32_t slot)
{
    if (mController == nullptr || slot < 0)
        return;
    mController->SetSlotValue(name, value, static_cast<uint32_t>(slot));
    if (notify)
        mController->SendSlotDataToProcessor(static_cast<uint32_t>(slot));
}

// Without a browser controller there is nobody to object, so every preset may be loaded.
bool PresetManager::IsPresetLoadable(const JuceCorvaneLib::PresetDataId& id)
{
    return mBrowserController == nullptr || mBrowserController->MayLoadPreset(id);
}

void PresetManager::SetCurrentPreset(const PresetData& preset, const std::filesystem::path& path, std::int32_t slot)
{
    IPresetManager::SetCurrentPreset(preset, path, slot);
    // For a container in mode 0, a load of slot 0 updates the mode parameter of slot 1 instead.
    // The base class has already received the original slot, so the change affects only the call
    // below.
    if (JuceCorvaneLib::IsContainerInstrument(mEditedPreset.id.instrumentId) && slot == 0 && mEditedPreset.id.mode == 0)
        slot = 1;
    UpdatePresetModeParam(slot);
}

// An edit can turn a single preset of the host multi instrument into a multi. This applies in mode
// 0 and to slot 0 parameters: with the internal bit masked out, ids from the slot stride upwards
// belong to other slots.
void PresetManager::OnPresetParameterEdited(std::int32_t paramId, std::uint32_t slot, std::int32_t child)
{
    IPresetManager::OnPresetParameterEdited(paramId, slot, child);
    if (mController == nullptr || mEditedPreset.id.instrumentId != JuceCorvaneLib::kHostMultiInstrumentId ||
        mEditedPreset.id.mode != 0 || (static_cast<uint32_t>(paramId) & ~kInternalParamBit) >= kParamIdSlotStride)
        return;
    const InstrumentParamDesc* table =
        mController->FindInstrumentParamDesc(static_cast<uint32_t>(JuceCorvaneLib::kHostMultiInstrumentId));
    if (table == nullptr)
        return;
    const ParamDescriptor& descriptor = table->GetDescriptor(static_cast<ParamId>(paramId));
    constexpr int kConvertingKind = 4;
    // Either condition is enough: the parameter is not saved in the state, or its default value
    // has the converting kind. ConvertToMulti refuses by itself while a load is running.
    if (!descriptor.HasFlag(kFlagSavedInState) || static_cast<int>(descriptor.mDefaultValue.GetKind()) == kConvertingKind)
        ConvertToMulti();
}

void PresetManager::SetParamCacheValue(std::int32_t paramId, float value)
{
    if (mController != nullptr)
        mController->SetParamCacheValue(static_cast<ParamId>(paramId), value);
}

// Refused during a load, which is working on the same preset. True means that the conversion was
// carried out; the base class's own result is not passed on.
bool PresetManager::ConvertToMulti()
{
    if (mPresetLoader && mPresetLoader->IsLoading())
    {
        CLog::GetInstance().Log("preset", CLog::kWarning, "Cannot convert to multi during a preset load");
        return false;
    }
    IPresetManager::ConvertToMulti();
    if (mPresetLoader)
        mPresetLoader->ClearLoading();
    return true;
}

bool PresetManager::ConvertToSingle(std::int32_t slotToRemove)
{
    if (mPresetLoader && mPresetLoader->IsLoading())
    {
        CLog::GetInstance().Log("preset", CLog::kWarning, "Cannot come back to single during a preset load");
        return false;
    }
    IPresetManager::ConvertToSingle(slotToRemove);
    if (mPresetLoader)
        mPresetLoader->ClearLoading();
    return true;
}

void PresetManager::ConvertCurrentEditedPresetFromSingleToMulti(bool applyChildren)
{
    IPresetManager::ConvertCurrentEditedPresetFromSingleToMulti(applyChildren);
    UpdatePresetModeParam(mCurrentSlot);
}

// The slot is remembered even without a controller. SelectSlot is called for parts only, while the
// mappings are told about 0 and negative values too.
void PresetManager::SetCurrentSlot(std::int32_t slot)
{
    mCurrentSlot = slot;
    if (mController == nullptr)
        return;
    if (slot > 0)
        mController->SelectSlot(static_cast<uint32_t>(slot));
    if (IPresetMappings* mappings = mController->GetPresetMappings())
        mappings->SetCurrentSlot(slot);
}

// Works on a copy, so the product ids and extra texts stay out of the saved preset but remain in
// the caller's. For the same reason, changes the base class makes to the preset while saving do
// not reach the caller.
bool PresetManager::SavePreset(PresetData& preset, std::int32_t slot, bool makeCurrent)
{
    PresetData copy = preset;
    copy.id.productIds.clear();
    copy.id.extraText.clear();
    for (JuceCorvaneLib::PresetDataId& part : copy.parts)
    {
        part.productIds.clear();
        part.extraText.clear();
    }
    return IPresetManager::SavePreset(copy, slot, makeCurrent);
}

std::string PresetManager::GetSlotInstrumentName(std::uint32_t slot) const
{
    if (mController == nullptr)
        return JuceCorvaneLib::GetInstrumentName(static_cast<uint32_t>(JuceCorvaneLib::kProductInstrumentId), true);
    const int target = GetPendingLoadStateOnCallingThread() == 1 ? 1 : 0;
    return JuceCorvaneLib::GetInstrumentName(mController->GetTargetSlotInstrument(slot, target), true);
}

void PresetManager::RefreshPurchasablePacks()
{
    if (mController != nullptr)
        mController->RefreshPurchasablePacks();
}

void PresetManager::PlayDemoSong(const std::string& url)
{
    if (mController != nullptr)
        mController->PlayDemoSong(url);
}

// Setting the address already in use does nothing, so a running preview is not restarted.
void PresetManager::SetPreviewUrl(const std::string& url)
{
    if (mController == nullptr || !mController->HasPreviewStreamer() || mController->GetPreviewUrl() == url)
        return;
    mController->PlayDemoSong(url);
    // Playback is requested again after the change of address, but only if the preview is playing.
    if (mController->IsPreviewPlaying())
        mController->SetPreviewPlaying(true);
}

void PresetManager::StopDemoSong()
{
    if (mController != nullptr)
        mController->StopDemoSong();
}

namespace
{
// Takes the array by reference so that its length is deduced and the search covers exactly its
// elements.
template <std::size_t N>
bool ListsProduct(const std::int32_t (&ids)[N], std::int32_t productId)
{
    return std::find(std::begin(ids), std::end(ids), productId) != std::end(ids);
}
} // namespace

bool PresetManager::IsControllerKeyboardProduct(std::int32_t productId) const
{
    return ListsProduct(kControllerKeyboardProducts, productId);
}

bool PresetManager::IsKeyboardBundleProduct(std::int32_t productId) const
{
    return ListsProduct(kKeyboardBundleProducts, productId);
}

bool PresetManager::IsLegacyEditionProduct(std::int32_t productId) const
{
    return ListsProduct(kLegacyEditionProducts, productId);
}

bool PresetManager::IsFreeEditionProduct(std::int32_t productId) const
{
    return ListsProduct(kFreeEditionProducts, productId);
}

// Fills the record only for the product's own instrument and a non-empty address. In all other
// cases it returns false and leaves the record untouched.
bool PresetManager::GetProductInfo(juce::var& record, std::int32_t kind) const
{
    if (kind != JuceCorvaneLib::kProductInstrumentId || !mResourcesUrl)
        return false;
    const std::string address = mResourcesUrl();
    if (address.empty())
        return false;
    // The object is reference counted and juce::var takes ownership of it below, so it must not be
    // deleted here.
    auto* object = new juce::DynamicObject();
    object->setProperty("ResourcesUrl", JuceCorvaneLib::Utf8ToJuce(address));
    record = juce::var(object);
    return true;
}

void PresetManager::SelectMidiController(const std::string& name)
{
    if (mSelectMidiController)
    {
        mSelectMidiController(name);
    }
}

bool PresetManager::DumpNKSPages()
{
    JuceCorvaneLib::DeclarativeUI::UIBuilder* builder = GetUIBuilder();
    return builder != nullptr && builder->ShowNksPages();
}

bool PresetManager::GetPrefValue(const std::string& name, float& value, std::int32_t section) const
{
    return mController != nullptr && section >= 0 &&
           mController->GetSlotPreferenceValue(static_cast<uint32_t>(section), name, value);
}

void PresetManager::SetPrefValue(const std::string& name, float value, bool save, std::int32_t section)
{
    if (mController != nullptr && section >= 0)
        mController->SetSlotPreferenceValue(static_cast<uint32_t>(section), name, value, save);
}

// ---- Parameter texts -------------------------------------------------------------------------

std::string PresetManager::GetParameterNameForDisplayName(const std::wstring& displayName) const
{
    if (mController == nullptr)
        return {};
    const int target = GetPendingLoadStateOnCallingThread() == 1 ? 1 : 0;
    // A negative current slot is treated as slot 0.
    const uint32_t slot = static_cast<uint32_t>(std::max(0, mCurrentSlot));
    const InstrumentParamDesc* table =
        mController->FindInstrumentParamDesc(mController->GetTargetSlotInstrument(slot, target));
    if (table == nullptr)
        return {};
    const wchar_t* const wide = displayName.c_str();
    // Compared as juce::String because the wanted name is wide text and the descriptors hold
    // UTF-8.
    const juce::String wanted(wide);
    // Internal parameters are searched first, so if a display name occurs twice, the internal one
    // wins, and within a list the first. No match gives an empty string.
    for (const auto* list : {&table->GetInternalParamDescriptors(), &table->GetVstParamDescriptors()})
        for (const ParamDescriptor& descriptor : *list)
            if (JuceCorvaneLib::Utf8ToJuce(descriptor.mDisplayName) == wanted)
                return descriptor.mName;
    return {};
}

std::pair<std::string, std::string> PresetManager::DescribeParameterValue(std::int32_t instrument,
                                                                          const std::string& name, float normalised,
                                                                          const Version& version) const
{
    const InstrumentParamDesc* table =
        mController != nullptr && instrument > 0 ? mController->FindInstrumentParamDesc(static_cast<uint32_t>(instrument))
                                                 : nullptr;
    const std::optional<ParamId> id = table != nullptr ? table->GetParamIdxFromName(name) : std::nullopt;
    // An unknown instrument or parameter still gives something to show: the raw name and the plain
    // number, for example 0.500000 for 0.5.
    if (!id)
        return {name, std::to_string(normalised)};
    const ParamDescriptor& descriptor = table->GetDescriptor(*id);
    if (descriptor.mItemList == nullptr)
        return {descriptor.mDisplayName, descriptor.mMapping.FormatValue(descriptor.mMapping.NormalizedToValue(normalised), 0)};

    // Starts from the current item list. An older preset may have been stored against a different
    // list, which the versioned mappings below provide.
    const std::vector<std::string>* items = &descriptor.GetItemList().texts;
    const auto& versions = descriptor.mVersionedMappings;
    // Compares major, then minor, then bugfix. An entry 1.4.0 is above version 1.3.9, because the
    // majors are equal and 4 > 3 decides before the bugfix is looked at.
    const auto above = [&version](const VersionedMapping& entry) {
        if (entry.mMajor != version[0])
            return entry.mMajor > version[0];
        if (entry.mMinor != version[1])
            return entry.mMinor > version[1];
        return entry.mBugfix > version[2];
    };
    // Expects the entries in ascending order. With entries 1.0, 1.2 and 2.0, version 1.5 ends up
    // with the list of 1.2, since the last entry not above it wins. Version 2.1 keeps the current
    // list, and so does one older than every entry. Entries without a list are passed over.
    if (!versions.empty() && above(versions.back()))
        for (const VersionedMapping& entry : versions)
            if (!above(entry) && entry.mItemList != nullptr)
                items = &entry.mItemList->texts;
    if (items->empty())
        return {descriptor.mDisplayName, ""};
    const auto n = static_cast<int>(items->size());
    // With 4 items, 0.5 gives index 2, and 1.0 gives 4, which the clamp brings back to 3. A value
    // stored as index / (n - 1) finds its item again: index 1 is stored as 0.333 and 4 * 0.333 =
    // 1.33 is cut to 1.
    const int index = std::clamp(static_cast<int>(static_cast<float>(n) * normalised), 0, n - 1);
    return {descriptor.mDisplayName, (*items)[static_cast<size_t>(index)]};
}

// Falls back to the given name when the instrument or the parameter is unknown, so the result can
// be shown either way.
std::string PresetManager::DescribeParameterName(std::int32_t instrument, const std::string& name) const
{
    const InstrumentParamDesc* table =
        mController != nullptr && instrument > 0 ? mController->FindInstrumentParamDesc(static_cast<uint32_t>(instrument))
                                                 : nullptr;
    const std::optional<ParamId> id = table != nullptr ? table->GetParamIdxFromName(name) : std::nullopt;
    return id ? table->GetDescriptor(*id).mDisplayName : name;
}

// ---- Modes and import --------------------------------------------------------------------------

void PresetManager::SetSoundDesignMode(bool on)
{
    mSoundDesignMode = on;
    // Writes the marker along with the member. mSoundDesignMarker is not updated and keeps what
    // the constructor read.
    JuceCorvaneLib::WriteSoundDesignMarker(on);
}

// Creates a reader just to see whether there is one, and discards it at once.
bool PresetManager::CanImportSysEx() const
{
    return mController != nullptr && mController->CreateSysExBankReader() != nullptr;
}

// Turns each entry of a SysEx bank into a preset and adds them to the database. If there is no
// reader or the file cannot be read, the vector and the database stay unchanged.
void PresetManager::ImportSysExPresets(const std::filesystem::path& file, std::vector<PresetData>& presets,
                                       const std::wstring& bankName)
{
    if (mController == nullptr)
        return;
    std::unique_ptr<ISysExBankReader> reader = mController->CreateSysExBankReader();
    if (!reader || !reader->Read(file))
        return;
    const size_t count = reader->GetCount();
    const wchar_t* const wide = bankName.c_str();
    const std::string bank = juce::String(wide).toStdString();
    for (size_t i = 0; i < count; ++i)
    {
        std::string prefix;
        if (count != 1)
        {
            // Pads to two digits so that names sort in bank order up to 99: the first entry gets
            // "01 " and the tenth "10 ". A bank with a single entry gets no number.
            prefix = (i + 1 < 10 ? "0" : "") + std::to_string(i + 1) + " ";
        }
        std::string name = reader->GetName(i);
        // Removes characters that Windows does not allow in file names. The trim comes afterwards
        // because the removal can expose blanks: "/ Pad" becomes " Pad" and then "Pad".
        std::erase_if(name, [](char c) { return std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos; });
        name = JuceCorvaneLib::Utf8ToJuce(name).trim().toStdString();
        // A name made up only of blanks and removed characters is empty by now, so the file's own
        // name without its extension takes its place.
        if (name.empty())
            name = file.stem().string();
        PresetData preset;
        preset.id.pack = bank + "_Sysex";
        preset.id.name = prefix + name;
        preset.id.type = "Keys";
        preset.id.subtype = "SysEx";
        preset.id.instrumentId = JuceCorvaneLib::kProductInstrumentId;
        preset.paramValues = reader->GetParamValues(i);
        preset.textValues = reader->GetTextValues(i);
        presets.push_back(std::move(preset));
    }
    // Passes on the whole vector, including presets the caller had already put in it, so it should
    // be empty on entry if only this bank is to be added.
    AddPresetsToDataBase(presets, false);
}

// ---- Forwards to the controller -----------------------------------------------------------------

bool PresetManager::GetProcessingFlag() const
{
    return mController != nullptr && mController->GetProcessingFlag();
}

bool PresetManager::EnsureInstrumentLoaded(std::int32_t instrument)
{
    return mController != nullptr && instrument > 0 &&
           mController->EnsureInstrumentLoaded(static_cast<uint32_t>(instrument));
}

// For a preset of another instrument the file list is left as it was. CollectImportFiles follows
// the same rule.
void PresetManager::CollectExportFiles(PresetData& preset, std::vector<JuceCorvaneLib::FileToExport>& files,
                                       int flags)
{
    if (mController != nullptr && preset.id.instrumentId == JuceCorvaneLib::kProductInstrumentId)
        mController->CollectExportFiles(preset, files, flags);
}

void PresetManager::CollectImportFiles(PresetData& preset, std::vector<JuceCorvaneLib::FileToImport>& files, int flags)
{
    if (mController != nullptr && preset.id.instrumentId == JuceCorvaneLib::kProductInstrumentId)
        mController->CollectImportFiles(preset, files, flags);
}

void PresetManager::ShowOnKeyboardDisplay(const std::string& text)
{
    if (mController != nullptr)
        mController->ShowOnKeyboardDisplay(text);
}

bool PresetManager::GetMidiConfigFlag() const
{
    return mController != nullptr && mController->GetMidiConfigFlag();
}

void PresetManager::WriteHostMetadata()
{
    if (mController != nullptr)
        mController->WriteHostMetadata();
}

void PresetManager::ApplyNamedCommand(const std::string& name)
{
    if (mController != nullptr)
        mController->ApplyNamedCommand(name);
}

JuceCorvaneLib::IUndoSystemGetter* PresetManager::GetUndoSystemGetter()
{
    return mController != nullptr ? mController->GetUndoSystemGetter() : nullptr;
}

bool PresetManager::ApplyPresetToController(PresetData& preset, int target)
{
    return mController != nullptr && mController->ApplyPresetToController(preset, target);
}

// True means that the request was handed to the controller. When the answer is false, onDone is
// not called.
bool PresetManager::LoadSlotMappings(std::int32_t slot, std::function<void()> onDone)
{
    if (mController == nullptr || slot < 0)
        return false;
    mController->LoadSlotMappings(static_cast<uint32_t>(slot), onDone);
    return true;
}

JuceCorvaneLib::DeclarativeUI::UIBuilder* PresetManager::GetUIBuilder()
{
    return mController != nullptr ? mController->GetMainGuiBuilder() : nullptr;
}

JuceCorvaneLib::DeclarativeUI::UIBuilder* PresetManager::CreateUIBuilder(std::uint32_t slot,
                                                                         JuceCorvaneLib::DeclarativeUI::SmartComponent* root)
{
    return mController != nullptr ? mController->CreateGuiBuilder(slot, root) : nullptr;
}

JuceCorvaneLib::IOutputHWManager* PresetManager::GetOutputHWManager()
{
    return mController != nullptr ? mController->GetBrowserKeyboardOutput() : nullptr;
}

// A missing controller is ignored, but a missing browser controller throws, so callers must be
// ready for the exception when no browser exists.
void PresetManager::RefreshBrowserFilters()
{
    if (mController == nullptr)
        return;
    JuceCorvaneLib::IPresetBrowserController* browser = FindPresetBrowserController();
    if (browser == nullptr)
        throw std::runtime_error(JuceCorvaneLib::kNoBrowserControllerText);
    browser->RefreshFilters(true);
}

} // namespace Corvane::WrapperLib
