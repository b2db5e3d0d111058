#pragma once

// The text of a file as the bundle ships it in its resources (a controller definition, a GUI).

#include <fstream>
#include <sstream>
#include <string>

namespace Corvane::WrapperLib::ControllerTesting
{

/// The content of `relative` under the tree's resources folder; empty when it cannot be read.
inline std::string ShippedResourceText(const std::string& relative)
{
    std::ifstream file(std::string(TESSARO_RESOURCES_DIR) + "/" + relative, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace Corvane::WrapperLib::ControllerTesting
