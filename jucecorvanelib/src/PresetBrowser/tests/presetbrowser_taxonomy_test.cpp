/*
 * Checks the taxonomy side of PresetBrowserModel against a temporary database: packs, designers,
 * artists, types, subtypes, characteristics, instruments, variations, tags and playlists. The
 * usual path is a call on the model followed by raw SQL that compares the stored rows with
 * expected text. GetOrAdd calls supply the generated keys, because key values are not fixed.
 * Triggers and a log capture that throws make chosen statements fail, to show what is still stored
 * around them. The last fixture needs no rows in the database: it fills the model's result list by
 * hand and steps through it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"
#include "helpers/DbTestHelpers.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetTaxonomy.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserModel.h"

namespace Corvane::JuceCorvaneLib
{
namespace
{
using Testing::Count;
using Testing::Rows;
using Testing::Single;
using Table = std::vector<std::vector<std::string>>;

// db refers to the database inside model, and model takes its path from tree, so the three members
// have to stay in this order.
class TaxonomyRowsTest : public ::testing::Test
{
protected:
    TempTree tree;
    PresetBrowserModel model{tree.Path("db.db3"), {}};
    Database& db = model.GetDatabase();
};

/// An instrument that has an alternative display name and no variation list.
const InstrumentAltName& AltNamedInstrument()
{
    for (const InstrumentAltName& alt : InstrumentAltNames)
    {
        // Both conditions serve the tests. Without a variation list, variation 0 carries the
        // instrument's own names; and because the two names differ, a swap of name and
        // display_name would show up.
        if (!FindVariationInfo(static_cast<std::int32_t>(alt.id)) && GetInstrumentTableName(alt.id) != alt.name)
        {
            return alt;
        }
    }
    // Throws when no entry fits, so the calling test fails visibly and does not go on with an
    // unsuitable instrument.
    throw std::logic_error("no instrument with an alternative name");
}

// ---------------------------------------------------------------------------------------------
// Batches larger than what one statement may bind

TEST_F(TaxonomyRowsTest, BatchesPastTheBoundValueLimitAreStoredWhole)
{
    // More values than one statement may bind (250000 in the system's SQLite).
    constexpr int kNames = 250001;
    // These rows bind two values each: 125001 rows make 250002 values, just past the same limit.
    constexpr int kPairs = 125001;
    // The running number makes the names distinct, so the set holds exactly count entries and the
    // row counts below can be exact.
    const auto names = [](const std::string& prefix, int count) {
        std::set<std::string> set;
        for (int i = 0; i < count; ++i)
        {
            set.insert(prefix + std::to_string(i));
        }
        return set;
    };
    // The work sits in a function, so a large batch is only built when its case runs, and its
    // count is taken straight afterwards.
    struct Case
    {
        const char* name;
        std::function<void()> add;
        const char* count;
        std::int64_t expected;
    };
    const std::vector<Case> cases{
        {"packs",
         [&] {
             std::set<std::pair<std::string, bool>> packs;
             for (const std::string& name : names("bank", kPairs))
             {
                 packs.emplace(name, false);
             }
             model.AddPacks(packs);
         },
         "SELECT COUNT(*) FROM Packs", kPairs},
        {"sound designers", [&] { model.AddSoundDesigners(names("sd", kNames)); }, "SELECT COUNT(*) FROM Sound_Designers",
         kNames},
        {"artists", [&] { model.AddArtists(names("ar", kNames)); }, "SELECT COUNT(*) FROM Artists", kNames},
        {"types", [&] { model.AddTypes(names("ty", kNames)); }, "SELECT COUNT(*) FROM Types_V2", kNames},
        {"legacy types", [&] { model.AddLegacyTypes(names("lt", kNames)); }, "SELECT COUNT(*) FROM Types", kNames},
        {"subtypes",
         [&] {
             // The type has to be stored first, since subtypes of an unknown type are left out.
             // The count of Types_V2 was already taken in an earlier case, so this extra row does
             // not disturb it.
             model.AddTypes({"Keys"});
             std::set<std::pair<std::string, std::string>> subtypes;
             for (const std::string& name : names("st", kPairs))
             {
                 subtypes.emplace(name, "Keys");
             }
             model.AddSubtypes(subtypes);
         },
         "SELECT COUNT(*) FROM Subtypes_V2", kPairs},
        {"characteristics",
         [&] {
             // The set is kept in a variable because begin and end must come from the same object;
             // two calls of names would give iterators of two different sets.
             const std::set<std::string> set = names("ch", kPairs);
             // The names belong to one group, so a single group has to be spread over several
             // statements.
             model.InsertCharacteristics({{"Mood", std::vector<std::string>(set.begin(), set.end())}});
         },
         "SELECT COUNT(*) FROM Characteristics", kPairs},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.add();
        // An exact count catches a lost remainder at the end of a batch as well as rows that were
        // written twice.
        EXPECT_EQ(Count(db, c.count), c.expected);
    }
}

TEST_F(TaxonomyRowsTest, TagsOfALargeSelection)
{
    // Only this preset gets a row. The untagged paths below are unknown to the database and simply
    // have to yield no tags.
    PresetRowValues row;
    row.name = "Tagged";
    row.filePath = "/p/tagged";
    row.instrumentId = kProductInstrumentId;
    const std::int32_t key = model.AddPreset(row);
    ASSERT_NE(key, 0);
    model.AddTag("Red", "Red", 0, true, "FF0000");
    // The link is written with plain SQL, so the look-up is tested without the code that normally
    // saves tags.
    db.execute(SqlFragment("INSERT INTO Preset_Tags_V2 (preset_key, tag_key, date_added) VALUES (?, ?, '0')",
                           {std::int64_t{key}, KeyValue(model.GetTagKey("Red"))}));
    // The tagged preset comes last in a selection of more paths than one statement may bind.
    std::vector<std::string> paths;
    for (int i = 0; i < 250001; ++i)
    {
        paths.push_back("/p/untagged" + std::to_string(i));
    }
    paths.push_back("/p/tagged");
    // An empty set here would mean that the end of the path list was never asked for.
    EXPECT_EQ(model.GetTagsOfPresets(paths), (std::set<std::string>{"Red"}));
}

// ---------------------------------------------------------------------------------------------
// Stored records and key caches

// A new row and an updated one carry every column the record gives, with the taxonomy keys.
TEST_F(TaxonomyRowsTest, AStoredRecordWritesEveryColumn)
{
    // The main instrument goes in alone first, so its variation row exists before the parts get
    // theirs.
    model.AddInstrumentSet({static_cast<std::uint32_t>(kProductInstrumentId)});
    // The part instruments get variation rows of their own, with keys unlike the main one and 1.
    model.AddInstrumentSet({1, 2, static_cast<std::uint32_t>(kProductInstrumentId)});
    const std::int32_t part1Variation = model.GetOrAddVariationKey(0, 1, false);
    const std::int32_t part2Variation = model.GetOrAddVariationKey(0, 2, false);
    const std::int32_t mainVariation = model.GetOrAddVariationKey(0, kProductInstrumentId, false);
    // The keys must differ from one another and from 1. Otherwise a record that wrote part 1's key
    // into part 2's column, or a fixed 1, would still match the expected row.
    ASSERT_EQ((std::set<std::int32_t>{1, part1Variation, part2Variation}).size(), 3u);
    ASSERT_NE(part1Variation, mainVariation);
    ASSERT_NE(part2Variation, mainVariation);
    LogCapture log(tree.Path("log.conf"), {"database"});
    // The query has no WHERE, so comparing it with a table of one row also proves that the second
    // store updated the row and did not add another.
    const SqlFragment columns("SELECT name, sound_designer, artist, type_v2, subtype_v2, pack, instrument_variation_key_id, "
                              "mode, instrument_key, instrument_version, instrument_key_part1, instrument_key_part2, "
                              "instrument_version_part1, instrument_version_part2, favorite, comment, time_last_save, "
                              "file_path, instrument_variation_part1_key_id, instrument_variation_part2_key_id FROM Preset_Id");
    struct Case
    {
        const char* name;
        const char* designer;
        const char* type;
        const char* subtype;
        bool favorite;
        std::uint64_t time;
    };
    std::int32_t key = 0;
    // The two rounds share the path "/p/preset" and differ in the other values of the case. The
    // favourite flag also drives isFactory and mode, so these change as well: 1 in the first
    // round, 0 in the second.
    for (const Case& c : {Case{"First", "Sam", "Keys", "Piano", true, 5}, Case{"Second", "Kim", "Pads", "Warm", false, 6}})
    {
        SCOPED_TRACE(c.name);
        PresetDataId record;
        record.name = c.name;
        record.pack = std::string("Bank ") + c.name;
        record.isFactory = c.favorite;
        record.instrumentId = kProductInstrumentId;
        record.instrumentVersion = std::string("v") + c.name;
        record.instrumentPart1 = 1;
        record.instrumentPart2 = 2;
        record.instrumentPart1VariationIdx = 0;
        record.instrumentPart2VariationIdx = 0;
        record.instVersionPart1 = std::string("p1 ") + c.name;
        record.instVersionPart2 = std::string("p2 ") + c.name;
        record.soundDesigner = c.designer;
        record.artist = std::string("Artist ") + c.name;
        record.type = c.type;
        record.subtype = c.subtype;
        record.mode = c.favorite ? 1 : 0;
        record.isFavorite = c.favorite;
        record.comment = std::string("comment ") + c.name;
        record.metadata = {{"origin", c.name}};
        const std::int32_t stored = model.StorePresetRecord(record, "/p/preset", c.time);
        // The first round fixes the key; the second has to return the same one, because the path
        // identifies the row.
        if (key == 0)
        {
            key = stored;
        }
        EXPECT_EQ(stored, key);
        const auto text = [](std::int64_t number) { return std::to_string(number); };
        // The GetOrAdd calls return the keys of rows the store has already made. Had it left one
        // out, the call would add it now and the key would not match the stored column. The
        // instrument key is compared as the literal "73", so a different kProductInstrumentId
        // needs a change here too.
        EXPECT_EQ(Rows(db, columns),
                  (Table{{c.name, text(model.GetOrAddSoundDesignerKey(c.designer)), text(model.GetOrAddArtistKey(record.artist)),
                          text(model.GetOrAddTypeKey(c.type)), text(model.GetOrAddSubtypeKey(c.subtype, c.type)),
                          text(model.GetOrAddPackKey(record.pack, record.isFactory)),
                          text(model.GetOrAddVariationKey(0, kProductInstrumentId, false)), text(record.mode), "73",
                          record.instrumentVersion, "1", "2", record.instVersionPart1, record.instVersionPart2,
                          c.favorite ? "1" : "0", record.comment, text(static_cast<std::int64_t>(c.time)), "/p/preset",
                          text(part1Variation), text(part2Variation)}}));
        // Reads the whole table: the metadata of the second record has to replace that of the
        // first, not join it.
        EXPECT_EQ(Rows(db, "SELECT name, value FROM Preset_Metadata"), (Table{{"origin", c.name}}));
    }
    // Records without characteristics never ask for one.
    EXPECT_FALSE(log.Contains("Characteristics"));
}

/// Fails the one statement whose logged text starts with `failing`: the log line is written
/// before the statement runs, and what it raises leaves the statement as a failure.
class FailingStatement : public LogCapture
{
public:
    // The prefix "[execute] " is put in front of the text, so callers pass only the beginning of
    // the SQL.
    FailingStatement(const std::string& confPath, std::string failing)
        : LogCapture(confPath, {"database"}), mFailing("[execute] " + std::move(failing))
    {
    }
    void OnLogLine(const std::string& line) override
    {
        // The base class records the line first, so the refused statement can still be found in
        // the captured log.
        LogCapture::OnLogLine(line);
        // Searches the whole line, so anything the logger puts before the statement does not
        // matter.
        if (line.find(mFailing) != std::string::npos)
        {
            throw std::runtime_error("statement refused by the test");
        }
    }

private:
    std::string mFailing;
};

// A look-up of the row that fails counts as no row: the record is stored as a new row.
TEST_F(TaxonomyRowsTest, AFailedRowLookUpStoresANewRow)
{
    PresetDataId record;
    record.name = "Fresh";
    record.pack = "Bank";
    record.instrumentId = kProductInstrumentId;
    std::int32_t key = 0;
    {
        // The text has to match the start of the model's own look-up word for word, since only a
        // matching log line throws. The inner scope ends the capture before the test runs its own
        // queries.
        FailingStatement failing(tree.Path("log.conf"), "SELECT key_id, hide_in_browser FROM Preset_Id");
        key = model.StorePresetRecord(record, "/p/fresh", 5);
    }
    EXPECT_NE(key, 0);
    // Exactly one row exists, and it carries the key that was returned, even though the look-up
    // before it failed.
    EXPECT_EQ(Rows(db, "SELECT key_id, name, file_path FROM Preset_Id"), (Table{{std::to_string(key), "Fresh", "/p/fresh"}}));
}

TEST_F(TaxonomyRowsTest, KeyCachesReadEveryTable)
{
    // The same bank name is stored twice and kept apart by the flag, so the cache must use both
    // parts as its key.
    const std::int32_t user = model.GetOrAddPackKey("Bank", false);
    const std::int32_t factory = model.GetOrAddPackKey("Bank", true);
    const std::int32_t designer = model.GetOrAddSoundDesignerKey("Sam");
    const std::int32_t artist = model.GetOrAddArtistKey("Ann");
    const std::int32_t keys = model.GetOrAddTypeKey("Keys");
    model.AddLegacyTypes({"Old"});
    // Count reads one number from the first column, so it serves here to fetch a key.
    const std::int32_t legacy = static_cast<std::int32_t>(Count(db, "SELECT key_id FROM Types WHERE name = 'Old'"));
    const std::int32_t piano = model.GetOrAddSubtypeKey("Piano", "Keys");
    // A key that is no number stops its reader; the rows before it stay.
    db.execute(SqlFragment("INSERT INTO Subtypes_V2 (name, type_key) VALUES ('Broken', 'x'), ('Later', ?)", {std::int64_t{keys}}));
    model.InsertCharacteristics({{"Mood", {"Dark"}}});
    const TaxonomyKeyCache cache = model.LoadKeyCaches();
    // decltype gives the literal the container type of the cache, so the whole content is compared
    // and an extra entry fails the test.
    EXPECT_EQ(cache.banks, (decltype(cache.banks){{{"Bank", false}, user}, {{"Bank", true}, factory}}));
    EXPECT_NE(user, factory);
    EXPECT_EQ(cache.soundDesigners, (decltype(cache.soundDesigners){{"Sam", designer}}));
    EXPECT_EQ(cache.artists, (decltype(cache.artists){{"Ann", artist}}));
    EXPECT_EQ(cache.types, (decltype(cache.types){{"Keys", keys}}));
    EXPECT_EQ(cache.legacyTypes, (decltype(cache.legacyTypes){{"Old", legacy}}));
    // Subtypes are keyed by name and type key, not by the name of the type.
    EXPECT_EQ(cache.subtypes, (decltype(cache.subtypes){{{"Piano", keys}, piano}}));
    EXPECT_EQ(cache.characteristics.size(), 1u);
    // The name comes before the group in this key, the reverse of the order in which
    // InsertCharacteristics takes them.
    EXPECT_EQ(cache.characteristics.count({"Dark", "Mood"}), 1u);
}

// ---------------------------------------------------------------------------------------------
// Characteristics

// A group whose key cannot be had keeps its names out; the other groups of the record still go in.
TEST_F(TaxonomyRowsTest, AGroupWithoutAKeyStoresNoNamesAndStopsNoOtherGroup)
{
    // Refuses only the group "Broken"; other groups can still be added.
    db.execute("CREATE TRIGGER refuse BEFORE INSERT ON Characteristics_Types WHEN NEW.name = 'Broken' "
               "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    LogCapture log(tree.Path("log.conf"), {"database"});
    // The refused group comes first, so "Mood" is stored only if the loop goes on after the
    // failure.
    model.InsertCharacteristics({{"Broken", {"Lost"}}, {"Mood", {"Dark"}}});
    // The LEFT JOIN also returns a characteristic without a group row. If "Lost" had been stored
    // with no valid group, it would appear here and not be hidden by the join.
    EXPECT_EQ(Rows(db, "SELECT c.name, ct.name FROM Characteristics c LEFT JOIN Characteristics_Types ct ON ct.key_id = "
                       "c.type_key"),
              (Table{{"Dark", "Mood"}}));
    EXPECT_TRUE(log.HasMessage("database", CLog::kError, "The characteristics of group Broken are not stored: the group has no key"));
}

// ---------------------------------------------------------------------------------------------
// Instruments and variations

TEST_F(TaxonomyRowsTest, InstrumentRowsCarryTheDisplayNameVersionAndCategory)
{
    const InstrumentAltName& alt = AltNamedInstrument();
    const InstrumentInfo& info = GetInstrumentInfo(alt.id);
    // The expected values come from the built-in tables, so the test stays valid when a version or
    // category changes there.
    const std::vector<std::string> expected{std::to_string(alt.id), GetInstrumentTableName(alt.id), std::string(alt.name),
                                            std::to_string(info.version), std::to_string(info.category)};
    const SqlFragment row("SELECT key_id, name, display_name, version, category_id FROM Instruments WHERE key_id = ?",
                          {std::int64_t{alt.id}});
    // Storing a record writes the rows of its instrument and of both parts.
    PresetDataId record;
    record.name = "Grand";
    record.pack = "Bank";
    record.instrumentId = static_cast<std::int32_t>(alt.id);
    record.instrumentPart1 = kProductInstrumentId;
    model.StorePresetRecord(record, "/p/grand", 5);
    EXPECT_EQ(Rows(db, row), (Table{expected}));
    // The product instrument was named only as part 1 of the record, so this row shows that parts
    // are stored too.
    EXPECT_EQ(Count(db, SqlFragment("SELECT COUNT(*) FROM Instruments WHERE key_id = ?", {std::int64_t{kProductInstrumentId}})), 1);
    // UpdateInstrument replaces a row that was changed; the set keeps rows already present.
    db.execute("UPDATE Instruments SET name = 'old', display_name = 'old', version = '0', category_id = 0");
    // The row already exists, so the set leaves the old values alone. Only the explicit update
    // below brings the table's values back.
    model.AddInstrumentSet({alt.id});
    EXPECT_EQ(Single(db, SqlFragment("SELECT name FROM Instruments WHERE key_id = ?", {std::int64_t{alt.id}})), "old");
    model.UpdateInstrument(alt.id);
    EXPECT_EQ(Rows(db, row), (Table{expected}));
}

// An id past the table gets empty names, version and category 0 and its variation 0; the
// variations of instruments that are gone are removed.
TEST_F(TaxonomyRowsTest, AnInstrumentSetAddsUnknownIdsAndDropsVariationsOfGoneInstruments)
{
    // Instrument 150 has no row in Instruments, which makes this variation a leftover that the
    // next call has to remove.
    db.execute("INSERT INTO Variations (name, display_name, variation_idx, instrument_id) VALUES ('stale', 'stale', 0, 150)");
    model.AddInstrumentSet({200});
    EXPECT_EQ(Rows(db, "SELECT key_id, name, display_name, version, category_id FROM Instruments"),
              (Table{{"200", "", "", "0", "0"}}));
    // One row remains: the variation of 150 is gone, and instrument 200 got its variation 0 in the
    // same call.
    EXPECT_EQ(Rows(db, "SELECT name, display_name, variation_idx, instrument_id FROM Variations"), (Table{{"", "", "0", "200"}}));
}

// A subtype whose type is not stored is named in the log and left out; the others go in.
TEST_F(TaxonomyRowsTest, SubtypesOfAnUnknownTypeAreLoggedAndLeftOut)
{
    model.AddTypes({"Keys"});
    LogCapture log(tree.Path("log.conf"), {"database"});
    // Both subtypes go in with one call, so the unknown type of "Lost" must not hold back "Soft".
    model.AddSubtypes({{"Soft", "Keys"}, {"Lost", "Unknown"}});
    // The single add reports the missing type with key 0. The loop below expects the same message
    // from this way in as from the batch.
    EXPECT_EQ(model.GetOrAddSubtypeKey("Gone", "Nowhere"), 0);
    EXPECT_EQ(Rows(db, "SELECT name FROM Subtypes_V2"), (Table{{"Soft"}}));
    for (const auto& [subtype, type] : std::vector<std::pair<std::string, std::string>>{{"Lost", "Unknown"}, {"Gone", "Nowhere"}})
    {
        EXPECT_TRUE(log.HasMessage("database", CLog::kError,
                                   "The subtype " + subtype + " is not stored: its type " + type + " is not in the database"))
            << subtype;
    }
}

TEST_F(TaxonomyRowsTest, VariationRenameWritesBothNamesAndOnlyWhenTheNameDiffers)
{
    const InstrumentAltName& alt = AltNamedInstrument();
    const std::string tableName = GetInstrumentTableName(alt.id);
    const std::string altName(alt.name);
    const SqlFragment names("SELECT name, display_name FROM Variations WHERE instrument_id = ?", {std::int64_t{alt.id}});
    // With true as the last argument, the call that creates the row returns 0 and not the new key.
    // The next line shows that the row was written all the same.
    EXPECT_EQ(model.GetOrAddVariationKey(0, alt.id, true), 0);
    EXPECT_EQ(Rows(db, names), (Table{{tableName, altName}}));
    // A stored name that differs is renamed back with the display name; the same name with
    // another display name is left as it is.
    struct Case
    {
        std::string storedName;
        std::vector<std::string> after;
    };
    // Only the stored name decides. In the first case it equals the table name, so "other" stays
    // as display name; in the second "renamed" differs, so both columns are written again.
    for (const Case& c : {Case{tableName, {tableName, "other"}}, Case{"renamed", {tableName, altName}}})
    {
        SCOPED_TRACE(c.storedName);
        // No WHERE is needed, as this instrument's variation is the only row so far.
        db.execute(SqlFragment("UPDATE Variations SET name = ?, display_name = 'other'", {c.storedName}));
        const std::int32_t key = model.GetOrAddVariationKey(0, alt.id, false);
        ASSERT_NE(key, 0);
        // Now that the row exists, the call with true returns its key too; the 0 seen above
        // belongs to a row that was just added.
        EXPECT_EQ(model.GetOrAddVariationKey(0, alt.id, true), key);
        EXPECT_EQ(Rows(db, names), (Table{c.after}));
    }
}

// ---------------------------------------------------------------------------------------------
// Type texts

TEST(TypeDisplayTextTest, SubtypeTypeAndSortKind)
{
    TempTree tree;
    PresetBrowserModel model(tree.Path("db.db3"), {});
    struct Case
    {
        std::int32_t sortKind;
        const char* type;
        const char* subtype;
        const char* expected;
    };
    // Kind 1 shows the subtype alone, falls back to the type when there is none, and adds the type
    // to "Other", which says little by itself. Kind 3 leaves the lower-case "other" as it is. Kind
    // 2 joins both parts, even for "Other".
    for (const Case& c : {Case{1, "Keys", "Piano", "Piano"}, Case{1, "Keys", "", "Keys"}, Case{1, "Keys", "Other", "Other Keys"},
                          Case{3, "Keys", "other", "other"}, Case{2, "Keys", "Piano", "Keys > Piano"},
                          Case{2, "Keys", "Other", "Keys > Other"}})
    {
        SCOPED_TRACE(std::to_string(c.sortKind) + " " + c.type + " / " + c.subtype);
        // The text depends on this field of the model and not on an argument, so it has to be set
        // before the call.
        model.primarySortKind = c.sortKind;
        PresetDataId preset;
        preset.type = c.type;
        preset.subtype = c.subtype;
        EXPECT_EQ(model.GetTypeDisplayText(preset), c.expected);
    }
}

TEST(BuiltInTypeOfSubtypeTest, EffectsUseTheirOwnLists)
{
    std::int32_t effect = 0;
    // 0 stands for nothing found, so the search begins at id 1. It ends at the first effect, and
    // the assertion below fails if there is none.
    for (std::uint32_t id = 1; id < kInstrumentCount && effect == 0; ++id)
    {
        if (GetInstrumentInfo(id).category == kCategoryEffect)
        {
            effect = static_cast<std::int32_t>(id);
        }
    }
    ASSERT_NE(effect, 0);
    // A subtype that only the effects list, and one that only the instruments list, knows.
    const auto onlyIn = [](const TypeSubtypeMap& own, const TypeSubtypeMap& other) -> std::pair<std::string, std::string> {
        for (const auto& [type, subtypes] : own)
        {
            for (const std::string& subtype : subtypes)
            {
                // A subtype known to both lists could not show which one was used, so only a name
                // missing from the other list will do.
                if (!FindTypeOfSubtype(other, subtype))
                {
                    return {type, subtype};
                }
            }
        }
        // Two empty strings report that no such subtype exists; the assertions below stop the test
        // in that case.
        return {};
    };
    const auto [effectType, effectSubtype] = onlyIn(EffectTypeSubtypes(), InstrumentTypeSubtypes());
    const auto [instrumentType, instrumentSubtype] = onlyIn(InstrumentTypeSubtypes(), EffectTypeSubtypes());
    ASSERT_FALSE(effectSubtype.empty());
    ASSERT_FALSE(instrumentSubtype.empty());
    EXPECT_EQ(FindBuiltInTypeOfSubtype(effect, effectSubtype), std::optional<std::string>(effectType));
    // An effect does not fall back to the instruments' list when its own has no match, and the
    // same holds the other way round.
    EXPECT_EQ(FindBuiltInTypeOfSubtype(effect, instrumentSubtype), std::nullopt);
    EXPECT_EQ(FindBuiltInTypeOfSubtype(kProductInstrumentId, instrumentSubtype), std::optional<std::string>(instrumentType));
    EXPECT_EQ(FindBuiltInTypeOfSubtype(kProductInstrumentId, effectSubtype), std::nullopt);
    // Ids past the table use the instruments' lists.
    EXPECT_EQ(FindBuiltInTypeOfSubtype(static_cast<std::int32_t>(kInstrumentCount), instrumentSubtype),
              std::optional<std::string>(instrumentType));
}

// ---------------------------------------------------------------------------------------------
// Tags and playlists

TEST_F(TaxonomyRowsTest, TagRecordsAndTagsOfOnePreset)
{
    model.AddTag("b", "Bee", 2, true, "0000FF");
    model.AddTag("a", "Ay", 1, false, "00FF00");
    // The tag "b" was added first but comes back second, so the result does not follow the order
    // of insertion. With false, "a" is returned as well, although it was added with false as its
    // fourth argument.
    const std::vector<TagRecord> tags = model.GetTags(false);
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_EQ((std::vector<std::string>{tags[0].name, tags[0].displayName, tags[0].color}),
              (std::vector<std::string>{"a", "Ay", "00FF00"}));
    EXPECT_EQ((std::vector<std::string>{tags[1].name, tags[1].displayName, tags[1].color}),
              (std::vector<std::string>{"b", "Bee", "0000FF"}));

    PresetRowValues row;
    row.name = "P";
    row.instrumentId = kProductInstrumentId;
    row.filePath = "/p/two";
    const std::int32_t two = model.AddPreset(row);
    // The same values are reused with another path, so the two presets can only be told apart by
    // path.
    row.filePath = "/p/none";
    model.AddPreset(row);
    for (const char* tag : {"a", "b"})
    {
        db.execute(SqlFragment("INSERT INTO Preset_Tags_V2 (preset_key, tag_key, date_added) VALUES (?, ?, '0')",
                               {std::int64_t{two}, KeyValue(model.GetTagKey(tag))}));
    }
    std::vector<std::string> ofTwo = model.GetTagsOfPreset("/p/two");
    // Sorted first because the test does not rely on the order in which the tags of a preset come
    // back.
    std::sort(ofTwo.begin(), ofTwo.end());
    EXPECT_EQ(ofTwo, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(model.GetTagsOfPreset("/p/none").empty());
}

TEST_F(TaxonomyRowsTest, DeletingAPlaylistClearsItsPresetsOnly)
{
    model.AddPlaylist("Live", "73", 0);
    model.AddPlaylist("Studio", "73", 1);
    const std::string live = model.GetPlaylistKey("Live", "73");
    const std::string studio = model.GetPlaylistKey("Studio", "73");
    ASSERT_FALSE(live.empty());
    ASSERT_FALSE(studio.empty());
    // Both playlists get a song of the same name, so deleting has to go by the playlist's key and
    // not by the title.
    model.AddSong(live, "Intro", 0);
    model.AddSong(studio, "Intro", 0);
    // The preset keys 1 to 3 are plain numbers without preset rows; they only show which links
    // survive.
    for (const auto& [preset, playlist] : std::vector<std::pair<std::int64_t, std::string>>{{1, live}, {2, live}, {3, studio}})
    {
        db.execute(SqlFragment("INSERT INTO Playlist_Presets (preset_key, playlist_key, song_key, uuid) VALUES (?, ?, 0, 'u')",
                               {preset, KeyValue(playlist)}));
    }
    model.DeletePlaylist(live);
    EXPECT_EQ(Rows(db, "SELECT preset_key FROM Playlist_Presets"), (Table{{"3"}}));
    EXPECT_EQ(Rows(db, "SELECT name FROM Playlists_V2"), (Table{{"Studio"}}));
    // Of the two songs one is left: the deleted playlist took its own along.
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM Playlist_Songs"), 1);
    model.ClearPlaylistPresets(studio);
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM Playlist_Presets"), 0);
}

// ---------------------------------------------------------------------------------------------
// Result list stepping

// Rows: 0 no path; 1 and 2 the same bank and name; 3 instrument 0; 4 no path; 5 loadable.
class ResultSteppingTest : public ::testing::Test
{
protected:
    // The tests name these rows by position, so adding or moving one changes the expected indexes
    // below.
    void SetUp() override
    {
        Add("B", "C", "", 73);
        Add("B", "A", "/a1", 73);
        Add("B", "A", "/a2", 73);
        Add("B", "Z", "/z", 0);
        Add("B", "D", "", 73);
        Add("B", "E", "/e", 73);
    }
    void Add(const std::string& bank, const std::string& name, const std::string& path, std::int32_t id)
    {
        // emplace_back returns the new row, which Assign then fills. Only bank, name, path and
        // instrument id vary; the rest is neutral.
        model.results.emplace_back().Assign(bank, name, "", "", 0, id, 0, 0, 0, 0, "", "", "", false, false, false, 0, 0,
                                            path, "", false, "");
    }
    TempTree tree;
    PresetBrowserModel model{tree.Path("db.db3"), {}};
};

TEST_F(ResultSteppingTest, FindUsesAMatchingHint)
{
    PresetDataId wanted;
    wanted.pack = "B";
    wanted.name = "A";
    // Rows 1 and 2 both match, so a hint of 1 or 2 is returned as it is. Hint 0 points to "C",
    // which does not match, and -1, 6 and -7 lie outside the list; these fall back to a search
    // from the start, which finds row 1.
    for (const auto& [hint, expected] : std::vector<std::pair<std::int32_t, std::int32_t>>{
             {2, 2}, {1, 1}, {0, 1}, {-1, 1}, {6, 1}, {-7, 1}})
    {
        EXPECT_EQ(model.FindResultIndex(wanted, hint), expected) << "hint " << hint;
    }
    wanted.pack = "other";
    // Row 2 has the right name but another bank, so the hint is refused and the search finds
    // nothing either.
    EXPECT_EQ(model.FindResultIndex(wanted, 2), -1);
    model.results.clear();
    // With an empty list even hint 0 is out of range and must not be used to read a row.
    EXPECT_EQ(model.FindResultIndex(wanted, 0), -1);
}

TEST_F(ResultSteppingTest, NextAndPreviousStopAtTheFirstRowWithAPath)
{
    struct Case
    {
        bool next;
        std::int32_t start;
        std::int32_t made; // the row made current, -1 for none
    };
    // The start row itself is the first candidate: previous from 5 gives 5. Rows without a path
    // are passed over, so next goes from 0 to 1 and from 4 to 5. Row 3 has a path but instrument
    // 0, so the search ends there with no selection: previous from 4 does not go on to row 2. A
    // start outside 0 to 5 selects nothing.
    const std::vector<Case> cases{
        {true, -1, -1}, {true, 0, 1}, {true, 3, -1}, {true, 4, 5}, {true, 6, -1}, {true, 99, -1},
        {false, -1, -1}, {false, 6, -1}, {false, 99, -1}, {false, 0, -1}, {false, 3, -1}, {false, 4, -1},
        {false, 5, 5}, {false, 2, 2}, {false, 1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.next ? "next" : "previous") + " from " + std::to_string(c.start));
        // Markers that no selection would produce: 42 is past the six rows, and neither "/before"
        // nor "before" occurs in them. They are set again for each case, so a change cannot carry
        // over.
        model.currentIndex = 42;
        model.currentPath = "/before";
        model.currentPreset = PresetDataId();
        model.currentPreset.name = "before";
        model.pendingSelection = 7;
        if (c.next)
        {
            model.SelectNextResult(c.start);
        }
        else
        {
            model.SelectPreviousResult(c.start);
        }
        if (c.made < 0)
        {
            // When no row is chosen, nothing may change, and a pending selection stays pending.
            EXPECT_EQ(model.currentIndex, 42);
            EXPECT_EQ(model.currentPath, "/before");
            EXPECT_EQ(model.currentPreset.name, "before");
            EXPECT_EQ(model.pendingSelection, 7);
        }
        else
        {
            const ResultRow& row = model.results[static_cast<std::size_t>(c.made)];
            EXPECT_EQ(model.currentIndex, c.made);
            EXPECT_EQ(model.currentPath, row.filePath);
            EXPECT_EQ(model.currentPreset.name, row.preset.name);
            EXPECT_EQ(model.currentPreset.instrumentId, row.preset.instrumentId);
            // Making a row current also settles the pending selection, which goes from 7 to -1.
            EXPECT_EQ(model.pendingSelection, -1);
        }
    }
}

} // namespace
} // namespace Corvane::JuceCorvaneLib
