/*
 * Brings the rows of the Preset_Id table into line with the preset files on disk. A scan first
 * walks the folders and queues changed and new files in a shared ScanState, while a collector
 * gathers the names the records mention. Those names are stored next, then the key caches are
 * loaded, and only then are the queued rows written, because a row refers to its names by key. The
 * refresh of renamed and untyped presets follows the same order for rows already in the table. The
 * remaining code drops rows whose files are gone or lie outside the factory folders, and adds
 * single presets outside a scan.
 */
#include "jucecorvanelib/src/PresetBrowser/PresetIndex.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <deque>
#include <locale>
#include <optional>

#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetFiles.h"
#include "jucecorvanelib/src/Preset/PresetTaxonomy.h"
#include "jucecorvanelib/src/PresetBrowser/PlaylistFile.h"
#include "jucecorvanelib/src/PresetBrowser/RowReaders.h"

namespace Corvane::JuceCorvaneLib
{
namespace fs = std::filesystem;

namespace
{
constexpr const char* kDatabaseCategory = "database";
constexpr const char* kPresetCategory = "preset";
/// Keys per DELETE statement (well under SQLite's bound-variable limit).
constexpr std::size_t kKeysPerStatement = 500;

// A NULL column reaches the query callbacks as a null pointer, and building a std::string from one
// is undefined behaviour, so it becomes empty text here.
std::string ToText(const char* text) { return text ? text : ""; }

// Same unit and epoch as GetFileTimeSeconds, so AddPresetFromFile can store it in place of a file
// time it can't read.
std::uint64_t NowSeconds()
{
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

/// Equal length and equal characters after upper-casing each with the global locale.
bool SameNameIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    const std::locale locale;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(a[i], locale) != std::toupper(b[i], locale))
            return false;
    return true;
}

// Returns key 0 for an unknown name. Unlike operator[], it works on a const map and adds nothing
// to it.
std::int32_t Find(const std::map<std::string, std::int32_t>& map, const std::string& name)
{
    const auto found = map.find(name);
    return found == map.end() ? 0 : found->second;
}

// Covers the maps keyed by pairs, such as (subtype, type key) and (pack, factory flag); 0 again
// means not found.
template <typename Key>
std::int32_t Find(const std::map<Key, std::int32_t>& map, const Key& key)
{
    const auto found = map.find(key);
    return found == map.end() ? 0 : found->second;
}

/// The read may rewrite a file whose name or bank disagreed with its place; storing the time
/// after it keeps the next start from reading the file again.
std::uint64_t TimeAfterRead(const fs::path& path, std::uint64_t before)
{
    try
    {
        return GetFileTimeSeconds(path);
    }
    catch (const fs::filesystem_error&)
    {
        // The file's time can no longer be read, so the one taken before the read stands and the
        // scan goes on.
        return before;
    }
}

// Each list comes out sorted and free of duplicates because it is copied from a set. A type
// without names still gets an entry, with an empty list.
std::map<std::string, std::vector<std::string>> ToLists(const std::map<std::string, std::set<std::string>>& sets)
{
    std::map<std::string, std::vector<std::string>> lists;
    for (const auto& [type, names] : sets)
        lists[type].assign(names.begin(), names.end());
    return lists;
}
} // namespace

// Throws fs::filesystem_error when the time can't be read, which TimeAfterRead and
// AddPresetFromFile catch.
std::uint64_t GetFileTimeSeconds(const fs::path& path)
{
    // The epoch of file_clock is up to the implementation, so the time is converted to the system
    // clock before it is stored as a number.
    const auto system = std::chrono::file_clock::to_sys(fs::last_write_time(path));
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count();
    // A time before 1970 is negative, and the cast alone would turn -5 into 18446744073709551611.
    // It becomes 0 instead.
    return seconds < 0 ? 0 : static_cast<std::uint64_t>(seconds);
}

// Gathers the names and ids one record refers to. The sets drop repeats, so a thousand presets
// from one designer leave a single name to store. withParts also takes in the instruments inside a
// container; the scan asks for them, the refresh of untyped presets does not.
void PresetTaxonomyCollector::Add(const PresetDataId& record, bool withParts)
{
    instruments.insert(static_cast<std::uint32_t>(record.instrumentId));
    if (withParts && IsContainerInstrument(record.instrumentId))
    {
        // A part id of 0 is left out of the instrument set.
        if (record.instrumentPart1 != 0)
            instruments.insert(static_cast<std::uint32_t>(record.instrumentPart1));
        if (record.instrumentPart2 != 0)
            instruments.insert(static_cast<std::uint32_t>(record.instrumentPart2));
    }
    packs.insert({record.pack, record.isFactory});
    types.insert(record.type);
    legacyTypes.insert(record.legacyType);
    for (const auto& [type, names] : record.characteristics)
        characteristics[type].insert(names.begin(), names.end());
    soundDesigners.insert(record.soundDesigner);
    // An empty artist is not collected, whereas an empty type, designer or subtype is.
    if (!record.artist.empty())
        artists.insert(record.artist);
    // Stored as a pair, since the same subtype name may occur under two types and needs to be told
    // apart there.
    subtypes.insert({record.subtype, record.type});
}

// What one ProcessPresetsFiles call carries from the folder walk to the writing of rows. The known
// map is a reference, so entries erased during the walk disappear from the caller's map too. In
// updates, keyOrPath holds the row's key; in inserts, it holds the normalized path. legacyPlaylist
// describes the folder being walked at the moment, and is copied into each queued file because it
// has changed again by the time the rows are written.
struct PresetIndex::ScanState
{
    KnownPresetFiles& known;
    std::deque<ScannedPresetFile> updates;
    std::deque<ScannedPresetFile> inserts;
    PresetTaxonomyCollector collector;
    bool legacyPlaylist = false;
    /// The playlist files of the legacy playlist folders, saved after the rows are written.
    std::vector<std::unique_ptr<PlaylistFile>> playlists;
};

// Scans one instrument folder laid out as kind / bank / file. The result is true when at least one
// file was queued for update or insert, and false when nothing changed, the folder is missing or a
// stop was requested beforehand. True does not prove that each row was written, because
// UpdatePresetFromFile logs its exceptions and carries on.
bool PresetIndex::ProcessPresetsFiles(const std::string& folder, KnownPresetFiles& known, const std::string& bankFilter,
                                      bool hide)
{
    std::error_code error;
    if (!fs::is_directory(fs::path(folder), error))
    {
        CLog::GetInstance().Log(kPresetCategory, CLog::kError, __FILE__, ":", __LINE__,
                                " [DIR NOT FOUND] Cannot process presets ", folder);
        return false;
    }
    if (IsStopRequested())
        return false;

    ScanState state{known, {}, {}, {}, false, {}};
    fs::path instrumentFolder = fs::path(folder).lexically_normal();
    // A trailing slash leaves the path without a file name: "presets/Foo/" has none, while its
    // parent path "presets/Foo" yields "Foo". Without this step the instrument name would be
    // empty.
    if (!instrumentFolder.has_filename())
        instrumentFolder = instrumentFolder.parent_path();
    const std::string instrument = instrumentFolder.filename().string();
    for (const fs::directory_entry& kind : fs::directory_iterator(folder))
    {
        if (!kind.is_directory(error))
            continue;
        if (kind.path().filename() == kPlaylistsFolder)
        {
            // Must be set before the playlists are collected, as it selects the read flags in
            // CollectPresetFile and hides the resulting rows.
            state.legacyPlaylist = true;
            CollectLegacyPlaylists(kind.path(), instrument, state);
            continue;
        }
        // Directory order is unspecified, so an ordinary kind folder may follow the playlists
        // folder; the flag has to be cleared or its presets would be hidden too.
        state.legacyPlaylist = false;
        for (const fs::directory_entry& bank : fs::directory_iterator(kind.path()))
        {
            if (!bank.is_directory(error))
                continue;
            // An empty filter lets all banks through. The filter applies only here, so legacy
            // playlists are collected whatever its value.
            if (!bankFilter.empty() && !SameNameIgnoringCase(bank.path().filename().string(), bankFilter))
                continue;
            for (const fs::directory_entry& file : fs::directory_iterator(bank.path()))
                ProcessPresetFileEntry(file, state);
        }
    }

    // The names must be in the database before LoadKeyCaches reads their keys. In the other order,
    // a type first seen in this scan would be absent from the cache and its presets would get type
    // key 0.
    StoreCollectedNames(state.collector);
    TaxonomyKeyCache cache = mModel.LoadKeyCaches();
    {
        ScopedTransaction transaction(mModel.GetDatabase());
        int counter = 0;
        // Commits after each full batch so that no transaction grows with the size of the library.
        // With a batch of 4, records 1 to 3 raise the counter to 3, and record 4 finds it there,
        // commits and starts again at 0.
        auto afterRecord = [&] {
            if (counter == kScanBatch - 1)
            {
                transaction.CommitAndBegin();
                counter = 0;
            }
            else
            {
                ++counter;
            }
        };
        for (const ScannedPresetFile& file : state.updates)
        {
            // A preset from a legacy playlist is hidden even when the caller did not ask for
            // hiding.
            UpdatePresetFromFile(file.record, file.keyOrPath, cache, file.lastWrite, hide || file.legacyPlaylist);
            afterRecord();
        }
        for (const ScannedPresetFile& file : state.inserts)
        {
            // No transaction of its own is requested, because the batch transaction is already
            // open.
            AddPresetRow(file.record, file.keyOrPath, cache, file.lastWrite, false, hide || file.legacyPlaylist);
            afterRecord();
        }
        transaction.Commit();
    }
    // Looks at the queued rows only; a legacy playlist whose presets were all known and unchanged
    // is still saved below, yet the result stays false.
    const bool queued = !state.updates.empty() || !state.inserts.empty();
    for (const std::unique_ptr<PlaylistFile>& playlist : state.playlists)
        playlist->Save(true);
    // Destroys the playlists from last to first, an order the vector's own destructor does not
    // promise.
    while (!state.playlists.empty())
        state.playlists.pop_back();
    return queued;
}

// Turns old playlist folders, laid out as playlist / song / part / preset, into playlist objects
// and queues their presets like any others. The objects are only filled here; ProcessPresetsFiles
// saves them once the rows exist. Without a maker function nothing is taken in.
void PresetIndex::CollectLegacyPlaylists(const fs::path& folder, const std::string& instrument, ScanState& state)
{
    if (!mLegacyPlaylistMaker)
        return;
    std::error_code error;
    for (const fs::directory_entry& playlistFolder : fs::directory_iterator(folder))
    {
        if (!playlistFolder.is_directory(error))
            continue;
        const std::string name = playlistFolder.path().filename().string();
        // A live playlist keeps its file beside its songs (song / entry folder / copy, the same
        // layout as a legacy playlist's song / part / preset): only a folder without one is legacy.
        const bool hasFile = fs::exists(playlistFolder.path() / (name + ".json"), error);
        // If the check itself fails, the folder is skipped too, so a live playlist is not mistaken
        // for a legacy one.
        if (hasFile || error)
            continue;
        // The playlist file is written where the playlist files live. A legacy folder elsewhere
        // (a pack's download, say) becomes a playlist there too, unless a playlist of that name
        // is already there: its file (or, for a legacy one, its conversion) would be written over.
        const fs::path home = PlaylistFile::GetPlaylistFolder(mModel.GetPresetsFolder(), instrument, name);
        std::error_code homeError;
        // A home that can't be examined counts as taken, which leads to the skip below rather than
        // to a possible overwrite.
        const bool homeExists = fs::exists(home, homeError) || homeError;
        std::error_code sameError;
        // Compares the folders on disk rather than their spelling, so a link or a differently
        // written path to the same folder still counts as home.
        const bool atHome = homeExists && fs::equivalent(playlistFolder.path(), home, sameError) && !sameError;
        if (homeExists && !atHome)
        {
            CLog::GetInstance().Log(kPresetCategory, CLog::kWarning, "Legacy playlist ",
                                    playlistFolder.path().generic_string(), " not taken in: the playlist ", name,
                                    " already exists");
            continue;
        }
        // Checked before the songs are walked, so a playlist that can't be used queues none of its
        // presets.
        std::unique_ptr<PlaylistFile> playlist = mLegacyPlaylistMaker(name, instrument);
        if (!playlist || !playlist->IsUsable())
            continue;
        for (const fs::directory_entry& songFolder : fs::directory_iterator(playlistFolder.path()))
        {
            if (!songFolder.is_directory(error))
                continue;
            const std::string songName = songFolder.path().filename().string();
            std::vector<std::pair<std::string, std::string>> entries;
            for (const fs::directory_entry& partFolder : fs::directory_iterator(songFolder.path()))
            {
                if (!partFolder.is_directory(error))
                    continue;
                const std::string partName = partFolder.path().filename().string();
                for (const fs::directory_entry& file : fs::directory_iterator(partFolder.path()))
                {
                    // Also true for a known, unchanged file, so a playlist whose presets are
                    // already in the table still gets its entries.
                    if (!ProcessPresetFileEntry(file, state))
                        continue;
                    // At home spelled under the playlist's folder, where the playlist looks for its
                    // entries; elsewhere the file's own path.
                    const fs::path entryPath = atHome ? playlist->GetFolder() / songName / partName / file.path().filename()
                                                      : file.path();
                    entries.emplace_back(partName, entryPath.generic_string());
                    // One preset per part: the first file accepted ends the search, and files that
                    // were refused before it are passed over.
                    break;
                }
            }
            // A song the playlist already holds is reused, so its presets are added to it rather
            // than to a second song of the same name.
            JsonData::Song* song = playlist->FindSong(songName);
            if (song == nullptr)
                song = playlist->AddSong(songName, -1);
            if (song != nullptr)
                playlist->AddFoundPresets(*song, entries);
        }
        state.playlists.push_back(std::move(playlist));
    }
}

// Decides what one file needs: nothing, an update or an insert. True means the file is a usable
// preset, queued or already up to date; CollectLegacyPlaylists relies on this to pick a part's
// preset. No row is written here.
bool PresetIndex::ProcessPresetFileEntry(const fs::directory_entry& entry, ScanState& state)
{
    std::error_code error;
    if (!entry.is_regular_file(error))
        return false;
    const std::string fileName = entry.path().filename().string();
    // Passes over hidden files such as ".DS_Store".
    if (fileName.size() >= 2 && fileName.front() == '.')
        return false;
    // The lookup compares text, so the path needs the same normalized form as the stored one.
    // Inserts store this very string, which lets the next scan find the row.
    const std::string path = PresetBrowserModel::NormalizePresetPath(entry.path().string());
    const std::uint64_t lastWrite = GetFileTimeSeconds(entry.path());

    const auto known = state.known.find(path);
    if (known != state.known.end())
    {
        std::uint64_t stored = 0;
        const std::string& text = known->second.first;
        const auto [end, parseError] = std::from_chars(text.data(), text.data() + text.size(), stored);
        // A row whose stamp is empty or not a number is left as it is, and its file is not read.
        if (parseError != std::errc() || text.empty())
            return false;
        // Equality rather than "newer than": a file replaced by an older copy is read again as
        // well. If 1000 is stored and the file now says 900, it is queued.
        if (stored == lastWrite)
            return true;
        ScannedPresetFile scanned;
        if (!CollectPresetFile(entry.path(), scanned.record, fileName, false, state))
        {
            // Drops the unreadable file from the caller's map. Its database row is not touched
            // here.
            state.known.erase(known);
            return false;
        }
        scanned.keyOrPath = known->second.second;
        scanned.lastWrite = TimeAfterRead(entry.path(), lastWrite);
        scanned.legacyPlaylist = state.legacyPlaylist;
        state.updates.push_back(std::move(scanned));
        return true;
    }

    ScannedPresetFile scanned;
    if (!CollectPresetFile(entry.path(), scanned.record, fileName, true, state))
        return false;
    scanned.keyOrPath = path;
    scanned.lastWrite = TimeAfterRead(entry.path(), lastWrite);
    scanned.legacyPlaylist = state.legacyPlaylist;
    state.inserts.push_back(std::move(scanned));
    return true;
}

// Reads one file's record and hands its names to the collector. A file that can't be read leaves
// the collector unchanged.
bool PresetIndex::CollectPresetFile(const fs::path& path, PresetDataId& record, const std::string& fileName, bool newFile,
                                    ScanState& state)
{
    // Around a legacy playlist's preset the folders are a song and a part, not a kind and a bank,
    // so the check against the file system is left out for it.
    const unsigned flags = state.legacyPlaylist ? kReadApplyFixes : (kReadCheckFileSystem | kReadApplyFixes);
    if (!PresetData::ReadPresetId(path, record, flags))
        return false;
    // Has to come before the collector sees the record, otherwise the substituted name would not
    // be stored and its key lookup would give 0. Known files keep an empty designer.
    if (newFile && record.soundDesigner.empty())
        record.soundDesigner = fileName;
    state.collector.Add(record, true);
    return true;
}

// Writes the collected names in one transaction. Callers run it before LoadKeyCaches and before
// opening their own transaction for the rows. Subtypes come after types because each subtype pair
// names its type.
void PresetIndex::StoreCollectedNames(const PresetTaxonomyCollector& collector)
{
    ScopedTransaction transaction(mModel.GetDatabase());
    mModel.AddInstrumentSet(collector.instruments);
    mModel.AddTypes(collector.types);
    mModel.AddLegacyTypes(collector.legacyTypes);
    mModel.AddSubtypes(collector.subtypes);
    mModel.AddSoundDesigners(collector.soundDesigners);
    mModel.AddArtists(collector.artists);
    mModel.AddPacks(collector.packs);
    AddCharacteristics(collector.characteristics);
    transaction.Commit();
}

void PresetIndex::AddCharacteristics(const std::map<std::string, std::set<std::string>>& characteristics)
{
    mModel.InsertCharacteristics(ToLists(characteristics));
}

// Maps each stored path to its time and key, both as text, which is the form
// ProcessPresetFileEntry compares files against. With kAnyInstrumentKey all instruments are
// covered.
void PresetIndex::FillPathsAndStamps(KnownPresetFiles& known, std::int32_t instrumentKey)
{
    SqlFragment statement("SELECT file_path, COALESCE(time_last_save, ''), key_id FROM Preset_Id");
    if (instrumentKey != kAnyInstrumentKey)
    {
        statement += " WHERE instrument_key = ?";
        statement.values.emplace_back(static_cast<std::int64_t>(instrumentKey));
    }
    // The lambda captures nothing so that it can serve as a plain function pointer; the map
    // therefore travels through the context argument. Returning 0 lets the query go on to the next
    // row.
    mModel.GetDatabase().execute(statement,
                                 [](void* context, int columns, char** texts, char**) {
                                     if (columns != 3)
                                         return 0;
                                     const std::string path = ToText(texts[0]);
                                     try
                                     {
                                         if (!path.empty())
                                             static_cast<KnownPresetFiles*>(context)->emplace(
                                                 path, std::make_pair(ToText(texts[1]), ToText(texts[2])));
                                     }
                                     catch (const std::exception&)
                                     {
                                         CLog::GetInstance().Log(
                                             kDatabaseCategory, CLog::kError,
                                             "[FillPathsAndStamps] Failed to get data for preset with file_path -> ", path);
                                     }
                                     return 0;
                                 },
                                 &known);
}

// Deletes the rows matching the filter whose files no longer exist. The rows are gathered first,
// so no DELETE runs while the SELECT is still delivering.
void PresetIndex::RemoveMissingPresets(const InstrumentFilter& instrumentFilter)
{
    SqlFragment statement(instrumentFilter.with +
                          "SELECT pi.key_id, pi.file_path FROM Preset_Id pi INNER JOIN Packs p ON p.key_id = pi.pack WHERE ");
    statement.Append(instrumentFilter.condition);
    statement += " ORDER BY pi.file_path";
    std::vector<std::pair<std::string, std::string>> rows;
    mModel.GetDatabase().execute(statement,
                                 [](void* context, int columns, char** texts, char**) {
                                     if (columns == 2)
                                         static_cast<std::vector<std::pair<std::string, std::string>>*>(context)
                                             ->emplace_back(ToText(texts[0]), ToText(texts[1]));
                                     return 0;
                                 },
                                 &rows);
    std::vector<std::int64_t> missing;
    for (const auto& [key, path] : rows)
    {
        std::error_code error;
        const fs::file_status status = fs::status(fs::path(path), error);
        // A path whose status can't be read is treated the same as a missing file.
        if (error || !fs::exists(status))
        {
            const SqlValue value = KeyValue(key);
            // Only keys that convert to an integer are deleted; others are skipped.
            if (std::holds_alternative<std::int64_t>(value))
                missing.push_back(std::get<std::int64_t>(value));
        }
    }
    // The clean-up follows the deletion so that it sees the table without these rows. The update
    // counter rises even when no file was missing.
    DeletePresetRows(missing);
    CleanUnusedEntries(true);
    IncrementUpdateCounter();
}

// Deletes in chunks to keep each statement's bound values limited: 1200 keys give statements of
// 500, 500 and 200. In the background no transaction is opened here.
void PresetIndex::DeletePresetRows(const std::vector<std::int64_t>& keys)
{
    if (keys.empty())
        return;
    std::optional<ScopedTransaction> transaction;
    if (!InBackground())
        transaction.emplace(mModel.GetDatabase());
    for (std::size_t start = 0; start < keys.size(); start += kKeysPerStatement)
    {
        const std::vector<std::int64_t> chunk(
            keys.begin() + static_cast<std::ptrdiff_t>(start),
            keys.begin() + static_cast<std::ptrdiff_t>(std::min(keys.size(), start + kKeysPerStatement)));
        SqlFragment remove("DELETE FROM Preset_Id WHERE key_id IN (");
        remove.Append(BuildPlaceholderList(chunk));
        remove += ")";
        mModel.GetDatabase().execute(remove);
    }
    if (transaction)
        transaction->Commit();
}

// Deletes factory rows whose path is not under any kind folder of the given root. Only the
// location counts: a file that still exists elsewhere loses its row as well.
void PresetIndex::RemoveFactoryPresetsOutside(const fs::path& root)
{
    std::vector<std::string> folders;
    std::error_code error;
    // The kind folders ("Factory", "User", ...) of every instrument folder, resolved.
    for (fs::directory_iterator it(root, error), end; !error && it != end; it.increment(error))
    {
        std::error_code inner;
        if (!it->is_directory(inner))
            continue;
        for (fs::directory_iterator kind(it->path(), inner), last; !inner && kind != last; kind.increment(inner))
            if (std::error_code check; kind->is_directory(check))
                folders.push_back(PresetBrowserModel::NormalizePresetPath(kind->path().string()) + "/");
    }
    if (error)
        return; // an unreadable root tells nothing about what moved
    std::vector<std::pair<std::string, std::string>> rows;
    mModel.GetDatabase().execute(
        "SELECT pi.key_id, pi.file_path FROM Preset_Id pi INNER JOIN Packs p ON p.key_id = pi.pack WHERE p.factory = 1",
        [](void* context, int columns, char** texts, char**) {
            if (columns == 2)
                static_cast<std::vector<std::pair<std::string, std::string>>*>(context)->emplace_back(ToText(texts[0]),
                                                                                                     ToText(texts[1]));
            return 0;
        },
        &rows);
    std::vector<std::int64_t> outside;
    for (const auto& [key, path] : rows)
    {
        // Comparing at position 0 makes this a prefix test, which works because the folders are
        // normalized in the way the scan normalizes stored paths.
        const bool inside = std::any_of(folders.begin(), folders.end(),
                                        [&path](const std::string& folder) { return path.rfind(folder, 0) == 0; });
        const SqlValue value = KeyValue(key);
        if (!inside && std::holds_alternative<std::int64_t>(value))
            outside.push_back(std::get<std::int64_t>(value));
    }
    if (outside.empty())
        return;
    CLog::GetInstance().Log(kDatabaseCategory, CLog::kNotice, "Removing ", outside.size(),
                            " factory presets no longer under the factory folders of ", root.string());
    DeletePresetRows(outside);
    CleanUnusedEntries(true);
}

void PresetIndex::RefreshRenamedAndUntypedPresets()
{
    RefreshRenamedAndUntypedPresets(RenamedInstruments());
}

// Works in two steps: it marks rows whose path still carries an instrument's former name, then
// reads again the files of rows lacking a type or subtype. The map goes from former to present
// name.
void PresetIndex::RefreshRenamedAndUntypedPresets(const std::map<std::string, std::string>& renamed)
{
    SqlFragment condition;
    for (const auto& [former, present] : renamed)
    {
        std::uint32_t key = 0;
        // Key 0 doubles as "not found yet", so the search runs until an id above 0 matches, and
        // the key stays 0 when none does.
        for (std::uint32_t id = 0; id < 105 && key == 0; ++id)
            if (GetInstrumentName(id, true) == present)
                key = id;
        if (!condition.empty())
            condition += " OR ";
        // All three tests must hold: the present instrument's key, one of its factory banks, and
        // the former name in the path. For a former name "Old" the pattern is
        // "%preset/Old/Factory/%".
        condition.Append(SqlFragment("(instrument_key=? AND pack IN(SELECT key_id FROM Packs p WHERE p.name IN (",
                                     {static_cast<std::int64_t>(key)}));
        condition.Append(BuildPlaceholderList(FactoryBanksFor(static_cast<std::int32_t>(key))));
        condition.Append(SqlFragment(")) AND file_path LIKE ?) ", {"%preset/" + former + "/Factory/%"}));
    }
    if (!condition.empty())
    {
        SqlFragment update("UPDATE Preset_Id SET instrument_renamed = 1 WHERE ");
        update.Append(condition);
        mModel.GetDatabase().execute(update);
    }

    // One row awaiting a new read. The hidden flag is carried along because UpdatePresetFromFile
    // writes it again, and a fixed value would show presets that were hidden. The read flag lets
    // the second loop skip files that failed in the first.
    struct Entry
    {
        bool hidden = false;
        std::string path;
        std::string key;
        PresetDataId record;
        bool read = false;
    };
    std::vector<Entry> entries;
    mModel.GetDatabase().execute(
        "SELECT pi.key_id, pi.file_path, pi.hide_in_browser FROM Preset_Id pi  WHERE (pi.type_v2 = 0 OR pi.subtype_v2 = 0)",
        [](void* context, int columns, char** texts, char**) {
            if (columns >= 3 && texts[0] && texts[1] && texts[2])
            {
                Entry entry;
                entry.hidden = std::string(texts[2]) == "1";
                entry.path = texts[1];
                entry.key = texts[0];
                static_cast<std::vector<Entry>*>(context)->push_back(std::move(entry));
            }
            return 0;
        },
        &entries);
    if (entries.empty())
        return;

    PresetTaxonomyCollector collector;
    // All files are read before any row is written, since the names of the whole set must be
    // stored before the caches are loaded.
    for (Entry& entry : entries)
    {
        entry.read = PresetData::ReadPresetId(entry.path, entry.record, kReadCheckFileSystem | kReadApplyFixes);
        if (entry.read)
            collector.Add(entry.record, false);
    }
    StoreCollectedNames(collector);
    TaxonomyKeyCache cache = mModel.LoadKeyCaches();

    ScopedTransaction transaction(mModel.GetDatabase());
    int counter = 0;
    for (const Entry& entry : entries)
    {
        if (!entry.read)
            continue;
        std::error_code error;
        // Taken after the read, which may have rewritten the file. A missing file gets 0 here, as
        // asking for its time would throw.
        std::uint64_t time = 0;
        if (fs::exists(entry.path, error))
            time = GetFileTimeSeconds(entry.path);
        UpdatePresetFromFile(entry.record, entry.key, cache, time, entry.hidden);
        if (++counter == kFixupBatch)
        {
            transaction.CommitAndBegin();
            counter = 0;
        }
    }
    transaction.Commit();
}

// Overwrites an existing row with what the file says, including favorite, comment and metadata. An
// exception is logged and not passed on, so one bad record doesn't end the batch. No transaction
// is opened here; both callers in this code already hold one.
void PresetIndex::UpdatePresetFromFile(const PresetDataId& record, const std::string& key, TaxonomyKeyCache& cache,
                                       std::uint64_t time, bool hide)
{
    try
    {
        // Indexing adds a 0 entry for a name the cache lacks, which is why the cache is not const
        // here; such a name ends up as key 0.
        const std::int32_t pack = cache.banks[{record.pack, record.isFactory}];
        const std::int32_t designer = cache.soundDesigners[record.soundDesigner];
        const std::int32_t artist = cache.artists[record.artist];
        const std::int32_t type = cache.types[record.type];
        // Subtypes are looked up by name and type key, so the type must be resolved first: if the
        // type has key 7, the lookup is (subtype, 7).
        const std::int32_t subtype = cache.subtypes[{record.subtype, type}];
        const auto instrument = static_cast<std::uint32_t>(record.instrumentId);
        PresetRowUpdate update;
        update.presetKey = key;
        update.timeLastSave = time;
        update.soundDesignerKey = std::to_string(designer);
        update.typeV2Key = std::to_string(type);
        update.subtypeV2Key = std::to_string(subtype);
        update.packKey = std::to_string(pack);
        update.artistKey = std::to_string(artist);
        update.variationKey = std::to_string(mModel.GetOrAddVariationKey(record.instrumentVariation, instrument, false));
        update.mode = std::to_string(record.mode);
        update.favorite = record.isFavorite;
        update.updateFavorite = true;
        update.comment = record.comment;
        update.updateComment = true;
        update.hidden = hide;
        update.instrumentId = instrument;
        update.instrumentVersion = record.instrumentVersion;
        update.part1InstrumentId = static_cast<std::uint32_t>(record.instrumentPart1);
        update.part2InstrumentId = static_cast<std::uint32_t>(record.instrumentPart2);
        update.part1VariationKey = mModel.GetOrAddVariationKey(record.instrumentPart1VariationIdx, update.part1InstrumentId, false);
        update.part2VariationKey = mModel.GetOrAddVariationKey(record.instrumentPart2VariationIdx, update.part2InstrumentId, false);
        update.part1Version = record.instVersionPart1;
        update.part2Version = record.instVersionPart2;
        update.metadata = record.metadata;
        update.updateMetadata = true;
        mModel.UpdatePreset(update);
        // Links are stored by preset key apart from the row itself, so the update above doesn't
        // cover them.
        mModel.LinkPresetToCharacteristics(key, record.characteristics, cache.characteristics);
    }
    catch (const std::exception&)
    {
        CLog::GetInstance().Log(kDatabaseCategory, CLog::kError, "Error on updatePresetFromFile ", record.ToString());
    }
}

// Inserts a row using keys from the given cache and returns the new key. Names the cache lacks
// become 0, so they have to be stored and loaded beforehand.
std::uint32_t PresetIndex::AddPresetRow(const PresetDataId& record, const std::string& path, const TaxonomyKeyCache& cache,
                                        std::uint64_t time, bool useTransaction, bool hidden)
{
    std::optional<ScopedTransaction> transaction;
    if (useTransaction && !InBackground())
        transaction.emplace(mModel.GetDatabase());
    // Time 0 asks for the file's own time. Here a file that can't be read throws, while
    // AddPresetFromFile falls back to the current time.
    if (time == 0)
        time = GetFileTimeSeconds(path);
    PresetRowValues values;
    values.name = record.name;
    values.typeV2Key = Find(cache.types, record.type);
    values.subtypeV2Key = Find(cache.subtypes, std::make_pair(record.subtype, values.typeV2Key));
    values.instrumentId = static_cast<std::uint32_t>(record.instrumentId);
    values.soundDesignerKey = Find(cache.soundDesigners, record.soundDesigner);
    values.packKey = Find(cache.banks, std::make_pair(record.pack, record.isFactory));
    values.variationKey = mModel.GetOrAddVariationKey(record.instrumentVariation, values.instrumentId, false);
    values.filePath = path;
    values.comment = record.comment;
    values.timeLastSave = time;
    values.mode = record.mode;
    values.favorite = record.isFavorite;
    values.metadata = record.metadata;
    values.artistKey = Find(cache.artists, record.artist);
    values.hidden = hidden;
    values.part1InstrumentId = static_cast<std::uint32_t>(record.instrumentPart1);
    values.part2InstrumentId = static_cast<std::uint32_t>(record.instrumentPart2);
    values.part1VariationKey = mModel.GetOrAddVariationKey(record.instrumentPart1VariationIdx, values.part1InstrumentId, false);
    values.part2VariationKey = mModel.GetOrAddVariationKey(record.instrumentPart2VariationIdx, values.part2InstrumentId, false);
    values.instrumentVersion = record.instrumentVersion;
    values.part1Version = record.instVersionPart1;
    values.part2Version = record.instVersionPart2;
    values.legacyTypeKey = Find(cache.legacyTypes, record.legacyType);
    const std::int32_t key = mModel.AddPreset(values);
    // The links need the key that AddPreset has just returned, so they can only follow the insert.
    mModel.LinkPresetToCharacteristics(std::to_string(key), record.characteristics, cache.characteristics);
    if (transaction)
        transaction->Commit();
    return static_cast<std::uint32_t>(key);
}

// Adds a single preset without a prepared key cache: the model stores the record, and the
// characteristic keys are fetched from it afterwards. A caller that already holds a transaction
// passes false for ownTransaction.
std::int32_t PresetIndex::AddPresetFromFile(const PresetDataId& record, const std::string& path, std::uint64_t time,
                                            bool ownTransaction)
{
    std::optional<ScopedTransaction> transaction;
    if (ownTransaction && !InBackground())
        transaction.emplace(mModel.GetDatabase());
    if (time == 0)
    {
        try
        {
            time = GetFileTimeSeconds(path);
        }
        catch (const fs::filesystem_error&)
        {
            time = NowSeconds();
        }
    }
    const std::int32_t key = mModel.StorePresetRecord(record, path, time);
    mModel.LinkPresetToCharacteristics(std::to_string(key), record.characteristics, mModel.GetCharacteristicKeys());
    if (transaction)
        transaction->Commit();
    return key;
}

} // namespace Corvane::JuceCorvaneLib
