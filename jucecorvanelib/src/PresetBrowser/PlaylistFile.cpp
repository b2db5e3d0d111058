/*
 * Keeps a playlist of songs and their preset copies in step across three places: a JSON file, a
 * folder tree of song / uuid / preset file, and rows in the preset database. Construction
 * validates the names, reads the JSON and makes sure the playlist and its songs have rows. Edits
 * then change the record in memory and usually the disk and the preset paths in the database at
 * once, while the JSON file and the entry rows wait for Save. Save first drops entries that can no
 * longer be resolved, rewrites the link rows in a transaction and writes the file only after that
 * succeeded. A playlist with a refused name stays inert, and one that is not local changes records
 * and rows without converting preset files.
 */
#include "jucecorvanelib/src/PresetBrowser/PlaylistFile.h"

#include <algorithm>

#include "basictools/common/StringUtils.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetData.h"
#include "jucecorvanelib/src/Preset/PresetFiles.h"
#include "jucecorvanelib/src/PresetBrowser/PresetIndex.h"
#include "jucecorvanelib/src/PresetBrowser/PresetLibraryController.h"

namespace Corvane::JuceCorvaneLib
{
namespace fs = std::filesystem;

namespace
{
constexpr const char* kCategory = "playlists";

// Reads a required integer. A missing key throws from `at`, and a wrong type throws here, because
// `get` alone would turn 2.5 into 2 without complaint.
std::int32_t IntAt(const nlohmann::json& json, const char* key)
{
    const nlohmann::json& value = json.at(key);
    if (!value.is_number_integer())
        throw std::runtime_error(std::string("\"") + key + "\" is not an integer");
    return value.get<std::int32_t>();
}

// Returns a reference into `json`, so the document has to outlive its use. The type check matters
// because a range loop would also run over the values of an object.
const nlohmann::json& ArrayAt(const nlohmann::json& json, const char* key)
{
    const nlohmann::json& value = json.at(key);
    if (!value.is_array())
        throw std::runtime_error(std::string("\"") + key + "\" is not an array");
    return value;
}

// One spelling per path, so that paths can be compared as text: "a/b/../c" becomes "a/c".
std::string Generic(const fs::path& path) { return path.lexically_normal().generic_string(); }

// Makes each idx equal to the entry's position, closing gaps: 0, 2, 5 becomes 0, 1, 2. Callers
// skip it when `mKeepIndexes` is set, as gaps then carry meaning.
void Renumber(JsonData::Song& song)
{
    std::int32_t i = 0;
    for (JsonData::PlaylistPreset& entry : song.presets)
        entry.idx = i++;
}
} // namespace

namespace JsonData
{
void to_json(nlohmann::json& json, const Playlist& playlist)
{
    // Created explicitly as an array so that a playlist without songs is written as [] and not as
    // null, which ArrayAt would refuse on the next read. The same holds for `presets` below.
    nlohmann::json songs = nlohmann::json::array();
    for (const Song& song : playlist.songs)
    {
        nlohmann::json presets = nlohmann::json::array();
        for (const PlaylistPreset& preset : song.presets)
            presets.push_back({{"name", preset.name}, {"uuid", preset.uuid}, {"path", preset.path}, {"idx", preset.idx}});
        songs.push_back({{"name", song.name}, {"idx", song.idx}, {"presets", std::move(presets)}});
    }
    // The layout written is version 2 whatever `playlist.version` says, because it includes the
    // playlist's idx.
    json = {{"version", 2},
            {"name", playlist.name},
            {"instrument", playlist.instrument},
            {"idx", playlist.idx},
            {"songs", std::move(songs)}};
}

// Decodes into a local record and moves it out only at the end, so a throw halfway leaves
// `playlist` as it was. Unknown keys are ignored; a missing or mistyped one fails the whole
// playlist.
void from_json(const nlohmann::json& json, Playlist& playlist)
{
    if (!json.is_object())
        throw std::runtime_error("the playlist is not an object");
    Playlist read;
    read.version = IntAt(json, "version");
    read.name = json.at("name").get<std::string>();
    read.instrument = json.at("instrument").get<std::string>();
    // Version 1 is read without an idx. The 0 used instead is provisional: Init replaces it when
    // the playlist has no row yet.
    read.idx = read.version > 1 ? IntAt(json, "idx") : 0;
    for (const nlohmann::json& item : ArrayAt(json, "songs"))
    {
        Song song;
        song.name = item.at("name").get<std::string>();
        song.idx = IntAt(item, "idx");
        for (const nlohmann::json& entry : ArrayAt(item, "presets"))
        {
            PlaylistPreset preset;
            preset.name = entry.at("name").get<std::string>();
            preset.uuid = entry.at("uuid").get<std::string>();
            preset.path = entry.at("path").get<std::string>();
            preset.idx = IntAt(entry, "idx");
            song.presets.push_back(std::move(preset));
        }
        read.songs.push_back(std::move(song));
    }
    playlist = std::move(read);
}
} // namespace JsonData

// Only joins the parts and checks nothing, so names have to pass IsSafePathComponent before the
// result is used on disk. The JSON file lies directly in this folder, the preset copies two
// folders deeper.
fs::path PlaylistFile::GetPlaylistFolder(const fs::path& databaseFolder, const std::string& instrument,
                                         const std::string& name)
{
    return databaseFolder / instrument / kPlaylistsFolder / name;
}

// The base class only computes the path; reading waits until the names are checked. Leaves the
// object in one of three states: unusable (name refused, no row, no file access), unreadable (the
// file exists but is not a playlist, so Save refuses), or loaded.
PlaylistFile::PlaylistFile(const std::string& name, const std::string& instrument,
                           PresetLibraryController& controller, bool local, bool keepIndexes, SongNamer newSongName)
    : JsonFile(controller.GetModel(), GetPlaylistFolder(controller.GetModel().GetPresetsFolder(), instrument, name) /
                                          (name + ".json")),
      mController(controller), mNewSongName(std::move(newSongName)), mLocal(local), mKeepIndexes(keepIndexes)
{
    mDatabaseFolder = mModel.GetPresetsFolder();
    mDatabaseFolderText = mDatabaseFolder.generic_string();
    // Strips trailing separators but keeps a lone root: "/data/" becomes "/data", while "/" stays.
    while (mDatabaseFolderText.size() > 1 && mDatabaseFolderText.back() == '/')
        mDatabaseFolderText.pop_back();
    mFolder = GetPlaylistFolder(mDatabaseFolder, instrument, name).lexically_normal();
    // Has to come before any file or database access, since both names become folder names.
    // Returning here leaves `mKey` empty and skips Init, and the editing methods check `mUsable`
    // for the same reason.
    if (!IsSafePathComponent(name) || !IsSafePathComponent(instrument))
    {
        CLog::GetInstance().Log(kCategory, CLog::kError, "[PlaylistFile] Refused playlist name : ", name);
        mUsable = false;
        mName = name;
        return;
    }
    mName = name;
    std::error_code error;
    // Taken before Read, because a null document can mean either a new playlist or a file that did
    // not parse, and only the second must be protected from being overwritten.
    const bool existed = fs::exists(mPath, error);
    Read();
    if (existed)
    {
        // A file that is there but not a playlist stays untouched until the user deletes it.
        JsonData::Playlist check;
        // Read logs its failures and does not report them, so the document is decoded once more
        // into a throwaway record, just to learn whether it is a valid playlist.
        try
        {
            if (document.is_null())
                throw std::runtime_error("unreadable");
            from_json(document, check);
        }
        catch (const std::exception&)
        {
            // A document that parsed keeps its place: the defaults (idx 0) give its missing row.
            mUnreadableFile = true;
            data = JsonData::Playlist{};
            CLog::GetInstance().Log(kCategory, CLog::kError, "[PlaylistFile] Unreadable playlist file kept as it is : ",
                                    mPath);
        }
    }
    Init(instrument);
}

// Brings the loaded record and the database together: forces name, instrument and version to the
// current ones, then makes sure the playlist and its songs have rows. UpdateDatabase later looks
// up these keys and fails without them.
void PlaylistFile::Init(const std::string& instrument)
{
    mKey.clear();
    if (document.is_null())
        data = JsonData::Playlist{2, mName, instrument, 0, {}};
    // Kept before the version is overwritten, because the choice of idx below depends on what the
    // file held.
    const std::int32_t oldVersion = data.version;
    data.version = 2;
    data.name = mName;
    data.instrument = instrument;
    // Runs before the song loop below, so a song with an unusable name never gets a row.
    DropUnsafeEntries();

    const std::string instrumentKey = std::to_string(GetInstrumentIndex(instrument));
    mKey = mModel.GetPlaylistKey(mName, instrumentKey);
    if (mKey.empty())
    {
        // Without a stored idx the playlist goes to the end of its instrument's list: with three
        // rows present (0, 1, 2) it gets idx 3. A version 2 file brings its own idx.
        if (document.is_null() || oldVersion < 2)
        {
            std::int64_t count = 0;
            // The callback is a lambda without captures, so that it converts to a plain function
            // pointer; the count comes back through the `context` pointer.
            mModel.GetDatabase().execute(
                SqlFragment("SELECT COUNT(*) FROM Playlists_V2 WHERE instrument_key = ?", {KeyValue(instrumentKey)}),
                [](void* context, int columns, char** texts, char**) {
                    if (columns > 0 && texts[0])
                        *static_cast<std::int64_t*>(context) = std::atoll(texts[0]);
                    return 0;
                },
                &count);
            data.idx = static_cast<std::int32_t>(count);
        }
        mModel.AddPlaylist(mName, instrumentKey, data.idx);
        // Looked up again because the key exists only once the row has been added.
        mKey = mModel.GetPlaylistKey(mName, instrumentKey);
    }
    for (const JsonData::Song& song : data.songs)
        mModel.AddSong(mKey, song.name, song.idx);
}

// Filters the record in memory only. Files on disk stay, and the JSON file loses the dropped items
// at the next Save. A dropped song takes its entries with it, whatever their names.
void PlaylistFile::DropUnsafeEntries()
{
    // Song names, uuids and entry names become path components.
    auto& songs = data.songs;
    songs.erase(std::remove_if(songs.begin(), songs.end(),
                               [&](const JsonData::Song& song) {
                                   if (IsSafePathComponent(song.name))
                                       return false;
                                   CLog::GetInstance().Log(kCategory, CLog::kError,
                                                           "[PlaylistFile] Song dropped, unusable name : ", song.name);
                                   return true;
                               }),
                songs.end());
    for (JsonData::Song& song : songs)
    {
        auto& entries = song.presets;
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [&](const JsonData::PlaylistPreset& entry) {
                                         if (IsSafePathComponent(entry.uuid) && IsSafePathComponent(entry.name))
                                             return false;
                                         CLog::GetInstance().Log(kCategory, CLog::kError,
                                                                 "[PlaylistFile] Entry dropped, unusable name : ",
                                                                 entry.uuid, " ", entry.name);
                                         return true;
                                     }),
                      entries.end());
    }
}

// Compares the paths as text and never looks at the disk, so it also answers for files that do not
// exist yet. With the folder ".../Live", ".../Live/Song 1/ab12/x" has three parts and passes;
// ".../Live/x" has one and fails; ".../Tour/Song 1/ab12/x" starts with ".." and fails.
// DeletePresetFile relies on the exact depth when it removes the parent folder.
bool PlaylistFile::IsOwnPath(const std::string& absolutePath) const
{
    // Exactly song / uuid / file below this playlist's folder.
    const fs::path relative = fs::path(absolutePath).lexically_normal().lexically_relative(mFolder);
    int depth = 0;
    for (const fs::path& part : relative)
    {
        const std::string text = part.string();
        if (text.empty() || text == "." || text == "..")
            return false;
        ++depth;
    }
    return depth == 3;
}

// Gives the form stored in the JSON file, with a leading "/". An empty result stays empty and does
// not become "/", so MovePresetIntoSong can recognise and refuse it.
std::string PlaylistFile::MakeRelativePresetPath(const std::string& path) const
{
    const std::string relative = mModel.GetRelativePresetPath(path);
    return relative.empty() ? relative : "/" + relative;
}

// The order is rows, then file, then removal of the old file. A failure at any step returns before
// the next one, so the JSON file never gets ahead of rows that were refused.
bool PlaylistFile::Save(bool withDatabase)
{
    if (!mUsable)
        return false;
    // Checked before UpdateDatabase, since the record then holds only defaults and would clear the
    // playlist's entry rows.
    if (mUnreadableFile)
    {
        CLog::GetInstance().Log(kCategory, CLog::kError, "[PlaylistFile::Save] Not writing over the unreadable file ",
                                mPath);
        return false;
    }
    if (withDatabase && !UpdateDatabase())
    {
        CLog::GetInstance().Log(kCategory, CLog::kError, "[PlaylistFile::Save] The rows of playlist ", mName,
                                " could not be written; the file stays as it was");
        return false;
    }
    CLog::GetInstance().Log(kCategory, CLog::kInfo, "Saving playlist ", mName);
    if (!SerializeJsonFile(mPath, data))
        return false;
    // Set by Rename, which leaves the JSON file under its old name inside the renamed folder. It
    // is removed only here, after the new file was written, so a failed write still leaves one
    // complete file.
    if (!mStalePath.empty())
    {
        std::error_code error;
        fs::remove(mStalePath, error);
        mStalePath.clear();
    }
    return true;
}

// Drops the entries that cannot be linked and returns the preset key of each one kept, by its
// stored path. The change to `data` is lasting, so the JSON file that Save writes next lacks the
// dropped entries too.
std::map<std::string, std::string> PlaylistFile::CheckPresets()
{
    std::map<std::string, std::string> keys;
    for (JsonData::Song& song : data.songs)
    {
        bool removed = false;
        std::vector<JsonData::PlaylistPreset> kept;
        for (JsonData::PlaylistPreset& entry : song.presets)
        {
            const std::string absolute = AbsolutePath(entry.path);
            if (!IsOwnPath(absolute))
            {
                CLog::GetInstance().Log(kCategory, CLog::kError,
                                        "[PlaylistFile::CheckPresets] Entry outside the playlist dropped : ", entry.path);
                removed = true;
                continue;
            }
            const std::string key = mModel.GetPresetKeyIdFromPath(absolute);
            std::error_code error;
            // For a local playlist both the row and the file must exist. Otherwise the row alone
            // is enough, as the copy need not be on this disk.
            if (key.empty() || (mLocal && !fs::exists(absolute, error)))
            {
                CLog::GetInstance().Log(kCategory, CLog::kError,
                                        "[PlaylistFile::CheckPresets] Couldn't find preset key or file : ", absolute);
                // The row is there but its file is gone, so the leftover preset is deleted as
                // well.
                if (!key.empty())
                    mController.DeletePreset(key, absolute);
                removed = true;
                continue;
            }
            // Has to precede the move below, which empties `entry.path`.
            keys[entry.path] = key;
            kept.push_back(std::move(entry));
        }
        song.presets = std::move(kept);
        // Renumbers only songs that lost an entry. With idx 0, 1, 2 and the middle one dropped,
        // the rest become 0, 1; with `mKeepIndexes` they stay 0, 2.
        if (removed && !mKeepIndexes)
            Renumber(song);
    }
    return keys;
}

// Replaces the playlist's link rows as a whole instead of comparing them: clears the old ones,
// then inserts one per entry. The first missing key or failed insert ends both loops.
bool PlaylistFile::UpdateDatabase()
{
    if (!mUsable)
        return false;
    // Done before the transaction begins, so the presets it deletes are not part of what the guard
    // may roll back.
    const std::map<std::string, std::string> keys = CheckPresets();
    Database& database = mModel.GetDatabase();
    ScopedTransaction transaction(database);
    mModel.ClearPlaylistPresets(mKey);
    bool ok = true; // no entry at all is a batch that succeeded
    for (const JsonData::Song& song : data.songs)
    {
        const std::string songKey = mModel.GetSongKey(mKey, song.name);
        for (const JsonData::PlaylistPreset& entry : song.presets)
        {
            const auto found = keys.find(entry.path);
            if (mKey.empty() || songKey.empty() || found == keys.end())
            {
                ok = false;
                break;
            }
            ok = database.execute(SqlFragment("INSERT INTO Playlist_Presets (preset_key, playlist_key, song_key, idx, "
                                              "uuid) VALUES (?, ?, ?, ?, ?)",
                                              {KeyValue(found->second), KeyValue(mKey), KeyValue(songKey),
                                               static_cast<std::int64_t>(entry.idx), entry.uuid})) == 0;
        }
        if (!ok)
            break;
    }
    if (!ok)
        return false; // the guard rolls back
    // When the guard did not begin a transaction there is nothing to commit here, and the
    // successful inserts count as success.
    return !transaction.IsBegun() || transaction.Commit();
}

// A negative `idx` means the end of the list: with two songs the new one gets 2. A folder that
// cannot be created is logged and the song is added all the same. The returned pointer leads into
// `data.songs` and is valid only until that vector changes.
JsonData::Song* PlaylistFile::AddSong(const std::string& songName, std::int32_t idx)
{
    if (!mUsable || !IsSafePathComponent(songName))
    {
        CLog::GetInstance().Log(kCategory, CLog::kError, "[PlaylistFile::AddSong] Refused song name : ", songName);
        return nullptr;
    }
    JsonData::Song song;
    song.name = songName;
    song.idx = idx >= 0 ? idx : static_cast<std::int32_t>(data.songs.size());
    data.songs.push_back(song);
    std::error_code error;
    fs::create_directories(SongFolder(songName), error);
    if (error)
        CLog::GetInstance().Log(kCategory, CLog::kError, "[PlaylistFile::AddSong] Couldn't create ",
                                Generic(SongFolder(songName)), " : ", error.message());
    mModel.AddSong(mKey, songName, song.idx);
    return &data.songs.back();
}

JsonData::Song* PlaylistFile::FindSong(const std::string& songName)
{
    for (JsonData::Song& song : data.songs)
        if (song.name == songName)
            return &song;
    return nullptr;
}

// Returns the last song, despite its name, and creates one when the playlist has none. The name
// comes from the `mNewSongName` callback, or is "Song 1" when there is no callback or it returns
// nothing. Null when AddSong refuses the name.
JsonData::Song* PlaylistFile::FirstSongForPresets()
{
    if (!data.songs.empty())
        return &data.songs.back();
    std::string name = mNewSongName ? mNewSongName() : std::string();
    if (name.empty())
        name = "Song 1";
    return AddSong(name, -1);
}

void PlaylistFile::AddPresets(const std::vector<std::string>& presetPaths)
{
    // The song is fetched anew for each path: the first call may create it, and later calls then
    // find that same one.
    for (const std::string& path : presetPaths)
        if (JsonData::Song* song = FirstSongForPresets())
            InsertPreset(fs::path(path).generic_string(), *song, -1);
}

// `index` counts only within the named song. When that song does not exist, the preset goes to the
// end of the last one, because the position would mean nothing there.
void PlaylistFile::AddPresetToSong(const std::string& presetPath, const std::string& songName, std::int32_t index)
{
    if (JsonData::Song* song = FindSong(songName))
    {
        InsertPreset(presetPath, *song, index);
        return;
    }
    if (JsonData::Song* last = FirstSongForPresets())
        InsertPreset(presetPath, *last, -1);
}

// Makes a copy of the preset under a fresh uuid folder, registers it in the index and adds the
// entry to the song. The uuid folder lets the same preset appear several times in a song under one
// file name. Nothing is added to the song when reading or converting fails.
bool PlaylistFile::InsertPreset(const std::string& presetPath, JsonData::Song& song, std::int32_t index)
{
    if (!mUsable)
        return false;
    const std::string entryName = fs::path(presetPath).filename().string();
    if (!IsSafePathComponent(entryName))
    {
        CLog::GetInstance().Log(kCategory, CLog::kError, "[PlaylistFile::InsertPreset] Refused preset file : ",
                                presetPath);
        return false;
    }
    const std::string uuid = GenerateRandomHexId(kPlaylistUuidTemplate);
    const std::string destination = Generic(SongFolder(song.name) / uuid / entryName);
    PresetData record;
    if (mLocal)
    {
        if (!ConvertPresetToPlaylistPreset(record, presetPath, destination))
            return false;
    }
    else if (!PresetData::ReadPresetId(presetPath, record.id, kReadApplyFixes))
        return false;
    mController.GetIndex().AddPresetFromFile(record.id, destination, 0, true);

    const auto count = static_cast<std::int32_t>(song.presets.size());
    std::int32_t position = count;
    // With four entries, index 9 falls back to the end (idx 4). With `mKeepIndexes` it is kept as
    // idx 9, although the entry is then stored as the fifth element.
    if (index >= 0 && (mKeepIndexes || index <= count))
        position = index;
    JsonData::PlaylistPreset entry{entryName, uuid, MakeRelativePresetPath(destination), position};
    // Here idx is the caller's number and not the vector position, so the neighbours keep theirs.
    if (mKeepIndexes)
    {
        if (position < count)
            song.presets.insert(song.presets.begin() + position, entry);
        else
            song.presets.push_back(entry);
        return true;
    }
    if (position != count)
    {
        song.presets.insert(song.presets.begin() + position, entry);
        // Only the entries behind the new one move up. Inserting at 1 into 0, 1, 2 turns the
        // former 1 and 2 into 2 and 3; the new entry already carries its idx.
        for (std::size_t i = static_cast<std::size_t>(position) + 1; i < song.presets.size(); ++i)
            song.presets[i].idx = static_cast<std::int32_t>(i);
    }
    else
        song.presets.push_back(entry);
    return true;
}

// Takes pairs of uuid and path found on disk and appends the unknown ones to `song`. It registers
// nothing in the database, so an entry whose path has no preset key is dropped again by
// CheckPresets at the next database update.
void PlaylistFile::AddFoundPresets(JsonData::Song& song, const std::vector<std::pair<std::string, std::string>>& found)
{
    for (const auto& [uuid, path] : found)
    {
        const std::string generic = Generic(path);
        const std::string name = fs::path(generic).filename().string();
        if (!IsOwnPath(generic) || !IsSafePathComponent(uuid) || !IsSafePathComponent(name))
            continue;
        const std::string stored = MakeRelativePresetPath(generic);
        // Looks through the songs of the whole playlist, not just `song`, so a copy that is
        // already listed elsewhere is not added twice.
        const bool known = std::any_of(data.songs.begin(), data.songs.end(), [&](const JsonData::Song& s) {
            return std::any_of(s.presets.begin(), s.presets.end(),
                               [&](const JsonData::PlaylistPreset& e) { return e.path == stored; });
        });
        if (known)
        {
            // A known copy saved in the preset-library host's format is converted where it lies.
            PresetDataId id;
            // Applies only when the playlist belongs to another instrument; in the host's own
            // playlists that format is the right one.
            if (mLocal && PresetData::ReadPresetId(generic, id, 0) &&
                static_cast<std::uint32_t>(id.instrumentId) == static_cast<std::uint32_t>(kHostMultiInstrumentId) &&
                GetInstrumentName(kHostMultiInstrumentId, true) != data.instrument)
            {
                PresetData record;
                ConvertPresetToPlaylistPreset(record, generic, generic);
            }
            continue;
        }
        PresetData record;
        if (!mLocal || ConvertPresetToPlaylistPreset(record, generic, generic))
            song.presets.push_back({name, uuid, stored, static_cast<std::int32_t>(song.presets.size())});
    }
}

// Fills in version texts for a factory preset that has none, and only for the host's playlists. It
// depends on `isFactory`, so it must run before that flag is cleared.
void PlaylistFile::SetHostVersionTexts(std::uint32_t instrument, PresetDataId& id)
{
    if (instrument != static_cast<std::uint32_t>(kHostMultiInstrumentId) || !id.isFactory || !id.snVersionFirst.empty())
        return;
    id.snVersionFirst = kSonariumVersionText;
    id.snVersionLast = kSonariumVersionText;
}

// Reads `source`, turns it into a user-owned playlist copy in the format of the playlist's
// instrument and writes it to `destination`. The source is read completely before anything is
// written, so both may be the same path, as AddFoundPresets uses it.
bool PlaylistFile::ConvertPresetToPlaylistPreset(PresetData& record, const std::string& source,
                                                 const std::string& destination)
{
    if (!PresetData::ReadPresetFile(source, record, kReadApplyFixes))
    {
        CLog::GetInstance().Log("internal", CLog::kError, "Preset ", source, " could not be read");
        return false;
    }
    const std::uint32_t playlistInstrument = GetInstrumentIndex(data.instrument);
    PresetDataId& id = record.id;
    SetHostVersionTexts(playlistInstrument, id);
    // The origin is saved before pack and factory flag are overwritten below. A preset that is
    // already a playlist copy is no longer marked factory, so it skips this and keeps the origin
    // recorded earlier, for instance in Duplicate.
    if (id.isFactory)
    {
        id.originalFactory = true;
        id.originalPackName = id.pack;
        id.originalPresetName = id.name;
    }
    id.playlistPreset = 1;
    id.isFactory = false;
    id.isFavorite = false;
    id.pack = kUserFolderName;
    // The host's format holds several parts, each with its own id data, so they are marked like
    // the preset itself. If the playlist is for another instrument, the preset is then reduced to
    // a single one.
    if (static_cast<std::uint32_t>(id.instrumentId) == static_cast<std::uint32_t>(kHostMultiInstrumentId))
    {
        for (PresetDataId& part : record.parts)
        {
            part.isFactory = false;
            part.pack = kUserFolderName;
            part.playlistPreset = 1;
        }
        if (playlistInstrument != static_cast<std::uint32_t>(kHostMultiInstrumentId))
        {
            CLog::GetInstance().Log(kCategory, CLog::kWarning, "[Playlist] Convert preset ", id.name,
                                    " from a (by mistake) Sonarium preset to a ", data.instrument, " preset.");
            record.ConvertSonariumSlotToPluginSingle(1, false);
        }
    }
    else if (playlistInstrument == static_cast<std::uint32_t>(kHostMultiInstrumentId))
    {
        record.ConvertPresetToSonariumSlot(1, 1);
        record.SetFxSelectorsFromSlotInstrument();
    }
    std::error_code error;
    fs::create_directories(fs::path(destination).parent_path(), error);
    if (!PresetData::WritePresetFile(destination, record))
    {
        CLog::GetInstance().Log("internal", CLog::kError, "Preset ", destination, " could not be written");
        return false;
    }
    return true;
}

// Takes the entries out of the list only; their files and preset rows are left to the caller.
void PlaylistFile::RemovePresetsByUuid(JsonData::Song& song, const std::vector<PlaylistPresetInfo>& records)
{
    auto& entries = song.presets;
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&](const JsonData::PlaylistPreset& entry) {
                                     return std::any_of(records.begin(), records.end(), [&](const PlaylistPresetInfo& r) {
                                         return r.uuid == entry.uuid;
                                     });
                                 }),
                  entries.end());
    if (!mKeepIndexes)
        Renumber(song);
}

// Removes a copy's row and, for a local playlist, the whole uuid folder around it. The entry in
// `data` stays, so callers drop it themselves.
void PlaylistFile::DeletePresetFile(const std::string& absolutePath)
{
    const std::string path = Generic(absolutePath);
    // Necessary because the parent folder is removed below. At a depth of exactly three that is
    // the uuid folder; for a path one level deep it would be the playlist's whole folder.
    if (!IsOwnPath(path))
    {
        CLog::GetInstance().Log(kCategory, CLog::kError,
                                "[PlaylistFile::DeletePresetFile] Not a copy of this playlist, left alone : ", path);
        return;
    }
    const std::string key = mModel.GetPresetKeyIdFromPath(path);
    if (!mLocal)
    {
        if (!key.empty())
            mModel.RemovePreset(key, true);
        return;
    }
    if (!key.empty())
        mController.DeletePreset(key, path);
    std::error_code error;
    fs::remove_all(fs::path(path).parent_path(), error);
    if (error)
        CLog::GetInstance().Log(kCategory, CLog::kError, "[PlaylistFile::DeletePresetFile] Couldn't remove ",
                                Generic(fs::path(path).parent_path()), " : ", error.message());
}

// Rebuilds the songs from a flat list in which a header row opens a song and the rows after it
// belong to it. Rows A, x, y, B, z give song A (idx 0) with x 0 and y 1, and song B (idx 1) with z
// 0. Placeholders and rows before the first header are skipped. Songs missing from the rows leave
// the record.
void PlaylistFile::SetSongsFromRows(const std::vector<PlaylistEntry>& rows)
{
    std::vector<JsonData::Song> songs;
    std::int32_t songCounter = -1;
    std::int32_t entryCounter = -1;
    for (const PlaylistEntry& row : rows)
    {
        if (row.isSongHeader)
        {
            songs.push_back({row.song.name, ++songCounter, {}});
            entryCounter = -1;
            continue;
        }
        if (row.preset.placeholder || songs.empty())
            continue;
        // The entry keeps the copy's own file name, extension included.
        const std::string file = Generic(row.preset.filePath);
        JsonData::PlaylistPreset entry{fs::path(file).filename().string(), row.preset.uuid,
                                       MakeRelativePresetPath(file),
                                       mKeepIndexes ? row.preset.index : ++entryCounter};
        if (!MovePresetIntoSong(entry, songs.back().name))
        {
            // Gives the number back, so that a refused entry leaves no gap in the idx values.
            if (!mKeepIndexes)
                --entryCounter;
            continue;
        }
        songs.back().presets.push_back(std::move(entry));
    }
    data.songs = std::move(songs);
}

// Brings the copy to the place its song demands, song / uuid / name, and updates path and row to
// match. An entry already there is accepted without touching the disk. False means the caller
// should leave the entry out.
bool PlaylistFile::MovePresetIntoSong(JsonData::PlaylistPreset& entry, const std::string& songName)
{
    const std::string current = AbsolutePath(entry.path);
    const std::string expected =
        IsSafePathComponent(songName) && IsSafePathComponent(entry.uuid) && IsSafePathComponent(entry.name)
            ? Generic(mFolder / songName / entry.uuid / entry.name)
            : std::string();
    if (entry.path.empty() || expected.empty() || !IsOwnPath(current))
    {
        CLog::GetInstance().Log(kCategory, CLog::kError,
                                "[PlaylistFile::MovePresetIntoSong] Entry outside the playlist dropped : ", entry.path);
        return false;
    }
    if (Generic(current) == expected)
        return true;
    if (mLocal)
    {
        // These two calls throw on failure, so the entry's path and its row change only after the
        // file has really moved.
        fs::create_directories(fs::path(expected).parent_path());
        fs::rename(current, expected);
        std::error_code error;
        // Clears away the old uuid folder. This relies on `entry.name` being the file's present
        // name: the two paths then differ in the song or uuid folder, and the moved file is not
        // inside the folder being removed.
        fs::remove_all(fs::path(current).parent_path(), error);
    }
    entry.path = MakeRelativePresetPath(expected);
    mModel.ChangePresetPath(current, expected);
    return true;
}

// Updates the row at once when there is one; the JSON file gets the new idx with the next Save.
void PlaylistFile::SetIndex(std::int32_t idx)
{
    data.idx = idx;
    if (!mKey.empty())
        mModel.GetDatabase().execute(SqlFragment("UPDATE Playlists_V2 SET idx = ? WHERE key_id = ?",
                                                 {static_cast<std::int64_t>(idx), KeyValue(mKey)}));
}

// Searches the songs in order and returns the first match. The pointer leads into a song's vector
// and is valid only until that vector changes.
JsonData::PlaylistPreset* PlaylistFile::FindPresetByUuid(const std::string& uuid)
{
    for (JsonData::Song& song : data.songs)
        for (JsonData::PlaylistPreset& entry : song.presets)
            if (entry.uuid == uuid)
                return &entry;
    return nullptr;
}

// Moves the folder, then adjusts members, the playlist row and the path of each entry, since those
// paths contain the playlist name. The folder rename throws on failure and comes first, so members
// and rows are then still the old ones. The JSON file under the new name appears only with the
// next Save.
void PlaylistFile::Rename(const std::string& newName)
{
    if (!mUsable || !IsSafePathComponent(newName))
    {
        CLog::GetInstance().Log(kCategory, CLog::kError, "[PlaylistFile::Rename] Refused playlist name : ", newName);
        // Refused like a failed rename, so the caller does not save under the old name as if renamed.
        throw fs::filesystem_error("Refused playlist name", fs::path(newName),
                                   std::make_error_code(std::errc::invalid_argument));
    }
    const fs::path newFolder = GetPlaylistFolder(mDatabaseFolder, data.instrument, newName).lexically_normal();
    const fs::path oldFolder = mFolder;
    std::error_code error;
    if (fs::exists(oldFolder, error) && oldFolder != newFolder)
        fs::rename(oldFolder, newFolder);
    // The old file goes once the new one is written.
    if (mName != newName)
        mStalePath = Generic(newFolder / (mName + ".json"));
    mPath = Generic(newFolder / (newName + ".json"));
    mFolder = newFolder;
    mModel.GetDatabase().execute(
        SqlFragment("UPDATE Playlists_V2 SET name = ? WHERE key_id = ?", {newName, KeyValue(mKey)}));
    data.name = newName;
    mName = newName;
    for (JsonData::Song& song : data.songs)
        for (JsonData::PlaylistPreset& entry : song.presets)
        {
            const std::string from = Generic(oldFolder / song.name / entry.uuid / entry.name);
            const std::string to = Generic(newFolder / song.name / entry.uuid / entry.name);
            mModel.ChangePresetPath(from, to);
            entry.path = MakeRelativePresetPath(to);
        }
}

// Renames folder, entries and song row together. A refused name is only logged, whereas a failing
// folder rename throws before anything in memory changed. Without a folder on disk the record and
// the rows are still renamed.
void PlaylistFile::RenameSong(const std::string& oldName, const std::string& newName)
{
    if (!mUsable || !IsSafePathComponent(oldName) || !IsSafePathComponent(newName))
    {
        CLog::GetInstance().Log(kCategory, CLog::kError, "[PlaylistFile::RenameSong] Refused song name : ", newName);
        return;
    }
    std::error_code error;
    if (fs::exists(SongFolder(oldName), error))
        fs::rename(SongFolder(oldName), SongFolder(newName));
    if (JsonData::Song* song = FindSong(oldName))
    {
        song->name = newName;
        for (JsonData::PlaylistPreset& entry : song->presets)
        {
            const std::string from = Generic(SongFolder(oldName) / entry.uuid / entry.name);
            const std::string to = Generic(SongFolder(newName) / entry.uuid / entry.name);
            mModel.ChangePresetPath(from, to);
            entry.path = MakeRelativePresetPath(to);
        }
    }
    mModel.RenameSong(mKey, oldName, newName);
}

// `newName` replaces the last path component, so it is the full file name with its extension. The
// uuid folder stays, and with it the link to the entry. For a local playlist the rename throws on
// failure, before entry and row are changed.
bool PlaylistFile::RenamePreset(const std::string& uuid, const std::string& newName)
{
    JsonData::PlaylistPreset* entry = FindPresetByUuid(uuid);
    if (!entry)
        return false;
    const fs::path oldFile = fs::path(AbsolutePath(entry->path)).lexically_normal();
    if (!IsOwnPath(oldFile.string()) || !IsSafePathComponent(newName))
    {
        CLog::GetInstance().Log(kCategory, CLog::kError, "[PlaylistFile::RenamePreset] Refused : ", entry->path, " ",
                                newName);
        return false;
    }
    const fs::path newFile = oldFile.parent_path() / newName;
    if (mLocal)
        fs::rename(oldFile, newFile);
    entry->path = MakeRelativePresetPath(Generic(newFile));
    entry->name = newName;
    mModel.RenamePresetAtPath(Generic(oldFile), newName, Generic(newFile));
    return true;
}

// Renames the uuid folder and then follows in entry and preset row. The entry is looked up across
// the songs but the folders are built from `songName`, so that must be the song holding it. Unlike
// the other renames it reports a disk error by returning false.
bool PlaylistFile::UpdateUUID(const std::string& songName, const std::string& oldUuid, const std::string& newUuid)
{
    JsonData::PlaylistPreset* entry = FindPresetByUuid(oldUuid);
    if (!entry)
    {
        CLog::GetInstance().Log(kCategory, CLog::kError, "[PlaylistFile::UpdateUUID] Preset not found : ", oldUuid);
        return false;
    }
    const fs::path from = SongFolder(songName) / oldUuid;
    const fs::path to = SongFolder(songName) / newUuid;
    std::error_code error;
    if (!IsSafePathComponent(songName) || !IsSafePathComponent(oldUuid) || !IsSafePathComponent(newUuid))
        error = std::make_error_code(std::errc::invalid_argument);
    else
        fs::rename(from, to, error);
    if (error)
    {
        CLog::GetInstance().Log(kCategory, CLog::kError, "[PlaylistFile::UpdateUUID] Failed to rename  : ",
                                Generic(from), " to ", Generic(to), error.message());
        return false;
    }
    entry->path = MakeRelativePresetPath(Generic(to / entry->name));
    entry->uuid = newUuid;
    mModel.ChangePresetPath(Generic(from / entry->name), Generic(to / entry->name));
    return true;
}

// Removes the copies first, while their paths can still be resolved to preset keys, then the
// song's row, its folder and finally the record. An unknown name does nothing.
void PlaylistFile::DeleteSong(const std::string& songName)
{
    const auto found = std::find_if(data.songs.begin(), data.songs.end(),
                                    [&](const JsonData::Song& song) { return song.name == songName; });
    if (found == data.songs.end())
        return;
    for (const JsonData::PlaylistPreset& entry : found->presets)
        DeletePresetFile(AbsolutePath(entry.path));
    mModel.GetDatabase().execute(SqlFragment("DELETE FROM Playlist_Songs WHERE name = ? AND playlist_key = ?",
                                             {songName, KeyValue(mKey)}));
    std::error_code error;
    if (IsSafePathComponent(songName))
        fs::remove_all(SongFolder(songName), error);
    // Copied because erasing invalidates `found`.
    const std::int32_t removedIdx = found->idx;
    data.songs.erase(found);
    // Closes the gap among the songs: after removing idx 1 from 0, 1, 2 the last song becomes 1.
    for (JsonData::Song& song : data.songs)
        if (song.idx > removedIdx)
            --song.idx;
}

// Also works on an unreadable playlist file, which is how such a file finally goes away. The
// record keeps its songs in memory, so a Save afterwards would create the file again.
void PlaylistFile::Delete()
{
    // The folder path of an unusable playlist was built from a refused name and must not reach the
    // `remove_all` below.
    if (!mUsable)
        return;
    for (const JsonData::Song& song : data.songs)
        for (const JsonData::PlaylistPreset& entry : song.presets)
            DeletePresetFile(AbsolutePath(entry.path));
    // The playlist's rows, its song rows and its entry rows.
    mModel.DeletePlaylist(mKey);
    std::error_code error;
    fs::remove_all(mFolder, error);
    if (error)
        CLog::GetInstance().Log(kCategory, CLog::kError, "[PlaylistFile::Delete] Couldn't remove ", Generic(mFolder),
                                " : ", error.message());
}

// Builds a second playlist with its own copies under new uuids. Neither its JSON file nor its link
// rows are written here; that takes a Save on the result. Returns null when the new name is
// refused.
std::unique_ptr<PlaylistFile> PlaylistFile::Duplicate(const std::string& newName)
{
    if (!mLocal)
    {
        CLog::GetInstance().Log(kCategory, CLog::kError, "Cannot duplicate a non local playlist");
        // Without local files nothing can be copied, so the caller gets another object for this
        // same playlist, with the current record, and `newName` goes unused.
        auto same = std::make_unique<PlaylistFile>(mFolder.filename().string(), data.instrument, mController, mLocal,
                                                   mKeepIndexes, mNewSongName);
        same->data = data;
        return same;
    }
    auto copy = std::make_unique<PlaylistFile>(newName, data.instrument, mController, mLocal, false, mNewSongName);
    if (!copy->IsUsable())
        return nullptr;
    // Groups the registrations of the copied presets into one transaction. The new playlist's own
    // row was already handled by its constructor above.
    ScopedTransaction transaction(mModel.GetDatabase());
    for (const JsonData::Song& song : data.songs)
    {
        if (!copy->AddSong(song.name, song.idx))
            continue;
        for (const JsonData::PlaylistPreset& entry : song.presets)
        {
            const std::string source = AbsolutePath(entry.path);
            const std::string uuid = GenerateRandomHexId(kPlaylistUuidTemplate);
            const std::string destination = Generic(copy->mFolder / song.name / uuid / entry.name);
            PresetData record;
            // A preset that cannot be converted is left out and the rest go on. The others keep
            // their original idx, so 0, 1, 2 without the middle one gives 0, 2.
            if (!copy->ConvertPresetToPlaylistPreset(record, source, destination))
                continue;
            mController.GetIndex().AddPresetFromFile(record.id, destination, 0, false);
            // `back()` is the song added at the top of this pass, because AddSong appends and a
            // refused song skips the pass.
            copy->data.songs.back().presets.push_back(
                {entry.name, uuid, copy->MakeRelativePresetPath(destination), entry.idx});
        }
    }
    if (transaction.IsBegun())
        transaction.Commit();
    return copy;
}

} // namespace Corvane::JuceCorvaneLib
