// The alternate parameter set (values carried over a load, the exchange of a slot's sets) and
// the reload of a slot's instrument before a preset's values are loaded.

#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/ControllerMidiAssignment.h"

#include "basictools/common/Paths.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserController.h"
#include "jucecorvanelib/src/PresetManager/BrowserControllerError.h"
#include "jucecorvanelib/src/performance/ScopedTimer.h"
#include "wrapperlib/src/CorvaneProcessor/ContentLoader.h"
#include "wrapperlib/src/CorvaneProcessor/ProcessData/ProcessDataManager.h"
#include "wrapperlib/src/CorvaneProcessor/Hosting/PlugInHandler.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Midi/OutputHWManager.h"
#include "wrapperlib/src/Params/IPresetManager.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"
#include "wrapperlib/src/actions/EngineCache.h"
#include "wrapperlib/src/actions/ParamLinked.h"
#include "wrapperlib/src/actions/PolyLimiter.h"
#include "wrapperlib/src/actions/PresetParametersLock.h"
#include "wrapperlib/src/actions/SamplesManager.h"

#include <filesystem>
#include <stdexcept>
#include <utility>

namespace Corvane::WrapperLib
{
namespace
{
constexpr const char* kNoBrowserController = JuceCorvaneLib::kNoBrowserControllerText;

/// Keeps the process-wide resources folder and puts it back when the scope ends, whatever path
/// leaves it (a parse error or an exception included).
class ResourcesFolderScope
{
public:
    ResourcesFolderScope() : mKept(Resources::GetInstance().GetResourcesFolder()) {}
    ~ResourcesFolderScope()
    {
        try
        {
            Restore();
        }
        catch (...)
        {
            // Nothing that could be done about it here.
        }
    }
    ResourcesFolderScope(const ResourcesFolderScope&) = delete;
    ResourcesFolderScope& operator=(const ResourcesFolderScope&) = delete;

    void Restore()
    {
        Resources& resources = Resources::GetInstance();
        if (mKept.empty())
            resources.SetResourcesFolder(mKept);
        else if (resources.GetResourcesFolder() != mKept)
            resources.AddNewResourcesPath(mKept);
    }

private:
    std::string mKept;
};

/// Exchanges the parameters of two host parameter containers (slot 0 of the two sets).
void SwapParameterContainers(Steinberg::Vst::ParameterContainer& a, Steinberg::Vst::ParameterContainer& b)
{
    const auto take = [](Steinberg::Vst::ParameterContainer& container) {
        std::vector<Steinberg::IPtr<Steinberg::Vst::Parameter>> params;
        params.reserve(static_cast<size_t>(container.getParameterCount()));
        for (Steinberg::int32 index = 0; index < container.getParameterCount(); ++index)
            params.emplace_back(container.getParameterByIndex(index));
        container.removeAll();
        return params;
    };
    const auto give = [](Steinberg::Vst::ParameterContainer& container,
                         const std::vector<Steinberg::IPtr<Steinberg::Vst::Parameter>>& params) {
        for (const auto& param : params)
        {
            param->addRef(); // the container takes over one reference
            container.addParameter(param.get());
        }
    };
    auto fromA = take(a);
    auto fromB = take(b);
    give(a, fromB);
    give(b, fromA);
}
} // namespace

// ---- Values carried over a load ------------------------------------------------------------

std::pair<BaseParameter*, BaseParameter*> BaseController::GetParamPair(ParamId id)
{
    const uint32_t slot = GetSlotFromParamId(id);
    if (slot >= kMaxInstrumentSlots)
        return {nullptr, nullptr};
    const auto find = [&](bool pending) -> BaseParameter* {
        SlotContext context;
        context.mSlot = &GetSlotInfo(slot, pending);
        context.mSlotId = slot;
        context.mPending = pending;
        context.mNotifier = mNotifier.get();
        context.mVstParameters = pending ? &mPendingParameters : &parameters;
        if (IsInternalParamId(id))
        {
            const uint32_t index = GetParamIndexFromParamId(id);
            auto& list = context.mSlot->mInternalParameters;
            return index < list.size() ? list[index].get() : nullptr;
        }
        return GetSlotVstParam(id, context);
    };
    return {find(false), find(true)};
}

void BaseController::CopyPersistentParams(uint32_t slot)
{
    if (slot >= kMaxInstrumentSlots)
        return;
    const uint32_t instrument = mSlots[slot].mInstrumentId;
    if (instrument == 0 || mPendingSlots[slot].mInstrumentId != instrument)
        return;
    const InstrumentParamDesc* table = GetInstrumentParamDesc(instrument);
    if (table == nullptr)
        return;

    // Kept unless the preset changed them: an equal value loses the alternate's change mark.
    for (const ParamId index : table->GetOptimizedLoadParams())
    {
        const auto [current, alternate] = GetParamPair(AddSlotToParamId(index, slot));
        if (current == nullptr || alternate == nullptr)
            continue;
        if (!current->HasChangedSinceLastNotification() && current->GetParamValue() == alternate->GetParamValue())
            alternate->SetChangedSinceLastNotification(false);
    }
    const auto carry = [&](const std::vector<ParamId>& ids) {
        for (const ParamId index : ids)
        {
            const auto [current, alternate] = GetParamPair(AddSlotToParamId(index, slot));
            if (current == nullptr || alternate == nullptr ||
                current->GetParamValue().IsFloat() != alternate->GetParamValue().IsFloat())
                continue;
            alternate->SetParamValue(current->GetParamValue(), OriginCode(EditOrigin::kControllerOwn), BaseParameter::kNotifyNever);
            alternate->SetChangedSinceLastNotification(current->HasChangedSinceLastNotification());
        }
    };
    carry(table->GetUnsavedParams());
    if (!mRestoring)
        carry(table->GetStateOnlyParams());
}

// ---- The exchange of a slot's sets -----------------------------------------------------------

void BaseController::SwapParameterSets(uint32_t slot, bool swap)
{
    if (slot >= kMaxInstrumentSlots)
        return;
    if (mProcessDataManager && slot == 0)
    {
        // Nothing of the old set may reach the engine after the exchange. Notes that keep
        // sounding through a preset transition keep their MIDI.
        const bool withMidi =
            !mPlugInsManager || mPlugInsManager->GetPresetTransitionKind() == PlugInsManager::kTransitionNone;
        mProcessDataManager->ResetSlotQueues(0, withMidi);
    }
    SlotSwap closure;
    closure.mSwap = swap;
    closure.mReservedTables = true;
    SwapSlotSets(closure, slot);

    SlotInfo& info = mSlots[slot];
    if (info.mMappingRefresh)
    {
        info.mMappingRefresh = false;
        if (mMappingMgr)
        {
            try
            {
                mMappingMgr->InitializeSlot(slot, static_cast<int32_t>(info.mInstrumentId), info.mInstrumentId);
                mMappingMgr->SwapSlotData(slot);
            }
            catch (const std::exception& error)
            {
                CLog::GetInstance().Log("macro", CLog::kError, "mappings of slot ", slot, " not reloaded: ", error.what());
            }
        }
    }
    // A whole preset's load swaps the engines of the parts it reloaded with the main slot's, and
    // with them their sets: their parameters and the listeners the loader registered on them.
    if (slot == 0 && swap)
        for (uint32_t part = 1; part < kMaxInstrumentSlots; ++part)
            if (mPendingSlots[part].mEngineSwap)
            {
                CopyPersistentParams(part);
                SwapParameterSets(part, true);
            }
}

void BaseController::SwapSlotSets(const SlotSwap& swap, uint32_t slot)
{
    if (slot >= kMaxInstrumentSlots)
        return;
    if (swap.mSwap)
        SwapSlotRecords(swap, slot);

    SlotInfo& info = mSlots[slot];
    // An engine swap of the load already moved the prepared engine in (or the audio thread
    // will): what is left in the prepared entry is not this slot's new engine.
    const bool taken = mPreparedEngineTaken[slot].exchange(false, std::memory_order_acq_rel);
    if (info.mEngineSwap)
    {
        PlugInsManager* manager = mPlugInsManager.get();
        // A manager that waits for the asynchronous load keeps the prepared engine while the
        // preset manager is still processing it: the audio road's transition takes it from the
        // prepared table then, so no later exchange may swap it again.
        const bool deferred = manager != nullptr && manager->GetWaitForAsyncLoad() && mPresetManager != nullptr &&
                              mPresetManager->GetProcessingFlag();
        info.mEngineSwap = false;
        if (manager != nullptr && !deferred && slot < manager->GetSlotCount())
        {
            PluginSlot previous;
            if (!taken)
            {
                // A preset load exchanges the sets with the slot already locked (only the message
                // thread takes the controller's side of the lock): taking it again would never end.
                const bool held = manager->GetActiveSlotLock(slot).GetState() == SlotLock::kHeldByController;
                if (!held)
                {
                    manager->LockSlot(true, slot);
                }
                SwapPluginSlots(manager->GetActiveSlot(slot), manager->GetPreparedSlot(slot));
                SwapPluginSlots(previous, manager->GetPreparedSlot(slot));
                if (!held)
                {
                    manager->LockSlot(false, slot);
                }
            }
            if (previous.mHandler)
                manager->AddToCacheOrDestroy(std::move(previous));
            if (PlugInHandler* handler = manager->GetActiveHandler(slot); handler != nullptr && mProcessDataManager)
            {
                mProcessDataManager->SetUpFeedbackStreams(slot, handler->GetFeedbackCount(), manager->GetSampleRate());
                try
                {
                    BindStreamParameters(info.mInstrumentId, slot);
                }
                catch (const std::exception& error)
                {
                    CLog::GetInstance().Log("audio_engine", CLog::kError, "stream parameters of slot ", slot, ": ",
                                            error.what());
                }
            }
        }
    }
    if (slot != 0)
    {
        if (mProcessDataManager)
            mProcessDataManager->ResetSlotQueues(slot, true);
        if (const std::optional<ParamId> slotActive = GetHelperParamId(kHelperSlotActive1, 0))
        {
            const float value = info.mInstrumentId != 0 ? 1.0f : 0.0f;
            CLog::GetInstance().Log("audio_engine", CLog::kNotice, "[Controller] set param SlotActive to ", value,
                                    " on slot ", slot + 1);
            SetParam(OriginCode(EditOrigin::kEdit), *slotActive + static_cast<ParamId>(slot), value);
        }
        OnSlotSetsSwapped(slot);
    }
}

void BaseController::SwapSlotRecords(const SlotSwap& swap, uint32_t slot)
{
    if (slot >= kMaxInstrumentSlots)
        return;
    SlotInfo& current = mSlots[slot];
    SlotInfo& alternate = mPendingSlots[slot];
    if (current.mInstrumentId == alternate.mInstrumentId)
    {
        if (slot != 0 && alternate.mSamplesManager && current.mSamplesManager)
            current.mSamplesManager->MoveListenersTo(*alternate.mSamplesManager);
    }
    else
    {
        if (mMappingMgr)
            mMappingMgr->ClearSlot(slot, false);
        // The part's GUI shows the instrument that leaves.
        RebuildSlotViews(static_cast<int32_t>(slot), false);
        if (slot != 0)
        {
            current.mActions.clear();
            current.mSamplesManager.reset();
            current.mEngineCache.reset();
        }
    }
    // What the alternate set registered while it was filled joins the live registrations; when
    // its parameters were rebuilt, the registrations of the leaving ones go first.
    if (slot != 0 && alternate.mReplacesLiveListeners)
        mNotifier->ClearSlot(slot);
    alternate.mReplacesLiveListeners = false;
    current.mReplacesLiveListeners = false;
    mNotifier->MergeStagingListeners(slot);
    if (swap.mReservedTables)
        mReservedTables[0].SwapSlot(mReservedTables[1], slot);

    ++mParameterSetsRevision;
    std::swap(current.mInternalParameters, alternate.mInternalParameters);
    std::swap(current.mDescriptorCopies, alternate.mDescriptorCopies);
    std::swap(current.mVstParameters, alternate.mVstParameters);
    if (slot != 0)
    {
        std::swap(current.mActions, alternate.mActions);
        // The actions that leave stop listening here, on the message thread: the loader's
        // thread, which destroys them with the next load, must find no live registration.
        for (const auto& action : alternate.mActions)
            mNotifier->DropListener(action.get());
        std::swap(current.mSamplesManager, alternate.mSamplesManager);
        std::swap(current.mEngineCache, alternate.mEngineCache);
        current.mPreferences = alternate.mPreferences;
    }
    std::swap(current.mInstrumentId, alternate.mInstrumentId);
    std::swap(current.mEngineSwap, alternate.mEngineSwap);
    std::swap(current.mMappingRefresh, alternate.mMappingRefresh);
    if (slot == 0)
    {
        SwapParameterContainers(parameters, mPendingParameters);
        PublishHostValues();
    }
}

// ---- Slot reload -------------------------------------------------------------------------------

namespace
{
/// A part's description loader that tells whether this load read the file or found it in the
/// process cache.
class ReadNoticingLoader : public ContentLoader
{
public:
    explicit ReadNoticingLoader(int32_t instrumentId) : ContentLoader(instrumentId, false, {}) {}
    bool mRead = false;

protected:
    int Read(void* context) override
    {
        mRead = true;
        return ContentLoader::Read(context);
    }
};
} // namespace

std::pair<bool, std::string> BaseController::LoadInstrumentParams(uint32_t instrumentId)
{
    if (instrumentId == 0)
        return {false, {}};
    const std::string name = GetInstrumentName(instrumentId, true);
    if (name.empty())
        return {false, {}};
    const std::string fileName = name + ".xml";
    std::string folder;
    if (!Resources::GetInstance().FindFile(fileName, folder, false))
        return {false, {}};
    const std::string path = folder + fileName;

    // Files the description names resolve beside it while it is read; the folder comes back on
    // every path out of here.
    ResourcesFolderScope keep;
    Resources::GetInstance().AddNewResourcesPath(GetFolderFromPath(path));
    int result = MultiThreadLoader::kError;
    bool readNow = false;
    {
        ReadNoticingLoader loader(static_cast<int32_t>(instrumentId));
        result = loader.Load(path, &mHostName);
        readNow = loader.mRead;
    }
    if (result == MultiThreadLoader::kError)
    {
        CLog::GetInstance().Log("param", CLog::kError, "The parameter file '" + path + "' has not been parsed correctly");
        return {false, path};
    }
    // A description already in the process cache keeps its flags as its first read left them.
    if (readNow && InstrumentParamDescArray::GetInstance().Contains(instrumentId))
    {
        // Parts are not MIDI-learnt through their host parameters.
        InstrumentParamDesc& table = InstrumentParamDescArray::GetInstance().Get(instrumentId);
        for (size_t index = 0; index < table.GetNbVstParams(); ++index)
            table.GetDescriptorForCorvaneMandatoryParameter(static_cast<ParamId>(index))
                .SetFlag(kFlagMidiAssignable, false);
    }
    return {true, path};
}

void BaseController::ReloadParams(uint32_t slot, int32_t instrumentId)
{
    if (slot >= kMaxInstrumentSlots)
        return;
    ClearRemoteParamNameCache(slot);
    CLog& log = CLog::GetInstance();
    const uint32_t b = instrumentId > 0 ? static_cast<uint32_t>(instrumentId) : 0;
    const bool pending = UsePendingConfiguration();
    SlotInfo& target = GetSlotInfo(slot, pending);
    SlotContext context;
    context.mSlot = &target;
    context.mSlotId = slot;
    context.mPending = pending;
    context.mNotifier = mNotifier.get();
    context.mVstParameters = pending ? &mPendingParameters : &parameters;
    ReservedParamTables& tables = mReservedTables[pending ? 1 : 0];
    const uint32_t m = mSlots[slot].mInstrumentId;
    PlugInsManager* manager = mPlugInsManager.get();

    const bool preload = manager != nullptr && manager->GetPresetTransitionKind() != PlugInsManager::kTransitionNone;
    target.mEngineSwap = preload || b != m;
    mPreparedEngineTaken[slot].store(false, std::memory_order_release);

    if (slot == 0)
    {
        if (!preload)
            return;
        AddParameters(context, tables, target.mInstrumentId);
        if (pending)
        {
            GetSlotContext(0).mSlot->mPreferences.Load();
            ApplySlotPreferences(0);
        }
        int32_t mainProcessor = -1;
        const std::vector<ProcessorDescriptor>& descriptors = manager->GetProcessorDescriptors();
        const auto main = std::find_if(descriptors.begin(), descriptors.end(),
                                       [](const ProcessorDescriptor& descriptor) { return descriptor.mIsMain; });
        if (main == descriptors.end())
            log.Log("description", CLog::kError, "ProcessorDescriptors: main processor not found.");
        else
            mainProcessor = main->mId;
        if (manager->GetSlotCount() > 0)
        {
            manager->PutProcessorInstanceInSlot(manager->GetPreparedSlot(0), mainProcessor, static_cast<int32_t>(b));
            BindPreparedSlot(0, context);
        }
        return;
    }

    target.mMappingRefresh = b != m;
    const std::string name = b != 0 ? GetInstrumentName(b, true) : std::string();
    int32_t processor = -1;
    if (b != 0)
    {
        bool found = false;
        if (manager != nullptr)
            for (const ProcessorDescriptor& descriptor : manager->GetProcessorDescriptors())
                if (!name.empty() && descriptor.mType.find(name) != std::string::npos)
                {
                    processor = descriptor.mId;
                    found = true;
                    break;
                }
        if (!found)
            log.Log("description", CLog::kError, "The processor fullname has not been found in any libpath xml tags for ",
                    name);
    }
    const uint32_t before = target.mInstrumentId;
    bool engineChange = false;
    if (manager != nullptr && target.mEngineSwap && slot < manager->GetSlotCount())
    {
        const PluginSlot& prepared = manager->GetPreparedSlot(slot);
        engineChange = !(prepared.mProcessorId == processor && prepared.mHandler);
    }
    const bool reload = !name.empty() && (before != b || pending);

    if (name.empty())
    {
        target.mActions.clear();
        target.mParameterLocks.clear();
        target.mLinkedParameters.clear();
        target.mSamplesManager.reset();
    }
    if (engineChange)
        manager->PutProcessorInstanceInSlot(manager->GetPreparedSlot(slot), -1, 0);

    ResourcesFolderScope keep;
    const bool readParams = before != b || reload;
    uint32_t registered = b;
    if (readParams)
    {
        const JuceCorvaneLib::ScopedTimer timer("Reload params " + name, GetPerformanceManager());
        if (!pending && mMappingMgr)
            mMappingMgr->ClearSlot(slot, b == 0);
        const auto [ok, path] = LoadInstrumentParams(b);
        registered = ok ? b : 0;
        if (!pending && registered != mSlots[slot].mInstrumentId)
        {
            // A part of a two-part preset does not make a part preset.
            const bool twoParts =
                mPresetManager != nullptr && OutputHWManager::IsTwoPartPreset(mPresetManager->GetEditedPreset());
            const bool partFlag = registered != 0 && !twoParts;
            SwapSlotParamObjects(slot);
            if (mPresetManager != nullptr)
                mPresetManager->SetStateFlag(partFlag);
        }
        AddParameters(context, tables, registered);
        target.mInstrumentId = registered;
        if (!name.empty())
            LoadSlotMidiPreferences(GetSlotInfo(0, pending).mInstrumentId, target.mInstrumentId, tables, slot, name);
        if (!name.empty() && ok)
        {
            namespace fs = std::filesystem;
            std::error_code error;
            const std::string dataFolder = Resources::GetInstance().GetProgramDataFolder() + "/Corvane/" + name;
            if (!Resources::GetInstance().GetProgramDataFolder().empty() && fs::is_directory(dataFolder, error))
                target.mPreferences.SetResourcesFolder(dataFolder + "/");
            else
            {
                target.mPreferences.SetResourcesFolder(path);
                fs::create_directories(fs::path(GetFolderFromPath(path)) / "tmp", error);
            }
        }
    }
    if (m != b && mMappingMgr)
    {
        try
        {
            mMappingMgr->InitializeSlot(slot, static_cast<int32_t>(target.mInstrumentId), target.mInstrumentId);
        }
        catch (const std::exception& error)
        {
            log.Log("macro", CLog::kError, "mappings of slot ", slot, " not initialised: ", error.what());
        }
    }
    if (reload && target.mInstrumentId != 0)
        LoadActionsXml(context, name);
    keep.Restore();
    if (engineChange)
    {
        const JuceCorvaneLib::ScopedTimer timer("Preload engine " + name, GetPerformanceManager());
        manager->PutProcessorInstanceInSlot(manager->GetPreparedSlot(slot), processor,
                                            static_cast<int32_t>(registered));
    }
    if (readParams)
    {
        GetSlotContext(slot).mSlot->mPreferences.Load();
        ApplySlotPreferences(slot);
    }
}

void BaseController::SwapSlotParamObjects(uint32_t slot)
{
    if (slot >= kMaxInstrumentSlots)
        return;
    SlotInfo& current = mSlots[slot];
    if (current.mInstrumentId != 0)
        current.mPreferences.Save();
    if (mPresetManager != nullptr && slot != 0 && mPresetManager->GetEditedPreset().parts.size() >= slot)
        mPresetManager->GetEditedPreset().RemoveSlot(slot);
    RebuildSlotViews(static_cast<int32_t>(slot), false);
    current.mParameterLocks.clear();
    current.mLinkedParameters.clear();
    std::swap(current.mParameterLocks, mPendingSlots[slot].mParameterLocks);
    std::swap(current.mLinkedParameters, mPendingSlots[slot].mLinkedParameters);
}

void BaseController::FinishSlotLoad(uint32_t index)
{
    // Part n's entry is parts[n - 1]; a preset with fewer entries has no instrument there.
    const auto hasInstrument = [this](size_t n) {
        const JuceCorvaneLib::PresetData& edited = mPresetManager->GetEditedPreset();
        return edited.parts.size() > n && edited.parts[n].instrumentId != 0;
    };
    if (index == 0)
    {
        if (mMidiConfigManager)
            mMidiConfigManager->ResetAllTakeoverStates();
        OnWholePresetLoaded();
    }
    else if (mPresetManager != nullptr && !hasInstrument(index - 1))
        OnEmptyPartLoaded(index);
    if (mPresetManager != nullptr)
    {
        const int32_t part = mPresetManager->GetCurrentSlot();
        if (part != 0)
        {
            int32_t shown = part;
            if (hasInstrument(0) && !hasInstrument(1))
                shown = 1;
            else if (!hasInstrument(0) && hasInstrument(1))
                shown = 2;
            mPresetManager->SetCurrentSlot(shown);
        }
        else
        {
            BuildSlotGui(1);
            BuildSlotGui(2);
        }
    }
    if (!mBrowserController)
        throw std::runtime_error(kNoBrowserController);
    // The browser's operation takes the index as its skip-sync switch: a part's load only
    // refreshes its view.
    mBrowserController->NotifyPresetLoaded(index != 0);
}

} // namespace Corvane::WrapperLib
