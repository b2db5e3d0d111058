// The preset browser model's taxonomy rows: variations, packs, names, instruments, types,
// subtypes and characteristics, with their key caches.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetTaxonomy.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserConstants.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserModel.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserModelRows.h"
#include "jucecorvanelib/src/PresetBrowser/RowReaders.h"

namespace Corvane::JuceCorvaneLib
{

using namespace BrowserModelRows;

// ---------------------------------------------------------------------------------------------
// Taxonomy rows

std::int32_t PresetBrowserModel::GetOrAddVariationKey(std::int32_t variationIndex, std::uint32_t instrumentId, bool create)
{
    // An instrument without a variation table counts as having one variation, index 0, named after
    // the instrument itself. These two names are the fallback for that case and are replaced below
    // when a table exists.
    std::string name = GetInstrumentTableName(instrumentId);
    std::string displayName = InstrumentDisplayName(instrumentId);
    if (const VariationInfo* variations = FindVariationInfo(static_cast<std::int32_t>(instrumentId)))
    {
        // An index outside the table ends here with 1, before any query and whatever create says.
        // With four names, both -1 and 4 take this exit, while 0 to 3 go on.
        if (variationIndex < 0 || static_cast<std::size_t>(variationIndex) >= variations->names.size())
            return 1;
        // A variation from the table uses the same text for its name and its display name; only
        // the instrument fallback can have two different texts.
        name = displayName = variations->names[static_cast<std::size_t>(variationIndex)];
    }
    else
        variationIndex = 0;

    // The row callback is a lambda without captures, as a plain function pointer is expected, so
    // its result travels through the context pointer into this struct. A key of 0 means no row was
    // found.
    struct Found
    {
        std::int32_t key = 0;
        std::string name;
    } found;
    // The row is looked up by index and instrument, not by name, so a variation whose name changed
    // in the table is still found and can be brought up to date below.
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
    // Without create this is a pure lookup: nothing is written, and 0 tells the caller there is no
    // such row.
    if (!create)
        return found.key;
    if (found.key != 0)
    {
        // A stored name that differs from the table's is rewritten in place. The key stays the
        // same, so preset rows that refer to it remain valid.
        if (found.name != name)
            mDatabase->execute(SqlFragment("UPDATE Variations SET name=?, display_name=? WHERE key_id=?",
                                           {name, displayName, static_cast<std::int64_t>(found.key)}));
        return found.key;
    }
    // A fresh insert returns 0 rather than the new key. To get the key, call again, as
    // StorePresetRecord does with create set to false.
    mDatabase->execute(SqlFragment(
        "INSERT OR IGNORE INTO Variations (name, display_name, variation_idx, instrument_id) VALUES (?, ?, ?, ?)",
        {name, displayName, static_cast<std::int64_t>(variationIndex), static_cast<std::int64_t>(instrumentId)}));
    return 0;
}

// A pack is identified by its name together with the factory flag, so a factory pack and a user
// pack of the same name have separate keys. The insert leaves an existing row alone, and the
// select then returns the key in both cases. An empty name gives 0.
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
    // The 2 is the number of bound values per row and must match the column list in the statement
    // and the values given to Add.
    RowBatch batch(*mDatabase, "INSERT OR IGNORE INTO Packs (name,factory) VALUES ", 2);
    for (const auto& [name, factory] : packs)
    {
        batch.Add({name, Flag(factory)});
    }
    batch.Flush();
}

namespace
{
// The statements for one table that holds names by key. A table name cannot be a bound value in
// SQL, so each table brings its own texts. The insert text stops after VALUES because the
// placeholders are appended later, by InsertNames or by a RowBatch.
struct NameTable
{
    const char* insert;
    const char* select;
};
constexpr NameTable kSoundDesigners{"INSERT OR IGNORE INTO Sound_Designers (name) VALUES ",
                                    "SELECT key_id FROM Sound_Designers WHERE name = ?"};
constexpr NameTable kArtists{"INSERT OR IGNORE INTO Artists (name) VALUES ", "SELECT key_id FROM Artists WHERE name = ?"};
// Types_V2 and Types are separate tables with their own keys, so a key from one means nothing in
// the other. Subtypes refer to keys of Types_V2.
constexpr NameTable kTypesV2{"INSERT OR IGNORE INTO Types_V2 (name) VALUES ", "SELECT key_id FROM Types_V2 WHERE name = ?"};
constexpr NameTable kLegacyTypes{"INSERT OR IGNORE INTO Types (name) VALUES ", "SELECT key_id FROM Types WHERE name = ?"};

// Builds one insert with a placeholder per name. For Bass and Pad the text ends in "VALUES (?),
// (?)" and the values are Bass, Pad. The set must not be empty, or the statement would end at
// VALUES and not parse.
SqlFragment InsertNames(const NameTable& table, const std::set<std::string>& names)
{
    SqlFragment statement(table.insert);
    for (const std::string& name : names)
    {
        // The empty value list marks the first name, which takes no comma, so this test has to run
        // before the name is added to the values.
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
    // The key is selected by name instead of taken from the last inserted row, because an ignored
    // insert adds no row and the last row id would then belong to some earlier insert.
    return db.ExecuteInt(SqlFragment(table.select, {name}));
}

/// Adds a whole set of names, in statements of at most kMaxBoundValues names.
void AddNames(Database& db, const NameTable& table, const std::set<std::string>& names)
{
    RowBatch batch(db, table.insert, 1);
    for (const std::string& name : names)
    {
        batch.Add({name});
    }
    batch.Flush();
}
} // namespace

std::int32_t PresetBrowserModel::GetOrAddSoundDesignerKey(const std::string& name)
{
    return GetOrAddNameKey(*mDatabase, kSoundDesigners, name);
}

void PresetBrowserModel::AddSoundDesigners(const std::set<std::string>& names) { AddNames(*mDatabase, kSoundDesigners, names); }

std::int32_t PresetBrowserModel::GetOrAddArtistKey(const std::string& name) { return GetOrAddNameKey(*mDatabase, kArtists, name); }

// The set is taken by value so the empty name can be removed without touching the caller's set. A
// preset without an artist uses key 0, as GetOrAddArtistKey returns, and so needs no row here.
void PresetBrowserModel::AddArtists(std::set<std::string> names)
{
    names.erase(std::string());
    AddNames(*mDatabase, kArtists, names);
}

std::int32_t PresetBrowserModel::GetOrAddTypeKey(const std::string& name) { return GetOrAddNameKey(*mDatabase, kTypesV2, name); }

void PresetBrowserModel::AddTypes(const std::set<std::string>& names) { AddNames(*mDatabase, kTypesV2, names); }

// Fills the older Types table, whose keys LoadKeyCaches returns apart from those of Types_V2.
void PresetBrowserModel::AddLegacyTypes(const std::set<std::string>& names) { AddNames(*mDatabase, kLegacyTypes, names); }

// Writes the instrument's current names, version and category over whatever row it had. The id
// itself is the key, so replacing the row does not change the key other rows refer to. Id 0 stands
// for no instrument, such as an unused part, and is skipped.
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

// Adds the instruments first and their variations second. Unlike UpdateInstrument it ignores rows
// that already exist, so stored names and versions are left as they are.
void PresetBrowserModel::AddInstrumentSet(const std::set<std::uint32_t>& ids)
{
    if (ids.empty())
        return;
    // Five values per row, in the order of the column list; Add below has to keep to both.
    RowBatch batch(*mDatabase, "INSERT OR IGNORE INTO Instruments (key_id, name, display_name, version, category_id) VALUES ", 5);
    for (const std::uint32_t id : ids)
    {
        const InstrumentInfo& info = GetInstrumentInfo(id);
        batch.Add({static_cast<std::int64_t>(id), GetInstrumentTableName(id), InstrumentDisplayName(id),
                   std::to_string(info.version), static_cast<std::int64_t>(info.category)});
    }
    // The waiting instrument rows are sent before any variation is written, so each variation
    // finds its instrument already in the table.
    batch.Flush();
    for (const std::uint32_t id : ids)
    {
        // An instrument with a table gets one row per name, with the position in the table as its
        // index. One without a table gets the single index 0 that GetOrAddVariationKey names after
        // the instrument.
        const VariationInfo* variations = FindVariationInfo(static_cast<std::int32_t>(id));
        if (!variations)
            GetOrAddVariationKey(0, id, true);
        else
            for (std::size_t i = 0; i < variations->names.size(); ++i)
                GetOrAddVariationKey(static_cast<std::int32_t>(i), id, true);
    }
    // The cleanup of Variations against Instruments comes last, when both tables hold the new
    // rows; run before the inserts, it would judge by an incomplete set.
    DeleteUnusedRows("Variations", "key_id", "Instruments", {}, "instrument_id");
}

namespace
{
void LogSubtypeOfUnknownType(const std::string& subtype, const std::string& type)
{
    CLog::GetInstance().Log(kCategory, CLog::kError, "The subtype ", subtype, " is not stored: its type ", type,
                            " is not in the database");
}
} // namespace

// A subtype belongs to a type, and both make up its identity: the same subtype name under two
// types gives two rows with different keys. The type must already be stored, because this method
// does not add it.
std::int32_t PresetBrowserModel::GetOrAddSubtypeKey(const std::string& subtype, const std::string& type)
{
    // A missing type is an ordinary case and gives 0 quietly; a type that is named but not stored
    // is logged below.
    if (type.empty())
        return 0;
    const std::string typeKeyText = GetTypeKey(type);
    if (typeKeyText.empty())
    {
        LogSubtypeOfUnknownType(subtype, type);
        return 0;
    }
    const SqlValue typeKey = KeyValue(typeKeyText);
    mDatabase->execute(SqlFragment("INSERT OR IGNORE INTO Subtypes_V2 (name, type_key) VALUES (?, ?)", {subtype, typeKey}));
    return mDatabase->ExecuteInt(SqlFragment("SELECT key_id FROM Subtypes_V2 WHERE name = ? AND type_key = ?", {subtype, typeKey}));
}

// Adds the pairs of subtype and type in bulk. AddTypes has to run first, since a pair whose type
// has no key yet is logged and skipped.
void PresetBrowserModel::AddSubtypes(const std::set<std::pair<std::string, std::string>>& subtypes)
{
    if (subtypes.empty())
        return;
    RowBatch batch(*mDatabase, "INSERT OR IGNORE INTO Subtypes_V2 (name,type_key) VALUES ", 2);
    for (const auto& [subtype, type] : subtypes)
    {
        const std::string typeKey = GetTypeKey(type);
        if (typeKey.empty())
        {
            // INSERT OR IGNORE would drop the row without a word; the others still go in.
            LogSubtypeOfUnknownType(subtype, type);
            continue;
        }
        batch.Add({subtype, KeyValue(typeKey)});
    }
    batch.Flush();
}

// Returns the key as text, and the empty text for an empty or unknown type, so callers test for
// empty instead of comparing with 0. It never adds the type.
std::string PresetBrowserModel::GetTypeKey(const std::string& type)
{
    return type.empty() ? std::string() : QueryText(SqlFragment(kTypesV2.select, {type}));
}

// The lookup counterpart of GetOrAddSubtypeKey. It writes nothing and gives the empty text when
// either name is empty or not stored.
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
    // The first two texts together form the map key, and the third is the row's key.
    if (columns == 3)
        (*map)[{ToText(texts[0]), ToText(texts[1])}] = std::stoi(ToText(texts[2]));
    return 0;
}

// Reads a row of name and key into the map; if a name came twice, the later row would replace the
// earlier one.
int ReadNameKeyRow(void* ctx, int columns, char** texts, char**)
{
    if (columns == 2)
        (*static_cast<std::map<std::string, std::int32_t>*>(ctx))[ToText(texts[0])] = std::stoi(ToText(texts[1]));
    return 0;
}
} // namespace

// Maps each pair of characteristic and group name to its key. Because of the inner join, a
// characteristic whose type_key matches no group row is left out.
std::map<std::pair<std::string, std::string>, std::int32_t> PresetBrowserModel::GetCharacteristicKeys()
{
    std::map<std::pair<std::string, std::string>, std::int32_t> keys;
    mDatabase->execute("SELECT c.name, ct.name, c.key_id FROM Characteristics c INNER JOIN Characteristics_Types ct ON "
                       "ct.key_id = c.type_key",
                       ReadPairKeyRow<std::map<std::pair<std::string, std::string>, std::int32_t>>, &keys);
    return keys;
}

// Reads all taxonomy keys in a few queries, so that a bulk import can resolve names without a
// query per preset. The result is a snapshot: names added afterwards are missing from it until it
// is loaded again, so the Add methods should run before it.
TaxonomyKeyCache PresetBrowserModel::LoadKeyCaches()
{
    TaxonomyKeyCache cache;
    mDatabase->execute("SELECT name, factory, key_id FROM Packs",
                       [](void* ctx, int columns, char** texts, char**) {
                           // The flag arrives as text, and exactly "1" counts as factory. It is
                           // part of the map key, just as it is part of a pack's identity in the
                           // table.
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
    // Subtypes are keyed by name and numeric type key, so a reader first resolves the type through
    // the types map and then looks up the subtype with that key. Characteristics below use the
    // group's name instead.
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

// Stores characteristic names by group. A missing group row is created at once, because its key is
// needed for the names, while the names themselves are gathered in one batch across all groups.
void PresetBrowserModel::InsertCharacteristics(const std::map<std::string, std::vector<std::string>>& characteristics)
{
    RowBatch batch(*mDatabase, "INSERT OR IGNORE INTO Characteristics (name, type_key) VALUES ", 2);
    for (const auto& [group, names] : characteristics)
    {
        // A group without names is passed over before the lookup, so it does not leave an empty
        // group row behind.
        if (names.empty())
        {
            continue;
        }
        std::string groupKey = GetCharacteristicTypeKey(group);
        if (groupKey.empty())
        {
            mDatabase->execute(SqlFragment("INSERT OR IGNORE INTO Characteristics_Types (name) VALUES (?)", {group}));
            // The group is looked up again because the insert does not hand back a key. An empty
            // group name still has none here, since the lookup answers empty for it, and its names
            // are skipped below.
            groupKey = GetCharacteristicTypeKey(group);
        }
        if (groupKey.empty())
        {
            // Stored without a group, a name would be taken for good (names are unique) and never
            // show under its group; the other groups still go in.
            CLog::GetInstance().Log(kCategory, CLog::kError, "The characteristics of group ", group,
                                    " are not stored: the group has no key");
            continue;
        }
        for (const std::string& name : names)
        {
            batch.Add({name, KeyValue(groupKey)});
        }
    }
    batch.Flush();
}

// Writes a preset's record to the database and returns the key of its row. It first makes sure the
// names it refers to have rows, then updates the row stored for this path or inserts a new one,
// and last adds the characteristics. Storing the same file twice therefore keeps its key.
std::int32_t PresetBrowserModel::StorePresetRecord(const PresetDataId& record, const std::string& path,
                                                   std::uint64_t timeLastSave, bool keepStoredHidden)
{
    UpdateInstrument(static_cast<std::uint32_t>(record.instrumentId));
    UpdateInstrument(static_cast<std::uint32_t>(record.instrumentPart1));
    UpdateInstrument(static_cast<std::uint32_t>(record.instrumentPart2));
    const std::int32_t pack = GetOrAddPackKey(record.pack, record.isFactory);
    const std::int32_t designer = GetOrAddSoundDesignerKey(record.soundDesigner);
    const std::int32_t artist = GetOrAddArtistKey(record.artist);
    const std::int32_t type = GetOrAddTypeKey(record.type);
    // This has to follow GetOrAddTypeKey, because a subtype can only be stored under a type that
    // already has a key.
    const std::int32_t subtype = GetOrAddSubtypeKey(record.subtype, record.type);
    // Variations are only looked up here, for the preset and for both parts. Their rows are made
    // by AddInstrumentSet, and one that is missing gives 0.
    const std::int32_t variation =
        GetOrAddVariationKey(record.instrumentVariation, static_cast<std::uint32_t>(record.instrumentId), false);
    const std::int32_t variation1 =
        GetOrAddVariationKey(record.instrumentPart1VariationIdx, static_cast<std::uint32_t>(record.instrumentPart1), false);
    const std::int32_t variation2 =
        GetOrAddVariationKey(record.instrumentPart2VariationIdx, static_cast<std::uint32_t>(record.instrumentPart2), false);

    struct Existing
    {
        // An empty key means no row has this path, which is what chooses between updating and
        // inserting below.
        std::string key;
        bool hidden = false;
    } existing;
    mDatabase->execute(SqlFragment("SELECT key_id, hide_in_browser FROM Preset_Id WHERE file_path=?", {NormalizePresetPath(path)}),
                       [](void* ctx, int columns, char** texts, char**) {
                           if (columns == 2)
                           {
                               auto* e = static_cast<Existing*>(ctx);
                               e->key = ToText(texts[0]);
                               // Anything other than "0" counts as hidden.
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
        // A name the record lacks arrives as key 0 and is written as "0". That differs from an
        // empty key text, with which an update keeps the row's old value, so a cleared artist or
        // designer is cleared in the row too.
        update.soundDesignerKey = std::to_string(designer);
        update.artistKey = std::to_string(artist);
        update.typeV2Key = std::to_string(type);
        update.subtypeV2Key = std::to_string(subtype);
        update.packKey = std::to_string(pack);
        update.variationKey = std::to_string(variation);
        update.favorite = record.isFavorite;
        // The update flags for favorite, comment and metadata are all set, so here the record wins
        // over what the row holds, even with an empty comment.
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
        // With keepStoredHidden the row's own visibility survives the update; otherwise it is
        // worked out afresh from the record.
        update.hidden = keepStoredHidden ? existing.hidden : HiddenInBrowserFlag(record);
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
        // A playlist's own copy never shows in the browser.
        values.hidden = HiddenInBrowserFlag(record) || record.playlistPreset != 0;
        values.part1InstrumentId = static_cast<std::uint32_t>(record.instrumentPart1);
        values.part2InstrumentId = static_cast<std::uint32_t>(record.instrumentPart2);
        values.part1VariationKey = variation1;
        values.part2VariationKey = variation2;
        values.instrumentVersion = record.instrumentVersion;
        values.part1Version = record.instVersionPart1;
        values.part2Version = record.instVersionPart2;
        key = AddPreset(values);
    }
    // Runs for new and existing rows alike, and only adds names and groups that are not there yet.
    InsertCharacteristics(record.characteristics);
    return key;
}

} // namespace Corvane::JuceCorvaneLib
