// The process-data manager: the block of queues, the binding to the controller, slot set-up,
// feedback streams, emptying and destruction.
#include "wrapperlib/src/CorvaneProcessor/ProcessData/ProcessDataManager.h"

#include "basictools/log/AudioThreadLog.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "basictools/log/CLog.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ReservedParameters.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"

#include <cstdlib>
#include <cstring>

namespace Corvane::WrapperLib
{

namespace
{
/// What failed descriptor lookups of the audio path give (built at load, not on first use).
const ParamDescriptor kNoDescriptor;
} // namespace

// ---- MacroScratchMap -------------------------------------------------------------------------

uint32_t MacroScratchMap::Home(int32_t id) noexcept
{
    // Fibonacci hashing onto the power-of-two bucket count.
    return static_cast<uint32_t>((static_cast<uint64_t>(static_cast<uint32_t>(id)) * 11400714819323198485ull) >> 57) &
           (kBuckets - 1);
}

MacroDrivers* MacroScratchMap::FindOrCreate(int32_t id) noexcept
{
    uint32_t bucket = Home(id);
    for (uint32_t probe = 0; probe < kBuckets; ++probe, bucket = (bucket + 1) & (kBuckets - 1))
    {
        Bucket& b = mBuckets[bucket];
        if (b.used && b.key == id)
            return &b.value;
        if (!b.used)
        {
            if (mSize >= kMaxEntries)
                return nullptr;
            b.used = true;
            b.key = id;
            b.value = MacroDrivers{};
            ++mSize;
            return &b.value;
        }
    }
    return nullptr;
}

const MacroDrivers* MacroScratchMap::Find(int32_t id) const noexcept
{
    uint32_t bucket = Home(id);
    for (uint32_t probe = 0; probe < kBuckets; ++probe, bucket = (bucket + 1) & (kBuckets - 1))
    {
        const Bucket& b = mBuckets[bucket];
        if (!b.used)
            return nullptr;
        if (b.key == id)
            return &b.value;
    }
    return nullptr;
}

void MacroScratchMap::Clear() noexcept
{
    for (Bucket& b : mBuckets)
        b.used = false;
    mSize = 0;
}

// ---- Construction ---------------------------------------------------------------------------

ProcessDataManager::ProcessDataManager()
    : mBlock(std::make_unique<Block>()), mMacroMap1(std::make_unique<MacroScratchMap>()),
      mMacroMap2(std::make_unique<MacroScratchMap>())
{
    mMacroTargets.reserve(kMappedValuesCapacity);
    mMacroBase.reserve(kMappedValuesCapacity);
    startTimer(kTimerPeriodMs);
}

ProcessDataManager::~ProcessDataManager()
{
    CLog::GetInstance().Log("exit", CLog::kDebug, "In : ", ::Corvane::LogDetail::BaseName(__FILE__), " ", __func__);
    stopTimer();
    for (uint32_t slot = 0; slot < kSlots; ++slot)
    {
        try
        {
            ResetSlotQueues(slot, true);
        }
        catch (...)
        {
            // Nothing may leave a destructor; the block goes with the manager anyway.
        }
    }
    CLog::GetInstance().Log("exit", CLog::kDebug, "Out : ", ::Corvane::LogDetail::BaseName(__FILE__), " ", __func__);
}

void ProcessDataManager::SetUp(IProcessDataController* controller, IProcessorSlots* processors)
{
    if (controller == nullptr)
        return;
    if (mController != nullptr)
        CLog::GetInstance().Log("internal", CLog::kError,
                                "second call to this function processDataManager::SetUp should not happen");
    mController = controller;
    mOutputMidi = controller->GetOutputMidiManager();
    mSetUp.store(true, std::memory_order_release);

    const std::optional<ParamId> channel = controller->GetReservedInternalParamId(kReservedMidiChannel, 0);
    mMidiChannelParam = channel ? ReservedId{*channel, true} : ReservedId{};
    if (!channel)
        CLog::GetInstance().Log("internal", CLog::kError, "Couldn't find \"MIDI Channel\" reserved param.");
    const std::optional<ParamId> note = controller->GetHelperParamId(kHelperKeyboardNote1, 0);
    mMainKeyboardNote = note ? ReservedId{*note, true} : ReservedId{};
    mProcessors = processors;
}

void ProcessDataManager::InitSlot(uint32_t slot)
{
    if (slot >= kSlots || mController == nullptr)
        return;
    if (slot == 0 && mOutputMidi != nullptr && mOutputMidi->IsNoteForwardingOn() && mOutputMidi->GetMidiForwardMode() == 2)
    {
        mOutputMidi->SendAllNotesOffOnAudioMidiOutputQueue(0);
        mOutputMidi->SendAllNotesOffOnAudioMidiOutputQueue(1);
        mOutputMidi->WakeSender();
    }
    const uint32_t instrument = mController->GetCurrentSlotInstrumentId(slot);
    if (instrument == 0)
        return;
    InstrumentParamDesc* table = GetInstrumentParamDesc(instrument);
    if (table != nullptr && slot < mValueCaches.size())
    {
        SlotValueCache& cache = mValueCaches[slot];
        cache.host.assign(table->GetNbVstParams(), 0.0f);
        cache.internal.assign(table->GetNbInternalParams(), 0.0f);
        for (uint32_t i = 0; i < cache.host.size(); ++i)
            cache.host[i] = mController->GetParamValueById(MakeParamId(slot, i, false));
        for (uint32_t i = 0; i < cache.internal.size(); ++i)
        {
            std::size_t size = 0;
            const uint8_t* bytes = nullptr;
            mController->GetParamDataInfo(MakeParamId(slot, i, true), size, bytes);
            if (size == sizeof(float) && bytes != nullptr)
                std::memcpy(&cache.internal[i], bytes, sizeof(float));
        }
    }
    const auto soundsOff = ParameterDescriptors::GetParamIdxFromName(kProductInstrumentId, "VST3_CtrlAllSoundsOff");
    mAllSoundsOff = soundsOff ? ReservedId{*soundsOff, true} : ReservedId{};
    const auto notesOff = ParameterDescriptors::GetParamIdxFromName(kProductInstrumentId, "VST3_CtrlAllNotesOff");
    mAllNotesOff = notesOff ? ReservedId{*notesOff, true} : ReservedId{};
    const std::optional<ParamId> note = mController->GetHelperParamId(kHelperKeyboardNote1, slot);
    mKeyboardNote[slot] = note ? ReservedId{*note, true} : ReservedId{};
}

void ProcessDataManager::SetUpFeedbackStreams(uint32_t slot, uint32_t count, float sampleRate)
{
    if (slot >= kSlots)
        return;
    std::vector<StreamRingBuffer>& streams = mBlock->feedbackStreams[slot];
    if (streams.size() > count)
        streams.erase(streams.begin() + count, streams.end());
    else if (streams.size() < count)
        streams.resize(count);
    for (StreamRingBuffer& stream : streams)
        stream.SetSampleRate(sampleRate);
}

void ProcessDataManager::ResetSlotQueues(uint32_t slot, bool withMidi)
{
    if (slot >= kSlots)
        return;
    Block& block = *mBlock;
    ProcessorDataPacket packet;
    while (block.messageInput[slot].TryPop(packet))
        std::free(packet.data);
    while (block.dataReturn[slot].TryPop(packet))
        std::free(packet.data);
    block.paramInput[slot].Clear();
    block.forwardedParams[slot].Clear();
    if (withMidi)
    {
        block.uiMidi[slot].Clear();
        block.deferredMidi[slot].Clear();
    }
    OutputDataMessage message;
    while (block.messageOutput[slot].Pop(message))
        block.messageOutput[slot].Free(message);
    block.paramOutput[slot].Clear();
}

// ---- Shared helpers ---------------------------------------------------------------------------

const ParamDescriptor& ProcessDataManager::DescriptorOf(uint32_t instrumentId, ParamId id) const noexcept
{
    // The descriptor tables are complete before processing starts and only read from then on;
    // the range checks are done here so that no lookup on the audio path reaches a logger.
    const InstrumentParamDesc* table = GetInstrumentParamDesc(instrumentId);
    if (table == nullptr)
        return kNoDescriptor;
    const uint32_t index = GetParamIndexFromParamId(id);
    if (IsInternalParamId(id))
        return index < table->GetNbInternalParams() ? table->GetInternalParamDescriptors()[index] : kNoDescriptor;
    return index < table->GetNbVstParams() ? table->GetVstParamDescriptors()[index] : kNoDescriptor;
}

uint32_t ProcessDataManager::SlotInstrument(uint32_t slot) const
{
    return mController != nullptr ? mController->GetCurrentSlotInstrumentId(slot) : 0;
}

float* ProcessDataManager::CachedValue(ParamId id) noexcept
{
    const uint32_t slot = GetSlotFromParamId(id);
    if (slot >= mValueCaches.size())
        return nullptr;
    SlotValueCache& cache = mValueCaches[slot];
    const uint32_t index = GetParamIndexFromParamId(id);
    std::vector<float>& values = IsInternalParamId(id) ? cache.internal : cache.host;
    return index < values.size() ? &values[index] : nullptr;
}

} // namespace Corvane::WrapperLib
