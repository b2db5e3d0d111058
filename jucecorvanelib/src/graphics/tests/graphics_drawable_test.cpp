/*
 * Checks the drawables by setting attributes in code or from XML and then reading back values,
 * repaint counts or rendered pixels. The first group covers what a child takes from its parent
 * chain, how bounds follow the area, how lengths follow the owner's scale, and the parsing of
 * colours and shapes. The second group renders fills, strokes and lines on small images and probes
 * single pixels. The last test writes a picture for a person to look at instead of judging its
 * pixels. Read, Render and AllClear carry the XML, drawing and blank-image steps for both groups.
 */
#include "jucecorvanelib/src/graphics/FilledDrawable.h"

#include "jucecorvanelib/src/Utils/tests/helpers/XmlFixture.h"
#include "helpers/DrawableTools.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;

namespace
{
using Corvane::JuceCorvaneLib::test::Blank;
using Corvane::JuceCorvaneLib::test::FixedScaleOwner;

/// Counts the repaint requests it receives.
struct CountingHandler : IDrawable::RepaintHandler
{
    void RequestRepaint(IDrawable& drawable) override
    {
        ++mCount;
        // Kept for comparing addresses, never followed, so it may outlive the drawable.
        mLast = &drawable;
    }
    int mCount = 0;
    IDrawable* mLast = nullptr;
};

juce::Image Render(IDrawable& drawable, int w, int h)
{
    // A juce::Image is a counted handle on its pixels, so the returned image holds what g drew.
    // AllClear on the result relies on Blank starting out transparent.
    juce::Image image = Blank(w, h);
    juce::Graphics g(image);
    drawable.Draw(g);
    return image;
}

bool AllClear(const juce::Image& image)
{
    // Looks at alpha alone and stops at the first visible pixel. An image without pixels counts as
    // clear.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getAlpha() != 0)
                return false;
    return true;
}

/// A drawable read from the attributes of one element.
template <typename D>
void Read(D& drawable, const std::string& attributes, const BasicShared& shared, bool withBounds = false)
{
    // The XML lives only for this call, so the drawable has to take what it needs while being
    // read. With withBounds true, x, y, w and h are read as well.
    XmlFixture xml("<e " + attributes + "/>");
    drawable.InitFromXML(xml.Root(), nullptr, shared, "", withBounds);
}

/// Where the review sheet goes.
std::filesystem::path SheetFolder()
{
    // The environment variable wins over the build folder. Creating a folder that already exists
    // is no error; one that cannot be created throws.
    const char* out = std::getenv("TEST_OUTPUT_DIR");
    std::filesystem::path folder =
        out != nullptr ? out : std::filesystem::path(TESSARO_BINARY_DIR) / "test-output";
    std::filesystem::create_directories(folder);
    return folder;
}

} // namespace

// ---- Inheritance, bounds, scale, repaint ------------------------------------------------------

TEST(DrawableBase, ChainOfThreeInheritsAreaBoundsAndValues)
{
    // Parents are linked by plain pointer. Locals are destroyed in reverse order, so leaf and
    // middle go before the parents they point to.
    FilledDrawable root, middle, leaf;
    middle.SetParent(&root);
    leaf.SetParent(&middle);

    // No area anywhere: zero bounds and no pixels, whatever the colour.
    root.SetColour(juce::Colours::red);
    EXPECT_EQ(leaf.GetBounds(), juce::Rectangle<float>());
    EXPECT_TRUE(AllClear(Render(leaf, 20, 20)));

    // Against this 40 by 20 area the bounds become the fractions 0.25, 0, 0.5 and 0.5, which the
    // descendants inherit.
    root.SetArea({5.0f, 5.0f, 40.0f, 20.0f});
    root.SetBounds({10.0f, 0.0f, 20.0f, 10.0f});
    struct Case
    {
        IDrawable* mDrawable;
        juce::Rectangle<float> mBounds;
    };
    // The area's own origin never enters the bounds; relative bounds are inherited.
    for (const Case& c :
         {Case{&root, {10, 0, 20, 10}}, Case{&middle, {10, 0, 20, 10}}, Case{&leaf, {10, 0, 20, 10}}})
        EXPECT_EQ(c.mDrawable->GetBounds(), c.mBounds);
    // The leaf now measures the root's fractions against the nearest area, the middle's: 0.25 of
    // 80 is x 20, half of 80 is width 40, half of 40 is height 20.
    middle.SetArea({0.0f, 0.0f, 80.0f, 40.0f});
    EXPECT_EQ(leaf.GetBounds(), juce::Rectangle<float>(20, 0, 40, 20));

    EXPECT_EQ(leaf.GetColour().getARGB(), juce::Colours::red.getARGB());
    // A colour set in the middle of the chain hides the root's from the leaf but does not travel
    // upwards.
    middle.SetColour(juce::Colours::blue);
    EXPECT_EQ(leaf.GetColour().getARGB(), juce::Colours::blue.getARGB());
    EXPECT_EQ(root.GetColour().getARGB(), juce::Colours::red.getARGB());

    // The leaf fills x 20 to 60 and y 0 to 20, so (30, 10) is inside and (10, 10) is left of it.
    const juce::Image image = Render(leaf, 80, 40);
    EXPECT_EQ(image.getPixelAt(30, 10).getARGB(), juce::Colours::blue.getARGB());
    EXPECT_EQ(image.getPixelAt(10, 10).getAlpha(), 0);

    // A transparent white is a colour of its own, not a way back to the inherited one.
    leaf.SetColour(juce::Colour(0x00FFFFFFu));
    EXPECT_EQ(leaf.GetColour().getARGB(), 0x00FFFFFFu);
    EXPECT_TRUE(AllClear(Render(leaf, 80, 40)));
}

TEST(DrawableBase, BoundsBeforeAreaTurnRelativeOnFirstPositiveArea)
{
    FilledDrawable drawable;
    drawable.SetBounds({2.0f, 3.0f, 0.0f, 10.0f});
    EXPECT_EQ(drawable.GetBounds(), juce::Rectangle<float>(2, 3, 0, 10));
    // An area without size cannot turn lengths into fractions, so the bounds wait for a usable
    // one.
    drawable.SetArea({0.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_EQ(drawable.GetBounds(), juce::Rectangle<float>(2, 3, 0, 10)) << "still absolute";
    // The first usable area fixes the fractions: x 2/50, y 3/20 and height 10/20. The zero width
    // is taken as the full width, 50.
    drawable.SetArea({0.0f, 0.0f, 50.0f, 20.0f});
    EXPECT_EQ(drawable.GetBounds(), juce::Rectangle<float>(2, 3, 50, 10)) << "zero width replaced";
    // Twice the area doubles each value: x 4, y 6, width 100, height 20.
    drawable.SetArea({0.0f, 0.0f, 100.0f, 40.0f});
    EXPECT_EQ(drawable.GetBounds(), juce::Rectangle<float>(4, 6, 100, 20)) << "now relative";
}

TEST(DrawableBase, RepaintOnlyOnChangeAndScaledLengths)
{
    FixedScaleOwner owner(2.0f);
    CountingHandler handler;
    StrokeDrawable parent, child;
    child.SetParent(&parent);
    // Owner and handler are set on the parent alone; the child reaches both through its parent
    // link. The handler comes last, so counting starts with the first thickness.
    parent.SetOwnerComponent(&owner);
    parent.SetRepaintHandler(&handler);

    child.SetThickness(3.0f);
    EXPECT_EQ(handler.mCount, 1);
    EXPECT_EQ(handler.mLast, &child);
    child.SetThickness(3.0f);
    EXPECT_EQ(handler.mCount, 1) << "equal value";
    EXPECT_FLOAT_EQ(child.GetThickness(), 3.0f);
    // The attribute table's getter returns the scaled length too, the same 3 as GetThickness.
    EXPECT_DOUBLE_EQ(child.GetAttributesDescription().GetAttributeInfo("thickness").mGetter(child).ToDouble(),
                     3.0);

    // Stored unscaled: at scale 1 the same value reads as 1.5.
    FixedScaleOwner unit(1.0f);
    // The child's own owner goes before the parent's: 3 set at scale 2 is kept as 1.5. The later
    // count of 2 shows that changing the owner asks for no repaint.
    child.SetOwnerComponent(&unit);
    EXPECT_FLOAT_EQ(child.GetThickness(), 1.5f);

    child.SetColour(juce::Colours::green);
    child.SetColour(juce::Colours::green);
    EXPECT_EQ(handler.mCount, 2);
    // Setting through the attribute table notifies just like the direct setter.
    child.GetAttributesDescription().GetAttributeInfo("color").mSetter(child,
                                                                       AttributeValue(juce::Colours::red));
    EXPECT_EQ(handler.mCount, 3);
    EXPECT_EQ(child.GetColour().getARGB(), juce::Colours::red.getARGB());
}

TEST(DrawableBase, ColourFromHexString)
{
    // Blanks and a 0x prefix are skipped, and reading ends at the first character that is no hex
    // digit, so "ff00zz" gives 0xFF00. Text without digits, or a value over 32 bits such as
    // "1FFFFFFFF", falls back to transparent white.
    const std::pair<const char*, juce::uint32> cases[] = {
        {"FF102030", 0xFF102030u}, {"  0x80ff0000", 0x80FF0000u},
        {"ff00zz", 0x0000FF00u},   {"zz", 0x00FFFFFFu},
        {"", 0x00FFFFFFu},         {"1FFFFFFFF", 0x00FFFFFFu},
        // A sign is read as the C library reads it: a minus negates modulo 2^64, which leaves
        // 32 bits only for zero.
        {"+80ff0000", 0x80FF0000u}, {" -0x0", 0x00000000u},
        {"-1", 0x00FFFFFFu},        {"-FFFFFFFF", 0x00FFFFFFu},
    };
    for (const auto& [text, argb] : cases)
        EXPECT_EQ(ColourFromHexString(text).getARGB(), argb) << text;
}

TEST(DrawableBase, ShapePathsAndBoundsFromXml)
{
    Shape shape;
    EXPECT_TRUE(shape.IsEmpty());
    shape.mRect = {0, 0, 10, 10};
    shape.mKind = Shape::kEllipse;
    EXPECT_FALSE(shape.IsEmpty());
    // The ellipse has its centre at (5, 5) and radius 5. The point (0.5, 0.5) lies in the
    // rectangle but about 6.4 from the centre, so it tells the ellipse from its rectangle.
    EXPECT_TRUE(shape.ToPath().contains(5, 5));
    EXPECT_FALSE(shape.ToPath().contains(0.5f, 0.5f));

    BasicShared shared;
    shared.AddDoubleConstant("PW", 100.0, false);
    FilledDrawable drawable;
    drawable.SetArea({0, 0, 100, 40});
    Read(drawable, "x='PW/10' y='5'", shared, true);
    // 'PW/10' is evaluated with the constant and gives 10. The missing w and h reach to the area's
    // edge: 100 - 10 is 90 and 40 - 5 is 35.
    EXPECT_EQ(drawable.GetBounds(), juce::Rectangle<float>(10, 5, 90, 35));
    // Searching backwards from position 0 can match only at the start, so the rest of the message
    // is left open.
    EXPECT_EQ(ErrorOf([&] { Read(drawable, "w='1000000000000000000000000000000000000000'", shared, true); })
                  .rfind("attribute w too big", 0),
              0u);
}

// ---- Filled, stroke and line drawables ---------------------------------------------------------

TEST(FilledStroke, NoColourAnywhereDrawsNothing)
{
    FilledDrawable fill;
    StrokeDrawable stroke;
    fill.SetArea({0, 0, 20, 20});
    fill.SetBounds({0, 0, 20, 20});
    stroke.SetArea({0, 0, 20, 20});
    stroke.SetBounds({0, 0, 20, 20});
    // Area, bounds and thickness are given, which leaves the missing colour as the reason for a
    // blank image.
    stroke.SetThickness(4.0f);
    EXPECT_TRUE(AllClear(Render(fill, 20, 20)));
    EXPECT_TRUE(AllClear(Render(stroke, 20, 20)));
}

TEST(FilledStroke, ThinThicknessIsRaisedToATenth)
{
    StrokeDrawable stroke;
    stroke.SetArea({0, 0, 20, 20});
    stroke.SetBounds({5, 5, 10, 10});
    stroke.SetColour(juce::Colours::white);
    stroke.SetThickness(0.04f);
    const juce::Image faint = Render(stroke, 20, 20);
    // White covering a tenth of a pixel gives an alpha of about 26 at most, well under the limit
    // of 64.
    const int alpha = faint.getPixelAt(10, 5).getAlpha();
    EXPECT_GT(alpha, 0);
    EXPECT_LT(alpha, 64) << "a faint 0.1 line";
    // Zero is not raised to the minimum: it means no line.
    stroke.SetThickness(0.0f);
    EXPECT_TRUE(AllClear(Render(stroke, 20, 20)));
}

TEST(FilledStroke, DashLengthIsScaled)
{
    FixedScaleOwner owner(2.0f);
    StrokeDrawable stroke;
    stroke.SetOwnerComponent(&owner);
    BasicShared shared;
    Read(stroke, "thickness='2' color='#ffffff' dash-length='3'", shared);
    EXPECT_FLOAT_EQ(stroke.GetDashLength(), 6.0f);
    // Stroke is handed its own shape, so the drawable needs neither area nor bounds here.
    Shape line;
    line.mKind = Shape::kPath;
    line.mPath.startNewSubPath(0, 10);
    line.mPath.lineTo(60, 10);
    line.mRect = {0, 0, 60, 20};
    juce::Image image = Blank(60, 20);
    {
        juce::Graphics g(image);
        // Even an unscaled thickness of 2 covers y 9 to 11, so row 10 lies fully in the line.
        // Pixels 0 to 5 are on, 6 to 11 off, 12 to 17 on again.
        stroke.Stroke(g, line);
    }
    // Runs of 6 pixels on, 6 off, along the row of the line.
    for (int x = 0; x < 48; ++x)
        EXPECT_EQ(image.getPixelAt(x, 10).getAlpha() > 128, (x / 6) % 2 == 0) << x;
}

TEST(FilledStroke, GradientWithoutStopsShowsTwoShades)
{
    FilledDrawable fill;
    BasicShared shared;
    Read(fill, "color='#ff0000' gradient='1' gradient-direction='down'", shared);
    fill.SetArea({0, 0, 20, 40});
    fill.SetBounds({0, 0, 20, 40});
    const juce::Image image = Render(fill, 20, 40);
    // One row in from either end, where the shades are furthest apart. Which of them is lighter is
    // left open.
    const juce::Colour top = image.getPixelAt(10, 1), bottom = image.getPixelAt(10, 38);
    EXPECT_EQ(top.getAlpha(), 255);
    EXPECT_NE(top.getARGB(), bottom.getARGB());
}

TEST(FilledStroke, ReReadWithoutColourInheritsAgain)
{
    FilledDrawable parent, child;
    child.SetParent(&parent);
    parent.SetColour(juce::Colours::blue);
    BasicShared shared;
    Read(child, "color='#ff0000'", shared);
    EXPECT_EQ(child.GetColour().getARGB(), 0xFFFF0000u);
    // Reading again starts afresh: without a color attribute the red from the first reading is
    // dropped and the parent's blue shows through.
    Read(child, "gradient='0'", shared);
    EXPECT_EQ(child.GetColour().getARGB(), juce::Colours::blue.getARGB());
    // ErrorOf gives "no error" when nothing is thrown, so this demands a failure without fixing
    // its wording.
    EXPECT_NE(ErrorOf([&] { Read(child, "color='nonsense('", shared); }), "no error");
}

TEST(FilledStroke, LineCrossesTheMiddleOnlyWithBounds)
{
    BasicShared shared;
    DrawableLine line;
    line.SetArea({0, 0, 100, 20});
    Read(line, "x1='0' y1='10' x2='100' y2='10' line-thickness='2' line-color='#ffffff'", shared);
    // Points are kept as fractions of the area: y 10 of 20 is 0.5, and x 100 of 100 is 1.
    const DrawableLine::Points points = line.GetLinePoints();
    EXPECT_EQ(points, (DrawableLine::Points{0.0f, 0.5f, 1.0f, 0.5f}));
    EXPECT_FLOAT_EQ(line.GetX1(), 0.0f);
    EXPECT_TRUE(AllClear(Render(line, 100, 20))) << "path bounds have no height";
    // Bounds with a height make the same line visible. At width 2 it covers rows 9 and 10, so row
    // 5 stays clear.
    line.SetBounds({0, 0, 100, 20});
    const juce::Image image = Render(line, 100, 20);
    EXPECT_EQ(image.getPixelAt(50, 10).getAlpha(), 255);
    EXPECT_EQ(image.getPixelAt(50, 5).getAlpha(), 0);

    // Read before an area is known there is nothing to take fractions of, so the points are zero.
    DrawableLine early;
    Read(early, "x1='10' y1='10' x2='20'", shared);
    EXPECT_EQ(early.GetLinePoints(), (DrawableLine::Points{0, 0, 0, 0}));
}

TEST(FilledStroke, ReviewSheet)
{
    juce::Image sheet = Blank(240, 60);
    juce::Graphics g(sheet);
    g.fillAll(juce::Colours::white);
    BasicShared shared;
    FilledDrawable fill;
    fill.SetArea({0, 0, 240, 60});
    Read(fill,
         "color='#3060c0' gradient='1' gradient-color='0,#ff3060c0;1,#ffc03060' x='10' y='10' w='60' h='40'",
         shared, true);
    fill.Draw(g);
    StrokeDrawable stroke;
    stroke.SetArea({0, 0, 240, 60});
    Read(stroke, "color='#202020' thickness='3' dash-length='4' x='90' y='10' w='60' h='40'", shared, true);
    stroke.Draw(g);
    DrawableLine line;
    line.SetArea({0, 0, 240, 60});
    Read(line, "x1='170' y1='50' x2='230' y2='10' line-thickness='2' line-color='#c00000'", shared);
    line.SetBounds({160, 0, 80, 60});
    line.Draw(g);
    const std::filesystem::path file = SheetFolder() / "graphics_drawable_sheet.png";
    // JUCE's FileOutputStream appends to an existing file, so the sheet of an earlier run has to
    // go first or the new PNG would land behind the old one.
    std::filesystem::remove(file);
    juce::FileOutputStream stream(juce::File(file.string()));
    ASSERT_TRUE(stream.openedOk());
    EXPECT_TRUE(juce::PNGImageFormat().writeImageToStream(sheet, stream));
}
