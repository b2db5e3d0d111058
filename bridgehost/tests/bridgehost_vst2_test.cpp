// The VST2 host emulation on the VST2 probes (identity, entries, start-up, the block, the host
// callback, the editor road and the state), and the real module through bridgehost-vst2.so.

#include "helpers/BundleTree.h"
#include "helpers/ProbeHost.h"
#include "probes/Vst2ProbeRecord.h"

#include "basictools/tests/helpers/ByteMutator.h"
#include "basictools/log/AudioThreadLog.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "bridgehost/src/BridgeHost_Parameters.h"
#include "bridgehost/src/vst2/CFakeHostVST2.h"
#include "dsp/tests/helpers/AllocationGuard.h"
#include "tools/aaxhost/AaxHost.h"
#include "basictools/tests/helpers/realtime/LockDetector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>

namespace
{
using namespace Corvane;
using namespace Corvane::BridgeHost;
using namespace Corvane::BridgeHost::test;
using namespace Corvane::BridgeHost::Vst2Probe;
namespace aax = platform::aax;
namespace harness = Corvane::Tools::AaxHost;

/// The probe module's record, through a handle of its own.
class Vst2ProbeExports
{
public:
    // Opening a path that is already loaded gives the same module again, so this handle and the
    // emulation's see one record. RTLD_LOCAL keeps the symbols of the different probes apart.
    explicit Vst2ProbeExports(const char* path) : mHandle(dlopen(path, RTLD_NOW | RTLD_LOCAL)) {}
    ~Vst2ProbeExports()
    {
        if (mHandle != nullptr)
            dlclose(mHandle);
    }
    Vst2ProbeExports(const Vst2ProbeExports&) = delete;
    Vst2ProbeExports& operator=(const Vst2ProbeExports&) = delete;

    Vst2ProbeRecord& Record() const
    {
        // The reference points into the module's memory and is valid only while the module is
        // loaded. The path must name a probe that exports this function, as the result of dlsym is
        // called unchecked.
        return *reinterpret_cast<Vst2ProbeGetRecordFunction>(dlsym(mHandle, "Vst2ProbeGetRecord"))();
    }

private:
    void* mHandle;
};

/// A view container that records the size requests.
class RecordingContainer final : public aax::AAX_IViewContainer
{
public:
    int32_t GetType() override { return aax::AAX_eViewContainer_Type_HWND; }
    // A made-up window handle. The tests only compare it with the parent that the probe's editor
    // received.
    void* GetPtr() override { return reinterpret_cast<void*>(uintptr_t{0x4200007}); }
    aax::AAX_Result GetModifiers(uint32_t* modifiers) override { return *modifiers = 0, aax::AAX_SUCCESS; }
    aax::AAX_Result SetViewSize(aax::AAX_Point& size) override
    {
        // Requests are kept in order, so a test can tell the first size from the latest and count
        // how often one was asked for.
        sizes.push_back(size);
        return aax::AAX_SUCCESS;
    }
    aax::AAX_Result HandleParameterMouseDown(aax::AAX_CParamID, uint32_t) override { return aax::AAX_SUCCESS; }
    aax::AAX_Result HandleParameterMouseDrag(aax::AAX_CParamID, uint32_t) override { return aax::AAX_SUCCESS; }
    aax::AAX_Result HandleParameterMouseUp(aax::AAX_CParamID, uint32_t) override { return aax::AAX_SUCCESS; }

    std::vector<aax::AAX_Point> sizes;
};

struct Vst2Fixture
{
    // The probe is opened before the emulation is made, because options such as kNoEffect must
    // already be in the record when the emulation's constructor calls the entry point.
    explicit Vst2Fixture(const char* path = BRIDGEHOST_VST2_PROBE, int32_t options = 0) : exports(path)
    {
        // The record belongs to the module and not to the fixture, so it can hold counts from
        // earlier use while the module stays loaded.
        Record() = Vst2ProbeRecord{};
        Record().options = options;
        host = std::make_unique<CFakeHostVST2>(owner, path);
        // One node fills both slots: it supplies the transport and collects the packets that the
        // effect sends. The cast matters because the slot is an untyped pointer and has to carry
        // the address of the interface part.
        context.fields[3] = static_cast<aax::AAX_IMIDINode*>(&output);
        context.fields[4] = static_cast<aax::AAX_IMIDINode*>(&output);
    }
    void Start()
    {
        host->Init();
        host->Setup();
        // Only the call list is emptied, so a test sees just the opcodes after start-up.
        // Parameters, process counts and the other fields keep their values.
        Record().callCount = 0;
    }
    Vst2ProbeRecord& Record() { return exports.Record(); }
    void Run(int32_t frames = 64)
    {
        context.frames = frames;
        host->Process(context.Fields());
    }
    std::vector<int32_t> Opcodes()
    {
        std::vector<int32_t> opcodes;
        // callCount can run past the calls that are stored, so reading stops at kMaxCalls and a
        // longer sequence appears cut off at its end.
        for (int32_t i = 0; i < std::min(Record().callCount, kMaxCalls); ++i)
            opcodes.push_back(Record().calls[i].opcode);
        return opcodes;
    }

    // The order of the members matters. exports comes first and is destroyed last, so the module
    // stays loaded while the emulation closes the effect; host comes last and goes before the
    // owner it refers to.
    Vst2ProbeExports exports;
    RecordingOwner owner;
    BlockContext context;
    OutputNode output;
    std::unique_ptr<CFakeHostVST2> host;
};

TEST(FakeHostVST2, IdentityVersionAndEntryOfEachProbe)
{
    struct Row
    {
        const char* path;
        int32_t uniqueId;
        const char* version;
        bool passes;
    };
    // The first identifier is the product's own, 0x54657333 or 1415934771, and passes. An
    // identifier of 0 passes as well, while 7 is refused and produces the warning.
    for (const Row& row : {Row{BRIDGEHOST_VST2_PROBE, static_cast<int32_t>(CCONST('T', 'e', 's', '3')), "V1.2.3", true},
                           Row{BRIDGEHOST_VST2_ZERO_PROBE, 0, "V10.0", true}, // "main" only
                           Row{BRIDGEHOST_VST2_SEVEN_PROBE, 7, "", false}})
    {
        Vst2Fixture probe(row.path);
        ASSERT_NE(probe.host->GetEffect(), nullptr) << row.path;
        EXPECT_EQ(probe.host->GetUniqueID(), row.uniqueId) << row.path;
        EXPECT_EQ(probe.host->GetVersion(), row.version) << row.path;
        // Opened before the identity check, so that the warning for the third row is caught. The
        // last expectation of the row also proves that the other two rows stay silent.
        LogCapture log({"fakehost"});
        std::string vendor = probe.host->GetVendor();
        EXPECT_EQ(vendor, "Corvane");
        EXPECT_EQ(PassesIdentityCheck(vendor, probe.host->GetUniqueID()), row.passes) << row.path;
        EXPECT_EQ(log.Contains("WARNING !!! AAX Plugins product ID different of VST unique id \n[LOG] ## VSTUniqueID = 7\n"
                               "[LOG] ## cWrapper_ProductID = 1415934771"),
                  !row.passes);
    }
    // The version is written byte by byte from the highest byte that is not zero: 0x010203 gives
    // 1.2.3, and 0x0A00 gives 10.0 because zeros after the first digit are kept. A version of 0
    // gives an empty text.
    for (const auto& [version, text] : std::vector<std::pair<int32_t, const char*>>{
             {0x010203, "V1.2.3"}, {0x0A00, "V10.0"}, {0, ""}, {0x01000000, "V1.0.0.0"}, {5, "V5"}})
        EXPECT_EQ(CFakeHostVST2::VersionText(version), text) << version;

    LogCapture log({"bundle", "process"});
    RecordingOwner owner;
    // A module without an entry point leaves an object that can still be asked: texts are empty,
    // and the identifier and the parameter count are -1.
    CFakeHostVST2 none(owner, BRIDGEHOST_VST2_NOENTRY_PROBE);
    EXPECT_EQ(none.GetEffect(), nullptr);
    EXPECT_TRUE(log.Contains(std::string("VST Plugin main entry not found (") + BRIDGEHOST_VST2_NOENTRY_PROBE + ")"));
    EXPECT_EQ(none.GetVendor(), "");
    EXPECT_EQ(none.GetUniqueID(), -1);
    EXPECT_EQ(none.GetParameterCount(), -1);
    CFakeHostVST2 missing(owner, "/nonexistent/strikefront.so");
    EXPECT_TRUE(log.HasMessage("process", CLog::kNotice, "Library not found - Path = /nonexistent/strikefront.so"));
    {
        // An entry point that gives no effect.
        Vst2Fixture noEffect(BRIDGEHOST_VST2_PROBE, kNoEffect);
        EXPECT_EQ(noEffect.host->GetEffect(), nullptr);
        EXPECT_TRUE(log.HasMessage("bundle", CLog::kError,
                                   std::string("Failed to create effect instance (") + BRIDGEHOST_VST2_PROBE + ")"));
        EXPECT_EQ(noEffect.host->GetUniqueID(), -1);
    }
    uint32_t size = 0;
    // Without an effect the state is only the 60 bytes around the effect's data. A null buffer
    // asks for the size alone.
    EXPECT_TRUE(missing.GetState(size, nullptr, 0));
    EXPECT_EQ(size, 60u);
}

TEST(FakeHostVST2, InitOpensAndRunsTheCheckSequenceOnlyWithBundleDebug)
{
    {
        Vst2Fixture probe;
        probe.host->Init();
        // The effect is opened before it is switched on, and the program is chosen last. With no
        // capture on the bundle category the check sequence does not run, hence no process calls.
        EXPECT_EQ(probe.Opcodes(), (std::vector<int32_t>{effOpen, effMainsChanged, effSetProgram}));
        EXPECT_EQ(probe.Record().calls[1].value, 1);
        EXPECT_EQ(probe.Record().processCalls, 0);
        probe.Record().callCount = 0;
        probe.host->Setup();
        // The sample rate is sent between two effMainsChanged calls, so the effect is told of the
        // new rate between a stop and a restart.
        EXPECT_EQ(probe.Opcodes(), (std::vector<int32_t>{effMainsChanged, effSetSampleRate, effMainsChanged}));
        EXPECT_EQ(probe.Record().calls[1].opt, 48000.0f);
        probe.Record().callCount = 0;
        probe.host->Quit();
        // Quit switches the effect off, value 0, before it closes it. No effEditClose appears
        // because no editor was opened.
        EXPECT_EQ(probe.Opcodes(), (std::vector<int32_t>{effMainsChanged, effClose}));
        EXPECT_EQ(probe.Record().calls[0].value, 0);
    }
    // Capturing the bundle category turns on its debug level, and that is what makes the next Init
    // run the whole check sequence.
    LogCapture log({"bundle", "init", "warning"});
    Vst2Fixture probe;
    // With no controller to ask for the rate, Setup falls back to 44100 instead of the 48000 seen
    // above.
    probe.owner.withController = false;
    probe.host->Init();
    // The check sequence processes five blocks of 512 frames, and the count of log lines below has
    // to agree with this number.
    EXPECT_EQ(probe.Record().processCalls, 5);
    EXPECT_EQ(probe.Record().lastFrames, 512);
    for (const char* line :
         {"*** This is a 64 Bit Build! ***",
          "VstIntPtr = 8 Bytes, VstInt32 = 4 Bytes, Pointer = 8 Bytes",
          "HOST> Init check sequence...", "HOST> Gathering properties...", "Effect Name = Vst2 Probe",
          "Vendor = Corvane", "Product = Probe Product", "numPrograms = 1 numParams = 3 numInputs = 2 numOutputs = 2",
          "Program 0: Default", "Param 1: Pan [0.5] normalized = ", "Can do receiveVstEvents... definitely not!",
          "Can do receiveVstMidiEvent... yes", "Can do midiProgramNames... definitely not!", "Iterate Program OK",
          "Iterate parameters OK", "Can-Do OK", "HOST> Resume effect...", "HOST> Suspend effect...", "HOST> Done..."})
        EXPECT_TRUE(log.Contains(line)) << line;
    EXPECT_EQ(log.CountMessage("bundle", CLog::kDebug, "HOST> Process Replacing..."), 5u) << "one line before each call";
    EXPECT_EQ(probe.Opcodes().back(), effSetProgram);
    probe.host->Setup();
    EXPECT_TRUE(log.Contains(" Setup hard-coded to 44100"));
    // Setup ends with off, rate, on, so the rate is the last call but one.
    EXPECT_EQ(probe.Record().calls[probe.Record().callCount - 2].opt, 44100.0f);
}

TEST(FakeHostVST2, AFailingSampleRateRaisesTheAaxAssertionAndKeepsTheStoredRate)
{
    harness::RecordingHostServices services;
    // The services are a global pointer to a local object. It is set back to null below, after the
    // fixture has gone, so that nothing can use the object once this test returns.
    aax::AAX_CHostServices::Set(&services);
    {
        Vst2Fixture probe;
        // The controller answers the rate request with an error, which must not stop Setup from
        // completing its three calls.
        probe.owner.controller.sampleRateResult = aax::AAX_ERROR_INVALID_PARAMETER_ID;
        probe.host->Init();
        // Assertions raised during Init are dropped, so the count of 1 below covers only Setup and
        // the end of the fixture.
        services.assertions.clear();
        probe.Record().callCount = 0;
        probe.host->Setup();
        EXPECT_EQ(probe.Opcodes(), (std::vector<int32_t>{effMainsChanged, effSetSampleRate, effMainsChanged}));
        // The failed request leaves the stored rate alone, and the effect is still given 44100
        // rather than no rate or the 48000 of a working controller.
        EXPECT_EQ(probe.Record().calls[1].opt, 44100.0f) << "the rate stored before";
    }
    aax::AAX_CHostServices::Set(nullptr);
    ASSERT_EQ(services.assertions.size(), 1u);
    EXPECT_EQ(services.assertions[0].note, "res == AAX_SUCCESS");
    EXPECT_EQ(services.assertions[0].file, "bridgehost/src/vst2/CFakeHostVST2");
    EXPECT_GT(services.assertions[0].line, 0);
}

TEST(FakeHostVST2, ABlockSendsEachPacketAsOneEventThenProcessesReplacing)
{
    Vst2Fixture probe;
    probe.Start();
    // A note-off at frame 12 with the last argument true, then a note-on at frame 20 with false.
    // The true comes back below as an event flag of 1.
    probe.context.midi.Add(0x80, 60, 64, 12, true);
    probe.context.midi.Add(0x90, 62, 100, 20, false);
    AudioThreadLog::GetInstance().Drain(); // what earlier blocks left waiting, before the capture
    // Held in an optional so that the capture can end before the second block, while the fixture
    // goes on.
    std::optional<LogCapture> log(std::in_place, std::vector<std::string>{"midi"});
    AudioThreadLog::GetInstance().ResetRateLimits();
    probe.Run(64);
    AudioThreadLog::GetInstance().Drain();
    EXPECT_TRUE(HasAudioThreadMessage(*log, "midi", CLog::kError, "VST2 > Push Input Event... NdNode = 2"));
    log.reset();
    const Vst2ProbeRecord& record = probe.Record();
    // Two packets give two event blocks with one event in each, not one block with two events.
    EXPECT_EQ(record.eventBlocks, 2);
    EXPECT_EQ(record.lastEventCount, 1);
    EXPECT_EQ(record.processCalls, 1);
    EXPECT_EQ(record.lastFrames, 64);
    EXPECT_EQ(probe.context.outputs[1][63], 0.5f);
    // Keeps only the note-off, so that lastEvent describes the first packet rather than the
    // note-on that would overwrite it.
    probe.context.midi.packets.resize(1);
    probe.Run(32);
    EXPECT_EQ(record.lastEvent.type, kVstMidiType);
    EXPECT_EQ(record.lastEvent.byteSize, 32);
    EXPECT_EQ(record.lastEvent.deltaFrames, 12);
    EXPECT_EQ(record.lastEvent.flags, 1);
    // For a note-off the third MIDI byte is also passed on as the release velocity, here 64.
    EXPECT_EQ(record.lastEvent.noteOffVelocity, 64);
    EXPECT_EQ(record.lastEvent.data[0], 0x80);
    EXPECT_EQ(record.lastEvent.data[1], 60);
    EXPECT_EQ(record.lastEvent.data[2], 64);

    // This road reaches the effect at once, without waiting for a block.
    probe.host->AddInputChangeForProcessing(1, 0.125);
    EXPECT_EQ(record.parameters[1], 0.125f);
    // The probe has three parameters, so index 9 has to be ignored instead of being handed to the
    // effect.
    probe.host->AddInputChangeForProcessing(9, 0.125);
    probe.host->SetParameter(0, 0.9);
    // SetParameter leaves the effect alone: its first parameter stays at 0.5 although 0.9 was
    // given. Only AddInputChangeForProcessing changes the effect's value.
    EXPECT_EQ(record.parameters[0], 0.5f);
}

TEST(FakeHostVST2, TheProcessPathNeitherAllocatesNorLocks)
{
    Vst2Fixture probe;
    probe.Start();
    // A hundred notes in one block are a heavy load for the event road. Their offsets stay inside
    // the 64 frames: note 70 falls on frame 6.
    for (int i = 0; i < 100; ++i)
        probe.context.midi.Add(0x90, static_cast<uint8_t>(i), 100, static_cast<uint32_t>(i % 64));
    // One block runs before the guards exist, so whatever is set up only on first use is not
    // counted against the process path.
    probe.Run(64);
    {
        Corvane::test::AllocationGuard allocations;
        HostingTest::LockDetector locks;
        probe.Run(64);
        EXPECT_EQ(allocations.Allocations(), 0u);
        // Where the detector cannot work its count would mean nothing, so the check is left out
        // and only the allocations are judged.
        if (HostingTest::LockDetector::Available())
        {
            EXPECT_EQ(locks.Calls(), 0u) << locks.FirstCall();
        }
    }
    // Both blocks sent all their packets, 2 x 100, so the guarded block did do the full work.
    EXPECT_EQ(probe.Record().eventBlocks, 200);
}

TEST(FakeHostVST2, TheHostCallbackAnswersEachOpcode)
{
    // Before Init the user field is not set: only the version, idle and the names are answered.
    Vst2Fixture probe(BRIDGEHOST_VST2_PROBE, kAskOnVendor);
    probe.host->GetVendor();
    const Vst2ProbeRecord& record = probe.Record();
    // The rows follow kAskedOpcodes. Before Init the host cannot get from the effect back to the
    // emulation, so automation, time, window size and sample rate all give 0.
    const int64_t before[kAskedCount] = {2400, 1, 1, 1, 0, 0, 0, 0, 0};
    for (int i = 0; i < kAskedCount; ++i)
        EXPECT_EQ(record.answers[i], before[i]) << kAskedOpcodes[i];
    EXPECT_STREQ(record.hostVendor, "Corvane AAX Wrapper");
    // The probe did ask for automation, but without the link to the emulation nothing may reach
    // the owner.
    EXPECT_TRUE(probe.owner.calls.empty());

    probe.Start();
    // Cleared so that the name compared below must come from the second round.
    probe.Record().hostVendor[0] = 0;
    LogCapture log({"fakehost"});
    probe.host->GetVendor();
    // 1, 3, 32, 33, automate, get time, size window, sample rate, an unknown one.
    EXPECT_EQ(record.answers[0], 2400);
    EXPECT_EQ(record.answers[1], 1);
    EXPECT_EQ(record.answers[2], 1);
    EXPECT_EQ(record.answers[3], 1);
    // Automation answers 0 even when it succeeds; the proof that it worked is the owner's recorded
    // call with parameter 3 and 0.75.
    EXPECT_EQ(record.answers[4], 0);
    // The answer is the address of the time information, so all that can be checked is that it is
    // not null.
    EXPECT_NE(record.answers[5], 0);
    EXPECT_EQ(record.answers[6], 1);
    EXPECT_EQ(record.answers[7], 48000);
    EXPECT_EQ(record.answers[8], 0);
    EXPECT_STREQ(record.hostVendor, "Corvane AAX Wrapper");
    EXPECT_EQ(probe.owner.calls, (std::vector<std::string>{"set 3 0.750000"}));
    EXPECT_TRUE(log.Contains("Plugin asked us to automate parameter 3 "));
    EXPECT_TRUE(log.Contains("VST2 - audioMasterGetSampleRate "));

    // The parameters object refuses the value: the AAX assertion is raised and the answer stays 0.
    RecordingHostServices services;
    // Installed only around this one request, so the single assertion expected below must stem
    // from the refused value.
    aax::AAX_CHostServices::Set(&services);
    probe.owner.setResult = aax::AAX_ERROR_INVALID_PARAMETER_ID;
    probe.host->GetVendor();
    aax::AAX_CHostServices::Set(nullptr);
    EXPECT_EQ(record.answers[4], 0);
    ASSERT_EQ(services.assertions.size(), 1u);
    EXPECT_EQ(services.assertions[0].note, "res == AAX_SUCCESS");
    EXPECT_EQ(services.assertions[0].file, "bridgehost/src/vst2/CFakeHostVST2");
}

TEST(FakeHostVST2, WhatTheEffectAsksDuringABlockReachesTheAaxSide)
{
    // With kCallHost the probe calls back from inside its process call, asking for the time,
    // setting a parameter, sending events and requesting a window size.
    Vst2Fixture probe(BRIDGEHOST_VST2_PROBE, kCallHost);
    probe.Start();
    RecordingContainer container;
    // The size request needs a container to go to, so the editor has to be open before the blocks
    // run.
    probe.host->CreateGUI(&container);
    for (const bool playing : {false, true})
    {
        probe.output.transport.playing = playing;
        // Both lists are emptied in each round; otherwise the second round would find four packets
        // and two owner calls.
        probe.output.posted.clear();
        probe.owner.calls.clear();
        probe.Run(64);
        const Vst2ProbeRecord& record = probe.Record();
        ASSERT_FALSE(record.timeNull);
        // The common part 0x2600 marks the position in quarters, the tempo and the time signature
        // as valid (0x200 + 0x400 + 0x2000). The added 0x2 says that the transport is playing.
        EXPECT_EQ(record.timeFlags, playing ? 0x2602 : 0x2600);
        EXPECT_DOUBLE_EQ(record.timePpq, 2.0) << "the tick position, also while playing";
        EXPECT_DOUBLE_EQ(record.timeSamplePos, 4800.0);
        EXPECT_EQ(record.timeTempo, 90.0);
        EXPECT_EQ(record.timeSigNumerator, 3);
        EXPECT_EQ(record.timeSigDenominator, 4);
        EXPECT_EQ(record.timeSampleRate, 48000.0);
        EXPECT_EQ(probe.owner.calls, (std::vector<std::string>{"set 2 0.250000"}));
        // The note (4 bytes at 5) and the 2-byte event (at 7); the null, negative-size and
        // negative-count events are skipped.
        ASSERT_EQ(probe.output.posted.size(), 2u);
        EXPECT_EQ(probe.output.posted[0].mTimestamp, 5u);
        EXPECT_EQ(probe.output.posted[0].mLength, 4u);
        EXPECT_EQ(probe.output.posted[0].mData[0], 0x90);
        EXPECT_EQ(probe.output.posted[0].mData[1], 64);
        EXPECT_EQ(probe.output.posted[0].mData[2], 100);
        EXPECT_EQ(probe.output.posted[1].mTimestamp, 7u);
        EXPECT_EQ(probe.output.posted[1].mLength, 2u);
    }
    ASSERT_FALSE(container.sizes.empty());
    // The last request is the one the probe made during the block, 300 x 200, which differs from
    // the size of its editor rectangle.
    EXPECT_EQ(container.sizes.back().horz, 300.0f);
    EXPECT_EQ(container.sizes.back().vert, 200.0f);
    probe.host->CloseGUI();
}

TEST(FakeHostVST2, TheEditorOpensInTheContainerAndTakesItsRectangleAtTheFirstTimer)
{
    Vst2Fixture probe;
    probe.Start();
    RecordingContainer container;
    probe.host->CreateGUI(&container);
    // The rectangle is read before the editor opens, but no size is requested yet; that waits for
    // the first timer call.
    EXPECT_EQ(probe.Opcodes(), (std::vector<int32_t>{effEditGetRect, effCanDo, effEditOpen}));
    EXPECT_EQ(probe.Record().editorParent, container.GetPtr());
    EXPECT_TRUE(probe.host->IsResizePending());
    probe.Record().callCount = 0;
    probe.host->TimerWakeup();
    // With a resize pending the timer reads the rectangle again after the idle call, and passes
    // that size to the container.
    EXPECT_EQ(probe.Opcodes(), (std::vector<int32_t>{effEditIdle, effEditGetRect}));
    ASSERT_EQ(container.sizes.size(), 1u);
    EXPECT_EQ(container.sizes[0].horz, static_cast<float>(kEditorWidth));
    EXPECT_EQ(container.sizes[0].vert, static_cast<float>(kEditorHeight));
    probe.Record().callCount = 0;
    probe.host->TimerWakeup();
    probe.host->TimerWakeup();
    // The pending resize is used up by then, so later timer calls only idle the editor and the
    // container gets no second request.
    EXPECT_EQ(probe.Opcodes(), (std::vector<int32_t>{effEditIdle, effEditIdle}));
    EXPECT_EQ(container.sizes.size(), 1u);
    float width = 0.0f;
    float height = 0.0f;
    probe.host->GetViewSize(width, height);
    EXPECT_EQ(width, static_cast<float>(kEditorWidth));
    EXPECT_EQ(height, static_cast<float>(kEditorHeight));

    // Opening again sets the pending resize once more. Without this step the check after closing
    // could not show that CloseGUI clears it.
    probe.host->CreateGUI(&container);
    probe.Record().callCount = 0;
    probe.host->CloseGUI();
    EXPECT_EQ(probe.Opcodes(), (std::vector<int32_t>{effEditClose}));
    EXPECT_FALSE(probe.host->IsResizePending());
    EXPECT_EQ(probe.Record().editorParent, nullptr);
    probe.host->TimerWakeup();
    EXPECT_EQ(container.sizes.size(), 1u) << "closing cleared the pending resize";

    // Asked to close, the host tells the effect even with no editor open; quitting closes only an
    // open one.
    probe.Record().callCount = 0;
    probe.host->CloseGUI();
    EXPECT_EQ(probe.Opcodes(), (std::vector<int32_t>{effEditClose}));
    probe.Record().callCount = 0;
    probe.host->Quit();
    // Copied out because std::count needs two iterators into the same vector, and Opcodes builds a
    // new one on each call.
    const std::vector<int32_t> quitting = probe.Opcodes();
    EXPECT_EQ(std::count(quitting.begin(), quitting.end(), effEditClose), 0);
}

TEST(FakeHostVST2, ItsStepsAreLogged)
{
    AudioThreadLog::GetInstance().Drain(); // what earlier blocks left waiting, before the capture
    LogCapture log({"bundle", "gui", "fakehost", "process"});
    AudioThreadLog::GetInstance().ResetRateLimits();
    {
        Vst2Fixture probe(BRIDGEHOST_VST2_PROBE, kAskOnVendor);
        probe.Start();
        probe.Run();
        probe.host->GetVersion();
        probe.host->AddInputChangeForProcessing(1, 0.125);
        probe.host->GetVendor(); // asks the host opcodes, the size window and an unknown one among them
        RecordingContainer container;
        probe.host->CreateGUI(&container);
        probe.host->TimerWakeup();
        float width = 0.0f;
        float height = 0.0f;
        probe.host->GetViewSize(width, height);
        probe.host->CloseGUI();
        // Empties the queue of the process path while the capture is open, so that the line about
        // replacing can be found below.
        AudioThreadLog::GetInstance().Drain();
    }
    const struct
    {
        const char* category;
        int level;
        const char* message;
    } lines[] = {
        {"bundle", CLog::kInfo, "HOST> Load library..."},
        {"process", CLog::kInfo, "Loaded."},
        {"bundle", CLog::kDebug, "HOST> Create effect in progress..."},
        {"bundle", CLog::kNotice, "Audio Effect ok"},
        {"bundle", CLog::kDebug, "HOST> Create effect done"},
        {"process", CLog::kDebug, "VST2> AddInputChangeForProcessing... 1 0.125"},
        {"gui", CLog::kInfo, "VST2 - TimerWakeup set view size to 200x120"},
        {"gui", CLog::kInfo, "Ask Get View Size..."},
        {"gui", CLog::kInfo, "VST2 Get View Size Width = 200 - Height = 120"},
        {"gui", CLog::kDebug, "eRect->top = 0 eRect->left = 0 eRect->bottom = 120 eRect->right = 200"},
        {"bundle", CLog::kInfo, "HOST> Unload library..."},
    };
    for (const auto& line : lines)
        EXPECT_TRUE(log.HasMessage(line.category, line.level, line.message)) << line.message;
    // Lines from the process path are looked up with a helper of their own, unlike the directly
    // written ones in the table.
    EXPECT_TRUE(HasAudioThreadMessage(log, "process", CLog::kDebug, "VST2> Process Replacing..."));
    EXPECT_TRUE(log.Contains("HOST> Close editor..."));
    EXPECT_TRUE(log.Contains("Vendor version = _"));
    EXPECT_TRUE(log.Contains("VST2 - staticHostCallback - audioMasterSizeWindow \n[LOG] ## index = "));
    EXPECT_TRUE(log.Contains("VST2 - staticHostCallback - .. opcode = 23"));
}

TEST(FakeHostVST2, AnEditorWithoutRectangleRaisesTheCheckAndWritesNoSize)
{
    Vst2Fixture probe(BRIDGEHOST_VST2_PROBE, kNoRectangle);
    probe.Start();
    LogCapture log({"gui"});
    // -1 can never be a real size, so finding it again proves that the arguments were not touched.
    float width = -1.0f;
    float height = -1.0f;
    probe.host->GetViewSize(width, height);
    EXPECT_EQ(width, -1.0f);
    EXPECT_EQ(height, -1.0f);
    EXPECT_TRUE(log.Contains("assert fail  => eRect != 0\nat file : CFakeHostVST2.cpp:"));
    EXPECT_FALSE(log.Contains("VST2 Get View Size Width = "));
}

TEST(FakeHostVST2, TheStateIsTheEffectsChunkAndForgedSizesAreRefused)
{
    Vst2Fixture probe;
    probe.Start();
    uint32_t size = 0;
    ASSERT_TRUE(probe.host->GetState(size, nullptr, 0));
    // 60 bytes of frame and the 6 bytes of PROBE1. The reported size includes the frame, but the
    // buffer below needs room only for the 6 bytes.
    EXPECT_EQ(size, 66u);
    std::vector<unsigned char> data(10, 0xEE);
    ASSERT_TRUE(probe.host->GetState(size, data.data(), 6));
    EXPECT_EQ(std::string(data.begin(), data.begin() + 6), "PROBE1");
    // The buffer is larger than the size passed in, so an extra byte written behind the chunk
    // would replace this 0xEE.
    EXPECT_EQ(data[6], 0xEE);
    std::vector<unsigned char> small(5, 0xEE);
    // Five bytes cannot hold the chunk of six. The call fails as a whole instead of giving a
    // shortened state.
    EXPECT_FALSE(probe.host->GetState(size, small.data(), 5));
    EXPECT_EQ(small, std::vector<unsigned char>(5, 0xEE)) << "nothing written";

    std::vector<unsigned char> chunk = {'A', 'B', 'C', 'D', 'E', 'F'};
    // The size includes the 60 bytes of frame, so 66 hands 66 - 60 = 6 bytes to the effect.
    EXPECT_TRUE(probe.host->SetState(66, chunk.data()));
    EXPECT_EQ(probe.Record().setChunkSize, 6);
    EXPECT_EQ(probe.Record().setChunkStart[0], 'A');
    // Any call that reached the effect would overwrite this -1.
    probe.Record().setChunkSize = -1;
    // 59 and 0 are smaller than the frame, so an unsigned subtraction of 60 would wrap: 59 - 60
    // gives 4294967295. The other two are negative when read as signed 32-bit numbers.
    for (const uint32_t forged : {59u, 0u, static_cast<uint32_t>(-1), 0x80000000u})
    {
        EXPECT_FALSE(probe.host->SetState(forged, chunk.data())) << forged;
        EXPECT_EQ(probe.Record().setChunkSize, -1) << forged;
    }
}

TEST(FakeHostVST2, ParameterInfoIsBoundedAndUnterminatedTextsAreReadSafely)
{
    Vst2Fixture probe;
    probe.Start();
    std::string name;
    float value = 0.0f;
    bool automatable = false;
    ASSERT_TRUE(probe.host->GetParameterInfo(1, name, value, automatable));
    EXPECT_EQ(name, "Pan");
    EXPECT_EQ(value, 0.5f);
    EXPECT_TRUE(automatable);
    probe.Record().callCount = 0;
    {
        // Level except is on: the check throws, and the entry point catches it and answers false.
        LogCapture log({"fakehost"});
        // The two values next to the valid range, one below the first parameter and one past the
        // last.
        for (const int32_t index : {-1, kParameterCount})
            EXPECT_FALSE(probe.host->GetParameterInfo(index, name, value, automatable)) << index;
        EXPECT_TRUE(log.Contains("assert fail  => 0<=inID && inID<GetParameterCount()\nat file : CFakeHostVST2.cpp:"));
        EXPECT_TRUE(log.Contains("Exception in GetParameterInfo - 0<=inID && inID<GetParameterCount()"));
    }
    // The same indexes again with the capture gone: the answer is false on this path too.
    for (const int32_t index : {-1, kParameterCount})
        EXPECT_FALSE(probe.host->GetParameterInfo(index, name, value, automatable)) << index;
    EXPECT_EQ(probe.Record().callCount, 0) << "no call for an index out of range";

    // The record is shared with the loaded effect, so the option takes effect at once. The probe
    // then returns texts without an end mark, and the reader has to stop by itself at 64
    // characters.
    probe.Record().options = kUnterminated;
    ASSERT_TRUE(probe.host->GetParameterInfo(0, name, value, automatable));
    EXPECT_EQ(name, std::string(64, 'x'));
    EXPECT_EQ(probe.host->GetVendor(), std::string(64, 'x'));
}

// ---- The real module through bridgehost-vst2.so ----------------------------------------------

TEST(BridgeVst2Bundle, TheInstrumentPassesTheIdentityCheckPlaysAndRestoresItsChunk)
{
    BundleTree bundle(BRIDGEHOST_VST2_MODULE, "bridgehost-vst2.so");
    harness::AaxHost host;
    std::string error;
    ASSERT_TRUE(bundle.LoadBridge(host, error)) << error;
    // Created after the host and the bundle, so it is destroyed before them, while the bridge and
    // the module are still loaded.
    auto instance = BundleTree::CreateFirstEffect(host, error);
    ASSERT_NE(instance, nullptr) << error;
    aax::AAX_IEffectParameters& parameters = instance->Parameters();
    int32_t count = 0;
    parameters.GetNumberOfParameters(&count);
    ASSERT_GT(count, 10) << "the master bypass and the effect's parameters: the identity check passed";
    char id[32] = {};
    char name[64] = {};
    parameters.GetParameterIDFromIndex(0, id, sizeof id);
    parameters.GetParameterName(id, name, sizeof name);
    EXPECT_STREQ(name, "Master Bypass");
    bool named = false;
    // Starts at 1 because index 0 is the bridge's own Master Bypass, and stops at the first match.
    // The order of the effect's parameters is therefore left open.
    for (int32_t index = 1; index < count && !named; ++index)
    {
        parameters.GetParameterIDFromIndex(index, id, sizeof id);
        parameters.GetParameterName(id, name, sizeof name);
        named = std::string(name) == "Master Volume";
    }
    EXPECT_TRUE(named) << "the effect's parameters keep their names";

    harness::HostMidiNode* midi = instance->MidiNode(2);
    ASSERT_NE(midi, nullptr);
    // One note-on at frame 0, with 3 of the 4 data bytes in use: note 60 at velocity 110.
    midi->incoming.assign(1, aax::AAX_CMidiPacket{0, 3, {0x90, 60, 110, 0}, false});
    float peak[2] = {};
    for (int block = 0; block < 200; ++block)
    {
        ASSERT_TRUE(harness::ProcessInstances({instance.get()}, 64));
        // The note is delivered in the first block only; left in place it would start anew in
        // every block. The peaks are then taken over 200 x 64 = 12800 frames, which allows for a
        // slow attack.
        midi->incoming.clear();
        for (size_t c = 0; c < 2; ++c)
            for (size_t i = 0; i < 64; ++i)
                peak[c] = std::max(peak[c], std::abs(instance->Outputs()[c][i]));
    }
    EXPECT_GT(peak[0], 1e-4f);
    EXPECT_GT(peak[1], 1e-4f);

    // The effect's chunk from offset 0: its two 64-bit sizes, then both states.
    std::vector<unsigned char> state;
    ASSERT_EQ(instance->SaveChunk(aax::AAX_FourCC("Tes3"), state), aax::AAX_SUCCESS);
    const auto* chunk = reinterpret_cast<const aax::AAX_SPlugInChunk*>(state.data());
    uint64_t sizes[2] = {};
    // The effect's data starts at byte 56 of the chunk. The sizes are copied out because a byte
    // buffer read as 64-bit numbers might not be aligned.
    std::memcpy(sizes, state.data() + 56, sizeof sizes);
    // The total is the 60 bytes of frame, 16 bytes for the two sizes and both states. With states
    // of 100 and 40 bytes it would be 216.
    EXPECT_EQ(static_cast<uint64_t>(chunk->fSize), sizes[0] + sizes[1] + 16 + 60);

    std::vector<unsigned char> changed;
    ChangeUntilTheStateDiffers(*instance, state, changed);
    // If nothing had changed, finding the old state again at the end would prove nothing about the
    // restore.
    ASSERT_NE(changed, state) << "no parameter changes the chunk";
    ASSERT_EQ(instance->RestoreChunk(aax::AAX_FourCC("Tes3"), state), aax::AAX_SUCCESS);
    // One block is processed between restoring and saving, so the comparison also covers what
    // processing does to the restored state.
    ASSERT_TRUE(harness::ProcessInstances({instance.get()}, 64));
    std::vector<unsigned char> restored;
    ASSERT_EQ(instance->SaveChunk(aax::AAX_FourCC("Tes3"), restored), aax::AAX_SUCCESS);
    EXPECT_EQ(restored, state) << "the changed parameter came back";
}

TEST(BridgeVst2Bundle, MutatedChunksAreRefusedOrReadAndNeverBreakTheInstance)
{
    BundleTree bundle(BRIDGEHOST_VST2_MODULE, "bridgehost-vst2.so");
    harness::AaxHost host;
    std::string error;
    ASSERT_TRUE(bundle.LoadBridge(host, error)) << error;
    auto instance = BundleTree::CreateFirstEffect(host, error);
    ASSERT_NE(instance, nullptr) << error;
    std::vector<unsigned char> state;
    ASSERT_EQ(instance->SaveChunk(aax::AAX_FourCC("Tes3"), state), aax::AAX_SUCCESS);
    // The mutator works on strings. Every run starts from this untouched copy, so changes do not
    // pile up from one run to the next.
    const std::string original(state.begin(), state.end());

    // The real chunk through the AAX side, the bridge's VST2 road and the instrument's reader.
    LogCapture quiet({"fakehost", "state", "preset", "parameters", "internal"});
    // A fixed seed gives the same mutations on each run, so a failure can be repeated.
    Corvane::ByteMutator mutator(20261231);
    int refused = 0;
    for (int run = 0; run < 2000; ++run)
    {
        const std::string bytes = mutator.Mutate(original);
        std::vector<unsigned char> mutated(bytes.begin(), bytes.end());
        refused += instance->RestoreChunk(aax::AAX_FourCC("Tes3"), mutated) != aax::AAX_SUCCESS ? 1 : 0;
        // A block is processed after runs 0, 100 and so on up to 1900, 20 in all. This shows that
        // the instance still works with whatever the accepted chunks left in it.
        if (run % 100 == 0)
        {
            ASSERT_TRUE(harness::ProcessInstances({instance.get()}, 64)) << run;
        }
    }
    // Both bounds are needed. With no refusals the damage would never touch the checked sizes, and
    // with 2000 the instrument would never get a damaged chunk to read.
    EXPECT_GT(refused, 0) << "the mutations reach the chunk's frame";
    EXPECT_LT(refused, 2000) << "and the instrument's reader behind it";
    // The intact chunk must still be accepted after all the damaged ones, and must replace every
    // value they left behind.
    ASSERT_EQ(instance->RestoreChunk(aax::AAX_FourCC("Tes3"), state), aax::AAX_SUCCESS);
    ASSERT_TRUE(harness::ProcessInstances({instance.get()}, 64));
    std::vector<unsigned char> restored;
    ASSERT_EQ(instance->SaveChunk(aax::AAX_FourCC("Tes3"), restored), aax::AAX_SUCCESS);
    EXPECT_EQ(restored, state) << "the instance still reads and gives its state";
}

} // namespace
