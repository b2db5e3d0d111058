/*
 * Applies edits to presets and banks both on disk and in the preset database: changing a preset's
 * information, copying and deleting presets, and creating, renaming and deleting banks. When
 * information changes, the checked file is written first, then the database row, then the tag
 * links, so a failed write leaves the row as it was. Deleting goes the other way, row first and
 * file second. Names that become part of a path are checked before any folder is touched, and a
 * refusal is logged. Operations on banks end by refreshing the smart filled controllers, the
 * filters and the results, in that order. Most failures are logged and reported as false, though
 * CreatePack can also throw.
 */
#include <algorithm>
#include <chrono>
#include <iomanip>
#include <optional>
#include <sstream>

#include "basictools/common/Paths.h"
#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetFiles.h"
#include "jucecorvanelib/src/Preset/PresetTaxonomy.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/PresetBrowser/IBrowserViews.h"
#include "jucecorvanelib/src/PresetBrowser/PresetLibraryController.h"
#include "jucecorvanelib/src/PresetBrowser/RowReaders.h"

namespace Corvane::JuceCorvaneLib
{
namespace fs = std::filesystem;

namespace
{
constexpr const char* kPresetCategory = "preset";

// Whole seconds since the epoch of the system clock, with fractions dropped. ChangePresetInfo uses
// it only when no editClock is set.
std::uint64_t NowSeconds()
{
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

bool Contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

void LogRemoveFailure(const fs::path& path, const std::error_code& error)
{
    std::ostringstream quoted;
    // The path is quoted with & as the escape character instead of a backslash, so Windows
    // separators stay readable. A path a"b&c is logged as "a&"b&&c".
    quoted << std::quoted(path.string(), '"', '&');
    CLog::GetInstance().Log(kPresetCategory, CLog::kError, "Failed to remove:`", quoted.str(), "` with error:`",
                            error.message(), "`");
}

/// Removes `path` when it exists (a folder only when empty, or everything with `all`).
void RemoveLogged(const fs::path& path, bool all)
{
    std::error_code error;
    // The link itself is examined, not its target, so a dangling link still counts as present and
    // is removed. A path whose status cannot be read counts as absent and returns without a log
    // entry.
    if (!fs::exists(fs::symlink_status(path, error)))
        return;
    if (all)
        fs::remove_all(path, error);
    else
        fs::remove(path, error);
    if (error)
        LogRemoveFailure(path, error);
}

/// Renames, falling back to copy and remove across file systems; throws on failure. A copy
/// that fails is taken away again, leaving `from` as it was.
void MoveAcross(const fs::path& from, const fs::path& to)
{
    std::error_code error;
    fs::rename(from, to, error);
    if (!error)
        return;
    // Only a move between file systems is worth a copy. Every other error, such as missing
    // permission, is thrown with both paths in it.
    if (error != std::errc::cross_device_link)
        throw fs::filesystem_error("rename", from, to, error);
    try
    {
        // Links are copied as links, so the copy does not pull in whatever they point to.
        fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    }
    catch (...)
    {
        std::error_code ignored;
        fs::remove_all(to, ignored);
        throw;
    }
    // The source goes only after the whole copy succeeded, so at every moment before that it is
    // still complete.
    fs::remove_all(from);
}

void RefuseLogged(const std::string& what, const std::string& name)
{
    CLog::GetInstance().Log(kPresetCategory, CLog::kError, what, " refused for the name \"", name,
                            "\": it cannot stand as one file or folder name");
}
} // namespace

namespace
{
/// What an info edit decided beside the preset's new record, for its row.
struct InfoEditOutcome
{
    // The default "0" clears the artist in the row. It stays when the edit clears the artist; in
    // every other case ApplyInfoEdit replaces it with a real key.
    std::string artistKey = "0";
    bool updateComment = false;
    bool bankChanged = false;
    bool hidden = false;
};

/// The preset key as the number every statement uses; logged when it is none.
std::optional<std::int32_t> ParsePresetKey(const std::string& presetKey)
{
    try
    {
        // std::stoi accepts leading blanks and stops at the first character that is no digit, so
        // "12x" gives 12. It throws for text without a number and for one too large for int, and
        // both end as nullopt.
        return std::stoi(presetKey);
    }
    catch (const std::exception& e)
    {
        CLog::GetInstance().Log("Preset", CLog::kError, "Failed to convert '", presetKey, "' to an int. ", e.what());
        return std::nullopt;
    }
}

/// A new name renames the file too; false (logged) for a name the checks refuse.
bool ApplyNameEdit(const PresetInfoEdit& edit, const PresetDataId& stored, PresetData& preset, std::string& fileName)
{
    // An empty or unchanged name means no renaming and counts as success, with fileName keeping
    // the old file's name. A new name is taken as the file name as it is, with nothing appended.
    if (!edit.name.empty() && edit.name != stored.name)
    {
        if (CheckNameValidity(edit.name) != kNameValid)
        {
            RefuseLogged("Renaming a preset", edit.name);
            return false;
        }
        fileName = edit.name;
        preset.id.name = edit.name;
    }
    return true;
}

/// The designer, artist, type, subtype, characteristics, time, comment and bank of the edit;
/// with several rows selected an empty artist or comment keeps the stored one.
InfoEditOutcome ApplyInfoEdit(const PresetInfoEdit& edit, const PresetDataId& stored, PresetData& preset,
                              std::size_t selected, bool characteristicsFromDatabase, std::uint64_t now,
                              PresetBrowserModel& model)
{
    InfoEditOutcome outcome;
    // An empty designer means not edited, so the one read from the file stays. The artist works
    // differently and has its own flag for clearing.
    if (!edit.soundDesigner.empty())
        preset.id.soundDesigner = edit.soundDesigner;
    if (edit.artistCleared)
    {
        preset.id.artist.clear();
    }
    else
    {
        // With three rows selected, an empty artist keeps each preset's stored one, since the
        // panel cannot show a common value. With one row selected, the empty text is the user's
        // choice, and the key becomes "0".
        preset.id.artist = edit.artist.empty() && selected >= 2 ? stored.artist : edit.artist;
        outcome.artistKey = std::to_string(model.GetOrAddArtistKey(preset.id.artist));
    }
    if (!edit.type.empty())
        preset.id.type = edit.type;
    // A type given with the key of its subtype row sets the subtype as given, none included.
    if (!edit.subtype.empty() || (!edit.type.empty() && !edit.subtypeKey.empty()))
        preset.id.subtype = edit.subtype;
    // On request the characteristics of the database row replace those read from the file, so the
    // rewritten file agrees with the database.
    if (characteristicsFromDatabase)
        preset.id.characteristics = stored.characteristics;
    preset.id.timeLastSave = now;
    // For a single preset the comment is taken even when empty, which is how a comment is deleted.
    // With several selected, an empty comment leaves both the file's and the row's as they are.
    if (selected <= 1 || !edit.comment.empty())
    {
        preset.id.comment = edit.comment;
        outcome.updateComment = true;
    }
    if (!edit.bank.empty() && edit.bank != preset.id.pack)
    {
        preset.id.pack = edit.bank;
        outcome.bankChanged = true;
    }
    // Either record can mark the preset as hidden, so an edit cannot make a hidden row visible.
    outcome.hidden = HiddenInBrowserFlag(preset.id) || HiddenInBrowserFlag(stored);
    return outcome;
}

/// Where the edited file goes: its bank's folder when the bank changed (hidden presets stay),
/// else beside the old file; none (logged) for a bank the folder checks refuse.
std::optional<fs::path> EditedPresetPath(PresetBrowserModel& model, const PresetInfoEdit& edit, const PresetData& preset,
                                         const fs::path& oldPath, const std::string& fileName,
                                         const InfoEditOutcome& outcome)
{
    // The usual case: the file stays in its folder, and only its name may differ. weakly_canonical
    // is used because the target need not exist yet.
    if (!outcome.bankChanged || outcome.hidden)
        return fs::weakly_canonical(oldPath.parent_path() / fileName);
    // The folder is made of instrument, Factory or User, and bank, each checked as a part below
    // the presets root. isFactory must be final by now, and ChangePresetInfo sets it before the
    // edit is applied.
    const auto folder =
        JoinUnderRoot(model.GetPresetsFolder(), {GetInstrumentName(static_cast<std::uint32_t>(preset.id.instrumentId), true),
                                                preset.id.isFactory ? "Factory" : "User", edit.bank});
    if (!folder)
    {
        RefuseLogged("Moving a preset", edit.bank);
        return std::nullopt;
    }
    try
    {
        fs::create_directories(*folder);
    }
    catch (const std::exception& e)
    {
        // A failure to create the folder is only logged, and the path is still returned; the write
        // that follows decides whether the edit succeeds.
        CLog::GetInstance().Log(kPresetCategory, CLog::kError, e.what());
    }
    return *folder / fileName;
}

/// Writes the edited preset at `target`; a move refuses another file there and removes the old
/// file only once the new one is written.
bool WriteEditedPreset(const fs::path& target, const fs::path& oldPath, PresetData& preset, bool moves)
{
    std::error_code error;
    if (moves && fs::exists(fs::symlink_status(target, error)) && !fs::equivalent(target, oldPath, error))
    {
        CLog::GetInstance().Log(kPresetCategory, CLog::kError, "Cannot move the preset to ", target.generic_string(),
                                ": another file is there");
        return false;
    }
    // The checked writer reads the new file back before it counts; only then the old one goes.
    if (!PresetData::WritePresetFile(target, preset))
        return false;
    if (moves)
    {
        fs::remove(oldPath, error);
        // A leftover old file is logged but does not undo the edit, because the new file is
        // already complete.
        if (error)
            CLog::GetInstance().Log(kPresetCategory, CLog::kError, "Cannot remove ", oldPath.generic_string(), ": ",
                                    error.message());
    }
    return true;
}

/// The row of the edited preset. Type, subtype and bank take the key texts the edit carries
/// (the information panel sends the key of every name it sends); an empty key keeps the row's.
PresetRowUpdate MakeEditedRow(PresetBrowserModel& model, const PresetInfoEdit& edit, const PresetData& preset,
                              const InfoEditOutcome& outcome)
{
    PresetRowUpdate update;
    update.favorite = edit.favorite == "1";
    update.comment = edit.comment;
    update.mode = std::to_string(preset.id.mode);
    // These keys come from the edit rather than from a lookup by name, so an edit that leaves them
    // empty changes neither type, subtype nor bank in the row.
    update.typeV2Key = edit.typeKey;
    update.subtypeV2Key = edit.subtypeKey;
    update.packKey = edit.bankKey;
    update.artistKey = outcome.artistKey;
    update.variationKey = edit.variationKey;
    update.name = preset.id.name;
    update.updateComment = outcome.updateComment;
    update.hidden = outcome.hidden;
    update.instrumentId = static_cast<std::uint32_t>(preset.id.instrumentId);
    update.instrumentVersion = preset.id.instrumentVersion;
    update.part1InstrumentId = static_cast<std::uint32_t>(preset.id.instrumentPart1);
    update.part2InstrumentId = static_cast<std::uint32_t>(preset.id.instrumentPart2);
    // The variation keys of the parts are only looked up, never created; a part without a stored
    // variation gets 0.
    update.part1VariationKey =
        model.GetOrAddVariationKey(preset.id.instrumentPart1VariationIdx, update.part1InstrumentId, false);
    update.part2VariationKey =
        model.GetOrAddVariationKey(preset.id.instrumentPart2VariationIdx, update.part2InstrumentId, false);
    update.part1Version = preset.id.instVersionPart1;
    update.part2Version = preset.id.instVersionPart2;
    return update;
}
} // namespace

// Changes one preset in its file and its row. Checks come first, then the new file is written,
// then the current preset, the row and the tag links follow. Exceptions from any step end in the
// catch at the bottom, which logs them and returns false.
bool PresetLibraryController::ChangePresetInfo(const PresetInfoEdit& edit, const std::string& presetKey,
                                               bool characteristicsFromDatabase)
{
    const std::optional<std::int32_t> key = ParsePresetKey(presetKey);
    if (!key)
        return false;
    // The parsed key is the one every statement uses.
    const std::string keyText = std::to_string(*key);
    try
    {
        PresetBrowserModel& model = GetModel();
        PresetDataId stored;
        std::string storedPath;
        if (!ReadStoredRecord(keyText, stored, storedPath))
        {
            CLog::GetInstance().Log("Preset", CLog::kError, "No preset with key ", keyText);
            return false;
        }
        // canonical throws when the file no longer exists, which the catch below turns into a log
        // entry and false. The resolved path is also what makes the text comparisons further down
        // meaningful.
        const fs::path oldPath = fs::canonical(storedPath);
        const std::int32_t designerKey =
            model.GetOrAddSoundDesignerKey(edit.soundDesigner.empty() ? stored.soundDesigner : edit.soundDesigner);

        if (IsInInstalledFactoryLibrary(oldPath))
        {
            CLog::GetInstance().Log(kPresetCategory, CLog::kNotice, "The factory preset ", oldPath.generic_string(),
                                    " is installed read-only: its information is not changed");
            return false;
        }
        PresetData preset;
        if (!PresetData::ReadPresetFile(oldPath, preset, kReadCheckFileSystem))
        {
            CLog::GetInstance().Log("Preset", CLog::kError, "Error Can't read preset File ", oldPath.generic_string());
            return false;
        }
        // In sound design mode the preset is treated as a factory one from here on, so a change of
        // bank puts it below Factory instead of User.
        IPresetManager* manager = GetPresetManager();
        if (manager && manager->IsSoundDesignMode())
            preset.id.isFactory = true;
        // A hidden preset is a playlist's copy: current when it is the live playlist's current entry.
        bool isCurrent = false;
        if (HiddenInBrowserFlag(stored) || HiddenInBrowserFlag(preset.id))
        {
            if (IsLivePlaylistActive())
            {
                const PlaylistPresetInfo entry = GetPlaylistController()->GetCurrentEntryPreset();
                isCurrent = !entry.filePath.empty() &&
                            fs::u8path(entry.filePath).generic_string() == oldPath.generic_string();
            }
        }
        else
            isCurrent =
                !model.currentPath.empty() && PathToGenericString(model.currentPath, false) == oldPath.generic_string();

        std::string fileName = oldPath.filename().string();
        if (!ApplyNameEdit(edit, stored, preset, fileName))
            return false;
        // The number of selected rows decides what empty fields mean in ApplyInfoEdit, and whether
        // the favorite is written further down.
        const std::size_t selected = CountSelectedRows();
        const InfoEditOutcome outcome =
            ApplyInfoEdit(edit, stored, preset, selected, characteristicsFromDatabase,
                          editClock ? editClock() : NowSeconds(), model);

        const std::optional<fs::path> target = EditedPresetPath(model, edit, preset, oldPath, fileName, outcome);
        if (!target)
            return false;
        // Both paths are normalised as text first, so mere differences such as a "." part do not
        // pass for a move.
        const bool moves = target->lexically_normal() != oldPath.lexically_normal();
        if (!WriteEditedPreset(*target, oldPath, preset, moves))
            return false;
        const std::string targetText = PresetBrowserModel::NormalizePresetPath(target->string());

        // The current preset is replaced before its row is updated, so the browser holds the new
        // record and path rather than the path of a file that may just have moved.
        if (isCurrent)
        {
            ResultRow row;
            row.preset = preset.id;
            row.presetKey = *key;
            row.filePath = targetText;
            model.SetCurrentPreset(row, targetText, -1);
            if (manager && GetBrowserView())
                manager->SetCurrentPresetData(preset.id, kProductInstrumentId);
        }
        std::uint64_t time = preset.id.timeLastSave;
        try
        {
            // The row takes the time of the written file, so it agrees with the disk. If that
            // cannot be read, the time set by the edit is kept.
            time = GetFileTimeSeconds(*target);
        }
        catch (const fs::filesystem_error&)
        {
        }

        PresetRowUpdate update = MakeEditedRow(model, edit, preset, outcome);
        update.presetKey = keyText;
        update.soundDesignerKey = std::to_string(designerKey);
        update.timeLastSave = time;
        update.filePath = targetText;
        // With several presets selected the favorite is left alone, since one value from the panel
        // would otherwise overwrite each preset's own.
        update.updateFavorite = selected <= 1;
        model.UpdatePreset(update);
        // Tag links are tied to the file path, so they have to follow a moved file from the old
        // normalised path to the new one.
        if (moves)
            MoveTagLinks({{PresetBrowserModel::NormalizePresetPath(oldPath.string()), targetText}});
        return true;
    }
    catch (const std::exception& e)
    {
        CLog::GetInstance().Log("Preset", CLog::kError, "Cannot change preset ", keyText, ": ", e.what());
        return false;
    }
}

// Works on its own copy of the preset, so the caller's keeps its bank. Returns false without
// writing when the bank already holds such a preset, so nothing is overwritten.
bool PresetLibraryController::CopyPresetToBank(PresetData preset, const std::string& bank)
{
    try
    {
        PresetBrowserModel& model = GetModel();
        preset.id.pack = bank;
        // A bank that is not among these listed names makes the copy a factory preset. Pack and
        // flag must both be set before the existence check and the path, which depend on them.
        preset.id.isFactory = !Contains(ListPackNames(1), bank);
        if (model.PresetExistsInPack(preset.id, true))
            return false;
        const auto path = GetSafePresetPath(
            model.GetPresetsFolder() / GetInstrumentName(static_cast<std::uint32_t>(preset.id.instrumentId), true), preset.id,
            preset.id.isFactory);
        if (!path)
        {
            RefuseLogged("Copying a preset", JoinPath({bank, preset.id.name}));
            return false;
        }
        std::error_code error;
        // The error is not looked at here, because a missing folder makes the write below fail,
        // and that is what returns false.
        fs::create_directories(path->parent_path(), error);
        if (!PresetData::WritePresetFile(*path, preset))
            return false;
        model.StorePresetRecord(preset.id, PresetBrowserModel::NormalizePresetPath(path->string()), NowSeconds());
        return true;
    }
    catch (const std::exception& e)
    {
        CLog::GetInstance().Log(kPresetCategory, CLog::kError, "Cannot copy a preset to ", bank, ": ", e.what());
        return false;
    }
}

// Copies as many presets as it can: a file that cannot be read is skipped, and a copy that fails
// does not stop the rest. The lists are refreshed once at the end rather than after every preset.
void PresetLibraryController::CopyPresetsToBank(const std::string& bank, const std::vector<std::string>& paths)
{
    for (const std::string& path : paths)
    {
        PresetData preset;
        if (!PresetData::ReadPresetFile(path, preset, kReadCheckFileSystem | kReadApplyFixes))
            continue;
        CopyPresetToBank(preset, bank);
    }
    UpdateSmartFilledControllers(true);
    RefreshActiveFilters();
    RefreshResults(true, true);
}

// Makes an empty user bank on disk and in the database. Returns false for a refused name and for a
// bank whose folder already exists, and throws when something other than a folder is in the way or
// the folder cannot be created.
bool PresetLibraryController::CreatePack(const std::string& name, fs::path& folder)
{
    const fs::path root = GetModel().GetPresetsFolder();
    // The folder is given to the caller before any check, so it is filled in for the false results
    // as well. It serves as information only; the work below uses the checked path.
    folder = root / GetProductInstrumentName() / "User" / name;
    const auto safe = CheckNameValidity(name) == kNameValid
                          ? JoinUnderRoot(root, {GetProductInstrumentName(), "User", name})
                          : std::nullopt;
    if (!safe)
    {
        RefuseLogged("Creating a bank", name);
        return false;
    }
    std::error_code error;
    const fs::file_status status = fs::symlink_status(*safe, error);
    // The entry itself is tested for existence and its target for being a folder. A link to a
    // folder passes, while a plain file or a dangling link throws.
    if (fs::exists(status) && !fs::is_directory(fs::status(*safe, error)))
        throw std::runtime_error("Cannot create pack: Path already exists and is not a directory");
    if (fs::is_directory(*safe, error))
        return false;
    fs::create_directories(*safe);
    GetModel().GetOrAddPackKey(name, false);
    UpdateSmartFilledControllers(true);
    RefreshActiveFilters();
    RefreshResults(true, true);
    return true;
}

// With a browser controller the model's presets folder is the root, otherwise the general one.
// Effects with a selected variation use that variation's name as the folder below Factory, and
// everything else uses a second Factory.
std::string PresetLibraryController::GetDefaultPresetFolder()
{
    IPresetManager* manager = GetPresetManager();
    const fs::path root = manager && manager->FindPresetBrowserController() ? GetModel().GetPresetsFolder()
                                                                            : fs::u8path(GetPresetsFolder());
    const fs::path base = root / GetProductInstrumentName() / "Factory";
    if (effectFlag && IsVariationSelected())
        return (base / GetSelectedVariationName() / GetDefaultBankName()).generic_string();
    return (base / "Factory" / GetDefaultBankName()).generic_string();
}

bool PresetLibraryController::DeletePreset(const std::string& presetKey, const std::string& path)
{
    try
    {
        // The path is checked before the row is removed, so a refused path leaves both the row and
        // the file in place.
        if (!IsUnderPresetsRoot(path))
            throw std::runtime_error("the file is not under the presets folder: " + path);
        GetModel().RemovePreset(presetKey, !IsBackgroundPopulationRunning());
        fs::remove(path);
        // True also when the file was already gone, because fs::remove reports that by its result
        // and not by an exception. A real failure throws filesystem_error, which is a
        // runtime_error and so reaches the catch below.
        return true;
    }
    catch (const std::runtime_error& e)
    {
        CLOG(kPresetCategory, CLog::kError, "Failed to remove preset ", presetKey, " with error : ", e.what());
        return false;
    }
}

// Deletes the selected presets and then selects the row that moved up into the old position, so
// the user can go on from there.
void PresetLibraryController::DeleteSelectedPresets()
{
    PresetBrowserModel& model = GetModel();
    std::int32_t index = model.currentIndex;
    // The paths are gathered before the first deletion, while the selected row numbers still match
    // the results.
    const std::vector<std::string> paths = model.GetFilePaths(model.selectedRows);
    if (paths.empty())
        return;
    for (const std::string& path : paths)
        DeletePreset(model.GetPresetKeyIdFromPath(path), path);
    RefreshResults(true, true);
    const auto count = static_cast<std::int32_t>(model.results.size());
    // If the last row was deleted, the index steps back by one. With five rows and index 4, four
    // remain, and row 3 is chosen. An index still outside the list selects and loads nothing.
    if (index == count)
        --index;
    if (index >= 0 && index < count)
    {
        if (IPresetBrowserView* view = GetBrowserView())
            view->ShowSelectedRow(index, IsSelectionNotifyEnabled());
        LoadResultAt(index);
    }
}

// Removes the bank's presets first and then what surrounds them: description, image, shared
// folder, bank folders and finally the pack row. The order matters, because the bank folders are
// only removed when empty and the pack row only when no preset refers to it.
void PresetLibraryController::DeletePackFiles(const std::string& bank, std::int32_t instrument)
{
    if (!IsSafePathComponent(bank))
    {
        RefuseLogged("Deleting a bank", bank);
        return;
    }
    PresetBrowserModel& model = GetModel();
    const fs::path root = model.GetPresetsFolder();
    std::vector<std::string> instrumentFolders;
    for (const BankRow& row : ListBankPresets(bank, false))
    {
        // kHostMultiInstrumentId takes in the presets of every instrument; any other value limits
        // the deletion to that one.
        if (instrument != kHostMultiInstrumentId && row.instrument != instrument)
            continue;
        const std::string folder = GetInstrumentName(static_cast<std::uint32_t>(row.instrument), true);
        // Remembers each instrument folder once, so that only folders which held listed presets
        // are looked at below.
        if (!Contains(instrumentFolders, folder))
            instrumentFolders.push_back(folder);
        DeletePreset(row.key, row.path);
    }
    if (const auto description = JoinUnderRoot(root, {bank + ".json"}))
        RemoveLogged(*description, false);
    if (const auto image = GetBankImagePath(bank))
    {
        // The callback runs while the image still exists, so whoever uses it can let go before the
        // file disappears.
        if (onBankImageRemoved)
            onBankImageRemoved(image->generic_string());
        RemoveLogged(*image, false);
    }
    // The shared folder lies beside the presets folder, not inside it, and is removed with all its
    // contents.
    if (const auto shared = JoinUnderRoot(root.parent_path() / kSharedFolder, {bank}))
        RemoveLogged(*shared, true);
    for (const std::string& folder : instrumentFolders)
        for (const char* kind : {"Factory", "User"})
            if (const auto path = JoinUnderRoot(root, {folder, kind, bank}))
                RemoveLogged(*path, false);
    // A pack row that some preset still refers to stays, for instance when the presets of another
    // instrument were not part of this deletion.
    model.GetDatabase().execute(
        SqlFragment("DELETE FROM Packs WHERE name = ? AND key_id NOT IN (SELECT pack FROM Preset_Id)", {bank}));
}

bool PresetLibraryController::DeleteBank(const std::string& bank)
{
    if (IsMainFactoryBank(bank))
        return false;
    if (!IsSafePathComponent(bank))
    {
        RefuseLogged("Deleting a bank", bank);
        return false;
    }
    if (!Contains(ListPackNames(2), bank))
        return false;
    try
    {
        DeletePackFiles(bank, kProductInstrumentId);
    }
    catch (const std::exception& e)
    {
        // A failure part way is only logged. The cleanup and the refresh below still run, so the
        // lists show what is really left.
        CLog::GetInstance().Log(kPresetCategory, CLog::kError, "Failed to delete pack:`", bank, "` with error:`", e.what(),
                                "`");
    }
    mIndex.CleanUnusedEntries(true);
    UpdateSmartFilledControllers(true);
    RefreshActiveFilters();
    RefreshResults(true, true);
    return true;
}

// Renames a bank in steps: plan all folder moves, carry them out with a way back, rename the
// image, then update the preset paths, the pack and the tag links. The database is not touched
// until every folder has moved. Failures are thrown to RenameBank.
void PresetLibraryController::MoveBankFiles(const std::string& oldName, const std::string& newName)
{
    PresetBrowserModel& model = GetModel();
    const fs::path root = model.GetPresetsFolder();
    if (root.empty())
        return;
    if (!IsSafePathComponent(oldName) || !IsSafePathComponent(newName))
        throw std::runtime_error("a bank name cannot stand as one folder name");

    // Every instrument's user folder of the bank moves whole, hidden presets and unreadable
    // files with it (a move driven by the listed rows would leave those behind under a name no
    // bank has any more). Either every folder moves or, on a failure, the moved ones go back.
    struct FolderMove
    {
        fs::path from;
        fs::path to;
    };
    std::vector<FolderMove> plan;
    std::vector<fs::path> instruments;
    for (const fs::directory_entry& instrument : fs::directory_iterator(root))
    {
        std::error_code error;
        if (instrument.is_directory(error))
            instruments.push_back(instrument.path().filename());
    }
    // A directory iterator gives no fixed order, so sorting makes the order of moves the same on
    // every run.
    std::sort(instruments.begin(), instruments.end());
    for (const fs::path& instrument : instruments)
    {
        const auto from = JoinUnderRoot(root, {instrument.string(), "User", oldName});
        const auto to = JoinUnderRoot(root, {instrument.string(), "User", newName});
        std::error_code error;
        // Instruments that have no user folder for this bank are simply left out of the plan.
        if (!from || !to || !fs::is_directory(*from, error))
            continue;
        // An empty folder at the target is acceptable, but any content there stops the rename. As
        // this happens while planning, nothing has been moved yet.
        if (fs::exists(fs::symlink_status(*to, error)) && !(fs::is_directory(*to, error) && fs::is_empty(*to, error)))
            throw fs::filesystem_error("rename", *from, *to, std::make_error_code(std::errc::directory_not_empty));
        plan.push_back({*from, *to});
    }
    // A moveBankFolder function, when set, replaces the real move, both on the way there and on
    // the way back.
    const auto move = [this](const fs::path& from, const fs::path& to) {
        if (moveBankFolder)
            moveBankFolder(from, to);
        else
            MoveAcross(from, to);
    };
    // Counts the completed moves and lives outside the try so the handler can use it. If the third
    // move fails, moved is 2, and entries 1 and 0 are taken back in that order.
    std::size_t moved = 0;
    try
    {
        for (; moved < plan.size(); ++moved)
            move(plan[moved].from, plan[moved].to);
    }
    catch (...)
    {
        while (moved > 0)
        {
            --moved;
            // Each way back has its own try, so one folder that cannot return does not keep the
            // others from returning. The first error is then thrown on.
            try
            {
                move(plan[moved].to, plan[moved].from);
            }
            catch (const std::exception& e)
            {
                CLog::GetInstance().Log(kPresetCategory, CLog::kError, "Cannot move the bank folder ",
                                        plan[moved].to.string(), " back: ", e.what());
            }
        }
        throw;
    }

    try
    {
        const auto oldImage = GetBankImagePath(oldName);
        const auto newImage = GetBankImagePath(newName);
        std::error_code error;
        // The image is optional: a missing one is passed over, and a failed rename is only logged,
        // since the folders have already moved.
        if (oldImage && newImage && fs::exists(*oldImage, error))
            fs::rename(*oldImage, *newImage);
    }
    catch (const std::exception& e)
    {
        CLog::GetInstance().Log(kPresetCategory, CLog::kDebug, "No image found for this preset bank. error : ", e.what());
    }

    std::vector<std::pair<std::string, std::string>> moves;
    for (const FolderMove& folder : plan)
    {
        // The closing slash keeps similar names apart: the prefix for Bass does not match a path
        // in Bass 2.
        const std::string prefix = PresetBrowserModel::NormalizePresetPath(folder.from.string()) + "/";
        std::string upper = prefix;
        // The character after the slash is 0, so the range from ".../Bass/" up to ".../Bass0"
        // holds exactly the paths that begin with the prefix when compared byte by byte. Unlike
        // LIKE, this needs no escaping of % or _ in names.
        upper.back() = '/' + 1;
        // The paths are collected first, so the rows are not changed while the select is still
        // reading them.
        std::vector<std::string> paths;
        model.GetDatabase().execute(
            SqlFragment("SELECT file_path FROM Preset_Id WHERE file_path >= ? AND file_path < ?", {prefix, upper}),
            CollectFirstColumn, &paths);
        const std::string newPrefix = PresetBrowserModel::NormalizePresetPath(folder.to.string()) + "/";
        for (const std::string& path : paths)
        {
            // Only the part below the bank folder is kept: ".../User/Old/Pad" becomes
            // ".../User/New/Pad".
            const std::string target = newPrefix + path.substr(prefix.size());
            // The check against the file system rewrites the bank name stored in the file.
            PresetData preset;
            PresetData::ReadPresetFile(target, preset, kReadCheckFileSystem);
            model.ChangePresetPath(path, target);
            moves.emplace_back(path, target);
        }
    }
    // The pack is renamed after the preset paths, and the tag links follow last with the full list
    // of old and new paths.
    model.RenamePack(oldName, newName);
    MoveTagLinks(moves);
}

// Checks everything that can be checked without touching the disk, then leaves the work to
// MoveBankFiles. The main factory bank and the library's factory bank are never renamed.
bool PresetLibraryController::RenameBank(const std::string& oldName, const std::string& newName)
{
    if (IsMainFactoryBank(oldName) || oldName == kLibraryFactoryBankName)
        return false;
    if (!IsSafePathComponent(oldName) || CheckNameValidity(newName) != kNameValid)
    {
        // The log names the old name when that is the one refused, otherwise the new one.
        RefuseLogged("Renaming a bank", IsSafePathComponent(oldName) ? newName : oldName);
        return false;
    }
    const std::vector<std::string> names = ListPackNames(1);
    // The old name must be listed and the new one must not be, so two banks cannot be merged by
    // renaming. The comparison is exact, so names that differ only in case count as different.
    if (!Contains(names, oldName) || Contains(names, newName))
        return false;
    try
    {
        MoveBankFiles(oldName, newName);
    }
    catch (const std::exception& e)
    {
        CLog::GetInstance().Log(kPresetCategory, CLog::kError, "Failed to rename bank:`", oldName, "` to `", newName,
                                "` with error:`", e.what(), "`");
        return false;
    }
    UpdateSmartFilledControllers(true);
    RefreshActiveFilters();
    RefreshResults(true, true);
    return true;
}

} // namespace Corvane::JuceCorvaneLib
