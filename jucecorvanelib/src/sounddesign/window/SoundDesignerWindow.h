#pragma once

// The sound-design window: the controller with its three visible parts, the pack toolbar at the
// top, the page set in the middle and the information bar at the bottom.

#include "jucecorvanelib/src/sounddesign/controller/SoundDesignerModeController.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace Corvane::JuceCorvaneLib::SoundDesignManager
{

class BottomInfoBar;
class TabPresetValidator;
class ToolbarSoundDesigner;

/// The window's bounds for a main display whose user area is `width` x `height`: centred
/// horizontally, 3/8 wide and 7/8 high, with truncating divisions, from the desktop origin.
juce::Rectangle<int> SoundDesignerWindowBounds(int width, int height) noexcept;

/// The pages, tabs on the left: "Validation", then (outside validator mode) "Utilities" and
/// "Export". The active page goes to the controller and decides the validate button.
class Tab : public juce::TabbedComponent
{
public:
    Tab(SoundDesignerModeController* controller, ToolbarSoundDesigner* toolbar, float width, float height);
    void currentTabChanged(int index, const juce::String& name) override;

    /// The validation page (owned by the tab set).
    TabPresetValidator* GetValidationPage() const noexcept { return mValidationPage; }

    float mTabBarDepth = 40.0f;
    juce::Colour mTabColour{0xFF27272D};
    SoundDesignerModeController* mController;
    ToolbarSoundDesigner* mToolbar;

private:
    TabPresetValidator* mValidationPage = nullptr;
};

/// Arranges the toolbar (H/32), the information bar (H/24) and the page set between them.
class ContentWindow : public juce::Component
{
public:
    ContentWindow(ToolbarSoundDesigner* toolbar, BottomInfoBar* infoBar, Tab* tabSet);
    void paint(juce::Graphics& g) override;
    void resized() override;

    juce::Colour mBackgroundColour{0xFF1B1B20};
    ToolbarSoundDesigner* mToolbar;
    BottomInfoBar* mBottomInfoBar;
    Tab* mTabSet;
};

class SoundDesignerWindow : public juce::DocumentWindow
{
public:
    SoundDesignerWindow(const juce::String& title, juce::Colour background, int buttons, bool addToDesktop,
                        IPresetManager* presetManager, bool notAlwaysOnTop, float screenWidth, float screenHeight);
    /// Cancels and joins a running job before its parts go; the bar and the pages leave the
    /// controller as they are destroyed.
    ~SoundDesignerWindow() override;

    /// Builds the controller, the toolbar, the bar, the page set and the content.
    void Initialise();
    /// Calls the close callback; during a repair that runs the message loop, the repair is
    /// cancelled and the close waits for its end.
    void closeButtonPressed() override;

    virtual SoundDesignerModeController* CreateController();
    virtual Tab* CreateTab();
    virtual ToolbarSoundDesigner* CreateToolbar();
    virtual BottomInfoBar* CreateInfoBar();

    std::function<void()> mOnClose;
    IPresetManager* mPresetManager;
    std::unique_ptr<SoundDesignerModeController> mController;
    std::unique_ptr<Tab> mTabSet;
    std::unique_ptr<ToolbarSoundDesigner> mToolbar;
    std::unique_ptr<BottomInfoBar> mBottomInfoBar;
    std::unique_ptr<ContentWindow> mContent;
    bool mNotAlwaysOnTop;
    float mScreenWidth;
    float mScreenHeight;
};

} // namespace Corvane::JuceCorvaneLib::SoundDesignManager
