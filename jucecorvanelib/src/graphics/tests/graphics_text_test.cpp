/*
 * Checks text layout and shadow drawing by running them on in-memory images and comparing glyph
 * text, glyph sizes, pixels and error messages with expected values. The helpers at the top build
 * the inputs: XML attributes read into a text drawable, a star-shaped path and a ready-made
 * shadow. Text tests set an area, then bounds or attributes, and then lay out or draw. Shadow
 * tests fill in the effect, draw it around or inside a shape and sample pixels on both sides of
 * the edge. Where a result depends on the font, the expected value is worked out from that font's
 * own measurements, so no glyph widths are fixed here.
 */
#include "jucecorvanelib/src/graphics/ShadowEffect.h"
#include "jucecorvanelib/src/graphics/TextDrawable.h"

#include "jucecorvanelib/src/Utils/tests/helpers/XmlFixture.h"
#include "helpers/DrawableTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;

namespace
{
using Corvane::JuceCorvaneLib::test::Blank;
using Corvane::JuceCorvaneLib::test::FixedScaleOwner;

// Wraps the attributes in a single element and passes it to InitFromXML. Tests call it repeatedly
// on the same drawable, also after a read that failed, so each expected error must arise whatever
// the earlier reads left behind.
void Read(TextDrawable& text, const std::string& attributes)
{
    BasicShared shared;
    XmlFixture xml("<e " + attributes + "/>");
    text.InitFromXML(xml.Root(), nullptr, shared, "", true);
}

// Joins the characters of the laid-out glyphs in glyph order, so anything the layout dropped or
// added, such as "...", shows up in the string. The parameter is not const because getGlyph
// returns a modifiable reference.
std::string GlyphText(juce::GlyphArrangement& glyphs)
{
    juce::String text;
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
        text += juce::String::charToString(glyphs.getGlyph(i).getCharacter());
    return text.toStdString();
}

/// A star centred in a 60 x 60 image.
juce::Path Star()
{
    juce::Path star;
    // Five points with an inner radius of 8 and an outer radius of 18 stay between 12 and 48 on
    // both axes, which leaves about 12 pixels on each side for an outer shadow. The notches make
    // the shape concave, unlike the rectangle and ellipse used further down.
    star.addStar({30.0f, 30.0f}, 5, 8.0f, 18.0f);
    return star;
}

// Gives an enabled shadow and leaves the offset at its default. Tests that need an offset or a
// disabled shadow change the returned copy.
ShadowEffect Shadow(float radius, bool inner, juce::Colour colour = juce::Colours::black)
{
    ShadowEffect shadow;
    shadow.mEnabled = true;
    shadow.mColour = colour;
    shadow.mRadius = radius;
    shadow.mInner = inner;
    return shadow;
}

} // namespace

// ---- Text ------------------------------------------------------------------------------------

TEST(TextDrawableText, JustificationForms)
{
    // The numbers are juce::Justification flags: left 1, right 2, horizontally centred 4, top 8,
    // bottom 16, vertically centred 32. An axis that is not named is centred, so "b" gives 16 + 4
    // = 20 and "r" gives 2 + 32 = 34. Letters work in either case, and a plain number is taken as
    // the flags themselves.
    const std::pair<const char*, int> good[] = {{"C", 36}, {"TR", 10}, {"tl", 9}, {"b", 20},
                                                {"r", 34}, {"36", 36}, {"0", 0}};
    for (const auto& [text, flags] : good)
        EXPECT_EQ(TextDrawable::GetJustificationFromAttribute(text, "d"), flags) << text;
    // Each entry reaches a different message. "ctb" also holds two vertical flags but must be
    // reported as a bad type, so the outcome depends on which check answers first. The messages
    // quote the text in its original case.
    const std::pair<const char*, const char*> bad[] = {
        {"LR", "2 horizontal flags in justification type for drawable d: \"LR\"."},
        {"tb", "2 vertical flags in justification type for drawable d: \"tb\"."},
        {"ctb", "Bad justification type for drawable d: \"ctb\"."},
        {"tx", "Unknown justification flag 'x' for drawable d: \"tx\"."},
    };
    for (const auto& [text, message] : bad)
    {
        const auto parse = [&] { TextDrawable::GetJustificationFromAttribute(text, "d"); };
        SCOPED_TRACE(text);
        ExpectLocatedText(ErrorOf(parse), message,
                          "Corvane::JuceCorvaneLib::TextDrawable::GetJustificationFromAttribute");
    }
}

TEST(TextDrawableText, CaseModesAndXmlErrors)
{
    // Title case also lowers the letters after the first one of a word: "wORLD" becomes "World".
    EXPECT_EQ(TextDrawable::ApplyCase("hello wORLD", TextDrawable::kTitleCase), "Hello World");
    EXPECT_EQ(TextDrawable::ApplyCase("Ab c", TextDrawable::kUpperCase), "AB C");

    TextDrawable text;
    // A value of '0' counts as not set, so upper case with title case '0' and multi-line with
    // fitted '0' do not clash as exclusive attributes.
    Read(text, "text='abc' text-uppercase='1' text-titlecase='0' text-multiline='1' text-fitted='0'");
    EXPECT_EQ(text.GetDisplayText(), "ABC");
    EXPECT_EQ(text.GetLayoutMode(), TextDrawable::kMultiLine);
    ExpectLocatedText(ErrorOf([&] { Read(text, "text-multiline='1' text-fitted='1'"); }),
                      "[TextDrawable] Attributes text-multiline and text-fitted are exclusive.",
                      "Corvane::JuceCorvaneLib::TextDrawable::InitFromXML");
    // The message lists all three case attributes even though two are set here. The pair also
    // shows that 'true' switches an attribute on just as '1' does.
    ExpectLocatedText(
        ErrorOf([&] { Read(text, "text-uppercase='1' text-lowercase='true'"); }),
        "[TextDrawable] Attributes text-uppercase and text-lowercase and text-titlecase are exclusive.",
        "Corvane::JuceCorvaneLib::TextDrawable::InitFromXML");
    ExpectLocatedText(ErrorOf([&] { Read(text, "text-rotate-style='middle'"); }),
                      "[TextDrawable] Invalid rotation type attribute: middle",
                      "Corvane::JuceCorvaneLib::TextDrawable::InitFromXML");
    for (const char* attributes : {"text-multiline='1' text-fitted='1'", "text-uppercase='1' text-lowercase='true'",
                                   "text-rotate-style='middle'"})
        EXPECT_EQ(LocationOf([&] { Read(text, attributes); }), "Corvane::JuceCorvaneLib::TextDrawable::InitFromXML")
            << attributes;
    // The element has no name, so the message has nothing between "drawable" and the colon. The
    // expected location is the justification parser and not InitFromXML: an error raised in the
    // inner call keeps its own origin.
    ExpectLocatedText(ErrorOf([&] { Read(text, "text-justify='LR'"); }),
                      "2 horizontal flags in justification type for drawable : \"LR\".",
                      "Corvane::JuceCorvaneLib::TextDrawable::GetJustificationFromAttribute");
    // Only the presence of an error is required here; its wording is left open.
    EXPECT_NE(ErrorOf([&] { Read(text, "text-color='zz('"); }), "no error");
}

TEST(TextDrawableText, SingleLineReductionAndEllipsis)
{
    TextDrawable text;
    text.SetArea({0, 0, 400, 40});
    text.SetFontSize(20.0f);
    const std::string sample = "WWWWWWWWWW";
    // Measured with the drawable's own font after the size is set. Bounds of half this width are
    // then too narrow for the sample in any font.
    const float width = text.GetFont().getStringWidthFloat(sample);
    text.SetBounds({0, 0, width / 2.0f, 40});

    const float fullHeight = text.GetTextBounds(sample, false).getHeight();
    text.SetAutoReduceFontSize(true);
    // Text width grows in proportion to the font size, so fitting into half the width needs about
    // half the height. The tolerance of one pixel allows for the steps in which the size is
    // reduced.
    EXPECT_NEAR(text.GetTextBounds(sample, false).getHeight(), fullHeight / 2.0f, 1.0f);

    // Reduction has to be off before the ellipsis is tested, so that the text must be shortened at
    // its full size to fit.
    text.SetAutoReduceFontSize(false);
    text.SetEllipsize(true);
    juce::GlyphArrangement glyphs;
    text.LayoutText(glyphs, sample, true);
    const std::string laid = GlyphText(glyphs);
    // Without this stop, size() - 3 on a shorter string would wrap around to a huge unsigned
    // position and substr would throw.
    ASSERT_GE(laid.size(), 3u);
    EXPECT_EQ(laid.substr(laid.size() - 3), "...");
    EXPECT_LT(glyphs.getBoundingBox(0, -1, true).getRight(), width / 2.0f + 1.0f);
}

TEST(TextDrawableText, MultiLineEllipsisEndsOnTheLastFittingLine)
{
    TextDrawable text;
    text.SetArea({0, 0, 200, 200});
    text.SetFontSize(10.0f);
    text.SetLayoutMode(TextDrawable::kMultiLine);
    text.SetEllipsize(true);
    const juce::Font font = text.GetFont();
    const float lineHeight = font.getHeight();
    constexpr float kWidth = 60.0f;
    text.SetBounds({0, 0, kWidth, lineHeight * 2.0f + 1.0f}); // room for two lines of three or more
    // The x position that kept text must stay below so that "..." still fits into the width. The
    // width of the dots is rounded up to a whole pixel first.
    const float cut = kWidth - std::ceil(font.getStringWidthFloat("..."));

    // The expected text from the font's widths: words wrap at the width; the second line keeps
    // the words whose following blank still ends before room for "..." is left.
    const std::vector<std::string> words = {"one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
    // Starts with one empty line so that lines.back() is valid for the first word.
    std::vector<std::vector<std::string>> lines(1);
    for (const std::string& word : words)
    {
        std::string candidate;
        for (const std::string& w : lines.back())
            candidate += w + " ";
        // The candidate already ends in a blank, so the measured text is the line so far plus the
        // new word without a blank after it. Reaching the width exactly also wraps. An empty line
        // takes its word however wide it is, so no line stays empty.
        if (!lines.back().empty() && !(font.getStringWidthFloat(candidate + word) < kWidth))
            lines.emplace_back();
        lines.back().push_back(word);
    }
    // With fewer than three lines everything would fit into the bounds and no ellipsis would be
    // due.
    ASSERT_GE(lines.size(), 3u);
    std::string expected;
    // The blank at the wrap stays in the glyphs, so the first line is expected with its trailing
    // blank.
    for (const std::string& w : lines[0])
        expected += w + " ";
    std::string second;
    std::size_t kept = 0;
    // Words are kept from the left and the loop ends at the first one that does not fit; a shorter
    // word after it must not be picked up. The blank is measured with its word, so the expected
    // text has a blank right before "...".
    for (const std::string& w : lines[1])
        if (font.getStringWidthFloat(second + w + " ") < cut)
        {
            second += w + " ";
            ++kept;
        }
        else
            break;
    // Together the two checks make sure the font really produces the case under test: at least one
    // word of the second line stays and at least one is removed. If a font breaks this, the test
    // stops here instead of comparing a trivial result.
    ASSERT_GT(kept, 0u);
    ASSERT_LT(kept, lines[1].size()); // the search went back to an earlier blank

    std::string joined;
    for (const std::string& w : words)
        joined += (joined.empty() ? "" : " ") + w;
    juce::GlyphArrangement glyphs;
    text.LayoutText(glyphs, joined, true);
    EXPECT_EQ(GlyphText(glyphs), expected + second + "...");
    const juce::Rectangle<float> box = glyphs.getBoundingBox(0, -1, true);
    // The bounds are two line heights plus 1, so half a pixel more is tolerated, while a third
    // line would clearly exceed the limit.
    EXPECT_LE(box.getBottom(), lineHeight * 2.0f + 1.5f);
    EXPECT_LE(glyphs.getGlyph(glyphs.getNumGlyphs() - 1).getRight(), kWidth); // "..." ends inside
    EXPECT_GE(box.getY(), -0.01f);
}

TEST(TextDrawableText, FittedLayoutLowersTheFontByTenthsDownToEight)
{
    TextDrawable text;
    text.SetArea({0, 0, 200, 100});
    text.SetFontSize(12.0f);
    text.SetLayoutMode(TextDrawable::kFitted);
    text.SetFittedMaxLines(1);
    // Lays the text out afresh and returns the height of the first glyph's box, which is the
    // height of the font the layout ended up with. Zero stands for no glyphs, since glyph 0 must
    // not be read from an empty arrangement.
    const auto glyphHeight = [&](const std::string& laid) {
        juce::GlyphArrangement glyphs;
        text.LayoutText(glyphs, laid, true);
        return glyphs.getNumGlyphs() > 0 ? glyphs.getGlyph(0).getBounds().getHeight() : 0.0f;
    };
    EXPECT_NEAR(glyphHeight("one two"), 12.0f, 0.01f); // one line: no pass of the loop
    // Forced line breaks never come down to one line: the loop stops at 8.
    const float lowest = glyphHeight("a\nb\nc");
    EXPECT_LE(lowest, 8.0f + 0.01f);
    // Going from 12 to 8 in steps of 0.1 takes 40 subtractions, and float rounding can leave the
    // value a hair above 8, which allows one more step. The accepted range therefore reaches down
    // to 7.9, with 0.01 to spare.
    EXPECT_GT(lowest, 8.0f - 0.1f - 0.01f);
    text.SetFittedMaxLines(3); // allowed: the font stays
    EXPECT_NEAR(glyphHeight("a\nb\nc"), 12.0f, 0.01f);
}

TEST(TextDrawableText, NoFontAnywhereDrawsFourteenPointsScaled)
{
    FixedScaleOwner owner(2.0f);
    TextDrawable parent;
    TextDrawable text;
    text.SetParent(&parent);
    // Only the parent gets the owner, and only after the two are linked, so the scale has to reach
    // the text through its parent. The expected height is 14 x 2 = 28.
    parent.SetOwnerComponent(&owner);
    text.SetArea({0, 0, 200, 60});
    text.SetBounds({0, 0, 200, 60});
    EXPECT_FLOAT_EQ(text.GetFont().getHeight(), 28.0f);
    EXPECT_FLOAT_EQ(text.GetTextBounds("H", false).getHeight(), juce::Font(28.0f).getHeight());
    // The scale is changed without telling the drawable, so GetFont must look it up on each call
    // and not keep the earlier font.
    owner.mScale = 1.0f;
    EXPECT_FLOAT_EQ(text.GetFont().getHeight(), 14.0f);
}

TEST(TextDrawableText, PositionsOutOfRangeTakeTheDefault)
{
    // These once overflowed the integer pixel arithmetic of the drawing.
    TextDrawable text;
    text.SetArea({0, 0, 100, 100});
    // The x value is the lowest 32-bit integer and the y value lies above the highest, 2147483647.
    // Both positions fall back to 0 while the valid width and height are kept.
    Read(text, "text='A' text-x='-2147483648' text-y='3000000000' text-w='40' text-h='10'");
    EXPECT_EQ(text.GetBounds(), juce::Rectangle<float>(0.0f, 0.0f, 40.0f, 10.0f));
    juce::Image image = Blank(100, 100);
    juce::Graphics g(image);
    // No pixel is checked afterwards; the call is there to run the drawing arithmetic with the
    // bounds that were read.
    text.Draw(g);
}

TEST(TextDrawableText, RotationLeftTurnsAboutTheTopLeft)
{
    TextDrawable text;
    text.SetArea({0, 0, 100, 100});
    Read(text,
         "text='IIIIIIII' text-color='#ffffff' text-fontsize='10' text-rotate='90' text-rotate-style='left' "
         "text-x='50' text-y='10' text-w='40' text-h='10'");
    juce::Image image = Blank(100, 100);
    {
        juce::Graphics g(image);
        text.Draw(g);
    }
    // The box is 40 x 10 at (50, 10). A quarter turn about its top-left corner moves a point (dx,
    // dy) from that corner to (-dy, dx), so the text lands in x 40 to 50 and y 10 to 50. The
    // counted window adds about one pixel around this for smoothed edges.
    int inside = 0, outside = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            if (image.getPixelAt(x, y).getAlpha() > 0)
                (x >= 39 && x <= 51 && y >= 9 && y <= 51 ? inside : outside)++;
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
}

TEST(TextDrawableText, WhiteGlowHasATenthOfTheAlpha)
{
    TextDrawable text;
    text.SetArea({0, 0, 100, 40});
    Read(text, "text='OOOO' text-color='#ffffff' text-fontsize='20' text-glow='1' text-x='0'");
    juce::Image image = Blank(100, 40);
    {
        juce::Graphics g(image);
        text.Draw(g);
    }
    // Away from the glyphs' own outline only the glow lands: a tenth of the text's alpha.
    juce::GlyphArrangement glyphs;
    // Repeats the layout that Draw uses, to learn where the glyphs are and separate their pixels
    // from the glow.
    text.LayoutText(glyphs, "OOOO", true);
    juce::Path outline, edge;
    glyphs.createPath(outline);
    // A stroke 3 wide covers 1.5 pixels on both sides of the outline. This excludes the partly
    // covered edge pixels, whose alpha comes from the text itself.
    juce::PathStrokeType(3.0f).createStrokedPath(edge, outline);
    int glowMax = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x)
        {
            const juce::Point<float> centre(x + 0.5f, y + 0.5f);
            if (!outline.contains(centre) && !edge.contains(centre))
                glowMax = std::max(glowMax, static_cast<int>(image.getPixelAt(x, y).getAlpha()));
        }
    // Guards against a pass with no glow at all, which the upper limit alone would accept.
    EXPECT_GT(glowMax, 0);
    // A tenth of 255 is 25.5, rounded up to 26.
    EXPECT_LE(glowMax, 26);
}

// ---- Shadows -----------------------------------------------------------------------------------

TEST(ShadowEffectRead, Offsets)
{
    BasicShared shared;
    // Fractions are cut towards zero, not rounded: "2.9,-2.9" gives (2, -2). Empty parts between
    // commas are skipped, so ",3,,4" still yields two numbers.
    const std::pair<const char*, juce::Point<int>> good[] = {
        {"3,4", {3, 4}}, {"2.9,-2.9", {2, -2}}, {",3,,4", {3, 4}}};
    for (const auto& [text, offset] : good)
    {
        XmlFixture xml(std::string("<e shadow='1' shadow-radius='2' shadow-offset='") + text + "'/>");
        ShadowEffect shadow;
        shadow.InitFromXML(xml.Root(), nullptr, shared, "");
        EXPECT_EQ(shadow.mOffset, offset) << text;
        EXPECT_TRUE(shadow.mEnabled);
        EXPECT_EQ(shadow.mRadius, 2.0f);
    }
    // The element does not switch the drop shadow on, yet the malformed offset must still be
    // reported: it is checked regardless of the enabling attribute.
    XmlFixture xml("<e fx-drop-shadow-offset='5'/>");
    ShadowEffect shadow;
    ExpectLocatedText(ErrorOf([&] { shadow.InitDropFromXML(xml.Root(), nullptr, shared, "fx-"); }),
                      "[ShadowEffect] wrong offset declaration, expecting \"x,y\", but using \"5\".",
                      "jucecorvanelib/src/graphics/ShadowEffect");
}

TEST(ShadowEffectPath, OuterLeavesTheShapeClearInnerStaysInside)
{
    const juce::Path star = Star();
    juce::Path edge;
    juce::PathStrokeType(3.0f).createStrokedPath(edge, star);
    for (const bool inner : {false, true})
    {
        juce::Image image = Blank(60, 60, juce::Colours::white);
        {
            juce::Graphics g(image);
            Shadow(4.0f, inner).DrawForPath(g, star, 1.0f);
        }
        int darkInside = 0, darkOutside = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x)
            {
                // A black shadow on white lowers the brightness, so anything more than about one
                // percent below white counts as shadow.
                const bool dark = image.getPixelAt(x, y).getBrightness() < 0.99f;
                // Pixels within 1.5 pixels of the outline may be touched either way.
                const juce::Point<float> centre(x + 0.5f, y + 0.5f);
                if (!dark || edge.contains(centre))
                    continue;
                (star.contains(centre) ? darkInside : darkOutside)++;
            }
        // Each branch pairs a count that must be zero with one that must not be, so a call that
        // draws nothing fails in both modes.
        if (inner)
        {
            EXPECT_GT(darkInside, 0);
            EXPECT_EQ(darkOutside, 0);
        }
        else
        {
            EXPECT_EQ(darkInside, 0);
            EXPECT_GT(darkOutside, 0);
        }
    }
}

TEST(ShadowEffectPath, GuardsScaleAndHugeRadius)
{
    const juce::Path star = Star();
    // Reports whether a draw leaves any mark. It relies on the blank image being fully
    // transparent, so one pixel with some alpha is enough.
    const auto drawn = [&](const ShadowEffect& shadow, float scale)
    {
        juce::Image image = Blank(60, 60);
        {
            juce::Graphics g(image);
            shadow.DrawForPath(g, star, scale);
        }
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x)
                if (image.getPixelAt(x, y).getAlpha() > 0)
                    return true;
        return false;
    };
    EXPECT_FALSE(drawn(Shadow(0.4f, false), 1.0f));
    // The guard for small radii applies after scaling: 0.4 draws nothing at scale 1, but at scale
    // 3 it becomes 1.2 and does draw.
    EXPECT_TRUE(drawn(Shadow(0.4f, false), 3.0f));
    EXPECT_FALSE(drawn(Shadow(5.0f, false, juce::Colour(0x00000000u)), 1.0f));
    ShadowEffect off = Shadow(5.0f, false);
    off.mEnabled = false;
    EXPECT_FALSE(drawn(off, 1.0f));
    // A radius from hostile XML is bounded before it becomes a mask size.
    EXPECT_EQ(Shadow(1e30f, false).GetPixelRadius(1.0f), static_cast<int>(kMaxShadowPixels));
    EXPECT_TRUE(drawn(Shadow(1e30f, false), 1.0f));
    ShadowEffect far = Shadow(3.0f, false);
    far.mOffset = {2000000000, -2000000000};
    // Scaled by 4 the offset would be 8000000000, beyond the int range. Each axis is limited to
    // 256 separately and keeps its sign.
    EXPECT_EQ(far.GetPixelOffset(4.0f), juce::Point<int>(256, -256));
}

TEST(ShadowEffectApproximations, RectangleAndEllipseFallOffOutwardOrInward)
{
    const juce::Rectangle<float> shape(20, 20, 40, 40);
    for (const bool ellipse : {false, true})
        for (const bool inner : {false, true})
        {
            juce::Image image = Blank(80, 80, juce::Colours::white);
            {
                juce::Graphics g(image);
                const ShadowEffect shadow = Shadow(8.0f, inner);
                if (ellipse)
                    shadow.DrawForEllipse(g, shape, 1.0f);
                else
                    shadow.DrawForRectangle(g, shape, 1.0f);
            }
            // Samples one row through the middle of the shape, which spans x 20 to 60. Pixels 18
            // and 14 are outside the left edge, the second one further away; 21 and 26 are the
            // same idea inside it. The shadow must fade from the nearer pixel to the farther one.
            const auto darkness = [&](int x) { return 1.0f - image.getPixelAt(x, 40).getBrightness(); };
            const std::string what =
                std::string(ellipse ? "ellipse" : "rectangle") + (inner ? " inner" : " outer");
            EXPECT_LT(darkness(40), 0.01f) << what << ": the centre stays clear";
            if (inner)
            {
                EXPECT_GT(darkness(21), darkness(26)) << what;
                EXPECT_GT(darkness(26), 0.0f) << what;
                EXPECT_LT(darkness(18), 0.01f) << what << ": nothing outside";
            }
            else
            {
                EXPECT_GT(darkness(18), darkness(14)) << what;
                EXPECT_GT(darkness(14), 0.0f) << what;
                EXPECT_LT(darkness(22), 0.01f) << what << ": nothing inside";
            }
        }
}

TEST(ShadowEffectRead, ColourUnderItsPrefix)
{
    BasicShared shared;
    // One element carries two colours under different names, so a reader that ignored the prefix
    // or the kind of shadow would pick up the wrong one.
    XmlFixture xml("<e fx-drop-shadow='1' fx-drop-shadow-color='#ff0000' shadow-color='#00ff00'/>");
    ShadowEffect drop;
    drop.InitDropFromXML(xml.Root(), nullptr, shared, "fx-");
    EXPECT_EQ(drop.mColour.getARGB(), 0xFFFF0000u);
    ShadowEffect plain;
    plain.InitFromXML(xml.Root(), nullptr, shared, "");
    EXPECT_EQ(plain.mColour.getARGB(), 0xFF00FF00u);
    ShadowEffect inner; // no "fx-inner-shadow-color": the default stays
    inner.InitInnerFromXML(xml.Root(), nullptr, shared, "fx-");
    EXPECT_EQ(inner.mColour.getARGB(), 0xFF000000u);
}

TEST(ShadowEffectDrawing, TheOffsetMovesEveryShadow)
{
    // A 40 x 40 shape at (20, 20); samples 2 pixels outside it, on the middle row or column.
    const juce::Rectangle<float> shape(20, 20, 40, 40);
    juce::Path square;
    square.addRectangle(shape);
    // Left unscoped so that a kind converts to the number used in the failure messages.
    enum Kind { kPath, kRectangle, kEllipse };
    const auto draw = [&](Kind kind, const ShadowEffect& shadow, float scale) {
        juce::Image image = Blank(80, 80, juce::Colours::white);
        juce::Graphics g(image);
        if (kind == kPath)
            shadow.DrawForPath(g, square, scale);
        else if (kind == kRectangle)
            shadow.DrawForRectangle(g, shape, scale);
        else
            shadow.DrawForEllipse(g, shape, scale);
        return image;
    };
    const auto darkness = [](const juce::Image& image, juce::Point<int> at) {
        return 1.0f - image.getPixelAt(at.x, at.y).getBrightness();
    };
    // The leading sample lies on the side the offset points to, the lagging one on the opposite
    // side. In the second case radius 3 and offset 4 at scale 2 become 6 and 8, the same as in the
    // first, so the same pixels apply.
    const struct
    {
        juce::Point<int> offset;
        float radius;
        float scale;
        juce::Point<int> leading, lagging;
    } cases[] = {
        {{8, 0}, 6.0f, 1.0f, {62, 40}, {18, 40}},
        {{4, 0}, 3.0f, 2.0f, {62, 40}, {18, 40}}, // both scaled
        {{0, -8}, 6.0f, 1.0f, {40, 18}, {40, 62}},
    };
    for (const Kind kind : {kPath, kRectangle, kEllipse})
        for (const auto& c : cases)
        {
            ShadowEffect shadow = Shadow(c.radius, false);
            // Drawn before the offset is set, as the reference for both samples. For the
            // rectangle, a radius of 6 reaches from the edge at 20 out to 14; an offset of 8 moves
            // that end to 22, which clears the lagging pixel at 18.
            const juce::Image still = draw(kind, shadow, c.scale);
            shadow.mOffset = c.offset;
            const juce::Image moved = draw(kind, shadow, c.scale);
            const std::string what = std::to_string(kind) + " offset " + c.offset.toString().toStdString();
            EXPECT_GT(darkness(still, c.lagging), 0.05f) << what << ": shadow there without the offset";
            EXPECT_LT(darkness(moved, c.lagging), 0.01f) << what << ": moved away";
            EXPECT_GT(darkness(moved, c.leading), darkness(still, c.leading) + 0.05f) << what << ": moved there";
        }
}

TEST(ShadowEffectDrawing, EmptyRectanglesDrawNothing)
{
    // One rectangle has no width and the other no height. An outer shadow could still spread
    // around such a line, so emptiness itself has to stop the drawing.
    for (const juce::Rectangle<float> empty : {juce::Rectangle<float>(20, 20, 0, 30), juce::Rectangle<float>(20, 20, 30, 0)})
        for (const bool inner : {false, true})
            for (const bool ellipse : {false, true})
            {
                juce::Image image = Blank(80, 80, juce::Colours::white);
                {
                    juce::Graphics g(image);
                    const ShadowEffect shadow = Shadow(8.0f, inner);
                    if (ellipse)
                        shadow.DrawForEllipse(g, empty, 1.0f);
                    else
                        shadow.DrawForRectangle(g, empty, 1.0f);
                }
                // Checks every second pixel in both directions and demands exact white, without a
                // tolerance.
                for (int y = 0; y < 80; y += 2)
                    for (int x = 0; x < 80; x += 2)
                        ASSERT_EQ(image.getPixelAt(x, y).getARGB(), 0xFFFFFFFFu)
                            << empty.toString() << (inner ? " inner" : " outer") << (ellipse ? " ellipse" : "") << " at "
                            << x << "," << y;
            }
}

TEST(ShadowEffectDrawing, InnerRectangleShadowHugsTheEdgeWhenMoved)
{
    // Rectangle (20, 20, 40, 40), r = 6: the moved centre starts r/2 outside the edge plus the offset,
    // so an offset of 8 leaves a 5-pixel band along the leading edge, filled in the full colour.
    const juce::Rectangle<float> shape(20, 20, 40, 40);
    // For the offset of -8 the right edge counts: 60 + 3 - 8 = 55, so the full colour fills x 55
    // to 60. The vertical case works like the first one, with rows in place of columns.
    const struct
    {
        juce::Point<int> offset;
        juce::Rectangle<int> band;
    } cases[] = {
        {{8, 0}, {20, 20, 5, 40}},
        {{-8, 0}, {55, 20, 5, 40}},
        {{0, 8}, {20, 20, 40, 5}},
    };
    for (const auto& c : cases)
    {
        ShadowEffect shadow = Shadow(6.0f, true);
        shadow.mOffset = c.offset;
        juce::Image image = Blank(80, 80, juce::Colours::white);
        {
            juce::Graphics g(image);
            shadow.DrawForRectangle(g, shape, 1.0f);
        }
        const std::string what = "offset " + c.offset.toString().toStdString();
        for (int y = c.band.getY(); y < c.band.getBottom(); ++y)
            for (int x = c.band.getX(); x < c.band.getRight(); ++x)
                ASSERT_EQ(image.getPixelAt(x, y).getARGB(), 0xFF000000u) << what << " at " << x << "," << y;
        EXPECT_EQ(image.getPixelAt(40, 40).getARGB(), 0xFFFFFFFFu) << what << ": the middle stays clear";
        // This pixel matters for the offset of 8, where the full colour would run on to the left
        // of the shape if it were not confined to it. The check at x 62 does the same for the
        // offset of -8.
        EXPECT_EQ(image.getPixelAt(18, 40).getARGB(), 0xFFFFFFFFu) << what << ": nothing outside";
        EXPECT_EQ(image.getPixelAt(62, 40).getARGB(), 0xFFFFFFFFu) << what << ": nothing outside";
    }
}

TEST(ShadowEffectApproximations, RectangleRampFollowsTheSquaredStopsOverOneAndAHalfRadii)
{
    // Outer rectangle (20, 20, 40, 40), r = 10: the edge sections start at the edge reduced by r/2 (x = 25)
    // and reach 1.5 r outwards (x = 10); the ramp has the colour at 0, alpha x i^2 at 1 - i, clear at 1.
    const float radius = 10.0f, inner = 20.0f + radius / 2.0f, depth = 1.5f * radius;
    // Pairs of position along the ramp and darkness from 0 to 255, starting with the full colour
    // at position 0.
    std::vector<std::pair<double, double>> stops{{0.0, 255.0}};
    for (int k = 9; k >= 0; --k)
    {
        // Runs from 0.95 down to 0.05, so the positions 1 - i come out ascending, as the lookup
        // below needs. The first stop added is (0.05, 230), from 255 x 0.9025, and the last one is
        // (0.95, 1).
        const double i = 0.05 + 0.1 * k;
        stops.emplace_back(1.0 - i, std::min(255.0, std::round(255.0 * i * i)));
    }
    stops.emplace_back(1.0, 0.0);
    const auto expected = [&](int pixel) {
        // Measures from the pixel's centre outwards. Pixel 19 gives (25 - 19.5) / 15 = 0.367,
        // between the stops (0.35, 108) and (0.45, 77), so the interpolated darkness is about 103.
        // Past position 1 the loop finds no stop and the result is 0.
        const double t = (inner - (pixel + 0.5)) / depth;
        for (size_t s = 1; s < stops.size(); ++s)
            if (t <= stops[s].first)
                return stops[s - 1].second + (stops[s].second - stops[s - 1].second) * (t - stops[s - 1].first) /
                                                 (stops[s].first - stops[s - 1].first);
        return 0.0;
    };

    juce::Image image = Blank(80, 80, juce::Colours::white);
    {
        juce::Graphics g(image);
        Shadow(radius, false).DrawForRectangle(g, {20, 20, 40, 40}, 1.0f);
    }
    // With black drawn on white, 255 minus the red channel is the shadow's alpha at that pixel.
    const auto darkness = [&](int x, int y) { return 255 - image.getPixelAt(x, y).getRed(); };
    // The shape is square and its position is the same on both axes, so one expected value serves
    // the left edge and the top edge.
    for (const int at : {19, 16, 12})
    {
        EXPECT_NEAR(darkness(at, 40), expected(at), 6.0) << "left edge at x " << at;
        EXPECT_NEAR(darkness(40, at), expected(at), 6.0) << "top edge at y " << at;
    }
    // The ramp ends at x = 10, so pixels 0 to 9 must be untouched and are compared exactly.
    for (int at = 0; at < 10; ++at)
    {
        EXPECT_EQ(darkness(at, 40), 0) << "beyond the section at x " << at;
        EXPECT_EQ(darkness(40, at), 0) << "beyond the section at y " << at;
    }
}
