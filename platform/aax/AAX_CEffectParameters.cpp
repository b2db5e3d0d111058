/*
 * Answers the host's calls on an effect's parameters and its one chunk. A requested value goes to
 * the host's automation if there is one, and is stored only by UpdateParameterNormalizedValue,
 * which also marks the parameter's packets dirty; GenerateCoefficients posts those later. Saving
 * takes GetChunkSize and then GetChunk, tied together by the recorded size, while SetChunk sends
 * its values down the same path as a single request.
 */
#include "platform/aax/AAX_CEffectParameters.h"

#include "platform/aax/ControlsChunk.h"
#include "platform/linux/LogSink.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

namespace platform::aax
{
namespace
{
AAX_Result CopyText(const std::string& text, char* out, uint32_t capacity)
{
    // Capacity 0 has to be refused before the subtraction below, which is unsigned and would wrap
    // to a huge length.
    if (out == nullptr || capacity == 0)
        return AAX_ERROR_INVALID_ARGUMENT;
    // Leaves one byte for the terminator: with capacity 4, "Volume" is copied as "Vol".
    const size_t length = std::min<size_t>(text.size(), capacity - 1);
    std::memcpy(out, text.data(), length);
    out[length] = '\0';
    return AAX_SUCCESS;
}
} // namespace

AAX_Result AAX_CEffectParameters::Initialize(AAX_IController* controller)
{
    mController = controller;
    mAutomation = controller != nullptr ? controller->GetAutomationDelegate() : nullptr;
    // Linked before EffectInit, because RegisterPacket refuses ids while the dispatcher has no
    // parameter manager.
    mPacketDispatcher.Initialize(controller, &mParameterManager);
    return EffectInit();
}

AAX_Result AAX_CEffectParameters::Uninitialize()
{
    // Takes away only the controller: the packets stay registered with their dirty flags, and
    // Dispatch skips them until a controller is linked again.
    mPacketDispatcher.Initialize(nullptr, &mParameterManager);
    mController = nullptr;
    mAutomation = nullptr;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::NotificationReceived(AAX_CTypeID, const void*, uint32_t)
{
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetNumberOfParameters(int32_t* count) const
{
    if (count == nullptr)
        return AAX_ERROR_INVALID_ARGUMENT;
    *count = mParameterManager.NumParameters();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterIDFromIndex(int32_t index, char* id, uint32_t capacity) const
{
    const AAX_IParameter* parameter = mParameterManager.GetParameter(index);
    if (parameter == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    return CopyText(parameter->Identifier(), id, capacity);
}

AAX_Result AAX_CEffectParameters::GetParameterName(AAX_CParamID id, char* name, uint32_t capacity) const
{
    const AAX_IParameter* parameter = mParameterManager.GetParameterByID(id);
    if (parameter == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    return CopyText(parameter->Name(), name, capacity);
}

AAX_Result AAX_CEffectParameters::GetParameterNormalizedValue(AAX_CParamID id, double* value) const
{
    const std::lock_guard<std::mutex> lock(mValuesMutex);
    const AAX_IParameter* parameter = mParameterManager.GetParameterByID(id);
    if (parameter == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    if (value == nullptr)
        return AAX_ERROR_INVALID_ARGUMENT;
    *value = parameter->GetNormalizedValue();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterValueString(AAX_CParamID id, char* text, uint32_t capacity) const
{
    const std::lock_guard<std::mutex> lock(mValuesMutex);
    const AAX_IParameter* parameter = mParameterManager.GetParameterByID(id);
    if (parameter == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    std::string value;
    parameter->GetValueString(value);
    return CopyText(value, text, capacity);
}

AAX_Result AAX_CEffectParameters::SetParameterNormalizedValue(AAX_CParamID id, double value)
{
    if (mParameterManager.GetParameterByID(id) == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    // Success here means that the request was accepted, not that the value is stored. No lock is
    // held, since the host may answer from inside this call with UpdateParameterNormalizedValue,
    // which takes the non-recursive mValuesMutex itself.
    if (mAutomation != nullptr)
        return mAutomation->PostSetValueRequest(id, value);
    return UpdateParameterNormalizedValue(id, value, AAX_eUpdateSource_Unspecified);
}

AAX_Result AAX_CEffectParameters::UpdateParameterNormalizedValue(AAX_CParamID id, double value, AAX_EUpdateSource)
{
    const std::lock_guard<std::mutex> lock(mValuesMutex);
    AAX_IParameter* parameter = mParameterManager.GetParameterByID(id);
    if (parameter == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    const double old = parameter->GetNormalizedValue();
    parameter->SetNormalizedValue(value);
    // Compares what the parameter holds after the set, not the value passed in. If a parameter at
    // 1.0 stores a given 1.2 as 1.0, nothing counts as changed and no packet is marked.
    if (parameter->GetNormalizedValue() == old)
        return AAX_SUCCESS;
    ++mNumPlugInChanges;
    return mPacketDispatcher.SetDirty(id);
}

AAX_Result AAX_CEffectParameters::GenerateCoefficients()
{
    // Stays locked while the packets are posted, so values and dirty flags cannot change midway.
    // PostPacket must therefore not call back on this thread into a method that takes the mutex.
    const std::lock_guard<std::mutex> lock(mValuesMutex);
    return mPacketDispatcher.Dispatch();
}

AAX_Result AAX_CEffectParameters::ResetFieldData(AAX_CFieldIndex, void* data, uint32_t dataSize) const
{
    if (data == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    std::memset(data, 0, dataSize);
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetNumberOfChanges(int32_t* changes) const
{
    const std::lock_guard<std::mutex> lock(mValuesMutex);
    if (changes == nullptr)
        return AAX_ERROR_INVALID_ARGUMENT;
    *changes = mNumPlugInChanges;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetNumberOfChunks(int32_t* count) const
{
    if (count == nullptr)
        return AAX_ERROR_INVALID_ARGUMENT;
    *count = 1;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetChunkIDFromIndex(int32_t index, AAX_CTypeID* id) const
{
    if (id == nullptr)
        return AAX_ERROR_INVALID_ARGUMENT;
    // The controls chunk is the only one, so 0 is the only valid index.
    if (index != 0)
    {
        *id = 0;
        return AAX_ERROR_INVALID_CHUNK_INDEX;
    }
    *id = AAX_ControlsChunkID;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetChunkSize(AAX_CTypeID id, uint32_t* size) const
{
    const std::lock_guard<std::mutex> lock(mValuesMutex);
    if (size == nullptr)
        return AAX_ERROR_INVALID_ARGUMENT;
    if (id != AAX_ControlsChunkID)
    {
        *size = 0;
        return AAX_ERROR_INVALID_CHUNK_ID;
    }
    // Recorded for GetChunk, which writes only while the size is still the same. With 40 bytes of
    // data the result is 56 + 40 = 96. The lock also covers this mutable field.
    mLastControlsChunkSize = AAX_ChunkHeaderSize + ControlsChunkDataSize(mParameterManager);
    *size = mLastControlsChunkSize;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetChunk(AAX_CTypeID id, AAX_SPlugInChunk* chunk) const
{
    const std::lock_guard<std::mutex> lock(mValuesMutex);
    if (id != AAX_ControlsChunkID)
        return AAX_ERROR_INVALID_CHUNK_ID;
    if (chunk == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    // Counted afresh to compare with the recorded size. A recorded 0 means that GetChunkSize has
    // not yet reported one, so GetChunk on its own is refused.
    const uint32_t size = AAX_ChunkHeaderSize + ControlsChunkDataSize(mParameterManager);
    // The record was sized by the last GetChunkSize: a set that changed since does not fit.
    if (size != mLastControlsChunkSize || mLastControlsChunkSize == 0)
        return AAX_ERROR_INCORRECT_CHUNK_SIZE;
    chunk->fSize = static_cast<int32_t>(size);
    chunk->fVersion = AAX_ControlsChunkVersion;
    chunk->fChunkID = AAX_ControlsChunkID;
    // The name fills 23 of the 32 bytes; clearing the field and copying at most 31 keeps the last
    // byte zero even for a longer name.
    std::memset(chunk->fName, 0, sizeof chunk->fName);
    std::strncpy(reinterpret_cast<char*>(chunk->fName), AAX_ControlsChunkName, sizeof chunk->fName - 1);
    // fData is declared with one byte, but the data runs on past it, so the caller's record must
    // really have fSize bytes.
    WriteControlsChunkData(mParameterManager, chunk->fData);
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::SetChunk(AAX_CTypeID id, const AAX_SPlugInChunk* chunk)
{
    if (id != AAX_ControlsChunkID)
        return AAX_ERROR_INVALID_CHUNK_ID;
    if (chunk == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    std::vector<ControlsChunkValue> values;
    AAX_Result read = AAX_SUCCESS;
    {
        // Covers the reading only. The lock must be gone before the values are set, because
        // without automation SetParameterNormalizedValue goes straight on to lock the same mutex.
        const std::lock_guard<std::mutex> lock(mValuesMutex);
        read = ReadControlsChunk(*chunk, mParameterManager, values);
    }
    if (read != AAX_SUCCESS)
    {
        LogSink::Write("aax", LogSink::kError, "Controls chunk refused, nothing changed: result ", read);
        return read;
    }
    AAX_Result result = AAX_SUCCESS;
    for (const auto& [parameterId, value] : values)
    {
        const AAX_Result set = SetParameterNormalizedValue(parameterId.c_str(), value);
        // A failed value does not stop the others, and the first failure is reported: if the
        // second and fourth of five fail, all five are tried and the second's result is returned.
        if (set != AAX_SUCCESS && result == AAX_SUCCESS)
            result = set;
    }
    return result;
}

// An unknown id fails even without automation; a known one then succeeds with no effect.
AAX_Result AAX_CEffectParameters::TouchParameter(AAX_CParamID id)
{
    if (mParameterManager.GetParameterByID(id) == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    return mAutomation != nullptr ? mAutomation->TouchParameter(id) : AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::ReleaseParameter(AAX_CParamID id)
{
    if (mParameterManager.GetParameterByID(id) == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    return mAutomation != nullptr ? mAutomation->ReleaseParameter(id) : AAX_SUCCESS;
}

} // namespace platform::aax
