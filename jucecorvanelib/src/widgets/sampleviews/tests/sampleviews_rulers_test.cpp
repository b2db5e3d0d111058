// The time rulers, the zoom ruler and the wave-shape display as widgets: creation from the GUI
// document with its errors, zoom limits, the zoom slots without echo, the grid of the synced
// rulers, the wave-shape parameters, and PNGs of their paint.

#include "jucecorvanelib/src/DeclarativeUI/GLRenderState.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/widgets/sampleviews/SampleViewGeometry.h"
#include "jucecorvanelib/src/widgets/sampleviews/SyncedTimeRuler.h"
#include "jucecorvanelib/src/widgets/sampleviews/TimeRuler.h"
#include "jucecorvanelib/src/widgets/sampleviews/WaveformDisplay.h"
#include "jucecorvanelib/src/widgets/sampleviews/ZoomRuler.h"
#include "jucecorvanelib/src/widgets/tests/helpers/ButtonTestModel.h"
#include "jucecorvanelib/src/widgets/tests/helpers/SignalListen.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetSnapshots.h"

#include <cmath>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;

namespace
{

// Each test writes a widget as a GUI document element, builds it, then drives it through method
// calls, synthetic mouse input, slots or parameter changes. The results are read back from
// getters, from recorded ZoomChanged emissions and from single pixels of the painted image.
// Building resets what was built before, so a widget reference must not be used after the next
// build; images are kept for comparisons across builds. Recording has to start after the build,
// because it connects to one particular widget.
class RulerTest : public test::ButtonFixture
{
protected:
    void SetUp() override
    {
        ButtonFixture::SetUp();
        mRoot.setSize(1200, 300);
    }
    // Rebuilds from scratch on each call, so a loop can run one case after another under the same
    // title. The name must match the title in the element text, which is "R" in the tests.
    template <class T> T& BuildOne(const std::string& element, const std::string& name = "R")
    {
        Reset();
        // Throws instead of using a fatal assertion: ASSERT macros return void, which a function
        // returning a reference cannot do. The exception ends the test with the builder's own
        // error text.
        if (!Build(element))
            throw std::runtime_error(mBuilder->GetLastError());
        return Get<T>(name);
    }
    /// The ZoomChanged emissions of `source` from now on.
    void Record(DeclarativeUI::Signals& source)
    {
        // Assigning to the scoped connection cuts the previous one, so one widget at a time is
        // recorded. Emissions already stored are kept; a test that records in a loop clears the
        // list itself.
        mZoom = test::ListenTo<void(double, double)>(source, "ZoomChanged", [this](double length, double start) {
            mEmitted.emplace_back(length, start);
        });
    }
    // Pairs of visible length and start, both as fractions of the whole: zoom 2 scrolled to a
    // quarter is {0.5, 0.25}.
    std::vector<std::pair<double, double>> mEmitted;
    // Declared after mEmitted and therefore destroyed before it, so the callback cannot append to
    // a vector that is already gone.
    boost::signals2::scoped_connection mZoom;
};

std::string Ruler(const std::string& attributes)
{
    // The fixed part ends in a space, so the attributes can follow directly. The 400 x 40 size is
    // what the expected widths and ratios in the time ruler tests are worked out from.
    return R"(<timeruler title="R" x="0" y="0" w="400" h="40" )" + attributes + "/>";
}

TEST_F(RulerTest, TimeRulerZoomStaysWithinItsLimits)
{
    TimeRuler& ruler = BuildOne<TimeRuler>(Ruler(R"(max_time="10" ruler_height="20")"));
    EXPECT_EQ(ruler.GetVisibleWidth(), 400);
    // The ruler height over the widget height: 20 / 40.
    EXPECT_FLOAT_EQ(ruler.GetRulerHeightRatio(), 0.5f);
    // ApplyZoom multiplies the current zoom, and the result has a lower limit of 1: 1 x 0.5 stays
    // at 1, so the ruler never becomes narrower than its 400 pixel view.
    ruler.ApplyZoom(0.5f);
    EXPECT_EQ(ruler.GetZoom(), 1.0f);
    // NaN compares false with both limits, so a plain range check could let it through and spoil
    // the width computed from the zoom. It has to leave the zoom as it was.
    ruler.ApplyZoom(std::nanf(""));
    EXPECT_EQ(ruler.GetZoom(), 1.0f);
    // 1 x 1000 is cut to the limit of 256 that holds without any limiting attribute. The component
    // itself grows with the zoom, to 400 x 256 = 102400 pixels.
    ruler.ApplyZoom(1000.0f);
    EXPECT_EQ(ruler.GetZoom(), 256.0f);
    EXPECT_EQ(ruler.getWidth(), 400 * 256);
    // Scrolling never shows space beyond either end.
    ruler.ScrollBy(100);
    EXPECT_EQ(ruler.getX(), 0);
    // The position is kept between 400 - width and 0. At 102400 pixels that is -102000, whatever
    // the size of the step asked for.
    ruler.ScrollBy(-1000000000);
    EXPECT_EQ(ruler.getX(), 400 - ruler.getWidth());

    // The smallest visible interval sets the limit: 10 / 2 = 5.
    TimeRuler& limited = BuildOne<TimeRuler>(Ruler(R"(max_time="10" ruler_height="20" min-time-interval="2")"));
    EXPECT_EQ(limited.GetMaxZoom(), 5);
    limited.ApplyZoom(4.0f);
    EXPECT_EQ(limited.GetZoom(), 4.0f);
    // A new maximum recomputes the limit and pulls the current zoom down with it. 1 / 2 would be
    // 0.5, which is raised to 1, so the zoom falls from 4 to 1 and the width returns to 400.
    limited.SetMaxValue(1.0f);
    EXPECT_EQ(limited.GetMaxZoom(), 1);
    EXPECT_EQ(limited.GetZoom(), 1.0f);
    EXPECT_EQ(limited.getWidth(), 400);
}

TEST_F(RulerTest, TimeRulerZoomLevelsFromTheDocument)
{
    // Levels are separated by commas, and a space after a comma is accepted.
    EXPECT_EQ(BuildOne<TimeRuler>(Ruler(R"(max_time="10" ruler_height="20" specific-zoom-levels="1, 2.5,10")"))
                  .GetZoomLevels(),
              (std::vector<float>{1.0f, 2.5f, 10.0f}));
    // Semicolons do not separate levels: the ruler ends up with ten levels, not the three in the
    // text.
    EXPECT_EQ(BuildOne<TimeRuler>(Ruler(R"(max_time="10" ruler_height="20" specific-zoom-levels="1;2.5;10")"))
                  .GetZoomLevels()
                  .size(),
              10u);
}

TEST_F(RulerTest, TimeRulerFollowsNewZoomWithoutEchoAndAutoZooms)
{
    TimeRuler& ruler = BuildOne<TimeRuler>(Ruler(R"(max_time="10" ruler_height="20" default_zoom="2")"));
    EXPECT_EQ(ruler.GetZoom(), 2.0f);
    Record(ruler);
    // The arguments are length and start as fractions. Length 0.5 means zoom 1 / 0.5 = 2, so the
    // width is 800, and start 0.25 puts x at -0.25 x 800 = -200. Nothing may be emitted, or two
    // linked views would keep answering each other.
    ruler.SetNewZoom(0.5, 0.25);
    EXPECT_EQ(ruler.getWidth(), 800);
    EXPECT_EQ(ruler.getX(), -200);
    EXPECT_TRUE(mEmitted.empty());
    // The length gets a margin of 5 percent before it is inverted: 1 / (0.5 x 1.05) = 1.905. The
    // view also goes back to the start.
    ruler.AutoZoom(0.5);
    EXPECT_NEAR(ruler.GetZoom(), 1.905f, 0.001f);
    EXPECT_EQ(ruler.getX(), 0);
    // A length of zero cannot be inverted; the ruler goes back to its default zoom of 2 instead.
    ruler.AutoZoom(0.0);
    EXPECT_EQ(ruler.GetZoom(), 2.0f);
    // One emission for each of the two AutoZoom calls so far, and none for SetNewZoom. The last
    // one describes zoom 2 at the start of the ruler.
    ASSERT_EQ(mEmitted.size(), 2u);
    EXPECT_DOUBLE_EQ(mEmitted.back().first, 0.5);
    EXPECT_DOUBLE_EQ(mEmitted.back().second, 0.0);

    // The product is rounded to single precision before the division, which is a float one:
    // dividing in double would give 9.52381039.
    ruler.AutoZoom(0.1);
    EXPECT_EQ(ruler.GetZoom(), 9.52380943f);
}

TEST_F(RulerTest, TimeRulerDoubleClickResetsOrAsksForAnAutoZoom)
{
    // The counts are those after a single double click on a ruler that was zoomed and scrolled
    // away from its default, so a reset can be told from no action.
    const struct
    {
        const char* attributes;
        std::size_t emissions;
        int autoResets;
        bool reset;
    } cases[] = {
        {"", 0, 0, false},
        {R"(auto_zoom_reset="1")", 0, 0, false}, // read only under "zoom_reset"
        {R"(zoom_reset="0" auto_zoom_reset="1")", 0, 0, false},
        {R"(zoom_reset="1")", 2, 0, true}, // the reset's emission, then the double click's
        {R"(zoom_reset="1" auto_zoom_reset="1")", 1, 1, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        TimeRuler& ruler = BuildOne<TimeRuler>(
            Ruler(std::string(R"(max_time="10" ruler_height="20" default_zoom="2" )") + c.attributes));
        // Multiplies the default zoom of 2 to 4, which makes the ruler 1600 pixels wide; scrolling
        // by -300 then stays within its range.
        ruler.ApplyZoom(2.0f);
        ruler.ScrollBy(-300);
        // Clearing comes after the zoom and scroll, and recording starts only here, so the counts
        // hold just what the double click causes and nothing from the previous case.
        mEmitted.clear();
        Record(ruler);
        int autoResets = 0;
        auto asked = test::ListenTo<void()>(ruler, "AutoZoomReset", [&] { ++autoResets; });
        const juce::Point<float> at{100.0f, 5.0f};
        ruler.mouseDoubleClick(DeclarativeUI::MouseOn(ruler, at, at));
        EXPECT_EQ(mEmitted.size(), c.emissions);
        EXPECT_EQ(autoResets, c.autoResets);
        // A reset goes to the default zoom of 2, not to 1. With the automatic reset the ruler only
        // asks through its signal and keeps zoom 4 at -300, leaving the new zoom to the listener.
        EXPECT_EQ(ruler.GetZoom(), c.reset ? 2.0f : 4.0f);
        EXPECT_EQ(ruler.getX(), c.reset ? 0 : -300);
        // The last emission describes the view after the click: 1 / 2 from 0 after a reset,
        // otherwise 1 / 4 from 300 / 1600 = 0.1875.
        if (!mEmitted.empty())
            EXPECT_EQ(mEmitted.back(),
                      (std::pair<double, double>{c.reset ? 0.5 : 0.25, c.reset ? 0.0 : 300.0 / 1600.0}));
    }
}

TEST_F(RulerTest, TimeRulerWheelScrollsAndPinchZoomsOnlyWhenAsked)
{
    for (const bool on : {false, true})
    {
        SCOPED_TRACE(on);
        TimeRuler& ruler = BuildOne<TimeRuler>(Ruler(std::string(R"(max_time="10" ruler_height="20" )") +
                                                     (on ? R"(trackpad-scroll="1" trackpad-zoom="1")" : "")));
        Record(ruler);
        const juce::Point<float> at{100.0f, 5.0f};
        // With pinching on, the point at 100 would move to 200 at twice the zoom, so the ruler
        // shifts by 100 - 200 = -100 to keep it under the fingers.
        ruler.mouseMagnify(DeclarativeUI::MouseOn(ruler, at, at), 2.0f);
        EXPECT_EQ(ruler.GetZoom(), on ? 2.0f : 1.0f);
        EXPECT_EQ(ruler.getX(), on ? -100 : 0) << "the point under the pinch stays";
        juce::MouseWheelDetails wheel{};
        // -0.25 x 300 = -75 pixels, added to the -100 left by the pinch, gives -175.
        wheel.deltaX = -0.25f;
        ruler.mouseWheelMove(DeclarativeUI::MouseOn(ruler, at, at), wheel);
        EXPECT_EQ(ruler.getX(), on ? -175 : 0) << "trunc(delta x 300) pixels";
        if (on)
        {
            // One emission for the pinch and one for the scroll. The start is the shift over the
            // new width of 800, and the length stays 0.5 while scrolling.
            EXPECT_EQ(mEmitted, (std::vector<std::pair<double, double>>{{0.5, 100.0 / 800.0}, {0.5, 175.0 / 800.0}}));
        }
        else
        {
            EXPECT_TRUE(mEmitted.empty());
        }
        // The list lives in the fixture and outlasts the ruler, so it is emptied for the next
        // pass.
        mEmitted.clear();
    }
}

TEST_F(RulerTest, TimeRulerAnnouncesItsViewOnceTheGuiIsLoaded)
{
    TimeRuler& ruler = BuildOne<TimeRuler>(Ruler(R"(max_time="10" ruler_height="20")"));
    Record(ruler);
    // The silent slot leaves the ruler at -200 of 800 pixels. The later announcement must report
    // this view, 200 / 800 = 0.25, and not the one the ruler was created with.
    ruler.SetNewZoom(0.5, 0.25);
    ASSERT_TRUE(mEmitted.empty());
    ruler.InitAfterAllGUILoaded();
    EXPECT_EQ(mEmitted, (std::vector<std::pair<double, double>>{{0.5, 0.25}})) << "the start is -x / width";
}

TEST_F(RulerTest, TimeRulerTicksTakeTheForegroundUnlessColoured)
{
    // The line colour wins when both are given; with only the foreground colour the ticks take
    // that.
    const struct
    {
        const char* attributes;
        juce::uint32 tick;
    } cases[] = {{R"(fg-color="#FF00FF00")", 0xFF00FF00u},
                 {R"(fg-color="#FF00FF00" marker-line-color="#FFFF0000")", 0xFFFF0000u}};
    for (const auto& c : cases)
    {
        TimeRuler& ruler =
            BuildOne<TimeRuler>(Ruler(std::string(R"(max_time="10" ruler_height="40" )") + c.attributes));
        // Column 0 holds the tick of time 0, which is there at any scale. Row 2 is near the top,
        // where the ticks are drawn.
        EXPECT_EQ(DrawWidget(ruler).getPixelAt(0, 2).getARGB(), c.tick) << c.attributes;
    }
}

/// What `widget` draws with its clip reduced to `clip`.
juce::Image DrawClipped(DeclarativeUI::SmartComponent& widget, juce::Rectangle<int> clip)
{
    // Starts fully transparent and uses the software image type, so its pixels can be read back
    // directly. It has the size of the whole widget, not of the clip, so a pixel has the same
    // coordinates here as in the full drawing.
    juce::Image image(juce::Image::ARGB, widget.getWidth(), widget.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g(image);
    g.reduceClipRegion(clip);
    widget.DrawComponent(g);
    return image;
}

/// Equal but for the smoothing of a glyph cut by the clip's edge (a step or two of alpha).
bool NearlySame(juce::Colour a, juce::Colour b)
{
    // The channels are 8-bit and promote to int before the subtraction, so a smaller minus a
    // larger value is negative and abs works; it does not wrap round.
    return std::abs(a.getAlpha() - b.getAlpha()) <= 2 && std::abs(a.getRed() - b.getRed()) <= 2 &&
           std::abs(a.getGreen() - b.getGreen()) <= 2 && std::abs(a.getBlue() - b.getBlue()) <= 2;
}

TEST_F(RulerTest, TimeRulerPaintsInItsClipWhatTheWholeRulerShowsThere)
{
    // The walk starts on a labelled step left of the clip, by a label's width: ticks keep their
    // columns, and labels that straddle the clip's edges are drawn too.
    TimeRuler& ruler = BuildOne<TimeRuler>(Ruler(R"(max_time="10" ruler_height="40" fg-color="#FFFFFFFF")"));
    for (const float zoom : {1.0f, 4.0f, 37.0f})
    {
        ruler.ApplyZoom(zoom);
        const juce::Image whole = DrawWidget(ruler);
        // Clips are 45 pixels wide and 29 apart, so neighbours overlap by 16 columns and their
        // edges fall at changing places relative to ticks and labels. The bound of 3000 keeps the
        // run short at zoom 37, where the ruler is 14800 pixels wide.
        for (int x = 0; x + 45 <= ruler.getWidth() && x < 3000; x += 29)
        {
            const juce::Rectangle<int> clip(x, 0, 45, ruler.getHeight());
            const juce::Image part = DrawClipped(ruler, clip);
            int differing = 0;
            for (int y = clip.getY(); y < clip.getBottom(); ++y)
                for (int column = clip.getX(); column < clip.getRight(); ++column)
                    differing += NearlySame(whole.getPixelAt(column, y), part.getPixelAt(column, y)) ? 0 : 1;
            // A fatal check, so the first clip that differs is reported instead of a long run of
            // repeated failures.
            ASSERT_EQ(differing, 0) << "zoom " << zoom << ", clip at " << x;
        }
        // ApplyZoom is relative, so the ruler must be back at 1 before the next factor. Otherwise
        // the last pass would run at 4 x 37 = 148.
        ruler.ResetZoom(1.0f);
    }
}

TEST_F(RulerTest, TimeRulerLabelsTakeTheirColourAndStayInTheirBox)
{
    // The first row shows that text falls back to the foreground and not to the line colour. The
    // last row has a low band, where the space under the quarter can limit the label box instead
    // of the font.
    const struct
    {
        const char* attributes;
        int height;
        juce::uint32 text;
    } cases[] = {
        {R"(fg-color="#FF00FF00" marker-line-color="#FFFF0000")", 200, 0xFF00FF00u}, // the foreground
        {R"(fg-color="#FF00FF00" marker-line-color="#FFFF0000" marker-text-color="#FF0000FF")", 200, 0xFF0000FFu},
        {R"(fg-color="#FF00FF00" marker-line-color="#FFFF0000" marker-text-color="#FF0000FF")", 20, 0xFF0000FFu},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.attributes) + " " + std::to_string(c.height));
        TimeRuler& ruler = BuildOne<TimeRuler>(R"(<timeruler title="R" x="0" y="0" w="400" h=")" +
                                               std::to_string(c.height) + R"(" max_time="10" ruler_height=")" +
                                               std::to_string(c.height) + R"(" )" + c.attributes + "/>");
        // The band equals the widget height because both attributes are built from the same
        // number. For 20 the box starts at 20 / 4 = 5 and can be at most 15 high; for 200 it
        // starts at 50 and the font can decide.
        const int band = c.height;
        const int quarter = band / 4;
        const int boxHeight =
            std::min(band - quarter, static_cast<int>(ruler.Text().GetFont().getHeight() * 1.5f));
        const juce::Colour text(c.text);
        const juce::Image image = DrawWidget(ruler);
        int inked = 0;
        // Start values outside the image on either side, so the first inked row replaces both.
        int top = image.getHeight();
        int bottom = -1;
        int otherColours = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const juce::Colour pixel = image.getPixelAt(x, y);
                if (pixel.getAlpha() < 128 || pixel.getARGB() == 0xFFFF0000u)
                    continue; // faint edges and the ticks
                // Smoothed glyph pixels differ from the text colour in alpha, so alpha is left out
                // of the comparison. The colours under test have channels of 0 or 255, which
                // survive the premultiplied storage exactly.
                if (pixel.withAlpha(1.0f) != text.withAlpha(1.0f))
                {
                    ++otherColours;
                    continue;
                }
                ++inked;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        EXPECT_GT(inked, 20) << "labels in the text colour";
        EXPECT_EQ(otherColours, 0);
        // The text is centred in the box (x - L/2, quarter, L, min(band - quarter, 1.5 x font height)).
        EXPECT_GE(top, quarter);
        EXPECT_LT(bottom, quarter + boxHeight);
        // The bottom row is inclusive, so the centre of rows top to bottom is (top + bottom + 1) /
        // 2. The tolerance of 3 leaves room for digits that do not fill the font's height evenly.
        EXPECT_NEAR((top + bottom + 1) / 2.0, quarter + boxHeight / 2.0, 3.0) << top << ".." << bottom;
    }
}

TEST_F(RulerTest, TimeRulerCreationErrorsAreExact)
{
    struct Case
    {
        const char* attributes;
        const char* error;
    };
    // The row with "1+" pairs a malformed factor with the second limit: the conflict between the
    // two attributes is reported ahead of the bad number.
    for (const Case& c : {Case{R"(ruler_height="20")", "Time Ruler - undefined max time value"},
                          Case{R"(max_time="10")", "Time Ruler - undefined ruler height"},
                          Case{R"(max_time="10" ruler_height="20" max-zoom-factor="4" min-time-interval="1")",
                               "TimeRuler 'R': max-zoom-factor and min-time-interval are mutually exclusive."},
                          Case{R"(max_time="10" ruler_height="20" max-zoom-factor="1+" min-time-interval="1")",
                               "TimeRuler 'R': max-zoom-factor and min-time-interval are mutually exclusive."},
                          Case{R"(max_time="ten" ruler_height="20")", "invalid stof argument"}})
    {
        Reset();
        EXPECT_FALSE(Build(Ruler(c.attributes)));
        // A maximum that is no number gives the bare conversion message and is compared whole. The
        // other errors are checked together with the source path they come from.
        if (std::string(c.error) == "invalid stof argument")
            EXPECT_EQ(mBuilder->GetLastErrorMessage(), c.error) << mBuilder->GetLastError();
        else
            ExpectLocatedText(mBuilder->GetLastErrorMessage(), c.error,
                              "jucecorvanelib/src/widgets/TimeRuler");
        // A failed creation must not leave a half-made widget that can be found by its title.
        EXPECT_EQ(mBuilder->FindComponent("R"), nullptr);
    }
}

TEST_F(RulerTest, HugeMaximaPaintAtOnce)
{
    TimeRuler& ruler = BuildOne<TimeRuler>(Ruler(R"(max_time="10" ruler_height="40" fg-color="#FFFFFFFF")"));
    const juce::Image tenSeconds = DrawWidget(ruler);
    KeepWidgetSnapshot(tenSeconds, "time_ruler_ten");
    // Checks the drawing at an ordinary maximum first, so the same pixel means something in the
    // loop that follows.
    EXPECT_GT(tenSeconds.getPixelAt(0, 2).getAlpha(), 0) << "the tick at 0";
    // A walk over every tick would not end (or take hours) for these.
    for (const float maximum : {3.0e38f, 1.0e12f, 16777216.0f})
    {
        ruler.SetMaxValue(maximum);
        ruler.ApplyZoom(4.0f);
        const juce::Image image = DrawWidget(ruler);
        EXPECT_GT(image.getPixelAt(0, 2).getAlpha(), 0) << maximum;
        // Returns to zoom 1, since the next ApplyZoom multiplies whatever zoom is left.
        ruler.ResetZoom(1.0f);
    }
}

TEST_F(RulerTest, SyncedRulersAndTheirGrid)
{
    // 64 ticks at 8 to a bar make 8 bars, 125 pixels each at a width of 1000. That shows the bar
    // level only.
    auto& fixed = BuildOne<SyncedTimeRuler>(
        R"(<syncedtimeruler title="R" x="0" y="0" w="1000" h="40" ruler_height="20" length="64" resolution="8"/>)");
    EXPECT_EQ(fixed.GetMaxTime(), 64.0f);
    EXPECT_EQ(fixed.GetTickVisibility(), (SampleViews::GridFlags{true, false, false, false, false}));
    KeepWidgetSnapshot(DrawWidget(fixed), "synced_ruler_bars");
    // At 4000 pixels a bar has 500, enough for two finer levels. The flags must be recomputed on a
    // resize alone, without a new zoom or a repaint.
    fixed.setSize(4000, 40);
    EXPECT_EQ(fixed.GetTickVisibility(), (SampleViews::GridFlags{true, true, true, false, false}))
        << "a wider layout shows the finer levels";
    EXPECT_TRUE(fixed.GetLabelVisibility()[0]);

    EXPECT_EQ(BuildOne<SyncedTimeRuler>(R"(<syncedtimeruler title="R" x="0" y="0" w="1000" h="40" ruler_height="20" )"
                                        R"(length="64" resolution="8" max-synced-zoom="12.9 bars"/>)")
                  .GetMaxZoom(),
              12)
        << "the leading integer of the text";

    // The value lies slightly above 2 / 7, so choosing the resolution must not depend on an exact
    // match. The parameter has to exist before the element that names it is built.
    mBuilder->mParams[7] = test::ButtonTestParam(7, 2.0f / 7.0f + 0.01f, "Note");
    auto& controlled = BuildOne<SyncedTimeRuler>(
        R"(<syncedtimeruler title="R" x="0" y="0" w="1000" h="40" ruler_height="20" length="64" param="7"/>)");
    // The same tag gives a different class when a param is named; the resolution then comes from
    // the parameter and needs no attribute.
    EXPECT_NE(dynamic_cast<SyncedTimeRulerControlled*>(&controlled), nullptr);
    EXPECT_EQ(controlled.GetResolution(), 16);
    EXPECT_EQ(controlled.GetMaxTime(), 32.0f);
    // A change made outside the widget reaches it and updates the resolution and the maximum time
    // together: 32 at resolution 16, 8 at resolution 4.
    mBuilder->SetFromElsewhere(7, 1.0f);
    EXPECT_EQ(controlled.GetResolution(), 4);
    EXPECT_EQ(controlled.GetMaxTime(), 8.0f);

    mBuilder->mParams[8] = test::ButtonTestParam(2, 0.0f, "Sync");
    mBuilder->mParams[9] = test::ButtonTestParam(2, 0.0f, "Other");
    // The reference image, taken from a plain ruler with the same size, length and resolution. It
    // is drawn before the next build because that build replaces the ruler.
    const juce::Image grid = DrawWidget(BuildOne<SyncedTimeRuler>(
        R"(<syncedtimeruler title="R" x="0" y="0" w="1000" h="40" ruler_height="20" length="64" resolution="16"/>)"));
    // The cast to a reference throws if the multiple_params children did not produce the syncable
    // class, so the test cannot go on with the wrong type.
    auto& syncable = dynamic_cast<SyncableTimeRuler&>(BuildOne<SyncedTimeRuler>(
        R"(<syncedtimeruler title="R" x="0" y="0" w="1000" h="40" ruler_height="20" length="64" resolution="16">)"
        R"(<multiple_params title="Sync" param="8"/><multiple_params title="Other" param="9"/></syncedtimeruler>)"));
    EXPECT_FALSE(syncable.IsSynced());
    EXPECT_FALSE(SamePixels(DrawWidget(syncable), grid)) << "free time is drawn until the first parameter is set";
    // The second parameter is changed first. Were the order reversed, the ruler would already be
    // synced and a wrong reaction to this one would not show.
    mBuilder->SetFromElsewhere(9, 1.0f);
    EXPECT_FALSE(syncable.IsSynced()) << "only the first parameter switches";
    mBuilder->SetFromElsewhere(8, 1.0f);
    EXPECT_TRUE(syncable.IsSynced());
    EXPECT_TRUE(SamePixels(DrawWidget(syncable), grid)) << "synced, it draws the grid of its resolution";
    KeepWidgetSnapshot(DrawWidget(syncable), "syncable_ruler_synced");
}

TEST_F(RulerTest, SyncedLabelsSitAtTheScaledOffsetPlusTheirTick)
{
    // At a UI scale of 1.25 the label box of tick i starts at trunc(12.5 + i * pixelsPerTick): bar 2
    // (tick 8) at 137 on a 1000 pixel ruler (125 per bar) and at 138 on a 1004 pixel one (125.5).
    DeclarativeUI::GLRenderState state;
    state.mUIScale = 1.25f;
    const auto draw = [&](int width, const std::string& lineColour) {
        auto& ruler = BuildOne<SyncedTimeRuler>(R"(<syncedtimeruler title="R" x="0" y="0" w=")" +
                                                std::to_string(width) +
                                                R"(" h="40" ruler_height="20" length="64" resolution="8" )"
                                                R"(marker-text-color="#FFFF0000" marker-line-color=")" + lineColour + "\"/>");
        ruler.SetRenderState(&state);
        const juce::Image image = DrawWidget(ruler);
        // The state is a local of the test, while the last ruler built stays in the fixture after
        // the test body ends. The address is taken back so the ruler is not left pointing at a
        // dead object.
        ruler.SetRenderState(nullptr);
        return image;
    };
    // Goes column by column and returns the leftmost one with red text, or -1. Starting at 130
    // leaves out the first label and the bar line at 125; green lines have no red and are passed
    // over.
    const auto labelStart = [](const juce::Image& image) {
        for (int x = 130; x < 170; ++x)
        {
            for (int y = 0; y < 10; ++y)
            {
                if (image.getPixelAt(x, y).getRed() > 64)
                {
                    return x;
                }
            }
        }
        return -1;
    };
    const int narrow = labelStart(draw(1000, "#FF00FF00"));
    // A glyph may begin a little inside its box, so the first column is only bounded from below.
    // The exact claim is the shift: 125 + 12.5 truncates to 137 and 125.5 + 12.5 to 138, one
    // column further for the same glyph.
    ASSERT_GE(narrow, 137) << "the second bar's label is drawn";
    EXPECT_EQ(labelStart(draw(1004, "#FF00FF00")), narrow + 1);
    // Below the band the line is drawn again with the bar level's alpha (128), whatever the line
    // colour's own alpha: a transparent line colour shows only that second line.
    const juce::Image lines = draw(1000, "#0000FF00");
    EXPECT_EQ(lines.getPixelAt(125, 30).getAlpha(), 128);
    EXPECT_GT(lines.getPixelAt(125, 30).getGreen(), 250) << "green, up to the rounding of the stored pixel";
    // Row 5 lies inside the 20 pixel band, where the line has its own, here transparent, colour.
    // The next check, one column to the right, shows that the line is a single pixel wide.
    EXPECT_EQ(lines.getPixelAt(125, 5).getGreen(), 0);
    EXPECT_EQ(lines.getPixelAt(126, 30).getAlpha(), 0);
}

// Tick columns are single-precision products: on a 230 pixel ruler of 56 ticks, bar 7 (tick 28)
// lies at trunc(28 * float(230 / 56)) = 115, where the double product gives 114.
TEST_F(RulerTest, SyncedTickColumnsAreSinglePrecisionProducts)
{
    // Exactly, 28 x 230 / 56 is 115, so the rounding of the quotient alone decides on which side
    // of 115 the product falls before truncation. Checking both columns catches a change of
    // precision.
    const juce::Image image = DrawWidget(BuildOne<SyncedTimeRuler>(
        R"(<syncedtimeruler title="R" x="0" y="0" w="230" h="40" ruler_height="20" length="56" resolution="4" )"
        R"(marker-line-color="#FF00FF00"/>)"));
    EXPECT_GT(image.getPixelAt(115, 30).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(114, 30).getAlpha(), 0);
}

TEST_F(RulerTest, SyncedRulersLabelEveryFourthBarWhenBarLabelsDoNotFit)
{
    // 100 bars of 4 ticks over 1200 pixels: 12 pixels a bar, too few for bar labels.
    auto& ruler = BuildOne<SyncedTimeRuler>(
        R"(<syncedtimeruler title="R" x="0" y="0" w="1200" h="40" ruler_height="20" length="400" resolution="4" )"
        R"(marker-text-color="#FFFF0000" marker-line-color="#0000FF00"/>)");
    ASSERT_EQ(ruler.GetMaxTime(), 400.0f);
    // A precondition: if bar labels fitted, each bar would have one and the pattern tested below
    // would not arise.
    ASSERT_FALSE(ruler.GetLabelVisibility()[0]);
    const juce::Image image = DrawWidget(ruler);
    // Looks for red in the columns from `from` up to but not including `to`, in the top ten rows
    // where the labels are.
    const auto textIn = [&](int from, int to) {
        for (int x = from; x < to; ++x)
        {
            for (int y = 0; y < 10; ++y)
            {
                if (image.getPixelAt(x, y).getRed() > 64)
                {
                    return true;
                }
            }
        }
        return false;
    };
    // Bar 1 at 10, bar 5 at 58, bar 9 at 106; bars 2 to 4 (22, 34, 46) stay unlabelled.
    EXPECT_TRUE(textIn(10, 20));
    // The range holds the places where bars 2 to 4 would start their labels, and stops before bar
    // 5 at 10 + 4 x 12 = 58.
    EXPECT_FALSE(textIn(21, 56));
    EXPECT_TRUE(textIn(58, 68));
    EXPECT_TRUE(textIn(106, 116));
}

TEST_F(RulerTest, SyncedRulerCreationErrors)
{
    struct Case
    {
        const char* attributes;
        const char* error;
    };
    // Each of the first three rows leaves out one required attribute; the last gives all of them
    // with a resolution outside the supported set, which the message quotes.
    for (const Case& c : {Case{R"(length="64" resolution="8")", "Time Ruler - undefined ruler height"},
                          Case{R"(ruler_height="20" resolution="8")", "Synced Time Ruler - undefined length"},
                          Case{R"(ruler_height="20" length="64")", "Synced Time Ruler - undefined resolution"},
                          Case{R"(ruler_height="20" length="64" resolution="5")",
                               "Synced Time Ruler - unsupported resolution 5"}})
    {
        Reset();
        // The result is not tested here: the error text and the absence of the component show that
        // the build failed.
        Build(std::string(R"(<syncedtimeruler title="R" x="0" y="0" w="400" h="40" )") + c.attributes + "/>");
        EXPECT_NE(mBuilder->GetLastError().find(c.error), std::string::npos) << mBuilder->GetLastError();
        ExpectLocatedText(mBuilder->GetLastErrorMessage(), c.error, "jucecorvanelib/src/widgets/SyncedTimeRuler");
        EXPECT_EQ(mBuilder->FindComponent("R"), nullptr);
    }
}

TEST_F(RulerTest, ZoomRulerPansAndZoomsWithinTheSample)
{
    ZoomRuler& ruler = BuildOne<ZoomRuler>(R"(<zoomruler title="R" x="0" y="0" w="400" h="40"/>)");
    Record(ruler);
    ruler.Press(200, 10);
    // 100 pixels down give a factor of 1 + 100 / 100 = 2. The press at 200 of 400 pixels is the
    // middle of the sample, so the view becomes 0.5 with 0.25 on each side.
    ruler.DragTo(200, 110); // f = 2: half the length around the press point
    EXPECT_NEAR(ruler.GetViewStart(), 0.25, 1e-9);
    EXPECT_NEAR(ruler.GetViewEnd(), 0.75, 1e-9);
    // Steps are measured from the previous drag position, so this is 10 left and 10 down. On a tie
    // zooming wins over panning, with a factor of 1.1.
    ruler.DragTo(190, 120); // |dx| = |dy| zooms
    EXPECT_LT(ruler.GetViewEnd() - ruler.GetViewStart(), 0.5);
    const double length = ruler.GetViewEnd() - ruler.GetViewStart();
    // Only x changes, so the drag pans. The huge distance must stop at the end of the sample and
    // move the view without squeezing it.
    ruler.DragTo(-100000, 120); // pans to the end, keeping the length
    EXPECT_DOUBLE_EQ(ruler.GetViewEnd(), 1.0);
    EXPECT_NEAR(ruler.GetViewEnd() - ruler.GetViewStart(), length, 1e-12);
    ruler.DragTo(100000, 120);
    EXPECT_DOUBLE_EQ(ruler.GetViewStart(), 0.0);
    const std::size_t emitted = mEmitted.size();
    // 1 - 120 / 100 = -0.2 is no usable factor: dividing the length by it would turn the view
    // round. The step is ignored, with no emission.
    ruler.DragTo(100000, 0); // 120 px up: f <= 0
    EXPECT_EQ(mEmitted.size(), emitted);
    EXPECT_NEAR(ruler.GetViewEnd() - ruler.GetViewStart(), length, 1e-12);
    ruler.ResetZoom();
    EXPECT_EQ(mEmitted.back(), (std::pair<double, double>{1.0, 0.0}));
    KeepWidgetSnapshot(DrawWidget(ruler), "zoom_ruler");

    // A maximum factor of 0 cannot be inverted into a shortest view; the whole sample becomes the
    // shortest, so the drag below, with a factor of 1.5, changes nothing.
    ZoomRuler& fixed = BuildOne<ZoomRuler>(R"(<zoomruler title="R" x="0" y="0" w="400" h="40" max-zoom-factor="0"/>)");
    EXPECT_EQ(fixed.GetMinimumViewLength(), 1.0);
    fixed.Press(100, 0);
    fixed.DragTo(100, 50);
    EXPECT_EQ(fixed.GetViewStart(), 0.0);
    EXPECT_EQ(fixed.GetViewEnd(), 1.0);
}

TEST_F(RulerTest, ZoomRulerDrawsTheStepsOfItsViewInTheForeground)
{
    // The view 2.3 .. 7.3 of 10 over 400 pixels: the ticks are the steps from floor(2.3) = 2 on,
    // placed from 2.3 at the left edge.
    ZoomRuler& ruler = BuildOne<ZoomRuler>(
        R"(<zoomruler title="R" x="0" y="0" w="400" h="80" bg-color="#FF000000" fg-color="#FFFFFFFF"/>)");
    ASSERT_TRUE(DeclarativeUI::CallSlot<void(double, double)>(ruler, "NewZoom", 0.5, 0.23));
    const juce::Font font = ruler.Text().GetFont();
    // Taken from the ruler's stored view and not from the literals, so the expected columns are
    // computed from the same values as those kept by the widget. One unit then has 400 / (0.5 x
    // 10) = 80 pixels.
    const double first = 10.0 * ruler.GetViewStart();
    const double last = 10.0 * ruler.GetViewEnd();
    const double px = 400.0 / ((ruler.GetViewEnd() - ruler.GetViewStart()) * 10.0);
    const SampleViews::RulerSteps steps = SampleViews::ChooseRulerSteps(
        SampleViews::DefaultRulerLevels(), static_cast<float>(RulerLabelWidth(font, 10.0f)), static_cast<float>(px));
    // The loop below ends only because the value grows past the end of the view, so a step of zero
    // would never finish.
    ASSERT_GT(steps.step, 0.0f);
    std::vector<int> expected;
    for (double k = 0.0;; k += 1.0)
    {
        // Multiplying the count instead of adding the step repeatedly avoids a growing rounding
        // error. The walk starts at 2, left of the view, and values before 2.3 are dropped; 3
        // would come to (3 - 2.3) x 80 = 56.
        const double value = std::floor(first) + k * steps.step;
        if (value > last)
            break;
        if (value >= first)
            expected.push_back(static_cast<int>((value - first) * px));
    }
    ASSERT_GT(expected.size(), 3u);
    // If the first tick were at column 0, a ruler that wrongly placed its ticks from the left edge
    // could pass as well.
    ASSERT_NE(expected.front(), 0) << "a view whose start is no step";

    const juce::Image image = DrawWidget(ruler);
    std::vector<int> ticks;
    // Row 1 is above the label box, which starts at row 20. Each column there must be pure
    // foreground or pure background, so a smoothed or doubled tick fails too.
    for (int x = 0; x < image.getWidth(); ++x)
        if (image.getPixelAt(x, 1).getARGB() == 0xFFFFFFFFu)
            ticks.push_back(x);
        else
            EXPECT_EQ(image.getPixelAt(x, 1).getARGB(), 0xFF000000u) << x;
    EXPECT_EQ(ticks, expected);

    // The labels: in the foreground, centred in the box from a quarter of the height down.
    const int top = 80 / 4;
    const int boxHeight = std::min(80 - top, static_cast<int>(font.getHeight() * 1.5f));
    // As with the ticks, only fully white pixels count; the smoothed edges of the glyphs are left
    // out and the tolerance below covers them.
    int inkTop = image.getHeight();
    int inkBottom = -1;
    for (int y = top; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getARGB() == 0xFFFFFFFFu)
            {
                inkTop = std::min(inkTop, y);
                inkBottom = std::max(inkBottom, y);
            }
    ASSERT_GE(inkBottom, 0) << "labels in the foreground";
    EXPECT_LT(inkBottom, top + boxHeight);
    EXPECT_NEAR((inkTop + inkBottom + 1) / 2.0, top + boxHeight / 2.0, 3.0) << inkTop << ".." << inkBottom;
}

TEST_F(RulerTest, ZoomRulerSlotsSetTheViewAndTheMaximumWithoutEmitting)
{
    ZoomRuler& ruler = BuildOne<ZoomRuler>(R"(<zoomruler title="R" x="0" y="0" w="400" h="40"/>)");
    Record(ruler);
    ruler.InitAfterAllGUILoaded();
    EXPECT_EQ(mEmitted, (std::vector<std::pair<double, double>>{{1.0, 0.0}})) << "the view again after the GUI loads";
    mEmitted.clear();
    // The slot takes the view as given, even past the end of the sample: 0.75 + 1.5 = 2.25. These
    // numbers are exact in binary, so they can be compared for equality.
    ASSERT_TRUE(DeclarativeUI::CallSlot<void(double, double)>(ruler, "NewZoom", 1.5, 0.75));
    EXPECT_EQ(ruler.GetViewStart(), 0.75);
    EXPECT_EQ(ruler.GetViewEnd(), 2.25) << "not clamped";
    EXPECT_TRUE(mEmitted.empty()) << "no echo";
    ASSERT_TRUE(DeclarativeUI::CallSlot<void(double)>(ruler, "SetMaxValue", 2.5));
    EXPECT_EQ(ruler.GetMaxValue(), 2.5f);
    // The signature passed to CallSlot names the slot's argument types, so the integer maximum is
    // a slot of its own beside the double one.
    ASSERT_TRUE(DeclarativeUI::CallSlot<void(int)>(ruler, "SetMaxValueInt", 7));
    EXPECT_EQ(ruler.GetMaxValue(), 7.0f);
    EXPECT_TRUE(mEmitted.empty());
}

TEST_F(RulerTest, ZoomRulerEmitsInSinglePrecisionAndResetsOnDoubleClickAndLoading)
{
    ZoomRuler& ruler = BuildOne<ZoomRuler>(R"(<zoomruler title="R" x="0" y="0" w="400" h="40"/>)");
    Record(ruler);
    ruler.Press(130, 10);
    // 30 pixels down give 1 + 30 / 100 = 1.3, and 1 / 1.3 has no exact float. The ruler keeps the
    // double while the signal carries the value rounded to float.
    ruler.DragTo(130, 40); // f = 1.3
    ASSERT_EQ(mEmitted.size(), 1u);
    const double length = ruler.GetViewEnd() - ruler.GetViewStart();
    // Guards the test itself: with a length such as 0.5 the rounded and the unrounded values are
    // equal, and the checks below would prove nothing.
    ASSERT_NE(static_cast<double>(static_cast<float>(length)), length) << "a length that single precision rounds";
    EXPECT_EQ(mEmitted[0].first, static_cast<double>(static_cast<float>(length)));
    EXPECT_EQ(mEmitted[0].second, static_cast<double>(static_cast<float>(ruler.GetViewStart())));

    const juce::Point<float> at{50.0f, 10.0f};
    ruler.mouseDoubleClick(DeclarativeUI::MouseOn(ruler, at, at));
    EXPECT_EQ(ruler.GetViewStart(), 0.0);
    EXPECT_EQ(ruler.GetViewEnd(), 1.0);
    ASSERT_EQ(mEmitted.size(), 2u);
    EXPECT_EQ(mEmitted.back(), (std::pair<double, double>{1.0, 0.0})) << "a double click resets the view";

    // Moves the view away without an emission, so the reset has something to undo and the count
    // rises by exactly one.
    ASSERT_TRUE(DeclarativeUI::CallSlot<void(double, double)>(ruler, "NewZoom", 0.5, 0.25));
    ruler.UpdateAfterChildrenLoading();
    EXPECT_EQ(ruler.GetViewStart(), 0.0);
    EXPECT_EQ(ruler.GetViewEnd(), 1.0);
    ASSERT_EQ(mEmitted.size(), 3u);
    EXPECT_EQ(mEmitted.back(), (std::pair<double, double>{1.0, 0.0})) << "loading resets and announces the view";
}

TEST_F(RulerTest, ZoomRulerDisplaysTheMouseOnlyWhenAsked)
{
    // The display is off by default, and the text "false" turns it off as well; merely having the
    // attribute is not enough.
    const std::pair<const char*, bool> rows[] = {{"", false}, {R"(display-mouse="1")", true},
                                                 {R"(display-mouse="false")", false}};
    for (const auto& [attribute, expected] : rows)
    {
        SCOPED_TRACE(attribute);
        EXPECT_EQ(BuildOne<ZoomRuler>(R"(<zoomruler title="R" x="0" y="0" w="400" h="40" )" + std::string(attribute) +
                                      "/>")
                      .IsDisplayingMouse(),
                  expected);
    }
}

TEST_F(RulerTest, WaveShapeDisplayFollowsItsParameters)
{
    mBuilder->mParams[7] = test::ButtonTestParam(0, 0.0f, "WaveForm");
    mBuilder->mParams[8] = test::ButtonTestParam(0, 0.0f, "Phase");
    auto& display = BuildOne<WaveformDisplay>(
        R"(<waveformdisplay title="R" x="0" y="0" w="200" h="80" wave-color="#FF30C0FF" axis-color="#FF808080">)"
        R"(<multiple_params title="WaveForm" param="7"/><multiple_params title="Phase" param="8"/></waveformdisplay>)");
    // The shape is the value times 4, truncated: 0.99 x 4 = 3.96 gives 3, where rounding would
    // give 4. The top shape is reached only at 1.
    for (const auto& [value, shape] : {std::pair{1.0f, 4}, std::pair{0.99f, 3}, std::pair{0.25f, 1}})
    {
        mBuilder->SetFromElsewhere(7, value);
        EXPECT_EQ(display.GetWaveShape(), shape) << value;
    }
    mBuilder->SetFromElsewhere(8, 0.5f);
    EXPECT_EQ(display.GetPhase(), 0.5f);
    try
    {
        // Only ids 7 and 8 are bound. An unknown id must end in the exception; without one, the
        // next line reports the failure.
        display.UpdateViewFromModel(999);
        ADD_FAILURE() << "an unbound id is not looked up";
    }
    catch (const std::out_of_range& error)
    {
        EXPECT_STREQ(error.what(), "invalid map<K, T> key");
    }
    // The loop ended on shape 1, which the path and the snapshot below are made from.
    const std::vector<float> values = SampleViews::WaveShapeValues(display.GetWaveShape(), 0.0f, 200, true);
    const juce::Path path = display.CurvePath(values);
    EXPECT_LT(path.getBounds().getX(), 0.0f) << "the stroke enters from outside the left edge";
    EXPECT_EQ(display.LineScale(), 1.0f);
    // The scale is the current height over the height at loading: 160 / 80 = 2.
    display.setSize(200, 160);
    EXPECT_EQ(display.LineScale(), 2.0f) << "strokes 12 and glow 64 at twice the height";
    KeepWidgetSnapshot(DrawWidget(display), "wave_shape_triangle");
    // Loading again takes the present height of 160 as the new reference, so the scale returns to
    // 1 although the size is unchanged.
    display.UpdateAfterChildrenLoading();
    EXPECT_EQ(display.LineScale(), 1.0f) << "the height at loading is the reference";

    try
    {
        // Calls the constructor directly with two ids and one name. The lists are paired by
        // position, so unequal lengths have to be refused.
        WaveformDisplay unequal("U", mBuilder->GetShared().mParameterControllerGenerator, {7, 8}, {"WaveForm"});
        ADD_FAILURE() << "lists of different lengths are refused";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "The lists of param id and param name must have the same size");
    }
}

// The opaque core and the glow of the square's flat first half, in the column x = 50: the core
// is the stroke width, the glow reaches about half the glow width beyond the line's centre.
struct WaveStrokeProfile
{
    int core = 0;
    int reach = 0;
};

WaveStrokeProfile ProfileOfColumn(const juce::Image& image, int x, juce::uint32 opaque)
{
    WaveStrokeProfile profile;
    int first = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        if (image.getPixelAt(x, y).getARGB() == opaque)
        {
            if (first < 0)
                first = y;
            // Counts the opaque pixels of the whole column, so the measure holds only where the
            // column crosses a single flat stroke.
            ++profile.core;
        }
    // With no opaque pixel there is nothing to measure from, and both values stay 0.
    if (first < 0)
        return profile;
    const int centre = first + profile.core / 2;
    // From the stroke outwards the walk goes on while anything is painted, and stops at the first
    // transparent pixel or at the image edge.
    int y = first;
    while (y > 0 && image.getPixelAt(x, y - 1).getAlpha() > 0)
        --y;
    int below = first + profile.core;
    while (below < image.getHeight() && image.getPixelAt(x, below).getAlpha() > 0)
        ++below;
    // The larger side is taken because a stroke near the top has its glow cut by the edge there.
    // With the core in rows 2 to 7 the centre is 5, so at most 5 rows fit above it, while the glow
    // below can reach its full extent.
    profile.reach = std::max(centre - y, below - centre);
    return profile;
}

TEST_F(RulerTest, WaveShapeDisplayStrokeAndGlowFollowTheScale)
{
    mBuilder->mParams[7] = test::ButtonTestParam(0, 1.0f, "WaveForm");
    auto& display = BuildOne<WaveformDisplay>(
        R"(<waveformdisplay title="R" x="0" y="0" w="200" h="300" wave-color="#FFFF0000" axis-color="#FF0000FF">)"
        R"(<multiple_params title="WaveForm" param="7"/></waveformdisplay>)");
    // Sets the value again after the build, so the test does not rest on the display reading it at
    // creation.
    mBuilder->SetFromElsewhere(7, 1.0f);
    const WaveStrokeProfile normal = ProfileOfColumn(DrawWidget(display), 50, 0xFFFF0000u);
    EXPECT_EQ(normal.core, 6) << "stroke width 6";
    // Half of the glow width of 32 is 16. The range allows for faint outer rows that round to
    // nothing or spill over by one.
    EXPECT_GE(normal.reach, 12) << "a glow of width 32 around it";
    EXPECT_LE(normal.reach, 17);
    display.setSize(200, 600);
    const WaveStrokeProfile doubled = ProfileOfColumn(DrawWidget(display), 50, 0xFFFF0000u);
    EXPECT_EQ(doubled.core, 11) << "both widths follow the height: 12 around a line 5 pixels from the edge, "
                                   "which cuts one";
    EXPECT_GE(doubled.reach, 24);
    EXPECT_LE(doubled.reach, 33);
}

TEST_F(RulerTest, WaveShapeDisplayOutsideItsShapesDrawsOnlyTheAxes)
{
    mBuilder->mParams[7] = test::ButtonTestParam(0, 0.0f, "WaveForm");
    // A value of 2 gives shape 8 and -0.5 gives -2, both outside 0 to 4. With both axes the count
    // is 200 + 80 - 1, since the crossing pixel belongs to the row and the column.
    const struct
    {
        const char* centered;
        float value;
        int axisPixels;
    } cases[] = {{"", 2.0f, 200 + 80 - 1}, {R"(centered="0")", 2.0f, 200}, {"", -0.5f, 200 + 80 - 1}};
    for (const auto& c : cases)
    {
        auto& display = BuildOne<WaveformDisplay>(
            R"(<waveformdisplay title="R" x="0" y="0" w="200" h="80" axis-color="#FF0000FF" )" +
            std::string(c.centered) + R"(><multiple_params title="WaveForm" param="7"/></waveformdisplay>)");
        mBuilder->SetFromElsewhere(7, c.value);
        ASSERT_FALSE(display.GetWaveShape() >= 0 && display.GetWaveShape() <= 4) << c.value;
        const juce::Image image = DrawWidget(display);
        int axis = 0;
        int other = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const juce::uint32 argb = image.getPixelAt(x, y).getARGB();
                // Only the exact opaque colour counts as axis, so a smoothed or thicker line would
                // show up in one of the two counts.
                if (argb == 0xFF0000FFu)
                    ++axis;
                else if (argb != 0u)
                    ++other;
            }
        EXPECT_EQ(axis, c.axisPixels) << c.centered << " " << c.value << ": the row, and the column when centred";
        EXPECT_EQ(other, 0) << "no curve";
        // Column 100 is the middle of the width, and row 10 is away from the horizontal axis, so
        // the pixel belongs to the vertical axis or to nothing.
        EXPECT_EQ(image.getPixelAt(100, 10).getARGB(), std::string(c.centered).empty() ? 0xFF0000FFu : 0u);
    }
}

TEST_F(RulerTest, WaveShapeDisplayColoursDefaultAndAreReadOnTheNodeOnly)
{
    mBuilder->mParams[7] = test::ButtonTestParam(0, 1.0f, "WaveForm");
    Reset();
    // The style's colours and its "centered" are never read: the display keeps its defaults.
    ASSERT_TRUE(mBuilder->BuildText(
        R"(<rootnode><predefined-styles><predefined-style title="s" wave-color="#FF00FF00" axis-color="#FF00FF00" )"
        R"(centered="0"/></predefined-styles><components x="0" y="0" w="PW" h="PH">)"
        R"(<waveformdisplay title="R" x="0" y="0" w="200" h="300" predefined-style="s">)"
        R"(<multiple_params title="WaveForm" param="7"/></waveformdisplay></components></rootnode>)"))
        << mBuilder->GetLastError();
    auto& display = Get<WaveformDisplay>("R");
    mBuilder->SetFromElsewhere(7, 1.0f);
    ASSERT_EQ(display.GetWaveShape(), 4);
    const juce::Image square = DrawWidget(display);
    EXPECT_EQ(square.getPixelAt(10, 150).getARGB(), 0xFF000000u) << "an opaque black axis";
    // The profile searches for the default wave colour, so a style colour that came through would
    // give a core of 0.
    EXPECT_EQ(ProfileOfColumn(square, 50, 0xFF7F0000u).core, 6) << "an opaque dark red wave";
    const juce::Colour fill = square.getPixelAt(150, 240);
    EXPECT_EQ(fill.getAlpha(), 38);
    // At alpha 38 one step of the stored, premultiplied channel is 255 / 38, about 6.7 in the
    // colour read back. Half a step explains the tolerance of 3; a channel of 0 stays exact.
    EXPECT_NEAR(fill.getRed(), 0x7F, 3);
    EXPECT_EQ(fill.getGreen(), 0);

    // A shape out of range removes the curve, so the pixel near the top can only show the vertical
    // axis. It would be empty if the style's "centered" were read.
    mBuilder->SetFromElsewhere(7, 2.0f);
    EXPECT_EQ(DrawWidget(display).getPixelAt(100, 10).getARGB(), 0xFF000000u) << "centred: the vertical axis";
}

TEST_F(RulerTest, WaveShapeDisplayDrawsItsAxisAndAFaintFill)
{
    mBuilder->mParams[7] = test::ButtonTestParam(0, 1.0f, "WaveForm");
    auto& display = BuildOne<WaveformDisplay>(
        R"(<waveformdisplay title="R" x="0" y="0" w="200" h="300" wave-color="#FFFF0000" axis-color="#FF0000FF">)"
        R"(<multiple_params title="WaveForm" param="7"/></waveformdisplay>)");
    mBuilder->SetFromElsewhere(7, 1.0f);
    ASSERT_EQ(display.GetWaveShape(), 4);
    const juce::Image image = DrawWidget(display);
    // Far from the stroke and its glow: the axis row at height / 2, the faint fill (alpha 38) under
    // the square's second half, nothing beside its first half.
    const struct
    {
        int x, y;
        juce::uint32 argb;
    } pixels[] = {{10, 150, 0xFF0000FFu}, {10, 149, 0x00000000u}, {150, 60, 0x26FF0000u},
                  {150, 240, 0x26FF0000u}, {50, 60, 0x00000000u}, {50, 240, 0x00000000u}};
    for (const auto& p : pixels)
    {
        EXPECT_EQ(image.getPixelAt(p.x, p.y).getARGB(), p.argb) << p.x << ", " << p.y;
    }
}

} // namespace
