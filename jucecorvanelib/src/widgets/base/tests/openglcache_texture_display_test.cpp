// The OpenGL-cached element on a virtual X display: its subtree painted into a frame buffer
// and drawn as one texture, only the invalidated areas painted again.

#include "jucecorvanelib/src/widgets/base/OpenGLRenderedSmartComponent.h"

#include "basictools/resources/Resources.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/GLTreeFixture.h"
#include "jucecorvanelib/src/graphics/tests/helpers/SourceResources.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

/// A software element that fills its bounds with one colour and a marker square, counting its
/// paints into the texture (those on the OpenGL thread; the window's own paints happen on the
/// message thread) and remembering the clip of the last one.
struct Painted : SmartComponent
{
    Painted(const std::string& name, juce::Colour fill) : SmartComponent(name), colour(fill) {}
    void DrawComponent(juce::Graphics& g) override
    {
        if (!juce::MessageManager::getInstance()->isThisTheMessageThread())
        {
            ++paints;
            std::lock_guard<std::mutex> lock(mutex);
            lastClip = g.getClipBounds();
        }
        g.fillAll(colour);
        g.setColour(juce::Colours::red);
        g.fillRect(5, 5, 10, 10);
    }
    juce::Rectangle<int> LastClip()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return lastClip;
    }
    juce::Colour colour;
    std::atomic<int> paints{0};
    std::mutex mutex;
    juce::Rectangle<int> lastClip;
};

/// The cached element, counting its two hooks; a test may give each hook something to draw
/// (set before the first frame, run on the OpenGL thread).
struct Cached : OpenGLRenderedSmartComponent
{
    using OpenGLRenderedSmartComponent::OpenGLRenderedSmartComponent;
    void RenderOpenGLBeforeTexture() override
    {
        ++before;
        if (drawBefore)
            drawBefore();
    }
    void RenderOpenGLAfterTexture() override
    {
        ++after;
        if (drawAfter)
            drawAfter();
    }
    std::atomic<int> before{0};
    std::atomic<int> after{0};
    std::function<void()> drawBefore;
    std::function<void()> drawAfter;
};

/// Fills `area` of a window `windowHeight` high (y downwards) with `colour`, leaving the
/// scissor and clear colour state as it was.
void FillWindowArea(juce::Rectangle<int> area, int windowHeight, juce::Colour colour)
{
    using namespace juce::gl;
    glPushAttrib(GL_SCISSOR_BIT | GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(area.getX(), windowHeight - area.getBottom(), area.getWidth(), area.getHeight());
    glClearColor(colour.getFloatRed(), colour.getFloatGreen(), colour.getFloatBlue(), 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glPopAttrib();
}

/// Total area of the rectangles of a list (overlaps counted twice).
int SummedArea(const juce::RectangleList<int>& list)
{
    int area = 0;
    for (const juce::Rectangle<int>& r : list)
        area += r.getWidth() * r.getHeight();
    return area;
}

class CachedTextureTest : public GLTreeTest
{
protected:
    void SetUp() override
    {
        GLTreeTest::SetUp();
        Resources::GetInstance().SetResourcesFolder(SourceResources());
    }

    /// A cached element with one painted child covering it, installed under the root.
    Cached& MakeCached(juce::Rectangle<int> bounds, juce::Colour fill)
    {
        auto* cached = new Cached("Cached");
        cached->setBounds(bounds);
        root.addAndMakeVisible(cached);
        root.AddChild(cached);
        cached->AttachToParentRenderState();
        painted = new Painted("Painted", fill);
        painted->setBounds(cached->getLocalBounds());
        cached->addAndMakeVisible(painted);
        cached->AddChild(painted);
        return *cached;
    }

    Painted* painted = nullptr;
};

TEST_F(CachedTextureTest, TextureShowsTheSoftwarePaintingAndTheComponentLayerStillShowsIt)
{
    Cached& cached = MakeCached({40, 30, 120, 80}, juce::Colours::blue);
    const juce::Image software = cached.createComponentSnapshot(cached.getLocalBounds());

    // Without a context the element paints in software and draws nothing with OpenGL.
    RenderTree();
    EXPECT_EQ(cached.GetCachedTexture(), nullptr);
    EXPECT_TRUE(ColourIs(Pixel(100, 70), juce::Colours::black));

    root.NewOpenGLContextCreated();
    ASSERT_NE(cached.GetCachedTexture(), nullptr);
    RenderTree();
    for (const juce::Point<int> p : {juce::Point<int>(0, 0), {9, 9}, {4, 4}, {15, 15}, {119, 79}, {60, 2}, {2, 77}})
        EXPECT_TRUE(ColourIs(Pixel(40 + p.x, 30 + p.y), software.getPixelAt(p.x, p.y))) << p.toString();
    EXPECT_TRUE(ColourIs(Pixel(39, 30), juce::Colours::black));
    EXPECT_TRUE(ColourIs(Pixel(100, 110), juce::Colours::black));

    // The component layer, drawn over the OpenGL one, shows the element too.
    const juce::Image parent = root.createComponentSnapshot(root.getLocalBounds());
    EXPECT_EQ(parent.getPixelAt(100, 70), software.getPixelAt(60, 40));
}

TEST_F(CachedTextureTest, TheCachedSubtreeNeverRaisesTheSharedDirtyFlag)
{
    Cached& cached = MakeCached({40, 30, 120, 80}, juce::Colours::blue);
    EXPECT_TRUE(cached.NeedsOpenGLRepaint()) << "drawn with OpenGL from construction";
    painted->SetOpenGLRendered(true);
    EXPECT_FALSE(cached.NeedsOpenGLRepaintRecursive()) << "its changes land in the texture's own list";

    state.mDirty = false;
    cached.MarkOpenGLDirty();
    cached.AttachToParentRenderState();
    EXPECT_FALSE(state.mDirty);
}

TEST_F(CachedTextureTest, ElementStaysVisibleUnderTheViewComponentsLayer)
{
    // The view component is opaque with a 0xEE2A2A2A background, and the context draws the
    // component layer over its OpenGL pass: an element that painted nothing in software would
    // leave that background over its texture.
    auto* background = new Painted("Background", juce::Colour(0xEE2A2A2Au));
    background->setBounds(root.getLocalBounds());
    root.addAndMakeVisible(background);
    root.AddChild(background);
    Cached& cached = MakeCached({40, 30, 120, 80}, juce::Colours::blue);
    const juce::Image software = cached.createComponentSnapshot(cached.getLocalBounds());
    root.NewOpenGLContextCreated();
    RenderTree();
    const juce::Image layer = root.createComponentSnapshot(root.getLocalBounds());
    for (const juce::Point<int> p : {juce::Point<int>(9, 9), {60, 40}, {119, 79}})
    {
        const juce::Point<int> at = p + cached.getPosition();
        const juce::Colour shown = Pixel(at.x, at.y).overlaidWith(layer.getPixelAt(at.x, at.y));
        EXPECT_TRUE(ColourIs(shown, software.getPixelAt(p.x, p.y))) << p.toString();
    }
    // Outside the element the background covers the OpenGL layer.
    EXPECT_TRUE(ColourIs(Pixel(200, 200).overlaidWith(layer.getPixelAt(200, 200)),
                         juce::Colours::black.overlaidWith(juce::Colour(0xEE2A2A2Au))));
}

TEST_F(CachedTextureTest, TranslucentPaintingIsDrawnPremultiplied)
{
    MakeCached({0, 0, 100, 100}, juce::Colour(0x80FFFFFFu));
    root.NewOpenGLContextCreated();
    RenderTree();
    // Half-transparent white over black: half grey, not white (which a second multiplication
    // by alpha would miss the other way, giving a quarter grey).
    EXPECT_TRUE(ColourIs(Pixel(50, 50), juce::Colour(128, 128, 128), 4));
    EXPECT_TRUE(ColourIs(Pixel(8, 8), juce::Colours::red));
}

TEST_F(CachedTextureTest, FrameBufferSizeIsTheScaledSizeTruncated)
{
    Cached& cached = MakeCached({10, 10, 101, 51}, juce::Colours::green);
    state.mPixelScale = 1.5f;
    root.NewOpenGLContextCreated();
    RenderTree();
    const juce::OpenGLFrameBuffer* buffer = cached.GetCachedTexture()->GetFrameBuffer();
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->getWidth(), 151);
    EXPECT_EQ(buffer->getHeight(), 76);
}

TEST_F(CachedTextureTest, OnlyInvalidatedAreasArePaintedAgain)
{
    Cached& cached = MakeCached({20, 20, 200, 150}, juce::Colours::blue);
    root.NewOpenGLContextCreated();
    RenderTree();
    EXPECT_EQ(painted->paints.load(), 1);
    EXPECT_EQ(painted->LastClip(), painted->getLocalBounds());

    // A frame with nothing invalidated paints nothing and still shows the texture.
    RenderTree();
    EXPECT_EQ(painted->paints.load(), 1);
    EXPECT_TRUE(ColourIs(Pixel(120, 100), juce::Colours::blue));

    // Two overlapping invalidations: one paint of their union, no pixel listed twice.
    painted->repaint(10, 10, 40, 40);
    painted->repaint(30, 30, 40, 40);
    const juce::RectangleList<int>& dirty = cached.GetCachedTexture()->GetDirtyArea();
    EXPECT_EQ(SummedArea(dirty), 40 * 40 * 2 - 20 * 20);
    EXPECT_EQ(dirty.getBounds(), juce::Rectangle<int>(10, 10, 60, 60));
    RenderTree();
    EXPECT_EQ(painted->paints.load(), 2);
    EXPECT_EQ(painted->LastClip(), juce::Rectangle<int>(10, 10, 60, 60));
    EXPECT_TRUE(dirty.isEmpty());
    // What was not painted again is still in the texture.
    EXPECT_TRUE(ColourIs(Pixel(20 + 150, 20 + 120), juce::Colours::blue));
    EXPECT_TRUE(ColourIs(Pixel(20 + 8, 20 + 8), juce::Colours::red));

    // A resize makes everything dirty.
    cached.setSize(180, 150);
    RenderTree();
    EXPECT_EQ(painted->paints.load(), 3);

    // A new context: the element is painted in full once more.
    RenderTree();
    ASSERT_TRUE(mSurface->RenderFrame([this] { root.OpenGLContextClosing(); }));
    GLTestSurface::Pump(20);
    EXPECT_EQ(cached.GetCachedTexture(), nullptr);
    root.NewOpenGLContextCreated();
    RenderTree();
    EXPECT_EQ(painted->paints.load(), 4);
    EXPECT_EQ(painted->LastClip(), painted->getLocalBounds());
    EXPECT_TRUE(ColourIs(Pixel(120, 100), juce::Colours::blue));
}

// The hook under the texture draws first, the opaque texture covers it, and the hook over the
// texture draws last, on top of it.
TEST_F(CachedTextureTest, TheHooksDrawUnderAndOverTheTexture)
{
    Cached& cached = MakeCached({40, 30, 120, 80}, juce::Colours::blue);
    cached.drawBefore = [] { FillWindowArea({40, 30, 120, 80}, kH, juce::Colours::green); };
    cached.drawAfter = [] { FillWindowArea({100, 60, 10, 10}, kH, juce::Colours::yellow); };
    root.NewOpenGLContextCreated();
    RenderTree();
    EXPECT_TRUE(ColourIs(Pixel(140, 90), juce::Colours::blue)) << "the texture covers the under hook";
    EXPECT_TRUE(ColourIs(Pixel(105, 65), juce::Colours::yellow)) << "the over hook covers the texture";
}

// Hiding the element releases its cached image's resources; the frame buffer goes only where a
// context is current (the OpenGL thread), and the next frame makes a new one and paints it all.
TEST_F(CachedTextureTest, ReleasedResourcesFreeTheFrameBufferAndTheNextFrameMakesItAgain)
{
    Cached& cached = MakeCached({20, 20, 100, 60}, juce::Colours::blue);
    root.NewOpenGLContextCreated();
    RenderTree();
    OpenGLRenderedSmartComponent::CachedTexture& texture = *cached.GetCachedTexture();
    ASSERT_NE(texture.GetFrameBuffer(), nullptr);
    ASSERT_TRUE(texture.GetFrameBuffer()->isValid());

    // On the message thread no context is current: hiding leaves the frame buffer alone.
    cached.setVisible(false);
    EXPECT_TRUE(texture.GetFrameBuffer()->isValid());
    cached.setVisible(true);
    RenderTree();
    const int paints = painted->paints.load();

    ASSERT_TRUE(mSurface->RenderFrame([&] { texture.releaseResources(); }));
    EXPECT_FALSE(texture.GetFrameBuffer()->isValid()) << "released with the context current";
    RenderTree();
    EXPECT_TRUE(texture.GetFrameBuffer()->isValid());
    EXPECT_EQ(painted->paints.load(), paints + 1);
    EXPECT_EQ(painted->LastClip(), painted->getLocalBounds()) << "the new frame buffer is painted in full";
    EXPECT_TRUE(ColourIs(Pixel(70, 50), juce::Colours::blue));
}

TEST_F(CachedTextureTest, ContextMadeOnTheOpenGLThreadInstallsTheCacheOnTheMessageThread)
{
    Cached& cached = MakeCached({0, 0, 50, 50}, juce::Colours::blue);
    ASSERT_TRUE(mSurface->RenderFrame([this] { root.NewOpenGLContextCreated(); }));
    for (int i = 0; i < 50 && cached.GetCachedTexture() == nullptr; ++i)
        GLTestSurface::Pump(5);
    ASSERT_NE(cached.GetCachedTexture(), nullptr);
    RenderTree();
    EXPECT_TRUE(ColourIs(Pixel(30, 30), juce::Colours::blue));
}

// Before a context has made its cached texture, a frame draws nothing of the element: neither hook runs.
TEST_F(CachedTextureTest, NothingRendersBeforeTheCachedTextureExists)
{
    Cached& cached = MakeCached({40, 30, 120, 80}, juce::Colours::blue);
    ASSERT_EQ(cached.GetCachedTexture(), nullptr);
    ASSERT_TRUE(mSurface->RenderFrame([&] { cached.RenderOpenGL(); }));
    EXPECT_EQ(cached.before.load(), 0);
    EXPECT_EQ(cached.after.load(), 0);
}

TEST_F(CachedTextureTest, EmptyElementPaintsNothingAndStillRunsBothHooks)
{
    Cached& cached = MakeCached({10, 10, 0, 40}, juce::Colours::blue);
    root.NewOpenGLContextCreated();
    cached.repaint();
    EXPECT_TRUE(cached.GetCachedTexture()->GetDirtyArea().isEmpty());
    // The walk gives an empty element no viewport; its own render call still runs the hooks.
    ASSERT_TRUE(mSurface->RenderFrame([&] { cached.RenderOpenGL(); }));
    EXPECT_EQ(painted->paints.load(), 0);
    EXPECT_EQ(cached.before.load(), 1);
    EXPECT_EQ(cached.after.load(), 1);
}

} // namespace
