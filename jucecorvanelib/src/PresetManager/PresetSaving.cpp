/*
 * Saves, imports and exports presets and writes temporary preset files. SavePreset builds a record
 * from the live parameters and passes it to SavePresetFileAndUpdatePresetList, which converts a
 * copy, writes it and updates the browser; AddPresetsToDataBase sends each imported record through
 * the same method after making bank and preset names unique. The two share mBulkSave, which holds
 * back the browser refresh during an import. The temporary-file methods go through WriteTempPreset
 * instead and leave the browser's list alone. Much of the code also runs without a browser
 * controller and then skips the steps that need one.
 */
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"

#include "basictools/common/Paths.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetFiles.h"
#include "jucecorvanelib/src/Preset/TextValidation.h"

#include <algorithm>
#include <cctype>
#include <chrono>

namespace fs = std::filesystem;

namespace Corvane::JuceCorvaneLib
{

namespace
{
// Counted in bytes, not characters, and includes the number suffix that MakeUniquePackName
// appends.
constexpr std::size_t kMaxPackNameBytes = 24;

std::string ToLower(std::string text)
{
    // std::tolower is undefined for negative values other than EOF, which a plain char above 127
    // can be; hence the cast to unsigned char.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

/// The name without a trailing "_<digits>" (a name made only of such a suffix stays).
std::string StripNumberSuffix(const std::string& name)
{
    // Only the last underscore counts: "Bass_12" gives "Bass" and "A_1_2" gives "A_1", while
    // "Bass_", "_3" and "Bass_x" come back unchanged.
    const std::size_t underscore = name.rfind('_');
    if (underscore == std::string::npos || underscore == 0 || underscore + 1 >= name.size())
        return name;
    const bool digits = std::all_of(name.begin() + static_cast<std::ptrdiff_t>(underscore) + 1, name.end(),
                                    [](char c) { return c >= '0' && c <= '9'; });
    return digits ? name.substr(0, underscore) : name;
}
} // namespace

// Reports the first problem found: empty fields, then the reserved bank name, then the validity of
// the bank and preset names.
IPresetManager::SaveCheck IPresetManager::CheckPresetSaveInfo(const PresetDataId& id) const
{
    const auto missing = [](const char* message) { return SaveCheck{false, "Missing information", message}; };
    if (id.name.empty())
        return missing("Preset's name is mandatory");
    if (id.soundDesigner.empty())
        return missing("Author's name is mandatory");
    if (id.pack.empty())
        return missing("Bank's name is mandatory");
    if (id.type.empty())
        return missing("Type's name is mandatory");
    // Compared in lower case, so "Factory" and "FACTORY" are refused too; the message keeps the
    // spelling that was entered. Sound design mode may use the name.
    if (!IsSoundDesignMode() && ToLower(id.pack) == "factory")
        return {false, "Reserved bank name", id.pack + " is a reserved bank name"};
    if (const std::int32_t code = CheckNameValidity(id.pack); code != 0)
        return {false, "Action canceled", GetNameValidityMessage(code, "bank")};
    if (const std::int32_t code = CheckNameValidity(id.name); code != 0)
        return {false, "Action canceled", GetNameValidityMessage(code, "preset")};
    return {};
}

bool IPresetManager::SavePreset(PresetData& preset, std::int32_t slot, bool makeCurrent)
{
    CheckPresetParamWrapper();
    // The mode selects the parameters that the build below collects, so it has to come first.
    mPresetParamWrapper->SetPresetSaveMode();
    PresetData built;
    mPresetParamWrapper->BuildPresetFromParameters(built, static_cast<unsigned>(slot));
    // The build fills the record from the edited preset, so the identity to save under must be set
    // after it, and before the browser sees the record.
    built.id = preset.id;
    if (mBrowserController)
        mBrowserController->OnBeforePresetSave(built);
    if (!IsSoundDesignMode())
        built.id.artist.clear();
    built.parts = preset.parts;
    built.partParts = preset.partParts;

    // The callee converts and stamps its own copy, so `built` keeps its layout and can become the
    // current preset below.
    const SaveResult saved = SavePresetFileAndUpdatePresetList(built, static_cast<std::uint32_t>(slot), false,
                                                               makeCurrent ? 1 : 0);
    if (!saved.ok)
        return false;
    if (makeCurrent)
    {
        // Compared before SetCurrentPreset runs, while mEditedPreset still has the old identity.
        // Saving under the same name, bank and instrument makes no undo record.
        const bool identityChanged = built.id.name != mEditedPreset.id.name || built.id.pack != mEditedPreset.id.pack ||
                                     built.id.instrumentId != mEditedPreset.id.instrumentId;
        if (identityChanged)
            StartPresetUndoRecord(0);
        SetCurrentPreset(built, fs::u8path(saved.path), slot);
        if (identityChanged)
            FinishPresetUndoRecord();
    }
    return true;
}

IPresetManager::SaveResult IPresetManager::SavePresetFileAndUpdatePresetList(const PresetData& preset,
                                                                             std::uint32_t slot, bool keepVersions,
                                                                             int refreshMode)
{
    PresetData copy = preset;
    copy.id.isFactory = IsSoundDesignMode();
    // The slot is turned into a single preset first, so the two updates after it work on the
    // layout that gets written.
    copy.ConvertSonariumSlotToPluginSingle(slot, false);
    copy.UpdateVariationFromParameters();
    copy.UpdatePartHeaders();
    if (!keepVersions)
    {
        CheckPresetParamWrapper();
        mPresetParamWrapper->StampInstrumentVersions(copy);
    }

    SaveResult result;
    fs::path written;
    if (copy.id.playlistPreset != 0)
    {
        // A playlist preset goes back into the playlist's own copy of the current entry.
        // Without a current entry the path is empty, which the full-path save refuses.
        written = mBrowserController ? mBrowserController->GetCurrentPlaylistEntryPath() : fs::path();
        if (!copy.SaveToFileFromFullPath(written.string()))
        {
            CLOG("preset", CLog::kError, "could not save to file ", copy.id.ToString());
            return result;
        }
    }
    else
    {
        const fs::path folder =
            GetPresetsRoot() / GetInstrumentName(static_cast<std::uint32_t>(copy.id.instrumentId), true);
        // Tested with the factory path the preset would get. Clearing the flag sends both the save
        // and the path computed after it to the user's presets.
        if (copy.id.isFactory && IsInInstalledFactoryLibrary(copy.id.GetPresetPath(folder, true)))
        {
            CLOG("preset", CLog::kWarning, "The factory library is installed read-only: \"", copy.id.name,
                 "\" is saved to the user's presets instead");
            copy.id.isFactory = false;
        }
        if (!copy.SaveToFile(folder.string()))
        {
            CLOG("preset", CLog::kError, "could not save to file ", copy.id.ToString());
            return result;
        }
        written = copy.id.GetPresetPath(folder, copy.id.isFactory);
    }
    result.path = written.generic_string();
    if (mBrowserController)
        mBrowserController->AddOrUpdatePreset(copy.id, written);
    // During a bulk import the caller refreshes the filters once at the end. A successful save
    // clears the flag, so the caller has to set it again before each preset.
    if (!mBulkSave && mBrowserController)
    {
        mBrowserController->RefreshFilters(false);
        mBrowserController->RefreshResults(refreshMode);
    }
    mBulkSave = false;
    result.ok = true;
    return result;
}

void IPresetManager::AddPresetsToDataBase(std::vector<PresetData>& presets, bool keepVersions)
{
    if (presets.empty())
        return;
    // The first preset's bank stands for the whole list: all presets are saved under it. If one of
    // them already exists, the bank is renamed once for all, for example from "Pads" to "Pads_1".
    std::string bank = presets.front().id.pack;
    if (mBrowserController)
        for (const PresetData& preset : presets)
            if (mBrowserController->PresetExists(preset.id, false))
            {
                MakeUniquePackName(bank);
                break;
            }

    // A failure with the image is only logged; the presets are imported all the same.
    try
    {
        const fs::path images = Resources::GetInstance().GetPacksImagesFolder();
        const fs::path image = images / kBankImageFileName;
        std::error_code error;
        // symlink_status does not follow links, so a link counts as present even if its target is
        // gone, and the rename moves the link itself.
        if (fs::exists(fs::symlink_status(image, error)))
        {
            if (const std::optional<fs::path> target = BankImagePath(images, bank))
                fs::rename(image, *target);
            else
                CLOG("preset", CLog::kError, "could not rename bank png file to ", bank, ".png : not a file name");
        }
    }
    catch (const std::exception& e)
    {
        CLOG("preset", CLog::kError, "could not rename bank png file to ", bank, ".png ", e.what());
    }

    for (PresetData& preset : presets)
    {
        // The final bank has to be set before the name is looked up below.
        preset.id.pack = bank;
        PresetDataId probe = preset.id;
        if (mBrowserController && mBrowserController->PresetExists(probe, true))
            MakeUniquePresetName(preset.id);
        preset.id.isFactory = false;
        // Set in each round because a successful save clears it.
        mBulkSave = true;
        if (!SavePresetFileAndUpdatePresetList(preset, 0, keepVersions, 0).ok)
            CLOG("preset", CLog::kError, "Import : could not save to file ", preset.id.ToString());
    }
    // A failed save returns without clearing the flag, so it is cleared here; otherwise the next
    // ordinary save would skip its refresh.
    mBulkSave = false;
    if (mBrowserController)
        mBrowserController->RefreshFilters(true);
}

void IPresetManager::MakeUniquePresetName(PresetDataId& id) const
{
    if (!mBrowserController)
        return;
    // Numbering starts from the bare name: if "Bass_2" is taken, "Bass_1" is tried first, then
    // "Bass_2", "Bass_3" and so on until one is free. "Bass" itself is not tried, and a name that
    // is free at the start stays as it is.
    const std::string base = StripNumberSuffix(id.name);
    // A candidate must be unused both as a preset name and as a bank name.
    const auto taken = [this](const std::string& name) {
        return mBrowserController->PresetNameExists(name) || mBrowserController->PackNameExists(name);
    };
    for (int n = 1; taken(id.name); ++n)
        id.name = base + "_" + std::to_string(n);
}

void IPresetManager::MakeUniquePackName(std::string& name) const
{
    if (!mBrowserController)
        return;
    const std::string base = StripNumberSuffix(name);
    const auto taken = [this](const std::string& candidate) {
        return mBrowserController->PresetNameExists(candidate) || mBrowserController->PackNameExists(candidate);
    };
    for (int n = 1; taken(name); ++n)
    {
        const std::string suffix = "_" + std::to_string(n);
        // The base gives way to the suffix: "_1" leaves it 22 bytes and "_10" leaves 21, so the
        // result stays within 24. std::min keeps the unsigned subtraction from wrapping. A name
        // that was free from the start is not shortened.
        name = CutUtf8(base, kMaxPackNameBytes - std::min(suffix.size(), kMaxPackNameBytes)) + suffix;
    }
}

namespace
{

/// The bank images folder of bundles; none (logged) when the resources have none.
fs::path PackImagesFolderOrNone()
{
    try
    {
        return fs::u8path(Resources::GetInstance().GetPacksImagesFolder());
    }
    catch (const std::exception& e)
    {
        CLOG("preset", CLog::kInfo, "no pack images folder: ", e.what());
        return {};
    }
}

} // namespace

// The list is taken by value, so putting the live state into it does not change the caller's
// presets.
ExportResult IPresetManager::ExportPresets(const fs::path& target, std::vector<PresetData> presets)
{
    if (mPresetParamWrapper)
    {
        mPresetParamWrapper->SetPresetSaveMode();
        // The first preset with the edited preset's bank and name is replaced by a record built
        // from the live parameters, so unsaved edits are exported too. Without a wrapper the
        // records go out as given.
        for (PresetData& preset : presets)
            if (preset.id.pack == mEditedPreset.id.pack && preset.id.name == mEditedPreset.id.name)
            {
                PresetData live;
                mPresetParamWrapper->BuildPresetFromParameters(live, 0);
                preset = std::move(live);
                break;
            }
    }
    return Export(target, presets,
                  [this](PresetData& preset, std::vector<FileToExport>& files) { CollectExportFiles(preset, files, 0); },
                  PackImagesFolderOrNone());
}

bool IPresetManager::ImportPresets(const fs::path& file, std::vector<PresetData>& imported,
                                   std::vector<PresetDataId>& failed)
{
    // The presets root is always in the list; the browser's content folder joins it only if there
    // is a browser and the folder is not empty.
    std::vector<fs::path> roots{GetPresetsRoot()};
    if (mBrowserController)
        if (fs::path content = GetBrowserContentFolder(); !content.empty())
            roots.push_back(std::move(content));
    return Import(file, imported, failed,
                  [this](PresetData& preset, std::vector<FileToImport>& files) { CollectImportFiles(preset, files, 0); },
                  PackImagesFolderOrNone(), roots);
}

fs::path IPresetManager::GetTempPresetFolder() const
{
    fs::path root;
    if (mBrowserController)
        root = mBrowserController->GetPresetFolderPath();
    // Falls back to the general presets folder without a browser or when the browser names no
    // folder.
    if (root.empty())
        root = fs::path(GetPresetsFolder());
    return root / "tmp";
}

bool RemoveTempPresetFolder()
{
    std::error_code error;
    const auto removed = fs::remove_all(fs::path(GetPresetsFolder()) / "tmp", error);
    if (error)
        CLOG("preset", CLog::kError, "could not remove the temporary preset folder: ", error.message());
    // With an error code, remove_all returns the largest uintmax_t on failure and 0 if there was
    // nothing to remove; both give false.
    return removed != static_cast<std::uintmax_t>(-1) && removed > 0;
}

namespace
{
/// File name of a temporary preset that has no name (an instance started without a default preset);
/// the record in the file keeps its empty name.
constexpr const char* kUnnamedTempPresetFileName = "Unnamed";

/// Writes a preset below the temporary folder; `out` receives the path, "/" separators.
bool WriteTempPreset(const fs::path& folder, const std::string& pack, const std::string& presetName,
                     PresetData& preset, fs::path& out)
{
    const std::string name = presetName.empty() ? std::string(kUnnamedTempPresetFileName) : presetName;
    // Pack and name become a folder and a file name, so each must be a valid single path
    // component. An empty pack is allowed and puts the file directly into the folder.
    if (!IsSafePathComponent(name) || (!pack.empty() && !IsSafePathComponent(pack)))
    {
        CLOG("preset", CLog::kError, "can not write a temporary preset whose pack or name is no valid file name : ",
             preset.id.ToString());
        return false;
    }
    fs::path path = pack.empty() ? folder / fs::u8path(name) : folder / fs::u8path(pack) / fs::u8path(name);
    std::error_code error;
    // The error is not looked at here; without the folder the write below decides the result.
    fs::create_directories(path.parent_path(), error);
    out = fs::path(path.generic_string());
    return PresetData::WritePresetFile(path, preset);
}
} // namespace

bool IPresetManager::SaveParametersToPresetFile(fs::path& out)
{
    PresetData preset = BuildPresetFromParameters(0);
    return WriteTempPreset(GetTempPresetFolder(), "", preset.id.name, preset, out);
}

bool IPresetManager::SavePartAsPresetFile(fs::path& out, std::uint32_t slot)
{
    PresetData preset = BuildPresetFromParameters(slot);
    // The conversion comes before the name is read, so the file is named after the converted
    // record.
    preset.ConvertSonariumSlotToPluginSingle(slot, false);
    return WriteTempPreset(GetTempPresetFolder(), "", preset.id.name, preset, out);
}

bool IPresetManager::SavePresetDataToFile(fs::path& out, PresetData& preset)
{
    return WriteTempPreset(GetTempPresetFolder(), preset.id.pack, preset.id.name, preset, out);
}

bool IPresetManager::ExtractPartToPresetFile(fs::path& out, std::uint32_t slot, const fs::path& source,
                                             bool keepName)
{
    PresetData preset;
    if (!PresetData::ReadPresetFile(source, preset, 1))
        return false;
    // The pack and name used for the path are those left after the conversion; `keepName` is
    // passed on to it.
    preset.ConvertSonariumSlotToPluginSingle(slot, keepName);
    return WriteTempPreset(GetTempPresetFolder(), preset.id.pack, preset.id.name, preset, out);
}

PresetDataId PresetSaveAsHelper::BuildPresetToSave()
{
    // Works on a copy, so mSource keeps its flags and can be used for another save.
    PresetDataId result = mSource;
    result.timeLastSave = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
    if (mManager.IsSoundDesignMode())
    {
        CLog::GetInstance().Log("preset", CLog::kNotice, "Sound Design Mode : save into Factory");
        result.isFactory = true;
        return result;
    }
    result.isFactory = false;
    // Remembers which factory preset a user preset came from. For a source that is already a user
    // preset, the origin fields copied from it stay, so a copy of a copy still names the first
    // factory preset.
    if (mSource.isFactory)
    {
        result.originalFactory = true;
        result.originalPackName = mSource.pack;
        result.originalPresetName = mSource.name;
    }
    return result;
}

} // namespace Corvane::JuceCorvaneLib
