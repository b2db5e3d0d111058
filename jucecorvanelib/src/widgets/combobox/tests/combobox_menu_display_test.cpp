// A combo box in a real window on a virtual X display: a click opens a real popup menu, the
// second entry chosen with the keys is written to the parameter, the menu takes the box's look,
// and a menu dismissed writes nothing.

#include "jucecorvanelib/src/widgets/combobox/Combobox.h"
#include "jucecorvanelib/src/widgets/tests/helpers/MessageLoop.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

using namespace Corvane::JuceCorvaneLib::test;

TEST(ComboboxMenus, AClickOpensARealMenuWhoseSecondEntryIsWritten)
{
    VirtualDisplay display("800x600x24");
    SKIP_WITHOUT_VIRTUAL_DISPLAY(display);
    juce::ScopedJuceInitialiser_GUI juceInit;
    juce::LookAndFeel_V4 ownLook; // outlives the root and its menus
    SmartComponent root("root");
    root.setBounds(50, 50, 400, 200);
    WidgetTestBuilder builder(&root);
    const DesktopCleanup cleanup(root, [&root] { root.DeleteAllChildren(); });
    ASSERT_TRUE(builder.BuildText(R"(<rootnode><components x="0" y="0" w="400" h="200">)"
                                  R"(<combobox title="C" x="10" y="10" w="120" h="24" param="101" header="0"/>)"
                                  R"(</components></rootnode>)"))
        << builder.GetLastError();
    auto& box = dynamic_cast<Combobox&>(*builder.FindComponent("C"));
    root.setLookAndFeel(&ownLook);
    root.addToDesktop(0);
    root.setVisible(true);
    Settle();
    ASSERT_TRUE(box.isShowing());
    const auto value = [&] { return builder.mTable.Find(kFakeDiscreteId)->mValue; };
    const auto press = [&] {
        box.mouseDown(MouseOn(box, {5.0f, 5.0f}, {5.0f, 5.0f}, juce::ModifierKeys::leftButtonModifier));
    };

    press();
    juce::Component::SafePointer<juce::Component> menu(OpenMenuWindow());
    ASSERT_NE(menu, nullptr) << "a menu window opened";
    EXPECT_TRUE(menu->isOnDesktop()) << "the menu is a window of its own";
    EXPECT_EQ(&menu->getLookAndFeel(), &ownLook) << "the menu takes the box's look";
    // Keys go to the window at once: it may close itself on the virtual display's focus rules
    // once the loop runs.
    menu->keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    menu->keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    menu->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    Settle();
    EXPECT_FLOAT_EQ(value(), 1.0f / 3.0f) << "the second of four items";
    EXPECT_EQ(OpenMenuWindow(), nullptr);

    press();
    Settle();
    juce::PopupMenu::dismissAllActiveMenus();
    Settle();
    EXPECT_FLOAT_EQ(value(), 1.0f / 3.0f) << "a dismissed menu writes nothing";
    root.setLookAndFeel(nullptr);
}

} // namespace
