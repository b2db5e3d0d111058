// The developer menu's "Open Sound Design Window " on a virtual X display: the window comes up
// at the bounds computed from the main display, a second choice replaces it, and its close button
// destroys it.

#include "jucecorvanelib/src/PresetBrowserViews/tests/helpers/OnVirtualDisplay.h"
#include "jucecorvanelib/src/PresetBrowserViews/tests/helpers/ToolbarGui.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/sounddesign/window/SoundDesignerWindow.h"
#include "jucecorvanelib/src/sounddesign/window/TabPresetValidator.h"
#include "jucecorvanelib/src/widgets/tests/helpers/PumpUntil.h"

#include <gtest/gtest.h>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

class SoundDesignEntryOnScreen : public OnVirtualDisplay<ToolbarGui>
{
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_VIRTUAL_DISPLAY(*display);
        MakeToolbar();
    }
    void TearDown() override
    {
        if (toolbar)
            toolbar->mSoundDesignerWindow.reset();
    }
    SoundDesignManager::SoundDesignerWindow* Window() const
    {
        return dynamic_cast<SoundDesignManager::SoundDesignerWindow*>(toolbar->mSoundDesignerWindow.get());
    }
};

TEST_F(SoundDesignEntryOnScreen, OpensReplacesAndCloses)
{
    manager.soundDesign = true;
    const juce::PopupMenu::Item* entry = FindItem(SettingsMenu(), "Open Sound Design Window ");
    ASSERT_NE(entry, nullptr);
    entry->action();
    SoundDesignManager::SoundDesignerWindow* first = Window();
    ASSERT_NE(first, nullptr);
    const juce::Rectangle<int> area = SoundDesignManager::MainDisplayUserArea();
    ASSERT_FALSE(area.isEmpty());
    EXPECT_EQ(first->getName(), "Sound Design Manager");
    EXPECT_EQ(first->getBounds(), SoundDesignManager::SoundDesignerWindowBounds(area.getWidth(), area.getHeight()));
    EXPECT_TRUE(first->isUsingNativeTitleBar());
    EXPECT_TRUE(PumpUntil([&] { return first->isShowing(); }));
    EXPECT_EQ(first->mScreenWidth, static_cast<float>(area.getWidth()));

    // A second choice gives a fresh window with a fresh controller.
    first->mController->mCurrentPack = "from the first window";
    FindItem(SettingsMenu(), "Open Sound Design Window ")->action();
    ASSERT_NE(Window(), nullptr);
    EXPECT_TRUE(Window()->mController->mCurrentPack.empty());

    Window()->closeButtonPressed();
    EXPECT_EQ(toolbar->mSoundDesignerWindow, nullptr);
}

TEST_F(SoundDesignEntryOnScreen, OnlyTheStandaloneApplicationKeepsTheWindowOffTheTop)
{
    manager.soundDesign = true;
    for (const bool standalone : {false, true})
    {
        toolbar->mSoundDesignerWindow.reset();
        MakeToolbar(standalone);
        FindItem(SettingsMenu(), "Open Sound Design Window ")->action();
        ASSERT_NE(Window(), nullptr) << standalone;
        EXPECT_EQ(Window()->isAlwaysOnTop(), !standalone) << standalone;
    }
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
