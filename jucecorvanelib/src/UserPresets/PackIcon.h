#pragma once

#include <cstdint>
#include <string>

namespace Corvane::JuceCorvaneLib
{

/// The icon of a store pack: <folder>/<productId>.png when something exists there, else
/// <folder>/default.png when that exists, else empty. An empty folder gives relative names.
std::string GetPackIconPath(std::int32_t productId, const std::string& iconFolder);

} // namespace Corvane::JuceCorvaneLib
