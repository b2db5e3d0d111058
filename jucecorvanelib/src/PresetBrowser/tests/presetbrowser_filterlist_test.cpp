/*
 * Drives a filter list against a preset database in a temporary tree and checks its selection, its
 * items, the SQL it builds and what it tells its views. The fixture ties one list to a controller
 * that counts result refreshes and to a view that records the calls it gets. Tests add rows
 * through the model where they need them, act on the list, then compare its fields with the
 * recorders. Counters add up over a test, so an expected total depends on the steps before it.
 */
#include <gtest/gtest.h>

#include "basictools/tests/helpers/TempTree.h"
#include "helpers/BrowserTestHelpers.h"
#include "helpers/DbTestHelpers.h"
#include "helpers/FakeBrowserPanel.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"

namespace Corvane::JuceCorvaneLib
{
namespace
{
using Testing::RecordingListView;
using Testing::RecordingPresetManager;
using Testing::Rows;
using Testing::TestBrowserController;

/// Counts the exclusive replacements of the selection.
class CountingList : public SmartFilledController
{
public:
    void OnExclusiveSelection() override { ++exclusive; }
    // Rises only when a click replaces the whole selection, so deselecting or adding leaves it
    // alone.
    int exclusive = 0;
};

// The table name fills both the first and the third argument, so lists made here carry one name
// for both. Sorted and single-choice are the defaults.
FilterListDefinition Definition(const char* table, const char* column, const char* alias, bool sorted = true,
                                bool multiple = false)
{
    return FilterListDefinition::Make(table, column, table, alias, sorted, multiple);
}

class FilterListTest : public ::testing::Test
{
protected:
    // Declaration order matters: owner is built from tree and manager, and model is a reference
    // obtained from owner. Destruction runs in reverse, so view and list go before the owner they
    // are tied to.
    TempTree tree;
    RecordingPresetManager manager;
    TestBrowserController owner{tree.Path("db.db3"), &manager, {}};
    PresetBrowserModel& model = owner.GetModel();
    CountingList list;
    RecordingListView view;

    void SetUp() override
    {
        list.Init(Definition("Artists", "artist", "a"), &owner);
        list.AddView(&view);
    }

    // The row stores keys, not names, so the pack and the artist get theirs before the preset is
    // added. An empty artist becomes key 0 and creates no artist.
    void AddPreset(const std::string& name, const std::string& artist, const std::string& pack, bool factory)
    {
        PresetRowValues v;
        v.name = name;
        v.filePath = tree.Path(pack + "/" + name + ".preset");
        v.instrumentId = kProductInstrumentId;
        v.packKey = model.GetOrAddPackKey(pack, factory);
        v.artistKey = artist.empty() ? 0 : model.GetOrAddArtistKey(artist);
        model.AddPreset(v);
    }

    std::vector<std::vector<std::string>> Run(const SqlFragment& query)
    {
        return Rows(model.GetDatabase(), query);
    }
};

TEST_F(FilterListTest, SelectionRulesOfTheList)
{
    list.SetShowAll(true, false);
    // The assignment replaces whatever SetShowAll put into the items, so "All" has to be written
    // out again.
    list.items = {"All", "Anna", "Bert"};

    // Nothing selected and nothing asked: no notification.
    list.SetSelectedNames({}, true);
    EXPECT_EQ(owner.resultRefreshes, 0);

    // "All" among the names means no filter, and still notifies.
    list.SetSelectedNames({"Anna", "All"}, true);
    EXPECT_TRUE(list.selected.empty());
    EXPECT_EQ(owner.resultRefreshes, 1);

    // The last argument decides about notifying: the selection changes here, but the count stays
    // at 1. The next call empties a selection that was not empty, so unlike the first call of the
    // test it does notify.
    list.SetSelectedNames({"Anna"}, false);
    EXPECT_EQ(owner.resultRefreshes, 1);
    list.SetSelectedNames({}, true);
    EXPECT_TRUE(list.selected.empty());
    EXPECT_EQ(owner.resultRefreshes, 2);

    // Single choice: a second click replaces, a click on the selected one deselects, additive adds.
    list.ToggleItem("Anna", false, true);
    EXPECT_EQ(list.exclusive, 1);
    list.ToggleItem("Bert", false, true);
    EXPECT_EQ(list.GetSelectedNames(), (std::vector<std::string>{"Bert"}));
    EXPECT_EQ(list.exclusive, 2);
    list.ToggleItem("Bert", false, true);
    EXPECT_TRUE(list.selected.empty());
    // Clicking the selected name empties the selection without an exclusive replacement, hence
    // still 2.
    EXPECT_EQ(list.exclusive, 2);
    list.ToggleItem("Anna", false, false);
    list.ToggleItem("Bert", true, false);
    EXPECT_EQ(list.GetSelectedNames(), (std::vector<std::string>{"Anna", "Bert"}));
    // Two refreshes came from the name calls and three from the notifying toggles (Anna, Bert,
    // Bert again): 2 + 3 = 5. The last two toggles pass false and add none.
    EXPECT_EQ(owner.resultRefreshes, 5);

    // A multiple-choice list always adds.
    CountingList styles;
    // The last argument makes this list multiple-choice. Both toggles below pass false for
    // additive, and both names stay selected all the same.
    styles.Init(Definition("Characteristics", "", "c", true, true), &owner);
    styles.ToggleItem("Warm", false, false);
    styles.ToggleItem("Dark", false, false);
    EXPECT_EQ(styles.selected.size(), 2u);
    EXPECT_EQ(styles.exclusive, 0);
}

TEST_F(FilterListTest, ShowAllIsInsertedOnceAndRemoved)
{
    list.items = {"Anna"};
    list.SetShowAll(true, false);
    // The repeated call must not add a second "All".
    list.SetShowAll(true, false);
    EXPECT_EQ(list.items, (std::vector<std::string>{"All", "Anna"}));
    // "All" counts as matching while it is shown, though no matching names were set, and stops
    // matching once removed.
    EXPECT_TRUE(list.IsMatching("All"));
    EXPECT_EQ(view.shown, list.items);
    list.SetShowAll(false, false);
    EXPECT_EQ(list.items, (std::vector<std::string>{"Anna"}));
    EXPECT_FALSE(list.IsMatching("All"));
    // Only in the per-type lists: not in the items.
    list.SetShowAll(true, true);
    EXPECT_EQ(list.items, (std::vector<std::string>{"Anna"}));
}

TEST_F(FilterListTest, ItemsComeFromTheDatabaseSortedAndPruneTheSelection)
{
    AddPreset("p1", "b", "Pack", true);
    AddPreset("p2", "B", "Pack", true);
    AddPreset("p3", "a", "Pack", true);
    AddPreset("p4", "\xC3\x89mile", "Pack", true);
    const SqlFragment query = list.BuildItemsQuery(" JOIN Artists a ON a.key_id = pi.artist ", {}, "a", {}, {});
    // Assigned directly, so no notification is raised. "Gone" has no artist row and must drop out
    // when the items are updated, while "b" survives. That pruning does not refresh the results,
    // as the zero count below shows.
    list.selected = {"b", "Gone"};
    list.UpdateItems(query, true);
    // b and B compare equal and keep their database order; UTF-8 sorts before ASCII.
    ASSERT_EQ(list.items.size(), 4u);
    EXPECT_EQ(list.items[0], "\xC3\x89mile");
    EXPECT_EQ(list.items[1], "a");
    EXPECT_EQ(std::vector<std::string>(list.items.begin() + 2, list.items.end()),
              (std::vector<std::string>{"b", "B"}));
    EXPECT_EQ(list.GetSelectedNames(), (std::vector<std::string>{"b"}));
    EXPECT_EQ(view.shown, list.items);
    EXPECT_EQ(owner.resultRefreshes, 0);

    // An unsorted list keeps the database's order.
    std::vector<std::string> names{"b", "B", "a"};
    CountingList banks;
    banks.Init(Definition("Packs", "pack", "p", false), &owner);
    // Sorting with an unsorted definition leaves the vector untouched, so the same names can be
    // handed to the sorted list next. There "a" moves to the front, and "b" stays before "B"
    // because equal names keep their input order.
    banks.SortItems(names);
    EXPECT_EQ(names, (std::vector<std::string>{"b", "B", "a"}));
    list.SortItems(names);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "B"}));
}

TEST_F(FilterListTest, TheConditionColumnRestrictsTheItemsWithABoundValue)
{
    AddPreset("f", "", "Factory Pack", true);
    AddPreset("u", "", "User Pack", false);
    // The definition's alias differs from the one the statement gives the table: the argument counts.
    FilterListDefinition d = Definition("Packs", "pack", "bk", true);
    d.conditionColumn = "factory";
    d.conditionValue = "1";
    CountingList banks;
    banks.Init(d, &owner);
    // The joins name the table "p", so "p" is the alias passed to BuildItemsQuery. Using the
    // definition's "bk" would refer to an alias the statement does not have.
    const SqlFragment joins(" JOIN Packs p ON p.key_id = pi.pack ");
    const SqlFragment prefix("WITH Unused AS (SELECT 1) ");
    const SqlFragment extra(", p.factory");
    // The text is compared exactly, including the spaces each fragment brings along: "pi "
    // followed by " JOIN" leaves two spaces in a row. The prefix comes first and the extra column
    // follows the name.
    const std::string head = "WITH Unused AS (SELECT 1) SELECT DISTINCT p.name , p.factory FROM Preset_Id pi "
                             " JOIN Packs p ON p.key_id = pi.pack ";
    const struct
    {
        const char* label;
        SqlFragment where;
        std::int32_t op;
        std::string tail;
        // Placeholders are bound by position, so the values of the where fragment come before the
        // condition's own value: "f", then "1".
        std::vector<SqlValue> values;
        std::vector<std::string> expected;
    } cases[] = {
        {"no where, =", {}, 0, " WHERE p.factory = ?", {std::string("1")}, {"Factory Pack"}},
        {"where, =", SqlFragment(" WHERE pi.name = ?", {std::string("f")}), 0, " WHERE pi.name = ? AND p.factory = ?",
         {std::string("f"), std::string("1")}, {"Factory Pack"}},
        {"where, !=", SqlFragment(" WHERE pi.name != ?", {std::string("zz")}), 1,
         " WHERE pi.name != ? AND p.factory != ?", {std::string("zz"), std::string("1")}, {"User Pack"}},
        // Any other operator compares nothing: the statement is malformed and gives no items.
        {"no where, operator 2", {}, 2, " WHERE p.factory ?", {std::string("1")}, {}},
        {"where, operator -1", SqlFragment(" WHERE pi.name != ?", {std::string("zz")}), -1,
         " WHERE pi.name != ? AND p.factory ?", {std::string("zz"), std::string("1")}, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Only the operator changes between cases: 0 gives "=", 1 gives "!=". The items are
        // replaced on each pass, so the "User Pack" left by the third case must be gone after the
        // malformed statement of the fourth.
        banks.definition.conditionOperator = c.op;
        const SqlFragment query = banks.BuildItemsQuery(joins, c.where, "p", extra, prefix);
        EXPECT_EQ(query.text, head + c.tail);
        EXPECT_EQ(query.values, c.values);
        banks.UpdateItems(query, false);
        EXPECT_EQ(banks.items, c.expected);
    }
    // Without a condition column the statement ends with the where text.
    banks.definition.conditionColumn.clear();
    const SqlFragment where(" WHERE pi.name = ?", {std::string("f")});
    EXPECT_EQ(banks.BuildItemsQuery(joins, where, "p", extra, prefix).text, head + " WHERE pi.name = ?");
    banks.definition.conditionColumn = "factory";
    // A value that is SQL stays a value.
    banks.definition.conditionOperator = 0;
    banks.definition.conditionValue = "1 OR 1=1";
    // Bound as text, the value equals no pack's factory column and nothing is listed. Spliced into
    // the statement, its OR would have matched both packs.
    banks.UpdateItems(banks.BuildItemsQuery(joins, {}, "p", {}, {}), false);
    EXPECT_TRUE(banks.items.empty());

    // A definition whose names are not of the schema is refused.
    CountingList bad;
    bad.Init(Definition("Packs; DROP TABLE Packs", "pack", "p"), &owner);
    // A refused Init shows in the owner staying null.
    EXPECT_EQ(bad.owner, nullptr);
}

TEST_F(FilterListTest, TheSelectionConditionHoldsOneTermPerExistingName)
{
    const std::string hostile = "'); DROP TABLE Artists;--";
    const std::int32_t anna = model.GetOrAddArtistKey("Anna");
    // The odd name is stored as an ordinary artist, so it has a key and must yield a term like any
    // other.
    const std::int32_t odd = model.GetOrAddArtistKey(hostile);
    list.definition.multiSelect = true;
    list.SetSelectedNames({"Anna", hostile, "Nobody"}, false);
    // Prefilled to show that the result replaces the old content instead of being appended to it.
    SqlFragment condition("stale");
    SqlFragment joins;
    list.BuildSelectionCondition(" OR ", condition, joins);
    // The terms follow the rows' order, which the database chooses.
    const std::string a = "artist=" + std::to_string(anna);
    const std::string b = "artist=" + std::to_string(odd);
    EXPECT_TRUE(condition.text == "(" + a + " OR " + b + ")" || condition.text == "(" + b + " OR " + a + ")")
        << condition.text;
    EXPECT_TRUE(condition.values.empty());

    list.ClearSelection(false);
    list.BuildSelectionCondition(" OR ", condition, joins);
    // With nothing selected the earlier condition is emptied, so the list no longer restricts
    // anything.
    EXPECT_TRUE(condition.empty());
}

TEST_F(FilterListTest, NextAvailableIndex)
{
    list.items = {"A", "B", "C", "D"};
    // Makes A (index 0) and C (index 2) available, and leaves B and D out.
    list.ResetMatchingNames({"A", "C"});
    const struct
    {
        std::int32_t index;
        std::int32_t step;
        bool clamp;
        std::int32_t expected;
    } cases[] = {
        {0, 1, false, 2},  // skips the unavailable B
        {2, 1, false, 2},  // the last available, itself available: stays
        {3, 1, false, 3},  // D is not available: clamped to the last index
        {2, -1, false, 0},
        {0, 3, true, 2},   // clamped to one step
        {1, 0, false, 1},
        {-1, 1, false, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.index) + " " + std::to_string(c.step));
        EXPECT_EQ(list.GetNextAvailableIndex(c.index, c.step, c.clamp), c.expected);
    }
    // A selected name is available even when it does not match; a disabled list offers only those.
    list.selected = {"D"};
    EXPECT_EQ(list.GetAvailableIndices(), (std::vector<std::int32_t>{0, 2, 3}));
    // Set on the field rather than through SetEnabled, so only the availability rule is tested and
    // no view is touched.
    list.enabled = false;
    EXPECT_EQ(list.GetAvailableNames(), (std::vector<std::string>{"D"}));
    EXPECT_EQ(list.GetItemAt(9), "");
    EXPECT_EQ(list.IndexOfItem("C"), 2);
    // Lookup is case-sensitive, although sorting treats b and B as equal. An index beyond the end
    // gives an empty name, not an error.
    EXPECT_EQ(list.IndexOfItem("c"), -1);

    // The matching items, ascending; nothing without an owner.
    list.ResetMatchingNames({"D", "A", "Nowhere"});
    EXPECT_EQ(list.GetMatchingIndices(), (std::vector<std::int32_t>{0, 3}));
    CountingList unowned;
    unowned.items = list.items;
    unowned.ResetMatchingNames({"A", "D"});
    EXPECT_TRUE(unowned.GetMatchingIndices().empty());
}

TEST_F(FilterListTest, ViewsFollowFocusEnableAndDescriptions)
{
    // Bert's description is NULL, so he must not appear in the loaded map at all.
    model.GetDatabase().execute(SqlFragment(
        "INSERT INTO Descriptions (table_display_name, name, description) VALUES (?, ?, ?), (?, ?, NULL)",
        {std::string("Artists"), std::string("Anna"), std::string("Sings"), std::string("Artists"),
         std::string("Bert")}));
    // A new list is needed because descriptions are read in Init, and the fixture's list was
    // initialised before these rows existed.
    CountingList described;
    described.Init(Definition("Artists", "artist", "a"), &owner);
    EXPECT_EQ(described.descriptions, (std::map<std::string, std::string>{{"Anna", "Sings"}}));
    // A later load keeps what is there and replaces the description of a name it reads again.
    model.GetDatabase().execute(SqlFragment("UPDATE Descriptions SET description = ? WHERE name = ?",
                                            {std::string("Plays"), std::string("Anna")}));
    described.descriptions["Carl"] = "Drums";
    described.Init(Definition("Artists", "artist", "a"), &owner);
    EXPECT_EQ(described.descriptions, (std::map<std::string, std::string>{{"Anna", "Plays"}, {"Carl", "Drums"}}));

    RecordingListView home;
    // The home view is held apart from the added views, yet a toggle has to reach both.
    list.homeView = &home;
    list.items = {"Anna", "Bert"};
    list.SetFocusedIndex(1, 0.5f);
    EXPECT_EQ(view.highlighted, 1);
    EXPECT_FLOAT_EQ(view.highlightOffset, 0.5f);
    EXPECT_EQ(view.scrolled, 1);
    list.ToggleFocusedItem();
    EXPECT_EQ(list.GetSelectedNames(), (std::vector<std::string>{"Bert"}));
    EXPECT_EQ(view.updated, (std::vector<int>{1}));
    EXPECT_EQ(home.updated, (std::vector<int>{1}));
    EXPECT_EQ(home.shown, list.items); // the toggle refreshed the home view too
    EXPECT_EQ(owner.resultRefreshes, 0);
    // home is a local that dies before the fixture's list, so the pointer is dropped while it is
    // still valid.
    list.homeView = nullptr;

    list.SetEnabled(false);
    EXPECT_FALSE(view.contentShown);
    EXPECT_TRUE(view.visible); // a selection keeps it visible, compact
    EXPECT_TRUE(view.compactLayout);
    list.ClearSelection(false);
    RecordingListView disabledView;
    disabledView.disabled = true;
    list.AddView(&disabledView);
    list.SetEnabled(false);
    EXPECT_FALSE(view.visible);
    EXPECT_TRUE(disabledView.visible); // disabled views are left alone

    view.imageName = "Anna";
    view.imagePath = "/img/anna.png";
    EXPECT_EQ(list.GetItemImage("Anna"), "/img/anna.png");
    {
        // The first view with an answer gives the image, in the order the views were added.
        RecordingListView silent, first, second;
        first.imageName = second.imageName = "Bert";
        first.imagePath = "/img/bert-1.png";
        second.imagePath = "/img/bert-2.png";
        CountingList several;
        for (RecordingListView* v : {&silent, &first, &second})
        {
            several.AddView(v);
        }
        EXPECT_EQ(several.GetItemImage("Bert"), "/img/bert-1.png");
        // No view answers for Carl, which gives an empty path. The list was never initialised, so
        // finding an image needs no owner.
        EXPECT_EQ(several.GetItemImage("Carl"), "");
    }
    // The view is already attached, and adding it again must not list it twice: it and
    // disabledView make two.
    list.AddView(&view);
    EXPECT_EQ(list.views.size(), 2u);
    list.ClearViews();
    EXPECT_TRUE(list.views.empty());
}

TEST_F(FilterListTest, HoveringAnItemShowsItsCanonicalNameDescriptionAndImage)
{
    const std::string canonical = GetCanonicalInstrumentName("Cathedrix");
    // If both names were equal, the checks below could not tell which one was used for the lookup.
    ASSERT_NE(canonical, "Cathedrix");
    // Description and image are filed under the canonical name only, so finding them proves that
    // the item name was translated first.
    list.descriptions = {{canonical, "An organ"}};
    view.imageName = canonical;
    view.imagePath = "/img/organ.png";
    list.ShowItemInfo("Cathedrix", 10, 20, 4, true, false); // no browser view yet: nothing to call

    Testing::FakePanel panel({"List Packs Filter", "List Types Filter"});
    owner.setBrowserComponent(&panel);
    list.ShowItemInfo("Cathedrix", 110, 45, 3, true, false);
    EXPECT_EQ(panel.itemInfoList, &list);
    EXPECT_EQ(panel.itemInfo, (Testing::Names{canonical, "Cathedrix", "An organ", "/img/organ.png", "110,45 w3 first"}));
    list.ShowItemInfo("Plain", 7, 8, 2, false, true);
    EXPECT_EQ(panel.itemInfo, (Testing::Names{"Plain", "Plain", "", "", "7,8 w2 last"}));
    // The panel is a local and the owner outlives it, so the owner has to let go of it first.
    owner.resetBrowserComponent();
}

TEST_F(FilterListTest, AForgottenViewIsNoLongerTouched)
{
    RecordingListView home;
    list.homeView = &home;
    list.ForgetView(&view);
    // Forgetting an attached view must not disturb the home view, which is released by its own
    // call.
    EXPECT_TRUE(list.views.empty());
    EXPECT_EQ(list.homeView, &home);
    list.ForgetView(&home);
    EXPECT_EQ(list.homeView, nullptr);
    // With nothing selected, disabling hides views that are still attached. Both staying visible
    // shows that neither is reached any more.
    list.SetEnabled(false);
    EXPECT_TRUE(view.visible);
    EXPECT_TRUE(home.visible);
}

} // namespace
} // namespace Corvane::JuceCorvaneLib
