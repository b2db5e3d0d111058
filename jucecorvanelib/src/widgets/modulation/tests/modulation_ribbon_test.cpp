// The modulation curve and the ribbon built from GUI documents: points that jump to the mouse
// and stay in the unit square, the ribbon's half-distance value around its rest, its thumb that
// hides a second after the rest (the timer stepped by hand), gestures and creation errors.

#include "jucecorvanelib/src/widgets/tests/helpers/PadChainGui.h"
#include "jucecorvanelib/src/widgets/modulation/Ribbon.h"
#include "jucecorvanelib/src/DeclarativeUI/TooltipManager.h"

#include <gtest/gtest.h>

#include <boost/signals2.hpp>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>
#include <optional>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

constexpr std::int32_t kRibbonParam = 4300;
// In order: the start point's level, the control point's x, the control point's level and the end
// point's level. The start's x stays 0 and the end's x stays 1.
constexpr std::int32_t kCurve = 4310; ///< 4310 to 4313

class ModulationRibbonTest : public PadChainGui
{
protected:
    ModulationRibbonTest()
    {
        juce::Image thumb(juce::Image::ARGB, 20, 20, true);
        juce::Graphics(thumb).fillAll(juce::Colours::red);
        // The stream is a local of the constructor, so its destructor has flushed and closed the
        // file before a test body builds a ribbon from it.
        juce::FileOutputStream out(juce::File(mTree.Path("images/thumb.png")));
        juce::PNGImageFormat().writeImageToStream(thumb, out);
        AddContinuous(kRibbonParam, "Ribbon", 0.5f, 0.5f);
        // Start (0, 0.2), control (0.5, 0.5) and end (1, 0.8): on one straight line, and far
        // enough apart for a press to reach one of them at a time.
        const float curve[] = {0.2f, 0.5f, 0.5f, 0.8f};
        for (int i = 0; i < 4; ++i)
            AddContinuous(kCurve + i, "Curve", curve[i]);
    }
    // The expected values depend on the width of 200: positions are divided by 199, so another
    // width changes them.
    Ribbon& MakeRibbon(std::int32_t param = kRibbonParam)
    {
        BuildOrFail("<ribbon title=\"rib\" x=\"0\" y=\"0\" w=\"200\" h=\"20\" image=\"images/thumb.png\" param=\"" +
                    std::to_string(param) + "\"/>");
        return Find<Ribbon>("rib");
    }
    // `attributes` is pasted into the opening tag, so it must be written as XML attributes;
    // line-color is already there and must not be given again.
    ModulationCurve& MakeCurve(const std::string& attributes = "")
    {
        std::string xml = "<modulation-curve title=\"curve\" x=\"0\" y=\"0\" w=\"200\" h=\"200\" line-color=\"#FFFFFFFF\" " +
                          attributes + ">";
        for (int i = 0; i < 4; ++i)
            xml += "<multiple_params param=\"" + std::to_string(kCurve + i) + "\" title=\"c" + std::to_string(i) + "\"/>";
        BuildOrFail(xml + "</modulation-curve>");
        return Find<ModulationCurve>("curve");
    }
};

TEST_F(ModulationRibbonTest, TheRibbonMovesHalfTheRelativeDistanceAroundItsRest)
{
    // The value is 0.5 plus half of (to - from) / 199: 100 to 199 gives 0.5 + 99 / 398 = 0.7487.
    // The last two cases start within 2 % of an edge and count as starting on it: from 2 the full
    // distance gives 1.0, where the raw one would give 0.995, outside the tolerance.
    const struct
    {
        float from, to;
        float value;
    } cases[] = {{100.0f, 100.0f, 0.5f}, {100.0f, 199.0f, 0.7487f}, {2.0f, 199.0f, 1.0f}, {197.0f, 0.0f, 0.0f}};
    for (const auto& c : cases)
    {
        Ribbon& ribbon = MakeRibbon();
        ribbon.mouseDown(At(ribbon, c.from, 10.0f, c.from, 10.0f));
        ribbon.mouseDrag(At(ribbon, c.to, 10.0f, c.from, 10.0f));
        EXPECT_NEAR(Value(kRibbonParam), c.value, 1e-3f) << c.from << " to " << c.to;
        ribbon.mouseUp(At(ribbon, c.to, 10.0f, c.from, 10.0f));
        EXPECT_EQ(Value(kRibbonParam), 0.5f) << "back at rest at once";
    }
}

TEST_F(ModulationRibbonTest, TheThumbHidesOneSecondAfterTheRest)
{
    Ribbon& ribbon = MakeRibbon();
    EXPECT_FALSE(ribbon.IsThumbVisible());
    // The drag includes its release, which brings the value back to the rest but leaves the thumb
    // visible with the timer running.
    Drag(ribbon, {100.0f, 10.0f}, {150.0f, 10.0f});
    EXPECT_TRUE(ribbon.IsThumbVisible());
    EXPECT_TRUE(ribbon.isTimerRunning());
    EXPECT_EQ(ribbon.getTimerInterval(), Ribbon::kHideDelayMs);
    ribbon.timerCallback();
    EXPECT_FALSE(ribbon.IsThumbVisible());

    SetFromModel(kRibbonParam, 0.8f); // automation
    EXPECT_TRUE(ribbon.IsThumbVisible());
    // 159.2 - 16 = 143.2, so the thumb's left edge is at 143: the value's share of the ribbon less
    // the same share of the image, which keeps the thumb inside at both ends.
    EXPECT_EQ(ribbon.GetThumbX(), static_cast<int>(199.0f * 0.8f - 20.0f * 0.8f));
    const juce::Image image = DrawWidget(ribbon);
    EXPECT_EQ(image.getPixelAt(ribbon.GetThumbX() + 10, 10), juce::Colour(juce::Colours::red));
    ribbon.timerCallback();
    EXPECT_TRUE(ribbon.IsThumbVisible()) << "away from the rest the thumb stays";
    // A return to the rest that comes from the model hides the thumb too, at the next tick.
    SetFromModel(kRibbonParam, 0.5f);
    ribbon.timerCallback();
    EXPECT_FALSE(ribbon.IsThumbVisible());
}

TEST_F(ModulationRibbonTest, TheThumbFollowsTheDragThePressAndOtherwiseTheValue)
{
    // 200 wide, a 20 pixel image: at rest (0.5) the thumb stands at truncate(199 x 0.5 - 20 x 0.5) = 89.
    const struct
    {
        const char* phase;
        float press;
        std::optional<float> drag;
        bool release;
        int thumb;
    } cases[] = {
        {"pressed", 150.0f, std::nullopt, false, 134}, // truncate(150 - 150 / 199 x 20)
        {"pressed within 2 % of the left edge", 3.0f, std::nullopt, false, 0},
        {"pressed within 2 % of the right edge", 197.0f, std::nullopt, false, 179},
        {"dragging", 100.0f, 150.0f, false, 134},
        {"released without a move", 150.0f, std::nullopt, true, 134},
    };
    // In the "dragging" case the value is 0.5 + 50 / 398 = 0.626, which would put the thumb at
    // 111; the expected 134 shows that it follows the mouse instead. The last case likewise
    // expects the press's 134 after the release, not the 89 of the rest.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.phase);
        Ribbon& ribbon = MakeRibbon();
        ASSERT_EQ(ribbon.GetThumbX(), 89) << "at rest";
        ribbon.mouseDown(At(ribbon, c.press, 10.0f, c.press, 10.0f));
        if (c.drag)
            ribbon.mouseDrag(At(ribbon, *c.drag, 10.0f, c.press, 10.0f));
        if (c.release)
            ribbon.mouseUp(At(ribbon, c.press, 10.0f, c.press, 10.0f));
        EXPECT_EQ(ribbon.GetThumbX(), c.thumb);
        EXPECT_TRUE(ribbon.IsThumbVisible());
        // The cases checked in mid-press still get their release, so that no gesture is left open
        // when the next ribbon is built.
        if (!c.release)
            ribbon.mouseUp(At(ribbon, c.press, 10.0f, c.press, 10.0f));
    }
}

TEST_F(ModulationRibbonTest, APressIsOneGesture)
{
    RecordGestures();
    Ribbon& ribbon = MakeRibbon(4399);
    // Drops whatever building the ribbon may have logged, so that the first entry read below
    // belongs to the press.
    TakeGestures();
    ribbon.mouseDown(At(ribbon, 100.0f, 10.0f, 100.0f, 10.0f));
    for (int step = 1; step <= 3; ++step)
        ribbon.mouseDrag(At(ribbon, 100.0f + 20.0f * static_cast<float>(step), 10.0f, 100.0f, 10.0f));
    ribbon.mouseUp(At(ribbon, 160.0f, 10.0f, 100.0f, 10.0f));
    const Journal journal = TakeGestures();
    // Stops before front() and back() would be read on an empty journal, and asks for at least one
    // entry between begin and end.
    ASSERT_GE(journal.size(), 3u);
    EXPECT_EQ(journal.front(), "begin 4399");
    EXPECT_EQ(journal.back(), "end 4399");
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "begin 4399"), 1);
}

TEST_F(ModulationRibbonTest, CurvePointsJumpToTheMouseAndStayInTheSquare)
{
    ModulationCurve& curve = MakeCurve();
    // Near the start point: it takes the mouse's level, and only that.
    const juce::Point<int> start = curve.ToPixel({0.0f, 0.3f});
    // The start is at 0.2 and the click at level 0.3, about 0.1 away: squared 0.01, inside the
    // 0.02 that selects. The two pixels to the right must have no effect, as the start has no x
    // parameter.
    Click(curve, static_cast<float>(start.x + 2), static_cast<float>(start.y));
    EXPECT_NEAR(Value(kCurve), 0.3f, 0.01f);
    EXPECT_EQ(Value(kCurve + 1), 0.5f);
    EXPECT_EQ(mBuilder->mTable.mLastValueNotify, std::optional<bool>(false)) << "a plain write";

    const juce::Point<int> control = curve.ToPixel(curve.GetPoint(1));
    Drag(curve, control.toFloat(), {400.0f, -300.0f});
    EXPECT_EQ(Value(kCurve + 1), 1.0f);
    EXPECT_EQ(Value(kCurve + 2), 1.0f);

    // The control point now sits at (1, 1) and the end at (1, 0.8). Their squared distance is
    // 0.04, so a press on the end is out of the control point's reach.
    const juce::Point<int> end = curve.ToPixel(curve.GetPoint(2));
    Drag(curve, end.toFloat(), end.toFloat() + juce::Point<float>(-60.0f, 500.0f));
    EXPECT_EQ(Value(kCurve + 3), 0.0f) << "the end moves vertically, clamped";
    EXPECT_EQ(curve.GetPoint(2).x, 1.0f);

    const std::vector<float> before = {Value(kCurve), Value(kCurve + 1), Value(kCurve + 2), Value(kCurve + 3)};
    // The points are now (0, 0.3), (1, 1) and (1, 0); the nearest is still about 0.29 away in
    // squared distance.
    Click(curve, 100.0f, 100.0f); // the middle, far from every point now
    EXPECT_EQ((std::vector<float>{Value(kCurve), Value(kCurve + 1), Value(kCurve + 2), Value(kCurve + 3)}), before);
    EXPECT_EQ(curve.GetSelected(), -1);
}

TEST_F(ModulationRibbonTest, APressSelectsAPointOnlyWithinTheSquaredDistanceOfTwoHundredths)
{
    // Straight below the start point (0, 0.2): at y 173 the mouse is at level 0.062 (squared distance
    // 0.019), at y 174 at level 0.056 (0.0207).
    const struct
    {
        float y;
        int selected;
        float start;
    } cases[] = {{173.0f, 0, 0.062f}, {174.0f, -1, 0.2f}};
    for (const auto& c : cases)
    {
        // The second case needs the start back at 0.2 after this build. The first case leaves it
        // at 0.062, and from there a press at level 0.056 would be well within reach and select
        // it.
        ModulationCurve& curve = MakeCurve();
        curve.mouseDown(At(curve, 10.0f, c.y, 10.0f, c.y));
        EXPECT_EQ(curve.GetSelected(), c.selected) << c.y;
        curve.mouseUp(At(curve, 10.0f, c.y, 10.0f, c.y));
        EXPECT_NEAR(Value(kCurve), c.start, 1e-4f) << c.y;
    }
}

TEST_F(ModulationRibbonTest, TheCurvesPointsFollowTheModel)
{
    ModulationCurve& curve = MakeCurve();
    SetFromModel(kCurve, 0.1f);
    SetFromModel(kCurve + 1, 0.25f);
    SetFromModel(kCurve + 2, 0.9f);
    SetFromModel(kCurve + 3, 0.6f);
    EXPECT_EQ(curve.GetPoint(0), juce::Point<float>(0.0f, 0.1f));
    EXPECT_EQ(curve.GetPoint(1), juce::Point<float>(0.25f, 0.9f));
    EXPECT_EQ(curve.GetPoint(2), juce::Point<float>(1.0f, 0.6f));
}

TEST_F(ModulationRibbonTest, TheCurveIsDrawnOverItsArrowsWithItsPoints)
{
    // The points (0, 0.2), (0.5, 0.5), (1, 0.8): the curve is the straight line 0.2 + 0.6 x.
    ModulationCurve& curve = MakeCurve(R"(arrow-color="#FFFF0000" background-color="#FF000040")");
    const juce::Image image = DrawWidget(curve);
    // x and level are in the unit square, while dx and dy are pixel offsets with dy growing
    // downwards, so a dy of -3 lies above the point.
    const auto at = [&](float x, float level, int dx = 0, int dy = 0) {
        const juce::Point<int> p = curve.ToPixel({x, level});
        return image.getPixelAt(p.x + dx, p.y + dy);
    };
    // At x 0.8 the curve is at 0.68 and the arrow at 0.5, so level 0.1 is clear of both. At x 0.25
    // the curve is at 0.35, well below the arrow probed next.
    EXPECT_EQ(at(0.8f, 0.1f), juce::Colour(0xFF000040u)) << "the background";
    EXPECT_EQ(at(0.25f, 0.5f), juce::Colour(0xFFFF0000u)) << "the horizontal arrow at level 0.5";
    EXPECT_EQ(at(0.0f, 0.75f), juce::Colour(0xFFFF0000u)) << "the vertical arrow at x 0";
    EXPECT_EQ(at(0.5f, 0.5f, 0, -3), juce::Colour(0xFFFFFFFFu)) << "the control point's disc, off the curve";
    // A thin antialiased stroke can fall between pixels, so the brightest of the nine around (0.8,
    // 0.68) counts. Green tells the line apart: the background and arrow colours have none, the
    // white line has 255.
    int brightest = 0;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            brightest = std::max(brightest, static_cast<int>(at(0.8f, 0.68f, dx, dy).getGreen()));
    EXPECT_GT(brightest, 200) << "the curve, in the line colour";
    EXPECT_EQ(at(0.8f, 0.68f, 0, -6), juce::Colour(0xFF000040u)) << "a thin stroke";
}

/// Records the clicks and releases a widget reports to its listeners.
class CurveClickRecorder : public DeclarativeUI::ISmartComponentListener
{
public:
    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override { mLog.push_back("clicked"); }
    void onSmartComponentMouseUp(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override { mLog.push_back("up"); }
    // One log for both events, so that comparing it also checks their order.
    std::vector<std::string> mLog;
};

TEST_F(ModulationRibbonTest, TheCurveJoinsTheParameterTooltipsAndReportsClicksAtPress)
{
    // With the editor's message area, so the parameter tooltip manager exists.
    mRoot.DeleteAllChildren();
    mBuilder = std::make_unique<WidgetTestBuilder>(mPresets, nullptr, &mRoot, 0);
    // This builder has its own table, so the fixture's rows are copied in by hand before the
    // document names their ids.
    for (const auto& [id, row] : mExtraRows)
        mBuilder->mTable.mRows[id] = row;
    std::string xml = "<modulation-curve title=\"curve\" x=\"0\" y=\"0\" w=\"200\" h=\"200\">";
    for (int i = 0; i < 4; ++i)
        xml += "<multiple_params param=\"" + std::to_string(kCurve + i) + "\" title=\"c" + std::to_string(i) + "\"/>";
    ASSERT_TRUE(mBuilder->BuildText(
        "<?xml version=\"1.0\"?><rootnode syntax_version=\"2\"><sharedcomponents><messagemanager x=\"0\" "
        "y=\"0\" w=\"1\" h=\"1\"/></sharedcomponents><components x=\"0\" y=\"0\" w=\"400\" h=\"300\">" +
        xml + "</modulation-curve></components></rootnode>"))
        << mBuilder->GetLastErrorMessage();
    ModulationCurve& curve = Find<ModulationCurve>("curve");
    const DeclarativeUI::ParamTooltipManager* tooltips = mBuilder->GetShared().mParamTooltipManager;
    ASSERT_NE(tooltips, nullptr);
    EXPECT_EQ(tooltips->FindView(&curve), &curve);

    CurveClickRecorder recorder;
    curve.AddListener(&recorder);
    curve.mouseDown(At(curve, 100.0f, 100.0f, 100.0f, 100.0f));
    EXPECT_EQ(recorder.mLog, std::vector<std::string>{"clicked"}) << "reported at the press";
    curve.mouseUp(At(curve, 100.0f, 100.0f, 100.0f, 100.0f));
    EXPECT_EQ(recorder.mLog, (std::vector<std::string>{"clicked", "up"}));
    // The recorder is destroyed at the end of the test body while the curve lives on, so it has to
    // leave the listener list first.
    curve.RemoveListener(&recorder);
}

TEST_F(ModulationRibbonTest, ADisabledCurveIgnoresTheMouseUnlessItReactsWhenDisabled)
{
    const struct
    {
        const char* attributes;
        bool reacts;
    } cases[] = {{"", false}, {R"(react-to-mouse-when-disabled="1")", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        ModulationCurve& curve = MakeCurve(c.attributes); // the start level at 0.2
        int downs = 0;
        DeclarativeUI::SignalSlotEntry entry;
        // The any_cast below needs the exact stored type, a pointer to signal<void()>, and throws
        // on any other. The scoped connection ends with each pass, before `downs`, which the slot
        // holds by reference, goes away.
        ASSERT_TRUE(curve.GetSignal("MouseDownVoid", entry));
        const boost::signals2::scoped_connection connection =
            boost::any_cast<boost::signals2::signal<void()>*>(entry.value)->connect([&downs] { ++downs; });
        curve.setEnabled(false);
        const juce::Point<int> start = curve.ToPixel({0.0f, 0.3f});
        Click(curve, static_cast<float>(start.x + 2), static_cast<float>(start.y));
        EXPECT_EQ(downs, c.reacts ? 1 : 0) << "the press signals";
        if (c.reacts)
        {
            EXPECT_NEAR(Value(kCurve), 0.3f, 0.01f);
        }
        else
        {
            EXPECT_EQ(Value(kCurve), 0.2f);
        }
    }
}

TEST_F(ModulationRibbonTest, CreationErrors)
{
    // The constructor writes only images/thumb.png, so nosuch.png can't be found; the third
    // document gives three of the curve's four parameters.
    const struct
    {
        std::string xml;
        std::string error;
        std::string location;
    } cases[] = {
        {"<ribbon title=\"rib\" w=\"10\" h=\"10\" param=\"4300\"/>", "Attribute (image) required not defined",
         "src/widgets/Ribbon"},
        {"<ribbon title=\"rib\" w=\"10\" h=\"10\" param=\"4300\" image=\"images/nosuch.png\"/>",
         "Can't find image images/nosuch.png for ribbon rib", "src/widgets/Ribbon"},
        {"<modulation-curve title=\"curve\" w=\"10\" h=\"10\"><multiple_params param=\"4310\" title=\"a\"/>"
         "<multiple_params param=\"4311\" title=\"b\"/><multiple_params param=\"4312\" title=\"c\"/></modulation-curve>",
         "curve : Modulation curve - 4 parameters needed, 3 given", "src/widgets/ModulationCurve"},
    };
    for (const auto& c : cases)
    {
        ExpectLocatedText(Build(c.xml), c.error, c.location);
    }
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
