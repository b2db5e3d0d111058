// The host-side block helpers: queues merge by id and refuse when full, events never grow in a
// block, a new block starts clean with the transport advanced.

#include "platform/vst3/HostProcessData.h"

#include <gtest/gtest.h>

namespace
{
using platform::vst3::EventList;
using platform::vst3::HostProcessData;
using platform::vst3::ParameterChanges;

TEST(HostProcessDataTest, ParameterChangesMergeByIdAndRefuseWhenFull)
{
    // Room for two queues of two points each: ids 7 and 9 take both queues, and the two adds for 7
    // fill the first.
    ParameterChanges changes(2, 2);
    EXPECT_TRUE(changes.Add(7, 0.25, 0));
    EXPECT_TRUE(changes.Add(7, 0.5, 10));
    EXPECT_TRUE(changes.Add(9, {{3, 1.0}}));
    ASSERT_EQ(changes.getParameterCount(), 2);
    Steinberg::Vst::IParamValueQueue* queue = changes.getParameterData(0);
    ASSERT_NE(queue, nullptr);
    EXPECT_EQ(queue->getParameterId(), 7u);
    ASSERT_EQ(queue->getPointCount(), 2);
    Steinberg::int32 offset = 0;
    Steinberg::Vst::ParamValue value = 0.0;
    // Points keep the order in which they were added, so index 1 is the one at offset 10; index 2
    // is one past the end.
    ASSERT_EQ(queue->getPoint(1, offset, value), Steinberg::kResultOk);
    EXPECT_EQ(offset, 10);
    EXPECT_DOUBLE_EQ(value, 0.5);
    EXPECT_EQ(queue->getPoint(2, offset, value), Steinberg::kResultFalse);
    EXPECT_EQ(changes.getParameterData(-1), nullptr);

    EXPECT_FALSE(changes.Add(7, 0.75, 20)); // the queue is full
    EXPECT_FALSE(changes.Add(11, 0.1));     // no queue left
    Steinberg::int32 index = -1;
    // The SDK's own way of adding a queue meets the same limit and answers with null.
    EXPECT_EQ(changes.addParameterData(11, index), nullptr);

    changes.Clear();
    EXPECT_EQ(changes.getParameterCount(), 0);
    // Id 11 was refused above, so its success shows that Clear frees the queues. One point in
    // queue 0, which held two for id 7, shows that the old points are gone too.
    EXPECT_TRUE(changes.Add(11, 0.1));
    EXPECT_EQ(changes.GetQueue(0)->getPointCount(), 1);
}

TEST(HostProcessDataTest, EventsNeverGrowAndFailOnRequest)
{
    EventList events(2);
    EXPECT_TRUE(events.NoteOn(4, 60, 0.5f, 3));
    EXPECT_TRUE(events.NoteOff(8, 60));
    // The list holds two events; the third is turned away and the count stays at 2.
    EXPECT_FALSE(events.NoteOn(9, 61, 0.5f));
    ASSERT_EQ(events.getEventCount(), 2);
    Steinberg::Vst::Event e{};
    ASSERT_EQ(events.getEvent(0, e), Steinberg::kResultOk);
    EXPECT_EQ(e.type, Steinberg::Vst::Event::kNoteOnEvent);
    EXPECT_EQ(e.sampleOffset, 4);
    EXPECT_EQ(e.noteOn.channel, 3);
    // In VST3 a note id of -1 means that the note has none.
    EXPECT_EQ(e.noteOn.noteId, -1);
    // Event 1 was stored above and lies within the count, so the failure below can only come from
    // this request.
    events.SetFailingEvent(1);
    EXPECT_EQ(events.getEvent(1, e), Steinberg::kResultFalse);
}

TEST(HostProcessDataTest, BlocksStartCleanAndAdvanceTheTransport)
{
    HostProcessData host(1, 128, 96000.0);
    Steinberg::Vst::ProcessData& data = host.Begin(100);
    EXPECT_EQ(data.numSamples, 100);
    EXPECT_EQ(data.numInputs, 1);
    EXPECT_EQ(data.outputs[0].numChannels, 2);
    EXPECT_EQ(data.processContext->sampleRate, 96000.0);
    // Index 99 is the last sample of a block of 100, so the peak has to take in the block's end.
    host.Output(1)[99] = 1.0f;
    host.inputEvents.NoteOn(0, 60, 1.0f);
    host.inputChanges.Add(1, 0.5);
    EXPECT_FLOAT_EQ(host.GetOutputPeak(), 1.0f);

    host.Begin(1000); // capped to the buffers
    // data still refers to what the first Begin returned, so the second call has to refill that
    // same object.
    EXPECT_EQ(data.numSamples, 128);
    // The position advances by the length of the block before, 100, and not by the 128 of the new
    // one.
    EXPECT_EQ(data.processContext->projectTimeSamples, 100);
    EXPECT_EQ(host.Output(1)[99], 0.0f);
    EXPECT_EQ(data.inputEvents->getEventCount(), 0);
    EXPECT_EQ(data.inputParameterChanges->getParameterCount(), 0);
}

} // namespace
