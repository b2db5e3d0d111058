/*
 * Drives the browser's filter lists against a small real database and checks what they offer, how
 * they sort, which SQL condition a selection becomes and what their views show. The fixture
 * indexes 49 presets whose designers have 20, 15 and 14 each, around the limit of 15 that the
 * designers list applies. Many tests then replace items, selections or maps directly, so that one
 * rule can be checked apart from the queries. Later tests follow ActiveFiltersModel, whose entries
 * mirror the selections and can undo them, and end with the listeners it tells when it becomes
 * empty. Views are local to a test while the lists keep pointers to them, so several tests detach
 * them before they go out of scope.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <vector>
#include <map>
#include <string>

#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"
#include "helpers/BrowserTestHelpers.h"
#include "helpers/DbTestHelpers.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/PresetBrowser/ActiveFiltersModel.h"
#include "jucecorvanelib/src/PresetBrowser/FilterControllers.h"

namespace Corvane::JuceCorvaneLib
{
namespace
{
using Names = std::vector<std::string>;
using Testing::RecordingListView;
using Testing::RecordingPresetManager;
using Testing::TestBrowserController;

/// Designers with 20, 15 and 14 presets; types with subtypes; a factory bank named "Factory".
class FilterControllersTest : public ::testing::Test
{
protected:
    // Declared before browser because its database path lies in this tree and it keeps using the
    // files there; reverse destruction removes the folder last.
    TempTree tree;
    RecordingPresetManager manager;
    TestBrowserController browser{tree.Path("db.db3"), &manager, {}};
    PresetBrowserModel& model = browser.GetModel();
    // Runs on across Add calls, so names and paths stay unique: the first call makes "Keys Piano
    // 1" to "Keys Piano 20" and the second starts at "Bass Synth 21".
    int counter = 0;

    // Adds database rows only and writes no preset file. With a count of 0 the loop is not
    // entered, so not even the pack, type or designer keys are created.
    void Add(const std::string& pack, bool factory, const std::string& type, const std::string& subtype,
             const std::string& designer, int count = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            PresetRowValues v;
            v.name = type + " " + subtype + " " + std::to_string(++counter);
            v.filePath = tree.Path(pack + "/" + v.name + ".preset");
            v.instrumentId = kProductInstrumentId;
            v.packKey = model.GetOrAddPackKey(pack, factory);
            v.typeV2Key = model.GetOrAddTypeKey(type);
            // A subtype key is looked up together with its type, so the subtype belongs to that
            // type.
            v.subtypeV2Key = model.GetOrAddSubtypeKey(subtype, type);
            v.soundDesignerKey = model.GetOrAddSoundDesignerKey(designer);
            v.variationKey = model.GetOrAddVariationKey(0, kProductInstrumentId, false);
            model.AddPreset(v);
        }
    }

    void SetUp() override
    {
        model.AddInstrumentSet({static_cast<std::uint32_t>(kProductInstrumentId)});
        Add("Factory", true, "Keys", "Piano", "Twenty", 20);
        Add("Zed", true, "Bass", "Synth", "Fifteen", 15);
        Add("Alpha", false, "Bass", "Finger", "Fourteen", 14);
        // Count 0 adds nothing, so "Organ" does not turn up among the types later.
        Add("Alpha", false, "Organ", "Tonewheel", "Fourteen", 0);
        // From here the presets are in place, which they must be before Init and the first display
        // query them.
        browser.passThrough = true;
        browser.Init(false);
        browser.PrepareFirstDisplay();
    }

    Names ResultTypes()
    {
        Names names;
        for (const ResultRow& row : model.results)
            names.push_back(row.preset.type + "/" + row.preset.subtype);
        // Sorting has to come first because std::unique removes only neighbouring duplicates. The
        // result tells which type and subtype pairs occur, not how often.
        std::sort(names.begin(), names.end());
        names.erase(std::unique(names.begin(), names.end()), names.end());
        return names;
    }
};

// The pack query's rows, read one by one: (name, product id, icons folder), each may be absent.
TEST_F(FilterControllersTest, PackRowsFillTheProductMapAndTheIconsFolder)
{
    PacksController& packs = browser.banks;
    // Known starting values, so that a row that should change nothing can be told from one that
    // replaces an entry or the folder.
    packs.productIdByPack = {{"Old", 1}};
    packs.iconsFolder = "/before/";
    struct Row
    {
        // The count handed to the callback, which may be smaller than the number of texts in the
        // array; texts beyond it must not be read.
        int columns;
        const char* name;
        const char* productId;
        const char* folder;
    };
    const std::vector<Row> rows = {
        {3, "Zed", nullptr, "/icons/"},     // no product id: the map stays, the folder is taken
        {3, nullptr, "5", nullptr},         // no name: nothing
        {0, "Skipped", "6", "/never/"},     // no column: nothing
        {3, "Blank", "  +12abc", nullptr},  // read as the C library reads a number
        {3, "Word", "many", nullptr},       // no digit: 0
        {2, "Old", "-3", "/unread/"},       // two columns: the folder is not there; a name seen before is replaced
    };
    for (const Row& row : rows)
    {
        // The casts only fit the callback's char** parameter. It has the shape of an SQLite row
        // callback, where a nonzero return would stop the query, so even a skipped row has to
        // return 0.
        char* texts[] = {const_cast<char*>(row.name), const_cast<char*>(row.productId), const_cast<char*>(row.folder)};
        EXPECT_EQ(ReadPurchasablePackRow(&packs, row.columns, texts, nullptr), 0);
    }
    // "  +12abc" gives 12: blanks are skipped, the sign is taken and reading stops at the first
    // letter. "many" gives 0, "Old" goes from 1 to -3, and "Zed" is missing because it had no
    // product id.
    EXPECT_EQ(packs.productIdByPack, (std::map<std::string, std::int32_t>{{"Blank", 12}, {"Old", -3}, {"Word", 0}}));
    EXPECT_EQ(packs.iconsFolder, "/icons/");
}

TEST_F(FilterControllersTest, ListsOrderTheirItemsByTheirOwnRules)
{
    {
        // Every list's statements run; the packs' product look-up wraps the item statement.
        model.GetDatabase().execute(
            "INSERT INTO Purchasable_Packs (product_id, name, baseline, description, icons_folder) VALUES "
            "(7, 'Zed', '', '', '/icons/'), (8, 'Elsewhere', '', '', '/other/')");
        // A failing list statement is looked for in the log, so the capture has to start before
        // the refresh.
        LogCapture logs({"database"});
        browser.UpdateSmartFilledControllers(true);
        EXPECT_FALSE(logs.Contains("| error")) << "a list statement failed";
        EXPECT_EQ(browser.banks.productIdByPack, (std::map<std::string, std::int32_t>{{"Zed", 7}}));
        EXPECT_EQ(browser.banks.iconsFolder, "/icons/");
    }
    // Built-in type order; designers with most presets first, fewer than 15 left out; the bank
    // named "Factory" last, factory banks before user banks.
    EXPECT_EQ(browser.types.items, (Names{"Bass", "Keys"}));
    EXPECT_EQ(browser.designers.items, (Names{"Twenty", "Fifteen"}));
    EXPECT_EQ(browser.banks.items, (Names{"Zed", "Alpha", "Factory"}));

    // Sorting also filters: "Unknown" and "All" have no place in the built-in order and are
    // dropped, which leaves two of the four names.
    Names types{"Rivoz", "Bass", "Unknown", "All"};
    browser.types.SortItems(types);
    EXPECT_EQ(types, (Names{"Bass", "Rivoz"}));

    // A home view of the packs list stays empty while "Factory" is the only bank.
    RecordingListView home;
    browser.banks.items = {"Factory"};
    browser.banks.SetHomeView(&home);
    EXPECT_TRUE(home.shown.empty());
    browser.banks.items = {"Zed", "Factory"};
    // The items were assigned directly, so the view learns of the second bank only through this
    // refresh.
    browser.banks.RefreshViews();
    EXPECT_EQ(home.shown, (Names{"Zed", "Factory"}));
}

TEST_F(FilterControllersTest, TypesGiveWayToTheirSelectedSubtypes)
{
    struct Case
    {
        const char* label;
        Names types;
        Names subtypes;
        Names expected;
    };
    // In the last case "Keys" has no chosen subtype and stays whole, while "Bass" narrows to
    // "Synth", so "Bass/Finger" must not appear.
    const Case cases[] = {
        {"one type", {"Keys"}, {}, {"Keys/Piano"}},
        {"a type and one of its subtypes", {"Bass"}, {"Synth"}, {"Bass/Synth"}},
        {"both together", {"Keys", "Bass"}, {"Synth"}, {"Bass/Synth", "Keys/Piano"}},
    };
    // Needed for the case with two types, which a single-choice list would not hold together.
    browser.types.definition.multiSelect = true;
    for (const Case& c : cases)
    {
        browser.types.SetSelectedNames(c.types, false);
        browser.subtypes.SetSelectedNames(c.subtypes, false);
        // ResultTypes reads model.results, so the query has to run again once both selections are
        // in place.
        browser.RefreshResults(true, true);
        EXPECT_EQ(ResultTypes(), c.expected) << c.label;
    }

    // A new type in the single-choice list drops the old type's subtypes.
    browser.types.definition.multiSelect = false;
    browser.types.SetSelectedNames({"Bass"}, false);
    browser.subtypes.SetSelectedNames({"Synth"}, false);
    browser.types.ToggleItem("Keys", false, false);
    EXPECT_TRUE(browser.subtypes.selected.empty());

    // With a type selected the subtypes list walks that type's subtypes, clamped.
    browser.types.SetSelectedNames({"Bass"}, false);
    EXPECT_EQ(browser.subtypes.GetSubtypesOf("Bass"), (Names{"Finger", "Synth"}));
    // "Bass" has two subtypes, so 99 clamps to index 1 and -3 to index 0.
    EXPECT_EQ(browser.subtypes.GetItemAt(99), "Synth");
    EXPECT_EQ(browser.subtypes.GetItemAt(-3), "Finger");

    // The focus is shown, with the encoder's offset, in the list and under the first selected type.
    RecordingListView list;
    RecordingListView bass;
    RecordingListView keys;
    browser.subtypes.AddView(&list);
    browser.subtypes.AddTypeView("Bass", &bass);
    browser.subtypes.AddTypeView("Keys", &keys);
    // Index 1 and the offset go to the main list and to the view of "Bass", the selected type.
    // "Keys" is not selected, so its view is left without a focus.
    browser.subtypes.SetFocusedIndex(1, 0.25f);
    EXPECT_EQ(list.highlighted, 1);
    EXPECT_FLOAT_EQ(list.highlightOffset, 0.25f);
    EXPECT_EQ(bass.highlighted, 1);
    EXPECT_FLOAT_EQ(bass.highlightOffset, 0.25f);
    EXPECT_EQ(keys.highlighted, -2);
    // The views end with this test body while browser lives on in the fixture, so their pointers
    // must be taken out first.
    for (RecordingListView* view : {&list, &bass, &keys})
        browser.subtypes.ForgetView(view);
}

TEST_F(FilterControllersTest, CharacteristicsAndInstrumentsConditions)
{
    // "Multi" alone selects the two-part presets of the umbrella variation, bound.
    SqlFragment condition;
    SqlFragment joins;
    browser.variations.SetSelectedNames({"Multi"}, false);
    browser.variations.BuildSelectionCondition(" OR ", condition, joins);
    // The variation name is a bound value and not part of the text, so the condition carries one
    // question mark and one value.
    EXPECT_EQ(condition.text, "(v.name=? AND pi.instrument_key_part1 != 0 AND pi.instrument_key_part2 != 0)");
    ASSERT_EQ(condition.values.size(), 1u);
    // std::get throws if the value is not held as a string, so this also checks the bound type.
    EXPECT_EQ(std::get<std::string>(condition.values[0]), kSonariumVariationName);
    browser.variations.SetSelectedNames({"Multi", "Other"}, false);
    // The fragments from the first call are reused, so finding no "v.name" also shows that the
    // call replaces the earlier text.
    browser.variations.BuildSelectionCondition(" OR ", condition, joins);
    EXPECT_EQ(condition.text.find("v.name"), std::string::npos);

    // The index of a characteristic is its place among the available ones; 0 when unavailable.
    browser.characteristics.items = {"Dark", "Soft", "Warm"};
    // "Warm" is third among the items but second among the available names, so its index is 1.
    // "Dark" gives 0, the same number as the first available name, so 0 alone does not say that a
    // name is available.
    browser.characteristics.ResetMatchingNames({"Soft", "Warm"});
    EXPECT_EQ(browser.characteristics.IndexOfItem("Warm"), 1);
    EXPECT_EQ(browser.characteristics.IndexOfItem("Dark"), 0);
}

TEST_F(FilterControllersTest, TypeViewsShowTheListsOfTheirTypes)
{
    // Characteristics: a type view shows the list of the type its name ends with.
    FilterCharacteristicsController& characteristics = browser.characteristics;
    // "Filter Styles" has a list of its own here, yet its view must show the "Styles" list: the
    // last word decides, not the full name.
    characteristics.characteristicsByType = {{"Styles", {"Dark", "Warm"}}, {"Filter Styles", {"Odd"}}};
    RecordingListView styles, filterStyles, moods;
    characteristics.AddTypeView("Styles", &styles);
    characteristics.AddTypeView("Filter Styles", &filterStyles);
    characteristics.AddTypeView("Moods", &moods);
    // Changed after the views were added, so what they got on being added can be told from what a
    // refresh gives them.
    characteristics.characteristicsByType = {{"Styles", {"Soft"}}, {"Filter Styles", {"Odd"}}};
    // Copies taken before the refresh, in the same order as the cases below, which are matched to
    // them by index.
    const Names whenAdded[] = {styles.shown, filterStyles.shown, moods.shown};
    // A marker no list contains: if it is still there afterwards, the refresh did not touch this
    // view.
    moods.shown = {"kept"};
    characteristics.RefreshViews();
    const struct
    {
        const char* label;
        // A reference, so the check reads what the view shows after the refresh and not a copy
        // from before.
        const RecordingListView& view;
        Names whenAdded;
        Names afterRefresh;
    } characteristicsCases[] = {
        {"own type", styles, {"Dark", "Warm"}, {"Soft"}},
        {"last word of the name", filterStyles, {"Dark", "Warm"}, {"Soft"}},
        {"no such type: empty, then left alone", moods, {}, {"kept"}},
    };
    for (std::size_t i = 0; i < std::size(characteristicsCases); ++i)
    {
        const auto& c = characteristicsCases[i];
        SCOPED_TRACE(c.label);
        EXPECT_EQ(whenAdded[i], c.whenAdded);
        EXPECT_EQ(c.view.shown, c.afterRefresh);
    }
    // Detaches the local views, which browser would otherwise keep pointing at after this test
    // body.
    characteristics.ClearViews();

    // Subtypes: each type view shows its type's subtypes; the main view those of the selected
    // types followed by those of the built-in types of the selected subtypes.
    FilterSubtypesController& subtypes = browser.subtypes;
    subtypes.subtypesByType = {{"Bass", {"Finger", "Sub Bass"}}, {"Keys", {"Piano"}}, {"Vocal", {"Vocoder"}}};
    RecordingListView main, bass, organ;
    subtypes.AddView(&main);
    subtypes.AddTypeView("Bass", &bass);
    EXPECT_EQ(bass.shown, (Names{"Finger", "Sub Bass"}));
    subtypes.AddTypeView("Organ", &organ);
    EXPECT_TRUE(organ.shown.empty());
    // Added after the "Bass" view was filled, so only a refresh can bring "Upright" into it.
    subtypes.subtypesByType[0].second.push_back("Upright");
    organ.shown = {"kept"};
    // Limits which type views a refresh fills: "Organ" is not listed, so its view keeps the
    // marker.
    browser.types.items = {"Bass", "Keys", "Vocal"};
    // In the second case "Vocal" gives "Vocoder" first, then "Sub Bass" brings in the whole "Bass"
    // list. "Vocoder" leads back to "Vocal", which is already there and is not repeated. Being a
    // std::set, {"Keys", "Bass"} is walked with "Bass" first.
    const struct
    {
        const char* label;
        std::set<std::string> types;
        std::set<std::string> subtypes;
        Names expected;
    } subtypesCases[] = {
        {"a type and its own subtype", {"Vocal"}, {"Vocoder"}, {"Vocoder"}},
        {"a subtype of another type adds that type", {"Vocal"}, {"Sub Bass", "Vocoder"},
         {"Vocoder", "Finger", "Sub Bass", "Upright"}},
        {"a subtype alone", {}, {"Sub Bass"}, {"Finger", "Sub Bass", "Upright"}},
        {"types in set order, an unknown subtype adds nothing", {"Keys", "Bass"}, {"Unknown"},
         {"Finger", "Sub Bass", "Upright", "Piano"}},
        {"nothing selected", {}, {}, {}},
    };
    for (const auto& c : subtypesCases)
    {
        SCOPED_TRACE(c.label);
        // Both selections are written straight into the sets, bypassing the toggles and their side
        // effects, so the refresh has to be called by hand.
        browser.types.selected = c.types;
        subtypes.selected = c.subtypes;
        subtypes.RefreshViews();
        EXPECT_EQ(main.shown, c.expected);
        EXPECT_EQ(bass.shown, (Names{"Finger", "Sub Bass", "Upright"}));
        EXPECT_EQ(organ.shown, (Names{"kept"})); // not a type of the types list
    }
    subtypes.ClearViews();
}

TEST_F(FilterControllersTest, ListsWithTheirOwnRulesForItemsImagesAndColours)
{
    // Instruments: the superseded instrument keys are left out, bound, in ascending order.
    const SqlFragment query = browser.variations.BuildItemsQuery(
        " JOIN Variations v ON v.key_id = pi.instrument_variation_key_id ",
        SqlFragment(" WHERE pi.name != ?", {std::string("x")}), "v", ", v.name", "WITH W AS (SELECT 1) ");
    // The WITH text comes first, then the select, the joins and the given condition. The exclusion
    // is appended to that condition with AND, one question mark for each of the eleven keys.
    EXPECT_EQ(query.text, "WITH W AS (SELECT 1) SELECT DISTINCT v.display_name as name0 , v.name FROM Preset_Id pi "
                          " JOIN Variations v ON v.key_id = pi.instrument_variation_key_id  WHERE pi.name != ? AND "
                          "pi.instrument_key NOT IN (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // Values must follow the order of the question marks: the "x" of the caller's condition first,
    // then the keys.
    std::vector<SqlValue> values{std::string("x")};
    // The element type matters, since values holding different alternatives compare unequal even
    // when their numbers match.
    for (std::int64_t key : {1, 3, 4, 6, 7, 8, 9, 16, 17, 18, 28})
    {
        values.emplace_back(key);
    }
    EXPECT_EQ(query.values, values);

    // Instruments: the image of an instrument is asked for by its canonical name.
    const std::string canonical = GetCanonicalInstrumentName("Cathedrix");
    // If both names were equal, the image check below could not tell which one was asked for.
    ASSERT_NE(canonical, "Cathedrix");
    RecordingListView instruments;
    instruments.imageName = canonical;
    instruments.imagePath = "/img/organ.png";
    browser.variations.AddView(&instruments);
    EXPECT_EQ(browser.variations.GetItemImage("Cathedrix"), "/img/organ.png");
    browser.variations.ForgetView(&instruments);

    // Designers: counted names with 15 presets or more, most first, then the uncounted ones in
    // their order ("All" comes first from the items and so ends up last).
    browser.designers.presetCounts = {{"Twenty", 20}, {"Fifteen", 15}, {"Fourteen", 14}};
    // "Fourteen" has a count but is under 15 and drops out. "Xavier" and "Anon" have no count, so
    // they stay, in the order given and not in alphabetical order.
    const struct
    {
        Names names;
        Names expected;
    } designerCases[] = {
        {{"All", "Fourteen", "Fifteen", "Twenty"}, {"Twenty", "Fifteen", "All"}},
        {{"Xavier", "Fifteen", "Anon"}, {"Fifteen", "Xavier", "Anon"}},
    };
    for (const auto& c : designerCases)
    {
        Names names = c.names;
        browser.designers.SortItems(names);
        EXPECT_EQ(names, c.expected);
    }

    // Banks: every view refreshes its selection colour with its items.
    struct ColourView : RecordingListView
    {
        int colourUpdates = 0;
        void UpdateSelectionColour() override { ++colourUpdates; }
    } first, second;
    browser.banks.AddView(&first);
    browser.banks.AddView(&second);
    // Adding a view may already have updated its colour, so the counts are taken here and the
    // refresh has to add exactly one to each.
    const int before[] = {first.colourUpdates, second.colourUpdates};
    browser.banks.items = {"Zed", "Factory"};
    browser.banks.RefreshViews();
    EXPECT_EQ(first.colourUpdates, before[0] + 1);
    EXPECT_EQ(second.colourUpdates, before[1] + 1);
    EXPECT_EQ(second.shown, (Names{"Zed", "Factory"}));
    browser.banks.ForgetView(&first);
    browser.banks.ForgetView(&second);
}

TEST_F(FilterControllersTest, AShownAllSubtypeLeavesItsTypeInTheCondition)
{
    // Both names are already indexed, so these look-ups return the existing keys and the expected
    // text fits whatever numbers the database gave out.
    const std::string bass = "type_v2=" + std::to_string(model.GetOrAddTypeKey("Bass"));
    const std::string synth = "subtype_v2=" + std::to_string(model.GetOrAddSubtypeKey("Synth", "Bass"));
    // The set puts "All" before "Synth", so in the second case the type is kept first and the
    // subtype is joined to it with OR. Without "All" the chosen subtype stands in for its type.
    const struct
    {
        const char* label;
        std::set<std::string> subtypes;
        bool showAll;
        std::string expected;
    } cases[] = {
        {"\"All\" shown and chosen: the type stays", {"All"}, true, "(" + bass + ")"},
        {"\"All\" met before a real subtype", {"All", "Synth"}, true, "(" + bass + " OR " + synth + ")"},
        {"a real subtype replaces the type", {"Synth"}, true, "(" + synth + ")"},
    };
    browser.types.selected = {"Bass"};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        browser.subtypes.showAll = c.showAll;
        browser.subtypes.selected = c.subtypes;
        SqlFragment condition;
        SqlFragment joins;
        browser.types.BuildSelectionCondition(" OR ", condition, joins);
        EXPECT_EQ(condition.text, c.expected);
    }
}

TEST_F(FilterControllersTest, APackIconIsCopiedOnlyInsideTheImageFolder)
{
    // Keeps its trailing slash because file names are appended to this text directly.
    const std::string icons = tree.Path("icons/");
    std::filesystem::create_directories(icons);
    // The temporary stream is closed at the end of this statement, so the icon is complete on disk
    // before it is copied.
    std::ofstream(icons + "7.png") << "png";
    const std::string images = tree.Path("images");
    std::filesystem::create_directories(images);

    struct FolderView : RecordingListView
    {
        std::string folder;
        std::string GetImageFolder() const override { return folder; }
    } view;
    view.folder = images;
    // Assigned directly, so this is the only view and its folder is the one that receives icons.
    browser.banks.views = {&view};
    browser.banks.iconsFolder = icons;
    // All four names share product 7, whose icon exists, so only the name can decide whether a
    // copy is made.
    for (const char* name : {"Zed", "../escape", "a/b", ".."})
        browser.banks.productIdByPack[name] = 7;

    for (const char* name : {"Zed", "../escape", "a/b", ".."})
        browser.banks.GetItemImage(name);
    EXPECT_TRUE(std::filesystem::exists(images + "/Zed.png"));
    // Joined to the image folder, "../escape" would land one level up, which is this path in the
    // tree.
    EXPECT_FALSE(std::filesystem::exists(tree.Path("escape.png")));
    EXPECT_FALSE(std::filesystem::exists(images + "/a/b.png"));
    // Only the pack whose name is one file name inside the folder got its icon.
    EXPECT_EQ(std::count_if(std::filesystem::directory_iterator(images), std::filesystem::directory_iterator(),
                            [](const auto&) { return true; }),
              1);
}

TEST_F(FilterControllersTest, ActiveFiltersFollowTheSelections)
{
    RecordingListView typesView, designersView, styles;
    browser.types.AddView(&typesView);
    browser.designers.AddView(&designersView);
    browser.characteristics.typeViews.push_back({"Styles", &styles});
    ActiveFiltersModel& active = browser.GetActiveFilters();
    active.owner = &browser;

    // Two types one after the other in the single-choice list leave one entry.
    browser.types.ToggleItem("Keys", false, true);
    browser.types.ToggleItem("Bass", false, true);
    EXPECT_EQ(active.GetNames(), (Names{"Bass"}));

    // Three styles in the order chosen; the middle one removed alone.
    browser.characteristics.items = {"Dark", "Soft", "Warm"};
    // The chosen order differs from the items' order, so the list below shows that entries keep
    // the order of choice.
    for (const char* style : {"Warm", "Dark", "Soft"})
        browser.characteristics.ToggleItem(style, true, true);
    EXPECT_EQ(active.GetNames(), (Names{"Bass", "Warm", "Dark", "Soft"}));
    // A second toggle of a selected item deselects it and takes out its own entry, wherever that
    // stands.
    browser.characteristics.ToggleItem("Dark", true, true);
    EXPECT_EQ(active.GetNames(), (Names{"Bass", "Warm", "Soft"}));

    // Clicking an entry deselects its item.
    active.RemoveAt(0, true);
    EXPECT_TRUE(browser.types.selected.empty());
    EXPECT_EQ(active.GetNames(), (Names{"Warm", "Soft"}));
    // An item no longer listed disappears without touching the selection.
    browser.characteristics.items = {"Soft"};
    active.RefreshFromBrowser();
    EXPECT_EQ(active.GetNames(), (Names{"Soft"}));
    EXPECT_EQ(browser.characteristics.selected.count("Warm"), 1u);

    for (const std::int64_t kind : {std::int64_t{-1}, std::int64_t{9}})
    {
        try
        {
            // The constructor itself throws for a kind with no callback, so the failure line is
            // reached only if the entry was made. Catching by hand lets the message be compared as
            // well.
            ActiveFilter(kind, "x", &browser, nullptr);
            ADD_FAILURE() << "kind " << kind << " was made";
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_STREQ(e.what(), "Filter callback not found") << kind;
        }
    }
    active.RemoveAt(5, true); // out of range: nothing
    EXPECT_EQ(active.GetNames(), (Names{"Soft"}));
}

/// A types view whose named item widgets are disabled.
class DisablingView : public RecordingListView
{
public:
    // Nothing is disabled while disabledNames is empty, so a test can select an item first and
    // disable it afterwards.
    bool IsItemDisabled(const std::string& name) const override
    {
        return std::find(disabledNames.begin(), disabledNames.end(), name) != disabledNames.end();
    }
    Names disabledNames;
};

/// Records the store's removal calls.
class RecordingStore : public TestBrowserController
{
public:
    using TestBrowserController::TestBrowserController;
    // Both overrides write into one list with their own prefix, so the order across the two kinds
    // of call can be checked.
    void ToggleStoreFilter(const std::string& name) override { calls.push_back("genre " + name); }
    void SelectStorePreset(const std::string& name) override { calls.push_back("pack " + name); }
    Names calls;
};

TEST_F(FilterControllersTest, ActiveFiltersOfTheStoreInactiveInstrumentsAndDisabledItems)
{
    DisablingView typesView;
    RecordingListView instrumentsView;
    browser.types.AddView(&typesView);
    browser.variations.AddView(&instrumentsView);
    ActiveFiltersModel& active = browser.GetActiveFilters();
    active.owner = &browser;

    // The store's entries call the store's controller, and a refresh leaves them as they are.
    RecordingStore store{tree.Path("store.db3"), &manager, {}};
    // Kind 5 ends in ToggleStoreFilter and kind 6 in SelectStorePreset. The entries are removed
    // from the back, so "pack Pack X" is recorded before "genre Ambient".
    active.Add(ActiveFilter(5, "Ambient", &browser, &store));
    active.Add(ActiveFilter(6, "Pack X", &browser, &store));
    ActiveFilter(5, "Lost", &browser, nullptr).Toggle(); // no store: nothing
    active.RemoveAt(1, true);
    active.RemoveAt(0, true);
    EXPECT_EQ(store.calls, (Names{"pack Pack X", "genre Ambient"}));
    EXPECT_TRUE(active.entries.empty());
    // Added again so that the refreshes below have a store entry to leave alone.
    active.Add(ActiveFilter(5, "Ambient", &browser, &store));
    // An inactive instruments list is skipped: its entry stays until the list is active again.
    browser.variations.active = false;
    // Kind 0 belongs to the instruments list, which has no item "Gone". Only the inactive state
    // keeps this entry through the first refresh.
    active.Add(ActiveFilter(0, "Gone", &browser, nullptr));
    active.RefreshFromBrowser();
    EXPECT_EQ(active.GetNames(), (Names{"Ambient", "Gone"}));
    browser.variations.active = true;
    active.RefreshFromBrowser();
    EXPECT_EQ(active.GetNames(), (Names{"Ambient"}));

    // A selected item whose widget became disabled is deselected.
    browser.types.ToggleItem("Keys", false, true);
    EXPECT_EQ(active.GetNames(), (Names{"Ambient", "Keys"}));
    // Disabling does nothing by itself: the next refresh asks the view, then drops both the
    // selection and the entry.
    typesView.disabledNames = {"Keys"};
    active.RefreshFromBrowser();
    EXPECT_TRUE(browser.types.selected.empty());
    EXPECT_EQ(active.GetNames(), (Names{"Ambient"}));
}

TEST_F(FilterControllersTest, RemovingTheOnlyActiveFilterStepsOutOfASubtypesNode)
{
    ActiveFiltersModel& active = browser.GetActiveFilters();
    active.owner = &browser;
    BrowseNode top;
    top.category = kBrowseTypes;
    // This reference is used after the second AddChild, so adding a child must not move the nodes
    // already there.
    BrowseNode& subtypes = top.AddChild("Keys", kBrowseSubtypes, nullptr, nullptr);
    BrowseNode& other = top.AddChild("Pad", kBrowseTypes, nullptr, nullptr);
    struct Case
    {
        const char* label;
        BrowseNode* cursor;
        int entries;
        BrowseNode* after;
    };
    // The cursor moves up to the parent only if the removal leaves no entry and the node is a
    // Subtypes node; the other two cases each break one of these conditions.
    const Case cases[] = {
        {"only entry, on a Subtypes node", &subtypes, 1, &top},
        {"two entries", &subtypes, 2, &subtypes},
        {"only entry, on another node", &other, 1, &other},
    };
    for (const Case& c : cases)
    {
        active.entries.clear();
        for (int i = 0; i < c.entries; ++i)
            active.Add(ActiveFilter(1, "T" + std::to_string(i), &browser, nullptr));
        // Set anew for each case, because the first one moves the cursor to the parent.
        browser.SetCurrentBrowseNode(c.cursor);
        active.RemoveAt(0, false);
        EXPECT_EQ(browser.GetCurrentBrowseNode(), c.after) << c.label;
        EXPECT_EQ(active.entries.size(), static_cast<std::size_t>(c.entries - 1)) << c.label;
    }
    // The nodes are local to this test, so browser must let go of its pointer before they are
    // destroyed.
    browser.SetCurrentBrowseNode(nullptr);
}

/// Writes its tag into a shared log each time the active filters become empty.
class ActiveFiltersClearedLog : public ActiveFiltersModel::IListener
{
public:
    // Keeps a reference to the log, which must outlive the listener. Sharing one log among
    // listeners is what makes their order visible.
    ActiveFiltersClearedLog(Names& sharedLog, std::string listenerTag) : log(sharedLog), tag(std::move(listenerTag)) {}
    void OnActiveFiltersCleared() override { log.push_back(tag); }
    Names& log;
    std::string tag;
};

TEST(ActiveFiltersModelListeners, AreToldOnceInOrderWhenTheEntriesBecomeEmpty)
{
    // The listeners are told on the step from some entries to none: clearing an empty list, or an
    // index past the end, changes nothing and tells nobody.
    struct Case
    {
        const char* label;
        int entries;
        std::function<void(ActiveFiltersModel&)> change;
        Names told;
        std::size_t left;
    };
    const Case cases[] = {
        {"clear", 2, [](ActiveFiltersModel& m) { m.Clear(); }, {"first", "second"}, 0},
        {"remove the only entry", 1, [](ActiveFiltersModel& m) { m.RemoveAt(0, false); }, {"first", "second"}, 0},
        {"remove one of two", 2, [](ActiveFiltersModel& m) { m.RemoveAt(1, false); }, {}, 1},
        {"clear an empty list", 0, [](ActiveFiltersModel& m) { m.Clear(); }, {}, 0},
        {"index out of range", 1, [](ActiveFiltersModel& m) { m.RemoveAt(1, false); }, {}, 1},
    };
    for (const Case& c : cases)
    {
        Names log;
        // Declared before the model, which holds pointers to them, so they are destroyed after it.
        ActiveFiltersClearedLog first{log, "first"}, second{log, "second"}, gone{log, "gone"};
        ActiveFiltersModel model;
        model.AddListener(&first);
        model.AddListener(&gone);
        model.AddListener(&second);
        model.AddListener(&first); // already present: told once
        // Removing from the middle must keep the other two in the order they were added.
        model.RemoveListener(&gone);
        // The listeners are already attached here, so the log also shows that adding entries tells
        // them nothing.
        for (int i = 0; i < c.entries; ++i)
            model.Add(ActiveFilter(1, "T" + std::to_string(i), nullptr, nullptr));
        c.change(model);
        EXPECT_EQ(log, c.told) << c.label;
        EXPECT_EQ(model.entries.size(), c.left) << c.label;
    }
}

} // namespace
} // namespace Corvane::JuceCorvaneLib
