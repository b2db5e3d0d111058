// The looks of the buttons, painted headlessly from a fixture GUI with one element per row:
// off, on, hovered and disabled, the tinted svg, the icon's box, the knob at either side and a
// round knob with its shadow. The whole fixture is written as a PNG.

#include "jucecorvanelib/src/widgets/buttons/Button.h"
#include "jucecorvanelib/src/widgets/tests/helpers/ButtonTestModel.h"

#include <cstdlib>
#include <fstream>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

constexpr juce::uint32 kBase = 0xFF303030u;
constexpr juce::uint32 kLit = 0xFFD04020u;
constexpr juce::uint32 kHover = 0xFF4080FFu;
constexpr juce::uint32 kKnob = 0xFFFFFFFFu;

class ButtonLookTest : public test::ButtonFixture
{
protected:
    void SetUp() override
    {
        ButtonFixture::SetUp();
        std::ofstream(Path("shape.svg"))
            << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\" viewBox=\"0 0 10 10\">"
               "<rect x=\"0\" y=\"0\" width=\"10\" height=\"10\" fill=\"#000000\"/></svg>";
        const std::string look = "bg-color=\"#FF303030\" bg-active-color=\"#FFD04020\" hover-bg-color=\"#FF4080FF\"";
        const std::string knob = "switch=\"true\" switch-w=\"16\" switch-h=\"16\" switch-color=\"#FFFFFFFF\" "
                                 "bg-color=\"#FF303030\"";
        ASSERT_TRUE(Build(Row("off", 0, look) + Row("on", 1, look) + Row("hover", 2, look) + Row("disabled", 3, look) +
                          Row("svg", 4, "img-off=\"shape.svg\" text-color=\"#FF00C000\"") +
                          "<icon-button title=\"icon\" x=\"0\" y=\"150\" w=\"100\" h=\"24\" icon-text=\"M\" "
                          "icon-font=\"DejaVu Sans Mono\" icon-fontsize=\"20\" text-color=\"#FFFFFFFF\"/>" +
                          Row("knob", 6, knob) +
                          Row("round", 7,
                              knob + " rounded-corners=\"a\" rounded-corners-size=\"8\" switch-shadow-radius=\"4\" "
                                     "switch-shadow-y=\"3\" switch-shadow-color=\"#FF000000\"")))
            << mBuilder->GetLastError();
        Get<Button>("on").SetToggleState(true);
        Get<Button>("hover").SetForcedHover(true);
        Get<Button>("disabled").setEnabled(false);
    }
    static std::string Row(const std::string& title, int row, const std::string& attributes)
    {
        return "<button title=\"" + title + "\" x=\"0\" y=\"" + std::to_string(row * 30) +
               "\" w=\"100\" h=\"24\" " + attributes + "/>";
    }
    juce::Colour At(const std::string& name, int x, int y) { return Render(Get<Button>(name)).getPixelAt(x, y); }
    /// The most lit pixel of a glyph drawn in green over a darker background.
    static juce::Point<int> GlyphCore(const juce::Image& image)
    {
        juce::Point<int> best;
        int green = -1;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (const int g = image.getPixelAt(x, y).getGreen(); g > green)
                {
                    green = g;
                    best = {x, y};
                }
        return best;
    }
    static bool ColourNear(juce::Colour a, juce::Colour b, int tolerance = 3)
    {
        return std::abs(a.getRed() - b.getRed()) <= tolerance && std::abs(a.getGreen() - b.getGreen()) <= tolerance &&
               std::abs(a.getBlue() - b.getBlue()) <= tolerance;
    }
};

TEST_F(ButtonLookTest, StatesShowTheirColours)
{
    EXPECT_EQ(At("off", 50, 12).getARGB(), kBase);
    EXPECT_EQ(At("on", 50, 12).getARGB(), kLit);
    EXPECT_EQ(At("hover", 50, 12).getARGB(), kHover);
    const juce::Colour disabled = At("disabled", 50, 12);
    EXPECT_NE(disabled.getARGB(), kBase) << "the disabled overlay covers the button";
    EXPECT_NEAR(disabled.getRed(), disabled.getBlue(), 2);
    EXPECT_EQ(At("svg", 50, 12).getARGB(), 0xFF00C000u) << "the svg's black takes the text colour";
}

// A hovered image button is tinted only with a hover background of its own. Without one, the
// hover drawable inherits the normal background, and the hovered button looks as when not
// hovered (the half-transparent background lets the image show through).
TEST_F(ButtonLookTest, AHoveredImageIsTintedOnlyByAHoverColourOfItsOwn)
{
    juce::Image dot(juce::Image::ARGB, 10, 10, true, juce::SoftwareImageType());
    dot.setPixelAt(5, 5, juce::Colour(0xFF00FF00u));
    {
        juce::FileOutputStream out{juce::File(Path("dot.png"))};
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(dot, out));
    }
    Reset();
    ASSERT_TRUE(Build("<button title=\"img\" x=\"0\" y=\"0\" w=\"10\" h=\"10\" img-off=\"dot.png\" "
                      "bg-color=\"#80303030\"/>"))
        << mBuilder->GetLastError();
    Button& b = Get<Button>("img");
    const juce::Colour plain = Render(b).getPixelAt(5, 5);
    ASSERT_GT(plain.getGreen(), 0x80) << "the image shows through the background";
    b.SetForcedHover(true);
    EXPECT_EQ(Render(b).getPixelAt(5, 5).getARGB(), plain.getARGB());
}

TEST_F(ButtonLookTest, TheIconIsDrawnInsideItsBox)
{
    Button& icon = Get<Button>("icon");
    const juce::Image image = Render(icon);
    const float x0 = icon.GetIcon().mX * 100.0f;
    const float x1 = x0 + icon.GetIcon().mW * 100.0f;
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getBrightness() > 0.6f)
                ++(x >= static_cast<int>(x0) - 1 && x <= static_cast<int>(x1) + 1 ? inside : outside);
    EXPECT_GT(inside, 10);
    EXPECT_EQ(outside, 0);
}

// The glyph's box is truncated to whole pixels: a width of 20.2 or 20.7 px is 20 px either way,
// so the centred glyph lands on the same pixels.
TEST_F(ButtonLookTest, TheGlyphBoxIsTruncatedToWholePixels)
{
    Reset();
    const auto icon = [](const char* title, const char* width) {
        return std::string("<icon-button title=\"") + title + "\" x=\"0\" y=\"0\" w=\"40\" h=\"24\" icon-text=\"M\" "
               "icon-font=\"DejaVu Sans Mono\" icon-fontsize=\"20\" text-color=\"#FFFFFFFF\" icon-x=\"0.2\" "
               "icon-y=\"0\" icon-h=\"24\" icon-w=\"" + width + "\"/>";
    };
    ASSERT_TRUE(Build(icon("narrow", "20.2") + icon("wide", "20.7"))) << mBuilder->GetLastError();
    const juce::Image narrow = Render(Get<Button>("narrow"));
    const juce::Image wide = Render(Get<Button>("wide"));
    int lit = 0;
    int differing = 0;
    for (int y = 0; y < 24; ++y)
    {
        for (int x = 0; x < 40; ++x)
        {
            lit += narrow.getPixelAt(x, y).getBrightness() > 0.5f ? 1 : 0;
            differing += narrow.getPixelAt(x, y) != wide.getPixelAt(x, y) ? 1 : 0;
        }
    }
    EXPECT_GT(lit, 0) << "the glyph is drawn";
    EXPECT_EQ(differing, 0);
}

// A rotated icon turns around its box centre: a quarter turn lays a tall, narrow bar on its side.
TEST_F(ButtonLookTest, ARotatedIconTurnsAroundItsBoxCentre)
{
    struct Row
    {
        const char* rotation;
        bool wide; ///< the ink is wider than tall
    };
    for (const Row& row : {Row{"0", false}, Row{"90", true}})
    {
        Reset();
        ASSERT_TRUE(Build(std::string("<icon-button title=\"bar\" x=\"0\" y=\"0\" w=\"40\" h=\"40\" icon-text=\"|\" "
                                      "icon-font=\"DejaVu Sans Mono\" icon-fontsize=\"30\" text-color=\"#FFFFFFFF\" "
                                      "icon-x=\"0\" icon-y=\"0\" icon-w=\"40\" icon-h=\"40\" icon-rotation=\"") +
                          row.rotation + "\"/>"))
            << mBuilder->GetLastError();
        const juce::Image image = Render(Get<Button>("bar"));
        juce::Rectangle<int> ink;
        for (int y = 0; y < image.getHeight(); ++y)
        {
            for (int x = 0; x < image.getWidth(); ++x)
            {
                if (image.getPixelAt(x, y).getBrightness() > 0.5f)
                {
                    ink = ink.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1) : ink.getUnion({x, y, 1, 1});
                }
            }
        }
        ASSERT_FALSE(ink.isEmpty()) << row.rotation;
        EXPECT_EQ(ink.getWidth() > ink.getHeight(), row.wide) << row.rotation << ": ink " << ink.toString();
        EXPECT_NEAR(ink.getCentreX(), 20, 4) << row.rotation << ": ink " << ink.toString();
        EXPECT_NEAR(ink.getCentreY(), 20, 4) << row.rotation << ": ink " << ink.toString();
    }
}

TEST_F(ButtonLookTest, TheKnobSitsLeftWhenOffAndRightWhenOn)
{
    Button& knob = Get<Button>("knob");
    EXPECT_EQ(At("knob", 12, 12).getARGB(), kKnob);
    EXPECT_EQ(At("knob", 88, 12).getARGB(), kBase);
    knob.SetToggleState(true);
    EXPECT_EQ(At("knob", 12, 12).getARGB(), kBase);
    EXPECT_EQ(At("knob", 88, 12).getARGB(), kKnob);
}

TEST_F(ButtonLookTest, ARoundKnobIsACircleWithARoundShadow)
{
    // Knob box (4, 4) .. (20, 20): its centre is lit, its corner is not, and the shadow falls below.
    EXPECT_EQ(At("round", 12, 12).getARGB(), kKnob);
    const juce::Colour corner = At("round", 5, 5);
    EXPECT_NE(corner.getARGB(), kKnob);
    const juce::Colour below = At("round", 12, 21);
    EXPECT_LT(below.getBrightness(), juce::Colour(kBase).getBrightness()) << "the shadow darkens under the knob";
}

// A disabled image button draws its image, the image again at the opacity of "disable-color",
// then the image's shape filled with that colour. An opaque red pixel ends half way to white;
// a half-transparent one also gains the opacity of the second image.
TEST_F(ButtonLookTest, ADisabledImageIsCoveredByItsDisabledColourAfterASecondImage)
{
    juce::Image dots(juce::Image::ARGB, 10, 10, true, juce::SoftwareImageType());
    dots.setPixelAt(2, 2, juce::Colour(0xFFFF0000u));
    dots.setPixelAt(6, 6, juce::Colour(0x80FF0000u));
    {
        juce::FileOutputStream out{juce::File(Path("dots.png"))};
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(dots, out));
    }
    Reset();
    ASSERT_TRUE(Build("<button title=\"img\" x=\"0\" y=\"0\" w=\"10\" h=\"10\" img-off=\"dots.png\" "
                      "disable-color=\"#80FFFFFF\"/>"))
        << mBuilder->GetLastError();
    Button& b = Get<Button>("img");
    b.setEnabled(false);
    const juce::Image image = Render(b);
    struct Pixel
    {
        int x, y;
        int alpha, green; // the green channel as shown (not premultiplied)
    };
    // Opaque: red, red again, then white at half: (255, 128, 128).
    // Half: alpha 0.5, then 0.625 with the half-opaque second image, then 0.72 under the fill
    // of alpha 0.25, green 0.25 x 255 / 0.72.
    for (const Pixel p : {Pixel{2, 2, 255, 128}, Pixel{6, 6, 183, 89}})
    {
        const juce::Colour c = image.getPixelAt(p.x, p.y);
        EXPECT_NEAR(c.getAlpha(), p.alpha, 3) << p.x;
        EXPECT_NEAR(c.getRed(), 255, 6) << p.x; // premultiplied rounding
        EXPECT_NEAR(c.getGreen(), p.green, 4) << p.x;
        EXPECT_EQ(int(c.getGreen()), int(c.getBlue())) << p.x;
    }
    EXPECT_EQ(image.getPixelAt(8, 2).getAlpha(), 0) << "nothing where the image is transparent";
}

// The icon's colour: the label's, the hover text colour over an off button, and while disabled
// the disabled label's colour (else the label's) under "disable-color".
TEST_F(ButtonLookTest, TheIconColourFollowsHoverStateAndEnablement)
{
    struct Row
    {
        const char* what;
        const char* attributes;
        bool on, hovered, enabled;
        juce::uint32 colour;
    };
    const Row rows[] = {
        {"plain", "", false, false, true, 0xFF00C000u},
        {"hovered", "", false, true, true, 0xFFFF0000u},
        {"hovered while on", "", true, true, true, 0xFF00C000u},
        {"disabled", "", false, false, false, 0xFF80E080u},
        {"disabled and hovered", "", false, true, false, 0xFF80E080u},
        {"disabled with a colour of its own", "disable-text-color=\"#FF0000FF\"", false, false, false, 0xFF8080FFu},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        Reset();
        ASSERT_TRUE(Build(std::string("<icon-button title=\"i\" x=\"0\" y=\"0\" w=\"60\" h=\"24\" icon-text=\"M\" "
                                      "icon-font=\"DejaVu Sans Mono\" icon-fontsize=\"20\" text-color=\"#FF00C000\" "
                                      "text-color-hover=\"#FFFF0000\" ") +
                          row.attributes + "/>"))
            << mBuilder->GetLastError();
        Button& b = Get<Button>("i");
        const juce::Point<int> core = GlyphCore(Render(b));
        b.SetToggleState(row.on);
        b.SetForcedHover(row.hovered);
        b.setEnabled(row.enabled);
        const juce::Colour c = Render(b).getPixelAt(core.x, core.y);
        EXPECT_TRUE(ColourNear(c, juce::Colour(row.colour))) << c.toDisplayString(true);
    }
}

// With the label's "text-glow" the glyph keeps its colour and a faint halo surrounds it.
TEST_F(ButtonLookTest, AGlowingIconSpreadsAHaloAroundItsGlyph)
{
    Reset();
    const std::string icon = "icon-text=\"M\" icon-font=\"DejaVu Sans Mono\" icon-fontsize=\"20\" "
                             "text-color=\"#FF00C000\" bg-color=\"#FF000000\"";
    ASSERT_TRUE(Build("<icon-button title=\"plain\" x=\"0\" y=\"0\" w=\"60\" h=\"24\" " + icon + "/>" +
                      "<icon-button title=\"glow\" x=\"0\" y=\"30\" w=\"60\" h=\"24\" text-glow=\"1\" " + icon + "/>"))
        << mBuilder->GetLastError();
    const juce::Image plain = Render(Get<Button>("plain"));
    const juce::Image glow = Render(Get<Button>("glow"));
    const juce::Point<int> core = GlyphCore(plain);
    EXPECT_TRUE(ColourNear(glow.getPixelAt(core.x, core.y), juce::Colour(0xFF00C000u)));
    int litPlain = 0;
    int litGlow = 0;
    for (int y = 0; y < 24; ++y)
    {
        for (int x = 0; x < 60; ++x)
        {
            litPlain += plain.getPixelAt(x, y).getGreen() > plain.getPixelAt(0, 0).getGreen() ? 1 : 0;
            litGlow += glow.getPixelAt(x, y).getGreen() > glow.getPixelAt(0, 0).getGreen() ? 1 : 0;
        }
    }
    EXPECT_GT(litGlow, litPlain + 40) << "the halo lights pixels the glyph leaves dark";
    // The halo is faint: far below the glyph's own green, a few pixels off its edge.
    int leftmost = 60;
    for (int x = 0; x < 60; ++x)
        if (plain.getPixelAt(x, core.y).getGreen() > 0x60)
        {
            leftmost = x;
            break;
        }
    ASSERT_LT(leftmost, 60);
    const int x = leftmost - 3;
    const int halo = glow.getPixelAt(x, core.y).getGreen() - plain.getPixelAt(x, core.y).getGreen();
    EXPECT_GT(halo, 0);
    EXPECT_LT(halo, 0x60);
}

// The knob's fill and border: "switch-inactive-color" from the document colours the off knob,
// the same colour set through the attribute table only stays unused; the border outlines the
// knob when it has a thickness.
TEST_F(ButtonLookTest, TheKnobTakesItsInactiveColourAndItsBorder)
{
    constexpr juce::uint32 kBlue = 0xFF0000FFu;
    constexpr juce::uint32 kGreen = 0xFF00FF00u;
    struct Row
    {
        const char* what;
        const char* attributes;
        bool throughTable; // "switch-inactive-color" blue set through the attribute table
        bool on;
        juce::uint32 centre, edge; // the knob's centre and its left edge pixel
    };
    const Row rows[] = {
        {"inactive colour, off", "switch-inactive-color=\"#FF0000FF\"", false, false, kBlue, kBlue},
        {"inactive colour, on", "switch-inactive-color=\"#FF0000FF\"", false, true, kKnob, kKnob},
        {"inactive colour from the table", "", true, false, kKnob, kKnob},
        {"border", "switch-border-thickness=\"2\" switch-border-color=\"#FF00FF00\"", false, false, kKnob, kGreen},
        {"border, on", "switch-border-thickness=\"2\" switch-border-color=\"#FF00FF00\"", false, true, kKnob, kGreen},
        {"border colour without thickness", "switch-border-color=\"#FF00FF00\"", false, false, kKnob, kKnob},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        Reset();
        ASSERT_TRUE(Build(std::string("<button title=\"k\" x=\"0\" y=\"0\" w=\"100\" h=\"24\" switch=\"true\" "
                                      "switch-w=\"16\" switch-h=\"16\" switch-color=\"#FFFFFFFF\" "
                                      "bg-color=\"#FF303030\" ") +
                          row.attributes + "/>"))
            << mBuilder->GetLastError();
        Button& b = Get<Button>("k");
        if (row.throughTable)
        {
            b.GetAttributesDescription().GetAttributeInfo("switch-inactive-color").mSetter(
                b, AttributeValue(juce::Colour(kBlue)));
        }
        b.SetToggleState(row.on);
        // m = 4: the knob spans 4 .. 20 when off (left), 80 .. 96 when on (right).
        const int left = row.on ? 80 : 4;
        const juce::Image image = Render(b);
        EXPECT_EQ(image.getPixelAt(left + 8, 12).getARGB(), row.centre);
        EXPECT_EQ(image.getPixelAt(left, 12).getARGB(), row.edge);
    }
}

TEST_F(ButtonLookTest, TheFixtureIsWrittenAsAPicture)
{
    juce::Image image(juce::Image::ARGB, 100, 240, true, juce::SoftwareImageType());
    {
        juce::Graphics g(image);
        for (const char* name : {"off", "on", "hover", "disabled", "svg", "icon", "knob", "round"})
        {
            Button& b = Get<Button>(name);
            juce::Graphics::ScopedSaveState saved(g);
            g.setOrigin(b.getPosition());
            b.paintEntireComponent(g, true);
        }
    }
    const juce::File dir(TESSARO_SNAPSHOT_DIR);
    ASSERT_TRUE(dir.createDirectory());
    const juce::File file = dir.getChildFile("buttons_looks.png");
    file.deleteFile();
    juce::FileOutputStream out(file);
    ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, out));
}

} // namespace
