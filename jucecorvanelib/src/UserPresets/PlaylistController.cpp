/*
 * Keeps track of the current playlist entry and edits playlists on disk. Songs and presets share
 * one flat list of rows in which header rows mark the songs, so selection works on row numbers and
 * a lookup by preset number has to step over the headers. Presets are loaded through the browser,
 * and the new position is then announced to the views, the output hardware and the preset manager.
 * Edits go through a PlaylistFile that is opened, changed and then saved.
 */
#include "jucecorvanelib/src/UserPresets/PlaylistController.h"

#include <algorithm>
#include <stdexcept>

#include "basictools/common/StringUtils.h"
#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/PresetBrowser/PlaylistFile.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetData.h"
#include "jucecorvanelib/src/Preset/PresetFiles.h"
#include "jucecorvanelib/src/PresetBrowser/PresetLibraryController.h"
#include "jucecorvanelib/src/PresetBrowser/IBrowserViews.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/UserPresets/PlaylistHelpers.h"

namespace Corvane::JuceCorvaneLib
{
namespace fs = std::filesystem;

namespace
{
constexpr const char* kCategory = "playlists";
} // namespace

// Passes the library's address on as the browser, so the library must outlive the controller. The
// final true sets copyPresetsIntoPlaylist.
std::unique_ptr<IPlaylistController> MakePlaylistController(PresetLibraryController& library)
{
    return std::make_unique<PlaylistController>(library.GetModel(), library.GetPresetManager(), &library, true);
}

PlaylistController::PlaylistController(PresetBrowserModel& model_, IPresetManager* presetManager_,
                                       PresetLibraryController* browser_, bool copyPresetsIntoPlaylist_)
    : IPlaylistController(&model_, presetManager_, browser_, copyPresetsIntoPlaylist_)
{
    // A null browser ends construction before the playlist list is loaded. A null presetManager is
    // let through, which is why the methods below test for it.
    if (!browser)
        throw std::runtime_error("Creating a PlaylistController without a PresetBrowserController is not allowed !");
    LoadPlaylistList();
}

// Accepts -1 for "no current entry" or a row number below entries.size(). A song header is
// accepted but leaves the current entry as it is: with row 5 current, choosing a header in row 3
// returns true and announces row 5 again. With `markOnly` the entry becomes current without its
// preset being loaded.
bool PlaylistController::LoadEntry(std::int32_t entry, bool markOnly)
{
    if (entry < -1 || entry >= static_cast<std::int32_t>(entries.size()) || busy)
        return false;
    busy = true;
    // Clears the flag on every way out, including the failed load below. While it is set, a nested
    // call coming back from the load or from a view is refused.
    struct BusyReset
    {
        bool& flag;
        ~BusyReset() { flag = false; }
    } reset{busy};

    if (entry == -1)
    {
        currentEntry = -1;
        currentUuid.clear();
    }
    else if (!entries[static_cast<std::size_t>(entry)].isSongHeader)
    {
        const PlaylistPresetInfo& preset = entries[static_cast<std::size_t>(entry)].preset;
        if (markOnly)
        {
            currentEntry = entry;
            currentUuid = preset.uuid;
        }
        else
        {
            // This comes before the copy for the rollback is taken, so a failed load then restores
            // an empty uuid and not the old one.
            if (presetManager && presetManager->GetEditedPreset().id.playlistPreset == 0)
                currentUuid.clear();
            const std::int32_t previousEntry = currentEntry;
            const std::string previousUuid = currentUuid;
            // The new position is set before the load, so code that runs during the load already
            // sees it. A load that reports failure puts the old pair back.
            currentEntry = entry;
            currentUuid = preset.uuid;
            if (!browser || !browser->LoadPresetFromPath(true, 0, preset.filePath, 2))
            {
                currentEntry = previousEntry;
                currentUuid = previousUuid;
                return false;
            }
        }
    }
    // Marking an entry announces it just as loading does; after a reset to -1 nothing is
    // announced.
    if (currentEntry != -1)
    {
        NotifyShowEntry(currentEntry);
        SetSelectedEntry(currentEntry, false);
        if (presetManager && highlightedEntry != -1)
            if (IOutputHWManager* output = presetManager->GetOutputHWManager(); output && output->IsDisplayActive())
                output->ShowBrowseTexts(GetHighlightedEntryDisplayText(true), GetSelectedSongName(), "", false);
        for (IView* view : views)
            view->CurrentEntryChanged(currentEntry);
        // The position parameter follows the current entry.
        if (presetManager)
            presetManager->SetReservedInternalParam12Index(static_cast<float>(currentEntry));
    }
    return true;
}

// `number` counts presets from 0, starting at the song whose index is firstNumberedSong, and
// header rows are not counted. True tells that the number was within range, not that the load
// succeeded, since the result of LoadEntry is not passed on.
bool PlaylistController::SelectPresetByNumber(std::int32_t number)
{
    if (number < 0 || firstNumberedSong >= static_cast<std::int32_t>(songs.size()))
        return false;
    if (firstNumberedSong == -1)
        firstNumberedSong = 0;
    const auto count = static_cast<std::int32_t>(entries.size());
    std::int32_t c = -1;
    for (std::int32_t i = 0; i < count; ++i)
        if (entries[static_cast<std::size_t>(i)].isSongHeader &&
            entries[static_cast<std::size_t>(i)].song.index == firstNumberedSong)
        {
            c = i;
            break;
        }
    // `c` is the header row of the starting song, and each header between it and the wanted preset
    // pushes the target down by one row. With rows header, P, P, header, P and number 2, t is 2;
    // the header in row 0 raises bound to 3, which brings in the header in row 3, so extra is 2
    // and row 4 is loaded. This needs `songs` in row order, because bound grows along the way.
    const std::int32_t t = number + c;
    std::int32_t extra = 0;
    std::int32_t bound = t;
    for (const PlaylistSong& song : songs)
    {
        std::int32_t h = -1;
        for (std::int32_t i = 0; i < count && song.index >= 0; ++i)
            if (entries[static_cast<std::size_t>(i)].isSongHeader &&
                entries[static_cast<std::size_t>(i)].song.index == song.index)
            {
                h = i;
                break;
            }
        if (c <= h && h <= bound)
        {
            ++extra;
            ++bound;
        }
    }
    // In the same example number 3 gives row 5 of 5, which is past the end.
    if (t + extra >= count)
        return false;
    if (c != -1)
        LoadEntry(t + extra, false);
    return true;
}

void PlaylistController::ReloadPlaylists()
{
    // The base class reloads first, because the test below reads the refreshed list.
    IPlaylistController::ReloadPlaylists();
    if (browser && !playlists.empty())
        browser->AddPlaylistsNode();
}

// Reaches the output hardware manager and not the browser; without a preset manager or an output
// it does nothing.
void PlaylistController::ForwardToBrowserController()
{
    if (presetManager)
        if (IOutputHWManager* output = presetManager->GetOutputHWManager())
            output->CheckPlaylistSelection();
}

// Copies the buffered presets into the playlist's folder under new uuids, inserts them as rows
// after `target`, and lets the playlist file rebuild its songs from those rows. An empty
// playlistName stands for the current playlist.
bool PlaylistController::PasteCopiedElements(std::int32_t target, const std::string& playlistName)
{
    if (copyBuffer.empty() || !browser)
        return false;
    std::string playlist = playlistName;
    std::vector<PlaylistSong> targetSongs;
    std::vector<PlaylistEntry> targetEntries;
    // A named playlist is read into local lists, so the rows on display stay untouched. The
    // current one starts from copies of the rows already in memory.
    if (!playlist.empty())
        LoadEntries(playlist, targetSongs, targetEntries);
    else
    {
        if (currentPlaylistName.empty())
            return false;
        playlist = currentPlaylistName;
        targetSongs = songs;
        targetEntries = entries;
    }
    if (!IsSafePathComponent(playlist))
        return false;
    const fs::path folder = PlaylistFile::GetPlaylistFolder(model->GetPresetsFolder(), instrumentName, playlist);

    // Works on a copy, so the buffer keeps its original paths and can be pasted again, with new
    // uuids each time. Placeholders have no file to copy and go in as plain rows.
    std::vector<PlaylistEntry> elements = copyBuffer;
    for (PlaylistEntry& element : elements)
    {
        if (element.preset.placeholder)
            continue;
        const std::string uuid = GenerateRandomHexId(kPlaylistUuidTemplate);
        // The copy is named after the preset; the song folder is only a staging place until
        // the playlist's rows move the copy into the song it lands in.
        const std::string& fileName = element.preset.name;
        const std::string songFolder = IsSafePathComponent(element.preset.songName) ? element.preset.songName : "Song";
        const fs::path destination = folder / songFolder / uuid / fileName;
        try
        {
            if (!IsSafePathComponent(fileName))
                throw fs::filesystem_error("not a preset file name", element.preset.filePath,
                                           std::make_error_code(std::errc::invalid_argument));
            fs::create_directories(destination.parent_path());
            // With copy_options::none an existing destination is an error and is not overwritten.
            fs::copy_file(element.preset.filePath, destination, fs::copy_options::none);
        }
        catch (const fs::filesystem_error& e)
        {
            CLOG(kCategory, CLog::kError,
                 "[PlaylistController::PasteCopiedElements] Failed to copy file : ", element.preset.filePath,
                 " to ", destination.generic_string(), " : ", e.what());
            std::error_code error;
            fs::remove_all(destination.parent_path(), error);
            return false;
        }
        element.preset.uuid = uuid;
        element.preset.filePath = destination.generic_string();
        // A copy whose id cannot be read is not registered in the index, but its row is still
        // inserted.
        PresetDataId id;
        if (PresetData::ReadPresetId(destination, id, kReadApplyFixes))
            browser->GetIndex().AddPresetFromFile(id, element.preset.filePath, 0, true);
    }
    // -2 appends; any other target inserts behind that row, so 3 gives position 4. Other negative
    // values count as row 0 and give position 1, behind the first row.
    const std::size_t position = target == -2 ? targetEntries.size() : static_cast<std::size_t>(std::max(target, 0)) + 1;
    if (position > targetEntries.size())
        return false;
    targetEntries.insert(targetEntries.begin() + static_cast<std::ptrdiff_t>(position), elements.begin(),
                         elements.end());
    const std::unique_ptr<PlaylistFile> file = OpenPlaylistFile(*this, playlist);
    if (!file)
        return false;
    try
    {
        file->SetSongsFromRows(targetEntries);
    }
    catch (const fs::filesystem_error& e)
    {
        CLog::GetInstance().Log(kCategory, CLog::kError, "[PlaylistController::PasteCopiedElements] ", e.what());
        return false;
    }
    return file->Save(true);
}

// Appends to the last song and creates one only if the playlist has none. The test sits inside the
// loop, so an empty `paths` adds no song.
void PlaylistController::AddPresetFilesToPlaylist(const std::vector<std::string>& paths, const std::string& playlistName)
{
    const std::unique_ptr<PlaylistFile> file = OpenPlaylistFile(*this, playlistName);
    if (!file)
        return;
    for (const std::string& path : paths)
    {
        if (file->data.songs.empty() && !file->AddSong(GetNewSongName(), -1))
            break;
        file->InsertPreset(path, file->data.songs.back(), -1);
    }
    file->Save(true);
    OnPlaylistChanged(playlistName);
}

void PlaylistController::AddPresetFileToSong(const std::string& path, const std::string& playlistName,
                                             const std::string& songName)
{
    AddPresetFilesToSong({{path, -1}}, playlistName, songName);
}

// The whole batch shares one opened file, one save and one change notice. Pairs are applied in the
// order given, and a single path arrives here with position -1.
void PlaylistController::AddPresetFilesToSong(const std::vector<std::pair<std::string, std::int32_t>>& paths,
                                              const std::string& playlistName, const std::string& songName)
{
    const std::unique_ptr<PlaylistFile> file = OpenPlaylistFile(*this, playlistName);
    if (!file)
        return;
    for (const auto& [path, position] : paths)
        file->AddPresetToSong(path, songName, position);
    file->Save(true);
    OnPlaylistChanged(playlistName);
}

void PlaylistController::DeletePresetsFromPlaylist(const std::string& playlistName,
                                                   const std::vector<PlaylistPresetInfo>& presets)
{
    RemovePresetsFromFile(*this, playlistName, presets);
}

// Removes playlist rows from the database whose folder no longer exists. The rows are collected
// first and deleted afterwards, so nothing is deleted while the query is still stepping through
// the table.
void PlaylistController::RemoveOrphanPlaylistRows()
{
    struct Row
    {
        std::string key, name;
        std::uint32_t instrument = 0;
    };
    std::vector<Row> rows;
    // The callback captures nothing, so the result list reaches it through `context`. A null text
    // is a NULL column: a row without a key is skipped, a missing name becomes empty and a missing
    // instrument 0.
    model->GetDatabase().execute(
        "SELECT key_id, name, instrument_key FROM Playlists_V2",
        [](void* context, int columns, char** texts, char**) {
            if (columns >= 3 && texts[0])
                static_cast<std::vector<Row>*>(context)->push_back(
                    {texts[0], texts[1] ? texts[1] : "",
                     texts[2] ? static_cast<std::uint32_t>(std::strtoul(texts[2], nullptr, 10)) : 0u});
            return 0;
        },
        &rows);
    for (const Row& row : rows)
    {
        const std::string instrument = GetInstrumentName(row.instrument, true);
        std::error_code error;
        // The name is checked first, so one that could lead out of the playlists folder is not
        // turned into a path; its row is removed like that of a missing folder.
        const bool exists = IsSafePathComponent(row.name) &&
                            fs::is_directory(PlaylistFile::GetPlaylistFolder(model->GetPresetsFolder(), instrument, row.name),
                                             error) &&
                            !error;
        if (!exists)
            model->DeletePlaylist(row.key);
    }
}

} // namespace Corvane::JuceCorvaneLib
