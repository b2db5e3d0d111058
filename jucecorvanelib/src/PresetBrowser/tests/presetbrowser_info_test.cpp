// The preset information record (merging several presets) and its queries on a real library.

#include <gtest/gtest.h>

#include "basictools/tests/helpers/TempTree.h"
#include "helpers/BrowserTestHelpers.h"
#include "helpers/DbTestHelpers.h"
#include "helpers/PresetTreeHelpers.h"
#include "jucecorvanelib/src/Preset/PresetTaxonomy.h"
#include "jucecorvanelib/src/PresetBrowser/PresetLibraryController.h"
#include "jucecorvanelib/src/PresetBrowser/RowReaders.h"
#include "platform/linux/KnownFolders.h"

namespace Corvane::JuceCorvaneLib
{
namespace
{
namespace fs = std::filesystem;
using CharacteristicValues = std::map<std::string, std::vector<std::string>>;
using Testing::Single;
using Testing::WritePresetFile;

TEST(PresetInfoRecord, MergingTakesTheFirstValueAndMarksEveryDifference)
{
    // The field's number is also its bit position in the mixed mask.
    constexpr int kComment = static_cast<int>(PresetInfoField::comment);
    struct Case
    {
        const char* label;
        std::vector<std::string> values; // one per described preset
        std::string merged;
        bool mixed;
    };
    const Case cases[] = {
        {"one preset", {"A"}, "A", false},
        {"equal", {"A", "A", "A"}, "A", false},
        {"different", {"A", "B"}, "", true},
        {"mixed stays mixed", {"A", "B", "A"}, "", true},
        {"empty first, filled later", {"", "A"}, "", true},
        {"filled first, empty later", {"A", ""}, "", true},
        {"all empty", {"", ""}, "", false},
    };
    for (const Case& c : cases)
    {
        PresetInfo info;
        for (std::size_t k = 0; k < c.values.size(); ++k)
        {
            // The key is added before the merge, so the record already lists the preset whose
            // value arrives.
            info.keys.push_back(std::to_string(k + 1));
            info.MergeField(kComment, c.values[k]);
        }
        EXPECT_EQ(info.comment, c.merged) << c.label;
        EXPECT_EQ(info.IsMixed(PresetInfoField::comment), c.mixed) << c.label;
        // Masks out the comment's own bit: merging one field must not mark another.
        EXPECT_EQ(info.mixed & ~(1u << kComment), 0u) << c.label;
    }
    PresetInfo info;
    // Both numbers lie outside the fields and must be ignored. Shifting by a negative count would
    // be undefined, so the index has to be checked before a bit is formed.
    info.MergeField(13, "x");
    info.MergeField(-1, "x");
    EXPECT_EQ(info.mixed, 0u);

    info.reservedText = "kept";
    info.artistCleared = true;
    info.name = "gone";
    info.mixed = 5;
    // Clearing resets the name and the mask but keeps reservedText and artistCleared, so code that
    // reuses a record carries those two over.
    info.Clear();
    EXPECT_EQ(info.name, "");
    EXPECT_EQ(info.mixed, 0u);
    EXPECT_EQ(info.reservedText, "kept");
    EXPECT_TRUE(info.artistCleared);
}

TEST(PresetRowReaders, AllColumnsAreBoundByTheFirstRowAndACountIsReadOrRefused)
{
    AllColumns all;
    // The readers have the shape of SQLite's row callback, which takes char** and stops the query
    // on a non-zero return. The casts only satisfy that type.
    char* first[] = {const_cast<char*>("a"), nullptr};
    char* second[] = {const_cast<char*>("b"), const_cast<char*>("c"), const_cast<char*>("d")};
    EXPECT_EQ(CollectAllColumns(&all, 2, first, nullptr), 0);
    EXPECT_EQ(CollectAllColumns(&all, 3, second, nullptr), 0);
    // The first row fixes the width at 2, so "d" in the wider second row is ignored. The NULL adds
    // no text, which leaves three texts for four cells; position divided by width therefore does
    // not give the row when a cell was NULL.
    EXPECT_EQ(all.columnCount, 2);
    EXPECT_EQ(all.texts, (std::vector<std::string>{"a", "b", "c"}));

    std::uint64_t count = 7;
    // The largest 64-bit unsigned value, which has to pass through without loss. One more, in the
    // refused cases below, is out of range.
    char* number[] = {const_cast<char*>("18446744073709551615")};
    EXPECT_EQ(ReadSingleUnsigned(&count, 1, number, nullptr), 0);
    EXPECT_EQ(count, 18446744073709551615ull);
    char* two[] = {const_cast<char*>("1"), const_cast<char*>("2")};
    ReadSingleUnsigned(&count, 2, two, nullptr);
    EXPECT_EQ(count, 18446744073709551615ull) << "a row of two columns is not read";

    struct Refused
    {
        const char* text;
        const char* message;
    };
    // Both std::invalid_argument and std::out_of_range derive from std::logic_error, so one
    // handler covers all three texts. The messages are compared literally, so they are part of
    // what the reader has to keep.
    for (const Refused& r : {Refused{"abc", "invalid stoul argument"}, Refused{"", "invalid stoul argument"},
                             Refused{"18446744073709551616", "stoul argument out of range"}})
    {
        char* row[] = {const_cast<char*>(r.text)};
        try
        {
            ReadSingleUnsigned(&count, 1, row, nullptr);
            ADD_FAILURE() << r.text << " was read";
        }
        catch (const std::logic_error& e)
        {
            EXPECT_STREQ(e.what(), r.message) << r.text;
        }
    }
    // The loop above catches only the common base class; this pins the exact type for a number
    // that is too large.
    EXPECT_THROW(([&] {
                     char* row[] = {const_cast<char*>("99999999999999999999")};
                     ReadSingleUnsigned(&count, 1, row, nullptr);
                 }()),
                 std::out_of_range);
}

TEST(PresetInfoRecord, ANewRecordIsEmpty)
{
    const PresetInfo info;
    EXPECT_TRUE(info.keys.empty() && info.characteristics.empty());
    // The text fields are listed by hand, so a new one is covered only when its address is added
    // here.
    for (const std::string* text : {&info.name, &info.comment, &info.bankName, &info.packKey, &info.reservedText,
                                    &info.instrumentKey, &info.soundDesigner, &info.artist, &info.typeKey,
                                    &info.typeName, &info.subtypeKey, &info.subtypeName, &info.liked, &info.filePath,
                                    &info.furtherText})
        EXPECT_TRUE(text->empty()) << *text;
    EXPECT_FALSE(info.factory || info.hidden || info.artistCleared);
    EXPECT_EQ(info.mixed, 0u);
}

/// A library with the user bank "My Bank" ("One", "Two", "Three") and a factory "Grand".
class PresetInfoTest : public ::testing::Test
{
protected:
    // Creates JUCE's message manager once, before any test builds a controller, because the
    // controller runs a timer.
    static void SetUpTestSuite() { juce::MessageManager::getInstance(); }

    TempTree tree;
    // Points the known-folders root into the temporary tree, so folder lookups stay inside it. It
    // stands before the controller because the variable must be set when that is built.
    ScopedEnv knownFolders{platform::kKnownFoldersRootVariable, tree.Path("known")};
    fs::path root = tree.MakeDir("lib");
    Testing::RecordingPresetManager manager;
    std::unique_ptr<PresetLibraryController> controller;
    // These initialisers run before SetUp, so the four files are on disk when the controller is
    // initialised and reads the library.
    fs::path one = WritePresetFile(root, "My Bank", "One");
    fs::path two = WritePresetFile(root, "My Bank", "Two");
    fs::path three = WritePresetFile(root, "My Bank", "Three");
    fs::path grand = WritePresetFile(root, "Factory Bank", "Grand", true);

    void SetUp() override
    {
        controller = std::make_unique<PresetLibraryController>((root / "db.db3").string(), &manager,
                                                               std::vector<std::string>{GetProductInstrumentName()});
        controller->Init(false);
        // Timer 0 is stopped right after Init to keep its callback out of the tests.
        controller->stopTimer(0);
    }

    Database& Db() { return controller->GetModel().GetDatabase(); }
    std::string Key(const fs::path& path) { return controller->GetModel().GetPresetKeyIdFromPath(path.string()); }
    // std::stoll throws on empty text, so a preset without a key ends the test here instead of
    // passing on a false number.
    std::int64_t Number(const fs::path& path) { return std::stoll(Key(path)); }
    // Keys keep the order of the given paths, and the index passed to GetCharacteristics counts in
    // that order.
    PresetInfoQuery Query(const std::vector<fs::path>& presets)
    {
        PresetInfoQuery query{controller.get(), &manager, {}};
        for (const fs::path& preset : presets)
            query.shown.keys.push_back(Key(preset));
        return query;
    }
    CharacteristicValues CharacteristicsOf(const fs::path& preset)
    {
        CharacteristicValues found;
        // An index of -1 covers all presets shown, which is the single one here.
        Query({preset}).GetCharacteristics(found, -1);
        return found;
    }
};

TEST_F(PresetInfoTest, SeveralPresetsShowWhatTheyShareAndOneFactoryPresetMarksThemAll)
{
    // Only "Two" gets a comment, so the pair below has an empty and a filled value for that field.
    Db().execute(SqlFragment("UPDATE Preset_Id SET comment = 'second only' WHERE key_id = ?", {Number(two)}));
    const PresetInfo single(Number(one), *controller);
    EXPECT_EQ(single.name, "One");
    EXPECT_EQ(single.bankName, "My Bank");
    EXPECT_EQ(single.typeName, "Lead");
    EXPECT_EQ(single.soundDesigner, "Designer");
    // Compared with the path stored in the database rather than the one the fixture wrote, so the
    // form in which the library stores paths does not matter.
    EXPECT_EQ(single.filePath, Single(Db(), SqlFragment("SELECT file_path FROM Preset_Id WHERE key_id = ?", {Number(one)})));
    EXPECT_FALSE(single.factory);
    EXPECT_EQ(single.mixed, 0u);

    PresetInfo several;
    several.LoadFromKeys({Number(one), Number(two)}, *controller);
    EXPECT_EQ(several.keys, (std::vector<std::string>{Key(one), Key(two)}));
    EXPECT_EQ(several.name, "");
    EXPECT_TRUE(several.IsMixed(PresetInfoField::name));
    EXPECT_EQ(several.bankName, "My Bank");
    EXPECT_FALSE(several.IsMixed(PresetInfoField::bankName));
    EXPECT_EQ(several.comment, "") << "one preset's comment is not the selection's";
    EXPECT_TRUE(several.IsMixed(PresetInfoField::comment));
    EXPECT_FALSE(several.factory);

    several.LoadFromKeys({Number(one), Number(grand)}, *controller);
    // One factory preset is enough to mark the whole selection, although "One" is a user preset.
    EXPECT_TRUE(several.factory);
    EXPECT_TRUE(several.IsMixed(PresetInfoField::bankName));
}

TEST_F(PresetInfoTest, ALargeSelectionIsReadInParts)
{
    // More keys than SQLite binds in one statement (32766 by default, 250000 in Debian's build).
    std::vector<std::int64_t> keys{Number(one)};
    // The made-up keys match no preset. Together with the two real ones there are 260002, above
    // both limits named above, so a single statement could not bind them.
    for (std::int64_t k = 0; k < 260000; ++k)
        keys.push_back(1000000 + k);
    // The second real key comes last, so it is found only if the final part is read too.
    keys.push_back(Number(three));
    PresetInfo info;
    info.LoadFromKeys(keys, *controller);
    EXPECT_EQ(info.keys, (std::vector<std::string>{Key(one), Key(three)}));

    PresetInfoQuery query{controller.get(), &manager, {}};
    for (const std::int64_t key : keys)
        query.shown.keys.push_back(std::to_string(key));
    CharacteristicValues found;
    query.GetCharacteristics(found, -1);
    // "One" and "Three" lie at opposite ends of the key list and both have "Warm", so results from
    // different parts must be merged without repeating a pair.
    EXPECT_EQ(found, (CharacteristicValues{{"Styles", {"Warm"}}}));
}

TEST_F(PresetInfoTest, TheKeyIsFoundByPathOrByBankAndInstrumentOrPartInstrument)
{
    PresetInfoQuery query{controller.get(), &manager, {}};
    PresetInfo byPath;
    byPath.name = "Two";
    byPath.filePath = Single(Db(), SqlFragment("SELECT file_path FROM Preset_Id WHERE key_id = ?", {Number(two)}));
    // Bank and factory flag are wrong on purpose: when a path is given, it alone decides.
    byPath.bankName = "elsewhere";
    byPath.factory = true;
    EXPECT_TRUE(query.FindKeyIds(byPath));
    EXPECT_EQ(query.shown.keys, std::vector<std::string>{Key(two)});

    const std::string instrument =
        Single(Db(), SqlFragment("SELECT instrument_key FROM Preset_Id WHERE key_id = ?", {Number(grand)}));
    // Without a path, the name, bank, instrument and factory flag have to match together.
    PresetInfo byBank;
    byBank.name = "Grand";
    byBank.bankName = "Factory Bank";
    byBank.instrumentKey = instrument;
    byBank.factory = true;
    query.FindKeyIds(byBank);
    EXPECT_EQ(query.shown.keys, std::vector<std::string>{Key(grand)});
    // Changing only the flag makes the search fail, and the key found before must be replaced by
    // an empty list, not kept.
    byBank.factory = false;
    query.FindKeyIds(byBank);
    EXPECT_TRUE(query.shown.keys.empty()) << "a user preset is looked for";

    // A two-part preset is found through the instrument of either part.
    Db().execute(SqlFragment("UPDATE Preset_Id SET instrument_key_part2 = 4242 WHERE key_id = ?", {Number(grand)}));
    byBank.factory = true;
    byBank.instrumentKey = "4242";
    query.FindKeyIds(byBank);
    EXPECT_EQ(query.shown.keys, std::vector<std::string>{Key(grand)});
}

TEST_F(PresetInfoTest, CharacteristicsOfSeveralPresetsChangeOnlyWhereTheUserSwitched)
{
    PresetInfoQuery two_ = Query({two});
    // Without any changes listed, the first argument is the complete new set for the preset.
    ASSERT_TRUE(two_.ApplyCharacteristics({{"Styles", {"Warm", "Dark"}}, {"Moods", {"Calm"}}}, {}));
    EXPECT_EQ(CharacteristicsOf(two), (CharacteristicValues{{"Moods", {"Calm"}}, {"Styles", {"Dark", "Warm"}}}));

    PresetInfoQuery all = Query({one, two, three});
    CharacteristicValues listed;
    all.GetCharacteristics(listed, -1);
    // "Warm" belongs to all three presets and is still listed once.
    EXPECT_EQ(listed, (CharacteristicValues{{"Moods", {"Calm"}}, {"Styles", {"Dark", "Warm"}}})) << "each pair once";
    CharacteristicValues second;
    // Index 1 picks the second preset, "Two". It has every pair of the union, so the result equals
    // the one for all three.
    all.GetCharacteristics(second, 1);
    EXPECT_EQ(second, (CharacteristicValues{{"Moods", {"Calm"}}, {"Styles", {"Dark", "Warm"}}}));

    // Each entry says whether a name was switched on or off. For "Two", Dark and Warm become
    // Bright and Dark, and its Moods are untouched. Writing the first argument to every preset
    // would have lost both Dark and Calm.
    const PresetInfoQuery::Changes changes{{"Styles", {{"Warm", false}, {"Bright", true}}}};
    ASSERT_TRUE(all.ApplyCharacteristics({{"Styles", {"Bright"}}}, changes));
    EXPECT_EQ(CharacteristicsOf(one), (CharacteristicValues{{"Styles", {"Bright"}}}));
    EXPECT_EQ(CharacteristicsOf(two), (CharacteristicValues{{"Moods", {"Calm"}}, {"Styles", {"Bright", "Dark"}}}))
        << "what was not switched stays as the preset had it";
    EXPECT_EQ(CharacteristicsOf(three), (CharacteristicValues{{"Styles", {"Bright"}}}));
}

TEST_F(PresetInfoTest, NameListsOfPacksTypesAndCharacteristics)
{
    WritePresetFile(root, "alpha bank", "Four", false, kProductInstrumentId, "Pad", "Warm Pad");
    WritePresetFile(root, "Other Bank", "Five", false, Testing::kOtherInstrument, "Bass", "Sub Bass");
    // A second controller on the same database picks up the files just written. It is built before
    // the assignment destroys the old one, so both exist for a moment.
    controller = std::make_unique<PresetLibraryController>((root / "db.db3").string(), &manager,
                                                           std::vector<std::string>{GetProductInstrumentName()});
    controller->Init(false);
    controller->stopTimer(0);

    struct PackCase
    {
        std::int32_t selector, mode, instrument;
        std::vector<std::string> names;
    };
    // Selector 0 lists factory banks, 1 user banks and 2 both. Mode 2 includes banks of either
    // instrument, while mode 0 with the product's instrument leaves out "Other Bank". Names sort
    // without regard to case, so "alpha bank" precedes "Factory Bank".
    for (const PackCase& c : {PackCase{2, 2, 105, {"alpha bank", "Factory Bank", "My Bank", "Other Bank"}},
                              PackCase{1, 2, 105, {"alpha bank", "My Bank", "Other Bank"}},
                              PackCase{0, 2, 105, {"Factory Bank"}},
                              PackCase{2, 0, kProductInstrumentId, {"alpha bank", "Factory Bank", "My Bank"}},
                              PackCase{2, 1, 105, {}}})
        EXPECT_EQ(controller->GetFilteredPackNames(c.selector, c.mode, c.instrument), c.names)
            << c.selector << " " << c.mode << " " << c.instrument;

    EXPECT_EQ(controller->GetTypeNames(2, "", 2, 105), (std::vector<std::string>{"Bass", "Lead", "Pad"}));
    EXPECT_EQ(controller->GetTypeNames(2, "alpha bank", 2, kProductInstrumentId), (std::vector<std::string>{"Pad"}));
    EXPECT_EQ(controller->GetTypeNames(2, "", 0, kProductInstrumentId), (std::vector<std::string>{"Lead"}));
    // The quote stays part of a bank name that does not exist, so the result is empty. Read as
    // SQL, it would have matched every bank.
    EXPECT_EQ(controller->GetTypeNames(2, "x' OR '1'='1", 2, 105), (std::vector<std::string>{}));

    ASSERT_TRUE(Query({two}).ApplyCharacteristics({{"Styles", {"Warm", "Zesty"}}, {"Moods", {"Calm"}}}, {}));
    const CharacteristicValues byType = controller->GetCharacteristicsByType();
    ASSERT_TRUE(byType.count("Moods") && byType.count("Genres"));
    EXPECT_EQ(byType.at("Moods"), (std::vector<std::string>{"Calm"})) << "a type only the database has";
    const std::vector<std::string>& styles = byType.at("Styles");
    // Guards the begin() + 2 below, which needs at least two names.
    ASSERT_GE(styles.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(styles.begin(), styles.begin() + 2), (std::vector<std::string>{"Warm", "Zesty"}))
        << "the database's names first";
    EXPECT_EQ(std::count(styles.begin(), styles.end(), "Warm"), 1) << "a built-in name found in the database once";
    // Of the two names in the database only "Zesty" is new to the built-in list, so the size grows
    // by one; "Warm" is moved to the front, not added.
    EXPECT_EQ(styles.size(), InstrumentCharacteristicCategories().at("Styles").size() + 1);
    const std::vector<std::string> all = controller->GetAllCharacteristics();
    EXPECT_EQ(all, PresetLibraryController::FlattenCharacteristics(byType));
    EXPECT_EQ(all.front(), InstrumentCharacteristicCategories().at("Characteristics").front());

    // The controller holds a pointer to this manager, so the flag takes effect on the next call
    // without a new Init. "Moods" and "Zesty" then vanish although the database still has them.
    manager.soundDesign = true;
    EXPECT_EQ(controller->GetCharacteristicsByType(), InstrumentCharacteristicCategories())
        << "sound design lists the built-in table alone";
}

TEST_F(PresetInfoTest, PackNamesComeInKeyOrderAndOnlyUserBanksKeepSingleMultiPresets)
{
    ASSERT_FALSE(controller->effectFlag);
    PresetBrowserModel& model = controller->GetModel();
    const std::int32_t selectors[] = {0, 1, 2};
    std::map<std::int32_t, std::vector<std::string>> expected;
    // Taken before anything is added, so the later lists can be expected as these names plus the
    // new ones at the end.
    for (const std::int32_t selector : selectors)
        expected[selector] = controller->ListPackNames(selector);
    // Added after the fixture's banks: a user bank holding one single preset of instrument 26,
    // then two empty user banks whose names run against their keys.
    PresetRowValues single;
    single.name = "Single";
    single.filePath = (root / "Singles" / "Single.preset").generic_string();
    single.instrumentId = 26;
    single.mode = 0;
    single.packKey = model.GetOrAddPackKey("Singles", false);
    single.variationKey = model.GetOrAddVariationKey(0, 26, false);
    // A positive key means that the row was stored; otherwise the missing bank below would prove
    // nothing.
    ASSERT_GT(model.AddPreset(single), 0);
    // "Zeta" gets its key before "Beta", so a list sorted by name would turn the two around.
    model.GetOrAddPackKey("Zeta", false);
    model.GetOrAddPackKey("Beta", false);
    // The user list (selector 1) gains all three. The combined list (selector 2) leaves out
    // "Singles", whose only preset is the single one, but keeps the two banks without presets.
    for (const char* name : {"Singles", "Zeta", "Beta"})
        expected[1].push_back(name);
    for (const char* name : {"Zeta", "Beta"})
        expected[2].push_back(name);
    for (const std::int32_t selector : selectors)
        EXPECT_EQ(controller->ListPackNames(selector), expected[selector]) << "selector " << selector;

    // For an instrument product a selected variation narrows no pack list.
    Db().execute("INSERT INTO Variations (key_id, name, variation_idx, instrument_id) VALUES (901, 'Bright', 1, 73)");
    controller->SelectVariation("Bright");
    ASSERT_TRUE(controller->IsVariationSelected());
    // The variation belongs to none of these presets, so if it narrowed the lists, they would come
    // back shorter.
    for (const std::int32_t selector : selectors)
        EXPECT_EQ(controller->ListPackNames(selector), expected[selector]) << "selector " << selector << ", variation";
}

TEST_F(PresetInfoTest, CharacteristicSuggestionsComeThroughThePresetLinksOfThisInstrument)
{
    // The new names get keys far from every preset key.
    Db().execute("INSERT INTO Characteristics (key_id, name, type_key) SELECT 1000, 'Placeholder', type_key FROM "
                 "Characteristics WHERE name = 'Warm'");
    ASSERT_TRUE(Query({two}).ApplyCharacteristics({{"Moods", {"Calm"}}}, {}));
    ASSERT_TRUE(Query({three}).ApplyCharacteristics({{"Moods", {"Zesty"}}}, {}));
    // Moves "Three" to the other instrument after its characteristic is linked, so "Zesty" exists
    // in the table but can be reached only through a foreign preset.
    Db().execute(SqlFragment("UPDATE Preset_Id SET instrument_key = ? WHERE key_id = ?",
                             {std::int64_t{Testing::kOtherInstrument}, Number(three)}));
    const struct
    {
        const char* text;
        std::vector<std::string> names;
    } cases[] = {
        {"war", {"Warm"}},
        {"ALM", {"Calm"}},
        {"zes", {}}, // only a preset of another instrument carries it
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        const SqlFragment query = controller->BuildNameSuggestionQuery("Characteristics", "characteristic_key", c.text);
        ASSERT_FALSE(query.empty());
        std::vector<std::string> names;
        Db().execute(query, &CollectFirstColumn, &names);
        EXPECT_EQ(names, c.names);
    }
}

TEST_F(PresetInfoTest, ASelectedVariationNarrowsTheTypeNamesAndTheSuggestions)
{
    // Only "Two" is of the variation "Bright", and only it is a pad.
    Db().execute("INSERT INTO Variations (key_id, name, variation_idx, instrument_id) VALUES (901, 'Bright', 1, 73)");
    // Changes the type and the variation of "Two" in one row; "One", "Three" and "Grand" remain
    // leads without the variation.
    Db().execute(SqlFragment("UPDATE Preset_Id SET type_v2 = ?, instrument_variation_key_id = 901 WHERE key_id = ?",
                             {std::int64_t{controller->GetModel().GetOrAddTypeKey("Pad")}, Number(two)}));
    struct Case
    {
        const char* variation;
        std::vector<std::string> types;
        std::vector<std::string> leadSuggested, padSuggested, factorySuggested;
    };
    const Case cases[] = {
        {"", {"Lead", "Pad"}, {"Lead"}, {"Pad"}, {"Factory Bank"}},
        {"Bright", {"Pad"}, {}, {"Pad"}, {}},
    };
    const auto suggested = [&](const char* table, const char* column, const char* text) {
        const SqlFragment query = controller->BuildNameSuggestionQuery(table, column, text);
        std::vector<std::string> names;
        // The builder may return no statement when there is nothing to look up, and that counts as
        // no suggestions.
        if (!query.empty())
            Db().execute(query, &CollectFirstColumn, &names);
        return names;
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.variation);
        controller->SelectVariation(c.variation);
        // Selecting an empty name means that no variation is active, which is the first case.
        ASSERT_EQ(controller->IsVariationSelected(), *c.variation != '\0');
        EXPECT_EQ(controller->GetTypeNames(2, "", 2, 105), c.types);
        EXPECT_EQ(suggested("Types_V2", "type_v2", "lea"), c.leadSuggested);
        EXPECT_EQ(suggested("Types_V2", "type_v2", "pa"), c.padSuggested);
        EXPECT_EQ(suggested("Packs", "pack", "fac"), c.factorySuggested);
    }
}

TEST_F(PresetInfoTest, CharacteristicsPutVintageFactoryFirstAndFollowTheProductKind)
{
    const std::int32_t effect = std::stoi(GetEffectInstrumentIds().front());
    const fs::path fx = WritePresetFile(root, "Fx Bank", "Fx", false, effect);
    controller = std::make_unique<PresetLibraryController>((root / "db.db3").string(), &manager,
                                                           std::vector<std::string>{GetProductInstrumentName()});
    controller->Init(false);
    controller->stopTimer(0);
    ASSERT_TRUE(Query({two}).ApplyCharacteristics({{"Moods", {"zesty", "Vintage Factory", "Apple"}}}, {}));
    // Replaces the whole set of the effect preset, so "Warm" is no longer linked to it and is not
    // expected at the head of the effect list.
    ASSERT_TRUE(Query({fx}).ApplyCharacteristics({{"Moods", {"Echoing"}}}, {}));

    // The built-in table in map order with the database's names first: the type "Moods" only the
    // database has, and for the instrument the fixture's "Warm" (its other presets have it) at the
    // head of "Styles"; the effect preset's own characteristics were replaced.
    const auto expected = [](CharacteristicCategoryMap table, const std::vector<std::string>& moods, bool warmFirst) {
        EXPECT_EQ(table.count("Moods"), 0u);
        table["Moods"] = moods;
        std::vector<std::string>& styles = table.at("Styles");
        if (warmFirst)
        {
            // erase needs a real position, so warmFirst may be true only for a table whose
            // "Styles" contains "Warm".
            styles.erase(std::find(styles.begin(), styles.end(), "Warm"));
            styles.insert(styles.begin(), "Warm");
        }
        std::vector<std::string> all;
        for (const auto& [type, names] : table)
            all.insert(all.end(), names.begin(), names.end());
        return all;
    };
    controller->effectFlag = false;
    EXPECT_EQ(controller->GetCharacteristicsByType().at("Moods"),
              (std::vector<std::string>{"Vintage Factory", "Apple", "zesty"}));
    EXPECT_EQ(controller->GetAllCharacteristics(),
              expected(InstrumentCharacteristicCategories(), {"Vintage Factory", "Apple", "zesty"}, true));
    // The flag is read on each call, so the same controller switches tables. Only "Echoing" is
    // expected under "Moods", because the other moods belong to an instrument preset.
    controller->effectFlag = true;
    EXPECT_EQ(controller->GetAllCharacteristics(), expected(EffectCharacteristicCategories(), {"Echoing"}, false))
        << "an effect product lists the characteristics of effect presets";
}

} // namespace
} // namespace Corvane::JuceCorvaneLib
