#pragma once

#include "jucecorvanelib/src/Preset/InstrumentTable.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class PresetBrowserModel;
class IPresetManager;
class PresetLibraryController;

/// One preset in a song of a playlist.
struct PlaylistPresetInfo
{
    std::int32_t index = -1;
    std::int32_t songIndex = -1;
    std::string songName;
    std::string name;
    std::string filePath; ///< The playlist's own copy, '/' separators.
    std::string uuid;
    std::string typeName;
    std::string subtypeName;
    std::int32_t instrumentKey = 0;
    std::int32_t instrumentKeyPart1 = 0;
    std::int32_t instrumentKeyPart2 = 0;
    std::string instrumentVersion;
    std::string instrumentVersionPart1;
    std::string instrumentVersionPart2;
    bool available = true;
    bool placeholder = false;
};

/// One song of a playlist.
struct PlaylistSong
{
    std::int32_t index = -1;
    std::int32_t key = -1;
    std::string name;
    std::vector<PlaylistPresetInfo> presets;
};

/// One row of a playlist flattened: a song header or a preset entry.
struct PlaylistEntry
{
    bool isSongHeader = false;
    PlaylistSong song;
    PlaylistPresetInfo preset;
};

/// True when the two rows are different objects and at least one of them is a song header.
inline bool IsDistinctFromSongHeader(const PlaylistEntry& first, const PlaylistEntry& second)
{
    return &first != &second && (first.isSongHeader || second.isSongHeader);
}

/// A playlist as listed.
struct PlaylistInfo
{
    std::string name;
    std::int32_t index = -1;
};

/// The playlists menu, as the playlist and browser controllers drive it.
class IPlaylistsMenu
{
public:
    virtual ~IPlaylistsMenu() = default;
    /// Rereads the list of playlists (1 after the list changed, 0 after the current one changed).
    virtual void Rebuild(std::int32_t flag) = 0;
    virtual void SetHighlightedRow(std::int32_t row) = 0;
    virtual void CurrentPlaylistChanged() = 0;
};

/// "Preset", or "Presets" when plural.
std::string GetPresetNoun(bool plural);

/// The playlists of the instrument: the list, the current playlist flattened into entries, the
/// current (loaded) and highlighted entries, and every change of playlists, songs and presets,
/// made through each playlist's file. Message thread only. The browser controller owns it.
class IPlaylistController
{
public:
    /// What the controller tells the playlist views.
    class IView
    {
    public:
        virtual ~IView() = default;
        /// The entries were rebuilt.
        virtual void Refresh() = 0;
        virtual void CurrentEntryChanged(std::int32_t entry) = 0;
        /// Brings the entry into view.
        virtual void ShowEntry(std::int32_t entry) = 0;
        /// The highlighted entry changed; -1 for none.
        virtual void HighlightEntry(std::int32_t entry) = 0;
    };

    IPlaylistController(PresetBrowserModel* model, IPresetManager* presetManager, PresetLibraryController* browser,
                        bool copyPresetsIntoPlaylist);
    virtual ~IPlaylistController() = default;
    IPlaylistController(const IPlaylistController&) = delete;
    IPlaylistController& operator=(const IPlaylistController&) = delete;

    virtual std::string GetPlaylistNoun(bool plural) const { return plural ? "Playlists" : "Playlist"; }
    virtual std::string GetSongNoun(bool plural) const { return plural ? "Songs" : "Song"; }
    /// The extension of an exported playlist.
    virtual std::string GetBundleExtension() const { return ".cplst"; }
    /// The songs of a playlist with their presets; false for an empty name or a failed query.
    virtual bool LoadSongs(const std::string& playlistName, std::vector<PlaylistSong>& out);
    virtual bool UsesFixedSlots() const { return false; }
    virtual std::optional<std::int32_t> GetSongCountLimit() const { return std::nullopt; }
    virtual std::optional<std::int32_t> GetPresetCountLimit() const { return std::nullopt; }
    /// "<n> Song(s) - Last updated on dd/mm/yyyy - hh:mm"; empty without a current playlist.
    virtual std::string GetCurrentPlaylistInfo();
    /// Stamps the playlist's rows and reloads it when it is the current one.
    virtual void OnPlaylistChanged(const std::string& playlistName);
    /// Rereads the list and has the menu rebuild.
    virtual void ReloadPlaylists();
    virtual bool CreatePlaylist(std::string& name, std::string& error, bool makeUnique,
                                const std::vector<std::string>& presetPaths);
    virtual bool DuplicatePlaylist(const std::string& source, const std::string& newName, std::string& error);
    /// Makes a playlist current; false when it already is and the menu has shown it.
    virtual bool SetCurrentPlaylist(const std::string& name);
    virtual void MovePlaylist(std::int32_t playlistIndex, std::int32_t target);
    virtual void MovePresets(const std::string& playlistName, std::vector<PlaylistEntry>& entries,
                             const std::vector<PlaylistPresetInfo>& moved, std::int32_t target);
    virtual void MoveSongs(const std::string& playlistName, std::vector<PlaylistSong>& songs,
                           const std::vector<PlaylistSong>& moved, std::int32_t target);
    virtual void ForwardToBrowserController() {}
    virtual void OnPlaylistImported(const std::string&) {}
    virtual bool AddSong(const std::string& playlistName, std::string& songName, std::string& error, bool makeUnique);
    virtual bool RenameSong(const std::string& playlistName, const std::string& oldName, const std::string& newName,
                            std::string& error);
    virtual bool RenamePreset(const std::string& playlistName, const std::string& oldName, const std::string& uuid,
                              const std::string& newName, std::string& error);
    virtual bool RenamePlaylist(const std::string& oldName, const std::string& newName, std::string& error);
    virtual bool DeletePlaylist(const std::string& name);
    virtual void DeleteSongs(const std::string& playlistName, const std::vector<PlaylistSong>& songs);
    /// Appends the presets (absolute paths) to the last song; other targets add nothing.
    virtual void AddPresets(const std::vector<std::string>& presetPaths, const std::string& playlistName,
                            std::int32_t target);
    virtual bool PasteCopiedElements(std::int32_t target, const std::string& playlistName) = 0;
    /// Deletes the presets of those entries of the current playlist.
    virtual void DeletePresets(const std::set<std::int32_t>& entryIndexes);
    /// Loads (or with markOnly only marks) an entry; -1 clears the current entry.
    virtual bool LoadEntry(std::int32_t entry, bool markOnly) = 0;
    virtual bool Export(const std::string& playlistName, const std::string& zipPath, const std::string& nameInZip) = 0;
    virtual void GetSongPresets(std::vector<PlaylistPresetInfo>& out, const std::string& playlistName,
                                std::int32_t songKey);
    virtual void RunPresetsQuery(std::vector<PlaylistPresetInfo>& out, const std::string& playlistName,
                                 std::int32_t songKey);

    /// True when made with a browser controller.
    virtual bool HasBrowserController() const { return browser != nullptr; }
    /// The song program numbers count from (-1: the first).
    virtual void SetFirstNumberedSong(std::int32_t) {}
    /// Whether the entry at that offset from the current one lies within the entries.
    virtual bool CanStepInSong(std::int32_t offset) const;
    /// The population's playlist steps (population thread, files and rows only): the legacy
    /// projects of the resources folder, and the playlists kept as folders below an instrument
    /// folder. A controller without playlist folders has nothing to do.
    virtual void RunPopulationStep(const std::string& resourcesFolder) { (void)resourcesFolder; }
    virtual void RebuildPlaylistsFromFolders(const std::filesystem::path& instrumentFolder) { (void)instrumentFolder; }

    PlaylistInfo GetPlaylist(std::int32_t index) const;
    bool PlaylistExists(const std::string& name);
    virtual void LoadPlaylistList();
    void LoadEntries(const std::string& name, std::vector<PlaylistSong>& songsOut, std::vector<PlaylistEntry>& entriesOut);
    void RefreshEntries();
    void RemoveView(IView* view);
    void AddView(IView* view);

    std::string GetNewSongName();
    bool ValidateNewPlaylistName(std::string& name, std::string& error, bool makeUnique);
    bool ValidateNewSongName(const std::string& playlistName, std::string& name, std::string& error, bool makeUnique);
    void ReloadCurrentPlaylist();
    void MoveLastPresets(const std::string& playlistName, std::int32_t count, std::int32_t target);
    std::vector<PlaylistPresetInfo> GetPresetsOfEntries(const std::set<std::int32_t>& indexes) const;
    std::vector<PlaylistSong> GetSongsOfEntries(const std::set<std::int32_t>& indexes) const;

    // Live selection and navigation
    virtual void SetSelectedEntry(std::int32_t entry, bool skipHeader);
    void NotifyShowEntry(std::int32_t entry);
    virtual void SelectNextPreset();
    virtual void SelectPreviousPreset();
    virtual void HighlightNextPreset();
    virtual void HighlightPreviousPreset();
    virtual void SelectNextSong();
    virtual void SelectPreviousSong();
    virtual void SelectAdjacentSong(bool forward);
    bool SelectPresetInSong(std::int32_t song, std::int32_t position, bool markOnly);
    virtual bool SelectPresetByNumber(std::int32_t) { return false; }
    virtual void LoadHighlightedEntry();
    virtual void EnsureValidSelection();
    bool SelectEntryByUuid(const std::string& uuid);
    PlaylistSong GetSongOfEntry(std::int32_t entry) const;
    virtual std::string GetSelectedSongName() const;
    std::pair<std::string, std::string> GetCurrentSongAndPresetNames() const;
    /// The preset of the current entry; an empty record when the current index is out of range
    /// or names a song header.
    PlaylistPresetInfo GetCurrentEntryPreset() const;
    std::string GetEntryDisplayText(const PlaylistPresetInfo& preset, bool numbered) const;
    virtual std::string GetHighlightedEntryDisplayText(bool numbered) const;
    void CopyEntries(const std::set<std::int32_t>& indexes);

    PresetBrowserModel* model = nullptr;
    IPresetManager* presetManager = nullptr;
    PresetLibraryController* browser = nullptr;
    IPlaylistsMenu* menu = nullptr;
    std::vector<IView*> views;
    std::vector<PlaylistInfo> playlists;
    std::vector<PlaylistSong> songs;
    std::vector<PlaylistEntry> entries;
    std::set<std::int32_t> selectedEntries;
    std::vector<PlaylistEntry> copyBuffer;
    std::string copySourceName;
    std::int32_t currentEntry = -1;
    std::int32_t highlightedEntry = -1;
    std::string currentUuid;
    std::string instrumentKey = std::to_string(kProductInstrumentId);
    std::string instrumentName = kProductInstrumentName;
    bool acceptOtherInstruments = false;
    /// The current playlist has been shown in the playlists menu (the browser's live mode).
    bool playlistShown = false;
    std::string currentPlaylistName;
    bool copyPresetsIntoPlaylist = true;
    bool busy = false;

protected:
    /// The instrument key from the instrument name, as decimal text.
    std::string InstrumentKeyFromName() const;
    /// Posts `call` to the message thread; it runs only while this controller exists.
    bool Post(std::function<void()> call);
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

} // namespace Corvane::JuceCorvaneLib
