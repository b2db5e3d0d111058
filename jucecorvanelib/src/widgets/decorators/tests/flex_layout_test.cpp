// The flex container built from GUI documents: rows, columns, wrapping, the even spread JUCE
// lacks, grown items, hidden children and containers, its word errors, and the adapted length
// with and without an animation driven by a test clock.

#include "jucecorvanelib/src/widgets/decorators/Flex.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"
#include "jucecorvanelib/src/widgets/tests/helpers/SignalListen.h"
#include "jucecorvanelib/src/DeclarativeUI/IWindowResizer.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"

#include "jucecorvanelib/src/builder/ViewComp.h"
#include "jucecorvanelib/src/DeclarativeUI/GLRenderState.h"
#include "jucecorvanelib/src/Utils/AttributeValue.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

class RootView : public ViewComp
{
public:
    RootView() : ViewComp("root") {}
};

// Builds flex containers from small documents and compares the bounds their children end up with.
// Time is not awaited: tests of animations replace the clock and call timerCallback() themselves.
class FlexTest : public ::testing::Test
{
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { mRoot.DeleteAllChildren(); }
    /// A fresh root and builder for the next document.
    void Reset()
    {
        // Ends the life of the previous document's components, so a Flex& from an earlier Build()
        // is invalid from here on.
        mRoot.DeleteAllChildren();
        // Some tests depend on this size: the record of a 40 pixel high container, for example, is
        // 40 / 300 of its parent.
        mRoot.setSize(400, 300);
        mBuilderPtr = std::make_unique<test::WidgetTestBuilder>(&mRoot);
    }

    /// Builds `body` inside the root's components and returns the container "F".
    Flex& Build(const std::string& body)
    {
        const bool built = mBuilder().BuildText("<rootnode><components x=\"0\" y=\"0\" w=\"PW\" h=\"PH\">" + body +
                                              "</components></rootnode>");
        EXPECT_TRUE(built) << mBuilder().GetLastError();
        auto* flex = dynamic_cast<Flex*>(mBuilder().FindComponent("F"));
        // The exception ends the test as a failure instead of letting it go on with a null
        // container; the builder's error has been logged by then.
        if (flex == nullptr)
            throw std::runtime_error("no container");
        return *flex;
    }
    juce::Rectangle<int> Bounds(const std::string& name)
    {
        SmartComponent* c = mBuilder().FindComponent(name);
        // An unknown title gives an empty rectangle, so the comparison in the test fails instead
        // of a null pointer being followed.
        return c != nullptr ? c->getBounds() : juce::Rectangle<int>();
    }
    /// Resizes a child as a widget does: its record in the container first, then its bounds.
    void Resize(const std::string& name, int w, int h)
    {
        SmartComponent* c = mBuilder().FindComponent(name);
        auto* parent = dynamic_cast<SmartComponent*>(c->getParentComponent());
        // The setSize() below makes the container lay out again, so its record must hold the new
        // size by then; in the other order the layout would still work with the old one.
        parent->SetChildLayoutBounds(c, c->getX(), c->getY(), w, h);
        c->setSize(w, h);
    }
    // The position is 0, 0 throughout, because the container decides where the item goes.
    static std::string Box(const std::string& name, int w, int h, const std::string& extra = {})
    {
        return "<smartcomponent title=\"" + name + "\" x=\"0\" y=\"0\" w=\"" + std::to_string(w) + "\" h=\"" +
               std::to_string(h) + "\" " + extra + "/>";
    }

    // Comes before the root and the builder, so that JUCE is running for the whole of their lives.
    juce::ScopedJuceInitialiser_GUI mJuce;
    RootView mRoot;
    std::unique_ptr<test::WidgetTestBuilder> mBuilderPtr;
    test::WidgetTestBuilder& mBuilder() { return *mBuilderPtr; }
};

TEST_F(FlexTest, PlacesItemsAlongTheAxis)
{
    struct Case
    {
        const char* what;
        std::string container;
        std::vector<juce::Rectangle<int>> expected; // of A, B, C
    };
    const std::string items = Box("A", 30, 10) + Box("B", 40, 20) + Box("C", 50, 15);
    // The items are 30, 40 and 50 long, 120 in all. Wrapping at 80, A and B fill 70 and C goes to
    // a second line below B's height of 20. Spread evenly in 200, the free 80 makes four gaps of
    // 20, so B starts at 20 + 30 + 20 = 70. Centred, 40 is left at each end, and C's cross
    // position (30 - 15) / 2 = 7.5 becomes 7.
    const Case cases[] = {
        {"row", "<flex-horizontal title=\"F\" x=\"0\" y=\"0\" w=\"200\" h=\"30\" align-items=\"flex-start\">",
         {{0, 0, 30, 10}, {30, 0, 40, 20}, {70, 0, 50, 15}}},
        {"column", "<flex-vertical title=\"F\" x=\"0\" y=\"0\" w=\"100\" h=\"100\" align-items=\"flex-start\">",
         {{0, 0, 30, 10}, {0, 10, 40, 20}, {0, 30, 50, 15}}},
        {"wrap", "<flex-horizontal title=\"F\" x=\"0\" y=\"0\" w=\"80\" h=\"100\" wrap=\"wrap\" align-items=\"flex-start\">",
         {{0, 0, 30, 10}, {30, 0, 40, 20}, {0, 20, 50, 15}}},
        {"space-evenly", "<flex-horizontal title=\"F\" x=\"0\" y=\"0\" w=\"200\" h=\"30\" horizontal-align=\"space-evenly\" "
                         "align-items=\"flex-start\">",
         {{20, 0, 30, 10}, {70, 0, 40, 20}, {130, 0, 50, 15}}},
        {"centred", "<flex-horizontal title=\"F\" x=\"0\" y=\"0\" w=\"200\" h=\"30\" horizontal-align=\"center\" "
                    "align-items=\"center\">",
         {{40, 10, 30, 10}, {70, 5, 40, 20}, {110, 7, 50, 15}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // rfind with position 0 tests for a prefix; the closing tag has to match the one the case
        // opened.
        const std::string close = c.container.rfind("<flex-h", 0) == 0 ? "</flex-horizontal>" : "</flex-vertical>";
        Build(c.container + items + close);
        EXPECT_EQ(Bounds("A"), c.expected[0]);
        EXPECT_EQ(Bounds("B"), c.expected[1]);
        EXPECT_EQ(Bounds("C"), c.expected[2]);
        Reset();
    }
}

TEST_F(FlexTest, AGrownItemTakesTheFreeLengthAndKeepsItsPreferredHeight)
{
    Build("<flex-horizontal title=\"F\" x=\"0\" y=\"0\" w=\"200\" h=\"40\" align-items=\"flex-start\">" + Box("A", 30, 10) +
          Box("B", 40, 20, "flex=\"1\"") + Box("C", 50, 15) + "</flex-horizontal>");
    // A and C leave 200 - 30 - 50 = 120, and B, the one item with a flex factor, takes it all.
    // With "flex-start" the items are not stretched, so B stays 20 high in a container of 40.
    EXPECT_EQ(Bounds("B"), juce::Rectangle<int>(30, 0, 120, 20));
    EXPECT_EQ(Bounds("C"), juce::Rectangle<int>(150, 0, 50, 15));
}

TEST_F(FlexTest, HiddenChildrenAndHiddenContainers)
{
    Flex& flex = Build("<flex-horizontal title=\"F\" x=\"0\" y=\"0\" w=\"200\" h=\"40\" align-items=\"flex-start\">" +
                       Box("A", 30, 10) + Box("B", 40, 20) + Box("C", 50, 15) + "</flex-horizontal>");
    mBuilder().FindComponent("B")->setVisible(false);
    EXPECT_EQ(Bounds("C").getX(), 30) << "a hidden child takes no space, at once";
    mBuilder().FindComponent("B")->setVisible(true);
    EXPECT_EQ(Bounds("C").getX(), 70);

    flex.SetIgnoreVisibleState(true);
    mBuilder().FindComponent("B")->setVisible(false);
    // The layout is asked for by hand, because with the visible state ignored the hiding of B does
    // not start one.
    flex.PerformLayout();
    EXPECT_EQ(Bounds("C").getX(), 70) << "ignored visible state keeps the place";
    // The setter does not lay out: B is still hidden, and C would otherwise move to 30 before the
    // next check.
    flex.SetIgnoreVisibleState(false);

    flex.setVisible(false);
    // The new length of A is recorded while the container is hidden, but the places stay as the
    // last layout left them.
    Resize("A", 60, 10);
    EXPECT_EQ(Bounds("C").getX(), 70) << "a hidden container does not lay out";
    flex.setVisible(true);
    // B is still hidden, so C follows directly after A's new 60 pixels.
    EXPECT_EQ(Bounds("C").getX(), 60) << "it lays out when shown";

    flex.setVisible(false);
    flex.SetIgnoreOwnVisibleState(true);
    // The container is still hidden, yet with this setting the change of A moves C at once.
    Resize("A", 10, 10);
    EXPECT_EQ(Bounds("C").getX(), 10) << "ignoring its own visible state";
}

TEST_F(FlexTest, WordsOutsideTheirTablesAreErrors)
{
    // Each entry pairs one attribute outside its table with the message that names the attribute
    // and the word.
    for (const auto& [attributes, message] :
         std::vector<std::pair<std::string, std::string>>{{"horizontal-align=\"middle\"", "horizontal-align: 'middle' doesn't exist."},
                                                          {"wrap=\"yes\"", "wrap: 'yes' doesn't exist."},
                                                          {"align-items=\"baseline\"", "align-items: 'baseline' doesn't exist."}})
    {
        EXPECT_FALSE(mBuilder().BuildText("<rootnode><components x=\"0\" y=\"0\" w=\"PW\" h=\"PH\"><flex-horizontal title=\"F\" "
                                        "x=\"0\" y=\"0\" w=\"10\" h=\"10\" " +
                                        attributes + "/></components></rootnode>"));
        EXPECT_NE(mBuilder().GetLastError().find(message), std::string::npos) << mBuilder().GetLastError();
        // The message must also carry its source location, given as a path directly under widgets.
        EXPECT_NE(mBuilder().GetLastError().find("(jucecorvanelib/src/widgets/Flex:"), std::string::npos)
            << mBuilder().GetLastError();
        Reset();
    }
    // The cross-axis word is not read.
    Flex& flex = Build("<flex-horizontal title=\"F\" x=\"0\" y=\"0\" w=\"10\" h=\"10\" vertical-align=\"middle\"/>");
    // The two defaults differ: a container read from a document animates over 200 ms, one
    // constructed in code over 500 ms.
    EXPECT_EQ(flex.GetAnimationDuration(), 200);
    EXPECT_EQ(Flex("code").GetAnimationDuration(), 500);
}

TEST_F(FlexTest, ReverseTurnsTheTagsDirection)
{
    using D = juce::FlexBox::Direction;
    // The tag fixes the axis and "reverse" the sense along it, so the four combinations give four
    // different directions.
    for (const auto& [tag, reverse, direction] :
         {std::tuple{"flex-horizontal", "0", D::row}, std::tuple{"flex-horizontal", "1", D::rowReverse},
          std::tuple{"flex-vertical", "0", D::column}, std::tuple{"flex-vertical", "1", D::columnReverse}})
    {
        Flex& flex = Build(std::string("<") + tag + " title=\"F\" x=\"0\" y=\"0\" w=\"10\" h=\"10\" reverse=\"" +
                           reverse + "\"/>");
        EXPECT_EQ(flex.GetFlexBox().flexDirection, direction) << tag << " reverse " << reverse;
        Reset();
    }
}

TEST_F(FlexTest, AnimationNumbersAreExpressionsOverTheConstants)
{
    // The constant must be in the table before Build(), because the expressions are evaluated
    // while the document is read. 350 / 7 gives the 50 frames per second.
    mBuilder().GetShared().mDoubleConstants["ANIM_MS"] = 350.0;
    Flex& flex = Build("<flex-horizontal title=\"F\" x=\"0\" y=\"0\" w=\"10\" h=\"10\" "
                       "animation-duration=\"ANIM_MS\" animation-frames-per-second=\"ANIM_MS / 7\"/>");
    EXPECT_EQ(flex.GetAnimationDuration(), 350);
    EXPECT_EQ(flex.GetFramesPerSecond(), 50);
}

TEST_F(FlexTest, AdaptsItsLengthAtOnceOrAnimated)
{
    // The clock lambda captures this by reference, so adding to it moves the container's time.
    std::int32_t now = 1000;
    const std::string items = Box("A", 30, 10) + Box("B", 40, 20);
    Flex& flex = Build("<flex-horizontal title=\"F\" x=\"0\" y=\"0\" w=\"200\" h=\"40\" adapt-to-children-length=\"1\">" + items +
                       "</flex-horizontal>");
    // A and B end at 30 + 40 = 70.
    EXPECT_EQ(flex.getWidth(), 71) << "the last item's far edge plus one";
    Reset();

    // The declared width 71 already equals the adapted one, so building the document leaves no
    // animation to run before the clock is replaced.
    Flex& animated = Build("<flex-horizontal title=\"F\" x=\"0\" y=\"0\" w=\"71\" h=\"40\" adapt-to-children-length=\"1\" "
                           "animate-resize=\"1\" easing-type=\"Linear\">" +
                           items + "</flex-horizontal>");
    animated.SetClock([&] { return now; });
    // The new target is 30 + 140 + 1 = 171.
    Resize("B", 140, 20);
    ASSERT_TRUE(animated.IsAnimating());
    EXPECT_EQ(animated.getWidth(), 71) << "the length moves only with the timer";
    now += 100;
    animated.timerCallback();
    EXPECT_EQ(animated.getWidth(), 71 + 50) << "half of 200 ms: half of the 100 px";
    // 250 ms have now passed, more than the duration of 200. The length must stop at the target
    // instead of overshooting, and the timer must end with the animation.
    now += 150;
    animated.timerCallback();
    EXPECT_EQ(animated.getWidth(), 171);
    EXPECT_FALSE(animated.IsAnimating());
    EXPECT_FALSE(animated.isTimerRunning());

    // A child resized mid-way cancels the animation, which starts again from the current length.
    Resize("B", 40, 20);
    ASSERT_TRUE(animated.IsAnimating());
    now += 100;
    animated.timerCallback();
    EXPECT_EQ(animated.getWidth(), 121);
    // The target is now 10 + 40 + 1 = 51. The animation takes 121 as its new start and the current
    // time as its beginning, so a full 200 ms later it is complete.
    Resize("A", 10, 10);
    EXPECT_TRUE(animated.IsAnimating());
    now += 200;
    animated.timerCallback();
    EXPECT_EQ(animated.getWidth(), 51) << "from 121 to the new content length";

    // Without a frame rate there is no timer to move it: it resizes at once.
    animated.SetFramesPerSecond(0);
    // The target 30 + 40 + 1 = 71 is reached without any call of timerCallback().
    Resize("A", 30, 10);
    EXPECT_FALSE(animated.IsAnimating());
    EXPECT_EQ(animated.getWidth(), 71);
}

// While the builder switches resolution the adapted length is taken at once, even with
// "animate-resize"; outside a switch the same change animates.
TEST_F(FlexTest, NoAnimationStartsWhileTheResolutionChanges)
{
    Flex& flex = Build("<flex-horizontal title=\"F\" x=\"0\" y=\"0\" w=\"71\" h=\"40\" adapt-to-children-length=\"1\" "
                       "animate-resize=\"1\" easing-type=\"Linear\">" +
                       Box("A", 30, 10) + Box("B", 40, 20) + "</flex-horizontal>");
    // A listener that runs a given action in the middle of the switch, the one moment at which the
    // suppressed animation can be observed.
    struct DuringSwitch : IWindowResizer
    {
        std::function<void()> mAction;
        void OnResolutionChanged() override { mAction(); }
    } duringSwitch;
    duringSwitch.mAction = [&] {
        // Confirms that the action really runs inside the switch; otherwise the checks below would
        // prove nothing.
        EXPECT_TRUE(mBuilder().IsChangingResolution());
        Resize("B", 140, 20);
    };
    // The entry has the same 400 x 300 as the root.
    mBuilder().GetShared().mResolutions = {ResolutionEntry{"100%", "", 400, 300}};
    mBuilder().AddResolutionListener(&duringSwitch);
    EXPECT_TRUE(mBuilder().SetResolution("100%"));
    // The listener is a local object and the builder outlives it, so it has to be taken off before
    // the test ends.
    mBuilder().RemoveResolutionListener(&duringSwitch);
    EXPECT_FALSE(flex.IsAnimating());
    EXPECT_EQ(flex.getWidth(), 171) << "resized at once";
    // The same kind of change, now after SetResolution() has returned, must animate.
    Resize("B", 40, 20);
    EXPECT_TRUE(flex.IsAnimating()) << "no switch running";
}

// After each layout: the rotation is applied again about the new centre, then "HeightChanged"
// and "WidthChanged" carry the container's size, in that order.
TEST_F(FlexTest, EachLayoutTurnsAboutTheNewCentreAndAnnouncesTheSize)
{
    Flex& flex = Build("<flex-horizontal title=\"F\" x=\"10\" y=\"20\" w=\"200\" h=\"40\" adapt-to-children-length=\"1\">" +
                       Box("A", 30, 10) + Box("B", 40, 20) + "</flex-horizontal>");
    ASSERT_EQ(flex.getWidth(), 71);
    // Both signals are created before anything listens to them.
    ASSERT_TRUE(flex.CreateSignal("HeightChanged"));
    ASSERT_TRUE(flex.CreateSignal("WidthChanged"));
    std::vector<std::string> heard;
    const auto height = test::ListenTo<void(int)>(flex, "HeightChanged",
                                                 [&](int h) { heard.push_back("height " + std::to_string(h)); });
    const auto width = test::ListenTo<void(int)>(flex, "WidthChanged",
                                                [&](int w) { heard.push_back("width " + std::to_string(w)); });
    flex.SetRotation(90.0f);
    // Changes the container's width from 71 to 171, which moves its centre while the rotation is
    // in force.
    Resize("B", 140, 20);
    ASSERT_EQ(flex.getWidth(), 171);
    // The exact list also shows that this one resize announced each size once and that
    // SetRotation() announced nothing.
    EXPECT_EQ(heard, (std::vector<std::string>{"height 40", "width 171"}));
    // The factor turns degrees into radians. The halves are integer divisions, 171 / 2 = 85, so
    // for the container at (10, 20) the centre is (95, 40); before the resize it was (45, 40).
    const juce::AffineTransform expected = juce::AffineTransform::rotation(
        90.0f * 0.017453294f, static_cast<float>(flex.getX() + 171 / 2), static_cast<float>(flex.getY() + 40 / 2));
    // The origin is away from both centres, so a rotation about the old one would carry it to a
    // clearly different point.
    const juce::Point<float> probe(0.0f, 0.0f);
    EXPECT_LT(probe.transformedBy(flex.getTransform()).getDistanceFrom(probe.transformedBy(expected)), 1e-3f)
        << "about the new centre";
    flex.SetRotation(0.0f);
}

// A child shown or hidden stops a running animation; the new one starts from the length
// reached so far.
TEST_F(FlexTest, AChildHiddenMidWayAnimatesAgainFromTheCurrentLength)
{
    std::int32_t now = 1000;
    Flex& flex = Build("<flex-horizontal title=\"F\" x=\"0\" y=\"0\" w=\"71\" h=\"40\" adapt-to-children-length=\"1\" "
                       "animate-resize=\"1\" easing-type=\"Linear\">" +
                       Box("A", 30, 10) + Box("B", 40, 20) + "</flex-horizontal>");
    flex.SetClock([&] { return now; });
    Resize("B", 140, 20);
    // Half of the way from 71 to 171.
    now += 100;
    flex.timerCallback();
    ASSERT_EQ(flex.getWidth(), 121);
    // With A gone the target is 140 + 1 = 141. Had the new animation kept the first start of 71,
    // the value after another 100 ms would be 106 instead of 131.
    mBuilder().FindComponent("A")->setVisible(false);
    ASSERT_TRUE(flex.IsAnimating());
    now += 100;
    flex.timerCallback();
    EXPECT_EQ(flex.getWidth(), 131) << "half way from 121 to 141, B's far edge plus one";
}

// A watched element reporting its deletion stops the running animation like a hidden child: the
// next one starts from the length reached so far.
TEST_F(FlexTest, AWatchedElementDeletedMidWayAnimatesAgainFromTheCurrentLength)
{
    std::int32_t now = 1000;
    Flex& flex = Build("<flex-horizontal title=\"F\" x=\"0\" y=\"0\" w=\"71\" h=\"40\" adapt-to-children-length=\"1\" "
                       "animate-resize=\"1\" easing-type=\"Linear\">" +
                       Box("A", 30, 10) + Box("B", 40, 20) + "</flex-horizontal>");
    flex.SetClock([&] { return now; });
    auto watched = std::make_unique<SmartComponent>("W");
    // "W" is not a child of the container; it is merely watched, so its deletion changes nothing
    // about the content length.
    watched->AddListener(&flex);
    Resize("B", 140, 20);
    now += 100;
    flex.timerCallback();
    ASSERT_EQ(flex.getWidth(), 121);
    // Destroying it reaches the container as a listener. The target stays 171, but start and time
    // begin anew at 121; the first animation would have arrived at 171 after the next 100 ms.
    watched.reset();
    ASSERT_TRUE(flex.IsAnimating());
    now += 100;
    flex.timerCallback();
    EXPECT_EQ(flex.getWidth(), 146) << "half way from 121 to 171, not the end of the first animation";
}

// Besides its children's own events, the container lays out again when whether it is showing
// really changes, and on a layout refresh, which then reaches the nested containers.
TEST_F(FlexTest, TheShowingStateAndALayoutRefreshLayItOutAgain)
{
    // G is an item of F and a container itself, so one test can see both whether F lays out and
    // whether that reaches the level below.
    Flex& flex = Build("<flex-horizontal title=\"F\" x=\"0\" y=\"0\" w=\"200\" h=\"40\" align-items=\"flex-start\">" +
                       Box("A", 30, 10) +
                       "<flex-horizontal title=\"G\" x=\"0\" y=\"0\" w=\"100\" h=\"20\" align-items=\"flex-start\">" +
                       Box("C", 20, 10) + Box("D", 20, 10) + "</flex-horizontal></flex-horizontal>");
    ASSERT_EQ(Bounds("G").getX(), 30);
    ASSERT_EQ(Bounds("D").getX(), 20);
    // Children keeping their places when hidden do not lay out on their own showing events, so
    // these are the containers' own hooks. Moving an element is no event a container follows.
    flex.SetIgnoreVisibleState(true);
    dynamic_cast<Flex&>(*mBuilder().FindComponent("G")).SetIgnoreVisibleState(true);
    // Moves G and D away from their places by hand. A layout shows itself by bringing them back to
    // 30 and 20; without one they stay at 150 and 70.
    const auto displace = [&] {
        mBuilder().FindComponent("G")->setTopLeftPosition(150, 0);
        mBuilder().FindComponent("D")->setTopLeftPosition(70, 0);
    };
    struct Step
    {
        const char* what;
        std::function<void()> run;
        int gx, dx; // where G and D are afterwards
    };
    // The order matters, since each step starts from the showing state left by the one before. The
    // second call repeats the state and must do nothing; the third changes it and lays out again,
    // even though it reports the container as hidden.
    const Step steps[] = {
        {"shown", [&] { flex.ShowingStateChanged(true); }, 30, 20},
        {"shown again", [&] { flex.ShowingStateChanged(true); }, 150, 70},
        {"hidden", [&] { flex.ShowingStateChanged(false); }, 30, 20},
        {"refresh", [&] { flex.RefreshLayout(); }, 30, 20},
    };
    for (const Step& step : steps)
    {
        displace();
        step.run();
        // G back in place shows that the outer container laid out, D that the nested one did too.
        EXPECT_EQ(Bounds("G").getX(), step.gx) << step.what;
        EXPECT_EQ(Bounds("D").getX(), step.dx) << step.what;
    }
}

TEST_F(FlexTest, DefaultsFullWidthItemsAndTheMeasuringLength)
{
    // Without "align-items" the items stretch, without "align-content" lines start at the top; a
    // child as wide as its container follows it.
    Flex& column = Build("<flex-vertical title=\"F\" x=\"0\" y=\"0\" w=\"120\" h=\"100\">" + Box("A", 30, 10) +
                         "<smartcomponent title=\"B\" x=\"0\" y=\"0\" w=\"PW\" h=\"20\"/></flex-vertical>");
    EXPECT_EQ(column.GetFlexBox().alignItems, juce::FlexBox::AlignItems::stretch);
    EXPECT_EQ(column.GetFlexBox().alignContent, juce::FlexBox::AlignContent::flexStart);
    // B was declared as wide as the container at 120, so it has to become 150 after this.
    column.setSize(150, 100);
    column.PerformLayout();
    EXPECT_EQ(Bounds("B").getWidth(), 150) << "relative width 1 keeps the container's width";
    Reset();

    Flex& empty = Build("<flex-horizontal title=\"F\" x=\"0\" y=\"0\" w=\"200\" h=\"40\" adapt-to-children-length=\"1\"/>");
    // Without items the far edge is 0, and the added pixel leaves a length of 1.
    EXPECT_EQ(empty.getWidth(), 1);
    Reset();

    // Centred in the 100000-pixel measuring length: the adapted length follows the far edge found there.
    Flex& centred = Build("<flex-horizontal title=\"F\" x=\"0\" y=\"0\" w=\"200\" h=\"40\" horizontal-align=\"center\" "
                          "align-items=\"flex-start\" adapt-to-children-length=\"1\">" +
                          Box("A", 30, 10) + Box("B", 40, 20) + "</flex-horizontal>");
    // A and B together take 70, so A starts at 49965. The far edge is 50035 and the container
    // becomes 50036 wide.
    EXPECT_EQ(Bounds("A").getX(), (100000 - 70) / 2);
    EXPECT_EQ(centred.getWidth(), (100000 - 70) / 2 + 70 + 1);
}

TEST_F(FlexTest, ACodeBuiltContainerAnimatesOverItsOwnDuration)
{
    std::int32_t now = 0;
    // The container is put together by calls instead of a document, so the constructor's defaults
    // apply and its duration is 500 ms.
    auto* flex = new Flex("F");
    flex->setBounds(0, 0, 50, 300);
    // As for any child, the container is entered both in the parent's own records and as a JUCE
    // child component.
    mRoot.AddChild(flex);
    mRoot.addAndMakeVisible(flex);
    flex->SetDirection(juce::FlexBox::Direction::column);
    flex->SetAdaptToChildrenLength(true);
    flex->SetAnimateResize(true);
    flex->SetEasingType(0);
    flex->SetRootView(&mRoot);
    // The clock is set before the item is added and the loading step runs, so an animation started
    // there begins at time 0.
    flex->SetClock([&] { return now; });
    auto* item = new SmartComponent("I");
    // An item 99 high gives a target of 99 + 1 = 100.
    item->setBounds(0, 0, 50, 99);
    flex->AddChild(item);
    flex->addAndMakeVisible(item);
    flex->InitAfterAllGUILoaded();
    // A column without wrapping is measured along its height.
    ASSERT_TRUE(flex->IsMeasuringVertically());
    ASSERT_TRUE(flex->IsAnimating());
    now += 250;
    flex->timerCallback();
    EXPECT_EQ(flex->getHeight(), 200) << "half of 500 ms from 300 to 100";
}


// Adapting rewrites only the measuring axis of the container's record in its parent: the height
// keeps its exact fraction, so a later parent resize still gives the height first declared.
TEST_F(FlexTest, AdaptingKeepsTheOtherAxisOfItsRecordInTheParent)
{
    Flex& flex = Build("<flex-horizontal title=\"F\" x=\"0\" y=\"0\" w=\"200\" h=\"40\" is-resizing=\"1\" "
                       "adapt-to-children-length=\"1\">" +
                       Box("A", 30, 10) + Box("B", 40, 20) + "</flex-horizontal>");
    auto* parent = dynamic_cast<SmartComponent*>(flex.getParentComponent());
    ASSERT_NE(parent, nullptr);
    // The record as declared is kept for an exact comparison after the container has adapted.
    const auto declared = parent->GetChildLayoutSizes(&flex);
    ASSERT_TRUE(declared.has_value());
    // A slightly larger parent leaves the height at 40, since 301 * 40 / 300 is about 40.13. A
    // fraction taken again from these pixels would be 40 / 301, a different value, and that makes
    // a rewritten height visible.
    parent->setSize(401, 301);
    parent->UpdateChildrenBounds();
    ASSERT_EQ(flex.getHeight(), 40);
    Resize("B", 140, 20);
    ASSERT_EQ(flex.getWidth(), 171);
    const auto adapted = parent->GetChildLayoutSizes(&flex);
    ASSERT_TRUE(adapted.has_value());
    EXPECT_EQ(adapted->mRelativeHeight, declared->mRelativeHeight);
    EXPECT_EQ(adapted->mScaledHeight, declared->mScaledHeight);
    // The quotient is formed in float and then widened, as the record holds it; a division in
    // double would not compare equal.
    EXPECT_EQ(adapted->mRelativeWidth, static_cast<double>(171.0f / 401.0f));
    EXPECT_EQ(adapted->mScaledWidth, 171.0);
    // The large parent magnifies the difference: the declared fraction gives 400, while 40 / 301
    // would give about 398.7.
    parent->setSize(3000, 3000);
    parent->UpdateChildrenBounds();
    EXPECT_EQ(flex.getHeight(), 400) << "40 / 300 of the parent, not 40 / 301";
}

// The attribute table: every entry with its default, and the direction and wrap setters, which
// also choose the measuring axis again.
TEST_F(FlexTest, TheAttributeTableAndItsMeasuringSetters)
{
    Flex flex("code");
    const AttributesDescription& table = flex.GetAttributesDescription();
    // Name, type and default of the container's own entries. The word attributes are listed as Int
    // because the table holds them as numbers.
    const std::tuple<const char*, AttributeType, AttributeValue> entries[] = {
        {"direction", AttributeType::Int, AttributeValue(int64_t{0})},
        {"wrap", AttributeType::Int, AttributeValue(int64_t{0})},
        {"vertical-align", AttributeType::Int, AttributeValue(int64_t{0})},
        {"align-items", AttributeType::Int, AttributeValue(int64_t{0})},
        {"horizontal-align", AttributeType::Int, AttributeValue(int64_t{0})},
        {"ignore-visible-state", AttributeType::Bool, AttributeValue(false)},
        {"ignore-own-visible-state", AttributeType::Bool, AttributeValue(false)},
        {"force-scale-resize", AttributeType::Bool, AttributeValue(true)},
        {"adapt-to-children-length", AttributeType::Bool, AttributeValue(false)},
        {"animate-resize", AttributeType::Bool, AttributeValue(false)},
        {"animation-duration", AttributeType::Int, AttributeValue(int64_t{500})},
        {"easing-type", AttributeType::Int, AttributeValue(int64_t{2})},
        {"animation-frames-per-second", AttributeType::Int, AttributeValue(int64_t{1000})},
    };
    for (const auto& [name, type, value] : entries)
    {
        SCOPED_TRACE(name);
        const AttributeInfo& info = table.GetAttributeInfo(name);
        EXPECT_EQ(info.mType, type);
        EXPECT_TRUE(info.mDefault == value);
    }
    for (const auto& [name, info] : SmartComponent("base").GetAttributesDescription().GetAttributes())
        EXPECT_EQ(table.GetAttributes().count(name), 1u) << "the component base's " << name;
    // The getters read the object itself, so a newly constructed container must return the same
    // values as the table's defaults.
    EXPECT_EQ(table.GetAttributeInfo("animation-duration").mGetter(flex).ToInt64(), 500);
    EXPECT_EQ(table.GetAttributeInfo("force-scale-resize").mGetter(flex).ToBool(), true);

    using D = juce::FlexBox::Direction;
    using W = juce::FlexBox::Wrap;
    const AttributeInfo& direction = table.GetAttributeInfo("direction");
    const AttributeInfo& wrap = table.GetAttributeInfo("wrap");
    struct Step
    {
        const AttributeInfo& entry;
        int value;
        bool vertically;
    };
    // The steps build on each other. A column measures vertically; once it wraps, its lines stand
    // side by side and it measures horizontally. A wrapping row stacks its lines and measures
    // vertically, an unwrapped row along its width, and an unwrapped column vertically again.
    // Reversing the direction does not change the axis.
    const Step steps[] = {{direction, static_cast<int>(D::column), true},
                          {wrap, static_cast<int>(W::wrap), false},
                          {direction, static_cast<int>(D::rowReverse), true},
                          {wrap, static_cast<int>(W::noWrap), false},
                          {direction, static_cast<int>(D::columnReverse), true}};
    for (const Step& step : steps)
    {
        // Direction and wrap are set through the table alone, so the setters themselves have to
        // choose the measuring axis anew.
        step.entry.mSetter(flex, AttributeValue(int64_t{step.value}));
        EXPECT_EQ(step.entry.mGetter(flex).ToInt64(), step.value);
        EXPECT_EQ(flex.IsMeasuringVertically(), step.vertically) << "after setting " << step.value;
    }
}

// Reversed containers without wrapping measure their content at the first item, which the
// reversed flow puts at the far end.
TEST_F(FlexTest, ReversedContainersMeasureAtTheFirstItem)
{
    const std::string items = Box("A", 30, 10) + Box("B", 40, 20);
    for (const auto& [tag, axis] : {std::pair{"flex-horizontal", false}, std::pair{"flex-vertical", true}})
    {
        SCOPED_TRACE(tag);
        Flex& flex = Build(std::string("<") + tag + " title=\"F\" x=\"0\" y=\"0\" w=\"200\" h=\"200\" reverse=\"1\" " +
                           "align-items=\"flex-start\" adapt-to-children-length=\"1\">" + items + "</" + tag + ">");
        // The reversed flow starts at the far end of the 100000 pixel measuring length: in the row
        // A spans 99970 to 100000 and B lies before it. The container therefore becomes 100001
        // long.
        const juce::Rectangle<int> a = Bounds("A");
        EXPECT_EQ(axis ? flex.getHeight() : flex.getWidth(), (axis ? a.getBottom() : a.getRight()) + 1);
        EXPECT_EQ(axis ? a.getBottom() : a.getRight(), 100000);
        Reset();
    }
}

// Under a scale of 2 the sizes of the items follow the children's layout modes, and their
// minimum, maximum and margins are scaled unless they are unset (-1). A wrapped container measures
// its far edge with the children's own, unscaled margins.
TEST_F(FlexTest, ScaledItemsAndTheWrappedContentLength)
{
    GLRenderState state;
    state.mUIScale = 2.0f;
    state.mDesktopScale = 3.0f;
    // The scales must be in place before Build(), whose layout already uses them.
    mRoot.SetRenderState(&state);
    // The items differ in their scale modes: A keeps the default, S uses the interface scale, D
    // the desktop scale and N none. Together they need less than 300 pixels and stay on one line;
    // as a wrapping row the container adapts its height.
    Flex& flex = Build(
        "<flex-horizontal title=\"F\" x=\"0\" y=\"0\" w=\"300\" h=\"100\" wrap=\"wrap\" align-items=\"flex-start\" "
        "adapt-to-children-length=\"1\">" +
        Box("A", 30, 10, "min-width=\"7\" max-height=\"40\" flex-margin-left=\"1\" flex-margin-bottom=\"5\"") +
        Box("S", 30, 10, "force-scale-resize=\"0\" using-scale=\"1\"") +
        Box("D", 30, 10, "force-scale-resize=\"0\" using-desktop-scale=\"1\" flex-margin-bottom=\"4\"") +
        Box("N", 30, 10, "force-scale-resize=\"0\" flex-margin-bottom=\"4\"") + "</flex-horizontal>");
    const juce::Array<juce::FlexItem>& items = flex.GetFlexBox().items;
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0].width, 60.0f) << "forced: the container's scale";
    // The limits and margins of A are doubled like its size: 7 becomes 14, 40 becomes 80, and the
    // margins 1 and 5 become 2 and 10.
    EXPECT_EQ(items[0].minWidth, 14.0f);
    EXPECT_EQ(items[0].maxWidth, -1.0f) << "unset stays unset";
    EXPECT_EQ(items[0].maxHeight, 80.0f);
    EXPECT_EQ(items[0].margin.left, 2.0f);
    EXPECT_EQ(items[0].margin.bottom, 10.0f);
    EXPECT_EQ(items[1].width, 60.0f) << "using-scale";
    EXPECT_EQ(items[2].width, 45.0f) << "using-desktop-scale: (3 x 30 + 1) / 2";
    EXPECT_EQ(items[2].margin.bottom, 4.0f) << "the desktop factor of the container, 1 here";
    EXPECT_EQ(items[3].width, 30.0f) << "relative to the container";
    EXPECT_EQ(items[3].margin.bottom, 4.0f);
    // The first line holds A (20 high, margin 5) and the others; the far edge is A's 20 + 5 + 1.
    EXPECT_EQ(Bounds("A").getBottom(), 20);
    // Measured with the item's scaled margin of 10 the height would be 31.
    EXPECT_EQ(flex.getHeight(), 26);
    // The render state is a local of this test while the root belongs to the fixture, so the root
    // must let go of it here.
    mRoot.SetRenderState(nullptr);
}

// A released child leaves the container's items and its events; deleting all children empties it.
TEST_F(FlexTest, ReleasedAndDeletedChildren)
{
    std::int32_t now = 1000;
    // The declared width is already 30 + 40 + 50 + 1 = 121, so no animation runs after the build.
    Flex& flex = Build("<flex-horizontal title=\"F\" x=\"0\" y=\"0\" w=\"121\" h=\"40\" adapt-to-children-length=\"1\" "
                       "animate-resize=\"1\" easing-type=\"Linear\" align-items=\"flex-start\">" +
                       Box("A", 30, 10) + Box("B", 40, 20) + Box("C", 50, 15) + "</flex-horizontal>");
    flex.SetClock([&] { return now; });
    ASSERT_FALSE(flex.IsAnimating());
    Resize("A", 60, 10);
    ASSERT_TRUE(flex.IsAnimating()) << "from 121 to 151";
    // An unknown title releases nothing.
    EXPECT_EQ(flex.ReleaseChild("none"), nullptr);
    // The caller owns the released child, hence the unique_ptr; the container keeps records of A
    // and C.
    std::unique_ptr<SmartComponent> released(flex.ReleaseChild("B"));
    ASSERT_NE(released, nullptr);
    EXPECT_EQ(flex.GetNumChildRecords(), 2);
    // Had the container still followed B, this would have begun an animation towards 60 + 50 + 1 =
    // 111, and half way the width would be 116. The value 136 is half way from 121 to 151, so the
    // release did not change the running target either.
    released->setSize(10, 10);
    now += 100;
    flex.timerCallback();
    EXPECT_EQ(flex.getWidth(), 136) << "the released child's resize did not restart the animation";
    now += 100;
    flex.timerCallback();
    ASSERT_FALSE(flex.IsAnimating());
    // With the animation off, the next layout takes the content length without B at once.
    flex.SetAnimateResize(false);
    flex.PerformLayout();
    EXPECT_EQ(Bounds("C").getX(), 60) << "the released child takes no place";
    EXPECT_EQ(flex.getWidth(), 111);

    flex.DeleteAllChildren();
    EXPECT_EQ(flex.GetNumChildRecords(), 0);
    // No items are left from earlier layouts, so the container shrinks to the length of an empty
    // one.
    flex.PerformLayout();
    EXPECT_EQ(flex.getWidth(), 1);
}

} // namespace
