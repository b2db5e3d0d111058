/*
 * Splits the parameter traffic of one slot between its own processor and the pre-processor by id
 * alone: ids below the main parameter count go to the first, the others to the second. Writes for
 * a pre-processor that this slot does not drive wait in two maps, one for values and one for data
 * blocks, until EnablePreProcessor plays them back. Both maps get their room at initialisation and
 * set-up, so that the stores need not grow them. Initialize has to come before any routing,
 * because the main parameter count is the size of the map it fills. CreatePlugInHandler chooses
 * the kind of handler and the slot that drives the pre-processor first.
 */
#include "wrapperlib/src/CorvaneProcessor/Hosting/MultiPlugInHandler.h"

#include "basictools/log/AudioThreadLog.h"
#include "basictools/log/CLog.h"

#include <cstring>

namespace Corvane::WrapperLib
{

MultiPlugInHandler::~MultiPlugInHandler() = default;

bool MultiPlugInHandler::Initialize(bool legacy)
{
    if (mProcessor == nullptr)
    {
        CLog::GetInstance().Log("process", CLog::kError, "Processor has not been initialized");
        return false;
    }
    bool result = Init(mProcessor.get(), mRebufferizer, 0, legacy, mParamInfoMap, mNameIndex);
    if (mEnabled && mPreHandler != nullptr)
    {
        // Needs the map that Init has just filled: with 40 main parameters the offset is 40, and
        // the pre-processor's own id 3 is addressed as 43 from here on.
        mPreHandler->SetIdOffset(GetMainParamCount());
        // The call stands before "&& result" so that the pre-processor is initialised even when
        // the main processor failed.
        result = mPreHandler->Initialize(legacy) && result;
    }
    ReservePendingRoom();
    return result;
}

void MultiPlugInHandler::ReservePendingRoom()
{
    // The shared pre-handler may be initialised after this handler (by the handler that drives
    // it), so the room follows its parameter count at every set-up off the audio thread.
    if (mPreHandler == nullptr)
        return;
    const std::size_t room = mPreHandler->GetParamInfoMap(0).size();
    if (room > mPendingValues.Capacity())
        mPendingValues.Reserve(room);
    for (const auto& [id, info] : mPreHandler->GetParamInfoMap(0))
    {
        if (info.kind != ProcessorParamInfo::kKindData)
            continue;
        PendingData* entry = mPendingData.Find(id);
        // Only a missing entry is created; assigning a fresh one at each set-up would lose a block
        // that is still held.
        if (entry == nullptr)
            entry = &mPendingData.Assign(id, PendingData{});
        if (info.dataSize > entry->bytes.capacity())
            entry->bytes.reserve(static_cast<std::size_t>(info.dataSize));
    }
}

std::size_t MultiPlugInHandler::GetPendingDataCount() const noexcept
{
    std::size_t count = 0;
    // Entries exist from the reservation on, so the held flags are counted and not the map's size.
    for (const auto& [id, entry] : mPendingData)
        count += entry.held ? 1 : 0;
    return count;
}

void MultiPlugInHandler::StorePendingData(uint32_t id, const void* data, uint32_t size)
{
    // Looks up only and never inserts, as a new entry would have to allocate its buffer here.
    PendingData* entry = mPendingData.Find(id);
    if (entry == nullptr)
    {
        AUDIO_THREAD_LOG("process", CLog::kError, "pending pre-processor data dropped for param id ", id,
                         ": no room reserved for it");
        return;
    }
    // A null block counts as an empty one: it is still marked as held and is replayed with size 0.
    if (data == nullptr)
        size = 0;
    // Refused before the entry is touched, so a block held earlier stays: with 256 bytes reserved,
    // a block of 300 leaves the previous one in place.
    if (size > entry->bytes.capacity())
    {
        AUDIO_THREAD_LOG("process", CLog::kError, "pending pre-processor data dropped for param id ", id, ": ", size,
                         " bytes exceed its ", static_cast<uint32_t>(entry->bytes.capacity()));
        return;
    }
    entry->bytes.resize(size); // within the reserved capacity: no allocation
    if (size > 0)
        std::memcpy(entry->bytes.data(), data, size);
    entry->held = true;
}

void MultiPlugInHandler::DropPendingData(uint32_t id)
{
    // Clears the flag only; the bytes keep their reserved capacity for the next block.
    if (PendingData* entry = mPendingData.Find(id))
        entry->held = false;
}

void MultiPlugInHandler::ResetRebufferizer()
{
    mRebufferizer.Reset();
    if (mEnabled && mPreHandler != nullptr)
        mPreHandler->ResetRebufferizer();
}

const PlugInHandler::ParamInfoMap& MultiPlugInHandler::GetParamInfoMap(int32_t kind) const
{
    // Without a pre-handler the caller gets a reference to an empty map, so its lookup simply
    // finds nothing. Descriptors sent to both processors get the main map.
    if (kind == kTransmitToPreProcessor)
        return mPreHandler != nullptr ? mPreHandler->GetParamInfoMap(kind) : mSpareInfoMap;
    return mParamInfoMap;
}

bool MultiPlugInHandler::ProcessPreProcessor(CorvaneProcessData& context)
{
    return mEnabled && mPreHandler != nullptr && mPreHandler->Process(context);
}

bool MultiPlugInHandler::SetUpProcessing(float& sampleRate)
{
    ReservePendingRoom();
    // The pre-processor is set up first and takes the rate by reference, so a rate it changes is
    // the one the main processor then gets.
    if (mEnabled && mPreHandler != nullptr)
        mPreHandler->SetUpProcessing(sampleRate);
    return PlugInHandler::SetUpProcessing(sampleRate);
}

bool MultiPlugInHandler::SetRebufferizing(Rebufferizer::RebufferingSettings settings)
{
    ReservePendingRoom();
    if (mEnabled && mPreHandler != nullptr)
        mPreHandler->SetRebufferizing(settings);
    return PlugInHandler::SetRebufferizing(settings);
}

bool MultiPlugInHandler::Terminate()
{
    // True only when the shared pre-processor was terminated too, by the handler that drives it.
    const bool own = PlugInHandler::Terminate();
    if (!own || !mEnabled || mPreHandler == nullptr)
        return false;
    return mPreHandler->Terminate();
}

// A send-during-transition mark lets an id through only when there is a pre-handler to receive it;
// without one every write is held.
bool MultiPlugInHandler::HoldsBack(uint32_t id) const
{
    return !mEnabled && (mPreHandler == nullptr || mSendDuringTransitionIds.count(id) == 0);
}

void MultiPlugInHandler::StorePendingValue(uint32_t id, float value)
{
    // Refuses instead of growing the map, since this can run on the audio thread.
    if (!mPendingValues.HasRoomFor(id))
    {
        AUDIO_THREAD_LOG("process", CLog::kError, "pending pre-processor value dropped for param id ", id);
        return;
    }
    mPendingValues.Assign(id, value);
}

bool MultiPlugInHandler::SetProcessorParamValue(const ParamDescriptor& descriptor, float value)
{
    const auto mainId = static_cast<uint32_t>(descriptor.mProcessorParamIndex);
    bool result = true;
    if (descriptor.mTransmission != kTransmitToPreProcessor)
    {
        result = IsReady() && mProcessor->SetParamValue(mainId, value);
        // Only a parameter meant for both goes on to the pre-processor part, carrying the main
        // processor's result along.
        if (descriptor.mTransmission != kTransmitToBoth)
            return result;
    }
    // For a parameter sent to both, the first index is the main id and the second the
    // pre-processor id: with an offset of 40, indexes 5 and 43 give pending id 43.
    const uint32_t pendingId = descriptor.mSecondProcessorParamIndex ? *descriptor.mSecondProcessorParamIndex : mainId;
    if (!mEnabled)
    {
        if (mPreHandler == nullptr || !descriptor.mSendToPreProcessorDuringTransition)
        {
            ReservePendingRoom(); // off the audio thread
            StorePendingValue(pendingId, value);
            return result;
        }
        // The new value goes out at once, so an older pending one must go, or the replay would
        // later overwrite it.
        mPendingValues.Erase(pendingId);
    }
    if (mPreHandler == nullptr)
        return false;
    const uint32_t offset = mPreHandler->GetIdOffset();
    uint32_t id = 0;
    // The sign is tested first because an index of -1 turns into 4294967295 as unsigned and would
    // pass the offset test.
    if (descriptor.mProcessorParamIndex >= 0 && mainId >= offset)
        id = mainId;
    else if (descriptor.mSecondProcessorParamIndex)
        id = *descriptor.mSecondProcessorParamIndex;
    else
        return false;
    // Takes the id with the offset still in it, unlike the direct processor calls below. The write
    // comes before "&& result", so it happens even if the main processor refused the value.
    return mPreHandler->SetOwnParamValue(id, value) && result;
}

bool MultiPlugInHandler::GetProcessorParamValue(uint32_t id, float& destination)
{
    if (id < GetMainParamCount())
        return IsReady() && mProcessor->GetParamValue(id, &destination);
    // Reads do not depend on the enabled state and show what the pre-processor holds, not a value
    // still pending here. The offset test also keeps the subtraction below from wrapping.
    if (mPreHandler == nullptr || mPreHandler->GetProcessor() == nullptr || id < mPreHandler->GetIdOffset())
        return false;
    return mPreHandler->GetProcessor()->GetParamValue(id - mPreHandler->GetIdOffset(), &destination);
}

bool MultiPlugInHandler::GetProcessorParamData(uint32_t id, void* destination, uint32_t& size)
{
    if (id < GetMainParamCount())
        return IsReady() && mProcessor->GetParamData(id, destination, &size);
    if (mPreHandler == nullptr || mPreHandler->GetProcessor() == nullptr || id < mPreHandler->GetIdOffset())
        return false;
    return mPreHandler->GetProcessor()->GetParamData(id - mPreHandler->GetIdOffset(), destination, &size);
}

bool MultiPlugInHandler::SetProcessorParamData(uint32_t id, const void* data, uint32_t size)
{
    if (id < GetMainParamCount())
        return PlugInHandler::SetProcessorParamData(id, data, size);
    if (HoldsBack(id))
    {
        StorePendingData(id, data, size);
        // True here means that the write waits for the replay, not that the pre-processor has the
        // block.
        return true;
    }
    // This block goes straight through, so an older held one must not be replayed over it.
    if (!mEnabled)
        DropPendingData(id);
    if (mPreHandler == nullptr || mPreHandler->GetProcessor() == nullptr || id < mPreHandler->GetIdOffset())
        return false;
    return mPreHandler->GetProcessor()->SetParamData(id - mPreHandler->GetIdOffset(), data, &size);
}

bool MultiPlugInHandler::IsPreProcessorParam(uint32_t id) const
{
    // The count is 0 before Initialize and after Terminate, when every id would pass for a
    // pre-processor id.
    return id >= GetMainParamCount();
}

// Returns whether the parameter triggers a transition, not whether the processor accepted the
// value. A value held back triggers nothing, as it has not reached a processor yet.
bool MultiPlugInHandler::ApplyParameterPacket(const ParamPacket& packet)
{
    if (packet.index < GetMainParamCount())
    {
        if (!IsReady())
            return false;
        mProcessor->SetParamValue(packet.index, packet.value);
        return mTriggerTransitionIds.count(packet.index) != 0;
    }
    if (HoldsBack(packet.index))
    {
        StorePendingValue(packet.index, packet.value);
        return false;
    }
    if (!mEnabled)
        mPendingValues.Erase(packet.index);
    if (mPreHandler == nullptr)
        return false;
    if (packet.index >= mPreHandler->GetIdOffset())
        mPreHandler->SetOwnParamValue(packet.index, packet.value);
    return mPreHandler->GetTriggerTransitionParams().count(packet.index) != 0;
}

std::optional<uint32_t> MultiPlugInHandler::FindPreProcessorParamId(std::string_view name) const
{
    if (!mEnabled || mPreHandler == nullptr)
        return std::nullopt;
    return mPreHandler->FindPreProcessorParamId(name);
}

void MultiPlugInHandler::LinkParamIds(uint32_t preId, uint32_t mainId)
{
    // Links go to the shared handler or to this one by the same test that GetLinkedParamIds uses,
    // so a link is found only while the enabled state is the one it was made in.
    if (mEnabled && mPreHandler != nullptr)
        mPreHandler->LinkParamIds(preId, mainId);
    else
        PlugInHandler::LinkParamIds(preId, mainId);
}

const PlugInHandler::LinkedParamIds& MultiPlugInHandler::GetLinkedParamIds() const
{
    if (mEnabled && mPreHandler != nullptr)
        return mPreHandler->GetLinkedParamIds();
    return mLinkedIds;
}

bool MultiPlugInHandler::HasPreProcessor() const
{
    return mEnabled;
}

uint32_t MultiPlugInHandler::GetParamValueCount(uint32_t id) const
{
    return mPreHandler != nullptr ? mPreHandler->GetParamValueCount(id) : 0;
}

void MultiPlugInHandler::SetPreProcessorHandler(PrePlugInHandler* handler)
{
    // Not owned: the handler behind the pointer has to outlive its use here.
    mPreHandler = handler;
}

void MultiPlugInHandler::AddSendDuringTransitionParam(uint32_t id)
{
    mSendDuringTransitionIds.insert(id);
}

void MultiPlugInHandler::AddTriggerTransitionParam(uint32_t id)
{
    // Sorted by the main parameter count, so the call belongs after Initialize.
    if (id < GetMainParamCount())
        PlugInHandler::AddTriggerTransitionParam(id);
    else if (mPreHandler != nullptr)
        mPreHandler->AddTriggerTransitionParam(id);
}

// Disabling only clears the flag; enabling without a pre-handler also ends as disabled. Pending
// writes survive both.
void MultiPlugInHandler::EnablePreProcessor(bool enable)
{
    if (!enable || mPreHandler == nullptr)
    {
        mEnabled = false;
        return;
    }
    mEnabled = true;
    IProcessor* preProcessor = mPreHandler->GetProcessor();
    const uint32_t offset = mPreHandler->GetIdOffset();
    const std::optional<uint32_t> presetLoading = mPreHandler->GetPresetLoadingId();
    // With an offset of 40 and a loading parameter 47, the pre-processor sees its id 7 go to 1
    // before the replay and back to 0 after it.
    const bool framed = preProcessor != nullptr && presetLoading.has_value() && *presetLoading >= offset;
    if (framed)
        preProcessor->SetParamValue(*presetLoading - offset, 1.0f);
    if (preProcessor != nullptr)
    {
        for (const auto& [id, value] : mPendingValues)
            if (id >= offset)
                preProcessor->SetParamValue(id - offset, value);
        for (auto& [id, entry] : mPendingData)
            if (entry.held && id >= offset)
            {
                // The size goes in by pointer, so a copy keeps the processor from changing the
                // entry.
                auto size = static_cast<uint32_t>(entry.bytes.size());
                preProcessor->SetParamData(id - offset, entry.bytes.data(), &size);
            }
    }
    mPendingValues.Clear();
    // The entries themselves stay, because they own the buffers reserved at set-up.
    for (auto& [id, entry] : mPendingData)
        entry.held = false;
    if (framed)
        preProcessor->SetParamValue(*presetLoading - offset, 0.0f);
}

std::unique_ptr<PlugInHandler> CreatePlugInHandler(const std::string& name, int32_t engineType,
                                                   const ProcessorFactories& factories,
                                                   std::unique_ptr<PrePlugInHandler>& preHandlerHolder,
                                                   IPerformanceManager* performance)
{
    if (factories.preProcessorFactory == nullptr)
        return std::make_unique<PlugInHandler>(name, engineType, factories.processorFactory.get(), performance);

    auto handler = std::make_unique<MultiPlugInHandler>(name, engineType, factories.processorFactory.get(), performance);
    // The first slot fills the holder and drives the pre-processor. Later slots find it filled,
    // share it and stay not enabled, so their writes are held back. The holder keeps ownership and
    // must outlive the handlers.
    if (preHandlerHolder != nullptr)
        handler->SetPreProcessorHandler(preHandlerHolder.get());
    else
    {
        preHandlerHolder =
            std::make_unique<PrePlugInHandler>(name, engineType, factories.preProcessorFactory.get(), performance);
        handler->SetPreProcessorHandler(preHandlerHolder.get());
        handler->EnablePreProcessor(true);
    }
    return handler;
}

} // namespace Corvane::WrapperLib
