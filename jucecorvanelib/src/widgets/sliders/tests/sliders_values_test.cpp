// The slider base's value model and drag arithmetic: sensitivities, fine and incremental drags,
// wrapping, rounding to the precision with its snap modes and residue, items, reverse, moving
// in the parent, and the tooltip rows.

#include "jucecorvanelib/src/widgets/sliders/tests/helpers/SliderTestTools.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/widgets/tests/helpers/SignalListen.h"

#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <utility>

using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::test;

namespace
{

// Drives a slider with made-up mouse events or direct calls, then compares what the recording
// controller holds with numbers worked out by hand. A value appears in three forms: normalised in
// the parameter, normalised in the view (one minus the parameter when reversed), and mapped to
// display units such as 0..10. Drag presses and moves but does not release, so a test can send
// further mouseDrag events that belong to the same gesture. The first id given to Make is the
// painted, or main, parameter, and several rules treat it differently from a second id.
class SliderValues : public SliderFixture
{
protected:
    /// Presses at `from` and drags to each point in turn; returns the parameter value.
    float Drag(juce::Point<float> from, const std::vector<juce::Point<float>>& to,
               juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        // The events all carry the press point as their origin, so the slider can measure a move
        // from the press and not just from the previous event.
        mSlider->mouseDown(At(from.x, from.y, from.x, from.y, mods));
        for (const juce::Point<float> point : to)
            mSlider->mouseDrag(At(point.x, point.y, from.x, from.y, mods));
        // This is the parameter's value, not the view's: on a reversed slider a drag upwards makes
        // it smaller.
        return Controller().mValue;
    }

    // Settings for a slider that maps and rounds by itself instead of taking both from its
    // parameter. A fine precision left at -1 counts as not given, and fine values are then rounded
    // to the coarse digits too.
    static ISliderAttribute OwnMapping(float min, float max, int precision, int finePrecision = -1)
    {
        ISliderAttribute s;
        s.mOwnMapping = true;
        s.mMapping = Corvane::MappingTools::PotardMapper(min, max, 1, 1.0f);
        s.mPrecision = precision;
        s.mFinePrecision = finePrecision;
        // Without this flag the value texts take their number of decimals from the parameter even
        // though the slider has its own mapping.
        s.mPrecisionGiven = true;
        return s;
    }
};

// Ctrl only selects the fine sensitivity; the left button flag has to stay set with it for the
// event to read as a left drag.
const juce::ModifierKeys kCtrlLeft(juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::leftButtonModifier);

// The plain sensitivity is 0.004 per pixel and the fine one 0.00025. Up and right count as
// positive, so 100 pixels up from 0.2 give 0.2 + 0.4 = 0.6, and with Ctrl 0.2 + 0.025 = 0.225.
TEST_F(SliderValues, DragArithmetic)
{
    struct Case
    {
        const char* label;
        bool horizontal;
        float start;
        juce::Point<float> from;
        std::vector<juce::Point<float>> to;
        bool ctrl;
        float expected;
    };
    // The last row tells total offsets from summed ones: its steps lie 50 and 100 pixels from the
    // press, so adding both would give 0.2 + 0.2 + 0.4 = 0.8 instead of 0.6.
    const Case cases[] = {
        {"100 px up", false, 0.2f, {100, 150}, {{100, 50}}, false, 0.6f},
        {"100 px right", true, 0.2f, {50, 100}, {{150, 100}}, false, 0.6f},
        {"100 px down", false, 0.6f, {100, 50}, {{100, 150}}, false, 0.2f},
        {"ctrl from the start", false, 0.2f, {100, 150}, {{100, 50}}, true, 0.225f},
        {"past the top clamps", false, 0.9f, {100, 150}, {{100, 50}}, false, 1.0f},
        {"each step from the press point", false, 0.2f, {100, 150}, {{100, 100}, {100, 50}}, false, 0.6f},
    };
    for (const Case& c : cases)
    {
        ISliderAttribute s;
        s.mOrientation = c.horizontal ? 1 : 0;
        Make(s, {7}, c.start);
        const float value = Drag(c.from, c.to,
                                 c.ctrl ? kCtrlLeft : juce::ModifierKeys::leftButtonModifier);
        EXPECT_NEAR(value, c.expected, 1e-5f) << c.label;
    }
}

TEST_F(SliderValues, ADragRoundsToTheFineDigitsFromTheFineSensitivityUp)
{
    // 0..10 in tenths, fine in thousandths, from 2.0: a drag at the fine sensitivity or above keeps
    // the fine digits, one slower than that rounds to the tenths.
    struct Case
    {
        const char* label;
        std::optional<float> sensitivity; // the view's answer, else the settings'
        bool ctrl;
        float pixels;
        float expected;
    };
    // The three rows make the same raw move of 0.004 (1 x 0.004, 16 x 0.00025, 40 x 0.0001), from
    // 2.0 to 2.04 in display units. Only the sensitivity can therefore decide whether 2.04 is kept
    // as 0.204 or rounded to 2.0, which is 0.2.
    const Case cases[] = {
        {"a normal drag", std::nullopt, false, 1.0f, 0.204f},
        {"a Ctrl drag at the fine sensitivity", std::nullopt, true, 16.0f, 0.204f},
        {"slower than the fine sensitivity", 0.0001f, false, 40.0f, 0.2f},
    };
    for (const Case& c : cases)
    {
        ISliderAttribute s = OwnMapping(0.0f, 10.0f, 1, 3);
        s.mFineTune = true;
        TestSlider& slider = Make(s, {7}, 0.2f);
        // An empty answer leaves the choice to the settings and the modifier keys; a number
        // replaces both.
        slider.mSensitivityAnswer = c.sensitivity;
        const float value =
            Drag({100, 150}, {{100, 150 - c.pixels}}, c.ctrl ? kCtrlLeft : juce::ModifierKeys::leftButtonModifier);
        EXPECT_NEAR(value, c.expected, 1e-5f) << c.label;
    }
}

TEST_F(SliderValues, FeedbackIsAMarkerAtTheRecordsValue)
{
    TestSlider& slider = Make({}, {7});
    juce::Image image(juce::Image::ARGB, 10, 10, true);
    juce::Graphics g(image);
    FeedbackRecord record;
    record.mLow = 0.1f;
    record.mHigh = 0.9f;
    record.mValue = 0.4f;
    slider.DrawFeedback(g, record, juce::Colours::red, juce::Colours::blue, 8);
    // Comparing the whole list also proves that the record's low and high ends add no markers of
    // their own.
    EXPECT_EQ(slider.mMarkers, (std::vector<std::pair<float, std::int32_t>>{{0.4f, 8}}));
}

TEST_F(SliderValues, CtrlPressedMidDragContinuesFromTheCurrentValue)
{
    Make({}, {7}, 0.2f);
    // 50 pixels at 0.004 add 0.2. The button stays down afterwards, so the Ctrl event below
    // continues this gesture.
    EXPECT_NEAR(Drag({100, 150}, {{100, 100}}), 0.4f, 1e-5f);
    // Fine from here on: 40 more pixels add 40 x 0.00025, without a jump back towards the start.
    mSlider->mouseDrag(At(100, 60, 100, 150, kCtrlLeft));
    // From the change of sensitivity on, moves count from the last position. Measured from the
    // press, 90 pixels at the fine rate would give 0.2 + 0.0225 = 0.2225, a visible jump down from
    // 0.4.
    EXPECT_TRUE(mSlider->mIncremental);
    EXPECT_NEAR(Controller().mValue, 0.41f, 1e-5f);
}

// Asks for the signed change per pixel without dragging. Few items make it coarser (0.01 for
// three) and many make it finer, so that single steps stay reachable; a view's or feature's answer
// takes the place of the default.
TEST_F(SliderValues, EffectiveSensitivity)
{
    struct Case
    {
        const char* label;
        int items;
        bool followMouse;
        bool horizontal;
        bool ctrl;
        std::optional<float> answer; // what the view or a feature says
        float expected;
        // These two come last and have defaults, so that only the rows about the right button or
        // fine-tune need to name them.
        bool rightButton = false;
        bool fineTune = true;
    };
    // Following the mouse, the full length of the slider spans the whole range: 1/200 over the
    // width of 200, 1/100 over the height of 100. The right button is as fine as Ctrl, and
    // switching fine-tune off returns both to 0.004.
    const Case cases[] = {
        {"defaults", 0, false, false, false, {}, 0.004f},
        {"fine", 0, false, false, true, {}, 0.00025f},
        {"11 items", 11, false, false, false, {}, 0.004f},
        {"3 items", 3, false, false, false, {}, 0.01f},
        {"101 items", 101, false, false, false, {}, 0.06666667f / 100},
        {"11 items fine", 11, false, false, true, {}, 0.005f / 10},
        {"follow mouse", 0, true, true, false, {}, 1.0f / 200},
        {"follow mouse vertical", 0, true, false, false, {}, 1.0f / 100},
        {"reversed by a feature", 0, false, false, false, -1000.0f, -0.004f},
        {"a feature's own", 0, false, false, false, 0.002f, 0.002f},
        {"right button", 0, false, false, false, {}, 0.00025f, true},
        {"ctrl with fine-tune off", 0, false, false, true, {}, 0.004f, false, false},
        {"right button with fine-tune off", 0, false, false, false, {}, 0.004f, true, false},
    };
    for (const Case& c : cases)
    {
        // Written for every row, zero included, so that the item count of one row does not carry
        // over into the next.
        mGenerator.mItemCounts[7] = c.items;
        ISliderAttribute s;
        s.mFollowMouse = c.followMouse;
        s.mOrientation = c.horizontal ? 1 : 0;
        s.mFineTune = c.fineTune;
        TestSlider& slider = Make(s, {7}, 0.0f, 200, 100);
        slider.mSensitivityAnswer = c.answer;
        const juce::ModifierKeys button =
            c.rightButton ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier;
        // The Ctrl flag is added to the button's flag, not put in its place, so the event still
        // has a button held.
        const auto event = At(10, 10, 10, 10, c.ctrl ? button.withFlags(juce::ModifierKeys::ctrlModifier) : button);
        EXPECT_FLOAT_EQ(slider.GetEffectiveSensitivity(event, 7), c.expected) << c.label;
    }
}

TEST_F(SliderValues, ValueWrapAppliesToThePaintedParameterOnly)
{
    ISliderAttribute s;
    s.mValueWrap = true;
    TestSlider& slider = Make(s, {7, 8}, 0.9f);
    EXPECT_NEAR(Drag({100, 150}, {{100, 75}}), 0.2f, 1e-5f); // 0.9 + 0.3 wraps to 0.2

    Controller(1).mValue = 0.9f;
    // The second parameter is dragged by id, since a plain mouse drag works on the painted one.
    // The same 75 pixels ask for 0.9 + 0.3 = 1.2, which would wrap to 0.2 on the painted
    // parameter.
    slider.BeginDrag(At(100, 150, 100, 150), 8, 0.9f);
    slider.DragToValue(At(100, 75, 100, 150), 8, 0.9f, 0.004f, true, false);
    EXPECT_FLOAT_EQ(Controller(1).mValue, 1.0f); // clamped, not wrapped
    // Clamping leaves a trace: the slider remembers that the requested value lay beyond the range.
    EXPECT_TRUE(slider.IsOutOfRange());
}

// With the pointer free of the screen's edges, a user can push far past an end. The drag therefore
// takes the end as its new start, and the way back has no dead stretch.
TEST_F(SliderValues, UnboundedDragsRestartAtTheEnds)
{
    TestSlider& slider = Make({}, {7}, 0.9f);
    slider.mUnboundedDrag = true;
    slider.BeginDrag(At(100, 150, 100, 150), 7, 0.9f);
    // Asks for 0.9 + 100 x 0.004 = 1.3 and stops at 1, which becomes the new start together with y
    // 50.
    slider.mouseDrag(At(100, 50, 100, 150)); // pushes past 1
    EXPECT_FLOAT_EQ(Controller().mValue, 1.0f);
    // 10 pixels down from the new start give 1 - 0.04 = 0.96. Counted from the press, the move
    // would still be 90 pixels up, asking for 1.26, and the value would stick at 1.
    slider.mouseDrag(At(100, 60, 100, 150)); // moving back falls at once
    EXPECT_NEAR(Controller().mValue, 0.96f, 1e-5f);
}

// A feature that snaps the dragged value may ask for the drag to start again from where it
// snapped, so that moving back changes the value at once rather than after the snapped distance.
TEST_F(SliderValues, AFeatureMayRebaseTheDragAtTheValueItSnappedTo)
{
    TestSlider& slider = Make({}, {7}, 0.2f);
    int calls = 0;
    // The value and the movement arrive separately, and their sum is the unsnapped target. The
    // flag in the result asks for the restart, which only the first call does here.
    slider.mAdjust = [&](float value, float delta, std::int32_t) {
        return ++calls == 1 ? AdjustedValue{0.5f, true} : AdjustedValue{value + delta, false};
    };
    EXPECT_FLOAT_EQ(Drag({100, 100}, {{100, 90}}), 0.5f); // snapped; the drag restarts at 0.5 and y 90
    slider.mouseDrag(At(100, 95, 100, 100));
    EXPECT_NEAR(Controller().mValue, 0.48f, 1e-5f) << "0.5 - 5 x 0.004, not 0.2 + 5 x 0.004";
}

// The four rows cover the four combinations of rounding or not rounding the main parameter (7) and
// a secondary one (8).
TEST_F(SliderValues, SnapModesChooseWhichParametersAreRounded)
{
    struct Case
    {
        SnapToPrecisionMode mode;
        bool mainRounded;
        bool secondaryRounded;
    };
    for (const Case& c : {Case{SnapToPrecisionMode::Always, true, true}, Case{SnapToPrecisionMode::Never, false, false},
                          Case{SnapToPrecisionMode::MainOnly, true, false},
                          Case{SnapToPrecisionMode::FeaturesOnly, false, true}})
    {
        // On 0..10 with one decimal, 0.1234 is 1.234, which rounds to 1.2 and is stored as 0.12;
        // an unrounded write keeps 0.1234.
        ISliderAttribute s = OwnMapping(0.0f, 10.0f, 1);
        s.mSnapToPrecision = c.mode;
        TestSlider& slider = Make(s, {7, 8});
        slider.ApplyValueForParam(0.1234f, 7, true, false);
        slider.ApplyValueForParam(0.1234f, 8, true, false);
        EXPECT_NEAR(Controller(0).mValue, c.mainRounded ? 0.12f : 0.1234f, 1e-6f) << static_cast<int>(c.mode);
        EXPECT_NEAR(Controller(1).mValue, c.secondaryRounded ? 0.12f : 0.1234f, 1e-6f) << static_cast<int>(c.mode);
    }
}

// A coarse move would otherwise wipe out digits set earlier with a fine one. The slider notes at
// the start of the gesture what coarse rounding drops, and adds it back after rounding.
TEST_F(SliderValues, ResidueKeepsTheFineDigitsOfTheGestureStart)
{
    TestSlider& slider = Make(OwnMapping(0.0f, 10.0f, 1, 3), {7}, 0.2125f);
    slider.BeginDrag(At(10, 10, 10, 10), 7, 0.2125f); // 2.125: fine 2.125 - coarse 2.1
    // The residue is held in display units, not normalised: 0.025 on the 0..10 scale is 0.0025 of
    // the range.
    EXPECT_NEAR(slider.mPrecisionResidue, 0.025f, 1e-5f);
    slider.SetNormalizedValue(0.5f); // 5.0 plus the residue
    EXPECT_NEAR(Controller().mValue, 0.5025f, 1e-5f);
    // 5.1234 becomes 5.123 at three decimals. Adding the residue here as well would give 5.148, so
    // a fine write must leave it out.
    slider.ApplyValueForParam(0.51234f, 7, true, true); // fine: the fine precision, no residue
    EXPECT_NEAR(Controller().mValue, 0.5123f, 1e-5f);
}

TEST_F(SliderValues, ResidueFromConstructionCarriesToTheFirstSet)
{
    // The parameter holds its value before the slider is built.
    struct StartingGenerator : RecordingGenerator
    {
        // The mapping and value are set while the controller is being made, because the slider
        // works out its residue in its constructor. Setting them after that would be too late for
        // this test.
        std::unique_ptr<DeclarativeUI::IParameterController>
        CreateParameterController(std::int32_t id, DeclarativeUI::SmartComponent* c, DeclarativeUI::IViewControlled* v) override
        {
            std::unique_ptr<DeclarativeUI::IParameterController> made = RecordingGenerator::CreateParameterController(id, c, v);
            // The downcast relies on RecordingGenerator making RecordingController objects.
            auto& recording = static_cast<RecordingController&>(*made);
            recording.mMapping = Corvane::MappingTools::PotardMapper(0.0f, 100.0f, 1, 1.0f);
            recording.mMapping.SetPrecision(0);
            recording.mMapping.SetFinePrecision(1);
            recording.mValue = 0.6123f;
            return made;
        }
    } generator;
    ISliderAttribute s; // the parameter's mapping and precision
    s.mUnboundedDrag = false;
    TestSlider slider("slider", s, &generator, {7});
    // 61.23 at fine 1 is 61.2, at precision 0 it is 61: the first set before any press keeps 0.2.
    EXPECT_NEAR(slider.mPrecisionResidue, 0.2f, 1e-4f);
    // 0.5 is 50 on the 0..100 scale; with the residue it becomes 50.2, stored as 0.502.
    slider.SetNormalizedValue(0.5f);
    EXPECT_NEAR(static_cast<RecordingController&>(slider.GetParameterControllerAt(0)).mValue, 0.502f, 1e-5f);
}

TEST_F(SliderValues, AWrittenValueIsAnnouncedMappedAndNormalisedAndAPressClicks)
{
    TestSlider& slider = Make(OwnMapping(0.0f, 10.0f, 2), {7});
    std::vector<std::pair<double, double>> scaled;
    std::vector<std::pair<int, float>> written;
    // This signal carries the id as a double next to the mapped value, 0.3 x 10 = 3.0, while the
    // one below carries an int id and the normalised value.
    auto a = ListenTo<void(double, double)>(slider, "ValueScaledChanged",
                                            [&](double id, double v) { scaled.emplace_back(id, v); });
    auto b = ListenTo<void(int, float)>(slider, "ParameterValueChangedWithParamId",
                                        [&](int id, float v) { written.emplace_back(id, v); });
    slider.ApplyValueForParam(0.3f, 7, true, false);
    ASSERT_EQ(scaled.size(), 1u);
    EXPECT_EQ(scaled[0].first, 7.0);
    EXPECT_NEAR(scaled[0].second, 3.0, 1e-5);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].first, 7);
    EXPECT_NEAR(written[0].second, 0.3f, 1e-6f);

    // A slider reports its click on the press, before any release.
    struct Clicks : DeclarativeUI::ISmartComponentListener
    {
        void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override { ++mCount; }
        int mCount = 0;
    } clicks;
    slider.AddListener(&clicks);
    slider.mouseDown(At(10, 10, 10, 10));
    // Checked between press and release, so a click reported only on release would fail here.
    EXPECT_EQ(clicks.mCount, 1);
    slider.mouseUp(At(10, 10, 10, 10));
}

// On a reversed slider the same signal speaks two languages: after a write it gives the
// parameter's value, after following the parameter it gives the view's. A listener that treats
// both alike gets one of them mirrored.
TEST_F(SliderValues, SignalsCarryTheParameterSpaceOnWriteAndTheViewSpaceOnFollow)
{
    ISliderAttribute s;
    s.mReverse = true;
    TestSlider& slider = Make(s, {7}, 0.5f);
    std::vector<double> changed;
    std::vector<std::pair<int, float>> withId;
    DeclarativeUI::SignalSlotEntry entry;
    // The entry holds the signal without its type, so the cast below must name the exact
    // signature; boost::any_cast throws on a different one.
    ASSERT_TRUE(slider.GetSignal("ParameterValueChanged", entry));
    boost::any_cast<boost::signals2::signal<void(double)>*>(entry.value)->connect([&](double v) { changed.push_back(v); });
    auto b = ListenTo<void(int, float)>(slider, "ParameterValueChangedWithParamId",
                                        [&](int id, float v) { withId.emplace_back(id, v); });
    slider.ApplyValueForParam(0.3f, 7, true, false); // view 0.3 is parameter 0.7
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_NEAR(changed[0], 0.7, 1e-6);
    ASSERT_EQ(withId.size(), 1u);
    EXPECT_NEAR(withId[0].second, 0.7f, 1e-6f);

    Controller().mValue = 0.2f; // following the parameter announces what the view shows
    // Changing the controller's value alone announces nothing; this call makes the slider read it
    // again, and 1 - 0.2 = 0.8 goes out.
    slider.UpdateViewFromModel(7);
    ASSERT_EQ(changed.size(), 2u);
    EXPECT_NEAR(changed[1], 0.8, 1e-6);
}

// A value set from outside a gesture passes through AdjustValue first, so that a snapping feature
// may move it; -1 stands for the main parameter.
TEST_F(SliderValues, AnAdjustedValueIsSnappedByTheSliderBeforeItIsWritten)
{
    struct Case
    {
        std::int32_t given;
        std::int32_t asked; ///< the id AdjustValue is asked with and the parameter written
        int controller;
    };
    for (const Case c : {Case{-1, 7, 0}, Case{7, 7, 0}, Case{8, 8, 1}})
    {
        SCOPED_TRACE(c.given);
        TestSlider& slider = Make({}, {7, 8}, 0.0f);
        Controller(1).mValue = 0.0f;
        std::vector<std::tuple<float, float, std::int32_t>> asked;
        // The answer depends on the id, 0.5 for 7 and 0.25 for 8, so the written value also shows
        // which parameter was asked about.
        slider.mAdjust = [&](float value, float delta, std::int32_t id) {
            asked.emplace_back(value, delta, id);
            return AdjustedValue{id == 7 ? 0.5f : 0.25f, false};
        };
        slider.SetAdjustedValue(0.3f, c.given);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_FLOAT_EQ(std::get<0>(asked[0]), 0.3f);
        // Outside a drag there is no movement, so the whole request is in the value and the delta
        // is zero.
        EXPECT_FLOAT_EQ(std::get<1>(asked[0]), 0.0f);
        EXPECT_EQ(std::get<2>(asked[0]), c.asked);
        EXPECT_NEAR(Controller(c.controller).mValue, c.asked == 7 ? 0.5f : 0.25f, 1e-6f);
        EXPECT_FLOAT_EQ(Controller(1 - c.controller).mValue, 0.0f) << "the other parameter is left alone";
    }
}

TEST_F(SliderValues, APressSelectsTheParameterPickingOnLeftAndWithdrawingOnRight)
{
    TestSlider& slider = Make({}, {7}, 0.5f);
    for (const auto& [mods, expected] :
         {std::pair{juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), "select 7 pick"},
          std::pair{juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier), "select 7 withdraw"}})
    {
        // Empties the journal, so that entries from building the slider or from the pass before
        // cannot satisfy the search below.
        Take();
        slider.mouseDown(At(10, 10, 10, 10, mods));
        slider.mouseUp(At(10, 10, 10, 10, mods));
        const std::vector<std::string> journal = Take();
        // Looks for the entry anywhere in the journal; its position among the other entries is not
        // fixed by this test.
        EXPECT_NE(std::find(journal.begin(), journal.end(), expected), journal.end()) << expected;
    }
}

TEST_F(SliderValues, EachDragStepIsLoggedWithItsArithmetic)
{
    Make(ISliderAttribute(), {7}, 0.2f);
    // Capturing starts after the slider is built, so the log holds only what the drag writes.
    Corvane::LogCapture log({"gui_event"});
    EXPECT_NEAR(Drag({100, 150}, {{100, 50}}), 0.6f, 1e-5f);
    // The text is matched as one piece, which fixes the order of the lines as well as the numbers:
    // offset 100 x 0.004 = 0.4, added to the old 0.2.
    EXPECT_TRUE(log.Contains("ISlider::MouseDrag mGuiOldValueNormalized=0.2 - mParamFloatValue=0.6\n"
                             "[LOG] ## inSensitivity = 0.004\n[LOG] ## mouseDiff = 0.4\n[LOG] ## offset = 100"));
}

// N items sit at equal steps of 1 / (N - 1). With five, 0.3 x 4 = 1.2 goes to index 1 and value
// 0.25, and 0.99 x 4 = 3.96 goes to index 4 and value 1. The signal reports the index, the call
// returns the snapped value.
TEST_F(SliderValues, ItemsQuantiseAndReportTheirIndex)
{
    mGenerator.mItemCounts = {{7, 5}, {8, 1}};
    ISliderAttribute s = OwnMapping(0.0f, 10.0f, 2);
    TestSlider& slider = Make(s, {7, 8});
    std::vector<int> reported;
    DeclarativeUI::SignalSlotEntry entry;
    ASSERT_TRUE(slider.GetSignal("DiscreteParameterValueChanged", entry));
    boost::any_cast<boost::signals2::signal<void(int)>*>(entry.value)->connect([&](int i) { reported.push_back(i); });

    EXPECT_FLOAT_EQ(slider.ApplyValueForParam(0.3f, 7, true, false), 0.25f);
    EXPECT_FLOAT_EQ(slider.ApplyValueForParam(0.99f, 7, true, false), 1.0f);
    EXPECT_FLOAT_EQ(slider.ApplyValueForParam(0.7f, 8, true, false), 0.0f); // one item: no division by zero
    EXPECT_EQ(reported, (std::vector<int>{1, 4, 0}));
}

TEST_F(SliderValues, ReverseShowsOneMinusTheParameter)
{
    ISliderAttribute s;
    s.mReverse = true;
    TestSlider& slider = Make(s, {7}, 0.2f);
    EXPECT_FLOAT_EQ(slider.GetViewValue(7), 0.8f);
    // The drag works in the view: 0.8 + 25 x 0.004 = 0.9, so the parameter gets 1 - 0.9 = 0.1.
    EXPECT_NEAR(Drag({100, 150}, {{100, 125}}), 0.1f, 1e-5f); // up 25 px: view 0.9
    // Takes and returns view values; the parameter behind it holds 0.7.
    EXPECT_NEAR(slider.ApplyValueForParam(0.3f, 7, true, false), 0.3f, 1e-6f);
    EXPECT_NEAR(Controller().mValue, 0.7f, 1e-6f);
    // Zero turns the reversal off, and the view then shows the stored 0.7 as it is.
    ASSERT_TRUE(DeclarativeUI::CallSlot<void(int)>(slider, "Reverse", 0));
    EXPECT_NEAR(slider.GetViewValue(7), 0.7f, 1e-6f);
}

TEST_F(SliderValues, MoveInParentFollowsTheValue)
{
    juce::Component parent;
    parent.setSize(300, 300);
    ISliderAttribute s;
    s.mMoveInParent = true;
    s.mOrientation = 1;
    TestSlider& slider = Make(s, {7}, 0.0f, 100, 20);
    parent.addAndMakeVisible(slider);
    Controller().mValue = 0.5f;
    slider.UpdateViewFromModel(7);
    // The slider travels over the room its own width leaves: (300 - 100) x 0.5 = 100.
    EXPECT_EQ(slider.getX(), 100);

    // A vertical slider has its maximum at the top, so y grows as the value falls.
    slider.mOrientation = 0;
    Controller().mValue = 0.25f;
    slider.UpdateViewFromModel(7);
    EXPECT_EQ(slider.getY(), 210); // (300 - 20) x 0.75
    // The fixture holds the slider beyond the end of this local parent, so the two are parted
    // first.
    parent.removeChildComponent(&slider);
}

TEST_F(SliderValues, ADeclaredChildMovingInItsParentKeepsTheNewPlaceInTheLayout)
{
    DeclarativeUI::SmartComponent parent("parent");
    parent.setSize(300, 300);
    ISliderAttribute s;
    s.mMoveInParent = true;
    s.mOrientation = 1;
    s.mUnboundedDrag = false;
    auto* slider = new TestSlider("slider", s, &mGenerator, {7});
    slider->setBounds(0, 0, 100, 20);
    parent.AddChild(slider); // the parent owns it
    parent.addAndMakeVisible(slider);
    static_cast<RecordingController&>(slider->GetParameterControllerAt(0)).mValue = 0.5f;
    slider->UpdateViewFromModel(7);
    EXPECT_EQ(slider->getX(), 100);
    // The parent lays its children out again from what it recorded: the moved place, not the first one.
    parent.setSize(600, 600);
    // Doubling the parent doubles the recorded place and size: x 100 becomes 200 and 100 x 20
    // becomes 200 x 40. Had the first place been kept, x would be 0.
    EXPECT_EQ(slider->getBounds(), juce::Rectangle<int>(200, 0, 200, 40));
}

// On the range 0..1 display units equal normalised values, so the decimals can be read directly
// from what the controller holds.
TEST_F(SliderValues, APrecisionWithoutAFinePrecisionRoundsFineValuesToo)
{
    TestSlider& slider = Make(OwnMapping(0.0f, 1.0f, 2), {7}, 0.0f);
    EXPECT_TRUE(slider.IsTooltipPopup()); // a slider offers the parameter tooltip
    slider.ApplyValueForParam(0.51234f, 7, true, true); // fine: at 2 decimals, not the automatic 3
    EXPECT_NEAR(Controller().mValue, 0.51f, 1e-6f);
    slider.ApplyValueForParam(0.31234f, 7, true, false); // coarse alike
    EXPECT_NEAR(Controller().mValue, 0.31f, 1e-6f);
}

// Three updates lead to one announcement: 8 is not the painted parameter, the first 7 brings a new
// value, and the second 7 brings the same one again.
TEST_F(SliderValues, FollowingTheParameterIgnoresOtherIdsAndUnchangedValues)
{
    TestSlider& slider = Make({}, {7, 8}, 0.3f);
    std::vector<double> shown;
    DeclarativeUI::SignalSlotEntry entry;
    ASSERT_TRUE(slider.GetSignal("ParameterValueChanged", entry));
    boost::any_cast<boost::signals2::signal<void(double)>*>(entry.value)->connect([&](double v) { shown.push_back(v); });
    slider.UpdateViewFromModel(8);
    slider.UpdateViewFromModel(7);
    slider.UpdateViewFromModel(7);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FLOAT_EQ(static_cast<float>(shown[0]), 0.3f);

    Controller(1).mValue = 0.6f;
    // Changing the painted index reads the newly painted parameter at once, with no separate
    // update call.
    ASSERT_TRUE(DeclarativeUI::CallSlot<void(int)>(slider, "SetParamIdxToPaint", 1));
    EXPECT_FLOAT_EQ(slider.GetLastShownValue(), 0.6f);
}

TEST_F(SliderValues, TooltipRowsAndValueTexts)
{
    ISliderAttribute s = OwnMapping(0.0f, 10.0f, 1);
    TestSlider& slider = Make(s, {7}, 0.25f);
    std::vector<DeclarativeUI::ParamInfoRow> rows;
    slider.FillParamInfoList(rows);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].mValueText, "2.5");

    ASSERT_TRUE(DeclarativeUI::CallSlot<void(const std::string&)>(slider, "SetSliderTooltip",
                                                                   std::string("Gain @ dB, @")));
    slider.FillParamInfoList(rows);
    EXPECT_EQ(rows.back().mValueText, "Gain 2.5 dB, @"); // the first "@" only
    // A template without the marker has no place for the value, so the row falls back to the bare
    // value.
    slider.mTooltipTemplate = "no marker";
    slider.FillParamInfoList(rows);
    EXPECT_EQ(rows.back().mValueText, "2.5");
    slider.mSliderTooltip = false;
    // Filling starts from an empty list, so with the tooltip off the rows of earlier calls are
    // gone too.
    slider.FillParamInfoList(rows);
    EXPECT_TRUE(rows.empty());

    // The first flag asks for the mapped value, the second for the unit. The digit count applies
    // to the unmapped text here; the mapped texts below pass 0 and still show the mapping's one
    // decimal.
    EXPECT_EQ(slider.GetValueText(7, false, false, 2), "0.25");
    Controller().mUnit = "dB";
    EXPECT_EQ(slider.GetValueText(7, true, true, 0), "2.5 dB");
    EXPECT_EQ(slider.GetValueText(7, true, false, 0), "2.5");
    EXPECT_FLOAT_EQ(slider.GetDisplayValue(7), 2.5f);

    mGenerator.mItemCounts[7] = 4;
    ISliderAttribute offset;
    offset.mDiscreteValueOffset = 1;
    TestSlider& stepped = Make(offset, {7}, 0.6f);
    // Four items give 0.6 x 3 = 1.8, hence index 2, and the offset of 1 turns it into 3.
    EXPECT_EQ(stepped.GetParamValueText(7), "3");
    EXPECT_FLOAT_EQ(stepped.GetDisplayValue(7), 3.0f);
    EXPECT_EQ(stepped.GetValueText(7, true, true, 0), "item0"); // the recording controller's index
    // The last name and nothing past the names, on either side.
    const std::pair<int, const char*> indices[] = {{3, "item3"}, {4, ""}, {-1, ""}};
    for (const auto& [index, text] : indices)
    {
        // The name comes from the controller's index and not from the slider's value, so an index
        // outside the names can be set directly; it must give an empty text.
        Controller().mItemIndex = index;
        EXPECT_EQ(stepped.GetValueText(7, true, true, 0), text) << index;
    }
}

// The number comes from the slider's own scale in both passes; the parameter's scale would make
// 0.25 read 25. Only the count of decimals changes hands.
TEST_F(SliderValues, ValueTextFormatsWithTheOwnMappingOnlyWhenItsPrecisionWasGiven)
{
    // The parameter formats in hundredths; the element's own mapping 0..10 in units.
    Corvane::MappingTools::PotardMapper parameter(0.0f, 100.0f, 1, 1.0f);
    parameter.SetPrecision(2);
    mGenerator.mMappings[7] = parameter;
    for (const bool given : {false, true})
    {
        ISliderAttribute s = OwnMapping(0.0f, 10.0f, 0);
        // The mapping itself is set to whole units in both passes, which leaves the flag below as
        // the only difference.
        s.mMapping.SetPrecision(0);
        s.mPrecisionGiven = given;
        TestSlider& slider = Make(s, {7}, 0.25f);
        EXPECT_EQ(slider.GetParamValueText(7), given ? "3" : "2.50") << given; // 2.5 on the own scale either way
    }
}

TEST_F(SliderValues, BindingThePaintedParameterCopiesItsMapping)
{
    TestSlider& slider = Make({}, {7});
    EXPECT_FALSE(slider.mOwnMapping);
    Controller().mMapping.SetRange(0.0f, 100.0f);
    Controller().mMapping.SetPrecision(0);
    // The mapping is copied, so a later change to the controller's mapping reaches the slider only
    // through another call for the painted index.
    slider.UpdateParamMapping(0, 7);
    EXPECT_FLOAT_EQ(slider.mMapping.GetMax(), 100.0f);
    EXPECT_EQ(slider.mMapping.GetPrecision(), 0);
    slider.UpdateParamMapping(1, 7); // not the painted index
    Controller().mMapping.SetRange(0.0f, 5.0f);
    slider.UpdateParamMapping(1, 7);
    EXPECT_FLOAT_EQ(slider.mMapping.GetMax(), 100.0f);

    // An element-given mapping and its precisions are replaced by the bound parameter's too.
    TestSlider& own = Make(OwnMapping(0.0f, 10.0f, 1, 3));
    EXPECT_EQ(own.mMapping.GetFinePrecision(), 3);
    Controller().mMapping.SetRange(0.0f, 100.0f);
    Controller().mMapping.SetPrecision(2);
    Controller().mMapping.SetFinePrecision(4);
    own.UpdateParamMapping(0, 7);
    EXPECT_FLOAT_EQ(own.mMapping.GetMax(), 100.0f);
    EXPECT_EQ(own.mMapping.GetPrecision(), 2);
    EXPECT_EQ(own.mMapping.GetFinePrecision(), 4);
    // The flag stays set even though the contents now come from the parameter, so it does not tell
    // where the current range came from.
    EXPECT_TRUE(own.mOwnMapping);
}

// The span travels over the length minus its own thickness, so it stays inside at both ends.
// Vertically that is (200 - 8) x 0.75 = 144 from the top, horizontally (100 - 8) x 0.25 = 23 from
// the left; orientation 2 has no straight axis here and gives an empty rectangle.
TEST_F(SliderValues, SpanBounds)
{
    ISliderAttribute s;
    TestSlider& slider = Make(s, {7}, 0.0f, 100, 200);
    EXPECT_EQ(slider.GetSpanBounds(0.25f, 8.0f), juce::Rectangle<float>(0, 144, 100, 8));
    slider.mOrientation = 1;
    EXPECT_EQ(slider.GetSpanBounds(0.25f, 8.0f), juce::Rectangle<float>(23, 0, 8, 200));
    slider.mOrientation = 2;
    EXPECT_TRUE(slider.GetSpanBounds(0.25f, 8.0f).isEmpty());
}

} // namespace
