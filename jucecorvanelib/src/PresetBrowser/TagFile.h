#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "jucecorvanelib/src/PresetBrowser/JsonFile.h"

namespace Corvane::JuceCorvaneLib
{

namespace JsonData
{
/// One tagged preset of a tag file.
struct TagPreset
{
    std::string name;           ///< The preset file's name.
    std::string path;           ///< Path under the database folder, beginning with "/".
    std::uint64_t dateAdded = 0; ///< Seconds since 1970 when tagged.
};

/// The record of one colour tag.
struct Tag
{
    std::int32_t version = 1;
    std::int32_t idx = 0;
    std::string name;
    std::string displayName;
    std::string color;
    bool showInMenu = false;
    std::vector<TagPreset> presets;
};

void to_json(nlohmann::json& json, const Tag& tag);
/// Every key is required; integers accept any number, "date_added" a float too (truncated).
void from_json(const nlohmann::json& json, Tag& tag);
} // namespace JsonData

/// The file of one built-in colour tag: database folder / "Shared" / "Tags" / name ".json",
/// mirrored into `Tags_V2` and `Preset_Tags_V2`.
class TagFile : public JsonFile<JsonData::Tag>
{
public:
    /// Forgets the rows of a preset whose file is gone (key, absolute path).
    using PresetForgetter = std::function<void(const std::string& key, const std::string& path)>;

    /// Reads the tag's file and refreshes its `Tags_V2` row. Throws CException for a name that
    /// is not a built-in tag. Without `forget` a vanished preset's rows are removed directly.
    TagFile(const std::string& tagName, PresetBrowserModel& model, PresetForgetter forget = {});

    /// The folder of the tag files under `databaseFolder`.
    static std::filesystem::path GetTagFolder(const std::filesystem::path& databaseFolder);

    /// Drops the entries whose preset file is gone (or that lead outside the database folder);
    /// stored path -> preset key (empty when the database does not know it).
    std::map<std::string, std::string> CheckPresets();
    /// Replaces the tag's `Preset_Tags_V2` rows; true when committed.
    bool UpdateDatabase() override;
    /// Tags a preset (absolute path); a preset already tagged keeps its date.
    void AddPreset(const std::string& presetPath);
    void RemovePreset(const std::string& presetPath);
    /// A tagged preset was moved or renamed (absolute paths).
    void ReplacePresetPath(const std::string& oldPath, const std::string& newPath);
    void SetDisplayName(const std::string& displayName);
    /// The tag's `key_id` as decimal text; empty until known.
    const std::string& GetKey() const noexcept { return mKey; }

    /// The stored form of an absolute preset path: "/" + its path under the database folder;
    /// empty for a path outside it.
    std::string MakeRelativePresetPath(const std::string& presetPath) const;

private:
    void Init();
    std::string DatabaseFolderText() const;

    std::string mKey;
    PresetForgetter mForget;
};

/// The file side of the tags list's operations: each builds the tag's file, applies the change,
/// rewrites the rows and writes the file when they were committed. A tag that is not built in
/// is logged and changes nothing. The list reloads and refreshes its views itself.

/// Tags the presets (absolute paths); true when the tag thereby became shown in the menu.
bool AddPresetsToTagFile(PresetBrowserModel& model, const std::string& tag, const std::vector<std::string>& paths);
void RemovePresetsFromTagFile(PresetBrowserModel& model, const std::string& tag, const std::vector<std::string>& paths);
void ReplacePresetPathInTagFile(PresetBrowserModel& model, const std::string& oldPath, const std::string& newPath,
                                const std::string& tag);
/// Shows the tag in the menu, or hides it there; false (logged) when the change was not stored.
bool ToggleTagShownInMenu(PresetBrowserModel& model, const std::string& tag);
/// Gives the tag a new display name; false with the reason in `error` when the old name is
/// unknown, the new one is taken or is not a valid name.
bool RenameTagFile(PresetBrowserModel& model, const std::string& tag, const std::string& oldDisplayName,
                   const std::string& newDisplayName, std::string& error);

} // namespace Corvane::JuceCorvaneLib
