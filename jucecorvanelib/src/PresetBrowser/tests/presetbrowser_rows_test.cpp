/*
 * Drives the preset browser's model against a database file in a temporary folder and compares
 * what was stored with what was asked for. The fixture tests write through the model and read back
 * with plain SQL on the same database object, so they check columns and row counts as well as
 * return values. The later tests take the pieces a search is made of: name checks, SQL text
 * builders, the callbacks that turn rows into structs by column position, and stepping through the
 * result list. Numeric keys use 0 for "no row", and keys passed as text use the empty string.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "basictools/tests/helpers/CExceptionCheck.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"
#include "helpers/DbTestHelpers.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetTaxonomy.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserConstants.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserModel.h"

namespace Corvane::JuceCorvaneLib
{
namespace
{
using Testing::Count;
using Testing::Rows;
using Testing::Single;

// Gives every test its own folder and database, so row counts and first keys can be stated as
// plain numbers. The members depend on their order: tree must exist before model opens a file in
// it, and is destroyed after model; db refers into model.
class PresetRowsTest : public ::testing::Test
{
protected:
    TempTree tree;
    PresetBrowserModel model{tree.Path("db.db3"), {}};
    // Borrowed from the model, not a second database object, so raw SQL and model calls in a test
    // act on the same data.
    Database& db = model.GetDatabase();

    // Fills in the smallest row the tests need. It also writes to the database: the first call
    // creates the user pack "Bank" (false means not factory), so a test that counts packs has to
    // reckon with that row.
    PresetRowValues Preset(const std::string& name, const std::string& path)
    {
        PresetRowValues v;
        v.name = name;
        v.filePath = path;
        v.instrumentId = kProductInstrumentId;
        v.packKey = model.GetOrAddPackKey("Bank", false);
        return v;
    }
};

// Each entry aims at a different way of mangling text: quotes that end an SQL string, a complete
// injected statement, the LIKE wildcards % and _, a backslash, multi-byte UTF-8, a text of 3000
// bytes, and a bare placeholder character.
const std::vector<std::string> kHostileTexts{
    "it's", "'); DROP TABLE Packs;--", "100%", "a_b", "back\\slash", "\xC3\xA9t\xC3\xA9 \xE2\x99\xAA", std::string(3000, 'L'),
    "\"double\"", "?"};

// Sends every text through each kind of name the model stores (pack, designer, artist, type,
// subtype, preset, comment, metadata, tag, playlist, song) and looks it up again. A value pasted
// into SQL instead of bound would break on at least one of them.
TEST_F(PresetRowsTest, HostileTextsComeBackExactly)
{
    // Raised before its first use, so it runs from 1. It keeps the paths apart and serves as the
    // position of the tag and the playlist.
    std::int32_t index = 0;
    for (const std::string& text : kHostileTexts)
    {
        // Cut to 40 bytes so that a failure on the 3000-letter text does not flood the output.
        SCOPED_TRACE(text.substr(0, 40));
        ++index;
        // The adding call returns a number and the finding call returns the same key as text, so
        // the two are compared through std::to_string here and for types and subtypes.
        const std::int32_t pack = model.GetOrAddPackKey(text, true);
        EXPECT_NE(pack, 0);
        EXPECT_EQ(model.GetPackKey(text, true), std::to_string(pack));
        EXPECT_NE(model.GetOrAddSoundDesignerKey(text), 0);
        EXPECT_NE(model.GetOrAddArtistKey(text), 0);
        const std::int32_t type = model.GetOrAddTypeKey(text);
        EXPECT_EQ(std::to_string(type), model.GetTypeKey(text));
        const std::int32_t subtype = model.GetOrAddSubtypeKey(text, text);
        EXPECT_EQ(std::to_string(subtype), model.GetSubtypeKey(text, text));

        // The index in front keeps two texts from sharing a path, which would update one row
        // instead of adding another. The text is cut to 100 bytes because a 3000-byte file name
        // exceeds what common file systems accept.
        PresetRowValues v = Preset(text, tree.Path("p/" + std::to_string(index) + text.substr(0, 100)));
        v.packKey = pack;
        v.comment = text;
        v.metadata = {{text, text}};
        const std::int32_t key = model.AddPreset(v);
        // Stops the test here because everything below hangs on this key.
        ASSERT_NE(key, 0);
        EXPECT_EQ(model.GetPresetKeyIdFromPath(v.filePath), std::to_string(key));
        PresetDataId identity;
        identity.name = text;
        identity.pack = text;
        identity.instrumentId = kProductInstrumentId;
        identity.isFactory = true;
        // The expected path is normalized as well: the entry with a backslash yields a path that
        // is stored with a forward slash, so comparing with the raw v.filePath would fail for it.
        EXPECT_EQ(model.GetPresetFilePath(identity, true), PresetBrowserModel::NormalizePresetPath(v.filePath));
        EXPECT_TRUE(model.PresetExistsInPack(identity, true));
        EXPECT_EQ(Rows(db, SqlFragment("SELECT comment FROM Preset_Id WHERE key_id = ?", {std::int64_t{key}})),
                  (std::vector<std::vector<std::string>>{{text}}));
        EXPECT_EQ(Rows(db, SqlFragment("SELECT name, value FROM Preset_Metadata WHERE preset_key = ?", {std::int64_t{key}})),
                  (std::vector<std::vector<std::string>>{{text, text}}));

        // The display name differs from the name on purpose. With equal texts the next check could
        // not tell whether the lookup returned the name or just echoed its argument.
        model.AddTag(text, "shown " + text, index, true, "FF0000");
        EXPECT_EQ(model.GetTagNameFromDisplayName("shown " + text), text);
        const std::string tagKey = model.GetTagKey(text);
        ASSERT_FALSE(tagKey.empty());
        // The link between preset and tag is written by hand, so the two readers below are tested
        // apart from any model call that assigns tags.
        db.execute(SqlFragment("INSERT INTO Preset_Tags_V2 (preset_key, tag_key, date_added) VALUES (?, ?, '0')",
                               {std::int64_t{key}, KeyValue(tagKey)}));
        // Both lookups get the raw path, not the normalized one, so they must bring it to the
        // stored form themselves. The single form returns a list, the form for several paths a
        // set.
        EXPECT_EQ(model.GetTagsOfPreset(v.filePath), std::vector<std::string>{text});
        EXPECT_EQ(model.GetTagsOfPresets({v.filePath}), std::set<std::string>{text});

        // A playlist is found by its name together with the instrument key as text, here "73".
        // Songs are then added by the playlist's own key.
        model.AddPlaylist(text, "73", index);
        const std::string playlist = model.GetPlaylistKey(text, "73");
        ASSERT_FALSE(playlist.empty());
        model.AddSong(playlist, text, 1);
        EXPECT_TRUE(model.SongExists(text, "73", text));
        EXPECT_FALSE(model.GetSongKey(playlist, text).empty());
    }
    // Guards against a text that ran as SQL, such as the one that drops Packs. The number is the
    // schema's table count, so a change that adds or removes a table has to change it here too.
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'"), 37);
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM Preset_Id"), static_cast<std::int64_t>(kHostileTexts.size()));
}

// Keys travel as text, so a text that merely starts with digits must not be read as the number in
// front. "1a" taken as 1 would hit the one preset that exists.
TEST_F(PresetRowsTest, KeyTextsThatAreNoNumbersFindNothing)
{
    LogCapture log(tree.Path("log.conf"), {"database"});
    const std::int32_t key = model.AddPreset(Preset("A", "/presets/a"));
    // The test proves something only if the preset has key 1, since "1a", "1 OR 1=1" and the DROP
    // text all begin with that number.
    ASSERT_EQ(key, 1);
    for (const char* bad : {"1a", "12a", "1 OR 1=1", "", "1; DROP TABLE Preset_Id"})
    {
        SCOPED_TRACE(bad);
        model.SetPresetFavorite(bad, true);
        model.SetPresetsFavorite({bad}, true);
        model.RemovePreset(bad, true);
        // The update carries a new name as well, so a key that was wrongly accepted could show up
        // in the name column as well as in the favorite flag.
        PresetRowUpdate update;
        update.presetKey = bad;
        update.name = "changed";
        model.UpdatePreset(update);
        EXPECT_EQ(model.GetSongKey(bad, "x"), "");
        EXPECT_TRUE(model.GetPlaylistNames(bad).empty());
    }
    // One row is left with its old name and favorite still 0: none of the calls renamed, marked or
    // removed it.
    EXPECT_EQ(Rows(db, "SELECT name, favorite FROM Preset_Id"), (std::vector<std::vector<std::string>>{{"A", "0"}}));
    // The bad keys must be turned away without a failed statement. Reaching the database and
    // failing there would leave this text in the log.
    EXPECT_FALSE(log.Contains("query failed"));
}

// A preset file is identified by its path, so two spellings of one path must lead to one row and
// one key.
TEST_F(PresetRowsTest, OnePathFormAndOneKeyPerFile)
{
    // The file has to exist on disk: the "." and ".." parts are resolved for a real path, while a
    // path to nothing keeps its text, as checked further down.
    tree.Touch("presets/Bank/a.preset");
    const std::string canonical = tree.Path("presets/Bank/a.preset");
    const std::string roundabout = tree.Path("presets/./Bank/../Bank/a.preset");
    const std::int32_t first = model.AddPreset(Preset("A", canonical));
    // Makes another row refer to the key before the preset is stored again. A second store that
    // handed out a new key would leave this link pointing at the old one.
    db.execute(SqlFragment("INSERT INTO Preset_Tags_V2 (preset_key, tag_key, date_added) VALUES (?, 1, '0')", {std::int64_t{first}}));
    const std::int32_t second = model.AddPreset(Preset("A2", roundabout));
    // The second AddPreset updates in place: same key, still one row, and the name changes from
    // "A" to "A2".
    EXPECT_EQ(first, second);
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM Preset_Id"), 1);
    EXPECT_EQ(Single(db, "SELECT name FROM Preset_Id"), "A2");
    EXPECT_EQ(model.GetPresetKeyIdFromPath(roundabout), std::to_string(first));
    // A path that does not exist keeps its text, with forward slashes.
    EXPECT_EQ(PresetBrowserModel::NormalizePresetPath("/no/such\\dir/x"), "/no/such/dir/x");
    // Backslashes turn into slashes and the drive letter is raised, so "c:" and "C:" do not count
    // as two places.
    EXPECT_EQ(PathToGenericString("c:\\Presets\\x.rezed", false), "C:/Presets/x.rezed");
}

// StorePresetRecord takes names instead of keys and creates the taxonomy rows it needs on the way.
// Storing to the same path again must keep the key and must not bring back a preset that was
// hidden.
TEST_F(PresetRowsTest, StoringARecordTwiceUpdatesOneRowAndKeepsHidden)
{
    PresetDataId record;
    record.name = "Grand";
    record.pack = "Bank";
    record.instrumentId = kProductInstrumentId;
    record.soundDesigner = "Sam";
    record.type = "Keys";
    record.subtype = "Other";
    record.metadata = {{"k", "v"}};
    // Three entries but two distinct names: "Dark" stands under both groups, which gives the count
    // of 2 below.
    record.characteristics = {{"Mood", {"Dark", "Warm"}}, {"Style", {"Dark"}}};
    const std::int32_t key = model.StorePresetRecord(record, "/p/grand", 5);
    ASSERT_NE(key, 0);
    // Hides the row behind the record's back. The record itself still says visible, so the 1 read
    // back later can only come from the stored row.
    db.execute("UPDATE Preset_Id SET hide_in_browser = 1");
    record.comment = "second";
    EXPECT_EQ(model.StorePresetRecord(record, "/p/grand", 6), key);
    EXPECT_EQ(Rows(db, "SELECT key_id, comment, time_last_save, hide_in_browser FROM Preset_Id"),
              (std::vector<std::vector<std::string>>{{std::to_string(key), "second", "6", "1"}}));
    // Names are unique over all groups: "Dark" stays under the group that got it first.
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM Characteristics"), 2);
    // The caches are keyed by what makes a row unique: characteristics by name and group, banks by
    // name and factory flag, sound designers by name alone.
    const TaxonomyKeyCache cache = model.LoadKeyCaches();
    EXPECT_EQ(cache.characteristics.count({"Dark", "Mood"}), 1u);
    EXPECT_EQ(cache.banks.count({"Bank", false}), 1u);
    EXPECT_EQ(cache.soundDesigners.at("Sam") != 0, true);

    // The call sets the complete list of links and does not add to the present one. Two names give
    // two rows, and the empty map that follows clears them to 0.
    model.LinkPresetToCharacteristics(std::to_string(key), {{"Mood", {"Dark", "Warm"}}}, cache.characteristics);
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM Preset_Characteristics"), 2);
    model.LinkPresetToCharacteristics(std::to_string(key), {}, cache.characteristics);
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM Preset_Characteristics"), 0);

    // The metadata pair "k" and "v" came in with the record, so the second count shows that
    // removal also reaches the dependent table.
    model.RemovePreset(std::to_string(key), true);
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM Preset_Id"), 0);
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM Preset_Metadata"), 0);
}

// Linking is not all or nothing. When a name is missing, the old links are already gone and the
// types handled before the gap stay linked.
TEST_F(PresetRowsTest, AMissingCharacteristicStopsTheLinkAfterTheTypesBeforeIt)
{
    PresetDataId record;
    record.name = "Grand";
    record.pack = "Bank";
    record.instrumentId = kProductInstrumentId;
    record.characteristics = {{"Mood", {"Dark"}}, {"Tone", {"Soft"}}};
    const std::string key = std::to_string(model.StorePresetRecord(record, "/p/grand", 5));
    const TaxonomyKeyCache cache = model.LoadKeyCaches();
    model.LinkPresetToCharacteristics(key, record.characteristics, cache.characteristics);
    // Starts from two links, so that the single one left at the end shows "Soft" was removed and
    // not merely never added.
    ASSERT_EQ(Count(db, "SELECT COUNT(*) FROM Preset_Characteristics"), 2);

    // Opened only now, so that the count of exactly one error belongs to the next call.
    LogCapture log(tree.Path("log.conf"), {"database"});
    // Types run in name order: "Mood" is linked, "Style" lacks "Nope", "Tone" is never reached.
    model.LinkPresetToCharacteristics(key, {{"Mood", {"Dark"}}, {"Style", {"Nope"}}, {"Tone", {"Soft"}}},
                                      cache.characteristics);
    // Read through the join to get names: "Dark" was linked again, "Soft" lost its old link and
    // was not reached for a new one.
    EXPECT_EQ(Rows(db, "SELECT c.name FROM Preset_Characteristics pc INNER JOIN Characteristics c "
                       "ON c.key_id = pc.characteristic_key"),
              (std::vector<std::vector<std::string>>{{"Dark"}}));
    EXPECT_EQ(log.CountMessage("database", CLog::kError, "Some characteristics are missing in the database"), 1u);
}

// The list is the union of subtypes that presets use for the type and the built-in ones, without
// duplicates and sorted without regard to case.
TEST_F(PresetRowsTest, SubtypeNamesMergeTheUsedAndTheBuiltInOnesIgnoringCase)
{
    // Creates type and subtype first, because the preset row refers to them by key. The subtype
    // belongs to its type, so the same subtype name under another type is a separate entry.
    const auto withSubtype = [&](const std::string& name, const std::string& subtype, const std::string& type) {
        PresetRowValues v = Preset(name, "/p/" + name);
        v.typeV2Key = model.GetOrAddTypeKey(type);
        v.subtypeV2Key = model.GetOrAddSubtypeKey(subtype, type);
        model.AddPreset(v);
    };
    withSubtype("a", "Synth Organ", "Organ"); // also built in: listed once
    withSubtype("b", "bright organ", "Organ");
    withSubtype("c", "\xc3\x89lan", "Organ"); // a byte of 128 or more sorts first
    // An empty subtype must not show up as a blank line in the list.
    withSubtype("d", "", "Organ");
    withSubtype("e", "Other Pad", "Pad");
    // This subtype gets a row but no preset. It is absent from the expected list, so being in the
    // table is not enough; a preset has to use it.
    model.GetOrAddSubtypeKey("Unused Organ", "Organ");
    // "bright organ" stands before "Combo Organ", which plain byte order would reverse. "Synth
    // Organ" appears once although it is both used and built in, and "Other Pad" is left out
    // because its type is "Pad".
    EXPECT_EQ(model.GetSubtypeNames("Organ", kProductInstrumentId),
              (std::vector<std::string>{"\xc3\x89lan", "bright organ", "Combo Organ", "Pipe Organ", "Synth Organ",
                                        "Tonewheel Organ"}));
    // An effect takes the effects' built-in list; an instrument has no such type.
    EXPECT_EQ(model.GetSubtypeNames("Delay", 29),
              (std::vector<std::string>{"Analog Delay", "Creative Delay", "Digital Delay", "Doubler", "Looper",
                                        "M/S Delay", "Modulated Delay", "Multi-tap Delay", "Ping-Pong Delay",
                                        "Slap Delay", "Tape Delay"}));
    EXPECT_TRUE(model.GetSubtypeNames("Delay", kProductInstrumentId).empty());
}

// A new row takes the record's own hide-in-browser flag, not the converted-multi marker, and a
// playlist preset's row is hidden; a stored row takes the record's flag only when asked.
TEST_F(PresetRowsTest, ANewRowTakesTheRecordsHiddenFlag)
{
    PresetDataId record;
    record.name = "Grand";
    record.pack = "Bank";
    record.instrumentId = kProductInstrumentId;
    // Each record below is a copy of the plain one with a single flag changed, so the stored value
    // can be traced to that flag.
    PresetDataId converted = record;
    converted.auxFlag1 = true;
    model.StorePresetRecord(converted, "/p/converted", 7);
    PresetDataId hidden = record;
    // The function returns a reference into the record, which is why it can stand on the left of
    // an assignment.
    HiddenInBrowserFlag(hidden) = true;
    model.StorePresetRecord(hidden, "/p/hidden", 7);
    PresetDataId playlist = record;
    playlist.playlistPreset = 1;
    model.StorePresetRecord(playlist, "/p/playlist", 7);
    // The record's own flag was not set; the playlist marker alone makes the row hidden.
    EXPECT_EQ(Single(db, "SELECT hide_in_browser FROM Preset_Id WHERE file_path = '/p/playlist'"), "1");
    // Taken out again so that the comparisons below deal with two rows.
    db.execute("DELETE FROM Preset_Id WHERE file_path = '/p/playlist'");
    const auto flags = [&] { return Rows(db, "SELECT file_path, hide_in_browser FROM Preset_Id ORDER BY file_path"); };
    using Table = std::vector<std::vector<std::string>>;
    EXPECT_EQ(flags(), (Table{{"/p/converted", "0"}, {"/p/hidden", "1"}}));
    // Without the fourth argument the stored flag wins: the record says visible, yet "/p/hidden"
    // keeps its 1.
    model.StorePresetRecord(record, "/p/hidden", 8);
    EXPECT_EQ(flags(), (Table{{"/p/converted", "0"}, {"/p/hidden", "1"}}));
    // With false as the fourth argument the record's flag is written. The two calls flip both
    // rows, one from 1 to 0 and the other from 0 to 1, so both directions are covered.
    model.StorePresetRecord(record, "/p/hidden", 8, false);
    model.StorePresetRecord(hidden, "/p/converted", 8, false);
    EXPECT_EQ(flags(), (Table{{"/p/converted", "1"}, {"/p/hidden", "0"}}));
}

// An update carries columns that are written on every call and others that are touched on request.
// Mixing them up would wipe comments or favorites whenever a preset is merely saved again.
TEST_F(PresetRowsTest, MinimalUpdateWritesOnlyTheAlwaysColumns)
{
    PresetRowValues v = Preset("A", "/p/a");
    v.comment = "keep";
    v.favorite = true;
    v.instrumentVersion = "3";
    const std::int32_t key = model.AddPreset(v);
    PresetRowUpdate update;
    update.presetKey = std::to_string(key);
    // Save time, instrument and hidden flag go in without any request flag. The others read below
    // keep what AddPreset stored.
    update.timeLastSave = 9;
    update.instrumentId = 7;
    update.hidden = true;
    model.UpdatePreset(update);
    EXPECT_EQ(Rows(db, "SELECT name, comment, favorite, time_last_save, instrument_key, hide_in_browser, instrument_version, "
                       "file_path FROM Preset_Id"),
              (std::vector<std::vector<std::string>>{{"A", "keep", "1", "9", "7", "1", "3", "/p/a"}}));
    // The comment in the update is still empty. Once its flag is set, that empty text is written
    // over "keep", so the flag decides and not whether the text is empty.
    update.updateComment = true;
    model.UpdatePreset(update);
    EXPECT_EQ(Single(db, "SELECT comment FROM Preset_Id"), "");
}

// The swap stores the new value and hands the old one back through the same two variables. A
// return value of 0 means success, also when there was no old row.
TEST_F(PresetRowsTest, StatusSwapWithoutARow)
{
    std::string value = "1";
    std::uint64_t stamp = 99;
    // With no row stored, the caller's "1" and 99 come back as empty and 0, not left as they were.
    // The value "1" is still stored, as the next read shows.
    EXPECT_EQ(model.SwapUpdateStatus(value, stamp), 0);
    EXPECT_EQ(value, "");
    EXPECT_EQ(stamp, 0u);
    std::string stored;
    EXPECT_EQ(model.GetStatus("DBUpdate", stored, stamp), 0);
    EXPECT_EQ(stored, "1");
    // The time stamp is set at the moment of writing; the caller's 99 is not stored.
    EXPECT_GT(stamp, 1700000000u);
    value = "0";
    // The second swap finds a row: it puts in "0" and gives back the "1" from the first.
    EXPECT_EQ(model.SwapUpdateStatus(value, stamp), 0);
    EXPECT_EQ(value, "1");
    // A time stamp that is not a number must be reported as an error instead of being read as 0.
    db.execute("UPDATE Status SET timestamp = 'soon'");
    EXPECT_NE(model.GetStatus("DBUpdate", stored, stamp), 0);
}

// Item positions in the featured file count from 1, and an item whose preset is not in the
// database still uses up its number.
TEST_F(PresetRowsTest, FeaturedPositionsCountEveryItem)
{
    // Item paths in the file are relative to the presets folder, so the presets are stored under
    // that folder to be found.
    const std::string folder = model.GetPresetsFolder().generic_string();
    model.AddPreset(Preset("One", folder + "/Factory/one"));
    model.AddPreset(Preset("Three", folder + "/Factory/three"));
    const std::string file = GetInstrumentName(kProductInstrumentId, true) + "/presets.featured.xml";
    tree.Touch(file, "<root><item path=\"/Factory/one\"/><item path=\"/Factory/missing\"/>"
                     "<item path=\"/Factory/three\"/></root>");
    LogCapture log(tree.Path("log.conf"), {"database"});
    // A missing preset does not make the load fail.
    EXPECT_TRUE(model.LoadFeaturedPresets(kProductInstrumentId));
    // Three items, the middle one unknown: "one" gets 1, "three" gets 3, and 2 stays unused.
    EXPECT_EQ(Rows(db, "SELECT featured_idx FROM Featured ORDER BY featured_idx"),
              (std::vector<std::vector<std::string>>{{"1"}, {"3"}}));
    EXPECT_TRUE(log.Contains("/Factory/missing from presets.featured.xml not found in db."));

    // An item that says ignore-not-existing="true" is not reported.
    tree.Touch(file, "<root><item path=\"/Factory/gone\" ignore-not-existing=\"true\"/>"
                     "<item path=\"/Factory/three\"/></root>");
    EXPECT_TRUE(model.LoadFeaturedPresets(kProductInstrumentId));
    EXPECT_FALSE(log.Contains("/Factory/gone from presets.featured.xml"));
    // One row and not three: each successful load replaces the former rows. "three" has 2 because
    // the unknown item before it took 1.
    EXPECT_EQ(Rows(db, "SELECT featured_idx FROM Featured"), (std::vector<std::vector<std::string>>{{"2"}}));

    // A file that cannot be parsed changes nothing; a bad item raises after the rows were deleted.
    tree.Touch(file, "<root><item path=");
    // The file breaks off inside a tag. The load returns false and the row from the previous load
    // stays.
    EXPECT_FALSE(model.LoadFeaturedPresets(kProductInstrumentId));
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM Featured"), 1);
    // Each pair is a broken item and a part of the error text it must raise. It is placed after a
    // valid item, so the count of 0 also shows that the valid one is not kept.
    for (const auto& [bad, error] :
         std::vector<std::pair<std::string, std::string>>{
             {"<item ignore-not-existing=\"true\"/>", "Attribute (path) required not defined"},
             {"<item path=\"/Factory/one\" ignore-not-existing=\"yes\"/>", "ignore-not-existing"}})
    {
        // Makes sure the table holds a row before the bad file is read. In the first round the
        // file is still the cut-off one and the old row survives; in the second it is the good
        // file from the end of the first.
        model.LoadFeaturedPresets(kProductInstrumentId);
        tree.Touch(file, "<root><item path=\"/Factory/one\"/>" + bad + "</root>");
        try
        {
            model.LoadFeaturedPresets(kProductInstrumentId);
            // Reached only when nothing was thrown. It records a failure without leaving the test,
            // so the other case still runs.
            ADD_FAILURE() << "no error for " << bad;
        }
        catch (const std::exception& e)
        {
            EXPECT_NE(std::string(e.what()).find(error), std::string::npos) << e.what();
        }
        EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM Featured"), 0) << bad;
        // Loading a good file right after the exception shows that the failed load does not block
        // the next one.
        tree.Touch(file, "<root><item path=\"/Factory/one\"/></root>");
        EXPECT_TRUE(model.LoadFeaturedPresets(kProductInstrumentId));
    }
    EXPECT_FALSE(model.LoadFeaturedPresets(1)); // no file

    // A path without its leading "/" is still under the presets folder, and a preset listed
    // twice keeps both of its positions.
    tree.Touch(file, "<root><item path=\"Factory/three\"/><item path=\"/Factory/one\"/>"
                     "<item path=\"/Factory/three\"/></root>");
    EXPECT_TRUE(model.LoadFeaturedPresets(kProductInstrumentId));
    // Joined with the presets to show names beside positions; "Three" has two rows, so a preset's
    // key may occur more than once in Featured.
    EXPECT_EQ(Rows(db, "SELECT p.name, f.featured_idx FROM Featured f JOIN Preset_Id p ON p.key_id = f.preset_key "
                       "ORDER BY f.featured_idx"),
              (std::vector<std::vector<std::string>>{{"Three", "1"}, {"One", "2"}, {"Three", "3"}}));
}

// The third argument decides what happens when the row is missing: true gives 0 and adds nothing,
// false creates it.
TEST_F(PresetRowsTest, VariationKeys)
{
    // An instrument without variations ignores the index.
    EXPECT_EQ(model.GetOrAddVariationKey(3, kProductInstrumentId, true), 0);
    const std::int32_t key = model.GetOrAddVariationKey(3, kProductInstrumentId, false);
    EXPECT_NE(key, 0);
    // Asked for index 3, but stored as index 0 under the instrument's table name, since this
    // instrument has no variations to tell apart.
    EXPECT_EQ(Rows(db, "SELECT variation_idx, name FROM Variations"),
              (std::vector<std::vector<std::string>>{{"0", GetInstrumentTableName(kProductInstrumentId)}}));
    // Finding an existing row also brings its name up to date: the lookup returns the same key and
    // "renamed" is gone afterwards.
    db.execute("UPDATE Variations SET name = 'renamed'");
    EXPECT_EQ(model.GetOrAddVariationKey(0, kProductInstrumentId, true), key);
    EXPECT_EQ(Single(db, "SELECT name FROM Variations"), GetInstrumentTableName(kProductInstrumentId));
    // Instruments with a variation list: out of range gives the default key, no statement.
    for (std::int32_t id = 1; id < static_cast<std::int32_t>(kInstrumentCount); ++id)
        if (const VariationInfo* info = FindVariationInfo(id))
        {
            // Tests both edges: -1 is just below the range, and names.size() is one past the last
            // valid index. Both give key 1. The loop stops at the first instrument that has a
            // list.
            EXPECT_EQ(model.GetOrAddVariationKey(-1, static_cast<std::uint32_t>(id), true), 1);
            EXPECT_EQ(model.GetOrAddVariationKey(static_cast<std::int32_t>(info->names.size()), static_cast<std::uint32_t>(id), true), 1);
            break;
        }
    // The row is created with an empty name and zeros for version and category.
    model.AddInstrumentSet({200});
    EXPECT_EQ(Rows(db, "SELECT name, version, category_id FROM Instruments WHERE key_id = 200"),
              (std::vector<std::vector<std::string>>{{"", "0", "0"}}));
}

// Shows where taxonomy tables differ: packs are told apart by name and factory flag, subtypes
// belong to a type, and empty names are not treated alike everywhere.
TEST_F(PresetRowsTest, TaxonomyBatchesAndPacks)
{
    EXPECT_NE(model.GetOrAddPackKey("Same", false), model.GetOrAddPackKey("Same", true));
    // An empty pack name means "no pack" and yields key 0.
    EXPECT_EQ(model.GetOrAddPackKey("", false), 0);
    model.AddArtists({""});
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM Artists"), 0);
    // Unlike artists, an empty sound designer does get a row, hence 0 above and 1 here.
    model.AddSoundDesigners({""});
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM Sound_Designers"), 1);
    model.AddTypes({"Keys", "Pads"});
    model.AddSubtypes({{"Soft", "Keys"}, {"Wide", "Pads"}});
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM Subtypes_V2"), 2);
    // With a type that has no row, the lookup gives an empty key even though "Soft" exists under
    // "Keys".
    EXPECT_EQ(model.GetSubtypeKey("Soft", "Unknown"), "");
    model.AddPacks({{"P1", false}, {"P1", true}});
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM Packs WHERE name = 'P1'"), 2);
    // Renaming goes by name alone, so the user pack and the factory pack called "P1" both become
    // "P2".
    model.RenamePack("P1", "P2");
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM Packs WHERE name = 'P2'"), 2);
}

// Follows presets through marking, lookup by identity, removal and moving. An identity is name,
// pack and instrument, with the factory flag as an optional fourth part.
TEST_F(PresetRowsTest, FavoritesPathsAndRelativePaths)
{
    const std::string folder = model.GetPresetsFolder().generic_string();
    const std::int32_t a = model.AddPreset(Preset("A", folder + "/User/Bank/a"));
    const std::int32_t b = model.AddPreset(Preset("B", folder + "/User/Bank/b"));
    model.SetPresetsFavorite({std::to_string(a), std::to_string(b)}, true);
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM Preset_Id WHERE favorite = 1"), 2);
    model.SetPresetFavorite(std::to_string(a), false);
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM Preset_Id WHERE favorite = 1"), 1);
    // An empty list means no presets, not all of them: the favorite of "B" stays.
    model.SetPresetsFavorite({}, false);
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM Preset_Id WHERE favorite = 1"), 1);

    // The factory flag of an identity counts only when asked to match it.
    PresetRowValues factory = Preset("F", folder + "/Factory/Bank/f");
    // The factory flag sits on the pack, so a factory preset is made by pointing the row at the
    // factory pack "Bank" instead of the user one.
    factory.packKey = model.GetOrAddPackKey("Bank", true);
    model.AddPreset(factory);
    PresetDataId user;
    user.name = "F";
    user.pack = "Bank";
    user.instrumentId = kProductInstrumentId;
    // The identity says user preset, the row says factory. With false as the second argument the
    // lookup ignores that difference; with true it finds nothing until isFactory is set.
    EXPECT_EQ(model.GetPresetFilePath(user, false), folder + "/Factory/Bank/f");
    EXPECT_TRUE(model.PresetExistsInPack(user, false));
    EXPECT_EQ(model.GetPresetFilePath(user, true), "");
    EXPECT_FALSE(model.PresetExistsInPack(user, true));
    user.isFactory = true;
    EXPECT_TRUE(model.PresetExistsInPack(user, true));
    // The preset and bank names match in their letter case too.
    for (const auto& [name, pack] : {std::pair<const char*, const char*>{"f", "Bank"}, {"F", "bank"}})
    {
        PresetDataId other = user;
        other.name = name;
        other.pack = pack;
        EXPECT_FALSE(model.PresetExistsInPack(other, false)) << name << " in " << pack;
    }

    // Removing a preset removes every row that refers to it.
    const std::string key = model.GetPresetKeyIdFromPath(folder + "/Factory/Bank/f");
    // These dependent rows are written by hand, so the removal below has something to clean up in
    // each table. Tag 900 is created before the link that refers to it.
    db.execute("INSERT INTO Preset_ProductIds (preset_key, product_id) VALUES (" + key + ", 5)");
    db.execute("INSERT INTO Tags_V2 (key_id, name) VALUES (900, 'T')");
    db.execute("INSERT INTO Preset_Tags_V2 (preset_key, tag_key, date_added) VALUES (" + key + ", 900, 'now')");
    model.SetPresetMetadata(key, {{"m", "v"}});
    model.RemovePreset(key, true);
    for (const char* table : {"Preset_ProductIds", "Preset_Tags_V2", "Preset_Metadata"})
        EXPECT_EQ(Count(db, std::string("SELECT COUNT(*) FROM ") + table), 0) << table;
    // A path without a row gives an empty key.
    EXPECT_EQ(model.GetPresetKeyIdFromPath(folder + "/Factory/Bank/f"), "");

    // Renaming changes name and path, and ChangePresetPath after it moves the path again. Both
    // keep the key, so rows that refer to the preset stay attached.
    model.RenamePresetAtPath(folder + "/User/Bank/a", "A2", folder + "/User/Bank/a2");
    EXPECT_EQ(model.GetPresetKeyIdFromPath(folder + "/User/Bank/a2"), std::to_string(a));
    model.ChangePresetPath(folder + "/User/Bank/a2", folder + "/User/Other/a2");
    EXPECT_EQ(model.GetPresetKeyIdFromPath(folder + "/User/Other/a2"), std::to_string(a));

    // The result has no leading slash. A path outside the presets folder gives an empty text.
    EXPECT_EQ(model.GetRelativePresetPath(folder + "/User/Bank/b"), "User/Bank/b");
    EXPECT_EQ(model.GetRelativePresetPath(folder + "x/User/Bank/b"), ""); // shares the prefix text only
    EXPECT_EQ(model.GetRelativePresetPath("/elsewhere/b"), "");

    PresetDataId hidden;
    hidden.name = "B";
    hidden.pack = "Bank";
    hidden.instrumentId = kProductInstrumentId;
    // Same name, pack and instrument as the existing "B" at another path. That is allowed because
    // rows are unique by path, and it forces the lookup to choose.
    model.AddPreset(Preset("B", folder + "/User/Bank/b-copy"));
    EXPECT_EQ(model.GetPresetFilePath(hidden, false), folder + "/User/Bank/b-copy"); // the last of two rows
    {
        // A hidden identity answers without a query.
        LogCapture log(tree.Path("log.conf"), {"database"});
        HiddenInBrowserFlag(hidden) = true;
        EXPECT_EQ(model.GetPresetFilePath(hidden, false), "");
        EXPECT_FALSE(log.Contains("[execute]"));
        HiddenInBrowserFlag(hidden) = false;
    }
    // Here the identity is visible again and the rows are hidden instead. Lookups skip hidden
    // rows, so neither the path nor the pack check finds the preset.
    db.execute("UPDATE Preset_Id SET hide_in_browser = 1");
    EXPECT_TRUE(model.GetPresetFilePath(hidden, false).empty());
    EXPECT_FALSE(model.PresetExistsInPack(hidden, false));
}

// Walks tags, playlists and songs through their life. Tags are unique by name and display name,
// playlists by name within an instrument, songs by name within a playlist.
TEST_F(PresetRowsTest, TagsPlaylistsAndSongs)
{
    const std::vector<std::string> defaults{"Red", "Orange", "Yellow", "Green", "Blue", "Purple", "Gray"};
    // Positions fall while i rises, from 10 for "Red" to 4 for "Gray", so sorting by position must
    // reverse the list. The condition i != 2 keeps "Yellow" out of the menu.
    for (std::size_t i = 0; i < defaults.size(); ++i)
        model.AddTag(defaults[i], defaults[i], static_cast<std::int32_t>(10 - i), i != 2, "FFFFFF");
    model.AddTag("Mine", "Mine", 20, true, "000000");
    model.AddTag("Other", "Mine", 21, true, "000000"); // display name taken: refused
    // Seven defaults plus "Mine"; "Other" is not stored. The menu has one fewer, as "Yellow" is
    // hidden.
    EXPECT_EQ(model.GetTags(false).size(), 8u);
    const auto menu = model.GetTags(true);
    ASSERT_EQ(menu.size(), 7u);
    EXPECT_EQ(menu.front().name, "Gray"); // idx order
    // Removes "Mine" and keeps the seven built-in colours, including the one that is not in the
    // menu.
    model.RemoveNonDefaultTags();
    EXPECT_EQ(model.GetTags(false).size(), 7u);
    // Changes the display name while the name stays "Red", so the tag can still be looked up by
    // it. The same call takes it out of the menu.
    model.UpdateTag(model.GetTagKey("Red"), "Red", "Rouge", 1, false, "FF0000");
    EXPECT_EQ(model.GetTagNameFromDisplayName("Rouge"), "Red");
    EXPECT_EQ(model.GetTags(true).size(), 5u); // Yellow and Red hidden
    model.SetTagShowInMenu(model.GetTagKey("Red"), true);
    EXPECT_EQ(model.GetTags(true).size(), 6u);

    model.AddPlaylist("Live", "73", 2);
    // Sets a known time stamp, so that a second add that wrote to the row would be noticed.
    db.execute("UPDATE Playlists_V2 SET last_change = '5'");
    const std::string firstKey = model.GetPlaylistKey("Live", "73");
    model.AddPlaylist("Live", "73", 5); // kept as first added: key, index and time stamp
    EXPECT_EQ(Rows(db, "SELECT key_id, idx, last_change FROM Playlists_V2"),
              (std::vector<std::vector<std::string>>{{firstKey, "2", "5"}}));
    // The same playlist name under another instrument key is a playlist of its own.
    model.AddPlaylist("Live", "60", 1);
    model.AddPlaylist("Early", "73", 3);
    // Index order, which here is not the order of the names.
    EXPECT_EQ(model.GetPlaylistNames("73"), (std::vector<std::string>{"Live", "Early"}));
    db.execute("UPDATE Playlists_V2 SET last_change = '0'");
    // Takes a name without an instrument, so both "Live" playlists get a new time stamp and
    // "Early" keeps its 0.
    model.TouchPlaylist("Live");
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM Playlists_V2 WHERE last_change != '0'"), 2);

    const std::string live = model.GetPlaylistKey("Live", "73");
    model.AddSong(live, "Intro", 0);
    // Adding a song again does not make a second row; the query after the rename finds one.
    model.AddSong(live, "Intro", 3);
    EXPECT_TRUE(model.SongExists("Live", "73", "Intro"));
    // The "Live" playlist of key "60" has no songs, so matching by playlist name alone would give
    // the wrong answer here.
    EXPECT_FALSE(model.SongExists("Live", "60", "Intro"));
    model.RenameSong(live, "Intro", "Opener");
    model.SetSongIndex(live, "Opener", 4);
    EXPECT_EQ(Rows(db, "SELECT name, idx FROM Playlist_Songs"), (std::vector<std::vector<std::string>>{{"Opener", "4"}}));
    EXPECT_EQ(model.GetSongKey(live, ""), "");
    // Deleting a playlist takes its songs along, so none are left pointing at a missing playlist.
    model.DeletePlaylist(live);
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM Playlist_Songs"), 0);
    EXPECT_EQ(model.GetPlaylistNames("73"), std::vector<std::string>{"Early"});
}

// Covers turning instrument names into keys and rows, then the clean-up of taxonomy rows that no
// preset refers to.
TEST_F(PresetRowsTest, InstrumentsAndUnusedRows)
{
    const std::string name = GetInstrumentName(kProductInstrumentId, true);
    {
        LogCapture log(tree.Path("log.conf"), {"database"});
        // An empty list does nothing at all, not even a log line.
        model.AddInstruments({});
        EXPECT_TRUE(model.instrumentKeys.empty());
        EXPECT_EQ(log.LineCount(), 0u);

        // Known by its display name, unknown, known under an alternative name, named twice.
        const std::string organ = GetInstrumentName(11, true);
        model.AddInstruments({name, "No Such Instrument", organ, name});
        // Keys come out in the order of the input and keep duplicates, while the unknown name
        // leaves no gap. The table below still has one row per instrument.
        EXPECT_EQ(model.instrumentKeys, (std::vector<std::string>{"73", "11", "73"}));
        EXPECT_EQ(Rows(db, "SELECT key_id, name, display_name, version, category_id FROM Instruments ORDER BY key_id"),
                  (std::vector<std::vector<std::string>>{
                      {"11", organ, "Cathedrix", "1", std::to_string(GetInstrumentInfo(11).category)},
                      {"73", name, GetInstrumentTableName(kProductInstrumentId),
                       std::to_string(GetInstrumentInfo(kProductInstrumentId).version),
                       std::to_string(GetInstrumentInfo(kProductInstrumentId).category)}}));
        EXPECT_TRUE(log.HasMessage("database", CLog::kNotice, "Adding Instruments : "));
        EXPECT_TRUE(
            log.HasMessage("database", CLog::kNotice, "No valid instrument id found for instrument: No Such Instrument"));
        EXPECT_TRUE(log.HasMessage("database", CLog::kNotice, "-> success"));
    }
    model.AddInstruments({name});
    // States what the next check relies on: instrument 34 has version 0. If the table changes,
    // this fails first and says why.
    ASSERT_EQ(GetInstrumentInfo(34).version, 0);
    // Adding an instrument of version 0 raises an error. The check covers both the message and the
    // source location it carries.
    ExpectLocatedText(CExceptionCheckDetail::Text([&] { model.AddInstruments({GetInstrumentName(34, false)}); },
                                                  "ERROR: Instrument major version will never be 0"),
                      "ERROR: Instrument major version will never be 0",
                      "jucecorvanelib/src/PresetBrowser/PresetBrowserModel");
    // The extra condition narrows the rows deleted; an empty key column means "key_id".
    model.GetOrAddSoundDesignerKey("Unused");
    model.GetOrAddSoundDesignerKey("Kept");
    // "Kept" is just as unused as "Unused", but the bound condition spares it. The next call
    // without a condition removes it too.
    model.DeleteUnusedRows("Sound_Designers", "sound_designer", "Preset_Id", SqlFragment("name = ?", {std::string("Unused")}));
    EXPECT_EQ(Rows(db, "SELECT name FROM Sound_Designers"), (std::vector<std::vector<std::string>>{{"Kept"}}));
    model.DeleteUnusedRows("Sound_Designers", "sound_designer", "Preset_Id");
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM Sound_Designers"), 0);
    LogCapture log(tree.Path("log.conf"), {"database"});
    // A table name cannot be bound as a value in SQL, so it has to be checked as text. This one is
    // refused with a log entry, and Packs is still there.
    model.DeleteUnusedRows("Sound_Designers; DROP TABLE Packs", "sound_designer", "Preset_Id");
    EXPECT_TRUE(log.Contains("refused"));
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'Packs'"), 1);
}

// ---------------------------------------------------------------------------------------------
// Names, pieces, result list

TEST(PresetNamesTest, CodesAndMessages)
{
    // Code 2 stands for a space at the start, 3 for a dot at the end, 4 for a reserved device name
    // and 6 for a forbidden character. " ." gives 2, so the space is tested before the dot. Device
    // names end in one digit from 1 to 9 in any letter case, so "LPT10" and "COM0" pass. The text
    // with a zero byte is built with its length, as a plain literal would end at "a".
    const std::vector<std::pair<std::string, std::int32_t>> cases{
        {"", 1},   {" a", 2},  {"a.", 3},   {" .", 2},   {"lpt1", 4},  {"LPT10", 0},  {"CONSOLE", 0}, {"con.txt", 0},
        {"a/b", 6}, {"a\\b", 6}, {std::string("a\0b", 3), 6}, {"a\tb", 6}, {"\xC3\xA9t\xC3\xA9", 0}, {"Fine", 0},
        {"COM0", 0}, {"LPT0", 0}, {"Com3", 4}, {"lPt9", 4}};
    for (const auto& [name, code] : cases)
        EXPECT_EQ(CheckNameValidity(name), code) << name;
    // The second argument is the word for the thing being named. Codes 6 and 9 share the general
    // wording, and 0 gives an empty text because there is nothing to report.
    EXPECT_EQ(GetNameValidityMessage(5, "bank"), "This bank already exists.");
    EXPECT_EQ(GetNameValidityMessage(9, "bank"), "This bank name is not allowed.");
    EXPECT_EQ(GetNameValidityMessage(6, "preset"), "This preset name is not allowed.");
    EXPECT_EQ(GetNameValidityMessage(2, "preset"), "This preset name cannot start or end with a space.");
    EXPECT_EQ(GetNameValidityMessage(0, "preset"), "");
}

TEST(PresetQueryPiecesTest, ValueFreeTexts)
{
    // No instruments means no restriction. The condition is still an expression that is true for
    // every row, so it can be joined with others without a special case.
    auto filter = BuildInstrumentFilter({}, true);
    EXPECT_EQ(filter.with, "");
    EXPECT_EQ(filter.condition.text, "(0=0)");
    // Key 26 is matched together with mode 1, unlike an ordinary instrument key, which is compared
    // alone.
    filter = BuildInstrumentFilter({"26"}, true);
    EXPECT_EQ(filter.condition.text, "(pi.mode=1 AND pi.instrument_key=?)");
    // With several keys the numbers are listed in a WITH clause rather than bound. Key 28 is
    // dropped because the second argument asks to skip superseded instruments.
    filter = BuildInstrumentFilter({"73", "28"}, true);
    EXPECT_EQ(filter.with, "WITH insts_any AS (VALUES (73)) ");
    EXPECT_EQ(filter.condition.text, "(( (pi.instrument_key IN insts_any) ))");
    filter = BuildInstrumentFilter({"73", "26"}, true);
    EXPECT_EQ(filter.with, "WITH insts_any AS (VALUES (73)) , insts_multi AS (VALUES (26)) ");
    EXPECT_EQ(filter.condition.text, "(( (pi.instrument_key IN insts_any) OR (pi.mode=1 AND pi.instrument_key IN insts_multi) ))");
    // Keys that are not numbers are thrown out before any text is built. This matters because the
    // WITH clause holds the keys as literal text.
    filter = BuildInstrumentFilter({"1 OR 1=1", "x"}, true);
    EXPECT_EQ(filter.condition.text, "(0=0)");

    // One key: a superseded one is dropped only when asked; several superseded ones leave no filter.
    const std::vector<std::tuple<std::vector<std::string>, bool, std::string, std::vector<SqlValue>>> single{
        {{"73"}, true, "(pi.instrument_key=?)", {std::int64_t{73}}},
        {{"28"}, true, "(0=0)", {}},
        {{"28"}, false, "(pi.instrument_key=?)", {std::int64_t{28}}},
        {{"28", "28"}, true, "(0=0)", {}},
    };
    for (const auto& [keys, skip, condition, values] : single)
    {
        // The second argument is the same switch as above, so key 28 appears once with it on and
        // once with it off.
        filter = BuildInstrumentFilter(keys, skip);
        EXPECT_EQ(filter.with, "") << keys.size() << keys[0] << skip;
        EXPECT_EQ(filter.condition.text, condition) << keys.size() << keys[0] << skip;
        EXPECT_EQ(filter.condition.values, values) << keys.size() << keys[0] << skip;
    }
    filter = BuildInstrumentFilter({"73", "28"}, false);
    EXPECT_EQ(filter.with, "WITH insts_any AS (VALUES (73),(28)) ");

    // With the second argument true, the featured position leads and neither search rank nor
    // favorite appears, although the first and last arguments are true. The next case with that
    // argument false brings both back.
    EXPECT_EQ(BuildOrderByClause(true, true, 1, false, 0, false, true), " ORDER BY f.featured_idx DESC, LOWER(pi.name) ASC ");
    // The third argument is the main sort kind and the fifth the second one. Kind 7 yields no
    // expression, and the second kind is then not used on its own.
    EXPECT_EQ(BuildOrderByClause(false, false, 7, false, 3, false, false), "");
    EXPECT_EQ(BuildOrderByClause(true, false, 1, true, 3, false, true),
              " ORDER BY  cast(search_found as text) ASC,  favorite DESC, LOWER(pi.name) DESC , LOWER(sd.name) ASC ");
    // The text is put in lower case, wrapped in % signs and bound twice, once for the name and
    // once for the comment. A name match ranks 1, a comment match 2. The CASE has no ELSE, so a
    // row that matches neither gets NULL, which a search can filter out.
    const SqlFragment rank = BuildSearchRankColumn("O'Brien");
    EXPECT_EQ(
        rank.text,
        ", CASE WHEN LOWER(pi.name) LIKE ? THEN 1 WHEN LOWER(pi.comment) LIKE ? THEN 2 END search_found ");
    EXPECT_EQ(rank.values, (std::vector<SqlValue>{std::string("%o'brien%"), std::string("%o'brien%")}));
    EXPECT_TRUE(BuildSearchRankColumn("").empty());
    // Order and number of these columns are a contract with AppendResultRow, which reads them by
    // position. There are 26, with the artist at index 25; the search rank comes behind them as
    // one more, so it shifts nothing.
    const std::string columns =
        "SELECT DISTINCT(pi.key_id), pi.name AS pName, t.name AS typeName, p.name AS pkName, pi.key_id AS pKey, "
        "pi.file_path AS pPath, sd.name AS sdName, p.name AS packName, st.name AS subtypeName, i.name AS iName, "
        "pi.key_id AS pID, pi.instrument_key, pi.favorite, p.factory, pi.mode, f.featured_idx, v.variation_idx, "
        "pi.instrument_key_part1, pi.instrument_key_part2, v1.variation_idx, v2.variation_idx, pi.instrument_version, "
        "pi.instrument_version_part1, pi.instrument_version_part2, pi.sonarium_factory, a.name AS artistName";
    EXPECT_EQ(BuildResultSelectHead("").text, columns + " FROM Preset_Id pi ");
    // The head for "x" has the same text as the one for "O'Brien", since the search text is held
    // in the bound values.
    EXPECT_EQ(BuildResultSelectHead("x").text, columns + rank.text + " FROM Preset_Id pi ");
}

TEST(PresetQueryPiecesTest, SortExpressionsByKind)
{
    // The umbrella name comes from the instrument table at run time, so the expected text follows
    // a change there.
    const std::string umbrella = GetInstrumentTableName(kHostMultiInstrumentId) + " Factory";
    // Kinds outside 1 to 6 give an empty expression. Kind 4 sorts by the first part's variation
    // name if there is a first part, else the second part's, else the instrument's own name. Kind
    // 5 lets presets flagged as sonarium_factory sort under the umbrella name instead of their
    // pack.
    const std::vector<std::tuple<std::int32_t, bool, std::string>> cases{
        {0, false, ""},
        {1, true, "LOWER(pi.name) DESC "},
        {2, false, "LOWER(t.name), LOWER(st.name) ASC "},
        {2, true, "LOWER(t.name), LOWER(st.name) DESC "},
        {3, false, "LOWER(sd.name) ASC "},
        {4, true,
         "(CASE WHEN pi.instrument_key_part1 != 0 THEN LOWER(v1.name) ELSE (CASE WHEN "
         "pi.instrument_key_part2 != 0 "
         "THEN LOWER(v2.name) ELSE LOWER(i.name) END) END) DESC "},
        {5, false,
         "(CASE WHEN pi.sonarium_factory > 0 THEN LOWER('" + umbrella + "') ELSE LOWER(p.name) END) ASC "},
        {6, false, "f.featured_idx DESC, LOWER(pi.name) ASC "},
        {7, false, ""},
        {-1, true, ""},
    };
    for (const auto& [kind, descending, expected] : cases)
        EXPECT_EQ(GetSortExpression(kind, descending), expected) << kind << " " << descending;
}

// The callback gets a row as an array of C strings and trusts the column order of the select. The
// test checks the accepted widths, then every field, then null columns.
TEST(PresetResultRowTest, TakesRowsOfTwentySixToTwentyNineColumnsAndReadsEachColumn)
{
    TempTree tree;
    PresetBrowserModel model(tree.Path("db.db3"), {});
    // Column i holds a text of its own; 15 (the featured position) and 24 are set apart.
    std::vector<std::string> values(30);
    // Each text names its own column, so a field filled from the wrong position shows which one it
    // came from.
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = "c" + std::to_string(i);
    const std::vector<std::pair<int, std::string>> numbers{{4, "41"},  {11, "73"}, {12, "1"}, {13, "1"},
                                                           {14, "1"},  {15, "3"},  {16, "5"}, {17, "17"},
                                                           {18, "18"}, {19, "2"},  {20, "4"}, {24, "1"}};
    for (const auto& [column, text] : numbers)
        values[static_cast<std::size_t>(column)] = text;
    // Holds pointers into the strings of values, so values must stay alive and must not grow while
    // these are used.
    std::vector<char*> texts;
    for (std::string& v : values)
        texts.push_back(v.data());

    // 26 and 29 are the limits that are accepted, 25 and 30 the first ones refused. A refused row
    // leaves the list empty.
    for (const int columns : {25, 26, 29, 30})
    {
        model.ClearResults();
        AppendResultRow(&model, columns, texts.data(), nullptr);
        EXPECT_EQ(model.results.size(), columns >= 26 && columns <= 29 ? 1u : 0u) << columns;
    }
    // A missing target is ignored with 0. For a callback of this kind any other value would tell
    // SQLite to stop the query.
    EXPECT_EQ(AppendResultRow(nullptr, 26, texts.data(), nullptr), 0);

    model.ClearResults();
    AppendResultRow(&model, 26, texts.data(), nullptr);
    ASSERT_EQ(model.results.size(), 1u);
    const ResultRow& row = model.results[0];
    const PresetDataId& p = row.preset;
    EXPECT_EQ(p.name, "c1");
    EXPECT_EQ(p.type, "c2");
    EXPECT_EQ(p.pack, "c3");
    EXPECT_EQ(row.presetKey, 41);
    EXPECT_EQ(row.filePath, "c5");
    EXPECT_EQ(p.soundDesigner, "c6");
    EXPECT_EQ(p.subtype, "c8");
    EXPECT_EQ(p.artist, "c25");
    EXPECT_EQ(p.instrumentId, 73);
    EXPECT_TRUE(p.isFavorite);
    EXPECT_TRUE(p.isFactory);
    EXPECT_EQ(p.mode, 1);
    // Column 15 holds the position 3, not a flag: a position there marks the row as featured.
    EXPECT_TRUE(row.featured);
    EXPECT_EQ(p.instrumentVariation, 5);
    EXPECT_EQ(p.instrumentPart1, 17);
    EXPECT_EQ(p.instrumentPart2, 18);
    EXPECT_EQ(p.instrumentPart1VariationIdx, 2);
    EXPECT_EQ(p.instrumentPart2VariationIdx, 4);
    EXPECT_EQ(p.instrumentVersion, "c21");
    EXPECT_EQ(p.instVersionPart1, "c22");
    EXPECT_EQ(p.instVersionPart2, "c23");
    EXPECT_TRUE(row.umbrellaFactory);

    // Null columns read as empty texts and zeros; flags other than "1" stay off.
    for (const int column : {12, 13, 15, 16, 21, 24})
        texts[static_cast<std::size_t>(column)] = nullptr;
    values[11] = "not a number";
    model.ClearResults();
    AppendResultRow(&model, 29, texts.data(), nullptr);
    ASSERT_EQ(model.results.size(), 1u);
    // A text that is not a number reads as 0, which is the instrument id the list stepping below
    // refuses to select.
    EXPECT_EQ(model.results[0].preset.instrumentId, 0);
    EXPECT_FALSE(model.results[0].preset.isFavorite);
    EXPECT_FALSE(model.results[0].preset.isFactory);
    EXPECT_FALSE(model.results[0].featured);
    EXPECT_EQ(model.results[0].preset.instrumentVariation, 0);
    EXPECT_EQ(model.results[0].preset.instrumentVersion, "");
    EXPECT_FALSE(model.results[0].umbrellaFactory);
}

// Both sides of the comparison are lowered, the search text in code and the columns by SQL. They
// must fold the same letters, or a text would fail to find itself.
TEST_F(PresetRowsTest, SearchFoldsTheCaseOfAsciiLettersOnly)
{
    model.AddInstrumentSet({static_cast<std::uint32_t>(kProductInstrumentId)});
    // The literals are split after the hex escapes because an escape takes in every hex digit that
    // follows. Written in one piece, "\x89cho" would swallow the "c".
    const std::vector<std::pair<std::string, std::string>> presets{{"ECHO Bass", ""},
                                                                   {"\xC3\x89"
                                                                    "cho Pad",
                                                                    ""},
                                                                   {"\xC3\xA9"
                                                                    "cho Lead",
                                                                    ""},
                                                                   {"Plain", "An Echo Comment"},
                                                                   {"Stra\xC3\x9F"
                                                                    "e",
                                                                    ""}};
    for (const auto& [name, comment] : presets)
    {
        PresetRowValues v = Preset(name, "/p/" + name);
        v.comment = comment;
        v.typeV2Key = model.GetOrAddTypeKey("Keys");
        v.soundDesignerKey = model.GetOrAddSoundDesignerKey("Sam");
        v.variationKey = model.GetOrAddVariationKey(0, kProductInstrumentId, false);
        model.AddPreset(v);
    }
    using Found = std::vector<std::pair<std::string, std::string>>; // name, rank
    // "echo" finds "ECHO Bass" by name with rank 1 and "Plain" by its comment with rank 2, but
    // neither accented preset. A capital accented letter finds just the capital one, while the
    // plain letters "CHO" after it still match "cho".
    const std::vector<std::pair<std::string, Found>> cases{
        {"echo", {{"ECHO Bass", "1"}, {"Plain", "2"}}},
        {"eChO b", {{"ECHO Bass", "1"}}},
        {"\xC3\xA9"
         "cho",
         {{"\xC3\xA9"
           "cho Lead",
           "1"}}}, // the accented capital is not folded
        {"\xC3\x89"
         "CHO",
         {{"\xC3\x89"
           "cho Pad",
           "1"}}},
        {"STRA\xC3\x9F"
         "E",
         {{"Stra\xC3\x9F"
           "e",
           "1"}}},
        {"strasse", {}},
    };
    for (const auto& [text, expected] : cases)
    {
        // A small query around the rank column alone. The ordering by name makes the rows come out
        // in a fixed order for the comparison.
        SqlFragment query("SELECT pi.name");
        query.Append(BuildSearchRankColumn(text));
        query += " FROM Preset_Id pi WHERE search_found IS NOT NULL ORDER BY pi.name";
        std::vector<std::vector<std::string>> rows;
        for (const auto& [name, rank] : expected)
            rows.push_back({name, rank});
        EXPECT_EQ(Rows(db, query), rows) << text;
    }
}

// Puts the query pieces together as one statement and reads the answer through AppendResultRow, so
// a mismatch between select, joins and callback would show here.
TEST_F(PresetRowsTest, ResultQueryFindsWithWildcardsAndReadsRows)
{
    model.AddInstrumentSet({static_cast<std::uint32_t>(kProductInstrumentId)});
    // The names are chosen for the wildcards: one holds a percent sign, one an underscore and one
    // neither.
    for (const char* name : {"100% Pure", "Plain", "a_b"})
    {
        PresetRowValues v = Preset(name, std::string("/p/") + name);
        v.typeV2Key = model.GetOrAddTypeKey("Keys");
        v.soundDesignerKey = model.GetOrAddSoundDesignerKey("Sam");
        v.variationKey = model.GetOrAddVariationKey(0, kProductInstrumentId, false);
        model.AddPreset(v);
    }
    // Runs one search and returns the names in result order. The list is cleared first because the
    // callback appends. Pieces are appended in the order in which they stand in the statement, so
    // each bound value keeps its place among the question marks.
    auto search = [&](const std::string& text) {
        model.ClearResults();
        SqlFragment query = BuildResultSelectHead(text);
        query.Append(SqlFragment(Sql::kPresetJoins, {std::int64_t{kProductInstrumentId}}));
        SqlFragment where;
        AppendCondition(where, SqlFragment(Sql::kVisibleInBrowser));
        // The column search_found exists only when the select head was built with a text, so the
        // condition on it must be left out for an empty search.
        if (!text.empty())
            AppendCondition(where, SqlFragment("search_found IS NOT NULL"));
        query.Append(where);
        query += BuildOrderByClause(false, false, 1, false, 3, false, false);
        // The model is passed as the callback's context, so the rows land in model.results.
        EXPECT_EQ(db.execute(query, AppendResultRow, &model), 0);
        std::vector<std::string> names;
        for (const ResultRow& row : model.results)
            names.push_back(row.preset.name);
        return names;
    };
    // Sorted by lowered name, which puts "a_b" before "Plain"; plain byte order would put the
    // capital first.
    EXPECT_EQ(search(""), (std::vector<std::string>{"100% Pure", "a_b", "Plain"}));
    EXPECT_EQ(search("%"), (std::vector<std::string>{"100% Pure", "a_b", "Plain"})); // "%" stays a wildcard
    EXPECT_EQ(search("a_"), (std::vector<std::string>{"a_b", "Plain"}));           // so does "_"
    EXPECT_EQ(search("pure"), std::vector<std::string>{"100% Pure"});
    // These checks look at the rows left in the model by the last search, the one for "pure".
    ASSERT_EQ(model.results.size(), 1u);
    EXPECT_EQ(model.results[0].preset.pack, "Bank");
    EXPECT_EQ(model.results[0].filePath, "/p/100% Pure");
    EXPECT_EQ(model.results[0].preset.instrumentId, kProductInstrumentId);
    EXPECT_EQ(model.results[0].preset.soundDesigner, "Sam");
    EXPECT_EQ(model.results[0].preset.type, "Keys");
    EXPECT_FALSE(model.results[0].featured);
}

// This callback has a column order of its own, 18 columns that differ from the result list's.
// Distinct values per column make a swap visible.
TEST(PresetRecordRowTest, EveryColumnGoesToItsField)
{
    // The first column is the preset's key and has no field in the record. The neighbouring
    // favorite and factory flags are 1 and 0, so exchanging them would fail.
    std::vector<std::string> values{"key", "Name", "73", "2", "Designer", "Keys", "Bank", "1", "0", "Comment",
                                    "4", "1700000000", "6", "1", "Piano", "Artist", "11", "12"};
    std::vector<char*> texts;
    for (std::string& value : values)
        texts.push_back(value.data());
    std::vector<PresetDataId> records;
    ASSERT_EQ(AppendPresetRecordRow(&records, static_cast<int>(texts.size()), texts.data(), nullptr), 0);
    ASSERT_EQ(records.size(), 1u);
    const PresetDataId& p = records[0];
    EXPECT_EQ(p.name, "Name");
    EXPECT_EQ(p.instrumentId, 73);
    EXPECT_EQ(p.instrumentVersion, "2");
    EXPECT_EQ(p.soundDesigner, "Designer");
    EXPECT_EQ(p.type, "Keys");
    EXPECT_EQ(p.pack, "Bank");
    EXPECT_TRUE(p.isFavorite);
    EXPECT_FALSE(p.isFactory);
    EXPECT_EQ(p.comment, "Comment");
    EXPECT_EQ(p.mode, 4);
    EXPECT_EQ(p.timeLastSave, 1700000000u);
    EXPECT_EQ(p.instrumentVariation, 6);
    EXPECT_TRUE(HiddenInBrowserFlag(p));
    EXPECT_EQ(p.subtype, "Piano");
    EXPECT_EQ(p.artist, "Artist");
    EXPECT_EQ(p.instrumentPart1, 11);
    EXPECT_EQ(p.instrumentPart2, 12);
}

// Assign takes a long row of parameters in which neighbours share a type, so the compiler would
// not notice two that changed places. Distinct texts and the numbers 1 to 8 catch that.
TEST(PresetResultListTest, AssignTakesTheColumnOrder)
{
    ResultRow row;
    row.Assign("Bank", "Name", "Type", "Designer", 1, 2, 3, 4, 5, 6, "v", "v1", "v2", true, false, true, 7, 8, "/path",
               "Subtype", false, "Artist");
    const PresetDataId& p = row.preset;
    EXPECT_EQ(std::vector<std::string>({p.pack, p.name, p.type, p.soundDesigner, p.instrumentVersion, p.instVersionPart1,
                                        p.instVersionPart2, row.filePath, p.subtype, p.artist}),
              std::vector<std::string>({"Bank", "Name", "Type", "Designer", "v", "v1", "v2", "/path", "Subtype", "Artist"}));
    EXPECT_EQ(std::vector<std::int32_t>({p.mode, p.instrumentId, p.instrumentPart1, p.instrumentPart2,
                                         p.instrumentPart1VariationIdx, p.instrumentPart2VariationIdx,
                                         p.instrumentVariation, row.presetKey}),
              std::vector<std::int32_t>({1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(std::vector<bool>({p.isFavorite, p.isFactory, row.umbrellaFactory, row.featured}),
              std::vector<bool>({true, false, true, false}));
}

// Uses a hand-made list to check finding, stepping, the pending selection and the current preset.
// The order of the steps matters, since each check starts from the state the previous one left.
TEST(PresetResultListTest, Stepping)
{
    TempTree tree;
    PresetBrowserModel model(tree.Path("db.db3"), {});
    // Appends a row with just the four values that matter here: bank, name, path and instrument
    // id.
    auto add = [&](const std::string& bank, const std::string& name, const std::string& path, std::int32_t id) {
        ResultRow& row = model.results.emplace_back();
        row.Assign(bank, name, "", "", 0, id, 0, 0, 0, 0, "", "", "", false, false, false, 0, 0, path, "", false, "");
    };
    // The six rows have indexes 0 to 5. Rows 2 and 3 have no path and row 5 has instrument 0,
    // which are the two reasons a row cannot become current.
    add("B1", "A", "/a", 73);
    add("B2", "A", "/a2", 73);
    add("B1", "C", "", 73);
    add("B1", "D", "", 73);
    add("B1", "E", "/e", 73);
    add("B1", "Z", "/z", 0);
    PresetDataId wanted;
    wanted.pack = "B2";
    wanted.name = "A";
    // The second argument is an index to start from; a wrong one or -1 still leads to the match at
    // 1. Bank and name must both fit, as row 0 shares the name "A".
    EXPECT_EQ(model.FindResultIndex(wanted, 0), 1);
    EXPECT_EQ(model.FindResultIndex(wanted, -1), 1);
    wanted.pack = "none";
    EXPECT_EQ(model.FindResultIndex(wanted, 1), -1);

    // The argument is the index to try first. Row 3 has no path, so the step goes on to row 4.
    model.SelectNextResult(3);
    EXPECT_EQ(model.currentIndex, 4);
    EXPECT_EQ(model.currentPath, "/e");
    model.SelectNextResult(5); // instrument 0: unchanged
    EXPECT_EQ(model.currentIndex, 4);
    model.SelectNextResult(99);
    EXPECT_EQ(model.currentIndex, 4);
    // Going backwards, rows 3 and 2 are passed over for want of a path, and row 1 is taken.
    model.SelectPreviousResult(3);
    EXPECT_EQ(model.currentIndex, 1);

    // One past the last row. The first call answers -1, drops the request and leaves the current
    // row; with nothing pending, the second call returns the current index 1.
    model.pendingSelection = static_cast<std::int32_t>(model.results.size());
    EXPECT_EQ(model.ApplyPendingSelection(), -1);
    EXPECT_EQ(model.currentIndex, 1);
    EXPECT_EQ(model.ApplyPendingSelection(), 1);
    model.pendingSelection = 0;
    EXPECT_EQ(model.ApplyPendingSelection(), 0);
    EXPECT_EQ(model.currentPath, "/a");
    // Indexes outside the list are skipped, and the rest keep the order asked for, not the order
    // of the list.
    EXPECT_EQ(model.GetFilePaths({4, -1, 99, 0}), (std::vector<std::string>{"/e", "/a"}));

    // A pending index below -1 gives -1; resetting the current preset leaves the pending one alone;
    // a row of instrument 0 is not made current; an empty path resets.
    model.pendingSelection = -2;
    EXPECT_EQ(model.ApplyPendingSelection(), -1);
    EXPECT_EQ(model.currentIndex, 0);
    model.pendingSelection = 4;
    model.ResetCurrentPreset();
    EXPECT_EQ(model.pendingSelection, 4);
    EXPECT_EQ(model.currentIndex, -1);
    EXPECT_EQ(model.currentPath, "");
    model.SetCurrentPreset(model.results[5], "/z", 5);
    EXPECT_EQ(model.currentIndex, -1);
    EXPECT_EQ(model.pendingSelection, 4);
    // Making a row current settles the matter of the pending selection, which goes from 4 to -1.
    // The refused call above left it at 4.
    model.SetCurrentPreset(model.results[1], "/a2", 1);
    EXPECT_EQ(model.currentIndex, 1);
    EXPECT_EQ(model.currentPreset.pack, "B2");
    EXPECT_EQ(model.pendingSelection, -1);
    model.SetCurrentPreset(model.results[1], "", 1);
    EXPECT_EQ(model.currentIndex, -1);
    EXPECT_EQ(model.currentPreset.pack, "");
    // A pending index refers to the rows now in the list, so clearing them drops it as well.
    model.pendingSelection = 2;
    model.ClearResults();
    EXPECT_TRUE(model.results.empty());
    EXPECT_EQ(model.pendingSelection, -1);
    // Resetting is allowed with an empty list and with nothing current.
    model.ResetCurrentPreset();
    EXPECT_EQ(model.currentIndex, -1);

    PresetDataId type;
    type.type = "Keys";
    EXPECT_EQ(model.GetTypeDisplayText(type), "Keys");
    type.subtype = "Other";
    EXPECT_EQ(model.GetTypeDisplayText(type), "Other Keys");
    // Kind 2 sorts by type and then subtype, so the text puts the type first to match. For another
    // sort the subtype reads as a word in front of the type.
    model.primarySortKind = 2;
    EXPECT_EQ(model.GetTypeDisplayText(type), "Keys > Other");
}

} // namespace
} // namespace Corvane::JuceCorvaneLib
