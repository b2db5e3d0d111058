// The editable item button and the debounced search bar: the ellipsis, the in-place editor with
// its keys and restriction, the icon button, and the search bar's timed reports over a pumped
// message loop (only their order and lower bounds are checked, never upper bounds).

#include "jucecorvanelib/src/PresetBrowserViews/EditableButton.h"
#include "jucecorvanelib/src/PresetBrowserViews/SmartSearchBar.h"
#include "jucecorvanelib/src/PresetBrowserViews/tests/helpers/ViewsGui.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/widgets/base/Glyphs.h"

#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

using Names = std::vector<std::string>;

double Now()
{
    return juce::Time::getMillisecondCounterHiRes();
}

void Pump(int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}

/// Runs the loop until `done`, for at most `milliseconds`.
template <class Done> bool PumpFor(int milliseconds, Done done)
{
    const double end = Now() + milliseconds;
    while (!done() && Now() < end)
        Pump(5);
    return done();
}

class EditableButtonTest : public ViewsGui
{
protected:
    EditableButton& Stand(const std::string& attributes)
    {
        return BuildView<EditableButton>("<editablebutton title=\"E\" x=\"0\" y=\"0\" w=\"200\" h=\"40\" " + attributes + "/>",
                                         "E");
    }
    static void Click(juce::Component& button)
    {
        const auto event = DeclarativeUI::MouseOn(button, {5, 5}, {5, 5});
        button.mouseDown(event);
        button.mouseUp(event);
    }
};

TEST_F(EditableButtonTest, LongTextsAreShortenedInTheMiddleAtCharacterBoundaries)
{
    struct Case
    {
        int length;
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {12, "AmbientPadsCollection", "AmbientP...tion"},
        {12, "AmbientPads1", "AmbientPads1"},
        {0, "AmbientPadsCollection", "AmbientPadsCollection"},
        {4, "AmbientPadsCollection", "AmbientPadsCollection"},
        {1, "AmbientPadsCollection", "AmbientPadsCollection"},
        // a two-byte character across the head's end: the head stops before it
        {12, "abcdefg\xC3\xA9xyzwvut", "abcdefg...wvut"},
        // ... and across the tail's start: the tail starts after it
        {12, "abcdefghijklm\xC3\xA9xyz", "abcdefgh...xyz"},
    };
    for (const Case& c : cases)
    {
        EditableButton button("b", false);
        button.SetEllipsisLength(c.length);
        button.SetText(c.text);
        EXPECT_EQ(button.GetShownText(), c.shown) << c.length << " " << c.text;
        EXPECT_EQ(button.GetText(), c.text) << "the whole text is kept";
        EXPECT_TRUE(juce::CharPointer_UTF8::isValidString(button.GetShownText().c_str(),
                                                          static_cast<int>(button.GetShownText().size())))
            << c.shown;
    }
}

TEST_F(EditableButtonTest, TheEditorOpensEmptyAndItsKeysEndTheEdit)
{
    EditableButton& button = Stand("editable=\"true\" text=\" + \"");
    ASSERT_TRUE(button.IsEditable());
    EXPECT_EQ(button.GetEditor(), nullptr) << "made on the first edit";
    struct Case
    {
        const char* label;
        const char* typed;
        void (juce::TextEditor::Listener::*key)(juce::TextEditor&);
        const char* text;
    };
    const Case cases[] = {
        {"escape keeps the text", "Pads", &juce::TextEditor::Listener::textEditorEscapeKeyPressed, " + "},
        {"return takes the text", "Pads", &juce::TextEditor::Listener::textEditorReturnKeyPressed, "Pads"},
        {"an empty return empties it", "", &juce::TextEditor::Listener::textEditorReturnKeyPressed, ""},
    };
    for (const Case& c : cases)
    {
        Click(button);
        ASSERT_NE(button.GetEditor(), nullptr) << c.label;
        ASSERT_TRUE(button.IsEditing()) << c.label;
        EXPECT_TRUE(button.GetToggleState()) << "the press turned it on: " << c.label;
        juce::TextEditor& editor = button.GetEditor()->GetEditor();
        EXPECT_TRUE(editor.getText().isEmpty()) << c.label;
        EXPECT_FALSE(button.GetTextDisplay()) << "its own text is hidden: " << c.label;
        editor.insertTextAtCaret(c.typed);
        (button.*(c.key))(editor);
        EXPECT_EQ(button.GetText(), c.text) << c.label;
        EXPECT_FALSE(button.GetToggleState()) << c.label;
        EXPECT_FALSE(button.IsEditing()) << c.label;
        EXPECT_TRUE(button.GetTextDisplay()) << c.label;
    }
}

TEST_F(EditableButtonTest, TheStandAloneEditorTakesThirtyTwoNameCharacters)
{
    EditableButton& button = Stand("editable=\"1\"");
    Click(button);
    juce::TextEditor& editor = button.GetEditor()->GetEditor();
    editor.insertTextAtCaret("a/b:c");
    EXPECT_EQ(editor.getText(), "abc") << "a slash and a colon are refused";
    editor.insertTextAtCaret(std::string(40, 'x'));
    EXPECT_EQ(editor.getText().length(), EditableButton::kEditorMaxLength);
}

TEST_F(EditableButtonTest, EditableComesFromTheElementOrItsStyleAndMustBeABoolean)
{
    EXPECT_FALSE(Stand("").IsEditable());
    ASSERT_EQ(Build("<editablebutton title=\"E\" x=\"0\" y=\"0\" w=\"20\" h=\"20\" predefined-style=\"s\"/>",
                    "<predefined-style title=\"s\" editable=\"true\"/>"),
              "");
    EXPECT_TRUE(Find<EditableButton>("E").IsEditable());
    const std::string error = Build("<editablebutton title=\"E\" x=\"0\" y=\"0\" w=\"20\" h=\"20\" editable=\"yes\"/>");
    EXPECT_NE(error.find("Invalid argument for attribute editable"), std::string::npos) << error;
    EXPECT_NE(error.find("required one of 0, false, 1, true instead of : yes"), std::string::npos) << error;
}

TEST_F(EditableButtonTest, TheIconButtonSitsAtTheRightEdge)
{
    EditableButton button("b", false);
    button.setSize(200, 40);
    button.AddIconButton(Glyphs::kClose);
    Button* icon = button.GetIconButton();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getBounds(), juce::Rectangle<int>(200 - 41, 6, 30, 30));
    EXPECT_EQ(icon->GetIcon().mText, Glyphs::GlyphText(Glyphs::kClose));
    bool clicks = true;
    bool childClicks = true;
    icon->getInterceptsMouseClicks(clicks, childClicks);
    EXPECT_FALSE(clicks) << "a click on the icon is a click on the item";
    button.AddIconButton(Glyphs::kAdd);
    EXPECT_EQ(button.GetIconButton(), icon) << "made once";
}

/// A search bar that records its two hooks.
class RecordingSearchBar : public SmartSearchBar
{
public:
    using SmartSearchBar::SmartSearchBar;
    void OnSearchTextSettled() override { events.push_back({"settled", Now()}); }
    void OnSearchValidated() override { events.push_back({"validated", Now()}); }
    std::vector<std::pair<std::string, double>> events;
};

class SearchBarTest : public ViewsGui
{
protected:
    SearchBarTest()
    {
        TextBoxAttribute attributes;
        attributes.mEditable = true;
        bar = std::make_unique<RecordingSearchBar>("S", attributes);
        bar->setSize(200, 24);
        Record<>(*bar, "SearchChanged");
        Record<const std::string&>(*bar, "SearchChangedString");
        Record<int>(*bar, "IsEmpty");
    }
    ~SearchBarTest() override { mConnections.clear(); }

    /// Types one character; the editor reports the change through the message loop.
    void Type(const char* text)
    {
        bar->GetEditor().insertTextAtCaret(text);
        Pump(1);
    }
    std::size_t Count(const std::string& emitted) const
    {
        return static_cast<std::size_t>(std::count(mEmitted.begin(), mEmitted.end(), emitted));
    }

    std::unique_ptr<RecordingSearchBar> bar;
};

TEST_F(SearchBarTest, TypingIsReportedOnceItStops)
{
    double last = 0;
    for (const char* c : {"k", "e", "y", "s", "1"})
    {
        last = Now();
        Type(c);
        Pump(100);
    }
    ASSERT_TRUE(PumpFor(3000, [&] { return Count("SearchChanged") > 0; }));
    Pump(500);
    EXPECT_EQ(Count("SearchChanged"), 1u);
    EXPECT_EQ(Count("SearchChangedString keys1"), 1u);
    EXPECT_EQ(Count("IsEmpty 0"), 5u);
    ASSERT_EQ(bar->events.size(), 1u);
    EXPECT_GE(bar->events[0].second - last, 400.0) << "at least the delay after the last key";
    const auto settled = std::find(mEmitted.begin(), mEmitted.end(), "SearchChanged");
    EXPECT_EQ(*(settled + 1), "SearchChangedString keys1") << "the text right after the change";
}

TEST_F(SearchBarTest, ReturnIsReportedAfterTheChangeItConfirms)
{
    Type("a");
    Pump(50);
    const double returned = Now();
    bar->textEditorReturnKeyPressed(bar->GetEditor());
    ASSERT_TRUE(PumpFor(3000, [&] { return bar->events.size() == 2; }));
    EXPECT_EQ(bar->events[0].first, "settled");
    EXPECT_EQ(bar->events[1].first, "validated");
    EXPECT_GE(bar->events[1].second - returned, 405.0);

    // Return without a change: only the validation.
    bar->events.clear();
    bar->textEditorReturnKeyPressed(bar->GetEditor());
    ASSERT_TRUE(PumpFor(3000, [&] { return !bar->events.empty(); }));
    Pump(100);
    ASSERT_EQ(bar->events.size(), 1u);
    EXPECT_EQ(bar->events[0].first, "validated");
}

TEST_F(SearchBarTest, ClearingTwiceReportsOneEmptySearch)
{
    Type("a");
    ASSERT_TRUE(PumpFor(3000, [&] { return Count("SearchChanged") == 1; }));
    mEmitted.clear();
    CallSlot(*bar, "ClearSearchBar");
    Pump(100);
    const double second = Now();
    CallSlot(*bar, "ClearSearchBar");
    ASSERT_TRUE(PumpFor(3000, [&] { return Count("SearchChanged") > 0; }));
    const double reported = Now();
    Pump(500);
    EXPECT_EQ(Count("SearchChanged"), 1u);
    EXPECT_EQ(Count("SearchChangedString "), 1u);
    EXPECT_GE(reported - second, 400.0);
    EXPECT_GE(Count("IsEmpty 1"), 2u) << "each clear says the bar is empty at once";
    EXPECT_EQ(bar->GetText(), "");
}

TEST_F(SearchBarTest, TheBarTakesThirtyTwoNameCharacters)
{
    bar->GetEditor().insertTextAtCaret("a/b");
    EXPECT_EQ(bar->GetEditor().getText(), "ab");
    bar->GetEditor().insertTextAtCaret(std::string(40, 'x'));
    EXPECT_EQ(bar->GetEditor().getText().length(), SmartSearchBar::kMaxSearchLength);
}

TEST_F(SearchBarTest, TheDelayComesFromTheElementWithinItsRange)
{
    ASSERT_EQ(Build("<smartsearchbar title=\"B\" x=\"0\" y=\"0\" w=\"100\" h=\"20\" refresh-delay=\"100*3\"/>"), "");
    EXPECT_EQ(Find<SmartSearchBar>("B").GetRefreshDelay(), 300);
    ASSERT_EQ(Build("<smartsearchbar title=\"B\" x=\"0\" y=\"0\" w=\"100\" h=\"20\"/>"), "");
    EXPECT_EQ(Find<SmartSearchBar>("B").GetRefreshDelay(), SmartSearchBar::kDefaultRefreshDelayMs);
    const std::string error = Build("<smartsearchbar title=\"B\" x=\"0\" y=\"0\" w=\"100\" h=\"20\" refresh-delay=\"3000000000\"/>");
    EXPECT_NE(error.find("attribute refresh-delay too big: 3000000000 (max 2147483647)"), std::string::npos) << error;
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
