#include "basictools/common/Version.h"

#include "basictools/common/StringUtils.h"
#include "basictools/log/CLog.h"
#include "basictools/common/NumberConversion.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Corvane
{

namespace
{
/// The decimal digits a version part starts with, saturating at INT32_MAX; 0 when it starts with
/// anything else (a blank or a sign included).
int LeadingDigits(std::string_view part) noexcept
{
    constexpr std::int64_t kLimit = INT32_MAX;
    std::int64_t value = 0;
    for (std::size_t i = 0; i < part.size() && part[i] >= '0' && part[i] <= '9'; ++i)
        value = std::min(value * 10 + (part[i] - '0'), kLimit);
    return static_cast<int>(value);
}
} // namespace

Version ParseVersion(std::string_view text)
{
    Version version{0, 0, 0};
    if (text.empty())
    {
        CLog::GetInstance().Log("common", CLog::kNotice, "Empty version");
        return version;
    }

    std::vector<std::string_view> parts;
    SplitToViews(text, parts, ".");
    if (parts.size() > version.size())
        CLog::GetInstance().Log("common", CLog::kNotice,
                                "Version provided with more than 3 numbers. Be careful, comparison is only "
                                "performed on the 3 first numbers");
    for (size_t i = 0; i < parts.size() && i < version.size(); ++i)
        version[i] = LeadingDigits(parts[i]);
    return version;
}

bool VersionLessOrEqual(const Version& a, const Version& b) noexcept
{
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return a[i] < b[i];
    return true;
}

bool IsVersionAtMost(const Version& version, std::string_view text)
{
    return VersionLessOrEqual(version, ParseVersion(text));
}

namespace
{
Version ReadVersionQuietly(std::string_view text)
{
    Version version{0, 0, 0};
    for (std::size_t i = 0; i < version.size(); ++i)
    {
        version[i] = LeadingInteger(text);
        const std::size_t dot = text.find('.');
        if (dot == std::string_view::npos)
            break;
        text.remove_prefix(dot + 1);
    }
    return version;
}
} // namespace

bool CompareVersionAtMost(std::string_view version, std::string_view reference)
{
    return VersionLessOrEqual(ReadVersionQuietly(version), ReadVersionQuietly(reference));
}

bool CompareVersionBefore(std::string_view version, std::string_view reference)
{
    return !VersionLessOrEqual(ReadVersionQuietly(reference), ReadVersionQuietly(version));
}

} // namespace Corvane
