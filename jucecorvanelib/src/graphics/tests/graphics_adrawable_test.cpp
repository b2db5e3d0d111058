/*
 * Checks how drawables turn XML attributes into shapes, borders, text and pixels. Most tests build
 * a Fixture from an attribute string, then compare its geometry or render it to a cleared 100 by
 * 40 image and probe single pixels. Probes of painted places often accept an alpha slightly below
 * 255, to allow for rounding at antialiased edges. The image tests run on a temporary resource
 * tree and drop the shared image manager before and after each test. Others go through the
 * attribute description and compare defaults, getters, setters and parsers.
 */
#include "jucecorvanelib/src/graphics/CorvaneImageManager.h"
#include "jucecorvanelib/src/graphics/ADrawable.h"
#include "jucecorvanelib/src/graphics/DrawableImage.h"
#include "helpers/DrawableTools.h"
#include "helpers/ShippedFonts.h"
#include "jucecorvanelib/src/graphics/AFont.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/TempTree.h"

#include "jucecorvanelib/src/Utils/tests/helpers/XmlFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;

namespace
{

/// A drawable over (0, 0, 100, 40) read from one element's attributes.
struct Fixture
{
    // The parent is linked before the attributes are read. It is held by pointer, so it has to
    // outlive this fixture.
    explicit Fixture(const std::string& attributes, ADrawable* parent = nullptr)
    {
        if (parent != nullptr)
            mDrawable.SetParent(parent);
        mDrawable.SetArea({0, 0, 100, 40});
        mDrawable.SetBounds({0, 0, 100, 40});
        // The attributes are pasted into the element as they are, so they must be valid XML, here
        // with single quotes. The document is gone when the constructor returns, and the drawable
        // then works from the values it read. The bounds are not read from it, as the last
        // argument of InitFromXML is false.
        XmlFixture xml("<e " + attributes + "/>");
        mDrawable.InitFromXML(xml.Root(), nullptr, mShared, "", false);
    }
    juce::Image Render()
    {
        // Cleared on creation, so alpha 0 at a pixel proves that nothing was painted there.
        juce::Image image(juce::Image::ARGB, 100, 40, true, juce::SoftwareImageType());
        juce::Graphics g(image);
        mDrawable.Draw(g);
        return image;
    }
    BasicShared mShared;
    ADrawable mDrawable;
};

} // namespace

TEST(ADrawableSides, Table)
{
    // The masks show the bits: "tb" is 3, "TL" is 5 and "tbl" is 7, so top is 1, bottom 2 and left
    // 4, which leaves 8 for right in the full mask 15. "1" and "a" select the whole set, while the
    // number 2 selects nothing.
    const std::pair<const char*, int> good[] = {{"1", 15}, {"0", 0},  {"2", 0},
                                                {"TL", 5}, {"a", 15}, {"tb", 3}};
    for (const auto& [text, mask] : good)
        EXPECT_EQ(ADrawable::GetSidesFromAttribute(text, "d", 2), mask) << text;
    EXPECT_EQ(ADrawable::GetSidesFromAttribute("tbl", "d", 3), 7);
    // The last argument is the largest number of letters allowed. Three letters fail here with a
    // limit of 2, although the row above accepts "tbl" with a limit of 3.
    ExpectLocatedText(ErrorOf([] { ADrawable::GetSidesFromAttribute("tlr", "d", 2); }),
                      "Bad corner flag for drawable d: \"tlr\".",
                      "Corvane::JuceCorvaneLib::ADrawable::GetSidesFromAttribute");
    ExpectLocatedText(ErrorOf([] { ADrawable::GetSidesFromAttribute("tblr", "d", 3); }),
                      "Bad corner flag for drawable d: \"tblr\".",
                      "Corvane::JuceCorvaneLib::ADrawable::GetSidesFromAttribute");
    // The length is acceptable here, so the complaint names the single unknown letter.
    ExpectLocatedText(ErrorOf([] { ADrawable::GetSidesFromAttribute("tx", "d", 2); }),
                      "Unknown Corner flag 'x' for drawable d: \"tx\".",
                      "Corvane::JuceCorvaneLib::ADrawable::GetSidesFromAttribute");
    for (const char* text : {"tlr", "tx"})
        EXPECT_EQ(LocationOf([&] { ADrawable::GetSidesFromAttribute(text, "d", 2); }),
                  "Corvane::JuceCorvaneLib::ADrawable::GetSidesFromAttribute")
            << text;
}

TEST(ADrawableShapes, CornersOffsetsAndInnerArea)
{
    {
        // The letters name sides, not one corner: a corner is rounded when it touches the top or
        // the left, which leaves just the bottom-right one square.
        Fixture f("rounded-corners='tl' rounded-corners-size='10' bg-color='#ffffff'");
        const juce::Image image = f.Render();
        EXPECT_EQ(image.getPixelAt(0, 0).getAlpha(), 0) << "top-left rounded";
        EXPECT_EQ(image.getPixelAt(99, 0).getAlpha(), 0) << "top-right rounded";
        EXPECT_EQ(image.getPixelAt(0, 39).getAlpha(), 0) << "bottom-left rounded";
        EXPECT_GT(image.getPixelAt(99, 39).getAlpha(), 250) << "bottom-right square";
    }
    {
        Fixture f("rounded-corners-size='4' bg-color='#ffffff'");
        // A corner size without a choice of corners rounds the four of them.
        EXPECT_EQ(f.mDrawable.GetRoundedCorners(), 15);
    }
    {
        // With a visible border the fill's corners grow by the thickness: 12 instead of 10.
        Fixture f(
            "rounded-corners='1' rounded-corners-size='10' border-thickness='2' border-color='#000000'");
        const Shape shape = f.mDrawable.GetShape();
        ASSERT_EQ(shape.mKind, Shape::kPath);
        EXPECT_FALSE(shape.mPath.contains(2.5f, 2.5f)) << "inside a 10 corner, outside a 12 one";
        EXPECT_TRUE(shape.mPath.contains(12.0f, 12.0f));
        EXPECT_EQ(f.mDrawable.GetBorderShape().mKind, Shape::kPath);
    }
    {
        Fixture f("border-offset='3'");
        // The offset is taken from both ends of each axis: 100 - 6 = 94 and 40 - 6 = 34.
        EXPECT_EQ(f.mDrawable.GetShape().mRect, juce::Rectangle<float>(3, 3, 94, 34));
    }
    {
        Fixture f("border-thickness='2' border-color='#000000'");
        EXPECT_TRUE(f.mDrawable.IsBorderVisible());
        // The area inside the border is the shape less the thickness on each side: 100 - 4 = 96
        // and 40 - 4 = 36.
        EXPECT_EQ(f.mDrawable.GetBorderShape().mRect, juce::Rectangle<float>(2, 2, 96, 36));
    }
    {
        // A transparent border is not drawn and leaves the shape alone.
        Fixture f("border-thickness='2' border-color='#00000000' rounded-corners-size='10'");
        EXPECT_FALSE(f.mDrawable.IsBorderVisible());
        // With radius 10 the corner circle is centred on (10, 10). The point (2, 2) is 11.3 away
        // and so outside the shape, while (4, 4) is 8.5 away and inside.
        EXPECT_FALSE(f.mDrawable.GetShape().mPath.contains(2.0f, 2.0f));
        EXPECT_TRUE(f.mDrawable.GetShape().mPath.contains(4.0f, 4.0f));
    }
}

TEST(ADrawableShapes, OpenSidesGiveRowsAtTheCentreLine)
{
    Fixture f("border-style='tb' border-thickness='2' border-color='#ffffff'");
    // The path runs along the middle of the 2-wide stroke, at y 1 and y 39. Its ends meet no side,
    // so they reach the edges at x 0 and x 100.
    const Shape path = f.mDrawable.ComputeBorderPath();
    EXPECT_EQ(path.mPath.getBounds(), juce::Rectangle<float>(0, 1, 100, 38));
    const juce::Image image = f.Render();
    // The strokes cover y 0 to 2 and 38 to 40, so rows 0 and 39 are fully painted. Row 20 stays
    // empty even at x 0 and x 99, because the left and right sides are not drawn.
    for (const int x : {0, 50, 99})
    {
        EXPECT_GT(image.getPixelAt(x, 0).getAlpha(), 250) << x;
        EXPECT_GT(image.getPixelAt(x, 39).getAlpha(), 250) << x;
        EXPECT_EQ(image.getPixelAt(x, 20).getAlpha(), 0) << x;
    }
}

namespace
{

/// The path's elements, "M x y", "L x y", "C x1 y1 x2 y2 x3 y3" and "Z", coordinates to 1/100.
std::string Elements(const juce::Path& path)
{
    // Turns a path into text, so that a whole outline can be compared in one assertion and a
    // failure shows both versions. The stream's default format drops trailing zeros: 89 is written
    // "89" and 9.55 stays "9.55".
    std::ostringstream out;
    // Rounding to hundredths hides float noise and still separates coordinates that differ by a
    // few hundredths.
    const auto put = [&out](float v) { out << ' ' << std::round(v * 100.0f) / 100.0f; };
    juce::Path::Iterator it(path);
    while (it.next())
    {
        // The stream position is 0 before the first element, so the separator goes between
        // elements and not in front.
        if (out.tellp() > 0)
            out << ' ';
        switch (it.elementType)
        {
            case juce::Path::Iterator::startNewSubPath: out << 'M'; put(it.x1); put(it.y1); break;
            case juce::Path::Iterator::lineTo: out << 'L'; put(it.x1); put(it.y1); break;
            case juce::Path::Iterator::quadraticTo: out << 'Q'; put(it.x1); put(it.y1); put(it.x2); put(it.y2); break;
            case juce::Path::Iterator::cubicTo:
                out << 'C';
                for (const float v : {it.x1, it.y1, it.x2, it.y2, it.x3, it.y3})
                    put(v);
                break;
            case juce::Path::Iterator::closePath: out << 'Z'; break;
        }
    }
    return out.str();
}

} // namespace

// Over (0, 0, 100, 40) with thickness 2 the centre line is L = 1, T = 1, Rt = 99, B = 39.
TEST(ADrawableShapes, OpenSidesRoundAndJoinTheirCorners)
{
    struct Case
    {
        const char* attributes;
        const char* elements;
    };
    // The control points lie 0.45 of the radius from the corner. At corner (99, 1) with radius 10
    // that gives 99 - 4.5 = 94.5 and 1 + 4.5 = 5.5. With rx 30 and ry 19 it gives 99 - 13.5 = 85.5
    // and 1 + 8.55 = 9.55. The radius is used as given here and does not grow by the thickness as
    // the fill's does.
    const Case cases[] = {
        // Top then right, all corners rounded by 10: one subpath through the top-right curve; the
        // top-left and bottom-right curves are left out (their other sides are not drawn).
        {"border-style='tr' rounded-corners='1' rounded-corners-size='10'",
         "M 11 1 L 89 1 C 94.5 1 99 5.5 99 11 L 99 11 L 99 29"},
        // Bottom then left: the bottom-left curve joins them.
        {"border-style='bl' rounded-corners='1' rounded-corners-size='10'",
         "M 89 39 L 11 39 C 5.5 39 1 34.5 1 29 L 1 29 L 1 11"},
        // A radius above half the height: ry = 19, rx stays 30.
        {"border-style='tr' rounded-corners='1' rounded-corners-size='30'",
         "M 31 1 L 69 1 C 85.5 1 99 9.55 99 20 L 99 20 L 99 20"},
        // Only the right-hand corners rounded, the right side left out: the top and bottom stop
        // short of those corners, the left joins the bottom square and ends at the top's start.
        {"border-style='tbl' rounded-corners='r' rounded-corners-size='10'",
         "M 1 1 L 89 1 M 89 39 L 1 39 L 1 39 L 1 1"},
        // Unrounded ends that meet no side reach half the thickness beyond the corner.
        {"border-style='r'", "M 99 0 L 99 40"},
        {"border-style='lt'", "M 1 1 L 100 1 M 1 40 L 1 1"},
    };
    for (const Case& c : cases)
    {
        // The colour does not affect the path, but an opaque one makes the border visible.
        Fixture f(std::string(c.attributes) + " border-thickness='2' border-color='#ffffff'");
        EXPECT_EQ(Elements(f.mDrawable.ComputeBorderPath().mPath), c.elements) << c.attributes;
    }

    // On pixels: the joined curve leaves the outer corner empty and passes inside it.
    Fixture f("border-style='tr' rounded-corners='1' rounded-corners-size='10' border-thickness='2' "
              "border-color='#ffffff'");
    const juce::Image image = f.Render();
    // The curve is centred on (89, 11) and the stroke covers distances 9 to 11 from there. The
    // middle of pixel (99, 0) is 14.8 away and stays empty, while that of (96, 4) is 9.9 away, on
    // the centre line. The looser limit of 100 allows for partly covered pixels.
    EXPECT_EQ(image.getPixelAt(99, 0).getAlpha(), 0);
    EXPECT_GT(image.getPixelAt(96, 4).getAlpha(), 100);
    EXPECT_GT(image.getPixelAt(99, 20).getAlpha(), 250);
    EXPECT_EQ(image.getPixelAt(1, 20).getAlpha(), 0);
}

TEST(ADrawableShapes, ATwentiethThicknessCountsAsATenthEverywhere)
{
    Fixture f("border-thickness='0.05' border-color='#ffffff'");
    EXPECT_TRUE(f.mDrawable.IsBorderVisible());
    // With the thickness counted as 0.1, the inner area starts at 0.1 and is 99.8 by 39.8. The
    // stroke's centre line lies half of that inside the bounds, at 0.05, 99.95 and 39.95.
    const juce::Rectangle<float> inner = f.mDrawable.GetBorderShape().mRect;
    const juce::Rectangle<float> stroke = f.mDrawable.ComputeBorderPath().mPath.getBounds();
    const std::pair<float, float> values[] = {
        {inner.getX(), 0.1f},     {inner.getY(), 0.1f},       {inner.getWidth(), 99.8f}, {inner.getHeight(), 39.8f},
        {stroke.getX(), 0.05f},   {stroke.getY(), 0.05f},     {stroke.getRight(), 99.95f},
        {stroke.getBottom(), 39.95f}};
    for (size_t i = 0; i < std::size(values); ++i)
        EXPECT_NEAR(values[i].first, values[i].second, 1e-4f) << i;

    // The fill's corners grow by the tenth too.
    Fixture rounded("border-thickness='0.05' border-color='#ffffff' rounded-corners='1' rounded-corners-size='10'");
    // The same drawable with the thickness written as 0.1. Equal outlines mean that both radii
    // grew from 10 to 10.1.
    Fixture reference("border-thickness='0.1' border-color='#ffffff' rounded-corners='1' rounded-corners-size='10'");
    EXPECT_EQ(Elements(rounded.mDrawable.GetShape().mPath), Elements(reference.mDrawable.GetShape().mPath));
}

TEST(ADrawableShapes, FillShapeFillsThePlainColour)
{
    // Pixels are listed with the ARGB value expected there, 0 where the shape must not reach.
    struct Case
    {
        const char* attributes;
        juce::uint32 colour;
        std::vector<std::pair<juce::Point<int>, juce::uint32>> pixels;
    };
    // With offset 3 the shape covers x 3 to 97 and y 3 to 37, so (96, 36) is its last pixel and
    // (97, 37) the first one beyond it. With rounded corners, (50, 0) lies on the straight part of
    // the top edge and is filled.
    const Case cases[] = {
        // The given colour, not the background's.
        {"bg-color='#0000ff'", 0xFFFF0000u, {{{0, 0}, 0xFFFF0000u}, {{99, 39}, 0xFFFF0000u}}},
        {"rounded-corners='1' rounded-corners-size='10'",
         0xFFFF0000u,
         {{{0, 0}, 0u}, {{99, 39}, 0u}, {{50, 20}, 0xFFFF0000u}, {{50, 0}, 0xFFFF0000u}}},
        {"border-offset='3'", 0xFFFF0000u, {{{2, 2}, 0u}, {{3, 3}, 0xFFFF0000u}, {{96, 36}, 0xFFFF0000u}, {{97, 37}, 0u}}},
        {"", 0x80FF0000u, {{{50, 20}, 0x80FF0000u}}},
    };
    for (const Case& c : cases)
    {
        Fixture f(c.attributes);
        juce::Image image(juce::Image::ARGB, 100, 40, true, juce::SoftwareImageType());
        {
            // The graphics context ends with this scope, so drawing is finished before the pixels
            // are read.
            juce::Graphics g(image);
            f.mDrawable.FillShape(g, juce::Colour(c.colour));
        }
        for (const auto& [at, argb] : c.pixels)
        {
            const juce::Colour pixel = image.getPixelAt(at.x, at.y);
            EXPECT_EQ(pixel.getAlpha(), juce::Colour(argb).getAlpha()) << c.attributes << " at " << at.toString();
            // JUCE stores ARGB pixels premultiplied by alpha, so the colour of a half-transparent
            // pixel may come back slightly changed. The full colour is therefore compared at
            // opaque pixels, the alpha at the others as well.
            if (pixel.getAlpha() == 0xFF)
            {
                EXPECT_EQ(pixel.getARGB(), argb) << c.attributes << " at " << at.toString();
            }
        }
    }
}

TEST(ADrawableShapes, DrawOutlineStrokesTheBorderPathThicknessWide)
{
    // Red is the outline's colour and the border's own is green, so a mix-up of the two would show
    // in the probes.
    const auto outline = [](ADrawable& drawable, juce::Rectangle<float> rect)
    {
        juce::Image image(juce::Image::ARGB, 100, 40, true, juce::SoftwareImageType());
        juce::Graphics g(image);
        drawable.DrawOutline(g, juce::Colours::red, 4.0f, rect);
        return image;
    };
    const auto red = [](juce::Colour pixel) { return pixel.getAlpha() > 250 && pixel.getRed() > 250 && pixel.getGreen() == 0; };
    // At UI scale 2 the stroke is still exactly 4 wide; the border's own colour and thickness
    // play no part.
    for (const float scale : {1.0f, 2.0f})
    {
        Fixture f("border-thickness='2' border-color='#00ff00'");
        test::FixedScaleOwner owner(scale);
        f.mDrawable.SetOwnerComponent(&owner);
        const juce::Image image = outline(f.mDrawable, {10, 10, 60, 20});
        // The rectangle spans x 10 to 70 and y 10 to 30, and the 4-wide stroke lies inside it. Its
        // bands are columns 10 to 13 and 66 to 69 and rows 10 to 13 and 26 to 29; the probes sit
        // on band edges.
        for (const auto& [x, y] : {std::pair{10, 20}, {13, 20}, {66, 20}, {69, 20}, {40, 10}, {40, 13}, {40, 29}})
            EXPECT_TRUE(red(image.getPixelAt(x, y))) << scale << ": " << x << "," << y;
        // The neighbours just outside and just inside the bands, plus points well away from them.
        // A stroke scaled to 8 would paint some of these.
        for (const auto& [x, y] : {std::pair{9, 20}, {14, 20}, {65, 20}, {70, 20}, {40, 14}, {40, 20}, {5, 5}})
            EXPECT_EQ(image.getPixelAt(x, y).getAlpha(), 0) << scale << ": " << x << "," << y;
    }
    // Without a positive rectangle the drawable's bounds.
    Fixture f("border-thickness='2' border-color='#00ff00'");
    // An empty rectangle and one with a position but no width. Both fall back to the bounds, where
    // the bands are columns 0 to 3 and 96 to 99 and rows 0 to 3 and 36 to 39.
    for (const juce::Rectangle<float> none : {juce::Rectangle<float>(), juce::Rectangle<float>(10, 10, 0, 20)})
    {
        const juce::Image image = outline(f.mDrawable, none);
        EXPECT_TRUE(red(image.getPixelAt(0, 20)));
        EXPECT_TRUE(red(image.getPixelAt(3, 20)));
        EXPECT_EQ(image.getPixelAt(4, 20).getAlpha(), 0);
        EXPECT_TRUE(red(image.getPixelAt(99, 20)));
        EXPECT_TRUE(red(image.getPixelAt(50, 39)));
    }
    // The border's dash length is the outline's too.
    Fixture dashed("border-thickness='2' border-color='#00ff00' border-dash-length='5'");
    const juce::Image image = outline(dashed.mDrawable, {10, 10, 60, 20});
    int painted = 0;
    // Row 11 lies within the top band, and the columns 15 to 64 keep clear of the vertical bands.
    // Of these 50 pixels 11 to 39 must be painted, which neither a solid line nor a missing one
    // would give.
    for (int x = 15; x < 65; ++x)
        painted += image.getPixelAt(x, 11).getAlpha() > 128 ? 1 : 0;
    EXPECT_GT(painted, 10);
    EXPECT_LT(painted, 40);
}

TEST(ADrawableRead, BorderSwitchStatesAndTextWidth)
{
    {
        Fixture on("border-thickness='2' border-color='#ffffff'");
        EXPECT_GT(on.Render().getPixelAt(50, 0).getAlpha(), 250);
        // The switch wins over a thickness and colour that would otherwise show.
        Fixture off("border-thickness='2' border-color='#ffffff' border='0'");
        EXPECT_EQ(off.Render().getPixelAt(50, 0).getAlpha(), 0);
    }
    // A hover drawable stating only the background draws the normal one's border and text.
    Fixture normal("border-thickness='2' border-color='#ff0000' text='III' text-color='#00ff00' "
                   "text-fontsize='30' text-x='0' "
                   "bg-color='#0000ff'");
    // The normal drawable is declared first, so it is still alive when the hover one is destroyed.
    Fixture hover("bg-color='#ffffff'", &normal.mDrawable);
    const juce::Image image = hover.Render();
    // Red is the parent's border, while white at (5, 20) is the hover's own background and not the
    // parent's blue.
    EXPECT_EQ(image.getPixelAt(50, 0).getARGB(), 0xFFFF0000u);
    EXPECT_EQ(image.getPixelAt(5, 20).getARGB(), 0xFFFFFFFFu);
    bool green = false;
    // The exact place of the strokes depends on the font, so the middle row is searched from x 30
    // to 69. The low blue value is needed because the white background also has a high green
    // value.
    for (int x = 30; x < 70; ++x)
        green =
            green || (image.getPixelAt(x, 20).getGreen() > 200 && image.getPixelAt(x, 20).getBlue() < 100);
    EXPECT_TRUE(green);

    const AttributesDescription& description = hover.mDrawable.GetAttributesDescription();
    // A negative width given to the setter is stored as 0.
    description.GetAttributeInfo("text-w").mSetter(hover.mDrawable, AttributeValue(-5.0));
    EXPECT_EQ(hover.mDrawable.Text().GetBounds().getWidth(), 0.0f);
    // The setter is reached through the outer drawable's description and the result is read from
    // its background part, which shows that the entry is passed on.
    description.GetAttributeInfo("bg-color").mSetter(hover.mDrawable, AttributeValue(juce::Colours::black));
    EXPECT_EQ(hover.mDrawable.Background().GetColour().getARGB(), juce::Colours::black.getARGB());
    // The error comes out of the Fixture constructor. The drawable has no name when it is read,
    // hence the gap before the colon.
    ExpectLocatedText(ErrorOf([] { Fixture bad("rounded-corners='tlr'"); }),
                      "Bad corner flag for drawable : \"tlr\".",
                      "Corvane::JuceCorvaneLib::ADrawable::GetSidesFromAttribute");

    // The review sheet of the composite fixtures.
    const char* out = std::getenv("TEST_OUTPUT_DIR");
    // The environment variable chooses the folder, and without it the sheet goes below the build
    // directory.
    const std::filesystem::path folder =
        out != nullptr ? out : std::filesystem::path(TESSARO_BINARY_DIR) / "test-output";
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "graphics_adrawable_sheet.png";
    // juce::FileOutputStream appends to an existing file, so a PNG from an earlier run would
    // otherwise stay in front of the new one.
    std::filesystem::remove(file);
    juce::FileOutputStream stream(juce::File(file.string()));
    ASSERT_TRUE(stream.openedOk());
    EXPECT_TRUE(juce::PNGImageFormat().writeImageToStream(image, stream));
}

// ---- Image drawable ------------------------------------------------------------------------------

namespace
{

// Writes a square image in one colour. The pixels are not initialised on creation, so the clear
// has to cover the whole image. The stream closes on return, and the file is complete when a
// drawable asks for it.
void WritePng(const std::string& path, int size, juce::Colour colour)
{
    juce::Image image(juce::Image::ARGB, size, size, false, juce::SoftwareImageType());
    image.clear(image.getBounds(), colour);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    juce::FileOutputStream stream{juce::File(juce::String(path))};
    juce::PNGImageFormat().writeImageToStream(image, stream);
}

// Gives each test its own resource folder holding tile.png, a red square of 10 by 10 pixels.
class ImageDrawable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folder is switched first and the manager dropped after it, so the next use creates a
        // manager that has seen nothing of an earlier folder.
        Resources::GetInstance().SetResourcesFolder(mTree.Root());
        CorvaneImageManager::DestroyInstance();
        WritePng(mTree.Path("tile.png"), 10, juce::Colours::red);
    }
    // Keeps images of this temporary tree from being found by later tests.
    void TearDown() override { CorvaneImageManager::DestroyInstance(); }

    juce::Image Render(DrawableImage& drawable)
    {
        juce::Image image(juce::Image::ARGB, 60, 40, true, juce::SoftwareImageType());
        juce::Graphics g(image);
        drawable.Draw(g);
        return image;
    }
    // May be called repeatedly on one drawable, which the tests use to see what a second reading
    // keeps or changes.
    void Read(DrawableImage& drawable, const std::string& attributes)
    {
        XmlFixture xml("<e " + attributes + "/>");
        drawable.InitFromXML(xml.Root(), nullptr, mShared, "", false);
    }

    TempTree mTree;
    BasicShared mShared;
};

} // namespace

TEST_F(ImageDrawable, StretchedClippedOnlyWithAPositiveCornerSize)
{
    DrawableImage drawable;
    drawable.SetArea({0, 0, 60, 40});
    drawable.SetBounds({10, 10, 40, 20});
    // The tile is stretched over x 10 to 50 and y 10 to 30, so (10, 10) and (49, 29) are its first
    // and last pixels, and columns 9 and 50 stay empty. Rounding is requested here, but without a
    // size there is nothing to clip.
    Read(drawable, "bg-image='tile.png' rounded-corners='1'");
    juce::Image image = Render(drawable);
    EXPECT_EQ(image.getPixelAt(10, 10).getARGB(), 0xFFFF0000u) << "not clipped with size 0";
    EXPECT_EQ(image.getPixelAt(49, 29).getARGB(), 0xFFFF0000u);
    EXPECT_EQ(image.getPixelAt(9, 10).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(50, 20).getAlpha(), 0);

    Read(drawable, "bg-image='tile.png' rounded-corners='1' rounded-corners-size='8'");
    image = Render(drawable);
    // The clipped corner is centred on (18, 18) with radius 8. The middle of pixel (10, 10) is
    // 10.6 away and so cut off.
    EXPECT_EQ(image.getPixelAt(10, 10).getAlpha(), 0) << "clipped corner";
    EXPECT_EQ(image.getPixelAt(30, 20).getARGB(), 0xFFFF0000u);
}

TEST_F(ImageDrawable, UnknownNameKeepsEmptyClears)
{
    DrawableImage drawable;
    Read(drawable, "bg-image='tile.png'");
    // The later comparison uses the name as the drawable reports it, so the test does not depend
    // on its form.
    const std::string name = drawable.GetImageName();
    EXPECT_FALSE(name.empty());
    Read(drawable, "bg-image='missing.png'");
    EXPECT_EQ(drawable.GetImageName(), name);
    Read(drawable, "bg-image=''");
    EXPECT_EQ(drawable.GetImageName(), "");
    // A new drawable has no earlier image to keep, so the unknown name leaves it without one.
    DrawableImage fresh;
    Read(fresh, "bg-image='missing.png'");
    EXPECT_EQ(fresh.GetImageName(), "");
}

TEST(ADrawableRead, UnprefixedShortFormsReachTheTextAndBackground)
{
    // Each row pairs attributes with a condition on the drawable's text or background part. The
    // names lack the longer "text-" forms, and the row with underline='2' shows that a number
    // other than 1 also counts as true.
    const struct
    {
        const char* attributes;
        std::function<bool(ADrawable&)> holds;
    } cases[] = {
        {"fontsize='21'", [](ADrawable& d) { return d.Text().GetFontSize() == 21.0f; }},
        {"ellipsize='1'", [](ADrawable& d) { return d.Text().GetEllipsize(); }},
        {"underline='2'", [](ADrawable& d) { return d.Text().GetUnderline(); }},
        {"uppercase='1'", [](ADrawable& d) { return d.Text().GetCaseMode() == TextDrawable::kUpperCase; }},
        {"text-spacing='3'", [](ADrawable& d) { return d.Text().GetCharSpacing() == 3.0f; }},
        {"text-fitted='1' fitted-max-lines='3'", [](ADrawable& d) { return d.Text().GetFittedMaxLines() == 3; }},
        {"text-fitted='1' fitted-horizontal-squeeze='0.5'",
         [](ADrawable& d) { return d.Text().GetFittedMinHorizontalScale() == 0.5f; }},
        // Only read in fitted mode.
        {"fitted-max-lines='3'", [](ADrawable& d) { return d.Text().GetFittedMaxLines() == 1000; }},
        // The gradient is kept for the background without switching its flag on.
        {"gradient-color='0,#ffff0000;1,#ff0000ff'",
         [](ADrawable& d) {
             // Checks both halves: the stops are stored on the drawable itself, yet the gradient
             // is not switched on.
             return d.Background().OwnGradient().has_value() &&
                    !d.Background().IsGradientEnabled();
         }},
    };
    for (const auto& c : cases)
    {
        Fixture fixture(c.attributes);
        EXPECT_TRUE(c.holds(fixture.mDrawable)) << c.attributes;
    }
    // The defaults, for contrast: none of the above holds on a bare drawable.
    Fixture bare("");
    EXPECT_EQ(bare.mDrawable.Text().GetFontSize(), 14.0f);
    EXPECT_FALSE(bare.mDrawable.Text().GetEllipsize());
    EXPECT_FALSE(bare.mDrawable.Text().GetUnderline());
    EXPECT_NE(bare.mDrawable.Text().GetCaseMode(), TextDrawable::kUpperCase);
    EXPECT_FALSE(bare.mDrawable.Background().OwnGradient().has_value());
    // "uppercase" 0 turns the case mode back off.
    Fixture lower("text-uppercase='1' uppercase='0'");
    EXPECT_EQ(lower.mDrawable.Text().GetCaseMode(), TextDrawable::kCaseNone);
}

TEST(ADrawableShapes, BorderVisibilityRules)
{
    // The first three rows differ in the sides alone: '0' draws none and hides the border, while
    // one side is enough to show it. In the gradient rows the first two hex digits are the alpha,
    // so #00ff0000 is invisible and #80ff0000 half transparent.
    const struct
    {
        const char* attributes;
        bool visible;
    } cases[] = {
        {"border-thickness='2' border-color='#ffffff'", true},
        {"border-thickness='2' border-color='#ffffff' border-style='0'", false},
        {"border-thickness='2' border-color='#ffffff' border-style='t'", true},
        // With the gradient on, a stop with some alpha is enough, whatever the plain colour.
        {"border-thickness='2' border-color='#00000000' border-gradient='1' "
         "border-gradient-color='0,#00ff0000;1,#80ff0000'",
         true},
        {"border-thickness='2' border-color='#ffffff' border-gradient='1' "
         "border-gradient-color='0,#00ff0000;1,#00ff0000'",
         false},
        // Exactly one stop, transparent: the plain colour decides.
        {"border-thickness='2' border-color='#ffffff' border-gradient='1' border-gradient-color='#00ff0000'", true},
        {"border-thickness='2' border-color='#00000000' border-gradient='1' border-gradient-color='#00ff0000'",
         false},
        // No stops at all: nothing to draw with, even over an opaque colour.
        {"border-thickness='2' border-color='#ffffff' border-gradient='1'", false},
    };
    for (const auto& c : cases)
    {
        Fixture f(c.attributes);
        EXPECT_EQ(f.mDrawable.IsBorderVisible(), c.visible) << c.attributes;
    }
}

TEST(ADrawableShapes, BorderShapeOfAPathIsScaledAboutTheOriginThenMoved)
{
    // Offset 3 puts the rounded path at (3, 3, 94, 34); t = 2 scales it by (1 - 4/94, 1 - 4/34)
    // about (0, 0) and moves it by (2, 2), which is not an inset of 2.
    Fixture f("rounded-corners='1' rounded-corners-size='10' border-offset='3' border-thickness='2' "
              "border-color='#000000'");
    const Shape inner = f.mDrawable.GetBorderShape();
    ASSERT_EQ(inner.mKind, Shape::kPath);
    // The factors are about 0.957 and 0.882, which puts the inner area at (4.87, 4.65). An inset
    // of 2 would start at (5, 5), so the position tells the two apart, while the size is 90 by 30
    // either way.
    const float sx = 1.0f - 4.0f / 94.0f, sy = 1.0f - 4.0f / 34.0f;
    const juce::Rectangle<float> expected(3.0f * sx + 2.0f, 3.0f * sy + 2.0f, 94.0f * sx, 34.0f * sy);
    EXPECT_NEAR(inner.mRect.getX(), expected.getX(), 1e-4);
    EXPECT_NEAR(inner.mRect.getY(), expected.getY(), 1e-4);
    EXPECT_NEAR(inner.mRect.getWidth(), 90.0f, 1e-4);
    EXPECT_NEAR(inner.mRect.getHeight(), 30.0f, 1e-4);
    // For a path shape mRect holds the bounds of the path, so the two must stay equal through
    // scaling and moving.
    EXPECT_EQ(inner.mPath.getBounds(), inner.mRect);
}

TEST(ADrawableRead, OwnAttributeEntries)
{
    Fixture f("");
    ADrawable& d = f.mDrawable;
    const AttributesDescription& description = d.GetAttributesDescription();
    const auto info = [&](const char* name) -> const AttributeInfo& { return description.GetAttributeInfo(name); };

    // The flag marks the title as an attribute that is not copied. It can still be set and read
    // like the others.
    EXPECT_NE(info("title").mFlags & AttributeInfo::kNotCopied, 0u);
    info("title").mSetter(d, AttributeValue("Named"));
    EXPECT_EQ(info("title").mGetter(d).ToStringView(), "Named");

    // Lengths: the setter takes pixels at the current scale, the stored value is in design units.
    for (const char* name : {"rounded-corners-size", "border-offset"})
    {
        // At scale 2 the 10 pixels are stored as 5, and lowering the owner's scale to 1 makes the
        // getter return 5.
        test::FixedScaleOwner owner(2.0f);
        d.SetOwnerComponent(&owner);
        EXPECT_EQ(info(name).mDefault.ToDouble(), 0.0) << name;
        info(name).mSetter(d, AttributeValue(10.0));
        EXPECT_EQ(info(name).mGetter(d).ToDouble(), 10.0) << name;
        owner.mScale = 1.0f;
        EXPECT_EQ(info(name).mGetter(d).ToDouble(), 5.0) << name;
        // The owner ends with this pass of the loop, so the drawable must let go of its pointer
        // first.
        d.SetOwnerComponent(nullptr);
    }

    // 36 is horizontally centred (4) plus vertically centred (32). The getter of an unset drawable
    // must agree with the stated default.
    EXPECT_EQ(static_cast<int>(info("text-justify").mDefault), 36);
    EXPECT_EQ(static_cast<int>(info("text-justify").mGetter(d)), 36);
    // The parser turns the letters into flags without touching the drawable.
    EXPECT_EQ(static_cast<int>(info("text-justify").mParser("text-justify", "tl")),
              juce::Justification::left | juce::Justification::top);
    EXPECT_EQ(info("font").mDefault.ToStringView(), juce::Font::getDefaultSansSerifFontName().toStdString());

    // Defaults, then a set value read back through the getter.
    const struct
    {
        const char* name;
        AttributeValue byDefault;
        AttributeValue set;
    } entries[] = {
        {"fontsize", AttributeValue(14.0), AttributeValue(21.0)},
        {"underline", AttributeValue(false), AttributeValue(true)},
        {"uppercase", AttributeValue(false), AttributeValue(true)},
        {"text-display", AttributeValue(true), AttributeValue(false)},
        {"fitted-max-lines", AttributeValue(int32_t{1000}), AttributeValue(int32_t{3})},
        {"fitted-horizontal-squeeze", AttributeValue(0.0), AttributeValue(0.5)},
    };
    // The default is compared before the setter runs, both as stated in the description and as the
    // getter returns it. The rows share one drawable, so no entry may disturb the default of a
    // later one.
    for (const auto& e : entries)
    {
        EXPECT_TRUE(info(e.name).mDefault == e.byDefault) << e.name;
        EXPECT_TRUE(info(e.name).mGetter(d) == e.byDefault) << e.name;
        info(e.name).mSetter(d, e.set);
        EXPECT_TRUE(info(e.name).mGetter(d) == e.set) << e.name;
    }
    // The short names must have changed the text part itself, not a separate copy of the value.
    EXPECT_EQ(d.Text().GetFontSize(), 21.0f);
    EXPECT_FALSE(d.GetTextDisplay());
    // Drops the font registry, so that the next test builds a new one from its own resource tree.
    AFont::DestroyInstance();
}

TEST(ADrawableRead, FontShortFormTakesTheRegistryFont)
{
    // Declared first and so destroyed last, after the registry and its fonts have been dropped.
    const juce::ScopedJuceInitialiser_GUI juce;
    TempTree tree;
    UseTreeWithShippedFonts(tree);
    // The font comes from a system package, and without it the test is skipped, not failed.
    if (!std::filesystem::exists(tree.Path("fonts/fontawesome-webfont.ttf")))
        GTEST_SKIP() << "shipped fonts missing (fonts-font-awesome)";
    {
        // The fixtures live in an inner scope, so their fonts are released before the registry is
        // destroyed.
        Fixture f("font='fontawesome-webfont.ttf'");
        // The file is asked for by its name, while the typeface reports its family name. The
        // attribute's getter below has to return the file name again.
        EXPECT_EQ(f.mDrawable.Text().GetFontObject().getTypefaceName(), "FontAwesome");
        const AttributeInfo& font = f.mDrawable.GetAttributesDescription().GetAttributeInfo("font");
        EXPECT_EQ(font.mGetter(f.mDrawable).ToStringView(), "fontawesome-webfont.ttf");
        Fixture empty("font=''");
        // An empty name must give the same font as no attribute at all.
        EXPECT_EQ(empty.mDrawable.Text().GetFontObject().getTypefaceName(),
                  Fixture("").mDrawable.Text().GetFontObject().getTypefaceName());
    }
    AFont::DestroyInstance();
}

TEST(ADrawableDraw, TextIsPlacedFromTheBoundsOrigin)
{
    // Builds a new drawable for each call, so the renderings differ in nothing but the bounds and
    // the extra attributes.
    const auto render = [](juce::Rectangle<float> bounds, const std::string& more = "") {
        ADrawable drawable;
        BasicShared shared;
        drawable.SetArea({0, 0, 100, 40});
        drawable.SetBounds(bounds);
        XmlFixture xml("<e text='MM' text-color='#ff0000' text-fontsize='16' text-x='0' text-y='0' text-w='30' "
                       "text-h='16' text-justify='tl' " + more + "/>");
        drawable.InitFromXML(xml.Root(), nullptr, shared, "", false);
        juce::Image image = test::Blank(100, 40);
        juce::Graphics g(image);
        drawable.Draw(g);
        return image;
    };
    const juce::Image still = render({0, 0, 50, 20});
    // Shifted by whole pixels, so antialiased edges must come out identical. The text box of 30 by
    // 16 still fits in the image after the move.
    const juce::Image moved = render({40, 12, 50, 20});
    int ink = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x)
        {
            // Pixel (45, 20) of the moved image must equal pixel (5, 8) of the other one. Left of
            // x 40 or above y 12 the expected value is a default Colour, fully transparent.
            const bool inShifted = x >= 40 && y >= 12;
            const juce::Colour expected = inShifted ? still.getPixelAt(x - 40, y - 12) : juce::Colour();
            ASSERT_EQ(moved.getPixelAt(x, y), expected) << x << "," << y;
            ink += still.getPixelAt(x, y).getAlpha() > 0 ? 1 : 0;
        }
    // Without this count, two blank images would pass the comparison.
    EXPECT_GT(ink, 20);
    // With the text display off nothing is drawn.
    const juce::Image hidden = render({0, 0, 50, 20}, "text-display='false'");
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(hidden.getPixelAt(x, y).getAlpha(), 0) << x << "," << y;
}
