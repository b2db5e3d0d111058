// The engine commands the rivoz processor sends, seen by a recording stand-in engine that the
// resource lookup finds in place of the real one (as x64/orroengine.so in the resources folder),
// and the microtuning path driven by a scripted tuning master.

#include "helpers/HammerCoreHarness.h"

#include "basictools/resources/Resources.h"
#include "platform/mts/TuningMaster.h"
#include "platform/orroengine/OrroProtocol.h"
#include "platform/orroengine/data/EngineBlobs.h"
#include "platform/orroengine/tests/RecorderHandle.h"
#include "platform/orroengine/tests/RecordingEngine.h"
#include "processor/hammercore/RivozModelTable.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

using namespace Corvane;
using Corvane::Processor::HammerCore;
using Corvane::Processor::OrroEngine;
using Corvane::Processor::HammerCoreTesting::InProcessHost;

namespace
{
const std::string kRecorderPath = orro_test::RecorderLibraryPath();
using Recorder = orro_test::RecorderHandle;

/// Puts the recorder where the processor's resource lookup looks first, for the whole program.
class RecorderEnvironment : public ::testing::Environment
{
public:
    // Runs before the first test, thus before a test builds a processor that looks for its engine.
    // The process id keeps test programs running at the same time out of each other's folder. The
    // filesystem calls throw on failure, for instance when a link of that name is already there.
    void SetUp() override
    {
        mFolder = std::filesystem::temp_directory_path() / ("hammercore-recorder-" + std::to_string(::getpid()));
        std::filesystem::create_directories(mFolder / "x64");
        std::filesystem::create_symlink(kRecorderPath, mFolder / "x64" / "orroengine.so");
        Resources::GetInstance().AddNewResourcesPath(mFolder.string());
    }
    // Removes the link and the folders but not the recorder library, since remove_all does not
    // follow symbolic links.
    void TearDown() override { std::filesystem::remove_all(mFolder); }

private:
    std::filesystem::path mFolder;
};
// Registered during static initialisation, ahead of the test run. The test framework takes
// ownership of the environment, so it must not be deleted here.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new RecorderEnvironment);

/// A tuning master the test scripts: present, note 61 filtered, A4 raised by 50 cents.
class ScriptedMaster final : public platform::mts::ITuningMaster
{
public:
    ScriptedMaster()
    {
        for (int n = 0; n < 128; ++n)
            table[n] = platform::mts::EqualTemperedFrequency(n);
        // 50 cents is half a semitone, a factor of 2^(50/1200), about 1.0293: an A4 of 440 Hz
        // becomes about 452.9 Hz. The other 127 notes keep equal temperament.
        table[69] *= std::exp2(50.0 / 1200.0);
    }
    void RegisterClient() noexcept override {}
    void DeregisterClient() noexcept override {}
    bool HasMaster() noexcept override { return present; }
    bool ShouldFilterNote(uint8_t note, uint8_t channel) noexcept override { return note == 61 && channel == 0; }
    const double* GetTuningTable() noexcept override { return table; }

    bool present = true;
    double table[128];
};

// `flag` counts for tuning commands only: 0 for the tuning sent along with a note event, 1 for a
// held note being retuned.
struct Expected
{
    int32_t command;
    int32_t note;
    float value;
    int32_t flag;
};

void ExpectCommands(const std::vector<orro_test::RecordedCommand>& got, const std::vector<Expected>& expected)
{
    // Ends this helper, not the test calling it, and keeps the loop from indexing past the shorter
    // list when a command is missing or surplus.
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i)
    {
        EXPECT_EQ(got[i].command, expected[i].command) << i;
        EXPECT_EQ(got[i].int48, expected[i].note) << i;
        EXPECT_NEAR(got[i].value, expected[i].value, 1e-5f) << i;
        if (got[i].command == orro::kCmdTuning)
        {
            EXPECT_EQ(got[i].int56, expected[i].flag) << i;
        }
    }
}

class HammerCoreCommands : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running without the recorder it reads from.
    void SetUp() override { ASSERT_TRUE(recorder.Ok()) << kRecorderPath; }
    Recorder recorder;
};
} // namespace

TEST_F(HammerCoreCommands, ConstructionHandsTheEngineItsDataInOrder)
{
    recorder.Clear();
    HammerCore core;
    std::vector<int32_t> sizes;
    for (const auto& c : recorder.Commands())
        if (c.command == orro::kCmdLoadData)
            sizes.push_back(c.int48);
    ASSERT_GE(sizes.size(), 4u);
    // Only the last four loads are compared, as more may come before them: common data and grand
    // body, then common data again and upright body. The blobs are told apart by size alone. The
    // assertion above keeps end() - 4 inside the vector.
    const std::vector<int32_t> last(sizes.end() - 4, sizes.end());
    const std::vector<int32_t> expected{int32_t(orro_data::CommonData().size), int32_t(orro_data::GrandBodyData().size),
                                        int32_t(orro_data::CommonData().size), int32_t(orro_data::UprightBodyData().size)};
    EXPECT_EQ(last, expected);
    EXPECT_EQ(core.GetEngine().GetEngineParam(orro::kSettingMaxVoices), 48.0f);
}

TEST_F(HammerCoreCommands, NoteMessagesBecomeTuningAndNoteCommands)
{
    InProcessHost host;
    recorder.Clear();
    host.NoteOn(60, 127);
    host.QueueMidi(0xB0, 64, 127); // controllers and bend are not notes
    host.QueueMidi(0xE0, 0, 64);
    host.QueueMidi(0x93, 62, 0); // velocity 0 on another channel: a release
    // A note-off on the channel numbered 5. Its release velocity of 40 does not reach the engine:
    // the command carries 0.
    host.QueueMidi(0x85, 60, 40);
    host.ProcessBlock();
    ExpectCommands(recorder.NoteCommands(), {
                                                {orro::kCmdTuning, 60, 0.0f, 0},
                                                {orro::kCmdNoteOn, 60, 1.0f, 0},
                                                {orro::kCmdTuning, 62, 0.0f, 0},
                                                {orro::kCmdNoteOff, 62, 0.0f, 0},
                                                {orro::kCmdTuning, 60, 0.0f, 0},
                                                {orro::kCmdNoteOff, 60, 0.0f, 0},
                                            });
    // A curve that gives 0 turns a note-on into a release, but the key still counts as held.
    host.Set("Velocity Curve_PointY2", 0.0f);
    host.Set("Velocity Curve_PointY3", 0.0f);
    host.ProcessBlock();
    recorder.Clear();
    host.NoteOn(64, 90);
    host.ProcessBlock();
    ExpectCommands(recorder.NoteCommands(), {{orro::kCmdTuning, 64, 0.0f, 0}, {orro::kCmdNoteOff, 64, 0.0f, 0}});
    // Key 64 alone: the 60 from the start was released, and 62 had no note-on before its release.
    EXPECT_EQ(host.Core().GetHeldNotes().Count(), 1u);
}

TEST_F(HammerCoreCommands, HeldNotesNeverExceedTheirCapacity)
{
    InProcessHost host;
    // One key pressed 256 times without a release takes 256 entries, so notes are counted per
    // note-on and not per key.
    for (int i = 0; i < 256; ++i)
        host.NoteOn(10, 100);
    host.ProcessBlock();
    EXPECT_EQ(host.Core().GetHeldNotes().Count(), 256u);
    // The list is full and holds no entry of key 11, so this note-on leaves the count as it is.
    // The one for key 10 then removes all 256 of its entries and is not added itself, which leaves
    // 0.
    host.NoteOn(11, 100);
    host.NoteOn(10, 100); // full: this key's entries go instead
    host.ProcessBlock();
    EXPECT_EQ(host.Core().GetHeldNotes().Count(), 0u);
}

TEST_F(HammerCoreCommands, NoteOnsWaitForAStateChangeButReleasesNeverDo)
{
    InProcessHost host;
    host.NoteOn(60, 100);
    host.ProcessBlock();
    // Status 0 makes the recorder answer that the state is not applied, which holds the processor
    // in its loading phase until the test sets 1.
    recorder.Clear(/*status: not applied yet*/ 0);
    host.SetPlain(HammerCore::kRivozModel, 3.0f); // interactive: loads the model's state
    host.ProcessBlock();
    int loads = 0;
    for (const auto& c : recorder.Commands())
        loads += c.command == orro::kCmdLoadState;
    EXPECT_EQ(loads, 2) << "a grand model loads its own state, then its microphone placement";
    ASSERT_TRUE(host.GetProcessor()->IsLoading());

    recorder.Clear(0);
    // This note-on sends its tuning but no note, while the release of 60, pressed before the load,
    // goes through complete. Held back, it would leave the old note sounding.
    host.NoteOn(62, 100);
    host.NoteOff(60);
    host.ProcessBlock();
    ExpectCommands(recorder.NoteCommands(), {
                                                {orro::kCmdTuning, 62, 0.0f, 0},
                                                {orro::kCmdTuning, 60, 0.0f, 0},
                                                {orro::kCmdNoteOff, 60, 0.0f, 0},
                                            });
    recorder.SetStatus(1);
    host.Run(0.2);
    EXPECT_FALSE(host.GetProcessor()->IsLoading());
}

// Past the grace time, every note event asks the engine whether its state change is applied.
TEST_F(HammerCoreCommands, EveryNoteEventAsksWhetherTheStateChangeIsApplied)
{
    InProcessHost host;
    recorder.Clear(/*status: not applied yet*/ 0);
    host.SetPlain(HammerCore::kRivozModel, 3.0f);
    // Passes the grace time, during which the engine is not asked. The status stays 0, so the load
    // is still pending when counting begins.
    host.Run(0.2);
    recorder.Clear(0);
    host.ProcessBlock();
    // A block may poll without any note, so that count is the base to which the three note events
    // have to add exactly three.
    const std::size_t withoutNotes = recorder.Commands(orro::kCmdPollState).size();
    recorder.Clear(0);
    host.NoteOn(62, 100);
    host.NoteOff(62);
    host.NoteOn(64, 100);
    host.ProcessBlock();
    EXPECT_EQ(recorder.Commands(orro::kCmdPollState).size(), withoutNotes + 3);
    ExpectCommands(recorder.NoteCommands(), {
                                                {orro::kCmdTuning, 62, 0.0f, 0},
                                                {orro::kCmdTuning, 62, 0.0f, 0},
                                                {orro::kCmdNoteOff, 62, 0.0f, 0},
                                                {orro::kCmdTuning, 64, 0.0f, 0},
                                            });
}

TEST_F(HammerCoreCommands, ATuningMasterFiltersAndRetunesNotes)
{
    ScriptedMaster master;
    // Installed before the host exists, so the processor finds the master when it is built. The
    // inner block destroys the host before the override is withdrawn and `master` goes out of
    // scope.
    platform::mts::SetTuningMasterOverride(&master);
    {
        InProcessHost host;
        EXPECT_EQ(host.GetParamValue(298), 1.0f) << "MTS_HasMaster";
        recorder.Clear();
        host.NoteOn(61, 64); // filtered: no command at all
        host.NoteOn(69, 127);
        host.ProcessBlock();
        ExpectCommands(recorder.NoteCommands(), {{orro::kCmdTuning, 69, 50.0f, 0}, {orro::kCmdNoteOn, 69, 1.0f, 0}});
        EXPECT_FLOAT_EQ(host.GetParamValue(HammerCore::kMidiVelocityFeedback), 1.0f);

        host.NoteOn(61, 64);
        host.ProcessBlock();
        EXPECT_FLOAT_EQ(host.GetParamValue(HammerCore::kMidiVelocityFeedback), 64.0f / 127.0f)
            << "the feedback follows filtered notes too";

        host.Set("MTS_Retuning_Mode", 1.0f);
        host.ProcessBlock();
        recorder.Clear();
        host.ProcessBlock();
        // In this mode a block without new notes still sends a tuning for the held note, with the
        // flag at 1. The filtered 61 is absent, so it was not entered as held.
        ExpectCommands(recorder.NoteCommands(), {{orro::kCmdTuning, 69, 50.0f, 1}});

        master.present = false;
        // One block for the processor to notice the loss. Its commands are cleared, so the list
        // below holds a single block's: the new note's tuning and note-on, then a retune of each
        // held note, 69 back to 0 cents and 61.
        host.ProcessBlock();
        EXPECT_EQ(host.GetParamValue(298), 0.0f);
        recorder.Clear();
        host.NoteOn(61, 64);
        host.ProcessBlock();
        // No master: nothing is filtered, and held notes are retuned to equal temperament.
        ExpectCommands(recorder.NoteCommands(), {{orro::kCmdTuning, 61, 0.0f, 0},
                                                 {orro::kCmdNoteOn, 61, 0.50393701f, 0},
                                                 {orro::kCmdTuning, 69, 0.0f, 1},
                                                 {orro::kCmdTuning, 61, 0.0f, 1}});
    }
    // Reached even if a comparison above fails, since ExpectCommands returns only from itself; the
    // override must not outlive `master`.
    platform::mts::SetTuningMasterOverride(nullptr);
}

// The host idles a loading processor without processing: each idle call is one tick of the
// grace time and then a poll, so the load ends on the tick the grace time runs out.
TEST_F(HammerCoreCommands, IdleTicksTheStateGuardThenPollsIt)
{
    recorder.Clear(1);
    Processor::HammerCoreProcessor processor;
    const float rate = 48000.0f;
    ASSERT_TRUE(processor.SetSampleRate(&rate));
    OrroEngine& engine = processor.GetTree().GetEngine();
    const uint64_t threshold = engine.GetThreshold();
    // 0.1 s at 48000 is 4800 frames, or 75 blocks of 64; one Idle call counts as one such block.
    ASSERT_EQ(threshold, 75u) << "blocks of 64 in 0.1 s";
    const Processor::EngineStateBlob state = Processor::RivozModelTable()[3].ownState;

    recorder.Clear(/*status: applied*/ 1);
    engine.LoadState(state.data, state.size);
    EXPECT_TRUE(processor.IsLoading());
    // 74 calls, one short of the threshold, so the next one is both the last tick and the first
    // poll.
    for (uint64_t i = 1; i < threshold; ++i)
    {
        processor.Idle();
        ASSERT_TRUE(processor.IsLoading()) << "idle " << i << ": within the grace time";
    }
    EXPECT_TRUE(recorder.Commands(orro::kCmdPollState).empty()) << "the engine is not asked meanwhile";
    processor.Idle();
    EXPECT_FALSE(processor.IsLoading()) << "the last tick of the grace time, then the engine says applied";
    EXPECT_EQ(recorder.Commands(orro::kCmdPollState).size(), 1u);

    recorder.Clear(/*status: not applied yet*/ 0);
    engine.LoadState(state.data, state.size);
    // 80 calls, five more than the grace time takes: time alone does not end a load, the engine
    // has to report it applied.
    for (uint64_t i = 0; i < threshold + 5; ++i)
        processor.Idle();
    EXPECT_TRUE(processor.IsLoading()) << "the engine is still applying it";
    recorder.SetStatus(1);
    processor.Idle();
    EXPECT_FALSE(processor.IsLoading());
    processor.Terminate();
}

// A loaded state's hammer hardnesses set the ratios by which "Hammer Hardness" drives the
// three engine hardnesses.
TEST_F(HammerCoreCommands, HammerHardnessFollowsTheRatiosOfTheLoadedState)
{
    struct Case
    {
        float rivoz, mezzo, forte;
        float ratioRivoz, ratioMezzo;
    };
    // Each ratio is the state's hardness divided by its forte hardness: 0.6 / 1.2 = 0.5 and 0.9 /
    // 1.2 = 0.75. A forte of 0 or below is not divided by.
    const Case cases[] = {
        {0.6f, 0.9f, 1.2f, 0.5f, 0.75f},
        {0.3f, 0.2f, 0.4f, 0.75f, 0.5f},
        {0.6f, 0.9f, 0.0f, 1.0f, 1.0f},  // no forte hardness: both ratios 1
        {0.6f, 0.9f, -1.0f, 1.0f, 1.0f},
    };
    InProcessHost host;
    const float hardness = 1.6f;
    host.SetPlain(HammerCore::kHammerHardness, hardness);
    uint32_t setup = host.Core().GetCurrentMicIndex() >= 0 ? uint32_t(host.Core().GetCurrentMicIndex()) : 0;
    const uint32_t setupParam = Processor::kMicSetupParamForKind[host.Core().GetCurrentMicKind()];
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.forte);
        // What the next state load brings (the stand-in engine answers reads from its table).
        recorder.Control(1, orro::kParamHammerHardnessRivoz, c.rivoz, false);
        recorder.Control(1, orro::kParamHammerHardnessMezzo, c.mezzo, false);
        recorder.Control(1, orro::kParamHammerHardnessForte, c.forte, false);
        // Steps through setups 0 to 2. The new one has to differ from the current one, or no state
        // would be loaded and the ratios would stay those of the case before.
        setup = (setup + 1) % 3;
        host.SetPlain(setupParam, float(setup)); // another microphone setup: its state is loaded
        recorder.Clear();
        host.ProcessBlock();
        ASSERT_EQ(host.Core().GetCurrentMicIndex(), int32_t(setup));
        EXPECT_FLOAT_EQ(host.Core().GetHammerRatioRivoz(), c.ratioRivoz);
        EXPECT_FLOAT_EQ(host.Core().GetHammerRatioMezzo(), c.ratioMezzo);
        EXPECT_FLOAT_EQ(host.Plain(HammerCore::kHammerHardness), hardness) << "the user's hardness stays";
        const OrroEngine& engine = host.Core().GetEngine();
        // In the first case 1.6 x 0.5 = 0.8 and 1.6 x 0.75 = 1.2 go out, and forte gets the 1.6
        // itself, in place of the hardnesses the state brought.
        EXPECT_FLOAT_EQ(engine.GetEngineParam(orro::kParamHammerHardnessRivoz), hardness * c.ratioRivoz);
        EXPECT_FLOAT_EQ(engine.GetEngineParam(orro::kParamHammerHardnessMezzo), hardness * c.ratioMezzo);
        EXPECT_FLOAT_EQ(engine.GetEngineParam(orro::kParamHammerHardnessForte), hardness);
    }
    // A new hardness alone goes out by the same ratios.
    host.SetPlain(HammerCore::kHammerHardness, 0.5f);
    host.ProcessBlock();
    const OrroEngine& engine = host.Core().GetEngine();
    // The last case left both ratios at 1, so rivoz and forte get the same 0.5.
    EXPECT_FLOAT_EQ(engine.GetEngineParam(orro::kParamHammerHardnessRivoz), 0.5f);
    EXPECT_FLOAT_EQ(engine.GetEngineParam(orro::kParamHammerHardnessForte), 0.5f);
}

TEST_F(HammerCoreCommands, MultiCoreSwitchesEngineSettingSixty)
{
    InProcessHost host;
    // On, off, on: whatever the setting was at the start, both directions of the switch are
    // tested.
    for (const float normalised : {1.0f, 0.0f, 1.0f})
    {
        host.Set("Multi Core", normalised);
        host.ProcessBlock();
        EXPECT_EQ(host.Core().GetEngine().GetEngineParam(orro::kSettingMultiCore), normalised);
    }
    host.Set("Multi Core", 0.0f);
    host.ProcessBlock();
}
