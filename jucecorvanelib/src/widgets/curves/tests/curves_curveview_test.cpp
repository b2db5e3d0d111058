// The curve view and the curve editor built from GUI documents: the held steps of the
// quantization, the read position and its direction, the fading ages, the drawing tools, the
// undo and redo history, and a gesture that writes the curve parameter alone.

#include "jucecorvanelib/src/widgets/tests/helpers/PadChainGui.h"
#include "jucecorvanelib/src/widgets/curves/CurveEditor.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "jucecorvanelib/src/Utils/tests/helpers/XmlFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

constexpr std::int32_t kCurveId = 6000;
constexpr std::int32_t kQuantization = 6001;
constexpr std::int32_t kTracking = 6002;
constexpr std::int32_t kRemanence = 6003;
constexpr int kPoints = 96;

class CurveViewTest : public PadChainGui
{
protected:
    CurveViewTest()
    {
        std::vector<float> ramp(kPoints);
        for (int i = 0; i < kPoints; ++i)
            ramp[static_cast<std::size_t>(i)] = -1.0f + 2.0f * static_cast<float>(i) / (kPoints - 1);
        AddData(kCurveId, "Curve data", Bytes(ramp));
        AddDiscrete(kQuantization, "Quantization", 8, 0);
        AddContinuous(kTracking, "Tracking", 0.5f);
        mExtraMappings[kTracking] = MappingTools::PotardMapper(-200.0f, 200.0f, MappingTools::kMappingLinear, 1.0f);
    }
    static std::vector<std::uint8_t> Bytes(const std::vector<float>& values)
    {
        std::vector<std::uint8_t> bytes(values.size() * 4);
        std::memcpy(bytes.data(), values.data(), bytes.size());
        return bytes;
    }
    std::vector<float> Curve()
    {
        const std::vector<std::uint8_t>& bytes = Row(kCurveId).mData;
        std::vector<float> values(bytes.size() / 4);
        std::memcpy(values.data(), bytes.data(), values.size() * 4);
        return values;
    }
    template <class Widget> Widget& Make(const std::string& tag, const std::string& attributes = "")
    {
        BuildOrFail("<" + tag + " title=\"cv\" x=\"0\" y=\"0\" w=\"192\" h=\"100\" " + attributes + ">"
                    "<multiple_params param=\"6000\" title=\"Curve\"/><multiple_params param=\"6001\" title=\"Quantization\"/>"
                    "<multiple_params param=\"6002\" title=\"Tracking\"/></" + tag + ">");
        Widget& widget = Find<Widget>("cv");
        widget.UpdateViewFromModel(-1);
        return widget;
    }
    /// The tracking parameter at a plain value.
    void Track(float value) { SetFromModel(kTracking, (value + 200.0f) / 400.0f); }
    /// y pixel of a curve value on the 100-pixel editor.
    static float YFor(float v) { return (1.0f - v) * 50.0f; }

    /// An editor over a flat curve at `level` (the middle line by default), loaded at 192 x 100 and then drawn
    /// at the given height. One read position went 40, 20, 10, 2 over four frames: its head at point 40 (x 80),
    /// the trails of frames 1, 2 and 3 over x 40-80, 20-40 and 4-20.
    CurveEditor& MakeFlat(const std::string& attributes, int height, float level = 0.0f)
    {
        return MakeTracked(attributes, height, std::vector<float>(kPoints, level));
    }
    /// The same read positions over the given curve.
    CurveEditor& MakeTracked(const std::string& attributes, int height, const std::vector<float>& curve)
    {
        AddData(kCurveId, "Curve data", Bytes(curve));
        std::vector<std::int32_t> positions(4 * CurveSmallView::kRemanenceRows, 0);
        const std::int32_t row0[] = {40, 20, 10, 2};
        std::copy(std::begin(row0), std::end(row0), positions.begin());
        std::vector<std::uint8_t> bytes(positions.size() * 4);
        std::memcpy(bytes.data(), positions.data(), bytes.size());
        AddData(kRemanence, "Remanence data", bytes);
        BuildOrFail("<curve-editor title=\"cv\" x=\"0\" y=\"0\" w=\"192\" h=\"100\" " + attributes + ">"
                    "<multiple_params param=\"6000\" title=\"Curve\"/><multiple_params param=\"6003\" title=\"Remanence\"/>"
                    "</curve-editor>");
        CurveEditor& editor = Find<CurveEditor>("cv");
        editor.UpdateViewFromModel(-1);
        editor.setSize(192, height);
        return editor;
    }
    /// The editor's own drawing on a transparent image of its size.
    static juce::Image DrawnAlone(CurveEditor& editor)
    {
        juce::Image image(juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
        juce::Graphics g(image);
        editor.DrawComponent(g);
        return image;
    }
    /// How many pixels of column x the drawing touches at all.
    static int TouchedRows(const juce::Image& image, int x)
    {
        int touched = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            touched += image.getPixelAt(x, y).getAlpha() > 0 ? 1 : 0;
        return touched;
    }
    /// The opacity summed down column x, in pixels.
    static float Coverage(const juce::Image& image, int x)
    {
        float covered = 0.0f;
        for (int y = 0; y < image.getHeight(); ++y)
            covered += image.getPixelAt(x, y).getAlpha() / 255.0f;
        return covered;
    }
    /// A line-tool preview at v = 0.5 over the whole width, not yet released.
    static void PreviewALine(CurveEditor& editor)
    {
        editor.SetTool(CurveEditor::kLine);
        const float w = static_cast<float>(editor.getWidth());
        const float y = static_cast<float>(editor.getHeight()) * 0.25f;
        editor.mouseDown(At(editor, 0.0f, y, 0.0f, y));
        editor.mouseDrag(At(editor, w, y, 0.0f, y));
    }
};

TEST_F(CurveViewTest, QuantizationHoldsTheCurveInSteps)
{
    CurveSmallView& view = Make<CurveSmallView>("curve-small-view");
    SetItem(kQuantization, 3);
    EXPECT_EQ(view.GetQuantization(), 8);
    std::set<float> heights;
    for (juce::Path::Iterator it(view.GetCurvePath()); it.next();)
        if (it.elementType == juce::Path::Iterator::lineTo)
            heights.insert(it.y1);
    EXPECT_EQ(heights.size(), 16u) << "96 points held 6 by 6";
    EXPECT_EQ(CurveSmallView::QuantizationDivisor(0), 0);
    EXPECT_EQ(CurveSmallView::QuantizationDivisor(7), 2);
}

TEST_F(CurveViewTest, EachQuantizationItemHoldsItsStepDivisor)
{
    CurveSmallView& view = Make<CurveSmallView>("curve-small-view");
    // Item 0 is free drawing; the list has 8 items, so 8 and above only reach the divisor directly.
    const int divisors[] = {0, 16, 12, 8, 6, 4, 3, 2, 0, 0};
    for (int item = 0; item < static_cast<int>(std::size(divisors)); ++item)
    {
        EXPECT_EQ(CurveSmallView::QuantizationDivisor(item), divisors[item]) << item;
        if (item < 8)
        {
            SetItem(kQuantization, item);
            EXPECT_EQ(view.GetQuantization(), divisors[item]) << item;
        }
    }
}

TEST_F(CurveViewTest, TheTrackingValueGivesTheDirectionAndTheReadPosition)
{
    CurveSmallView& view = Make<CurveSmallView>("curve-small-view");
    const struct
    {
        float value;
        int direction;
        int position; ///< round((p + 1) x 47.5)
    } cases[] = {{100.5f, 1, 71}, {-100.5f, -1, 24}, {0.5f, 0, 71}};
    for (const auto& c : cases)
    {
        Track(c.value);
        EXPECT_EQ(view.GetDirection(), c.direction) << c.value;
        EXPECT_EQ(view.GetReadPosition(), c.position) << c.value;
    }
    for (int i = 0; i < kPoints; ++i)
        EXPECT_EQ(view.GetAge(i), 0) << "direction 0: the whole curve is opaque";
    Track(100.0f);  // direction 1 at p = 0: position 48 (round 47.5)
    Track(101.0f);  // on to the last point
    Track(99.5f);   // wrapped round to the first quarter
    EXPECT_EQ(view.GetAge(kPoints - 1), 0);
    EXPECT_EQ(view.GetAge(0), 0) << "the wrap clears both ends";
    EXPECT_GT(view.GetAge(48), 0);
    EXPECT_EQ(CurveSmallView::AgeAlpha(50), 128);
    EXPECT_EQ(CurveSmallView::AgeAlpha(100), 0);
}

/// The x spans (first point, last point) of the sub-paths of `path` that draw at least one line.
std::vector<std::pair<float, float>> DrawnSpans(const juce::Path& path)
{
    std::vector<std::pair<float, float>> spans;
    float start = 0.0f;
    bool open = false;
    for (juce::Path::Iterator it(path); it.next();)
    {
        if (it.elementType == juce::Path::Iterator::startNewSubPath)
        {
            start = it.x1;
            open = false;
        }
        else if (it.elementType == juce::Path::Iterator::lineTo)
        {
            if (!open)
                spans.emplace_back(start, it.x1);
            else
                spans.back().second = it.x1;
            open = true;
        }
    }
    return spans;
}

TEST_F(CurveViewTest, TheRemanenceRowsLayTheirTrailsBackAlongTheCurveAndMarkTheirHeads)
{
    // Four frames, two pixels per point over the ramp. Row 0 went 40, 20, 10, 2; rows 1 and 2 hold no read
    // position (-1, 0 first); row 3 went 5, then ahead to 30 (a wrap: no trail in frame 1), 25, 25.
    std::vector<std::int32_t> positions(4 * CurveSmallView::kRemanenceRows, 0);
    const std::int32_t rows[][4] = {{40, 20, 10, 2}, {-1, 30, 20, 10}, {0, 30, 20, 10}, {5, 30, 25, 25}};
    for (std::size_t r = 0; r < std::size(rows); ++r)
        std::copy(std::begin(rows[r]), std::end(rows[r]), positions.begin() + static_cast<std::ptrdiff_t>(4 * r));
    std::vector<std::uint8_t> bytes(positions.size() * 4);
    std::memcpy(bytes.data(), positions.data(), bytes.size());
    AddData(kRemanence, "Remanence data", bytes);
    BuildOrFail("<curve-small-view title=\"cv\" x=\"0\" y=\"0\" w=\"192\" h=\"100\">"
                "<multiple_params param=\"6000\" title=\"Curve\"/><multiple_params param=\"6003\" title=\"Remanence\"/>"
                "</curve-small-view>");
    CurveSmallView& view = Find<CurveSmallView>("cv");
    view.UpdateViewFromModel(-1);

    using Spans = std::vector<std::pair<float, float>>;
    EXPECT_EQ(DrawnSpans(view.GetRemanencePath(0)), Spans{}) << "frame 0 is the heads' own";
    EXPECT_EQ(DrawnSpans(view.GetRemanencePath(1)), (Spans{{80.0f, 40.0f}}));
    EXPECT_EQ(DrawnSpans(view.GetRemanencePath(2)), (Spans{{40.0f, 20.0f}, {60.0f, 50.0f}}));
    EXPECT_EQ(DrawnSpans(view.GetRemanencePath(3)), (Spans{{20.0f, 4.0f}}));
    juce::Path::Iterator first(view.GetRemanencePath(1));
    ASSERT_TRUE(first.next());
    EXPECT_FLOAT_EQ(first.y1, std::floor(YFor(-1.0f + 80.0f / (kPoints - 1))))
        << "the trail starts on the curve at point 40, its height truncated";

    // One disc of diameter 16 per usable row, round its newest position on the curve.
    const juce::Path& heads = view.GetHeadMarkers();
    int discs = 0;
    for (juce::Path::Iterator it(heads); it.next();)
        discs += it.elementType == juce::Path::Iterator::startNewSubPath ? 1 : 0;
    EXPECT_EQ(discs, 2);
    const float y40 = YFor(-1.0f + 80.0f / (kPoints - 1));
    const float y5 = YFor(-1.0f + 10.0f / (kPoints - 1));
    EXPECT_TRUE(heads.contains(80.0f, std::floor(y40) + 7.5f));
    EXPECT_FALSE(heads.contains(80.0f, std::floor(y40) + 8.5f));
    EXPECT_TRUE(heads.contains(10.0f - 7.5f, std::floor(y5)));
    EXPECT_FALSE(heads.contains(40.0f, YFor(-1.0f + 40.0f / (kPoints - 1)))) << "no disc for rows 1 and 2";
}

TEST_F(CurveViewTest, TheTrackingGradientStopsWhereTheAgesTurnAndEveryElevenPointsOfALongFall)
{
    CurveSmallView& view = Make<CurveSmallView>("curve-small-view");
    // Forward from point 48 one point per update, 22 times: points 48 to 68 fade 21 down to 1, 69 and 70 are
    // new, the rest are 22 updates old.
    for (int n = 49; n <= 70; ++n)
        Track(100.0f + static_cast<float>(n) / 47.5f - 1.0f);
    ASSERT_EQ(view.GetReadPosition(), 70);
    const struct
    {
        double position;
        int age;
    } stops[] = {{0.0, 22},          {47.0 / 96.0, 22}, {58.0 / 96.0, 10}, {70.0 / 96.0, 0},
                 {71.0 / 96.0, 22}, {1.0, 22}};
    const juce::ColourGradient& fill = view.GetTrackingFill();
    ASSERT_EQ(fill.getNumColours(), static_cast<int>(std::size(stops)));
    for (int i = 0; i < fill.getNumColours(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(fill.getColourPosition(i), stops[i].position, 1e-6);
        EXPECT_NEAR(fill.getColour(i).getAlpha(), CurveSmallView::AgeAlpha(stops[i].age), 0);
    }
    EXPECT_FLOAT_EQ(fill.point2.x, 192.0f) << "the gradient spans the width";
}

TEST_F(CurveViewTest, ABackwardSweepWalksItsGradientFromTheEnd)
{
    CurveSmallView& view = Make<CurveSmallView>("curve-small-view");
    // Backward from the rest at point 48 down to 26, 22 updates: 49 to 95 and 0 to 25 are 22 updates
    // old, 48 down to 28 fade 21 to 1, 27 and 26 are new. The long fall gets its stop at the walk's
    // point 38 with the age of point 37.
    for (int n = 47; n >= 26; --n)
        Track(-100.0f + static_cast<float>(n) / 47.5f - 1.0f);
    ASSERT_EQ(view.GetReadPosition(), 26);
    const struct
    {
        double position;
        int age;
    } stops[] = {{0.0, 22}, {25.0 / 96.0, 22}, {26.0 / 96.0, 0}, {38.0 / 96.0, 10}, {49.0 / 96.0, 22}, {1.0, 22}};
    const juce::ColourGradient& fill = view.GetTrackingFill();
    ASSERT_EQ(fill.getNumColours(), static_cast<int>(std::size(stops)));
    for (int i = 0; i < fill.getNumColours(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(fill.getColourPosition(i), stops[i].position, 1e-6);
        EXPECT_EQ(fill.getColour(i).getAlpha(), CurveSmallView::AgeAlpha(stops[i].age));
    }
}

TEST_F(CurveViewTest, ARestingReadFillsTheWholeCurveInItsColourAtFullAlpha)
{
    CurveSmallView& view = Make<CurveSmallView>("curve-small-view", R"(color="#80FF0000")");
    Track(0.0f);
    const juce::ColourGradient& fill = view.GetTrackingFill();
    ASSERT_GE(fill.getNumColours(), 2);
    for (int i = 0; i < fill.getNumColours(); ++i)
        EXPECT_EQ(fill.getColour(i), juce::Colour(0xFFFF0000u)) << "stop " << i << ": the colour's own alpha is not kept";
    EXPECT_FLOAT_EQ(fill.point2.x, 192.0f);
}

TEST(CurveEditorAttributesTest, ReadFromTheElementOrItsStyleWithDefaults)
{
    XmlFixture xml(R"(<root><none/><own color="#102030" glow-size="2.5px" alpha-value="0.25"/>)"
                   R"(<styled/><style color="red" glow-size="3" alpha-value="${A}"/></root>)");
    BasicShared shared;
    struct Case
    {
        const char* element;
        bool styled;
        std::uint32_t colour;
        float glowSize;
        float alphaValue;
    };
    for (const Case& c : {Case{"none", false, 0xFFFFFFFFu, 1.0f, 1.0f}, Case{"own", false, 0xFF102030u, 2.5f, 0.25f},
                          Case{"own", true, 0xFF102030u, 2.5f, 0.25f}, Case{"styled", true, 0xFFFF0000u, 3.0f, 0.0f}})
    {
        const CurveEditorAttributes read =
            ReadCurveEditorAttributes(xml.Child(c.element), c.styled ? xml.Child("style") : nullptr, shared);
        EXPECT_EQ(read.mColour.getARGB(), c.colour) << c.element << c.styled;
        EXPECT_FLOAT_EQ(read.mGlowSize, c.glowSize) << c.element << c.styled;
        EXPECT_FLOAT_EQ(read.mAlphaValue, c.alphaValue) << c.element << c.styled << ": no constants";
    }
}

/// A table controller that also journals its gestures and data writes, with their notify flag.
class JournalingController : public DeclarativeUI::FakeParameterController
{
public:
    JournalingController(DeclarativeUI::FakeParameterTable& table, std::int32_t id, DeclarativeUI::IViewControlled* view,
                         std::vector<std::string>& journal)
        : FakeParameterController(table, id, view), mJournal(journal)
    {
    }
    bool BeginEdit() override
    {
        mJournal.push_back("begin " + std::to_string(GetParamId()));
        return true;
    }
    bool EndEdit() override
    {
        mJournal.push_back("end " + std::to_string(GetParamId()));
        return true;
    }
    void SetData(std::span<const std::uint8_t> data, bool notify) override
    {
        mJournal.push_back("data " + std::to_string(GetParamId()) + (notify ? " notify" : ""));
        FakeParameterController::SetData(data, notify);
    }

private:
    std::vector<std::string>& mJournal;
};

/// Hands out JournalingController over the table of the builder being prepared.
class JournalingGenerator : public DeclarativeUI::IParameterControllerGenerator
{
public:
    std::unique_ptr<DeclarativeUI::IParameterController> CreateParameterController(
        std::int32_t id, DeclarativeUI::SmartComponent*, DeclarativeUI::IViewControlled* view) override
    {
        return std::make_unique<JournalingController>(*mTable, id, view, mJournal);
    }
    void RebindParameterController(DeclarativeUI::IParameterController& controller, std::int32_t id,
                                   DeclarativeUI::IViewControlled* view) override
    {
        dynamic_cast<DeclarativeUI::FakeParameterController&>(controller).Rebind(id, view);
    }
    DeclarativeUI::FakeParameterTable* mTable = nullptr;
    std::vector<std::string> mJournal;
};

class JournaledCurveEditorTest : public CurveViewTest
{
protected:
    CurveEditor& MakeJournaled()
    {
        mPrepareBuilder = [this](WidgetTestBuilder& builder) {
            mGenerator.mTable = &builder.mTable;
            builder.GetShared().mParameterControllerGenerator = &mGenerator;
        };
        CurveEditor& editor = Make<CurveEditor>("curve-editor");
        mGenerator.mJournal.clear();
        return editor;
    }
    /// The journal lines of the curve parameter, taken.
    std::vector<std::string> TakeCurveLines()
    {
        std::vector<std::string> lines;
        for (const std::string& line : std::exchange(mGenerator.mJournal, {}))
            if (line.find(" 6000") != std::string::npos)
                lines.push_back(line);
        return lines;
    }
    void TearDown() override
    {
        mRoot.DeleteAllChildren();
        CurveViewTest::TearDown();
    }
    JournalingGenerator mGenerator;
};

TEST_F(JournaledCurveEditorTest, APressIsOneGestureAroundItsWrites)
{
    using Lines = std::vector<std::string>;
    struct Case
    {
        const char* what;
        int tool;
        bool validData;
        Lines journal;
    };
    const Case cases[] = {
        {"pencil, two drags", CurveEditor::kFreehand, true,
         {"begin 6000", "data 6000", "data 6000", "data 6000", "end 6000"}},
        {"sine, written at the release", CurveEditor::kSine, true, {"begin 6000", "data 6000", "end 6000"}},
        {"data of the wrong size: nothing opened", CurveEditor::kSine, false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CurveEditor& editor = MakeJournaled();
        editor.SetTool(c.tool);
        if (!c.validData)
        {
            Row(kCurveId).mData.resize(8);
        }
        editor.mouseDown(At(editor, 20.0f, YFor(0.5f), 20.0f, YFor(0.5f)));
        editor.mouseDrag(At(editor, 60.0f, YFor(0.5f), 20.0f, YFor(0.5f)));
        editor.mouseDrag(At(editor, 100.0f, YFor(0.5f), 20.0f, YFor(0.5f)));
        editor.mouseUp(At(editor, 100.0f, YFor(0.5f), 20.0f, YFor(0.5f)));
        EXPECT_EQ(TakeCurveLines(), c.journal);
    }
}

TEST_F(JournaledCurveEditorTest, UndoAndRedoWriteWithNotification)
{
    CurveEditor& editor = MakeJournaled();
    editor.SetTool(CurveEditor::kSine);
    Drag(editor, {0.0f, YFor(1.0f)}, {192.0f, YFor(1.0f)});
    TakeCurveLines();
    for (const bool undo : {true, false})
    {
        SCOPED_TRACE(undo ? "undo" : "redo");
        if (undo)
        {
            editor.Undo();
        }
        else
        {
            editor.Redo();
        }
        EXPECT_EQ(TakeCurveLines(), (std::vector<std::string>{"begin 6000", "data 6000 notify", "end 6000"}));
    }
}

TEST_F(CurveViewTest, ALineDraggedLeftwardsIsTheLineDraggedRightwards)
{
    CurveEditor& editor = Make<CurveEditor>("curve-editor");
    const std::vector<float> ramp = Curve();
    editor.SetTool(CurveEditor::kLine);
    const juce::Point<float> left{48.0f, YFor(-0.5f)};
    const juce::Point<float> right{144.0f, YFor(0.5f)};
    Drag(editor, left, right);
    const std::vector<float> rightwards = Curve();
    EXPECT_NEAR(rightwards[25], -0.5f, 0.05f) << "the left end's value at the left";
    EXPECT_NEAR(rightwards[71], 0.5f, 0.05f) << "the right end's value at the right";
    EXPECT_EQ(rightwards[80], ramp[80]) << "outside the span nothing changes";
    editor.Undo();
    ASSERT_EQ(Curve(), ramp);
    Drag(editor, right, left);
    EXPECT_EQ(Curve(), rightwards);
}

TEST_F(CurveViewTest, ADrawnShapeIsOneHistoryStepAndUndoRedoWalkIt)
{
    CurveEditor& editor = Make<CurveEditor>("curve-editor");
    const std::vector<float> before = Curve();
    ASSERT_EQ(editor.GetHistorySize(), 1u) << "the first update is the first snapshot";
    editor.SetTool(CurveEditor::kSine);
    Drag(editor, {0.0f, YFor(1.0f)}, {192.0f, YFor(1.0f)});
    const std::vector<float> sine = Curve();
    EXPECT_NEAR(sine[24], 1.0f, 0.02f) << "a quarter of the width: the top";
    EXPECT_NEAR(sine[71], -1.0f, 0.02f) << "three quarters: the bottom";
    EXPECT_EQ(editor.GetHistorySize(), 2u);

    editor.Undo();
    EXPECT_EQ(Curve(), before);
    editor.Undo();
    EXPECT_EQ(Curve(), before) << "nothing older";
    editor.Redo();
    EXPECT_EQ(Curve(), sine);
    ASSERT_EQ(editor.GetRedoSize(), 1u) << "after one undo two redos are possible";
    editor.Redo();
    EXPECT_EQ(Curve(), sine) << "the second re-applies the same curve";
    EXPECT_EQ(editor.GetRedoSize(), 0u);

    // An edit drops the redo entries left from before it.
    editor.Undo();
    editor.Undo();
    ASSERT_EQ(Curve(), before);
    editor.SetTool(CurveEditor::kSquare);
    Drag(editor, {0.0f, YFor(0.5f)}, {192.0f, YFor(0.5f)});
    const std::vector<float> square = Curve();
    ASSERT_NE(square, sine);
    EXPECT_EQ(editor.GetRedoSize(), 1u) << "only the edit's own entry";
    editor.Redo();
    editor.Redo();
    EXPECT_EQ(Curve(), square);
    EXPECT_EQ(Row(kTracking).mData.size(), 0u) << "only the curve parameter was written";
    EXPECT_EQ(Value(kTracking), 0.5f);
}

TEST_F(CurveViewTest, FreehandAndFlattenFollowTheMouse)
{
    CurveEditor& editor = Make<CurveEditor>("curve-editor");
    Drag(editor, {10.0f, YFor(0.5f)}, {40.0f, YFor(0.5f)});
    const std::vector<float> drawn = Curve();
    EXPECT_NEAR(drawn[10], 0.5f, 1e-3f);
    EXPECT_NEAR(drawn[20], 0.5f, 1e-3f);
    EXPECT_EQ(editor.GetHistorySize(), 2u) << "the whole stroke, one snapshot";

    editor.SetTool(CurveEditor::kFlatten);
    Drag(editor, {100.0f, 10.0f}, {140.0f, 10.0f});
    EXPECT_EQ(Curve()[60], 0.0f);
    EXPECT_NE(Curve()[80], 0.0f);
}

TEST_F(CurveViewTest, AVerticalFreehandDragChangesNothingButMovesTheLastPoint)
{
    CurveEditor& editor = Make<CurveEditor>("curve-editor");
    const std::vector<float> before = Curve();
    editor.mouseDown(At(editor, 48.0f, YFor(0.5f), 48.0f, YFor(0.5f)));
    editor.mouseDrag(At(editor, 48.0f, YFor(-0.5f), 48.0f, YFor(0.5f)));
    EXPECT_EQ(Curve(), before) << "no horizontal move: no value";
    editor.mouseDrag(At(editor, 96.0f, YFor(-0.5f), 48.0f, YFor(0.5f)));
    editor.mouseUp(At(editor, 96.0f, YFor(-0.5f), 48.0f, YFor(0.5f)));
    const std::vector<float> drawn = Curve();
    for (const std::size_t i : {std::size_t{24}, std::size_t{36}, std::size_t{47}})
    {
        EXPECT_NEAR(drawn[i], -0.5f, 1e-3f) << i << ": the line starts at the moved point";
    }
}

TEST_F(CurveViewTest, TheEraserZeroesTheDataDuringTheDragAndEachChangeIsAnUndoStep)
{
    CurveEditor& editor = Make<CurveEditor>("curve-editor");
    const std::vector<float> before = Curve();
    editor.SetTool(CurveEditor::kFlatten);
    editor.mouseDown(At(editor, 100.0f, 10.0f, 100.0f, 10.0f));
    editor.mouseDrag(At(editor, 120.0f, 10.0f, 100.0f, 10.0f));
    const std::vector<float> first = Curve();
    EXPECT_EQ(first[55], 0.0f) << "written during the drag";
    EXPECT_EQ(first[70], before[70]);
    EXPECT_EQ(editor.GetHistorySize(), 2u) << "the changed data is a snapshot";
    editor.mouseDrag(At(editor, 120.0f, 10.0f, 100.0f, 10.0f));
    EXPECT_EQ(editor.GetHistorySize(), 2u) << "no change, no snapshot";
    editor.mouseDrag(At(editor, 140.0f, 10.0f, 100.0f, 10.0f));
    EXPECT_EQ(Curve()[65], 0.0f);
    EXPECT_EQ(editor.GetHistorySize(), 3u);
    editor.mouseUp(At(editor, 140.0f, 10.0f, 100.0f, 10.0f));
    EXPECT_EQ(editor.GetHistorySize(), 3u) << "the release writes what the drag wrote";

    editor.Undo();
    EXPECT_EQ(Curve(), first);
    editor.Undo();
    EXPECT_EQ(Curve(), before);
}

TEST_F(CurveViewTest, TheExponentialNoiseAndSquareToolsWriteTheirShapesAfterTheFirstIndex)
{
    CurveEditor& editor = Make<CurveEditor>("curve-editor");
    const std::vector<float> ramp = Curve();
    const juce::Point<float> from{0.0f, YFor(0.5f)};
    const juce::Point<float> to{192.0f, YFor(0.5f)};
    const float v = 0.5f;
    const int last = kPoints - 1;

    // Exponential: from 0 to v over the dragged indices; the first index keeps its value.
    editor.SetTool(CurveEditor::kExponential);
    Drag(editor, from, to);
    const auto exponential = [&](int i) {
        const float t = static_cast<float>(i) / static_cast<float>(last);
        return (1.0f - std::exp(-t)) / (1.0f - std::exp(-1.0f)) * v;
    };
    for (const int i : {1, 30, 48, 95})
        EXPECT_NEAR(Curve()[static_cast<std::size_t>(i)], exponential(i), 1e-4f) << i;
    EXPECT_EQ(Curve()[0], ramp[0]);
    EXPECT_EQ(editor.GetTool(), CurveEditor::kExponentialShown) << "kept shown after the release";
    editor.mouseDown(At(editor, from.x, from.y, from.x, from.y));
    EXPECT_EQ(editor.GetTool(), CurveEditor::kExponential) << "the next press draws it again";
    editor.mouseUp(At(editor, from.x, from.y, from.x, from.y));

    // Noise: the curve plus the generator's offsets, its state carried from 0.
    editor.Undo();
    ASSERT_EQ(Curve(), ramp);
    editor.SetTool(CurveEditor::kNoise);
    Drag(editor, from, to);
    std::uint32_t state = 0;
    std::vector<float> noisy(ramp.size());
    for (std::size_t i = 0; i < ramp.size(); ++i)
    {
        noisy[i] = ramp[i] + static_cast<float>(static_cast<std::int32_t>(state)) * 1e-10f * v;
        state = state * 196314165u + 907633515u;
    }
    for (const std::size_t i : {std::size_t{1}, std::size_t{2}, std::size_t{50}, std::size_t{95}})
        EXPECT_NEAR(Curve()[i], noisy[i], 1e-6f) << i;
    EXPECT_NE(Curve()[2], ramp[2]);

    // The generator goes on from where the last stroke left it.
    const std::vector<float> firstNoise = Curve();
    editor.Undo();
    ASSERT_EQ(Curve(), ramp);
    Drag(editor, from, to);
    EXPECT_NE(Curve()[2], firstNoise[2]) << "a second stroke does not start again from 0";

    // Square: -v below the middle 47.5 of the span 0..95, so 47 too; +v from 48 on.
    editor.SetTool(CurveEditor::kSquare);
    Drag(editor, from, to);
    EXPECT_EQ(Curve()[10], -v);
    EXPECT_EQ(Curve()[46], -v);
    EXPECT_EQ(Curve()[47], -v);
    EXPECT_EQ(Curve()[48], v);
    EXPECT_EQ(Curve()[95], v);
}

TEST_F(CurveViewTest, ADisabledEditorDrawsOnlyTheFaintCurve)
{
    CurveEditor& editor = Make<CurveEditor>("curve-editor");
    // The editor's own drawing on a transparent image: its most opaque pixel.
    const auto opaquest = [&] {
        juce::Image image(juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
        juce::Graphics g(image);
        editor.DrawComponent(g);
        int most = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                most = std::max(most, static_cast<int>(image.getPixelAt(x, y).getAlpha()));
        return most;
    };
    EXPECT_GT(opaquest(), 200);
    editor.setEnabled(false);
    const int disabled = opaquest();
    EXPECT_GT(disabled, 0) << "the faint curve and area are drawn";
    EXPECT_LE(disabled, 30) << "at alpha 13 (the curve over its area at most twice that)";

    // Inside the area, away from the curve's stroke, one layer of the faint colour.
    juce::Image image(juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
    {
        juce::Graphics g(image);
        editor.DrawComponent(g);
    }
    EXPECT_EQ(image.getPixelAt(180, 30).getAlpha(), 13) << "the area at alpha 13";
    EXPECT_EQ(image.getPixelAt(180, 30).getRed(), 255) << "in the curve colour";

    // An enabled editor inside a disabled parent draws the same.
    editor.setEnabled(true);
    ASSERT_NE(editor.getParentComponent(), nullptr);
    editor.getParentComponent()->setEnabled(false);
    EXPECT_LE(opaquest(), 30) << "the parent's disabling counts too";
    editor.getParentComponent()->setEnabled(true);
    EXPECT_GT(opaquest(), 200);
}

TEST_F(CurveViewTest, AnEnabledEditorFillsItsAreaAtThreeTenthsOfTheAlphaValueUnderAThinCurve)
{
    struct Case
    {
        const char* alphaValue;
        int areaAlpha; // inside the area, away from the curve (within the fill's rounding)
    };
    const Case cases[] = {
        {"1", 77},   // 0.3 x 255
        {"0", 0},    // no area
        {"5", 255},  // clamped
        {"-2", 0},   // clamped
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.alphaValue);
        // Without a glow the curve's own stroke is all there is around it.
        CurveEditor& editor = Make<CurveEditor>("curve-editor", std::string("glow-size=\"0\" alpha-value=\"") + c.alphaValue + "\"");
        juce::Image image(juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
        {
            juce::Graphics g(image);
            editor.DrawComponent(g);
        }
        EXPECT_NEAR(image.getPixelAt(180, 30).getAlpha(), c.areaAlpha, 1);
        EXPECT_EQ(image.getPixelAt(20, 40).getAlpha(), 0) << "nothing above the curve";
        if (c.areaAlpha == 0)
        {
            // The ramp falls 100 pixels over 192: a 3-pixel stroke covers about 3.4 pixels of a column.
            float covered = 0.0f;
            for (int y = 0; y < image.getHeight(); ++y)
                covered += image.getPixelAt(96, y).getAlpha() / 255.0f;
            EXPECT_NEAR(covered, 3.4f, 0.4f) << "the curve is 3 pixels thick at the reference height";
        }
    }
}

TEST_F(CurveViewTest, AReleasedExponentialRampStaysHighlightedOverItsSpanUntilTheNextPress)
{
    // A ramp drawn over the middle half (x 48 to 144) up to 0.5: after the release the selection is cleared,
    // yet the edit path still runs over the drawn span, in the highlight colour, and only there (the
    // trails, drawn last, cover it up to x 80).
    CurveEditor& editor = MakeFlat("glow-size=\"0\" alpha-value=\"0\" color=\"#000080\"", 100);
    const auto magentaRows = [](const juce::Image& image, int x)
    {
        int rows = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            rows += image.getPixelAt(x, y).getARGB() == 0xFFFF00FFu ? 1 : 0;
        return rows;
    };
    editor.SetTool(CurveEditor::kExponential);
    Drag(editor, {48.0f, YFor(0.5f)}, {144.0f, YFor(0.5f)});
    editor.UpdateViewFromModel(-1);
    ASSERT_EQ(editor.GetTool(), CurveEditor::kExponentialShown);
    const juce::Image released = DrawnAlone(editor);
    for (const int x : {96, 112, 128})
        EXPECT_GT(magentaRows(released, x), 0) << "the ramp at column " << x;
    for (const int x : {20, 150, 170})
        EXPECT_EQ(magentaRows(released, x), 0) << "outside the ramp at column " << x;

    // A press and release without a drag selects nothing: no ramp is shown any more.
    editor.mouseDown(At(editor, 20.0f, 50.0f, 20.0f, 50.0f));
    editor.mouseUp(At(editor, 20.0f, 50.0f, 20.0f, 50.0f));
    editor.UpdateViewFromModel(-1);
    EXPECT_EQ(magentaRows(DrawnAlone(editor), 112), 0);
}

TEST_F(CurveViewTest, TheCurveAndTheEditPathAreThreePixelsThickAtTheLoadHeightAndScaleWithTheHeight)
{
    // Loaded at 100 pixels: drawn at 200 the strokes double, at 50 they halve. Both lines are level, so a
    // column crosses exactly their thickness.
    const struct
    {
        int height;
        float thickness;
    } cases[] = {{100, 3.0f}, {200, 6.0f}, {50, 1.5f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.height);
        CurveEditor& editor = MakeFlat("glow-size=\"0\" alpha-value=\"0\" color=\"#000080\"", c.height);
        EXPECT_NEAR(Coverage(DrawnAlone(editor), 140), c.thickness, 0.1f) << "the curve";
        PreviewALine(editor);
        const juce::Image preview = DrawnAlone(editor);
        EXPECT_NEAR(Coverage(preview, 140), c.thickness, 0.1f) << "the edit path alone in this column";
        if (c.thickness >= 3.0f)
        {
            EXPECT_EQ(preview.getPixelAt(140, c.height / 4).getARGB(), 0xFFFF00FFu) << "in the edit colour";
        }
        editor.mouseUp(At(editor, 192.0f, c.height * 0.25f, 0.0f, c.height * 0.25f));
    }
}

TEST_F(CurveViewTest, TheTrailsFadeByFourFifthsInSixPixelStrokesAndTheHeadsAreFilledAndOutlinedInTheLightColour)
{
    // Curve #000080: its light colour is (72, 72, 164). The flat curve runs along y = 50a, a the height
    // factor, under a 3a stroke; a 6a trail adds 1.5a of its own on either side.
    constexpr juce::uint32 kLight = 0xFF4848A4u;
    const struct
    {
        int column;
        int alpha;
    } trails[] = {{60, 204}, {30, 163}, {12, 130}}; // frames 1, 2, 3 after the empty frame 0 at 255
    for (const int a : {1, 2})
    {
        SCOPED_TRACE(a);
        CurveEditor& editor = MakeFlat("glow-size=\"0\" alpha-value=\"0\" color=\"#000080\"", 100 * a);
        const juce::Image image = DrawnAlone(editor);
        for (const auto& t : trails)
        {
            SCOPED_TRACE(t.column);
            const juce::Colour edge = image.getPixelAt(t.column, 47 * a);
            EXPECT_NEAR(edge.getAlpha(), t.alpha, 1) << "the trail's top row";
            EXPECT_NEAR(edge.getRed(), 72, 2);
            EXPECT_NEAR(edge.getBlue(), 164, 2);
            EXPECT_NEAR(image.getPixelAt(t.column, 53 * a - 1).getAlpha(), t.alpha, 1) << "its bottom row";
            EXPECT_EQ(image.getPixelAt(t.column, 47 * a - 1).getAlpha(), 0) << "above the 6a stroke";
            EXPECT_EQ(image.getPixelAt(t.column, 53 * a).getAlpha(), 0) << "below it";
        }
        // The oldest trail starts at x 4 with a butt end: a round or square end would reach x 3.
        EXPECT_EQ(image.getPixelAt(3, 47 * a).getAlpha(), 0) << "the trail ends flat";
        // The head: a disc of radius 8a round (80, 50a), its outline 3a wide, so it reaches 9.5a.
        EXPECT_EQ(image.getPixelAt(80, 44 * a).getARGB(), kLight) << "filled, away from the curve";
        EXPECT_EQ(image.getPixelAt(80, 41 * a).getARGB(), kLight) << "the outline, 8a to 9a from the centre";
        EXPECT_EQ(image.getPixelAt(80, 39 * a).getAlpha(), 0) << "nothing past the outline";
    }
}

TEST_F(CurveViewTest, TheLayersAreDrawnCurveAreaEditPathHeadsThenTrails)
{
    // Curve #000080 (light colour (72, 72, 164)), its area at 0.3 alpha: each later layer lies over the
    // earlier ones where they meet, so a pixel that two layers share shows which came last.
    constexpr juce::uint32 kLight = 0xFF4848A4u;
    {
        SCOPED_TRACE("the edit path over the area it bounds");
        CurveEditor& editor = MakeFlat("glow-size=\"0\" alpha-value=\"1\" color=\"#000080\"", 100);
        PreviewALine(editor); // the preview is the area's top edge, at y 25
        const juce::Image image = DrawnAlone(editor);
        EXPECT_EQ(image.getPixelAt(140, 25).getARGB(), 0xFFFF00FFu) << "untinted by the area";
        EXPECT_NEAR(image.getPixelAt(140, 30).getAlpha(), 77, 1) << "the area alone below it";
        editor.mouseUp(At(editor, 192.0f, 25.0f, 0.0f, 25.0f));
    }
    {
        SCOPED_TRACE("the heads and trails over the curve");
        CurveEditor& editor = MakeFlat("glow-size=\"0\" alpha-value=\"0\" color=\"#000080\"", 100);
        const juce::Image image = DrawnAlone(editor);
        EXPECT_EQ(image.getPixelAt(80, 50).getARGB(), kLight) << "the head covers the curve";
        const juce::Colour trail = image.getPixelAt(60, 50); // 0.8 of the light colour over the curve
        EXPECT_NEAR(trail.getRed(), 58, 2);
        EXPECT_NEAR(trail.getBlue(), 157, 2);
    }
    {
        SCOPED_TRACE("the trails over the area");
        // The curve at 0.5 lies at y 25 with its area below; the 6-pixel trail reaches y 28 inside the area.
        CurveEditor& editor = MakeFlat("glow-size=\"0\" alpha-value=\"1\" color=\"#000080\"", 100, 0.5f);
        const juce::Image image = DrawnAlone(editor);
        const juce::Colour shared = image.getPixelAt(60, 27);
        EXPECT_NEAR(shared.getAlpha(), 219, 2);
        EXPECT_NEAR(shared.getRed(), 67, 3) << "0.8 of the light colour over the area (the other way round: 47)";
        const juce::Colour head = image.getPixelAt(80, 31); // the other way round: about (50, 50, 153)
        EXPECT_NEAR(head.getRed(), 72, 2) << "the head untinted by the area";
        EXPECT_NEAR(head.getBlue(), 164, 2);
    }
    {
        SCOPED_TRACE("the heads and trails over the edit path");
        CurveEditor& editor = MakeFlat("glow-size=\"0\" alpha-value=\"0\" color=\"#000080\"", 100);
        editor.SetTool(CurveEditor::kLine); // a preview along the curve, through the head and the trails
        editor.mouseDown(At(editor, 0.0f, 50.0f, 0.0f, 50.0f));
        editor.mouseDrag(At(editor, 192.0f, 50.0f, 0.0f, 50.0f));
        const juce::Image image = DrawnAlone(editor);
        EXPECT_EQ(image.getPixelAt(80, 50).getARGB(), kLight) << "the head over the edit path";
        const juce::Colour trail = image.getPixelAt(60, 50); // 0.8 of the light colour over the magenta
        EXPECT_NEAR(trail.getRed(), 109, 3);
        EXPECT_NEAR(trail.getGreen(), 58, 3);
        EXPECT_NEAR(trail.getBlue(), 182, 3);
        editor.mouseUp(At(editor, 192.0f, 50.0f, 0.0f, 50.0f));
    }
}

TEST_F(CurveViewTest, TheEditPathLiesOverTheCurveItJoins)
{
    // A preview from the middle to the right end: the curve's glowing stroke ends where the edit path
    // starts, and the edit path, drawn later, covers that end.
    CurveEditor& editor = MakeFlat("glow-size=\"0.2\" alpha-value=\"0\" color=\"#000080\"", 100);
    editor.SetTool(CurveEditor::kLine);
    editor.mouseDown(At(editor, 96.0f, 50.0f, 96.0f, 50.0f));
    editor.mouseDrag(At(editor, 192.0f, 50.0f, 96.0f, 50.0f));
    EXPECT_EQ(DrawnAlone(editor).getPixelAt(98, 50).getARGB(), 0xFFFF00FFu) << "untinted by the curve";
    editor.mouseUp(At(editor, 192.0f, 50.0f, 96.0f, 50.0f));
}

TEST_F(CurveViewTest, TheNamedSlotsPickTheToolAndWalkTheHistory)
{
    CurveEditor& editor = Make<CurveEditor>("curve-editor");
    ASSERT_TRUE(CallSlot<void(int)>(editor, "SetActive", 3));
    EXPECT_EQ(editor.GetTool(), CurveEditor::kSine);
    const std::vector<float> before = Curve();
    Drag(editor, {0.0f, YFor(1.0f)}, {192.0f, YFor(1.0f)});
    const std::vector<float> drawn = Curve();
    ASSERT_NE(drawn, before);
    ASSERT_TRUE(CallSlot<void()>(editor, "Undo"));
    EXPECT_EQ(Curve(), before);
    ASSERT_TRUE(CallSlot<void()>(editor, "Redo"));
    EXPECT_EQ(Curve(), drawn);
}

TEST_F(CurveViewTest, APencilAboveTheEditorWritesTheTopValue)
{
    CurveEditor& editor = Make<CurveEditor>("curve-editor");
    editor.SetTool(CurveEditor::kFreehand);
    Drag(editor, {20.0f, -50.0f}, {60.0f, -50.0f});
    const std::vector<float> curve = Curve();
    for (int k = 12; k <= 28; ++k) // x 24 to 56
        EXPECT_EQ(curve[static_cast<std::size_t>(k)], 1.0f) << "point " << k << " clamped to 1";
}

TEST_F(CurveViewTest, TheEditorDrawsItsCurveInQuantizationSteps)
{
    CurveEditor& editor = Make<CurveEditor>("curve-editor");
    SetItem(kQuantization, 3);
    std::set<float> heights;
    for (juce::Path::Iterator it(editor.GetCurvePath()); it.next();)
        if (it.elementType == juce::Path::Iterator::lineTo)
            heights.insert(it.y1);
    EXPECT_EQ(heights.size(), 16u) << "96 points held 6 by 6";
}

TEST_F(CurveViewTest, ATrailBendsWithAMitredJoint)
{
    // A peak at point 15 (x 30, y 25) inside the trail of frame 2 (x 20-40); the sides next to it fall about one
    // pixel every two (the value-to-pixel mapping truncates). The 6-pixel trail's mitre reaches about 3.35 pixels
    // above the peak, into row 21; a round joint stops at 3 and a bevel at 2.7.
    std::vector<float> peak(kPoints, 0.0f);
    for (int k = 0; k < kPoints; ++k)
        peak[static_cast<std::size_t>(k)] = 0.5f - 0.04f * static_cast<float>(std::abs(k - 15));
    CurveEditor& editor = MakeTracked("glow-size=\"0\" alpha-value=\"0\" color=\"#000080\"", 100, peak);
    const juce::Image image = DrawnAlone(editor);
    EXPECT_GT(image.getPixelAt(30, 21).getAlpha(), 0) << "the mitre's tip";
    EXPECT_EQ(image.getPixelAt(30, 20).getAlpha(), 0) << "nothing past it";
}

TEST_F(CurveViewTest, TheGlowIsFiftyTimesTheGlowSizeWideAtTheLoadHeightAndScalesWithTheHeight)
{
    // The glow's widest stroke spans glow-size x 50 x a across a level line, a the height factor.
    const struct
    {
        const char* glowSize;
        int height;
        int across;     // the curve's and the edit path's glow
        int acrossHead; // round the head of radius 8a
    } cases[] = {{"1", 100, 50, 66}, {"0.5", 100, 25, 41}, {"0.5", 200, 50, 82}, {"1", 200, 100, 132}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.glowSize) + " at " + std::to_string(c.height));
        CurveEditor& editor = MakeFlat(std::string("alpha-value=\"0\" glow-size=\"") + c.glowSize + "\"", c.height);
        const juce::Image image = DrawnAlone(editor);
        EXPECT_NEAR(TouchedRows(image, 180), c.across, 1) << "the curve";
        EXPECT_NEAR(TouchedRows(image, 80), c.acrossHead, 1) << "the head";
        PreviewALine(editor);
        EXPECT_NEAR(TouchedRows(DrawnAlone(editor), 180), c.across, 1) << "the edit path";
        editor.mouseUp(At(editor, 192.0f, c.height * 0.25f, 0.0f, c.height * 0.25f));
    }
}

TEST_F(CurveViewTest, ThePreviewOfAShapeShowsInTheHighlightColourUntilTheRelease)
{
    CurveEditor& editor = Make<CurveEditor>("curve-editor");
    editor.SetTool(CurveEditor::kLine);
    const juce::Point<float> from{0.0f, YFor(0.5f)};
    const juce::Point<float> to{192.0f, YFor(0.5f)};
    editor.mouseDown(At(editor, from.x, from.y, from.x, from.y));
    editor.mouseDrag(At(editor, to.x, to.y, from.x, from.y));
    const juce::Image preview = DrawWidget(editor);
    KeepWidgetSnapshot(preview, "curve-editor-preview");
    const juce::Colour line = preview.getPixelAt(96, static_cast<int>(YFor(0.5f)));
    EXPECT_GT(line.getRed(), 200) << "the preview line, magenta";
    EXPECT_GT(line.getBlue(), 200);
    EXPECT_LT(line.getGreen(), line.getRed());
    EXPECT_NE(Curve()[48], 0.5f) << "nothing written before the release";
    editor.mouseUp(At(editor, to.x, to.y, from.x, from.y));
    EXPECT_NEAR(Curve()[48], 0.5f, 1e-3f);
}

TEST_F(CurveViewTest, ALayoutPassKeepsTheRemanenceTrailsInPixels)
{
    // Two frames: row 0 moved from point 10 back to point 5, the other rows are unused.
    std::vector<std::int32_t> positions(2 * CurveSmallView::kRemanenceRows, 0);
    positions[0] = 10;
    positions[1] = 5;
    std::vector<std::uint8_t> bytes(positions.size() * 4);
    std::memcpy(bytes.data(), positions.data(), bytes.size());
    AddData(6003, "Remanence data", bytes);
    BuildOrFail("<curve-editor title=\"cv\" x=\"0\" y=\"0\" w=\"192\" h=\"100\">"
                "<multiple_params param=\"6000\" title=\"Curve\"/><multiple_params param=\"6003\" title=\"Remanence\"/>"
                "</curve-editor>");
    CurveEditor& editor = Find<CurveEditor>("cv");
    editor.UpdateViewFromModel(-1);
    editor.setSize(384, 100);
    const juce::Rectangle<float> trail = editor.GetRemanencePath(1).getBounds();
    EXPECT_FLOAT_EQ(trail.getX(), 5.0f * 384.0f / kPoints);
    EXPECT_FLOAT_EQ(trail.getRight(), 10.0f * 384.0f / kPoints);
}

TEST_F(CurveViewTest, UnknownNamesAndCurveOrTrailDataThatDoNotFitAreLogged)
{
    LogCapture log({"parameters"});
    const auto logged = [&](const std::string& message)
    { return log.HasMessage("parameters", CLog::kError, message); };
    BuildOrFail(
        "<curve-small-view title=\"cv\" x=\"0\" y=\"0\" w=\"192\" h=\"100\">"
        "<multiple_params param=\"6000\" title=\"Curve\"/><multiple_params param=\"6001\" title=\"Speed\"/>"
        "</curve-small-view>");
    EXPECT_TRUE(logged("Invalid param name for curve view"));
    CurveSmallView& view = Find<CurveSmallView>("cv");
    view.UpdateViewFromModel(-1);
    EXPECT_EQ(log.LineCount(), 1u) << "a curve of the loaded size is taken silently";
    EXPECT_FALSE(view.GetCurvePath().isEmpty());

    mBuilder->mTable.SetData(kCurveId, Bytes(std::vector<float>(kPoints / 2, 0.5f)));
    EXPECT_TRUE(logged("Data number incorrect Curve data"));
    EXPECT_TRUE(view.GetCurvePath().isEmpty()) << "nothing of a curve of another size is drawn";

    log.Clear();
    BuildOrFail("<curve-small-view title=\"cv\" x=\"0\" y=\"0\" w=\"192\" h=\"100\">"
                "<multiple_params param=\"6001\" title=\"Curve\"/></curve-small-view>");
    Find<CurveSmallView>("cv").UpdateViewFromModel(-1);
    EXPECT_TRUE(logged("Data not found for parameter")) << "a curve parameter that holds no data";

    log.Clear();
    CurveEditor& editor = MakeFlat("", 100);
    ASSERT_FALSE(editor.GetRemanencePath(1).isEmpty());
    EXPECT_EQ(log.LineCount(), 0u);
    mBuilder->mTable.SetData(kRemanence, std::vector<std::uint8_t>(4, 0));
    EXPECT_TRUE(logged("Data not found for parameter")) << "trail data shorter than its rows";
    EXPECT_TRUE(editor.GetRemanencePath(1).isEmpty());
}

TEST_F(CurveViewTest, AViewWithoutACurveFails)
{
    const std::string error = Build("<curve-small-view title=\"cv\" x=\"0\" y=\"0\" w=\"10\" h=\"10\">"
                                    "<multiple_params param=\"6001\" title=\"Quantization\"/></curve-small-view>");
    ExpectLocatedText(error, "Not curve param id for curve-small-view cv", "src/widgets/CurveSmallView");
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
