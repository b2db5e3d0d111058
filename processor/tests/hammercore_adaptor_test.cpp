// The adaptor's side of the processor boundary: description record, sample rates and block
// sizes, the MIDI queue, the tooltip parameters and silence before set-up.

#include "helpers/HammerCoreHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::Processor;
using Corvane::Processor::HammerCoreTesting::InProcessHost;

namespace
{
// Returns a processor with no sample rate set and no handler attached; several tests depend on
// that bare state.
std::unique_ptr<HammerCoreProcessor> MakeProcessor()
{
    return std::make_unique<HammerCoreProcessor>();
}

/// A host record over `outputs` and `aux` channels of `frames` frames, all filled with 1.
struct HostRecord
{
    std::vector<std::vector<float>> buffers;
    std::vector<float*> outputs, aux;
    CorvaneProcessData data;

    HostRecord(uint32_t outputCount, uint32_t auxCount, uint32_t frames)
    {
        // All buffers exist before any pointer is taken, so the addresses stay valid. The
        // auxiliary channels come after the main outputs in the same list.
        buffers.assign(outputCount + auxCount, std::vector<float>(frames, 1.0f));
        for (uint32_t c = 0; c < outputCount; ++c)
            outputs.push_back(buffers[c].data());
        for (uint32_t c = 0; c < auxCount; ++c)
            aux.push_back(buffers[outputCount + c].data());
        // The record points into this object's vectors, so a copy would still refer to the
        // source's channels. The fill value 1 makes every sample that was not silenced visible.
        data.outputs = outputs.data();
        data.nbOutputs = outputCount;
        data.auxOutputs = aux.data();
        data.nbAuxOutputs = auxCount;
        data.nbFrames = frames;
    }
    // Covers main and auxiliary channels alike, as both live in buffers.
    bool AllZero() const
    {
        for (const auto& buffer : buffers)
            for (float x : buffer)
                if (x != 0.0f)
                    return false;
        return true;
    }
};

/// The host's side of the callbacks, keeping every message.
struct MessageHandler : IProcessorHandler
{
    // Builds a std::string from the text, so the message outlives the caller's buffer.
    void LogMessage(const char* text, int32_t kind) override { messages.emplace_back(text, kind); }
    void DumpData(const void*, uint64_t) override {}
    std::vector<std::pair<std::string, int32_t>> messages;
};

/// The rivoz processor with MIDI of its own: every block it leaves `script` in the outgoing
/// queue, as a tree that sends MIDI would.
struct MidiSendingCore : HammerCore
{
    bool ProcessBlock(dsp::ModuleProcessData& data) override
    {
        // The whole queue is copied, including its count, so a test can also pass on a count
        // larger than the queue. The copy is repeated for each block that has an outgoing queue.
        if (data.midiOut != nullptr)
            *data.midiOut = script;
        return HammerCore::ProcessBlock(data);
    }
    dsp::EventQueue script;
};
} // namespace

// Reads the description at two moments: right after construction, and again after a handler is
// attached, which is when the parameter counts are filled in.
TEST(HammerCoreAdaptor, DescribesGenerationNineWithItsRateRange)
{
    auto processor = MakeProcessor();
    const Info_V6* record = processor->GetInfoRecordV6();
    EXPECT_EQ(processor->GetInfoVersion(), 9);
    EXPECT_EQ(record->mVersion, 9);
    EXPECT_EQ(record->mNbOutputs, 2);
    EXPECT_EQ(record->mNbInputs, 0);
    EXPECT_EQ(record->mNbAuxOutputs, 2);
    EXPECT_EQ(record->mBlockSize, 44) << "before the host's set-up";
    EXPECT_EQ(record->mNbMidiOutputPorts, 0);
    EXPECT_EQ(record->mMinSampleRate, 44100.0f);
    EXPECT_EQ(record->mMaxSampleRate, 192000.0f);
    // GetInfo hands out an address inside the V6 record, starting at mParameterNumber. Both views
    // share one storage, so the position of that field must be kept.
    EXPECT_EQ(static_cast<const void*>(processor->GetInfo()), static_cast<const void*>(&record->mParameterNumber));
    EXPECT_EQ(processor->GetParamCount(), 370);
    EXPECT_EQ(processor->GetInfo()->mParameterNumber, 0) << "counts come with the handler";
    Corvane::WrapperLib::PlugInHandler handler("adaptor", 0, nullptr); // the host side of the callbacks
    // Attaching the handler writes the count into the records. GetParamCount already gave 370
    // before this, so the two sources differ until then.
    processor->SetHandler(&handler);
    EXPECT_EQ(processor->GetInfo()->mParameterNumber, 370);
    EXPECT_EQ(processor->mInfoGen5.mParameterNumber, 370);
}

// One processor goes through all cases, so a change of rate must also work after an earlier
// set-up.
TEST(HammerCoreAdaptor, ClampsSampleRatesAndPicksTheInternalBlock)
{
    struct Case
    {
        float asked, used;
        uint32_t block;
    };
    // Rates are held within 44100..192000, and the block grows from 64 to 128 at the top rate. NaN
    // ends up at the upper limit with a block of 128, so it never reaches the engine as a rate.
    const Case cases[] = {
        {22050.0f, 44100.0f, 64},    {44100.0f, 44100.0f, 64},   {96000.0f, 96000.0f, 64},
        {192000.0f, 192000.0f, 128}, {384000.0f, 192000.0f, 128}, {std::numeric_limits<float>::quiet_NaN(), 192000.0f, 128},
    };
    auto processor = MakeProcessor();
    for (const Case& c : cases)
    {
        // The block size is asked with the unclamped rate, so this method has to cope with
        // out-of-range values and NaN by itself.
        EXPECT_EQ(processor->GetInternalBlockSize(c.asked), c.block) << c.asked;
        EXPECT_TRUE(processor->SetSampleRate(&c.asked));
        EXPECT_EQ(processor->GetTree().GetSampleRate(), c.used) << c.asked;
        EXPECT_EQ(processor->GetTree().GetEngine().GetEngineParam(61), c.used) << "the engine runs at the clamped rate";
        EXPECT_EQ(processor->GetTree().GetEngine().GetEngineParam(63), static_cast<float>(c.block));
    }
}

TEST(HammerCoreAdaptor, BeforeSetUpEveryChannelTheHostListsIsSilenced)
{
    auto processor = MakeProcessor();
    // A channel counter of 8 bits would wrap 300 to 44 and leave the remaining auxiliary channels
    // at 1.
    HostRecord record(2, 300, 64); // more auxiliary channels than a byte can count
    EXPECT_TRUE(processor->Process(&record.data));
    EXPECT_TRUE(record.AllZero());
    // The outgoing MIDI count is also settled before set-up, so the host finds no packets to read.
    EXPECT_EQ(record.data.midiOut.count, 0u);
}

TEST(HammerCoreAdaptor, LatencyIsTheInternalBlockOnceSetUp)
{
    InProcessHost host(48000.0f, false);
    EXPECT_EQ(host.GetBlockSize(), 64u);
    // The latency equals the internal block, which is 64 at this rate.
    EXPECT_EQ(host.GetProcessor()->GetLatencySamples(), 64);
}

TEST(HammerCoreAdaptor, TheMidiQueueHoldsAtMost256MessagesPerBlock)
{
    auto processor = MakeProcessor();
    MidiPacket packet;
    packet.status = 0x90;
    packet.data1 = 60;
    packet.data2 = 100;
    for (int i = 0; i < 256; ++i)
        ASSERT_TRUE(processor->PushMidiEvent(&packet));
    // A different key marks the 257th message, so the last slot shows whether it was dropped or
    // had overwritten an earlier one.
    packet.data1 = 61;
    // The return value does not tell the caller that the message was lost; only the count does.
    EXPECT_TRUE(processor->PushMidiEvent(&packet)) << "a full queue still answers true";
    EXPECT_EQ(processor->GetMidiIn().count, 256u);
    EXPECT_EQ(processor->GetMidiIn().events[255].data1, 60);
    processor->ClearEventQueues();
    EXPECT_EQ(processor->GetMidiIn().count, 0u);
}

// A tooltip is a round trip: the host writes a parameter index to 368, and the text comes back as
// a data event on 369, which can be fetched once.
TEST(HammerCoreAdaptor, TooltipRequestAnswersWithTheDisplayTextOnce)
{
    InProcessHost host;
    IProcessor_V9& processor = *host.GetProcessor();
    host.SetPlain(48, -100.0f); // KEY_RELEASE_NOISE at its knob's bottom
    host.ProcessBlock();

    // The fraction is cut off, not rounded: 48.9 asks for parameter 48, where rounding would give
    // 49.
    EXPECT_TRUE(processor.SetParamValue(368, 48.9f));
    DataPacket* events = nullptr;
    // Starts at -1 so that the call is seen to write the count.
    int32_t count = -1;
    EXPECT_TRUE(processor.GetOutputDataEvents(&events, &count));
    ASSERT_EQ(count, 1);
    EXPECT_EQ(events[0].index, 369u);
    EXPECT_EQ(events[0].size, 256u);
    EXPECT_STREQ(static_cast<const char*>(events[0].data), "Off");

    // With nothing pending, the call also resets both outputs, so the host isn't left with the
    // previous event pointer.
    EXPECT_FALSE(processor.GetOutputDataEvents(&events, &count)) << "answered once";
    EXPECT_EQ(count, 0);
    EXPECT_EQ(events, nullptr);

    // 57.9 means parameter 57. An event still arrives, and its empty text is the answer.
    EXPECT_TRUE(processor.SetParamValue(368, 57.9f));
    ASSERT_TRUE(processor.GetOutputDataEvents(&events, &count));
    EXPECT_STREQ(static_cast<const char*>(events[0].data), "") << "the host formats other values itself";

    // Valid indexes end at 369. The write of 370 still returns true, and only the missing event
    // shows that it was ignored.
    EXPECT_TRUE(processor.SetParamValue(368, 370.0f));
    EXPECT_FALSE(processor.GetOutputDataEvents(&events, &count)) << "a request beyond the parameters is ignored";
}

TEST(HammerCoreAdaptor, TheTooltipParametersBehaveAsDataAndRequest)
{
    InProcessHost host(48000.0f, false);
    IProcessor_V9& processor = *host.GetProcessor();
    // 369 carries data and refuses a plain value; 370 is the first index past the parameters.
    EXPECT_FALSE(processor.SetParamValue(369, 0.5f));
    EXPECT_FALSE(processor.SetParamValue(370, 0.5f));
    char buffer[4] = {'a', 'b', 'c', 'd'};
    uint32_t size = sizeof buffer;
    EXPECT_TRUE(processor.GetParamData(369, buffer, &size));
    EXPECT_EQ(buffer[0], 'a') << "nothing copied";
    EXPECT_FALSE(processor.GetParamData(368, buffer, &size));
    EXPECT_FALSE(processor.GetParamData(10, buffer, &size));
    // The size is 0 after these calls, so a caller has to set it again before using it as a buffer
    // capacity.
    EXPECT_EQ(size, 0u);
    // Accepted on 369 even with the size of 0 left from the reads.
    EXPECT_TRUE(processor.SetParamData(369, buffer, &size));
    EXPECT_FALSE(processor.SetParamData(368, buffer, &size));
    EXPECT_FALSE(processor.SetParamData(10, buffer, &size));

    ParamInfo text;
    ASSERT_TRUE(processor.GetParamInfo(369, &text));
    EXPECT_STREQ(text.name, "ToolTipText");
    EXPECT_EQ(text.kind, ParamInfo::kKindData);
    EXPECT_EQ(text.dataSize, 256u);
    ParamInfo request;
    ASSERT_TRUE(processor.GetParamInfo(368, &request));
    EXPECT_STREQ(request.name, "ToolTipUpdate");
    EXPECT_EQ(request.kind, ParamInfo::kKindValue);
    // The record gives 0 and 1, yet requests carry whole parameter indexes such as 48.9. Limiting
    // written values to these two would break the tooltip.
    EXPECT_EQ(request.firstValue, 0.0f);
    EXPECT_EQ(request.secondValue, 1.0f);

    float value = 0.0f;
    EXPECT_TRUE(processor.GetParamValue(369, &value));
    EXPECT_EQ(value, 0.0f) << "left as the host set it";
    // A value other than 0 shows that the call leaves the variable alone instead of clearing it.
    value = 0.25f;
    EXPECT_TRUE(processor.GetParamValue(368, &value));
    EXPECT_EQ(value, 0.25f);
    // -1 goes in as the marker on which the refusal rests; the two calls above were given 0 and
    // 0.25 and answered true.
    value = -1.0f;
    EXPECT_FALSE(processor.GetParamValue(500, &value)) << "the marker stays: false";

    ParamInfo untouched;
    std::strcpy(untouched.name, "keep");
    int32_t id = 77;
    // A refused index must leave both outputs as they were, so the id and name set beforehand are
    // compared afterwards.
    EXPECT_FALSE(processor.GetParamIdAndName(370, &id, &untouched));
    EXPECT_EQ(id, 77);
    EXPECT_STREQ(untouched.name, "keep");
}

TEST(HammerCoreAdaptor, ReportedValuesLeaveTheQueueOnce)
{
    InProcessHost host;
    IProcessor_V9& processor = *host.GetProcessor();
    // Places a value directly in the core's outgoing queue, so no audio block is needed to produce
    // one.
    host.Core().PushOutputPacket(361, 0.25f);
    ParamPacket* records = nullptr;
    int32_t count = 0;
    EXPECT_TRUE(processor.GetOutputParamChanges(&records, &count));
    ASSERT_EQ(count, 1);
    EXPECT_EQ(records[0].index, 361u);
    EXPECT_EQ(records[0].reserved, 0);
    EXPECT_EQ(records[0].value, 0.25f);
    // The first call emptied the queue; the second one clears the pointer and the count as well as
    // answering false.
    EXPECT_FALSE(processor.GetOutputParamChanges(&records, &count));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(records, nullptr);
}

// The limit is 256 characters including the terminating zero: 241 + 14 = 255 just fits, while 242
// + 14 = 256 needs 257.
TEST(HammerCoreAdaptor, ANameThatDoesNotFitIsReportedAndRefused)
{
    // Parameter 0 is named "<engine module>_SUSTAIN_PEDAL": 14 characters after the module name.
    struct Case
    {
        std::size_t moduleName;
        bool fits;
    };
    for (const Case c : {Case{241, true}, Case{242, false}, Case{300, false}})
    {
        SCOPED_TRACE(c.moduleName);
        auto processor = MakeProcessor();
        MessageHandler handler;
        processor->SetHandler(&handler);
        const std::string module(c.moduleName, 'm');
        // The parameter name is put together from the module name, so renaming the module is
        // enough to lengthen it.
        processor->GetTree().GetEngine().SetName(module);
        ParamInfo info;
        EXPECT_EQ(processor->GetParamInfo(0, &info), c.fits);
        if (c.fits)
        {
            EXPECT_EQ(std::string(info.name), module + "_SUSTAIN_PEDAL") << "255 characters are accepted";
            EXPECT_TRUE(handler.messages.empty());
            continue;
        }
        const std::string full = module + "_SUSTAIN_PEDAL";
        ASSERT_EQ(handler.messages.size(), 1u);
        // The reported length counts the terminator: a module name of 300 gives 314 characters and
        // is reported as 315. The quoted name is cut to 255.
        EXPECT_EQ(handler.messages[0].first, "Param name too long: (" + std::to_string(full.size() + 1) +
                                                 " chars instead of 256) : " + full.substr(0, 255));
        EXPECT_EQ(handler.messages[0].second, IProcessorHandler::kLogError);
        int32_t id = -1;
        // The lookup by id and name refuses the same parameter, so a name that is too long is not
        // handed out in shortened form there either.
        EXPECT_FALSE(processor->GetParamIdAndName(0, &id, &info));
    }
}

TEST(HammerCoreAdaptor, OutgoingMidiBecomesHostPacketsOfItsShortMessages)
{
    auto processor = std::make_unique<DsplibProcessor<MidiSendingCore, 1>>();
    const float rate = 48000.0f;
    // Without a sample rate, Process only silences the channels and the core's MIDI would not
    // appear.
    ASSERT_TRUE(processor->SetSampleRate(&rate));
    // A reference into the tree, so later changes to the script take effect at the next Process
    // call.
    dsp::EventQueue& script = processor->GetTree().script;
    script.PushShortMessage(0x90, 60, 100);
    // Written straight into the slot, because PushShortMessage would only produce short messages.
    // The adaptor has to skip this event and the empty one while keeping the order of the others.
    script.events[script.count++] = dsp::ModuleEvent{7, 0, 0xB0, 1, 2}; // not a short message
    script.PushShortMessage(0x81, 61, 0);
    script.events[script.count++] = dsp::ModuleEvent{}; // an empty slot

    HostRecord record(2, 2, 64);
    // 99 is a marker: the port record must come back unchanged. The null second entry must not be
    // followed either.
    MidiPortOutput portRecord{};
    portRecord.count = 99;
    MidiPortOutput* ports[2] = {&portRecord, nullptr};
    record.data.midiPortOutputs = ports;
    record.data.nbMidiPortOutputs = 2;
    ASSERT_TRUE(processor->Process(&record.data));
    ASSERT_EQ(record.data.midiOut.count, 2u);
    ASSERT_NE(record.data.midiOut.packets, nullptr);
    const MidiPacket* packets = record.data.midiOut.packets;
    const uint8_t expected[2][3] = {{0x90, 60, 100}, {0x81, 61, 0}};
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(packets[i].status, expected[i][0]) << i;
        EXPECT_EQ(packets[i].data1, expected[i][1]) << i;
        EXPECT_EQ(packets[i].data2, expected[i][2]) << i;
        EXPECT_EQ(packets[i].zero, 0) << i;
        EXPECT_EQ(packets[i].sampleOffset, 0) << i;
        EXPECT_EQ(packets[i].length, 3u) << i;
    }
    EXPECT_EQ(portRecord.count, 99u) << "this processor has no port of its own to report on";

    // A full queue gives 256 packets; a count beyond the queue never reads past it.
    script.Clear();
    // The push returns false once the queue is full, which ends the loop. The key is the low seven
    // bits of the position, so slot 255 holds 127.
    while (script.PushShortMessage(0x90, static_cast<uint8_t>(script.count & 0x7F), 1))
    {
    }
    ASSERT_TRUE(processor->Process(&record.data));
    EXPECT_EQ(record.data.midiOut.count, 256u);
    EXPECT_EQ(record.data.midiOut.packets[255].data1, 255 & 0x7F);
    // The core copies this count along with the queue, so the adaptor has to limit it to 256
    // before it reads the events.
    script.count = 300;
    ASSERT_TRUE(processor->Process(&record.data));
    EXPECT_EQ(record.data.midiOut.count, 256u);
    processor->Terminate();
}
