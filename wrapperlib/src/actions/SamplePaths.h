#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace Corvane
{

// Path normalisation of the samples manager and of the sample export and import helpers.
// Sample paths travel as UTF-8 text with '/' separators; these helpers work on file-system
// paths built from that text (malformed UTF-8 throws std::range_error, as Utf8ToWide does).

/// The path with "." elements dropped and each ".." cancelling the element before it, taken
/// from the last element to the first; the root counts as an element, so a ".." that climbs
/// past it removes it. The ".." left over lead the result; "." alone stays "."; an empty path
/// stays empty. Nothing is looked up on disk.
std::filesystem::path LexicallyNormalPath(const std::filesystem::path& path);

/// The longest leading part that exists on disk made canonical (links, "." and ".." resolved),
/// joined with the lexically normalised rest. Without an existing part: the rest itself when it
/// is absolute, else the current folder's canonical form joined with it (empty stays empty).
std::filesystem::path WeaklyCanonicalPath(const std::filesystem::path& path);

/// The file-system path of a UTF-8 text.
std::filesystem::path PathFromUtf8(std::string_view text);
/// The UTF-8 text of a path with '/' separators.
std::string GenericUtf8(const std::filesystem::path& path);

/// GenericUtf8 of the lexically normal form of the text.
std::string LexicallyNormalText(std::string_view text);
/// GenericUtf8 of the weakly canonical form of the text.
std::string WeaklyCanonicalText(std::string_view text);

/// A path that names its file from the root on, as opposed to one relative to a folder. (On
/// this system a root directory alone makes a path absolute; there are no root names.)
bool IsAbsoluteSamplePath(const std::filesystem::path& path);

/// The path with "_" + n put between its stem and its extension ("a/b/kick.wav", 2 gives
/// "a/b/kick_2.wav"; a path without extension just gets the suffix).
std::filesystem::path MakeNumberedPath(const std::filesystem::path& path, unsigned n);

/// The wildcard list of a file chooser for the extensions in [first, last): "*" before each
/// extension, `separator` between them; empty for none. The extensions are taken as they are.
template <typename Iterator>
std::string MakeWildcardPatternList(std::string separator, Iterator first, Iterator last)
{
    std::string list;
    for (Iterator it = first; it != last; ++it)
    {
        if (it != first)
            list += separator;
        list += "*";
        list += *it;
    }
    return list;
}

} // namespace Corvane
