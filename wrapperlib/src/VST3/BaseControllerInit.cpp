// initialize and terminate of the controller, and the preset browser's instrument list.

#include "wrapperlib/src/VST3/BaseController.h"

#include "basictools/common/CException.h"
#include "basictools/common/FlagScope.h"
#include "basictools/common/Paths.h"
#include "basictools/log/CTiming.h"
#include "basictools/resources/Resources.h"
#include "basictools/resources/WritableFolder.h"
#include "basictools/xml/XmlTools.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetFiles.h"
#include "jucecorvanelib/src/PresetBrowser/PresetLibraryController.h"
#include "jucecorvanelib/src/graphics/CorvaneImageManager.h"
#include "jucecorvanelib/src/SoundStore/SoundStoreController.h"
#include "jucecorvanelib/src/SoundStore/feed/LocalFolderCatalogueFeed.h"
#include "jucecorvanelib/src/UserPresets/PlaylistController.h"
#include "jucecorvanelib/src/Utils/PostWhileAlive.h"
#include "platform/vst3/MessageThread.h"
#include "wrapperlib/src/CorvaneProcessor/ContentLoader.h"
#include "wrapperlib/src/CorvaneProcessor/Manager/PlugInsManager.h"
#include "wrapperlib/src/CorvaneProcessor/Mixer/PlugInsMixer.h"
#include "wrapperlib/src/CorvaneProcessor/ProcessData/AudioPreviewStreamer.h"
#include "wrapperlib/src/CorvaneProcessor/Mixer/ProcessDataManagerRoad.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Midi/KnownMidiControllers.h"
#include "wrapperlib/src/Midi/MidiConfigPaths.h"
#include "wrapperlib/src/Midi/MidiOutputPorts.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/CorvaneProcessor/ProcessData/ProcessDataManager.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"
#include "wrapperlib/src/Presets/PresetManager.h"
#include "wrapperlib/src/VST3/ControllerDiagnostics.h"
#include "wrapperlib/src/VST3/ControllerMidiAssignment.h"
#include "wrapperlib/src/VST3/ControllerPresetAdapter.h"
#include "wrapperlib/src/Params/HostDetection.h"
#include "wrapperlib/src/VST3/JuceGuiRuntime.h"
#include "wrapperlib/src/actions/EngineCache.h"
#include "wrapperlib/src/actions/ParamLinked.h"
#include "wrapperlib/src/actions/PolyLimiter.h"
#include "wrapperlib/src/actions/PresetParametersLock.h"
#include "wrapperlib/src/actions/SamplesManager.h"

#include <pluginterfaces/vst/ivsthostapplication.h>

#include <juce_events/juce_events.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace Corvane::WrapperLib
{
namespace
{
/// The text of a UTF-16 host string, up to its terminator, in UTF-8.
std::string HostStringToUtf8(const Steinberg::Vst::String128 text)
{
    std::u16string wide;
    for (size_t index = 0; index < 128 && text[index] != 0; ++index)
        wide.push_back(static_cast<char16_t>(text[index]));
    return WideToUtf8(wide);
}

std::string AddressText(const void* object)
{
    std::ostringstream text;
    text << object;
    return text.str();
}

/// The reserved families of slot 0 the controller listens to: (table, index, consecutive ids).
struct ListenedFamily
{
    int table; ///< 0 helper, 1 reserved host, 2 reserved internal
    uint32_t index;
    uint32_t count;
};

/// The name the context's host application gives, none when it has none.
std::optional<std::string> HostNameOfContext(Steinberg::FUnknown* context)
{
    if (context == nullptr)
        return std::nullopt;
    Steinberg::Vst::IHostApplication* host = nullptr;
    if (context->queryInterface(Steinberg::Vst::IHostApplication::iid, reinterpret_cast<void**>(&host)) !=
            Steinberg::kResultOk ||
        host == nullptr)
        return std::nullopt;
    std::optional<std::string> result;
    Steinberg::Vst::String128 name{};
    if (host->getName(name) == Steinberg::kResultOk)
        result = HostStringToUtf8(name);
    host->release();
    return result;
}

using JuceCorvaneLib::kProductInstrumentName;

} // namespace

// ---- initialize --------------------------------------------------------------------------

Steinberg::tresult PLUGIN_API BaseController::initialize(Steinberg::FUnknown* context)
{
    // A repeated initialize from a plain host changes nothing; the wrappers run it again.
    if (mInitialized && IsPlainVST3Host())
        return Steinberg::kResultOk;
    const bool wasJuceGuiUser = mJuceGuiUser;
    Steinberg::tresult result = Steinberg::kResultFalse;
    try
    {
        const platform::vst3::HostCallLock lock;
        if (!lock.LockWasGained())
        {
            CLog::GetInstance().Log("init", CLog::kError, "initialize: the message thread is not available");
            return Steinberg::kResultFalse;
        }
        result = InitializeSteps(context);
    }
    catch (const std::exception& error)
    {
        LogAssertion(error.what(), __FILE__, __LINE__);
    }
    catch (...)
    {
        LogAssertion("false", __FILE__, __LINE__);
    }
    // A failed start leaves the shared GUI runtime at once, so that the next instance installs
    // the look and feel; a refused repeat keeps the registration of the start before it.
    if (result != Steinberg::kResultOk && mJuceGuiUser && !wasJuceGuiUser)
    {
        try
        {
            ShutdownJuceGui(this);
        }
        catch (...)
        {
            LogAssertion("false", __FILE__, __LINE__);
        }
        mJuceGuiUser = false;
    }
    return result;
}

/// The steps of the controller's initialisation, in order; a step that answers false ends it
/// with kResultFalse.
struct InitializationSteps
{
    /// What the steps hand on to each other.
    struct State
    {
        Steinberg::FUnknown* context = nullptr;
        std::vector<std::string> controllerNames;
        int32_t hostType = 0;
        SlotContext block;
    };
    using Step = bool (*)(BaseController&, State&);

    /// The GUI runtime, the MIDI managers and the SDK's own initialisation.
    static bool StartFramework(BaseController& c, State& state)
    {
        // Once per initialised period: a wrapper's repeated initialize must not register the
        // controller twice, or the shared GUI singletons would outlive the last instance.
        if (!c.mJuceGuiUser)
        {
            InitialiseJuceGui(&c);
            c.mJuceGuiUser = true;
        }
        // The message listener, the preset manager and the controller-keyboard manager are
        // created here once their subsystems exist.
        c.mNotifier->Reopen();
        c.mProductInstrumentId = BaseController::kProductInstrumentId;

        if (c.getHostContext() != nullptr)
            return false;
        // After the context check: a refused repeat keeps the managers whose listeners are registered.
        c.CreateMidiManagers();
        return c.platform::vst3::SingleComponentEffect::initialize(state.context) == Steinberg::kResultOk;
    }

    /// The host's NKS channel, when it offers one; the channel is asked for under a plain host only.
    static bool ConnectHostNks(BaseController& c, State& state)
    {
        const std::string contextHost = HostNameOfContext(state.context).value_or(c.mHostName);
        if (contextHost == "VST2 Wrapper" || contextHost == "VST3-AU Wrapper" || contextHost == "Standalone Corvane" ||
            contextHost == "Corvane AAX Wrapper")
            return true;
        c.mNksNotifier.SetHostInterface(nullptr);
        c.mHostNks = nullptr;
        if (state.context == nullptr)
            return true;
        NKSHostInterface* nks = nullptr;
        if (state.context->queryInterface(NKSHostInterface::iid, reinterpret_cast<void**>(&nks)) == Steinberg::kResultOk &&
            nks != nullptr)
        {
            c.mHostNks = Steinberg::owned(static_cast<Steinberg::FUnknown*>(nks));
            c.mNksNotifier.SetHostInterface(nks);
        }
        return true;
    }

    /// The writable folder's "tmp", the preset manager, the preferences, the browser's
    /// instruments and the controller-keyboard manager.
    static bool CreateManagers(BaseController& c, State&)
    {
        std::error_code error;
        const std::string resources = GetWritableResourcesFolder();
        if (!resources.empty())
            std::filesystem::create_directories(std::filesystem::path(resources) / "tmp", error);
        c.CreatePresetManager();
        // Before the default preset and the browser: both look for the factory library there.
        JuceCorvaneLib::InstallFactoryLibrary(JuceCorvaneLib::GetPresetsFolder(),
                                           Resources::GetInstance().GetResourcesFolder());

        c.mSlots[0].mPreferences.Load();
        std::vector<uint32_t> browserInstruments;
        c.LoadInstrumentsAndDatabaseConfig(browserInstruments);
        c.CreateOutputHWManager();
        return true;
    }

    /// The controller names of the MIDI preferences (the items of "MIDI Controller").
    static bool ReadControllerNames(BaseController& c, State& state)
    {
        if (c.mControllerMidiPrefXML.empty())
            return true;
        try
        {
            state.controllerNames = OutputMidiManager::ParseControllerNames(c.mControllerMidiPrefXML, true);
        }
        catch (const std::exception& error)
        {
            CLog::GetInstance().Log("init", CLog::kError, "initialize: controller names of ", c.mControllerMidiPrefXML,
                                    ": ", error.what());
        }
        c.mMappingMgr->mControllerNames = state.controllerNames;
        return true;
    }

    /// The instrument description, the default preset and the main slot's parameters.
    static bool LoadDescription(BaseController& c, State& state)
    {
        if (c.mSlots[0].mInstrumentId == 0)
            c.mSlots[0].mInstrumentId = BaseController::kProductInstrumentId;
        c.mPendingSlots[0].mInstrumentId = c.mSlots[0].mInstrumentId;

        // Items of "MIDI Controller": the controller names of the MIDI preferences join with the
        // MIDI output manager; without them the parameter has its single item.
        c.mContentLoader = std::make_unique<ContentLoader>(static_cast<int32_t>(c.mSlots[0].mInstrumentId), true,
                                                           state.controllerNames);

        if (std::optional<std::string> name = HostNameOfContext(state.context))
            c.mHostName = std::move(*name);

        state.hostType = GetHostType();
        c.mContentLoader->SetHostType(state.hostType);
        {
            const CTiming timing("Read Parameter XML " + GetFileNameFromPath(c.mParamXML), CLog::kNotice);
            if (c.mParamXML.empty() || c.mContentLoader->Load(c.mParamXML, &c.mHostName) == MultiThreadLoader::kError)
                return false;
        }
        c.mDescriptorName = GetFileNameFromPath(RemoveFileExtension(c.mParamXML));

        // An effect product of a known instrument starts from its stereo default; the others
        // from the bank-less one.
        const bool stereo =
            c.IsEffect() && !JuceCorvaneLib::GetInstrumentTableName(c.mSlots[0].mInstrumentId).empty();
        c.InitDefaultPreset(stereo ? "Stereo" : "");

        state.block = c.GetSlotContext(0);
        return c.AddParameters(state.block, c.mReservedTables[0], c.mSlots[0].mInstrumentId);
    }

    /// The mapping tables of the main slot; a broken mapping file fails the start.
    static bool InitMainSlotMappings(BaseController& c, State&)
    {
        const auto instrumentId = static_cast<int32_t>(c.mSlots[0].mInstrumentId);
        if (!c.mMappingMgr->Init(c.mPresetManager, instrumentId))
        {
            CLog::GetInstance().Log("init", CLog::kError, "initialize: the parameter mapping could not be initialised");
            return false;
        }
        // A broken mapping table throws: initialize logs it as an assertion and fails.
        c.mMappingMgr->InitializeSlot(0, instrumentId, c.mSlots[0].mInstrumentId);
        c.mMappingMgr->SwapSlotData(0);
        return true;
    }

    /// Units, actions, the processing road, the default preset and the slot's engines.
    static bool StartProcessing(BaseController& c, State& state)
    {
        c.BuildUnitsAndProgramLists();
        c.LoadActionsXml(state.block, {});
        if (!c.InitProcessing())
            return false;

        // The default preset's restore sets the processors up from its values; without one, or
        // when the restore refused the record, they take the values as they stand.
        const bool withDefault = !c.mDefaultPreset.id.name.empty() && !c.mDefaultPreset.id.pack.empty();
        if (withDefault)
            c.mDefaultStateApplied = c.setStateFromPresetData(c.mDefaultPreset, true);
        if (!withDefault || !c.mDefaultStateApplied)
            c.SetUpProcessorsFromValues();
        {
            c.LockSlots(true, 0);
            const BaseController::SlotGuard unlock{&c};
            c.ApplySlotPreferences(0);
        }
        return true;
    }

    /// The reserved parameters' listeners, the panic parameter and the host family.
    static bool RegisterListeners(BaseController& c, State& state)
    {
        c.RegisterReservedListeners();
        const std::optional<ParamId> panic =
            ParameterDescriptors::GetSlotParamIdFromName(c.mSlots[0].mInstrumentId, 0, "Panic");
        c.mPanicParamId = panic ? *panic : kInvalidParamId;
        c.mHostType = state.hostType;
        c.mHostFamily = ::Corvane::WrapperLib::GetHostFamily(state.hostType);
        return true;
    }

    /// MIDI files the user may have edited: a broken one is logged and the start goes on without it.
    static bool LoadMidiFiles(BaseController& c, State&)
    {
        try
        {
            c.mMidiConfigManager->LoadAllMIDIConfigs(true);
            c.mMidiConfigManager->SetCurrentHasPriority(true);
            c.LoadControllerMidiFiles();
        }
        catch (const std::exception& error)
        {
            CLog::GetInstance().Log("init", CLog::kError, "initialize: MIDI configuration files: ", error.what());
        }
        if (c.mOutputHWManager)
            c.mOutputHWManager->SendSoftConnect(true);
        return true;
    }

    /// The controller counts as initialised; the current preset and the mappings are announced.
    static bool MarkInitialized(BaseController& c, State&)
    {
        if (c.mPresetManager != nullptr)
            c.mPresetManager->SetReservedInternalParam12Index(0.0f);

        c.OnInitialized();
        c.mInitialized = true;
        c.mTerminating.store(false, std::memory_order_release);
        if (c.mPresetManager != nullptr)
            c.mPresetManager->NotifyCurrentPresetChangedNow();
        c.LoadInitialMappings();
        return true;
    }

    /// The start values: the slots' activity, MIDI to the host, the accessibility setting.
    static bool PublishStartValues(BaseController& c, State& state)
    {
        if (const std::optional<ParamId> slotActive = c.GetHelperParamId(kHelperSlotActive1, 0))
            for (uint32_t n = 1; n <= 3; ++n)
            {
                const float value = c.HasSlotInstrument(n - 1) ? 1.0f : 0.0f;
                CLog::GetInstance().Log("audio_engine", CLog::kNotice, "[Controller] set param SlotActive to ", value,
                                        " on slot ", n);
                c.SetParam(OriginCode(EditOrigin::kEdit), *slotActive + static_cast<ParamId>(n - 1), value);
            }

        if (c.mProcessDataManager)
        {
            const BaseController::ProcessDataSwitches switches =
                BaseController::ProcessDataSwitchesForHost(state.hostType, c.IsPlainVST3Host());
            if (!switches.midiToHost)
                c.mProcessDataManager->GetMidiToHostSettings().enabled = false;
            if (switches.hostCode)
                c.mProcessDataManager->SetHostCodeSwitch(true);
        }

        if (const std::optional<ParamId> accessibility = c.GetReservedInternalParamId(kReservedEnableAccessibility, 0))
        {
            const auto [value, found] = c.ReadAccessibilityState();
            if (found)
            {
                SetAccessibilitySpeechEnabled(value);
                c.SetParam(OriginCode(EditOrigin::kEdit), *accessibility, value ? 1.0f : 0.0f);
            }
            else
            {
                c.WriteAccessibilityState(c.GetParamValue(*accessibility) > 0.5f);
            }
        }
        return true;
    }

    static constexpr Step kSteps[] = {
        &StartFramework,
        &ConnectHostNks,
        &CreateManagers,
        &ReadControllerNames,
        &LoadDescription,
        &InitMainSlotMappings,
        &StartProcessing,
        &RegisterListeners,
        &LoadMidiFiles,
        &MarkInitialized,
        &PublishStartValues,
    };
};

Steinberg::tresult BaseController::InitializeSteps(Steinberg::FUnknown* context)
{
    CONTROLLER_TRACE_IN("init", CLog::kDebug, AddressText(this));
    CLog::GetInstance().Log("description", CLog::kNotice, "VST3 64 bits");
    InitializationSteps::State state;
    state.context = context;
    for (const InitializationSteps::Step step : InitializationSteps::kSteps)
        if (!step(*this, state))
            return Steinberg::kResultFalse;
    CONTROLLER_TRACE_OUT("init", CLog::kDebug);
    return Steinberg::kResultOk;
}

void BaseController::CreateMidiManagers()
{
    ReleaseMidiManagers();
    // Without the tavrin library the port factory falls back to the system ports and logs it.
    // The library reports the shared port's connection state from a thread of its own.
    // A missing browser must not end the port's connection or the controller file's load.
    const auto setBrowserMode = [this](int mode) {
        try
        {
            SetPresetBrowserMode(mode);
        }
        catch (const std::exception& error)
        {
            CLog::GetInstance().Log("midi", CLog::kError, "The preset browser mode was not set: ", error.what());
        }
    };
    auto connection = [alive = std::weak_ptr<bool>(mAliveToken), setBrowserMode](int state) {
        JuceCorvaneLib::PostWhileAlive(alive, [setBrowserMode, state] { setBrowserMode(state); });
    };
    // Without the library the browser's missing-files message waits for the editor; without a
    // browser the task throws and stays queued for the next editor.
    auto libraryMissing = [this] {
        PostEditorTask([](BaseController& controller) { controller.ShowMissingMidiLibraryNotice(); });
    };
    mOutputMidiManager = CreateOutputMidiManager(CreateMidiOutputPortFactory(std::move(connection), libraryMissing));
    mOutputMidiManager->SetParamManager(this);
    mOutputMidiManager->SetBrowserModeSetter(setBrowserMode);
    mOutputMidiManager->SetControllerChangeHooks({
        [this] { SendQuitToKeyboard(); },
        [this](const ControllerDefinition& definition) { OnMidiControllerSelected(definition.mName); },
        [this](const std::string& name) {
            if (mPresetManager != nullptr && mBrowserController != nullptr)
                mBrowserController->OnControllerChanged(name);
        },
    });
    mOutputMidiManager->SetAutomationQuery([this] { return mParamIdAutomation != kInvalidParamId; });
    mOutputMidiManager->SetStoredControllerName([this] {
        std::string name;
        FindSlotProperty("MidiController", name, 0);
        return name;
    });
    mOutputMidiManager->SetParamAttacher([this](int id) {
        try
        {
            AttachParamAction(static_cast<ParamId>(id), mOutputMidiManager.get());
        }
        catch (const std::out_of_range&)
        {
            // Logged by AttachParamAction: a definition names a parameter this instrument lacks.
        }
    });
    mMidiConfigManager = std::make_unique<ControllerMidiAssignmentManager>(*this);
    mMappingMgr = std::make_unique<ParamMappingMgr>(*this, mParamDescProxy, mMidiConfigManager.get());
    mMappingMgr->mUndo = &mMappingUndo;
    mMappingMgr->mControlledPartChanged = [this] {
        OnControlledPartChanged();
        if (mOutputHWManager)
        {
            mOutputHWManager->OnPartSelectionChanged();
        }
    };
}

std::unique_ptr<OutputMidiManager> BaseController::CreateOutputMidiManager(
    std::unique_ptr<IMidiOutputPortFactory> ports)
{
    return std::make_unique<OutputMidiManager>(std::move(ports));
}

int BaseController::ParamIdOfName(const std::string& name) const
{
    const std::optional<ParamId> id = ParameterDescriptors::GetSlotParamIdFromName(mSlots[0].mInstrumentId, 0, name);
    return id ? static_cast<int>(*id) : -1;
}

void BaseController::LoadControllerMidiFiles()
{
    if (mControllerMidiPrefXML.empty())
        return;
    CLog& log = CLog::GetInstance();
    const WrapperLib::ParamIdOfName resolver = [this](const std::string& name) { return ParamIdOfName(name); };
    // A missing or broken file is logged by its loader; the controller starts without it.
    if (!mMidiConfigManager->LoadFallbackMIDIConfigs(mControllerMidiPrefXML, resolver, false))
        log.Log("init", CLog::kWarning, "MIDI controller configurations not loaded from ", mControllerMidiPrefXML);
    const std::string userFile = GetUserControllerMidiConfigFile();
    if (std::error_code error; !userFile.empty() && std::filesystem::exists(userFile, error))
        mMidiConfigManager->LoadFallbackMIDIConfigs(userFile, resolver, true);

    OutputMidiManager& output = *mOutputMidiManager;
    {
        // The load selects the stored controller (the default definition for a name no file
        // defines); the choice below reads the stored name as the user left it.
        const FlagScope keepStored(mKeepStoredMidiController);
        output.LoadControllersFile(mControllerMidiPrefXML, resolver);
    }

    // The controller file's current configuration sends its RPNs marked so through actions of
    // the definition of the same name.
    const std::string configName = mMidiConfigManager->GetCurrentFallbackMidiConfigName();
    for (ControllerDefinition& definition : output.GetControllers())
        if (definition.mName == configName)
        {
            const MidiAssignmentConfig& config = mMidiConfigManager->GetCurrentMidiConfig(true);
            output.AddParameterNumberActions(config, definition, config.GetRpnAssignments(), false);
            output.AddParameterNumberActions(config, definition, config.GetNrpnAssignments(), true);
            break;
        }

    std::set<int>& listened = output.GetListenedParamIds();
    for (const int id : listened)
        DetachParamAction(static_cast<ParamId>(id), &output);
    listened.clear();
    for (const ControllerDefinition& definition : output.GetControllers())
        for (const auto& [id, action] : definition.mParamActions)
            if (id != -1 && FindParameter(static_cast<ParamId>(id)) != nullptr) // internal ids are negative
                listened.insert(id);
    for (const int id : listened)
        AttachParamAction(static_cast<ParamId>(id), &output);

    // The controller: the one detected, else the stored generic layout, else the plain generic one.
    std::vector<std::string> detected;
    output.GetConnectedControllerNames(detected);
    std::string stored;
    const bool hasStored = FindSlotProperty("MidiController", stored, 0) && !stored.empty();
    std::string name;
    if (detected.empty())
    {
        name = hasStored && IsGenericMidiControllerName(stored)
                   ? stored
                   : std::string(kGenericMidiControllerName);
    }
    else if (detected.size() == 1 || !hasStored)
        name = detected.front();
    else
        name = output.GetCurrentControllerName();
    SelectMidiController(name);
}

BaseController::ProcessDataSwitches BaseController::ProcessDataSwitchesForHost(int32_t hostCode,
                                                                             bool plainVst3Host) noexcept
{
    ProcessDataSwitches switches;
    switches.midiToHost = hostCode != 14;
    switches.hostCode = plainVst3Host && IsLiveHost(hostCode);
    return switches;
}

void BaseController::SelectMidiController(const std::string& name)
{
    if (const std::optional<ParamId> controller = GetReservedInternalParamId(kReservedMidiController, 0))
    {
        const ItemList* items = GetParamDescriptor(*controller).mItemList;
        if (items != nullptr)
        {
            const auto found = std::find(items->texts.begin(), items->texts.end(), name);
            if (found != items->texts.end())
            {
                const auto index = static_cast<float>(found - items->texts.begin());
                const auto last = static_cast<float>(items->texts.size() - 1);
                SetParam(OriginCode(EditOrigin::kEdit), *controller, last > 0.0f ? index / last : 0.0f);
                mMidiConfigManager->SelectMidiConfigForController(name);
            }
        }
    }
    if (mOutputHWManager)
        mOutputHWManager->SendSoftConnect(true);
}

void BaseController::ReleaseMidiManagers()
{
    if (mOutputMidiManager)
    {
        // Only the current controller's port is open: the others' closing messages would go to it.
        const std::string& current = mOutputMidiManager->GetCurrentControllerName();
        if (!current.empty())
            mOutputMidiManager->RunOnCloseActions(mOutputMidiManager->GetControllerByName(current));
        for (const int id : mOutputMidiManager->GetListenedParamIds())
            DetachParamAction(static_cast<ParamId>(id), mOutputMidiManager.get());
        mOutputMidiManager->GetListenedParamIds().clear();
        mOutputMidiManager.reset();
    }
    if (mMappingMgr)
    {
        mMappingMgr->Terminate();
        mMappingMgr.reset();
    }
    mMidiConfigManager.reset();
}

void BaseController::RegisterReservedListeners()
{
    static constexpr ListenedFamily kFamilies[] = {
        {0, 0, 128}, {0, 1, 128}, {0, 2, 2}, {0, 3, 3}, {1, 0, 16}, {1, 1, 16}, {1, 2, 16}, {1, 3, 16},
        {2, 0, 20},  {2, 1, 20},
    };
    const auto listen = [&](std::optional<ParamId> first, uint32_t count) {
        if (!first)
            return;
        for (uint32_t offset = 0; offset < count; ++offset)
        {
            const ParamId id = *first + static_cast<ParamId>(offset);
            if (FindParameter(id) != nullptr && !IsRegisteredFor(id))
                mNotifier->AddListener(id, this);
        }
    };
    const ReservedParamTables& tables = mReservedTables[0];
    for (const ListenedFamily& family : kFamilies)
    {
        if (family.table == 0)
            listen(tables.GetHelperId(family.index, 0), family.count);
        else if (family.table == 1)
            listen(tables.GetReservedVstId(family.index, 0), family.count);
        else
            listen(tables.GetReservedInternalId(family.index, 0), family.count);
    }
    for (uint32_t index = 4; index < ReservedParamTables::kHelperCount; ++index)
        listen(tables.GetHelperId(index, 0), 1);
    for (uint32_t index = 4; index < ReservedParamTables::kReservedVstCount; ++index)
        listen(tables.GetReservedVstId(index, 0), 1);
    for (uint32_t index = 2; index < ReservedParamTables::kReservedInternalCount; ++index)
        listen(tables.GetReservedInternalId(index, 0), 1);
}

bool BaseController::LoadInstrumentsAndDatabaseConfig(std::vector<uint32_t>& outIds)
{
    outIds.clear();
    XmlDom document;
    std::string text;
    const XmlNode* root = mGUIXML.empty() ? nullptr : LoadXmlRootNode(mGUIXML, document, text);
    if (root == nullptr)
    {
        CLog::GetInstance().Log("init", CLog::kError, "GUI XML file not found for database initialization ", mGUIXML);
        return false;
    }

    std::string databasePath = JuceCorvaneLib::GetPresetsFolder() + "/db.db3";
    std::replace(databasePath.begin(), databasePath.end(), '\\', '/');
    std::vector<std::string> names;
    if (const XmlNode* database = root->first_node("database"))
    {
        if (const XmlAttribute* instruments = database->first_attribute("instruments"))
        {
            std::stringstream list(instruments->value());
            for (std::string name; std::getline(list, name, ',');)
                if (!name.empty())
                    names.push_back(name);
            for (const std::string& name : names)
                if (InstrumentIndexOfName(name) == 0)
                    throw CException("Error: Unknown instrument name '" + name + "' in gui xml. ",
                                     BaseController::kErrorSource, __LINE__);
        }
        else
        {
            names.push_back(kProductInstrumentName);
            if (InstrumentIndexOfName(kProductInstrumentName) == 0)
                throw CException("Error: Unknown default instrument name '" +
                                     std::string(kProductInstrumentName) + "' for browser config. ",
                                 BaseController::kErrorSource, __LINE__);
        }
        for (const std::string& name : names)
            if (const uint32_t index = InstrumentIndexOfName(name); index != 0)
                outIds.push_back(index);
    }
    else
    {
        outIds.push_back(kProductInstrumentId);
        names.push_back(GetInstrumentName(kProductInstrumentId, true));
        if (names.back().empty())
            databasePath.clear();
    }
    CreateBrowserController(databasePath, names, UsesSoundStore());
    return true;
}

void BaseController::CreateBrowserController(const std::string& databasePath, const std::vector<std::string>& names,
                                             bool withStore)
{
    if (mPresetManager != nullptr && mBrowserController != nullptr)
        mPresetManager->SetPresetBrowserController(nullptr);
    mBrowserController = nullptr;
    if (mPresetManager == nullptr)
    {
        // Without a preset manager there is nothing to browse for; the operations that need the
        // browser report its absence.
        CLog::GetInstance().Log("init", CLog::kNotice, "No preset manager: the preset browser is not created");
        return;
    }
    // Asked before the browser opens (and so creates) the file.
    std::error_code statusError;
    const bool databaseExisted =
        std::filesystem::status(databasePath, statusError).type() != std::filesystem::file_type::not_found;
    // The library controller keeps the index filled from the preset folders; its population
    // thread is joined when the browser goes (with the preset manager, before the controller).
    std::unique_ptr<JuceCorvaneLib::PresetLibraryController> browser;
    if (withStore)
    {
        auto store = std::make_unique<JuceCorvaneLib::SoundStoreController>(databasePath, mPresetManager, names,
                                                                           JuceCorvaneLib::MakePlaylistController);
        // No network endpoint exists: the catalogue and pack files come from the local store folder.
        store->SetCatalogueFeed(std::make_unique<JuceCorvaneLib::LocalFolderCatalogueFeed>());
        try
        {
            store->SetSamplesFolder(GetSamplesFolder(""));
        }
        catch (const std::exception& error)
        {
            CLog::GetInstance().Log("init", CLog::kError, "The store has no samples folder: ", error.what());
        }
        // The store goes with the preset manager, before the controller; its close timer may
        // still run while the controller terminates.
        store->SetPreviewHandlers(
            [this, alive = std::weak_ptr<bool>(mAliveToken)](bool on) {
                if (alive.expired())
                    return;
                SetPreviewMode(on);
                OnPreviewModeChanged();
            },
            [this, alive = std::weak_ptr<bool>(mAliveToken)] {
                if (!alive.expired())
                    UsePackSampleFolders();
            });
        browser = std::move(store);
    }
    else
        browser = std::make_unique<JuceCorvaneLib::PresetLibraryController>(databasePath, mPresetManager, names,
                                                                           JuceCorvaneLib::MakePlaylistController);
    mBrowserController = browser.get();
    // A deleted bank's image leaves the image cache with its file.
    browser->onBankImageRemoved = [](const std::string& path) {
        JuceCorvaneLib::CorvaneImageManager::GetInstance().RemoveImage(path);
    };
    // What the browser's views announce (search results, active filters) is spoken as the
    // controller speaks, and only when speech is on.
    browser->SetSpeaker([this](const std::string& text) { SpeakText(text); });
    // Read by the population, which Init may start on its own thread.
    browser->SetDatabaseExisted(databaseExisted);
    mPresetManager->SetPresetBrowserController(std::move(browser));
    const std::string module = RemoveFileExtension(ModuleNameOf(GetDyLibFullPath()));
    const bool inlinePopulation =
        !module.empty() && std::find(mInlinePopulationModules.begin(), mInlinePopulationModules.end(), module) !=
                               mInlinePopulationModules.end();
    mBrowserController->Init(!inlinePopulation);
}

void BaseController::CreatePresetManager()
{
    // A product (or a test) that installed its own manager before initialising keeps it.
    if (mPresetManager != nullptr && mPresetManager != mOwnedPresetManager.get())
        return;
    ReleasePresetManager();
    if (!mPresetAdapter)
        mPresetAdapter = std::make_unique<ControllerPresetAdapter>(*this);
    mOwnedPresetManager = std::make_unique<PresetManager>(mPresetAdapter.get());
    mOwnedPresetManager->SetResourcesUrlLookup([this] { return GetResourcesUrl(); });
    mOwnedPresetManager->SetMidiControllerSelector([this](const std::string& name) { SelectMidiController(name); });
    mPresetManager = mOwnedPresetManager.get();
    mOwnedPresetManager->AddListener(&mPresetAdapter->GetKeyboardListener());
}

void BaseController::ReleasePresetManager()
{
    // The browser goes with the preset manager it works for.
    if (mPresetManager != nullptr && mBrowserController != nullptr)
        mPresetManager->SetPresetBrowserController(nullptr);
    mBrowserController = nullptr;
    if (mOwnedPresetManager)
    {
        if (mPresetAdapter)
            mOwnedPresetManager->RemoveListener(&mPresetAdapter->GetKeyboardListener());
        mOwnedPresetManager->Shutdown();
        mPresetManager = nullptr;
        mOwnedPresetManager.reset();
    }
}

uint32_t BaseController::InstrumentIndexOfName(const std::string& name) const
{
    // By key first ("Tessaro" is 16), then by versioned display name ("Tessaro2" is 28).
    if (const uint32_t byKey = JuceCorvaneLib::GetInstrumentIndexFromKey(name); byKey != 0)
        return byKey;
    return JuceCorvaneLib::GetInstrumentIndex(name);
}

std::string BaseController::GetInstrumentName(uint32_t instrumentIndex, bool withVersion) const
{
    return JuceCorvaneLib::GetInstrumentName(instrumentIndex, withVersion);
}

// ---- terminate ---------------------------------------------------------------------------

Steinberg::tresult PLUGIN_API BaseController::terminate()
{
    Steinberg::tresult result = Steinberg::kResultOk;
    // The base's own answer; still false when an exception left before the base ran.
    Steinberg::tresult baseResult = Steinberg::kResultFalse;
    try
    {
        const platform::vst3::HostCallLock lock;
        CONTROLLER_TRACE_IN("exit", CLog::kDebug, AddressText(this));
        mTerminating.store(true, std::memory_order_release);
        mControllerRetry.reset();
        DestroyRemoteController();
        SendQuitToKeyboard();
        if (mOwnedPresetManager)
            mOwnedPresetManager->Shutdown();

        ReleaseProcessing();
        // The stream parameters named the process-data manager's rings, which are gone now.
        for (uint32_t slot = 0; slot < kMaxInstrumentSlots; ++slot)
            if (slot == 0 || mSlots[slot].mInstrumentId != 0)
                ClearStreamParameters(mSlots[slot].mInstrumentId, slot);
        ReleaseSlotEditors();
        // The views go before the MIDI and preset managers they show and listen to. An editor
        // the host still holds is detached from them first; the controller owns no reference to
        // it (the host releases the one createView gave), so only the pointer is dropped.
        ReleaseGui();
        mDetachedPlugView = mPlugView;
        mPlugView = nullptr;
        ReleaseMidiManagers();
        // Both configurations' listeners go; the parameters and actions destroyed below have
        // nothing left to remove.
        mNotifier->Close();

        for (uint32_t slot = 0; slot < kMaxInstrumentSlots; ++slot)
            SaveSlotPreferences(slot);
        for (SlotInfo& slot : mSlots)
            ClearSlotActions(slot);
        ReleasePresetManager();

        ++mParameterSetsRevision;
        for (SlotInfo& slot : mSlots)
        {
            slot.mVstParameters.clear();
            slot.mInternalParameters.clear();
            slot.mInstrumentId = 0;
            slot.mInstrumentUI.clear();
        }
        CONTROLLER_TRACE_OUT("exit", CLog::kDebug);
        mNksNotifier.SetHostInterface(nullptr);
        mHostNks = nullptr;

        parameters.removeAll();
        PublishHostValues();
        ClearUnits();
        baseResult = platform::vst3::SingleComponentEffect::terminate();
        result = baseResult;
        mDefaultPreset = JuceCorvaneLib::PresetData();
        mInitialized = false;
    }
    catch (const std::exception& error)
    {
        LogAssertion(error.what(), __FILE__, __LINE__);
        result = Steinberg::kResultFalse;
    }
    catch (...)
    {
        LogAssertion("false", __FILE__, __LINE__);
        result = Steinberg::kResultFalse;
    }
    if (baseResult != Steinberg::kResultOk)
    {
        // The units and the base's buses and host references go in any case.
        try
        {
            const platform::vst3::HostCallLock lock;
            ClearUnits();
            platform::vst3::SingleComponentEffect::terminate();
        }
        catch (const std::exception& error)
        {
            LogAssertion(error.what(), __FILE__, __LINE__);
        }
        catch (...)
        {
            LogAssertion("false", __FILE__, __LINE__);
        }
    }
    ReleaseGui();
    if (mJuceGuiUser)
    {
        ShutdownJuceGui(this);
        mJuceGuiUser = false;
    }
    return result;
}

void BaseController::ClearSlotActions(SlotInfo& slot)
{
    slot.mSamplesManager.reset();
    slot.mActions.clear();
    slot.mParameterLocks.clear();
    slot.mLinkedParameters.clear();
    slot.mPolyLimiter.reset();
    slot.mEngineCache.reset();
}

void BaseController::ReleaseProcessing()
{
    // The preview goes first, then the mixer (it runs the manager's slots through the road), then
    // the road and the process-data manager (a message-thread timer), then the processor manager.
    mPreviewStreamer.reset();
    mPlugInsMixer.reset();
    mMixerRoad.reset();
    mProcessDataManager.reset();
    mPlugInsManager.reset();
}

} // namespace Corvane::WrapperLib
