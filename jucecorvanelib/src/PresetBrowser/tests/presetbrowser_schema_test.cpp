/*
 * Opens PresetBrowserModel on database files in various states and checks the SQLite schema and
 * the log it leaves behind. The expected SQL texts in kStoredTables and kStoredIndexes are
 * compared with sqlite_master, and the table names also yield the log lines expected from the
 * creation. Small query helpers read the table count, the index count and user_version through the
 * model's own Database. Opening, replacing and creating happen in the model's constructor, so a
 * test has to prepare its file and start its LogCapture before it constructs the model. The order
 * of entries in both lists is the creation order and is itself checked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"
#include "helpers/DbTestHelpers.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserModel.h"

namespace Corvane::JuceCorvaneLib
{
namespace
{
using Testing::Count;
using Testing::Rows;
using Testing::Single;

using Table = std::vector<std::vector<std::string>>;

// The catalogue keeps each CREATE statement from the table name on (without "IF NOT EXISTS").
const Table kStoredTables{
    {"Status", "CREATE TABLE `Status` (`name` TEXT NOT NULL, `value` TEXT NOT NULL, `timestamp` TEXT NOT NULL, PRIMARY KEY(name))"},
    {"Booleans", "CREATE TABLE `Booleans` (`value` INTEGER NOT NULL, PRIMARY KEY(value))"},
    {"Characteristics_Types", "CREATE TABLE `Characteristics_Types` (`key_id` INTEGER, `name` TEXT UNIQUE NOT NULL, PRIMARY KEY(key_id))"},
    {"Characteristics", "CREATE TABLE `Characteristics` (`key_id` INTEGER, `name` TEXT UNIQUE NOT NULL, `type_key` INTEGER, FOREIGN KEY(`type_key`) REFERENCES Characteristics_Types(key_id), PRIMARY KEY(key_id))"},
    {"Instruments", "CREATE TABLE `Instruments` (`key_id` INTEGER, `name` TEXT NOT NULL, `display_name` TEXT NOT NULL DEFAULT '', `version` TEXT NOT NULL, `category_id` INTEGER, PRIMARY KEY(key_id))"},
    {"Types", "CREATE TABLE `Types` (`key_id` INTEGER, `name` TEXT UNIQUE NOT NULL, PRIMARY KEY(key_id))"},
    {"Types_V2", "CREATE TABLE `Types_V2` (`key_id` INTEGER, `name` TEXT UNIQUE NOT NULL, PRIMARY KEY(key_id))"},
    {"Subtypes_V2", "CREATE TABLE `Subtypes_V2` (`key_id` INTEGER NOT NULL, `name`  TEXT NOT NULL DEFAULT '', `type_key` INTEGER NOT NULL, PRIMARY KEY(key_id), FOREIGN KEY(`type_key`) REFERENCES Types_V2(key_id), CONSTRAINT uc_Subtypes UNIQUE (name, type_key))"},
    {"Packs", "CREATE TABLE `Packs` ( `key_id` INTEGER, `name` TEXT NOT NULL, `factory` INTEGER DEFAULT 0, PRIMARY KEY(key_id),CONSTRAINT uc_Pack UNIQUE (name, factory))"},
    {"Sound_Designers", "CREATE TABLE `Sound_Designers` ( `key_id` INTEGER, `name` TEXT UNIQUE NOT NULL, PRIMARY KEY(key_id))"},
    {"Artists", "CREATE TABLE `Artists` ( `key_id` INTEGER, `name` TEXT UNIQUE NOT NULL, PRIMARY KEY(key_id))"},
    {"Preset_Id", "CREATE TABLE `Preset_Id` ( `key_id` INTEGER, `name`\tTEXT NOT NULL, `type`\tINTEGER NOT NULL DEFAULT 0, `type_v2`\tINTEGER NOT NULL DEFAULT 0, `subtype_v2` INTEGER NOT NULL DEFAULT 0, `instrument_key` INTEGER NOT NULL, `sound_designer` INTEGER NOT NULL, `rating` REAL NOT NULL DEFAULT 0.0, `pack`\tINTEGER NOT NULL, `comment` TEXT NOT NULL DEFAULT '', `file_path` TEXT UNIQUE NOT NULL, `time_last_save` TEXT NOT NULL, `time_last_open` TEXT NOT NULL DEFAULT 0, `favorite`\tINTEGER DEFAULT 0, `instrument_variation_key_id`\tINTEGER DEFAULT 1, `featured_idx` INTEGER DEFAULT 10000, `mode`\tINTEGER DEFAULT 0, `instrument_key_part1` INTEGER DEFAULT 0, `instrument_key_part2` INTEGER DEFAULT 0, `instrument_variation_part1_key_id`\tINTEGER DEFAULT 1, `instrument_variation_part2_key_id`\tINTEGER DEFAULT 1, `instrument_version` TEXT NOT NULL DEFAULT '', `instrument_version_part1` TEXT NOT NULL DEFAULT '', `instrument_version_part2` TEXT NOT NULL DEFAULT '', `hide_in_browser` INTEGER DEFAULT 0, `instrument_renamed` INTEGER DEFAULT 0, `sonarium_factory` INTEGER DEFAULT 0, `sample_duration` INTEGER DEFAULT 0, `artist` INTEGER DEFAULT 0, PRIMARY KEY(key_id), FOREIGN KEY(`instrument_key`) REFERENCES Instruments ( key_id ), FOREIGN KEY(`pack`) REFERENCES Packs (key_id), FOREIGN KEY(`type_v2`) REFERENCES Types_V2 (key_id), FOREIGN KEY(`subtype_v2`) REFERENCES Subtypes_V2 (key_id), FOREIGN KEY(`sound_designer`) REFERENCES Sound_Designers (key_id), FOREIGN KEY(`artist`) REFERENCES Artists (key_id))"},
    {"Preset_Characteristics", "CREATE TABLE `Preset_Characteristics` ( `key_id` INTEGER NOT NULL, `preset_key` INTEGER, `characteristic_key` INTEGER, PRIMARY KEY(key_id), FOREIGN KEY(`preset_key`) REFERENCES Preset_Id(key_id), FOREIGN KEY(`characteristic_key`) REFERENCES Characteristics(key_id), CONSTRAINT uc_Preset_Char UNIQUE (preset_key,characteristic_key))"},
    {"Variations", "CREATE TABLE `Variations` (`key_id` INTEGER, `name` TEXT NOT NULL DEFAULT '', `display_name` TEXT NOT NULL DEFAULT '', `variation_idx` INTEGER DEFAULT 0, `instrument_id` INTEGER DEFAULT 0, PRIMARY KEY(key_id), FOREIGN KEY(`instrument_id`) REFERENCES Instruments(key_id), CONSTRAINT uc_Variation UNIQUE (variation_idx,name,instrument_id))"},
    {"Playlists", "CREATE TABLE `Playlists` (`key_id` INTEGER, `name` TEXT NOT NULL DEFAULT '', `idx` INTEGER DEFAULT 0, `instrument_id` INTEGER DEFAULT 0, `factory` INTEGER DEFAULT 0, `notes` TEXT NOT NULL DEFAULT '',  PRIMARY KEY(key_id))"},
    {"Preset_Playlists", "CREATE TABLE `Preset_Playlists` ( `key_id` INTEGER NOT NULL, `preset_key` INTEGER DEFAULT -1, `playlist_key` INTEGER, `idx` INTEGER DEFAULT 0, PRIMARY KEY(key_id), FOREIGN KEY(`preset_key`) REFERENCES Preset_Id(key_id), FOREIGN KEY(`playlist_key`) REFERENCES Playlists(key_id) )"},
    {"Preset_ProductIds", "CREATE TABLE `Preset_ProductIds` ( `key_id` INTEGER NOT NULL, `preset_key` INTEGER NOT NULL, `product_id` INTEGER NOT NULL, PRIMARY KEY(key_id), FOREIGN KEY(`preset_key`) REFERENCES Preset_Id(key_id), CONSTRAINT uc_Preset_ProductId UNIQUE (preset_key,product_id))"},
    {"Purchasable_Packs", "CREATE TABLE `Purchasable_Packs` (`product_id`    INTEGER NOT NULL,`instrument_id` INTEGER DEFAULT 0,`name`  TEXT NOT NULL,`buy_url`  TEXT NOT NULL DEFAULT '',`baseline`  TEXT NOT NULL,`description`  TEXT NOT NULL,`issued_on` TEXT NOT NULL DEFAULT 'not-a-date-time',`price` TEXT,`is_free` INTEGER DEFAULT 0,`preset_count` INTEGER DEFAULT 0,`icons_folder` TEXT NOT NULL DEFAULT '',`parents` TEXT NOT NULL DEFAULT '',`title_color` TEXT NOT NULL DEFAULT '',`bg_color` TEXT NOT NULL DEFAULT '',`base_price` TEXT DEFAULT '',`is_currently_free` INTEGER DEFAULT 0,`offer_label` TEXT NOT NULL DEFAULT '',`discount` TEXT NOT NULL DEFAULT '',`owned` INTEGER NOT NULL DEFAULT 0,`in_cart` INTEGER NOT NULL DEFAULT 0,`is_new` INTEGER NOT NULL DEFAULT 1,`sound_designer` TEXT NOT NULL DEFAULT '',`hash` INTEGER NOT NULL DEFAULT 0,PRIMARY KEY(`product_id`,`instrument_id`), FOREIGN KEY(`instrument_id`) REFERENCES Instruments(key_id) )"},
    {"Purchasable_Packs_Preview", "CREATE TABLE `Purchasable_Packs_Preview` (`key_id` INTEGER NOT NULL, `product_id`    INTEGER NOT NULL,`instrument_id` INTEGER DEFAULT 0,`name`  TEXT NOT NULL,PRIMARY KEY(`key_id`), FOREIGN KEY(`product_id`,`instrument_id`) REFERENCES Purchasable_Packs(product_id,instrument_id), CONSTRAINT uc_Pack_Preview UNIQUE (product_id,instrument_id,name))"},
    {"Purchasable_Packs_Presets", "CREATE TABLE 'Purchasable_Packs_Presets' (`key_id` INTEGER NOT NULL, `product_id` INTEGER NOT NULL, `name` TEXT NOT NULL, PRIMARY KEY(`key_id`), FOREIGN KEY(`product_id`) REFERENCES Purchasable_Packs(product_id), CONSTRAINT uc_Pack_Presets UNIQUE (product_id,name))"},
    {"Genres", "CREATE TABLE `Genres` (`key_id` INTEGER NOT NULL, `name`  TEXT UNIQUE NOT NULL, PRIMARY KEY(`key_id`))"},
    {"SubGenres", "CREATE TABLE `SubGenres` (`key_id` INTEGER NOT NULL, `genre_id` INTEGER NOT NULL, `name`  TEXT UNIQUE NOT NULL, PRIMARY KEY(`key_id`), FOREIGN KEY(`genre_id`) REFERENCES Genres(key_id))"},
    {"Purchasable_Packs_SubGenres", "CREATE TABLE 'Purchasable_Packs_SubGenres' (`product_id` INTEGER NOT NULL, `subgenre_id` INTEGER NOT NULL, PRIMARY KEY(`product_id`, `subgenre_id`), FOREIGN KEY(`product_id`) REFERENCES Purchasable_Packs(product_id), FOREIGN KEY(`subgenre_id`) REFERENCES SubGenres(key_id) )"},
    {"Demo_Songs", "CREATE TABLE 'Demo_Songs' (`key_id` INTEGER NOT NULL, `title` TEXT NOT NULL, `file` TEXT NOT NULL DEFAULT '', `description` TEXT NOT NULL DEFAULT '', `url` TEXT UNIQUE NOT NULL DEFAULT '', PRIMARY KEY(`key_id`))"},
    {"Purchasable_Packs_DemoSongs", "CREATE TABLE 'Purchasable_Packs_DemoSongs' (`product_id` INTEGER NOT NULL, `song_id` INTEGER NOT NULL, PRIMARY KEY(`product_id`, `song_id`), FOREIGN KEY(`product_id`) REFERENCES Purchasable_Packs(product_id), FOREIGN KEY(`song_id`) REFERENCES Demo_Songs(key_id) )"},
    {"Preset_Metadata", "CREATE TABLE `Preset_Metadata`(`key_id` INTEGER NOT NULL, `preset_key` INTEGER NOT NULL, `name`  TEXT NOT NULL,`value`  TEXT NOT NULL,PRIMARY KEY(`key_id`), FOREIGN KEY(`preset_key`) REFERENCES Preset_Id(key_id), CONSTRAINT uc_Metadata UNIQUE (preset_key,name))"},
    {"Tags", "CREATE TABLE `Tags` (`key_id` INTEGER, `name` TEXT UNIQUE NOT NULL, PRIMARY KEY(key_id))"},
    {"Preset_Tags", "CREATE TABLE `Preset_Tags` ( `key_id` INTEGER NOT NULL, `preset_key` INTEGER, `tag_key` INTEGER, PRIMARY KEY(key_id), FOREIGN KEY(`preset_key`) REFERENCES Preset_Id(key_id), FOREIGN KEY(`tag_key`) REFERENCES Tags(key_id), CONSTRAINT uc_Preset_tags UNIQUE (preset_key,tag_key))"},
    {"Tags_V2", "CREATE TABLE `Tags_V2` (`key_id` INTEGER NOT NULL, `idx` INTEGER NOT NULL DEFAULT 0,`name` TEXT UNIQUE NOT NULL DEFAULT '', `display_name` TEXT UNIQUE NOT NULL DEFAULT '', `show_in_menu` INTEGER NOT NULL DEFAULT 1, `color` TEXT NOT NULL DEFAULT 'FFFFFF', PRIMARY KEY(key_id))"},
    {"Preset_Tags_V2", "CREATE TABLE `Preset_Tags_V2` (`preset_key` INTEGER NOT NULL, `tag_key` INTEGER NOT NULL, `date_added` TEXT NOT NULL, PRIMARY KEY(preset_key, tag_key), FOREIGN KEY(`preset_key`) REFERENCES Preset_Id(key_id), FOREIGN KEY(`tag_key`) REFERENCES Tags_V2(key_id))"},
    {"Playlists_V2", "CREATE TABLE `Playlists_V2` (`key_id` INTEGER, `name` TEXT NOT NULL DEFAULT '', `instrument_key` INTEGER NOT NULL, `idx` INTEGER DEFAULT 0,`last_change` TEXT NOT NULL, PRIMARY KEY(key_id),UNIQUE(`name`, `instrument_key`), FOREIGN KEY(instrument_key) REFERENCES Instruments(key_id))"},
    {"Playlist_Presets", "CREATE TABLE `Playlist_Presets` ( `preset_key` INTEGER NOT NULL, `playlist_key` INTEGER NOT NULL, `song_key` INTEGER NOT NULL, `idx` INTEGER DEFAULT 0, `uuid` TEXT NOT NULL, PRIMARY KEY(`preset_key`), FOREIGN KEY(`preset_key`) REFERENCES `Preset_Id`(`key_id`), FOREIGN KEY(`playlist_key`) REFERENCES `Playlists_V2`(`key_id`), FOREIGN KEY(`song_key`) REFERENCES `Playlist_Songs`(`key_id`))"},
    {"Playlist_Songs", "CREATE TABLE `Playlist_Songs` (`key_id` INTEGER, `playlist_key` INTEGER NOT NULL, `name` TEXT NOT NULL, `idx` INTEGER DEFAULT 0, PRIMARY KEY(`key_id`), UNIQUE(`playlist_key`, `name`), FOREIGN KEY(`playlist_key`) REFERENCES Playlists_V2(`key_id`))"},
    {"Featured", "CREATE TABLE `Featured` (`key_id` INTEGER NOT NULL, `featured_idx` INTEGER NOT NULL, `instrument_key` INTEGER NOT NULL, `preset_key` INTEGER NOT NULL, PRIMARY KEY(key_id), FOREIGN KEY(`instrument_key`) REFERENCES Instruments(key_id), FOREIGN KEY(`preset_key`) REFERENCES Preset_Id(key_id), CONSTRAINT uc_Featured UNIQUE(preset_key, instrument_key, featured_idx))"},
    {"Descriptions", "CREATE TABLE `Descriptions` (`key_id` INTEGER NOT NULL, `table_display_name` TEXT NOT NULL, `name` TEXT NOT NULL, `description` TEXT, PRIMARY KEY(key_id), CONSTRAINT uc_Descriptions UNIQUE(table_display_name, name) )"},
    {"Preset_Recommendation_Coords", "CREATE TABLE `Preset_Recommendation_Coords` ( `key_id` INTEGER, `note_value` INTEGER NOT NULL, `coordinates` BLOB NOT NULL, `file_path` TEXT UNIQUE NOT NULL, PRIMARY KEY(key_id) )"},
    {"Preset_Recommendation_Names", "CREATE TABLE `Preset_Recommendation_Names` ( `key_id` INTEGER, `file_path` TEXT UNIQUE NOT NULL, PRIMARY KEY(key_id))"},
};

// Listed in creation order, because the test reads sqlite_master by rowid. Only indexes made by an
// explicit CREATE INDEX belong here; the ones SQLite builds for UNIQUE and PRIMARY KEY constraints
// have no SQL text and are filtered out by the query.
const Table kStoredIndexes{
    {"presetkey_productid", "CREATE INDEX presetkey_productid ON Preset_ProductIds(preset_key, product_id)"},
    {"pid_instkey", "CREATE INDEX pid_instkey ON Preset_Id(instrument_key)"},
    {"pack_name", "CREATE INDEX pack_name ON Packs(name)"},
    {"charac_name", "CREATE INDEX charac_name ON Characteristics(name)"},
    {"pid_instkey1", "CREATE INDEX pid_instkey1 ON Preset_Id(instrument_key_part1)"},
    {"pid_instkey2", "CREATE INDEX pid_instkey2 ON Preset_Id(instrument_key_part2)"},
    {"charac_type_name", "CREATE INDEX charac_type_name ON Characteristics_Types(name)"},
};

/// The lines of the schema creation, in order: "Creating table <label> : " and "-> success".
std::vector<std::string> CreationLines(LogCapture& log)
{
    // Takes both kinds of line in the order they were logged, so that a comparison with
    // ExpectedCreationLines() also checks that each announcement is followed by its own result.
    std::vector<std::string> lines;
    for (const std::string& line : log.Lines())
    {
        for (const char* start : {"| Creating table ", "| -> success"})
        {
            const std::size_t at = line.find(start);
            if (at != std::string::npos)
            {
                // Cuts the two characters "| " in front and one character at the end of the line.
                // With "-> success" found at 2 in a line of 15 characters, substr(4, 10) gives
                // exactly the ten characters "-> success".
                lines.push_back(line.substr(at + 2, line.size() - at - 3));
            }
        }
    }
    return lines;
}

// Builds two lines per entry of kStoredTables, 74 for the 37 tables. Adding a table to the schema
// therefore means adding it to kStoredTables at its place in the creation order, and both the
// catalogue checks and the log checks follow.
std::vector<std::string> ExpectedCreationLines()
{
    std::vector<std::string> lines;
    for (const auto& table : kStoredTables)
    {
        // The log announces Playlist_Songs under the label "Songs"; the other tables are announced
        // under their catalogue names. The trailing " : " is part of the message and has to match
        // to the last space.
        lines.push_back("Creating table " + (table[0] == "Playlist_Songs" ? std::string("Songs") : table[0]) + " : ");
        lines.push_back("-> success");
    }
    return lines;
}

std::int64_t Tables(Database& db) { return Count(db, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'"); }
// SQLite stores its automatic indexes in the same catalogue under names beginning with
// "sqlite_autoindex_". Without the name filter the count would rise with each UNIQUE constraint
// and would not be the 7 of kStoredIndexes.
std::int64_t Indexes(Database& db) { return Count(db, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name NOT LIKE 'sqlite_%'"); }
// user_version is an integer in the header of the database file that SQLite leaves at 0 until
// somebody sets it. The model uses it as the schema version, so a fresh file reads 0 before the
// creation and 50 after it.
std::int64_t Version(Database& db) { return Count(db, "PRAGMA user_version"); }

TEST(PresetSchemaTest, ANewFileGetsTheWholeSchema)
{
    // Declared before the model so that it is destroyed after it: the database is still open
    // inside this folder until the model goes away.
    TempTree tree;
    PresetBrowserModel model(tree.Path("db.db3"), {});
    ASSERT_TRUE(model.IsDatabaseOpen());
    Database& db = model.GetDatabase();
    // The literal counts must agree with the sizes of kStoredTables and kStoredIndexes. They are
    // repeated in other tests of this file, so a schema change has to touch them all.
    EXPECT_EQ(Tables(db), 37);
    EXPECT_EQ(Indexes(db), 7);
    EXPECT_EQ(Version(db), 50);
    // The creation also fills Booleans with its two rows, 0 and 1; rows come back as text from the
    // helper, hence the strings.
    EXPECT_EQ(Rows(db, "SELECT value FROM Booleans ORDER BY value"), (std::vector<std::vector<std::string>>{{"0"}, {"1"}}));
    EXPECT_EQ(Single(db, "PRAGMA journal_mode"), "wal");
    // Compares names, full SQL texts and order in one go. Ordering by rowid gives the order in
    // which the tables entered the catalogue, so moving a CREATE statement fails here even if its
    // text is unchanged.
    EXPECT_EQ(Rows(db, "SELECT name, sql FROM sqlite_master WHERE type = 'table' ORDER BY rowid"), kStoredTables);
    EXPECT_EQ(Rows(db, "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL ORDER BY rowid"),
              kStoredIndexes);
    // The catalogue holds the texts as written (SQLite keeps the CREATE statement).
    EXPECT_EQ(Single(db, "SELECT sql FROM sqlite_master WHERE name = 'Status'"),
              "CREATE TABLE `Status` (`name` TEXT NOT NULL, `value` TEXT NOT NULL, `timestamp` TEXT NOT NULL, PRIMARY KEY(name))");
    EXPECT_EQ(Single(db, "SELECT sql FROM sqlite_master WHERE name = 'Purchasable_Packs_Presets'"),
              "CREATE TABLE 'Purchasable_Packs_Presets' (`key_id` INTEGER NOT NULL, `product_id` INTEGER NOT NULL, `name` TEXT "
              "NOT NULL, PRIMARY KEY(`key_id`), FOREIGN KEY(`product_id`) REFERENCES Purchasable_Packs(product_id), CONSTRAINT "
              "uc_Pack_Presets UNIQUE (product_id,name))");
    EXPECT_EQ(Single(db, "SELECT sql FROM sqlite_master WHERE name = 'pid_instkey2'"),
              "CREATE INDEX pid_instkey2 ON Preset_Id(instrument_key_part2)");
    // The column definitions of Preset_Id contain real tab characters. SQLite keeps the whitespace
    // of the statement, so replacing a tab by a space changes the stored text and breaks the
    // comparison with kStoredTables.
    EXPECT_NE(Single(db, "SELECT sql FROM sqlite_master WHERE name = 'Preset_Id'").find("`name`\tTEXT NOT NULL"), std::string::npos);
    // Defaults of a bare preset row.
    db.execute("INSERT INTO Preset_Id (name, instrument_key, sound_designer, pack, file_path, time_last_save) VALUES ('a', 1, 0, 0, '/a', '0')");
    // The six columns named in the insert are exactly those that are NOT NULL without a default;
    // key_id is assigned by SQLite. What is read here therefore comes from the DEFAULT clauses:
    // the three variation keys start at 1 and not 0, and featured_idx at 10000.
    EXPECT_EQ(Rows(db, "SELECT instrument_variation_key_id, featured_idx, instrument_variation_part1_key_id, "
                       "instrument_variation_part2_key_id, mode, instrument_version FROM Preset_Id"),
              (std::vector<std::vector<std::string>>{{"1", "10000", "1", "1", "0", ""}}));
}

// The state of the file at the path before the model under test opens it. Except for the garbage
// bytes, each state is built through SQLite itself, so the file is a valid database and only its
// version and tables decide the outcome.
enum class Start
{
    // An older schema version: the file is rebuilt, and its old row is expected to be gone.
    Version49WithRows,
    // The current version number on a file that holds no table, which shows that the number alone
    // does not count as a finished schema.
    Version50WithoutTables,
    // A newer version than the model's own: nothing is created or dropped, so the one handmade
    // table, its row and the number 51 stay, and the model still opens.
    Version51,
    GarbageBytes,
    // A complete schema from an earlier model, which must be kept with its rows.
    SecondOpen,
};

struct VersionCase
{
    // Becomes the suffix of the test name, so it has to be unique within the suite and may hold
    // only letters and digits, as GoogleTest requires.
    const char* name;
    Start start;
    std::int64_t tables;
    std::int64_t version;
    // Whether the row named 'old' in Tags_V2 survives the opening. It tells a file that was kept
    // from one that was rebuilt, since both can end with 37 tables and version 50.
    bool oldRowsKept;
};

class PresetSchemaVersionTest : public ::testing::TestWithParam<VersionCase>
{
};

TEST_P(PresetSchemaVersionTest, VersionRules)
{
    const VersionCase& c = GetParam();
    TempTree tree;
    const std::string path = tree.Path("db.db3");
    if (c.start == Start::GarbageBytes)
    {
        // 4096 bytes of 'x' lack the header that SQLite expects at the start of a database file,
        // so the file exists with a plausible size but cannot be read as a database.
        tree.Touch("db.db3", std::string(4096, 'x'));
        // A log beside the damaged file with recognisable content, so that the test can tell at
        // the end whether this very file was moved along or replaced by a new one.
        tree.Touch("db.db3-wal", std::string("log of the damaged file"));
    }
    else if (c.start == Start::SecondOpen)
        PresetBrowserModel(path, {}).GetDatabase().execute("INSERT INTO Tags_V2 (name, display_name) VALUES ('old', 'old')");
    else
    {
        // The block ends the life of this connection before the model opens the same path. In the
        // second-open case above, the temporary model does the same by ending with its statement.
        Database db(path);
        db.execute("CREATE TABLE Tags_V2 (name, display_name); INSERT INTO Tags_V2 VALUES ('old', 'old')");
        // Only 49 and 51 are picked out; the remaining state falls through to 50.
        const int version = c.start == Start::Version49WithRows ? 49 : c.start == Start::Version51 ? 51 : 50;
        db.execute("PRAGMA user_version = " + std::to_string(version));
        // The table is created and dropped again, which leaves a real database file with version
        // 50 and an empty catalogue.
        if (c.start == Start::Version50WithoutTables)
            db.execute("DROP TABLE Tags_V2");
    }

    PresetBrowserModel model(path, {});
    ASSERT_TRUE(model.IsDatabaseOpen());
    Database& db = model.GetDatabase();
    EXPECT_EQ(Tables(db), c.tables);
    EXPECT_EQ(Version(db), c.version);
    // Tags_V2 exists in each of the cases: from the creation where the schema is complete, and
    // from the preparation above for version 51. The query therefore counts rows and does not fail
    // for want of a table.
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM Tags_V2 WHERE name = 'old'"), c.oldRowsKept ? 1 : 0);
    if (c.start == Start::GarbageBytes)
    {
        // The damaged file is kept aside with its log and index beside it.
        std::vector<std::string> aside;
        // The new database lies in the same folder, so only names that begin with "db.db3.broken-"
        // are taken; rfind with position 0 is a starts-with test. The part after the dash varies
        // from run to run and is not checked.
        for (const auto& entry : std::filesystem::directory_iterator(tree.Root()))
            if (entry.path().filename().string().rfind("db.db3.broken-", 0) == 0)
                aside.push_back(entry.path().string());
        // The test wrote only the database and its -wal file. The third one, -shm, appears during
        // the attempt to open them and has to be moved as well, or the new database would find a
        // stale index beside it.
        ASSERT_EQ(aside.size(), 3u);
        // Directory iteration has no fixed order. After sorting, the bare name comes first because
        // it is a prefix of the others, and "-shm" precedes "-wal", which the indexes below rely
        // on.
        std::sort(aside.begin(), aside.end());
        EXPECT_EQ(aside[1], aside[0] + "-shm");
        EXPECT_EQ(aside[2], aside[0] + "-wal");
        std::ifstream log(aside[2]);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(log), {}), "log of the damaged file");
    }
}

// Read each row as start state, expected tables, expected version, old row kept. Version51 is the
// only one that does not end at 37 tables and version 50.
INSTANTIATE_TEST_SUITE_P(Cases, PresetSchemaVersionTest,
                         ::testing::Values(VersionCase{"Version49WithRows", Start::Version49WithRows, 37, 50, false},
                                           VersionCase{"Version50WithoutTables", Start::Version50WithoutTables, 37, 50, false},
                                           VersionCase{"Version51", Start::Version51, 1, 51, true},
                                           VersionCase{"GarbageBytes", Start::GarbageBytes, 37, 50, false},
                                           VersionCase{"SecondOpen", Start::SecondOpen, 37, 50, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PresetSchemaTest, Version49IsVacuumed)
{
    // Dropping a table in SQLite only puts its pages on a free list and leaves the file as long as
    // it was. A shorter file after the upgrade therefore shows that a vacuum ran, not merely that
    // the old table is gone.
    TempTree tree;
    const std::string path = tree.Path("db.db3");
    {
        Database db(path);
        db.execute("CREATE TABLE big (x); PRAGMA user_version = 49");
        // 200 rows of 4000 bytes make about 800,000 bytes, far more than the empty new schema
        // needs, so the difference in size is clear.
        for (int i = 0; i < 200; ++i)
            db.execute(SqlFragment("INSERT INTO big VALUES (?)", {std::string(4000, 'y')}));
        // In WAL mode, new pages stay in the -wal file until a checkpoint copies them into the
        // main file. Both sizes are taken after a checkpoint so that they describe the database
        // and not the state of its log.
        db.Checkpoint(1);
    }
    const auto before = std::filesystem::file_size(path);
    PresetBrowserModel model(path, {});
    model.GetDatabase().Checkpoint(1);
    EXPECT_LT(std::filesystem::file_size(path), before);
}

TEST(PresetSchemaTest, UnusableStartsLeaveAnUnloadedModel)
{
    TempTree tree;
    // One capture spans the five starts, and the message about the relative path is looked up once
    // after the loop.
    LogCapture log(tree.Path("log.conf"), {"database"});
    // The starts are a relative path, a library that does not exist, a library that is not a
    // working SQLite, a folder where the file should be, and a file whose parent folder is
    // missing. The constructor must not throw for any of them.
    for (const auto& [path, library] :
         std::vector<std::pair<std::string, std::string>>{{"relative/db.db3", Database::kSystemLibrary},
                                                          {tree.Path("db.db3"), "libsqlite3-not-installed.so.9"},
                                                          {tree.Path("db.db3"), TESSARO_FIXTURE_LIBRARY},
                                                          {tree.MakeDir("folder.db3"), Database::kSystemLibrary},
                                                          {tree.Path("missing/db.db3"), Database::kSystemLibrary}})
    {
        SCOPED_TRACE(path + " " + library);
        PresetBrowserModel model(path, {"Tessaro"}, library);
        EXPECT_FALSE(model.IsDatabaseOpen());
        // The model must stay callable without a database: statements return kUnloaded, while
        // lookups give their empty answers, which are key 0, an empty string, an empty list or
        // false. Callers then need no check of their own before each call.
        EXPECT_EQ(model.GetDatabase().execute("SELECT 1"), Database::kUnloaded);
        EXPECT_EQ(model.GetOrAddPackKey("Bank", false), 0);
        EXPECT_EQ(model.GetPresetKeyIdFromPath("/x"), "");
        EXPECT_TRUE(model.GetTags(false).empty());
        std::string value = "1";
        std::uint64_t stamp = 7;
        EXPECT_EQ(model.SwapUpdateStatus(value, stamp), Database::kUnloaded);
        EXPECT_FALSE(model.SongExists("p", "73", "s"));
    }
    EXPECT_FALSE(std::filesystem::exists(tree.Path("relative")));
    // The model creates no folders: the presets folder is made by whoever chose it.
    EXPECT_FALSE(std::filesystem::exists(tree.Path("missing")));
    EXPECT_TRUE(log.Contains("not absolute"));
}

// A damaged file that cannot be moved aside (here every name it could take is a folder already)
// stays as it is, and the model works without a database.
TEST(PresetSchemaTest, ADamagedFileThatCannotBeMovedAsideLeavesAnUnloadedModel)
{
    TempTree tree;
    LogCapture log(tree.Path("log.conf"), {"database"});
    const std::string path = tree.Touch("db.db3", std::string(4096, 'x'));
    // The name for the moved file ends in the current time in seconds, so the names to block can
    // be computed beforehand. With now = 100, the suffixes 100 to 104 are taken, which leaves the
    // constructor below about five seconds to run.
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    for (auto seconds = now; seconds < now + 5; ++seconds)
    {
        // The extra path part "taken" turns the name into a folder with a file in it, and a plain
        // file cannot be renamed onto such a folder.
        tree.Touch("db.db3.broken-" + std::to_string(seconds) + "/taken");
    }
    PresetBrowserModel model(path, {"Tessaro"});
    EXPECT_FALSE(model.IsDatabaseOpen());
    EXPECT_EQ(model.GetDatabase().execute("SELECT 1"), Database::kUnloaded);
    EXPECT_TRUE(log.Contains("The preset database " + path + " is damaged and cannot be moved aside: "));
    // Nothing of the 4096 bytes may be lost: when the move fails, the original file must not be
    // overwritten by a new database.
    std::ifstream kept(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), std::string(4096, 'x'));
}

TEST(PresetSchemaTest, CreationLogsEachTable)
{
    TempTree tree;
    // The capture must exist before the model, since the lines are written while the model is
    // being constructed.
    LogCapture log(tree.Path("log.conf"), {"database"});
    PresetBrowserModel model(tree.Path("db.db3"), {});
    EXPECT_EQ(CreationLines(log), ExpectedCreationLines());
    EXPECT_FALSE(log.Contains("Tables not created correctly :("));
}

// Without SQLite every statement answers at once: the creation runs through its lines, its
// commit fails, the table count stays 0 and the creation runs a second time.
TEST(PresetSchemaTest, AnUnloadedDatabaseRunsTheCreationTwice)
{
    TempTree tree;
    const std::string path = tree.Touch("db.db3");
    LogCapture log(tree.Path("log.conf"), {"database"});
    PresetBrowserModel model(path, {}, TESSARO_FIXTURE_LIBRARY);
    EXPECT_FALSE(model.IsDatabaseOpen());
    std::vector<std::string> twice = ExpectedCreationLines();
    // A separate copy is needed because vector::insert must not be given iterators into the vector
    // it grows. The result is 148 lines, 74 for each pass.
    const std::vector<std::string> once = twice;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(CreationLines(log), twice);
    // One error per pass: the second failure is reported too, and the creation is not tried a
    // third time.
    EXPECT_EQ(log.CountMessage("database", CLog::kError, "Tables not created correctly :("), 2u);
}

// A file of version 0 that already holds the schema goes through the creation once more: the
// tables "IF NOT EXISTS" keep their rows, the other statements fail and are logged.
TEST(PresetSchemaTest, CreationOnAnExistingSchemaChangesNothing)
{
    TempTree tree;
    const std::string path = tree.Path("db.db3");
    {
        PresetBrowserModel first(path, {});
        // Setting the version back to 0 makes the complete file look like a new one, which sends
        // the next model into the creation. The block then closes this first model, and the
        // capture starts after it, so that only the second run is recorded.
        first.GetDatabase().execute("INSERT INTO Tags_V2 (name, display_name) VALUES ('old', 'old'); PRAGMA user_version = 0");
    }
    LogCapture log(tree.Path("log.conf"), {"database"});
    PresetBrowserModel model(path, {});
    Database& db = model.GetDatabase();
    // Success is logged for each table here, including those whose CREATE statement fails, so
    // these lines show that the creation went through its steps and not that a table was made.
    EXPECT_EQ(CreationLines(log), ExpectedCreationLines());
    EXPECT_EQ(Version(db), 50);
    EXPECT_EQ(Rows(db, "SELECT name, sql FROM sqlite_master WHERE type = 'table' ORDER BY rowid"), kStoredTables);
    EXPECT_EQ(Indexes(db), 7);
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM Tags_V2 WHERE name = 'old'"), 1);
    // The value is the primary key of Booleans, so running the inserts again cannot double the two
    // rows.
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM Booleans"), 2);
    std::vector<std::string> failures;
    // Error code 1 is SQLite's general SQL error, which "already exists" falls under. A violated
    // constraint has code 19 and would not be collected here.
    const std::string head = "[execute] query failed with error code 1 (";
    for (const std::string& line : log.Lines())
    {
        const std::size_t at = line.find(head);
        if (at != std::string::npos)
        {
            // Keeps only the text between the opening parenthesis and "): ". A line with "code 1
            // (table `Genres` already exists): " yields "table `Genres` already exists".
            const std::size_t from = at + head.size();
            failures.push_back(line.substr(from, line.find("): ", from) - from));
        }
    }
    // Nine tables and the seven indexes, in creation order; they are the statements without "IF
    // NOT EXISTS". The quotes around a name are those of its CREATE statement, which is why some
    // are backticks and others apostrophes.
    EXPECT_EQ(failures, (std::vector<std::string>{
                            "table `Purchasable_Packs` already exists", "table `Purchasable_Packs_Preview` already exists",
                            "table 'Purchasable_Packs_Presets' already exists", "table `Genres` already exists",
                            "table `SubGenres` already exists", "table 'Purchasable_Packs_SubGenres' already exists",
                            "table 'Demo_Songs' already exists", "table 'Purchasable_Packs_DemoSongs' already exists",
                            "table `Preset_Tags` already exists", "index presetkey_productid already exists",
                            "index pid_instkey already exists", "index pack_name already exists",
                            "index charac_name already exists", "index pid_instkey1 already exists",
                            "index pid_instkey2 already exists", "index charac_type_name already exists"}));
    EXPECT_FALSE(log.Contains("Tables not created correctly :("));
}

/// Raises from inside the logger once, at the line that announces a chosen table.
class RaisingCapture : public LogCapture
{
public:
    using LogCapture::LogCapture;
    void OnLogLine(const std::string& line) override
    {
        // The base class runs first, so the line is recorded before the exception leaves this
        // function.
        LogCapture::OnLogLine(line);
        // Tags_V2 is the 29th table, so 28 tables precede it in the open transaction and have to
        // be undone by the rollback. The flag lets the second pass go by the same line
        // undisturbed.
        if (!raised && line.find("Creating table Tags_V2 : ") != std::string::npos)
        {
            // Set before the throw, since nothing after it in this function would run.
            raised = true;
            throw std::runtime_error("the log refused a line");
        }
    }
    bool raised = false;
};

// An exception inside the creation is reported and the transaction rolled back; the table
// count then finds no table and the creation runs again.
TEST(PresetSchemaTest, AnExceptionInTheCreationIsReported)
{
    TempTree tree;
    RaisingCapture log(tree.Path("log.conf"), {"database"});
    PresetBrowserModel model(tree.Path("db.db3"), {});
    // Checked first because the later expectations on tables and version would also hold if the
    // exception had never been raised.
    ASSERT_TRUE(log.raised);
    EXPECT_TRUE(log.HasMessage("database", CLog::kNotice, "-> fail"));
    // The text of the exception itself must reach the log, next to the failure mark of the step it
    // interrupted.
    EXPECT_TRUE(log.HasMessage("database", CLog::kNotice, "the log refused a line"));
    EXPECT_EQ(Tables(model.GetDatabase()), 37);
    EXPECT_EQ(Version(model.GetDatabase()), 50);
}

} // namespace
} // namespace Corvane::JuceCorvaneLib
