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
    const size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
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

} // namespace Corvane
