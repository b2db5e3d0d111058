// The rebufferizer driven through a generation-9 processor of the test library: the one-block
// latency and the direct mode, MIDI offsets, parameter values at internal-block boundaries and
// the pending list that carries values across host blocks.
#include "helpers/hosting/FakeLibrary.h"
#include "helpers/hosting/ProcessDataFixture.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "wrapperlib/src/CorvaneProcessor/Hosting/ConsoleNotice.h"
#include "wrapperlib/src/CorvaneProcessor/Hosting/PlugInHandler.h"
#include "wrapperlib/src/CorvaneProcessor/Hosting/Rebufferizer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <random>

using namespace Corvane;
using namespace Corvane::WrapperLib;
using HostingTest::FakeLibrary;
using HostingTest::FlushAudioLog;
using HostingTest::HostBlock;

namespace
{
class RebufferizerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeLibrary::AddParams(library.Control().main, 6);
        handler = library.MakeHandler();
        float rate = 48000.0f;
        ASSERT_TRUE(handler->SetUpProcessing(rate));
        ASSERT_EQ(handler->GetRebufferizer().GetInternalBlockSize(), 64u);
        library.ClearCalls();
    }

    /// The processor's block calls and, between them, the values it was given.
    struct Block
    {
        std::vector<std::pair<uint32_t, float>> values;
        std::vector<std::pair<uint32_t, uint32_t>> midi; ///< first word, offset
    };
    std::vector<Block> Blocks()
    {
        std::vector<Block> blocks(1);
        for (const auto& call : library.Calls())
        {
            if (call.op == FakeProcessor::kOpSetParamValue)
                blocks.back().values.emplace_back(call.a, call.value);
            else if (call.op == FakeProcessor::kOpPushMidi)
                blocks.back().midi.emplace_back(call.a, call.b);
            else if (call.op == FakeProcessor::kOpProcess)
                blocks.emplace_back();
        }
        blocks.pop_back(); // what follows the last processed block belongs to none yet
        return blocks;
    }

    FakeLibrary library;
    std::unique_ptr<PlugInHandler> handler;
    HostBlock host;
};
} // namespace

TEST_F(RebufferizerTest, OutputLagsByExactlyOneInternalBlock)
{
    // The processor writes a frame counter (1, 2, ...): after the lag, host frame t carries t - 63.
    uint64_t position = 0;
    for (uint32_t frames : {100u, 100u, 1u, 17u, 64u, 300u, 5u, 128u, 63u})
    {
        host.Begin(frames);
        ASSERT_TRUE(handler->Process(host.Data()));
        for (uint32_t i = 0; i < frames; ++i)
        {
            const uint64_t t = position + i;
            const float expected = t < 64 ? 0.0f : static_cast<float>(t - 63);
            ASSERT_EQ(host.Output(0)[i], expected) << "frame " << t;
        }
        position += frames;
    }
    // The first call processed one block and delivered 64 silent frames plus the first 36 of it.
    EXPECT_EQ(library.Calls(FakeProcessor::kOpProcess).size(), position / 64);
}

TEST_F(RebufferizerTest, DirectModeHandsEachBlockStraightToTheHost)
{
    ASSERT_TRUE(handler->SetRebufferizing({256, true}));
    for (int call = 0; call < 2; ++call)
    {
        library.ClearCalls();
        host.Begin(256);
        ASSERT_TRUE(handler->Process(host.Data()));
        EXPECT_EQ(library.Calls(FakeProcessor::kOpProcess).size(), 4u);
        for (uint32_t i = 0; i < 256; ++i)
            ASSERT_EQ(host.Output(0)[i], static_cast<float>(call * 256 + i + 1));
    }
}

TEST_F(RebufferizerTest, MidiLandsInItsInternalBlockAtItsOffset)
{
    host.Begin(100);
    host.AddMidi(0x90, 60, 100, 10);
    host.AddMidi(0x90, 61, 100, 70);
    host.AddMidi(0x80, 61, 0, 99);
    host.AddMidi(0x90, 62, 90, 150); // beyond the host block: its last frame
    ASSERT_TRUE(handler->Process(host.Data()));
    host.Begin(100);
    ASSERT_TRUE(handler->Process(host.Data()));

    const auto blocks = Blocks();
    ASSERT_GE(blocks.size(), 2u);
    using Midi = std::vector<std::pair<uint32_t, uint32_t>>;
    EXPECT_EQ(blocks[0].midi, (Midi{{0x90 | 60 << 8 | 100 << 16, 10}}));
    // Second block: host frames 64..127; the 36 frames of the first call come first.
    EXPECT_EQ(blocks[1].midi, (Midi{{0x90 | 61 << 8 | 100 << 16, 6}, {0x80 | 61 << 8, 35}, {0x90 | 62 << 8 | 90 << 16, 35}}));
}

TEST_F(RebufferizerTest, EmptyHostBlockOnlyCopiesTransportAndCounts)
{
    auto& data = host.Begin(0);
    data.transport.tempo = 93.0f;
    data.legacyTransport.tempo = 93.0f;
    ASSERT_TRUE(handler->Process(data));
    EXPECT_TRUE(library.Calls(FakeProcessor::kOpProcess).empty());
    EXPECT_FLOAT_EQ(handler->GetRebufferizer().GetProcessorContext().Data().transport.tempo, 93.0f);
    EXPECT_EQ(handler->GetRebufferizer().GetBufferedFrames(), 0u);
}

TEST(RebufferizerReset, MarksTheRecordAsReset)
{
    Rebufferizer rebufferizer;
    EXPECT_EQ(rebufferizer.GetResetMark(), 0u);
    rebufferizer.Reset();
    EXPECT_EQ(rebufferizer.GetResetMark(), 1u);
    rebufferizer.SetInternalBlockSize(128);
    EXPECT_EQ(rebufferizer.GetResetMark(), 1u);
}

TEST_F(RebufferizerTest, RampIsInterpolatedAtEachBoundary)
{
    host.Begin(256);
    host.AddParam(1, 0, 0.0f);
    host.AddParam(1, 128, 1.0f);
    ASSERT_TRUE(handler->Process(host.Data()));
    std::vector<float> values;
    for (const auto& block : Blocks())
        for (const auto& [id, value] : block.values)
            if (id == 1)
                values.push_back(value);
    EXPECT_EQ(values, (std::vector<float>{0.0f, 0.5f, 1.0f}));
}

TEST_F(RebufferizerTest, ChangesAtTheBlockStartAllReachTheProcessorInOrder)
{
    host.Begin(128);
    host.AddParam(2, 0, 0.1f);
    host.AddParam(2, 0, 0.2f);
    host.AddParam(2, 0, 0.3f);
    ASSERT_TRUE(handler->Process(host.Data()));
    const auto blocks = Blocks();
    ASSERT_FALSE(blocks.empty());
    EXPECT_EQ(blocks[0].values, (std::vector<std::pair<uint32_t, float>>{{2, 0.1f}, {2, 0.2f}, {2, 0.3f}}));
}

TEST_F(RebufferizerTest, AMissingStartValueIsReadOnceAndRemembered)
{
    host.Begin(256);
    host.AddParam(3, 200, 0.8f);
    ASSERT_TRUE(handler->Process(host.Data()));
    EXPECT_EQ(library.Calls(FakeProcessor::kOpGetParamValue).size(), 1u);
    const Rebufferizer& rebufferizer = handler->GetRebufferizer();
    bool remembered = false;
    for (uint32_t k = 0; k < rebufferizer.GetPendingCount(); ++k)
        remembered = remembered || rebufferizer.GetPending()[k].id == 3;
    EXPECT_TRUE(remembered);
}

TEST_F(RebufferizerTest, EveryParameterEndsOnItsLastPointWhateverTheHostBlocks)
{
    std::mt19937 random(1234);
    std::map<uint32_t, float> last;
    for (int call = 0; call < 200; ++call)
    {
        const uint32_t frames = 1 + random() % 700;
        host.Begin(frames);
        for (uint32_t id = 0; id < 4; ++id)
        {
            if (random() % 3 != 0)
                continue;
            std::vector<int32_t> offsets(1 + random() % 3);
            for (int32_t& offset : offsets)
                offset = static_cast<int32_t>(random() % frames);
            std::sort(offsets.begin(), offsets.end());
            for (int32_t offset : offsets)
            {
                const float value = static_cast<float>(random() % 1000) / 1000.0f;
                host.AddParam(id, offset, value);
                last[id] = value;
            }
        }
        ASSERT_TRUE(handler->Process(host.Data()));
    }
    library.ClearCalls();
    // A few quiet blocks later the processor holds every parameter's last point.
    for (int call = 0; call < 4; ++call)
    {
        host.Begin(64);
        ASSERT_TRUE(handler->Process(host.Data()));
    }
    std::map<uint32_t, float> held;
    for (const auto& call : library.Calls(FakeProcessor::kOpSetParamValue))
        held[call.a] = call.value;
    // Parameters not sent again were already right: the processor's own values tell.
    auto* processor = handler->GetProcessor();
    for (const auto& [id, value] : last)
    {
        float current = -1.0f;
        ASSERT_TRUE(processor->GetParamValue(id, &current));
        EXPECT_FLOAT_EQ(current, value) << "parameter " << id;
    }
}

TEST_F(RebufferizerTest, MismatchedHostContextIsRefusedOnTheStandardOutput)
{
    ConsoleNotice::PrintPending(); // nothing of an earlier case may wait
    HostingTest::ProcessDataRig timer; // its manager's tick prints what the audio thread left
    timer.StartSlotZero();
    LogCapture log({"process"});
    struct Case
    {
        HostBlock block;
        const char* text;
    };
    Case cases[] = {
        {HostBlock(2, 1), "Data input (1) bigger than rebufferizer init (0)\n"},
        {HostBlock(3, 0), "Data output (3) bigger than rebufferizer init (2)\n"},
        {HostBlock(2, 0, 1), "Data feedback (1) not equal to rebufferizer init (0)\n"},
    };
    for (Case& c : cases)
    {
        c.block.Begin(64);
        EXPECT_FALSE(handler->Process(c.block.Data()));
        // The audio thread only keeps the line; the process-data manager's 20 ms tick prints it.
        ::testing::internal::CaptureStdout();
        timer.manager.timerCallback();
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.text);
        EXPECT_FALSE(ConsoleNotice::PrintPending()) << "printed once, by the tick";
    }
    EXPECT_TRUE(library.Calls(FakeProcessor::kOpProcess).empty());
    FlushAudioLog();
    EXPECT_EQ(log.LineCount(), 0u) << "not the log";
}

TEST_F(RebufferizerTest, ARampTowardsALaterPointIsFollowedAtEachBoundary)
{
    // Only a point at 200: each block starts where the line from the processor's own value
    // (read once, at the call's start) to that point stands, as the span before left it.
    auto* processor = handler->GetProcessor();
    float start = -1.0f;
    ASSERT_TRUE(processor->GetParamValue(4, &start));
    ASSERT_LT(start, 0.5f);
    host.Begin(256);
    host.AddParam(4, 200, 0.8f);
    ASSERT_TRUE(handler->Process(host.Data()));
    std::vector<float> values;
    for (const auto& block : Blocks())
        for (const auto& [id, value] : block.values)
            if (id == 4)
                values.push_back(value);
    ASSERT_EQ(values.size(), 4u);
    for (size_t k = 0; k < values.size(); ++k)
    {
        const float position = 64.0f * static_cast<float>(k);
        EXPECT_NEAR(values[k], start + (0.8f - start) * position / 200.0f, 1e-6f) << "block " << k;
    }
    // The point itself reaches the processor with the next call's first block.
    library.ClearCalls();
    host.Begin(64);
    ASSERT_TRUE(handler->Process(host.Data()));
    float held = -1.0f;
    ASSERT_TRUE(processor->GetParamValue(4, &held));
    EXPECT_FLOAT_EQ(held, 0.8f);
}

TEST(RebufferizerBoundarySteps, AppendAndUpsert)
{
    const ParamPacket host[] = {{1, 0, 0.0f}, {1, 100, 1.0f}, {2, 10, 0.4f}, {3, 0, 0.1f}, {3, 0, 0.2f}};
    uint32_t knownCount = 1;
    Rebufferizer::PendingParam known[8] = {{2, 0, 0.9f, 5}};
    uint32_t outCount = 0;
    ParamPacket out[8];
    Rebufferizer::BoundaryArguments args;
    args.position = 50;
    args.window = 64;
    args.offset = 7;
    Rebufferizer::AppendBoundaryValues(host, 5, {&outCount, out, 8}, {&knownCount, known, 8}, args, {});
    // Id 1: halfway on its ramp; id 2: its change lies before the boundary, inside the window;
    // id 3: two changes at offset 0 and the boundary in the first block: both, in order.
    ASSERT_EQ(outCount, 4u);
    EXPECT_EQ(out[0].index, 1u);
    EXPECT_FLOAT_EQ(out[0].value, 0.5f);
    EXPECT_EQ(out[0].reserved, 7);
    EXPECT_FLOAT_EQ(out[1].value, 0.4f);
    EXPECT_FLOAT_EQ(out[2].value, 0.1f);
    EXPECT_FLOAT_EQ(out[3].value, 0.2f);

    // Past the window, a change long gone produces nothing.
    outCount = 0;
    args.position = 200;
    Rebufferizer::AppendBoundaryValues(host, 5, {&outCount, out, 8}, {&knownCount, known, 8}, args, {});
    EXPECT_EQ(outCount, 0u);

    args.position = 50;
    args.knownLimit = 1;
    args.stamp = 9;
    Rebufferizer::UpsertBoundaryValues(host, 5, {&knownCount, known, 8}, args, {});
    ASSERT_EQ(knownCount, 4u);
    EXPECT_FLOAT_EQ(known[0].value, 0.4f); // id 2, the first entry, updated in place, stamp kept
    EXPECT_EQ(known[0].stamp, 5u);
    EXPECT_EQ(known[0].sampleOffset, 7);
    EXPECT_EQ(known[1].id, 1u); // the others appended with stamp - 1
    EXPECT_EQ(known[1].stamp, 8u);
    EXPECT_EQ(known[3].id, 3u); // beyond the first K entries nothing is updated
    EXPECT_FLOAT_EQ(known[3].value, 0.2f);
}

TEST(ProcessDataWithBuffersTest, CapacitiesAndPortLimits)
{
    LogCapture log({"midi"});
    ProcessDataWithBuffers context;
    auto& data = context.Data();
    // Zero-filled storage; only the data inputs and the parameter outputs start with id -1.
    EXPECT_EQ(data.paramsIn.packets[0].index, 0u);
    EXPECT_EQ(data.paramsIn.packets[16383].index, 0u);
    EXPECT_EQ(data.dataIn.packets[4095].index, 0xFFFFFFFFu);
    EXPECT_EQ(data.paramsOut.packets[4095].index, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(data.transport.sampleRate, 44100.0f);
    EXPECT_FLOAT_EQ(data.transport.tempo, 120.0f);
    EXPECT_EQ(data.outputs, nullptr);
    EXPECT_EQ(ProcessDataWithBuffers::GetFreeParameterSlots(data), 16384u);
    data.paramsIn.count = 16384;
    EXPECT_EQ(ProcessDataWithBuffers::GetFreeParameterSlots(data), 0u);

    data.nbMidiPortOutputs = 6;
    ProcessDataWithBuffers::ClearMidiOutputs(context);
    EXPECT_TRUE(ProcessDataWithBuffers::GetSlotMidiOutputBuffer(data, 3).valid);
    EXPECT_EQ(ProcessDataWithBuffers::GetSlotMidiOutputBuffer(data, 3).capacity, 1024u);
    // Ports the engine declares beyond the four served are refused, not read past the array,
    // whatever array the context points at.
    for (uint32_t port : {4u, 5u})
        EXPECT_FALSE(ProcessDataWithBuffers::GetSlotMidiOutputBuffer(data, port).valid) << port;
    Corvane::Processor::MidiPortOutput wide[6]{};
    Corvane::Processor::MidiPortOutput* widePointers[6] = {&wide[0], &wide[1], &wide[2], &wide[3], &wide[4], &wide[5]};
    data.midiPortOutputs = widePointers;
    EXPECT_TRUE(ProcessDataWithBuffers::GetSlotMidiOutputBuffer(data, 3).valid);
    EXPECT_FALSE(ProcessDataWithBuffers::GetSlotMidiOutputBuffer(data, 4).valid);
    ProcessDataWithBuffers::ClearMidiOutputs(context); // back to its own ports
    data.nbMidiPortOutputs = 2;
    EXPECT_FALSE(ProcessDataWithBuffers::GetSlotMidiOutputBuffer(data, 2).valid);
    FlushAudioLog();
    EXPECT_TRUE(log.Contains("The engine requires 6 slot midi outputs, but ProcessDataWithBuffers supports a maximum of 4"));
    EXPECT_TRUE(log.Contains("Trying to access a midi output buffer for an unknown slot"));
}
