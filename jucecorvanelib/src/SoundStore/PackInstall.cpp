/*
 * Installs a downloaded pack by copying its Presets, Shared and Samples folders into the user's
 * folders. InstallDownloadedPackFiles first moves presets of deprecated instruments to their
 * current names inside the download, then merges the folders through CopyFolderContents and the
 * recursive CopyPathInto, and deletes the downloaded folders once all copies succeeded. The copy
 * functions log a failure, carry on with the remaining entries and report it as false.
 */
#include "jucecorvanelib/src/SoundStore/PackInstall.h"

#include <system_error>
#include <utility>

#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/SoundStore/SoundStoreController.h"
#include "jucecorvanelib/src/SoundStore/TemporaryFolder.h"

namespace Corvane::JuceCorvaneLib
{
namespace fs = std::filesystem;

namespace
{
constexpr const char* kStore = "soundstore";

/// A path between double quotation marks, a quotation mark or an ampersand inside preceded
/// by an ampersand.
std::string Quoted(const fs::path& path)
{
    // For example, the path a"b&c becomes "a&"b&&c".
    std::string text = "\"";
    for (const char c : path.string())
    {
        if (c == '"' || c == '&')
            text += '&';
        text += c;
    }
    return text + "\"";
}

void LogCopyError(const std::string& text)
{
    CLog::GetInstance().Log(kStore, CLog::kError, "Error when copying file:", text);
}

bool IsFolder(const fs::path& path)
{
    // symlink_status does not follow links, so a link to a folder is not a folder here. With the
    // error code, a failed query gives false instead of throwing.
    std::error_code code;
    return fs::is_directory(fs::symlink_status(path, code));
}
bool Exists(const fs::path& path)
{
    // A dangling link counts as existing, which lets CopyPathInto remove it before it copies.
    std::error_code code;
    return fs::exists(fs::symlink_status(path, code));
}
} // namespace

const std::vector<std::pair<std::string, std::string>>& DeprecatedInstruments()
{
    // Pairs of old and current name, built on the first call and kept from then on.
    static const std::vector<std::pair<std::string, std::string>> table = {
        {GetInstrumentName(16, true), GetInstrumentName(kProductInstrumentId, true)},
        {GetInstrumentName(28, true), GetInstrumentName(kProductInstrumentId, true)},
        {GetInstrumentName(17, true), GetInstrumentName(59, true)}};
    return table;
}

bool CopyPathInto(const fs::path& source, const fs::path& destinationFolder)
{
    try
    {
        const fs::file_status status = fs::symlink_status(source);
        if (fs::is_symlink(status))
        {
            LogCopyError(" " + source.string() + " is a link, not copied");
            return false;
        }
        const bool sourceIsFolder = fs::is_directory(status);
        const fs::path target = destinationFolder / source.filename();
        if (Exists(target))
        {
            if (IsFolder(target) && !sourceIsFolder)
            {
                // The user's folder stays: a file never takes its place.
                LogCopyError(" " + target.string() + " is a folder, not replaced by a file");
                return false;
            }
            // copy_file without options fails on an existing target, so an old file has to go
            // first. For a link, remove deletes the link itself and not what it points to.
            if (!IsFolder(target))
                fs::remove(target);
        }
        if (sourceIsFolder)
        {
            // A folder that is already there is merged into: its entries that the source does not
            // name stay.
            if (!Exists(target))
                fs::create_directories(target);
            bool ok = true;
            for (const fs::directory_entry& entry : fs::directory_iterator(source))
                ok = CopyPathInto(entry.path(), target) && ok;
            return ok;
        }
        if (!fs::is_regular_file(status))
        {
            LogCopyError(" " + source.string() + " is not a regular file");
            return false;
        }
        fs::copy_file(source, target);
        return true;
    }
    catch (const fs::filesystem_error& e)
    {
        LogCopyError(e.what());
        return false;
    }
}

bool CopyFolderContents(const fs::path& source, const fs::path& destination)
{
    try
    {
        if (!IsFolder(source))
            return false;
        // An empty source folder counts as success. The destination itself is not created here, so
        // loose files need it to exist.
        bool ok = true;
        for (const fs::directory_entry& entry : fs::directory_iterator(source))
            if (!CopyPathInto(entry.path(), destination))
            {
                CLog::GetInstance().Log(kStore, CLog::kError, "Failed to copy ", Quoted(entry.path()), " to ",
                                        Quoted(destination));
                ok = false;
            }
        return ok;
    }
    catch (const fs::filesystem_error& e)
    {
        LogCopyError(e.what());
        return false;
    }
}

namespace
{
std::function<void()>& InstallFault()
{
    // Shared by the setter and the installer. It starts empty, which means no fault.
    static std::function<void()> fault;
    return fault;
}
} // namespace

void SetPackInstallFaultForTesting(std::function<void()> fault)
{
    InstallFault() = std::move(fault);
}

bool InstallDownloadedPackFiles(SoundStoreController& store, const std::string& name)
{
    CLog& log = CLog::GetInstance();
    try
    {
        // Runs inside the try block, so a filesystem_error thrown by the hook ends as a logged
        // false, like one from the copying.
        if (InstallFault())
            InstallFault()();
        const std::optional<fs::path> folder = store.DownloadFolder(name);
        if (!folder)
            return false;
        const fs::path presets = *folder / "Presets";
        const fs::path shared = *folder / "Shared";
        const fs::path samples = *folder / "Samples";
        if (!IsFolder(presets))
        {
            log.Log(kStore, CLog::kError, "Error when installing preset pack: folder \"", Quoted(presets),
                    "\" not found.");
            return false;
        }
        // Done before the presets are copied out, so that they arrive under the current instrument
        // name.
        for (const auto& [oldName, currentName] : DeprecatedInstruments())
        {
            if (oldName.empty() || currentName.empty() || !IsFolder(presets / oldName))
                continue;
            log.Log(kStore, CLog::kWarning, "Deprecated instrument ", oldName, ", move presets into ",
                    currentName);
            fs::create_directories(presets / currentName);
            // The old folder goes only after a complete copy; otherwise presets that were not
            // copied would be lost.
            if (CopyFolderContents(presets / oldName, presets / currentName))
                fs::remove_all(presets / oldName);
        }
        const bool hasShared = IsFolder(shared);
        const bool hasSamples = IsFolder(samples);
        const fs::path presetsRoot = store.GetPresetFolderPath();
        bool ok = !presetsRoot.empty() && CopyFolderContents(presets, presetsRoot);
        if (hasShared)
        {
            // Shared lies beside the presets folder: "/data/Presets" gives "/data/Shared". The
            // path is normalized as text, without a look at the disk.
            const fs::path sharedRoot = (presetsRoot / ".." / "Shared").lexically_normal();
            fs::create_directories(sharedRoot);
            ok = CopyFolderContents(shared, sharedRoot) && ok;
        }
        if (hasSamples)
        {
            const fs::path& samplesRoot = store.GetSamplesFolder();
            // A pack that brings samples fails to install when no samples folder is set; one
            // without samples never gets here.
            bool copied = !samplesRoot.empty();
            if (copied)
            {
                std::error_code code;
                // The error code is not looked at, since files copied into a folder that could not
                // be made fail and are logged.
                fs::create_directories(samplesRoot, code);
                copied = CopyFolderContents(samples, samplesRoot);
            }
            ok = copied && ok;
        }
        // After a failure the downloaded folders stay, so the install can be run again; files
        // copied by the first run are then replaced.
        if (ok)
        {
            RemoveFolderIfExists(presets);
            if (hasShared)
                RemoveFolderIfExists(shared);
            if (hasSamples)
                RemoveFolderIfExists(samples);
            return true;
        }
        log.Log(kStore, CLog::kError, "Error when installing downloaded preset pack.");
        return false;
    }
    catch (const fs::filesystem_error& e)
    {
        log.Log(kStore, CLog::kError, "Error when installing downloaded preset pack:", e.what());
        return false;
    }
}

} // namespace Corvane::JuceCorvaneLib
