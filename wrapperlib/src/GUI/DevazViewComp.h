#pragma once

// The root of the plug-in's GUI tree: the editor-wide signals and slots the GUI XML connects
// to, the arrow-key signals, the height policy that keeps the editor on the screen (with its
// own policy in NKS hosts) and the pushing of its size to the host. Message thread only.

#include "jucecorvanelib/src/builder/ViewComp.h"

#include <array>
#include <climits>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Corvane::WrapperLib
{

class DevazViewComp;
class IDevazBaseView;

/// Timer 0 runs the size update; timer 1 is a one-shot delay that starts timer 0.
class SizeUpdaterTimer : public juce::MultiTimer
{
public:
    explicit SizeUpdaterTimer(DevazViewComp& owner) noexcept : mOwner(owner) {}
    ~SizeUpdaterTimer() override;
    void timerCallback(int timerId) override;

private:
    DevazViewComp& mOwner;
};

class DevazViewComp : public JuceCorvaneLib::DeclarativeUI::ViewComp
{
public:
    /// Component name of the plug-in's root view.
    static constexpr const char* kComponentName = "DEVAZ_VIEW_COMP";
    /// The lowest available height at scale 1 outside NKS hosts.
    static constexpr int kMinimumAvailableHeight = 1150;

    DevazViewComp();
    ~DevazViewComp() override;

    /// Ties the view to an editor view (null unties it): a size updater for an editor view of
    /// the plug-in, "BaseViewLoaded" for any view.
    void SetBaseView(JuceCorvaneLib::DeclarativeUI::BaseView* view) override;
    /// Emits "CurrentGuiVariation" with the splash image of the instrument (empty name: empty).
    void ShowSlotSplash(const std::string& name);
    /// Arrow keys emit their signals and are consumed; others go to SmartComponent.
    bool keyPressed(const juce::KeyPress& key) override;
    void AttachToParentRenderState() override;
    void UpdateChildrenBounds() override;
    int GetAvailableHeightBelow() override;
    int ResizeBaseView() override;

    /// The size update (size updater timer 0, slot "OptimizeSize").
    void UpdateSize();
    /// The size updater; null while untied or tied to another kind of view.
    SizeUpdaterTimer* GetSizeUpdater() const noexcept { return mSizeUpdater.get(); }
    int GetMaximumHeight() const noexcept { return mMaximumHeight; }
    bool GetCanOptimize() const noexcept { return mCanOptimize; }
    void SetRepaintAfterUpdate(bool on) noexcept { mRepaintAfterUpdate = on; }

    /// A display as the height policy sees it.
    struct DisplayArea
    {
        juce::Rectangle<int> userArea;
        double scale = 1.0;
    };
    /// The display that contains a screen point (none: nullopt); the desktop's by default.
    using DisplayLookup = std::function<std::optional<DisplayArea>(juce::Point<int>)>;
    /// Replaces the display lookup (tests); an empty lookup restores the desktop's.
    void SetDisplayLookup(DisplayLookup lookup) { mDisplayLookup = std::move(lookup); }
    /// The next size update applies the optimised height.
    void RequestSizeUpdate() noexcept { mSizeUpdateRequested = true; }
    bool IsSizeUpdateRequested() const noexcept { return mSizeUpdateRequested; }

    // Signals other parts of the editor emit.
    void EmitCurrentSlotEdited(int slot) { mCurrentSlotEdited(slot); }
    void EmitCurrentGuiBuildInvalid() { mCurrentGuiBuildInvalid(); }
    void EmitKeyPressedEchap() { mKeyPressedEchap(); }
    void EmitSlotLoaded() { mSlotLoaded(); }
    void EmitGuiLoaded() { mGuiLoaded(); }
    void EmitSetAudioSettingsEnabled(bool enabled) { mSetAudioSettingsEnabled(enabled ? 1 : 0); }

    /// The text shown over the GUI while a part GUI is built; empty: none.
    void SetLoadingText(const std::string& text);
    const std::string& GetLoadingText() const noexcept { return mLoadingText; }
    /// Whether the GUI of part `index` (1 to 3) may be shown.
    void SetPartGuiShown(int index, bool shown);
    bool IsPartGuiShown(int index) const noexcept;
    void DrawOverChildren(juce::Graphics& g) override;
    /// When the GUI renders with OpenGL and shows, tells `view` (on the OpenGL thread, its
    /// context current) that its context closes: a part view about to be deleted.
    void CloseOpenGLOf(JuceCorvaneLib::DeclarativeUI::SmartComponent& view);

private:
    /// The editor view of the plug-in, when the base view is one.
    IDevazBaseView* GetDevazBaseView() const;
    /// The base view's UI builder was marked as running in an NKS host.
    bool IsNksHost() const;
    /// The display that contains the component's screen position.
    std::optional<DisplayArea> FindDisplay() const;

    std::unique_ptr<SizeUpdaterTimer> mSizeUpdater;
    DisplayLookup mDisplayLookup;
    StringSignal mCurrentGuiVariation;
    IntSignal mCurrentSlotEdited;
    VoidSignal mCurrentGuiBuildInvalid;
    VoidSignal mKeyPressedEchap;
    VoidSignal mSlotLoaded;
    VoidSignal mGuiLoaded;
    IntSignal mCanOptimizeSize;
    IntSignal mSetAudioSettingsEnabled;
    VoidSignal mBaseViewLoaded;
    IntSignal mUpOrDownArrowKeyPressed;
    IntSignal mLeftOrRightArrowKeyPressed;
    std::string mLoadingText;
    std::array<bool, 4> mPartGuiShown{};
    int mMaximumHeight = INT_MAX;
    float mLastDisplayScale = 0.0f;
    bool mSizeUpdateRequested = false;
    bool mCanOptimize = false;
    bool mRepaintAfterUpdate = false;
};

} // namespace Corvane::WrapperLib
