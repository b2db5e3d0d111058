#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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

std::int64_t Tables(Database& db) { return Count(db, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'"); }
std::int64_t Indexes(Database& db) { return Count(db, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name NOT LIKE 'sqlite_%'"); }
std::int64_t Version(Database& db) { return Count(db, "PRAGMA user_version"); }

TEST(PresetSchemaTest, ANewFileGetsTheWholeSchema)
{
    TempTree tree;
    PresetBrowserModel model(tree.Path("db.db3"), {});
    ASSERT_TRUE(model.IsDatabaseOpen());
    Database& db = model.GetDatabase();
    EXPECT_EQ(Tables(db), 37);
    EXPECT_EQ(Indexes(db), 7);
    EXPECT_EQ(Version(db), 50);
    EXPECT_EQ(Rows(db, "SELECT value FROM Booleans ORDER BY value"), (std::vector<std::vector<std::string>>{{"0"}, {"1"}}));
    EXPECT_EQ(Single(db, "PRAGMA journal_mode"), "wal");
    // The catalogue holds the texts as written (SQLite keeps the CREATE statement).
    EXPECT_EQ(Single(db, "SELECT sql FROM sqlite_master WHERE name = 'Status'"),
              "CREATE TABLE `Status` (`name` TEXT NOT NULL, `value` TEXT NOT NULL, `timestamp` TEXT NOT NULL, PRIMARY KEY(name))");
    EXPECT_EQ(Single(db, "SELECT sql FROM sqlite_master WHERE name = 'Purchasable_Packs_Presets'"),
              "CREATE TABLE 'Purchasable_Packs_Presets' (`key_id` INTEGER NOT NULL, `product_id` INTEGER NOT NULL, `name` TEXT "
              "NOT NULL, PRIMARY KEY(`key_id`), FOREIGN KEY(`product_id`) REFERENCES Purchasable_Packs(product_id), CONSTRAINT "
              "uc_Pack_Presets UNIQUE (product_id,name))");
    EXPECT_EQ(Single(db, "SELECT sql FROM sqlite_master WHERE name = 'pid_instkey2'"),
              "CREATE INDEX pid_instkey2 ON Preset_Id(instrument_key_part2)");
    EXPECT_NE(Single(db, "SELECT sql FROM sqlite_master WHERE name = 'Preset_Id'").find("`name`\tTEXT NOT NULL"), std::string::npos);
    // Defaults of a bare preset row.
    db.execute("INSERT INTO Preset_Id (name, instrument_key, sound_designer, pack, file_path, time_last_save) VALUES ('a', 1, 0, 0, '/a', '0')");
    EXPECT_EQ(Rows(db, "SELECT instrument_variation_key_id, featured_idx, instrument_variation_part1_key_id, "
                       "instrument_variation_part2_key_id, mode, instrument_version FROM Preset_Id"),
              (std::vector<std::vector<std::string>>{{"1", "10000", "1", "1", "0", ""}}));
}

enum class Start
{
    Version49WithRows,
    Version50WithoutTables,
    Version51,
    GarbageBytes,
    MissingParentFolder,
    SecondOpen,
};

struct VersionCase
{
    const char* name;
    Start start;
    std::int64_t tables;
    std::int64_t version;
    bool oldRowsKept;
};

class PresetSchemaVersionTest : public ::testing::TestWithParam<VersionCase>
{
};

TEST_P(PresetSchemaVersionTest, VersionRules)
{
    const VersionCase& c = GetParam();
    TempTree tree;
    std::string path = tree.Path("db.db3");
    if (c.start == Start::MissingParentFolder)
        path = tree.Path("a/b/db.db3");
    else if (c.start == Start::GarbageBytes)
        tree.Touch("db.db3", std::string(4096, 'x'));
    else if (c.start == Start::SecondOpen)
        PresetBrowserModel(path, {}).GetDatabase().execute("INSERT INTO Tags_V2 (name, display_name) VALUES ('old', 'old')");
    else
    {
        Database db(path);
        db.execute("CREATE TABLE Tags_V2 (name, display_name); INSERT INTO Tags_V2 VALUES ('old', 'old')");
        const int version = c.start == Start::Version49WithRows ? 49 : c.start == Start::Version51 ? 51 : 50;
        db.execute("PRAGMA user_version = " + std::to_string(version));
        if (c.start == Start::Version50WithoutTables)
            db.execute("DROP TABLE Tags_V2");
    }

    PresetBrowserModel model(path, {});
    ASSERT_TRUE(model.IsDatabaseOpen());
    Database& db = model.GetDatabase();
    EXPECT_EQ(Tables(db), c.tables);
    EXPECT_EQ(Version(db), c.version);
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM Tags_V2 WHERE name = 'old'"), c.oldRowsKept ? 1 : 0);
    if (c.start == Start::GarbageBytes)
    {
        std::size_t aside = 0;
        for (const auto& entry : std::filesystem::directory_iterator(tree.Root()))
            if (entry.path().filename().string().rfind("db.db3.broken-", 0) == 0)
                ++aside;
        EXPECT_EQ(aside, 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PresetSchemaVersionTest,
                         ::testing::Values(VersionCase{"Version49WithRows", Start::Version49WithRows, 37, 50, false},
                                           VersionCase{"Version50WithoutTables", Start::Version50WithoutTables, 37, 50, false},
                                           VersionCase{"Version51", Start::Version51, 1, 51, true},
                                           VersionCase{"GarbageBytes", Start::GarbageBytes, 37, 50, false},
                                           VersionCase{"MissingParentFolder", Start::MissingParentFolder, 37, 50, false},
                                           VersionCase{"SecondOpen", Start::SecondOpen, 37, 50, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PresetSchemaTest, Version49IsVacuumed)
{
    TempTree tree;
    const std::string path = tree.Path("db.db3");
    {
        Database db(path);
        db.execute("CREATE TABLE big (x); PRAGMA user_version = 49");
        for (int i = 0; i < 200; ++i)
            db.execute(SqlFragment("INSERT INTO big VALUES (?)", {std::string(4000, 'y')}));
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
    LogCapture log(tree.Path("log.conf"), {"database"});
    for (const auto& [path, library] :
         std::vector<std::pair<std::string, std::string>>{{"relative/db.db3", Database::kSystemLibrary},
                                                          {tree.Path("db.db3"), "libsqlite3-not-installed.so.9"},
                                                          {tree.Path("db.db3"), TESSARO_FIXTURE_LIBRARY},
                                                          {tree.MakeDir("folder.db3"), Database::kSystemLibrary}})
    {
        SCOPED_TRACE(path + " " + library);
        PresetBrowserModel model(path, {"Tessaro"}, library);
        EXPECT_FALSE(model.IsDatabaseOpen());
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
    EXPECT_TRUE(log.Contains("not absolute"));
}

} // namespace
} // namespace Corvane::JuceCorvaneLib
