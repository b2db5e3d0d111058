// The custom-shaped component: its points from the document, the outline with the library's or
// its own cubic corners, the border inside a closed shape and the stroked open shape.

#include "jucecorvanelib/src/widgets/analysers/CustomShapedComponent.h"

#include "jucecorvanelib/src/widgets/tests/helpers/MeterTestTools.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetSnapshots.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

// Fixture that writes a one-widget document as text, builds it through the MeterGui helpers and
// hands back the live component. A reference from Make stays usable only until the next Make or
// Build, so each test finishes with one component before it makes another.
class CustomShaped : public MeterGui
{
protected:
    // The attributes go into the opening tag as raw text, so they need their own quotes and must
    // not repeat title, x, y, w or h. The component is 100 by 100, which lets the tests use point
    // coordinates as pixel positions.
    CustomShapedComponent& Make(const std::string& attributes, const std::string& points)
    {
        const std::string error = Build("<custom-shaped-component title=\"c\" x=\"0\" y=\"0\" w=\"100\" h=\"100\" " +
                                        attributes + ">" + points + "</custom-shaped-component>");
        // Build returns an empty string on success. A fatal gtest assertion needs a void function,
        // so a failed build is thrown instead; this ends the test before Find looks for a widget
        // that was not built.
        if (!error.empty())
            throw std::runtime_error(error);
        return Find<CustomShapedComponent>("c");
    }
    static std::string Points(std::initializer_list<std::pair<int, int>> points)
    {
        std::string rows;
        for (const auto& [x, y] : points)
            rows += "<point x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\"/>";
        return rows;
    }
    /// The control points of every cubic segment of a path.
    static std::vector<juce::Point<float>> ControlPoints(const juce::Path& path)
    {
        std::vector<juce::Point<float>> points;
        // The iterator holds one path element at a time. For a cubic, x1/y1 and x2/y2 are the
        // control points; the end point x3/y3 is left out, so each cubic segment adds exactly two
        // entries.
        for (juce::Path::Iterator it(path); it.next();)
            if (it.elementType == juce::Path::Iterator::cubicTo)
            {
                points.emplace_back(it.x1, it.y1);
                points.emplace_back(it.x2, it.y2);
            }
        return points;
    }
};

TEST_F(CustomShaped, PointsAreCountedAndTheEndCapChecked)
{
    // Two points are enough for an open shape only. The first document has no closed-shape
    // attribute and is still refused, which shows that shapes are closed by default.
    const std::string two = Points({{10, 50}, {90, 50}});
    ExpectLocatedText(Build("<custom-shaped-component title=\"c\" x=\"0\" y=\"0\" w=\"100\" h=\"100\">" + two +
                            "</custom-shaped-component>"),
                      "CustomShapedComponent c needs at least 2 points to be drawn, 3 points if closed",
                      "jucecorvanelib/src/widgets/CustomShapedComponent");
    ExpectLocatedText(Build("<custom-shaped-component title=\"c\" x=\"0\" y=\"0\" w=\"100\" h=\"100\" closed-shape=\"0\" "
                            "end-cap-style=\"arrow\">" + two + "</custom-shaped-component>"),
                      "CustomShapedComponent c has invalid end-cap-style : arrow",
                      "jucecorvanelib/src/widgets/CustomShapedComponent");
    // Two points satisfy the count of an open shape, so the error has to come from the missing y
    // of the first one.
    EXPECT_THAT(Build("<custom-shaped-component title=\"c\" x=\"0\" y=\"0\" w=\"100\" h=\"100\" closed-shape=\"0\">"
                      "<point x=\"1\"/><point x=\"2\" y=\"2\"/></custom-shaped-component>"),
                ::testing::HasSubstr("required not defined"));
    // On a closed shape the end cap is not read at all.
    EXPECT_EQ(Make("end-cap-style=\"arrow\"", Points({{0, 0}, {100, 0}, {50, 100}})).GetEndCapStyle(),
              CustomShapedComponent::kButt);
}

TEST_F(CustomShaped, OpenShapeIsAStrokeWithItsEndCaps)
{
    const std::string two = Points({{20, 50}, {80, 50}});
    const std::string border = "closed-shape=\"0\" border=\"1\" border-thickness=\"10\" border-color=\"#FFFF0000\" ";
    CustomShapedComponent& rounded = Make(border + "end-cap-style=\"rounded\"", two);
    EXPECT_EQ(rounded.GetEndCapStyle(), CustomShapedComponent::kRounded);
    // The path of an open shape is the outline of the stroke, not the bare line: with thickness 10
    // the caps reach 20 - 5 = 15 and 80 + 5 = 85.
    const juce::Rectangle<float> roundedBounds = rounded.GetShape().mPath.getBounds();
    EXPECT_NEAR(roundedBounds.getX(), 15.0f, 0.5f) << "a rounded cap reaches half the thickness beyond the end";
    EXPECT_NEAR(roundedBounds.getRight(), 85.0f, 0.5f);
    const juce::Image image = Draw(rounded);
    KeepWidgetSnapshot(image, "customshaped_open_rounded");
    EXPECT_EQ(image.getPixelAt(16, 50), juce::Colour(0xFFFF0000u));
    // The cap has radius 5 around (20, 50). The centre of this pixel, (15.5, 45.5), is about 6.4
    // away and stays clear, while a square cap would cover it.
    EXPECT_EQ(image.getPixelAt(15, 45).getAlpha(), 0) << "the cap is round, not square";
    EXPECT_TRUE(rounded.GetBorderShape().IsEmpty());

    // Without an end-cap-style the stroke stops at the point itself, so pixel 17, which either
    // other cap would cover, stays transparent.
    CustomShapedComponent& butt = Make(border, two);
    EXPECT_NEAR(butt.GetShape().mPath.getBounds().getX(), 20.0f, 0.5f);
    EXPECT_EQ(Draw(butt).getPixelAt(17, 50).getAlpha(), 0);
    EXPECT_TRUE(Make("closed-shape=\"0\"", two).GetShape().IsEmpty()) << "no border, no shape";
}

TEST_F(CustomShaped, ASquareCapReachesBeyondTheEndWithCornersAndOnePointIsTooFew)
{
    const std::string two = Points({{20, 50}, {80, 50}});
    CustomShapedComponent& square =
        Make("closed-shape=\"0\" border=\"1\" border-thickness=\"10\" border-color=\"#FFFF0000\" "
             "end-cap-style=\"square\"",
             two);
    EXPECT_EQ(square.GetEndCapStyle(), CustomShapedComponent::kSquare);
    EXPECT_NEAR(square.GetShape().mPath.getBounds().getX(), 15.0f, 0.5f);
    EXPECT_NEAR(square.GetShape().mPath.getBounds().getRight(), 85.0f, 0.5f);
    // The outer corner of this pixel is about 5.7 from the line end, so a round cap of radius 5
    // would cover it only partly and blend the colour. Full red needs the square corner.
    EXPECT_EQ(Draw(square).getPixelAt(16, 46), juce::Colour(0xFFFF0000u)) << "the cap keeps its corners";

    ExpectLocatedText(Build("<custom-shaped-component title=\"c\" x=\"0\" y=\"0\" w=\"100\" h=\"100\" "
                            "closed-shape=\"0\">" + Points({{10, 50}}) + "</custom-shaped-component>"),
                      "CustomShapedComponent c needs at least 2 points to be drawn, 3 points if closed",
                      "jucecorvanelib/src/widgets/CustomShapedComponent");
}

TEST_F(CustomShaped, CubicCornersSitAtRightAnglesOnly)
{
    const std::string square = Points({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    CustomShapedComponent& cubic = Make("rounded-corners-size=\"10\" cubic-rounded-corners=\"1\"", square);
    const std::vector<juce::Point<float>> controls = ControlPoints(cubic.GetScaledPath());
    ASSERT_EQ(controls.size(), 8u) << "four corners";
    const juce::Point<float> vertices[] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    for (const juce::Point<float>& control : controls)
    {
        // Starts above any possible distance, so the first vertex always replaces it.
        float nearest = 1e9f;
        for (const juce::Point<float>& vertex : vertices)
            nearest = std::min(nearest, control.getDistanceFrom(vertex));
        // 4.5 from the vertex with a corner size of 10 means a handle of 0.55 times the size. The
        // tolerance is tight enough to reject the usual circle constant 0.5523, which would give
        // 4.477.
        EXPECT_NEAR(nearest, 4.5f, 1e-3f);
    }
    // The outline follows every resize.
    cubic.setSize(200, 50);
    // The scaled path is read after this call. The square fills the component, so its bounds must
    // equal the new size on each axis separately.
    cubic.UpdateChildrenBounds();
    EXPECT_NEAR(cubic.GetScaledPath().getBounds().getWidth(), 200.0f, 1e-3f);
    EXPECT_NEAR(cubic.GetScaledPath().getBounds().getHeight(), 50.0f, 1e-3f);
    // (Each Make replaces the GUI: the widgets of an earlier one are gone.)
    // Without the cubic flag the library rounds every corner instead (no cubic control points of ours).
    CustomShapedComponent& library = Make("rounded-corners-size=\"10\"", square);
    // JUCE rounds corners with quadratic segments, which ControlPoints skips.
    EXPECT_TRUE(ControlPoints(library.GetNormalisedPath()).empty());
    EXPECT_FALSE(library.GetScaledPath().getBounds().isEmpty());
    EXPECT_FALSE(library.GetScaledPath().contains(0.5f, 0.5f)) << "the corner is cut";

    // A triangle's diagonal corners stay sharp; only its one right angle is rounded.
    CustomShapedComponent& triangle =
        Make("rounded-corners-size=\"10\" cubic-rounded-corners=\"1\"", Points({{0, 0}, {100, 0}, {0, 100}}));
    // Only the corner at (0, 0) is a right angle, the other two are 45 degrees: one cubic, two
    // control points.
    EXPECT_EQ(ControlPoints(triangle.GetScaledPath()).size(), 2u);
    // The long side runs along x + y = 100, and 98 + 0.5 lies just inside it. Rounding this corner
    // by 10 would cut the point off.
    EXPECT_TRUE(triangle.GetScaledPath().contains(98.0f, 0.5f)) << "the sharp vertex keeps its tip";

}

TEST_F(CustomShaped, ClosedShapeFillsAndBordersInsideItsOutline)
{
    CustomShapedComponent& shape =
        Make("border=\"1\" border-thickness=\"2\" border-color=\"#FFFF0000\" bg-color=\"#FF0000FF\"",
              Points({{10, 10}, {90, 10}, {90, 90}, {10, 90}}));
    const juce::Image image = Draw(shape);
    KeepWidgetSnapshot(image, "customshaped_closed_border");
    EXPECT_EQ(image.getPixelAt(8, 50).getAlpha(), 0) << "nothing outside the outline";
    EXPECT_EQ(image.getPixelAt(10, 50), juce::Colour(0xFFFF0000u));
    // The left edge is at x = 10, so an inside border of 2 fills pixels 10 and 11. A border
    // centred on the edge would end at 11 and leave this pixel blue.
    EXPECT_EQ(image.getPixelAt(11, 50), juce::Colour(0xFFFF0000u)) << "2 units of border inside";
    EXPECT_EQ(image.getPixelAt(13, 50), juce::Colour(0xFF0000FFu));
    EXPECT_EQ(image.getPixelAt(50, 50), juce::Colour(0xFF0000FFu));
    EXPECT_EQ(shape.GetShape().mKind, JuceCorvaneLib::Shape::kPath);
    EXPECT_TRUE(shape.GetShape().mPath.contains(50.0f, 50.0f));

    // The foreground goes on last, over fill and border, and stays inside the outline too.
    CustomShapedComponent& covered =
        Make("border=\"1\" border-thickness=\"2\" border-color=\"#FFFF0000\" bg-color=\"#FF0000FF\" "
             "fg-color=\"#FF00FF00\"",
             Points({{10, 10}, {90, 10}, {90, 90}, {10, 90}}));
    const juce::Image coveredImage = Draw(covered);
    EXPECT_EQ(coveredImage.getPixelAt(8, 50).getAlpha(), 0);
    // This pixel was red border above; the opaque foreground now hides it.
    EXPECT_EQ(coveredImage.getPixelAt(11, 50), juce::Colour(0xFF00FF00u));
    EXPECT_EQ(coveredImage.getPixelAt(50, 50), juce::Colour(0xFF00FF00u));
}

TEST_F(CustomShaped, AComponentWithoutSizeWhenLoadedNeverGetsAnOutline)
{
    // Either dimension being zero is enough, so each is tried alone.
    for (const auto& [w, h] : {std::pair{0, 100}, std::pair{100, 0}})
    {
        // Built directly rather than through Make, so that the test decides the size before the
        // loading step runs.
        CustomShapedComponent shape("c", {{10.0f, 10.0f}, {90.0f, 10.0f}, {50.0f, 90.0f}}, true, false,
                                    CustomShapedComponent::kButt);
        shape.setSize(w, h);
        // The normalised outline is settled here from the size at this moment.
        // UpdateChildrenBounds does not make up for it later, so the size must be set first.
        shape.UpdateAfterChildrenLoading();
        EXPECT_TRUE(shape.GetNormalisedPath().isEmpty()) << w << "x" << h;
        shape.setSize(100, 100);
        shape.UpdateChildrenBounds();
        EXPECT_TRUE(shape.GetScaledPath().isEmpty()) << w << "x" << h << ": sized later, still no outline";
    }
    // Loaded with a size, the same outline is there.
    CustomShapedComponent sized("c", {{10.0f, 10.0f}, {90.0f, 10.0f}, {50.0f, 90.0f}}, true, false,
                                CustomShapedComponent::kButt);
    sized.setSize(100, 100);
    sized.UpdateAfterChildrenLoading();
    EXPECT_FALSE(sized.GetScaledPath().isEmpty());
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
