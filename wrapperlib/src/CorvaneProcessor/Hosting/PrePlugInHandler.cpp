/*
 * Forwards parameter and data calls to the pre-processor held in the base class after translating
 * the ids. Initialize comes first, since Init is handed the parameter map and name index that the
 * lookups read. The accessors test readiness and the id offset before they reach the processor
 * with the shifted id.
 */
#include "wrapperlib/src/CorvaneProcessor/Hosting/PrePlugInHandler.h"

#include "basictools/log/CLog.h"

namespace Corvane::WrapperLib
{

bool PrePlugInHandler::Initialize(bool legacy)
{
    if (mProcessor == nullptr)
    {
        CLog::GetInstance().Log("process", CLog::kError, "Processor has not been initialized");
        return false;
    }
    const bool result = Init(mProcessor.get(), mRebufferizer, mIdOffset, legacy, mParamInfoMap, mNameIndex);
    mPresetLoadingId = FindInIndex(mNameIndex, "PresetLoading");
    return result;
}

bool PrePlugInHandler::ProcessPreProcessor(CorvaneProcessData& context)
{
    return Process(context);
}

bool PrePlugInHandler::SetOwnParamValue(uint32_t id, float value)
{
    // The range test must come before the subtraction: with an offset of 100, id 103 becomes 3,
    // while id 99 would wrap to a huge unsigned number.
    if (!IsReady() || id < mIdOffset)
        return false;
    return mProcessor->SetParamValue(id - mIdOffset, value);
}

bool PrePlugInHandler::SetProcessorParamValue(const ParamDescriptor& descriptor, float value)
{
    const auto mainId = static_cast<uint32_t>(descriptor.mProcessorParamIndex);
    uint32_t id = 0;
    // With an offset of 100, main index 103 is used directly and main index 20 falls back to the
    // second index. A negative index has to be ruled out first, because its unsigned cast would
    // pass the offset test.
    if (descriptor.mProcessorParamIndex >= 0 && mainId >= mIdOffset)
        id = mainId;
    else if (descriptor.mSecondProcessorParamIndex)
        id = *descriptor.mSecondProcessorParamIndex;
    else
        return false;
    return SetOwnParamValue(id, value);
}

bool PrePlugInHandler::GetProcessorParamValue(uint32_t id, float& destination)
{
    return IsReady() && id >= mIdOffset && mProcessor->GetParamValue(id - mIdOffset, &destination);
}

bool PrePlugInHandler::SetProcessorParamData(uint32_t id, const void* data, uint32_t size)
{
    return IsReady() && id >= mIdOffset && mProcessor->SetParamData(id - mIdOffset, data, &size);
}

bool PrePlugInHandler::GetProcessorParamData(uint32_t id, void* destination, uint32_t& size)
{
    return IsReady() && id >= mIdOffset && mProcessor->GetParamData(id - mIdOffset, destination, &size);
}

bool PrePlugInHandler::IsPreProcessorParam(uint32_t id) const
{
    return id >= mIdOffset;
}

bool PrePlugInHandler::ApplyParameterPacket(const ParamPacket& packet)
{
    if (packet.index >= mIdOffset)
        SetOwnParamValue(packet.index, packet.value);
    // The answer depends only on the trigger set, not on whether the write above was accepted.
    return mTriggerTransitionIds.count(packet.index) != 0;
}

std::optional<uint32_t> PrePlugInHandler::FindPreProcessorParamId(std::string_view name) const
{
    return FindInIndex(mNameIndex, name);
}

uint32_t PrePlugInHandler::GetParamValueCount(uint32_t id) const
{
    return ValueCountIn(mParamInfoMap, mAllContinuous, id);
}

} // namespace Corvane::WrapperLib
