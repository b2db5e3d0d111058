// The filter list's selection and its reports: which names count as selected, the named slots
// and signals, clicks, recorded changes, and a list driven by a real browser controller over a
// temporary database.

#include "jucecorvanelib/src/PresetBrowserViews/EditableButton.h"
#include "jucecorvanelib/src/PresetBrowserViews/SimpleFilledComponent.h"
#include "jucecorvanelib/src/PresetBrowserViews/tests/helpers/ViewsGui.h"
#include "jucecorvanelib/src/widgets/lists/ZoomableComponent.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/PresetBrowserViews/PresetBrowserViews.h"
#include "jucecorvanelib/src/PresetBrowser/tests/helpers/BrowserTestHelpers.h"
#include "jucecorvanelib/src/PresetBrowser/tests/helpers/PresetTreeHelpers.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

using Names = std::vector<std::string>;

// Fixture for the list tests: it builds a list from markup, reads item visibility and toggle state
// back as vectors, and sends presses straight to an item. Signals named in Record are collected as
// text, and TakeEmitted hands over what was collected since the last call, so each check sees only
// the reports of the calls just before it.
class SelectionTest : public ViewsGui
{
protected:
    // The attributes are spliced in after a fixed 300 by 20 geometry, so a test states only what
    // it varies. Each call uses the title L again; tests that build several lists finish with one
    // before building the next.
    SimpleFilledComponent& List(const std::string& attributes)
    {
        return BuildView<SimpleFilledComponent>("<simplefilledcomponent title=\"L\" x=\"0\" y=\"0\" w=\"300\" h=\"20\" "
                                                "item-h=\"20\" " +
                                                    attributes + "/>",
                                                "L");
    }
    // Entry i belongs to slot i, so comparing the whole vector also catches a wrong item count.
    // GetItemCount covers the slots in use and not the spares left over from a longer fill.
    static std::vector<bool> Visible(const SimpleFilledComponent& list)
    {
        std::vector<bool> shown;
        for (std::size_t i = 0; i < list.GetItemCount(); ++i)
            shown.push_back(list.GetItem(i)->isVisible());
        return shown;
    }
    static std::vector<bool> States(const SimpleFilledComponent& list)
    {
        std::vector<bool> on;
        for (std::size_t i = 0; i < list.GetItemCount(); ++i)
            on.push_back(list.GetItem(i)->GetToggleState());
        return on;
    }
    /// A press and a release on the item (items toggle on the press).
    static void Click(juce::Component& item, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        const auto event = DeclarativeUI::MouseOn(item, {5, 5}, {5, 5}, mods);
        item.mouseDown(event);
        // The release stays at the point of the press, so the pair is a plain click and not a
        // drag.
        item.mouseUp(event.withNewPosition(juce::Point<float>(5, 5)));
    }
    // A report is kept as the signal's name followed by its arguments: AddOrRemoveNames with B and
    // 1 reads "AddOrRemoveNames B 1". An empty text argument leaves a trailing space, as in
    // "SelectedNames ".
    void RecordAll(SimpleFilledComponent& list)
    {
        Record<const std::string&, int>(list, "AddOrRemoveNames");
        Record<const std::string&>(list, "SelectedNames");
        Record<>(list, "ElementClicked");
        Record<const std::string&>(list, "ElementClickedString");
        Record<>(list, "LastAdditionalElementClicked");
    }
};

// A hover set from outside (the controller keyboard walking a list) marks one item at a time
// and is cleared on request; indexes outside the slots change nothing.
TEST_F(SelectionTest, AnOutsideHoverMarksOneItemAtATime)
{
    SimpleFilledComponent& list = List("elem-by-row=\"3\"");
    // The first flag switches the recording of name changes, which is off here;
    // RecordingKeepsTheLastChangeOfEachName covers it when on.
    list.FillWithNames({"a", "b", "c"}, false, true);
    const auto hovered = [&list] {
        std::vector<bool> marked;
        for (std::size_t i = 0; i < list.GetItemCount(); ++i)
            marked.push_back(list.GetItem(i)->IsHovered());
        return marked;
    };
    // The steps run in order on one list without a reset, so each expected vector depends on the
    // steps before it.
    struct Case
    {
        std::function<void()> action;
        std::vector<bool> marked;
    };
    // Hovering slot 2 takes the mark away from slot 0. Indexes 7 and -1 lie outside the three
    // slots and leave the mark on slot 2, and the second clear shows that clearing with no mark
    // set is harmless.
    const Case cases[] = {
        {[&list] { list.HoverItem(0, 0.0f); }, {true, false, false}},
        {[&list] { list.HoverItem(2, 0.0f); }, {false, false, true}},
        {[&list] { list.HoverItem(7, 0.0f); }, {false, false, true}},
        {[&list] { list.HoverItem(-1, 0.0f); }, {false, false, true}},
        {[&list] { list.ClearHoveredItem(); }, {false, false, false}},
        {[&list] { list.ClearHoveredItem(); }, {false, false, false}},
    };
    int step = 0;
    for (const Case& c : cases)
    {
        c.action();
        EXPECT_EQ(hovered(), c.marked) << "step " << step;
        ++step;
    }
}

// A hovered item out of sight scrolls the list's zoomable view toward it; an item in sight, or an
// index that is not a slot, leaves the view where it is.
TEST_F(SelectionTest, AHoveredItemScrollsTheZoomableViewTowardIt)
{
    // The markup must build without an error text before the lookups below mean anything. The view
    // is 40 high and shows one item of height 20 per row, so ten names overflow it several times
    // over.
    ASSERT_EQ(Build("<zoomablecomponent title=\"Z\" x=\"0\" y=\"0\" w=\"100\" h=\"40\" attached_comp=\"L\" "
                    "zooming=\"0\"><simplefilledcomponent title=\"L\" x=\"0\" y=\"0\" w=\"100\" h=\"20\" "
                    "item-h=\"20\" elem-by-row=\"1\"/></zoomablecomponent>"),
              "");
    auto& list = Find<SimpleFilledComponent>("L");
    juce::Viewport& view = Find<ZoomableComponent>("Z").GetViewport();
    list.FillWithNames({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}, false, true);
    // These three checks keep the cases from passing for the wrong reason: the view must hold this
    // list, the list must be taller than the view, and item 8 must start below the visible part.
    ASSERT_EQ(view.getViewedComponent(), &list);
    ASSERT_GT(list.getHeight(), view.getMaximumVisibleHeight());
    ASSERT_GT(list.GetItem(8)->getY(), view.getMaximumVisibleHeight()) << "out of sight";
    // The order of the cases matters, since the view is never reset. Item 1 is above the view only
    // because hovering item 8 scrolled down first; run alone, that case would not move anything.
    const struct
    {
        const char* label;
        int index;
        int direction; ///< of the view's top: -1 up, 0 stays, 1 down
    } cases[] = {
        {"an item in sight", 0, 0},
        {"an item below the view", 8, 1},
        {"not a slot", 50, 0},
        {"an item above the view", 1, -1},
    };
    for (const auto& c : cases)
    {
        const int before = view.getViewPositionY();
        list.HoverItem(c.index, 0.0f);
        const int after = view.getViewPositionY();
        // The two comparisons reduce the movement to its sign: a move from 0 to 120 gives 1 - 0 =
        // 1, a move back gives 0 - 1 = -1, and no move gives 0. Only the direction is fixed by the
        // test, not the distance.
        EXPECT_EQ((after > before) - (after < before), c.direction) << c.label << ": " << before << " -> " << after;
    }
}

TEST_F(SelectionTest, DuplicatesCollapseAndTheLastElementIsNeverSelected)
{
    // The last element takes a slot of its own after the names, so the three names below fill
    // slots 0 to 2 and "All" sits in slot 3.
    SimpleFilledComponent& list = List("elem-by-row=\"4\" last-element=\"1\" last-element-name=\"All\"");
    list.FillWithNames({"Bass", "Keys", "Keys"}, false, true);
    // Both "Keys" slots and the last element are switched on. The two equal names must come back
    // as one, and "All" must not come back although its item is on.
    for (std::size_t i : {1u, 2u, 3u})
        list.GetItem(i)->SetToggleState(true);
    EXPECT_EQ(list.GetSelectedNames(), (Names{"Keys"}));
    EXPECT_TRUE(list.IsNameSelected("Keys"));
    EXPECT_FALSE(list.IsNameSelected("All"));
    EXPECT_EQ(list.GetShownNames(), (std::set<std::string>{"Bass", "Keys"}));
}

TEST_F(SelectionTest, ASpareSlotLeftOnIsNoLongerSelected)
{
    SimpleFilledComponent& list = List("elem-by-row=\"4\"");
    list.FillWithNames({"Bass", "Keys", "Pad"}, false, true);
    // With false the list changes its selection without reporting it; with true it emits
    // SelectedNames.
    list.SetSelectedNames({"Bass", "Pad"}, false);
    // The shorter fill uses two slots and leaves the third as a spare. That item can still be
    // reached by its index and is still on, so the selection has to be read from the slots in use
    // and not from every item that exists.
    list.FillWithNames({"Bass", "Keys"}, false, true);
    ASSERT_TRUE(list.GetItem(2)->GetToggleState()) << "the spare keeps its state";
    EXPECT_EQ(list.GetSelectedNames(), (Names{"Bass"})) << "a name the list no longer holds";
    EXPECT_FALSE(list.IsNameSelected("Pad"));
}

TEST_F(SelectionTest, ADoubleClickOnAnItemReachesTheListsListeners)
{
    struct Listener : DeclarativeUI::ISmartComponentListener
    {
        // Each sender is appended, so the comparison below checks who reported and also that it
        // happened exactly once.
        void onSmartComponentDoubleClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&) override
        {
            from.push_back(component);
        }
        std::vector<DeclarativeUI::SmartComponent*> from;
    } listener;
    SimpleFilledComponent& list = List("elem-by-row=\"4\"");
    list.FillWithNames({"Bass", "Keys"}, false, true);
    list.AddListener(&listener);
    EditableButton& item = *list.GetItem(1);
    item.mouseDoubleClick(DeclarativeUI::MouseOn(item, {5, 5}, {5, 5}));
    // The listener is a local object while the list is held outside this body, so it must be taken
    // off before it goes out of scope.
    list.RemoveListener(&listener);
    EXPECT_EQ(listener.from, std::vector<DeclarativeUI::SmartComponent*>{&list}) << "told as the list's own";
}

TEST_F(SelectionTest, TheNameSlotsChangeTheViewOnly)
{
    SimpleFilledComponent& list = List("elem-by-row=\"4\"");
    Record<const std::string&>(list, "SelectedNames");
    // There is no item "b" to select, yet asking for a report still yields one, with an empty text
    // after the signal's name.
    list.SetSelectedNames({"b"}, true);
    EXPECT_EQ(TakeEmitted(), (Names{"SelectedNames "})) << "a list without items reports its empty selection";
    struct Step
    {
        const char* slot;
        const char* text;
        Names names;
        std::vector<bool> on;
    };
    // The steps build on each other. The fill slot drops empty parts, so "A,B,,C," gives three
    // names, and switches every one on. The selection slot replaces the earlier selection and does
    // not trim: in "A, B" the second part is " B", which matches no item, so only A is on.
    const Step steps[] = {
        {"FillWithNames", "A,B,,C,", {"A", "B", "C"}, {true, true, true}},
        {"SelectedNames", "A, B", {"A", "B", "C"}, {true, false, false}},
        {"SelectedNames", "C,A", {"A", "B", "C"}, {true, false, true}},
        {"SelectedNames", "", {"A", "B", "C"}, {false, false, false}},
        {"FillWithNames", "", {}, {}},
    };
    for (const Step& step : steps)
    {
        CallSlot<const std::string&>(list, step.slot, std::string(step.text));
        Names shown;
        for (std::size_t i = 0; i < list.GetItemCount(); ++i)
            shown.push_back(list.GetItem(i)->GetText());
        EXPECT_EQ(shown, step.names) << step.slot << " '" << step.text << "'";
        EXPECT_EQ(States(list), step.on) << step.slot << " '" << step.text << "'";
    }
    // Reports are read once after all the steps, so a stray one from any step would fail here.
    EXPECT_TRUE(TakeEmitted().empty()) << "neither slot reports a selection";

    list.FillWithNames({"a", "b", "c", "d", "e"}, false, true);
    // Called directly with true, the method does report, in contrast to the slots above.
    list.SetSelectedNames({"b", "d"}, true);
    EXPECT_EQ(TakeEmitted(), (Names{"SelectedNames b,d"})) << "one report with the whole selection";
}

TEST_F(SelectionTest, ShowAllSwitchesPagingAndOnlyOnPagedLists)
{
    // One row of two items makes a page of two, so three of the five names start out hidden.
    SimpleFilledComponent& paged = List("elem-by-row=\"2\" max-rows=\"1\"");
    paged.FillWithNames({"a", "b", "c", "d", "e"}, false, true);
    Record<>(paged, "Reorganized");
    CallSlot<int>(paged, "ShowAll", 2);
    EXPECT_TRUE(TakeEmitted().empty()) << "2 means false, which it already is";
    EXPECT_FALSE(paged.GetItem(2)->isVisible());
    CallSlot<int>(paged, "ShowAll", 1);
    EXPECT_EQ(TakeEmitted(), (Names{"Reorganized"}));
    EXPECT_TRUE(paged.GetItem(4)->isVisible());
    // Five items in rows of two need three rows, the last one half full.
    EXPECT_EQ(paged.GetRowCount(), 3u);

    // A list without pages ignores it, whatever the value: it already shows every item.
    SimpleFilledComponent& plain = List("elem-by-row=\"2\"");
    plain.FillWithNames({"a", "b", "c"}, false, true);
    Record<>(plain, "Reorganized");
    // The value 1 would switch a paged list, so including it shows that the missing page limit
    // decides here and not the value.
    for (int value : {0, 1, 2})
    {
        CallSlot<int>(plain, "ShowAll", value);
        EXPECT_TRUE(TakeEmitted().empty()) << value << ": nothing is laid out";
    }
}

TEST_F(SelectionTest, FocusFirstButtonTakesTheFirstVisibleItem)
{
    const struct
    {
        const char* label;
        std::vector<std::size_t> hidden;
        // The slot expected to hold the focus afterwards; with every item hidden this is the
        // starting slot 3.
        std::size_t focused;
    } cases[] = {
        {"all shown", {}, 0},
        {"the first two hidden", {0, 1}, 2},
        {"all hidden: nothing changes", {0, 1, 2, 3}, 3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        SimpleFilledComponent& list = List("elem-by-row=\"4\"");
        list.FillWithNames({"a", "b", "c", "d"}, false, true);
        // Starting at slot 3 makes each outcome distinct: a result of 0 or 2 proves a move, and 3
        // proves that the focus was left alone.
        list.SetFocusedItem(3);
        for (std::size_t i : c.hidden)
        {
            list.GetItem(i)->setVisible(false);
        }
        // The value 5 is no slot of this list of four, and the expected slot follows from
        // visibility alone.
        CallSlot<int>(list, "FocusFirstButton", 5);
        EXPECT_EQ(list.GetFocusedItem(), c.focused);
        for (std::size_t i = 0; i < list.GetItemCount(); ++i)
        {
            // An item accepts keyboard focus only if the slot found a visible one. With all four
            // hidden, 4 < 4 is false, so no item may be marked, not even slot 3, which still
            // counts as the focused one.
            const bool marked = c.hidden.size() < list.GetItemCount() && i == c.focused;
            EXPECT_EQ(list.GetItem(i)->getWantsKeyboardFocus(), marked) << i;
        }
    }
}

TEST_F(SelectionTest, ClearingAListWithoutAControllerClearsItsMarksAndUpdatesEveryItem)
{
    // In the compact layout only selected items are shown: an item that is updated after the
    // clear is hidden.
    SimpleFilledComponent& list = List("elem-by-row=\"3\"");
    list.FillWithNames({"A", "B", "C"}, false, true);
    Record<const std::string&>(list, "SelectedNames");
    // Without a controller there is nothing to query again, so both slots must act the same.
    for (const char* slot : {"ClearSelection", "ClearSelectionAndRefilter"})
    {
        SCOPED_TRACE(slot);
        list.SetSelectedNames({"A", "C"}, false);
        list.SetLayoutMode(true);
        // B is hidden because it is not selected. This confirms that the compact layout is in
        // force, without which the visibility check after the clear would prove nothing.
        ASSERT_EQ(Visible(list), (std::vector<bool>{true, false, true}));
        CallSlot(list, slot);
        EXPECT_EQ(States(list), (std::vector<bool>{false, false, false}));
        EXPECT_EQ(Visible(list), (std::vector<bool>{false, false, false})) << "every item was updated";
        EXPECT_TRUE(TakeEmitted().empty());
        // Going back to the full layout gives the second slot the same starting point as the
        // first.
        list.SetLayoutMode(false);
    }
}

TEST_F(SelectionTest, ScrollingWithMoreItemsPerRowThanItemsStaysAtTheStart)
{
    // A page of four holds more than the two names. Two minus four is -2, so the first paged item
    // has to be held at 0 and must not go negative.
    SimpleFilledComponent& list = List("elem-by-row=\"4\" max-rows=\"1\"");
    list.FillWithNames({"a", "b"}, false, true);
    Record<int>(list, "DisableNext");
    CallSlot(list, "ScrollNext");
    EXPECT_EQ(list.GetFirstPagedItem(), 0);
    EXPECT_EQ(TakeEmitted(), (Names{"DisableNext 0"}));
}

TEST_F(SelectionTest, RecordingKeepsTheLastChangeOfEachName)
{
    SimpleFilledComponent& list = List("elem-by-row=\"4\"");
    // Filling with recording on also starts an empty record.
    list.FillWithNames({"A", "B"}, true, true);
    // A is switched off and then on, and only the later state is kept. The empty name and the add
    // element's text are not names to record, so the five calls leave two entries.
    list.OnNameToggled(false, "A", false, false);
    list.OnNameToggled(true, "A", false, false);
    list.OnNameToggled(true, "B", false, false);
    list.OnNameToggled(true, "", false, false);
    list.OnNameToggled(true, SimpleFilledComponent::kAddElementText, false, false);
    EXPECT_EQ(list.GetNameChanges(), (std::vector<std::pair<std::string, bool>>{{"A", true}, {"B", true}}));
    list.FillWithNames({"A", "B"}, false, false);
    list.OnNameToggled(false, "B", false, false);
    EXPECT_EQ(list.GetNameChanges().size(), 2u) << "recording is off, the record stays";
    // Another fill with recording on discards the two old entries.
    list.FillWithNames({"A", "B"}, true, true);
    EXPECT_TRUE(list.GetNameChanges().empty());
}

TEST_F(SelectionTest, AddNameEndsTheListWithTheAddElement)
{
    struct Case
    {
        Names before;
        const char* name;
        Names after;
    };
    // If the name is already shown, the number of slots stays the same: adding B to A, B, C ends
    // with the add element in the third slot. If it is not shown, the list grows by one slot: D
    // leaves A, B, C and the add element, and an empty list gets the add element alone.
    const Case cases[] = {
        {{"A", "B", "C"}, "B", {"A", "B", " + "}},
        {{"A", "B", "C"}, "D", {"A", "B", "C", " + "}},
        {{"A", " + "}, "A", {"A", " + "}},
        {{}, "A", {" + "}},
    };
    for (const Case& c : cases)
    {
        SimpleFilledComponent& list = List("elem-by-row=\"5\"");
        list.FillWithNames(c.before, false, true);
        // Recording starts after the fill, so the single report expected below can only come from
        // AddName. It carries the name as given and a 1, whether or not the list already showed
        // it.
        Record<const std::string&, int>(list, "AddOrRemoveNames");
        list.AddName(c.name);
        Names shown;
        for (std::size_t i = 0; i < list.GetItemCount(); ++i)
            shown.push_back(list.GetItem(i)->GetText());
        EXPECT_EQ(shown, c.after) << c.name;
        EXPECT_EQ(TakeEmitted(), (Names{std::string("AddOrRemoveNames ") + c.name + " 1"})) << c.name;
    }
}

TEST_F(SelectionTest, ClicksReportTheNameButTheLastElementOnlyItself)
{
    SimpleFilledComponent& list = List("elem-by-row=\"3\" last-element=\"1\" last-element-name=\"More\"");
    list.FillWithNames({"A", "B"}, false, true);
    RecordAll(list);
    Click(*list.GetItem(1));
    // The order is part of the check: first the change of the one name, then the whole selection,
    // then the two click reports.
    EXPECT_EQ(TakeEmitted(), (Names{"AddOrRemoveNames B 1", "SelectedNames B", "ElementClicked", "ElementClickedString B"}));
    Click(*list.GetItem(1));
    // Switching B off sends 0 and an empty selection, but the click report still names B.
    EXPECT_EQ(TakeEmitted(), (Names{"AddOrRemoveNames B 0", "SelectedNames ", "ElementClicked", "ElementClickedString B"}));
    // Two names fill slots 0 and 1, so slot 2 is the last element. Its click is reported by its
    // own signal, without a name, a selection or an ordinary click.
    Click(*list.GetItem(2));
    EXPECT_EQ(TakeEmitted(), (Names{"LastAdditionalElementClicked"}));
    Click(*list.GetItem(0), juce::ModifierKeys::rightButtonModifier);
    EXPECT_FALSE(list.GetItem(0)->GetToggleState()) << "a right press never toggles";
}

TEST_F(SelectionTest, TheSelectionColourFollowsTheSelection)
{
    SimpleFilledComponent& list =
        List("elem-by-row=\"3\" title-text-color=\"#FF112233\" title-text-selected-color=\"#FF445566\"");
    Record<const std::string&>(list, "UpdateListenersColor");
    list.FillWithNames({"A", "B"}, false, true);
    CallSlot<const std::string&>(list, "SelectedNames", std::string("A"));
    list.EmitListenersColour();
    // Fill, selection and the explicit request give two reports together: the normal colour first,
    // then the selected one now that A is on.
    EXPECT_EQ(TakeEmitted(), (Names{"UpdateListenersColor FF112233", "UpdateListenersColor FF445566"}));
    CallSlot<const std::string&>(list, "SetTextColorActive", std::string("FF00FF00"));
    // Setting the active colour sends a report by itself, with no further request. The text is
    // alpha, red, green and blue as eight hexadecimal digits.
    EXPECT_EQ(TakeEmitted(), (Names{"UpdateListenersColor FF00FF00"}));
    EXPECT_EQ(list.GetItem(0)->Text().GetTextColour().getARGB(), 0xFF00FF00u) << "the item that is on";
}

TEST_F(SelectionTest, TheActiveColourIsKeptForItemsToggledOnLater)
{
    SimpleFilledComponent& list =
        List("elem-by-row=\"3\" border=\"1\" border-thickness=\"2\" border-color=\"#FF101010\" highlight-alpha=\"0.5\"");
    list.FillWithNames({"A", "B"}, false, true);
    CallSlot<const std::string&>(list, "SelectedNames", std::string("A"));
    CallSlot<const std::string&>(list, "SetTextColorActive", std::string("FF00FF00"));
    EditableButton& on = *list.GetItem(0);
    EditableButton& later = *list.GetItem(1);
    // Taken while this item is still off, for comparison with the other item after it is switched
    // off; both belong to one list and share its off colour.
    const juce::uint32 offText = later.Text().GetTextColour().getARGB();
    // No active border colour is given in the markup, so the border of an item that is on takes
    // the active text colour.
    EXPECT_EQ(on.Border().GetColour().getARGB(), 0xFF00FF00u);
    // This item was off when the colour was set, so the list has to keep the colour and apply it
    // when the item is switched on.
    later.SetToggleState(true);
    EXPECT_EQ(later.Text().GetTextColour().getARGB(), 0xFF00FF00u);
    EXPECT_EQ(later.Border().GetColour().getARGB(), 0xFF00FF00u);
    // Half of 255 is 127.5, which rounds to the even 128, or 0x80; the colour part stays 00FF00.
    EXPECT_EQ(later.HoverDrawable().Border().GetColour().getARGB(), 0x8000FF00u) << "alpha 0.5 of 255, half to even";
    on.SetToggleState(false);
    EXPECT_EQ(on.Text().GetTextColour().getARGB(), offText) << "the off colour stays";
}

TEST_F(SelectionTest, TheActiveBorderColourWinsAndATextThatIsNoColourUnsetsTheColours)
{
    // Both rows expect the same border and hover values, because the markup's active border colour
    // does not depend on the text colour. Only the text follows the slot: "zz" turns it into
    // 0x00FFFFFF, which is fully transparent.
    const struct
    {
        const char* label;
        const char* colourText;
        juce::uint32 text;
        juce::uint32 border;
        juce::uint32 hover;
    } cases[] = {
        {"the active border colour wins over the text's", "FF00FF00", 0xFF00FF00u, 0xFFABCDEFu, 0x80ABCDEFu},
        {"no hexadecimal digit: the unset colour", "zz", 0x00FFFFFFu, 0xFFABCDEFu, 0x80ABCDEFu},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        SimpleFilledComponent& list = List("elem-by-row=\"3\" border=\"1\" border-thickness=\"2\" "
                                           "border-color=\"#FF101010\" border-color-active=\"#FFABCDEF\" "
                                           "highlight-alpha=\"0.5\"");
        list.FillWithNames({"A", "B"}, false, true);
        CallSlot<const std::string&>(list, "SelectedNames", std::string("A"));
        CallSlot<const std::string&>(list, "SetTextColorActive", std::string(c.colourText));
        EditableButton& on = *list.GetItem(0);
        EXPECT_EQ(on.Text().GetTextColour().getARGB(), c.text);
        EXPECT_EQ(on.Border().GetColour().getARGB(), c.border);
        // The second item is switched on after the slot call, so the colours are checked both for
        // an item already on and for one that comes on later.
        EditableButton& later = *list.GetItem(1);
        later.SetToggleState(true);
        EXPECT_EQ(later.Text().GetTextColour().getARGB(), c.text);
        EXPECT_EQ(later.Border().GetColour().getARGB(), c.border);
        EXPECT_EQ(later.HoverDrawable().Border().GetColour().getARGB(), c.hover);
    }
}

/// A layer that keeps its Tab order as a plain list.
struct OrderLayer : DeclarativeUI::IAccessibilityLayer
{
    using SmartComponent = DeclarativeUI::SmartComponent;
    // The navigation calls are stubs; only the index lookup and the insertion below do any work,
    // both on the same vector.
    SmartComponent* GetNextComponent(SmartComponent*, bool) override { return nullptr; }
    void SetCurrentComponent(SmartComponent*) override {}
    SmartComponent* GetFirstOrLastComponent(bool) override { return nullptr; }
    SmartComponent* GetShortcutComponent(const std::string&) override { return nullptr; }
    // A component that is not in the layer gives -1, the answer a list outside its layer gets for
    // itself.
    int32_t GetComponentIndex(const SmartComponent* component) const override
    {
        const auto it = std::find(order.begin(), order.end(), component);
        return it == order.end() ? -1 : static_cast<int32_t>(it - order.begin());
    }
    bool InsertComponent(SmartComponent* component, int32_t position) override
    {
        // A position equal to the size is allowed and appends. Anything beyond is refused before
        // the iterator is formed, since moving an iterator outside the vector is undefined.
        if (position < 0 || position > static_cast<int32_t>(order.size()))
            return false;
        order.insert(order.begin() + position, component);
        return true;
    }
    std::vector<SmartComponent*> order;
};

TEST_F(SelectionTest, WithoutArrowNavigationItemsFollowTheListInTheLayerInTheOrderFirstUpdated)
{
    SimpleFilledComponent& list = List("elem-by-row=\"3\"");
    DeclarativeUI::SmartComponent before("before"), after("after");
    OrderLayer layer;
    layer.order = {&before, &list, &after};
    // The list now points at a local layer, so it has to be detached again before this body ends.
    list.SetKeyboardLayer(&layer);

    list.FillWithNames({"A", "B"}, false, true);
    EXPECT_EQ(layer.order.size(), 3u) << "arrow navigation on: the items stay out";

    list.SetKeyboardNavigation(false);
    list.FillWithNames({"A", "B"}, false, true);
    // Filling again with one more name shows that A and B are not inserted twice. The list is at
    // index 1, so A and B go to 2 and 3, C follows at 4, and "after" is pushed to the end.
    list.FillWithNames({"A", "B", "C"}, false, true);
    const std::vector<DeclarativeUI::SmartComponent*> expected{&before, &list, list.GetItem(0), list.GetItem(1),
                                                                list.GetItem(2), &after};
    EXPECT_EQ(layer.order, expected) << "each item once, after the list";
    list.SetKeyboardLayer(nullptr);

    // A list outside its layer puts its items at the front.
    SimpleFilledComponent& alone = List("elem-by-row=\"3\"");
    OrderLayer other;
    // The second list is deliberately left out of this order, so its index is -1 and the place
    // after it is 0; A and B land ahead of "before".
    other.order = {&before};
    alone.SetKeyboardLayer(&other);
    alone.SetKeyboardNavigation(false);
    alone.FillWithNames({"A", "B"}, false, true);
    EXPECT_EQ(other.order, (std::vector<DeclarativeUI::SmartComponent*>{alone.GetItem(0), alone.GetItem(1), &before}));
    alone.SetKeyboardLayer(nullptr);
}

// Adds a browser controller over a temporary database. The members are declared in the order they
// are needed: the browser uses the tree's path and the manager's address, so it is created last
// and destroyed first.
class ControlledListTest : public SelectionTest
{
protected:
    TempTree tree;
    Testing::RecordingPresetManager manager;
    // Held by pointer so that a test can destroy the controller while a list is still alive.
    std::unique_ptr<Testing::TestBrowserController> browser =
        std::make_unique<Testing::TestBrowserController>(tree.Path("db.db3"), &manager, std::vector<std::string>{});

    void SetUp() override { browser->Init(false); }
};

TEST_F(ControlledListTest, ClearingAndRefilteringQueriesOnlyWhenSomethingWasSelected)
{
    SimpleFilledComponent& list = List("elem-by-row=\"3\"");
    // The names must be in place before AddView, because registering the list is what fills it.
    browser->types.items = {"Bass", "Keys"};
    browser->types.AddView(&list);
    EXPECT_EQ(list.GetItemCount(), 2u) << "the controller fills the list it registers";
    EXPECT_EQ(list.GetController(), &browser->types);

    // The counter is compared with its value at this point, so refreshes made during set-up do not
    // matter.
    const int before = browser->resultRefreshes;
    CallSlot(list, "ClearSelectionAndRefilter");
    EXPECT_EQ(browser->resultRefreshes, before) << "nothing selected: no query";

    // The selection is set on the controller, not on the list, and false keeps this call from
    // querying, as the unchanged counter below confirms.
    browser->types.SetSelectedNames({"Keys"}, false);
    CallSlot(list, "ClearSelection");
    EXPECT_EQ(browser->resultRefreshes, before) << "without refilter: no query";
    EXPECT_TRUE(browser->types.selected.empty());

    browser->types.SetSelectedNames({"Keys"}, false);
    CallSlot(list, "ClearSelectionAndRefilter");
    // The selection was not empty this time, so clearing it leads to exactly one refresh.
    EXPECT_EQ(browser->resultRefreshes, before + 1) << "one query";
    EXPECT_TRUE(browser->types.selected.empty());
}

TEST_F(ControlledListTest, ADeletedListIsForgottenAndAListOutlivingItsControllerFailsSafely)
{
    SimpleFilledComponent& list = List("elem-by-row=\"3\"");
    browser->types.AddView(&list);

    // Made directly and not by the fixture, so the test owns this list and can delete it while the
    // controller lives.
    auto second = std::make_unique<SimpleFilledComponent>("Other", list.GetInfo());
    browser->types.AddView(second.get());
    ASSERT_EQ(browser->types.views.size(), 2u);
    // The list has to take itself out of the controller's views when it is destroyed; otherwise
    // the controller would keep a pointer to a deleted object.
    second.reset();
    EXPECT_EQ(browser->types.views, (std::vector<ISmartFilledView*>{&list}));

    list.FillWithNames({"A", "B"}, false, true);
    list.SetSelectedNames({"A"}, false);
    browser.reset();
    // Capture starts after the controller is gone, so the message looked for can only come from
    // the slot call.
    LogCapture log({"gui"});
    // This differs from a list that never had a controller, which clears its own marks. Here the
    // controller existed and is gone, so the slot logs the message and leaves A selected.
    CallSlot(list, "ClearSelection");
    EXPECT_TRUE(log.Contains("The preset Browser Controller hasn't been created yet"));
    EXPECT_EQ(list.GetSelectedNames(), (Names{"A"})) << "nothing changed";
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
