/*
 * Checks how the preset browser controller ties itself to a panel's components and to the preset
 * manager, using fakes that record what they are told. A typical test binds a FakePanel through
 * setBrowserComponent, drives the controller and then compares the panel's records with the
 * expected ones. Binding leaves addresses of the panel's views in the controller's lists until the
 * browser is hidden or reset. List items that a view has to show are set before the bind, because
 * binding fills the views. Tests without the shared fixture build their own manager, to hand it
 * the controller or to give it stored values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>

#include <map>
#include <memory>

#include "basictools/common/CException.h"
#include "basictools/tests/helpers/CExceptionCheck.h"
#include "basictools/tests/helpers/TempTree.h"
#include "helpers/BrowserTestHelpers.h"
#include "helpers/DbTestHelpers.h"
#include "helpers/FakeBrowserPanel.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"

namespace Corvane::JuceCorvaneLib
{
namespace
{
using Names = std::vector<std::string>;
using Testing::RecordingListView;
using Testing::RecordingPresetManager;
using Testing::TestBrowserController;

using Testing::FakePanel;
using Testing::RecordingNodeView;

// Gives each test a controller on a database in a temporary tree of its own. Members are destroyed
// in reverse order, so the controller goes first, while the manager it got by address and the
// folder of its database still exist.
class BindingTest : public ::testing::Test
{
protected:
    TempTree tree;
    RecordingPresetManager manager;
    TestBrowserController browser{tree.Path("db.db3"), &manager, {}};

    void SetUp() override { browser.Init(false); }

    // Turns the outcome of a bind into text: the exception's message, or an empty string when the
    // bind went through. Tests that need a bound panel assert on the empty string, so a failed
    // bind stops them and puts its message in the report.
    std::string BindError(FakePanel& panel)
    {
        try
        {
            browser.setBrowserComponent(&panel);
        }
        catch (const std::exception& e)
        {
            return e.what();
        }
        return {};
    }
};

TEST_F(BindingTest, ThePanelNeedsItsPacksAndTypesLists)
{
    struct Case
    {
        const char* label;
        Names components;
        const char* error; // the start of the message; empty: binds
    };
    // The second row fixes the order of the lookups: with neither list present it is the packs
    // that are reported, so the types message needs a panel that has packs. Either layout
    // satisfies a lookup, and the first row mixes grid and list.
    const Case cases[] = {
        {"grid packs and list types", {"Grid Packs Filter", "List Types Filter"}, ""},
        {"no packs, no types", {}, "SmartFilledComponent named \"List Packs Filter\" or \"Grid Packs Filter\" not found"},
        {"no types", {"List Packs Filter"}, "SmartFilledComponent named \"List Types Filter\" or \"Grid Types Filter\" not found"},
    };
    for (const Case& c : cases)
    {
        FakePanel panel(c.components);
        const std::string error = BindError(panel);
        // Compares only as many characters as the expected text has. For the row that expects ""
        // this is "" against "" and passes whatever came back, so the comparison of the two
        // empty() results further down is what proves that this row binds.
        EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error) << c.label;
        if (!std::string(c.error).empty())
            ExpectLocatedText(error, c.error,
                              "Corvane::JuceCorvaneLib::PresetBrowserController::setBrowserComponent");
        EXPECT_EQ(error.empty(), std::string(c.error).empty()) << c.label;
        EXPECT_EQ(browser.GetBrowserView(), &panel) << c.label; // stored before the checks
        // The active-filters component is bound before the lists are looked up.
        EXPECT_EQ(panel.active.model, &browser.GetActiveFilters()) << c.label;
        // The panel is destroyed at the end of this turn while the controller lives on. Its
        // address was stored even if the bind threw, so it has to be dropped in both cases.
        browser.resetBrowserComponent();
    }
    const std::pair<std::function<void()>, const char*> nulls[] = {
        {[&] { browser.setBrowserComponent(nullptr); }, "Failed to load preset browser"},
        {[&] { browser.setToolbarComponent(nullptr); }, "Failed to load toolbar browser"},
    };
    // A bind that returns normally runs into ADD_FAILURE. Here the whole message has to match, not
    // just its start, and the exception has to be a std::runtime_error; another type would leave
    // the test body uncaught.
    for (const auto& [bind, message] : nulls)
    {
        try
        {
            bind();
            ADD_FAILURE() << message;
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_STREQ(e.what(), message);
        }
    }
}

TEST_F(BindingTest, BoundViewsAreFilledAndForgottenWhenHidden)
{
    FakePanel panel({"List Packs Filter", "List Types Filter", "Grid Characteristics Styles Filter",
                     "Home Banks Filter", "Browser Sound Banks Filter"});
    browser.banks.items = {"Factory"};
    ASSERT_EQ(BindError(panel), "");
    EXPECT_TRUE(panel.List("List Packs Filter").compactLayout);
    // Two components of this panel belong to the banks list, "List Packs Filter" and "Home Banks
    // Filter", yet one view is counted: the home view is kept in homeView instead.
    EXPECT_EQ(browser.banks.views.size(), 1u);
    EXPECT_EQ(browser.browserBanks.views.size(), 1u);
    ASSERT_EQ(browser.characteristics.typeViews.size(), 1u);
    EXPECT_EQ(browser.characteristics.typeViews[0].name, "Styles");
    EXPECT_EQ(browser.banks.homeView, &panel.List("Home Banks Filter"));
    EXPECT_TRUE(panel.List("Home Banks Filter").shown.empty()); // only "Factory": empty home

    // Hiding takes back the pointers that binding set: the panel itself, the list views, the views
    // registered by characteristic type and the view of the active filters.
    browser.SetBrowserShown(false);
    EXPECT_EQ(browser.GetBrowserView(), nullptr);
    EXPECT_TRUE(browser.banks.views.empty());
    EXPECT_TRUE(browser.characteristics.typeViews.empty());
    EXPECT_EQ(browser.GetActiveFilters().view, nullptr);
}

// Each home component is its own list's home view: compact, controlled and filled by that list,
// and kept apart from the list's ordinary views.
TEST_F(BindingTest, HomeViewsAreBoundToTheirLists)
{
    FakePanel panel({"List Packs Filter", "List Types Filter", "Home Instruments Filter", "Home Types Filter",
                     "Home Designers Filter", "Home Banks Filter"});
    browser.variations.items = {"Tessaro3", "Organ"};
    browser.types.items = {"Keys", "Bass"};
    browser.designers.items = {"Ann", "Bob", "Cy"};
    // With a second bank beside "Factory" the home view shows both, in the order of the list. A
    // list of "Factory" alone leaves it empty, as the previous test checks.
    browser.banks.items = {"Zed", "Factory"};
    ASSERT_EQ(BindError(panel), "");
    struct Case
    {
        const char* component;
        // A reference, so the checks after hiding read the controller's own list and not a copy
        // taken while the panel was bound.
        SmartFilledController& list;
        Names shown;
    };
    const Case cases[] = {
        {"Home Instruments Filter", browser.variations, {"Tessaro3", "Organ"}},
        {"Home Types Filter", browser.types, {"Keys", "Bass"}},
        {"Home Designers Filter", browser.designers, {"Ann", "Bob", "Cy"}},
        {"Home Banks Filter", browser.banks, {"Zed", "Factory"}},
    };
    for (const Case& c : cases)
    {
        RecordingListView& home = panel.List(c.component);
        EXPECT_EQ(c.list.homeView, &home) << c.component;
        EXPECT_EQ(home.controller, &c.list) << c.component;
        EXPECT_TRUE(home.compactLayout) << c.component;
        EXPECT_EQ(home.shown, c.shown) << c.component;
        EXPECT_EQ(std::count(c.list.views.begin(), c.list.views.end(), &home), 0) << c.component;
    }
    browser.SetBrowserShown(false);
    for (const Case& c : cases)
        EXPECT_EQ(c.list.homeView, nullptr) << c.component;
}

TEST_F(BindingTest, TheCursorIsMirroredInTheNodeViews)
{
    FakePanel panel({"List Packs Filter", "List Types Filter"});
    ASSERT_EQ(BindError(panel), "");
    // Jumping to the types: the top level is shown without a cursor, the types level with its
    // cursor on the first item, then their component gets a simulated click.
    browser.SetCurrentFilterCategory(kBrowseTypes);
    // Read in three groups: "unlit", "exit" for the top level without a cursor; "lit", "enter" for
    // the types level with its cursor on the first item; "lit", "down", "up", "unlit" for the
    // simulated click.
    EXPECT_EQ(panel.typesNode.events, (Names{"unlit", "exit", "lit", "enter", "lit", "down", "up", "unlit"}));
    // A component already toggled on is not clicked again.
    panel.typesNode.events.clear();
    // Set by hand to stand for a component that an earlier click switched on. The events were
    // cleared just before, so the list below holds those of the second jump alone, and the missing
    // "down" and "up" show that no click was sent.
    panel.typesNode.toggled = true;
    browser.SetCurrentFilterCategory(kBrowseTypes);
    EXPECT_EQ(panel.typesNode.events, (Names{"lit", "enter", "unlit", "exit", "lit", "enter"}));

    // On "My Favorites" the cursor lights the liked component only while it stands on it.
    browser.SetCurrentFilterCategory(kBrowseMyFavorites);
    EXPECT_EQ(panel.likedNode.events.back(), "enter");
    panel.likedNode.events.clear();
    // Writing the cursor changes the node alone; ShowBrowseCursor then carries the new position to
    // the views. Index 1 is past the liked sounds at index 0, so the liked component loses its
    // light.
    browser.GetCurrentBrowseNode()->cursor = 1;
    browser.ShowBrowseCursor();
    EXPECT_EQ(panel.likedNode.events, (Names{"unlit", "exit"}));
}

TEST_F(BindingTest, ActiveFilterTestsAndClearingTheFilters)
{
    FakePanel panel({"List Packs Filter", "List Types Filter"});
    ASSERT_EQ(BindError(panel), "");
    browser.types.definition.multiSelect = true;
    browser.types.SetSelectedNames({"Keys"}, false);
    EXPECT_FALSE(browser.HasActiveFilters()); // one type alone does not count
    browser.types.SetSelectedNames({"Keys", "Bass"}, false);
    EXPECT_TRUE(browser.HasActiveFilters());
    // The narrower test leaves the types out altogether, even when two of them are selected. The
    // search text set next makes it true without a change to any list.
    EXPECT_FALSE(browser.HasActiveFiltersExceptTypes());
    browser.GetModel().searchText = "pad";
    EXPECT_TRUE(browser.HasActiveFiltersExceptTypes());

    // Without the banks: the browser banks keep their selection and nothing is refreshed.
    browser.browserBanks.SetSelectedNames({"Mine"}, false);
    // Two selected result rows make the clearing visible as a selection change: one report is
    // expected below, and the shown row ends at -1.
    panel.selectedRows = {1, 2};
    // Kept as a starting point because earlier steps may have refreshed already. Clearing without
    // the banks must leave the count as it is, and clearing with them must add exactly one.
    const int refreshes = browser.resultRefreshes;
    browser.ClearAllFilters(false);
    EXPECT_TRUE(browser.types.selected.empty());
    EXPECT_TRUE(browser.GetModel().searchText.empty());
    EXPECT_EQ(browser.browserBanks.GetSelectedNames(), (Names{"Mine"}));
    EXPECT_EQ(browser.resultRefreshes, refreshes);
    EXPECT_EQ(panel.searchCleared, 1);
    EXPECT_EQ(panel.shownRow, -1);
    EXPECT_EQ(panel.selectionChanges, 1);
    browser.ClearAllFilters(true);
    EXPECT_TRUE(browser.browserBanks.selected.empty());
    EXPECT_EQ(browser.resultRefreshes, refreshes + 1);
}

/// A filter list view that answers with its component name, as the panel's components do.
class NamedListView : public RecordingListView
{
public:
    explicit NamedListView(std::string name) : componentName(std::move(name)) {}
    std::string GetName() const override { return componentName; }
    std::string componentName;
};

TEST_F(BindingTest, EveryFilterComponentIsBoundToItsList)
{
    struct Case
    {
        const char* component;
        SmartFilledController& list;
        const char* characteristicType; // null: an ordinary view of the list
    };
    // The order of the rows matters: the expected registrations are collected from this table from
    // top to bottom, so the characteristics rows have to stand in the order in which the
    // controller registers them.
    const Case cases[] = {
        {"List Packs Filter", browser.banks, nullptr},
        {"Grid Packs Filter", browser.banks, nullptr},
        {"List Types Filter", browser.types, nullptr},
        {"Grid Types Filter", browser.types, nullptr},
        {"List Subtypes Filter", browser.subtypes, nullptr},
        {"List Designers Filter", browser.designers, nullptr},
        {"Grid Designers Filter", browser.designers, nullptr},
        {"List Artists Filter", browser.artists, nullptr},
        {"Browser Sound Banks Filter", browser.browserBanks, nullptr},
        {"List Characteristics Styles Filter", browser.characteristics, "Styles"},
        {"Grid Characteristics Styles Filter", browser.characteristics, "Styles"},
        {"List Characteristics Genres Filter", browser.characteristics, "Genres"},
        {"Grid Characteristics Genres Filter", browser.characteristics, "Genres"},
        {"List Characteristics Characteristics Filter", browser.characteristics, "Characteristics"},
        {"Grid Characteristics Characteristics Filter", browser.characteristics, "Characteristics"},
    };
    // Starts without components and then gets one view per row, stored under the component's name.
    // These are NamedListView objects, so each view can also answer with that name.
    FakePanel panel({});
    for (const Case& c : cases)
        panel.lists[c.component] = std::make_unique<NamedListView>(c.component);
    ASSERT_EQ(BindError(panel), "");
    std::vector<std::pair<std::string, ISmartFilledView*>> typeViews;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.component);
        RecordingListView& view = panel.List(c.component);
        EXPECT_EQ(view.controller, &c.list);
        // Views with a characteristic type are gathered for the comparison after the loop and skip
        // the checks below, which hold for ordinary views of a list.
        if (c.characteristicType)
        {
            typeViews.emplace_back(c.characteristicType, &view);
            continue;
        }
        EXPECT_TRUE(view.compactLayout);
        // Exactly one entry per view: the banks list, for instance, holds a list view and a grid
        // view here, and neither may be registered twice.
        EXPECT_EQ(std::count(c.list.views.begin(), c.list.views.end(), &view), 1);
    }
    // Registered under their type, in the order Styles, Genres, Characteristics, list before grid.
    std::vector<std::pair<std::string, ISmartFilledView*>> registered;
    // Copied into the same pair type as the expected entries, so that one comparison covers the
    // type names, the view addresses, the order and the number of registrations.
    for (const auto& entry : browser.characteristics.typeViews)
        registered.emplace_back(entry.name, entry.view);
    EXPECT_EQ(registered, typeViews);
}

TEST_F(BindingTest, EveryFilterListCountsAsActiveAndIsCleared)
{
    FakePanel panel({"List Packs Filter", "List Types Filter"});
    ASSERT_EQ(BindError(panel), "");
    struct Case
    {
        const char* label;
        SmartFilledController& list;
    };
    // The types and the browser banks are left out because they follow other rules: one type alone
    // does not count as an active filter, and ClearAllFilters(false) keeps the selection of the
    // browser banks.
    const Case cases[] = {
        {"artists", browser.artists},     {"designers", browser.designers},
        {"variations", browser.variations}, {"characteristics", browser.characteristics},
        {"packs", browser.banks},         {"subtypes", browser.subtypes},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        c.list.SetSelectedNames({"Chosen"}, false);
        // Without this guard a selection that never took effect would let the check for an emptied
        // list pass for nothing.
        ASSERT_FALSE(c.list.selected.empty());
        EXPECT_TRUE(browser.HasActiveFilters());
        EXPECT_TRUE(browser.HasActiveFiltersExceptTypes());
        // An entry of a list without a view is not rebuilt from the lists: only emptying the
        // model removes it.
        browser.GetActiveFilters().entries.emplace_back(8, "Chosen", &browser, nullptr);
        // The panel serves all rows, so its record is emptied to hold what this one clearing
        // reports: a single false.
        panel.filterPanelShown.clear();
        browser.ClearAllFilters(false);
        EXPECT_TRUE(c.list.selected.empty());
        // Also the starting condition for the next row: since no filter is left over, the next
        // list has to make the browser active by itself.
        EXPECT_FALSE(browser.HasActiveFilters());
        EXPECT_TRUE(browser.GetActiveFilters().entries.empty());
        EXPECT_TRUE(panel.active.shown.empty());
        EXPECT_EQ(panel.filterPanelShown, std::vector<bool>{false});
    }
}

TEST_F(BindingTest, ARefreshWithSeveralSelectedRowsReportsTheNewSelection)
{
    FakePanel panel({"Grid Packs Filter", "List Types Filter"});
    ASSERT_EQ(BindError(panel), "");
    browser.passThrough = true;
    struct Case
    {
        std::vector<std::int32_t> selected;
        bool requery;
        bool selectCurrent;
        int changes;
    };
    // The view takes the rows whether or not the query runs again; the current preset's row is
    // selected only on request, and a multiple selection is reported either way.
    for (const Case& c : {Case{{}, true, true, 0}, Case{{3}, true, true, 0}, Case{{1, 2}, true, true, 1},
                          Case{{1, 2}, true, false, 1}, Case{{1, 2}, false, false, 1}, Case{{3}, false, true, 0}})
    {
        // Rows and records are set anew for each case because the panel is shared. With rows {1,
        // 2} one selection change is expected, with {3} or no rows none, whatever the other two
        // flags say.
        panel.selectedRows = c.selected;
        panel.selectionChanges = 0;
        panel.resultUpdates.clear();
        browser.RefreshResults(c.requery, c.selectCurrent);
        EXPECT_EQ(panel.selectionChanges, c.changes) << c.selected.size() << " rows, requery " << c.requery;
        // Expects exactly one update, which carries selectCurrent unchanged. The last case, for
        // example, does not query again and still gives one update with the value true.
        EXPECT_EQ(panel.resultUpdates, std::vector<bool>{c.selectCurrent}) << c.selected.size() << " rows";
    }
}

TEST(BrowserInterfaceTest, ThePresetManagerReachesTheDatabaseThroughTheController)
{
    TempTree tree;
    RecordingPresetManager manager;
    auto owned = std::make_unique<TestBrowserController>(tree.Path("db.db3"), &manager, std::vector<std::string>{});
    // Taken before the move below, which leaves the unique_ptr empty. The manager owns the
    // controller from then on, so this reference is valid for as long as the manager keeps it.
    TestBrowserController& browser = *owned;
    manager.SetPresetBrowserController(std::move(owned));
    IPresetBrowserController& reached = manager.GetPresetBrowserController();

    PresetDataId id;
    // The apostrophes in the name and the pack would end a quoted SQL string early, so the lookups
    // work only if the values reach the database intact. "O'" and "Sam" are mere beginnings of the
    // stored names and must not be found.
    id.name = "O'Neil";
    id.pack = "Sam's";
    id.instrumentId = kProductInstrumentId;
    id.type = "Keys";
    const std::filesystem::path file = tree.Path("Tessaro3/User/Sam's/O'Neil");
    ASSERT_TRUE(reached.AddOrUpdatePreset(id, file));
    EXPECT_TRUE(reached.PresetNameExists("O'Neil"));
    EXPECT_FALSE(reached.PresetNameExists("O'"));
    EXPECT_TRUE(reached.PackNameExists("Sam's"));
    EXPECT_FALSE(reached.PackNameExists("Sam"));
    // The key is looked up by the path with forward slashes, the form generic_string() gives on
    // each platform. A key above zero means that the preset was found.
    EXPECT_EQ(browser.GetPresetKeyFromPath(file.generic_string()) > 0, true);
    EXPECT_EQ(reached.GetPresetFolderPath(), browser.GetModel().GetPresetsFolder());
    // The manager's content folder is the controller's extra samples folder, empty as built.
    EXPECT_EQ(manager.GetBrowserContentFolder(), std::filesystem::path());

    // A save's refresh mode: the query runs again; only a non-zero mode selects the current row.
    reached.RefreshResults(0);
    // The pair holds the query flag first and the flag for selecting the current row second: mode
    // 0 arrives as (true, false), mode 1 as (true, true).
    EXPECT_EQ(browser.lastRefresh, std::make_pair(true, false));
    reached.RefreshResults(1);
    EXPECT_EQ(browser.lastRefresh, std::make_pair(true, true));
}

// The mapping manager's slot hooks: this instrument's browser takes neither a hardware slot
// selection nor the selection after a load, and lets a selection from the GUI through.
TEST(BrowserInterfaceTest, TheSlotHooksLeaveTheSlotsToTheMappingManager)
{
    TempTree tree;
    RecordingPresetManager manager;
    manager.SetPresetBrowserController(
        std::make_unique<TestBrowserController>(tree.Path("db.db3"), &manager, std::vector<std::string>{}));
    IPresetBrowserController& reached = manager.GetPresetBrowserController();
    struct Case
    {
        std::uint32_t slot;
        std::int32_t button;
    };
    // Covers the first slot, a button of -1 and a higher slot with a button. The three answers
    // stay the same throughout, so they depend on neither number.
    for (const Case& c : {Case{0, 0}, Case{1, -1}, Case{3, 2}})
    {
        EXPECT_FALSE(reached.ProcessHwEventToSelectSlot(c.slot, c.button)) << c.slot << " " << c.button;
        EXPECT_TRUE(reached.OnSlotSelected(c.slot)) << c.slot;
        EXPECT_FALSE(reached.OnSlotSelectedAfterPresetLoad(c.slot)) << c.slot;
    }
}

// A preset the manager saves is hidden from the browser exactly when it is a playlist's: a new
// row and a stored one alike, and a converted multi-part preset (its first unarchived flag set)
// stays visible.
TEST_F(BindingTest, ASavedPresetIsHiddenExactlyWhenItIsAPlaylistPreset)
{
    struct Case
    {
        const char* name;
        std::int32_t playlistPreset;
        bool converted;
        const char* storedHidden; // the row's flag before the save; null for a new row
        const char* expected;
    };
    Database& db = browser.GetModel().GetDatabase();
    // Each row has its own name, so the queries by name see one case at a time. "Converted" and
    // "Song" both carry the flag and end as "0" and "1", which shows that playlistPreset decides
    // and the flag does not.
    for (const Case& c : {Case{"New", 0, false, nullptr, "0"}, Case{"Converted", 0, true, nullptr, "0"},
                          Case{"Playlist", 1, false, nullptr, "1"}, Case{"Song", 3, true, nullptr, "1"},
                          Case{"Shown Again", 0, false, "1", "0"}, Case{"Now Listed", 2, false, "0", "1"}})
    {
        SCOPED_TRACE(c.name);
        PresetDataId id;
        id.name = c.name;
        id.pack = "Bank";
        id.instrumentId = kProductInstrumentId;
        id.playlistPreset = c.playlistPreset;
        id.auxFlag1 = c.converted;
        const std::filesystem::path file = tree.Path(std::string("Tessaro3/User/Bank/") + c.name);
        // Saves the preset first with the opposite playlist state, so that the real save has
        // something to change. For "Shown Again" the row starts as "1" and must become "0"; the
        // assert on the stored value makes sure of that start.
        if (c.storedHidden != nullptr)
        {
            PresetDataId stored = id;
            stored.playlistPreset = std::string(c.storedHidden) == "1" ? 1 : 0;
            ASSERT_TRUE(browser.AddOrUpdatePreset(stored, file));
            ASSERT_EQ(Testing::Single(db, SqlFragment("SELECT hide_in_browser FROM Preset_Id WHERE name = ?", {c.name})),
                      c.storedHidden);
        }
        ASSERT_TRUE(browser.AddOrUpdatePreset(id, file));
        // Compares the whole result, not just one value: if the second save had added a row
        // instead of updating the stored one, two rows would come back and the check would fail.
        EXPECT_EQ(Testing::Rows(db, SqlFragment("SELECT hide_in_browser FROM Preset_Id WHERE name = ?", {c.name})),
                  (std::vector<std::vector<std::string>>{{c.expected}}));
    }
}

/// A preset manager with stored values.
class StoredValuesManager : public RecordingPresetManager
{
public:
    // Answers from the map and ignores the slot number. On a missing name it returns false and
    // leaves value untouched, so the caller's own default stays in force.
    bool FindSlotValue(const std::string& name, float& value, std::int32_t) const override
    {
        const auto it = values.find(name);
        if (it == values.end())
            return false;
        value = it->second;
        return true;
    }
    std::map<std::string, float> values;
};

TEST(ResultListPreferencesTest, StoredValuesChooseTheColumnAndTheToggles)
{
    struct Case
    {
        const char* label;
        std::map<std::string, float> stored;
        Names header;
        int favourites;
        int featured;
    };
    // A negative column ends as column 0, "Type", while one past the choices leaves just the first
    // header entry. The last two rows hold floats that a 32-bit signed integer cannot take: 3.0e9
    // is above 2147483647, and converting it or infinity to such an integer is undefined in C++,
    // so the range has to be settled on the float.
    const Case cases[] = {
        {"nothing stored", {}, {"2:0", "2:0", "Type"}, -1, 1},
        {"bank column, toggles off",
         {{"Pref_presetbrowserresultlist_column2_type", 1.0f},
          {"Pref_presetbrowserresultlist_favorites", 0.0f},
          {"Pref_presetbrowserresultlist_featured", 0.0f}},
         {"2:0", "2:1", "Bank"}, 0, 0},
        {"a column past the choices", {{"Pref_presetbrowserresultlist_column2_type", 7.0f}}, {"2:0"}, -1, 1},
        {"a negative column", {{"Pref_presetbrowserresultlist_column2_type", -3.0f}}, {"2:0", "2:0", "Type"}, -1, 1},
        {"a column too large for an index", {{"Pref_presetbrowserresultlist_column2_type", 3.0e9f}}, {"2:0"}, -1, 1},
        {"an endless column", {{"Pref_presetbrowserresultlist_column2_type", std::numeric_limits<float>::infinity()}},
         {"2:0"}, -1, 1},
    };
    for (const Case& c : cases)
    {
        // Each case gets its own database, manager, controller and panel, so no preference or
        // header carries over. The values are stored before the controller is built, and the
        // preferences are applied after the bind, when there is a panel to receive them.
        TempTree tree;
        StoredValuesManager manager;
        manager.values = c.stored;
        TestBrowserController browser{tree.Path("db.db3"), &manager, {}};
        FakePanel panel({"List Packs Filter", "List Types Filter"});
        browser.setBrowserComponent(&panel);
        browser.ApplyResultListPreferences();
        EXPECT_EQ(panel.header, c.header) << c.label;
        EXPECT_EQ(panel.favourites, c.favourites) << c.label;
        EXPECT_EQ(panel.featured, c.featured) << c.label;
    }
}

TEST_F(BindingTest, AChosenItemClosesTheFilterPanelsUnlessTheListStaysOpen)
{
    FakePanel panel({"List Packs Filter", "List Types Filter"});
    ASSERT_EQ(BindError(panel), "");
    browser.types.OnItemChosen(true, false);
    browser.types.OnItemChosen(true, true);        // Ctrl keeps it open
    browser.characteristics.OnItemChosen(true, false); // several choices keep it open
    browser.types.OnItemChosen(false, false);
    // Of the four calls just the first closes the panels. The button record follows the same calls
    // in order: false for the closing, true for Ctrl, true for the list with several choices, and
    // false for the last call, which closes nothing.
    EXPECT_EQ(panel.panelsClosed, 1);
    EXPECT_EQ(panel.resultButton, (std::vector<bool>{false, true, true, false}));
}

} // namespace
} // namespace Corvane::JuceCorvaneLib
