// Per block, after a slot's processor ran (audio thread, slot lock held): its output data,
// output values, consumed data, feedback audio and MIDI go into rings; and every 20 ms on the
// message thread the timer drains the rings and applies what the processors reported.
#include "wrapperlib/src/CorvaneProcessor/Hosting/ConsoleNotice.h"
#include "wrapperlib/src/CorvaneProcessor/Hosting/PlugInHandler.h"
#include "wrapperlib/src/CorvaneProcessor/ProcessData/ProcessDataManager.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"

#include "basictools/log/AudioThreadLog.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "basictools/log/CLog.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"

#include <cstdlib>
#include <cstring>
#include <exception>

namespace Corvane::WrapperLib
{

using namespace Steinberg;

namespace
{
// The VST3 controller number for polyphonic pressure, which lies beyond the ordinary MIDI
// controllers 0 to 127.
constexpr int32_t kPolyPressureController = 131;
constexpr int32_t kAllChannels = 17;

uint32_t FirstWord(const CorvaneMIDIPacket& packet) noexcept
{
    return packet.status | static_cast<uint32_t>(packet.data1) << 8 | static_cast<uint32_t>(packet.data2) << 16;
}

/// The global id of the parameter bound to a processor parameter (range-checked here, so that
/// no lookup of the audio path reaches a logger).
bool GlobalIdOfProcessorParam(uint32_t instrument, uint32_t slot, uint32_t processorIndex, ParamId& outId) noexcept
{
    const InstrumentParamDesc* table = GetInstrumentParamDesc(instrument);
    if (table == nullptr)
        return false;
    const std::optional<ParamId> bound = table->GetProcessorBinding(processorIndex);
    if (!bound)
        return false;
    // The bound id carries a flag bit that tells internal parameters from host-visible ones. The
    // two kinds have separate index ranges, so the flag is taken off before the index is compared
    // with the count of its own kind. The slot is added only once the index has proved valid.
    const bool internal = IsInternalParamId(*bound);
    const uint32_t index = static_cast<uint32_t>(*bound) & ~kInternalParamBit;
    if (index >= (internal ? table->GetNbInternalParams() : table->GetNbVstParams()))
        return false;
    outId = MakeParamId(slot, index, internal);
    return true;
}
/// GlobalIdOfProcessorParam for a packet the processor reported; an unknown id is logged.
bool ReportedGlobalId(uint32_t instrument, uint32_t slot, uint32_t processorId, ParamId& outId) noexcept
{
    if (GlobalIdOfProcessorParam(instrument, slot, processorId, outId))
        return true;
    AUDIO_THREAD_LOG("parameters", CLog::kError, "Audio Engine parameter not found on processor (ProcessorParamId =",
                     processorId, ")");
    return false;
}
} // namespace

bool ProcessDataManager::TearDownCorvaneProcessData(CorvaneProcessData& data, Vst::ProcessData& host, uint32_t slot,
                                                    PlugInHandler* handler, bool withOutputs)
{
    if (slot >= kSlots)
    {
        AUDIO_THREAD_LOG("process", CLog::kError, "Wrong slot id in TearDownCorvaneProcessData: ", slot);
        return false;
    }
    // A null handler yields instrument 0 and is rejected by the next test, which is why the
    // handler can be dereferenced further down without another check.
    const uint32_t instrument = handler != nullptr ? handler->GetInstrumentId() : 0;
    if (instrument == 0 || !InstrumentParamDescArray::GetInstance().Contains(instrument))
    {
        AUDIO_THREAD_LOG("process", CLog::kError, "Wrong InstrumentId in TearDownCorvaneProcessData: ",
                         JuceCorvaneLib::GetInstrumentInfo(instrument).name);
        return false;
    }

    if (withOutputs && data.dataOut.packets != nullptr)
        QueueOutputData(data, slot, instrument);
    // Cleared whether or not the packets were queued, so output data never carries over into the
    // next block.
    data.dataOut.count = 0;
    // Without outputs the values are discarded. While the slot's output is blocked, neither branch
    // runs and the count stays as it is, until the timer has read the queue and lifted the block.
    if (!withOutputs)
        data.paramsOut.count = 0;
    else if (!mOutputBlocked[slot].load(std::memory_order_acquire))
    {
        QueueOutputValues(data, slot, instrument, *handler);
        data.paramsOut.count = 0;
    }
    // Not tied to withOutputs: input data has to go back for freeing even when the block's results
    // are discarded.
    ReturnConsumedData(data, slot);
    if (withOutputs && data.nbAuxOutputs != 0)
        WriteFeedbackStreams(data, slot);
    if (host.outputEvents != nullptr && mMidiToHost.enabled && mMidiToHost.mode != 0)
        SendMidiToHost(data, host, slot);
    // Both keyboard-note ids must be known, because the reported ids are computed from them by
    // adding the note number.
    if ((withOutputs || slot == 0) && mMainKeyboardNote.found && mKeyboardNote[slot].found)
        ReportSoundingNotes(data, slot, instrument);

    // Comes last, so that one wake-up covers what the output values and the note states above have
    // added.
    if (mOutputMidi != nullptr && mOutputMidi->HasPendingOutput())
        mOutputMidi->WakeSender();
    return true;
}

// ---- Steps of TearDownCorvaneProcessData --------------------------------------------------------

inline void ProcessDataManager::QueueOutputData(const CorvaneProcessData& data, uint32_t slot, uint32_t instrument)
{
    // Output data (e.g. tooltip texts): copied into the slot's message storage.
    uint32_t count = data.dataOut.count;
    // Only the first kMaxOutputMessagesPerBlock messages are handled; the rest of the block's
    // messages are lost, since the caller clears the count afterwards.
    if (count > kMaxOutputMessagesPerBlock)
    {
        AUDIO_THREAD_LOG("process", CLog::kError, "overflow too many output messages");
        count = kMaxOutputMessagesPerBlock;
    }
    OutputMessageQueue& queue = mBlock->messageOutput[slot];
    for (uint32_t i = 0; i < count; ++i)
    {
        const ProcessorDataPacket& packet = data.dataOut.packets[i];
        ParamId globalId = kInvalidParamId;
        if (!ReportedGlobalId(instrument, slot, packet.index, globalId))
            continue;
        // Tested before any storage is taken, so that no pool space or overflow block is claimed
        // for a message that could not be pushed.
        if (!queue.HasRoom())
            continue;
        const auto size = static_cast<std::size_t>(packet.size);
        OutputDataMessage message{static_cast<uint32_t>(globalId), MessageStorage::kPool, {0, 0, 0}, size, nullptr};
        // Storage is sought in two steps. The pool is tried first; if it has no space, a parameter
        // whose descriptor allows lost messages gives up, and others try one of the fixed-size
        // overflow blocks. The storage kind is recorded in the message, which is later handed back
        // whole to the queue's Free on the message thread.
        message.data = queue.AllocateFromPool(size);
        if (message.data == nullptr)
        {
            if (DescriptorOf(instrument, globalId).mMayLoseMessagesFromProcessor)
                continue;
            message.storage = MessageStorage::kOverflow;
            message.data = queue.ClaimOverflowBlock(size);
            if (message.data == nullptr)
            {
                AUDIO_THREAD_LOG("process", CLog::kError, "output data message of ", size, " bytes for param ",
                                 globalId, " dropped: it fits neither the slot's message pool nor a free overflow block (",
                                 OutputMessageQueue::kOverflowBlockSize, " bytes each)");
                continue;
            }
        }
        // The bytes must be in place before the push below, because from then on the message
        // thread may read them.
        if (size != 0 && packet.data != nullptr)
            std::memcpy(message.data, packet.data, size);
        queue.Push(message);
    }
}

inline void ProcessDataManager::QueueOutputValues(const CorvaneProcessData& data, uint32_t slot, uint32_t instrument,
                                                  const PlugInHandler& handler)
{
    // Output values, as normalised values of global parameters; a full queue blocks the slot's
    // output until the queue has been read.
    for (uint32_t i = 0; i < data.paramsOut.count && data.paramsOut.packets != nullptr; ++i)
    {
        const ParameterPacket& packet = data.paramsOut.packets[i];
        ParamId globalId = kInvalidParamId;
        if (!ReportedGlobalId(instrument, slot, packet.index, globalId))
            continue;
        const ParamDescriptor& descriptor = DescriptorOf(instrument, globalId);
        // The conversion setting is looked up with the processor's own index, the descriptor with
        // the global id; the two numberings must not be mixed.
        const float normalised = PlugInHandler::ScaleIProcessorValueToParam(
            descriptor, packet.value, handler.GetConversionSetting(packet.index));
        if (!AddParameterPacketOnOutputQueue(ParameterPacket{static_cast<uint32_t>(globalId), packet.reserved, normalised},
                                             slot))
        {
            // The value that did not fit and those after it in this block are lost, as the caller
            // then clears the count. Later blocks skip this method until DrainSlot resets the
            // flag, which also keeps the full-queue error from being logged for every block.
            mOutputBlocked[slot].store(true, std::memory_order_release);
            break;
        }
        // Reached only by values the message thread will also receive, so MIDI output does not run
        // ahead of a value the queue refused.
        if (descriptor.HasFlag(kFlagRealtimeMidi) && mOutputMidi != nullptr)
            mOutputMidi->AddParameterPacketOnAudioMidiOutputQueue(OutputMidiPacket{globalId, packet.reserved, normalised, 0});
    }
}

inline void ProcessDataManager::ReturnConsumedData(CorvaneProcessData& data, uint32_t slot)
{
    // Consumed data goes back for freeing on the message thread (SetUpParams only takes what
    // the return ring has room for, so nothing is lost here).
    for (uint32_t i = 0; i < data.dataIn.count && data.dataIn.packets != nullptr; ++i)
        if (!mBlock->dataReturn[slot].TryPush(data.dataIn.packets[i]))
            AUDIO_THREAD_LOG("process", CLog::kError, "data return queue full: a data block was not reclaimed");
    // Without this, the same pointers would be returned again after the next block and freed twice
    // on the message thread.
    data.dataIn.count = 0;
}

inline void ProcessDataManager::WriteFeedbackStreams(const CorvaneProcessData& data, uint32_t slot)
{
    std::vector<StreamRingBuffer>& streams = mBlock->feedbackStreams[slot];
    // The size is checked once for all streams before any is indexed. If there are fewer rings
    // than auxiliary outputs, nothing is written, not even to the streams that exist. A stream
    // without a ring or an output without a buffer is skipped on its own.
    if (streams.size() < data.nbAuxOutputs)
        AUDIO_THREAD_LOG("param", CLog::kError, "Too many feedback streams in the engine");
    else if (data.auxOutputs != nullptr)
        for (uint32_t i = 0; i < data.nbAuxOutputs; ++i)
            if (stlutils::SpscQueue<float>* ring = streams[i].GetRing(); ring != nullptr && data.auxOutputs[i] != nullptr)
                ring->PushSome(data.auxOutputs[i], data.nbFrames);
}

inline void ProcessDataManager::SendMidiToHost(CorvaneProcessData& data, Vst::ProcessData& host, uint32_t slot)
{
    // The hook runs before the off test, so it is also called for slots that send nothing to the
    // host.
    OnTearDownMidi(slot, data, host);
    const auto& slotSettings = mMidiToHost.slots[slot];
    // With global mode 2 the slot's own mode decides. With global mode 1 only slot 0 may send, and
    // even it stays silent if its own mode is 2.
    const bool off = mMidiToHost.mode == 3 || (mMidiToHost.mode == 1 && slot != 0) || slotSettings.mode == 2;
    if (off)
        return;
    // Global mode 1 outranks the slot's choice: slot 0 echoes its input even when its own mode
    // asks for the processor's output.
    const bool echoInput = mMidiToHost.mode == 1 || slotSettings.mode == 0;
    const Processor::PacketList<CorvaneMIDIPacket>& source = echoInput ? data.midiIn : data.midiOut;
    // A slot other than 0 prefers its own override and falls back to the global one; slot 0 uses
    // only the global one. If neither is set, each message keeps its own channel.
    const std::optional<uint8_t> channel =
        slot != 0 && slotSettings.channelOverride ? slotSettings.channelOverride : mMidiToHost.channelOverride;
    for (uint32_t i = 0; i < source.count && source.packets != nullptr; ++i)
    {
        Vst::Event event{};
        if (!CorvaneToSteinbergMIDIEvent(source.packets[i], event, channel))
            continue;
        // A part whose worker finished late sends its block's MIDI with the next host block,
        // which may be shorter: no event may lie past the block's end.
        if (host.numSamples > 0 && event.sampleOffset >= host.numSamples)
            event.sampleOffset = host.numSamples - 1;
        host.outputEvents->addEvent(event);
    }
}

// Rebuilds the note table from scratch for the block and sends one value per touched note. If a
// note goes on and off within one packet list, only the later state is reported, so a very short
// note shows up as 0.
inline void ProcessDataManager::ReportSoundingNotes(const CorvaneProcessData& data, uint32_t slot, uint32_t instrument)
{
    // Which notes sound: the keyboard-note parameters of this slot (and of the main slot).
    for (NoteEntry& entry : mNoteTable)
        entry.packet.index = kInvalidPacketId;
    // The output list is read first and the input list second, so for a note present in both, the
    // state from the input is the one that remains.
    CollectNoteStates(data.midiOut.packets, data.midiOut.packets != nullptr ? data.midiOut.count : 0, instrument, slot);
    CollectNoteStates(data.midiIn.packets, data.midiIn.packets != nullptr ? data.midiIn.count : 0, instrument, slot);
    for (uint32_t note = 0; note < mNoteTable.size(); ++note)
    {
        const NoteEntry& entry = mNoteTable[note];
        if (entry.packet.index == kInvalidPacketId)
            continue;
        // A failed push is not treated as a block here, unlike in QueueOutputValues; the remaining
        // notes are still tried. The copy for the main keyboard goes into this slot's queue too,
        // not into slot 0's, so each ring keeps a single producer.
        AddParameterPacketOnOutputQueue(entry.packet, slot);
        if (slot != 0)
            AddParameterPacketOnOutputQueue(
                ParameterPacket{static_cast<uint32_t>(mMainKeyboardNote.id) + note, 0, entry.packet.value}, slot);
    }
}

bool ProcessDataManager::AddParameterPacketOnOutputQueue(const ParameterPacket& packet, uint32_t slot)
{
    // An invalid slot ends the test before the array is indexed and is reported with the same
    // message as a full queue.
    if (slot >= kSlots || !mBlock->paramOutput[slot].TryPush(packet))
    {
        AUDIO_THREAD_LOG("parameters", CLog::kError, "No more space available in the parameter output queue");
        return false;
    }
    return true;
}

void ProcessDataManager::CollectNoteStates(const CorvaneMIDIPacket* packets, uint32_t count, uint32_t instrumentId,
                                           uint32_t slot)
{
    if (!mPolyPressureParam.found)
        if (const std::optional<ParamId> pressure =
                GetMidiControllerParam(instrumentId, kPolyPressureController, kAllChannels))
            mPolyPressureParam = ReservedId{AddSlotToParamId(*pressure, slot), true};
    // Read once, so that all packets of this call are treated alike even if the switch changes
    // meanwhile.
    const bool outputEnabled = mOutputMidi != nullptr && mOutputMidi->IsNoteForwardingOn();
    for (uint32_t i = 0; i < count && packets != nullptr; ++i)
    {
        const CorvaneMIDIPacket& packet = packets[i];
        const uint32_t type = FirstWord(packet) & 0xF0;
        if (type == 0x80 || type == 0x90)
        {
            const uint32_t note = packet.data1 & 0x7F;
            // A note on with velocity 0 counts as a note off by MIDI convention, and a release
            // velocity is ignored. Velocity 100 becomes about 0.787, and each note off becomes 0.
            const float value = type == 0x80 || packet.data2 == 0 ? 0.0f : static_cast<float>(packet.data2) / 127.0f;
            NoteEntry& entry = mNoteTable[note];
            // Keyboard-note parameters have consecutive ids, one per note: note 60 is the slot's
            // first id plus 60. A later packet for the same note overwrites the entry.
            entry.packet = ParameterPacket{static_cast<uint32_t>(mKeyboardNote[slot].id) + note, 0, value};
            entry.channel = static_cast<uint8_t>(packet.status & 15);
            if (outputEnabled)
            {
                mOutputMidi->AddParameterPacketOnAudioMidiOutputQueue(
                    OutputMidiPacket{static_cast<int32_t>(entry.packet.index), 0, value, entry.channel});
                if (mOutputMidi->GetMidiForwardMode() == 1)
                    mOutputMidi->AddMidiNoteOnAudioMidiOutputQueue(static_cast<uint8_t>(note),
                                                                   static_cast<uint8_t>(value * 127.0f), value > 0.0f,
                                                                   slot, entry.channel);
            }
        }
        else if (type == 0xA0 && outputEnabled && mPolyPressureParam.found)
            mOutputMidi->AddParameterPacketOnAudioMidiOutputQueue(OutputMidiPacket{
                // The last field holds the note number here, whereas the packets for notes above
                // put the channel there.
                mPolyPressureParam.id, 0, static_cast<float>(packet.data2) / 127.0f, static_cast<uint8_t>(packet.data1)});
    }
}

bool ProcessDataManager::CorvaneToSteinbergMIDIEvent(const CorvaneMIDIPacket& packet, Vst::Event& event,
                                                     std::optional<uint8_t> channelOverride)
{
    const uint32_t word = FirstWord(packet);
    const uint32_t type = word & 0xF0;
    event.sampleOffset = packet.sampleOffset;
    // An override replaces the channel of every kind of message converted below, not just of
    // notes.
    const auto channel = static_cast<int16>(channelOverride ? *channelOverride : (packet.status & 15));
    // Masked to 7 bits, so the casts to the signed 8-bit fields of the host event below cannot
    // turn negative.
    const auto data1 = static_cast<uint8_t>((word >> 8) & 0x7F);
    const auto data2 = static_cast<uint8_t>((word >> 16) & 0x7F);
    // Fills the VST3 event that carries controller-like messages out of the plug-in. It returns
    // true so that each branch below can convert and finish in one statement.
    const auto legacy = [&](uint8_t controller, int8 value, int8 value2) {
        event.type = Vst::Event::kLegacyMIDICCOutEvent;
        event.midiCCOut.controlNumber = controller;
        event.midiCCOut.channel = static_cast<int8>(channel);
        event.midiCCOut.value = value;
        event.midiCCOut.value2 = value2;
        return true;
    };
    if (type == 0x90 && data2 > 0)
    {
        event.type = Vst::Event::kNoteOnEvent;
        event.noteOn.channel = channel;
        event.noteOn.pitch = data1;
        event.noteOn.velocity = static_cast<float>(data2) / 127.0f;
        return true;
    }
    // The note-on branch has already taken velocities above 0, so a status of 0x90 arriving here
    // has velocity 0 and becomes a note off.
    if (type == 0x80 || type == 0x90)
    {
        event.type = Vst::Event::kNoteOffEvent;
        event.noteOff.channel = channel;
        event.noteOff.pitch = data1;
        event.noteOff.velocity = static_cast<float>(data2) / 127.0f;
        return true;
    }
    if (type == 0xB0)
        return legacy(data1, static_cast<int8>(data2), 0);
    // Channel pressure has a single data byte. 128 is the VST3 controller number for aftertouch.
    if (type == 0xD0)
        return legacy(128, static_cast<int8>(data1), 0);
    // Two values are needed: the note number goes first and its pressure second.
    if (type == 0xA0)
        return legacy(131, static_cast<int8>(data1), static_cast<int8>(data2));
    // Pitch bend keeps the MIDI byte order, low 7 bits first and high 7 bits second; the centre
    // position 8192 is sent as 0 and 64. 129 is the VST3 number for pitch bend.
    if (type == 0xE0)
        return legacy(129, static_cast<int8>(data1), static_cast<int8>(data2));
    // Program changes and system messages, with types 0xC0 and 0xF0, end here, and the caller
    // skips them.
    return false;
}

// ---- Message thread ----------------------------------------------------------------------------

void ProcessDataManager::timerCallback()
{
    CLog& log = CLog::GetInstance();
    // Only reported, not a reason to leave: the log lines and returned data below are still
    // handled before set-up.
    if (!IsSetUp())
        log.Log("message", CLog::kError, "you need to call setup first");
    log.Log("message", CLog::kDebug, "run ProcessDataManager::timerCallback");
    // The only periodic writer of the audio thread's log lines: it runs whether or not a block
    // left anything, so a line posted while nothing changes waits at most one tick.
    AudioThreadLog::GetInstance().Drain();
    ConsoleNotice::PrintPending();
    // Not set up, each slot still frees its returned data and its first pending message.
    for (uint32_t slot = 0; slot < kServedSlots; ++slot)
    {
        // Each slot has its own try block, so an exception raised while applying one slot's values
        // neither stops the slots after it nor escapes into the message loop.
        try
        {
            // What the per-tick limits left waits for the next tick.
            DrainSlot(slot);
        }
        catch (const std::exception&)
        {
            log.Log("message", CLog::kError, "ProcessDataManager::timerCallback working quit unexpectedly");
        }
        catch (...)
        {
            log.Log("message", CLog::kError, "ProcessDataManager::timerCallback working quit unexpectedly");
        }
    }
    // Runs after all slots have been drained, so the controller dispatches its other outputs with
    // this tick's values already applied.
    if (IsSetUp() && mController != nullptr)
        mController->DispatchProcessorOutputs();
}

bool ProcessDataManager::DrainSlot(uint32_t slot)
{
    bool leftOver = false;
    Block& block = *mBlock;

    leftOver = FreeReturnedData(block.dataReturn[slot]);

    OutputMessageQueue& messages = block.messageOutput[slot];
    // The counter is tested before it is decremented, so up to 514 messages are applied per tick:
    // it reaches -1 after the 513th, and the 514th still goes through before the loop ends.
    int remaining = 512;
    OutputDataMessage message;
    while (messages.Pop(message))
    {
        if (!IsSetUp())
        {
            messages.Free(message);
            break;
        }
        ParamValue value;
        value.SetData(message.data, static_cast<size_t>(message.size));
        const auto id = static_cast<ParamId>(message.paramId);
        // The storage goes back to the queue before the controller is called, so an exception in
        // SetParam cannot leak it. This order requires that value no longer refers to message.data
        // at this point.
        messages.Free(message);
        mController->SetParam(OriginCode(EditOrigin::kProcessor), id, value);
        if (remaining < 0)
        {
            leftOver = true;
            break;
        }
        --remaining;
    }
    if (remaining < 0)
        CLog::GetInstance().Log("message", CLog::kError, "Condition failed  => ", "nb_messages_max >= 0", "\nin file : ",
                                ::Corvane::LogDetail::BaseName(__FILE__), ":", __LINE__, "\n", __func__, " ",
                                "too many messages pushed on mMessageOutputQueue by audioengine");

    // The values get a budget of their own, again up to 514, so a flood of data messages cannot
    // keep them from being applied.
    remaining = 512;
    ParameterPacket packet;
    // Before set-up the values stay in the ring, as the test fails before anything is popped.
    while (IsSetUp() && block.paramOutput[slot].TryPop(packet))
    {
        mController->SetParam(OriginCode(EditOrigin::kProcessor), static_cast<ParamId>(packet.index),
                              ParamValue(packet.value));
        if (remaining < 0)
        {
            leftOver = true;
            break;
        }
        --remaining;
    }
    // Lets the audio side queue values again, even if the limit left some behind, because the pops
    // above have made room. An exception from SetParam skips this line, and a blocked slot then
    // stays blocked until a later tick gets this far.
    mOutputBlocked[slot].exchange(false, std::memory_order_acq_rel);
    return leftOver;
}

} // namespace Corvane::WrapperLib
