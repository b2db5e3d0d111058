#pragma once

// What the tests of the editor's host window share: a host frame of the test's own, one
// virtual display for the program, and X queries on the test's windows.

#include <gtest/gtest.h>

#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"
#include "platform/vst3/MessageThread.h"
#include "platform/vst3/tests/helpers/TestRunLoop.h"
#include "pluginterfaces/gui/iplugview.h"
#include "wrapperlib/src/GUI/HostWindow.h"

#include <X11/Xlib.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Corvane::WrapperLib::HostWindowTesting
{

/// The test's own host frame: offers its run loop (when given) and answers resizeView as told.
class TestFrame final : public Steinberg::IPlugFrame
{
public:
    explicit TestFrame(platform::vst3::test::TestRunLoop* loop) noexcept : mLoop(loop) {}
    Steinberg::tresult PLUGIN_API resizeView(Steinberg::IPlugView*, Steinberg::ViewRect* rect) override
    {
        lastRequest = *rect;
        ++requests;
        if (onRequest)
            onRequest();
        return answer;
    }
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
    {
        if (mLoop != nullptr && Steinberg::FUnknownPrivate::iidEqual(iid, Steinberg::Linux::IRunLoop::iid))
        {
            mLoop->addRef();
            *obj = static_cast<Steinberg::Linux::IRunLoop*>(mLoop);
            return Steinberg::kResultOk;
        }
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    Steinberg::tresult answer = Steinberg::kResultOk;
    Steinberg::ViewRect lastRequest;
    int requests = 0;
    /// Runs inside each resizeView, before the answer.
    std::function<void()> onRequest;

private:
    platform::vst3::test::TestRunLoop* mLoop;
};

/// One virtual display for the program, started before anything opens DISPLAY.
inline Corvane::JuceCorvaneLib::VirtualDisplay& TestDisplay()
{
    static Corvane::JuceCorvaneLib::VirtualDisplay display;
    return display;
}

/// A mapped top-level window standing for the host's.
inline Window MakeHostWindow(Display* x, int width, int height)
{
    const Window w = ::XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, width, height, 0, 0, 0);
    ::XMapWindow(x, w);
    ::XSync(x, False);
    return w;
}

/// The windows directly inside `parent`.
inline unsigned ChildCount(Display* x, Window parent, Window* first = nullptr)
{
    Window root = 0, up = 0, *children = nullptr;
    unsigned count = 0;
    ::XSync(x, False);
    if (::XQueryTree(x, parent, &root, &up, &children, &count) == 0)
        return 0;
    if (first != nullptr)
        *first = count > 0 ? children[0] : 0;
    if (children != nullptr)
        ::XFree(children);
    return count;
}

inline std::pair<unsigned, unsigned> WindowSize(Display* x, Window w)
{
    Window root = 0;
    int left = 0, top = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    ::XSync(x, False);
    ::XGetGeometry(x, w, &root, &left, &top, &width, &height, &border, &depth);
    return {width, height};
}

/// A case on the virtual display (skipped without one) with the module's message thread and
/// host windows that are destroyed at its end.
class HostWindowFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!TestDisplay().IsReady() || Corvane::WrapperLib::SharedX11Display() == nullptr)
            GTEST_SKIP() << "no X display (Xvfb missing): the host window tests need one";
        // A connection of the test's own: Xlib may not be used from two threads on one, and the
        // view uses the shared one from the message thread.
        mX = ::XOpenDisplay(nullptr);
        if (mX == nullptr)
            GTEST_SKIP() << "the X display refused a second connection";
        mUser = std::make_unique<platform::vst3::MessageThreadUser>();
    }
    void TearDown() override
    {
        if (mX == nullptr)
            return;
        for (Window w : mParents)
            ::XDestroyWindow(mX, w);
        ::XSync(mX, False);
        mUser.reset();
        ::XCloseDisplay(mX);
        mX = nullptr;
    }
    Window MakeParent(int width = 400, int height = 300)
    {
        mParents.push_back(MakeHostWindow(mX, width, height));
        return mParents.back();
    }

    Display* mX = nullptr;
    std::unique_ptr<platform::vst3::MessageThreadUser> mUser;
    std::vector<Window> mParents;
};

} // namespace Corvane::WrapperLib::HostWindowTesting
