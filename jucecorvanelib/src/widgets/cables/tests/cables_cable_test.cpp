// The cable: its simulation, its redraw test, its colour ramp and its tube strokes.

#include "jucecorvanelib/src/widgets/cables/Cable.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>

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

TEST_F(CableTest, ClicksOnTheCableReachWhatLiesBelow)
{
    juce::Component patch, below;
    patch.setBounds(0, 0, 400, 100);
    patch.setVisible(true);
    below.setBounds(patch.getLocalBounds());
    patch.addAndMakeVisible(below);
    Cable cable("C", 0, 20, 390, 20, physics);
    cable.SyncIfMoved();
    patch.addAndMakeVisible(cable.GetStyle());
    ASSERT_TRUE(cable.GetStyle().getBounds().contains(100, 20));
    EXPECT_EQ(patch.getComponentAt(100, 20), &below);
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

TEST_F(CableTest, FadeLooksAtTheDrawnPositions)
{
    // With depth scale 0.2 and the centre 10 above point 20, that point is drawn about 100 below
    // its place, its neighbours farther out: a finger 60 below the cable is then over it (within
    // the finger strength 50), one on the cable no longer is.
    physics.fingerActive = false;
    physics.gravity = 0.0;
    physics.depthCentreX = 200.0;
    physics.depthCentreY = -10.0;
    const struct
    {
        double fingerY;
        double depthScale;
        float opacity; // after 400: 0.9 when over, else 0.8
    } cases[] = {{60.0, 0.0, 0.8f}, {60.0, 0.2, 0.9f}, {0.0, 0.0, 0.9f}, {0.0, 0.2, 0.8f}};
    for (const auto& c : cases)
    {
        physics.fingerX = 200.0;
        physics.fingerY = c.fingerY;
        physics.depthScale = c.depthScale;
        Cable cable("C", 0, 0, 390, 0, physics);
        cable.Step(0);
        cable.Step(400);
        EXPECT_FLOAT_EQ(cable.GetOpacity(), c.opacity) << "finger y " << c.fingerY << ", depth " << c.depthScale;
    }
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
    // Thin tubes: one stroke, the darkest entry, half transparent; none at all without a thickness.
    for (int thin : {2, 1})
    {
        const auto one = CableStyle::TubeStrokes(thin);
        ASSERT_EQ(one.size(), 1u) << thin;
        EXPECT_FLOAT_EQ(one[0].width, thin * 2.0f / 3.0f);
        EXPECT_EQ(one[0].entry, 0) << thin;
        EXPECT_TRUE(one[0].halfTransparent) << thin;
    }
    EXPECT_TRUE(CableStyle::TubeStrokes(0).empty());
    EXPECT_TRUE(CableStyle::TubeStrokes(-3).empty());
}

TEST(CableStyleTest, LightEndDoublesTheBrightnessThenHalvesTheSaturation)
{
    CableStyle style("S");
    for (const juce::Colour colour : {juce::Colour(0xFF4080C0u), juce::Colour(0x80C02010u)})
    {
        style.SetColour(colour);
        const juce::Colour bright = colour.withBrightness(std::min(1.0f, colour.getBrightness() * 2.0f));
        const juce::Colour light = bright.withSaturation(bright.getSaturation() * 0.5f);
        EXPECT_EQ(style.GetRampColour(255).getARGB(), light.getARGB()) << colour.toDisplayString(true);
        // Entry 128 lies (255 - 128) / 255 of the way back towards the dark end, truncated.
        const juce::Colour dark = colour.withBrightness(colour.getBrightness() * 0.5f);
        EXPECT_EQ(style.GetRampColour(128).getRed(), light.getRed() - (light.getRed() - dark.getRed()) * 127 / 255);
        EXPECT_EQ(style.GetRampColour(128).getAlpha(), colour.getAlpha());
    }
}

// One sub-step from a straight cable (0,0)-(390,0), points 10 apart, mass 0.01 and time step 0.01
// (so force x inverse mass x time step = force): the force pass runs twice, the second one on top
// of the force the first one left, then the position moves by velocity x 0.01.
struct OneStepCase
{
    const char* what;
    std::function<void(CablePhysics&)> settings;
    std::function<void(Cable&)> prepare;
    int index;
    juce::Point<double> expected;
};

TEST_F(CableTest, OneSubStepAppliesEachForceTermExactly)
{
    const double rho = std::sqrt(20.0) * 20.0;                 // finger radius on a straight cable
    const double push = -50.0 * (1.0 - 10.0 / rho);            // finger 10 below point 20
    const double weight20 = 50.0 * std::sqrt(1.0 - std::pow(0.5 / 19.5, 2.0));
    const double depthPush = -50.0 * (1.0 - (10.0 - 10.0 * weight20 * 0.001) / rho);
    const juce::Point<double> bend(2.0 * 80.0 / 104.0, 2.0 * 400.0 / 104.0); // c = 2 at point 20 lifted by 2
    auto onlyBending = [](CablePhysics& p) { p.gravity = p.springStrength = p.airDamping = 0.0; };
    auto lift20 = [](Cable& c) { c.GetPoint(20).position = {200.0, 2.0}; };
    const OneStepCase cases[] = {
        // f1 = 5, v1 = 5, f2 = 5 + 5 - 0.04 * 5 = 9.8, v2 = 14.8
        {"gravity and air damping", [](CablePhysics&) {}, [](Cable&) {}, 20, {200.0, 0.148}},
        {"gravity reaches every movable point", [](CablePhysics&) {}, [](Cable&) {}, 1, {10.0, 0.148}},
        // point 20 two units up: f1 = -60, v1 = -60, f2 = -117.6, v2 = -177.6
        {"spring pulls the lifted point back", [](CablePhysics& p) { p.gravity = 0.0; }, lift20, 20, {200.0, 0.224}},
        // its neighbour: f1 = 30, v1 = 30, f2 = 58.8, v2 = 88.8
        {"spring pulls the neighbour along", [](CablePhysics& p) { p.gravity = 0.0; }, lift20, 21, {210.0, 0.888}},
        // f1 = push, f2 = 1.96 push, v2 = 2.96 push
        {"finger pushes away",
         [](CablePhysics& p) {
             p.gravity = 0.0;
             p.fingerX = 200.0;
             p.fingerY = 10.0;
         },
         [](Cable&) {}, 20, {200.0, 2.96 * push * 0.01}},
        // bending force b on the neighbours before both passes: v2 = 2 b
        // The finger meets the drawn position D = P + (P - centre) x weight x depth scale: with the
        // centre 10 above point 20, D lies 10 x w x 0.001 below it, closer to the finger.
        {"finger pushes the drawn position away",
         [](CablePhysics& p) {
             p.gravity = 0.0;
             p.fingerX = 200.0;
             p.fingerY = 10.0;
             p.depthScale = 0.001;
             p.depthCentreX = 200.0;
             p.depthCentreY = -10.0;
         },
         [](Cable&) {}, 20, {200.0, 2.96 * depthPush * 0.01}},
        {"bending pushes the next point", onlyBending,
         [&](Cable& c) {
             lift20(c);
             c.GetPoint(20).constraint = 2.0;
         },
         21, juce::Point<double>(210.0, 0.0) + bend * 0.02},
        {"bending pushes the previous point", onlyBending,
         [&](Cable& c) {
             lift20(c);
             c.GetPoint(20).constraint = 2.0;
         },
         19, juce::Point<double>(190.0 - bend.x * 0.02, bend.y * 0.02)},
    };
    for (const OneStepCase& c : cases)
    {
        CablePhysics settings;
        settings.fingerActive = false;
        c.settings(settings);
        if (settings.fingerX != -40.0)
            settings.fingerActive = true;
        Cable cable("C", 0, 0, 390, 0, settings);
        c.prepare(cable);
        cable.Step(5);
        ASSERT_EQ(cable.GetLastSubSteps(), 1);
        EXPECT_NEAR(cable.GetPoint(c.index).position.x, c.expected.x, 1e-9) << c.what;
        EXPECT_NEAR(cable.GetPoint(c.index).position.y, c.expected.y, 1e-9) << c.what;
    }
}

TEST_F(CableTest, TensionEasesATenthOfAPercentPerSubStep)
{
    Cable cable("C", 0, 0, 390, 0, physics);
    cable.Step(5);
    EXPECT_DOUBLE_EQ(cable.GetTension(), 0.9 + 0.4 * 0.001);
    cable.Step(5 + 2000); // 100 more
    EXPECT_NEAR(cable.GetTension(), 1.3 - 0.4 * std::pow(0.999, 101), 1e-12);
    physics.cableTension = 0.9; // equal: left alone
    Cable still("C", 0, 0, 390, 0, physics);
    still.Step(1000);
    EXPECT_EQ(still.GetTension(), 0.9);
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
