#pragma once

// The root component every editor GUI is built into: it owns the GUI's OpenGL context and the
// render state of the whole tree, keeps its height on the screen, reports a failed build and
// offers "GuiWillRebuild" and "SetOpenGLRendering" to the GUI XML.

#include "jucecorvanelib/src/DeclarativeUI/GLRenderState.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace Corvane::JuceCorvaneLib::Performance
{
class IPerformanceManager;
}

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

class BaseView;
class IMessagePopup;

/// A background the view draws before each OpenGL frame.
class IOpenGLBackground
{
public:
    virtual ~IOpenGLBackground() = default;
    /// Draws the background of one frame (OpenGL thread).
    virtual void DrawOpenGLBackground() = 0;
};

class ViewComp : public SmartComponent, public juce::DragAndDropContainer, public juce::OpenGLRenderer
{
public:
    /// The colour behind the tree.
    static constexpr std::uint32_t kBackgroundColour = 0xEE2A2A2Au;
    /// The context's image cache.
    static constexpr std::size_t kImageCacheBytes = 67108864;

    explicit ViewComp(const std::string& name);
    ~ViewComp() override;

    // ---- SmartComponent ----
    /// Repaint flashing, when on.
    void DrawOverChildren(juce::Graphics& g) override;
    /// The OpenGL set-up: makes a context, reads GL_VERSION and keeps OpenGL for major version 2
    /// and up, else falls back to software rendering. Nothing without a base view.
    void AttachToParentRenderState() override;
    void UpdateChildrenBounds() override;
    void RefreshLayout() override;
    /// The height is capped by GetAvailableHeightBelow; the outermost call resizes the base view
    /// once and restarts the frame clock.
    void SetSize(int w, int h) override;
    /// The user-area height of the component's display below its top; INT_MAX without a display.
    int GetAvailableHeightBelow() override;
    /// The user-area height below `y` of the display whose area holds `topLeft` (screen
    /// coordinates); INT_MAX when none holds it.
    static int AvailableHeightBelow(const juce::Array<juce::Displays::Display>& displays, juce::Point<int> topLeft,
                                    int y);
    /// Gives the base view the bounds (0, 0, width, height); answers the new height, 0 (and
    /// nothing done) without a base view.
    virtual int ResizeBaseView();

    // ---- juce::OpenGLRenderer (OpenGL thread) ----
    void newOpenGLContextCreated() override;
    void renderOpenGL() override;
    void openGLContextClosing() override;

    /// Remembers the base view and becomes its child; reports the builder's last error.
    virtual void SetBaseView(BaseView* view);
    BaseView* GetBaseView() const noexcept { return mBaseView.load(); }
    /// Applies `mMultisampling` and the pixel format to the context (re-attaching it when needed).
    void ApplyPixelFormat();
    /// The pixel format asked of the context: 8-bit colour and alpha, a 16-bit depth buffer, a
    /// 1-bit stencil buffer, and 4 samples per pixel with multisampling (0 without).
    static juce::OpenGLPixelFormat PixelFormatFor(bool multisampling) noexcept;
    /// Back to software rendering: the context is detached and destroyed.
    void DetachOpenGL();
    /// The "Reinstall" action: opens the product's resources page when its address is known.
    void OpenResourcesPage();
    /// Slot "SetOpenGLRendering": 0 switches the OpenGL pass on, any other value off.
    void SetOpenGLRendering(int value) noexcept { mDrawPassEnabled.store(value == 0); }
    /// Emits "GuiWillRebuild".
    void EmitGuiWillRebuild();

    bool IsDrawPassEnabled() const noexcept { return mDrawPassEnabled.load(); }
    /// An OpenGL frame was drawn since the context last opened.
    bool IsFrameRendered() const noexcept { return mFrameRendered.load(); }
    float GetElapsedSeconds() const noexcept { return mElapsedSeconds.load(); }
    /// Steady-clock time of the last frame (or of the last clock restart), nanoseconds.
    std::int64_t GetLastFrameTime() const noexcept { return mLastFrameTime.load(); }
    /// The load-error alert box: icon, title, message and its two buttons.
    static juce::MessageBoxOptions LoadErrorAlertOptions();
    /// The OpenGL context; null while rendering in software.
    juce::OpenGLContext* GetOpenGLContext() const noexcept { return mOpenGLContext.get(); }
    void SetMultisampling(bool on) noexcept { mMultisampling = on; }
    bool GetMultisampling() const noexcept { return mMultisampling; }
    /// Frames per second at most (0: no limit); kept across re-attaches, applied as a minimum
    /// interval between repaint triggers while the OpenGL context exists.
    void SetFrameLimit(int limit) noexcept;
    int GetFrameLimit() const noexcept { return mFrameLimit; }
    /// The recorder each OpenGL frame's timings go to while it captures (null: none).
    void SetPerformanceManager(Performance::IPerformanceManager* manager) noexcept { mPerformanceManager.store(manager); }
    Performance::IPerformanceManager* GetPerformanceManager() const noexcept { return mPerformanceManager.load(); }
    /// The background drawn before each frame (null: none); whoever sets it clears it before it
    /// goes, and a frame already running may still draw the old one.
    void SetOpenGLBackground(IOpenGLBackground* background) noexcept { mOpenGLBackground.store(background); }
    IOpenGLBackground* GetOpenGLBackground() const noexcept { return mOpenGLBackground.load(); }
    /// Switches the repaint zones; switched off, one full repaint takes the last tints away.
    void SetFlashRepaints(bool on)
    {
        if (mFlashRepaints && !on)
            repaint();
        mFlashRepaints = on;
    }
    bool GetFlashRepaints() const noexcept { return mFlashRepaints; }
    /// The hue of a repaint zone's tint for one draw of `std::rand()`: a fraction in [0, 1].
    static float RepaintZoneHue(int randomValue) noexcept
    {
        return static_cast<float>(randomValue) / static_cast<float>(RAND_MAX);
    }
    /// The GUI's "MessagePopup", found when the base view was set with a build error; may be null.
    IMessagePopup* GetMessagePopup() const noexcept { return mMessagePopup; }
    GLRenderState& GetOwnRenderState() noexcept { return *mRenderState; }
    /// The height asked for by the last SetSize.
    int GetDesignHeight() const noexcept { return mDesignHeight; }
    /// How long the OpenGL set-up waits for the context to be created on its thread.
    static constexpr int kContextTimeoutMs = 5000;

    /// The product's resources page address (empty: none known); tests and the product set it.
    using ResourcesUrlLookup = std::function<std::string()>;
    void SetResourcesUrlLookup(ResourcesUrlLookup lookup) { mResourcesUrlLookup = std::move(lookup); }
    /// Opens an address in the default browser; tests replace it.
    void SetUrlLauncher(UrlLauncher launcher) { mUrlLauncher = std::move(launcher); }

protected:
    using VoidSignal = boost::signals2::signal<void()>;
    using IntSignal = boost::signals2::signal<void(int)>;
    using StringSignal = boost::signals2::signal<void(const std::string&)>;

    /// The GL_VERSION text of the current context (OpenGL thread); empty when there is none.
    virtual std::string ReadOpenGLVersion();
    /// The asynchronous alert box about a failed build ("Reinstall" opens the resources page).
    virtual void ShowLoadErrorAlert();
    /// The alert box closed with `result` (1: "Reinstall").
    void LoadErrorAlertClosed(int result);
    /// Adds the whole microseconds since the last frame to the animation time and makes `nowNs`
    /// the last frame's time; answers the new animation time (seconds).
    float AdvanceFrameClock(std::int64_t nowNs) noexcept;

private:
    void CreateOpenGLContext();
    void RestartFrameClock() noexcept;
    void ApplyFrameLimit() noexcept;
    void UpdateDisplayScale();
    /// The OpenGL set-up's failure path.
    void FailOpenGLSetUp();

    std::unique_ptr<juce::OpenGLContext> mOpenGLContext;
    // Shared with the OpenGL thread.
    std::atomic<bool> mDrawPassEnabled{true};
    std::atomic<bool> mFrameRendered{false};
    std::atomic<std::int64_t> mLastFrameTime{0};
    std::atomic<float> mElapsedSeconds{0.0f};
    bool mMultisampling = false;
    int mFrameLimit = 0;
    std::atomic<BaseView*> mBaseView{nullptr}; ///< read by the OpenGL thread too
    std::atomic<Performance::IPerformanceManager*> mPerformanceManager{nullptr}; ///< read by the OpenGL thread
    int mDesignHeight = 0;
    std::atomic<float> mDisplayScale{1.0f}; ///< the largest display scale, at least 1
    std::mutex mVersionMutex;
    std::string mContextVersion; ///< GL_VERSION read when the context was created
    juce::WaitableEvent mContextCreated{true};
    bool mInSetSize = false;
    bool mFlashRepaints = false;
    IMessagePopup* mMessagePopup = nullptr;
    VoidSignal mGuiWillRebuild;
    std::unique_ptr<GLRenderState> mRenderState;
    std::atomic<IOpenGLBackground*> mOpenGLBackground{nullptr}; ///< read by the OpenGL thread
    ResourcesUrlLookup mResourcesUrlLookup;
    UrlLauncher mUrlLauncher;
};

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
