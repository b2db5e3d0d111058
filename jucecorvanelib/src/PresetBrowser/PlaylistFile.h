#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "basictools/common/Paths.h"
#include "jucecorvanelib/src/PresetBrowser/IPlaylistController.h"
#include "jucecorvanelib/src/PresetBrowser/JsonFile.h"

namespace Corvane::JuceCorvaneLib
{

class PresetLibraryController;
struct PresetData;

/// The template of an entry's uuid: four groups of four random hexadecimal digits.
inline constexpr const char* kPlaylistUuidTemplate = "%%%%-%%%%-%%%%-%%%%";

namespace JsonData
{
/// One entry of a song: the playlist's private copy of a preset.
struct PlaylistPreset
{
    std::string name; ///< The copy's file name, extension included.
    std::string uuid; ///< Names the folder that holds the copy.
    std::string path; ///< Stored preset path of the copy ("/" + path under the database folder).
    std::int32_t idx = 0;
};

struct Song
{
    std::string name;
    std::int32_t idx = 0;
    std::vector<PlaylistPreset> presets;
};

struct Playlist
{
    std::int32_t version = 2;
    std::string name;
    std::string instrument;
    std::int32_t idx = 0;
    std::vector<Song> songs;
};

void to_json(nlohmann::json& json, const Playlist& playlist);
/// Every key is required, except "idx" of a version 1 playlist.
void from_json(const nlohmann::json& json, Playlist& playlist);
} // namespace JsonData

/// The file of one playlist: database folder / instrument / "Playlists" / name / name ".json",
/// beside the song folders that hold the private preset copies (song / uuid / file), mirrored
/// into `Playlists_V2`, `Playlist_Songs` and `Playlist_Presets`. Short-lived, one thread at a
/// time. Every path built from a stored entry is confirmed under this playlist's folder before
/// anything on disk is touched; names that are not one valid path component are refused.
class PlaylistFile : public JsonFile<JsonData::Playlist>
{
public:
    /// Names the first song of a playlist that receives presets without having a song.
    using SongNamer = std::function<std::string()>;

    /// Reads the file (a missing or broken one starts empty) and makes sure the playlist's row
    /// and its songs' rows exist. A name that is not one valid path component gives an unusable
    /// object (logged) that reads, writes and changes nothing.
    PlaylistFile(const std::string& name, const std::string& instrument, PresetLibraryController& controller,
                 bool local, bool keepIndexes, SongNamer newSongName = {});
    ~PlaylistFile() override = default;

    /// The folder of playlist `name` of `instrument` under `databaseFolder`.
    static std::filesystem::path GetPlaylistFolder(const std::filesystem::path& databaseFolder,
                                                   const std::string& instrument, const std::string& name);

    /// False for an object whose name was refused.
    bool IsUsable() const noexcept { return mUsable; }
    /// The playlist's `key_id` as decimal text; empty until known.
    const std::string& GetKey() const noexcept { return mKey; }
    const std::filesystem::path& GetFolder() const noexcept { return mFolder; }
    bool IsLocal() const noexcept { return mLocal; }

    /// With `withDatabase` the rows first and nothing written when they fail; then
    /// "Saving playlist <name>" and the file. True when the file was written.
    bool Save(bool withDatabase) override;
    /// Replaces the playlist's `Playlist_Presets` rows in one transaction; true when committed.
    bool UpdateDatabase() override;
    /// Drops the entries whose copy is gone, unknown, or outside the playlist's folder; stored
    /// path -> preset key of the others.
    std::map<std::string, std::string> CheckPresets();

    /// Appends a song (idx below 0: the number of songs), creates its folder and its row; null
    /// (logged) for a name that cannot be a folder name. Valid until the songs change.
    JsonData::Song* AddSong(const std::string& songName, std::int32_t idx);
    /// The song of that name, or null.
    JsonData::Song* FindSong(const std::string& songName);
    /// Adds each preset (absolute path) at the end of the last song, creating a first song.
    void AddPresets(const std::vector<std::string>& presetPaths);
    /// Into the named song at `index` (-1 or past the end: at the end); an unknown song name
    /// falls back to the last song.
    void AddPresetToSong(const std::string& presetPath, const std::string& songName, std::int32_t index);
    /// Copies the preset into the song's folder under a fresh uuid, registers the copy and
    /// inserts the entry; false when the copy could not be made.
    bool InsertPreset(const std::string& presetPath, JsonData::Song& song, std::int32_t index);
    /// Adds presets already lying in the playlist's folders, (uuid, absolute path) pairs.
    void AddFoundPresets(JsonData::Song& song, const std::vector<std::pair<std::string, std::string>>& found);
    /// Removes from the song the entries whose uuid is among `records`.
    void RemovePresetsByUuid(JsonData::Song& song, const std::vector<PlaylistPresetInfo>& records);
    /// Deletes a copy (absolute path) with its rows and its uuid folder; refused (logged) for a
    /// path outside the playlist's folder.
    void DeletePresetFile(const std::string& absolutePath);
    /// Rebuilds songs and entries from the controller's flat rows; copies follow their song.
    void SetSongsFromRows(const std::vector<PlaylistEntry>& rows);
    /// Moves the entry's copy to song / uuid / name; false when its stored path is not a copy of
    /// this playlist (nothing on disk is touched then). Throws filesystem_error when the move fails.
    bool MovePresetIntoSong(JsonData::PlaylistPreset& entry, const std::string& songName);
    void SetIndex(std::int32_t idx);
    JsonData::PlaylistPreset* FindPresetByUuid(const std::string& uuid);
    /// Reads `source`, marks it a playlist preset and writes it to `destination`.
    bool ConvertPresetToPlaylistPreset(PresetData& record, const std::string& source, const std::string& destination);
    /// For a playlist of the preset-library host (index 60) only: a factory preset without
    /// host version texts takes the product's version as its first and last.
    static void SetHostVersionTexts(std::uint32_t instrument, PresetDataId& id);

    /// Renames folder, row, record and stored paths; throws filesystem_error when the name is
    /// refused or the folder cannot be renamed (nothing changed then).
    void Rename(const std::string& newName);
    /// Throws filesystem_error when the song folder cannot be renamed.
    void RenameSong(const std::string& oldName, const std::string& newName);
    /// False when no entry has the uuid; throws filesystem_error when the copy cannot be renamed.
    bool RenamePreset(const std::string& uuid, const std::string& newName);
    /// Moves song / old uuid to song / new uuid; false (logged) when not found or not moved.
    bool UpdateUUID(const std::string& songName, const std::string& oldUuid, const std::string& newUuid);
    void DeleteSong(const std::string& songName);
    /// Removes every copy with its rows, the playlist's rows and its folder.
    void Delete();
    /// A copy under `newName` with fresh uuids and copies; null when the new name is refused.
    /// A playlist that is not local is logged and copied as it is. The caller saves it.
    std::unique_ptr<PlaylistFile> Duplicate(const std::string& newName);

    /// The absolute path of a stored path ("/" separators).
    std::string AbsolutePath(const std::string& storedPath) const { return mDatabaseFolderText + storedPath; }
    /// The stored form of an absolute path; empty for a path outside the database folder.
    std::string MakeRelativePresetPath(const std::string& path) const;

private:
    void Init(const std::string& instrument);
    void DropUnsafeEntries();
    bool IsOwnPath(const std::string& absolutePath) const;
    std::filesystem::path SongFolder(const std::string& songName) const { return mFolder / songName; }
    JsonData::Song* FirstSongForPresets();

    PresetLibraryController& mController;
    SongNamer mNewSongName;
    std::string mKey;
    std::filesystem::path mDatabaseFolder;
    std::string mDatabaseFolderText;
    std::filesystem::path mFolder;
    bool mLocal = true;
    bool mKeepIndexes = false;
    bool mUsable = true;
    /// The file exists but is no playlist: it is never written over.
    bool mUnreadableFile = false;
    /// The file under the old name after a rename, removed once the new one is written.
    std::string mStalePath;
};

/// The refusal text of an operation whose playlist could not be written.
inline constexpr const char* kPlaylistNotSavedText = "The playlist could not be saved.";

/// The file object of a playlist as the controller opens it; null without a browser controller.
std::unique_ptr<PlaylistFile> OpenPlaylistFile(IPlaylistController& controller, const std::string& name);

/// Removes the presets from every song of the playlist with their copies, then saves with rows.
void RemovePresetsFromFile(IPlaylistController& controller, const std::string& playlistName,
                           const std::vector<PlaylistPresetInfo>& presets);

/// Puts the items for which `isMoved` holds directly after the item at position `target`
/// (first for -1), keeping their order and the order of the others.
template <typename T, typename Predicate>
void MoveItems(std::vector<T>& items, Predicate isMoved, std::int32_t target)
{
    const auto split = items.begin() + (target + 1);
    std::stable_partition(split, items.end(), isMoved);
    if (target >= 0)
        std::stable_partition(items.begin(), split, [&](const T& item) { return !isMoved(item); });
}

} // namespace Corvane::JuceCorvaneLib
