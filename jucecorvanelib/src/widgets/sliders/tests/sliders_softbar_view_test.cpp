// The code-drawn bar built by the real builder road over the test parameters: its inner bar
// from pixel sizes and margins, the value bar in its four forms, the hover colours by the hover
// behaviour, the shadows by their positions, its live attributes and slots, and one PNG sheet.

#include "jucecorvanelib/src/widgets/sliders/views/SoftBar.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/widgets/sliders/tests/helpers/SliderColours.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetSnapshots.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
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
    EXPECT_NE(Build(R"(bar-drop-shadow-position="top")").find("unknown shadow position : 'top'"), std::string::npos);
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

    for (const auto& [text, argb] : {std::pair{"FF00FF00", 0xFF00FF00u}, std::pair{"00FF00", 0x0000FF00u},
                                     std::pair{"zz", 0x00FFFFFFu}})
    {
        ASSERT_TRUE(CallSlot<void(const std::string&)>(bar, "SetCenterColor", std::string(text)));
        EXPECT_EQ(bar.mCenterColour.getARGB(), argb) << text;
    }
    ASSERT_TRUE(CallSlot<void(int)>(bar, "ShowSpanOutline", 3));
    EXPECT_TRUE(bar.mShowSpanOutline);

    // The foreground gradient: a good text replaces the stops, a bad one is logged and changes nothing.
    ASSERT_TRUE(CallSlot<void(const std::string&)>(bar, "SetForegroundGradientColor", std::string("0,ff000000;1,ffffffff")));
    ASSERT_TRUE(bar.Foreground().OwnGradient().has_value());
    EXPECT_EQ(bar.Foreground().OwnGradient()->mStops.size(), 2u);
    LogCapture log({"gui"});
    const int before = repaints.count;
    ASSERT_TRUE(CallSlot<void(const std::string&)>(bar, "SetForegroundGradientColor", std::string("0,nocolour;x")));
    EXPECT_TRUE(log.Contains("Error on parsing gradient color 0,nocolour;x : "));
    EXPECT_EQ(bar.Foreground().OwnGradient()->mStops.size(), 2u);
    EXPECT_EQ(repaints.count, before);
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

} // namespace
