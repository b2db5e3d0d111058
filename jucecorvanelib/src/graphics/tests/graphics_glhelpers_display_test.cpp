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
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace juce::gl;

namespace
{

// The surface size doubles as the projection's extent in the tests, so one drawing unit covers one
// pixel.
constexpr int kW = 320;
constexpr int kH = 240;

// Maps one unit to one pixel with the origin at the bottom left for a target of w x h, the same
// coordinates GLPixel() reads. It overwrites both current matrices and leaves the modelview matrix
// selected, so a caller nested in another drawing has to push the outer projection first.
void PixelProjection(float w, float h)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, w, 0.0, h, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// Each test opens the surface, draws inside RenderFrame() callbacks, where the context can be
// used, and reads the pixels afterwards through GLPixel().
class GLHelpersDisplay : public ::testing::Test
{
protected:
    // GTEST_SKIP() returns from this function only, so every test has to check IsSkipped() right
    // after the call and return by itself. Without that check it would go on with a surface that
    // did not open.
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
    // Lights the single pixel (16, 16) of a 32 x 32 target. PixelProjection() replaces the
    // projection, so the outer one is pushed before and popped after; otherwise whatever is drawn
    // after the callback would inherit the 32-unit projection.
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
    // A renderer of its own for the counting, so that its frame buffer total does not depend on
    // the pixel check with the other one.
    GlowRenderer keep(2.0f, 1.0f);
    ASSERT_TRUE(mSurface->RenderFrame([&] {
        PixelProjection(kW, kH);
        glDisable(GL_BLEND);
        keep.Render(&state, {50, 50, 32, 32}, dot);
        keep.Render(&state, {60, 50, 32, 32}, dot); // moved, same size
    }));
    // Two renders at different positions made two buffers together: the second render took over
    // those of the first. Buffers made anew for each render would give 4 here.
    EXPECT_EQ(keep.GetFrameBuffersMade(), 2);
    ASSERT_TRUE(mSurface->RenderFrame([&] {
        PixelProjection(kW, kH);
        glDisable(GL_BLEND);
        keep.Render(&state, {50, 50, 40, 32}, dot);
    }));
    // The width went from 32 to 40, which forces another pair. The counter adds up over the
    // renderer's life: 2 + 2 = 4.
    EXPECT_EQ(keep.GetFrameBuffersMade(), 4);

    ASSERT_TRUE(mSurface->RenderFrame([&] {
        PixelProjection(kW, kH);
        glDisable(GL_BLEND);
        glow.Render(&state, {100, 100, 32, 32}, dot);
    }));
    // The dot lands at (116, 116): brightest there, falling off alike in the four directions.
    const int centre = GLPixel(116, 116).getRed();
    // Only relative brightness is checked from here on, since the absolute level depends on how
    // far the blur spreads the dot.
    EXPECT_GT(centre, 0);
    int previous = centre;
    // The pixel to the right serves as the reference for the other three directions, with 2 levels
    // of slack for rounding. Carrying it over in `previous` checks that the brightness never rises
    // on the way out.
    for (int d = 1; d <= 4; ++d)
    {
        const int right = GLPixel(116 + d, 116).getRed();
        EXPECT_NEAR(GLPixel(116 - d, 116).getRed(), right, 2) << d;
        EXPECT_NEAR(GLPixel(116, 116 + d).getRed(), right, 2) << d;
        EXPECT_NEAR(GLPixel(116, 116 - d).getRed(), right, 2) << d;
        EXPECT_LE(right, previous) << d;
        previous = right;
    }
    // The falling-off check accepts equal neighbours and a glow that ends at once. These two lines
    // demand that light reaches the next pixel and that it is weaker four pixels out.
    EXPECT_GT(GLPixel(117, 116).getRed(), 0);
    EXPECT_LT(GLPixel(120, 116).getRed(), centre);
    // The last pixel of the 32 x 32 area, 15 away from the dot on both axes, has to stay black.
    EXPECT_EQ(GLPixel(100 + 31, 100 + 31).getRed(), 0);
}

TEST_F(GLHelpersDisplay, SegmentShaderDrawsThePolylineInBatches)
{
    Open();
    if (IsSkipped())
        return;
    Resources::GetInstance().SetResourcesFolder(TESSARO_TEST_DATA_DIR);
    GLPolyline line;
    // Points two pixels apart from x = 0 to 198. Point 49 is (98, 50) and point 50 is (100, 70),
    // so the line climbs 20 pixels around x = 99.
    for (int i = 0; i < 100; ++i)
        line.push_back({2.0f * static_cast<float>(i), 50.0f + (i >= 50 ? 20.0f : 0.0f)});
    std::vector<float> flat;
    ToFlatPointArray(line, flat);
    bool compiled = false;
    int uniformCalls = 0;
    ASSERT_TRUE(mSurface->RenderFrame([&] {
        PixelProjection(kW, kH);
        state.UseShaderProgram("test/PolylineSegments");
        // The program is null when the shader could not be used. The flag takes that result out of
        // the callback, so the test stops at the assertion below and not at a black pixel.
        if (auto* program = state.GetCurrentProgram())
        {
            compiled = true;
            GLDrawSegmentsWithShader(flat.data(), 100, 0, kW, kH,
                                     [&](juce::OpenGLShaderProgram&) { ++uniformCalls; }, *program);
        }
        // Goes back to the default program so that the test shader does not stay active after this
        // drawing.
        state.UseShaderProgram(GLShaderPrograms::kDefaultProgram);
    }));
    ASSERT_TRUE(compiled);
    EXPECT_EQ(uniformCalls, 2) << "the caller's uniforms once per batch";
    EXPECT_EQ(GLPixel(40, 50).getRed(), 255);  // first batch
    EXPECT_EQ(GLPixel(160, 70).getRed(), 255); // second batch
    EXPECT_EQ(GLPixel(99, 60).getRed(), 255);  // the step between them
    // Ten pixels above the lower half of the line, which shows that the shader draws a thin line
    // and does not fill the area under the step.
    EXPECT_EQ(GLPixel(40, 60).getRed(), 0);
    EXPECT_EQ(GLPixel(250, 70).getRed(), 0);   // beyond the last point
}

TEST_F(GLHelpersDisplay, StencilFillColoursOnlyTheInsideOfAConcaveShape)
{
    // The fill needs stencil bits: without a stencil buffer OpenGL lets every fragment pass the
    // stencil test, and the whole surface would turn red.
    Open(8);
    if (IsSkipped())
        return;
    // A "C" open to the right.
    const std::vector<float> c{100, 100, 200, 100, 200, 130, 130, 130, 130, 170, 200, 170, 200, 200, 100, 200};
    ASSERT_TRUE(mSurface->RenderFrame([&] {
        PixelProjection(kW, kH);
        // The callback paints the entire surface, so the stencil alone decides which pixels become
        // red.
        GLFillPolygonWithStencil(c, [] { GLFillRectangle({0, 0, kW, kH}, juce::Colours::red); });
    }));
    // One sample for each part of the shape: the upright (x 100 to 130), the lower arm (y 100 to
    // 130) and the upper arm (y 170 to 200).
    EXPECT_EQ(GLPixel(110, 150), juce::Colours::red);
    EXPECT_EQ(GLPixel(150, 115), juce::Colours::red);
    EXPECT_EQ(GLPixel(150, 185), juce::Colours::red);
    // This point lies within the convex hull of the corners, so a fill that treats the polygon as
    // convex would colour it.
    EXPECT_EQ(GLPixel(170, 150).getRed(), 0); // the opening
    EXPECT_EQ(GLPixel(50, 50).getRed(), 0);
    EXPECT_EQ(GLPixel(250, 150).getRed(), 0);
}

TEST_F(GLHelpersDisplay, TexturedQuadFlipTurnsTheImageHalfARound)
{
    Open();
    if (IsSkipped())
        return;
    // Four different colours, so that a half turn cannot be mistaken for a mirror image or a
    // quarter turn.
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
            // Loading a texture needs the active context, so it happens inside the first frame.
            // The second pass finds an ID other than 0 and reuses the texture.
            if (texture.getTextureID() == 0)
                texture.loadImage(image);
            glViewport(0, 0, kW, kH);
            GLDrawTexturedQuad(texture.getTextureID(), kW, kH, flip, true);
        }));
        auto& out = flip ? flipped : plain;
        // Samples the middle of each quadrant, x at 80 and 240, y at 60 and 180, well away from
        // the joins where filtering mixes neighbouring texels.
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j)
                out[i][j] = GLPixel(kW / 4 + i * kW / 2, kH / 4 + j * kH / 2);
    }
    // Releasing the texture needs the context as well, so it takes a frame of its own while the
    // surface still exists.
    ASSERT_TRUE(mSurface->RenderFrame([&] { texture.release(); }));
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
        {
            // A half turn takes quadrant (i, j) to (1 - i, 1 - j). The differences of the three
            // channels are added up and may reach 6 in total.
            EXPECT_LE(std::abs(flipped[i][j].getRed() - plain[1 - i][1 - j].getRed()) +
                          std::abs(flipped[i][j].getGreen() - plain[1 - i][1 - j].getGreen()) +
                          std::abs(flipped[i][j].getBlue() - plain[1 - i][1 - j].getBlue()),
                      6)
                << i << "," << j;
            EXPECT_NE(plain[i][j].getARGB(), 0u);
        }
    // With equal opposite corners the comparison above would also pass if the flip did nothing.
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
        // Takes out errors left by earlier calls, which would otherwise be logged as the first one
        // provoked here.
        while (glGetError() != GL_NO_ERROR)
        {
        }
        glViewport(0, 0, -1, -1);
        // The assignment shares the line with the check so that __LINE__ equals the logged line.
        // The second check is expected exactly two lines further down, so nothing may be inserted
        // between the two.
        CheckGLErrors("here/one"); line = __LINE__;
        glEnable(0x1234);
        CheckGLErrors("there/two");
        CheckGLErrors("here/one"); // nothing pending
    };
    ASSERT_TRUE(mSurface->RenderFrame(provoke));
    // Each line names its caller's location.
    EXPECT_TRUE(log.HasMessage("gui", CLog::kWarning, "[OpenGL Error] 1281: GL_INVALID_VALUE at here/one: " + std::to_string(line)));
    EXPECT_TRUE(log.HasMessage("gui", CLog::kWarning, "[OpenGL Error] 1280: GL_INVALID_ENUM at there/two: " + std::to_string(line + 2)));
    // Three checks but two lines: the last check found no error and logged nothing.
    EXPECT_EQ(log.LineCount(), 2u);
    EXPECT_STREQ(GLErrorName(1285), "GL_OUT_OF_MEMORY");
    EXPECT_STREQ(GLErrorName(1282), "GL_INVALID_OPERATION");
    EXPECT_STREQ(GLErrorName(7), "Unknown error");
}

} // namespace

TEST_F(GLHelpersDisplay, EdgeShadeDarkensTheFourEdgesAndRingSegmentShadesInnerToOuter)
{
    Open();
    if (IsSkipped())
        return;
    ASSERT_TRUE(mSurface->RenderFrame([&] {
        PixelProjection(kW, kH);
        glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        // The shade is blended over the white background; the expected greys rest on this blend
        // function.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        GLDrawEdgeShade(kW, kH, 40.0f, 30.0f);
    }));
    // Alpha 0.6 on the edge leaves 40 % of the white; transparent dx (dy) inside.
    const struct
    {
        // Halfway through a margin the alpha has dropped to 0.3, which leaves 255 * 0.7 = 178. The
        // samples mirror each other: pixel 20 and pixel kW - 21 are equally far from their edges.
        int x, y, grey;
    } samples[] = {
        {0, kH / 2, 102},          {kW - 1, kH / 2, 102},     {kW / 2, 0, 102},          {kW / 2, kH - 1, 102},
        {20, kH / 2, 178},         {kW - 21, kH / 2, 178},    {kW / 2, 15, 178},         {kW / 2, kH - 16, 178},
        {41, kH / 2, 255},         {kW - 42, kH / 2, 255},    {kW / 2, 31, 255},         {kW / 2, kH - 32, 255},
    };
    for (const auto& s : samples)
        EXPECT_NEAR(GLPixel(s.x, s.y).getRed(), s.grey, 8) << s.x << "," << s.y;

    ASSERT_TRUE(mSurface->RenderFrame([&] {
        PixelProjection(kW, kH);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        // Without blending the ring's colours land in the buffer as they are interpolated.
        glDisable(GL_BLEND);
        GLDrawRingSegment(32, {160.0f, 120.0f}, 20.0f, juce::Colours::red, 100.0f, juce::Colours::blue, 0.0f,
                          juce::MathConstants<float>::twoPi);
    }));
    // Red at the inner radius, blue at the outer one, on every side; nothing inside the hole.
    for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
    {
        // Sampled slightly inside the ring, at 22 and 97 for radii 20 and 100. At 22 the ramp has
        // gone 2 / 80 of the way, so red is still about 249, above the limit of 230.
        const juce::Colour inner = GLPixel(160 + 22 * dx, 120 + 22 * dy);
        const juce::Colour outer = GLPixel(160 + 97 * dx, 120 + 97 * dy);
        EXPECT_GT(inner.getRed(), 230) << dx << "," << dy;
        EXPECT_LT(inner.getBlue(), 25) << dx << "," << dy;
        EXPECT_GT(outer.getBlue(), 230) << dx << "," << dy;
        EXPECT_LT(outer.getRed(), 25) << dx << "," << dy;
    }
    EXPECT_EQ(GLPixel(160, 120).getARGB(), 0xFF000000u);
}

TEST_F(GLHelpersDisplay, RenderToFrameBufferSetsBlendAndScissorThenRestores)
{
    Open();
    if (IsSkipped())
        return;
    // The values start out as the opposite of what is expected, so the checks fail if the callback
    // does not run.
    GLint viewport[4] = {}, scissor[4] = {}, srcRgb = 0, dstRgb = 0, srcAlpha = 0, dstAlpha = 0;
    GLboolean blend = GL_FALSE, scissorTest = GL_FALSE, blendAfter = GL_TRUE, scissorAfter = GL_TRUE;
    juce::Colour cleared;
    ASSERT_TRUE(mSurface->RenderFrame([&] {
        // The frame buffer lives inside the callback because creating and releasing it both need
        // the active context.
        juce::OpenGLFrameBuffer frameBuffer;
        ASSERT_TRUE(frameBuffer.initialise(mSurface->Context(), 64, 32));
        // Both are switched off first, so finding them on inside the inner callback, and off again
        // afterwards, is the work of GLRenderToFrameBuffer().
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
        GLRenderToFrameBuffer(
            frameBuffer,
            [&] {
                // The state is read while the frame buffer is being drawn to, as it is gone once
                // the call returns.
                glGetIntegerv(GL_VIEWPORT, viewport);
                glGetIntegerv(GL_SCISSOR_BOX, scissor);
                glGetIntegerv(GL_BLEND_SRC_RGB, &srcRgb);
                glGetIntegerv(GL_BLEND_DST_RGB, &dstRgb);
                glGetIntegerv(GL_BLEND_SRC_ALPHA, &srcAlpha);
                glGetIntegerv(GL_BLEND_DST_ALPHA, &dstAlpha);
                blend = glIsEnabled(GL_BLEND);
                scissorTest = glIsEnabled(GL_SCISSOR_TEST);
                GLubyte pixel[4] = {};
                // Nothing has been drawn yet, so this pixel of the bound frame buffer still holds
                // the clear colour.
                glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
                cleared = juce::Colour(pixel[0], pixel[1], pixel[2], pixel[3]);
            },
            juce::Colour(0xFF00FF00));
        blendAfter = glIsEnabled(GL_BLEND);
        scissorAfter = glIsEnabled(GL_SCISSOR_TEST);
    }));
    EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{0, 0, 64, 32}));
    EXPECT_EQ(std::vector<GLint>(scissor, scissor + 4), (std::vector<GLint>{0, 0, 64, 32}));
    EXPECT_EQ(blend, GL_TRUE);
    EXPECT_EQ(scissorTest, GL_TRUE);
    EXPECT_EQ(srcRgb, GL_SRC_ALPHA);
    EXPECT_EQ(dstRgb, GL_ONE_MINUS_SRC_ALPHA);
    // Alpha has its own factors so that coverage accumulates: result = source * (1 - destination)
    // + destination. Half over half gives 0.5 * 0.5 + 0.5 = 0.75, where the colour factors would
    // give 0.5.
    EXPECT_EQ(srcAlpha, GL_ONE_MINUS_DST_ALPHA);
    EXPECT_EQ(dstAlpha, GL_ONE);
    EXPECT_EQ(cleared.getARGB(), 0xFF00FF00u);
    EXPECT_EQ(blendAfter, GL_FALSE); // the attributes are popped again
    EXPECT_EQ(scissorAfter, GL_FALSE);
}
