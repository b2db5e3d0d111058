// Per-block MIDI input: the order of the three sources, the MIDI channel filter, the held
// notes, the transition states of a slot and the conversion of host events.
#include "helpers/hosting/AudioLogMatch.h"
#include "helpers/hosting/ProcessDataFixture.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "wrapperlib/src/CorvaneProcessor/Hosting/PlugInHandler.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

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

namespace
{
/// True when a captured "midi" notice is the conversion's located line ending in `tail`.
bool HasConversionNotice(LogCapture& log, const std::string& tail)
{
    const std::string columns = " | midi";
    for (const std::string& line : log.Lines())
    {
        const auto name = line.find("| ProcessDataManager::SteinbergToCorvaneMIDIPacket:");
        if (line.find(columns) == std::string::npos || line.find("| notice  |") == std::string::npos ||
            name == std::string::npos || line.size() < tail.size() + 1)
            continue;
        const std::string ending = tail + "\n";
        std::size_t digits = name + std::string("| ProcessDataManager::SteinbergToCorvaneMIDIPacket:").size();
        const std::size_t lineStart = digits;
        while (digits < line.size() && std::isdigit(static_cast<unsigned char>(line[digits])))
            ++digits;
        // The rate limit may append the count of lines it held back.
        if (digits > lineStart && (line.compare(digits, std::string::npos, ending) == 0 ||
                                   line.compare(digits, tail.size() + 2, tail + " (") == 0))
            return true;
    }
    return false;
}
} // namespace

TEST(MidiConversion, NotesAndPolyPressureAreConvertedWithTheirNotices)
{
    FlushAudioLog(); // no earlier line waits or limits these
    LogCapture log({"midi"});
    Event on{};
    on.type = Event::kNoteOnEvent;
    on.noteOn.pitch = 64;
    on.noteOn.velocity = 0.5f;
    Event off{};
    off.type = Event::kNoteOffEvent;
    off.noteOff.channel = 1;
    off.noteOff.pitch = 64;
    Event pressure{};
    pressure.type = Event::kPolyPressureEvent;
    pressure.sampleOffset = 21;
    pressure.polyPressure.channel = 3;
    pressure.polyPressure.pitch = 61;
    pressure.polyPressure.pressure = 0.5f;
    CorvaneMIDIPacket packet{0, 0, 0, 0, 0, 0};
    ASSERT_TRUE(ProcessDataManager::SteinbergToCorvaneMIDIPacket(on, packet));
    ASSERT_TRUE(ProcessDataManager::SteinbergToCorvaneMIDIPacket(off, packet));
    EXPECT_EQ(packet.status, 0x81);
    packet = CorvaneMIDIPacket{0, 0, 0, 0, 0, 0};
    ASSERT_TRUE(ProcessDataManager::SteinbergToCorvaneMIDIPacket(pressure, packet));
    EXPECT_EQ(packet.status, 0xA3);
    EXPECT_EQ(packet.data1, 61);
    EXPECT_EQ(packet.data2, 63);
    EXPECT_EQ(packet.sampleOffset, 21);
    EXPECT_EQ(packet.length, 3u);
    FlushAudioLog();
    EXPECT_TRUE(HasConversionNotice(log, " send note ON 64 vel 63"));
    EXPECT_TRUE(HasConversionNotice(log, " send note OFF"));
    EXPECT_TRUE(HasConversionNotice(log, " send PolyPressure 61 vel 63"));
}

TEST(MidiConversion, DataEventsAreLoggedAndOnlyUnknownOnesPassEmpty)
{
    struct Case
    {
        std::vector<uint8_t> bytes;
        uint32_t type;
        const char* notice;
        bool used;
        uint8_t status;
        uint32_t length;
    };
    const std::vector<Case> cases{
        {{0xA1, 60, 10}, 1, "Receive Polyphonic aftertouch event : ignored", false, 0, 0},
        {{0xB1, 7, 10}, 1, "Receive CC event : ignored", false, 0, 0},
        {{0xC2, 5}, 1, "Receive Program change event : already processed in processor", false, 0, 0},
        {{0xD3, 40}, 1, "Receive Channel Aftertouch event : ignored", false, 0, 0},
        {{0xE4, 0, 64}, 1, "Receive Pitchbend event : ignored", false, 0, 0},
        {{0xF0, 0x7E, 1, 2, 0xF7}, 1, "Receive Sysex Data : ignored", false, 0xF0, 5},
        {{0x12, 0x34, 0x56, 0x78}, Steinberg::Vst::DataEvent::kMidiSysEx, "Receive Sysex Data : ignored", false, 0xF0, 4},
        {{0x90, 60, 100}, 1, "send data event not implemented", true, 0, 0},
    };
    for (const Case& c : cases)
    {
        FlushAudioLog();
        LogCapture log({"midi"});
        Event event{};
        event.type = Event::kDataEvent;
        event.sampleOffset = 9;
        event.data.type = c.type;
        event.data.size = static_cast<uint32_t>(c.bytes.size());
        event.data.bytes = c.bytes.data();
        CorvaneMIDIPacket packet{0, 0, 0, 0, 0, 0};
        EXPECT_EQ(ProcessDataManager::SteinbergToCorvaneMIDIPacket(event, packet), c.used) << c.notice;
        FlushAudioLog();
        EXPECT_TRUE(HasAudioMessage(log, "midi", CLog::kNotice, c.notice)) << c.notice;
        EXPECT_EQ(log.LineCount(), 1u) << c.notice;
        EXPECT_EQ(packet.status, c.status) << c.notice;
        EXPECT_EQ(packet.length, c.length) << c.notice;
        EXPECT_EQ(packet.data1, 0) << c.notice;
        EXPECT_EQ(packet.sampleOffset, 9) << c.notice;
    }
}

TEST_F(MidiTest, EachConvertedHostEventLogsItsChannelAndTheSelectedOne)
{
    FlushAudioLog();
    LogCapture log({"midi"});
    controller.midiChannelValue = 3.0f / 16.0f;
    host.Begin(64);
    host.inputEvents.NoteOn(0, 60, 0.5f, 5);
    int32_t state = 0;
    EXPECT_TRUE(Run(state).empty());
    FlushAudioLog();
    EXPECT_TRUE(HasAudioMessage(log, "midi", CLog::kInfo, "Note on channel 5 - selected channel = 3"));
}
