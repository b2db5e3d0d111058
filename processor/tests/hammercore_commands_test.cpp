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

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

using namespace Corvane;
using Corvane::Processor::HammerCore;
using Corvane::Processor::HammerCoreTesting::InProcessHost;

namespace
{
const std::string kRecorderPath = orro_test::RecorderLibraryPath();
using Recorder = orro_test::RecorderHandle;

/// Puts the recorder where the processor's resource lookup looks first, for the whole program.
class RecorderEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        mFolder = std::filesystem::temp_directory_path() / ("hammercore-recorder-" + std::to_string(::getpid()));
        std::filesystem::create_directories(mFolder / "x64");
        std::filesystem::create_symlink(kRecorderPath, mFolder / "x64" / "orroengine.so");
        Resources::GetInstance().AddNewResourcesPath(mFolder.string());
    }
    void TearDown() override { std::filesystem::remove_all(mFolder); }

private:
    std::filesystem::path mFolder;
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new RecorderEnvironment);

/// A tuning master the test scripts: present, note 61 filtered, A4 raised by 50 cents.
class ScriptedMaster final : public platform::mts::ITuningMaster
{
public:
    ScriptedMaster()
    {
        for (int n = 0; n < 128; ++n)
            table[n] = platform::mts::EqualTemperedFrequency(n);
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

struct Expected
{
    int32_t command;
    int32_t note;
    float value;
    int32_t flag;
};

void ExpectCommands(const std::vector<orro_test::RecordedCommand>& got, const std::vector<Expected>& expected)
{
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
    EXPECT_EQ(host.Core().GetHeldNotes().Count(), 1u);
}

TEST_F(HammerCoreCommands, HeldNotesNeverExceedTheirCapacity)
{
    InProcessHost host;
    for (int i = 0; i < 256; ++i)
        host.NoteOn(10, 100);
    host.ProcessBlock();
    EXPECT_EQ(host.Core().GetHeldNotes().Count(), 256u);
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
    recorder.Clear(/*status: not applied yet*/ 0);
    host.SetPlain(HammerCore::kRivozModel, 3.0f); // interactive: loads the model's state
    host.ProcessBlock();
    int loads = 0;
    for (const auto& c : recorder.Commands())
        loads += c.command == orro::kCmdLoadState;
    EXPECT_EQ(loads, 2) << "a grand model loads its own state, then its microphone placement";
    ASSERT_TRUE(host.GetProcessor()->IsLoading());

    recorder.Clear(0);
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
    host.Run(0.2);
    recorder.Clear(0);
    host.ProcessBlock();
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
        ExpectCommands(recorder.NoteCommands(), {{orro::kCmdTuning, 69, 50.0f, 1}});

        master.present = false;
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
    platform::mts::SetTuningMasterOverride(nullptr);
}
