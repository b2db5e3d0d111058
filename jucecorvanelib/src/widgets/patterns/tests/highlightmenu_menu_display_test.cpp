// The sound-design tips menu in a real window on a virtual X display: a press opens a real popup
// menu, its second entry chosen with the keys switches tip editing (and with it the tips) on,
// and a dismissed menu changes nothing.

#include "jucecorvanelib/src/widgets/patterns/HighlightMenu.h"
#include "jucecorvanelib/src/widgets/tests/helpers/MessageLoop.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

using namespace Corvane::JuceCorvaneLib::test;

constexpr std::int32_t kOn = 2300;
constexpr std::int32_t kEdit = 2301;
constexpr std::int32_t kHover = 2302;

TEST(HighlightMenuOnTheDisplay, APressOpensARealMenuWhoseSecondEntryTurnsTipEditingOn)
{
    VirtualDisplay display("800x600x24");
    // Checked before JUCE is initialised, as its GUI start needs a display to connect to.
    SKIP_WITHOUT_VIRTUAL_DISPLAY(display);
    juce::ScopedJuceInitialiser_GUI juceInit;
    SmartComponent root("root");
    root.setBounds(50, 50, 400, 300);
    WidgetTestBuilder builder(&root);
    // Declared last, so it is destroyed first, while the root, the builder and JUCE itself are
    // still alive.
    const DesktopCleanup cleanup(root, [&root] { root.DeleteAllChildren(); });
    // The rows must be in the table before the document is built, because its elements refer to
    // them by id.
    for (const auto& [id, name] :
         {std::pair{kOn, "On"}, std::pair{kEdit, "Edit"}, std::pair{kHover, "Hover"}})
        builder.mTable.mRows[id] = {FakeParameter::Kind::Continuous, name, 0, 0.0f, 0.0f, {}};
    const auto child = [](const std::string& suffix, const std::string& tag, const std::string& y)
    {
        return "<" + tag + " title=\"MessagePopup " + suffix + "\" x=\"10\" y=\"" + y +
               "\" w=\"100\" h=\"20\"/>";
    };
    ASSERT_TRUE(
        builder.BuildText("<rootnode><components x=\"0\" y=\"0\" w=\"400\" h=\"300\">"
                          "<highlightmenu title=\"hm\" x=\"10\" y=\"10\" w=\"40\" h=\"20\" button=\"tips\">"
                          "<multiple_params title=\"highlight-on\" param=\"2300\"/>"
                          "<multiple_params title=\"highlight-edit\" param=\"2301\"/>"
                          "<multiple_params title=\"highlight-hover\" param=\"2302\"/></highlightmenu>"
                          "<button title=\"tips\" x=\"60\" y=\"10\" w=\"40\" h=\"20\"/>"
                          "<message-popup title=\"MessagePopup\" x=\"0\" y=\"100\" w=\"200\" h=\"150\">" +
                          child("Title", "label", "0") + child("Message", "label", "30") +
                          child("Buttons 1", "ibutton", "100") + child("Buttons 2", "ibutton", "125") +
                          "</message-popup></components></rootnode>"))
        << builder.GetLastError();
    auto& menu = dynamic_cast<HighlightMenu&>(*builder.FindComponent("hm"));
    root.addToDesktop(0);
    root.setVisible(true);
    Settle();
    ASSERT_TRUE(menu.isShowing());
    const auto value = [&](std::int32_t id) { return builder.mTable.Find(id)->mValue; };
    const auto press = [&] {
        menu.mouseDown(MouseOn(menu, {5.0f, 5.0f}, {5.0f, 5.0f}, juce::ModifierKeys::leftButtonModifier));
    };

    press();
    // Choosing an entry closes and deletes the menu window; the SafePointer then turns null
    // instead of dangling.
    juce::Component::SafePointer<juce::Component> window(OpenMenuWindow());
    ASSERT_NE(window, nullptr) << "a menu window opened";
    EXPECT_TRUE(window->isOnDesktop()) << "the menu is a window of its own";
    // The section header cannot be selected, so the first down key lands on "Show Tips" and the
    // second on "Edit Tips"; return then chooses it.
    window->keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    window->keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    window->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    // JUCE delivers a menu's result asynchronously, so the parameters change only once the loop
    // has run.
    Settle();
    EXPECT_FLOAT_EQ(value(kEdit), 1.0f) << "the second entry: tip editing";
    EXPECT_FLOAT_EQ(value(kOn), 1.0f) << "editing shows the tips";
    EXPECT_EQ(OpenMenuWindow(), nullptr);

    Settle();
    press();
    ASSERT_TRUE(WaitFor([] { return OpenMenuWindow() != nullptr; })) << "the menu opens again";
    juce::PopupMenu::dismissAllActiveMenus();
    Settle();
    // Both switches were 1 before this opening, so a choice of either entry would have turned one
    // of them to 0.
    EXPECT_FLOAT_EQ(value(kEdit), 1.0f) << "a dismissed menu changes nothing";
    EXPECT_FLOAT_EQ(value(kOn), 1.0f);
}

} // namespace
