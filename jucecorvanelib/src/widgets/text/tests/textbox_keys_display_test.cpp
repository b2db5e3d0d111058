// A text box in a real window of a virtual X display: keys and clicks sent through the X
// server's XTest extension reach it, a click elsewhere hands the focus over and validates the
// entry, a focused box can be removed, and a click on an ellipsized box gives the whole text
// to edit.

#include "jucecorvanelib/src/widgets/text/tests/helpers/TextBoxTestTools.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/widgets/tests/helpers/FakeInput.h"
#include "jucecorvanelib/src/widgets/tests/helpers/MessageLoop.h"
#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"

#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <functional>

using namespace Corvane::JuceCorvaneLib;

namespace
{

using test::FakeInput;
using test::InputDisplay;
using test::WaitFor;

constexpr unsigned long kKeyA = 0x61, kKeyB = 0x62, kKeyReturn = 0xff0d;

juce::Point<int> CentreOnScreen(juce::Component& c)
{
    return c.localPointToGlobal(c.getLocalBounds().getCentre());
}

/// A component that takes the focus when clicked.
class FocusTaker : public juce::Component
{
public:
    FocusTaker() { setWantsKeyboardFocus(true); }
};

TEST(TextBoxDisplay, KeysReachTheBoxAndAClickElsewhereTakesTheFocusAndValidates)
{
    InputDisplay rig;
    SKIP_WITHOUT_INPUT_DISPLAY(rig);
    FakeInput& input = rig.input;

    DeclarativeUI::SmartComponent root("root");
    root.setBounds(40, 40, 300, 100);
    WidgetTestBuilder builder(&root);
    ASSERT_TRUE(builder.BuildText("<rootnode><components x=\"0\" y=\"0\" w=\"PW\" h=\"PH\">"
                                  "<textbox title=\"t\" x=\"10\" y=\"10\" w=\"120\" h=\"24\" editable=\"true\" "
                                  "text-font=\"DejaVu Sans Mono\"/></components></rootnode>"))
        << builder.GetLastError();
    auto& box = dynamic_cast<TextBox&>(*builder.FindComponent("t"));
    FocusTaker other;
    other.setBounds(200, 10, 60, 24);
    root.addAndMakeVisible(other);
    std::vector<std::string> validated;
    DeclarativeUI::SignalSlotEntry entry;
    ASSERT_TRUE(box.GetSignal("TextValidatedSuccessfully", entry));
    const boost::signals2::scoped_connection connection =
        boost::any_cast<boost::signals2::signal<void(const std::string&)>*>(entry.value)->connect(
            [&](const std::string& text) { validated.push_back(text); });

    root.addToDesktop(0);
    root.setVisible(true);
    ASSERT_TRUE(WaitFor([&] { return root.isShowing(); }));
    other.grabKeyboardFocus();
    ASSERT_TRUE(WaitFor([&] { return other.hasKeyboardFocus(false); }));

    input.Click(CentreOnScreen(box));
    ASSERT_TRUE(WaitFor([&] { return box.EditorHasFocus(); })) << "a click hands the focus to the editor";
    EXPECT_TRUE(box.IsEditing());
    input.Key(kKeyA);
    input.Key(kKeyB);
    EXPECT_TRUE(WaitFor([&] { return box.GetText() == "ab"; })) << box.GetText();

    input.Click(CentreOnScreen(other));
    EXPECT_TRUE(WaitFor([&] { return other.hasKeyboardFocus(false); })) << "the focus goes to what was clicked";
    EXPECT_TRUE(WaitFor([&] { return !validated.empty(); }));
    EXPECT_EQ(validated, (std::vector<std::string>{"ab"}));
    EXPECT_FALSE(box.IsEditing());

    // Back in the box: the press places the caret (past the end of the short text) and Return
    // validates.
    input.Click(CentreOnScreen(box));
    ASSERT_TRUE(WaitFor([&] { return box.EditorHasFocus(); }));
    input.Key(kKeyB);
    input.Key(kKeyReturn);
    EXPECT_TRUE(WaitFor([&] { return validated.size() == 2; }));
    EXPECT_EQ(box.GetText(), "abb");
    EXPECT_FALSE(box.IsEditing());
    // Removed while its editor holds the focus: the box is told of the focus leaving its editor.
    ASSERT_TRUE(box.EditorHasFocus());
    root.removeFromDesktop();
    root.DeleteAllChildren();
}

// The editor takes no clicks, so a drag across the box reaches the editor only through the box.
TEST(TextBoxDisplay, ADragAcrossAFocusedBoxSelectsTheTextItPasses)
{
    InputDisplay rig;
    SKIP_WITHOUT_INPUT_DISPLAY(rig);
    FakeInput& input = rig.input;

    DeclarativeUI::SmartComponent root("root");
    root.setBounds(40, 40, 300, 100);
    WidgetTestBuilder builder(&root);
    ASSERT_TRUE(builder.BuildText("<rootnode><components x=\"0\" y=\"0\" w=\"PW\" h=\"PH\">"
                                  "<textbox title=\"t\" x=\"10\" y=\"10\" w=\"200\" h=\"24\" editable=\"true\" "
                                  "text-font=\"DejaVu Sans Mono\" text-fontsize=\"14\"/></components></rootnode>"))
        << builder.GetLastError();
    auto& box = dynamic_cast<TextBox&>(*builder.FindComponent("t"));
    root.addToDesktop(0);
    root.setVisible(true);
    ASSERT_TRUE(WaitFor([&] { return root.isShowing(); }));
    box.SetTextBoxText("abcdefghijklmnop");

    // The first click focuses the editor; the next press places its caret.
    input.Click(CentreOnScreen(box));
    ASSERT_TRUE(WaitFor([&] { return box.EditorHasFocus(); }));
    juce::TextEditor& editor = box.GetEditor();
    const juce::Point<int> from = box.localPointToGlobal(juce::Point<int>(30, 12));
    const juce::Point<int> to = box.localPointToGlobal(juce::Point<int>(100, 12));
    const auto indexAt = [&](juce::Point<int> screen) {
        const juce::Point<int> local = editor.getLocalPoint(nullptr, screen);
        return editor.getTextIndexAt(local.x, local.y);
    };
    const juce::Range<int> passed(indexAt(from), indexAt(to));
    ASSERT_GT(passed.getLength(), 2);
    ASSERT_LT(passed.getEnd(), editor.getTotalNumChars()) << "a part of the text";
    // Once the editor counts itself focused, a press places the caret instead of selecting all.
    ASSERT_TRUE(WaitFor([&] {
        input.Click(from);
        juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
        return editor.getHighlightedRegion().isEmpty();
    }));
    input.Press(from);
    input.Move(to);
    input.Release();
    EXPECT_TRUE(WaitFor([&] { return editor.getHighlightedRegion() == passed; }))
        << editor.getHighlightedRegion().getStart() << ".." << editor.getHighlightedRegion().getEnd();
    root.removeFromDesktop();
    root.DeleteAllChildren();
}

TEST(TextBoxDisplay, AFocusedBoxShowsTheWholeTextAndFiltersOnlyItsOwn)
{
    VirtualDisplay display("640x480x24");
    SKIP_WITHOUT_VIRTUAL_DISPLAY(display);
    juce::ScopedJuceInitialiser_GUI juceInit;
    DeclarativeUI::SmartComponent root("root");
    root.setBounds(40, 40, 300, 100);
    WidgetTestBuilder builder(&root);
    ASSERT_TRUE(builder.BuildText(
        "<rootnode><components x=\"0\" y=\"0\" w=\"PW\" h=\"PH\">"
        "<textbox title=\"long\" x=\"0\" y=\"0\" w=\"120\" h=\"24\" editable=\"true\" text-ellipsize=\"true\" "
        "text-font=\"DejaVu Sans Mono\" text-fontsize=\"14\"/>"
        "<textbox title=\"dec\" x=\"0\" y=\"40\" w=\"120\" h=\"24\" editable=\"true\" data-type=\"dec\"/>"
        "</components></rootnode>"))
        << builder.GetLastError();
    auto& ellipsized = dynamic_cast<TextBox&>(*builder.FindComponent("long"));
    auto& dec = dynamic_cast<TextBox&>(*builder.FindComponent("dec"));
    root.addToDesktop(0);
    root.setVisible(true);
    ASSERT_TRUE(WaitFor([&] { return root.isShowing(); }));

    ellipsized.SetTextBoxText("abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(ellipsized.GetEditor().getText(), "abcdefghijklm...");
    ellipsized.mouseDown(DeclarativeUI::MakeDefaultMouseEvent(ellipsized));
    ASSERT_TRUE(WaitFor([&] { return ellipsized.EditorHasFocus(); }));
    EXPECT_EQ(ellipsized.GetEditor().getText(), "abcdefghijklmnopqrstuvwxyz") << "the click restores the whole text";

    dec.mouseDown(DeclarativeUI::MakeDefaultMouseEvent(dec));
    ASSERT_TRUE(WaitFor([&] { return dec.EditorHasFocus(); }));
    dec.SetTextBoxText("42abc");
    EXPECT_EQ(dec.GetText(), "42");
    EXPECT_EQ(dec.GetEditor().getText(), "42abc") << "the focused editor keeps the text as passed in";
    root.removeFromDesktop();
    root.DeleteAllChildren();
}

// Committing on behalf of a dialog or a viewer: a box whose editor holds the focus commits even
// when it is no longer marked editing, a box marked editing commits without the focus, and a
// box that is neither keeps its text.
TEST(TextBoxDisplay, CommitIfEditingCommitsWhenFocusedOrMarkedEditing)
{
    VirtualDisplay display("640x480x24");
    SKIP_WITHOUT_VIRTUAL_DISPLAY(display);
    juce::ScopedJuceInitialiser_GUI juceInit;
    struct Case
    {
        const char* name;
        bool focused;
        bool marked;
        const char* committed;
    };
    for (const Case& c : {Case{"focused only", true, false, "typed"}, Case{"marked only", false, true, "typed"},
                          Case{"neither", false, false, "first"}})
    {
        DeclarativeUI::SmartComponent root("root");
        root.setBounds(40, 40, 300, 100);
        WidgetTestBuilder builder(&root);
        ASSERT_TRUE(builder.BuildText("<rootnode><components x=\"0\" y=\"0\" w=\"PW\" h=\"PH\">"
                                      "<textbox title=\"t\" x=\"0\" y=\"0\" w=\"120\" h=\"24\" editable=\"true\" "
                                      "immediate-text-update=\"false\"/></components></rootnode>"))
            << builder.GetLastError();
        auto& box = dynamic_cast<TextBox&>(*builder.FindComponent("t"));
        root.addToDesktop(0);
        root.setVisible(true);
        ASSERT_TRUE(WaitFor([&] { return root.isShowing(); })) << c.name;
        box.SetSelectAllOnEdit(false);
        box.SetTextBoxText("first");
        if (c.focused)
        {
            box.FocusAndSelectAll();
            ASSERT_TRUE(WaitFor([&] { return box.EditorHasFocus(); })) << c.name;
        }
        box.SetEditMode(c.marked);
        if (c.focused && !c.marked)
            ASSERT_TRUE(box.EditorHasFocus()) << "leaving edit mode keeps a shown editor focused";
        box.GetEditor().setText("typed", false);

        box.CommitIfEditing();
        EXPECT_EQ(box.GetText(), c.committed) << c.name;
        EXPECT_FALSE(box.IsEditing()) << c.name;
        root.removeFromDesktop();
        root.DeleteAllChildren();
    }
}

} // namespace
