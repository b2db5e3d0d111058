#include "jucecorvanelib/src/graphics/CorvaneImageManager.h"
#include "jucecorvanelib/src/graphics/ADrawable.h"
#include "jucecorvanelib/src/graphics/DrawableImage.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/TempTree.h"

#include "jucecorvanelib/src/Utils/tests/helpers/XmlFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;

namespace
{

/// A drawable over (0, 0, 100, 40) read from one element's attributes.
struct Fixture
{
    explicit Fixture(const std::string& attributes, ADrawable* parent = nullptr)
    {
        if (parent != nullptr)
            mDrawable.SetParent(parent);
        mDrawable.SetArea({0, 0, 100, 40});
        mDrawable.SetBounds({0, 0, 100, 40});
        XmlFixture xml("<e " + attributes + "/>");
        mDrawable.InitFromXML(xml.Root(), nullptr, mShared, "", false);
    }
    juce::Image Render()
    {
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
    const std::pair<const char*, int> good[] = {{"1", 15}, {"0", 0},  {"2", 0},
                                                {"TL", 5}, {"a", 15}, {"tb", 3}};
    for (const auto& [text, mask] : good)
        EXPECT_EQ(ADrawable::GetSidesFromAttribute(text, "d", 2), mask) << text;
    EXPECT_EQ(ADrawable::GetSidesFromAttribute("tbl", "d", 3), 7);
    ExpectLocatedText(ErrorOf([] { ADrawable::GetSidesFromAttribute("tlr", "d", 2); }),
                      "Bad corner flag for drawable d: \"tlr\".",
                      "Corvane::JuceCorvaneLib::ADrawable::GetSidesFromAttribute");
    ExpectLocatedText(ErrorOf([] { ADrawable::GetSidesFromAttribute("tblr", "d", 3); }),
                      "Bad corner flag for drawable d: \"tblr\".",
                      "Corvane::JuceCorvaneLib::ADrawable::GetSidesFromAttribute");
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
        Fixture f("rounded-corners='tl' rounded-corners-size='10' bg-color='#ffffff'");
        const juce::Image image = f.Render();
        EXPECT_EQ(image.getPixelAt(0, 0).getAlpha(), 0) << "top-left rounded";
        EXPECT_EQ(image.getPixelAt(99, 0).getAlpha(), 0) << "top-right rounded";
        EXPECT_EQ(image.getPixelAt(0, 39).getAlpha(), 0) << "bottom-left rounded";
        EXPECT_GT(image.getPixelAt(99, 39).getAlpha(), 250) << "bottom-right square";
    }
    {
        Fixture f("rounded-corners-size='4' bg-color='#ffffff'");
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
        EXPECT_EQ(f.mDrawable.GetShape().mRect, juce::Rectangle<float>(3, 3, 94, 34));
    }
    {
        Fixture f("border-thickness='2' border-color='#000000'");
        EXPECT_TRUE(f.mDrawable.IsBorderVisible());
        EXPECT_EQ(f.mDrawable.GetBorderShape().mRect, juce::Rectangle<float>(2, 2, 96, 36));
    }
    {
        // A transparent border is not drawn and leaves the shape alone.
        Fixture f("border-thickness='2' border-color='#00000000' rounded-corners-size='10'");
        EXPECT_FALSE(f.mDrawable.IsBorderVisible());
        EXPECT_FALSE(f.mDrawable.GetShape().mPath.contains(2.0f, 2.0f));
        EXPECT_TRUE(f.mDrawable.GetShape().mPath.contains(4.0f, 4.0f));
    }
}

TEST(ADrawableShapes, OpenSidesGiveRowsAtTheCentreLine)
{
    Fixture f("border-style='tb' border-thickness='2' border-color='#ffffff'");
    const Shape path = f.mDrawable.ComputeBorderPath();
    EXPECT_EQ(path.mPath.getBounds(), juce::Rectangle<float>(0, 1, 100, 38));
    const juce::Image image = f.Render();
    for (const int x : {0, 50, 99})
    {
        EXPECT_GT(image.getPixelAt(x, 0).getAlpha(), 250) << x;
        EXPECT_GT(image.getPixelAt(x, 39).getAlpha(), 250) << x;
        EXPECT_EQ(image.getPixelAt(x, 20).getAlpha(), 0) << x;
    }
}

TEST(ADrawableRead, BorderSwitchStatesAndTextWidth)
{
    {
        Fixture on("border-thickness='2' border-color='#ffffff'");
        EXPECT_GT(on.Render().getPixelAt(50, 0).getAlpha(), 250);
        Fixture off("border-thickness='2' border-color='#ffffff' border='0'");
        EXPECT_EQ(off.Render().getPixelAt(50, 0).getAlpha(), 0);
    }
    // A hover drawable stating only the background draws the normal one's border and text.
    Fixture normal("border-thickness='2' border-color='#ff0000' text='III' text-color='#00ff00' "
                   "text-fontsize='30' text-x='0' "
                   "bg-color='#0000ff'");
    Fixture hover("bg-color='#ffffff'", &normal.mDrawable);
    const juce::Image image = hover.Render();
    EXPECT_EQ(image.getPixelAt(50, 0).getARGB(), 0xFFFF0000u);
    EXPECT_EQ(image.getPixelAt(5, 20).getARGB(), 0xFFFFFFFFu);
    bool green = false;
    for (int x = 30; x < 70; ++x)
        green =
            green || (image.getPixelAt(x, 20).getGreen() > 200 && image.getPixelAt(x, 20).getBlue() < 100);
    EXPECT_TRUE(green);

    const AttributesDescription& description = hover.mDrawable.GetAttributesDescription();
    description.GetAttributeInfo("text-w").mSetter(hover.mDrawable, AttributeValue(-5.0));
    EXPECT_EQ(hover.mDrawable.Text().GetBounds().getWidth(), 0.0f);
    description.GetAttributeInfo("bg-color").mSetter(hover.mDrawable, AttributeValue(juce::Colours::black));
    EXPECT_EQ(hover.mDrawable.Background().GetColour().getARGB(), juce::Colours::black.getARGB());
    ExpectLocatedText(ErrorOf([] { Fixture bad("rounded-corners='tlr'"); }),
                      "Bad corner flag for drawable : \"tlr\".",
                      "Corvane::JuceCorvaneLib::ADrawable::GetSidesFromAttribute");

    // The review sheet of the composite fixtures.
    const char* out = std::getenv("TEST_OUTPUT_DIR");
    const std::filesystem::path folder =
        out != nullptr ? out : std::filesystem::path(TESSARO_BINARY_DIR) / "test-output";
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "graphics_adrawable_sheet.png";
    std::filesystem::remove(file);
    juce::FileOutputStream stream(juce::File(file.string()));
    ASSERT_TRUE(stream.openedOk());
    EXPECT_TRUE(juce::PNGImageFormat().writeImageToStream(image, stream));
}

// ---- Image drawable ------------------------------------------------------------------------------

namespace
{

void WritePng(const std::string& path, int size, juce::Colour colour)
{
    juce::Image image(juce::Image::ARGB, size, size, false, juce::SoftwareImageType());
    image.clear(image.getBounds(), colour);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    juce::FileOutputStream stream{juce::File(juce::String(path))};
    juce::PNGImageFormat().writeImageToStream(image, stream);
}

class ImageDrawable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Resources::GetInstance().SetResourcesFolder(mTree.Root());
        CorvaneImageManager::DestroyInstance();
        WritePng(mTree.Path("tile.png"), 10, juce::Colours::red);
    }
    void TearDown() override { CorvaneImageManager::DestroyInstance(); }

    juce::Image Render(DrawableImage& drawable)
    {
        juce::Image image(juce::Image::ARGB, 60, 40, true, juce::SoftwareImageType());
        juce::Graphics g(image);
        drawable.Draw(g);
        return image;
    }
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
    Read(drawable, "bg-image='tile.png' rounded-corners='1'");
    juce::Image image = Render(drawable);
    EXPECT_EQ(image.getPixelAt(10, 10).getARGB(), 0xFFFF0000u) << "not clipped with size 0";
    EXPECT_EQ(image.getPixelAt(49, 29).getARGB(), 0xFFFF0000u);
    EXPECT_EQ(image.getPixelAt(9, 10).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(50, 20).getAlpha(), 0);

    Read(drawable, "bg-image='tile.png' rounded-corners='1' rounded-corners-size='8'");
    image = Render(drawable);
    EXPECT_EQ(image.getPixelAt(10, 10).getAlpha(), 0) << "clipped corner";
    EXPECT_EQ(image.getPixelAt(30, 20).getARGB(), 0xFFFF0000u);
}

TEST_F(ImageDrawable, UnknownNameKeepsEmptyClears)
{
    DrawableImage drawable;
    Read(drawable, "bg-image='tile.png'");
    const std::string name = drawable.GetImageName();
    EXPECT_FALSE(name.empty());
    Read(drawable, "bg-image='missing.png'");
    EXPECT_EQ(drawable.GetImageName(), name);
    Read(drawable, "bg-image=''");
    EXPECT_EQ(drawable.GetImageName(), "");
    DrawableImage fresh;
    Read(fresh, "bg-image='missing.png'");
    EXPECT_EQ(fresh.GetImageName(), "");
}
