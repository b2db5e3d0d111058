/*
 * Opens the SQLite file of a preset library, creates or rebuilds its schema, and maintains the
 * instrument, status and featured rows in it. Construction has a fixed order: OpenAndCheck settles
 * the file and the tables, then AddInstruments writes the instrument rows. The methods that run
 * SQL share one connection, mDatabase, which the constructor leaves non-null even when no file
 * could be opened. mPresetsFolder, taken from the database path, is where the featured lists are
 * looked up. Values are bound as parameters, while table and column names, which SQL cannot bind,
 * are compared with the schema table first.
 */
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserModel.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XmlTools.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetTaxonomy.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserConstants.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserModelRows.h"
#include "jucecorvanelib/src/PresetBrowser/RowReaders.h"

namespace Corvane::JuceCorvaneLib
{

using namespace BrowserModelRows;

namespace
{
// Passed to CException as the place of origin, next to the line number.
constexpr const char* kPresetBrowserModelSource = "jucecorvanelib/src/PresetBrowser/PresetBrowserModel";
// SQLite's result code SQLITE_CORRUPT; together with the next one it makes OpenAndCheck replace
// the file instead of using it.
constexpr int kSqliteCorrupt = 11;
// SQLite's result code SQLITE_NOTADB, given when the file content is not a database at all.
constexpr int kSqliteNotADatabase = 26;

// One row of the schema list below. The list's length is fixed by kTableCount: one entry too many
// does not compile, but one too few leaves null pointers at the end, which IsSchemaTable would
// compare and CreateTables would execute. Change the count together with the entries.
struct TableStatement
{
    // The real table name, matched by IsSchemaTable; it has to agree with the name inside sql.
    const char* name;
    // Used for the log line only. It may differ from the name: Playlist_Songs is logged as
    // "Songs".
    const char* label;
    // May hold more than one statement: the text for Booleans creates the table and then inserts
    // its rows 0 and 1.
    const char* sql;
};

// The schema, in the order of creation. Texts are the file format shared with every other
// program that opens this file: keep them byte for byte.
constexpr std::array<TableStatement, PresetBrowserModel::kTableCount> kTables{{
    {"Status", "Status",
     "CREATE TABLE IF NOT EXISTS `Status` (`name` TEXT NOT NULL, `value` TEXT NOT NULL, `timestamp` TEXT NOT NULL, PRIMARY KEY(name)); "},
    {"Booleans", "Booleans",
     "CREATE TABLE IF NOT EXISTS `Booleans` (`value` INTEGER NOT NULL, PRIMARY KEY(value)); INSERT OR IGNORE INTO Booleans VALUES (0),(1);"},
    {"Characteristics_Types", "Characteristics_Types",
     "CREATE TABLE IF NOT EXISTS `Characteristics_Types` (`key_id` INTEGER, `name` TEXT UNIQUE NOT NULL, PRIMARY KEY(key_id));"},
    {"Characteristics", "Characteristics",
     "CREATE TABLE IF NOT EXISTS `Characteristics` (`key_id` INTEGER, `name` TEXT UNIQUE NOT NULL, `type_key` INTEGER, FOREIGN KEY(`type_key`) REFERENCES Characteristics_Types(key_id), PRIMARY KEY(key_id));"},
    {"Instruments", "Instruments",
     "CREATE TABLE IF NOT EXISTS `Instruments` (`key_id` INTEGER, `name` TEXT NOT NULL, `display_name` TEXT NOT NULL DEFAULT '', `version` TEXT NOT NULL, `category_id` INTEGER, PRIMARY KEY(key_id));"},
    {"Types", "Types",
     "CREATE TABLE IF NOT EXISTS `Types` (`key_id` INTEGER, `name` TEXT UNIQUE NOT NULL, PRIMARY KEY(key_id)); "},
    {"Types_V2", "Types_V2",
     "CREATE TABLE IF NOT EXISTS `Types_V2` (`key_id` INTEGER, `name` TEXT UNIQUE NOT NULL, PRIMARY KEY(key_id)); "},
    {"Subtypes_V2", "Subtypes_V2",
     "CREATE TABLE IF NOT EXISTS `Subtypes_V2` (`key_id` INTEGER NOT NULL, `name`  TEXT NOT NULL DEFAULT '', `type_key` INTEGER NOT NULL, PRIMARY KEY(key_id), FOREIGN KEY(`type_key`) REFERENCES Types_V2(key_id), CONSTRAINT uc_Subtypes UNIQUE (name, type_key)); "},
    {"Packs", "Packs",
     "CREATE TABLE IF NOT EXISTS `Packs` ( `key_id` INTEGER, `name` TEXT NOT NULL, `factory` INTEGER DEFAULT 0, PRIMARY KEY(key_id),CONSTRAINT uc_Pack UNIQUE (name, factory));"},
    {"Sound_Designers", "Sound_Designers",
     "CREATE TABLE IF NOT EXISTS `Sound_Designers` ( `key_id` INTEGER, `name` TEXT UNIQUE NOT NULL, PRIMARY KEY(key_id)); "},
    {"Artists", "Artists",
     "CREATE TABLE IF NOT EXISTS `Artists` ( `key_id` INTEGER, `name` TEXT UNIQUE NOT NULL, PRIMARY KEY(key_id)); "},
    {"Preset_Id", "Preset_Id",
     "CREATE TABLE IF NOT EXISTS `Preset_Id` ( `key_id` INTEGER, `name`\tTEXT NOT NULL, `type`\tINTEGER NOT NULL DEFAULT 0, `type_v2`\tINTEGER NOT NULL DEFAULT 0, `subtype_v2` INTEGER NOT NULL DEFAULT 0, `instrument_key` INTEGER NOT NULL, `sound_designer` INTEGER NOT NULL, `rating` REAL NOT NULL DEFAULT 0.0, `pack`\tINTEGER NOT NULL, `comment` TEXT NOT NULL DEFAULT '', `file_path` TEXT UNIQUE NOT NULL, `time_last_save` TEXT NOT NULL, `time_last_open` TEXT NOT NULL DEFAULT 0, `favorite`\tINTEGER DEFAULT 0, `instrument_variation_key_id`\tINTEGER DEFAULT 1, `featured_idx` INTEGER DEFAULT 10000, `mode`\tINTEGER DEFAULT 0, `instrument_key_part1` INTEGER DEFAULT 0, `instrument_key_part2` INTEGER DEFAULT 0, `instrument_variation_part1_key_id`\tINTEGER DEFAULT 1, `instrument_variation_part2_key_id`\tINTEGER DEFAULT 1, `instrument_version` TEXT NOT NULL DEFAULT '', `instrument_version_part1` TEXT NOT NULL DEFAULT '', `instrument_version_part2` TEXT NOT NULL DEFAULT '', `hide_in_browser` INTEGER DEFAULT 0, `instrument_renamed` INTEGER DEFAULT 0, `sonarium_factory` INTEGER DEFAULT 0, `sample_duration` INTEGER DEFAULT 0, `artist` INTEGER DEFAULT 0, PRIMARY KEY(key_id), FOREIGN KEY(`instrument_key`) REFERENCES Instruments ( key_id ), FOREIGN KEY(`pack`) REFERENCES Packs (key_id), FOREIGN KEY(`type_v2`) REFERENCES Types_V2 (key_id), FOREIGN KEY(`subtype_v2`) REFERENCES Subtypes_V2 (key_id), FOREIGN KEY(`sound_designer`) REFERENCES Sound_Designers (key_id), FOREIGN KEY(`artist`) REFERENCES Artists (key_id)); "},
    {"Preset_Characteristics", "Preset_Characteristics",
     "CREATE TABLE IF NOT EXISTS `Preset_Characteristics` ( `key_id` INTEGER NOT NULL, `preset_key` INTEGER, `characteristic_key` INTEGER, PRIMARY KEY(key_id), FOREIGN KEY(`preset_key`) REFERENCES Preset_Id(key_id), FOREIGN KEY(`characteristic_key`) REFERENCES Characteristics(key_id), CONSTRAINT uc_Preset_Char UNIQUE (preset_key,characteristic_key)); "},
    {"Variations", "Variations",
     "CREATE TABLE IF NOT EXISTS `Variations` (`key_id` INTEGER, `name` TEXT NOT NULL DEFAULT '', `display_name` TEXT NOT NULL DEFAULT '', `variation_idx` INTEGER DEFAULT 0, `instrument_id` INTEGER DEFAULT 0, PRIMARY KEY(key_id), FOREIGN KEY(`instrument_id`) REFERENCES Instruments(key_id), CONSTRAINT uc_Variation UNIQUE (variation_idx,name,instrument_id)); "},
    {"Playlists", "Playlists",
     "CREATE TABLE IF NOT EXISTS `Playlists` (`key_id` INTEGER, `name` TEXT NOT NULL DEFAULT '', `idx` INTEGER DEFAULT 0, `instrument_id` INTEGER DEFAULT 0, `factory` INTEGER DEFAULT 0, `notes` TEXT NOT NULL DEFAULT '',  PRIMARY KEY(key_id));"},
    {"Preset_Playlists", "Preset_Playlists",
     "CREATE TABLE IF NOT EXISTS `Preset_Playlists` ( `key_id` INTEGER NOT NULL, `preset_key` INTEGER DEFAULT -1, `playlist_key` INTEGER, `idx` INTEGER DEFAULT 0, PRIMARY KEY(key_id), FOREIGN KEY(`preset_key`) REFERENCES Preset_Id(key_id), FOREIGN KEY(`playlist_key`) REFERENCES Playlists(key_id) ); "},
    {"Preset_ProductIds", "Preset_ProductIds",
     "CREATE TABLE IF NOT EXISTS `Preset_ProductIds` ( `key_id` INTEGER NOT NULL, `preset_key` INTEGER NOT NULL, `product_id` INTEGER NOT NULL, PRIMARY KEY(key_id), FOREIGN KEY(`preset_key`) REFERENCES Preset_Id(key_id), CONSTRAINT uc_Preset_ProductId UNIQUE (preset_key,product_id)); "},
    {"Purchasable_Packs", "Purchasable_Packs",
     "CREATE TABLE `Purchasable_Packs` (`product_id`    INTEGER NOT NULL,`instrument_id` INTEGER DEFAULT 0,`name`  TEXT NOT NULL,`buy_url`  TEXT NOT NULL DEFAULT '',`baseline`  TEXT NOT NULL,`description`  TEXT NOT NULL,`issued_on` TEXT NOT NULL DEFAULT 'not-a-date-time',`price` TEXT,`is_free` INTEGER DEFAULT 0,`preset_count` INTEGER DEFAULT 0,`icons_folder` TEXT NOT NULL DEFAULT '',`parents` TEXT NOT NULL DEFAULT '',`title_color` TEXT NOT NULL DEFAULT '',`bg_color` TEXT NOT NULL DEFAULT '',`base_price` TEXT DEFAULT '',`is_currently_free` INTEGER DEFAULT 0,`offer_label` TEXT NOT NULL DEFAULT '',`discount` TEXT NOT NULL DEFAULT '',`owned` INTEGER NOT NULL DEFAULT 0,`in_cart` INTEGER NOT NULL DEFAULT 0,`is_new` INTEGER NOT NULL DEFAULT 1,`sound_designer` TEXT NOT NULL DEFAULT '',`hash` INTEGER NOT NULL DEFAULT 0,PRIMARY KEY(`product_id`,`instrument_id`), FOREIGN KEY(`instrument_id`) REFERENCES Instruments(key_id) ); "},
    {"Purchasable_Packs_Preview", "Purchasable_Packs_Preview",
     "CREATE TABLE `Purchasable_Packs_Preview` (`key_id` INTEGER NOT NULL, `product_id`    INTEGER NOT NULL,`instrument_id` INTEGER DEFAULT 0,`name`  TEXT NOT NULL,PRIMARY KEY(`key_id`), FOREIGN KEY(`product_id`,`instrument_id`) REFERENCES Purchasable_Packs(product_id,instrument_id), CONSTRAINT uc_Pack_Preview UNIQUE (product_id,instrument_id,name)); "},
    {"Purchasable_Packs_Presets", "Purchasable_Packs_Presets",
     "CREATE TABLE 'Purchasable_Packs_Presets' (`key_id` INTEGER NOT NULL, `product_id` INTEGER NOT NULL, `name` TEXT NOT NULL, PRIMARY KEY(`key_id`), FOREIGN KEY(`product_id`) REFERENCES Purchasable_Packs(product_id), CONSTRAINT uc_Pack_Presets UNIQUE (product_id,name)); "},
    {"Genres", "Genres",
     "CREATE TABLE `Genres` (`key_id` INTEGER NOT NULL, `name`  TEXT UNIQUE NOT NULL, PRIMARY KEY(`key_id`)); "},
    {"SubGenres", "SubGenres",
     "CREATE TABLE `SubGenres` (`key_id` INTEGER NOT NULL, `genre_id` INTEGER NOT NULL, `name`  TEXT UNIQUE NOT NULL, PRIMARY KEY(`key_id`), FOREIGN KEY(`genre_id`) REFERENCES Genres(key_id)); "},
    {"Purchasable_Packs_SubGenres", "Purchasable_Packs_SubGenres",
     "CREATE TABLE 'Purchasable_Packs_SubGenres' (`product_id` INTEGER NOT NULL, `subgenre_id` INTEGER NOT NULL, PRIMARY KEY(`product_id`, `subgenre_id`), FOREIGN KEY(`product_id`) REFERENCES Purchasable_Packs(product_id), FOREIGN KEY(`subgenre_id`) REFERENCES SubGenres(key_id) ); "},
    {"Demo_Songs", "Demo_Songs",
     "CREATE TABLE 'Demo_Songs' (`key_id` INTEGER NOT NULL, `title` TEXT NOT NULL, `file` TEXT NOT NULL DEFAULT '', `description` TEXT NOT NULL DEFAULT '', `url` TEXT UNIQUE NOT NULL DEFAULT '', PRIMARY KEY(`key_id`)); "},
    {"Purchasable_Packs_DemoSongs", "Purchasable_Packs_DemoSongs",
     "CREATE TABLE 'Purchasable_Packs_DemoSongs' (`product_id` INTEGER NOT NULL, `song_id` INTEGER NOT NULL, PRIMARY KEY(`product_id`, `song_id`), FOREIGN KEY(`product_id`) REFERENCES Purchasable_Packs(product_id), FOREIGN KEY(`song_id`) REFERENCES Demo_Songs(key_id) ); "},
    {"Preset_Metadata", "Preset_Metadata",
     "CREATE TABLE IF NOT EXISTS `Preset_Metadata`(`key_id` INTEGER NOT NULL, `preset_key` INTEGER NOT NULL, `name`  TEXT NOT NULL,`value`  TEXT NOT NULL,PRIMARY KEY(`key_id`), FOREIGN KEY(`preset_key`) REFERENCES Preset_Id(key_id), CONSTRAINT uc_Metadata UNIQUE (preset_key,name)); "},
    {"Tags", "Tags",
     "CREATE TABLE IF NOT EXISTS `Tags` (`key_id` INTEGER, `name` TEXT UNIQUE NOT NULL, PRIMARY KEY(key_id))"},
    {"Preset_Tags", "Preset_Tags",
     "CREATE TABLE `Preset_Tags` ( `key_id` INTEGER NOT NULL, `preset_key` INTEGER, `tag_key` INTEGER, PRIMARY KEY(key_id), FOREIGN KEY(`preset_key`) REFERENCES Preset_Id(key_id), FOREIGN KEY(`tag_key`) REFERENCES Tags(key_id), CONSTRAINT uc_Preset_tags UNIQUE (preset_key,tag_key))"},
    {"Tags_V2", "Tags_V2",
     "CREATE TABLE IF NOT EXISTS `Tags_V2` (`key_id` INTEGER NOT NULL, `idx` INTEGER NOT NULL DEFAULT 0,`name` TEXT UNIQUE NOT NULL DEFAULT '', `display_name` TEXT UNIQUE NOT NULL DEFAULT '', `show_in_menu` INTEGER NOT NULL DEFAULT 1, `color` TEXT NOT NULL DEFAULT 'FFFFFF', PRIMARY KEY(key_id))"},
    {"Preset_Tags_V2", "Preset_Tags_V2",
     "CREATE TABLE IF NOT EXISTS `Preset_Tags_V2` (`preset_key` INTEGER NOT NULL, `tag_key` INTEGER NOT NULL, `date_added` TEXT NOT NULL, PRIMARY KEY(preset_key, tag_key), FOREIGN KEY(`preset_key`) REFERENCES Preset_Id(key_id), FOREIGN KEY(`tag_key`) REFERENCES Tags_V2(key_id))"},
    {"Playlists_V2", "Playlists_V2",
     "CREATE TABLE IF NOT EXISTS `Playlists_V2` (`key_id` INTEGER, `name` TEXT NOT NULL DEFAULT '', `instrument_key` INTEGER NOT NULL, `idx` INTEGER DEFAULT 0,`last_change` TEXT NOT NULL, PRIMARY KEY(key_id),UNIQUE(`name`, `instrument_key`), FOREIGN KEY(instrument_key) REFERENCES Instruments(key_id))"},
    {"Playlist_Presets", "Playlist_Presets",
     "CREATE TABLE IF NOT EXISTS `Playlist_Presets` ( `preset_key` INTEGER NOT NULL, `playlist_key` INTEGER NOT NULL, `song_key` INTEGER NOT NULL, `idx` INTEGER DEFAULT 0, `uuid` TEXT NOT NULL, PRIMARY KEY(`preset_key`), FOREIGN KEY(`preset_key`) REFERENCES `Preset_Id`(`key_id`), FOREIGN KEY(`playlist_key`) REFERENCES `Playlists_V2`(`key_id`), FOREIGN KEY(`song_key`) REFERENCES `Playlist_Songs`(`key_id`))"},
    {"Playlist_Songs", "Songs",
     "CREATE TABLE IF NOT EXISTS `Playlist_Songs` (`key_id` INTEGER, `playlist_key` INTEGER NOT NULL, `name` TEXT NOT NULL, `idx` INTEGER DEFAULT 0, PRIMARY KEY(`key_id`), UNIQUE(`playlist_key`, `name`), FOREIGN KEY(`playlist_key`) REFERENCES Playlists_V2(`key_id`))"},
    {"Featured", "Featured",
     "CREATE TABLE IF NOT EXISTS `Featured` (`key_id` INTEGER NOT NULL, `featured_idx` INTEGER NOT NULL, `instrument_key` INTEGER NOT NULL, `preset_key` INTEGER NOT NULL, PRIMARY KEY(key_id), FOREIGN KEY(`instrument_key`) REFERENCES Instruments(key_id), FOREIGN KEY(`preset_key`) REFERENCES Preset_Id(key_id), CONSTRAINT uc_Featured UNIQUE(preset_key, instrument_key, featured_idx)); "},
    {"Descriptions", "Descriptions",
     "CREATE TABLE IF NOT EXISTS `Descriptions` (`key_id` INTEGER NOT NULL, `table_display_name` TEXT NOT NULL, `name` TEXT NOT NULL, `description` TEXT, PRIMARY KEY(key_id), CONSTRAINT uc_Descriptions UNIQUE(table_display_name, name) ); "},
    {"Preset_Recommendation_Coords", "Preset_Recommendation_Coords",
     "CREATE TABLE IF NOT EXISTS `Preset_Recommendation_Coords` ( `key_id` INTEGER, `note_value` INTEGER NOT NULL, `coordinates` BLOB NOT NULL, `file_path` TEXT UNIQUE NOT NULL, PRIMARY KEY(key_id) ); "},
    {"Preset_Recommendation_Names", "Preset_Recommendation_Names",
     "CREATE TABLE IF NOT EXISTS `Preset_Recommendation_Names` ( `key_id` INTEGER, `file_path` TEXT UNIQUE NOT NULL, PRIMARY KEY(key_id)); "},
}};

// These have no IF NOT EXISTS, so SQLite reports an error for an index that is already there. They
// are meant for a schema being built from nothing, after the tables they refer to.
constexpr std::array<const char*, 7> kIndexes{
    "CREATE INDEX presetkey_productid ON Preset_ProductIds(preset_key, product_id)",
    "CREATE INDEX pid_instkey ON Preset_Id(instrument_key)",
    "CREATE INDEX pack_name ON Packs(name)",
    "CREATE INDEX charac_name ON Characteristics(name)",
    "CREATE INDEX pid_instkey1 ON Preset_Id(instrument_key_part1)",
    "CREATE INDEX pid_instkey2 ON Preset_Id(instrument_key_part2)",
    "CREATE INDEX charac_type_name ON Characteristics_Types(name)",
};
} // namespace

// Exact, case-sensitive match on the table name, not on the label: "Playlist_Songs" is accepted,
// "Songs" and "playlist_songs" are not. DeleteUnusedRows depends on this to decide which names may
// enter its SQL text.
bool IsSchemaTable(const std::string& name)
{
    return std::any_of(kTables.begin(), kTables.end(), [&](const TableStatement& t) { return name == t.name; });
}

// Less-than for sorting that ignores letter case. The first differing character decides; if one
// name is the start of the other, the shorter comes first: "abc" against "ABCD" agrees on three
// characters, then 3 < 4 gives true. Names that differ only in case give false both ways, so a
// sort treats them as equivalent.
bool CompareNamesNoCase(const std::string& a, const std::string& b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i)
    {
        // toupper needs a value in the unsigned char range, hence the inner cast. The outer cast
        // makes bytes from 0x80 up negative, so they sort before ASCII: a leading byte 0xC3 that
        // toupper leaves alone becomes -61 and comes before 'A', which is 65. Dropping the cast
        // would change the order of names with accented UTF-8 letters.
        const auto ca = static_cast<signed char>(std::toupper(static_cast<unsigned char>(a[i])));
        const auto cb = static_cast<signed char>(std::toupper(static_cast<unsigned char>(b[i])));
        if (ca != cb)
            return ca < cb;
    }
    return a.size() < b.size();
}

/// A column name of the schema: lower-case letters, digits and '_' only.
bool IsPlainIdentifier(const std::string& name)
{
    // The test for empty is needed because all_of is true for an empty range, and an empty name
    // would yield broken SQL.
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// ---------------------------------------------------------------------------------------------
// Construction and schema

PresetBrowserModel::PresetBrowserModel(const std::string& databasePath, const std::vector<std::string>& instrumentNames,
                                       const std::string& sqliteLibrary)
    : mDatabasePath(databasePath)
{
    // Reserves capacity only; both containers still start empty.
    results.reserve(10000);
    presetPaths.reserve(3);
    try
    {
        // std::random_device may throw where no entropy source is available. The clock then serves
        // as the seed, so construction does not fail for this reason.
        random.seed(std::random_device{}());
    }
    catch (...)
    {
        random.seed(static_cast<std::uint32_t>(NowSeconds()));
    }
    // Has to come before AddInstruments, which writes through mDatabase and needs the Instruments
    // table.
    OpenAndCheck(sqliteLibrary);
    if (!mDatabase)
        mDatabase = std::make_unique<Database>("", ""); // answers 57005
    // May throw out of the constructor if an instrument has major version 0.
    AddInstruments(instrumentNames);
}

// Settles which file is used and in what state. It reports failure only through the log and a null
// mDatabase; the constructor checks that pointer afterwards.
void PresetBrowserModel::OpenAndCheck(const std::string& sqliteLibrary)
{
    const std::filesystem::path path(mDatabasePath);
    // A relative path would depend on the current directory of the process, so it is refused
    // before anything is opened. mPresetsFolder stays empty in that case.
    if (!path.is_absolute())
    {
        CLog::GetInstance().Log(kCategory, CLog::kError, "Refused a database path that is not absolute: ", mDatabasePath);
        return;
    }
    std::error_code error;
    // Resolves symbolic links and ".." parts as far as the path exists, so the folder is found
    // even before the database file is created. On error the result is an empty path, hence the
    // fallback to the plain parent folder.
    mPresetsFolder = std::filesystem::weakly_canonical(path, error).parent_path();
    if (error)
        mPresetsFolder = path.parent_path();

    // The second pass happens only after a damaged file was moved aside, and then opens a new file
    // under the same name. Every other outcome returns within its pass.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        try
        {
            mDatabase = std::make_unique<Database>(mDatabasePath, sqliteLibrary);
        }
        catch (const std::exception& e)
        {
            CLog::GetInstance().Log(kCategory, CLog::kError, "The preset database cannot be opened: ", e.what());
            mDatabase.reset();
            return;
        }
        std::string versionText;
        // SQLite can open a file without reading its content, so damage may show only at the first
        // statement. This cheap read serves both as that test and as the source of the schema
        // version.
        const int rc = mDatabase->execute("PRAGMA user_version", ReadSingleText, &versionText);
        // The attempt check limits the replacement to once; if the new file reports the same
        // codes, it is not moved aside again and the loop still ends.
        if ((rc == kSqliteNotADatabase || rc == kSqliteCorrupt) && attempt == 0)
        {
            if (MoveBrokenFileAside())
            {
                continue;
            }
            return; // logged; the damaged file stays where it is and the model works unloaded
        }
        // Text that is empty or not a number gives 0, so a version that could not be read is
        // handled like that of a new file.
        const long version = std::atol(versionText.c_str());
        // A file with the current or a higher version keeps its tables and rows as they are.
        if (version < kSchemaVersion)
        {
            // SQLite reports 0 for a file whose version was never set, so the tables are created
            // directly. With an older version set, the old content has to be cleared first, and
            // nothing is created if EmptyDatabase reports failure; rows are not migrated from the
            // old schema.
            if (version == 0)
                CreateTables();
            else if (mDatabase->EmptyDatabase())
                CreateTables();
        }
        // Catches a file that carries a current version number but no tables, which the version
        // check above lets pass.
        std::uint64_t tables = 0;
        mDatabase->execute("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'", ReadSingleUnsigned, &tables);
        if (tables == 0)
            CreateTables();
        return;
    }
}

// Returns true once the main file has its new name, which tells OpenAndCheck to try again. A
// companion file that cannot be moved is only logged. mDatabase is null after either result.
bool PresetBrowserModel::MoveBrokenFileAside()
{
    // The files are moved while the connection is still open: closing it would otherwise delete
    // the log and the index under their old names, and the log may hold the last committed writes.
    const std::string aside = mDatabasePath + ".broken-" + std::to_string(NowSeconds());
    std::error_code error;
    // The main file goes first: if this fails, nothing has been renamed yet and the set of files
    // stays together. With a clock value of 1700000000, "p.db" becomes "p.db.broken-1700000000".
    std::filesystem::rename(mDatabasePath, aside, error);
    if (error)
    {
        mDatabase.reset();
        CLog::GetInstance().Log(kCategory, CLog::kError, "The preset database ", mDatabasePath,
                                " is damaged and cannot be moved aside: ", error.message());
        return false;
    }
    // SQLite finds the log and its index by adding these suffixes to the database name. The suffix
    // therefore goes after the new name, as in "p.db.broken-1700000000-wal", so that the kept copy
    // can still be opened together with its log.
    for (const char* suffix : {"-wal", "-shm"})
    {
        const std::string companion = mDatabasePath + suffix;
        if (std::filesystem::exists(companion, error))
        {
            std::filesystem::rename(companion, aside + suffix, error);
            if (error)
            {
                CLog::GetInstance().Log(kCategory, CLog::kError, "Cannot move ", companion, " aside: ", error.message());
            }
        }
    }
    // Closed only now that the files have their new names, and before the caller opens the old
    // name again.
    mDatabase.reset();
    CLog::GetInstance().Log(kCategory, CLog::kError, "The preset database ", mDatabasePath,
                            " is damaged; it was kept as ", aside, " and a new one is built");
    return true;
}

// Builds tables, indexes and version number in one transaction. Exceptions end here and are
// logged, so a caller learns nothing of a failure from the call itself.
void PresetBrowserModel::CreateTables()
{
    try
    {
        ScopedTransaction transaction(*mDatabase);
        // Some tables name a parent that is created later, such as Playlist_Presets with
        // Playlist_Songs. SQLite accepts this, because it looks for the parent table when rows
        // change and not when the table is created.
        for (const TableStatement& table : kTables)
        {
            CLog::GetInstance().Log(kCategory, CLog::kNotice, "Creating table ", table.label, " : ");
            mDatabase->execute(table.sql);
            CLog::GetInstance().Log(kCategory, CLog::kNotice, "-> success");
        }
        // An index can be created only on an existing table, so this loop follows the one for the
        // tables.
        for (const char* index : kIndexes)
            mDatabase->execute(index);
        mDatabase->execute("PRAGMA user_version = " + std::to_string(kSchemaVersion));
        if (!transaction.Commit())
            CLog::GetInstance().Log(kCategory, CLog::kError, "Tables not created correctly :(");
    }
    catch (const std::exception& e)
    {
        CLog::GetInstance().Log(kCategory, CLog::kNotice, "-> fail");
        CLog::GetInstance().Log(kCategory, CLog::kNotice, e.what());
    }
}

// Gives the first column of the result as text. Each row overwrites the one before, so the last
// row wins. A NULL, a result without rows and a failed statement that delivers no row all give an
// empty string, and the result code is dropped.
std::string PresetBrowserModel::QueryText(const SqlFragment& statement)
{
    std::string text;
    mDatabase->execute(statement, [](void* ctx, int columns, char** texts, char**) {
        if (columns >= 1)
            *static_cast<std::string*>(ctx) = texts[0] ? texts[0] : "";
        return 0;
    }, &text);
    return text;
}

// Returns the texts that CollectAllColumns gathered, without the result code, so a failure before
// any row looks like an empty result.
std::vector<std::string> PresetBrowserModel::QueryList(const SqlFragment& statement)
{
    AllColumns all;
    mDatabase->execute(statement, CollectAllColumns, &all);
    // The explicit move is needed because a member of a local object is not moved automatically on
    // return and would be copied.
    return std::move(all.texts);
}

// ---------------------------------------------------------------------------------------------
// Instruments, status values, featured presets

void PresetBrowserModel::AddInstruments(const std::vector<std::string>& names)
{
    // Cleared before the check for an empty list, so keys from an earlier call do not survive a
    // call with no names.
    instrumentKeys.clear();
    if (names.empty())
        return;
    CLog::GetInstance().Log(kCategory, CLog::kNotice, "Adding Instruments : ");
    for (const std::string& name : names)
    {
        // Two lookups are tried in turn, by name and then by key; 0 stands for not found, which
        // triggers the second one.
        std::uint32_t id = GetInstrumentIndex(name);
        if (id == 0)
            id = GetInstrumentIndexFromKey(name);
        // Valid ids run from 1 to kInstrumentCount - 1. A name outside that range is logged and
        // skipped, and the rest of the list goes on.
        if (id == 0 || id >= kInstrumentCount)
        {
            CLog::GetInstance().Log(kCategory, CLog::kNotice, "No valid instrument id found for instrument: ", name);
            continue;
        }
        const InstrumentInfo& info = GetInstrumentInfo(id);
        // Stops the whole call, unlike an unknown name. Instruments handled before this one
        // already have their row and their key.
        if (info.version == 0)
            throw CException("ERROR: Instrument major version will never be 0", kPresetBrowserModelSource,
                             __LINE__);
        // The instrument id itself becomes key_id, which lets LoadFeaturedPresets use an id as
        // instrument_key without a lookup. Since key_id is the primary key, running this again
        // replaces the row instead of adding another.
        mDatabase->execute(SqlFragment(
            "INSERT OR REPLACE INTO Instruments (key_id, name, display_name, version, category_id) VALUES (?, ?, ?, ?, ?)",
            {static_cast<std::int64_t>(id), name, InstrumentDisplayName(id), std::to_string(info.version),
             static_cast<std::int64_t>(info.category)}));
        // Kept as decimal text, in the order of the names. A name listed twice has one row in the
        // table but adds its key here twice.
        instrumentKeys.push_back(std::to_string(id));
    }
    CLog::GetInstance().Log(kCategory, CLog::kNotice, "-> success");
}

// Stamps the value with the current time in seconds.
int PresetBrowserModel::SetStatus(const std::string& name, const std::string& value)
{
    return SetStatus(name, value, static_cast<std::uint64_t>(NowSeconds()));
}

// The name is the primary key of Status, so an existing value is replaced and one row per name
// remains. The timestamp is stored as decimal text, the form GetStatus parses.
int PresetBrowserModel::SetStatus(const std::string& name, const std::string& value, std::uint64_t timestamp)
{
    return mDatabase->execute(SqlFragment("INSERT OR REPLACE INTO Status (name, value, timestamp) VALUES (?, ?, ?)",
                                          {name, value, std::to_string(timestamp)}));
}

// Both outputs are reset first, so a name without a row leaves an empty value and timestamp 0
// instead of what the caller had in them. The return value is the result code of the statement.
int PresetBrowserModel::GetStatus(const std::string& name, std::string& value, std::uint64_t& timestamp)
{
    value.clear();
    timestamp = 0;
    // The callback is a plain function pointer, so the lambda cannot capture anything. This struct
    // carries both output addresses through the single context pointer.
    struct Target
    {
        std::string* value;
        std::uint64_t* timestamp;
    } target{&value, &timestamp};
    return mDatabase->execute(SqlFragment("SELECT value,timestamp FROM Status WHERE name = ?", {name}),
                              [](void* ctx, int columns, char** texts, char**) {
                                  auto* t = static_cast<Target*>(ctx);
                                  if (columns == 2)
                                  {
                                      *t->value = ToText(texts[0]);
                                      *t->timestamp = std::stoull(ToText(texts[1]));
                                  }
                                  return 0;
                              },
                              &target);
}

// Stores a new value and hands back the old one; value is both input and output. If "a" is stored
// with time 100 and the caller passes "b", the row then holds "b" with the current time, value is
// "a" and oldTimestamp is 100. The read and the write share a transaction so that they belong
// together.
int PresetBrowserModel::SwapUpdateStatus(std::string& value, std::uint64_t& oldTimestamp)
{
    // Placed before the transaction, and its counterpart after the commit, because SQLite does not
    // checkpoint while the same connection has a write transaction open.
    mDatabase->Checkpoint(1);
    ScopedTransaction transaction(*mDatabase);
    std::string oldValue;
    const int readCode = GetStatus(kStatusDbUpdate, oldValue, oldTimestamp);
    if (readCode != 0)
    {
        // Nothing was written, so this only ends the transaction. The caller's value is unchanged
        // here, while GetStatus has already set oldTimestamp to 0.
        transaction.Commit();
        return readCode;
    }
    const int writeCode = SetStatus(kStatusDbUpdate, value);
    value = oldValue;
    transaction.Commit();
    mDatabase->Checkpoint(1);
    return writeCode;
}

// Replaces the featured rows of one instrument with the list in its XML file. False means that the
// file could not be loaded or has no root element, and the rows are then untouched. True means
// that the list was processed, even if some presets in it were not found.
bool PresetBrowserModel::LoadFeaturedPresets(std::uint32_t instrumentId)
{
    const std::string file =
        (mPresetsFolder / GetInstrumentName(instrumentId, true) / "presets.featured.xml").generic_string();
    XmlDom document;
    std::string text;
    try
    {
        if (!LoadXmlFile(file, document, text))
            return false;
    }
    catch (const std::exception& e)
    {
        CLog::GetInstance().Log(kCategory, CLog::kError, "Cannot read ", file, ": ", e.what());
        return false;
    }
    const XmlNode* root = document.first_node();
    if (!root)
        return false;
    const std::int64_t instrumentKey = static_cast<std::int64_t>(instrumentId);
    // Limited to this instrument; featured rows of others stay. A file with a root but no items
    // thus clears the instrument's list and still returns true.
    mDatabase->execute(SqlFragment("DELETE FROM Featured WHERE instrument_key = ?", {instrumentKey}));

    // A missing "path" or a non-boolean "ignore-not-existing" raises from here, the rows already gone.
    struct Item
    {
        std::string path;
        bool ignoreMissing;
    };
    // All items are read before the transaction starts, so a bad attribute raises while no
    // transaction is open.
    std::vector<Item> items;
    const std::string folder = mPresetsFolder.generic_string();
    for (const XmlNode* item = root->first_node("item"); item; item = item->next_sibling("item"))
    {
        const std::string relative = GetRequiredAttribute(item, "path");
        const XmlAttribute* ignore = item->first_attribute("ignore-not-existing");
        // Relative to the presets folder with or without a leading "/" (the default preset
        // reads the same list and takes only the form without it).
        const std::string separator = !relative.empty() && relative.front() == '/' ? "" : "/";
        // With the folder "/data/P", both "Bass/x" and "/Bass/x" become "/data/P/Bass/x". Without
        // the attribute, the item counts as required and is logged if it is not found.
        items.push_back({folder + separator + relative, ignore ? GetBoolAttribute(ignore, "item") : false});
    }

    ScopedTransaction transaction(*mDatabase);
    std::int64_t position = 0;
    for (const Item& item : items)
    {
        // Counts every item, including those not found, so featured_idx starts at 1 and mirrors
        // the position in the file. If the second of three items is missing, the stored positions
        // are 1 and 3.
        ++position;
        // An empty key means that no preset has this path; the item is then skipped, with a log
        // entry unless its attribute allows it to be missing.
        const std::string key = GetPresetKeyIdFromPath(item.path);
        if (!key.empty())
            mDatabase->execute(SqlFragment("INSERT INTO Featured (instrument_key, preset_key, featured_idx) VALUES (?, ?, ?)",
                                           {instrumentKey, KeyValue(key), position}));
        else if (!item.ignoreMissing)
            CLog::GetInstance().Log(kCategory, CLog::kError, "Preset ", item.path, " from presets.featured.xml not found in db.");
    }
    transaction.Commit();
    return true;
}

// Deletes rows of table whose key no longer appears in a column of referringTable. For Tags,
// tag_key and Preset_Tags it runs DELETE FROM Tags WHERE key_id NOT IN (SELECT DISTINCT tag_key
// FROM Preset_Tags). If referringTable is empty, every row that meets the condition goes. If the
// column holds a NULL, SQL's NOT IN is never true and nothing is deleted.
void PresetBrowserModel::DeleteUnusedRows(const std::string& table, const std::string& column,
                                          const std::string& referringTable, const SqlFragment& condition,
                                          const std::string& keyColumn)
{
    // Most uses can leave keyColumn empty; a table without key_id, such as Purchasable_Packs with
    // its product_id, has to name its key.
    const std::string key = keyColumn.empty() ? "key_id" : keyColumn;
    // Identifiers are joined into the text below, so tables must be in the schema and columns must
    // be plain names. One bad name refuses the whole call, and no statement is run.
    if (!IsSchemaTable(table) || !IsSchemaTable(referringTable) || !IsPlainIdentifier(column) || !IsPlainIdentifier(key))
    {
        CLog::GetInstance().Log(kCategory, CLog::kError, "DeleteUnusedRows refused names that are not of the schema: ",
                                table, ", ", column, ", ", referringTable, ", ", key);
        return;
    }
    SqlFragment statement("DELETE FROM " + table + " WHERE " + key + " NOT IN (SELECT DISTINCT " + column + " FROM " +
                          referringTable + ")");
    // The condition narrows the deletion further. It follows an AND, so it must be a bare
    // expression without its own WHERE or AND in front.
    if (!condition.empty())
    {
        statement += " AND ";
        statement.Append(condition);
    }
    mDatabase->execute(statement);
}

// ---------------------------------------------------------------------------------------------
// Names and type texts

std::optional<std::string> FindBuiltInTypeOfSubtype(std::int32_t instrumentId, const std::string& subtype)
{
    // Looks only in the type table of the given instrument, so it can be called without a model
    // object or an open database.
    return FindTypeOfSubtype(TypeSubtypesFor(instrumentId), subtype);
}

// Chooses the text shown for a preset's type from its type, its subtype and the current sort kind;
// it reads no rows.
std::string PresetBrowserModel::GetTypeDisplayText(const PresetDataId& preset) const
{
    // With this sort kind both parts are shown, so "Bass" and "Sub" give "Bass > Sub". This comes
    // first and therefore also applies to the subtype "Other".
    if (primarySortKind == 2)
        return preset.type + " > " + preset.subtype;
    // "Other" alone would not say which type it belongs to, so "Bass" with "Other" gives "Other
    // Bass".
    if (preset.subtype == "Other")
        return "Other " + preset.type;
    // The subtype is the more specific text; the type stands in when there is none.
    return preset.subtype.empty() ? preset.type : preset.subtype;
}

} // namespace Corvane::JuceCorvaneLib
