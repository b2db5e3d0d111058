// The in-app package of a pack: preset and sample copies by instrument, the pack's bundle and
// its recommendation data, in a folder named after the time of the run.

#include "jucecorvanelib/src/sounddesign/controller/SoundDesignerModeController.h"

#include "jucecorvanelib/src/sounddesign/controller/PackFiles.h"

#include "basictools/common/Paths.h"
#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetBundle.h"
#include "jucecorvanelib/src/Preset/PresetFiles.h"
#include "jucecorvanelib/src/PresetBrowser/PresetLibraryController.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/sounddesign/validator/PresetChecks.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::SoundDesignManager
{
namespace fs = std::filesystem;

namespace
{
// Issue code used both for a preset that cannot be read and for one that cannot be written back.
constexpr std::int32_t kUnreadablePreset = 43;

// A negative id gives an empty slug; cast to unsigned it would become a huge table index.
std::string Slug(std::int32_t instrument)
{
    return instrument >= 0 ? std::string(GetInstrumentInfo(static_cast<std::uint32_t>(instrument)).slug) : std::string();
}

/// YYYYMMDD_HHhmm.
std::string PackageFolderName(const std::tm& time)
{
    // tm_year counts from 1900 and tm_mon from 0, so a tm_mon of 0 prints as 01. Seconds are left
    // out: two runs within one minute get the same folder name.
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d_%02dh%02d", time.tm_year + 1900, time.tm_mon + 1, time.tm_mday,
                  time.tm_hour, time.tm_min);
    return text;
}

/// The slug of the instrument a sample belongs to: the instrument whose versioned display name
/// is the stem of `instrumentFolder`, else `fallback`'s.
std::string SampleSlug(const fs::path& instrumentFolder, std::int32_t fallback)
{
    const std::string stem = instrumentFolder.stem().string();
    // The first instrument with that name decides. A match on id 0 is treated like no match and
    // gives the fallback's slug.
    for (std::uint32_t id = 0; id < kInstrumentCount; ++id)
        if (GetInstrumentName(id, true) == stem)
            return id != 0 ? Slug(static_cast<std::int32_t>(id)) : Slug(fallback);
    return Slug(fallback);
}

/// Copies `source` into `folder` unless a file of that name is there already.
void CopyOnce(const fs::path& source, const fs::path& folder, const fs::path& name)
{
    // The existence test is needed because copy_file throws when the target is there. Other
    // failures throw filesystem_error too, which ExportToInApp catches around its loop.
    fs::create_directories(folder);
    const fs::path target = folder / name;
    if (!fs::exists(target))
        fs::copy_file(source, target);
}
} // namespace

// Copies each selected preset and its samples into a new package folder, then writes the bundle
// from the presets gathered on the way, then runs the recommendation step. The copying takes half
// of the progress and the bundle a quarter.
void SoundDesignerModeController::ExportToInApp()
{
    SetStatus(kStatusWarning, "Exporting to In App");
    const std::vector<PresetDataId> presets = GetSelectedPresets();
    mExportFolder = ReadExportFolder();
    const std::string pack = mCurrentPack;
    // The pack name becomes a folder name, so it is tested before anything is created on disk.
    if (!IsSafePathComponent(pack + "_InApp"))
    {
        mProgress.store(1.0);
        SetStatus(kStatusFailure, kCannotOpenFile);
        return;
    }
    const std::tm now = [this] {
        // A clock set in mLocalTime takes the place of the system time, which makes the folder
        // name predictable.
        if (mLocalTime)
            return mLocalTime();
        const std::time_t seconds = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
        std::tm local{};
        localtime_r(&seconds, &local);
        return local;
    }();

    PresetLibraryController& browser = RequireBrowser();
    const fs::path packages = fs::u8path(mExportFolder) / fs::u8path(pack + "_InApp");
    const fs::path package = packages / PackageFolderName(now);
    std::vector<PresetData> bundle;
    try
    {
        // Makes one level, so the export folder itself must exist already; otherwise this throws
        // and the run ends in the handler below. A packages folder left by an earlier run is no
        // error.
        fs::create_directory(packages);
        fs::create_directories(package);
        // With ten presets each one adds 0.05, and the loop comes to 0.5.
        const double share = presets.empty() ? 0.0 : 0.5 / static_cast<double>(presets.size());
        for (const PresetDataId& id : presets)
        {
            if (IsCancelRequested())
                return;
            const fs::path path = fs::u8path(browser.GetPresetFilePathOf(id, true));
            const std::string relative = id.GetPresetPath({}, id.isFactory).generic_string();
            PresetData preset;
            if (!PresetData::ReadPresetFile(path, preset, kReadApplyFixes))
            {
                // An unreadable preset is recorded as an issue and left out of both the copies and
                // the bundle; the run goes on.
                mErrors.AddIssueForPreset(kUnreadablePreset, relative, preset);
                continue;
            }
            // The conversion changes the preset in memory. The file on disk follows when it is
            // rewritten below.
            if (preset.id.instrumentId == kHostMultiInstrumentId && preset.id.mode == 0)
                preset.ConvertSonariumSlotToPluginSingle(1, false);
            // Files with archive version 8 or 9 are written back in place from the preset just
            // read. This has to come before the copy, which takes the file from disk.
            const int version = CheckArchiveHeader(mErrors, path.string());
            if ((version == 8 || version == 9) && !PresetData::WritePresetFile(path, preset))
            {
                mErrors.AddIssueForPreset(kUnreadablePreset, relative + " - write failed", preset);
                continue;
            }
            bundle.push_back(preset);
            // Presets are grouped by instrument slug. Of two with the same name and slug the first
            // copy stays, while both are in the bundle.
            CopyOnce(path, package / "presets" / Slug(preset.id.instrumentId), fs::u8path(preset.id.name));

            // Stays empty without a preset manager; then the preset is copied without samples.
            std::vector<FileToExport> files;
            if (mPresetManager != nullptr)
                mPresetManager->CollectExportFiles(preset, files, 1);
            for (const FileToExport& file : files)
            {
                // The instrument's sample folder is made before the source is looked at.
                const fs::path samples = package / "samples" / SampleSlug(file.thirdPath, preset.id.instrumentId);
                fs::create_directories(samples);
                if (!fs::exists(file.sourcePath))
                {
                    // Unlike an unreadable preset, a missing sample ends the whole run. What was
                    // copied so far stays in the package folder.
                    mProgress.store(1.0);
                    SetStatus(kStatusFailure, "Error ! The sample " + file.sourcePath.string() + " doesn't exist");
                    return;
                }
                CopyOnce(file.sourcePath, samples, file.sourcePath.filename());
            }
            AddProgress(share);
        }
    }
    catch (const fs::filesystem_error& error)
    {
        CLOG("common", CLog::kError, "Cannot make the in-app package ", package.string(), ": ", error.what());
        mProgress.store(1.0);
        SetStatus(kStatusFailure, "Error when writing the in-app package: " + std::string(error.what()));
        return;
    }

    const std::string& extension = browser.presetFileExtension;
    SetStatus(kStatusWarning, "Exporting to " + extension + "... (may take some time)");
    // Only the flag counts, for the packing step; the bundle's message is not shown.
    [[maybe_unused]] const ExportResult exported = Export(
        package / fs::u8path(pack + "." + extension), bundle,
        [this](PresetData& preset, std::vector<FileToExport>& files) {
            if (mPresetManager != nullptr)
                mPresetManager->CollectExportFiles(preset, files, 1);
        },
        {});
    // Brings the progress to 0.75 when no preset was left out: 0.5 from the loop and 0.25 here.
    AddProgress(0.25);
    if (IsCancelRequested())
    {
        mProgress.store(1.0);
        SetStatus(kStatusWarning, "...");
        return;
    }
    // Asked to fail, the recommendation step always does: the package is not packed.
    if (!GenerateRecommendationData(package, false, false, true, true))
    {
        SetStatus(kStatusFailure, "Error - Recommendation generation failed");
        return;
    }
}

} // namespace Corvane::JuceCorvaneLib::SoundDesignManager
