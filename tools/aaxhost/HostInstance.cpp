#include "tools/aaxhost/HostInstance.h"

#include <algorithm>
#include <cstring>

namespace Corvane::Tools::AaxHost
{

void AutomationRecorder::Record(AutomationEvent event)
{
    const std::lock_guard<std::mutex> lock(mMutex);
    events.push_back(std::move(event));
}

aax::AAX_Result AutomationRecorder::TouchParameter(aax::AAX_CParamID id)
{
    Record({AutomationEvent::Kind::Touch, id != nullptr ? id : ""});
    return aax::AAX_SUCCESS;
}

aax::AAX_Result AutomationRecorder::ReleaseParameter(aax::AAX_CParamID id)
{
    Record({AutomationEvent::Kind::Release, id != nullptr ? id : ""});
    return aax::AAX_SUCCESS;
}

aax::AAX_Result AutomationRecorder::PostSetValueRequest(aax::AAX_CParamID id, double normalizedValue)
{
    Record({AutomationEvent::Kind::SetValue, id != nullptr ? id : "", normalizedValue});
    if (mParameters == nullptr)
        return aax::AAX_SUCCESS;
    return mParameters->UpdateParameterNormalizedValue(id, normalizedValue, aax::AAX_eUpdateSource_Automation);
}

aax::AAX_Result HostController::GetSampleRate(float* value) const
{
    if (value == nullptr)
        return aax::AAX_ERROR_NULL_OBJECT;
    *value = sampleRate;
    return aax::AAX_SUCCESS;
}

aax::AAX_Result HostController::SetSignalLatency(int32_t samples)
{
    latencies.push_back(samples);
    return aax::AAX_SUCCESS;
}

aax::AAX_Result HostController::PostPacket(aax::AAX_CFieldIndex field, const void* payload, uint32_t payloadSize)
{
    if (payload == nullptr && payloadSize != 0)
        return aax::AAX_ERROR_NULL_OBJECT;
    const auto* bytes = static_cast<const unsigned char*>(payload);
    pendingPackets.push_back({field, std::vector<unsigned char>(bytes, bytes + payloadSize)});
    ++postedPacketCount;
    return aax::AAX_SUCCESS;
}

aax::AAX_Result HostTransport::GetCurrentTempo(double* value) const
{
    if (value == nullptr)
        return aax::AAX_ERROR_NULL_OBJECT;
    *value = tempo;
    return aax::AAX_SUCCESS;
}

aax::AAX_Result HostTransport::GetCurrentMeter(int32_t* numerator, int32_t* denominator) const
{
    if (numerator == nullptr || denominator == nullptr)
        return aax::AAX_ERROR_NULL_OBJECT;
    *numerator = meterNumerator;
    *denominator = meterDenominator;
    return aax::AAX_SUCCESS;
}

aax::AAX_Result HostTransport::IsTransportPlaying(bool* value) const
{
    if (value == nullptr)
        return aax::AAX_ERROR_NULL_OBJECT;
    *value = playing;
    return aax::AAX_SUCCESS;
}

aax::AAX_Result HostTransport::GetCurrentNativeSampleLocation(int64_t* value) const
{
    if (value == nullptr)
        return aax::AAX_ERROR_NULL_OBJECT;
    *value = sampleLocation;
    return aax::AAX_SUCCESS;
}

aax::AAX_Result HostTransport::GetCurrentTickPosition(int64_t* value) const
{
    if (value == nullptr)
        return aax::AAX_ERROR_NULL_OBJECT;
    *value = ticks;
    return aax::AAX_SUCCESS;
}

aax::AAX_Result HostTransport::GetCustomTickPosition(int64_t* value, int64_t location) const
{
    if (value == nullptr)
        return aax::AAX_ERROR_NULL_OBJECT;
    *value = ticks + (location - sampleLocation) * ticksPerSample;
    return aax::AAX_SUCCESS;
}

aax::AAX_CMidiStream* HostMidiNode::GetNodeBuffer()
{
    mStream.mBufferSize = static_cast<uint32_t>(incoming.size());
    mStream.mBuffer = incoming.empty() ? nullptr : incoming.data();
    return &mStream;
}

aax::AAX_Result HostMidiNode::PostMIDIPacket(aax::AAX_CMidiPacket* packet)
{
    if (packet == nullptr)
        return aax::AAX_ERROR_NULL_OBJECT;
    posted.push_back(*packet);
    return aax::AAX_SUCCESS;
}

HostInstance::HostInstance(std::unique_ptr<aax::AAX_IEffectParameters> parameters, const ComponentRecord& component,
                           aax::AAX_Result& initializeResult, float sampleRate)
    : mParameters(std::move(parameters)), mFields(component.fields)
{
    mController.sampleRate = sampleRate;
    mController.automation.Attach(mParameters.get());
    initializeResult = mParameters->Initialize(&mController);
    if (!component.processes.empty())
        mProcess = component.processes.front().proc;

    aax::AAX_CFieldIndex last = -1;
    for (const FieldRecord& field : mFields)
        last = std::max(last, field.field);
    mContext.assign(static_cast<size_t>(last + 1), nullptr);
    mFieldBlocks.resize(static_cast<size_t>(last + 1));
    for (const FieldRecord& field : mFields)
    {
        auto& block = mFieldBlocks[static_cast<size_t>(field.field)];
        void*& pointer = mContext[static_cast<size_t>(field.field)];
        switch (field.kind)
        {
        case FieldKind::AudioIn:
            mInputs.assign(2, std::vector<float>(kMaxFrames, 0.0f));
            for (auto& channel : mInputs)
                mInputPointers.push_back(channel.data());
            pointer = mInputPointers.data();
            break;
        case FieldKind::AudioOut:
            mOutputs.assign(2, std::vector<float>(kMaxFrames, 0.0f));
            for (auto& channel : mOutputs)
                mOutputPointers.push_back(channel.data());
            pointer = mOutputPointers.data();
            break;
        case FieldKind::MidiNode:
            mMidiNodes.push_back(std::make_unique<HostMidiNode>(mTransport));
            mMidiNodeFields.push_back(field.field);
            pointer = static_cast<aax::AAX_IMIDINode*>(mMidiNodes.back().get());
            break;
        case FieldKind::PrivateData:
        case FieldKind::DataInPort:
            block.assign((field.size + 7) / 8 + 1, 0);
            pointer = block.data();
            break;
        case FieldKind::AudioBufferLength:
        case FieldKind::SampleRate:
            block.assign(1, 0);
            pointer = block.data();
            break;
        }
    }
    for (const FieldRecord& field : mFields)
        if (field.kind == FieldKind::PrivateData)
            mParameters->ResetFieldData(field.field, mContext[static_cast<size_t>(field.field)], field.size);
}

HostInstance::~HostInstance()
{
    mParameters->Uninitialize();
    mController.automation.Attach(nullptr);
}

HostMidiNode* HostInstance::MidiNode(aax::AAX_CFieldIndex field) noexcept
{
    for (size_t index = 0; index < mMidiNodeFields.size(); ++index)
        if (mMidiNodeFields[index] == field)
            return mMidiNodes[index].get();
    return nullptr;
}

void* HostInstance::FieldData(aax::AAX_CFieldIndex field) noexcept
{
    if (field < 0 || static_cast<size_t>(field) >= mFieldBlocks.size() || mFieldBlocks[static_cast<size_t>(field)].empty())
        return nullptr;
    return mFieldBlocks[static_cast<size_t>(field)].data();
}

aax::AAX_Result HostInstance::SaveChunk(aax::AAX_CTypeID id, std::vector<unsigned char>& record)
{
    uint32_t size = 0;
    if (const aax::AAX_Result sized = mParameters->GetChunkSize(id, &size); sized != aax::AAX_SUCCESS)
        return sized;
    record.assign(std::max<size_t>(size, sizeof(aax::AAX_SPlugInChunk)), 0);
    return mParameters->GetChunk(id, reinterpret_cast<aax::AAX_SPlugInChunk*>(record.data()));
}

aax::AAX_Result HostInstance::RestoreChunk(aax::AAX_CTypeID id, std::vector<unsigned char>& record)
{
    if (record.size() < sizeof(aax::AAX_SPlugInChunk))
        return aax::AAX_ERROR_INCORRECT_CHUNK_SIZE;
    // A host hands over a chunk whose size is the record it holds; a record whose header claims
    // more (a damaged file) is refused here, as a host would, rather than read past its end.
    const auto* chunk = reinterpret_cast<const aax::AAX_SPlugInChunk*>(record.data());
    if (chunk->fSize < 0 || static_cast<size_t>(chunk->fSize) > record.size())
        return aax::AAX_ERROR_INCORRECT_CHUNK_SIZE;
    return mParameters->SetChunk(id, chunk);
}

void HostInstance::PrepareBlock(int32_t frames)
{
    mParameters->GenerateCoefficients();
    for (const HostController::Packet& packet : mController.pendingPackets)
    {
        for (const FieldRecord& field : mFields)
            if (field.field == packet.field && field.kind == FieldKind::DataInPort)
                std::memcpy(FieldData(field.field), packet.payload.data(), std::min<size_t>(packet.payload.size(), field.size));
    }
    mController.pendingPackets.clear();
    frames = std::clamp(frames, 0, kMaxFrames);
    for (const FieldRecord& field : mFields)
    {
        if (field.kind == FieldKind::AudioBufferLength)
            std::memcpy(FieldData(field.field), &frames, sizeof frames);
        else if (field.kind == FieldKind::SampleRate)
            std::memcpy(FieldData(field.field), &mController.sampleRate, sizeof mController.sampleRate);
    }
}

bool ProcessInstances(const std::vector<HostInstance*>& instances, int32_t frames)
{
    if (instances.empty() || instances.front()->ProcessProc() == nullptr)
        return false;
    const aax::AAX_CProcessProc proc = instances.front()->ProcessProc();
    std::vector<void* const*> contexts;
    for (HostInstance* instance : instances)
    {
        if (instance->ProcessProc() != proc)
            return false;
        instance->PrepareBlock(frames);
        contexts.push_back(instance->Context());
    }
    proc(contexts.data(), contexts.data() + contexts.size());
    return true;
}

} // namespace Corvane::Tools::AaxHost
