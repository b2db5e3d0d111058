#pragma once

// The repository's resource folder (where the product's shaders are), for the OpenGL tests of
// the programs whose data folder lies below the repository (<root>/jucecorvanelib/src/<folder>/.../
// tests/data): the nearest folder above it that holds resources/shaders.

#include <filesystem>
#include <string>

inline std::string SourceResources()
{
    std::filesystem::path p(TESSARO_TEST_DATA_DIR);
    while (p.has_parent_path() && p.parent_path() != p)
    {
        p = p.parent_path();
        if (std::filesystem::is_directory(p / "resources" / "shaders"))
            return (p / "resources").string();
    }
    return "resources";
}
