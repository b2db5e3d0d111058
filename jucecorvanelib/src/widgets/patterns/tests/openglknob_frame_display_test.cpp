// On a virtual X display with OpenGL: the OpenGL knob's frame. The white learn outline along the
// knob's edges while its parameter is the learn target (and none otherwise), and the picture
// drawn through the projection its caller left current.

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/GLTreeFixture.h"
#include "jucecorvanelib/src/widgets/patterns/OpenGLSlider.h"
#include "jucecorvanelib/src/widgets/tests/helpers/GLFrameSnapshot.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

class OpenGLKnobFrame : public GLTreeTest
{
protected:
    OpenGLSlider& Knob()
    {
        root.DeleteAllChildren();
        mBuilder = std::make_unique<test::WidgetTestBuilder>(&root);
        mBuilder->mTable.mRows[2300] = {FakeParameter::Kind::Continuous, "Drive", 0, 0.5f, 0.0f, {}};
        const bool built = mBuilder->BuildText(
            R"(<rootnode syntax_version="2"><components x="0" y="0" w="320" h="240">)"
            R"(<opengl_knob title="k" x="0" y="0" w="100" h="100" param="2300" disc_color="#FF0000FF"/>)"
            "</components></rootnode>");
        EXPECT_TRUE(built) << mBuilder->GetLastError();
        root.NewOpenGLContextCreated();
        return dynamic_cast<OpenGLSlider&>(*mBuilder->FindComponent("k"));
    }
    /// The knob's parameter as the highlighted target of MIDI learn.
    static MidiAssignable& MakeLearnTarget(OpenGLSlider& knob)
    {
        MidiAssignable& learn = knob.GetMidiAssignable(2300);
        learn.GetKinds().mMidiAssignable = true;
        learn.GetMarks().mLearnMode = true;
        learn.GetMarks().mSelectedForMidiCC = true;
        return learn;
    }
    void TearDown() override
    {
        root.DeleteAllChildren();
        mBuilder.reset();
        GLTreeTest::TearDown();
    }
    /// Whether some pixel of the 3 x 3 square around (x, y) is white.
    bool WhiteNear(int x, int y)
    {
        for (int dy = -1; dy <= 1; ++dy)
        {
            for (int dx = -1; dx <= 1; ++dx)
            {
                const juce::Colour c = Pixel(x + dx, y + dy);
                if (std::min({c.getRed(), c.getGreen(), c.getBlue()}) > 200)
                {
                    return true;
                }
            }
        }
        return false;
    }

    std::unique_ptr<test::WidgetTestBuilder> mBuilder;
};

TEST_F(OpenGLKnobFrame, TheLearnTargetIsOutlinedInWhiteAlongItsEdges)
{
    OpenGLSlider& knob = Knob();
    if (IsSkipped())
    {
        return;
    }
    MidiAssignable& learn = MakeLearnTarget(knob);
    RenderTree();
    test::KeepFrameSnapshot(*mSurface, 120, 120, "openglknob_learn_frame");
    struct Spot
    {
        int x;
        int y;
        bool white;
        const char* what;
    };
    for (const Spot& s : {Spot{1, 50, true, "left edge"}, Spot{98, 50, true, "right edge"},
                          Spot{50, 1, true, "top edge"}, Spot{50, 98, true, "bottom edge"},
                          Spot{8, 50, false, "inside, off the line"}, Spot{110, 50, false, "outside the knob"}})
    {
        EXPECT_EQ(WhiteNear(s.x, s.y), s.white) << s.what << " (" << s.x << ", " << s.y << ")";
    }

    learn.GetMarks().mSelectedForMidiCC = false;
    RenderTree();
    EXPECT_FALSE(WhiteNear(1, 50)) << "a highlighted knob that is not the target has no outline";
    EXPECT_FALSE(WhiteNear(50, 98));
}

TEST_F(OpenGLKnobFrame, ThePictureGoesThroughTheProjectionItsCallerLeftCurrent)
{
    OpenGLSlider& knob = Knob();
    if (IsSkipped())
    {
        return;
    }
    MakeLearnTarget(knob);
    // The whole 320 x 240 window as viewport, and a projection that shrinks everything into its
    // lower left quarter: the outline's right edge then runs down the middle of the window.
    ASSERT_TRUE(mSurface->RenderFrame([&knob] {
        using namespace juce::gl;
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glTranslatef(-0.5f, -0.5f, 0.0f);
        glScalef(0.5f, 0.5f, 1.0f);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glMatrixMode(GL_PROJECTION);
        knob.RenderOpenGL();
    }));
    test::KeepFrameSnapshot(*mSurface, 320, 240, "openglknob_caller_projection_frame");
    EXPECT_TRUE(WhiteNear(159, 180)) << "the right edge, at half the window's width";
    EXPECT_TRUE(WhiteNear(80, 121)) << "the top edge, at half the window's height";
    EXPECT_FALSE(WhiteNear(318, 180)) << "not at the window's right edge";
    EXPECT_FALSE(WhiteNear(160, 2)) << "not at the window's top edge";
}

} // namespace
