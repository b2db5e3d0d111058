/*
 * Gives preset-loading code its access to the controller's slots, parameters, engines, undo
 * records and mappings. Many calls pass straight through; the others add range checks, answers for
 * a manager that is absent, or the choice between the live and the staging parameter set. For an
 * asynchronous load, target 1 fills the staging set, RefreshAfterAsynchronousLoad swaps that set
 * in, and LoadSlotEngine swaps the engines. The nested mappings and keyboard listener work on the
 * same controller and turn exceptions from their updates into log lines, so that a load can go on.
 */
#include "wrapperlib/src/VST3/ControllerPresetAdapter.h"

#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "wrapperlib/src/CorvaneProcessor/Manager/PlugInsManager.h"
#include "wrapperlib/src/CorvaneProcessor/ProcessData/AudioPreviewStreamer.h"
#include "wrapperlib/src/CorvaneProcessor/ProcessData/ProcessDataManager.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Midi/Controllers/SysexComponent.h"
#include "wrapperlib/src/Midi/OutputHWManager.h"
#include "wrapperlib/src/Params/BaseParameter.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/actions/PresetParametersLock.h"
#include "wrapperlib/src/actions/SamplesManager.h"

#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <array>
#include <exception>

namespace Corvane::WrapperLib
{
namespace
{
/// The slot view of one parameter set (0 live, 1 staging) regardless of the calling thread.
SlotContext MakeTargetContext(BaseController& controller, uint32_t slot, int target, ParameterNotifier* notifier,
                              Steinberg::Vst::ParameterContainer& live, Steinberg::Vst::ParameterContainer& staging)
{
    // Target 1 means staging; any other value means live. The slot info and the parameter
    // container below both follow this one flag, because mixing them would register one set's
    // parameters in the other set's container.
    const bool pending = target == 1;
    SlotContext context;
    context.mSlot = &controller.GetSlotInfo(slot, pending);
    context.mSlotId = slot;
    context.mPending = pending;
    context.mNotifier = notifier;
    context.mVstParameters = pending ? &staging : &live;
    return context;
}
} // namespace

// ---- IBaseController ---------------------------------------------------------------------------

void ControllerPresetAdapter::FindDescriptionFiles(const std::string& moduleName)
{
    mController.FindDescriptionFiles(moduleName);
}

InstrumentParamDesc& ControllerPresetAdapter::GetProductParamDesc()
{
    return mController.GetProductParamDesc();
}

bool ControllerPresetAdapter::SetMono(bool monoInput, bool monoOutput)
{
    return mController.SetMono(monoInput, monoOutput);
}

void ControllerPresetAdapter::ResetMidiControllerSelection()
{
    mController.ResetMidiControllerSelection();
}

bool ControllerPresetAdapter::IsDefaultStateApplied() const
{
    return mController.IsDefaultStateApplied();
}

bool ControllerPresetAdapter::TakeProcessCalledFlag()
{
    return mController.TakeProcessCalledFlag();
}

void ControllerPresetAdapter::SetUndoRecording(bool on, bool clearHistory)
{
    mController.SetUndoRecording(on, clearHistory);
}

bool ControllerPresetAdapter::IsUndoRecording() const
{
    return mController.IsUndoRecording();
}

// Opens the undo record of a preset load. FinishPresetUndoRecord closes it with the change,
// AbortPresetUndoRecord without one, so each start needs one of the two.
void ControllerPresetAdapter::StartPresetUndoRecord(int32_t slot)
{
    mController.BeginPresetUndo(slot);
}

// The name is not used; the record is closed without it.
void ControllerPresetAdapter::FinishPresetUndoRecord(const std::string& /*name*/)
{
    mController.EndPresetUndo();
}

void ControllerPresetAdapter::AbortPresetUndoRecord()
{
    // An aborted load closes the record without a change: the history stays as it was.
    mController.AbortPresetUndo();
}

bool ControllerPresetAdapter::HasParamNamed(const std::string& name, uint32_t slot) const
{
    return mController.HasParamNamed(name, slot);
}

bool ControllerPresetAdapter::GetParamInfo(int32_t id, uint8_t& outType, size_t& outItems, std::string& outName)
{
    return mController.GetParamInfo(id, outType, outItems, outName);
}

bool ControllerPresetAdapter::LoadParamNamesFile(const std::string& path, uint32_t slot)
{
    return mController.LoadParamNamesFile(path, slot);
}

// ---- IParametersModifier -----------------------------------------------------------------------

float ControllerPresetAdapter::GetParamValueAndDirty(ParamId id, bool& outDirty)
{
    return mController.GetParamValueAndDirty(id, outDirty);
}

float ControllerPresetAdapter::GetParamValue(ParamId id)
{
    return mController.GetParamValue(id);
}

void ControllerPresetAdapter::GetParamDataInfo(ParamId id, size_t& outSize, const uint8_t*& outData, bool& outDirty)
{
    mController.GetParamDataInfo(id, outSize, outData, outDirty);
}

bool ControllerPresetAdapter::IsSlotGuiVisible(uint32_t slot)
{
    return mController.IsSlotGuiVisible(slot);
}

bool ControllerPresetAdapter::HasSlotInstrument(uint32_t slot)
{
    return mController.HasSlotInstrument(slot);
}

uint32_t ControllerPresetAdapter::GetSlotInstrumentId(uint32_t slot)
{
    return mController.GetSlotInstrumentId(slot);
}

int ControllerPresetAdapter::IsPendingLoad()
{
    return mController.IsPendingLoad();
}

void ControllerPresetAdapter::SwapParameterSets(uint32_t slot, bool swap)
{
    mController.SwapParameterSets(slot, swap);
}

// ---- Slots and parameters ------------------------------------------------------------------------

uint32_t ControllerPresetAdapter::GetTargetSlotInstrument(uint32_t slot, int target)
{
    // An out-of-range slot answers 0, the value EnsureInstrumentLoaded refuses as an instrument,
    // so the caller needs no range check of its own.
    return slot < kMaxInstrumentSlots ? mController.GetSlotInfo(slot, target == 1).mInstrumentId : 0;
}

const InstrumentParamDesc* ControllerPresetAdapter::FindInstrumentParamDesc(uint32_t instrument)
{
    return GetInstrumentParamDesc(instrument);
}

BaseParameter* ControllerPresetAdapter::GetSlotParameter(ParamId id, int target)
{
    // One lookup yields the parameter of both sets, and the target picks between them. As in
    // AddParameters, only 1 selects staging.
    const auto [live, staging] = mController.GetParamPair(id);
    return target == 1 ? staging : live;
}

std::uint64_t ControllerPresetAdapter::GetParameterSetsRevision() const
{
    return mController.mParameterSetsRevision;
}

bool ControllerPresetAdapter::SetParam(int32_t origin, ParamId id, const ParamValue& value)
{
    return mController.SetParam(origin, id, value);
}

bool ControllerPresetAdapter::AddParameters(uint32_t slot, uint32_t instrument, int target)
{
    // An instrument without a descriptor is refused before the slot is touched.
    // EnsureInstrumentLoaded can be called first to load one.
    if (slot >= kMaxInstrumentSlots || GetInstrumentParamDesc(instrument) == nullptr)
        return false;
    SlotInfo& info = mController.GetSlotInfo(slot, target == 1);
    // The same instrument with parameters in either list is already set up, and adding them again
    // is skipped. The id alone does not prove that: a slot can carry it while both lists are
    // empty, and then the parameters still have to be added.
    if (info.mInstrumentId == instrument && (!info.mVstParameters.empty() || !info.mInternalParameters.empty()))
        return true;
    SlotContext context = MakeTargetContext(mController, slot, target, mController.mNotifier.get(),
                                            mController.parameters, mController.mPendingParameters);
    // The reserved table has to belong to the same set as the context, hence the same test on
    // target: index 1 for staging, 0 for live.
    return mController.AddParameters(context, mController.mReservedTables[target == 1 ? 1 : 0], instrument);
}

bool ControllerPresetAdapter::ReloadParams(uint32_t slot, uint32_t instrument)
{
    mController.ReloadParams(slot, static_cast<int32_t>(instrument));
    // The fixed true carries no information about how the reload went.
    return true;
}

ParameterNotifier& ControllerPresetAdapter::GetParameterNotifier()
{
    // The notifier must exist when this is called, since a reference cannot stand for none.
    // AddParameters passes the plain pointer instead.
    return *mController.mNotifier;
}

void ControllerPresetAdapter::SetParamCacheValue(ParamId id, float value)
{
    mController.SetParamCacheValue(id, value);
}

// ---- Preferences ---------------------------------------------------------------------------------

bool ControllerPresetAdapter::GetSlotPreferenceValue(uint32_t slot, const std::string& name, float& value) const
{
    return mController.GetSlotPreferenceValue(slot, name, value);
}

void ControllerPresetAdapter::SetSlotPreferenceValue(uint32_t slot, const std::string& name, float value, bool save)
{
    mController.SetSlotPreferenceValue(slot, name, value, save);
}

// ---- Processors ----------------------------------------------------------------------------------

bool ControllerPresetAdapter::AreProcessorsReady()
{
    // Both managers are needed. SendSlotParametersToProcessor relies on this test before it sets
    // up a slot's processors.
    return mController.GetPlugInsManager() != nullptr && mController.GetProcessDataManager() != nullptr;
}

bool ControllerPresetAdapter::IsProcessingSeen()
{
    return mController.IsProcessCalled();
}

void ControllerPresetAdapter::SettleProcessorSlots()
{
    // A slot's pending work is an engine swap the audio thread has not taken yet.
    mController.WaitForRequestedSwaps();
}

// Returns true in every case, so the result cannot be used to learn whether the slot has gone
// silent. The wait is left out for a slot out of range and while no process call has been seen.
bool ControllerPresetAdapter::ResetSlotAndWait(uint32_t slot, std::chrono::milliseconds /*limit*/)
{
    // The slot's fade-out is the controller's reset; it waits at most its own 100 ms. A fade-out
    // that has not ended by then is not reported: the load goes on.
    if (slot < kMaxInstrumentSlots && mController.IsProcessCalled())
        mController.WaitForSlotFadeOut(slot);
    return true;
}

void ControllerPresetAdapter::SetSlotTransitionIdle(uint32_t slot)
{
    // The fade-out the load asked for is over: the slot plays again.
    if (slot < kMaxInstrumentSlots)
    {
        // The release store makes this thread's earlier writes visible to a thread that reads
        // kPlaying with acquire order, so the state should be set after the slot's data is in
        // place.
        mController.GetSlotInfo(slot).mFadeState.store(SlotInfo::kPlaying, std::memory_order_release);
    }
}

void ControllerPresetAdapter::ReleasePendingProcessors()
{
    mController.ReleasePendingProcessors();
}

// Swaps in the engine of a loaded slot. True means that the swap step was reached, including the
// case where a part's engine had already been taken; false means that no swap was requested here
// and the caller has to deal with the engine itself.
bool ControllerPresetAdapter::LoadSlotEngine(uint32_t slot, uint32_t instrument, bool asynchronous)
{
    if (slot >= kMaxInstrumentSlots)
    {
        return false;
    }
    PlugInsManager* manager = mController.GetPlugInsManager();
    // A swap needs a manager, a transition kind other than none, and a processor that has been
    // called. If one is missing, the slot's fade-out is waited for and the caller gets false.
    if (manager == nullptr || manager->GetPresetTransitionKind() == PlugInsManager::kTransitionNone ||
        !mController.IsProcessCalled())
    {
        mController.WaitForSlotFadeOut(slot);
        return false;
    }
    // An asynchronous load left its engine-swap flags in the pending configuration.
    const int32_t configuration = asynchronous ? 1 : 0;
    // Slot 0 stands for the whole instrument and goes through SwapEngines with all engines at
    // once; another slot swaps its own engine alone.
    if (slot == 0)
    {
        // A container's parts swap together with the main slot; the loader has put their
        // instruments in the configuration it filled.
        std::array<uint32_t, kMaxInstrumentSlots> engines{instrument, 0, 0};
        // With parts 7 and 9 a container gives {instrument, 7, 9}. Any other instrument leaves
        // both parts at 0.
        if (JuceCorvaneLib::IsContainerInstrument(static_cast<int32_t>(instrument)))
        {
            for (uint32_t part = 1; part < kMaxInstrumentSlots; ++part)
            {
                // The flag picks the slot set that matches the configuration number passed to the
                // swap: pending for an asynchronous load, live otherwise. Reading the other set
                // would name the wrong part instruments.
                engines[part] = mController.GetSlotInfo(part, asynchronous).mInstrumentId;
            }
        }
        // Exactly three engines are passed on, so a larger kMaxInstrumentSlots would need a change
        // to this call and to the initialiser above.
        mController.SwapEngines(engines[0], engines[1], engines[2], configuration);
    }
    else if (!mController.IsPreparedEngineTaken(slot))
    {
        // A part the whole preset's swap already took is not swapped a second time.
        mController.SwapEngine(slot, instrument, configuration);
    }
    // Runs on each path that gets this far, also when a part was skipped as already taken. It has
    // to follow the IsPreparedEngineTaken test, which asks about the prepared engines.
    mController.ReleasePreparedEngines();
    return true;
}

void ControllerPresetAdapter::LockSlots(bool lock, uint32_t slot)
{
    mController.LockSlots(lock, slot);
}

// ---- Finishing a load ------------------------------------------------------------------------------

void ControllerPresetAdapter::RefreshAfterAsynchronousLoad(uint32_t slot)
{
    // What no preset holds (the editor's page, the other preferences, the state-only values)
    // survives the load: the staging set takes the live values before it is swapped in.
    mController.CopyPersistentParams(slot);
    // The swap comes last: once the sets have changed places, the values to be kept would no
    // longer be in the live set that the copy reads from.
    mController.SwapParameterSets(slot, true);
}

void ControllerPresetAdapter::OnSlotLoaded(uint32_t slot, bool /*asynchronous*/)
{
    if (slot >= kMaxInstrumentSlots)
    {
        return;
    }
    // The loaded records name the samples: a whole-instrument load (slot 0) reloads every
    // slot's samples, a part's load only that part's.
    const uint32_t last = slot == 0 ? kMaxInstrumentSlots - 1 : slot;
    for (uint32_t s = slot; s <= last; ++s)
    {
        // A slot without a samples manager is passed over, and the loop goes on with the next one.
        if (SamplesManager* samples = mController.GetSlotInfo(s).mSamplesManager.get())
        {
            samples->ReloadAllSamples();
        }
    }
}

bool ControllerPresetAdapter::RunPresetLoadActions(uint32_t slot)
{
    if (slot >= kMaxInstrumentSlots)
        return false;
    // The parameter locks write their remembered values back over what the preset brought.
    bool changed = false;
    // The |= runs RestoreLockedValues for every lock; a short-circuiting || would skip the
    // remaining locks after the first one that changed something. One changed lock is enough for
    // the result to be true.
    for (const auto& lock : mController.GetSlotInfo(slot).mParameterLocks)
        changed |= lock->RestoreLockedValues();
    return changed;
}

void ControllerPresetAdapter::ResendSlotParameters(uint32_t slot)
{
    if (slot >= kMaxInstrumentSlots)
        return;
    mController.NotifyParamsOfSlot(slot, 0, {});
    mController.RefreshSlotLinkedParameters(slot);
}

bool ControllerPresetAdapter::SendSlotParametersToProcessor(uint32_t slot)
{
    // True is also the answer for a slot out of range, so it means that nothing failed, not that
    // parameters were sent.
    if (slot >= kMaxInstrumentSlots || !AreProcessorsReady())
        return true; // nothing to send to before processing is set up
    SlotContext context = mController.GetSlotContext(slot);
    return mController.SetUpSlotProcessors(context, nullptr);
}

void ControllerPresetAdapter::NotifySlot(uint32_t slot, int kind)
{
    mController.NotifySlotParams(static_cast<int32_t>(slot), kind, {});
}

void ControllerPresetAdapter::NotifyHostParamValuesChanged()
{
    // The flag tells the host that its cached parameter values are out of date. Without a
    // component handler there is no one to tell, and the call does nothing.
    if (Steinberg::Vst::IComponentHandler* handler = mController.getComponentHandler())
        handler->restartComponent(Steinberg::Vst::kParamValuesChanged);
}

// ---- Flags and reserved parameters ---------------------------------------------------------------

JuceCorvaneLib::DeclarativeUI::UIBuilder* ControllerPresetAdapter::GetMainGuiBuilder() const
{
    return mController.GetMainGuiBuilder();
}

JuceCorvaneLib::DeclarativeUI::UIBuilder*
ControllerPresetAdapter::CreateGuiBuilder(uint32_t slot, JuceCorvaneLib::DeclarativeUI::SmartComponent* root)
{
    return mController.CreateGuiBuilder(slot, root);
}

bool ControllerPresetAdapter::IsRestoringState() const
{
    return mController.IsRestoringState();
}

bool ControllerPresetAdapter::IsPresetLoading() const
{
    return mController.IsPresetLoading();
}

bool ControllerPresetAdapter::IsSlotTransitionInProgress() const
{
    return mController.IsSlotTransitionInProgress();
}

void ControllerPresetAdapter::SetPresetLoadingFlag(bool loading)
{
    // Release order lets a thread that reads the flag with acquire also see what was written
    // before the flag changed.
    mController.mPresetLoading.store(loading, std::memory_order_release);
}

std::optional<ParamId> ControllerPresetAdapter::FindReservedVstParamId(uint32_t index, uint32_t slot)
{
    // The preset layer's numbers ("PresetLoading" 4, "PresetMode" 5, "MapControllerTab" 13,
    // "UrlAudioStreamerPlay" 56) are those of the helper table; the host table's 4 and 5 are the
    // browsing encoder's "Select Preset Timeout" and "Browse Preset".
    return mController.GetHelperParamId(index, slot);
}

// Indexes here belong to the controller's reserved internal table, not to the helper table that
// FindReservedVstParamId uses, so a number from one must not be passed to the other.
std::optional<ParamId> ControllerPresetAdapter::FindReservedInternalParamId(uint32_t index, uint32_t slot)
{
    return mController.GetReservedInternalParamId(index, slot);
}

// ---- Performance and mappings --------------------------------------------------------------------

JuceCorvaneLib::Performance::IPerformanceManager* ControllerPresetAdapter::GetPerformanceRecorder()
{
    return mController.GetPerformanceManager();
}

IPresetMappings* ControllerPresetAdapter::GetPresetMappings()
{
    // The caller gets a pointer to a member of this adapter and must not delete it. It is null
    // while there is no mapping manager, so it should be asked for again and not kept.
    return mController.GetParamMappingMgr() != nullptr ? &mMappings : nullptr;
}

// ---- Sound design --------------------------------------------------------------------------------

bool ControllerPresetAdapter::LoadPresetIntoPlugin(JuceCorvaneLib::PresetData& preset)
{
    // The plug-in runs one instrument: a record of another would leave its parameters at their
    // defaults, and the caller would take those back as the preset's. A host multi that holds
    // only a preset of this instrument as its part 1 (what the macro reset makes of a single
    // preset) is that preset.
    const auto running = static_cast<int32_t>(mController.GetSlotInstrumentId(0));
    // The conversion below works on this copy and leaves the caller's preset as it was. The id
    // reference stays on the caller's preset, so the log lines name the preset that was asked for,
    // not the converted one.
    JuceCorvaneLib::PresetData record = preset;
    const JuceCorvaneLib::PresetDataId& id = preset.id;
    // With instrument 5 running, a host multi of mode 0 with part 1 = 5 and part 2 = 0 is
    // converted. With part 2 = 8 it stays a multi and is refused by the next check.
    if (id.instrumentId == JuceCorvaneLib::kHostMultiInstrumentId && running != id.instrumentId && id.mode == 0 &&
        id.instrumentPart1 == running && id.instrumentPart2 == 0)
        record.ConvertSonariumSlotToPluginSingle(1, false);
    // Tested on the copy, after the conversion, so an unwrapped multi passes as the single
    // instrument it holds.
    if (record.id.instrumentId != running)
    {
        CLog::GetInstance().Log("preset", CLog::kError, "Cannot load a preset of instrument ", id.instrumentId,
                                " into instrument ", running);
        return false;
    }
    try
    {
        return mController.LoadPresetRecord(record, false);
    }
    catch (const std::exception& error)
    {
        // The mappings need the browser; the values stay applied.
        CLog::GetInstance().Log("preset", CLog::kError, "Cannot rebuild the mappings of preset ", id.name, ": ",
                                error.what());
        // False does not mean that the plug-in is unchanged: here the values have been applied and
        // only the mappings are missing, whereas the refusal above happens before anything is
        // loaded.
        return false;
    }
}

bool ControllerPresetAdapter::RepairMacroMappings()
{
    return mController.RepairMacroMappings();
}

bool ControllerPresetAdapter::GenerateDefaultMacros(int32_t slot, JuceCorvaneLib::MacroSelector selection)
{
    return mController.GenerateDefaultMacros(slot, selection);
}

bool ControllerPresetAdapter::ReloadSlotMacros(uint32_t slot, JuceCorvaneLib::MacroSelector selection)
{
    // Without a mapping manager there is nothing to reload into, and false says so. True means
    // that the load was carried out, not that it found any macros.
    if (mController.GetParamMappingMgr() == nullptr)
        return false;
    mController.LoadCurrentSlotMappings(slot, selection);
    return true;
}

bool ControllerPresetAdapter::FindSlotProperty(const std::string& name, std::string& value, uint32_t slot) const
{
    return mController.FindSlotProperty(name, value, slot);
}

void ControllerPresetAdapter::SetSlotProperty(const std::string& name, const std::string& value, uint32_t slot)
{
    mController.SetSlotProperty(name, value, slot);
}

bool ControllerPresetAdapter::FindSlotValue(const std::string& name, float& value, uint32_t slot) const
{
    return mController.FindSlotValue(name, value, slot);
}

void ControllerPresetAdapter::SetSlotValue(const std::string& name, float value, uint32_t slot)
{
    mController.SetSlotValue(name, value, slot);
}

void ControllerPresetAdapter::SendSlotDataToProcessor(uint32_t slot)
{
    mController.SendSlotDataToProcessor(slot);
}

JuceCorvaneLib::IUndoSystem* ControllerPresetAdapter::GetUndoSystem()
{
    return mController.GetUndoSystem();
}

JuceCorvaneLib::IUndoSystemGetter* ControllerPresetAdapter::GetUndoSystemGetter()
{
    // The controller itself implements this interface, so the pointer is valid for as long as the
    // controller is and must not be deleted.
    return &mController;
}

bool ControllerPresetAdapter::EnsureInstrumentLoaded(uint32_t instrument)
{
    if (instrument == 0)
        return false;
    // The descriptor table is asked first, so an instrument that is already there is not loaded
    // again.
    if (!InstrumentParamDescArray::GetInstance().Contains(instrument))
        mController.LoadInstrumentParams(instrument);
    // The table decides the result: a load that added no descriptor gives false, whatever the load
    // call itself did.
    return InstrumentParamDescArray::GetInstance().Contains(instrument);
}

void ControllerPresetAdapter::CollectExportFiles(JuceCorvaneLib::PresetData& preset,
                                                 std::vector<JuceCorvaneLib::FileToExport>& files, int flags)
{
    // Only bit 0 of the flags is read: 3 passes true, 2 passes false.
    mController.ConvertPresetSamples(preset, files, (flags & 1) != 0);
}

void ControllerPresetAdapter::CollectImportFiles(JuceCorvaneLib::PresetData& preset,
                                                 std::vector<JuceCorvaneLib::FileToImport>& files, int /*flags*/)
{
    mController.PlacePresetSamples(preset, files);
}

void ControllerPresetAdapter::ShowOnKeyboardDisplay(const std::string& text)
{
    if (OutputHWManager* keyboards = mController.GetOutputHWManager())
        keyboards->SendDisplayText(text, false);
}

bool ControllerPresetAdapter::ApplyPresetToController(JuceCorvaneLib::PresetData& preset, int /*value*/)
{
    // The trailing int argument has no effect; the preset is applied the same way for every value.
    return mController.setStateFromPresetData(preset, true);
}

void ControllerPresetAdapter::SelectSlot(uint32_t slot)
{
    // A GUI that cannot be rebuilt is logged and otherwise ignored, so a selection made during a
    // load does not break the load.
    try
    {
        mController.UpdatePartGui(static_cast<int32_t>(slot));
    }
    catch (const std::exception& error)
    {
        CLog::GetInstance().Log("gui", CLog::kError, "The GUI of part ", slot, " could not follow: ", error.what());
    }
}

bool ControllerPresetAdapter::GetProcessingFlag() const
{
    return mController.IsProcessCalled();
}

bool ControllerPresetAdapter::AreDirectProcessWritesSuspended() const
{
    // State 1 alone suspends the writes; every other state, zero included, lets them through.
    return mController.GetPendingLoadState() == 1;
}

void ControllerPresetAdapter::WriteProcessDataValue(uint32_t slot, bool internal, uint32_t index, float value)
{
    // The slot is checked before it goes into the parameter id. A write for a slot out of range,
    // or with no process data manager present, is dropped without notice.
    if (ProcessDataManager* data = mController.GetProcessDataManager(); data != nullptr && slot < kMaxInstrumentSlots)
        data->SetCachedValue(MakeParamId(slot, index, internal), value);
}

bool ControllerPresetAdapter::HasPreviewStreamer() const
{
    return mController.mPreviewStreamer != nullptr;
}

std::string ControllerPresetAdapter::GetPreviewUrl() const
{
    // No streamer gives an empty string, so a caller that must tell this from a streamer with an
    // empty URL has to ask HasPreviewStreamer.
    return mController.mPreviewStreamer ? mController.mPreviewStreamer->GetUrl() : std::string();
}

bool ControllerPresetAdapter::IsPreviewPlaying() const
{
    return mController.mPreviewStreamer && mController.mPreviewStreamer->IsPlaying();
}

void ControllerPresetAdapter::SetPreviewPlaying(bool play)
{
    mController.SetPreviewPlaying(play);
}

bool ControllerPresetAdapter::LoadSlotMappings(uint32_t slot, const std::function<void()>& onDone)
{
    if (mController.GetParamMappingMgr() == nullptr)
        return false;
    // No selector is given here, while ReloadSlotMacros passes the one it received to the same
    // function.
    mController.LoadCurrentSlotMappings(slot, std::nullopt);
    // The callback runs on the calling thread before this function returns. It is not called when
    // the mapping manager is missing or when loading throws, so a caller cannot count on it for
    // cleanup.
    if (onDone)
        onDone();
    return true;
}

JuceCorvaneLib::IOutputHWManager* ControllerPresetAdapter::GetBrowserKeyboardOutput()
{
    return mController.GetBrowserKeyboardOutput();
}

void ControllerPresetAdapter::RefreshPurchasablePacks()
{
    mController.RequestStoreCatalogue();
}

void ControllerPresetAdapter::PlayDemoSong(const std::string& url)
{
    mController.PlayDemoSong(url);
}

void ControllerPresetAdapter::StopDemoSong()
{
    mController.StopDemoSong();
}

void ControllerPresetAdapter::KeyboardListener::RefreshSaveFeedback(OutputHWManager& keyboard) noexcept
{
    // The function is noexcept, so an exception leaving it would end the process; it is caught and
    // logged instead. The LED comes first, and if updating it throws, the browser is not notified.
    try
    {
        keyboard.UpdateSaveLED(false);
        // The keyboard may have no sysex root, in which case the LED is all that gets updated.
        if (MidiControllerBrowser* root = keyboard.GetSysexRoot())
            root->NotifyModified();
    }
    catch (const std::exception& error)
    {
        CLog::GetInstance().Log("controllers", CLog::kError, "The keyboard could not follow the preset: ", error.what());
    }
}

void ControllerPresetAdapter::KeyboardListener::SyncPresetModifiedMark() noexcept
{
    OutputHWManager* keyboard = mController.GetOutputHWManager();
    if (keyboard == nullptr)
        return;
    // The snapshot is taken before the refresh, so the feedback is sent with the new state in
    // place. Unlike OnPresetStateChanged, this refreshes even when the mark has not changed.
    keyboard->TakeModifiedSnapshot();
    RefreshSaveFeedback(*keyboard);
}

void ControllerPresetAdapter::KeyboardListener::OnPresetStateChanged(const JuceCorvaneLib::PresetDataId&, std::int32_t,
                                                                     std::int32_t)
{
    OutputHWManager* keyboard = mController.GetOutputHWManager();
    // While the snapshot already reads true, further changes return here, so a run of edits
    // refreshes the keyboard once and not for every edit.
    if (keyboard == nullptr || keyboard->GetModifiedSnapshot())
        return;
    // Set before the refresh, so that a second notification arriving during it takes the early
    // return above.
    keyboard->SetModifiedSnapshot(true);
    RefreshSaveFeedback(*keyboard);
}

bool ControllerPresetAdapter::Mappings::HasUserChangedMacros() const
{
    const ParamMappingMgr* manager = mController.GetParamMappingMgr();
    // No manager counts as no user changes.
    return manager != nullptr && manager->mModified;
}

// Does nothing without a mapping manager. The release store pairs with an acquire read, so writes
// made before this call are visible to the thread that sees the flag.
void ControllerPresetAdapter::Mappings::PrepareForPresetLoad()
{
    // The audio side drops its value caches at its next block and reads the loaded values.
    if (ParamMappingMgr* manager = mController.GetParamMappingMgr())
        manager->mMappingsChanged.store(true, std::memory_order_release);
}

void ControllerPresetAdapter::Mappings::LoadMappingsAfterPresetLoad(uint32_t slot)
{
    ParamMappingMgr* manager = mController.GetParamMappingMgr();
    if (manager == nullptr)
        return;
    // A failure for one slot ends here, so the caller can go on with the next slot; it learns of
    // the failure from the log alone.
    try
    {
        manager->LoadMappingsAfterPresetLoad(slot);
    }
    catch (const std::exception& error)
    {
        // What was loaded stays loaded; the preset load itself goes on.
        CLog::GetInstance().Log("preset", CLog::kError, "Rebuilding the mappings of slot ", slot,
                                " after a preset load failed: ", error.what());
    }
}

void ControllerPresetAdapter::Mappings::SetCurrentSlot(int32_t slot)
{
    ParamMappingMgr* manager = mController.GetParamMappingMgr();
    if (manager == nullptr)
        return;
    manager->mEditedSlot = slot;
    // Going back to slot 0 ends a mapping edit that is still in progress, while a change to
    // another slot leaves it running. The edited slot is already 0 when the edit is ended.
    if (slot == 0 && manager->mMappingInProgress)
        manager->SetMappingEditParam(false);
}

} // namespace Corvane::WrapperLib
