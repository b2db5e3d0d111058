// Process dispatch by interface generation: which processor operation each generation reaches,
// the order of the per-block calls, denormal flushing around them, id offsets, data packets and
// the limits of the output arrays.
#include "helpers/hosting/FakeLibrary.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "wrapperlib/src/CorvaneProcessor/Hosting/DenormalsFlushScope.h"
#include "wrapperlib/src/CorvaneProcessor/Hosting/MultiPlugInHandler.h"
#include "wrapperlib/src/CorvaneProcessor/Hosting/PlugInHandler.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

using namespace Corvane;
using namespace Corvane::WrapperLib;
using HostingTest::FakeLibrary;
using HostingTest::FlushAudioLog;
using HostingTest::HostBlock;

namespace
{
std::unique_ptr<PlugInHandler> ReadyHandler(FakeLibrary& library, int32_t generation, uint32_t params = 4)
{
    library.Control().main.generation = generation;
    FakeLibrary::AddParams(library.Control().main, params);
    auto handler = library.MakeHandler();
    float rate = 48000.0f;
    EXPECT_TRUE(handler->SetUpProcessing(rate));
    library.ClearCalls();
    return handler;
}
} // namespace

TEST(ProcessDispatch, EachGenerationReachesItsProcessOperation)
{
    struct Case
    {
        int32_t generation;
        uint32_t slot;   ///< 0: nothing may be processed
        uint32_t blocks; ///< process calls for one 128-frame host block
        uint32_t frames; ///< frames of each call
        bool result;
    };
    for (const Case& c : {Case{1, 1, 1, 128, true}, Case{2, 16, 2, 64, true}, Case{3, 27, 2, 64, true},
                          Case{4, 28, 2, 64, true}, Case{5, 28, 2, 64, true}, Case{6, 31, 2, 64, true},
                          Case{7, 31, 2, 64, true}, Case{8, 37, 2, 64, true}, Case{9, 37, 2, 64, true},
                          Case{10, 0, 0, 0, false}})
    {
        FakeLibrary library;
        auto handler = ReadyHandler(library, c.generation);
        HostBlock host;
        host.Begin(128);
        EXPECT_EQ(handler->Process(host.Data()), c.result) << "generation " << c.generation;
        const auto calls = library.Calls(FakeProcessor::kOpProcess);
        ASSERT_EQ(calls.size(), c.blocks) << "generation " << c.generation;
        for (const auto& call : calls)
        {
            EXPECT_EQ(call.a, c.slot) << "generation " << c.generation;
            EXPECT_EQ(call.b, c.frames) << "generation " << c.generation;
        }
    }
}

TEST(ProcessDispatch, InternalBlockSequenceAndDenormalFlushing)
{
    FakeLibrary library;
    auto handler = ReadyHandler(library, 9);
    HostBlock host;
    host.Begin(64);
    host.AddParam(1, 0, 0.25f);
    host.AddMidi(0x90, 64, 80, 3);
    ASSERT_FALSE(DenormalsFlushScope::IsFlushing());
    ASSERT_TRUE(handler->Process(host.Data()));
    EXPECT_FALSE(DenormalsFlushScope::IsFlushing()); // back to keeping denormals

    std::vector<uint32_t> ops;
    for (const auto& call : library.Calls())
        if (call.op != FakeProcessor::kOpGetParamValue)
            ops.push_back(call.op);
    EXPECT_EQ(ops, (std::vector<uint32_t>{FakeProcessor::kOpClearEvents, FakeProcessor::kOpSetParamValue,
                                          FakeProcessor::kOpParamsPushed, FakeProcessor::kOpPushMidi,
                                          FakeProcessor::kOpProcess}));
    const auto process = library.Calls(FakeProcessor::kOpProcess);
    ASSERT_EQ(process.size(), 1u);
#if defined(__x86_64__) || defined(__aarch64__)
    EXPECT_EQ(process[0].c, 1u) << "the processor must run with denormals flushed";
#endif
}

TEST(ProcessDispatch, BadIdsAndDataPackets)
{
    LogCapture log({"process"});
    FakeLibrary library;
    auto handler = ReadyHandler(library, 9);
    HostBlock host;
    auto& data = host.Begin(128);
    host.AddParam(0xFFFFFFFFu, 0, 0.5f);
    host.AddParam(2, 0, 0.5f);
    uint8_t bytes[3] = {42, 1, 2};
    data.dataIn.packets[0] = DataPacket{1, 0, sizeof(bytes), bytes};
    data.dataIn.count = 1;
    ASSERT_TRUE(handler->Process(data));

    const auto values = library.Calls(FakeProcessor::kOpSetParamValue);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].a, 2u);
    // Data goes once per host block, before the first internal block.
    const auto all = library.Calls();
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all[0].op, FakeProcessor::kOpSetParamData);
    EXPECT_EQ(all[0].b, 3u);
    EXPECT_EQ(all[0].c, 42u);
    EXPECT_EQ(library.Calls(FakeProcessor::kOpSetParamData).size(), 1u);
    FlushAudioLog();
    EXPECT_TRUE(log.Contains("Trying to send param id -1 to engine"));
}

TEST(ProcessDispatch, OutputArraysAreBoundedAndReportTheirLosses)
{
    LogCapture log({""});
    {
        FakeLibrary library;
        auto handler = ReadyHandler(library, 9);
        library.Control().outputParamsPerBlock = 4100;
        HostBlock host;
        ASSERT_TRUE(handler->Process(host.Begin(64)));
        EXPECT_EQ(handler->GetRebufferizer().GetProcessorContext().Data().paramsOut.count, 4096u);
        FlushAudioLog();
        EXPECT_TRUE(log.Contains("Failed to push parameters from engine, queue is full. 4 packets lost."));
    }
    {
        FakeLibrary library; // generation 6 reports MIDI through GetOutputMidiEvents
        auto handler = ReadyHandler(library, 6);
        library.Control().outputMidiPerBlock = 1030;
        HostBlock host;
        host.Begin(64);
        ASSERT_TRUE(handler->Process(host.Data()));
        host.Begin(64);
        ASSERT_TRUE(handler->Process(host.Data()));
        EXPECT_EQ(host.Data().midiOut.count, 1024u);
        FlushAudioLog();
        EXPECT_TRUE(log.Contains("Failed to push Midi Output from engine, queue is full. 6 packets lost."));
    }
    {
        FakeLibrary library; // generation 9 reports MIDI in the block record: never asked separately
        auto handler = ReadyHandler(library, 9);
        library.Control().outputMidiPerBlock = 3;
        HostBlock host;
        ASSERT_TRUE(handler->Process(host.Begin(128)));
        EXPECT_TRUE(library.Calls(FakeProcessor::kOpGetMidiOut).empty());
        EXPECT_EQ(host.Data().midiOut.count, 3u); // the block delivered so far (one block of lag)
    }
}

TEST(ProcessDispatch, PreProcessorIdsCarryItsOffset)
{
    FakeLibrary library(true);
    FakeLibrary::AddParams(library.Control().main, 3, "Main");
    FakeLibrary::AddParam(library.Control().pre, "PresetLoading");
    FakeLibrary::AddParams(library.Control().pre, 2, "Pre");
    std::unique_ptr<PrePlugInHandler> holder;
    auto handler = CreatePlugInHandler("Fake", 73, library.Factories(), holder);
    ASSERT_TRUE(handler->Initialize(false));
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->GetIdOffset(), 3u);
    float rate = 48000.0f;
    ASSERT_TRUE(handler->SetUpProcessing(rate));
    library.Control().outputParamsPerBlock = 2;
    library.Control().outputDataEvents = 1;
    library.Control().outputDataIndex = 1;
    library.ClearCalls();

    HostBlock host;
    host.Begin(64);
    host.AddParam(1, 0, 0.5f); // a main-processor id: below the pre-processor's offset, skipped there
    host.AddParam(4, 0, 0.75f);
    ASSERT_TRUE(handler->ProcessPreProcessor(host.Data()));
    const auto values = library.Calls(FakeProcessor::kOpSetParamValue);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].a, 1u); // 4 - offset 3
    const auto& block = holder->GetRebufferizer().GetProcessorContext().Data();
    ASSERT_EQ(block.paramsOut.count, 2u);
    EXPECT_EQ(block.paramsOut.packets[0].index, 3u); // processor ids plus the offset
    EXPECT_EQ(block.paramsOut.packets[1].index, 4u);
    ASSERT_EQ(host.Data().dataOut.count, 1u);
    EXPECT_EQ(host.Data().dataOut.packets[0].index, 4u);
}

TEST(ProcessDispatch, AStrictBlockSizeRefusesAnyOtherHostBlock)
{
    FakeLibrary library;
    auto handler = ReadyHandler(library, 9);
    ASSERT_TRUE(handler->SetRebufferizing({256, true}));
    handler->GetRebufferizer().SetStrictBlockSize(true);
    library.ClearCalls();
    LogCapture log({"process"});
    HostBlock host;
    host.Begin(128);
    EXPECT_FALSE(handler->Process(host.Data()));
    EXPECT_TRUE(library.Calls(FakeProcessor::kOpProcess).empty());
    FlushAudioLog();
    EXPECT_TRUE(log.Contains(
        "Standalone error: called setUpProcessing with a buffer size of 256, but called process with a buffer size of 128."));

    host.Begin(256);
    EXPECT_TRUE(handler->Process(host.Data()));
    EXPECT_FALSE(library.Calls(FakeProcessor::kOpProcess).empty());
}
