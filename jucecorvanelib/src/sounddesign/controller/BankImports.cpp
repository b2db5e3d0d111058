// Bundles made by the preset export imported as a factory bank or as the factory default
// preset.

#include "jucecorvanelib/src/sounddesign/controller/SoundDesignerModeController.h"

#include "jucecorvanelib/src/sounddesign/controller/PackFiles.h"
#include "jucecorvanelib/src/sounddesign/controller/SampleChecks.h"

#include "basictools/common/Paths.h"
#include "basictools/common/StringUtils.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/Samples/SampleHelper.h"

#include <exception>
#include <filesystem>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::SoundDesignManager
{
namespace fs = std::filesystem;

namespace
{
/// Where a factory preset of `id` is stored below the presets root.
fs::path FactoryPresetPath(const fs::path& presetsRoot, const PresetDataId& id)
{
    // The instrument's versioned display name is the first folder below the root; u8path takes its
    // bytes as UTF-8.
    return id.GetPresetPath(presetsRoot / fs::u8path(GetInstrumentName(static_cast<std::uint32_t>(id.instrumentId), true)),
                            true);
}

// True when the name, the pack and the instrument name can each stand as one path component. Both
// imports test this before FactoryPresetPath builds a path from the same id.
bool HasSafeNames(const PresetDataId& id)
{
    return IsSafePathComponent(id.name) && IsSafePathComponent(id.pack) &&
           IsSafePathComponent(GetInstrumentName(static_cast<std::uint32_t>(id.instrumentId), true));
}
} // namespace

// Reads the bundle at mImportFilePath and adds its presets to the database, both in one
// message-thread job. On false the failure status is already set, so callers just return. With
// `refuseEmpty` a readable bundle without presets also counts as a failure.
bool SoundDesignerModeController::ImportBundle(std::vector<PresetData>& imported, bool refuseEmpty)
{
    if (mPresetManager == nullptr)
    {
        SetStatus(kStatusFailure, kCannotOpenFile);
        return false;
    }
    // Stays false unless the job runs and the reading succeeds; `ran` tells separately whether the
    // job was run at all. Both are needed for success.
    bool read = false;
    const bool ran = RunOnMessageThread([&] {
        std::vector<PresetDataId> failed;
        try
        {
            read = mPresetManager->ImportPresets(fs::u8path(mImportFilePath), imported, failed);
        }
        catch (const std::exception& error)
        {
            CLOG("common", CLog::kError, "Cannot import ", mImportFilePath, ": ", error.what());
            // A throw can leave presets from before the error in the list; they are dropped, and
            // with `read` false nothing reaches the database.
            imported.clear();
            read = false;
        }
        if (read)
            mPresetManager->AddPresetsToDataBase(imported, true);
    });
    // A file the zip reader takes without entries holds no preset.
    if (ran && read && (!refuseEmpty || !imported.empty()))
        return true;
    SetStatus(kStatusFailure, kCannotOpenFile);
    return false;
}

// Imports the bundle, then for each preset checks the samples, rewrites the id as a factory preset
// of mImportBankName and writes the file. A bad name or a failed write is counted and the loop
// goes on; a slot that cannot be converted, a cancel request or a filesystem error ends the run,
// and files written before that stay.
void SoundDesignerModeController::ImportAsFactory()
{
    SetStatus(kStatusInProgress, "Importing as factory bank " + mImportBankName);
    std::vector<PresetData> imported;
    // Nothing imported is no success here.
    if (!ImportBundle(imported, true))
        return;
    const fs::path root = mPresetManager->GetPresetsRoot();
    const std::string module = mModulePath.empty() ? GetDyLibFullPath() : mModulePath;
    bool missing = false;
    std::vector<std::string> skipped;
    std::size_t failedWrites = 0;
    // Progress for one preset: a bundle of four adds 0.25 each time.
    const double share = imported.empty() ? 0.0 : 1.0 / static_cast<double>(imported.size());
    try
    {
        for (PresetData& preset : imported)
        {
            // Returns whether the check changed the preset, which decides below if a slot is put
            // back. Missing samples go into the outer `missing` flag, which gathers over all
            // presets. An instrument without a sample helper is left unchecked and reported as
            // unchanged.
            const auto check = [&](PresetData& target) {
                SampleHelper helper;
                if (!GetSampleHelper(static_cast<std::uint32_t>(target.id.instrumentId), helper, module))
                    return false;
                const SampleFolders folders =
                    GetSampleFolders(target.id.instrumentId, module, mResourcesFolder);
                bool changed = false;
                if (!CheckPresetSamples(target, changed, helper, folders, mAudioSampleCodec).empty())
                    missing = true;
                return changed;
            };
            if (preset.id.instrumentId == kHostMultiInstrumentId)
            {
                // A multi holds its sounds in slots 1 and 2. Each is converted into a single
                // preset on a copy, because the samples are checked per instrument, and goes back
                // into the multi when the check changed it.
                for (std::uint32_t part = 1; part <= 2; ++part)
                {
                    PresetData single = preset;
                    if (!single.ConvertSonariumSlotToPluginSingle(part, false))
                    {
                        SetStatus(kStatusFailure,
                                  "Invalid Slot " + std::to_string(part) + "  for preset " + preset.id.name);
                        return;
                    }
                    if (check(single))
                        preset.ReplaceSonariumSlotWithPluginSingle(single, part);
                }
            }
            else
                check(preset);

            // The id is changed before the name test and the write, since both the path and the
            // stored preset take their values from it.
            preset.id.isFactory = true;
            preset.id.isFavorite = false;
            preset.id.pack = mImportBankName;
            if (!HasSafeNames(preset.id))
            {
                CLOG("common", CLog::kError, "Preset ", preset.id.name, " of bank ", preset.id.pack,
                     " cannot name a file; not imported");
                skipped.push_back(preset.id.name);
            }
            else if (!PresetData::WritePresetFile(FactoryPresetPath(root, preset.id), preset))
                ++failedWrites;
            // Asked after the write, so a cancel falls between two presets and the one in hand is
            // finished.
            if (IsCancelRequested())
            {
                mProgress.store(1.0);
                SetStatus(kStatusWarning, "Import cancelled");
                return;
            }
            AddProgress(share);
        }
    }
    catch (const fs::filesystem_error& error)
    {
        CLOG("sample", CLog::kError, "Cannot check the samples: ", error.what());
        mProgress.store(1.0);
        SetStatus(kStatusFailure, "Error when checking samples: " + std::string(error.what()));
        return;
    }
    // Failures outrank missing samples, and those outrank success. Two invalid names and one
    // failed write give "Import failed for 3 presets", with the two invalid names listed.
    if (!skipped.empty() || failedWrites != 0)
    {
        std::string text = "Import failed for " + std::to_string(skipped.size() + failedWrites) + " presets";
        if (!skipped.empty())
            text += " (invalid names: " + stlutils::join(", ", skipped.begin(), skipped.end()) + ")";
        SetStatus(kStatusFailure, text);
    }
    else if (missing)
        SetStatus(kStatusWarning, "Samples not found in imported presets, please check the logs");
    else
        SetStatus(kStatusSuccess, "Successfully imported as Factory");
}

// Stores the single preset of a bundle as its instrument's default. An empty bundle passes
// ImportBundle here, so that the count test below reports it with its own message.
void SoundDesignerModeController::ImportAsDefault()
{
    SetStatus(kStatusInProgress, "Importing as default bank " + mImportBankName);
    std::vector<PresetData> imported;
    if (!ImportBundle(imported, false))
        return;
    if (imported.size() != 1)
    {
        SetStatus(kStatusFailure, "Should have only one preset");
        return;
    }
    PresetData& preset = imported.front();
    // Fixed values replace the bundle's own name, pack and type; the instrument is kept and
    // decides the folder. They must be set before the path is built from the id.
    preset.id.isFactory = true;
    preset.id.isFavorite = false;
    preset.id.name = "Default";
    preset.id.pack = "Factory";
    preset.id.type = "Template";
    preset.id.subtype.clear();
    preset.id.characteristics.clear();
    if (HasSafeNames(preset.id) &&
        PresetData::WritePresetFile(FactoryPresetPath(mPresetManager->GetPresetsRoot(), preset.id), preset))
        SetStatus(kStatusSuccess, "Successfully imported as Default preset");
    else
        SetStatus(kStatusFailure, "Cannot write Default preset");
}

} // namespace Corvane::JuceCorvaneLib::SoundDesignManager
