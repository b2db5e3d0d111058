// The processor mixer on the audio thread alone: its output against the same engines processed
// directly, the block-size limit, the part routing into the main slot, fades, the CPU-load
// figure and its half-second report, and the set-up for a sample rate.

#include "helpers/mixer/MixerRig.h"

#include "basictools/perf/PerfLogger.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "jucecorvanelib/src/performance/PerformanceManagerImpl.h"
#include "wrapperlib/src/CorvaneProcessor/Mixer/GainRamp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

namespace
{
using namespace Corvane::WrapperLib::MixerTesting;

// The same rig plays these sizes in a row, so most blocks begin inside one of the engine's
// 64-frame internal blocks. The first 100 frames end 36 frames into the second internal block, the
// next 64 end there again, and the 37 after them end 9 frames into the fourth. Size 1 and the
// longest accepted size, 4096, are both covered.
const uint32_t kBlockSizes[] = {100, 64, 37, 256, 1, 512, 63, 4096};

// One slot means nothing is summed or scaled, so the comparison is exact, not within a tolerance.
// The rig and the reference must be given the same sizes in the same order, because frames left
// over from one block carry into the next.
TEST(MixerSingleSlot, OutputEqualsTheEngineProcessedDirectly)
{
    MixerRig rig(1);
    ReferenceChain reference(1);
    for (uint32_t frames : kBlockSizes)
    {
        TestHostBlock block(frames);
        // Fills the outputs beforehand, so a sample the mixer failed to write shows up as a
        // difference from the reference.
        block.Dirty();
        ASSERT_TRUE(rig.Run(block));
        reference.RunBlock(frames);
        for (uint32_t c = 0; c < 2; ++c)
            for (uint32_t i = 0; i < frames; ++i)
                ASSERT_EQ(block.outputs[c][i], reference.outputs[0][c][i]) << "frames " << frames << " at " << i;
    }
    EXPECT_TRUE(rig.mixer->IsRecordActive(0));
    // Record 3 belongs to the outgoing instance of slot 0, which this rig never fills.
    EXPECT_FALSE(rig.mixer->IsRecordActive(3));
}

// A block that is too long is refused whole: Run returns false, the output keeps the 7.0 written
// beforehand and the engine runs no internal block. It is not cut down to the first 4096 frames.
TEST(MixerSingleSlot, RefusesBlocksLongerThan4096Frames)
{
    MixerRig rig(1);
    TestHostBlock tooLong(4097);
    tooLong.Dirty(7.0f);
    EXPECT_FALSE(rig.Run(tooLong));
    EXPECT_EQ(tooLong.outputs[0][0], 7.0f);
    EXPECT_EQ(rig.factories[0]->mProbe.blocks.load(), 0);

    TestHostBlock longest(4096);
    EXPECT_TRUE(rig.Run(longest));
    EXPECT_EQ(rig.factories[0]->mProbe.blocks.load(), 4096 / 64);
}

TEST(MixerSingleSlot, SkipsAnUninitialisedOrEmptySlot)
{
    MixerRig rig(1);
    // The slot loses its engine before the first block, so Run has nothing to process and returns
    // false.
    rig.manager.GetActiveSlot(0).Reset();
    TestHostBlock block(64);
    EXPECT_FALSE(rig.Run(block));
    // Skipping the slot must still give its lock back. If the audio side kept it, a later LockSlot
    // by the controller would wait for a block that is not running.
    EXPECT_EQ(rig.manager.GetActiveSlotLock(0).GetState(), SlotLock::kFree);
}

// Checks only the static routing function, with no engine involved. The last six rows use the same
// modes and slot states that EveryInstanceOfEverySlotFeedsSlotZeroAsTheTransitionRowsSay plays
// through real engines, so a change to a routing rule has to be made in both tables.
TEST(MixerParts, WhileInstancesPlaySideBySideEachInstanceOfSlotZeroHearsItsParts)
{
    using State = SlotTransitionState;
    constexpr uint32_t all = PlugInsMixer::kEveryPart;
    struct Case
    {
        uint32_t mode;
        std::array<uint32_t, 3> states;
        std::array<uint32_t, 2> main;
        std::array<uint32_t, 2> alternate;
    };
    // The first two rows show that parts are split only when a transition mode is set and some
    // slot is in kBothPlay. Mode 0 with two such slots still gives every part to both instances,
    // and so does mode 1 when no slot is in that state.
    const Case cases[] = {
        {0, {State::kBothPlay, State::kBothPlay, 0}, {all, all}, {all, all}}, // no transition
        {1, {0, State::kAlternatePlays, 0}, {all, all}, {all, all}},         // nobody in state 2
        {1, {State::kBothPlay, State::kBothPlay, 0}, {2, 0}, {1, 0}},
        {1, {State::kBothPlay, 0, State::kBothPlay}, {0, 1}, {0, 2}},
        {2, {State::kBothPlay, State::kAlternatePlays, 0}, {0, 2}, {1, 0}},
        {1, {State::kBothPlay, 0, 0}, {1, 0}, {0, 2}},
        {1, {0, State::kBothPlay, State::kBothPlay}, {1, 0}, {1, 0}},
        {2, {State::kAlternatePlays, 0, State::kBothPlay}, {0, 2}, {0, 2}},
    };
    for (const Case& test : cases)
    {
        State state;
        state.mTransitionMode = test.mode;
        state.mSlotStates = test.states;
        // The last argument chooses which instance of slot 0 is asked about: false for the main
        // one, true for the alternate one.
        EXPECT_EQ(PlugInsMixer::PartsHeardBySlotZero(state, 3, false), test.main)
            << test.states[0] << test.states[1] << test.states[2];
        EXPECT_EQ(PlugInsMixer::PartsHeardBySlotZero(state, 3, true), test.alternate)
            << test.states[0] << test.states[1] << test.states[2];
    }
}

TEST(MixerParts, DuringATransitionEachInstanceOfSlotZeroIsFedTheParts)
{
    // Constant engines: a part gives its offset, slot 0 gives its gain times what it hears.
    auto layouts = ThreeSlotLayouts();
    // With the seed at 0 the engines make no signal of their own, so the output is a plain sum
    // that tells which parts were heard.
    for (TestLayout& layout : layouts)
        layout.seed = 0.0f;
    // Locals are destroyed in reverse order, so this has to stay declared before the rig whose
    // slot holds the engine.
    TestFactory outgoing(layouts[0]); // outlives its engine
    MixerRig rig(3, layouts);
    FillSlot(rig.manager.GetOutgoingSlot(0), outgoing, 0);
    // Parameter 0 is the gain and parameter 1 the offset.
    const auto set = [](PluginSlot& slot, uint32_t index, float value) {
        Processor::ParamPacket packet{index, 0, value};
        slot.mHandler->ApplyParameterPacket(packet);
    };
    set(rig.manager.GetActiveSlot(1), 1, 0.125f);
    set(rig.manager.GetActiveSlot(2), 1, 0.5f);
    set(rig.manager.GetOutgoingSlot(0), 0, 0.5f); // the outgoing instance at half gain

    // Slot 0's two instances side by side: the new one hears part 1, the outgoing one part 2.
    rig.state.mTransitionMode = 1;
    rig.state.mSlotStates[0] = SlotTransitionState::kBothPlay;
    // The engines have an internal block of latency, so the first calls only carry the constants
    // through the chain. The check reads the last sample of the fourth call, the 512th frame.
    for (int call = 0; call < 4; ++call)
    {
        TestHostBlock block(128);
        ASSERT_TRUE(rig.Run(block));
        if (call == 3)
        {
            // The new instance gives 1 * 0.125 and the outgoing one 0.5 * 0.5, together 0.375.
            // With the two parts exchanged the sum would be 0.5 + 0.5 * 0.125 = 0.5625, and with
            // both instances hearing both parts 0.625 + 0.3125 = 0.9375.
            EXPECT_NEAR(block.outputs[0][127], 0.125f + 0.5f * 0.5f, 1e-5f);
        }
    }
    EXPECT_TRUE(rig.mixer->IsRecordActive(3));
}

// Each row gets a new rig with all six instances filled, and the settled output level is compared
// with the sum the routing should give. Each part offset is twice the one before, so at equal gain
// different sets of parts give different sums.
TEST(MixerParts, EveryInstanceOfEverySlotFeedsSlotZeroAsTheTransitionRowsSay)
{
    // Constant engines: a part instance gives its offset, slot 0's main instance (gain 1) and its
    // outgoing one (gain 0.5) give their gain times what they hear; the host hears both while
    // both play. Part offsets: slot 1 main 0.125, outgoing 0.25; slot 2 main 0.5, outgoing 1.
    using State = SlotTransitionState;
    struct Case
    {
        uint32_t mode;
        std::array<uint32_t, 3> states;
        float expected;
    };
    // Example for the fourth row: the main instance hears slot 2's main part, 0.5, and the
    // outgoing one hears slot 1's outgoing part at half gain, 0.5 * 0.25, together 0.625. In the
    // last row slot 0 plays only its outgoing instance, so both parts of slot 2 are halved: 0.5 *
    // 1.5 = 0.75.
    const Case cases[] = {
        {1, {State::kBothPlay, 0, 0}, 0.125f + 0.5f * 0.5f},              // main: slot 1; outgoing: slot 2
        {1, {State::kBothPlay, State::kBothPlay, 0}, 0.125f + 0.5f * 0.25f}, // main: slot 1's new; outgoing: its old
        {1, {State::kBothPlay, 0, State::kBothPlay}, 0.5f + 0.5f * 1.0f},    // the same with slot 2
        {2, {State::kBothPlay, State::kAlternatePlays, 0}, 0.5f + 0.5f * 0.25f},
        {1, {0, State::kBothPlay, State::kBothPlay}, 0.125f + 0.25f},       // slot 1's two, summed
        {2, {State::kAlternatePlays, 0, State::kBothPlay}, 0.5f * (0.5f + 1.0f)},
    };
    for (const Case& test : cases)
    {
        auto layouts = ThreeSlotLayouts();
        for (TestLayout& layout : layouts)
            layout.seed = 0.0f;
        // Declared before the rig in the loop body, so the rig and its engines are destroyed first
        // in each round.
        std::array<std::unique_ptr<TestFactory>, 3> outgoing; // outlive their engines
        for (uint32_t slot = 0; slot < 3; ++slot)
            outgoing[slot] = std::make_unique<TestFactory>(layouts[slot]);
        MixerRig rig(3, layouts);
        // Outgoing slots are filled even where the row does not play them, so an instance played
        // by mistake changes the sum.
        for (uint32_t slot = 0; slot < 3; ++slot)
            FillSlot(rig.manager.GetOutgoingSlot(slot), *outgoing[slot], static_cast<int32_t>(slot));
        const auto set = [](PluginSlot& slot, uint32_t index, float value) {
            Processor::ParamPacket packet{index, 0, value};
            slot.mHandler->ApplyParameterPacket(packet);
        };
        set(rig.manager.GetOutgoingSlot(0), 0, 0.5f);
        set(rig.manager.GetActiveSlot(1), 1, 0.125f);
        set(rig.manager.GetOutgoingSlot(1), 1, 0.25f);
        set(rig.manager.GetActiveSlot(2), 1, 0.5f);
        set(rig.manager.GetOutgoingSlot(2), 1, 1.0f);

        rig.state.mTransitionMode = test.mode;
        rig.state.mSlotStates = test.states;
        // Notes held everywhere: no idle outgoing engine starts its slow fade-out (mode 2).
        rig.road.activeNotes.fill(1);
        rig.state.mHeldNoteCount = 1;
        float last = 0.0f;
        for (int call = 0; call < 4; ++call)
        {
            TestHostBlock block(128);
            ASSERT_TRUE(rig.Run(block));
            last = block.outputs[0][127];
        }
        EXPECT_NEAR(last, test.expected, 1e-5f)
            << "mode " << test.mode << " states " << test.states[0] << test.states[1] << test.states[2];
    }
}

// The three slots run as a chain, with slots 1 and 2 feeding slot 0. The comparison allows the few
// units in the last place of ASSERT_FLOAT_EQ, where the single-slot test demands equal values.
TEST(MixerParts, MainSlotHearsPartOneThenPartTwo)
{
    const auto layouts = ThreeSlotLayouts();
    MixerRig rig(3, layouts);
    ReferenceChain reference(3, layouts);
    for (uint32_t frames : kBlockSizes)
    {
        TestHostBlock block(frames);
        block.Dirty();
        ASSERT_TRUE(rig.Run(block));
        reference.RunBlock(frames);
        for (uint32_t c = 0; c < 2; ++c)
            for (uint32_t i = 0; i < frames; ++i)
                ASSERT_FLOAT_EQ(block.outputs[c][i], reference.outputs[0][c][i]) << "frames " << frames;
    }
    // Records 0 to 2 are the active engines of the three slots.
    for (uint32_t record = 0; record < 3; ++record)
        EXPECT_TRUE(rig.mixer->IsRecordActive(record));
}

// The main slot declares no inputs or a single stereo pair, while two stereo parts play. Parts
// beyond the declared inputs are dropped, and the main slot must still be processed.
TEST(MixerParts, AMainSlotDeclaringFewerInputsHearsOnlyTheFirstPartsAndStillSounds)
{
    for (int32_t inputs : {0, 2})
    {
        auto layouts = ThreeSlotLayouts();
        layouts[0].inputs = inputs;
        MixerRig rig(3, layouts);
        ReferenceChain reference(3, layouts);
        for (uint32_t frames : kBlockSizes)
        {
            TestHostBlock block(frames);
            block.Dirty();
            ASSERT_TRUE(rig.Run(block));
            // The reference is driven slot by slot here, because RunBlock would not let the test
            // choose what slot 0 hears. The parts come first, since slot 0 reads their outputs of
            // the same block.
            reference.RunSlot(1, frames, {});
            reference.RunSlot(2, frames, {});
            // Stays empty for 0 inputs. For 2 inputs it holds the left and right channel of slot
            // 1, so slot 2 is never heard.
            std::vector<float*> heard;
            if (inputs == 2)
                heard = {reference.outputs[1][0].data(), reference.outputs[1][1].data()};
            reference.RunSlot(0, frames, heard);
            // Equality alone would also pass if the mixer and the reference were both silent, so
            // each block must contain at least one sample that is not zero.
            bool sounds = false;
            for (uint32_t c = 0; c < 2; ++c)
                for (uint32_t i = 0; i < frames; ++i)
                {
                    ASSERT_FLOAT_EQ(block.outputs[c][i], reference.outputs[0][c][i])
                        << "inputs " << inputs << " frames " << frames;
                    sounds = sounds || block.outputs[c][i] != 0.0f;
                }
            EXPECT_TRUE(sounds) << "inputs " << inputs << " frames " << frames;
        }
    }
}

TEST(MixerFades, FastFadeRampsTheMainSlotToSilence)
{
    MixerRig rig(1);
    ReferenceChain reference(1);
    // Run one block first, so that the fading block carries the engine's signal from its start.
    TestHostBlock warmUp(64);
    // The reference gets the same warm-up block, or the two would be 64 frames apart.
    rig.Run(warmUp);
    reference.RunBlock(64);

    rig.state.mFadeStates[0] = SlotTransitionState::kFastFadeOut;
    rig.state.mGains[0] = 1.0f;
    TestHostBlock block(512);
    ASSERT_TRUE(rig.Run(block));
    reference.RunBlock(512);
    const float step = 200.0f / 44100.0f;
    for (uint32_t i = 0; i < 512; ++i)
    {
        // The gain belongs to the sample's position in the block: sample 0 is untouched, sample
        // 110 is at about 0.5, and sample 220 still has 1 - 220 / 220.5, about 0.002. The clamp
        // keeps later samples at 0 where the line would go negative and invert the signal.
        const float gain = std::clamp(1.0f - static_cast<float>(i) * step, 0.0f, 1.0f);
        ASSERT_NEAR(block.outputs[0][i], reference.outputs[0][0][i] * gain, 1e-6f) << i;
    }
    // 1 / step = 220.5 samples: silent from sample 221 on.
    EXPECT_NE(block.outputs[0][220], 0.0f);
    for (uint32_t i = 221; i < 512; ++i)
        ASSERT_EQ(block.outputs[0][i], 0.0f);

    // A block that starts at gain 0 is still processed and returns true. Its dirty outputs must be
    // overwritten with zeros, not left as they were.
    rig.state.mGains[0] = 0.0f;
    TestHostBlock silent(256);
    silent.Dirty();
    ASSERT_TRUE(rig.Run(silent));
    for (uint32_t c = 0; c < 2; ++c)
        EXPECT_TRUE(std::all_of(silent.outputs[c].begin(), silent.outputs[c].end(), [](float v) { return v == 0.0f; }));
}

// A clock that only the test processor advances: every internal block "takes" half of its
// real-time duration, so the mixer's load figure is exactly 0.5 per block.
std::atomic<int64_t> gFakeNanoseconds{1};
// The mixer takes the clock as a function pointer, so the time lives in a global. Tests share it
// and it is not reset between them, which is harmless because they check only elapsed time.
int64_t FakeClock()
{
    return gFakeNanoseconds.load();
}

// Each block moves the smoothed load a tenth of the way to its own load, and the report leaves
// once half a second of frames has been processed. Time here is counted in frames and the fake
// clock, so a busy machine does not disturb the figures.
TEST(MixerLoad, SmoothsTheBlockLoadAndReportsItEveryHalfSecond)
{
    MixerRig rig(1);
    TestProbe& probe = rig.factories[0]->mProbe;
    probe.fakeClock = &gFakeNanoseconds;
    // 64 frames at 44100 Hz last about 1.451 ms, so the step is 725623 ns after truncation. That
    // is why the checks below allow a small tolerance.
    probe.clockStep = static_cast<int64_t>(0.5 * 64.0 / 44100.0 * 1e9);
    rig.mixer->SetClock(&FakeClock);
    rig.mixer->SetCpuLoadParamId(777);

    TestHostBlock block(64);
    rig.Run(block);
    // From 0, one block of load 0.5 gives 0.9 * 0 + 0.1 * 0.5 = 0.05.
    EXPECT_NEAR(rig.mixer->GetSmoothedLoad(), 0.05f, 1e-4f);
    for (int k = 2; k <= 10; ++k)
        rig.Run(block);
    // After n blocks the distance left to 0.5 has shrunk by 0.9 to the power n, so ten blocks give
    // about 0.326.
    EXPECT_NEAR(rig.mixer->GetSmoothedLoad(), 0.5f * (1.0f - std::pow(0.9f, 10.0f)), 1e-4f);

    // 22050 frames make half a second: the report leaves with the 345th block of 64 frames.
    EXPECT_TRUE(rig.road.outputPackets.empty());
    // Brings the total to 344 blocks, or 22016 frames, which is still 34 short of the report.
    for (int k = 11; k < 345; ++k)
        rig.Run(block);
    EXPECT_TRUE(rig.road.outputPackets.empty());
    rig.Run(block);
    ASSERT_EQ(rig.road.outputPackets.size(), 1u);
    EXPECT_EQ(rig.road.outputPackets[0].index, 777u);
    // After 345 blocks the smoothing has settled, so the reported value is the block load itself.
    EXPECT_NEAR(rig.road.outputPackets[0].value, 0.5f, 1e-3f);
    // The second report is due by block 690 whether or not the 30 frames above 22050 carry over:
    // 690 * 64 = 44160, just past 44100.
    for (int k = 0; k < 345; ++k)
        rig.Run(block);
    EXPECT_EQ(rig.road.outputPackets.size(), 2u);
}

TEST(MixerLoad, StatisticsCarryTheCallTimeAndEachRecordsTimePerFrame)
{
    MixerRig rig(1);
    TestProbe& probe = rig.factories[0]->mProbe;
    probe.fakeClock = &gFakeNanoseconds;
    // A 128-frame call runs two internal blocks and so takes 128000 ns. That gives the 0.128 ms of
    // total time and the 1 microsecond per frame expected below.
    probe.clockStep = 64000; // 1 microsecond per frame of each 64-frame internal block
    rig.mixer->SetClock(&FakeClock);
    Corvane::JuceCorvaneLib::Performance::PerformanceManagerImpl performance;
    // Capturing does not have to be on as soon as the manager exists, so the test polls for it.
    // The assertion after the loop turns a timeout into a clear failure.
    for (int wait = 0; wait < 5000 && !performance.IsCapturing(); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(performance.IsCapturing());
    rig.mixer->SetPerformanceManager(&performance);
    TestHostBlock block(128);
    for (int k = 0; k < 5; ++k)
        rig.Run(block);
    // The manager's drain thread moves the points into its history.
    for (int wait = 0; wait < 5000 && performance.CopyAudioHistory(nullptr, 0) < 5; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Corvane::JuceCorvaneLib::Performance::AudioPoint last;
    // The return value is the number of points in the history, not the number copied: one point is
    // asked for and 5 is returned.
    ASSERT_EQ(performance.CopyAudioHistory(&last, 1), 5u);
    EXPECT_EQ(last.mNumSamples, 128);
    EXPECT_FLOAT_EQ(last.mSampleRate, 44100.0f);
    EXPECT_FLOAT_EQ(last.mTotalMilliseconds, 0.128f);
    EXPECT_FLOAT_EQ(last.mSlotMicrosecondsPerSample[0], 1.0f);
    EXPECT_FLOAT_EQ(last.mSlotMicrosecondsPerSample[3], 0.0f);
    // The manager was declared after the rig and is destroyed before it, so the mixer must let go
    // of the pointer here.
    rig.mixer->SetPerformanceManager(nullptr);
}

// Eight blocks of 4096 frames are 32768, well past the 22050 after which a report would be due.
// Without a parameter id nothing is sent.
TEST(MixerLoad, NoReportWithoutACpuParameter)
{
    MixerRig rig(1);
    TestHostBlock block(4096);
    for (int k = 0; k < 8; ++k)
        rig.Run(block);
    EXPECT_TRUE(rig.road.outputPackets.empty());
}

TEST(MixerSetUp, AppliesTheRateToEverySlotAndTheCollectionPeriod)
{
    const std::string conf = (std::filesystem::temp_directory_path() / "mixer_setup_log.conf").string();
    // The capture has to exist before SetUp runs, or the message it looks for would already be
    // gone.
    LogCapture log(conf, {"init"});
    MixerRig rig(3, ThreeSlotLayouts());
    rig.mixer->SetUp(48000.0f, {256, true});
    EXPECT_TRUE(log.Contains("PlugInsMixer : set sample rate to 48000.000000"));
    // 1440 frames are 30 ms at 48000 Hz, so the period follows the sample rate.
    EXPECT_EQ(rig.mixer->GetOutputCollectionPeriod(), 1440u);
    EXPECT_EQ(Corvane::PerfLogger::Ref()->GetProbeName(rig.mixer->GetProbes()), "process@48000");
    // A fractional rate appears in the probe name without its fraction.
    rig.mixer->SetUp(44100.5f, {256, true});
    EXPECT_EQ(Corvane::PerfLogger::Ref()->GetProbeName(rig.mixer->GetProbes()), "process@44100");
    // Going back to 48000 means the checks below also cover a repeated set-up, with the last rate
    // replacing 44100.5 in the manager and in each slot.
    rig.mixer->SetUp(48000.0f, {256, true});
    EXPECT_FLOAT_EQ(rig.manager.GetSampleRate(), 48000.0f);
    EXPECT_EQ(rig.manager.GetBlockSize(), std::optional<uint32_t>(256));
    for (uint32_t slot = 0; slot < 3; ++slot)
    {
        EXPECT_FLOAT_EQ(rig.manager.GetActiveSlot(slot).mAppliedSampleRate, 48000.0f);
        EXPECT_EQ(rig.manager.GetActiveSlot(slot).mAppliedBlockSize, std::optional<uint32_t>(256));
    }
}

// The cache counts as running while the host plays or renders offline. Processing restarts only on
// the block where that changes from stopped to running.
TEST(MixerTransport, ControllerValueCacheFollowsPlayAndStop)
{
    MixerRig rig(1);
    TestHostBlock block(64);
    rig.Run(block);
    EXPECT_FALSE(rig.road.cacheRunning);
    block.context.state |= Steinberg::Vst::ProcessContext::kPlaying;
    rig.Run(block);
    EXPECT_TRUE(rig.road.cacheRunning);
    block.context.state &= ~Steinberg::Vst::ProcessContext::kPlaying;
    rig.Run(block);
    EXPECT_FALSE(rig.road.cacheRunning);
    // The playing flag is still cleared here, so offline mode alone must start the cache.
    block.data.processMode = Steinberg::Vst::kOffline;
    rig.Run(block);
    EXPECT_TRUE(rig.road.cacheRunning);
    // A second offline block changes nothing and so must not restart processing again.
    rig.Run(block);
    // The blocks that start the transport (or an offline render) restart processing: the MIDI
    // takeover states are reset there, and the reset flag is cleared by every other block.
    EXPECT_EQ(rig.road.marks, 5u);
    // One bit per block: the second (play pressed) and the fourth (offline begins) are set, the
    // other three are clear.
    EXPECT_EQ(rig.road.restartMask, 0b01010u);
}

// This is the rig's first block, so slot 0 did not run in the one before. The host's values must
// still reach the engine, and a change to a trigger parameter must also request a fade.
TEST(MixerParameters, HostChangesOfASlotNotRunLastBlockAreFlushedAndTriggersRequestAFade)
{
    MixerRig rig(1);
    PlugInHandler& handler = *rig.manager.GetActiveSlot(0).mHandler;
    handler.AddTriggerTransitionParam(2);

    TestHostBlock block(64);
    block.changes.Add(1, 0.75);
    block.changes.Add(2, 1.0);
    block.data.inputParameterChanges = &block.changes;
    rig.Run(block);
    float value = 0.0f;
    ASSERT_TRUE(handler.GetProcessorParamValue(1, value));
    EXPECT_FLOAT_EQ(value, 0.75f);
    EXPECT_EQ(rig.state.mFadeRequest, 1u);

    TestParameterChanges plain;
    plain.Add(0, 0.5);
    // Returns 0 because none of the pushed parameters is a trigger.
    EXPECT_EQ(rig.mixer->PushSlotParams(&plain, 0, handler), 0u);
    TestParameterChanges trigger;
    trigger.Add(0, 0.25);
    trigger.Add(2, 0.0);
    // A trigger counts by being present, not by its value: parameter 2 is pushed with 0.0 and
    // still gives 1. The ordinary parameter beside it is applied as usual.
    EXPECT_EQ(rig.mixer->PushSlotParams(&trigger, 0, handler), 1u);
    ASSERT_TRUE(handler.GetProcessorParamValue(0, value));
    EXPECT_FLOAT_EQ(value, 0.25f);
}

TEST(MixerParameters, PushingASlotsHostChangesAppliesEachPacketOnce)
{
    // Slot 0's changes are set up in its record's context, which still holds the packets of the
    // block it ran last.
    MixerRig rig(1);
    PlugInHandler& handler = *rig.manager.GetActiveSlot(0).mHandler;
    TestProbe& probe = rig.factories[0]->mProbe;
    TestHostBlock block(64);
    block.changes.Add(1, 0.75);
    block.changes.Add(2, 0.5);
    block.data.inputParameterChanges = &block.changes;
    ASSERT_TRUE(rig.Run(block));

    // The count is also the index of the next recorded call, so calls[before] is the first one
    // made by the push.
    const size_t before = probe.callCount.load();
    TestParameterChanges plain;
    plain.Add(0, 0.25);
    EXPECT_EQ(rig.mixer->PushSlotParams(&plain, 0, handler), 0u);
    // If the two packets of the earlier block were still in the context and went out again, the
    // count would rise by 3.
    ASSERT_EQ(probe.callCount.load(), before + 1);
    EXPECT_EQ(probe.calls[before].index, 0u);
    EXPECT_FLOAT_EQ(probe.calls[before].value, 0.25f);
    float value = 0.0f;
    ASSERT_TRUE(handler.GetProcessorParamValue(1, value));
    // Parameter 1 keeps the value from the block, since the push carried only parameter 0.
    EXPECT_FLOAT_EQ(value, 0.75f);

    // Pushed twice, the same changes still reach the engine once each time.
    EXPECT_EQ(rig.mixer->PushSlotParams(&plain, 0, handler), 0u);
    EXPECT_EQ(probe.callCount.load(), before + 2);
}

// One block shows the whole hand-over in mode 2: the outgoing engine gets the release of a note it
// holds but not the new note, and once no held note is left its slow fade starts within the same
// block.
TEST(MixerTransitions, PlayBothMixesTheOutgoingEngineWhichHearsOnlyReleasesAndFadesWhenTheyEnd)
{
    TestLayout quiet;
    quiet.seed = 0.0f;
    TestFactory outgoing(quiet); // outlives its engine
    MixerRig rig(1, {quiet});
    FillSlot(rig.manager.GetOutgoingSlot(0), outgoing, 0);
    const auto setOffset = [](PluginSlot& slot, float value) {
        Processor::ParamPacket packet{1, 0, value};
        slot.mHandler->ApplyParameterPacket(packet);
    };
    setOffset(rig.manager.GetActiveSlot(0), 0.25f);
    setOffset(rig.manager.GetOutgoingSlot(0), 0.5f);

    SlotTransitionState& state = rig.state;
    state.mTransitionMode = 2;
    state.mSlotStates[0] = SlotTransitionState::kBothPlay;
    state.SetNoteHeld(61, true);
    state.mHeldNoteCount = 1;
    // A note-on for 60 and, 10 frames later, a note-off for 61. The held count must end at 0, so
    // note 60 must not be counted as held by the outgoing engine.
    rig.road.midi[0] = {Processor::MidiPacket{0x90, 60, 100, 0, 0, 3}, Processor::MidiPacket{0x80, 61, 0, 0, 10, 3}};

    TestHostBlock block(128);
    ASSERT_TRUE(rig.Run(block));
    EXPECT_TRUE(rig.mixer->IsRecordActive(0));
    EXPECT_TRUE(rig.mixer->IsRecordActive(3));
    // The outgoing engine's last held note was released: it starts its slow fade.
    EXPECT_FALSE(state.IsNoteHeld(61));
    EXPECT_EQ(state.mHeldNoteCount, 0u);
    EXPECT_EQ(state.mFadeStates[0], SlotTransitionState::kSlowFadeOut);
    // The stored gain stays at 1 after the block even though the samples are already ramped.
    EXPECT_FLOAT_EQ(state.mGains[0], 1.0f);
    // Both engines sound (after their one internal block of latency); only the outgoing one fades.
    EXPECT_NEAR(block.outputs[0][127], 0.25f + 0.5f, 0.01f);
    // Below 0.75 proves that the fade reached the samples, while the 0.01 tolerance above proves
    // that it is the slow one. At the fast rate of 200 / 44100 per sample, the outgoing engine's
    // 0.5 would be down to about 0.21 by sample 127.
    EXPECT_LT(block.outputs[0][127], 0.75f);
}

TEST(GainRamp, MatchesTheSampleBySampleRampAtAnyAlignment)
{
    std::vector<float> storage(300, 1.0f);
    // Shifting the start by 0 to 3 floats covers each position within a 16-byte group. The 300
    // floats leave room for 250 samples after the largest shift.
    for (size_t start : {0u, 1u, 2u, 3u})
    {
        // The ramp works in place, so the ones have to be restored for each start.
        std::fill(storage.begin(), storage.end(), 1.0f);
        // The gain reaches 0 at sample 90, so the remaining 160 samples check that it stays there
        // and does not go negative.
        ApplyGainRamp(250, 0.9f, 0.01f, storage.data() + start);
        for (size_t k = 0; k < 250; ++k)
            ASSERT_NEAR(storage[start + k], std::clamp(0.9f - 0.01f * static_cast<float>(k), 0.0f, 1.0f), 1e-5f)
                << "start " << start << " k " << k;
    }
}

// Clamping with std::clamp is not enough here, because it returns a NaN unchanged. The ramp has to
// turn the NaN into 0, and since NaN equals nothing, the comparison fails on any sample that lets
// it through.
TEST(GainRamp, ANaNGainSilencesRatherThanPoisonsTheBuffer)
{
    std::vector<float> buffer(9, 1.0f);
    ApplyGainRamp(static_cast<uint32_t>(buffer.size()), NAN, 0.0f, buffer.data());
    for (const float sample : buffer)
        EXPECT_EQ(sample, 0.0f);
}

} // namespace
