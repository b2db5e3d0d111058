// The looks of the buttons, painted headlessly from a fixture GUI with one element per row:
// off, on, hovered and disabled, the tinted svg, the icon's box, the knob at either side and a
// round knob with its shadow. The whole fixture is written as a PNG.

#include "jucecorvanelib/src/widgets/buttons/Button.h"
#include "jucecorvanelib/src/widgets/tests/helpers/ButtonTestModel.h"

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
