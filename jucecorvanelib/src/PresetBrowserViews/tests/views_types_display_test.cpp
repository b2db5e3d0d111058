// Tab through the types list's items in a real window on a virtual X display: the current type
// follows the focus only when the focus already sits on the next type.

#include "jucecorvanelib/src/PresetBrowserViews/EditableButton.h"
#include "jucecorvanelib/src/PresetBrowserViews/PresetBrowserViews.h"
#include "jucecorvanelib/src/PresetBrowserViews/SmartFilledTypes.h"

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

// Each case sets the focused item and the current type separately, hands Tab straight to
// keyPressed, then checks both values. A Tab that may not advance leaves the current type alone
// but still pulls the focus back onto it, so one expected index serves for both checks.
TEST(TypesListFocus, TabMovesTheCurrentTypeOnlyOntoTheFocusedNextType)
{
    VirtualDisplay display;
    SKIP_WITHOUT_VIRTUAL_DISPLAY(display);
    // Created only after the skip check, so a run without a display never starts JUCE. Being
    // declared after the display, it is also destroyed before it.
    juce::ScopedJuceInitialiser_GUI juce;
    SmartComponent root("root");
    root.setBounds(0, 0, 300, 100);
    WidgetTestBuilder builder(&root);
    AddPresetBrowserViewCreators(builder);
    ASSERT_TRUE(builder.BuildText(
        "<?xml version=\"1.0\"?><rootnode syntax_version=\"2\"><components x=\"0\" y=\"0\" w=\"300\" h=\"100\">"
        "<smartfilledtypes title=\"T\" x=\"0\" y=\"0\" w=\"300\" h=\"20\" item-h=\"20\" elem-by-row=\"3\"/>"
        "<message-popup title=\"MessagePopup\" x=\"0\" y=\"0\" w=\"300\" h=\"100\" auto-resize=\"0\">"
        "<label title=\"MessagePopup Title\" x=\"40\" y=\"0\" w=\"200\" h=\"30\"/>"
        "<label title=\"MessagePopup Title Icon\" x=\"0\" y=\"0\" w=\"30\" h=\"30\"/>"
        "<label title=\"MessagePopup Message\" x=\"0\" y=\"40\" w=\"300\" h=\"20\" text-multiline=\"1\"/>"
        "<ibutton title=\"MessagePopup Buttons 1\" x=\"0\" y=\"70\" w=\"80\" h=\"30\" monostable=\"1\"/>"
        "<ibutton title=\"MessagePopup Buttons 2\" x=\"100\" y=\"70\" w=\"80\" h=\"30\" monostable=\"1\"/>"
        "</message-popup></components></rootnode>"))
        << builder.GetLastError();
    // The cast gives null both for a missing component and for one of another class; the assertion
    // ends the test before the reference below is formed.
    auto* built = dynamic_cast<SmartFilledTypes*>(builder.FindComponent("T"));
    ASSERT_NE(built, nullptr);
    SmartFilledTypes& list = *built;
    list.FillWithNames({"Keys", "Bass", "Pads"}, false, true);
    ASSERT_EQ(list.GetItemCount(), 3u);

    juce::Component window("window");
    window.setBounds(0, 0, 300, 100);
    // The window does not own root, so both exits from this test detach root first and then delete
    // its children.
    window.addAndMakeVisible(root);
    window.addToDesktop(0);
    window.setVisible(true);
    // An item that does not want keyboard focus cannot hold it itself, and the lookup below would
    // never find it.
    for (std::size_t i = 0; i < list.GetItemCount(); ++i)
        list.GetItem(i)->setWantsKeyboardFocus(true);
    // Returns the index of the item that holds the focus itself (false leaves out its children),
    // or -1 when no item has it.
    const auto focused = [&] {
        for (std::size_t i = 0; i < list.GetItemCount(); ++i)
            if (list.GetItem(i)->hasKeyboardFocus(false))
                return static_cast<int>(i);
        return -1;
    };
    // Focus comes from the window system and may arrive late or not at all, hence the pumping.
    // Without it no case can be set up, so the test is skipped, not failed.
    list.GetItem(0)->grabKeyboardFocus();
    if (!PumpUntil([&] { return focused() == 0; }))
    {
        window.removeChildComponent(&root);
        root.DeleteAllChildren();
        GTEST_SKIP() << "the virtual display gives the window no keyboard focus";
    }

    // In the first case the current type is 0 and the focus is on 1, the next one, so Tab moves to
    // 1. In the second the focus is on 2, so the current type stays 0 and the focus returns to 0.
    const struct
    {
        const char* label;
        int focusedItem; ///< where the focus sits when Tab reaches the list
        int current;     ///< the current type before Tab
        bool backwards;
        int expected;    ///< the current type after Tab, which also has the focus then
    } cases[] = {
        {"the next type has the focus", 1, 0, false, 1},
        {"the focus is further on", 2, 0, false, 0},
        {"the focus is on the current type", 0, 0, false, 0},
        {"back onto the focused type before", 0, 1, true, 0},
        {"back past the first type", 0, 0, true, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        list.GetItem(static_cast<std::size_t>(c.focusedItem))->grabKeyboardFocus();
        ASSERT_TRUE(PumpUntil([&] { return focused() == c.focusedItem; }));
        // Calling the focus handler directly changes the current type without moving the real
        // focus, which is how the two can differ before Tab.
        list.onSmartComponentFocusGained(list.GetItem(static_cast<std::size_t>(c.current)));
        ASSERT_EQ(list.GetCurrentTypeIndex(), c.current);
        EXPECT_TRUE(list.keyPressed(
            juce::KeyPress(juce::KeyPress::tabKey, c.backwards ? juce::ModifierKeys::shiftModifier : juce::ModifierKeys(), 0)));
        EXPECT_EQ(list.GetCurrentTypeIndex(), c.expected);
        EXPECT_TRUE(PumpUntil([&] { return focused() == c.expected; })) << focused();
    }
    window.removeChildComponent(&root);
    root.DeleteAllChildren();
}

} // namespace
