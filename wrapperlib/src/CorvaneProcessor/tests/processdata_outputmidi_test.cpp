// The MIDI output manager fed from the per-block output: values of parameters marked for
// realtime MIDI, and the notes of the keyboard when note forwarding is on.
#include "helpers/hosting/ProcessDataFixture.h"

#include "wrapperlib/src/CorvaneProcessor/Hosting/PlugInHandler.h"
#include "wrapperlib/src/Midi/MidiOutputPort.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

using namespace HostingTest;

namespace
{
/// What the output manager's worker handed on: parameter values and MIDI bytes.
struct Sent
{
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::pair<ParamId, float>> values;
    std::vector<std::vector<uint8_t>> messages;

    template <typename Ready>
    void WaitFor(Ready ready)
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait_for(lock, std::chrono::seconds(5), ready);
    }
};

class RecordingPort : public IMidiOutputPort
{
public:
    explicit RecordingPort(Sent& sent) : mSent(sent) {}
    bool Lock() override { return true; }
    bool Unlock() override { return true; }
    bool SendMessageNow(const juce::MidiMessage& message) override
    {
        std::lock_guard<std::mutex> lock(mSent.mutex);
        mSent.messages.emplace_back(message.getRawData(), message.getRawData() + message.getRawDataSize());
        mSent.changed.notify_all();
        return true;
    }
    bool SendBuffer(const juce::MidiBuffer& buffer) override
    {
        for (const juce::MidiMessageMetadata event : buffer)
            SendMessageNow(event.getMessage());
        return true;
    }
    bool SendSoftDisconnect() override { return true; }
    bool CanSpeak() override { return true; }
    int GetLockState() override { return 1; }

private:
    Sent& mSent;
};

class RecordingFactory : public IMidiOutputPortFactory
{
public:
    explicit RecordingFactory(Sent& sent) : mSent(sent) {}
    std::unique_ptr<IMidiOutputPort> OpenPort(const std::string&) override { return nullptr; }
    std::unique_ptr<IMidiOutputPort> OpenPort(int) override { return std::make_unique<RecordingPort>(mSent); }
    std::string GetPortUnavailableMessage(const std::string& name) override { return "Couldn't open port " + name + "."; }

private:
    Sent& mSent;
};

/// Records the values the worker takes from the audio-side queue (origin 6).
class RecordingOutputMidi : public OutputMidiManager
{
public:
    explicit RecordingOutputMidi(Sent& sent) : OutputMidiManager(std::make_unique<RecordingFactory>(sent)), mSent(sent) {}
    void ParamChangedNotification(ParamId id, const ParamValue& value, int32_t origin) override
    {
        if (origin != 6)
            return;
        std::lock_guard<std::mutex> lock(mSent.mutex);
        mSent.values.emplace_back(id, value.GetFloat());
        mSent.changed.notify_all();
    }

private:
    Sent& mSent;
};

/// The output manager outlives the process-data manager that feeds it (a base made first).
struct OutputMidiHolder
{
    juce::ScopedJuceInitialiser_GUI juce;
    Sent sent;
    RecordingOutputMidi outputMidi{sent};
};

class OutputMidiFeedTest : public ::testing::Test, protected OutputMidiHolder, protected ProcessDataRig
{
protected:
    void SetUp() override
    {
        controller.outputMidi = &outputMidi;
        StartSlotZero();
    }

    void RunBlocks(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            host.Begin(64);
            ASSERT_TRUE(mixer.RunSlot(host, 0));
        }
    }

    /// Forwarding notes (mode 1 all, 2 parts) to a controller whose output port is open.
    void ForwardNotes(int mode = 1)
    {
        ControllerDefinition definition;
        definition.mName = "Keys";
        definition.mMidiForward = mode;
        definition.mOutputNames = {"Keys Out"};
        outputMidi.GetControllers().push_back(definition);
        ASSERT_EQ(outputMidi.SetCurrentController(outputMidi.GetControllerByName("Keys"), {"Keys Out"}, "", ""), 1);
        ASSERT_TRUE(outputMidi.IsNoteForwardingOn());
    }
};
} // namespace

TEST_F(OutputMidiFeedTest, ValuesOfRealtimeMidiParametersAlsoGoToTheMidiOutput)
{
    auto& volume = const_cast<ParamDescriptor&>(TestInstrument::Table().GetDescriptor(TestInstrument::kVolume));
    struct Restore
    {
        ParamDescriptor& descriptor;
        ~Restore() { descriptor.SetFlag(kFlagRealtimeMidi, false); }
    } restore{volume};
    library.Control().outputParamsPerBlock = 2; // P0 (Volume) = 0.0, P1 (Mode) = 0.01
    RunBlocks(3);                               // without the flag: nothing for the MIDI output
    volume.SetFlag(kFlagRealtimeMidi);
    RunBlocks(2); // one block of lag: one value of each parameter
    sent.WaitFor([&] { return sent.values.size() >= 2; }); // the output thread may send them one at a time
    std::lock_guard<std::mutex> lock(sent.mutex);
    ASSERT_EQ(sent.values.size(), 2u) << "only the flagged parameter's values, from the flagged blocks on";
    for (const auto& [id, value] : sent.values)
    {
        EXPECT_EQ(id, TestInstrument::kVolume);
        EXPECT_FLOAT_EQ(value, 0.0f);
    }
}

TEST_F(OutputMidiFeedTest, KeyboardNotesAreForwardedWhenTheOutputManagerIsOn)
{
    // Off: the keyboard still lights, the MIDI output hears nothing.
    manager.GetBlock().uiMidi[0].TryPush(CorvaneMIDIPacket{0x90, 50, 100, 0, 0, 3});
    RunBlocks(1);
    ForwardNotes();
    manager.GetBlock().uiMidi[0].TryPush(CorvaneMIDIPacket{0x91, 60, 64, 0, 0, 3});
    RunBlocks(1);
    sent.WaitFor([&] { return !sent.values.empty() && !sent.messages.empty(); });
    std::lock_guard<std::mutex> lock(sent.mutex);
    ASSERT_EQ(sent.values.size(), 1u);
    EXPECT_EQ(sent.values[0].first, TestInstrument::kFirstKeyboardNote + 60);
    EXPECT_FLOAT_EQ(sent.values[0].second, 64.0f / 127.0f);
    // Forward mode 1: the note itself goes out too, on the packet's channel.
    EXPECT_EQ(sent.messages, (std::vector<std::vector<uint8_t>>{{0x91, 60, 64}}));
}

TEST_F(OutputMidiFeedTest, AForwardedNoteKeepsItsVelocity)
{
    ForwardNotes();
    // Note n with velocity n, for every velocity of a note-on.
    std::vector<std::vector<uint8_t>> expected;
    for (uint8_t velocity = 1; velocity <= 127; ++velocity)
    {
        ASSERT_TRUE(manager.GetBlock().uiMidi[0].TryPush(CorvaneMIDIPacket{0x90, velocity, velocity, 0, 0, 3}));
        expected.push_back({0x90, velocity, velocity});
    }
    RunBlocks(1);
    sent.WaitFor([&] { return sent.messages.size() >= expected.size(); });
    std::lock_guard<std::mutex> lock(sent.mutex);
    EXPECT_EQ(sent.messages, expected);
}

TEST_F(OutputMidiFeedTest, SettingUpTheMainSlotSilencesBothPartChannelsWhenPartsAreForwarded)
{
    ForwardNotes(2);
    manager.InitSlot(1); // a part slot sends nothing
    manager.InitSlot(0);
    sent.WaitFor([&] { return sent.messages.size() >= 2; });
    std::lock_guard<std::mutex> lock(sent.mutex);
    EXPECT_EQ(sent.messages, (std::vector<std::vector<uint8_t>>{{0xB0, 0x7B, 0x00}, {0xB1, 0x7B, 0x00}}));
}
