// The "ms-component-animator" action built by the real builder on a held clock: steps played
// forwards and turned back, one-way, disabled and parameter-driven runs, the root's resizes, and
// the transform seen in the painted image.

#include "jucecorvanelib/src/actions/tests/helpers/ManualActionClock.h"
#include "jucecorvanelib/src/actions/tests/helpers/PagesGui.h"
#include "jucecorvanelib/src/widgets/actions/MultipleStepComponentAnimator.h"

#include "basictools/tests/helpers/CommaLocale.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;
using test::ManualActionClock;
using test::PagesGui;

namespace
{

/// "stage" 400 x 200 holding the red "m" (40 x 20) and "z".
const std::string kStage = R"(<smartcomponent title="stage" x="0" y="0" w="400" h="200">
      <smartcomponent title="m" x="0" y="0" w="40" h="20" bg-color="#FFFF0000"/>
      <smartcomponent title="z" x="0" y="100" w="10" h="10"/></smartcomponent>)";

/// Step 0 slides "m" right to half the width; step 1 slides it down and doubles it.
std::string MultiStepAnimator(const std::string& attributes, const std::string& extra = "")
{
    // `attributes` lands inside the opening tag and `extra` after the component "m", so `extra`
    // has to be whole <smartcomponent> elements. Fractions are of the 400 x 200 stage: final-pos-x
    // 0.5 is x 200, width 0.1 is 40, height 0.2 is 40. The third step has no time-ms and so must
    // not count as a step.
    return R"(<ms-component-animator title="ms" component="stage" )" + attributes + R"(>
        <smartcomponent title="m" init-step="0">
          <step time-ms="400" initial-width="0.1" initial-height="0.1" final-pos-x="0.5" final-width="0.1" final-height="0.1"/>
          <step time-ms="400" initial-pos-x="0.5" initial-width="0.1" initial-height="0.1"
                final-pos-x="0.5" final-pos-y="0.5" final-width="0.2" final-height="0.2"/>
          <step initial-pos-x="0.9"/>
        </smartcomponent>)" +
           extra + "</ms-component-animator>";
}

// Shared set-up for one animator. Members are destroyed in reverse order, so the scoped
// connections let go of their signals before the GUI that emits them is torn down, and the clock,
// declared first, outlives the GUI. Keep that order when adding members. Some tests build a GUI of
// their own and still use mClock to move its time.
class MultiStepTest : public ::testing::Test
{
protected:
    // Builds the stage with one animator, then attaches the listeners. They come after the build,
    // so whatever is signalled during the load is not in mSignals. The build is checked with
    // EXPECT because the ASSERT macros only work in functions returning void.
    MultipleStepComponentAnimator& Make(const std::string& attributes, const std::string& extra = "",
                                        const std::function<void(test::WidgetTestBuilder&)>& before = {})
    {
        EXPECT_TRUE(mGui.Build(kStage, MultiStepAnimator(attributes, extra), before)) << mGui.Error();
        auto& animator = mGui.Action<MultipleStepComponentAnimator>("ms");
        // Each signal is stored as text with its argument, so one vector keeps the order across
        // the three signals. The connection is stored because a scoped connection disconnects as
        // soon as it is destroyed.
        mConnections.push_back(test::ListenTo<void(int)>(
            animator, "mscompanim_isrunning", [this](int on) { mSignals.push_back("running(" + std::to_string(on) + ")"); }));
        mConnections.push_back(test::ListenTo<void(int)>(
            animator, "mscompanim_direction", [this](int d) { mSignals.push_back("direction(" + std::to_string(d) + ")"); }));
        mConnections.push_back(test::ListenTo<void()>(animator, "mscompanim_ended", [this] { mSignals.push_back("ended"); }));
        return animator;
    }
    // Plays by hand: moves the clock 100 ms and then calls the timer callback itself, with no
    // message loop. It stops early once the animator has stopped its timer, so a large count such
    // as 100 means "to the end", while still bounding a run that never finishes.
    void Ticks(MultipleStepComponentAnimator& animator, int count)
    {
        for (int tick = 0; tick < count && animator.isTimerRunning(); ++tick)
        {
            mClock.Advance(100);
            animator.timerCallback();
        }
    }
    // Includes the component's transform, which is how the animator moves it. getBounds() would
    // leave the transform out and go on giving 40 x 20 at the origin.
    juce::Rectangle<int> Shown() { return mGui.Component("m").getBoundsInParent(); }
    /// Forwards lands on the last step's end and backwards on the first step's start, with no
    /// timer left running; `after` are the signals each request ends with after its direction.
    void ExpectPlacedAtOnce(MultipleStepComponentAnimator& animator, const std::vector<std::string>& after)
    {
        // No tick is given in this helper, so the rectangles can only come from the slot call
        // itself. The end is step 1's: 0.5 x 400 = 200, 0.5 x 200 = 100, 0.2 x 400 = 80 and 0.2 x
        // 200 = 40.
        PagesGui::CallSlot<void(int)>(animator, "animate", 1);
        EXPECT_EQ(Shown(), juce::Rectangle<int>(200, 100, 80, 40));
        EXPECT_FALSE(animator.isTimerRunning());
        std::vector<std::string> expected{"direction(1)"};
        expected.insert(expected.end(), after.begin(), after.end());
        EXPECT_EQ(TakeSignals(), expected);
        PagesGui::CallSlot<void(int)>(animator, "animate", 0);
        EXPECT_EQ(Shown(), juce::Rectangle<int>(0, 0, 40, 20)) << "backwards: the first step's start";
        EXPECT_FALSE(animator.isTimerRunning());
        // Only the direction differs between the two requests; the signals from `after` stay in
        // place behind it.
        expected.front() = "direction(0)";
        EXPECT_EQ(TakeSignals(), expected);
    }
    // Hands over what was recorded and leaves the list empty, so the next call gives only what was
    // signalled in between.
    std::vector<std::string> TakeSignals() { return std::exchange(mSignals, {}); }

    // Nothing passes the clock to the animator; having it in existence is enough for Advance to
    // move the animation. It is declared before the GUI so that it is in place when the build
    // runs.
    ManualActionClock mClock;
    PagesGui mGui;
    std::vector<boost::signals2::scoped_connection> mConnections;
    std::vector<std::string> mSignals;
};

TEST_F(MultiStepTest, TwoStepsPlayInOrderAndSignalTheirRunAndEnd)
{
    auto& animator = Make("");
    EXPECT_EQ(Shown(), juce::Rectangle<int>(0, 0, 40, 20)) << "the initial step at load";
    // A value other than 0 asks for forwards: 5 is reported as direction(1), as checked below.
    PagesGui::CallSlot<void(int)>(animator, "animate", 5);
    Ticks(animator, 3);
    // Three ticks are 300 of step 0's 400 ms, so with no easing given x is 3/4 of 200 = 150.
    EXPECT_EQ(Shown(), juce::Rectangle<int>(150, 0, 40, 20));
    // The timer's own interval is 40 ms, yet the test ticks every 100 ms. The place follows the
    // time read from the clock, not the number of callbacks.
    EXPECT_EQ(animator.getTimerInterval(), 40);
    Ticks(animator, 100);
    EXPECT_EQ(Shown(), juce::Rectangle<int>(200, 100, 80, 40));
    EXPECT_EQ(animator.GetCurrentStep(mGui.Component("m")), 1) << "the step without time-ms is left out";
    // The move is made by the transform alone, so the component's own bounds are still those from
    // the XML.
    EXPECT_EQ(mGui.Component("m").getBounds(), juce::Rectangle<int>(0, 0, 40, 20)) << "bounds unchanged";
    std::vector<std::string> signals = TakeSignals();
    // Stops the test here if there are too few signals, as the iterator arithmetic below needs at
    // least two. The minimum is not an exact count because running(1) may come more than once.
    ASSERT_GE(signals.size(), 4u);
    EXPECT_EQ(signals.front(), "direction(1)");
    EXPECT_EQ(std::vector<std::string>(signals.end() - 2, signals.end()),
              (std::vector<std::string>{"running(0)", "ended"}));
    // Everything between the first signal and the last two has to be running(1). Writing i + 2 <
    // size() avoids subtracting from an unsigned size.
    for (std::size_t i = 1; i + 2 < signals.size(); ++i)
        EXPECT_EQ(signals[i], "running(1)") << i;

    // The root resized: the same fractions of it.
    mGui.Component("stage").setSize(800, 400);
    // 0.5 x 800 = 400, 0.5 x 400 = 200, 0.2 x 800 = 160 and 0.2 x 400 = 80. No tick is needed: the
    // resize alone places the component again, although the animation has ended.
    EXPECT_EQ(Shown(), juce::Rectangle<int>(400, 200, 160, 80));
    const juce::Image picture = mGui.Component("stage").createComponentSnapshot({0, 0, 800, 400});
    // (410, 210) lies inside the rectangle at (400, 200) of 160 x 80, while (20, 10) lies inside
    // the untransformed 40 x 20 at the origin. Together they show that painting follows the
    // transform.
    EXPECT_EQ(picture.getPixelAt(410, 210), juce::Colour(0xFFFF0000u)) << "painted on its rectangle";
    EXPECT_EQ(picture.getPixelAt(20, 10).getAlpha(), 0) << "not at its own bounds";
}

TEST_F(MultiStepTest, AStepDurationIgnoresACommaDecimalLocale)
{
    // Has to be alive before Make, since the step times are read from the XML during the build.
    const Corvane::CommaLocale comma;
    if (!comma.Active())
        GTEST_SKIP() << "no comma-decimal locale installed";
    // Half a millisecond, read as 0 (a step left out) under the locale's decimal comma.
    auto& animator = Make("", R"(<smartcomponent title="z" init-step="0">
        <step time-ms="400" initial-pos-y="0.5" initial-width="0.1" initial-height="0.1" final-pos-y="0.5" final-width="0.1" final-height="0.1"/>
        <step time-ms="0.5" initial-pos-y="0.5" initial-width="0.1" initial-height="0.1"
              final-pos-x="0.5" final-pos-y="0.5" final-width="0.1" final-height="0.1"/></smartcomponent>)");
    PagesGui::CallSlot<void(int)>(animator, "animate", 5);
    Ticks(animator, 100);
    // The half-millisecond step is the second one, so index 1 is reached only if it was kept. If
    // it had been dropped, "z" would have a single step and stay at index 0.
    EXPECT_EQ(animator.GetCurrentStep(mGui.Component("z")), 1);
}

TEST_F(MultiStepTest, AnimateBackwardsTurnsMidStepThenPlaysTheEarlierStepBackwards)
{
    auto& animator = Make("");
    PagesGui::CallSlot<void()>(animator, "animateVoid");
    // Halfway through step 1, y is 50 of 100 and the size is midway from 40 x 20 to 80 x 40, which
    // is 60 x 30. Eight ticks are 800 ms but step 1 has used only 200 of them, so the change of
    // step costs more than step 0's 400 ms. Allow for this when choosing tick counts.
    Ticks(animator, 8); // step 0 done, step 1 half way
    EXPECT_EQ(Shown(), juce::Rectangle<int>(200, 50, 60, 30));
    PagesGui::CallSlot<void(int)>(animator, "animate", 0);
    // Step 1 had played for 200 ms, so two ticks bring it back to its start rather than a full 400
    // ms. Step 0 is then played backwards by the ticks that follow.
    Ticks(animator, 2);
    EXPECT_EQ(Shown(), juce::Rectangle<int>(200, 0, 40, 20)) << "back in the time it took";
    Ticks(animator, 100);
    EXPECT_EQ(Shown(), juce::Rectangle<int>(0, 0, 40, 20));
    EXPECT_FALSE(animator.isTimerRunning());
}

TEST_F(MultiStepTest, OneWayIgnoresBackwardsButStillSignalsTheDirection)
{
    auto& animator = Make(R"(is-one-way="1")");
    PagesGui::CallSlot<void(int)>(animator, "animate", 1);
    Ticks(animator, 2);
    // Drops direction(1) and the running signals of the forward run, so that the front of the next
    // list belongs to the backwards request.
    TakeSignals();
    PagesGui::CallSlot<void(int)>(animator, "animate", 0);
    EXPECT_EQ(TakeSignals().front(), "direction(0)");
    // The request came two ticks into step 0; the run still goes on to the end of step 1 instead
    // of turning back.
    Ticks(animator, 100);
    EXPECT_EQ(Shown(), juce::Rectangle<int>(200, 100, 80, 40));
}

// Disabled by its parameter, or switched to jump to the end (as a tutorial does), the animator
// places its components at the last or first step at once.
TEST_F(MultiStepTest, DisabledJumpsToTheEndAtOnce)
{
    auto& animator = Make(R"(param="101")");
    // One half itself already counts as disabled. The value is set after the build, so the
    // animator has to follow the parameter and not just read it at load.
    mGui.Builder().mTable.SetValue(101, 0.5f);
    ASSERT_TRUE(animator.IsDisabled());
    // A disabled animator still reports running(0) and ended after the direction, so a listener
    // waiting for the end gets it even though no timer ran.
    ExpectPlacedAtOnce(animator, {"running(0)", "ended"});
}

// Nothing runs while jumping, so no run or end is reported.
TEST_F(MultiStepTest, JumpToEndPlacesAtOnce)
{
    auto& animator = Make("");
    // A switch separate from the disabling parameter: the placing is the same, but IsDisabled()
    // stays false and the direction is the only signal.
    animator.SetJumpToEnd(true);
    ASSERT_FALSE(animator.IsDisabled());
    ExpectPlacedAtOnce(animator, {});
}

/// The animator of `MultiStepAnimator` with `params` (<multiple_params> children) before its components.
std::string WithParams(const std::string& params)
{
    // Cuts the generated XML at its first <smartcomponent and puts a new opening tag with the
    // parameters in front. The closing tag stays at the end of the kept part, so it must not be
    // added again.
    const std::string actions = MultiStepAnimator("");
    return R"(<ms-component-animator title="ms" component="stage">)" + params +
           actions.substr(actions.find("<smartcomponent"));
}

TEST_F(MultiStepTest, ANameHoldingDisableAndPositionNamesTheDisableParameter)
{
    ASSERT_TRUE(mGui.Build(kStage, WithParams(R"(<multiple_params title="PositionDisable" param="101"/>)"))) << mGui.Error();
    auto& animator = mGui.Action<MultipleStepComponentAnimator>("ms");
    // 0.7 lies on the far side of one half. Read as a position it would start a forward run, so
    // the stopped timer below shows that the name was taken as the disabling one.
    mGui.Builder().mTable.SetValue(101, 0.7f);
    EXPECT_TRUE(animator.IsDisabled());
    EXPECT_FALSE(animator.isTimerRunning()) << "not taken as a position";
}

// After the load, the position plays only when it crosses one half.
TEST_F(MultiStepTest, APositionCrossingOneHalfPlaysThatWayAndOneOnTheSameSideDoesNothing)
{
    // Built directly because Make has no place for parameters inside the element; the direction
    // listener therefore has to be attached here as well. Parameter 101 is never set, so the
    // animator stays enabled.
    ASSERT_TRUE(mGui.Build(kStage, WithParams(R"(<multiple_params title="Disable" param="101"/>)"
                                              R"(<multiple_params title="Position" param="100"/>)")))
        << mGui.Error();
    auto& animator = mGui.Action<MultipleStepComponentAnimator>("ms");
    mConnections.push_back(test::ListenTo<void(int)>(
        animator, "mscompanim_direction", [this](int d) { mSignals.push_back("direction(" + std::to_string(d) + ")"); }));
    // The run is driven through parameter 100 alone; no slot is called in this test.
    const auto position = [&](float value) { mGui.Builder().mTable.SetValue(100, value); };
    position(0.3f);
    EXPECT_TRUE(TakeSignals().empty()) << "backwards already";
    position(0.7f);
    EXPECT_EQ(TakeSignals(), (std::vector<std::string>{"direction(1)"}));
    Ticks(animator, 2);
    // Sent while step 0 is still playing. It lies on the same side as 0.7, so the run must go on
    // without a new direction signal or a restart.
    position(0.9f);
    EXPECT_TRUE(TakeSignals().empty()) << "forwards already";
    Ticks(animator, 100);
    EXPECT_EQ(Shown(), juce::Rectangle<int>(200, 100, 80, 40));
    position(0.2f);
    EXPECT_EQ(TakeSignals(), (std::vector<std::string>{"direction(0)"}));
    Ticks(animator, 100);
    EXPECT_EQ(Shown(), juce::Rectangle<int>(0, 0, 40, 20));
}

// Time moves in whole milliseconds per tick: twenty ticks of 1.5 ms are 20 ms of a 400 ms slide.
TEST_F(MultiStepTest, EachTickAddsWholeMilliseconds)
{
    auto& animator = Make("");
    PagesGui::CallSlot<void(int)>(animator, "animate", 1);
    // Ticks() cannot be used here, as it moves the clock by 100 ms. Each 1.5 ms counts as 1 ms, so
    // 20 of 400 ms give x = 200 x 20 / 400 = 10. Counting the full 30 ms would give 15.
    for (int tick = 0; tick < 20; ++tick)
    {
        mClock.AdvanceNs(1500000);
        animator.timerCallback();
    }
    EXPECT_EQ(Shown(), juce::Rectangle<int>(10, 0, 40, 20));
}

TEST_F(MultiStepTest, ResizingTheRootWhileGoingBackwardsPlacesAtTheStepsStart)
{
    auto& animator = Make("");
    PagesGui::CallSlot<void()>(animator, "animateVoid");
    Ticks(animator, 100);
    ASSERT_EQ(Shown(), juce::Rectangle<int>(200, 100, 80, 40));
    // Turns the direction and stops before any tick, which leaves the animator standing on step 1
    // but facing backwards.
    PagesGui::CallSlot<void(int)>(animator, "animate", 0);
    PagesGui::CallSlot<void()>(animator, "interuptVoid");
    ASSERT_EQ(animator.GetCurrentStep(mGui.Component("m")), 1);
    mGui.Component("stage").setSize(800, 400);
    // The place is that of step 1's start on the new 800 x 400 stage: x 0.5 x 800 = 400, y 0, size
    // 80 x 40. Facing forwards, it would be the step's end at (400, 200) with 160 x 80.
    EXPECT_EQ(Shown(), juce::Rectangle<int>(400, 0, 80, 40));
}

// A step of no time ends at the tick that starts it, at its end rectangle.
TEST_F(MultiStepTest, AStepOfNoTimeMovesOnAtItsFirstTick)
{
    PagesGui gui;
    ASSERT_TRUE(gui.Build(kStage, R"(<ms-component-animator title="ms" component="stage">
        <smartcomponent title="m"><step time-ms="0" initial-width="0.1" initial-height="0.1" final-pos-x="0.5"
          final-width="0.1" final-height="0.1"/><step time-ms="400" initial-pos-x="0.5" initial-width="0.1"
          initial-height="0.1" final-pos-x="0.5" final-pos-y="0.5" final-width="0.1" final-height="0.1"/>
        </smartcomponent></ms-component-animator>)"))
        << gui.Error();
    auto& animator = gui.Action<MultipleStepComponentAnimator>("ms");
    // No timerCallback follows: the slot call alone already gets past step 0 and on to step 1.
    PagesGui::CallSlot<void(int)>(animator, "animate", 1);
    EXPECT_EQ(animator.GetCurrentStep(gui.Component("m")), 1);
    // This is both the end of step 0 and the start of step 1: x 0.5 x 400 = 200, with 40 x 20.
    EXPECT_EQ(gui.Component("m").getBoundsInParent(), juce::Rectangle<int>(200, 0, 40, 20));
}

// Without "component" the build's root (600 x 400) scales the steps; the name is taken as written.
TEST_F(MultiStepTest, TheRootIsTheBuildsRootWithoutAComponentAndANameIsTakenAsWritten)
{
    ASSERT_TRUE(mGui.Build(kStage, R"(<ms-component-animator title="ms"><smartcomponent title="m" init-step="0">
        <step time-ms="400" initial-pos-x="0.5" initial-width="0.1" initial-height="0.1"/></smartcomponent>
        </ms-component-animator>)"))
        << mGui.Error();
    // Placed at load by init-step, without any slot call: 0.5 x 600 = 300, 0.1 x 600 = 60 and 0.1
    // x 400 = 40. With the stage as root it would be x 200 with 40 x 20.
    EXPECT_EQ(Shown(), juce::Rectangle<int>(300, 0, 60, 40));
    mGui.Root().setSize(1200, 800);
    EXPECT_EQ(Shown(), juce::Rectangle<int>(600, 0, 120, 80));

    PagesGui named;
    // The constant S holds "stage", an existing component, so the build would find its root if the
    // name were expanded. The failure and the unexpanded ${S} in the message show that it is not.
    EXPECT_FALSE(named.Build(kStage, R"(<ms-component-animator title="ms" component="${S}"/>)",
                             [](test::WidgetTestBuilder& builder)
                             { builder.GetShared().AddStringConstant("S", "stage", false); }));
    ExpectLocatedText(named.Error(), "The Animator root component ${S} has not been found.",
                      "actions/MultipleStepComponentAnimator");
}

TEST_F(MultiStepTest, APositionParameterAtLoadJumpsAboveOneHalfAndStaysBelow)
{
    struct Case
    {
        float position;
        juce::Rectangle<int> shown;
    };
    // Above one half "m" stands at the last step's end, below it at the first step's start.
    // Neither case gets a tick or a slot call.
    const Case cases[] = {{0.7f, {200, 100, 80, 40}}, {0.3f, {0, 0, 40, 20}}};
    for (const Case& c : cases)
    {
        PagesGui gui;
        const std::string actions = MultiStepAnimator("");
        const std::string withParams =
            R"(<ms-component-animator title="ms" component="stage"><multiple_params title="Disable" param="101"/>)"
            R"(<multiple_params title="Position" param="100"/>)" +
            actions.substr(actions.find("<smartcomponent"));
        // The value goes into the table through the builder callback, so that it is there when the
        // animator is built. Set afterwards, it would test a crossing instead of the load.
        ASSERT_TRUE(gui.Build(kStage, withParams,
                              [&](test::WidgetTestBuilder& builder) { builder.mTable.SetValue(100, c.position); }))
            << gui.Error();
        EXPECT_EQ(gui.Component("m").getBoundsInParent(), c.shown) << c.position;
        // Rules out that the jump came from a disabled animator, which would also place "m" at
        // once.
        EXPECT_FALSE(gui.Action<MultipleStepComponentAnimator>("ms").IsDisabled()) << c.position;
    }
}

TEST_F(MultiStepTest, AComponentWithoutAreaKeepsItsTransform)
{
    auto& animator = Make("", R"(<smartcomponent title="z"><step time-ms="100" final-pos-x="0.5" final-width="0.1" final-height="0.1"/></smartcomponent>)");
    SmartComponent& z = mGui.Component("z");
    // With a width of 0 there is no factor that scales "z" to a tenth of the stage, so its
    // transform has to stay as it was.
    z.setSize(0, 10);
    PagesGui::CallSlot<void(int)>(animator, "animate", 1);
    Ticks(animator, 100);
    EXPECT_TRUE(z.getTransform().isIdentity());
    EXPECT_EQ(Shown(), juce::Rectangle<int>(200, 100, 80, 40)) << "the others play on";
}

TEST_F(MultiStepTest, ResizingTheRootKeepsTheFractionsAndASizeOnlyStepShowsNoChange)
{
    auto& animator = Make("", R"(<smartcomponent title="z"><step time-ms="400" initial-pos-x="0.5" initial-width="0.1"
        initial-height="0.1" final-pos-x="0.5" final-width="0.2" final-height="0.2"/></smartcomponent>)");
    PagesGui::CallSlot<void()>(animator, "animateVoid");
    Ticks(animator, 2);
    // "z" sits at x 0 and its step starts at 0.5 x 400 = 200, so an identity transform shows that
    // not even the start place was applied. Its growth from 0.1 to 0.2 is not shown either.
    EXPECT_TRUE(mGui.Component("z").getTransform().isIdentity()) << "same position: the step shows nothing";
    Ticks(animator, 100);
    ASSERT_EQ(Shown(), juce::Rectangle<int>(200, 100, 80, 40));
    mGui.Component("stage").setSize(800, 400);
    EXPECT_EQ(Shown(), juce::Rectangle<int>(400, 200, 160, 80));
}

TEST_F(MultiStepTest, InterruptingLeavesTheComponentWhereItIsAndReportsTheStop)
{
    auto& animator = Make("");
    PagesGui::CallSlot<void()>(animator, "animateVoid");
    Ticks(animator, 2);
    const juce::Rectangle<int> halfway = Shown();
    // Makes sure that "m" has left its start; otherwise the later comparison with `halfway` would
    // also hold for an animation that never moved.
    ASSERT_NE(halfway, juce::Rectangle<int>(0, 0, 40, 20));
    TakeSignals();
    PagesGui::CallSlot<void()>(animator, "interuptVoid");
    EXPECT_FALSE(animator.isTimerRunning());
    // A stop on request reports running(0) without "ended", which tells it apart from a run that
    // reached its last step.
    EXPECT_EQ(TakeSignals(), (std::vector<std::string>{"running(0)"}));
    EXPECT_EQ(Shown(), halfway);
    PagesGui::CallSlot<void()>(animator, "interuptVoid");
    EXPECT_TRUE(TakeSignals().empty()) << "nothing runs: no second stop";
}

TEST_F(MultiStepTest, ANoStartStepLeavesFromWhereTheComponentIsShown)
{
    struct Case
    {
        const char* noStart;
        juce::Rectangle<int> halfway; // of the slide to (200, 100, 40, 20)
    };
    // With "1" the slide leaves from z's own (0, 100, 10, 10): halfway to (200, 100, 40, 20) is
    // (100, 100, 25, 15). With "0" it leaves from the step's start at x 0.9 x 400 = 360, y 0, so
    // halfway is (280, 50, 40, 20).
    for (const Case& c : {Case{"1", {100, 100, 25, 15}}, Case{"0", {280, 50, 40, 20}}})
    {
        SCOPED_TRACE(c.noStart);
        PagesGui gui;
        ASSERT_TRUE(gui.Build(kStage, std::string(R"(<ms-component-animator title="ms" component="stage">
            <smartcomponent title="z"><step time-ms="400" no-start=")") + c.noStart + R"(" initial-pos-x="0.9"
              initial-width="0.1" initial-height="0.1" final-pos-x="0.5" final-pos-y="0.5" final-width="0.1"
              final-height="0.1"/></smartcomponent></ms-component-animator>)"))
            << gui.Error();
        auto& animator = gui.Action<MultipleStepComponentAnimator>("ms");
        PagesGui::CallSlot<void(int)>(animator, "animate", 1);
        for (int tick = 0; tick < 2; ++tick)
        {
            mClock.Advance(100);
            animator.timerCallback();
        }
        EXPECT_EQ(gui.Component("z").getBoundsInParent(), c.halfway);
    }
}

TEST_F(MultiStepTest, AToFrontStepBringsItsComponentToTheFrontWhenPlacedAndWhenStarted)
{
    struct Case
    {
        const char* what;
        const char* initStep; // placing at load, or nothing until "animate"
        bool animate;
    };
    const Case cases[] = {{"placed at load", R"(init-step="0")", false}, {"started", "", true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PagesGui gui;
        ASSERT_TRUE(gui.Build(kStage, std::string(R"(<ms-component-animator title="ms" component="stage">
            <smartcomponent title="m" )") + c.initStep + R"(><step time-ms="400" to-front="true" initial-width="0.1"
              initial-height="0.1" final-pos-x="0.5" final-width="0.1" final-height="0.1"/></smartcomponent>
            </ms-component-animator>)"))
            << gui.Error();
        auto& stage = gui.Component("stage"); // "m" is declared first, behind "z"
        if (c.animate)
        {
            // Confirms that "m" starts at the back, so that its move to the front is a real
            // change.
            ASSERT_EQ(stage.getIndexOfChildComponent(&gui.Component("m")), 0);
            PagesGui::CallSlot<void(int)>(gui.Action<MultipleStepComponentAnimator>("ms"), "animate", 1);
        }
        // JUCE paints children in index order, so the last index is the front. No tick is given:
        // the placing or the start alone brings "m" forward.
        EXPECT_EQ(stage.getIndexOfChildComponent(&gui.Component("m")), stage.getNumChildComponents() - 1);
    }
}

TEST_F(MultiStepTest, ASequenceDrawnAsAnImageShowsASnapshotWhileItRuns)
{
    struct Case
    {
        const char* drawAsImage; // of the first step
        bool shown;
    };
    // Without the attribute the first step is drawn as an image, the same as with "1". The second
    // step says 0 in all three cases, so any influence from it would show up in the first two.
    for (const Case& c : {Case{"", true}, Case{R"(draw-as-image="1")", true}, Case{R"(draw-as-image="false")", false}})
    {
        SCOPED_TRACE(c.drawAsImage);
        PagesGui gui;
        ASSERT_TRUE(gui.Build(kStage, std::string(R"(<ms-component-animator title="ms" component="stage">
            <smartcomponent title="m"><step time-ms="400" )") + c.drawAsImage + R"( initial-width="0.1"
              initial-height="0.1" final-pos-x="0.5" final-width="0.1" final-height="0.1"/>
              <step time-ms="100" draw-as-image="0" initial-pos-x="0.5" initial-width="0.1" initial-height="0.1"
              final-pos-x="0.6" final-width="0.1" final-height="0.1"/></smartcomponent></ms-component-animator>)"))
            << gui.Error();
        auto& animator = gui.Action<MultipleStepComponentAnimator>("ms");
        SmartComponent& m = gui.Component("m");
        ASSERT_FALSE(m.IsSnapshotShown());
        PagesGui::CallSlot<void(int)>(animator, "animate", 1);
        EXPECT_EQ(m.IsSnapshotShown(), c.shown);
        for (int tick = 0; tick < 5; ++tick) // step 0 ends, step 1 runs
        {
            mClock.Advance(100);
            animator.timerCallback();
        }
        ASSERT_EQ(animator.GetCurrentStep(m), 1);
        EXPECT_EQ(m.IsSnapshotShown(), c.shown) << "the first step decides for the whole sequence";
        for (int tick = 0; tick < 10 && animator.isTimerRunning(); ++tick)
        {
            mClock.Advance(100);
            animator.timerCallback();
        }
        // The loop above is limited to ten ticks, so this tells a finished run from one cut off by
        // the limit before the snapshot is checked.
        EXPECT_FALSE(animator.isTimerRunning());
        EXPECT_FALSE(m.IsSnapshotShown()) << "off after the last step";
    }
}

TEST(MultiStepEasing, AStepMovesAlongItsEasing)
{
    struct Case
    {
        std::string easing; // empty: none given
        int xHalfway;       // of a 0 -> 200 slide, halfway through its time
    };
    // Half of the time gives 0.5 x 200 = 100 when no easing is given. InQuad squares the time,
    // 0.25 x 200 = 50, and OutQuad mirrors it, 0.75 x 200 = 150.
    const Case cases[] = {{"", 100}, {R"(easing="InQuad")", 50}, {R"(easing="OutQuad")", 150}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.easing);
        // These tests do not use the fixture, so each case needs a clock of its own, made before
        // the GUI.
        ManualActionClock clock;
        PagesGui gui;
        ASSERT_TRUE(gui.Build(kStage, R"(<ms-component-animator title="ms" component="stage">
            <smartcomponent title="m" init-step="0">
              <step time-ms="400" )" + c.easing + R"( initial-width="0.1" initial-height="0.1" final-pos-x="0.5"
                    final-width="0.1" final-height="0.1"/></smartcomponent></ms-component-animator>)"))
            << gui.Error();
        auto& animator = gui.Action<MultipleStepComponentAnimator>("ms");
        PagesGui::CallSlot<void(int)>(animator, "animate", 5);
        for (int tick = 0; tick < 2; ++tick)
        {
            clock.Advance(100);
            animator.timerCallback();
        }
        EXPECT_EQ(gui.Component("m").getBoundsInParent(), juce::Rectangle<int>(c.xHalfway, 0, 40, 20));
    }
}

// An easing that overshoots its end is held at the end value.
TEST(MultiStepEasing, AnOvershootingEasingStopsAtTheEnd)
{
    struct Case
    {
        const char* easing;
        int ms; // into the 400 ms slide, where the curve is above 1
    };
    // The single ticks land at 280 / 400 = 0.7 and 40 / 400 = 0.1 of the slide. Unheld, a curve
    // value of 1.1 for example would put "m" at x 220 instead of 200.
    for (const Case& c : {Case{"BackEaseOut", 280}, Case{"ElasticEaseOut", 40}})
    {
        SCOPED_TRACE(c.easing);
        ManualActionClock clock;
        PagesGui gui;
        ASSERT_TRUE(gui.Build(kStage, std::string(R"(<ms-component-animator title="ms" component="stage">
            <smartcomponent title="m"><step time-ms="400" easing=")") + c.easing + R"(" initial-width="0.1"
              initial-height="0.1" final-pos-x="0.5" final-width="0.1" final-height="0.1"/></smartcomponent>
            </ms-component-animator>)"))
            << gui.Error();
        auto& animator = gui.Action<MultipleStepComponentAnimator>("ms");
        PagesGui::CallSlot<void(int)>(animator, "animate", 1);
        clock.Advance(c.ms);
        animator.timerCallback();
        // The slide has to be still running here, or x 200 would just be the normal end of the
        // step.
        ASSERT_TRUE(animator.isTimerRunning());
        EXPECT_EQ(gui.Component("m").getBoundsInParent(), juce::Rectangle<int>(200, 0, 40, 20));
    }
}

TEST(MultiStepRefusals, AnUnknownRootOrAComponentUnknownOrUntitledStopsTheBuildWithItsLocation)
{
    // No clock is needed, as the build stops before anything can play. Each refusal gets a GUI of
    // its own, so each error text belongs to one build.
    PagesGui unknownRoot;
    EXPECT_FALSE(unknownRoot.Build(kStage, R"(<ms-component-animator title="ms" component="nothing"/>)"));
    ExpectLocatedText(unknownRoot.Error(), "The Animator root component nothing has not been found.",
                      "actions/MultipleStepComponentAnimator");
    PagesGui unknownComponent;
    EXPECT_FALSE(unknownComponent.Build(
        kStage, R"(<ms-component-animator title="ms" component="stage"><smartcomponent title="ghost"/></ms-component-animator>)"));
    ExpectLocatedText(unknownComponent.Error(), "[MultipleStepComponentAnimator] Unknown component ghost",
                      "Corvane::JuceCorvaneLib::MultipleStepComponentAnimator::Create");
    PagesGui untitled;
    EXPECT_FALSE(untitled.Build(
        kStage, R"(<ms-component-animator title="ms" component="stage"><smartcomponent/></ms-component-animator>)"));
    ExpectLocatedText(untitled.Error(), "Attribute (title) required not defined",
                      "actions/MultipleStepComponentAnimator");
}

TEST(MultiStepRefusals, AFlagOtherThanZeroOneFalseOrTrueStopsTheBuild)
{
    // Both flags must name themselves and the refused value in the error. The accepted spellings
    // 0, 1, false and true appear in the steps of the tests above.
    for (const char* flag : {"draw-as-image", "to-front"})
    {
        SCOPED_TRACE(flag);
        PagesGui gui;
        EXPECT_FALSE(gui.Build(kStage, std::string(R"(<ms-component-animator title="ms" component="stage">
            <smartcomponent title="m"><step time-ms="400" )") + flag + R"(="yes"/></smartcomponent></ms-component-animator>)"));
        EXPECT_NE(gui.Error().find(std::string("Invalid argument for attribute ") + flag + " in node step"),
                  std::string::npos)
            << gui.Error();
        EXPECT_NE(gui.Error().find("required one of 0, false, 1, true instead of : yes"), std::string::npos)
            << gui.Error();
    }
}

TEST(MultiStepRefusals, AParameterListWithAParameterWithoutNameIsRefused)
{
    PagesGui gui;
    // Two parameters but only one title: the second parameter's name is looked up at index 1 in a
    // list of one. The text searched for below is libstdc++'s wording for an out-of-range vector
    // access, so the check depends on that standard library.
    EXPECT_FALSE(gui.Build(kStage, R"(<ms-component-animator title="ms" component="stage">
        <multiple_params title="Position" param="100"/><multiple_params param="101"/>
        <smartcomponent title="m"><step time-ms="400"/></smartcomponent></ms-component-animator>)"));
    // The name looked up past the end of the names: the list's out-of-range refusal.
    EXPECT_NE(gui.Error().find("range_check"), std::string::npos) << gui.Error();
}

} // namespace
