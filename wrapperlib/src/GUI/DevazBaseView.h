#pragma once

// The editor view a host embeds: to the host a VST3 IPlugView inside its X11 window, inside the
// root of the JUCE tree the declarative GUI builder fills, and to the maker's standalone
// application its notifier. Keys reach keyPressed through JUCE's own window (there is no
// global keyboard hook on Linux), the host's run loop drives JUCE while attached, sizes are
// physical pixels at the host's content scale. Host UI thread (the message thread) only; the
// visibility flags are also read by the OpenGL renderer.

#include "wrapperlib/src/GUI/ComputerKeyboard.h"
#include "wrapperlib/src/GUI/HostWindow.h"
#include "wrapperlib/src/GUI/IDevazBaseView.h"
#include "wrapperlib/src/GUI/StandaloneHostNotifier.h"

#include "jucecorvanelib/src/builder/BaseView.h"

#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"
#include "public.sdk/source/vst/vsteditcontroller.h"

#include <atomic>
#include <functional>
#include <vector>

namespace Corvane
{
class IParamManager;
}
namespace Corvane::WrapperLib
{
class IMidiAssignmentManager;
}
namespace Corvane::JuceCorvaneLib::DeclarativeUI
{
class UIBuilder;
class ViewComp;
}

namespace Corvane::WrapperLib
{

class IEditorController;
class DevazViewComp;

class DevazBaseView : public Steinberg::Vst::EditorView,
                      public JuceCorvaneLib::DeclarativeUI::BaseView,
                      public WrapperLib::StandaloneHostNotifier,
                      public juce::Timer,
                      public IDevazBaseView,
                      public Steinberg::IPlugViewContentScaleSupport
{
public:
    /// Rebuilds the controller's GUI for this view (the controller's slot editors released, the
    /// GUI built again); answers whether it was built.
    using GuiRebuilder = std::function<bool(DevazBaseView&)>;
    /// Period of the visibility and focus poll.
    static constexpr int kTimerIntervalMs = 100;

    /// `controller` and `builder` may be null; `initialSize` is copied when given. Starts the
    /// visibility timer.
    DevazBaseView(IEditorController* controller, const Steinberg::ViewRect* initialSize,
                  JuceCorvaneLib::DeclarativeUI::UIBuilder* builder, DevazViewComp* root, bool built);
    ~DevazBaseView() override;

    // ---- IPlugView ---------------------------------------------------------------------------
    Steinberg::tresult PLUGIN_API isPlatformTypeSupported(Steinberg::FIDString type) override;
    Steinberg::tresult PLUGIN_API attached(void* parent, Steinberg::FIDString type) override;
    Steinberg::tresult PLUGIN_API removed() override;
    Steinberg::tresult PLUGIN_API onWheel(float distance) override;
    /// No hook on Linux: keys reach keyPressed through JUCE's window; always kResultFalse.
    Steinberg::tresult PLUGIN_API onKeyDown(Steinberg::char16 key, Steinberg::int16 keyCode,
                                            Steinberg::int16 modifiers) override;
    Steinberg::tresult PLUGIN_API onKeyUp(Steinberg::char16 key, Steinberg::int16 keyCode,
                                          Steinberg::int16 modifiers) override;
    /// The root's size in physical pixels.
    Steinberg::tresult PLUGIN_API getSize(Steinberg::ViewRect* size) override;
    /// Physical pixels back to the logical size of the view.
    Steinberg::tresult PLUGIN_API onSize(Steinberg::ViewRect* newSize) override;
    Steinberg::tresult PLUGIN_API onFocus(Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API setFrame(Steinberg::IPlugFrame* frame) override;
    Steinberg::tresult PLUGIN_API canResize() override;
    /// Replaces any proposal by the root's size (physical pixels).
    Steinberg::tresult PLUGIN_API checkSizeConstraint(Steinberg::ViewRect* rect) override;

    // ---- IPlugViewContentScaleSupport --------------------------------------------------------
    Steinberg::tresult PLUGIN_API setContentScaleFactor(ScaleFactor factor) override;

    // ---- FUnknown (one reference count for both interfaces) ----------------------------------
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    /// The last release removes a view still attached and destroys it under the message lock.
    Steinberg::uint32 PLUGIN_API release() override;

    // ---- juce::Component ---------------------------------------------------------------------
    /// The editor-wide shortcuts; true when the key is consumed.
    bool keyPressed(const juce::KeyPress& key) override;
    bool keyStateChanged(bool isKeyDown) override;
    void focusLost(FocusChangeType cause) override;
    void focusOfChildComponentChanged(FocusChangeType cause) override;
    void UpdateChildrenBounds() override;
    /// JUCE's desktop scale times the host's content scale: the peer's window is in physical
    /// pixels.
    float getDesktopScaleFactor() const override;

    // ---- BaseView ----------------------------------------------------------------------------
    /// Whether the host's window was viewable at the last poll (any thread).
    bool IsHostWindowVisible() const override { return mHostWindowVisible.load(); }
    /// BaseView's rebuild entry; runs RebuildGui.
    bool RebuildGUI() override { return RebuildGui(); }
    /// Rebuilds the whole GUI through the controller; false when it did not (also when the
    /// preset browser controller is missing, which is logged).
    bool RebuildGui();

    // ---- StandaloneHostNotifier --------------------------------------------------------------
    /// Attaches the standalone application's listener and enables its audio settings.
    void SetHostListener(WrapperLib::IStandaloneHostListener* listener) override;

    // ---- juce::Timer -------------------------------------------------------------------------
    void timerCallback() override;

    // ---- IDevazBaseView ----------------------------------------------------------------------
    void OpenAboutBox() override;
    ParamMappingMgr* GetParamMappingMgr() override;
    int ResizeThroughHost(int width, int height) override;

    // ---- Own -----------------------------------------------------------------------------------
    /// Resizes the view to its root and pushes the size to the host; does nothing unless forced
    /// or a push through the host is under way.
    void ResizeToRoot(bool forced);
    /// The root view component (BaseView's view component); null until tied or while rebuilding.
    JuceCorvaneLib::DeclarativeUI::ViewComp* GetRoot() const noexcept { return GetViewComp(); }
    /// What RebuildGui runs between dropping the root and taking the builder's new root.
    void SetGuiRebuilder(GuiRebuilder rebuilder) { mGuiRebuilder = std::move(rebuilder); }
    /// For the rebuild hook: `release` runs once the rebuild is over, after the view took the
    /// new root (or the rebuild failed); holds taken later are released first.
    void HoldUntilRootTaken(std::function<void()> release) { mRebuildReleases.push_back(std::move(release)); }
    IEditorController* GetController() const noexcept { return mController; }
    /// The host's window; 0 while detached.
    unsigned long GetParentWindow() const noexcept { return mHostWindow.GetParent(); }
    bool IsWindowFocused() const noexcept { return mWindowFocused.load(); }
    float GetContentScale() const noexcept { return mContentScale; }
    ComputerKeyboard& GetComputerKeyboard() noexcept { return mComputerKeyboard; }
    const HostWindow& GetHostWindow() const noexcept { return mHostWindow; }
    bool IsStandaloneListenerAttached() const noexcept { return mStandaloneListenerAttached; }
    /// The view's height before a push through ResizeThroughHost while it runs, its new height
    /// after it; 0 before the first.
    int GetLastPushedHeight() const noexcept { return mLastPushedHeight; }
    /// The host code the size negotiation uses (the running executable's by default).
    void SetHostCode(int code) noexcept { mHostCode = code; }
    int GetHostCode() const noexcept { return mHostCode; }

private:
    /// The preset browser shortcuts; throw std::runtime_error without a browser controller.
    bool OpenBrowserSearch();
    /// Opens the browser in a browse mode (1 liked sounds, 2 tags); in the tags mode the tags
    /// list selects the tag at `tagIndex` (-1: none).
    bool OpenBrowseMode(int mode, int tagIndex = -1);
    bool SaveCurrentPreset(bool saveAs);
    bool EnableSessionLogs();
    bool StartRebuild();
    bool UndoOrRedo(bool redo);
    bool IsEffectProduct() const;

    IParamManager* mParamManager = nullptr;
    WrapperLib::IMidiAssignmentManager* mMidiAssignment = nullptr;
    IEditorController* mController = nullptr;
    HostWindow mHostWindow;
    bool mResizeThroughHost = false;
    bool mResizingToRoot = false;
    int mLastPushedHeight = 0;
    Steinberg::FIDString mPlatformType = nullptr;
    std::atomic<bool> mHostWindowVisible{true};
    std::atomic<bool> mWindowFocused{true};
    float mContentScale = 1.0f;
    int mHostCode = 0;
    ComputerKeyboard mComputerKeyboard;
    bool mStandaloneListenerAttached = false;
    GuiRebuilder mGuiRebuilder;
    std::vector<std::function<void()>> mRebuildReleases;
};

} // namespace Corvane::WrapperLib
