// The render state's offscreen image across frames, and when an element's request for an
// OpenGL frame reaches the render state (an unattached context: the request is seen by the
// frame limiter's deferral, which needs no OpenGL).

#include "jucecorvanelib/src/DeclarativeUI/GLRenderState.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include "helpers/ElementTestTools.h"
#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"

#include <juce_opengl/juce_opengl.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

TEST(GLRenderStateOffscreen, ReleasedWhileCleanReusedWhileLargeEnoughElseReplaced)
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::Component root;
    GLRenderState state;
    state.mRootComponent = &root;
    state.mPixelScale = 1.5f;

    // Each step starts from the image the step before left.
    struct Step
    {
        bool dirty;
        int width, height;
        int imageWidth, imageHeight; ///< 0: no image
        bool sameImage;
    };
    const Step steps[] = {
        {false, 100, 50, 0, 0, false},   {true, 100, 50, 150, 75, false},
        {true, 60, 30, 150, 75, true},   // smaller: kept
        {true, 101, 50, 152, 75, false}, // 151.5 wide: the containing integer size
        {true, 0, 50, 152, 75, true},    // no size: left alone
        {false, 101, 50, 0, 0, false},
    };
    juce::ImagePixelData* previous = nullptr;
    for (const Step& s : steps)
    {
        const std::string where =
            std::to_string(s.width) + "x" + std::to_string(s.height) + (s.dirty ? " dirty" : " clean");
        state.mDirty = s.dirty;
        root.setSize(s.width, s.height);
        state.UpdateOffscreenImage();
        juce::ImagePixelData* current = state.mOffscreenImage.getPixelData();
        if (s.imageWidth == 0)
        {
            EXPECT_FALSE(state.mOffscreenImage.isValid()) << where;
            EXPECT_EQ(state.mOffscreenPixels, nullptr) << where;
        }
        else
        {
            ASSERT_TRUE(state.mOffscreenImage.isValid()) << where;
            EXPECT_EQ(state.mOffscreenImage.getWidth(), s.imageWidth) << where;
            EXPECT_EQ(state.mOffscreenImage.getHeight(), s.imageHeight) << where;
            EXPECT_EQ(state.mOffscreenImage.getFormat(), juce::Image::ARGB) << where;
            EXPECT_EQ(current == previous, s.sameImage) << where;
            juce::Image::BitmapData data(state.mOffscreenImage, juce::Image::BitmapData::readOnly);
            EXPECT_EQ(state.mOffscreenPixels, data.data) << where << ": the pointer follows the image";
        }
        previous = current;
    }
}

// Attaching an element marks the shared state dirty when it renders with OpenGL and never clears
// a frame that an element attached before it asked for.
TEST(SmartComponentGLDirty, AttachingAddsToTheDirtyFlag)
{
    juce::ScopedJuceInitialiser_GUI juce;
    struct Case
    {
        bool dirtyBefore;
        bool openGL;
        bool dirtyAfter;
    };
    const Case cases[] = {{false, false, false}, {false, true, true}, {true, false, true}, {true, true, true}};
    for (const Case& c : cases)
    {
        GLRenderState state;
        state.mDirty = c.dirtyBefore;
        SmartComponent root("Root");
        root.SetRenderState(&state);
        SmartComponent element("Element");
        element.SetOpenGLRendered(c.openGL);
        root.addChildComponent(element);
        element.AttachToParentRenderState();
        EXPECT_EQ(element.GetRenderState(), &state);
        EXPECT_EQ(state.mDirty, c.dirtyAfter) << (c.dirtyBefore ? "dirty, " : "clean, ")
                                              << (c.openGL ? "OpenGL element" : "software element");
        root.removeChildComponent(&element);
    }
}

namespace
{

class SmartComponentGLTrigger : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_VIRTUAL_DISPLAY(mDisplay);
        mJuce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        mRoot = std::make_unique<SmartComponent>("Root");
        mRoot->setBounds(0, 0, 100, 80);
        mElement.setBounds(10, 10, 20, 20);
        mRoot->addAndMakeVisible(mElement);
        mRoot->addToDesktop(0);
        mRoot->setVisible(true);
        mState.mRootComponent = mRoot.get();
        mRoot->SetRenderState(&mState);
    }

    void TearDown() override
    {
        if (mRoot != nullptr)
        {
            mRoot->removeAllChildren();
            mRoot->removeFromDesktop();
        }
        mRoot.reset();
        mJuce.reset();
    }

    /// A frame has just begun under a quarter-second frame limit: a request that reaches the state
    /// waits for the interval's end.
    void StartFrameInterval()
    {
        mState.mMinFrameIntervalMs.store(250);
        mState.mLastFrameNs.store(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                      std::chrono::steady_clock::now().time_since_epoch())
                                      .count());
    }

    VirtualDisplay mDisplay;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> mJuce;
    std::unique_ptr<SmartComponent> mRoot;
    SmartComponent mElement{"Element"};
    GLRenderState mState;
};

} // namespace

TEST_F(SmartComponentGLTrigger, OnlyAShowingElementWithAContextAsksForAFrame)
{
    juce::OpenGLContext context;
    struct Case
    {
        const char* what;
        bool visible;
        bool withContext;
        bool asks;
    };
    const Case cases[] = {
        {"hidden", false, true, false},
        {"no context", true, false, false},
        {"showing", true, true, true},
    };
    for (const Case& k : cases)
    {
        mElement.setVisible(k.visible);
        mState.mContext = k.withContext ? &context : nullptr;
        ASSERT_EQ(mElement.isShowing(), k.visible) << k.what;
        StartFrameInterval();
        mElement.TriggerOpenGLRepaint();
        EXPECT_EQ(mState.mRepaintDeferred.load(), k.asks) << k.what;
    }
    // The deferred request comes when the interval ends; nothing is left waiting.
    for (int i = 0; i < 600 && mState.mRepaintDeferred.load(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    EXPECT_FALSE(mState.mRepaintDeferred.load());
    mState.mContext = nullptr;
}
