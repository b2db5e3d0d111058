// The root views on a 1920x1080 virtual X display with the machine's OpenGL (Mesa): the
// version choice between OpenGL and software rendering, the frame pass and the height cap.

#include "jucecorvanelib/src/builder/BaseView.h"
#include "jucecorvanelib/src/builder/ViewComp.h"
#include "jucecorvanelib/src/DeclarativeUI/GLRenderState.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/TestUIBuilder.h"
#include "jucecorvanelib/src/graphics/CorvaneImageManager.h"
#include "jucecorvanelib/src/performance/IPerformanceManager.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

/// A view whose GL_VERSION text is replaced after the real one was read.
struct VersionedView : ViewComp
{
    VersionedView() : ViewComp("DEVAZ_VIEW_COMP") {}
    // The base call runs even when a replacement is set, so `real` always holds what the driver
    // reported. The replacement must be in place before the view attaches, because the version is
    // read during that set-up.
    std::string ReadOpenGLVersion() override
    {
        real = ViewComp::ReadOpenGLVersion();
        return replacement ? *replacement : real;
    }
    std::optional<std::string> replacement;
    std::string real;
};

/// Keeps the frames pushed to it; captures while `capturing` is set.
struct FrameRecorder : Performance::IPerformanceManager
{
    void SetStatisticsEnabled(bool) override {}
    // Atomic because frames are drawn on the OpenGL context's own thread while the test flips the
    // flag on the message thread.
    bool IsCapturing() const noexcept override { return capturing.load(); }
    bool PushAudioPoint(const Performance::AudioPoint&) noexcept override { return true; }
    Performance::MinMaxMean GetAudioStatistics() override { return {}; }
    size_t GetAudioHistoryCapacity() override { return 0; }
    size_t CopyAudioHistory(Performance::AudioPoint*, size_t) override { return 0; }
    bool IsDrainThreadRunning() const noexcept override { return false; }
    // Called from the render thread, so the list is guarded by the mutex. The other overrides are
    // inert answers needed only to complete the interface.
    bool PushRenderFrame(const Performance::RenderFrameStatistics& frame) noexcept override
    {
        std::lock_guard<std::mutex> lock(mutex);
        frames.push_back(frame);
        return true;
    }
    Performance::MinMaxMean GetRenderStatistics() override { return {}; }
    size_t CopyRenderHistory(Performance::RenderFrameStatistics*) override { return 0; }
    void SetNamedValue(const std::string&, const std::string&, float) override {}
    bool GetNamedValue(const std::string&, const char*&, float&) override { return false; }
    void ClearNamedValues() override {}
    bool GetMemoryUsage(Performance::MemoryUsage&) override { return false; }
    void StartRecording(const std::string&) override {}
    void StopRecording() override {}
    void WriteReport(const std::string&, const Performance::ReportOptions&) override {}
    size_t Drain() override { return 0; }
    void UpdateStatistics() override {}

    // Returns a copy made under the lock, so a test can walk through it while more frames arrive.
    std::vector<Performance::RenderFrameStatistics> Frames()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return frames;
    }

    std::atomic<bool> capturing{true};
    std::mutex mutex;
    std::vector<Performance::RenderFrameStatistics> frames;
};

struct CountingBackground : IOpenGLBackground
{
    // Runs on the render thread while the test polls the count, hence the atomic.
    void DrawOpenGLBackground() override { ++draws; }
    std::atomic<int> draws{0};
};

// A test makes a view, attaches it to OpenGL itself and pumps messages until the state it expects
// shows up. Attaching is left to the tests because some settings have to be made before it, and
// because a missing context must lead to a skip rather than a failure.
class RootViewsOpenGL : public ::testing::Test
{
protected:
    // A skip here leaves the pointers null, and googletest still calls TearDown afterwards.
    void SetUp() override
    {
#if defined(__SANITIZE_ADDRESS__)
        GTEST_SKIP() << "not under AddressSanitizer (X client library and OpenGL driver)";
#endif
        if (!sDisplay.IsReady())
            GTEST_SKIP() << "no virtual X display (Xvfb) on this machine";
        // JUCE connects to the X server when it starts up, so it is created only once the display
        // is known to be ready.
        mJuce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        mBase = std::make_unique<BaseView>(nullptr, nullptr, true);
        mBase->setBounds(0, 0, 320, 240);
        mBase->addToDesktop(0);
        mBase->setVisible(true);
    }
    // The order matters. OpenGL is detached while the view and its window still exist, the base
    // view goes before the view it points to, and JUCE is shut down after the last component.
    // mView is null when SetUp skipped or the test made no view.
    void TearDown() override
    {
        if (mView)
            mView->DetachOpenGL();
        mBase.reset();
        mView.reset();
        mJuce.reset();
    }
    // Links the view and the base view through raw pointers in both directions without attaching
    // OpenGL. Another call destroys the earlier view, so references to that one end there.
    VersionedView& MakeView()
    {
        mView = std::make_unique<VersionedView>();
        mView->setBounds(0, 0, 320, 240);
        mBase->SetViewComp(mView.get());
        mView->SetBaseView(mBase.get());
        return *mView;
    }
    // Tests run on the message thread, so timers and queued callbacks get their turn only while
    // this loop runs.
    static void Pump(int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil(ms); }
    /// Asks for repaints until a frame is drawn (a generous bound for a software renderer).
    static void RenderUntilAFrame(VersionedView& view)
    {
        // Gives up after 400 rounds of 5 ms, about two seconds, without reporting a failure, so
        // callers check IsFrameRendered themselves. The context must exist.
        for (int i = 0; i < 400 && !view.IsFrameRendered(); ++i)
        {
            view.GetOpenGLContext()->triggerRepaint();
            Pump(5);
        }
    }

    // One display serves the whole suite, since starting an X server for each test would be slow.
    static inline VirtualDisplay sDisplay{"1920x1080x24"};
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> mJuce;
    std::unique_ptr<BaseView> mBase;
    std::unique_ptr<VersionedView> mView;
};

TEST_F(RootViewsOpenGL, MajorVersionChoosesTheRendering)
{
    LogCapture log({"gui", "timing"});
    struct Case
    {
        std::optional<std::string> version;
        bool keepsOpenGL;
        const char* logLine;
    };
    // The case without a replacement comes first: if the machine offers no context at all, the
    // test is skipped before the replaced versions are tried. Major version 1 loses the context,
    // while 2 and above keep it.
    const Case cases[] = {
        {std::nullopt, true, nullptr}, {"1.5 Mesa", false, "Found OpenGl version : 1"},
        {"2.1 Mesa", true, "Found OpenGl version : 2"}, {"3.3 (Core Profile)", true, "Found OpenGl version : 3"},
        {"4.6.0", true, "Found OpenGl version : 4"},    {"", false, "glGetString returned nullptr"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version.value_or("<Mesa>"));
        log.Clear();
        VersionedView& view = MakeView();
        view.replacement = c.version;
        view.AttachToParentRenderState();
        // Only the driver's own version may skip the test. For a replaced version a null context
        // is a result to be checked.
        if (!c.version && view.GetOpenGLContext() == nullptr)
            GTEST_SKIP() << "no OpenGL (GLX) context on the virtual display";
        EXPECT_EQ(view.GetOpenGLContext() != nullptr, c.keepsOpenGL);
        if (c.logLine != nullptr)
        {
            EXPECT_TRUE(log.Contains(c.logLine));
        }
        // Every set-up that read a version reports the images' loading time, in whole ms.
        const bool readAVersion = !c.version || !c.version->empty();
        // The comparison works both ways, so the message must also be absent when no version was
        // read. Version 1.5 still reports the time although its context is dropped. The division
        // by 1000 cuts off the remainder: 2999 would be shown as 2 ms.
        EXPECT_EQ(log.HasMessage("timing", CLog::kNotice,
                                 "[Images] Total Loading time : " +
                                     std::to_string(CorvaneImageManager::GetInstance().GetLoadTime() / 1000) + " ms."),
                  readAVersion);
        if (!c.version)
        {
            std::cout << "OpenGL: " << view.real << std::endl;
            EXPECT_EQ(mBase->GetOpenGLVersion(), view.real);
            // The log line holds the major number alone, taken here as the first character of the
            // driver's text.
            EXPECT_TRUE(log.Contains(std::string("Found OpenGl version : ") + view.real.substr(0, 1)));
        }
    }
}

TEST_F(RootViewsOpenGL, FramePassFollowsTheSwitch)
{
    VersionedView& view = MakeView();
    view.AttachToParentRenderState();
    if (view.GetOpenGLContext() == nullptr)
        GTEST_SKIP() << "no OpenGL (GLX) context on the virtual display";
    RenderUntilAFrame(view);
    EXPECT_TRUE(view.IsFrameRendered());
    EXPECT_FALSE(mBase->ExtraBooleanQuery());

    view.DetachOpenGL(); // closing the context clears the flag
    EXPECT_FALSE(view.IsFrameRendered());
    EXPECT_EQ(view.GetOpenGLContext(), nullptr);
}

TEST_F(RootViewsOpenGL, APendingCaptureHoldsTheFrameAndTheBackground)
{
    CountingBackground background;
    VersionedView& view = MakeView();
    view.SetOpenGLBackground(&background);
    view.AttachToParentRenderState();
    if (view.GetOpenGLContext() == nullptr)
        GTEST_SKIP() << "no OpenGL (GLX) context on the virtual display";
    GLRenderState& state = view.GetOwnRenderState();
    // A non-null pointer marks a capture as pending. It is set straight in the render state, so no
    // real capture is needed.
    state.mCapturing.store(&view);
    // About 200 ms of repaint requests that would draw frames if nothing held them back.
    for (int i = 0; i < 40; ++i)
    {
        view.GetOpenGLContext()->triggerRepaint();
        Pump(5);
    }
    EXPECT_FALSE(view.IsFrameRendered());
    EXPECT_EQ(background.draws.load(), 0);

    // The same requests succeed once the pointer is cleared, which shows that the pending capture
    // alone was holding the frames.
    state.mCapturing.store(nullptr);
    RenderUntilAFrame(view);
    EXPECT_TRUE(view.IsFrameRendered());
    EXPECT_GT(background.draws.load(), 0);
    // `background` is a local that the render thread draws through, and it is gone before TearDown
    // runs. The context therefore has to be closed here, and only then is the pointer taken back.
    view.DetachOpenGL();
    view.SetOpenGLBackground(nullptr);
}

TEST_F(RootViewsOpenGL, ABackgroundKeepsTheFramesComing)
{
    CountingBackground background;
    VersionedView& view = MakeView();
    view.SetOpenGLBackground(&background);
    view.AttachToParentRenderState();
    if (view.GetOpenGLContext() == nullptr)
        GTEST_SKIP() << "no OpenGL (GLX) context on the virtual display";
    // No repaint is asked for: only continuous repainting draws frame after frame (without it
    // the attach gives two). The bound is generous for a loaded machine's software renderer.
    constexpr int kFrames = 10;
    // The loop only pumps messages. Ten draws are well above the two that attaching alone gives,
    // and the bound is 4000 rounds of 5 ms, or 20 seconds.
    for (int i = 0; i < 4000 && background.draws.load() < kFrames; ++i)
        Pump(5);
    EXPECT_GE(background.draws.load(), kFrames);
    view.DetachOpenGL();
    view.SetOpenGLBackground(nullptr);
}

TEST_F(RootViewsOpenGL, EachDrawnFrameReachesTheCapturingRecorder)
{
    FrameRecorder recorder;
    // The recorder captures by default, so it is switched off before the view knows it; otherwise
    // the first frames would already be in the list.
    recorder.capturing = false;
    VersionedView& view = MakeView();
    view.SetPerformanceManager(&recorder);
    view.AttachToParentRenderState();
    if (view.GetOpenGLContext() == nullptr)
        GTEST_SKIP() << "no OpenGL (GLX) context on the virtual display";
    const auto drawFrame = [&] {
        view.GetOpenGLContext()->triggerRepaint();
        RenderUntilAFrame(view);
    };
    drawFrame();
    ASSERT_TRUE(view.IsFrameRendered());
    EXPECT_TRUE(recorder.Frames().empty()) << "nothing is pushed while the recorder does not capture";

    recorder.capturing = true;
    // Two frames are needed because an interval can only be measured from an earlier frame. That
    // is also why the interval is checked on the last one alone.
    for (int i = 0; i < 400 && recorder.Frames().size() < 2; ++i)
    {
        view.GetOpenGLContext()->triggerRepaint();
        Pump(5);
    }
    const std::vector<Performance::RenderFrameStatistics> frames = recorder.Frames();
    ASSERT_GE(frames.size(), 2u);
    for (const Performance::RenderFrameStatistics& frame : frames)
    {
        EXPECT_GT(frame.mFrame, 0.0f);
        EXPECT_GE(frame.mRenderOpenGL, 0.0f);
        EXPECT_LE(frame.mRenderOpenGL, frame.mFrame);
        EXPECT_EQ(frame.mGpu, 0.0f) << "no GPU timer: the figure stays 0";
    }
    EXPECT_GT(frames.back().mInterval, 0.0f) << "the time since the frame before";

    view.SetOpenGLRendering(1); // the frame pass is off: no frame is drawn, none is reported
    // The count is taken after the frame pass is off, and the explicit repaint request followed by
    // 100 ms of messages must leave it unchanged.
    const size_t before = recorder.Frames().size();
    view.GetOpenGLContext()->triggerRepaint();
    Pump(100);
    EXPECT_EQ(recorder.Frames().size(), before);
    // Stops the render thread before the local recorder it reports to is destroyed.
    view.DetachOpenGL();
}

TEST_F(RootViewsOpenGL, TheFrameLimitHoldsWhileTheContextExistsAndDefersARepaint)
{
    VersionedView& view = MakeView();
    GLRenderState& state = view.GetOwnRenderState();
    view.SetFrameLimit(3);
    EXPECT_EQ(state.mMinFrameIntervalMs.load(), 0) << "software rendering: stored only";
    view.AttachToParentRenderState();
    if (view.GetOpenGLContext() == nullptr)
        GTEST_SKIP() << "no OpenGL (GLX) context on the virtual display";
    // The limit is in frames per second and the interval is whole milliseconds: 1000 / 3 gives
    // 333. Until the context existed the interval stayed at 0.
    EXPECT_EQ(state.mMinFrameIntervalMs.load(), 333);
    EXPECT_EQ(view.GetOpenGLContext()->getImageCacheSize(), std::size_t{64} * 1024 * 1024);
    // The new pixel format takes effect through ApplyPixelFormat, which attaches the context
    // again; the interval has to survive that.
    view.SetMultisampling(true);
    view.ApplyPixelFormat();
    EXPECT_EQ(view.GetFrameLimit(), 3);
    EXPECT_EQ(state.mMinFrameIntervalMs.load(), 333) << "the re-attach keeps the limit";

    // One frame per second makes the interval 1000 ms, long enough for the repaint request below
    // to fall inside it.
    view.SetFrameLimit(1);
    RenderUntilAFrame(view);
    ASSERT_TRUE(view.IsFrameRendered());
    // Sets the last frame's time to now, in nanoseconds of the steady clock, so the next request
    // falls inside the interval however long the wait above took.
    state.mLastFrameNs.store(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
    view.TriggerOpenGLRepaint();
    EXPECT_TRUE(state.mRepaintDeferred.load()) << "inside the interval the repaint waits";
    // Up to three seconds of pumping, three times the interval, for the deferred repaint to be
    // asked for.
    for (int i = 0; i < 600 && state.mRepaintDeferred.load(); ++i)
        Pump(5);
    EXPECT_FALSE(state.mRepaintDeferred.load()) << "and is asked for when the interval ends";

    view.DetachOpenGL();
    // Closing the context resets the interval in use, while the limit that was set is kept for a
    // later attach.
    EXPECT_EQ(state.mMinFrameIntervalMs.load(), 0);
    EXPECT_EQ(view.GetFrameLimit(), 1);
}

TEST_F(RootViewsOpenGL, ARebuildThatReopensTheDebugWindowFocusesTheBaseView)
{
    struct RebuiltView : BaseView
    {
        using BaseView::BaseView;
        // Reports success without building anything, so the test exercises only what the helper
        // does around a rebuild.
        bool RebuildGUI() override { return true; }
    };
    SmartComponent root("root");
    // Declared before the view that holds a pointer to it, and therefore destroyed after that
    // view.
    TestBuilder builder(nullptr, nullptr, &root, 0);
    builder.SetDebugWindowOpener([](UIBuilder&, bool) {
        return UIBuilder::DebugWindowParts{
            std::make_unique<juce::DocumentWindow>("debug", juce::Colours::black, 0, false), nullptr};
    });
    RebuiltView view(&builder, nullptr, true);
    view.setWantsKeyboardFocus(true);
    // Placed to the right of the fixture's base view, which ends at x = 320, so the two windows do
    // not overlap.
    view.setBounds(400, 0, 200, 100);
    view.addToDesktop(0);
    view.setVisible(true);
    mBase->setWantsKeyboardFocus(true);
    for (const bool debugWindowOpen : {false, true})
    {
        SCOPED_TRACE(debugWindowOpen);
        // Focus starts on the other base view, so finding it on `view` later can only come from
        // the rebuild. X grants focus with a delay, hence up to 100 attempts with messages pumped
        // in between.
        for (int i = 0; i < 100 && !mBase->hasKeyboardFocus(false); ++i)
        {
            mBase->grabKeyboardFocus();
            Pump(5);
        }
        if (!mBase->hasKeyboardFocus(false))
            GTEST_SKIP() << "the virtual display gives no keyboard focus";
        if (debugWindowOpen)
            builder.OpenDebugWindow(false);
        BaseView::RebuildHelper helper;
        helper.SetBaseView(&view);
        // The timer callback is called directly, so the rebuild happens at once and not after a
        // delay.
        helper.timerCallback();
        // A window that was open exists again after the rebuild and one that was closed stays
        // closed. Only the first case moves the focus to the rebuilt view.
        EXPECT_EQ(builder.GetDebugWindow() != nullptr, debugWindowOpen);
        EXPECT_EQ(view.hasKeyboardFocus(false), debugWindowOpen);
        // Leaves no debug window behind for the next round or for the builder's destruction.
        builder.CloseDebugWindow();
    }
}

TEST_F(RootViewsOpenGL, SetSizeKeepsTheViewOnTheDisplay)
{
    VersionedView& view = MakeView();
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE(display, nullptr);
    const int available = display->userArea.getHeight();
    // The base view sits at the top of the display, so the height below it is the whole user area.
    EXPECT_EQ(view.GetAvailableHeightBelow(), available);
    // 2000 is more than the 1080 pixel display can hold and is cut to the available height, while
    // 600 fits and is kept.
    for (const auto& [asked, given] : std::vector<std::pair<int, int>>{{2000, available}, {600, 600}})
    {
        view.SetSize(800, asked);
        EXPECT_EQ(view.getHeight(), given) << asked;
        // The base view takes on the capped size as well and keeps its origin, so window and view
        // stay equal.
        EXPECT_EQ(mBase->getBounds(), juce::Rectangle<int>(0, 0, 800, given));
    }
}

} // namespace
