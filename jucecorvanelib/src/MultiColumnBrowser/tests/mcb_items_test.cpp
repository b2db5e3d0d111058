// A browser list's own signals and slots, its scroll to the pre-selected row, and the items'
// conversion file when it cannot be read.

#include "helpers/MemoryBrowser.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/MultiColumnBrowser/MCBBrowserItem.h"
#include "jucecorvanelib/src/MultiColumnBrowser/MCBBrowserListContainer.h"
#include "jucecorvanelib/src/graphics/tests/helpers/ShippedFonts.h"
#include "jucecorvanelib/src/widgets/decorators/Flex.h"
#include "jucecorvanelib/src/widgets/tests/helpers/SignalListen.h"

#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace Corvane::JuceCorvaneLib
{
namespace
{

// Builds a tree text of `count` leaves at the top level, each name followed by a space:
// LeafNames(3) gives "L0 L1 L2 ". A count of zero gives an empty text. The leaf's number equals
// its row index, so a test can pass the same count to SetItemCount.
std::string LeafNames(int count)
{
    std::string tree;
    for (int i = 0; i < count; ++i)
        tree += "L" + std::to_string(i) + " ";
    return tree;
}

// GoogleTest makes a new fixture object for each test, so no GUI is carried from one test to
// another. Within a test the loops build several GUIs in the same mGui, and they fetch the list
// again after each build instead of keeping a reference from the previous one.
class MCBListTest : public ::testing::Test
{
protected:
    /// A strip browser whose one list shows three rows made from `item` (the "b_item" template);
    /// its middle row, or null when the GUI does not build.
    MCBBrowserItem* MiddleRowFrom(const std::string& item)
    {
        // The list is declared under the title "b_list" and the row template comes from the
        // caller, which has to title it "b_item". The three leaves match the three rows asked for
        // below.
        const std::string error =
            mGui.BuildComponents(R"(<test-mcbbrowser title="b" x="0" y="0" w="600" h="300" )" +
                                     std::string(test::MemoryBrowserGui::kStrip) + ">" +
                                     test::MemoryBrowserGui::kStripChildren +
                                     R"(<MCBBrowserlistcontainer title="b_list" x="0" y="0" w="200" h="300"/>)" +
                                     item + "</test-mcbbrowser>",
                                 LeafNames(3));
        // An ASSERT macro returns without a value and would not compile in a method that returns a
        // pointer. The failure is therefore recorded here and null is returned, which the callers
        // stop on with their own ASSERT_NE.
        EXPECT_EQ(error, "");
        if (!error.empty())
            return nullptr;
        MCBBrowserListContainer& column = mGui.Browser().GetOrCreateList(0);
        column.SetItemCount(3);
        // The cast gives null for a row of another type, so the callers' null check covers a wrong
        // item template as well as a failed build.
        return dynamic_cast<MCBBrowserItem*>(column.GetItem(1));
    }

    // Owned by the fixture and not by the helper, because MiddleRowFrom hands out a plain pointer
    // to a row that has to stay alive for the rest of the test.
    test::MemoryBrowserGui mGui;
};

// The rows' texts as they show them: a name with slashes announces its last part.
TEST_F(MCBListTest, SelectingAndPreSelectingAnnounceTheRowsText)
{
    const struct
    {
        const char* tree;
        // The full entry text, slashes included, as GetEntryText gives it. The signals carry the
        // last part alone, so all three cases expect the same "Drums".
        const char* entry;
    } cases[] = {
        {"Keys[Piano Organ] Drums[Kick Snare Tom] Fx[Verb]", "Drums"},
        {"Keys[Piano Organ] Sets/Drums[Kick Snare Tom] Fx[Verb]", "Sets/Drums"},
        {"Keys[Piano Organ] Sets\\Drums[Kick Snare Tom] Fx[Verb]", "Sets\\Drums"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.tree);
        ASSERT_EQ(mGui.Build("", c.tree), "");
        MCBBrowserListContainer& column = mGui.Browser().GetOrCreateList(0);
        column.SetItemCount(3);
        ASSERT_EQ(mGui.Browser().GetOrCreateList(0).GetItem(1)->GetEntryText(), c.entry);
        // Both listeners write into this one vector, so the comparison at the end checks the order
        // across the two signals too. It is declared before them and is therefore destroyed after
        // them, which matters because their lambdas hold it by reference.
        std::vector<std::string> said;
        auto selected = test::ListenTo<void(const std::string&)>(
            column, "SelectedItemText", [&](const std::string& text) { said.push_back("selected " + text); });
        auto preSelected = test::ListenTo<void(const std::string&)>(
            column, "PreSelectedItemText", [&](const std::string& text) { said.push_back("pre-selected " + text); });
        column.SetSelectedIndex(1, false);
        column.SetPreSelectedIndex(2);
        // With true as its second argument the call also brings the pre-selection to the row, yet
        // the expected list has no "pre-selected Keys": just the selection is announced.
        column.SetSelectedIndex(0, true);
        column.SetSelectedIndex(7, false); // past the rows: nothing to tell
        column.SetPreSelectedIndex(9);
        EXPECT_EQ(said, (std::vector<std::string>{"selected Drums", "pre-selected Fx", "selected Keys"}));
    }
}

// A folder row's states as its sub-menu icon and toggle show them: the icon only while the row
// is both selected and pre-selected; a selection past the rows leaves the old row normal.
TEST_F(MCBListTest, TheOldRowReturnsToNormalWhenTheSelectionMovesPastTheRows)
{
    std::string templates = test::MemoryBrowserGui::kTemplates;
    const std::string closing = R"(bg-color-pre-selected="#ff0000c0"/>)";
    // Turns the self-closing item template into one with a child icon, by replacing its last
    // attribute and the closing of its tag. If the shared template no longer holds that text, find
    // gives npos and replace throws std::out_of_range, so the test cannot go on with an unchanged
    // template.
    templates.replace(templates.find(closing), closing.size(),
                      R"(bg-color-pre-selected="#ff0000c0">)"
                      R"(<smartcomponent title="b_item_SubMenuIcon" x="180" y="5" w="10" h="10"/></MCBBrowsertextitem>)");
    ASSERT_EQ(mGui.BuildComponents(R"(<test-mcbbrowser title="b" x="0" y="0" w="600" h="300" )" +
                                   std::string(test::MemoryBrowserGui::kStrip) + ">" +
                                   test::MemoryBrowserGui::kStripChildren + templates + "</test-mcbbrowser>"),
              "");
    MCBBrowserListContainer& column = mGui.Browser().GetOrCreateList(0);
    column.SetItemCount(3);
    // This pointer is used through all the steps, so the test also relies on index changes leaving
    // the created rows in place.
    IMCBBrowserItem* keys = column.GetItem(0);
    ASSERT_NE(keys, nullptr);
    ASSERT_NE(keys->GetSubMenuIcon(), nullptr);
    // The steps build on each other and cannot be reordered. "both again" starts with row 0
    // selected and row 1 pre-selected; selecting row 0 with true moves the pre-selection back to
    // it, and the icon returns. The last step takes the selection to index 7 of three rows, which
    // hides the icon although row 0 is still pre-selected.
    const struct
    {
        const char* what;
        std::function<void()> act;
        bool selected, on, subMenu;
    } steps[] = {
        {"selected", [&] { column.SetSelectedIndex(0, false); }, true, true, false},
        {"selected and pre-selected", [&] { column.SetPreSelectedIndex(0); }, true, true, true},
        {"pre-selection moved away", [&] { column.SetPreSelectedIndex(1); }, true, true, false},
        {"both again", [&] { column.SetSelectedIndex(0, true); }, true, true, true},
        {"selection past the rows", [&] { column.SetSelectedIndex(7, false); }, false, false, false},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(keys->IsSelected(), step.selected);
        EXPECT_EQ(keys->GetToggleState(), step.on);
        EXPECT_EQ(keys->GetSubMenuIcon()->isVisible(), step.subMenu);
    }
    // An index past the end is not clamped to the last row: row 2 must stay unselected just like
    // the others.
    for (std::size_t row = 0; row < 3; ++row)
        EXPECT_FALSE(column.GetItem(row)->IsSelected()) << "nothing is selected, row " << row;
}

// A list made from the list template has one item column, whatever the template declares:
// its rows are stacked in a viewport one item wide that does not wrap.
TEST_F(MCBListTest, AListMadeFromTheTemplateHasOneItemColumn)
{
    std::string templates = test::MemoryBrowserGui::kTemplates;
    // Replacing zero characters inserts the attribute in front of the first matching size, which
    // belongs to the list template.
    templates.replace(templates.find("w=\"200\" h=\"300\""), 0, "number-of-column=\"3\" ");
    ASSERT_EQ(mGui.BuildComponents(R"(<test-mcbbrowser title="b" x="0" y="0" w="600" h="300" )" +
                                       std::string(test::MemoryBrowserGui::kStrip) + ">" +
                                       test::MemoryBrowserGui::kStripChildren + templates + "</test-mcbbrowser>",
                                   LeafNames(6)),
              "");
    auto* declared = dynamic_cast<MCBBrowserListContainer*>(mGui.mBuilder->FindComponent("b_list"));
    ASSERT_NE(declared, nullptr);
    // Shows that the attribute reached the declared list. Without this check the single column
    // expected below could simply be the default.
    ASSERT_EQ(declared->GetColumnCount(), 3u);
    MCBBrowserListContainer& column = mGui.Browser().GetOrCreateList(0);
    ASSERT_NE(&column, declared);
    EXPECT_EQ(column.GetColumnCount(), 1u);
    column.SetItemCount(6);
    EXPECT_EQ(column.GetViewportElement()->getWidth(), 200);
    // Six rows of 30 in one column are 180 high and 200 wide; three columns would make the
    // viewport 600 wide and 60 high.
    EXPECT_EQ(column.GetViewportElement()->getHeight(), 6 * 30);
    EXPECT_EQ(column.GetViewportElement()->GetFlexBox().flexWrap, juce::FlexBox::Wrap::noWrap);
    ASSERT_NE(column.GetItem(4), nullptr);
    // Row 4 is fifth in the stack, at y = 120. In three columns it would be at x = 200, y = 30.
    EXPECT_EQ(column.GetItem(4)->getPosition(), (juce::Point<int>{0, 4 * 30}));
}

// The slot reads ARGB hexadecimal text with or without a leading "0x", and applies it both to the
// row already selected and to the template from which later rows are made.
TEST_F(MCBListTest, TheListsActiveColourSlotReadsHexadecimalText)
{
    ASSERT_EQ(mGui.Build("", LeafNames(4)), "");
    MCBBrowserListContainer& column = mGui.Browser().GetOrCreateList(0);
    column.SetItemCount(4);
    // The row is selected before the slot is called, so the new colour has to reach a row that is
    // already showing its active background.
    column.SetSelectedIndex(2, false);
    IMCBBrowserItem* row = column.GetItem(2);
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(row->IsSelected());
    // The two colours differ, so the second pass cannot succeed on what the first one left behind.
    for (const auto& [text, argb] : {std::pair{"ff00c000", 0xff00c000u}, std::pair{"0x80102030", 0x80102030u}})
    {
        ASSERT_TRUE(DeclarativeUI::CallSlot<void(const std::string&)>(column, "SetItemsBGActiveColor",
                                                                       std::string(text)));
        EXPECT_EQ(row->Background().GetColour().getARGB(), argb) << text;
        EXPECT_EQ(column.GetItemTemplate()->GetToggleRecord().mOnBackgroundColour.getARGB(), argb)
            << "rows made later take it too";
    }
}

// The scroll aims at a view that leaves some rows beyond the pre-selected one in the direction of
// travel, and stops at the top of the list. Each case sets the view, the pre-selected row and the
// two flags, then compares the resulting top in pixels.
TEST_F(MCBListTest, ScrollingToThePreSelectedRowLeavesRowsBelowOrAboveIt)
{
    // Ten rows of 30 in view: centred, k = 10 / 2 + 1 rows below the row must show; downwards
    // k = 10 / 4 + 1; upwards k = -(10 / 4).
    const struct
    {
        // The upward cases start at 600, where rows 20 to 29 are in view. Row 21 is already
        // visible there, but the view still moves to leave two rows above it.
        int top;
        std::size_t row;
        bool centre, up;
        // Downwards the view's bottom edge goes to (row + k) * 30, and the top is 300 less. Row 12
        // gives 360 + 180 - 300 = 240 centred and 360 + 90 - 300 = 150 otherwise; row 2 centred
        // would give -60 and stays at 0. Upwards row 21 gives 630 - 60 = 570, while row 22 gives
        // 600, where the view already is.
        int expectedTop;
    } cases[] = {
        {0, 12, true, false, 12 * 30 + 6 * 30 - 300},  {0, 12, false, false, 12 * 30 + 3 * 30 - 300},
        {0, 2, true, false, 0},                        {600, 21, false, true, 21 * 30 - 2 * 30},
        {600, 22, false, true, 600},                   {0, 40, true, false, 40 * 30 + 6 * 30 - 300},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.top) + " " + std::to_string(c.row) + (c.centre ? " centre" : "") +
                     (c.up ? " up" : ""));
        ASSERT_EQ(mGui.Build("", LeafNames(200)), "");
        MCBBrowserListContainer& column = mGui.Browser().GetOrCreateList(0);
        // 200 rows are 6000 high, so the view can go down to 5700 and no expected top is cut off
        // by the end of the list.
        column.SetItemCount(200);
        // The expected tops all assume ten rows in a view of 300. A template with another row
        // height stops here instead of failing with puzzling positions.
        ASSERT_EQ(column.GetRowsPerView(), 10);
        column.GetViewport().setViewPosition(0, c.top);
        // ScrollToPreSelected takes no row, so the index has to be set before it is called.
        column.SetPreSelectedIndex(c.row);
        column.ScrollToPreSelected(c.centre, c.up);
        EXPECT_EQ(column.GetViewport().getViewPositionY(), c.expectedTop);
    }
}

// The two icons share the same place in the row, so exactly one of them may be visible at a time.
TEST_F(MCBListTest, TheSelectedIconTakesTheItemIconsPlaceWhileTheRowIsSelected)
{
    // The icons' titles are the row's title with a suffix. The checks on GetItemIcon and
    // GetSelectedIcon below confirm that the row has found them.
    const std::string item =
        R"(<MCBBrowsertextitem title="b_item" x="0" y="0" w="200" h="30">)"
        R"(<smartcomponent title="b_item_ItemIcon" x="2" y="2" w="10" h="10"/>)"
        R"(<smartcomponent title="b_item_SelectedIcon" x="2" y="2" w="10" h="10"/></MCBBrowsertextitem>)";
    MCBBrowserItem* row = MiddleRowFrom(item);
    MCBBrowserListContainer& column = mGui.Browser().GetOrCreateList(0);
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->GetItemIcon(), nullptr);
    ASSERT_NE(row->GetSelectedIcon(), nullptr);
    // Reads both visibilities at the moment of the call, the item icon first and the selected icon
    // second.
    const auto shown = [&] {
        return std::pair{row->GetItemIcon()->isVisible(), row->GetSelectedIcon()->isVisible()};
    };
    column.SetSelectedIndex(1, false);
    EXPECT_EQ(shown(), (std::pair{false, true})) << "selected";
    // Selecting another row is enough to deselect this one, since the list keeps a single selected
    // index.
    column.SetSelectedIndex(2, false);
    EXPECT_EQ(shown(), (std::pair{true, false})) << "no longer selected";
}

// The item icon's text colours follow the row's state, from the icon template's colours: the
// disabled colour when pre-selected, the normal one when selected, and otherwise the disabled
// colour with the template's hover colour under the pointer.
TEST_F(MCBListTest, TheItemIconsTextColoursFollowTheRowsState)
{
    const std::string item =
        R"(<MCBBrowsertextitem title="b_item" x="0" y="0" w="200" h="30">)"
        R"(<smartcomponent title="b_item_ItemIcon" x="2" y="2" w="10" h="10" text-color="#ff111111" )"
        R"(hover-text-color="#ff222222" disable-text-color="#ff333333"/></MCBBrowsertextitem>)";
    MCBBrowserItem* row = MiddleRowFrom(item);
    MCBBrowserListContainer& column = mGui.Browser().GetOrCreateList(0);
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->GetItemIcon(), nullptr);
    // Three different colours, the same as in the template text above, so a mix-up between states
    // cannot pass unnoticed.
    const juce::Colour normal(0xff111111u), hover(0xff222222u), disabled(0xff333333u);
    struct Step
    {
        const char* what;
        std::function<void()> act;
        // The colour in normal drawing, and the one the icon uses under the pointer.
        juce::Colour text, hoverText;
    };
    // Each step continues from the one before. Row 1 is first pre-selected, then selected as well,
    // then loses the pre-selection to row 2 and finally the selection too. The second step shows
    // that being selected wins over being pre-selected.
    const Step steps[] = {
        {"pre-selected", [&] { column.SetPreSelectedIndex(1); }, disabled, disabled},
        {"selected and pre-selected", [&] { column.SetSelectedIndex(1, false); }, normal, normal},
        {"selected", [&] { column.SetPreSelectedIndex(2); }, normal, normal},
        {"neither", [&] { column.SetSelectedIndex(2, false); }, disabled, hover},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(row->GetItemIcon()->Text().GetTextColour(), step.text);
        // The hover drawing is read directly, so the test needs no mouse event.
        EXPECT_EQ(row->GetItemIcon()->HoverDrawable().Text().GetTextColour(), step.hoverText);
    }
}

// With three item columns the rows lie side by side in the viewport: it is three items (and
// two column separators after each) wide and a third of the rows' height high, and every item
// of the second and third item columns lies inside it. A viewport declared in the GUI
// description, which lays itself out once the GUI is loaded, keeps that size too, with one item
// column as with three.
TEST_F(MCBListTest, TheViewportHoldsEveryItemColumn)
{
    // The title is the list's title "A" with a suffix. Its declared 600 x 300 is neither the 600 x
    // 120 expected for three columns nor the 200 x 360 for one, so keeping the declared size would
    // fail.
    const char* declaredViewport = R"(<flex-vertical title="A_viewport" x="0" y="0" w="600" h="300"/>)";
    const struct
    {
        int columns;
        const char* separator;
        // Has to repeat the width written in the separator's own text, because the expected
        // positions are computed from it.
        int separatorWidth;
        const char* viewport;
        int count = 12;
        // The default suits counts that fill their rows: 12 items in three columns give 120. Ten
        // items in three columns need four rows, so that case states 4 * 30 = 120 itself, where
        // the division would give 100.
        int height = 12 * 30 / columns;
    } cases[] = {
        {3, "", 0, ""},
        {3, R"(<MCBItemseparator title="Sep" x="0" y="0" w="4" h="30" list-names="A" is-vertical="1"/>)", 4, ""},
        {3, "", 0, declaredViewport},
        {1, "", 0, declaredViewport},
        {3, "", 0, "", 10, 4 * 30}, // a last row of one item is held whole, not cut at 10 x 30 / 3
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.count) + " items, " + std::to_string(c.columns) + " columns, separator " + std::to_string(c.separatorWidth) +
                     (*c.viewport ? ", declared viewport" : ""));
        ASSERT_EQ(mGui.BuildComponents(R"(<test-mcbbrowser title="b" x="0" y="0" w="600" h="300" item-template="Def">)"
                                       R"(<MCBBrowsertextitem title="Def" x="0" y="0" w="200" h="30"/>)"
                                       R"(<MCBBrowserlistcontainer title="A" x="0" y="0" w="600" h="300" )"
                                       R"(number-of-column=")" +
                                           std::to_string(c.columns) + R"(">)" + c.viewport +
                                           "</MCBBrowserlistcontainer>" + c.separator + "</test-mcbbrowser>",
                                       LeafNames(c.count)),
                  "");
        // Here the declared list itself is the browser's first column, without a call to
        // GetOrCreateList, so the declared number of columns applies to it.
        ASSERT_EQ(mGui.Browser().GetColumns().size(), 1u);
        MCBBrowserListContainer& column = *mGui.Browser().GetColumns()[0];
        ASSERT_EQ(column.GetColumnCount(), static_cast<std::size_t>(c.columns));
        column.SetItemCount(static_cast<std::size_t>(c.count));
        const DeclarativeUI::Flex* viewport = column.GetViewportElement();
        ASSERT_NE(viewport, nullptr);
        // Each item brings the width of two separators with it: with separators of 4 that is (200
        // + 8) * 3 = 624, and without them 600. A single column has no separators and stays at
        // 200.
        EXPECT_EQ(viewport->getWidth(), (200 + (c.columns - 1) * c.separatorWidth) * c.columns);
        EXPECT_EQ(viewport->getHeight(), c.height);
        const auto last = static_cast<std::size_t>(c.count - 1);
        // Takes items from the first row and the two at the end. With ten items in three columns
        // these are 1, 2, 8 and 9, and item 9 is the lone one in the fourth row.
        for (const std::size_t index : {std::size_t{1}, std::size_t{2}, last - 1, last})
        {
            SCOPED_TRACE(index);
            const IMCBBrowserItem* item = column.GetItem(index);
            ASSERT_NE(item, nullptr);
            // Items are one separator apart, although the viewport reserves two for each. With
            // separators of 4, item 11 is at x = 2 * 204 = 408 and y = 90, and ends at 608, inside
            // the 624.
            EXPECT_EQ(item->getX(), static_cast<int>(index % c.columns) * (200 + c.separatorWidth));
            EXPECT_EQ(item->getY(), static_cast<int>(index / c.columns) * 30);
            EXPECT_TRUE(viewport->getLocalBounds().contains(item->getBounds()));
        }
    }
}

// The viewport behind the rows is opaque green; closing the list deletes its rows, forgets
// both indices and hides it.
TEST_F(MCBListTest, ClosingAListDropsItsRowsAndHidesIt)
{
    ASSERT_EQ(mGui.Build("", LeafNames(5)), "");
    MCBBrowserListContainer& column = mGui.Browser().GetOrCreateList(0);
    EXPECT_EQ(column.GetViewportElement()->Background().GetColour().getARGB(), 0xff008000u);
    column.SetItemCount(5);
    column.SetSelectedIndex(1, false);
    column.SetPreSelectedIndex(3);
    // The rows and the visible list are confirmed first; otherwise the empty, hidden list expected
    // after the close would prove nothing.
    ASSERT_EQ(column.GetCreatedItemCount(), 5u);
    ASSERT_TRUE(column.isVisible());
    column.CloseComponent();
    EXPECT_EQ(column.GetItemCount(), 0u);
    // Counts the viewport's children instead of asking a row, as a row pointer fetched before the
    // close must not be used after it.
    EXPECT_EQ(column.GetViewportElement()->getNumChildComponents(), 0) << "the rows are deleted";
    EXPECT_EQ(column.GetSelectedIndex(), MCBBrowserListContainer::kNone);
    EXPECT_EQ(column.GetPreSelectedIndex(), MCBBrowserListContainer::kNone);
    EXPECT_FALSE(column.isVisible());
}

// A key pressed on a list is the browser's: its answer is the list's.
TEST_F(MCBListTest, AListHandsItsKeysToTheBrowser)
{
    const struct
    {
        const char* attributes;
        int key;
        // What keyPressed returns, and whether the browser is still visible afterwards. With
        // close-on-escape="0" the escape key is refused, not swallowed: false comes back and the
        // browser stays open.
        bool taken, open;
        const char* preSelected;
    } cases[] = {
        {"", juce::KeyPress::downKey, true, true, "Organ"},
        {"", juce::KeyPress::escapeKey, true, false, "Piano"},
        {R"(close-on-escape="0")", juce::KeyPress::escapeKey, false, true, "Piano"},
        {"", 'q', false, true, "Piano"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.attributes) + " key " + std::to_string(c.key));
        // The default item opens two lists with "Piano" pre-selected in the second. The animation
        // time of zero lets the visibility be checked straight after the key.
        ASSERT_EQ(mGui.Build(R"(default-item="Keys/Piano" animation-duration-ms="0" )" + std::string(c.attributes)), "");
        IMCBBrowser& browser = mGui.Browser();
        browser.OpenComponent();
        ASSERT_EQ(browser.GetColumns().size(), 2u);
        ASSERT_EQ(browser.GetPreSelectedNode()->GetName(), "Piano");
        // The key goes to the second list, not to the browser, so a changed pre-selection or a
        // closed browser shows that the list passed it on.
        EXPECT_EQ(browser.GetColumns()[1]->keyPressed(juce::KeyPress(c.key)), c.taken);
        EXPECT_EQ(browser.isVisible(), c.open);
        // The pre-selected node outlasts the close: after escape it is still "Piano".
        ASSERT_NE(browser.GetPreSelectedNode(), nullptr);
        EXPECT_EQ(browser.GetPreSelectedNode()->GetName(), c.preSelected);
    }
}

/// Rows with font icons: the shipped icon font in a resources folder of the test's own.
class MCBIconTextTest : public MCBListTest
{
protected:
    // Runs before the test body, so the icon font is in place when the first GUI is built.
    void SetUp() override { UseTreeWithShippedFonts(mTree); }
    // The Resources instance is shared by the whole process. It is reset here, before mTree is
    // destroyed, so that later tests do not look for resources in this test's folder.
    void TearDown() override { Resources::GetInstance().SetResourcesFolder(""); }

    TempTree mTree;
};

// Folder rows take the node texts and leaf rows the leaf texts. A text that is not given stays
// empty: with leaf-icon-text="l" alone, the leaf's active text is "" and does not fall back to
// "l".
TEST_F(MCBIconTextTest, RowsTakeTheBrowsersLeafAndFolderIconTexts)
{
    const struct
    {
        const char* attributes;
        const char* folder;
        const char* folderActive;
        const char* leaf;
        const char* leafActive;
    } cases[] = {
        {R"(node-icon-text="n" node-icon-text-active="N" leaf-icon-text="l" leaf-icon-text-active="L")", "n", "N", "l",
         "L"},
        {R"(leaf-icon-text="l")", "", "", "l", ""},
        {R"(node-icon-text-active="N")", "", "N", "", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        std::string templates = test::MemoryBrowserGui::kTemplates;
        // Inserts the icon attributes into the item template in front of its background colour,
        // replacing nothing.
        templates.replace(templates.find("bg-color=\"#ff202020\""), 0, "is-icon=\"1\" icon-fontsize=\"12\" ");
        ASSERT_EQ(mGui.BuildComponents(R"(<test-mcbbrowser title="b" x="0" y="0" w="600" h="300" default-item="Keys/Piano" )" +
                                           std::string(test::MemoryBrowserGui::kStrip) + c.attributes + ">" +
                                           test::MemoryBrowserGui::kStripChildren + templates + "</test-mcbbrowser>"),
                  "");
        IMCBBrowser& browser = mGui.Browser();
        browser.OpenComponent();
        ASSERT_EQ(browser.GetColumns().size(), 2u);
        // The second row of each list, "Drums" and "Organ", is off the path "Keys/Piano" that the
        // default item opens.
        const IMCBBrowserItem* folder = browser.GetColumns()[0]->GetItem(1);
        const IMCBBrowserItem* leaf = browser.GetColumns()[1]->GetItem(1);
        ASSERT_NE(folder, nullptr);
        ASSERT_NE(leaf, nullptr);
        ASSERT_EQ(folder->GetEntryText(), "Drums");
        ASSERT_EQ(leaf->GetEntryText(), "Organ");
        for (const auto& [row, text, active] : {std::tuple{folder, c.folder, c.folderActive},
                                                std::tuple{leaf, c.leaf, c.leafActive}})
        {
            SCOPED_TRACE(row->GetEntryText());
            EXPECT_EQ(row->GetIcon().mText, text);
            // GetIcon gives the normal text here, so the active one is read back from the row's
            // attribute, where a missing text compares as empty.
            EXPECT_EQ(std::string(DeclarativeUI::GetAttribute(*row, "icon-text-active").ToStringView()), active);
        }
    }
}

// A folder bearing the file's name makes the path exist while reading it as a file fails. The
// build must still succeed, with the failure reported in the log alone.
TEST(MCBItemConversion, AnUnreadableFileIsLoggedWithItsPath)
{
    TempTree tree;
    tree.MakeDir("convert.txt"); // exists, but reading it fails
    const std::string path = tree.Path("convert.txt");
    const std::string category = "The item conversion file is not valid ";
    // Starts before the GUI is built, because the message is expected during the build.
    LogCapture log({category});
    test::MemoryBrowserGui gui;
    const std::string item = R"(<MCBBrowsertextitem title="b_item" x="0" y="0" w="200" h="30" item-conversion-file=")" +
                             path + R"("/>)";
    ASSERT_EQ(gui.BuildComponents(R"(<test-mcbbrowser title="b" x="0" y="0" w="600" h="300" )" +
                                      std::string(test::MemoryBrowserGui::kStrip) + ">" +
                                      test::MemoryBrowserGui::kStripChildren +
                                      R"(<MCBBrowserlistcontainer title="b_list" x="0" y="0" w="200" h="300"/>)" +
                                      item + "</test-mcbbrowser>"),
              "");
    // The message has to be an error and to name the path, so that a user can tell which item
    // template points to the bad file.
    EXPECT_TRUE(log.HasMessage(category, CLog::kError, path));
}

} // namespace
} // namespace Corvane::JuceCorvaneLib
