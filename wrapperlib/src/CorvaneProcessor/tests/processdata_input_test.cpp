// Values on their way to a processor: pushes from the user-interface side, the host's changes
// with MIDI learn, forwarding between slots, and the per-block parameter packets.
#include "helpers/hosting/ProcessDataFixture.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "helpers/midi/TestAssignmentManager.h"
#include "wrapperlib/src/CorvaneProcessor/Mixer/ProcessDataManagerRoad.h"
#include "wrapperlib/src/CorvaneProcessor/Hosting/PlugInHandler.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

using namespace HostingTest;

namespace
{

class InputTest : public ::testing::Test, protected ProcessDataRig
{
protected:
    void SetUp() override { StartSlotZero(); }

    bool Push(ParamId id, float value) { return manager.PushParamDataToProcessorFromUIThread(id, &value, sizeof(value)); }

};
} // namespace

TEST_F(InputTest, UserInterfaceValuesReachTheProcessorScaled)
{
    EXPECT_TRUE(Push(TestInstrument::kVolume, 0.25f));
    EXPECT_TRUE(Push(TestInstrument::kMode, 1.0f));
    EXPECT_TRUE(library.Calls(FakeProcessor::kOpSetParamValue).empty()); // queued until the block
    host.Begin(64);
    ASSERT_TRUE(mixer.RunSlot(host, 0));
    EXPECT_EQ(ProcessorValues(), (std::vector<std::pair<uint32_t, float>>{{0, 0.25f}, {1, 1.0f}}));
}

TEST_F(InputTest, DataValuesGoOnceAndComeBackForFreeing)
{
    const uint8_t bytes[8] = {7, 1, 2, 3, 4, 5, 6, 7};
    EXPECT_TRUE(manager.PushParamDataToProcessorFromUIThread(TestInstrument::kTable, bytes, sizeof(bytes)));
    host.Begin(128);
    ASSERT_TRUE(mixer.RunSlot(host, 0));
    const auto data = library.Calls(FakeProcessor::kOpSetParamData);
    ASSERT_EQ(data.size(), 1u);
    EXPECT_EQ(data[0].a, 4u);
    EXPECT_EQ(data[0].b, 8u);
    EXPECT_EQ(data[0].c, 7u);
    EXPECT_FALSE(manager.GetBlock().dataReturn[0].Empty());
    manager.timerCallback();
    EXPECT_TRUE(manager.GetBlock().dataReturn[0].Empty());
}

TEST_F(InputTest, PushesThatAreRefused)
{
    LogCapture log({"internal", "message"});
    const double wide = 0.5;
    EXPECT_FALSE(manager.PushParamDataToProcessorFromUIThread(TestInstrument::kVolume, &wide, sizeof(wide)));
    EXPECT_TRUE(log.Contains("message and data size are not coherent for param Volume"));
    EXPECT_FALSE(Push(MakeParamId(5, 0, false), 0.5f)); // no such slot
    EXPECT_TRUE(log.Contains("out of range param id 5000000"));
    EXPECT_TRUE(log.Contains("[LOG] ## slot_id = 5"));
    EXPECT_FALSE(Push(MakeParamId(1, 0, false), 0.5f)); // slot 1 holds no instrument: no descriptor
    EXPECT_FALSE(Push(TestInstrument::kUnbound + 1000, 0.5f));
    EXPECT_EQ(log.CountMessage("internal", CLog::kError,
                               "message could not be delivered because descriptor does not exist for param "),
              2u);

    // A value recorded for another instrument than the slot holds when the block runs.
    EXPECT_TRUE(Push(TestInstrument::kVolume, 0.5f));
    controller.current[0] = 74;
    host.Begin(64);
    mixer.RunSlot(host, 0);
    FlushAudioLog();
    EXPECT_TRUE(log.Contains(" GUI pushed an internal parameter for the wrong instrument"));
    EXPECT_TRUE(ProcessorValues().empty());
}

TEST_F(InputTest, AFullDataQueueRefusesAndReleasesTheCopy)
{
    LogCapture log({"message"});
    const uint8_t bytes[8] = {};
    for (std::size_t i = 0; i < ProcessDataManager::kMessageInputCapacity; ++i)
        ASSERT_TRUE(manager.PushParamDataToProcessorFromUIThread(TestInstrument::kTable, bytes, sizeof(bytes)));
    EXPECT_FALSE(manager.PushParamDataToProcessorFromUIThread(TestInstrument::kTable, bytes, sizeof(bytes)));
    EXPECT_TRUE(log.Contains(" Push failed in mMessageInputQueue for param Table"));
    // The queued copies are freed with the manager (the sanitizer build checks it).
}

TEST_F(InputTest, KeyboardNotesBecomeMidiOnEveryQueueOfTheMainSlot)
{
    EXPECT_TRUE(Push(TestInstrument::kFirstKeyboardNote + 60, 1.0f));
    EXPECT_TRUE(Push(TestInstrument::kFirstKeyboardNote + 60, 0.0f));
    for (uint32_t slot = 0; slot < 4; ++slot)
    {
        auto& queue = manager.GetBlock().uiMidi[slot];
        CorvaneMIDIPacket on;
        CorvaneMIDIPacket off;
        ASSERT_TRUE(queue.TryPop(on)) << slot;
        ASSERT_TRUE(queue.TryPop(off)) << slot;
        EXPECT_EQ(on.status, 0x90);
        EXPECT_EQ(on.data1, 60);
        EXPECT_EQ(on.data2, 127);
        EXPECT_EQ(off.status, 0x80);
    }
}

TEST_F(InputTest, KeyboardNoteValuesOutsideTheRangeGiveTheNearestVelocity)
{
    const struct
    {
        float value;
        uint8_t status;
        uint8_t velocity;
    } cases[] = {
        {3.0f, 0x90, 127}, {1.5f, 0x90, 127}, {std::nanf(""), 0x80, 0}, {-0.5f, 0x80, 0}, {0.5f, 0x90, 63},
    };
    for (const auto& c : cases)
    {
        EXPECT_TRUE(Push(TestInstrument::kFirstKeyboardNote + 64, c.value));
        for (uint32_t slot = 0; slot < 4; ++slot)
        {
            CorvaneMIDIPacket packet;
            ASSERT_TRUE(manager.GetBlock().uiMidi[slot].TryPop(packet)) << c.value;
            EXPECT_EQ(packet.status, c.status) << c.value;
            EXPECT_EQ(packet.data1, 64) << c.value;
            EXPECT_EQ(packet.data2, c.velocity) << c.value;
        }
    }
}

TEST_F(InputTest, BeforeTheFirstProcessValuesGoStraightToTheHandler)
{
    controller.processCalled = false;
    EXPECT_TRUE(Push(TestInstrument::kVolume, 0.75f));
    EXPECT_EQ(ProcessorValues(), (std::vector<std::pair<uint32_t, float>>{{0, 0.75f}}));
    EXPECT_TRUE(manager.GetBlock().paramInput[0].Empty());
    EXPECT_EQ(slots.locks[0].GetState(), SlotLock::kFree);
}

TEST_F(InputTest, TheDirectPathWaitsForABlockAlreadyRunning)
{
    controller.processCalled = false;
    ASSERT_TRUE(slots.locks[0].TryLockForAudio()); // a first block is running
    std::atomic<bool> done{false};
    std::thread ui([&] {
        Push(TestInstrument::kVolume, 0.5f);
        done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(done.load());
    EXPECT_TRUE(ProcessorValues().empty());
    slots.locks[0].ReleaseFromAudio();
    ui.join();
    EXPECT_TRUE(done.load());
    EXPECT_EQ(ProcessorValues().size(), 1u);
}

TEST_F(InputTest, HostChangesBecomePacketsAtTheirOffsets)
{
    host.Begin(128);
    host.changes.Add(TestInstrument::kVolume, {{0, 0.2}, {64, 0.6}});
    ASSERT_TRUE(mixer.RunSlot(host, 0));
    EXPECT_EQ(ProcessorValues(), (std::vector<std::pair<uint32_t, float>>{{0, 0.2f}, {0, 0.6f}}));
    EXPECT_FLOAT_EQ(manager.GetValueCaches()[0].host[TestInstrument::kVolume], 0.6f);
}

TEST_F(InputTest, AllNotesOffIsAPressAndARelease)
{
    host.Begin(64);
    host.changes.Add(TestInstrument::kAllNotesOff, {{5, 1.0}});
    ASSERT_TRUE(mixer.RunSlot(host, 0));
    const auto& record = mixer.Record(0).Data();
    ASSERT_EQ(record.paramsIn.count, 2u);
    EXPECT_EQ(record.paramsIn.packets[0].index, 2u);
    EXPECT_FLOAT_EQ(record.paramsIn.packets[0].value, 1.0f);
    EXPECT_FLOAT_EQ(record.paramsIn.packets[1].value, 0.0f);
    EXPECT_EQ(record.paramsIn.packets[1].reserved, 5);
    EXPECT_FLOAT_EQ(manager.GetValueCaches()[0].host[TestInstrument::kAllNotesOff], 0.0f);
}

TEST_F(InputTest, NotTransmittedValuesAreEchoedAndUnboundOnesReported)
{
    LogCapture log({"process"});
    host.Begin(64);
    host.changes.Add(TestInstrument::kEcho, {{0, 0.3}});
    host.changes.Add(TestInstrument::kUnbound, {{0, 0.3}});
    auto& data = mixer.Record(0);
    EXPECT_FALSE(manager.SetUpCorvaneProcessData(host.Data(), data, 0, handler.get(), true));
    FlushAudioLog();
    EXPECT_TRUE(log.Contains("can't forward parameter Unbound as it was not connected to a processor param"));
    ParameterPacket echoed;
    ASSERT_TRUE(manager.GetBlock().paramOutput[0].TryPop(echoed));
    EXPECT_EQ(echoed.index, static_cast<uint32_t>(TestInstrument::kEcho));
    EXPECT_FLOAT_EQ(echoed.value, 0.3f);
}

TEST_F(InputTest, ChangesOfAnotherSlotAreForwardedToItsNextBlock)
{
    const auto second = StartPart(2);

    host.Begin(64);
    host.changes.Add(static_cast<uint32_t>(AddSlotToParamId(TestInstrument::kVolume, 2)), {{17, 0.9}});
    ASSERT_TRUE(mixer.RunSlot(host, 0));
    EXPECT_TRUE(ProcessorValues().empty());
    EXPECT_FALSE(manager.GetBlock().forwardedParams[2].Empty());

    host.Begin(64);
    ASSERT_TRUE(mixer.RunSlot(host, 2));
    const auto& record = mixer.Record(2).Data();
    ASSERT_GE(record.paramsIn.count, 1u);
    EXPECT_EQ(record.paramsIn.packets[0].reserved, 17); // its own sample offset
    host.Begin(64);
    ASSERT_TRUE(mixer.RunSlot(host, 2));
    ASSERT_FALSE(ProcessorValues().empty());
    EXPECT_FLOAT_EQ(ProcessorValues().back().second, 0.9f); // slot 2's processor ends on the forwarded value
}

TEST_F(InputTest, PartSlotsDoNotSendParametersMarkedToSkipThem)
{
    const auto second = StartPart(2);
    auto& volume = const_cast<ParamDescriptor&>(TestInstrument::Table().GetDescriptor(TestInstrument::kVolume));
    volume.mSkipInPartSlots = true;
    const ParamId partVolume = AddSlotToParamId(TestInstrument::kVolume, 2);

    host.Begin(64);
    host.changes.Add(static_cast<uint32_t>(partVolume), {{0, 0.9}});
    host.changes.Add(TestInstrument::kVolume, {{0, 0.4}});
    ASSERT_TRUE(mixer.RunSlot(host, 2));
    const bool partSent = mixer.Record(2).Data().paramsIn.count != 0;
    const float partCache = manager.GetValueCaches()[2].host[TestInstrument::kVolume];
    ASSERT_TRUE(mixer.RunSlot(host, 0));
    volume.mSkipInPartSlots = false;
    EXPECT_FALSE(partSent);
    EXPECT_FLOAT_EQ(partCache, 0.0f);
    // The main slot sends it as ever.
    ASSERT_EQ(mixer.Record(0).Data().paramsIn.count, 1u);
    EXPECT_FLOAT_EQ(manager.GetValueCaches()[0].host[TestInstrument::kVolume], 0.4f);
}

namespace
{
/// "Volume" drives "Mode" alone; the macros that drive "Mode" add 0.3.
class LinkedMappings : public IMacroMappings
{
public:
    bool TakeMappingsChanged() override { return false; }
    void CopyBaseValues(MappedParamValues&) override {}
    void ComputeMappedTargets(ParamId, const ParamValue&, const ValueCaches&, MappedParamValues&, MappedParamValues&,
                              MacroScratchMap&, MacroScratchMap&) override
    {
    }
    bool ComputeMappedValue(ParamId id, MappedParamValue& out) override
    {
        if (id != TestInstrument::kVolume)
            return false;
        out = {static_cast<int32_t>(TestInstrument::kMode), 0.0f};
        return true;
    }
    void FindMacroOfParam(ParamId, MacroDrivers& entry) override
    {
        ++searches;
        entry.count = 1;
    }
    float TotalMacroOffset(const MacroDrivers& entry, ParamId) override { return entry.count == 1 ? 0.3f : 0.0f; }

    int searches = 0;
};
} // namespace

TEST_F(InputTest, ALinkedSingleMappingKeepsTheMacrosOffsetOnTheDrivenValue)
{
    LinkedMappings mappings;
    controller.macros = &mappings;
    auto& volume = const_cast<ParamDescriptor&>(TestInstrument::Table().GetDescriptor(TestInstrument::kVolume));
    const ParamDescriptor saved = volume;
    volume.SetMappingRole(kRoleMappable, true);
    volume.mMappingLink = 5;
    std::vector<float> driven;
    for (const double value : {0.4, 0.9})
    {
        host.Begin(64);
        host.changes.Add(TestInstrument::kVolume, {{0, value}});
        mixer.RunSlot(host, 0);
        driven.push_back(manager.GetValueCaches()[0].host[TestInstrument::kMode]);
    }
    // Without a link the value goes on to the driven parameter unchanged.
    volume.mMappingLink = -1;
    host.Begin(64);
    host.changes.Add(TestInstrument::kVolume, {{0, 0.2}});
    mixer.RunSlot(host, 0);
    driven.push_back(manager.GetValueCaches()[0].host[TestInstrument::kMode]);
    volume = saved;
    controller.macros = nullptr;

    ASSERT_EQ(driven.size(), 3u);
    EXPECT_FLOAT_EQ(driven[0], 0.7f);
    EXPECT_FLOAT_EQ(driven[1], 1.0f); // limited to 1
    EXPECT_FLOAT_EQ(driven[2], 0.2f);
    EXPECT_EQ(mappings.searches, 1); // the drivers found once are kept
}

TEST_F(InputTest, MidiControllerHelpersFollowTheirAssignment)
{
    auto assignments = std::make_unique<Corvane::WrapperLib::MidiTest::TestAssignmentManager>();
    const std::string volume = std::to_string(TestInstrument::kVolume);
    ASSERT_TRUE(assignments->UseConfig(
        Corvane::WrapperLib::MidiTest::StateText("<assignment controller=\"7\" paramid=\"" + volume + "\" channel=\"2\" takeover=\"hook\"/>")));
    controller.assignments = assignments.get();
    const uint32_t helper = TestInstrument::kFirstHelper + 2 * 130 + 7; // channel 2, controller 7
    const auto packets = [&] { return mixer.Record(0).Data().paramsIn; };
    manager.GetValueCaches()[0].host[TestInstrument::kVolume] = 0.4f;

    controller.learn = true;
    host.Begin(64);
    host.changes.Add(helper, {{0, 0.5}});
    ASSERT_TRUE(mixer.RunSlot(host, 0));
    EXPECT_EQ(packets().count, 0u); // learning: nothing is applied

    // "hook": the first event only records where the control is; the next one crosses the
    // parameter's value (0.4) and is applied.
    controller.learn = false;
    host.Begin(64);
    host.changes.Add(helper, {{0, 0.5}, {8, 0.3}});
    manager.SetUpCorvaneProcessData(host.Data(), mixer.Record(0), 0, handler.get(), true);
    ASSERT_EQ(packets().count, 1u);
    EXPECT_EQ(packets().packets[0].reserved, 8);
    EXPECT_FLOAT_EQ(packets().packets[0].value, 0.3f);

    // Offline rendering applies takeover modes 1 and 2 as mode 0.
    assignments->ResetAllTakeoverStates();
    manager.GetValueCaches()[0].host[TestInstrument::kVolume] = 0.4f;
    {
        auto& record = mixer.Record(0).Data();
        record.legacyTransport.offline = 1;
        host.Begin(64);
        host.changes.Add(helper, {{0, 0.9}});
        manager.SetUpCorvaneProcessData(host.Data(), mixer.Record(0), 0, handler.get(), true);
        ASSERT_EQ(packets().count, 1u);
        EXPECT_FLOAT_EQ(packets().packets[0].value, 0.9f);
        record.legacyTransport.offline = 0;
    }

    // Relative assignments: 64/127 leaves the target where it was, the range limits it.
    ASSERT_TRUE(assignments->UseConfig(Corvane::WrapperLib::MidiTest::StateText(
        "<assignment controller=\"7\" paramid=\"" + volume + "\" isrelative=\"1\" max=\"0.5\" channel=\"2\"/>")));
    manager.GetValueCaches()[0].host[TestInstrument::kVolume] = 0.4f;
    host.Begin(64);
    host.changes.Add(helper, {{0, 64.0 / 127.0}, {10, 1.0}});
    manager.SetUpCorvaneProcessData(host.Data(), mixer.Record(0), 0, handler.get(), true);
    ASSERT_EQ(packets().count, 2u);
    EXPECT_NEAR(packets().packets[0].value, 0.4f, 1e-6f);
    EXPECT_NEAR(packets().packets[1].value, 64.0f / 127.0f, 1e-6f); // max 0.5 is stored as 64/127

    // Another controller on the same channel has no assignment: nothing reaches the processor.
    host.Begin(64);
    host.changes.Add(helper + 1, {{0, 0.7}});
    manager.SetUpCorvaneProcessData(host.Data(), mixer.Record(0), 0, handler.get(), true);
    EXPECT_EQ(packets().count, 0u);

    // The mixer's restart of processing, through the plug-in's road: every takeover state is
    // reset and the reset flag raised; the next block clears the flag.
    float value = 0.4f;
    assignments->ApplyTakeoverMode(1, 7, 2, 1, 0.4f, value);
    ASSERT_EQ(assignments->GetTakeoverState(1, 7, 2).pickedUp, 1);
    ProcessDataManagerRoad road(manager);
    road.MarkProcessingRestart(true);
    EXPECT_TRUE(assignments->GetTakeoverResetFlag());
    EXPECT_EQ(assignments->GetTakeoverState(1, 7, 2).pickedUp, 0);
    road.MarkProcessingRestart(false);
    EXPECT_FALSE(assignments->GetTakeoverResetFlag());
    controller.assignments = nullptr;
}

TEST_F(InputTest, AudioBusesMapOntoTheProcessorsChannels)
{
    TestHost twoBuses(2);
    twoBuses.Begin(32);
    std::array<float*, 2> inputs{};
    std::array<float*, 2> sideChains{};
    std::array<float*, 2> outputs{};
    const auto prepare = [&](uint32_t mainChannels, uint32_t auxChannels) -> CorvaneProcessData& {
        CorvaneProcessData& data = mixer.Record(0).Data();
        data.inputs = inputs.data();
        data.sideChainInputs = sideChains.data();
        data.outputs = outputs.data();
        data.nbInputs = mainChannels;
        data.nbSideChainInputs = auxChannels;
        return data;
    };

    // A processor with main inputs: bus 0 feeds them, bus 1 its side-chain.
    FakeLibrary withInputs;
    withInputs.Control().main.inputs = 2;
    withInputs.Control().main.sideChains = 2;
    auto inputHandler = withInputs.MakeHandler();
    CorvaneProcessData& data = prepare(2, 2);
    manager.SetUpAudio(twoBuses.Data(), data, inputHandler.get());
    EXPECT_EQ(data.nbFrames, 32u);
    EXPECT_EQ(data.nbOutputs, 2u);
    EXPECT_EQ(data.nbInputs, 2u);
    EXPECT_EQ(data.inputs[1], twoBuses.Input(0, 1));
    EXPECT_EQ(data.nbSideChainInputs, 2u);
    EXPECT_EQ(data.sideChainInputs[0], twoBuses.Input(1, 0));
    EXPECT_EQ(data.outputs[0], twoBuses.Output(0));

    // A side-chain-only processor: the host's main input feeds its side-chain.
    CorvaneProcessData& auxOnly = prepare(0, 2);
    manager.SetUpAudio(twoBuses.Data(), auxOnly, handler.get());
    EXPECT_EQ(auxOnly.nbInputs, 0u);
    EXPECT_EQ(auxOnly.inputs, nullptr);
    EXPECT_EQ(auxOnly.sideChainInputs[0], twoBuses.Input(0, 0));

    // A processor without inputs takes none; more channels than the record holds count as none.
    CorvaneProcessData& plain = prepare(0, 0);
    manager.SetUpAudio(twoBuses.Data(), plain, handler.get());
    EXPECT_EQ(plain.nbInputs, 0u);
    EXPECT_EQ(plain.nbSideChainInputs, 0u);
    twoBuses.Data().outputs[0].numChannels = 6;
    CorvaneProcessData& wide = prepare(0, 0);
    manager.SetUpAudio(twoBuses.Data(), wide, handler.get());
    EXPECT_EQ(wide.nbOutputs, 0u);
}

namespace
{
/// Records when a block passes the manager's hooks.
class HookedManager : public ProcessDataManager
{
public:
    std::vector<std::string> calls;
    uint32_t paramsWhenSetUp = 99;

protected:
    void OnSetUpProcessData(uint32_t slot, PlugInHandler*, CorvaneProcessData& data, Steinberg::Vst::ProcessData&) override
    {
        calls.push_back("set up " + std::to_string(slot));
        paramsWhenSetUp = data.paramsIn.count;
    }
    void OnSetUpMidi(uint32_t slot, PlugInHandler*, CorvaneProcessData&, Steinberg::Vst::ProcessData&, int32_t*) override
    {
        calls.push_back("midi " + std::to_string(slot));
    }
    void OnTearDownMidi(uint32_t slot, CorvaneProcessData&, Steinberg::Vst::ProcessData&) override
    {
        calls.push_back("tear down " + std::to_string(slot));
    }
};
} // namespace

TEST(ProcessDataHooks, EveryBlockPassesTheHooksInOrder)
{
    FakeLibrary library;
    TestController controller;
    TestSlots slots;
    HookedManager manager;
    const auto handler = StartSlotZero(library, slots, manager, controller);
    TestMixer mixer{manager, slots};
    TestHost host;
    host.Begin(64);
    host.changes.Add(TestInstrument::kVolume, {{0, 0.2}});
    mixer.Record(0).Data().paramsIn.count = 5; // left over from an earlier block
    ASSERT_TRUE(mixer.RunSlot(host, 0));
    EXPECT_EQ(manager.calls, (std::vector<std::string>{"set up 0", "midi 0", "tear down 0"}));
    EXPECT_EQ(manager.paramsWhenSetUp, 0u); // cleared before the hook, filled after it
    EXPECT_EQ(library.Calls(FakeProcessor::kOpSetParamValue).size(), 1u);
}
