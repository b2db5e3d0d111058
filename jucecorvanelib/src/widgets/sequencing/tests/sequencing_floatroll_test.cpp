// The float-parameter rivoz roll: its parameter layout and names, a note written as pitch,
// length, velocity and step state (changed values only), a deleted note's pitch reset, and a
// column rebuilt from its step's parameters.

#include "jucecorvanelib/src/widgets/tests/helpers/PadChainGui.h"
#include "jucecorvanelib/src/widgets/tests/helpers/SignalListen.h"
#include "jucecorvanelib/src/widgets/sequencing/RivozRollWithFloatParams.h"

#include <gtest/gtest.h>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

// Builds a small piano roll from markup, binds its notes to normalised parameters and checks the
// traffic in both directions. Clicks on the roll are checked through the parameter values and
// gestures they leave behind, while values set on the model are checked through the roll's cells,
// selection and signals. The fixture owns the layout that turns a step and voice into a parameter
// index, and the same indices serve for declaring, registering and reading the parameters. A test
// calls the fixture's builder first, because the ids it sets or reads are registered there. Two
// further tests need no widget and check the layout and the note colour alone.
constexpr std::int32_t kFirstId = 3000;
// With 4 steps and 2 voices the layout holds 3 leading entries, 3 x 4 x 2 = 24 note values, 4 step
// states and 2 trailing entries, 33 in all.
constexpr int kSteps = 4, kVoices = 2;

// The total is 3 leading names, 3 x 64 x 6 = 1152 pitches, lengths and velocities, 64 step states
// and 2 trailing names. A layout change that moves any block shifts the indices checked here.
TEST(FloatRollLayout, SixtyFourStepsOfSixVoicesName1221Parameters)
{
    const ParamLayout layout = ParamLayout::For(64, 6);
    const std::vector<std::string> names = layout.Names();
    // This is an assertion because the lines below index the vector without a bounds check.
    ASSERT_EQ(names.size(), 1221u);
    EXPECT_EQ(layout.mSize, 1221);
    EXPECT_EQ(names[1219], "TrackLength");
    EXPECT_EQ(names[1220], "OnOff");
    EXPECT_EQ(names[3], "Pitch_S0_I0");
    // The accessors return absolute positions in the name list, not offsets inside their own
    // block.
    EXPECT_EQ(names[static_cast<std::size_t>(layout.Length(1, 2))], "Length_S1_I2");
    EXPECT_EQ(names[static_cast<std::size_t>(layout.Velocity(63, 5))], "Velocity_S63_I5");
    EXPECT_EQ(names[1218], "StepState_S63");
}

class FloatRollGui : public PadChainGui
{
protected:
    FloatRollGui() : mLayout(ParamLayout::For(kSteps, kVoices)) {}

    // Maps a layout index to a parameter id, so the last of the 33 entries, index 32, becomes id
    // 3032.
    std::int32_t Id(std::int32_t index) const { return kFirstId + index; }
    /// A float roll of 128 rows and 4 steps over 160 x 256 pixels (40 x 2 per cell), every name
    /// bound: the pitches discrete over 129 items, the lengths over 128, the track length over 4.
    RivozRollWithFloatParams& Make(const std::string& attributes = "", std::int32_t bound = -1)
    {
        std::string params;
        const std::vector<std::string> names = mLayout.Names();
        // A negative bound takes the whole layout; otherwise just the first entries are declared
        // and registered, which is how a test leaves optional parameters out.
        for (std::int32_t i = 0; i < (bound < 0 ? mLayout.mSize : bound); ++i)
        {
            params += "<multiple_params title=\"" + names[static_cast<std::size_t>(i)] + "\" param=\"" +
                      std::to_string(Id(i)) + "\"/>";
            // In recorded mode the markup is still assembled for every name, but no parameter is
            // registered in this loop; RecordGestures is called once after it instead.
            if (mRecorded)
                continue;
            // The 129 pitch items are 0 to 127 plus 128 for "no note". An item maps to item / 128,
            // so pitch 60 reads 0.46875 and an empty voice reads 1.0.
            if (i >= mLayout.mFirstPitch && i < mLayout.mFirstLength)
                AddDiscrete(Id(i), names[static_cast<std::size_t>(i)], 129, 128);
            else if (i >= mLayout.mFirstLength && i < mLayout.mFirstVelocity)
                AddDiscrete(Id(i), names[static_cast<std::size_t>(i)], 128, 0);
            else if (i == mLayout.mTrackLength)
                AddDiscrete(Id(i), "TrackLength", kSteps, kSteps - 1);
            else
                AddContinuous(Id(i), names[static_cast<std::size_t>(i)], i == mLayout.mOnOff ? 1.0f : 0.0f);
        }
        if (mRecorded)
            RecordGestures();
        BuildOrFail("<pianoroll title=\"roll\" param-type=\"float\" x=\"0\" y=\"0\" w=\"160\" h=\"256\" steps-count=\"" +
                    std::to_string(kSteps) + "\" max-steps-per-column=\"" + std::to_string(kVoices) + "\" " +
                    attributes + ">" + params + "</pianoroll>");
        // Drops what the build itself journalled, so that the journal starts empty for the calling
        // test.
        mBuilder->mParameters.mJournal.clear();
        return Find<RivozRollWithFloatParams>("roll");
    }
    /// The centre of the cell of a pitch and a step.
    static juce::Point<float> At(int pitch, int step)
    {
        // Rows run downwards from the highest pitch, so row = 127 - pitch. Pitch 60 on step 2 is
        // row 67, centred at x = 100, y = 135.
        return {40.0f * static_cast<float>(step) + 20.0f, 2.0f * static_cast<float>(127 - pitch) + 1.0f};
    }

    ParamLayout mLayout;
    // Must be set before Make, which reads it both while looping over the names and before
    // building.
    bool mRecorded = false;
};

// Only one name is bound, and the whole message is compared, including the source location that
// follows it without a space.
TEST_F(FloatRollGui, AMissingMandatoryParameterFailsTheBuildWithItsLocation)
{
    AddContinuous(Id(0), "IsRunning");
    EXPECT_EQ(Build("<pianoroll title=\"roll\" param-type=\"float\" x=\"0\" y=\"0\" w=\"160\" h=\"256\" "
                    "steps-count=\"4\" max-steps-per-column=\"2\"><multiple_params title=\"IsRunning\" param=\"" +
                    std::to_string(Id(0)) + "\"/></pianoroll>"),
              "Rivoz Roll : unable to find mandatory parameter : IsRunning, PositionPointerCurrentStep, "
              "PositionPointerInStep, Pitch_S_x_Ix, Length_S_x_Ix, and Velocity_S_x_Ix"
              "(jucecorvanelib/src/widgets/RivozRollWithFloatParams:44)");
}

TEST_F(FloatRollGui, SizesThatCannotBeLaidOutAreRefusedAndZeroRowsBuild)
{
    // These rolls declare no parameters at all, so the expected texts also show that sizes are
    // checked before the mandatory parameters are looked up.
    const auto roll = [](const std::string& sizes) {
        return "<pianoroll title=\"roll\" param-type=\"float\" " + sizes + "></pianoroll>";
    };
    const std::string source = "(jucecorvanelib/src/widgets/RivozRoll:230)";
    const std::pair<std::string, std::string> cases[] = {
        {"steps-count=\"4\" max-steps-per-column=\"0\"", "Rivoz Roll : max-steps-per-column out of range 0"},
        {"steps-count=\"-1\"", "Rivoz Roll : steps-count out of range -1"},
        {"rows-count=\"-2\"", "Rivoz Roll : rows-count out of range -2"},
        {"rows-count=\"2048\" steps-count=\"200\"", "Rivoz Roll : rows-count x steps-count out of range 409600"},
        {"rows-count=\"1\" steps-count=\"100000\"",
         "Rivoz Roll : steps-count x max-steps-per-column out of range 600000"},
        {"steps-count=\"2147483647\" max-steps-per-column=\"2147483647\"",
         "Rivoz Roll : steps-count out of range 2147483647"},
    };
    for (const auto& [sizes, expected] : cases)
        EXPECT_EQ(Build(roll(sizes)), expected + source) << sizes;

    // No pitch rows: nothing to show or write, and no voice can be selected.
    RivozRollWithFloatParams& empty = Make("rows-count=\"0\"");
    // Declared before the connection because the listener captures it by reference and locals are
    // destroyed in reverse order.
    std::vector<std::pair<int, int>> voices;
    const auto connection =
        ListenTo<void(int, int)>(empty, "CurentNoteChanged", [&](int s, int v) { voices.emplace_back(s, v); });
    empty.PushToParameters();
    empty.EmitEditedNoteSignals();
    EXPECT_EQ(voices, (std::vector<std::pair<int, int>>{{-1, -1}}));
    // The value 0.5 is item 64, an ordinary pitch, but with zero rows there is no cell for it and
    // the grid has to stay empty.
    SetFromModel(Id(mLayout.Pitch(1, 0)), 0.5f);
    EXPECT_TRUE(empty.GetNotes().mCells.empty());
}

TEST_F(FloatRollGui, ANoteOnTheBottomRowWritesPitchZeroLengthVelocityAndStepState)
{
    RivozRollWithFloatParams& roll = Make("param2-default-val=\"0.7\" ");
    const juce::Point<float> bottom = At(0, 1);
    Click(roll, bottom.x, bottom.y);
    EXPECT_EQ(roll.GetNotes().At(127, 1), 1.0f);
    // Pitch 0 is a real note. The parameter started at 1.0, so reading 0.0 proves that the click
    // wrote it.
    EXPECT_EQ(Value(Id(mLayout.Pitch(1, 0))), 0.0f);
    // A one-step note has length code 1 among 128 items, hence 1 / 127.
    EXPECT_FLOAT_EQ(Value(Id(mLayout.Length(1, 0))), 1.0f / 127.0f);
    EXPECT_FLOAT_EQ(Value(Id(mLayout.Velocity(1, 0))), 0.7f);
    EXPECT_EQ(Value(Id(mLayout.StepState(1))), 1.0f);
    EXPECT_EQ(Value(Id(mLayout.Pitch(1, 1))), 1.0f) << "the second voice holds no note";

    Click(roll, bottom.x, bottom.y, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ(Value(Id(mLayout.Pitch(1, 0))), 1.0f) << "PitchReset";
    EXPECT_EQ(Value(Id(mLayout.StepState(1))), 0.0f);
}

TEST_F(FloatRollGui, WithoutOnOffAndTrackLengthTheRollIsOnOverEveryStep)
{
    // Binding stops at index 8, well short of the track length at index 31 and the on/off switch
    // at index 32. The roll then falls back to being on, with the full 4 steps for each of its 128
    // rows.
    RivozRollWithFloatParams& roll = Make("", 9);
    EXPECT_TRUE(roll.IsOn());
    EXPECT_EQ(roll.GetTrackLengths(), std::vector<float>(128, static_cast<float>(kSteps)));
}

TEST_F(FloatRollGui, AReleaseWritesOnlyTheValuesThatChangeInOneGesture)
{
    mRecorded = true;
    RivozRollWithFloatParams& roll = Make();
    Click(roll, At(10, 0).x, At(10, 0).y);
    // Discards the gestures of the first click, so that the second note is measured against a roll
    // that already holds one. Rewriting unchanged values of step 0 would show up below.
    TakeGestures();
    Click(roll, At(20, 2).x, At(20, 2).y);
    const Journal gestures = TakeGestures();
    std::vector<std::string> touched;
    for (const std::string& line : gestures)
        if (line.rfind("begin", 0) == 0)
            touched.push_back(line.substr(6));
    const auto id = [this](std::int32_t index) { return std::to_string(Id(index)); };
    // The pitch is written first in value order; one begin per parameter, all ended at the release.
    EXPECT_EQ(touched, (std::vector<std::string>{id(mLayout.Length(2, 0)), id(mLayout.Pitch(2, 0)),
                                                 id(mLayout.StepState(2))}))
        << "velocity 0 and the empty voice's reset pitch were already there";
    EXPECT_EQ(gestures.back().rfind("end", 0), 0u);
}

TEST_F(FloatRollGui, AColumnIsRebuiltFromItsStepsParameters)
{
    RivozRollWithFloatParams& roll = Make();
    std::vector<std::pair<int, int>> voices;
    const auto connection =
        ListenTo<void(int, int)>(roll, "CurentNoteChanged", [&](int s, int v) { voices.emplace_back(s, v); });
    // Item 60 lands on row 127 - 60 = 67, the row used in the checks below.
    SetItem(Id(mLayout.Pitch(2, 0)), 60);
    SetItem(Id(mLayout.Length(2, 0)), 3);
    SetFromModel(Id(mLayout.Velocity(2, 0)), 0.5f);
    SetFromModel(Id(mLayout.StepState(2)), 1.0f);
    // The cell holds the length in steps, not the code: code 1 is one step, while code 3 is two.
    EXPECT_EQ(roll.GetNotes().At(67, 2), 2.0f) << "length code 3: two steps";
    EXPECT_FLOAT_EQ(roll.GetParam2().At(67, 2), 0.5f);

    roll.SetEditedNote(2, 0);
    EXPECT_EQ(roll.GetCurrentCell(), (RollCell{67, 2}));
    EXPECT_EQ(roll.GetEditedVoice(), std::make_pair(2, 0));
    roll.EmitEditedNoteSignals();
    // The listener hears a "none" pair first and then the edited voice.
    EXPECT_EQ(voices, (std::vector<std::pair<int, int>>{{-1, -1}, {2, 0}}));

    // The step state is still 1 here, so the pitch item alone is enough to remove the note.
    SetItem(Id(mLayout.Pitch(2, 0)), 128);
    EXPECT_EQ(roll.GetNotes().At(67, 2), 0.0f) << "pitch 128 is no note";
    EXPECT_EQ(roll.GetCurrentCell(), RollCell{}) << "the edited note went with it";
}

// Voices count from the lowest pitch of a step up: the push writes them in that order, and a
// selection announces every selected note with its voice after a second "none".
TEST_F(FloatRollGui, VoicesCountUpFromTheLowestPitchAndASelectionAnnouncesEachOfThem)
{
    RivozRollWithFloatParams& roll = Make();
    Click(roll, At(72, 1).x, At(72, 1).y);
    // The lower note arrives second, yet takes voice 0. Pitch 72, written there by the first
    // click, has to move to voice 1.
    Click(roll, At(60, 1).x, At(60, 1).y);
    EXPECT_FLOAT_EQ(Value(Id(mLayout.Pitch(1, 0))), 60.0f / 128.0f);
    EXPECT_FLOAT_EQ(Value(Id(mLayout.Pitch(1, 1))), 72.0f / 128.0f);
    Click(roll, At(50, 3).x, At(50, 3).y);

    std::vector<std::pair<int, int>> voices;
    const auto connection =
        ListenTo<void(int, int)>(roll, "CurentNoteChanged", [&](int s, int v) { voices.emplace_back(s, v); });
    roll.SelectRect(0, 0, kSteps, 128);
    ASSERT_EQ(roll.GetSelection().size(), 3u);
    roll.EmitEditedNoteSignals();
    // Pitch 72 is on row 55, above pitch 60 on row 67, so the announcements go down the rows and
    // name voice 1 before voice 0.
    EXPECT_EQ(voices, (std::vector<std::pair<int, int>>{{-1, -1}, {-1, -1}, {1, 1}, {1, 0}, {3, 0}}));
}

// The float roll's first parameter is the pitch itself: adjusting it changes the velocity.
TEST_F(FloatRollGui, AdjustingTheFirstParameterChangesTheVelocity)
{
    RivozRollWithFloatParams& roll = Make();
    SetItem(Id(mLayout.Pitch(2, 0)), 60);
    SetItem(Id(mLayout.Length(2, 0)), 1);
    SetFromModel(Id(mLayout.Velocity(2, 0)), 0.5f);
    SetFromModel(Id(mLayout.StepState(2)), 1.0f);
    const float pitch = roll.GetParam1().At(67, 2);
    ASSERT_TRUE(roll.AdjustParam1(67, 2, 0.25f));
    // The amount is added to the velocity: 0.5 + 0.25 = 0.75.
    EXPECT_FLOAT_EQ(roll.GetParam2().At(67, 2), 0.75f);
    EXPECT_EQ(roll.GetParam1().At(67, 2), pitch);
}

// "OnOff" and a discrete "TrackLength" reach the roll from the model; a note the model removes
// leaves the selection.
TEST_F(FloatRollGui, TheModelSwitchesTheRollSetsItsTrackLengthAndClearsAStaleSelection)
{
    RivozRollWithFloatParams& roll = Make();
    SetFromModel(Id(mLayout.mOnOff), 0.0f);
    EXPECT_FALSE(roll.IsOn());
    SetItem(Id(mLayout.mTrackLength), 1);
    // Item 1 is a length of two steps, and the single parameter applies to all 128 rows.
    EXPECT_EQ(roll.GetTrackLengths(), std::vector<float>(128, 2.0f));

    SetItem(Id(mLayout.Pitch(2, 0)), 60);
    SetItem(Id(mLayout.Length(2, 0)), 1);
    SetFromModel(Id(mLayout.StepState(2)), 1.0f);
    roll.SelectRect(0, 0, kSteps, 128);
    ASSERT_EQ(roll.GetSelection().size(), 1u);
    // Pitch and length stay set; switching the step off is what removes the note, and its selected
    // cell must go too.
    SetFromModel(Id(mLayout.StepState(2)), 0.0f);
    EXPECT_TRUE(roll.GetSelection().empty());
}

TEST_F(FloatRollGui, SetEditedNoteMinusOneClearsTheEditedVoiceAndNote)
{
    RivozRollWithFloatParams& roll = Make();
    SetItem(Id(mLayout.Pitch(1, 0)), 60);
    SetItem(Id(mLayout.Length(1, 0)), 1);
    SetFromModel(Id(mLayout.StepState(1)), 1.0f);
    roll.SetEditedNote(1, 0);
    // Checked beforehand so that the cleared values below can't pass merely because no note was
    // ever being edited.
    ASSERT_EQ(roll.GetEditedNote(), (RollCell{67, 1}));
    ASSERT_EQ(roll.GetEditedLength(), 1.0f);
    roll.SetEditedNote(-1, -1);
    EXPECT_EQ(roll.GetEditedVoice(), std::make_pair(-1, -1));
    EXPECT_EQ(roll.GetEditedNote(), RollCell{});
    EXPECT_EQ(roll.GetCurrentCell(), RollCell{});
    EXPECT_EQ(roll.GetEditedLength(), 0.0f);
}

TEST_F(FloatRollGui, AnEmptyStepKeepsItsFirstVelocityUnlessParam2IsReset)
{
    // The pairs decay both literals to const char*, so the two entries share one type, as a braced
    // range requires.
    for (const auto& [attributes, expected] : {std::pair{"", 0.0f}, std::pair{"reset-param2=\"0\"", 0.5f}})
    {
        SCOPED_TRACE(attributes);
        RivozRollWithFloatParams& roll = Make(attributes);
        // No pitch, length or step state is set, so the step holds no note. Its velocity appears
        // in the column only when the reset is turned off, and rows 0, 67 and 127 sample the top,
        // middle and bottom.
        SetFromModel(Id(mLayout.Velocity(2, 0)), 0.5f);
        for (const int row : {0, 67, 127})
            EXPECT_FLOAT_EQ(roll.GetParam2().At(row, 2), expected) << row;
    }
}

TEST(FloatRollColour, SaturationFollowsTheValueAndNothingElseChanges)
{
    const juce::Colour steps = juce::Colour::fromHSV(0.3f, 0.5f, 0.8f, 0.6f);
    // For this base saturation of 0.5 the expected values follow 0.2 + 0.3 x value. A value of 3
    // would give 1.1 and is capped at 1.0.
    const std::pair<float, float> cases[] = {{0.0f, 0.2f}, {0.5f, 0.35f}, {1.0f, 0.5f}, {3.0f, 1.0f}};
    for (const auto& [value, saturation] : cases)
    {
        const juce::Colour c = FloatRollNoteColour(steps, value);
        // The tolerance absorbs the rounding of a colour stored as 8-bit channels and converted
        // back to hue, saturation and brightness.
        EXPECT_NEAR(c.getSaturation(), saturation, 0.01f) << value;
        EXPECT_NEAR(c.getHue(), steps.getHue(), 0.01f) << value;
        EXPECT_NEAR(c.getBrightness(), steps.getBrightness(), 0.01f) << value;
        EXPECT_EQ(c.getAlpha(), steps.getAlpha()) << value;
    }
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
