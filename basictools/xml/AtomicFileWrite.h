#pragma once

#include <string>
#include <string_view>

namespace Corvane
{

/// Replaces the file at `path` with `content` so that the old file survives every failure:
/// the content goes to a new file in the same folder, is flushed to disk, and only then
/// renamed over the target (a symbolic link is followed, its target replaced). An existing
/// file keeps its permission bits. Returns false, with the target untouched and no temporary
/// file left behind, when any step fails.
bool WriteFileAtomically(const std::string& path, std::string_view content);

} // namespace Corvane
