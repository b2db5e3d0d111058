#include "basictools/common/Paths.h"

#include <cctype>

namespace Corvane
{

std::string GetPathSeparator()
{
    return "/";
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
    return true;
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
    const std::filesystem::path normalRoot = root.lexically_normal();
    const std::filesystem::path relative = joined.lexically_normal().lexically_relative(normalRoot);
    if (relative.empty() || *relative.begin() == ".." || *relative.begin() == ".")
        return std::nullopt;
    return joined;
}

} // namespace Corvane
