#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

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

/// The playlists as the browser controller reaches them; the playlist subsystem implements the
/// operations. The members are the controller's state that the browser reads.
class IPlaylistController
{
public:
    virtual ~IPlaylistController() = default;

    /// Sets the song index of the live playlist; -1 for none.
    virtual void SetLiveSongIndex(std::int32_t index) = 0;
    /// True when the object was built with an owning browser controller.
    virtual bool HasBrowserController() const = 0;
    /// Reads the playlists from the database.
    virtual void LoadPlaylists() = 0;
    /// True while a live playlist is active.
    virtual bool IsLive() const = 0;
    /// Switches the live playlist mode off (or on).
    virtual void SetLive(bool live) = 0;
    /// The names of this instrument's playlists, in menu order.
    virtual std::vector<std::string> GetPlaylistNames() const = 0;
    /// The number of songs of the live playlist.
    virtual std::int32_t GetLiveSongCount() const = 0;

    /// Makes the named playlist current.
    virtual void OpenPlaylist(const std::string& name) = 0;
    /// -1 clears the selection; a preset entry becomes selected and, unless highlight-only, is
    /// loaded; song headers are not selected.
    virtual void SelectEntry(std::int32_t index, bool highlightOnly) = 0;
    /// Selects and loads the next / previous preset entry, skipping song headers.
    virtual void SelectNextPreset() = 0;
    virtual void SelectPreviousPreset() = 0;
    /// Moves the focus to the next / previous preset entry and announces it.
    virtual void FocusNextPreset() = 0;
    virtual void FocusPreviousPreset() = 0;
    /// Moves the focus to the first preset entry of the next / previous song.
    virtual void FocusNextSong() = 0;
    virtual void FocusPreviousSong() = 0;
    /// Loads the focused entry when it is a preset entry.
    virtual void LoadFocusedEntry() = 0;
    /// Listener notifications of the selected and highlighted entry.
    virtual void SetSelectedEntry(std::int32_t index, bool skipHeader) = 0;
    virtual void NotifyEntryHighlighted(std::int32_t index) = 0;
    /// Selects the first entry when the current entry is not a loadable preset.
    virtual void EnsureValidSelection() = 0;
    /// Moves to the previous / next non-empty song, wrapping, and selects it.
    virtual void SelectAdjacentSong(bool next) = 0;
    /// Whether the entry at that offset from the live position lies within the entries.
    virtual bool CanStepInSong(std::int32_t offset) const = 0;
    virtual std::string GetSelectedSongName() const = 0;
    /// The display text of an entry (empty for a song header or an index out of range).
    virtual std::string GetEntryDisplayText(std::int32_t entry, bool withCurrentMarker) const = 0;

    /// The current playlist flattened.
    std::vector<PlaylistEntry> entries;
    /// The loaded (selected) entry and the focused (highlighted) entry; -1 for none.
    std::int32_t currentEntry = -1;
    std::int32_t highlightedEntry = -1;
    /// The playlists menu, or null.
    IPlaylistsMenu* menu = nullptr;
};

} // namespace Corvane::JuceCorvaneLib
