#include "jucecorvanelib/src/graphics/ALookAndFeel.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/graphics/AFont.h"
#include "helpers/ShippedFonts.h"
#include "jucecorvanelib/src/Utils/tests/helpers/XmlFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;

namespace
{

/// A resources folder with the shipped fonts, fresh singletons and a log capture.
class LookAndFeelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseTreeWithShippedFonts(mTree);
        AFont::DestroyInstance();
        AColour::DestroyInstance();
    }

    void TearDown() override
    {
        ALookAndFeel::DestroyInstance();
        AFont::DestroyInstance();
        AColour::DestroyInstance();
    }

    bool HaveShippedFonts() const { return std::filesystem::exists(mTree.Path("fonts/Inter-Regular.otf")); }

    juce::ScopedJuceInitialiser_GUI mJuce;
    TempTree mTree;
    BasicShared mShared;
    LogCapture mLog{(std::filesystem::temp_directory_path() / "graphics_lookandfeel_log.conf").string(),
                    {"gui", "description"}};
};

/// The message of the CException that configuring `lookAndFeel` from `xml` throws.
std::string ConfigError(BaseLookAndFeel& lookAndFeel, const BasicShared& shared, const std::string& xml)
{
    XmlFixture fixture(xml);
    return ErrorOf([&] { lookAndFeel.InitFromXML(fixture.Root(), shared); });
}

} // namespace

// The missing symbol font is reported once per process: checked in a process of its own (the
// "threadsafe" death-test style runs the case again in a fresh one), since an earlier case of the
// program may have made a look-and-feel already.
TEST_F(LookAndFeelTest, MissingSymbolFontGivesDrawnCrossesLoggedOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            BaseLookAndFeel once("first");
            BaseLookAndFeel again("second");
            once.GetCloseImage(0);
            again.GetCloseImage(0);
            std::size_t reports = 0;
            for (const std::string& line : mLog.Lines())
                reports += line.find("the close button shows a drawn cross") != std::string::npos ? 1 : 0;
            std::_Exit(reports == 1 && mLog.Contains("Font Corvane.ttf not existing on folder fonts/") ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");

    BaseLookAndFeel first("first");

    const juce::uint32 expected[3] = {0xFFFFFFFF, 0xFFC4C4C4, 0xFF9F9F9F};
    for (int state = 0; state < 3; ++state)
    {
        const juce::Drawable* image = first.GetCloseImage(state);
        ASSERT_NE(dynamic_cast<const juce::DrawablePath*>(image), nullptr);
        juce::Image canvas(juce::Image::ARGB, 60, 60, true, juce::SoftwareImageType());
        {
            juce::Graphics g(canvas);
            image->draw(g, 1.0f);
        }
        EXPECT_EQ(canvas.getPixelAt(30, 30).getARGB(), expected[state]) << state; // centre of the cross
        EXPECT_EQ(canvas.getPixelAt(30, 5).getAlpha(), 0) << state;              // between the arms
    }
}

// The close glyphs are made once, in the symbol font, when first asked for (a look-and-feel made
// for a plug-in that opens no window reads no font): a symbol font that goes away afterwards
// leaves them as they were.
TEST_F(LookAndFeelTest, CloseGlyphsAreMadeWithTheLookAndFeel)
{
    if (!HaveShippedFonts())
        GTEST_SKIP() << "shipped fonts missing (fonts-inter, fonts-font-awesome)";
    // Any face stands in for the symbol font's file.
    std::filesystem::copy_file(mTree.Path("fonts/fontawesome-webfont.ttf"), mTree.Path("fonts/Corvane.ttf"));
    mLog.Clear();
    BaseLookAndFeel lookAndFeel("glyphs");
    EXPECT_FALSE(mLog.HasMessage("gui", CLog::kInfo, "Font Corvane.ttf not available on the system"))
        << "no font is read before a close glyph is needed";
    lookAndFeel.GetCloseImage(0);
    EXPECT_TRUE(mLog.HasMessage("gui", CLog::kInfo, "Font Corvane.ttf not available on the system"));

    std::filesystem::remove(mTree.Path("fonts/Corvane.ttf"));
    AFont::DestroyInstance();
    const juce::uint32 colours[3] = {0xFFFFFFFF, 0xFFC4C4C4, 0xFF9F9F9F};
    for (int state = 0; state < 3; ++state)
    {
        const auto* text = dynamic_cast<const juce::DrawableText*>(lookAndFeel.GetCloseImage(state));
        ASSERT_NE(text, nullptr) << state;
        EXPECT_EQ(text->getText(), juce::String::charToString(static_cast<juce::juce_wchar>(0xE905))) << state;
        EXPECT_EQ(text->getFont().getTypefaceName(), "FontAwesome") << state;
        EXPECT_FLOAT_EQ(text->getFont().getHeight(), 60.0f) << state;
        EXPECT_EQ(text->getColour().getARGB(), colours[state]) << state;
        EXPECT_EQ(text->getBoundingBox(), juce::Parallelogram<float>({0.0f, 0.0f}, {60.0f, 0.0f}, {0.0f, 60.0f}))
            << state;
    }
}

TEST_F(LookAndFeelTest, FontsFromTheResourcesAndTheirFallbacks)
{
    if (!HaveShippedFonts())
        GTEST_SKIP() << "shipped fonts missing (fonts-inter, fonts-font-awesome)";
    {
        BaseLookAndFeel lookAndFeel("fonts");
        EXPECT_EQ(lookAndFeel.GetIconFont().getTypefaceName(), "FontAwesome");
        const juce::Font regular = lookAndFeel.GetRegularFont();
        EXPECT_EQ(regular.getTypefaceName(), "Inter");
        EXPECT_FLOAT_EQ(regular.getHeight(), regular.withPointHeight(32.0f).getHeight());
        lookAndFeel.ScaleDefaultFont(1.5f);
        EXPECT_FLOAT_EQ(lookAndFeel.GetDefaultFont().getHeight(), 1.5f * regular.getHeight());
        EXPECT_EQ(lookAndFeel.GetDefaultFont().getTypefaceName(), "Inter");
    }

    AFont::DestroyInstance();
    std::filesystem::remove(mTree.Path("fonts/Inter-Regular.otf"));
    std::filesystem::remove(mTree.Path("fonts/fontawesome-webfont.ttf"));
    BaseLookAndFeel lookAndFeel("fallbacks");
    mLog.Clear();
    EXPECT_FLOAT_EQ(lookAndFeel.GetIconFont().getHeight(), 15.0f);
    EXPECT_TRUE(mLog.Contains("Font fontawesome-webfont.ttf not existing on folder fonts/"));
    const juce::Font regular = lookAndFeel.GetRegularFont();
    EXPECT_EQ(regular.getTypefaceName(), juce::Font().getTypefaceName());
    EXPECT_FLOAT_EQ(regular.getHeight(), juce::Font().withPointHeight(32.0f).getHeight());
    EXPECT_TRUE(mLog.Contains("Font Inter-Regular.otf not existing on folder fonts/"));
    // Both fallbacks log the exception text as a plain line, without a source location.
    EXPECT_FALSE(mLog.Contains("ALookAndFeel.cpp:"));
}

TEST_F(LookAndFeelTest, ConfigurationMessages)
{
    BaseLookAndFeel component("component");
    struct Case
    {
        const char* xml;
        const char* message;
        const char* source = "Corvane::JuceCorvaneLib::BaseLookAndFeel::InitFromXML";
        int line = 0; ///< 0: the thrower's line is not fixed
    };
    const Case cases[] = {
        {R"(<lookandfeel><colour name="window-bg" value="#FF0000"/></lookandfeel>)",
         "Colour window-bg is not a part of the colors available for look'n'feel customization."},
        {R"(<lookandfeel><constants name="x" value="1"/></lookandfeel>)",
         "Attribute x not initialized on lookandfeel CTOR"},
        {R"(<lookandfeel><string name="y" value="a"/></lookandfeel>)",
         "Attribute y not initialized on lookandfeel <string>"},
        {R"(<lookandfeel><tag/></lookandfeel>)", "[XML] Invalid Node in LookAndFeel: tag"},
        {R"(<lookandfeel><colour value="#FF0000"/></lookandfeel>)", "Attribute (name) required not defined"},
        {R"(<lookandfeel><constants name="combo-roundedcorner"/></lookandfeel>)",
         "Attribute (value) required not defined"},
        {R"(<lookandfeel><xmlfile/></lookandfeel>)", "Attribute (filename) required not defined"},
        {R"(<lookandfeel><colour name="popupmenu-bg" value="nocolour"/></lookandfeel>)",
         "Attribute color malformed nocolour", "jucecorvanelib/src/AColour", 100},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.xml);
        ExpectLocatedText(ConfigError(component, mShared, c.xml), c.message, c.source, c.line);
    }

    // Accepted elements, and those before a failure keep their effect.
    ExpectLocatedText(ConfigError(component, mShared,
                                  R"(<lookandfeel><constants name="combo-roundedcorner" value="3.5"/>
                             <constants name="combo-txt-padding" value="abc"/>
                             <string name="popupmenu-tick-icon" value="T"/><user_togglebutton/>
                             <colour name="combobox-text" value="#102030"/><bad/></lookandfeel>)"),
                      "[XML] Invalid Node in LookAndFeel: bad",
                      "Corvane::JuceCorvaneLib::BaseLookAndFeel::InitFromXML");
    EXPECT_FLOAT_EQ(component.GetNumericParameter("combo-roundedcorner"), 3.5f);
    EXPECT_FLOAT_EQ(component.GetNumericParameter("combo-txt-padding"), 0.0f);
    EXPECT_EQ(component.GetTextParameter("popupmenu-tick-icon"), "T");
    EXPECT_FALSE(component.IsDefaultToggleDrawing());
    for (const int id : {juce::ComboBox::textColourId, juce::ComboBox::buttonColourId, juce::ComboBox::arrowColourId})
        EXPECT_EQ(component.findColour(id).getARGB(), 0xFF102030u) << std::hex << id;

    // The application look-and-feel writes any theme colour.
    ALookAndFeel& application = ALookAndFeel::GetInstance();
    XmlFixture theme(R"(<lookandfeel><colour name="window-bg" value="#010203"/>
                        <colour name="popupmenu-bg" value="#0A0B0C"/></lookandfeel>)");
    EXPECT_TRUE(application.InitFromXML(theme.Root(), mShared));
    EXPECT_EQ(AColour::Instance().GetColour("window-bg").getARGB(), 0xFF010203u);
    EXPECT_EQ(application.findColour(juce::PopupMenu::backgroundColourId).getARGB(), 0xFF0A0B0Cu);
    ExpectLocatedText(ConfigError(application, mShared,
                                  R"(<lookandfeel><colour name="nosuch" value="#000000"/></lookandfeel>)"),
                      "Colour nosuch not defined.", "Corvane::JuceCorvaneLib::AColour::SetColour");
}

TEST_F(LookAndFeelTest, IncludedFiles)
{
    BaseLookAndFeel lookAndFeel("files");
    mLog.Clear();
    EXPECT_EQ(ConfigError(lookAndFeel, mShared, R"(<lookandfeel><xmlfile filename="absent.xml"/></lookandfeel>)"),
              "no error");
    EXPECT_TRUE(mLog.HasMessage("gui", CLog::kInfo, "Read xmlfilecomponent "));

    mTree.Touch("noroot.xml", "<other/>");
    mTree.Touch("broken.xml", "<rootnode><lookandfeel>");
    mTree.Touch("self.xml", R"(<rootnode><lookandfeel><xmlfile filename="self.xml"/></lookandfeel></rootnode>)");
    mTree.Touch("good.xml", R"(<rootnode><lookandfeel><constants name="combo-two-triangles" value="1"/>
                               </lookandfeel></rootnode>)");
    const std::string root = mTree.Root() + "/";
    ExpectLocatedText(
        ConfigError(lookAndFeel, mShared, R"(<lookandfeel><xmlfile filename="noroot.xml"/></lookandfeel>)"),
        "Node (rootnode in file " + root + "noroot.xml) required not defined ",
        "jucecorvanelib/src/ALookAndFeel");
    ExpectLocatedText(
        ConfigError(lookAndFeel, mShared, R"(<lookandfeel><xmlfile filename="broken.xml"/></lookandfeel>)"),
        "Node (rootnode in file " + root + "broken.xml) required not defined ",
        "jucecorvanelib/src/ALookAndFeel");
    ExpectLocatedText(
        ConfigError(lookAndFeel, mShared, R"(<lookandfeel><xmlfile filename="self.xml"/></lookandfeel>)"),
        "Look-and-feel file " + root + "self.xml includes itself", "jucecorvanelib/src/ALookAndFeel");
    EXPECT_EQ(ConfigError(lookAndFeel, mShared, R"(<lookandfeel><xmlfile filename="good.xml"/></lookandfeel>)"),
              "no error");
    EXPECT_FLOAT_EQ(lookAndFeel.GetNumericParameter("combo-two-triangles"), 1.0f);
}

TEST_F(LookAndFeelTest, CopyTakesTheSharedColoursAndBaseParameters)
{
    BaseLookAndFeel source("source");
    XmlFixture xml(R"(<lookandfeel><colour name="popupmenu-separator-color" value="#123456"/>
                      <colour name="combobox-bg" value="#654321"/>
                      <constants name="popupmenu-item-height" value="20"/><user_togglebutton/></lookandfeel>)");
    source.InitFromXML(xml.Root(), mShared);
    source.setColour(juce::TooltipWindow::outlineColourId, juce::Colour(0xFF010101));
    source.SetDefaultFont(juce::Font(9.0f));

    BaseLookAndFeel copy("copy", source);
    for (const int id : BaseLookAndFeel::CopiedColourIds())
        EXPECT_EQ(copy.findColour(id), source.findColour(id)) << std::hex << id;
    EXPECT_EQ(BaseLookAndFeel::CopiedColourIds().size(), 28u);
    EXPECT_EQ(copy.findColour(PopupMenuSeparatorColourId), AColour::Instance().GetColour("popupmenu-separator-color"));
    EXPECT_FLOAT_EQ(copy.GetNumericParameter("popupmenu-item-height"), 20.0f);
    EXPECT_FALSE(copy.IsDefaultToggleDrawing());
    EXPECT_FLOAT_EQ(copy.GetDefaultFont().getHeight(), 9.0f);

    juce::LookAndFeel_V4 library;
    library.setColour(juce::ComboBox::backgroundColourId, juce::Colour(0xFF0F0F0F));
    BaseLookAndFeel fromLibrary("library", library);
    EXPECT_EQ(fromLibrary.findColour(juce::ComboBox::backgroundColourId).getARGB(), 0xFF0F0F0Fu);
    EXPECT_FLOAT_EQ(fromLibrary.GetNumericParameter("popupmenu-item-height"), 32.0f);
    EXPECT_TRUE(fromLibrary.IsDefaultToggleDrawing());
}

TEST_F(LookAndFeelTest, FixedDefaultColours)
{
    const BaseLookAndFeel lookAndFeel("defaults");
    const struct
    {
        int id;
        juce::uint32 argb;
    } fixed[] = {
        {0x1000100, 0xFF111111}, {0x1000102, 0xFFFFFFFF}, {0x1000103, 0xFF99B9E7}, {0x1000c00, 0x00000000},
        {0x1000281, 0xFFD3D3D3}, {0x1000200, 0xFF000000}, {0x1000205, 0xFF808080}, {0x1000206, 0xFFD3D3D3},
        {0x1000207, 0xFF555555}, {0x1000202, 0xFFFFFFFF}, {0x1000203, 0xFF000000}, {0x1000201, 0xFFFFFFFF},
        {0x1000204, 0xFFFFFFFF}, {0x1001b00, 0xFF103D6A}, {0x1001c00, 0xFFD3D3D3}, {0x1001c10, 0xFF9AE6FF},
        {0x1001700, 0x00000000},
    };
    for (const auto& f : fixed)
    {
        EXPECT_TRUE(lookAndFeel.isColourSpecified(f.id)) << std::hex << f.id;
        EXPECT_EQ(lookAndFeel.findColour(f.id).getARGB(), f.argb) << std::hex << f.id;
    }
}

TEST_F(LookAndFeelTest, DestroyingTheApplicationLookAndFeelResetsColoursAndFonts)
{
    XmlFixture xml(R"(<lookandfeel><colour name="popupmenu-bg" value="#FFFFFF"/></lookandfeel>)");
    ALookAndFeel::GetInstance().InitFromXML(xml.Root(), mShared);
    EXPECT_EQ(AColour::Instance().GetColour("popupmenu-bg").getARGB(), 0xFFFFFFFFu);
    AFont::GetInstance().GetFont("<Sans-Serif>");
    ALookAndFeel::DestroyInstance();
    EXPECT_FALSE(AFont::IsCreated());
    EXPECT_EQ(AColour::Instance().GetColour("popupmenu-bg").getARGB(), 0xFF2E3033u);
    EXPECT_EQ(AFont::GetInstance().GetFontName(juce::Font("Unasked", 10.0f, 0)), "Unasked");
}

TEST_F(LookAndFeelTest, GlowHelpers)
{
    BaseLookAndFeel lookAndFeel("glow");
    juce::Image canvas(juce::Image::ARGB, 60, 20, true, juce::SoftwareImageType());
    juce::Path line;
    line.startNewSubPath(10.0f, 10.0f);
    line.lineTo(50.0f, 10.0f);
    {
        juce::Graphics g(canvas);
        lookAndFeel.StrokePathWithGlow(g, line, 2.0f, 10.0f, juce::Colours::white);
    }
    EXPECT_EQ(canvas.getPixelAt(30, 10).getARGB(), 0xFFFFFFFFu); // the stroke
    // Within 2 pixels of the line the 0.4 and wider strokes overlap; at 4.5 only the widest.
    const int nearAlpha = canvas.getPixelAt(30, 7).getAlpha();
    const int farAlpha = canvas.getPixelAt(30, 14).getAlpha();
    EXPECT_GT(nearAlpha, farAlpha);
    EXPECT_NEAR(farAlpha, 5, 2); // 0.02 of 255
    EXPECT_EQ(canvas.getPixelAt(30, 17).getAlpha(), 0);
}

// The glow is four strokes, 1, 0.8, 0.65 and 0.4 times the glow width wide, at 0.02, 0.04, 0.06 and
// 0.1 of the colour's alpha, each over the wider ones, with curved joints and rounded ends.
TEST_F(LookAndFeelTest, GlowStrokeWidthsAlphasJointsAndEnds)
{
    BaseLookAndFeel lookAndFeel("glow");
    juce::Image canvas(juce::Image::ARGB, 320, 320, true, juce::SoftwareImageType());
    // Up the left side, then along the top: the corner at (60.5, 100.5) and the open end at
    // (240.5, 100.5), both pixel centres.
    juce::Path corner;
    corner.startNewSubPath(60.5f, 300.0f);
    corner.lineTo(60.5f, 100.5f);
    corner.lineTo(240.5f, 100.5f);
    {
        juce::Graphics g(canvas);
        lookAndFeel.StrokePathWithGlow(g, corner, 2.0f, 100.0f, juce::Colours::white);
    }
    const auto alpha = [&](int x, int y) { return canvas.getPixelAt(x, y).getAlpha(); };

    // Below the top line, just outside and just inside each stroke's half width (50, 40, 32.5, 20):
    // 5, 10, 15 and 26 of 255 laid over one another.
    struct Band
    {
        int distance;
        int alpha;
    };
    const Band bands[] = {{52, 0}, {48, 5}, {42, 5}, {38, 15}, {34, 15}, {31, 29}, {22, 29}, {18, 52}};
    for (const Band& band : bands)
        EXPECT_NEAR(alpha(150, 100 + band.distance), band.alpha, 1) << band.distance << " below the line";

    // Past the end: 45 along the line is within the widest stroke's round cap, 40 + 40 diagonally
    // (56.6) is not, where a square cap would reach.
    EXPECT_NEAR(alpha(285, 100), 5, 1);
    EXPECT_EQ(alpha(280, 60), 0);
    // Out of the corner: 30 + 30 diagonally (42.4) lies in the round joint, where a bevel cuts it off;
    // 40 + 40 (56.6) does not, where a mitre would reach.
    EXPECT_NEAR(alpha(30, 70), 5, 1);
    EXPECT_EQ(alpha(20, 60), 0);
}

// The line stroked over the glow has mitred joints and butt ends: with a glow narrower than the line,
// the line's square outer corner is filled and nothing shows a few pixels past its end.
TEST_F(LookAndFeelTest, GlowedLineHasMitredJointsAndButtEnds)
{
    BaseLookAndFeel lookAndFeel("glow");
    juce::Image canvas(juce::Image::ARGB, 320, 320, true, juce::SoftwareImageType());
    // Up x = 60, then along y = 100 to its end at x = 240: the line covers x 50..70 and y 90..110.
    juce::Path corner;
    corner.startNewSubPath(60.0f, 300.0f);
    corner.lineTo(60.0f, 100.0f);
    corner.lineTo(240.0f, 100.0f);
    {
        juce::Graphics g(canvas);
        lookAndFeel.StrokePathWithGlow(g, corner, 20.0f, 4.0f, juce::Colours::white);
    }
    const struct
    {
        int x, y;
        int alpha;
        const char* what;
    } points[] = {
        {51, 91, 255, "the outer corner, 12 from the joint: filled by a mitre, not by a curve or a bevel"},
        {235, 105, 255, "inside the line before its end"},
        {245, 100, 0, "5 past the end: reached by a square or round end"},
        {245, 108, 0, "5 past the end, near the edge"},
    };
    for (const auto& p : points)
        EXPECT_EQ(static_cast<int>(canvas.getPixelAt(p.x, p.y).getAlpha()), p.alpha) << p.what;
}
