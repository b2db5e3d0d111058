// Values on their way to a processor: pushes from the user-interface side, the host's changes
// with MIDI learn, forwarding between slots, and the per-block parameter packets.
#include "helpers/hosting/AudioLogMatch.h"
#include "helpers/hosting/ProcessDataFixture.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "helpers/midi/TestAssignmentManager.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "wrapperlib/src/CorvaneProcessor/Mixer/ProcessDataManagerRoad.h"
#include "wrapperlib/src/CorvaneProcessor/Hosting/PlugInHandler.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>
#include <utility>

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

TEST_F(InputTest, PushesTakeTheLoadingInstrumentTheVariableSizeAndAFullQueue)
{
    // On the preset loader's thread while it loads, a value carries the instrument being loaded.
    controller.pendingLoadState = 1;
    controller.pending[0] = 74;
    EXPECT_TRUE(Push(TestInstrument::kVolume, 0.5f));
    controller.pendingLoadState = 0;
    EXPECT_TRUE(Push(TestInstrument::kVolume, 0.25f));
    UiValueRecord record;
    ASSERT_TRUE(manager.GetBlock().paramInput[0].TryPop(record));
    EXPECT_EQ(record.instrumentId, 74);
    ASSERT_TRUE(manager.GetBlock().paramInput[0].TryPop(record));
    EXPECT_EQ(record.instrumentId, static_cast<int32_t>(TestInstrument::kId));

    // More bytes than the descriptor declares: refused unless its size may vary.
    LogCapture log({"internal", "message"});
    const uint8_t wide[16] = {};
    EXPECT_FALSE(manager.PushParamDataToProcessorFromUIThread(TestInstrument::kTable, wide, sizeof(wide)));
    EXPECT_TRUE(log.HasMessage("internal", CLog::kError, "message and data size are not coherent for param Table"));
    auto& table = const_cast<ParamDescriptor&>(TestInstrument::Table().GetDescriptor(TestInstrument::kTable));
    struct FixedSize
    {
        ParamDescriptor& descriptor;
        ~FixedSize() { descriptor.SetFlag(kFlagVariableSize, false); }
    } fixedSize{table};
    table.SetFlag(kFlagVariableSize);
    EXPECT_TRUE(manager.PushParamDataToProcessorFromUIThread(TestInstrument::kTable, wide, sizeof(wide)));
    ProcessorDataPacket packet;
    ASSERT_TRUE(manager.GetBlock().messageInput[0].TryPop(packet));
    EXPECT_EQ(packet.size, 16u);
    std::free(packet.data);

    // A full float ring refuses the value and says so.
    uint32_t pushed = 0;
    while (Push(TestInstrument::kVolume, 0.5f) && pushed < ProcessDataManager::kParamInputCapacity + 1)
        ++pushed;
    EXPECT_LE(pushed, ProcessDataManager::kParamInputCapacity);
    EXPECT_TRUE(log.HasMessage("message", CLog::kError,
                               "ProcessDataManager::PushParamDataToProcessorFromUIThread Push failed in "
                               "mParamInputQueue for param Volume"));
    while (manager.GetBlock().paramInput[0].TryPop(record))
    {
    }
}

TEST_F(InputTest, PushesThatAreRefused)
{
    LogCapture log({"internal", "message"});
    const double wide = 0.5;
    EXPECT_FALSE(manager.PushParamDataToProcessorFromUIThread(TestInstrument::kVolume, &wide, sizeof(wide)));
    EXPECT_TRUE(log.Contains("message and data size are not coherent for param Volume"));
    // Slots 3 and 5 are none of the controller's three: refused before any descriptor lookup.
    for (const uint32_t slot : {3u, 5u})
    {
        EXPECT_FALSE(Push(MakeParamId(slot, 0, false), 0.5f));
        EXPECT_EQ(log.CountMessage("internal", CLog::kError,
                                   "out of range param id " + std::to_string(slot * 1000000) +
                                       "\n[LOG] ## slot_id = " + std::to_string(slot)),
                  1u)
            << "slot " << slot;
    }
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

TEST_F(InputTest, ANotTransmittedParameterDrivesItsLinkedOneWithOneMinusTheValue)
{
    auto& echo = const_cast<ParamDescriptor&>(TestInstrument::Table().GetDescriptor(TestInstrument::kEcho));
    struct Unlink
    {
        ParamDescriptor& descriptor;
        ~Unlink() { descriptor.mLinkedParam = -1; }
    } unlink{echo};
    echo.mLinkedParam = static_cast<int32_t>(TestInstrument::kVolume);

    host.Begin(64);
    host.changes.Add(TestInstrument::kEcho, {{0, 0.25}, {32, 0.875}});
    ASSERT_TRUE(mixer.RunSlot(host, 0));
    const auto& sent = mixer.Record(0).Data().paramsIn;
    ASSERT_EQ(sent.count, 2u);
    const uint32_t volumeIndex =
        static_cast<uint32_t>(TestInstrument::Table().GetDescriptor(TestInstrument::kVolume).mProcessorParamIndex);
    EXPECT_EQ(sent.packets[0].index, volumeIndex);
    EXPECT_EQ(sent.packets[0].reserved, 0);
    EXPECT_FLOAT_EQ(sent.packets[0].value, 0.75f);
    EXPECT_EQ(sent.packets[1].index, volumeIndex);
    EXPECT_EQ(sent.packets[1].reserved, 32);
    EXPECT_FLOAT_EQ(sent.packets[1].value, 0.125f);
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

namespace
{
/// Mappings whose answers a test sets: the targets every walk yields, the change flag, and what
/// the walks saw of the manager's scratch maps.
class ScriptedMappings : public IMacroMappings
{
public:
    bool TakeMappingsChanged() override { return std::exchange(changed, false); }
    void CopyBaseValues(MappedParamValues&) override {}
    void ComputeMappedTargets(ParamId, const ParamValue&, const ValueCaches&, MappedParamValues& out,
                              MappedParamValues&, MacroScratchMap&, MacroScratchMap& map2) override
    {
        map2Sizes.push_back(map2.Size());
        map2.FindOrCreate(99);
        out = targets;
    }
    bool ComputeMappedValue(ParamId, MappedParamValue& out) override
    {
        out = driven;
        return driven.id != -1;
    }
    void FindMacroOfParam(ParamId, MacroDrivers& entry) override
    {
        ++searches;
        entry.count = 1;
    }
    float TotalMacroOffset(const MacroDrivers&, ParamId) override { return 0.0f; }

    bool changed = false;
    MappedParamValue driven; ///< the one parameter a change drives (none with id -1)
    MappedParamValues targets;
    int searches = 0;
    std::vector<uint32_t> map2Sizes;
};

/// Restores a descriptor of the test table when the test ends.
struct DescriptorEdit
{
    explicit DescriptorEdit(ParamId id)
        : descriptor(const_cast<ParamDescriptor&>(TestInstrument::Table().GetDescriptor(id))), saved(descriptor)
    {
    }
    ~DescriptorEdit() { descriptor = saved; }
    ParamDescriptor& descriptor;
    const ParamDescriptor saved;
};

class MacroInputTest : public InputTest
{
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        controller.macros = &mappings;
        volume.descriptor.SetMappingRole(kRoleMappable, true);
        volume.descriptor.SetMappingRole(kRoleMapAssignable, true);
    }
    void TearDown() override { controller.macros = nullptr; }

    ScriptedMappings mappings;
    DescriptorEdit volume{TestInstrument::kVolume};
};
} // namespace

TEST_F(MacroInputTest, AChangedMappingEmptiesBothScratchMaps)
{
    volume.descriptor.mMappingLink = 5; // a linked single mapping keeps its drivers in map 1
    mappings.driven = {static_cast<int32_t>(TestInstrument::kMode), 0.0f};
    for (const bool changed : {false, false, true})
    {
        mappings.changed = changed;
        host.Begin(64);
        host.changes.Add(TestInstrument::kVolume, {{0, 0.5}});
        ASSERT_TRUE(mixer.RunSlot(host, 0));
    }
    EXPECT_FALSE(mappings.changed); // the flag was taken
    EXPECT_EQ(mappings.searches, 2);  // the drivers found once are searched again after the change
    EXPECT_EQ(mappings.map2Sizes, (std::vector<uint32_t>{0, 1, 0}));
}

TEST_F(MacroInputTest, MappedTargetsThatDoNotFitAreDroppedForTheWholeChange)
{
    LogCapture log({"process"});
    std::vector<std::pair<int32_t, double>> points;
    for (int32_t offset = 0; offset < 64; ++offset)
        points.emplace_back(offset, 0.5);
    // 64 points reserve 64 places per target; after the first point's own packet 16383 are free.
    for (const uint32_t targets : {255u, 256u})
    {
        mappings.targets.assign(targets, MappedParamValue{static_cast<int32_t>(TestInstrument::kMode), 0.25f});
        host.Begin(64);
        host.changes.Add(TestInstrument::kVolume, points);
        auto& data = mixer.Record(0);
        ASSERT_TRUE(manager.SetUpCorvaneProcessData(host.Data(), data, 0, handler.get(), true));
        FlushAudioLog();
        const bool overflow = HasAudioMessage(log, "process", CLog::kError,
                                              "too many param messages in input, overflow, mappable param Volume ignored");
        const auto& sent = data.Data().paramsIn;
        if (targets == 255u)
        {
            EXPECT_EQ(sent.count, 64u + 64u * 255u);
            EXPECT_FALSE(overflow);
        }
        else
        {
            EXPECT_EQ(sent.count, 64u); // the change itself, none of its targets at any point
            EXPECT_TRUE(overflow);
        }
    }
}

TEST_F(MacroInputTest, TheHostMultiCachesTheMultiMappedTargetsOfItsParts)
{
    const auto part = StartPart(1);
    DescriptorEdit mode{TestInstrument::kMode};
    mode.descriptor.SetMappingRole(kRoleMappable, true);
    mode.descriptor.mMappingCount = 2;
    volume.descriptor.mMappingCount = 5;
    const ParamId partMode = AddSlotToParamId(TestInstrument::kMode, 1);
    const ParamId partAllNotesOff = AddSlotToParamId(TestInstrument::kAllNotesOff, 1);
    mappings.targets = {{static_cast<int32_t>(partMode), 0.7f},
                        {static_cast<int32_t>(partAllNotesOff), 0.6f},
                        {static_cast<int32_t>(TestInstrument::kMode), 0.8f}};
    const auto cached = [&](uint32_t slot, ParamId id) { return manager.GetValueCaches()[slot].host[id]; };
    const auto reset = [&] {
        for (uint32_t slot : {0u, 1u})
            for (ParamId id : {TestInstrument::kMode, TestInstrument::kAllNotesOff})
                manager.GetValueCaches()[slot].host[id] = -1.0f;
    };

    // The product's own instrument caches nothing beyond the value itself.
    reset();
    manager.UpdateParamCache(TestInstrument::kVolume, 0.5f);
    EXPECT_FLOAT_EQ(cached(0, TestInstrument::kVolume), 0.5f);
    EXPECT_FLOAT_EQ(cached(1, TestInstrument::kMode), -1.0f);

    // The multi being loaded on the loader's thread: only the part target mapped more than once.
    controller.pending[0] = static_cast<uint32_t>(JuceCorvaneLib::kHostMultiInstrumentId);
    controller.pendingLoadState = 1;
    reset();
    manager.UpdateParamCache(TestInstrument::kVolume, 0.5f);
    EXPECT_FLOAT_EQ(cached(1, TestInstrument::kMode), 0.7f);
    EXPECT_FLOAT_EQ(cached(1, TestInstrument::kAllNotesOff), -1.0f);
    EXPECT_FLOAT_EQ(cached(0, TestInstrument::kMode), -1.0f);

    // A mapping count of 4 is not enough.
    volume.descriptor.mMappingCount = 4;
    reset();
    manager.UpdateParamCache(TestInstrument::kVolume, 0.5f);
    EXPECT_FLOAT_EQ(cached(1, TestInstrument::kMode), -1.0f);
    controller.pendingLoadState = 0;
}

TEST_F(InputTest, ANearlyFullBlockTakesOnlyTheFirstPacketOfASharedParameter)
{
    LogCapture log({"process"});
    DescriptorEdit volume{TestInstrument::kVolume};
    volume.descriptor.mSecondProcessorParamIndex = 9;
    auto& data = mixer.Record(0).Data();
    data.paramsIn.count = 16383;
    EXPECT_TRUE(manager.AddParameterPacketOnAudioEngineQueue(data, TestInstrument::kVolume, 0.5f, 3, 0, handler.get()));
    FlushAudioLog();
    ASSERT_EQ(data.paramsIn.count, 16384u);
    EXPECT_EQ(data.paramsIn.packets[16383].index,
              static_cast<uint32_t>(volume.descriptor.mProcessorParamIndex));
    EXPECT_EQ(data.paramsIn.packets[16383].reserved, 3);
    EXPECT_TRUE(
        HasAudioMessage(log, "process", CLog::kError, "too many param messages in input, overflow, param Volume ignored"));
}

TEST_F(InputTest, BeforeTheFirstBlockDataValuesGoToTheHandlerAtOnce)
{
    LogCapture log({"parameters"});
    controller.processCalled = false;
    const uint8_t bytes[8] = {7, 1, 2, 3, 4, 5, 6, 7};
    EXPECT_TRUE(manager.PushParamDataToProcessorFromUIThread(TestInstrument::kTable, bytes, sizeof(bytes)));
    EXPECT_TRUE(log.HasMessage("parameters", CLog::kInfo, "Controller::pushToProcessQueue Data (Table)"));
    const auto data = library.Calls(FakeProcessor::kOpSetParamData);
    ASSERT_EQ(data.size(), 1u);
    EXPECT_EQ(data[0].a, 4u);
    EXPECT_EQ(data[0].b, 8u);
    EXPECT_EQ(data[0].c, 7u);
    EXPECT_TRUE(manager.GetBlock().messageInput[0].Empty()); // nothing waits for a block
}

TEST_F(InputTest, ANotTransmittedParameterThatIsNoNoteIsAcceptedAndGoesNowhere)
{
    LogCapture log({"internal"});
    EXPECT_TRUE(Push(TestInstrument::kEcho, 0.5f));
    EXPECT_TRUE(log.HasMessage("internal", CLog::kInfo, "this message is not handled yet for param Echo"));
    EXPECT_TRUE(manager.GetBlock().paramInput[0].Empty());
    for (uint32_t slot = 0; slot < 4; ++slot)
        EXPECT_TRUE(manager.GetBlock().uiMidi[slot].Empty()) << slot;
}

TEST_F(InputTest, RefusedPacketsAndBlocksAreReportedWithTheirTexts)
{
    LogCapture log({"process", "parameters", "message"});
    auto& record = mixer.Record(0);
    CorvaneProcessData& data = record.Data();

    // The first packet of a value finds the block full.
    data.paramsIn.count = 16384;
    EXPECT_TRUE(manager.AddParameterPacketOnAudioEngineQueue(data, TestInstrument::kVolume, 0.5f, 0, 0, handler.get()));
    EXPECT_EQ(data.paramsIn.count, 16384u);
    data.paramsIn.count = 0;
    // A value the handler cannot make a packet of.
    {
        DescriptorEdit volume{TestInstrument::kVolume};
        volume.descriptor.mProcessorParamIndex = 40;
        EXPECT_FALSE(manager.AddParameterPacketOnAudioEngineQueue(data, TestInstrument::kVolume, 0.5f, 0, 0, handler.get()));
    }
    EXPECT_EQ(data.paramsIn.count, 0u);
    // A host change of an id the instrument does not describe.
    host.Begin(64);
    host.changes.Add(50, {{0, 0.3}});
    manager.SetUpCorvaneProcessData(host.Data(), record, 0, handler.get(), true);
    EXPECT_EQ(data.paramsIn.count, 0u);
    // A slot past the block's, and a block before the manager's set-up.
    EXPECT_FALSE(manager.SetUpCorvaneProcessData(host.Data(), record, 4, handler.get(), true));
    FlushAudioLog();
    ProcessDataManager unset;
    EXPECT_FALSE(unset.SetUpCorvaneProcessData(host.Data(), record, 4, nullptr, true));
    FlushAudioLog();

    EXPECT_TRUE(
        HasAudioMessage(log, "process", CLog::kError, "too many param messages in input, overflow, param Volume ignored"));
    EXPECT_TRUE(HasAudioMessage(log, "parameters", CLog::kError, "Failed to CreateParameterPacket for param : Volume"));
    EXPECT_TRUE(HasAudioMessage(log, "process", CLog::kError, "error paramid unknown"));
    EXPECT_TRUE(HasAudioMessage(log, "process", CLog::kError,
                                "This function be called from the audio thread, OR the audio thread ID is wrong which "
                                "means another functions has been called from the wrong thread"));
    EXPECT_TRUE(HasAudioMessage(log, "message", CLog::kError, "you need to call setup first"));
}

TEST_F(InputTest, AHostChangeForASlotThatHasNoProcessorIsReportedAndSkipped)
{
    // The block has a fourth slot; the processor manager only three.
    LogCapture log({"process"});
    host.Begin(64);
    host.changes.Add(TestInstrument::kVolume, {{0, 0.7}});
    manager.SetUpCorvaneProcessData(host.Data(), mixer.Record(0), 3, handler.get(), true);
    FlushAudioLog();
    EXPECT_TRUE(HasAudioMessage(log, "process", CLog::kError, "invalid processor slot id"));
    EXPECT_EQ(mixer.Record(0).Data().paramsIn.count, 0u);
}

TEST_F(InputTest, PushesBeforeTheSetUpOrWithoutAPacketAreReported)
{
    LogCapture log({"message"});
    // Before the first block a value goes to the handler at once, through a packet.
    controller.processCalled = false;
    {
        DescriptorEdit volume{TestInstrument::kVolume};
        volume.descriptor.mProcessorParamIndex = 40;
        EXPECT_FALSE(Push(TestInstrument::kVolume, 0.5f));
    }
    EXPECT_TRUE(library.Calls(FakeProcessor::kOpSetParamValue).empty());
    EXPECT_TRUE(log.HasMessage("message", CLog::kError,
                               "ProcessDataManager::PushParamDataToProcessorFromUIThread CreateParamPacket failed for "
                               "param Volume"));

    ProcessDataManager unset;
    const float value = 0.5f;
    EXPECT_FALSE(unset.PushParamDataToProcessorFromUIThread(TestInstrument::kVolume, &value, sizeof(value)));
    EXPECT_TRUE(log.HasMessage("message", CLog::kError, "you need to call setup first to use the base processor ptr"));
}
