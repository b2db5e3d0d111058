// Per-block output and the message-thread drain: processor values and data reported back as
// edits of origin 3 on a pumped message loop, the output limits, keyboard notes, feedback
// streams and MIDI back to the host.
#include "helpers/hosting/ProcessDataFixture.h"

#include "helpers/MessagePump.h"

#include "basictools/log/AudioThreadLog.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "wrapperlib/src/CorvaneProcessor/Hosting/PlugInHandler.h"
#include "wrapperlib/src/Params/EditOrigin.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <thread>

using namespace HostingTest;
using Steinberg::Vst::Event;

namespace
{
// Runs blocks of a fake instrument through the mixer and checks what comes out, both in the host's
// output events and as edits recorded by the test controller. A block only queues values and data
// messages; they become edits when the manager's timer callback drains the queues, so each test
// runs its blocks first and then ticks by hand or pumps the message loop. Parameter values leave
// one block late, while data messages are queued in the block that made them. The later tests
// build their own rigs, or work on a bare ring, to pin down how much one tick handles and what
// happens when an edit fails.
class OutputTest : public ::testing::Test, protected ProcessDataRig
{
protected:
    void SetUp() override { StartSlotZero(); }

    // A fatal assertion here leaves only this helper, so the calling test carries on with its own
    // checks.
    void RunBlocks(int count, uint32_t slot = 0, int frames = 64)
    {
        for (int i = 0; i < count; ++i)
        {
            host.Begin(frames);
            ASSERT_TRUE(mixer.RunSlot(host, slot));
        }
    }

    // Returns the first recorded edit of the id, or nullptr. The pointer goes into the
    // controller's list, so it must not be used after another drain or a clear of that list.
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

    // Pumping the loop lets the real timer fire. The wait asks for all three edits, so the lookups
    // below do not depend on the order in which they arrive.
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
    // The second block fills the queue exactly and every value still fits. The slot counts as
    // blocked only once a value is refused, which takes the third block.
    EXPECT_FALSE(manager.IsOutputBlocked(0));
    RunBlocks(1);
    EXPECT_TRUE(manager.IsOutputBlocked(0));
    // Lines logged on the audio side wait in a queue of their own and reach the capture only after
    // this flush.
    FlushAudioLog();
    EXPECT_TRUE(log.Contains("No more space available in the parameter output queue"));
    RunBlocks(1); // blocked: nothing is even tried
    manager.timerCallback();
    // A single tick lifts the block although it takes only 514 of the 4096 values, leaving 3582
    // for later ticks.
    EXPECT_FALSE(manager.IsOutputBlocked(0));
    EXPECT_EQ(controller.edits.size(), 514u); // at most 514 values per slot and tick
}

TEST_F(OutputTest, TooManyOutputMessagesAreReported)
{
    LogCapture log({"process"});
    library.Control().outputDataEvents = 300;
    library.Control().outputDataIndex = 4;
    // One block is enough because data messages do not share the one-block lag of the parameter
    // values.
    RunBlocks(1);
    FlushAudioLog();
    EXPECT_TRUE(log.Contains("overflow too many output messages"));
    manager.timerCallback();
    std::size_t tables = 0;
    for (const auto& edit : controller.edits)
        tables += edit.id == TestInstrument::kTable ? 1 : 0;
    // Only an upper bound is checked: of the 300 messages some must arrive, but no more than 256.
    EXPECT_LE(tables, 256u);
    EXPECT_GT(tables, 0u);
}

TEST_F(OutputTest, NotesOfAPartLightBothKeyboards)
{
    const auto part = StartPart(1);
    // A note-on for key 60 with velocity 64, put straight into the keyboard queue of slot 1. The
    // velocity should come back as 64 / 127, about 0.504.
    manager.GetBlock().uiMidi[1].TryPush(CorvaneMIDIPacket{0x90, 60, 64, 0, 0, 3});
    RunBlocks(1, 1);
    manager.timerCallback();
    // The part's key has the slot folded into its id, while the main keyboard uses the plain id.
    // One note from slot 1 must therefore give two separate edits.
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
    // The slot table holds a plain pointer, so the handler has to live until the last block has
    // run.
    slots.handlers[0] = withFeedback.get();
    RunBlocks(1);
    FlushAudioLog();
    EXPECT_TRUE(log.Contains("Too many feedback streams in the engine"));

    // Until this call the slot has no ring for the engine's stream, which is what the report above
    // is about.
    manager.SetUpFeedbackStreams(0, 1, 48000.0f);
    RunBlocks(2);
    std::vector<float> samples(256);
    // Asking for 256 samples, more than can be there, makes the returned count meaningful: two
    // blocks of 64 give 128.
    const std::size_t read = manager.GetFeedbackStreams(0)[0].Read(samples.data(), samples.size());
    EXPECT_EQ(read, 128u);
    EXPECT_FLOAT_EQ(samples[0], -1.0f); // the first processed block, one block late
    // Index 64 opens the second block, so its value lies 64 below that of samples[0].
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
    // The processor still makes two events per block in this mode, so a count of 1 shows that they
    // are held back. The echo also has no lag: the note leaves in the block it came in, at its own
    // offset.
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
    // The slot is right in this call, so the refusal can only come from the instrument id.
    PlugInHandler stranger("stranger", 9999, nullptr);
    EXPECT_FALSE(manager.TearDownCorvaneProcessData(data, host.Data(), 0, &stranger, true));
    FlushAudioLog();
    EXPECT_TRUE(log.HasMessage("process", CLog::kError, "Wrong slot id in TearDownCorvaneProcessData: 4"));
    EXPECT_TRUE(log.HasMessage("process", CLog::kError, "Wrong InstrumentId in TearDownCorvaneProcessData: "))
        << "an id past the table has no name";

    // An instrument of the table without a parameter table here is named after its row.
    log.Clear();
    PlugInHandler other("other", 2, nullptr);
    EXPECT_FALSE(manager.TearDownCorvaneProcessData(data, host.Data(), 0, &other, true));
    FlushAudioLog();
    EXPECT_TRUE(log.HasMessage("process", CLog::kError, "Wrong InstrumentId in TearDownCorvaneProcessData: Brandel"));

    // The message names the instrument after the instrument table.
    log.Clear();
    // The table registry is shared by the whole process. The real table is taken out for one call
    // and put back before the result is checked, so later tests find it in place. Even the slot's
    // own handler is refused while its table is missing.
    auto saved = InstrumentParamDescArray::GetInstance().Exchange(TestInstrument::kId, nullptr);
    const bool refused = !manager.TearDownCorvaneProcessData(data, host.Data(), 0, handler.get(), true);
    InstrumentParamDescArray::GetInstance().Exchange(TestInstrument::kId, std::move(saved));
    EXPECT_TRUE(refused);
    FlushAudioLog();
    EXPECT_TRUE(log.HasMessage("process", CLog::kError, "Wrong InstrumentId in TearDownCorvaneProcessData: Tessaro"));
}

TEST_F(OutputTest, TheTimerTicksWithNothingNewAndWritesTheAudioThreadsLog)
{
    EXPECT_TRUE(manager.isTimerRunning());
    EXPECT_EQ(manager.getTimerInterval(), 20);
    for (int tick = 0; tick < 10; ++tick)
        manager.timerCallback();
    EXPECT_TRUE(manager.isTimerRunning()) << "ticks with nothing new keep the timer";

    // A line the audio side posts while no block leaves anything is written by the next tick.
    AudioThreadLog::GetInstance().Drain();
    // Clears limits that earlier tests may have used up, which could otherwise swallow the line
    // posted below.
    AudioThreadLog::GetInstance().ResetRateLimits();
    LogCapture log({"process"});
    AUDIO_THREAD_LOG("process", CLog::kError, "posted while idle");
    // There is no explicit flush here: the tick itself has to write out the waiting line.
    manager.timerCallback();
    EXPECT_TRUE(log.HasMessage("process", CLog::kError, "posted while idle"));
    EXPECT_TRUE(manager.isTimerRunning());
}

// Works on a bare ring through the static function, with no manager or timer. The index of each
// packet is its position, which shows afterwards exactly which ones were freed.
TEST(ProcessDataTimerLimits, OneTickFreesAtMost4098ReturnedBlocks)
{
    // A ring larger than a slot's, so that more than a tick's worth can wait.
    auto ring = std::make_unique<stlutils::SpscQueue<ProcessorDataPacket, 8192>>();
    for (uint32_t i = 0; i < 5000; ++i)
        ASSERT_TRUE(ring->TryPush(ProcessorDataPacket{i, 0, 1, std::malloc(1)}));
    // The result tells whether packets remain after the tick's share has been freed.
    EXPECT_TRUE(ProcessDataManager::FreeReturnedData(*ring)) << "some were left for the next tick";
    uint32_t left = 0;
    ProcessorDataPacket packet;
    uint32_t firstLeft = 0;
    while (ring->TryPop(packet))
    {
        if (left++ == 0)
            firstLeft = packet.index;
        // Packets left in the ring still own their memory, so the test frees what the tick did
        // not.
        std::free(packet.data);
    }
    EXPECT_EQ(left, 5000u - 4098u);
    // The ring is first in, first out: packets 0 to 4097 are gone, 4098 is next, and 902 remain.
    EXPECT_EQ(firstLeft, 4098u);

    // Exactly the limit this time, so a single call must empty the ring.
    for (uint32_t i = 0; i < 4098; ++i)
        ASSERT_TRUE(ring->TryPush(ProcessorDataPacket{i, 0, 1, std::malloc(1)}));
    ProcessDataManager::FreeReturnedData(*ring);
    EXPECT_FALSE(ring->TryPop(packet)) << "a tick's worth is freed in one tick";
}

namespace
{
/// A controller whose edits of one parameter fail.
class ThrowingController : public TestController
{
public:
    // Throws rather than returning false, so the drain has to cope with an exception. Edits of
    // other parameters are recorded as usual.
    bool SetParam(int32_t origin, ParamId id, const ParamValue& value) override
    {
        if (id == TestInstrument::kTable)
            throw std::runtime_error("refused");
        return TestController::SetParam(origin, id, value);
    }
};

/// Plays the audio thread pushing engine messages while the timer drains them: each applied
/// "Table" message brings a new one until `total` were pushed.
class RefillingController : public TestController
{
public:
    // Called from inside the drain, so the new message enters the queue while the tick is still
    // emptying it.
    bool SetParam(int32_t origin, ParamId id, const ParamValue& value) override
    {
        if (id == TestInstrument::kTable)
        {
            ++applied;
            // Only a successful push counts. If the pool is full, the next applied message tries
            // again.
            if (queue != nullptr && pushed < total)
                pushed += Push(*queue) ? 1 : 0;
        }
        return TestController::SetParam(origin, id, value);
    }

    // Queues one message of 8 bytes and returns false when the pool has no room. The bytes travel
    // with the message, and whoever pops it has to free it.
    static bool Push(OutputMessageQueue& queue)
    {
        uint8_t* data = queue.AllocateFromPool(8);
        if (data == nullptr)
            return false;
        std::memset(data, 7, 8);
        return queue.Push(OutputDataMessage{static_cast<uint32_t>(TestInstrument::kTable), MessageStorage::kPool, {}, 8, data});
    }

    // Not owned; null switches the refilling off.
    OutputMessageQueue* queue = nullptr;
    // Includes the messages a test pushes itself before the tick.
    uint32_t pushed = 0;
    uint32_t total = 0;
    uint32_t applied = 0;
};

// Empties the queue and returns how many messages were waiting. Each one is freed, since its bytes
// would otherwise stay taken from the pool.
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
    // Three messages went in and the tick used up one before it gave up on the slot, so two are
    // left.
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
    // Placed directly in the queue of slot 1, so no part has to be started or run.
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
    // Drops edits recorded during set-up, so the counts below start at zero.
    controller.edits.clear();
    manager.timerCallback();
    EXPECT_EQ(controller.edits.size(), 514u);
    manager.timerCallback();
    // The list keeps growing across ticks: 514 from the first and the remaining 86 from the
    // second.
    EXPECT_EQ(controller.edits.size(), 600u);
}

TEST_F(OutputTest, DataThatDoesNotFitThePoolIsDroppedOnlyWhenItMayBeLost)
{
    // The descriptor belongs to the table the tests share, so the guard below resets the flag even
    // when an assertion ends the test early.
    auto& table = const_cast<ParamDescriptor&>(TestInstrument::Table().GetDescriptor(TestInstrument::kTable));
    struct Restore
    {
        ParamDescriptor& descriptor;
        ~Restore() { descriptor.mMayLoseMessagesFromProcessor = false; }
    } restore{table};
    library.Control().outputDataEvents = 1;
    library.Control().outputDataIndex = 4; // the "Table" data parameter
    for (const bool mayLose : {true, false})
    {
        table.mMayLoseMessagesFromProcessor = mayLose;
        controller.edits.clear();
        // Earlier messages still waiting for the drain hold the whole pool.
        OutputMessageQueue& queue = manager.GetBlock().messageOutput[0];
        // Goes from large to small and repeats each size until it fails. After the 1-byte round
        // not even a single byte is free, so any pool request by the next block must fail.
        for (const std::size_t size : {8192u, 1024u, 64u, 1u})
            while (uint8_t* held = queue.AllocateFromPool(size))
            {
                std::memset(held, 0, size);
                // Sent under another parameter's id, to tell these fillers apart from the table
                // message under test.
                ASSERT_TRUE(queue.Push(OutputDataMessage{static_cast<uint32_t>(TestInstrument::kEcho),
                                                         MessageStorage::kPool, {0, 0, 0}, size, held}));
            }
        RunBlocks(2);
        manager.timerCallback();
        manager.timerCallback();
        // With the flag set, the message that found no room is gone. Without it, the message has
        // to arrive even though the pool was full.
        EXPECT_EQ(FindEdit(TestInstrument::kTable) != nullptr, !mayLose) << mayLose;
        EXPECT_NE(FindEdit(TestInstrument::kEcho), nullptr);
    }
}

TEST(OutputTimer, MessagesPushedDuringADrainStopItAfter514WithAReport)
{
    FakeLibrary library;
    RefillingController controller;
    TestSlots slots;
    ProcessDataManager manager;
    auto handler = StartSlotZero(library, slots, manager, controller);
    OutputMessageQueue& queue = manager.GetBlock().messageOutput[0];
    // One total lies just below the limit of 514 and one well above it, so the first round applies
    // everything and the second is cut off.
    for (const uint32_t total : {513u, 600u})
    {
        controller.queue = &queue;
        controller.total = total;
        controller.pushed = 0;
        controller.applied = 0;
        // Eight messages start the chain. Each applied one adds another, so the queue stays eight
        // deep until the total is reached.
        for (int i = 0; i < 8; ++i)
            controller.pushed += RefillingController::Push(queue) ? 1 : 0;
        LogCapture log({"message"});
        manager.timerCallback();
        // Gives 513 in the first round and 514 in the second. In the second, 8 + 514 = 522
        // messages were pushed, so eight still wait when the tick stops.
        EXPECT_EQ(controller.applied, std::min(total, 514u)) << total;
        // The report names this file and its line: the whole text, whatever the line.
        size_t reports = 0;
        // The search is not anchored at the front, so whatever precedes the category in the log
        // line is ignored.
        const std::regex report(" \\| message +\\| error +\\| Condition failed  => nb_messages_max >= 0\\nin file : "
                                "ProcessDataOutput\\.cpp:[0-9]+\\nDrainSlot too many messages pushed on "
                                "mMessageOutputQueue by audioengine\\n$");
        for (const std::string& line : log.Lines())
            reports += std::regex_search(line, report) ? 1 : 0;
        // One report is due in both rounds: 513 messages already trip the condition, although all
        // of them are applied.
        EXPECT_EQ(reports, 1u) << total;
        // Without refilling, the next tick only has to clear what is left and can reach the end of
        // the queue.
        controller.queue = nullptr;
        manager.timerCallback();
        EXPECT_TRUE(queue.Empty()) << total;
    }
}
