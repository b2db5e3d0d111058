// Host state: getState, setState and the reading of host streams, and the application of a
// state record to the instrument.

#include "wrapperlib/src/VST3/BaseController.h"
#include "basictools/common/Paths.h"

#include "basictools/common/CException.h"
#include "basictools/common/FlagScope.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "platform/vst3/MessageThread.h"
#include "platform/vst3/Vst2Persistence.h"
#include "jucecorvanelib/src/Preset/PresetFiles.h"
#include "jucecorvanelib/src/Preset/PresetTaxonomy.h"
#include "jucecorvanelib/src/PresetBrowser/IPlaylistController.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserController.h"
#include "jucecorvanelib/src/PresetManager/BrowserControllerError.h"
#include "wrapperlib/src/GUI/DefaultPreset.h"
#include "wrapperlib/src/GUI/StateStream.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Midi/OutputHWManager.h"
#include "wrapperlib/src/Params/IPresetManager.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"
#include "wrapperlib/src/Presets/AsyncPresetLoader.h"
#include "wrapperlib/src/Presets/PresetManager.h"
#include "wrapperlib/src/Presets/PresetParamWrapper.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"
#include "wrapperlib/src/VST3/ControllerDiagnostics.h"
#include "wrapperlib/src/VST3/PresetConverter.h"

#include <algorithm>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>

namespace Corvane::WrapperLib
{
namespace
{
using JuceCorvaneLib::PresetData;

constexpr const char* kStateCategory = "state";

/// The condition line every state entry point logs when it catches an exception.
void LogStateFailure(const char* what)
{
    CLOG_CHECK(false, kStateCategory, what);
}

/// Runs a state entry point's body: an exception becomes the condition line and kResultFalse.
template <typename Body> Steinberg::tresult RunStateEntry(Body&& body)
{
    try
    {
        return body();
    }
    catch (const std::exception& error)
    {
        LogStateFailure(error.what());
    }
    catch (...)
    {
        LogStateFailure("unknown error");
    }
    return Steinberg::kResultFalse;
}

/// Serialises the setState calls that run without the message thread.
std::mutex& UnlockedStateMutex()
{
    static std::mutex mutex;
    return mutex;
}

/// The host of code 15 in the AU wrapper is the one configuration with a component state.
constexpr int32_t kComponentStateHostType = 15;

/// The one host class (that of host code 21) whose stereo default is loaded on request.
constexpr int32_t kStereoDefaultHostFamily = 10;

constexpr const char* kNoBrowserController = JuceCorvaneLib::kNoBrowserControllerText;
constexpr const char* kModifiedKey = "__STATE__RESERVED__MODIFIED";
constexpr const char* kLikedKey = "__STATE__RESERVED__LIKED";
constexpr const char* kPlaylistKey = "__STATE__RESERVED__PL";
constexpr const char* kPlaylistEntryKey = "__STATE__RESERVED__PL__UUID";
constexpr const char* kStageViewKey = "__STATE__RESERVED__STAGE_VIEW";


/// The state record built by the preset manager's wrapper: the edited preset with the values of
/// the "savedinstate" parameters of the main slot and of the parts that hold an instrument.
PresetData BuildStateRecordThroughWrapper(JuceCorvaneLib::IPresetManager& manager,
                                          JuceCorvaneLib::IPresetParamWrapper& wrapper, BaseController& controller)
{
    const WrapperModeScope restore(wrapper);
    wrapper.SetStateMode();
    PresetData record;
    wrapper.BuildPresetFromParameters(record, 0);
    for (uint32_t slot = 1; slot < kMaxInstrumentSlots; ++slot)
        if (controller.HasSlotInstrument(slot))
            for (const unsigned id : wrapper.GetParamIds(slot, 0))
                wrapper.StoreParam(record, id, 0);
    const PresetData& edited = manager.GetEditedPreset();
    record.id = edited.id;
    record.parts = edited.parts;
    record.partParts = edited.partParts;
    return record;
}
} // namespace

// ---- Saving --------------------------------------------------------------------------------

Steinberg::tresult PLUGIN_API BaseController::getState(Steinberg::IBStream* state)
{
    CONTROLLER_TRACE_IN(kStateCategory, CLog::kInfo);
    return RunStateEntry([&]() -> Steinberg::tresult {
        if (state == nullptr)
            return Steinberg::kInvalidArgument;
        const platform::vst3::HostCallLock lock;
        if (!lock.LockWasGained())
            return Steinberg::kResultFalse;
        if (!CanBuildStateNow())
        {
            if (!mStateReceived)
                return Steinberg::kResultFalse;
            PresetData stored = mStoredHostState;
            WriteStateArchive(*state, stored);
            return Steinberg::kResultOk;
        }
        JuceCorvaneLib::IPresetParamWrapper* wrapper =
            mPresetManager != nullptr ? mPresetManager->GetPresetParamWrapper() : nullptr;
        PresetData record = wrapper != nullptr ? BuildStateRecordThroughWrapper(*mPresetManager, *wrapper, *this)
                                               : BuildStateRecordFromParameters();
        if (record.id.name.empty() || record.id.pack.empty())
            record.id.name = record.id.pack = "STATE";
        AddReservedStateKeys(record);
        CLog::GetInstance().Log(kStateCategory, CLog::kInfo, "[getState] Bank:", record.id.pack,
                                " Preset:", record.id.name);
        WriteStateArchive(*state, record);
        DumpPresetDataToFile(record, "debug_getStateController.bin");
        return Steinberg::kResultOk;
    });
}

PresetData BaseController::BuildStateRecordFromParameters()
{
    // The current preset gives the identity and the part lists; the values are the live ones.
    const PresetData current = GetCurrentPresetData();
    PresetData record(current.id);
    record.parts = current.parts;
    record.partParts = current.partParts;
    const uint32_t instrument = mSlots[0].mInstrumentId;
    const InstrumentParamDesc* table = GetInstrumentParamDesc(instrument);
    if (table == nullptr)
        return record;
    record.id.instrumentId = static_cast<int32_t>(instrument);
    const auto store = [&](const std::deque<ParamDescriptor>& descriptors, bool internal) {
        for (uint32_t index = 0; index < descriptors.size(); ++index)
        {
            const ParamDescriptor& descriptor = descriptors[index];
            // Stream parameters carry an address, never a value worth saving.
            if (!descriptor.HasFlag(kFlagSavedInState) || descriptor.HasFlag(kFlagResetOnLoad) || descriptor.mHasStream)
                continue;
            const BaseParameter* param = FindParameter(MakeParamId(0, index, internal));
            if (param == nullptr)
                continue;
            const ParamValue& value = param->GetParamValue();
            if (descriptor.mDefaultValue.IsFloat())
            {
                const float number = value.IsFloat() ? value.GetFloat() : 0.0f;
                if (descriptor.HasFlag(kFlagOptimizeSave) && number == descriptor.mDefaultValue.GetFloat())
                    record.paramValues.erase(descriptor.mName);
                else
                    record.paramValues[descriptor.mName] = number;
            }
            else if (!value.IsFloat())
            {
                record.textValues[descriptor.mName].assign(reinterpret_cast<const char*>(value.GetData()),
                                                           value.GetSize());
            }
        }
    };
    store(table->GetInternalParamDescriptors(), true);
    store(table->GetVstParamDescriptors(), false);
    return record;
}

void BaseController::AddReservedStateKeys(PresetData& record)
{
    // The keys come from the preset manager and its browser controller; without them there is
    // nothing to add. The playlist keys join with the playlist controller, the MIDI
    // configuration key with the MIDI-assignment manager's text.
    if (mPresetManager == nullptr)
        return;
    record.textValues[kModifiedKey] = mPresetManager->IsModified() ? "1" : "0";
    AddMidiConfigStateKey(record);
    if (!mBrowserController)
    {
        // Without a browser (no GUI description) the state is still saved, without its keys.
        CLog::GetInstance().Log(kStateCategory, CLog::kWarning, kNoBrowserController,
                                "; the browser settings are not saved");
        return;
    }
    if (mBrowserController->GetModel().browsingMode == 1 && record.id.isFavorite)
        record.textValues[kLikedKey] = "1";
    if (const JuceCorvaneLib::IPlaylistController* playlists = mBrowserController->GetPlaylistController();
        playlists != nullptr && !playlists->currentPlaylistName.empty())
    {
        record.textValues[kPlaylistKey] = playlists->currentPlaylistName;
        record.textValues[kPlaylistEntryKey] = playlists->currentUuid;
    }
}

PresetData BaseController::GetCurrentPresetData()
{
    return mPresetManager != nullptr ? mPresetManager->GetCurrentPresetData() : PresetData();
}

// ---- Reading -------------------------------------------------------------------------------

Steinberg::tresult PLUGIN_API BaseController::setState(Steinberg::IBStream* state)
{
    CONTROLLER_TRACE_IN(kStateCategory, CLog::kInfo);
    return RunStateEntry([&]() -> Steinberg::tresult {
        CLog& log = CLog::GetInstance();
        if (state == nullptr)
        {
            log.Log(kStateCategory, CLog::kNotice, "Empty state");
            return Steinberg::kResultOk;
        }
        // Applying touches parameters: on a host thread it runs at once under the message lock.
        const platform::vst3::HostCallLock lock;
        // Without the lock the message thread takes no more work (it is shutting down): the
        // state is still read and kept, for a message thread that runs again to apply it.
        // Such calls are serialised among themselves.
        std::unique_lock<std::mutex> unlocked;
        if (!lock.LockWasGained())
            unlocked = std::unique_lock<std::mutex>(UnlockedStateMutex());
        const int32_t n = ++mSetStateCounter;
        DumpStateStreamToFile(state, "debug_setStateControllerIBStream" + std::to_string(n) + ".bin");
        const Steinberg::tresult code = readState(state, mStoredHostState);
        log.Log(kStateCategory, CLog::kInfo, "[setState] Bank:", mStoredHostState.id.pack,
                " Preset:", mStoredHostState.id.name);
        if (code != Steinberg::kResultOk)
        {
            log.Log(kStateCategory, CLog::kWarning, "setState error ", code);
            return code == Steinberg::kInvalidArgument ? Steinberg::kResultOk : code;
        }
        mStateReceived = true;
        DumpPresetDataToFile(mStoredHostState, "debug_setStateController" + std::to_string(n) + ".bin");
        if (mComponentState.id.auxFlag0 != 0)
        {
            for (const auto& [name, value] : mComponentState.paramValues)
                mStoredHostState.paramValues[name] = value;
            mComponentState = PresetData();
        }
        if (!lock.LockWasGained())
        {
            log.Log(kStateCategory, CLog::kWarning,
                    "setState without the message thread: the state is kept and applied when it runs");
            mMessageListener->Post(PostMessageToMessageQueue::kApplyPendingState, 0, 0, ParamValue());
            return Steinberg::kResultOk;
        }
        // The state is kept: a failure while applying it is the message handler's to log, as
        // when it is applied from the queue.
        try
        {
            ApplyHostState();
        }
        catch (const std::exception& error)
        {
            log.Log("message", CLog::kError, "Controller message ", PostMessageToMessageQueue::kApplyPendingState,
                    ": ", error.what());
        }
        catch (...)
        {
            log.Log("message", CLog::kError, "Controller message ", PostMessageToMessageQueue::kApplyPendingState,
                    ": unknown error");
        }
        return Steinberg::kResultOk;
    });
}

Steinberg::tresult PLUGIN_API BaseController::setComponentState(Steinberg::IBStream* state)
{
    return RunStateEntry([&]() -> Steinberg::tresult {
        if (IsVST3AUWrapperHost() && mHostType == kComponentStateHostType)
            return readState(state, mComponentState);
        return Steinberg::kResultOk;
    });
}

Steinberg::tresult BaseController::readState(Steinberg::IBStream* stream, PresetData& record)
{
    CONTROLLER_TRACE_IN(kStateCategory, CLog::kInfo);
    return RunStateEntry([&]() -> Steinberg::tresult {
        CLog& log = CLog::GetInstance();
        if (stream == nullptr)
        {
            log.Log(kStateCategory, CLog::kNotice, "Empty component state");
            return Steinberg::kInvalidArgument;
        }
        Steinberg::int64 start = 0;
        if (stream->tell(&start) != Steinberg::kResultOk || start < 0)
            start = 0;
        char first = 0;
        Steinberg::int32 count = 0;
        if (stream->read(&first, 1, &count) != Steinberg::kResultOk || count != 1)
        {
            log.Log(kStateCategory, CLog::kNotice, "Size null");
            return Steinberg::kInvalidArgument;
        }
        stream->seek(start, Steinberg::IBStream::kIBSeekSet, nullptr);

        // Everything is parsed into a scratch record: a failed read never touches `record`.
        const std::string bytes = ReadStreamToEnd(*stream);
        PresetData parsed;
        bool ok = false;
        if (const platform::vst3::Vst2State vst2 = platform::vst3::ReadVst2State(bytes); vst2.recognised)
        {
            // A VST2 bank or program: its chunk is the whole state.
            if (vst2.chunk.empty())
            {
                log.Log(kStateCategory, CLog::kError, "VST2 state without chunk data; the state is left unchanged");
                return Steinberg::kResultFalse;
            }
            ParseStateArchive(vst2.chunk, 0, parsed);
            ok = true;
        }
        if (!ok)
        {
            try
            {
                ParseStateArchive(bytes, 0, parsed);
                ok = true;
            }
            catch (const std::exception& error)
            {
                log.Log(kStateCategory, CLog::kNotice, "state is not one archive from its start: ", error.what());
            }
        }
        // A stream that starts with an archive that does not read is refused; otherwise the
        // archive is looked for after a prefix (the VST2 wrapper's layout: component then
        // controller state, the second one wanted) and read once.
        if (!ok && !StartsWithArchiveSignature(bytes))
        {
            const std::vector<std::size_t> offsets = FindArchiveSignatures(bytes, 2);
            std::size_t offset = 0;
            if (offsets.size() >= 2)
                offset = offsets[1];
            else if (offsets.size() == 1)
                offset = offsets[0];
            else
                log.Log("preset", CLog::kError, "No VST3 State found in IBstream");
            // A failure of this second read ends the read as any exception does.
            parsed = PresetData();
            ParseStateArchive(bytes, offset, parsed);
            ok = true;
        }
        if (!ok)
        {
            log.Log(kStateCategory, CLog::kError, "No readable state in a host stream of ", bytes.size(),
                    " bytes; the state is left unchanged");
            return Steinberg::kResultFalse;
        }
        parsed.id.auxFlag0 = 1; // read from a host state
        parsed.id.auxText = mStoredHostState.id.auxText;
        parsed.id.auxFlag1 = false;
        parsed.id.auxFlag2 = false;
        parsed.ApplyCompatibilityFixes();
        record = std::move(parsed);
        return Steinberg::kResultOk;
    });
}

// ---- Applying ------------------------------------------------------------------------------

namespace
{
/// Runs a restore as the mapping manager sees a preset load: its flag is raised meanwhile (and
/// lowered on every path) and the mappings are rebuilt from the restored values afterwards.
template <typename Body>
bool RunAsMappingLoad(ParamMappingMgr* mappings, bool& suppressModified, Body&& body)
{
    struct MappingLoadScope
    {
        ParamMappingMgr* manager;
        explicit MappingLoadScope(ParamMappingMgr* m) : manager(m)
        {
            if (manager != nullptr)
                manager->mLoadingAfterPreset = true;
        }
        ~MappingLoadScope()
        {
            if (manager != nullptr)
                manager->mLoadingAfterPreset = false;
        }
    };
    bool result = false;
    {
        const MappingLoadScope loading(mappings);
        result = body();
    }
    if (mappings != nullptr && mappings->mInitialized)
    {
        // The mappings rebuilt from the restored values leave the modified mark as the state set it.
        const FlagScope quiet(suppressModified);
        mappings->LoadMappingsAfterPresetLoad(0);
    }
    return result;
}
} // namespace

bool BaseController::ApplyHostState()
{
    // The controller keyboard and the MIDI configuration are in place before the mappings are
    // rebuilt from the restored values. While they are applied the mapping manager knows the
    // host state is being restored: a mapping reload asked meanwhile (a new MIDI controller, a
    // finished preset load) waits for the single one that closes the restore.
    ParamMappingMgr* const mappings = mMappingMgr.get();
    return RunAsMappingLoad(mappings, mSuppressPresetModified, [&] {
        struct RestoringStateScope
        {
            ParamMappingMgr* manager;
            explicit RestoringStateScope(ParamMappingMgr* m) : manager(m)
            {
                if (manager != nullptr)
                {
                    manager->mRestoringControllerState = true;
                }
            }
            ~RestoringStateScope()
            {
                if (manager != nullptr)
                {
                    manager->mRestoringControllerState = false;
                }
            }
        } restoring(mappings);
        const bool result = setStateFromPresetData(mStoredHostState, true);
        ApplyHostMidiState(mStoredHostState);
        return result;
    });
}

bool BaseController::LoadPresetRecord(PresetData& record, bool restoreModified)
{
    return RunAsMappingLoad(mMappingMgr.get(), mSuppressPresetModified,
                            [&] { return setStateFromPresetData(record, restoreModified); });
}

bool BaseController::RestorePlaylistFromState(JuceCorvaneLib::StampedMap<std::string>& texts)
{
    // The playlist is opened and its entry only marked: the state's own preset is loaded next.
    const auto playlist = texts.find(kPlaylistKey);
    JuceCorvaneLib::IPlaylistController* playlists =
        mBrowserController ? mBrowserController->GetPlaylistController() : nullptr;
    const bool opened = playlist != texts.end() && playlists != nullptr && playlists->PlaylistExists(playlist->second);
    if (opened)
    {
        playlists->SetCurrentPlaylist(playlist->second);
        const auto entry = texts.find(kPlaylistEntryKey);
        if (entry != texts.end() && (entry->second.empty() || !playlists->SelectEntryByUuid(entry->second)))
            playlists->SelectPresetInSong(0, 0, true);
    }
    if (playlist != texts.end())
        texts.erase(playlist);
    texts.erase(kPlaylistEntryKey);
    return opened;
}

bool BaseController::setStateFromPresetData(PresetData& record, bool restoreModified)
{
    CONTROLLER_TRACE_IN(kStateCategory, CLog::kInfo);
    // A record of an instrument the loader refuses leaves the instrument as it is.
    if (mPresetManager != nullptr && mPresetManager->GetPresetLoader() != nullptr &&
        mPresetManager->GetPresetLoader()->HasForbiddenInstrument(record))
        return false;
    struct RestoringScope
    {
        bool& flag;
        explicit RestoringScope(bool& f) : flag(f) { flag = true; }
        ~RestoringScope() { flag = false; }
    } restoring(mRestoring);
    bool restoreModifiedFlag = false;
    if (mPresetManager != nullptr)
    {
        // The browser settings a state carries are consumed before the values are applied;
        // without a browser they are dropped and the values still restored.
        if (!mBrowserController)
            CLog::GetInstance().Log(kStateCategory, CLog::kWarning, kNoBrowserController,
                                    "; the browser settings of the state are dropped");
        auto& texts = record.textValues;
        bool browserSettings = false;
        if (texts.erase(kLikedKey) != 0 && mBrowserController)
        {
            mBrowserController->SetBrowseMode(1, true);
            browserSettings = true;
        }
        browserSettings |= RestorePlaylistFromState(texts);
        // This product's browsers show no stage view: the key is only consumed.
        browserSettings |= texts.erase(kStageViewKey) != 0;
        if (mBrowserController)
            mBrowserController->SetSettingsFromState(browserSettings);
        if (const auto modified = texts.find(kModifiedKey);
            restoreModified && modified != texts.end() && modified->second == "1" && mInitialized)
        {
            texts.erase(modified);
            restoreModifiedFlag = true;
        }
    }
    // A load begun before the state would finish over it: its queue is dropped, its second step
    // no longer applies and its busy flag is cleared. On the loader's own thread nothing is
    // cleared: the flag belongs to the load that thread is running.
    if (mPresetManager != nullptr && !AsyncPresetLoader::IsLoaderThread())
    {
        if (auto* loader = dynamic_cast<AsyncPresetLoader*>(mPresetManager->GetPresetLoader()))
            loader->DiscardPending();
        if (auto* manager = dynamic_cast<PresetManager*>(mPresetManager))
            manager->EndLoadForStateRestore();
        else if (JuceCorvaneLib::PresetLoader* loader = mPresetManager->GetPresetLoader())
            loader->ClearLoading();
    }
    // The record is loaded as a preset: the parts are reloaded, every restored value reaches its
    // listeners, widgets and actions, and the manager takes the record as its current preset.
    // A load ends in the browser: without one the values are written as the load writes them.
    bool result = false;
    if (mPresetManager == nullptr || mPresetManager->GetPresetParamWrapper() == nullptr)
        CLog::GetInstance().Log(kStateCategory, CLog::kError,
                                "No preset manager or parameter wrapper: the state is not applied");
    else if (mBrowserController)
    {
        const bool ownRecord = &record == &mPresetManager->GetEditedPreset();
        result = mPresetManager->LoadPreset(record, JuceCorvaneLib::PresetLoadRequest{});
        if (result && !ownRecord)
        {
            PresetData& current = mPresetManager->GetEditedPreset();
            current.parts = record.parts;
            current.partParts = record.partParts;
        }
        // Before initialisation nothing was sent: the processors take every value at once.
        if (result && !mInitialized)
            SetUpProcessorsFromValues();
    }
    else
        result = ApplyStateRecordToParameters(record);
    if (mOutputHWManager)
        mOutputHWManager->OnPresetChanged(record, false, true);
    if (restoreModifiedFlag)
    {
        mPresetManager->SetModified(true);
        // Without a current preset there is no preset state to show.
        if (!mPresetManager->GetCurrentPath().empty())
            mPresetManager->ShowPresetState(mPresetManager->GetEditedPreset().id, 0, -1);
        if (mOutputHWManager)
            mOutputHWManager->RefreshSysexFilters();
    }
    CONTROLLER_TRACE_OUT(kStateCategory, CLog::kInfo);
    return result;
}

bool BaseController::ApplyStateRecordToParameters(const PresetData& record)
{
    JuceCorvaneLib::IPresetParamWrapper* wrapper =
        mPresetManager != nullptr ? mPresetManager->GetPresetParamWrapper() : nullptr;
    if (wrapper == nullptr)
        return false;
    // The load's first step without its end in the browser: the parts' instruments, then every
    // slot's values written and heard as a state load writes them.
    if (JuceCorvaneLib::IsContainerInstrument(record.id.instrumentId))
        for (size_t part = 0; part < record.parts.size() && part + 1 < kMaxInstrumentSlots; ++part)
            ReloadParams(static_cast<uint32_t>(part + 1), record.parts[part].instrumentId);
    PresetData loaded = record;
    bool result = false;
    {
        const bool wasLoading = mPresetLoading.exchange(true, std::memory_order_acq_rel);
        struct LoadingScope
        {
            std::atomic<bool>& flag;
            bool was;
            ~LoadingScope() { flag.store(was, std::memory_order_release); }
        } loading{mPresetLoading, wasLoading};
        wrapper->SetStateMode();
        result = wrapper->ApplyPreset(loaded, 0, 0);
    }
    if (!result)
        return false;
    if (!mInitialized)
    {
        // Before initialisation nothing was sent: the processors take every value at once.
        SetUpProcessorsFromValues();
        return true;
    }
    if (!mPlugInsManager || !mProcessDataManager)
        return true;
    for (uint32_t slot = 0; slot < kMaxInstrumentSlots; ++slot)
    {
        const InstrumentParamDesc* table = GetInstrumentParamDesc(mSlots[slot].mInstrumentId);
        if (mSlots[slot].mInstrumentId == 0 || table == nullptr)
            continue;
        const auto send = [&](const std::deque<ParamDescriptor>& descriptors, bool internal) {
            for (uint32_t index = 0; index < descriptors.size(); ++index)
            {
                if (!PresetParamWrapper::LoadWrites(descriptors[index], PresetParamWrapper::kMaskState))
                    continue;
                const ParamId id = MakeParamId(slot, index, internal);
                if (const BaseParameter* param = FindParameter(id))
                    SendParamToProcessor(id, param->GetParamValue());
            }
        };
        send(table->GetInternalParamDescriptors(), true);
        send(table->GetVstParamDescriptors(), false);
    }
    return true;
}

void BaseController::SetUpProcessorsFromValues()
{
    mPresetLoading.store(true, std::memory_order_release);
    LockSlots(true, 0);
    const SlotGuard unlock{this};
    SlotContext context = GetSlotContext(0);
    SetUpSlotProcessors(context, nullptr);
    mPresetLoading.store(false, std::memory_order_release);
}

// ---- Default preset ------------------------------------------------------------------------

bool BaseController::InitDefaultPreset(const std::string& bank)
{
    const std::string presets = JuceCorvaneLib::GetPresetsFolder();
    const std::string path =
        FindDefaultPresetPath(GetInstrumentName(mProductInstrumentId, true), presets, kFeaturedPresetsFileName, bank);
    CLog::GetInstance().Log(kStateCategory, CLog::kInfo, "[InitDefaultPreset] Bank:", bank, " Preset:", path);
    return LoadInitPreset(path, presets, mDefaultPreset);
}

bool BaseController::LoadMonoStereoDefault(float value)
{
    std::vector<const char*> banks;
    if (value == 1.0f)
        banks = {"Mono", "Factory"};
    else if (value == 0.5f)
        banks = {"MonoToStereo", "Stereo", "Factory"};
    else if (value == 0.0f && mHostFamily == kStereoDefaultHostFamily)
        banks = {"Stereo", "Factory"};
    if (banks.empty())
    {
        CLog::GetInstance().Log("preset", CLog::kWarning,
                                "Unknown value sent to message eLoadMonoStereoDefaultPreset in BaseController, will "
                                "not load a default preset.");
        return false;
    }
    // A project's own state always wins over a default.
    if (mStateReceived)
        return false;
    const char* bank = nullptr;
    for (const char* candidate : banks)
    {
        bank = candidate;
        if (InitDefaultPreset(bank))
            break;
    }
    if (CLog::GetInstance().IsEnabled(kStateCategory, CLog::kInfo))
        CLog::GetInstance().Log(kStateCategory, CLog::kInfo, "[loadMonoStereoDefault] Bank:", bank, " Preset:",
                                FindDefaultPresetPath(GetInstrumentName(mProductInstrumentId, true),
                                                      JuceCorvaneLib::GetPresetsFolder(), kFeaturedPresetsFileName,
                                                      bank));
    ApplyVariationDefault(value);
    // When every bank failed the record is the one an earlier load left; a record no load ever
    // filled would reset every value of the user's sound, so it is not applied.
    if (mDefaultPreset.id.name.empty() || mDefaultPreset.id.pack.empty())
        return false;
    return setStateFromPresetData(mDefaultPreset, false);
}

int32_t BaseController::VariationIndexOf(size_t count, float value) noexcept
{
    if (count == 0 || !(value > 0.0f))
        return 0;
    const float clamped = std::min(value, 1.0f);
    return static_cast<int32_t>(static_cast<float>(count - 1) * clamped);
}

void BaseController::ApplyVariationDefault(float value)
{
    if (const InstrumentParamDesc* table = GetInstrumentParamDesc(mSlots[0].mInstrumentId))
    {
        const std::deque<ParamDescriptor>& internal = table->GetInternalParamDescriptors();
        for (uint32_t index = 0; index < internal.size(); ++index)
        {
            if (internal[index].mName != "Variations")
                continue;
            BaseParameter* param = FindParameter(MakeParamId(0, index, true));
            if (param != nullptr && param->GetParamValue().IsFloat())
                param->SetParamValue(ParamValue(value), OriginCode(EditOrigin::kEdit), BaseParameter::kNotifyAlways);
        }
    }
    const JuceCorvaneLib::VariationInfo* variations =
        JuceCorvaneLib::FindVariationInfo(static_cast<int32_t>(mProductInstrumentId));
    if (variations == nullptr || variations->names.empty() || mPresetManager == nullptr)
        return;
    JuceCorvaneLib::PresetDataId identity = mPresetManager->GetEditedPreset().id;
    identity.instrumentVariation = VariationIndexOf(variations->names.size(), value);
    mPresetManager->SetCurrentPresetData(identity, static_cast<int>(mProductInstrumentId));
}

VersionnedPresetConverter& BaseController::GetPresetConverter()
{
    return VersionnedPresetConverter::GetInstance();
}

bool BaseController::ConvertPresetForSlot(PresetData& record, uint32_t slot, int32_t instrumentId)
{
    PresetConversionRequest request;
    request.mDescriptors = &mParamDescProxy;
    request.mSlot = slot;
    request.mRecord = &record;
    request.mInstrumentId = instrumentId;
    return GetPresetConverter().ConvertPreset(request);
}

// ---- Name queries --------------------------------------------------------------------------

namespace
{
/// The descriptor a name resolves to in an instrument's table, null when it does not.
const ParamDescriptor* FindNamedDescriptor(uint32_t instrument, const std::string& name)
{
    const InstrumentParamDesc* table = GetInstrumentParamDesc(instrument);
    if (table == nullptr)
        return nullptr;
    const std::optional<ParamId> index = table->GetParamIdxFromName(name);
    if (!index)
        return nullptr;
    const ParamDescriptor& descriptor = table->GetDescriptor(*index);
    return descriptor.mName.empty() ? nullptr : &descriptor;
}

bool TestFlag(const ParamDescriptor* descriptor, uint32_t flag, float* outDefault)
{
    if (descriptor == nullptr)
        return false;
    if (outDefault != nullptr && descriptor->mDefaultValue.IsFloat())
        *outDefault = descriptor->mDefaultValue.GetFloat();
    return descriptor->HasFlag(flag);
}
} // namespace

bool BaseController::IsParamSaveOptimized(const std::string& name, float& outDefault, uint32_t slot) const
{
    return slot < kMaxInstrumentSlots &&
           TestFlag(FindNamedDescriptor(SlotsForThisThread()[slot].mInstrumentId, name), kFlagOptimizeSave, &outDefault);
}

bool BaseController::IsParamSavedInState(const std::string& name, float& outDefault, uint32_t slot) const
{
    return slot < kMaxInstrumentSlots &&
           TestFlag(FindNamedDescriptor(SlotsForThisThread()[slot].mInstrumentId, name), kFlagSavedInState, &outDefault);
}

bool BaseController::IsParamSavedInPreset(const std::string& name, float& outDefault, uint32_t slot) const
{
    if (slot >= kMaxInstrumentSlots)
        return false;
    const ParamDescriptor* descriptor = FindNamedDescriptor(SlotsForThisThread()[slot].mInstrumentId, name);
    if (!TestFlag(descriptor, kFlagSavedInPreset, &outDefault))
        return false;
    return !descriptor->HasFlag(kFlagSavedInPresetIfUserChangeMacro);
}

bool BaseController::IsParamResetOnLoad(const std::string& name, uint32_t slot) const
{
    return slot < kMaxInstrumentSlots &&
           TestFlag(FindNamedDescriptor(SlotsForThisThread()[slot].mInstrumentId, name), kFlagResetOnLoad, nullptr);
}

// ---- Diagnostics ---------------------------------------------------------------------------

void BaseController::DumpStateStreamToFile(Steinberg::IBStream* stream, const std::string& name)
{
    if (stream == nullptr || !CLog::GetInstance().IsEnabled(kStateCategory, CLog::kDebug))
        return;
    try
    {
        Steinberg::int64 start = 0;
        stream->tell(&start);
        Steinberg::int64 end = 0;
        stream->seek(0, Steinberg::IBStream::kIBSeekEnd, &end);
        stream->seek(start, Steinberg::IBStream::kIBSeekSet, nullptr);
        if (end == 0)
        {
            CLog::GetInstance().Log(kStateCategory, CLog::kError, "Error when writing file to stream");
            return;
        }
        const std::string bytes = ReadStreamToEnd(*stream);
        stream->seek(start, Steinberg::IBStream::kIBSeekSet, nullptr);
        std::ofstream file(JoinPath({Resources::GetInstance().GetResourcesFolder(), name}), std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    catch (const std::exception& error)
    {
        CLog::GetInstance().Log(kStateCategory, CLog::kError, "state dump failed: ", error.what());
    }
}

void BaseController::DumpPresetDataToFile(PresetData& record, const std::string& name)
{
    if (!CLog::GetInstance().IsEnabled(kStateCategory, CLog::kDebug))
        return;
    try
    {
        std::ofstream file(JoinPath({Resources::GetInstance().GetResourcesFolder(), name}), std::ios::binary | std::ios::trunc);
        PresetData copy = record;
        copy.WriteToStream(file);
    }
    catch (const std::exception& error)
    {
        CLog::GetInstance().Log(kStateCategory, CLog::kError, "state dump failed: ", error.what());
    }
}

} // namespace Corvane::WrapperLib
