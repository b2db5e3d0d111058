// Text-editor outlines with real keyboard focus: the editor sits in a window on a virtual X
// display of the test's own (Xvfb), so focus comes from the X server as in an editor.
#include "jucecorvanelib/src/ALookAndFeel.h"

#include "basictools/tests/TempTree.h"
#include "jucecorvanelib/src/AColour.h"
#include "jucecorvanelib/src/graphics/AFont.h"
#include "helpers/ShippedFonts.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;

namespace
{

constexpr juce::uint32 kOutline = 0xFF00FF00;
constexpr juce::uint32 kFocusedOutline = 0xFFFF0000;

/// An Xvfb server on a free display number, made the DISPLAY of the process. Without a window
/// manager JUCE asks for the window-manager atoms only if they exist, so they are interned here
/// on a connection that stays open: the server keeps its atoms while a client is connected.
class VirtualDisplay
{
public:
    VirtualDisplay()
    {
        if (::access("/usr/bin/Xvfb", X_OK) != 0 || !LoadXlib())
            return;
        for (int attempt = 0; attempt < 20 && mConnection == nullptr; ++attempt)
            Start(100 + (static_cast<int>(::getpid()) + attempt * 37) % 800);
    }

    ~VirtualDisplay()
    {
        if (mConnection != nullptr)
            mCloseDisplay(mConnection);
        Stop();
        if (mXlib != nullptr)
            ::dlclose(mXlib);
    }

    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool IsReady() const noexcept { return mConnection != nullptr; }

private:
    using OpenDisplayFn = void* (*)(const char*);
    using CloseDisplayFn = int (*)(void*);
    using InternAtomFn = unsigned long (*)(void*, const char*, int);

    bool LoadXlib()
    {
        mXlib = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (mXlib == nullptr)
            return false;
        mOpenDisplay = reinterpret_cast<OpenDisplayFn>(::dlsym(mXlib, "XOpenDisplay"));
        mCloseDisplay = reinterpret_cast<CloseDisplayFn>(::dlsym(mXlib, "XCloseDisplay"));
        mInternAtom = reinterpret_cast<InternAtomFn>(::dlsym(mXlib, "XInternAtom"));
        return mOpenDisplay != nullptr && mCloseDisplay != nullptr && mInternAtom != nullptr;
    }

    void Start(int number)
    {
        const std::string name = ":" + std::to_string(number);
        if (std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock"))
            return;
        mServer = ::fork();
        if (mServer == 0)
        {
            ::execl("/usr/bin/Xvfb", "Xvfb", name.c_str(), "-screen", "0", "320x240x24", "-nolisten", "tcp",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        if (mServer < 0)
            return;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline)
        {
            if (::waitpid(mServer, nullptr, WNOHANG) == mServer) // the server gave up (display taken)
            {
                mServer = -1;
                return;
            }
            if ((mConnection = mOpenDisplay(name.c_str())) != nullptr)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (mConnection == nullptr)
        {
            Stop();
            return;
        }
        for (const char* atom : {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                                 "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL",
                                 "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN",
                                 "_NET_WM_STATE_FULLSCREEN", "_NET_FRAME_EXTENTS", "_NET_WORKAREA", "_MOTIF_WM_HINTS",
                                 "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE", "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_ACTION_MOVE",
                                 "_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_FULLSCREEN", "_NET_WM_ACTION_MINIMIZE",
                                 "_NET_WM_ACTION_CLOSE"})
            mInternAtom(mConnection, atom, 0);
        ::setenv("DISPLAY", name.c_str(), 1);
    }

    void Stop()
    {
        if (mServer > 0)
        {
            ::kill(mServer, SIGTERM);
            ::waitpid(mServer, nullptr, 0);
        }
        mServer = -1;
    }

    void* mXlib = nullptr;
    OpenDisplayFn mOpenDisplay = nullptr;
    CloseDisplayFn mCloseDisplay = nullptr;
    InternAtomFn mInternAtom = nullptr;
    pid_t mServer = -1;
    void* mConnection = nullptr;
};

/// A transparent image of that size painted by `paint`.
juce::Image Paint(int width, int height, const std::function<void(juce::Graphics&)>& paint)
{
    juce::Image image(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g(image);
    paint(g);
    return image;
}

bool SamePixels(const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                return false;
    return true;
}

/// A text editor in a window on the virtual display, drawn by the product's look-and-feel.
class FocusedEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!mDisplay.IsReady())
            GTEST_SKIP() << "no virtual X display (Xvfb) on this machine";
        mJuce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        UseTreeWithShippedFonts(mTree);
        mLookAndFeel = std::make_unique<BaseLookAndFeel>("focus");
        mEditor = std::make_unique<juce::TextEditor>();
        mEditor->setLookAndFeel(mLookAndFeel.get());
        mEditor->setBounds(10, 10, 50, 20);
        // Plain outline colours and no bevel shadow: the top row shows which outline was drawn.
        mEditor->setColour(juce::TextEditor::outlineColourId, juce::Colour(kOutline));
        mEditor->setColour(juce::TextEditor::focusedOutlineColourId, juce::Colour(kFocusedOutline));
        mEditor->setColour(juce::TextEditor::shadowColourId, juce::Colours::transparentBlack);
        mWindow = std::make_unique<juce::Component>();
        mWindow->setBounds(20, 20, 80, 50);
        mWindow->addAndMakeVisible(*mEditor);
        mWindow->addToDesktop(0);
        mWindow->setVisible(true);
    }

    void TearDown() override
    {
        if (mWindow != nullptr)
            mWindow->removeFromDesktop();
        mEditor.reset();
        mWindow.reset();
        mLookAndFeel.reset();
        AFont::DestroyInstance();
        AColour::DestroyInstance();
        mJuce.reset();
    }

    /// Asks for keyboard focus and runs the message loop until the X server gave it.
    bool Focus()
    {
        for (int i = 0; i < 200 && !mEditor->hasKeyboardFocus(true); ++i)
        {
            mWindow->toFront(true);
            mEditor->grabKeyboardFocus();
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        }
        return mEditor->hasKeyboardFocus(true);
    }

    juce::Image Outline()
    {
        return Paint(50, 20, [&](juce::Graphics& g) { mLookAndFeel->drawTextEditorOutline(g, 50, 20, *mEditor); });
    }

    VirtualDisplay mDisplay; // first: the display outlives every window
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> mJuce;
    TempTree mTree;
    std::unique_ptr<BaseLookAndFeel> mLookAndFeel;
    std::unique_ptr<juce::TextEditor> mEditor;
    std::unique_ptr<juce::Component> mWindow;
};

} // namespace

TEST_F(FocusedEditor, FocusedOutlineUnlessReadOnly)
{
    const juce::Image unfocused = Outline();
    EXPECT_EQ(unfocused.getPixelAt(25, 0).getARGB(), kOutline);

    ASSERT_TRUE(Focus()) << "the X server gave the editor no keyboard focus";
    const juce::Image focused = Outline();
    EXPECT_EQ(focused.getPixelAt(25, 0).getARGB(), kFocusedOutline);
    EXPECT_FALSE(SamePixels(focused, unfocused));

    // Read-only while focused: outlined like an unfocused editor.
    mEditor->setReadOnly(true);
    ASSERT_TRUE(Focus());
    EXPECT_TRUE(SamePixels(Outline(), unfocused));

    // Disabled: no outline at all, focus or not.
    mEditor->setReadOnly(false);
    mEditor->setEnabled(false);
    const juce::Image disabled = Outline();
    for (int x = 0; x < 50; ++x)
        ASSERT_EQ(disabled.getPixelAt(x, 0).getAlpha(), 0) << x;
}
