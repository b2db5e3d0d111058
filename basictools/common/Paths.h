#pragma once

#include "platform/linux/KnownFolders.h"

#include <string>
#include <string_view>

namespace Corvane
{

/// Path helpers over plain strings. Only '/' separates folders; a backslash is an ordinary
/// file-name character on this system.

using KnownFolder = platform::KnownFolder;

/// The separator as a string: "/".
std::string GetPathSeparator();

/// True for a path that starts at the file-system root ("/...").
bool IsAbsolutePath(std::string_view path) noexcept;

/// The folder part: trailing '/' are dropped first, then everything before the last '/' is
/// returned, or "" when there is none. "/a/b/file.xml" gives "/a/b"; "/a/b/" gives "/a";
/// "file.xml" gives "".
std::string GetFolderFromPath(std::string_view path);

/// Everything after the last '/'; the whole path when there is none.
std::string GetFileNameFromPath(std::string_view path);

/// The path without the extension of its file name: everything before the last '.', when that
/// dot lies in the file name; otherwise the path unchanged ("/dir.d/file" stays as it is).
std::string RemoveFileExtension(std::string_view path);

/// The extension of the file name, dot included (".xml"), when the last '.' lies in the file
/// name; otherwise the whole path unchanged - not an empty string.
std::string GetFileExtension(std::string_view path);

/// Upper-cases a leading drive letter ("c:/x" becomes "C:/x"). Paths here have no drive
/// letters; the function is kept so texts carried over from other systems compare equal.
void NormalizeDriveLetter(std::string& path);

/// Stores the path of a known folder (see platform::FindKnownFolder for where each one is
/// and for the test override) and returns true; false, `out` unchanged, when it is unknown.
bool GetKnownFolderPath(KnownFolder folder, std::string& out);

} // namespace Corvane
