// The text box built from GUI documents: what its attributes read and refuse, what each data
// type keeps of a text, the edit mode with its keys, clicks and focus reports, the ellipsis,
// the slots and the code box's colours.

#include "jucecorvanelib/src/widgets/text/CodeBox.h"
#include "jucecorvanelib/src/widgets/text/tests/helpers/TextBoxTestTools.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"

#include "basictools/tests/helpers/LogCapture.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

class TextBoxTest : public test::TextBoxFixture
{
protected:
    template <class Signature> void Listen(TextBox& box, const std::string& name, std::function<Signature> f)
    {
        SignalSlotEntry entry;
        ASSERT_TRUE(box.GetSignal(name, entry)) << name;
        mConnections.push_back(boost::any_cast<boost::signals2::signal<Signature>*>(entry.value)->connect(f));
    }
    /// Records "CurrentlyEditing", the key signals and "TextValidatedSuccessfully" in mSignals.
    void ListenAll(TextBox& box)
    {
        Listen<void(int)>(box, "CurrentlyEditing",
                          [this](int v) { mSignals.push_back("editing " + std::to_string(v)); });
        for (const char* name : {"ReturnKeyPressed", "EscapeKeyPressed", "TextEditorFocusLost"})
            Listen<void()>(box, name, [this, name] { mSignals.push_back(name); });
        Listen<void(const std::string&)>(box, "TextValidatedSuccessfully",
                                         [this](const std::string& t) { mSignals.push_back("valid " + t); });
        box.AddListener(&mListener);
    }
    std::vector<std::string> TakeSignals() { return std::exchange(mSignals, {}); }
    static void Click(juce::Component& c)
    {
        c.mouseDown(MouseOn(c, {5, 5}, {5, 5}));
        c.mouseUp(MouseOn(c, {5, 5}, {5, 5}));
    }

    std::vector<std::string> mSignals;
    test::TextBoxListener mListener;
    std::vector<boost::signals2::scoped_connection> mConnections;
};

TEST_F(TextBoxTest, TheReaderKeepsItsDefaultsAndReadsWhatIsGiven)
{
    TextBox& plain = BuildBox("");
    EXPECT_EQ(plain.GetDataType(), TextBox::kString);
    EXPECT_FALSE(plain.IsEditable());
    EXPECT_FALSE(plain.GetEditor().isEnabled());
    EXPECT_FALSE(plain.GetEditor().isMultiLine());
    EXPECT_EQ(plain.GetEditor().getPasswordCharacter(), 0);
    EXPECT_EQ(plain.GetEditor().getName(), "t TextEditor");
    EXPECT_FALSE(plain.GetEditor().getWantsKeyboardFocus());

    TextBox& box = BuildBox("data-type=\"hex\" editable=\"true\" password-char=\"*\" multiline=\"1\" "
                            "return-starts-new-line=\"true\" discrete-offset=\"2+1\" empty-text=\"none\" "
                            "highlight-color=\"#FF102030\"");
    EXPECT_EQ(box.GetDataType(), TextBox::kHex);
    EXPECT_TRUE(box.IsEditable());
    EXPECT_TRUE(box.GetEditor().isEnabled());
    EXPECT_EQ(box.GetEditor().getPasswordCharacter(), '*');
    EXPECT_TRUE(box.GetEditor().isMultiLine());
    EXPECT_TRUE(box.GetEditor().getReturnKeyStartsNewLine());
    EXPECT_EQ(box.GetDiscreteOffset(), 3);
    EXPECT_EQ(box.GetEmptyText(), "none");
    EXPECT_EQ(box.GetEditor().findColour(juce::TextEditor::highlightColourId).getARGB(), 0xFF102030u);

    // Return's new-line switch is read only with "multiline".
    EXPECT_FALSE(BuildBox("return-starts-new-line=\"true\"").GetEditor().getReturnKeyStartsNewLine());
}

TEST_F(TextBoxTest, TheEditorCoversTheTextAndAccessibilitySeesEditableText)
{
    TextBox& box = BuildBox("editable=\"true\" text-font=\"DejaVu Sans Mono\" text-fontsize=\"14\"");
    EXPECT_EQ(box.GetEditor().getBounds(), box.getLocalBounds());
    EXPECT_EQ(box.GetEditor().getLeftIndent(), 4);
    EXPECT_EQ(box.GetEditor().getTopIndent(), (24 - 14) / 2) << "one line is centred vertically";
    EXPECT_EQ(box.GetEditor().getFont().getTypefaceName(), "DejaVu Sans Mono");

    // JUCE asks for the handler once the box is in a window; the box makes it the same way.
    const std::unique_ptr<juce::AccessibilityHandler> handler = box.createAccessibilityHandler();
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->getRole(), juce::AccessibilityRole::editableText);
    ASSERT_NE(handler->getValueInterface(), nullptr);
    handler->getValueInterface()->setValueAsString("spoken");
    EXPECT_EQ(box.GetText(), "spoken");
    EXPECT_EQ(handler->getValueInterface()->getCurrentValueAsString(), "spoken");
    EXPECT_FALSE(handler->getValueInterface()->isReadOnly());
}

TEST_F(TextBoxTest, BadAttributesGiveTheirMessages)
{
    struct Row
    {
        const char* attributes;
        const char* message;
    };
    const Row rows[] = {
        {"data-type=\"octal\"", "textbox: unknown data type 'octal'(jucecorvanelib/src/widgets/TextBox:"},
        {"password-char=\"ab\"",
         "textbox: password-char: must be only one unicode character.(jucecorvanelib/src/widgets/TextBox:"},
        {"password-char=\"\"", "textbox: password-char: must be only one unicode character."},
        {"focused-border-color=\"#00FFFFFF\"",
         "Cannot use transparentwhite colour for attribute focused-border-color on component textbox as it is the "
         "default value(Corvane::JuceCorvaneLib::TextBox::GetTextBoxAttribute:"},
        {"param=\"100\" data-type=\"dec\"", "t: TextBox parameter must be data or discrete.(jucecorvanelib/src/widgets/TextBox:"},
        {"param=\"101\"", "t: TextBox with discrete param must have data-type=\"dec\" or data-type=\"hex\"."},
    };
    for (const Row& row : rows)
    {
        const std::string error =
            BuildError("<textbox title=\"t\" x=\"0\" y=\"0\" w=\"120\" h=\"24\" " + std::string(row.attributes) + "/>");
        EXPECT_NE(error.find(row.message), std::string::npos) << row.attributes << "\n  gave: " << error;
    }
    // A password character outside the basic plane is two UTF-16 units.
    EXPECT_NE(BuildError("<textbox title=\"t\" password-char=\"\xF0\x9F\x94\x92\"/>").find("password-char"),
              std::string::npos);
}

TEST_F(TextBoxTest, EachDataTypeKeepsWhatItAllows)
{
    struct Row
    {
        const char* attributes;
        const char* text;
        const char* kept;
    };
    const Row rows[] = {
        {"data-type=\"filename\"", "a\\b/c:d*e?f\"g<h>i|j k.txt", "abcdefghij k.txt"},
        {"data-type=\"limited-string\"", "Ab_1 (x)#%~[y]", "Ab_1 (x)[y]"},
        {"data-type=\"dec\"", "42abc", "42"},
        {"data-type=\"dec\"", "  +7", "7"},
        {"data-type=\"dec\"", "-1", "4294967295"},
        {"data-type=\"hex\"", "1F", "0x1f"},
        {"data-type=\"hex\"", "0XfFz", "0xff"},
        {"data-type=\"hex\"", "0x", "0x0"},
        {"max-length=\"5\"", "abcdefgh", "abcde"},
        {"data-type=\"filename\" max-length=\"3\"", "a/bcd", "abc"},
        {"", "free text: *all* kept", "free text: *all* kept"},
    };
    for (const Row& row : rows)
    {
        TextBox& box = BuildBox(row.attributes);
        box.SetTextBoxText(row.text);
        EXPECT_EQ(box.GetText(), row.kept) << row.attributes << " " << row.text;
    }
}

TEST_F(TextBoxTest, NumbersWithoutDigitsOrTooBigAreLogged)
{
    LogCapture log({"gui"});
    TextBox& dec = BuildBox("data-type=\"dec\"");
    dec.SetTextBoxText("17");
    dec.SetTextBoxText("abc");
    EXPECT_EQ(dec.GetText(), "");
    EXPECT_TRUE(log.HasLocatedMessage("gui", CLog::kError, "ReadTextBoxNumber",
                                      "the text entered in textbox is non decimal : abc"));
    dec.SetTextBoxText("99999999999");
    EXPECT_EQ(dec.GetText(), "4294967295");
    EXPECT_TRUE(log.HasLocatedMessage("gui", CLog::kWarning, "ReadTextBoxNumber",
                                      "the integer entered in textbox is too big : 99999999999."));
    TextBox& hex = BuildBox("data-type=\"hex\"");
    hex.SetTextBoxText("zz");
    EXPECT_EQ(hex.GetText(), "");
    EXPECT_TRUE(log.HasLocatedMessage("gui", CLog::kError, "ReadTextBoxNumber",
                                      "the text entered in textbox is non hexadecimal : zz"));
}

TEST_F(TextBoxTest, TypedTextGoesThroughTheFilter)
{
    TextBox& box = BuildBox("data-type=\"filename\" editable=\"true\" max-length=\"6\"");
    Type(box, "my/fi:le");
    EXPECT_EQ(box.GetEditor().getText(), "myfile");
    EXPECT_EQ(box.GetText(), "myfile") << "immediate update commits every keystroke";
    Type(box, "xyz");
    EXPECT_EQ(box.GetEditor().getText(), "myfile") << "the maximum length holds";
}

TEST_F(TextBoxTest, ReturnCommitsAndEscapeRestores)
{
    TextBox& box = BuildBox("editable=\"true\" immediate-text-update=\"false\"");
    ListenAll(box);
    box.SetTextBoxText("first");
    mListener.Take();
    box.SetEditMode(true);
    box.GetEditor().setText("second", false);
    box.GetEditor().moveCaretToEnd();
    Type(box, "!");
    EXPECT_EQ(box.GetText(), "first") << "nothing is committed before validation";
    PressReturn(box);
    EXPECT_EQ(box.GetText(), "second!");
    EXPECT_FALSE(box.IsEditing());
    EXPECT_EQ(TakeSignals(), (std::vector<std::string>{"editing 1", "editing 0", "ReturnKeyPressed", "valid second!"}));
    EXPECT_EQ(mListener.Take(), (std::vector<std::string>{"changed", "validated", "return"}));

    box.SetEditMode(true);
    box.GetEditor().setText("third", false);
    PressEscape(box);
    EXPECT_EQ(box.GetText(), "second!");
    EXPECT_EQ(box.GetEditor().getText(), "second!");
    EXPECT_FALSE(box.IsEditing());
    EXPECT_EQ(TakeSignals(), (std::vector<std::string>{"editing 1", "editing 0", "EscapeKeyPressed"}));
    EXPECT_EQ(mListener.Take(), (std::vector<std::string>{"changed", "abandoned"}));
}

// Escape puts the box's text back into the editor and reports a text change, whether or not
// the keystrokes were already committed.
TEST_F(TextBoxTest, EscapeReportsAChangeWithOrWithoutImmediateUpdate)
{
    struct Row
    {
        const char* attributes;
        std::vector<std::string> atEscape;
    };
    const Row rows[] = {
        {"editable=\"true\"", {"changed", "abandoned"}},
        {"editable=\"true\" immediate-text-update=\"false\"", {"changed", "abandoned"}},
    };
    for (const Row& row : rows)
    {
        TextBox& box = BuildBox(row.attributes);
        box.AddListener(&mListener);
        box.SetTextBoxText("first");
        box.SetEditMode(true);
        box.GetEditor().moveCaretToEnd();
        Type(box, "!");
        mListener.Take();
        PressEscape(box);
        EXPECT_EQ(mListener.Take(), row.atEscape) << row.attributes;
        EXPECT_EQ(box.GetEditor().getText(), juce::String(box.GetText())) << row.attributes;
        box.RemoveListener(&mListener);
    }
}

// The wheel goes to the editor only with the scroll bars on; the wheel the editor cannot use
// and hands back up to the box is not passed down again.
TEST_F(TextBoxTest, TheWheelScrollsTheEditorOnlyWithItsScrollbar)
{
    struct Row
    {
        const char* attributes;
        const char* text;
        bool scrolls;
    };
    const Row rows[] = {
        {"show-scrollbar=\"true\"", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10", true},
        {"show-scrollbar=\"false\"", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10", false},
        {"show-scrollbar=\"true\"", "1", false}, // nothing to scroll: the editor hands the wheel back
    };
    for (const Row& row : rows)
    {
        TextBox& box = BuildBox(std::string("editable=\"true\" multiline=\"true\" ") + row.attributes);
        box.SetTextBoxText(row.text);
        auto* viewport = dynamic_cast<juce::Viewport*>(box.GetEditor().getChildComponent(0));
        ASSERT_NE(viewport, nullptr);
        ASSERT_EQ(viewport->getViewPositionY(), 0) << row.attributes;
        juce::MouseWheelDetails wheel{};
        wheel.deltaY = -1.0f;
        box.mouseWheelMove(MouseOn(box, {5, 5}, {5, 5}), wheel);
        EXPECT_EQ(viewport->getViewPositionY() > 0, row.scrolls) << row.attributes << " " << row.text;
    }
}

TEST_F(TextBoxTest, TheAccessibilityTextsReachTheEditor)
{
    TextBox& box = BuildBox("editable=\"true\"");
    box.SetAccessibilityTexts("Name", "The preset name", "Type a name", false);
    EXPECT_EQ(box.GetEditor().getTitle(), "Name");
    EXPECT_EQ(box.GetEditor().getDescription(), "The preset name");
    EXPECT_EQ(box.GetEditor().getHelpText(), "Type a name");
    EXPECT_EQ(box.getTitle(), "Name") << "and the box's own";
}

TEST_F(TextBoxTest, ForcedEmptyTextReplacesAnEmptyEntry)
{
    TextBox& box = BuildBox("editable=\"true\" force-empty-text=\"true\" empty-text=\"untitled\"");
    box.SetTextBoxText("x");
    box.GetEditor().clear();
    PressReturn(box);
    EXPECT_EQ(box.GetText(), "untitled");

    TextBox& loose = BuildBox("editable=\"true\" empty-text=\"untitled\"");
    loose.SetTextBoxText("x");
    loose.GetEditor().clear();
    PressReturn(loose);
    EXPECT_EQ(loose.GetText(), "");
}

TEST_F(TextBoxTest, AnEmptyEditorShowsTheEmptyTextDimmed)
{
    TextBox& box = BuildBox("editable=\"true\" empty-text=\"none\" text-color=\"#FF20C040\"");
    juce::TextEditor& editor = box.GetEditor();
    for (const juce::TextEditor::ColourIds id :
         {juce::TextEditor::backgroundColourId, juce::TextEditor::outlineColourId,
          juce::TextEditor::focusedOutlineColourId})
        editor.setColour(id, juce::Colours::transparentBlack);
    // The most opaque pixel lies inside a letter: the text colour at seven tenths.
    const juce::Image image = editor.createComponentSnapshot(editor.getLocalBounds(), true, 1.0f);
    juce::Colour shown = juce::Colours::transparentBlack;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getAlpha() > shown.getAlpha())
                shown = image.getPixelAt(x, y);
    EXPECT_EQ(shown.getAlpha(), 178);
    const juce::Colour text(0xFF20C040u);
    EXPECT_NEAR(shown.getRed(), text.getRed(), 3);
    EXPECT_NEAR(shown.getGreen(), text.getGreen(), 3);
    EXPECT_NEAR(shown.getBlue(), text.getBlue(), 3);
}

TEST_F(TextBoxTest, AClickElsewhereEndsEditingAndTheNextFocusLossValidates)
{
    TextBox& box = BuildBox("editable=\"true\"");
    ListenAll(box);
    juce::Component other;
    other.setBounds(200, 0, 20, 20);
    Click(box);
    EXPECT_TRUE(box.IsEditing());
    box.GetGlobalMouseHandler().mouseDown(MouseOn(box, {5, 5}, {5, 5}));
    EXPECT_TRUE(box.IsEditing()) << "a press on the box itself";
    Type(box, "abc");
    TakeSignals();
    box.GetGlobalMouseHandler().mouseDown(MouseOn(other, {5, 5}, {5, 5}));
    EXPECT_FALSE(box.IsEditing());
    box.textEditorFocusLost(box.GetEditor());
    EXPECT_EQ(TakeSignals(),
              (std::vector<std::string>{"editing 0", "editing 0", "valid abc", "TextEditorFocusLost"}));
    box.textEditorFocusLost(box.GetEditor());
    EXPECT_EQ(TakeSignals(), (std::vector<std::string>{"editing 0", "TextEditorFocusLost"}))
        << "validation is asked for once";
}

TEST_F(TextBoxTest, ClicksEnterEditModeAsTheSettingsSay)
{
    struct Row
    {
        std::string attributes;
        bool enabled;
        bool editsOnClick;
        bool editsOnDoubleClick;
    };
    const std::string editable = "editable=\"true\" multiline=\"true\"";
    const std::string doubleOnly = editable + " dont-edit-on-simple-click=\"true\"";
    const std::string reacts = " react-to-mouse-when-disabled=\"true\"";
    const Row rows[] = {
        {editable, true, true, true},
        {doubleOnly, true, false, true},
        {"editable=\"false\" multiline=\"true\"", true, false, false},
        {editable, false, false, false},
        // A disabled box that reacts to the mouse still takes the press, never the double click.
        {editable + reacts, false, true, false},
        {doubleOnly + reacts, false, false, false},
    };
    for (const Row& row : rows)
    {
        const std::string what = row.attributes + (row.enabled ? "" : " disabled");
        TextBox& box = BuildBox(row.attributes);
        box.SetTextBoxText("ab\ncd\nef");
        box.setEnabled(row.enabled);
        ListenAll(box);
        Click(box);
        box.mouseDrag(MouseOn(box, {30, 5}, {5, 5}));
        EXPECT_EQ(box.IsEditing(), row.editsOnClick) << what;
        box.SetEditMode(false);
        TakeSignals();
        // The double click selects from the start of the caret's line, here the middle one, to the end.
        box.SetSelectAllOnEdit(false);
        box.GetEditor().setCaretPosition(4);
        box.mouseDoubleClick(MouseOn(box, {5, 5}, {5, 5}));
        EXPECT_EQ(box.IsEditing(), row.editsOnDoubleClick) << what;
        EXPECT_EQ(TakeSignals(), row.editsOnDoubleClick ? std::vector<std::string>{"editing 1"}
                                                        : std::vector<std::string>{})
            << what;
        EXPECT_EQ(box.GetEditor().getHighlightedRegion(),
                  row.editsOnDoubleClick ? juce::Range<int>(3, 8) : juce::Range<int>(4, 4))
            << what;
        mConnections.clear();
    }
}

TEST_F(TextBoxTest, FocusGivenToTheBoxGoesToTheEditorAndCanEnterEditMode)
{
    struct Row
    {
        const char* attributes;
        bool forwarding;
        bool enters; // edit mode, with the editor shown over the hidden own text
    };
    const Row rows[] = {
        {"editable=\"true\" hide-editor-if-not-focused=\"true\"", true, true},
        {"editable=\"true\"", true, false},
        {"editable=\"true\" hide-editor-if-not-focused=\"true\"", false, false},
    };
    for (const Row& row : rows)
    {
        TextBox& box = BuildBox(row.attributes);
        box.SetTextBoxText("abc");
        box.SetFocusForwarding(row.forwarding);
        const bool editorShown = box.GetEditor().isVisible();
        ListenAll(box);
        box.GetEditor().setHighlightedRegion({0, 0});
        box.focusGained(juce::Component::focusChangedDirectly);
        const std::string what = std::string(row.attributes) + (row.forwarding ? "" : " without forwarding");
        EXPECT_EQ(box.IsEditing(), row.enters) << what;
        EXPECT_EQ(TakeSignals(), row.enters ? std::vector<std::string>{"editing 1"} : std::vector<std::string>{})
            << what;
        EXPECT_EQ(box.GetEditor().isVisible(), row.enters || editorShown) << what;
        if (row.enters)
        {
            EXPECT_FALSE(box.GetTextDisplay()) << what;
        }
        EXPECT_EQ(box.GetEditor().getHighlightedRegion(), row.forwarding ? juce::Range<int>(0, 3) : juce::Range<int>())
            << what << ": the whole text selected";
        mConnections.clear();
    }
}

TEST_F(TextBoxTest, EditModeSetsTheBorderAndCaretColoursAndShowsAHiddenEditor)
{
    TextBox& box = BuildBox("editable=\"true\" hide-editor-if-not-focused=\"true\" border-thickness=\"1\" "
                            "border-color=\"#FF00FF00\" focused-border-color=\"#FFFF0000\" bg-color=\"#FF202020\"");
    EXPECT_EQ(box.Border().GetColour().getARGB(), 0xFF00FF00u);
    EXPECT_EQ(box.Background().GetColour().getARGB(), 0xFF202020u) << "an editable, enabled box keeps its background";
    EXPECT_TRUE(box.GetEditor().isVisible()) << "an empty box shows the editor (and its empty text)";
    box.SetTextBoxText("text");
    EXPECT_FALSE(box.GetEditor().isVisible());
    EXPECT_TRUE(box.GetTextDisplay()) << "outside edit mode the box draws its own text";

    box.SetEditMode(true);
    EXPECT_TRUE(box.GetEditor().isVisible());
    EXPECT_FALSE(box.GetTextDisplay());
    EXPECT_EQ(box.Border().GetColour().getARGB(), 0xFFFF0000u);
    EXPECT_EQ(box.GetEditor().findColour(juce::CaretComponent::caretColourId).getARGB(), 0xFFFF0000u);
    box.SetEditMode(false);
    EXPECT_FALSE(box.GetEditor().isVisible());
    EXPECT_EQ(box.Border().GetColour().getARGB(), 0xFF00FF00u);

    box.SetEditable(false);
    EXPECT_EQ(box.Background().GetColour(), box.GetDisabledColour()) << "a box that cannot be edited looks disabled";
}

TEST_F(TextBoxTest, SlotsSetTheTextTheEditableStateAndTheEditMode)
{
    TextBox& box = BuildBox("data-type=\"dec\"");
    ASSERT_TRUE(CallSlot<void(const std::string&)>(box, "SetTextBoxText", std::string("12x")));
    EXPECT_EQ(box.GetText(), "12");
    ASSERT_TRUE(CallSlot<void(int)>(box, "SetEditable", 1));
    EXPECT_TRUE(box.IsEditable());
    EXPECT_TRUE(box.GetEditor().isEnabled());
    ASSERT_TRUE(CallSlot<void(int)>(box, "OpenEditor", 1));
    EXPECT_TRUE(box.IsEditing());
    ASSERT_TRUE(CallSlot<void(int)>(box, "SetEditable", 0));
    EXPECT_FALSE(box.IsEditing());
    EXPECT_FALSE(box.GetEditor().isEnabled());
    EXPECT_EQ(box.GetAttributesDescription().GetName(), "textbox");
}

TEST_F(TextBoxTest, ALongTextIsEllipsizedToTheEditorWidth)
{
    // DejaVu Sans Mono 14 pixels high: 7.24 pixels a character, 16 of them fit 120 pixels.
    const std::string font = "text-font=\"DejaVu Sans Mono\" text-fontsize=\"14\" text-ellipsize=\"true\"";
    TextBox& box = BuildBox(font);
    box.SetTextBoxText("abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(box.GetEditor().getText(), "abcdefghijklm...");
    EXPECT_EQ(box.GetText(), "abcdefghijklmnopqrstuvwxyz") << "the box keeps the whole text";
    EXPECT_TRUE(box.IsEllipsized());
    EXPECT_EQ(box.GetLastFullText(), "abcdefghijklmnopqrstuvwxyz");
    box.SetTextBoxText("short");
    EXPECT_EQ(box.GetEditor().getText(), "short");
    EXPECT_FALSE(box.IsEllipsized());

    MakeBuilder();
    ASSERT_TRUE(Build("<textbox title=\"n\" x=\"0\" y=\"0\" w=\"10\" h=\"24\" " + font + "/>"));
    auto& narrow = dynamic_cast<TextBox&>(*mBuilder->FindComponent("n"));
    narrow.SetTextBoxText("abc");
    EXPECT_EQ(narrow.GetEditor().getText(), "a...") << "a fitted text under three characters keeps them all";
}

TEST_F(TextBoxTest, FitToTextSizesTheBoxToItsText)
{
    TextBox& box = BuildBox("fit-to-text=\"true\" text-font=\"DejaVu Sans Mono\" text-fontsize=\"14\"");
    box.SetTextBoxText("abcd");
    const juce::Font font = box.Text().GetFont();
    EXPECT_EQ(box.getWidth(), static_cast<int>(std::ceil(font.getStringWidthFloat("abcd"))) + 30);
}

TEST_F(TextBoxTest, ACodeBoxColoursNamesSeparatorsAndQuotedValues)
{
    CodeBox& box = BuildBox<CodeBox>("", "codebox");
    const juce::Colour word(CodeBox::kWordColour), text(CodeBox::kStringColour), separator(CodeBox::kSeparatorColour);
    const std::string code = "<knob x=\"1\" title=\"a/b\"/>";
    EXPECT_EQ(box.SplitCode(code), (std::vector<CodeBox::Segment>{{"<", separator},
                                                                  {"knob x", word},
                                                                  {"=", separator},
                                                                  {"\"1\"", text},
                                                                  {" title", word},
                                                                  {"=", separator},
                                                                  {"\"a/b\"", text},
                                                                  {"/", separator},
                                                                  {">", separator}}));
    EXPECT_EQ(box.SplitCode("a=\"open"), (std::vector<CodeBox::Segment>{{"a", word}, {"=", separator}, {"\"open", text}}));
    box.SetCodeText(code);
    EXPECT_EQ(box.GetEditor().getText().toStdString(), code);
    EXPECT_EQ(box.GetText(), code);
    EXPECT_EQ(box.GetEditor().findColour(juce::TextEditor::textColourId), word);

    // The editor draws each run in its own colour: sampled over a name, an "=" and a quoted value.
    box.SetCodeText("ab=\"cd\"");
    juce::TextEditor& editor = box.GetEditor();
    editor.setColour(juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    editor.setColour(juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    editor.setColour(juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    const juce::Image image = editor.createComponentSnapshot(editor.getLocalBounds(), true, 1.0f);
    const juce::Font font = editor.getFont();
    const float x0 = static_cast<float>(editor.getBorder().getLeft() + editor.getLeftIndent());
    // The colour of the inked pixel nearest to `colour`, over the columns of `text` after `before`.
    const auto nearest = [&](const std::string& before, const std::string& text, juce::Colour colour) {
        const int from = static_cast<int>(x0 + font.getStringWidthFloat(before)) + 1;
        const int to = static_cast<int>(x0 + font.getStringWidthFloat(before + text)) - 1;
        int best = 1000;
        for (int x = from; x < to; ++x)
            for (int y = 0; y < image.getHeight(); ++y)
            {
                const juce::Colour pixel = image.getPixelAt(x, y);
                if (pixel.getAlpha() < 128)
                    continue;
                best = std::min(best, std::abs(pixel.getRed() - colour.getRed()) +
                                          std::abs(pixel.getGreen() - colour.getGreen()) +
                                          std::abs(pixel.getBlue() - colour.getBlue()));
            }
        return best;
    };
    struct Run
    {
        const char* before;
        const char* text;
        juce::Colour colour;
    };
    const Run runs[] = {{"", "ab", word}, {"ab", "=", separator}, {"ab=", "\"cd\"", text}};
    for (const Run& run : runs)
        for (const juce::Colour other : {word, separator, text})
        {
            if (other != run.colour)
            {
                EXPECT_LT(nearest(run.before, run.text, run.colour), nearest(run.before, run.text, other))
                    << run.text << " is drawn in its own colour";
            }
        }
}

} // namespace
