#pragma once

// The build tree's bundle copied for one test process, as tests/private_bundle.sh copies one for
// a test command: its binaries hard-linked (copied where the file system refuses a link), its
// resources copied without the "tmp" folder a run may have left. What the plug-in writes beside
// its resources (the preferences file, the first-start answers, "tmp") then stays in the copy,
// whatever the programs beside it do. The copy is the process's: the cases of a whole-program
// run share it one after the other, so the cases that depend on it write what they read first.

#include "basictools/tests/helpers/TempTree.h"

#include <filesystem>
#include <iterator>
#include <string>
#include <system_error>

namespace Corvane::Tools::Vst3Host::test
{

/// Makes `copy` (absent) from `bundle` as above; throws std::filesystem::filesystem_error.
inline void CopyBundle(const std::filesystem::path& bundle, const std::filesystem::path& copy)
{
    namespace fs = std::filesystem;
    const fs::path resources = fs::path("Contents") / "resources";
    fs::create_directories(copy);
    for (auto entry = fs::recursive_directory_iterator(bundle); entry != fs::recursive_directory_iterator(); ++entry)
    {
        const fs::path relative = entry->path().lexically_relative(bundle);
        const fs::path target = copy / relative;
        const bool inResources = *relative.begin() == "Contents" && std::next(relative.begin()) != relative.end() &&
                                 *std::next(relative.begin()) == "resources";
        if (relative == resources / "tmp")
            entry.disable_recursion_pending();
        else if (entry->is_symlink())
            fs::copy_symlink(entry->path(), target);
        else if (entry->is_directory())
            fs::create_directory(target);
        else
        {
            std::error_code refused;
            if (inResources || (fs::create_hard_link(entry->path(), target, refused), refused))
                fs::copy_file(entry->path(), target);
        }
    }
}

/// The process's copy of the build tree's bundle, made at the first call and removed at exit.
inline const std::string& ProcessBundle()
{
    static const TempTree tree;
    static const std::string bundle = []
    {
        const std::string path = tree.Path("strikefront.vst3");
        CopyBundle(std::string(TESSARO_BINARY_DIR) + "/strikefront.vst3", path);
        return path;
    }();
    return bundle;
}

} // namespace Corvane::Tools::Vst3Host::test
