#include "basictools/common/NumberConversion.h"

#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <stdexcept>

namespace Corvane
{

namespace
{

locale_t ClassicLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

[[noreturn]] void ThrowInvalid(const char* operation)
{
    throw std::invalid_argument(std::string("invalid ") + operation + " argument");
}

[[noreturn]] void ThrowOutOfRange(const char* operation)
{
    throw std::out_of_range(std::string(operation) + " argument out of range");
}

} // namespace

int32_t StringToInt32(const std::string& text)
{
    errno = 0;
    char* end = nullptr;
    const long long parsed = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str())
        ThrowInvalid("stoi");
    if (errno == ERANGE || parsed < INT32_MIN || parsed > INT32_MAX)
        ThrowOutOfRange("stoi");
    return static_cast<int32_t>(parsed);
}

uint32_t StringToUInt32(const std::string& text)
{
    // strtoull accepts blanks and a sign itself; the magnitude is checked against 32 bits.
    size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || (text[start] >= '\t' && text[start] <= '\r')))
        ++start;
    const bool negative = start < text.size() && text[start] == '-';
    errno = 0;
    char* end = nullptr;
    const char* digits = text.c_str() + start + ((negative || (start < text.size() && text[start] == '+')) ? 1 : 0);
    if (*digits < '0' || *digits > '9')
        ThrowInvalid("stoul");
    const unsigned long long magnitude = std::strtoull(digits, &end, 10);
    if (errno == ERANGE || magnitude > UINT32_MAX)
        ThrowOutOfRange("stoul");
    const auto value = static_cast<uint32_t>(magnitude);
    return negative ? static_cast<uint32_t>(0u - value) : value;
}

float StringToFloat(const std::string& text)
{
    errno = 0;
    char* end = nullptr;
    const float parsed = strtof_l(text.c_str(), &end, ClassicLocale());
    if (end == text.c_str())
        ThrowInvalid("stof");
    if (errno == ERANGE)
        ThrowOutOfRange("stof");
    return parsed;
}

double StringToDouble(const std::string& text)
{
    errno = 0;
    char* end = nullptr;
    const double parsed = strtod_l(text.c_str(), &end, ClassicLocale());
    if (end == text.c_str())
        ThrowInvalid("stod");
    if (errno == ERANGE)
        ThrowOutOfRange("stod");
    return parsed;
}

} // namespace Corvane
