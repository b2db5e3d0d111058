/*
 * Keeps the built-in preset tags in step between one JSON file per tag and the database tables
 * Tags_V2 and Preset_Tags_V2. Constructing a TagFile reads the file, fills gaps from kDefaultTags
 * and updates or adds the tag's row, which yields mKey. Edits such as AddPreset then change `data`
 * in memory, UpdateDatabase rewrites the tag's preset rows, and a separate call writes the file.
 * The free functions at the end wrap these steps and log exceptions. Entries are matched by their
 * path relative to the presets folder, with a leading slash.
 */
#include "jucecorvanelib/src/PresetBrowser/TagFile.h"

#include <algorithm>
#include <chrono>

#include "basictools/common/CException.h"
#include "basictools/common/Paths.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserConstants.h"
#include "jucecorvanelib/src/PresetBrowser/PresetIndex.h"

namespace Corvane::JuceCorvaneLib
{
namespace fs = std::filesystem;

namespace JsonData
{
namespace
{
// Converting to std::int32_t would accept a JSON boolean and turn true into 1, so the type is
// tested first. A missing key throws from at(). The reference points into `json` and lives no
// longer than it does.
const nlohmann::json& NumberAt(const nlohmann::json& json, const char* key)
{
    const nlohmann::json& value = json.at(key);
    if (!value.is_number())
        throw std::runtime_error(std::string("\"") + key + "\" is not a number");
    return value;
}
} // namespace

void to_json(nlohmann::json& json, const Tag& tag)
{
    // Made an array explicitly, so a tag without presets is stored as [] and not as null, which
    // from_json refuses.
    nlohmann::json presets = nlohmann::json::array();
    for (const TagPreset& preset : tag.presets)
        presets.push_back({{"name", preset.name}, {"path", preset.path}, {"date_added", preset.dateAdded}});
    // The stored version is always the current one, whatever the record says.
    json = {{"version", 1},
            {"idx", tag.idx},
            {"name", tag.name},
            {"display_name", tag.displayName},
            {"color", tag.color},
            {"show_in_menu", tag.showInMenu},
            {"presets", std::move(presets)}};
}

void from_json(const nlohmann::json& json, Tag& tag)
{
    // Everything is read into a local record and moved out at the end, so a missing key or a wrong
    // type throws and leaves `tag` as it was.
    Tag read;
    read.version = NumberAt(json, "version").get<std::int32_t>();
    read.idx = NumberAt(json, "idx").get<std::int32_t>();
    read.name = json.at("name").get<std::string>();
    read.displayName = json.at("display_name").get<std::string>();
    read.color = json.at("color").get<std::string>();
    read.showInMenu = json.at("show_in_menu").get<bool>();
    const nlohmann::json& presets = json.at("presets");
    // Iterating a null or an object would not fail by itself: null would pass as an empty list,
    // and an object would yield its values.
    if (!presets.is_array())
        throw std::runtime_error("\"presets\" is not an array");
    for (const nlohmann::json& item : presets)
    {
        TagPreset preset;
        preset.name = item.at("name").get<std::string>();
        preset.path = item.at("path").get<std::string>();
        const nlohmann::json& date = NumberAt(item, "date_added");
        // A date stored as a floating-point number loses its fraction: 12.9 becomes 12.
        preset.dateAdded = date.is_number_float() ? static_cast<std::uint64_t>(date.get<double>())
                                                  : date.get<std::uint64_t>();
        read.presets.push_back(std::move(preset));
    }
    tag = std::move(read);
}
} // namespace JsonData

namespace
{
std::uint64_t NowSeconds()
{
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}
} // namespace

fs::path TagFile::GetTagFolder(const fs::path& databaseFolder)
{
    return databaseFolder / kSharedFolder / kTagsFolder;
}

TagFile::TagFile(const std::string& tagName, PresetBrowserModel& model, PresetForgetter forget)
    : JsonFile(model, GetTagFolder(model.GetPresetsFolder()) / (tagName + ".json")), mForget(std::move(forget))
{
    // The name must be a built-in tag before it names any file.
    const auto found = std::find_if(kDefaultTags.begin(), kDefaultTags.end(),
                                    [&](const DefaultTag& tag) { return tagName == tag.name; });
    // Init runs for an unknown name too and ends the construction with an exception; the check
    // here keeps such a name from having a file read first.
    if (found != kDefaultTags.end())
        Read();
    Init();
}

void TagFile::Init()
{
    const auto builtIn = std::find_if(kDefaultTags.begin(), kDefaultTags.end(),
                                      [&](const DefaultTag& tag) { return mName == tag.name; });
    if (builtIn == kDefaultTags.end())
    {
        CLog::GetInstance().Log("init", CLog::kError, " [TagFile::Init] Failed to init tag ", mName);
        THROW_CEXCEPTION("Tag " + mName + " not defined.");
    }
    // The file's data is kept when it was read, carries this tag's name and has a display name and
    // a colour. Failing one of these, the whole record is replaced by the built-in values, and its
    // preset list goes with it.
    const bool keep = !document.is_null() && data.name == mName && !data.displayName.empty() && !data.color.empty();
    if (!keep)
    {
        data = JsonData::Tag{};
        data.idx = builtIn->index;
        data.name = builtIn->name;
        data.displayName = builtIn->name;
        data.showInMenu = builtIn->showInMenu;
    }
    // These two are set even for data that was kept, so a colour in the file gives way to the
    // built-in one.
    data.version = 1;
    data.color = builtIn->color;

    mKey = mModel.GetTagKey(data.name);
    if (!mKey.empty())
    {
        mModel.UpdateTag(mKey, data.name, data.displayName, data.idx, data.showInMenu, data.color);
    }
    else
    {
        mModel.AddTag(data.name, data.displayName, data.idx, data.showInMenu, data.color);
        // Adding the row does not hand back its key, so it is looked up again. It can still be
        // empty if no row came about, which UpdateDatabase allows for.
        mKey = mModel.GetTagKey(data.name);
    }
}

std::string TagFile::DatabaseFolderText() const
{
    std::string folder = mModel.GetPresetsFolder().generic_string();
    // Stored paths begin with a slash, so the folder must not end in one: "/data/presets/" becomes
    // "/data/presets", and "/a.x" then joins to "/data/presets/a.x". The size test keeps a bare
    // "/" from becoming empty.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

std::string TagFile::MakeRelativePresetPath(const std::string& presetPath) const
{
    const std::string relative = mModel.GetRelativePresetPath(presetPath);
    // An empty result is passed on without the slash, so that callers can recognise a path for
    // which the model gives no relative form.
    return relative.empty() ? relative : "/" + relative;
}

// Sorts the entries three ways. One outside the presets folder is dropped and the database left
// alone; one whose file exists is kept; one whose file is missing is dropped and its preset, if it
// has a key, removed from the database. The result maps each kept path to its key, which may be
// empty.
std::map<std::string, std::string> TagFile::CheckPresets()
{
    std::map<std::string, std::string> keys;
    const std::string folder = DatabaseFolderText();
    std::vector<JsonData::TagPreset> kept;
    for (JsonData::TagPreset& entry : data.presets)
    {
        // Joined as text: the stored path begins with "/".
        const std::string absolute = folder + entry.path;
        if (!IsPathLexicallyUnder(absolute, folder))
        {
            CLog::GetInstance().Log("GUI", CLog::kError, "[TagFile::CheckPresets] Couldn't find preset key or file : ",
                                    entry.path);
            continue;
        }
        const std::string key = mModel.GetPresetKeyIdFromPath(absolute);
        std::error_code error;
        // The overload with an error code returns false on failure instead of throwing.
        if (fs::exists(absolute, error))
        {
            // The key is recorded before the entry is moved, because the move may leave its path
            // empty.
            keys[entry.path] = key;
            kept.push_back(std::move(entry));
            continue;
        }
        CLog::GetInstance().Log("GUI", CLog::kError, "[TagFile::CheckPresets] Couldn't find preset key or file : ",
                                entry.path);
        if (!key.empty())
        {
            // The callback, when one was given, takes over the removal entirely; the model is not
            // called as well.
            if (mForget)
                mForget(key, absolute);
            else
                mModel.RemovePreset(key, true);
        }
    }
    data.presets = std::move(kept);
    return keys;
}

// Replaces all the tag's preset rows with the current list. CheckPresets runs before the
// transaction begins, so what it removes is not undone when an insert fails and the guard rolls
// back.
bool TagFile::UpdateDatabase()
{
    const std::map<std::string, std::string> keys = CheckPresets();
    Database& database = mModel.GetDatabase();
    ScopedTransaction transaction(database);
    database.execute(SqlFragment("DELETE FROM Preset_Tags_V2 WHERE tag_key = ?", {KeyValue(mKey)}));
    bool ok = true;
    for (const JsonData::TagPreset& entry : data.presets)
    {
        const auto found = keys.find(entry.path);
        // A file that exists but has no preset key gets no row. Its entry stays in `data`, so it
        // is still written to the JSON file.
        if (found == keys.end() || found->second.empty())
            continue;
        if (mKey.empty())
        {
            ok = false;
            continue;
        }
        // The insert stands to the left of `&& ok`, so it runs for each remaining entry even after
        // one has failed, while `ok` stays false once it has become so.
        ok = database.execute(SqlFragment("INSERT INTO Preset_Tags_V2 (preset_key, tag_key, date_added) VALUES (?, ?, ?)",
                                          {KeyValue(found->second), KeyValue(mKey), std::to_string(entry.dateAdded)})) ==
                 0 &&
             ok;
    }
    if (!ok)
        return false; // the guard rolls the deletion back
    // Inside a caller's transaction the guard is inert: the work belongs to that transaction.
    return transaction.IsBegun() ? transaction.Commit() : true;
}

void TagFile::AddPreset(const std::string& presetPath)
{
    JsonData::TagPreset entry;
    entry.name = fs::path(presetPath).filename().string();
    entry.path = MakeRelativePresetPath(presetPath);
    entry.dateAdded = NowSeconds();
    if (entry.path.empty())
        return;
    // Comparing the relative path makes adding a listed preset again a no-op that keeps its first
    // date.
    if (std::any_of(data.presets.begin(), data.presets.end(),
                    [&](const JsonData::TagPreset& p) { return p.path == entry.path; }))
        return;
    // Read before the new entry goes in. The first preset of an empty tag brings a hidden tag into
    // the menu; adding to a tag that already has presets leaves a hidden one hidden. The row
    // changes at once, the file when the caller writes it.
    const bool wasEmpty = data.presets.empty();
    data.presets.push_back(std::move(entry));
    if (wasEmpty && !data.showInMenu)
    {
        mModel.SetTagShowInMenu(mKey, true);
        data.showInMenu = true;
    }
}

void TagFile::RemovePreset(const std::string& presetPath)
{
    const std::string path = MakeRelativePresetPath(presetPath);
    data.presets.erase(std::remove_if(data.presets.begin(), data.presets.end(),
                                      [&](const JsonData::TagPreset& p) { return p.path == path; }),
                       data.presets.end());
}

void TagFile::ReplacePresetPath(const std::string& oldPath, const std::string& newPath)
{
    const std::string oldRelative = MakeRelativePresetPath(oldPath);
    const std::string newRelative = MakeRelativePresetPath(newPath);
    // Without a relative form for the new path the list is left unchanged.
    if (newRelative.empty())
        return;
    if (std::any_of(data.presets.begin(), data.presets.end(),
                    [&](const JsonData::TagPreset& p) { return p.path == newRelative; }))
    {
        RemovePreset(oldPath);
        return;
    }
    // The entry is edited in place, so its position and date survive the move.
    for (JsonData::TagPreset& entry : data.presets)
        if (entry.path == oldRelative)
            entry.path = newRelative;
}

// Changes the row at once but the file's record just in memory; the caller has to write the file.
// The tag is found by its key, and its internal name stays the same.
void TagFile::SetDisplayName(const std::string& displayName)
{
    mModel.GetDatabase().execute(
        SqlFragment("UPDATE Tags_V2 SET display_name = ? WHERE key_id = ?", {displayName, KeyValue(mKey)}));
    data.displayName = displayName;
}

namespace
{
/// Runs `change` on the tag's file, then writes rows and file; false when the tag is unknown.
template <typename Change>
bool ChangeTagFile(PresetBrowserModel& model, const std::string& tag, Change&& change)
{
    try
    {
        TagFile file(tag, model);
        change(file);
        // The file is written after the database has accepted the change, so a rolled-back update
        // does not reach it.
        if (file.UpdateDatabase())
            TagFile::SerializeJsonFile(file.GetPath(), file.data);
        return true;
    }
    catch (const std::exception& e)
    {
        CLog::GetInstance().Log("GUI", CLog::kError, "Cannot change tag ", tag, ": ", e.what());
        return false;
    }
}
} // namespace

bool AddPresetsToTagFile(PresetBrowserModel& model, const std::string& tag, const std::vector<std::string>& paths)
{
    // Stays false when the tag cannot be opened, since the lambda then does not run. Comparing the
    // flag around the whole batch catches the one call that may switch it on.
    bool becameShown = false;
    ChangeTagFile(model, tag, [&](TagFile& file) {
        const bool shownBefore = file.data.showInMenu;
        for (const std::string& path : paths)
            file.AddPreset(path);
        becameShown = !shownBefore && file.data.showInMenu;
    });
    return becameShown;
}

void RemovePresetsFromTagFile(PresetBrowserModel& model, const std::string& tag, const std::vector<std::string>& paths)
{
    // All paths are removed within one opening of the tag, so rows and file are rewritten once for
    // the batch.
    ChangeTagFile(model, tag, [&](TagFile& file) {
        for (const std::string& path : paths)
            file.RemovePreset(path);
    });
}

void ReplacePresetPathInTagFile(PresetBrowserModel& model, const std::string& oldPath, const std::string& newPath,
                                const std::string& tag)
{
    ChangeTagFile(model, tag, [&](TagFile& file) { file.ReplacePresetPath(oldPath, newPath); });
}

// Changes the row first and then the file. If a hidden tag is switched on and the write fails, the
// row is set back to hidden, and the result is false.
bool ToggleTagShownInMenu(PresetBrowserModel& model, const std::string& tag)
{
    try
    {
        TagFile file(tag, model);
        file.data.showInMenu = !file.data.showInMenu;
        model.SetTagShowInMenu(file.GetKey(), file.data.showInMenu);
        if (TagFile::SerializeJsonFile(file.GetPath(), file.data))
            return true;
        // The row follows the file, which still holds the old flag.
        model.SetTagShowInMenu(file.GetKey(), !file.data.showInMenu);
        CLog::GetInstance().Log("GUI", CLog::kError, "Cannot change tag ", tag, ": the file could not be written");
    }
    catch (const std::exception& e)
    {
        CLog::GetInstance().Log("GUI", CLog::kError, "Cannot change tag ", tag, ": ", e.what());
    }
    return false;
}

bool RenameTagFile(PresetBrowserModel& model, const std::string& tag, const std::string& oldDisplayName,
                   const std::string& newDisplayName, std::string& error)
{
    // Tested first, because an unchanged name would otherwise be found in the table and refused as
    // already existing.
    if (newDisplayName == oldDisplayName)
        return true;
    if (model.GetTagNameFromDisplayName(oldDisplayName).empty())
    {
        error = "This tag does not exist";
        return false;
    }
    if (!model.GetTagNameFromDisplayName(newDisplayName).empty())
    {
        error = "This tag already exists";
        return false;
    }
    // The validity check comes after both lookups, so a name already in use is reported as such
    // whatever its form.
    if (const std::int32_t code = CheckNameValidity(newDisplayName); code != kNameValid)
    {
        error = GetNameValidityMessage(code, "Tag");
        return false;
    }
    try
    {
        // The file is opened by the tag's internal name, which a rename does not touch, so the
        // file keeps its path. An exception from here on reaches the caller as the text in
        // `error`.
        TagFile file(tag, model);
        file.SetDisplayName(newDisplayName);
        TagFile::SerializeJsonFile(file.GetPath(), file.data);
        return true;
    }
    catch (const std::exception& e)
    {
        error = e.what();
        CLog::GetInstance().Log("GUI", CLog::kError, "Cannot rename tag ", tag, ": ", e.what());
        return false;
    }
}

} // namespace Corvane::JuceCorvaneLib
