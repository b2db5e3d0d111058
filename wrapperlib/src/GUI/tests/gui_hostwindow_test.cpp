#include "wrapperlib/src/GUI/HostWindow.h"

#include <gtest/gtest.h>

#include "helpers/HostWindowTestSupport.h"
#include "platform/vst3/MessageThread.h"

#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

using namespace Corvane::WrapperLib;
using platform::vst3::test::TestRunLoop;
using namespace std::chrono_literals;
using namespace Corvane::WrapperLib::HostWindowTesting;

namespace
{

// Errors about the view's own connection that no trap of the view caught: under Xlib's default
// handler each would end the host.
std::atomic<int> gUntrappedSharedDisplayErrors{0};

int CountUntrappedSharedDisplayError(Display* display, XErrorEvent*)
{
    if (display == SharedX11Display())
        ++gUntrappedSharedDisplayErrors;
    return 0;
}

class HostWindowTest : public HostWindowFixture
{
protected:
    void SetUp() override
    {
        HostWindowFixture::SetUp();
        if (IsSkipped())
            return;
        platform::vst3::HostCallLock lock;
        mComponent = std::make_unique<juce::Component>();
        mComponent->setSize(200, 100);
    }

    void TearDown() override
    {
        if (mX != nullptr)
        {
            platform::vst3::HostCallLock lock;
            mComponent.reset();
        }
        HostWindowFixture::TearDown();
    }

    unsigned ChildCount(Window parent) { return Corvane::WrapperLib::HostWindowTesting::ChildCount(mX, parent); }

    std::pair<unsigned, unsigned> SizeOf(Window w) { return WindowSize(mX, w); }

    std::unique_ptr<juce::Component> mComponent;
};

TEST(HostWindowTypesTest, OnlyTheExactX11TypeIsSupported)
{
    EXPECT_TRUE(HostWindow::IsPlatformTypeSupported("X11EmbedWindowID"));
    for (const char* type : {"X11EmbedWindowIDx", "X11EmbedWindowI", "HWND", "NSView", ""})
        EXPECT_FALSE(HostWindow::IsPlatformTypeSupported(type)) << type;
    EXPECT_FALSE(HostWindow::IsPlatformTypeSupported(nullptr));
}

TEST(HostWindowSizesTest, ParentResizeOnlyForCubaseCodesUnderTheVst2Wrapper)
{
    for (int code = 0; code < 48; ++code)
    {
        EXPECT_EQ(HostWindow::MayResizeParent(code, true), code >= 22 && code <= 27) << code;
        EXPECT_FALSE(HostWindow::MayResizeParent(code, false)) << code;
    }
    EXPECT_EQ(HostWindow::ToPhysical(333, 1.5f), 500);
    EXPECT_EQ(HostWindow::ToPhysical(200, 2.0f), 400);
    EXPECT_EQ(HostWindow::ToLogical(500, 1.5f), 333);
    EXPECT_EQ(HostWindow::ToLogical(400, 0.0f), 400);
}

TEST_F(HostWindowTest, AttachMovesTheLoopOntoTheHostAndRemoveGivesItBack)
{
    TestRunLoop loop;
    TestFrame frame(&loop);
    HostWindow host;
    host.SetFrame(&frame);
    const Window first = MakeParent();
    ASSERT_TRUE(host.Attach(*mComponent, first));
    EXPECT_TRUE(host.IsRunLoopAttached());
    EXPECT_FALSE(platform::vst3::IsOwnMessageThreadRunning());
    EXPECT_TRUE(loop.RunUntil([&] { return ChildCount(first) == 1; }, 2s));
    EXPECT_GT(loop.DescriptorCount(), 0u);
    EXPECT_EQ(loop.TimerCount(), 1u);
    bool ran = false;
    juce::MessageManager::callAsync([&] { ran = juce::MessageManager::getInstance()->isThisTheMessageThread(); });
    EXPECT_TRUE(loop.RunUntil([&] { return ran; }, 2s)); // JUCE's messages run on the host's thread

    const size_t descriptors = loop.DescriptorCount();
    const Window second = MakeParent();
    ASSERT_TRUE(host.Attach(*mComponent, second));
    EXPECT_TRUE(loop.RunUntil([&] { return ChildCount(second) == 1 && ChildCount(first) == 0; }, 2s));
    EXPECT_EQ(loop.DescriptorCount(), descriptors);
    EXPECT_EQ(loop.TimerCount(), 1u);
    EXPECT_EQ(platform::vst3::GetHostRunLoopAttachmentCount(), 1);

    host.Remove(*mComponent);
    EXPECT_EQ(ChildCount(second), 0u);
    EXPECT_EQ(loop.DescriptorCount(), 0u);
    EXPECT_EQ(loop.TimerCount(), 0u);
    EXPECT_TRUE(platform::vst3::IsOwnMessageThreadRunning());
    EXPECT_EQ(host.GetParent(), 0u);
}

TEST_F(HostWindowTest, WithoutRunLoopEverythingStaysOnTheModuleThread)
{
    TestFrame frame(nullptr);
    HostWindow host;
    host.SetFrame(&frame);
    const Window parent = MakeParent();
    ASSERT_TRUE(host.Attach(*mComponent, parent));
    EXPECT_FALSE(host.IsRunLoopAttached());
    EXPECT_TRUE(platform::vst3::IsOwnMessageThreadRunning());
    EXPECT_TRUE(platform::vst3::test::WaitFor([&] { return ChildCount(parent) == 1; }, 2s));
    host.Remove(*mComponent);
    EXPECT_EQ(ChildCount(parent), 0u);
    EXPECT_FALSE(host.Attach(*mComponent, 0));
}

TEST_F(HostWindowTest, RefusedResizeResizesTheParentOnlyWhenAllowed)
{
    TestFrame frame(nullptr);
    HostWindow host;
    EXPECT_EQ(host.ResizeThroughFrame(nullptr, 300, 150, true), Steinberg::kResultFalse); // no frame yet
    host.SetFrame(&frame);
    const Window parent = MakeParent(400, 300);
    ASSERT_TRUE(host.Attach(*mComponent, parent));
    EXPECT_EQ(host.ResizeThroughFrame(nullptr, 300, 150, true), Steinberg::kResultOk);
    EXPECT_EQ(frame.lastRequest.getWidth(), 300);
    EXPECT_EQ(frame.lastRequest.getHeight(), 150);
    EXPECT_EQ(SizeOf(parent), (std::pair<unsigned, unsigned>{400, 300}));
    frame.answer = Steinberg::kResultFalse;
    host.ResizeThroughFrame(nullptr, 320, 160, false);
    EXPECT_EQ(SizeOf(parent), (std::pair<unsigned, unsigned>{400, 300}));
    host.ResizeThroughFrame(nullptr, 320, 160, true);
    EXPECT_EQ(SizeOf(parent), (std::pair<unsigned, unsigned>{320, 160}));
    host.Remove(*mComponent);
}

TEST_F(HostWindowTest, UnmappedParentIsNotViewable)
{
    TestFrame frame(nullptr);
    HostWindow host;
    host.SetFrame(&frame);
    EXPECT_FALSE(host.IsParentViewable()); // detached
    const Window parent = MakeParent();
    ASSERT_TRUE(host.Attach(*mComponent, parent));
    EXPECT_TRUE(platform::vst3::test::WaitFor([&] { return host.IsParentViewable(); }, 200ms));
    ::XUnmapWindow(mX, parent);
    ::XFlush(mX);
    EXPECT_TRUE(platform::vst3::test::WaitFor([&] { return !host.IsParentViewable(); }, 200ms));
    ::XMapWindow(mX, parent);
    ::XFlush(mX);
    EXPECT_TRUE(platform::vst3::test::WaitFor([&] { return host.IsParentViewable(); }, 200ms));
    host.Remove(*mComponent);
}

TEST_F(HostWindowTest, ParentDestroyedBeforeRemoveIsNotViewableAndNotFatal)
{
    TestFrame frame(nullptr);
    frame.answer = Steinberg::kResultFalse;
    HostWindow host;
    host.SetFrame(&frame);
    const Window parent = ::XCreateSimpleWindow(mX, DefaultRootWindow(mX), 0, 0, 100, 100, 0, 0, 0);
    ::XMapWindow(mX, parent);
    ::XSync(mX, False);
    ASSERT_TRUE(host.Attach(*mComponent, parent));
    {
        platform::vst3::HostCallLock lock;
        mComponent->removeFromDesktop(); // the host's window goes, with what JUCE had in it
    }
    ::XDestroyWindow(mX, parent);
    ::XSync(mX, False);
    gUntrappedSharedDisplayErrors = 0;
    const XErrorHandler previous = ::XSetErrorHandler(&CountUntrappedSharedDisplayError);
    EXPECT_FALSE(host.IsParentViewable());
    host.ResizeThroughFrame(nullptr, 50, 50, true);
    ::XSetErrorHandler(previous);
    EXPECT_EQ(gUntrappedSharedDisplayErrors.load(), 0);
    host.Remove(*mComponent);
}

TEST_F(HostWindowTest, TwentyAttachRemoveCyclesLeaveNothingBehind)
{
    TestRunLoop loop;
    TestFrame frame(&loop);
    const Window parent = MakeParent();
    for (int cycle = 0; cycle < 20; ++cycle)
    {
        HostWindow host;
        host.SetFrame(&frame);
        ASSERT_TRUE(host.Attach(*mComponent, parent));
        ASSERT_TRUE(loop.RunUntil([&] { return ChildCount(parent) == 1; }, 2s)) << cycle;
        host.Remove(*mComponent);
        ASSERT_EQ(ChildCount(parent), 0u) << cycle;
    }
    EXPECT_EQ(loop.DescriptorCount(), 0u);
    EXPECT_EQ(loop.TimerCount(), 0u);
    EXPECT_EQ(loop.References(), 0u);
    EXPECT_EQ(platform::vst3::GetHostRunLoopAttachmentCount(), 0);
}

} // namespace
