#include "jucecorvanelib/src/SoundStore/TemporaryFolder.h"

#include <random>
#include <system_error>

#include "basictools/resources/WritableFolder.h"

namespace Corvane::JuceCorvaneLib
{

std::filesystem::path MakeTemporaryFolderPath()
{
    const std::string root = GetWritableResourcesFolder();
    if (root.empty())
        return {};
    static constexpr char kDigits[] = "0123456789abcdef";
    std::random_device device;
    std::mt19937_64 random(device());
    std::string name;
    for (int i = 0; i < 16; ++i)
        name += kDigits[random() % 16];
    return std::filesystem::u8path(root) / "tmp" / name;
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
    if (!std::filesystem::exists(std::filesystem::symlink_status(folder, code)))
        return !code;
    std::filesystem::remove_all(folder, code);
    return !code;
}

bool TemporaryFolder::Exists() const noexcept
{
    std::error_code code;
    return !mPath.empty() && std::filesystem::is_directory(mPath, code);
}

} // namespace Corvane::JuceCorvaneLib
