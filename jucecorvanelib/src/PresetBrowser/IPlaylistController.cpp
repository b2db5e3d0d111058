/*
 * Keeps the playlists of one instrument, together with the songs and presets of the current
 * playlist as a flat list of rows. Reading goes through SQL queries on the model's database, while
 * edits open a short-lived PlaylistFile by name, change it and save it. Because the two sides meet
 * in the database, an edit is saved before the lists are read again, and several operations leave
 * that second read to their caller. Views are refreshed directly from RefreshEntries, whereas the
 * menu is reached through posted calls. Refusals reach the user through the error text, with false
 * as the return value.
 */
#include "jucecorvanelib/src/PresetBrowser/IPlaylistController.h"

#include <algorithm>
#include <ctime>

#include <juce_events/juce_events.h>

#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/PresetBrowser/PlaylistFile.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/PresetBrowser/PresetLibraryController.h"
#include "jucecorvanelib/src/Utils/PostWhileAlive.h"

namespace Corvane::JuceCorvaneLib
{
namespace fs = std::filesystem;

namespace
{
constexpr const char* kCategory = "playlists";

// A null column and text that does not start with a number both give 0, so a 0 in a record may
// stand for an absent value.
std::int32_t ToInt(const char* text)
{
    return text ? static_cast<std::int32_t>(std::atol(text)) : 0;
}
// Building a std::string from a null pointer is undefined, so null columns become empty text here.
std::string ToText(const char* text)
{
    return text ? std::string(text) : std::string();
}

/// A refusal: the text for the user, false for the caller.
bool Refuse(std::string& error, std::string text)
{
    error = std::move(text);
    return false;
}

/// A change that the file system refused: logged, reported as not saved.
bool RefuseFailedChange(const char* what, const std::string& name, const std::exception& e, std::string& error)
{
    CLog::GetInstance().Log(kCategory, CLog::kError, "[PlaylistController] Couldn't rename ", what, " ", name, " : ",
                            e.what());
    return Refuse(error, kPlaylistNotSavedText);
}

/// Saves without rows, tells the controller and reports whether the file was written.
bool SaveChanged(IPlaylistController& controller, PlaylistFile& file, const std::string& playlistName,
                 std::string& error)
{
    const bool saved = file.Save(false);
    // The controller is told even when the save failed, so the playlist is touched and, if it is
    // the current one, its rows are read again in either case.
    controller.OnPlaylistChanged(playlistName);
    if (!saved)
        error = kPlaylistNotSavedText;
    return saved;
}
} // namespace

std::string GetPresetNoun(bool plural)
{
    return plural ? "Presets" : "Preset";
}

IPlaylistController::IPlaylistController(PresetBrowserModel* model_, IPresetManager* presetManager_,
                                         PresetLibraryController* browser_, bool copyPresetsIntoPlaylist_)
    : model(model_), presetManager(presetManager_), browser(browser_), copyPresetsIntoPlaylist(copyPresetsIntoPlaylist_)
{
}

// The key is the instrument's table index as decimal text. The existence checks use it, while the
// list queries bind instrumentKey, so instrumentName and instrumentKey have to describe the same
// instrument or the two sides disagree.
std::string IPlaylistController::InstrumentKeyFromName() const
{
    return std::to_string(GetInstrumentIndex(instrumentName));
}

bool IPlaylistController::Post(std::function<void()> call)
{
    // The calls posted by this class capture a plain this, so mAlive travels with them to tie them
    // to the controller's lifetime.
    return PostWhileAlive(mAlive, std::move(call));
}

// Builds a new object on each call, which the caller owns. Null means that there is no browser and
// says nothing about whether the playlist exists. The song-name callback holds the controller by
// reference, so the file must not outlive it.
std::unique_ptr<PlaylistFile> OpenPlaylistFile(IPlaylistController& controller, const std::string& name)
{
    if (!controller.browser)
        return nullptr;
    return std::make_unique<PlaylistFile>(name, controller.instrumentName, *controller.browser,
                                          controller.copyPresetsIntoPlaylist, controller.UsesFixedSlots(),
                                          [&controller] { return controller.GetNewSongName(); });
}

// Takes the presets out of the file's data, deletes their preset files and saves. The controller's
// entries are not read again here, so a caller that shows them has to refresh.
void RemovePresetsFromFile(IPlaylistController& controller, const std::string& playlistName,
                           const std::vector<PlaylistPresetInfo>& presets)
{
    const std::unique_ptr<PlaylistFile> file = OpenPlaylistFile(controller, playlistName);
    if (!file)
        return;
    // The records do not have to come from one song, so the whole set is offered to each song and
    // matched by uuid.
    for (JsonData::Song& song : file->data.songs)
        file->RemovePresetsByUuid(song, presets);
    // Placeholders are taken out of the songs above, but no preset file is deleted for them.
    for (const PlaylistPresetInfo& preset : presets)
        if (!preset.placeholder)
            file->DeletePresetFile(preset.filePath);
    file->Save(true);
}

// ---------------------------------------------------------------------------------------------
// Reading side

void IPlaylistController::LoadPlaylistList()
{
    // Clearing before the model check leaves an empty list, not a stale one, when there is no
    // model.
    playlists.clear();
    if (!model)
        return;
    model->GetDatabase().execute(
        SqlFragment("SELECT name, idx FROM Playlists_V2 WHERE instrument_key = ? ORDER BY idx", {KeyValue(instrumentKey)}),
        [](void* context, int columns, char** texts, char**) {
            if (columns >= 2)
                static_cast<std::vector<PlaylistInfo>*>(context)->push_back({ToText(texts[0]), ToInt(texts[1])});
            return 0;
        },
        &playlists);
}

// Appends to the output without clearing it; LoadEntries clears its vectors first for that reason.
// An empty name or a missing model gives false and leaves the output as it was.
bool IPlaylistController::LoadSongs(const std::string& playlistName, std::vector<PlaylistSong>& out)
{
    if (playlistName.empty() || !model)
        return false;
    // The songs are collected locally first, so that the presets query of each song runs after the
    // songs query has finished and not from inside its row callback.
    std::vector<PlaylistSong> read;
    const int rc = model->GetDatabase().execute(
        SqlFragment("SELECT ps.idx, ps.name, ps.key_id FROM Playlist_Songs ps INNER JOIN Playlists_V2 p ON "
                    "ps.playlist_key = p.key_id WHERE p.name = ? AND p.instrument_key = ? ORDER BY ps.idx",
                    {playlistName, KeyValue(instrumentKey)}),
        [](void* context, int columns, char** texts, char**) {
            if (columns >= 3)
            {
                PlaylistSong song;
                song.index = ToInt(texts[0]);
                song.name = ToText(texts[1]);
                song.key = ToInt(texts[2]);
                static_cast<std::vector<PlaylistSong>*>(context)->push_back(std::move(song));
            }
            return 0;
        },
        &read);
    for (PlaylistSong& song : read)
    {
        // The presets query clears the vector it fills, so it gets a local one whose content is
        // then appended to the song.
        std::vector<PlaylistPresetInfo> presets;
        GetSongPresets(presets, playlistName, song.key);
        song.presets.insert(song.presets.end(), presets.begin(), presets.end());
        out.push_back(std::move(song));
    }
    // The result reports the songs query alone. Songs read before a failure have been added to the
    // output by now, and the outcome of the presets queries does not enter into it.
    return rc == 0;
}

void IPlaylistController::GetSongPresets(std::vector<PlaylistPresetInfo>& out, const std::string& playlistName,
                                         std::int32_t songKey)
{
    RunPresetsQuery(out, playlistName, songKey);
}

void IPlaylistController::RunPresetsQuery(std::vector<PlaylistPresetInfo>& out, const std::string& playlistName,
                                          std::int32_t songKey)
{
    out.clear();
    if (!model)
        return;
    // All joins are inner, so a preset whose type, subtype or song row is missing is not listed.
    // The song is chosen by its key and not by its name, and the rows arrive in playlist order.
    model->GetDatabase().execute(
        SqlFragment("SELECT pp.idx, pi.name, pi.file_path, t.name, st.name, pi.instrument_key, ps.idx, ps.name, "
                    "pp.uuid, pi.instrument_key_part1, pi.instrument_key_part2, pi.instrument_version, "
                    "pi.instrument_version_part1, pi.instrument_version_part2 FROM Preset_Id pi "
                    "INNER JOIN Playlist_Presets pp ON pp.preset_key = pi.key_id "
                    "INNER JOIN Playlists_V2 p ON p.key_id = pp.playlist_key "
                    "INNER JOIN Playlist_Songs ps ON ps.key_id = pp.song_key "
                    "INNER JOIN Types_V2 t ON t.key_id = pi.type_v2 "
                    "INNER JOIN Subtypes_V2 st ON st.key_id = pi.subtype_v2 "
                    "WHERE p.name = ? AND p.instrument_key = ? AND ps.key_id = ? ORDER BY pp.idx",
                    {playlistName, KeyValue(instrumentKey), static_cast<std::int64_t>(songKey)}),
        [](void* context, int columns, char** texts, char**) {
            // The reader depends on the order of the 14 selected columns, texts[0] being pp.idx
            // and texts[13] the version of part 2. A column added to or moved in the SELECT needs
            // the same change here.
            if (columns < 14)
                return 0;
            PlaylistPresetInfo info;
            info.index = ToInt(texts[0]);
            info.name = ToText(texts[1]);
            info.filePath = ToText(texts[2]);
            info.typeName = ToText(texts[3]);
            info.subtypeName = ToText(texts[4]);
            info.instrumentKey = ToInt(texts[5]);
            info.songIndex = ToInt(texts[6]);
            info.songName = ToText(texts[7]);
            info.uuid = ToText(texts[8]);
            // A preset without a value in a part column gets key 0, as ToInt turns null into 0.
            info.instrumentKeyPart1 = ToInt(texts[9]);
            info.instrumentKeyPart2 = ToInt(texts[10]);
            info.instrumentVersion = ToText(texts[11]);
            info.instrumentVersionPart1 = ToText(texts[12]);
            info.instrumentVersionPart2 = ToText(texts[13]);
            static_cast<std::vector<PlaylistPresetInfo>*>(context)->push_back(std::move(info));
            return 0;
        },
        &out);
}

// Flattens the songs into rows: a header for each song, followed by its presets. Two songs with
// two and one presets give header 0, presets 1 and 2, header 3 and preset 4. Those row numbers are
// what currentEntry and the entry index sets refer to.
void IPlaylistController::LoadEntries(const std::string& name, std::vector<PlaylistSong>& songsOut,
                                      std::vector<PlaylistEntry>& entriesOut)
{
    songsOut.clear();
    entriesOut.clear();
    LoadSongs(name, songsOut);
    for (const PlaylistSong& song : songsOut)
    {
        PlaylistEntry header;
        header.isSongHeader = true;
        header.song = song;
        entriesOut.push_back(std::move(header));
        for (const PlaylistPresetInfo& preset : song.presets)
        {
            PlaylistEntry entry;
            entry.preset = preset;
            entriesOut.push_back(std::move(entry));
        }
    }
}

void IPlaylistController::RefreshEntries()
{
    // While busy is set, neither the rows nor the views change; whoever sets it has to call this
    // again afterwards to see the new state.
    if (busy)
        return;
    LoadEntries(currentPlaylistName, songs, entries);
    // The views are called after both vectors have been replaced, so they read a consistent list.
    for (IView* view : views)
        view->Refresh();
    // Row numbers may have shifted with the reload, so the selection is restored by uuid and not
    // by index.
    if (!currentUuid.empty())
        SelectEntryByUuid(currentUuid);
}

// Takes a position in the loaded list, not a playlist's stored index. A position outside the list
// is logged and gives an empty name with index -1.
PlaylistInfo IPlaylistController::GetPlaylist(std::int32_t index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= playlists.size())
    {
        CLOG(kCategory, CLog::kError, "[PlaylistController] Error : GetPlaylist() called with argument ", index,
             " when there is only ", playlists.size(), " playlists.");
        return {"", -1};
    }
    return playlists[static_cast<std::size_t>(index)];
}

// Asks the database and not the loaded list, so a list that has not been reloaded does not affect
// the answer. Without a model nothing exists.
bool IPlaylistController::PlaylistExists(const std::string& name)
{
    return model && !model->GetPlaylistKey(name, InstrumentKeyFromName()).empty();
}

// Views are kept as plain pointers that the controller does not own, so a view must be removed
// before it is destroyed. Null and a view that is already registered are ignored.
void IPlaylistController::AddView(IView* view)
{
    if (view && std::find(views.begin(), views.end(), view) == views.end())
        views.push_back(view);
}

void IPlaylistController::RemoveView(IView* view)
{
    views.erase(std::remove(views.begin(), views.end(), view), views.end());
}

// Returns false when that playlist is already current and shown, otherwise what Post returned. The
// rows are loaded before returning, whereas the menu hears of the change from the posted call.
bool IPlaylistController::SetCurrentPlaylist(const std::string& name)
{
    if (playlistShown && name == currentPlaylistName)
        return false;
    if (name != currentPlaylistName)
    {
        // Positions in the old playlist mean nothing in the new one, so the current entry and the
        // rows are dropped. With an empty name nothing is loaded afterwards and the lists stay
        // empty.
        currentPlaylistName = name;
        currentEntry = -1;
        songs.clear();
        entries.clear();
    }
    if (!currentPlaylistName.empty())
        RefreshEntries();
    return Post([this] {
        // The name is read when the call runs, not when it is posted, so the menu is told about
        // the playlist that is current by then. As playlistShown is set only here, selecting the
        // same name again before that still goes through.
        if (!currentPlaylistName.empty() && menu)
        {
            menu->CurrentPlaylistChanged();
            playlistShown = true;
        }
        if (menu)
            menu->Rebuild(0);
    });
}

std::string IPlaylistController::GetCurrentPlaylistInfo()
{
    if (currentPlaylistName.empty() || !model)
        return {};
    const std::unique_ptr<PlaylistFile> file = OpenPlaylistFile(*this, currentPlaylistName);
    if (!file)
        return {};
    std::string lastChange;
    model->GetDatabase().execute(
        SqlFragment("SELECT last_change FROM Playlists_V2 WHERE key_id = ?", {KeyValue(file->GetKey())}),
        [](void* context, int columns, char** texts, char**) {
            if (columns > 0)
                *static_cast<std::string*>(context) = ToText(texts[0]);
            return 0;
        },
        &lastChange);
    const std::size_t count = file->data.songs.size();
    // The noun is singular for exactly one song, so 0 and 2 both take the plural.
    std::string text = std::to_string(count) + " " + GetSongNoun(count != 1) + " - Last updated on ";
    try
    {
        // The stored value is seconds since the epoch as text. With no row or a null column the
        // text is empty and std::stoull throws, so the handler below logs it and the result ends
        // after "Last updated on ".
        const std::time_t seconds = static_cast<std::time_t>(std::stoull(lastChange));
        std::tm local{};
        if (!localtime_r(&seconds, &local))
            throw std::runtime_error("no local time");
        char buffer[64];
        // std::strftime returns 0 when the text does not fit, and the buffer's content is then
        // unspecified, so it must not be appended.
        if (std::strftime(buffer, sizeof buffer, "%d/%m/%Y - %H:%M", &local) == 0)
            throw std::runtime_error("formatting failed");
        text += buffer;
    }
    catch (const std::exception& e)
    {
        CLOG(kCategory, CLog::kError,
             "[PlaylistController] Error : GetCurrentPlaylistInfo() could not get the right time ", e.what());
    }
    return text;
}

void IPlaylistController::OnPlaylistChanged(const std::string& playlistName)
{
    // The change time is stored for whichever playlist was changed, but the rows are read again
    // just for the current one.
    if (model)
        model->TouchPlaylist(playlistName);
    if (playlistName == currentPlaylistName)
        RefreshEntries();
}

// The list is up to date on return; the menu follows later through the posted call.
void IPlaylistController::ReloadPlaylists()
{
    LoadPlaylistList();
    Post([this] {
        if (menu)
            menu->Rebuild(1);
    });
}

bool IPlaylistController::CanStepInSong(std::int32_t offset) const
{
    // The sum is made in 64 bits so that a large offset cannot overflow. The bounds are those of
    // the whole row list, headers and other songs included: with 5 entries, going from 4 by 1
    // gives 5 and is refused, while from -1 (nothing current) by 1 gives 0 and is allowed.
    const std::int64_t target = static_cast<std::int64_t>(currentEntry) + offset;
    return target >= 0 && target < static_cast<std::int64_t>(entries.size());
}

// ---------------------------------------------------------------------------------------------
// Names

std::string IPlaylistController::GetNewSongName()
{
    // Takes the lowest number from 1 that is free in the current playlist: with 1 and 3 taken it
    // returns the name with 2. Without a model the first candidate is returned.
    for (int n = 1;; ++n)
    {
        const std::string candidate = GetSongNoun(false) + " " + std::to_string(n);
        if (!model || !model->SongExists(currentPlaylistName, InstrumentKeyFromName(), candidate))
            return candidate;
    }
}

// The name is both input and output: with makeUnique a taken name is replaced, so callers must go
// on with the changed value.
bool IPlaylistController::ValidateNewPlaylistName(std::string& name, std::string& error, bool makeUnique)
{
    if (const std::int32_t code = CheckNameValidity(name); code != kNameValid)
        return Refuse(error, GetNameValidityMessage(code, GetPlaylistNoun(false)));
    if (PlaylistExists(name))
    {
        if (!makeUnique)
            return Refuse(error, GetNameValidityMessage(kNameExists, GetPlaylistNoun(false)));
        // Suffixes are added to the original name, so they do not pile up. If "Live" and "Live
        // (1)" exist, the loop tries "Live (1)", then "Live (2)", and stops there.
        const std::string base = name;
        for (int i = 1; PlaylistExists(name); ++i)
            name = base + " (" + std::to_string(i) + ")";
    }
    return true;
}

bool IPlaylistController::ValidateNewSongName(const std::string& playlistName, std::string& name, std::string& error,
                                              bool makeUnique)
{
    if (const std::int32_t code = CheckNameValidity(name); code != kNameValid)
        return Refuse(error, GetNameValidityMessage(code, GetSongNoun(false)));
    const std::string key = InstrumentKeyFromName();
    // Without a model there is nothing to compare with, and a name that passed the character check
    // is accepted as it is.
    if (model && model->SongExists(playlistName, key, name))
    {
        if (!makeUnique)
            return Refuse(error, GetNameValidityMessage(kNameExists, GetSongNoun(false)));
        const std::string base = name;
        for (int i = 1; model->SongExists(playlistName, key, name); ++i)
            name = base + " (" + std::to_string(i) + ")";
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Playlists

bool IPlaylistController::CreatePlaylist(std::string& name, std::string& error, bool makeUnique,
                                         const std::vector<std::string>& presetPaths)
{
    // The name may have gained a number here, and the file must be opened under that final name.
    if (!ValidateNewPlaylistName(name, error, makeUnique))
        return false;
    const std::unique_ptr<PlaylistFile> file = OpenPlaylistFile(*this, name);
    // A file object can exist and still be unusable, so both are tested before presets are added.
    if (!file || !file->IsUsable())
        return Refuse(error, GetNameValidityMessage(kNameBadCharacter, GetPlaylistNoun(false)));
    file->AddPresets(presetPaths);
    const bool saved = file->Save(true);
    // The list is read again whether or not the save succeeded, so it shows what the database
    // really holds.
    ReloadPlaylists();
    if (!saved)
        error = kPlaylistNotSavedText;
    return saved;
}

bool IPlaylistController::DuplicatePlaylist(const std::string& source, const std::string& newName, std::string& error)
{
    if (source == newName)
        return Refuse(error, "You must select a different name");
    if (!PlaylistExists(source))
        return Refuse(error, "This playlist you try to duplicate does not exist");
    if (PlaylistExists(newName))
        return Refuse(error, "This playlist already exists");
    if (const std::int32_t code = CheckNameValidity(newName); code != kNameValid)
        return Refuse(error, GetNameValidityMessage(code, GetPlaylistNoun(false)));
    const std::unique_ptr<PlaylistFile> file = OpenPlaylistFile(*this, source);
    // The copy is a separate PlaylistFile and has to be saved itself; the source file is not saved
    // here.
    std::unique_ptr<PlaylistFile> copy = file ? file->Duplicate(newName) : nullptr;
    const bool saved = copy && copy->Save(true);
    ReloadPlaylists();
    if (!saved)
        return Refuse(error, kPlaylistNotSavedText);
    // The copy becomes current only after a successful save, as its rows are then read from the
    // database.
    SetCurrentPlaylist(newName);
    return true;
}

bool IPlaylistController::RenamePlaylist(const std::string& oldName, const std::string& newName, std::string& error)
{
    // With an unchanged name these checks are skipped, since the playlist would be refused as a
    // duplicate of itself. The steps below still run.
    if (oldName != newName)
    {
        if (!PlaylistExists(oldName))
            return Refuse(error, "This playlist does not exist");
        if (PlaylistExists(newName))
            return Refuse(error, "This playlist already exists");
        if (const std::int32_t code = CheckNameValidity(newName); code != kNameValid)
            return Refuse(error, GetNameValidityMessage(code, GetPlaylistNoun(false)));
    }
    const std::unique_ptr<PlaylistFile> file = OpenPlaylistFile(*this, oldName);
    if (!file || !file->IsUsable())
        return Refuse(error, "This playlist does not exist");
    try
    {
        file->Rename(newName);
    }
    catch (const fs::filesystem_error& e)
    {
        // Returning here skips the save and the reload, so a rename that the file system refused
        // is not recorded by them.
        return RefuseFailedChange("playlist", oldName, e, error);
    }
    const bool saved = file->Save(false);
    model->TouchPlaylist(newName);
    ReloadPlaylists();
    // The current playlist is tracked by name, so it has to follow the rename or later refreshes
    // would look for the old name.
    if (oldName == currentPlaylistName)
        SetCurrentPlaylist(newName);
    if (!saved)
        error = kPlaylistNotSavedText;
    return saved;
}

bool IPlaylistController::DeletePlaylist(const std::string& name)
{
    // The search runs on the loaded list and not on the database, because the stored index is
    // needed for the renumbering below.
    const auto found = std::find_if(playlists.begin(), playlists.end(),
                                    [&](const PlaylistInfo& info) { return info.name == name; });
    if (found == playlists.end())
    {
        CLOG(kCategory, CLog::kError, "[PlaylistController] Error : GetPlaylist() called with argument ",
             name, " which does not exist.");
        CLOG(kCategory, CLog::kWarning, "Error: ", "The playlist ", name, " does not exist");
        return false;
    }
    // The index is copied now because LoadPlaylistList clears the vector that the iterator points
    // into.
    const std::int32_t deletedIndex = found->index;
    if (!name.empty())
    {
        if (const std::unique_ptr<PlaylistFile> file = OpenPlaylistFile(*this, name))
            file->Delete();
    }
    else
    {
        CLOG(kCategory, CLog::kWarning, "Cleaning an empty playlist. That should not be possible.");
        const std::string key = model->GetPlaylistKey("", InstrumentKeyFromName());
        if (!key.empty())
            model->DeletePlaylist(key);
        // The error_code overload keeps a missing file from throwing; the outcome is ignored.
        std::error_code error;
        fs::remove(model->GetPresetsFolder() / instrumentName / kPlaylistsFolder / ".json", error);
    }
    // The deleted playlist stops being current before the others are renumbered, so its rows are
    // no longer kept.
    if (name == currentPlaylistName)
        SetCurrentPlaylist("");
    LoadPlaylistList();
    // Closes the gap in the order. With playlists 0 to 3 and number 1 deleted, 0 stays, 2 becomes
    // 1 and 3 becomes 2, and each changed index is saved in its playlist's file.
    for (PlaylistInfo& info : playlists)
    {
        if (info.index <= deletedIndex)
            continue;
        --info.index;
        if (const std::unique_ptr<PlaylistFile> file = OpenPlaylistFile(*this, info.name))
        {
            file->SetIndex(info.index);
            file->Save(false);
        }
    }
    // Reads the list once more after the renumbering and has the menu rebuilt.
    ReloadPlaylists();
    return true;
}

void IPlaylistController::MovePlaylist(std::int32_t playlistIndex, std::int32_t target)
{
    // The target is a position in the list, and -1 is accepted as well. The check comes first so
    // that a bad target changes neither the list nor the files.
    if (target < -1 || target >= static_cast<std::int32_t>(playlists.size()))
    {
        CLog::GetInstance().Log(kCategory, CLog::kError, "Trying to move playlist to invalid index ", target);
        return;
    }
    // The moved playlist is found by its stored index, not by its position in the vector.
    MoveItems(playlists, [&](const PlaylistInfo& info) { return info.index == playlistIndex; }, target);
    // A move can shift the positions between source and target, so all playlists are numbered
    // again from their new places. The index in memory is set along with the file's, which is why
    // no reload follows.
    for (std::size_t i = 0; i < playlists.size(); ++i)
    {
        if (const std::unique_ptr<PlaylistFile> file = OpenPlaylistFile(*this, playlists[i].name))
        {
            file->SetIndex(static_cast<std::int32_t>(i));
            file->Save(false);
        }
        playlists[i].index = static_cast<std::int32_t>(i);
    }
    Post([this] {
        if (menu)
            menu->Rebuild(1);
    });
}

// ---------------------------------------------------------------------------------------------
// Songs

bool IPlaylistController::AddSong(const std::string& playlistName, std::string& songName, std::string& error,
                                  bool makeUnique)
{
    // With makeUnique the song name may be changed here, and the caller receives the name actually
    // used.
    if (!ValidateNewSongName(playlistName, songName, error, makeUnique))
        return false;
    const std::unique_ptr<PlaylistFile> file = OpenPlaylistFile(*this, playlistName);
    if (!file || !file->AddSong(songName, -1))
        return Refuse(error, GetNameValidityMessage(kNameBadCharacter, GetSongNoun(false)));
    return SaveChanged(*this, *file, playlistName, error);
}

bool IPlaylistController::RenameSong(const std::string& playlistName, const std::string& oldName,
                                     const std::string& newName, std::string& error)
{
    // An unchanged name counts as success and leaves the file alone, whereas RenamePlaylist saves
    // in that case.
    if (oldName == newName)
        return true;
    const std::string key = InstrumentKeyFromName();
    // Existence is tested before the characters of the new name, so an unknown song or a taken
    // name is reported first.
    if (!model->SongExists(playlistName, key, oldName))
        return Refuse(error, "This song does not exist");
    if (model->SongExists(playlistName, key, newName))
        return Refuse(error, "This song already exists");
    if (const std::int32_t code = CheckNameValidity(newName); code != kNameValid)
        return Refuse(error, GetNameValidityMessage(code, GetSongNoun(false)));
    const std::unique_ptr<PlaylistFile> file = OpenPlaylistFile(*this, playlistName);
    if (!file)
        return false;
    try
    {
        file->RenameSong(oldName, newName);
    }
    catch (const fs::filesystem_error& e)
    {
        // Neither the save nor the notification in SaveChanged happens after a refused rename.
        return RefuseFailedChange("song", oldName, e, error);
    }
    return SaveChanged(*this, *file, playlistName, error);
}

void IPlaylistController::DeleteSongs(const std::string& playlistName, const std::vector<PlaylistSong>& deleted)
{
    const std::unique_ptr<PlaylistFile> file = OpenPlaylistFile(*this, playlistName);
    if (!file)
        return;
    // The songs are deleted by name, and a single save covers them all.
    for (const PlaylistSong& song : deleted)
        file->DeleteSong(song.name);
    file->Save(true);
    // This comes after the save, since the rows are read back from the database.
    OnPlaylistChanged(playlistName);
}

// Reorders the caller's list in place and then brings the file and the database in line with it.
// The controller's own entries are not refreshed here.
void IPlaylistController::MoveSongs(const std::string& playlistName, std::vector<PlaylistSong>& list,
                                    const std::vector<PlaylistSong>& moved, std::int32_t target)
{
    if (target < -1 || target >= static_cast<std::int32_t>(list.size()))
    {
        CLog::GetInstance().Log(kCategory, CLog::kError, "Trying to move songs to invalid index ", target);
        return;
    }
    MoveItems(
        list,
        [&](const PlaylistSong& song) {
            // Index and key must both agree, so the records in moved have to come from the list as
            // it was before this call renumbers it.
            return std::any_of(moved.begin(), moved.end(), [&](const PlaylistSong& m) {
                return m.index == song.index && m.key == song.key;
            });
        },
        target);
    const std::unique_ptr<PlaylistFile> file = OpenPlaylistFile(*this, playlistName);
    if (!file)
        return;
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        list[i].index = static_cast<std::int32_t>(i);
        // The list and the file's data are matched by song name; a song that the file does not
        // know is renumbered in the list alone.
        if (JsonData::Song* song = file->FindSong(list[i].name))
        {
            song->idx = static_cast<std::int32_t>(i);
            // The save below leaves the rows out, so the song's new index is written to the
            // database here. Without this a reload would bring back the old order.
            model->SetSongIndex(file->GetKey(), song->name, song->idx);
        }
    }
    file->Save(false);
}

// ---------------------------------------------------------------------------------------------
// Presets

void IPlaylistController::AddPresets(const std::vector<std::string>& presetPaths, const std::string& playlistName,
                                     std::int32_t target)
{
    const std::unique_ptr<PlaylistFile> file = OpenPlaylistFile(*this, playlistName);
    if (!file)
        return;
    if (target == -1)
        file->AddPresets(presetPaths);
    file->Save(true);
    // Reads the rows back from the database, so it has to follow the save.
    ReloadCurrentPlaylist();
}

bool IPlaylistController::RenamePreset(const std::string& playlistName, const std::string& oldName,
                                       const std::string& uuid, const std::string& newName, std::string& error)
{
    if (oldName == newName)
        return true;
    if (const std::int32_t code = CheckNameValidity(newName); code != kNameValid)
        return Refuse(error, GetNameValidityMessage(code, GetPresetNoun(false)));
    const std::unique_ptr<PlaylistFile> file = OpenPlaylistFile(*this, playlistName);
    try
    {
        // The uuid identifies the preset; the old name serves only for the comparison above and
        // the log. A missing file and an unknown uuid give the same refusal.
        if (!file || !file->RenamePreset(uuid, newName))
            return Refuse(error, "This preset does not exist.");
    }
    catch (const fs::filesystem_error& e)
    {
        return RefuseFailedChange("preset", oldName, e, error);
    }
    return SaveChanged(*this, *file, playlistName, error);
}

void IPlaylistController::MovePresets(const std::string& playlistName, std::vector<PlaylistEntry>& list,
                                      const std::vector<PlaylistPresetInfo>& moved, std::int32_t target)
{
    CLog::GetInstance().Log(kCategory, CLog::kInfo, "Order Presets in playlist ", playlistName, " moving to index ",
                            target);
    if (target < -1 || target >= static_cast<std::int32_t>(list.size()))
    {
        CLog::GetInstance().Log(kCategory, CLog::kError, "Trying to move presets to invalid index ", target);
        return;
    }
    // Presets kept in front of the first song would leave the file: they go after its header.
    const auto firstHeader =
        std::find_if(list.begin(), list.end(), [](const PlaylistEntry& entry) { return entry.isSongHeader; });
    // Without a header there is no song that could take the presets, so the list is left as it is.
    if (firstHeader == list.end())
    {
        CLog::GetInstance().Log(kCategory, CLog::kError, "Trying to move presets in a playlist without songs");
        return;
    }
    // With the first header at row 0, a target of -1 becomes 0 while a target of 3 stays 3.
    target = std::max(target, static_cast<std::int32_t>(firstHeader - list.begin()));
    MoveItems(
        list,
        [&](const PlaylistEntry& entry) {
            // Headers stay where they are, so the songs keep their order and only presets change
            // places. They are recognised by uuid because row numbers shift during the move.
            return !entry.isSongHeader && std::any_of(moved.begin(), moved.end(), [&](const PlaylistPresetInfo& m) {
                return m.uuid == entry.preset.uuid;
            });
        },
        target);
    const std::unique_ptr<PlaylistFile> file = OpenPlaylistFile(*this, playlistName);
    if (!file)
        return;
    try
    {
        // The order of the rows decides which song a preset belongs to, so moving one past a
        // header puts it into another song.
        file->SetSongsFromRows(list);
    }
    catch (const fs::filesystem_error& e)
    {
        CLog::GetInstance().Log(kCategory, CLog::kError, "[PlaylistController] Couldn't move presets of ", playlistName,
                                " : ", e.what());
        // The file is not saved in this case, but the caller's list is already reordered; reading
        // the playlist again brings back the stored order.
        return;
    }
    file->Save(true);
}

void IPlaylistController::MoveLastPresets(const std::string& playlistName, std::int32_t count, std::int32_t target)
{
    // A target of -2 leaves the presets where they are, and the current playlist does not change
    // either.
    if (target == -2)
        return;
    // The row numbers below refer to entries, so the playlist has to be the current one first.
    SetCurrentPlaylist(playlistName);
    std::set<std::int32_t> last;
    const auto total = static_cast<std::int32_t>(entries.size());
    // Picks the last count rows: with 7 entries and a count of 2 these are rows 5 and 6. A count
    // above the total starts at 0 and takes them all.
    for (std::int32_t i = std::max(0, total - count); i < total; ++i)
        last.insert(i);
    // These are copies, which matters because MovePresets reorders entries while it still compares
    // against them.
    const std::vector<PlaylistPresetInfo> presets = GetPresetsOfEntries(last);
    MovePresets(currentPlaylistName, entries, presets, target);
    // MovePresets works on the file and the passed list; the views and the selection are brought
    // up to date here.
    ReloadCurrentPlaylist();
}

void IPlaylistController::DeletePresets(const std::set<std::int32_t>& entryIndexes)
{
    const std::vector<PlaylistPresetInfo> presets = GetPresetsOfEntries(entryIndexes);
    // Deleted presets also leave the copy buffer, so that a later paste cannot refer to a preset
    // file that is gone. Song headers and placeholders in the buffer are kept.
    for (const PlaylistPresetInfo& preset : presets)
        copyBuffer.erase(std::remove_if(copyBuffer.begin(), copyBuffer.end(),
                                        [&](const PlaylistEntry& entry) {
                                            return !entry.isSongHeader && !entry.preset.placeholder &&
                                                   entry.preset.uuid == preset.uuid;
                                        }),
                         copyBuffer.end());
    // The rows in entries remain until the next refresh, which is left to the caller.
    RemovePresetsFromFile(*this, currentPlaylistName, presets);
}

void IPlaylistController::ReloadCurrentPlaylist()
{
    if (currentPlaylistName.empty())
        return;
    // A current name that is not in the loaded list, such as that of a deleted playlist, is
    // neither touched nor read again.
    if (std::any_of(playlists.begin(), playlists.end(),
                    [&](const PlaylistInfo& info) { return info.name == currentPlaylistName; }))
        OnPlaylistChanged(currentPlaylistName);
}

// Returns copies in ascending row order, as the set is sorted, and skips indexes outside the list.
// A header row contributes its default-constructed preset, so callers may receive records without
// a uuid.
std::vector<PlaylistPresetInfo> IPlaylistController::GetPresetsOfEntries(const std::set<std::int32_t>& indexes) const
{
    std::vector<PlaylistPresetInfo> out;
    for (const std::int32_t i : indexes)
        if (i >= 0 && static_cast<std::size_t>(i) < entries.size())
            out.push_back(entries[static_cast<std::size_t>(i)].preset);
    return out;
}

// The counterpart for headers, with the same order and bounds. A preset row contributes a default
// song, because LoadEntries fills in the song of header rows only.
std::vector<PlaylistSong> IPlaylistController::GetSongsOfEntries(const std::set<std::int32_t>& indexes) const
{
    std::vector<PlaylistSong> out;
    for (const std::int32_t i : indexes)
        if (i >= 0 && static_cast<std::size_t>(i) < entries.size())
            out.push_back(entries[static_cast<std::size_t>(i)].song);
    return out;
}

} // namespace Corvane::JuceCorvaneLib
