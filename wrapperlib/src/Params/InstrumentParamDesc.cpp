#include "wrapperlib/src/Params/InstrumentParamDesc.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/mapping/PotardMapping.h"

#include <stdexcept>
#include <string>

namespace Corvane
{

InstrumentParamDesc::InstrumentParamDesc() = default;
InstrumentParamDesc::~InstrumentParamDesc() = default;

const ParamDescriptor& InstrumentParamDesc::GetDescriptor(ParamId id) const
{
    const uint32_t index = static_cast<uint32_t>(id) & ~kInternalParamBit;
    if (IsInternalParamId(id))
    {
        if (index < mInternalParamDescriptors.size())
            return mInternalParamDescriptors[index];
        CLOG("internal", CLog::kError, "out of range internal param idx ", "\n", "[LOG] ## ", "param_idx", " = ", index,
             "\n", "[LOG] ## ", "mInternalParamDescriptors.size()", " = ", mInternalParamDescriptors.size());
        return mDefaultDescriptor;
    }
    if (index < mVstParamDescriptors.size())
        return mVstParamDescriptors[index];
    CLOG("internal", CLog::kError, "out of range vst param id ", "\n", "[LOG] ## ", "inId", " = ", id, "\n", "[LOG] ## ",
         "mVstParamDescriptors.size()", " = ", mVstParamDescriptors.size());
    return mDefaultDescriptor;
}

ParamDescriptor& InstrumentParamDesc::GetDescriptorForCorvaneMandatoryParameter(ParamId id)
{
    const uint32_t index = static_cast<uint32_t>(id) & ~kInternalParamBit;
    std::deque<ParamDescriptor>& list = IsInternalParamId(id) ? mInternalParamDescriptors : mVstParamDescriptors;
    if (index >= list.size())
        THROW_CEXCEPTION("GetDescriptorForCorvaneMandatoryParameter");
    return list[index];
}

std::optional<ParamId> InstrumentParamDesc::GetParamIdxFromName(std::string_view name) const
{
    const auto found = mNameIndex.find(name);
    if (found == mNameIndex.end())
        return std::nullopt;
    return found->second;
}

bool InstrumentParamDesc::SetDisplayName(std::string_view name, std::string displayName)
{
    const std::optional<ParamId> id = GetParamIdxFromName(name);
    if (!id)
        return false;
    const uint32_t index = static_cast<uint32_t>(*id) & ~kInternalParamBit;
    std::deque<ParamDescriptor>& list = IsInternalParamId(*id) ? mInternalParamDescriptors : mVstParamDescriptors;
    if (index >= list.size())
        return false;
    list[index].mDisplayName = std::move(displayName);
    return true;
}

void InstrumentParamDesc::RegisterParamName(const std::string& name, ParamId id)
{
    if (!mNameIndex.emplace(name, id).second)
        THROW_CEXCEPTION(name + ": duplicate parameter name.");
}

void InstrumentParamDesc::AddDescriptor(const ParamDescriptor& descriptor, ParamId id)
{
    AddDescriptor(ParamDescriptor(descriptor), id);
}

void InstrumentParamDesc::AddDescriptor(ParamDescriptor&& descriptor, ParamId id)
{
    RegisterParamName(descriptor.mName, id);
    std::deque<ParamDescriptor>& list = IsInternalParamId(id) ? mInternalParamDescriptors : mVstParamDescriptors;
    list.push_back(std::move(descriptor));
    FileInCategories(list.back(), id);
}

void InstrumentParamDesc::FileInCategories(const ParamDescriptor& descriptor, ParamId id)
{
    const bool savedInState = descriptor.HasFlag(kFlagSavedInState);
    const bool savedInPreset = descriptor.HasFlag(kFlagSavedInPreset);

    if (descriptor.HasAnyMappingRole())
        mMappingRoleParams.push_back({id, &descriptor});
    if (descriptor.HasFlag(kFlagSavedInPrefFile))
        mPrefFileParams.push_back({id, &descriptor});
    if (!descriptor.mVersionedMappings.empty())
        mVersionedMappingParams.push_back(&descriptor);
    if (savedInState && !savedInPreset)
        mStateOnlyParams.push_back(id);
    if (!savedInState && !savedInPreset && !descriptor.HasFlag(kFlagResetOnLoad))
        mUnsavedParams.push_back(id);
    if (descriptor.HasFlag(kFlagOptimizeLoad))
        mOptimizedLoadParams.push_back(id);

    const bool transmitted = descriptor.mTransmission != kNotTransmitted;
    if (transmitted && descriptor.mEngineListener)
        mEngineListenerParams.push_back({id, &descriptor});
    if (transmitted)
    {
        RestoreGroup group = kRestoreHost;
        if (IsInternalParamId(id))
            group = descriptor.mDefaultValue.IsFloat() ? kRestoreInternalFloat : kRestoreInternalData;
        const bool samplePath = descriptor.HasFlag(kFlagAudioSamplePath);
        const bool ignoredOnLoad = descriptor.HasFlag(kFlagIgnoreOnLoad);
        const IdAndDescriptor entry{static_cast<ParamId>(static_cast<uint32_t>(id) & ~kInternalParamBit), &descriptor};
        if (samplePath || (!ignoredOnLoad && savedInState))
            mRestoreLists[group].mFromState.push_back(entry);
        if (samplePath || (!ignoredOnLoad && savedInPreset))
            mRestoreLists[group].mFromPreset.push_back(entry);
    }
    if (descriptor.mHasStream)
        mStreamParams.insert(id);
}

ItemList& InstrumentParamDesc::NewItemList()
{
    return mItemLists.emplace_back();
}

void InstrumentParamDesc::AddMidiControllerParam(const std::string& name, int32_t controller)
{
    const std::optional<ParamId> base = GetParamIdxFromName(name);
    if (!base)
        return;

    // A host target is driven by the controller only: the host must not automate it too.
    const auto bindToController = [this](ParamId id) {
        if (IsInternalParamId(id))
            return;
        ParamDescriptor& descriptor = mVstParamDescriptors[static_cast<uint32_t>(id)];
        descriptor.mHostFlags = HostFlags::kNone;
        descriptor.SetFlag(kFlagMidiAssignable, false);
        descriptor.mBoundToMidiController = true;
    };

    std::vector<std::optional<ParamId>>& targets = mMidiControllerTargets[controller];
    // A controller registered again keeps its earlier targets: the new ones follow them.
    targets.reserve(targets.size() + kMidiControllerTargetCount);
    targets.push_back(*base);
    for (int channel = 1; channel <= 16; ++channel)
    {
        const std::string variantName = "Channel" + std::to_string(channel) + "_" + name;
        const std::optional<ParamId> variant = GetParamIdxFromName(variantName);
        if (!variant)
        {
            if (channel >= 2)
                CLOG("parameters", CLog::kError, "A MIDI channel VST3 param is missing: ", variantName);
            break;
        }
        targets.push_back(*variant);
        bindToController(*variant);
    }
    bindToController(*base);
}

void InstrumentParamDesc::AddMidiEventParam(const std::string& name, int32_t channel, int32_t controller)
{
    const std::optional<ParamId> id = GetParamIdxFromName(name);
    if (id)
        mMidiEventTargets[{channel, controller}] = *id;
}

std::optional<ParamId> InstrumentParamDesc::GetMidiControllerParam(int32_t controller, int32_t channel) const
{
    const auto found = mMidiControllerTargets.find(controller);
    if (found == mMidiControllerTargets.end() || found->second.empty())
        return std::nullopt;
    const std::vector<std::optional<ParamId>>& targets = found->second;
    size_t element = 0;
    if (channel != 17 && channel >= 0 && static_cast<size_t>(channel) + 1 < targets.size())
        element = static_cast<size_t>(channel) + 1;
    return targets[element];
}

std::optional<ParamId> InstrumentParamDesc::GetMidiEventParam(int32_t channel, int32_t controller) const
{
    const auto found = mMidiEventTargets.find({channel, controller});
    if (found == mMidiEventTargets.end())
        return std::nullopt;
    return found->second;
}

bool InstrumentParamDesc::CheckBindingIndex(ParamId id, const char* caller) const
{
    const uint32_t index = static_cast<uint32_t>(id) & ~kInternalParamBit;
    if (IsInternalParamId(id))
    {
        if (index < mInternalParamDescriptors.size())
            return true;
        CLOG_AT("parameters", CLog::kError, LogDetail::BaseName(__FILE__), __LINE__, caller,
                "out of range internal param index ", "\n", "[LOG] ## ", "param_index", " = ", index);
        return false;
    }
    if (index < mVstParamDescriptors.size())
        return true;
    CLOG_AT("parameters", CLog::kError, LogDetail::BaseName(__FILE__), __LINE__, caller,
            "out of range vst param index ", "\n", "[LOG] ## ", "inParamId", " = ", id);
    return false;
}

bool InstrumentParamDesc::SetDescriptorPlugInsBinding(ParamId id, std::optional<uint32_t> secondProcessorParamIndex,
                                                      uint32_t processorParamIndex)
{
    if (!CheckBindingIndex(id, __func__))
        return false;
    const uint32_t index = static_cast<uint32_t>(id) & ~kInternalParamBit;
    ParamDescriptor& descriptor =
        IsInternalParamId(id) ? mInternalParamDescriptors[index] : mVstParamDescriptors[index];
    descriptor.mProcessorParamIndex = static_cast<int32_t>(processorParamIndex);
    if (secondProcessorParamIndex)
        descriptor.mSecondProcessorParamIndex = secondProcessorParamIndex;

    mProcessorBindings[processorParamIndex] = id;
    if (secondProcessorParamIndex)
        mProcessorBindings[*secondProcessorParamIndex] = id;
    return true;
}

bool InstrumentParamDesc::SetShouldBeSentToEngine(ParamId id)
{
    if (!CheckBindingIndex(id, __func__))
        return false;
    const uint32_t index = static_cast<uint32_t>(id) & ~kInternalParamBit;
    ParamDescriptor& descriptor =
        IsInternalParamId(id) ? mInternalParamDescriptors[index] : mVstParamDescriptors[index];
    descriptor.mTransmission = kNotTransmitted;
    return true;
}

std::optional<ParamId> InstrumentParamDesc::GetProcessorBinding(uint32_t processorParamIndex) const
{
    const auto found = mProcessorBindings.find(processorParamIndex);
    if (found == mProcessorBindings.end())
        return std::nullopt;
    return found->second;
}

uint32_t InstrumentParamDesc::GetFirstMIDICCHelperVstIndex() const
{
    CLOG_CHECK(mFirstMIDIHelper != static_cast<uint32_t>(~0), "internal", "First midi helper index is not initialized ",
               ::Corvane::LogDetail::BaseName(__FILE__), ":", __LINE__, " [", __func__, "] ");
    return mFirstMIDIHelper;
}

bool InstrumentParamDesc::AddMappingTable(const std::string& name,
                                          std::unique_ptr<MappingTools::IPotardMappingCustom> table)
{
    return mMappingTables.emplace(name, std::move(table)).second;
}

const MappingTools::IPotardMappingCustom* InstrumentParamDesc::FindMappingTable(std::string_view name) const
{
    const auto found = mMappingTables.find(name);
    return found == mMappingTables.end() ? nullptr : found->second.get();
}

// ---- InstrumentParamDescArray ---------------------------------------------------------------

void InstrumentParamDescArray::AddInstrument(uint32_t instrumentId)
{
    std::lock_guard<std::mutex> lock(mAddMutex);
    if (mTables.find(instrumentId) == mTables.end())
        mTables.emplace(instrumentId, std::make_unique<InstrumentParamDesc>());
}

void InstrumentParamDesc::Reserve(const Reservation& reservation)
{
    mReservation = reservation;
    mNameIndex.reserve(reservation.mNames);
}

bool InstrumentParamDescArray::Contains(uint32_t instrumentId) const
{
    return mTables.find(instrumentId) != mTables.end();
}

InstrumentParamDesc& InstrumentParamDescArray::Get(uint32_t instrumentId) const
{
    InstrumentParamDesc* table = Find(instrumentId);
    if (table == nullptr)
        throw std::out_of_range("no parameter table for instrument " + std::to_string(instrumentId));
    return *table;
}

InstrumentParamDesc* InstrumentParamDescArray::Find(uint32_t instrumentId) const
{
    const auto found = mTables.find(instrumentId);
    return found != mTables.end() ? found->second.get() : nullptr;
}

std::unique_ptr<InstrumentParamDesc> InstrumentParamDescArray::Exchange(uint32_t instrumentId,
                                                                       std::unique_ptr<InstrumentParamDesc> table)
{
    std::lock_guard<std::mutex> lock(mAddMutex);
    std::unique_ptr<InstrumentParamDesc> previous;
    const auto found = mTables.find(instrumentId);
    if (found != mTables.end() && table)
    {
        // Swapped in place: a reader on another thread sees the old table or the new one, never none.
        found->second.swap(table);
        return table;
    }
    if (found != mTables.end())
    {
        previous = std::move(found->second);
        mTables.erase(found);
    }
    if (table)
        mTables.emplace(instrumentId, std::move(table));
    return previous;
}

} // namespace Corvane
