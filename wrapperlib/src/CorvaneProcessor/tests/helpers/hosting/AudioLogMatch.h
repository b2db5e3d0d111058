#pragma once

// Matching lines that came through the audio thread's log queue: the first line of a call site
// after a rate-limit pause carries the count of the lines it held back, which may come from an
// earlier test case of the same program.

#include "basictools/tests/helpers/LogCapture.h"

#include <cctype>
#include <iomanip>
#include <sstream>
#include <string>
#include <string_view>

namespace HostingTest
{

/// True when a line of `category` at `level` carries exactly `message`, possibly followed by the
/// rate limit's " (N similar messages suppressed)".
inline bool HasAudioMessage(Corvane::LogCapture& log, std::string_view category, int level, std::string_view message)
{
    std::ostringstream columns;
    columns << std::left << " | " << std::setw(Corvane::CLog::kCategoryWidth) << category << " | " << std::setw(7)
            << Corvane::CLog::LevelName(level) << " | " << message;
    const std::string head = columns.str();
    for (const std::string& line : log.Lines())
    {
        const std::size_t at = line.find(head);
        if (at == std::string::npos)
            continue;
        std::string_view rest(line);
        rest.remove_prefix(at + head.size());
        if (rest == "\n")
            return true;
        constexpr std::string_view kOpen = " (";
        constexpr std::string_view kClose = " similar messages suppressed)\n";
        if (rest.substr(0, kOpen.size()) != kOpen)
            continue;
        rest.remove_prefix(kOpen.size());
        std::size_t digits = 0;
        while (digits < rest.size() && std::isdigit(static_cast<unsigned char>(rest[digits])))
            ++digits;
        if (digits > 0 && rest.substr(digits) == kClose)
            return true;
    }
    return false;
}

} // namespace HostingTest
