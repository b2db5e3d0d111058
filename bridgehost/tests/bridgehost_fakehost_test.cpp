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

#include <pluginterfaces/vst/ivstattributes.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstunits.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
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

// A started host on a probe module, with what it needs around it. Members are destroyed in reverse
// order, so the host goes first, while the owner it refers to and the exports are still there.
// Tests may also reset `host` early and go on reading the record.
struct ProbeFixture
{
    explicit ProbeFixture(const char* path = BRIDGEHOST_SPLIT_PROBE) : exports(path)
    {
        // The record is reached through the module and can carry counts from an earlier test. It
        // is cleared before the host is built, so the counts start with this host's construction.
        exports.Record() = ProbeRecord{};
        host = std::make_unique<CFakeHostVST3>(owner, path);
        host->Init();
        host->Setup();
    }
    ProbeRecord& Record() { return exports.Record(); }
    // Plays one AAX block of `frames` samples. Packets added to context.midi are not cleared here,
    // so a second Run sends them again unless the test empties the list.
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
    // The rings get two entries for each hosted parameter.
    EXPECT_EQ(split.host->GetHostContext()->GetRingEntries(), 2u * Probe::kParameterCount);
    EXPECT_EQ(split.host->GetBypassParameterIndex(), Probe::kBypass);
    // The bypass is known both by its index and by its AAX ID, which is the index written as text.
    EXPECT_EQ(split.host->GetBypassParameterID(), "4");
    EXPECT_EQ(split.Record().setupMaxFrames, 4096) << "the longest call the processor is given";
    EXPECT_EQ(split.Record().setupSampleRate, 48000.0);
    EXPECT_EQ(split.Record().componentStateCopies, 1) << "the controller starts from the component's state";
    EXPECT_EQ(split.Record().componentStateValue, 0.625) << "read from the start of the stream";
    EXPECT_EQ(split.host->GetHostContext()->GetTimerPeriod(), std::chrono::milliseconds(50));

    // Init prints a line, so the whole construction of the fixture runs under the capture.
    testing::internal::CaptureStdout();
    ProbeFixture single(BRIDGEHOST_SINGLE_PROBE);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Init\n"), std::string::npos);
    EXPECT_EQ(single.host->GetClassName(), "Single Probe");
    EXPECT_EQ(single.Record().componentInitializations, 1);
    // The split probe counts two connections, one for each direction between processor and
    // controller; the single probe has none to make.
    EXPECT_EQ(single.Record().connections, 0);
    EXPECT_FALSE(single.host->GetHostContext()->IsConnected());
    single.Run(32);
    EXPECT_EQ(single.Record().processCalls, 1);
    // Sample 31 is the last one of a 32-frame block, so the output was filled to its end.
    EXPECT_EQ(single.context.outputs[1][31], 0.5f);
}

// The sample rate comes from the owner's AAX controller. Without one, Setup falls back to 44100
// and logs a warning that it did.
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

// Differs from the test above in that the controller exists but its sample rate call fails: that
// raises an AAX assertion, and the rate stays at 44100.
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
        // Drops whatever Init raised, so the single assertion expected below belongs to Setup or
        // to what follows it.
        services.assertions.clear();
        host.Setup();
    }
    // The services object is local to this test while the pointer is global, so it is cleared once
    // the host is gone and before the object dies.
    platform::aax::AAX_CHostServices::Set(nullptr);
    EXPECT_EQ(exports.Record().setupSampleRate, 44100.0);
    ASSERT_EQ(services.assertions.size(), 1u);
    EXPECT_EQ(services.assertions[0].note, "res == AAX_SUCCESS");
    EXPECT_EQ(services.assertions[0].file, "bridgehost/src/vst3/CVST3Loader");
    EXPECT_GT(services.assertions[0].line, 0);
}

// The result tells whether a parameter gets an AAX parameter; the name and the flag are filled in
// for refused parameters too. The last row asks for the index one past the end, which must be
// refused.
TEST(FakeHostVST3, DescribesParametersByTheirFlags)
{
    ProbeFixture probe;
    // Held in an optional so that the capture can be ended in the middle of the test; the same
    // call behaves differently with the category logged and without.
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
        // Starts as the opposite of the expected flag, so a call that does not write it fails the
        // check.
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
    // The parameter at index 3 reports id 1003, so the check that index and id agree fails and
    // logs both numbers.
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

// Each row sends one packet at sample 7 and states the event or parameter point the plug-in must
// see. Notes and poly pressure become events; controllers, pitch bend, channel pressure and
// program changes become points on the mapped parameter, or nothing when there is none.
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
        const char* logged = nullptr; ///< the debug line after "CHandleMidi::PushInputMidiEvents "
    };
    // A note-on with velocity 0 stays a note-on. Pitch bend joins two 7-bit halves, low one first:
    // 0x3F * 128 + 0x7F = 8191, and 8191 / 16383 is just under 0.5. Program 5 of 10 gives 5 / 10 =
    // 0.5, while program 11 is out of range and gives no point. The mod wheel is mapped on channel
    // 0, so the same controller on channel 1 gives none.
    const Row rows[] = {
        {"note on", 0x91, 60, 127, Event::kNoteOnEvent, 1.0f, -1, 0.0, "kNoteOn - pitch:60"},
        {"note on, velocity 0", 0x90, 61, 0, Event::kNoteOnEvent, 0.0f, -1, 0.0, "kNoteOn - pitch:61"},
        {"note off", 0x80, 62, 64, Event::kNoteOffEvent, 64 / 127.0f, -1, 0.0, "kNoteOff - pitch:62"},
        {"poly pressure", 0xA0, 63, 127, Event::kPolyPressureEvent, 1.0f, -1, 0.0, "kPolyPressure"},
        {"CC1 channel 0", 0xB0, 1, 127, -1, 0.0f, Probe::kModWheel, 1.0},
        {"CC1 channel 1", 0xB1, 1, 127, -1, 0.0f, -1, 0.0},
        {"CC2 channel 0", 0xB0, 2, 127, -1, 0.0f, -1, 0.0},
        {"controller above 127", 0xB0, 200, 127, -1, 0.0f, -1, 0.0},
        {"pitch bend", 0xE0, 0x7F, 0x3F, -1, 0.0f, Probe::kPitchBend, (0x3F * 128 + 0x7F) / 16383.0, "kPitchBendStatus"},
        {"channel pressure", 0xD0, 127, 0, -1, 0.0f, Probe::kPressure, 1.0, "kAfterTouchStatus"},
        {"program 5 of 10", 0xC0, 5, 0, -1, 0.0f, Probe::kProgram, 0.5, "kProgramChangeStatus"},
        {"program 11", 0xC0, 11, 0, -1, 0.0f, -1, 0.0, "kProgramChangeStatus"},
        {"system message", 0xF8, 0, 0, -1, 0.0f, -1, 0.0},
    };
    ProbeFixture probe;
    for (const Row& row : rows)
    {
        AudioThreadLog::GetInstance().Drain(); // what earlier blocks left waiting, before the capture
        LogCapture log({"midi"});
        // Messages from the audio thread are rate limited. Without the reset, a row could lose its
        // line because an earlier row logged the same kind.
        AudioThreadLog::GetInstance().ResetRateLimits();
        // One probe serves the whole table, so the previous row's packet has to go before this one
        // is added.
        probe.context.midi.packets.clear();
        probe.context.midi.Add(row.status, row.d1, row.d2, 7, true);
        probe.Run();
        // Audio-thread messages wait in a queue; draining it brings them to the log, where the
        // capture can see them.
        AudioThreadLog::GetInstance().Drain();
        const ProbeRecord& r = probe.Record();
        SCOPED_TRACE(row.what);
        if (row.logged != nullptr)
        {
            EXPECT_TRUE(HasAudioThreadMessage(log, "midi", CLog::kDebug,
                                              std::string("CHandleMidi::PushInputMidiEvents ") + row.logged));
        }
        // The event and point counts describe the latest process call, which is why they need no
        // reset between rows.
        ASSERT_EQ(r.eventCount, row.eventType == -1 ? 0 : 1);
        if (row.eventType != -1)
        {
            EXPECT_EQ(r.events[0].type, row.eventType);
            EXPECT_EQ(r.events[0].offset, 7);
            // The channel is the low half of the status byte: 0x91 gives channel 1.
            EXPECT_EQ(r.events[0].channel, row.status & 0x0F);
            EXPECT_EQ(r.events[0].pitch, row.d1);
            EXPECT_FLOAT_EQ(r.events[0].velocity, row.velocity);
            // The packet was added with its last argument true, and that must arrive as the live
            // flag.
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

// Two ways for a controller to lead nowhere, told apart by the log level: a plug-in that maps MIDI
// but not this controller is a warning, one without a mapping is an error. Neither may leave a
// point for the processor or a value for the controller.
TEST(FakeHostVST3, ControllersWithoutAParameterAreLogged)
{
    struct Row
    {
        const char* what;
        const char* module;
        uint8_t status, d1;
        int level;
        const char* message;
    };
    const Row rows[] = {
        {"controller without a parameter", BRIDGEHOST_SPLIT_PROBE, 0xB0, 2, CLog::kWarning,
         "CHandleMidi::PushInputMidiEvents Param not define"},
        // The single probe has no MIDI mapping at all.
        {"plug-in without MIDI mapping", BRIDGEHOST_SINGLE_PROBE, 0xB0, 1, CLog::kError,
         "CHandleMidi::PushInputMidiEvents Input Controller Event - channel empty"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        ProbeFixture probe(row.module);
        AudioThreadLog::GetInstance().Drain(); // what earlier blocks left waiting, before the capture
        LogCapture log({"midi"});
        AudioThreadLog::GetInstance().ResetRateLimits();
        probe.context.midi.packets.clear();
        probe.context.midi.Add(row.status, row.d1, 127, 7, true);
        probe.Run();
        AudioThreadLog::GetInstance().Drain();
        EXPECT_TRUE(HasAudioThreadMessage(log, "midi", row.level, row.message));
        EXPECT_EQ(probe.Record().pointCount, 0);
        probe.host->TimerWakeup();
        EXPECT_EQ(probe.Record().controllerSetValues, 0) << "nothing waits for the controller";
    }
}

// A block hands out parameter queues in the order in which parameters first appear in it, not by
// parameter id. Here id 7 comes first and takes index 0, so id 6 gets index 1, the number the log
// line must show.
TEST(FakeHostVST3, ControllerPointsAreLoggedWithTheirQueueIndex)
{
    // The pitch bend takes the block's first queue, the mod wheel (id 6) the second.
    ProbeFixture probe;
    AudioThreadLog::GetInstance().Drain(); // what earlier blocks left waiting, before the capture
    LogCapture log({"midi"});
    AudioThreadLog::GetInstance().ResetRateLimits();
    probe.context.midi.Add(0xE0, 0, 64, 3);
    probe.context.midi.Add(0xB0, 1, 127, 7);
    probe.Run();
    AudioThreadLog::GetInstance().Drain();
    EXPECT_TRUE(HasAudioThreadMessage(
        log, "midi", CLog::kDebug,
        "CHandleMidi::PushInputMidiEvents kController AddPoint index 1 - value 1.000000 timestamp 7"));
    ASSERT_EQ(probe.Record().pointCount, 2);
    EXPECT_EQ(probe.Record().points[1].id, static_cast<uint32_t>(Probe::kModWheel));
}

// Controller values go two ways: as points to the processor in the same block, and through a ring
// to the edit controller when the timer runs. The ring is the limited one; when it is full, later
// values are dropped and the earlier ones stay.
TEST(FakeHostVST3, ControllerValuesWaitInTheRingForTheTimer)
{
    ProbeFixture probe;
    for (int i = 0; i < 200; ++i)
        probe.context.midi.Add(0xB0, 1, static_cast<uint8_t>(i % 128), static_cast<uint32_t>(i));
    // 256 frames, so that the positions 0 to 199 lie inside the block.
    probe.Run(256);
    EXPECT_EQ(probe.Record().pointCount, 200);
    // A baseline, because the controller may have been given values before this point; the checks
    // count from here.
    const int32_t before = probe.Record().controllerSetValues;
    probe.host->TimerWakeup();
    // The last value of the 128 that waited (the 128th push, 127) reaches the controller once.
    EXPECT_EQ(probe.Record().controllerSetValues, before + 1);
    EXPECT_EQ(probe.Record().lastSetId, static_cast<uint32_t>(Probe::kModWheel));
    // Tells the dropped values apart: the 128th push carries 127, which is 1.0, whereas the 200th
    // carries 199 % 128 = 71 and would have given about 0.56.
    EXPECT_DOUBLE_EQ(probe.Record().lastSetValue, 1.0);
    // The first wakeup emptied the ring, so a second one must not send the value again.
    probe.host->TimerWakeup();
    EXPECT_EQ(probe.Record().controllerSetValues, before + 1);
}

// The timer merges what waits in the ring: four packets for three parameters give three sets, the
// mod wheel's 0.0 being replaced by its later 1.0. The calls then go out by id, 6, 7, 8, although
// the packets arrived as 8, 6, 7, 6.
TEST(FakeHostVST3, TheTimerAppliesTheLastValueOfEachParameterInAscendingIdOrder)
{
    ProbeFixture probe;
    probe.context.midi.Add(0xD0, 127, 0, 0); // pressure, id 8: 1.0
    probe.context.midi.Add(0xB0, 1, 0, 1);   // mod wheel, id 6: 0.0, then 1.0
    probe.context.midi.Add(0xE0, 0, 0, 2);   // pitch bend, id 7: 0.0
    probe.context.midi.Add(0xB0, 1, 127, 3);
    probe.Run();
    const int32_t before = probe.Record().controllerSetValues;
    probe.host->TimerWakeup();
    ASSERT_EQ(probe.Record().controllerSetValues, before + 3);
    // `sets` lists the calls since the record was cleared, so the ones made by this wakeup start
    // at the baseline.
    const Probe::RecordedPoint* sets = probe.Record().sets + before;
    EXPECT_EQ(sets[0].id, static_cast<uint32_t>(Probe::kModWheel));
    EXPECT_DOUBLE_EQ(sets[0].value, 1.0);
    EXPECT_EQ(sets[1].id, static_cast<uint32_t>(Probe::kPitchBend));
    EXPECT_DOUBLE_EQ(sets[1].value, 0.0);
    EXPECT_EQ(sets[2].id, static_cast<uint32_t>(Probe::kPressure));
    EXPECT_DOUBLE_EQ(sets[2].value, 1.0);
}

TEST(FakeHostVST3, TheProcessContextFollowsTheTransport)
{
    ProbeFixture probe;
    probe.context.sampleRate = 44100.0f;
    // Without transport node only the state and the sample rate are written.
    probe.Run();
    EXPECT_EQ(probe.Record().contextState, 0x2600u);
    EXPECT_EQ(probe.Record().contextSampleRate, 44100.0);
    EXPECT_EQ(probe.Record().tempo, 0.0);

    OutputNode node;
    // Field 4 is the slot of the transport's MIDI node; it was empty in the block above.
    probe.context.fields[4] = static_cast<platform::aax::AAX_IMIDINode*>(&node);
    struct Row
    {
        bool playing;
        uint32_t state;
        double quarters; ///< ticks x 1/960000
        int64_t customTickLocation;
    };
    // Playing adds 0x2 to the state and changes where the musical position comes from. Stopped, it
    // is the transport's own position, 2.0 quarters, and the custom tick location is not asked.
    // Playing, it is the location asked for at sample 4800: 7 ticks, or 7 / 960000 quarters.
    for (const Row& row : {Row{false, 0x2600u, 2.0, -1}, Row{true, 0x2602u, 7 / 960000.0, 4800}})
    {
        SCOPED_TRACE(row.playing);
        node.transport.playing = row.playing;
        // Set back to -1 before each block, so a value left from another row cannot pass for a
        // request made in this one.
        node.transport.customTickLocation = -1;
        probe.Run();
        const ProbeRecord& r = probe.Record();
        EXPECT_EQ(r.contextState, row.state);
        EXPECT_EQ(r.tempo, 90.0);
        EXPECT_EQ(r.timeSigNumerator, 3);
        EXPECT_EQ(r.timeSigDenominator, 4);
        EXPECT_EQ(r.projectTimeSamples, 4800);
        EXPECT_DOUBLE_EQ(r.projectTimeMusic, row.quarters);
        EXPECT_EQ(node.transport.customTickLocation, row.customTickLocation)
            << "asked at the block's sample position";
    }
}

// A ring of 600 takes 599 changes and refuses the next. Reading one frees a slot, so change 600
// goes in again. After a size of 0 there is no ring and the change is refused.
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

// Restoring a state discards what was waiting for the processor, since an older queued value would
// overwrite the restored one in the next block.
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
    // The mod wheel packet travels with the block itself rather than through the queue, yet the
    // block after a restore must carry no points from it either.
    probe.context.midi.Add(0xB0, 1, 64);
    ASSERT_TRUE(probe.host->SetState(size, chunk.data()));
    probe.Run();
    EXPECT_EQ(probe.Record().pointCount, 0);
    // With the packet removed, a second empty block shows that the held-back changes were dropped
    // and not just delayed by one block.
    probe.context.midi.packets.clear();
    probe.Run();
    EXPECT_EQ(probe.Record().pointCount, 0);
}

// One edit by the plug-in has two destinations: touch, set and release calls on the AAX instance,
// in that order, and a point at offset 0 in the processor's next block. Between begin and end the
// owner is told that editing is under way.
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
    // The output value is produced by the block just run and waits until the timer brings it to
    // the controller; without that block there would be nothing to send.
    loader.onTimer();
    EXPECT_EQ(probe.Record().lastSetId, static_cast<uint32_t>(Probe::kPressure));
    EXPECT_DOUBLE_EQ(probe.Record().lastSetValue, 0.125);
}

// Covers the restart flags one after another: 0x1 is refused, 0x8 reports the new latency, and
// 0x4, 0x10 and 0x20 are taken together in one call.
TEST(FakeHostVST3, RestartRequests)
{
    ProbeFixture probe;
    EXPECT_EQ(probe.exports.Restart(0x1, 0), Steinberg::kResultFalse);
    auto& latencies = probe.owner.controller.latencies;
    // Drops the reports made during set-up, so the list holds this restart and the blocks after
    // it.
    latencies.clear();
    EXPECT_EQ(probe.exports.Restart(0x8, 77), Steinberg::kResultOk);
    EXPECT_EQ(latencies, std::vector<int32_t>{77});
    // Blocks report the latency the restart asked for; the processor is not asked per block.
    const int32_t queries = probe.Record().latencyQueries;
    EXPECT_GT(queries, 0);
    probe.Run();
    probe.Run();
    // One report from the restart and one from each of the two blocks, while the unchanged query
    // count shows that the blocks used a stored value.
    EXPECT_EQ(latencies, (std::vector<int32_t>{77, 77, 77}));
    EXPECT_EQ(probe.Record().latencyQueries, queries);

    // Values go through GetParameterInfo: the read-only and the 0x400 parameter, which have no
    // AAX parameter, are not sent.
    probe.owner.calls.clear();
    EXPECT_EQ(probe.exports.Restart(0x4 | 0x10 | 0x20, 0), Steinberg::kResultOk);
    // One set call for each parameter except the two without an AAX parameter, plus the single
    // call for the titles, which must come last.
    ASSERT_EQ(probe.owner.calls.size(), static_cast<size_t>(Probe::kParameterCount) - 2 + 1);
    EXPECT_EQ(probe.owner.calls.front(), "set 0 0.000000");
    for (const std::string& call : probe.owner.calls)
    {
        // Searching backwards from position 0 can match only at the start of the text. The space
        // after the number matters: it keeps "set 1 " from matching "set 10 ".
        EXPECT_NE(call.rfind("set " + std::to_string(Probe::kReadOnly) + " ", 0), 0u) << call;
        EXPECT_NE(call.rfind("set " + std::to_string(Probe::kHidden) + " ", 0), 0u) << call;
    }
    EXPECT_EQ(probe.owner.calls.back(), "titles");
}

// The probe's state is 8 bytes, so the reported size is 8 + 60 = 68 and the data is 68 - 56 = 12
// bytes, the length word and the state. A capacity of 11 is one byte short and must be refused.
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
    // Moves the value away from the saved 0.625, so that finding it again shows the restore
    // reached the controller.
    probe.host->SetParameter(Probe::kPlain, 0.0);
    {
        LogCapture debug({"fakehost"});
        ASSERT_TRUE(probe.host->SetState(size, data.data()));
        EXPECT_TRUE(debug.Contains("SetState \n[LOG] ## inSize = 68\n[LOG] ## inpData = "));
        EXPECT_TRUE(debug.Contains("SetState \n[LOG] ## controller_size = 8"));
    }
    EXPECT_DOUBLE_EQ(probe.Record().lastSetValue, 0.625);

    LogCapture log({"fakehost"});
    // A known value set before the bad restores; reading 0.25 afterwards proves that they changed
    // nothing.
    probe.host->SetParameter(Probe::kPlain, 0.25);
    uint32_t forged = 1000;
    // Overwrites the length word at the front of the data. 1000 bytes cannot fit a chunk of 68,
    // and a chunk of 40 is shorter than the 60 bytes before any state, so both calls fail.
    std::memcpy(data.data(), &forged, 4);
    EXPECT_FALSE(probe.host->SetState(size, data.data()));
    EXPECT_FALSE(probe.host->SetState(40, data.data()));
    EXPECT_DOUBLE_EQ(probe.Record().lastSetValue, 0.25);
    EXPECT_TRUE(log.Contains("SetState: a state of 1000 bytes does not fit a chunk of 68 bytes"));
}

TEST(FakeHostVST3, TheStateAddressIsLoggedOnlyWithAController)
{
    ProbeExports exports(BRIDGEHOST_SPLIT_PROBE);
    RecordingOwner owner;
    CFakeHostVST3 host(owner, BRIDGEHOST_SPLIT_PROBE);
    // One host goes through both rows, first before Init and then after it, so the order cannot be
    // turned round. Without a controller the size is 60 with no state bytes; with one it is 60 + 8
    // = 68.
    for (const bool withController : {false, true})
    {
        SCOPED_TRACE(withController);
        if (withController)
            host.Init();
        LogCapture log({"fakehost"});
        uint32_t size = 0;
        host.GetState(size, nullptr, 0);
        EXPECT_EQ(log.Contains("GetState \n[LOG] ## outpData = "), withController);
        EXPECT_TRUE(log.Contains("GetState \n[LOG] ## controller_size = "));
        EXPECT_EQ(size, withController ? 68u : 60u);
    }
}

// The processor was announced 4096 frames at most, so 5000 frames become calls of 4096 and 904.
// Positions are counted from the start of each call: the note at 4100 arrives at 4100 - 4096 = 4,
// and the controller at 4096 falls into the second call at 0.
TEST(FakeHostVST3, LongBlocksAreCutAtTheAnnouncedSize)
{
    ProbeFixture probe;
    probe.context.midi.Add(0x90, 60, 100, 10);
    probe.context.midi.Add(0x90, 61, 100, 4100);
    probe.context.midi.Add(0xB0, 1, 127, 4096);
    probe.Run(5000);
    EXPECT_EQ(probe.Record().processCalls, 2);
    EXPECT_EQ(probe.Record().lastFrames, 5000 - 4096);
    // The record shows the second call alone, so the note at sample 10, which went to the first,
    // is not counted here.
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

// The mode is part of the processing set-up, which must not change while processing runs. Each
// switch therefore stops, sets up and starts again, in both directions.
TEST(FakeHostVST3, OfflineModeStopsTheProcessingAroundItsSetUp)
{
    ProbeFixture probe;
    probe.Run(); // processing runs
    for (const int32_t offline : {1, 0})
    {
        // Only the steps taken by this switch should be in the list, not those of the first block
        // or the previous round.
        probe.Record().processingCount = 0;
        probe.host->SetOfflineMode(offline);
        const ProbeRecord& r = probe.Record();
        // The count may run past the 32 entries the list holds, so the copy is capped there.
        EXPECT_EQ(std::vector<int32_t>(r.processing, r.processing + std::min(r.processingCount, 32)),
                  (std::vector<int32_t>{Probe::kProcessingStop, Probe::kProcessingSetup, Probe::kProcessingStart}))
            << offline;
        EXPECT_EQ(r.setupMode, offline == 1 ? Steinberg::Vst::kOffline : Steinberg::Vst::kRealtime) << offline;
    }
}

// A module that gives no factory leaves a host that answers its calls with empty results: no
// vendor, -1 parameters and no host context. Two log lines appear for each path; the notice that
// the library was not found is left out when the library does load and merely lacks the export.
TEST(FakeHostVST3, BadModulesGiveNoFactory)
{
    struct Row
    {
        const char* path;
        bool loads; ///< a library without the factory export
    };
    for (const auto& [path, loads] :
         {Row{"", false}, Row{"relative/strikefront.so", false}, Row{TESSARO_FIXTURE_LIBRARY, true},
          Row{BRIDGEHOST_NOT_A_LIBRARY, false}})
    {
        LogCapture log({"bundle", "process"});
        RecordingOwner owner;
        CFakeHostVST3 host(owner, path);
        host.Init();
        EXPECT_FALSE(host.HasFactory()) << path;
        EXPECT_EQ(host.GetVendor(), "") << path;
        EXPECT_EQ(host.GetParameterCount(), -1);
        EXPECT_EQ(host.GetHostContext(), nullptr);
        EXPECT_TRUE(log.HasMessage("bundle", CLog::kInfo, std::string("Load Bundle ") + path)) << path;
        EXPECT_TRUE(log.Contains(std::string("Invalid Module ") + path)) << path;
        EXPECT_EQ(log.HasMessage("process", CLog::kNotice, std::string("Library not found - Path = ") + path),
                  !loads)
            << path;
    }
}

// Processing must neither touch the heap nor take a lock, with many MIDI events, a queued change
// and a block long enough to be cut.
TEST(FakeHostVST3, ProcessAllocatesAndLocksNothing)
{
    ProbeFixture probe;
    probe.Run(); // the first block starts the processing
    for (int i = 0; i < 200; ++i)
        probe.context.midi.Add(i % 2 == 0 ? 0x90 : 0xB0, 1, 100, static_cast<uint32_t>(i));
    probe.host->AddInputChangeForProcessing(Probe::kPlain, 0.5);
    // Each block appends to this vector on the test's side; without the reserve its growth would
    // count as an allocation by the host.
    probe.owner.controller.latencies.reserve(16); // the host's record of the latency reports
    {
        Corvane::test::AllocationGuard allocations;
        HostingTest::LockDetector locks;
        probe.Run(512);
        probe.Run(5000);
        EXPECT_EQ(allocations.Allocations(), 0u);
        EXPECT_EQ(allocations.Deallocations(), 0u);
        // Locks can be watched only where the detector works; elsewhere the test still checks the
        // allocations.
        if (HostingTest::LockDetector::Available())
        {
            EXPECT_EQ(locks.Calls(), 0u) << locks.FirstCall();
        }
    }
    // The warm-up block, the 512 frames and two calls for the 5000 frames.
    EXPECT_EQ(probe.Record().processCalls, 4); // the 5000 frames in two calls
}

/// Sets the split probe's event input buses for one scope (one at the start and after).
struct ScopedEventInputs
{
    ScopedEventInputs(const ProbeExports& exports, int32_t count) : mExports(exports)
    {
        mExports.SetEventInputs(count);
    }
    // The bus count lives in the module and outlasts a test, so it is put back for whichever test
    // comes next.
    ~ScopedEventInputs() { mExports.SetEventInputs(1); }
    ScopedEventInputs(const ScopedEventInputs&) = delete;
    ScopedEventInputs& operator=(const ScopedEventInputs&) = delete;

private:
    const ProbeExports& mExports;
};

TEST(FakeHostVST3, ABusRestartGivesAndTakesTheEventList)
{
    ProbeExports exports(BRIDGEHOST_SPLIT_PROBE);
    // Set before the fixture is built, because the host reads the buses during Init.
    ScopedEventInputs inputs(exports, 0);
    ProbeFixture probe;
    probe.context.midi.Add(0x90, 60, 100, 3);
    probe.Run();
    EXPECT_FALSE(probe.Record().hasInputEvents) << "no event bus, no event list";

    // The plug-in gains its event bus: the next block carries the notes.
    exports.SetEventInputs(1);
    // Changing the probe's bus count is not enough; the host looks at the buses again when the
    // plug-in asks for a restart with 0x2.
    ASSERT_EQ(probe.exports.Restart(0x2, 0), Steinberg::kResultOk);
    probe.Run();
    ASSERT_TRUE(probe.Record().hasInputEvents);
    // The note added before the first block is still in the packet list, so this block offers it
    // again, now with a list to carry it.
    ASSERT_EQ(probe.Record().eventCount, 1);
    EXPECT_EQ(probe.Record().events[0].pitch, 60);
    EXPECT_EQ(probe.Record().events[0].offset, 3);
    probe.Run(5000); // a cut block hands each call a list of its own
    EXPECT_TRUE(probe.Record().hasInputEvents);

    // It loses the bus again: the list goes.
    exports.SetEventInputs(0);
    ASSERT_EQ(probe.exports.Restart(0x2, 0), Steinberg::kResultOk);
    probe.Run();
    EXPECT_FALSE(probe.Record().hasInputEvents);
}

/// Chooses the split probe's variant for one scope (none at the start and after).
struct ScopedProbeVariant
{
    ScopedProbeVariant(const ProbeExports& exports, int32_t variant) : mExports(exports)
    {
        mExports.SetVariant(variant);
    }
    // Like the bus count, the variant belongs to the module and would otherwise change the probes
    // of later tests.
    ~ScopedProbeVariant() { mExports.SetVariant(0); }
    ScopedProbeVariant(const ScopedProbeVariant&) = delete;
    ScopedProbeVariant& operator=(const ScopedProbeVariant&) = delete;

private:
    const ProbeExports& mExports;
};

TEST(FakeHostVST3, AMidiAssignmentRestartRebuildsTheMappingTables)
{
    ProbeFixture probe;
    const CVST3Loader& loader = *probe.host->GetHostContext();
    // The starting point: on channel 0, controller 1 leads to the mod wheel, and controller 11 to
    // nothing, which reads as -1.
    ASSERT_EQ(loader.GetMidiMapping(0, 1), static_cast<int32_t>(Probe::kModWheel));
    ASSERT_EQ(loader.GetMidiMapping(0, 11), -1);

    // The plug-in moves its mod wheel to CC 11 and tells the host.
    ScopedProbeVariant moved(probe.exports, Probe::kMovedModWheel);
    ASSERT_EQ(probe.exports.Restart(0x20, 0), Steinberg::kResultOk);
    probe.context.midi.Add(0xB0, 11, 127, 5);
    probe.context.midi.Add(0xB0, 1, 127, 6);
    // The mapping is read after the block, since a rebuilt table is taken in between blocks. The
    // two packets differ in position, so the point at 5 shows that it came from controller 11 and
    // not from controller 1 at 6.
    probe.Run();
    EXPECT_EQ(loader.GetMidiMapping(0, 11), static_cast<int32_t>(Probe::kModWheel));
    EXPECT_EQ(loader.GetMidiMapping(0, 1), -1);
    ASSERT_EQ(probe.Record().pointCount, 1) << "CC 1 maps to nothing any more";
    EXPECT_EQ(probe.Record().points[0].id, static_cast<uint32_t>(Probe::kModWheel));
    EXPECT_EQ(probe.Record().points[0].offset, 5);
}

// Initialisation stops at the first failure: with a failing component the controller is not
// touched, and in neither case are buses, rings, timer or mapping set up. Blocks that arrive
// afterwards must leave the plug-in alone.
TEST(FakeHostVST3, AFailedInitialisationPreparesNothingAndBlocksRunNothing)
{
    struct Case
    {
        const char* what;
        int32_t variant;
        int32_t controllerInitializations;
        std::vector<int32_t> teardown; ///< what the destructor ends, in order
    };
    // The teardown ends what was begun, even if beginning it failed. The controller is terminated
    // only in the row where its initialisation was attempted, and the component in both, after the
    // controller.
    const Case cases[] = {
        {"component", Probe::kComponentFails, 0,
         {Probe::kDeactivated, Probe::kHandlerCleared, Probe::kComponentTerminated}},
        {"controller", Probe::kControllerFails, 1,
         {Probe::kDeactivated, Probe::kHandlerCleared, Probe::kControllerTerminated, Probe::kComponentTerminated}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ProbeExports exports(BRIDGEHOST_SPLIT_PROBE);
        // In place before the fixture, whose constructor already runs Init and Setup.
        ScopedProbeVariant variant(exports, c.variant);
        ProbeFixture probe;
        const CVST3Loader& loader = *probe.host->GetHostContext();
        const ProbeRecord& r = probe.Record();
        EXPECT_FALSE(loader.IsInitialized());
        EXPECT_EQ(r.componentInitializations, 1);
        EXPECT_EQ(r.controllerInitializations, c.controllerInitializations);
        EXPECT_EQ(r.componentStateCopies, 0);
        EXPECT_FALSE(loader.IsConnected());
        EXPECT_EQ(loader.GetRingEntries(), 0u);
        EXPECT_EQ(r.activationCount, 0) << "no buses";
        EXPECT_FALSE(loader.HasProcessContext());
        EXPECT_EQ(loader.GetTimerPeriod(), std::chrono::milliseconds(0));
        EXPECT_FALSE(loader.HasMidiMapping(0));
        EXPECT_EQ(loader.GetBypassParameterIndex(), -1);

        // A block finds no process context: the plug-in is not called and nothing is taken.
        probe.context.midi.Add(0x90, 60, 100, 3);
        probe.context.midi.Add(0xB0, 1, 127, 4);
        probe.Run();
        EXPECT_EQ(r.processCalls, 0);
        EXPECT_EQ(r.processingCount, 1) << "only the set-up";

        // Cleared so that the list holds the destructor's steps alone.
        probe.Record().teardownCount = 0;
        // `loader` refers to an object the host owns and must not be used after this. `r` stays
        // good, because the record belongs to the exports.
        probe.host.reset();
        EXPECT_EQ(std::vector<int32_t>(r.teardown, r.teardown + std::min(r.teardownCount, 32)), c.teardown);
    }
}

// A missing controller is not a failure, unlike one that fails to initialise. The loader counts as
// initialised and blocks produce sound, while whatever depends on parameters is empty: count -1,
// no rings, no bypass, no mapping.
TEST(FakeHostVST3, APlugInWithoutControllerHasNoParametersAndStillPlays)
{
    ProbeExports exports(BRIDGEHOST_SPLIT_PROBE);
    ScopedProbeVariant variant(exports, Probe::kNoController);
    ProbeFixture probe;
    CVST3Loader& loader = *probe.host->GetHostContext();
    EXPECT_TRUE(loader.IsInitialized());
    EXPECT_EQ(loader.GetController(), nullptr);
    EXPECT_EQ(probe.host->GetParameterCount(), -1);
    EXPECT_EQ(loader.GetRingEntries(), 0u);
    EXPECT_EQ(loader.GetBypassParameterIndex(), -1);
    EXPECT_EQ(loader.GetBypassParameterID(), "");
    EXPECT_FALSE(loader.HasMidiMapping(0));
    EXPECT_EQ(probe.Record().controllerInitializations, 0);
    EXPECT_EQ(probe.Record().connections, 0);
    // The timer is started all the same, and its calls must cope with having no controller.
    EXPECT_EQ(loader.GetTimerPeriod(), std::chrono::milliseconds(50));

    probe.Run(32);
    EXPECT_EQ(probe.Record().processCalls, 1);
    EXPECT_EQ(probe.context.outputs[1][31], 0.5f);
    loader.onTimer(); // nothing to bring to a controller
    EXPECT_EQ(probe.Record().controllerSetValues, 0);
    EXPECT_EQ(loader.restartComponent(Steinberg::Vst::kParamValuesChanged), Steinberg::kResultOk)
        << "new values are taken, there are none to send";
}

// The class is found through the basic factory interface. The version is part of the extended
// class information, so it stays empty, but the processor is still created.
TEST(FakeHostVST3, AFactoryWithoutItsSecondInterfaceGivesTheBasicClassOnly)
{
    ProbeExports exports(BRIDGEHOST_SPLIT_PROBE);
    ScopedProbeVariant variant(exports, Probe::kPlainFactory);
    RecordingOwner owner;
    LogCapture log({"fakehost"});
    CFakeHostVST3 host(owner, BRIDGEHOST_SPLIT_PROBE);
    EXPECT_TRUE(log.HasMessage("fakehost", CLog::kInfo, "VST3 cast to IPluginFactory2 failed..."));
    EXPECT_EQ(host.GetClassName(), "Split Probe") << "the basic walk found the audio class";
    EXPECT_EQ(host.GetVersion(), "") << "no extended class information";
    host.Init();
    EXPECT_NE(host.GetHostContext()->GetProcessor(), nullptr);
}

// The audio class is listed by the factory but yields no object. Init reports the failed check in
// the log and leaves the processor null instead of stopping the test.
TEST(FakeHostVST3, AnAudioClassWithoutInstanceFailsTheBundleAssertion)
{
    ProbeExports exports(BRIDGEHOST_SPLIT_PROBE);
    ScopedProbeVariant variant(exports, Probe::kNoProcessor);
    RecordingOwner owner;
    LogCapture log({"bundle"});
    CFakeHostVST3 host(owner, BRIDGEHOST_SPLIT_PROBE);
    host.Init();
    EXPECT_EQ(host.GetHostContext()->GetProcessor(), nullptr);
    EXPECT_TRUE(log.Contains("assert fail  => mVst3Loader!=0\nat file : CFakeHostVST3.cpp:"));
}

TEST(FakeHostVST3, AuxiliaryInputsAreActivatedAndAuxiliaryOutputsSwitchedOff)
{
    ProbeExports exports(BRIDGEHOST_SPLIT_PROBE);
    ScopedProbeVariant variant(exports, Probe::kAuxiliaryBuses);
    ProbeFixture probe;
    const ProbeRecord& r = probe.Record();
    ASSERT_EQ(r.activationCount, 4);
    // Expected activation calls in order, inputs before outputs. The auxiliary output gets a call
    // as well, one that switches it off.
    const struct
    {
        int32_t direction;
        int32_t index;
        bool state;
    } expected[] = {{Steinberg::Vst::kInput, 0, true},
                    {Steinberg::Vst::kInput, 1, true},
                    {Steinberg::Vst::kOutput, 0, true},
                    {Steinberg::Vst::kOutput, 1, false}};
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.activations[i].direction, expected[i].direction);
        EXPECT_EQ(r.activations[i].index, expected[i].index);
        EXPECT_EQ(r.activations[i].state, expected[i].state);
    }
    // Each mask has one bit per bus index: bus 0 is the main one, giving 0b01, and bus 1 the
    // auxiliary one, giving 0b10. The channels add up the active buses, so 4 + 2 inputs but just
    // the main output's 2.
    const CVST3Loader::ActiveBuses buses = probe.host->GetHostContext()->GetActiveBuses();
    EXPECT_EQ(buses.mainInputs, 0b01u);
    EXPECT_EQ(buses.auxInputs, 0b10u);
    EXPECT_EQ(buses.mainOutputs, 0b01u);
    EXPECT_EQ(buses.inputChannels, 4 + 2);
    EXPECT_EQ(buses.outputChannels, 2) << "the switched-off output does not count";
    probe.Run(32);
    EXPECT_EQ(probe.context.outputs[1][31], 0.5f) << "the main output reaches the AAX buffers";
}

TEST(FakeHostVST3, TheLastBypassParameterWithoutFlag0x800IsTheBypass)
{
    ProbeExports exports(BRIDGEHOST_SPLIT_PROBE);
    ScopedProbeVariant variant(exports, Probe::kMoreBypasses);
    ProbeFixture probe;
    // The fixture's usual bypass is at index 4. With further candidates present the choice moves
    // on to a later one, at index 9, and the ID follows the index.
    EXPECT_EQ(probe.host->GetBypassParameterIndex(), Probe::kLateBypass);
    EXPECT_EQ(probe.host->GetBypassParameterID(), "9");
}

/// The host's window: a type, a native parent and modifier keys; records the sizes and
/// parameter mouse events it is given.
class RecordingWindow final : public platform::aax::AAX_IViewContainer
{
public:
    explicit RecordingWindow(int32_t type = platform::aax::AAX_eViewContainer_Type_HWND) : mType(type) {}
    int32_t GetType() override { return mType; }
    // A made-up handle. The test compares it with the parent the view was given, so it needs to be
    // recognisable, not usable.
    void* GetPtr() override { return reinterpret_cast<void*>(uintptr_t{0x1234}); }
    platform::aax::AAX_Result GetModifiers(uint32_t* modifiers) override
    {
        *modifiers = 5;
        return platform::aax::AAX_SUCCESS;
    }
    platform::aax::AAX_Result SetViewSize(platform::aax::AAX_Point& size) override
    {
        sizes.push_back(size);
        return platform::aax::AAX_SUCCESS;
    }
    platform::aax::AAX_Result HandleParameterMouseDown(platform::aax::AAX_CParamID id,
                                                       uint32_t modifiers) override
    {
        return Record("down", id, modifiers);
    }
    platform::aax::AAX_Result HandleParameterMouseDrag(platform::aax::AAX_CParamID id,
                                                       uint32_t modifiers) override
    {
        return Record("drag", id, modifiers);
    }
    platform::aax::AAX_Result HandleParameterMouseUp(platform::aax::AAX_CParamID id,
                                                     uint32_t modifiers) override
    {
        return Record("up", id, modifiers);
    }

    std::vector<platform::aax::AAX_Point> sizes;
    std::vector<std::string> events;

private:
    // Joins kind, parameter ID and modifiers into one text, such as "down 6 5", so a test can
    // compare a sequence of events at once.
    platform::aax::AAX_Result Record(const char* kind, platform::aax::AAX_CParamID id, uint32_t modifiers)
    {
        events.push_back(std::string(kind) + " " + id + " " + std::to_string(modifiers));
        return platform::aax::AAX_SUCCESS;
    }

    int32_t mType;
};

// Follows the editor from opening to closing: attaching to the native parent, mouse events and
// resize requests going out to the AAX window, a second opening in another window, and calls that
// come after the close.
TEST(FakeHostVST3, TheEditorOpensInTheWindowAndReachesTheAaxHost)
{
    ProbeExports exports(BRIDGEHOST_SPLIT_PROBE);
    ScopedProbeVariant variant(exports, Probe::kEditor);
    ProbeFixture probe;
    const ProbeRecord& r = probe.Record();
    RecordingWindow window;
    LogCapture log({"gui", "fakehost"});
    probe.host->CreateGUI(&window);
    EXPECT_EQ(r.viewAttachments, 1);
    EXPECT_STREQ(r.viewPlatformType, "X11EmbedWindowID");
    EXPECT_EQ(r.viewParent, window.GetPtr());
    EXPECT_TRUE(r.viewHasFrame);
    EXPECT_FALSE(log.Contains("Standard View not created by Controller"));

    float width = -1.0f;
    float height = -1.0f;
    probe.host->GetViewSize(width, height);
    EXPECT_EQ(width, static_cast<float>(Probe::kViewWidth));
    EXPECT_EQ(height, static_cast<float>(Probe::kViewHeight));

    // The view reaches the AAX host through the notifier pointer it was given.
    for (int32_t kind : {0, 1, 2, 3})
        ASSERT_EQ(exports.ViewNotify(6, kind), 0) << kind;
    // Four notifications are accepted but three events come out: kinds 0, 1 and 2 are down, up and
    // drag, and kind 3 has no counterpart in the window.
    EXPECT_EQ(window.events, (std::vector<std::string>{"down 6 5", "up 6 5", "drag 6 5"}));

    // A resize request of the view becomes the window's new size.
    EXPECT_EQ(exports.ViewResize(400, 300), Steinberg::kResultOk);
    ASSERT_EQ(window.sizes.size(), 1u);
    EXPECT_EQ(window.sizes[0].horz, 400.0f);
    EXPECT_EQ(window.sizes[0].vert, 300.0f);
    EXPECT_TRUE(log.HasMessage("gui", CLog::kInfo, "Plugin ask to resize width=400 height=300"));

    // Opened again in another window, the view's resize requests reach that window only.
    RecordingWindow second;
    probe.host->CreateGUI(&second);
    EXPECT_EQ(r.viewAttachments, 2);
    EXPECT_EQ(exports.ViewResize(500, 350), Steinberg::kResultOk);
    // The first window still has its one size, so the second request did not reach it.
    EXPECT_EQ(window.sizes.size(), 1u);
    ASSERT_EQ(second.sizes.size(), 1u);
    EXPECT_EQ(second.sizes[0].horz, 500.0f);
    EXPECT_EQ(second.sizes[0].vert, 350.0f);

    probe.host->CloseGUI();
    EXPECT_FALSE(r.viewHasFrame);
    EXPECT_EQ(r.viewRemovals, 1);
    EXPECT_EQ(r.viewsDestroyed, 1) << "the view is released";
    EXPECT_FALSE(log.Contains("ret == 0"));
    EXPECT_EQ(exports.ViewNotify(6, 0), -1);
    width = -1.0f;
    probe.host->GetViewSize(width, height);
    // With no view the two outputs are left as they were, so a caller has to initialise them; -1
    // shows here that nothing was written.
    EXPECT_EQ(width, -1.0f) << "no view, no size";
    // Called on the host directly, as the view that would normally pass it on is gone. It must do
    // nothing, since the container is forgotten on closing.
    probe.host->Notify(6, 0);
    EXPECT_EQ(window.events.size(), 3u) << "no window after closing";
}

TEST(FakeHostVST3, AViewStillHeldByThePlugInAtClosingRaisesTheCheck)
{
    ProbeExports exports(BRIDGEHOST_SPLIT_PROBE);
    // The variants are bits and can be combined: a probe with an editor that also keeps its own
    // reference to the view.
    ScopedProbeVariant variant(exports, Probe::kEditor | Probe::kHeldView);
    ProbeFixture probe;
    RecordingWindow window;
    probe.host->CreateGUI(&window);
    {
        LogCapture log({"fakehost"});
        // The host's release is expected to be the last one. Here the plug-in's reference remains,
        // so the returned count is not 0 and the check logs it; the view is taken off its window
        // but not destroyed.
        probe.host->CloseGUI();
        EXPECT_TRUE(log.Contains("assert fail  => ret == 0\nat file : CFakeHostVST3.cpp:"));
        EXPECT_TRUE(log.Contains(" mView not released"));
    }
    EXPECT_EQ(probe.Record().viewRemovals, 1);
    EXPECT_EQ(probe.Record().viewsDestroyed, 0);
    float width = -1.0f;
    float height = -1.0f;
    probe.host->GetViewSize(width, height);
    EXPECT_EQ(width, -1.0f) << "the view is forgotten all the same";
    // Gives back the plug-in's reference, which destroys the view. This also shows that the host
    // had released its own.
    exports.ReleaseHeldView();
    EXPECT_EQ(probe.Record().viewsDestroyed, 1);
}

TEST(FakeHostVST3, TheWindowTypeChoosesThePlatformType)
{
    namespace aax = platform::aax;
    ProbeExports exports(BRIDGEHOST_SPLIT_PROBE);
    ScopedProbeVariant variant(exports, Probe::kEditor);
    struct Row
    {
        int32_t type;
        const char* platformType;  ///< "": the view is not attached
        const char* errorCategory; ///< "": no error line
        bool traced;               ///< a "gui" debug trace line names the platform type
    };
    // HWND windows use the X11 embedding type. The HIView row attaches and yet logs an error, so
    // an error line does not by itself mean that no view was opened.
    for (const Row& row : {Row{aax::AAX_eViewContainer_Type_HWND, "X11EmbedWindowID", "", true},
                           Row{aax::AAX_eViewContainer_Type_NSView, "NSView", "", true},
                           Row{aax::AAX_eViewContainer_Type_HIView, "HIView", "fakehost", false},
                           Row{0, "", "gui", false}, Row{7, "", "fakehost", false}})
    {
        SCOPED_TRACE(row.type);
        ProbeFixture probe;
        RecordingWindow window(row.type);
        LogCapture log({"gui", "fakehost"});
        probe.host->CreateGUI(&window);
        const bool attaches = *row.platformType != 0;
        EXPECT_EQ(probe.Record().viewAttachments, attaches ? 1 : 0);
        EXPECT_STREQ(probe.Record().viewPlatformType, row.platformType);
        EXPECT_EQ(log.Contains("Standard View not created by Controller"), !attaches);
        const std::vector<std::string> lines = log.Lines();
        // Level, source file and category have to be found in the same line; spread over several
        // lines they would not show that this error was raised.
        const bool typeError = std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find("| error") != std::string::npos &&
                   line.find("CFakeHostVST3.cpp:") != std::string::npos &&
                   line.find(std::string("| ") + row.errorCategory) != std::string::npos;
        });
        EXPECT_EQ(typeError, *row.errorCategory != 0);
        const std::string traceEnd = std::string("] ") + row.platformType + "\n";
        // The platform type must end the line. The length is tested before the comparison, because
        // the subtraction would wrap around for a line shorter than the expected ending.
        const bool traced = std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find("| gui") != std::string::npos && line.find("| debug") != std::string::npos &&
                   line.find("CFakeHostVST3.cpp:") != std::string::npos && line.size() >= traceEnd.size() &&
                   line.compare(line.size() - traceEnd.size(), traceEnd.size(), traceEnd) == 0;
        });
        EXPECT_EQ(traced, row.traced);
        // Called for the rows that attached nothing as well, so closing has to work without an
        // attached view.
        probe.host->CloseGUI();
    }
}

// An object is made only when the class ID and the interface ID name the same thing; asking for a
// message as an attribute list, or the reverse, is refused.
TEST(FakeHostVST3, TheHostContextAnswersItsInterfacesAndMakesMessages)
{
    using namespace Steinberg;
    using namespace Steinberg::Vst;
    ProbeFixture probe;
    CVST3Loader& loader = *probe.host->GetHostContext();
    TUID message;
    TUID attributes;
    IMessage::iid.toTUID(message);
    IAttributeList::iid.toTUID(attributes);
    struct Row
    {
        const char* what;
        const char* cid;
        const char* iid;
        tresult result;
    };
    for (const Row& row : {Row{"message", message, message, kResultOk},
                           Row{"attribute list", attributes, attributes, kResultOk},
                           Row{"message as attribute list", message, attributes, kResultFalse},
                           Row{"attribute list as message", attributes, message, kResultFalse}})
    {
        SCOPED_TRACE(row.what);
        // The IDs are plain arrays and createInstance takes them as non-const, so each row's bytes
        // are copied into local ones.
        TUID cid;
        TUID iid;
        std::memcpy(cid, row.cid, sizeof cid);
        std::memcpy(iid, row.iid, sizeof iid);
        // Starts non-null on purpose: a refused request has to set the pointer to null itself, not
        // just leave it alone.
        void* object = reinterpret_cast<void*>(uintptr_t{1});
        EXPECT_EQ(loader.createInstance(cid, iid, &object), row.result);
        EXPECT_EQ(object != nullptr, row.result == kResultOk);
        if (object != nullptr)
            static_cast<FUnknown*>(object)->release();
    }
    IMessage* made = nullptr;
    ASSERT_EQ(loader.createInstance(message, message, reinterpret_cast<void**>(&made)), kResultOk);
    made->setMessageID("probe");
    EXPECT_STREQ(made->getMessageID(), "probe");
    EXPECT_NE(made->getAttributes(), nullptr);
    made->release();

    void* object = nullptr;
    // The loader implements several interfaces, and each base has an address of its own, so every
    // result is compared with the cast to the exact base. A request for the base interface must
    // give the IHostApplication one.
    EXPECT_EQ(loader.queryInterface(FUnknown::iid, &object), kResultOk);
    EXPECT_EQ(object, static_cast<IHostApplication*>(&loader));
    EXPECT_EQ(loader.queryInterface(IHostApplication::iid, &object), kResultOk);
    EXPECT_EQ(object, static_cast<IHostApplication*>(&loader));
    EXPECT_EQ(loader.queryInterface(IComponentHandler::iid, &object), kResultOk);
    EXPECT_EQ(object, static_cast<IComponentHandler*>(&loader));
    EXPECT_EQ(loader.queryInterface(IUnitHandler::iid, &object), kResultOk);
    EXPECT_EQ(object, static_cast<IUnitHandler*>(&loader));
    EXPECT_EQ(loader.queryInterface(IEditController::iid, &object), kNoInterface);
    EXPECT_EQ(object, nullptr);
}

// The order counts: processing ends before the component is deactivated, the two sides are
// disconnected before either is terminated, and the handler is cleared while the controller is
// still alive.
TEST(FakeHostVST3, TeardownStopsDisconnectsAndTerminatesInOrder)
{
    ProbeFixture probe;
    // Without a block there would be no running processing, and the first step of the expected
    // list would not occur.
    probe.Run(); // processing runs
    probe.Record().teardownCount = 0;
    testing::internal::CaptureStdout();
    probe.host.reset();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Delete\n"), std::string::npos);
    const ProbeRecord& r = probe.Record();
    EXPECT_EQ(std::vector<int32_t>(r.teardown, r.teardown + std::min(r.teardownCount, 32)),
              (std::vector<int32_t>{Probe::kProcessingOff, Probe::kDeactivated, Probe::kProcessorDisconnected,
                                    Probe::kControllerDisconnected, Probe::kHandlerCleared,
                                    Probe::kControllerTerminated, Probe::kComponentTerminated}));
}

// Three threads use one host at the same time: blocks, the host's state, value and timer calls,
// and edits made by the plug-in. The checks at the end are few; much of the value lies in running
// it under a thread checker.
TEST(FakeHostConcurrency, AudioHostTimerAndPlugInThreads)
{
    ProbeFixture probe;
    probe.Run();
    probe.exports.OutputChange(Probe::kPressure, 0.5);
    // The packets are added before the threads start. From then on the block context is used by
    // the audio thread alone and needs no lock.
    for (int i = 0; i < 16; ++i)
        probe.context.midi.Add(i % 2 == 0 ? 0x90 : 0xB0, 1, static_cast<uint8_t>(i * 8), static_cast<uint32_t>(i));
    CVST3Loader& loader = *probe.host->GetHostContext();
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        for (int block = 0; block < 400; ++block)
            probe.Run(64);
        // The audio thread sets the length of the test; the other two repeat their calls until it
        // has played its 400 blocks.
        stop = true;
    });
    std::thread hostThread([&] {
        // Larger than the 12 bytes the probe's state needs, so that GetState succeeds and SetState
        // runs too.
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
    // The warm-up block and the 400 of the thread: no block was skipped because of the other
    // threads.
    EXPECT_EQ(probe.Record().processCalls, 401);
    // The plug-in thread finishes its round before it looks at the flag, so the last call it made
    // was endEdit.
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
        // A plain int is enough: the audio thread is the one that writes it, and it is read here
        // after the join.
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
        // One process call per block: a restart in progress must not make a block pass the plug-in
        // by.
        EXPECT_EQ(probe.Record().processCalls, before + blocks) << c.what;
        // After the last restart the next block still plays on the rebuilt buses and mapping.
        probe.Run(64);
        EXPECT_EQ(probe.Record().processCalls, before + blocks + 1) << c.what;
        EXPECT_EQ(probe.host->GetHostContext()->GetMidiMapping(0, 1), static_cast<int32_t>(Probe::kModWheel)) << c.what;
    }
}

} // namespace
