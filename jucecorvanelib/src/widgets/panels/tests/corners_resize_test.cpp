// The corner grips: the constraint rule, the limits of a drag, the nearest resolution, their
// XML, and a drag of each in a fixture GUI (snapshot mode, snapping, following the parent).

#include "jucecorvanelib/src/widgets/panels/ResizableCornerComponent.h"
#include "jucecorvanelib/src/widgets/panels/ScaleCornerComponent.h"
#include "jucecorvanelib/src/widgets/buttons/ButtonBase.h"
#include "jucecorvanelib/src/widgets/tests/helpers/ResizerLook.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetSnapshots.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"

#include "jucecorvanelib/src/DeclarativeUI/IWindowResizer.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"

#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>


#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

// A lowest screen edge far below the heights used here, so that the screen does not limit the drag
// unless a test passes a lower one.
constexpr std::int32_t kTallScreen = 5000;

// Each case passes a proposed and a current rectangle through Constrain. The two ratios decide
// which side gives way: if width to height rises, the height follows the width; if it falls, the
// width follows the height.
TEST(CornerConstraints, ConstrainRule)
{
    struct Case
    {
        const char* what;
        CornerConstraints limits;
        juce::Rectangle<int> proposed, current, expected;
    };
    const CornerConstraints free;
    // The limits contradict each other on purpose: a width of 100 must become 300, although the
    // maximum is 200.
    CornerConstraints minOverMax;
    minOverMax.mMinWidth = 300;
    minOverMax.mMaxWidth = 200;
    // At scale 0.5 the height may double to 1000, so 1040 x 510 only gets its ratio of 2 restored,
    // as 1040 x 520. At scale 1 the starting height of 500 is already the maximum, and the width
    // falls back to 1000 with it.
    const CornerConstraints halfScale = ScaleCornerComponent::DragConstraints({0, 0, 1000, 500}, 0.5f, 0.25f, kTallScreen);
    const CornerConstraints fullScale = ScaleCornerComponent::DragConstraints({0, 0, 1000, 500}, 1.0f, 0.25f, kTallScreen);
    // A proposed height of 0 gives no ratio to compare, so 100 x 0 comes back as it is even though
    // an aspect ratio is set.
    CornerConstraints zeroHeight = free;
    zeroHeight.mAspectRatio = 2.0;
    // From 100 x 50 to 100 x 80 the ratio falls from 2 to 1.25, so the height of 80 is kept and
    // the width becomes 160.
    CornerConstraints widthFollows = free;
    widthFollows.mAspectRatio = 2.0;
    const std::vector<Case> cases = {
        {"free", free, {5, 6, 123, 45}, {0, 0, 10, 10}, {5, 6, 123, 45}},
        {"a minimum wins over a smaller maximum", minOverMax, {0, 0, 100, 10}, {0, 0, 1, 1}, {0, 0, 300, 10}},
        {"scale 0.5: the height follows", halfScale, {0, 0, 1040, 510}, {0, 0, 1000, 500}, {0, 0, 1040, 520}},
        {"scale 1: no taller than the start", fullScale, {0, 0, 1040, 510}, {0, 0, 1000, 500}, {0, 0, 1000, 500}},
        {"below 1 pixel: no aspect correction", zeroHeight, {0, 0, 100, 0}, {0, 0, 100, 50}, {0, 0, 100, 0}},
        {"the width follows when the ratio falls", widthFollows, {0, 0, 100, 80}, {0, 0, 100, 50}, {0, 0, 160, 80}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.limits.Constrain(c.proposed, c.current), c.expected) << c.what;
}

// The limits are fixed from the size at the start of the drag. At scale 0.5 with a minimum scale
// of 0.25, the smallest size is 1000 x 0.25 / 0.5 = 500 by 250, and the greatest height is 500 /
// 0.5 = 1000. The width has no maximum of its own; the aspect ratio limits it through the height.
TEST(CornerConstraints, DragLimits)
{
    const CornerConstraints half = ScaleCornerComponent::DragConstraints({0, 0, 1000, 500}, 0.5f, 0.25f, kTallScreen);
    EXPECT_EQ(half.mMinWidth, 500);
    EXPECT_EQ(half.mMinHeight, 250);
    EXPECT_EQ(half.mMaxHeight, 1000);
    EXPECT_EQ(half.mMaxWidth, CornerConstraints::kNoLimit);
    EXPECT_DOUBLE_EQ(half.mAspectRatio, 2.0);
    // The lower of the two limits counts: 700 from the screen against 1000 from the scale.
    const CornerConstraints lowScreen = ScaleCornerComponent::DragConstraints({0, 0, 1000, 500}, 0.5f, 0.25f, 700);
    EXPECT_EQ(lowScreen.mMaxHeight, 700) << "never below the lowest screen edge";
    const CornerConstraints noDisplay =
        ScaleCornerComponent::DragConstraints({0, 0, 1000, 500}, 0.5f, 0.25f, CornerConstraints::kNoLimit);
    EXPECT_EQ(noDisplay.mMaxHeight, 1000) << "no displays: no screen limit";

    // The resizable corner multiplies its own limits by the scale: 100 and 50 become 200 and 100.
    // Twice 2000000000 does not fit an int, so that maximum drops out and the screen edge at 900
    // is what remains.
    const ResizableCornerComponent uniform("r", "", true, false, false, 100, 50, 2000000000);
    const CornerConstraints scaled = uniform.DragConstraints({0, 0, 300, 100}, 2.0f, 900);
    EXPECT_EQ(scaled.mMinWidth, 200);
    EXPECT_EQ(scaled.mMinHeight, 100);
    EXPECT_EQ(scaled.mMaxHeight, 900) << "a product beyond the int range is no limit";
    EXPECT_DOUBLE_EQ(scaled.mAspectRatio, 3.0);
    // Without the uniform flag the ratio is 0, which means no aspect correction. Here the corner's
    // own maximum of 400 is below the screen edge and wins.
    const ResizableCornerComponent free("f", "", false, false, false, 0, 0, 400);
    EXPECT_DOUBLE_EQ(free.DragConstraints({0, 0, 300, 100}, 1.0f, 900).mAspectRatio, 0.0);
    EXPECT_EQ(free.DragConstraints({0, 0, 300, 100}, 1.0f, 900).mMaxHeight, 400);
}

// The widths are compared as shares of the reference width 1000, so the first list stands for 0.5,
// 1.0 and 1.5. A ratio of 1.04 picks the middle one, and ratios outside the range pick an end. An
// empty list gives -1, which a caller must check before using it as an index.
TEST(CornerConstraints, NearestResolution)
{
    struct Case
    {
        std::vector<int> widths;
        float ratio;
        int chosen;
    };
    for (const Case& c : {Case{{500, 1000, 1500}, 1.04f, 1}, Case{{500, 1000, 1500}, 0.2f, 0}, Case{{500, 1000, 1500}, 9.0f, 2},
                          Case{{500, 1500}, 1.0f, 0} /* a tie: the earlier */, Case{{}, 1.0f, -1}})
        EXPECT_EQ(ScaleCornerComponent::NearestResolution(c.widths, 1000.0f, c.ratio), c.chosen) << c.ratio;
}

/// A window-resizer button that is on and widens the editor by 1000.
class WideningToggle : public ButtonBase, public IWindowResizer
{
public:
    explicit WideningToggle(const std::string& name) : ButtonBase(name) {}
    bool GetToggleState() const override { return mOn; }
    void SetToggleState(bool on) override { mOn = on; }
    void OnResolutionChanged() override {}
    int GetWidthResize() const override { return 1000; }
    bool mOn = true;
};

// Builds a small GUI on a root of 1000 x 500. The JUCE initialiser is declared first so that it
// outlives the components, and the root comes before the builder that points to it. The children
// are deleted in the destructor, while all members still exist.
class CornerGui : public ::testing::Test
{
protected:
    bool Build(const std::string& components, const std::string& resolutions = kResolutions)
    {
        // The size has to be set before the build, because the descriptions compute positions from
        // the parent's width and height.
        mRoot.setSize(1000, 500);
        return mBuilder.BuildText("<rootnode>" + resolutions + "<components x=\"0\" y=\"0\" w=\"PW\" h=\"PH\">" +
                                  components + "</components></rootnode>");
    }
    ~CornerGui() override { mRoot.DeleteAllChildren(); }

    static constexpr const char* kResolutions = "<resolutions><resolution name=\"50%\" w=\"500\" h=\"250\"/>"
                                                "<resolution name=\"100%\" w=\"1000\" h=\"500\"/></resolutions>";
    juce::ScopedJuceInitialiser_GUI mJuce;
    SmartComponent mRoot{"root"};
    test::WidgetTestBuilder mBuilder{&mRoot};
};

// The resizers list holds a name that does not exist, an empty name and the corner itself, which
// is no window resizer. None of them may end up in the list or make the build fail.
TEST_F(CornerGui, ScaleCornerAttributesAndItsGrip)
{
    ASSERT_TRUE(Build("<scalecornercomponent title=\"C\" x=\"PW-16\" y=\"PH-16\" w=\"16\" h=\"16\" min-scale=\"0.5\" "
                      "resizers=\"Nope,,C\"/>"))
        << mBuilder.GetLastError();
    auto* corner = dynamic_cast<ScaleCornerComponent*>(mBuilder.FindComponent("C"));
    ASSERT_NE(corner, nullptr);
    EXPECT_FLOAT_EQ(corner->GetMinScale(), 0.5f);
    EXPECT_TRUE(corner->GetResizers().empty()) << "a missing name and a non-resizer are skipped";
    EXPECT_FLOAT_EQ(corner->GetInitialParentWidth(), 1000.0f);
    EXPECT_EQ(corner->getMouseCursor(), juce::MouseCursor(juce::MouseCursor::BottomRightCornerResizeCursor));

    juce::Image image(juce::Image::ARGB, 16, 16, true);
    {
        juce::Graphics g(image);
        g.fillAll(juce::Colour(0xFF202020u));
        corner->DrawComponent(g);
    }
    KeepWidgetSnapshot(image.rescaled(64, 64, juce::Graphics::lowResamplingQuality), "corners_scale_grip");
    EXPECT_NE(image.getPixelAt(14, 14), juce::Colour(0xFF202020u)) << "a grip line near the corner";
    EXPECT_EQ(image.getPixelAt(2, 2), juce::Colour(0xFF202020u)) << "nothing in the far corner";

    // The position PW-16 is worked out again for the new width: 784 plus the corner's 16 gives
    // 800.
    mRoot.setSize(800, 400);
    EXPECT_EQ(corner->getBounds().getBottomRight(), juce::Point<int>(800, 400)) << "it follows the parent's corner";
}

// Follows one drag from press to release. The offsets count from the point of the press, not from
// the previous drag event, so the second event yields 600 x 300 from the original 1000 x 500 and
// not something smaller than the first result.
TEST_F(CornerGui, ScaleCornerDragAndSnap)
{
    ASSERT_TRUE(Build("<scalecornercomponent title=\"C\" x=\"PW-16\" y=\"PH-16\" w=\"16\" h=\"16\"/>"))
        << mBuilder.GetLastError();
    auto* corner = dynamic_cast<ScaleCornerComponent*>(mBuilder.FindComponent("C"));
    ASSERT_NE(corner, nullptr);
    const juce::Point<float> press(8.0f, 8.0f);
    corner->mouseDown(MouseOn(*corner, press, press));
    EXPECT_TRUE(mRoot.IsSnapshotShown()) << "the root shows its snapshot while the mouse is down";
    // The proposal is 600 x 400, whose ratio of 1.5 is below 2, so the height of 400 stays and the
    // width becomes 800.
    corner->mouseDrag(MouseOn(*corner, press + juce::Point<float>(-400.0f, -100.0f), press));
    EXPECT_EQ(mRoot.getBounds(), juce::Rectangle<int>(0, 0, 800, 400)) << "the width follows the height";
    corner->mouseDrag(MouseOn(*corner, press + juce::Point<float>(-400.0f, -200.0f), press));
    EXPECT_EQ(mRoot.getBounds(), juce::Rectangle<int>(0, 0, 600, 300));
    // The release compares 600 / 1000 = 0.6 with the shares 0.5 and 1.0 of the two resolutions,
    // and the switch then replaces the dragged size.
    corner->mouseUp(MouseOn(*corner, press + juce::Point<float>(-400.0f, -200.0f), press));
    EXPECT_FALSE(mRoot.IsSnapshotShown());
    EXPECT_EQ(mBuilder.GetShared().mCurrentResolution, "50%") << "600 of 1000 is nearest to 500";
    EXPECT_EQ(mRoot.getWidth(), 500) << "the resolution sizes the root";
}

// A resizer that is on adds its width to the reference, so the root's share is 1000 / (1000 +
// 1000) = 0.5 and the smaller resolution is chosen without any movement. The second half covers a
// GUI that lists no resolutions.
TEST_F(CornerGui, ResizersWidenTheReferenceAndAnEmptyListChangesNothing)
{
    mRoot.setSize(1000, 500);
    // The toggle joins the tree before the build, so that the corner finds a component for the
    // name T. It is entered both as a JUCE child and in the root's own child list.
    auto* toggle = new WideningToggle("T");
    mRoot.addAndMakeVisible(toggle);
    mRoot.AddChild(toggle);
    ASSERT_TRUE(Build("<scalecornercomponent title=\"C\" x=\"PW-16\" y=\"PH-16\" w=\"16\" h=\"16\" resizers=\"T\"/>"))
        << mBuilder.GetLastError();
    auto* corner = dynamic_cast<ScaleCornerComponent*>(mBuilder.FindComponent("C"));
    ASSERT_NE(corner, nullptr);
    ASSERT_EQ(corner->GetResizers().size(), 1u);
    const juce::Point<float> press(8.0f, 8.0f);
    corner->mouseDown(MouseOn(*corner, press, press));
    corner->mouseUp(MouseOn(*corner, press, press));
    EXPECT_EQ(mBuilder.GetShared().mCurrentResolution, "50%") << "1000 of 2000 matches 500 of 1000";

    SmartComponent other("other");
    other.setSize(1000, 500);
    test::WidgetTestBuilder bare(&other);
    ASSERT_TRUE(bare.BuildText("<rootnode><components x=\"0\" y=\"0\" w=\"PW\" h=\"PH\"><scalecornercomponent title=\"C\" "
                               "x=\"PW-16\" y=\"PH-16\" w=\"16\" h=\"16\"/></components></rootnode>"))
        << bare.GetLastError();
    auto* lone = dynamic_cast<ScaleCornerComponent*>(bare.FindComponent("C"));
    ASSERT_NE(lone, nullptr);
    // With no resolution to choose, the release must still end the snapshot mode, and the dragged
    // 900 x 450 remains.
    lone->mouseDown(MouseOn(*lone, press, press));
    lone->mouseDrag(MouseOn(*lone, press + juce::Point<float>(-100.0f, -50.0f), press));
    lone->mouseUp(MouseOn(*lone, press + juce::Point<float>(-100.0f, -50.0f), press));
    EXPECT_EQ(other.getBounds(), juce::Rectangle<int>(0, 0, 900, 450)) << "no resolutions: the size stays as dragged";
    EXPECT_FALSE(other.IsSnapshotShown());
    other.DeleteAllChildren();
}

// Drags the same panel of 200 x 100 by (+40, +30) in each mode. Uniform proposes 240 x 130, whose
// ratio is below 2, so the width follows to 130 x 2 = 260. Vertical keeps the width and horizontal
// the height. The mode is compared with case, so "Uniform" counts as no mode, just like an empty
// one.
TEST_F(CornerGui, ResizableCornerModes)
{
    struct Case
    {
        const char* mode;
        bool keepAspect, fixedWidth, fixedHeight;
        juce::Rectangle<int> after; ///< the panel after a (+40, +30) drag
    };
    for (const Case& c : {Case{"uniform", true, false, false, {10, 20, 260, 130}}, Case{"vertical", false, true, false, {10, 20, 200, 130}},
                          Case{"horizontal", false, false, true, {10, 20, 240, 100}},
                          Case{"Uniform", false, false, false, {10, 20, 240, 130}}, Case{"", false, false, false, {10, 20, 240, 130}}})
    {
        // Each case gets a fresh root and builder, so that the panel starts from its declared
        // bounds again.
        SmartComponent root("root");
        root.setSize(1000, 500);
        test::WidgetTestBuilder builder(&root);
        ASSERT_TRUE(builder.BuildText(std::string("<rootnode><components x=\"0\" y=\"0\" w=\"PW\" h=\"PH\">"
                                                  "<smartcomponent title=\"P\" x=\"10\" y=\"20\" w=\"200\" h=\"100\">"
                                                  "<resizablecornercomponent title=\"R\" x=\"PW-10\" y=\"PH-10\" w=\"10\" h=\"10\" "
                                                  "attached_comp=\"P\" resize-min-width=\"50\" resize-max-height=\"2*500\" mode=\"") +
                                      c.mode + "\"/></smartcomponent></components></rootnode>"))
            << builder.GetLastError();
        auto* corner = dynamic_cast<ResizableCornerComponent*>(builder.FindComponent("R"));
        ASSERT_NE(corner, nullptr);
        EXPECT_EQ(corner->IsKeepingAspect(), c.keepAspect) << c.mode;
        EXPECT_EQ(corner->IsFixedWidth(), c.fixedWidth) << c.mode;
        EXPECT_EQ(corner->IsFixedHeight(), c.fixedHeight) << c.mode;
        EXPECT_EQ(corner->GetAttachedName(), "P");
        const juce::Point<float> press(5.0f, 5.0f);
        corner->mouseDown(MouseOn(*corner, press, press));
        corner->mouseDrag(MouseOn(*corner, press + juce::Point<float>(40.0f, 30.0f), press));
        corner->mouseUp(MouseOn(*corner, press + juce::Point<float>(40.0f, 30.0f), press));
        SmartComponent* panel = builder.FindComponent("P");
        EXPECT_EQ(panel->getBounds(), c.after) << c.mode;
        // The corner sits inside the panel it resizes and has to move along, or the next drag
        // would start away from the panel's edge.
        EXPECT_EQ(corner->getBounds().getBottomRight(), panel->getLocalBounds().getBottomRight()) << c.mode;
        root.DeleteAllChildren();
    }
    // The flags after the attached name are uniform, fixed width and fixed height. With one side
    // fixed, the cursor shows the edge that can still move.
    ResizableCornerComponent vertical("v", "", false, true, false, 0, 0, 10);
    EXPECT_EQ(vertical.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::BottomEdgeResizeCursor));
    ResizableCornerComponent horizontal("h", "", false, false, true, 0, 0, 10);
    EXPECT_EQ(horizontal.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::RightEdgeResizeCursor));
}

// An incomplete expression stops the build instead of being taken as 0.
TEST_F(CornerGui, BadSizeExpressionFailsTheElement)
{
    EXPECT_FALSE(Build("<resizablecornercomponent title=\"R\" x=\"0\" y=\"0\" w=\"10\" h=\"10\" resize-min-width=\"2*\"/>"));
    // The expected text includes the file and line that raised the error, so moving that code in
    // the evaluator changes this string too.
    EXPECT_EQ(mBuilder.GetLastErrorMessage(), "Unexpected end in expression:\n2*\n  ^\n(ArithmeticExpression.h:52)")
        << "the expression evaluator's own text";
}

// Both cases press and release at an unchanged 1000 x 500. Switched on, the toggle makes the
// reference 2000 and the share 0.5; switched off, the reference stays 1000 and the share is 1.0.
// The state is set before the press, and a resizer that is off still stays in the corner's list.
TEST_F(CornerGui, OnlyAResizerThatIsOnWidensTheReference)
{
    struct Case
    {
        bool on;
        const char* resolution; // chosen on release at the unchanged 1000 x 500
    };
    for (const Case& c : {Case{true, "50%"}, Case{false, "100%"}})
    {
        SCOPED_TRACE(c.on);
        SmartComponent root("root");
        root.setSize(1000, 500);
        test::WidgetTestBuilder builder(&root);
        auto* toggle = new WideningToggle("T");
        toggle->mOn = c.on;
        root.addAndMakeVisible(toggle);
        root.AddChild(toggle);
        ASSERT_TRUE(builder.BuildText(std::string("<rootnode>") + kResolutions +
                                      "<components x=\"0\" y=\"0\" w=\"PW\" h=\"PH\">"
                                      "<scalecornercomponent title=\"C\" x=\"PW-16\" y=\"PH-16\" w=\"16\" h=\"16\" "
                                      "resizers=\"T\"/></components></rootnode>"))
            << builder.GetLastError();
        auto* corner = dynamic_cast<ScaleCornerComponent*>(builder.FindComponent("C"));
        ASSERT_NE(corner, nullptr);
        ASSERT_EQ(corner->GetResizers().size(), 1u);
        const juce::Point<float> press(8.0f, 8.0f);
        corner->mouseDown(MouseOn(*corner, press, press));
        corner->mouseUp(MouseOn(*corner, press, press));
        EXPECT_EQ(builder.GetShared().mCurrentResolution, c.resolution);
        root.DeleteAllChildren();
    }
}

// The empty resolutions text leaves the scale corner nothing to switch to, so both corners are
// tested on their timing line alone.
TEST_F(CornerGui, EachCornerWritesItsTimingLineOnRelease)
{
    ASSERT_TRUE(Build("<scalecornercomponent title=\"C\" x=\"PW-16\" y=\"PH-16\" w=\"16\" h=\"16\"/>"
                      "<smartcomponent title=\"P\" x=\"10\" y=\"20\" w=\"200\" h=\"100\">"
                      "<resizablecornercomponent title=\"R\" x=\"PW-10\" y=\"PH-10\" w=\"10\" h=\"10\" attached_comp=\"P\"/>"
                      "</smartcomponent>",
                      ""))
        << mBuilder.GetLastError();
    struct Case
    {
        const char* corner;
        const char* line;
    };
    for (const Case& c : {Case{"C", "Reload Cache after ScaleCornerComponent change : "},
                          Case{"R", "Reload Cache after ResizableCornerComponent change : "}})
    {
        SCOPED_TRACE(c.corner);
        SmartComponent* corner = mBuilder.FindComponent(c.corner);
        ASSERT_NE(corner, nullptr);
        // The capture starts after the build, so that the count of exactly one line covers only
        // this press and release.
        LogCapture log({"timing"});
        const juce::Point<float> press(5.0f, 5.0f);
        corner->mouseDown(MouseOn(*corner, press, press));
        EXPECT_FALSE(log.Contains("Reload Cache")) << "written on release only";
        corner->mouseUp(MouseOn(*corner, press, press));
        const std::vector<std::string> lines = log.Lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.line), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("timing"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(" ms"), std::string::npos) << lines[0];
        // The log pads level names to 7 characters. A shorter name is filled with blanks here and
        // a longer one is left as it is.
        std::string level = CLog::LevelName(CLog::kInfo);
        level.resize(std::max<std::size_t>(level.size(), 7), ' ');
        EXPECT_NE(lines[0].find(" | " + level + " | " + c.line), std::string::npos) << "at level info: " << lines[0];
    }
}

using test::ResizerLook;

// The corner is in no window and gets no mouse events, so both flags must be false and the size
// must be that of the component.
TEST_F(CornerGui, TheResizableCornerIsDrawnByTheLookAndFeel)
{
    ASSERT_TRUE(Build("<smartcomponent title=\"P\" x=\"10\" y=\"20\" w=\"200\" h=\"100\">"
                      "<resizablecornercomponent title=\"R\" x=\"PW-12\" y=\"PH-10\" w=\"12\" h=\"10\" "
                      "attached_comp=\"P\"/></smartcomponent>"))
        << mBuilder.GetLastError();
    auto* corner = dynamic_cast<ResizableCornerComponent*>(mBuilder.FindComponent("R"));
    ASSERT_NE(corner, nullptr);
    ResizerLook look;
    corner->setLookAndFeel(&look);
    juce::Image image(juce::Image::ARGB, 12, 10, true);
    {
        juce::Graphics g(image);
        corner->DrawComponent(g);
    }
    // The look ends with this function, but the corner lives until the fixture deletes the
    // children, so it must not keep the pointer.
    corner->setLookAndFeel(nullptr);
    EXPECT_EQ(look.mCalls, (std::vector<ResizerLook::Call>{{12, 10, false, false}}));
}

// Checks where the grip lines lie by reading single pixels on a transparent image. Since the
// component is twice its declared width, a spacing taken from the real width would be 8 instead of
// 4 and leave the first places checked empty.
TEST_F(CornerGui, TheScaleGripsLinesAreAQuarterOfTheDeclaredWidthApartInTwoGreys)
{
    ASSERT_TRUE(Build("<scalecornercomponent title=\"C\" x=\"PW-16\" y=\"PH-16\" w=\"16\" h=\"16\"/>"))
        << mBuilder.GetLastError();
    auto* corner = dynamic_cast<ScaleCornerComponent*>(mBuilder.FindComponent("C"));
    ASSERT_NE(corner, nullptr);
    corner->setSize(32, 32); // twice the declared width: the spacing stays 16 x 0.25 = 4
    juce::Image image(juce::Image::ARGB, 32, 32, true);
    {
        juce::Graphics g(image);
        corner->DrawComponent(g);
    }
    KeepWidgetSnapshot(image.rescaled(128, 128, juce::Graphics::lowResamplingQuality), "corners_scale_grip_lines");
    // A pixel whose centre lies on the line x + y = 64 - s: the dark line at s = 4k, the light one
    // a pixel further in.
    const auto onLine = [&](int s) { return image.getPixelAt(31 - s / 2, 32 - s + s / 2); };
    // For s = 4 the pixel is (29, 30), whose centre adds up to 60 = 64 - 4. For s = 5 it is (29,
    // 29), with a sum of 59. The bounds on alpha and colour are wide because a diagonal line
    // covers a pixel only in part.
    for (int k = 1; k <= 3; ++k)
    {
        SCOPED_TRACE(k);
        const juce::Colour dark = onLine(4 * k);
        const juce::Colour light = onLine(4 * k + 1);
        EXPECT_GT(dark.getAlpha(), 0x40);
        EXPECT_NEAR(dark.getRed(), 0x55, 0x30) << "0xFF555555";
        EXPECT_GT(light.getAlpha(), 0x40);
        EXPECT_NEAR(light.getRed(), 0xD3, 0x30) << "0xFFD3D3D3";
    }
    // These are the places a fourth pair and the dark line of a fifth would take, so there are
    // three pairs and no more.
    for (const int s : {16, 17, 20})
    {
        EXPECT_LT(onLine(s).getAlpha(), 0x20) << "no line at " << s;
    }
}

// The corners work on a SmartComponent as parent. Under an ordinary JUCE component, press, drag
// and release must pass without a resize, a log line or a resolution switch.
TEST_F(CornerGui, UnderAPlainComponentTheCornersDoNothing)
{
    juce::Component plain;
    plain.setBounds(0, 0, 1000, 500);
    // The builder still loads the two resolutions, so that an unwanted switch would have something
    // to choose and would show.
    ASSERT_TRUE(Build(""));
    ScaleCornerComponent scale("C", {}, &mBuilder);
    ResizableCornerComponent resizable("R", "", true, false, false, 0, 0, CornerConstraints::kNoLimit);
    const std::string resolution = mBuilder.GetShared().mCurrentResolution;
    for (SmartComponent* corner : std::initializer_list<SmartComponent*>{&scale, &resizable})
    {
        SCOPED_TRACE(corner->getName());
        plain.addAndMakeVisible(corner);
        corner->setBounds(984, 484, 16, 16);
        // The corner was not made by the builder, so the step that follows loading is called by
        // hand. It finds no SmartComponent above, and the initial width stays 0.
        corner->UpdateAfterChildrenLoading();
        LogCapture log({"timing"});
        const juce::Point<float> press(8.0f, 8.0f);
        corner->mouseDown(MouseOn(*corner, press, press));
        corner->mouseDrag(MouseOn(*corner, press + juce::Point<float>(-400.0f, -200.0f), press));
        corner->mouseUp(MouseOn(*corner, press + juce::Point<float>(-400.0f, -200.0f), press));
        EXPECT_EQ(plain.getBounds(), juce::Rectangle<int>(0, 0, 1000, 500));
        EXPECT_EQ(log.LineCount(), 0u) << "no timing line";
        EXPECT_EQ(mBuilder.GetShared().mCurrentResolution, resolution) << "no resolution switch";
        plain.removeChildComponent(corner);
    }
    EXPECT_FLOAT_EQ(scale.GetInitialParentWidth(), 0.0f) << "nothing loaded under a plain parent";
}

} // namespace

namespace
{

/// Records the root's bounds when the corner asks for a resolution, before any switch.
class SwitchRecordingBuilder : public test::WidgetTestBuilder
{
public:
    using WidgetTestBuilder::WidgetTestBuilder;
    // Reports success without applying the resolution, so the root keeps the size the corner gave
    // it just before the call.
    bool SetResolution(const std::string& name) override
    {
        mSwitches.emplace_back(name, GetRootComponent()->getBounds());
        return true;
    }
    std::vector<std::pair<std::string, juce::Rectangle<int>>> mSwitches;
};

// Before the switch the root is moved 10 pixels in each direction and then brought back to its
// ratio. For the first entry it grows, for another one it shrinks. The recorded bounds make this
// step visible, which a real switch would overwrite.
TEST(ScaleCornerRelease, NudgedTowardsTheChosenResolutionBeforeTheSwitch)
{
    juce::ScopedJuceInitialiser_GUI juce;
    SmartComponent root("root");
    root.setSize(1000, 500);
    SwitchRecordingBuilder builder(&root);
    ASSERT_TRUE(builder.BuildText("<rootnode><resolutions><resolution name=\"small\" w=\"500\" h=\"250\"/>"
                                  "<resolution name=\"large\" w=\"1000\" h=\"500\"/></resolutions>"
                                  "<components x=\"0\" y=\"0\" w=\"PW\" h=\"PH\"><scalecornercomponent title=\"C\" "
                                  "x=\"PW-16\" y=\"PH-16\" w=\"16\" h=\"16\"/></components></rootnode>"))
        << builder.GetLastError();
    // Loading may ask for a resolution itself; only the requests made on release are to be
    // counted.
    builder.mSwitches.clear();
    auto* corner = dynamic_cast<ScaleCornerComponent*>(builder.FindComponent("C"));
    ASSERT_NE(corner, nullptr);
    const juce::Point<float> press(8.0f, 8.0f);
    const auto dragAndRelease = [&](juce::Point<float> offset) {
        corner->mouseDown(MouseOn(*corner, press, press));
        corner->mouseDrag(MouseOn(*corner, press + offset, press));
        corner->mouseUp(MouseOn(*corner, press + offset, press));
    };
    dragAndRelease({-400.0f, -200.0f}); // 600 x 300: nearest is the first entry
    // The share is still taken from the width at loading, 580 / 1000 = 0.58. Measured from the
    // start of this drag it would be 580 / 620, about 0.94, and would pick the second entry.
    dragAndRelease({-40.0f, -20.0f});   // from 620 x 310 to 580 x 290: still the first
    // The recording builder does not resize the root, so the starting size is restored by hand.
    root.setSize(1000, 500);
    dragAndRelease({-100.0f, -50.0f}); // 900 x 450: the second entry
    ASSERT_EQ(builder.mSwitches.size(), 3u);
    // 600 x 300 grows to 610 x 310. That ratio is below 2, so the width follows the height to 620.
    EXPECT_EQ(builder.mSwitches[0], std::make_pair(std::string("small"), juce::Rectangle<int>(0, 0, 620, 310)))
        << "the first entry: 10 wider and higher, the aspect kept";
    EXPECT_EQ(builder.mSwitches[1].first, "small");
    // 900 x 450 shrinks to 890 x 440. That ratio is above 2, so the height follows the width to
    // 445.
    EXPECT_EQ(builder.mSwitches[2], std::make_pair(std::string("large"), juce::Rectangle<int>(0, 0, 890, 445)))
        << "another entry: 10 narrower and lower, then the height follows the width";
    root.DeleteAllChildren();
}

} // namespace
