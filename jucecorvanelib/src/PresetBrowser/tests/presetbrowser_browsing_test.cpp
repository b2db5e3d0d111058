/*
 * Drives a preset browser controller the way a keyboard's encoder, pads and buttons would, and
 * checks the texts, selections, results and load requests that come out. The BrowsingTest fixture
 * fills a database in a temporary directory with three presets, wires recording fakes in place of
 * the preset manager and keyboard output, then initialises the browser. A test calls the
 * controller, then reads the model's results, the filter lists and what the fakes recorded.
 * Googletest builds a new fixture for each test, so state carries over between the cases of a
 * table but not between tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "basictools/tests/helpers/TempTree.h"
#include "helpers/BrowserTestHelpers.h"
#include "helpers/DbTestHelpers.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"

namespace Corvane::JuceCorvaneLib
{
namespace
{
using Names = std::vector<std::string>;
using Testing::FakePlaylistController;
using Testing::RecordingOutputManager;
using Testing::RecordingPresetManager;
using Testing::TestBrowserController;

/// Records what the controller announces.
class SpeakingController : public TestBrowserController
{
public:
    using TestBrowserController::TestBrowserController;
    // Kept in call order, so a test reads the latest announcement with back().
    void SpeakText(const std::string& text) override { spoken.push_back(text); }
    Names spoken;
};

/// Keys with two subtypes, Bass with one; a tag whose name holds a quote.
class BrowsingTest : public ::testing::Test
{
protected:
    // JUCE ties the message manager to the thread that first creates it. Creating it here makes
    // the test thread the message thread, which lets a test run the dispatch loop itself later on.
    static void SetUpTestSuite() { juce::MessageManager::getInstance(); }

    // Declaration order matters: the browser's initialiser uses the tree's path and the manager's
    // address, and model refers into the browser. Members are destroyed in reverse, so the browser
    // goes before the manager, the output and the directory it was given.
    TempTree tree;
    RecordingPresetManager manager;
    RecordingOutputManager output;
    SpeakingController browser{tree.Path("db.db3"), &manager, {}};
    PresetBrowserModel& model = browser.GetModel();
    // Database keys in the order SetUp adds the presets: keys[0] is Grand, keys[1] is Rhodes and
    // keys[2] is Wobble. Tests that write SQL rows rely on these positions.
    std::vector<std::int32_t> keys;

    // Inserts a row straight into the model. The three presets share bank, designer, variation and
    // instrument, so type and subtype are what tell them apart in the filter tests. The path is
    // just a string built from the name; no preset file is written here.
    void Add(const std::string& name, const std::string& type, const std::string& subtype)
    {
        PresetRowValues v;
        v.name = name;
        v.filePath = tree.Path("Bank/" + name + ".preset");
        v.instrumentId = kProductInstrumentId;
        // The false goes with a user bank: the filter test finds these presets under factory value
        // 1 and gets nothing under 0.
        v.packKey = model.GetOrAddPackKey("Bank", false);
        v.typeV2Key = model.GetOrAddTypeKey(type);
        v.subtypeV2Key = model.GetOrAddSubtypeKey(subtype, type);
        v.soundDesignerKey = model.GetOrAddSoundDesignerKey("Sam");
        v.variationKey = model.GetOrAddVariationKey(0, kProductInstrumentId, false);
        keys.push_back(model.AddPreset(v));
    }

    // The rows and the output pointer are in place before Init and PrepareFirstDisplay, so the
    // browser starts up with its data and its keyboard present. Rows that a test adds afterwards
    // need an explicit reload or rebuild of the branch concerned.
    void SetUp() override
    {
        model.AddInstrumentSet({static_cast<std::uint32_t>(kProductInstrumentId)});
        Add("Grand", "Keys", "Piano");
        Add("Rhodes", "Keys", "E-Piano");
        Add("Wobble", "Bass", "Synth");
        manager.output = &output;
        browser.passThrough = true;
        browser.Init(false);
        browser.PrepareFirstDisplay();
    }

    // Goes through the browser's own pointer, so names and entries set on the fake are the ones
    // the controller reads. The browser must have been created with the fake as its playlist
    // controller.
    FakePlaylistController& Playlists() { return *dynamic_cast<FakePlaylistController*>(browser.GetPlaylistController()); }
    // Joins title and item with a slash, so one string checks both. A level without an item gives
    // a trailing slash, as in "Gig/".
    std::string Texts(const PresetBrowserController::BrowseTexts& t) { return t.title + "/" + t.item; }
    // Sorted, so comparisons hold whatever order the model lists its results in. A check on the
    // order itself can't use this helper.
    Names ResultNames()
    {
        Names names;
        for (const ResultRow& row : model.results)
            names.push_back(row.preset.name);
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(BrowsingTest, AnEncoderSessionWalksTheTree)
{
    browser.EnterBrowseMode({});
    EXPECT_TRUE(browser.IsHardwareBrowsing());
    // The expected strings read "level/item under the cursor". The cursor starts on Types, the
    // first entry of the root.
    EXPECT_EQ(output.texts.back(), "Root/Types");
    EXPECT_EQ(browser.spoken.back(), "Browsing Root, Types");
    // The indicator is 0 while the encoder browses and goes back to 1 once browse mode is left,
    // which is checked at the end of the session.
    EXPECT_EQ(manager.presetListIndicator, 0.0f);

    EXPECT_EQ(Texts(browser.OnBrowseTurn({1, 0.0f}, false)), "Root/My Favorites");
    EXPECT_EQ(Texts(browser.OnBrowseTurn({-1, 0.0f}, false)), "Root/Types");
    // Bass is offered first although the Keys presets were added before it, so the level doesn't
    // follow insertion order. The subtypes do the same further down: E-Piano precedes Piano.
    EXPECT_EQ(Texts(browser.OnBrowsePress({}, true)), "Types/Bass");

    // Bass has one subtype: its level is skipped going down ...
    browser.OnBrowsePress({}, true);
    ASSERT_NE(browser.GetCurrentBrowseNode(), nullptr);
    EXPECT_EQ(browser.GetCurrentBrowseNode()->category, kBrowseResults);
    // The results node hangs below the skipped subtype level, and that level carries the name of
    // its type. The walk therefore passed through Bass even though its subtypes were never shown.
    EXPECT_EQ(browser.GetCurrentBrowseNode()->parent->name, "Bass");
    EXPECT_EQ(browser.types.GetSelectedNames(), (Names{"Bass"}));
    EXPECT_EQ(ResultNames(), (Names{"Wobble"}));
    // ... and going up.
    EXPECT_EQ(Texts(browser.OnBrowseTurn({-1, 0.0f}, false)), "Types/Bass");

    // Keys has two: its level stays, and turning back before its first subtype offers "Back".
    browser.browseOptions.backEntry = true;
    // Going up from the results landed on Bass, so one step forward reaches Keys. Pressing it
    // selects the type, and both Keys presets are listed before a subtype has been chosen.
    EXPECT_EQ(Texts(browser.OnBrowseTurn({1, 0.0f}, false)), "Types/Keys");
    EXPECT_EQ(Texts(browser.OnBrowsePress({}, true)), "Keys/E-Piano");
    EXPECT_EQ(ResultNames(), (Names{"Grand", "Rhodes"}));
    EXPECT_EQ(Texts(browser.OnBrowseTurn({-1, 0.0f}, false)), "Keys/Back");
    // Pressing "Back" returns to the types level with the cursor still on Keys, so the next two
    // presses go down the same branch again.
    EXPECT_EQ(Texts(browser.OnBrowsePress({}, true)), "Types/Keys");

    // The results level: without presets in the tree a turn goes back up; with them it steps.
    browser.OnBrowsePress({}, true);
    browser.OnBrowsePress({}, true);
    EXPECT_EQ(browser.GetCurrentBrowseNode()->category, kBrowseResults);
    // The first press enters the subtypes at E-Piano and the second applies it, which narrows
    // Grand and Rhodes down to Rhodes.
    EXPECT_EQ(ResultNames(), (Names{"Rhodes"}));
    browser.browseOptions.presetsInTree = true;
    const auto next = browser.OnBrowseTurn({1, 0.0f}, false);
    EXPECT_EQ(next.title, "E-Piano");
    EXPECT_EQ(next.item, "Rhodes"); // the only result: the step wraps onto it

    PresetDataId focused;
    // The focused preset comes back through the first argument. It must be the one last stepped
    // to, and the keyboard must show that same name.
    browser.LeaveBrowseMode(focused, true);
    EXPECT_FALSE(browser.IsHardwareBrowsing());
    EXPECT_EQ(browser.GetCurrentBrowseNode(), nullptr);
    EXPECT_EQ(focused.name, next.item);
    EXPECT_EQ(manager.presetListIndicator, 1.0f);
    EXPECT_EQ(output.shownPresets.back(), next.item);
}

// The encoder's fractions add up: at 0.55 or more one more step is taken and 1 is taken off
// the remainder, at -0.55 or less one step fewer.
TEST_F(BrowsingTest, EncoderFractionsAddUpToAStepAtFiftyFiveHundredths)
{
    // The amounts used here are exact in binary floating point, so the sums carry no rounding
    // error and a result next to the 0.55 threshold can't flip.
    browser.EnterBrowseMode({});
    ASSERT_EQ(output.texts.back(), "Root/Types");
    EXPECT_EQ(Texts(browser.OnBrowseTurn({0, 0.25f}, false)), "Root/Types");
    EXPECT_EQ(Texts(browser.OnBrowseTurn({0, 0.25f}, false)), "Root/Types") << "0.5 is not yet a step";
    EXPECT_EQ(Texts(browser.OnBrowseTurn({0, 0.125f}, false)), "Root/My Favorites") << "0.625 is";
    // The remainder is now -0.375: -0.25 more takes one step back.
    EXPECT_EQ(Texts(browser.OnBrowseTurn({0, -0.125f}, false)), "Root/My Favorites");
    // From -0.375, the first -0.125 gives -0.5, which isn't enough. The second gives -0.625, so
    // one step back is taken and the remainder becomes -0.625 + 1 = 0.375.
    EXPECT_EQ(Texts(browser.OnBrowseTurn({0, -0.125f}, false)), "Root/Types");
    // The remainder is 0.375: a whole step back with 0.25 more is no move at all.
    EXPECT_EQ(Texts(browser.OnBrowseTurn({-1, 0.25f}, false)), "Root/Types");
}

// The plain preset list by filters: every given filter must hold, an empty one filters
// nothing, mode 2 is any mode, and presets hidden in the browser never appear.
TEST_F(BrowsingTest, PresetsByFiltersHoldEveryGivenFilter)
{
    // Fixes the mode at 2 and the instrument at any, so a row varies just the pack, the factory
    // value, the type and the subtype. For the factory value, 0 asks for factory presets, 1 for
    // user presets and 2 for both.
    const auto names = [&](const std::string& pack, std::int32_t factory, const std::string& type,
                           const std::string& subtype) {
        Names out;
        for (const PresetDataId& id :
             browser.GetPresetsByTypesAndPacks(2, pack, factory, type, kAnyInstrumentKey, subtype, {}, false))
            out.push_back(id.name);
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(names("", 2, "", ""), (Names{"Grand", "Rhodes", "Wobble"}));
    EXPECT_EQ(names("", 2, "Keys", ""), (Names{"Grand", "Rhodes"}));
    EXPECT_EQ(names("", 2, "Keys", "Piano"), (Names{"Grand"}));
    EXPECT_EQ(names("", 2, "Bass", "Piano"), Names{}) << "both filters hold";
    EXPECT_EQ(names("Bank", 1, "", "Synth"), (Names{"Wobble"})) << "a user bank among the user presets";
    EXPECT_EQ(names("Bank", 0, "", ""), Names{}) << "factory presets only";
    EXPECT_EQ(names("Elsewhere", 2, "", ""), Names{});
    // Hides Wobble directly in the table. The next query has no filter at all, so its absence can
    // come from nothing but the hidden flag.
    model.GetDatabase().execute(
        SqlFragment("UPDATE Preset_Id SET hide_in_browser = 1 WHERE key_id = ?", {std::int64_t{keys[2]}}));
    EXPECT_EQ(names("", 2, "", ""), (Names{"Grand", "Rhodes"})) << "a hidden preset never appears";
}

// Pad numbers count from 1 through the items of the list being browsed, so a browsed level has to
// exist first. The category pad works differently: it takes its type from the preset the manager
// holds as current.
TEST_F(BrowsingTest, FilterPadsClickTheBrowsedListAndTheCategoryPadTakesTheCurrentType)
{
    EXPECT_FALSE(browser.SelectFilterByNumber(1, 1)) << "nothing browsed";
    browser.EnterBrowseMode({});
    EXPECT_EQ(Texts(browser.OnBrowsePress({}, true)), "Types/Bass");
    struct Pad
    {
        std::int32_t mode;
        std::int32_t number;
        bool clicked;
        Names selected;
    };
    const Pad pads[] = {
        {0, 1, false, {}},       // display mode 0 does nothing
        {1, 1, true, {"Bass"}},  // the first offered item
        {1, 3, false, {"Bass"}}, // past the list
        {2, 2, true, {"Keys"}},  // a click on another item of a one-choice list
    };
    // The rows run in order on one selection. Pad 1 chooses Bass, pad 3 lies past the two types
    // and leaves Bass alone, and pad 2 then replaces it with Keys. Reordering the rows changes the
    // expected names.
    for (const Pad& pad : pads)
    {
        EXPECT_EQ(browser.SelectFilterByNumber(pad.mode, pad.number), pad.clicked) << pad.mode << "/" << pad.number;
        EXPECT_EQ(browser.types.GetSelectedNames(), pad.selected) << pad.mode << "/" << pad.number;
    }

    // Drops the Keys left by the pads, so a selected Bass afterwards can only come from the
    // current preset.
    browser.types.ClearSelection(true);
    manager.SetCurrent(PresetDataId("Bank", "Wobble", "Bass", "Sam"), tree.Path("Bank/Wobble.preset"));
    browser.FilterByCategory();
    EXPECT_EQ(browser.types.GetSelectedNames(), (Names{"Bass"}));
    EXPECT_EQ(ResultNames(), (Names{"Wobble"}));
    // No preset in the database has the type Pads, so the list has nothing to select and the Bass
    // filter stays as it was.
    manager.SetCurrent(PresetDataId("Bank", "X", "Pads", "Sam"), tree.Path("Bank/X.preset"));
    browser.FilterByCategory();
    EXPECT_EQ(browser.types.GetSelectedNames(), (Names{"Bass"})) << "a type the list lacks changes nothing";
}

// Applying the "all" entry removes the filter of its own list and leaves the others standing,
// while applying a named item starts over with that item alone. The designer filter is the witness
// for both halves.
TEST_F(BrowsingTest, AllChosenInAListThatOffersItKeepsTheOtherFilters)
{
    browser.types.SetShowAll(true, false);
    browser.SetCurrentFilterCategory(kBrowseTypes);
    BrowseNode* node = browser.GetCurrentBrowseNode();
    ASSERT_TRUE(node != nullptr && node->filterList == &browser.types);
    // Searches by moving the node's real cursor and stops on the match. ApplyBrowseSelection acts
    // on the item under that cursor, so the position left behind is the point of the call. When
    // nothing matches, the cursor ends at 10 and the caller's assertion stops the test.
    const auto pointAt = [&](const std::string& item) {
        for (node->cursor = 0; node->cursor < 10; ++node->cursor)
            if (browser.types.GetItemAt(node->cursor) == item)
                return true;
        return false;
    };
    browser.designers.SetSelectedNames({"Sam"}, true);
    ASSERT_TRUE(pointAt(SmartFilledController::kAll));
    browser.ApplyBrowseSelection();
    EXPECT_EQ(browser.designers.GetSelectedNames(), (Names{"Sam"}));
    EXPECT_TRUE(browser.types.GetSelectedNames().empty());

    ASSERT_TRUE(pointAt("Bass"));
    browser.ApplyBrowseSelection();
    EXPECT_TRUE(browser.designers.GetSelectedNames().empty()) << "another item clears the other filters";
    EXPECT_EQ(browser.types.GetSelectedNames(), (Names{"Bass"}));
}

// A tag has a key name and a display name: the selection holds "o'brien" while "O'Brien" is what
// is shown. The quote in the name makes the test fail if it ends up unescaped in a query.
TEST_F(BrowsingTest, FavouritesTagsAndTheTagMode)
{
    model.AddTag("o'brien", "O'Brien", 0, true, "FF0000");
    model.AddTag("zed", "Zed", 1, true, "00FF00");
    // Links O'Brien to Rhodes and Zed to Wobble, one preset per tag, so the result list alone
    // tells which tag is in force.
    const std::pair<const char*, std::int32_t> links[] = {{"o'brien", keys[1]}, {"zed", keys[2]}};
    for (const auto& [tag, preset] : links)
        model.GetDatabase().execute(
            SqlFragment("INSERT INTO Preset_Tags_V2 (preset_key, tag_key, date_added) VALUES (?, ?, '0')",
                        {std::int64_t{preset}, KeyValue(model.GetTagKey(tag))}));
    // The tags were written after SetUp had run. The tag list is read again first and the
    // favourites branch rebuilt after it, so that the level offers Liked Sounds, O'Brien and Zed
    // in that order.
    browser.GetTags().Reload();
    ASSERT_TRUE(browser.GetTags().FindTag("o'brien"));
    browser.AddFavoritesNode();

    browser.SetCurrentFilterCategory(kBrowseMyFavorites);
    EXPECT_EQ(Texts(browser.GetBrowseTexts()), "My Favorites/Liked Sounds");
    browser.OnBrowseTurn({1, 0.0f}, false);
    browser.OnBrowsePress({}, true);
    // Browsing mode 2 is the tag mode. It must stay on when a second tag is chosen below, with the
    // selected tag and the results changing under it.
    EXPECT_EQ(model.browsingMode, 2);
    EXPECT_EQ(browser.GetTags().selected, "o'brien");
    EXPECT_EQ(browser.GetTags().GetSelectedDisplayName(), "O'Brien");
    EXPECT_EQ(ResultNames(), (Names{"Rhodes"}));
    EXPECT_EQ(std::string(TagsListModel::GetTagKindName()), "Tag");

    // Another tag while the tag mode is on shows that tag's presets.
    browser.SetCurrentFilterCategory(kBrowseMyFavorites);
    EXPECT_EQ(Texts(browser.OnBrowseTurn({2, 0.0f}, false)), "My Favorites/Zed");
    browser.OnBrowsePress({}, true);
    EXPECT_EQ(model.browsingMode, 2);
    EXPECT_EQ(browser.GetTags().selected, "zed");
    EXPECT_EQ(ResultNames(), (Names{"Wobble"}));
}

// Rebuilding a branch replaces entries while the browse position is inside it. Two situations are
// covered: a level that loses the entry under its cursor, and a tag's own node being current when
// its parent branch is rebuilt.
TEST_F(BrowsingTest, TagsAndPlaylistsRebuiltWhileBrowsingLeaveAUsableCursor)
{
    model.AddTag("stage", "Stage", 0, true, "FF0000");
    Playlists().SetNames({"Gig", "Studio"});
    browser.BuildBrowseTree();
    browser.EnterBrowseMode({});
    browser.SetCurrentFilterCategory(kBrowseMyPlaylists);
    browser.OnBrowseTurn({1, 0.0f}, false);
    EXPECT_EQ(Texts(browser.GetBrowseTexts()), "My Playlists/Studio");
    // The timer and the playlist subsystem rebuild their branches under the cursor.
    Playlists().SetNames({"Gig"});
    // The cursor stood on index 1, Studio, and the new list has just Gig at index 0. The current
    // level must survive with its name, and a step back followed by a press must open Gig.
    browser.AddPlaylistsNode();
    browser.AddFavoritesNode();
    EXPECT_EQ(browser.GetCurrentBrowseNode()->name, "My Playlists");
    browser.OnBrowseTurn({-1, 0.0f}, false);
    EXPECT_EQ(Texts(browser.OnBrowsePress({}, true)), "Gig/");
    EXPECT_EQ(Playlists().opened, (Names{"Gig"}));

    browser.SetCurrentFilterCategory(kBrowseMyFavorites);
    browser.OnBrowseTurn({1, 0.0f}, false);
    browser.OnBrowsePress({}, true);
    // This time the position is one level deeper, on the Stage node itself. After the rebuild the
    // current node must still be Stage, and turning back must reach My Favorites, which needs a
    // valid parent link.
    model.AddTag("home", "Home", 1, true, "00FF00");
    browser.AddFavoritesNode();
    ASSERT_NE(browser.GetCurrentBrowseNode(), nullptr);
    EXPECT_EQ(browser.GetCurrentBrowseNode()->name, "Stage");
    browser.OnBrowseTurn({-1, 0.0f}, false);
    EXPECT_EQ(browser.GetCurrentBrowseNode()->name, "My Favorites");
}

// While the playlist is shown, turns, steps and presses go to the playlist controller and no load
// request reaches the preset manager. Entry 0 is a song header and entries 1 and 2 are presets;
// entry 2 is current and entry 1 highlighted.
TEST_F(BrowsingTest, TheLivePlaylistTakesTheStepsAndTurns)
{
    FakePlaylistController& playlist = Playlists();
    playlist.playlistShown = true;
    playlist.entries.resize(3);
    playlist.entries[0].isSongHeader = true;
    playlist.currentEntry = 2;
    playlist.highlightedEntry = 1;

    // Moves the highlight from entry 1 to entry 2 without loading. The title is the song's, not
    // that of a browse level.
    const auto texts = browser.OnBrowseTurn({1, 0.0f}, true);
    EXPECT_EQ(texts.item, "entry 2");
    EXPECT_EQ(texts.title, "Song");
    browser.SelectNextPreset(false);
    // From entry 2 the previous entry is 1, a preset, so it is selected directly and logged as
    // "select 1". The return is -1 because no row of the result list was stepped to.
    EXPECT_EQ(browser.StepToPreviousResult(true), -1);
    browser.OnBrowsePress({}, true);
    EXPECT_EQ(playlist.calls, (Names{"focus next", "next", "select 1", "load focused"}));
    EXPECT_TRUE(manager.requests.empty());
}

// The argument of the step calls decides what happens at the ends of the list. With three results,
// stepping without it gives 0, 1, 2 and then -1; with it, next gives 0 and previous from 0 wraps
// round to 2.
TEST_F(BrowsingTest, ResultSteppingAndTheCategoryShortcut)
{
    browser.RefreshResults(true, true);
    const auto count = static_cast<std::int32_t>(model.results.size());
    ASSERT_EQ(count, 3);
    EXPECT_EQ(browser.StepToNextResult(false), 0);
    EXPECT_EQ(browser.StepToNextResult(false), 1);
    EXPECT_EQ(browser.StepToNextResult(false), 2);
    EXPECT_EQ(browser.StepToNextResult(false), -1);
    EXPECT_EQ(browser.StepToNextResult(true), 0);
    EXPECT_EQ(browser.StepToPreviousResult(true), 2);

    // Category 8 selects "Keys"; the same category again turns it off.
    manager.requests.clear();
    EXPECT_TRUE(browser.SelectInstrumentCategory(0, 8));
    EXPECT_EQ(browser.types.GetSelectedNames(), (Names{"Keys"}));
    EXPECT_EQ(manager.categoryIndex, 8.0f);
    EXPECT_EQ(browser.spoken.back(), "Select Keys");
    EXPECT_EQ(ResultNames(), (Names{"Grand", "Rhodes"}));
    EXPECT_EQ(manager.requests.size(), 1u);
    browser.SelectInstrumentCategory(3, 3);
    // Turning the category off empties the type filter, sets the manager's index back to 0 and
    // brings all three presets back.
    EXPECT_TRUE(browser.types.selected.empty());
    EXPECT_EQ(manager.categoryIndex, 0.0f);
    EXPECT_EQ(ResultNames().size(), 3u);

    // The keyboard hears of the liked view going on and off, not of the other modes.
    browser.SetBrowseMode(3, false);
    browser.SetBrowseMode(1, true);
    browser.SetBrowseMode(0, true);
    // Mode 1 is the liked view. Going 3, 1, 0 therefore reports true on entering mode 1 and false
    // on leaving it, and mode 3 adds no entry.
    EXPECT_EQ(output.likedView, (std::vector<bool>{true, false}));
}

// A cursor left outside the children (a level rebuilt with fewer entries) enters the first child,
// not the last.
TEST_F(BrowsingTest, PressingWithTheCursorPastTheChildrenEntersTheFirstChild)
{
    BrowseNode& root = browser.GetRootNode();
    // With fewer than two children the first and the last would be the same node, and the test
    // couldn't tell which one was entered.
    ASSERT_GE(root.children.size(), 2u);
    for (const std::int32_t cursor : {-1, static_cast<std::int32_t>(root.children.size()) + 2})
    {
        SCOPED_TRACE(cursor);
        root.cursor = cursor;
        browser.SetCurrentBrowseNode(&root);
        browser.EnterBrowseNode(0, false);
        ASSERT_NE(browser.GetCurrentBrowseNode(), nullptr);
        EXPECT_EQ(browser.GetCurrentBrowseNode(), root.children.front().get());
    }
}

/// Walks the keyboard down to the results of Keys / E-Piano; the Keys subtypes level is current
/// before the last press.
void WalkToKeysSubtypes(PresetBrowserController& browser)
{
    // Leaving first drops any earlier browse position, so the walk can be repeated for each row of
    // a table. From Root/Types it goes to Types/Bass, turns to Types/Keys and presses into
    // Keys/E-Piano.
    PresetDataId ignored;
    browser.LeaveBrowseMode(ignored, false);
    browser.EnterBrowseMode({});
    browser.OnBrowsePress({}, true);
    browser.OnBrowseTurn({1, 0.0f}, false);
    browser.OnBrowsePress({}, true);
}

// While the keyboard browses, the previous / next buttons move to the neighbouring subtype's
// results instead of loading; forced, they load.
TEST_F(BrowsingTest, StepsWhileTheKeyboardBrowsesMoveThroughTheTree)
{
    struct Case
    {
        const char* label;
        bool force;
        bool next;
        std::string node;
        std::int32_t category;
        std::size_t requests;
        Names results;
    };
    const Case cases[] = {
        {"next: the next subtype's results", false, true, "Piano", kBrowseResults, 0, {"Grand"}},
        {"previous at the first subtype: its level", false, false, "Keys", kBrowseSubtypes, 0, {"Grand", "Rhodes"}},
        {"forced next", true, true, "E-Piano", kBrowseResults, 1, {"Rhodes"}},
        {"forced previous", true, false, "E-Piano", kBrowseResults, 1, {"Rhodes"}},
    };
    for (const Case& c : cases)
    {
        WalkToKeysSubtypes(browser);
        // The last press moves from the subtypes level into the E-Piano results, the common start
        // of all four rows. Requests are cleared after it so that just the step is counted.
        browser.OnBrowsePress({}, true);
        ASSERT_EQ(browser.GetCurrentBrowseNode()->name, "E-Piano") << c.label;
        manager.requests.clear();
        if (c.next)
        {
            browser.SelectNextPreset(c.force);
        }
        else
        {
            browser.SelectPreviousPreset(c.force);
        }
        ASSERT_NE(browser.GetCurrentBrowseNode(), nullptr) << c.label;
        // Unforced, next goes from E-Piano to Piano and lists Grand. Previous has no subtype
        // before E-Piano, so it climbs to the subtypes level and lists both Keys presets. Forced
        // steps stay on the node and send one request.
        EXPECT_EQ(browser.GetCurrentBrowseNode()->name, c.node) << c.label;
        EXPECT_EQ(browser.GetCurrentBrowseNode()->category, c.category) << c.label;
        EXPECT_EQ(manager.requests.size(), c.requests) << c.label;
        EXPECT_EQ(ResultNames(), c.results) << c.label;
    }
}

// The press options at a subtypes level whose items lead to the results, and turning back at its start.
TEST_F(BrowsingTest, PressAndTurnOptionsAtASubtypesLevel)
{
    struct Case
    {
        const char* label;
        PresetBrowserController::BrowseOptions options;
        std::int32_t turn; ///< 0: press
        std::string texts;
        std::int32_t category;
        Names types;
        // Whether the keyboard is still in browse mode afterwards. A press with subtypeSelectsType
        // ends browsing and stays on the level with Keys selected; with presetsInTree as well,
        // browsing goes on.
        bool browsing;
        std::size_t requests;
    };
    PresetBrowserController::BrowseOptions none, selectsType, selectsTypeInTree, stayAtStart, firstResult;
    selectsType.subtypeSelectsType = true;
    selectsTypeInTree.subtypeSelectsType = true;
    selectsTypeInTree.presetsInTree = true;
    stayAtStart.stayAtStart = true;
    firstResult.firstResultOnPress = true;
    const Case cases[] = {
        {"press", none, 0, "E-Piano/", kBrowseResults, {}, true, 0},
        {"press, the subtype selects its type", selectsType, 0, "Keys/E-Piano", kBrowseSubtypes, {"Keys"}, false, 0},
        {"the same with presets in the tree", selectsTypeInTree, 0, "Keys/E-Piano", kBrowseSubtypes, {"Keys"}, true, 0},
        {"press, the first result", firstResult, 0, "E-Piano/", kBrowseResults, {}, true, 1},
        {"back at the start", none, -1, "Types/Keys", kBrowseTypes, {}, true, 0},
        {"back at the start, staying", stayAtStart, -1, "Keys/E-Piano", kBrowseSubtypes, {"Keys"}, true, 0},
    };
    for (const Case& c : cases)
    {
        // The options are reset before the walk and applied after it. Otherwise the options of the
        // previous row would already act on the presses that lead to the starting point.
        browser.browseOptions = {};
        WalkToKeysSubtypes(browser);
        ASSERT_EQ(Texts(browser.GetBrowseTexts()), "Keys/E-Piano") << c.label;
        browser.browseOptions = c.options;
        manager.requests.clear();
        if (c.turn == 0)
        {
            browser.OnBrowsePress({}, true);
        }
        else
        {
            browser.OnBrowseTurn({c.turn, 0.0f}, false);
        }
        ASSERT_NE(browser.GetCurrentBrowseNode(), nullptr) << c.label;
        EXPECT_EQ(Texts(browser.GetBrowseTexts()), c.texts) << c.label;
        EXPECT_EQ(browser.GetCurrentBrowseNode()->category, c.category) << c.label;
        EXPECT_EQ(browser.types.GetSelectedNames(), c.types) << c.label;
        EXPECT_EQ(browser.IsHardwareBrowsing(), c.browsing) << c.label;
        EXPECT_EQ(manager.requests.size(), c.requests) << c.label;
    }
    browser.browseOptions = {};
}

// Skip mode 1 descends at once through a level with one item and applies it; mode 2 passes it
// without applying it; mode 0 stops there.
TEST_F(BrowsingTest, SkipModesAtALevelWithOneItem)
{
    struct Case
    {
        std::int32_t skipMode;
        std::int32_t category;
        Names subtypes;
    };
    const Case cases[] = {
        {0, kBrowseSubtypes, {}},
        {1, kBrowseResults, {"Synth"}},
        {2, kBrowseResults, {}},
    };
    for (const Case& c : cases)
    {
        PresetDataId ignored;
        browser.LeaveBrowseMode(ignored, false);
        browser.EnterBrowseMode({});
        ASSERT_EQ(Texts(browser.OnBrowsePress({}, true)), "Types/Bass") << c.skipMode;
        // Sets the mode on the level below the types, where Bass has Synth as its one item. It has
        // to be set before the press, because that press decides whether the level is passed. Mode
        // 0 is set explicitly since the level is skipped when left as built.
        browser.GetCurrentBrowseNode()->children.front()->skipMode = c.skipMode;
        browser.OnBrowsePress({}, true);
        ASSERT_NE(browser.GetCurrentBrowseNode(), nullptr) << c.skipMode;
        EXPECT_EQ(browser.GetCurrentBrowseNode()->category, c.category) << c.skipMode;
        // Tells modes 1 and 2 apart: both end at the results, but only mode 1 leaves Synth
        // selected as a subtype.
        EXPECT_EQ(browser.subtypes.GetSelectedNames(), c.subtypes) << c.skipMode;
    }
}

// The bank shortcut and the way back to the top: texts reach the keyboard; at the top, a keyboard
// that does not stay there (or no preset manager) enters the first category.
TEST_F(BrowsingTest, TheBankShortcutAndBrowsingFromTheTop)
{
    browser.EnterBrowseMode({});
    // The shortcut ends the encoder's browse mode yet keeps a current node, now at the sound
    // banks, and the keyboard still receives that level's texts.
    browser.BrowseSoundBanks();
    EXPECT_FALSE(browser.IsHardwareBrowsing());
    ASSERT_NE(browser.GetCurrentBrowseNode(), nullptr);
    EXPECT_EQ(browser.GetCurrentBrowseNode()->category, kBrowseSoundBanks);
    EXPECT_EQ(output.texts.back(), "Sound Banks/Bank");

    struct Case
    {
        const char* label;
        bool stayAtTop;
        std::string texts;
    };
    const Case cases[] = {
        {"the keyboard stays at the top", true, "Root/Types"},
        {"the keyboard goes in", false, "Types/Bass"},
    };
    for (const Case& c : cases)
    {
        output.stayAtTop = c.stayAtTop;
        // Moves away from the top before each row, so the texts checked afterwards result from
        // BrowseFromRoot and not from the position the previous row left.
        browser.SetCurrentFilterCategory(kBrowseSoundBanks);
        browser.BrowseFromRoot();
        EXPECT_EQ(output.texts.back(), c.texts) << c.label;
        EXPECT_EQ(Texts(browser.GetBrowseTexts()), c.texts) << c.label;
    }
    output.stayAtTop = true;

    // A directory of its own gives the second controller a separate database file, apart from the
    // one the fixture's browser has open.
    tree.MakeDir("alone");
    // Without a preset manager there is no keyboard to ask whether it stays at the top, so the
    // browser enters the first category, Types, even with no presets added.
    TestBrowserController alone{tree.Path("alone/db.db3"), nullptr, {}};
    alone.Init(false);
    alone.BrowseFromRoot();
    ASSERT_NE(alone.GetCurrentBrowseNode(), nullptr);
    EXPECT_EQ(alone.GetCurrentBrowseNode()->category, kBrowseTypes) << "without a preset manager";
}

// A mode change keeps the browse cursor when its item is still chosen, else moves it back.
TEST_F(BrowsingTest, AModeChangeKeepsOrMovesTheBrowseCursor)
{
    struct Case
    {
        const char* label;
        std::int32_t mode;
        std::string item;
    };
    const Case cases[] = {
        {"the filters kept: still chosen", 3, "Keys"},
        {"the filters cleared: moved back", 1, "Bass"},
    };
    for (const Case& c : cases)
    {
        // Returns to mode 0 first, so that the second row doesn't start in the mode the first one
        // set.
        browser.SetBrowseMode(0, true);
        browser.SetCurrentFilterCategory(kBrowseTypes);
        BrowseNode* node = browser.GetCurrentBrowseNode();
        ASSERT_TRUE(node != nullptr && node->filterList == &browser.types) << c.label;
        // Works out the index of Keys from the list instead of fixing a number. If Keys were
        // missing, the index would be the list's size, which the next assertion catches.
        node->cursor = static_cast<std::int32_t>(
            std::find(browser.types.items.begin(), browser.types.items.end(), "Keys") - browser.types.items.begin());
        ASSERT_EQ(node->ItemAtCursor(), "Keys") << c.label;
        browser.types.SetSelectedNames({"Keys"}, false);
        browser.SetBrowseMode(c.mode, true);
        // The mode change must leave the same node current, compared by address; just the cursor
        // inside it may move. Mode 3 keeps it on Keys, while mode 1 clears the filter and puts it
        // on the first item, Bass.
        ASSERT_EQ(browser.GetCurrentBrowseNode(), node) << c.label;
        EXPECT_EQ(node->ItemAtCursor(), c.item) << c.label;
        EXPECT_EQ(output.texts.back(), "Types/" + c.item) << c.label;
    }
}

// The arrow keys step the live playlist; outside it, and for other keys, nothing happens.
TEST_F(BrowsingTest, TheArrowKeysStepTheLivePlaylist)
{
    FakePlaylistController& playlist = Playlists();
    // Headers sit at 0 and 2 and presets at 1 and 3. Up from 2 lands on preset 1 and selects it
    // directly; up from 3 would land on the header at 2, so "previous" is called instead. At entry
    // 0 the key counts as handled although nothing is called.
    playlist.entries.resize(4);
    playlist.entries[0].isSongHeader = true;
    playlist.entries[2].isSongHeader = true;
    struct Case
    {
        const char* label;
        bool live;
        int key;
        std::int32_t selected;
        bool handled;
        Names calls;
    };
    const Case cases[] = {
        {"not live", false, 65576, 1, false, {}},
        {"down", true, 65576, 1, true, {"next"}},
        {"up onto a preset", true, 65574, 2, true, {"select 1"}},
        {"up over a song header", true, 65574, 3, true, {"previous"}},
        {"up at the first entry", true, 65574, 0, true, {}},
        {"another key", true, 13, 3, false, {}},
    };
    for (const Case& c : cases)
    {
        playlist.playlistShown = c.live;
        playlist.currentEntry = c.selected;
        playlist.calls.clear();
        EXPECT_EQ(browser.OnKeyboardButton(c.key), c.handled) << c.label;
        EXPECT_EQ(playlist.calls, c.calls) << c.label;
    }
}

/// Records the part calls the browser passes to the keyboard.
class PartRecordingOutput : public RecordingOutputManager
{
public:
    void SelectPart(std::int32_t part) override { calls.push_back("part " + std::to_string(part)); }
    void UpdatePartLights() override { calls.push_back("lights"); }
    void CheckPlaylistSelection() override { calls.push_back("playlist"); }
    Names calls;
};

TEST_F(BrowsingTest, ThePartPassThroughsReachTheKeyboard)
{
    // A local object that the manager holds by plain pointer. The pointer is set back to the
    // fixture's output at the end, because this object is destroyed before the fixture is.
    PartRecordingOutput parts;
    manager.output = &parts;
    struct Case
    {
        const char* label;
        std::function<void()> call;
        Names calls;
    };
    const Case cases[] = {
        {"part 0", [&] { browser.SelectKeyboardPart(0); }, {"part 0"}},
        {"part 2", [&] { browser.SelectKeyboardPart(2); }, {"part 2"}},
        {"part 3 is refused", [&] { browser.SelectKeyboardPart(3); }, {}},
        {"part -1 is refused", [&] { browser.SelectKeyboardPart(-1); }, {}},
        {"lights", [&] { browser.UpdateKeyboardPartLights(); }, {"lights"}},
        {"playlist", [&] { browser.CheckKeyboardPlaylistSelection(); }, {"playlist"}},
    };
    for (const Case& c : cases)
    {
        parts.calls.clear();
        c.call();
        EXPECT_EQ(parts.calls, c.calls) << c.label;
    }
    // Runs the same calls again with no keyboard attached: they must do nothing rather than use
    // the null pointer.
    manager.output = nullptr;
    for (const Case& c : cases)
    {
        EXPECT_NO_THROW(c.call()) << "no keyboard: " << c.label;
    }
    manager.output = &output;
}

/// The loader's worker reports an opening; the message thread stamps it.
class OpeningConcurrencyTest : public BrowsingTest
{
};

// The update is asked for on another thread but must not be written there. It waits as a message
// until the message thread runs its loop, and the test checks the database on both sides of that
// moment.
TEST_F(OpeningConcurrencyTest, AnOpeningReportedByTheLoaderIsPostedToTheMessageThread)
{
    const std::string path = tree.Path("Bank/Grand.preset");
    const auto opened = [&] {
        return Testing::Single(model.GetDatabase(),
                               SqlFragment("SELECT time_last_open FROM Preset_Id WHERE key_id = ?", {std::int64_t{keys[0]}}));
    };
    // Truncates to whole seconds like the stored stamp, so the bounds taken before and after can
    // be compared inclusively even when everything happens within one second.
    const auto seconds = [] {
        return static_cast<long long>(
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
    };
    const long long before = seconds();
    std::thread worker([&] { browser.UpdateTimeLastOpen(path); });
    worker.join();
    // The worker has finished, yet the column still has its initial "0". This shows that the write
    // was queued and not done on the worker's thread.
    EXPECT_EQ(opened(), "0");
    // Dispatches queued messages for 200 milliseconds on this thread, which SetUpTestSuite made
    // the message thread. The stamp is written during this call.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(200);
    const long long after = seconds();
    const std::string stamp = opened();
    // Stops here on an empty value, since std::stoll throws when given no digits.
    ASSERT_FALSE(stamp.empty());
    EXPECT_GE(std::stoll(stamp), before) << "whole seconds since the epoch";
    EXPECT_LE(std::stoll(stamp), after) << "whole seconds since the epoch";

    // A path without a row changes nothing.
    browser.MarkPresetOpened(tree.Path("Bank/None.preset"));
    // Still one stamped row, that of Grand: the unknown path neither touched another preset nor
    // added a row.
    EXPECT_EQ(Testing::Count(model.GetDatabase(), "SELECT COUNT(*) FROM Preset_Id WHERE time_last_open != '0'"), 1);
}

} // namespace
} // namespace Corvane::JuceCorvaneLib
