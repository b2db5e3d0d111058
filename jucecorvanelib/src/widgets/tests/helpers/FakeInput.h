#pragma once

// Fake keyboard and pointer input of the display tests: Xlib and XTest loaded at run time, so
// that the X server of the test takes keys, moves and clicks as if a user made them.

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"

#include <dlfcn.h>

#include <juce_graphics/juce_graphics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <cstdlib>
#include <functional>

namespace Corvane::JuceCorvaneLib::test
{

/// Xlib and XTest, loaded at run time: the X server of the test takes the fake input.
class FakeInput
{
public:
    FakeInput()
    {
        mX11 = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        mXtst = ::dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
        if (mX11 == nullptr || mXtst == nullptr)
            return;
        Load(mX11, "XOpenDisplay", mOpen);
        Load(mX11, "XCloseDisplay", mClose);
        Load(mX11, "XFlush", mFlush);
        Load(mX11, "XKeysymToKeycode", mKeycode);
        Load(mXtst, "XTestQueryExtension", mQuery);
        Load(mXtst, "XTestFakeKeyEvent", mKey);
        Load(mXtst, "XTestFakeMotionEvent", mMotion);
        Load(mXtst, "XTestFakeButtonEvent", mButton);
        if (mOpen == nullptr || mClose == nullptr || mFlush == nullptr || mKeycode == nullptr || mQuery == nullptr ||
            mKey == nullptr || mMotion == nullptr || mButton == nullptr)
            return;
        mDisplay = mOpen(std::getenv("DISPLAY"));
        int a = 0, b = 0, c = 0, d = 0;
        if (mDisplay != nullptr && mQuery(mDisplay, &a, &b, &c, &d) == 0)
        {
            mClose(mDisplay);
            mDisplay = nullptr;
        }
    }
    ~FakeInput()
    {
        if (mDisplay != nullptr)
            mClose(mDisplay);
        for (void* library : {mXtst, mX11})
            if (library != nullptr)
                ::dlclose(library);
    }
    bool IsReady() const { return mDisplay != nullptr; }

    void Key(unsigned long keysym)
    {
        const unsigned char code = mKeycode(mDisplay, keysym);
        mKey(mDisplay, code, 1, 0);
        mKey(mDisplay, code, 0, 0);
        mFlush(mDisplay);
    }
    void Move(juce::Point<int> screen)
    {
        mMotion(mDisplay, 0, screen.x, screen.y, 0);
        mFlush(mDisplay);
    }
    void Click(juce::Point<int> screen)
    {
        Press(screen);
        Release();
    }
    /// A press and release of the right button at `screen`.
    void RightClick(juce::Point<int> screen)
    {
        mMotion(mDisplay, 0, screen.x, screen.y, 0);
        mButton(mDisplay, 3, 1, 0);
        mButton(mDisplay, 3, 0, 0);
        mFlush(mDisplay);
    }
    /// The left button goes down at `screen` and stays down.
    void Press(juce::Point<int> screen)
    {
        mMotion(mDisplay, 0, screen.x, screen.y, 0);
        mButton(mDisplay, 1, 1, 0);
        mFlush(mDisplay);
    }
    void Release()
    {
        mButton(mDisplay, 1, 0, 0);
        mFlush(mDisplay);
    }

private:
    template <class F> static void Load(void* library, const char* name, F& function)
    {
        function = reinterpret_cast<F>(::dlsym(library, name));
    }

    void* mX11 = nullptr;
    void* mXtst = nullptr;
    void* mDisplay = nullptr;
    void* (*mOpen)(const char*) = nullptr;
    int (*mClose)(void*) = nullptr;
    int (*mFlush)(void*) = nullptr;
    unsigned char (*mKeycode)(void*, unsigned long) = nullptr;
    int (*mQuery)(void*, int*, int*, int*, int*) = nullptr;
    int (*mKey)(void*, unsigned int, int, unsigned long) = nullptr;
    int (*mMotion)(void*, int, int, int, unsigned long) = nullptr;
    int (*mButton)(void*, unsigned int, int, unsigned long) = nullptr;
};

/// What a fake-input display test stands on, in the order it needs it: the virtual display, the
/// GUI runtime (which connects to the display it finds) and the fake input sent to that display.
struct InputDisplay
{
    explicit InputDisplay(std::string screen = "640x480x24") : display(std::move(screen)) {}

    VirtualDisplay display;
    juce::ScopedJuceInitialiser_GUI juceInit;
    FakeInput input;
};

/// Puts the pointer at `screen` and runs the message loop until `done` holds, for at most
/// `seconds`; false when it never did. The move goes through the fake input, flushed at once:
/// a pointer warp asked of the GUI library can wait in its connection's buffer until some other
/// request flushes it. Without the XTest extension the warp is all there is.
inline bool MovePointerUntil(juce::Point<int> screen, const std::function<bool()>& done, int seconds = 10)
{
    FakeInput input;
    if (input.IsReady())
        input.Move(screen);
    else
        juce::Desktop::setMousePosition(screen);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    }
    return true;
}

} // namespace Corvane::JuceCorvaneLib::test

/// Skips the test, with the reason, where the display cannot run or takes no fake input.
#define SKIP_WITHOUT_INPUT_DISPLAY(rig)                                                                             \
    SKIP_WITHOUT_VIRTUAL_DISPLAY((rig).display);                                                                    \
    if (!(rig).input.IsReady())                                                                                     \
    GTEST_SKIP() << "the X server has no XTest extension"
