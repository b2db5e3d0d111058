// Per block, before a slot's processor runs: the slot record's MIDI packets from the deferred
// queue, the user interface's notes and the host's events, all through one gate that keeps the
// held notes and applies the slot's transition state. Audio thread, slot lock held.
#include "wrapperlib/src/CorvaneProcessor/Hosting/PlugInHandler.h"
#include "wrapperlib/src/CorvaneProcessor/ProcessData/ProcessDataManager.h"

#include "basictools/log/AudioThreadLog.h"
#include "basictools/log/CLog.h"

#include <cstring>

namespace Corvane::WrapperLib
{

using namespace Steinberg;

namespace
{
// Packs the message with the status in the lowest byte, so masking the word with 0xF0 yields the
// message type. Status 0x90, data1 60 and data2 100 give 0x643C90.
uint32_t FirstWord(const CorvaneMIDIPacket& packet) noexcept
{
    return packet.status | static_cast<uint32_t>(packet.data1) << 8 | static_cast<uint32_t>(packet.data2) << 16;
}

// Truncates rather than rounds: 1.0 gives 127 and 0.5 gives 63 (from 63.5). Nothing is clamped
// here, so the input has to lie between 0 and 1.
uint8_t ToMidiValue(float value) noexcept
{
    return static_cast<uint8_t>(static_cast<int32_t>(value * 127.0f));
}
} // namespace

// The order of the sources matters: packets held back in earlier blocks go first, so they reach
// the processor ahead of newer notes. Everything is appended to data.midiIn, whose count is not
// reset here; packets already in the list stay and use up its room.
void ProcessDataManager::SetUpMidi(Vst::ProcessData& host, CorvaneProcessData& data, uint32_t slot,
                                   PlugInHandler* handler, int32_t* slotState)
{
    if (slot >= kSlots || slotState == nullptr)
        return;
    Block& block = *mBlock;
    if (*slotState != kSlotDeferAll)
        DrainMidiQueue(block.deferredMidi[slot], slot, handler, data, slotState);
    OnSetUpMidi(slot, handler, data, host, slotState);
    // The state is read again because the first drain or the hook may have changed it. While
    // everything is deferred, user-interface notes simply wait in their own queue instead of
    // moving to the deferred one.
    if (*slotState != kSlotDeferAll)
        DrainMidiQueue(block.uiMidi[slot], slot, handler, data, slotState);

    if (host.inputEvents == nullptr)
        return;
    int32_t count = host.inputEvents->getEventCount();
    // Room is measured after the two drains, since their packets share the list with the host's
    // events. The comparison comes before the subtraction because an unsigned difference would
    // wrap if the count exceeded the capacity.
    const int32_t free = data.midiIn.count >= kMidiPacketCapacity ? 0 : static_cast<int32_t>(kMidiPacketCapacity - data.midiIn.count);
    if (count > free)
    {
        AUDIO_THREAD_LOG("process", CLog::kError, "too many midi messages in input, overflow, some message are ignored");
        count = free;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        Vst::Event event{};
        if (host.inputEvents->getEvent(i, event) != kResultOk)
        {
            AUDIO_THREAD_LOG("process", CLog::kError, "error when reading event");
            continue;
        }
        CorvaneMIDIPacket packet{0, 0, 0, 0, 0, 0};
        if (!SteinbergToCorvaneMIDIPacket(event, packet))
            continue;
        // Zero accepts all channels, and it stays zero when no channel parameter is known or its
        // value is not exactly one float.
        int32_t selected = 0;
        if (mMidiChannelParam.found && mController != nullptr)
        {
            std::size_t size = 0;
            const uint8_t* bytes = nullptr;
            mController->GetParamDataInfo(mMidiChannelParam.id, size, bytes);
            if (size == sizeof(float) && bytes != nullptr)
            {
                float value = 0.0f;
                std::memcpy(&value, bytes, sizeof(value));
                // The normalised value selects a channel counted from 1, while the status byte
                // counts from 0. A value of 0.1875 gives 3, which lets through only packets whose
                // channel bits are 2. Packets from the two queues never meet this test.
                selected = static_cast<int32_t>(value * 16.0f);
            }
        }
        AUDIO_THREAD_LOG("midi", CLog::kInfo, "Note on channel ", packet.status & 15, " - selected channel = ", selected);
        if (selected == 0 || selected == (packet.status & 15) + 1)
            AddMidiPacket(slot, handler, data, packet, slotState, true);
    }
}

void ProcessDataManager::DrainMidiQueue(MidiQueue& queue, uint32_t slot, PlugInHandler* handler,
                                        CorvaneProcessData& data, int32_t* slotState)
{
    CorvaneMIDIPacket packet;
    // The state is tested after the packet has passed the gate, because the gate itself may switch
    // it. Stopping there leaves the remaining packets in the queue in their order. Callers must
    // not enter with everything deferred: the first packet would be popped only to be deferred.
    while (queue.TryPop(packet))
    {
        AddMidiPacket(slot, handler, data, packet, slotState, true);
        if (*slotState == kSlotDeferAll)
            break;
    }
}

bool ProcessDataManager::SteinbergToCorvaneMIDIPacket(const Vst::Event& event, CorvaneMIDIPacket& packet)
{
    packet.sampleOffset = event.sampleOffset;
    switch (event.type)
    {
    case Vst::Event::kNoteOnEvent:
        packet.status = static_cast<uint8_t>(0x90 | (event.noteOn.channel & 0x0F));
        packet.data1 = static_cast<uint8_t>(event.noteOn.pitch);
        packet.data2 = ToMidiValue(event.noteOn.velocity);
        packet.length = 3;
        AUDIO_THREAD_LOG("midi", CLog::kNotice, "ProcessDataManager::SteinbergToCorvaneMIDIPacket:", __LINE__,
                         " send note ON ", packet.data1, " vel ", packet.data2);
        return true;
    case Vst::Event::kNoteOffEvent:
        packet.status = static_cast<uint8_t>(0x80 | (event.noteOff.channel & 0x0F));
        packet.data1 = static_cast<uint8_t>(event.noteOff.pitch);
        packet.data2 = ToMidiValue(event.noteOff.velocity);
        packet.length = 3;
        AUDIO_THREAD_LOG("midi", CLog::kNotice, "ProcessDataManager::SteinbergToCorvaneMIDIPacket:", __LINE__,
                         " send note OFF");
        return true;
    case Vst::Event::kPolyPressureEvent:
        packet.status = static_cast<uint8_t>(0xA0 | (event.polyPressure.channel & 0x0F));
        packet.data1 = static_cast<uint8_t>(event.polyPressure.pitch);
        packet.data2 = ToMidiValue(event.polyPressure.pressure);
        packet.length = 3;
        AUDIO_THREAD_LOG("midi", CLog::kNotice, "ProcessDataManager::SteinbergToCorvaneMIDIPacket:", __LINE__,
                         " send PolyPressure ", packet.data1, " vel ", packet.data2);
        return true;
    case Vst::Event::kDataEvent:
    {
        // An empty data event reads as 0 here, and the size tests below keep that 0 from being
        // taken for a real status byte.
        const uint8_t first = event.data.size > 0 && event.data.bytes != nullptr ? event.data.bytes[0] : 0;
        const uint8_t kind = static_cast<uint8_t>(first & 0xF0);
        if (event.data.size > 0 && kind == 0xA0)
            AUDIO_THREAD_LOG("midi", CLog::kNotice, "Receive Polyphonic aftertouch event : ignored");
        else if (event.data.size > 0 && kind == 0xB0)
            AUDIO_THREAD_LOG("midi", CLog::kNotice, "Receive CC event : ignored");
        else if (event.data.size > 0 && kind == 0xC0)
            AUDIO_THREAD_LOG("midi", CLog::kNotice, "Receive Program change event : already processed in processor");
        else if (event.data.size > 0 && kind == 0xD0)
            AUDIO_THREAD_LOG("midi", CLog::kNotice, "Receive Channel Aftertouch event : ignored");
        else if (event.data.size > 0 && kind == 0xE0)
            AUDIO_THREAD_LOG("midi", CLog::kNotice, "Receive Pitchbend event : ignored");
        else if ((event.data.size > 0 && kind == 0xF0) || event.data.type == Vst::DataEvent::kMidiSysEx)
        {
            // These fields are filled in, but the false returned below keeps the packet from being
            // used.
            packet.status = 0xF0;
            packet.length = event.data.size;
            AUDIO_THREAD_LOG("midi", CLog::kNotice, "Receive Sysex Data : ignored");
        }
        else
        {
            AUDIO_THREAD_LOG("midi", CLog::kNotice, "send data event not implemented");
            return true;
        }
        return false;
    }
    default:
        AUDIO_THREAD_LOG("midi", CLog::kInfo, ::Corvane::LogDetail::BaseName(__FILE__), ":", __LINE__,
                         " SteinbergToCorvaneMIDIPacket ", "This case is not handled here, steinberg event type is ",
                         event.type);
        return false;
    }
}

bool ProcessDataManager::AddMidiPacket(uint32_t slot, PlugInHandler* handler, CorvaneProcessData& data,
                                       const CorvaneMIDIPacket& packet, int32_t* slotState, bool mayDefer)
{
    if (slot >= kSlots)
        return false;
    // A copy of the state on entry; the decisions below use it even after *slotState has been
    // changed. A null pointer counts as 0, meaning no restriction.
    const int32_t state = slotState != nullptr ? *slotState : 0;
    if (mayDefer && state == kSlotDeferAll)
    {
        // The packet is replayed in a later block, where its old offset means nothing, so it moves
        // to that block's start. It returns before the held-note accounting and is counted only
        // when replayed.
        CorvaneMIDIPacket deferred = packet;
        deferred.sampleOffset = 0;
        mBlock->deferredMidi[slot].TryPush(deferred);
        return false;
    }

    const uint32_t word = FirstWord(packet);
    const uint8_t type = packet.status & 0xF0;
    bool noteOn = false;
    bool noteOff = false;
    bool filtered = false;
    HeldNotes& held = mHeldNotes[slot];
    const uint32_t note = packet.data1 & 0x7F;
    // The 128 notes are split over two 64-bit words: note 60 is bit 60 of the first, note 72 is
    // bit 8 of the second.
    const uint64_t bit = uint64_t{1} << (note % 64);
    uint64_t& word64 = held.mask[note / 64];
    if (type == 0x90 && packet.data2 > 0)
    {
        // The count moves only when the bit really changes, so a repeated note on, or a held-back
        // one that passes here again on replay, is counted once. Likewise a stray note off cannot
        // push the count below zero.
        if ((word64 & bit) == 0)
            ++held.count;
        word64 |= bit;
        noteOn = true;
    }
    else if (type == 0x80 || (type == 0x90 && packet.data2 == 0))
    {
        if ((word64 & bit) != 0)
            --held.count;
        word64 &= ~bit;
        noteOff = true;
    }
    else
        filtered = !FilterMidi(slot, handler, data, word, packet.sampleOffset, false);

    // With no instrument in a slot other than 0 and no preset transition running, the packet ends
    // here. The held notes have already been updated by then.
    if (slot >= 1 && mController != nullptr && mController->GetCurrentSlotInstrumentId(slot) == 0 &&
        mProcessors != nullptr && mProcessors->GetPresetTransitionKind() == 0)
        return false;

    // In state 1 only note ons are kept out, while note offs and controllers still pass; in state
    // 4 everything but note offs is dropped.
    const bool dropped = filtered || (state == kSlotNoteOffsOnly && !noteOff) ||
                         (noteOn && (state == kSlotHoldFirstNoteOn || state == kSlotNoteOffsOnly));
    if (!dropped && data.midiIn.count < kMidiPacketCapacity && data.midiIn.packets != nullptr)
        data.midiIn.packets[data.midiIn.count++] = packet;

    // State 1 can only have come from a non-null slotState, so the pointer may be written below.
    // The switch makes all later packets queue up behind this note.
    if (mayDefer && noteOn && state == kSlotHoldFirstNoteOn)
    {
        CorvaneMIDIPacket deferred = packet;
        deferred.sampleOffset = 0;
        mBlock->deferredMidi[slot].TryPush(deferred);
        *slotState = kSlotDeferAll;
    }
    // Tells what the packet was, not whether it was appended: a note on that was dropped or held
    // back just above also gives true.
    return noteOn;
}

} // namespace Corvane::WrapperLib
