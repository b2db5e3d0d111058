// The dialogs' content without a window: the button row, the name validation and its error
// look, the kept field values and the missing-field line, their XML and a picture.

#include "jucecorvanelib/src/widgets/dialogs/CorvaneDialog.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetSnapshots.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"

#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <regex>
#include <string>
#include <utility>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

/// Text-change notices of text editors arrive as messages.
void DeliverMessages()
{
    // Running the loop for 20 ms lets queued notices reach their listeners; a check made right
    // after a notifying setText could otherwise still see the old state.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
}

// Walks one dialog through layout, labels, change callbacks, focus, value collection and the log
// line for an unknown field. The steps build on each other: later checks rely on the texts and
// counts left by earlier ones.
TEST(CorvaneDialog, ButtonRowAndFields)
{
    juce::ScopedJuceInitialiser_GUI juce;
    CorvaneDialog dialog("d", 400, 150, nullptr, true);
    for (const char* label : {"a", "b", "c", "d", "e"})
        dialog.AddButton(label, {});
    // Five buttons share the 400 pixels: 400 / 5 = 80 each, 60 for the button and 20 for the gap.
    // The row starts 32 above the bottom edge plus 5, so y is 123.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(dialog.GetButton(i)->getBounds(), juce::Rectangle<int>(80 * i, 150 + 5 - 32, 60, 22)) << i;

    CorvaneDialog wide("w", 600, 150, nullptr, true);
    wide.AddButton("x", {});
    wide.AddButton("y", {});
    // With room to spare the buttons are 80 wide. Two of them with a 20 gap each take 200, which
    // puts the first at 600 - 200 = 400.
    EXPECT_EQ(wide.GetButton(0)->getBounds(), juce::Rectangle<int>(400, 123, 80, 22)) << "right-aligned, 80 wide";
    wide.SetDescription("Pick a name", 40);
    int changes = 0;
    // The callback counts its calls and returns true each time, since the count is at least 1
    // after the increment.
    wide.AddTextEditor("first", "First", "one", 25, 20, [&](CorvaneDialog&) { return ++changes > 0; });
    wide.AddTextEditor("second", "Second", "two", 30, 10, {});
    DeliverMessages();
    // The description starts at y 5 and is 40 high; 5 more pixels give y 50. The second field
    // follows at 50 + 25 + 5 = 80. Both keep 100 pixels free on either side of the 600.
    EXPECT_EQ(wide.GetField("first")->getBounds(), juce::Rectangle<int>(100, 50, 400, 25));
    EXPECT_EQ(wide.GetField("second")->getBounds(), juce::Rectangle<int>(100, 80, 400, 30));
    // Each field carries its label on its left, in the dialog.
    for (const auto& [name, text] : {std::pair<const char*, const char*>{"first", "First"}, {"second", "Second"}})
    {
        const juce::TextEditor* field = wide.GetField(name);
        const juce::Label* label = nullptr;
        // The labels are children of the dialog and not of the field, so the one wanted is found
        // by the component it is attached to.
        for (juce::Component* child : wide.getChildren())
            if (auto* l = dynamic_cast<juce::Label*>(child); l != nullptr && l->getAttachedComponent() == field)
                label = l;
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(label->getText(), text);
        EXPECT_TRUE(label->isAttachedOnLeft() && label->isVisible()) << name;
        // The label's right edge touches the field's left edge, and both share the same top.
        EXPECT_EQ(label->getBounds().getTopRight(), field->getPosition()) << name;
    }
    // The two fields were added with maximums 20 and 10; the dialog keeps one value, and the later
    // call wins.
    EXPECT_EQ(wide.GetMaxTextLength(), 10) << "the last field's maximum";
    EXPECT_EQ(changes, 1) << "the initial text is a change";
    wide.GetField("first")->setText("uno", true);
    DeliverMessages();
    EXPECT_EQ(changes, 2);
    juce::TextEditor& first = *wide.GetField("first");
    // The selection is emptied first, so the range found after the focus call can come only from
    // gaining focus.
    first.setHighlightedRegion({});
    first.focusGained(juce::Component::focusChangedByTabKey);
    EXPECT_EQ(first.getHighlightedRegion(), juce::Range<int>(0, 3)) << "focus selects the whole text";

    // Values are read from the editors at this call, so the first field gives the later "uno" and
    // not its initial "one".
    wide.CollectValues();
    EXPECT_EQ(wide.GetAttributeValue("first"), "uno");
    EXPECT_EQ(wide.GetAttributeValue("second"), "two");
    // The capture starts just before the failing lookup, so the line count below concerns that
    // lookup alone. An unknown name gives an empty string and one error line.
    LogCapture log({"gui"});
    EXPECT_EQ(wide.GetAttributeValue("third"), "");
    EXPECT_TRUE(
        log.HasLocatedMessage("gui", CLog::kError, "GetAttributeValue", "Attribute third not found for dialog w"));
    const std::vector<std::string> lines = log.Lines();
    // The source line number is matched as any run of digits, so the check survives edits to the
    // dialog's code. The pattern ends with the newline because the captured lines keep theirs.
    const std::regex located(R"(\| CorvaneDialog\.cpp:[0-9]+ \[GetAttributeValue\] )"
                             R"(Attribute third not found for dialog w\n$)");
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const std::string& line) { return std::regex_search(line, located); }),
              1)
        << "one line, led by the file name and line";
}

TEST(OkCancelDialog, NameValidation)
{
    struct Case
    {
        const char* name;
        const char* failure;
    };
    // The accepted name holds each punctuation mark that the error text lists, plus letters,
    // digits and spaces. The last name ends in an accented letter, two bytes in UTF-8, and shows
    // that letters outside ASCII are refused.
    for (const Case& c : {Case{"My (Config) [1] & {x}.v_2-'", ""}, Case{"", "Please enter a name for this config"},
                          Case{"a/b", "Please use alphanumeric characters or any of ' _-.&(){}[]'"},
                          Case{"caf\xC3\xA9", "Please use alphanumeric characters or any of ' _-.&(){}[]'"}})
        EXPECT_EQ(OkCancelDialog::ValidateName(juce::String::fromUTF8(c.name), 32), c.failure) << c.name;
    // The limit is inclusive: 33 characters are one too many for 32, while exactly 32 give the
    // empty string that means the name is accepted.
    EXPECT_EQ(OkCancelDialog::ValidateName(juce::String::repeatedString("a", 33), 32),
              "The name's length cannot exceed 32 characters");
    EXPECT_EQ(OkCancelDialog::ValidateName(juce::String::repeatedString("a", 32), 32), "");
}

// Follows one dialog from an empty name through a forbidden character to a valid name. The save
// callback must run for the last one only, so saved stays 0 until then.
TEST(OkCancelDialog, RefusedNameShowsAnErrorUntilTyping)
{
    juce::ScopedJuceInitialiser_GUI juce;
    int saved = 0;
    OkCancelDialog dialog("Save current velocity curve", "Please choose a new name \nfor this velocity curve",
                          [&](CorvaneDialog&) { return ++saved > 0; });
    // The toggle button counts among the three although it is hidden, so code going through the
    // buttons by index has to expect it.
    ASSERT_EQ(dialog.GetNumButtons(), 3);
    EXPECT_FALSE(dialog.GetButton(OkCancelDialog::kToggleButton)->isVisible());
    EXPECT_EQ(dialog.GetButton(OkCancelDialog::kCancelButton)->getButtonText(), "Cancel");
    EXPECT_EQ(dialog.GetButton(OkCancelDialog::kOkButton)->getButtonText(), "Ok");
    dialog.AddNameField("velcurve", "", "");
    EXPECT_EQ(dialog.GetField("velcurve")->getX(), 20) << "name fields are inset by 20";

    // The picture is taken before the first refusal, so it keeps the normal look; the second
    // picture further down shows the error look.
    juce::Image before = dialog.createComponentSnapshot(dialog.getLocalBounds());
    KeepWidgetSnapshot(before, "dialogs_okcancel");

    juce::TextButton& ok = *dialog.GetButton(OkCancelDialog::kOkButton);
    // The handler is called directly, without a mouse event or the message loop, so its effects
    // can be checked on the next line.
    dialog.buttonClicked(&ok);
    EXPECT_EQ(saved, 0);
    // The error replaces the description's own text, in bold and in opaque red (0xFFFF0000), and
    // Ok is disabled until the text changes.
    EXPECT_EQ(dialog.GetDescription().getText(), "Please enter a name for this config");
    EXPECT_EQ(dialog.GetDescription().findColour(juce::Label::textColourId), juce::Colour(0xFFFF0000u));
    EXPECT_TRUE(dialog.GetDescription().getFont().isBold());
    EXPECT_FALSE(ok.isEnabled());
    KeepWidgetSnapshot(dialog.createComponentSnapshot(dialog.getLocalBounds()), "dialogs_okcancel_error");

    dialog.GetField("velcurve")->setText("a", true);
    // Ok comes back through the editor's change notice, which is a queued message, so the loop has
    // to run before the check.
    DeliverMessages();
    EXPECT_TRUE(ok.isEnabled()) << "typing enables Ok again";
    dialog.GetField("velcurve")->setText("a/b", true);
    // No messages are delivered between the new text and this call: the validation reads the
    // editor's current text and does not depend on the change notice.
    dialog.buttonClicked(&ok);
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(dialog.GetDescription().getText(), "Please use alphanumeric characters or any of ' _-.&(){}[]'");
    dialog.GetField("velcurve")->setText("Soft 2", true);
    // Calling the handler directly also bypasses the button's enabled state, so the previous
    // refusal does not stop this attempt.
    dialog.buttonClicked(&ok);
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(dialog.GetAttributeValue("velcurve"), "Soft 2") << "Ok keeps the values";
}

/// Counts the clicks a button reports.
struct ClickCount : juce::Button::Listener
{
    void buttonClicked(juce::Button*) override { ++mClicks; }
    int mClicks = 0;
};

// Return acts as a click on Ok and Escape as a click on Cancel. Return with an empty name gives no
// click at all, and Ok stays disabled.
TEST(OkCancelDialog, ReturnAndEscapeInAField)
{
    juce::ScopedJuceInitialiser_GUI juce;
    struct Case
    {
        const char* text;
        int key;
        int okClicks;
        int cancelClicks;
        bool okEnabled;
    };
    for (const Case& c : {Case{"", juce::KeyPress::returnKey, 0, 0, false},
                          Case{"ab", juce::KeyPress::returnKey, 1, 0, true},
                          Case{"ab", juce::KeyPress::escapeKey, 0, 1, false}})
    {
        SCOPED_TRACE(std::string(c.text) + (c.key == juce::KeyPress::returnKey ? " Return" : " Escape"));
        int saved = 0;
        OkCancelDialog dialog("Save", "Name it", [&](CorvaneDialog&) { return ++saved > 0; });
        dialog.AddNameField("name", "", "");
        // Each case starts from the error state, so the last column of the table tells whether the
        // key enabled Ok again.
        dialog.ShowError("Please enter a name for this config", false);
        ClickCount ok;
        ClickCount cancel;
        dialog.GetButton(OkCancelDialog::kOkButton)->addListener(&ok);
        dialog.GetButton(OkCancelDialog::kCancelButton)->addListener(&cancel);
        juce::TextEditor& field = *dialog.GetField("name");
        // The text is set without a change notice; otherwise the notice would enable Ok and hide
        // what the key itself does.
        field.setText(c.text, false);
        field.keyPressed(juce::KeyPress(c.key));
        // A juce::TextEditor posts its Return and Escape notices as messages, so the clicks are
        // counted after the loop has run.
        DeliverMessages();
        EXPECT_EQ(ok.mClicks, c.okClicks);
        EXPECT_EQ(saved, c.okClicks);
        EXPECT_EQ(cancel.mClicks, c.cancelClicks);
        EXPECT_EQ(dialog.GetButton(OkCancelDialog::kOkButton)->isEnabled(), c.okEnabled);
        // The counters are declared after the dialog and are destroyed before it, so they are
        // detached while both still exist.
        dialog.GetButton(OkCancelDialog::kOkButton)->removeListener(&ok);
        dialog.GetButton(OkCancelDialog::kCancelButton)->removeListener(&cancel);
    }
}

TEST(CorvaneDialog, ReturnAndEscapeInAFieldCallItsCallback)
{
    juce::ScopedJuceInitialiser_GUI juce;
    for (const int key : {static_cast<int>(juce::KeyPress::returnKey), static_cast<int>(juce::KeyPress::escapeKey)})
    {
        SCOPED_TRACE(key == juce::KeyPress::returnKey ? "Return" : "Escape");
        CorvaneDialog dialog("tuto", 500, 150, nullptr, false);
        int firstCalls = 0;
        int secondCalls = 0;
        dialog.AddTextEditor("first", "First", "", 25, 20, [&](CorvaneDialog&) { return ++firstCalls > 0; });
        dialog.AddTextEditor("second", "Second", "", 25, 20, [&](CorvaneDialog&) { return ++secondCalls > 0; });
        DeliverMessages();
        // Adding a field can itself queue a change notice. Those are delivered first and the
        // counts then set to zero, so the key alone accounts for what follows.
        firstCalls = 0;
        secondCalls = 0;
        // Both keys lead to the callback of the field that received them; the second field's count
        // proves that its neighbour is not called.
        dialog.GetField("first")->keyPressed(juce::KeyPress(key));
        DeliverMessages();
        EXPECT_EQ(firstCalls, 1) << "the field's own callback";
        EXPECT_EQ(secondCalls, 0);
    }
}

TEST(CorvaneDialog, AnEmptyDescriptionTakesNoRoomAndTheDialogCentresInItsParent)
{
    juce::ScopedJuceInitialiser_GUI juce;
    SmartComponent parent("editor");
    parent.setSize(700, 300);
    CorvaneDialog dialog("d", 200, 100, nullptr, true);
    parent.addAndMakeVisible(dialog);
    dialog.SetDescription("Something", 40);
    // The description keeps 10 pixels on each side, 200 - 2 * 10 = 180, and starts 5 below the
    // top.
    EXPECT_EQ(dialog.GetDescription().getBounds(), juce::Rectangle<int>(10, 5, 180, 40));
    dialog.SetDescription("", 40);
    EXPECT_EQ(dialog.GetDescription().getBounds(), juce::Rectangle<int>(10, 5, 0, 0));
    dialog.AddTextEditor("f", "F", "", 25, 20, {});
    // An empty description has height 0 whatever height was asked for, so the first field lies at
    // 5 + 0 + 5 = 10 instead of 50.
    EXPECT_EQ(dialog.GetField("f")->getY(), 10) << "the fields start right under the empty description";
    EXPECT_EQ(dialog.getBounds().getCentre(), juce::Point<int>(350, 150)) << "centred in its parent";
    // The dialog is a local object, so it is taken out of the parent without being deleted.
    // Children built from a document are freed with DeleteAllChildren instead.
    parent.removeChildComponent(&dialog);
}

// The description and the overlay carry fixed names; a description of height -1 fills the dialog down to
// the button row, less the top margin.
TEST(CorvaneDialog, NamedPartsAndADescriptionFillingTheRoomAboveTheButtons)
{
    juce::ScopedJuceInitialiser_GUI juce;
    CorvaneDialog dialog("Rename", 200, 100, nullptr, true);
    EXPECT_EQ(dialog.GetDescription().getName(), "DialogDescription");
    // The overlay's name is the dialog's name with a fixed suffix, so dialogs with different names
    // have distinguishable overlays.
    EXPECT_EQ(dialog.GetOverlay().getName(), "Rename_TransparentPanel");
    dialog.SetDescription("Something", -1);
    EXPECT_EQ(dialog.GetDescription().getBounds(), juce::Rectangle<int>(10, 5, 180, 100 - 32 - 5));
}

TEST(CorvaneDialog, FromTheDocument)
{
    juce::ScopedJuceInitialiser_GUI juce;
    SmartComponent root("root");
    root.setSize(700, 300);
    test::WidgetTestBuilder builder(&root);
    // Three elements cover the attributes: a full dialog with a child, an Ok/Cancel dialog with a
    // label, and a dialog that turns the darkening off. The flag is accepted as "true" and as "0".
    ASSERT_TRUE(builder.BuildText(
        "<rootnode><components x=\"0\" y=\"0\" w=\"PW\" h=\"PH\">"
        "<dialog title=\"D\" x=\"0\" y=\"0\" w=\"200\" h=\"100\" window-title=\"Name it\" padding-w=\"30\" edit-length=\"12\" "
        "darkening-parent=\"true\" modal=\"false\"><smartcomponent title=\"Inside\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/></dialog>"
        "<okcanceldialog title=\"O\" x=\"0\" y=\"0\" w=\"600\" h=\"130\" window-title=\"Sure?\" label=\"Really?\"/>"
        "<dialog title=\"Clear\" x=\"0\" y=\"0\" w=\"200\" h=\"100\" window-title=\"T\" darkening-parent=\"0\"/>"
        "</components></rootnode>"))
        << builder.GetLastError();
    auto* dialog = dynamic_cast<CorvaneDialog*>(builder.FindComponent("D"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetWindowTitle(), "Name it");
    EXPECT_EQ(dialog->GetFieldInset(), 30);
    EXPECT_EQ(dialog->GetMaxTextLength(), 12);
    EXPECT_FALSE(dialog->IsModal());
    EXPECT_TRUE(dialog->IsAlwaysOnTop()) << "on top in any host but our own standalone one";
    // Half-transparent black darkens the parent; the third dialog's colour has alpha 0 and
    // therefore paints nothing.
    EXPECT_EQ(dialog->GetOverlay().Background().GetColour(), juce::Colour(0x80000000u));
    EXPECT_EQ(dialog->GetOverlay().getParentComponent(), &root) << "the overlay covers the parent";
    EXPECT_FALSE(dialog->isVisible()) << "hidden until shown";
    EXPECT_NE(dialog->GetChild("Inside", false), nullptr) << "its children are its content";
    auto* okCancel = dynamic_cast<OkCancelDialog*>(builder.FindComponent("O"));
    ASSERT_NE(okCancel, nullptr);
    // The label attribute of the Ok/Cancel dialog becomes its description text.
    EXPECT_EQ(okCancel->GetDescription().getText(), "Really?");
    EXPECT_EQ(okCancel->GetWindowTitle(), "Sure?");
    auto* clear = dynamic_cast<CorvaneDialog*>(builder.FindComponent("Clear"));
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(clear->GetOverlay().Background().GetColour(), juce::Colour(0x00FFFFFFu)) << "no darkening";
    root.DeleteAllChildren();

    // Both element types require window-title. Each is complete but for that attribute, so the
    // expected error cannot come from something else that is absent.
    for (const char* element : {"<dialog title=\"D\" x=\"0\" y=\"0\" w=\"20\" h=\"10\"/>",
                                "<okcanceldialog title=\"O\" x=\"0\" y=\"0\" w=\"20\" h=\"10\" label=\"x\"/>"})
    {
        SmartComponent other("root");
        other.setSize(100, 100);
        test::WidgetTestBuilder failing(&other);
        EXPECT_FALSE(failing.BuildText(std::string("<rootnode><components x=\"0\" y=\"0\" w=\"PW\" h=\"PH\">") + element +
                                       "</components></rootnode>"));
        EXPECT_NE(failing.GetLastError().find("Attribute (window-title) required not defined"), std::string::npos)
            << failing.GetLastError();
        // A failed build may leave components behind; they are removed before the local root goes.
        other.DeleteAllChildren();
    }
}

TEST(CorvaneDialog, NotOnTopInOurOwnStandaloneHost)
{
    juce::ScopedJuceInitialiser_GUI juce;
    SmartComponent root("root");
    root.setSize(300, 200);
    test::WidgetTestBuilder builder(&root);
    // The flag is set before the text is built, so it is in place when the dialog loads. The same
    // kind of element without the flag ends up on top in the FromTheDocument test.
    builder.GetShared().mIsStandalone = true;
    ASSERT_TRUE(builder.BuildText("<rootnode><components x=\"0\" y=\"0\" w=\"PW\" h=\"PH\">"
                                  "<dialog title=\"D\" x=\"0\" y=\"0\" w=\"200\" h=\"100\" window-title=\"T\"/>"
                                  "</components></rootnode>"))
        << builder.GetLastError();
    auto* dialog = dynamic_cast<CorvaneDialog*>(builder.FindComponent("D"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->IsAlwaysOnTop());
    root.DeleteAllChildren();
}

} // namespace
