// The OpenGL rendering walk, shader programs and snapshots, drawn on a virtual X display with
// the machine's OpenGL (Mesa's software rasteriser on the build machines) and read back.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "helpers/ElementTestTools.h"
#include "helpers/GLTreeFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;
using namespace juce::gl;

namespace
{

/// An OpenGL element that fills its own (unrotated) rectangle, centred in its viewport.
struct GLFill : SmartComponent
{
    // The flag set here makes the element take part in the OpenGL walk, which then calls
    // RenderOpenGL().
    GLFill(const std::string& name, juce::Colour c) : SmartComponent(name), colour(c) { SetOpenGLRendered(true); }
    void RenderOpenGL() override
    {
        ++renders;
        GLint vp[4];
        // The rectangle is placed from the viewport that the walk has set, which may be larger
        // than the element. In a 100 by 100 viewport a 60 by 20 element starts at x = (100 - 60) /
        // 2 = 20 and y = 40.
        glGetIntegerv(GL_VIEWPORT, vp);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0.0, vp[2], 0.0, vp[3], -1.0, 1.0);
        // Only the projection is reset. The model-view matrix is left as the walk set it, because
        // a rotation arrives through it; loading the identity here would draw the element
        // unrotated.
        glMatrixMode(GL_MODELVIEW);
        const float w = static_cast<float>(getWidth());
        const float h = static_cast<float>(getHeight());
        const float x = (static_cast<float>(vp[2]) - w) / 2.0f;
        const float y = (static_cast<float>(vp[3]) - h) / 2.0f;
        // Without blending the pixels read back have exactly the element's colour, whatever was
        // below.
        glDisable(GL_BLEND);
        glColor4f(colour.getFloatRed(), colour.getFloatGreen(), colour.getFloatBlue(), 1.0f);
        glRectf(x, y, x + w, y + h);
    }
    // Draws nothing, so any of this element's colour in a result must have come from OpenGL.
    void DrawComponent(juce::Graphics&) override { ++paints; }
    juce::Colour colour;
    // Atomic because rendering happens on the OpenGL thread while the test reads the counters on
    // its own.
    std::atomic<int> renders{0};
    std::atomic<int> paints{0};
};

/// A software element filled with one colour, counting its paints.
struct SoftFill : SmartComponent
{
    SoftFill(const std::string& name, juce::Colour c) : SmartComponent(name), colour(c) {}
    void DrawComponent(juce::Graphics& g) override
    {
        ++paints;
        g.fillAll(colour);
    }
    juce::Colour colour;
    std::atomic<int> paints{0};
};

// An element must be both in the JUCE component tree and in its parent's own child list. The child
// is returned with its own type, so tests can reach its counters.
template <class T> T* AddTo(SmartComponent& parent, T* child, juce::Rectangle<int> bounds)
{
    child->setBounds(bounds);
    parent.addAndMakeVisible(child);
    parent.AddChild(child);
    return child;
}

class SmartComponentOpenGL : public GLTreeTest
{
};

const juce::Colour kRed(255, 0, 0), kGreen(0, 255, 0), kBlue(0, 0, 255), kBlack(0, 0, 0);

TEST_F(SmartComponentOpenGL, ChildrenLandAtTheirRectanglesAndScissorsNest)
{
    // A covers x 10 to 60 and y 10 to 50, so (58, 48) is just inside its far corner and (61, 51)
    // just outside.
    auto* a = AddTo(root, new GLFill("A", kRed), {10, 10, 50, 40});
    AddTo(root, new GLFill("B", kGreen), {100, 20, 60, 30});
    // C lands at (200 + 10, 150 + 10) = (210, 160) and its centre at (225, 175). A child placed
    // without its parent's origin would miss that pixel.
    auto* panel = AddTo(root, new SmartComponent("Panel"), {200, 150, 100, 80});
    AddTo(*panel, new GLFill("C", kBlue), {10, 10, 30, 30});
    // Entirely outside its parent: its scissor is empty, so its subtree is never rendered.
    auto* outside = AddTo(*panel, new GLFill("Outside", kGreen), {150, 10, 20, 20});

    RenderTree();
    EXPECT_TRUE(ColourIs(Pixel(11, 11), kRed));
    EXPECT_TRUE(ColourIs(Pixel(58, 48), kRed));
    EXPECT_TRUE(ColourIs(Pixel(61, 51), kBlack));
    EXPECT_TRUE(ColourIs(Pixel(130, 35), kGreen));
    EXPECT_TRUE(ColourIs(Pixel(99, 35), kBlack));
    EXPECT_TRUE(ColourIs(Pixel(225, 175), kBlue)); // panel origin + child position
    EXPECT_TRUE(ColourIs(Pixel(205, 155), kBlack));
    EXPECT_EQ(outside->renders.load(), 0);
    EXPECT_TRUE(ColourIs(Pixel(355 - 100, 165), kBlack));
    EXPECT_GE(a->renders.load(), 1);
    // Each clip and viewport pushed during the walk must have been popped again, also for the
    // subtree that was left out.
    EXPECT_TRUE(state.mClipStack.empty());
    EXPECT_TRUE(state.mViewportStack.empty());
}

TEST_F(SmartComponentOpenGL, RotatedChildFillsTheRotatedRectangleAndRestoresTheMatrix)
{
    auto* child = AddTo(root, new GLFill("Rotated", kRed), {100, 100, 60, 20});
    child->SetRotation(30.0f);
    bool identity = false;
    // The matrix can be read only while the OpenGL context is current, hence inside the callback.
    RenderTree([&] {
        GLfloat m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        identity = true;
        for (int i = 0; i < 16; ++i)
            identity = identity && m[i] == ((i % 5 == 0) ? 1.0f : 0.0f);
    });
    EXPECT_TRUE(identity);
    // Centre (130, 110); 25 units along the long axis turned clockwise by 30 degrees.
    EXPECT_TRUE(ColourIs(Pixel(130, 110), kRed));
    // 25 * cos 30 is about 21.7 and 25 * sin 30 is 12.5, which gives (151.7, 122.5) with y
    // pointing down. The unrotated rectangle ends at y 120. The next check mirrors the point to y
    // 110 - 12.5 = 97.5.
    EXPECT_TRUE(ColourIs(Pixel(151, 122), kRed));  // outside the unrotated rectangle
    EXPECT_TRUE(ColourIs(Pixel(151, 98), kBlack)); // the other turning direction
    // This point is about 22 units from the turned long axis, and the rectangle reaches only 10 to
    // each side of it.
    EXPECT_TRUE(ColourIs(Pixel(101, 119), kBlack)); // a corner of the unrotated rectangle
}

TEST_F(SmartComponentOpenGL, OverlayColourMixesOverTheChildren)
{
    auto* panel = AddTo(root, new SmartComponent("Panel"), {0, 0, 100, 100});
    AddTo(*panel, new GLFill("Fill", kBlue), {0, 0, 100, 50});
    // Alpha 0x80 is 128 of 255. Over blue that leaves 128 red and 255 - 128 = 127 blue; over the
    // empty lower half it gives 128 red on black, so the overlay covers the whole panel and not
    // just its children.
    panel->SetOpenGLOverlayColour(juce::Colour(0x80FF0000u));
    RenderTree();
    EXPECT_TRUE(ColourIs(Pixel(50, 25), juce::Colour(128, 0, 127)));
    EXPECT_TRUE(ColourIs(Pixel(50, 75), juce::Colour(128, 0, 0)));

    // With alpha 0 the overlay must leave no trace, even though its red component is still 255.
    panel->SetOpenGLOverlayColour(juce::Colour(0x00FF0000u));
    RenderTree();
    EXPECT_TRUE(ColourIs(Pixel(50, 25), kBlue));
    EXPECT_TRUE(ColourIs(Pixel(50, 75), kBlack));
}

std::atomic<int> gZeroPrograms{0};
std::atomic<int> gOtherPrograms{0};
// Takes the place of glUseProgram to count the calls, and passes each one on so that the real
// OpenGL state still changes. The counters are atomic because the calls come from the OpenGL
// thread.
void CountUseProgram(unsigned int program)
{
    ++(program == 0 ? gZeroPrograms : gOtherPrograms);
    glUseProgram(program);
}

TEST_F(SmartComponentOpenGL, ShaderProgramsAreSelectedOnceAndBrokenOnesFallBackToNone)
{
    // The process id in the name keeps test runs at the same time out of each other's files.
    const auto folder = std::filesystem::temp_directory_path() / ("gl_shaders_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "shaders/test/Broken");
    // The vertex shader is valid and only the fragment shader fails, so there is a single compile
    // error to look for.
    std::ofstream(folder / "shaders/test/Broken/vertex.glsl") << "void main() { gl_Position = vec4(0.0); }\n";
    std::ofstream(folder / "shaders/test/Broken/fragment.glsl") << "void main() { this is not glsl }\n";
    Resources::GetInstance().SetResourcesFolder(folder.string());
    LogCapture log({"gui"});

    // The previous function is put back before the first ASSERT below, so a failing check cannot
    // leave the counter installed for later tests.
    const auto previous = GLRenderState::SetUseProgramFunction(&CountUseProgram);
    gZeroPrograms = 0;
    gOtherPrograms = 0;
    RenderTree([&] {
        state.UseShaderProgram("common/Default");
        state.UseShaderProgram("common/Default");
    });
    // The second request names the program already selected and must not reach OpenGL. The default
    // counts as program 0.
    EXPECT_EQ(gZeroPrograms.load(), 1);

    // Starts at -1, so that the 0 expected below can only come from the query in the callback.
    GLint current = -1;
    gZeroPrograms = 0;
    testing::internal::CaptureStdout();
    RenderTree([&] {
        state.UseShaderProgram("test/Broken");
        glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        state.UseShaderProgram("common/Default");
        state.UseShaderProgram("test/Broken");
        state.UseShaderProgram("common/Default");
    });
    const std::string printed = testing::internal::GetCapturedStdout();
    GLRenderState::SetUseProgramFunction(previous);
    std::filesystem::remove_all(folder);
    EXPECT_EQ(current, 0);
    // Each of the four requests names another program than the one before and causes a call,
    // although all of them end up as program 0. The selection is thus remembered by what was asked
    // for, not by the number bound.
    EXPECT_EQ(gZeroPrograms.load(), 4);
    EXPECT_EQ(gOtherPrograms.load(), 0);
    EXPECT_EQ(state.GetCurrentProgram(), nullptr);
    // The compiler's error text, once, on the standard output and ended by a line end.
    ASSERT_GT(printed.size(), 1u);
    EXPECT_EQ(printed.back(), '\n');
    const std::size_t error = printed.find("syntax error");
    ASSERT_NE(error, std::string::npos) << printed;
    // The broken program was asked for twice but its error printed once, so the failure is
    // remembered and not compiled again.
    EXPECT_EQ(printed.find("syntax error", error + 1), std::string::npos) << printed;
    EXPECT_EQ(log.LineCount(), 0u);
}

TEST_F(SmartComponentOpenGL, RenderToImageMergesSoftwareAndOpenGLWhileTheThreadRenders)
{
    auto* panel = AddTo(root, new SmartComponent("Panel"), {20, 20, 200, 100});
    AddTo(*panel, new SoftFill("Soft", kGreen), {0, 0, 100, 100});
    AddTo(*panel, new GLFill("GL", kBlue), {100, 0, 100, 100});
    panel->AttachToParentRenderState();
    // From the top down: the panel is attached first, so that its children can get the render
    // state through it.
    for (auto* child : {panel->GetChildAt(0), panel->GetChildAt(1)})
        child->AttachToParentRenderState();
    ASSERT_TRUE(state.mDirty);

    // The OpenGL thread keeps rendering frames meanwhile.
    mSurface->Context().setContinuousRepainting(true);
    RenderTree();
    // Repeated because the other thread is rendering frames at the same time: one good image could
    // be luck, and a frame must not disturb an image being made.
    for (int i = 0; i < 5; ++i)
    {
        const juce::Image image = panel->RenderToImage();
        ASSERT_TRUE(image.isValid());
        ASSERT_EQ(image.getWidth(), 200);
        EXPECT_TRUE(ColourIs(image.getPixelAt(50, 50), kGreen));
        EXPECT_TRUE(ColourIs(image.getPixelAt(150, 50), kBlue));
        // Rows 2 and 97 are close to both ends of the 100 rows, so an OpenGL part shifted
        // vertically by a few pixels would show here.
        EXPECT_TRUE(ColourIs(image.getPixelAt(150, 2), kBlue));
        EXPECT_TRUE(ColourIs(image.getPixelAt(150, 97), kBlue));
        GLTestSurface::Pump(2);
    }
    mSurface->Context().setContinuousRepainting(false);
}

TEST_F(SmartComponentOpenGL, ShownSnapshotStopsPaintingAndRenderingBelowIt)
{
    auto* panel = AddTo(root, new SmartComponent("Panel"), {0, 0, 200, 100});
    auto* soft = AddTo(*panel, new SoftFill("Soft", kGreen), {0, 0, 100, 100});
    auto* gl = AddTo(*panel, new GLFill("GL", kBlue), {100, 0, 100, 100});
    auto* grandchild = AddTo(*gl, new GLFill("Inner", kRed), {10, 10, 20, 20});
    panel->AttachToParentRenderState();
    gl->AttachToParentRenderState();

    // This only asks for the snapshot; the image is made by the update that follows.
    panel->RequestSnapshot();
    UpdateSnapshotsOf(root);
    const juce::Image snapshot = panel->GetSnapshotImage();
    ASSERT_TRUE(snapshot.isValid());
    EXPECT_TRUE(ColourIs(snapshot.getPixelAt(50, 50), kGreen));
    EXPECT_TRUE(ColourIs(snapshot.getPixelAt(150, 50), kBlue));
    // The inner element starts at (100 + 10, 0 + 10) in the panel, so the snapshot holds deeper
    // levels of the tree as well.
    EXPECT_TRUE(ColourIs(snapshot.getPixelAt(115, 15), kRed));

    // Making the snapshot painted and rendered these elements itself, so the counters start again
    // from 0.
    soft->paints = 0;
    gl->renders = 0;
    grandchild->renders = 0;
    gl->paints = 0;
    RenderTree();
    const juce::Image painted = root.createComponentSnapshot(root.getLocalBounds());
    EXPECT_EQ(soft->paints.load() + gl->paints.load(), 0);
    EXPECT_EQ(gl->renders.load() + grandchild->renders.load(), 0);
    EXPECT_TRUE(ColourIs(Pixel(150, 50), kBlack)); // nothing rendered with OpenGL
    EXPECT_TRUE(ColourIs(painted.getPixelAt(50, 50), kGreen)); // the image is drawn instead
    EXPECT_TRUE(ColourIs(painted.getPixelAt(150, 50), kBlue));
    // The snapshot was requested on the panel, yet an element two levels below reports it as shown
    // too.
    EXPECT_TRUE(grandchild->IsSnapshotShown());
}

TEST_F(SmartComponentOpenGL, ContextNotificationsReachEveryElement)
{
    // Both overrides call the base class, which passes the notification on to further children.
    // Plain counters suffice, because the test calls the notifications directly on its own thread.
    struct Counting : SmartComponent
    {
        using SmartComponent::SmartComponent;
        void NewOpenGLContextCreated() override
        {
            ++created;
            SmartComponent::NewOpenGLContextCreated();
        }
        void OpenGLContextClosing() override
        {
            ++closing;
            SmartComponent::OpenGLContextClosing();
        }
        int created = 0;
        int closing = 0;
    };
    auto* panel = AddTo(root, new SmartComponent("Panel"), {0, 0, 100, 100});
    auto* inner = AddTo(*panel, new Counting("Inner"), {0, 0, 10, 10});
    root.NewOpenGLContextCreated();
    root.OpenGLContextClosing();
    EXPECT_EQ(inner->created, 1);
    EXPECT_EQ(inner->closing, 1);

    // Neither the panel nor the counting element is rendered with OpenGL. One visible OpenGL
    // element at any depth changes the answer, and hiding it changes it back.
    EXPECT_FALSE(root.NeedsOpenGLRepaintRecursive());
    auto* gl = AddTo(*panel, new GLFill("GL", kBlue), {0, 0, 10, 10});
    EXPECT_TRUE(root.NeedsOpenGLRepaintRecursive());
    gl->setVisible(false);
    EXPECT_FALSE(root.NeedsOpenGLRepaintRecursive());
}

} // namespace

namespace
{

/// An element in a window of its own on a virtual display, counting the paints the window's
/// repaints cause.
class SmartComponentRepaint : public ::testing::Test
{
protected:
    struct Counting : SmartComponent
    {
        using SmartComponent::SmartComponent;
        void paint(juce::Graphics& g) override
        {
            ++paints;
            SmartComponent::paint(g);
        }
        // Counts whole paint() calls, so it shows whether a repaint reached the window, whatever
        // was drawn.
        std::atomic<int> paints{0};
    };

    void SetUp() override
    {
        SKIP_WITHOUT_VIRTUAL_DISPLAY(mDisplay);
        mJuce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        element = std::make_unique<Counting>("Element");
        // Far from the pointer, which the virtual display keeps at its centre.
        element->setBounds(0, 0, 60, 30);
        element->ADrawable::SetBounds(element->getLocalBounds().toFloat()); // as the XML reader does
        element->addToDesktop(0);
        element->setVisible(true);
        PumpUntil([this] { return element->paints.load() > 0; });
        // The X server may expose the new window more than once: wait until the paints stop.
        for (int settled = 0; settled < 30; ++settled)
        {
            const int before = element->paints.load();
            PumpUntil([] { return false; }, 150);
            if (element->paints.load() == before)
                break;
        }
    }

    void TearDown() override
    {
        // The element and its window must be gone before JUCE shuts down.
        element.reset();
        mJuce.reset();
    }

    // Returns when the condition holds or the time is up, without telling which, so callers check
    // the result themselves. A condition that is always false turns it into a plain wait.
    static void PumpUntil(const std::function<bool()>& done, int timeoutMs = 3000)
    {
        const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMs);
        while (!done() && juce::Time::getMillisecondCounter() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    }

    VirtualDisplay mDisplay;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> mJuce;
    std::unique_ptr<Counting> element;
};

TEST_F(SmartComponentRepaint, HoverDrawableChangesRepaintOnlyWhileHovered)
{
    // If the window had never painted, the count of 0 expected below would prove nothing.
    ASSERT_GT(element->paints.load(), 0);
    ASSERT_FALSE(element->IsHovered());

    element->paints = 0;
    element->HoverDrawable().SetBackgroundColour(juce::Colours::red);
    // That something does not happen can only be shown by waiting, so this runs for the full 300
    // ms.
    PumpUntil([] { return false; }, 300);
    EXPECT_EQ(element->paints.load(), 0);

    // The counterpart to the check above: a change to the element's normal drawable does repaint,
    // so the 0 was not due to a window that had stopped painting.
    element->SetBackgroundColour(juce::Colours::blue);
    PumpUntil([this] { return element->paints.load() > 0; });
    EXPECT_GT(element->paints.load(), 0);

    element->SetForcedHover(true);
    // Lets the repaint caused by the hover change itself pass before the counter is cleared, so
    // that the paint counted next belongs to the new colour.
    PumpUntil([] { return false; }, 100);
    element->paints = 0;
    element->HoverDrawable().SetBackgroundColour(juce::Colours::green);
    PumpUntil([this] { return element->paints.load() > 0; });
    EXPECT_GT(element->paints.load(), 0);
}

} // namespace
