#include <gtest/gtest.h>

#include <algorithm>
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
    void SpeakText(const std::string& text) override { spoken.push_back(text); }
    Names spoken;
};

/// Keys with two subtypes, Bass with one; a tag whose name holds a quote.
class BrowsingTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { juce::MessageManager::getInstance(); }

    TempTree tree;
    RecordingPresetManager manager;
    RecordingOutputManager output;
    SpeakingController browser{tree.Path("db.db3"), &manager, {}};
    PresetBrowserModel& model = browser.GetModel();
    std::vector<std::int32_t> keys;

    void Add(const std::string& name, const std::string& type, const std::string& subtype)
    {
        PresetRowValues v;
        v.name = name;
        v.filePath = tree.Path("Bank/" + name + ".preset");
        v.instrumentId = kProductInstrumentId;
        v.packKey = model.GetOrAddPackKey("Bank", false);
        v.typeV2Key = model.GetOrAddTypeKey(type);
        v.subtypeV2Key = model.GetOrAddSubtypeKey(subtype, type);
        v.soundDesignerKey = model.GetOrAddSoundDesignerKey("Sam");
        v.variationKey = model.GetOrAddVariationKey(0, kProductInstrumentId, false);
        keys.push_back(model.AddPreset(v));
    }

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

    FakePlaylistController& Playlists() { return *dynamic_cast<FakePlaylistController*>(browser.GetPlaylistController()); }
    std::string Texts(const PresetBrowserController::BrowseTexts& t) { return t.title + "/" + t.item; }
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
    EXPECT_EQ(output.texts.back(), "Root/Types");
    EXPECT_EQ(browser.spoken.back(), "Browsing Root, Types");
    EXPECT_EQ(manager.presetListIndicator, 0.0f);

    EXPECT_EQ(Texts(browser.OnBrowseTurn({1, 0.0f}, false)), "Root/My Favorites");
    EXPECT_EQ(Texts(browser.OnBrowseTurn({-1, 0.0f}, false)), "Root/Types");
    EXPECT_EQ(Texts(browser.OnBrowsePress({}, true)), "Types/Bass");

    // Bass has one subtype: its level is skipped going down ...
    browser.OnBrowsePress({}, true);
    ASSERT_NE(browser.GetCurrentBrowseNode(), nullptr);
    EXPECT_EQ(browser.GetCurrentBrowseNode()->category, kBrowseResults);
    EXPECT_EQ(browser.GetCurrentBrowseNode()->parent->name, "Bass");
    EXPECT_EQ(browser.types.GetSelectedNames(), (Names{"Bass"}));
    EXPECT_EQ(ResultNames(), (Names{"Wobble"}));
    // ... and going up.
    EXPECT_EQ(Texts(browser.OnBrowseTurn({-1, 0.0f}, false)), "Types/Bass");

    // Keys has two: its level stays, and turning back before its first subtype offers "Back".
    browser.browseOptions.backEntry = true;
    EXPECT_EQ(Texts(browser.OnBrowseTurn({1, 0.0f}, false)), "Types/Keys");
    EXPECT_EQ(Texts(browser.OnBrowsePress({}, true)), "Keys/E-Piano");
    EXPECT_EQ(ResultNames(), (Names{"Grand", "Rhodes"}));
    EXPECT_EQ(Texts(browser.OnBrowseTurn({-1, 0.0f}, false)), "Keys/Back");
    EXPECT_EQ(Texts(browser.OnBrowsePress({}, true)), "Types/Keys");

    // The results level: without presets in the tree a turn goes back up; with them it steps.
    browser.OnBrowsePress({}, true);
    browser.OnBrowsePress({}, true);
    EXPECT_EQ(browser.GetCurrentBrowseNode()->category, kBrowseResults);
    EXPECT_EQ(ResultNames(), (Names{"Rhodes"}));
    browser.browseOptions.presetsInTree = true;
    const auto next = browser.OnBrowseTurn({1, 0.0f}, false);
    EXPECT_EQ(next.title, "E-Piano");
    EXPECT_EQ(next.item, "Rhodes"); // the only result: the step wraps onto it

    PresetDataId focused;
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
    browser.EnterBrowseMode({});
    ASSERT_EQ(output.texts.back(), "Root/Types");
    EXPECT_EQ(Texts(browser.OnBrowseTurn({0, 0.25f}, false)), "Root/Types");
    EXPECT_EQ(Texts(browser.OnBrowseTurn({0, 0.25f}, false)), "Root/Types") << "0.5 is not yet a step";
    EXPECT_EQ(Texts(browser.OnBrowseTurn({0, 0.125f}, false)), "Root/My Favorites") << "0.625 is";
    // The remainder is now -0.375: -0.25 more takes one step back.
    EXPECT_EQ(Texts(browser.OnBrowseTurn({0, -0.125f}, false)), "Root/My Favorites");
    EXPECT_EQ(Texts(browser.OnBrowseTurn({0, -0.125f}, false)), "Root/Types");
    // The remainder is 0.375: a whole step back with 0.25 more is no move at all.
    EXPECT_EQ(Texts(browser.OnBrowseTurn({-1, 0.25f}, false)), "Root/Types");
}

// The plain preset list by filters: every given filter must hold, an empty one filters
// nothing, mode 2 is any mode, and presets hidden in the browser never appear.
TEST_F(BrowsingTest, PresetsByFiltersHoldEveryGivenFilter)
{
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
    model.GetDatabase().execute(
        SqlFragment("UPDATE Preset_Id SET hide_in_browser = 1 WHERE key_id = ?", {std::int64_t{keys[2]}}));
    EXPECT_EQ(names("", 2, "", ""), (Names{"Grand", "Rhodes"})) << "a hidden preset never appears";
}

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
    for (const Pad& pad : pads)
    {
        EXPECT_EQ(browser.SelectFilterByNumber(pad.mode, pad.number), pad.clicked) << pad.mode << "/" << pad.number;
        EXPECT_EQ(browser.types.GetSelectedNames(), pad.selected) << pad.mode << "/" << pad.number;
    }

    browser.types.ClearSelection(true);
    manager.SetCurrent(PresetDataId("Bank", "Wobble", "Bass", "Sam"), tree.Path("Bank/Wobble.preset"));
    browser.FilterByCategory();
    EXPECT_EQ(browser.types.GetSelectedNames(), (Names{"Bass"}));
    EXPECT_EQ(ResultNames(), (Names{"Wobble"}));
    manager.SetCurrent(PresetDataId("Bank", "X", "Pads", "Sam"), tree.Path("Bank/X.preset"));
    browser.FilterByCategory();
    EXPECT_EQ(browser.types.GetSelectedNames(), (Names{"Bass"})) << "a type the list lacks changes nothing";
}

TEST_F(BrowsingTest, AllChosenInAListThatOffersItKeepsTheOtherFilters)
{
    browser.types.SetShowAll(true, false);
    browser.SetCurrentFilterCategory(kBrowseTypes);
    BrowseNode* node = browser.GetCurrentBrowseNode();
    ASSERT_TRUE(node != nullptr && node->filterList == &browser.types);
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

TEST_F(BrowsingTest, FavouritesTagsAndTheTagMode)
{
    model.AddTag("o'brien", "O'Brien", 0, true, "FF0000");
    model.AddTag("zed", "Zed", 1, true, "00FF00");
    const std::pair<const char*, std::int32_t> links[] = {{"o'brien", keys[1]}, {"zed", keys[2]}};
    for (const auto& [tag, preset] : links)
        model.GetDatabase().execute(
            SqlFragment("INSERT INTO Preset_Tags_V2 (preset_key, tag_key, date_added) VALUES (?, ?, '0')",
                        {std::int64_t{preset}, KeyValue(model.GetTagKey(tag))}));
    browser.GetTags().Reload();
    ASSERT_TRUE(browser.GetTags().FindTag("o'brien"));
    browser.AddFavoritesNode();

    browser.SetCurrentFilterCategory(kBrowseMyFavorites);
    EXPECT_EQ(Texts(browser.GetBrowseTexts()), "My Favorites/Liked Sounds");
    browser.OnBrowseTurn({1, 0.0f}, false);
    browser.OnBrowsePress({}, true);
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
    browser.AddPlaylistsNode();
    browser.AddFavoritesNode();
    EXPECT_EQ(browser.GetCurrentBrowseNode()->name, "My Playlists");
    browser.OnBrowseTurn({-1, 0.0f}, false);
    EXPECT_EQ(Texts(browser.OnBrowsePress({}, true)), "Gig/");
    EXPECT_EQ(Playlists().opened, (Names{"Gig"}));

    browser.SetCurrentFilterCategory(kBrowseMyFavorites);
    browser.OnBrowseTurn({1, 0.0f}, false);
    browser.OnBrowsePress({}, true);
    model.AddTag("home", "Home", 1, true, "00FF00");
    browser.AddFavoritesNode();
    ASSERT_NE(browser.GetCurrentBrowseNode(), nullptr);
    EXPECT_EQ(browser.GetCurrentBrowseNode()->name, "Stage");
    browser.OnBrowseTurn({-1, 0.0f}, false);
    EXPECT_EQ(browser.GetCurrentBrowseNode()->name, "My Favorites");
}

TEST_F(BrowsingTest, TheLivePlaylistTakesTheStepsAndTurns)
{
    FakePlaylistController& playlist = Playlists();
    playlist.playlistShown = true;
    playlist.entries.resize(3);
    playlist.entries[0].isSongHeader = true;
    playlist.currentEntry = 2;
    playlist.highlightedEntry = 1;

    const auto texts = browser.OnBrowseTurn({1, 0.0f}, true);
    EXPECT_EQ(texts.item, "entry 2");
    EXPECT_EQ(texts.title, "Song");
    browser.SelectNextPreset(false);
    EXPECT_EQ(browser.StepToPreviousResult(true), -1);
    browser.OnBrowsePress({}, true);
    EXPECT_EQ(playlist.calls, (Names{"focus next", "next", "select 1", "load focused"}));
    EXPECT_TRUE(manager.requests.empty());
}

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
    EXPECT_TRUE(browser.types.selected.empty());
    EXPECT_EQ(manager.categoryIndex, 0.0f);
    EXPECT_EQ(ResultNames().size(), 3u);

    // The keyboard hears of the liked view going on and off, not of the other modes.
    browser.SetBrowseMode(3, false);
    browser.SetBrowseMode(1, true);
    browser.SetBrowseMode(0, true);
    EXPECT_EQ(output.likedView, (std::vector<bool>{true, false}));
}

// A cursor left outside the children (a level rebuilt with fewer entries) enters the first child,
// not the last.
TEST_F(BrowsingTest, PressingWithTheCursorPastTheChildrenEntersTheFirstChild)
{
    BrowseNode& root = browser.GetRootNode();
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

/// The loader's worker reports an opening; the message thread stamps it.
class OpeningConcurrencyTest : public BrowsingTest
{
};

TEST_F(OpeningConcurrencyTest, AnOpeningReportedByTheLoaderIsPostedToTheMessageThread)
{
    const std::string path = tree.Path("Bank/Grand.preset");
    const auto opened = [&] {
        return Testing::Single(model.GetDatabase(),
                               SqlFragment("SELECT time_last_open FROM Preset_Id WHERE key_id = ?", {std::int64_t{keys[0]}}));
    };
    std::thread worker([&] { browser.UpdateTimeLastOpen(path); });
    worker.join();
    EXPECT_EQ(opened(), "0");
    juce::MessageManager::getInstance()->runDispatchLoopUntil(200);
    EXPECT_NE(opened(), "0");

    // A path without a row changes nothing.
    browser.MarkPresetOpened(tree.Path("Bank/None.preset"));
    EXPECT_EQ(Testing::Count(model.GetDatabase(), "SELECT COUNT(*) FROM Preset_Id WHERE time_last_open != '0'"), 1);
}

} // namespace
} // namespace Corvane::JuceCorvaneLib
