// The icon glyph and the switch knob of the button: reading, the automatic layout beside the
// label, the explicit box once the button has a size, and the knob's positions.

#include "jucecorvanelib/src/widgets/buttons/Button.h"
#include "jucecorvanelib/src/widgets/tests/helpers/ButtonTestModel.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/graphics/AFont.h"

#include <cmath>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

// Gives the tests a glyph of a known width: 20 px on the default 100 px wide button is the
// fraction 0.2, so the expected boxes can be worked out by hand instead of depending on font
// metrics.
class ButtonIconTest : public test::ButtonFixture
{
protected:
    /// A font height at which "M" of DejaVu Sans Mono is 20 px wide once rounded up.
    static float HeightForTwentyPixels()
    {
        const juce::Font base = AFont::GetInstance().GetFont("DejaVu Sans Mono");
        // Returns the smallest quarter-pixel height that fits, meaning an "M" wider than 19 px and
        // at most 20 px. Comparing floats with == works here because std::ceil yields a whole
        // number.
        for (float h = 10.0f; h < 80.0f; h += 0.25f)
            if (std::ceil(base.withHeight(h).getStringWidthFloat("M")) == 20.0f)
                return h;
        // No height fitted. BuildIcon reports this as a failure through its check for a size above
        // zero.
        return 0.0f;
    }
    // The button is always titled "b", so a test that builds a second one has to call Reset()
    // first and take a new reference. The extra attributes are pasted in as raw markup after the
    // fixed ones.
    Button& BuildIcon(const std::string& attributes, int w = 100, int h = 40)
    {
        const float size = HeightForTwentyPixels();
        // EXPECT rather than ASSERT, because the fatal macros return without a value and cannot be
        // used in a function that returns a reference.
        EXPECT_GT(size, 0.0f);
        EXPECT_TRUE(Build("<icon-button title=\"b\" x=\"0\" y=\"0\" w=\"" + std::to_string(w) + "\" h=\"" +
                          std::to_string(h) + "\" text=\"Label\" icon-text=\"M\" icon-font=\"DejaVu Sans Mono\" " +
                          "icon-fontsize=\"" + std::to_string(size) + "\" " + attributes + "/>"))
            << mBuilder->GetLastError();
        return Get<Button>("b");
    }
};

TEST_F(ButtonIconTest, TheGlyphBoxAndTheLabelShareTheWidth)
{
    struct Row
    {
        // Also printed with each failed check to tell which row it came from.
        const char* attributes;
        float x, w, y, h;                  // icon box, fractions
        float labelX, labelW, labelY, labelH; // label box, pixels (negative: not checked)
    };
    // Worked on the 100 x 40 button. Beside each other: the icon box takes 28 px, a gap of 8
    // follows, and the label runs from 36 to 100. With the text first, the label takes 0 to 64,
    // the glyph 72 to 92, and 8 px stay free at the right. Stacked: the glyph is centred at (100 -
    // 20) / 2 = 40 px, and the two boxes overlap by 6 px, for instance the label from 4 to 24 and
    // the icon from 0.45 x 40 = 18 to 38.
    const Row rows[] = {
        {"", 0.0f, 0.28f, 0.0f, 1.0f, 36.0f, 64.0f, -1, -1},
        {"text-before-icon=\"true\"", 0.72f, 0.2f, 0.0f, 1.0f, 0.0f, 64.0f, -1, -1},
        {"text-margin-after=\"6\"", 0.0f, 0.28f, 0.0f, 1.0f, 36.0f, 58.0f, -1, -1},
        {"vertical-icon=\"true\" text-before-icon=\"true\"", 0.4f, 0.2f, 0.45f, 0.5f, 0.0f, 100.0f, 4.0f, 20.0f},
        {"vertical-icon=\"true\"", 0.4f, 0.2f, 0.1f, 0.5f, 0.0f, 100.0f, 18.0f, 20.0f},
    };
    for (const Row& row : rows)
    {
        Reset();
        Button& b = BuildIcon(row.attributes);
        const IconAttributes& icon = b.GetIcon();
        EXPECT_NEAR(icon.mX, row.x, 1e-4) << row.attributes;
        EXPECT_NEAR(icon.mW, row.w, 1e-4) << row.attributes;
        EXPECT_NEAR(icon.mY, row.y, 1e-4) << row.attributes;
        EXPECT_NEAR(icon.mH, row.h, 1e-4) << row.attributes;
        const juce::Rectangle<float> label = b.Text().GetBounds();
        EXPECT_NEAR(label.getX(), row.labelX, 1e-3) << row.attributes;
        EXPECT_NEAR(label.getWidth(), row.labelW, 1e-3) << row.attributes;
        if (row.labelY >= 0.0f)
        {
            EXPECT_NEAR(label.getY(), row.labelY, 1e-3) << row.attributes;
            EXPECT_NEAR(label.getHeight(), row.labelH, 1e-3) << row.attributes;
        }
    }
}

TEST_F(ButtonIconTest, AnIconWithoutLabelIsCentredOrStartsAtItsMargin)
{
    ASSERT_TRUE(Build("<icon-button title=\"c\" x=\"0\" y=\"0\" w=\"100\" h=\"40\" icon-text=\"M\" "
                      "icon-font=\"DejaVu Sans Mono\" icon-fontsize=\"" + std::to_string(HeightForTwentyPixels()) + "\"/>"
                      "<icon-button title=\"m\" x=\"0\" y=\"0\" w=\"100\" h=\"40\" icon-text=\"M\" icon-margin-before=\"10\" "
                      "icon-font=\"DejaVu Sans Mono\" icon-fontsize=\"" + std::to_string(HeightForTwentyPixels()) + "\"/>"))
        << mBuilder->GetLastError();
    // Centred: (100 - 20) / 2 = 40 px, or 0.4 of the width. With a margin before it, the glyph
    // starts at 10 px, or 0.1, and is no longer centred.
    EXPECT_NEAR(Get<Button>("c").GetIcon().mX, 0.4f, 1e-4);
    EXPECT_NEAR(Get<Button>("m").GetIcon().mX, 0.1f, 1e-4);
}

TEST_F(ButtonIconTest, TheDefaultFontIsTheIconFontAndTheRotationIsReadInDegrees)
{
    ASSERT_TRUE(Build("<icon-button title=\"b\" x=\"0\" y=\"0\" w=\"40\" h=\"40\" icon-rotation=\"90\"/>"))
        << mBuilder->GetLastError();
    const IconAttributes& icon = Get<Button>("b").GetIcon();
    EXPECT_EQ(icon.mFontName, "fontawesome-webfont.ttf");
    EXPECT_TRUE(icon.mText.empty());
    // 90 degrees is pi / 2; the stored angle is in radians.
    EXPECT_NEAR(icon.mRotation, 1.5707964f, 1e-5);
}

TEST_F(ButtonIconTest, AnExplicitBoxStaysAsReadUntilTheButtonHasASize)
{
    // A widget that makes its button in code may load it before giving it a size.
    Button b("b", true);
    IconAttributes icon;
    icon.mShown = true;
    icon.mText = "M";
    icon.mFontName = "DejaVu Sans Mono";
    // The box below is then taken as given, in pixels. mH is deliberately left unset for the check
    // of the absent height.
    icon.mAutomaticLayout = false;
    icon.mX = 10.0f;
    icon.mW = 20.0f;
    icon.mY = 5.0f;
    b.SetIconAttributes(icon);
    b.UpdateAfterChildrenLoading();
    EXPECT_FLOAT_EQ(b.GetIcon().mX, 10.0f) << "no width to divide by yet";
    EXPECT_FLOAT_EQ(b.GetIcon().mW, 20.0f);
    // Dividing a font size by the width of 0 would give infinity or NaN, which would then spread
    // into the font height.
    EXPECT_TRUE(std::isfinite(b.GetIcon().mRelativeFontSize));
    // The first real size turns pixels into fractions: 10 / 100, 20 / 100 and 5 / 50. The height
    // becomes what is left below the top, 1 - 0.1 = 0.9.
    b.setSize(100, 50);
    EXPECT_FLOAT_EQ(b.GetIcon().mX, 0.1f);
    EXPECT_FLOAT_EQ(b.GetIcon().mW, 0.2f);
    EXPECT_FLOAT_EQ(b.GetIcon().mY, 0.1f);
    EXPECT_FLOAT_EQ(b.GetIcon().mH, 0.9f) << "an absent height fills the rest";
    // A second conversion would divide the fraction 0.1 by 120 again; the box must scale with the
    // button instead.
    b.setSize(120, 50);
    EXPECT_FLOAT_EQ(b.GetIcon().mX, 0.1f) << "converted once";
}

TEST_F(ButtonIconTest, TheKnobMovesBetweenItsSides)
{
    ASSERT_TRUE(Build("<button title=\"s\" x=\"0\" y=\"0\" w=\"60\" h=\"24\" switch=\"true\" switch-w=\"16\" "
                      "switch-h=\"16\" switch-position=\"l\" switch-position-active=\"r\" switch-color=\"#FFFFFFFF\"/>"
                      "<button title=\"t\" x=\"0\" y=\"0\" w=\"60\" h=\"24\" switch=\"true\" switch-w=\"16\" "
                      "switch-h=\"16\" switch-position=\"tr\"/>"))
        << mBuilder->GetLastError();
    Button& s = Get<Button>("s");
    ASSERT_TRUE(s.GetSwitch().mShown);
    // The margin m is the smaller of the free halves, (24 - 16) / 2 = 4 and (60 - 16) / 2 = 22.
    // The left knob starts at 4, the right one at 60 - 16 - 4 = 40.
    EXPECT_EQ(s.GetSwitchKnobPosition(), juce::Point<float>(4.0f, 4.0f)); // m = min(4, 22)
    s.SetToggleState(true);
    EXPECT_EQ(s.GetSwitchKnobPosition(), juce::Point<float>(40.0f, 4.0f));
    EXPECT_EQ(Get<Button>("t").GetSwitch().mPositionOff, 9);
    EXPECT_EQ(Get<Button>("t").GetSwitchKnobPosition(), juce::Point<float>(0.0f, 0.0f));
}

TEST_F(ButtonIconTest, AnIconButtonHasTheIconLook)
{
    // No colour or corner attribute is passed, so the values checked are the defaults of the
    // icon-button element.
    Button& b = BuildIcon("");
    EXPECT_EQ(b.GetRoundedCorners(), 15);
    EXPECT_EQ(b.Background().GetColour().getARGB(), 0xFF000000u);
    EXPECT_EQ(b.HoverDrawable().Background().GetColour().getARGB(), 0x44FFFFFFu);
    EXPECT_EQ(b.GetDisabledColour().getARGB(), 0x80FFFFFFu);
}

TEST_F(ButtonIconTest, TheGlyphHeightFollowsTheWidth)
{
    Button& b = BuildIcon("");
    const float height = HeightForTwentyPixels();
    EXPECT_NEAR(b.GetIcon().mFont.getHeight(), height, 1e-3);
    // The height is kept as a ratio to the width, so going from 100 to 200 px doubles it.
    b.setSize(200, 40);
    EXPECT_NEAR(b.GetIcon().mFont.getHeight(), 2.0f * height, 1e-3);
    b.SetIconFontFollowsWidth(false);
    // Following the width would give half the original height here; the last height has to survive
    // the resize.
    b.setSize(50, 40);
    EXPECT_NEAR(b.GetIcon().mFont.getHeight(), 2.0f * height, 1e-3) << "a button that keeps its glyph size";
}

TEST_F(ButtonIconTest, TheGlyphHeightStaysBetweenATenthAndTenThousandPixels)
{
    // On the 100 px wide button: "icon-fontsize" in pixels while the glyph follows the width;
    // with a fixed glyph size a new "icon-font" loads the font at the stored ratio itself.
    struct Row
    {
        bool followsWidth;
        double fontSize;
        float height;
    };
    Button& b = BuildIcon("");
    // The stored ratio is the size divided by 100, so 20000 following the width asks for 200 x 100
    // px and is cut to 10000. Fixed, 900000 gives the ratio 9000, used directly as the height. One
    // button serves all rows, so a limited height must not affect the next row.
    for (const Row& row : {Row{true, 20000.0, 10000.0f}, Row{true, 9000.0, 9000.0f}, Row{true, 0.001, 0.1f},
                           Row{true, 0.5, 0.5f}, Row{false, 2.0e6, 10000.0f}, Row{false, 900000.0, 9000.0f},
                           Row{false, 0.001, 0.1f}})
    {
        const std::string context =
            std::to_string(row.fontSize) + (row.followsWidth ? " following the width" : " fixed");
        b.SetIconFontFollowsWidth(row.followsWidth);
        SetAttribute(b, "icon-fontsize", AttributeValue(row.fontSize));
        // With a fixed glyph size the new ratio alone does not show in the font; setting the font
        // name afterwards loads it again.
        if (!row.followsWidth)
            SetAttribute(b, "icon-font", AttributeValue(std::string("DejaVu Sans Mono")));
        EXPECT_NEAR(b.GetIcon().mFont.getHeight(), row.height, 1e-3f) << context;
    }
}

TEST_F(ButtonIconTest, TheIconAttributesReadAndWriteInPixels)
{
    Button& b = BuildIcon("");
    SetAttribute(b, "icon-fontsize", AttributeValue(30.0));
    EXPECT_NEAR(b.GetIcon().mRelativeFontSize, 0.3f, 1e-5);
    EXPECT_NEAR(b.GetIcon().mFont.getHeight(), 30.0f, 1e-3);
    EXPECT_NEAR(GetAttribute(b, "icon-fontsize").ToDouble(), 30.0, 1e-4);
    for (const char* margin : {"icon-margin-before", "icon-margin-after"})
    {
        SetAttribute(b, margin, AttributeValue(10.0));
        EXPECT_NEAR(GetAttribute(b, margin).ToDouble(), 10.0, 1e-4) << margin;
    }
    EXPECT_NEAR(b.GetIcon().mMarginBefore, 0.1f, 1e-5);
    EXPECT_NEAR(b.GetIcon().mMarginAfter, 0.1f, 1e-5);
    SetAttribute(b, "text-before-icon", AttributeValue(true));
    EXPECT_TRUE(GetAttribute(b, "text-before-icon").ToBool());
    // The 30 px font has changed the glyph's width, so the expected position is computed from the
    // current mW instead of a fixed number.
    EXPECT_NEAR(b.GetIcon().mX, 1.0f - b.GetIcon().mW - 0.1f, 1e-5) << "laid out again, the margin after it";
    SetAttribute(b, "vertical-icon", AttributeValue(true));
    EXPECT_TRUE(GetAttribute(b, "vertical-icon").ToBool());
    EXPECT_NEAR(b.GetIcon().mH, 0.5f, 1e-5) << "laid out again, above the label";
    SetAttribute(b, "icon-font", AttributeValue(std::string("DejaVu Sans")));
    EXPECT_EQ(static_cast<std::string>(GetAttribute(b, "icon-font").ToStringView()), "DejaVu Sans");
    // Compared with what AFont returns for the same name, so the check does not depend on how the
    // typeface names itself.
    EXPECT_EQ(b.GetIcon().mFont.getTypefaceName(), AFont::GetInstance().GetFont("DejaVu Sans").getTypefaceName());
    SetAttribute(b, "is-icon", AttributeValue(false));
    EXPECT_FALSE(b.GetIcon().mShown);
    EXPECT_FALSE(GetAttribute(b, "is-icon").ToBool());
}

TEST_F(ButtonIconTest, AMarginGivenBeforeTheButtonHasAWidthIsConvertedWithTheFirstWidth)
{
    Button b("b", true);
    IconAttributes icon;
    icon.mShown = true;
    icon.mText = "M";
    icon.mFontName = "DejaVu Sans Mono";
    b.SetIconAttributes(icon);
    SetAttribute(b, "icon-margin-before", AttributeValue(10.0));
    EXPECT_FLOAT_EQ(b.GetIcon().mMarginBefore, 10.0f) << "pixels until there is a width";
    // The flag records which unit the margins are in, pixels or fractions, so that 10 is divided
    // by the first width of 100 exactly once.
    EXPECT_FALSE(b.GetIcon().mMarginsRelative);
    b.setSize(100, 40);
    EXPECT_FLOAT_EQ(b.GetIcon().mMarginBefore, 0.1f);
    EXPECT_TRUE(b.GetIcon().mMarginsRelative);
}

TEST_F(ButtonIconTest, AnIconButtonWithoutGlyphStaysShownUntilATextIsSet)
{
    ASSERT_TRUE(Build("<icon-button title=\"b\" x=\"0\" y=\"0\" w=\"40\" h=\"40\"/>")) << mBuilder->GetLastError();
    Button& b = Get<Button>("b");
    EXPECT_TRUE(b.GetIcon().mShown);
    // Loading leaves an icon with empty text shown; setting the text through the slot is what ties
    // mShown to whether there is a glyph, in both directions.
    ASSERT_TRUE(CallSlot<void(const std::string&)>(b, "SetIconText", std::string()));
    EXPECT_FALSE(b.GetIcon().mShown);
    ASSERT_TRUE(CallSlot<void(const std::string&)>(b, "SetIconText", std::string("M")));
    EXPECT_TRUE(b.GetIcon().mShown);
}

} // namespace
