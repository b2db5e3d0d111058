/*
 * Holds the controller's construction and teardown, its parameter lookups and its per-slot data. A
 * lookup starts from a SlotContext, which binds one slot to either the live or the pending
 * parameter set, and the free functions then turn a parameter id into an index within that set.
 * Named slot values and texts are kept in maps under one mutex and reach the processor only when
 * SendSlotDataToProcessor resolves their names to ids. The living-controller count, the alive
 * token and the message lock together keep posted callbacks from touching a controller that is
 * being destroyed.
 */
#include "wrapperlib/src/VST3/BaseController.h"

#include "basictools/common/Paths.h"
#include "basictools/log/LogUsers.h"
#include "basictools/resources/Resources.h"
#include "basictools/resources/WritableFolder.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserController.h"
#include "jucecorvanelib/src/performance/PerformanceManagerImpl.h"
#include "platform/vst3/MessageThread.h"
#include "wrapperlib/src/CorvaneProcessor/ContentLoader.h"
#include "wrapperlib/src/GUI/DevazUIBuilder.h"
#include "wrapperlib/src/GUI/DevazViewComp.h"
#include "wrapperlib/src/CorvaneProcessor/Mixer/PlugInsMixer.h"
#include "wrapperlib/src/CorvaneProcessor/ProcessData/AudioPreviewStreamer.h"
#include "wrapperlib/src/CorvaneProcessor/Mixer/ProcessDataManagerRoad.h"
#include "wrapperlib/src/CorvaneProcessor/ProcessData/ProcessDataManager.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Midi/MidiConfigPaths.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/GuiParamController.h"
#include "wrapperlib/src/Params/IPresetManager.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"
#include "wrapperlib/src/Presets/PresetManager.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"
#include "wrapperlib/src/VST3/ControllerDiagnostics.h"
#include "wrapperlib/src/VST3/ControllerMidiAssignment.h"
#include "wrapperlib/src/VST3/ControllerPresetAdapter.h"
#include "wrapperlib/src/VST3/JuceGuiRuntime.h"
#include "wrapperlib/src/VST3/NKSColorUpdaterTimer.h"
#include "wrapperlib/src/VST3/SpeechOutput.h"
#include "wrapperlib/src/actions/EngineCache.h"
#include "wrapperlib/src/actions/ParamLinked.h"
#include "wrapperlib/src/actions/PolyLimiter.h"
#include "wrapperlib/src/actions/PresetParametersLock.h"
#include "wrapperlib/src/actions/SamplesManager.h"

#include <juce_events/juce_events.h>

#include <chrono>
#include <fstream>
#include <mutex>
#include <sstream>

namespace Corvane::WrapperLib
{
namespace
{
// Changed only by the constructor and destructor of BaseControllerInitFirst, so it also counts
// controllers that are still being built or torn down.
std::atomic<int> gLivingControllers{0};

/// Taken when the module is loaded, before any controller exists.
const std::chrono::steady_clock::time_point gProcessStart = std::chrono::steady_clock::now();

std::string AddressText(const void* object)
{
    std::ostringstream text;
    text << object;
    return text.str();
}

// An empty path counts as missing, and the error_code overload turns a filesystem error into false
// instead of an exception.
bool FileExists(const std::string& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}
} // namespace

// ---- SlotInfo and lookups ------------------------------------------------------------------

SlotInfo::SlotInfo() = default;
SlotInfo::~SlotInfo() = default;

// Unit and mapping are overridden independently: the entry is created on first use, and the part
// that was not set keeps following the shared descriptor.
void SlotDescriptorCopies::SetUnit(ParamId local, const std::string& unit)
{
    mCopies[local].mUnit = unit;
}

void SlotDescriptorCopies::SetMapping(ParamId local, const PotardMapper& mapping)
{
    mCopies[local].mMapping = mapping;
}

// Returns null when the parameter has no override, so the caller keeps using the shared
// descriptor. Otherwise the result points into the stored entry, and a later call for the same
// parameter rewrites that same object. The method is const but does write to the entry.
const ParamDescriptor* SlotDescriptorCopies::Find(ParamId local, const ParamDescriptor& shared) const
{
    const auto found = mCopies.find(local);
    if (found == mCopies.end())
        return nullptr;
    Copy& copy = found->second;
    // The whole shared descriptor is copied again on each call before the overrides go on top, so
    // later changes to its other fields come through.
    copy.mDescriptor = shared;
    if (copy.mUnit)
        copy.mDescriptor.mUnit = *copy.mUnit;
    if (copy.mMapping)
        copy.mDescriptor.mMapping = *copy.mMapping;
    return &copy.mDescriptor;
}

// Slot 0 uses the host-visible parameter container, where the id is itself the index. Other slots
// use their own vector, indexed by the id minus the slot's base.
VstParam* GetSlotVstParam(ParamId id, const SlotContext& context)
{
    if (context.mSlotId != 0)
    {
        if (context.mSlot == nullptr)
            return nullptr;
        // An id below the slot's range wraps to a huge unsigned index and fails the size check.
        // For slot 2, an id of 2 * stride + 5 gives index 5, while 2 * stride - 1 gives 0xFFFFFFFF
        // and therefore null.
        const uint32_t index = static_cast<uint32_t>(id) - context.mSlotId * kParamIdSlotStride;
        return index < context.mSlot->mVstParameters.size() ? context.mSlot->mVstParameters[index].get() : nullptr;
    }
    // Comparing as unsigned makes an id with the top bit set too large, so it is rejected instead
    // of being used as a negative index.
    if (context.mVstParameters == nullptr ||
        static_cast<uint32_t>(id) >= static_cast<uint32_t>(context.mVstParameters->getParameterCount()))
        return nullptr;
    // The container holds general parameter objects; one that is not a VstParam comes back as
    // null.
    return dynamic_cast<VstParam*>(context.mVstParameters->getParameterByIndex(static_cast<Steinberg::int32>(id)));
}

// The internal bit in the id decides which set is searched. An internal id that misses does not
// fall back to the host parameters; both kinds of miss end in the log entry and a null result, so
// callers must test for null.
BaseParameter* GetSlotParameter(ParamId id, const SlotContext& context)
{
    if (IsInternalParamId(id))
    {
        // The marker bit has to go before the slot base is subtracted. What remains is the
        // position in the slot's internal list, and an id from a lower slot wraps and fails the
        // bounds check.
        const uint32_t index = (static_cast<uint32_t>(id) & ~kInternalParamBit) - context.mSlotId * kParamIdSlotStride;
        if (context.mSlot != nullptr && index < context.mSlot->mInternalParameters.size())
            return context.mSlot->mInternalParameters[index].get();
    }
    else if (VstParam* param = GetSlotVstParam(id, context))
    {
        return param;
    }
    CLog& log = CLog::GetInstance();
    // The level is tested first so that the counts and the name string are gathered only when the
    // entry will be written.
    if (log.IsEnabled("internal", CLog::kError))
    {
        const uint32_t unsignedId = static_cast<uint32_t>(id);
        const size_t internalCount = context.mSlot ? context.mSlot->mInternalParameters.size() : 0;
        const int32_t hostCount = context.mVstParameters ? context.mVstParameters->getParameterCount() : 0;
        const std::string ui = context.mSlot ? context.mSlot->mInstrumentUI : std::string();
        log.Log("internal", CLog::kError, "Param not found (wrong id) ", "\n[LOG] ## ", "inParamId", " = ", unsignedId,
                "\n[LOG] ## ",
                "InternalParamIds::GetParamIndex(inParamId)", " = ", unsignedId & ~kInternalParamBit, "\n[LOG] ## ",
                "inSlotData.mSlot->mInternalParameters.size()", " = ", internalCount, "\n[LOG] ## ",
                "inSlotData.mVstParameters->getParameterCount()", " = ", hostCount, "\n[LOG] ## ",
                "inSlotData.mSlot->mInstrumentUI", " = ", ui, "\n[LOG] ## ", "inSlotData.mSlotId", " = ",
                context.mSlotId);
    }
    return nullptr;
}

// ---- First base ----------------------------------------------------------------------------

BaseControllerInitFirst::BaseControllerInitFirst()
{
    // The first living controller starts the message thread (which creates JUCE's message
    // manager); the last one stops it in the destructor, after every other part is gone.
    platform::vst3::AcquireMessageThread();
    gLivingControllers.fetch_add(1, std::memory_order_acq_rel);
}

// The count drops before the message thread is released, so a callback that still arrives during
// the stop can see zero and return, as the boot callback of BaseController does.
BaseControllerInitFirst::~BaseControllerInitFirst()
{
    gLivingControllers.fetch_sub(1, std::memory_order_acq_rel);
    platform::vst3::ReleaseMessageThread();
}

int BaseControllerInitFirst::GetLivingCount() noexcept
{
    return gLivingControllers.load(std::memory_order_acquire);
}

// ---- Construction and destruction ----------------------------------------------------------

BaseController::BaseController()
    : mPerformance(std::make_unique<JuceCorvaneLib::Performance::PerformanceManagerImpl>()),
      mNotifier(std::make_unique<ParameterNotifier>()), mSpeech(&GetSystemSpeechOutput())
{
    mMessageListener = std::make_unique<BaseControllerMessageListener>(*this);
    InstrumentParamDescArray::GetInstance().AddInstrument(kProductInstrumentId);
    mPendingParameters.init();

    // The first controller of the process configures logging from "log.conf".
    RegisterLogUser();
    CONTROLLER_TRACE_IN("init", CLog::kDebug, AddressText(this));

    if (GetLogUserCount() == 1)
    {
        // Recorded once the message loop runs: how long the first message took to arrive.
        juce::MessageManager::callAsync([this, alive = std::weak_ptr<bool>(mAliveToken)] {
            if (BaseControllerInitFirst::GetLivingCount() == 0)
                return;
            const float seconds = static_cast<float>(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - gProcessStart).count());
            // The weak pointer expires when the destructor resets the token, so the captured this
            // is used only while the controller is still alive.
            if (!alive.expired())
                mPerformance->SetNamedValue("Boot first message", "s", seconds);
        });
    }

    FindDescriptionFiles(ModuleNameOf(GetDyLibFullPath()));
    mAccessibilityStatePath = Resources::GetInstance().GetProgramDataFolder() + "/Corvane/AccessibilityState.txt";
}

JuceCorvaneLib::Performance::IPerformanceManager* BaseController::GetPerformanceManager() noexcept
{
    return mPerformance.get();
}

// Ownership stays with the controller; the result is null while no manager exists.
IMidiAssignmentManager* BaseController::GetMidiAssignmentManager()
{
    return mMidiConfigManager.get();
}

BaseController::~BaseController()
{
    // Under the message lock: no posted work or timer of this controller runs meanwhile. The
    // message thread itself is released later, by the first base, outside the lock.
    const platform::vst3::HostCallLock lock;
    // Expiring the token comes first, so callbacks that hold a weak pointer to it see the
    // controller as gone before any part is released.
    mAliveToken.reset();
    mMessageListener->Detach();
    // An exception leaving a destructor would end the process. Catching it here also lets the
    // parameter cleanup below run when a release step fails.
    try
    {
        CONTROLLER_TRACE_IN("exit", CLog::kDebug, " FirstCtorLastDtor::Id " + std::to_string(GetLogUserCount()));
        if (mPlugView != nullptr)
            LogAssertion("mPlugView == 0", __FILE__, __LINE__, "PlugView should have been reset in terminate");
        // Components that terminate did not get to (a host that never called it).
        DestroyRemoteController();
        ReleaseGui();
        ReleasePresetManager();
        ReleaseProcessing();
        ReleaseMidiManagers();
        // Inside the lock: a member left to the implicit destruction would go after it, while a
        // timer of the keyboard's display tree may fire on the message thread.
        ReleaseOutputHWManager();
        // The program lists forget this controller as their dependent before they go.
        ClearUnits();
        for (uint32_t slot = 0; slot < kMaxInstrumentSlots; ++slot)
        {
            ClearSlotActions(mSlots[slot]);
            ClearSlotActions(mPendingSlots[slot]);
        }
        // Tasks still waiting are dropped without being run.
        mPendingEditorTasks.clear();
        ReleaseGui();
        if (mJuceGuiUser)
            ShutdownJuceGui(this);
    }
    catch (...)
    {
    }
    // Parameters and their listeners go before the notifier.
    ++mParameterSetsRevision;
    // Both live and pending sets are emptied here explicitly, because implicit member destruction
    // would not guarantee that they go before the notifier.
    for (uint32_t slot = 0; slot < kMaxInstrumentSlots; ++slot)
    {
        mSlots[slot].mInternalParameters.clear();
        mSlots[slot].mVstParameters.clear();
        mPendingSlots[slot].mInternalParameters.clear();
        mPendingSlots[slot].mVstParameters.clear();
    }
    parameters.removeAll();
    mPendingParameters.removeAll();
    mContentLoader.reset();
    mMessageListener.reset();
    // Given back last, so this controller is still counted as a log user during the teardown
    // above, including in the count that the exit trace prints.
    UnregisterLogUser();
}

// Reduces a module path to the name used for its description files: "/x/libFoo.so" becomes
// "Foo.so". A name shorter than three characters simply does not match the prefix.
std::string BaseController::ModuleNameOf(const std::string& modulePath)
{
    std::string name = GetFileNameFromPath(modulePath);
    if (name.compare(0, 3, "lib") == 0)
        name.erase(0, 3);
    return name;
}

// Derives the file names from the module's stem: "Foo.so" leads to Foo.xml, Foo_actions.xml and
// Foo_gui.xml. A file that is not found leaves its path member empty.
void BaseController::FindDescriptionFiles(const std::string& moduleName)
{
    Resources& resources = Resources::GetInstance();
    const std::string stem = RemoveFileExtension(moduleName);
    // Clearing the output first keeps a path from an earlier call from surviving a failed search.
    // Folder and file name are joined as they are, so the folder from FindFile has to end with a
    // separator.
    const auto find = [&](const std::string& filename, std::string& out) {
        std::string folder;
        out.clear();
        if (resources.FindFile(filename, folder))
            out = folder + filename;
        return !out.empty();
    };

    const std::string filename = stem + ".xml";
    bool fileStatus = find(filename, mParamXML);
    CLOG_CHECK(fileStatus, "description", "[XML] File not found, unlock and exit.", "\n",
                   CLOG_VARIABLE(filename), "\n", CLOG_VARIABLE(mParamXML));

    if (!find(stem + "_actions.xml", mActionsXML))
        CLog::GetInstance().Log("description", CLog::kNotice, "There's no parameter actions XML.");

    // The parameter XML fixes the folder for what follows. Without it the folder is empty, and
    // both the MIDI preference search and the change of resources folder are skipped.
    const std::string descriptionFolder = mParamXML.empty() ? std::string() : GetFolderFromPath(mParamXML);
    mControllerMidiPrefXML.clear();
    if (!descriptionFolder.empty())
    {
        const std::string folder = descriptionFolder + "/" + GetControllersFolderName() + "/";
        const std::string own = folder + "controllers.prefmidi.xml";
        const std::string common = folder + "controllers-common.prefmidi.xml";
        // The specific preference file wins over the common one; if neither exists the path stays
        // empty.
        if (FileExists(own))
            mControllerMidiPrefXML = own;
        else if (FileExists(common))
            mControllerMidiPrefXML = common;
    }

    const std::string filename_gui = stem + "_gui.xml";
    fileStatus = find(filename_gui, mGUIXML);
    CLOG_CHECK(fileStatus, "description", "[XML] File not found, unlock and exit.", "\n",
                   CLOG_VARIABLE(filename_gui), "\n", CLOG_VARIABLE(mGUIXML));

    CLog::GetInstance().Log("description", CLog::kNotice, "Set Resources Folder to : ", descriptionFolder);
    if (!descriptionFolder.empty())
        resources.SetResourcesFolder(descriptionFolder);
    // Slot 0 of both arrays gets the folder, so its preferences use the same place whether the
    // live or the pending configuration is in use.
    for (SlotArray* slots : {&mSlots, &mPendingSlots})
        (*slots)[0].mPreferences.SetResourcesFolder(GetWritableResourcesFolder());
}

// ---- Slot contexts -------------------------------------------------------------------------

bool BaseController::UsePendingConfiguration() const
{
    // The answer belongs to the calling thread: one thread can work on the pending set while
    // others still see the live one. Without a preset manager the live set is used.
    return mPresetManager != nullptr && mPresetManager->GetPendingLoadStateOnCallingThread() == 1;
}

// The pending state is read once, so the slot and the host parameters come from the same set. The
// context only borrows its pointers. A slot number out of range leaves mSlot unset, which the
// lookups above check for.
SlotContext BaseController::GetSlotContext(uint32_t slot)
{
    const bool pending = UsePendingConfiguration();
    SlotContext context;
    context.mSlotId = slot;
    context.mPending = pending;
    context.mNotifier = mNotifier.get();
    context.mVstParameters = pending ? &mPendingParameters : &parameters;
    if (slot < kMaxInstrumentSlots)
        context.mSlot = &(pending ? mPendingSlots : mSlots)[slot];
    return context;
}

SlotContext BaseController::GetSlotContextOfId(ParamId id)
{
    return GetSlotContext(GetSlotFromParamId(id));
}

// Reads the live slots even while a pending configuration is in use. The text is copied out under
// the lock, and outValue is left untouched when the result is false.
bool BaseController::FindSlotProperty(const std::string& name, std::string& outValue, uint32_t slot) const
{
    if (slot >= kMaxInstrumentSlots)
        return false;
    const std::lock_guard<std::mutex> lock(mSlotPropertiesLock);
    const auto found = mSlots[slot].mProperties.find(name);
    if (found == mSlots[slot].mProperties.end())
        return false;
    outValue = found->second;
    return true;
}

// Only stores the text, replacing any earlier one; the processor gets it through
// SendSlotDataToProcessor.
void BaseController::SetSlotProperty(const std::string& name, const std::string& value, uint32_t slot)
{
    if (slot >= kMaxInstrumentSlots)
        return;
    const std::lock_guard<std::mutex> lock(mSlotPropertiesLock);
    mSlots[slot].mProperties[name] = value;
}

// Floats have a map of their own, so the same name may hold both a value and a text. The one mutex
// guards both maps.
bool BaseController::FindSlotValue(const std::string& name, float& outValue, uint32_t slot) const
{
    if (slot >= kMaxInstrumentSlots)
        return false;
    const std::lock_guard<std::mutex> lock(mSlotPropertiesLock);
    const auto found = mSlots[slot].mValues.find(name);
    if (found == mSlots[slot].mValues.end())
        return false;
    outValue = found->second;
    return true;
}

void BaseController::SetSlotValue(const std::string& name, float value, uint32_t slot)
{
    if (slot >= kMaxInstrumentSlots)
        return;
    const std::lock_guard<std::mutex> lock(mSlotPropertiesLock);
    mSlots[slot].mValues[name] = value;
}

// Sends the slot's stored values and texts to the processor. Calls from other threads are handed
// over as a message carrying just the slot number, and the call does nothing while the processors
// are not set up.
void BaseController::SendSlotDataToProcessor(uint32_t slot)
{
    if (slot >= kMaxInstrumentSlots)
        return;
    // The processor queues take their input from the message thread only.
    if (!platform::vst3::IsMessageThreadOrLockHolder())
    {
        if (mMessageListener)
            mMessageListener->Post(PostMessageToMessageQueue::kSendSlotData, static_cast<int32_t>(slot), 0, 0.0f);
        return;
    }
    if (!mPlugInsManager || !mProcessDataManager || !mProcessDataManager->IsSetUp())
        return; // the processors are not there yet
    // The maps are copied so that names are resolved and parameters sent without holding the
    // mutex. It is not recursive, so a send that came back to the slot accessors would otherwise
    // deadlock.
    std::map<std::string, float> values;
    std::map<std::string, std::string> texts;
    {
        const std::lock_guard<std::mutex> lock(mSlotPropertiesLock);
        values = mSlots[slot].mValues;
        texts = mSlots[slot].mProperties;
    }
    const ParamNameResolver resolve = MakeParamNameResolver(slot);
    for (const auto& [name, value] : values)
    {
        const ParamId id = resolve(name);
        // Names that match no parameter, or one whose default value is of another type, are
        // skipped but stay stored.
        if (id != kInvalidParamId && GetParamDescriptor(id).mDefaultValue.IsFloat())
            SendParamToProcessor(id, ParamValue(value));
    }
    for (const auto& [name, text] : texts)
    {
        const ParamId id = resolve(name);
        if (id != kInvalidParamId && GetParamDescriptor(id).mDefaultValue.IsData())
            SendParamToProcessor(id, ParamValue(text.data(), text.size()));
    }
}

// The resolver captures this, so it must not outlive the controller. It looks up the instrument on
// each call, not when it is made, and thus follows the configuration that the calling thread uses
// then. An out-of-range slot is resolved with instrument 0.
ParamNameResolver BaseController::MakeParamNameResolver(uint32_t slot)
{
    return [this, slot](const std::string& name) -> ParamId {
        const uint32_t instrument = slot < kMaxInstrumentSlots ? SlotsForThisThread()[slot].mInstrumentId : 0;
        const std::optional<ParamId> id = ParameterDescriptors::GetSlotParamIdFromName(instrument, slot, name);
        return id ? *id : kInvalidParamId;
    };
}

// ---- Deferred work and accessibility ---------------------------------------------------------

void BaseController::RunPendingEditorTasks()
{
    // A task is removed only after it returns, so the callable stays alive while it runs. Tasks
    // added at the back meanwhile are run in the same pass.
    while (!mPendingEditorTasks.empty())
    {
        mPendingEditorTasks.front()(*this);
        mPendingEditorTasks.pop_front();
    }
}

// The first result is the state, the second tells whether the file could be opened. A missing file
// gives {false, false}, an empty one {false, true}.
std::pair<bool, bool> BaseController::ReadAccessibilityState() const
{
    std::ifstream file(mAccessibilityStatePath);
    if (!file)
        return {false, false};
    std::string line;
    std::getline(file, line);
    // Accepts files with Windows line ends: "1\r\n" is read as "1\r" and must lose the "\r" to
    // compare equal to "1".
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return {line == "1", true};
}

void BaseController::WriteAccessibilityState(bool on)
{
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(mAccessibilityStatePath).parent_path(), error);
    // The temporary stream closes at the end of this statement, so the file is written before
    // speech is switched. Speech follows the new state even if the folder or file could not be
    // written.
    std::ofstream(mAccessibilityStatePath, std::ios::trunc) << (on ? "1" : "0");
    SetAccessibilitySpeechEnabled(on);
}

} // namespace Corvane::WrapperLib
