#pragma once

// A window with an OpenGL context on a virtual X display of the test's own, for tests that
// draw with OpenGL and read the pixels back. Frames are rendered on demand: the test hands a
// drawing to RenderFrame, which runs it on the OpenGL thread and reads the window back.

#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"

#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class GLTestSurface : private juce::OpenGLRenderer
{
public:
    /// A window of w x h on a virtual display; `stencilBits` asks the context for a stencil buffer.
    GLTestSurface(int w, int h, int stencilBits = 0)
    {
#if defined(__SANITIZE_ADDRESS__)
        // The X client library and the uninstrumented OpenGL driver keep allocations that the
        // leak checker reports once they are unloaded.
        mSkipReason = "not under AddressSanitizer (X client library and OpenGL driver)";
        return;
#endif
        if (!mDisplay.IsReady())
        {
            mSkipReason = "no virtual X display (Xvfb) on this machine";
            return;
        }
        mJuce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        mWindow = std::make_unique<juce::Component>("GL test window");
        mWindow->setOpaque(true);
        mWindow->setBounds(0, 0, w, h);
        mWindow->addToDesktop(0);
        mWindow->setVisible(true);
        mContext.setRenderer(this);
        mContext.setComponentPaintingEnabled(false);
        mContext.setContinuousRepainting(false);
        if (stencilBits > 0)
            mContext.setPixelFormat(juce::OpenGLPixelFormat(8, 8, 16, stencilBits));
        mContext.attachTo(*mWindow);
        if (!RenderFrame([] {}))
            mSkipReason = "no OpenGL (GLX) context could be made on the virtual display";
        else
            mGLVersion = mVersionText;
    }

    ~GLTestSurface() override
    {
        if (mWindow)
        {
            if (mBeforeDetach)
                mBeforeDetach();
            mContext.detach();
            mWindow.reset();
        }
    }

    GLTestSurface(const GLTestSurface&) = delete;
    GLTestSurface& operator=(const GLTestSurface&) = delete;

    /// Empty when the surface works; otherwise why the test must be skipped.
    const std::string& SkipReason() const noexcept { return mSkipReason; }
    /// GL_RENDERER and GL_VERSION of the context.
    const std::string& GLVersion() const noexcept { return mGLVersion; }
    juce::OpenGLContext& Context() noexcept { return mContext; }
    juce::Component& Window() noexcept { return *mWindow; }
    /// Called on the message thread before the context goes.
    void SetBeforeDetach(std::function<void()> call) { mBeforeDetach = std::move(call); }

    /// Runs `draw` on the OpenGL thread after clearing the window to transparent black, reads
    /// the window back and waits (running the message loop) until that is done.
    bool RenderFrame(std::function<void()> draw, int timeoutMs = 10000)
    {
        int generation = 0;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mDraw = std::move(draw);
            generation = ++mGeneration;
        }
        mContext.triggerRepaint();
        const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMs);
        while (mDoneGeneration.load() < generation && juce::Time::getMillisecondCounter() < end)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
            mContext.triggerRepaint();
        }
        return mDoneGeneration.load() >= generation;
    }

    /// Lets the message loop run for a while (the OpenGL thread may render meanwhile).
    static void Pump(int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil(ms); }

    /// The pixel at (x, y) of the last frame read back, y downwards from the window's top.
    juce::Colour Pixel(int x, int y)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (x < 0 || y < 0 || x >= mWidth || y >= mHeight)
            return {};
        const juce::uint8* p = &mPixels[static_cast<std::size_t>(((mHeight - 1 - y) * mWidth + x) * 4)];
        return juce::Colour(p[0], p[1], p[2], p[3]);
    }

private:
    void newOpenGLContextCreated() override
    {
        using namespace juce::gl;
        mVersionText = std::string(reinterpret_cast<const char*>(glGetString(GL_RENDERER))) + ", " +
                       reinterpret_cast<const char*>(glGetString(GL_VERSION));
    }

    void renderOpenGL() override
    {
        using namespace juce::gl;
        std::function<void()> draw;
        int generation = 0;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            draw = mDraw;
            generation = mGeneration;
        }
        if (generation == mDoneGeneration.load())
            return; // that drawing was read back already: keep its pixels
        const auto scale = static_cast<float>(mContext.getRenderingScale());
        const int w = juce::roundToInt(static_cast<float>(mWindow->getWidth()) * scale);
        const int h = juce::roundToInt(static_cast<float>(mWindow->getHeight()) * scale);
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, w, h);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        if (draw)
            draw();
        glFinish();
        std::vector<juce::uint8> pixels(static_cast<std::size_t>(w * h * 4));
        glDisable(GL_SCISSOR_TEST);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mPixels = std::move(pixels);
            mWidth = w;
            mHeight = h;
        }
        mDoneGeneration = generation;
    }

    void openGLContextClosing() override {}

    VirtualDisplay mDisplay;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> mJuce;
    std::unique_ptr<juce::Component> mWindow;
    juce::OpenGLContext mContext;
    std::function<void()> mBeforeDetach;
    std::mutex mMutex;
    std::function<void()> mDraw;
    std::vector<juce::uint8> mPixels;
    int mWidth = 0;
    int mHeight = 0;
    int mGeneration = 0;                 ///< of the drawing handed over last (under mMutex)
    std::atomic<int> mDoneGeneration{0}; ///< of the drawing of the last finished frame
    std::string mVersionText;
    std::string mGLVersion;
    std::string mSkipReason;
};

} // namespace Corvane::JuceCorvaneLib
