// The "knob-mover" action built by the real builder over the stand-alone sliders: step counts,
// the fake knobs' sweep, the fake components' opacity, the fakes' drawing by slider style and
// the refused documents.

#include "basictools/tests/helpers/CExceptionCheck.h"
#include "jucecorvanelib/src/actions/tests/helpers/PagesGui.h"
#include "jucecorvanelib/src/widgets/actions/KnobMover.h"
#include "jucecorvanelib/src/widgets/tests/helpers/SignalListen.h"
#include "jucecorvanelib/src/widgets/tests/helpers/StandAloneSliderFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

/// The overlay, a knob on parameter 100 (at 0.8), a horizontal bar, a box and a button.
const std::string kPage = R"(<smartcomponent title="overlay" x="0" y="0" w="400" h="400"/>
    <knob title="knob" x="10" y="10" w="60" h="60" param="100" image="knob/knob_64.png"/>
    <fader title="bar" x="80" y="10" w="120" h="20" param="100" style="kHorizontalBar" bg-color="FF303848"
           fg-color="FFE0C040"/>
    <smartcomponent title="box" x="10" y="100" w="20" h="20" bg-color="#FF00FF00"/>
    <button title="press" x="50" y="100" w="20" h="20"/>
    <fader title="vstrip" x="210" y="10" w="20" h="20" param="100" style="kVerticalFader" image="knob/knob_64.png"/>
    <fader title="vimage" x="240" y="10" w="20" h="100" param="100" style="kVerticalFader" image="img/plain.png"/>
    <fader title="himage" x="270" y="10" w="100" h="20" param="100" style="kHorizontalFader" image="img/plain.png"/>)";

// The fixture adds one builder step to the stand-alone sliders. Each test writes its own mover
// element, gets the built action back from Make, then drives it by calling its slots and its timer
// callback directly. The mover's two signals are recorded by name, so a test can compare what each
// tick emitted.
class KnobMoverTest : public test::StandAloneFixture
{
protected:
    /// `with`: the opening tag of a "with" element around the mover, whose constants it reads.
    KnobMover& Make(const std::string& attributes, const std::string& children, const std::string& page = kPage,
                    const std::string& with = "")
    {
        // The row stands before Build runs, so the controls bound to parameter 100 find it. Its
        // 0.8 is the real value that the sweeps below run to or from, and 0.5 matches the centre
        // they use at the other end.
        mRows[100] = {FakeParameter::Kind::Continuous, "Gain", 0, 0.8f, 0.5f, {}};
        // The mover is always titled "km" and driven over "overlay", so `page` must hold a
        // component of that title. A non-empty `with` must be one opening "with" tag, because
        // exactly one closing tag is added for it.
        mActions = with + R"(<knob-mover title="km" component="overlay" )" + attributes + ">" + children +
                   "</knob-mover>" + (with.empty() ? "" : "</with>");
        // Make returns a reference, and the ASSERT_ macros work only in functions returning void,
        // so failures are recorded with EXPECT_ here. The builder's own error is printed along
        // with a failed build.
        EXPECT_TRUE(Build(page)) << mBuilder->GetLastError();
        auto* mover = dynamic_cast<KnobMover*>(mBuilder->FindAction("km"));
        EXPECT_NE(mover, nullptr);
        // Both signals go into one list, so their order is kept as well as their names. The
        // listeners capture `this` and write to mSignals, which ties them to the fixture's
        // lifetime.
        for (const char* name : {"AnimationLastStep", "AnimationEnded"})
            mConnections.push_back(test::ListenTo<void()>(*mover, name, [this, name] { mSignals.push_back(name); }));
        return *mover;
    }
    // Taking the list also empties it, so each check sees just the signals raised since the
    // previous one.
    std::vector<std::string> TakeSignals() { return std::exchange(mSignals, {}); }

    // A scoped_connection disconnects when it is destroyed, so clearing this vector is enough to
    // stop listening. Tests that call Make more than once clear it first, otherwise listeners
    // would pile up.
    std::vector<boost::signals2::scoped_connection> mConnections;
    std::vector<std::string> mSignals;
};

// An animation of N steps takes N ticks. The Nth tick raises "AnimationEnded" and the tick before
// it "AnimationLastStep", so a single step has no last-step signal at all.
TEST_F(KnobMoverTest, TheStepCountSetsTheTicksTheLastStepAndTheEnd)
{
    struct Case
    {
        int steps;
        // The outer index is the tick and the inner list holds what that tick raised, so its size
        // is also the number of ticks to run.
        std::vector<std::vector<std::string>> signalsByTick;
        // With two steps the first tick moves the knob half way, 0.5 + (0.8 - 0.5) / 2 = 0.65.
        // With one step the first tick is already the end, and the fake stays at its starting 0.5.
        float knobAfterFirstTick;
    };
    const Case cases[] = {
        {1, {{"AnimationEnded"}}, 0.5f},
        {2, {{"AnimationLastStep"}, {"AnimationEnded"}}, 0.65f},
    };
    for (const Case& c : cases)
    {
        mConnections.clear();
        KnobMover& mover = Make(R"(time-ms="100" type="show" nb-step=")" + std::to_string(c.steps) + "\"",
                                R"(<knob title="knob"/>)");
        ASSERT_EQ(mover.GetFakeSliders().size(), 1u);
        FakeSlider& fake = *mover.GetFakeSliders()[0];
        // The fake is named after the real component's title with "Fake " in front.
        EXPECT_EQ(fake.getName(), "Fake knob");
        // Building the mover must leave the overlay hidden; StartAnimation is what shows it.
        EXPECT_FALSE(mover.GetOverlay()->isVisible());
        test::PagesGui::CallSlot<void()>(mover, "StartAnimation");
        EXPECT_TRUE(mover.GetOverlay()->isVisible());
        // The total time is split evenly over the steps: 100 ms for one step, 50 ms for two.
        EXPECT_EQ(mover.getTimerInterval(), 100 / c.steps);
        for (std::size_t tick = 0; tick < c.signalsByTick.size(); ++tick)
        {
            // The callback is called by hand, so the test neither waits for real time nor needs a
            // running message loop.
            mover.timerCallback();
            EXPECT_EQ(TakeSignals(), c.signalsByTick[tick]) << c.steps << " steps, tick " << tick;
            if (tick == 0)
            {
                EXPECT_FLOAT_EQ(fake.mCurrentValue, c.knobAfterFirstTick) << c.steps;
            }
        }
        // The ending tick has to undo the start completely: it stops the timer and hides both the
        // overlay and the fake.
        EXPECT_FALSE(mover.isTimerRunning());
        EXPECT_FALSE(mover.GetOverlay()->isVisible());
        EXPECT_FALSE(fake.isVisible());
    }
}

// Covers both directions on one page: "show" with a fake slider, whose value moves, then "hide"
// with a fake component, whose opacity falls.
TEST_F(KnobMoverTest, ShowSweepsTheFakeKnobFromTheCentreAndHideFadesTheComponentsOut)
{
    KnobMover& shown = Make(R"(time-ms="400" nb-step="4" type="show")", R"(<knob title="knob"/>)");
    test::PagesGui::CallSlot<void()>(shown, "StartAnimation");
    FakeSlider& fake = *shown.GetFakeSliders()[0];
    // The value is taken before any tick too, to pin down that the sweep begins exactly at the
    // centre.
    std::vector<float> values{fake.mCurrentValue};
    for (int tick = 0; tick < 3; ++tick)
    {
        shown.timerCallback();
        values.push_back(fake.mCurrentValue);
    }
    // Each step adds (0.8 - 0.5) / 4 = 0.075. Three ticks are run because the fourth would end the
    // animation and hide the fake.
    const std::vector<float> expected{0.5f, 0.575f, 0.65f, 0.725f};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(values[i], expected[i], 1e-5f) << i;
    // The fake draws the real strip's frame of its value: trunc(64 x 0.725) + 1.
    EXPECT_EQ(Paint(fake).getPixelAt(30, 30), test::FrameColour(47));

    mConnections.clear();
    KnobMover& hidden = Make(R"(time-ms="400" nb-step="4" type="hide")", R"(<smartcomponent title="box"/>)");
    test::PagesGui::CallSlot<void()>(hidden, "StartAnimation");
    // The fade runs one step behind the ticks: the first tick still shows full opacity, the second
    // 1 - 1/4 and the third 1 - 2/4.
    std::vector<float> alphas;
    for (int tick = 0; tick < 3; ++tick)
    {
        hidden.timerCallback();
        alphas.push_back(hidden.GetFakeComponents()[0]->getAlpha());
    }
    // JUCE keeps a component's alpha as a byte, so 0.5 comes back as 128 / 255 = 0.502. The
    // tolerance of 0.003 allows for that rounding.
    EXPECT_NEAR(alphas[0], 1.0f, 0.003f);
    EXPECT_NEAR(alphas[1], 0.75f, 0.003f);
    EXPECT_NEAR(alphas[2], 0.5f, 0.003f);
    // The real box has a pure green background, so full green here shows that the fake took over
    // its picture.
    EXPECT_EQ(Paint(*hidden.GetFakeComponents()[0]).getPixelAt(10, 10).getGreen(), 255) << "the real one's picture";
}

// One tick into "show" (real value 0.8, four steps) every fake knob stands at 0.575: a fader with a strip
// draws frame trunc(64 x 0.575) + 1 over its whole box; a single 10 x 10 cursor is scaled to the fader's
// width (or height) and placed along it.
TEST_F(KnobMoverTest, FakeFadersDrawTheirStripFrameOrPlaceTheirCursorImage)
{
    // The "knob" child element names any slider, faders included. The fakes come back in the order
    // of the child elements, so index 0 is "vstrip", 1 "vimage" and 2 "himage".
    KnobMover& mover = Make(R"(time-ms="400" nb-step="4" type="show")",
                            R"(<knob title="vstrip"/><knob title="vimage"/><knob title="himage"/>)");
    test::PagesGui::CallSlot<void()>(mover, "StartAnimation");
    ASSERT_EQ(mover.GetFakeSliders().size(), 3u);
    mover.timerCallback();
    // The pixel positions below are worked out from 0.575, so a wrong value stops the test here
    // instead of showing up as misplaced cursors.
    ASSERT_NEAR(mover.GetFakeSliders()[1]->mCurrentValue, 0.575f, 1e-5f);
    const juce::Image strip = Paint(*mover.GetFakeSliders()[0]);
    // 64 x 0.575 = 36.8, cut to 36, plus 1 gives frame 37. Points near two opposite corners of the
    // 20 x 20 box show that the frame fills it.
    EXPECT_EQ(strip.getPixelAt(2, 2), test::FrameColour(37));
    EXPECT_EQ(strip.getPixelAt(17, 17), test::FrameColour(37));

    // Each cursor is probed at its first and last pixel and one pixel beyond either end. A 20
    // pixel cursor starting at 34 covers 34 to 53, so 33 and 54 must stay empty.
    const struct
    {
        int fake;
        int x, y;   ///< a pixel
        bool drawn; ///< inside the cursor
    } cases[] = {
        // vertical: 20 x 20 cursor at y = trunc((1 - 0.575) x (100 - 20)) = 34
        {1, 10, 34, true}, {1, 10, 53, true}, {1, 10, 33, false}, {1, 10, 54, false},
        // horizontal: 20 x 20 cursor at x = trunc((100 - 20) x 0.575) = 46
        {2, 46, 10, true}, {2, 65, 10, true}, {2, 45, 10, false}, {2, 66, 10, false},
    };
    for (const auto& c : cases)
    {
        const juce::Image image = Paint(*mover.GetFakeSliders()[static_cast<std::size_t>(c.fake)]);
        const juce::Colour pixel = image.getPixelAt(c.x, c.y);
        if (c.drawn)
            EXPECT_EQ(pixel, juce::Colours::orange) << c.fake << " at " << c.x << "," << c.y;
        else
            EXPECT_EQ(pixel.getAlpha(), 0) << c.fake << " at " << c.x << "," << c.y;
    }
}

// Two subjects share this test: a horizontal bar's fake, which draws nothing, and the documents
// that the builder has to refuse with an exact text.
TEST_F(KnobMoverTest, AHorizontalBarsFakeStaysBlankAndTheDocumentsFaults)
{
    KnobMover& mover = Make(R"(time-ms="100" nb-step="2" type="show")", R"(<knob title="bar"/>)");
    test::PagesGui::CallSlot<void()>(mover, "StartAnimation");
    // This is the centre of the 120 x 20 bar. The real bar has both a background and a foreground
    // colour, yet its fake leaves the pixel fully transparent.
    EXPECT_EQ(Paint(*mover.GetFakeSliders()[0]).getPixelAt(60, 10).getAlpha(), 0);

    struct Case
    {
        const char* attributes;
        const char* children;
        const char* error;
        // Most refusals name this source. The unknown child element is reported from another one,
        // so that case overrides the default.
        const char* source = "actions/KnobMover";
    };
    const Case cases[] = {
        {R"(time-ms="1" nb-step="0" type="show")", "", "[Fake Animator] nb-step must be at least 1"},
        {R"(time-ms="1" nb-step="-3" type="show")", "", "[Fake Animator] nb-step must be at least 1"},
        {R"(time-ms="1" nb-step="1" type="grow")", "", "Invalid type for knob mover: valid types are 'show' and 'hide'."},
        {R"(nb-step="1" type="show")", "", "Attribute (time-ms) required not defined"},
        {R"(time-ms="1" nb-step="1" type="show")", R"(<knob title="press"/>)", "The child component press is not a slider."},
        {R"(time-ms="1" nb-step="1" type="show")", R"(<knob title="zz"/>)", "The child component zz has not been found."},
        {R"(time-ms="1" nb-step="1" type="show")", "<knob/>", "Attribute (title) required not defined"},
        {R"(time-ms="1" nb-step="1" type="show")", R"(<label title="box"/>)", "[Fake Animator] Unknown node label",
         "Corvane::JuceCorvaneLib::KnobMover::GetComponents"},
    };
    for (const Case& c : cases)
    {
        // The element is put together here because Make expects the build to succeed. The row for
        // parameter 100 set by the Make call above still serves the page.
        mActions = std::string(R"(<knob-mover title="km" component="overlay" )") + c.attributes + ">" + c.children +
                   "</knob-mover>";
        ExpectLocatedText(BuildError(kPage), c.error, c.source);
    }
    // The check for a slider belongs to the "knob" child element. Under "smartcomponent" the same
    // title is accepted as a plain component, which is then faded instead of swept.
    mActions = R"(<knob-mover title="km" component="overlay" time-ms="1" nb-step="1" type="show"><smartcomponent title="knob"/></knob-mover>)";
    EXPECT_TRUE(Build(kPage)) << "a smartcomponent may name a slider";
}

// 505 / 10 is 50.5, and the fraction is dropped, not rounded up, so ten ticks take 500 ms in
// total.
TEST_F(KnobMoverTest, TheIntervalIsTheWholeMillisecondsOfAStep)
{
    KnobMover& mover = Make(R"(time-ms="505" nb-step="10" type="show")", R"(<knob title="knob"/>)");
    test::PagesGui::CallSlot<void()>(mover, "StartAnimation");
    EXPECT_EQ(mover.getTimerInterval(), 50);
}

// StopAnimation halts the timer and nothing else. The next start puts the fakes back at their
// starting value but does not reset the step count, so the four ticks are spread over both runs.
TEST_F(KnobMoverTest, StoppingKeepsTheOverlayAndTheStepSoTheNextStartEndsSooner)
{
    KnobMover& mover = Make(R"(time-ms="100" nb-step="4" type="show")", R"(<knob title="knob"/>)");
    // Stopping before any start must change nothing, and in particular must not show the overlay.
    test::PagesGui::CallSlot<void()>(mover, "StopAnimation");
    EXPECT_FALSE(mover.GetOverlay()->isVisible()) << "idle: nothing to stop";
    EXPECT_FALSE(mover.isTimerRunning());

    test::PagesGui::CallSlot<void()>(mover, "StartAnimation");
    // Two of the four ticks are used up here. Neither raises a signal, which is why the next
    // TakeSignals finds just the third tick's.
    mover.timerCallback();
    mover.timerCallback();
    test::PagesGui::CallSlot<void()>(mover, "StopAnimation");
    EXPECT_FALSE(mover.isTimerRunning());
    EXPECT_TRUE(mover.GetOverlay()->isVisible());
    EXPECT_TRUE(mover.GetFakeSliders()[0]->isVisible());

    test::PagesGui::CallSlot<void()>(mover, "StartAnimation");
    EXPECT_FLOAT_EQ(mover.GetFakeSliders()[0]->mCurrentValue, 0.5f) << "the fakes start again";
    // The third tick overall is the one before the end. Had the count started again, this tick
    // would raise nothing.
    mover.timerCallback();
    EXPECT_EQ(TakeSignals(), (std::vector<std::string>{"AnimationLastStep"})) << "counting goes on from step 2";
    mover.timerCallback();
    EXPECT_EQ(TakeSignals(), (std::vector<std::string>{"AnimationEnded"}));
    EXPECT_FALSE(mover.GetOverlay()->isVisible());
}

// The mover has to notice the overlay's deletion by itself: it stops its timer and empties both
// lists of fakes, so none of the fakes may be used through an older reference afterwards.
TEST_F(KnobMoverTest, DeletingTheOverlayEndsEverything)
{
    KnobMover& mover = Make(R"(time-ms="100" nb-step="4" type="show")", R"(<knob title="knob"/><smartcomponent title="box"/>)");
    test::PagesGui::CallSlot<void()>(mover, "StartAnimation");
    mover.timerCallback();
    mRoot.DeleteChild(mover.GetOverlay());
    EXPECT_FALSE(mover.isTimerRunning());
    EXPECT_TRUE(mover.GetFakeSliders().empty());
    EXPECT_TRUE(mover.GetFakeComponents().empty());
    // A start and a tick after the deletion must do no harm, and the start must not set the timer
    // going again.
    test::PagesGui::CallSlot<void()>(mover, "StartAnimation");
    mover.timerCallback();
    EXPECT_FALSE(mover.isTimerRunning());
}

// "hide" sweeps a fake knob from its real value back to the centre and fades the components out;
// "show" sweeps from the centre and fades in from 0. The real value is the knob's shown value, so a
// reversed knob at 0.8 is swept towards 0.2.
TEST_F(KnobMoverTest, TheSweepStartsFromTheShownValueOrTheCentreAndTheFadeFollowsTheType)
{
    // The page gets a reversed knob on the same parameter. It shows 1 - 0.8 = 0.2, so "show" goes
    // down from 0.5 by 0.075 a step, to 0.425 after the first tick.
    const std::string page = kPage + R"(<knob title="rknob" x="10" y="200" w="20" h="20" param="100"
        image="knob/knob_64.png" style-reverse="1"/>)";
    const struct
    {
        const char* type;
        const char* knob;
        std::vector<float> values; ///< at the start, then after each of three ticks
        // The first two entries are equal because the first tick sets the starting opacity again,
        // while the knob has already moved by one step.
        std::vector<float> alphas; ///< likewise, of the fake box
    } cases[] = {
        {"show", "knob", {0.5f, 0.575f, 0.65f, 0.725f}, {0.0f, 0.0f, 0.25f, 0.5f}},
        {"hide", "knob", {0.8f, 0.725f, 0.65f, 0.575f}, {1.0f, 1.0f, 0.75f, 0.5f}},
        {"show", "rknob", {0.5f, 0.425f, 0.35f, 0.275f}, {0.0f, 0.0f, 0.25f, 0.5f}},
        {"hide", "rknob", {0.2f, 0.275f, 0.35f, 0.425f}, {1.0f, 1.0f, 0.75f, 0.5f}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.type) + " " + c.knob);
        mConnections.clear();
        KnobMover& mover = Make(std::string(R"(time-ms="400" nb-step="4" type=")") + c.type + "\"",
                                std::string(R"(<knob title=")") + c.knob + R"("/><smartcomponent title="box"/>)", page);
        test::PagesGui::CallSlot<void()>(mover, "StartAnimation");
        FakeSlider& fake = *mover.GetFakeSliders()[0];
        FakeComponent& box = *mover.GetFakeComponents()[0];
        for (std::size_t tick = 0; tick < c.values.size(); ++tick)
        {
            // Index 0 checks the state left by StartAnimation itself, so no tick is run before it.
            if (tick > 0)
                mover.timerCallback();
            EXPECT_NEAR(fake.mCurrentValue, c.values[tick], 1e-5f) << "tick " << tick;
            EXPECT_NEAR(box.getAlpha(), c.alphas[tick], 0.003f) << "tick " << tick;
        }
    }
}

// The fakes lie over their real components, also when those are not the overlay's children, follow
// them when they moved before a start, and are the overlay's frontmost children.
TEST_F(KnobMoverTest, TheFakesCoverTheirRealComponentsInFrontOfTheOverlay)
{
    // The overlay gets a child of its own.
    const std::string withChild = kPage.substr(0, kPage.find("/>")) + R"(><smartcomponent title="under" x="0" y="0"
        w="400" h="400"/></smartcomponent>)" + kPage.substr(kPage.find("/>") + 2);
    // The page edit above relies on the overlay being the first element of kPage: the first "/>"
    // is then the overlay's own and is replaced by a child and a closing tag.
    KnobMover& mover = Make(R"(time-ms="400" nb-step="4" type="show")",
                            R"(<knob title="knob"/><smartcomponent title="box"/>)", withChild);
    SmartComponent& overlay = *mover.GetOverlay();
    FakeSlider& fake = *mover.GetFakeSliders()[0];
    FakeComponent& box = *mover.GetFakeComponents()[0];
    // The overlay lies at 0, 0, so a real component's position on the page and its fake's position
    // inside the overlay are the same numbers.
    EXPECT_EQ(fake.getBounds(), juce::Rectangle<int>(10, 10, 60, 60));
    EXPECT_EQ(box.getBounds(), juce::Rectangle<int>(10, 100, 20, 20));
    // JUCE orders children from back to front, so a higher index is nearer the viewer. The
    // overlay's own child keeps index 0 and the two fakes follow it.
    ASSERT_EQ(overlay.getNumChildComponents(), 3);
    EXPECT_EQ(overlay.getChildComponent(1), &fake) << "in front of the overlay's own child";
    EXPECT_EQ(overlay.getChildComponent(2), &box);

    // The real knob moves after its fake was made, and StartAnimation has to bring the fake to the
    // new bounds.
    mBuilder->FindComponent("knob")->setBounds(30, 40, 50, 50);
    test::PagesGui::CallSlot<void()>(mover, "StartAnimation");
    EXPECT_EQ(fake.getBounds(), juce::Rectangle<int>(30, 40, 50, 50));
}

// A child's "title" has its string constants expanded; "time-ms" and "nb-step" are plain decimal
// texts: their leading number counts, a constant's name is no number.
TEST_F(KnobMoverTest, TitlesReadConstantsAndTheCountsArePlainDecimals)
{
    // "100ms" reads as 100 and "4x" as 4, which gives the 25 ms interval checked below. The title
    // "KNOB" is replaced by the constant's text "knob" before the component is looked up.
    KnobMover& mover = Make(R"(time-ms="100ms" nb-step="4x" type="show")", R"(<knob title="KNOB"/>)", kPage,
                            R"(<with src="KNOB" string="knob">)");
    ASSERT_EQ(mover.GetFakeSliders().size(), 1u);
    EXPECT_EQ(mover.GetFakeSliders()[0]->getName(), "Fake knob");
    test::PagesGui::CallSlot<void()>(mover, "StartAnimation");
    EXPECT_EQ(mover.getTimerInterval(), 25);

    // "STEPS" is a defined constant with the value 4, but nb-step does not look it up. The text
    // has no leading number, so it fails the minimum of 1.
    mActions = R"(<with src="STEPS" double="4"><knob-mover title="km" component="overlay" time-ms="100" nb-step="STEPS"
        type="show"/></with>)";
    ExpectLocatedText(BuildError(kPage), "[Fake Animator] nb-step must be at least 1", "actions/KnobMover");
}

} // namespace
