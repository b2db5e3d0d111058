#pragma once

#include "platform/vst3/SingleComponentEffect.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetTaxonomy.h"

#include <pluginterfaces/vst/ivstmidicontrollers.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include "wrapperlib/src/CorvaneProcessor/Manager/PlugInsManager.h"
#include "wrapperlib/src/CorvaneProcessor/ProcessData/ProcessDataServices.h"
#include "wrapperlib/src/Params/HostValueTable.h"
#include "wrapperlib/src/Params/IBaseController.h"
#include "wrapperlib/src/Params/IEditorController.h"
#include "wrapperlib/src/Params/IParamListener.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/IParametersModifier.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"
#include "wrapperlib/src/Params/ParameterNotifier.h"
#include "wrapperlib/src/CorvaneProcessor/Mixer/SlotTransitionState.h"
#include "wrapperlib/src/Midi/MidiRPN.h"
#include "wrapperlib/src/Midi/KeyboardNeighbours.h"
#include "wrapperlib/src/Midi/OutputHWManager.h"
#include "jucecorvanelib/src/Preset/PresetData.h"
#include "wrapperlib/src/VST3/BlockSlice.h"
#include "wrapperlib/src/VST3/ParamGroups.h"
#include "wrapperlib/src/VST3/ReservedParamTables.h"
#include "wrapperlib/src/VST3/SlotInfo.h"
#include "wrapperlib/src/VST3/nks/NKSHostNotifier.h"
#include "wrapperlib/src/VST3/nks/NksInterfaces.h"
#include "wrapperlib/src/VST3/nks/NksPages.h"
#include "wrapperlib/src/GUI/SamplesManagerSource.h"
#include "wrapperlib/src/GUI/StandaloneHostNotifier.h"
#include "wrapperlib/src/GUI/UndoSystem.h"
#include "wrapperlib/src/actions/ActionReading.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace Corvane
{
class SShared;
struct SampleExportInfo;
} // namespace Corvane

namespace Corvane::JuceCorvaneLib
{
class PresetBrowserController;
struct FileToExport;
struct FileToImport;
namespace DeclarativeUI
{
class SmartComponent;
class UIBuilder;
}
namespace Performance
{
class IPerformanceManager;
class PerformanceManagerImpl;
} // namespace Performance
} // namespace Corvane::JuceCorvaneLib

namespace Corvane::WrapperLib
{

class ContentLoader;
class VersionnedPresetConverter;
class PlugInsMixer;
class AudioPreviewStreamer;
class ProcessDataManager;
class ProcessDataManagerRoad;
class ControllerMidiAssignmentManager;
class IMidiOutputPortFactory;
class RemoteController;
class ParamMappingMgr;
class DevazUIBuilder;
class DevazViewComp;
class DevazBaseView;
class NKSColorUpdaterTimer;
class BaseControllerMessageListener;
class StreamRingBuffer;
class ControllerPresetAdapter;
class ISpeechOutput;
class PresetManager;
class RemoteController;

/// First base of the controller: constructed before and destroyed after every other part. It
/// makes the process-wide message thread (and with it JUCE's message manager) exist for as
/// long as one controller lives.
class BaseControllerInitFirst
{
public:
    BaseControllerInitFirst();
    ~BaseControllerInitFirst();
    BaseControllerInitFirst(const BaseControllerInitFirst&) = delete;
    BaseControllerInitFirst& operator=(const BaseControllerInitFirst&) = delete;

    /// Number of living controllers of the process (those that hold the message thread).
    static int GetLivingCount() noexcept;
};

/// The one object a VST3 host creates for the instrument: component, audio processor and edit
/// controller at once, and the hub through which the other subsystems reach the instrument
/// (parameters, processors and, as they arrive, presets, GUI, MIDI and controller keyboards).
///
/// Host entry points run on the message thread or hold the message-manager lock while they
/// work; they catch everything and answer a result. Components of other subsystems that the
/// initialisation creates "when it exists" are held behind seams below (null until wired).
class BaseController : public BaseControllerInitFirst,
                       public platform::vst3::SingleComponentEffect,
                       public IBaseController,
                       public IParamManager,
                       public IParamListener,
                       public IParametersModifier,
                       public IProcessDataController,
                       public Steinberg::Vst::IMidiMapping,
                       public WrapperLib::StandaloneHostNotifier,
                       public IKeyboardController,
                       public IEditorController,
                       public nks::INKS1Plugin,
                       public nks::INKSMetadataPlugin,
                       public JuceCorvaneLib::IUndoSystemGetter
{
public:
    /// The product's own instrument id; slot 0 falls back to it when it holds no instrument.
    static constexpr uint32_t kProductInstrumentId = JuceCorvaneLib::kProductInstrumentId;
    /// First origin handed out to actions and GUI controllers (0 to 12 are the controller's).
    static constexpr int32_t kFirstActionOrigin = OriginCode(EditOrigin::kFirstActionOwn);
    /// Deepest chain of "xmlfile_actions" includes.
    static constexpr int kMaxActionIncludeDepth = 16;
    /// The source the controller's own errors name, whatever file of it throws them.
    static constexpr const char* kErrorSource = "wrapperlib/src/VST3/BaseController";
    /// The root unit and the first unit number of the parameter groups.
    static constexpr int32_t kFirstGroupUnitId = 17;

    BaseController();
    ~BaseController() override;

    // ---- VST3: IPluginBase --------------------------------------------------------------------
    /// The fixed initialisation sequence; kResultOk or kResultFalse, never an exception.
    Steinberg::tresult PLUGIN_API initialize(Steinberg::FUnknown* context) override;
    /// Releases what initialize made, so that the object can be initialised again.
    Steinberg::tresult PLUGIN_API terminate() override;

    // ---- VST3: audio processor ------------------------------------------------------------------
    /// Stores the set-up (kResultFalse for a sample size other than 32 bits), checks the rate
    /// against the engine's range (outside: unsupported, clamped, noticed once) and sets up the
    /// mixer and the fade steps at the clamped rate.
    Steinberg::tresult PLUGIN_API setupProcessing(Steinberg::Vst::ProcessSetup& setup) override;
    /// Accepts first buses of exactly two speakers; the buses keep their configuration.
    Steinberg::tresult PLUGIN_API setBusArrangements(Steinberg::Vst::SpeakerArrangement* inputs,
                                                     Steinberg::int32 numIns,
                                                     Steinberg::Vst::SpeakerArrangement* outputs,
                                                     Steinberg::int32 numOuts) override;
    /// The latency the main engine reports (0 without an engine in slot 0).
    Steinberg::uint32 PLUGIN_API getLatencySamples() override;
    /// Starts or stops the mixer's second-part worker; deactivation ends every transition.
    Steinberg::tresult PLUGIN_API setActive(Steinberg::TBool state) override;
    /// One host block (audio thread): parameter-only blocks push their changes, longer blocks
    /// than the mixer takes go in pieces, the outputs are soft-clipped. Allocates, locks and
    /// logs nothing (errors go through the audio-thread log).
    Steinberg::tresult PLUGIN_API process(Steinberg::Vst::ProcessData& data) override;
    /// Whether the last set-up's rate lies inside the engine's range.
    bool IsSampleRateSupported() const noexcept { return mSampleRateSupported.load(std::memory_order_acquire); }
    /// How often an unsupported rate was noticed for the editor's popup (once per change).
    int GetUnsupportedRateNoticeCount() const noexcept { return mUnsupportedRateNotices.load(); }
    /// The transition record the mixer reads and writes each block.
    SlotTransitionState& GetTransitionState() noexcept { return mTransitionState; }

    // ---- VST3: edit controller ------------------------------------------------------------------
    /// The float of the host parameter's stored value; 0.0 for -1 or an unknown id.
    Steinberg::Vst::ParamValue PLUGIN_API getParamNormalized(Steinberg::Vst::ParamID id) override;
    /// A host value: range checks, then the helper or ordinary road; values of a parameter
    /// with an open gesture, and equal values, are ignored.
    Steinberg::tresult PLUGIN_API setParamNormalized(Steinberg::Vst::ParamID tag,
                                                     Steinberg::Vst::ParamValue value) override;
    /// A program-change parameter's value: true when handled (on the listened channel).
    bool HandleProgramChangeParam(Steinberg::Vst::ParamID tag, float value, int32_t inputChannel);
    /// A complete (N)RPN message as the parameter the controller configuration assigns to it.
    bool MapNrpnToParam(ParamId& outId, ParamValue& outValue, const MidiRPN::Message& message);
    /// Event input bus 0, channels 0 to 15: unit channel + 1; everything else kResultFalse.
    Steinberg::tresult PLUGIN_API getUnitByBus(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir,
                                               Steinberg::int32 busIndex, Steinberg::int32 channel,
                                               Steinberg::Vst::UnitID& unitId) override;

    // ---- VST3: state (one pair for both faces) ------------------------------------------------
    /// Writes the current state as exactly one preset archive; kResultFalse after an error.
    Steinberg::tresult PLUGIN_API getState(Steinberg::IBStream* state) override;
    /// Reads a host state and applies it; a blob that does not read changes nothing.
    Steinberg::tresult PLUGIN_API setState(Steinberg::IBStream* state) override;
    /// Reads into the component-state record, only in the one host configuration that needs it.
    Steinberg::tresult PLUGIN_API setComponentState(Steinberg::IBStream* state) override;
    /// Reads a host stream into `record`; `record` changes only when the read succeeds.
    Steinberg::tresult readState(Steinberg::IBStream* stream, JuceCorvaneLib::PresetData& record);
    /// Applies a preset record to the instrument; false when it was not applied.
    bool setStateFromPresetData(JuceCorvaneLib::PresetData& record, bool restoreModified);
    /// The message-thread step after a successful setState.
    bool ApplyHostState();
    /// Applies a preset record as a host state is restored: the values, then the mappings
    /// rebuilt from them. False when the record was not applied. Message thread.
    bool LoadPresetRecord(JuceCorvaneLib::PresetData& record, bool restoreModified);
    /// Adds the reserved text keys to a record before it is written (nothing without presets).
    void AddReservedStateKeys(JuceCorvaneLib::PresetData& record);
    /// Opens the playlist a state names and marks its entry; the playlist keys are consumed.
    /// True when the state's playlist was opened.
    bool RestorePlaylistFromState(JuceCorvaneLib::StampedMap<std::string>& texts);
    /// The preset manager's current record; an empty record without preset manager.
    JuceCorvaneLib::PresetData GetCurrentPresetData();
    /// False while getState must hand back the stored host state instead of building one.
    virtual bool CanBuildStateNow() const { return !mPreviewMode.load(std::memory_order_acquire); }
    /// The last record setState read (kept after it was applied).
    const JuceCorvaneLib::PresetData& GetStoredHostState() const noexcept { return mStoredHostState; }
    bool IsStateReceived() const noexcept { return mStateReceived; }
    /// Diagnostic dumps into the resources folder, only at debug level of category "state".
    void DumpStateStreamToFile(Steinberg::IBStream* stream, const std::string& name);
    void DumpPresetDataToFile(JuceCorvaneLib::PresetData& record, const std::string& name);

    // ---- Default preset ------------------------------------------------------------------------
    /// Finds the default preset of a bank and reads it into the default-preset record (not
    /// applied); false when there is none or it does not read.
    bool InitDefaultPreset(const std::string& bank);
    /// The record InitDefaultPreset filled (empty before).
    const JuceCorvaneLib::PresetData& GetDefaultPresetRecord() const noexcept { return mDefaultPreset; }
    /// The mono/stereo default (1.0 mono, 0.5 mono to stereo, 0.0 stereo in host family 10): the
    /// bank's default preset with its fallbacks, the variation, then the record applied. Nothing
    /// once a host state was received; false for a refused value or when nothing was applied.
    bool LoadMonoStereoDefault(float value);
    /// Sets the main slot's "Variations" parameters to `value` and, when the product has
    /// variation names, the preset manager's current variation index.
    void ApplyVariationDefault(float value);
    /// The variation index a value in 0..1 selects among `count` names.
    static int32_t VariationIndexOf(size_t count, float value) noexcept;
    /// The process-wide preset converter.
    VersionnedPresetConverter& GetPresetConverter();
    /// Hands a record to the converter for a slot's instrument; its verdict (false here).
    bool ConvertPresetForSlot(JuceCorvaneLib::PresetData& record, uint32_t slot, int32_t instrumentId);

    // ---- Which parameters take part in state and presets (false for an unknown name) ------------
    /// "optimizesave"; `outDefault` receives a float default.
    bool IsParamSaveOptimized(const std::string& name, float& outDefault, uint32_t slot) const;
    /// "savedinstate".
    bool IsParamSavedInState(const std::string& name, float& outDefault, uint32_t slot) const;
    /// "savedinpreset", unless saved only when the user changes a macro.
    bool IsParamSavedInPreset(const std::string& name, float& outDefault, uint32_t slot) const;
    /// "resetonload".
    bool IsParamResetOnLoad(const std::string& name, uint32_t slot) const;

    // ---- Alternate parameter set and slot reload ------------------------------------------------
    /// What an exchange of a slot's sets does: the records (swap) and the reserved tables.
    struct SlotSwap
    {
        bool mSwap = true;
        bool mReservedTables = true;
    };
    /// Before a swap: the values that survive a load go from the current into the alternate set.
    void CopyPersistentParams(uint32_t slot);
    /// The parameter of an id in the current and in the alternate set (null where missing).
    std::pair<BaseParameter*, BaseParameter*> GetParamPair(ParamId id);
    /// The exchange of one slot: records, processor entries, queues and activity.
    void SwapSlotSets(const SlotSwap& swap, uint32_t slot);
    /// Exchanges the current and alternate records of a slot.
    void SwapSlotRecords(const SlotSwap& swap, uint32_t slot);
    /// Makes an instrument's parameter file known: (true, path) once it was read; (false, path)
    /// when it is missing (empty path) or does not parse. The resources folder is restored on
    /// every path.
    std::pair<bool, std::string> LoadInstrumentParams(uint32_t instrumentId);
    /// Prepares slot `slot` for instrument `instrumentId` before a preset's values are loaded,
    /// in the configuration the caller's thread fills.
    void ReloadParams(uint32_t slot, int32_t instrumentId);
    /// Before a part slot of the current configuration is reloaded: its preferences saved, its
    /// part dropped from the current preset, its locks and links destroyed.
    void SwapSlotParamObjects(uint32_t slot);
    /// The end of a load of slot `index` (0: the whole preset): the part shown and the browser told.
    /// Throws std::runtime_error without a browser controller.
    void FinishSlotLoad(uint32_t index);
    /// The preset browser's controller; null until LoadInstrumentsAndDatabaseConfig made it.
    JuceCorvaneLib::PresetBrowserController* GetBrowserController() noexcept { return mBrowserController; }
    /// Fills the controller map of part slot `slot` in `tables` from the slot instrument's own
    /// names, else through the part's MIDI preference file ("plugin.prefmidi.xml" of the user's
    /// "tmp" folder of `folder`, else of the factory folders): the part parameter assigned to the
    /// controller that the main instrument gives the name. Slot 0 and slots from 3 are ignored.
    void LoadSlotMidiPreferences(uint32_t mainInstrumentId, uint32_t slotInstrumentId, ReservedParamTables& tables,
                                 uint32_t slot, const std::string& folder);

    // ---- Host identity ---------------------------------------------------------------------------
    bool IsVST2WrapperHost() const noexcept override { return mHostName == "VST2 Wrapper"; }
    bool IsVST3AUWrapperHost() const noexcept { return mHostName == "VST3-AU Wrapper"; }
    bool IsStandaloneHost() const noexcept { return mHostName == "Standalone Corvane"; }
    virtual bool IsAAXHost() const { return mHostName == "Corvane AAX Wrapper"; }
    bool IsPlainVST3Host() const
    {
        return !IsVST2WrapperHost() && !IsVST3AUWrapperHost() && !IsStandaloneHost() && !IsAAXHost();
    }
    const std::string& GetHostNameText() const noexcept { return mHostName; }
    int32_t GetHostFamily() const noexcept { return mHostFamily; }
    /// The host code recognised at initialisation (0 unknown).
    int32_t GetHostCode() const noexcept { return mHostType; }
    /// The process-data manager's switches that a host needs: MIDI output to the host (off for
    /// host code 14) and the host-code switch (on for the Live codes under a plain VST3 host).
    struct ProcessDataSwitches
    {
        bool midiToHost = true;
        bool hostCode = false;
        bool operator==(const ProcessDataSwitches&) const = default;
    };
    static ProcessDataSwitches ProcessDataSwitchesForHost(int32_t hostCode, bool plainVst3Host) noexcept;
    /// True when the process-wide plug-in kind is an effect's.
    virtual bool IsEffect() const { return JuceCorvaneLib::IsEffectPlugin(); }

    // ---- Construction services -------------------------------------------------------------------
    /// Finds the description files of a module base name through the resource lookup and makes
    /// the description's folder the resources folder (IBaseController operation 1).
    void FindDescriptionFiles(const std::string& moduleName) override;
    const std::string& GetDescriptionPath() const noexcept { return mParamXML; }
    const std::string& GetActionsPath() const noexcept { return mActionsXML; }
    const std::string& GetControllerMidiPrefPath() const noexcept { return mControllerMidiPrefXML; }
    const std::string& GetGuiPath() const noexcept { return mGUIXML; }
    const std::string& GetAccessibilityStatePath() const noexcept { return mAccessibilityStatePath; }
    /// The module name the description files derive from: the module file's name, without a
    /// leading "lib".
    static std::string ModuleNameOf(const std::string& modulePath);

    bool IsInitialized() const override { return mInitialized; }
    bool IsTerminating() const noexcept { return mTerminating.load(std::memory_order_acquire); }
    /// Whether a host gesture on the id is open.
    bool IsParamUnderEdition(ParamId id) const { return mOpenGestures.count(id) != 0; }

    // ---- Slots -----------------------------------------------------------------------------------
    /// The view of a slot in the configuration the calling thread sees.
    SlotContext GetSlotContext(uint32_t slot);
    /// The slot context of a parameter id (slot = id without bit 31 / 1,000,000).
    SlotContext GetSlotContextOfId(ParamId id);
    /// True when the preset manager exists, the calling thread is its asynchronous loader and
    /// that loader fills the pending configuration.
    bool UsePendingConfiguration() const;
    SlotInfo& GetSlotInfo(uint32_t slot, bool pending = false) { return (pending ? mPendingSlots : mSlots).at(slot); }
    Steinberg::Vst::ParameterContainer& GetHostParameters() noexcept { return parameters; }
    /// Looks a property up in a slot's property map (current configuration). Any thread.
    bool FindSlotProperty(const std::string& name, std::string& outValue, uint32_t slot) const;
    /// Stores a property in a slot's property map (current configuration); nothing for a slot
    /// out of range. Any thread.
    void SetSlotProperty(const std::string& name, const std::string& value, uint32_t slot);
    /// The same for a slot's value map.
    bool FindSlotValue(const std::string& name, float& outValue, uint32_t slot) const;
    void SetSlotValue(const std::string& name, float value, uint32_t slot);
    /// Sends a slot's value and property maps to its processor: an entry named after a
    /// parameter of the slot's instrument goes down the processor road (a value to a float
    /// parameter, a text's bytes to a data parameter); the other entries stay with the
    /// controller. From another thread the send is posted to the message thread.
    void SendSlotDataToProcessor(uint32_t slot);
    /// The parameter-name resolver of a slot: a name to its global id, -1 when unknown.
    ParamNameResolver MakeParamNameResolver(uint32_t slot);

    // ---- Registration and actions ------------------------------------------------------------------
    /// Creates the slot's live parameters from the instrument's descriptors and fills the
    /// reserved tables (always true; an unknown instrument throws std::out_of_range).
    bool AddParameters(SlotContext& block, ReservedParamTables& tables, uint32_t instrumentId);
    /// Points the live host parameters at the table host reads use (and the pending ones at
    /// none); after every change of the live host parameter objects. Message thread.
    void PublishHostValues();
    /// Reads the slot's actions file into its actions. Errors are logged on "description" and
    /// rethrown.
    void LoadActionsXml(SlotContext& block, const std::string& baseName);
    /// Passes every child of an actions file's root to CreateActionFromNode.
    virtual void ForEachActionNode(SlotContext& block, const XmlNode* root, SShared& shared,
                                   const std::filesystem::path& folder);
    /// The product hook for tags the framework does not know; none here.
    virtual std::unique_ptr<IParamAction> CreateProductAction(const XmlNode* node, SlotContext& block, SShared& shared)
    {
        return nullptr;
    }
    /// The samples description of an instrument: the slot's samples manager when the instrument
    /// is loaded (or is the product's), else the instrument's own actions file.
    bool ReadSamplesManagerInfo(uint32_t instrumentId, SampleExportInfo& out);
    /// What runs over a preset's sample records: (preset, description, name prefix, flag).
    using SamplesInfoUse =
        std::function<void(JuceCorvaneLib::PresetData&, const SampleExportInfo&, const std::string&, bool)>;
    /// Runs `use` with the samples description of the preset's instrument, the empty prefix and
    /// `flag`; false (nothing run) when no description can be had.
    bool WithInstrumentSamplesInfo(JuceCorvaneLib::PresetData& preset, bool flag, const SamplesInfoUse& use);
    /// A preset about to go into a bundle: `target` receives its sample files (the in-app form
    /// with `inApp`), and the preset's records name their places in the bundle.
    void ConvertPresetSamples(JuceCorvaneLib::PresetData& preset, std::vector<JuceCorvaneLib::FileToExport>& target,
                              bool inApp);
    /// The sample files of an imported preset: each gets its destination under the samples
    /// folder, or leaves the list when a usable file is there already; the records follow.
    void PlacePresetSamples(JuceCorvaneLib::PresetData& preset, std::vector<JuceCorvaneLib::FileToImport>& files);
    /// A preset about to be sent to the controller keyboard: converted for slot 0 first with
    /// `convert`; `list` receives the sample files to send with it, each once.
    void PrepareToSendToHardware(JuceCorvaneLib::PresetData& record, std::vector<JuceCorvaneLib::FileToExport>& list,
                                 bool convert);

    // ---- Units ---------------------------------------------------------------------------------
    /// Root, one unit and one program list per MIDI channel when the program-change parameter
    /// exists, then one unit per parameter group and per section of groups with two or more.
    void BuildUnitsAndProgramLists();
    /// Releases every unit and program list.
    void ClearUnits();
    /// The group tree of slot 0's host parameters.
    ParamGroups GetParamGroups();

    // ---- Processing set-up ---------------------------------------------------------------------
    /// Declares the buses, creates the processor manager, process-data manager and mixer, loads
    /// the processor libraries and reads the main processor's capabilities.
    virtual bool InitProcessing();
    /// Sets up the processors of a slot (0: every slot) from the current parameter values.
    bool SetUpSlotProcessors(SlotContext& context, const PlugInsManager::BindingNotification* notification);
    /// Locks (true) or unlocks a slot against the audio thread (slot 0: every slot); unlocking
    /// slot 0 refreshes the multi-core flag.
    void LockSlots(bool lock, uint32_t slot);
    PlugInsManager* GetPlugInsManager() noexcept { return mPlugInsManager.get(); }
    ProcessDataManager* GetProcessDataManager() noexcept { return mProcessDataManager.get(); }
    PlugInsMixer* GetPlugInsMixer() noexcept { return mPlugInsMixer.get(); }

    // ---- Engine swaps and processor outputs (message thread) -----------------------------------
    /// Swaps the prepared engines of the slots whose swap flag is set (configuration 1: the
    /// pending one) into the active table: at once before the first process call, else through
    /// the audio thread, waiting at most 500 ms; then releases what went out.
    void SwapEngines(uint32_t engine0, uint32_t engine1, uint32_t engine2, int32_t configuration);
    /// The same for one slot.
    void SwapEngine(uint32_t slot, uint32_t engine, int32_t configuration);
    /// Hands every engine a finished swap moved out to the engine cache; timer 0 calls again
    /// while a swap is still under way, and stops once none is.
    void ReleasePendingProcessors();
    /// Asks the audio thread to fade a slot out and waits for it, at most 100 ms.
    void WaitForSlotFadeOut(uint32_t slot);
    /// Waits, at most 500 ms, until the audio thread has taken every engine swap still
    /// requested; nothing when processing has not started.
    void WaitForRequestedSwaps();
    /// Hands the prepared engine of every slot to the engine cache, except that of a slot whose
    /// swap the audio thread has still to take.
    void ReleasePreparedEngines();
    /// True when an engine swap took the slot's prepared engine after its last preparation, so
    /// the next exchange of the slot's sets must not swap the prepared entry again.
    bool IsPreparedEngineTaken(uint32_t slot) const
    {
        return slot < kMaxInstrumentSlots && mPreparedEngineTaken[slot].load(std::memory_order_acquire);
    }
    /// Notifies every linked-parameter action of a slot of its sources' current values.
    void RefreshSlotLinkedParameters(uint32_t slot);
    /// Stores the addresses of the slot's feedback streams in the instrument's stream
    /// parameters. A second stream parameter with a stream number already bound throws.
    void BindStreamParameters(uint32_t instrumentId, uint32_t slot);
    /// Zeroes the instrument's stream parameters in a slot.
    void ClearStreamParameters(uint32_t instrumentId, uint32_t slot);
    /// The feedback stream a stream parameter holds: only the address of one of the slot's
    /// current streams is accepted, anything else gives null.
    StreamRingBuffer* GetBoundStream(ParamId id);
    /// GetBoundStream seen as an audio stream (its spin-locked Read and its sample rate).
    bool VisitAudioStream(ParamId id, const std::function<void(JuceCorvaneLib::IAudioStream&)>& read) override;
    /// One processor output value as an origin-3 edit (floats only when they changed).
    void ApplyProcessorOutput(uint32_t slot, ParamId id, const ParamValue& value, uint32_t convertedId);
    /// The message thread's door of this controller (posted messages and numbered timers).
    BaseControllerMessageListener& GetMessageListener() noexcept { return *mMessageListener; }
    /// How many swaps ran out of time waiting for the audio thread.
    int GetSwapTimeoutCount() const noexcept { return mSwapTimeouts; }

    // ---- Cross-thread messages and bulk notification ---------------------------------------------
    /// Posts a message of `kind` (argument, -1, value); kind 3 requests the bulk notification
    /// of every slot with `argument` as its type.
    void PostParamMessage(int32_t kind, int32_t argument, float value);
    /// Marks a slot (0: every slot) for notification and notifies it.
    void RequestSlotNotify(uint32_t slot, int32_t type, const std::function<void()>& callback);
    /// Notifies the listeners of every marked slot (index 0 or -1) or of one marked slot.
    void NotifySlotParams(int32_t index, int32_t type, const std::function<void()>& callback);
    /// Notifies the listeners of one slot's parameters of their stored values.
    void NotifyParamsOfSlot(uint32_t slot, int32_t type, const std::function<void()>& callback);
    /// The popup that reports an unsupported sample rate (message kind 4, end of createView):
    /// nothing while the rate is supported or no GUI is built; throws std::runtime_error
    /// "Mandatory component MessagePopup not found" when the GUI has no popup. Asks the host
    /// to restart the component (latency changed).
    virtual void ShowUnsupportedSampleRatePopup();
    /// Closes the main GUI's "MessagePopup" when it is the one that reported the rate.
    void CloseUnsupportedSampleRatePopup();
    /// The popup's button: under the maker's standalone application it sends the supported
    /// range (17, 18) and asks for the audio settings (0). True: the popup closes.
    bool OnUnsupportedRatePopupButton();
    float GetMinSampleRate() const noexcept { return mMinSampleRate; }
    float GetMaxSampleRate() const noexcept { return mMaxSampleRate; }
    bool IsMultiCore() const noexcept { return mMultiCore.load(std::memory_order_acquire); }
    ParamId GetPanicParamId() const noexcept { return mPanicParamId; }
    /// Limits every output sample softly to +12 dBFS: unchanged up to +8 dBFS, a quadratic
    /// knee that joins both sides with equal value and slope, then flat.
    static void SoftClipOutputs(Steinberg::Vst::ProcessData& data) noexcept;
    /// The soft clipper's curve for one sample.
    static float SoftClipSample(float x) noexcept;

    // ---- Slot preferences ----------------------------------------------------------------------
    /// Copies a slot's stored preference values into their parameters (always true).
    bool ApplySlotPreferences(uint32_t slot);
    /// Stores a slot's preference parameters (or one of them) and saves the file.
    bool SaveSlotPreferences(uint32_t slot, std::optional<ParamId> id = std::nullopt);
    /// A "gui" value of a slot's preferences; false when the slot has none of that name.
    bool GetSlotPreferenceValue(uint32_t slot, const std::string& name, float& value) const;
    /// Sets a "gui" value of a slot's preferences, writing its file at once with `save`.
    void SetSlotPreferenceValue(uint32_t slot, const std::string& name, float value, bool save);
    /// The MIDI channel index that "MIDI Channel" selects (0 to items - 1).
    int32_t GetMidiChannelIndex() const noexcept { return mMidiChannelIndex; }

    // ---- Lookups -------------------------------------------------------------------------------
    ParamInterface& GetParamConst(ParamId id) { return GetParam(id); }
    /// Registers an action for a reserved internal (or helper) parameter; false when absent.
    bool AttachReservedInternalAction(uint32_t index, uint32_t slot, IParamListener* action);
    bool DetachReservedInternalListener(uint32_t index, uint32_t slot, IParamListener* listener) override;
    bool AttachHelperAction(uint32_t index, uint32_t slot, IParamListener* action);
    bool DetachHelperListener(uint32_t index, uint32_t slot, IParamListener* listener);
    /// The helper parameter of an index, null when the slot has none.
    ParamInterface* GetHelperParam(uint32_t index, uint32_t slot);
    /// The reserved parameters; a missing one throws std::out_of_range
    /// "ParamInterface for reserved vst|internal <name> not found".
    ParamInterface& GetReservedVstParam(uint32_t index, uint32_t slot);
    ParamInterface& GetReservedInternalParam(uint32_t index, uint32_t slot);
    std::optional<ParamId> GetReservedVstParamId(uint32_t index, uint32_t slot) const;
    bool HasReservedVstParam(uint32_t index, uint32_t slot) const { return GetReservedVstParamId(index, slot).has_value(); }
    bool HasReservedInternalParam(uint32_t index, uint32_t slot) const
    {
        return GetReservedInternalParamId(index, slot).has_value();
    }
    /// Entry 0 (all channels) to 16 of one of the 14 VST3 controller parameters of slot 0.
    std::optional<ParamId> GetControllerParamId(uint32_t controllerIndex, uint32_t channelEntry) const;
    /// The reserved tables the calling thread sees.
    const ReservedParamTables& GetReservedTables() const;
    /// Type, item count and name of a host parameter; false for -1 or an unknown id.
    bool GetParamInfo(ParamId id, uint8_t& outType, size_t& outItems, std::string& outName) override;
    bool LoadParamNamesFile(const std::string& path, uint32_t slot) override;
    /// The internal parameter record of an internal id, null for -1 or out of range.
    InternalParam* GetInternalParamRecord(ParamId id);
    /// The host parameter object of an id in a slot context, null for -1.
    VstParam* GetHostParamObject(const SlotContext& context, ParamId id);
    /// The float value in a given slot context; none when not found or data.
    std::optional<float> GetParamValueInBlock(const SlotContext& context, ParamId id);

    // ---- Deferred work -------------------------------------------------------------------------
    using EditorTask = std::function<void(BaseController&)>;
    /// Queues work that needs the editor; it runs, in order, when the editor is created.
    void PostEditorTask(EditorTask task) { mPendingEditorTasks.push_back(std::move(task)); }
    /// Runs and removes the queued tasks in order; a task that throws stays queued with those
    /// behind it, and the exception propagates.
    void RunPendingEditorTasks();
    size_t GetPendingEditorTaskCount() const noexcept { return mPendingEditorTasks.size(); }

    // ---- Accessibility -------------------------------------------------------------------------
    /// (value, found): the file holds "1" (true) or anything else (false); not found without file.
    std::pair<bool, bool> ReadAccessibilityState() const;
    /// Writes "1" or "0" and sets the process-wide accessibility flag.
    void WriteAccessibilityState(bool on);

    // ---- IBaseController -----------------------------------------------------------------------
    InstrumentParamDesc& GetProductParamDesc() override;
    bool SetMono(bool monoInput, bool monoOutput) override;
    void ResetMidiControllerSelection() override;
    bool IsDefaultStateApplied() const override { return mDefaultStateApplied; }
    bool TakeProcessCalledFlag() override { return mProcessCalled.exchange(false, std::memory_order_acq_rel); }
    void SetUndoRecording(bool on, bool clearHistory) override;
    bool IsUndoRecording() const override { return mUndoRecording; }
    bool HasParamNamed(const std::string& name, uint32_t slot) const override;

    // ---- IParamManager -------------------------------------------------------------------------
    bool BeginEdit(int32_t origin, ParamId id) override;
    void EndEdit(int32_t origin, ParamId id) override;
    bool SetParam(int32_t origin, ParamId id, const ParamValue& value) override;
    /// As above; from another thread the value moves into the posted message, leaving the caller
    /// the float 0.0.
    bool SetParam(int32_t origin, ParamId id, ParamValue&& value);
    void SetParamName(ParamId id, const std::string& name) override;
    float ConvertToNormalized(ParamId id, float plainValue) override;
    void SetParamMapping(ParamId id, const MappingTools::PotardMapper& mapping) override;
    void SetParamUnit(ParamId id, const std::string& unit) override;
    int32_t RegisterController(ParamId id, GuiParamController* controller) override;
    void UnregisterController(ParamId id, GuiParamController* controller) override;
    void ChangeRegisteredController(GuiParamController* controller, ParamId oldId, ParamId newId) override;
    bool AttachReservedInternalListener(uint32_t index, uint32_t slot, IParamListener* listener) override
    {
        return AttachReservedInternalAction(index, slot, listener);
    }
    bool AttachMandatoryListener(uint32_t index, uint32_t slot, IParamListener* listener) override
    {
        return AttachHelperAction(index, slot, listener);
    }
    bool DetachMandatoryListener(uint32_t index, uint32_t slot, IParamListener* listener) override
    {
        return DetachHelperListener(index, slot, listener);
    }
    void SetLastSelectedParameterId(ParamId id, bool flagA, bool flagB, WidgetComponent*) override
    {
        SetLastSelectedParameterId(id, flagA, flagB);
    }
    void ClearMidiCCAssignmentSelection() override;
    bool IsGuiBusy() const override;
    bool IsPresetManagerFlagSet() const override;
    ParamInterface& GetParam(ParamId id) override;
    std::optional<ParamId> GetReservedInternalParamId(uint32_t reservedIndex, uint32_t slot) const override;
    const ParamDescriptor& GetParamDescriptor(ParamId id) const override;
    bool IsBusy() const override;
    /// The attached state query's answer; false without one.
    bool IsAttachedStateChangePending() const override { return mAttachedStateQuery ? mAttachedStateQuery() : false; }
    /// Attaches the object whose state IsAttachedStateChangePending reports (empty: none).
    void AttachStateQuery(std::function<bool()> query) { mAttachedStateQuery = std::move(query); }
    ParamInterface& AttachParamAction(ParamId id, IParamListener* action) override;
    void DetachParamAction(ParamId id, IParamListener* action) override;
    float GetParamValue(ParamId id) override;
    std::optional<std::span<const uint8_t>> FindParamData(ParamId id) override;
    bool SetParamValueFromAnyThread(int32_t origin, ParamId id, const ParamValue& value) override;
    /// As above, moving the value into the posted message from another thread.
    bool SetParamValueFromAnyThread(int32_t origin, ParamId id, ParamValue&& value);
    void SetParamDefaultValue(ParamId id, float value) override;
    void SetParamLinkedMaster(ParamId id, ParamId masterId) override;
    bool IsPresetLoading() const override { return mPresetLoading.load(std::memory_order_acquire); }
    /// Whether a slot's engine swap is requested or under way (read from the slots' atomic swap
    /// states, so any thread may ask).
    bool IsSlotTransitionInProgress() const noexcept;
    bool IsRestoringState() const override { return mRestoring; }
    bool IsUndoingOrRedoing() const override { return mUndoSystem->IsApplying(); }
    int32_t TakeActionOriginId() override { return mNextOrigin++; }
    uint32_t GetSlotInstrumentId(uint32_t slot) override;
    std::string GetInstrumentName(uint32_t instrumentIndex, bool withVersion) const override;
    IPresetManager* GetPresetManager() override { return mPresetManager; }

    // ---- IParamListener ------------------------------------------------------------------------
    /// Slot 0's reserved parameters: keyboard keys, MIDI learn, the controller selection, the
    /// controller keyboards' buttons and encoders, settings; then the light-guide colours.
    void ParamChangedNotification(ParamId id, const ParamValue& value, int32_t origin) override;

    // ---- IParametersModifier -------------------------------------------------------------------
    float GetParamValueAndDirty(ParamId id, bool& outDirty) override;
    void GetParamDataInfo(ParamId id, size_t& outSize, const uint8_t*& outData, bool& outDirty) override;
    bool IsSlotGuiVisible(uint32_t slot) override;
    bool HasSlotInstrument(uint32_t slot) override;
    int IsPendingLoad() override;
    void SwapParameterSets(uint32_t slot, bool swap) override;

    // ---- IProcessDataController ----------------------------------------------------------------
    uint32_t GetCurrentSlotInstrumentId(uint32_t slot) const override;
    uint32_t GetPendingSlotInstrumentId(uint32_t slot) const override;
    int GetPendingLoadState() const override;
    bool IsProcessCalled() const override { return mProcessCalled.load(std::memory_order_acquire); }
    float GetParamValueById(ParamId id) override { return GetParamValue(id); }
    void GetParamDataInfo(ParamId id, std::size_t& outSize, const uint8_t*& outData) override;
    std::optional<ParamId> GetHelperParamId(uint32_t helperIndex, uint32_t slot) const override;
    bool IsMidiLearnModeOn() const override { return mMidiLearn.load(std::memory_order_acquire); }
    /// The parameter picked as the source of a parameter transfer (-1: none); its widgets
    /// show the transfer-source mark when the transfer mode goes on.
    ParamId GetParamTransferSourceId() const override { return mParamTransferSourceId; }
    void SetParamTransferSourceId(ParamId id) noexcept { mParamTransferSourceId = id; }
    /// The 20 ms tick: applies the MIDI activity the audio thread noticed ("MidiEvent", origin 5).
    void DispatchProcessorOutputs() override;
    OutputMidiManager* GetOutputMidiManager() override { return mOutputMidiManager.get(); }
    IMidiAssignmentManager* GetMidiAssignmentManager() override;
    /// The mapping manager of the initialised period; null outside it.
    ParamMappingMgr* GetParamMappingMgr() noexcept override { return mMappingMgr.get(); }
    /// The controller's performance recorder (timing probes, the console's "perf").
    JuceCorvaneLib::Performance::IPerformanceManager* GetPerformanceManager() noexcept;
    /// The mandatory parameters from the reserved tables of the slot.
    std::optional<ParamId> GetMandatoryParamId(uint32_t kind, uint32_t slot) override
    {
        return GetHelperParamId(kind, slot);
    }
    IMacroMappings* GetMacroMappings() override;
    /// The edit road's mapping step: the manager's reaction to an edit (message thread).
    void ApplyMappingEdit(int32_t origin, ParamId id, const ParamValue& value);
    /// End of initialisation: marks the manager initialised and loads the mappings of slot 0.
    void LoadInitialMappings();
    /// The preset manager's single-entry write of the value caches; nothing without a
    /// process-data manager, or while the calling thread fills the pending configuration
    /// (the caches mirror what the current one sent).
    void SetParamCacheValue(ParamId id, float value);
    /// The edit road's preset-modification step, taken before the new value is stored.
    void ReportPresetModified(int32_t origin, ParamId id, const ParamDescriptor& descriptor,
                              const ParamValue& value, const ParamValue& stored);
    /// Raised while edits must not mark the preset modified (the first mapping load).
    bool mSuppressPresetModified = false;

    // ---- Undo recording (BaseControllerUndo.cpp) -------------------------------------------------
    JuceCorvaneLib::IUndoSystem* GetUndoSystem() override { return mUndoSystem.get(); }
    UndoSystem& GetUndo() noexcept { return *mUndoSystem; }
    /// Records an edit in the undo history as the undo rule admits it, or always with `force`.
    void AddParamUndoRecord(int32_t origin, ParamId id, const ParamValue& value, bool force) override;
    /// The undo rule: whether an edit of (origin, id) is recorded.
    bool ShouldRecordUndo(int32_t origin, ParamId id) const;
    /// Puts `value` into the preset-level snapshot; true with the snapshot's former value in `previous`.
    bool SwapUndoSnapshotValue(ParamId id, ParamValue& previous, const ParamValue& value);
    /// The instruments' named-transaction rules; false: the edit is not recorded.
    bool ApplyUndoTransactionRules(int32_t origin, ParamId id, const ParamValue& value);
    /// The same for an instrument id and a parameter name.
    static bool ApplyInstrumentUndoRules(uint32_t instrument, const std::string& name, int32_t origin,
                                         const ParamValue& value, JuceCorvaneLib::IUndoSystem& undo,
                                         bool& conversionPending);
    /// Around a preset load: the load becomes one undoable change.
    void BeginPresetUndo(int32_t kind);
    void EndPresetUndo();
    /// A load that did not happen: closes the open record without adding a change.
    void AbortPresetUndo();
    /// The undo rule's gesture bookkeeping of BeginEdit and EndEdit.
    void BeginUndoGesture(int32_t origin, ParamId id);
    void EndUndoGesture(int32_t origin, ParamId id);
    /// "SlotActive" of part slot `slot` (1 to 3).
    void SetSlotActive(uint32_t slot, bool on);
    /// Some macro of the selected slot drives a target.
    bool HasAnyMacroValue();
    /// Some macro drives an internal parameter.
    bool HasAnyMacroMapping();
    bool GenerateDefaultMacros(int32_t slot, std::optional<uint64_t> selection);
    /// Reloads a slot's mappings without defaults.
    void LoadCurrentSlotMappings(uint32_t slot, std::optional<uint64_t> selection);
    /// Unmaps and remaps the macro destinations whose range leaves 0 .. 1, for the four macros
    /// of slot 0 (and of the parts while slot 0 runs the host multi); true when any was repaired.
    bool RepairMacroMappings();
    /// The preset-level values the next recorded edits start from.
    const PresetData& GetUndoSnapshot() const noexcept { return mUndoSnapshot; }

    // ---- VST3: IMidiMapping ---------------------------------------------------------------------
    /// The host parameter a MIDI controller of the event input is delivered to: the VST3
    /// controller parameters first, else the channel's MIDI CC helper.
    Steinberg::tresult PLUGIN_API getMidiControllerAssignment(Steinberg::int32 busIndex, Steinberg::int16 channel,
                                                              Steinberg::Vst::CtrlNumber midiControllerNumber,
                                                              Steinberg::Vst::ParamID& id) override;

    // ---- MIDI learn and assignments (BaseControllerMidiLearn.cpp) -------------------------------
    /// The MPE settings that getMidiControllerAssignment reads (written by their parameters).
    struct MpeSettings
    {
        bool mEnabled = false;
        int32_t mGlobalChannel = 0; ///< 0 lower zone, 15 upper zone
        int32_t mSlideController = 74;
        int32_t mNoteChannels = 15;
    };
    void SetMpeSettings(const MpeSettings& settings) noexcept { mMpe = settings; }
    const MpeSettings& GetMpeSettings() const noexcept { return mMpe; }
    /// A controller value seen while learning: the selected parameter takes (cc, channel),
    /// which any other parameter of the user configuration loses.
    void LearnMidiController(int cc, int channel);
    /// The id selected for learning (the float of the selection parameter), -1 when none.
    int32_t MIDICCAssignmentParamChanged() override;
    /// Deselects the parameter selected for learning.
    void CancelMidiLearnSelection();
    /// The editor selected a parameter: learn selection, learn toggle or un-assignment.
    void SetLastSelectedParameterId(ParamId id, bool flag, bool toggle);
    /// The id the configuration of the selector assigns to (cc, channel), -1 when none.
    int GetAssignedParamId(int cc, int channel, bool fallback);
    /// Every controller may be learned in this product.
    virtual bool IsMidiLearnAllowed(int cc, int channel) const { return true; }
    /// Tells the host that the MIDI mapping changed, except in hosts of family 1 outside the
    /// wrappers, which rebuild their mapping on that call.
    void NotifyHostMidiAssignmentChanged();
    /// Two-part instruments editing the whole preset: a learned controller of a part parameter
    /// is kept from the host's mapping.
    bool IsLearnedForPartEditing(int cc, int channel);
    /// The reserved state key of the current MIDI configuration (none in the standalone host,
    /// which keeps its configuration in the user's files).
    void AddMidiConfigStateKey(JuceCorvaneLib::PresetData& record);
    /// After a host state was applied: the controller keyboard saved in it (legacy names
    /// renamed) and the MIDI configuration it carries, else the current one reloaded.
    void ApplyHostMidiState(const JuceCorvaneLib::PresetData& record);
    /// Selects a controller keyboard by name: "MIDI Controller" and its MIDI configuration.
    void SelectMidiController(const std::string& name);
    /// The current name of a controller keyboard saved under an older name (others unchanged).
    static std::string CurrentControllerNameOf(const std::string& saved);
    /// Loads the browser's focused entry (not while the keyboard browses); with consume, the
    /// validate long press ends here. Throws std::runtime_error when the preset manager has no
    /// browser controller.
    void LoadBrowserSelectedPreset(bool consume);
    /// The controller tab's long press expired (once per press): its release no longer cycles
    /// the tab; with a two-part preset on the "Dorvel Vevivudid mk3" the keyboard shows its
    /// split-point page, otherwise the tab is restored.
    void OnTabLongPress();
    /// Brings "MapControllerTab", the keyboard's page and, for a two-part preset, the browser's
    /// part into line with the mapping manager's current slot.
    void RestoreControllerTab();
    /// The controlled part changed: on the "Dorvel Vevivudid mk3", unless a part is being added
    /// or replaced, the keyboard's browser controls the selected part, or browses presets when
    /// the main slot is selected.
    void OnControlledPartChanged();
    bool IsValidateLongPressConsumed() const noexcept { return mValidateLongPressConsumed; }
    bool IsTabLongPressConsumed() const noexcept { return mTabLongPressConsumed; }
    /// The keyboard's MIDI output port did not open: the editor's notice, queued until the
    /// editor exists.
    void ShowPortErrorPopup(const std::string& name);
    /// The browser view's missing-files message, for a missing MIDI output library. Throws
    /// std::runtime_error without a browser controller.
    void ShowMissingMidiLibraryNotice();
    /// The notice's "Retry": selects the controller again 200 ms later, unless terminate comes first.
    void RetryControllerSelection(const std::string& name);
    bool IsControllerRetryPending() const noexcept { return mControllerRetry != nullptr; }
    static constexpr int kControllerRetryDelayMs = 200;
    /// The product's hook for a selection outside the macro assignment mode; false here.
    virtual bool OnParameterSelected(ParamId id, bool flag) { return false; }

    // ---- Helper road side roads (BaseControllerHelperRoad.cpp) ----------------------------------
    /// A relative step: whole steps and a fraction of a step.
    struct RelativeStep
    {
        int mValue = 0;
        float mOffset = 0.0f;
    };
    /// Bank select MSB (playlist) and LSB (song) on the listened channel; none for other controllers.
    std::optional<Steinberg::tresult> HandleBankSelect(int cc, int channel, float value);
    /// The direction clamped to -1..1, accumulated in fifths for the relative-encoder controller.
    RelativeStep AccumulateRelativeEncoder(int direction);
    /// The direction of a knob message: from the last value per key for the generic
    /// controllers, else a relative message around 64 (the knob's parameter set back to 64).
    RelativeStep DetectRelativeKnobDirection(int key, float value);
    /// Moves a parameter by a relative step (at least one item of a list parameter).
    void StepParamByRelativeValue(ParamId id, RelativeStep step);
    /// The smallest keyboard in host type 10: every other message of a key is turned into zero.
    double FilterSmallKeyboardValue(int key, double value);
    /// The preset browser's controller; throws std::runtime_error when a preset manager has none.
    JuceCorvaneLib::PresetBrowserController& RequireBrowserController();

    // ---- NKS pages, metadata and vendor channel (BaseControllerNks.cpp) -------------------------
    /// The performance page: the knobs of the "Vintry 3" configuration, at most eight.
    NksPages::PerformanceParams GetPerformanceParams();
    /// The display attributes of slot 0's host parameters that have some, by host index.
    ::nks::metadata::v1::parameter_descriptive_info::DescriptiveInfo GetNksDisplayAttributes();
    /// Writes the metadata document to the host's stream: 0 when written, 1 otherwise.
    Steinberg::int32 PLUGIN_API getMetadata(Steinberg::IBStream* stream) override;
    /// A host request over the vendor channel, answered by the notifier.
    intptr_t PLUGIN_API vendorSpecific(int32_t index, intptr_t value, void* ptr) override;
    /// An empty text.
    virtual std::string GetEmptyText() const { return {}; }
    /// The product information's "ResourcesUrl": the web address of the product's resources page,
    /// which the GUI's "Reinstall" opens; empty when none is known.
    virtual std::string GetResourcesUrl() const { return {}; }
    /// Developer view: writes the pages into "<instrument>_NKS2.txt" on the desktop and shows
    /// them as a popup menu at the mouse over the editor's root; false (no file, an empty menu)
    /// when the desktop folder cannot be resolved or the file does not open.
    virtual bool ShowNKSPages();
    /// Both ends of the NKS vendor channel; the VST2 entry layer hands it its effect and host
    /// callback.
    NKSHostNotifier& GetNksNotifier() noexcept { return mNksNotifier; }
    bool IsNKSHost() const override { return mNksNotifier.IsNKSHost(); }
    IParamManager& GetEditorParams() override { return *this; }

    // ---- Standalone host and preview mode (BaseControllerStandalone.cpp) ------------------------
    /// Attaches the standalone application's listener and replays the MIDI port settings, the
    /// pending values and the sample-rate range.
    void SetHostListener(WrapperLib::IStandaloneHostListener* listener) override;
    /// Codes 17 and 18: the supported sample-rate range, truncated to integers.
    void NotifySampleRateRange(float minimum, float maximum) { SendPair(static_cast<int32_t>(minimum), static_cast<int32_t>(maximum)); }
    /// A message of the standalone application (message thread): 0 device connected, 1 device
    /// removed, 2 console request, 3 tempo; anything else does nothing.
    void OnStandaloneHostMessage(int32_t type, const void* data, uint64_t size);
    /// The console request of the standalone application: replaces the console by a new one.
    virtual void OnStandaloneConsoleRequest();

    // ---- Remote console (BaseControllerRemote.cpp) ------------------------------------------------
    /// Deletes a console; lets the owner hold one where the console's type is not known.
    struct RemoteControllerDeleter
    {
        void operator()(RemoteController* console) const noexcept;
    };
    using RemoteControllerPtr = std::unique_ptr<RemoteController, RemoteControllerDeleter>;
    /// The console factory: a console over this controller, served as "Tessaro3.control".
    RemoteControllerPtr CreateRemoteController();
    /// Destroys the console when one exists (message thread).
    void DestroyRemoteController() noexcept;
    /// The console; null unless the standalone application asked for one.
    RemoteController* GetRemoteController() const noexcept { return mRemoteController.get(); }
    /// After a slot's parameters were reloaded (any thread): the console forgets their names.
    void ClearRemoteParamNameCache(uint32_t slot);
    /// Set and cleared by the sound store; getState hands back the stored state meanwhile.
    void SetPreviewMode(bool on) noexcept { mPreviewMode.store(on, std::memory_order_release); }
    bool IsPreviewMode() const noexcept { return mPreviewMode.load(std::memory_order_acquire); }
    /// After the sound store changed the preview mode (any thread): the packs and the preset
    /// listeners updated on the message thread, "Preview Mode" set to 1.0 or 0.0.
    void OnPreviewModeChanged();
    /// A pack is previewed: each slot's samples manager takes its samples from the store's
    /// download of the current pack (<download>/<pack>/<instrument>/Samples/). Nothing unless
    /// the browser is the sound store.
    void UsePackSampleFolders();
    /// The store's purchasable packs; nothing without a preset manager or browser, or while the
    /// browser prepares its database. False when nothing ran.
    bool UpdatePurchasablePacks(bool refresh, bool notify);
    /// The instrument name of a store product id; empty for an unknown id.
    static std::string InstrumentNameOfProductId(int32_t productId);
    /// Store product id to instrument name over the instruments 1 to 104, `productIds` giving
    /// each instrument's id by index (0: none); a later instrument with the same id wins.
    static std::map<int32_t, std::string> MakeProductNameMap(std::span<const int32_t> productIds);
    /// With the store hook and a store browser: the store reads its feed's catalogue, and the
    /// pack update (message kind 6) follows on the message thread. Nothing otherwise.
    void RequestStoreCatalogue();

    // ---- Audio preview (BaseControllerStandalone.cpp) -----------------------------------------
    /// Made by InitProcessing when the store hook answers true; null otherwise.
    AudioPreviewStreamer* GetPreviewStreamer() const noexcept { return mPreviewStreamer.get(); }
    /// The preview's URL: a playing preview switches to it, a stopped one keeps it.
    void PlayDemoSong(const std::string& url);
    void StopDemoSong() { SetPreviewPlaying(false); }
    /// Starts ("UrlAudioStreamerPlay" above 0.5) or stops the preview; a start runs the
    /// listener's preview timer, which releases what the audio thread has finished with.
    void SetPreviewPlaying(bool play);
    /// The preview timer's step; false once nothing is left to release.
    bool ReleasePreview();

    // ---- Controller keyboards (BaseControllerKeyboard.cpp) ---------------------------------------
    void ApplyRelativeChange(ParamId id, int steps, float fraction) override;
    void BrowseFilter(int steps, float fraction, bool fromHardware) override;
    void ChangePartMidiChannel(int part, int steps) override;
    void ChangePartOctave(int part, int steps, bool transpose) override;
    void ChangePartRange(int steps) override;
    void ToggleBrowsedPresetLike(bool startLongPressTimer) override;
    void ValidateFilter(bool pressed) override;
    void ValidatePreset(bool pressed) override;
    /// Whether `selected`, chosen on part tab `tab` (1 or 2), is the preset that part holds:
    /// same name, bank and instrument (a two-part container's id 60 stands for its later part
    /// instrument when set, else its earlier one).
    static bool IsPartAlreadyLoaded(const JuceCorvaneLib::PresetDataId& selected,
                                    const std::vector<JuceCorvaneLib::PresetDataId>& parts, int tab);
    bool IsHardwareSlotSelectionEnabled() const override { return false; }
    IParamManager& GetKeyboardParams() override { return *this; }
    IKeyboardBrowser* GetKeyboardBrowser() override;
    IUndoHistory* GetUndoHistory() override { return &mUndoHistory; }
    /// The controller's announcer; it speaks whether or not an editor is open.
    IKeyboardAnnouncer* GetKeyboardAnnouncer() override;
    void SelectSlotFromHardware(int slot) override;
    std::optional<ParamId> GetMappedParam(ParamId control) override;
    std::string GetMappingDisplayName(ParamId control, bool twoPartPreset) override;
    /// Replaces the keyboard manager (its undo listener moved over) during initialize.
    void CreateOutputHWManager();
    /// Deletes the keyboard output manager (its display tree runs timers on the message thread:
    /// call it under the message lock). Tolerates a missing one.
    void ReleaseOutputHWManager();
    OutputHWManager* GetOutputHWManager() noexcept { return mOutputHWManager.get(); }
    /// The keyboard manager as the preset browser speaks to it; null without one.
    JuceCorvaneLib::IOutputHWManager* GetBrowserKeyboardOutput() noexcept
    {
        return mOutputHWManager ? &mKeyboardOutput : nullptr;
    }
    /// At terminate: the quit text to a keyboard that understands it.
    void SendQuitToKeyboard();

    // ---- Reserved-parameter events, keyboard browsing and key colours --------------------------
    /// Whether a hardware-gated browser event of `origin` is ignored (a toolbar popup is open,
    /// or the origin is none of host, controller keyboard and macro). Throws std::runtime_error
    /// when a preset manager has no browser controller.
    bool ShouldIgnoreBrowserEvent(int32_t origin);
    /// The text on the keyboard screen; nothing without a keyboard manager.
    void SendHardwareMessage(const std::string& text);
    /// Spoken through the speech output when the accessibility setting is on.
    void SpeakText(const std::string& text);
    /// Replaces the speech output (null: the system's); the output must outlive its use here.
    void SetSpeechOutput(ISpeechOutput* output) noexcept;
    /// True when one of the four MPE settings changed with the parameter `id`.
    bool UpdateMpeSettings(ParamId id);
    /// On-screen or computer-keyboard key; a release of a key already up does nothing unless forced.
    void PressKeyboardNote(int note, bool on, bool force) override;
    /// While a part's select button is held, an edit toggles that part's "SlotTransfer<n>_"
    /// parameter of the edited one and shows it on the keyboard's display.
    void TransferEditToParts(ParamId id, float value);
    /// EditParam's part display: the parts' transfer while a part button is held, else the
    /// product's following values.
    void ShowEditOnParts(int32_t origin, ParamId id, const ParamValue& value);
    /// Selects the "MIDI Controller" item of a controller name (numbers " nn " ignored, case too).
    void SelectMidiControllerItem(const std::string& name);
    /// 0 unlocked, 1 lockable, 2 locked: the browser is told first (with a preset manager it
    /// must exist, else std::runtime_error), then "MIDI Controller Lock" follows (1.0 only for
    /// 2; other modes leave it).
    void SetPresetBrowserMode(int mode);
    /// A controller keyboard's settings word (its definition's flags) reaches the browser: the
    /// seven browse options from bits 0x2, 0x8, 0x10, 0x20, 0x40, 0x100 and 0x200, and the
    /// subtypes list's "All" from 0x80 (only in the per-type lists with 0x100); with 0x2 the
    /// preset-list indicator follows the hardware browsing (0 while it browses, else 1).
    /// Throws std::runtime_error while there is no browser.
    void ApplyKeyboardBrowseOptions(uint32_t settings);
    /// The output manager selects the controller definition and opens its ports; the port
    /// notice for a single-instance keyboard that did not open.
    /// `reopen`: select the definition again even when it is current (the port notice's retry).
    void ApplyControllerSelection(const std::string& name, bool reopen = false);
    /// A controller became current in the output manager: the choice is kept as the main
    /// slot's "MidiController", the keyboard's screens are rebuilt for it and the browser (when
    /// there is one) shows it.
    void OnMidiControllerSelected(const std::string& name);
    /// The browser's current list on the keyboard screen.
    void RefreshKeyboardList();
    /// Keyboard browsing: a preset step (loaded and announced), filter steps and presses.
    void BrowsePreset(RelativeStep step);
    void ShowBrowserList();
    /// Part editing from the keyboard: octave or transposition, MIDI channel, key-range edge.
    void StepPartPitch(int part, int delta, bool transpose);
    void StepPartMidiChannel(int part, int delta);
    void StepPartKeyRange(int delta);
    /// Next of Live, Part 1 and Part 2.
    void CycleControllerTab();
    /// The light-guide colour of every key that a parameter change affects (-1: all rules).
    void UpdateKeyColours(ParamId id);
    /// The item index of a list parameter's value (0 without items).
    int ItemIndexOfParam(ParamId id);
    bool IsTabButtonPressed(int tab) const noexcept { return mTabButtonPressed.at(static_cast<std::size_t>(tab)); }

    // ---- GUI builders (BaseControllerGui.cpp) ----------------------------------------------------
    /// Makes the builder of a GUI: slot 0 with an empty text and the root GUI component for the
    /// main GUI, a slot's index and component for its views. Here a DevazUIBuilder on `root`,
    /// which replaces (and destroys) the slot's earlier builder. A failing construction leaves
    /// the earlier builder in place and propagates.
    virtual void CreateSlotUIBuilder(int32_t slot, const std::string& text, JuceCorvaneLib::DeclarativeUI::SmartComponent* root);
    /// The builder of slot 0; null before the GUI is built.
    DevazUIBuilder* GetMainUIBuilder() const noexcept;
    JuceCorvaneLib::DeclarativeUI::UIBuilder* GetMainGuiBuilder() const;
    /// A builder of the slot's parameters on `root`, with the back-references an installed one
    /// gets, but not installed (the caller owns it): the widget previews' builders.
    JuceCorvaneLib::DeclarativeUI::UIBuilder* CreateGuiBuilder(uint32_t slot,
                                                             JuceCorvaneLib::DeclarativeUI::SmartComponent* root);
    /// The builder of a GUI slot; null when none was made (or the slot is out of range).
    DevazUIBuilder* GetSlotUIBuilder(uint32_t slot) const noexcept;
    /// The component the main GUI is built on (not owned); null while there is no editor.
    JuceCorvaneLib::DeclarativeUI::SmartComponent* GetRootGuiComponent() const noexcept { return mRootGuiComponent; }
    void SetRootGuiComponent(JuceCorvaneLib::DeclarativeUI::SmartComponent* root) noexcept { mRootGuiComponent = root; }

    // ---- Editor creation and part views (BaseControllerGui.cpp) ---------------------------------
    /// VST3's editor: a view for kEditor ("editor") only, null for other names and when no view
    /// could be made. Builds the GUI when none is built; a reopened editor reuses it.
    Steinberg::IPlugView* PLUGIN_API createView(Steinberg::FIDString name) override;
    // IEditController2 (the SDK's edit controller answers it): the editor's about box; any knob
    // mode is taken, and there is no help to open.
    Steinberg::tresult PLUGIN_API setKnobMode(Steinberg::Vst::KnobMode mode) override;
    Steinberg::tresult PLUGIN_API openHelp(Steinberg::TBool onlyCheck) override;
    Steinberg::tresult PLUGIN_API openAboutBox(Steinberg::TBool onlyCheck) override;
    /// The view entered or left the host's window: the editor's visibility follows.
    void editorAttached(Steinberg::Vst::EditorView* view) override;
    void editorRemoved(Steinberg::Vst::EditorView* view) override;
    /// The view is going: the controller forgets it and unties the GUI root from it.
    void editorDestroyed(Steinberg::Vst::EditorView* view) override;
    /// Stores the editor's visibility and, once initialised, sets "GUI Visible" of slot 0 and of
    /// the current part when that part has a GUI (origin 2).
    void SetGuiVisible(bool on);
    /// The editor view's name for SetGuiVisible (its host window became visible or hidden).
    void SetEditorVisible(bool visible) override { SetGuiVisible(visible); }
    /// Builds the main GUI from "<module name>_gui.xml" on a new root; with `caseCheck` the
    /// resource file names' letter case is checked. False when the builder failed.
    bool BuildGui(bool caseCheck);
    /// Lets the editor view rebuild its content; false without an editor view.
    bool RebuildGui();
    /// Builds a part's GUI ("<instrument>_gui.xml") into the main GUI's placeholder of the slot.
    bool BuildSlotViews(int32_t slot, const std::string& instrument, bool light, bool caseCheck);
    /// Tears a part's GUI down; answers the slot's former visibility (resetVisible false) or
    /// whether "GUI Visible" of the slot was set to 0.
    bool RebuildSlotViews(int32_t slot, bool resetVisible);
    /// The light GUI of a part; this product has none: true.
    bool BuildSlotGui(int32_t part);
    /// A part's instrument changed: its GUI is rebuilt when another instrument's is shown.
    void UpdatePartGui(int32_t part);
    /// Tears down the GUIs of parts 1 and 2 (their toolbars taken back, "GUI Visible" reset).
    void ReleaseSlotEditors();
    /// The builder of a slot; throws std::runtime_error when the slot has none.
    DevazUIBuilder& GetUIBuilder(uint32_t slot) const;
    /// `kProductVersionText`: the plug-in's version and build number.
    static std::string GetVersionString();
    /// The GUI root; null before the first build.
    DevazViewComp* GetViewComp() const noexcept { return mViewComp.get(); }
    /// The host's current editor view; null when there is none.
    DevazBaseView* GetEditorView() const noexcept { return mPlugView; }
    /// Sets (or clears) slot 0's GUI-building flag and the mapping manager's.
    void SetGuiBuilding(bool on) override;
    /// Timer 2: asks for the keyboard focus of the GUI root while it shows without it; stops
    /// once it has it, when the editor is gone, or after kFocusRequestMs.
    void OnFocusTimer();
    /// Timer 4: a pending replacement of GUI components; none is ever made here, so it stops.
    void FinishComponentReplacement();
    /// Timer 2's period and how long it keeps asking.
    static constexpr int kFocusTimerPeriodMs = 50;
    static constexpr int kFocusRequestMs = 2000;

    OBJ_METHODS(BaseController, platform::vst3::SingleComponentEffect)
    DEFINE_INTERFACES
        DEF_INTERFACE(Steinberg::Vst::IMidiMapping)
        DEF_INTERFACE(nks::INKS1Plugin)
        DEF_INTERFACE(nks::INKSMetadataPlugin)
    END_DEFINE_INTERFACES(platform::vst3::SingleComponentEffect)
    REFCOUNT_METHODS(platform::vst3::SingleComponentEffect)

protected:
    /// Gives a new builder its back-references (its part slot `partSlot`) and makes it the
    /// builder of GUI slot `slot`; the earlier one is destroyed.
    void InstallSlotUIBuilder(uint32_t slot, std::unique_ptr<DevazUIBuilder> builder, uint32_t partSlot);
    /// Gives a builder its back-references for part slot `partSlot` (what InstallSlotUIBuilder does first).
    void PrepareSlotUIBuilder(DevazUIBuilder& builder, uint32_t partSlot);
    /// A new builder of the product's kind for `slot` on `root`; here a DevazUIBuilder.
    virtual std::unique_ptr<DevazUIBuilder> MakeUIBuilder(uint32_t slot, JuceCorvaneLib::DeclarativeUI::SmartComponent* root);
    /// Unlocks slot 0 (and the others it locked) when a locked section ends, also by exception.
    struct SlotGuard
    {
        BaseController* mController;
        ~SlotGuard() { mController->LockSlots(false, 0); }
    };

    /// The product's hook after a slot's processors were set up and after a part slot's sets
    /// were exchanged; nothing here.
    virtual void OnSlotSetsSwapped(uint32_t slot) {}
    /// The product's hook at the end of a whole preset's load, after the takeover reset; nothing here.
    virtual void OnWholePresetLoaded() {}
    /// The product's hook at the end of a part's load when the current preset has no instrument
    /// in part `part` (1 or 2); nothing here.
    virtual void OnEmptyPartLoaded(uint32_t part) {}
    /// The product's values that follow an edit while no part's select button is held: each
    /// (id, value) is set with the edit's origin. None here.
    virtual std::vector<std::pair<ParamId, float>> GetValuesFollowingEdit(ParamId id, float value)
    {
        (void)id, (void)value;
        return {};
    }
    /// Creates the browser controller over the preset manager and prepares it: the store's
    /// controller when `withStore`, else the plain library browser; none without a preset manager
    /// that a browser can work for. The browser learns whether `databasePath` existed before it
    /// opened it; it fills its database in the background unless this module is one of
    /// mInlinePopulationModules.
    void CreateBrowserController(const std::string& databasePath, const std::vector<std::string>& names,
                                 bool withStore);
    /// Whether the instrument offers the sound store; the browser is then the store's controller.
    virtual bool UsesSoundStore() const { return false; }
    /// Called at the end of a successful initialisation, before the initialised flag is set.
    virtual void OnInitialized() {}
    /// Called with each slot that takes part in a swap the audio thread will perform.
    virtual void OnEngineSwapRequested(uint32_t slot) {}
    /// Audio thread: the engine of a slot moved to the outgoing table.
    virtual void OnEngineMoved(uint32_t slot) noexcept {}
    /// The instrument table's index of a display name (0 when unknown).
    uint32_t InstrumentIndexOfName(const std::string& name) const;

    /// The whole of initialize after the repeated-call check; throws on unexpected errors.
    Steinberg::tresult InitializeSteps(Steinberg::FUnknown* context);
    /// The preset browser's instrument list from the GUI description's "database" element.
    bool LoadInstrumentsAndDatabaseConfig(std::vector<uint32_t>& outIds);
    /// The edit road's core on the message thread: type check, store and notify, then the host
    /// edit calls or the push to the processor.
    bool EditParam(int32_t origin, ParamId id, const ParamValue& value);
    /// Whether `id` is one of slot 0's MIDI controller helpers.
    bool IsMidiHelperParam(ParamId id);
    // The edit road's named steps.
    static bool IsSlot0HostParam(ParamId id) noexcept;
    /// Origins that record undo and mark the preset modified (not the controller's own,
    /// locked-value or mapping writes).
    static bool IsUserEditOrigin(int32_t origin) noexcept;
    /// The type and size check of a new value (logged when refused).
    static bool AcceptsEditValue(const ParamDescriptor& descriptor, const ParamValue& value);
    /// Stores and notifies as the origin asks; false for a takeover display (shown, not stored).
    static bool WriteEditValue(BaseParameter& param, const ParamValue& value, int32_t origin);
    /// Whether the origin forces the edit on to the host or processor in this host family.
    bool ForcesForwarding(int32_t origin, ParamId id) const;
    /// The host edit: the slot preferences, then performEdit or the push to the processor.
    void ForwardEdit(int32_t origin, ParamId id, const ParamDescriptor& descriptor, const ParamValue& stored);
    /// A single-mapping source of the mapping system: the host hears its target, not it.
    bool IsSingleMappingSource(ParamId id) const;
    bool IsDrivenByMacro(ParamId id) const;
    /// The host parameter that stands for `id` in a gesture.
    ParamId ResolveGestureParamId(ParamId id) const;
    /// A macro or (N)RPN change of "MIDI Channel": all sounds off and the keyboard's keys released.
    void SilenceOnMidiChannelChange(ParamId id);
    /// A keyboard-note value the engine reported: the console's sounding-notes bit of that note.
    void NoteSoundingState(ParamId id, const ParamValue& value);
    /// Queues a value for the processor of the id's slot (logged when refused).
    void SendParamToProcessor(ParamId id, const ParamValue& value);
    /// Creates one action from an actions-file element.
    void CreateActionFromNode(SlotContext& block, const XmlNode* node, SShared& shared,
                              const std::filesystem::path& folder);
    /// Registers the controller as listener of slot 0's reserved parameters.
    void RegisterReservedListeners();
    /// Creates the MIDI output manager, the MIDI configurations and the mapping manager of an
    /// initialised period (the earlier ones released first).
    void CreateMidiManagers();
    /// The MIDI output manager CreateMidiManagers wires up, over `ports`; its device scan decides
    /// the start-up controller.
    virtual std::unique_ptr<OutputMidiManager> CreateOutputMidiManager(std::unique_ptr<IMidiOutputPortFactory> ports);
    /// The controller file's definitions and configurations, and the controller selection.
    void LoadControllerMidiFiles();
    /// Detaches and deletes the MIDI output manager, terminates and deletes the mapping
    /// manager, then deletes the MIDI configurations. Tolerates missing objects.
    void ReleaseMidiManagers();
    /// The global id of a main-slot parameter name, -1 when unknown.
    int ParamIdOfName(const std::string& name) const;

    // Seams of other subsystems: null until their issues wire them.
    IPresetManager* mPresetManager = nullptr; ///< the preset manager (owned once it exists)

private:
    friend class BaseControllerTestAccess;
    friend class ControllerPresetAdapter;
    friend struct ReservedParamHandlers; ///< the named handlers of ParamChangedNotification
    friend struct InitializationSteps;   ///< the named steps of InitializeSteps

    using SlotArray = std::array<SlotInfo, kMaxInstrumentSlots>;

    /// Guards the slots' property maps: the sound-design jobs read them on their worker.
    mutable std::mutex mSlotPropertiesLock;

    /// First member, so it outlives everything that records into it.
    std::unique_ptr<JuceCorvaneLib::Performance::PerformanceManagerImpl> mPerformance;

    SlotArray& SlotsForThisThread() { return UsePendingConfiguration() ? mPendingSlots : mSlots; }
    const SlotArray& SlotsForThisThread() const { return UsePendingConfiguration() ? mPendingSlots : mSlots; }
    BaseParameter* FindParameter(ParamId id);
    [[noreturn]] void ThrowParamNotFound(ParamId id) const;
    void ReadActionsFile(SlotContext& block, const std::filesystem::path& path, SShared& shared,
                         const std::filesystem::path& folder, int depth);
    void ClearSlotActions(SlotInfo& slot);
    void ReleaseProcessing();
    /// True when the calling thread may use the slot records of that configuration (and their
    /// descriptor copies): the preset loader's thread for the pending ones, the message thread
    /// for the current ones.
    bool OwnsSlotRecords(bool pending) const;
    /// The descriptor copies of the slot of `id` in `context` when the calling thread owns that
    /// record and the id names one of its parameters; else null.
    SlotDescriptorCopies* OwnDescriptorCopies(ParamId id, SlotContext& context);

    std::unique_ptr<ParameterNotifier> mNotifier;
    NKSHostNotifier mNksNotifier;
    std::atomic<bool> mPreviewMode{false};
    std::function<bool()> mAttachedStateQuery;
    Steinberg::IPtr<Steinberg::FUnknown> mHostNks; ///< the host's NKS channel, when offered
    std::string mParamXML;
    std::string mActionsXML;
    std::string mControllerMidiPrefXML;
    std::string mGUIXML;
    std::string mAccessibilityStatePath;
    bool mRestoring = false;
    DevazBaseView* mPlugView = nullptr; ///< the host's current editor view (not owned)
    /// The editor a terminate detached while the host still held it; its later release is expected.
    DevazBaseView* mDetachedPlugView = nullptr;
    SlotArray mSlots;
    SlotArray mPendingSlots;
    Steinberg::Vst::ParameterContainer mPendingParameters;
    std::uint64_t mParameterSetsRevision = 1; ///< bumped when a parameter object is made, dropped or exchanged
    std::array<ReservedParamTables, 2> mReservedTables; ///< current, pending
    std::unique_ptr<ContentLoader> mContentLoader;
    std::unique_ptr<PlugInsManager> mPlugInsManager;
    std::unique_ptr<ProcessDataManager> mProcessDataManager;
    std::unique_ptr<ProcessDataManagerRoad> mMixerRoad;
    std::unique_ptr<PlugInsMixer> mPlugInsMixer;
    /// Mixed into output bus 0 after the processors; released before the mixer.
    std::unique_ptr<AudioPreviewStreamer> mPreviewStreamer;
    InstrumentParamDescProxy mParamDescProxy; ///< the mapping manager's view of the descriptors
    std::unique_ptr<OutputMidiManager> mOutputMidiManager;
    std::unique_ptr<ControllerMidiAssignmentManager> mMidiConfigManager;
    std::unique_ptr<ParamMappingMgr> mMappingMgr; ///< refers to mParamDescProxy and mMidiConfigManager
    std::unique_ptr<OutputHWManager> mOutputHWManager;
    std::deque<EditorTask> mPendingEditorTasks;
    std::string mHostName;
    int32_t mHostFamily = 0;
    int32_t mHostType = 0; ///< the host code the family was derived from
    uint32_t mProductInstrumentId = kProductInstrumentId;
    std::string mDescriptorName;
    int32_t mNextOrigin = kFirstActionOrigin;
    ParamId mPanicParamId = kInvalidParamId;
    ParamId mParamTransferSourceId = kInvalidParamId;
    int32_t mMidiChannelIndex = 0;
    std::array<std::atomic<bool>, kMaxInstrumentSlots> mGuiVisible{};
    std::atomic<bool> mMultiCore{false};
    std::atomic<bool> mProcessCalled{false};
    std::atomic<bool> mPresetLoading{false};
    std::atomic<bool> mTerminating{false};
    bool mInitialized = false;
    bool mJuceGuiUser = false; ///< registered with the shared GUI runtime
    /// Set while initialize loads the controllers file: that load's selection is no choice of
    /// the user's and leaves the stored "MidiController" as it is.
    bool mKeepStoredMidiController = false;
    bool mDefaultStateApplied = true;
    bool mUndoRecording = true;
    std::unique_ptr<UndoSystem> mUndoSystem = std::make_unique<UndoSystem>();
    MappingUndoBridge mMappingUndo{*mUndoSystem}; ///< the mapping manager's undo seam
    KeyboardUndoHistory mUndoHistory{*mUndoSystem, mMappingUndo}; ///< the keyboards' undo history
    KeyboardBrowserAdapter mKeyboardBrowser; ///< bound to the browser controller while it exists
    KeyboardBrowserOutput mKeyboardOutput;   ///< bound to the keyboard manager while it exists
    std::unique_ptr<IPresetUndoTarget> mPresetHistory; ///< the preset manager as undo sees it
    struct PresetUndoState
    {
        bool open = false;
        bool savedEnabled = true;
        int32_t kind = 0;
        bool modified = false;
        PresetData before;
        std::string entryText;
    } mPresetUndo;
    PresetData mUndoSnapshot;
    std::set<ParamId> mMacroDrivenParams; ///< last host change driven by a single macro
    bool mConversionPending = false;
    float mMinSampleRate = 44100.0f;
    float mMaxSampleRate = 384000.0f;
    std::set<ParamId> mOpenGestures;   ///< host gestures open (begun once, ended once)
    ParamId mEditedParam = kInvalidParamId; ///< the gesture begun last, -1 when none is open
    ParamId mParamIdAutomation = kInvalidParamId; ///< the host parameter whose host edit runs
    std::vector<std::string> mIncludeChain; ///< actions files being read, outermost first
    SlotTransitionState mTransitionState;
    std::atomic<bool> mSampleRateSupported{true};
    std::atomic<int> mUnsupportedRateNotices{0};
    std::atomic<bool> mMidiEventPending{false}; ///< a note came in; the 20 ms tick sets "MidiEvent"
    std::atomic<bool> mAnySlotProcessed{false};
    std::atomic<std::thread::id> mProcessThread{}; ///< the thread that last called process
    std::atomic<std::thread::id> mProcessingThread{}; ///< the thread inside process now, else none
    HostValueTable mHostValues; ///< the live host parameters' values, read by getParamNormalized
    std::array<std::vector<float>, 2> mInputCopies; ///< in-place hosts: inputs copied before processing
    std::array<float*, 2> mInputCopyPointers{};
    EventSlice mEventSlice;
    ParameterSlice mParameterSlice;
    /// Processes one block of at most the mixer's size.
    bool ProcessBlock(Steinberg::Vst::ProcessData& data);
    /// Pushes a parameter-only block's changes to every slot that can be taken without waiting.
    void PushParameterOnlyBlock(Steinberg::Vst::ProcessData& data);
    /// Audio-thread steps of a block around the mixer: swaps requested by the message thread,
    /// fade requests, and the fades' progress.
    void UpdateTransitionStates(uint32_t kind) noexcept;
    void ApplyEngineSwap(uint32_t slot) noexcept;
    void UpdateFadeStates() noexcept;
    void AdvanceFades(uint32_t frames) noexcept;
    /// Requests the swaps of the taking-part slots (mask bit per slot) and waits for them.
    void RequestEngineSwaps(uint32_t slots, const std::array<uint32_t, kMaxInstrumentSlots>& engines,
                            int32_t configuration);
    /// The block record's fields that only the controller uses (audio thread only).
    struct BlockFlags
    {
        std::array<bool, kMaxInstrumentSlots> mSwapped{}; ///< the slot's engine was swapped this block
        bool mTransitionFinished = false;                  ///< slot 0's transition ended this block
        bool mParametersPushed = false;                    ///< cleared when a swap or fade starts
    };
    BlockFlags mBlockFlags;
    MidiRPN mMidiRpn; ///< (N)RPN assembly of the MIDI controller helpers
    MpeSettings mMpe;
    float mRelativeAccumulator = 0.0f;
    bool mValidateLongPressConsumed = false;
    bool mTabLongPressConsumed = false;
    std::shared_ptr<bool> mControllerRetry; ///< the pending retry of the controller selection
    std::atomic<bool> mMidiLearn{false}; ///< "MIDI Assign"; read by the MIDI input of the audio road
    bool mLatencyReported = false;
    bool mActiveFilterPresetPressed = false;
    bool mActiveFilterCategoryPressed = false;
    std::array<bool, 3> mTabButtonPressed{}; ///< Live, Part 1, Part 2
    ISpeechOutput* mSpeech;          ///< the system's unless a caller set another
    /// What the keyboards show and say through the editor.
    class EditorAnnouncer final : public IKeyboardAnnouncer
    {
    public:
        explicit EditorAnnouncer(BaseController& controller) noexcept : mController(controller) {}
        /// The text goes to the main editor's message area (when it declares one).
        void ShowMessage(const std::string& text) override;
        void Announce(const std::string& text) override { mController.SpeakText(text); }

    private:
        BaseController& mController;
    };
    EditorAnnouncer mEditorAnnouncer{*this};
    uint32_t CurrentControllerFlags() const;
    JuceCorvaneLib::PresetBrowserController& PrepareBrowser();
    void OnMidiControllerChosen(ParamId id, float value, int32_t origin);
    bool OfferToKeyboardBrowser(bool press, RelativeStep step, bool pressed);
    void StepTargetedParts(int delta, bool transpose);
    void OnControllerTabButton(float value);
    /// The output manager's current controller name, empty without one.
    const std::string& CurrentControllerName() const;
    /// A host value of a MIDI controller helper: (N)RPN assembly, MIDI learn, or the parameter
    /// the MIDI configuration assigns to the controller.
    Steinberg::tresult SetMidiHelperValue(Steinberg::Vst::ParamID tag, double value, uint32_t first);
    /// A controller moved `id` to `value`: shown on keyboards whose definition displays values.
    void ShowControllerMove(ParamId id, float value, int cc, bool pickUp, bool followed);
    std::unique_ptr<BaseControllerMessageListener> mMessageListener;
    int mSwapTimeouts = 0;
    /// Per slot: an engine swap moved the prepared engine (set by the swap request, cleared by
    /// the next preparation of the slot and by the exchange of its sets).
    std::array<std::atomic<bool>, kMaxInstrumentSlots> mPreparedEngineTaken{};
    /// Expires with the controller: posted work checks it before it runs.
    std::shared_ptr<bool> mAliveToken = std::make_shared<bool>(true);
    JuceCorvaneLib::PresetData mStoredHostState;  ///< the last record setState read
    JuceCorvaneLib::PresetData mComponentState;   ///< filled only by setComponentState
    bool mStateReceived = false;
    int32_t mSetStateCounter = 0;                 ///< numbers the dump files
    /// The slot-0 record of the parameters saved in state, built from the live values.
    JuceCorvaneLib::PresetData BuildStateRecordFromParameters();
    /// Writes a state record's values into the slot-0 parameters; false without parameters.
    /// Before initialisation the processors of every slot are then set up from the values.
    bool ApplyStateRecordToParameters(const JuceCorvaneLib::PresetData& record);
    /// Sets the processors of every slot up from the current values, slot 0 locked and the
    /// preset-loading byte raised meanwhile (initialisation, before any value reached them).
    void SetUpProcessorsFromValues();
    JuceCorvaneLib::PresetData mDefaultPreset;    ///< filled by InitDefaultPreset
    /// Owned by the preset manager it was handed to; null while there is none.
    JuceCorvaneLib::PresetBrowserController* mBrowserController = nullptr;
    /// The controller as the preset manager sees it; outlives the manager it was handed to.
    std::unique_ptr<ControllerPresetAdapter> mPresetAdapter;
    /// The preset manager this controller made (null when a product brought its own).
    std::unique_ptr<PresetManager> mOwnedPresetManager;
    /// Creates the preset manager over the adapter, unless a product brought its own.
    void CreatePresetManager();
    /// Drops the browser controller and the preset manager this controller made.
    void ReleasePresetManager();
    /// Binds the prepared processor entry of a slot to the parameters of a slot context.
    bool BindPreparedSlot(uint32_t slot, const SlotContext& context);
    /// Slot sources handed to the processor manager while a slot is set up.
    class SlotSource;
    /// The GUI root; the builders below point into it, so they go before it.
    std::unique_ptr<DevazViewComp> mViewComp;
    /// The links of the slots' samples managers to the GUI's missing-sample popup.
    std::vector<std::unique_ptr<SamplesManagerSource>> mSampleSources;
    /// Links every slot's samples manager to the missing-sample popup the GUI declares.
    void AttachSampleMissingPopup();
    std::unique_ptr<NKSColorUpdaterTimer> mNksColorTimer;
    std::array<std::string, kMaxInstrumentSlots> mBuiltSlotGuiNames; ///< the instrument whose part GUI is built
    /// The one instrument whose part GUI gets "SONARIUM_BOTTOM_PADDING" (none in this product).
    std::string mBottomPaddedInstrument;
    /// Module file names (no folder, no extension) whose browser fills its database inside
    /// Init; this product names none.
    std::array<std::string, 2> mInlinePopulationModules;
    /// Set while the part slots' state is rebuilt as a whole: a part GUI torn down then leaves
    /// its "GUI Visible" parameter as it is.
    bool mRebuildingPartSlots = false;
    /// The part toolbar's buttons and the part's close button in the part GUI's colours.
    void ApplyPartToolbarColours(DevazUIBuilder& part, int32_t slot,
                                 JuceCorvaneLib::DeclarativeUI::SmartComponent& toolbar);
    /// Ends the GUI root's connections into what the part builder made.
    void DisconnectPartSignals(DevazUIBuilder& part);
    std::chrono::steady_clock::time_point mFocusRequestStart{};
    /// Builds the GUI root and deletes the earlier one (and the builders on it).
    void CreateViewComp();
    /// Deletes the builders, the GUI root and the NKS colour timer (before JUCE's GUI goes).
    void ReleaseGui() noexcept;
    /// Ties the GUI root to the editor view (slot 0's builder and size updater follow).
    void AttachViewComp();
    /// The resolution of a new editor: the stored "GUI Size", else the largest that fits.
    void ChooseEditorResolution();
    /// The main GUI takes the resolution named by the size parameter's current item.
    void ApplyGuiSize(ParamId id);
    /// The image manager's and the font cache's letter-case checks on or off.
    static void SetResourceCaseChecks(bool on);
    /// Moves a part builder's toolbar into the main GUI's placeholder; false when too wide.
    bool InsertPartToolbar(DevazUIBuilder& part, int32_t slot, const std::string& file, const std::string& child,
                           const std::string& target, const std::string& what);
    /// The GUI builders by slot; they point into the parts above, so they go before them.
    std::array<std::unique_ptr<DevazUIBuilder>, kMaxInstrumentSlots> mSlotUIBuilders;
    JuceCorvaneLib::DeclarativeUI::SmartComponent* mRootGuiComponent = nullptr;
    /// Last member, so destroyed first: the console reaches the parts above.
    RemoteControllerPtr mRemoteController;
};

} // namespace Corvane::WrapperLib
