#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "jucecorvanelib/src/PresetBrowser/IPlaylistController.h"
#include "jucecorvanelib/src/UserPresets/PlaylistLegacyImporter.h"

namespace Corvane::JuceCorvaneLib
{

/// The playlist controller of the instrument: the interface's logic, plus loading entries,
/// program-change numbering, pasting, export and the preset-file operations of the views.
class PlaylistController : public IPlaylistController
{
public:
    /// Throws std::runtime_error without a browser controller. Reads the playlist list.
    PlaylistController(PresetBrowserModel& model, IPresetManager* presetManager, PresetLibraryController* browser,
                       bool copyPresetsIntoPlaylist);

    bool LoadEntry(std::int32_t entry, bool markOnly) override;
    bool PasteCopiedElements(std::int32_t target, const std::string& playlistName) override;
    bool Export(const std::string& playlistName, const std::string& zipPath, const std::string& nameInZip) override;
    /// Loads the number-th preset counted from the first song (program change).
    bool SelectPresetByNumber(std::int32_t number) override;
    void SetFirstNumberedSong(std::int32_t song) override { firstNumberedSong = song; }
    void ReloadPlaylists() override;
    void ForwardToBrowserController() override;

    void AddPresetFilesToPlaylist(const std::vector<std::string>& paths, const std::string& playlistName);
    void AddPresetFileToSong(const std::string& path, const std::string& playlistName, const std::string& songName);
    void AddPresetFilesToSong(const std::vector<std::pair<std::string, std::int32_t>>& paths,
                              const std::string& playlistName, const std::string& songName);
    void DeletePresetsFromPlaylist(const std::string& playlistName, const std::vector<PlaylistPresetInfo>& presets);
    /// Deletes the rows of playlists (of every instrument) whose folder is gone.
    void RemoveOrphanPlaylistRows();

    // Bundles and legacy playlists

    /// Imports one bundle on a worker task while this thread's messages keep being dispatched;
    /// reloads the list after a success. False (logged) when another import is running.
    bool ImportAndWait(const std::filesystem::path& bundle);
    /// The import itself (worker task): unpacks into a private staging folder, checks the
    /// playlist and moves it in under a name no instrument uses.
    bool ImportInNewThread(const std::filesystem::path& bundle);
    /// Imports a legacy project folder; after a success the list is reloaded on the message thread
    /// (waited for) before it returns.
    bool ImportLegacy(const std::string& name, const std::string& projectFolder);
    /// Rescans the instrument folder against the rows of the instrument key (60: every row) and
    /// registers the presets that came with the imported playlist; false on a file-system error.
    bool ProcessPresetsFromImport(const std::string& playlistName);
    /// Writes one playlist file per legacy project.
    void CopyLegacyPlaylists(const UserPresets::LegacyProjectMap& projects);
    /// Rebuilds a playlist from its song and uuid folders: new copies are taken in and
    /// registered, gone ones dropped.
    void RebuildPlaylistFromFolder(const std::string& playlistName, const std::string& instrument);
    /// The same for every playlist folder of an instrument folder.
    void RebuildPlaylistsFromFolders(const std::filesystem::path& instrumentFolder) override;
    /// The population's playlist step (any thread, file objects only): migrates the legacy
    /// projects of `resourcesFolder`, then removes the rows of vanished playlists; the lists
    /// reload on the message thread.
    void RunPopulationStep(const std::string& resourcesFolder) override;

    std::int32_t firstNumberedSong = -1;

private:
    void ReloadPlaylistsOnMessageThreadAndWait();

    std::atomic<bool> mImporting{false};
};

/// The playlist controller of a library, for the library's constructor.
std::unique_ptr<IPlaylistController> MakePlaylistController(PresetLibraryController& library);

} // namespace Corvane::JuceCorvaneLib
