// The process-data block: pool edge cases, feedback streams, binding and slot set-up,
// and the emptying of a slot's queues.
#include "helpers/hosting/ProcessDataFixture.h"

#include "basictools/log/AudioThreadLog.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "wrapperlib/src/CorvaneProcessor/ProcessData/OutputMessageQueue.h"
#include "wrapperlib/src/CorvaneProcessor/ProcessData/StreamRingBuffer.h"

#include <gtest/gtest.h>

#include <unistd.h>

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

TEST_F(ProcessDataManagerTest, InitSlotSizesTheValueCachesOfItsInstrument)
{
    manager.SetUp(&controller, &slots);
    manager.InitSlot(0);
    EXPECT_EQ(manager.GetValueCaches()[0].host.size(), TestInstrument::Table().GetNbVstParams());
    EXPECT_EQ(manager.GetValueCaches()[0].internal.size(), TestInstrument::Table().GetNbInternalParams());
    manager.InitSlot(1); // no instrument in slot 1: nothing changes
    EXPECT_TRUE(manager.GetValueCaches()[1].host.empty());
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
    block.uiMidi[2].TryPush(CorvaneMIDIPacket{0x90, 60, 100, 0, 0, 3});
    uint8_t* pooled = block.messageOutput[2].AllocateFromPool(32);
    block.messageOutput[2].Push(OutputDataMessage{1, MessageStorage::kPool, {}, 32, pooled});
    block.paramOutput[2].TryPush(ParameterPacket{1, 0, 0.5f});

    manager.ResetSlotQueues(2, false);
    EXPECT_TRUE(block.messageInput[2].Empty());
    EXPECT_TRUE(block.dataReturn[2].Empty());
    EXPECT_TRUE(block.paramInput[2].Empty());
    EXPECT_TRUE(block.messageOutput[2].Empty());
    EXPECT_TRUE(block.paramOutput[2].Empty());
    EXPECT_FALSE(block.uiMidi[2].Empty()); // MIDI only on request
    manager.ResetSlotQueues(2, true);
    EXPECT_TRUE(block.uiMidi[2].Empty());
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
