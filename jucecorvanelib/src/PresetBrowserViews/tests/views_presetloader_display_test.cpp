// The preset loader in a real window on a virtual X display: a press opens the real quick preset
// menu, a preset reached with the keys through two submenus becomes the choice, and a dismissed
// menu leaves it.

#include "jucecorvanelib/src/PresetBrowserViews/PresetLoaderComponent.h"
#include "jucecorvanelib/src/PresetBrowserViews/tests/helpers/BrowserPageGui.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"
#include "jucecorvanelib/src/widgets/tests/helpers/MessageLoop.h"

#include <gtest/gtest.h>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

using DeclarativeUI::MouseOn;

/// The display exists before the fixture starts JUCE.
struct DisplayFirst
{
    VirtualDisplay display{"800x600x24"};
};

class PresetLoaderDisplay : public DisplayFirst, public BrowserPageGui
{
protected:
    ~PresetLoaderDisplay() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        mRoot.removeFromDesktop();
    }
    /// The window added to the desktop last (the deepest open menu).
    static juce::Component* LastWindow()
    {
        juce::Desktop& desktop = juce::Desktop::getInstance();
        return desktop.getNumComponents() > 0 ? desktop.getComponent(desktop.getNumComponents() - 1) : nullptr;
    }
};

TEST_F(PresetLoaderDisplay, TheKeysChooseInTheRealMenu)
{
    SKIP_WITHOUT_VIRTUAL_DISPLAY(display);
    MenuRunner::SetShower(nullptr);
    ASSERT_EQ(Build("<presetloader title=\"Loader\" x=\"10\" y=\"10\" w=\"120\" h=\"20\"/>"), "");
    PresetLoaderComponent& loader = Find<PresetLoaderComponent>("Loader");
    mRoot.setBounds(50, 50, 400, 300);
    mRoot.addToDesktop(0);
    mRoot.setVisible(true);
    Settle();
    ASSERT_TRUE(loader.isShowing());
    const auto press = [&] { loader.mouseDown(MouseOn(loader, {5.0f, 5.0f}, {5.0f, 5.0f})); };

    press();
    juce::Component* menu = OpenMenuWindow();
    ASSERT_NE(menu, nullptr) << "a menu window opened";
    // "All Packs", then its "All Presets", then the first preset by name.
    menu->keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    menu->keyPressed(juce::KeyPress(juce::KeyPress::rightKey));
    juce::Component* packs = LastWindow();
    ASSERT_NE(packs, menu) << "the packs submenu opened";
    packs->keyPressed(juce::KeyPress(juce::KeyPress::rightKey));
    juce::Component* presets = LastWindow();
    ASSERT_NE(presets, packs) << "the presets submenu opened";
    presets->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    ASSERT_TRUE(WaitFor([&] { return loader.GetText() == "Alpha"; }));
    EXPECT_EQ(loader.mPopupMenu.mCurrent.id.name, "Alpha");

    press();
    ASSERT_TRUE(WaitFor([] { return OpenMenuWindow() != nullptr; }));
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE(WaitFor([] { return OpenMenuWindow() == nullptr; }));
    Settle();
    EXPECT_EQ(loader.GetText(), "Alpha");
    EXPECT_EQ(loader.mPopupMenu.mCurrent.id.name, "Alpha");
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
