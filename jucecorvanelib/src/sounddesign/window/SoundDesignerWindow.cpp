#include "jucecorvanelib/src/sounddesign/window/SoundDesignerWindow.h"

#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/sounddesign/window/BottomInfoBar.h"
#include "jucecorvanelib/src/sounddesign/window/TabExport.h"
#include "jucecorvanelib/src/sounddesign/window/TabPresetValidator.h"
#include "jucecorvanelib/src/sounddesign/window/TabUtils.h"
#include "jucecorvanelib/src/sounddesign/window/ToolbarSoundDesigner.h"

#include <algorithm>

namespace Corvane::JuceCorvaneLib::SoundDesignManager
{
namespace
{
/// How long a close waits before it looks again for the end of a repair.
constexpr int kCloseRetryMs = 50;
} // namespace

juce::Rectangle<int> SoundDesignerWindowBounds(int width, int height) noexcept
{
    return {width / 2 - (3 * width) / 16, height / 2 - (7 * height) / 16, (3 * width) / 8, (7 * height) / 8};
}

// ---- page set ----------------------------------------------------------------------------------

Tab::Tab(SoundDesignerModeController* controller, ToolbarSoundDesigner* toolbar, float width, float height)
    : juce::TabbedComponent(juce::TabbedButtonBar::TabsAtLeft), mController(controller), mToolbar(toolbar)
{
    mValidationPage = new TabPresetValidator(controller, width - mTabBarDepth, height);
    addTab("Validation", mTabColour, mValidationPage, true);
    const bool validator = controller != nullptr && controller->mPresetManager != nullptr &&
                           controller->mPresetManager->IsValidatorMode();
    if (!validator)
    {
        addTab("Utilities", mTabColour, new TabUtils(controller), true);
        addTab("Export", mTabColour, new TabExport(controller), true);
    }
    setTabBarDepth(static_cast<int>(mTabBarDepth));
}

void Tab::currentTabChanged(int, const juce::String& name)
{
    int tab = -1;
    if (name == "Validation")
        tab = 0;
    else if (name == "Utilities")
        tab = 1;
    else if (name == "Export")
        tab = 2;
    else if (name == "Reco")
        tab = 3;
    if (tab < 0)
        return;
    if (mController != nullptr)
        mController->mCurrentTab = tab;
    if (mToolbar != nullptr)
    {
        mToolbar->mValidateButton.setVisible(tab == 0);
        if (tab == 0)
            mToolbar->mValidateButton.setButtonText("Validate/Refresh");
    }
}

// ---- content -----------------------------------------------------------------------------------

ContentWindow::ContentWindow(ToolbarSoundDesigner* toolbar, BottomInfoBar* infoBar, Tab* tabSet)
    : mToolbar(toolbar), mBottomInfoBar(infoBar), mTabSet(tabSet)
{
    if (mToolbar != nullptr)
        addAndMakeVisible(mToolbar);
    if (mTabSet != nullptr)
        addAndMakeVisible(mTabSet);
    if (mBottomInfoBar != nullptr)
        addAndMakeVisible(mBottomInfoBar);
}

void ContentWindow::paint(juce::Graphics& g)
{
    g.fillAll(mBackgroundColour);
}

void ContentWindow::resized()
{
    juce::Rectangle<int> area = getLocalBounds();
    const int h = getHeight();
    const juce::Rectangle<int> top = area.removeFromTop(std::min(h, h / 32));
    const juce::Rectangle<int> bottom = area.removeFromBottom(std::min(area.getHeight(), h / 24));
    if (mToolbar != nullptr)
        mToolbar->setBounds(top);
    if (mBottomInfoBar != nullptr)
        mBottomInfoBar->setBounds(bottom);
    if (mTabSet != nullptr)
        mTabSet->setBounds(area);
}

// ---- window ------------------------------------------------------------------------------------

SoundDesignerWindow::SoundDesignerWindow(const juce::String& title, juce::Colour background, int buttons,
                                         bool addToDesktop, IPresetManager* presetManager, bool notAlwaysOnTop,
                                         float screenWidth, float screenHeight)
    : juce::DocumentWindow(title, background, buttons, addToDesktop), mPresetManager(presetManager),
      mNotAlwaysOnTop(notAlwaysOnTop), mScreenWidth(screenWidth), mScreenHeight(screenHeight)
{
}

SoundDesignerWindow::~SoundDesignerWindow()
{
    // No job may report to a part once it is gone.
    if (mController != nullptr)
        mController->CancelAndJoin();
    clearContentComponent();
    mContent.reset();
    mBottomInfoBar.reset();
    mToolbar.reset();
    mTabSet.reset();
    mController.reset();
}

SoundDesignerModeController* SoundDesignerWindow::CreateController()
{
    return new SoundDesignerModeController(mPresetManager, kProductInstrumentId);
}

ToolbarSoundDesigner* SoundDesignerWindow::CreateToolbar()
{
    return new ToolbarSoundDesigner(mController.get());
}

BottomInfoBar* SoundDesignerWindow::CreateInfoBar()
{
    return new BottomInfoBar(mController.get());
}

Tab* SoundDesignerWindow::CreateTab()
{
    return new Tab(mController.get(), mToolbar.get(), mScreenWidth, mScreenHeight);
}

void SoundDesignerWindow::Initialise()
{
    clearContentComponent();
    mContent.reset();
    if (mController != nullptr)
        mController->CancelAndJoin();
    mBottomInfoBar.reset();
    mTabSet.reset();
    mToolbar.reset();
    mController.reset(CreateController());
    mToolbar.reset(CreateToolbar());
    mBottomInfoBar.reset(CreateInfoBar());
    mTabSet.reset(CreateTab());
    mContent = std::make_unique<ContentWindow>(mToolbar.get(), mBottomInfoBar.get(), mTabSet.get());
    setContentNonOwned(mContent.get(), false);
    setAlwaysOnTop(!mNotAlwaysOnTop);
    setResizable(true, true);
}

void SoundDesignerWindow::closeButtonPressed()
{
    TabPresetValidator* page = mTabSet != nullptr ? mTabSet->GetValidationPage() : nullptr;
    if (page != nullptr && page->IsRepairing())
    {
        // The repair runs below this call on the stack: it stops at its next issue, then the
        // window closes.
        mController->RequestCancel();
        juce::Component::SafePointer<SoundDesignerWindow> self(this);
        juce::Timer::callAfterDelay(kCloseRetryMs, [self] {
            if (self != nullptr)
                self->closeButtonPressed();
        });
        return;
    }
    if (mOnClose)
        mOnClose();
}

} // namespace Corvane::JuceCorvaneLib::SoundDesignManager
