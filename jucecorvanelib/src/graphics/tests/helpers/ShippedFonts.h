#pragma once

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/TempTree.h"

#include <filesystem>
#include <string>
#include <utility>

/// Makes the tree the resources folder, with a "fonts/" folder holding those of the shipped
/// fonts the build found, under the names the look-and-feel asks for (the bundle's).
inline void UseTreeWithShippedFonts(const TempTree& tree)
{
    tree.MakeDir("fonts");
    const std::filesystem::path shipped = std::filesystem::path(TESSARO_BINARY_DIR) / "resources" / "fonts";
    const std::pair<const char*, const char*> copies[] = {{"fontawesome-webfont.ttf", "fontawesome-webfont.ttf"},
                                                          {"Inter-Regular.ttf", "Inter-Regular.otf"}};
    for (const auto& [built, asked] : copies)
        if (std::filesystem::exists(shipped / built))
            std::filesystem::copy_file(shipped / built, tree.Path(std::string("fonts/") + asked));
    Corvane::Resources::GetInstance().SetResourcesFolder(tree.Root());
}
