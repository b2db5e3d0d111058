/*
 * Runs the preset library controller and its filter lists against a real database and checks what
 * a refresh changes. One fixture writes preset files and lets the controller index them; the other
 * inserts rows directly, so that filter conditions can be tested without files. The tests follow
 * one pattern: set flags or selections silently, make a single refreshing call, then compare list
 * names, log text or the counters of recording doubles. Lists are filled only after the first
 * display has been prepared, so a fixture or test does that before it looks at them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"
#include "helpers/BrowserTestHelpers.h"
#include "helpers/DbTestHelpers.h"
#include "helpers/PresetTreeHelpers.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetFiles.h"
#include "jucecorvanelib/src/PresetBrowser/PresetLibraryController.h"
#include "platform/linux/KnownFolders.h"

namespace Corvane::JuceCorvaneLib
{
namespace
{
namespace fs = std::filesystem;
using Testing::Single;
using Testing::WritePresetFile;

/// A library in tree/lib with two user banks, indexed in a real database.
class RefreshTest : public ::testing::Test
{
protected:
    // JUCE creates the message manager on the first call and takes the calling thread as its
    // message thread, so this has to run before a fixture builds a controller with timers.
    static void SetUpTestSuite() { juce::MessageManager::getInstance(); }

    // Members are built in this order and destroyed in reverse: the tree comes first because the
    // paths below lie in it, and it must outlive the controller, whose database file it holds.
    TempTree tree;
    ScopedEnv knownFolders{platform::kKnownFoldersRootVariable, tree.Path("known")};
    fs::path root = tree.MakeDir("lib");
    fs::path own = root / GetProductInstrumentName();
    Testing::RecordingPresetManager manager;
    Testing::RecordingOutputManager output;
    // Declared after the manager and the output, so it is destroyed before the objects it was
    // given pointers to.
    std::unique_ptr<PresetLibraryController> controller;

    void SetUp() override
    {
        // Both presets are on disk before the controller is initialised, so they are there to be
        // indexed.
        WritePresetFile(root, "My Bank", "One");
        WritePresetFile(root, "Mixed", "Ours");
        tree.MakeDir("images");
        manager.output = &output;
        controller = std::make_unique<PresetLibraryController>((root / "db.db3").string(), &manager,
                                                               std::vector<std::string>{GetProductInstrumentName()});
        controller->SetPackImagesFolder(tree.Path("images"));
        controller->Init(false);
        // With timer 0 stopped, its callback cannot change lists or counters between the steps of
        // a test.
        controller->stopTimer(0);
    }

    Database& Db() { return controller->GetModel().GetDatabase(); }
    // Looks the row's key up by file path, so tests can address a preset without knowing the id
    // the database gave it.
    std::string Key(const fs::path& path) { return controller->GetModel().GetPresetKeyIdFromPath(path.string()); }
};

TEST_F(RefreshTest, RefillingTheListsIsTimedOnlyOnceTheBrowserWasShown)
{
    LogCapture log(tree.Path("log.conf"), {"timing"});
    controller->UpdateSmartFilledControllers(true);
    EXPECT_FALSE(log.Contains("UpdateSmartFilledControllers")) << "before the first display nothing happens";

    controller->PrepareFirstDisplay();
    // Drops whatever preparing the display logged, so the next checks see only the call that
    // follows.
    log.Clear();
    controller->UpdateSmartFilledControllers(false);
    EXPECT_TRUE(log.Contains("| notice  | UpdateSmartFilledControllers : "));
    // The two log texts cannot be mistaken for each other: the plain one has " : " straight after
    // the name, where the other has " + Refilter". Passing false must give the first and not the
    // second.
    EXPECT_FALSE(log.Contains("UpdateSmartFilledControllers + Refilter"));
    log.Clear();
    controller->UpdateSmartFilledControllers(true);
    EXPECT_TRUE(log.Contains("| notice  | UpdateSmartFilledControllers + Refilter : "));
}

TEST_F(RefreshTest, TheMatchingPassHasTheKeyboardRebuildItsLists)
{
    controller->PrepareFirstDisplay();
    // Initialising the list directly from braces keeps its backing array alive as long as the
    // variable, so the loop below may iterate it repeatedly.
    const std::initializer_list<SmartFilledController*> lists{
        &controller->characteristics, &controller->variations, &controller->types,   &controller->subtypes,
        &controller->banks,           &controller->designers,  &controller->artists};
    struct Case
    {
        const char* label;
        SmartFilledController* shown; ///< the one list shown, none when null
        int refreshes;
    };
    // One shown list, whichever of these two it is, gives exactly one refresh of the output; with
    // none shown there is no refresh at all.
    for (const Case& c : {Case{"no list shown", nullptr, 0}, Case{"banks shown", &controller->banks, 1},
                          Case{"only the characteristics shown", &controller->characteristics, 1}})
    {
        SCOPED_TRACE(c.label);
        // The comparison is evaluated first and its result goes into both flags. With a null
        // pointer it is false for every list, which switches them all off.
        for (SmartFilledController* list : lists)
            list->active = list->shown = list == c.shown;
        // Preparing the display and the earlier cases may have counted refreshes too, so each case
        // starts from zero.
        output.listRefreshes = 0;
        controller->UpdateSmartFilledMatchingNames();
        EXPECT_EQ(output.listRefreshes, c.refreshes);
    }
}

TEST_F(RefreshTest, TheLikeToggleDecidesFromTheDatabaseRowNotAStaleResultRow)
{
    controller->PrepareFirstDisplay();
    PresetBrowserModel& model = controller->GetModel();
    ASSERT_FALSE(model.results.empty());
    ASSERT_TRUE(controller->LoadResultAt(0));
    const std::string path = model.currentPath;
    const std::string key = Key(path);
    {
        // Another instance likes the preset; this one's rows are not queried again.
        Database other((root / "db.db3").string());
        // Sets the flag through a second connection, which the inner block closes before the
        // toggle runs. A result of 0 means the statement succeeded.
        ASSERT_EQ(other.execute(SqlFragment("UPDATE Preset_Id SET favorite = 1 WHERE key_id = ?", {KeyValue(key)})), 0);
    }
    // The cached row still says "not liked" while the database says 1. Toggling from the cached
    // row would give true; toggling from the database turns 1 into 0 and returns false.
    ASSERT_FALSE(model.results[static_cast<std::size_t>(model.currentIndex)].preset.isFavorite);

    EXPECT_FALSE(controller->ToggleFavoriteOfCurrentRow()) << "a liked preset is unliked";
    EXPECT_EQ(Single(Db(), SqlFragment("SELECT favorite FROM Preset_Id WHERE key_id = ?", {KeyValue(key)})), "0");
    PresetData written;
    // The preset file is read back as well, because the database row and the file have to agree
    // after a toggle.
    ASSERT_TRUE(PresetData::ReadPresetFile(path, written, 0));
    EXPECT_FALSE(written.id.isFavorite);
}

TEST_F(RefreshTest, CopyingAndNewBanksBringTheActiveFiltersInLine)
{
    controller->PrepareFirstDisplay();
    Testing::RecordingListView banksView;
    controller->banks.AddView(&banksView);
    ActiveFiltersModel& active = controller->GetActiveFilters();
    active.owner = controller.get();

    // Selections made without a notification are not listed until something refreshes the row.
    controller->banks.SetSelectedNames({"My Bank"}, false);
    // The row must still be empty here, otherwise the next check could not show that creating the
    // bank is what brought the selection in.
    ASSERT_TRUE(active.GetNames().empty());
    fs::path folder;
    ASSERT_TRUE(controller->CreatePack("Fresh", folder));
    // Only the pending selection appears; the newly created bank is not selected by being made.
    EXPECT_EQ(active.GetNames(), (std::vector<std::string>{"My Bank"}));

    controller->banks.SetSelectedNames({"Mixed"}, false);
    ASSERT_EQ(active.GetNames(), (std::vector<std::string>{"My Bank"}));
    controller->CopyPresetsToBank("Fresh", {(own / "User" / "My Bank" / "One").string()});
    EXPECT_TRUE(fs::exists(own / "User" / "Fresh" / "One"));
    EXPECT_EQ(active.GetNames(), (std::vector<std::string>{"Mixed"}));
    // The view is a local that dies before the fixture's controller, so the list must let go of
    // its pointer first.
    controller->banks.views.clear();
}

TEST_F(RefreshTest, ABankFolderThatCannotBeMadeLogsTheFileSystemError)
{
    const fs::path blocked = own / "User" / "Blocked";
    // A regular file takes the place of the bank's folder, so creating a directory at that path
    // fails.
    tree.Touch("lib/" + GetProductInstrumentName() + "/User/Blocked", "x");
    std::string expected;
    // Provokes the same failure directly to get its message, since the wording depends on the
    // platform and the standard library.
    try
    {
        fs::create_directories(blocked);
    }
    catch (const std::exception& e)
    {
        expected = e.what();
    }
    // An empty text would mean nothing was thrown, and searching the log for it would prove
    // nothing.
    ASSERT_FALSE(expected.empty());

    LogCapture log(tree.Path("log.conf"), {"preset"});
    PresetInfoEdit move;
    move.bank = "Blocked";
    EXPECT_FALSE(controller->ChangePresetInfo(move, Key(own / "User" / "My Bank" / "One"), false));
    EXPECT_TRUE(log.Contains(expected));
    EXPECT_TRUE(fs::exists(own / "User" / "My Bank" / "One")) << "the preset stays where it was";
}

/// Rows only (no files): two presets of this instrument in two banks, one of them of the
/// variation "Bright", and one preset of an instrument outside the browser's set.
class FilterListsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { juce::MessageManager::getInstance(); }

    TempTree tree;
    Testing::RecordingPresetManager manager;
    // Uses the tree and the manager, and the model reference below is taken from it, so the order
    // of these members matters.
    Testing::TestBrowserController browser{tree.Path("db.db3"), &manager, {GetProductInstrumentName()}};
    PresetBrowserModel& model = browser.GetModel();

    // Resolves each name to a key, creating the entry if needed, then adds one preset row with
    // those keys. The path is only text. The subtype is looked up together with its type, and the
    // preset starts on variation index 0 of its instrument.
    void Add(const char* name, const char* bank, const char* type, const char* subtype, std::int32_t instrument)
    {
        PresetRowValues v;
        v.name = name;
        v.filePath = tree.Path(std::string(bank) + "/" + name);
        v.instrumentId = instrument;
        v.packKey = model.GetOrAddPackKey(bank, false);
        v.typeV2Key = model.GetOrAddTypeKey(type);
        v.subtypeV2Key = model.GetOrAddSubtypeKey(subtype, type);
        v.soundDesignerKey = model.GetOrAddSoundDesignerKey("Sam");
        v.variationKey = model.GetOrAddVariationKey(0, static_cast<std::uint32_t>(instrument), false);
        model.AddPreset(v);
    }

    void SetUp() override
    {
        // Only the product's instrument is in the set; instrument 5, used for "Foreign", stays
        // outside it.
        model.AddInstrumentSet({static_cast<std::uint32_t>(kProductInstrumentId)});
        Add("Grand", "Bank A", "Keys", "Piano", kProductInstrumentId);
        Add("Wobble", "Bank B", "Bass", "Synth", kProductInstrumentId);
        Add("Foreign", "Bank C", "Lead", "Saw", 5);
        Database& db = model.GetDatabase();
        // The keys are fixed by hand so that the updates below can refer to them. Afterwards
        // "Wobble" is on "Bright" and "Grand" keeps the variation it was added with.
        db.execute("INSERT INTO Variations (key_id, name, variation_idx, instrument_id) VALUES (901, 'Bright', 1, 73), "
                   "(902, 'Elsewhere', 0, 5)");
        db.execute("UPDATE Preset_Id SET instrument_variation_key_id = 901 WHERE name = 'Wobble'");
        // The other instrument's preset joins every table: only the instrument condition keeps it out.
        db.execute("UPDATE Preset_Id SET instrument_variation_key_id = 902 WHERE name = 'Foreign'");
        browser.passThrough = true;
        // The rows are complete before this point, because the lists are filled from them and some
        // tests read the items without another refresh.
        browser.Init(false);
        browser.PrepareFirstDisplay();
    }

    // Copies the names in the container's own order, so the comparisons in the tests depend on
    // order too.
    static std::vector<std::string> Matching(const SmartFilledController& list)
    {
        return {list.matching.begin(), list.matching.end()};
    }
};

// "Foreign" brings the type "Lead", the subtype "Saw" and "Bank C". Of these only "Saw" may show
// up.
TEST_F(FilterListsTest, OnlyTheSubtypesListKeepsOtherInstruments)
{
    using Names = std::vector<std::string>;
    EXPECT_EQ(browser.types.items, (Names{"Bass", "Keys"}));
    EXPECT_EQ(browser.banks.items, (Names{"Bank A", "Bank B"}));
    const Names& subtypes = browser.subtypes.items;
    EXPECT_TRUE(std::find(subtypes.begin(), subtypes.end(), "Saw") != subtypes.end())
        << "the subtypes of every instrument are listed";
    EXPECT_TRUE(std::find(subtypes.begin(), subtypes.end(), "Piano") != subtypes.end());
}

TEST_F(FilterListsTest, TheMatchingNamesFollowTheSelectedVariationAndTheSearch)
{
    using Names = std::vector<std::string>;
    for (SmartFilledController* list : {static_cast<SmartFilledController*>(&browser.banks),
                                        static_cast<SmartFilledController*>(&browser.types)})
        list->active = list->shown = true;
    browser.subtypes.active = false;
    struct Case
    {
        const char* label;
        const char* variation;
        const char* search;
        Names banks, types;
    };
    // "Bright" leaves only "Wobble", hence Bank B and Bass; "gra" finds only "Grand", hence Bank A
    // and Keys. No preset meets both conditions, so the last case empties both lists.
    const Case cases[] = {
        {"nothing", "", "", {"Bank A", "Bank B"}, {"Bass", "Keys"}},
        {"the variation", "Bright", "", {"Bank B"}, {"Bass"}},
        {"a search", "", "gra", {"Bank A"}, {"Keys"}},
        {"a search and the variation", "Bright", "gra", {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // The browser is shared by all cases, so each sets variation and search anew, and the
        // filter call comes last to work out the names from both.
        browser.SelectVariation(c.variation);
        browser.FilterPresetList(c.search, 0, false, false, 1, false, 0, false);
        EXPECT_EQ(Matching(browser.banks), c.banks);
        EXPECT_EQ(Matching(browser.types), c.types);
    }
}

TEST_F(FilterListsTest, TheSubtypesFollowTheOtherListsButNotTheTypes)
{
    using Names = std::vector<std::string>;
    for (SmartFilledController* list : {static_cast<SmartFilledController*>(&browser.banks),
                                        static_cast<SmartFilledController*>(&browser.types),
                                        static_cast<SmartFilledController*>(&browser.subtypes)})
        list->active = list->shown = true;
    struct Case
    {
        const char* label;
        const char* bank; // selected in the banks list, or none
        const char* type; // selected in the types list, or none
        Names subtypes, types;
    };
    // In the last case Bank B holds only "Wobble", a Bass preset. If the selected "Keys" counted,
    // both lists would be empty; instead they show Synth and Bass.
    const Case cases[] = {
        {"nothing selected", nullptr, nullptr, {"Piano", "Synth"}, {"Bass", "Keys"}},
        {"a bank", "Bank A", nullptr, {"Piano"}, {"Keys"}},
        {"a type: left out like the types list's own", nullptr, "Keys", {"Piano", "Synth"}, {"Bass", "Keys"}},
        {"a bank and a type", "Bank B", "Keys", {"Synth"}, {"Bass"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        browser.banks.SetSelectedNames(c.bank ? Names{c.bank} : Names{}, false);
        browser.types.SetSelectedNames(c.type ? Names{c.type} : Names{}, false);
        browser.FilterPresetList("", 0, false, false, 1, false, 0, false);
        EXPECT_EQ(Matching(browser.subtypes), c.subtypes);
        EXPECT_EQ(Matching(browser.types), c.types);
    }
}

// The subtypes' matching names are refilled only while the types list is active and shown and the
// subtypes list is active; the subtypes list's own "shown" plays no part.
TEST_F(FilterListsTest, TheSubtypesAreRefilledOnlyBesideAShownTypesList)
{
    using Names = std::vector<std::string>;
    struct Case
    {
        const char* label;
        bool typesShown, subtypesActive, subtypesShown;
        bool refilled;
    };
    const Case cases[] = {
        {"all on", true, true, true, true},
        {"subtypes not shown", true, true, false, true},
        {"subtypes inactive", true, false, true, false},
        {"types not shown", false, true, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // The previous case may have switched flags off, so everything is turned on again before
        // the baseline is made.
        for (SmartFilledController* list : {static_cast<SmartFilledController*>(&browser.banks),
                                            static_cast<SmartFilledController*>(&browser.types),
                                            static_cast<SmartFilledController*>(&browser.subtypes)})
            list->active = list->shown = true;
        browser.types.SetSelectedNames({}, false);
        browser.banks.SetSelectedNames({"Bank A"}, false);
        browser.FilterPresetList("", 0, false, false, 1, false, 0, false);
        // The baseline is "Piano" from Bank A. A later refill for Bank B would replace it with
        // "Synth", which makes a skipped refill visible.
        ASSERT_EQ(Matching(browser.subtypes), Names{"Piano"});

        // The flags change only after the baseline, which itself needs both lists on to be filled.
        browser.types.shown = c.typesShown;
        browser.subtypes.active = c.subtypesActive;
        browser.subtypes.shown = c.subtypesShown;
        browser.banks.SetSelectedNames({"Bank B"}, false);
        browser.FilterPresetList("", 0, false, false, 1, false, 0, false);
        // A skipped refill leaves the old names standing; it does not clear them.
        EXPECT_EQ(Matching(browser.subtypes), c.refilled ? Names{"Synth"} : Names{"Piano"});
    }
}

TEST_F(FilterListsTest, ReapplyingTheEnabledFlagsReachesEveryListsViews)
{
    struct Case
    {
        const char* label;
        SmartFilledController* list;
    };
    const Case cases[] = {
        {"characteristics", &browser.characteristics}, {"types", &browser.types},
        {"subtypes", &browser.subtypes},               {"variations", &browser.variations},
        {"designers", &browser.designers},             {"banks", &browser.banks},
        {"artists", &browser.artists},                 {"browser banks", &browser.browserBanks},
    };
    // Each view is allocated separately because the lists keep raw pointers, which must stay valid
    // while this vector grows.
    std::vector<std::unique_ptr<Testing::RecordingListView>> views;
    for (const Case& c : cases)
    {
        views.push_back(std::make_unique<Testing::RecordingListView>());
        c.list->AddView(views.back().get());
        c.list->enabled = false; // changed without telling the views
    }
    browser.ReapplyFilterListsEnabled();
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(cases[i].label);
        EXPECT_FALSE(views[i]->contentShown);
        EXPECT_FALSE(views[i]->visible);
        // Detaches the views before the vector destroys them, as the browser lives longer than
        // this test body.
        cases[i].list->views.clear();
    }
}

TEST_F(FilterListsTest, OnlyBrowsingAllRefillsTheListsAndTheResults)
{
    for (const std::int32_t mode : {0, 1, 2, 3})
    {
        SCOPED_TRACE(mode);
        model.browsingMode = mode;
        // Both counters restart for each mode, so mode 0 must produce exactly one refill and one
        // result refresh, and modes 1 to 3 none.
        browser.listRefills = browser.resultRefreshes = 0;
        browser.RefilterWhenBrowsingAll();
        EXPECT_EQ(browser.listRefills, mode == 0 ? 1 : 0);
        EXPECT_EQ(browser.resultRefreshes, mode == 0 ? 1 : 0);
    }
}

} // namespace
} // namespace Corvane::JuceCorvaneLib
