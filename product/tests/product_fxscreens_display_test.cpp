// The effect screens rendered in a real OpenGL context (a virtual X display with Mesa): the
// frame read back shows the curve colour along the computed curve, the fill's alpha ramp and
// the saturation's centre line. Skipped, with the reason, where no display can be started.

#include "product/IFXScreen.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/RecordingParameterController.h"
#include "jucecorvanelib/src/graphics/tests/helpers/GLTestSurface.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Corvane;
using namespace Corvane::Product;
namespace UI = Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

constexpr int kWidth = 200;
constexpr int kHeight = 100;

/// Renders the screen into the surface as the root view's walk does: blended, one frame.
bool Render(JuceCorvaneLib::GLTestSurface& surface, IFXScreen& screen)
{
    return surface.RenderFrame([&screen] {
        using namespace juce::gl;
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        screen.RenderOpenGL();
        glDisable(GL_BLEND);
    });
}

/// The read-back pixel at a point given in the screen's OpenGL coordinates (y upwards).
juce::Colour At(JuceCorvaneLib::GLTestSurface& surface, float x, float y)
{
    return surface.Pixel(juce::roundToInt(x), kHeight - 1 - juce::roundToInt(y));
}

TEST(FXScreensDisplay, BothScreensDrawTheirCurveAndFill)
{
    JuceCorvaneLib::GLTestSurface surface(kWidth, kHeight, 8);
    if (!surface.SkipReason().empty())
        GTEST_SKIP() << surface.SkipReason();
    UI::RecordingGenerator generator;

    CompressorScreen compressor("comp", &generator, {1, 2, 3, 4});
    compressor.Foreground().SetColour(juce::Colour(0xFFFF0000u));
    compressor.setSize(kWidth, kHeight);
    compressor.UpdateChildrenBounds();
    ASSERT_TRUE(Render(surface, compressor));
    EXPECT_FALSE(compressor.IsGeometryDirty()) << "built inside the frame";
    int onCurve = 0;
    const auto& points = compressor.GetCurvePoints();
    for (std::size_t i = 5; i < points.size(); i += 10)
        if (points[i].y > 2.0f && points[i].y < kHeight - 2.0f)
        {
            const juce::Colour c = At(surface, points[i].x, points[i].y);
            EXPECT_GT(c.getRed(), 200) << "column " << i << " at " << points[i].y;
            EXPECT_LT(c.getGreen(), 40) << "column " << i;
            ++onCurve;
        }
    EXPECT_GT(onCurve, 5);
    // Right of the knee the curve leaves the top; the fill below it ramps up from the bottom.
    const int low = At(surface, 190.0f, 10.0f).getRed();
    const int high = At(surface, 190.0f, 85.0f).getRed();
    EXPECT_LT(low, 40);
    EXPECT_GT(high, low + 50) << "alpha 0 at the bottom, 153 at the top";

    SaturationScreen saturation("sat", &generator, {1, 2, 3});
    saturation.Foreground().SetColour(juce::Colour(0xFFFF0000u));
    saturation.Background().SetColour(juce::Colour(0xFF0000FFu));
    saturation.setSize(kWidth, kHeight);
    saturation.UpdateChildrenBounds();
    ASSERT_TRUE(Render(surface, saturation));
    const auto& wave = saturation.GetCurvePoints();
    ASSERT_EQ(wave.size(), static_cast<std::size_t>(kWidth) + 1);
    for (const std::size_t i : {25u, 75u, 125u, 175u})
        EXPECT_GT(At(surface, wave[i].x, wave[i].y).getRed(), 200) << "column " << i;
    // The centre line in the background colour where the curve is far from it.
    EXPECT_GT(At(surface, 37.0f, 49.0f).getBlue(), 200);
}

} // namespace
