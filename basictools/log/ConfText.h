#pragma once

#include <climits>
#include <cstdlib>
#include <string>

namespace Corvane
{

/// The integer value of a text as the C library reads it ("log.conf", the performance-logger
/// settings and the parts of a compared version read their numbers so): the leading decimal
/// number after optional blanks and an optional sign, 0 when the text does not start with one;
/// the rest of the text is ignored.
/// Values beyond int are clamped to its range instead of overflowing.
inline int LeadingInteger(const std::string& text)
{
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

} // namespace Corvane
