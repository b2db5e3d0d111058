// Keyboard focus and navigation through a filter list's items in a real window on a virtual X display.

#include "jucecorvanelib/src/PresetBrowserViews/EditableButton.h"
#include "jucecorvanelib/src/PresetBrowserViews/PresetBrowserViews.h"
#include "jucecorvanelib/src/PresetBrowserViews/SimpleFilledComponent.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"
#include "jucecorvanelib/src/widgets/tests/helpers/PumpUntil.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

using Corvane::JuceCorvaneLib::test::PumpUntil;

namespace
{

/// A one-row filter list of the given names, with the shared message popup, in a root of 300 x 100;
/// null when it cannot be built.
SimpleFilledComponent* BuildList(WidgetTestBuilder& builder, const std::vector<std::string>& names)
{
    // The creators are registered before the text is built, because the XML uses element names of
    // the preset browser views, such as simplefilledcomponent.
    AddPresetBrowserViewCreators(builder);
    // elem-by-row is the number of names, so the list stays one row high whatever its length: five
    // names give elem-by-row="5" in a list of 300 x 20 with items 20 high.
    const bool built = builder.BuildText(
        "<?xml version=\"1.0\"?><rootnode syntax_version=\"2\"><components x=\"0\" y=\"0\" w=\"300\" h=\"100\">"
        "<simplefilledcomponent title=\"L\" x=\"0\" y=\"0\" w=\"300\" h=\"20\" item-h=\"20\" elem-by-row=\"" +
        std::to_string(names.size()) +
        "\"/><message-popup title=\"MessagePopup\" x=\"0\" y=\"0\" w=\"300\" h=\"100\" auto-resize=\"0\">"
        "<label title=\"MessagePopup Title\" x=\"40\" y=\"0\" w=\"200\" h=\"30\"/>"
        "<label title=\"MessagePopup Title Icon\" x=\"0\" y=\"0\" w=\"30\" h=\"30\"/>"
        "<label title=\"MessagePopup Message\" x=\"0\" y=\"40\" w=\"300\" h=\"20\" text-multiline=\"1\"/>"
        "<ibutton title=\"MessagePopup Buttons 1\" x=\"0\" y=\"70\" w=\"80\" h=\"30\" monostable=\"1\"/>"
        "<ibutton title=\"MessagePopup Buttons 2\" x=\"100\" y=\"70\" w=\"80\" h=\"30\" monostable=\"1\"/>"
        "</message-popup></components></rootnode>");
    EXPECT_TRUE(built) << builder.GetLastError();
    // The cast gives null both when "L" is missing and when it is of another type. The expectation
    // above does not end the function, so each caller has to assert on the result before using it.
    auto* list = dynamic_cast<SimpleFilledComponent*>(builder.FindComponent("L"));
    if (list != nullptr)
        list->FillWithNames(names, false, true);
    return list;
}

// The slot puts the focus on a first item, then a table of key presses walks on from there, and
// last the arrows are tried from the list itself.
TEST(FilledListFocus, ArrowsHomeAndEndMoveThroughTheShownItems)
{
    VirtualDisplay display;
    SKIP_WITHOUT_VIRTUAL_DISPLAY(display);
    // Locals are destroyed in reverse order, so the components below go before the GUI runtime,
    // and the runtime goes before the display it is connected to.
    juce::ScopedJuceInitialiser_GUI juce;
    SmartComponent root("root");
    root.setBounds(0, 0, 300, 100);
    WidgetTestBuilder builder(&root);
    SimpleFilledComponent* const built = BuildList(builder, {"a", "b", "c", "d", "e"});
    ASSERT_NE(built, nullptr);
    SimpleFilledComponent& list = *built;

    juce::Component window("window");
    window.setBounds(0, 0, 300, 100);
    window.addAndMakeVisible(root);
    // The window needs a native peer and must be showing before any component in it can hold the
    // keyboard focus.
    window.addToDesktop(0);
    window.setVisible(true);
    SignalSlotEntry slot;
    ASSERT_TRUE(list.GetSlot("FocusFirstButton", slot));
    // The any_cast needs the exact stored type and throws for another signature, so a changed slot
    // type ends the test here.
    const auto focusFirst = boost::any_cast<std::function<void(int)>>(slot.value);
    // With the first two items hidden the third is the first one that can take the focus.
    list.GetItem(0)->setVisible(false);
    list.GetItem(1)->setVisible(false);
    focusFirst(0);
    // The list's own index is checked at once, while the real focus comes through the window
    // system and has to be waited for. Of the two items compared here, just the focused one wants
    // the keyboard.
    EXPECT_EQ(list.GetFocusedItem(), 2u);
    EXPECT_TRUE(list.GetItem(2)->getWantsKeyboardFocus());
    EXPECT_FALSE(list.GetItem(0)->getWantsKeyboardFocus());
    // The result is kept rather than asserted: the index checks below hold without a real focus,
    // and whether to skip is decided after them.
    const bool thirdFocused = PumpUntil([&] { return list.GetItem(2)->hasKeyboardFocus(false); });
    list.GetItem(0)->setVisible(true);
    list.GetItem(1)->setVisible(true);
    focusFirst(0);
    EXPECT_EQ(list.GetFocusedItem(), 0u);
    // If the third item never got the focus, the second wait is not run.
    if (!thirdFocused || !PumpUntil([&] { return list.GetItem(0)->hasKeyboardFocus(false); }))
    {
        GTEST_SKIP() << "the virtual display gives the window no keyboard focus";
    }

    // Items 0, 1, 3 and 4 remain shown, so a step between 1 and 3 has to jump over 2.
    list.GetItem(2)->setVisible(false);
    // The key goes straight to the list's handler instead of through the window, so the return
    // value tells whether the list took it.
    const auto press = [&](int key, juce::ModifierKeys mods = {}) { return list.keyPressed(juce::KeyPress(key, mods, 0)); };
    // Asks the items themselves, not the list's index; -1 means that no item has the focus, as
    // when the list itself holds it.
    const auto focused = [&] {
        for (std::size_t i = 0; i < list.GetItemCount(); ++i)
            if (list.GetItem(i)->hasKeyboardFocus(false))
                return static_cast<int>(i);
        return -1;
    };
    struct Step
    {
        const char* label;
        int key;
        juce::ModifierKeys mods;
        // The expected return of keyPressed. It is true at either end of the list too, where the
        // focus does not move.
        bool handled;
        int focus;
    };
    // Each step starts where the one before it ended, so the order matters: from item 0 the focus
    // goes 0, 1, 3, 3, 4, 4, 3, 0.
    const Step steps[] = {
        {"left at the first item", juce::KeyPress::leftKey, {}, true, 0},
        {"right", juce::KeyPress::rightKey, {}, true, 1},
        {"down skips the hidden item", juce::KeyPress::downKey, {}, true, 3},
        {"shift+right is not the list's", juce::KeyPress::rightKey, juce::ModifierKeys::shiftModifier, false, 3},
        {"end", juce::KeyPress::endKey, {}, true, 4},
        {"right at the last item", juce::KeyPress::rightKey, {}, true, 4},
        {"up skips the hidden item back", juce::KeyPress::upKey, {}, true, 3},
        {"home", juce::KeyPress::homeKey, {}, true, 0},
    };
    for (const Step& step : steps)
    {
        EXPECT_EQ(press(step.key, step.mods), step.handled) << step.label;
        // The real focus is awaited first, then the list's index must agree with it.
        EXPECT_TRUE(PumpUntil([&] { return focused() == step.focus; })) << step.label << ": " << focused();
        EXPECT_EQ(list.GetFocusedItem(), static_cast<std::size_t>(step.focus)) << step.label;
    }

    // From the list itself, backwards enters at the last shown item and forwards at the first.
    for (const auto& [key, expected] : {std::pair{juce::KeyPress::upKey, 4}, std::pair{juce::KeyPress::leftKey, 4},
                                        std::pair{juce::KeyPress::downKey, 0}, std::pair{juce::KeyPress::rightKey, 0}})
    {
        // Every round puts the focus back on the list, so that the key enters from outside the
        // items; without this the second key would move on from the item the first one reached.
        list.FocusList();
        ASSERT_TRUE(PumpUntil([&] { return list.hasKeyboardFocus(false); }));
        EXPECT_TRUE(press(key));
        EXPECT_TRUE(PumpUntil([&] { return focused() == expected; })) << key << ": " << focused();
    }
    // The window does not own the root, so the root is taken out first and its built children are
    // then deleted while the GUI runtime still exists.
    window.removeChildComponent(&root);
    root.DeleteAllChildren();
}

TEST(FilledListFocus, GrabKeyboardFocusGivesTheListTheKeyboard)
{
    VirtualDisplay display; // before the GUI runtime, which connects to the display it finds
    SKIP_WITHOUT_VIRTUAL_DISPLAY(display);
    juce::ScopedJuceInitialiser_GUI juce;
    SmartComponent root("root");
    root.setBounds(0, 0, 300, 100);
    WidgetTestBuilder builder(&root);
    SimpleFilledComponent* const built = BuildList(builder, {"a", "b", "c"});
    ASSERT_NE(built, nullptr);
    SimpleFilledComponent& list = *built;
    SignalSlotEntry slot;
    ASSERT_TRUE(list.GetSlot("GrabKeyboardFocus", slot));
    const auto grab = boost::any_cast<std::function<void(int)>>(slot.value);

    juce::Component window("window");
    window.setBounds(0, 0, 300, 100);
    window.addAndMakeVisible(root);
    // A plain component beside the list shows whether this display hands out the focus at all.
    juce::Component control("control");
    control.setBounds(0, 50, 300, 20);
    // A plain juce component does not want the keyboard by default, so without this the control
    // could not receive the focus.
    control.setWantsKeyboardFocus(true);
    window.addAndMakeVisible(control);
    window.addToDesktop(0);
    window.setVisible(true);
    control.grabKeyboardFocus();
    if (!PumpUntil([&] { return control.hasKeyboardFocus(false); }))
    {
        GTEST_SKIP() << "the virtual display gives the window no keyboard focus";
    }
    struct Case
    {
        const char* label;
        bool listWantsFocus;
        // The single item that wants the focus in this case, compared with the loop index below;
        // -1 matches no index and so switches the wish off on every item.
        int itemWantingFocus; ///< -1: none
    };
    const Case cases[] = {
        {"a list that wants the focus takes it", true, -1},
        {"else its default child does", false, 1},
    };
    for (const Case& c : cases)
    {
        list.setWantsKeyboardFocus(c.listWantsFocus);
        for (std::size_t i = 0; i < list.GetItemCount(); ++i)
            list.GetItem(i)->setWantsKeyboardFocus(static_cast<int>(i) == c.itemWantingFocus);
        // The control takes the focus back before each case; otherwise the second would start with
        // the focus still on the list from the first.
        control.grabKeyboardFocus();
        ASSERT_TRUE(PumpUntil([&] { return control.hasKeyboardFocus(false); })) << c.label;
        grab(0);
        if (c.itemWantingFocus < 0)
        {
            EXPECT_TRUE(PumpUntil([&] { return list.hasKeyboardFocus(false); })) << c.label;
        }
        else
        {
            // With the list itself not wanting the focus, the same slot must pass it to item 1,
            // the one child that wants it.
            EXPECT_TRUE(PumpUntil([&] {
                return list.GetItem(static_cast<std::size_t>(c.itemWantingFocus))->hasKeyboardFocus(false);
            })) << c.label;
        }
        EXPECT_FALSE(control.hasKeyboardFocus(false)) << c.label;
    }
    window.removeChildComponent(&root);
    root.DeleteAllChildren();
}

// An item that is disabled but still reacts is a stop for the arrows, yet juce gives it no
// keyboard focus: the focus then goes back to the item it came from.
TEST(FilledListFocus, AnItemThatRefusesTheFocusSendsItBack)
{
    VirtualDisplay display;
    SKIP_WITHOUT_VIRTUAL_DISPLAY(display);
    juce::ScopedJuceInitialiser_GUI juce;
    SmartComponent root("root");
    root.setBounds(0, 0, 300, 100);
    WidgetTestBuilder builder(&root);
    SimpleFilledComponent* const built = BuildList(builder, {"a", "b", "c"});
    ASSERT_NE(built, nullptr);
    SimpleFilledComponent& list = *built;
    juce::Component window("window");
    window.setBounds(0, 0, 300, 100);
    window.addAndMakeVisible(root);
    window.addToDesktop(0);
    window.setVisible(true);
    EditableButton& first = *list.GetItem(0);
    EditableButton& second = *list.GetItem(1);
    // This keeps the second item a stop for the arrows in the round that disables it; otherwise
    // the refusal would not be reached.
    second.SetReactWhenDisabled(true);
    const struct
    {
        const char* label;
        bool secondEnabled;
        std::size_t focus;
    } cases[] = {
        {"an enabled item takes the focus", true, 1},
        {"a disabled one sends it back", false, 0},
    };
    for (const auto& c : cases)
    {
        second.setEnabled(c.secondEnabled);
        // Both the list's index and the real focus are put back on item 0, since the first round
        // leaves them on item 1.
        list.SetFocusedItem(0);
        first.setWantsKeyboardFocus(true);
        first.grabKeyboardFocus();
        if (!PumpUntil([&] { return first.hasKeyboardFocus(false); }))
        {
            GTEST_SKIP() << "the virtual display gives the window no keyboard focus";
        }
        // Right aims at item 1 in both rounds. Enabled, it ends at index 1; disabled, the index is
        // already back at 0 when keyPressed returns, so it is checked without waiting.
        EXPECT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::rightKey))) << c.label;
        EXPECT_EQ(list.GetFocusedItem(), c.focus) << c.label;
        EXPECT_TRUE(PumpUntil([&] { return list.GetItem(c.focus)->hasKeyboardFocus(false); })) << c.label;
    }
    window.removeChildComponent(&root);
    root.DeleteAllChildren();
}

} // namespace
