#pragma once

#include <cstdint>
#include <string>

namespace Corvane
{

// How the logger turns the configured "OutputFile" into the path it opens.

/// A bare file name (no '/' and no '\') is placed in the user's desktop folder;
/// any other path is returned unchanged.
std::string PlaceLogFileOnDesktop(const std::string& path);

/// Rotating log name: "_<index>" before the extension (or at the end when there is none).
/// The index is kept in a counter file named with "_N" at the same place (app.log: app_N.log);
/// each call advances it modulo rotationCount and rewrites the counter file.
std::string RotatedLogFilePath(const std::string& path, int rotationCount);

/// Appends "_yyyy_Mon_dd_hh-mm-ss" (local time of startTicks, 100-ns ticks since 1970)
/// at the very end of the path, after any extension.
std::string StampedLogFilePath(const std::string& path, std::int64_t startTicks);

} // namespace Corvane
