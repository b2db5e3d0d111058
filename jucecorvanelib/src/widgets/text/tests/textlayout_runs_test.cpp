// The rich text layout built from GUI documents: text and parameter runs, the folding of the
// source's line feeds, nested fonts, the laid-out pixels, and the content it refuses.

#include "jucecorvanelib/src/DeclarativeUI/GLRenderState.h"
#include "jucecorvanelib/src/widgets/tests/helpers/PadChainGui.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetSnapshots.h"
#include "jucecorvanelib/src/widgets/text/TextLayout.h"

#include "basictools/xml/XmlTools.h"

#include <gtest/gtest.h>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

// Fixture around one text-layout titled "t": Make builds it from a content string and Text reads
// back the characters the layout holds, so a test can compare the two.
class TextLayoutTest : public PadChainGui
{
protected:
    TextLayout& Make(const std::string& content, const std::string& attributes = "")
    {
        // Both strings are pasted in as raw XML: tags in the content become elements, and an
        // attribute already written here, such as text-color, can't be passed again, since XML
        // forbids duplicates.
        BuildOrFail("<text-layout title=\"t\" x=\"0\" y=\"0\" w=\"200\" h=\"60\" text-color=\"#FFFFFFFF\" " + attributes +
                    "><content>" + content + "</content></text-layout>");
        return Find<TextLayout>("t");
    }
    static std::string Text(const TextLayout& layout)
    {
        return layout.GetAttributedText().getText().toStdString();
    }
};

TEST(TextLayoutText, LineFeedsOfTheSourceAreFolded)
{
    struct Case
    {
        const char* in;
        const char* out;
    };
    // A line feed goes together with the spaces after it, while spaces before it stay: the first
    // case keeps its two leading spaces and the one before the line feed and loses the six behind
    // it. Nothing replaces the line feed, so "a" and "b" join.
    for (const Case c : {Case{"  Hello \n      world", "  Hello world"}, Case{"one line  ", "one line  "},
                         Case{"\n   a\n\n   b", "ab"}, Case{"\n    ", ""}})
        EXPECT_EQ(NormaliseLayoutText(c.in), c.out) << c.in;
}

TEST_F(TextLayoutTest, TextThenParameterValueFollowingItsChanges)
{
    AddContinuous(1750, "Gain", 0.25f);
    TextLayout& layout = Make("Gain: <param param=\"1750\"/><br/>end");
    EXPECT_EQ(Text(layout), "Gain: 25 %\nend");
    // The document is not built again: the same layout is read after the change, so its run has to
    // pick up the new value by itself.
    SetFromModel(1750, 0.5f);
    EXPECT_EQ(Text(layout), "Gain: 50 %\nend");
}

TEST_F(TextLayoutTest, ADataParameterShowsTheControllersOwnText)
{
    // The zero byte ends the shown text: of the six bytes only the first four appear, and the "!"
    // run follows straight after them.
    AddData(1751, "Name", {'L', 'e', 'a', 'd', 0, 'x'});
    TextLayout& layout = Make("<param param=\"1751\"/>!");
    EXPECT_EQ(Text(layout), "Lead!");
}

TEST_F(TextLayoutTest, AFontElementTakesItsStyleAndAFontByName)
{
    BuildOrFail("<text-layout title=\"t\" x=\"0\" y=\"0\" w=\"200\" h=\"60\" text-color=\"#FFFFFFFF\"><content>"
                "<font style=\"warm\">styled</font><font font=\"DejaVu Sans Mono\">named</font></content></text-layout>",
                R"(<predefined-style title="warm" text-color="#FFFF8000" fontsize="18"/>)");
    const juce::AttributedString& text = Find<TextLayout>("t").GetAttributedText();
    ASSERT_EQ(text.getNumAttributes(), 2);
    EXPECT_EQ(text.getAttribute(0).colour, juce::Colour(0xFFFF8000u)) << "the colour of the named style";
    EXPECT_NEAR(text.getAttribute(0).font.getHeightInPoints(), 18.0f, 0.01f) << "and its size";
    EXPECT_EQ(text.getAttribute(1).font.getTypefaceName(), "DejaVu Sans Mono");
    EXPECT_EQ(text.getAttribute(1).colour, juce::Colour(0xFFFFFFFFu));
}

TEST_F(TextLayoutTest, InnerFontsStartFromTheOuterStyle)
{
    TextLayout& layout =
        Make("<font text-color=\"#FFFF0000\" fontsize=\"20\">red <font fontsize=\"8\">small</font></font> plain");
    const juce::AttributedString& text = layout.GetAttributedText();
    // Nested elements give flat runs in document order: "red ", "small" and " plain".
    ASSERT_EQ(text.getNumAttributes(), 3);
    EXPECT_EQ(text.getAttribute(0).colour, juce::Colour(0xFFFF0000u));
    EXPECT_NEAR(text.getAttribute(0).font.getHeightInPoints(), 20.0f, 0.01f);
    EXPECT_EQ(text.getAttribute(1).colour, juce::Colour(0xFFFF0000u)) << "the inner run keeps the outer colour";
    EXPECT_NEAR(text.getAttribute(1).font.getHeightInPoints(), 8.0f, 0.01f) << "and sets only its size";
    EXPECT_EQ(text.getAttribute(2).colour, juce::Colour(0xFFFFFFFFu)) << "outside the element: the component's colour";
}

TEST_F(TextLayoutTest, SetSizesFollowTheScaleAndUnsetRunsTakeTheBaseFont)
{
    DeclarativeUI::GLRenderState state;
    state.mUIScale = 2.0f;
    // The root is handed the address of a local, so it is taken back before the test ends; the
    // sizes checked afterwards are those the layout got under scale 2.
    mRoot.SetRenderState(&state);
    TextLayout& layout = Make("<font fontsize=\"10\">big</font>base", "fontsize=\"14\"");
    mRoot.SetRenderState(nullptr);
    const juce::AttributedString& text = layout.GetAttributedText();
    ASSERT_EQ(text.getNumAttributes(), 2);
    EXPECT_NEAR(text.getAttribute(0).font.getHeightInPoints(), 20.0f, 0.01f) << "10 points at scale 2";
    const juce::Font base = layout.Text().GetFont();
    EXPECT_NEAR(text.getAttribute(1).font.getHeightInPoints(), base.getHeightInPoints(), 0.01f)
        << "the drawable's own size, not scaled again";
    EXPECT_EQ(text.getAttribute(1).font.getTypefaceName(), base.getTypefaceName());
}

TEST_F(TextLayoutTest, JustificationIsTheDrawablesCentredByDefault)
{
    struct Case
    {
        const char* attributes;
        int justification;
    };
    for (const Case c :
         {Case{"", juce::Justification::centred}, Case{"text-justify=\"l\"", juce::Justification::centredLeft}})
    {
        SCOPED_TRACE(c.attributes);
        const TextLayout& layout = Make("x", c.attributes);
        // The first check ties the layout to its drawable, the second pins the value itself, so
        // both being wrong in the same way would still fail.
        EXPECT_EQ(layout.GetAttributedText().getJustification().getFlags(),
                  juce::Justification(layout.Text().GetJustification()).getFlags());
        EXPECT_EQ(layout.GetAttributedText().getJustification().getFlags(), c.justification);
    }
}

TEST_F(TextLayoutTest, PixelsOfTheLaidOutText)
{
    TextLayout& layout = Make("<font text-color=\"#FFFF0000\" fontsize=\"40\">WWWW</font>",
                              "text-justify=\"l\" bg-color=\"#FF000000\"");
    const juce::Image image = Paint(layout);
    KeepWidgetSnapshot(image, "text_layout");
    int red = 0;
    // Only the left half of the 200 wide layout is counted. The background is black, so a pixel
    // with red above 200 has to come from the glyphs.
    for (int x = 0; x < 100; ++x)
        for (int y = 0; y < 60; ++y)
            red += image.getPixelAt(x, y).getRed() > 200 ? 1 : 0;
    EXPECT_GT(red, 100) << "the text stands at the left";
    EXPECT_EQ(image.getPixelAt(195, 30).getARGB(), 0xFF000000u) << "nothing at the right";
}

TEST_F(TextLayoutTest, ATextAttributeIsNotDrawnUnderTheLayout)
{
    // The content is empty, so white glyph pixels could only come from the text attribute.
    TextLayout& layout = Make("", R"(text="WWWW" fontsize="40" bg-color="#FF000000")");
    EXPECT_FALSE(layout.GetTextDisplay());
    const juce::Image image = Paint(layout);
    int red = 0;
    // The whole image is scanned, as text is centred by default, and the threshold is lower than
    // in the pixel test above so that fainter glyph edges count too.
    for (int x = 0; x < image.getWidth(); ++x)
        for (int y = 0; y < image.getHeight(); ++y)
            red += image.getPixelAt(x, y).getRed() > 100 ? 1 : 0; // the white text colour
    EXPECT_EQ(red, 0);
}

TEST_F(TextLayoutTest, UnknownElementsAndChildrenOfBreaksAreRefused)
{
    const std::string open = "<text-layout title=\"t\" x=\"0\" y=\"0\" w=\"20\" h=\"20\"><content>";
    const std::string close = "</content></text-layout>";
    const char* const source = "src/widgets/TextLayout";
    ExpectLocatedText(Build(open + "a <b>bold</b>" + close), "[TextLayout] found unknown node <b> !", source);
    ExpectLocatedText(Build(open + "<br><x/></br>" + close),
                      "[TextLayout] node <br> can't have child nodes ! (Found x)", source);
    // Bare text counts as a child too. The message names an element by its tag and text by its
    // characters, hence the same "x" in both cases.
    ExpectLocatedText(Build(open + "<br>x</br>" + close),
                      "[TextLayout] node <br> can't have child nodes ! (Found x)", source);
    AddContinuous(1750, "Gain", 0.25f);
    ExpectLocatedText(Build(open + "<param param=\"1750\"><br/></param>" + close),
                      "[TextLayout] node <param> can't have child nodes ! (Found br)", source);
    // A missing attribute is reported from the XML helpers, so the expected source differs from
    // the other cases.
    ExpectLocatedText(Build(open + "<param/>" + close), MissingAttributeMessage("param", "t"),
                      "jucecorvanelib\\src\\Utils/XMLUtils");
}

TEST_F(TextLayoutTest, RunsComeFromTheContentElementsTheTemplateWalkLeaves)
{
    // Text and the b element directly under the layout are passed over, though inside content a b
    // element is refused. The false branch drops out, and the two remaining content elements join
    // in order, keeping the space after "one".
    BuildOrFail("<text-layout title=\"t\" x=\"0\" y=\"0\" w=\"200\" h=\"60\">outside<b/>"
                "<content>one </content><if constant=\"0\"><content>hidden</content></if>"
                "<if constant=\"1\"><content>two</content></if></text-layout>");
    EXPECT_EQ(Text(Find<TextLayout>("t")), "one two");
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
