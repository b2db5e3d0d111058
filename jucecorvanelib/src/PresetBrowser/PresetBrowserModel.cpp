#include "jucecorvanelib/src/PresetBrowser/PresetBrowserModel.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XmlTools.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetTaxonomy.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserConstants.h"
#include "jucecorvanelib/src/PresetBrowser/RowReaders.h"

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kCategory = "database";
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteNotADatabase = 26;

struct TableStatement
{
    const char* name;
    const char* label;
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

constexpr std::array<const char*, 7> kIndexes{
    "CREATE INDEX presetkey_productid ON Preset_ProductIds(preset_key, product_id)",
    "CREATE INDEX pid_instkey ON Preset_Id(instrument_key)",
    "CREATE INDEX pack_name ON Packs(name)",
    "CREATE INDEX charac_name ON Characteristics(name)",
    "CREATE INDEX pid_instkey1 ON Preset_Id(instrument_key_part1)",
    "CREATE INDEX pid_instkey2 ON Preset_Id(instrument_key_part2)",
    "CREATE INDEX charac_type_name ON Characteristics_Types(name)",
};

std::int64_t NowSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::int32_t ToInt(const char* text)
{
    return text ? static_cast<std::int32_t>(std::atol(text)) : 0;
}

std::string ToText(const char* text)
{
    return text ? text : "";
}

std::string InstrumentDisplayName(std::uint32_t id)
{
    for (const InstrumentAltName& alt : InstrumentAltNames)
        if (alt.id == id)
            return std::string(alt.name);
    return GetInstrumentTableName(id);
}

SqlValue Flag(bool value)
{
    return static_cast<std::int64_t>(value ? 1 : 0);
}
} // namespace

bool IsSchemaTable(const std::string& name)
{
    return std::any_of(kTables.begin(), kTables.end(), [&](const TableStatement& t) { return name == t.name; });
}

bool CompareNamesNoCase(const std::string& a, const std::string& b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i)
    {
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
    results.reserve(10000);
    try
    {
        random.seed(std::random_device{}());
    }
    catch (...)
    {
        random.seed(static_cast<std::uint32_t>(NowSeconds()));
    }
    OpenAndCheck(sqliteLibrary);
    if (!mDatabase)
        mDatabase = std::make_unique<Database>("", ""); // answers 57005
    AddInstruments(instrumentNames);
}

void PresetBrowserModel::OpenAndCheck(const std::string& sqliteLibrary)
{
    const std::filesystem::path path(mDatabasePath);
    if (!path.is_absolute())
    {
        CLog::GetInstance().Log(kCategory, CLog::kError, "Refused a database path that is not absolute: ", mDatabasePath);
        return;
    }
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    mPresetsFolder = std::filesystem::weakly_canonical(path, error).parent_path();
    if (error)
        mPresetsFolder = path.parent_path();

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
        const int rc = mDatabase->execute("PRAGMA user_version", ReadSingleText, &versionText);
        if ((rc == kSqliteNotADatabase || rc == kSqliteCorrupt) && attempt == 0 && MoveBrokenFileAside())
            continue;
        const long version = std::atol(versionText.c_str());
        if (version < kSchemaVersion)
        {
            if (version == 0)
                CreateTables();
            else if (mDatabase->EmptyDatabase())
                CreateTables();
        }
        std::uint64_t tables = 0;
        mDatabase->execute("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'", ReadSingleUnsigned, &tables);
        if (tables == 0)
            CreateTables();
        return;
    }
}

bool PresetBrowserModel::MoveBrokenFileAside()
{
    mDatabase.reset();
    const std::string aside = mDatabasePath + ".broken-" + std::to_string(NowSeconds());
    std::error_code error;
    std::filesystem::rename(mDatabasePath, aside, error);
    if (error)
    {
        CLog::GetInstance().Log(kCategory, CLog::kError, "The preset database ", mDatabasePath,
                                " is damaged and cannot be moved aside: ", error.message());
        return false;
    }
    for (const char* suffix : {"-wal", "-shm"})
        std::filesystem::remove(mDatabasePath + suffix, error);
    CLog::GetInstance().Log(kCategory, CLog::kError, "The preset database ", mDatabasePath,
                            " is damaged; it was kept as ", aside, " and a new one is built");
    return true;
}

void PresetBrowserModel::CreateTables()
{
    try
    {
        ScopedTransaction transaction(*mDatabase);
        for (const TableStatement& table : kTables)
        {
            CLog::GetInstance().Log(kCategory, CLog::kNotice, "Creating table ", table.label, " : ");
            mDatabase->execute(table.sql);
            CLog::GetInstance().Log(kCategory, CLog::kNotice, "-> success");
        }
        for (const char* index : kIndexes)
            mDatabase->execute(index);
        mDatabase->execute("PRAGMA user_version = " + std::to_string(kSchemaVersion));
        if (!transaction.Commit())
            CLog::GetInstance().Log(kCategory, CLog::kError, "Tables not created correctly :(");
    }
    catch (const std::exception& e)
    {
        CLog::GetInstance().Log(kCategory, CLog::kNotice, "-> fail: ", e.what());
    }
}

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

std::vector<std::string> PresetBrowserModel::QueryList(const SqlFragment& statement)
{
    AllColumns all;
    mDatabase->execute(statement, CollectAllColumns, &all);
    return std::move(all.texts);
}

// ---------------------------------------------------------------------------------------------
// Instruments, status values, featured presets

void PresetBrowserModel::AddInstruments(const std::vector<std::string>& names)
{
    instrumentKeys.clear();
    if (names.empty())
        return;
    CLog::GetInstance().Log(kCategory, CLog::kNotice, "Adding Instruments : ");
    for (const std::string& name : names)
    {
        std::uint32_t id = GetInstrumentIndex(name);
        if (id == 0)
            id = GetInstrumentIndexFromKey(name);
        if (id == 0 || id >= kInstrumentCount)
        {
            CLog::GetInstance().Log(kCategory, CLog::kNotice, "No valid instrument id found for instrument: ", name);
            continue;
        }
        const InstrumentInfo& info = GetInstrumentInfo(id);
        if (info.version == 0)
            throw CException("ERROR: Instrument major version will never be 0", __FILE__, __LINE__);
        mDatabase->execute(SqlFragment(
            "INSERT OR REPLACE INTO Instruments (key_id, name, display_name, version, category_id) VALUES (?, ?, ?, ?, ?)",
            {static_cast<std::int64_t>(id), name, InstrumentDisplayName(id), std::to_string(info.version),
             static_cast<std::int64_t>(info.category)}));
        instrumentKeys.push_back(std::to_string(id));
    }
    CLog::GetInstance().Log(kCategory, CLog::kNotice, "-> success");
}

int PresetBrowserModel::SetStatus(const std::string& name, const std::string& value)
{
    return SetStatus(name, value, static_cast<std::uint64_t>(NowSeconds()));
}

int PresetBrowserModel::SetStatus(const std::string& name, const std::string& value, std::uint64_t timestamp)
{
    return mDatabase->execute(SqlFragment("INSERT OR REPLACE INTO Status (name, value, timestamp) VALUES (?, ?, ?)",
                                          {name, value, std::to_string(timestamp)}));
}

int PresetBrowserModel::GetStatus(const std::string& name, std::string& value, std::uint64_t& timestamp)
{
    value.clear();
    timestamp = 0;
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

int PresetBrowserModel::SwapUpdateStatus(std::string& value, std::uint64_t& oldTimestamp)
{
    mDatabase->Checkpoint(1);
    ScopedTransaction transaction(*mDatabase);
    std::string oldValue;
    const int readCode = GetStatus(kStatusDbUpdate, oldValue, oldTimestamp);
    if (readCode != 0)
    {
        transaction.Commit();
        return readCode;
    }
    const int writeCode = SetStatus(kStatusDbUpdate, value);
    value = oldValue;
    transaction.Commit();
    mDatabase->Checkpoint(1);
    return writeCode;
}

bool PresetBrowserModel::LoadFeaturedPresets(std::uint32_t instrumentId)
{
    const std::string file =
        (mPresetsFolder / GetInstrumentName(instrumentId, true) / "presets.featured.xml").generic_string();
    struct Item
    {
        std::string path;
        bool ignoreMissing;
    };
    std::vector<Item> items;
    try
    {
        XmlDom document;
        std::string text;
        if (!LoadXmlFile(file, document, text))
            return false;
        const XmlNode* root = document.first_node();
        if (!root)
            return false;
        const std::string folder = mPresetsFolder.generic_string();
        for (const XmlNode* item = root->first_node("item"); item; item = item->next_sibling("item"))
        {
            const std::string relative = GetRequiredAttribute(item, "path");
            const XmlAttribute* ignore = item->first_attribute("ignore-not-existing");
            // Relative to the presets folder with or without a leading "/" (the default preset
            // reads the same list and takes only the form without it).
            const std::string separator = !relative.empty() && relative.front() == '/' ? "" : "/";
            items.push_back({folder + separator + relative, ignore ? GetBoolAttribute(ignore, "item") : false});
        }
    }
    catch (const std::exception& e)
    {
        // Every item is checked before anything changes: a bad file leaves the rows as they were.
        CLog::GetInstance().Log(kCategory, CLog::kError, "Cannot read ", file, ": ", e.what());
        return false;
    }

    ScopedTransaction transaction(*mDatabase);
    mDatabase->execute(
        SqlFragment("DELETE FROM Featured WHERE instrument_key = ?", {static_cast<std::int64_t>(instrumentId)}));
    std::int64_t position = 0;
    for (const Item& item : items)
    {
        ++position;
        const std::string key = GetPresetKeyIdFromPath(item.path);
        if (!key.empty())
            mDatabase->execute(SqlFragment("INSERT INTO Featured (instrument_key, preset_key, featured_idx) VALUES (?, ?, ?)",
                                           {static_cast<std::int64_t>(instrumentId), KeyValue(key), position}));
        else if (!item.ignoreMissing)
            CLog::GetInstance().Log(kCategory, CLog::kError, "Preset ", item.path, " from presets.featured.xml not found in db.");
    }
    return transaction.Commit();
}

void PresetBrowserModel::DeleteUnusedRows(const std::string& table, const std::string& column,
                                          const std::string& referringTable, const SqlFragment& condition,
                                          const std::string& keyColumn)
{
    const std::string key = keyColumn.empty() ? "key_id" : keyColumn;
    if (!IsSchemaTable(table) || !IsSchemaTable(referringTable) || !IsPlainIdentifier(column) || !IsPlainIdentifier(key))
    {
        CLog::GetInstance().Log(kCategory, CLog::kError, "DeleteUnusedRows refused names that are not of the schema: ",
                                table, ", ", column, ", ", referringTable, ", ", key);
        return;
    }
    SqlFragment statement("DELETE FROM " + table + " WHERE " + key + " NOT IN (SELECT DISTINCT " + column + " FROM " +
                          referringTable + ")");
    if (!condition.empty())
    {
        statement += " AND ";
        statement.Append(condition);
    }
    mDatabase->execute(statement);
}

// ---------------------------------------------------------------------------------------------
// Result query pieces

InstrumentFilter BuildInstrumentFilter(const std::vector<std::string>& instrumentKeys, bool skipSuperseded)
{
    InstrumentFilter filter;
    const auto& successors = SuccessorInstruments();
    auto superseded = [&](std::int64_t id) { return skipSuperseded && successors.count(static_cast<std::int32_t>(id)) > 0; };
    std::vector<std::int64_t> any;
    std::vector<std::int64_t> multi;
    for (const std::string& key : instrumentKeys)
    {
        const SqlValue value = KeyValue(key);
        if (!std::holds_alternative<std::int64_t>(value))
            continue;
        const std::int64_t id = std::get<std::int64_t>(value);
        if (superseded(id))
            continue;
        (id == 26 ? multi : any).push_back(id);
    }
    if (any.empty() && multi.empty())
    {
        filter.condition = SqlFragment("(0=0)");
        return filter;
    }
    if (instrumentKeys.size() == 1)
    {
        filter.condition = SqlFragment(multi.empty() ? "(pi.instrument_key=?)" : "(pi.mode=1 AND pi.instrument_key=?)",
                                       {multi.empty() ? any.front() : multi.front()});
        return filter;
    }
    // The WITH lists carry only integers parsed above, so they are written as numbers.
    auto join = [](const std::vector<std::int64_t>& ids) {
        std::string text;
        for (const std::int64_t id : ids)
            text += (text.empty() ? "" : "),(") + std::to_string(id);
        return text;
    };
    if (!any.empty())
        filter.with = "WITH insts_any AS (VALUES (" + join(any) + ")) ";
    if (!multi.empty())
        filter.with += (filter.with.empty() ? "WITH " : ", ") + std::string("insts_multi AS (VALUES (") + join(multi) + ")) ";
    std::string condition = "((";
    if (!any.empty())
        condition += " (pi.instrument_key IN insts_any) ";
    if (!multi.empty())
        condition += std::string(condition.size() > 2 ? "OR" : "") + " (pi.mode=1 AND pi.instrument_key IN insts_multi) ";
    condition += "))";
    filter.condition = SqlFragment(condition);
    return filter;
}

std::string GetSortExpression(std::int32_t kind, bool descending)
{
    const std::string direction = descending ? " DESC " : " ASC ";
    switch (kind)
    {
    case 1: return "LOWER(pi.name)" + direction;
    case 2: return "LOWER(t.name), LOWER(st.name)" + direction;
    case 3: return "LOWER(sd.name)" + direction;
    case 4:
        return "(CASE WHEN pi.instrument_key_part1 != 0 THEN LOWER(v1.name) ELSE (CASE WHEN pi.instrument_key_part2 != 0 "
               "THEN LOWER(v2.name) ELSE LOWER(i.name) END) END)" +
               direction;
    case 5:
        return "(CASE WHEN pi.sonarium_factory > 0 THEN LOWER('" +
               EscapeSqlString(GetInstrumentTableName(kHostMultiInstrumentId) + " Factory") +
               "') ELSE LOWER(p.name) END)" + direction;
    case 6: return "f.featured_idx DESC, LOWER(pi.name)" + direction;
    default: return "";
    }
}

std::string BuildOrderByClause(bool favoritesFirst, bool sortModifier, std::int32_t primaryKind, bool primaryDescending,
                               std::int32_t secondaryKind, bool secondaryDescending, bool searchFirst)
{
    if (sortModifier && (primaryKind == 1 || primaryKind == 6))
        primaryKind = 6;
    const std::string primary = GetSortExpression(primaryKind, primaryDescending);
    if (primary.empty())
        return "";
    if (sortModifier && (secondaryKind == 1 || secondaryKind == 6))
        secondaryKind = 6;
    const std::string secondary = GetSortExpression(secondaryKind, secondaryDescending);
    if (secondary.empty())
        return " ORDER BY " + primary;
    return std::string(" ORDER BY ") + (searchFirst ? " cast(search_found as text) ASC, " : "") +
           (favoritesFirst ? " favorite DESC, " : "") + primary + ", " + secondary;
}

SqlFragment BuildSearchRankColumn(const std::string& searchText)
{
    if (searchText.empty())
        return {};
    const std::string pattern = MakeLikePattern(searchText);
    // LIKE already ignores the case of ASCII letters, the only ones LOWER folds: the same
    // matches, without a lowered copy of two texts for every row of every list statement.
    return SqlFragment(", CASE WHEN pi.name LIKE ? THEN 1 WHEN pi.comment LIKE ? THEN 2 END search_found ",
                       {pattern, pattern});
}

SqlFragment BuildResultSelectHead(const std::string& searchText)
{
    SqlFragment head(Sql::kSelectDistinctPresetColumns);
    head.Append(BuildSearchRankColumn(searchText));
    head += Sql::kFromPresets;
    return head;
}

int AppendResultRow(void* context, int columns, char** texts, char**)
{
    auto* model = static_cast<PresetBrowserModel*>(context);
    if (!model || columns < 26 || columns > 29)
        return 0;
    ResultRow& row = model->results.emplace_back();
    PresetDataId& p = row.preset;
    p.name = ToText(texts[1]);
    p.type = ToText(texts[2]);
    p.pack = ToText(texts[3]);
    row.presetKey = ToInt(texts[4]);
    row.filePath = ToText(texts[5]);
    p.soundDesigner = ToText(texts[6]);
    p.subtype = ToText(texts[8]);
    p.artist = ToText(texts[25]);
    p.instrumentId = ToInt(texts[11]);
    p.isFavorite = ToText(texts[12]) == "1";
    p.isFactory = ToText(texts[13]) == "1";
    p.mode = ToInt(texts[14]);
    row.featured = texts[15] != nullptr;
    p.instrumentVariation = ToInt(texts[16]);
    p.instrumentPart1 = ToInt(texts[17]);
    p.instrumentPart2 = ToInt(texts[18]);
    p.instrumentPart1VariationIdx = ToInt(texts[19]);
    p.instrumentPart2VariationIdx = ToInt(texts[20]);
    p.instrumentVersion = ToText(texts[21]);
    p.instVersionPart1 = ToText(texts[22]);
    p.instVersionPart2 = ToText(texts[23]);
    row.umbrellaFactory = ToText(texts[24]) == "1";
    return 0;
}

int ReadPresetRecordRow(void* context, int columns, char** texts, char**)
{
    auto* p = static_cast<PresetDataId*>(context);
    if (!p)
        return 0;
    auto text = [&](int c) { return c < columns ? ToText(texts[c]) : std::string(); };
    auto number = [&](int c) { return c < columns ? ToInt(texts[c]) : 0; };
    p->name = text(1);
    p->instrumentId = number(2);
    p->instrumentVersion = text(3);
    p->soundDesigner = text(4);
    p->type = text(5);
    p->pack = text(6);
    p->isFavorite = text(7) == "1";
    p->isFactory = text(8) == "1";
    p->comment = text(9);
    p->mode = number(10);
    p->timeLastSave = static_cast<std::uint64_t>(std::strtoull(text(11).c_str(), nullptr, 10));
    p->instrumentVariation = number(12);
    HiddenInBrowserFlag(*p) = number(13) != 0;
    p->subtype = text(14);
    p->artist = text(15);
    p->instrumentPart1 = number(16);
    p->instrumentPart2 = number(17);
    return 0;
}

int AppendPresetRecordRow(void* context, int columns, char** texts, char** names)
{
    auto* records = static_cast<std::vector<PresetDataId>*>(context);
    if (!records)
        return 0;
    return ReadPresetRecordRow(&records->emplace_back(), columns, texts, names);
}

// ---------------------------------------------------------------------------------------------
// Result list, current preset and stepping

void ResultRow::Assign(const std::string& bank, const std::string& name, const std::string& type,
                       const std::string& soundDesigner, std::int32_t mode, std::int32_t instrumentId, std::int32_t part1Id,
                       std::int32_t part2Id, std::int32_t part1Variation, std::int32_t part2Variation,
                       const std::string& version, const std::string& part1Version, const std::string& part2Version,
                       bool favorite, bool factory, bool umbrella, std::int32_t variation, std::int32_t key,
                       const std::string& path, const std::string& subtype, bool isFeatured, const std::string& artistName)
{
    preset.pack = bank;
    preset.name = name;
    preset.type = type;
    preset.soundDesigner = soundDesigner;
    preset.mode = mode;
    preset.instrumentId = instrumentId;
    preset.instrumentPart1 = part1Id;
    preset.instrumentPart2 = part2Id;
    preset.instrumentPart1VariationIdx = part1Variation;
    preset.instrumentPart2VariationIdx = part2Variation;
    preset.instrumentVersion = version;
    preset.instVersionPart1 = part1Version;
    preset.instVersionPart2 = part2Version;
    preset.isFavorite = favorite;
    preset.isFactory = factory;
    umbrellaFactory = umbrella;
    preset.instrumentVariation = variation;
    presetKey = key;
    filePath = path;
    preset.subtype = subtype;
    featured = isFeatured;
    preset.artist = artistName;
}

void PresetBrowserModel::SetCurrentPreset(const ResultRow& row, const std::string& path, std::int32_t index)
{
    if (path.empty())
    {
        ResetCurrentPreset();
        return;
    }
    if (row.preset.instrumentId == 0)
        return;
    currentPreset = row.preset;
    currentPath = path;
    currentIndex = index;
    pendingSelection = -1;
}

void PresetBrowserModel::ResetCurrentPreset()
{
    currentPreset = PresetDataId();
    currentPath.clear();
    currentIndex = -1;
}

std::vector<std::string> PresetBrowserModel::GetFilePaths(const std::vector<std::int32_t>& indexes) const
{
    std::vector<std::string> paths;
    for (const std::int32_t index : indexes)
        if (index >= 0 && static_cast<std::size_t>(index) < results.size())
            paths.push_back(results[static_cast<std::size_t>(index)].filePath);
    return paths;
}

void PresetBrowserModel::ClearResults()
{
    results.clear();
    pendingSelection = -1;
}

std::int32_t PresetBrowserModel::ApplyPendingSelection()
{
    const std::int32_t pending = pendingSelection;
    pendingSelection = -1;
    if (pending == -1)
        return currentIndex;
    if (pending < -1 || static_cast<std::size_t>(pending) >= results.size())
        return -1;
    const ResultRow& row = results[static_cast<std::size_t>(pending)];
    SetCurrentPreset(row, row.filePath, pending);
    pendingSelection = -1;
    return pending;
}

std::int32_t PresetBrowserModel::FindResultIndex(const PresetDataId& record, std::int32_t hint) const
{
    auto matches = [&](const ResultRow& row) { return row.preset.pack == record.pack && row.preset.name == record.name; };
    if (hint >= 0 && static_cast<std::size_t>(hint) < results.size() && matches(results[static_cast<std::size_t>(hint)]))
        return hint;
    for (std::size_t i = 0; i < results.size(); ++i)
        if (matches(results[i]))
            return static_cast<std::int32_t>(i);
    return -1;
}

void PresetBrowserModel::MakeCurrent(std::size_t index)
{
    const ResultRow& row = results[index];
    if (row.preset.instrumentId == 0)
        return;
    currentPreset = row.preset;
    currentPath = row.filePath;
    currentIndex = static_cast<std::int32_t>(index);
    pendingSelection = -1;
}

void PresetBrowserModel::SelectNextResult(std::int32_t start)
{
    if (start < 0)
        return;
    for (std::size_t i = static_cast<std::size_t>(start); i < results.size(); ++i)
        if (!results[i].filePath.empty())
        {
            MakeCurrent(i);
            return;
        }
}

void PresetBrowserModel::SelectPreviousResult(std::int32_t start)
{
    if (start < 0 || static_cast<std::size_t>(start) >= results.size())
        return;
    for (std::int32_t i = start; i >= 0; --i)
        if (!results[static_cast<std::size_t>(i)].filePath.empty())
        {
            MakeCurrent(static_cast<std::size_t>(i));
            return;
        }
}

// ---------------------------------------------------------------------------------------------
// Taxonomy rows

std::int32_t PresetBrowserModel::GetOrAddVariationKey(std::int32_t variationIndex, std::uint32_t instrumentId, bool create)
{
    std::string name = GetInstrumentTableName(instrumentId);
    std::string displayName = InstrumentDisplayName(instrumentId);
    if (const VariationInfo* variations = FindVariationInfo(static_cast<std::int32_t>(instrumentId)))
    {
        if (variationIndex < 0 || static_cast<std::size_t>(variationIndex) >= variations->names.size())
            return 1;
        name = displayName = variations->names[static_cast<std::size_t>(variationIndex)];
    }
    else
        variationIndex = 0;

    struct Found
    {
        std::int32_t key = 0;
        std::string name;
    } found;
    mDatabase->execute(SqlFragment("SELECT key_id,name FROM Variations WHERE variation_idx = ? AND instrument_id = ?",
                                   {static_cast<std::int64_t>(variationIndex), static_cast<std::int64_t>(instrumentId)}),
                       [](void* ctx, int columns, char** texts, char**) {
                           if (columns >= 2)
                           {
                               auto* f = static_cast<Found*>(ctx);
                               f->key = ToInt(texts[0]);
                               f->name = ToText(texts[1]);
                           }
                           return 0;
                       },
                       &found);
    if (!create)
        return found.key;
    if (found.key != 0)
    {
        if (found.name != name)
            mDatabase->execute(SqlFragment("UPDATE Variations SET name=?, display_name=? WHERE key_id=?",
                                           {name, displayName, static_cast<std::int64_t>(found.key)}));
        return found.key;
    }
    mDatabase->execute(SqlFragment(
        "INSERT OR IGNORE INTO Variations (name, display_name, variation_idx, instrument_id) VALUES (?, ?, ?, ?)",
        {name, displayName, static_cast<std::int64_t>(variationIndex), static_cast<std::int64_t>(instrumentId)}));
    return 0;
}

std::int32_t PresetBrowserModel::GetOrAddPackKey(const std::string& name, bool factory)
{
    if (name.empty())
        return 0;
    mDatabase->execute(SqlFragment("INSERT OR IGNORE INTO Packs (name, factory) VALUES (?, ?)", {name, Flag(factory)}));
    return mDatabase->ExecuteInt(SqlFragment("SELECT key_id FROM Packs WHERE name = ? AND factory = ?", {name, Flag(factory)}));
}

void PresetBrowserModel::AddPacks(const std::set<std::pair<std::string, bool>>& packs)
{
    if (packs.empty())
        return;
    SqlFragment statement("INSERT OR IGNORE INTO Packs (name,factory) VALUES ");
    for (const auto& [name, factory] : packs)
    {
        statement += statement.values.empty() ? "(?, ?)" : ", (?, ?)";
        statement.values.emplace_back(name);
        statement.values.push_back(Flag(factory));
    }
    mDatabase->execute(statement);
}

namespace
{
struct NameTable
{
    const char* insert;
    const char* select;
};
constexpr NameTable kSoundDesigners{"INSERT OR IGNORE INTO Sound_Designers (name) VALUES ",
                                    "SELECT key_id FROM Sound_Designers WHERE name = ?"};
constexpr NameTable kArtists{"INSERT OR IGNORE INTO Artists (name) VALUES ", "SELECT key_id FROM Artists WHERE name = ?"};
constexpr NameTable kTypesV2{"INSERT OR IGNORE INTO Types_V2 (name) VALUES ", "SELECT key_id FROM Types_V2 WHERE name = ?"};
constexpr NameTable kLegacyTypes{"INSERT OR IGNORE INTO Types (name) VALUES ", "SELECT key_id FROM Types WHERE name = ?"};

SqlFragment InsertNames(const NameTable& table, const std::set<std::string>& names)
{
    SqlFragment statement(table.insert);
    for (const std::string& name : names)
    {
        statement += statement.values.empty() ? "(?)" : ", (?)";
        statement.values.emplace_back(name);
    }
    return statement;
}
} // namespace

namespace
{
/// The key of `name` in a name table, adding the name first; 0 for the empty name.
std::int32_t GetOrAddNameKey(Database& db, const NameTable& table, const std::string& name)
{
    if (name.empty())
        return 0;
    db.execute(InsertNames(table, {name}));
    return db.ExecuteInt(SqlFragment(table.select, {name}));
}

/// Adds a whole set of names with one statement.
void AddNames(Database& db, const NameTable& table, const std::set<std::string>& names)
{
    if (!names.empty())
        db.execute(InsertNames(table, names));
}
} // namespace

std::int32_t PresetBrowserModel::GetOrAddSoundDesignerKey(const std::string& name)
{
    return GetOrAddNameKey(*mDatabase, kSoundDesigners, name);
}

void PresetBrowserModel::AddSoundDesigners(const std::set<std::string>& names) { AddNames(*mDatabase, kSoundDesigners, names); }

std::int32_t PresetBrowserModel::GetOrAddArtistKey(const std::string& name) { return GetOrAddNameKey(*mDatabase, kArtists, name); }

void PresetBrowserModel::AddArtists(std::set<std::string> names)
{
    names.erase(std::string());
    AddNames(*mDatabase, kArtists, names);
}

std::int32_t PresetBrowserModel::GetOrAddTypeKey(const std::string& name) { return GetOrAddNameKey(*mDatabase, kTypesV2, name); }

void PresetBrowserModel::AddTypes(const std::set<std::string>& names) { AddNames(*mDatabase, kTypesV2, names); }

void PresetBrowserModel::AddLegacyTypes(const std::set<std::string>& names) { AddNames(*mDatabase, kLegacyTypes, names); }

void PresetBrowserModel::UpdateInstrument(std::uint32_t id)
{
    if (id == 0)
        return;
    const InstrumentInfo& info = GetInstrumentInfo(id);
    mDatabase->execute(SqlFragment(
        "INSERT OR REPLACE INTO Instruments (key_id, name, display_name, version, category_id) VALUES (?, ?, ?, ?, ?)",
        {static_cast<std::int64_t>(id), GetInstrumentTableName(id), InstrumentDisplayName(id), std::to_string(info.version),
         static_cast<std::int64_t>(info.category)}));
}

void PresetBrowserModel::AddInstrumentSet(const std::set<std::uint32_t>& ids)
{
    if (ids.empty())
        return;
    SqlFragment statement("INSERT OR IGNORE INTO Instruments (key_id, name, display_name, version, category_id) VALUES ");
    for (const std::uint32_t id : ids)
    {
        const InstrumentInfo& info = GetInstrumentInfo(id);
        statement += statement.values.empty() ? "(?, ?, ?, ?, ?)" : ", (?, ?, ?, ?, ?)";
        statement.values.insert(statement.values.end(),
                                {static_cast<std::int64_t>(id), GetInstrumentTableName(id), InstrumentDisplayName(id),
                                 std::to_string(info.version), static_cast<std::int64_t>(info.category)});
    }
    mDatabase->execute(statement);
    for (const std::uint32_t id : ids)
    {
        const VariationInfo* variations = FindVariationInfo(static_cast<std::int32_t>(id));
        if (!variations)
            GetOrAddVariationKey(0, id, true);
        else
            for (std::size_t i = 0; i < variations->names.size(); ++i)
                GetOrAddVariationKey(static_cast<std::int32_t>(i), id, true);
    }
    DeleteUnusedRows("Variations", "key_id", "Instruments", {}, "instrument_id");
}

std::int32_t PresetBrowserModel::GetOrAddSubtypeKey(const std::string& subtype, const std::string& type)
{
    if (type.empty())
        return 0;
    const SqlValue typeKey = KeyValue(GetTypeKey(type));
    mDatabase->execute(SqlFragment("INSERT OR IGNORE INTO Subtypes_V2 (name, type_key) VALUES (?, ?)", {subtype, typeKey}));
    return mDatabase->ExecuteInt(SqlFragment("SELECT key_id FROM Subtypes_V2 WHERE name = ? AND type_key = ?", {subtype, typeKey}));
}

void PresetBrowserModel::AddSubtypes(const std::set<std::pair<std::string, std::string>>& subtypes)
{
    if (subtypes.empty())
        return;
    SqlFragment statement("INSERT OR IGNORE INTO Subtypes_V2 (name,type_key) VALUES ");
    for (const auto& [subtype, type] : subtypes)
    {
        statement += statement.values.empty() ? "(?, ?)" : ", (?, ?)";
        statement.values.emplace_back(subtype);
        statement.values.push_back(KeyValue(GetTypeKey(type)));
    }
    // A subtype of an unknown type carries a NULL type key, which the NOT NULL column refuses.
    mDatabase->execute(statement);
}

std::string PresetBrowserModel::GetTypeKey(const std::string& type)
{
    return type.empty() ? std::string() : QueryText(SqlFragment(kTypesV2.select, {type}));
}

std::string PresetBrowserModel::GetSubtypeKey(const std::string& subtype, const std::string& type)
{
    const std::string typeKey = GetTypeKey(type);
    if (subtype.empty() || typeKey.empty())
        return {};
    return QueryText(SqlFragment("SELECT key_id FROM Subtypes_V2 WHERE name = ? AND type_key = ?", {subtype, KeyValue(typeKey)}));
}

std::string PresetBrowserModel::GetCharacteristicTypeKey(const std::string& name)
{
    return name.empty() ? std::string()
                        : QueryText(SqlFragment("SELECT key_id FROM Characteristics_Types WHERE name = ?", {name}));
}

namespace
{
/// Rows of (name, group, key), or (name, key) with an empty group.
template <typename Map> int ReadPairKeyRow(void* ctx, int columns, char** texts, char**)
{
    auto* map = static_cast<Map*>(ctx);
    if (columns == 3)
        (*map)[{ToText(texts[0]), ToText(texts[1])}] = std::stoi(ToText(texts[2]));
    return 0;
}

int ReadNameKeyRow(void* ctx, int columns, char** texts, char**)
{
    if (columns == 2)
        (*static_cast<std::map<std::string, std::int32_t>*>(ctx))[ToText(texts[0])] = std::stoi(ToText(texts[1]));
    return 0;
}
} // namespace

std::map<std::pair<std::string, std::string>, std::int32_t> PresetBrowserModel::GetCharacteristicKeys()
{
    std::map<std::pair<std::string, std::string>, std::int32_t> keys;
    mDatabase->execute("SELECT c.name, ct.name, c.key_id FROM Characteristics c INNER JOIN Characteristics_Types ct ON "
                       "ct.key_id = c.type_key",
                       ReadPairKeyRow<std::map<std::pair<std::string, std::string>, std::int32_t>>, &keys);
    return keys;
}

TaxonomyKeyCache PresetBrowserModel::LoadKeyCaches()
{
    TaxonomyKeyCache cache;
    mDatabase->execute("SELECT name, factory, key_id FROM Packs",
                       [](void* ctx, int columns, char** texts, char**) {
                           if (columns == 3)
                               (*static_cast<decltype(TaxonomyKeyCache::banks)*>(ctx))[{ToText(texts[0]), ToText(texts[1]) == "1"}] =
                                   std::stoi(ToText(texts[2]));
                           return 0;
                       },
                       &cache.banks);
    mDatabase->execute("SELECT name, key_id FROM Sound_Designers", ReadNameKeyRow, &cache.soundDesigners);
    mDatabase->execute("SELECT name, key_id FROM Artists", ReadNameKeyRow, &cache.artists);
    mDatabase->execute("SELECT name, key_id FROM Types_V2", ReadNameKeyRow, &cache.types);
    mDatabase->execute("SELECT name, key_id FROM Types", ReadNameKeyRow, &cache.legacyTypes);
    mDatabase->execute("SELECT name, type_key, key_id FROM Subtypes_V2",
                       [](void* ctx, int columns, char** texts, char**) {
                           if (columns == 3)
                               (*static_cast<decltype(TaxonomyKeyCache::subtypes)*>(ctx))[{ToText(texts[0]),
                                                                                           std::stoi(ToText(texts[1]))}] =
                                   std::stoi(ToText(texts[2]));
                           return 0;
                       },
                       &cache.subtypes);
    cache.characteristics = GetCharacteristicKeys();
    return cache;
}

void PresetBrowserModel::InsertCharacteristics(const std::map<std::string, std::vector<std::string>>& characteristics)
{
    SqlFragment statement("INSERT OR IGNORE INTO Characteristics (name, type_key) VALUES ");
    for (const auto& [group, names] : characteristics)
    {
        if (names.empty())
            continue;
        std::string groupKey = GetCharacteristicTypeKey(group);
        if (groupKey.empty())
        {
            mDatabase->execute(SqlFragment("INSERT OR IGNORE INTO Characteristics_Types (name) VALUES (?)", {group}));
            groupKey = GetCharacteristicTypeKey(group);
        }
        for (const std::string& name : names)
        {
            statement += statement.values.empty() ? "(?, ?)" : ", (?, ?)";
            statement.values.emplace_back(name);
            statement.values.push_back(KeyValue(groupKey));
        }
    }
    if (!statement.values.empty())
        mDatabase->execute(statement);
}

std::int32_t PresetBrowserModel::StorePresetRecord(const PresetDataId& record, const std::string& path,
                                                   std::uint64_t timeLastSave)
{
    UpdateInstrument(static_cast<std::uint32_t>(record.instrumentId));
    UpdateInstrument(static_cast<std::uint32_t>(record.instrumentPart1));
    UpdateInstrument(static_cast<std::uint32_t>(record.instrumentPart2));
    const std::int32_t pack = GetOrAddPackKey(record.pack, record.isFactory);
    const std::int32_t designer = GetOrAddSoundDesignerKey(record.soundDesigner);
    const std::int32_t artist = GetOrAddArtistKey(record.artist);
    const std::int32_t type = GetOrAddTypeKey(record.type);
    const std::int32_t subtype = GetOrAddSubtypeKey(record.subtype, record.type);
    const std::int32_t variation =
        GetOrAddVariationKey(record.instrumentVariation, static_cast<std::uint32_t>(record.instrumentId), false);
    const std::int32_t variation1 =
        GetOrAddVariationKey(record.instrumentPart1VariationIdx, static_cast<std::uint32_t>(record.instrumentPart1), false);
    const std::int32_t variation2 =
        GetOrAddVariationKey(record.instrumentPart2VariationIdx, static_cast<std::uint32_t>(record.instrumentPart2), false);

    struct Existing
    {
        std::string key;
        bool hidden = false;
    } existing;
    mDatabase->execute(SqlFragment("SELECT key_id, hide_in_browser FROM Preset_Id WHERE file_path=?", {NormalizePresetPath(path)}),
                       [](void* ctx, int columns, char** texts, char**) {
                           if (columns == 2)
                           {
                               auto* e = static_cast<Existing*>(ctx);
                               e->key = ToText(texts[0]);
                               e->hidden = ToText(texts[1]) != "0";
                           }
                           return 0;
                       },
                       &existing);
    std::int32_t key = 0;
    if (!existing.key.empty())
    {
        PresetRowUpdate update;
        update.presetKey = existing.key;
        update.timeLastSave = timeLastSave;
        update.soundDesignerKey = std::to_string(designer);
        update.artistKey = std::to_string(artist);
        update.typeV2Key = std::to_string(type);
        update.subtypeV2Key = std::to_string(subtype);
        update.packKey = std::to_string(pack);
        update.variationKey = std::to_string(variation);
        update.favorite = record.isFavorite;
        update.updateFavorite = true;
        update.comment = record.comment;
        update.updateComment = true;
        update.mode = std::to_string(record.mode);
        update.name = record.name;
        update.filePath = path;
        update.instrumentId = static_cast<std::uint32_t>(record.instrumentId);
        update.instrumentVersion = record.instrumentVersion;
        update.part1InstrumentId = static_cast<std::uint32_t>(record.instrumentPart1);
        update.part2InstrumentId = static_cast<std::uint32_t>(record.instrumentPart2);
        update.part1VariationKey = variation1;
        update.part2VariationKey = variation2;
        update.part1Version = record.instVersionPart1;
        update.part2Version = record.instVersionPart2;
        update.metadata = record.metadata;
        update.updateMetadata = true;
        update.hidden = existing.hidden;
        UpdatePreset(update);
        key = ToInt(existing.key.c_str());
    }
    else
    {
        PresetRowValues values;
        values.name = record.name;
        values.typeV2Key = type;
        values.subtypeV2Key = subtype;
        values.instrumentId = static_cast<std::uint32_t>(record.instrumentId);
        values.soundDesignerKey = designer;
        values.packKey = pack;
        values.variationKey = variation;
        values.filePath = path;
        values.comment = record.comment;
        values.timeLastSave = timeLastSave;
        values.mode = record.mode;
        values.favorite = record.isFavorite;
        values.metadata = record.metadata;
        values.artistKey = artist;
        values.hidden = HiddenInBrowserFlag(record);
        values.part1InstrumentId = static_cast<std::uint32_t>(record.instrumentPart1);
        values.part2InstrumentId = static_cast<std::uint32_t>(record.instrumentPart2);
        values.part1VariationKey = variation1;
        values.part2VariationKey = variation2;
        values.instrumentVersion = record.instrumentVersion;
        values.part1Version = record.instVersionPart1;
        values.part2Version = record.instVersionPart2;
        key = AddPreset(values);
    }
    InsertCharacteristics(record.characteristics);
    return key;
}

// ---------------------------------------------------------------------------------------------
// Preset rows

std::string PresetBrowserModel::NormalizePresetPath(const std::string& path)
{
    return path.empty() ? path : PathToGenericString(path, false);
}

std::int32_t PresetBrowserModel::AddPreset(const PresetRowValues& v)
{
    const std::string path = NormalizePresetPath(v.filePath);
    static const char* const kColumns[] = {
        "name", "type", "type_v2", "subtype_v2", "instrument_key", "sound_designer", "artist", "pack",
        "instrument_variation_key_id", "file_path", "time_last_save", "comment", "mode", "instrument_key_part1",
        "instrument_key_part2", "instrument_variation_part1_key_id", "instrument_variation_part2_key_id",
        "instrument_version", "instrument_version_part1", "instrument_version_part2", "favorite", "hide_in_browser"};
    // An upsert on file_path: a second add of one file keeps its key, so tag, playlist and
    // featured rows that refer to it stay linked.
    std::string columns;
    std::string placeholders;
    std::string updates;
    for (const char* column : kColumns)
    {
        columns += (columns.empty() ? "" : ", ") + std::string(column);
        placeholders += placeholders.empty() ? "?" : ", ?";
        if (std::strcmp(column, "file_path") != 0)
            updates += (updates.empty() ? "" : ", ") + std::string(column) + "=excluded." + column;
    }
    auto n = [](auto value) { return SqlValue(static_cast<std::int64_t>(value)); };
    mDatabase->execute(SqlFragment(
        "INSERT INTO Preset_Id (" + columns + ") VALUES (" + placeholders + ") ON CONFLICT(file_path) DO UPDATE SET " + updates,
        {v.name, n(v.legacyTypeKey), n(v.typeV2Key), n(v.subtypeV2Key), n(v.instrumentId), n(v.soundDesignerKey),
         n(v.artistKey), n(v.packKey), n(v.variationKey), path, std::to_string(v.timeLastSave), v.comment, n(v.mode),
         n(v.part1InstrumentId), n(v.part2InstrumentId), n(v.part1VariationKey), n(v.part2VariationKey),
         v.instrumentVersion, v.part1Version, v.part2Version, Flag(v.favorite), Flag(v.hidden)}));
    const std::int32_t key = mDatabase->ExecuteInt(SqlFragment("SELECT key_id FROM Preset_Id WHERE file_path = ?", {path}));
    if (key != 0)
        SetPresetMetadata(std::to_string(key), v.metadata);
    return key;
}

void PresetBrowserModel::UpdatePreset(const PresetRowUpdate& u)
{
    SqlFragment statement("UPDATE Preset_Id SET time_last_save=?", {std::to_string(u.timeLastSave)});
    auto setKey = [&](const char* column, const std::string& keyText) {
        if (!keyText.empty())
        {
            statement += std::string(", ") + column + "=?";
            statement.values.push_back(KeyValue(keyText));
        }
    };
    auto set = [&](const char* column, SqlValue value) {
        statement += std::string(", ") + column + "=?";
        statement.values.push_back(std::move(value));
    };
    setKey("sound_designer", u.soundDesignerKey);
    setKey("artist", u.artistKey);
    if (u.updateFavorite)
        set("favorite", Flag(u.favorite));
    if (u.updateComment)
        set("comment", u.comment);
    setKey("type_v2", u.typeV2Key);
    setKey("subtype_v2", u.subtypeV2Key);
    setKey("pack", u.packKey);
    setKey("instrument_variation_key_id", u.variationKey);
    if (!u.name.empty())
        set("name", u.name);
    if (!u.filePath.empty())
        set("file_path", NormalizePresetPath(u.filePath));
    setKey("mode", u.mode);
    set("instrument_key", static_cast<std::int64_t>(u.instrumentId));
    set("instrument_key_part1", static_cast<std::int64_t>(u.part1InstrumentId));
    set("instrument_key_part2", static_cast<std::int64_t>(u.part2InstrumentId));
    set("instrument_variation_part1_key_id", static_cast<std::int64_t>(u.part1VariationKey));
    set("instrument_variation_part2_key_id", static_cast<std::int64_t>(u.part2VariationKey));
    set("hide_in_browser", Flag(u.hidden));
    if (!u.instrumentVersion.empty())
        set("instrument_version", u.instrumentVersion);
    if (!u.part1Version.empty())
        set("instrument_version_part1", u.part1Version);
    if (!u.part2Version.empty())
        set("instrument_version_part2", u.part2Version);
    statement += " WHERE key_id = ?";
    statement.values.push_back(KeyValue(u.presetKey));
    mDatabase->execute(statement);
    if (u.updateMetadata)
        SetPresetMetadata(u.presetKey, u.metadata);
}

void PresetBrowserModel::RemovePreset(const std::string& presetKey, bool useTransaction)
{
    std::optional<ScopedTransaction> transaction;
    if (useTransaction)
        transaction.emplace(*mDatabase);
    const SqlValue key = KeyValue(presetKey);
    for (const char* statement :
         {"DELETE FROM Preset_Characteristics WHERE preset_key = ?", "DELETE FROM Preset_Metadata WHERE preset_key = ?",
          "DELETE FROM Preset_ProductIds WHERE preset_key = ?", "DELETE FROM Preset_Tags_V2 WHERE preset_key = ?",
          "DELETE FROM Preset_Id WHERE key_id = ?"})
        mDatabase->execute(SqlFragment(statement, {key}));
    if (transaction)
        transaction->Commit();
}

void PresetBrowserModel::LinkPresetToCharacteristics(const std::string& presetKey,
                                                     const std::map<std::string, std::vector<std::string>>& characteristics,
                                                     const std::map<std::pair<std::string, std::string>, std::int32_t>& cache)
{
    const SqlValue key = KeyValue(presetKey);
    mDatabase->execute(SqlFragment("DELETE FROM Preset_Characteristics WHERE preset_key = ?", {key}));
    for (const auto& [type, names] : characteristics)
    {
        if (names.empty())
            continue;
        SqlFragment statement("INSERT OR IGNORE INTO Preset_Characteristics (preset_key, characteristic_key) VALUES ");
        for (const std::string& name : names)
        {
            const auto found = cache.find({name, type});
            if (found == cache.end() || found->second == 0)
            {
                CLog::GetInstance().Log(kCategory, CLog::kError, "Some characteristics are missing in the database");
                return;
            }
            statement += statement.values.empty() ? "(?, ?)" : ", (?, ?)";
            statement.values.push_back(key);
            statement.values.push_back(static_cast<std::int64_t>(found->second));
        }
        mDatabase->execute(statement);
    }
}

void PresetBrowserModel::SetPresetMetadata(const std::string& presetKey, const std::map<std::string, std::string>& metadata)
{
    const SqlValue key = KeyValue(presetKey);
    mDatabase->execute(SqlFragment("DELETE FROM Preset_Metadata WHERE preset_key = ?", {key}));
    if (metadata.empty())
        return;
    SqlFragment statement("INSERT OR REPLACE INTO Preset_Metadata (preset_key, name, value) VALUES ");
    for (const auto& [name, value] : metadata)
    {
        statement += statement.values.empty() ? "(?, ?, ?)" : ", (?, ?, ?)";
        statement.values.insert(statement.values.end(), {key, name, value});
    }
    mDatabase->execute(statement);
}

void PresetBrowserModel::SetPresetFavorite(const std::string& presetKey, bool favorite)
{
    if (!presetKey.empty())
        mDatabase->execute(SqlFragment("UPDATE Preset_Id SET favorite = ? WHERE key_id = ?", {Flag(favorite), KeyValue(presetKey)}));
}

void PresetBrowserModel::SetPresetsFavorite(const std::vector<std::string>& presetKeys, bool favorite)
{
    if (presetKeys.empty())
        return;
    SqlFragment statement("UPDATE Preset_Id SET favorite = ? WHERE key_id IN ( ", {Flag(favorite)});
    for (std::size_t i = 0; i < presetKeys.size(); ++i)
    {
        statement += i == 0 ? "?" : ", ?";
        statement.values.push_back(KeyValue(presetKeys[i]));
    }
    statement += " )";
    mDatabase->execute(statement);
}

std::string PresetBrowserModel::GetPresetKeyIdFromPath(const std::string& path)
{
    return QueryText(SqlFragment("SELECT key_id FROM Preset_Id WHERE file_path = ?", {NormalizePresetPath(path)}));
}

std::string PresetBrowserModel::GetPresetFilePath(const PresetDataId& preset, bool matchFactory)
{
    if (HiddenInBrowserFlag(preset))
        return {};
    SqlFragment statement("SELECT file_path FROM Preset_Id pi INNER JOIN Packs p ON p.key_id = pi.pack WHERE pi.name = ? AND "
                          "pi.instrument_key = ? AND p.name = ? AND pi.hide_in_browser = 0",
                          {preset.name, static_cast<std::int64_t>(preset.instrumentId), preset.pack});
    if (matchFactory)
    {
        statement += " AND p.factory = ?";
        statement.values.push_back(Flag(preset.isFactory));
    }
    return QueryText(statement);
}

bool PresetBrowserModel::PresetExistsInPack(const PresetDataId& preset, bool matchFactory)
{
    SqlFragment statement("SELECT count(*) FROM Preset_Id pi INNER JOIN Packs p ON p.key_id = pi.pack WHERE pi.name = ? AND "
                          "pi.instrument_key = ? AND pi.hide_in_browser = 0 AND p.name = ?",
                          {preset.name, static_cast<std::int64_t>(preset.instrumentId), preset.pack});
    if (matchFactory)
    {
        statement += " AND p.factory = ?";
        statement.values.push_back(Flag(preset.isFactory));
    }
    std::uint64_t count = 0;
    mDatabase->execute(statement, ReadSingleUnsigned, &count);
    return count > 0;
}

std::string PresetBrowserModel::GetPackKey(const std::string& name, bool factory)
{
    return name.empty() ? std::string()
                        : QueryText(SqlFragment("SELECT key_id FROM Packs WHERE name = ? AND factory = ?", {name, Flag(factory)}));
}

std::vector<std::string> PresetBrowserModel::GetSubtypeNames(const std::string& type, std::uint32_t instrumentId)
{
    const TypeSubtypeMap& builtIn = TypeSubtypesFor(static_cast<std::int32_t>(instrumentId));
    std::vector<std::string> names = QueryList(SqlFragment(
        "SELECT DISTINCT(st.name) FROM Subtypes_V2 st INNER JOIN Preset_Id pi ON pi.subtype_v2 = st.key_id INNER JOIN "
        "Types_V2 t ON t.key_id = st.type_key WHERE t.key_id = ? AND st.name != ''",
        {KeyValue(GetTypeKey(type))}));
    if (const auto found = builtIn.find(type); found != builtIn.end())
        for (const std::string& name : found->second)
            if (std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(name);
    std::stable_sort(names.begin(), names.end(), CompareNamesNoCase);
    return names;
}

void PresetBrowserModel::ChangePresetPath(const std::string& oldPath, const std::string& newPath)
{
    mDatabase->execute(SqlFragment("UPDATE Preset_Id SET file_path = ? WHERE file_path = ?",
                                   {NormalizePresetPath(newPath), NormalizePresetPath(oldPath)}));
}

void PresetBrowserModel::RenamePresetAtPath(const std::string& oldPath, const std::string& newName, const std::string& newPath)
{
    mDatabase->execute(SqlFragment("UPDATE Preset_Id SET name = ?, file_path = ? WHERE file_path = ?",
                                   {newName, NormalizePresetPath(newPath), NormalizePresetPath(oldPath)}));
}

void PresetBrowserModel::RenamePack(const std::string& oldName, const std::string& newName)
{
    mDatabase->execute(SqlFragment("UPDATE Packs SET name=? WHERE name=?", {newName, oldName}));
}

std::string PresetBrowserModel::GetRelativePresetPath(const std::string& path) const
{
    const std::filesystem::path file(PathToGenericString(path, false));
    const std::filesystem::path folder(PathToGenericString(mPresetsFolder.string(), true));
    auto f = file.begin();
    for (auto c = folder.begin(); c != folder.end(); ++c, ++f)
    {
        if (c->empty()) // a trailing separator
            continue;
        if (f == file.end() || *f != *c)
        {
            CLog::GetInstance().Log(kCategory, CLog::kError, "The preset ", path, " is not under the presets folder ",
                                    folder.generic_string());
            return {};
        }
    }
    std::filesystem::path rest;
    for (; f != file.end(); ++f)
        rest /= *f;
    return rest.generic_string();
}

// ---------------------------------------------------------------------------------------------
// Tags

std::vector<TagRecord> PresetBrowserModel::GetTags(bool menuOnly)
{
    std::vector<TagRecord> tags;
    tags.reserve(7);
    mDatabase->execute(menuOnly ? "SELECT name, display_name, color FROM Tags_V2 WHERE show_in_menu = 1 ORDER BY idx"
                                : "SELECT name, display_name, color FROM Tags_V2 ORDER BY idx",
                       [](void* ctx, int columns, char** texts, char**) {
                           if (columns == 3)
                               static_cast<std::vector<TagRecord>*>(ctx)->push_back(
                                   {ToText(texts[0]), ToText(texts[1]), ToText(texts[2])});
                           return 0;
                       },
                       &tags);
    return tags;
}

void PresetBrowserModel::RemoveNonDefaultTags()
{
    SqlFragment statement("DELETE FROM Tags_V2 WHERE name NOT IN (");
    std::vector<std::string> names;
    for (const DefaultTag& tag : kDefaultTags)
        names.emplace_back(tag.name);
    statement.Append(BuildPlaceholderList(names));
    statement += ")";
    mDatabase->execute(statement);
}

std::vector<std::string> PresetBrowserModel::GetTagsOfPreset(const std::string& path)
{
    return QueryList(SqlFragment("SELECT t.name FROM Tags_V2 t INNER JOIN Preset_Tags_V2 pt ON pt.tag_key = t.key_id INNER "
                                 "JOIN Preset_Id pi ON pi.key_id = pt.preset_key WHERE pi.file_path = ?",
                                 {NormalizePresetPath(path)}));
}

std::set<std::string> PresetBrowserModel::GetTagsOfPresets(const std::vector<std::string>& paths)
{
    std::vector<std::string> normalized;
    for (const std::string& path : paths)
        normalized.push_back(NormalizePresetPath(path));
    if (normalized.empty())
        return {};
    SqlFragment statement("SELECT DISTINCT t.name FROM Tags_V2 t INNER JOIN Preset_Tags_V2 pt ON pt.tag_key = t.key_id "
                          "INNER JOIN Preset_Id pi ON pi.key_id = pt.preset_key WHERE pi.file_path IN (");
    statement.Append(BuildPlaceholderList(normalized));
    statement += ")";
    const std::vector<std::string> names = QueryList(statement);
    return {names.begin(), names.end()};
}

std::string PresetBrowserModel::GetTagKey(const std::string& name)
{
    return name.empty() ? std::string() : QueryText(SqlFragment("SELECT key_id FROM Tags_V2 WHERE name = ?", {name}));
}

std::string PresetBrowserModel::GetTagNameFromDisplayName(const std::string& displayName)
{
    return displayName.empty() ? std::string()
                               : QueryText(SqlFragment("SELECT name FROM Tags_V2 WHERE display_name = ?", {displayName}));
}

void PresetBrowserModel::AddTag(const std::string& name, const std::string& displayName, std::int32_t index,
                                bool showInMenu, const std::string& color)
{
    mDatabase->execute(SqlFragment("INSERT INTO Tags_V2 (name, display_name, idx, show_in_menu, color) VALUES (?, ?, ?, ?, ?)",
                                   {name, displayName, static_cast<std::int64_t>(index), Flag(showInMenu), color}));
}

void PresetBrowserModel::UpdateTag(const std::string& tagKey, const std::string& name, const std::string& displayName,
                                   std::int32_t index, bool showInMenu, const std::string& color)
{
    mDatabase->execute(
        SqlFragment("UPDATE Tags_V2 SET name = ?, display_name = ?, idx = ?, show_in_menu = ?, color = ? WHERE key_id = ?",
                    {name, displayName, static_cast<std::int64_t>(index), Flag(showInMenu), color, KeyValue(tagKey)}));
}

void PresetBrowserModel::SetTagShowInMenu(const std::string& tagKey, bool show)
{
    mDatabase->execute(SqlFragment("UPDATE Tags_V2 SET show_in_menu = ? WHERE key_id = ?", {Flag(show), KeyValue(tagKey)}));
}

// ---------------------------------------------------------------------------------------------
// Playlists and songs

std::vector<std::string> PresetBrowserModel::GetPlaylistNames(const std::string& instrumentId)
{
    return QueryList(SqlFragment("SELECT name FROM Playlists_V2 WHERE instrument_key = ? ORDER BY idx", {KeyValue(instrumentId)}));
}

void PresetBrowserModel::AddPlaylist(const std::string& name, const std::string& instrumentId, std::int32_t index)
{
    mDatabase->execute(SqlFragment(
        "INSERT OR IGNORE INTO Playlists_V2 (name, instrument_key, idx, last_change) VALUES (?, ?, ?, ?)",
        {name, KeyValue(instrumentId), static_cast<std::int64_t>(index), std::to_string(NowSeconds())}));
}

void PresetBrowserModel::TouchPlaylist(const std::string& name)
{
    mDatabase->execute(
        SqlFragment("UPDATE Playlists_V2 SET last_change = ? WHERE name = ?", {std::to_string(NowSeconds()), name}));
}

std::string PresetBrowserModel::GetPlaylistKey(const std::string& name, const std::string& instrumentId)
{
    return QueryText(
        SqlFragment("SELECT key_id FROM Playlists_V2 WHERE name = ? AND instrument_key = ?", {name, KeyValue(instrumentId)}));
}

void PresetBrowserModel::DeletePlaylist(const std::string& playlistKey)
{
    mDatabase->execute(SqlFragment("DELETE FROM Playlists_V2 WHERE key_id = ?", {KeyValue(playlistKey)}));
    mDatabase->execute(SqlFragment("DELETE FROM Playlist_Songs WHERE playlist_key = ?", {KeyValue(playlistKey)}));
    ClearPlaylistPresets(playlistKey);
}

void PresetBrowserModel::ClearPlaylistPresets(const std::string& playlistKey)
{
    mDatabase->execute(SqlFragment("DELETE FROM Playlist_Presets WHERE playlist_key = ?", {KeyValue(playlistKey)}));
}

bool PresetBrowserModel::SongExists(const std::string& playlistName, const std::string& instrumentId,
                                    const std::string& songName)
{
    return !QueryText(SqlFragment("SELECT ps.key_id FROM Playlist_Songs ps INNER JOIN Playlists_V2 p ON p.key_id = "
                                  "ps.playlist_key WHERE p.name = ? AND p.instrument_key = ? AND ps.name = ?",
                                  {playlistName, KeyValue(instrumentId), songName}))
                .empty();
}

void PresetBrowserModel::AddSong(const std::string& playlistKey, const std::string& name, std::int32_t index)
{
    mDatabase->execute(SqlFragment("INSERT OR IGNORE INTO Playlist_Songs (playlist_key, name, idx) VALUES (?, ?, ?)",
                                   {KeyValue(playlistKey), name, static_cast<std::int64_t>(index)}));
}

void PresetBrowserModel::RenameSong(const std::string& playlistKey, const std::string& oldName, const std::string& newName)
{
    mDatabase->execute(SqlFragment("UPDATE Playlist_Songs SET name = ? WHERE name = ? AND playlist_key = ?",
                                   {newName, oldName, KeyValue(playlistKey)}));
}

void PresetBrowserModel::SetSongIndex(const std::string& playlistKey, const std::string& name, std::int32_t index)
{
    mDatabase->execute(SqlFragment("UPDATE Playlist_Songs SET idx = ? WHERE playlist_key = ? AND name = ?",
                                   {static_cast<std::int64_t>(index), KeyValue(playlistKey), name}));
}

std::string PresetBrowserModel::GetSongKey(const std::string& playlistKey, const std::string& name)
{
    return name.empty() ? std::string()
                        : QueryText(SqlFragment("SELECT key_id FROM Playlist_Songs WHERE playlist_key = ? AND name = ?",
                                                {KeyValue(playlistKey), name}));
}

// ---------------------------------------------------------------------------------------------
// Names and type texts

std::optional<std::string> FindBuiltInTypeOfSubtype(std::int32_t instrumentId, const std::string& subtype)
{
    return FindTypeOfSubtype(TypeSubtypesFor(instrumentId), subtype);
}

std::string PresetBrowserModel::GetTypeDisplayText(const PresetDataId& preset) const
{
    if (primarySortKind == 2)
        return preset.type + " > " + preset.subtype;
    if (preset.subtype == "Other")
        return "Other " + preset.type;
    return preset.subtype.empty() ? preset.type : preset.subtype;
}

} // namespace Corvane::JuceCorvaneLib
