#pragma once

// An element tree in a window with an OpenGL context on a virtual display of the test's own:
// the root element and its render state, one frame rendered as the root view renders it, the
// pixels read back. Tests skip with the reason where no such context can be made.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/graphics/tests/helpers/GLTestSurface.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

/// Whether the colour channels are within `tolerance` of the expected ones (alpha ignored).
inline ::testing::AssertionResult ColourIs(juce::Colour actual, juce::Colour expected, int tolerance = 3)
{
    if (std::abs(actual.getRed() - expected.getRed()) <= tolerance &&
        std::abs(actual.getGreen() - expected.getGreen()) <= tolerance &&
        std::abs(actual.getBlue() - expected.getBlue()) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << int(actual.getRed()) << "," << int(actual.getGreen()) << ","
                                         << int(actual.getBlue()) << ") instead of (" << int(expected.getRed()) << ","
                                         << int(expected.getGreen()) << "," << int(expected.getBlue()) << ")";
}

class GLTreeTest : public ::testing::Test
{
protected:
    static constexpr int kW = 320;
    static constexpr int kH = 240;

    void SetUp() override
    {
        mSurface = std::make_unique<GLTestSurface>(kW, kH, StencilBits());
        if (!mSurface->SkipReason().empty())
            GTEST_SKIP() << mSurface->SkipReason();
        RecordProperty("gl_driver", mSurface->GLVersion());
        std::cout << "OpenGL: " << mSurface->GLVersion() << std::endl;
        root.setBounds(0, 0, kW, kH);
        mSurface->Window().addAndMakeVisible(root);
        state.mRootComponent = &root;
        state.mContext = &mSurface->Context();
        root.SetRenderState(&state);
        mSurface->SetBeforeDetach([this] { mWait = std::make_unique<GLRenderState::ScopedMessageThreadWait>(state); });
    }

    void TearDown() override
    {
        mSurface.reset();
        mWait.reset();
    }

    /// The stencil buffer's depth the window asks for (elements that fill through the stencil need one).
    virtual int StencilBits() const { return 0; }

    /// What the root view does at each frame: identity transform, the whole area's viewport,
    /// the walk from the top element; then `after`.
    void RenderTree(std::function<void()> after = {})
    {
        ASSERT_TRUE(mSurface->RenderFrame([this, after] {
            state.mCurrentTransform = {};
            juce::Rectangle<int> area = root.getLocalBounds();
            state.PushViewport(area);
            state.ApplyViewport();
            root.RenderOpenGLChildren({0, 0});
            state.PopViewport();
            if (after)
                after();
        }));
    }

    juce::Colour Pixel(int x, int y) { return mSurface->Pixel(x, y); }

    std::unique_ptr<GLTestSurface> mSurface;
    std::unique_ptr<GLRenderState::ScopedMessageThreadWait> mWait;
    GLRenderState state;
    SmartComponent root{"Root"};
};

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
