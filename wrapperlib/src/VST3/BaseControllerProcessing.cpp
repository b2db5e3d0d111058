// Processing set-up, slot locks and processors, units and program lists, slot preferences.

#include "wrapperlib/src/VST3/BaseController.h"

#include "wrapperlib/src/CorvaneProcessor/Hosting/PlugInHandler.h"
#include "wrapperlib/src/CorvaneProcessor/Manager/PlugInsManager.h"
#include "wrapperlib/src/CorvaneProcessor/Mixer/PlugInsMixer.h"
#include "wrapperlib/src/CorvaneProcessor/Mixer/ProcessDataManagerRoad.h"
#include "wrapperlib/src/CorvaneProcessor/ProcessData/ProcessDataManager.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"
#include "wrapperlib/src/VST3/ControllerDiagnostics.h"
#include "wrapperlib/src/actions/EngineCache.h"
#include "wrapperlib/src/actions/PolyLimiter.h"

#include <pluginterfaces/base/ustring.h>

#include <chrono>
#include <cmath>

namespace Corvane::WrapperLib
{
namespace
{
/// A UTF-16 copy of an ASCII text, each character one code unit, cut to 127.
void ToString128(const std::string& text, Steinberg::Vst::String128 out)
{
    size_t length = std::min<size_t>(text.size(), 127);
    for (size_t index = 0; index < length; ++index)
        out[index] = static_cast<Steinberg::Vst::TChar>(static_cast<unsigned char>(text[index]));
    out[length] = 0;
}

const Steinberg::tchar* Name(const char16_t* text)
{
    return reinterpret_cast<const Steinberg::tchar*>(text);
}
} // namespace

/// One slot of the controller as the processor manager reads it when it binds an engine.
class BaseController::SlotSource final : public ISlotParameterSource
{
public:
    SlotSource(BaseController& controller, const SlotContext& context) : mController(controller), mContext(context) {}

    uint32_t GetSlotIndex() const override { return mContext.mSlotId; }
    InstrumentParamDesc& GetInstrumentDescriptors() override
    {
        return InstrumentParamDescArray::GetInstance().Get(mContext.mSlot->mInstrumentId);
    }
    std::optional<float> GetCurrentValue(ParamId id, bool& outModified) override
    {
        const BaseParameter* param = Find(id);
        if (param == nullptr || !param->GetParamValue().IsFloat())
            return std::nullopt;
        outModified = param->HasChangedSinceLastNotification();
        return param->GetParamValue().GetFloat();
    }
    std::optional<std::span<const uint8_t>> GetCurrentData(ParamId id) override
    {
        const BaseParameter* param = Find(id);
        if (param == nullptr || param->GetParamValue().IsFloat())
            return std::nullopt;
        return std::span<const uint8_t>(param->GetParamValue().GetData(), param->GetParamValue().GetSize());
    }
    ParamId GetLoadingParamId() override
    {
        const std::optional<ParamId> id = mController.GetHelperParamId(4, mContext.mSlotId);
        return id ? *id : kInvalidParamId;
    }
    std::span<const ExtraParam> GetExtraParams() override { return {}; }

private:
    const BaseParameter* Find(ParamId id)
    {
        if (IsInternalParamId(id))
        {
            const uint32_t index = (static_cast<uint32_t>(id) & ~kInternalParamBit) - mContext.mSlotId * kParamIdSlotStride;
            return index < mContext.mSlot->mInternalParameters.size() ? mContext.mSlot->mInternalParameters[index].get()
                                                                      : nullptr;
        }
        return GetSlotVstParam(id, mContext);
    }

    BaseController& mController;
    SlotContext mContext;
};

// ---- Processing set-up ---------------------------------------------------------------------

bool BaseController::InitProcessing()
{
    bool result = true;
    CLog& log = CLog::GetInstance();
    static const char16_t kStereoOut[] = u"Stereo Out";
    static const char16_t kMidiIn[] = u"Midi In";
    static const char16_t kStereoIn[] = u"Stereo In";
    static const char16_t kSidechain[] = u"Sidechain";
    static const char16_t kMidiOut[] = u"Midi Out";
    AddAudioOutput(Name(kStereoOut), Steinberg::Vst::SpeakerArr::kStereo);
    AddEventInput(Name(kMidiIn), 16);

    mPlugInsMixer.reset();
    mMixerRoad.reset();
    mPlugInsManager = std::make_unique<PlugInsManager>();
    mProcessDataManager = std::make_unique<ProcessDataManager>();
    mMixerRoad = std::make_unique<ProcessDataManagerRoad>(*mProcessDataManager);
    mPlugInsMixer = std::make_unique<PlugInsMixer>(*mMixerRoad, *mPlugInsManager);

    if (mSlots[0].mPolyLimiter)
        mSlots[0].mPolyLimiter->SetInstrument(kProductInstrumentId, false);

    if (!mPlugInsManager->Init(this, nullptr))
    {
        result = false;
        log.Log("init", CLog::kError, "mPlugInsManager->Init(this) failed: ", "BaseControllerProcessing.cpp:", __LINE__,
                " [ ", __func__, " ] ");
    }
    const auto start = std::chrono::steady_clock::now();
    if (!mPlugInsManager->LoadPlugInsFactories())
    {
        result = false;
        log.Log("init", CLog::kError, "mPlugInsManager->LoadPlugInsFactories() failed: ",
                "BaseControllerProcessing.cpp:", __LINE__, " [ ", __func__, " ] ");
    }
    else
    {
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        log.Log("performance", CLog::kInfo, "Audio Engine Creation : ", elapsed.count(), " ms");
    }

    if (EngineCache* cache = mSlots[0].mEngineCache.get())
    {
        std::map<int32_t, PlugInsManager::EngineCacheSetting> settings;
        for (const auto& [processor, limits] : cache->GetCountLimits())
            settings[processor] = {limits.mMinCount, limits.mMaxCount};
        mPlugInsManager->SetEngineCacheSettings(std::move(settings));
        mPlugInsManager->SetEngineCacheCapacity(cache->GetMaxCount());
        if (mPlugInsManager->AreProcessorsLoaded())
            mPlugInsManager->InitAudioEngineCache();
        mPlugInsManager->SetPresetTransitionKind(static_cast<uint32_t>(cache->GetTransitionKind()));
        mPlugInsManager->SetWaitForAsyncLoad(cache->GetWaitForAsyncLoad());
    }

    mProcessDataManager->SetUp(this, &mPlugInsManager->GetProcessorSlots());
    if (const std::optional<ParamId> cpu = GetReservedInternalParamId(6, 0))
        mPlugInsMixer->SetCpuLoadParamId(static_cast<uint32_t>(*cpu));

    if (mPlugInsManager->GetSlotCount() > 0)
    {
        mPlugInsManager->LockSlot(true, 0);
        const SlotGuard unlock{this};
        if (PlugInHandler* handler = mPlugInsManager->GetActiveHandler(0))
        {
            mProcessDataManager->SetUpFeedbackStreams(0, handler->GetFeedbackCount(), 0.0f);
            const Processor::Info_V6& info = handler->GetInfo();
            mMinSampleRate = info.mMinSampleRate;
            mMaxSampleRate = info.mMaxSampleRate;
            // The standalone application hears of the range once its notifier exists.
            if (info.mNbInputs != 0)
                AddAudioInput(Name(kStereoIn), Steinberg::Vst::SpeakerArr::kStereo);
            if (info.mNbSideChainInputs != 0)
            {
                const bool main = IsVST2WrapperHost() || (IsStandaloneHost() && info.mNbInputs == 0);
                AddAudioInput(Name(kSidechain),
                              IsAAXHost() ? Steinberg::Vst::SpeakerArr::kMono : Steinberg::Vst::SpeakerArr::kStereo,
                              main && !IsAAXHost() ? Steinberg::Vst::kMain : Steinberg::Vst::kAux);
            }
            if (info.mNbMidiOutputPorts != 0)
                AddEventOutput(Name(kMidiOut), 0);
        }
    }
    return result;
}

bool BaseController::SetUpSlotProcessors(SlotContext& context, const PlugInsManager::BindingNotification* notification)
{
    if (!mPlugInsManager)
        return true;
    const bool twoPart = mSlots[1].mInstrumentId != 0 && mSlots[2].mInstrumentId != 0;
    for (SlotInfo& slot : mSlots)
        if (slot.mPolyLimiter)
            slot.mPolyLimiter->SetInstrument(slot.mInstrumentId, twoPart);

    bool result = true;
    const auto setUp = [&](uint32_t index, const SlotContext& slotContext) {
        if (index >= mPlugInsManager->GetSlotCount())
            return true;
        SlotSource source(*this, slotContext);
        return mPlugInsManager->SetUpSlotParameters(mPlugInsManager->GetActiveSlot(index), !mRestoring, source,
                                                    notification);
    };
    const uint32_t s = context.mSlotId;
    if (s == 0)
    {
        for (uint32_t index = 0; index < kMaxInstrumentSlots; ++index)
            if (mSlots[index].mInstrumentId != 0)
                result = setUp(index, GetSlotContext(index)) && result;
        for (uint32_t index = 0; index < kMaxInstrumentSlots; ++index)
            if (mProcessDataManager)
                mProcessDataManager->InitSlot(index);
    }
    else if (s <= 2)
    {
        if (mSlots[s].mInstrumentId != 0)
            result = setUp(s, context);
        if (mProcessDataManager)
            mProcessDataManager->InitSlot(s);
    }
    return result;
}

void BaseController::LockSlots(bool lock, uint32_t slot)
{
    if (!lock && slot == 0)
        if (const std::optional<ParamId> id = GetHelperParamId(18, 0))
            mMultiCore.store(GetParamValue(*id) > 0.5f, std::memory_order_release);
    if (!mPlugInsMixer || !mPlugInsManager)
        return;
    const uint32_t count = mPlugInsManager->GetSlotCount();
    if (slot < count)
        mPlugInsManager->LockSlot(lock, slot);
    if (slot == 0)
        for (uint32_t other = 1; other < count; ++other)
            mPlugInsManager->LockSlot(lock, other);
}

// ---- Units ---------------------------------------------------------------------------------

Steinberg::tresult PLUGIN_API BaseController::getUnitByBus(Steinberg::Vst::MediaType type,
                                                           Steinberg::Vst::BusDirection dir, Steinberg::int32 busIndex,
                                                           Steinberg::int32 channel, Steinberg::Vst::UnitID& unitId)
{
    if (type == Steinberg::Vst::kEvent && dir == Steinberg::Vst::kInput && busIndex == 0 &&
        static_cast<uint32_t>(channel) < 16)
    {
        unitId = channel + 1;
        return Steinberg::kResultOk;
    }
    return Steinberg::kResultFalse;
}

void BaseController::ClearUnits()
{
    units.clear();
    programLists.clear();
    programIndexMap.clear();
}

ParamGroups BaseController::GetParamGroups()
{
    const uint32_t count = static_cast<uint32_t>(parameters.getParameterCount());
    return BuildParamGroups(count, [this](uint32_t index) -> const ParamDescriptor& {
        return GetParamDescriptor(static_cast<ParamId>(index));
    });
}

void BaseController::BuildUnitsAndProgramLists()
{
    Steinberg::Vst::String128 name;
    ToString128("Root", name);
    addUnit(new Steinberg::Vst::Unit(name, Steinberg::Vst::kRootUnitId, Steinberg::Vst::kNoParentUnitId,
                                     Steinberg::Vst::kNoProgramListId));

    if (const std::optional<ParamId> base = GetReservedVstParamId(3, 0))
    {
        for (int32_t channel = 1; channel <= 16; ++channel)
        {
            ToString128("Program Ch" + std::to_string(channel), name);
            addUnit(new Steinberg::Vst::Unit(name, channel, Steinberg::Vst::kRootUnitId, channel - 1));
            const int32_t position = *base + channel - 1;
            if (position >= 0 && position < parameters.getParameterCount())
                parameters.getParameterByIndex(position)->setUnitID(channel);

            ToString128("ProgramList Ch" + std::to_string(channel), name);
            auto* list = new Steinberg::Vst::ProgramList(name, channel - 1, channel);
            addProgramList(list);
            for (int32_t program = 1; program <= 128; ++program)
            {
                ToString128("ProgramChange " + std::to_string(program), name);
                list->addProgram(name);
            }
        }
    }

    int32_t next = kFirstGroupUnitId;
    for (const ParamGroup& group : GetParamGroups())
    {
        const int32_t groupUnit = next++;
        ToString128(group.name, name);
        addUnit(new Steinberg::Vst::Unit(name, groupUnit, Steinberg::Vst::kRootUnitId, Steinberg::Vst::kNoProgramListId));
        const bool sectioned = group.sections.size() >= 2;
        for (const ParamGroupSection& section : group.sections)
        {
            int32_t unit = groupUnit;
            if (sectioned)
            {
                unit = next++;
                ToString128(section.name, name);
                addUnit(new Steinberg::Vst::Unit(name, unit, groupUnit, Steinberg::Vst::kNoProgramListId));
            }
            for (const auto& [index, displayName] : section.params)
                if (static_cast<int32_t>(index) < parameters.getParameterCount())
                    parameters.getParameterByIndex(static_cast<int32_t>(index))->setUnitID(unit);
        }
    }
}

// ---- Slot preferences ----------------------------------------------------------------------

bool BaseController::ApplySlotPreferences(uint32_t slot)
{
    if (slot >= kMaxInstrumentSlots)
        return true;
    SlotContext context = GetSlotContext(slot);
    SlotInfo& info = *context.mSlot;
    if (slot != 0 && info.mInstrumentId == 0)
        return true;
    const uint32_t instrument = info.mInstrumentId;
    const InstrumentParamDesc* table = GetInstrumentParamDesc(instrument);
    if (table == nullptr)
        return true;

    const auto locate = [&](const std::string& name, ParamId& outId) -> const ParamDescriptor* {
        const std::optional<ParamId> index = ParameterDescriptors::GetParamIdxFromName(instrument, name);
        if (!index)
            return nullptr;
        outId = AddSlotToParamId(*index, slot);
        const ParamDescriptor& descriptor = table->GetDescriptor(*index);
        return descriptor.HasFlag(kFlagSavedInPrefFile) ? &descriptor : nullptr;
    };
    PlugInHandler* handler =
        (slot == 0 && !mInitialized && mPlugInsManager && mPlugInsManager->GetSlotCount() > 0)
            ? mPlugInsManager->GetActiveHandler(0)
            : nullptr;

    for (const auto& entry : info.mPreferences.mParamValues)
    {
        ParamId id = kInvalidParamId;
        const ParamDescriptor* descriptor = locate(entry.first, id);
        if (descriptor == nullptr || !descriptor->mDefaultValue.IsFloat())
            continue;
        if (BaseParameter* param = GetSlotParameter(id, context))
            param->SetParamValue(entry.second, ParamOrigin::kLockedValues, BaseParameter::kNotifyNever);
        if (handler != nullptr && descriptor->mProcessorParamIndex >= 0)
            handler->SetProcessorParamValue(*descriptor, entry.second);
        if (const std::optional<ParamId> channel = GetReservedInternalParamId(5, 0); channel && *channel == id)
        {
            const size_t items = descriptor->GetItemList().texts.size();
            int32_t index = items == 0 ? 0 : static_cast<int32_t>(entry.second * static_cast<float>(items));
            mMidiChannelIndex = items == 0 ? 0 : std::clamp(index, 0, static_cast<int32_t>(items) - 1);
        }
    }
    for (const auto& entry : info.mPreferences.mDataValues)
    {
        ParamId id = kInvalidParamId;
        const ParamDescriptor* descriptor = locate(entry.first, id);
        if (descriptor == nullptr || descriptor->mDefaultValue.IsFloat())
            continue;
        if (!descriptor->HasFlag(kFlagVariableSize) && entry.second.size() > descriptor->mDefaultValue.GetSize())
            continue;
        if (BaseParameter* param = GetSlotParameter(id, context))
            param->SetParamValue(ParamValue(entry.second.data(), entry.second.size()), ParamOrigin::kLockedValues,
                                 BaseParameter::kNotifyNever);
    }
    return true;
}

bool BaseController::SaveSlotPreferences(uint32_t slot, std::optional<ParamId> id)
{
    if (slot >= kMaxInstrumentSlots)
        return true;
    SlotInfo& info = mSlots[slot];
    if (slot != 0 && info.mInstrumentId == 0)
        return true;
    const auto store = [&](ParamId paramId, const ParamDescriptor& descriptor, bool optimize) {
        if (descriptor.mDefaultValue.IsFloat())
        {
            const float value = GetParamValue(paramId);
            if (!optimize || value != descriptor.mDefaultValue.GetFloat())
                info.mPreferences.SetParamPreference(descriptor.mName, value);
        }
        else if (const std::optional<std::span<const uint8_t>> data = FindParamData(paramId))
        {
            info.mPreferences.SetDataPreference(descriptor.mName, std::vector<uint8_t>(data->begin(), data->end()));
        }
    };
    if (id)
    {
        store(*id, GetParamDescriptor(*id), false);
    }
    else if (const InstrumentParamDesc* table = GetInstrumentParamDesc(info.mInstrumentId))
    {
        for (const InstrumentParamDesc::IdAndDescriptor& entry : table->GetPrefFileParams())
            store(AddSlotToParamId(entry.mId, slot), *entry.mDescriptor,
                  entry.mDescriptor->HasFlag(kFlagOptimizeSave));
    }
    return info.mPreferences.Save();
}

} // namespace Corvane::WrapperLib
