#pragma once

#include "platform/linux/KnownFolders.h"

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace Corvane
{

/// Path helpers over plain strings. Only '/' separates folders; a backslash is an ordinary
/// file-name character on this system.

using KnownFolder = platform::KnownFolder;

/// The separator as a string: "/".
std::string GetPathSeparator();

/// The parts joined by '/', each as it is (no separator dropped or added): JoinPath({"a", "b"})
/// gives "a/b", JoinPath({"a/", "b"}) "a//b".
std::string JoinPath(std::initializer_list<std::string_view> parts);

/// True for a path that starts at the file-system root ("/...").
bool IsAbsolutePath(std::string_view path) noexcept;

/// The folder part: trailing '/' are dropped first, then everything before the last '/' is
/// returned, or "" when there is none. "/a/b/file.xml" gives "/a/b"; "/a/b/" gives "/a";
/// "file.xml" gives "".
std::string GetFolderFromPath(std::string_view path);

/// Everything after the last '/'; the whole path when there is none.
std::string GetFileNameFromPath(std::string_view path);
/// Everything after the last occurrence of any character of `separators` (for source paths in
/// log lines: "/\\"); the whole path when none occurs.
std::string GetFileNameFromPath(std::string_view path, std::string_view separators);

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

/// Longest text accepted as one path component, in bytes (the usual file-name limit).
inline constexpr std::size_t kMaxPathComponentBytes = 255;

// ---- Path safety: the one rule set for every text from outside that becomes a path ------

/// True when `text` can stand as exactly one path component: not empty, not "." or "..", at
/// most kMaxPathComponentBytes bytes, valid UTF-8, and without '/', '\\', NUL or any control
/// character. Every text that comes from a file, a bundle or the database (a preset's name or
/// pack, an instrument name) passes this before it becomes part of a path.
bool IsSafePathComponent(std::string_view text) noexcept;

/// True when `path` ('/'-separated) names something below a folder: not empty, not absolute,
/// no drive letter ("C:..."), every component a safe one (IsSafePathComponent; empty
/// components, as in a trailing '/', are allowed). Zip entry names and the relative paths
/// stored in presets and playlists pass this before they are joined to a folder.
bool IsSafeRelativePath(std::string_view path) noexcept;

/// True for an absolute path none of whose components is "..": a folder that may be created
/// or written as given.
bool IsAbsolutePathWithoutParentSteps(const std::filesystem::path& path);

/// True when `path` is relative (no leading '/' or '\\', no drive letter) and its lexically
/// normal form does not climb out of the folder it is joined to ("a/../b" stays, "a/../../b"
/// does not). Nothing on disk is consulted.
bool IsRelativePathConfined(std::string_view path);

/// True when `path`, normalised lexically, lies strictly under `root` (nothing on disk is
/// consulted).
bool IsPathLexicallyUnder(const std::filesystem::path& path, const std::filesystem::path& root);

/// True when `path` lies strictly under `root` once both are resolved on disk (links followed,
/// as far as the path exists): a link below the root that leads out of it is not under it.
bool IsPathResolvedUnder(const std::filesystem::path& path, const std::filesystem::path& root);

/// `path` relative to `root` ('/'-separated) when `path` lies strictly under `root`
/// (IsPathLexicallyUnder); none otherwise.
std::optional<std::string> GetRelativePathUnder(const std::filesystem::path& path, const std::filesystem::path& root);

/// The target of `path` (a relative one taken from `root`), normalised lexically, when its part
/// below `root` is a safe relative path (IsSafeRelativePath) and it stays under `root` once
/// links are followed (IsPathResolvedUnder); none otherwise.
std::optional<std::filesystem::path> ConfineUnderRoot(const std::filesystem::path& path,
                                                      const std::filesystem::path& root);

/// root / components[0] / components[1] ..., or none when a component is not safe
/// (IsSafePathComponent) or the joined path, normalised lexically, does not stay strictly under
/// the normalised root. Nothing on disk is consulted.
std::optional<std::filesystem::path> JoinUnderRoot(const std::filesystem::path& root,
                                                   std::initializer_list<std::string_view> components);

} // namespace Corvane
