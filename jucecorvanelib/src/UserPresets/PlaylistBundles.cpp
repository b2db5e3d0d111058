/*
 * Packs a playlist folder into a bundle, and takes bundles back in through staging, validation, a
 * move into the playlists folder and a database update. Imports run one at a time on a worker
 * thread with its own database connection, while the calling thread waits and, if it is the
 * message thread, keeps dispatching messages. A bundle holds either a folder with a JSON file or a
 * legacy project, and both lead to the same scan, which rebuilds the playlist from its folders and
 * registers its presets. That rebuild relies on the layout playlist/song/uuid/preset file. The
 * population step shares the legacy conversion with the import.
 */
#include <charconv>
#include <chrono>
#include <fstream>
#include <future>
#include <system_error>

#include <juce_events/juce_events.h>
#include <nlohmann/json.hpp>

#include "basictools/common/Paths.h"
#include "basictools/common/StringUtils.h"
#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/PresetBrowser/PlaylistFile.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetData.h"
#include "jucecorvanelib/src/Preset/PresetFiles.h"
#include "jucecorvanelib/src/PresetBrowser/PresetIndex.h"
#include "jucecorvanelib/src/PresetBrowser/PresetLibraryController.h"
#include "jucecorvanelib/src/UserPresets/PlaylistController.h"
#include "jucecorvanelib/src/UserPresets/PlaylistHelpers.h"

namespace Corvane::JuceCorvaneLib
{
namespace fs = std::filesystem;
using UserPresets::PlaylistLegacyImporter;

namespace
{
std::string G(const fs::path& path) { return GenericText(path); }
constexpr const char* kCategory = "playlists";

std::string Q(const fs::path& path) { return QuotedText(path); }

void Clear(const fs::path& folder)
{
    PlaylistLegacyImporter::ClearPath(folder);
}

/// Renames `from` to `to`; on failure logs it and clears `clearOnFailure`.
bool MoveOrClear(const fs::path& from, const fs::path& to, const fs::path& clearOnFailure)
{
    std::error_code code;
    // With this step set to fail, the rename is skipped and `code` stays clear. The existence
    // check below then finds no target, and the failure branch logs without a system message.
    if (!PlaylistStepFails(PlaylistStepFailure::kRenameLeavesNoTarget))
        fs::rename(from, to, code);
    if (!code && fs::exists(to))
        return true;
    CLOG(kCategory, CLog::kError, "[PlaylistController::Import] Failed to rename  : ", G(from), " to ", G(to),
         code ? " : " + code.message() : std::string());
    Clear(clearOnFailure);
    return false;
}
} // namespace

// Maps song folder name, then old preset folder name, to a fresh identifier, and renames nothing
// on disk: a song "Intro" holding the folder "a1" gives renewal["Intro"]["a1"] = new id. The
// caller applies the pairs later through UpdateUUID. A song without preset folders gets no entry,
// because the outer key is created only together with an inner one.
std::map<std::string, std::map<std::string, std::string>> CollectIdentifierRenewal(const fs::path& folder)
{
    // A folder that cannot be listed, or an entry whose kind cannot be read, raises: the import
    // ends there rather than keep a preset folder under the identifier it came with.
    std::map<std::string, std::map<std::string, std::string>> renewal;
    for (const fs::directory_entry& song : fs::directory_iterator(folder))
    {
        // The playlist's JSON file lies beside the song folders and is passed over here.
        if (!song.is_directory())
            continue;
        for (const fs::directory_entry& preset : fs::directory_iterator(song.path()))
            if (preset.is_directory())
                renewal[song.path().filename().string()][preset.path().filename().string()] =
                    GenerateRandomHexId(kPlaylistUuidTemplate);
    }
    return renewal;
}

bool PlaylistController::Export(const std::string& playlistName, const std::string& zipPath, const std::string& nameInZip)
{
    const std::unique_ptr<PlaylistFile> file = OpenPlaylistFile(*this, playlistName);
    // The log shows this text when a check ahead of PackFolder fails, since the && chain then
    // stops before `error` is handed over.
    std::string error = "the playlist or the name inside the bundle is not usable";
    if (file && file->IsUsable() && IsSafePathComponent(nameInZip) &&
        PackFolder(file->GetFolder(), nameInZip, zipPath, error, false))
    {
        if (fs::exists(zipPath)) // a file-system error reaches the caller
            return true;
        CLOG(kCategory, CLog::kError, "[PlaylistFile::Export] Couldn't zip : ", zipPath);
        return false;
    }
    CLOG(kCategory, CLog::kError, "[PlaylistFile::Export] Couldn't zip : ", zipPath, " : ", error);
    return false;
}

// Blocks until the import is done and turns a std::exception raised by it into a logged false. A
// second call made meanwhile, for instance from a message dispatched during the wait, is refused
// rather than queued.
bool PlaylistController::ImportAndWait(const fs::path& bundle)
{
    // The exchange reads and sets the flag in one atomic step, so two threads cannot both find it
    // false.
    if (mImporting.exchange(true))
    {
        CLog::GetInstance().Log(kCategory, CLog::kError,
                                "[PlaylistController::Import] Another import is running; refused : ", G(bundle));
        return false;
    }
    // Created only after the flag was won, so a refused call cannot release the flag of the
    // running import. The future below is destroyed first, and the destructor of a std::async
    // future waits for its task, so the flag stays set until the worker has finished, even when an
    // exception ends the wait.
    struct Reset
    {
        std::atomic<bool>& flag;
        ~Reset() { flag.store(false); }
    } reset{mImporting};
    try
    {
        // The async policy forces a separate thread. A deferred task would make wait_for report
        // `deferred` each time, and the loop below would not end.
        std::future<bool> result = std::async(std::launch::async, [this, bundle] {
            // The worker's statements and transactions stay off the message thread's connection.
            Database& database = model->GetDatabase();
            database.OpenThreadConnection();
            // Closes the worker's connection on every way out, including an exception from the
            // import.
            struct Close
            {
                Database& database;
                ~Close() { database.CloseThreadConnection(); }
            } close{database};
            return ImportInNewThread(bundle);
        });
        auto* messages = juce::MessageManager::getInstanceWithoutCreating();
        // The message thread has to keep dispatching here: a legacy import posts a reload to it
        // and waits for that call, so a plain wait would leave both threads waiting for each
        // other. Other threads just poll about once a millisecond.
        while (result.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
            if (messages && messages->isThisTheMessageThread())
                messages->runDispatchLoopUntil(100);
        // get() rethrows what the worker threw, so those errors are logged in the catch below.
        const bool imported = result.get();
        if (imported)
            ReloadPlaylists();
        return imported;
    }
    catch (const std::exception& e)
    {
        CLog::GetInstance().Log(kCategory, CLog::kError, "[PlaylistController::Import] ", G(bundle), " : ", e.what());
        return false;
    }
}

// Returns true only once the playlist lies in the playlists folder and its presets are processed.
// Until the playlist folder has moved, a refused bundle costs only the staging folder; after that,
// staging is gone and the new playlist folder is what a failure clears.
bool PlaylistController::ImportInNewThread(const fs::path& bundle)
{
    const fs::path presets = model->GetPresetsFolder();
    const fs::path playlistsFolder = presets / instrumentName / kPlaylistsFolder;
    // File-system errors of this step and of the existence checks below are not caught here:
    // they end the import in ImportAndWait.
    fs::create_directories(playlistsFolder);
    const std::string bundleText = G(bundle);
    // stem() drops only the last extension: "Live.set.zip" gives "Live.set".
    std::string baseName = bundle.stem().string();
    // A folder of its own under "tmp" that only this import clears.
    const fs::path staging = presets / kTmpFolder / ("playlist-import-" + GenerateRandomHexId("%%%%%%%%"));

    std::string firstEntry;
    std::string error;
    if (!UnpackArchive(bundle, staging, firstEntry, error))
    {
        CLOG(kCategory, CLog::kError, "[PlaylistController::Import] Couldn't unzip : ", bundleText, " to ",
             G(staging), " : ", error);
        Clear(staging);
        return false;
    }
    // Three layouts are tried in turn. For the stem "Live" these are the folder "Live", then a
    // legacy project named "Live" plus the bundle extension, then the entry reported as first in
    // the archive, which covers a bundle file that was renamed after packing.
    fs::path folder = staging / baseName;
    if (!fs::exists(folder))
    {
        const fs::path legacy = staging / (baseName + GetBundleExtension());
        if (fs::exists(legacy))
        {
            const bool result = ImportLegacy(baseName, G(legacy));
            Clear(staging);
            return result;
        }
        folder = staging / firstEntry;
        if (!fs::exists(folder))
        {
            CLOG(kCategory, CLog::kError, "[PlaylistController::Import] Couldn't unzip to : ", Q(folder));
            Clear(staging);
            return false;
        }
        CLOG(kCategory, CLog::kWarning,
             "[PlaylistController::Import] Playlist filename has been changed from ", firstEntry, " to ",
             baseName);
        // From here on the name inside the bundle counts, because the JSON file is looked up under
        // it. An entry that itself carries the bundle extension is a legacy project, and its
        // playlist name is the entry without that extension.
        baseName = firstEntry;
        if (GetFileExtension(GetBundleExtension()) == GetFileExtension(baseName))
        {
            const bool result = ImportLegacy(RemoveFileExtension(baseName), G(folder));
            Clear(staging);
            return result;
        }
    }
    fs::path json = folder / (baseName + ".json");
    if (!fs::exists(json))
    {
        CLOG(kCategory, CLog::kError,
             "[PlaylistController::Import] The playlist doesn't contain any JSON file : ", Q(json));
        Clear(staging);
        return false;
    }
    // The name becomes a folder of the playlists folder: one that would land elsewhere
    // (a nested entry name, "." or "..") is refused before anything moves.
    if (!IsSafePathComponent(baseName))
    {
        CLOG(kCategory, CLog::kError, "[PlaylistController::Import] Couldn't unzip to : ", Q(folder));
        Clear(staging);
        return false;
    }

    // This importer serves only to find a name. GetUniquePlaylistName changes its argument in
    // place, so a difference from baseName shows that the name had to be altered.
    PlaylistLegacyImporter naming({}, presets.string());
    std::string unique = baseName;
    naming.GetUniquePlaylistName(unique);
    const bool nameChanged = unique != baseName;
    std::map<std::string, std::map<std::string, std::string>> renewal;
    // A bundle imported twice would otherwise leave two playlists whose presets carry the same
    // identifiers. With an unaltered name the bundle's own identifiers are kept.
    if (nameChanged)
        renewal = CollectIdentifierRenewal(folder);

    const fs::path target = playlistsFolder / unique;
    if (!MoveOrClear(folder, target, staging))
        return false;
    Clear(staging);
    folder = target;
    // The moved folder still holds the JSON file under its old name. With baseName "Live" and a
    // unique name of "Live 2", "Live 2/Live.json" becomes "Live 2/Live 2.json". With an unchanged
    // name both paths are equal and the rename has no effect.
    json = folder / (baseName + ".json");
    const fs::path newJson = folder / (unique + ".json");
    if (!MoveOrClear(json, newJson, folder))
        return false;
    json = newJson;

    nlohmann::json document;
    try
    {
        // The size is tested before anything is read, so an oversized file does not reach the
        // parser. This throw, a file_size error and a parse error all end in the catch below,
        // which clears the playlist folder.
        if (fs::file_size(json) > kMaxJsonFileBytes)
            throw std::runtime_error("file too large");
        std::ifstream in(json, std::ios::binary);
        document = ParseBoundedJson(in);
    }
    catch (const std::exception& e)
    {
        CLOG(kCategory, CLog::kError, "[PlaylistController::Import] Failed to load : ", G(json), " : ",
             e.what());
        Clear(folder);
        return false;
    }
    if (!document.is_object() || !document.contains("instrument"))
    {
        CLOG(kCategory, CLog::kError, "[PlaylistController::Import] Invalid Json file : ", Q(json));
        Clear(folder);
        return false;
    }
    const nlohmann::json& instrument = document["instrument"];
    // Comparing JSON values makes a number or null simply unequal, without a type check. Only a
    // string reaches the second test, where its table index is turned into text, such as 7 into
    // "7", to be looked up among instrumentKeys.
    bool accepted = instrument == nlohmann::json(instrumentName);
    if (!accepted && acceptOtherInstruments && instrument.is_string())
    {
        const std::string key = std::to_string(GetInstrumentIndex(instrument.get<std::string>()));
        accepted = std::find(model->instrumentKeys.begin(), model->instrumentKeys.end(), key) != model->instrumentKeys.end();
    }
    if (!accepted)
    {
        CLOG(kCategory, CLog::kError, "[PlaylistController::Import] Wrong instrument : ",
             instrument.is_string() ? instrument.get<std::string>() : instrument.dump(), " | ",
             instrumentName);
        Clear(folder);
        return false;
    }
    if (nameChanged)
    {
        // A null file matters only when there are identifiers to renew: with an empty renewal the
        // loops do not run and the import goes on. One failed UpdateUUID drops the whole playlist
        // rather than keep a mix of old and new identifiers, and the save follows only after the
        // last pair.
        const std::unique_ptr<PlaylistFile> file = OpenPlaylistFile(*this, unique);
        for (const auto& [song, uuids] : renewal)
            for (const auto& [oldUuid, newUuid] : uuids)
                if (!file || !file->UpdateUUID(song, oldUuid, newUuid))
                {
                    if (file)
                        file->Delete();
                    Clear(folder);
                    return false;
                }
        if (file)
            file->Save(false);
    }
    OnPlaylistImported(unique);
    if (ProcessPresetsFromImport(unique))
        return true;
    Clear(folder);
    return false;
}

// Turns an unpacked legacy project into a playlist: parse, work out the paths, copy the files,
// write the playlist file, scan. Each step uses what the one before filled in, so the order is
// fixed. `projectFolder` lies inside the caller's staging folder, which the caller clears when
// this returns, whatever the result.
bool PlaylistController::ImportLegacy(const std::string& name, const std::string& projectFolder)
{
    // This backslash form appears only in log messages; the file is opened through concertFolder.
    const std::string concertXml = projectFolder + "\\Playlist\\plugin.concert.xml";
    const std::string concertFolder = G(fs::path(projectFolder) / "Playlist");
    std::vector<UserPresets::LegacyPlaylist> playlistsRead;
    PlaylistLegacyImporter importer({}, model->GetPresetsFolder().string());
    if (!PlaylistLegacyImporter::ParseFromFile(playlistsRead, concertFolder + "/plugin.concert.xml"))
    {
        CLOG(kCategory, CLog::kError, "[PlaylistController::ImportLegacy] Couldn't parse : ", concertXml);
        Clear(projectFolder);
        return false;
    }
    std::string unique = name;
    importer.GetUniquePlaylistName(unique);
    UserPresets::LegacyProjectImport record;
    record.projectName = unique;
    if (!importer.UpdatePathPresetToMove(concertFolder, playlistsRead, record))
    {
        CLOG(kCategory, CLog::kError,
             "[PlaylistController::ImportLegacy] Couldn't UpdatePathPresetToMove : ", concertXml);
        Clear(projectFolder);
        return false;
    }
    if (!PlaylistLegacyImporter::CopyPlaylists(record.presetsToMove))
    {
        CLOG(kCategory, CLog::kError,
             "[PlaylistController::ImportLegacy] Couldn't CopyPlaylists : ", concertXml);
        Clear(projectFolder);
        return false;
    }
    CopyLegacyPlaylists({{unique, playlistsRead}});
    if (ProcessPresetsFromImport(unique))
    {
        ReloadPlaylistsOnMessageThreadAndWait();
        return true;
    }
    Clear(projectFolder);
    return false;
}

void PlaylistController::ReloadPlaylistsOnMessageThreadAndWait()
{
    auto* messages = juce::MessageManager::getInstanceWithoutCreating();
    // A call posted from the message thread to itself could not run while this function waits, so
    // the reload runs directly there. Without a message manager there is no message thread to hand
    // it to.
    if (!messages || messages->isThisTheMessageThread())
    {
        ReloadPlaylists();
        return;
    }
    // A call that is dropped (controller or message loop gone) breaks the promise, which ends the wait too.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> ran = done->get_future();
    if (Post([this, done] {
            ReloadPlaylists();
            done->set_value();
        }))
        ran.wait();
}

// Each project becomes one playlist and each legacy playlist inside it a song. The song is created
// with the first preset that needs it, so a legacy playlist without presets adds none, and two
// with the same name share one song. A project whose file cannot be used is skipped without
// stopping the others.
void PlaylistController::CopyLegacyPlaylists(const UserPresets::LegacyProjectMap& projects)
{
    for (const auto& [project, legacyPlaylists] : projects)
    {
        const std::unique_ptr<PlaylistFile> file = OpenPlaylistFile(*this, project);
        if (!file || !file->IsUsable())
            continue;
        for (const UserPresets::LegacyPlaylist& legacy : legacyPlaylists)
            for (const UserPresets::LegacyPreset& preset : legacy.presets)
            {
                JsonData::Song* song = file->FindSong(legacy.name);
                if (!song)
                    song = file->AddSong(legacy.name, -1);
                if (song)
                    file->AddFoundPresets(*song, {{preset.uuid, preset.path}});
            }
        file->Save(false);
    }
}

// Only a filesystem_error becomes false here; other exceptions pass through to the caller.
bool PlaylistController::ProcessPresetsFromImport(const std::string& playlistName)
{
    std::int32_t instrument = 0;
    if (!instrumentKey.empty())
    {
        // from_chars stops at the first character that does not belong to the number, so the end
        // pointer is tested as well: "12" gives 12, while "12a" falls back to 0. A value too large
        // for 32 bits sets the error and gives 0 too.
        const auto [end, error] =
            std::from_chars(instrumentKey.data(), instrumentKey.data() + instrumentKey.size(), instrument);
        if (error != std::errc() || end != instrumentKey.data() + instrumentKey.size())
            instrument = 0;
    }
    if (instrument == 60)
        instrument = static_cast<std::int32_t>(kAnyInstrumentKey);
    try
    {
        KnownPresetFiles known;
        browser->GetIndex().FillPathsAndStamps(known, instrument);
        // Throws the type a real scan error would have, so both take the same way out.
        if (PlaylistStepFails(PlaylistStepFailure::kImportScan))
            throw fs::filesystem_error("cannot scan", model->GetPresetsFolder() / instrumentName,
                                       std::make_error_code(std::errc::io_error));
        browser->GetIndex().ProcessPresetsFiles(G(model->GetPresetsFolder() / instrumentName), known, "", false);
        // The scan passes over the playlists folder, so the playlist's own copies are taken in here.
        RebuildPlaylistFromFolder(playlistName, instrumentName);
        return true;
    }
    catch (const fs::filesystem_error& e)
    {
        CLOG(kCategory, CLog::kError,
             "[PlaylistController::Import] Failed to processPresetsFiles : ", e.what());
        return false;
    }
}

// Brings the playlist file in line with the folder tree: a folder directly below the playlist is a
// song, and a folder below that is named after a uuid and holds the preset file. Songs the file
// already lists are reused and missing ones are added. A listing that fails throws to the caller.
void PlaylistController::RebuildPlaylistFromFolder(const std::string& playlistName, const std::string& instrument)
{
    PlaylistFile file(playlistName, instrument, *browser, true, false, [this] { return GetNewSongName(); });
    if (!file.IsUsable())
        return;
    std::vector<fs::path> songFolders;
    for (const fs::directory_entry& entry : fs::directory_iterator(file.GetFolder()))
        if (entry.is_directory())
            songFolders.push_back(entry.path());
    // Directory iteration has no defined order; sorting here and below makes the order of songs
    // and presets, and the file picked per uuid, the same on each run.
    std::sort(songFolders.begin(), songFolders.end());
    for (const fs::path& songFolder : songFolders)
    {
        std::vector<std::pair<std::string, std::string>> found;
        std::vector<fs::path> uuidFolders;
        for (const fs::directory_entry& entry : fs::directory_iterator(songFolder))
            if (entry.is_directory())
                uuidFolders.push_back(entry.path());
        std::sort(uuidFolders.begin(), uuidFolders.end());
        for (const fs::path& uuidFolder : uuidFolders)
        {
            std::vector<fs::path> files;
            for (const fs::directory_entry& entry : fs::directory_iterator(uuidFolder))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
            std::sort(files.begin(), files.end());
            // One file stands for a uuid folder: with "A" and "B" inside, sorting makes it "A". A
            // uuid folder without files is left out.
            if (!files.empty())
                found.emplace_back(uuidFolder.filename().string(), files.front().generic_string());
        }
        const std::string songName = songFolder.filename().string();
        JsonData::Song* song = file.FindSong(songName);
        // This does not depend on `found`, so a song folder without presets still gets its song.
        if (!song)
            song = file.AddSong(songName, -1);
        if (song)
            file.AddFoundPresets(*song, found);
    }
    // Copies the database does not know yet are registered as they lie, hidden like every preset
    // the population finds under the playlists folder: they are the playlist's own, not presets
    // of the user's banks.
    for (const JsonData::Song& song : file.data.songs)
        for (const JsonData::PlaylistPreset& entry : song.presets)
        {
            const std::string path = file.AbsolutePath(entry.path);
            PresetDataId id;
            // An empty key id means the path has no preset in the database. It is tested first, so
            // the files of known presets are not read again.
            if (model->GetPresetKeyIdFromPath(path).empty() && PresetData::ReadPresetId(path, id, kReadApplyFixes))
            {
                HiddenInBrowserFlag(id) = true;
                browser->GetIndex().AddPresetFromFile(id, path, 0, true);
            }
        }
    file.Save(true);
}

// Expects a path without a trailing separator: filename() of "X/" is empty and would give an empty
// instrument name. A missing playlists folder ends the call quietly. The error code covers only
// the folder check and the opening of the listing; errors while stepping through it still throw.
void PlaylistController::RebuildPlaylistsFromFolders(const fs::path& instrumentFolder)
{
    std::error_code code;
    const fs::path folder = instrumentFolder / kPlaylistsFolder;
    if (!fs::is_directory(folder, code))
        return;
    const std::string instrument = instrumentFolder.filename().string();
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, code))
        if (entry.is_directory())
            RebuildPlaylistFromFolder(entry.path().filename().string(), instrument);
}

// Legacy playlists are written before orphan rows are looked for, so that check sees the folders
// as the import left them. A failed legacy import is only logged, and the cleanup and the reload
// still follow.
void PlaylistController::RunPopulationStep(const std::string& resourcesFolder)
{
    PlaylistLegacyImporter importer(resourcesFolder, model->GetPresetsFolder().string());
    if (importer.ImportLegacySNV())
    {
        if (!importer.GetProjects().empty())
            CopyLegacyPlaylists(importer.GetProjects());
    }
    else
        CLog::GetInstance().Log("init", CLog::kError,
                                "[PresetBrowserController::populateDatabase] Couldn't parse legacy playlists");
    RemoveOrphanPlaylistRows();
    // The reload is handed to Post and not waited for, so this step can return before the list is
    // refreshed.
    Post([this] { ReloadPlaylists(); });
}

} // namespace Corvane::JuceCorvaneLib
