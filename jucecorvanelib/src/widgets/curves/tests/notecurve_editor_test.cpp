// The note curve editor built from a GUI document over its 130 parameters: the glows of the note
// parameters and their fading, the repair of a GUI data block, a point drag that writes the GUI
// data and the 128 curve values, and the parameter-count errors.

#include "jucecorvanelib/src/widgets/tests/helpers/PadChainGui.h"
#include "jucecorvanelib/src/widgets/curves/NoteCurveEditor.h"
#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

// The ids run on: 128 notes, the GUI data, then the curve. Xml lists the first `params` of them,
// so 130 binds everything, 129 leaves out the curve and 128 the GUI data as well.
constexpr std::int32_t kNote0 = 7000;
constexpr std::int32_t kGuiData = kNote0 + 128;
constexpr std::int32_t kCurve = kNote0 + 129;

class NoteCurveEditorTest : public PadChainGui
{
protected:
    NoteCurveEditorTest()
    {
        for (int i = 0; i < 128; ++i)
            AddContinuous(kNote0 + i, "Note");
        // Three points with the middle one at half the width. Levels grow downwards, so its 0.25
        // lies higher on screen than the 0.5 of the ends.
        NoteCurveData shape;
        shape.mCount = 3;
        shape.mX = {0.0f, 0.5f, 1.0f};
        shape.mLevel = {0.5f, 0.25f, 0.5f};
        AddData(kGuiData, "Shape", shape.Bytes());
        // 512 bytes are 128 floats of 4 bytes, one for each note.
        AddData(kCurve, "Curve", std::vector<std::uint8_t>(512, 0));
    }
    static std::string Xml(int params, const std::string& attributes = "")
    {
        // A width of 254 puts note n at x = 254n / 127 = 2n, which the pixel tests rely on. The
        // height of 128 is also the height of a full glow.
        std::string xml = "<notecurveeditor title=\"nc\" x=\"0\" y=\"0\" w=\"254\" h=\"128\" max-points=\"32\" "
                          "widgets-scale=\"0.5\" segment-color=\"#FFE2A23A\" draw-glow=\"0\" " + attributes + ">";
        for (int i = 0; i < params; ++i)
            xml += "<multiple_params param=\"" + std::to_string(kNote0 + i) + "\" title=\"n" + std::to_string(i) + "\"/>";
        return xml + "</notecurveeditor>";
    }
    NoteCurveEditor& Make(const std::string& attributes = "", int params = 130)
    {
        BuildOrFail(Xml(params, attributes));
        return Find<NoteCurveEditor>("nc");
    }
    std::vector<float> CurveValues()
    {
        const std::vector<std::uint8_t>& bytes = Row(kCurve).mData;
        std::vector<float> values(bytes.size() / 4);
        // The block is raw bytes; memcpy turns it into floats without reading a byte array through
        // a float pointer.
        std::memcpy(values.data(), bytes.data(), values.size() * 4);
        return values;
    }
};

TEST_F(NoteCurveEditorTest, NoteParametersLightAGlowThatFades)
{
    NoteCurveEditor& editor = Make();
    ASSERT_EQ(editor.GetLivePointCount(), 3);
    SetFromModel(kNote0 + 60, 1.0f);
    EXPECT_EQ(editor.GetGlowCounter(60), NoteCurveEditor::kGlowLife);
    EXPECT_EQ(editor.GetGlowHeight(60), 128) << "a value of 1 fills the height";
    SetFromModel(kNote0 + 61, 0.5f);
    EXPECT_EQ(editor.GetGlowHeight(61), 0) << "below 1 the glow only fades from the bottom";
    // The first argument is the distance from the middle column, the second the glow counter.
    // Strength drops with both.
    EXPECT_EQ(NoteCurveEditor::GlowAlpha(0, 20), 255);
    EXPECT_EQ(NoteCurveEditor::GlowAlpha(4, 20), 10) << "the outermost columns";
    // Each tick takes one off the counter. With half the life left the alpha is a quarter: 255 x
    // 0.5² = 63.75, shown as 64.
    for (int tick = 0; tick < 10; ++tick)
        editor.timerCallback();
    EXPECT_EQ(editor.GetGlowCounter(60), 10);
    EXPECT_EQ(NoteCurveEditor::GlowAlpha(0, 10), 64);
    // A note going back to 0 leaves its glow to fade out by itself; another 1 is needed to fill
    // the counter again.
    SetFromModel(kNote0 + 60, 0.0f);
    EXPECT_EQ(editor.GetGlowCounter(60), 10) << "a 0 does not stop it";
    SetFromModel(kNote0 + 60, 1.0f);
    EXPECT_EQ(editor.GetGlowCounter(60), NoteCurveEditor::kGlowLife) << "a new trigger restarts it";
    DrawWidget(editor);
}

TEST_F(NoteCurveEditorTest, GuiDataWithTooFewOrTooManyPointsIsRepaired)
{
    NoteCurveEditor& editor = Make();
    // Fewer than two points cannot form a curve: the block is refused and two points stand in. Too
    // many points are cut to 32 but the block still counts as valid.
    const struct
    {
        std::uint32_t count;
        bool valid;
        int points;
    } cases[] = {{0, false, 2}, {1, false, 2}, {40, true, 32}, {4, true, 4}};
    for (const auto& c : cases)
    {
        NoteCurveData block;
        block.mCount = c.count;
        // Fills the x of the whole array, spread from 0 upwards in steps of 1 / 31, so the points
        // kept in the clipped case have distinct positions.
        for (std::size_t i = 0; i < NoteCurveData::kMaxPoints; ++i)
            block.mX[i] = static_cast<float>(i) / 31.0f;
        EXPECT_EQ(editor.ConsumeGuiData(block.Bytes()), c.valid) << c.count;
        EXPECT_EQ(editor.GetLivePointCount(), c.points) << c.count;
    }
}

TEST_F(NoteCurveEditorTest, AStoredShapeWithTooFewPointsIsLoggedAndLoadsAsTwo)
{
    NoteCurveData shape;
    shape.mCount = 1;
    shape.mX = {0.0f, 1.0f};
    // Replaces the stored shape of the fixture before the editor is built, because the shape is
    // loaded during the build.
    AddData(kGuiData, "Shape", shape.Bytes());
    // The capture has to exist before Make, or the message logged while loading would be missed.
    LogCapture log({"preset"});
    NoteCurveEditor& editor = Make();
    EXPECT_TRUE(log.Contains("Note curve editor : corrupted preset data"));
    EXPECT_EQ(editor.GetLivePointCount(), 2);
}

TEST_F(NoteCurveEditorTest, APointDragWritesTheShapeAndTheNoteCurve)
{
    NoteCurveEditor& editor = Make();
    DraggablePoint& point = *editor.GetPoint(1);
    // The middle of the point's own area; the curve test further down adds the same 16 pixels to a
    // corner to get the centre.
    const juce::Point<float> at{16.0f, 16.0f};
    point.mouseDown(DeclarativeUI::MouseOn(point, at, at));
    point.mouseDrag(DeclarativeUI::MouseOn(point, at + juce::Point<float>(0.0f, 30.0f), at));
    point.mouseUp(DeclarativeUI::MouseOn(point, at + juce::Point<float>(0.0f, 30.0f), at));
    // The result is read back from the parameter, so this checks the whole way from the mouse to
    // the stored block, not just the view.
    const NoteCurveData stored = NoteCurveData::Read(Row(kGuiData).mData);
    EXPECT_EQ(Row(kGuiData).mData.size(), NoteCurveData::kSize);
    EXPECT_EQ(stored.mCount, 3u);
    EXPECT_GT(stored.mLevel[1], 0.25f) << "dragged down: the level grows downwards";
    const std::vector<float> curve = CurveValues();
    ASSERT_EQ(curve.size(), 128u);
    for (float v : curve)
    {
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
    }
    EXPECT_LT(curve[64], curve[0] + 0.5f);

    // Without sending, 129 parameters suffice. The curve row still exists in the model, so a stray
    // write to it could be seen.
    Make("send-to-processor=\"0\"", 129);
    // A copy, not a reference; a reference would change along with the row and the comparison
    // below could not fail.
    const std::vector<std::uint8_t> before = Row(kCurve).mData;
    // The rebuild made a new editor, so the point is looked up again and not taken from the first
    // half of the test.
    DraggablePoint& other = *Find<NoteCurveEditor>("nc").GetPoint(1);
    other.mouseDown(DeclarativeUI::MouseOn(other, at, at));
    other.mouseDrag(DeclarativeUI::MouseOn(other, at + juce::Point<float>(0.0f, 20.0f), at));
    other.mouseUp(DeclarativeUI::MouseOn(other, at + juce::Point<float>(0.0f, 20.0f), at));
    EXPECT_EQ(Row(kCurve).mData, before) << "without send-to-processor the curve is never written";
}

TEST_F(NoteCurveEditorTest, ItsOwnShapeComingBackMidDragKeepsThePointUnderTheMouse)
{
    NoteCurveEditor& editor = Make();
    DraggablePoint& point = *editor.GetPoint(1);
    const juce::Point<float> at{16.0f, 16.0f};
    point.mouseDown(DeclarativeUI::MouseOn(point, at, at));
    point.mouseDrag(DeclarativeUI::MouseOn(point, at + juce::Point<float>(0.0f, 20.0f), at));
    const float first = NoteCurveData::Read(Row(kGuiData).mData).mLevel[1];
    editor.UpdateViewFromModel(kGuiData); // the shape just written, echoed back
    // An ASSERT, because the next lines use `point`: if the echo had rebuilt the points, the
    // reference would be dangling.
    ASSERT_EQ(editor.GetPoint(1), &point) << "the dragged point is not rebuilt under the mouse";
    point.mouseDrag(DeclarativeUI::MouseOn(point, at + juce::Point<float>(0.0f, 40.0f), at));
    point.mouseUp(DeclarativeUI::MouseOn(point, at + juce::Point<float>(0.0f, 40.0f), at));
    // The second drag goes to 40 pixels from the press, the first to 20, so the stored level has
    // to grow further.
    EXPECT_GT(NoteCurveData::Read(Row(kGuiData).mData).mLevel[1], first) << "the drag goes on";
}

TEST_F(NoteCurveEditorTest, TheNoteCurveFollowsTheSegmentsAndStopsAfterTheLastPoint)
{
    NoteCurveData shape;
    shape.mCount = 3;
    // The last point stops at 0.75, which constrained-last-point="0" permits. That leaves notes to
    // the right of it for the end of the test.
    shape.mX = {0.0f, 0.4f, 0.75f};
    shape.mLevel = {0.5f, 0.25f, 0.5f};
    shape.mCurvature = {2.0f, -1.0f};
    AddData(kGuiData, "Shape", shape.Bytes());
    NoteCurveEditor& editor = Make(R"(constrained-last-point="0")");
    DraggablePoint& point = *editor.GetPoint(1);
    const juce::Point<float> at{16.0f, 16.0f};
    point.mouseDown(DeclarativeUI::MouseOn(point, at, at));
    // A small drag is enough to make the editor write both the shape and the curve that the checks
    // read.
    point.mouseDrag(DeclarativeUI::MouseOn(point, at + juce::Point<float>(0.0f, 10.0f), at));
    point.mouseUp(DeclarativeUI::MouseOn(point, at + juce::Point<float>(0.0f, 10.0f), at));
    const NoteCurveData stored = NoteCurveData::Read(Row(kGuiData).mData);
    ASSERT_EQ(stored.mCount, 3u);
    // Checks that the bends survived the round trip. It also keeps expm1(c) away from 0, by which
    // the formula below divides.
    ASSERT_GT(std::abs(stored.mCurvature[0]), 0.5f) << "a bent first segment";
    ASSERT_GT(std::abs(stored.mCurvature[1]), 0.5f);

    std::vector<juce::Point<float>> centres;
    for (int i = 0; i < 3; ++i)
        centres.push_back(editor.GetPoint(i)->getPosition().toFloat() + juce::Point<float>(16.0f, 16.0f));
    const float h = static_cast<float>(editor.getHeight());
    const std::vector<float> curve = CurveValues();
    ASSERT_EQ(curve.size(), 128u);
    // Notes between the first and the last centre, along the plot area: y0 + (y1 - y0) x
    // expm1(c x t) / expm1(c).
    const juce::Rectangle<int> plot = editor.PlotBounds();
    int inside = 0;
    int past = -1;
    for (int note = 0; note < 128; ++note)
    {
        // The pixel column of the note, rounded down as a whole number of pixels: note 0 is the
        // left edge of the plot area and note 127 the right one.
        const float d = std::floor(static_cast<float>(plot.getX()) +
                                   static_cast<float>(plot.getWidth()) * static_cast<float>(note) / 127.0f);
        if (d < centres[0].x)
        {
            EXPECT_FLOAT_EQ(curve[static_cast<std::size_t>(note)], 1.0f) << "left of the first point: " << note;
            continue;
        }
        if (d > centres[2].x)
        {
            if (past < 0)
                past = note;
            continue;
        }
        // Within a pixel of the middle point, rounding decides which segment applies, so such
        // notes are left out.
        if (std::abs(d - centres[1].x) < 1.0f)
            continue;
        const std::size_t j = d < centres[1].x ? 0 : 1;
        const juce::Point<float> a = centres[j], b = centres[j + 1];
        const float c = stored.mCurvature[j];
        // With c = 2, halfway along a segment gives expm1(1) / expm1(2) = 1.718 / 6.389 = 0.27, so
        // y has covered 27 % of its way. A negative c bends the other way: c = -1 gives 0.62.
        const float y = a.y + (b.y - a.y) * std::expm1(c * (d - a.x) / (b.x - a.x)) / std::expm1(c);
        EXPECT_NEAR(curve[static_cast<std::size_t>(note)], 1.0f - y / h, 0.02f) << "note " << note;
        ++inside;
    }
    // Proves that the loop compared a good share of the notes and did not skip its way to a pass.
    EXPECT_GT(inside, 60);
    // The first point sits at the left of the plot area, so the lowest note takes its level, not
    // the 1 of a note left of every point.
    EXPECT_NEAR(curve[0], 1.0f - centres[0].y / h, 0.02f);
    // Past the last point exactly one note takes 1 and those after it 0, which is why the loop
    // starts at past + 1.
    ASSERT_GT(past, 0);
    EXPECT_FLOAT_EQ(curve[static_cast<std::size_t>(past)], 1.0f) << "the first note past the last point";
    for (int note = past + 1; note < 128; ++note)
        EXPECT_FLOAT_EQ(curve[static_cast<std::size_t>(note)], 0.0f) << note;
}

TEST_F(NoteCurveEditorTest, TheOctaveLabelsAreInTheTextColour)
{
    NoteCurveEditor& editor = Make(R"(text-color="#FF00FF00")");
    // A cleared software image, so the pixels can be read directly and untouched ones have an
    // alpha of 0.
    juce::Image image(juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true, juce::SoftwareImageType());
    {
        // The inner block ends the life of the Graphics object before the pixels are read.
        juce::Graphics g(image);
        editor.DrawComponent(g);
    }
    // The label boxes sit along the bottom, from 0.87 of the height.
    int green = 0, red = 0;
    // 0.87 x 128 = 111.36, so the scan covers rows 111 to 127.
    for (int y = static_cast<int>(0.87f * 128.0f); y < 128; ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const juce::Colour c = image.getPixelAt(x, y);
            // The limits let blended glyph edges through. The segment colour, red 226 and green
            // 162, fits neither count, so lines in that area do not disturb them.
            if (c.getAlpha() > 100 && c.getGreen() > 150 && c.getRed() < 80)
                ++green;
            if (c.getAlpha() > 100 && c.getRed() > 150 && c.getGreen() < 80)
                ++red;
        }
    EXPECT_GT(green, 10);
    EXPECT_EQ(red, 0);
}

TEST_F(NoteCurveEditorTest, GlowColumnsAreSolidUpToTheirHeightAndFadeAboveIt)
{
    NoteCurveEditor& editor = Make();
    SetFromModel(kNote0 + 63, 1.0f); // the columns 122 .. 130 around x = 254 x 63 / 127 = 126
    SetFromModel(kNote0 + 32, 0.5f); // around x = int(254 x 32 / 127) = 64, no height
    const juce::Image image = DrawWidget(editor);
    // Above the curve (its points lie between 0.25 and 0.5 of the height) and the labels.
    EXPECT_EQ(image.getPixelAt(126, 20), juce::Colour(0xFFE2A23Au)) << "full strength, solid over the whole height";
    EXPECT_EQ(image.getPixelAt(126, 2), juce::Colour(0xFFE2A23Au));
    // Column 130 is 4 from the middle at 126, which matches the alpha of 10 that GlowAlpha(4, 20)
    // gives; 131 already lies outside.
    EXPECT_EQ(image.getPixelAt(130, 20).getAlpha(), 10) << "the outermost column";
    EXPECT_EQ(image.getPixelAt(131, 20).getAlpha(), 0) << "nine columns only";
    // A linear fade over 128 pixels gives about 239 at y = 120 and 20 at y = 10, well inside both
    // limits.
    const int low = image.getPixelAt(64, 120).getAlpha();
    const int high = image.getPixelAt(64, 10).getAlpha();
    EXPECT_GT(low, 200) << "from the colour at the bottom";
    EXPECT_LT(high, 40) << "to transparent at the top";
}

TEST_F(NoteCurveEditorTest, OctaveLinesAreDashedInHalfTheSegmentAlpha)
{
    NoteCurveEditor& editor = Make();
    const juce::Image image = DrawWidget(editor);
    // Above the curve: the line of C-1 (n = 12) at x = 24, none at x = 0 for C-2.
    int lit = 0, strongest = 0;
    for (int y = 0; y < 40; ++y)
    {
        // The line straddles two columns, so the stronger of the two stands for the row.
        const int alpha = std::max(image.getPixelAt(23, y).getAlpha(), image.getPixelAt(24, y).getAlpha());
        lit += alpha > 0 ? 1 : 0;
        strongest = std::max(strongest, alpha);
        EXPECT_EQ(image.getPixelAt(0, y).getAlpha(), 0) << y;
    }
    // Dashes of 2 with gaps of 2 over 40 rows light about 20; the bounds leave room for where the
    // pattern starts and for blended ends.
    EXPECT_GE(lit, 16) << "dashes of 2";
    EXPECT_LE(lit, 24) << "with gaps of 2";
    EXPECT_GT(strongest, 0);
    // The 1 pixel line at x = 24 covers half of the columns 23 and 24: half of half the alpha.
    EXPECT_LE(strongest, 70) << "half of the segment colour's alpha";
}

TEST_F(NoteCurveEditorTest, AShortParameterListFailsWithItsText)
{
    // The required count depends on send-to-processor: 130 with the curve, 129 without. Each
    // failing case is one short, and the empty text at the end means a successful build.
    ExpectLocatedText(Build(Xml(129)), "Note curve editor - Wrong number of parameters",
                      "src/widgets/NoteCurveEditor");
    ExpectLocatedText(Build(Xml(128, "send-to-processor=\"0\"")), "Note curve editor - Wrong number of parameters",
                      "src/widgets/NoteCurveEditor");
    EXPECT_EQ(Build(Xml(129, "send-to-processor=\"0\"")), "");
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
