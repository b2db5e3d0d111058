// Per-block output and the message-thread drain: processor values and data reported back as
// edits of origin 3 on a pumped message loop, the output limits, keyboard notes, feedback
// streams and MIDI back to the host.
#include "helpers/hosting/ProcessDataFixture.h"

#include "helpers/MessagePump.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "wrapperlib/src/CorvaneProcessor/Hosting/PlugInHandler.h"
#include "wrapperlib/src/Params/EditOrigin.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

using namespace HostingTest;
using Steinberg::Vst::Event;

namespace
{
class OutputTest : public ::testing::Test, protected ProcessDataRig
{
protected:
    void SetUp() override { StartSlotZero(); }

    void RunBlocks(int count, uint32_t slot = 0, int frames = 64)
    {
        for (int i = 0; i < count; ++i)
        {
            host.Begin(frames);
            ASSERT_TRUE(mixer.RunSlot(host, slot));
        }
    }

    const TestController::Edit* FindEdit(ParamId id) const
    {
        for (const auto& edit : controller.edits)
            if (edit.id == id)
                return &edit;
        return nullptr;
    }

};
} // namespace

TEST_F(OutputTest, ReportedValuesAndDataBecomeEditsOnThePumpedMessageLoop)
{
    library.Control().outputParamsPerBlock = 2; // P0 = 0.0, P1 = 0.01
    library.Control().outputDataEvents = 1;
    library.Control().outputDataIndex = 4; // the "Table" data parameter
    RunBlocks(2);
    EXPECT_TRUE(controller.edits.empty()); // nothing is applied on the audio side

    EXPECT_TRUE(Corvane::WrapperLib::MessageLoopTesting::PumpUntil([this] {
        return FindEdit(TestInstrument::kVolume) && FindEdit(TestInstrument::kMode) && FindEdit(TestInstrument::kTable);
    }));
    const TestController::Edit* volume = FindEdit(TestInstrument::kVolume);
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->origin, Corvane::OriginCode(Corvane::EditOrigin::kProcessor));
    EXPECT_FLOAT_EQ(volume->value.GetFloat(), 0.0f);
    const TestController::Edit* mode = FindEdit(TestInstrument::kMode);
    ASSERT_NE(mode, nullptr);
    EXPECT_FLOAT_EQ(mode->value.GetFloat(), 0.0f); // processor value 0.01 of 3 items: the first item
    const TestController::Edit* table = FindEdit(TestInstrument::kTable);
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(table->value.IsData());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(table->value.GetData())), "fake data");
    EXPECT_GT(controller.dispatched, 0);
}

TEST_F(OutputTest, AFullOutputQueueBlocksTheSlotUntilTheNextDrain)
{
    LogCapture log({"parameters"});
    library.Control().outputParamsPerBlock = 4096;
    RunBlocks(2); // one block of lag, then 4096 values: the queue is full
    EXPECT_FALSE(manager.IsOutputBlocked(0));
    RunBlocks(1);
    EXPECT_TRUE(manager.IsOutputBlocked(0));
    FlushAudioLog();
    EXPECT_TRUE(log.Contains("No more space available in the parameter output queue"));
    RunBlocks(1); // blocked: nothing is even tried
    manager.timerCallback();
    EXPECT_FALSE(manager.IsOutputBlocked(0));
    EXPECT_EQ(controller.edits.size(), 514u); // at most 514 values per slot and tick
}

TEST_F(OutputTest, TooManyOutputMessagesAreReported)
{
    LogCapture log({"process"});
    library.Control().outputDataEvents = 300;
    library.Control().outputDataIndex = 4;
    RunBlocks(1);
    FlushAudioLog();
    EXPECT_TRUE(log.Contains("overflow too many output messages"));
    manager.timerCallback();
    std::size_t tables = 0;
    for (const auto& edit : controller.edits)
        tables += edit.id == TestInstrument::kTable ? 1 : 0;
    EXPECT_LE(tables, 256u);
    EXPECT_GT(tables, 0u);
}

TEST_F(OutputTest, NotesOfAPartLightBothKeyboards)
{
    const auto part = StartPart(1);
    manager.GetBlock().uiMidi[1].TryPush(CorvaneMIDIPacket{0x90, 60, 64, 0, 0, 3});
    RunBlocks(1, 1);
    manager.timerCallback();
    const ParamId partNote = AddSlotToParamId(TestInstrument::kFirstKeyboardNote + 60, 1);
    const ParamId mainNote = TestInstrument::kFirstKeyboardNote + 60;
    const TestController::Edit* inPart = FindEdit(partNote);
    const TestController::Edit* inMain = FindEdit(mainNote);
    ASSERT_NE(inPart, nullptr);
    ASSERT_NE(inMain, nullptr);
    EXPECT_FLOAT_EQ(inPart->value.GetFloat(), 64.0f / 127.0f);
    EXPECT_FLOAT_EQ(inMain->value.GetFloat(), 64.0f / 127.0f);
}

TEST_F(OutputTest, FeedbackStreamsFillTheirRings)
{
    LogCapture log({"param"});
    FakeLibrary feedbackLibrary;
    feedbackLibrary.Control().main.feedback = 1;
    auto withFeedback = MakeBoundHandler(feedbackLibrary);
    slots.handlers[0] = withFeedback.get();
    RunBlocks(1);
    FlushAudioLog();
    EXPECT_TRUE(log.Contains("Too many feedback streams in the engine"));

    manager.SetUpFeedbackStreams(0, 1, 48000.0f);
    RunBlocks(2);
    std::vector<float> samples(256);
    const std::size_t read = manager.GetFeedbackStreams(0)[0].Read(samples.data(), samples.size());
    EXPECT_EQ(read, 128u);
    EXPECT_FLOAT_EQ(samples[0], -1.0f); // the first processed block, one block late
    EXPECT_FLOAT_EQ(samples[64], -65.0f);
}

TEST_F(OutputTest, MidiGoesBackToTheHostByMode)
{
    library.Control().outputMidiPerBlock = 2;
    RunBlocks(2);
    // Defaults (global mode 2, slot mode 1): the processor's MIDI output.
    ASSERT_EQ(host.outputEvents.GetEvents().size(), 2u);
    EXPECT_EQ(host.outputEvents.GetEvents()[0].type, Event::kNoteOnEvent);
    EXPECT_EQ(host.outputEvents.GetEvents()[1].noteOn.pitch, 1);

    manager.GetMidiToHostSettings().mode = 1; // echo of slot 0's MIDI input only
    host.Begin(64);
    host.inputEvents.NoteOn(3, 70, 1.0f);
    ASSERT_TRUE(mixer.RunSlot(host, 0));
    ASSERT_EQ(host.outputEvents.GetEvents().size(), 1u);
    EXPECT_EQ(host.outputEvents.GetEvents()[0].noteOn.pitch, 70);
    EXPECT_EQ(host.outputEvents.GetEvents()[0].sampleOffset, 3);

    manager.GetMidiToHostSettings().mode = 3; // off
    host.Begin(64);
    host.inputEvents.NoteOn(3, 70, 1.0f);
    ASSERT_TRUE(mixer.RunSlot(host, 0));
    EXPECT_TRUE(host.outputEvents.GetEvents().empty());
}

TEST_F(OutputTest, WrongSlotOrInstrumentIsRefused)
{
    LogCapture log({"process"});
    host.Begin(64);
    CorvaneProcessData& data = mixer.Record(0).Data();
    EXPECT_FALSE(manager.TearDownCorvaneProcessData(data, host.Data(), 4, handler.get(), true));
    PlugInHandler stranger("stranger", 9999, nullptr);
    EXPECT_FALSE(manager.TearDownCorvaneProcessData(data, host.Data(), 0, &stranger, true));
    FlushAudioLog();
    EXPECT_TRUE(log.Contains("Wrong slot id in TearDownCorvaneProcessData: 4"));
    EXPECT_TRUE(log.Contains("Wrong InstrumentId in TearDownCorvaneProcessData: "));
    EXPECT_FALSE(log.Contains("Wrong InstrumentId in TearDownCorvaneProcessData: 9999"));

    // The message names the instrument after the instrument table.
    log.Clear();
    auto saved = InstrumentParamDescArray::GetInstance().Exchange(TestInstrument::kId, nullptr);
    const bool refused = !manager.TearDownCorvaneProcessData(data, host.Data(), 0, handler.get(), true);
    InstrumentParamDescArray::GetInstance().Exchange(TestInstrument::kId, std::move(saved));
    EXPECT_TRUE(refused);
    FlushAudioLog();
    EXPECT_TRUE(log.Contains("Wrong InstrumentId in TearDownCorvaneProcessData: Tessaro"));
}

TEST_F(OutputTest, TheTimerStartsForOutputsAndALoneOneCostsOneTick)
{
    const auto waitUntilRunning = [this] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!manager.isTimerRunning() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return manager.isTimerRunning();
    };
    for (int tick = 0; tick < 10 && manager.isTimerRunning(); ++tick)
        manager.timerCallback();
    ASSERT_FALSE(manager.isTimerRunning()) << "ticks with nothing new stop the timer";

    // One value (the mixer's load value in silence): the tick that delivers it stops the timer.
    ASSERT_TRUE(manager.AddParameterPacketOnOutputQueue(ParameterPacket{TestInstrument::kVolume, 0, 0.5f}, 0));
    ASSERT_TRUE(waitUntilRunning()) << "started off the marking thread";
    manager.timerCallback();
    ASSERT_NE(FindEdit(TestInstrument::kVolume), nullptr);
    EXPECT_FALSE(manager.isTimerRunning());

    // Outputs that keep coming keep it running until a tick finds nothing new.
    controller.edits.clear();
    ASSERT_TRUE(manager.AddParameterPacketOnOutputQueue(ParameterPacket{TestInstrument::kVolume, 0, 0.25f}, 0));
    ASSERT_TRUE(manager.AddParameterPacketOnOutputQueue(ParameterPacket{TestInstrument::kVolume, 0, 0.75f}, 0));
    ASSERT_TRUE(waitUntilRunning());
    manager.timerCallback();
    EXPECT_TRUE(manager.isTimerRunning());
    EXPECT_EQ(controller.edits.size(), 2u);
    manager.timerCallback();
    EXPECT_FALSE(manager.isTimerRunning());
}

namespace
{
/// A controller whose edits of one parameter fail.
class ThrowingController : public TestController
{
public:
    bool SetParam(int32_t origin, ParamId id, const ParamValue& value) override
    {
        if (id == TestInstrument::kTable)
            throw std::runtime_error("refused");
        return TestController::SetParam(origin, id, value);
    }
};

size_t DrainMessages(OutputMessageQueue& queue)
{
    size_t count = 0;
    OutputDataMessage message;
    while (queue.Pop(message))
    {
        queue.Free(message);
        ++count;
    }
    return count;
}
} // namespace

TEST(OutputTimer, WithoutSetUpEachSlotFreesItsFirstMessageAndAppliesNothing)
{
    FakeLibrary library;
    library.Control().outputDataEvents = 3;
    library.Control().outputDataIndex = 4;
    auto handler = MakeBoundHandler(library);
    TestSlots slots;
    slots.handlers[0] = handler.get();
    ProcessDataManager manager;
    TestMixer mixer{manager, slots};
    TestHost host;
    host.Begin(64);
    ASSERT_TRUE(mixer.RunSlot(host, 0, false));
    manager.timerCallback();
    EXPECT_EQ(DrainMessages(manager.GetBlock().messageOutput[0]), 2u);
}

TEST(OutputTimer, AFailingEditEndsTheSlotsWorkAndTheNextSlotGoesOn)
{
    FakeLibrary library;
    library.Control().outputDataEvents = 2;
    library.Control().outputDataIndex = 4;
    library.Control().outputParamsPerBlock = 1;
    ThrowingController controller;
    TestSlots slots;
    ProcessDataManager manager;
    auto handler = StartSlotZero(library, slots, manager, controller);
    TestMixer mixer{manager, slots};
    TestHost host;
    host.Begin(64);
    ASSERT_TRUE(mixer.RunSlot(host, 0));
    ASSERT_TRUE(manager.AddParameterPacketOnOutputQueue({static_cast<uint32_t>(AddSlotToParamId(TestInstrument::kVolume, 1)), 0, 0.25f}, 1));
    LogCapture log({"message"});
    manager.timerCallback();
    EXPECT_TRUE(log.Contains("ProcessDataManager::timerCallback working quit unexpectedly"));
    // Slot 0 stopped at the failing message; slot 1's value was applied.
    EXPECT_EQ(DrainMessages(manager.GetBlock().messageOutput[0]), 1u);
    bool partValue = false;
    for (const auto& edit : controller.edits)
        partValue = partValue || edit.id == AddSlotToParamId(TestInstrument::kVolume, 1);
    EXPECT_TRUE(partValue);
}

TEST_F(OutputTest, OneTickAppliesAtMost514OutputValuesPerSlot)
{
    for (uint32_t i = 0; i < 600; ++i)
        ASSERT_TRUE(manager.AddParameterPacketOnOutputQueue({static_cast<uint32_t>(TestInstrument::kVolume), 0, 0.5f}, 0));
    controller.edits.clear();
    manager.timerCallback();
    EXPECT_EQ(controller.edits.size(), 514u);
    manager.timerCallback();
    EXPECT_EQ(controller.edits.size(), 600u);
}
