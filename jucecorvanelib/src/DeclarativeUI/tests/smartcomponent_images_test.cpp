// Image keys over the image manager and the image steps of the element's drawing.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/TempTree.h"
#include "helpers/ElementTestTools.h"
#include "jucecorvanelib/src/graphics/CorvaneImageManager.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

// Every test gets a temporary resources folder of its own and an image manager created anew, so
// keys such as "red.png" resolve to the files written in SetUp() and nothing held from an earlier
// test is found again.
class SmartComponentImages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Resources::GetInstance().SetResourcesFolder(mTree.Root());
        // The manager is a process-wide singleton. Dropping it here makes the next use start empty
        // and with the folder set above.
        CorvaneImageManager::DestroyInstance();
        // Width and height differ, so a test that reads the size can tell the two apart.
        WritePng(mTree.Path("red.png"), 64, 32, juce::Colour(0xFFFF0000u));
        WritePng(mTree.Path("green.png"), 8, 8, juce::Colour(0xFF00FF00u));
        std::ofstream(mTree.Path("shape.svg"))
            << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\" viewBox=\"0 0 10 10\">"
               "<rect x=\"0\" y=\"0\" width=\"10\" height=\"10\" fill=\"#000000\"/></svg>";
    }
    // The members are destroyed after TearDown(), so the manager releases its images while JUCE is
    // still initialised.
    void TearDown() override { CorvaneImageManager::DestroyInstance(); }

    juce::ScopedJuceInitialiser_GUI mJuce;
    TempTree mTree;
};

} // namespace

TEST_F(SmartComponentImages, KeysSizesAndNoImage)
{
    SmartComponent e("E");
    // An empty path and a missing file are both refused, and neither leaves an entry behind for
    // the key.
    EXPECT_FALSE(e.SetImagePath("bg-image", "", false));
    EXPECT_FALSE(e.SetImagePath("bg-image", "missing.png", false));
    EXPECT_FALSE(e.HasImage("bg-image"));
    ASSERT_TRUE(e.SetImagePath("bg-image", "red.png", false));
    EXPECT_TRUE(e.GetImage("bg-image").isValid());

    // Only the dimension that is 0 is taken from the image: the width becomes 64, while the height
    // stays 40 instead of the file's 32. The position is kept.
    e.setBounds(5, 6, 0, 40);
    e.SetSizeFromImage("bg-image");
    EXPECT_EQ(e.getBounds(), juce::Rectangle<int>(5, 6, 64, 40));

    // "NO_IMAGE" is accepted as a value: the key counts as set, but there is no valid image behind
    // it and no size to ask for.
    EXPECT_TRUE(e.SetImagePath("bg-image", "NO_IMAGE", false));
    EXPECT_TRUE(e.HasImage("bg-image"));
    EXPECT_FALSE(e.GetImage("bg-image").isValid());
    int w = 0, h = 0;
    EXPECT_FALSE(e.GetImageSize("bg-image", w, h));
    e.RemoveImage("bg-image");
    EXPECT_EQ(e.GetImagePath("bg-image"), "");
}

TEST_F(SmartComponentImages, StateImageMarginsAndSvgColour)
{
    SmartComponent e("E");
    e.setSize(100, 20);
    ASSERT_TRUE(e.SetImagePath("bg-image", "red.png", false));
    // With these margins columns 0 to 3 and 96 to 99 stay transparent, so the image is stretched
    // over the 92 columns between. The four pixels read lie on both sides of each border.
    e.SetImageMargins(2.0f, 0.0f);
    juce::Image out = Render(e);
    EXPECT_EQ(out.getPixelAt(3, 10).getAlpha(), 0);
    EXPECT_EQ(out.getPixelAt(4, 10).getRed(), 255);
    EXPECT_EQ(out.getPixelAt(95, 10).getRed(), 255);
    EXPECT_EQ(out.getPixelAt(96, 10).getAlpha(), 0);

    // Disabled without its own image: still "bg-image"; with one, that one.
    e.setEnabled(false);
    EXPECT_EQ(e.GetCurrentImageKey(), "bg-image");
    ASSERT_TRUE(e.SetImagePath("disable-bg-image", "green.png", false));
    EXPECT_EQ(e.GetCurrentImageKey(), "disable-bg-image");
    // The rendered pixel shows that the drawing follows the same key that GetCurrentImageKey()
    // reports.
    EXPECT_EQ(Render(e).getPixelAt(50, 10).getGreen(), 255);
    e.setEnabled(true);
    // The hover state has no image of its own here, so it falls back to "bg-image" just as the
    // disabled state did.
    e.SetForcedHover(true);
    EXPECT_EQ(e.GetCurrentImageKey(), "bg-image");
    e.SetForcedHover(false);

    // An SVG is drawn in the state's text colour where the file is black.
    SmartComponent icon("Icon");
    icon.setSize(20, 20);
    icon.SetTextColour(juce::Colour(0xFFFFFFFFu));
    ASSERT_TRUE(icon.SetImagePath("bg-image", "shape.svg", false));
    EXPECT_EQ(Render(icon).getPixelAt(10, 10), juce::Colour(0xFFFFFFFFu));
    EXPECT_EQ(Render(icon).getPixelAt(10, 10), juce::Colour(0xFFFFFFFFu)); // black was swapped back in between
}

TEST_F(SmartComponentImages, NoiseIsTiledFromTheOriginAndClippedToRoundedCorners)
{
    const juce::Colour red(0xFFFF0000u), green(0xFF00FF00u);
    juce::Image stripes(juce::Image::ARGB, 2, 1, false, juce::SoftwareImageType());
    // Even columns are red and odd ones green, so a tiling that starts one pixel off would swap
    // the colours in every check below.
    stripes.setPixelAt(0, 0, red);
    stripes.setPixelAt(1, 0, green);
    const juce::MemoryBlock png = EncodePng(stripes);
    WriteBytes(mTree.Path("noise.png"), png.getData(), png.getSize());

    SmartComponent e("E");
    e.setSize(40, 40);
    // The drawable part keeps bounds of its own besides the component's. Both must cover the same
    // 40 by 40 area here.
    e.ADrawable::SetBounds(e.getLocalBounds().toFloat());
    ASSERT_TRUE(e.SetImagePath("bg-noise-texture", "noise.png", false));
    EXPECT_EQ(Render(e).getPixelAt(20, 20).getAlpha(), 0) << "noise off";

    e.SetNoise(true, 1.0f);
    juce::Image out = Render(e);
    // The tile is one pixel high, so the rows read show that it repeats downwards as well as
    // across.
    for (const int y : {0, 20, 39})
    {
        EXPECT_EQ(out.getPixelAt(0, y), red) << y;
        EXPECT_EQ(out.getPixelAt(1, y), green) << y;
        EXPECT_EQ(out.getPixelAt(20, y), red) << y;
        EXPECT_EQ(out.getPixelAt(39, y), green) << y;
    }
    // Half of 255 is 127.5, so the alpha may be rounded either way.
    e.SetNoise(true, 0.5f);
    EXPECT_NEAR(Render(e).getPixelAt(20, 20).getAlpha(), 128, 1) << "the opacity";

    // Rounded corners clip the noise, whatever "bg-image-corners" says.
    e.SetNoise(true, 1.0f);
    e.SetRoundedCorners(15);
    e.SetRoundedCornersSize(10.0f);
    out = Render(e);
    for (const auto& p : {juce::Point<int>{0, 0}, {39, 0}, {0, 39}, {39, 39}})
        EXPECT_EQ(out.getPixelAt(p.x, p.y).getAlpha(), 0) << p.toString();
    // The middle of the top edge lies between the corner arcs and keeps the red of an even column.
    EXPECT_EQ(out.getPixelAt(20, 0), red);
    EXPECT_EQ(out.getPixelAt(20, 20), red);
}

TEST_F(SmartComponentImages, ImageCornersClipTheImageToRoundedCornersOfPositiveSize)
{
    SmartComponent e("E");
    e.setSize(40, 40);
    e.ADrawable::SetBounds(e.getLocalBounds().toFloat());
    ASSERT_TRUE(e.SetImagePath("bg-image", "red.png", false));
    e.SetRoundedCorners(15);
    e.SetRoundedCornersSize(10.0f);
    // Rounded corners alone leave the image square, unlike the noise, which they clip without any
    // further switch.
    EXPECT_EQ(Render(e).getPixelAt(0, 0).getRed(), 255) << "bg-image-corners off";

    e.SetImageCorners(true);
    juce::Image out = Render(e);
    for (const auto& p : {juce::Point<int>{0, 0}, {39, 0}, {0, 39}, {39, 39}})
        EXPECT_EQ(out.getPixelAt(p.x, p.y).getAlpha(), 0) << p.toString();
    EXPECT_EQ(out.getPixelAt(20, 0).getRed(), 255);
    EXPECT_EQ(out.getPixelAt(20, 20).getRed(), 255);

    // The switch stays on from here. Size and corners are cleared one at a time, with the size put
    // back in between, to show that either one alone ends the clipping.
    e.SetRoundedCornersSize(0.0f);
    EXPECT_EQ(Render(e).getPixelAt(0, 0).getRed(), 255) << "corners of size 0";
    e.SetRoundedCornersSize(10.0f);
    e.SetRoundedCorners(0);
    EXPECT_EQ(Render(e).getPixelAt(0, 0).getRed(), 255) << "no rounded corner";
}
