// The copy icon as the copy selector drives it: the state colours, show-on-copy, the two
// tooltips and the copy mode, the hover disc, and the three-cycle blink.

#include "jucecorvanelib/src/widgets/tests/helpers/PadChainGui.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/widgets/patterns/CopyIcon.h"

#include <gtest/gtest.h>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

using DeclarativeUI::CallSlot;

// Each test builds an icon from XML, moves it with the slot "UpdateStatus" (slot, status),
// SetCopyMode or mouse events, and reads the colours back from its text and background parts. The
// blink tests call timerCallback by hand instead of waiting, so every tick is counted exactly. The
// constants repeat the colours written into the XML by Make and have to change together with it.
constexpr juce::uint32 kDefault = 0xFF101010u;
constexpr juce::uint32 kSelected = 0xFF202020u;
constexpr juce::uint32 kActive = 0xFF00FF00u;
constexpr juce::uint32 kCircle = 0xFF303030u;

class CopyIconTest : public PadChainGui
{
protected:
    // The given attributes are appended to the fixed ones. Each call builds again, so a test that
    // loops has to use the reference from its latest call.
    CopyIcon& Make(const std::string& attributes)
    {
        BuildOrFail("<copyicon title=\"ci\" x=\"0\" y=\"0\" w=\"20\" h=\"20\" default-color=\"#FF101010\" "
                    "selected-color=\"#FF202020\" active-color=\"#FF00FF00\" default-circle-color=\"#FF303030\" "
                    "active-circle-color=\"#FF8080FF\" " +
                    attributes + "/>");
        return Find<CopyIcon>("ci");
    }
    static juce::Colour Text(CopyIcon& icon) { return icon.Text().GetTextColour(); }
    static juce::Colour Disc(CopyIcon& icon) { return icon.Background().GetColour(); }
};

TEST_F(CopyIconTest, StatusShowsTheActiveIconAndHidesItAgainInCopyMode)
{
    CopyIcon& icon = Make("index=\"1\" show-on-copy=\"1\" tooltip-copy=\"Copy\" tooltip-paste=\"Paste\"");
    // Each channel shrinks by 1/1.3: 0x80 is 128 and becomes 98 (0x62), 0xFF is 255 and becomes
    // 196 (0xC4).
    EXPECT_EQ(icon.GetDarkCircleColour(), juce::Colour(0xFF6262C4u)) << "0xFF8080FF darkened";
    EXPECT_EQ(icon.GetTooltip(), "Copy");
    // Hidden by hand first, so that the later visible state can come only from the status call
    // that addresses this icon.
    icon.setVisible(false);
    ASSERT_TRUE(CallSlot<void(int, int)>(icon, "UpdateStatus", 1, 3));
    EXPECT_FALSE(icon.isVisible()) << "slot 1 is the icon with index 2";
    ASSERT_TRUE(CallSlot<void(int, int)>(icon, "UpdateStatus", 0, 3));
    EXPECT_TRUE(icon.isVisible());
    EXPECT_EQ(Text(icon), juce::Colour(kActive));
    EXPECT_EQ(Disc(icon), juce::Colour(0xFF6262C4u));
    // The slot counts from 0 while the index attribute counts from 1, so slot 0 reaches index 1.
    ASSERT_TRUE(CallSlot<void(int, int)>(icon, "UpdateStatus", 0, 0));
    EXPECT_FALSE(icon.isVisible()) << "leaving the active state in copy mode hides it";
    ASSERT_TRUE(CallSlot<void(int, int)>(icon, "UpdateStatus", 0, 3));
    icon.SetCopyMode(1);
    EXPECT_EQ(icon.GetTooltip(), "Cancel Copy/Paste") << "the active icon in paste mode";
    // Going back to copy mode resets the active state by itself; no status call is needed to get
    // the default colours back.
    icon.SetCopyMode(0);
    EXPECT_EQ(icon.GetState(), CopyIcon::kNormal);
    EXPECT_EQ(icon.GetTooltip(), "Copy");
    EXPECT_EQ(Text(icon), juce::Colour(kDefault));
    EXPECT_EQ(Disc(icon), juce::Colour(kCircle));
}

TEST_F(CopyIconTest, EachStatusHasItsTextAndDiscColours)
{
    // Status 2 takes the hover colour only together with hover="1"; the fourth row gives the
    // colour alone and keeps the default disc. Status 5 is none of the known states and leaves
    // both colours transparent.
    const struct
    {
        const char* attributes;
        int status;
        juce::uint32 text, disc;
    } cases[] = {
        {"", 0, kDefault, kCircle},
        {"", 1, kSelected, 0xFF6262C4u},
        {"hover=\"1\" hover-color=\"#FF0000AA\"", 2, kDefault, 0xFF0000AAu},
        {"hover-color=\"#FF0000AA\"", 2, kDefault, kCircle},
        {"", 3, kActive, 0xFF6262C4u},
        {"", 5, 0u, 0u},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.attributes) + " status " + std::to_string(c.status));
        CopyIcon& icon = Make(c.attributes);
        ASSERT_TRUE(CallSlot<void(int, int)>(icon, "UpdateStatus", 0, c.status));
        EXPECT_EQ(Text(icon), juce::Colour(c.text));
        EXPECT_EQ(Disc(icon), juce::Colour(c.disc));
    }
}

TEST_F(CopyIconTest, PasteModeGivesAnIconThatIsNotActiveThePasteTooltip)
{
    CopyIcon& icon = Make("tooltip-copy=\"Copy\" tooltip-paste=\"Paste\"");
    ASSERT_TRUE(CallSlot<void(int, int)>(icon, "UpdateStatus", 0, 1));
    icon.SetCopyMode(1);
    EXPECT_EQ(icon.GetTooltip(), "Paste");
    EXPECT_EQ(icon.GetMode(), 1);
}

// The tooltips count only as a pair, but the mode still switches to 1 without them.
TEST_F(CopyIconTest, OnlyOneTooltipGivenTakesNeither)
{
    CopyIcon& icon = Make("tooltip-copy=\"Copy\"");
    EXPECT_EQ(icon.GetTooltip(), "");
    ASSERT_TRUE(CallSlot<void(int, int)>(icon, "UpdateStatus", 0, 3));
    icon.SetCopyMode(1);
    EXPECT_EQ(icon.GetTooltip(), "");
    EXPECT_EQ(icon.GetMode(), 1);
}

TEST_F(CopyIconTest, HoverGivesTheDiscTheHoverColourAndExitTakesItBack)
{
    CopyIcon& icon = Make("hover=\"1\" hover-color=\"#FF0000AA\"");
    ASSERT_TRUE(CallSlot<void(int, int)>(icon, "UpdateStatus", 0, 1));
    icon.mouseEnter(At(icon, 5, 5, 5, 5));
    EXPECT_EQ(Text(icon), juce::Colour(kSelected));
    EXPECT_EQ(Disc(icon), juce::Colour(0xFF0000AAu));
    // The point (30, 30) lies outside the 20 x 20 icon. The disc returns to the colour of status
    // 1, not to the default circle colour.
    icon.mouseExit(At(icon, 30, 30, 5, 5));
    EXPECT_EQ(Disc(icon), juce::Colour(0xFF6262C4u));
}

TEST_F(CopyIconTest, ABlinkRunsThreeCyclesOfTwentySixTicksThenRestores)
{
    CopyIcon& icon = Make("show-on-copy=\"1\"");
    ASSERT_TRUE(CallSlot<void(int, int)>(icon, "UpdateStatus", 0, 1));
    icon.StartBlink();
    EXPECT_TRUE(icon.isTimerRunning());
    EXPECT_EQ(icon.getTimerInterval(), CopyIcon::kBlinkMs);
    icon.timerCallback();
    EXPECT_EQ(Text(icon), juce::Colour(kSelected)) << "x = 0: the current colours";
    // One callback has run already; these 24 make 25, and the next one is the 26th, where x = 25 *
    // 0.04 = 1.
    for (int tick = 1; tick < 25; ++tick)
        icon.timerCallback();
    icon.timerCallback();
    EXPECT_EQ(Text(icon), juce::Colour(kActive)) << "the 26th callback reaches x = 1";
    // 51 more callbacks after the 26th make 77, one short of 3 * 26 = 78, so the timer must still
    // run.
    for (int tick = 26; tick < 77; ++tick)
        icon.timerCallback();
    EXPECT_TRUE(icon.isTimerRunning());
    icon.timerCallback();
    EXPECT_FALSE(icon.isTimerRunning()) << "the 78th callback ends the blink";
    EXPECT_EQ(Text(icon), juce::Colour(kSelected));
    EXPECT_FALSE(icon.isVisible()) << "not active and in copy mode: hidden";
}

TEST_F(CopyIconTest, ABlinkStepsTheTextColourTowardTheActiveOneByOneTwentyFifth)
{
    CopyIcon& icon = Make("");
    ASSERT_TRUE(CallSlot<void(int, int)>(icon, "UpdateStatus", 0, 1));
    icon.StartBlink();
    int callbacks = 0;
    for (const int tick : {5, 10, 20, 24})
    {
        // The first callback shows x = 0, so tick 5 needs six callbacks and gives x = 0.2. The
        // count carries over between rounds; the last round ends at x = 0.96, just short of the
        // active colour.
        while (callbacks <= tick)
        {
            icon.timerCallback();
            ++callbacks;
        }
        const float x = 0.04f * static_cast<float>(tick);
        EXPECT_EQ(Text(icon), juce::Colour(kSelected).interpolatedWith(juce::Colour(kActive), x)) << "x = " << x;
        EXPECT_NE(Text(icon), juce::Colour(kActive));
    }
}

TEST_F(CopyIconTest, ABlinkOfTheActiveIconStartsFromTheSelectedColour)
{
    CopyIcon& icon = Make("");
    ASSERT_TRUE(CallSlot<void(int, int)>(icon, "UpdateStatus", 0, 3));
    ASSERT_EQ(Text(icon), juce::Colour(kActive));
    // Started from its own colour, an active icon would blend from active to active and the blink
    // would not show.
    icon.StartBlink();
    icon.timerCallback();
    EXPECT_EQ(Text(icon), juce::Colour(kSelected)) << "x = 0: the selected colour, not the active one";
    EXPECT_EQ(Disc(icon), juce::Colour(0xFF6262C4u));
    for (int tick = 1; tick < 78; ++tick)
        icon.timerCallback();
    EXPECT_FALSE(icon.isTimerRunning());
    EXPECT_EQ(Text(icon), juce::Colour(kActive)) << "the end restores the state's colours";
    EXPECT_TRUE(icon.isVisible()) << "the active icon stays";
}

TEST_F(CopyIconTest, TheIconIsADiscInsideItsBoundsUnlessDrawnPlain)
{
    struct Case
    {
        const char* attributes;
        juce::uint32 corner;
    };
    constexpr juce::uint32 kDark = 0xFF6262C4u;
    // The default disc spans 2.5 to 17.5 of the 20 pixels, so x = 1 stays transparent. With
    // sc-style="1" the colour fills the bounds up to the corner. The sampled pixels keep clear of
    // the smoothed edge.
    for (const Case c : {Case{"", 0u}, Case{"sc-style=\"1\"", kDark}})
    {
        SCOPED_TRACE(c.attributes);
        CopyIcon& icon = Make(c.attributes);
        ASSERT_TRUE(CallSlot<void(int, int)>(icon, "UpdateStatus", 0, 3));
        const juce::Image image = Paint(icon);
        EXPECT_EQ(image.getPixelAt(10, 10).getARGB(), kDark) << "the centre";
        EXPECT_EQ(image.getPixelAt(4, 10).getARGB(), kDark) << "inside the disc's left edge at 2.5";
        EXPECT_EQ(image.getPixelAt(1, 10).getARGB(), c.corner) << "left of the disc";
        EXPECT_EQ(image.getPixelAt(1, 1).getARGB(), c.corner) << "the corner";
    }
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
