#pragma once

#include "jucecorvanelib/src/Preset/PresetData.h"
#include "wrapperlib/src/Params/IBaseController.h"
#include "wrapperlib/src/Params/IParametersModifier.h"
#include "wrapperlib/src/Params/EditOrigin.h"
#include "wrapperlib/src/Params/ParamId.h"
#include "wrapperlib/src/Params/ParamValue.h"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Corvane
{
class BaseParameter;
class InstrumentParamDesc;
class ParameterNotifier;
} // namespace Corvane

namespace Corvane::JuceCorvaneLib
{
struct FileToExport;
class IOutputHWManager;
class IUndoSystem;
class IUndoSystemGetter;
}

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{
class SmartComponent;
class UIBuilder;
}

namespace Corvane::JuceCorvaneLib::Performance
{
class IPerformanceManager;
}

namespace Corvane::WrapperLib
{

/// What the preset layer asks of the macro-mapping manager. A controller without one answers
/// null, and every call site then takes the neutral answer (no user-changed macros, nothing to
/// reset or load).
class IPresetMappings
{
public:
    virtual ~IPresetMappings() = default;

    /// Whether the user moved a mapped macro or edited a mapping since the last preset load.
    virtual bool HasUserChangedMacros() const = 0;
    /// Before a whole-preset load takes over: drops pending values, raises the reset flag and
    /// marks every cached value unknown.
    virtual void PrepareForPresetLoad() = 0;
    /// Rebuilds the slot's mappings from the newly loaded values.
    virtual void LoadMappingsAfterPresetLoad(uint32_t slot) = 0;
    /// Follows the preset manager's current slot; slot 0 leaves the mapping-edit mode.
    virtual void SetCurrentSlot(int32_t slot) = 0;
};

/// A bank of system-exclusive presets read from a file.
class ISysExBankReader
{
public:
    virtual ~ISysExBankReader() = default;
    /// Reads the file; false when it is not a bank this reader knows.
    virtual bool Read(const std::filesystem::path& file) = 0;
    virtual size_t GetCount() const = 0;
    virtual std::string GetName(size_t index) const = 0;
    virtual std::map<std::string, float> GetParamValues(size_t index) const = 0;
    virtual std::map<std::string, std::string> GetTextValues(size_t index) const = 0;
};

/// The plug-in controller as the preset parameter wrapper, the asynchronous loader and the
/// plug-in's preset manager use it. Targets: 0 the live parameter set, 1 the staging set that an
/// asynchronous load fills and the controller swaps in when the load ends.
class IPresetController : public IBaseController, public IParametersModifier
{
public:
    // ---- Slots and parameters ------------------------------------------------------------------
    /// The instrument of a slot in the target set (0 when the slot is empty or above 2).
    virtual uint32_t GetTargetSlotInstrument(uint32_t slot, int target) = 0;
    /// The descriptor table of an instrument, null when it has none.
    virtual const InstrumentParamDesc* FindInstrumentParamDesc(uint32_t instrument) = 0;
    /// The parameter object of an id in the target set, null when it does not exist.
    virtual BaseParameter* GetSlotParameter(ParamId id, int target) = 0;
    /// A count that changes whenever a parameter object of either set is made, destroyed or
    /// moved to the other set, so that a caller may keep the objects it looked up while the
    /// count stays. 0: the controller does not count, and nothing looked up may be kept.
    virtual std::uint64_t GetParameterSetsRevision() const { return 0; }
    /// The controller's edit road (origin 2).
    virtual bool SetParam(int32_t origin, ParamId id, const ParamValue& value) = 0;
    /// Makes sure the slot's parameter objects of the target set exist for the instrument;
    /// nothing is rebuilt when they already do.
    virtual bool AddParameters(uint32_t slot, uint32_t instrument, int target) = 0;
    /// Rebuilds the slot's engine and parameters when its instrument changes.
    virtual bool ReloadParams(uint32_t slot, uint32_t instrument) = 0;
    /// Stores a value in the controller's per-slot value cache (plain or internal table by
    /// bit 31); nothing without a cache or while the cache is frozen.
    virtual void SetParamCacheValue(ParamId id, float value) { (void)id, (void)value; }
    /// The controller's notifier (live and staging registrations).
    virtual ParameterNotifier& GetParameterNotifier() = 0;

    // ---- Processors ----------------------------------------------------------------------------
    /// Whether the processor host is loaded and its processors are ready.
    virtual bool AreProcessorsReady() = 0;
    /// Whether the audio thread has been seen running.
    virtual bool IsProcessingSeen() = 0;
    /// Lets every processor slot settle its pending work.
    virtual void SettleProcessorSlots() = 0;
    /// Asks a slot to reset and waits at most `limit`; false when it did not answer in time.
    virtual bool ResetSlotAndWait(uint32_t slot, std::chrono::milliseconds limit) = 0;
    /// Marks the slot's transition state as idle.
    virtual void SetSlotTransitionIdle(uint32_t slot) = 0;
    /// Hands the processors awaiting release to the engine cache.
    virtual void ReleasePendingProcessors() = 0;
    /// Loads the slot's engine for an instrument; true when it was (re)loaded.
    virtual bool LoadSlotEngine(uint32_t slot, uint32_t instrument, bool asynchronous) = 0;
    /// Locks a slot against the audio thread (slot 0: every slot) or releases it.
    virtual void LockSlots(bool lock, uint32_t slot) = 0;

    // ---- Finishing a load ------------------------------------------------------------------------
    /// After an asynchronous load: swaps the slot's staging set in and merges its listeners.
    virtual void RefreshAfterAsynchronousLoad(uint32_t slot) = 0;
    /// Tells the parameters modifier that the slot was loaded.
    virtual void OnSlotLoaded(uint32_t slot, bool asynchronous) = 0;
    /// Runs the slot's preset-load actions; true when one of them changed a value.
    virtual bool RunPresetLoadActions(uint32_t slot) = 0;
    /// Re-sends the slot's values to its parameter observers and refreshes its content object.
    virtual void ResendSlotParameters(uint32_t slot) = 0;
    /// Sends the slot's parameter block to its processor; the answer of the load.
    virtual bool SendSlotParametersToProcessor(uint32_t slot) = 0;
    /// The controller's slot notification (kind 4 ends a preset load, calling the manager's
    /// SetPresetLoading (false, slot)).
    virtual void NotifySlot(uint32_t slot, int kind) = 0;
    /// Tells the host that parameter values changed (when it has a component handler).
    virtual void NotifyHostParamValuesChanged() = 0;

    // ---- GUI builders --------------------------------------------------------------------------
    /// The builder of the main GUI; null before the GUI is built (the default: none).
    virtual JuceCorvaneLib::DeclarativeUI::UIBuilder* GetMainGuiBuilder() const { return nullptr; }
    /// A new builder of the plug-in, owned by the caller, over the parameters of GUI slot `slot`
    /// and on `root` (the developer tools' previews); null by default.
    virtual JuceCorvaneLib::DeclarativeUI::UIBuilder* CreateGuiBuilder(uint32_t slot,
                                                                     JuceCorvaneLib::DeclarativeUI::SmartComponent* root)
    {
        (void)slot, (void)root;
        return nullptr;
    }

    // ---- Flags ---------------------------------------------------------------------------------
    virtual bool IsRestoringState() const = 0;
    virtual bool IsPresetLoading() const = 0;
    virtual bool IsSlotTransitionInProgress() const { return false; }
    virtual void SetPresetLoadingFlag(bool loading) = 0;
    virtual bool IsLoaderBusy() const = 0;
    virtual void SetLoaderBusy(bool busy) = 0;
    /// Whether the browser's information viewer leaves out its characteristic set lists.
    virtual bool AreCharacteristicSetsHidden() const { return false; }

    // ---- Preferences ---------------------------------------------------------------------------
    /// A value of a slot's preferences file (its "gui" entries); false, `value` untouched, when
    /// it has none of that name or the slot does not exist.
    virtual bool GetSlotPreferenceValue(uint32_t slot, const std::string& name, float& value) const
    {
        (void)slot, (void)name, (void)value;
        return false;
    }
    /// Sets a value of a slot's preferences, writing the file at once with `save`.
    virtual void SetSlotPreferenceValue(uint32_t slot, const std::string& name, float value, bool save)
    {
        (void)slot, (void)name, (void)value, (void)save;
    }

    // ---- Reserved parameters -------------------------------------------------------------------
    /// The id of reserved host parameter `index` of a slot ("PresetLoading" is 4, the preset
    /// mode 5, the preview play 56).
    virtual std::optional<ParamId> FindReservedVstParamId(uint32_t index, uint32_t slot) = 0;
    /// The id of reserved internal parameter `index` of a slot.
    virtual std::optional<ParamId> FindReservedInternalParamId(uint32_t index, uint32_t slot) = 0;

    // ---- Undo, performance, mappings -----------------------------------------------------------
    /// Snapshots the edited preset before a change.
    virtual void StartPresetUndoRecord(int32_t slot) = 0;
    /// Records the change since the snapshot as one undo step "Preset Load : <name>".
    virtual void FinishPresetUndoRecord(const std::string& name) = 0;
    /// Drops the pending snapshot and restores the recording state.
    virtual void AbortPresetUndoRecord() = 0;
    /// The performance recorder, or null.
    virtual JuceCorvaneLib::Performance::IPerformanceManager* GetPerformanceRecorder() = 0;
    /// The mapping manager's preset face, or null.
    virtual IPresetMappings* GetPresetMappings() = 0;
    /// The controller's undo history, or null without one.
    virtual JuceCorvaneLib::IUndoSystem* GetUndoSystem() { return nullptr; }
    /// The controller keyboards as the preset browser speaks to them, or null without them.
    virtual JuceCorvaneLib::IOutputHWManager* GetBrowserKeyboardOutput() { return nullptr; }
    /// A reader of system-exclusive preset banks, or null when the product has none.
    virtual std::unique_ptr<ISysExBankReader> CreateSysExBankReader() { return nullptr; }

    // ---- Sound design --------------------------------------------------------------------------
    /// Sets the whole state from a preset record, as a host state is restored; false when it
    /// was not applied. Message thread.
    virtual bool LoadPresetIntoPlugin(JuceCorvaneLib::PresetData& preset)
    {
        (void)preset;
        return false;
    }
    /// Generates the default macros of part slot 1 or 2 (one macro or all); false without a
    /// mapping manager or when that failed.
    virtual bool GenerateDefaultMacros(int32_t slot, JuceCorvaneLib::MacroSelector selection)
    {
        (void)slot, (void)selection;
        return false;
    }
    /// Unmaps and remaps the invalid macro destinations of the current state; true when any
    /// was repaired. Message thread.
    virtual bool RepairMacroMappings() { return false; }
    /// Reloads the macro mappings of slot 0, 1 or 2 (one macro or all); false without a
    /// mapping manager.
    virtual bool ReloadSlotMacros(uint32_t slot, JuceCorvaneLib::MacroSelector selection)
    {
        (void)slot, (void)selection;
        return false;
    }
    /// Loads the mappings and macros of a slot again (the mapping manager's kind-2 slot load),
    /// then runs `onDone`; false without a mapping manager.
    virtual bool LoadSlotMappings(uint32_t slot, const std::function<void()>& onDone)
    {
        (void)slot, (void)onDone;
        return false;
    }
    /// A property of a slot's property map; false, `value` untouched, when it has none of that
    /// name. Any thread.
    virtual bool FindSlotProperty(const std::string& name, std::string& value, uint32_t slot) const
    {
        (void)name, (void)value, (void)slot;
        return false;
    }
    /// Stores a property in a slot's property map. Any thread.
    virtual void SetSlotProperty(const std::string& name, const std::string& value, uint32_t slot)
    {
        (void)name, (void)value, (void)slot;
    }
    /// The same for a slot's value map.
    virtual bool FindSlotValue(const std::string& name, float& value, uint32_t slot) const
    {
        (void)name, (void)value, (void)slot;
        return false;
    }
    virtual void SetSlotValue(const std::string& name, float value, uint32_t slot)
    {
        (void)name, (void)value, (void)slot;
    }
    /// The sound store's catalogue: read from its feed, then handed to the store on the message
    /// thread; nothing without a store.
    virtual void RefreshPurchasablePacks() {}
    /// The audio preview streamer's URL and its stop; nothing without a streamer.
    virtual void PlayDemoSong(const std::string& url) { (void)url; }
    virtual void StopDemoSong() {}
    /// Whether direct writes into the process data are suspended.
    virtual bool AreDirectProcessWritesSuspended() const { return false; }
    /// Writes a value straight into a slot's process data: its internal array or its
    /// host-visible array, at `index`.
    virtual void WriteProcessDataValue(uint32_t slot, bool internal, uint32_t index, float value)
    {
        (void)slot, (void)internal, (void)index, (void)value;
    }
    /// The audio preview streamer: whether there is one, its URL, whether it plays, and a
    /// restart of its playback.
    virtual bool HasPreviewStreamer() const { return false; }
    virtual std::string GetPreviewUrl() const { return {}; }
    virtual bool IsPreviewPlaying() const { return false; }
    virtual void SetPreviewPlaying(bool play) { (void)play; }

    // ---- Services handed through the preset manager --------------------------------------------
    /// The processing status flag, raised while the processors process.
    virtual bool GetProcessingFlag() const { return false; }
    /// Sends a slot's value, text and property maps to its processor.
    virtual void SendSlotDataToProcessor(uint32_t slot) { (void)slot; }
    /// Makes part slot `slot` (1 or 2) the one the editor works on.
    virtual void SelectSlot(uint32_t slot) { (void)slot; }
    /// Loads an instrument's parameter description when it is not loaded yet; whether it is
    /// available now.
    virtual bool EnsureInstrumentLoaded(uint32_t instrument)
    {
        (void)instrument;
        return false;
    }
    /// The additional files of a product preset, collected through the main slot's processor.
    virtual void CollectExportFiles(JuceCorvaneLib::PresetData& preset,
                                    std::vector<JuceCorvaneLib::FileToExport>& files, int flags)
    {
        (void)preset, (void)files, (void)flags;
    }
    virtual void CollectImportFiles(JuceCorvaneLib::PresetData& preset,
                                    std::vector<JuceCorvaneLib::FileToImport>& files, int flags)
    {
        (void)preset, (void)files, (void)flags;
    }
    /// A text on the controller keyboard's display; nothing without a keyboard manager.
    virtual void ShowOnKeyboardDisplay(const std::string& text) { (void)text; }
    /// A flag of the MIDI-configuration interface.
    virtual bool GetMidiConfigFlag() const { return false; }
    /// Writes the host's metadata.
    virtual void WriteHostMetadata() {}
    /// Hands a named command to the controller.
    virtual void ApplyNamedCommand(const std::string& name) { (void)name; }
    /// The undo history's getter, or null.
    virtual JuceCorvaneLib::IUndoSystemGetter* GetUndoSystemGetter() { return nullptr; }
    /// Applies a preset record to the controller's state (restoring its modified mark);
    /// false when it was not applied.
    virtual bool ApplyPresetToController(JuceCorvaneLib::PresetData& preset, int value)
    {
        (void)preset, (void)value;
        return false;
    }
};

} // namespace Corvane::WrapperLib
