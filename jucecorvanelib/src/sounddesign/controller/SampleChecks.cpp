/*
 * Compares the sample paths stored in a preset with two folder trees, the development tree's
 * factory samples and the installed samples, and repairs what it can. GetSampleFolders builds the
 * folder strings; CheckPresetSamples then takes one slot at a time, decodes its record, classifies
 * the path and empties the slot, repoints it or copies the file. Records change in memory only and
 * are flagged through `changed`, so storing the preset is left to the caller. A path that cannot
 * be resolved is added to the returned text and does not stop the loop.
 */
#include "jucecorvanelib/src/sounddesign/controller/SampleChecks.h"

#include "basictools/common/Paths.h"
#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace Corvane::JuceCorvaneLib::SoundDesignManager
{
namespace fs = std::filesystem;

namespace
{
constexpr int kMaxSamplePathBytes = 255;

bool IsFactorySamplePath(const std::string& path)
{
    // Only the first folder decides. Without a "/" the whole string is compared:
    // "Factory/Pads/a.wav" yields "Factory" and matches, while "Kick.wav" yields itself and counts
    // as a user sample.
    const std::string first = path.substr(0, path.find('/'));
    return first == "Factory" || first == "Corvane" || first == "RazururaVudazi";
}

/// The first file below `folder` named `name`.
std::optional<fs::path> FindFileNamed(const fs::path& folder, const fs::path& name)
{
    // The walk order is unspecified, so when several subfolders hold a file of this name,
    // whichever is met first wins.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().filename() == name)
            return entry.path();
    return std::nullopt;
}
} // namespace

SampleFolders GetSampleFolders(std::int32_t instrument, const std::string& modulePath, const std::string& resourcesFolder)
{
    std::string root = modulePath;
    for (int level = 0; level < 4; ++level)
        root = GetFolderFromPath(root);
    // A negative instrument is looked up as kInstrumentCount; a plain cast would turn -1 into
    // 4294967295.
    const auto id = static_cast<std::uint32_t>(instrument < 0 ? kInstrumentCount : static_cast<std::uint32_t>(instrument));
    const std::string name = GetInstrumentName(id, true);
    SampleFolders folders;
    folders.instrumentData = JoinPath({root, GetInstrumentInfo(id).codeName});
    // The closing "/" matters: CheckPresetSamples appends the stored relative path directly to
    // this string and to `installed`.
    folders.factory = folders.instrumentData + "/data/sample/" + name + "/";
    folders.installed = GetFolderFromPath(resourcesFolder) + "/sample/" + name + "/";
    return folders;
}

std::string CheckPresetSamples(PresetData& preset, bool& changed, const SampleHelper& helper,
                               const SampleFolders& folders, const AudioSampleCodec& codec)
{
    changed = false;
    std::string report;
    // Without both codec functions and both development folders nothing is checked, and the empty
    // report reads the same as a preset without problems.
    if (!codec.decode || !codec.encode || !fs::is_directory(fs::u8path(folders.instrumentData)) ||
        !fs::is_directory(fs::u8path(folders.factory)))
        return report;
    const std::string& name = preset.id.name;
    for (const auto& [key, preview] : helper.samples)
    {
        const auto stored = preset.textValues.AsMap().find(key);
        if (stored == preset.textValues.AsMap().end())
            continue;
        AudioSampleFields sample = codec.decode(stored->second);
        const std::string h = sample.path;
        if (h.empty())
            continue;
        // Tested before the path rules, so a preview slot is emptied even when its path is
        // invalid. The record keeps its tag.
        if (preview == 1)
        {
            CLOG("sample", CLog::kWarning, "Preview slot not empty for preset ", name, " : removing ", h, " from slot.");
            sample.path.clear();
            sample.folderIndex = -1;
            preset.textValues[key] = codec.encode(sample);
            changed = true;
            continue;
        }
        if (!IsSafeRelativePath(h))
        {
            report += "Invalid sample path : " + h + "\n";
            continue;
        }
        const fs::path factoryFile = fs::u8path(folders.factory + h);
        const fs::path installedFile = fs::u8path(folders.installed + h);
        // A file already at the stored path settles the slot, for user and factory paths alike;
        // its content is not compared.
        if (fs::exists(factoryFile))
            continue;
        if (!IsFactorySamplePath(h))
        {
            // The folders of the stored path are ignored here: "User/Kick.wav" can match
            // "Factory/Drums/Kick.wav", which then becomes the new path.
            const std::optional<fs::path> found = FindFileNamed(fs::u8path(folders.factory), factoryFile.filename());
            if (!found)
            {
                report += "User Sample in preset : " + name + " not found in Factory : " + h + "\n";
                continue;
            }
            const std::string rel = found->lexically_relative(fs::u8path(folders.factory)).generic_string();
            if (fs::exists(installedFile))
            {
                // Equal size counts as the same sample. With no installed copy to measure, the
                // name match alone decides, and the slot is repointed as well as reported.
                if (fs::file_size(installedFile) != fs::file_size(*found))
                {
                    report += "Sample " + h + " found but file not corresponding to the one in Factory for preset " +
                              name + "\n";
                    continue;
                }
            }
            else
                report += "Fail to find non Factory sample : " + installedFile.string() + " for preset " + name + "\n";
            CLOG("sample", CLog::kNotice, "Found User sample in Factory for preset ", name, ", changing path : ", h,
                 " to ", rel);
            sample.path = rel.substr(0, kMaxSamplePathBytes);
            sample.folderIndex = 0;
            preset.textValues[key] = codec.encode(sample);
            changed = true;
            continue;
        }
        if (!fs::exists(installedFile))
        {
            report += "Missing Factory Sample : " + installedFile.string() + " not existing for preset " + name + "\n";
            continue;
        }
        try
        {
            // copy_file does not create missing parent folders. The preset stays unchanged in this
            // branch, since its path already names the place the copy goes to.
            fs::create_directories(factoryFile.parent_path());
            fs::copy_file(installedFile, factoryFile);
        }
        catch (const fs::filesystem_error& error)
        {
            CLOG("sample", CLog::kError, "Error when trying to copy sample : ", installedFile.string(), " in ",
                 factoryFile.string(), " \nError: ", error.what());
        }
        CLOG("sample", CLog::kNotice, "Copy Factory Sample : ", h, " from preset ", name, " in component ",
             fs::u8path(folders.instrumentData).filename().string(),
             " samples folder : ", factoryFile.string());
    }
    if (!report.empty())
        CLOG("sample", CLog::kError, report);
    return report;
}

} // namespace Corvane::JuceCorvaneLib::SoundDesignManager
