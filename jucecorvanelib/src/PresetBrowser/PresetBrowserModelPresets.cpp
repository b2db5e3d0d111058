// The preset browser model's preset rows, tags, playlists and songs.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/Preset/PresetTaxonomy.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserConstants.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserModel.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserModelRows.h"
#include "jucecorvanelib/src/PresetBrowser/RowReaders.h"

namespace Corvane::JuceCorvaneLib
{

using namespace BrowserModelRows;

namespace
{
/// SELECT `column` over the browser-shown rows of `preset` (name, instrument, pack), of its
/// factory state too with `matchFactory`.
SqlFragment ShownPresetInPack(const char* column, const PresetDataId& preset, bool matchFactory)
{
    // The column goes into the text because SQL cannot bind an identifier; callers pass a fixed
    // column name or "count(*)". Everything that comes from the record is bound. The condition
    // tests the stored row's hide flag, not the record's.
    SqlFragment statement(std::string("SELECT ") + column +
                              " FROM Preset_Id pi INNER JOIN Packs p ON p.key_id = pi.pack WHERE pi.name = ? AND "
                              "pi.instrument_key = ? AND p.name = ? AND pi.hide_in_browser = 0",
                          {preset.name, static_cast<std::int64_t>(preset.instrumentId), preset.pack});
    // The factory test is appended at the end, so its value is pushed last and the values stay in
    // placeholder order. Without it, a user pack and a factory pack of the same name both match.
    if (matchFactory)
    {
        statement += " AND p.factory = ?";
        statement.values.push_back(Flag(preset.isFactory));
    }
    return statement;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Preset rows

std::string PresetBrowserModel::NormalizePresetPath(const std::string& path)
{
    // An empty path stays empty instead of going through the conversion. Stored paths and look-ups
    // both pass through here, and file_path is compared as exact text, so a write that skipped
    // this step could leave a row that look-ups miss.
    return path.empty() ? path : PathToGenericString(path, false);
}

// Inserts the row or overwrites the one that already has this file path, then returns its key. A
// result of 0 means that no row was found afterwards, and then no metadata is written.
std::int32_t PresetBrowserModel::AddPreset(const PresetRowValues& v)
{
    const std::string path = NormalizePresetPath(v.filePath);
    // The order here is the order of the bound values below: a column added, removed or moved
    // needs the same change in the value list, or values land in the wrong columns.
    static const char* const kColumns[] = {
        "name", "type", "type_v2", "subtype_v2", "instrument_key", "sound_designer", "artist", "pack",
        "instrument_variation_key_id", "file_path", "time_last_save", "comment", "mode", "instrument_key_part1",
        "instrument_key_part2", "instrument_variation_part1_key_id", "instrument_variation_part2_key_id",
        "instrument_version", "instrument_version_part1", "instrument_version_part2", "favorite", "hide_in_browser"};
    // An upsert on file_path: a second add of one file keeps its key, so tag, playlist and
    // featured rows that refer to it stay linked.
    std::string columns;
    // The three texts grow together from the one column list. After "name" and "type" they hold
    // "name, type", "?, ?" and "name=excluded.name, type=excluded.type". The file path is left out
    // of the last one, because it is the conflict key and already equal.
    std::string placeholders;
    std::string updates;
    for (const char* column : kColumns)
    {
        columns += (columns.empty() ? "" : ", ") + std::string(column);
        placeholders += placeholders.empty() ? "?" : ", ?";
        if (std::strcmp(column, "file_path") != 0)
            updates += (updates.empty() ? "" : ", ") + std::string(column) + "=excluded." + column;
    }
    // Widens to the signed 64-bit form that is bound. An unsigned instrument id above 2147483647,
    // such as 3000000000, keeps its value instead of turning negative.
    auto n = [](auto value) { return SqlValue(static_cast<std::int64_t>(value)); };
    // In the DO UPDATE part, "excluded" names the row that was offered for insertion, so a
    // conflict overwrites the stored columns, favorite and hide flag included, with the new
    // values.
    mDatabase->execute(SqlFragment(
        "INSERT INTO Preset_Id (" + columns + ") VALUES (" + placeholders + ") ON CONFLICT(file_path) DO UPDATE SET " + updates,
        {v.name, n(v.legacyTypeKey), n(v.typeV2Key), n(v.subtypeV2Key), n(v.instrumentId), n(v.soundDesignerKey),
         n(v.artistKey), n(v.packKey), n(v.variationKey), path, std::to_string(v.timeLastSave), v.comment, n(v.mode),
         n(v.part1InstrumentId), n(v.part2InstrumentId), n(v.part1VariationKey), n(v.part2VariationKey),
         v.instrumentVersion, v.part1Version, v.part2Version, Flag(v.favorite), Flag(v.hidden)}));
    // The key is read back by path because SQLite's last insert id is not set by an upsert that
    // ends in an update. This works for both outcomes.
    const std::int32_t key = mDatabase->ExecuteInt(SqlFragment("SELECT key_id FROM Preset_Id WHERE file_path = ?", {path}));
    // Replaces the metadata as a whole, so entries left from an earlier add of the same file do
    // not survive.
    if (key != 0)
        SetPresetMetadata(std::to_string(key), v.metadata);
    return key;
}

// Builds one UPDATE from the fields that are to change. Some columns are skipped when their text
// is empty or their flag is off, while others are written on each call.
void PresetBrowserModel::UpdatePreset(const PresetRowUpdate& u)
{
    // The save time is set unconditionally, which gives the SET list a first entry; later columns
    // can then all start with a comma.
    SqlFragment statement("UPDATE Preset_Id SET time_last_save=?", {std::to_string(u.timeLastSave)});
    // For columns given as key text: an empty text adds neither column nor value. Text and value
    // must be added together, since placeholders are matched by position.
    auto setKey = [&](const char* column, const std::string& keyText) {
        if (!keyText.empty())
        {
            statement += std::string(", ") + column + "=?";
            statement.values.push_back(KeyValue(keyText));
        }
    };
    // For columns whose caller has already decided that they change; the value is written even
    // when it is 0, false or empty.
    auto set = [&](const char* column, SqlValue value) {
        statement += std::string(", ") + column + "=?";
        statement.values.push_back(std::move(value));
    };
    setKey("sound_designer", u.soundDesignerKey);
    setKey("artist", u.artistKey);
    // Favorite and comment have flags of their own, because false and an empty comment are valid
    // new values and could not also mean "leave alone". With updateComment set and an empty
    // comment, the stored comment is cleared.
    if (u.updateFavorite)
        set("favorite", Flag(u.favorite));
    if (u.updateComment)
        set("comment", u.comment);
    setKey("type_v2", u.typeV2Key);
    setKey("subtype_v2", u.subtypeV2Key);
    setKey("pack", u.packKey);
    setKey("instrument_variation_key_id", u.variationKey);
    // An empty name or path means no change, so this method cannot blank either of them.
    if (!u.name.empty())
        set("name", u.name);
    if (!u.filePath.empty())
        set("file_path", NormalizePresetPath(u.filePath));
    // The mode is optional like the keys above, but the instrument ids, the part variations and
    // the hide flag that follow are written on each call. A caller has to fill them in: left at
    // their defaults they store instrument 0, variation 1 and a visible row.
    setKey("mode", u.mode);
    set("instrument_key", static_cast<std::int64_t>(u.instrumentId));
    set("instrument_key_part1", static_cast<std::int64_t>(u.part1InstrumentId));
    set("instrument_key_part2", static_cast<std::int64_t>(u.part2InstrumentId));
    set("instrument_variation_part1_key_id", static_cast<std::int64_t>(u.part1VariationKey));
    set("instrument_variation_part2_key_id", static_cast<std::int64_t>(u.part2VariationKey));
    set("hide_in_browser", Flag(u.hidden));
    // An empty version text keeps the stored version, even though the instrument ids above have
    // been overwritten.
    if (!u.instrumentVersion.empty())
        set("instrument_version", u.instrumentVersion);
    if (!u.part1Version.empty())
        set("instrument_version_part1", u.part1Version);
    if (!u.part2Version.empty())
        set("instrument_version_part2", u.part2Version);
    statement += " WHERE key_id = ?";
    // The row key belongs to the last placeholder, so it is bound after the SET values. A key that
    // matches no row changes nothing in Preset_Id.
    statement.values.push_back(KeyValue(u.presetKey));
    mDatabase->execute(statement);
    // With the flag set, an empty map removes all metadata of the preset; without it the stored
    // metadata stays.
    if (u.updateMetadata)
        SetPresetMetadata(u.presetKey, u.metadata);
}

// Deletes the preset together with its characteristics, metadata, product ids and tag links. A
// caller that already has a transaction open passes false for useTransaction, since SQLite does
// not nest BEGIN.
void PresetBrowserModel::RemovePreset(const std::string& presetKey, bool useTransaction)
{
    // Declared at method level so that the transaction, when wanted, spans all the deletes and not
    // just the if-block that starts it.
    std::optional<ScopedTransaction> transaction;
    if (useTransaction)
        transaction.emplace(*mDatabase);
    const SqlValue key = KeyValue(presetKey);
    // The rows that refer to the preset go first and the preset itself last, so no step leaves
    // these tables pointing at a key that is already gone.
    for (const char* statement :
         {"DELETE FROM Preset_Characteristics WHERE preset_key = ?", "DELETE FROM Preset_Metadata WHERE preset_key = ?",
          "DELETE FROM Preset_ProductIds WHERE preset_key = ?", "DELETE FROM Preset_Tags_V2 WHERE preset_key = ?",
          "DELETE FROM Preset_Id WHERE key_id = ?"})
        mDatabase->execute(SqlFragment(statement, {key}));
    // Reached only after the last delete has returned; an exception before this point skips the
    // commit.
    if (transaction)
        transaction->Commit();
}

// Replaces the preset's characteristics with the given ones, a map from type to names. The keys
// come from the cache, so names that are new must have been inserted, and the cache loaded, before
// this call.
void PresetBrowserModel::LinkPresetToCharacteristics(const std::string& presetKey,
                                                     const std::map<std::string, std::vector<std::string>>& characteristics,
                                                     const std::map<std::pair<std::string, std::string>, std::int32_t>& cache)
{
    const SqlValue key = KeyValue(presetKey);
    // The old links are removed before the new ones are known to resolve, so an empty map simply
    // clears them.
    mDatabase->execute(SqlFragment("DELETE FROM Preset_Characteristics WHERE preset_key = ?", {key}));
    for (const auto& [type, names] : characteristics)
    {
        // A type without names would leave VALUES with no row after it, which is a syntax error.
        if (names.empty())
            continue;
        // One multi-row insert is built per type. OR IGNORE passes over a row that would break a
        // uniqueness rule, rather than failing the whole statement.
        SqlFragment statement("INSERT OR IGNORE INTO Preset_Characteristics (preset_key, characteristic_key) VALUES ");
        for (const std::string& name : names)
        {
            // The cache is keyed by name first and type second, the reverse of the nesting of the
            // map being walked.
            const auto found = cache.find({name, type});
            // A key of 0 counts as missing, just like an absent entry. Either one ends the whole
            // call, so later types are not linked.
            if (found == cache.end() || found->second == 0)
            {
                CLog::GetInstance().Log(kCategory, CLog::kError, "Some characteristics are missing in the database");
                return;
            }
            // The value list is empty only before the first row, so it doubles as the test for a
            // leading comma. Two names with keys 4 and 9 give "(?, ?), (?, ?)" bound to preset, 4,
            // preset, 9.
            statement += statement.values.empty() ? "(?, ?)" : ", (?, ?)";
            statement.values.push_back(key);
            statement.values.push_back(static_cast<std::int64_t>(found->second));
        }
        mDatabase->execute(statement);
    }
}

// Replaces the preset's whole set of name and value pairs; nothing is merged with what was stored.
// AddPreset and UpdatePreset both end here.
void PresetBrowserModel::SetPresetMetadata(const std::string& presetKey, const std::map<std::string, std::string>& metadata)
{
    const SqlValue key = KeyValue(presetKey);
    mDatabase->execute(SqlFragment("DELETE FROM Preset_Metadata WHERE preset_key = ?", {key}));
    // An empty map has done its work with the delete, and an insert without rows would not parse.
    if (metadata.empty())
        return;
    SqlFragment statement("INSERT OR REPLACE INTO Preset_Metadata (preset_key, name, value) VALUES ");
    for (const auto& [name, value] : metadata)
    {
        // Same comma test as for characteristics, here with three values per row: the preset key,
        // the name and the value.
        statement += statement.values.empty() ? "(?, ?, ?)" : ", (?, ?, ?)";
        statement.values.insert(statement.values.end(), {key, name, value});
    }
    mDatabase->execute(statement);
}

void PresetBrowserModel::SetPresetFavorite(const std::string& presetKey, bool favorite)
{
    // An empty key text means there is no stored preset, for instance after a path look-up that
    // found nothing, and the call does nothing.
    if (!presetKey.empty())
        mDatabase->execute(SqlFragment("UPDATE Preset_Id SET favorite = ? WHERE key_id = ?", {Flag(favorite), KeyValue(presetKey)}));
}

void PresetBrowserModel::SetPresetsFavorite(const std::vector<std::string>& presetKeys, bool favorite)
{
    if (presetKeys.empty())
        return;
    // The favorite flag stands before the key list in the text, so it is bound first.
    SqlFragment statement("UPDATE Preset_Id SET favorite = ? WHERE key_id IN ( ", {Flag(favorite)});
    for (std::size_t i = 0; i < presetKeys.size(); ++i)
    {
        // One placeholder per key: three keys give "IN ( ?, ?, ? )" and four bound values in all,
        // counting the flag.
        statement += i == 0 ? "?" : ", ?";
        statement.values.push_back(KeyValue(presetKeys[i]));
    }
    statement += " )";
    mDatabase->execute(statement);
}

std::string PresetBrowserModel::GetPresetKeyIdFromPath(const std::string& path)
{
    // The path is normalized as on writing, so a caller may pass it in its own spelling. The
    // result is empty when no row has the path.
    return QueryText(SqlFragment("SELECT key_id FROM Preset_Id WHERE file_path = ?", {NormalizePresetPath(path)}));
}

std::string PresetBrowserModel::GetPresetFilePath(const PresetDataId& preset, bool matchFactory)
{
    // A record flagged as hidden gets no path, and the database is not asked. For other records
    // the query still skips rows that are stored as hidden.
    if (HiddenInBrowserFlag(preset))
        return {};
    return QueryText(ShownPresetInPack("file_path", preset, matchFactory));
}

bool PresetBrowserModel::PresetExistsInPack(const PresetDataId& preset, bool matchFactory)
{
    // Unlike GetPresetFilePath, this does not look at the record's own hide flag; only the stored
    // row's flag counts.
    const SqlFragment statement = ShownPresetInPack("count(*)", preset, matchFactory);
    std::uint64_t count = 0;
    mDatabase->execute(statement, ReadSingleUnsigned, &count);
    return count > 0;
}

std::string PresetBrowserModel::GetPackKey(const std::string& name, bool factory)
{
    // A factory pack and a user pack may share a name, so the flag is needed to pick one of them.
    // An empty name gives an empty key without a query.
    return name.empty() ? std::string()
                        : QueryText(SqlFragment("SELECT key_id FROM Packs WHERE name = ? AND factory = ?", {name, Flag(factory)}));
}

// Merges the subtypes that stored presets use under this type with the built-in ones for the
// instrument. The instrument selects just the built-in vocabulary; the query itself is not limited
// to it.
std::vector<std::string> PresetBrowserModel::GetSubtypeNames(const std::string& type, std::uint32_t instrumentId)
{
    const TypeSubtypeMap& builtIn = TypeSubtypesFor(static_cast<std::int32_t>(instrumentId));
    // The join with Preset_Id drops subtypes that no preset uses, and DISTINCT folds those used by
    // several presets into one.
    std::vector<std::string> names = QueryList(SqlFragment(
        "SELECT DISTINCT(st.name) FROM Subtypes_V2 st INNER JOIN Preset_Id pi ON pi.subtype_v2 = st.key_id INNER JOIN "
        "Types_V2 t ON t.key_id = st.type_key WHERE t.key_id = ? AND st.name != ''",
        {KeyValue(GetTypeKey(type))}));
    // A type outside the built-in vocabulary adds nothing here. The duplicate test is exact, so
    // "Lead" and "lead" would both be listed.
    if (const auto found = builtIn.find(type); found != builtIn.end())
        for (const std::string& name : found->second)
            if (std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(name);
    // The comparison ignores case, so names that differ only in case count as equal; the stable
    // sort keeps them in list order, stored names before built-in ones.
    std::stable_sort(names.begin(), names.end(), CompareNamesNoCase);
    return names;
}

void PresetBrowserModel::ChangePresetPath(const std::string& oldPath, const std::string& newPath)
{
    // Both paths are normalized, the old one to find the row and the new one so that later
    // look-ups find it. The key is unchanged, so rows that refer to the preset stay linked.
    mDatabase->execute(SqlFragment("UPDATE Preset_Id SET file_path = ? WHERE file_path = ?",
                                   {NormalizePresetPath(newPath), NormalizePresetPath(oldPath)}));
}

void PresetBrowserModel::RenamePresetAtPath(const std::string& oldPath, const std::string& newName, const std::string& newPath)
{
    // Name and path change in one statement, so no reader sees the new name with the old path. The
    // file itself is not touched here.
    mDatabase->execute(SqlFragment("UPDATE Preset_Id SET name = ?, file_path = ? WHERE file_path = ?",
                                   {newName, NormalizePresetPath(newPath), NormalizePresetPath(oldPath)}));
}

void PresetBrowserModel::RenamePack(const std::string& oldName, const std::string& newName)
{
    // The match is by name alone, so a factory pack and a user pack of that name are both renamed.
    // Presets refer to packs by key and need no update.
    mDatabase->execute(SqlFragment("UPDATE Packs SET name=? WHERE name=?", {newName, oldName}));
}

std::string PresetBrowserModel::GetRelativePresetPath(const std::string& path) const
{
    // Both sides take the same generic form before they are compared, so a difference in
    // separators does not count as a mismatch.
    const std::filesystem::path file(PathToGenericString(path, false));
    const std::filesystem::path folder(PathToGenericString(mPresetsFolder.string(), true));
    auto f = file.begin();
    // Comparing whole components rather than leading characters keeps "/a/Presets2/x" from passing
    // as a file under "/a/Presets".
    for (const std::filesystem::path& c : folder)
    {
        // A trailing separator names no component: the file's next component stays unmatched.
        if (c.empty())
        {
            continue;
        }
        // The path ends early or differs from the folder at this component, so it lies outside.
        if (f == file.end() || *f != c)
        {
            CLog::GetInstance().Log(kCategory, CLog::kError, "The preset ", path, " is not under the presets folder ",
                                    folder.generic_string());
            return {};
        }
        ++f;
    }
    std::filesystem::path rest;
    // What the folder did not use up is the relative part: "/a/Presets/Bank/x" under "/a/Presets"
    // gives "Bank/x". The folder itself leaves nothing, so it also gives an empty text, but
    // without a log entry.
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
    // Both queries must select the same three columns in this order, because the row callback
    // reads them by position.
    mDatabase->execute(menuOnly ? "SELECT name, display_name, color FROM Tags_V2 WHERE show_in_menu = 1 ORDER BY idx"
                                : "SELECT name, display_name, color FROM Tags_V2 ORDER BY idx",
                       [](void* ctx, int columns, char** texts, char**) {
                           // The callback captures nothing, so that it converts to a plain
                           // function pointer; the list reaches it through the context argument.
                           if (columns == 3)
                               static_cast<std::vector<TagRecord>*>(ctx)->push_back(
                                   {ToText(texts[0]), ToText(texts[1]), ToText(texts[2])});
                           return 0;
                       },
                       &tags);
    return tags;
}

// Keeps the tags whose names are in the default list, whatever else about them was edited, and
// deletes the others. Links in Preset_Tags_V2 are not touched here.
void PresetBrowserModel::RemoveNonDefaultTags()
{
    SqlFragment statement("DELETE FROM Tags_V2 WHERE name NOT IN (");
    std::vector<std::string> names;
    for (const DefaultTag& tag : kDefaultTags)
        names.emplace_back(tag.name);
    // Adds a placeholder for each default name and the names as bound values.
    statement.Append(BuildPlaceholderList(names));
    statement += ")";
    mDatabase->execute(statement);
}

std::vector<std::string> PresetBrowserModel::GetTagsOfPreset(const std::string& path)
{
    // Goes from the path to the preset and through the link table to the tags. An unknown path and
    // an untagged preset both give an empty list.
    return QueryList(SqlFragment("SELECT t.name FROM Tags_V2 t INNER JOIN Preset_Tags_V2 pt ON pt.tag_key = t.key_id INNER "
                                 "JOIN Preset_Id pi ON pi.key_id = pt.preset_key WHERE pi.file_path = ?",
                                 {NormalizePresetPath(path)}));
}

// Returns the union of the tags: a tag is included when at least one of the presets carries it. No
// paths give an empty set and no query.
std::set<std::string> PresetBrowserModel::GetTagsOfPresets(const std::vector<std::string>& paths)
{
    std::vector<std::string> normalized;
    for (const std::string& path : paths)
        normalized.push_back(NormalizePresetPath(path));
    std::set<std::string> tags;
    // A large selection is asked in parts: one statement binds at most kMaxBoundValues paths.
    for (std::size_t first = 0; first < normalized.size(); first += kMaxBoundValues)
    {
        const auto begin = normalized.begin() + static_cast<std::ptrdiff_t>(first);
        // The last part is cut at the end of the list. If the limit were 100, 250 paths would be
        // asked as 0 to 99, 100 to 199 and 200 to 249.
        const auto end = normalized.begin() + static_cast<std::ptrdiff_t>(std::min(normalized.size(), first + kMaxBoundValues));
        SqlFragment statement("SELECT DISTINCT t.name FROM Tags_V2 t INNER JOIN Preset_Tags_V2 pt ON pt.tag_key = t.key_id "
                              "INNER JOIN Preset_Id pi ON pi.key_id = pt.preset_key WHERE pi.file_path IN (");
        statement.Append(BuildPlaceholderList(std::vector<std::string>(begin, end)));
        statement += ")";
        const std::vector<std::string> names = QueryList(statement);
        // DISTINCT works within one part only; the set removes tags that turn up again in another
        // part.
        tags.insert(names.begin(), names.end());
    }
    return tags;
}

std::string PresetBrowserModel::GetTagKey(const std::string& name)
{
    // An empty name yields an empty key at once, the same answer as for an unknown tag.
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
    // A plain INSERT, unlike those for playlists and songs: a row that breaks a constraint is an
    // error here, not silently skipped.
    mDatabase->execute(SqlFragment("INSERT INTO Tags_V2 (name, display_name, idx, show_in_menu, color) VALUES (?, ?, ?, ?, ?)",
                                   {name, displayName, static_cast<std::int64_t>(index), Flag(showInMenu), color}));
}

void PresetBrowserModel::UpdateTag(const std::string& tagKey, const std::string& name, const std::string& displayName,
                                   std::int32_t index, bool showInMenu, const std::string& color)
{
    // Overwrites all five columns, so a caller that changes one must pass the current values of
    // the rest. The row is found by key, which lets the name change while preset links, held by
    // key, stay valid.
    mDatabase->execute(
        SqlFragment("UPDATE Tags_V2 SET name = ?, display_name = ?, idx = ?, show_in_menu = ?, color = ? WHERE key_id = ?",
                    {name, displayName, static_cast<std::int64_t>(index), Flag(showInMenu), color, KeyValue(tagKey)}));
}

void PresetBrowserModel::SetTagShowInMenu(const std::string& tagKey, bool show)
{
    // Changes only what GetTags returns for the menu; the tag and its links to presets stay.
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
    // With OR IGNORE, a playlist that conflicts with a stored one is left out without an error,
    // and the stored row keeps its index and its time of last change.
    mDatabase->execute(SqlFragment(
        "INSERT OR IGNORE INTO Playlists_V2 (name, instrument_key, idx, last_change) VALUES (?, ?, ?, ?)",
        {name, KeyValue(instrumentId), static_cast<std::int64_t>(index), std::to_string(NowSeconds())}));
}

void PresetBrowserModel::TouchPlaylist(const std::string& name)
{
    // Matches by name alone, so playlists of the same name under other instruments get the new
    // time as well.
    mDatabase->execute(
        SqlFragment("UPDATE Playlists_V2 SET last_change = ? WHERE name = ?", {std::to_string(NowSeconds()), name}));
}

std::string PresetBrowserModel::GetPlaylistKey(const std::string& name, const std::string& instrumentId)
{
    // The name is looked up together with the instrument, since different instruments can have
    // playlists of one name.
    return QueryText(
        SqlFragment("SELECT key_id FROM Playlists_V2 WHERE name = ? AND instrument_key = ?", {name, KeyValue(instrumentId)}));
}

// Removes the playlist, its songs and its preset entries. The presets themselves stay in
// Preset_Id.
void PresetBrowserModel::DeletePlaylist(const std::string& playlistKey)
{
    mDatabase->execute(SqlFragment("DELETE FROM Playlists_V2 WHERE key_id = ?", {KeyValue(playlistKey)}));
    mDatabase->execute(SqlFragment("DELETE FROM Playlist_Songs WHERE playlist_key = ?", {KeyValue(playlistKey)}));
    ClearPlaylistPresets(playlistKey);
}

void PresetBrowserModel::ClearPlaylistPresets(const std::string& playlistKey)
{
    // Empties the playlist of presets but keeps its row and its songs, so it can be filled again
    // under the same key.
    mDatabase->execute(SqlFragment("DELETE FROM Playlist_Presets WHERE playlist_key = ?", {KeyValue(playlistKey)}));
}

bool PresetBrowserModel::SongExists(const std::string& playlistName, const std::string& instrumentId,
                                    const std::string& songName)
{
    // Takes the playlist by name and resolves it in the join, so the caller needs no key. A
    // missing playlist and a missing song both give false.
    return !QueryText(SqlFragment("SELECT ps.key_id FROM Playlist_Songs ps INNER JOIN Playlists_V2 p ON p.key_id = "
                                  "ps.playlist_key WHERE p.name = ? AND p.instrument_key = ? AND ps.name = ?",
                                  {playlistName, KeyValue(instrumentId), songName}))
                .empty();
}

void PresetBrowserModel::AddSong(const std::string& playlistKey, const std::string& name, std::int32_t index)
{
    // A conflicting song is skipped and keeps its old index; SetSongIndex is the way to move one
    // that exists.
    mDatabase->execute(SqlFragment("INSERT OR IGNORE INTO Playlist_Songs (playlist_key, name, idx) VALUES (?, ?, ?)",
                                   {KeyValue(playlistKey), name, static_cast<std::int64_t>(index)}));
}

void PresetBrowserModel::RenameSong(const std::string& playlistKey, const std::string& oldName, const std::string& newName)
{
    // The playlist key limits the change to one playlist; a song of the same name elsewhere keeps
    // its name.
    mDatabase->execute(SqlFragment("UPDATE Playlist_Songs SET name = ? WHERE name = ? AND playlist_key = ?",
                                   {newName, oldName, KeyValue(playlistKey)}));
}

void PresetBrowserModel::SetSongIndex(const std::string& playlistKey, const std::string& name, std::int32_t index)
{
    // Only this song's index is written. The others are not shifted, so a reorder needs a call for
    // each song that moves.
    mDatabase->execute(SqlFragment("UPDATE Playlist_Songs SET idx = ? WHERE playlist_key = ? AND name = ?",
                                   {static_cast<std::int64_t>(index), KeyValue(playlistKey), name}));
}

std::string PresetBrowserModel::GetSongKey(const std::string& playlistKey, const std::string& name)
{
    // Song names are looked up within one playlist. The result is empty for an empty name and for
    // a song that is not there.
    return name.empty() ? std::string()
                        : QueryText(SqlFragment("SELECT key_id FROM Playlist_Songs WHERE playlist_key = ? AND name = ?",
                                                {KeyValue(playlistKey), name}));
}

} // namespace Corvane::JuceCorvaneLib
