// The keyboard shortcuts' press of a toggle button, on a real button in a window on a virtual X
// display (a button that is not showing ignores the mouse).

#include "jucecorvanelib/src/PresetBrowserViews/PresetMenuAdditions.h"

#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"

#include <gtest/gtest.h>

using namespace Corvane::JuceCorvaneLib;

namespace
{

TEST(PressToggleButton, ClicksAButtonThatIsNotOnAndLeavesOthers)
{
    VirtualDisplay display;
    SKIP_WITHOUT_VIRTUAL_DISPLAY(display);
    juce::ScopedJuceInitialiser_GUI juce;
    juce::Component window("window");
    window.setBounds(0, 0, 200, 100);
    juce::ToggleButton button("Liked");
    button.setBounds(10, 10, 80, 30);
    window.addAndMakeVisible(button);
    window.addToDesktop(0);
    window.setVisible(true);
    int clicks = 0;
    button.onClick = [&] { ++clicks; };

    PressToggleButton(&button);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(button.getToggleState());

    PressToggleButton(&button); // toggled on: not pressed again
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(button.getToggleState());

    PressToggleButton(nullptr);
    window.removeFromDesktop();
}

TEST(PresetMenuAdditions, TheEmptyAdditionsHoldNothing)
{
    const PresetMenuAdditions additions = GetEmptyMenuAdditions();
    EXPECT_TRUE(additions.title.isEmpty());
    EXPECT_EQ(additions.menu.getNumItems(), 0);
    EXPECT_TRUE(additions.submenus.empty());
    EXPECT_FALSE(additions.flag);
}

} // namespace
