/*
 * Turns a KnownFolder value into a Linux path, using environment variables, the user-dirs.dirs
 * file and fixed system paths. FindKnownFolder tries the relocation root first, which overrides
 * every folder at once, and only then the rule for the folder asked for. A path variable that is
 * not absolute is treated as if it were unset. Nothing is cached or created: each call reads its
 * sources again, and the path returned need not exist.
 */
#include "platform/linux/KnownFolders.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string_view>

namespace platform
{
namespace
{

// Unset and empty variables both give an empty string, which IsAbsolute then rejects.
std::string GetEnv(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

bool IsAbsolute(const std::string& path)
{
    return !path.empty() && path.front() == '/';
}

bool IsDirectory(const std::string& path)
{
    // stat follows symbolic links, so a link to a folder counts as a folder.
    struct stat status{};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string WithoutTrailingSlashes(std::string path)
{
    // Stops at one character so that the root stays "/": "/a//" becomes "/a" and "///" becomes
    // "/".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

/// A user folder (`name` "DESKTOP", "DOCUMENTS") from user-dirs.dirs. Its lines are shell
/// assignments of the form XDG_DESKTOP_DIR="$HOME/Desktop"; the value is either absolute or
/// relative to $HOME.
std::string UserDirFromUserDirs(const std::string& home, const std::string& name)
{
    std::string configHome = GetEnv("XDG_CONFIG_HOME");
    if (!IsAbsolute(configHome))
        configHome = home + "/.config";

    // If the file cannot be opened, the first getline fails and the result is empty, which sends
    // UserFolder on to its next source.
    std::ifstream file(configHome + "/user-dirs.dirs");
    std::string line;
    std::string found;
    const std::string key = "XDG_" + name + "_DIR=";
    while (std::getline(file, line))
    {
        // A view into line, valid only until the next getline; the value is copied into a string
        // before it is kept.
        std::string_view text(line);
        while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
            text.remove_prefix(1);
        if (text.substr(0, key.size()) != key)
            continue;
        text.remove_prefix(key.size());
        if (text.size() >= 2 && text.front() == '"')
        {
            // For "$HOME/Desktop" in quotes the closing quote is at index 14, so the 13 characters
            // between the quotes remain. A line without a closing quote is skipped and an earlier
            // match stays in force.
            const size_t close = text.find('"', 1);
            if (close == std::string_view::npos)
                continue;
            text = text.substr(1, close - 1);
        }
        std::string value(text);
        constexpr std::string_view homeWord = "$HOME";
        // With a home of /root, $HOME/Desktop becomes /root/Desktop.
        if (value.compare(0, homeWord.size(), homeWord) == 0)
            value = home + value.substr(homeWord.size());
        if (IsAbsolute(value))
            found = value; // the last assignment wins, as when the shell sources the file
    }
    return found;
}

/// The user folder `name` ("DESKTOP" or "DOCUMENTS"): user-dirs.dirs, else the environment
/// variable XDG_<name>_DIR, else $HOME/<fallback> when it is a folder, else $HOME.
bool UserFolder(const std::string& name, const std::string& fallback, std::string& out)
{
    const std::string home = GetEnv("HOME");
    // Without a usable HOME the lookup fails and out is left as it was, even if XDG_<name>_DIR is
    // set.
    if (!IsAbsolute(home))
        return false;
    std::string folder = UserDirFromUserDirs(home, name);
    if (folder.empty())
    {
        const std::string fromEnvironment = GetEnv(("XDG_" + name + "_DIR").c_str());
        if (IsAbsolute(fromEnvironment))
            folder = fromEnvironment;
    }
    if (folder.empty())
        folder = IsDirectory(home + "/" + fallback) ? home + "/" + fallback : home;
    out = WithoutTrailingSlashes(folder);
    return true;
}

// Cannot fail: when neither XDG_DATA_HOME nor HOME is absolute, it falls back to the system-wide
// /usr/share.
bool ProgramDataFolder(std::string& out)
{
    std::string folder = GetEnv("XDG_DATA_HOME");
    if (!IsAbsolute(folder))
    {
        const std::string home = GetEnv("HOME");
        folder = IsAbsolute(home) ? home + "/.local/share" : "/usr/share";
    }
    out = WithoutTrailingSlashes(folder);
    return true;
}

} // namespace

// These names are also the subfolder names under the relocation root, so changing one moves that
// folder there. The empty string is returned only for a value outside the enumeration.
const char* KnownFolderName(KnownFolder folder) noexcept
{
    switch (folder)
    {
    case KnownFolder::ProgramData: return "ProgramData";
    case KnownFolder::ProgramFiles: return "ProgramFiles";
    case KnownFolder::CommonFiles: return "CommonFiles";
    case KnownFolder::Desktop: return "Desktop";
    case KnownFolder::Documents: return "Documents";
    case KnownFolder::UserVst3: return "UserVst3";
    case KnownFolder::LocalVst3: return "LocalVst3";
    case KnownFolder::SystemVst3: return "SystemVst3";
    }
    return "";
}

// With a root of /tmp/t/ the desktop becomes /tmp/t/Desktop. Returns false and leaves out alone
// when the variable holds no absolute path.
bool FindRelocatedKnownFolder(KnownFolder folder, std::string& out)
{
    const std::string root = GetEnv(kKnownFoldersRootVariable);
    if (!IsAbsolute(root))
        return false;
    out = WithoutTrailingSlashes(root) + "/" + KnownFolderName(folder);
    return true;
}

// Besides a value outside the enumeration, only Desktop, Documents and UserVst3 can fail, and only
// when HOME is not absolute.
bool FindKnownFolder(KnownFolder folder, std::string& out)
{
    if (FindRelocatedKnownFolder(folder, out))
        return true;

    switch (folder)
    {
    case KnownFolder::ProgramData: return ProgramDataFolder(out);
    case KnownFolder::ProgramFiles: out = "/opt"; return true;
    case KnownFolder::CommonFiles: out = "/usr/local/lib"; return true;
    case KnownFolder::Desktop: return UserFolder("DESKTOP", "Desktop", out);
    case KnownFolder::Documents: return UserFolder("DOCUMENTS", "Documents", out);
    case KnownFolder::UserVst3:
    {
        const std::string home = GetEnv("HOME");
        if (!IsAbsolute(home))
            return false;
        out = WithoutTrailingSlashes(home) + "/.vst3";
        return true;
    }
    case KnownFolder::LocalVst3: out = "/usr/local/lib/vst3"; return true;
    case KnownFolder::SystemVst3: out = "/usr/lib/vst3"; return true;
    }
    return false;
}

} // namespace platform
