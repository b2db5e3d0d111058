// The OpenGL drawing helpers with a real context on a virtual X display: the glow and its
// frame buffers, the stencil fill, the textured quad and the error log.

#include "jucecorvanelib/src/graphics/GLHelpers.h"
#include "jucecorvanelib/src/graphics/GlowRenderer.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "jucecorvanelib/src/graphics/tests/helpers/GLTestSurface.h"
#include "jucecorvanelib/src/graphics/tests/helpers/SourceResources.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace juce::gl;

namespace
{

constexpr int kW = 320;
constexpr int kH = 240;

void PixelProjection(float w, float h)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, w, 0.0, h, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

class GLHelpersDisplay : public ::testing::Test
{
protected:
    void Open(int stencilBits = 0)
    {
        mSurface = std::make_unique<GLTestSurface>(kW, kH, stencilBits);
        if (!mSurface->SkipReason().empty())
            GTEST_SKIP() << mSurface->SkipReason();
        std::cout << "OpenGL: " << mSurface->GLVersion() << std::endl;
        state.mContext = &mSurface->Context();
    }
    void TearDown() override
    {
        mSurface.reset();
    }
    /// The pixel at (x, y) in OpenGL window coordinates (y upwards).
    juce::Colour GLPixel(int x, int y) { return mSurface->Pixel(x, kH - 1 - y); }

    std::unique_ptr<GLTestSurface> mSurface;
    GLShaderPrograms state;
};

TEST_F(GLHelpersDisplay, GlowBlursADotSymmetricallyAndKeepsItsFrameBuffers)
{
    Open();
    if (IsSkipped())
        return;
    Resources::GetInstance().SetResourcesFolder(SourceResources());
    GlowRenderer glow(2.0f, 1.0f);
    auto dot = [] {
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        PixelProjection(32.0f, 32.0f);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glRectf(16.0f, 16.0f, 17.0f, 17.0f);
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
    };
    GlowRenderer keep(2.0f, 1.0f);
    ASSERT_TRUE(mSurface->RenderFrame([&] {
        PixelProjection(kW, kH);
        glDisable(GL_BLEND);
        keep.Render(&state, {50, 50, 32, 32}, dot);
        keep.Render(&state, {60, 50, 32, 32}, dot); // moved, same size
    }));
    EXPECT_EQ(keep.GetFrameBuffersMade(), 2);
    ASSERT_TRUE(mSurface->RenderFrame([&] {
        PixelProjection(kW, kH);
        glDisable(GL_BLEND);
        keep.Render(&state, {50, 50, 40, 32}, dot);
    }));
    EXPECT_EQ(keep.GetFrameBuffersMade(), 4);

    ASSERT_TRUE(mSurface->RenderFrame([&] {
        PixelProjection(kW, kH);
        glDisable(GL_BLEND);
        glow.Render(&state, {100, 100, 32, 32}, dot);
    }));
    // The dot lands at (116, 116): brightest there, falling off alike in the four directions.
    const int centre = GLPixel(116, 116).getRed();
    EXPECT_GT(centre, 0);
    int previous = centre;
    for (int d = 1; d <= 4; ++d)
    {
        const int right = GLPixel(116 + d, 116).getRed();
        EXPECT_NEAR(GLPixel(116 - d, 116).getRed(), right, 2) << d;
        EXPECT_NEAR(GLPixel(116, 116 + d).getRed(), right, 2) << d;
        EXPECT_NEAR(GLPixel(116, 116 - d).getRed(), right, 2) << d;
        EXPECT_LE(right, previous) << d;
        previous = right;
    }
    EXPECT_GT(GLPixel(117, 116).getRed(), 0);
    EXPECT_LT(GLPixel(120, 116).getRed(), centre);
    EXPECT_EQ(GLPixel(100 + 31, 100 + 31).getRed(), 0);
}

TEST_F(GLHelpersDisplay, SegmentShaderDrawsThePolylineInBatches)
{
    Open();
    if (IsSkipped())
        return;
    Resources::GetInstance().SetResourcesFolder(TESSARO_TEST_DATA_DIR);
    GLPolyline line;
    for (int i = 0; i < 100; ++i)
        line.push_back({2.0f * static_cast<float>(i), 50.0f + (i >= 50 ? 20.0f : 0.0f)});
    std::vector<float> flat;
    ToFlatPointArray(line, flat);
    bool compiled = false;
    ASSERT_TRUE(mSurface->RenderFrame([&] {
        PixelProjection(kW, kH);
        state.UseShaderProgram("test/PolylineSegments");
        if (auto* program = state.GetCurrentProgram())
        {
            compiled = true;
            GLDrawSegmentsWithShader(flat.data(), 100, 0, kW, kH, {}, *program);
        }
        state.UseShaderProgram(GLShaderPrograms::kDefaultProgram);
    }));
    ASSERT_TRUE(compiled);
    EXPECT_EQ(GLPixel(40, 50).getRed(), 255);  // first batch
    EXPECT_EQ(GLPixel(160, 70).getRed(), 255); // second batch
    EXPECT_EQ(GLPixel(99, 60).getRed(), 255);  // the step between them
    EXPECT_EQ(GLPixel(40, 60).getRed(), 0);
    EXPECT_EQ(GLPixel(250, 70).getRed(), 0);   // beyond the last point
}

TEST_F(GLHelpersDisplay, StencilFillColoursOnlyTheInsideOfAConcaveShape)
{
    Open(8);
    if (IsSkipped())
        return;
    // A "C" open to the right.
    const std::vector<float> c{100, 100, 200, 100, 200, 130, 130, 130, 130, 170, 200, 170, 200, 200, 100, 200};
    ASSERT_TRUE(mSurface->RenderFrame([&] {
        PixelProjection(kW, kH);
        GLFillPolygonWithStencil(c, [] { GLFillRectangle({0, 0, kW, kH}, juce::Colours::red); });
    }));
    EXPECT_EQ(GLPixel(110, 150), juce::Colours::red);
    EXPECT_EQ(GLPixel(150, 115), juce::Colours::red);
    EXPECT_EQ(GLPixel(150, 185), juce::Colours::red);
    EXPECT_EQ(GLPixel(170, 150).getRed(), 0); // the opening
    EXPECT_EQ(GLPixel(50, 50).getRed(), 0);
    EXPECT_EQ(GLPixel(250, 150).getRed(), 0);
}

TEST_F(GLHelpersDisplay, TexturedQuadFlipTurnsTheImageHalfARound)
{
    Open();
    if (IsSkipped())
        return;
    juce::Image image(juce::Image::ARGB, 2, 2, true);
    image.setPixelAt(0, 0, juce::Colours::red);
    image.setPixelAt(1, 0, juce::Colours::lime);
    image.setPixelAt(0, 1, juce::Colours::blue);
    image.setPixelAt(1, 1, juce::Colours::white);
    juce::OpenGLTexture texture;
    juce::Colour plain[2][2], flipped[2][2];
    for (bool flip : {false, true})
    {
        ASSERT_TRUE(mSurface->RenderFrame([&] {
            if (texture.getTextureID() == 0)
                texture.loadImage(image);
            glViewport(0, 0, kW, kH);
            GLDrawTexturedQuad(texture.getTextureID(), kW, kH, flip, true);
        }));
        auto& out = flip ? flipped : plain;
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j)
                out[i][j] = GLPixel(kW / 4 + i * kW / 2, kH / 4 + j * kH / 2);
    }
    ASSERT_TRUE(mSurface->RenderFrame([&] { texture.release(); }));
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
        {
            EXPECT_LE(std::abs(flipped[i][j].getRed() - plain[1 - i][1 - j].getRed()) +
                          std::abs(flipped[i][j].getGreen() - plain[1 - i][1 - j].getGreen()) +
                          std::abs(flipped[i][j].getBlue() - plain[1 - i][1 - j].getBlue()),
                      6)
                << i << "," << j;
            EXPECT_NE(plain[i][j].getARGB(), 0u);
        }
    EXPECT_NE(plain[0][0], plain[1][1]);
}

TEST_F(GLHelpersDisplay, PendingErrorsAreLoggedByName)
{
    Open();
    if (IsSkipped())
        return;
    LogCapture log({"gui"});
    int line = 0;
    auto provoke = [&] {
        while (glGetError() != GL_NO_ERROR)
        {
        }
        glViewport(0, 0, -1, -1);
        CheckGLErrors(); line = __LINE__;
        glEnable(0x1234);
        CheckGLErrors();
        CheckGLErrors(); // nothing pending
    };
    ASSERT_TRUE(mSurface->RenderFrame(provoke));
    const std::string at = " at jucecorvanelib/src/widgets/filterScreen/IFilterScreen: ";
    EXPECT_TRUE(log.HasMessage("gui", CLog::kWarning, "[OpenGL Error] 1281: GL_INVALID_VALUE" + at + std::to_string(line)));
    EXPECT_TRUE(log.HasMessage("gui", CLog::kWarning, "[OpenGL Error] 1280: GL_INVALID_ENUM" + at + std::to_string(line + 2)));
    EXPECT_EQ(log.LineCount(), 2u);
    EXPECT_STREQ(GLErrorName(1285), "GL_OUT_OF_MEMORY");
    EXPECT_STREQ(GLErrorName(1282), "GL_INVALID_OPERATION");
    EXPECT_STREQ(GLErrorName(7), "Unknown error");
}

} // namespace
