// The preset search bar and its drop-down of filter values over a real browser controller and a
// temporary database: what a search offers, applying a value, Return, the keyboard selection,
// the spoken texts, and GUIs that lack a piece.

#include "jucecorvanelib/src/PresetBrowserViews/tests/helpers/SearchGui.h"

#include "jucecorvanelib/src/DeclarativeUI/GLRenderState.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"

#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

using Names = std::vector<std::string>;

// Exercises the same search without a window: handlers are called directly, so no test here
// depends on keyboard focus. Search enters a text and waits out the bar's delay, after which the
// dialog's items, the selected filters and the recorded signals are compared. Signals gather in
// mEmitted until TakeEmitted fetches them, so a test records what it needs first and drops the
// search's own reports before the step it checks. Tests that need a different GUI build use the
// SearchGui fixture directly.
class SearchTest : public SearchGui
{
protected:
    void SetUp() override { ASSERT_EQ(BuildSearch(), ""); }

    void Click(SearchResultComponent& item)
    {
        // A value is applied on the press, so no release is sent.
        item.mouseDown(DeclarativeUI::MouseOn(item, {5, 5}, {5, 5}, juce::ModifierKeys::leftButtonModifier));
    }
    bool Press(int code) { return Bar().keyPressed(juce::KeyPress(code, {}, 0)); }
    /// Return in the text, and the wait for its report.
    void Return(std::size_t validations)
    {
        // The count runs over everything recorded since the last TakeEmitted, so a second Return
        // in one test passes 2. "FilterValidatedVoid" must be recorded beforehand, or the wait
        // runs to its end; a timeout is not reported here, and the checks after the call have to
        // catch it.
        Bar().textEditorReturnKeyPressed(Bar().GetEditor());
        PumpUntil([&] {
            return static_cast<std::size_t>(std::count(mEmitted.begin(), mEmitted.end(), "FilterValidatedVoid")) >=
                   validations;
        });
    }
};

TEST_F(SearchTest, ASearchOffersAFewValuesOfEachKindUnderTheBar)
{
    SearchResultDialog& dialog = Dialog();
    EXPECT_EQ(dialog.getParentComponent(), &mRoot) << "re-parented under the root";
    EXPECT_EQ(dialog.Text().GetLayoutMode(), TextDrawable::kFitted) << "its own text is fitted";
    EXPECT_FALSE(dialog.IsShown());

    // The upper-case text finds "Keys", so matching ignores case.
    ASSERT_TRUE(Search("KEYS")) << "shown after the delay";
    EXPECT_EQ(RowTexts(1), (Names{"Keys", "Keys2", "Keys3"})) << "at most three types";
    EXPECT_EQ(RowTexts(2).size(), 2u) << "at most two subtypes";
    EXPECT_EQ(RowTexts(3), (Names{"Keys A", "Keys B", "Keys C"})) << "at most three styles";
    EXPECT_EQ(RowTexts(4).size(), 2u) << "at most two banks";
    for (int row : {0, 5, 6, 7})
        EXPECT_TRUE(RowTexts(row).empty()) << "row " << row << " is never searched";
    EXPECT_EQ(dialog.getBounds(), juce::Rectangle<int>(0, 90, 400, 4 * 45)) << "under the bar, four rows high";
    for (int row = 0; row < 8; ++row)
        EXPECT_EQ(mBuilder->FindComponent(SearchResultDialog::kZoneNames[static_cast<std::size_t>(row)])->isVisible(),
                  row >= 1 && row <= 4)
            << row;
    const SearchResultComponent& first = *dialog.GetItems().front();
    EXPECT_EQ(first.getName(), "Type Keys Filter Result");
    EXPECT_EQ(first.getTitle(), "Filter by type : Keys. Press Enter to add this filter");
    // Four characters of "Keys" at 16 each plus 30 make 94.
    EXPECT_EQ(first.getWidth(), 16 * 4 + 30);
    EXPECT_EQ(first.GetBounds(), first.getLocalBounds().toFloat()) << "drawn over the whole item";
    EXPECT_EQ(first.Text().GetBounds(), first.getLocalBounds().toFloat());
    EXPECT_EQ(first.Text().GetTextColour(), juce::Colour(0xFFEEEEEEu));
    // The index an item carries must equal its place in the list, as the selection and ApplyResult
    // both address values by that number.
    for (std::size_t i = 0; i < dialog.GetItems().size(); ++i)
        EXPECT_EQ(dialog.GetItems()[i]->GetIndex(), i);

    ASSERT_TRUE(Search("o'brien"));
    EXPECT_EQ(RowTexts(1), (Names{"O'Brien Keys"})) << "the quote is bound, not written into the query";
    EXPECT_EQ(dialog.getHeight(), 45) << "the height follows the rows shown";

    ASSERT_TRUE(Search("lead"));
    EXPECT_EQ(RowTexts(1), (Names{"Lead", "Lead2"})) << "a value reaching the row's end is dropped, later ones tried";

    // Search succeeds for an empty text although the dialog ends up hidden, so its result does not
    // simply mean that values are shown.
    ASSERT_TRUE(Search(""));
    EXPECT_FALSE(dialog.isVisible()) << "erased: hidden";
    Bar().GetEditor().setText("zzz", true);
    // The condition is never met, so this pumps for the full timeout. That something does not
    // appear can't be awaited, and the bar's delay has to pass before the check means anything.
    PumpUntil([] { return false; });
    EXPECT_FALSE(dialog.IsShown()) << "nothing matches: hidden";
}

TEST_F(SearchTest, AnAppliedValueTogglesTheFilterAndEmptiesTheSearch)
{
    Record<int>(Bar(), "FilterValidated");
    Record<>(Bar(), "FilterValidatedVoid");
    Record<>(Bar(), "SearchChanged");
    ASSERT_TRUE(Search("keys"));
    // Typing has already reported a changed search; dropping that leaves just what the click
    // emits.
    TakeEmitted();
    Click(*Dialog().GetItems()[1]);
    EXPECT_EQ(browser->types.selected, (std::set<std::string>{"Keys2"}));
    EXPECT_EQ(TakeEmitted(), (Names{"FilterValidated 1", "FilterValidated 0", "FilterValidatedVoid", "SearchChanged"}))
        << "validated, then the empty search reported at once";
    EXPECT_EQ(Bar().GetText(), "");
    EXPECT_FALSE(Dialog().IsShown());
    EXPECT_EQ(panel.calls.back(), "FocusResultListFirstRow");
    EXPECT_EQ(Strip().GetShownNames(), (std::set<std::string>{"Keys2"}));

    ASSERT_TRUE(Search("keys"));
    EXPECT_FALSE(Dialog().HasSelection()) << "a new search starts without a selection";
    // A value whose filter is in effect gets its own text colour, while its neighbour keeps the
    // normal one.
    EXPECT_EQ(Dialog().GetItems()[1]->Text().GetTextColour(), juce::Colour(0xFFFF3300u)) << "in effect";
    EXPECT_EQ(Dialog().GetItems()[0]->Text().GetTextColour(), juce::Colour(0xFFEEEEEEu));
    Click(*Dialog().GetItems()[1]);
    EXPECT_TRUE(browser->types.selected.empty()) << "applied again: taken back";

    // The two nearest indexes outside the valid range, one below 0 and one past the last item, are
    // refused with false.
    EXPECT_FALSE(Bar().ApplyResult(-1));
    EXPECT_FALSE(Bar().ApplyResult(static_cast<std::int64_t>(Dialog().GetItems().size())));
}

TEST_F(SearchTest, ReturnAppliesTheKeyboardSelectionElseValidatesTheText)
{
    Record<>(Bar(), "FilterValidatedVoid");
    // Validating the text makes the first result current, so the model needs one result with a
    // path for the second half of the test.
    browser->GetModel().results.resize(1);
    browser->GetModel().results[0].filePath = tree.Path("p0.preset");

    ASSERT_TRUE(Search("keys"));
    // The key goes to the bar, which passes it on to the dialog; the first value becomes the
    // selection while the text stays the target of Return.
    EXPECT_TRUE(Press(juce::KeyPress::downKey));
    ASSERT_TRUE(Dialog().HasSelection());
    Return(1);
    EXPECT_EQ(browser->types.selected, (std::set<std::string>{"Keys"})) << "the selection applied";
    EXPECT_TRUE(manager.requests.empty()) << "without validating the text";

    // The new search has no selection, so this Return takes the other branch: the text is
    // validated and one request reaches the manager.
    ASSERT_TRUE(Search("keys"));
    Return(2);
    EXPECT_FALSE(Dialog().IsShown());
    EXPECT_EQ(browser->types.selected, (std::set<std::string>{"Keys"})) << "nothing applied";
    EXPECT_EQ(manager.requests.size(), 1u) << "the first result becomes current";
    EXPECT_EQ(panel.calls.back(), "FocusResultListFirstRow");
}

TEST_F(SearchTest, TheArrowsWalkTheValuesRowByRow)
{
    ASSERT_TRUE(Search("keys"));
    SearchResultDialog& dialog = Dialog();
    const auto key = [&](int code) { return dialog.keyPressed(juce::KeyPress(code, {}, 0)); };
    struct Step
    {
        int code;
        bool selected;
        std::size_t index;
    };
    // Rows: types 0..2, subtypes 3..4, styles 5..7, banks 8..9.
    const Step steps[] = {
        {juce::KeyPress::downKey, true, 0}, {juce::KeyPress::rightKey, true, 1}, {juce::KeyPress::downKey, true, 3},
        {juce::KeyPress::downKey, true, 5}, {juce::KeyPress::leftKey, true, 4},  {juce::KeyPress::upKey, true, 0},
        {juce::KeyPress::downKey, true, 3}, {juce::KeyPress::downKey, true, 5},  {juce::KeyPress::downKey, true, 8},
        {juce::KeyPress::downKey, true, 9}, {juce::KeyPress::upKey, true, 5},    {juce::KeyPress::upKey, true, 3},
        {juce::KeyPress::upKey, true, 0},   {juce::KeyPress::upKey, false, 0},
    };
    for (const Step& step : steps)
    {
        EXPECT_TRUE(key(step.code));
        // Each step starts from the selection the previous one left, so the first wrong state ends
        // the test.
        ASSERT_EQ(dialog.HasSelection(), step.selected) << step.code;
        // The index in the last step is a filler; without a selection there is none to compare.
        if (step.selected)
        {
            EXPECT_EQ(dialog.GetSelectedIndex(), step.index) << step.code;
        }
    }
    // Without a window nothing takes the focus, so nothing put the values away.
    ASSERT_TRUE(dialog.IsShown());

    // A held modifier hands the arrows to the bar: the selection stays put.
    EXPECT_TRUE(key(juce::KeyPress::downKey));
    for (const juce::ModifierKeys mods :
         {juce::ModifierKeys(juce::ModifierKeys::shiftModifier), juce::ModifierKeys(juce::ModifierKeys::ctrlModifier),
          juce::ModifierKeys(juce::ModifierKeys::altModifier)})
    {
        for (const int code :
             {juce::KeyPress::rightKey, juce::KeyPress::leftKey, juce::KeyPress::downKey, juce::KeyPress::upKey})
        {
            // The return value is left unchecked; what counts is that the selection survives all
            // twelve combinations of modifier and arrow.
            dialog.keyPressed(juce::KeyPress(code, mods, 0));
            ASSERT_TRUE(dialog.HasSelection()) << code << " with " << mods.getRawFlags();
            EXPECT_EQ(dialog.GetSelectedIndex(), 0u) << code << " with " << mods.getRawFlags();
        }
    }
    // The same arrow without a modifier does clear the selection, which shows that the loop's keys
    // were held back by their modifiers.
    EXPECT_TRUE(key(juce::KeyPress::upKey));
    ASSERT_FALSE(dialog.HasSelection());

    // The selection is made again, because the colours below need one value selected and one not.
    EXPECT_TRUE(key(juce::KeyPress::downKey));
    const juce::Colour hover(0xFF4080FFu);
    EXPECT_EQ(dialog.GetItems()[0]->Background().GetColour(), hover) << "the selection drawn in the hover colour";
    EXPECT_EQ(dialog.GetItems()[1]->Background().GetColour(), juce::Colour(0xFF505050u));
    EXPECT_TRUE(Press(juce::KeyPress::upKey)) << "up in the bar is swallowed";
    EXPECT_TRUE(Press(juce::KeyPress::escapeKey));
    EXPECT_FALSE(dialog.IsShown()) << "Escape hides";
    // The items outlive the hiding, so their colours can still be read. This white differs from
    // the 0xFFEEEEEE that a value has when it is first offered.
    EXPECT_EQ(dialog.GetItems()[0]->Text().GetTextColour(), juce::Colour(0xFFFFFFFFu))
        << "the selected value gets the dialog's text colour back";
}

TEST_F(SearchTest, EscapeInTheEditorHidesTheValuesAndKeepsTheText)
{
    ASSERT_TRUE(Search("keys"));
    // Calls the editor's listener callback, a different way in than Escape through the bar's
    // keyPressed.
    Bar().textEditorEscapeKeyPressed(Bar().GetEditor());
    EXPECT_FALSE(Dialog().IsShown());
    // The editor's content and the text the bar keeps are read separately, since both have to
    // survive.
    EXPECT_EQ(Bar().GetEditor().getText().toStdString(), "keys");
    EXPECT_EQ(Bar().GetText(), "keys");
}

// A press on the bar offers the values of its text again; with no text it leaves the dialog as
// it is.
TEST_F(SearchTest, APressOnTheBarOffersTheValuesOfItsText)
{
    struct Case
    {
        const char* text;
        bool shownBefore;
        bool shownAfter;
    };
    for (const Case c : {Case{"keys", false, true}, Case{"", true, true}, Case{"", false, false}})
    {
        // Clearing both copies of the text makes "keys" a change again in each round, without
        // which the bar would not search. The editor is set without a notification and the refresh
        // timer is stopped, so the clearing causes no search of its own.
        Bar().GetEditor().setText("", false);
        Bar().SetTextBoxText("");
        Bar().stopTimer(SmartSearchBar::kRefreshTimer);
        ASSERT_TRUE(Search("keys"));
        if (!c.shownBefore)
        {
            Dialog().HideResults();
        }
        // The case's text is put in silently as well. That is how the second case gets a dialog
        // still shown over an empty text, a state that ordinary typing would end by hiding it.
        Bar().GetEditor().setText(c.text, false);
        Bar().SetTextBoxText(c.text);
        Bar().stopTimer(SmartSearchBar::kRefreshTimer);
        // Confirms the starting state, so that a wrong result after the press can be put down to
        // the press.
        ASSERT_EQ(Dialog().IsShown(), c.shownBefore);
        Bar().mouseDown(DeclarativeUI::MouseOn(Bar(), {5, 5}, {5, 5}, juce::ModifierKeys::leftButtonModifier));
        EXPECT_EQ(Dialog().IsShown(), c.shownAfter) << "\"" << c.text << "\" " << c.shownBefore;
    }
}

// "search-result-width" sets the dialog's width in place of the bar's; the arrows step over the
// values whose right edge lies beyond it.
TEST_F(SearchGui, AGivenResultWidthNarrowsTheDialogAndTheArrowsSkipWhatLiesBeyond)
{
    // Built on SearchGui because SearchTest's SetUp would already have built the GUI without this
    // attribute.
    ASSERT_EQ(BuildSearch("search-result-width=\"120\""), "");
    ASSERT_TRUE(Search("keys"));
    SearchResultDialog& dialog = Dialog();
    EXPECT_EQ(dialog.getWidth(), 120) << "not the bar's 400";
    const auto& items = dialog.GetItems();
    ASSERT_GE(items.size(), 3u);
    ASSERT_LE(items.front()->getRight(), 120);
    // The arrows' skipping is tested only if the first value alone fits. "Keys" takes 94 of the
    // 120, while "Keys A" by the same rule needs 16 * 6 + 30 = 126, too much even at the start of
    // a row.
    for (std::size_t i = 1; i < items.size(); ++i)
    {
        ASSERT_GT(items[i]->getRight(), 120) << items[i]->getName();
    }
    const auto key = [&](int code) { return dialog.keyPressed(juce::KeyPress(code, {}, 0)); };
    EXPECT_TRUE(key(juce::KeyPress::downKey));
    EXPECT_TRUE(key(juce::KeyPress::rightKey));
    // Right passes over the values beyond the edge, and when the list runs out it stays on the
    // last one although that one does not fit either.
    EXPECT_EQ(dialog.GetSelectedIndex(), items.size() - 1) << "no later value fits: the last one";
    EXPECT_TRUE(key(juce::KeyPress::leftKey));
    // Left skips in the same way and stops at index 0, the one value that fits.
    EXPECT_EQ(dialog.GetSelectedIndex(), 0u) << "back over every value beyond the edge";
}

// Any relayout of the dialog, and closing it, hides the values.
TEST_F(SearchTest, ARelayoutOrACloseHidesTheValues)
{
    SearchResultDialog& dialog = Dialog();
    ASSERT_TRUE(Search("keys"));
    // Called with no change of size: the relayout itself is enough to hide the values.
    dialog.UpdateChildrenBounds();
    EXPECT_FALSE(dialog.IsShown());
    EXPECT_FALSE(dialog.isVisible());
    // Hiding leaves "keys" in the bar, so the same text again would not start a search.
    ASSERT_TRUE(Search("key")) << "a new text";
    dialog.CloseComponent();
    EXPECT_FALSE(dialog.IsShown());
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(SearchTest, TheSpokenTextsFollowTheFiltersInEffect)
{
    SmartSearchBarPresetBrowser& bar = Bar();
    // The two blanks belong to the expected text: the strip exists but lists nothing. Without a
    // strip, further down, the text has a single blank.
    EXPECT_EQ(bar.GetActiveFiltersText(), "Currently  no active filters.");
    bar.UpdateEditorTitle();
    EXPECT_EQ(bar.GetEditor().getTitle(), "Search editor, Currently  no active filters. Type in to search presets then "
                                          "press Enter to apply filter, use arrow keys to select filters or tab to "
                                          "exit the editor. ");
    // The filters are spoken in the order in which they were switched on, each followed by a comma
    // and a blank, the last one too.
    browser->types.ToggleItem("Keys", true, true);
    browser->types.ToggleItem("Warm", true, true);
    EXPECT_EQ(bar.GetActiveFiltersText(), "Currently 2 Active filters : Keys, Warm, ");
    bar.SetTextBoxText("ab");
    // The title is composed when this is called, so it is called again after the filters and the
    // text have changed. With a text present, the hint names it in place of the invitation to
    // type.
    bar.UpdateEditorTitle();
    EXPECT_EQ(bar.GetEditor().getTitle(), "Search editor, Currently 2 Active filters : Keys, Warm,  Press Enter to "
                                          "filter by current name : ab, type in to change it, use arrow keys to "
                                          "select filters or tab to exit the editor. ");
    // Taking the focus refreshes the bar's own title, which carries the same filter summary as the
    // editor's.
    bar.focusGained(juce::Component::focusChangedDirectly);
    EXPECT_EQ(bar.getTitle(), "Preset Searchbar : Currently 2 Active filters : Keys, Warm, ");

    // A GUI without the active-filters view.
    IActiveFiltersView* const strip = std::exchange(browser->GetActiveFilters().view, nullptr);
    EXPECT_EQ(bar.GetActiveFiltersText(), "Currently no active filters.");
    browser->GetActiveFilters().view = strip;
}

TEST_F(SearchGui, AGuiWithoutAPieceIsReportedAndTheKeyIsLeftAlone)
{
    // The digits name the rows to build and leave out 6, so one result row can't be found.
    EXPECT_EQ(BuildSearch("", "", "0123457"), "SearchResultDialog not all mandatory Results component have been found.");
    {
        // A result row whose zone is missing.
        std::string dialog = SearchResultDialogXml();
        const std::string zone = std::string("title=\"") + SearchResultDialog::kZoneNames[7] + "\"";
        // Retitling the last zone hides it from the lookup by name while all result rows remain.
        // If the title were not in the markup, find would give npos and replace would throw.
        dialog.replace(dialog.find(zone), zone.size(), "title=\"Artist Elsewhere\"");
        EXPECT_EQ(Build(dialog), "SearchResultDialog not all mandatory Zones component have been found.");
    }
    {
        const std::string error = Build(
            "<smartsearchbarpresetbrowser title=\"searchbar\" x=\"0\" y=\"0\" w=\"400\" h=\"30\"/>");
        // The message is searched for as a part of the error, as the build may put more text
        // around it.
        EXPECT_NE(error.find("Mandatory component SearchResultDialog not found."), std::string::npos) << error;
        // A label carrying the dialog's title is found by name but has another type, which is
        // reported apart from a missing one.
        const std::string wrong = Build(
            "<label title=\"SearchResultDialog\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>"
            "<smartsearchbarpresetbrowser title=\"searchbar\" x=\"0\" y=\"0\" w=\"400\" h=\"30\"/>");
        EXPECT_NE(wrong.find("Mandatory component SearchResultDialog has wrong type."), std::string::npos) << wrong;
    }
    // Here the GUI builds in full and the piece goes missing afterwards, so the gap shows when a
    // key arrives and not during the build.
    ASSERT_EQ(BuildSearch(), "");
    panel.resultList = false;
    LogCapture log({"gui"});
    // False leaves the key unused for others to handle. The log capture has to exist before the
    // key, or the message would be missed.
    EXPECT_FALSE(Bar().keyPressed(juce::KeyPress(juce::KeyPress::downKey, {}, 0)));
    EXPECT_TRUE(log.Contains("Missing components in SmartSearchBarPresetBrowser::keyPressed."));

    // Without a preset manager the next builds have no browser controller, and the dialog and the
    // bar each report that themselves.
    mPresetManager = nullptr;
    EXPECT_EQ(Build("<search-result-dialog title=\"SearchResultDialog\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>"),
              "The preset Browser Controller hasn't been created yet");
    EXPECT_EQ(Build("<smartsearchbarpresetbrowser title=\"searchbar\" x=\"0\" y=\"0\" w=\"400\" h=\"30\"/>"),
              "The preset Browser Controller hasn't been created yet");
    // Written out as a try block because the message is checked too; ADD_FAILURE covers the case
    // that nothing is thrown.
    try
    {
        SearchFilters::GetFilterCategoryName(9);
        ADD_FAILURE() << "kind 9 has no name";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "Invalid filter type conversion.");
    }
    EXPECT_EQ(SearchFilters::GetFilterCategoryName(6), "Store (Preset)");
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

// Applying a value empties the search at once: the base reports the empty text as well.
TEST_F(SearchTest, AnAppliedValueReportsTheEmptiedSearch)
{
    Record<int>(Bar(), "IsEmpty");
    Record<>(Bar(), "SearchChanged");
    Record<const std::string&>(Bar(), "SearchChangedString");
    ASSERT_TRUE(Search("keys"));
    TakeEmitted();
    ASSERT_TRUE(Bar().ApplyResult(0));
    // The string signal ends in a blank because its argument, the emptied text, is recorded after
    // the name.
    EXPECT_EQ(TakeEmitted(), (Names{"IsEmpty 1", "IsEmpty 1", "SearchChanged", "SearchChangedString "}))
        << "the emptied text reports itself, the clearing says so again, then the empty search is reported";
}

// The bar taking the focus puts the shown values away.
TEST_F(SearchTest, TheBarTakingTheFocusHidesTheValues)
{
    ASSERT_TRUE(Search("keys"));
    // Without a window no focus arrives by itself, so the callback is called by hand.
    Bar().focusGained(juce::Component::focusChangedDirectly);
    EXPECT_FALSE(Dialog().IsShown());
    EXPECT_FALSE(Dialog().isVisible());
}

// How a value looks in its row, at the UI scales 1 and 2, and what the binding fixed on the rows,
// the zones and the dialog.
TEST_F(SearchTest, TheValuesTakeTheirLookFromTheDialogAtItsScale)
{
    SearchResultDialog& dialog = Dialog();
    EXPECT_TRUE(dialog.isAlwaysOnTop());
    for (std::size_t r = 0; r < SearchResultDialog::kZoneNames.size(); ++r)
    {
        for (const char* name : {SearchResultDialog::kResultRowNames[r], SearchResultDialog::kZoneNames[r]})
        {
            auto* part = dynamic_cast<DeclarativeUI::SmartComponent*>(mBuilder->FindComponent(name));
            ASSERT_NE(part, nullptr) << name;
            // Rows and zones are mere containers; refusing the focus leaves it to the values
            // inside them.
            EXPECT_FALSE(part->getWantsKeyboardFocus()) << name;
        }
        auto* row = dynamic_cast<DeclarativeUI::SmartComponent*>(
            mBuilder->FindComponent(SearchResultDialog::kResultRowNames[r]));
        // The cast picks withAlpha's 8-bit overload, as a plain 0 would be ambiguous with the
        // float one. Alpha 0 lets the dialog's background show through the row.
        EXPECT_EQ(row->Background().GetColour(), juce::Colours::white.withAlpha(static_cast<juce::uint8>(0))) << r;
    }

    DeclarativeUI::GLRenderState state;
    for (float scale : {1.0f, 2.0f})
    {
        state.mUIScale = scale;
        // The dialog keeps a pointer to this local state, so the pointer is cleared at the end,
        // before the state goes out of scope.
        dialog.SetRenderState(&state);
        // A new text each time: the bar searches only when its text changes.
        ASSERT_TRUE(Search(scale == 1.0f ? "keys" : "KEYS")) << scale;
        SearchResultComponent& item = *dialog.GetItems().at(0);
        const int w = 16 * 4 + 30;
        // Reads the value through the attribute's registered getter, the way a declared attribute
        // is accessed, and not through a member of the item.
        const auto attribute = [&](const char* name) {
            return item.GetAttributesDescription().GetAttributeInfo(name).mGetter(item).ToInt64();
        };
        struct Case
        {
            const char* name;
            std::int64_t value;
        };
        // These layout values are the same at both scales: the minimum width stays 94 at scale 2.
        for (const Case& c : {Case{"align-self", 3}, Case{"flex-margin-right", 10}, Case{"max-height", 45},
                              Case{"min-width", w}})
        {
            EXPECT_EQ(attribute(c.name), c.value) << c.name << " at " << scale;
        }
        if (scale == 1.0f)
        {
            EXPECT_EQ(item.getHeight(), 45) << "the row's layout keeps the item's height";
        }
        // The font and corner sizes do follow the scale: 28 and 10 at scale 1 become 56 and 20 at
        // scale 2.
        EXPECT_FLOAT_EQ(item.Text().GetFontSize(), scale * 28.0f);
        EXPECT_EQ(item.GetRoundedCorners(), 15) << scale;
        EXPECT_FLOAT_EQ(item.GetRoundedCornersSize(), scale * 10.0f);
    }
    dialog.HideResults();
    dialog.SetRenderState(nullptr);
}

// A screen reader sees each value as a button, and pressing it applies the value like a click.
TEST_F(SearchTest, AValueIsASpokenButtonWhosePressAppliesIt)
{
    ASSERT_TRUE(Search("keys"));
    SearchResultComponent& first = *Dialog().GetItems()[0];
    // The handler is created directly, since there is no window through which a screen reader
    // could ask for it.
    const std::unique_ptr<juce::AccessibilityHandler> handler = first.createAccessibilityHandler();
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->getRole(), juce::AccessibilityRole::button);
    // True means that a press action is registered on the handler; the checks after it show that
    // it had a click's effect.
    EXPECT_TRUE(handler->getActions().invoke(juce::AccessibilityActionType::press));
    EXPECT_EQ(browser->types.selected, (std::set<std::string>{"Keys"})) << "the pressed value is an active filter";
    EXPECT_EQ(Strip().GetShownNames(), (std::set<std::string>{"Keys"}));
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
