// Per block, before a slot's processor runs: the slot record's audio buses and its parameter
// packets (user-interface data and values, values forwarded from other slots, the host's
// changes with MIDI-learn and macro propagation). Audio thread, slot lock held.
#include "wrapperlib/src/CorvaneProcessor/Hosting/PlugInHandler.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "wrapperlib/src/CorvaneProcessor/ProcessData/ProcessDataManager.h"

#include "basictools/log/AudioThreadLog.h"
#include "basictools/log/CLog.h"
#include "wrapperlib/src/Midi/IMidiAssignmentManager.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"
#include "wrapperlib/src/Params/ReservedParameters.h"

#include <algorithm>

namespace Corvane::WrapperLib
{

using namespace Steinberg;

namespace
{
// Zero point of a relative controller: 65 / 127 moves the parameter up by 1/127 of its range, 63 /
// 127 down by as much.
constexpr float kRelativeCentre = 0.503937f; // 64 / 127
// Bit in a descriptor's host flags: a not-transmitted parameter without a pair then has its value
// sent back to the user interface instead of being refused.
constexpr int32_t kEchoToInterfaceFlag = 0x8000;

bool TakesPartInMacros(const ParamDescriptor& d) noexcept
{
    return d.HasMappingRole(kRoleMappable);
}
// A plain host change needs this role as well as kRoleMappable to reach the macros; a change that
// came through a MIDI controller helper needs only kRoleMappable.
bool HostChangesDriveMapping(const ParamDescriptor& d) noexcept
{
    return d.HasMappingRole(kRoleMapAssignable);
}
/// A not-transmitted parameter may drive a paired parameter with 1 - value.
ParamId PairedParam(const ParamDescriptor& d) noexcept
{
    return d.mLinkedParam;
}
} // namespace

// Prepares one slot's record for the block. The counts are cleared first because the steps below
// append to the lists. A slot out of range returns false with the record untouched; a missing
// setup is only logged.
bool ProcessDataManager::SetUpCorvaneProcessData(Vst::ProcessData& host, ProcessDataWithBuffers& context, uint32_t slot,
                                                 PlugInHandler* handler, bool withParameters)
{
    if (!IsSetUp())
        AUDIO_THREAD_LOG("message", CLog::kError, "you need to call setup first");
    if (slot >= kSlots)
    {
        AUDIO_THREAD_LOG("process", CLog::kError,
                         "This function be called from the audio thread, OR the audio thread ID is wrong which means "
                         "another functions has been called from the wrong thread");
        return false;
    }
    CorvaneProcessData& data = context.Data();
    data.midiIn.count = 0;
    data.midiOut.count = 0;
    data.paramsIn.count = 0;
    data.paramsOut.count = 0;
    data.dataOut.count = 0;
    data.dataIn.count = 0;
    OnSetUpProcessData(slot, handler, data, host);
    SetUpAudio(host, data, handler);
    // Without parameters the rings from the user interface and the other slots are not read, so
    // their values wait for a block that does take parameters.
    const bool result = withParameters ? SetUpParams(host.inputParameterChanges, data, slot, handler) : true;
    ProcessDataWithBuffers::ClearMidiOutputs(context);
    return result;
}

void ProcessDataManager::SetUpAudio(Vst::ProcessData& host, CorvaneProcessData& data, PlugInHandler* handler)
{
    // Read before the counts are overwritten below: side-chain inputs without main inputs in the
    // record mean that the host's first input bus is the side chain.
    const bool auxOnly = data.nbSideChainInputs > 0 && data.nbInputs == 0;
    data.nbFrames = static_cast<uint32_t>(std::max(0, host.numSamples));
    data.nbOutputs = host.numOutputs > 0 && host.outputs != nullptr ? static_cast<uint32_t>(host.outputs[0].numChannels) : 0;

    uint32_t mainInputs = 0;
    uint32_t auxInputs = 0;
    if (host.numInputs > 0 && host.inputs != nullptr)
    {
        // With two stereo input buses, a handler that accepts audio gets 2 main and 2 auxiliary
        // channels, and one that does not gets none. In the auxiliary-only case bus 0 supplies the
        // side chain and the handler is not asked.
        if (auxOnly)
            auxInputs = static_cast<uint32_t>(host.inputs[0].numChannels);
        else if (handler != nullptr && handler->AcceptsAudioInput())
        {
            mainInputs = static_cast<uint32_t>(host.inputs[0].numChannels);
            auxInputs = host.numInputs >= 2 ? static_cast<uint32_t>(host.inputs[1].numChannels) : 0;
        }
    }
    data.nbInputs = mainInputs;
    data.nbSideChainInputs = auxInputs;

    // Without an output bus the inputs are dropped too, so the record describes a block with no
    // main or side-chain audio.
    if (host.numOutputs <= 0 || host.outputs == nullptr)
    {
        AUDIO_THREAD_LOG("process", CLog::kInfo, "no output bus ...");
        data.nbInputs = 0;
        data.nbSideChainInputs = 0;
    }
    else
    {
        // Main inputs. The record's channel arrays have two entries: a count the arrays cannot
        // hold is reported and treated as no channel at all.
        if (data.nbInputs == 0)
            data.inputs = nullptr;
        else if (data.nbInputs > 2 || data.inputs == nullptr)
        {
            AUDIO_THREAD_LOG("process", CLog::kInfo, "nb of channels not supported: ", data.nbInputs);
            data.nbInputs = 0;
        }
        else
        {
            float* left = host.inputs[0].channelBuffers32 != nullptr ? host.inputs[0].channelBuffers32[0] : nullptr;
            if (left == nullptr)
            {
                data.nbInputs = 0;
                data.inputs = nullptr;
            }
            else
            {
                // The record receives the host's own channel pointers and no samples are copied,
                // so they are valid only as long as the host's buffers for this block.
                data.inputs[0] = left;
                if (data.nbInputs == 2)
                    data.inputs[1] = host.inputs[0].channelBuffers32[1];
            }
        }
        // Outputs.
        if (data.nbOutputs != 1 && data.nbOutputs != 2)
        {
            AUDIO_THREAD_LOG("process", CLog::kInfo, "nb of channels not supported: ", data.nbOutputs);
            data.nbOutputs = 0;
        }
        else if (data.outputs == nullptr || host.outputs[0].channelBuffers32 == nullptr)
            data.nbOutputs = 0;
        else
        {
            // The processor writes straight into the host's output buffers through these pointers.
            data.outputs[0] = host.outputs[0].channelBuffers32[0];
            if (data.nbOutputs == 2)
                data.outputs[1] = host.outputs[0].channelBuffers32[1];
        }
        // Auxiliary (side-chain) inputs.
        if (data.nbSideChainInputs == 0)
            data.sideChainInputs = nullptr;
        else if (data.nbSideChainInputs > 2)
        {
            AUDIO_THREAD_LOG("process", CLog::kInfo, "nb of aux channels not supported: ", data.nbSideChainInputs);
            data.nbSideChainInputs = 0;
        }
        else
        {
            // Bus 1 is known to exist here: outside the auxiliary-only case, the count is non-zero
            // only when the host passed at least two input buses.
            const Vst::AudioBusBuffers& bus = host.inputs[auxOnly ? 0 : 1];
            if (bus.numChannels >= 1 && bus.channelBuffers32 != nullptr && bus.channelBuffers32[0] != nullptr &&
                data.sideChainInputs != nullptr)
            {
                data.sideChainInputs[0] = bus.channelBuffers32[0];
                if (data.nbSideChainInputs == 2)
                    data.sideChainInputs[1] = bus.channelBuffers32[1];
            }
            else
            {
                data.nbSideChainInputs = 0;
                data.sideChainInputs = nullptr;
            }
        }
    }

    // Feedback streams: the handler's own buffers.
    data.nbAuxOutputs = handler != nullptr ? handler->GetFeedbackCount() : 0;
    // A non-zero count implies a handler, since a null one gives 0 above. With a count of 0 the
    // pointer keeps its former value and must not be read.
    if (data.nbAuxOutputs != 0)
        data.auxOutputs = handler->GetFeedbackBuffers();
}

bool ProcessDataManager::AppendPacket(CorvaneProcessData& data, uint32_t processorId, int32_t offset, float value) noexcept
{
    // A full list is left as it is and false is returned, so each caller decides whether a lost
    // packet is reported.
    if (data.paramsIn.count >= kParamPacketCapacity)
        return false;
    data.paramsIn.packets[data.paramsIn.count++] = ParameterPacket{processorId, offset, value};
    return true;
}

// Turns one value into one packet, or two when the descriptor names a second processor parameter,
// which gets the same converted value. The callers check for two free places first, so the pair
// fits whole. Without a handler, or when no packet can be built, nothing is added.
void ProcessDataManager::AppendUiPacket(CorvaneProcessData& data, const ParamDescriptor& descriptor,
                                        PlugInHandler* handler, float value, int32_t offset)
{
    ParameterPacket packet{kInvalidPacketId, 0, 0.0f};
    if (handler == nullptr || !handler->CreateParameterPacket(descriptor, value, packet))
        return;
    AppendPacket(data, packet.index, offset, packet.value);
    if (descriptor.mSecondProcessorParamIndex)
        AppendPacket(data, *descriptor.mSecondProcessorParamIndex, offset, packet.value);
}

// Collects the block's parameter packets in a fixed order: user interface, other slots, then the
// host queue by queue. When several sources set the same parameter, the host's packet therefore
// comes last. Offsets need not rise over the whole list: a queue with points at 0 and 100 may be
// followed by one with a point at 50.
bool ProcessDataManager::SetUpParams(Vst::IParameterChanges* changes, CorvaneProcessData& data, uint32_t slot,
                                     PlugInHandler* handler)
{
    TakeUiDataValues(data, slot);
    TakeUiValues(data, slot, handler);
    TakeForwardedValues(data, slot, handler);
    if (changes == nullptr)
        return true;

    bool result = true;
    // Done once per block and before the first queue, as it may clear the macro maps that the
    // queues then use and fill again.
    const HostChangeContext context = PrepareHostChanges();
    const int32_t queueCount = changes->getParameterCount();
    for (int32_t q = 0; q < queueCount; ++q)
    {
        Vst::IParamValueQueue* queue = changes->getParameterData(q);
        if (queue == nullptr)
            continue;
        const int32_t points = queue->getPointCount();
        if (points <= 0)
            continue;
        HostQueueTarget target;
        // One bad queue does not stop the others: kError only makes the final result false, while
        // kSkip leaves no trace.
        switch (ResolveHostQueue(static_cast<ParamId>(queue->getParameterId()), data, slot, context, target))
        {
        case QueueVerdict::kApply:
            ApplyHostQueue(*queue, points, data, slot, handler, context, target);
            break;
        case QueueVerdict::kError:
            result = false;
            break;
        case QueueVerdict::kSkip:
            break;
        }
    }
    return result;
}

// ---- Steps of SetUpParams -----------------------------------------------------------------------

inline void ProcessDataManager::TakeUiDataValues(CorvaneProcessData& data, uint32_t slot)
{
    // Data values from the user interface; their bytes stay owned by the block. Only as many
    // as the return ring can take back after the block: a consumed block is never dropped
    // unreclaimed.
    Block& block = *mBlock;
    // The inner minimum keeps the unsigned subtraction from wrapping below zero. With 3 free
    // places in the return ring at most 3 packets are taken, and the rest stay in messageInput for
    // a later block.
    const std::size_t returnRoom = kDataReturnCapacity - std::min(kDataReturnCapacity, block.dataReturn[slot].Size());
    ProcessorDataPacket dataPacket;
    while (data.dataIn.count < kDataPacketCapacity && data.dataIn.count < returnRoom &&
           block.messageInput[slot].TryPop(dataPacket))
        data.dataIn.packets[data.dataIn.count++] = dataPacket;
}

inline void ProcessDataManager::TakeUiValues(CorvaneProcessData& data, uint32_t slot, PlugInHandler* handler)
{
    UiValueRecord uiValue;
    // Two places are required before a record is popped, because one value can make two packets.
    // What does not fit stays in the ring instead of being lost. Without a handler the records are
    // still taken out, but add nothing.
    while (ProcessDataWithBuffers::GetFreeParameterSlots(data) >= 2 && mBlock->paramInput[slot].TryPop(uiValue))
    {
        // The record carries the instrument it was meant for. One that does not match the slot's
        // instrument is dropped, since its parameter id would be looked up in the wrong table.
        if (static_cast<uint32_t>(uiValue.instrumentId) != SlotInstrument(slot))
        {
            AUDIO_THREAD_LOG("message", CLog::kError, " GUI pushed an internal parameter for the wrong instrument");
            continue;
        }
        const auto id = static_cast<ParamId>(uiValue.paramId);
        AppendUiPacket(data, DescriptorOf(SlotInstrument(GetSlotFromParamId(id)), id), handler, uiValue.value, 0);
    }
}

inline void ProcessDataManager::TakeForwardedValues(CorvaneProcessData& data, uint32_t slot, PlugInHandler* handler)
{
    // Values forwarded by other slots' blocks.
    ForwardedValueRecord forwarded;
    // The other end of the forwarding in AddParameterPacketOnAudioEngineQueue. The value travels
    // unconverted and becomes a packet here, with this slot's handler and the sample offset it had
    // in the sending slot's block.
    while (ProcessDataWithBuffers::GetFreeParameterSlots(data) >= 2 && mBlock->forwardedParams[slot].TryPop(forwarded))
    {
        const auto id = static_cast<ParamId>(forwarded.paramId);
        const uint32_t instrument = handler != nullptr ? handler->GetInstrumentId() : 0;
        AppendUiPacket(data, DescriptorOf(instrument, id), handler, forwarded.value, forwarded.sampleOffset);
    }
}

inline ProcessDataManager::HostChangeContext ProcessDataManager::PrepareHostChanges()
{
    HostChangeContext context;
    context.mappings = mController != nullptr ? mController->GetMacroMappings() : nullptr;
    // The two maps keep macro lookups between blocks. After a change of the mappings their entries
    // would still describe the old ones, so they are emptied and filled again on demand.
    if (context.mappings != nullptr && context.mappings->TakeMappingsChanged())
    {
        mMacroMap1->Clear();
        mMacroMap2->Clear();
    }
    // Helper parameters are looked up in the table of slot 0's instrument, whatever slot is being
    // processed. The index is held in 64 bits so that -1 can mean "no helpers" beside every 32-bit
    // index.
    const InstrumentParamDesc* mainTable = GetInstrumentParamDesc(SlotInstrument(0));
    context.firstHelper = mainTable != nullptr && mainTable->HasMIDICCHelpers()
                              ? static_cast<int64_t>(mainTable->GetFirstMIDICCHelperVstIndex())
                              : -1;
    context.learn = mController != nullptr && mController->IsMidiLearnModeOn();
    context.assignments = mController != nullptr ? mController->GetMidiAssignmentManager() : nullptr;
    return context;
}

// Decides once per queue what its points act on, so ApplyHostQueue need not repeat the lookups for
// each point. kSkip means the queue is not for this slot or drives nothing now; kError means a
// parameter that is unknown or has no processor index.
inline ProcessDataManager::QueueVerdict ProcessDataManager::ResolveHostQueue(ParamId id, const CorvaneProcessData& data,
                                                                             uint32_t slot,
                                                                             const HostChangeContext& context,
                                                                             HostQueueTarget& resolved)
{
    // A MIDI controller helper drives the parameter its assignment names.
    resolved.helper = context.firstHelper >= 0 &&
                      IsMIDICCHelperIndex(static_cast<uint32_t>(context.firstHelper), static_cast<uint32_t>(id));
    if (resolved.helper)
    {
        if (!IsSetUp() || context.assignments == nullptr)
            return QueueVerdict::kSkip;
        // Helpers are laid out channel by channel, both counted from zero: with P controllers per
        // channel, index 2 * P + 7 is controller 7 on channel 2.
        const auto helperIndex = static_cast<uint32_t>(id) - static_cast<uint32_t>(context.firstHelper);
        resolved.channel = static_cast<int32_t>(helperIndex / kMIDICCHelperControllersPerChannel);
        resolved.controllerNumber = static_cast<int32_t>(helperIndex % kMIDICCHelperControllersPerChannel);
        resolved.assignment = context.assignments->GetMidiAssignment(resolved.controllerNumber, resolved.channel, true);
        // While MIDI learn is on, a moved controller drives no parameter, not even one it is
        // already assigned to.
        if (!resolved.assignment.found || resolved.assignment.paramId == kInvalidParamId || context.learn)
            return QueueVerdict::kSkip;
        // In an offline block, takeover modes 1 and 2 are replaced by 0; mode 3 stays in force.
        // Only this queue's copy of the assignment changes.
        if (data.legacyTransport.offline == 1 &&
            (resolved.assignment.takeoverMode == 1 || resolved.assignment.takeoverMode == 2))
            resolved.assignment.takeoverMode = 0;
    }

    resolved.target = resolved.helper ? static_cast<ParamId>(resolved.assignment.paramId) : id;
    const ParamDescriptor& descriptor = DescriptorOf(SlotInstrument(GetSlotFromParamId(resolved.target)), resolved.target);
    resolved.descriptor = &descriptor;
    // An empty name is how the lookup shows that the id has no descriptor.
    if (descriptor.mName.empty())
    {
        AUDIO_THREAD_LOG("process", CLog::kError, "error paramid unknown");
        return QueueVerdict::kError;
    }
    // A not-transmitted parameter has no engine index to check, so it is decided here. One tied to
    // no processor (-1) is applied by slot 0 alone, which keeps the other slots from applying the
    // same change again.
    if (descriptor.mTransmission == kNotTransmitted)
        return descriptor.mProcessorId == -1 && slot != 0 ? QueueVerdict::kSkip : QueueVerdict::kApply;

    int32_t processorId = -1;
    if (mProcessors != nullptr && slot < mProcessors->GetSlotCount())
        processorId = mProcessors->GetActiveProcessorId(slot);
    else
        AUDIO_THREAD_LOG("process", CLog::kError, "invalid processor slot id");
    // The parameter belongs to the slot whose active processor has this id. In any other slot that
    // is a normal skip, not an error.
    if (descriptor.mProcessorId != processorId)
        return QueueVerdict::kSkip;
    if (descriptor.mProcessorParamIndex == -1)
    {
        AUDIO_THREAD_LOG("process", CLog::kError, "can't forward parameter ", descriptor.mName.c_str(),
                         " as it was not connected to a processor param");
        return QueueVerdict::kError;
    }
    return QueueVerdict::kApply;
}

// Converts a controller value from 0..1 into the assigned range; false means the point must be
// ignored. With a range of 0.2 to 0.8, a value of 0.25 becomes 0.6 * 0.25 + 0.2 = 0.35.
inline bool ProcessDataManager::MapHelperValue(const HostChangeContext& context, const HostQueueTarget& resolved,
                                               float& value)
{
    // Takeover set 1 belongs to this thread.
    const MidiCCAssignment& assignment = resolved.assignment;
    const float range = assignment.max - assignment.min;
    float scaled = range * value + assignment.min;
    // Mode 3 reads and rewrites `scaled` in place, and its return value is not used: an absolute
    // controller in this mode takes effect at every point.
    if (assignment.takeoverMode == 3)
        context.assignments->ApplyTakeoverMode(1, resolved.controllerNumber, resolved.channel, 3, scaled, scaled);
    const float* cached = CachedValue(resolved.target);
    const float current = cached != nullptr ? *cached : 0.0f;
    // A relative controller adds a step to the cached value: with the range 0.2 to 0.8 and a
    // current value of 0.5, 65 / 127 gives about 0.0079 * 0.6 + 0.5 = 0.5047. The clamp keeps
    // repeated steps inside the range.
    if (assignment.isRelative)
        value = std::clamp((value - kRelativeCentre) * range + current, assignment.min, assignment.max);
    else if (assignment.takeoverMode == 3)
        value = scaled;
    else
    {
        // The call starts from the current value, and its result decides whether the controller
        // acts yet. On false, ApplyHostQueue drops the point, so neither the engine nor the cache
        // sees it.
        value = current;
        return context.assignments->ApplyTakeoverMode(1, resolved.controllerNumber, resolved.channel,
                                                      assignment.takeoverMode, scaled, value);
    }
    return true;
}

// Applies a queue point by point: map the value, send it to the engine, store it in the cache,
// then drive the macro targets. The first point that drives targets can reserve packet places for
// the whole queue, and the places still unused are removed at the end.
inline void ProcessDataManager::ApplyHostQueue(Vst::IParamValueQueue& queue, int32_t points, CorvaneProcessData& data,
                                               uint32_t slot, PlugInHandler* handler, const HostChangeContext& context,
                                               const HostQueueTarget& resolved)
{
    const ParamId target = resolved.target;
    const ParamDescriptor& descriptor = *resolved.descriptor;
    uint32_t reservationBase = 0;
    bool reserved = false;
    bool droppedTargets = false;
    // In slots other than 0, such a parameter is neither sent nor cached, but its macro targets
    // are still driven.
    const bool skipped = slot != 0 && descriptor.mSkipInPartSlots && descriptor.mTransmission != kNotTransmitted;
    for (int32_t c = 0; c < points; ++c)
    {
        int32_t sampleOffset = 0;
        Vst::ParamValue pointValue = 0.0;
        // A point that cannot be read is left out. Macro places already reserved for it keep their
        // invalid index and disappear in the clean-up below.
        if (queue.getPoint(c, sampleOffset, pointValue) != kResultOk)
        {
            AUDIO_THREAD_LOG("process", CLog::kError, "error when reading event");
            continue;
        }
        float value = static_cast<float>(pointValue);
        if (resolved.helper && !MapHelperValue(context, resolved, value))
            continue;
        if (slot == 0 && ((mAllNotesOff.found && target == mAllNotesOff.id) ||
                          (mAllSoundsOff.found && target == mAllSoundsOff.id)))
        {
            // These two always reach the engine as a press followed by a release.
            AddParameterPacketOnAudioEngineQueue(data, target, 1.0f, sampleOffset, slot, handler);
            // The press goes out above and the release follows through the normal path at the same
            // offset. Whatever the host sent, say 0.3, the engine gets 1 and then 0, and the cache
            // ends at 0.
            value = 0.0f;
        }
        if (!skipped)
        {
            AddParameterPacketOnAudioEngineQueue(data, target, value, sampleOffset, slot, handler);
            // The cache must be current before the next point: MapHelperValue adds relative steps
            // to it, so two points of 65 / 127 in one queue move the parameter by two steps.
            UpdateParamCache(target, value);
        }

        if (context.mappings != nullptr && TakesPartInMacros(descriptor) &&
            (HostChangesDriveMapping(descriptor) || resolved.helper) && !droppedTargets)
            PropagateMacros(data, target, value, sampleOffset, slot, handler, static_cast<uint32_t>(c),
                            static_cast<uint32_t>(points), reservationBase, reserved, droppedTargets, descriptor);
    }
    if (!reserved)
        return;
    // Reserved places whose packet could not be built are removed, keeping the order.
    uint32_t kept = reservationBase;
    // The scan runs to the end of the list, since packets of later points may lie behind the
    // reserved places. With base 4 and count 8, an invalid entry at 5 moves 6 and 7 down to 5 and
    // 6 and leaves a count of 7.
    for (uint32_t i = reservationBase; i < data.paramsIn.count; ++i)
        if (data.paramsIn.packets[i].index != kInvalidPacketId)
            data.paramsIn.packets[kept++] = data.paramsIn.packets[i];
    data.paramsIn.count = kept;
}

// Drives the macro targets of one point. The packets form a grid of targets by points, so each
// target's changes lie together in point order. The caller must have checked that the macro
// mappings exist, because the controller is used here without a null test.
void ProcessDataManager::PropagateMacros(CorvaneProcessData& data, ParamId id, float value, int32_t sampleOffset,
                                         uint32_t slot, PlugInHandler* handler, uint32_t point, uint32_t points,
                                         uint32_t& reservationBase, bool& reserved, bool& droppedTargets,
                                         const ParamDescriptor& descriptor)
{
    IMacroMappings* mappings = mController->GetMacroMappings();
    // Both lists are scratch members that UpdateParamCache fills as well, so their old contents
    // must not survive into this call. The base values are copied first because the computation
    // takes them as input.
    mMacroTargets.clear();
    mMacroBase.clear();
    mappings->CopyBaseValues(mMacroBase);
    mappings->ComputeMappedTargets(id, ParamValue(value), mValueCaches, mMacroTargets, mMacroBase, *mMacroMap1,
                                   *mMacroMap2);
    // Only targets of this slot, and no not-transmitted target without a pair.
    const auto end = std::remove_if(mMacroTargets.begin(), mMacroTargets.end(), [&](const MappedParamValue& t) {
        // Targets in other slots are left out, because the packets built here go only into this
        // slot's list.
        if (GetSlotFromParamId(t.id) != slot)
            return true;
        const ParamDescriptor& d = DescriptorOf(SlotInstrument(slot), t.id);
        return d.mTransmission == kNotTransmitted && PairedParam(d) == kInvalidParamId;
    });
    mMacroTargets.erase(end, mMacroTargets.end());
    if (mMacroTargets.empty())
        return;

    const auto targets = static_cast<uint32_t>(mMacroTargets.size());
    if (point == 0)
    {
        // Computed in 64 bits so the product cannot wrap and pass the room check. It is all or
        // nothing: without room for every point, the queue drives no macro targets, and
        // droppedTargets stops the later points from trying.
        const uint64_t needed = static_cast<uint64_t>(points) * targets;
        if (ProcessDataWithBuffers::GetFreeParameterSlots(data) < needed)
        {
            AUDIO_THREAD_LOG("process", CLog::kError, "too many param messages in input, overflow, mappable param ",
                             descriptor.mName.c_str(), " ignored");
            droppedTargets = true;
            return;
        }
        reservationBase = data.paramsIn.count;
        reserved = true;
        // The invalid index marks a place as unfilled, which is how ApplyHostQueue later tells it
        // from a real packet.
        for (uint64_t i = 0; i < needed; ++i)
            data.paramsIn.packets[reservationBase + i] = ParameterPacket{kInvalidPacketId, 0, 0.0f};
        data.paramsIn.count += static_cast<uint32_t>(needed);
    }
    if (!reserved)
        return;
    // Later points may drive more targets than the first reserved room for.
    const uint32_t reservedTargets = std::min(targets, (data.paramsIn.count - reservationBase) / std::max(1u, points));
    for (uint32_t i = 0; i < reservedTargets; ++i)
    {
        ParamId targetId = mMacroTargets[i].id;
        float targetValue = mMacroTargets[i].value;
        const ParamDescriptor* d = &DescriptorOf(SlotInstrument(slot), targetId);
        // The paired parameter takes over with the mirrored value: 0.3 becomes 0.7. The descriptor
        // is fetched again because the packet needs the pair's processor index.
        if (d->mTransmission == kNotTransmitted && PairedParam(*d) != kInvalidParamId)
        {
            targetId = PairedParam(*d);
            targetValue = 1.0f - targetValue;
            d = &DescriptorOf(SlotInstrument(GetSlotFromParamId(targetId)), targetId);
        }
        // The cache follows the target even when no packet can be built for it below.
        if (float* cached = CachedValue(targetId))
            *cached = targetValue;
        ParameterPacket packet{kInvalidPacketId, 0, 0.0f};
        // With 3 points, 2 targets and base 10, the places are 10 to 15, and target 1 at point 2
        // goes to 10 + 1 * 3 + 2 = 15.
        if (handler != nullptr && handler->CreateParameterPacket(*d, targetValue, packet))
            data.paramsIn.packets[reservationBase + i * points + point] =
                ParameterPacket{static_cast<uint32_t>(d->mProcessorParamIndex), sampleOffset, packet.value};
    }
}

// Routes one value to where its parameter lives: on to its pair, back to the user interface, to
// another slot's ring, or into this slot's packet list.
bool ProcessDataManager::AddParameterPacketOnAudioEngineQueue(CorvaneProcessData& data, ParamId id, float value,
                                                              int32_t sampleOffset, uint32_t slot,
                                                              PlugInHandler* handler)
{
    if (mProcessors == nullptr)
        return false;
    // A not-transmitted parameter may hand its value on to its pair (at most a short chain).
    for (int hop = 0; hop < 4; ++hop)
    {
        // Worked out anew at each hop, since a pair may lie in another slot than the parameter
        // that led to it.
        const uint32_t target = GetSlotFromParamId(id);
        const uint32_t instrument =
            target == slot ? (handler != nullptr ? handler->GetInstrumentId() : 0) : SlotInstrument(target);
        const ParamDescriptor& descriptor = DescriptorOf(instrument, id);
        if (descriptor.mTransmission == kNotTransmitted)
        {
            if (PairedParam(descriptor) != kInvalidParamId)
            {
                id = PairedParam(descriptor);
                // Each hop mirrors the value, so two hops restore it: 0.2, 0.8, 0.2. Parameters
                // paired in a circle run out of hops and end in false.
                value = 1.0f - value;
                continue;
            }
            if ((descriptor.mHostFlags & kEchoToInterfaceFlag) == 0)
                return false;
            // Nothing goes to the engine; the value comes back to the user interface.
            AddParameterPacketOnOutputQueue(ParameterPacket{static_cast<uint32_t>(id), 0, value}, slot);
            return true;
        }
        // This slot's list can only address its own processor, so the plain value goes into the
        // other slot's ring, where TakeForwardedValues builds the packet.
        if (target != slot)
        {
            if (target < kSlots)
                mBlock->forwardedParams[target].TryPush(ForwardedValueRecord{static_cast<uint32_t>(id), value, sampleOffset});
            return target < kSlots;
        }
        ParameterPacket packet{kInvalidPacketId, 0, 0.0f};
        if (handler == nullptr || !handler->CreateParameterPacket(descriptor, value, packet))
        {
            AUDIO_THREAD_LOG("parameters", CLog::kError, "Failed to CreateParameterPacket for param : ",
                             descriptor.mName.c_str());
            return false;
        }
        if (!AppendPacket(data, static_cast<uint32_t>(descriptor.mProcessorParamIndex), sampleOffset, packet.value))
            AUDIO_THREAD_LOG("process", CLog::kError, "too many param messages in input, overflow, param ",
                             descriptor.mName.c_str(), " ignored");
        if (descriptor.mSecondProcessorParamIndex &&
            !AppendPacket(data, *descriptor.mSecondProcessorParamIndex, sampleOffset, packet.value))
            AUDIO_THREAD_LOG("process", CLog::kError, "too many param messages in input, overflow, param ",
                             descriptor.mName.c_str(), " ignored");
        return true;
    }
    return false;
}

// Stores a value in the cache and follows the macro mappings that depend on it, so that later
// reads of the driven parameters agree. The cache is written before the controller is tested, so
// the value itself is kept even without one.
void ProcessDataManager::UpdateParamCache(ParamId id, float value)
{
    IMacroMappings* mappings = mController != nullptr ? mController->GetMacroMappings() : nullptr;
    // The limit of hops ends the walk if single mappings lead back to each other.
    for (int hop = 0; hop < 8; ++hop)
    {
        if (float* cached = CachedValue(id))
            *cached = value;
        if (mController == nullptr || mappings == nullptr)
            return;
        const ParamDescriptor& g = mController->GetParamDescriptor(id);
        // A single unlinked mapping passes the same value on unchanged: only the driven id is
        // taken from the result, and the loop goes round again for it.
        if (TakesPartInMacros(g) && g.mMappingLink == -1 && g.mMappingCount == 1)
        {
            MappedParamValue driven;
            if (!mappings->ComputeMappedValue(id, driven))
                return;
            id = driven.id;
            continue;
        }
        const ParamDescriptor& own = DescriptorOf(SlotInstrument(GetSlotFromParamId(id)), id);
        if (TakesPartInMacros(own) && own.mMappingCount == 1)
        {
            // A linked single mapping: the driven parameter keeps the macros' offset on top.
            MappedParamValue driven;
            if (!mappings->ComputeMappedValue(id, driven) || GetSlotFromParamId(driven.id) >= 3)
                return;
            MacroDrivers* entry = mMacroMap1->FindOrCreate(static_cast<int32_t>(driven.id));
            if (entry == nullptr)
                return;
            // A count of 0 marks an entry whose macros have not been looked up yet, such as one
            // just created after PrepareHostChanges cleared the map. Later calls reuse the result.
            if (entry->count == 0)
                mappings->FindMacroOfParam(driven.id, *entry);
            // The macros' offset is added to the new value and the sum is held in 0..1: 0.9 with
            // an offset of 0.25 is stored as 1.0.
            const float w = std::clamp(value + mappings->TotalMacroOffset(*entry, driven.id), 0.0f, 1.0f);
            if (float* cached = CachedValue(driven.id))
                *cached = w;
            return;
        }
        if (!IsInternalParamId(id))
        {
            // In load state 1 the instrument about to be loaded into slot 0 decides, not the one
            // still in place.
            const uint32_t instrument = mController->GetPendingLoadState() == 1
                                            ? mController->GetPendingSlotInstrumentId(0)
                                            : mController->GetCurrentSlotInstrumentId(0);
            const ParamDescriptor& d = DescriptorOf(SlotInstrument(GetSlotFromParamId(id)), id);
            if (instrument == static_cast<uint32_t>(JuceCorvaneLib::kHostMultiInstrumentId) && TakesPartInMacros(d) &&
                d.mMappingCount > 4)
            {
                // A parameter of the multi instrument with more than four mappings is worked out
                // as a whole. Only targets outside slot 0 that have more than one mapping
                // themselves are written to the cache; no packets are made here.
                mMacroTargets.clear();
                mMacroBase.clear();
                mappings->CopyBaseValues(mMacroBase);
                mappings->ComputeMappedTargets(id, ParamValue(value), mValueCaches, mMacroTargets, mMacroBase,
                                               *mMacroMap1, *mMacroMap2);
                for (const MappedParamValue& t : mMacroTargets)
                {
                    const uint32_t targetSlot = GetSlotFromParamId(t.id);
                    const ParamDescriptor& td = DescriptorOf(SlotInstrument(targetSlot), t.id);
                    if (TakesPartInMacros(td) && td.mMappingCount > 1 && targetSlot >= 1)
                        if (float* cached = CachedValue(t.id))
                            *cached = t.value;
                }
            }
        }
        return;
    }
}

} // namespace Corvane::WrapperLib
