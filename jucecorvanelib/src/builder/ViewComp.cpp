/*
 * Runs the root component of a GUI and the life cycle of its OpenGL context. SetBaseView has to
 * come first, since AttachToParentRenderState returns at once without a view. The set-up attaches
 * a new context to that view, waits for newOpenGLContextCreated to hand over the version from the
 * OpenGL thread, then keeps the context or detaches it. While it is kept, renderOpenGL draws
 * frames on that thread; it shares atomics, a mutex-guarded version string and the render state
 * with the rest. Sizes pass from SetSize or UpdateChildrenBounds on to the base view.
 */
#include "jucecorvanelib/src/builder/ViewComp.h"

#include "jucecorvanelib/src/Utils/PostWhileAlive.h"
#include "jucecorvanelib/src/graphics/CorvaneImageManager.h"
#include "jucecorvanelib/src/DeclarativeUI/AttributeNames.h"
#include "jucecorvanelib/src/builder/BaseView.h"
#include "jucecorvanelib/src/DeclarativeUI/IMessagePopup.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/performance/IPerformanceManager.h"

#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

namespace
{
std::int64_t SteadyNowNs() noexcept
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

ViewComp::ViewComp(const std::string& name) : SmartComponent(name), mRenderState(std::make_unique<GLRenderState>())
{
    RegisterSignal("GuiWillRebuild", &mGuiWillRebuild);
    RegisterSlot<void(int)>("SetOpenGLRendering", [this](int value) { SetOpenGLRendering(value); });
    SetRenderState(mRenderState.get());
    mRenderState->mRootComponent = this;
    SetBackgroundColour(juce::Colour(kBackgroundColour));
    setOpaque(true);
}

// The order matters: detaching stops the OpenGL thread while the children and the render state it
// draws with still exist, the children go while the state is alive, and the pointer given to the
// base class is cleared before the state is freed.
ViewComp::~ViewComp()
{
    DetachOpenGL();
    DeleteAllChildren();
    SetRenderState(nullptr);
    mRenderState.reset();
}

void ViewComp::EmitGuiWillRebuild()
{
    mGuiWillRebuild();
}

// Null only forgets the view. A builder error is shown in the GUI's own message popup, and the GUI
// still counts as loaded; if the tree has no such popup, the alert is used and the GUI counts as
// not loaded.
void ViewComp::SetBaseView(BaseView* view)
{
    mBaseView.store(view);
    if (view == nullptr)
        return;
    view->addAndMakeVisible(this);
    setTopLeftPosition(0, 0);

    UIBuilder* builder = view->GetBuilder();
    if (builder == nullptr || builder->GetLastError().empty())
    {
        view->SetGuiLoaded(true);
        return;
    }
    mMessagePopup = dynamic_cast<IMessagePopup*>(GetChild(AttributeNames::kMessagePopup, true));
    if (mMessagePopup == nullptr)
    {
        ShowLoadErrorAlert();
        view->SetGuiLoaded(false);
        return;
    }
    mMessagePopup->SetType(IMessagePopup::kError);
    mMessagePopup->SetMessage("Error on GUI loading: " + builder->GetLastError());
    mMessagePopup->SetButton(0, "Ok", true, {}, true);
    mMessagePopup->SetButton(
        1, "Reinstall", true,
        [this] {
            OpenResourcesPage();
            return true;
        },
        true);
    mMessagePopup->SetCloseOnOutsideClick(false);
    mMessagePopup->OpenPopup();
    view->SetGuiLoaded(true);
}

void ViewComp::ShowLoadErrorAlert()
{
    // JUCE lays an alert window out on a display; without one it would crash. The error panel
    // still shows the builder's error.
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
    {
        CLog::GetInstance().Log("gui", CLog::kWarning, "No display for the GUI loading error alert");
        return;
    }
    // Posted, never shown from the caller's stack: the build may run on a host thread that JUCE's
    // message thread waits for, and a modal box opened there would wait for it in turn.
    PostWhileAlive(this, [](ViewComp& view) {
        // The box stays open after this function returns and the view may be deleted meanwhile;
        // the safe pointer is then null and the answer is dropped.
        juce::Component::SafePointer<ViewComp> self(&view);
        const juce::MessageBoxOptions box = LoadErrorAlertOptions();
        juce::AlertWindow::showOkCancelBox(box.getIconType(), box.getTitle(), box.getMessage(), box.getButtonText(0),
                                           box.getButtonText(1), box.getAssociatedComponent(),
                                           juce::ModalCallbackFunction::create([self](int result) {
                                               if (self != nullptr)
                                               {
                                                   self->LoadErrorAlertClosed(result);
                                               }
                                           }));
    });
}

// The order of the buttons carries meaning: showOkCancelBox reports 1 for the first text and 0 for
// the second. Swapping them would make "Cancel" open the page.
juce::MessageBoxOptions ViewComp::LoadErrorAlertOptions()
{
    return juce::MessageBoxOptions()
        .withIconType(juce::MessageBoxIconType::InfoIcon)
        .withTitle("Error while loading the plugin interface")
        .withMessage("Something went wrong, we strongly recommend you to reinstall the product.")
        .withButton("Reinstall")
        .withButton("Cancel");
}

void ViewComp::LoadErrorAlertClosed(int result)
{
    // 1 is the first button, "Reinstall"; "Cancel" does nothing.
    if (result == 1)
    {
        OpenResourcesPage();
    }
}

// Does nothing unless a view, its builder and a lookup are there and the lookup gives an address.
// A launcher that has been set replaces the default browser.
void ViewComp::OpenResourcesPage()
{
    BaseView* view = mBaseView.load();
    if (view == nullptr || view->GetBuilder() == nullptr || !mResourcesUrlLookup)
        return;
    const std::string url = mResourcesUrlLookup();
    if (url.empty())
        return;
    if (mUrlLauncher)
        mUrlLauncher(url);
    else
        juce::URL(Utf8ToJuce(url)).launchInDefaultBrowser();
}

// ---- OpenGL ----

void ViewComp::AttachToParentRenderState()
{
    BaseView* view = mBaseView.load();
    if (view == nullptr)
        return;
    UpdateDisplayScale();
    CreateOpenGLContext();
    mRenderState->mRootComponent = this;
    mRenderState->mContext = mOpenGLContext.get();

    // A GLX context is current on one thread at a time, and the OpenGL thread makes it current
    // when it creates it: the version is read there and handed over.
    std::string version;
    // JUCE creates the native context only for a showing component with a peer, so a hidden view
    // skips the wait instead of blocking for 5000 ms. A timeout leaves the version empty as well.
    if (view->isShowing() && view->getPeer() != nullptr && mContextCreated.wait(kContextTimeoutMs))
    {
        const std::lock_guard<std::mutex> lock(mVersionMutex);
        version = mContextVersion;
    }
    if (version.empty())
    {
        FailOpenGLSetUp();
        return;
    }
    view->SetOpenGLVersion(version);
    mOpenGLContext->setContinuousRepainting(mOpenGLBackground.load() != nullptr);
    mOpenGLContext->triggerRepaint();
    // Only the first character counts: "4.6.0" gives '4' - '0' = 4 and OpenGL stays, "1.4" gives 1
    // and it is detached. The empty string was ruled out above.
    const int major = version[0] - '0';
    if (major < 2)
        DetachOpenGL();
    else
        mRenderState->UpdateOffscreenImage();
    CLog::GetInstance().Log("gui", CLog::kNotice, "Found OpenGl version : ", major);
    CLog::GetInstance().Log("timing", CLog::kNotice,
                            "[Images] Total Loading time : ", CorvaneImageManager::GetInstance().GetLoadTime() / 1000,
                            " ms.");
}

void ViewComp::FailOpenGLSetUp()
{
    CLog::GetInstance().Log("gui", CLog::kWarning, "glGetString returned nullptr");
    DetachOpenGL();
}

void ViewComp::CreateOpenGLContext()
{
    DetachOpenGL();
    {
        const std::lock_guard<std::mutex> lock(mVersionMutex);
        mContextVersion.clear();
    }
    // The event is manual-reset and stays signalled from the previous context. Without this reset
    // the next wait would end at once, before the new context has reported its version.
    mContextCreated.reset();
    mOpenGLContext = std::make_unique<juce::OpenGLContext>();
    mOpenGLContext->setContinuousRepainting(false);
    mOpenGLContext->triggerRepaint();
    mOpenGLContext->setImageCacheSize(kImageCacheBytes);
    // Renderer and pixel format have to be set before attachTo. Nothing is attached yet, so
    // ApplyPixelFormat only stores the settings here.
    mOpenGLContext->setRenderer(this);
    ApplyPixelFormat();
    if (BaseView* view = mBaseView.load())
        mOpenGLContext->attachTo(*view);
    mRenderState->mContext = mOpenGLContext.get();
    if (mMessagePopup != nullptr)
        mMessagePopup->UpdatePopupLayout();
}

// JUCE uses the pixel format when it creates the native context, so an attached context is
// detached, changed and attached again. That runs openGLContextClosing and newOpenGLContextCreated
// once more, which drops the cached programs.
void ViewComp::ApplyPixelFormat()
{
    if (mOpenGLContext == nullptr)
        return;
    BaseView* view = mBaseView.load();
    const bool wasAttached = mOpenGLContext->isAttached() && mOpenGLContext->getRawContext() != nullptr;
    if (wasAttached)
    {
        const GLRenderState::ScopedMessageThreadWait wait(*mRenderState);
        mOpenGLContext->detach();
    }
    mOpenGLContext->setMultisamplingEnabled(mMultisampling);
    mOpenGLContext->setPixelFormat(PixelFormatFor(mMultisampling));
    if (wasAttached && view != nullptr)
        mOpenGLContext->attachTo(*view);
    ApplyFrameLimit();
}

juce::OpenGLPixelFormat ViewComp::PixelFormatFor(bool multisampling) noexcept
{
    juce::OpenGLPixelFormat format(8, 8, 16, 1);
    format.multisamplingLevel = multisampling ? 4 : 0;
    return format;
}

void ViewComp::SetFrameLimit(int limit) noexcept
{
    mFrameLimit = std::max(limit, 0);
    ApplyFrameLimit();
}

// The interval is in whole milliseconds: a limit of 60 gives 1000 / 60 = 16. A limit of 0, a
// missing context and a limit above 1000 all give 0.
void ViewComp::ApplyFrameLimit() noexcept
{
    mRenderState->mMinFrameIntervalMs.store(mOpenGLContext != nullptr && mFrameLimit > 0 ? 1000 / mFrameLimit : 0);
}

void ViewComp::DetachOpenGL()
{
    if (mOpenGLContext == nullptr)
        return;
    {
        // The walk on the OpenGL thread must not wait for this thread while the context stops.
        const GLRenderState::ScopedMessageThreadWait wait(*mRenderState);
        mOpenGLContext->detach();
    }
    mOpenGLContext.reset();
    mRenderState->mContext = nullptr;
    // With the context gone this sets the interval to 0, while mFrameLimit keeps its value for the
    // next context.
    ApplyFrameLimit();
}

std::string ViewComp::ReadOpenGLVersion()
{
    const auto* text = juce::gl::glGetString(juce::gl::GL_VERSION);
    return text != nullptr ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

void ViewComp::newOpenGLContextCreated()
{
    try
    {
        std::string version = ReadOpenGLVersion();
        {
            const std::lock_guard<std::mutex> lock(mVersionMutex);
            mContextVersion = std::move(version);
        }
        // The version is stored before the signal, so the waiting thread finds it. The hook below
        // may still be running while the set-up goes on.
        mContextCreated.signal();
        NewOpenGLContextCreated();
    }
    catch (...)
    {
        // Failure is signalled too, or the waiting set-up would sit out its full timeout.
        mContextCreated.signal();
    }
}

// Draws one frame. A skipped frame returns before the clock is touched, so the next drawn one adds
// the whole gap to the animation time.
void ViewComp::renderOpenGL()
{
    using namespace juce::gl;
    // The background, drawn below, waits for a pending capture too.
    if (!mDrawPassEnabled.load() || mRenderState == nullptr || !isVisible() || mRenderState->IsCapturing(this))
        return;
    if (BaseView* view = mBaseView.load(); view != nullptr && (!view->CanRenderOpenGL() || !view->IsHostWindowVisible()))
        return;

    const std::int64_t now = SteadyNowNs();
    mRenderState->mLastFrameNs.store(now);
    // Computed before AdvanceFrameClock, which replaces mLastFrameTime with `now`; afterwards the
    // difference would be 0.
    const std::int64_t micros = (now - mLastFrameTime.load()) / 1000;
    const float elapsed = AdvanceFrameClock(now);
    GLRenderState& state = *mRenderState;
    state.mElapsedTime = elapsed;
    state.mCurrentTransform = {};
    const float scale = mDisplayScale.load();
    if (state.mDesktopScale != scale || state.mPixelScale != scale)
    {
        state.mDesktopScale = scale;
        state.mPixelScale = scale;
    }

    if (IOpenGLBackground* background = mOpenGLBackground.load(); background != nullptr)
        background->DrawOpenGLBackground();
    // Cleared after the background, so depth values it wrote cannot hide the components drawn
    // next.
    glClear(GL_DEPTH_BUFFER_BIT);
    juce::Rectangle<int> area = getLocalBounds();
    state.PushViewport(area);
    glEnable(GL_SCISSOR_TEST);
    state.ApplyViewport();
    const std::int64_t childrenStart = SteadyNowNs();
    RenderOpenGLChildren({0, 0});
    const std::int64_t childrenEnd = SteadyNowNs();
    state.ApplyViewport();
    state.PopViewport();
    mFrameRendered.store(true);

    // JUCE's context reports no frame statistics: the frame's own timings are what is known
    // here (no lock is taken, no swap or GPU time is measured).
    if (Performance::IPerformanceManager* performance = mPerformanceManager.load();
        performance != nullptr && performance->IsCapturing())
    {
        constexpr float kNsPerMs = 1.0e6f;
        Performance::RenderFrameStatistics frame;
        // The three timings are in milliseconds: an interval of 16667 microseconds becomes 16.667.
        // mRenderOpenGL covers only the children, mFrame everything since `now`, background
        // included.
        frame.mInterval = static_cast<float>(micros) * 0.001f;
        frame.mRenderOpenGL = static_cast<float>(childrenEnd - childrenStart) / kNsPerMs;
        frame.mFrame = static_cast<float>(SteadyNowNs() - now) / kNsPerMs;
        performance->PushRenderFrame(frame);
    }
}

// JUCE calls this while the context is still current, so OpenGL objects can be released here. The
// hook runs first, while the programs still exist. Failed programs are forgotten too, so they do
// not count as failed in a new context.
void ViewComp::openGLContextClosing()
{
    OpenGLContextClosing();
    // The programs belong to the closing context.
    mRenderState->mPrograms.clear();
    mRenderState->mFailedPrograms.clear();
    mRenderState->mCurrentProgram.clear();
    mRenderState->ReleaseTextureCache();
    mFrameRendered.store(false);
}

// mLastFrameTime starts at 0, so a first frame without a restart would add the whole steady-clock
// reading to the animation time. After a resize, the restart keeps the time before it from showing
// as a jump.
void ViewComp::RestartFrameClock() noexcept
{
    mLastFrameTime.store(SteadyNowNs());
}

// The exchange reads the old time and stores the new one in one step. For a gap of 16667900 ns,
// micros is 16667 and 0.016667 s is added; the remainder is dropped.
float ViewComp::AdvanceFrameClock(std::int64_t nowNs) noexcept
{
    // Whole microseconds since the last frame.
    const std::int64_t micros = (nowNs - mLastFrameTime.exchange(nowNs)) / 1000;
    const float elapsed = mElapsedSeconds.load() + static_cast<float>(static_cast<double>(micros) * 0.000001);
    mElapsedSeconds.store(elapsed);
    return elapsed;
}

void ViewComp::UpdateDisplayScale()
{
    double largest = 1.0;
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        largest = std::max(largest, display.scale);
    mDisplayScale.store(static_cast<float>(largest));
}

// ---- size and layout ----

void ViewComp::SetSize(int w, int h)
{
    mDesignHeight = h;
    // With h = 1200 and 940 available the view becomes 940 high, while mDesignHeight keeps 1200.
    const int height = std::min(h, GetAvailableHeightBelow());
    // setBounds can lead back into UpdateChildrenBounds or a nested SetSize. The flag makes both
    // leave the base view alone, so it is resized once, with the final size.
    const bool outermost = !mInSetSize;
    mInSetSize = true;
    setBounds(getX(), getY(), w, height);
    if (!outermost)
        return;
    mInSetSize = false;
    ResizeBaseView();
    RestartFrameClock();
}

void ViewComp::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    UpdateDisplayScale();
    mRenderState->UpdateOffscreenImage();
    // For a change of bounds outside SetSize, this is the step that passes the new size on to the
    // base view.
    if (!mInSetSize)
        ResizeBaseView();
}

void ViewComp::RefreshLayout()
{
    SmartComponent::RefreshLayout();
    mRenderState->UpdateOffscreenImage();
}

int ViewComp::GetAvailableHeightBelow()
{
    return AvailableHeightBelow(juce::Desktop::getInstance().getDisplays().displays, getScreenPosition(), getY());
}

int ViewComp::AvailableHeightBelow(const juce::Array<juce::Displays::Display>& displays, juce::Point<int> topLeft,
                                   int y)
{
    // The window frame sizes a parent window would take are 0 here: the host draws no frame
    // inside its own window.
    const juce::Displays::Display* display = FindDisplayContaining(displays, topLeft);
    // A user area 1040 high with y = 100 leaves 940. INT_MAX makes the std::min in SetSize keep
    // the requested height.
    return display != nullptr ? display->userArea.getHeight() - y : INT_MAX;
}

int ViewComp::ResizeBaseView()
{
    BaseView* view = mBaseView.load();
    if (view == nullptr)
        return 0;
    view->setBounds(0, 0, getWidth(), getHeight());
    return view->getHeight();
}

void ViewComp::DrawOverChildren(juce::Graphics& g)
{
    SmartComponent::DrawOverChildren(g);
    if (!mFlashRepaints)
        return;
    // A new hue for each draw makes successive repaints tell apart. The graphics clip limits
    // fillAll to the area being repainted, and an alpha of about 0.25 keeps the content visible.
    const float hue = RepaintZoneHue(std::rand());
    g.setColour(juce::Colour::fromHSV(hue, 0.7f, 0.7f, 64.0f / 255.0f));
    g.fillAll();
}

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
