#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace Corvane::JuceCorvaneLib
{

/// "tmp/<%%%%-%%%%-%%%%-%%%% in random hex digits>" under the writable resources folder (the
/// bundle itself may be read-only), a name drawn again while it is taken; empty while no
/// resources folder is known, and empty and logged on a file-system error. Nothing is created.
std::filesystem::path MakeTemporaryFolderPath();
/// The same under `root`, with names from `drawName`.
std::filesystem::path MakeTemporaryFolderPath(const std::string& root, const std::function<std::string()>& drawName);
/// Creates the folder and its parents; false (with the system message) when it fails.
bool CreateTemporaryFolder(const std::filesystem::path& folder, std::string& error);
/// Removes a folder with everything in it when it exists; false, logged, on a file-system error.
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
