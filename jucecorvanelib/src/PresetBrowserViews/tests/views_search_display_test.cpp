// The preset search in a real window on a virtual X display: typing through the window's keys,
// the keyboard focus between the text, the offered values and the strip of active filters, and
// the painted drop-down.

#include "jucecorvanelib/src/PresetBrowserViews/EditableButton.h"
#include "jucecorvanelib/src/PresetBrowserViews/tests/helpers/SearchGui.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/PresetBrowserViews/tests/helpers/OnVirtualDisplay.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

// Drives the search bar by keys sent to a real window's peer, so each key takes the route through
// the focused component that a user's key takes. SetUp builds the search GUI, puts its root in the
// window beside a small second component and waits until the bar's text has the focus; the tests
// start from that state. Key handling is checked straight after a key, whereas focus moves and the
// delayed drop-down are awaited with PumpUntil.
class SearchFocusTest : public OnVirtualDisplay<SearchGui>
{
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_VIRTUAL_DISPLAY(*display);
        ASSERT_EQ(BuildSearch(), "");
        window.setBounds(0, 0, 400, 300);
        window.addAndMakeVisible(mRoot);
        other.setWantsKeyboardFocus(true);
        // A 10 by 10 component in the window's bottom right corner gives the focus somewhere to go
        // outside the search GUI; it has to be visible to take it.
        other.setBounds(390, 290, 10, 10);
        window.addAndMakeVisible(other);
        window.addToDesktop(0);
        window.setVisible(true);
        Bar().FocusAndSelectAll();
        // The window system grants the focus in its own time, so it is awaited, and a display that
        // grants none skips the test instead of failing it.
        if (!PumpUntil([&] { return Bar().GetEditor().hasKeyboardFocus(false); }))
            GTEST_SKIP() << "the virtual display gives the window no keyboard focus";
        Record<>(Bar(), "DeleteKeyPressed");
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown after a skipped or failed SetUp too; removing a root that was
        // not added yet does nothing. The root is detached first because window, a member of this
        // class, is destroyed before the base's members.
        window.removeChildComponent(&mRoot);
        mRoot.DeleteAllChildren();
    }

    /// A key through the window, as the user presses it.
    bool Key(int code, juce::juce_wchar character = 0)
    {
        // Needs the window on the desktop, since getPeer() is null before that. The call is
        // synchronous: the key has been handled when it returns, and the result says whether a
        // component used it.
        return window.getPeer()->handleKeyPress(juce::KeyPress(code, {}, character));
    }
    void Type(const std::string& text)
    {
        // Each character doubles as its own key code, which suits the plain ASCII texts used here;
        // the text grows by one character per key.
        for (char c : text)
            Key(c, static_cast<juce::juce_wchar>(c));
    }
    juce::Component* Focused() const { return juce::Component::getCurrentlyFocusedComponent(); }

    juce::Component window{"window"};
    juce::Component other{"other"};
};

TEST_F(SearchFocusTest, TypingOffersTheValuesAndTheArrowsMoveTheFocus)
{
    SmartSearchBarPresetBrowser& bar = Bar();
    juce::TextEditor& editor = bar.GetEditor();
    SearchResultDialog& dialog = Dialog();

    Key(juce::KeyPress::downKey);
    EXPECT_EQ(browser->spoken, (std::vector<std::string>{"No filter found"})) << "Down without values";
    Type("keys");
    ASSERT_TRUE(PumpUntil([&] { return dialog.IsShown(); }));
    EXPECT_EQ(bar.GetText(), "keys");
    const juce::Image image = Paint(mRoot, "search_results");
    const SearchResultComponent& first = *dialog.GetItems().front();
    // Four pixels in at half height keeps clear of the rounded corners; the point is converted to
    // root coordinates because the image shows the whole root.
    const juce::Point<int> inFirst = mRoot.getLocalPoint(&first, juce::Point<int>(4, first.getHeight() / 2));
    EXPECT_EQ(image.getPixelAt(inFirst.x, inFirst.y), juce::Colour(0xFF505050u)) << "a value on the item colour";
    // The bottom right pixel of a dialog 400 wide and four rows of 45 high, a spot that no value
    // covers.
    EXPECT_EQ(image.getPixelAt(399, dialog.getY() + 4 * 45 - 1), juce::Colour(0xFF303030u)) << "the dialog's background";

    // Right leaves the text from before its last character on; no filter is in effect yet.
    browser->spoken.clear();
    // With "keys" the caret goes from 2 to 3 on the first Right, an ordinary move. The second
    // Right starts at 3, just before the last character, and is taken as leaving the text.
    editor.setCaretPosition(2);
    Key(juce::KeyPress::rightKey);
    EXPECT_TRUE(browser->spoken.empty()) << "two characters before the end";
    EXPECT_EQ(editor.getCaretPosition(), 3);
    Key(juce::KeyPress::rightKey);
    EXPECT_EQ(browser->spoken, (std::vector<std::string>{"No active filter"})) << "before the last character";

    Key(juce::KeyPress::downKey);
    ASSERT_TRUE(PumpUntil([&] { return dialog.GetItems()[0]->hasKeyboardFocus(false); }));
    Key(juce::KeyPress::downKey);
    // The three types hold indexes 0 to 2, so Down from 0 lands on 3, the first subtype.
    EXPECT_TRUE(PumpUntil([&] { return dialog.GetItems()[3]->hasKeyboardFocus(false); })) << "the next row";
    Key(juce::KeyPress::upKey);
    Key(juce::KeyPress::upKey);
    // Comparing the pointer tells the bar from its text editor, which lies inside it.
    EXPECT_TRUE(PumpUntil([&] { return Focused() == &bar; })) << "up from the first row: the bar, not its text";
    EXPECT_FALSE(dialog.IsShown()) << "the bar's focus puts the values away";
    EXPECT_FALSE(dialog.HasSelection());
    Key(juce::KeyPress::returnKey);
    ASSERT_TRUE(PumpUntil([&] { return editor.hasKeyboardFocus(false); })) << "Return goes back into the text";
    ASSERT_TRUE(PumpUntil([&] { return dialog.IsShown(); })) << "and offers the values again";

    Key(juce::KeyPress::downKey);
    ASSERT_TRUE(PumpUntil([&] { return dialog.GetItems()[0]->hasKeyboardFocus(false); }));
    Key(juce::KeyPress::returnKey);
    // The focus is on the value itself here, so Return goes to the value and not to the text.
    EXPECT_EQ(browser->types.selected, (std::set<std::string>{"Keys"})) << "Return on a value clicks it";
    EXPECT_FALSE(dialog.IsShown());
    EXPECT_EQ(bar.GetText(), "");

    // Tab hands the focus to the bar, where the arrows walk the strip and Return goes back.
    bar.FocusAndSelectAll();
    ASSERT_TRUE(PumpUntil([&] { return editor.hasKeyboardFocus(false); }));
    Key(juce::KeyPress::tabKey);
    ASSERT_TRUE(PumpUntil([&] { return Focused() == &bar; }));
    Key(juce::KeyPress::backspaceKey);
    EXPECT_EQ(TakeEmitted(), (std::vector<std::string>{"DeleteKeyPressed"}));
    Key(juce::KeyPress::rightKey);
    // The strip holds the "Keys" filter applied by Return above, so Right has an item to go to.
    EXPECT_TRUE(PumpUntil([&] { return Focused() == Strip().GetItem(0); })) << "the first filter";
    bar.grabKeyboardFocus();
    ASSERT_TRUE(PumpUntil([&] { return Focused() == &bar; }));
    Key(juce::KeyPress::returnKey);
    EXPECT_TRUE(PumpUntil([&] { return editor.hasKeyboardFocus(false); }));
}

// Left leaves the text only from its first position, for the last filter; the bar itself walks
// there too.
TEST_F(SearchFocusTest, LeftWalksToTheLastFilterFromTheTextAndFromTheBar)
{
    SmartSearchBarPresetBrowser& bar = Bar();
    juce::TextEditor& editor = bar.GetEditor();
    Type("ab");
    editor.setCaretPosition(1);
    Key(juce::KeyPress::leftKey);
    // From caret 1 the first Left just moves to 0; the second one finds no character to pass and
    // tries the strip, which is still empty.
    EXPECT_TRUE(browser->spoken.empty()) << "from inside the text";
    EXPECT_EQ(editor.getCaretPosition(), 0);
    Key(juce::KeyPress::leftKey);
    EXPECT_EQ(browser->spoken, (std::vector<std::string>{"No active filter"})) << "from the first position";

    browser->types.ToggleItem("Keys", true, true);
    browser->types.ToggleItem("Warm", true, true);
    // A missing item would be null and could equal a null focus in the checks below, so its
    // presence is settled first.
    ASSERT_NE(Strip().GetItem(1), nullptr);
    editor.setCaretPosition(0);
    Key(juce::KeyPress::leftKey);
    EXPECT_TRUE(PumpUntil([&] { return Focused() == Strip().GetItem(1); })) << "the last filter, from the text";

    bar.grabKeyboardFocus();
    ASSERT_TRUE(PumpUntil([&] { return Focused() == &bar; }));
    Key(juce::KeyPress::rightKey);
    EXPECT_TRUE(PumpUntil([&] { return Focused() == Strip().GetItem(0); })) << "the first filter, from the bar";
    bar.grabKeyboardFocus();
    ASSERT_TRUE(PumpUntil([&] { return Focused() == &bar; }));
    Key(juce::KeyPress::leftKey);
    EXPECT_TRUE(PumpUntil([&] { return Focused() == Strip().GetItem(1); })) << "the last filter, from the bar";
}

TEST_F(SearchFocusTest, FocusLeavingTheValuesHidesThem)
{
    Type("keys");
    ASSERT_TRUE(PumpUntil([&] { return Dialog().IsShown(); }));
    Key(juce::KeyPress::downKey);
    ASSERT_TRUE(PumpUntil([&] { return Dialog().GetItems()[0]->hasKeyboardFocus(false); }));
    // Neither the bar nor a value receives the focus, so the hiding must come from the values
    // losing it.
    other.grabKeyboardFocus();
    EXPECT_TRUE(PumpUntil([&] { return !Dialog().IsShown(); }));
    EXPECT_FALSE(Dialog().HasSelection());
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
