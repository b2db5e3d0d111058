// Per-block MIDI input: the order of the three sources, the MIDI channel filter, the held
// notes, the transition states of a slot and the conversion of host events.
#include "helpers/hosting/ProcessDataFixture.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "wrapperlib/src/CorvaneProcessor/Hosting/PlugInHandler.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

using namespace HostingTest;
using Steinberg::Vst::Event;

namespace
{
class MidiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        handler = StartSlotZero(library, slots, manager, controller);
        record.Data().midiIn.count = 0;
    }

    /// SetUpMidi of a fresh block for `slot` with the given state; the packets it produced.
    std::vector<std::pair<uint32_t, int32_t>> Run(int32_t& state, uint32_t slot = 0)
    {
        record.Data().midiIn.count = 0;
        manager.SetUpMidi(host.Data(), record.Data(), slot, handler.get(), &state);
        std::vector<std::pair<uint32_t, int32_t>> packets;
        const auto& midi = record.Data().midiIn;
        for (uint32_t i = 0; i < midi.count; ++i)
            packets.emplace_back(midi.packets[i].status | midi.packets[i].data1 << 8 | midi.packets[i].data2 << 16,
                                 midi.packets[i].sampleOffset);
        return packets;
    }

    static uint32_t On(uint8_t note, uint8_t velocity, uint8_t channel = 0)
    {
        return (0x90u | channel) | note << 8 | velocity << 16;
    }
    static uint32_t Off(uint8_t note, uint8_t velocity = 0) { return 0x80u | note << 8 | velocity << 16; }

    FakeLibrary library;
    std::unique_ptr<PlugInHandler> handler;
    TestController controller;
    TestSlots slots;
    ProcessDataManager manager;
    ProcessDataWithBuffers record;
    TestHost host;
    using Packets = std::vector<std::pair<uint32_t, int32_t>>;
};
} // namespace

TEST_F(MidiTest, DeferredThenInterfaceThenHostInOrder)
{
    manager.GetBlock().deferredMidi[0].TryPush(CorvaneMIDIPacket{0x90, 10, 100, 0, 0, 3});
    manager.GetBlock().uiMidi[0].TryPush(CorvaneMIDIPacket{0x90, 20, 100, 0, 0, 3});
    host.Begin(64);
    host.inputEvents.NoteOn(12, 30, 1.0f);
    host.inputEvents.NoteOff(40, 30);
    int32_t state = 0;
    EXPECT_EQ(Run(state), (Packets{{On(10, 100), 0}, {On(20, 100), 0}, {On(30, 127), 12}, {Off(30), 40}}));
}

TEST_F(MidiTest, TheMidiChannelParameterSelectsOneChannel)
{
    host.Begin(64);
    for (int16_t channel = 0; channel < 4; ++channel)
        host.inputEvents.NoteOn(channel, 60, 0.5f, channel);
    int32_t state = 0;
    EXPECT_EQ(Run(state).size(), 4u); // 0: every channel
    controller.midiChannelValue = 3.0f / 16.0f;
    EXPECT_EQ(Run(state), (Packets{{On(60, 63, 2), 2}}));
}

TEST_F(MidiTest, HeldNotesCountNoteOnsAndOffsIncludingZeroVelocity)
{
    host.Begin(64);
    host.inputEvents.NoteOn(0, 60, 0.5f);
    host.inputEvents.NoteOn(1, 64, 0.5f);
    host.inputEvents.NoteOn(2, 60, 0.7f); // already held: counted once
    int32_t state = 0;
    Run(state);
    EXPECT_EQ(manager.GetHeldNotes(0).count, 2);
    EXPECT_NE(manager.GetHeldNotes(0).mask[0] & (uint64_t{1} << 60), 0u);

    host.Begin(64);
    host.inputEvents.NoteOn(0, 64, 0.0f); // velocity 0 is a note off
    Run(state);
    EXPECT_EQ(manager.GetHeldNotes(0).count, 1);
    EXPECT_EQ(manager.GetHeldNotes(0).mask[1] & (uint64_t{1} << 0), 0u);
}

TEST_F(MidiTest, HoldingTheFirstNoteOnDefersTheRestOfTheBlock)
{
    host.Begin(64);
    host.inputEvents.NoteOff(3, 50);
    host.inputEvents.NoteOn(10, 60, 1.0f);
    host.inputEvents.NoteOn(20, 62, 1.0f);
    int32_t state = ProcessDataManager::kSlotHoldFirstNoteOn;
    EXPECT_EQ(Run(state), (Packets{{Off(50), 3}})); // the note off before it passes
    EXPECT_EQ(state, ProcessDataManager::kSlotDeferAll);
    auto& deferred = manager.GetBlock().deferredMidi[0];
    CorvaneMIDIPacket packet;
    ASSERT_TRUE(deferred.TryPop(packet));
    EXPECT_EQ(packet.data1, 60);
    EXPECT_EQ(packet.sampleOffset, 0);
    ASSERT_TRUE(deferred.TryPop(packet));
    EXPECT_EQ(packet.data1, 62);
    EXPECT_EQ(packet.sampleOffset, 0);
    EXPECT_EQ(manager.GetHeldNotes(0).count, 1); // the deferred second note is not counted yet

    // While deferring, the queues are not drained either.
    manager.GetBlock().uiMidi[0].TryPush(CorvaneMIDIPacket{0x90, 70, 100, 0, 0, 3});
    host.Begin(64);
    EXPECT_TRUE(Run(state).empty());
    EXPECT_FALSE(manager.GetBlock().uiMidi[0].Empty());
}

TEST_F(MidiTest, NoteOffsOnlyStateStillTracksHeldNotes)
{
    host.Begin(64);
    host.inputEvents.NoteOn(0, 60, 1.0f);
    host.inputEvents.NoteOff(5, 61);
    int32_t state = ProcessDataManager::kSlotNoteOffsOnly;
    EXPECT_EQ(Run(state), (Packets{{Off(61), 5}}));
    EXPECT_EQ(manager.GetHeldNotes(0).count, 1);
}

TEST_F(MidiTest, APartSlotWithoutInstrumentTakesNothing)
{
    manager.GetBlock().uiMidi[1].TryPush(CorvaneMIDIPacket{0x90, 70, 100, 0, 0, 3});
    host.Begin(64);
    int32_t state = 0;
    EXPECT_TRUE(Run(state, 1).empty());
    slots.transitionKind = 1; // with a transition kind the packets pass
    manager.GetBlock().uiMidi[1].TryPush(CorvaneMIDIPacket{0x90, 70, 100, 0, 0, 3});
    EXPECT_EQ(Run(state, 1).size(), 1u);
}

TEST_F(MidiTest, TooManyHostEventsAndEventsThatAreNotNotes)
{
    LogCapture log({"process", "midi"});
    host.Begin(64);
    for (int i = 0; i < 1100; ++i)
        host.inputEvents.NoteOn(0, static_cast<int16_t>(i % 128), 0.5f);
    int32_t state = 0;
    EXPECT_EQ(Run(state).size(), 1024u);
    FlushAudioLog();
    EXPECT_TRUE(log.Contains("too many midi messages in input, overflow, some message are ignored"));

    host.Begin(64);
    Event expression{};
    expression.type = Event::kNoteExpressionValueEvent;
    host.inputEvents.addEvent(expression);
    const uint8_t controlChange[3] = {0xB1, 7, 100};
    Event data{};
    data.type = Event::kDataEvent;
    data.data.type = 1;
    data.data.size = 3;
    data.data.bytes = controlChange;
    host.inputEvents.addEvent(data);
    host.inputEvents.NoteOn(9, 60, 1.0f);
    host.inputEvents.SetFailingEvent(2);
    EXPECT_TRUE(Run(state).empty());
    FlushAudioLog();
    EXPECT_TRUE(log.Contains("This case is not handled here, steinberg event type is 4"));
    EXPECT_TRUE(log.Contains("Receive CC event : ignored"));
    EXPECT_TRUE(log.Contains("error when reading event"));
}

TEST(MidiConversion, HostEventsToPacketsAndBack)
{
    Event on{};
    on.type = Event::kNoteOnEvent;
    on.sampleOffset = 33;
    on.noteOn.channel = 5;
    on.noteOn.pitch = 64;
    on.noteOn.velocity = 0.5f;
    CorvaneMIDIPacket packet{0, 0, 0, 0, 0, 0};
    ASSERT_TRUE(ProcessDataManager::SteinbergToCorvaneMIDIPacket(on, packet));
    EXPECT_EQ(packet.status, 0x95);
    EXPECT_EQ(packet.data2, 63);
    EXPECT_EQ(packet.sampleOffset, 33);
    EXPECT_EQ(packet.length, 3u);

    struct Case
    {
        CorvaneMIDIPacket packet;
        uint16_t type;
        uint8_t controller;
        int8_t value;
    };
    for (const Case& c : {Case{{0xB2, 7, 90, 0, 4, 3}, Event::kLegacyMIDICCOutEvent, 7, 90},
                          Case{{0xD2, 77, 0, 0, 4, 3}, Event::kLegacyMIDICCOutEvent, 128, 77},
                          Case{{0xE2, 1, 64, 0, 4, 3}, Event::kLegacyMIDICCOutEvent, 129, 1},
                          Case{{0xA2, 60, 30, 0, 4, 3}, Event::kLegacyMIDICCOutEvent, 131, 60}})
    {
        Event event{};
        ASSERT_TRUE(ProcessDataManager::CorvaneToSteinbergMIDIEvent(c.packet, event, std::nullopt));
        EXPECT_EQ(event.type, c.type);
        EXPECT_EQ(event.midiCCOut.controlNumber, c.controller);
        EXPECT_EQ(event.midiCCOut.channel, 2);
        EXPECT_EQ(event.midiCCOut.value, c.value);
        EXPECT_EQ(event.sampleOffset, 4);
    }
    Event event{};
    ASSERT_TRUE(ProcessDataManager::CorvaneToSteinbergMIDIEvent(CorvaneMIDIPacket{0x93, 60, 0, 0, 0, 3}, event,
                                                                 std::optional<uint8_t>(9)));
    EXPECT_EQ(event.type, Event::kNoteOffEvent); // velocity 0
    EXPECT_EQ(event.noteOff.channel, 9);         // the override wins
    EXPECT_FALSE(ProcessDataManager::CorvaneToSteinbergMIDIEvent(CorvaneMIDIPacket{0xF0, 0, 0, 0, 0, 3}, event,
                                                                  std::nullopt));
}
