// The process-data block: pool edge cases, feedback streams, binding and slot set-up,
// and the emptying of a slot's queues.
#include "helpers/hosting/ProcessDataFixture.h"

#include "basictools/log/AudioThreadLog.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "wrapperlib/src/CorvaneProcessor/ProcessData/OutputMessageQueue.h"
#include "wrapperlib/src/CorvaneProcessor/ProcessData/StreamRingBuffer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

using namespace HostingTest;

TEST(OutputMessagePool, AllocationOrderAndWrap)
{
    auto queue = std::make_unique<OutputMessageQueue>();
    std::vector<uint8_t*> blocks;
    for (int i = 0; i < 5; ++i)
    {
        uint8_t* block = queue->AllocateFromPool(8192);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block - queue->PoolStart(), i * 8192);
        queue->Push(OutputDataMessage{1, MessageStorage::kPool, {}, 8192, block});
    }
    EXPECT_EQ(queue->GetAllocationPosition(), 40960u);
    EXPECT_EQ(queue->AllocateFromPool(8192), nullptr);
    EXPECT_EQ(queue->AllocateFromPool(8193), nullptr);

    OutputDataMessage message;
    ASSERT_TRUE(queue->Pop(message));
    queue->Free(message);
    EXPECT_EQ(queue->GetReleasePosition(), 8192u);
    EXPECT_EQ(queue->AllocateFromPool(8192), nullptr); // only sizes below the release position
    uint8_t* wrapped = queue->AllocateFromPool(8191);
    EXPECT_EQ(wrapped, queue->PoolStart());
    EXPECT_EQ(queue->AllocateFromPool(8193), nullptr);
}

TEST(OutputMessagePool, ReleasesOutOfOrderAreRefused)
{
    auto queue = std::make_unique<OutputMessageQueue>();
    uint8_t* first = queue->AllocateFromPool(100);
    uint8_t* second = queue->AllocateFromPool(100);
    queue->Push(OutputDataMessage{1, MessageStorage::kPool, {}, 100, first});
    queue->Push(OutputDataMessage{2, MessageStorage::kPool, {}, 100, second});
    OutputDataMessage a;
    OutputDataMessage b;
    ASSERT_TRUE(queue->Pop(a));
    EXPECT_THROW(queue->Pop(b), std::logic_error); // "forgot to free" the first

    auto other = std::make_unique<OutputMessageQueue>();
    uint8_t* x = other->AllocateFromPool(10);
    uint8_t* y = other->AllocateFromPool(10);
    OutputDataMessage late{2, MessageStorage::kPool, {}, 10, y};
    try
    {
        other->Free(late);
        FAIL() << "a release out of order must throw";
    }
    catch (const std::logic_error& error)
    {
        EXPECT_STREQ(error.what(), "double free");
    }
    OutputDataMessage empty;
    EXPECT_THROW(other->Free(empty), std::logic_error); // "invalid free"
    (void)x;
}

TEST(OutputMessagePool, OverflowBlocksStandInForTheHeap)
{
    auto queue = std::make_unique<OutputMessageQueue>();
    std::vector<uint8_t*> claimed;
    for (std::size_t i = 0; i < OutputMessageQueue::kOverflowBlocks; ++i)
        claimed.push_back(queue->ClaimOverflowBlock(20000));
    for (uint8_t* block : claimed)
        ASSERT_NE(block, nullptr);
    EXPECT_EQ(queue->ClaimOverflowBlock(10), nullptr);
    EXPECT_EQ(queue->ClaimOverflowBlock(OutputMessageQueue::kOverflowBlockSize + 1), nullptr);
    OutputDataMessage message{1, MessageStorage::kOverflow, {}, 20000, claimed[2]};
    queue->Free(message);
    EXPECT_EQ(queue->ClaimOverflowBlock(10), claimed[2]);
}

TEST(StreamRingBufferTest, TwoHundredMillisecondsPerRate)
{
    StreamRingBuffer stream;
    stream.SetSampleRate(48000.0f);
    ASSERT_NE(stream.GetRing(), nullptr);
    EXPECT_EQ(stream.GetRing()->Capacity(), 9600u);
    stlutils::SpscQueue<float>* ring = stream.GetRing();
    stream.SetSampleRate(48000.0f);
    EXPECT_EQ(stream.GetRing(), ring); // same rate: nothing happens
    stream.SetSampleRate(std::nanf(""));
    EXPECT_EQ(stream.GetRing(), ring);

    std::vector<StreamRingBuffer> streams(1);
    streams[0].SetSampleRate(48000.0f);
    streams.resize(8); // reallocation moves the elements and forgets their rate
    EXPECT_FLOAT_EQ(streams[0].GetSampleRate(), 0.0f);
    streams[0].SetSampleRate(48000.0f);
    EXPECT_EQ(streams[0].GetRing()->Capacity(), 9600u);
    const float samples[3] = {1, 2, 3};
    streams[0].GetRing()->PushSome(samples, 3);
    float out[3] = {};
    EXPECT_EQ(streams[0].Read(out, 3), 3u);
}

class ProcessDataManagerTest : public ::testing::Test
{
protected:
    TestController controller;
    TestSlots slots;
    ProcessDataManager manager;
};

TEST_F(ProcessDataManagerTest, SetUpBindsOnceAndReportsASecondCall)
{
    LogCapture log({"internal"});
    manager.SetUp(nullptr, &slots);
    EXPECT_FALSE(manager.IsSetUp());
    manager.SetUp(&controller, &slots);
    EXPECT_TRUE(manager.IsSetUp());
    EXPECT_TRUE(manager.GetMidiChannelParam().found);
    EXPECT_FALSE(log.Contains("second call"));
    manager.SetUp(&controller, &slots);
    EXPECT_TRUE(log.Contains("second call to this function processDataManager::SetUp should not happen"));
}

TEST_F(ProcessDataManagerTest, InitSlotFillsTheValueCachesOfItsInstrument)
{
    controller.values[TestInstrument::kVolume] = 0.3f;
    controller.values[TestInstrument::kMode] = 0.5f;
    controller.midiChannelValue = 0.75f; // internal parameter 0, read as its data
    manager.SetUp(&controller, &slots);
    manager.InitSlot(0);
    const auto& cache = manager.GetValueCaches()[0];
    ASSERT_EQ(cache.host.size(), TestInstrument::Table().GetNbVstParams());
    ASSERT_EQ(cache.internal.size(), TestInstrument::Table().GetNbInternalParams());
    EXPECT_FLOAT_EQ(cache.host[TestInstrument::kVolume], 0.3f);
    EXPECT_FLOAT_EQ(cache.host[TestInstrument::kMode], 0.5f);
    EXPECT_FLOAT_EQ(cache.host[TestInstrument::kEcho], 0.0f);
    EXPECT_FLOAT_EQ(cache.internal[0], 0.75f);
    EXPECT_FLOAT_EQ(cache.internal[1], 0.0f);
    manager.InitSlot(1); // no instrument in slot 1: nothing changes
    EXPECT_TRUE(manager.GetValueCaches()[1].host.empty());
}

TEST(ProcessDataManagerLife, AMissingMidiChannelParameterAndTheDestructorAreTraced)
{
    struct WithoutMidiChannel : TestController
    {
        std::optional<ParamId> GetReservedInternalParamId(uint32_t, uint32_t) const override { return std::nullopt; }
    };
    LogCapture log({"internal", "exit"});
    WithoutMidiChannel controller;
    TestSlots slots;
    {
        ProcessDataManager manager;
        manager.SetUp(&controller, &slots);
        EXPECT_FALSE(manager.GetMidiChannelParam().found);
        EXPECT_TRUE(log.HasMessage("internal", CLog::kError, "Couldn't find \"MIDI Channel\" reserved param."));
    }
    EXPECT_TRUE(log.HasMessage("exit", CLog::kDebug, "In : ProcessDataManager.cpp ~ProcessDataManager"));
    EXPECT_TRUE(log.HasMessage("exit", CLog::kDebug, "Out : ProcessDataManager.cpp ~ProcessDataManager"));
}

namespace
{
/// Tears down one block of slot 0 that reports `sizes` bytes of the data parameter "Table";
/// gives the number of messages queued for the message thread (taken and freed here).
std::size_t TearDownWithData(ProcessDataRig& rig, const std::vector<std::size_t>& sizes)
{
    std::vector<uint8_t> bytes(*std::max_element(sizes.begin(), sizes.end()), 7);
    std::vector<Corvane::Processor::DataPacket> packets;
    for (std::size_t size : sizes)
        packets.push_back(Corvane::Processor::DataPacket{4, 0, size, bytes.data()}); // "Table" is P4
    ProcessDataWithBuffers context;
    Corvane::Processor::CorvaneProcessData& data = context.Data();
    data.dataOut.packets = packets.data();
    data.dataOut.count = static_cast<uint32_t>(packets.size());
    rig.host.Begin(64);
    EXPECT_TRUE(rig.manager.TearDownCorvaneProcessData(data, rig.host.Data(), 0, rig.handler.get(), true));
    OutputMessageQueue& queue = rig.manager.GetBlock().messageOutput[0];
    std::size_t queued = 0;
    OutputDataMessage message;
    while (queue.Pop(message))
    {
        EXPECT_EQ(message.size, sizes[queued]);
        EXPECT_EQ(message.data[message.size - 1], 7);
        queue.Free(message);
        ++queued;
    }
    return queued;
}
} // namespace

TEST(OutputDataTearDown, DataThatFitsNoBlockIsDroppedWithAClearError)
{
    LogCapture log({"process"});
    const std::string drop = " bytes for param " + std::to_string(TestInstrument::kTable) +
                             " dropped: it fits neither the slot's message pool nor a free overflow block (65536 "
                             "bytes each)";
    struct Case
    {
        std::vector<std::size_t> sizes;
        std::size_t queued;
        std::string message; ///< empty: nothing dropped
    };
    const Case cases[] = {
        {{8192, 30000, 30000, 30000, 30000}, 5, ""}, // one in the pool, four in the overflow blocks
        {{8192, 30000, 30000, 30000, 30000, 30000}, 5, "output data message of 30000" + drop},
        {{OutputMessageQueue::kOverflowBlockSize + 1}, 0, "output data message of 65537" + drop},
        {{OutputMessageQueue::kOverflowBlockSize}, 1, ""}, // too large for the pool only
    };
    for (const Case& test : cases)
    {
        ProcessDataRig rig;
        rig.StartSlotZero();
        Corvane::AudioThreadLog::GetInstance().ResetRateLimits();
        log.Clear();
        EXPECT_EQ(TearDownWithData(rig, test.sizes), test.queued) << test.sizes.size();
        FlushAudioLog();
        if (test.message.empty())
            EXPECT_FALSE(log.Contains("dropped")) << test.sizes.size();
        else
            EXPECT_TRUE(log.HasMessage("process", CLog::kError, test.message)) << test.sizes.size();
    }
}

TEST(OutputDataTearDown, MidiToTheHostStaysWithinTheHostsBlock)
{
    // A part that finished late is torn down with the next host block, which may be shorter
    // than the one its offsets belong to.
    ProcessDataRig rig;
    rig.StartSlotZero();
    Corvane::Processor::MidiPacket packets[2] = {{0x90, 60, 100, 0, 10, 3}, {0x90, 62, 100, 0, 100, 3}};
    ProcessDataWithBuffers context;
    Corvane::Processor::CorvaneProcessData& data = context.Data();
    data.midiOut.packets = packets;
    data.midiOut.count = 2;
    rig.host.Begin(64);
    ASSERT_TRUE(rig.manager.TearDownCorvaneProcessData(data, rig.host.Data(), 0, rig.handler.get(), true));
    const auto& events = rig.host.outputEvents.GetEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].sampleOffset, 10);
    EXPECT_EQ(events[1].noteOn.pitch, 62);
    EXPECT_EQ(events[1].sampleOffset, 63);
}

TEST_F(ProcessDataManagerTest, FeedbackStreamsFollowTheirCount)
{
    manager.SetUpFeedbackStreams(1, 3, 44100.0f);
    ASSERT_EQ(manager.GetFeedbackStreams(1).size(), 3u);
    EXPECT_EQ(manager.GetFeedbackStreams(1)[2].GetRing()->Capacity(), 8820u);
    manager.SetUpFeedbackStreams(1, 1, 44100.0f);
    EXPECT_EQ(manager.GetFeedbackStreams(1).size(), 1u);
}

TEST_F(ProcessDataManagerTest, ResetSlotQueuesEmptiesAndFreesEverything)
{
    manager.SetUp(&controller, &slots);
    ProcessDataManager::Block& block = manager.GetBlock();
    block.messageInput[2].TryPush(ProcessorDataPacket{4, 0, 16, std::malloc(16)});
    block.dataReturn[2].TryPush(ProcessorDataPacket{4, 0, 16, std::malloc(16)});
    block.paramInput[2].TryPush(UiValueRecord{73, 1, 0.5f});
    block.forwardedParams[2].TryPush(ForwardedValueRecord{73, 0.25f, 5});
    block.uiMidi[2].TryPush(CorvaneMIDIPacket{0x90, 60, 100, 0, 0, 3});
    block.deferredMidi[2].TryPush(CorvaneMIDIPacket{0x80, 60, 0, 0, 0, 3});
    uint8_t* pooled = block.messageOutput[2].AllocateFromPool(32);
    block.messageOutput[2].Push(OutputDataMessage{1, MessageStorage::kPool, {}, 32, pooled});
    block.paramOutput[2].TryPush(ParameterPacket{1, 0, 0.5f});

    manager.ResetSlotQueues(2, false);
    EXPECT_TRUE(block.messageInput[2].Empty());
    EXPECT_TRUE(block.dataReturn[2].Empty());
    EXPECT_TRUE(block.paramInput[2].Empty());
    EXPECT_TRUE(block.forwardedParams[2].Empty());
    EXPECT_TRUE(block.messageOutput[2].Empty());
    EXPECT_TRUE(block.paramOutput[2].Empty());
    EXPECT_FALSE(block.uiMidi[2].Empty()); // MIDI only on request
    EXPECT_FALSE(block.deferredMidi[2].Empty());
    manager.ResetSlotQueues(2, true);
    EXPECT_TRUE(block.uiMidi[2].Empty());
    EXPECT_TRUE(block.deferredMidi[2].Empty());
}

TEST(AudioThreadLogTest, OneMessagePerSiteAndSecondWithTheCountOfTheOthers)
{
    LogCapture log({"process"});
    Corvane::AudioThreadLog& audioLog = Corvane::AudioThreadLog::GetInstance();
    audioLog.Drain();
    audioLog.ResetRateLimits();
    const auto post = [](int i) { AUDIO_THREAD_LOG("process", CLog::kError, "value ", i, " of ", 2.5f, " ", -7); };
    for (int i = 0; i < 5; ++i)
        post(i);
    EXPECT_EQ(audioLog.Drain(), 1u);
    EXPECT_TRUE(log.Contains("value 0 of 2.500000 -7"));
    audioLog.ResetRateLimits(); // as if a second had passed
    post(9);
    EXPECT_EQ(audioLog.Drain(), 1u);
    EXPECT_TRUE(log.Contains("value 9 of 2.500000 -7 (4 similar messages suppressed)"));
}
