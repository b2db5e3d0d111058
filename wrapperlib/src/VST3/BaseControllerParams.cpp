// Parameter registration, the actions file, lookups and value accessors of the controller.

#include "wrapperlib/src/VST3/BaseController.h"
#include "basictools/common/Paths.h"

#include "jucecorvanelib/src/DeclarativeUI/TooltipManager.h"
#include "wrapperlib/src/GUI/DevazUIBuilder.h"

#include "basictools/common/CException.h"
#include "basictools/log/CTiming.h"
#include "basictools/resources/Resources.h"
#include "basictools/xml/XmlTools.h"
#include "jucecorvanelib/src/Utils/PostWhileAlive.h"
#include "platform/linux/KnownFolders.h"
#include "platform/vst3/MessageThread.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserController.h"
#include "wrapperlib/src/Midi/IMidiAssignmentManager.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/GUI/ActionsParameterControllerGenerator.h"
#include "wrapperlib/src/Params/GuiParamController.h"
#include "wrapperlib/src/Params/IPresetManager.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"
#include "wrapperlib/src/Params/ReservedParameters.h"
#include "wrapperlib/src/Presets/AsyncPresetLoader.h"
#include "wrapperlib/src/CorvaneProcessor/ProcessData/ProcessDataManager.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"
#include "wrapperlib/src/VST3/ControllerDiagnostics.h"
#include "wrapperlib/src/Params/HostDetection.h"
#include "wrapperlib/src/Remote/RemoteController.h"
#include "wrapperlib/src/CorvaneProcessor/ActionFileParsingHelper.h"
#include "wrapperlib/src/actions/CustomablePresetParam.h"
#include "wrapperlib/src/actions/DiscreteParamSwapper.h"
#include "wrapperlib/src/actions/EngineCache.h"
#include "wrapperlib/src/actions/LocalPresetReseter.h"
#include "wrapperlib/src/actions/ModMatrixManager.h"
#include "wrapperlib/src/actions/ParamForcer.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/actions/ParamInfoModifier.h"
#include "wrapperlib/src/actions/ParamLinked.h"
#include "wrapperlib/src/actions/ParamReseter.h"
#include "wrapperlib/src/actions/ParamReseterOnLoad.h"
#include "wrapperlib/src/actions/ParamSplitter.h"
#include "wrapperlib/src/actions/PolyLimiter.h"
#include "wrapperlib/src/actions/PresetParametersLock.h"
#include "wrapperlib/src/actions/ProxyParam.h"
#include "wrapperlib/src/actions/SampleExportHelper.h"
#include "wrapperlib/src/actions/SamplesManager.h"
#include "wrapperlib/src/actions/XMLDataLoader.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace Corvane::WrapperLib
{
namespace
{
const std::vector<std::string> kNoItems;

/// The value the controller's helpers store for "no value"; it stays as it is.
constexpr float kNoValueMarker = -1.0f;

/// What a host reads of a stored value: finite and in 0..1 (the no-value marker reads 0).
double HostNormalized(double value) noexcept
{
    return std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0;
}

std::string LastPathKey(const std::filesystem::path& path)
{
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
    return (error ? path : canonical).lexically_normal().string();
}
} // namespace

// ---- Registration --------------------------------------------------------------------------

bool BaseController::AddParameters(SlotContext& block, ReservedParamTables& tables, uint32_t instrumentId)
{
    SlotInfo& slot = *block.mSlot;
    const uint32_t slotIndex = block.mSlotId;
    if (instrumentId != 0 && slot.mInstrumentId == instrumentId && !slot.mInternalParameters.empty())
        return true;

    ++mParameterSetsRevision;
    if (slotIndex != 0)
    {
        // The staging set's registrations go now; the live ones, which the playing slot's
        // listeners still need, when the staging set is swapped in.
        mNotifier->ClearSlot(slotIndex, block.mPending);
        if (block.mPending)
            slot.mReplacesLiveListeners = true;
    }
    slot.mInternalParameters.clear();
    slot.mDescriptorCopies.Clear(); // the new parameters take the table's units and mappings

    InstrumentParamDesc* table = nullptr;
    if (instrumentId != 0)
    {
        table = &InstrumentParamDescArray::GetInstance().Get(instrumentId);
        const CTiming timing("Add internal params");
        const std::deque<ParamDescriptor>& internal = table->GetInternalParamDescriptors();
        slot.mInternalParameters.reserve(internal.size());
        for (uint32_t index = 0; index < internal.size(); ++index)
        {
            const ParamDescriptor& descriptor = internal[index];
            const ParamValue initial = descriptor.mDefaultValue.IsFloat() ? descriptor.mDefaultValue : ParamValue(0.0f);
            auto param = std::make_unique<InternalParam>(MakeParamId(slotIndex, index, true), descriptor.mName,
                                                         descriptor.mDiscrete, descriptor.GetItemList().texts,
                                                         descriptor.mUnit, initial, *block.mNotifier);
            param->SetParamValue(descriptor.mDefaultValue, OriginCode(EditOrigin::kControllerOwn), BaseParameter::kNotifyNever);
            slot.mInternalParameters.push_back(std::move(param));
        }
    }

    if (slotIndex != 0)
        slot.mVstParameters.clear();
    else
        block.mVstParameters->removeAll();

    if (table != nullptr)
    {
        const CTiming timing("Add vst params");
        const std::deque<ParamDescriptor>& host = table->GetVstParamDescriptors();
        for (uint32_t index = 0; index < host.size(); ++index)
        {
            const ParamDescriptor& descriptor = host[index];
            float defaultValue = 0.0f;
            if (descriptor.mDefaultValue.IsFloat())
                defaultValue = descriptor.mDefaultValue.GetFloat();
            else
                CLog::GetInstance().Log("internal", CLog::kError, "GetFloat called on a ParamValue containing data.");
            auto* param = new VstParam(MakeParamId(slotIndex, index, false), descriptor.mDiscrete,
                                       descriptor.mDisplayName, descriptor.mUnit, defaultValue, descriptor.mHostFlags,
                                       descriptor.GetItemList().texts, 0, descriptor.mMapping, *block.mNotifier);
            if (slotIndex == 0)
                block.mVstParameters->addParameter(param); // the container owns it; host index = id
            else
                slot.mVstParameters.push_back(Steinberg::owned(param));
        }
    }

    tables.Register(instrumentId, slotIndex);
    slot.mInstrumentId = instrumentId;
    if (slotIndex == 0)
        PublishHostValues();
    return true;
}

void BaseController::PublishHostValues()
{
    for (Steinberg::int32 index = 0; index < mPendingParameters.getParameterCount(); ++index)
        if (auto* param = dynamic_cast<VstParam*>(mPendingParameters.getParameterByIndex(index)))
            param->PublishTo(nullptr);
    const auto count = static_cast<uint32_t>(parameters.getParameterCount());
    for (uint32_t index = 0; index < count; ++index)
        if (auto* param = dynamic_cast<VstParam*>(parameters.getParameterByIndex(static_cast<Steinberg::int32>(index))))
            param->PublishTo(mHostValues.Bind(index, count));
    mHostValues.Publish(count);
}

// ---- Actions file --------------------------------------------------------------------------

void BaseController::LoadActionsXml(SlotContext& block, const std::string& baseName)
{
    std::string path;
    if (block.mSlotId == 0)
    {
        path = mActionsXML;
    }
    else
    {
        ClearSlotActions(*block.mSlot);
        std::string folder;
        const std::string name = baseName + "_actions.xml";
        if (Resources::GetInstance().FindFile(name, folder))
            path = folder + name;
        if (path.empty())
            return;
    }
    // Slot 0 needs its actions file: without one the missing root node below fails initialize.
    std::replace(path.begin(), path.end(), '\\', '/');

    try
    {
        ActionsParameterControllerGenerator generator(*this);
        SShared shared;
        shared.mGenerator = &generator;
        shared.mSlotIndex = static_cast<int32_t>(block.mSlotId);
        shared.mResourcesFolder = Resources::GetInstance().GetResourcesFolder();
        const std::filesystem::path file(path);
        ReadActionsFile(block, file, shared, file.parent_path(), 0);
    }
    catch (const std::exception& error)
    {
        CLog::GetInstance().Log("description", CLog::kError, "[XML] Error on parse file ", path, " : ", error.what());
        throw;
    }
    catch (...)
    {
        CLog::GetInstance().Log("description", CLog::kError, "[XML] Error on parse file ", path);
        throw;
    }
}

void BaseController::ReadActionsFile(SlotContext& block, const std::filesystem::path& path, SShared& shared,
                                     const std::filesystem::path& folder, int depth)
{
    XmlDom document;
    std::string text;
    const XmlNode* root = LoadXmlRootNode(path.string(), document, text);
    if (root == nullptr)
        throw CException(MissingNodeMessage("rootnode"), BaseController::kErrorSource, __LINE__);
    if (depth == 0)
    {
        const uint32_t version = ActionNumbers::GetAttributeUInt("syntax_version", root, 1,
                                                                 shared.mDoubleConstants,
                                                                 static_cast<uint32_t>(INT32_MAX));
        shared.mParsedConstantReferences = version > 1;
    }
    ActionFileParsingHelper::ParseActionConstants(root, shared, folder);
    mIncludeChain.push_back(LastPathKey(path));
    try
    {
        ForEachActionNode(block, root, shared, folder);
    }
    catch (...)
    {
        mIncludeChain.pop_back();
        throw;
    }
    mIncludeChain.pop_back();
}

void BaseController::ForEachActionNode(SlotContext& block, const XmlNode* root, SShared& shared,
                                       const std::filesystem::path& folder)
{
    for (const XmlNode* node = root->first_node(); node != nullptr; node = node->next_sibling())
        if (node->type() == rapidxml::node_element)
            CreateActionFromNode(block, node, shared, folder);
}

void BaseController::CreateActionFromNode(SlotContext& block, const XmlNode* node, SShared& shared,
                                          const std::filesystem::path& folder)
{
    SlotInfo& slot = *block.mSlot;
    const std::string tag(ElementName(node));
    const ParamNameResolver resolve = MakeParamNameResolver(block.mSlotId);
    IParamManager& controller = *this;

    if (tag == "constants")
        return;
    if (tag == "param_info_modifier")
        slot.mActions.push_back(ParamInfoModifier::Create(node, resolve, &controller, shared));
    else if (tag == "param_reseter")
        slot.mActions.push_back(ParamReseter::Create(node, tag, resolve, &controller, shared));
    else if (tag == "local_preset_reseter")
        slot.mActions.push_back(LocalPresetReseter::Create(node, tag, resolve, controller, shared));
    else if (tag == "param_linked")
    {
        if (auto linked = ParamLinked::Create(node, tag, resolve, &controller, shared))
            slot.mLinkedParameters.push_back(std::move(linked));
    }
    else if (tag == "preset_parameters_lock")
        slot.mParameterLocks.push_back(PresetParametersLock::Create(node, resolve, controller, shared));
    else if (tag == "samplesmanager")
    {
        slot.mSamplesManager = SamplesManager::Create(node, resolve, &controller, shared, slot.mInstrumentId);
        // A store preview plays the pack's samples; a built GUI links the new manager.
        if (IsPreviewMode())
            UsePackSampleFolders();
        if (mViewComp && GetMainUIBuilder() != nullptr)
            AttachSampleMissingPopup();
    }
    else if (tag == "modmatrixmanager")
        slot.mActions.push_back(ModMatrixManager::Create(node, resolve, controller, shared));
    else if (tag == "xml_data_loader")
        slot.mActions.push_back(XMLDataLoader::Create(node, resolve, &controller, shared));
    else if (tag == "param_forcer")
        slot.mActions.push_back(ParamForcer::Create(node, resolve, controller, shared));
    else if (tag == "proxy_param")
        slot.mActions.push_back(ProxyParam::Create(node, tag, resolve, controller, shared));
    else if (tag == "discrete_param_swapper")
        slot.mActions.push_back(DiscreteParamSwapper::Create(node, tag, resolve, controller, shared));
    else if (tag == "poly_limiter")
    {
        auto limiter = PolyLimiter::Create(node, block.mSlotId, controller, shared);
        SlotInfo& target = block.mPending ? mPendingSlots.at(limiter->GetSlot()) : mSlots.at(limiter->GetSlot());
        if (!target.mPolyLimiter)
            target.mPolyLimiter = std::move(limiter);
    }
    else if (tag == "engine_cache")
        slot.mEngineCache = EngineCache::Create(node, controller, shared);
    else if (tag == "param_splitter")
        slot.mActions.push_back(ParamSplitter::Create(node, resolve, controller, shared));
    else if (tag == "customablepresetparam")
        slot.mActions.push_back(CustomablePresetParam::Create(node, resolve, controller, shared));
    else if (tag == "xmlfile_actions")
    {
        const XmlAttribute* filename = node->first_attribute("filename");
        if (filename == nullptr)
            throw CException(MissingAttributeMessage("filename"), BaseController::kErrorSource, __LINE__);
        const std::filesystem::path included = folder / shared.ExpandConstants(filename->value());
        std::error_code error;
        if (!std::filesystem::is_regular_file(included, error))
        {
            CLog::GetInstance().Log("description", CLog::kError, "[XML] Could not get file: ", included.string());
            return;
        }
        // Includes resolve against the outermost file's folder at every depth. A chain that
        // comes back to a file already being read, or grows deeper than the cap, would recurse
        // without end.
        const std::string key = LastPathKey(included);
        if (std::find(mIncludeChain.begin(), mIncludeChain.end(), key) != mIncludeChain.end())
            throw CException("xmlfile_actions: file includes itself: " + included.string(),
                             BaseController::kErrorSource, __LINE__);
        if (static_cast<int>(mIncludeChain.size()) > kMaxActionIncludeDepth)
            throw CException("xmlfile_actions: includes nested too deep at " + included.string(),
                             BaseController::kErrorSource, __LINE__);
        ReadActionsFile(block, included, shared, folder, static_cast<int>(mIncludeChain.size()));
    }
    else if (tag == "param_reseter_onload")
        slot.mActions.push_back(ParamReseterOnLoad::Create(node, tag, resolve, &controller, shared));
    else if (auto action = CreateProductAction(node, block, shared))
        slot.mActions.push_back(std::move(action));
    else
        throw CException("Unknown action: " + tag, BaseController::kErrorSource, __LINE__);
}

bool BaseController::ReadSamplesManagerInfo(uint32_t instrumentId, SampleExportInfo& out)
{
    for (uint32_t slot = 0; slot < kMaxInstrumentSlots; ++slot)
    {
        SlotInfo& info = SlotsForThisThread()[slot];
        if ((slot == 0 && instrumentId == kProductInstrumentId) || (instrumentId != 0 && info.mInstrumentId == instrumentId))
        {
            if (!info.mSamplesManager)
                return false;
            out = info.mSamplesManager->GetExportInfo();
            return true;
        }
    }
    // The instrument table's name: any instrument has an actions file, not only this product's.
    const std::string name = JuceCorvaneLib::GetInstrumentName(instrumentId, true);
    std::string path;
    try
    {
        std::string folder;
        if (name.empty() || !Resources::GetInstance().FindFile(name + "_actions.xml", folder))
            return false;
        path = folder + name + "_actions.xml";
        XmlDom document;
        std::string text;
        const XmlNode* root = LoadXmlRootNode(path, document, text);
        if (root == nullptr)
            throw CException(MissingNodeMessage("rootnode"), BaseController::kErrorSource, __LINE__);
        SShared shared;
        ActionFileParsingHelper::ParseActionConstants(root, shared, std::filesystem::path(path).parent_path());
        SampleExportHelper helper(shared, name);
        helper.ReadActionsChildren(root);
        if (!helper.GetResult())
            return false;
        out = *helper.GetResult();
        return true;
    }
    catch (...)
    {
        CLog::GetInstance().Log("description", CLog::kError, "[XML] Error on parse file ", path);
        return false;
    }
}

// ---- Lookups -------------------------------------------------------------------------------

BaseParameter* BaseController::FindParameter(ParamId id)
{
    if (id == kInvalidParamId || GetSlotFromParamId(id) >= kMaxInstrumentSlots)
        return nullptr;
    SlotContext context = GetSlotContextOfId(id);
    if (IsInternalParamId(id))
    {
        const uint32_t index = GetParamIndexFromParamId(id);
        return index < context.mSlot->mInternalParameters.size() ? context.mSlot->mInternalParameters[index].get()
                                                                 : nullptr;
    }
    return GetSlotVstParam(id, context);
}

namespace
{
/// The lookup's line for an id without parameter.
void LogParamNotFound(ParamId id)
{
    CLog::GetInstance().Log("internal", CLog::kError, "paraminterface is null ", "\n[LOG] ## inParamId = ", id,
                            "\n[LOG] ## InternalParamIds::GetParamIndex(inParamId) = ",
                            static_cast<uint32_t>(id) & ~kInternalParamBit);
}
} // namespace

void BaseController::ThrowParamNotFound(ParamId id) const
{
    LogParamNotFound(id);
    throw std::out_of_range("ParamInterface " + std::to_string(id) + " not found");
}

ParamInterface& BaseController::GetParam(ParamId id)
{
    if (BaseParameter* param = FindParameter(id))
        return *param;
    ThrowParamNotFound(id);
}

ParamInterface& BaseController::AttachParamAction(ParamId id, IParamListener* action)
{
    BaseParameter* param = FindParameter(id);
    if (param == nullptr)
        ThrowParamNotFound(id);
    mNotifier->AddListener(id, action, UsePendingConfiguration());
    return *param;
}

void BaseController::DetachParamAction(ParamId id, IParamListener* action)
{
    if (id != kInvalidParamId && action != nullptr && action->IsRegisteredFor(id))
        mNotifier->RemoveListener(id, action);
}

int32_t BaseController::RegisterController(ParamId id, GuiParamController* controller)
{
    // A widget may name a parameter of a part that is not loaded yet: it hears it once it is.
    if (id != kInvalidParamId && controller != nullptr)
        mNotifier->AddListener(id, controller);
    return TakeActionOriginId();
}

void BaseController::ChangeRegisteredController(GuiParamController* controller, ParamId oldId, ParamId newId)
{
    if (controller == nullptr)
        return;
    if (oldId != kInvalidParamId && FindParameter(oldId) == nullptr)
        CLog::GetInstance().Log("internal", CLog::kError, "\n[LOG] ## inOldParamId = ", oldId,
                                "\n[LOG] ## InternalParamIds::GetParamIndex(inOldParamId) = ",
                                static_cast<uint32_t>(oldId) & ~kInternalParamBit, "\nin file : ",
                                ::Corvane::LogDetail::BaseName(__FILE__), ":", __LINE__, " [", __func__, "]");
    // A registration made before its parameter existed goes too.
    if (oldId != kInvalidParamId)
        DetachParamAction(oldId, controller);
    if (newId != kInvalidParamId)
        mNotifier->AddListener(newId, controller);
}

void BaseController::UnregisterController(ParamId id, GuiParamController* controller)
{
    if (id == kInvalidParamId)
        return;
    if (FindParameter(id) == nullptr)
    {
        CLog::GetInstance().Log("internal", CLog::kError, "\n[LOG] ## inParamId = ", id,
                                "\n[LOG] ## InternalParamIds::GetParamIndex(inParamId) = ",
                                static_cast<uint32_t>(id) & ~kInternalParamBit, "\nin file : ",
                                ::Corvane::LogDetail::BaseName(__FILE__), ":", __LINE__, " [", __func__, "]");
    }
    DetachParamAction(id, controller);
}

const ReservedParamTables& BaseController::GetReservedTables() const
{
    return mReservedTables[UsePendingConfiguration() ? 1 : 0];
}

std::optional<ParamId> BaseController::GetHelperParamId(uint32_t index, uint32_t slot) const
{
    return GetReservedTables().GetHelperId(index, slot);
}

std::optional<ParamId> BaseController::GetReservedInternalParamId(uint32_t index, uint32_t slot) const
{
    return GetReservedTables().GetReservedInternalId(index, slot);
}

std::optional<ParamId> BaseController::GetReservedVstParamId(uint32_t index, uint32_t slot) const
{
    return GetReservedTables().GetReservedVstId(index, slot);
}

std::optional<ParamId> BaseController::GetControllerParamId(uint32_t controllerIndex, uint32_t channelEntry) const
{
    return GetReservedTables().GetControllerParamId(controllerIndex, channelEntry, 0);
}

namespace
{
/// Runs `act` with the id when there is one; whether there was.
template <typename Act> bool WithId(const std::optional<ParamId>& id, Act&& act)
{
    if (!id)
        return false;
    act(*id);
    return true;
}
} // namespace

bool BaseController::AttachReservedInternalAction(uint32_t index, uint32_t slot, IParamListener* action)
{
    return WithId(GetReservedInternalParamId(index, slot), [&](ParamId id) { AttachParamAction(id, action); });
}

bool BaseController::DetachReservedInternalListener(uint32_t index, uint32_t slot, IParamListener* listener)
{
    return WithId(GetReservedInternalParamId(index, slot), [&](ParamId id) { DetachParamAction(id, listener); });
}

bool BaseController::AttachHelperAction(uint32_t index, uint32_t slot, IParamListener* action)
{
    return WithId(GetHelperParamId(index, slot), [&](ParamId id) { AttachParamAction(id, action); });
}

bool BaseController::DetachHelperListener(uint32_t index, uint32_t slot, IParamListener* listener)
{
    return WithId(GetHelperParamId(index, slot), [&](ParamId id) { DetachParamAction(id, listener); });
}

ParamInterface* BaseController::GetHelperParam(uint32_t index, uint32_t slot)
{
    const std::optional<ParamId> id = GetHelperParamId(index, slot);
    return id ? &GetParam(*id) : nullptr;
}

ParamInterface& BaseController::GetReservedVstParam(uint32_t index, uint32_t slot)
{
    const std::optional<ParamId> id = GetReservedVstParamId(index, slot);
    if (!id)
        throw std::out_of_range("ParamInterface for reserved vst " +
                                std::string(index < kReservedVstParamNames.size() ? kReservedVstParamNames[index] : "") +
                                " not found");
    return GetParam(*id);
}

ParamInterface& BaseController::GetReservedInternalParam(uint32_t index, uint32_t slot)
{
    const std::optional<ParamId> id = GetReservedInternalParamId(index, slot);
    if (!id)
        throw std::out_of_range(
            "ParamInterface for reserved internal " +
            std::string(index < kReservedInternalParamNames.size() ? kReservedInternalParamNames[index] : "") +
            " not found");
    return GetParam(*id);
}

const ParamDescriptor& BaseController::GetParamDescriptor(ParamId id) const
{
    static const ParamDescriptor kDefault;
    if (id == kInvalidParamId)
        return kDefault;
    const uint32_t slot = GetSlotFromParamId(id);
    if (slot >= kMaxInstrumentSlots)
        return kDefault;
    const bool pending = UsePendingConfiguration();
    const SlotInfo& info = (pending ? mPendingSlots : mSlots)[slot];
    const uint32_t instrument = info.mInstrumentId;
    const InstrumentParamDesc* table = GetInstrumentParamDesc(instrument);
    if (table == nullptr)
        return kDefault;
    const ParamId local = RemoveSlotFromParamId(id);
    const ParamDescriptor& shared = table->GetDescriptor(local);
    // The thread is asked first: the audio thread never touches the slot's own copies.
    if (OwnsSlotRecords(pending) && !info.mDescriptorCopies.Empty())
        if (const ParamDescriptor* own = info.mDescriptorCopies.Find(local, shared))
            return *own;
    return shared;
}

bool BaseController::OwnsSlotRecords(bool pending) const
{
    // The preset loader's thread fills the pending records; the message thread (or a host
    // thread holding its lock) the current ones. The thread inside process is answered first:
    // asking the message manager takes a lock.
    if (std::this_thread::get_id() == mProcessingThread.load(std::memory_order_relaxed))
        return false;
    return pending || platform::vst3::IsMessageThreadOrLockHolder();
}

SlotDescriptorCopies* BaseController::OwnDescriptorCopies(ParamId id, SlotContext& context)
{
    if (context.mSlot == nullptr || !OwnsSlotRecords(context.mPending) || FindParameter(id) == nullptr)
        return nullptr;
    return &context.mSlot->mDescriptorCopies;
}

bool BaseController::GetParamInfo(ParamId id, uint8_t& outType, size_t& outItems, std::string& outName)
{
    if (id == kInvalidParamId || IsInternalParamId(id))
        return false;
    VstParam* param = GetSlotVstParam(id, GetSlotContextOfId(id));
    if (param == nullptr)
        return false;
    outType = param->GetType();
    outItems = param->GetNbItems();
    outName = param->GetName();
    return true;
}

bool BaseController::LoadParamNamesFile(const std::string& path, uint32_t slot)
{
    if (slot >= kMaxInstrumentSlots)
        return false;
    const uint32_t instrument = SlotsForThisThread()[slot].mInstrumentId;
    std::filesystem::path file = std::filesystem::u8path(path);
    if (path.empty())
    {
        std::string desktop;
        if (!platform::FindKnownFolder(platform::KnownFolder::Desktop, desktop))
        {
            CLog::GetInstance().Log("parameters", CLog::kError, "No desktop folder for the parameter names file");
            return false;
        }
        file = std::filesystem::u8path(JoinPath({desktop, GetInstrumentName(instrument, false)}) + "_ParamNames.xml");
    }
    return ReadParamNames(file, instrument);
}

InternalParam* BaseController::GetInternalParamRecord(ParamId id)
{
    if (id == kInvalidParamId || !IsInternalParamId(id) || GetSlotFromParamId(id) >= kMaxInstrumentSlots)
        return nullptr;
    SlotInfo& slot = *GetSlotContextOfId(id).mSlot;
    const uint32_t index = GetParamIndexFromParamId(id);
    return index < slot.mInternalParameters.size() ? slot.mInternalParameters[index].get() : nullptr;
}

VstParam* BaseController::GetHostParamObject(const SlotContext& context, ParamId id)
{
    return id == kInvalidParamId ? nullptr : GetSlotVstParam(id, context);
}

bool BaseController::HasParamNamed(const std::string& name, uint32_t slot) const
{
    if (slot >= kMaxInstrumentSlots)
        return false;
    const uint32_t instrument = SlotsForThisThread()[slot].mInstrumentId;
    return ParameterDescriptors::GetParamIdFromName(instrument, name).has_value() ||
           ParameterDescriptors::GetSlotParamIdFromName(instrument, slot, name).has_value();
}

// ---- Values --------------------------------------------------------------------------------

Steinberg::Vst::ParamValue PLUGIN_API BaseController::getParamNormalized(Steinberg::Vst::ParamID id)
{
    try
    {
        const ParamId paramId = static_cast<ParamId>(id);
        if (paramId == kInvalidParamId)
            return 0.0;
        // The values change on the message thread; any other thread reads what the live
        // parameters published, never waiting for that thread. The asynchronous preset loader
        // reads the configuration it fills.
        float published = 0.0f;
        if (!AsyncPresetLoader::IsLoaderThread() || !UsePendingConfiguration())
            return mHostValues.Read(static_cast<uint32_t>(paramId), published) ? HostNormalized(published) : 0.0;
        if (VstParam* param = GetSlotVstParam(paramId, GetSlotContext(0)))
            return param->GetParamValue().IsFloat() ? HostNormalized(param->GetParamValue().GetFloat()) : 0.0;
    }
    catch (...)
    {
    }
    return 0.0;
}

float BaseController::GetParamValue(ParamId id)
{
    const BaseParameter* param = FindParameter(id);
    if (param == nullptr || !param->GetParamValue().IsFloat())
        return -1.0f;
    return param->GetParamValue().GetFloat();
}

std::optional<float> BaseController::GetParamValueInBlock(const SlotContext& context, ParamId id)
{
    if (id == kInvalidParamId)
        return std::nullopt;
    BaseParameter* param = nullptr;
    if (IsInternalParamId(id))
    {
        const uint32_t index = (static_cast<uint32_t>(id) & ~kInternalParamBit) - context.mSlotId * kParamIdSlotStride;
        if (context.mSlot != nullptr && index < context.mSlot->mInternalParameters.size())
            param = context.mSlot->mInternalParameters[index].get();
    }
    else
    {
        param = GetSlotVstParam(id, context);
    }
    if (param == nullptr || !param->GetParamValue().IsFloat())
        return std::nullopt;
    return param->GetParamValue().GetFloat();
}

std::optional<std::span<const uint8_t>> BaseController::FindParamData(ParamId id)
{
    const BaseParameter* param = FindParameter(id);
    if (param == nullptr || param->GetParamValue().IsFloat())
        return std::nullopt;
    const ParamValue& value = param->GetParamValue();
    return std::span<const uint8_t>(value.GetData(), value.GetSize());
}

float BaseController::GetParamValueAndDirty(ParamId id, bool& outDirty)
{
    const BaseParameter* param = FindParameter(id);
    if (param == nullptr)
    {
        outDirty = false;
        return -1.0f;
    }
    outDirty = param->HasChangedSinceLastNotification();
    return param->GetParamValue().IsFloat() ? param->GetParamValue().GetFloat() : -1.0f;
}

void BaseController::GetParamDataInfo(ParamId id, size_t& outSize, const uint8_t*& outData, bool& outDirty)
{
    outSize = 0;
    outData = nullptr;
    outDirty = false;
    const BaseParameter* param = FindParameter(id);
    if (param == nullptr)
        return;
    // A float's payload is its own four bytes: readers of internal floats (state and preset
    // records, the processor's value caches, the MIDI channel) take the value through them.
    const ParamValue& value = param->GetParamValue();
    outDirty = param->HasChangedSinceLastNotification();
    outSize = value.GetSize();
    outData = value.GetData();
}

void BaseController::GetParamDataInfo(ParamId id, std::size_t& outSize, const uint8_t*& outData)
{
    bool dirty = false;
    GetParamDataInfo(id, outSize, outData, dirty);
}

Steinberg::tresult PLUGIN_API BaseController::getMidiControllerAssignment(Steinberg::int32 busIndex,
                                                                          Steinberg::int16 channel,
                                                                          Steinberg::Vst::CtrlNumber midiControllerNumber,
                                                                          Steinberg::Vst::ParamID& id)
{
    try
    {
        const platform::vst3::HostCallLock lock;
        if (!lock.LockWasGained() || channel < 0 || channel > 15 || midiControllerNumber < 0)
            return Steinberg::kResultFalse;
        if (!mMpe.mEnabled && mMidiChannelIndex != 0 && mMidiChannelIndex != channel + 1)
            return Steinberg::kResultFalse;
        const auto cc = static_cast<int32_t>(midiControllerNumber);
        if (busIndex == 0 && mMpe.mEnabled &&
            ((mMpe.mGlobalChannel == 0 && channel > mMpe.mNoteChannels) ||
             (mMpe.mGlobalChannel == 15 && channel < 15 - mMpe.mNoteChannels)))
            return Steinberg::kResultFalse;
        // With MPE, the slide controller, aftertouch (128) and pitch bend (129) drive the
        // instrument's per-channel MPE parameters (-1: the global channel's).
        if (busIndex == 0 && mMpe.mEnabled && (cc == mMpe.mSlideController || cc == 128 || cc == 129))
        {
            const int32_t mpeChannel = channel == mMpe.mGlobalChannel ? -1 : static_cast<int32_t>(channel);
            ParamId mpe = kInvalidParamId;
            if (::Corvane::GetMidiEventParam(mSlots[0].mInstrumentId, mpeChannel,
                                                        cc == mMpe.mSlideController ? 74 : cc, mpe) == 0)
            {
                id = static_cast<Steinberg::Vst::ParamID>(mpe);
                return Steinberg::kResultOk;
            }
        }
        if (busIndex == 0)
            for (uint32_t index = 0; index < kVst3ControllerParams.size(); ++index)
            {
                if (kVst3ControllerParams[index].mController != cc)
                    continue;
                std::optional<ParamId> found = GetControllerParamId(index, static_cast<uint32_t>(channel) + 1);
                if (!found)
                    found = GetControllerParamId(index, 0);
                if (found)
                {
                    id = static_cast<Steinberg::Vst::ParamID>(*found);
                    return Steinberg::kResultOk;
                }
            }
        if (cc > 129)
            return Steinberg::kResultFalse;
        const InstrumentParamDesc& table = GetProductParamDesc();
        if (!table.HasMIDICCHelpers())
            return Steinberg::kResultFalse;
        id = static_cast<Steinberg::Vst::ParamID>(static_cast<uint32_t>(channel) * kMIDICCHelperControllersPerChannel +
                                                  table.GetFirstMIDICCHelperVstIndex() + static_cast<uint32_t>(cc));
        CLog::GetInstance().Log("midi", CLog::kDebug, "BaseControllerParams.cpp", __func__, __LINE__,
                                "get midi assignment : cc %u, chan %u, tag %u\n", cc, channel, id);
        if (IsLearnedForPartEditing(cc, channel))
            return Steinberg::kResultFalse;
        return Steinberg::kResultOk;
    }
    catch (const std::exception& error)
    {
        CLog::GetInstance().Log("midi", CLog::kError, "getMidiControllerAssignment: ", error.what());
    }
    catch (...)
    {
        CLog::GetInstance().Log("midi", CLog::kError, "getMidiControllerAssignment: unknown error");
    }
    return Steinberg::kResultFalse;
}

// ---- Changes -------------------------------------------------------------------------------

namespace
{

/// A host change ends the touched-parameter display of every GUI and hides its tooltips at once.
void EndTouchedDisplays(const BaseController& controller)
{
    for (uint32_t slot = 0; slot < kMaxInstrumentSlots; ++slot)
    {
        DevazUIBuilder* builder = controller.GetSlotUIBuilder(slot);
        if (builder == nullptr)
            continue;
        if (JuceCorvaneLib::DeclarativeUI::IMessageArea* area = FindMessageArea(builder->GetShared()))
            area->SetControlledView(nullptr);
        if (JuceCorvaneLib::DeclarativeUI::ParamTooltipManager* tooltips = builder->GetShared().mParamTooltipManager)
            tooltips->HideTooltip(0);
    }
}

} // namespace

Steinberg::tresult PLUGIN_API BaseController::setParamNormalized(Steinberg::Vst::ParamID tag,
                                                                 Steinberg::Vst::ParamValue value)
{
    // Not a number (NaN passes every range test below) reaches no parameter kind, the MIDI
    // controller helpers included. The audio thread never logs.
    if (std::isnan(value))
    {
        if (std::this_thread::get_id() != mProcessThread.load(std::memory_order_relaxed))
            CLog::GetInstance().Log("parameters", CLog::kError, "Not a number refused for parameter ", tag);
        return Steinberg::kResultFalse;
    }
    try
    {
        if (std::this_thread::get_id() == mProcessThread.load(std::memory_order_relaxed) &&
            !platform::vst3::IsMessageThreadOrLockHolder())
        {
            // A host calling from its audio thread never waits for the message thread's lock.
            JuceCorvaneLib::PostWhileAlive(mAliveToken, [this, tag, value] { setParamNormalized(tag, value); });
            return Steinberg::kResultOk;
        }
        const platform::vst3::HostCallLock lock;
        if (!lock.LockWasGained())
            return Steinberg::kResultFalse;
        CLog& log = CLog::GetInstance();
        if (mPresetManager != nullptr && mPresetManager->IsPresetLoading())
        {
            log.Log("parameters", CLog::kInfo, "Preset is loading : do not process host event.");
            return Steinberg::kResultFalse;
        }
        log.Log("parameters", CLog::kInfo, "Controller::setParamNormalized(cc:", tag, ") ", value);
        if (value < 0.0)
            return value == -1.0 ? Steinberg::kResultOk : Steinberg::kResultFalse;
        if (value > 1.0)
            return Steinberg::kResultFalse;
        const ParamId id = static_cast<ParamId>(tag);
        const InstrumentParamDesc& table = GetProductParamDesc();
        if (table.HasMIDICCHelpers())
        {
            const uint32_t first = table.GetFirstMIDICCHelperVstIndex();
            if (tag >= first && tag < first + InstrumentParamDesc::kMIDICCHelperCount)
                return SetMidiHelperValue(tag, value, first);
        }
        if (HandleProgramChangeParam(tag, static_cast<float>(value), mMidiChannelIndex))
            return Steinberg::kResultOk;
        if (IMidiAssignmentManager* assignments = GetMidiAssignmentManager(); assignments && table.HasMIDICCHelpers())
        {
            // A host value takes the parameter away from the controllers assigned to it.
            const uint32_t first = table.GetFirstMIDICCHelperVstIndex();
            for (const auto& [cc, channel] : assignments->GetAssignmentsOfParam(id, false, false))
            {
                log.Log("midi", CLog::kInfo, __func__, "] Unassigned param id ", tag, " cc ", cc, " chan ", channel);
                SetParam(OriginCode(EditOrigin::kHost),
                         static_cast<ParamId>(first + static_cast<uint32_t>(channel * kMIDICCHelperControllersPerChannel + cc)),
                         -1.0f);
            }
        }
        if (value == static_cast<double>(GetParamValue(id)))
        {
            log.Log("parameters", CLog::kInfo, " setParamNormalized ", tag, "] IGNORED (equal value) ", value);
            return Steinberg::kResultOk;
        }
        if (IsParamUnderEdition(id))
        {
            log.Log("parameters", CLog::kInfo, " setParamNormalized ", tag, "] IGNORED (param under edition) ", value);
            return Steinberg::kResultOk;
        }
        Steinberg::Vst::Parameter* host = getParameterObject(tag);
        if (host == nullptr)
            return Steinberg::kResultFalse;
        host->setNormalized(value);
        EndTouchedDisplays(*this);
        SetParam(OriginCode(EditOrigin::kHost), id, static_cast<float>(value));
        return Steinberg::kResultOk;
    }
    catch (const std::exception& error)
    {
        LogAssertion("false", __FILE__, __LINE__, error.what());
    }
    catch (...)
    {
        LogAssertion("false", __FILE__, __LINE__);
    }
    return Steinberg::kResultFalse;
}


Steinberg::tresult BaseController::SetMidiHelperValue(Steinberg::Vst::ParamID tag, double value, uint32_t first)
{
    CLog& log = CLog::GetInstance();
    const ParamId id = static_cast<ParamId>(tag);
    // Every controller message lights the browser's MIDI activity; a preset manager without its
    // browser refuses the message (the error is logged by setParamNormalized).
    if (mPresetManager != nullptr)
        RequireBrowserController().OnMidiEvent();
    // The helper's own value follows the host.
    Steinberg::Vst::Parameter* helper = getParameterObject(tag);
    const auto setHelper = [&](double normalized) {
        if (helper == nullptr)
            return;
        helper->setNormalized(normalized);
        if (BaseParameter* param = FindParameter(id))
            param->SetParamValue(static_cast<float>(helper->getNormalized()), OriginCode(EditOrigin::kHost),
                                     BaseParameter::kNotifyNever);
    };
    setHelper(value);

    const uint32_t offset = tag - first;
    const int channel = static_cast<int>(offset) / kMIDICCHelperControllersPerChannel;
    const int cc = static_cast<int>(offset) % kMIDICCHelperControllersPerChannel;
    const bool rpnClass = cc == 98 || cc == 99 || cc == 100 || cc == 101 || cc == 6 || cc == 38;
    log.Log("midi", rpnClass ? CLog::kDebug : CLog::kInfo, "setParamNormalized: midi cc ", cc, " chan ", channel,
            " val ", value);
    const float f = static_cast<float>(value);
    if (rpnClass)
    {
        const auto step = static_cast<uint8_t>(std::clamp(std::lround(value * 127.0), 0L, 127L));
        const MidiRPN::Message message = mMidiRpn.OnControlChange(cc, step, channel);
        if (message.valid)
        {
            ParamId target = kInvalidParamId;
            ParamValue mapped;
            if (!MapNrpnToParam(target, mapped, message))
                return Steinberg::kResultFalse;
            if (target != kInvalidParamId)
                SetParam(OriginCode(EditOrigin::kNrpn), target, mapped);
            return Steinberg::kResultOk;
        }
    }
    if (const std::optional<Steinberg::tresult> bank = HandleBankSelect(cc, channel, f))
        return *bank;
    IMidiAssignmentManager* assignments = GetMidiAssignmentManager();
    if (assignments == nullptr)
    {
        log.Log("midi", CLog::kInfo, " Param midi ", tag, " not assigned");
        return Steinberg::kResultOk;
    }
    LearnMidiController(cc, channel);
    if (assignments->IsMidiLearnActive())
        return Steinberg::kResultOk; // the message is the learner's
    const MidiCCAssignment assignment = assignments->GetMidiAssignment(cc, channel, true);
    if (!assignment.found)
    {
        if (!rpnClass)
            log.Log("midi", CLog::kInfo, " Param midi ", tag, " not assigned");
        return Steinberg::kResultOk;
    }
    const ParamId target = assignment.paramId;
    for (const uint32_t browse : {5u, 7u})
        if (const std::optional<ParamId> reserved = GetReservedVstParamId(browse, 0); reserved && *reserved == target)
            setHelper(0.5);
    float mapped = (assignment.max - assignment.min) * f + assignment.min;
    const int mode = assignment.takeoverMode;
    if (mode == 3)
        assignments->ApplyTakeoverMode(0, cc, channel, mode, mapped, mapped);
    ParamInterface& param = GetParam(target);
    if (!param.GetParamValue().IsFloat())
        return Steinberg::kResultFalse;
    const float current = param.GetParamValue().GetFloat();
    float next = mapped;
    bool follows = true; // stays true when no take-over decision is asked for
    if (assignment.isRelative)
    {
        constexpr float kRelativeCentre = 0.503937f; // 64/127
        next = std::clamp((f - kRelativeCentre) * (assignment.max - assignment.min) + current, assignment.min,
                          assignment.max);
    }
    else if (mode != 3)
    {
        next = current;
        follows = assignments->ApplyTakeoverMode(0, cc, channel, mode, mapped, next);
        if (mode != 0 || mapped != current)
            SetParam(OriginCode(EditOrigin::kTakeoverDisplay), target, mapped);
    }
    if (follows && !(assignment.onlyIfChanged && next == current))
        SetParam(OriginCode(EditOrigin::kMidiController), target, next);
    ShowControllerMove(target, next, cc, mode == 4, follows);
    return Steinberg::kResultOk;
}

void BaseController::ShowControllerMove(ParamId id, float value, int cc, bool pickUp, bool followed)
{
    // A keyboard that shows values on its own screen takes the display over from the editor:
    // every slot GUI ends its touched-parameter display and hides its tooltip, then the
    // keyboard gets a popup of the moved parameter.
    if (!mOutputMidiManager)
        return;
    const ControllerDefinition& definition =
        mOutputMidiManager->GetControllerByName(mOutputMidiManager->GetCurrentControllerName());
    if ((definition.mFlags & kControllerFlagDisplayValues) == 0)
        return;
    EndTouchedDisplays(*this);
    if (mOutputHWManager)
        mOutputHWManager->ShowParameter(id, value, cc, pickUp, followed);
}

bool BaseController::MapNrpnToParam(ParamId& outId, ParamValue& outValue, const MidiRPN::Message& message)
{
    IMidiAssignmentManager* assignments = GetMidiAssignmentManager();
    if (assignments == nullptr)
        return false;
    const MidiAssignmentConfig& config = assignments->GetCurrentMidiConfig(true);
    if (config.GetName().empty())
        return false;
    int id = kInvalidParamId;
    const bool found = message.isNRPN ? config.GetParamOfNRPN(message.number, message.channel, id)
                                      : config.GetParamOfRPN(message.number, message.channel, id);
    if (!found || message.value > 0x3FFF)
        return false;
    const int32_t mode = mOutputMidiManager ? mOutputMidiManager->GetRpnValueMode() : 1;
    float normalized = 0.0f;
    if (mode == 1)
    {
        // Read linearly over the 14 bits (1/16383 per step).
        normalized = std::min(1.0f, static_cast<float>(message.value) * 0.00006103888f);
    }
    else if (mode == 0)
    {
        // Signed 14 bits centred on 8192, in the parameter's own units.
        const float value = static_cast<float>(message.value);
        const float centred = message.value < 8192 ? value / 8192.0f : value / 8192.0f - 2.0f;
        const ParamDescriptor& descriptor = GetParamDescriptor(static_cast<ParamId>(id));
        const float scale = descriptor.mRpnScaleFactor != 0.0f ? descriptor.mRpnScaleFactor : 1.0f;
        const float plain = centred / scale;
        const float low = std::min(descriptor.mMapping.GetMin(), descriptor.mMapping.GetMax());
        const float high = std::max(descriptor.mMapping.GetMin(), descriptor.mMapping.GetMax());
        if (!(plain >= low && plain <= high))
            return false;
        normalized = descriptor.mMapping.ToNormalized(plain);
    }
    else
        return false;
    CLog::GetInstance().Log("midi", CLog::kNotice, "midi ", message.isNRPN ? "NRPN " : "RPN ", message.number, " val ",
                            normalized);
    outId = id;
    outValue = ParamValue(normalized);
    return true;
}

bool BaseController::HandleProgramChangeParam(Steinberg::Vst::ParamID tag, float value, int32_t inputChannel)
{
    const ParamId id = static_cast<ParamId>(tag);
    if (id == kInvalidParamId || IsInternalParamId(id) || GetSlotFromParamId(id) != 0 ||
        (GetParamDescriptor(id).mHostFlags & Steinberg::Vst::ParameterInfo::kIsProgramChange) == 0)
        return false;
    const std::optional<ParamId> base = GetReservedVstParamId(kVstProgramChange0, 0);
    if (!base)
        return false;
    const int32_t channel = id - *base;
    CLog::GetInstance().Log("midi", CLog::kNotice, "Program Change message catch to select a preset chan ", channel,
                            " val ", value);
    if (inputChannel != 0 && inputChannel != channel + 1)
        return false;
    if (mPresetManager != nullptr)
        RequireBrowserController().LoadResultAt(static_cast<int32_t>(std::lround(static_cast<double>(value) * 127.0)));
    return true;
}

bool BaseController::SetParam(int32_t origin, ParamId id, const ParamValue& value)
{
    if (!platform::vst3::IsMessageThreadOrLockHolder())
    {
        // Posted to the message thread, where it runs while this controller still lives (the
        // destructor detaches the listener under the message lock).
        mMessageListener->Post(PostMessageToMessageQueue::kSetParam, origin, id, value);
        return true;
    }
    if (id == kInvalidParamId || GetSlotFromParamId(id) >= kMaxInstrumentSlots)
        return false;
    return EditParam(origin, id, value);
}

bool BaseController::SetParam(int32_t origin, ParamId id, ParamValue&& value)
{
    if (platform::vst3::IsMessageThreadOrLockHolder())
        return SetParam(origin, id, static_cast<const ParamValue&>(value));
    mMessageListener->Post(PostMessageToMessageQueue::kSetParam, origin, id, std::move(value));
    return true;
}

bool BaseController::SetParamValueFromAnyThread(int32_t origin, ParamId id, ParamValue&& value)
{
    if (platform::vst3::IsMessageThreadOrLockHolder())
        return SetParamValueFromAnyThread(origin, id, static_cast<const ParamValue&>(value));
    mMessageListener->Post(PostMessageToMessageQueue::kSetParamFromAnyThread, origin, id, std::move(value));
    return true;
}

bool BaseController::SetParamValueFromAnyThread(int32_t origin, ParamId id, const ParamValue& value)
{
    if (!platform::vst3::IsMessageThreadOrLockHolder())
    {
        mMessageListener->Post(PostMessageToMessageQueue::kSetParamFromAnyThread, origin, id, value);
        return true;
    }
    const BaseParameter* param = FindParameter(id);
    if (param == nullptr || param->GetParamValue().IsFloat() != value.IsFloat())
        return false;
    if (param->GetParamValue() == value)
        return true;
    return EditParam(origin, id, value);
}

bool BaseController::IsMidiHelperParam(ParamId id)
{
    const InstrumentParamDesc& table = GetProductParamDesc();
    if (!table.HasMIDICCHelpers() || id < 0)
        return false;
    const uint32_t first = table.GetFirstMIDICCHelperVstIndex();
    const auto tag = static_cast<uint32_t>(id);
    return tag >= first && tag < first + InstrumentParamDesc::kMIDICCHelperCount;
}

bool BaseController::EditParam(int32_t origin, ParamId id, const ParamValue& edit)
{
    BaseParameter* param = FindParameter(id);
    if (param == nullptr)
    {
        LogParamNotFound(id);
        return false;
    }
    // The host edit that set the automation id gives it back on every way out, a throw included.
    struct AutomationReset
    {
        BaseController& controller;
        int32_t origin;
        ParamId id;
        ~AutomationReset()
        {
            if (origin != EditOrigin::kHost || id != controller.mParamIdAutomation)
                return;
            controller.mParamIdAutomation = kInvalidParamId;
            try
            {
                CLog::GetInstance().Log("parameters", CLog::kInfo, "Reset mParamIdAutomation to -1");
            }
            catch (...)
            {
            }
        }
    } const automationReset{*this, origin, id};
    // A float value is finite; a host parameter's lies in 0..1, or is a MIDI controller helper's
    // no-value marker.
    ParamValue value = edit;
    if (edit.IsFloat())
    {
        const float number = edit.GetFloat();
        if (!std::isfinite(number))
        {
            CLog::GetInstance().Log("parameters", CLog::kError, "Non-finite value refused for parameter ", id);
            return false;
        }
        if (!IsInternalParamId(id) && (number < 0.0f || number > 1.0f) &&
            !(number == kNoValueMarker && IsMidiHelperParam(id)))
            value = ParamValue(std::clamp(number, 0.0f, 1.0f));
    }
    const auto hostId = static_cast<Steinberg::Vst::ParamID>(id);
    const bool singleShot = origin == EditOrigin::kSingleShot && IsSlot0HostParam(id);
    if (singleShot)
        beginEdit(hostId);

    const ParamDescriptor& descriptor = GetParamDescriptor(id);
    const bool accepted = AcceptsEditValue(descriptor, value);
    bool stored = false;
    // That host reports program changes as processor outputs: they select the program.
    if (accepted && mHostFamily == kHostFamilyProTools && origin == EditOrigin::kProcessor && value.IsFloat() &&
        (descriptor.mHostFlags & Steinberg::Vst::ParameterInfo::kIsProgramChange) != 0)
    {
        HandleProgramChangeParam(hostId, value.GetFloat(), mMidiChannelIndex);
        if (singleShot)
            endEdit(hostId);
        return true;
    }
    if (accepted)
    {
        if (origin == EditOrigin::kHost && !IsInternalParamId(id) && mParamIdAutomation == kInvalidParamId)
        {
            CLog::GetInstance().Log("parameters", CLog::kInfo, "Set mParamIdAutomation to ", id);
            mParamIdAutomation = id;
        }
        // Recorded before the write: the record reads the current value as its "before".
        if (IsUserEditOrigin(origin))
            AddParamUndoRecord(origin, id, value, false);
        ReportPresetModified(origin, id, descriptor, value, param->GetParamValue());
        stored = WriteEditValue(*param, value, origin);
        // A takeover display ends here: the value was shown, not stored.
        if (stored)
        {
            ShowEditOnParts(origin, id, param->GetParamValue());
            if (origin == EditOrigin::kMacro || origin == EditOrigin::kNrpn)
                SilenceOnMidiChannelChange(id);
            ApplyMappingEdit(origin, id, param->GetParamValue());
            ForwardEdit(origin, id, descriptor, param->GetParamValue());
        }
        else if (origin == EditOrigin::kTakeoverDisplay)
            ShowEditOnParts(origin, id, value); // the position shown, as an edit would be
    }
    if (singleShot)
        endEdit(hostId);
    return stored;
}

void BaseController::ShowEditOnParts(int32_t origin, ParamId id, const ParamValue& value)
{
    // The main select button held: the edit stays on the main part.
    if (!value.IsFloat() || (mMappingMgr && mMappingMgr->IsSlotSelectHeld(0)))
        return;
    if (mMappingMgr && (mMappingMgr->IsSlotSelectHeld(1) || mMappingMgr->IsSlotSelectHeld(2)))
    {
        TransferEditToParts(id, value.GetFloat());
        return;
    }
    for (const auto& [other, number] : GetValuesFollowingEdit(id, value.GetFloat()))
        SetParam(origin, other, number);
}

void BaseController::SilenceOnMidiChannelChange(ParamId id)
{
    // Notes of the channel left behind would hang: all sounds off, and every key released.
    const std::optional<ParamId> channel = GetReservedInternalParamId(kReservedMidiChannel, 0);
    if (!channel || *channel != id)
        return;
    const std::optional<ParamId> off =
        ParameterDescriptors::GetSlotParamIdFromName(mSlots[0].mInstrumentId, 0, "VST3_CtrlAllSoundsOff");
    if (!off)
        return;
    SetParam(OriginCode(EditOrigin::kEdit), *off, 1.0f);
    SetParam(OriginCode(EditOrigin::kEdit), *off, 0.0f);
    for (int note = 0; note < 128; ++note)
        PressKeyboardNote(note, false, false);
}

void BaseController::NoteSoundingState(ParamId id, const ParamValue& value)
{
    // The engine reports the notes of slot 0 it sounds on their keyboard-note parameters; the
    // console keeps them for "noteplayed". Called by the change notification of a key.
    if (!mRemoteController || !value.IsFloat())
        return;
    const std::optional<ParamId> first = GetHelperParamId(kHelperKeyboardNote1, 0);
    if (first && id >= *first && id < *first + 128)
        mRemoteController->SetNoteSounding(static_cast<int>(id - *first), value.GetFloat() > 0.0f);
}

bool BaseController::IsSlot0HostParam(ParamId id) noexcept
{
    return !IsInternalParamId(id) && GetSlotFromParamId(id) == 0;
}

bool BaseController::IsUserEditOrigin(int32_t origin) noexcept
{
    return !IsAnyOrigin(origin, {EditOrigin::kControllerOwn, EditOrigin::kLockedValues, EditOrigin::kMapping});
}

bool BaseController::AcceptsEditValue(const ParamDescriptor& descriptor, const ParamValue& value)
{
    CLog& log = CLog::GetInstance();
    const ParamValue& model = descriptor.mDefaultValue;
    if (descriptor.mHasStream)
    {
        // A stream parameter holds a stream's address: only the controller's binding writes it.
        log.Log("parameters", CLog::kError, "Stream parameter ", descriptor.mName, " is not set by edits");
        return false;
    }
    if (value.IsFloat() != model.IsFloat())
    {
        log.Log("parameters", CLog::kError, "Invalid parameter type ", descriptor.mName);
        return false;
    }
    if (!value.IsFloat() && !descriptor.HasFlag(kFlagVariableSize) && value.GetSize() > model.GetSize())
    {
        log.Log("parameters", CLog::kError, "parameter value size set (", value.GetSize(),
                ") is bigger than the param data descriptor size (", model.GetSize(), ")");
        return false;
    }
    return true;
}

bool BaseController::WriteEditValue(BaseParameter& param, const ParamValue& value, int32_t origin)
{
    if (origin == EditOrigin::kTakeoverDisplay)
    {
        param.NotifyValueChanged(value, origin);
        return false;
    }
    const bool silent = IsAnyOrigin(origin, {EditOrigin::kControllerOwn, EditOrigin::kLockedValues});
    param.SetParamValue(value, origin, silent ? BaseParameter::kNotifyNever : BaseParameter::kNotifyAlways);
    return true;
}

bool BaseController::ForcesForwarding(int32_t origin, ParamId id) const
{
    // Unnamed codes (negative, or 9 and above) count as forced, like kUnassigned9.
    if (origin == EditOrigin::kEdit || origin < 0 || origin >= OriginCode(EditOrigin::kUnassigned9))
        return true;
    if (mHostFamily != kHostFamilyFL)
        return false;
    if (origin == EditOrigin::kMidiController)
        return true;
    // That host does not pass its own pitch-bend and mod-wheel values on to the processor.
    if (origin != EditOrigin::kHost || IsInternalParamId(id) ||
        (GetParamDescriptor(id).mHostFlags & Steinberg::Vst::ParameterInfo::kCanAutomate) != 0)
        return false;
    for (uint32_t index = 0; index < kVst3ControllerParams.size(); ++index)
    {
        const int32_t controller = kVst3ControllerParams[index].mController;
        if (controller != Steinberg::Vst::kPitchBend && controller != Steinberg::Vst::kCtrlModWheel)
            continue;
        for (uint32_t channel = 0; channel <= 16; ++channel)
            if (GetControllerParamId(index, channel) == std::optional<ParamId>(id))
                return true;
    }
    return false;
}

void BaseController::ForwardEdit(int32_t origin, ParamId id, const ParamDescriptor& descriptor, const ParamValue& stored)
{
    // The forward flag sends every edit of the parameter, whatever its origin.
    const bool forward = (ForcesForwarding(origin, id) && mInitialized && !IsTerminating()) ||
                         descriptor.HasFlag(kFlagAudioSamplePath);
    if ((forward || origin == EditOrigin::kProcessor) && descriptor.HasFlag(kFlagSavedInPrefFile) && mInitialized)
        SaveSlotPreferences(GetSlotFromParamId(id), id);
    if (!forward)
        return;
    CLog& log = CLog::GetInstance();
    if (!IsSlot0HostParam(id))
    {
        const uint32_t slot = GetSlotFromParamId(id);
        // A part parameter a macro drives reaches the processor through the macro's own edit.
        if (slot != 0 && IsAnyOrigin(origin, {EditOrigin::kMacro, EditOrigin::kNrpn}) && IsDrivenByMacro(id))
            return;
        const bool noProcessor =
            mPlugInsManager && (slot >= mPlugInsManager->GetSlotCount() || mPlugInsManager->GetActiveHandler(slot) == nullptr ||
                                mPlugInsManager->GetActiveSlot(slot).mBindingPending);
        if (noProcessor)
            return;
        const PolyLimiter* limiter = slot < mSlots.size() ? mSlots[slot].mPolyLimiter.get() : nullptr;
        const std::optional<float> overridden = limiter ? limiter->FindOverriddenValue(id) : std::nullopt;
        SendParamToProcessor(id, overridden ? ParamValue(*overridden) : stored);
    }
    else if (mHostFamily == kHostFamilyProTools && mParamIdAutomation != kInvalidParamId && mParamIdAutomation != id)
    {
        log.Log("parameters", CLog::kWarning, "dont performEdit ", id, " (", descriptor.mName, ") during parameter ",
                mParamIdAutomation, " automation. Send directly to the processor.");
        SendParamToProcessor(id, stored);
    }
    else if (stored.IsFloat() && !IsSingleMappingSource(id))
    {
        log.Log("parameters", CLog::kNotice, "[performEdit] ", id, " ", descriptor.mName);
        if (performEdit(static_cast<Steinberg::Vst::ParamID>(id), static_cast<double>(stored.GetFloat())) !=
                Steinberg::kResultOk &&
            !IsTerminating())
            log.Log("message", CLog::kWarning, "could not send vst param perform edit : id ", id, " name ",
                    descriptor.mName, " value ", stored.GetFloat());
    }
}

void BaseController::ReportPresetModified(int32_t origin, ParamId id, const ParamDescriptor& descriptor,
                                          const ParamValue& value, const ParamValue& stored)
{
    if (mPresetManager == nullptr || !IsUserEditOrigin(origin))
        return;
    if (origin == EditOrigin::kProcessor && !descriptor.mUpdatePresetChangeFromEngine)
        return;
    const bool marks = descriptor.HasFlag(kFlagSavedInState) || descriptor.HasFlag(kFlagSavedInPreset) ||
                       descriptor.HasFlag(kFlagSavedInPrefFile);
    if (!marks || descriptor.HasFlag(kFlagNotSetModified) || mPresetManager->IsPresetLoading())
        return;
    if (IsSlotTransitionInProgress())
        return;
    if (mSuppressPresetModified || (mMappingMgr && mMappingMgr->mRestoringControllerState))
        return;
    if (origin != EditOrigin::kHost && value == stored)
        return;
    mPresetManager->OnPresetParameterEdited(id, GetSlotFromParamId(id), descriptor.mSingleId);
}

bool BaseController::IsSlotTransitionInProgress() const noexcept
{
    for (const SlotInfo& slot : mSlots)
    {
        const int32_t swap = slot.mSwapState.load(std::memory_order_acquire);
        if (swap == SlotInfo::kSwapRequested || swap == SlotInfo::kSwapInProgress)
            return true;
    }
    return false;
}

void BaseController::SendParamToProcessor(ParamId id, const ParamValue& value)
{
    const std::string& name = GetParamDescriptor(id).mName;
    if (!mPlugInsManager || !mProcessDataManager)
    {
        CLog::GetInstance().Log("parameters", CLog::kError, "Processor: could not process internal paramdata (id:", id,
                                ", name:", name, ") PluginManager or ProcessDataMgr not initialized");
        return;
    }
    const float number = value.IsFloat() ? value.GetFloat() : 0.0f;
    const void* data = value.IsFloat() ? static_cast<const void*>(&number) : static_cast<const void*>(value.GetData());
    const auto size = static_cast<uint32_t>(value.IsFloat() ? sizeof(float) : value.GetSize());
    if (!mProcessDataManager->PushParamDataToProcessorFromUIThread(static_cast<uint32_t>(id), data, size))
        CLog::GetInstance().Log("parameters", CLog::kError, "Processor: could not process internal paramdata (id:", id,
                                ", name:", name, ")");
}

// ---- Messages and bulk notification -------------------------------------------------------

void BaseController::PostParamMessage(int32_t kind, int32_t argument, float value)
{
    if (kind == PostMessageToMessageQueue::kNotifySlots)
    {
        for (SlotInfo& slot : mSlots)
            slot.mNotifyPending = true;
        mMessageListener->Post(kind, argument, 0, 0.0f);
        return;
    }
    mMessageListener->Post(kind, argument, -1, value);
}

void BaseController::RequestSlotNotify(uint32_t slot, int32_t type, const std::function<void()>& callback)
{
    if (slot >= kMaxInstrumentSlots)
        return;
    if (slot == 0)
        for (SlotInfo& info : mSlots)
            info.mNotifyPending = true;
    else
        mSlots[slot].mNotifyPending = true;
    NotifySlotParams(static_cast<int32_t>(slot), type, callback);
}

void BaseController::NotifySlotParams(int32_t index, int32_t type, const std::function<void()>& callback)
{
    const bool all = index == 0 || index == -1;
    for (uint32_t slot = 0; slot < kMaxInstrumentSlots; ++slot)
    {
        if (!mSlots[slot].mNotifyPending || (all ? mSlots[slot].mInstrumentId == 0 : static_cast<int32_t>(slot) != index))
            continue;
        NotifyParamsOfSlot(slot, type, callback);
        if (callback)
            callback();
    }
    if (type != 4)
        return;
    // Type 4 ends a slot load. The loading flag is lowered even when the end-of-load step throws
    // (no browser), so a failed step never leaves the preset marked as loading.
    struct LoadingEnd
    {
        IPresetManager* manager;
        int32_t index;
        ~LoadingEnd()
        {
            if (manager == nullptr)
                return;
            try
            {
                manager->SetPresetLoading(false, index);
            }
            catch (const std::exception& error)
            {
                CLog::GetInstance().Log("preset", CLog::kError, "End of the load of slot ", index, ": ", error.what());
            }
        }
    } end{mPresetManager, index};
    FinishSlotLoad(index < 0 ? 0u : static_cast<uint32_t>(index));
}

void BaseController::NotifyParamsOfSlot(uint32_t slot, int32_t type, const std::function<void()>& callback)
{
    if (slot >= kMaxInstrumentSlots)
        return;
    CLog& log = CLog::GetInstance();
    std::optional<ParamId> loading;
    if (slot != 0 && !mRestoring)
        if ((loading = GetHelperParamId(kHelperPresetLoading, slot)))
        {
            log.Log("gui", CLog::kNotice, "[Controller] set param PresetLoading to 1");
            SetParam(OriginCode(EditOrigin::kMapping), *loading, 1.0f);
        }
    SlotContext context = GetSlotContext(slot);
    SlotInfo& info = *context.mSlot;
    info.mNotifyPending = false;
    if (info.mInstrumentId != 0)
    {
        const auto candidate = [](const ParamDescriptor& d, const BaseParameter& p) {
            return !d.HasFlag(kFlagIgnoreOnLoad) && (!d.HasFlag(kFlagOptimizeLoad) || p.HasChangedSinceLastNotification());
        };
        for (size_t index = 0; index < info.mInternalParameters.size(); ++index)
        {
            const BaseParameter& param = *info.mInternalParameters[index];
            const ParamDescriptor& d = GetParamDescriptor(param.GetId());
            if (candidate(d, param) &&
                (type != 4 || d.HasFlag(kFlagSavedInPreset) || (mInitialized && mRestoring && d.HasFlag(kFlagSavedInState))))
                context.mNotifier->NotifyParamChanged(param.GetId(), param.GetParamValue(), type);
        }
        if (callback)
            callback();
        const size_t hostCount = slot == 0 ? static_cast<size_t>(context.mVstParameters->getParameterCount())
                                           : info.mVstParameters.size();
        for (size_t index = 0; index < hostCount; ++index)
        {
            const ParamId id = MakeParamId(slot, static_cast<uint32_t>(index), false);
            const BaseParameter* param = GetSlotVstParam(id, context);
            if (param == nullptr)
                continue;
            const ParamDescriptor& d = GetParamDescriptor(id);
            if (d.HasFlag(kFlagIgnoreOnLoad))
                continue;
            const bool optimized = !d.HasFlag(kFlagOptimizeLoad) || param->HasChangedSinceLastNotification();
            if ((type == 4 && d.HasFlag(kFlagSavedInPreset) && optimized) || (type == 1 && optimized) ||
                (type != 4 && type != 1))
                context.mNotifier->NotifyParamChanged(id, param->GetParamValue(), type);
        }
    }
    if (loading)
    {
        log.Log("gui", CLog::kNotice, "[Controller] set param PresetLoading to 0");
        SetParam(OriginCode(EditOrigin::kMapping), *loading, 0.0f);
    }
}

bool BaseController::IsSingleMappingSource(ParamId id) const
{
    if (!mMappingMgr || id == kInvalidParamId)
        return false;
    const ParamDescriptor& descriptor = GetParamDescriptor(id);
    return descriptor.HasMappingRole(kRoleMappable) && descriptor.mMappingCount == 1 && descriptor.mMappingIndex == -1;
}

bool BaseController::IsDrivenByMacro(ParamId id) const
{
    if (!mMappingMgr)
        return false;
    MacroDrivers drivers;
    mMappingMgr->FindMacroOfParam(id, drivers);
    for (uint32_t index = 0; index < drivers.count; ++index)
        if (drivers.drivers[index].macroId != -1)
            return true;
    return false;
}

ParamId BaseController::ResolveGestureParamId(ParamId id) const
{
    if (!mMappingMgr || id == kInvalidParamId)
        return id;
    ParamId resolved = id;
    int32_t found = -1;
    // A single-mapping source stands for the macro it drives.
    if (IsSingleMappingSource(id) && mMappingMgr->GetSingleMappedTarget(id, found) && found != -1)
        resolved = found;
    // A mapping's range and envelope parameters stand for the mapping's target.
    const ParamDescriptor& descriptor = GetParamDescriptor(id);
    constexpr uint32_t kRangeRoles =
        (1u << kRoleMappingAmountEnvParam) | (1u << kRoleMappingMinValueParam) | (1u << kRoleMappingMaxValueParam);
    if ((descriptor.mMappingRoles & kRangeRoles) != 0 && descriptor.mMappingIndex >= 0)
    {
        const uint32_t slot = GetSlotFromParamId(id);
        found = -1;
        for (uint32_t candidate = 0; candidate < 3 && found == -1; ++candidate)
            if ((slot == 0) == (candidate == 0) &&
                !mMappingMgr->GetTargetOfNamedSource(descriptor.mMappableParam, found,
                                                     static_cast<uint64_t>(descriptor.mMappingIndex),
                                                     static_cast<uint8_t>(candidate)))
                found = -1;
        if (found != -1)
            resolved = found;
    }
    // A part parameter stands for the first macro that drives it without a hardware mapping.
    const uint32_t slot = GetSlotFromParamId(resolved);
    if (slot == 1 || slot == 2)
    {
        MacroDrivers drivers;
        mMappingMgr->FindMacroOfParam(resolved, drivers);
        for (uint32_t index = 0; index < drivers.count; ++index)
            if (drivers.drivers[index].macroId != -1 && drivers.drivers[index].hardwareMappingId == -1)
            {
                resolved = drivers.drivers[index].macroId;
                break;
            }
    }
    return resolved;
}

bool BaseController::BeginEdit(int32_t origin, ParamId param)
{
    // The answer tells whether the gesture is recorded for undo.
    const bool recorded = ShouldRecordUndo(origin, param);
    BeginUndoGesture(origin, param);
    const ParamId id = ResolveGestureParamId(param);
    // Host gestures are opened once per id and closed once: a second gesture on another id
    // keeps the first open at the host rather than leaving it unended.
    if (id == kInvalidParamId || IsInternalParamId(id) || GetSlotFromParamId(id) != 0)
        return recorded;
    if (mOpenGestures.count(id) != 0)
        return recorded;
    CLog& log = CLog::GetInstance();
    if (mEditedParam != kInvalidParamId)
        log.Log("parameters", CLog::kError, "[BeginEdit] Currently editing param ", mEditedParam,
                " while receiving another param ", id);
    mEditedParam = id;
    mOpenGestures.insert(id);
    log.Log("parameters", CLog::kNotice, "[BeginEdit] ", id);
    beginEdit(static_cast<Steinberg::Vst::ParamID>(id));
    return recorded;
}

void BaseController::EndEdit(int32_t origin, ParamId param)
{
    EndUndoGesture(origin, param);
    const ParamId id = ResolveGestureParamId(param);
    if (id == kInvalidParamId || IsInternalParamId(id) || GetSlotFromParamId(id) != 0)
        return;
    CLog& log = CLog::GetInstance();
    if (mOpenGestures.erase(id) == 0)
    {
        log.Log("parameters", CLog::kError, "[EndEdit] Trying to end parameter ", id,
                " while the edited parameter is ", mEditedParam);
        return;
    }
    log.Log("parameters", CLog::kNotice, "[EndEdit] ", id);
    endEdit(static_cast<Steinberg::Vst::ParamID>(id));
    if (mEditedParam == id)
        mEditedParam = mOpenGestures.empty() ? kInvalidParamId : *mOpenGestures.rbegin();
}

void BaseController::SetParamName(ParamId id, const std::string& name)
{
    BaseParameter* param = id == kInvalidParamId ? nullptr : FindParameter(id);
    if (param == nullptr || param->GetName() == name)
        return;
    param->SetName(name.empty() ? GetParamDescriptor(id).mDisplayName : name);
    if (mInitialized && !IsInternalParamId(id) && !IsPresetLoading() && !mRestoring && componentHandler != nullptr)
        componentHandler->restartComponent(Steinberg::Vst::kParamTitlesChanged);
}

float BaseController::ConvertToNormalized(ParamId id, float plainValue)
{
    ParamInterface& param = GetParam(id);
    if (auto* host = dynamic_cast<VstParam*>(&param))
        return static_cast<float>(host->toNormalized(plainValue));
    return plainValue;
}

void BaseController::SetParamMapping(ParamId id, const MappingTools::PotardMapper& mapping)
{
    if (id == kInvalidParamId)
        return;
    SlotContext context = GetSlotContextOfId(id);
    if (VstParam* param = IsInternalParamId(id) ? nullptr : GetSlotVstParam(id, context))
        param->SetMapping(mapping);
    if (SlotDescriptorCopies* copies = OwnDescriptorCopies(id, context))
        copies->SetMapping(RemoveSlotFromParamId(id), mapping);
}

void BaseController::SetParamUnit(ParamId id, const std::string& unit)
{
    if (id == kInvalidParamId)
        return;
    SlotContext context = GetSlotContextOfId(id);
    if (IsInternalParamId(id))
    {
        if (InternalParam* param = GetInternalParamRecord(id))
            param->SetUnits(unit);
    }
    else if (VstParam* param = GetSlotVstParam(id, context))
        param->SetUnits(unit);
    if (SlotDescriptorCopies* copies = OwnDescriptorCopies(id, context))
        copies->SetUnit(RemoveSlotFromParamId(id), unit);
}

void BaseController::SetParamDefaultValue(ParamId id, float value)
{
    if (BaseParameter* param = FindParameter(id))
        param->SetValue(value);
}

void BaseController::SetParamLinkedMaster(ParamId /*id*/, ParamId /*masterId*/)
{
    // The linked master lives in the controller's descriptor copies, which join with the
    // linked-parameter road of the edit issue.
}

bool BaseController::SetMono(bool monoInput, bool monoOutput)
{
    bool found = false;
    const auto set = [&](uint32_t helper, float value) {
        if (const std::optional<ParamId> id = GetHelperParamId(helper, 0))
        {
            SetParam(OriginCode(EditOrigin::kProcessor), *id, value);
            found = true;
        }
    };
    set(9, monoInput && monoOutput ? 1.0f : 0.0f);
    set(10, monoInput ? 1.0f : 0.0f);
    set(11, monoOutput ? 1.0f : 0.0f);
    return found;
}

void BaseController::ResetMidiControllerSelection()
{
    if (const std::optional<ParamId> id = GetReservedInternalParamId(kReservedMidiController, 0))
        SetParam(OriginCode(EditOrigin::kEdit), *id, 0.0f);
}

// ---- Slots ---------------------------------------------------------------------------------

InstrumentParamDesc& BaseController::GetProductParamDesc()
{
    return InstrumentParamDescArray::GetInstance().Get(mProductInstrumentId);
}

uint32_t BaseController::GetSlotInstrumentId(uint32_t slot)
{
    return slot < kMaxInstrumentSlots ? SlotsForThisThread()[slot].mInstrumentId : 0;
}

bool BaseController::HasSlotInstrument(uint32_t slot)
{
    return GetSlotInstrumentId(slot) != 0;
}

uint32_t BaseController::GetCurrentSlotInstrumentId(uint32_t slot) const
{
    return slot < kMaxInstrumentSlots ? mSlots[slot].mInstrumentId : 0;
}

uint32_t BaseController::GetPendingSlotInstrumentId(uint32_t slot) const
{
    return slot < kMaxInstrumentSlots ? mPendingSlots[slot].mInstrumentId : 0;
}

int BaseController::GetPendingLoadState() const
{
    return mPresetManager ? mPresetManager->GetPendingLoadStateOnCallingThread() : 0;
}

int BaseController::IsPendingLoad()
{
    return GetPendingLoadState();
}

bool BaseController::IsSlotGuiVisible(uint32_t slot)
{
    return slot < kMaxInstrumentSlots && mGuiVisible[slot].load(std::memory_order_acquire);
}

bool BaseController::IsGuiBusy() const
{
    return std::any_of(mSlots.begin(), mSlots.end(), [](const SlotInfo& slot) { return slot.mGuiBuilding; });
}

bool BaseController::IsPresetManagerFlagSet() const
{
    return mPresetManager != nullptr && mPresetManager->GetStateFlag();
}

bool BaseController::IsBusy() const
{
    return std::any_of(mSlots.begin(), mSlots.end(), [](const SlotInfo& slot) { return slot.mGuiBuilding; }) ||
           IsPresetLoading() || mRestoring;
}

} // namespace Corvane::WrapperLib
