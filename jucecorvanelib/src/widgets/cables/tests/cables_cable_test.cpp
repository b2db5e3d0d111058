// The cable: its simulation, its redraw test, its colour ramp and its tube strokes.

#include "jucecorvanelib/src/widgets/cables/Cable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

using namespace Corvane::JuceCorvaneLib;

namespace
{

class CableTest : public ::testing::Test
{
protected:
    CablePhysics physics;
};

TEST_F(CableTest, SubStepsFollowTheElapsedTime)
{
    Cable cable("Current Cable", 0, 0, 390, 0, physics);
    cable.Step(1000);
    cable.Step(1005);
    EXPECT_EQ(cable.GetLastSubSteps(), 1);
    cable.Step(3005);
    EXPECT_EQ(cable.GetLastSubSteps(), 100);
    cable.Step(3005 + 250);
    EXPECT_EQ(cable.GetLastSubSteps(), 25);
}

TEST_F(CableTest, EndsStayAndTheMiddleHangs)
{
    physics.fingerX = 200; // the finger pushes the cable too
    physics.fingerY = 5;
    Cable cable("C", 10, 20, 400, 20, physics);
    for (std::int64_t t = 0; t <= 2000; t += 16)
        cable.Step(t);
    EXPECT_EQ(cable.GetPoint(0).position, juce::Point<double>(10, 20));
    EXPECT_EQ(cable.GetPoint(Cable::kPointCount - 1).position, juce::Point<double>(400, 20));
    const auto middle = cable.GetPoint(Cable::kPointCount / 2).position;
    EXPECT_TRUE(std::isfinite(middle.x) && std::isfinite(middle.y));
    EXPECT_GT(middle.y, 25.0);
    EXPECT_NEAR(cable.GetPoint(Cable::kPointCount / 2).depthWeight, 50.0, 0.1);
    EXPECT_EQ(cable.GetPoint(0).depthWeight, 0.0);
    EXPECT_GT(cable.GetTension(), 0.9);
}

TEST_F(CableTest, ZeroMassMovesNothing)
{
    physics.mass = 0.0;
    Cable cable("C", 0, 0, 390, 0, physics);
    for (std::int64_t t = 0; t <= 1000; t += 100)
        cable.Step(t);
    for (int i = 0; i < Cable::kPointCount; ++i)
    {
        EXPECT_EQ(cable.GetPoint(i).inverseMass, 0.0);
        EXPECT_NEAR(cable.GetPoint(i).position.x, 10.0 * i, 1e-9) << i;
        EXPECT_EQ(cable.GetPoint(i).position.y, 0.0) << i;
    }
}

TEST_F(CableTest, RedrawsOnlyWhenThePointsMovedEnough)
{
    Cable cable("C", 0, 0, 390, 0, physics);
    cable.SyncIfMoved(); // first drawing
    const juce::Path first = cable.GetStyle().GetPath();
    ASSERT_FALSE(first.isEmpty());

    for (int i : {3, 10, 20})
        cable.GetPoint(i).position += {2.0, 2.0}; // 4 units each: 2 per point, 6 in all
    cable.SyncIfMoved();
    EXPECT_EQ(cable.GetStyle().GetPoints()[3], juce::Point<int>(30, 0));

    for (int i = 0; i < Cable::kPointCount; ++i)
        cable.GetPoint(i).position += {0.0, 1.0};
    cable.SyncIfMoved();
    EXPECT_EQ(cable.GetStyle().GetPoints()[3], juce::Point<int>(32, 3));
    EXPECT_EQ(cable.GetStyle().GetPoints()[0], juce::Point<int>(0, 1));
    // The bounds follow the points' box with a margin of 10, even after a move of one unit.
    const std::vector<juce::Point<int>>& points = cable.GetStyle().GetPoints();
    int left = points[0].x, right = left, top = points[0].y, bottom = top;
    for (const juce::Point<int>& point : points)
    {
        left = std::min(left, point.x);
        right = std::max(right, point.x);
        top = std::min(top, point.y);
        bottom = std::max(bottom, point.y);
    }
    EXPECT_EQ(top, 1);
    EXPECT_EQ(cable.GetStyle().getBounds(), juce::Rectangle<int>(left - 10, top - 10, right - left + 20, bottom - top + 20));
    EXPECT_TRUE(cable.GetStyle().GetLastDirtyArea().contains(juce::Point<int>(32, 3) - cable.GetStyle().getPosition()));
}

TEST_F(CableTest, FadesWhileTheFingerRestsOnIt)
{
    physics.fingerActive = false;
    physics.gravity = 0.0; // the cable stays under the finger
    physics.fingerX = 200;
    physics.fingerY = 0;
    Cable cable("C", 0, 0, 390, 0, physics);
    cable.Step(0); // over the cable: the fade waits 301 time units
    EXPECT_FLOAT_EQ(cable.GetOpacity(), 1.0f);
    cable.Step(400);
    EXPECT_FLOAT_EQ(cable.GetOpacity(), 0.9f);
    for (std::int64_t t = 500; t < 2000; t += 100)
        cable.Step(t);
    EXPECT_NEAR(cable.GetOpacity(), 0.2f, 1e-5f);
    physics.fingerY = 300; // away again
    cable.Step(2100);
    EXPECT_NEAR(cable.GetOpacity(), 0.3f, 1e-5f);
    EXPECT_NEAR(cable.GetStyle().getAlpha(), 0.3f, 0.005f); // kept in 8 bits
}

TEST(CableStyleTest, RampRunsFromDarkToLightAndStrokesNarrowTowardsTheLight)
{
    CableStyle style("S");
    const juce::Colour colour(0xFF4080C0u);
    style.SetColour(colour);
    const juce::Colour dark = colour.withBrightness(colour.getBrightness() * 0.5f);
    EXPECT_EQ(style.GetRampColour(0).getARGB(), dark.getARGB());
    EXPECT_GT(style.GetRampColour(255).getBrightness(), style.GetRampColour(128).getBrightness());
    EXPECT_EQ(style.GetHighlightColour(), juce::Colour(0x40 + (255 - 0x40) * 128 / 255, 0x80 + (255 - 0x80) * 128 / 255,
                                                       0xC0 + (255 - 0xC0) * 128 / 255));

    const auto strokes = CableStyle::TubeStrokes(5);
    ASSERT_EQ(strokes.size(), 3u);
    const float widths[] = {10.0f / 3.0f, 7.0f / 3.0f, 4.0f / 3.0f};
    const int entries[] = {0, 170, 255};
    for (std::size_t k = 0; k < 3; ++k)
    {
        EXPECT_FLOAT_EQ(strokes[k].width, widths[k]);
        EXPECT_EQ(strokes[k].entry, entries[k]);
        EXPECT_EQ(strokes[k].halfTransparent, k == 0);
    }
    for (int thin : {2, 1})
    {
        const auto one = CableStyle::TubeStrokes(thin);
        ASSERT_EQ(one.size(), 1u);
        EXPECT_EQ(one[0].entry, 255);
    }
}

TEST_F(CableTest, SnapshotAfterTwoSecondsForReview)
{
    juce::Component panel;
    panel.setBounds(0, 0, 420, 200);
    Cable cable("Current Cable", 20, 40, 400, 60, physics);
    cable.GetStyle().SetColour(juce::Colour(0xFFD04020u));
    cable.GetStyle().SetThickness(7);
    panel.addAndMakeVisible(cable.GetStyle());
    for (std::int64_t t = 0; t <= 2000; t += 16)
    {
        cable.Step(t);
        cable.SyncIfMoved();
    }
    juce::Image image(juce::Image::ARGB, 420, 200, true);
    {
        juce::Graphics g(image);
        g.fillAll(juce::Colour(0xFF202428u));
        panel.paintEntireComponent(g, false);
    }
    // The tube shows where the middle point hangs.
    const auto middle = cable.GetStyle().GetPoints()[Cable::kPointCount / 2];
    EXPECT_GT(middle.y, 60);
    EXPECT_NE(image.getPixelAt(middle.x, middle.y), juce::Colour(0xFF202428u));

    const std::filesystem::path folder = std::filesystem::path(TESSARO_BINARY_DIR) / "test-output";
    std::filesystem::create_directories(folder);
    juce::File file(juce::String((folder / "cable_after_two_seconds.png").string()));
    file.deleteFile();
    juce::FileOutputStream out(file);
    ASSERT_TRUE(out.openedOk());
    EXPECT_TRUE(juce::PNGImageFormat().writeImageToStream(image, out));
}

} // namespace
