#include "basictools/resources/WritableFolder.h"

#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"

#include <unistd.h>

#include <filesystem>

namespace Corvane
{
namespace
{
namespace fs = std::filesystem;

/// The folder can be written, or made inside its nearest existing ancestor folder.
bool CanWriteFolder(const std::string& folder)
{
    std::error_code error;
    fs::path at(folder);
    while (!at.empty() && !fs::exists(at, error))
    {
        if (at == at.parent_path())
            return false;
        at = at.parent_path();
    }
    return fs::is_directory(at, error) && ::access(at.c_str(), W_OK) == 0;
}
} // namespace

std::string GetWritableResourcesFolder()
{
    Resources& resources = Resources::GetInstance();
    std::string folder = resources.GetResourcesFolder();
    if (folder.empty())
        return folder;
    if (folder.front() == '/' && CanWriteFolder(folder))
        return folder.back() == '/' ? folder : folder + "/";

    const std::string& programData = resources.GetProgramDataFolder();
    if (programData.empty() || resources.GetProductName().empty())
        return std::string();
    folder = programData + "/Corvane/" + resources.GetProductName() + "/";
    std::error_code error;
    fs::create_directories(folder, error);
    if (error)
        CLog::GetInstance().Log("description", CLog::kError, "cannot create the product's folder ", folder, ": ",
                                error.message());
    return folder;
}

std::string GetWritableResourcesPath(const std::string& relative)
{
    const std::string folder = GetWritableResourcesFolder();
    return folder.empty() ? folder : (fs::path(folder) / relative).string();
}

bool IsResourcesFolderWritable()
{
    const std::string folder = Resources::GetInstance().GetResourcesFolder();
    return !folder.empty() && folder.front() == '/' && CanWriteFolder(folder);
}

} // namespace Corvane
