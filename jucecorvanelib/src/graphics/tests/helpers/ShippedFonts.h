#pragma once

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/TempTree.h"

#include <filesystem>
#include <string>

/// Makes the tree the resources folder, with a "fonts/" folder holding those of the shipped
/// fonts the build found (the bundle's names, which the look-and-feel asks for); the icon font
/// "Corvane.ttf" only when asked, so that a test can put a stand-in there or leave it out.
inline void UseTreeWithShippedFonts(const TempTree& tree, bool withIconFont = false)
{
    tree.MakeDir("fonts");
    const std::filesystem::path shipped = std::filesystem::path(TESSARO_BINARY_DIR) / "resources" / "fonts";
    for (const char* name : {"fontawesome-webfont.ttf", "Inter-Regular.otf", "Corvane.ttf"})
        if (std::filesystem::exists(shipped / name) && (withIconFont || std::string(name) != "Corvane.ttf"))
            std::filesystem::copy_file(shipped / name, tree.Path(std::string("fonts/") + name));
    Corvane::Resources::GetInstance().SetResourcesFolder(tree.Root());
}
