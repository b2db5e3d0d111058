/*
 * Checks the velocity viewer and the live clock by their drawn pixels. Each fixture builds a
 * widget from markup with fixed colours; a test then feeds it velocities or parameter values,
 * draws it into an image and compares chosen pixels with positions worked out from the widget's
 * size. One test goes further and draws a complete reference image to compare with. The colours in
 * the markup and the constants searched for have to stay in step.
 */
#include "jucecorvanelib/src/DeclarativeUI/GLRenderState.h"
#include "jucecorvanelib/src/widgets/meters/LiveClock.h"
#include "jucecorvanelib/src/widgets/meters/VelocityViewer.h"
#include "jucecorvanelib/src/widgets/tests/helpers/MeterTestTools.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetSnapshots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

using DeclarativeUI::kFakeContinuousId;

// Equals the border-color in the viewer's markup, the colour of the velocity lines.
constexpr juce::uint32 kLine = 0xFFFF0000u;

// Matches the exact colour, so blended pixels at the edges of glyphs or lines do not count.
bool HasPixelOf(const juce::Image& image, juce::Rectangle<int> area, juce::uint32 argb)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt(x, y).getARGB() == argb)
                return true;
    return false;
}

class VelocityViewerTest : public MeterGui
{
protected:
    // Builds a viewer with pure red lines and pure green labels, so the two can be told apart by
    // exact colour. A build error is thrown because a function returning a reference has no other
    // way to stop the test.
    VelocityViewer& Viewer(const std::string& attributes)
    {
        const std::string error =
            Build("<velocityviewer title=\"v\" x=\"0\" y=\"0\" " + attributes +
                  " border-color=\"#FFFF0000\" text-color=\"#FF00FF00\" text-fontsize=\"12\"/>");
        if (!error.empty())
            throw std::runtime_error(error);
        return Find<VelocityViewer>("v");
    }
    // Sets the pair through the slot's name, as a signal connection would, and so also fails when
    // the slot is not found under that name.
    static juce::Image Show(VelocityViewer& viewer, int first, int second)
    {
        EXPECT_TRUE(DeclarativeUI::CallSlot<void(int, int)>(viewer, "SetSelectedVelocityRange", first, second));
        return Draw(viewer);
    }
};

TEST_F(VelocityViewerTest, ShowsNothingOutsideTheVelocityRange)
{
    VelocityViewer& viewer = Viewer("w=\"40\" h=\"200\"");
    // No notes-height is given, so this is the default band that the line positions below rest on.
    EXPECT_EQ(viewer.GetNotesHeight(), 20.0f);
    const juce::Rectangle<int> all(0, 0, 40, 200);
    EXPECT_FALSE(HasPixelOf(Draw(viewer), all, kLine)) << "the initial pair";
    // Each pair holds at least one value outside 1 to 127. In {0, 5} and {5, 200} the other one is
    // valid, so a single bad velocity has to hide both lines and both labels.
    for (const auto& [first, second] : {std::pair{0, 5}, {128, 1}, {5, 200}, {-3, -3}})
    {
        const juce::Image image = Show(viewer, first, second);
        EXPECT_TRUE(image.isValid());
        EXPECT_FALSE(HasPixelOf(image, all, kLine)) << first << ", " << second;
        EXPECT_FALSE(HasPixelOf(image, all, 0xFF00FF00u)) << first << ", " << second;
    }
}

TEST_F(VelocityViewerTest, LinesSitHalfABandInsideTheEnds)
{
    VelocityViewer& viewer = Viewer("w=\"40\" h=\"200\"");
    const juce::Image lowest = Show(viewer, 1, 1);
    KeepWidgetSnapshot(lowest, "displays_velocity_1");
    // The line lies at 200 - 10 - 180 * 0 / 127 = 190, with 10 being half the band of 20. Row 189
    // being clear shows that nothing of it spills upwards. Column 35 is inside the line, which
    // starts at 0.8 * 40 = 32; column 30 is outside.
    EXPECT_EQ(lowest.getPixelAt(35, 190).getARGB(), kLine);
    EXPECT_NE(lowest.getPixelAt(35, 189).getARGB(), kLine);
    EXPECT_NE(lowest.getPixelAt(30, 190).getARGB(), kLine) << "the line starts at 0.8 of the width";
    EXPECT_TRUE(HasPixelOf(lowest, {10, 185, 28, 15}, 0xFF00FF00u)) << "the label rests on the bottom";

    const juce::Image highest = Show(viewer, 127, 127);
    KeepWidgetSnapshot(highest, "displays_velocity_127");
    // 190 - 180 * 126 / 127 is 11.4, truncated to 11. Dividing by 127 and not by 126 is what keeps
    // the top line from reaching row 10.
    EXPECT_EQ(highest.getPixelAt(35, 11).getARGB(), kLine);
    EXPECT_TRUE(HasPixelOf(highest, {10, 0, 28, 16}, 0xFF00FF00u)) << "the label at the top";

    const juce::Image pair = Show(viewer, 30, 90);
    KeepWidgetSnapshot(pair, "displays_velocity_pair");
    // Velocity 30 gives 148.9 and so row 148, velocity 90 gives 63.9 and so row 63; rounding in
    // place of truncating would miss both lines.
    for (const int v : {30, 90})
        EXPECT_EQ(pair.getPixelAt(35, static_cast<int>(190.0f - 180.0f * (v - 1) / 127.0f)).getARGB(), kLine) << v;
}

// A pair draws the first velocity's label at its own place and the second's at its own: with
// 1 and 127 the narrow "1" sits at the bottom and the wide "127" at the top. The spacing step
// assumes the first label lies below the second, so the reversed pair meets in the middle.
TEST_F(VelocityViewerTest, APairDrawsEachLabelAtItsOwnVelocity)
{
    VelocityViewer& viewer = Viewer("w=\"40\" h=\"200\"");
    // Counts the columns with at least one label pixel between the two rows. That measures how
    // wide the text is, enough to tell "127" from "1" without reading glyphs.
    const auto litColumns = [](const juce::Image& image, int fromY, int toY) {
        int columns = 0;
        for (int x = 0; x < image.getWidth(); ++x)
        {
            bool lit = false;
            for (int y = fromY; y < toY && !lit; ++y)
            {
                lit = image.getPixelAt(x, y).getARGB() == 0xFF00FF00u;
            }
            columns += lit ? 1 : 0;
        }
        return columns;
    };
    const juce::Image image = Show(viewer, 1, 127);
    KeepWidgetSnapshot(image, "displays_velocity_extremes");
    const int top = litColumns(image, 0, 30);
    const int bottom = litColumns(image, 170, 200);
    EXPECT_GT(bottom, 0);
    EXPECT_GT(top, bottom) << "\"127\" above, \"1\" below";
    EXPECT_EQ(litColumns(image, 30, 170), 0) << "nothing between the two labels";

    const juce::Image reversed = Show(viewer, 127, 1);
    // The outer zones must be empty here, so the labels are not merely swapped: both have left the
    // ends for the middle.
    EXPECT_EQ(litColumns(reversed, 0, 30) + litColumns(reversed, 170, 200), 0);
    EXPECT_GT(litColumns(reversed, 80, 120), 0);
}

TEST_F(VelocityViewerTest, CloseLabelsArePushedApartAndKeptInside)
{
    // With a height of 40 and a text height of 14 a label's top can lie from 0 to 26. Velocities
    // 30 and 100 belong at about 20.1 and 5.7, more than 14 apart, and keep their truncated
    // places. Velocities 60 and 61 belong at about 13.9 and 13.7, would overlap, and end up 14
    // apart at 20 and 6. The pairs 1, 2 and 127, 126 run into the bottom and the top.
    const struct
    {
        int mFirst, mSecond;
        int mFirstTop, mSecondTop;
    } cases[] = {{60, 61, 20, 6}, {1, 2, 26, 13}, {127, 126, 14, 0}, {30, 100, 20, 5}};
    for (const auto& c : cases)
        EXPECT_EQ(VelocityLabelTops(40.0f, 14.0f, c.mFirst, c.mSecond), std::make_pair(c.mFirstTop, c.mSecondTop))
            << c.mFirst << ", " << c.mSecond;
}

TEST_F(VelocityViewerTest, ZeroWidthDrawsNoLinesAndTheBandFollowsItsAttribute)
{
    VelocityViewer& flat = Viewer("w=\"10\" h=\"100\"");
    // The width is taken away after building, so the drawing code itself meets a width of 0.
    flat.setSize(0, 100);
    EXPECT_FALSE(HasPixelOf(Show(flat, 64, 64), {0, 0, 1, 100}, kLine));
    VelocityViewer& tall = Viewer("w=\"40\" h=\"200\" notes-height=\"40\"");
    // Half of the 40-pixel band puts the line at 200 - 20 = 180, against 190 with the default.
    EXPECT_EQ(Show(tall, 1, 1).getPixelAt(35, 180).getARGB(), kLine);
}

// The band is the notes height times the UI scale: velocity 1's line sits half a band above
// the bottom of a 200-pixel viewer.
TEST_F(VelocityViewerTest, TheBandGrowsWithTheUiScale)
{
    // Half bands: 20 * 2 / 2 = 20 gives row 180, while 15 * 2 / 2, 20 * 1.5 / 2 and 30 * 1 / 2 are
    // all 15 and give row 185. Reaching one row by three routes shows that just the product
    // matters.
    const struct
    {
        const char* mAttributes;
        float mScale;
        int mLineY;
    } cases[] = {{"", 2.0f, 180},
                 {"notes-height=\"15\"", 2.0f, 185},
                 {"", 1.5f, 185},
                 {"notes-height=\"30\"", 1.0f, 185}};
    DeclarativeUI::GLRenderState state;
    mRoot.SetRenderState(&state);
    for (const auto& c : cases)
    {
        // The scale is set before the viewer is built, so the viewer starts out under it.
        state.mUIScale = c.mScale;
        VelocityViewer& viewer = Viewer(std::string("w=\"40\" h=\"200\" ") + c.mAttributes);
        ASSERT_FLOAT_EQ(viewer.GetScale(), c.mScale);
        const juce::Image image = Show(viewer, 1, 1);
        EXPECT_EQ(image.getPixelAt(35, c.mLineY).getARGB(), kLine) << c.mAttributes << " x " << c.mScale;
        // The area covers the line's columns in the rows above it, so a line drawn higher up, as
        // with an unscaled or larger band, is caught.
        EXPECT_FALSE(HasPixelOf(image, {32, 0, 8, c.mLineY}, kLine)) << c.mAttributes << " x " << c.mScale;
    }
    // The state is a local that the root points to, so the viewers are deleted and the pointer is
    // cleared before it goes out of scope.
    mRoot.DeleteAllChildren();
    mRoot.SetRenderState(nullptr);
}

// The labels as drawn, against the same text drawn where the measured text height puts it:
// one velocity rounds the height (halves to even) before adding 1; a pair adds 1 to the first
// text's height unrounded, draws both labels as high as its truncation, the first at its own
// top and the second at its own. The font sizes give heights below, at and above a half.
TEST_F(VelocityViewerTest, LabelsSitWhereTheMeasuredTextHeightPutsThem)
{
    constexpr float kHeight = 100.0f;
    const std::pair<int, int> pairs[] = {{64, 64}, {1, 1},   {127, 127}, {30, 90},
                                         {90, 30}, {60, 61}, {127, 126}};
    for (const char* size : {"12", "12.7", "13.5", "14.5", "16.25"})
    {
        const std::string error =
            Build("<velocityviewer title=\"v\" x=\"0\" y=\"0\" w=\"40\" h=\"100\" "
                  "border-color=\"#FFFF0000\" text-color=\"#FF00FF00\" text-fontsize=\"" +
                  std::string(size) + "\"/>");
        ASSERT_TRUE(error.empty()) << error;
        VelocityViewer& viewer = Find<VelocityViewer>("v");
        const juce::Font font = viewer.Text().GetFont();
        // Height of the box around the number's laid-out glyphs, in the viewer's own font. It
        // varies with the font size and is usually fractional, which is why the rounding rules
        // below matter.
        const auto measured = [&font](int v)
        {
            juce::GlyphArrangement glyphs;
            glyphs.addLineOfText(font, juce::String(v), 0.0f, 0.0f);
            return glyphs.getBoundingBox(0, -1, true).getHeight();
        };
        // Top of a label of height th: velocity 1 rests on the bottom at 100 - th, and higher
        // velocities move up through the remaining room. The result is truncated, and the factor 1
        // / 127 is applied in the same float steps throughout so that no pixel differs by
        // rounding.
        const auto top = [kHeight](float th, int v)
        {
            const float room = kHeight - th;
            return static_cast<int>(room - room * (static_cast<float>(v - 1) * (1.0f / 127.0f)));
        };
        for (const auto& [first, second] : pairs)
        {
            juce::Image expected(juce::Image::ARGB, 40, 100, true, juce::SoftwareImageType());
            {
                juce::Graphics g(expected);
                for (const int v : {first, second})
                {
                    // The default band of 20 leaves 80 pixels of travel: velocity 127 gives 90 -
                    // 79.4 = 10.6 and so row 10.
                    const int y = static_cast<int>(kHeight - 10.0f -
                                                   80.0f * (static_cast<float>(v - 1) * (1.0f / 127.0f)));
                    g.setColour(juce::Colour(kLine));
                    g.fillRect(juce::Rectangle<float>(32.0f, static_cast<float>(y), 8.0f, 1.0f));
                }
                // Labels come after both lines, so where they overlap the text lies over the line;
                // the other order would change pixels.
                g.setColour(juce::Colour(0xFF00FF00u));
                g.setFont(font);
                const auto label = [&g](int v, int y, int h) {
                    g.drawText(juce::String(v), juce::Rectangle<int>(10, y, 28, h), juce::Justification(20),
                               true);
                };
                if (first == second)
                {
                    // A measured 13.5 rounds to 14 and gives 15; 14.5 also rounds to 14 and gives
                    // 15. Rounding halves upwards would give 16 for the second.
                    const int th = static_cast<int>(std::nearbyint(measured(first))) + 1;
                    label(first, top(static_cast<float>(th), first), th);
                }
                else
                {
                    // Here a measured 13.5 stays 14.5 for the placement, and just the drawn height
                    // is cut to 14. Passing the truncated height to VelocityLabelTops could shift
                    // a label by a pixel.
                    const float th = measured(first) + 1.0f;
                    const auto [ya, yb] = VelocityLabelTops(kHeight, th, first, second);
                    label(first, ya, static_cast<int>(th));
                    label(second, yb, static_cast<int>(th));
                }
            }
            const juce::Image drawn = Show(viewer, first, second);
            // Differences are counted and checked once, so a misplaced label gives one message
            // with its extent and not up to 4000 separate ones.
            int differing = 0;
            for (int y = 0; y < 100; ++y)
                for (int x = 0; x < 40; ++x)
                    differing += drawn.getPixelAt(x, y) != expected.getPixelAt(x, y) ? 1 : 0;
            EXPECT_EQ(differing, 0) << "font size " << size << ", pair " << first << ", " << second
                                    << ", text height " << measured(first);
        }
    }
}

// ---- live clock ---------------------------------------------------------------------------------------

constexpr juce::uint32 kDisc = 0xFF303030u;
// Unlike the disc and the needle, this colour is set by no attribute in the fixture's markup; it
// is the widget's own.
constexpr juce::uint32 kTick = 0xFF222222u;
constexpr juce::uint32 kNeedle = 0xFFFFFFFFu;

class LiveClockTest : public MeterGui
{
protected:
    // Builds a clock bound to parameter 100, the one the tests move through kFakeContinuousId. The
    // background can be made transparent for tests that read alpha, and the size can be changed
    // for those that separate width from height.
    LiveClock& Clock(const std::string& background = "#FF303030", const std::string& size = "w=\"100\" h=\"100\"")
    {
        const std::string error = Build("<liveclock title=\"c\" x=\"0\" y=\"0\" " + size + " param=\"100\" "
                                        "bg-color=\"" + background + "\" fg-color=\"#FFFFFFFF\"/>");
        if (!error.empty())
            throw std::runtime_error(error);
        return Find<LiveClock>("c");
    }
};

TEST_F(LiveClockTest, NeedlePointsAtTheValueClockwiseFromTwelve)
{
    // Drawn before any value arrives: the tick shows where the needle would otherwise cover it, so
    // an idle clock has no needle.
    LiveClock& clock = Clock();
    const juce::Image idle = Draw(clock);
    EXPECT_EQ(idle.getPixelAt(50, 30).getARGB(), kTick) << "the tick at twelve";
    EXPECT_EQ(idle.getPixelAt(75, 50).getARGB(), kDisc);

    SetLevel(kFakeContinuousId, 0.0f);
    const juce::Image up = Draw(clock);
    EXPECT_EQ(up.getPixelAt(50, 30).getARGB(), kNeedle);
    EXPECT_EQ(up.getPixelAt(75, 50).getARGB(), kDisc);

    // A quarter of a turn points right, to (75, 50) from the centre (50, 50). The step from 0 to
    // 0.25 also leaves a trail over the upper right quarter, which the two samples beside the
    // tick's centre tell apart.
    SetLevel(kFakeContinuousId, 0.25f);
    const juce::Image right = Draw(clock);
    KeepWidgetSnapshot(right, "displays_clock_three");
    EXPECT_EQ(right.getPixelAt(75, 50).getARGB(), kNeedle) << "three o'clock";
    EXPECT_EQ(right.getPixelAt(46, 20).getARGB(), kTick) << "left of the trail from twelve to three";
    EXPECT_NE(right.getPixelAt(54, 20).getARGB(), kTick) << "under the half-faded trail";
}

// Wider than tall: the inset and both stroke widths follow the width alone.
TEST_F(LiveClockTest, AWideClockTakesItsInsetAndStrokesFromTheWidth)
{
    LiveClock& clock = Clock("#FF303030", "w=\"200\" h=\"100\"");
    const juce::Image idle = Draw(clock);
    // A stroke 22 wide around the centre column 100 reaches from 89 to 111, so 108 is inside.
    // Taken from the height of 100 it would be 11 wide and end before 106.
    EXPECT_EQ(idle.getPixelAt(108, 30).getARGB(), kTick) << "the tick is 22 wide";
    SetLevel(kFakeContinuousId, 0.0f);
    const juce::Image up = Draw(clock);
    KeepWidgetSnapshot(up, "displays_clock_wide");
    EXPECT_EQ(up.getPixelAt(108, 35).getARGB(), kNeedle) << "the needle is 22 wide";
    EXPECT_EQ(up.getPixelAt(100, 22).getARGB(), kNeedle);
    // The samples at rows 22 and 16 lie on either side of the inset of 20. Taken from the height
    // the inset would be 10, and row 16 would show the needle.
    EXPECT_EQ(up.getPixelAt(100, 16).getARGB(), kTick) << "the needle stops 20 (0.1 of the width) short of the top";
}

TEST_F(LiveClockTest, AWrapLowersTheOlderAnglesByATurn)
{
    LiveClock& clock = Clock();
    // The fall from 0.9 to 0.1 counts as passing twelve. In turns, newest first, the angles become
    // 0.1, -0.1 and -0.2, so the trail covers the short way over the top and does not sweep back
    // across most of the dial.
    for (const float value : {0.8f, 0.9f, 0.1f})
        SetLevel(kFakeContinuousId, value);
    const float turn = 6.2831855f;
    ASSERT_EQ(clock.GetAngles().size(), 3u);
    EXPECT_NEAR(clock.GetAngles()[0], 0.1f * turn, 1e-5f);
    EXPECT_NEAR(clock.GetAngles()[1], 0.9f * turn - turn, 1e-5f);
    EXPECT_NEAR(clock.GetAngles()[2], 0.8f * turn - turn, 1e-5f);
    KeepWidgetSnapshot(Draw(clock), "displays_clock_wrap");
}

TEST_F(LiveClockTest, TrailKeepsSixteenAnglesFadingTowardsTheOldest)
{
    LiveClock& clock = Clock("#00000000");
    // Twenty values from 0 to 0.95 push out the first four, which leaves 0.20 to 0.95. The
    // transparent background makes the alpha read below that of the trail alone.
    for (int i = 0; i < 20; ++i)
        SetLevel(kFakeContinuousId, 0.05f * static_cast<float>(i));
    EXPECT_EQ(clock.GetAngles().size(), 16u);
    const juce::Image image = Draw(clock);
    KeepWidgetSnapshot(image, "displays_clock_trail");
    // The oldest step (0.20 to 0.25) has 1/16 of the alpha, the eighth (0.55 to 0.6) 8/16.
    const auto alphaAt = [&](float value) {
        // Clockwise from twelve with y growing downwards: the sine moves right and the cosine
        // moves up. The point lies 30 pixels from the centre, in the middle of a trail step and
        // away from its edges.
        const float a = value * 6.2831855f;
        return image.getPixelAt(static_cast<int>(50.0f + std::sin(a) * 30.0f), static_cast<int>(50.0f - std::cos(a) * 30.0f))
            .getAlpha();
    };
    // 255 / 16 is 15.9 and 255 * 8 / 16 is 127.5, which come out as 16 and 128.
    EXPECT_EQ(alphaAt(0.225f), 16);
    EXPECT_EQ(alphaAt(0.575f), 128);
}

TEST_F(LiveClockTest, DescribesItselfAsALiveClockWithTheComponentAttributes)
{
    LiveClock& clock = Clock();
    EXPECT_EQ(clock.GetAttributesDescription().GetName(), "liveclock");
    EXPECT_NO_THROW(clock.GetAttributesDescription().GetAttributeInfo("bg-color"));
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
