// In real windows on a virtual X display: a combo box's click opens a real popup menu whose
// second entry, chosen with the keys, is written to the parameter; a tooltip bubble is a
// desktop window that shows and then fades once its expiry has passed.

#include "jucecorvanelib/src/DeclarativeUI/TooltipManager.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"
#include "jucecorvanelib/src/widgets/Combobox.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

// Runs the message loop for `ms` milliseconds on the calling thread. Menus, timers and repaints
// only advance while it runs, so each expectation about a window comes after a call to this, made
// once JUCE is initialised.
void Pump(int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(ms);
}

/// The desktop window that is neither `except` nor hidden: the open menu.
juce::Component* OtherDesktopWindow(const juce::Component& except)
{
    juce::Desktop& desktop = juce::Desktop::getInstance();
    // The test decrements before the body uses `i`: with two windows it looks at 1, then 0, and
    // with none the body never runs.
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (juce::Component* window = desktop.getComponent(i); window != &except && window->isShowing())
            return window;
    return nullptr;
}

} // namespace

TEST(ComboboxWindows, AClickOpensARealMenuAndTheSecondEntryIsWritten)
{
    // The display comes before the JUCE initialiser, which connects to the display it finds. The
    // skip sits between them so that a machine without one leaves before the GUI starts.
    // Destruction runs in reverse, so JUCE shuts down while the display still exists.
    VirtualDisplay display("800x600x24");
    SKIP_WITHOUT_VIRTUAL_DISPLAY(display);
    juce::ScopedJuceInitialiser_GUI juceInit;
    SmartComponent root("root");
    root.setBounds(50, 50, 400, 200);
    {
        WidgetTestBuilder builder(&root);
        ASSERT_TRUE(builder.BuildText(R"(<rootnode><components x="0" y="0" w="400" h="200">
  <combobox title="C" x="10" y="10" w="120" h="24" param="101" header="0"/></components></rootnode>)"))
            << builder.GetLastError();
        root.addToDesktop(0);
        root.setVisible(true);
        Pump(100);
        auto* box = dynamic_cast<Combobox*>(builder.FindComponent("C"));
        ASSERT_NE(box, nullptr);
        box->mouseDown(MouseOn(*box, {5, 5}, {5, 5}));
        Pump(300);
        juce::Component* menu = OtherDesktopWindow(root);
        ASSERT_NE(menu, nullptr) << "the popup menu is a window of its own";
        // Two presses end on the second entry, index 1. The keys go straight to the menu
        // component, so the test does not depend on which window has keyboard focus.
        for (const int key : {juce::KeyPress::downKey, juce::KeyPress::downKey})
        {
            menu->keyPressed(juce::KeyPress(key));
            Pump(50);
        }
        menu->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
        // The click handler returned with the menu still open, so the choice is delivered later,
        // through the message loop. Reading the parameter without this wait could still give the
        // old value.
        Pump(300);
        EXPECT_FLOAT_EQ(builder.mTable.Find(kFakeDiscreteId)->mValue, 1.0f / 3.0f) << "item 1 of four";
        EXPECT_EQ(box->GetText(), "item1");
        juce::PopupMenu::dismissAllActiveMenus();
        root.removeFromDesktop();
        // The widgets are deleted while the builder that made them, and its parameter table, are
        // still alive.
        root.DeleteAllChildren();
    }
}

TEST(TooltipWindows, TheBubbleIsADesktopWindowThatFadesAfterItsExpiry)
{
    VirtualDisplay display("800x600x24");
    SKIP_WITHOUT_VIRTUAL_DISPLAY(display);
    juce::ScopedJuceInitialiser_GUI juceInit;
    juce::Component target;
    target.setBounds(200, 200, 60, 20);
    target.addToDesktop(0);
    target.setVisible(true);
    Pump(50);

    Tooltip bubble;
    bubble.ShowText(&target, "Drag to move");
    Pump(50);
    EXPECT_TRUE(bubble.isOnDesktop());
    EXPECT_TRUE(bubble.isVisible());
    EXPECT_TRUE(bubble.isAlwaysOnTop());
    int width = 0;
    int height = 0;
    bubble.getContentSize(width, height);
    // The layout's width is cut to a whole number before the 16 pixels are added: 80.6 gives 80 +
    // 16 = 96. The next check caps the text part at 256, so the bubble is at most 272 wide.
    EXPECT_EQ(width, static_cast<int>(bubble.GetLayout().getWidth()) + 16);
    EXPECT_LE(width, 256 + 16);

    // Zero means no expiry rather than hide at once; the wait gives a wrong hide time to show.
    bubble.HideAfter(0);
    Pump(200);
    EXPECT_TRUE(bubble.isVisible()) << "no expiry: it stays";
    bubble.HideAfter(50);
    EXPECT_NE(bubble.GetExpiry(), 0u);
    // With an expiry of 50 ms this leaves about 350 ms for a poll to notice it and for the fade to
    // finish.
    Pump(400);
    EXPECT_FALSE(bubble.isVisible()) << "faded within a poll after the expiry";
    bubble.removeFromDesktop();
    target.removeFromDesktop();
}
