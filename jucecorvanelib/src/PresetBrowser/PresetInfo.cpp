/*
 * Reads preset rows from the browser's SQLite database, folds one or several of them into a single
 * PresetInfo, and writes characteristic edits back to the presets. LoadFromKeys sends the keys in
 * parts; for each row the callback ReadInfoRow appends the key and hands the columns to
 * MergeField, which takes, keeps or empties a field. PresetInfoQuery works on its member shown:
 * FindKeyIds sets it, and the two characteristic methods read its keys, so shown has to be filled
 * before they are called. Without a controller these query methods reach no database.
 */
#include "jucecorvanelib/src/PresetBrowser/PresetInfo.h"

#include <algorithm>
#include <functional>
#include <variant>

#include "jucecorvanelib/src/PresetBrowser/Database.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserController.h"
#include "jucecorvanelib/src/PresetBrowser/RowReaders.h"

namespace Corvane::JuceCorvaneLib
{
namespace
{
/// SQLite refuses statements with more than 32766 bound values: long key lists go in parts.
constexpr std::size_t kKeysPerStatement = 500;

/// Runs `run` with the placeholder list of each part of `keys`, in order.
void ForEachKeyPart(const std::vector<std::int64_t>& keys, const std::function<void(const SqlFragment&)>& run)
{
    // With 1200 keys the parts start at 0, 500 and 1000, the last one holding 200 keys. An empty
    // list never enters the loop, so no statement with an empty IN list is built.
    for (std::size_t first = 0; first < keys.size(); first += kKeysPerStatement)
    {
        const auto begin = keys.begin() + static_cast<std::ptrdiff_t>(first);
        const auto end = keys.begin() + static_cast<std::ptrdiff_t>(std::min(keys.size(), first + kKeysPerStatement));
        run(BuildPlaceholderList(std::vector<std::int64_t>(begin, end)));
    }
}

// A NULL column reaches a row callback as a null pointer. It becomes empty text here, so NULL and
// an empty string count as equal when values are merged.
const char* Text(char** texts, int column)
{
    return texts[column] != nullptr ? texts[column] : "";
}

// Row callback of LoadFromKeys; context is the PresetInfo being filled. Columns are addressed by
// position, so the table below, the count of 15 and the column list of that SELECT have to change
// together.
int ReadInfoRow(void* context, int columns, char** texts, char**)
{
    if (columns < 15)
        return 0;
    auto& info = *static_cast<PresetInfo*>(context);
    // The key goes in before the fields are merged, because MergeField takes a key count of one as
    // the sign of the first preset. The other way round, the second preset would still see one key
    // and overwrite the first one's values instead of marking the differences.
    info.keys.emplace_back(Text(texts, 0));
    using F = PresetInfoField;
    const std::pair<F, int> fields[] = {{F::comment, 1},      {F::name, 2},          {F::packKey, 3},
                                        {F::instrumentKey, 4}, {F::soundDesigner, 5}, {F::artist, 6},
                                        {F::typeKey, 7},      {F::typeName, 8},      {F::bankName, 9},
                                        {F::liked, 10},       {F::filePath, 11},     {F::subtypeKey, 12},
                                        {F::subtypeName, 13}};
    for (const auto& [field, column] : fields)
        info.MergeField(static_cast<int>(field), Text(texts, column));
    if (std::string(Text(texts, 14)) == "1")
        info.factory = true;
    // Zero lets the statement go on to its next row; SQLite ends it when a row callback returns
    // anything else.
    return 0;
}

// An index inside the list picks that one key; any other index, negative ones included, picks them
// all. With three keys, 1 gives the second key, while -1 and 3 give all three.
std::vector<std::string> KeysOf(const PresetInfo& info, int index)
{
    if (index >= 0 && static_cast<std::size_t>(index) < info.keys.size())
        return {info.keys[static_cast<std::size_t>(index)]};
    return info.keys;
}
} // namespace

PresetInfo::PresetInfo(std::int64_t key, PresetBrowserController& controller)
{
    LoadFromKeys({key}, controller);
}

void PresetInfo::Clear()
{
    for (std::string* text : {&name, &comment, &bankName, &packKey, &instrumentKey, &soundDesigner, &artist, &typeKey,
                              &typeName, &subtypeKey, &subtypeName, &liked, &filePath})
        text->clear();
    // A reload depends on this reset and that of mixed: MergeField recognises the first preset by
    // the key count, and a bit left set would keep its field from being filled.
    keys.clear();
    characteristics.clear();
    factory = false;
    hidden = false;
    mixed = 0;
}

// Gives the member behind a field number, or null for a number outside the enumeration, which
// MergeField then ignores. A new PresetInfoField needs a case here, or its values are dropped
// silently, and its member belongs in the list of Clear.
std::string* PresetInfo::FieldText(int field)
{
    switch (static_cast<PresetInfoField>(field))
    {
    case PresetInfoField::name: return &name;
    case PresetInfoField::typeKey: return &typeKey;
    case PresetInfoField::typeName: return &typeName;
    case PresetInfoField::subtypeKey: return &subtypeKey;
    case PresetInfoField::subtypeName: return &subtypeName;
    case PresetInfoField::packKey: return &packKey;
    case PresetInfoField::bankName: return &bankName;
    case PresetInfoField::soundDesigner: return &soundDesigner;
    case PresetInfoField::artist: return &artist;
    case PresetInfoField::instrumentKey: return &instrumentKey;
    case PresetInfoField::liked: return &liked;
    case PresetInfoField::filePath: return &filePath;
    case PresetInfoField::comment: return &comment;
    }
    return nullptr;
}

bool PresetInfo::IsMixed(PresetInfoField field) const noexcept
{
    return (mixed & (1u << static_cast<int>(field))) != 0;
}

void PresetInfo::MergeField(int field, const std::string& value)
{
    std::string* text = FieldText(field);
    // The null test stands first so that an unknown number never reaches the shift in IsMixed. For
    // the artists A, A, B, A the first is taken, the second is equal, the third empties the field
    // and sets bit 8 (0x100), and the fourth finds that bit and changes nothing.
    if (text == nullptr || IsMixed(static_cast<PresetInfoField>(field)) || *text == value)
        return;
    // The keys name the presets merged so far, this one included: the first one's value is
    // taken, and a later one that differs, even by being filled where the first is empty, makes
    // the field mixed (else an edit of the selection would copy one preset's text into all).
    if (keys.size() <= 1)
    {
        *text = value;
        return;
    }
    text->clear();
    mixed |= 1u << field;
}

void PresetInfo::LoadFromKeys(const std::vector<std::int64_t>& presetKeys, PresetBrowserController& controller)
{
    Clear();
    Database& database = controller.GetModel().GetDatabase();
    // Clear ran once, before the first part, so the merge carries on across parts: a preset of the
    // second part is compared with the values taken from the first.
    ForEachKeyPart(presetKeys, [&](const SqlFragment& placeholders) {
        // The inner joins leave out a preset whose type, subtype, instrument, sound designer or
        // pack row is missing, so the keys member can end up shorter than presetKeys. The artist
        // is optional: its LEFT JOIN keeps the preset and COALESCE turns the missing name into
        // empty text.
        SqlFragment query(
            "SELECT pi.key_id AS pID, pi.comment, pi.name AS pName, pi.pack AS pack_id, i.key_id AS iName, "
            "sd.name AS sdName, COALESCE(a.name, '') AS artist, pi.type_v2 AS type_id, t.name AS typeName, "
            "p.name AS pkName, pi.favorite AS pFav, pi.file_path AS pPath, pi.subtype_v2 AS subtype_id, "
            "st.name AS subtype_name, p.factory FROM Preset_Id pi "
            "INNER JOIN Types_V2 t ON t.key_id = pi.type_v2 INNER JOIN Subtypes_V2 st ON st.key_id = pi.subtype_v2 "
            "INNER JOIN Instruments i ON i.key_id = pi.instrument_key "
            "INNER JOIN Sound_Designers sd ON sd.key_id = pi.sound_designer INNER JOIN Packs p ON p.key_id = pi.pack "
            "LEFT JOIN Artists a ON a.key_id = pi.artist WHERE pi.key_id IN (");
        query.Append(placeholders);
        query += ")";
        database.execute(query, ReadInfoRow, this);
    });
}

// The result is true on every path, also when no row matches or there is no controller; whether a
// key was found shows in shown.keys.
bool PresetInfoQuery::FindKeyIds(const PresetInfo& record)
{
    shown = record;
    if (controller == nullptr)
        return true;
    SqlFragment query;
    if (!shown.filePath.empty())
        query = SqlFragment("SELECT key_id FROM Preset_Id WHERE file_path = ? AND name = ?", {shown.filePath, shown.name});
    else
    {
        // Each placeholder takes its own value, so the instrument is bound three times. The value
        // list has to follow the order of the placeholders: bank, three times the instrument,
        // name, factory, hidden.
        const SqlValue instrument = KeyValue(shown.instrumentKey);
        query = SqlFragment("SELECT pi.key_id FROM Preset_Id pi INNER JOIN Packs p ON p.key_id = pi.pack "
                            "INNER JOIN Instruments i ON i.key_id = pi.instrument_key WHERE p.name = ? AND "
                            "(i.key_id = ? OR pi.instrument_key_part1 = ? OR pi.instrument_key_part2 = ?) AND "
                            "pi.name = ? AND p.factory = ? AND pi.hide_in_browser = ?",
                            {shown.bankName, instrument, instrument, instrument, shown.name,
                             std::int64_t{shown.factory ? 1 : 0}, std::int64_t{shown.hidden ? 1 : 0}});
    }
    std::string key;
    controller->GetModel().GetDatabase().execute(query, ReadSingleText, &key);
    if (!key.empty())
        shown.keys.push_back(key);
    return true;
}

void PresetInfoQuery::GetCharacteristics(std::map<std::string, std::vector<std::string>>& out, int index)
{
    if (controller == nullptr)
        return;
    std::vector<std::int64_t> keys;
    // A key text that does not convert to an integer is left out. When none remains, no query runs
    // and out stays as it came.
    for (const std::string& key : KeysOf(shown, index))
        if (const SqlValue value = KeyValue(key); std::holds_alternative<std::int64_t>(value))
            keys.push_back(std::get<std::int64_t>(value));
    Database& database = controller->GetModel().GetDatabase();
    std::map<std::string, std::vector<std::string>> found;
    ForEachKeyPart(keys, [&](const SqlFragment& placeholders) {
        SqlFragment query("SELECT DISTINCT c.name, ct.name FROM Characteristics c "
                          "INNER JOIN Characteristics_Types ct ON ct.key_id = c.type_key "
                          "INNER JOIN Preset_Characteristics pc ON pc.characteristic_key = c.key_id "
                          "WHERE pc.preset_key IN (");
        query.Append(placeholders);
        query += ") ORDER BY c.name ASC";
        database.execute(query, CollectCharacteristic, &found);
    });
    // The parts' rows joined: each pair once, in the name order one statement gives.
    for (auto& [category, names] : found)
    {
        std::sort(names.begin(), names.end());
        names.erase(std::unique(names.begin(), names.end()), names.end());
        // Names that out already holds keep their places; the missing ones follow them in sorted
        // order.
        std::vector<std::string>& target = out[category];
        for (std::string& name : names)
            if (std::find(target.begin(), target.end(), name) == target.end())
                target.push_back(std::move(name));
    }
}

bool PresetInfoQuery::ApplyCharacteristics(const std::map<std::string, std::vector<std::string>>& chosen,
                                           const Changes& changes)
{
    if (controller == nullptr)
        return true;
    PresetBrowserModel& model = controller->GetModel();
    // The names are inserted before the key cache is read, so that the cache handed to the linking
    // step is taken with the new names already stored.
    model.InsertCharacteristics(chosen);
    const auto cache = model.GetCharacteristicKeys();
    // Every preset gets its own transaction: if linking one throws, the presets before it stay
    // committed and those after it are not reached.
    const auto link = [&](const std::string& key, const std::map<std::string, std::vector<std::string>>& names) {
        ScopedTransaction transaction(model.GetDatabase());
        model.LinkPresetToCharacteristics(key, names, cache);
        transaction.Commit();
    };
    // For a single preset, chosen is the whole wanted set and changes is not consulted.
    if (shown.keys.size() == 1)
    {
        link(shown.keys.front(), chosen);
        return true;
    }
    // With several presets each result starts from the preset's own set. If changes switches A off
    // and C on, a preset with A and B ends with B and C, and one with just D ends with D and C.
    // Without keys nothing is linked and the result is still true.
    for (std::size_t k = 0; k < shown.keys.size(); ++k)
    {
        std::map<std::string, std::vector<std::string>> own;
        GetCharacteristics(own, static_cast<int>(k));
        std::map<std::string, std::vector<std::string>> merged;
        for (const auto& [category, names] : own)
        {
            const auto change = changes.find(category);
            for (const std::string& name : names)
            {
                // A name counts as switched off only when its own category lists it with false;
                // the same name under another category is untouched.
                const bool switchedOff =
                    change != changes.end() &&
                    std::any_of(change->second.begin(), change->second.end(),
                                [&](const std::pair<std::string, bool>& c) { return c.first == name && !c.second; });
                if (!switchedOff)
                    merged[category].push_back(name);
            }
        }
        for (const auto& [category, list] : changes)
            for (const auto& [name, added] : list)
            {
                // The lookup creates the category's entry even when its changes are all removals,
                // so such a category is passed on with a possibly empty list instead of being
                // absent.
                std::vector<std::string>& names = merged[category];
                if (added && std::find(names.begin(), names.end(), name) == names.end())
                    names.push_back(name);
            }
        link(shown.keys[k], merged);
    }
    return true;
}

} // namespace Corvane::JuceCorvaneLib
