/*
 * Tries the pack's own image before the shared default, with the non-throwing form of exists, so a
 * path that cannot be queried counts as absent and the search simply goes on.
 */
#include "jucecorvanelib/src/UserPresets/PackIcon.h"

#include <filesystem>

namespace Corvane::JuceCorvaneLib
{

std::string GetPackIconPath(std::int32_t productId, const std::string& iconFolder)
{
    const std::string prefix = iconFolder.empty() ? std::string() : iconFolder + "/";
    std::error_code error;
    const std::string candidate = prefix + std::to_string(productId) + ".png";
    if (std::filesystem::exists(candidate, error))
        return candidate;
    const std::string fallback = prefix + "default.png";
    if (std::filesystem::exists(fallback, error))
        return fallback;
    return {};
}

} // namespace Corvane::JuceCorvaneLib
