// The blurable container without OpenGL: the blur size of a slide, the capture at the snapshot
// pass that hides the children, the click flags given back at the end, and when the subtree
// asks for the OpenGL pass.

#include "jucecorvanelib/src/DeclarativeUI/CompatComponent.h"
#include "jucecorvanelib/src/widgets/lists/BlurableComponent.h"
#include "jucecorvanelib/src/widgets/tests/helpers/ButtonTestModel.h"

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using DeclarativeUI::SmartComponent;

namespace
{

// These repeat the two bg-color values of the layout below, so a captured pixel tells whether the
// panel or its child painted it.
constexpr juce::uint32 kPanel = 0xFF203040u;
constexpr juce::uint32 kInner = 0xFFE0C010u;

class BlurableTest : public test::ButtonFixture
{
protected:
    void SetUp() override
    {
        ButtonFixture::SetUp();
        // Inner covers only the left half of the panel, which leaves x = 200 to 399 showing the
        // panel's own background. A fatal failure here keeps the test body from running on a
        // missing panel.
        ASSERT_TRUE(Build(R"(<blurable-component title="Panel" x="0" y="0" w="400" h="100" bg-color="#FF203040">
                               <smartcomponent title="Inner" x="0" y="0" w="200" h="100" bg-color="#FFE0C010"/>
                             </blurable-component>)"))
            << mBuilder->GetLastError();
    }
};

TEST_F(BlurableTest, TheSlideSizeIsFourPercentOfTheStrengthTimesTheSlidingLength)
{
    auto& panel = Get<BlurableComponent>("Panel");
    EXPECT_TRUE(panel.NeedsOpenGLRepaint()) << "always drawn by the OpenGL pass";
    EXPECT_EQ(panel.GetBlurMode(), BlurableComponent::kNoBlur);
    struct Case
    {
        float strength;
        bool horizontal;
        float size;
        BlurableComponent::BlurMode mode;
    };
    // The length is the panel's width for a horizontal slide and its height for a vertical one:
    // 0.04 * 0.5 * 400 = 8, 0.04 * 0.5 * 100 = 2 and 0.04 * 2 * 400 = 32. A strength of zero gives
    // size 0 but still sets the mode. The cases run without EndBlur between them, so each one also
    // changes a blur already under way.
    for (const Case& c : {Case{0.5f, true, 8.0f, BlurableComponent::kHorizontal},
                          Case{0.5f, false, 2.0f, BlurableComponent::kVertical},
                          Case{2.0f, true, 32.0f, BlurableComponent::kHorizontal}, Case{0.0f, true, 0.0f, BlurableComponent::kHorizontal}})
    {
        panel.SetBlur(c.strength, c.horizontal);
        EXPECT_FLOAT_EQ(panel.GetBlurSize(), c.size) << c.strength << (c.horizontal ? " across" : " down");
        EXPECT_EQ(panel.GetBlurMode(), c.mode);
    }
}

TEST_F(BlurableTest, CapturesAtTheSnapshotPassHidesTheChildrenAndGivesEverythingBackAtTheEnd)
{
    auto& panel = Get<BlurableComponent>("Panel");
    auto& inner = Get<SmartComponent>("Inner");
    // Differs from JUCE's default of true for both flags, so the check after EndBlur can tell
    // restored flags from default ones.
    panel.setInterceptsMouseClicks(true, false);

    panel.SetBlur(0.5f, true);
    EXPECT_TRUE(panel.IsCapturePending());
    // Both start as true so that the check below passes only if the call really reports false for
    // each.
    bool self = true, children = true;
    panel.getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self || children) << "no clicks while sliding";
    EXPECT_TRUE(inner.isVisible()) << "the children stay until the capture";

    // The capture happens in this pass, not in SetBlur; the children must still be visible when it
    // starts, or they would be absent from the image.
    DeclarativeUI::UpdateSnapshotsOf(mRoot);
    EXPECT_FALSE(panel.IsCapturePending());
    const juce::Image captured = panel.GetCapturedImage();
    ASSERT_TRUE(captured.isValid());
    EXPECT_EQ(captured.getPixelAt(100, 50).getARGB(), kInner) << "the content as it was";
    EXPECT_EQ(captured.getPixelAt(300, 50).getARGB(), kPanel);
    EXPECT_FALSE(inner.isVisible());
    // In software the blurred image stands for the content: the element paints nothing.
    EXPECT_EQ(Render(panel).getPixelAt(300, 50).getAlpha(), 0);
    panel.RenderOpenGL(); // no render state: nothing to draw with

    // Turning while blurring keeps the image.
    panel.SetBlur(0.5f, false);
    // Only the direction changes here. A pending capture at this point would photograph the panel
    // with its children already hidden.
    EXPECT_EQ(panel.GetBlurMode(), BlurableComponent::kVertical);
    EXPECT_FALSE(panel.IsCapturePending());

    panel.EndBlur();
    EXPECT_EQ(panel.GetBlurMode(), BlurableComponent::kNoBlur);
    panel.getInterceptsMouseClicks(self, children);
    EXPECT_TRUE(self);
    EXPECT_FALSE(children) << "the flags from before the blur";
    EXPECT_TRUE(inner.isVisible());
    EXPECT_EQ(Render(panel).getPixelAt(300, 50).getARGB(), kPanel);

    // Ending again gives nothing back: a child hidden meanwhile stays hidden.
    inner.setVisible(false);
    // The flags are set to the reverse of those saved before the blur, and Inner is hidden, so a
    // second restore by EndBlur would show up in both checks.
    panel.setInterceptsMouseClicks(false, true);
    panel.EndBlur();
    EXPECT_FALSE(inner.isVisible());
    panel.getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self);

    // A new blur captures again; ending it before the pass cancels the capture.
    inner.setVisible(true);
    panel.SetBlurMode(BlurableComponent::kBoth, 4.0f);
    EXPECT_TRUE(panel.IsCapturePending());
    panel.EndBlur();
    // Had the capture still been pending, this pass would have hidden Inner, so its staying
    // visible proves the cancellation.
    DeclarativeUI::UpdateSnapshotsOf(mRoot);
    EXPECT_TRUE(inner.isVisible());
}

// A panel without children asks for the pass itself; once it has children, the answer depends on
// whether one of them needs OpenGL.
TEST(BlurableComponent, AsksForTheOpenGLPassByItselfOnlyWithoutChildren)
{
    // Declared first so that it is destroyed last, after the components that rely on JUCE's GUI
    // being up.
    juce::ScopedJuceInitialiser_GUI juce;
    struct GLChild : SmartComponent
    {
        // The flag alone is enough, since the test only asks the question and never renders.
        GLChild() : SmartComponent("GL") { SetOpenGLRendered(true); }
    };
    BlurableComponent alone("Alone");
    EXPECT_TRUE(alone.NeedsOpenGLRepaintRecursive());

    BlurableComponent withSoftware("Soft");
    auto* soft = new SmartComponent("Child");
    withSoftware.addAndMakeVisible(soft);
    withSoftware.AddChild(soft);
    EXPECT_FALSE(withSoftware.NeedsOpenGLRepaintRecursive()) << "its content is captured in software";

    // Added beside the software child, not in its place: one OpenGL child among software ones is
    // enough to turn the answer back to true.
    auto* gl = new GLChild();
    withSoftware.addAndMakeVisible(gl);
    withSoftware.AddChild(gl);
    EXPECT_TRUE(withSoftware.NeedsOpenGLRepaintRecursive());
}

} // namespace
