// The editor view inside a window of the test's own on a virtual display: attach and removal
// with and without the host's run loop, content scale on the real window, the size pushed once
// the host gave both its window and its frame (in either order), the parent resized under the
// Cubase codes with the "VST2 Wrapper" host, visibility as the controller hears it, a real key
// press into the focused editor playing a note through the controller, and repeated
// attach/remove cycles.

#include "helpers/BaseViewTestSupport.h"
#include "helpers/HostWindowTestSupport.h"
#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#if defined(HAMMERCORE_LIBRARY)
namespace
{
using namespace Corvane::WrapperLib::BaseViewTesting;
using namespace Corvane::WrapperLib::HostWindowTesting;
using namespace std::chrono_literals;
using Corvane::CLog;
using platform::vst3::test::MessageLoopThreadNames;
using platform::vst3::test::TestRunLoop;
using platform::vst3::test::WaitFor;

// The VST3 platform type for a parent given as an X11 window id.
constexpr const char* kType = "X11EmbedWindowID";

void* AsParent(Window w)
{
    // VST3 passes the parent as a pointer, while X11 window ids are integers; the step through
    // uintptr_t makes the widths match.
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(w));
}

class BaseViewDisplayTest : public HostWindowFixture
{
protected:
    /// Gives the view `frame`, attaches it to a new parent and answers the parent.
    Window Embed(DevazBaseView& view, TestFrame& frame, int width = 400, int height = 300)
    {
        // The frame comes first because the host's run loop is reached through it, and the attach
        // needs to find it there.
        view.setFrame(&frame);
        const Window parent = MakeParent(width, height);
        // An EXPECT, since the fatal ASSERT macros only work in functions returning void and this
        // one returns the parent.
        EXPECT_EQ(view.attached(AsParent(parent), kType), Steinberg::kResultOk);
        return parent;
    }
    // Takes the view out of the window first and the frame away second. Tests declare the frame
    // after the view, so the frame is destroyed first and the view must have let go of it by then.
    static void Unembed(DevazBaseView& view)
    {
        EXPECT_EQ(view.removed(), Steinberg::kResultOk);
        view.setFrame(nullptr);
    }
};

// Follows one view through an attach, a move to a second parent and the removal, using the loop's
// descriptor, timer and reference counts to see what the view has registered with the host.
TEST_F(BaseViewDisplayTest, AttachEmbedsTheWindowAndHandsTheLoopToTheHost)
{
    ViewUnderTest t(nullptr);
    TestRunLoop loop;
    TestFrame frame(&loop);
    ASSERT_EQ(t.view->setFrame(&frame), Steinberg::kResultOk);
    const Window first = MakeParent();
    const Window second = MakeParent();
    {
        LogCapture log({"gui"});
        ASSERT_EQ(t.view->attached(AsParent(first), kType), Steinberg::kResultOk);
        EXPECT_TRUE(log.HasMessage("gui", CLog::kNotice, "In : DevazBaseView::attached"));
        EXPECT_TRUE(log.HasMessage("gui", CLog::kNotice, "Out : DevazBaseView::attached"));
    }
    EXPECT_EQ(ChildCount(mX, first), 1u);
    EXPECT_GT(loop.DescriptorCount(), 0u);
    EXPECT_EQ(loop.TimerCount(), 1u);
    EXPECT_TRUE(t.root->isVisible());
    EXPECT_EQ(t.root->renderAttaches, 1);
    EXPECT_TRUE(t.root->IsSizeUpdateRequested());
    EXPECT_EQ(t.view->getRect().getWidth(), 300);
    EXPECT_EQ(t.view->getRect().getHeight(), 200);

    // The view's own timer now runs on the host's loop, on this thread.
    std::atomic<bool> ranHere{false};
    const auto self = std::this_thread::get_id();
    // The message is dispatched on whichever thread runs JUCE's queue. Only RunUntil turns the
    // loop here, so a true flag shows that the queue is served by the host's loop on this thread.
    juce::MessageManager::callAsync([&] { ranHere = std::this_thread::get_id() == self; });
    EXPECT_TRUE(loop.RunUntil([&] { return ranHere.load(); }, 2s));

    const size_t descriptors = loop.DescriptorCount();
    // Attaches again without removed() in between. The window must move to the new parent, and the
    // unchanged counts show that nothing was registered twice.
    ASSERT_EQ(t.view->attached(AsParent(second), kType), Steinberg::kResultOk);
    EXPECT_EQ(ChildCount(mX, first), 0u);
    EXPECT_EQ(ChildCount(mX, second), 1u);
    EXPECT_EQ(loop.DescriptorCount(), descriptors);
    EXPECT_EQ(loop.TimerCount(), 1u);

    EXPECT_EQ(t.view->removed(), Steinberg::kResultOk);
    EXPECT_EQ(ChildCount(mX, second), 0u);
    EXPECT_EQ(loop.DescriptorCount(), 0u);
    EXPECT_EQ(loop.TimerCount(), 0u);
    EXPECT_EQ(t.view->GetParentWindow(), 0u);
    t.view->setFrame(nullptr);
    // Checked only after the frame is taken back, when neither the view nor the frame has a reason
    // to keep the loop.
    EXPECT_EQ(loop.References(), 0u);
}

TEST_F(BaseViewDisplayTest, RemovalDetachesTheRootsOpenGLAndHidesTheRoot)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "not under AddressSanitizer (X client library and OpenGL driver)";
#endif
    HostedController host(u"Some Host");
    ViewUnderTest t(host.controller.get());
    t.root->withOpenGL = true;
    TestFrame frame(nullptr);
    Embed(*t.view, frame);
    {
        // Without a run loop the message loop lives on the module's own thread, so the test reads
        // component state under the lock.
        const platform::vst3::HostCallLock lock;
        if (t.root->GetOpenGLContext() == nullptr)
        {
            GTEST_SKIP() << "no OpenGL context on the virtual display";
        }
        EXPECT_TRUE(t.root->isVisible());
    }
    // Starts after the attach, so the single expected message belongs to the removal.
    LogCapture log({"exit"});
    Unembed(*t.view);
    EXPECT_EQ(log.CountMessage("exit", CLog::kDebug, "editorRemoved"), 1u);
    const platform::vst3::HostCallLock lock;
    EXPECT_EQ(t.root->GetOpenGLContext(), nullptr);
    EXPECT_EQ(t.root->GetOwnRenderState().mContext, nullptr);
    EXPECT_FALSE(t.root->isVisible());
    EXPECT_FALSE(t.root->isOnDesktop());
    EXPECT_FALSE(t.view->isVisible());
}

TEST_F(BaseViewDisplayTest, WithoutRunLoopTheModuleThreadKeepsRunning)
{
    ViewUnderTest t(nullptr);
    TestFrame frame(nullptr);
    const Window parent = Embed(*t.view, frame);
    EXPECT_EQ(ChildCount(mX, parent), 1u);
    EXPECT_FALSE(t.view->GetHostWindow().IsRunLoopAttached());
    // 0 means not run yet, 1 run on this thread and 2 run on another. Waiting for any non-zero
    // value and then expecting 2 tells a message on the wrong thread from one that never arrived.
    std::atomic<int> where{0};
    const auto self = std::this_thread::get_id();
    juce::MessageManager::callAsync([&] { where = std::this_thread::get_id() == self ? 1 : 2; });
    EXPECT_TRUE(WaitFor([&] { return where.load() != 0; }, 2s));
    EXPECT_EQ(where.load(), 2);
    Unembed(*t.view);
}

// The scale applies to the outside only: the 300 by 200 root keeps its size, while the view
// reports 600 by 400 and the real window follows. The 800 by 600 parent leaves room for the
// doubled window.
TEST_F(BaseViewDisplayTest, ContentScaleTwoDoublesTheWindowNotTheRoot)
{
    ViewUnderTest t(nullptr);
    TestFrame frame(nullptr);
    const Window parent = Embed(*t.view, frame, 800, 600);
    ASSERT_EQ(t.view->setContentScaleFactor(2.0f), Steinberg::kResultOk);
    Steinberg::ViewRect size;
    ASSERT_EQ(t.view->getSize(&size), Steinberg::kResultOk);
    EXPECT_EQ(size.getWidth(), 600);
    EXPECT_EQ(size.getHeight(), 400);
    EXPECT_EQ(t.root->getWidth(), 300);
    EXPECT_EQ(t.root->getHeight(), 200);
    Window ours = 0;
    ASSERT_EQ(ChildCount(mX, parent, &ours), 1u);
    // The resize reaches the X server separately from the answer of getSize, so the real window is
    // polled.
    EXPECT_TRUE(WaitFor([&] { return WindowSize(mX, ours) == std::pair<unsigned, unsigned>{600, 400}; }, 2s))
        << WindowSize(mX, ours).first << "x" << WindowSize(mX, ours).second;
    Unembed(*t.view);
}

TEST_F(BaseViewDisplayTest, TheHostHearsTheSizeOnceItGaveWindowAndFrameInEitherOrder)
{
    // VST3 hosts give the frame first; the AAX bridge attaches first and gives the frame after.
    for (const bool frameFirst : {true, false})
    {
        ViewUnderTest t(nullptr);
        {
            // The controller's createView sizes the root, and so the view, before the host has
            // it; the root's size updates keep that design height.
            const platform::vst3::HostCallLock lock;
            t.root->SetSize(300, 200);
            ASSERT_EQ(t.view->getHeight(), 200);
        }
        TestFrame frame(nullptr);
        std::vector<std::array<int, 4>> pushes;
        // Installed before the view gets the frame, so even a request made inside setFrame or
        // attached is recorded.
        frame.onRequest = [&] {
            const Steinberg::ViewRect& r = frame.lastRequest;
            pushes.push_back({r.left, r.top, r.right, r.bottom});
        };
        // Deliberately not 300 by 200, so a pushed parent size could not pass for the view's own
        // size.
        const Window parent = MakeParent(640, 480);
        if (frameFirst)
        {
            ASSERT_EQ(t.view->setFrame(&frame), Steinberg::kResultOk);
        }
        ASSERT_EQ(t.view->attached(AsParent(parent), kType), Steinberg::kResultOk);
        if (frameFirst)
        {
            EXPECT_FALSE(pushes.empty()) << "pushed at the attach";
        }
        else
        {
            EXPECT_TRUE(pushes.empty()) << "no frame at the attach";
            ASSERT_EQ(t.view->setFrame(&frame), Steinberg::kResultOk);
            EXPECT_FALSE(pushes.empty()) << "pushed when the frame came";
        }
        if (!pushes.empty())
        {
            // Only the first push is compared; later ones may follow.
            EXPECT_EQ(pushes.front(), (std::array<int, 4>{0, 0, 300, 200})) << frameFirst;
        }
        Unembed(*t.view);
    }
}

TEST_F(BaseViewDisplayTest, RefusedResizeResizesTheParentOnlyForCubaseUnderTheVst2Wrapper)
{
#if defined(__SANITIZE_ADDRESS__)
    // Repainting after the parent's resize runs JUCE's software renderer over a clip of the whole
    // integer plane, whose rectangle arithmetic overflows (undefined behaviour inside JUCE).
    GTEST_SKIP() << "not under the undefined-behaviour sanitizer (integer overflow in JUCE's renderer)";
#endif
    struct Case
    {
        const char16_t* host;
        int hostCode;
        bool parentResized;
    };
    // Only the first case has both the host name and a matching code. The next two keep the name
    // and change the code, the last keeps code 25 and changes the name, so each condition is shown
    // to be needed.
    for (const Case& c : {Case{u"VST2 Wrapper", 25, true}, Case{u"VST2 Wrapper", 0, false},
                          Case{u"VST2 Wrapper", 33, false}, Case{u"Standalone Corvane", 25, false}})
    {
        // Declared before the view that uses its controller, so it is destroyed after the view.
        HostedController host(c.host);
        ViewUnderTest t(host.controller.get());
        t.view->SetHostCode(c.hostCode);
        TestFrame frame(nullptr);
        // The host refuses every resize request, which is what makes the view consider resizing
        // the parent itself.
        frame.answer = Steinberg::kResultFalse;
        const Window parent = Embed(*t.view, frame, 400, 300);
        // The root's own size update after the attach comes first.
        ASSERT_TRUE(WaitFor(
            [&] {
                const platform::vst3::HostCallLock lock;
                return !t.root->IsSizeUpdateRequested();
            },
            10s));
        // Requests from the attach and the first size update are forgotten here, so the 1 expected
        // below counts the setSize alone.
        frame.requests = 0;
        {
            const platform::vst3::HostCallLock lock;
            // Differs from the root's 200 in height and from the parent's 400 by 300 in both
            // directions, so a resized parent cannot be mistaken for an untouched one.
            t.root->setSize(300, 250);
        }
        EXPECT_EQ(frame.requests, 1) << c.hostCode;
        const auto expected = c.parentResized ? std::pair<unsigned, unsigned>{300, 250} : std::pair<unsigned, unsigned>{400, 300};
        // The view's display connection may send the resize a little later than this one asks.
        EXPECT_TRUE(WaitFor([&] { return WindowSize(mX, parent) == expected; }, 5s)) << c.hostCode;
        // An untouched parent has the expected size from the start, so the wait above succeeds at
        // once. The pause gives an unwanted late resize time to show up before the second look.
        if (!c.parentResized)
        {
            std::this_thread::sleep_for(200ms);
            EXPECT_EQ(WindowSize(mX, parent), expected) << c.hostCode;
        }
        Unembed(*t.view);
    }
}

// Checks two stages after each change: the view must notice within 200 ms that its parent was
// unmapped or mapped, and the controller, which hears it from the view, gets up to two seconds.
TEST_F(BaseViewDisplayTest, UnmappingTheParentHidesTheEditor)
{
    // The controller hears each change of the host window's visibility.
    HostedController host(u"Some Host");
    const auto controllerSees = [&](bool visible) {
        const platform::vst3::HostCallLock lock;
        return host.controller->IsSlotGuiVisible(0) == visible;
    };
    ViewUnderTest t(host.controller.get());
    TestFrame frame(nullptr);
    const Window parent = Embed(*t.view, frame);
    EXPECT_TRUE(WaitFor([&] { return t.view->IsHostWindowVisible(); }, 1s));
    EXPECT_TRUE(WaitFor([&] { return controllerSees(true); }, 2s));
    ::XUnmapWindow(mX, parent);
    ::XFlush(mX);
    // Xlib only buffers requests, so the flush above is what sends the unmap to the server before
    // the time limit starts.
    EXPECT_TRUE(WaitFor([&] { return !t.view->IsHostWindowVisible(); }, 200ms));
    EXPECT_TRUE(WaitFor([&] { return controllerSees(false); }, 2s));
    ::XMapWindow(mX, parent);
    ::XFlush(mX);
    EXPECT_TRUE(WaitFor([&] { return t.view->IsHostWindowVisible(); }, 200ms));
    EXPECT_TRUE(WaitFor([&] { return controllerSees(true); }, 2s));
    EXPECT_EQ(t.view->removed(), Steinberg::kResultOk);
    // The parent is still mapped here, so the view has to become invisible because of the removal
    // itself.
    EXPECT_TRUE(WaitFor([&] { return !t.view->IsHostWindowVisible(); }, 1s));
    t.view->setFrame(nullptr);
}

TEST_F(BaseViewDisplayTest, KeyPressIntoTheFocusedEditorPlaysNote48)
{
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!::XTestQueryExtension(mX, &eventBase, &errorBase, &major, &minor))
        GTEST_SKIP() << "the X server has no XTest extension";
    HostedController host(u"Standalone Corvane");
    ViewUnderTest t(host.controller.get());
    TestFrame frame(nullptr);
    Embed(*t.view, frame);
    // Focus may not be granted at the first attempt, so each poll asks again while the component
    // lacks it and ends only when the host window has the real keyboard focus. The lock is
    // released between polls, which lets the message thread handle the focus events.
    ASSERT_TRUE(WaitFor(
        [&] {
            const platform::vst3::HostCallLock lock;
            if (!t.view->hasKeyboardFocus(true))
                t.view->grabKeyboardFocus();
            return HostWindow::HasKeyboardFocus(*t.view);
        },
        2s));
    // Key codes depend on the server's keyboard map; 0 means that no key produces this symbol.
    const KeyCode a = ::XKeysymToKeycode(mX, XK_a);
    ASSERT_NE(a, 0);
    ::XTestFakeKeyEvent(mX, a, True, 0);
    ::XFlush(mX);
    // The note's value is above zero while the key is held and must return to zero after the
    // release, so a note left hanging also fails the test.
    EXPECT_TRUE(WaitFor([&] { return host.KeyboardNote(48) > 0.0f; }, 2s));
    ::XTestFakeKeyEvent(mX, a, False, 0);
    ::XFlush(mX);
    EXPECT_TRUE(WaitFor([&] { return host.KeyboardNote(48) == 0.0f; }, 2s));
    Unembed(*t.view);
}

TEST_F(BaseViewDisplayTest, ReleasedWhileAttachedGivesTheWindowAndLoopBack)
{
    // The loop, frame and parent are declared outside the inner scope and outlive the view, so
    // they can still be inspected after it is gone.
    TestRunLoop loop;
    TestFrame frame(&loop);
    const Window parent = MakeParent();
    {
        ViewUnderTest t(nullptr);
        t.view->setFrame(&frame);
        ASSERT_EQ(t.view->attached(AsParent(parent), kType), Steinberg::kResultOk);
        ASSERT_GT(loop.DescriptorCount(), 0u);
        t.view->addRef(); // the host's reference, released without removed()
        // The added reference made two, so one remains: the view survives this release and is
        // destroyed, still attached, when the inner scope ends.
        EXPECT_EQ(t.view->release(), 1u);
    }
    EXPECT_EQ(ChildCount(mX, parent), 0u);
    EXPECT_EQ(loop.DescriptorCount() + loop.TimerCount(), 0u);
    EXPECT_EQ(loop.References(), 0u);
}

TEST_F(BaseViewDisplayTest, TwentyAttachRemoveCyclesLeaveNothingBehind)
{
    TestRunLoop loop;
    {
        ViewUnderTest t(nullptr);
        // The view's timer has started JUCE's timer thread; the cycles must add nothing to it.
        const auto timerThreadNamed = [] {
            const std::vector<std::string> names = MessageLoopThreadNames();
            return std::count(names.begin(), names.end(), "JUCE Timer") == 1;
        };
        // Waited for before the first snapshot; a timer thread that started later would look like
        // one left behind by the cycles.
        ASSERT_TRUE(WaitFor(timerThreadNamed, 2s));
        // Sorted: the module's thread is a new one after each hand-back.
        const auto sortedNames = [] {
            std::vector<std::string> names = MessageLoopThreadNames();
            std::sort(names.begin(), names.end());
            return names;
        };
        const std::vector<std::string> threadsBefore = sortedNames();
        TestFrame frame(&loop);
        t.view->setFrame(&frame);
        const Window parent = MakeParent();
        for (int cycle = 0; cycle < 20; ++cycle)
        {
            // Fatal checks stop at the first bad cycle, and the streamed number tells which one it
            // was.
            ASSERT_EQ(t.view->attached(AsParent(parent), kType), Steinberg::kResultOk) << cycle;
            ASSERT_EQ(ChildCount(mX, parent), 1u) << cycle;
            ASSERT_EQ(t.view->removed(), Steinberg::kResultOk) << cycle;
            ASSERT_EQ(ChildCount(mX, parent), 0u) << cycle;
            // Both counts are unsigned, so the sum is zero only when each of them is.
            ASSERT_EQ(loop.DescriptorCount() + loop.TimerCount(), 0u) << cycle;
        }
        t.view->setFrame(nullptr);
        // Compares the whole sorted list, so an extra thread is noticed even when it shares its
        // name with an existing one.
        EXPECT_EQ(sortedNames(), threadsBefore);
    }
    // Checked after the view has been destroyed, so references it would drop only in its
    // destructor are not counted as leaks.
    EXPECT_EQ(loop.References(), 0u);
}

} // namespace
#endif
