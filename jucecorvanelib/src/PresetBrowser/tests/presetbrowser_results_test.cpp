/*
 * Tests the result list of a preset browser against a real SQLite database that a fixture fills in
 * a temporary folder. The fixture adds five presets through the model and only then starts the
 * browser, so the lists and rows are built from known data. Tests then change selections, search
 * text, mode or sort settings, run a filter or refresh, and compare model.results with the
 * expected names, paths or keys. Where the rows alone can't show which statement ran or what was
 * refused, they read captured log lines or the requests recorded by the preset manager. The
 * shuffle is checked on its own with scripted random words.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"
#include "helpers/BrowserTestHelpers.h"
#include "helpers/FakeBrowserPanel.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/PresetBrowser/RowReaders.h"

namespace Corvane::JuceCorvaneLib
{
namespace
{
using Testing::RecordingPresetManager;
using Testing::TestBrowserController;
using Names = std::vector<std::string>;

/// The presets' names, in their order.
Names NamesOf(const std::vector<PresetDataId>& presets)
{
    // Keeps duplicates and order, so two presets that share a name show up as two equal entries.
    Names list;
    for (const PresetDataId& p : presets)
        list.push_back(p.name);
    return list;
}

/// The statement of the first "[execute] " line after the last line that logged `prefix`:
/// what the database ran after the statement was logged.
std::string StatementRunAfter(LogCapture& log, const std::string& prefix)
{
    // Works on one snapshot of the log, so both scans below see the same lines.
    const std::vector<std::string> lines = log.Lines();
    std::size_t i = lines.size();
    // Walks backwards and stops with i one past the last line that logged the prefix. The forward
    // scan therefore starts at the line after it. If no line logged the prefix, i ends at 0 and
    // the scan covers the whole log.
    while (i > 0 && lines[i - 1].find("| " + prefix) == std::string::npos)
        --i;
    for (; i < lines.size(); ++i)
        if (const std::size_t at = lines[i].find("| [execute] "); at != std::string::npos)
            return lines[i].substr(at + 12, lines[i].find_last_not_of('\n') + 1 - (at + 12));
    return {};
}

// One row of the fixture's table. Pack, type and designer are given by name and turned into keys
// when the row is added, so rows naming the same pack share one key.
struct Preset
{
    const char* name;
    const char* pack;
    bool factory;
    const char* type;
    const char* designer;
    std::vector<std::string> styles;
    bool favorite;
    bool hidden;
};

/// A real database filled through the model: two packs, two types, two designers, three
/// styles, two presets named "Twin" in two packs, a hidden and a liked preset.
class ResultsTest : public ::testing::Test
{
protected:
    // The declaration order matters: the browser is built from the tree's path and the manager's
    // address, so both must be constructed before it and destroyed after it. The model is a
    // reference into the browser and lives as long as it does.
    TempTree tree;
    RecordingPresetManager manager;
    TestBrowserController browser{tree.Path("db.db3"), &manager, {}};
    PresetBrowserModel& model = browser.GetModel();

    void SetUp() override
    {
        // Type names asked for one instrument are joined with that instrument's row, so without
        // this step such a query would come back empty even though presets exist.
        model.AddInstrumentSet({static_cast<std::uint32_t>(kProductInstrumentId)});
        model.InsertCharacteristics({{"Mood", {"Warm", "Dark", "Soft"}}});
        // Read after the characteristics are inserted, because the links made in the loop below
        // look up their style keys in this map.
        const auto cache = model.GetCharacteristicKeys();
        const Preset presets[] = {
            {"Twin", "Pack A", true, "Keys", "Sam", {"Warm", "Dark", "Soft"}, false, false},
            {"Alpha", "Pack A", true, "Pad", "Ann", {"Warm", "Dark"}, false, false},
            {"Hidden One", "Pack A", true, "Keys", "Sam", {}, false, true},
            {"Twin", "Pack B", false, "Keys", "Ann", {"Warm", "Dark", "Soft"}, false, false},
            {"Liked", "Pack B", false, "Pad", "Sam", {}, true, false},
        };
        for (const Preset& p : presets)
        {
            PresetRowValues v;
            v.name = p.name;
            // The pack is part of the path, which gives the two "Twin" presets different files.
            // Tests that must tell them apart use the path or the key rather than the name.
            v.filePath = tree.Path(std::string(p.pack) + "/" + p.name + ".preset");
            v.instrumentId = kProductInstrumentId;
            v.packKey = model.GetOrAddPackKey(p.pack, p.factory);
            v.typeV2Key = model.GetOrAddTypeKey(p.type);
            v.soundDesignerKey = model.GetOrAddSoundDesignerKey(p.designer);
            v.variationKey = model.GetOrAddVariationKey(0, kProductInstrumentId, false);
            v.favorite = p.favorite;
            v.hidden = p.hidden;
            const std::int32_t key = model.AddPreset(v);
            // A preset without styles gets no link rows at all, so "Liked" and "Hidden One" can't
            // match a style selection.
            if (!p.styles.empty())
                model.LinkPresetToCharacteristics(std::to_string(key), {{"Mood", p.styles}}, cache);
        }
        // The browser starts only after the rows exist, so its first display already shows them.
        // Tests begin with lists and results filled.
        browser.passThrough = true;
        browser.Init(false);
        browser.PrepareFirstDisplay();
    }

    // Sorting is the default because most cases ask which rows came back, not in which order. Pass
    // false where the order itself is under test. Duplicates are kept, so two twins count as two.
    Names ResultNames(bool sorted = true)
    {
        Names names;
        for (const ResultRow& row : model.results)
            names.push_back(row.preset.name);
        if (sorted)
            std::sort(names.begin(), names.end());
        return names;
    }
};

// Four of the five presets are shown: "Hidden One" is missing from the results, while its pack and
// type still appear because other presets use them.
TEST_F(ResultsTest, TheFirstDisplayFillsTheListsAndTheResults)
{
    EXPECT_EQ(browser.banks.items, (Names{"Pack A", "Pack B"}));
    EXPECT_EQ(browser.types.items, (Names{"Keys", "Pad"}));
    // Designers with fewer than 15 presets are left out.
    EXPECT_TRUE(browser.designers.items.empty());
    // The styles keep the statement's order; each type's own list is sorted.
    Names styles = browser.characteristics.items;
    std::sort(styles.begin(), styles.end());
    EXPECT_EQ(styles, (Names{"Dark", "Soft", "Warm"}));
    EXPECT_EQ(browser.characteristics.GetCharacteristicsOfType("Mood"), (Names{"Dark", "Soft", "Warm"}));
    EXPECT_EQ(ResultNames(), (Names{"Alpha", "Liked", "Twin", "Twin"}));
}

TEST_F(ResultsTest, SearchListsAndModeGiveTheExpectedRows)
{
    // One combination of filters and the names it must leave. The lists hold selected names, and
    // an empty one sets no condition.
    struct Case
    {
        const char* label;
        const char* search;
        Names banks, types, styles, designers;
        std::int32_t mode;
        Names expected;
    };
    // The style cases show that selected styles are combined with "and": Alpha has Warm and Dark,
    // so it passes with two styles and drops out when Soft is added. The search "'A" starts with
    // an apostrophe, which would end a text literal if it were pasted into the statement; as a
    // bound value it just matches no name. Mode 1 leaves the liked preset, mode 3 those of the
    // pack that is not a factory pack.
    const Case cases[] = {
        {"nothing: hidden left out, both twins", "", {}, {}, {}, {}, 0, {"Alpha", "Liked", "Twin", "Twin"}},
        {"search", "twin", {}, {}, {}, {}, 0, {"Twin", "Twin"}},
        {"search is case blind and a value", "'A", {}, {}, {}, {}, 0, {}},
        {"bank", "", {"Pack B"}, {}, {}, {}, 0, {"Liked", "Twin"}},
        {"type", "", {}, {"Keys"}, {}, {}, 0, {"Twin", "Twin"}},
        {"three styles require all three", "", {}, {}, {"Warm", "Dark", "Soft"}, {}, 0, {"Twin", "Twin"}},
        {"two styles", "", {}, {}, {"Warm", "Dark"}, {}, 0, {"Alpha", "Twin", "Twin"}},
        {"liked only", "", {}, {}, {}, {}, 1, {"Liked"}},
        {"designer and type", "", {}, {"Pad"}, {}, {"Ann"}, 0, {"Alpha"}},
        {"bank, type and search", "tw", {"Pack A"}, {"Keys"}, {}, {}, 0, {"Twin"}},
        {"user banks only", "", {}, {}, {}, {}, 3, {"Liked", "Twin"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // All four selections are made before the one RefreshResults below, so the results checked
        // are those of the complete combination and not of a half-set filter.
        browser.banks.SetSelectedNames(c.banks, false);
        browser.types.SetSelectedNames(c.types, false);
        browser.characteristics.SetSelectedNames(c.styles, false);
        browser.designers.SetSelectedNames(c.designers, false);
        model.searchText = c.search;
        model.browsingMode = c.mode;
        browser.RefreshResults(true, true);
        EXPECT_EQ(ResultNames(), c.expected);
        // The browser is shared by all cases, so each selection is cleared again. Search text and
        // mode need no reset because every case sets them.
        browser.banks.ClearSelection(false);
        browser.types.ClearSelection(false);
        browser.characteristics.ClearSelection(false);
        browser.designers.ClearSelection(false);
    }
}

TEST_F(ResultsTest, SortOrderAndShuffle)
{
    // The fifth argument is the first sort key, here 1 for the name, and the sixth reverses it.
    // The last two do the same for the second key, which decides between rows equal in the first.
    browser.FilterPresetList("", 0, false, false, 1, true, 3, false);
    const Names descending = ResultNames(false);
    EXPECT_EQ(descending.front(), "Twin");
    EXPECT_EQ(descending.back(), "Alpha");
    browser.FilterPresetList("", 0, false, false, 1, false, 3, false);
    EXPECT_EQ(ResultNames(false).front(), "Alpha");

    // With the shuffle on, the order is not predictable here, so the names are compared sorted:
    // the shuffle may move rows but not lose or repeat one.
    browser.shuffle = true;
    browser.RefreshResults(true, true);
    EXPECT_EQ(ResultNames(), (Names{"Alpha", "Liked", "Twin", "Twin"}));
    model.browsingMode = 1;
    browser.RefreshResults(true, true);
    EXPECT_EQ(ResultNames(false), (Names{"Liked"}));
    // Checks the flag carried by each row as well as its name, since the mode must select on the
    // stored liked state.
    for (const ResultRow& row : model.results)
        EXPECT_TRUE(row.preset.isFavorite);
}

// Shows that the shuffle can be reproduced: it starts from the sorted rows and takes its words
// from model.random and nowhere else.
TEST_F(ResultsTest, TheShuffleDrawsTheOrderOfTheRowsFromTheModelsEngine)
{
    // Paths are compared because two rows are both named "Twin"; swapping those two would not show
    // in a list of names.
    const auto paths = [this] {
        std::vector<std::string> list;
        for (const ResultRow& row : model.results)
            list.push_back(row.filePath);
        return list;
    };
    // Taken with the shuffle still off. This order is the starting point for each expected shuffle
    // below.
    browser.FilterPresetList("", 0, false, false, 1, false, 0, false);
    const std::vector<ResultRow> sorted = model.results;
    const std::vector<std::string> sortedPaths = paths();
    ASSERT_EQ(sorted.size(), 4u);
    browser.shuffle = true;
    int reordered = 0;
    for (const std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u})
    {
        SCOPED_TRACE(seed);
        // Seeding directly before the filter makes the shuffle's draws the first ones of that
        // seed. A draw taken from this engine earlier in the filter would shift the words and
        // break the comparison.
        model.random.seed(seed);
        browser.FilterPresetList("", 0, false, false, 1, false, 0, false);
        // Starts from the sorted rows again for each seed, because a filter run reads its rows
        // anew and does not shuffle the previous shuffled list further.
        std::vector<ResultRow> expected = sorted;
        std::mt19937 engine(seed);
        ShuffleResultRange(expected.begin(), expected.end(), engine);
        std::vector<std::string> expectedPaths;
        for (const ResultRow& row : expected)
            expectedPaths.push_back(row.filePath);
        EXPECT_EQ(paths(), expectedPaths);
        // One seed may happen to give back the sorted order, which is one of the 24 orders of four
        // rows. So the seeds are counted and only one of the six has to move something.
        reordered += paths() != sortedPaths ? 1 : 0;
    }
    EXPECT_GT(reordered, 0) << "the rows never left the sorted order";
    browser.shuffle = false;
}

/// Hands out the words it was given, one per draw.
struct ScriptedWords
{
    std::vector<std::uint32_t> words;
    std::size_t next = 0;
    // at() throws once the words run out, so a shuffle that draws more often than scripted fails
    // the test instead of reading past the end.
    std::uint32_t operator()() { return words.at(next++); }
};

// Pins the exact mapping from 32-bit words to swaps. For row i the word is divided by 2^32 / (i +
// 1), rounded down, which gives an index from 0 to i, and row i changes places with the row at
// that index. Row 0 needs no draw, so four rows take three words unless one is rejected.
TEST(ShuffleResultRangeTest, EachRowDrawsAnIndexUpToItselfAndSwapsWithIt)
{
    constexpr std::uint32_t kHalf = 1u << 31;      // of [0, 1]: 1
    // Three steps of 1431655765 end at 4294967295, so the one word 0xFFFFFFFF would give index 3,
    // outside [0, 2]. It must be thrown away and another word drawn, or the indices would not be
    // equally likely.
    constexpr std::uint32_t kThird = 1431655765u;  // of [0, 2]: 1 per step; 0xFFFFFFFF is past 3 steps
    constexpr std::uint32_t kQuarter = 1u << 30;   // of [0, 3]: 1 per step
    struct Case
    {
        std::vector<std::uint32_t> draws;
        Names order;
    };
    // In the first case each row swaps with row 0: ABCD becomes BACD, then CABD, then DABC. In the
    // second, each row draws its own index and stays. In the third, row 1 stays, 0xFFFFFFFF is
    // rejected, the next word gives 1 and makes ACBD, and the final 0 makes DCBA. The fourth uses
    // words just below a step: kHalf - 1 gives 0 (BACD), 3 * kThird - 1 gives 2 (no change), and 2
    // * kQuarter gives 2 (BADC).
    for (const Case& c : {Case{{0, 0, 0}, {"D", "A", "B", "C"}},
                          Case{{kHalf, 2 * kThird, 3 * kQuarter}, {"A", "B", "C", "D"}},
                          Case{{kHalf, 0xFFFFFFFFu, kThird, 0}, {"D", "C", "B", "A"}},
                          Case{{kHalf - 1, 3 * kThird - 1, 2 * kQuarter}, {"B", "A", "D", "C"}}})
    {
        std::vector<ResultRow> rows(4);
        for (std::size_t i = 0; i < rows.size(); ++i)
        {
            // Name, key and path are all derived from the row's index, so the loop after the
            // shuffle can tell whether a row moved as a whole.
            rows[i].preset.name = std::string(1, static_cast<char>('A' + i));
            rows[i].presetKey = static_cast<std::int32_t>(i + 10);
            rows[i].filePath = "/p/" + rows[i].preset.name;
        }
        ScriptedWords engine{c.draws};
        ShuffleResultRange(rows.begin(), rows.end(), engine);
        Names order;
        for (const ResultRow& row : rows)
        {
            order.push_back(row.preset.name);
            // Name, path and key must still belong together. A swap that exchanged only some of
            // the fields would give the right order of names and fail here.
            EXPECT_EQ(row.filePath, "/p/" + row.preset.name);
            EXPECT_EQ(row.presetKey, 10 + (row.preset.name[0] - 'A'));
        }
        EXPECT_EQ(order, c.order) << c.draws.size() << " draws";
        // The rejected word counts as used: the third case scripts four words for three swaps.
        EXPECT_EQ(engine.next, c.draws.size()) << "every draw is used, none more";
    }

    // Nothing to draw for an empty range or one row.
    std::vector<ResultRow> one(1);
    // Has no words at all, so a single draw would throw before the count is even checked.
    ScriptedWords none;
    ShuffleResultRange(one.begin(), one.begin(), none);
    ShuffleResultRange(one.begin(), one.end(), none);
    EXPECT_EQ(none.next, 0u);
}

// The refill count rises by exactly one for the outer refresh. A nested refresh that ran in full
// would raise it again, and could go on calling itself.
TEST_F(ResultsTest, ARefreshInsideARefreshDoesNothing)
{
    browser.refreshWhileMatching = true;
    const int before = browser.matchingRefills;
    browser.RefreshResults(true, true);
    EXPECT_EQ(browser.matchingRefills, before + 1);
}

// A list marks a name as matching if presets would remain with that name under the conditions of
// the other lists. The toggles here change the results without a separate RefreshResults.
TEST_F(ResultsTest, TheOtherListsKeepTheNamesThatStillMatch)
{
    // Pack B holds Liked and one Twin, made by different designers, so both designers still match.
    browser.banks.ToggleItem("Pack B", false, true);
    EXPECT_EQ(ResultNames(), (Names{"Liked", "Twin"}));
    EXPECT_TRUE(browser.designers.IsMatching("Ann"));
    EXPECT_TRUE(browser.designers.IsMatching("Sam"));
    // A list's own selection does not narrow its own names.
    EXPECT_TRUE(browser.banks.IsMatching("Pack A"));

    // Pack B and Keys leave one Twin, so only its designer matches. "Pad" still matches because
    // the type list ignores its own selection and Liked in Pack B is a Pad; "Pack A" still matches
    // because it has a visible Keys preset.
    browser.types.ToggleItem("Keys", false, true);
    EXPECT_EQ(ResultNames(), (Names{"Twin"}));
    EXPECT_TRUE(browser.designers.IsMatching("Ann"));
    EXPECT_FALSE(browser.designers.IsMatching("Sam"));
    EXPECT_TRUE(browser.types.IsMatching("Pad"));
    EXPECT_TRUE(browser.banks.IsMatching("Pack A"));
    // The styles follow the last result condition.
    EXPECT_TRUE(browser.characteristics.IsMatching("Soft"));

    // Toggling "Keys" a second time deselects it. Toggling "Pack A" replaces the selected "Pack B"
    // instead of adding to it: with both packs selected, the second designer's Twin from Pack B
    // would be in the results next to Alpha.
    browser.types.ToggleItem("Keys", false, true);
    browser.banks.ToggleItem("Pack A", false, true);
    browser.designers.ToggleItem("Ann", false, true);
    EXPECT_EQ(ResultNames(), (Names{"Alpha"}));
    // Alpha is the only row left and is linked to Warm and Dark but not to Soft.
    EXPECT_FALSE(browser.characteristics.IsMatching("Soft"));
    EXPECT_TRUE(browser.characteristics.IsMatching("Warm"));

    // With styles selected (grouped results), the styles still follow the kept presets.
    browser.designers.ToggleItem("Ann", false, true);
    browser.banks.ToggleItem("Pack A", false, true);
    // Passing true applies the selection at once; the results are read right after it without a
    // refresh of their own.
    browser.characteristics.SetSelectedNames({"Soft"}, true);
    EXPECT_EQ(ResultNames(), (Names{"Twin", "Twin"}));
    EXPECT_TRUE(browser.characteristics.IsMatching("Warm"));
    EXPECT_TRUE(browser.characteristics.IsMatching("Soft"));
}

// Uses the timing log as a record of which lists were refilled and in which order.
TEST_F(ResultsTest, EachListRefilledIsTimedInItsOrder)
{
    LogCapture log(tree.Path("log.conf"), {"timing"});
    const auto timingLines = [&] {
        Names lines;
        for (const std::string& line : log.Lines())
            if (const auto at = line.find("Update "); at != std::string::npos)
                lines.push_back(line.substr(at, line.size() - at - 1));
        return lines;
    };
    struct Case
    {
        const char* label;
        bool subtypesActive;
        bool banksShown;
        Names expected;
    };
    // Types and subtypes share one timed step, which is why the case without subtypes expects the
    // same six lines. A hidden pack list drops its own line and leaves the order of the others as
    // it was.
    const Names all{"Update Characteristics.", "Update Variations.", "Update Types & Subtypes.",
                    "Update Packs.", "Update Designers.", "Update Artists."};
    for (const Case& c : {Case{"every list", true, true, all},
                          Case{"types without subtypes", false, true, all},
                          Case{"packs hidden", true, false,
                               {"Update Characteristics.", "Update Variations.", "Update Types & Subtypes.",
                                "Update Designers.", "Update Artists."}}})
    {
        SCOPED_TRACE(c.label);
        const std::initializer_list<SmartFilledController*> lists{
            &browser.characteristics, &browser.variations, &browser.types,  &browser.subtypes,
            &browser.banks,           &browser.designers,  &browser.artists};
        // Puts every list back to active and shown before the case's own changes, so that nothing
        // carries over from the case before.
        for (SmartFilledController* list : lists)
            list->active = list->shown = true;
        browser.subtypes.active = c.subtypesActive;
        browser.banks.shown = c.banksShown;
        // Drops the lines of earlier cases; otherwise timingLines would collect them too.
        log.Clear();
        browser.UpdateSmartFilledMatchingNames();
        EXPECT_EQ(timingLines(), c.expected);
        EXPECT_TRUE(log.Contains("Time to UpdateSmartFilledMatchingNames : "));
    }
}

// While the manager's own browser is in store mode, this browser's liked-only mode, liked-first
// order and sort modifier are ignored but not altered. When the store mode ends they apply again
// as they were.
TEST_F(ResultsTest, InStoreModeLikedRowsAreNotPutFirstAndTheSortStateStays)
{
    // The second "Twin" is featured: the sort modifier puts it right after the liked row.
    model.GetDatabase().execute(
        SqlFragment("INSERT INTO Featured (instrument_key, preset_key, featured_idx) VALUES (?, ?, 1)",
                    {std::int64_t{PresetBrowserController::kInstrumentIndex},
                     std::stoll(model.GetPresetKeyIdFromPath(tree.Path("Pack B/Twin.preset")))}));
    // Liked first, then the featured row, then the rest by name. This first result shows that both
    // settings work, so their absence in store mode means something.
    model.favoritesFirst = true;
    model.sortModifier = true;
    model.primarySortKind = 1;
    browser.RefreshResults(true, true);
    ASSERT_EQ(ResultNames(false), (Names{"Liked", "Twin", "Alpha", "Twin"}));

    // The empty vector is spelled out because make_unique can't deduce a type from a bare pair of
    // braces.
    auto store = std::make_unique<Testing::StoreModeController>(tree.Path("store.db3"), &manager, std::vector<std::string>{});
    // The manager takes ownership in the next statement. This plain pointer is kept to switch the
    // mode later and must not be used once the manager is given another controller.
    Testing::StoreModeController* held = store.get();
    manager.SetPresetBrowserController(std::move(store));
    // Mode 1 would normally leave only the liked preset. The four rows that follow show that store
    // mode overrides it.
    model.browsingMode = 1;
    browser.RefreshResults(true, true);
    EXPECT_EQ(ResultNames(false), (Names{"Alpha", "Liked", "Twin", "Twin"}))
        << "the store lists more than the liked presets, by name only (the featured row not first)";
    EXPECT_TRUE(model.favoritesFirst) << "the browser's own setting is kept for when the store closes";
    EXPECT_TRUE(model.sortModifier);
    EXPECT_EQ(model.browsingMode, 1);

    held->storeMode = false;
    browser.RefreshResults(true, true);
    EXPECT_EQ(ResultNames(false), (Names{"Liked"}));
    // Takes the second controller out of the manager again; held is not to be used after this.
    manager.SetPresetBrowserController(nullptr);
}

TEST_F(ResultsTest, ARefreshDuringTheFirstResultsLoadStillReachesTheView)
{
    struct RefreshingLoad : TestBrowserController
    {
        using TestBrowserController::TestBrowserController;
        // Refreshes from inside the load, so the rows are replaced while SelectFirstResult is
        // still at work. The test wants that inner refresh to reach the panel.
        void LoadFocusedPreset() override { RefreshResults(true, false); }
    };
    // Declared before the controller that is given its address, so it is destroyed after it.
    Testing::FakePanel panel({"List Packs Filter", "List Types Filter"});
    RefreshingLoad other(tree.Path("db.db3"), &manager, {});
    other.passThrough = true;
    other.Init(false);
    other.stopTimer(0);
    other.PrepareFirstDisplay();
    other.setBrowserComponent(&panel);
    other.RefreshResults(true, true);
    ASSERT_FALSE(other.GetModel().results.empty());
    // Forgets the updates caused by the setup, so the comparison below sees exactly those that
    // SelectFirstResult leads to.
    panel.resultUpdates.clear();
    other.SelectFirstResult();
    EXPECT_EQ(panel.resultUpdates, std::vector<bool>{false}) << "the refreshed rows are handed to the view";
}

TEST_F(ResultsTest, TheResultQueryIsTimedAndLogged)
{
    LogCapture log(tree.Path("log.conf"), {"timing", "database"});
    browser.FilterPresetList("", 0, false, false, 1, false, 0, false);
    EXPECT_TRUE(log.Contains("Time to filterPresetList : "));
    EXPECT_TRUE(log.Contains("[Filter Query] SELECT DISTINCT(pi.key_id),"));
    // The statement that really ran is fetched from its own log line and must be the same text as
    // the logged filter query, so the log can be relied on when a query has to be repeated by
    // hand.
    const std::string query = StatementRunAfter(log, "[Filter Query] ");
    ASSERT_FALSE(query.empty());
    EXPECT_TRUE(log.HasMessage("database", CLog::kDebug, "[Filter Query] " + query)) << query;
}

// Runs the same filter twice, first in full and then for the first match only, and compares the
// two statements.
TEST_F(ResultsTest, TheFirstMatchOnlyQueryIsCutToOneRowWithoutGroupingOrListRefill)
{
    browser.characteristics.SetSelectedNames({"Warm", "Dark", "Soft"}, false);
    LogCapture log(tree.Path("log.conf"), {"database"});
    const auto lastQuery = [&] {
        std::string query;
        // Later matches overwrite earlier ones, so the last logged query remains. Its "[Filter
        // Query] " prefix is kept, which does not disturb the searches inside the text or at its
        // end.
        for (const std::string& line : log.Lines())
            if (const std::size_t at = line.find("[Filter Query] "); at != std::string::npos)
                query = line.substr(at, line.find_last_not_of('\n') + 1 - at);
        return query;
    };
    browser.FilterPresetList("", 0, false, false, 1, false, 3, false);
    // A preset joined with its styles gives one row per matching style. Grouping by preset and
    // asking for a count of 3 therefore keeps those linked to all three; Alpha gives two rows and
    // is dropped.
    EXPECT_NE(lastQuery().find(" GROUP BY pi.key_id HAVING COUNT(pi.key_id) = 3 "), std::string::npos);
    EXPECT_EQ(ResultNames(), (Names{"Twin", "Twin"}));

    model.firstMatchOnly = true;
    // Counted after the full query, so that only a refill caused by the first-match query could
    // change it.
    const int refills = browser.matchingRefills;
    browser.FilterPresetList("", 0, false, false, 1, false, 3, false);
    const std::string query = lastQuery();
    EXPECT_EQ(query.find("GROUP BY"), std::string::npos) << query;
    // Must hold before the next line: with a shorter query the unsigned subtraction would wrap
    // around and substr would throw.
    ASSERT_GE(query.size(), std::string(" LIMIT 1 ").size());
    EXPECT_EQ(query.substr(query.size() - std::string(" LIMIT 1 ").size()), " LIMIT 1 ");
    EXPECT_EQ(model.results.size(), 1u);
    EXPECT_EQ(browser.matchingRefills, refills) << "the lists keep the last full query's names";
    model.firstMatchOnly = false;
}

TEST_F(ResultsTest, PresetListsCountFirstAndLogTheirStatements)
{
    // The lists join the subtype rows: the fixture's presets have the empty subtype 0.
    model.GetDatabase().execute("INSERT INTO Subtypes_V2 (key_id, name, type_key) VALUES (0, '', 0)");
    LogCapture log(tree.Path("log.conf"), {"database"});
    // The first argument chooses the mode: 2 sets no condition on it, while 0 and 1 are bound to
    // pi.mode. The fixture's presets come back for 0 and not for 1, as the two calls further down
    // show.
    EXPECT_EQ(NamesOf(browser.GetPresets(2, kAnyInstrumentKey)), (Names{"Alpha", "Liked", "Twin", "Twin"}));
    EXPECT_TRUE(log.Contains("[execute] SELECT COUNT(pi.key_id)  FROM Preset_Id pi "));
    EXPECT_TRUE(log.Contains("[GetPresets] SELECT "));
    // Compares the logged text with the statement that ran next, so a difference between the two
    // would be noticed.
    EXPECT_TRUE(
        log.HasMessage("database", CLog::kDebug, "[GetPresets] " + StatementRunAfter(log, "[GetPresets] ")));
    EXPECT_TRUE(log.Contains(" WHERE  (pi.hide_in_browser = 0)  GROUP BY pi.key_id "));

    EXPECT_EQ(NamesOf(browser.GetPresets(0, kProductInstrumentId)), (Names{"Alpha", "Liked", "Twin", "Twin"}));
    EXPECT_TRUE(log.Contains(" WHERE  pi.mode = ? AND  (pi.hide_in_browser = 0)  AND  pi.instrument_key = ?"));
    EXPECT_TRUE(NamesOf(browser.GetPresets(1, kProductInstrumentId)).empty());

    // Every asked characteristic must be there; presets sharing a name stay two records.
    EXPECT_EQ(NamesOf(browser.GetPresetsByTypesAndPacks(2, "", 2, "", kAnyInstrumentKey, "", {"Warm", "Soft"}, true)),
              (Names{"Twin", "Twin"}));
    EXPECT_TRUE(log.Contains("[GetPresetsByTypesAndPacks] SELECT "));
    EXPECT_TRUE(log.HasMessage("database", CLog::kDebug,
                               "[GetPresetsByTypesAndPacks] " +
                                   StatementRunAfter(log, "[GetPresetsByTypesAndPacks] ")));
    EXPECT_EQ(NamesOf(browser.GetPresetsByTypesAndPacks(2, "Pack A", 5, "", kAnyInstrumentKey, "", {}, true)),
              (Names{"Alpha", "Twin"})); // selector 5 is factory packs

    // The type names of one instrument join its instrument row.
    model.GetDatabase().execute("INSERT INTO Preset_Id (name, instrument_key, sound_designer, pack, file_path, "
                                "time_last_save, type_v2) SELECT 'Stray', 74, sound_designer, pack, '/stray', '0', "
                                "type_v2 FROM Preset_Id WHERE name = 'Alpha'");
    EXPECT_TRUE(browser.GetTypeNames(2, "", 2, 74).empty()) << "no Instruments row for 74";
    EXPECT_EQ(browser.GetTypeNames(2, "", 2, kProductInstrumentId), (Names{"Keys", "Pad"}));
}

// Covers two narrowing rules for preset lists: the set of instrument keys, used only when the
// caller's flag asks for it, and the selected variation, used by both list functions.
TEST_F(ResultsTest, PresetListsTakeTheInstrumentSetOnlyWhereAskedAndKeepToTheSelectedVariation)
{
    Database& db = model.GetDatabase();
    db.execute("INSERT INTO Subtypes_V2 (key_id, name, type_key) VALUES (0, '', 0)");
    model.AddInstrumentSet({60});
    // Copies designer, pack and type from Alpha so that the joins succeed, but names no variation
    // column. That is why "Umbrella" drops out once a variation is selected.
    db.execute("INSERT INTO Preset_Id (name, instrument_key, sound_designer, pack, file_path, time_last_save, type_v2) "
               "SELECT 'Umbrella', 60, sound_designer, pack, '/umbrella', '0', type_v2 FROM Preset_Id WHERE name = "
               "'Alpha'");
    // These keys appear in the statement's VALUES list in this order, as (73),(5).
    model.instrumentKeys = {std::to_string(kProductInstrumentId), "5"};
    LogCapture log(tree.Path("log.conf"), {"database"});

    // Key 60 is the instrument set only with the flag; else it is the umbrella instrument's own key.
    const struct
    {
        bool instrumentSet;
        Names expected;
    } keyCases[] = {{true, {"Alpha", "Liked", "Twin", "Twin"}}, {false, {"Umbrella"}}};
    for (const auto& c : keyCases)
    {
        SCOPED_TRACE(c.instrumentSet ? "instrument set" : "ordinary key");
        EXPECT_EQ(
            NamesOf(browser.GetPresetsByTypesAndPacks(2, "", 2, "", kHostMultiInstrumentId, "", {}, c.instrumentSet)),
            c.expected);
        // The log is not cleared between the cases. StatementRunAfter looks from the last logged
        // call onwards, so it still finds the statement of this case.
        const std::string statement = StatementRunAfter(log, "[GetPresetsByTypesAndPacks] ");
        // rfind with position 0 tests whether the statement starts with the text. It must do so
        // only with the flag, and the single-key condition on the next line must be there only
        // without it.
        EXPECT_EQ(statement.rfind("WITH insts_any AS (VALUES (73),(5)) SELECT ", 0) == 0, c.instrumentSet) << statement;
        EXPECT_EQ(statement.find(" pi.instrument_key = ?") != std::string::npos, !c.instrumentSet) << statement;
    }

    // A selected variation narrows both lists.
    db.execute("INSERT INTO Variations (key_id, name, variation_idx, instrument_id) VALUES (901, 'Bright', 1, 73)");
    db.execute("UPDATE Preset_Id SET instrument_variation_key_id = 901 WHERE name IN ('Alpha', 'Liked')");
    browser.SelectVariation("Bright");
    ASSERT_TRUE(browser.IsVariationSelected());
    EXPECT_EQ(NamesOf(browser.GetPresets(2, kAnyInstrumentKey)), (Names{"Alpha", "Liked"}));
    EXPECT_EQ(NamesOf(browser.GetPresetsByTypesAndPacks(2, "", 2, "", kAnyInstrumentKey, "", {}, true)),
              (Names{"Alpha", "Liked"}));
}

// A short search text must narrow the other lists as well as the rows. "LPH" is found inside
// "Alpha" regardless of case, so the lists keep Alpha's type, pack and two styles.
TEST_F(ResultsTest, ANarrowSearchNarrowsTheResultsAndTheOtherLists)
{
    // One match of five: few enough for the search to read its matches from their own table.
    browser.FilterPresetList("LPH", 0, false, false, 1, false, 3, false);
    EXPECT_EQ(ResultNames(), (Names{"Alpha"}));
    EXPECT_TRUE(browser.types.IsMatching("Pad"));
    EXPECT_FALSE(browser.types.IsMatching("Keys"));
    EXPECT_TRUE(browser.banks.IsMatching("Pack A"));
    EXPECT_FALSE(browser.banks.IsMatching("Pack B"));
    EXPECT_TRUE(browser.characteristics.IsMatching("Dark"));
    EXPECT_FALSE(browser.characteristics.IsMatching("Soft"));
    // After the search no table of this name is left in the connection's temporary schema.
    EXPECT_EQ(model.GetDatabase().ExecuteInt("SELECT COUNT(*) FROM temp.sqlite_master WHERE name = 'search_hits'"), 0);

    // With a selected bank the search still finds only what matches it.
    browser.banks.SetSelectedNames({"Pack B"}, false);
    browser.FilterPresetList("LPH", 0, false, false, 1, false, 3, false);
    EXPECT_TRUE(ResultNames().empty());
    browser.banks.ClearSelection(false);
    browser.FilterPresetList("", 0, false, false, 1, false, 3, false);
    EXPECT_EQ(ResultNames(), (Names{"Alpha", "Liked", "Twin", "Twin"}));
}

// Compares two ways of answering one search, through a table of hits and through the full query,
// and requires the same rows in the same order for each sort setting.
TEST_F(ResultsTest, ASearchReadFromItsHitsTableGivesTheRowsAndOrderOfTheFullQuery)
{
    // Few matches among many presets: with the lists shown the search reads its matches from
    // their own table; with every list hidden it runs the full query alone.
    const auto add = [&](const std::string& name, const std::string& comment, const char* type, bool favorite)
    {
        PresetRowValues v;
        v.name = name;
        v.comment = comment;
        v.filePath = tree.Path("Pack C/" + name + ".preset");
        v.instrumentId = kProductInstrumentId;
        v.packKey = model.GetOrAddPackKey("Pack C", false);
        v.typeV2Key = model.GetOrAddTypeKey(type);
        v.soundDesignerKey = model.GetOrAddSoundDesignerKey(favorite ? "Ann" : "Sam");
        v.variationKey = model.GetOrAddVariationKey(0, kProductInstrumentId, false);
        v.favorite = favorite;
        // ASSERT_GT returns from the lambda only, which is why the lambda returns nothing. The
        // failure is recorded, but the test itself runs on.
        ASSERT_GT(model.AddPreset(v), 0);
    };
    // The fillers don't contain the search text and bring the total to 26 presets with 5 matches.
    // Types alternate and every third filler is liked, which varies the data the sort keys work
    // on.
    for (int i = 0; i < 16; ++i)
        add("Filler " + std::to_string(i), "", i % 2 ? "Keys" : "Pad", i % 3 == 0);
    // The five matches differ in letter case, in whether name or comment holds the text, in type
    // and in being liked, so that the sort keys have both ties and differences to deal with.
    add("Echo Keys", "", "Keys", false);
    add("ECHOES", "", "Pad", true);
    add("Plain", "an Echo in the comment", "Keys", false);
    add("echo", "", "Pad", false);
    // The literal is split because a hex escape takes in all hex digits that follow, and the c of
    // "cho" is one. The comment "echo" makes the preset a match whatever the search makes of the
    // name.
    add("\xC3\x89"
        "cho",
        "echo", "Keys", true);

    SmartFilledController* lists[] = {&browser.characteristics, &browser.variations, &browser.artists,
                                      &browser.types,           &browser.banks,      &browser.designers};
    // Runs the search once and returns the keys in row order. The sort vector holds the first key,
    // its descending flag, the second key and its descending flag.
    const auto run = [&](bool listsShown, const std::vector<int>& sort, bool favoritesFirst, bool modifier)
    {
        for (SmartFilledController* list : lists)
            list->shown = listsShown;
        // A fresh capture per run, so the query found below belongs to this call.
        LogCapture log(tree.Path("log.conf"), {"database"});
        browser.FilterPresetList("EcHo", 0, favoritesFirst, modifier, sort[0], sort[1] != 0, sort[2],
                                 sort[3] != 0);
        const std::string query = StatementRunAfter(log, "[Filter Query] ");
        // Makes sure the run took the intended way. Without this check both runs could use the
        // same query and their agreement would prove nothing.
        EXPECT_EQ(query.find("browser_search.hits") != std::string::npos, listsShown) << query;
        std::vector<std::int32_t> keys;
        for (const ResultRow& row : model.results)
            keys.push_back(row.presetKey);
        return keys;
    };
    // Goes through first keys 0 to 6 with changing second keys and directions. The sort modifier
    // is switched on only for key 6.
    const std::vector<std::vector<int>> sorts{{1, 0, 3, 0}, {1, 1, 2, 1}, {2, 0, 1, 1}, {3, 1, 5, 0},
                                              {4, 0, 1, 0}, {5, 1, 6, 1}, {6, 0, 3, 1}, {0, 0, 0, 0}};
    for (const auto& sort : sorts)
        for (const bool favoritesFirst : {false, true})
        {
            SCOPED_TRACE(::testing::Message() << sort[0] << sort[1] << sort[2] << sort[3] << favoritesFirst);
            const std::vector<std::int32_t> fromHits = run(true, sort, favoritesFirst, sort[0] == 6);
            // Checked before the comparison, because two empty lists would also be equal.
            EXPECT_EQ(fromHits.size(), 5u);
            EXPECT_EQ(fromHits, run(false, sort, favoritesFirst, sort[0] == 6));
        }
    // Shows the lists again, since the last run hid them.
    for (SmartFilledController* list : lists)
        list->shown = true;
}

// Repeats one search while presets are added in between. Rows kept from the earlier identical
// search would miss the new ones.
TEST_F(ResultsTest, ARepeatedSearchSeesWhatChangedInBetween)
{
    // Enough other presets that the matches stay few and are read from their own table.
    const auto add = [&](PresetBrowserModel& writer, const std::string& name) {
        // The writer is a parameter so that the same steps can add a preset through the browser's
        // model or through a second one. Keys are looked up through the same writer.
        PresetRowValues v;
        v.name = name;
        v.filePath = tree.Path("Pack C/" + name + ".preset");
        v.instrumentId = kProductInstrumentId;
        v.packKey = writer.GetOrAddPackKey("Pack C", false);
        v.typeV2Key = writer.GetOrAddTypeKey("Keys");
        v.soundDesignerKey = writer.GetOrAddSoundDesignerKey("Sam");
        v.variationKey = writer.GetOrAddVariationKey(0, kProductInstrumentId, false);
        ASSERT_GT(writer.AddPreset(v), 0);
    };
    for (int i = 0; i < 12; ++i)
        add(model, "Filler " + std::to_string(i));
    browser.FilterPresetList("LPH", 0, false, false, 1, false, 3, false);
    EXPECT_EQ(ResultNames(), (Names{"Alpha"}));
    browser.FilterPresetList("LPH", 0, false, false, 1, false, 3, false);
    EXPECT_EQ(ResultNames(), (Names{"Alpha"})) << "the same search again";

    // A preset added through the browser's own connection, then through another one.
    add(model, "Alphorn");
    browser.FilterPresetList("LPH", 0, false, false, 1, false, 3, false);
    EXPECT_EQ(ResultNames(), (Names{"Alpha", "Alphorn"}));
    {
        // A second model opened on the same database file. The block ends its life before the
        // browser searches again.
        PresetBrowserModel other(tree.Path("db.db3"), {});
        add(other, "Ralph");
    }
    browser.FilterPresetList("LPH", 0, false, false, 1, false, 3, false);
    EXPECT_EQ(ResultNames(), (Names{"Alpha", "Alphorn", "Ralph"}));
    EXPECT_TRUE(browser.banks.IsMatching("Pack C"));
    // A longer search text must not be answered with the three matches of the previous one; only
    // "Alphorn" contains it.
    browser.FilterPresetList("ALPHO", 0, false, false, 1, false, 3, false);
    EXPECT_EQ(ResultNames(), (Names{"Alphorn"}));
}

TEST_F(ResultsTest, SelectingAVariationNarrowsTheResultsAndTheLists)
{
    Database& db = model.GetDatabase();
    // Key 902 belongs to instrument 5, so its name exists in the table but not for instrument 73.
    // The doubled quote in 903 is SQL's way of writing one apostrophe.
    db.execute("INSERT INTO Variations (key_id, name, variation_idx, instrument_id) VALUES (901, 'Bright', 1, 73), "
               "(902, 'Elsewhere', 1, 5), (903, 'O''Hara', 2, 73)");
    db.execute("UPDATE Preset_Id SET instrument_variation_key_id = 901 WHERE name IN ('Alpha', 'Liked')");
    // Only the Twin of Pack B gets key 903. The pack condition is needed because the name alone
    // would update both.
    db.execute("UPDATE Preset_Id SET instrument_variation_key_id = 903 WHERE name = 'Twin' AND pack = "
               "(SELECT key_id FROM Packs WHERE name = 'Pack B')");
    LogCapture log(tree.Path("log.conf"), {"preset"});

    browser.SelectVariation("Bright");
    EXPECT_TRUE(browser.IsVariationSelected());
    EXPECT_EQ(browser.GetSelectedVariationKey(), 901);
    EXPECT_EQ(ResultNames(), (Names{"Alpha", "Liked"}));
    // The type list itself gets shorter here, not just its matching marks: Alpha and Liked are
    // both of type Pad.
    EXPECT_EQ(browser.types.items, (Names{"Pad"}));

    // The same name again neither refilters nor refreshes: a row that changed meanwhile stays.
    db.execute("UPDATE Preset_Id SET hide_in_browser = 1 WHERE name = 'Liked'");
    browser.SelectVariation("Bright");
    EXPECT_EQ(ResultNames(), (Names{"Alpha", "Liked"}));
    db.execute("UPDATE Preset_Id SET hide_in_browser = 0 WHERE name = 'Liked'");

    // An apostrophe in the name must not end the text in the lookup.
    browser.SelectVariation("O'Hara");
    EXPECT_EQ(browser.GetSelectedVariationKey(), 903);
    EXPECT_EQ(ResultNames(), (Names{"Twin"}));

    // A name known only for another instrument selects nothing, is logged, and refreshes.
    browser.SelectVariation("Elsewhere");
    EXPECT_FALSE(browser.IsVariationSelected());
    EXPECT_TRUE(log.HasLocatedMessage("preset", CLog::kError, "SelectVariation",
                                      "Could not find variation Elsewhere in database !"));
    EXPECT_EQ(ResultNames(), (Names{"Alpha", "Liked", "Twin", "Twin"}));

    browser.SelectVariation("Bright");
    browser.SelectVariation("");
    EXPECT_FALSE(browser.IsVariationSelected());
    EXPECT_EQ(ResultNames(), (Names{"Alpha", "Liked", "Twin", "Twin"}));
    EXPECT_EQ(browser.types.items, (Names{"Keys", "Pad"}));
}

// The extra condition is combined with the other filters by "and", for the results and for the
// type names, until an empty fragment takes its place.
TEST_F(ResultsTest, TheExtraQueryConditionNarrowsResultsAndLists)
{
    std::string alpha;
    model.GetDatabase().execute("SELECT key_id FROM Preset_Id WHERE name = 'Alpha'", ReadSingleText, &alpha);
    // Stops the test if the key was not read, since the metadata below would otherwise not be
    // stored for Alpha.
    ASSERT_FALSE(alpha.empty());
    model.SetPresetMetadata(alpha, {{"Mood", "Calm"}});
    EXPECT_EQ(browser.GetTypeNames(2, "", 2, kAnyInstrumentKey), (Names{"Keys", "Pad"}));

    // The values are passed apart from the text and fill its two question marks in order.
    browser.SetExtraQueryCondition(SqlFragment("metadata.name = ? AND metadata.value = ?", {"Mood", "Calm"}));
    browser.RefreshResults(true, true);
    EXPECT_EQ(ResultNames(), (Names{"Alpha"}));
    EXPECT_EQ(browser.GetTypeNames(2, "", 2, kAnyInstrumentKey), (Names{"Pad"}));
    // With a search text too, both hold.
    browser.FilterPresetList("twin", 0, false, false, 1, false, 0, false);
    EXPECT_TRUE(ResultNames().empty());

    browser.SetExtraQueryCondition({});
    browser.FilterPresetList("", 0, false, false, 1, false, 0, false);
    EXPECT_EQ(ResultNames(), (Names{"Alpha", "Liked", "Twin", "Twin"}));
}

TEST_F(ResultsTest, LoadingARowSendsOneRequestAndMakesItCurrent)
{
    ASSERT_EQ(ResultNames(false), (Names{"Alpha", "Liked", "Twin", "Twin"}));
    // The four rows have indices 0 to 3, so 4 is the first one past the end. Both refused indices
    // must return false without sending a request.
    EXPECT_FALSE(browser.LoadResultAt(4));
    EXPECT_FALSE(browser.LoadResultAt(-1));
    EXPECT_TRUE(manager.requests.empty());

    ASSERT_TRUE(browser.LoadResultAt(1));
    ASSERT_EQ(manager.requests.size(), 1u);
    // A reference into the request list, which a further load could invalidate by adding to it. It
    // is last used before the next LoadResultAt.
    const auto& r = manager.requests[0];
    EXPECT_EQ(r.path.generic_string(), model.results[1].filePath);
    EXPECT_EQ(r.slot, 0u);
    EXPECT_EQ(r.instrumentId, 73u);
    EXPECT_EQ(r.readFlags, 1u);
    EXPECT_EQ(r.asynchronous, 1u);
    EXPECT_EQ(manager.undoPreparations, 1);
    EXPECT_EQ(model.currentIndex, 1);
    EXPECT_EQ(model.currentPreset.name, "Liked");
    // The playlist's entry is unmarked once per row load.
    const auto* playlists = dynamic_cast<Testing::FakePlaylistController*>(browser.GetPlaylistController());
    ASSERT_NE(playlists, nullptr);
    EXPECT_EQ(playlists->calls, (Names{"select -1 only"}));

    // A row of instrument 0 is requested but does not become current.
    model.results[2].preset.instrumentId = 0;
    ASSERT_TRUE(browser.LoadResultAt(2));
    EXPECT_EQ(model.currentIndex, 1);
}

// The index goes from 0 back to 3 and from 3 on to 0. With row 1 set to instrument 0, a step
// forward goes from 0 to 2 and a step back from 2 to 0.
TEST_F(ResultsTest, SteppingWrapsAndSkipsRowsOfNoInstrument)
{
    const auto loadedName = [&] {
        return model.results[static_cast<std::size_t>(model.currentIndex)].preset.name;
    };
    browser.LoadResultAt(0);
    browser.LoadPresetAtOffset(-1);
    EXPECT_EQ(model.currentIndex, 3);
    browser.LoadPresetAtOffset(+1);
    EXPECT_EQ(model.currentIndex, 0);
    EXPECT_EQ(loadedName(), "Alpha");
    model.results[1].preset.instrumentId = 0;
    browser.LoadPresetAtOffset(+1);
    EXPECT_EQ(model.currentIndex, 2);
    browser.LoadPresetAtOffset(-1);
    EXPECT_EQ(model.currentIndex, 0);
    // One request for the first load and one for each of the four steps; the skipped row 1 was not
    // requested on the way.
    EXPECT_EQ(manager.requests.size(), 5u);

    // Three turns of +0.2 step once and leave -0.4.
    browser.StepFocusedPreset(0, 0.2f);
    browser.StepFocusedPreset(0, 0.2f);
    EXPECT_EQ(model.pendingSelection, 0);
    // The sum is now about 0.6, and the step takes 1 off it, leaving -0.4. At 0.4 nothing had
    // moved yet. The focus goes from row 0 to row 2 because row 1 still has instrument 0.
    browser.StepFocusedPreset(0, 0.2f);
    EXPECT_EQ(model.pendingSelection, 2);
    EXPECT_NEAR(browser.GetEncoderAccumulator(), -0.4f, 1e-5f);
}

TEST_F(ResultsTest, LoadingAPathAndFollowingTheLoadedPreset)
{
    {
        // The capture ends with this block, and it covers only the two refused loads.
        LogCapture log({"timing"});
        EXPECT_FALSE(browser.LoadPresetFromPath(true, 0, "", 3));
        EXPECT_FALSE(log.Contains("LoadPresetFromPath")) << "no probe for nothing to load";
        // While preset information is being edited, a load is refused, unlike the first call which
        // has no path to load.
        manager.SetEditingPresetInfo(true);
        EXPECT_FALSE(browser.LoadPresetFromPath(false, 0, "Pack B/Liked.preset", 3)) << "during an information edit";
        EXPECT_TRUE(log.Contains("Corvane::JuceCorvaneLib::PresetBrowserController::LoadPresetFromPath : "))
            << "a refused load is timed too";
    }
    EXPECT_TRUE(manager.requests.empty());
    manager.SetEditingPresetInfo(false);

    // A relative path: without a browser of the manager it lies in the presets root ...
    ASSERT_TRUE(browser.LoadPresetFromPath(false, 0, "Pack B/Liked.preset", 3));
    ASSERT_EQ(manager.requests.size(), 1u);
    EXPECT_EQ(manager.requests[0].path, manager.GetPresetsRoot() / "Pack B/Liked.preset");
    EXPECT_EQ(manager.requests[0].readFlags, 1u);
    EXPECT_EQ(manager.requests[0].asynchronous, 0u);
    // ... with one, in the folder of that browser's database, not of this one.
    tree.MakeDir("other");
    manager.SetPresetBrowserController(
        std::make_unique<TestBrowserController>(tree.Path("other/db.db3"), nullptr, std::vector<std::string>{}));
    ASSERT_TRUE(browser.LoadPresetFromPath(false, 0, "Pack B/Liked.preset", 3));
    ASSERT_EQ(manager.requests.size(), 2u);
    EXPECT_EQ(manager.requests[1].path.generic_string(), tree.Path("other/Pack B/Liked.preset"));
    manager.SetPresetBrowserController(nullptr);

    manager.SetCurrent(model.results[2].preset, model.results[2].filePath);
    // Finds the manager's current preset among the rows and makes that row current.
    browser.NotifyPresetLoaded(false);
    EXPECT_EQ(model.currentIndex, 2);
    EXPECT_EQ(model.currentPath, PathToGenericString(model.results[2].filePath, false));
    browser.NotifyPresetLoaded(true);
    EXPECT_EQ(model.currentIndex, 2);
    // The preset is still that of row 2 and only the path has changed. The index becomes -1, so
    // the row is found by path and not by the preset's name or other data.
    manager.SetCurrent(model.results[2].preset, tree.Path("elsewhere.preset"));
    browser.NotifyPresetLoaded(false);
    EXPECT_EQ(model.currentIndex, -1);
}

TEST_F(ResultsTest, TheLoadedPresetIsFoundInTheModelsListOfPaths)
{
    const std::string elsewhere = tree.Path("elsewhere.preset");
    // Index 0 is deliberately a path that no result row has, while entries 1 and 2 are the paths
    // of rows 1 and 2. The list can thus be told apart from the results.
    model.presetPaths = {elsewhere, PathToGenericString(model.results[1].filePath, false),
                         PathToGenericString(model.results[2].filePath, false)};
    struct Case
    {
        const char* label;
        std::string path;
        int playlistPreset;
        std::int32_t index;
    };
    // The index is the position in the list of paths, whether or not a row has the path. A preset
    // loaded from a playlist gives -1 even though its path is listed.
    const Case cases[] = {
        {"a result row's path", model.presetPaths[2], 0, 2},
        {"listed, not a result row", elsewhere, 0, 0},
        {"not listed", tree.Path("unlisted.preset"), 0, -1},
        {"from a playlist", model.presetPaths[1], 1, -1},
    };
    for (const Case& c : cases)
    {
        PresetDataId loaded = model.results[0].preset;
        loaded.playlistPreset = c.playlistPreset;
        manager.SetCurrent(loaded, c.path);
        // No entry has index 7, so a case that left the index untouched would be noticed.
        model.presetPathIndex = 7;
        browser.NotifyPresetLoaded(false);
        EXPECT_EQ(model.presetPathIndex, c.index) << c.label;
    }
    model.presetPathIndex = 7;
    browser.NotifyPresetLoaded(true);
    EXPECT_EQ(model.presetPathIndex, 7) << "a skipped sync keeps the index";
}

TEST_F(ResultsTest, BrowseModes)
{
    const int before = browser.resultRefreshes;
    // Mode 0 is already set, so choosing it again must not cause a refresh.
    browser.SetBrowseMode(0, true);
    EXPECT_EQ(browser.resultRefreshes, before);

    browser.banks.SetSelectedNames({"Pack B"}, false);
    // Entering mode 1 here clears the selected bank.
    browser.SetBrowseMode(1, true);
    EXPECT_TRUE(browser.banks.selected.empty());
    EXPECT_EQ(ResultNames(), (Names{"Liked"}));
    browser.SetBrowseMode(0, false);
    EXPECT_EQ(ResultNames(), (Names{"Alpha", "Liked", "Twin", "Twin"}));
    // Mode 3 keeps the filters, and leaving it for mode 0 keeps them too.
    browser.banks.SetSelectedNames({"Pack A"}, false);
    browser.SetBrowseMode(3, true);
    EXPECT_EQ(browser.banks.GetSelectedNames(), (Names{"Pack A"}));
    // Mode 3 leaves only user banks and Pack A is a factory bank, so keeping the selection leaves
    // no rows. Had it been cleared, Liked and one Twin would show.
    EXPECT_TRUE(ResultNames().empty());
    browser.SetBrowseMode(0, true);
    EXPECT_EQ(ResultNames(), (Names{"Alpha", "Twin"}));
}

// In live playlist mode a step loads the playlist's entry, not a result row.
TEST_F(ResultsTest, StepsInTheLivePlaylistLoadItsEntryAndNotARow)
{
    auto& playlist = *dynamic_cast<Testing::FakePlaylistController*>(browser.GetPlaylistController());
    struct Case
    {
        const char* label;
        bool live;
        std::int32_t offset;
        Names calls;
        std::size_t requests;
    };
    const Case cases[] = {
        {"live, next", true, +1, {"focus next", "load focused"}, 0},
        {"live, previous", true, -1, {"focus previous", "load focused"}, 0},
        {"live, again", true, 0, {"ensure", "load focused"}, 0},
        {"results, next", false, +1, {"select -1 only"}, 1},
    };
    for (const Case& c : cases)
    {
        // Every case starts from row 0 outside the live mode. The request and playlist call of
        // this load are then cleared, so only those of the step are counted.
        ASSERT_TRUE(browser.LoadResultAt(0));
        manager.requests.clear();
        playlist.calls.clear();
        playlist.playlistShown = c.live;
        browser.LoadPresetAtOffset(c.offset);
        EXPECT_EQ(playlist.calls, c.calls) << c.label;
        EXPECT_EQ(manager.requests.size(), c.requests) << c.label;
        // Turned off again because the next case begins with a normal row load.
        playlist.playlistShown = false;
    }
}

// The focused identity: the live playlist's focused entry, else the focused (or current) row.
TEST_F(ResultsTest, TheFocusedIdentityOfThePlaylistOrOfTheRows)
{
    auto& playlist = *dynamic_cast<Testing::FakePlaylistController*>(browser.GetPlaylistController());
    // Sized before the reference to entry 2 is taken below; resizing later could leave that
    // reference dangling.
    playlist.entries.resize(3);
    playlist.entries[0].preset.name = "First";
    PlaylistPresetInfo& info = playlist.entries[2].preset;
    info.name = "Entry";
    info.typeName = "Keys";
    info.subtypeName = "Piano";
    info.instrumentKey = 73;
    info.instrumentKeyPart1 = 5;
    info.instrumentKeyPart2 = 6;
    struct Case
    {
        const char* label;
        bool live;
        std::int32_t focused; ///< playlist entry, or result row
        std::int32_t current;
        std::string expected; ///< name / type / subtype / instrument numbers
    };
    // The rows are Alpha, Liked, Twin, Twin. An unset focus (-1) falls back to the current row and
    // then to row 0, but a focus past the end gives an empty identity even though a current row is
    // set. In the playlist, index 0 gives nothing although its entry has the name "First".
    const Case cases[] = {
        {"an entry", true, 2, -1, "Entry/Keys/Piano/73,5,6"},
        {"the first entry is never taken", true, 0, -1, "///0,0,0"},
        {"beyond the entries", true, 3, -1, "///0,0,0"},
        {"the focused row", false, 3, 1, "Twin/Keys//73,0,0"},
        {"no focus: the current row", false, -1, 1, "Liked/Pad//73,0,0"},
        {"neither: the first row", false, -1, -1, "Alpha/Pad//73,0,0"},
        {"a focus past the rows", false, 9, 1, "///0,0,0"},
    };
    for (const Case& c : cases)
    {
        playlist.playlistShown = c.live;
        // Only the source under test gets an index; the other is set to -1, so a value from the
        // wrong source would show in the result.
        playlist.highlightedEntry = c.live ? c.focused : -1;
        model.pendingSelection = c.live ? -1 : c.focused;
        model.currentIndex = c.current;
        const PresetDataId id = browser.GetFocusedPresetId();
        EXPECT_EQ(id.name + "/" + id.type + "/" + id.subtype + "/" + std::to_string(id.instrumentId) + "," +
                      std::to_string(id.instrumentPart1) + "," + std::to_string(id.instrumentPart2),
                  c.expected)
            << c.label;
    }
}

/// Its row loads throw.
class ThrowingLoadController : public TestBrowserController
{
public:
    using TestBrowserController::TestBrowserController;
    bool LoadResultAt(std::int32_t) override
    {
        if (throwStd)
        {
            throw std::runtime_error("disk gone");
        }
        // Not derived from std::exception, so it passes a handler for that type and carries no
        // message. The expected log line for this case therefore ends at the exclamation mark.
        throw 7;
    }
    bool throwStd = true;
};

// Needs no filled database: the override throws before a row would be used. Both kinds of
// exception must be stopped, logged as an error and followed by clearing the loading indicator.
TEST(LoadCurrentResultSafelyTest, AFailedLoadIsLoggedAndClearsTheLoadingIndicator)
{
    TempTree tree;
    RecordingPresetManager manager;
    ThrowingLoadController browser{tree.Path("db.db3"), &manager, {}};
    struct Case
    {
        bool throwStd;
        const char* logged;
    };
    const Case cases[] = {
        {true, "Error during preset loading ! disk gone"},
        {false, "Error during preset loading !"},
    };
    for (const Case& c : cases)
    {
        LogCapture log({"preset"});
        browser.throwStd = c.throwStd;
        // Reset for each case, so the second one can't pass on the clearing done by the first.
        manager.loadingCleared = false;
        // Gives the focused index 0 a row to refer to, so that there is something to load and the
        // throwing override is reached.
        browser.GetModel().results.assign(1, ResultRow{});
        browser.GetModel().pendingSelection = 0;
        EXPECT_NO_THROW(browser.LoadCurrentResultSafely()) << c.logged;
        EXPECT_TRUE(log.HasMessage("preset", CLog::kError, c.logged)) << c.logged;
        EXPECT_TRUE(manager.loadingCleared) << c.logged;
    }
}

// The file of an identity is formed under the presets folder, whether the database holds it or not.
TEST_F(ResultsTest, APresetsFileIsFormedFromItsIdentity)
{
    // The root is made to end in exactly one slash, whether or not the folder's text already ends
    // in one, so the expected paths can be formed by plain joining.
    const std::string folder = PathToGenericString(tree.Path(""), false);
    const std::string root = folder.back() == '/' ? folder : folder + "/";
    PresetDataId hidden("Pack A", "Hidden One", "Keys", "Sam");
    hidden.instrumentId = kProductInstrumentId;
    hidden.isFactory = true;
    // Its factory flag is not set, so its file is expected under User, while the other identity
    // goes under Factory.
    PresetDataId ghost("Nowhere", "Ghost", "Keys", "Sam");
    ghost.instrumentId = kProductInstrumentId;
    struct Case
    {
        const char* label;
        PresetDataId id;
        std::string expected;
    };
    // The expected paths carry no ".preset" ending, unlike the path the fixture stored for the
    // hidden preset. The result is thus built from pack, name and factory flag and not read from
    // the database.
    const Case cases[] = {
        {"hidden in the browser", hidden, root + "Tessaro3/Factory/Pack A/Hidden One"},
        {"never indexed", ghost, root + "Tessaro3/User/Nowhere/Ghost"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(browser.GetPresetFilePath(c.id).generic_string(), c.expected) << c.label;
    }
    // Canonical as far as it exists: an instrument folder that is a link resolves.
    tree.MakeDir("elsewhere/User");
    // The link can be created only because nothing of that name exists yet, so the calls above
    // must not have made the instrument folder.
    std::filesystem::create_directory_symlink(tree.Path("elsewhere"), tree.Path("Tessaro3"));
    // The existing part is resolved through the link to "elsewhere/User"; the pack folder and file
    // don't exist and are appended as they are.
    EXPECT_EQ(browser.GetPresetFilePath(ghost).generic_string(), root + "elsewhere/User/Nowhere/Ghost");
}

} // namespace
} // namespace Corvane::JuceCorvaneLib
