// Keyboard navigation through a filter list's items in a real window on a virtual X display.

#include "jucecorvanelib/src/PresetBrowserViews/EditableButton.h"
#include "jucecorvanelib/src/PresetBrowserViews/PresetBrowserViews.h"
#include "jucecorvanelib/src/PresetBrowserViews/SimpleFilledComponent.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"
#include "jucecorvanelib/src/widgets/tests/helpers/PumpUntil.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

using Corvane::JuceCorvaneLib::test::PumpUntil;

namespace
{

TEST(FilledListFocus, ArrowsHomeAndEndMoveThroughTheShownItems)
{
    VirtualDisplay display;
    SKIP_WITHOUT_VIRTUAL_DISPLAY(display);
    juce::ScopedJuceInitialiser_GUI juce;
    SmartComponent root("root");
    root.setBounds(0, 0, 300, 100);
    WidgetTestBuilder builder(&root);
    AddPresetBrowserViewCreators(builder);
    ASSERT_TRUE(builder.BuildText("<?xml version=\"1.0\"?><rootnode syntax_version=\"2\"><components x=\"0\" y=\"0\" "
                                  "w=\"300\" h=\"100\"><simplefilledcomponent title=\"L\" x=\"0\" y=\"0\" w=\"300\" "
                                  "h=\"20\" item-h=\"20\" elem-by-row=\"5\"/></components></rootnode>"))
        << builder.GetLastError();
    auto& list = *dynamic_cast<SimpleFilledComponent*>(builder.FindComponent("L"));
    list.FillWithNames({"a", "b", "c", "d", "e"}, false, true);

    juce::Component window("window");
    window.setBounds(0, 0, 300, 100);
    window.addAndMakeVisible(root);
    window.addToDesktop(0);
    window.setVisible(true);
    SignalSlotEntry slot;
    ASSERT_TRUE(list.GetSlot("FocusFirstButton", slot));
    const auto focusFirst = boost::any_cast<std::function<void(int)>>(slot.value);
    // With the first two items hidden the third is the first one that can take the focus.
    list.GetItem(0)->setVisible(false);
    list.GetItem(1)->setVisible(false);
    focusFirst(0);
    EXPECT_EQ(list.GetFocusedItem(), 2u);
    EXPECT_TRUE(list.GetItem(2)->getWantsKeyboardFocus());
    EXPECT_FALSE(list.GetItem(0)->getWantsKeyboardFocus());
    const bool thirdFocused = PumpUntil([&] { return list.GetItem(2)->hasKeyboardFocus(false); });
    list.GetItem(0)->setVisible(true);
    list.GetItem(1)->setVisible(true);
    focusFirst(0);
    EXPECT_EQ(list.GetFocusedItem(), 0u);
    if (!thirdFocused || !PumpUntil([&] { return list.GetItem(0)->hasKeyboardFocus(false); }))
    {
        GTEST_SKIP() << "the virtual display gives the window no keyboard focus";
    }

    list.GetItem(2)->setVisible(false);
    const auto press = [&](int key, juce::ModifierKeys mods = {}) { return list.keyPressed(juce::KeyPress(key, mods, 0)); };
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
        bool handled;
        int focus;
    };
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
        EXPECT_TRUE(PumpUntil([&] { return focused() == step.focus; })) << step.label << ": " << focused();
        EXPECT_EQ(list.GetFocusedItem(), static_cast<std::size_t>(step.focus)) << step.label;
    }

    // From the list itself, backwards enters at the last shown item and forwards at the first.
    for (const auto& [key, expected] : {std::pair{juce::KeyPress::upKey, 4}, std::pair{juce::KeyPress::leftKey, 4},
                                        std::pair{juce::KeyPress::downKey, 0}, std::pair{juce::KeyPress::rightKey, 0}})
    {
        list.FocusList();
        ASSERT_TRUE(PumpUntil([&] { return list.hasKeyboardFocus(false); }));
        EXPECT_TRUE(press(key));
        EXPECT_TRUE(PumpUntil([&] { return focused() == expected; })) << key << ": " << focused();
    }
    window.removeChildComponent(&root);
    root.DeleteAllChildren();
}

} // namespace
