// The slider's mouse gestures: one host gesture per press, wheel step or reset glide; the guard
// and the MIDI-learn claim; release targets; double-click resets; the wheel's filters; the
// automatic reset and the hover animation.

#include "jucecorvanelib/src/widgets/sliders/tests/helpers/SliderTestTools.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/widgets/tests/helpers/SignalListen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::test;

namespace
{

using Journal = std::vector<std::string>;

/// Only the gesture and value lines of a journal.
Journal Writes(const Journal& journal)
{
    // Searching backwards from position 0 can match only at the start, so each test here is a
    // prefix test. A line such as "destroy 7" is dropped, and the kept lines stay in their order.
    Journal writes;
    for (const std::string& line : journal)
        if (line.rfind("begin", 0) == 0 || line.rfind("end", 0) == 0 || line.rfind("set", 0) == 0)
            writes.push_back(line);
    return writes;
}

/// Collapses the value lines: "set 7" whatever the value.
Journal Shape(const Journal& journal)
{
    Journal shape;
    // Each line is taken by copy because the value lines are shortened in place below.
    for (std::string line : Writes(journal))
    {
        // The search starts at index 4, just past "set ", so it finds the space after the id and
        // not the one before it: "set 7 0.24" is cut at index 5 to "set 7". With no second space
        // the whole line is kept.
        if (line.rfind("set", 0) == 0)
            line = line.substr(0, line.find(' ', 4));
        shape.push_back(line);
    }
    return shape;
}

/// A parent that records the wheel events it receives.
struct WheelParent : juce::Component
{
    // The base handler is not called, so an event stops here and is counted once. A count of 0
    // therefore means that the slider kept the wheel to itself.
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails&) override
    {
        ++mWheels;
        mLastPosition = e.position;
        mLastComponent = e.eventComponent;
    }
    int mWheels = 0;
    juce::Point<float> mLastPosition;
    juce::Component* mLastComponent = nullptr;
};

// A turn on the vertical axis alone. The three flags are the properties the slider filters or
// flips on, so a test names only the one it needs and leaves the others false.
juce::MouseWheelDetails Wheel(float deltaY, bool smooth = false, bool inertial = false, bool reversed = false)
{
    juce::MouseWheelDetails wheel{};
    wheel.deltaX = 0.0f;
    wheel.deltaY = deltaY;
    wheel.isReversed = reversed;
    wheel.isSmooth = smooth;
    wheel.isInertial = inertial;
    return wheel;
}

// Each test gets a new fixture object, so journals, mappings and sliders do not carry over from
// one test to the next.
class SliderGestures : public SliderFixture
{
protected:
    // Recording is switched on before a test body can call Make, so the first gesture of its
    // slider is already in the journal.
    SliderGestures() { mGenerator.mRecordGestures = true; }

    // The caller chooses the event time because the slider tells a duplicate from a new turn by
    // it: two events at 5 ms count as one. Call it after Make, since the event points at the
    // current slider.
    juce::MouseEvent WheelEvent(int milliseconds, juce::ModifierKeys mods = {})
    {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        return juce::MouseEvent(source, {10, 10}, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, mSlider.get(), mSlider.get(),
                                juce::Time(milliseconds), {10, 10}, juce::Time(milliseconds), 0, false);
    }
};

// At takes the current position, then the position of the press. Both drags write, yet they share
// one begin and one end, which is what a host needs to record them as a single edit.
TEST_F(SliderGestures, APressIsOneGestureWhateverTheWrites)
{
    Make({}, {7}, 0.2f);
    mSlider->mouseDown(At(100, 150, 100, 150));
    mSlider->mouseDrag(At(100, 140, 100, 150));
    mSlider->mouseDrag(At(100, 130, 100, 150));
    mSlider->mouseUp(At(100, 130, 100, 150));
    EXPECT_EQ(Shape(Take()), (Journal{"begin 7", "set 7", "set 7", "end 7"}));
}

// The slider goes away with the button still down, so no mouseUp can close the gesture. The
// destructor has to do it, and "end 7" must come before "destroy 7", while there is still
// something to end.
TEST_F(SliderGestures, DestructionMidDragEndsTheGesture)
{
    Make({}, {7}, 0.2f);
    mSlider->mouseDown(At(100, 150, 100, 150));
    mSlider->mouseDrag(At(100, 140, 100, 150));
    mSlider.reset();
    const Journal journal = Take();
    const auto end = std::find(journal.begin(), journal.end(), "end 7");
    // Stops here if the gesture was left open, because the comparison below means something only
    // for a line that was found.
    ASSERT_NE(end, journal.end());
    EXPECT_LT(end - journal.begin(), std::find(journal.begin(), journal.end(), "destroy 7") - journal.begin());
}

// A discrete wheel has no press or release to frame its writes, so each step opens and closes a
// gesture of its own. The value goes 0.5, 0.6, 0.5, 0.4.
TEST_F(SliderGestures, WheelStepsAreOneGestureEach)
{
    ISliderAttribute s;
    s.mUseWheel = true;
    s.mDiscreteWheel = true;
    s.mDiscreteWheelStepMapped = 0.1f;
    Make(s, {7}, 0.5f);
    mSlider->mouseWheelMove(WheelEvent(1), Wheel(1.0f));
    mSlider->mouseWheelMove(WheelEvent(2), Wheel(-1.0f));
    mSlider->mouseWheelMove(WheelEvent(3), Wheel(-1.0f));
    EXPECT_EQ(Shape(Take()), (Journal{"begin 7", "set 7", "end 7", "begin 7", "set 7", "end 7", "begin 7", "set 7",
                                      "end 7"}));
    EXPECT_NEAR(Controller().mValue, 0.4f, 1e-5f);

    // Without discrete steps the wheel drags 20 pixels per unit; the first step only anchors.
    ISliderAttribute dragging;
    dragging.mUseWheel = true;
    Make(dragging, {7}, 0.5f);
    mSlider->mouseWheelMove(WheelEvent(1), Wheel(1.0f));
    mSlider->mouseWheelMove(WheelEvent(2), Wheel(1.0f));
    // Two turns give one gesture, since the anchoring turn writes nothing. The second moves by 20
    // px at 0.004 per pixel, the rate at which a 100 px mouse drag gives 0.4, so 0.5 becomes 0.58.
    EXPECT_EQ(Shape(Take()), (Journal{"begin 7", "set 7", "end 7"}));
    EXPECT_NEAR(Controller().mValue, 0.58f, 1e-5f);
}

// Two kinds of refusal are told apart by the parent's counter: a duplicate or inertial event is
// swallowed, while an event the slider has no use for goes on to the parent.
TEST_F(SliderGestures, WheelFilters)
{
    WheelParent parent;
    parent.setSize(400, 400);
    ISliderAttribute s;
    s.mUseWheel = true;
    s.mDiscreteWheel = true;
    // Eleven items have ten gaps, so one item is 0.1 of the range and an offset of two items makes
    // a step of 0.2. That is why the value goes from 0.5 to 0.7.
    mGenerator.mItemCounts[7] = 11;
    s.mWheelItemsOffset = 2;
    Make(s, {7}, 0.5f);
    parent.addAndMakeVisible(*mSlider);
    mSlider->setTopLeftPosition(50, 30);

    mSlider->mouseWheelMove(WheelEvent(5), Wheel(1.0f));
    mSlider->mouseWheelMove(WheelEvent(5), Wheel(1.0f)); // same time: a duplicate
    mSlider->mouseWheelMove(WheelEvent(6), Wheel(1.0f, false, true)); // inertial
    EXPECT_NEAR(Controller().mValue, 0.7f, 1e-5f); // two items of eleven, once
    EXPECT_EQ(parent.mWheels, 0);

    // Smooth deltas move only once they add up to 0.1.
    mSlider->mouseWheelMove(WheelEvent(7), Wheel(-0.06f, true));
    EXPECT_NEAR(Controller().mValue, 0.7f, 1e-5f);
    // The two deltas add up to -0.12, past the threshold of 0.1, and give one whole step down of
    // 0.2, not an amount in proportion to the deltas.
    mSlider->mouseWheelMove(WheelEvent(8), Wheel(-0.06f, true));
    EXPECT_NEAR(Controller().mValue, 0.5f, 1e-5f);

    // Shift alone on a vertical slider, or the wheel off: the parent scrolls.
    mSlider->mouseWheelMove(WheelEvent(9, juce::ModifierKeys::shiftModifier), Wheel(1.0f));
    // The slot acts on the live slider, so the next event meets a wheel that was on until now. The
    // assertion also checks that the slot was found under this name and signature.
    ASSERT_TRUE(DeclarativeUI::CallSlot<void(int)>(*mSlider, "DisableWheel", 1));
    mSlider->mouseWheelMove(WheelEvent(10), Wheel(1.0f));
    // One event for Shift and one for the disabled wheel. The duplicate, the inertial and the
    // smooth events before them added nothing.
    EXPECT_EQ(parent.mWheels, 2);
    EXPECT_NEAR(Controller().mValue, 0.5f, 1e-5f);
    // The parent gets the event in its own coordinates: (10, 10) on the slider at (50, 30).
    EXPECT_EQ(parent.mLastPosition, juce::Point<float>(60.0f, 40.0f));
    EXPECT_EQ(parent.mLastComponent, &parent);
    // The parent is a local and does not own the slider, which belongs to the fixture and outlives
    // it, so the two are separated before the parent goes.
    parent.removeChildComponent(mSlider.get());
}

// Steps are counted in mapped units: on a range of 0 to 10 a step of 1 is 0.1 of the stored value,
// so two steps up from 0.5 give 0.7. A wheel drag spends its first turn on anchoring and moves
// 0.08 on the second.
TEST_F(SliderGestures, WheelStepsOnAMappedParameter)
{
    // The parameter maps 0..10; each case turns the wheel twice from 5.
    struct Case
    {
        const char* label;
        bool discrete;
        bool horizontal;
        bool reversed;
        bool claimed;
        juce::ModifierKeys mods;
        float delta;
        float expected;
        std::vector<int> signalled;
    };
    // The last column is what the signal carries, 1 for up and 0 for down, after a reversed wheel
    // has been flipped. It has two entries in each row: the signal is sent even for a turn that
    // only anchors and for one the features claim.
    const Case cases[] = {
        {"one mapped unit per step", true, false, false, false, {}, 1.0f, 0.7f, {1, 1}},
        {"a step down", true, false, false, false, {}, -1.0f, 0.3f, {0, 0}},
        {"a reversed wheel turns the other way", true, false, true, false, {}, 1.0f, 0.3f, {0, 0}},
        {"a wheel the features take changes nothing", true, false, false, true, {}, 1.0f, 0.5f, {1, 1}},
        {"Shift on a horizontal slider keeps the wheel", true, true, false, false,
         juce::ModifierKeys::shiftModifier, 1.0f, 0.7f, {1, 1}},
        {"a vertical wheel drag", false, false, false, false, {}, 1.0f, 0.58f, {1, 1}},
        {"a horizontal wheel drag rises to the right", false, true, false, false, {}, 1.0f, 0.58f, {1, 1}},
        {"a reversed wheel drag falls", false, false, true, false, {}, 1.0f, 0.42f, {0, 0}},
    };
    mGenerator.mMappings[7] = Corvane::MappingTools::PotardMapper(0.0f, 10.0f, 1, 1.0f);
    for (const Case& c : cases)
    {
        ISliderAttribute s;
        s.mUseWheel = true;
        s.mDiscreteWheel = c.discrete;
        s.mDiscreteWheelStepMapped = 1.0f;
        s.mOrientation = c.horizontal ? 1 : 0;
        TestSlider& slider = Make(s, {7}, 0.5f);
        // Set after Make, because the claim belongs to the slider object that Make has just built
        // for this case.
        slider.mClaimWheel = c.claimed;
        // The listener captures this vector by reference. Being declared before the connection, it
        // is destroyed after it, so a late signal could not write to a dead vector.
        std::vector<int> signalled;
        auto listening = ListenTo<void(int)>(slider, "MouseWheelMove", [&](int up) { signalled.push_back(up); });
        slider.mouseWheelMove(WheelEvent(1, c.mods), Wheel(c.delta, false, false, c.reversed));
        slider.mouseWheelMove(WheelEvent(2, c.mods), Wheel(c.delta, false, false, c.reversed));
        EXPECT_NEAR(Controller().mValue, c.expected, 1e-5f) << c.label;
        EXPECT_EQ(signalled, c.signalled) << c.label;
        // Discrete rows are left out, as they step without going through the drag handler. For the
        // others the anchoring turn counts as a drag event too, hence two entries.
        if (!c.discrete)
        {
            // The wheel's drags reach the features as their own event type; a mouse drag is a drag again.
            EXPECT_EQ(slider.mEvents, (std::vector<int>{kSliderWheelDrag, kSliderWheelDrag})) << c.label;
            // Checks that the wheel's event type does not stick: a plain drag after two wheel
            // turns must be reported as a mouse drag again.
            slider.mouseDrag(At(10, 10, 10, 10));
            EXPECT_EQ(slider.mEvents.back(), kSliderMouseDrag) << c.label;
        }
    }
}

// The start of 0.1234 differs from both reset targets, so a value that stays there can only mean
// that no jump took place. The refused row also has a custom value, which shows that the
// controller's refusal wins over it.
TEST_F(SliderGestures, DoubleClickResets)
{
    struct Case
    {
        const char* label;
        // Empty means that no custom value is given and the reset goes to the parameter's default,
        // 0.5 here.
        std::optional<float> customReset;
        bool ctrl;
        bool canReset;
        float expected;
    };
    const Case cases[] = {
        {"to the default", {}, false, true, 0.5f},
        {"to the custom value", 0.25f, false, true, 0.25f},
        {"ctrl rounds the current value", {}, true, true, 0.1234f},
        {"refused by the controller", 0.25f, false, false, 0.1234f},
    };
    for (const Case& c : cases)
    {
        ISliderAttribute s;
        s.mCustomResetValue = c.customReset;
        Make(s, {7}, 0.1234f);
        Controller().mCanReset = c.canReset;
        // The left button is part of both sets, so that Ctrl is the one difference between the
        // rows.
        const juce::ModifierKeys mods =
            c.ctrl ? juce::ModifierKeys(juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::leftButtonModifier)
                   : juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
        // The full sequence is sent, with the double-click between press and release, because the
        // reset must fall inside the gesture of that press.
        mSlider->mouseDown(At(10, 10, 10, 10, mods));
        mSlider->mouseDoubleClick(At(10, 10, 10, 10, mods));
        mSlider->mouseUp(At(10, 10, 10, 10, mods));
        EXPECT_NEAR(Controller().mValue, c.expected, 1e-6f) << c.label;
        const Journal shape = Shape(Take());
        // Only the outer lines are compared, which leaves the number of writes between them free.
        // An empty journal must be caught first, as front and back on it are undefined.
        const Journal ends = shape.empty() ? Journal{} : Journal{shape.front(), shape.back()};
        // A refused reset expects no lines at all: a press that leads to no write does not even
        // leave a "begin".
        const Journal expected = c.canReset ? Journal{"begin 7", "end 7"} : Journal{};
        EXPECT_EQ(ends, expected) << c.label;
    }
}

// The release does not jump to the default but starts a timer that walks there. The drag comes
// first to create a distance: 100 px up is 0.4, which takes 0.2 to 0.6.
TEST_F(SliderGestures, AutomaticResetGlidesHomeInTenStepsAsOneGesture)
{
    ISliderAttribute s;
    s.mAutomaticResetMs = 100;
    Make(s, {7}, 0.2f);
    mSlider->mouseDown(At(100, 150, 100, 150));
    mSlider->mouseDrag(At(100, 50, 100, 150));
    mSlider->mouseUp(At(100, 50, 100, 150));
    EXPECT_NEAR(Controller().mValue, 0.6f, 1e-5f);
    EXPECT_TRUE(mSlider->mResetTimer.isTimerRunning());
    // Throws away the lines of the drag, so that the journal read at the end holds the glide
    // alone. The drag's own gesture is over by now, otherwise its "end 7" would turn up there.
    Take();

    std::vector<float> steps;
    // The callback is called by hand, so the steps do not depend on real time. The limit of ten
    // keeps a timer that fails to count down from looping for ever, and the size check below
    // catches one that stops early.
    for (int i = 0; i < 10 && mSlider->mResetTimer.mStepsLeft > 0; ++i)
    {
        mSlider->mResetTimer.timerCallback();
        steps.push_back(Controller().mValue);
    }
    ASSERT_EQ(steps.size(), 10u);
    // The first step covers a tenth of the way: of the distance 0.1 between 0.6 and 0.5, nine
    // tenths are left, giving 0.59.
    EXPECT_NEAR(steps.front(), 0.5f + 0.1f * 0.9f, 1e-5f);
    EXPECT_FLOAT_EQ(steps.back(), 0.5f); // the last step lands on the default
    EXPECT_FALSE(mSlider->mResetTimer.isTimerRunning());
    const Journal shape = Shape(Take());
    // Ten writes share one begin, so a host sees the whole glide as a single edit.
    EXPECT_EQ(std::count(shape.begin(), shape.end(), "begin 7"), 1);
    EXPECT_EQ(shape.front(), "begin 7");
    EXPECT_EQ(shape.back(), "end 7");
}

// Two separate guards: the enabled state, which SetReactWhenDisabled can override, and the
// MIDI-learn claim, which needs both the learn mode and a parameter that can be learned.
TEST_F(SliderGestures, DisabledAndLearnClaimedSlidersLeaveTheValue)
{
    Make({}, {7}, 0.2f);
    mSlider->setEnabled(false);
    mSlider->mouseDown(At(100, 150, 100, 150));
    mSlider->mouseDrag(At(100, 50, 100, 150));
    mSlider->mouseUp(At(100, 50, 100, 150));
    EXPECT_FLOAT_EQ(Controller().mValue, 0.2f);
    // The same three events as before now go through. The slider is still disabled, so the
    // difference comes from this flag alone.
    mSlider->SetReactWhenDisabled(true);
    mSlider->mouseDown(At(100, 150, 100, 150));
    mSlider->mouseDrag(At(100, 50, 100, 150));
    mSlider->mouseUp(At(100, 50, 100, 150));
    EXPECT_NEAR(Controller().mValue, 0.6f, 1e-5f);

    // A new slider is needed here: the last one is disabled and its value has moved to 0.6.
    Make({}, {7}, 0.2f);
    MidiAssignable& learn = mSlider->GetMidiAssignable(7);
    learn.GetKinds().mMidiAssignable = true;
    learn.GetMarks().mLearnMode = true;
    EXPECT_TRUE(mSlider->IsLearnClaimingMouse(7));
    mSlider->mouseDown(At(100, 150, 100, 150));
    mSlider->mouseDrag(At(100, 50, 100, 150));
    // Without the claim this would reset the value to the default 0.5, so the unchanged 0.2 covers
    // the double-click as well as the drag.
    mSlider->mouseDoubleClick(At(100, 50, 100, 150));
    mSlider->mouseUp(At(100, 50, 100, 150));
    EXPECT_FLOAT_EQ(Controller().mValue, 0.2f);
    learn.GetKinds().mMidiAssignable = false; // learn on, but this parameter cannot learn
    EXPECT_FALSE(mSlider->IsLearnClaimingMouse(7));
}

// Each gesture runs twice on a disabled slider, first with the reaction off and then on. The
// second run proves that the gesture would have had an effect, so the first one's silence is not
// an accident.
TEST_F(SliderGestures, ADisabledSliderIgnoresWheelDoubleClickEnterAndExitButNotMoves)
{
    struct Case
    {
        const char* label;
        std::function<void()> act;
        int event; // the view's event the gesture reaches, -1 for none
        float changed; // the value when the gesture goes through
    };
    // The lambdas capture the fixture and look up mSlider when they run. Capturing the slider
    // itself would leave a dangling pointer, because Make replaces it for each run.
    const Case cases[] = {
        {"wheel", [this] { mSlider->mouseWheelMove(WheelEvent(1), Wheel(1.0f)); }, -1, 0.3f},
        {"double-click", [this] { mSlider->mouseDoubleClick(At(10, 10, 10, 10)); },
         kSliderDoubleClick, 0.5f},
        {"enter", [this] { mSlider->mouseEnter(At(10, 10, 10, 10)); }, kSliderEnterExit, 0.2f},
        {"exit", [this] { mSlider->mouseExit(At(10, 10, 10, 10)); }, kSliderEnterExit, 0.2f},
    };
    for (const Case& c : cases)
    {
        for (const bool react : {false, true})
        {
            ISliderAttribute s;
            s.mUseWheel = true;
            s.mDiscreteWheel = true;
            s.mDiscreteWheelStepMapped = 0.1f;
            Make(s, {7}, 0.2f);
            mSlider->setEnabled(false);
            mSlider->SetReactWhenDisabled(react);
            c.act();
            EXPECT_NEAR(Controller().mValue, react ? c.changed : 0.2f, 1e-5f) << c.label << " react " << react;
            // The event list starts empty for each run, as it belongs to the slider that Make has
            // just built.
            const bool seen = std::find(mSlider->mEvents.begin(), mSlider->mEvents.end(), c.event) !=
                              mSlider->mEvents.end();
            // The wheel row expects no event even when the reaction is on, since a discrete step
            // changes the value without telling the view; its effect shows in the value check
            // alone.
            EXPECT_EQ(seen, react && c.event != -1) << c.label << " react " << react;
        }
    }
    // A move works while disabled: it still takes the first bound parameter.
    Make({}, {7, 8});
    mSlider->setEnabled(false);
    mSlider->mouseMove(At(10, 10, 10, 10));
    EXPECT_EQ(mSlider->GetActiveParamId(), 7);
}

// The wheel's drag remembers a place between events, while the value can change in the meantime.
// Each turn must therefore start from the value as it is now, not from the one at the anchor.
TEST_F(SliderGestures, AWheelDragFollowsOutsideWritesAndHoldsItsPlaceAtAnEnd)
{
    ISliderAttribute s;
    s.mUseWheel = true;
    Make(s, {7}, 0.5f);
    mSlider->mouseWheelMove(WheelEvent(1), Wheel(1.0f)); // anchors
    Controller().mValue = 0.2f;                          // written from elsewhere
    // The turn adds its 0.08 to the 0.2 written meanwhile and gives 0.28. Working from the
    // anchored 0.5 would give 0.58 and undo the outside write.
    mSlider->mouseWheelMove(WheelEvent(2), Wheel(1.0f));
    EXPECT_NEAR(Controller().mValue, 0.28f, 1e-5f) << "moves on from the value written meanwhile";

    // Pushed past the top, the wheel's place stays where the end was met.
    Make(s, {7}, 0.98f);
    mSlider->mouseWheelMove(WheelEvent(1), Wheel(1.0f));
    // 0.98 + 0.08 would be 1.06, so the value is held at the top.
    mSlider->mouseWheelMove(WheelEvent(2), Wheel(1.0f));
    EXPECT_FLOAT_EQ(Controller().mValue, 1.0f);
    mSlider->mouseWheelMove(WheelEvent(3), Wheel(-1.0f));
    // The turn back lands 0.16 below the top, twice the 0.08 of a plain turn. The number thus
    // depends on how the wheel's place is kept when an end is met.
    EXPECT_NEAR(Controller().mValue, 0.84f, 1e-5f);
}

// The view's callback gets the event type and the parameter id by reference. Returning true takes
// the gesture away from the slider; writing to the id sends it to another parameter.
TEST_F(SliderGestures, HandlersAskTheViewFirst)
{
    Make({}, {7, 8}, 0.2f);
    // The view claims drags: nothing moves.
    mSlider->mClaim = [](int type, std::int32_t&) { return type == kSliderMouseDrag; };
    mSlider->mouseDown(At(100, 150, 100, 150));
    mSlider->mouseDrag(At(100, 50, 100, 150));
    mSlider->mouseUp(At(100, 50, 100, 150));
    EXPECT_FLOAT_EQ(Controller().mValue, 0.2f);
    // A claimed drag still appears in the list: the view is asked about each event, and the claim
    // only stops what the slider would do next.
    EXPECT_EQ(mSlider->mEvents, (std::vector<int>{kSliderMouseDown, kSliderMouseDrag, kSliderMouseUp}));

    // The view redirects every gesture to the second parameter without claiming it.
    mSlider->mClaim = [](int, std::int32_t& id) {
        // The id is changed through the reference, and false lets the slider go on with its own
        // handling, now for parameter 8.
        id = 8;
        return false;
    };
    mSlider->mouseDown(At(100, 150, 100, 150));
    mSlider->mouseDrag(At(100, 125, 100, 150));
    mSlider->mouseUp(At(100, 125, 100, 150));
    // Controllers are counted in the order of the bound ids: 0 is parameter 7 and 1 is parameter
    // 8. The 25 px drag is worth 0.1, which parameter 8 gains from 0 while parameter 7 keeps its
    // value.
    EXPECT_FLOAT_EQ(Controller(0).mValue, 0.2f);
    EXPECT_NEAR(Controller(1).mValue, 0.1f, 1e-5f);
    EXPECT_EQ(mSlider->GetActiveParamId(), 8);

    // A move with no active parameter takes the first bound one.
    Make({}, {7, 8});
    mSlider->mClaim = {};
    mSlider->mouseMove(At(10, 10, 10, 10));
    EXPECT_EQ(mSlider->GetActiveParamId(), 7);
}

// The target is where the pointer should reappear after a drag, in the parent's coordinates, so
// the slider's origin (100, 50) is added. The press at (10, 20) gives (110, 70), and the middle of
// a 40 by 100 slider gives (120, 100).
TEST_F(SliderGestures, ReleaseTargets)
{
    juce::Component parent;
    parent.setBounds(0, 0, 500, 500);
    ISliderAttribute s;
    TestSlider& slider = Make(s, {7}, 0.25f, 40, 100);
    parent.addAndMakeVisible(slider);
    slider.setTopLeftPosition(100, 50);
    // Must run before the size changes: the height of this moment is the one that later heights
    // are scaled against.
    slider.UpdateAfterChildrenLoading(); // reference height 100
    struct Case
    {
        DragReleasePos pos;
        juce::Point<float> release;
        // Empty means that there is no point to move the pointer to, as for ClipToBounds.
        std::optional<juce::Point<int>> target;
    };
    // For the value rows, an 8 px span travels over 100 - 8 = 92 px. At 0.25 its top is at 92 *
    // 0.75 = 69 and its centre at 73, which is 123 with the slider's own offset of 50.
    const Case cases[] = {
        {DragReleasePos::Click, {30, 5}, juce::Point<int>(110, 70)},
        {DragReleasePos::Middle, {30, 5}, juce::Point<int>(120, 100)},
        {DragReleasePos::Value, {30, 5}, juce::Point<int>(120, 123)}, // the centre of the span at 0.25
        {DragReleasePos::Value, {12, 22}, juce::Point<int>(110, 70)}, // under 4 px: a click
        {DragReleasePos::Value, {13, 21}, juce::Point<int>(110, 70)}, // 3.16 px rounds to 3: a click
        {DragReleasePos::Value, {13, 22}, juce::Point<int>(120, 123)}, // 3.61 px rounds to 4: the value
        {DragReleasePos::ClipToBounds, {30, 5}, std::nullopt},
    };
    for (const Case& c : cases)
    {
        slider.mDragReleasePos = c.pos;
        EXPECT_EQ(slider.GetReleaseTarget(At(c.release.x, c.release.y, 10, 20)), c.target)
            << static_cast<int>(c.pos);
    }
    // Twice the reference height: the span is 16 px thick, its centre 8 px above the value's line.
    slider.setSize(40, 200);
    slider.mDragReleasePos = DragReleasePos::Value;
    // The 16 px span travels over 184 px: its top is at 184 * 0.75 = 138, its centre at 146, and
    // the offset of 50 makes 196.
    EXPECT_EQ(slider.GetReleaseTarget(At(30, 5, 10, 20)), juce::Point<int>(120, 196));
    parent.removeChildComponent(&slider);
}

// Eight ticks take the hover from 0 to 1 and eight more take it back. The timer stops itself on
// arrival, so a slider at rest costs no further callbacks.
TEST_F(SliderGestures, HoverFadesInAndOut)
{
    ISliderAttribute s;
    s.mHoverAnimation = true;
    Make(s);
    mSlider->mouseEnter(At(10, 10, 10, 10));
    EXPECT_TRUE(mSlider->GetHoverTimer().isTimerRunning());
    for (int i = 0; i < 8; ++i)
        mSlider->mHoverTimer.timerCallback();
    EXPECT_FLOAT_EQ(mSlider->GetHoverAmount(), 1.0f);
    EXPECT_FALSE(mSlider->GetHoverTimer().isTimerRunning());
    mSlider->mouseExit(At(10, 10, 10, 10));
    for (int i = 0; i < 8; ++i)
        mSlider->mHoverTimer.timerCallback();
    EXPECT_FLOAT_EQ(mSlider->GetHoverAmount(), 0.0f);
}


// While a drag is on, the pointer may leave the slider without ending the hover, so the decision
// is put off until the release. A press without a drag has nothing put off and changes nothing.
TEST_F(SliderGestures, HoverFadesOutOnAReleaseAfterADragButNotOnAnExitDuringIt)
{
    ISliderAttribute s;
    s.mHoverAnimation = true;
    Make(s);
    // Brings the hover to full with the timer at rest, so that a running timer afterwards can only
    // come from the gesture under test. A failed ASSERT leaves this lambda, not the whole test.
    const auto hoverIn = [this] {
        mSlider->mouseEnter(At(10, 10, 10, 10));
        for (int i = 0; i < 8; ++i)
            mSlider->mHoverTimer.timerCallback();
        ASSERT_FLOAT_EQ(mSlider->GetHoverAmount(), 1.0f);
        ASSERT_FALSE(mSlider->GetHoverTimer().isTimerRunning());
    };

    hoverIn();
    mSlider->mouseDown(At(10, 100, 10, 100));
    mSlider->mouseDrag(At(10, 80, 10, 100));
    mSlider->mouseExit(At(10, 80, 10, 100));
    EXPECT_FALSE(mSlider->GetHoverTimer().isTimerRunning()) << "the drag keeps the hover";
    mSlider->mouseUp(At(10, 80, 10, 100));

    // The release above ended a drag and may have started a fade, so the hover is brought back to
    // full before the next case.
    hoverIn();
    mSlider->mouseDown(At(10, 100, 10, 100));
    mSlider->mouseUp(At(10, 100, 10, 100));
    EXPECT_FALSE(mSlider->GetHoverTimer().isTimerRunning()) << "a release without a drag keeps the hover";

    // Without a display the pointer is never over the component: the release is outside.
    mSlider->mouseDown(At(10, 100, 10, 100));
    mSlider->mouseDrag(At(10, 80, 10, 100));
    mSlider->mouseUp(At(10, 80, 10, 100));
    EXPECT_TRUE(mSlider->GetHoverTimer().isTimerRunning());
    // A running timer could also be a fade in; the direction shows that it is the fade out.
    EXPECT_FALSE(mSlider->mHoverTimer.mRising);
}

// The press stores the part of the value that the normal precision cannot show, so that a drag can
// keep it. The reset has to forget it: with 0.025 added, the default of 5 would become 5.025,
// stored as 0.5025 and not 0.5.
TEST_F(SliderGestures, ADoubleClickResetDropsTheResidueOfThePress)
{
    ISliderAttribute s;
    s.mOwnMapping = true;
    s.mMapping = Corvane::MappingTools::PotardMapper(0.0f, 10.0f, 1, 1.0f);
    s.mPrecision = 1;
    s.mFinePrecision = 3;
    s.mPrecisionGiven = true;
    Make(s, {7}, 0.2125f);
    // One decimal turns 2.125 into 2.1, and the three fine digits keep the remaining 0.025.
    mSlider->mouseDown(At(10, 10, 10, 10)); // 2.125: residue 0.025 from the fine digits
    ASSERT_NEAR(mSlider->mPrecisionResidue, 0.025f, 1e-5f);
    mSlider->mouseDoubleClick(At(10, 10, 10, 10));
    mSlider->mouseUp(At(10, 10, 10, 10));
    EXPECT_FLOAT_EQ(Controller().mValue, 0.5f) << "exactly the default";
}

// The place of a wheel drag is cleared in all four rows, but the parameter it belongs to is
// forgotten only when the wheel is on. With the wheel off that id is left as it was.
TEST_F(SliderGestures, EnterAndReleaseRestartTheWheelDragOnlyWithTheWheelOn)
{
    struct Case
    {
        const char* label;
        bool useWheel;
        bool enter; // else a release
    };
    for (const Case c : {Case{"enter, wheel on", true, true}, Case{"enter, wheel off", false, true},
                         Case{"release, wheel on", true, false}, Case{"release, wheel off", false, false}})
    {
        ISliderAttribute s;
        s.mUseWheel = c.useWheel;
        Make(s, {7}, 0.3f);
        // The press comes before the two fields are filled in, so what they hold afterwards is the
        // work of the release alone.
        if (!c.enter)
        {
            mSlider->mouseDown(At(10, 10, 10, 10));
        }
        mSlider->mDragParamId = 7;
        mSlider->mWheelDragPosition = 40.0f;
        if (c.enter)
        {
            mSlider->mouseEnter(At(10, 10, 10, 10));
        }
        else
        {
            mSlider->mouseUp(At(10, 10, 10, 10));
        }
        EXPECT_FLOAT_EQ(mSlider->mWheelDragPosition, 0.0f) << c.label;
        EXPECT_EQ(mSlider->mDragParamId, c.useWheel ? -1 : 7) << c.label;
    }
}

// The number of steps grows with the duration: 5 ms takes one step, 25 ms three and 100 ms ten.
// For 25 ms the last wait is what two waits of 10 leave over, 5 ms. The press does not move, which
// shows that a release without a drag starts the reset too.
TEST_F(SliderGestures, TheResetTimersIntervalsFollowTheDuration)
{
    struct Case
    {
        int durationMs;
        std::vector<int> intervals; // at the release, then after each step that is not the last
    };
    for (const Case& c : {Case{5, {5}}, Case{25, {10, 1, 5}}, Case{100, {10, 1, 10, 10, 10, 10, 10, 10, 10, 10}}})
    {
        ISliderAttribute s;
        s.mAutomaticResetMs = c.durationMs;
        Make(s, {7}, 0.2f);
        mSlider->mouseDown(At(10, 10, 10, 10));
        mSlider->mouseUp(At(10, 10, 10, 10));
        std::vector<int> intervals;
        // The limit of 20 ends the loop if the timer does not stop by itself; the comparison of
        // the lists then fails instead of the test hanging.
        while (mSlider->mResetTimer.isTimerRunning() && intervals.size() < 20)
        {
            // Read before the callback, since the callback may set the interval of the next step
            // or stop the timer.
            intervals.push_back(mSlider->mResetTimer.getTimerInterval());
            mSlider->mResetTimer.timerCallback();
        }
        EXPECT_EQ(intervals, c.intervals) << c.durationMs;
        // However many steps the duration allows, the last one lands exactly on the default.
        EXPECT_FLOAT_EQ(Controller().mValue, 0.5f) << c.durationMs;
    }
}

} // namespace
