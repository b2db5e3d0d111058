#pragma once

// The repository's resource folder (where the product's shaders are), for the OpenGL tests of
// the programs whose data folder is <root>/jucecorvanelib/src/<module>/tests/data.

#include <filesystem>
#include <string>

inline std::string SourceResources()
{
    std::filesystem::path p(TESSARO_TEST_DATA_DIR);
    for (int i = 0; i < 5; ++i)
        p = p.parent_path();
    return (p / "resources").string();
}
