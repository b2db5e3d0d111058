#pragma once

#include <filesystem>
#include <string>

namespace Corvane::JuceCorvaneLib
{

/// "tmp/<random>" under the writable resources folder (the bundle itself may be read-only);
/// empty while no resources folder is known. Nothing is created.
std::filesystem::path MakeTemporaryFolderPath();
/// Creates the folder and its parents; false (with the system message) when it fails.
bool CreateTemporaryFolder(const std::filesystem::path& folder, std::string& error);
/// Removes a folder with everything in it when it exists; false on a file-system error.
bool RemoveFolderIfExists(const std::filesystem::path& folder) noexcept;

/// The store's private download folder: its path is chosen at construction, the folder made on
/// demand and removed with everything in it when the object goes.
class TemporaryFolder
{
public:
    TemporaryFolder() : mPath(MakeTemporaryFolderPath()) {}
    explicit TemporaryFolder(std::filesystem::path path) : mPath(std::move(path)) {}
    ~TemporaryFolder() { RemoveFolderIfExists(mPath); }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& GetPath() const noexcept { return mPath; }
    bool Create(std::string& error) { return CreateTemporaryFolder(mPath, error); }
    bool Exists() const noexcept;

private:
    std::filesystem::path mPath;
};

} // namespace Corvane::JuceCorvaneLib
