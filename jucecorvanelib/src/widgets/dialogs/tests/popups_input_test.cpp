// The popups built on the message popup that ask for something: the text-input popup (its
// text box found by its fixed name, "Ok" trimming, Return not, a refusing check, "Cancel",
// the delayed editing), the pack-selector popup over a stand-in combo box (the typed name or
// the default text, Return from where it counts) and the progress popup (its bar, "Cancel"
// once and for good).

#include "jucecorvanelib/src/widgets/dialogs/BrowserComboboxMessagePopup.h"
#include "jucecorvanelib/src/widgets/dialogs/IBrowserCombobox.h"
#include "jucecorvanelib/src/widgets/dialogs/ProgressBarPopup.h"
#include "jucecorvanelib/src/widgets/dialogs/TextInputPopup.h"
#include "jucecorvanelib/src/widgets/tests/helpers/PopupXml.h"
#include "jucecorvanelib/src/widgets/panels/StatusBar.h"
#include "jucecorvanelib/src/widgets/tests/helpers/ButtonTestModel.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetSnapshots.h"

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

using test::PopupXml;
const std::string& kEntry = test::kTextInputEntryXml;

/// The preset browser's combo box as the selector popup sees it: its text box is its child
/// "<name> Text".
class FakeBrowserCombobox : public SmartComponent, public IBrowserCombobox
{
public:
    using SmartComponent::SmartComponent;
    TextBox* GetTextBox() const override
    {
        // This getter is const, yet it hands out a mutable TextBox, so the child lookup runs on a
        // non-const view of the same object.
        auto* self = const_cast<FakeBrowserCombobox*>(this);
        // The name is derived from the component's own title on each call: a combo box titled
        // "Packs" looks for "Packs Text". The result is null when that child is absent or is not a
        // TextBox.
        return dynamic_cast<TextBox*>(self->GetChild(getName().toStdString() + " Text", false));
    }
};

// Has the signature that AddWidgetCreators registers for a tag. Only the title is used here; the
// node with its position and size attributes is left to the caller.
SmartComponent* CreateFakeCombobox(UIBuilder&, const XmlNode*, const std::string& title, bool&)
{
    return new FakeBrowserCombobox(title);
}

// Both titles come from kSelectorName, the name under which the popup looks for its selector. The
// inner text box must keep the " Text" ending, or FakeBrowserCombobox::GetTextBox returns null and
// the selector tests dereference it.
const std::string kSelector = std::string("<fake-browser-combobox title=\"") + BrowserComboboxMessagePopup::kSelectorName +
                              "\" x=\"10\" y=\"100\" w=\"280\" h=\"30\"><textbox title=\"" +
                              BrowserComboboxMessagePopup::kSelectorName +
                              " Text\" editable=\"1\" x=\"0\" y=\"0\" w=\"280\" h=\"30\"/></fake-browser-combobox>";

// The helpers below serve the text-input popup. The selector and progress tests build their own
// XML on the same fixture and share only the inherited builder, Click and Render.
class InputPopupTest : public test::ButtonFixture
{
protected:
    // Starts from a Reset so that nothing of an earlier build is found by name. A failed build
    // throws instead of using ASSERT_TRUE, because the ASSERT macros return void and this helper
    // must return a reference; the test framework reports the exception as a failure with the
    // builder's message.
    TextInputPopup& BuildTextInput(const std::string& name = "TextInputPopup")
    {
        Reset();
        if (!Build(PopupXml(TextInputPopup::kTag, name, kEntry)))
            throw std::runtime_error(mBuilder->GetLastError());
        return Get<TextInputPopup>(name);
    }
    /// The text typed into the box, as in editing.
    static void Type(TextInputPopup& popup, const std::string& text)
    {
        // Edit mode comes first, since the text goes into the editor and not into the box's stored
        // text. The false in setText suppresses the change notification, so only the later click
        // or Return can trigger the check.
        popup.GetTextEntry()->SetEditMode(true);
        popup.GetTextEntry()->GetEditor().setText(juce::String::fromUTF8(text.c_str()), false);
    }
    static void PressReturn(TextInputPopup& popup)
    {
        TextBox& entry = *popup.GetTextEntry();
        // Calls the text box's own listener method with its own editor, so the test needs neither
        // keyboard focus nor a native key event.
        entry.textEditorReturnKeyPressed(entry.GetEditor());
    }
};

// Covers the four combinations of how the text is confirmed and what the check answers. Confirming
// with Ok trims the text, confirming with Return passes it on untouched, and only the check's
// answer decides whether the popup closes.
TEST_F(InputPopupTest, TextInputHandsTheTextToItsCheckTrimmedByOkOnly)
{
    TextInputPopup& popup = BuildTextInput();
    EXPECT_TRUE(popup.HasFlag(ATopLevelComponent::kDarkeningParent));
    EXPECT_FALSE(popup.HasFlag(ATopLevelComponent::kCenterOnOpening));
    EXPECT_EQ(popup.GetButtonComponent(0)->GetText(), "Ok");
    EXPECT_EQ(popup.GetButtonComponent(1)->GetText(), "Cancel");

    struct Case
    {
        bool withOk;
        bool accept;
        std::string seen;
    };
    // The typed text is "  ab " in every row. Ok hands over "ab", Return hands over "  ab " with
    // its spaces, and the accept column has no influence on what is seen.
    const Case cases[] = {{true, true, "ab"}, {false, true, "  ab "}, {true, false, "ab"}, {false, false, "  ab "}};
    for (const Case& c : cases)
    {
        std::vector<std::string> seen;
        // The callback holds references to this round's locals. It stays valid because the next
        // round installs a new one before it opens the popup, and the loop is followed by an empty
        // callback.
        popup.SetValidateCallback([&](const std::string& text) {
            seen.push_back(text);
            return c.accept;
        });
        popup.OpenPopup();
        Type(popup, "  ab ");
        if (c.withOk)
            Click(*popup.GetButtonComponent(0));
        else
            PressReturn(popup);
        // Comparing the whole vector also proves that the check ran exactly once for each
        // confirmation.
        EXPECT_EQ(seen, std::vector<std::string>{c.seen}) << c.withOk << c.accept;
        EXPECT_EQ(popup.isVisible(), !c.accept) << "a refused text keeps it open";
        if (!c.accept)
        {
            // Ok trims only the copy given to the check, so after a refusal the user goes on
            // editing the exact text that was typed.
            EXPECT_EQ(popup.GetTextEntry()->GetEditor().getText(), "  ab ") << "and the text as it was";
        }
        // Closes the popup after a refusal so that the next round opens it afresh; after an
        // accepted text it is closed already.
        popup.CloseComponent();
    }

    // Without a check, Ok and Return just close.
    popup.SetValidateCallback({});
    popup.OpenPopup();
    Type(popup, "Live set");
    KeepWidgetSnapshot(Render(popup), "popups_text_input_open");
    Click(*popup.GetButtonComponent(0));
    EXPECT_FALSE(popup.isVisible());
}

// SetType resets the buttons even when the callbacks were installed before it. The order matters
// to callers: a popup that needs its Cancel must have the callback set after the type.
TEST_F(InputPopupTest, ALaterResetLeavesASinglePlainOk)
{
    TextInputPopup& popup = BuildTextInput();
    int checks = 0;
    int cancels = 0;
    // The comma expression counts the call and then refuses. If Ok still ran the check, the popup
    // would stay open, so its closing below confirms that the check was skipped.
    popup.SetValidateCallback([&](const std::string&) { return ++checks, false; });
    popup.SetCancelCallback([&] { ++cancels; });
    popup.SetType(IMessagePopup::kError);
    ASSERT_NE(popup.GetButtonComponent(0), nullptr);
    ASSERT_NE(popup.GetButtonComponent(1), nullptr);
    EXPECT_TRUE(popup.GetButtonComponent(0)->isVisible());
    EXPECT_EQ(popup.GetButtonComponent(0)->GetText(), "Ok");
    EXPECT_FALSE(popup.GetButtonComponent(1)->isVisible()) << "no Cancel after the Reset";
    popup.OpenPopup();
    Click(*popup.GetButtonComponent(0));
    EXPECT_EQ(checks, 0) << "the Ok of the Reset does not check the text";
    EXPECT_FALSE(popup.isVisible());

    // Return in the text box still hands the text to the check; SetCancelCallback restores Cancel.
    popup.OpenPopup();
    // The refusing check keeps the popup open here, which is why the Cancel button can be clicked
    // afterwards without opening it again.
    PressReturn(popup);
    EXPECT_EQ(checks, 1);
    // An empty callback still brings the Cancel button back, and it replaces the counting one, so
    // the click closes the popup while cancels stays 0.
    popup.SetCancelCallback({});
    EXPECT_TRUE(popup.GetButtonComponent(1)->isVisible());
    Click(*popup.GetButtonComponent(1));
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(cancels, 0);
}

TEST_F(InputPopupTest, CancelCallsItsCallbackOnceAndCloses)
{
    TextInputPopup& popup = BuildTextInput();
    int cancels = 0;
    bool validated = false;
    // The assignment is also the returned value, so this check would accept the text if Cancel
    // ever ran it.
    popup.SetValidateCallback([&](const std::string&) { return validated = true; });
    popup.SetCancelCallback([&] { ++cancels; });
    popup.OpenPopup();
    Click(*popup.GetButtonComponent(1));
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(validated);
    EXPECT_FALSE(popup.isVisible());

    popup.OpenPopup();
    // Escape is sent to the text box, where the focus is while typing, and must still close the
    // popup. The count stays at 1 because Escape does not go through the Cancel callback.
    EXPECT_TRUE(popup.GetTextEntry()->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)))
        << "the popup takes the key";
    EXPECT_FALSE(popup.isVisible()) << "Escape closes";
    EXPECT_EQ(cancels, 1);
}

TEST_F(InputPopupTest, TheTextBoxEntersEditingHalfASecondAfterOpening)
{
    TextInputPopup& popup = BuildTextInput();
    popup.GetTextEntry()->SetTextBoxText("Playlist 1");
    // The popup is its own timer. Through the base class the test can read the interval and fire
    // the callback by hand, with no message loop and no real waiting.
    juce::Timer& delay = popup;
    popup.OpenPopup();
    EXPECT_TRUE(delay.isTimerRunning());
    EXPECT_EQ(delay.getTimerInterval(), 500);
    // Closing has to stop the timer; otherwise the callback would put the text box of a closed
    // popup into edit mode.
    popup.CloseComponent();
    EXPECT_FALSE(delay.isTimerRunning()) << "closed within the delay: the delay is dropped";
    EXPECT_FALSE(popup.GetTextEntry()->IsEditing()) << "closed within the delay: never";

    popup.OpenPopup();
    EXPECT_FALSE(popup.GetTextEntry()->IsEditing());
    // Fires the callback that the running timer would deliver after 500 ms. It must also stop the
    // timer, or edit mode would be entered again every half second.
    delay.timerCallback(); // the delay is over
    EXPECT_FALSE(delay.isTimerRunning()) << "once";
    EXPECT_TRUE(popup.GetTextEntry()->IsEditing());
    const juce::TextEditor& editor = popup.GetTextEntry()->GetEditor();
    // For "Playlist 1" the caret ends at position 10 with nothing selected, so typing extends the
    // existing name instead of replacing it.
    EXPECT_EQ(editor.getCaretPosition(), editor.getTotalNumChars()) << "the caret after the last character";
    EXPECT_TRUE(editor.getHighlightedRegion().isEmpty());
    popup.CloseComponent();
    EXPECT_FALSE(popup.GetTextEntry()->IsEditing());
}

TEST_F(InputPopupTest, TheSelectorEditsAfterTheDelayAndAModifiedReturnDoesNotConfirm)
{
    Reset();
    // The custom tag has to be registered before Build, which creates the widgets while it reads
    // the XML.
    mBuilder->AddWidgetCreators({{"fake-browser-combobox", &CreateFakeCombobox}});
    ASSERT_TRUE(Build(PopupXml(BrowserComboboxMessagePopup::kTag, "BrowserComboboxMessagePopup", kSelector)))
        << mBuilder->GetLastError();
    auto& popup = Get<BrowserComboboxMessagePopup>("BrowserComboboxMessagePopup");
    TextBox& box = *popup.GetSelector()->GetTextBox();
    juce::Timer& delay = popup;
    popup.OpenPopup();
    EXPECT_EQ(delay.getTimerInterval(), 500);
    EXPECT_FALSE(box.IsEditing());
    delay.timerCallback();
    EXPECT_FALSE(delay.isTimerRunning());
    EXPECT_TRUE(box.IsEditing()) << "the selector's box is ready for a new name";
    popup.CloseComponent();
    // The first closing came after the timer had already stopped. This second opening starts it
    // again, so that the closing which follows has a running delay to drop.
    popup.OpenPopup();
    popup.CloseComponent();
    EXPECT_FALSE(delay.isTimerRunning()) << "closing drops the delay";

    std::vector<std::string> seen;
    popup.SetValidateCallback([&](const std::string& text) { seen.push_back(text); });
    // Each round opens the popup again and sends Return with a single modifier. The popup must
    // stay open and the callback must not be called, so seen is still empty after all three.
    for (const int modifier : {juce::ModifierKeys::shiftModifier, juce::ModifierKeys::ctrlModifier,
                               juce::ModifierKeys::altModifier})
    {
        popup.OpenPopup();
        popup.keyPressed(juce::KeyPress(juce::KeyPress::returnKey, juce::ModifierKeys(modifier), 0));
        EXPECT_TRUE(popup.isVisible()) << "modifier " << modifier;
        popup.CloseComponent();
    }
    EXPECT_TRUE(seen.empty());
}

TEST_F(InputPopupTest, TheSelectorHandsTheTypedNameOrTheDefault)
{
    Reset();
    mBuilder->AddWidgetCreators({{"fake-browser-combobox", &CreateFakeCombobox}});
    ASSERT_TRUE(Build(PopupXml(BrowserComboboxMessagePopup::kTag, "BrowserComboboxMessagePopup", kSelector)))
        << mBuilder->GetLastError();
    auto& popup = Get<BrowserComboboxMessagePopup>("BrowserComboboxMessagePopup");
    EXPECT_TRUE(popup.HasFlag(ATopLevelComponent::kCloseOnEscape));
    EXPECT_TRUE(popup.HasFlag(ATopLevelComponent::kCenterOnOpening));
    TextBox& box = *popup.GetSelector()->GetTextBox();
    std::vector<std::string> seen;
    // Unlike the check of the text-input popup, this callback returns nothing, so it cannot refuse
    // a name and each confirmation closes the popup.
    popup.SetValidateCallback([&](const std::string& text) { seen.push_back(text); });
    // Opens the popup first and then enters edit mode directly, without waiting for the opening
    // delay.
    const auto typed = [&](const std::string& text) {
        popup.OpenPopup();
        box.SetEditMode(true);
        box.GetEditor().setText(juce::String::fromUTF8(text.c_str()), false);
    };

    // With no default text set, an empty box hands over an empty string instead of blocking the
    // confirmation.
    typed("");
    Click(*popup.GetButtonComponent(0));
    EXPECT_FALSE(popup.isVisible());
    // The default replaces only an empty entry: the next "" arrives as "Factory Pack", while
    // "Mine" is handed over as typed.
    popup.SetDefaultText("Factory Pack");
    typed("");
    Click(*popup.GetButtonComponent(0));
    typed("Mine");
    box.textEditorReturnKeyPressed(box.GetEditor()); // Return in the text box
    EXPECT_FALSE(popup.isVisible());
    typed("Keys");
    // Here Return reaches the popup itself and not its text box; both ways must confirm.
    EXPECT_TRUE(popup.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    typed("Other");
    // The source of the key decides: Return coming from the Cancel button must not confirm, so the
    // popup is still open for the click below.
    popup.onSmartComponentReturnKey(popup.GetButtonComponent(1)); // not a component that confirms
    EXPECT_TRUE(popup.isVisible());
    Click(*popup.GetButtonComponent(1));
    EXPECT_FALSE(popup.isVisible()) << "Cancel";
    typed("Other");
    EXPECT_TRUE(popup.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(popup.isVisible()) << "Escape";
    // Six openings led to four entries or none: the two with "Other", ended by Cancel and by
    // Escape, left nothing behind.
    EXPECT_EQ(seen, (std::vector<std::string>{"", "Factory Pack", "Mine", "Keys"}));
}

TEST_F(InputPopupTest, TheSelectorsTextBoxTakesThirtyTwoNameCharacters)
{
    Reset();
    mBuilder->AddWidgetCreators({{"fake-browser-combobox", &CreateFakeCombobox}});
    ASSERT_TRUE(Build(PopupXml(BrowserComboboxMessagePopup::kTag, "BrowserComboboxMessagePopup", kSelector)))
        << mBuilder->GetLastError();
    juce::TextEditor& editor = Get<BrowserComboboxMessagePopup>("BrowserComboboxMessagePopup").GetSelector()
                                   ->GetTextBox()->GetEditor();
    // Text is inserted at the caret because that passes through the editor's input filter as
    // typing does, whereas setText bypasses it. The box is emptied first so that the length limit
    // applies to each sample alone.
    const auto typed = [&](const std::string& text) {
        editor.setText({}, false);
        editor.insertTextAtCaret(juce::String::fromUTF8(text.c_str()));
        return editor.getText().toStdString();
    };
    EXPECT_EQ(typed("AZaz09._- (){}[]&'"), "AZaz09._- (){}[]&'") << "every kind of allowed character";
    // A forbidden character stands between each two letters, and only the letters a to t survive.
    // The two escaped bytes form one accented letter, which is dropped whole. The escape ends at
    // the "o" because that is no hexadecimal digit; a letter from a to f there would change the
    // byte.
    EXPECT_EQ(typed("a*b#c!d?e/f\\g:h;i\"j<k>l|m@n\xc3\xa9o+p=q,r%s~t"), "abcdefghijklmnopqrst");
    // Input beyond the limit is cut, not rejected: of 40 characters the first 32 stay.
    EXPECT_EQ(typed(std::string(40, 'x')), std::string(32, 'x'));
}

TEST_F(InputPopupTest, RequiredChildrenAreNamedInTheErrors)
{
    struct Case
    {
        std::string xml;
        std::string error; // empty: builds
    };
    // Besides absent children, the table has children with the right name but the wrong class: a
    // plain text box as the pack selector and a label as the progress bar. Both must give the same
    // error as a missing child.
    const Case cases[] = {
        {PopupXml(TextInputPopup::kTag, "TextInputPopup", ""), "Missing mandatory TextBox in TextInputPopup"},
        // Whatever the popup's name, its box has the one fixed name.
        {PopupXml(TextInputPopup::kTag, "Rename TextInputPopup",
                  "<textbox title=\"Rename TextInputPopup Text Entry\" x=\"10\" y=\"100\" w=\"280\" h=\"30\"/>"),
         "Missing mandatory TextBox in TextInputPopup"},
        {PopupXml(TextInputPopup::kTag, "Rename TextInputPopup", kEntry), ""},
        {PopupXml(ProgressBarPopup::kTag, "ProgressBarPopup", ""), "Missing mandatory ProgressBar in ProgressBarPopup"},
        {PopupXml(BrowserComboboxMessagePopup::kTag, "BrowserComboboxMessagePopup",
                  "<textbox title=\"BrowserComboboxMessagePopup Save Pack Selector\" x=\"10\" y=\"100\" w=\"280\" "
                  "h=\"30\"/>"),
         "Missing mandatory BrowserCombobox in BrowserComboboxMessagePopup"},
        {PopupXml(ProgressBarPopup::kTag, "ProgressBarPopup",
                  "<label title=\"ProgressBarPopup ProgressBar\" x=\"10\" y=\"100\" w=\"280\" h=\"10\"/>"),
         "Missing mandatory ProgressBar in ProgressBarPopup"},
    };
    for (const Case& c : cases)
    {
        // A row that should build needs exactly an empty error; the others only need to contain
        // the expected words, so the builder may add context around them.
        const std::string error = BuildError(c.xml);
        if (c.error.empty())
            EXPECT_EQ(error, "") << c.xml;
        else
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST_F(InputPopupTest, ProgressCancelIsOnceAndForGood)
{
    Reset();
    ASSERT_TRUE(Build(PopupXml(ProgressBarPopup::kTag, "ProgressBarPopup",
                               "<progressbar title=\"ProgressBarPopup ProgressBar\" x=\"10\" y=\"100\" w=\"280\" "
                               "h=\"10\"/>")))
        << mBuilder->GetLastError();
    auto& popup = Get<ProgressBarPopup>("ProgressBarPopup");
    ASSERT_NE(popup.GetProgressBar(), nullptr);
    // These flags set it apart from the selector popup: it is neither centred on opening nor
    // closed by Escape.
    EXPECT_TRUE(popup.HasFlag(ATopLevelComponent::kDarkeningParent));
    EXPECT_FALSE(popup.HasFlag(ATopLevelComponent::kCenterOnOpening));
    EXPECT_FALSE(popup.HasFlag(ATopLevelComponent::kCloseOnEscape));
    EXPECT_EQ(popup.GetButtonComponent(0)->GetText(), "Cancel");
    int cancels = 0;
    popup.SetCancelCallback([&] { ++cancels; });
    popup.OpenPopup();
    EXPECT_TRUE(popup.isVisible());
    EXPECT_FALSE(popup.IsCancelled());
    // One click has three effects that are checked together: the cancelled state is set, the
    // callback runs and the popup closes.
    Click(*popup.GetButtonComponent(0));
    EXPECT_TRUE(popup.IsCancelled());
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(popup.isVisible());
    // Opening the same popup again does not start a fresh operation. Code that polls IsCancelled
    // would see true at once, although the callback is not called a second time.
    popup.OpenPopup();
    EXPECT_TRUE(popup.IsCancelled()) << "never cleared";
    popup.CloseComponent();
    EXPECT_EQ(cancels, 1);
}

} // namespace
