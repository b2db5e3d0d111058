#include "basictools/common/Paths.h"

#include <utf8cpp/utf8.h>

#include <algorithm>
#include <cctype>

namespace Corvane
{

std::string GetPathSeparator()
{
    return "/";
}

std::string JoinPath(std::initializer_list<std::string_view> parts)
{
    std::size_t size = parts.size();
    for (const std::string_view part : parts)
        size += part.size();
    std::string joined;
    joined.reserve(size);
    for (const std::string_view& part : parts)
    {
        if (&part != parts.begin())
            joined += '/';
        joined += part;
    }
    return joined;
}

bool IsAbsolutePath(std::string_view path) noexcept
{
    return !path.empty() && path.front() == '/';
}

std::string GetFolderFromPath(std::string_view path)
{
    while (!path.empty() && path.back() == '/')
        path.remove_suffix(1);
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return {};
    return std::string(path.substr(0, slash));
}

std::string GetFileNameFromPath(std::string_view path)
{
    return GetFileNameFromPath(path, "/");
}

std::string GetFileNameFromPath(std::string_view path, std::string_view separators)
{
    const size_t cut = path.find_last_of(separators);
    return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

namespace
{
/// Position of the dot that starts the file name's extension, or npos.
size_t ExtensionDot(std::string_view path) noexcept
{
    const size_t dot = path.rfind('.');
    if (dot == std::string_view::npos)
        return dot;
    const size_t slash = path.rfind('/');
    return (slash == std::string_view::npos || dot > slash) ? dot : std::string_view::npos;
}
} // namespace

std::string RemoveFileExtension(std::string_view path)
{
    const size_t dot = ExtensionDot(path);
    return std::string(dot == std::string_view::npos ? path : path.substr(0, dot));
}

std::string GetFileExtension(std::string_view path)
{
    const size_t dot = ExtensionDot(path);
    return std::string(dot == std::string_view::npos ? path : path.substr(dot));
}

void NormalizeDriveLetter(std::string& path)
{
    if (path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/'))
        path[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
}

bool GetKnownFolderPath(KnownFolder folder, std::string& out)
{
    return platform::FindKnownFolder(folder, out);
}

bool IsSafePathComponent(std::string_view text) noexcept
{
    if (text.empty() || text == "." || text == ".." || text.size() > kMaxPathComponentBytes)
        return false;
    for (const char c : text)
    {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '/' || c == '\\')
            return false;
    }
    return utf8::is_valid(text.begin(), text.end());
}

bool IsSafeRelativePath(std::string_view path) noexcept
{
    if (path.empty() || path.front() == '/')
        return false;
    if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0])))
        return false; // a drive letter
    bool named = false;
    std::size_t start = 0;
    while (start <= path.size())
    {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view component = path.substr(start, end - start);
        if (!component.empty())
        {
            if (!IsSafePathComponent(component))
                return false;
            named = true;
        }
        start = end + 1;
    }
    return named;
}

bool IsAbsolutePathWithoutParentSteps(const std::filesystem::path& path)
{
    return path.is_absolute() &&
           std::none_of(path.begin(), path.end(), [](const std::filesystem::path& part) { return part == ".."; });
}

bool IsRelativePathConfined(std::string_view path)
{
    if (path.empty() || path.front() == '/' || path.front() == '\\' || (path.size() > 1 && path[1] == ':'))
        return false;
    const std::filesystem::path normal = std::filesystem::path(path).lexically_normal();
    return normal.empty() || *normal.begin() != "..";
}

bool IsPathLexicallyUnder(const std::filesystem::path& path, const std::filesystem::path& root)
{
    if (root.empty())
        return false;
    const std::filesystem::path relative = path.lexically_normal().lexically_relative(root.lexically_normal());
    return !relative.empty() && *relative.begin() != ".." && *relative.begin() != ".";
}

bool IsPathResolvedUnder(const std::filesystem::path& path, const std::filesystem::path& root)
{
    if (root.empty() || !IsPathLexicallyUnder(path, root))
        return false;
    std::error_code error;
    const std::filesystem::path resolvedRoot = std::filesystem::weakly_canonical(root, error);
    if (error)
        return false;
    const std::filesystem::path resolvedPath = std::filesystem::weakly_canonical(path, error);
    return !error && IsPathLexicallyUnder(resolvedPath, resolvedRoot);
}

std::optional<std::string> GetRelativePathUnder(const std::filesystem::path& path, const std::filesystem::path& root)
{
    if (!IsPathLexicallyUnder(path, root))
        return std::nullopt;
    return path.lexically_normal().lexically_relative(root.lexically_normal()).generic_string();
}

std::optional<std::filesystem::path> ConfineUnderRoot(const std::filesystem::path& path,
                                                      const std::filesystem::path& root)
{
    if (root.empty())
        return std::nullopt;
    const std::filesystem::path candidate = (path.is_absolute() ? path : root / path).lexically_normal();
    const std::optional<std::string> relative = GetRelativePathUnder(candidate, root);
    if (!relative || !IsSafeRelativePath(*relative) || !IsPathResolvedUnder(candidate, root))
        return std::nullopt;
    return candidate;
}

std::optional<std::filesystem::path> JoinUnderRoot(const std::filesystem::path& root,
                                                   std::initializer_list<std::string_view> components)
{
    if (root.empty())
        return std::nullopt;
    std::filesystem::path joined = root;
    for (const std::string_view component : components)
    {
        if (!IsSafePathComponent(component))
            return std::nullopt;
        joined /= std::filesystem::path(std::string(component));
    }
    if (!IsPathLexicallyUnder(joined, root))
        return std::nullopt;
    return joined;
}

} // namespace Corvane
