// The editor view inside a window of the test's own on a virtual display: attach and removal
// with and without the host's run loop, content scale on the real window, the parent resized
// under the Cubase codes with the "VST2 Wrapper" host, visibility, a real key press into the
// focused editor playing a note through the controller, and repeated attach/remove cycles.

#include "BaseViewTestSupport.h"
#include "HostWindowTestSupport.h"
#include "basictools/tests/LogCapture.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#if defined(HAMMERCORE_LIBRARY)
namespace
{
using namespace BaseViewTesting;
using namespace HostWindowTesting;
using namespace std::chrono_literals;
using Corvane::CLog;
using platform::vst3::test::MessageLoopThreadNames;
using platform::vst3::test::TestRunLoop;
using platform::vst3::test::WaitFor;

// Attaches the editor view to real X11 windows and checks the outcome from the outside: the
// parent's children and sizes, the host loop's registrations, the thread that runs posted calls
// and the notes that reach the controller. Each test gives the view a frame, attaches it, acts,
// then calls removed() and clears the frame. Whether the frame offers a run loop decides which
// thread runs JUCE's messages, and with that whether a test pumps the loop itself or just polls
// and locks.
constexpr const char* kType = "X11EmbedWindowID";

// The window's numeric id travels in the pointer itself, so the result must never be dereferenced.
// Going through uintptr_t gives the integer the width of a pointer first.
void* AsParent(Window w)
{
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(w));
}

class BaseViewDisplayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip in SetUp drops the test body but not TearDown, so mX stays null here as the sign
        // that nothing was set up.
        if (!TestDisplay().IsReady() || SharedX11Display() == nullptr)
            GTEST_SKIP() << "no X display (Xvfb missing): the editor view's window tests need one";
        mX = SharedX11Display();
        mUser = std::make_unique<platform::vst3::MessageThreadUser>();
    }
    void TearDown() override
    {
        if (mX == nullptr)
            return;
        // The parents go while mUser is still held, and the flush sends the buffered destroy
        // requests to the server.
        for (Window w : mParents)
            ::XDestroyWindow(mX, w);
        ::XFlush(mX);
        mUser.reset();
    }
    Window MakeParent(int width = 400, int height = 300)
    {
        // Remembered for TearDown, so a test that stops at a failed assertion still gets its
        // window destroyed.
        mParents.push_back(MakeHostWindow(mX, width, height));
        return mParents.back();
    }

    Display* mX = nullptr;
    std::unique_ptr<platform::vst3::MessageThreadUser> mUser;
    std::vector<Window> mParents;
};

TEST_F(BaseViewDisplayTest, AttachEmbedsTheWindowAndHandsTheLoopToTheHost)
{
    // Declared before the loop and the frame, and therefore destroyed after them; this is why the
    // frame is cleared by hand at the end.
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
    // The number of descriptors is left open; the count taken further down is what the second
    // attach is compared with.
    EXPECT_GT(loop.DescriptorCount(), 0u);
    EXPECT_EQ(loop.TimerCount(), 1u);
    EXPECT_TRUE(t.root->isVisible());
    // The size is the editor's own 300 x 200, not that of the 400 x 300 parent.
    EXPECT_EQ(t.view->getRect().getWidth(), 300);
    EXPECT_EQ(t.view->getRect().getHeight(), 200);

    // The view's own timer now runs on the host's loop, on this thread.
    std::atomic<bool> ranHere{false};
    const auto self = std::this_thread::get_id();
    // The call runs on whichever thread dispatches JUCE's messages. RunUntil pumps the host's loop
    // right here, so equal thread ids prove that the loop was handed over.
    juce::MessageManager::callAsync([&] { ranHere = std::this_thread::get_id() == self; });
    EXPECT_TRUE(loop.RunUntil([&] { return ranHere.load(); }, 2s));

    const size_t descriptors = loop.DescriptorCount();
    // Attaches a second time without removed() in between. The view has to leave the first parent
    // by itself, and unchanged descriptor and timer counts show that it did not register twice.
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
    // With the frame cleared, the view must hold no further reference to the loop, which the last
    // check counts.
    t.view->setFrame(nullptr);
    EXPECT_EQ(loop.References(), 0u);
}

TEST_F(BaseViewDisplayTest, WithoutRunLoopTheModuleThreadKeepsRunning)
{
    ViewUnderTest t(nullptr);
    // A frame without a run loop: the host offers nothing to take the messages over.
    TestFrame frame(nullptr);
    t.view->setFrame(&frame);
    const Window parent = MakeParent();
    ASSERT_EQ(t.view->attached(AsParent(parent), kType), Steinberg::kResultOk);
    EXPECT_EQ(ChildCount(mX, parent), 1u);
    EXPECT_FALSE(t.view->GetHostWindow().IsRunLoopAttached());
    // 0 means not run yet, 1 run on this thread, 2 run on another one. The separate 0 lets the
    // wait end on either outcome and leaves the verdict to the check after it.
    std::atomic<int> where{0};
    const auto self = std::this_thread::get_id();
    juce::MessageManager::callAsync([&] { where = std::this_thread::get_id() == self ? 1 : 2; });
    EXPECT_TRUE(WaitFor([&] { return where.load() != 0; }, 2s));
    EXPECT_EQ(where.load(), 2);
    EXPECT_EQ(t.view->removed(), Steinberg::kResultOk);
    t.view->setFrame(nullptr);
}

TEST_F(BaseViewDisplayTest, ContentScaleTwoDoublesTheWindowNotTheRoot)
{
    ViewUnderTest t(nullptr);
    TestFrame frame(nullptr);
    t.view->setFrame(&frame);
    // Larger than the default parent, so that the doubled 600 x 400 window fits inside.
    const Window parent = MakeParent(800, 600);
    ASSERT_EQ(t.view->attached(AsParent(parent), kType), Steinberg::kResultOk);
    ASSERT_EQ(t.view->setContentScaleFactor(2.0f), Steinberg::kResultOk);
    Steinberg::ViewRect size;
    ASSERT_EQ(t.view->getSize(&size), Steinberg::kResultOk);
    EXPECT_EQ(size.getWidth(), 600);
    EXPECT_EQ(size.getHeight(), 400);
    EXPECT_EQ(t.root->getWidth(), 300);
    EXPECT_EQ(t.root->getHeight(), 200);
    Window ours = 0;
    ASSERT_EQ(ChildCount(mX, parent, &ours), 1u);
    // getSize answers with the new size at once, whereas the real window is polled, as it may
    // follow later. The root keeps its logical 300 x 200.
    EXPECT_TRUE(WaitFor([&] { return WindowSize(mX, ours) == std::pair<unsigned, unsigned>{600, 400}; }, 2s))
        << WindowSize(mX, ours).first << "x" << WindowSize(mX, ours).second;
    EXPECT_EQ(t.view->removed(), Steinberg::kResultOk);
    t.view->setFrame(nullptr);
}

TEST_F(BaseViewDisplayTest, RefusedResizeResizesTheParentOnlyForCubaseUnderTheVst2Wrapper)
{
    struct Case
    {
        const char16_t* host;
        int hostCode;
        bool parentResized;
    };
    // Both conditions are varied: the right host name with two other codes, and the right code
    // with another host name. Just the first case may touch the parent.
    for (const Case& c : {Case{u"VST2 Wrapper", 25, true}, Case{u"VST2 Wrapper", 0, false},
                          Case{u"VST2 Wrapper", 33, false}, Case{u"Standalone Corvane", 25, false}})
    {
        HostedController host(c.host);
        ViewUnderTest t(host.controller.get());
        t.view->SetHostCode(c.hostCode);
        TestFrame frame(nullptr);
        // The host refuses the resize request, which is what makes the view consider the parent at
        // all.
        frame.answer = Steinberg::kResultFalse;
        t.view->setFrame(&frame);
        const Window parent = MakeParent(400, 300);
        ASSERT_EQ(t.view->attached(AsParent(parent), kType), Steinberg::kResultOk);
        // Drops requests made while attaching, so the count below belongs to setSize alone.
        frame.requests = 0;
        {
            // Without a run loop the messages are dispatched on another thread, so the component
            // is changed under the lock.
            const platform::vst3::HostCallLock lock;
            t.root->setSize(300, 250);
        }
        EXPECT_EQ(frame.requests, 1) << c.hostCode;
        // A resized parent takes the root's new 300 x 250; otherwise it keeps the 400 x 300 it was
        // made with.
        const auto expected = c.parentResized ? std::pair<unsigned, unsigned>{300, 250} : std::pair<unsigned, unsigned>{400, 300};
        EXPECT_EQ(WindowSize(mX, parent), expected) << c.hostCode;
        EXPECT_EQ(t.view->removed(), Steinberg::kResultOk);
        t.view->setFrame(nullptr);
    }
}

TEST_F(BaseViewDisplayTest, UnmappingTheParentHidesTheEditor)
{
    ViewUnderTest t(nullptr);
    TestFrame frame(nullptr);
    t.view->setFrame(&frame);
    const Window parent = MakeParent();
    ASSERT_EQ(t.view->attached(AsParent(parent), kType), Steinberg::kResultOk);
    EXPECT_TRUE(WaitFor([&] { return t.view->IsHostWindowVisible(); }, 1s));
    ::XUnmapWindow(mX, parent);
    ::XFlush(mX);
    // The view stays attached throughout, so the answer has to follow the parent's map state. The
    // 200 ms limit is part of the expectation.
    EXPECT_TRUE(WaitFor([&] { return !t.view->IsHostWindowVisible(); }, 200ms));
    ::XMapWindow(mX, parent);
    ::XFlush(mX);
    EXPECT_TRUE(WaitFor([&] { return t.view->IsHostWindowVisible(); }, 200ms));
    EXPECT_EQ(t.view->removed(), Steinberg::kResultOk);
    // The parent is still mapped here; removal alone must make the answer false.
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
    t.view->setFrame(&frame);
    const Window parent = MakeParent();
    ASSERT_EQ(t.view->attached(AsParent(parent), kType), Steinberg::kResultOk);
    // The grab is repeated on each poll until the focus is there. The lock is taken inside the
    // lambda and so released between polls, which leaves the message thread free to handle focus
    // events. Without focus the fake key would go elsewhere, hence the assertion.
    ASSERT_TRUE(WaitFor(
        [&] {
            const platform::vst3::HostCallLock lock;
            if (!t.view->hasKeyboardFocus(true))
                t.view->grabKeyboardFocus();
            return HostWindow::HasKeyboardFocus(*t.view);
        },
        2s));
    // XTest wants the server's keycode, not the keysym; 0 means that the keymap has no such key.
    const KeyCode a = ::XKeysymToKeycode(mX, XK_a);
    ASSERT_NE(a, 0);
    ::XTestFakeKeyEvent(mX, a, True, 0);
    ::XFlush(mX);
    EXPECT_TRUE(WaitFor([&] { return host.KeyboardNote(48) > 0.0f; }, 2s));
    ::XTestFakeKeyEvent(mX, a, False, 0);
    ::XFlush(mX);
    // The release must bring the note back to exactly zero, and it also leaves no key held down in
    // the server.
    EXPECT_TRUE(WaitFor([&] { return host.KeyboardNote(48) == 0.0f; }, 2s));
    EXPECT_EQ(t.view->removed(), Steinberg::kResultOk);
    t.view->setFrame(nullptr);
}

TEST_F(BaseViewDisplayTest, TwentyAttachRemoveCyclesLeaveNothingBehind)
{
    // Lives outside the inner block, so its references can be counted after the view and the frame
    // are destroyed.
    TestRunLoop loop;
    {
        ViewUnderTest t(nullptr);
        // The view's timer has started JUCE's timer thread; the cycles must add nothing to it.
        const auto timerThreadNamed = [] {
            const std::vector<std::string> names = MessageLoopThreadNames();
            return std::count(names.begin(), names.end(), "JUCE Timer") == 1;
        };
        // Waits before the baseline is taken; a timer thread that got its name later would look
        // like one left behind by the cycles.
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
            ASSERT_EQ(t.view->attached(AsParent(parent), kType), Steinberg::kResultOk) << cycle;
            ASSERT_EQ(ChildCount(mX, parent), 1u) << cycle;
            ASSERT_EQ(t.view->removed(), Steinberg::kResultOk) << cycle;
            ASSERT_EQ(ChildCount(mX, parent), 0u) << cycle;
            // Neither count can be negative, so a zero sum means that both are zero.
            ASSERT_EQ(loop.DescriptorCount() + loop.TimerCount(), 0u) << cycle;
        }
        t.view->setFrame(nullptr);
        EXPECT_EQ(sortedNames(), threadsBefore);
    }
    EXPECT_EQ(loop.References(), 0u);
}

} // namespace
#endif
