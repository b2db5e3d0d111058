#pragma once

// The text of a file, and of one as the bundle ships it in its resources (a controller
// definition, a GUI).

#include <fstream>
#include <sstream>
#include <string>

namespace Corvane::WrapperLib::ControllerTesting
{

/// The bytes of the file at `path`; empty when it cannot be read.
inline std::string FileText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

/// The content of `relative` under the tree's resources folder; empty when it cannot be read.
inline std::string ShippedResourceText(const std::string& relative)
{
    return FileText(std::string(TESSARO_RESOURCES_DIR) + "/" + relative);
}

} // namespace Corvane::WrapperLib::ControllerTesting
