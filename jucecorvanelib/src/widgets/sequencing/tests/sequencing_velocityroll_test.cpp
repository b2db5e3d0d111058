// The velocity roll over a float roll's parameters: its sliders are found by name, shown by
// their voice's pitch and step state, highlighted by clicks, and dragged together.

#include "jucecorvanelib/src/widgets/tests/helpers/PadChainGui.h"
#include "jucecorvanelib/src/widgets/tests/helpers/SignalListen.h"
#include "jucecorvanelib/src/widgets/sequencing/VelocityRollWithFloatParams.h"
#include "jucecorvanelib/src/widgets/sliders/ISlider.h"
#include "jucecorvanelib/src/DeclarativeUI/ParamListInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

// A parameter's id is this base plus its index in mLayout, so index 3 gets id 4003. Make and the
// test with the early roll both count on that sum.
constexpr std::int32_t kFirstVelocityId = 4000;
// The XML in Make repeats the step count as the literal "2" in steps-count, so a change here has
// to be made there too.
constexpr int kVelocitySteps = 2, kVelocityVoices = 2;

class VelocityRollGui : public PadChainGui
{
protected:
    VelocityRollGui() : mLayout(ParamLayout::For(kVelocitySteps, kVelocityVoices)) {}

    // Takes an index of the layout, not a step or a voice: callers first turn those into an index,
    // for example with mLayout.Velocity(step, voice).
    std::int32_t Id(std::int32_t index) const { return kFirstVelocityId + index; }
    /// Builds "vr" with a slider per step and voice but the ones in `missing`; the builder's error.
    std::string Make(const std::vector<int>& missing = {})
    {
        std::string xml = "<velocityroll title=\"vr\" x=\"0\" y=\"0\" w=\"200\" h=\"100\" steps-count=\"2\" "
                          "max-steps-per-column=\"2\" edited-note-color=\"0xFFFF00FF\" steps-color=\"0xFF3366CC\">";
        const std::vector<std::string> names = mLayout.Names();
        for (std::int32_t i = 0; i < mLayout.mSize; ++i)
        {
            xml += "<multiple_params title=\"" + names[static_cast<std::size_t>(i)] + "\" param=\"" +
                   std::to_string(Id(i)) + "\"/>";
            // The layout keeps its roles in consecutive blocks, so half-open ranges are enough to
            // tell pitches from lengths. A pitch has 129 items and starts at 128, the item the
            // tests treat as "no note", so a freshly built roll holds no notes until a test sets
            // one.
            if (i >= mLayout.mFirstPitch && i < mLayout.mFirstLength)
                AddDiscrete(Id(i), "P", 129, 128);
            else if (i >= mLayout.mFirstLength && i < mLayout.mFirstVelocity)
                AddDiscrete(Id(i), "L", 128, 1);
            else if (i == mLayout.mTrackLength && mTrackAsData)
            {
                const std::vector<float> lengths(128, 2.0f);
                std::vector<std::uint8_t> bytes(lengths.size() * sizeof(float));
                // The data row holds raw bytes: 128 floats of 2.0 make 512 bytes. The copy goes
                // through memcpy because a byte vector can't be filled from floats by assignment.
                std::memcpy(bytes.data(), lengths.data(), bytes.size());
                AddData(Id(i), "T", bytes);
            }
            else if (i == mLayout.mTrackLength)
                AddDiscrete(Id(i), "T", kVelocitySteps, kVelocitySteps - 1);
            else
                AddContinuous(Id(i), names[static_cast<std::size_t>(i)], 0.5f);
        }
        // Here q counts the voices of step 0 first, then those of step 1. With two voices, q = 3
        // is step 1, voice 1, so Make({3}) leaves out the slider "vr_Slider_S1_I1".
        for (int q = 0; q < kVelocitySteps * kVelocityVoices; ++q)
        {
            if (std::find(missing.begin(), missing.end(), q) != missing.end())
                continue;
            const int step = q / kVelocityVoices, voice = q % kVelocityVoices;
            xml += "<softbar title=\"vr_Slider_S" + std::to_string(step) + "_I" + std::to_string(voice) + "\" x=\"" +
                   std::to_string(100 * step) + "\" y=\"0\" w=\"20\" h=\"100\" type=\"fader\" fader-size=\"10\" " + mSliderAttributes + " param=\"" +
                   std::to_string(Id(mLayout.Velocity(step, voice))) + "\"/>";
        }
        return Build(xml + "</velocityroll>");
    }
    VelocityRollWithFloatParams& Roll() { return Find<VelocityRollWithFloatParams>("vr"); }
    // Uses the same numbering as q in Make. It indexes without a check, so the roll must have been
    // built with its sliders before this is called.
    ISlider& Slider(int step, int voice) { return *Roll().GetSliders()[static_cast<std::size_t>(step * kVelocityVoices + voice)]; }

    ParamLayout mLayout;
    /// "TrackLength" is a data parameter (one float per row) instead of a discrete one.
    bool mTrackAsData = false;
    /// More attributes of every slider.
    std::string mSliderAttributes;
};

TEST_F(VelocityRollGui, AMissingSliderOrMandatoryParameterFailsTheBuildWithItsLocation)
{
    // The parameters are complete here and one slider is left out, so the build gets past the
    // parameter check and stops at the search for sliders.
    EXPECT_EQ(Make({3}), "Missing sliders(jucecorvanelib/src/widgets/VelocityRollWithFloatParams:61)");
    AddContinuous(Id(0), "IsRunning");
    // This description binds IsRunning alone. The expected message still names IsRunning, so the
    // text is the whole list of mandatory roles and not just the ones that were not found.
    EXPECT_EQ(Build("<velocityroll title=\"vr\" x=\"0\" y=\"0\" w=\"200\" h=\"100\" steps-count=\"2\" "
                    "max-steps-per-column=\"2\"><multiple_params title=\"IsRunning\" param=\"" +
                    std::to_string(Id(0)) + "\"/></velocityroll>"),
              "Velocity Roll : unable to find mandatory parameter : IsRunning, PositionPointerCurrentStep, "
              "PositionPointerInStep, Pitch_Sx, Length_Sx, and Velocity_Sx"
              "(jucecorvanelib/src/widgets/VelocityRollWithFloatParams:161)");
}

TEST_F(VelocityRollGui, ADataTrackLengthGetsThePerRowLengths)
{
    // Make reads this flag while it adds the parameters, so it has to be set before the call.
    mTrackAsData = true;
    ASSERT_EQ(Make(), "");
    ASSERT_EQ(Roll().GetTrackLengths(), std::vector<float>(128, 2.0f));
    // The parameter lost its lengths: the push writes the roll's back, one float per row.
    std::vector<std::uint8_t>& data = Row(Id(mLayout.mTrackLength)).mData;
    // The zeros go straight into the row's bytes and not through the roll, so the lengths the roll
    // read at build time are still there to be written back.
    std::fill(data.begin(), data.end(), std::uint8_t{0});
    Roll().PushToParameters();
    // The bytes are read back as floats: 512 bytes give 128 values, one per row, and the size is
    // checked before the values are compared.
    std::vector<float> stored(data.size() / sizeof(float));
    std::memcpy(stored.data(), data.data(), stored.size() * sizeof(float));
    ASSERT_EQ(stored.size(), 128u);
    EXPECT_EQ(stored, std::vector<float>(128, 2.0f));
}

TEST_F(VelocityRollGui, ASliderShowsWhileItsVoiceHoldsANoteAsWideAsTheNote)
{
    ASSERT_EQ(Make(), "");
    // The step is switched on first, because a note alone is not enough to show a slider: an off
    // step hides it whatever its pitch.
    SetFromModel(Id(mLayout.StepState(1)), 1.0f);
    SetItem(Id(mLayout.Pitch(1, 0)), 60);
    SetItem(Id(mLayout.Length(1, 0)), 3);
    EXPECT_TRUE(Slider(1, 0).isVisible());
    EXPECT_EQ(Slider(1, 0).getWidth(), 200) << "two steps of 100 pixels";
    EXPECT_FALSE(Slider(1, 1).isVisible()) << "pitch 128: no note";
    // The step is still on here, so it is the pitch going back to 128 that hides the slider.
    SetItem(Id(mLayout.Pitch(1, 0)), 128);
    EXPECT_FALSE(Slider(1, 0).isVisible());
}

TEST_F(VelocityRollGui, AHighlightDrawsTheEditedColourAsATwoPixelBorderUntilCleared)
{
    ASSERT_EQ(Make(), "");
    VelocityRollWithFloatParams& roll = Roll();
    // Looks the attribute up by name at each call, so the checks below see the slider's state at
    // that moment, before and after the highlight is cleared.
    const auto attribute = [this](const char* name) {
        ISlider& slider = Slider(1, 0);
        return slider.GetAttributesDescription().GetAttributeInfo(name).mGetter(slider);
    };
    roll.SetEditedNote(1, 0);
    EXPECT_EQ(attribute("fader-border-color").ToColour(), juce::Colour(0xFFFF00FFu));
    EXPECT_DOUBLE_EQ(attribute("fader-border-thickness").ToDouble(), 2.0);
    // The pair (-1, -1) stands for no note and empties the highlight; the slider must then get its
    // border thickness of 0 back.
    roll.SetEditedNote(-1, -1);
    EXPECT_DOUBLE_EQ(attribute("fader-border-thickness").ToDouble(), 0.0);
    EXPECT_TRUE(roll.GetHighlighted().empty());
}

TEST_F(VelocityRollGui, ClicksHighlightOneVoiceAndHighlightedSlidersDragTogether)
{
    ASSERT_EQ(Make(), "");
    for (int step = 0; step < kVelocitySteps; ++step)
    {
        SetFromModel(Id(mLayout.StepState(step)), 1.0f);
        SetItem(Id(mLayout.Pitch(step, 0)), 60);
    }
    VelocityRollWithFloatParams& roll = Roll();
    std::vector<std::pair<int, int>> voices;
    const auto connection =
        ListenTo<void(int, int)>(roll, "CurentNoteChanged", [&](int s, int v) { voices.emplace_back(s, v); });
    roll.onSmartComponentClicked(&Slider(1, 0), At(Slider(1, 0), 5, 50, 5, 50));
    // A click on a voice that is not highlighted reports twice: first (-1, -1) for the cleared
    // selection, then the clicked step and voice. Listeners must be ready for that order.
    EXPECT_EQ(voices, (std::vector<std::pair<int, int>>{{-1, -1}, {1, 0}}));
    voices.clear();
    roll.onSmartComponentClicked(&Slider(1, 0), At(Slider(1, 0), 5, 50, 5, 50));
    EXPECT_TRUE(voices.empty()) << "already highlighted";

    // Unlike a click, SetEditedNote adds to the highlight: (1, 0) stays from the click above and
    // (0, 0) joins it, which gives the two sliders that are dragged together.
    roll.SetEditedNote(0, 0);
    ASSERT_EQ(roll.GetHighlighted().size(), 2u);
    const float before0 = Value(Id(mLayout.Velocity(0, 0)));
    const float before1 = Value(Id(mLayout.Velocity(1, 0)));
    ISlider& pressed = Slider(1, 0);
    // The press lands on the middle of the handle as it lies for the present value, so the change
    // measured below comes from the movement and not from a jump to the pointer.
    const juce::Point<float> from = pressed.GetSpanBounds(before1, 1.0f).getCentre();
    // Screen y grows downwards, so subtracting 20 from y drags upwards, which must raise the
    // value.
    Drag(pressed, from, from - juce::Point<float>(0.0f, 20.0f));
    const float moved = Value(Id(mLayout.Velocity(1, 0))) - before1;
    EXPECT_GT(moved, 0.0f) << "dragged up";
    EXPECT_NEAR(Value(Id(mLayout.Velocity(0, 0))) - before0, moved, 1e-4f) << "the other highlighted one followed";
}

TEST_F(VelocityRollGui, ASliderTakesItsVelocitysColourAndHidesWithItsStepState)
{
    ASSERT_EQ(Make(), "");
    ISlider& slider = Slider(1, 0);
    SetFromModel(Id(mLayout.StepState(1)), 1.0f);
    SetItem(Id(mLayout.Pitch(1, 0)), 60);
    SetFromModel(Id(mLayout.Velocity(1, 0)), 0.8f);
    // The expected colour comes from the roll's own steps colour and the velocity 0.8, through
    // FloatRollNoteColour. The test thus checks that the velocity reaches the slider, not which
    // colour results.
    const juce::Colour expected = FloatRollNoteColour(Roll().GetAttributes().mSteps, 0.8f);
    EXPECT_EQ(slider.GetAttributesDescription().GetAttributeInfo("fader-color").mGetter(slider).ToColour(), expected);
    ASSERT_TRUE(slider.isVisible());
    SetFromModel(Id(mLayout.StepState(1)), 0.0f);
    EXPECT_FALSE(slider.isVisible()) << "an off step shows no slider, whatever its pitch";
}

TEST_F(VelocityRollGui, TheModelSwitchesTheRollAndSetsItsTrackLength)
{
    ASSERT_EQ(Make(), "");
    SetFromModel(Id(mLayout.mOnOff), 0.0f);
    EXPECT_FALSE(Roll().IsOn());
    // Track length items count from 0 while lengths count from 1: item 0 is a length of one step,
    // and the roll stores it for each of its 128 rows.
    SetItem(Id(mLayout.mTrackLength), 0);
    EXPECT_EQ(Roll().GetTrackLengths(), std::vector<float>(128, 1.0f));
}

TEST_F(VelocityRollGui, AClickOnAnotherSliderMovesTheHighlightToIt)
{
    ASSERT_EQ(Make(), "");
    VelocityRollWithFloatParams& roll = Roll();
    roll.onSmartComponentClicked(&Slider(1, 0), At(Slider(1, 0), 5, 50, 5, 50));
    roll.onSmartComponentClicked(&Slider(0, 1), At(Slider(0, 1), 5, 50, 5, 50));
    // The click on (0, 1) replaces (1, 0), so one pair is left, and the slider highlighted before
    // must also lose its border.
    EXPECT_EQ(roll.GetHighlighted(), (std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 1}}));
    ISlider& earlier = Slider(1, 0);
    EXPECT_DOUBLE_EQ(
        earlier.GetAttributesDescription().GetAttributeInfo("fader-border-thickness").mGetter(earlier).ToDouble(), 0.0);
}

// A reversed follower is pressed where its handle is drawn (1 - value), so it moves by the
// pressed slider's amount instead of jumping.
TEST_F(VelocityRollGui, AReversedFollowerIsPressedOnItsDrawnHandle)
{
    // Make pastes this text into each softbar element, so it too must be set before the build.
    mSliderAttributes = "reverse=\"1\"";
    ASSERT_EQ(Make(), "");
    for (int step = 0; step < kVelocitySteps; ++step)
    {
        SetFromModel(Id(mLayout.StepState(step)), 1.0f);
        SetItem(Id(mLayout.Pitch(step, 0)), 60);
    }
    // The follower starts at 0.2 and the pressed slider at 0.5. With different starts, a follower
    // that took over the pressed value or position would show up as a different movement.
    SetFromModel(Id(mLayout.Velocity(0, 0)), 0.2f);
    VelocityRollWithFloatParams& roll = Roll();
    roll.SetEditedNote(0, 0);
    roll.SetEditedNote(1, 0);
    ISlider& pressed = Slider(1, 0);
    const float before1 = Value(Id(mLayout.Velocity(1, 0)));
    // With reverse the handle for a value v is drawn at 1 - v, so the press has to aim at the
    // flipped value to hit it.
    const juce::Point<float> from = pressed.GetSpanBounds(1.0f - before1, 1.0f).getCentre();
    Drag(pressed, from, from - juce::Point<float>(0.0f, 20.0f));
    const float moved = Value(Id(mLayout.Velocity(1, 0))) - before1;
    // The sign is left open, because a reversed slider dragged upwards can lower its parameter;
    // the next check compares both movements with their signs.
    EXPECT_NE(moved, 0.0f);
    EXPECT_NEAR(Value(Id(mLayout.Velocity(0, 0))) - 0.2f, moved, 1e-4f);
}

TEST_F(VelocityRollGui, ABadParameterBindingIsReportedBeforeBadSizesOrFlags)
{
    // Each description has a multi-param binding without its PARAM_IDX constant and one more bad
    // attribute: the binding's error comes first.
    const char* const rest[] = {"steps-count=\"-1\"", "max-steps-per-column=\"0\"", "steps-count=\"2\" edit=\"maybe\""};
    for (const char* attributes : rest)
    {
        const std::string error = Build(std::string("<velocityroll title=\"vr\" x=\"0\" y=\"0\" w=\"200\" h=\"100\" "
                                                    "multi-param=\"Velocity_PARAM_IDX\" param-idx-min=\"0\" param-idx-max=\"1\" ") +
                                        attributes + "/>");
        // With a start position of 0, rfind can match at the beginning of the text alone, so this
        // asks whether the error starts with the message; a source location may follow it.
        EXPECT_EQ(error.rfind("PARAM_IDX need to be defined as string when using multi-param", 0), 0u) << attributes << ": " << error;
    }
}

TEST_F(VelocityRollGui, ASelectedVoiceBeforeTheSlidersAreFoundHighlightsNothing)
{
    ASSERT_EQ(Make(), "");
    // A roll over the same parameters whose children were never loaded: it has no sliders yet.
    DeclarativeUI::ParamListInfo info;
    info.mRoleNames = mLayout.Names();
    info.mParamKeys = info.mRoleNames;
    // Ids are appended in layout order, the order of the role names above, so each name and its id
    // share an index.
    for (std::int32_t i = 0; i < mLayout.mSize; ++i)
        info.mParamIds.push_back(Id(i));
    // The roll is constructed directly and not through the builder, which is why no child sliders
    // were looked up. The info is moved into it and must not be used afterwards.
    VelocityRollWithFloatParams early("early", mBuilder->GetShared().mParameterControllerGenerator, std::move(info),
                                      kVelocitySteps, kVelocityVoices, false, mLayout);
    ASSERT_TRUE(early.GetSliders().empty());
    early.SetEditedNote(1, 0);
    EXPECT_TRUE(early.GetHighlighted().empty());
    // Clearing must also work with no sliders and an empty highlight.
    early.SetEditedNote(-1, -1);
    EXPECT_TRUE(early.GetHighlighted().empty());
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
