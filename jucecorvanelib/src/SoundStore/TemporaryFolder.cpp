/*
 * Picks an unused random folder path under the writable resources folder, and creates, checks and
 * removes such folders. Picking a path reserves nothing, so the folder exists only after a
 * successful create. An empty path stands for no folder: creating it fails, while removing it
 * counts as done.
 */
#include "jucecorvanelib/src/SoundStore/TemporaryFolder.h"

#include <system_error>

#include "basictools/common/StringUtils.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/WritableFolder.h"

namespace Corvane::JuceCorvaneLib
{

std::filesystem::path MakeTemporaryFolderPath()
{
    return MakeTemporaryFolderPath(GetWritableResourcesFolder(),
                                   [] { return GenerateRandomHexId("%%%%-%%%%-%%%%-%%%%"); });
}

std::filesystem::path MakeTemporaryFolderPath(const std::string& root, const std::function<std::string()>& drawName)
{
    const auto fail = [](const std::string& why) {
        CLog::GetInstance().Log("soundstore", CLog::kError,
                                "SoundStoreController: failed to get temporary directory path: ", why);
        return std::filesystem::path();
    };
    if (root.empty())
        return {}; // no resources folder known yet: no path, nothing failed
    try
    {
        const std::filesystem::path parent = std::filesystem::u8path(root) / "tmp";
        // A name already taken is drawn again; the bound keeps a broken generator from spinning.
        for (int attempt = 0; attempt < 1000; ++attempt)
        {
            std::filesystem::path candidate = parent / std::filesystem::u8path(drawName());
            std::error_code code;
            // symlink_status does not follow links, so a link whose target is gone still counts as
            // a taken name.
            const std::filesystem::file_status status = std::filesystem::symlink_status(candidate, code);
            // Tested before the error code, because a standard library may set the code for a
            // missing path too.
            if (status.type() == std::filesystem::file_type::not_found)
                return candidate;
            if (code)
                return fail(code.message());
        }
        return fail("no free name");
    }
    catch (const std::exception& error)
    {
        return fail(error.what());
    }
}

bool CreateTemporaryFolder(const std::filesystem::path& folder, std::string& error)
{
    if (folder.empty())
    {
        error = "no writable resources folder";
        return false;
    }
    std::error_code code;
    std::filesystem::create_directories(folder, code);
    // The code decides, not the return value: create_directories also returns false when the
    // folder is already there, which counts as success here.
    if (code)
    {
        error = code.message();
        return false;
    }
    return true;
}

bool RemoveFolderIfExists(const std::filesystem::path& folder) noexcept
{
    if (folder.empty())
        return true;
    std::error_code code;
    const std::filesystem::file_status status = std::filesystem::symlink_status(folder, code);
    if (status.type() == std::filesystem::file_type::not_found)
        return true;
    // remove_all deletes a symbolic link itself and leaves its target alone.
    if (!code)
        std::filesystem::remove_all(folder, code);
    if (!code)
        return true;
    // Building the log text can throw, and an exception leaving this noexcept function, which the
    // TemporaryFolder destructor calls, would end the program.
    try
    {
        CLog::GetInstance().Log("soundstore", CLog::kError, "Failed to remove folder ", folder.string(), " : ",
                                code.message(), " (error code ", code.value(), ")");
    }
    catch (...)
    {
    }
    return false;
}

bool TemporaryFolder::Exists() const noexcept
{
    std::error_code code;
    // With an error code passed, a failed query reads as false instead of throwing.
    return !mPath.empty() && std::filesystem::is_directory(mPath, code);
}

} // namespace Corvane::JuceCorvaneLib
