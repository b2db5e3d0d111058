#include "basictools/log/LogFileName.h"

#include "basictools/common/Paths.h"

#include <array>
#include <cstdio>
#include <ctime>
#include <fstream>

namespace Corvane
{

namespace
{
/// Where the extension begins: the last '.' when no separator follows it, else the end.
std::size_t InsertionPoint(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return path.size();
    if (path.find_first_of("/\\", dot) != std::string::npos)
        return path.size();
    return dot;
}
} // namespace

std::string PlaceLogFileOnDesktop(const std::string& path)
{
    if (path.empty() || path.find_first_of("/\\") != std::string::npos)
        return path;
    std::string desktop;
    if (!GetKnownFolderPath(KnownFolder::Desktop, desktop))
        return path; // no home folder at all: the name stays relative to the working folder
    return JoinPath({desktop, path});
}

std::string RotatedLogFilePath(const std::string& path, int rotationCount)
{
    if (rotationCount <= 0)
        return path;
    const std::size_t at = InsertionPoint(path);
    std::string counterPath = path;
    counterPath.insert(at, "_N");

    long long index = 0;
    {
        std::ifstream counter(counterPath);
        long long previous = 0;
        if (counter >> previous)
            index = ((previous + 1) % rotationCount + rotationCount) % rotationCount;
    }
    {
        std::ofstream counter(counterPath, std::ios::out | std::ios::trunc);
        counter << index;
    }

    std::string rotated = path;
    rotated.insert(at, "_" + std::to_string(index));
    return rotated;
}

std::string StampedLogFilePath(const std::string& path, std::int64_t startTicks)
{
    static constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t seconds = static_cast<std::time_t>(startTicks / 10000000);
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr)
        return path;
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d_%s_%02d_%02d-%02d-%02d", local.tm_year + 1900,
                  kMonths[static_cast<std::size_t>(local.tm_mon) % kMonths.size()], local.tm_mday,
                  local.tm_hour, local.tm_min, local.tm_sec);
    return path + "_" + stamp;
}

} // namespace Corvane
