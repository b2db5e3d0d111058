#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

/// `name` in the system's temporary folder.
inline std::string SystemTempPath(const std::string& name)
{
    return (std::filesystem::temp_directory_path() / name).string();
}

/// A fresh folder under the system's temporary folder, removed with everything in it when the
/// object goes away. Paths are canonical, so they compare equal to what the system reports.
class TempTree
{
public:
    TempTree()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tessaro-test-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        mRoot = std::filesystem::canonical(pattern).string();
    }
    ~TempTree()
    {
        std::error_code ignored;
        std::filesystem::remove_all(mRoot, ignored);
    }
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const std::string& Root() const { return mRoot; }
    std::string Path(const std::string& relative) const { return mRoot + "/" + relative; }

    /// Creates the folder (and its parents); returns its path.
    std::string MakeDir(const std::string& relative) const
    {
        std::filesystem::create_directories(Path(relative));
        return Path(relative);
    }

    /// Creates a file with `content` (and its folders); returns its path.
    std::string Touch(const std::string& relative, const std::string& content = "x") const
    {
        const std::filesystem::path path = Path(relative);
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << content;
        return path.string();
    }

    /// How many files and folders the root holds (not counting deeper levels).
    std::size_t EntryCount() const
    {
        std::size_t count = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(mRoot))
            ++count;
        return count;
    }

private:
    std::string mRoot;
};

/// Sets (or, with nullopt, removes) an environment variable for one scope.
class ScopedEnv
{
public:
    ScopedEnv(std::string name, const std::optional<std::string>& value) : mName(std::move(name))
    {
        if (const char* old = std::getenv(mName.c_str()))
            mOld = old;
        if (value)
            setenv(mName.c_str(), value->c_str(), 1);
        else
            unsetenv(mName.c_str());
    }
    ~ScopedEnv()
    {
        if (mOld)
            setenv(mName.c_str(), mOld->c_str(), 1);
        else
            unsetenv(mName.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string mName;
    std::optional<std::string> mOld;
};

/// Changes the working folder for one scope.
class ScopedWorkingDir
{
public:
    explicit ScopedWorkingDir(const std::string& folder) : mOld(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~ScopedWorkingDir() { std::filesystem::current_path(mOld); }
    ScopedWorkingDir(const ScopedWorkingDir&) = delete;
    ScopedWorkingDir& operator=(const ScopedWorkingDir&) = delete;

private:
    std::filesystem::path mOld;
};
