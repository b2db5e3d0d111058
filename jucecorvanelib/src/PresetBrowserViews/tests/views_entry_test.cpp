// The editable item button and the debounced search bar: the ellipsis, the in-place editor with
// its keys and restriction, the icon button, and the search bar's delayed reports, measured on a
// clock the test moves and fired as the bar's timers would be.

#include "jucecorvanelib/src/PresetBrowserViews/EditableButton.h"
#include "jucecorvanelib/src/PresetBrowserViews/SmartSearchBar.h"
#include "jucecorvanelib/src/PresetBrowserViews/tests/helpers/ViewsGui.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/widgets/base/Glyphs.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

using Names = std::vector<std::string>;


class EditableButtonTest : public ViewsGui
{
protected:
    EditableButton& Stand(const std::string& attributes)
    {
        // Building through an element, and not through the constructor, makes the attributes pass
        // through the parser, which is what most callers test.
        return BuildView<EditableButton>("<editablebutton title=\"E\" x=\"0\" y=\"0\" w=\"200\" h=\"40\" " + attributes + "/>",
                                         "E");
    }
    // Calls the mouse handlers directly with a press and release at the same point, so it needs no
    // window and no native events.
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
        // The length counts the kept bytes and not the three dots: 12 keeps 8 at the head and 4 at
        // the tail, so the shown text can reach 15.
        int length;
        std::string text;
        std::string shown;
    };
    // A text of exactly 12 fits and stays whole, and at 0, 1 and 4 nothing is shortened. In the
    // two-byte cases a cut that would split the character drops it, so the head shrinks to 7 bytes
    // in one and the tail to 3 in the other.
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
        // A cut through the middle of a two-byte character would leave a stray byte, which this
        // check of the UTF-8 form would catch.
        EXPECT_TRUE(juce::CharPointer_UTF8::isValidString(button.GetShownText().c_str(),
                                                          static_cast<int>(button.GetShownText().size())))
            << c.shown;
    }
}

TEST_F(EditableButtonTest, TheEditorOpensEmptyAndItsKeysEndTheEdit)
{
    EditableButton& button = Stand("editable=\"true\" text=\" + \"");
    ASSERT_TRUE(button.IsEditable());
    // The editor does not exist until a click starts an edit, so code that asks for it before then
    // must expect null.
    EXPECT_EQ(button.GetEditor(), nullptr) << "made on the first edit";
    struct Case
    {
        const char* label;
        const char* typed;
        // A pointer to the listener's member lets each row name its key handler; called through
        // the button, it reaches the button's own override. Calling it directly needs no keyboard
        // focus.
        void (juce::TextEditor::Listener::*key)(juce::TextEditor&);
        const char* text;
    };
    const Case cases[] = {
        {"escape keeps the text", "Pads", &juce::TextEditor::Listener::textEditorEscapeKeyPressed, " + "},
        {"return takes the text", "Pads", &juce::TextEditor::Listener::textEditorReturnKeyPressed, "Pads"},
        {"an empty return empties it", "", &juce::TextEditor::Listener::textEditorReturnKeyPressed, ""},
    };
    // The rows share one button and build on each other: its text is " + " after the first, "Pads"
    // after the second and empty after the third.
    for (const Case& c : cases)
    {
        Click(button);
        ASSERT_NE(button.GetEditor(), nullptr) << c.label;
        ASSERT_TRUE(button.IsEditing()) << c.label;
        EXPECT_TRUE(button.GetToggleState()) << "the press turned it on: " << c.label;
        juce::TextEditor& editor = button.GetEditor()->GetEditor();
        // The editor opens empty although the button has a text, and also after "Pads" was typed
        // in an earlier round.
        EXPECT_TRUE(editor.getText().isEmpty()) << c.label;
        EXPECT_FALSE(button.GetTextDisplay()) << "its own text is hidden: " << c.label;
        // Nothing is inserted for the empty row, so return is pressed on an editor that was not
        // touched.
        editor.insertTextAtCaret(c.typed);
        (button.*(c.key))(editor);
        // Escape leaves the text as it was; return copies the editor's content, even when that is
        // empty. Both end the edit and turn the button off.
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
    // The refused characters are dropped one by one, and the rest of the inserted text is kept.
    editor.insertTextAtCaret("a/b:c");
    EXPECT_EQ(editor.getText(), "abc") << "a slash and a colon are refused";
    // Three characters are there already, so with a limit of thirty-two just 29 of the 40 fit; the
    // surplus is cut off and the insertion is not refused as a whole.
    editor.insertTextAtCaret(std::string(40, 'x'));
    EXPECT_EQ(editor.getText().length(), EditableButton::kEditorMaxLength);
}

TEST_F(EditableButtonTest, EditableComesFromTheElementOrItsStyleAndMustBeABoolean)
{
    EXPECT_FALSE(Stand("").IsEditable());
    // The element has no editable attribute of its own here, so the value can come only from the
    // style.
    ASSERT_EQ(Build("<editablebutton title=\"E\" x=\"0\" y=\"0\" w=\"20\" h=\"20\" predefined-style=\"s\"/>",
                    "<predefined-style title=\"s\" editable=\"true\"/>"),
              "");
    EXPECT_TRUE(Find<EditableButton>("E").IsEditable());
    // A value outside the accepted words fails the whole build, with the accepted ones in the
    // message; it is not read as false.
    const std::string error = Build("<editablebutton title=\"E\" x=\"0\" y=\"0\" w=\"20\" h=\"20\" editable=\"yes\"/>");
    EXPECT_NE(error.find("Invalid argument for attribute editable"), std::string::npos) << error;
    EXPECT_NE(error.find("required one of 0, false, 1, true instead of : yes"), std::string::npos) << error;
}

TEST_F(EditableButtonTest, RespectTextDisplayComesFromTheElementOrItsStyle)
{
    const char* style = "<predefined-style title=\"s\" respect-text-display=\"true\"/>";
    // The last row gives both sources opposite values: the element's false beats the style's true,
    // so the text is hidden again.
    const struct
    {
        const char* label;
        std::string attributes;
        bool textShownWhileEditing;
    } cases[] = {
        {"not given: the text hides while editing", "", false},
        {"the element's", "respect-text-display=\"1\"", true},
        {"the style's", "predefined-style=\"s\"", true},
        {"the element's before the style's", "respect-text-display=\"false\" predefined-style=\"s\"", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        ASSERT_EQ(Build("<editablebutton title=\"E\" x=\"0\" y=\"0\" w=\"200\" h=\"40\" editable=\"1\" " +
                            c.attributes + "/>",
                        style),
                  "");
        EditableButton& button = Find<EditableButton>("E");
        EXPECT_EQ(button.Border().GetColour().getARGB(), 0x00FFFFFFu) << "the border colour starts unset";
        // The setting matters only during an edit, so one is started before the text display is
        // checked.
        Click(button);
        ASSERT_TRUE(button.IsEditing());
        EXPECT_EQ(button.GetTextDisplay(), c.textShownWhileEditing);
    }

    // A value that is no boolean and a style that does not exist both end the build with an error
    // naming the cause.
    const struct
    {
        std::string attributes;
        std::string message;
    } errors[] = {
        {"respect-text-display=\"yes\"", "Invalid argument for attribute respect-text-display"},
        {"predefined-style=\"nope\"", "Style nope not existing"},
    };
    for (const auto& e : errors)
    {
        const std::string error =
            Build("<editablebutton title=\"E\" x=\"0\" y=\"0\" w=\"20\" h=\"20\" " + e.attributes + "/>", style);
        EXPECT_NE(error.find(e.message), std::string::npos) << error;
    }
}

TEST_F(EditableButtonTest, TheIconButtonSitsAtTheRightEdge)
{
    EditableButton button("b", false);
    // The size is set before the icon is added, because the expected bounds follow from it.
    button.setSize(200, 40);
    button.AddIconButton(Glyphs::kClose);
    Button* icon = button.GetIconButton();
    ASSERT_NE(icon, nullptr);
    // The icon is 30 wide, three quarters of the height of 40. Its left edge at 200 - 41 = 159
    // leaves 11 free at the right, and its top at 6 leaves 4 below.
    EXPECT_EQ(icon->getBounds(), juce::Rectangle<int>(200 - 41, 6, 30, 30));
    EXPECT_EQ(icon->GetIcon().mText, Glyphs::GlyphText(Glyphs::kClose));
    // Both start as true, so the false checked below must have come from the icon and not from the
    // initial value.
    bool clicks = true;
    bool childClicks = true;
    icon->getInterceptsMouseClicks(clicks, childClicks);
    EXPECT_FALSE(clicks) << "a click on the icon is a click on the item";
    // A second call keeps the same button object, so a pointer obtained earlier stays good.
    button.AddIconButton(Glyphs::kAdd);
    EXPECT_EQ(button.GetIconButton(), icon) << "made once";
}

TEST_F(EditableButtonTest, TheRemoveCrossIsDrawnSmallerThanOtherIcons)
{
    struct Case
    {
        char32_t glyph;
        int height;
        // At a height of 40 the side is 30, so the cross gets 30 x 0.6 = 18 and the other icon the
        // full 30; at 20 the side is 15 and the cross gets 9.
        float fontHeight;
    };
    // The icon side is three quarters of the item's height; the cross takes 0.6 of it.
    for (const Case& c : {Case{Glyphs::kClose, 40, 18.0f}, Case{Glyphs::kAdd, 40, 30.0f}, Case{Glyphs::kClose, 20, 9.0f}})
    {
        EditableButton button("b", false);
        button.setSize(200, c.height);
        button.AddIconButton(c.glyph);
        ASSERT_NE(button.GetIconButton(), nullptr);
        // The factors do not have exact float forms, so the heights are compared within a
        // tolerance.
        EXPECT_NEAR(button.GetIconButton()->GetIcon().mFont.getHeight(), c.fontHeight, 0.01f)
            << std::hex << static_cast<std::uint32_t>(c.glyph) << std::dec << " at " << c.height;
    }
}

TEST_F(EditableButtonTest, TheEditorAndTheIconTakeTheItemsStateColours)
{
    // The using declarations take over the constructors and make MouseExitedGroup callable from
    // the test.
    struct Exposed : EditableButton
    {
        using EditableButton::EditableButton;
        using EditableButton::MouseExitedGroup;
    };
    // The colours all differ, so a value taken from the wrong state or role would show up as a
    // mismatch.
    const juce::Colour offText(0xFF101010u), onText(0xFF202020u), hoverText(0xFF303030u);
    const juce::Colour offBackground(0xFF404040u), onBackground(0xFF505050u);
    Exposed button("b", true);
    button.setSize(200, 40);
    // The colour for the on state comes first here, the one for the off state second.
    button.SetStateTextColours(onText, offText);
    button.SetOffColour(offBackground);
    button.SetOnColour(onBackground);
    // The hover colour is set through the attribute's setter, the way the builder would apply it,
    // without building a page.
    button.GetAttributesDescription().GetAttributeInfo("text-color-hover").mSetter(button, AttributeValue(hoverText));

    // The first release has turned the button on; the editor still takes the off-state look.
    Click(button);
    ASSERT_TRUE(button.GetToggleState());
    ASSERT_NE(button.GetEditor(), nullptr);
    // The off text colour serves as the editor's highlight, and the off background lies behind it,
    // although the button is on at this moment.
    EXPECT_EQ(button.GetEditor()->GetEditor().findColour(juce::TextEditor::highlightColourId), offText);
    EXPECT_EQ(button.GetEditor()->Background().GetColour(), offBackground);
    // Escape ends the edit and turns the button off; the icon checks below and the restored
    // background depend on that state.
    button.textEditorEscapeKeyPressed(button.GetEditor()->GetEditor());
    ASSERT_FALSE(button.GetToggleState());

    button.AddIconButton(Glyphs::kClose);
    Button* icon = button.GetIconButton();
    ASSERT_NE(icon, nullptr);
    // The icon does not take the item's colours one for one: its off text is the item's hover
    // colour, and its on and hover text are both the item's on colour.
    EXPECT_EQ(icon->GetOffTextColour(), hoverText);
    EXPECT_EQ(icon->GetOnTextColour(), onText);
    EXPECT_EQ(icon->GetHoverTextColour(), onText);
    EXPECT_EQ(icon->Text().GetTextColour(), hoverText) << "the icon is off";

    // Leaving the item and its icon puts the background of the item's state back.
    button.SetBackgroundColour(juce::Colour(0xFF990000u));
    button.MouseExitedGroup(DeclarativeUI::MouseOn(button, {5, 5}, {5, 5}));
    EXPECT_EQ(button.Background().GetColour(), offBackground);
}

/// A search bar on a clock that the test moves, recording its two hooks with that clock's time
/// in milliseconds.
class RecordingSearchBar : public SmartSearchBar
{
public:
    using SmartSearchBar::SmartSearchBar;
    // The hooks note the test clock's time, so a test can compare the exact delay and the order of
    // the two.
    void OnSearchTextSettled() override { events.push_back({"settled", elapsedMs}); }
    void OnSearchValidated() override { events.push_back({"validated", elapsedMs}); }
    // The bar's delays are measured on this clock. Should a real timer fire while a test runs the
    // message loop, it finds the time unmoved and nothing new due.
    std::chrono::steady_clock::time_point ClockNow() const override
    {
        // The hour offset keeps the clock away from the zero that a default-made time_point holds.
        return std::chrono::steady_clock::time_point(std::chrono::hours(1) + std::chrono::milliseconds(elapsedMs));
    }
    std::int64_t elapsedMs = 0;
    std::vector<std::pair<std::string, std::int64_t>> events;
};

class SearchBarTest : public ViewsGui
{
protected:
    SearchBarTest()
    {
        // The bar is made directly and not from an element, so the recording subclass can take the
        // place of the plain one.
        TextBoxAttribute attributes;
        attributes.mEditable = true;
        bar = std::make_unique<RecordingSearchBar>("S", attributes);
        bar->setSize(200, 24);
        // The signals go into one shared list, so tests can check their order as well as their
        // number.
        Record<>(*bar, "SearchChanged");
        Record<const std::string&>(*bar, "SearchChangedString");
        Record<int>(*bar, "IsEmpty");
    }
    // The bar is a member of this class and is destroyed before the base fixture's members, so the
    // connections to its signals are cut while it still exists.
    ~SearchBarTest() override { mConnections.clear(); }

    /// Types text; the editor reports the change through the message loop, which is run until
    /// the bar has said whether it is empty.
    void Type(const char* text)
    {
        // The number of signals before the insertion is the mark to wait against: the first new
        // one shows that the bar has handled the change.
        const std::size_t before = mEmitted.size();
        // An empty text works too when something is selected: the insertion then replaces the
        // selection with nothing.
        bar->GetEditor().insertTextAtCaret(text);
        // Gives up after 1000 short rounds, so a missing report ends in a failed assertion and not
        // in a hang. This real waiting does not move the test's clock.
        for (int i = 0; i < 1000 && mEmitted.size() == before; ++i)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
        }
        ASSERT_GT(mEmitted.size(), before) << "the editor never reported the change";
    }
    /// Moves the clock one millisecond at a time; each running timer fires at every step, as
    /// often as a timer could, and reports only once it is due.
    void Advance(int milliseconds)
    {
        for (int i = 0; i < milliseconds; ++i)
        {
            // The clock moves before the timers fire, so a report due after 400 ms arrives in the
            // 400th step and not in the one after it.
            ++bar->elapsedMs;
            // The refresh timer goes first; if both were due in one step, the settled text would
            // be reported before the validation.
            for (int timer : {SmartSearchBar::kRefreshTimer, SmartSearchBar::kValidateTimer})
            {
                // Asked again at every step, because a callback may stop its timer or start one.
                if (bar->isTimerRunning(timer))
                {
                    bar->timerCallback(timer);
                }
            }
        }
    }
    std::size_t Count(const std::string& emitted) const
    {
        // Compares the whole entry with its arguments, so "SearchChangedString " with the trailing
        // space counts the reports of an empty text.
        return static_cast<std::size_t>(std::count(mEmitted.begin(), mEmitted.end(), emitted));
    }

    std::unique_ptr<RecordingSearchBar> bar;
};

TEST_F(SearchBarTest, TypingIsReportedOnceItStops)
{
    std::int64_t last = 0;
    for (const char* c : {"k", "e", "y", "s", "1"})
    {
        // Taken before the key is typed; after the loop it holds the time of the last key, from
        // which the delay counts.
        last = bar->elapsedMs;
        Type(c);
        Advance(100);
    }
    // The loop has already moved 100 ms past the last key, so 299 more make 399, one short of the
    // delay.
    Advance(299);
    EXPECT_EQ(Count("SearchChanged"), 0u) << "399 ms after the last key";
    Advance(1);
    EXPECT_EQ(Count("SearchChanged"), 1u);
    // A long wait afterwards shows that the report comes once and the timer does not repeat it.
    Advance(1000);
    EXPECT_EQ(Count("SearchChanged"), 1u);
    EXPECT_EQ(Count("SearchChangedString keys1"), 1u);
    // Whether the bar is empty is told at once for each of the five keys; only the search itself
    // waits.
    EXPECT_EQ(Count("IsEmpty 0"), 5u);
    // A single event also means that no validation came, since return was not pressed.
    ASSERT_EQ(bar->events.size(), 1u);
    EXPECT_EQ(bar->events[0].second - last, 400) << "the delay after the last key";
    const auto settled = std::find(mEmitted.begin(), mEmitted.end(), "SearchChanged");
    // The assertions here and on the next entry keep the iterators from being read at the end of
    // the list.
    ASSERT_NE(settled, mEmitted.end());
    ASSERT_NE(settled + 1, mEmitted.end());
    EXPECT_EQ(*(settled + 1), "SearchChangedString keys1") << "the text right after the change";
}

TEST_F(SearchBarTest, ReturnIsReportedAfterTheChangeItConfirms)
{
    const std::int64_t typed = bar->elapsedMs;
    Type("a");
    Advance(50);
    const std::int64_t returned = bar->elapsedMs;
    // Calls the handler directly; return confirms the text but neither brings the pending change
    // report forward nor restarts it.
    bar->textEditorReturnKeyPressed(bar->GetEditor());
    Advance(1000);
    ASSERT_EQ(bar->events.size(), 2u);
    // With the key at 0 and return at 50, the change settles at 400 and the validation follows at
    // 455.
    EXPECT_EQ(bar->events[0], (std::pair<std::string, std::int64_t>{"settled", typed + 400}));
    // The validation waits 5 ms longer than the change delay, so even a return pressed right after
    // the last key is reported after the change it confirms.
    EXPECT_EQ(bar->events[1], (std::pair<std::string, std::int64_t>{"validated", returned + 405}));

    // Return without a change: only the validation.
    bar->events.clear();
    const std::int64_t again = bar->elapsedMs;
    bar->textEditorReturnKeyPressed(bar->GetEditor());
    Advance(1000);
    ASSERT_EQ(bar->events.size(), 1u);
    // With no change pending, return starts the validation alone, after the same 405 ms.
    EXPECT_EQ(bar->events[0], (std::pair<std::string, std::int64_t>{"validated", again + 405}));
}

TEST_F(SearchBarTest, ClearingTwiceReportsOneEmptySearch)
{
    Type("a");
    Advance(1000);
    ASSERT_EQ(Count("SearchChanged"), 1u);
    // Drops the reports of the typed letter, so the counts below belong to the clears.
    mEmitted.clear();
    bar->events.clear();
    CallSlot(*bar, "ClearSearchBar");
    Advance(100);
    const std::int64_t second = bar->elapsedMs;
    // The second clear comes 100 ms after the first, while the first report is still pending. It
    // restarts the delay, and the two end in one report, 400 ms after this call.
    CallSlot(*bar, "ClearSearchBar");
    // At least two are asked for, so further notices of the empty bar are allowed.
    EXPECT_GE(Count("IsEmpty 1"), 2u) << "each clear says the bar is empty at once";
    Advance(399);
    EXPECT_EQ(Count("SearchChanged"), 0u) << "the second clear started the delay again";
    Advance(1);
    EXPECT_EQ(Count("SearchChanged"), 1u);
    Advance(1000);
    EXPECT_EQ(Count("SearchChanged"), 1u);
    EXPECT_EQ(Count("SearchChangedString "), 1u);
    // The hook ran once as well, so the two clears are merged before it and not just in the
    // signals.
    ASSERT_EQ(bar->events.size(), 1u);
    EXPECT_EQ(bar->events[0].second, second + 400);
    EXPECT_EQ(bar->GetText(), "");
}

TEST_F(SearchBarTest, DeletingTheLastCharacterSaysEmptyAtOnceAndReportsLater)
{
    Type("a");
    Advance(1000);
    mEmitted.clear();
    // With the letter selected, inserting an empty text deletes it, the way a user's delete key
    // would.
    bar->GetEditor().selectAll();
    Type("");
    // The comparison covers the whole list, so it shows too that no SearchChanged came along with
    // the empty notice.
    EXPECT_EQ(mEmitted, std::vector<std::string>{"IsEmpty 1"}) << "at once, before the delay";
    Advance(400);
    EXPECT_EQ(Count("SearchChangedString "), 1u);
}

TEST_F(SearchBarTest, TheEditorCoversTheTextAreaAndReturnIsNoClick)
{
    bar->Text().SetBounds({10.0f, 3.0f, 150.0f, 18.0f});
    // The text area was set by hand, so the children are laid out again to carry its bounds over
    // to the editor.
    bar->UpdateChildrenBounds();
    const juce::TextEditor& editor = bar->GetEditor();
    EXPECT_EQ(editor.getBounds(), juce::Rectangle<int>(10, 3, 150, 18));
    EXPECT_EQ(editor.getBorder(), juce::BorderSize<int>(0));
    EXPECT_EQ(editor.getLeftIndent(), 4);
    // The text is centred by the top indent: half of what the font height, cut to a whole number,
    // leaves of the 18.
    EXPECT_EQ(editor.getTopIndent(), (18 - static_cast<int>(bar->Text().GetFont().getHeight())) / 2);
    EXPECT_EQ(editor.getFont().getHeight(), bar->Text().GetFont().getHeight());

    // Return in the editor reaches the editor: the bar's key listener does not take it as a click.
    struct : DeclarativeUI::ISmartComponentListener
    {
        void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override { ++clicks; }
        void onSmartComponentReturnKey(DeclarativeUI::SmartComponent*) override { ++returns; }
        int clicks = 0;
        int returns = 0;
    } listener;
    bar->AddListener(&listener);
    // Called through the KeyListener base, to reach the handler that takes the component the key
    // came from and not the component's own keyPressed.
    juce::KeyListener& keys = *bar;
    // False means the key was not consumed, so it travels on to the editor; the listener still
    // hears of the return, but not as a click.
    EXPECT_FALSE(keys.keyPressed(juce::KeyPress(juce::KeyPress::returnKey), &bar->GetEditor()));
    EXPECT_EQ(listener.clicks, 0);
    EXPECT_EQ(listener.returns, 1);
    // The listener lives on this test's stack while the bar lives on in the fixture, so it must be
    // taken off before the test ends.
    bar->RemoveListener(&listener);
}

TEST_F(SearchBarTest, TheBarTakesThirtyTwoNameCharacters)
{
    // The slash is dropped and the letters around it are kept.
    bar->GetEditor().insertTextAtCaret("a/b");
    EXPECT_EQ(bar->GetEditor().getText(), "ab");
    // Two characters are in the editor already, so the 40 new ones are cut where the limit is
    // reached.
    bar->GetEditor().insertTextAtCaret(std::string(40, 'x'));
    EXPECT_EQ(bar->GetEditor().getText().length(), SmartSearchBar::kMaxSearchLength);
}

TEST_F(SearchBarTest, ADelayOfZeroReportsOnTheNextTick)
{
    // Zero does not mean a report from within the change itself: a timer still has to tick once.
    bar->SetRefreshDelay(0);
    Type("a");
    // The next tick, with the clock unmoved.
    if (bar->isTimerRunning(SmartSearchBar::kRefreshTimer))
    {
        // Skipped if the timer has already fired in the message loop that Type runs; the report is
        // then there, and the counts below hold either way.
        bar->timerCallback(SmartSearchBar::kRefreshTimer);
    }
    EXPECT_EQ(Count("SearchChanged"), 1u);
    EXPECT_EQ(Count("SearchChangedString a"), 1u);
    // The tick that reports also stops the timer, so a delay of zero does not lead to repeated
    // reports.
    EXPECT_FALSE(bar->isTimerRunning(SmartSearchBar::kRefreshTimer));
}

TEST_F(SearchBarTest, TheDelayComesFromTheElementWithinItsRange)
{
    // The attribute takes an arithmetic expression: 100*3 is worked out to 300.
    ASSERT_EQ(Build("<smartsearchbar title=\"B\" x=\"0\" y=\"0\" w=\"100\" h=\"20\" refresh-delay=\"100*3\"/>"), "");
    EXPECT_EQ(Find<SmartSearchBar>("B").GetRefreshDelay(), 300);
    ASSERT_EQ(Build("<smartsearchbar title=\"B\" x=\"0\" y=\"0\" w=\"100\" h=\"20\"/>"), "");
    EXPECT_EQ(Find<SmartSearchBar>("B").GetRefreshDelay(), SmartSearchBar::kDefaultRefreshDelayMs);
    ASSERT_EQ(Build("<smartsearchbar title=\"B\" x=\"0\" y=\"0\" w=\"100\" h=\"20\" refresh-delay=\"0\"/>"), "");
    EXPECT_EQ(Find<SmartSearchBar>("B").GetRefreshDelay(), 0) << "0 is a delay of its own, not the default";
    // The style's 50 is ignored and the default stays, unlike attributes such as editable, which a
    // style can supply.
    ASSERT_EQ(Build("<smartsearchbar title=\"B\" x=\"0\" y=\"0\" w=\"100\" h=\"20\" predefined-style=\"s\"/>",
                    "<predefined-style title=\"s\" refresh-delay=\"50\"/>"),
              "");
    EXPECT_EQ(Find<SmartSearchBar>("B").GetRefreshDelay(), SmartSearchBar::kDefaultRefreshDelayMs)
        << "only the element itself sets the delay, not its style";
    // The value lies above the largest 32-bit signed integer. The build fails with the limit in
    // its message, and the number is neither cut down nor wrapped round.
    const std::string error = Build("<smartsearchbar title=\"B\" x=\"0\" y=\"0\" w=\"100\" h=\"20\" refresh-delay=\"3000000000\"/>");
    EXPECT_NE(error.find("attribute refresh-delay too big: 3000000000 (max 2147483647)"), std::string::npos) << error;
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
