// The code-drawn bar built by the real builder road over the test parameters: its inner bar
// from pixel sizes and margins, the value bar in its four forms, the hover colours by the hover
// behaviour, the shadows by their positions, its live attributes and slots, the gradient, the
// learn overlay, what features draw on it (spans, ranges, markers, feedback), the hover state a
// feature's parameter gives, and one PNG sheet.

#include "jucecorvanelib/src/widgets/sliders/views/SoftBar.h"

#include "jucecorvanelib/src/DeclarativeUI/GLRenderState.h"
#include "jucecorvanelib/src/DeclarativeUI/IMidiAssignmentLookup.h"
#include "jucecorvanelib/src/DeclarativeUI/MidiAssignable.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/RecordingParameterController.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/widgets/sliders/tests/helpers/SliderColours.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetSnapshots.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"

#include "jucecorvanelib/src/Utils/tests/helpers/XmlFixture.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

const juce::Colour kBar(0xFFFF0000u);
using Corvane::JuceCorvaneLib::test::kTrack;
const juce::Colour kHover(0xFF00FF00u);

class SoftBarView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Resources::GetInstance().SetResourcesFolder(mTree.Root() + "/");
        mRoot.setSize(400, 400);
    }
    void TearDown() override
    {
        mRoot.DeleteAllChildren();
        mBuilder.reset();
    }

    /// Builds one bar of w x h on the continuous test parameter at `value`; an empty string
    /// when it built, else the builder's error.
    std::string Build(const std::string& attributes, float value = 0.25f, int w = 200, int h = 20)
    {
        const std::string gui = mTree.Touch(
            "gui.xml", R"(<rootnode><components x="0" y="0" w="400" h="400">
              <softbar title="bar" x="0" y="0" w=")" + std::to_string(w) + R"(" h=")" + std::to_string(h) +
                           R"(" param="100" fg-color="ffff0000" bg-color="ff404040" )" + attributes +
                           R"(/></components></rootnode>)");
        TearDown();
        mBuilder = std::make_unique<WidgetTestBuilder>(nullptr, nullptr, &mRoot, 0);
        if (!mBuilder->BuildUI(gui, "", "", false, nullptr))
            return mBuilder->GetLastError();
        mBuilder->mTable.SetValue(kFakeContinuousId, value);
        return {};
    }

    SoftBar& Bar()
    {
        auto* bar = dynamic_cast<SoftBar*>(mBuilder->FindComponent("bar"));
        EXPECT_NE(bar, nullptr);
        return *bar;
    }

    juce::Image Paint()
    {
        SoftBar& bar = Bar();
        juce::Image image(juce::Image::ARGB, bar.getWidth(), bar.getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g(image);
        bar.DrawComponent(g);
        return image;
    }

    /// The pixels of one row (horizontal) or column (vertical) as B (bar), T (track) or '.'.
    static std::string Line(const juce::Image& image, bool horizontal, int at, int step)
    {
        std::string line;
        const int length = horizontal ? image.getWidth() : image.getHeight();
        for (int i = step / 2; i < length; i += step)
        {
            const juce::Colour c = horizontal ? image.getPixelAt(i, at) : image.getPixelAt(at, i);
            line += c == kBar ? 'B' : c == kTrack ? 'T' : '.';
        }
        return line;
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    TempTree mTree;
    SmartComponent mRoot{"root"};
    std::unique_ptr<WidgetTestBuilder> mBuilder;
    std::vector<std::pair<std::string, juce::Image>> mSheet;
};

TEST_F(SoftBarView, InnerSizesBecomeFractionsOfTheSizeAfterLoading)
{
    struct Case
    {
        const char* attributes;
        float fraction;
        float x;
    };
    const Case cases[] = {
        {"", 1.0f, 0.0f},
        {R"(inner-width="1")", 1.0f, 0.0f}, // a fraction, not one pixel
        {R"(inner-width="40")", 0.2f, 80.0f},
        {R"(margin-width="20")", 0.9f, 10.0f},
        {R"(inner-width="-20")", 0.9f, 10.0f}, // a negative size acts as a margin
    };
    for (const Case& c : cases)
    {
        ASSERT_EQ(Build(c.attributes), "") << c.attributes;
        EXPECT_FLOAT_EQ(Bar().mInnerWidth, c.fraction) << c.attributes;
        EXPECT_FLOAT_EQ(Bar().mInnerHeight, 1.0f) << c.attributes;
        EXPECT_FLOAT_EQ(Bar().GetInnerBar().getX(), c.x) << c.attributes;
        EXPECT_FLOAT_EQ(Bar().GetInnerBar().getRight(), 200.0f - c.x) << c.attributes;
    }
    EXPECT_NE(Build(R"(inner-width="40" margin-width="20")").find("Can't have both inner-width and margin-width for slider bar"),
              std::string::npos);
    EXPECT_NE(Build(R"(margin-height="2" inner-height="4")").find("Can't have both inner-height and margin-height for slider bar"),
              std::string::npos);
    const std::string shadowError = Build(R"(bar-drop-shadow-position="top")");
    // The thrown text follows the builder's " : " and runs up to its location.
    const std::size_t thrown = shadowError.find(" : ") + 3;
    EXPECT_EQ(shadowError.substr(thrown, shadowError.rfind('(') - thrown), "softbar: unknown shadow position : 'top'")
        << shadowError;
}

TEST_F(SoftBarView, TheValueBarInItsFourForms)
{
    // Twenty samples along the bar, each over 10 pixels (horizontal from the left, vertical from the top).
    struct Case
    {
        const char* name;
        const char* attributes;
        float value;
        bool horizontal;
        const char* line;
    };
    const Case cases[] = {
        {"plain_0_3", R"(horizontal="1")", 0.3f, true, "BBBBBBTTTTTTTTTTTTTT"},
        {"reverse_0_3", R"(horizontal="1" reverse-bar-drawing="1")", 0.3f, true, "TTTTTTBBBBBBBBBBBBBB"},
        {"vertical_0_3", "", 0.3f, false, "TTTTTTTTTTTTTTBBBBBB"},
        {"vertical_reverse_0_3", R"(reverse-bar-drawing="1")", 0.3f, false, "TTTTTTBBBBBBBBBBBBBB"},
        {"bipolar_0_5", R"(horizontal="1" bipolar="1")", 0.5f, true, "TTTTTTTTTTTTTTTTTTTT"},
        {"bipolar_1", R"(horizontal="1" bipolar="1")", 1.0f, true, "TTTTTTTTTTBBBBBBBBBB"},
        {"bipolar_0", R"(horizontal="1" bipolar="1")", 0.0f, true, "BBBBBBBBBBTTTTTTTTTT"},
        {"vertical_bipolar_1", R"(bipolar="1")", 1.0f, false, "BBBBBBBBBBTTTTTTTTTT"},
        {"slider_reverse_0_3", R"(horizontal="1" reverse="1")", 0.3f, true, "BBBBBBBBBBBBBBTTTTTT"},
        {"margin_0_5", R"(horizontal="1" margin-width="40")", 0.5f, true, "..BBBBBBBBTTTTTTTT.."},
        // A negative value draws like 0: from the centre to the inner bar's start, not beyond.
        {"bipolar_margin_negative", R"(horizontal="1" bipolar="1" margin-width="40")", -0.2f, true,
         "..BBBBBBBBTTTTTTTT.."},
    };
    for (const Case& c : cases)
    {
        ASSERT_EQ(Build(c.attributes, c.value, c.horizontal ? 200 : 20, c.horizontal ? 20 : 200), "") << c.name;
        const juce::Image image = Paint();
        EXPECT_EQ(Line(image, c.horizontal, 10, 10), c.line) << c.name;
        mSheet.emplace_back(c.name, image);
    }

    // One sheet of every case, the vertical bars beside the horizontal ones.
    juce::Image sheet(juce::Image::ARGB, 420, 420, true, juce::SoftwareImageType());
    {
        juce::Graphics g(sheet);
        g.fillAll(juce::Colour(0xFF101010u));
        int x = 220;
        int y = 10;
        for (const auto& [name, image] : mSheet)
        {
            if (image.getWidth() > image.getHeight())
            {
                g.drawImageAt(image, 10, y);
                y += 30;
            }
            else
            {
                g.drawImageAt(image, x, 10);
                x += 30;
            }
        }
    }
    KeepWidgetSnapshot(sheet, "softbar_sheet");
}

TEST_F(SoftBarView, DisplayModeTwoLeavesOutTheValueBarOnly)
{
    ASSERT_EQ(Build(R"(horizontal="1")", 0.5f), "");
    EXPECT_EQ(Line(Paint(), true, 10, 10), "BBBBBBBBBBTTTTTTTTTT");
    Bar().SetDisplayMode(2);
    EXPECT_EQ(Line(Paint(), true, 10, 10), "TTTTTTTTTTTTTTTTTTTT");
}

TEST_F(SoftBarView, HoverColoursFollowTheHoverBehaviour)
{
    // Over the bar (hover state 1): behaviour 0 shows the bar hover colour, and the second track
    // pass paints the track colour over the first pass's hover colour; behaviour 1 waits for a
    // feature's handle (state 2), so nothing changes.
    for (const int behaviour : {0, 1})
    {
        ASSERT_EQ(Build(R"(horizontal="1" bar-hover-color="ff0000ff" hover-behavior=")" + std::to_string(behaviour) + "\"",
                        0.5f),
                  "");
        SoftBar& bar = Bar();
        bar.HoverDrawable().Background().SetColour(kHover);
        bar.mouseMove(MouseOn(bar, {50.0f, 10.0f}, {50.0f, 10.0f}, {}));
        EXPECT_EQ(bar.GetHoverState(), 1);
        const juce::Image image = Paint();
        EXPECT_EQ(image.getPixelAt(150, 10), kTrack) << behaviour;
        EXPECT_EQ(image.getPixelAt(50, 10), behaviour == 0 ? juce::Colour(0xFF0000FFu) : kBar) << behaviour;
        bar.mouseExit(MouseOn(bar, {250.0f, 10.0f}, {250.0f, 10.0f}, {}));
        EXPECT_EQ(bar.GetHoverState(), 0);
        EXPECT_EQ(Paint().getPixelAt(50, 10), kBar);
    }
}

TEST_F(SoftBarView, HoverBehaviourTwoFollowsTheComponentHoverOrADrag)
{
    // Behaviour 2 ignores the hover state: the bar hover colour shows while the component reports
    // itself hovered or while the mouse drags it.
    ASSERT_EQ(Build(R"(horizontal="1" bar-hover-color="ff0000ff" hover-behavior="2")", 0.5f), "");
    SoftBar& bar = Bar();
    const juce::Colour blue(0xFF0000FFu);
    bar.mouseMove(MouseOn(bar, {50.0f, 10.0f}, {50.0f, 10.0f}, {}));
    ASSERT_EQ(bar.GetHoverState(), 1);
    EXPECT_EQ(Paint().getPixelAt(50, 10), kBar) << "hover state 1 alone";
    bar.SetForcedHover(true);
    EXPECT_EQ(Paint().getPixelAt(50, 10), blue) << "hovered";
    bar.SetForcedHover(false);
    EXPECT_EQ(Paint().getPixelAt(50, 10), kBar);
    bar.mouseDown(MouseOn(bar, {50.0f, 10.0f}, {50.0f, 10.0f}, {}));
    bar.mouseDrag(MouseOn(bar, {50.0f, 10.0f}, {50.0f, 10.0f}, {}));
    EXPECT_EQ(Paint().getPixelAt(20, 10), blue) << "dragging";
    bar.mouseUp(MouseOn(bar, {50.0f, 10.0f}, {50.0f, 10.0f}, {}));
    EXPECT_EQ(Paint().getPixelAt(20, 10), kBar) << "released";
}

TEST_F(SoftBarView, TheHoverTrackColourCountsOnlyWhenSet)
{
    // A translucent track shows both passes adding up. Hovered with a hover "bg-color" of
    // transparent white (not set), pass 1 keeps the track colour, so the track looks as when not
    // hovered; a real hover colour shows through the second, translucent pass.
    const juce::Colour translucent(0x80404040u);
    struct Case
    {
        const char* hoverColour;
        bool showsHover;
    };
    for (const Case& c : {Case{"00ffffff", false}, Case{"ff00ff00", true}})
    {
        ASSERT_EQ(Build(std::string(R"(horizontal="1" hover-bg-color=")") + c.hoverColour + "\"", 0.5f), "");
        SoftBar& bar = Bar();
        bar.Background().SetColour(translucent);
        const juce::Colour idle = Paint().getPixelAt(150, 10);
        bar.mouseMove(MouseOn(bar, {50.0f, 10.0f}, {50.0f, 10.0f}, {}));
        ASSERT_EQ(bar.GetHoverState(), 1);
        const juce::Colour hovered = Paint().getPixelAt(150, 10);
        EXPECT_GT(idle.getAlpha(), translucent.getAlpha()) << c.hoverColour << ": the two passes add up";
        EXPECT_EQ(hovered == idle, !c.showsHover) << c.hoverColour;
        EXPECT_EQ(hovered.getGreen() > hovered.getRed(), c.showsHover) << c.hoverColour;
    }
}

TEST_F(SoftBarView, CentreLineBorderAndDisabledOverlay)
{
    // A 200 x 20 bar with a 10 px high inner bar (rows 5 to 14) at value 0.25.
    const juce::Colour blue(0xFF0000FFu);
    const juce::Colour cyan(0xFF00FFFFu);
    const juce::Colour yellow(0xFFFFFF00u);
    const juce::Colour grey(0xFF123456u);
    const std::string base = R"(horizontal="1" inner-height="10" center-color="ff0000ff" center-thickness="4" )";
    struct Case
    {
        const char* attributes;
        juce::Colour centreTop;
    };
    for (const Case& c : {Case{"", blue}, Case{R"(inner-center="1")", juce::Colour()}})
    {
        ASSERT_EQ(Build(base + c.attributes), "");
        const juce::Image image = Paint();
        EXPECT_EQ(image.getPixelAt(100, 10), blue) << c.attributes;
        EXPECT_EQ(image.getPixelAt(97, 10), kTrack) << c.attributes << ": 4 px wide";
        EXPECT_EQ(image.getPixelAt(100, 2), c.centreTop) << c.attributes;
    }

    // The border strokes the inner bar; over the bar (hover state 1) in "border-hover-color".
    ASSERT_EQ(Build(base + R"(border="1" border-thickness="2" border-color="ff00ffff" border-hover-color="ffffff00")"), "");
    SoftBar& bar = Bar();
    EXPECT_EQ(Paint().getPixelAt(150, 5), cyan);
    bar.mouseMove(MouseOn(bar, {150.0f, 10.0f}, {150.0f, 10.0f}, {}));
    ASSERT_EQ(bar.GetHoverState(), 1);
    EXPECT_EQ(Paint().getPixelAt(150, 5), yellow);

    // Disabled, the inner bar is covered with "disable-color".
    ASSERT_EQ(Build(base + R"(disable-color="ff123456")"), "");
    Bar().setEnabled(false);
    const juce::Image disabled = Paint();
    EXPECT_EQ(disabled.getPixelAt(20, 10), grey);
    EXPECT_EQ(disabled.getPixelAt(20, 2).getAlpha(), 0) << "outside the inner bar";
}

TEST_F(SoftBarView, ThinBorderAndRangeLinesAreRaisedToATenthOfAPixel)
{
    // A border (and the range line, which takes the border's thickness) thinner than 0.1 is
    // drawn 0.1 thick: the same pixels as a border of 0.1.
    const auto paint = [&](const char* thickness)
    {
        const std::string attributes =
            std::string(R"(horizontal="1" inner-height="10" border="1" border-color="ff00ffff" border-thickness=")") +
            thickness + R"(")";
        EXPECT_EQ(Build(attributes), "") << thickness;
        SoftBar& bar = Bar();
        juce::Image image(juce::Image::ARGB, bar.getWidth(), bar.getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g(image);
        bar.DrawComponent(g);
        bar.DrawRange(g, 0.25f, 0.75f, kBar, juce::Colour(), {false, false});
        return image;
    };
    const juce::Image thin = paint("0.01");
    const juce::Image tenth = paint("0.1");
    int differing = 0;
    for (int y = 0; y < tenth.getHeight(); ++y)
        for (int x = 0; x < tenth.getWidth(); ++x)
            differing += thin.getPixelAt(x, y) != tenth.getPixelAt(x, y) ? 1 : 0;
    EXPECT_EQ(differing, 0);
}

TEST_F(SoftBarView, ShadowsGoWithTheFillsTheirPositionNames)
{
    // An inner shadow in green: "foreground" shades the value bar's edge only, "background"
    // only the track's.
    struct Case
    {
        const char* position;
        bool onBar;
        bool onTrack;
    };
    for (const Case& c : {Case{"all", true, true}, Case{"foreground", true, false}, Case{"background", false, true}})
    {
        ASSERT_EQ(Build(std::string(R"(horizontal="1" bar-inner-shadow="1" bar-inner-shadow-radius="6" )"
                                    R"(bar-inner-shadow-color="ff00ff00" bar-inner-shadow-position=")") +
                            c.position + "\"",
                        0.5f, 200, 40),
                  "");
        const juce::Image image = Paint();
        EXPECT_EQ(image.getPixelAt(50, 1).getGreen() > 0, c.onBar) << c.position;
        EXPECT_EQ(image.getPixelAt(150, 1).getGreen() > kTrack.getGreen(), c.onTrack) << c.position;
        EXPECT_EQ(image.getPixelAt(50, 20), kBar) << c.position << ": the middle stays clear";
    }
    // Off unless "shadow" is on.
    ASSERT_EQ(Build(R"(horizontal="1" bar-inner-shadow-radius="6" bar-inner-shadow-color="ff00ff00")", 0.5f, 200, 40), "");
    EXPECT_FALSE(Bar().mInnerShadow.mEnabled);
    EXPECT_EQ(Paint().getPixelAt(50, 1), kBar);
}

TEST_F(SoftBarView, TheDropShadowFallsOutsideTheFillsItsPositionNames)
{
    // A green drop shadow on a 20 px high inner bar (rows 10 to 29) at value 0.5: the value bar's
    // shadow reaches over the track just right of its end, the track's lies above the track;
    // neither darkens the inside of the fill it belongs to.
    struct Case
    {
        const char* position;
        bool fromBar;
        bool fromTrack;
    };
    for (const Case& c : {Case{"all", true, true}, Case{"foreground", true, false}, Case{"background", false, true}})
    {
        ASSERT_EQ(Build(std::string(R"(horizontal="1" inner-height="20" bar-drop-shadow="1" bar-drop-shadow-radius="6" )"
                                    R"(bar-drop-shadow-color="ff00ff00" bar-drop-shadow-position=")") +
                            c.position + "\"",
                        0.5f, 200, 40),
                  "");
        const juce::Image image = Paint();
        EXPECT_EQ(image.getPixelAt(102, 20).getGreen() > kTrack.getGreen(), c.fromBar) << c.position;
        EXPECT_EQ(image.getPixelAt(150, 8).getGreen() > 0, c.fromTrack) << c.position;
        EXPECT_EQ(image.getPixelAt(50, 20), kBar) << c.position << ": the bar's inside stays clear";
        EXPECT_EQ(image.getPixelAt(150, 20), kTrack) << c.position << ": the track's inside stays clear";
    }
}

TEST_F(SoftBarView, LiveAttributesAndSlots)
{
    ASSERT_EQ(Build(R"(horizontal="1")", 0.5f), "");
    SoftBar& bar = Bar();
    bar.setVisible(true);
    const AttributesDescription& description = bar.GetAttributesDescription();
    EXPECT_EQ(description.GetName(), "softbar");
    EXPECT_NO_THROW(description.GetAttributeInfo("reverse"));
    EXPECT_NO_THROW(description.GetAttributeInfo("bar-inner-shadow-offset"));
    for (const char* xmlOnly : {"margin-width", "margin-height", "marker-size", "main-param-handle-size", "span-gap"})
        EXPECT_THROW(description.GetAttributeInfo(xmlOnly), std::out_of_range) << xmlOnly;

    RepaintCounter& repaints = RepaintCounter::InstallOn(bar);
    repaints.count = 0;
    SetAttribute(bar, "inner-width", AttributeValue(1.0));
    EXPECT_EQ(repaints.count, 0);
    SetAttribute(bar, "inner-width", AttributeValue(0.5));
    EXPECT_EQ(repaints.count, 1);
    SetAttribute(bar, "bar-drop-shadow-offset", AttributeValue(std::string("7,2")));
    EXPECT_EQ(std::string(GetAttribute(bar, "bar-drop-shadow-offset").ToStringView()), "7,2");
    EXPECT_EQ(repaints.count, 1) << "the shadow group stores without a repaint";

    for (const auto& [slot, colour] : {std::pair{"SetCenterColor", &SoftBar::mCenterColour},
                                       std::pair{"SetBorderHoverColor", &SoftBar::mBorderHoverColour}})
        for (const auto& [text, argb] : {std::pair{"FF00FF00", 0xFF00FF00u}, std::pair{"00FF00", 0x0000FF00u},
                                         std::pair{"zz", 0x00FFFFFFu}})
        {
            repaints.count = 0;
            ASSERT_TRUE(CallSlot<void(const std::string&)>(bar, slot, std::string(text))) << slot;
            EXPECT_EQ((bar.*colour).getARGB(), argb) << slot << " " << text;
            EXPECT_EQ(repaints.count, 1) << slot << " " << text;
        }
    repaints.count = 0;
    ASSERT_TRUE(CallSlot<void(int)>(bar, "ShowSpanOutline", 3));
    EXPECT_TRUE(bar.mShowSpanOutline);
    EXPECT_EQ(repaints.count, 1) << "ShowSpanOutline";

    // The foreground gradient: a good text replaces the stops and repaints, a bad one is logged
    // and changes nothing.
    repaints.count = 0;
    ASSERT_TRUE(CallSlot<void(const std::string&)>(bar, "SetForegroundGradientColor", std::string("0,ff000000;1,ffffffff")));
    EXPECT_EQ(repaints.count, 1) << "SetForegroundGradientColor";
    ASSERT_TRUE(bar.Foreground().OwnGradient().has_value());
    EXPECT_EQ(bar.Foreground().OwnGradient()->mStops.size(), 2u);
    LogCapture log({"gui"});
    const int before = repaints.count;
    ASSERT_TRUE(CallSlot<void(const std::string&)>(bar, "SetForegroundGradientColor", std::string("x;y")));
    EXPECT_TRUE(log.Contains("Error on parsing gradient color x;y : Bad syntax for gradient-color attribute. "
                             "Expected \"rel_pos,color;rel_pos,color;...\"("));
    EXPECT_EQ(bar.Foreground().OwnGradient()->mStops.size(), 2u);
    EXPECT_EQ(repaints.count, before);
}

TEST_F(SoftBarView, TheGradientSlotKeepsTheInheritedGradientAndReadsNamedColours)
{
    ASSERT_EQ(Build(R"(horizontal="1")", 0.5f), "");
    SoftBar& bar = Bar();
    // The foreground inherits a leftward gradient: the slot changes only its stops.
    SmartComponent parent("parent");
    parent.Foreground().OwnGradient() = Gradient{};
    parent.Foreground().OwnGradient()->SetDirection("left");
    IDrawable* const formerParent = bar.GetParent();
    bar.SetParent(&parent);
    ASSERT_FALSE(bar.Foreground().OwnGradient().has_value());
    // A named colour resolves through the build's constants.
    mBuilder->GetShared().AddColorConstant("TINT", juce::Colour(0xFF00FF00u), false);
    ASSERT_TRUE(CallSlot<void(const std::string&)>(bar, "SetForegroundGradientColor", std::string("0,TINT;1,ffffffff")));
    bar.SetParent(formerParent);
    ASSERT_TRUE(bar.Foreground().OwnGradient().has_value());
    const Gradient& own = *bar.Foreground().OwnGradient();
    EXPECT_EQ(own.GetDirectionString(), parent.Foreground().OwnGradient()->GetDirectionString());
    EXPECT_NE(own.GetDirectionString(), Gradient{}.GetDirectionString()) << "not the default downward direction";
    ASSERT_EQ(own.mStops.size(), 2u);
    EXPECT_EQ(own.mStops[0].mColour, juce::Colour(0xFF00FF00u));
}

TEST_F(SoftBarView, FeatureDrawingOnTheBar)
{
    ASSERT_EQ(Build(R"(horizontal="1" marker-size="10" span-thickness="0.5")", 0.0f, 200, 20), "");
    SoftBar& bar = Bar();
    juce::Image image(juce::Image::ARGB, 200, 20, true, juce::SoftwareImageType());
    {
        juce::Graphics g(image);
        bar.DrawMarker(g, 0.5f, kHover, juce::Colour(0x00FFFFFFu), -1);
        bar.DrawSpan(g, 0.0f, 0.25f, kBar, juce::Colour(0x00FFFFFFu), false);
        bar.DrawRange(g, 0.8f, 0.6f, kHover, juce::Colour(0x00FFFFFFu), {false, false}); // from > to: nothing
    }
    // The marker: 10 pixels centred on the value; the span: half the height, from 0 to 0.25.
    EXPECT_EQ(image.getPixelAt(100, 10), kHover);
    EXPECT_EQ(image.getPixelAt(92, 10).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(25, 10), kBar);
    EXPECT_EQ(image.getPixelAt(25, 2).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(60, 10).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(160, 0).getAlpha(), 0);
    EXPECT_EQ(bar.GetSpanBounds(0.5f, 10.0f), juce::Rectangle<float>(95.0f, 0.0f, 10.0f, 20.0f));
    EXPECT_EQ(bar.GetMarkerBounds(2.0f), juce::Rectangle<float>(190.0f, 0.0f, 10.0f, 20.0f));
    juce::MouseEvent event = MouseOn(bar, {10.0f, 10.0f}, {10.0f, 10.0f}, {});
    std::int32_t id = -5;
    EXPECT_FALSE(bar.HandleMouseEvent(kSliderMouseDown, event, id));
}

TEST_F(SoftBarView, TheValueBarGradient)
{
    // A full bar with "fg-gradient" on and no stops: the built-in fade toward the bar's start
    // (transparent white horizontally, the fg colour at alpha 51 vertically); a background
    // "gradient-size" below 1 adds stops at alpha t^(1/size).
    struct Case
    {
        const char* attributes;
        bool horizontal;
        float value;
        int along;
        int alpha;
    };
    const Case cases[] = {
        {R"(horizontal="1")", true, 1.0f, 10, 13},
        {R"(horizontal="1")", true, 1.0f, 190, 242},
        {R"(horizontal="1" reverse-bar-drawing="1")", true, 0.0f, 10, 242}, // value 0: the whole bar
        {R"(horizontal="1" reverse-bar-drawing="1")", true, 0.0f, 190, 13},
        {"", false, 1.0f, 10, 61},
        {"", false, 1.0f, 190, 245},
        {R"(horizontal="1" bg-gradient-size="0.5")", true, 1.0f, 100, 64}, // 0.5^2, not the plain 128
    };
    for (const Case& c : cases)
    {
        const std::string attributes = std::string(R"(fg-gradient="1" )") + c.attributes;
        ASSERT_EQ(Build(attributes, c.value, c.horizontal ? 200 : 20, c.horizontal ? 20 : 200), "") << attributes;
        Bar().Background().SetColour(juce::Colour()); // no track under the bar
        const juce::Image image = Paint();
        const juce::Colour pixel = c.horizontal ? image.getPixelAt(c.along, 10) : image.getPixelAt(10, c.along);
        EXPECT_NEAR(pixel.getAlpha(), c.alpha, 8) << attributes << " at " << c.along;
        EXPECT_EQ(pixel.getRed(), 255) << attributes << " at " << c.along;
    }

    // With colour stops the gradient comes from them (down by default), not from the bar colour.
    ASSERT_EQ(Build(R"(horizontal="1" fg-gradient="1" fg-gradient-color="0,ff0000ff;1,ff00ff00")", 1.0f), "");
    Bar().Background().SetColour(juce::Colour());
    const juce::Image stops = Paint();
    EXPECT_GT(stops.getPixelAt(100, 1).getBlue(), 200);
    EXPECT_GT(stops.getPixelAt(100, 18).getGreen(), 200);
    EXPECT_EQ(stops.getPixelAt(100, 10).getRed(), 0);
}

TEST_F(SoftBarView, SpansRangesAndFeedbackDrawnOnTheBar)
{
    // A 200 x 20 horizontal bar; each case draws on an empty image and probes pixels for
    // drawn (alpha > 0) or not.
    const juce::Colour none(0x00FFFFFFu);
    struct Probe
    {
        int x;
        int y;
        bool drawn;
    };
    struct Case
    {
        const char* name;
        const char* attributes;
        std::function<void(SoftBar&, juce::Graphics&)> draw;
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        {"gap", R"(span-gap="20")", [&](SoftBar& b, juce::Graphics& g) { b.DrawSpan(g, 0.5f, 0.25f, kBar, none, false); },
         {{105, 10, false}, {115, 10, true}, {145, 10, true}, {155, 10, false}}},
        {"zero span with a gap", R"(span-gap="20" marker-size="10")",
         [&](SoftBar& b, juce::Graphics& g) { b.DrawSpan(g, 0.5f, 0.0f, kBar, none, false); }, {{100, 10, false}}},
        {"zero span without a gap", R"(marker-size="10")",
         [&](SoftBar& b, juce::Graphics& g) { b.DrawSpan(g, 0.5f, 0.0f, kBar, none, false); }, {{100, 10, true}}},
        {"tiny span after the gap", R"(span-gap="20")",
         [&](SoftBar& b, juce::Graphics& g) { b.DrawSpan(g, 0.5f, 0.02f, kBar, none, false); },
         {{108, 10, false}, {110, 10, true}, {111, 10, true}, {113, 10, false}}},
        {"mirrored", "", [&](SoftBar& b, juce::Graphics& g) { b.DrawSpan(g, 0.5f, 0.25f, kBar, none, true); },
         {{125, 2, true}, {75, 10, true}, {75, 2, false}, {45, 10, false}}},
        {"mirrored equal", R"(bipolar-equal-thickness="1")",
         [&](SoftBar& b, juce::Graphics& g) { b.DrawSpan(g, 0.5f, 0.25f, kBar, none, true); }, {{75, 2, true}}},
        {"outline", R"(span-thickness="0.2")",
         [&](SoftBar& b, juce::Graphics& g)
         {
             CallSlot<void(int)>(b, "ShowSpanOutline", 1);
             b.DrawSpan(g, 0.5f, 0.25f, kBar, none, false);
         },
         {{50, 9, true}, {50, 5, false}, {175, 10, true}, {125, 5, false}}},
        {"no outline", R"(span-thickness="0.2")",
         [&](SoftBar& b, juce::Graphics& g) { b.DrawSpan(g, 0.5f, 0.25f, kBar, none, false); }, {{50, 9, false}}},
        {"range", "", [&](SoftBar& b, juce::Graphics& g) { b.DrawRange(g, 0.25f, 0.75f, kBar, none, {false, false}); },
         {{50, 10, true}, {149, 10, true}, {100, 0, true}, {100, 19, true}, {100, 10, false}, {48, 10, false}}},
    };
    for (const Case& c : cases)
    {
        ASSERT_EQ(Build(std::string(R"(horizontal="1" )") + c.attributes, 0.0f), "") << c.name;
        juce::Image image(juce::Image::ARGB, 200, 20, true, juce::SoftwareImageType());
        {
            juce::Graphics g(image);
            c.draw(Bar(), g);
        }
        for (const Probe& p : c.probes)
            EXPECT_EQ(image.getPixelAt(p.x, p.y).getAlpha() > 0, p.drawn) << c.name << " at " << p.x << "," << p.y;
    }

    // A disabled bar frames the range in the colour overlaid with "disable-color".
    ASSERT_EQ(Build(R"(horizontal="1" disable-color="ff123456")", 0.0f), "");
    Bar().setEnabled(false);
    juce::Image disabled(juce::Image::ARGB, 200, 20, true, juce::SoftwareImageType());
    {
        juce::Graphics g(disabled);
        Bar().DrawRange(g, 0.25f, 0.75f, kBar, none, {false, false});
    }
    EXPECT_EQ(disabled.getPixelAt(100, 0), juce::Colour(0xFF123456u));

    // Feedback: the fill fades from the start's alpha factor to the end's, then the marker.
    ASSERT_EQ(Build(R"(horizontal="1")", 0.0f), "");
    juce::Image feedback(juce::Image::ARGB, 200, 20, true, juce::SoftwareImageType());
    {
        juce::Graphics g(feedback);
        Bar().DrawFeedback(g, FeedbackRecord{0.25f, 0.75f, 0.9f, 0.5f, 1.0f}, kBar, none, -1);
    }
    EXPECT_EQ(feedback.getPixelAt(45, 10).getAlpha(), 0);
    EXPECT_NEAR(feedback.getPixelAt(50, 10).getAlpha(), 128, 6);
    EXPECT_NEAR(feedback.getPixelAt(149, 10).getAlpha(), 255, 6);
    EXPECT_EQ(feedback.getPixelAt(155, 10).getAlpha(), 0);
    EXPECT_GT(feedback.getPixelAt(179, 10).getAlpha(), 200) << "the marker";
}

// Spans on a vertical bar run upward from their start value; at UI scale 2 the span gap and the
// marker length double.
TEST_F(SoftBarView, VerticalSpansAndTheScaledGapAndMarker)
{
    const juce::Colour none(0x00FFFFFFu);
    struct Probe
    {
        int x;
        int y;
        bool drawn;
    };
    struct Case
    {
        const char* name;
        const char* attributes;
        bool horizontal; ///< 200 x 20, else 20 x 200
        float scale;
        float start;
        float span;
        bool mirrored;
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        {"vertical", "", false, 1.0f, 0.5f, 0.25f, false,
         {{10, 55, true}, {10, 95, true}, {0, 75, true}, {10, 45, false}, {10, 105, false}}},
        {"vertical mirrored", "", false, 1.0f, 0.5f, 0.25f, true,
         {{0, 75, true}, {10, 145, true}, {1, 125, false}, {18, 125, false}, {10, 155, false}}},
        {"vertical gap", R"(span-gap="20")", false, 1.0f, 0.5f, 0.25f, false,
         {{10, 55, true}, {10, 85, true}, {10, 95, false}}},
        {"gap at scale 2", R"(horizontal="1" span-gap="20")", true, 2.0f, 0.5f, 0.25f, false,
         {{115, 10, false}, {125, 10, true}, {145, 10, true}}},
        {"marker at scale 2", R"(horizontal="1" marker-size="10")", true, 2.0f, 0.5f, 0.0f, false,
         {{88, 10, false}, {92, 10, true}, {108, 10, true}, {112, 10, false}}},
    };
    for (const Case& c : cases)
    {
        const int w = c.horizontal ? 200 : 20;
        const int h = c.horizontal ? 20 : 200;
        ASSERT_EQ(Build(c.attributes, 0.0f, w, h), "") << c.name;
        GLRenderState state;
        state.mUIScale = c.scale;
        Bar().SetRenderState(&state);
        juce::Image image(juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        {
            juce::Graphics g(image);
            Bar().DrawSpan(g, c.start, c.span, kBar, none, c.mirrored);
        }
        for (const Probe& p : c.probes)
            EXPECT_EQ(image.getPixelAt(p.x, p.y).getAlpha() > 0, p.drawn) << c.name << " at " << p.x << "," << p.y;
        Bar().SetRenderState(nullptr);
    }
}

TEST_F(SoftBarView, TheLearnOverlayFillsTheInnerBar)
{
    // In MIDI learn mode the inner bar (10 px high, rows 5 to 14) takes the learn colour over what
    // was painted; a disabled bar shows it only when it reacts to the mouse while disabled.
    struct NoAssignment : IMidiAssignmentLookup
    {
        std::pair<int, int> FindParamMidiAssignment(int) const override { return {-1, -1}; }
    } noAssignment;
    struct Case
    {
        const char* attributes;
        bool enabled;
        bool tinted;
    };
    for (const Case& c : {Case{"", true, true}, Case{"", false, false},
                          Case{R"(react-to-mouse-when-disabled="1")", false, true}})
    {
        ASSERT_EQ(Build(std::string(R"(horizontal="1" inner-height="10" )") + c.attributes, 0.0f), "") << c.attributes;
        SoftBar& bar = Bar();
        bar.setEnabled(c.enabled);
        const juce::Colour plain = Paint().getPixelAt(150, 10);
        MidiAssignable& learn = bar.GetMidiAssignable(kFakeContinuousId);
        learn.SetParent(&bar);
        learn.SetConfiguration(&noAssignment);
        learn.GetKinds().mMidiAssignable = true;
        learn.GetMarks().mLearnMode = true;
        const juce::Image image = Paint();
        // Disabled, the disabled cover is painted again over the learn colour.
        juce::Colour expected = c.tinted ? plain.overlaidWith(learn.GetColour()) : plain;
        if (c.tinted && !c.enabled)
        {
            expected = expected.overlaidWith(bar.GetDisabledColour());
        }
        const juce::Colour painted = image.getPixelAt(150, 10);
        if (c.tinted)
        {
            ASSERT_NE(learn.GetColour().getAlpha(), 0);
        }
        for (const auto& [a, b] : {std::pair{painted.getRed(), expected.getRed()},
                                   std::pair{painted.getGreen(), expected.getGreen()},
                                   std::pair{painted.getBlue(), expected.getBlue()},
                                   std::pair{painted.getAlpha(), expected.getAlpha()}})
            EXPECT_LE(std::abs(int(a) - int(b)), 2)
                << c.attributes << " enabled " << c.enabled << ": " << painted.toDisplayString(true) << " not "
                << expected.toDisplayString(true);
        EXPECT_EQ(image.getPixelAt(150, 2).getAlpha(), 0) << "outside the inner bar";
    }
}

TEST_F(SoftBarView, SpanAndMarkerBoundsInBothOrientations)
{
    // A 40 px margin along the bar: the inner bar is 160 px from 20. Value 0.25, strip 10 px.
    struct Case
    {
        const char* attributes;
        bool horizontal;
        juce::Rectangle<float> span;
        juce::Rectangle<float> marker;
    };
    const Case cases[] = {
        {R"(horizontal="1" margin-width="40")", true, {47.5f, 0, 10, 20}, {57.5f, 0, 10, 20}},
        {R"(horizontal="1" margin-width="40" full-position="0")", true, {57.5f, 0, 10, 20}, {57.5f, 0, 10, 20}},
        {R"(margin-height="40")", false, {0, 142.5f, 20, 10}, {0, 132.5f, 20, 10}},
        {R"(margin-height="40" full-position="0")", false, {0, 132.5f, 20, 10}, {0, 132.5f, 20, 10}},
    };
    for (const Case& c : cases)
    {
        ASSERT_EQ(Build(std::string(R"(marker-size="10" )") + c.attributes, 0.0f, c.horizontal ? 200 : 20,
                        c.horizontal ? 20 : 200),
                  "")
            << c.attributes;
        EXPECT_EQ(Bar().GetSpanBounds(0.25f, 10.0f), c.span) << c.attributes;
        EXPECT_EQ(Bar().GetMarkerBounds(0.25f), c.marker) << c.attributes;
    }

    // A vertical range frames 0.25 to 0.75 from the bottom; a vertical feedback fades upward.
    ASSERT_EQ(Build("", 0.0f, 20, 200), "");
    const juce::Colour none(0x00FFFFFFu);
    juce::Image range(juce::Image::ARGB, 20, 200, true, juce::SoftwareImageType());
    juce::Image feedback(juce::Image::ARGB, 20, 200, true, juce::SoftwareImageType());
    {
        juce::Graphics g(range);
        Bar().DrawRange(g, 0.25f, 0.75f, kBar, none, {false, false});
        juce::Graphics f(feedback);
        Bar().DrawFeedback(f, FeedbackRecord{0.25f, 0.75f, 0.9f, 0.5f, 1.0f}, kBar, none, -1);
    }
    for (const auto& [x, y, drawn] : {std::tuple{10, 50, true}, std::tuple{10, 149, true}, std::tuple{0, 100, true},
                                      std::tuple{10, 100, false}, std::tuple{10, 45, false}})
        EXPECT_EQ(range.getPixelAt(x, y).getAlpha() > 0, drawn) << x << "," << y;
    EXPECT_NEAR(feedback.getPixelAt(10, 149).getAlpha(), 128, 6);
    EXPECT_NEAR(feedback.getPixelAt(10, 50).getAlpha(), 255, 6);
    EXPECT_EQ(feedback.getPixelAt(10, 155).getAlpha(), 0);
    EXPECT_EQ(feedback.getPixelAt(10, 45).getAlpha(), 0);
}

TEST_F(SoftBarView, RepaintRangeRepaintsBothMarkers)
{
    ASSERT_EQ(Build(R"(horizontal="1" marker-size="10")", 0.0f), "");
    SoftBar& bar = Bar();
    bar.setVisible(true);
    auto* areas = new DeclarativeUI::RepaintCounter;
    bar.setCachedComponentImage(areas); // owned by the component
    areas->areas.clear();
    bar.RepaintRange(0.25f, 0.5f);
    const std::vector<juce::Rectangle<int>> expected = {{47, 0, 11, 20}, {95, 0, 10, 20}};
    EXPECT_EQ(areas->areas, expected);
}

/// A bar whose "feature" claims the mouse for parameter 101 while `redirect` is on.
class RedirectingBar : public SoftBar
{
public:
    using SoftBar::SoftBar;
    bool HandleMouseEvent(int type, const juce::MouseEvent& event, std::int32_t& paramId) override
    {
        if (redirect && type == kSliderMouseMove)
            paramId = 101;
        return SoftBar::HandleMouseEvent(type, event, paramId);
    }
    bool redirect = true;
};

TEST_F(SoftBarView, AFeaturesParameterUnderTheMouseIsHoverStateTwo)
{
    RecordingGenerator generator;
    RedirectingBar bar("bar", ISliderAttribute{}, &generator, {100, 101});
    bar.setSize(20, 200); // vertical, value 0: the handle sits at the bottom (rows 190 to 199)
    bar.Background().SetColour(kTrack);
    bar.HoverDrawable().Background().SetColour(kHover);
    const auto moveTo = [&](float y) { bar.mouseMove(MouseOn(bar, {10.0f, y}, {10.0f, y}, {})); };
    const auto paintedAt = [&](int y)
    {
        juce::Image image(juce::Image::ARGB, 20, 200, true, juce::SoftwareImageType());
        juce::Graphics g(image);
        bar.DrawComponent(g);
        return image.getPixelAt(10, y);
    };

    moveTo(100.0f);
    EXPECT_EQ(bar.GetHoverState(), 2);
    EXPECT_TRUE(bar.IsViewHovered());
    EXPECT_EQ(bar.GetActiveParamId(), 101);
    EXPECT_EQ(bar.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::UpDownResizeCursor));
    EXPECT_EQ(paintedAt(100), kHover) << "the second track pass shows the hover colour";

    // Over the main parameter's handle the main parameter wins, even with a feature's id.
    bar.mMainParamHandleSize = 10.0f;
    moveTo(195.0f);
    EXPECT_EQ(bar.GetHoverState(), 1);
    EXPECT_FALSE(bar.IsViewHovered());
    EXPECT_EQ(bar.GetActiveParamId(), 100);
    EXPECT_EQ(bar.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::NormalCursor));
    EXPECT_EQ(paintedAt(100), kTrack);
    // The view itself claims nothing; over the main handle it directs the event to the main parameter.
    const juce::MouseEvent press = MouseOn(bar, {10.0f, 195.0f}, {10.0f, 195.0f});
    std::int32_t id = 101;
    EXPECT_FALSE(bar.SoftBar::HandleMouseEvent(kSliderMouseDown, press, id));
    EXPECT_EQ(id, 100);
    moveTo(100.0f);
    EXPECT_EQ(bar.GetHoverState(), 2);
    id = 101;
    EXPECT_FALSE(bar.SoftBar::HandleMouseEvent(kSliderMouseDown, press, id));
    EXPECT_EQ(id, 101) << "hover state 2 leaves the id";

    // Disabled, the feature's handle still counts as hovered but keeps the normal cursor.
    bar.mouseExit(MouseOn(bar, {30.0f, 100.0f}, {30.0f, 100.0f}, {}));
    bar.setEnabled(false);
    moveTo(100.0f);
    EXPECT_EQ(bar.GetHoverState(), 2);
    EXPECT_EQ(bar.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::NormalCursor));
}

// The resize cursor follows the bar's direction, and a disabled bar shows it only when set to react.
TEST_F(SoftBarView, AFeaturesHandleShowsTheResizeCursorOfTheBarsDirection)
{
    struct Case
    {
        const char* label;
        bool horizontal;
        bool enabled;
        bool reactWhenDisabled;
        juce::MouseCursor::StandardCursorType cursor;
    };
    const Case cases[] = {
        {"horizontal", true, true, false, juce::MouseCursor::LeftRightResizeCursor},
        {"vertical, disabled, reacting", false, false, true, juce::MouseCursor::UpDownResizeCursor},
        {"vertical, disabled", false, false, false, juce::MouseCursor::NormalCursor},
    };
    for (const Case& c : cases)
    {
        RecordingGenerator generator;
        ISliderAttribute settings;
        settings.mOrientation = c.horizontal ? 1 : 0;
        RedirectingBar bar("bar", settings, &generator, {100, 101});
        bar.setSize(c.horizontal ? 200 : 20, c.horizontal ? 20 : 200);
        bar.setEnabled(c.enabled);
        bar.SetReactWhenDisabled(c.reactWhenDisabled);
        const juce::Point<float> middle(bar.getWidth() / 2.0f, bar.getHeight() / 2.0f);
        bar.mouseMove(MouseOn(bar, middle, middle, {}));
        ASSERT_EQ(bar.GetHoverState(), 2) << c.label;
        EXPECT_EQ(bar.getMouseCursor(), juce::MouseCursor(c.cursor)) << c.label;
    }
}

// A bad attribute stops the reading; what was read before it keeps its new value.
TEST_F(SoftBarView, AttributesReadBeforeABadOneKeepTheirValues)
{
    RecordingGenerator generator;
    SoftBar bar("bar", ISliderAttribute{}, &generator, {100});
    const XmlFixture element(R"(<softbar marker-size="7" bar-drop-shadow-position="top"/>)");
    DeclarativeUI::SShared shared;
    EXPECT_ANY_THROW(bar.SetViewAttributes(element.Root(), shared));
    EXPECT_FLOAT_EQ(bar.mMarkerSize, 7.0f);
}

// At UI scale 2 the main parameter's 10 px handle covers 20 px: rows 180 to 199 at value 0.
TEST_F(SoftBarView, TheMainParamHandleGrowsWithTheScale)
{
    RecordingGenerator generator;
    RedirectingBar bar("bar", ISliderAttribute{}, &generator, {100, 101});
    bar.setSize(20, 200);
    bar.mMainParamHandleSize = 10.0f;
    GLRenderState state;
    state.mUIScale = 2.0f;
    bar.SetRenderState(&state);
    for (const auto& [y, hoverState] : {std::pair{185.0f, 1}, std::pair{175.0f, 2}})
    {
        bar.mouseMove(MouseOn(bar, {10.0f, y}, {10.0f, y}, {}));
        EXPECT_EQ(bar.GetHoverState(), hoverState) << "at y " << y;
    }
    bar.SetRenderState(nullptr);
}

} // namespace
