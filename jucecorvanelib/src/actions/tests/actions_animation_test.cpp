// The "animation" action built by the real builder on a held clock: frames of a generated strip,
// eased alpha fades, the visibility protocol with its vetoes, cancelling, speed changes, one-frame
// and zero-time passes, and the refused documents.

#include "jucecorvanelib/src/actions/tests/helpers/ManualActionClock.h"
#include "jucecorvanelib/src/actions/tests/helpers/PagesGui.h"
#include "jucecorvanelib/src/graphics/CorvaneImageManager.h"
#include "jucecorvanelib/src/graphics/tests/helpers/ImageFiles.h"
#include "jucecorvanelib/src/widgets/actions/Animation.h"
#include "jucecorvanelib/src/widgets/buttons/ButtonBase.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;
using test::ManualActionClock;
using test::PagesGui;

namespace
{

/// Frame f of the strip "anim/frames_10.png" is a solid colour whose red byte is 20 f.
juce::Colour FrameColour(int frame)
{
    // With ten frames the red byte runs from 20 to 200, so it fits in a byte, and 0 is left to
    // mean that no frame was painted.
    return juce::Colour(static_cast<juce::uint8>(20 * frame), 40, 200);
}

// Drives one animation by hand. SetUp writes the images, Build makes the component and its action,
// Tick stands in for the timer, and the three signals are collected by name in the order they
// arrive. Time moves only when a test advances mClock, so frames and intervals can be checked
// exactly.
class AnimationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test has its own temporary tree, and the image paths in the documents are relative
        // to it.
        Resources::GetInstance().SetResourcesFolder(mTree.Root() + "/");
        // The image manager is a process-wide singleton; dropping it keeps this test from seeing
        // one that was used with an earlier resources folder.
        CorvaneImageManager::DestroyInstance();
        std::vector<juce::Colour> colours;
        // Frames count from 1 in the strip, while the animation's index counts from 0.
        for (int frame = 1; frame <= 10; ++frame)
            colours.push_back(FrameColour(frame));
        PackStrip(mTree.Path("anim/.cstr"), colours, 10, 10);
        WritePng(mTree.Path("anim/frames_101.png"), 10, 10, FrameColour(1));
    }
    // Runs before the members are destroyed, so the image manager is gone before its image files
    // are.
    void TearDown() override { CorvaneImageManager::DestroyInstance(); }

    /// Builds the box and `animation` (an "animation" element's attributes, on "box").
    void Build(const std::string& attributes, const std::string& box = R"(<smartcomponent title="box" x="0" y="0" w="10" h="10"/>)")
    {
        // The old connections lead to signals of the previous animation, so they go before the GUI
        // that holds it is replaced.
        mConnections.clear();
        mGui = std::make_unique<PagesGui>();
        ASSERT_TRUE(mGui->Build(box, R"(<animation title="anim" component="box" )" + attributes + "/>"))
            << mGui->Error();
        // Points into mGui and is renewed by each Build; a pointer or reference kept from before a
        // Build must not be used after it.
        mAnimation = &mGui->Action<Animation>("anim");
        // The handler appends the name, so mSignals shows the order as well as the number. Build
        // doesn't empty it: a test that builds in a loop has to take the signals of one case
        // before it checks the next.
        for (const char* name : {"AnimationStarted", "AnimationLastStep", "AnimationEnded"})
            mConnections.push_back(test::ListenTo<void()>(*mAnimation, name, [this, name] { mSignals.push_back(name); }));
    }
    SmartComponent& Box() { return mGui->Component("box"); }
    /// The red byte the box paints.
    int PaintedRed() { return Box().createComponentSnapshot(Box().getLocalBounds()).getPixelAt(5, 5).getRed(); }
    // Alpha as a rounded byte, so that fades compare as whole numbers: 0.75 gives 191.25 and so
    // 191.
    int AlphaByte() { return static_cast<int>(std::lround(Box().getAlpha() * 255.0f)); }
    /// Advances the clock by the timer's period and ticks.
    void Tick()
    {
        // The clock moves before the callback runs, so the animation sees a full period elapsed.
        // The interval is read anew on each call because a speed change alters it.
        mClock.Advance(mAnimation->getTimerInterval());
        // Called directly, so a test needs no message loop and no waiting.
        mAnimation->timerCallback();
    }
    // Empties the record while returning it, so each check sees only what arrived since the
    // previous one.
    std::vector<std::string> TakeSignals() { return std::exchange(mSignals, {}); }

    // Declared before the GUI, and so destroyed after it, like the clock below.
    TempTree mTree;
    ManualActionClock mClock;
    std::unique_ptr<PagesGui> mGui;
    Animation* mAnimation = nullptr;
    std::vector<boost::signals2::scoped_connection> mConnections;
    std::vector<std::string> mSignals;
};

TEST_F(AnimationTest, AShowStepsTheStripOneFrameEvery55MsAndSignalsTheLastFrameAndTheEnd)
{
    // Ten frames have nine gaps between them: 500 / 9 is 55.6, cut to a 55 ms period.
    Build(R"(time-ms="500" nb-step="10" type="show" img-path="anim/frames_10")");
    Box().setVisible(false); // the first change plays nothing
    EXPECT_FALSE(Box().isVisible());
    EXPECT_TRUE(TakeSignals().empty());

    Box().setVisible(true);
    EXPECT_TRUE(Box().isVisible()) << "visible at once";
    EXPECT_EQ(TakeSignals(), (std::vector<std::string>{"AnimationStarted"}));
    EXPECT_EQ(mAnimation->getTimerInterval(), 55);
    // The first frame is painted by the start itself, so the ten values need only nine ticks. This
    // is why the loop below starts at 2.
    std::vector<int> reds{PaintedRed()};
    for (int tick = 2; tick <= 10; ++tick)
    {
        Tick();
        reds.push_back(PaintedRed());
        EXPECT_EQ(TakeSignals(), tick == 10 ? std::vector<std::string>{"AnimationLastStep"} : std::vector<std::string>{})
            << tick;
    }
    EXPECT_EQ(reds, (std::vector<int>{20, 40, 60, 80, 100, 120, 140, 160, 180, 200}));
    // The last frame stays for a full period; the end comes with the tick after it and not with
    // the last step.
    Tick();
    EXPECT_EQ(TakeSignals(), (std::vector<std::string>{"AnimationEnded"}));
    EXPECT_FALSE(mAnimation->isTimerRunning());
    EXPECT_TRUE(Box().isVisible());
    EXPECT_EQ(mAnimation->GetFrameIndex(), 0) << "reset at the end";
}

// A hide can't take effect at once, or there would be nothing left to fade. The change is refused,
// the pass runs on the visible component, and the end of the pass hides it.
TEST_F(AnimationTest, AHideIsVetoedPlaysTheEasedAlphaThenHides)
{
    struct Case
    {
        const char* easing;
        // Five frames give four equal steps. Linear alpha goes 1, 0.75, 0.5, 0.25, 0. InQuad
        // squares those values: 0.5625 x 255 is 143 and 0.0625 x 255 is 16. Easing the progress
        // instead would give 1 - 0.0625 at the second frame, which is 239.
        std::vector<int> alphas;
    };
    const Case cases[] = {
        {"Linear", {255, 191, 128, 64, 0}},
        // The eased value is the alpha's, not the progress's.
        {"InQuad", {255, 143, 64, 16, 0}},
    };
    for (const Case& c : cases)
    {
        Build(std::string(R"(time-ms="400" nb-step="5" type="hide" alpha-fading="1" trig-even-on-first-time="1" easing=")") +
              c.easing + "\"");
        // Even this first change plays, because the document asks for it with
        // trig-even-on-first-time; otherwise the component would have to be hidden and shown once
        // before.
        Box().setVisible(false);
        EXPECT_TRUE(Box().isVisible()) << "vetoed while the pass plays";
        // The start has already applied the first alpha, so four ticks complete the five values.
        std::vector<int> alphas{AlphaByte()};
        for (int tick = 1; tick < 5; ++tick)
        {
            Tick();
            alphas.push_back(AlphaByte());
        }
        EXPECT_EQ(alphas, c.alphas) << c.easing;
        EXPECT_TRUE(Box().isVisible());
        // The fifth tick finds no frame left: it ends the pass and only then hides the component.
        Tick();
        EXPECT_FALSE(Box().isVisible()) << "hidden with the end";
        // Also empties the record for the next easing.
        EXPECT_EQ(TakeSignals(), (std::vector<std::string>{"AnimationStarted", "AnimationLastStep", "AnimationEnded"}));
    }
}

// A cancel asked for before a change is spent on that change: it is refused and no pass starts. It
// doesn't switch the animation off, so the same change asked for again plays.
TEST_F(AnimationTest, CancelRefusesOneChangeAndTheNextPlays)
{
    Build(R"(time-ms="100" nb-step="2" type="hide" trig-even-on-first-time="1")");
    PagesGui::CallSlot<void()>(*mAnimation, "CancelAnimation");
    Box().setVisible(false);
    // Refused and not let through: unlike a disabled animation, a cancelled one leaves the
    // component visible.
    EXPECT_TRUE(Box().isVisible());
    EXPECT_FALSE(mAnimation->isTimerRunning());
    EXPECT_TRUE(TakeSignals().empty());
    Box().setVisible(false);
    EXPECT_TRUE(mAnimation->isTimerRunning());
    EXPECT_EQ(TakeSignals(), (std::vector<std::string>{"AnimationStarted"}));
}

// Speed 0 stops the timer and keeps the frame. Leaving 0 differs from a change between two other
// speeds: the next frame shows at once instead of after the rest of a period.
TEST_F(AnimationTest, SpeedZeroFreezesTheFrameAndTwoResumesAtTwiceTheRate)
{
    Build(R"(time-ms="500" nb-step="10" type="show" img-path="anim/frames_10")");
    Box().setVisible(false);
    Box().setVisible(true);
    Tick();
    EXPECT_EQ(PaintedRed(), 40);
    PagesGui::CallSlot<void(double)>(*mAnimation, "SetRelativeSpeed", 0.0);
    EXPECT_FALSE(mAnimation->isTimerRunning());
    // Far more than the whole duration, yet it changes nothing, since no tick comes while the
    // timer is stopped.
    mClock.Advance(1000);
    EXPECT_EQ(PaintedRed(), 40);
    PagesGui::CallSlot<void(double)>(*mAnimation, "SetRelativeSpeed", 2.0);
    // Frame 2 with red 40 was showing, so the resumed pass goes on with frame 3, red 60.
    EXPECT_EQ(PaintedRed(), 60) << "one frame at once";
    // 55.6 ms at twice the speed is 27.8, cut to 27.
    EXPECT_EQ(mAnimation->getTimerInterval(), 27);
}

TEST_F(AnimationTest, ATickReachedAtSpeedZeroStaysFrozenAndANegativeSpeedTicksEveryMillisecond)
{
    struct Case
    {
        double speed;
        // Speed 0 is the only one here that leaves the timer stopped after the toggle.
        bool running; // after the toggle's tick
        // 0 stands for a stopped animation. A negative speed can't give a negative period and ends
        // at the least value, 1 ms.
        int period;
    };
    for (const Case& c : {Case{0.0, false, 0}, Case{-1.0, true, 1}, Case{-2.0, true, 1}})
    {
        SCOPED_TRACE(c.speed);
        // Type "on" is refused for anything but a button, hence the other element for the box.
        Build(R"(time-ms="500" nb-step="10" type="on")", R"(<button title="box" x="0" y="0" w="10" h="10"/>)");
        auto& button = dynamic_cast<ButtonBase&>(Box());
        button.SetToggleState(true);
        Tick();
        PagesGui::CallSlot<void(double)>(*mAnimation, "SetRelativeSpeed", c.speed);
        // The pass starts on the change to on, so the button must be switched off before it can be
        // switched on again.
        button.SetToggleState(false);
        button.SetToggleState(true); // the toggle runs one tick whatever the speed
        // Before the speed change the index was 2. The toggle starts over and shows one frame, so
        // the index is 1 at each of the three speeds.
        EXPECT_EQ(mAnimation->GetFrameIndex(), 1);
        EXPECT_EQ(mAnimation->isTimerRunning(), c.running);
        if (c.running)
        {
            EXPECT_EQ(mAnimation->getTimerInterval(), c.period);
        }
        EXPECT_EQ(mAnimation->GetFramePeriodMs(), c.period);
    }
}

// With draw-as-image the component shows a snapshot for the whole pass, and the frames of the
// strip are not painted beneath it. The two cases differ only in that attribute.
TEST_F(AnimationTest, DrawnAsAnImageThePassShowsASnapshotInsteadOfSteppingTheStrip)
{
    struct Case
    {
        const char* drawAsImage;
        bool snapshot;
        // 0 means that no strip frame was painted; 60 is the third frame, the first one plus two
        // ticks.
        int redAfterTwoTicks; // of the box's own painting
    };
    for (const Case& c : {Case{R"(draw-as-image="1")", true, 0}, Case{R"(draw-as-image="0")", false, 60}})
    {
        SCOPED_TRACE(c.drawAsImage);
        Build(std::string(R"(time-ms="500" nb-step="10" type="show" img-path="anim/frames_10" )") + c.drawAsImage);
        Box().setVisible(false);
        Box().setVisible(true);
        EXPECT_EQ(Box().IsSnapshotShown(), c.snapshot);
        Tick();
        Tick();
        EXPECT_EQ(Box().IsSnapshotShown(), c.snapshot);
        // The snapshot covers the component's own painting, so it is switched off for one look and
        // then put back before the pass goes on.
        Box().SetSnapshotShown(false); // a look at the box's own painting, under the snapshot
        EXPECT_EQ(PaintedRed(), c.redAfterTwoTicks) << "the strip steps only without the snapshot";
        Box().SetSnapshotShown(c.snapshot);
        // Together with the two ticks above this makes ten: nine reach the last frame and the
        // tenth ends the pass.
        for (int tick = 0; tick < 8; ++tick)
            Tick();
        EXPECT_EQ(TakeSignals().back(), "AnimationEnded");
        EXPECT_FALSE(Box().IsSnapshotShown()) << "off at the end";
    }
}

// Both inputs would break a plain formula: one frame leaves zero gaps to share the time among, and
// a zero duration can't divide the elapsed time.
TEST_F(AnimationTest, OneFrameAndZeroTimePassesNeverDivideByZero)
{
    struct Case
    {
        const char* attributes;
        // A single frame keeps the whole 300 ms; a zero duration gives the least period, 1 ms.
        int period;
        int alpha;
    };
    const Case cases[] = {
        // One frame shows with the end alpha for the whole duration.
        {R"(time-ms="300" nb-step="1" alpha-fading="1")", 300, 255},
        // Real time without time: the last frame at once.
        {R"(time-ms="0" nb-step="10" real-time="1" alpha-fading="1")", 1, 255},
    };
    for (const Case& c : cases)
    {
        Build(std::string(R"(type="show" )") + c.attributes);
        Box().setVisible(false);
        Box().setVisible(true);
        EXPECT_EQ(AlphaByte(), c.alpha) << c.attributes;
        EXPECT_EQ(mAnimation->getTimerInterval(), c.period) << c.attributes;
        // The first frame shown is also the last one, so both signals come with the start and only
        // the end is left for the tick.
        EXPECT_EQ(TakeSignals(), (std::vector<std::string>{"AnimationStarted", "AnimationLastStep"})) << c.attributes;
        Tick();
        EXPECT_EQ(TakeSignals(), (std::vector<std::string>{"AnimationEnded"})) << c.attributes;
        EXPECT_FALSE(mAnimation->isTimerRunning());
    }
}

// With trig-on-signal the hide is only remembered: the component stays visible and nothing runs
// until TrigAnimation starts the pass.
TEST_F(AnimationTest, TrigOnSignalHoldsTheHideUntilTrigAnimation)
{
    Build(R"(time-ms="100" nb-step="2" type="hide" trig-on-signal="1" trig-even-on-first-time="1")");
    Box().setVisible(false);
    EXPECT_TRUE(Box().isVisible()) << "refused until the signal";
    EXPECT_TRUE(TakeSignals().empty());
    EXPECT_FALSE(mAnimation->isTimerRunning());
    PagesGui::CallSlot<void()>(*mAnimation, "TrigAnimation");
    EXPECT_EQ(TakeSignals(), (std::vector<std::string>{"AnimationStarted"}));
    EXPECT_TRUE(Box().isVisible()) << "visible while the pass plays";
    // Two frames: the first tick shows the last one, the second ends the pass and carries out the
    // hide asked for above.
    Tick();
    Tick();
    EXPECT_EQ(TakeSignals(), (std::vector<std::string>{"AnimationLastStep", "AnimationEnded"}));
    EXPECT_FALSE(Box().isVisible());
}

// The tick that ends a pass also starts the next, so the fourth signal comes without a further
// tick and the timer keeps running.
TEST_F(AnimationTest, ALoopStartsAgainAfterEachPass)
{
    Build(R"(time-ms="100" nb-step="2" type="show" loop="1")");
    Box().setVisible(false);
    Box().setVisible(true);
    Tick();
    Tick();
    EXPECT_EQ(TakeSignals(), (std::vector<std::string>{"AnimationStarted", "AnimationLastStep", "AnimationEnded",
                                                       "AnimationStarted"}));
    EXPECT_TRUE(mAnimation->isTimerRunning());
}

TEST_F(AnimationTest, SetReversedPlaysBackwardsAndMirrorsARunningPass)
{
    Build(R"(time-ms="500" nb-step="10" type="show" img-path="anim/frames_10")");
    // Nothing is running, so the call itself starts a pass, although the component was never
    // hidden or shown.
    PagesGui::CallSlot<void(int)>(*mAnimation, "SetReversed", 1);
    EXPECT_EQ(TakeSignals(), (std::vector<std::string>{"AnimationStarted"})) << "a pass as if shown";
    EXPECT_EQ(PaintedRed(), 200) << "the last frame first";
    Tick();
    EXPECT_EQ(PaintedRed(), 180);
    // Frames 10 and 9 have been shown, so the index is 2. Mirrored within 0 to 9 it becomes 7,
    // which is strip frame 8 with red 160; from there the frames rise again to 180.
    PagesGui::CallSlot<void(int)>(*mAnimation, "SetReversed", 0);
    EXPECT_TRUE(TakeSignals().empty()) << "running: no new pass";
    Tick();
    EXPECT_EQ(PaintedRed(), 160) << "forwards again from the mirrored frame";
    Tick();
    EXPECT_EQ(PaintedRed(), 180);
    // A second mirroring would turn index 9 into 0 and jump back to red 20; instead the pass goes
    // on to its last frame.
    PagesGui::CallSlot<void(int)>(*mAnimation, "SetReversed", 0);
    Tick();
    EXPECT_EQ(PaintedRed(), 200) << "the same direction again changes nothing";
}

TEST_F(AnimationTest, SetImgPathShowsTheCurrentFrameOrLogsAMissingStrip)
{
    Build(R"(time-ms="500" nb-step="10" type="show")");
    LogCapture log({"gui"});
    // The slot reports a missing strip in the log and goes on, whereas the same path given in the
    // document fails the build.
    PagesGui::CallSlot<void(const std::string&)>(*mAnimation, "SetImgPath", std::string("nothere"));
    EXPECT_TRUE(log.HasMessage("gui", CLog::kError, "Can't find image strip nothere for slider box"));
    PagesGui::CallSlot<void(const std::string&)>(*mAnimation, "SetImgPath", std::string("anim/frames_10"));
    // No pass is running, and still the new strip is painted at once, at the current index.
    EXPECT_EQ(PaintedRed(), 20) << "frame 1 for frame index 0";
}

TEST_F(AnimationTest, AnEmptyImgPathIsLoggedAsAMissingStrip)
{
    Build(R"(time-ms="500" nb-step="10" type="show" img-path="anim/frames_10")");
    LogCapture log({"gui"});
    PagesGui::CallSlot<void(const std::string&)>(*mAnimation, "SetImgPath", std::string());
    // The two spaces in the expected text stand around the empty path.
    EXPECT_TRUE(log.HasMessage("gui", CLog::kError, "Can't find image strip  for slider box"));
}

TEST_F(AnimationTest, APassPreloadsEveryFrameUnlessTold)
{
    struct Case
    {
        const char* preload;
        // Preloading asks for the ten frames and showing the first asks once more, hence 11.
        // Without it, the shown frame is the only request.
        int requests; // after the first frame is shown
    };
    for (const Case& c : {Case{"1", 11}, Case{"0", 1}})
    {
        SCOPED_TRACE(c.preload);
        Build(std::string(R"(time-ms="500" nb-step="10" type="show" img-path="anim/frames_10" preload-images=")") +
              c.preload + "\"");
        Box().setVisible(false);
        Box().setVisible(true);
        EXPECT_EQ(mAnimation->GetFrameRequestCount(), c.requests);
    }
}

TEST_F(AnimationTest, WithoutResetAtTheEndTheLastFrameAndItsIndexStay)
{
    Build(R"(time-ms="500" nb-step="10" type="show" img-path="anim/frames_10" reset-step-at-end="0")");
    Box().setVisible(false);
    Box().setVisible(true);
    // Ten ticks: nine bring the pass to the last frame and the tenth ends it.
    for (int tick = 2; tick <= 11; ++tick)
        Tick();
    EXPECT_EQ(TakeSignals().back(), "AnimationEnded");
    // The index is that of the next frame, so after the tenth frame it stays at 10, one past the
    // last valid index. With the reset it would be 0.
    EXPECT_EQ(mAnimation->GetFrameIndex(), 10);
    EXPECT_EQ(PaintedRed(), 200);
}

// A disabled animation stands aside: the visibility change takes effect at once, unlike the
// refusals of a cancelled or running one.
TEST_F(AnimationTest, ADisabledAnimationLetsTheChangeThroughAndPlaysNothing)
{
    Build(R"(time-ms="100" nb-step="2" type="hide" trig-even-on-first-time="1")");
    PagesGui::CallSlot<void(int)>(*mAnimation, "SetEnabled", 0);
    Box().setVisible(false);
    EXPECT_FALSE(Box().isVisible()) << "hidden at once";
    EXPECT_FALSE(mAnimation->isTimerRunning());
    EXPECT_TRUE(TakeSignals().empty());
    // A direct request is refused as well, and the return value says so.
    EXPECT_FALSE(mAnimation->StartPass(true)) << "no pass while disabled";
    EXPECT_TRUE(TakeSignals().empty());
    PagesGui::CallSlot<void(int)>(*mAnimation, "SetEnabled", 1);
    // Showing the component plays nothing for a hide animation; it only makes the next line a real
    // change again.
    Box().setVisible(true);
    Box().setVisible(false);
    EXPECT_EQ(TakeSignals(), (std::vector<std::string>{"AnimationStarted"}));
}

TEST_F(AnimationTest, ResetAnimationCancelledWithdrawsTheCancel)
{
    Build(R"(time-ms="100" nb-step="2" type="hide" trig-even-on-first-time="1")");
    PagesGui::CallSlot<void()>(*mAnimation, "CancelAnimation");
    // The cancel is withdrawn before any change has used it up, so the first hide plays instead of
    // being refused.
    PagesGui::CallSlot<void()>(*mAnimation, "ResetAnimationCancelled");
    Box().setVisible(false);
    EXPECT_TRUE(mAnimation->isTimerRunning());
    EXPECT_EQ(TakeSignals(), (std::vector<std::string>{"AnimationStarted"}));
}

// Asking for the state a running pass already leads to must not restart it. The frame index, the
// signals and the number of log lines each show that nothing began again.
TEST_F(AnimationTest, TheSameVisibilityAgainIsRefusedAndLeavesThePassRunning)
{
    Build(R"(time-ms="500" nb-step="10" type="show" img-path="anim/frames_10")");
    Box().setVisible(false);
    LogCapture log({"gui"});
    Box().setVisible(true);
    EXPECT_TRUE(log.HasMessage("gui", CLog::kNotice, "I'm visible 1 :box for animation anim"));
    Tick();
    // Drops the start signal, so that the check below sees only what the repeated call causes.
    TakeSignals();
    Box().setVisible(true);
    EXPECT_TRUE(TakeSignals().empty()) << "no new pass";
    // Two frames have been shown, so the index is 2; a restarted pass would be back at 1.
    EXPECT_EQ(mAnimation->GetFrameIndex(), 2);
    EXPECT_EQ(log.CountMessage("gui", CLog::kNotice, "I'm visible 1 :box for animation anim"), 1u);
}

TEST_F(AnimationTest, ANewNonZeroSpeedRestartsTheTimerWithWhatIsLeftOfItsPeriod)
{
    struct Case
    {
        double speed;
        int elapsedMs;
        // Worked from the unrounded 55.6 ms: speed 2 gives 27 - 10 = 17, speed 0.5 gives 111 - 10
        // = 101. With 40 ms gone, 27 - 40 is negative and becomes 1.
        int interval; // period at the new speed less the elapsed time, at least 1
    };
    for (const Case& c : {Case{2.0, 10, 17}, Case{0.5, 10, 101}, Case{2.0, 40, 1}})
    {
        SCOPED_TRACE(c.speed);
        SCOPED_TRACE(c.elapsedMs);
        Build(R"(time-ms="500" nb-step="10" type="show")");
        Box().setVisible(false);
        Box().setVisible(true);
        // Moves the clock without a tick, so that the speed changes in the middle of the first
        // period.
        mClock.Advance(c.elapsedMs);
        PagesGui::CallSlot<void(double)>(*mAnimation, "SetRelativeSpeed", c.speed);
        EXPECT_TRUE(mAnimation->isTimerRunning());
        EXPECT_EQ(mAnimation->getTimerInterval(), c.interval);
        EXPECT_EQ(mAnimation->GetFrameIndex(), 1) << "no frame at once";
    }
}

// Buttons work differently from visibility: the toggle itself goes through, and a pass starts only
// when the button reaches the state named by the type.
TEST_F(AnimationTest, AnOnOrOffAnimationStepsWhenItsButtonTurnsToItsState)
{
    struct Case
    {
        const char* type;
        bool plays; // the toggle state that starts the pass
    };
    for (const Case& c : {Case{"on", true}, Case{"off", false}})
    {
        SCOPED_TRACE(c.type);
        Build(std::string(R"(time-ms="500" nb-step="10" type=")") + c.type + R"(")",
              R"(<button title="box" x="0" y="0" w="10" h="10"/>)");
        auto& button = dynamic_cast<ButtonBase&>(Box());
        if (!c.plays)
        {
            button.SetToggleState(true); // the button starts off: switch it on first
            EXPECT_FALSE(mAnimation->isTimerRunning()) << "on does nothing for type off";
            EXPECT_EQ(mAnimation->GetFrameIndex(), 0);
        }
        button.SetToggleState(c.plays);
        // The index already points to the next frame, since the toggle has shown the first.
        EXPECT_EQ(mAnimation->GetFrameIndex(), 1) << "frame 0 shown at once";
        EXPECT_TRUE(mAnimation->isTimerRunning());
        Tick();
        EXPECT_EQ(mAnimation->GetFrameIndex(), 2);
        button.SetToggleState(!c.plays);
        // Turning to the other state neither stops nor resets the pass.
        EXPECT_EQ(mAnimation->GetFrameIndex(), 2) << "the other state does nothing";
        button.SetToggleState(c.plays);
        EXPECT_EQ(mAnimation->GetFrameIndex(), 1) << "starts again";
    }
}

TEST_F(AnimationTest, RealTimeChoosesTheFrameFromTheElapsedTimeNotFromTheTicks)
{
    Build(R"(time-ms="500" nb-step="10" type="show" real-time="1" img-path="anim/frames_10")");
    Box().setVisible(false); // the first change plays nothing
    Box().setVisible(true);
    EXPECT_EQ(TakeSignals(), (std::vector<std::string>{"AnimationStarted"}));
    EXPECT_EQ(PaintedRed(), FrameColour(1).getRed()) << "0 ms: frame 0";
    struct Step
    {
        int advanceMs;
        // The time is the sum since the start: 260 + 40 is 300 ms, and 300 / 500 x 10 is 6. At 460
        // ms the result 9.2 is cut to 9, the last index.
        int frame; // trunc(elapsed / 500 x 10), shown as strip frame + 1
        std::vector<std::string> signals;
    };
    const Step steps[] = {
        {260, 5, {}},                    // one tick, 260 ms: frame 5, not frame 1
        {40, 6, {}},                     // 300 ms
        {160, 9, {"AnimationLastStep"}}, // 460 ms: the last frame
    };
    for (const Step& step : steps)
    {
        // Tick isn't used here, because it would advance by the timer's own period and hide the
        // difference between time and number of ticks.
        mClock.Advance(step.advanceMs);
        mAnimation->timerCallback();
        EXPECT_EQ(PaintedRed(), FrameColour(step.frame + 1).getRed()) << step.advanceMs;
        EXPECT_EQ(TakeSignals(), step.signals) << step.advanceMs;
    }
    // 510 / 500 x 10 is 10.2, cut to 10. The last index is 9, so this tick ends the pass.
    mClock.Advance(50); // 510 ms: past the last frame
    mAnimation->timerCallback();
    EXPECT_EQ(TakeSignals(), (std::vector<std::string>{"AnimationEnded"}));
    EXPECT_FALSE(mAnimation->isTimerRunning());
}

// First the values read from a good element, then a list of documents that must be refused with a
// precise reason.
TEST_F(AnimationTest, TheElementsSettingsAndItsRefusals)
{
    // The duration is given as an expression and comes out as 100; the extension gets the dot it
    // lacks. For a hide the fade runs from opaque to transparent.
    Build(R"(time-ms="2*50" nb-step="4" type="hide" img-ext="gif" alpha-fading="1")");
    const Animation::Settings& settings = mAnimation->GetSettings();
    EXPECT_EQ(settings.mImageExtension, ".gif");
    EXPECT_EQ(settings.mDurationMs, 100);
    EXPECT_FLOAT_EQ(settings.mAlphaBegin, 1.0f);
    EXPECT_FLOAT_EQ(settings.mAlphaEnd, 0.0f);

    struct Case
    {
        std::string actions;
        std::string error;
        // Left empty where the message alone is checked; otherwise it names the function or source
        // that has to report the error.
        std::string location = {}; // the whole text is checked when given
    };
    const std::string kCreate = "Corvane::JuceCorvaneLib::Animation::Create";
    const std::string kAnimation = "actions/Animation";
    const std::string kReader = "jucecorvanelib/src/Utils/XMLUtils";
    // The two limits are tested differently: 3000000000 is far above the largest int, while
    // 2147483648 is just one more than it.
    const Case cases[] = {
        {R"(<animation title="a" component="box" time-ms="1" nb-step="1" type="on"/>)",
         "a should be a button to have access to type on or off", kCreate},
        {R"(<animation title="a" component="box" time-ms="1" nb-step="1" type="spin"/>)",
         "Type not known for animation a. Enabled are show or hide", kCreate},
        {R"(<animation title="a" component="box" time-ms="1" nb-step="1" type="show" img-path="nothere"/>)",
         "Can't find image strip nothere for slider box", kAnimation},
        {R"(<animation title="a" component="zz" time-ms="1" nb-step="1" type="show"/>)",
         "Widget (zz) not found on node animation"},
        {R"(<animation title="a" time-ms="1" nb-step="1" type="show"/>)", "Attribute (component) required not defined"},
        {R"(<animation title="a" component="box" nb-step="1" type="show"/>)", "Attribute (time-ms) required not defined",
         kAnimation},
        {R"(<animation title="a" component="box" time-ms="1" type="show"/>)", "Attribute (nb-step) required not defined",
         kAnimation},
        {R"(<animation title="a" component="box" time-ms="1" nb-step="1"/>)", "Attribute (type) required not defined",
         kAnimation},
        {R"(<animation title="a" component="box" time-ms="3000000000" nb-step="1" type="show"/>)",
         "attribute time-ms too big: 3000000000 (max 2147483647)", kReader},
        {R"(<animation title="a" component="box" time-ms="1" nb-step="2147483648" type="show"/>)",
         "attribute nb-step too big: 2147483648 (max 2147483647)", kReader},
    };
    for (const Case& c : cases)
    {
        // A GUI of its own for each case, since the fixture's Build requires success.
        PagesGui gui;
        EXPECT_FALSE(gui.Build(R"(<smartcomponent title="box" x="0" y="0" w="10" h="10"/>)", c.actions)) << c.actions;
        // Looks for the text anywhere in the error, because the builder may put more around it.
        EXPECT_NE(gui.Error().find(c.error), std::string::npos) << gui.Error();
        if (!c.location.empty())
            ExpectLocatedText(gui.Error(), c.error, c.location);
    }
}

} // namespace
