// The preset toolbar's settings menu as JUCE shows it, on a virtual X display: chosen with the
// keys, its entry's action runs and the settings button goes off again.

#include "jucecorvanelib/src/PresetBrowserViews/tests/helpers/OnVirtualDisplay.h"
#include "jucecorvanelib/src/PresetBrowserViews/tests/helpers/ToolbarGui.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/widgets/tests/helpers/PumpUntil.h"

#include <gtest/gtest.h>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

class ToolbarMenuOnScreen : public OnVirtualDisplay<ToolbarGui>
{
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_VIRTUAL_DISPLAY(*display);
        MakeToolbar();
        MenuRunner::SetShower({});
        settings.setBounds(0, 0, 30, 30);
        toolbar->addAndMakeVisible(settings);
        toolbar->mSettingsButton = &settings;
        toolbar->mEnableSave = false;
        window.setBounds(0, 0, 400, 300);
        window.addAndMakeVisible(mRoot);
        window.addToDesktop(0);
        window.setVisible(true);
    }
    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        if (toolbar)
            toolbar->removeChildComponent(&settings);
        window.removeChildComponent(&mRoot);
    }

    juce::Component window;
    Button settings{"Toolbar_Settings_Button", true};
};

TEST_F(ToolbarMenuOnScreen, AnEntryChosenWithTheKeysRunsAndTheButtonGoesOff)
{
    int tutorials = 0;
    mConnections.emplace_back(toolbar->mTutoClicked.connect([&tutorials] { ++tutorials; }));
    toolbar->ShowSettingsMenu();
    EXPECT_TRUE(settings.GetToggleState());
    juce::ModalComponentManager& modal = *juce::ModalComponentManager::getInstance();
    ASSERT_TRUE(PumpUntil([&] { return modal.getNumModalComponents() > 0; })) << "no menu on screen";

    // The first entry is the resize submenu, the next the tutorials.
    juce::Component* menu = modal.getModalComponent(0);
    ASSERT_NE(menu, nullptr);
    menu->keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    menu->keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    menu->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_TRUE(PumpUntil([&] { return tutorials == 1 && !settings.GetToggleState(); }));
    EXPECT_EQ(modal.getNumModalComponents(), 0);
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
