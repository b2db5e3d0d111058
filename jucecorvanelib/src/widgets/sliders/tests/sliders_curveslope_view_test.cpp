// The curve-slope control built by the real builder road: its square and control point, "rising"
// replacing "reverse", the curve in the text colour and the cursor by enablement.

#include "jucecorvanelib/src/widgets/sliders/views/CurveSlopeSlider.h"

#include "jucecorvanelib/src/DeclarativeUI/GLRenderState.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetSnapshots.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/TempTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

// Builds the control from XML through the widget builder, so attributes take the same path as in a
// real layout. One control exists at a time, as a child of mRoot.
class CurveSlope : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Resources::GetInstance().SetResourcesFolder(mTree.Root() + "/");
        mRoot.setSize(200, 200);
    }
    // Children are deleted before the builder that made them. Build also calls this, so it must
    // work when there is no builder yet and when it runs twice.
    void TearDown() override
    {
        mRoot.DeleteAllChildren();
        mBuilder.reset();
    }
    // Replaces the previous control, so a reference returned by an earlier call is dangling once
    // this is called again. The attributes are pasted into the element as text, and the value is
    // written to the parameter table after the build.
    CurveSlopeSlider& Build(const std::string& attributes, float value)
    {
        const std::string gui = mTree.Touch(
            "gui.xml", R"(<rootnode><components x="0" y="0" w="200" h="200"><curveslopeslider title="curve" x="0" y="0" )"
                       R"(w="100" h="60" param="100" text-color="ff00ff00" )" +
                           attributes + R"(/></components></rootnode>)");
        TearDown();
        mBuilder = std::make_unique<WidgetTestBuilder>(nullptr, nullptr, &mRoot, 0);
        EXPECT_TRUE(mBuilder->BuildUI(gui, "", "", false, nullptr)) << mBuilder->GetLastError();
        mBuilder->mTable.SetValue(kFakeContinuousId, value);
        auto* curve = dynamic_cast<CurveSlopeSlider*>(mBuilder->FindComponent("curve"));
        EXPECT_NE(curve, nullptr);
        return *curve;
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    TempTree mTree;
    SmartComponent mRoot{"root"};
    std::unique_ptr<WidgetTestBuilder> mBuilder;
};

TEST_F(CurveSlope, ControlPointsOfTheDefaultSquare)
{
    struct Case
    {
        const char* attributes;
        float value;
        juce::Point<float> control;
    };
    // The control is 100 by 60 with a margin of 6, so the square has side 60 - 12 = 48, centred at
    // x = 26 to 74 and y = 6 to 54. The value moves the control point along the diagonal the curve
    // does not follow: rising, 0 is (26, 6), 0.5 the centre (50, 30) and 1 is (74, 54). With a
    // margin of 40 the side is 60 - 80 = -20, but the centre stays put.
    const Case cases[] = {
        {"", 0.5f, {50, 30}},                         // the straight diagonal
        {"", 0.0f, {26, 6}},                          // rising: bulges to the top-left
        {"", 1.0f, {74, 54}},
        {R"(reverse="0")", 0.0f, {26, 6}},            // "rising" replaces the XML "reverse"
        {R"(rising="0")", 0.0f, {26, 54}},            // falling: from the bottom-left corner
        {R"(rising="0")", 1.0f, {74, 6}},
        {R"(margin="40")", 0.5f, {50, 30}},           // a negative side: corners swapped
    };
    for (const Case& c : cases)
    {
        CurveSlopeSlider& curve = Build(c.attributes, c.value);
        EXPECT_EQ(curve.GetControlPoint(), c.control) << c.attributes << " at " << c.value;
    }
    CurveSlopeSlider& curve = Build("", 0.5f);
    EXPECT_EQ(curve.GetSquare(), juce::Rectangle<float>(26, 6, 48, 48));
    EXPECT_TRUE(curve.mReverse);

    // The diagonal in the text colour, nothing off it.
    juce::Image image(juce::Image::ARGB, 100, 60, true, juce::SoftwareImageType());
    {
        juce::Graphics g(image);
        curve.DrawComponent(g);
    }
    KeepWidgetSnapshot(image, "curveslope_diagonal");
    EXPECT_EQ(image.getPixelAt(50, 30).getARGB(), 0xFF00FF00u);
    // A second point of the line from (26, 54) to (74, 6), a quarter of the way along, so the
    // check covers the direction of the curve and not just its centre.
    EXPECT_EQ(image.getPixelAt(38, 42).getARGB(), 0xFF00FF00u);
    EXPECT_EQ(image.getPixelAt(30, 10).getAlpha(), 0);

    EXPECT_EQ(curve.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::UpDownResizeCursor));
    curve.setEnabled(false);
    EXPECT_EQ(curve.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::NormalCursor));
}

TEST_F(CurveSlope, DescriptionSettersRepaintOnAChangeAndKeepNaNOut)
{
    CurveSlopeSlider& curve = Build("", 0.5f);
    const AttributesDescription& d = curve.GetAttributesDescription();
    EXPECT_EQ(d.GetName(), "curveslopeslider");
    EXPECT_TRUE(d.GetAttributeInfo("curve-size").mDefault == AttributeValue(4.0f));
    EXPECT_TRUE(d.GetAttributeInfo("margin").mDefault == AttributeValue(6.0f));
    EXPECT_TRUE(d.GetAttributeInfo("rising").mDefault == AttributeValue(true));
    EXPECT_EQ(d.GetAttributes().count("reverse"), 1u) << "the slider's own entries are kept";

    RepaintCounter& repaints = RepaintCounter::InstallOn(curve);
    struct Case
    {
        const char* name;
        AttributeValue value;
        int repaints; ///< repaints the write adds
    };
    // Order matters, as each write meets the value the previous one left: 4 equals the default and
    // repaints nothing, 7 is a change. NaN compares unequal to everything, itself included, so a
    // plain test for a difference would take it for a change.
    const Case cases[] = {
        {"curve-size", AttributeValue(4.0f), 0}, {"curve-size", AttributeValue(7.0f), 1},
        {"curve-size", AttributeValue(std::nanf("")), 0}, {"margin", AttributeValue(6.0f), 0},
        {"margin", AttributeValue(10.0f), 1}, {"margin", AttributeValue(std::nanf("")), 0},
        {"rising", AttributeValue(true), 0}, {"rising", AttributeValue(false), 1},
    };
    for (const Case& c : cases)
    {
        const int before = repaints.count;
        SetAttribute(curve, c.name, c.value);
        EXPECT_EQ(repaints.count - before, c.repaints) << c.name;
    }
    // The last valid writes are still in place, so NaN was refused and not merely stored without a
    // repaint.
    EXPECT_FLOAT_EQ(curve.mCurveSize, 7.0f);
    EXPECT_FLOAT_EQ(curve.mMargin, 10.0f);
    EXPECT_FALSE(curve.mRising);
    EXPECT_TRUE(curve.mReverse) << "\"rising\" leaves the slider's reverse setting";
}

TEST_F(CurveSlope, DisabledItKeepsTheNormalTextColourAndTheCursorFollowsTheReactFlag)
{
    CurveSlopeSlider& curve = Build(R"(disable-text-color="ffff0000")", 0.5f);
    curve.setEnabled(false);
    juce::Image image(juce::Image::ARGB, 100, 60, true, juce::SoftwareImageType());
    {
        juce::Graphics g(image);
        curve.DrawComponent(g);
    }
    EXPECT_EQ(image.getPixelAt(50, 30).getARGB(), 0xFF00FF00u) << "the normal drawable's colour, not the disabled one";

    // This destroys the first control, so "curve" must not be used from here on.
    CurveSlopeSlider& reacting = Build(R"(react-to-mouse-when-disabled="1")", 0.5f);
    reacting.setEnabled(false);
    EXPECT_EQ(reacting.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::UpDownResizeCursor));
}

// The UI scale widens the margin and the stroke; "curve-size" sets the stroke's thickness.
TEST_F(CurveSlope, TheScaleAndTheCurveSizeShapeTheSquareAndTheStroke)
{
    struct Case
    {
        const char* attributes;
        float scale;
        juce::Rectangle<float> square;
        int halfThickness; ///< whole rows covered above the straight diagonal's centre
    };
    // The scale multiplies the margin: at 3 it is 18, the side 60 - 36 = 24 and the left edge (100
    // - 24) / 2 = 38. It also multiplies the stroke. Thickness 4 gives 4 / 1.414 = 2.8, counted as
    // 3 rows, while 12 gives 8.5, counted as 8, whether it comes from "curve-size" or from 4 times
    // the scale of 3.
    const Case cases[] = {
        {"", 1.0f, {26, 6, 48, 48}, 3},
        {R"(curve-size="12")", 1.0f, {26, 6, 48, 48}, 8},
        {"", 3.0f, {38, 18, 24, 24}, 8},
    };
    for (const Case& c : cases)
    {
        CurveSlopeSlider& curve = Build(c.attributes, 0.5f);
        GLRenderState state;
        state.mUIScale = c.scale;
        curve.SetRenderState(&state);
        EXPECT_EQ(curve.GetSquare(), c.square) << c.attributes << " at scale " << c.scale;
        juce::Image image(juce::Image::ARGB, 100, 60, true, juce::SoftwareImageType());
        {
            juce::Graphics g(image);
            curve.DrawComponent(g);
        }
        // Straight up from the centre of the diagonal: the stroke is covered for about
        // thickness / (2 cos 45 degrees) pixels.
        int covered = 0;
        // Starts in the row just above the centre at y = 30 and counts fully opaque pixels, so an
        // antialiased edge ends the count. The limit of 30 keeps y from going below 0.
        while (covered < 30 && image.getPixelAt(50, 29 - covered).getAlpha() == 255)
        {
            ++covered;
        }
        EXPECT_EQ(covered, c.halfThickness) << c.attributes << " at scale " << c.scale;
        // The control keeps a pointer to the local state, so it is detached before the state goes
        // out of scope at the end of the pass.
        curve.SetRenderState(nullptr);
    }
}

} // namespace
