#pragma once
// For the tests that need the sound-processing library: whether the build tree their program
// runs from builds it. A program compiled without the library's path skips those tests only
// where the tree has no library; where it has one, the path was lost and the tests fail.

#include <filesystem>
#include <optional>
#include <system_error>

namespace Corvane::test
{

/// The hammerCore.so of the build tree this program runs from (the nearest folder above it
/// that holds CMakeCache.txt), when that tree has built one.
inline std::optional<std::filesystem::path> HammerCoreOfThisBuildTree()
{
    std::error_code error;
    std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    if (error)
        return std::nullopt;
    for (; !folder.empty(); folder = folder.parent_path())
    {
        if (std::filesystem::exists(folder / "CMakeCache.txt", error))
        {
            const std::filesystem::path library = folder / "hammerCore.so";
            if (std::filesystem::exists(library, error))
                return library;
            return std::nullopt;
        }
        if (folder == folder.root_path())
            break;
    }
    return std::nullopt;
}

} // namespace Corvane::test

/// The body of a test standing in for those that need hammerCore in a program built without it.
#define TESSARO_SKIP_WITHOUT_HAMMERCORE()                                                               \
    do                                                                                                  \
    {                                                                                                   \
        if (const auto built = ::Corvane::test::HammerCoreOfThisBuildTree())                           \
            FAIL() << "this tree builds " << built->string() << " but the test was compiled without it"; \
        GTEST_SKIP() << "this tree does not build hammerCore";                                        \
    } while (false)
