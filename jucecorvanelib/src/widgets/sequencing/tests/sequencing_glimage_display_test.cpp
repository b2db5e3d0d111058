// The animated OpenGL image on a virtual X display: one upload per distinct image, a new one
// after a resize, freed and new images never sharing a texture, the pixels read back, and the
// textures freed when the context closes.

#include "jucecorvanelib/src/widgets/sequencing/GLAnimatedImage.h"

#include "jucecorvanelib/src/graphics/tests/helpers/GLTestSurface.h"

#include <gtest/gtest.h>

namespace Corvane::JuceCorvaneLib
{
namespace
{

juce::Image Filled(juce::Colour colour)
{
    juce::Image image(juce::Image::ARGB, 8, 8, true, juce::SoftwareImageType());
    image.clear(image.getBounds(), colour);
    return image;
}

TEST(GLAnimatedImage, UploadsEachImageOnceAndNeverMistakesANewImageForAFreedOne)
{
    GLTestSurface surface(64, 64);
    if (!surface.SkipReason().empty())
        GTEST_SKIP() << surface.SkipReason();
    GLAnimatedImage image("anim");
    image.setBounds(0, 0, 64, 64);
    const auto frame = [&] { ASSERT_TRUE(surface.RenderFrame([&] { image.RenderOpenGL(); })); };

    const juce::Image red = Filled(juce::Colours::red);
    image.SetImage(red, false);
    frame();
    image.SetImage(red, false);
    frame();
    EXPECT_EQ(image.GetUploadCount(), 1) << "the same image twice";
    EXPECT_EQ(surface.Pixel(32, 32), juce::Colour(0xFFFF0000u));

    image.UpdateChildrenBounds();
    frame();
    EXPECT_EQ(image.GetUploadCount(), 2) << "a resize empties the cache";
    EXPECT_EQ(image.GetCachedCount(), 1);

    {
        const juce::Image blue = Filled(juce::Colours::blue);
        image.SetImage(blue, false);
        frame();
    }
    // The blue image is gone on the test's side; the cache still holds it, so the new image
    // cannot take its address and its texture.
    image.SetImage(Filled(juce::Colour(0xFF00FF00u)), false);
    frame();
    EXPECT_EQ(image.GetUploadCount(), 4);
    EXPECT_EQ(image.GetCachedCount(), 3);
    EXPECT_EQ(surface.Pixel(10, 50), juce::Colour(0xFF00FF00u));

    image.SetImage(red, true);
    frame();
    EXPECT_EQ(image.GetCachedCount(), 1) << "a dirty change empties the cache";

    ASSERT_TRUE(surface.RenderFrame([&] { image.OpenGLContextClosing(); }));
    EXPECT_EQ(image.GetCachedCount(), 0) << "closing frees the textures";
}

TEST(GLAnimatedImage, DrawsWithOpaqueWhiteWhateverColourWasCurrent)
{
    GLTestSurface surface(64, 64);
    if (!surface.SkipReason().empty())
        GTEST_SKIP() << surface.SkipReason();
    GLAnimatedImage image("anim");
    image.setBounds(0, 0, 64, 64);
    image.SetImage(Filled(juce::Colours::red), false);
    float current[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    ASSERT_TRUE(surface.RenderFrame([&] {
        juce::gl::glColor4f(0.2f, 0.4f, 0.6f, 0.8f);
        image.RenderOpenGL();
        juce::gl::glGetFloatv(juce::gl::GL_CURRENT_COLOR, current);
    }));
    for (const float channel : current)
        EXPECT_EQ(channel, 1.0f);
}

} // namespace
} // namespace Corvane::JuceCorvaneLib
