// The VST3 host emulation on the probe modules: class choice, the parameters it describes,
// the MIDI conversion, the rings, restarts, state and the block cut.

#include "helpers/ProbeHost.h"

#include "basictools/log/AudioThreadLog.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "bridgehost/src/vst3/CFakeHostVST3.h"
#include "bridgehost/src/vst3/ParameterChangeTransfer.h"
#include "platform/aax/AAX_CHostServices.h"
#include "tools/aaxhost/AaxHost.h"
#include "dsp/tests/helpers/AllocationGuard.h"
#include "basictools/tests/helpers/realtime/LockDetector.h"

#include <pluginterfaces/vst/ivstevents.h>

#include <gtest/gtest.h>

#include <cstring>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace Corvane;
using namespace Corvane::BridgeHost;
using namespace Corvane::BridgeHost::test;
using Probe::ProbeRecord;
using Steinberg::Vst::Event;

struct ProbeFixture
{
    explicit ProbeFixture(const char* path = BRIDGEHOST_SPLIT_PROBE) : exports(path)
    {
        exports.Record() = ProbeRecord{};
        host = std::make_unique<CFakeHostVST3>(owner, path);
        host->Init();
        host->Setup();
    }
    ProbeRecord& Record() { return exports.Record(); }
    void Run(int32_t frames = 64)
    {
        context.frames = frames;
        host->Process(context.Fields());
    }

    ProbeExports exports;
    RecordingOwner owner;
    BlockContext context;
    std::unique_ptr<CFakeHostVST3> host;
};

TEST(FakeHostVST3, ChoosesTheAudioClassAndHostsItAsTheAaxWrapper)
{
    ProbeFixture split;
    EXPECT_EQ(split.host->GetClassName(), "Split Probe");
    EXPECT_EQ(split.host->GetVendor(), "Corvane");
    EXPECT_EQ(split.host->GetVersion(), "1.2.3");
    EXPECT_EQ(split.host->GetUniqueID(), 0);
    EXPECT_STREQ(split.Record().hostName, "Corvane AAX Wrapper");
    EXPECT_EQ(split.Record().componentInitializations, 1);
    EXPECT_EQ(split.Record().controllerInitializations, 1);
    EXPECT_EQ(split.Record().connections, 2);
    EXPECT_EQ(split.host->GetParameterCount(), Probe::kParameterCount);
    EXPECT_EQ(split.host->GetHostContext()->GetRingEntries(), 2u * Probe::kParameterCount);
    EXPECT_EQ(split.host->GetBypassParameterIndex(), Probe::kBypass);
    EXPECT_EQ(split.host->GetBypassParameterID(), "4");
    EXPECT_EQ(split.Record().setupMaxFrames, CVST3Loader::kMaxBlockFrames);
    EXPECT_EQ(split.Record().setupSampleRate, 48000.0);

    ProbeFixture single(BRIDGEHOST_SINGLE_PROBE);
    EXPECT_EQ(single.host->GetClassName(), "Single Probe");
    EXPECT_EQ(single.Record().componentInitializations, 1);
    EXPECT_EQ(single.Record().connections, 0);
    EXPECT_FALSE(single.host->GetHostContext()->IsConnected());
    single.Run(32);
    EXPECT_EQ(single.Record().processCalls, 1);
    EXPECT_EQ(single.context.outputs[1][31], 0.5f);
}

TEST(FakeHostVST3, WithoutAaxControllerRunsAt44100)
{
    ProbeExports exports(BRIDGEHOST_SPLIT_PROBE);
    RecordingOwner owner;
    owner.withController = false;
    LogCapture log({"warning"});
    CFakeHostVST3 host(owner, BRIDGEHOST_SPLIT_PROBE);
    host.Init();
    host.Setup();
    EXPECT_EQ(exports.Record().setupSampleRate, 44100.0);
    EXPECT_TRUE(log.Contains(" Setup hard-coded to 44100"));
}

TEST(FakeHostVST3, AFailingSampleRateRaisesTheAaxAssertionAndKeeps44100)
{
    ProbeExports exports(BRIDGEHOST_SPLIT_PROBE);
    RecordingOwner owner;
    owner.controller.sampleRateResult = platform::aax::AAX_ERROR_INVALID_PARAMETER_ID;
    Tools::AaxHost::RecordingHostServices services;
    platform::aax::AAX_CHostServices::Set(&services);
    {
        CFakeHostVST3 host(owner, BRIDGEHOST_SPLIT_PROBE);
        host.Init();
        services.assertions.clear();
        host.Setup();
    }
    platform::aax::AAX_CHostServices::Set(nullptr);
    EXPECT_EQ(exports.Record().setupSampleRate, 44100.0);
    ASSERT_EQ(services.assertions.size(), 1u);
    EXPECT_EQ(services.assertions[0].note, "res == AAX_SUCCESS");
    EXPECT_EQ(services.assertions[0].file, "bridgehost/src/vst3/CVST3Loader");
    EXPECT_GT(services.assertions[0].line, 0);
}

TEST(FakeHostVST3, DescribesParametersByTheirFlags)
{
    ProbeFixture probe;
    std::optional<LogCapture> log(std::in_place, std::vector<std::string>{"fakehost"});
    struct Row
    {
        int32_t index;
        bool result;
        bool automatable;
        const char* name;
    };
    for (const Row& row : {Row{Probe::kPlain, true, true, "Plain"}, Row{Probe::kReadOnly, false, false, "Read Only"},
                           Row{Probe::kHidden, false, true, "Hidden"}, Row{Probe::kOtherId, false, true, "Other Id"},
                           Row{Probe::kBypass, true, true, "Bypass"}, Row{Probe::kParameterCount, false, false, ""}})
    {
        std::string name;
        float value = -1.0f;
        bool automatable = !row.automatable;
        EXPECT_EQ(probe.host->GetParameterInfo(row.index, name, value, automatable), row.result) << row.index;
        if (row.index < Probe::kParameterCount)
        {
            EXPECT_EQ(name, row.name);
            if (row.index != Probe::kOtherId) // its check threw before the flags were read
            {
                EXPECT_EQ(automatable, row.automatable) << row.index;
            }
        }
    }
    EXPECT_TRUE(log->Contains("assert fail  => inParamIndex == (int)info.id\nat file : CFakeHostVST3.cpp:"));
    EXPECT_TRUE(log->Contains("Bad access to parameters info\n[LOG] ## inParamIndex = 3\n[LOG] ## info.id = 1003\n"
                              "[LOG] ## outName = Other Id"));
    EXPECT_TRUE(log->Contains("Exception in GetParameterInfo - inParamIndex == (int)info.id"))
        << "level except on: the check throws and the entry point catches it";
    log.reset();
    // Logging off: the check goes on and the parameter is described.
    std::string name;
    float value = -1.0f;
    bool automatable = false;
    EXPECT_TRUE(probe.host->GetParameterInfo(Probe::kOtherId, name, value, automatable));
    EXPECT_TRUE(automatable);
}

TEST(FakeHostVST3, ConvertsMidiPackets)
{
    struct Row
    {
        const char* what;
        uint8_t status, d1, d2;
        int32_t eventType; ///< -1: no event
        float velocity;
        int32_t pointId;   ///< -1: no point
        double pointValue;
    };
    const Row rows[] = {
        {"note on", 0x91, 60, 127, Event::kNoteOnEvent, 1.0f, -1, 0.0},
        {"note on, velocity 0", 0x90, 61, 0, Event::kNoteOnEvent, 0.0f, -1, 0.0},
        {"note off", 0x80, 62, 64, Event::kNoteOffEvent, 64 / 127.0f, -1, 0.0},
        {"poly pressure", 0xA0, 63, 127, Event::kPolyPressureEvent, 1.0f, -1, 0.0},
        {"CC1 channel 0", 0xB0, 1, 127, -1, 0.0f, Probe::kModWheel, 1.0},
        {"CC1 channel 1", 0xB1, 1, 127, -1, 0.0f, -1, 0.0},
        {"CC2 channel 0", 0xB0, 2, 127, -1, 0.0f, -1, 0.0},
        {"controller above 127", 0xB0, 200, 127, -1, 0.0f, -1, 0.0},
        {"pitch bend", 0xE0, 0x7F, 0x3F, -1, 0.0f, Probe::kPitchBend, (0x3F * 128 + 0x7F) / 16383.0},
        {"channel pressure", 0xD0, 127, 0, -1, 0.0f, Probe::kPressure, 1.0},
        {"program 5 of 10", 0xC0, 5, 0, -1, 0.0f, Probe::kProgram, 0.5},
        {"program 11", 0xC0, 11, 0, -1, 0.0f, -1, 0.0},
        {"system message", 0xF8, 0, 0, -1, 0.0f, -1, 0.0},
    };
    ProbeFixture probe;
    for (const Row& row : rows)
    {
        probe.context.midi.packets.clear();
        probe.context.midi.Add(row.status, row.d1, row.d2, 7, true);
        probe.Run();
        const ProbeRecord& r = probe.Record();
        SCOPED_TRACE(row.what);
        ASSERT_EQ(r.eventCount, row.eventType == -1 ? 0 : 1);
        if (row.eventType != -1)
        {
            EXPECT_EQ(r.events[0].type, row.eventType);
            EXPECT_EQ(r.events[0].offset, 7);
            EXPECT_EQ(r.events[0].channel, row.status & 0x0F);
            EXPECT_EQ(r.events[0].pitch, row.d1);
            EXPECT_FLOAT_EQ(r.events[0].velocity, row.velocity);
            EXPECT_EQ(r.events[0].flags, Event::kIsLive);
        }
        ASSERT_EQ(r.pointCount, row.pointId == -1 ? 0 : 1);
        if (row.pointId != -1)
        {
            EXPECT_EQ(r.points[0].id, static_cast<uint32_t>(row.pointId));
            EXPECT_DOUBLE_EQ(r.points[0].value, row.pointValue);
            EXPECT_EQ(r.points[0].offset, 7);
        }
    }
}

TEST(FakeHostVST3, ControllersWithoutAParameterAreLogged)
{
    struct Row
    {
        const char* what;
        uint8_t status, d1;
        int level;
        const char* message;
    };
    const Row rows[] = {
        // "... channel empty" (error) needs a plug-in without MIDI mapping; the probe maps every channel.
        {"controller without a parameter", 0xB0, 2, CLog::kWarning, "CHandleMidi::PushInputMidiEvents Param not define"},
    };
    ProbeFixture probe;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        LogCapture log({"midi"});
        AudioThreadLog::GetInstance().ResetRateLimits();
        probe.context.midi.packets.clear();
        probe.context.midi.Add(row.status, row.d1, 127, 7, true);
        probe.Run();
        AudioThreadLog::GetInstance().Drain();
        EXPECT_TRUE(log.HasMessage("midi", row.level, row.message));
        EXPECT_EQ(probe.Record().pointCount, 0);
    }
}

TEST(FakeHostVST3, ControllerValuesWaitInTheRingForTheTimer)
{
    ProbeFixture probe;
    for (int i = 0; i < 200; ++i)
        probe.context.midi.Add(0xB0, 1, static_cast<uint8_t>(i % 128), static_cast<uint32_t>(i));
    probe.Run(256);
    EXPECT_EQ(probe.Record().pointCount, 200);
    const int32_t before = probe.Record().controllerSetValues;
    probe.host->TimerWakeup();
    // The last value of the 128 that waited (the 128th push, 127) reaches the controller once.
    EXPECT_EQ(probe.Record().controllerSetValues, before + 1);
    EXPECT_EQ(probe.Record().lastSetId, static_cast<uint32_t>(Probe::kModWheel));
    EXPECT_DOUBLE_EQ(probe.Record().lastSetValue, 1.0);
    probe.host->TimerWakeup();
    EXPECT_EQ(probe.Record().controllerSetValues, before + 1);
}

TEST(FakeHostVST3, RingsHoldOneEntryLessThanTheirSize)
{
    ParameterChangeTransfer ring;
    ring.SetMaxParameters(600);
    for (int i = 0; i < 599; ++i)
        ASSERT_TRUE(ring.AddChange(static_cast<uint32_t>(i), 0.5, i));
    EXPECT_FALSE(ring.AddChange(599, 0.5, 0));
    ParameterChange change;
    ASSERT_TRUE(ring.GetNextChange(change));
    EXPECT_EQ(change.id, 0u);
    EXPECT_TRUE(ring.AddChange(600, 0.5, 0));
    ring.SetMaxParameters(0);
    EXPECT_FALSE(ring.AddChange(1, 0.5, 0));
}

TEST(FakeHostVST3, QueuedChangesReachTheNextBlockUnlessAStateIsRestored)
{
    ProbeFixture probe;
    probe.host->AddInputChangeForProcessing(Probe::kPlain, 0.25);
    probe.Run();
    ASSERT_EQ(probe.Record().pointCount, 1);
    EXPECT_EQ(probe.Record().points[0].id, static_cast<uint32_t>(Probe::kPlain));

    std::vector<char> chunk(1024);
    uint32_t size = 0;
    ASSERT_TRUE(probe.host->GetState(size, chunk.data(), static_cast<uint32_t>(chunk.size())));
    probe.host->AddInputChangeForProcessing(Probe::kPlain, 0.75);
    probe.context.midi.Add(0xB0, 1, 64);
    ASSERT_TRUE(probe.host->SetState(size, chunk.data()));
    probe.Run();
    EXPECT_EQ(probe.Record().pointCount, 0);
    probe.context.midi.packets.clear();
    probe.Run();
    EXPECT_EQ(probe.Record().pointCount, 0);
}

TEST(FakeHostVST3, EditsGoToTheAaxInstanceAndTheProcessor)
{
    ProbeFixture probe;
    CVST3Loader& loader = *probe.host->GetHostContext();
    loader.beginEdit(6);
    EXPECT_FALSE(probe.owner.notEditing);
    loader.performEdit(6, 0.5);
    loader.endEdit(6);
    EXPECT_TRUE(probe.owner.notEditing);
    EXPECT_EQ(probe.owner.calls, (std::vector<std::string>{"touch 6", "set 6 0.500000", "release 6"}));
    probe.Run();
    ASSERT_EQ(probe.Record().pointCount, 1);
    EXPECT_EQ(probe.Record().points[0].offset, 0);

    // The processor's output values reach the controller with the timer.
    probe.exports.OutputChange(Probe::kPressure, 0.125);
    probe.Run();
    loader.onTimer();
    EXPECT_EQ(probe.Record().lastSetId, static_cast<uint32_t>(Probe::kPressure));
    EXPECT_DOUBLE_EQ(probe.Record().lastSetValue, 0.125);
}

TEST(FakeHostVST3, RestartRequests)
{
    ProbeFixture probe;
    EXPECT_EQ(probe.exports.Restart(0x1, 0), Steinberg::kResultFalse);
    auto& latencies = probe.owner.controller.latencies;
    latencies.clear();
    EXPECT_EQ(probe.exports.Restart(0x8, 77), Steinberg::kResultOk);
    EXPECT_EQ(latencies, std::vector<int32_t>{77});
    // Blocks report the latency the restart asked for; the processor is not asked per block.
    const int32_t queries = probe.Record().latencyQueries;
    EXPECT_GT(queries, 0);
    probe.Run();
    probe.Run();
    EXPECT_EQ(latencies, (std::vector<int32_t>{77, 77, 77}));
    EXPECT_EQ(probe.Record().latencyQueries, queries);

    probe.owner.calls.clear();
    EXPECT_EQ(probe.exports.Restart(0x4 | 0x10 | 0x20, 0), Steinberg::kResultOk);
    ASSERT_EQ(probe.owner.calls.size(), static_cast<size_t>(Probe::kParameterCount) + 1);
    EXPECT_EQ(probe.owner.calls.front(), "set 0 0.000000");
    EXPECT_EQ(probe.owner.calls.back(), "titles");
}

TEST(FakeHostVST3, StateRoundTripAndForgedStates)
{
    ProbeFixture probe;
    probe.host->SetParameter(Probe::kPlain, 0.625);
    uint32_t size = 0;
    ASSERT_TRUE(probe.host->GetState(size, nullptr, 0));
    EXPECT_EQ(size, 8u + 60u);
    std::vector<char> data(size - 56);
    uint32_t small = 0;
    EXPECT_FALSE(probe.host->GetState(small, data.data(), 11)); // 4 + 8 bytes do not fit 11
    ASSERT_TRUE(probe.host->GetState(size, data.data(), static_cast<uint32_t>(data.size())));
    probe.host->SetParameter(Probe::kPlain, 0.0);
    ASSERT_TRUE(probe.host->SetState(size, data.data()));
    EXPECT_DOUBLE_EQ(probe.Record().lastSetValue, 0.625);

    LogCapture log({"fakehost"});
    probe.host->SetParameter(Probe::kPlain, 0.25);
    uint32_t forged = 1000;
    std::memcpy(data.data(), &forged, 4);
    EXPECT_FALSE(probe.host->SetState(size, data.data()));
    EXPECT_FALSE(probe.host->SetState(40, data.data()));
    EXPECT_DOUBLE_EQ(probe.Record().lastSetValue, 0.25);
    EXPECT_TRUE(log.Contains("SetState: a state of 1000 bytes does not fit a chunk of 68 bytes"));
}

TEST(FakeHostVST3, LongBlocksAreCutAtTheAnnouncedSize)
{
    ProbeFixture probe;
    probe.context.midi.Add(0x90, 60, 100, 10);
    probe.context.midi.Add(0x90, 61, 100, 4100);
    probe.context.midi.Add(0xB0, 1, 127, 4096);
    probe.Run(5000);
    EXPECT_EQ(probe.Record().processCalls, 2);
    EXPECT_EQ(probe.Record().lastFrames, 5000 - 4096);
    ASSERT_EQ(probe.Record().eventCount, 1);
    EXPECT_EQ(probe.Record().events[0].pitch, 61);
    EXPECT_EQ(probe.Record().events[0].offset, 4);
    ASSERT_EQ(probe.Record().pointCount, 1);
    EXPECT_EQ(probe.Record().points[0].offset, 0);
    // The AAX outputs carry both calls; the input bus beyond the two AAX channels reads silence.
    EXPECT_EQ(probe.context.outputs[0][0], 0.25f);
    EXPECT_EQ(probe.context.outputs[1][4999], 0.5f);
    EXPECT_EQ(probe.Record().inputBusChannels, 4);
}

TEST(FakeHostVST3, BadModulesGiveNoFactory)
{
    for (const char* path : {"", "relative/strikefront.so", TESSARO_FIXTURE_LIBRARY, BRIDGEHOST_NOT_A_LIBRARY})
    {
        LogCapture log({"bundle", "process"});
        RecordingOwner owner;
        CFakeHostVST3 host(owner, path);
        host.Init();
        EXPECT_FALSE(host.HasFactory()) << path;
        EXPECT_EQ(host.GetVendor(), "") << path;
        EXPECT_EQ(host.GetParameterCount(), -1);
        EXPECT_EQ(host.GetHostContext(), nullptr);
        EXPECT_TRUE(log.Contains(std::string("Invalid Module ") + path)) << path;
    }
}

TEST(FakeHostVST3, ProcessAllocatesAndLocksNothing)
{
    ProbeFixture probe;
    probe.Run(); // the first block starts the processing
    for (int i = 0; i < 200; ++i)
        probe.context.midi.Add(i % 2 == 0 ? 0x90 : 0xB0, 1, 100, static_cast<uint32_t>(i));
    probe.host->AddInputChangeForProcessing(Probe::kPlain, 0.5);
    probe.owner.controller.latencies.reserve(16); // the host's record of the latency reports
    {
        Corvane::test::AllocationGuard allocations;
        HostingTest::LockDetector locks;
        probe.Run(512);
        probe.Run(5000);
        EXPECT_EQ(allocations.Allocations(), 0u);
        EXPECT_EQ(allocations.Deallocations(), 0u);
        if (HostingTest::LockDetector::Available())
        {
            EXPECT_EQ(locks.Calls(), 0u) << locks.FirstCall();
        }
    }
    EXPECT_EQ(probe.Record().processCalls, 4); // the 5000 frames in two calls
}

TEST(FakeHostConcurrency, AudioHostTimerAndPlugInThreads)
{
    ProbeFixture probe;
    probe.Run();
    probe.exports.OutputChange(Probe::kPressure, 0.5);
    for (int i = 0; i < 16; ++i)
        probe.context.midi.Add(i % 2 == 0 ? 0x90 : 0xB0, 1, static_cast<uint8_t>(i * 8), static_cast<uint32_t>(i));
    CVST3Loader& loader = *probe.host->GetHostContext();
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        for (int block = 0; block < 400; ++block)
            probe.Run(64);
        stop = true;
    });
    std::thread hostThread([&] {
        std::vector<char> chunk(256);
        for (int i = 0; !stop; ++i)
        {
            // Values, state chunks and the GUI timer, as the host's threads bring them.
            uint32_t size = 0;
            if (probe.host->GetState(size, chunk.data(), static_cast<uint32_t>(chunk.size())))
                probe.host->SetState(size, chunk.data());
            probe.host->AddInputChangeForProcessing(Probe::kPlain, (i % 100) / 100.0);
            std::string name;
            float value = 0.0f;
            bool automatable = false;
            probe.host->GetParameterInfo(Probe::kModWheel, name, value, automatable);
            probe.host->TimerWakeup();
        }
    });
    std::thread plugIn([&] {
        for (int i = 0; !stop; ++i)
        {
            loader.beginEdit(Probe::kPressure);
            loader.performEdit(Probe::kPressure, (i % 10) / 10.0);
            loader.endEdit(Probe::kPressure);
        }
    });
    audio.join();
    hostThread.join();
    plugIn.join();
    EXPECT_EQ(probe.Record().processCalls, 401);
    EXPECT_TRUE(probe.owner.notEditing);
}

TEST(FakeHostConcurrency, BusAndMidiMappingRestartsWhileTheAudioThreadProcesses)
{
    // The plug-in asks for a bus restart and a MIDI-assignment restart from its own thread while
    // blocks run: each rebuild is taken in between two blocks, never under one.
    struct Case
    {
        const char* what;
        int32_t flags;
    };
    const Case cases[] = {{"buses (kIoChanged)", 0x2}, {"MIDI mapping (kMidiCCAssignmentChanged)", 0x20}};
    for (const Case& c : cases)
    {
        ProbeFixture probe;
        probe.Run();
        probe.context.midi.Add(0xB0, 1, 64, 0); // CC1, mapped to the mod wheel
        probe.context.midi.Add(0x90, 60, 100, 1);
        const int32_t before = probe.Record().processCalls;
        std::atomic<bool> stop{false};
        std::atomic<int> restarts{0};
        int blocks = 0;
        std::thread audio([&] {
            // Blocks go on until many restarts came in during them.
            for (; blocks < 300 || restarts < 200; ++blocks)
                probe.Run(64);
            stop = true;
        });
        std::thread plugIn([&] {
            while (!stop)
            {
                EXPECT_EQ(probe.exports.Restart(c.flags, 0), Steinberg::kResultOk) << c.what;
                ++restarts;
                probe.host->TimerWakeup();
            }
        });
        audio.join();
        plugIn.join();
        EXPECT_EQ(probe.Record().processCalls, before + blocks) << c.what;
        // After the last restart the next block still plays on the rebuilt buses and mapping.
        probe.Run(64);
        EXPECT_EQ(probe.Record().processCalls, before + blocks + 1) << c.what;
        EXPECT_EQ(probe.host->GetHostContext()->GetMidiMapping(0, 1), static_cast<int32_t>(Probe::kModWheel)) << c.what;
    }
}

} // namespace
