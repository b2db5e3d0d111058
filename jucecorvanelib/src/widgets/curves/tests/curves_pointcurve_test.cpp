// The point-curve editors built from GUI documents: the curve paths with and without a gap, the
// neighbour limits and fixed ends, adding and removing points, and the velocity-curve editor
// over its parameters: written values, gestures, model changes, hit bars and its errors.

#include "jucecorvanelib/src/widgets/tests/helpers/PadChainGui.h"
#include "jucecorvanelib/src/widgets/curves/VelocityCurveEditor.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetSnapshots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

constexpr std::int32_t kHit0 = 3000;
constexpr std::int32_t kCount = kHit0 + VelocityCurveEditor::kHitCount;
constexpr std::int32_t kPair0 = kCount + 1;
constexpr int kPairs = 4;

int SubPathCount(const juce::Path& path)
{
    int count = 0;
    for (juce::Path::Iterator it(path); it.next();)
        count += it.elementType == juce::Path::Iterator::startNewSubPath ? 1 : 0;
    return count;
}

TEST(CurvePaths, GapsCutSegmentsAndCoincidentPointsKeepTheOldCurve)
{
    const std::vector<juce::Point<int>> centres{{0, 50}, {100, 50}, {200, 50}};
    juce::Path curve, fill;
    ASSERT_TRUE(BuildCurvePaths(centres, false, 0, 200, 100, curve, fill));
    EXPECT_EQ(SubPathCount(curve), 1);
    EXPECT_EQ(fill.getBounds(), juce::Rectangle<float>(0.0f, 50.0f, 200.0f, 50.0f));

    ASSERT_TRUE(BuildCurvePaths(centres, true, 10, 200, 100, curve, fill));
    EXPECT_EQ(SubPathCount(curve), 2);
    EXPECT_EQ(curve.getBounds().getX(), 10.0f);
    EXPECT_EQ(curve.getBounds().getRight(), 190.0f);

    const juce::Path kept = curve;
    EXPECT_FALSE(BuildCurvePaths({{30, 30}, {30, 30}}, true, 10, 200, 100, curve, fill));
    EXPECT_EQ(curve, kept) << "no segment left: the previous curve stays";
}

// The curve glows around a 3 px stroke (both scaled by k); the fill under it fades from half the
// colour's alpha at the top edge to nothing at the bottom edge.
TEST(CurvePaths, TheCurveGlowsAndTheFillFadesDownwards)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    juce::Path curve, fill;
    ASSERT_TRUE(BuildCurvePaths({{0, 50}, {200, 50}}, false, 0, 200, 100, curve, fill));
    const auto alphas = [&](float k, juce::Colour colour, const juce::Path& withFill)
    {
        juce::Image image(juce::Image::ARGB, 200, 100, true, juce::SoftwareImageType());
        {
            juce::Graphics g(image);
            DrawCurveWithFill(g, curve, withFill, colour, k, 100.0f);
        }
        std::vector<int> column;
        for (int y = 0; y < 100; ++y)
            column.push_back(image.getPixelAt(100, y).getAlpha());
        return column;
    };
    const std::vector<int> full = alphas(1.0f, juce::Colour(0xFFFF0000u), fill);
    EXPECT_EQ(full[49], 255) << "the 3 px stroke";
    EXPECT_EQ(full[50], 255);
    EXPECT_GT(full[40], 0) << "the glow reaches 10 px above the curve";
    EXPECT_EQ(full[30], 0) << "but not 20";
    // Half the colour's alpha (128) at the top, 0 at the bottom; below the glow only the fill shows.
    EXPECT_NEAR(full[75], 32, 3);
    EXPECT_NEAR(full[90], 13, 2);
    EXPECT_NEAR(full[95], 6, 2);
    EXPECT_LE(full[99], 2);

    const std::vector<int> small = alphas(0.5f, juce::Colour(0xFFFF0000u), juce::Path());
    EXPECT_LT(small[49], 255) << "a thinner stroke at half the scale";
    EXPECT_GT(small[45], 0);
    EXPECT_EQ(small[40], 0) << "and half the glow";
    EXPECT_EQ(small[60], 0) << "no fill without a fill path";
}

// The fill's top colour has half the curve colour's alpha, a half rounded to even: 205 gives 102.
TEST(CurvePaths, TheFillStartsAtHalfTheAlphaRoundedToEven)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    juce::Path fill;
    fill.addRectangle(0.0f, 0.0f, 200.0f, 100.0f);
    for (const auto& [alpha, top] : {std::pair{205, 102}, std::pair{203, 102}, std::pair{255, 128}})
    {
        juce::Image image(juce::Image::ARGB, 200, 100, true, juce::SoftwareImageType());
        {
            juce::Graphics g(image);
            // A fade over a far greater height: the top rows keep the top colour.
            DrawCurveWithFill(g, juce::Path(), fill,
                              juce::Colour(0xFFFF0000u).withAlpha(static_cast<juce::uint8>(alpha)), 1.0f,
                              1.0e6f);
        }
        EXPECT_EQ(image.getPixelAt(100, 0).getAlpha(), top) << "alpha " << alpha;
    }
}

class PointCurveTest : public PadChainGui
{
protected:
    BasicCurveEditor& MakeBasic(const std::string& attributes)
    {
        BuildOrFail("<basiccurveeditor title=\"curve\" x=\"0\" y=\"0\" w=\"200\" h=\"100\" " + attributes + "/>");
        return Find<BasicCurveEditor>("curve");
    }
    static std::string VelocityXml(int pairs, int hits = VelocityCurveEditor::kHitCount)
    {
        std::string xml = "<velocitycurveeditor title=\"velocity\" x=\"0\" y=\"0\" w=\"254\" h=\"127\" "
                          "firstxaxisfixed=\"1\" lastxaxisfixed=\"1\">";
        for (int i = 0; i < hits; ++i)
            xml += "<multiple_params param=\"" + std::to_string(kHit0 + i) + "\" title=\"hit" + std::to_string(i) + "\"/>";
        xml += "<multiple_params param=\"" + std::to_string(kCount) + "\" title=\"count\"/>";
        for (int i = 0; i < 2 * pairs; ++i)
            xml += "<multiple_params param=\"" + std::to_string(kPair0 + i) + "\" title=\"pair" + std::to_string(i) + "\"/>";
        return xml + "</velocitycurveeditor>";
    }
    /// The velocity parameters in the table: hits at 0, the count at `points`, pairs of a rising line.
    void AddVelocityRows(int points)
    {
        for (int i = 0; i < VelocityCurveEditor::kHitCount; ++i)
            AddContinuous(kHit0 + i, "Hit");
        AddDiscrete(kCount, "Count", kPairs + 2, points);
        for (int i = 0; i < kPairs; ++i)
        {
            const float x = static_cast<float>(i) / static_cast<float>(kPairs - 1);
            AddContinuous(kPair0 + 2 * i, "X", x);
            AddContinuous(kPair0 + 2 * i + 1, "Y", x);
        }
    }
    VelocityCurveEditor& MakeVelocity()
    {
        BuildOrFail(VelocityXml(kPairs));
        return Find<VelocityCurveEditor>("velocity");
    }
    static void RightClick(DraggablePoint& point)
    {
        const juce::MouseEvent e = At(point, 2.0f, 2.0f, 2.0f, 2.0f, juce::ModifierKeys::rightButtonModifier);
        juce::Component::SafePointer<DraggablePoint> alive(&point);
        point.mouseDown(e);
        if (alive != nullptr) // a removed point is gone with its press
            point.mouseUp(e);
    }
};

TEST_F(PointCurveTest, AResizeScalesThePointsToAnEvenSizeAndKeepsTheirPlaces)
{
    BasicCurveEditor& editor = MakeBasic("lastxaxisfixed=\"1\"");
    editor.AddPoint(100.0f, 40.0f);
    ASSERT_EQ(editor.GetPointCount(), 3);
    std::vector<juce::Point<int>> centres;
    for (int i = 0; i < editor.GetPointCount(); ++i)
        centres.push_back(editor.GetCentre(i));
    ASSERT_EQ(centres[1], juce::Point<int>(100, 40));
    // 200 x 100 -> 300 x 151: 50 px points become 75.5, cut to 75 and raised to the even 76;
    // each centre is scaled from the previous bounds. Then back: the first size and places.
    struct Case
    {
        int w, h, side;
    };
    for (const Case& c : {Case{300, 151, 76}, Case{200, 100, 50}})
    {
        editor.setBounds(0, 0, c.w, c.h);
        for (int i = 0; i < editor.GetPointCount(); ++i)
        {
            EXPECT_EQ(editor.GetPoint(i).getWidth(), c.side) << i;
            EXPECT_EQ(editor.GetPoint(i).getHeight(), c.side) << i;
            EXPECT_NEAR(editor.GetCentre(i).x, centres[static_cast<std::size_t>(i)].x * c.w / 200.0f, 1.0f) << i;
            EXPECT_NEAR(editor.GetCentre(i).y, centres[static_cast<std::size_t>(i)].y * c.h / 100.0f, 1.0f) << i;
        }
    }
}

TEST_F(PointCurveTest, EndPointsAreFixedOrHeldBetweenTheirNeighbours)
{
    const struct
    {
        std::string attributes;
        int firstX; ///< where the first point lands when dragged to x = 80
    } cases[] = {{"firstxaxisfixed=\"1\"", 0}, {"firstxaxisfixed=\"0\"", 80}, {"firstxaxisfixed=\"true\"", 80}};
    for (const auto& c : cases)
    {
        BasicCurveEditor& editor = MakeBasic(c.attributes + " lastxaxisfixed=\"1\"");
        ASSERT_EQ(editor.GetPointCount(), 2);
        EXPECT_EQ(editor.GetCentre(1).x, 200) << "the last point sits on the right edge";
        editor.AddPoint(120.0f, 50.0f);
        editor.PointDragged(&editor.GetPoint(0), 0, {80, 150}, At(editor, 0, 0, 0, 0));
        EXPECT_EQ(editor.GetCentre(0), juce::Point<int>(c.firstX, 100)) << c.attributes << ": inside vertically";
        editor.PointDragged(&editor.GetPoint(1), 1, {300, 40}, At(editor, 0, 0, 0, 0));
        EXPECT_EQ(editor.GetCentre(1).x, 200) << "not past its right neighbour";
        editor.PointDragged(&editor.GetPoint(1), 1, {-50, 40}, At(editor, 0, 0, 0, 0));
        EXPECT_EQ(editor.GetCentre(1).x, c.firstX) << "not past its left neighbour";
    }
}

// A free last point stays between its left neighbour and the right edge; a left press on a point
// leaves the curve as it is.
TEST_F(PointCurveTest, AFreeLastPointStaysRightOfItsNeighbourAndALeftPressChangesNothing)
{
    BasicCurveEditor& editor = MakeBasic("firstxaxisfixed=\"1\" lastxaxisfixed=\"0\"");
    ASSERT_EQ(editor.GetCentre(1), juce::Point<int>(1, 0)) << "a free last point starts where it was added";
    editor.PointDragged(&editor.GetPoint(1), 1, {180, 10}, At(editor, 0, 0, 0, 0));
    editor.AddPoint(120.0f, 50.0f);
    ASSERT_EQ(editor.GetPointCount(), 3);
    ASSERT_EQ(editor.GetCentre(1).x, 120);
    editor.PointDragged(&editor.GetPoint(2), 2, {60, 30}, At(editor, 0, 0, 0, 0));
    EXPECT_EQ(editor.GetCentre(2), juce::Point<int>(120, 30)) << "not past its left neighbour";
    editor.PointDragged(&editor.GetPoint(2), 2, {160, 30}, At(editor, 0, 0, 0, 0));
    EXPECT_EQ(editor.GetCentre(2), juce::Point<int>(160, 30)) << "free inside";
    editor.PointDragged(&editor.GetPoint(2), 2, {260, 30}, At(editor, 0, 0, 0, 0));
    EXPECT_EQ(editor.GetCentre(2), juce::Point<int>(200, 30)) << "not past the right edge";

    const juce::MouseEvent left = At(editor.GetPoint(1), 2.0f, 2.0f, 2.0f, 2.0f);
    editor.GetPoint(1).mouseDown(left);
    editor.GetPoint(1).mouseUp(left);
    EXPECT_EQ(editor.GetPointCount(), 3);
    EXPECT_EQ(editor.GetCentre(1), juce::Point<int>(120, 50));
}

TEST_F(PointCurveTest, ClicksAddPointsInOrderAndRightClicksRemoveOnlyInteriorOnes)
{
    BasicCurveEditor& editor = MakeBasic("firstxaxisfixed=\"1\" lastxaxisfixed=\"1\" gap-size=\"4\"");
    Click(editor, 100.0f, 40.0f);
    ASSERT_EQ(editor.GetPointCount(), 3);
    EXPECT_EQ(editor.AddPoint(100.0f, 70.0f), 2) << "the same x goes after the existing point";
    editor.ConstrainAllPoints();
    EXPECT_EQ(editor.GetCentre(2), juce::Point<int>(100, 70));
    EXPECT_EQ(SubPathCount(editor.GetCurvePath()), 3) << "a gap: one line per segment";
    RightClick(editor.GetPoint(0));
    RightClick(editor.GetPoint(3));
    EXPECT_EQ(editor.GetPointCount(), 4) << "the end points stay";
    RightClick(editor.GetPoint(1));
    EXPECT_EQ(editor.GetPointCount(), 3);
    EXPECT_EQ(editor.GetPoint(1).GetIndex(), 1) << "renumbered";

    for (int i = 0; i < 40; ++i)
        Click(editor, 5.0f + 4.0f * static_cast<float>(i), 50.0f);
    EXPECT_EQ(editor.GetPointCount(), BasicCurveEditor::kMaxPoints) << "no more than 32";
}

TEST_F(PointCurveTest, VelocityEditsWriteEveryPairInSteppedValuesInsideOneGesture)
{
    RecordGestures({{kCount, kPairs + 1}});
    VelocityCurveEditor& editor = MakeVelocity();
    ASSERT_EQ(editor.GetPointCount(), 2) << "the recorded count (0) keeps the default two points";
    TakeGestures();
    editor.mouseDown(At(editor, 101.0f, 50.0f, 101.0f, 50.0f));
    editor.mouseDrag(At(editor, 120.0f, 30.0f, 101.0f, 50.0f));
    editor.mouseUp(At(editor, 120.0f, 30.0f, 101.0f, 50.0f));
    const PadChainGui::Journal journal = TakeGestures();
    for (std::int32_t id : {kCount, kPair0, kPair0 + 1, kPair0 + 2, kPair0 + 3, kPair0 + 4, kPair0 + 5})
    {
        const std::string tag = " " + std::to_string(id);
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "begin" + tag), 1) << id;
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "end" + tag), 1) << id;
    }
    for (const std::string& line : journal)
        if (line.rfind("set ", 0) == 0)
            EXPECT_EQ(line.find("notify"), std::string::npos)
                << "the editor's own writes notify nobody: " << line;
    for (const std::string& line : journal)
        if (line.rfind("set ", 0) == 0 && line.rfind("set " + std::to_string(kCount) + " ", 0) != 0)
        {
            const float value = std::stof(line.substr(line.find(' ', 4) + 1));
            const float steps = value * 127.0f;
            EXPECT_NEAR(steps, std::round(steps), 1e-3f) << line;
        }
    EXPECT_EQ(editor.GetCentre(1), juce::Point<int>(120, 30)) << "the new point followed the drag";
    // The count is written as the number of points over the number of pairs: 3 of 4.
    std::vector<std::string> counts;
    for (const std::string& line : journal)
        if (line.rfind("set " + std::to_string(kCount) + " ", 0) == 0)
            counts.push_back(line);
    ASSERT_FALSE(counts.empty());
    for (const std::string& line : counts)
        EXPECT_NEAR(std::stof(line.substr(line.find(' ', 4) + 1)), 3.0f / kPairs, 1e-6f) << line;
}

// Written pairs are the nearest of the 128 steps, not the step below: 381 pixels wide, a step is 3 pixels
// across, so centres a third or two thirds of a step past a whole one tell rounding from cutting.
TEST_F(PointCurveTest, WrittenPairsTakeTheNearestOfTheStepsOfOneHundredAndTwentySeventh)
{
    const struct
    {
        int x, y; ///< where point 1 is dragged (the written steps then place it back on a step)
        int steps[2]; ///< its written x and y in 1/127 steps
    } cases[] = {
        {101, 51, {34, 76}}, // 33.67 steps across: up
        {97, 51, {32, 76}},  // 32.33 steps across: down
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        AddVelocityRows(2);
        AddDiscrete(kCount, "Count", kPairs + 1, 2); // items 0..4: the written count n / 4 reads back as n
        std::string xml = VelocityXml(kPairs);
        xml.replace(xml.find("w=\"254\""), 7, "w=\"381\"");
        BuildOrFail(xml);
        VelocityCurveEditor& editor = Find<VelocityCurveEditor>("velocity");
        Click(editor, 190.0f, 60.0f);
        ASSERT_EQ(editor.GetPointCount(), 3);
        editor.PointDragged(&editor.GetPoint(1), 1, {c.x, c.y}, At(editor, 0, 0, 0, 0));
        EXPECT_FLOAT_EQ(Value(kPair0 + 2), static_cast<float>(c.steps[0]) * (1.0f / 127.0f));
        EXPECT_FLOAT_EQ(Value(kPair0 + 3), static_cast<float>(c.steps[1]) * (1.0f / 127.0f));
    }
}

TEST_F(PointCurveTest, ModelChangesPlaceOrRebuildThePoints)
{
    AddVelocityRows(3);
    VelocityCurveEditor& editor = MakeVelocity();
    ASSERT_EQ(editor.GetPointCount(), 3);
    EXPECT_EQ(editor.GetCentre(0).x, 0) << "the first pair's x is shown at 0";
    SetFromModel(kPair0 + 2 * 2, 0.3f);
    EXPECT_EQ(editor.GetCentre(2).x, 254) << "the last pair's x is shown at 1";
    SetFromModel(kPair0 + 3, 0.5f);
    EXPECT_EQ(editor.GetCentre(1), juce::Point<int>(84, 63));

    const struct
    {
        int item;
        int points;
    } counts[] = {{1, 3}, {0, 3}, {5, 4}, {3, 3}, {2, 2}}; // 5: more than the pairs, cut to 4
    for (const auto& c : counts)
    {
        SetItem(kCount, c.item);
        EXPECT_EQ(editor.GetPointCount(), c.points) << c.item;
    }
}

TEST_F(PointCurveTest, HitsShowABarUnderTheCurve)
{
    AddVelocityRows(2);
    VelocityCurveEditor& editor = MakeVelocity();
    SetFromModel(kHit0 + 5, 1.0f);
    const std::optional<juce::Point<float>> bar = editor.GetHitBar(5);
    ASSERT_TRUE(bar.has_value());
    EXPECT_EQ(bar->x, static_cast<float>(254 - 50 / 2)) << "width - s/2";
    EXPECT_EQ(editor.GetHitLife(5), VelocityCurveEditor::kHitLife);
    EXPECT_EQ(editor.GetHitTimerPeriod(), 60) << "the bars fade one step every 60 ms";
    SetFromModel(kHit0 + 6, 0.0f);
    EXPECT_FALSE(editor.GetHitBar(6).has_value()) << "a hit of 0 shows nothing";
    SetFromModel(kHit0 + 7, 1.5f);
    EXPECT_FALSE(editor.GetHitBar(7).has_value()) << "a hit above 1 is ignored";
    EXPECT_EQ(editor.GetHitLife(7), 0);
    // A fresh bar is opaque light grey from the curve down to the bottom edge.
    const juce::Image image = DrawWidget(editor);
    const juce::Colour bottom = image.getPixelAt(static_cast<int>(bar->x), editor.getHeight() - 1);
    EXPECT_EQ(bottom, juce::Colour(211, 211, 211)) << bottom.toString();
}

// A bar stands on the curve at its hit's position and fades over its life, one step a tick; the
// timer stops once every bar is gone.
TEST_F(PointCurveTest, HitBarsStandOnTheCurveAndFadeTickByTick)
{
    AddVelocityRows(2);
    VelocityCurveEditor& editor = MakeVelocity();
    SetFromModel(kPair0 + 3, 1.0f);
    ASSERT_EQ(editor.GetCentre(0), juce::Point<int>(0, 127));
    ASSERT_EQ(editor.GetCentre(1), juce::Point<int>(254, 0));
    SetFromModel(kHit0 + 5, 0.5f);
    SetFromModel(kHit0 + 6, 1.0f);
    ASSERT_TRUE(editor.GetHitBar(5).has_value());
    // The top is the curve's own y there, between two pixel rows: only x is cut to a whole pixel.
    EXPECT_EQ(*editor.GetHitBar(5), juce::Point<float>(127.0f, 63.5f)) << "on the line from (0, 127) to (254, 0)";
    EXPECT_EQ(*editor.GetHitBar(6), juce::Point<float>(229.0f, 12.5f));
    EXPECT_TRUE(editor.AreHitBarsFading());
    {
        // A fresh opaque bar covers the row under its top whole and the row of its top by half only.
        const juce::Image fresh = DrawWidget(editor);
        const juce::Colour grey(211, 211, 211);
        EXPECT_EQ(fresh.getPixelAt(127, 64), grey) << fresh.getPixelAt(127, 64).toString();
        EXPECT_NE(fresh.getPixelAt(127, 63), grey) << "half of the curve's colour shows in the top row";
    }

    for (int tick = 0; tick < VelocityCurveEditor::kHitLife / 2; ++tick)
        editor.StepHitBars();
    EXPECT_EQ(editor.GetHitLife(5), VelocityCurveEditor::kHitLife / 2);
    EXPECT_EQ(editor.GetHitLife(6), VelocityCurveEditor::kHitLife / 2);
    // Half its life: the light grey at alpha 0.5 over what lies under it (the fill is the same
    // a few columns away, at the same height).
    const juce::Image image = DrawWidget(editor);
    const int y = editor.getHeight() - 2;
    const juce::Colour under = image.getPixelAt(130, y);
    const juce::Colour expected = under.overlaidWith(juce::Colour(211, 211, 211).withAlpha(std::uint8_t{128}));
    const juce::Colour bar = image.getPixelAt(127, y);
    EXPECT_NEAR(bar.getAlpha(), expected.getAlpha(), 2) << bar.toString() << " over " << under.toString();
    EXPECT_NEAR(bar.getRed(), expected.getRed(), 2) << bar.toString() << " over " << under.toString();
    EXPECT_NEAR(bar.getGreen(), expected.getGreen(), 2);
    EXPECT_NEAR(bar.getBlue(), expected.getBlue(), 2);

    for (int tick = 0; tick < VelocityCurveEditor::kHitLife / 2; ++tick)
    {
        ASSERT_TRUE(editor.AreHitBarsFading()) << tick;
        editor.StepHitBars();
    }
    EXPECT_EQ(editor.GetHitLife(5), 0);
    EXPECT_FALSE(editor.GetHitBar(5).has_value());
    EXPECT_FALSE(editor.AreHitBarsFading()) << "every bar gone";
}

TEST_F(PointCurveTest, ShortOrOddParameterListsFailWithTheirTexts)
{
    const struct
    {
        std::string xml;
        std::string error;
    } cases[] = {
        {VelocityXml(0, 100), "velocity : Velocity curve editor - 129 parameters needed at least, 101 given"},
        {VelocityXml(1).replace(VelocityXml(1).rfind("<multiple_params"), 0, "<multiple_params param=\"9\" title=\"x\"/>"),
         "Velocity curve editor - Wrong number of curve parameters"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.error);
        ExpectLocatedText(Build(c.xml), c.error, "src/widgets/VelocityCurveEditor");
    }
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
