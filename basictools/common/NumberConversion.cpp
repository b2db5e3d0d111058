#include "basictools/common/NumberConversion.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <stdexcept>
#include <string_view>

namespace Corvane
{

namespace
{

locale_t ClassicLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

/// Throws the failure a text names: invalid_argument for "invalid ...", else out_of_range.
template <typename T>
T OrThrow(const char* failure, T value)
{
    if (failure == nullptr)
        return value;
    if (std::string_view(failure).rfind("invalid", 0) == 0)
        throw std::invalid_argument(failure);
    throw std::out_of_range(failure);
}

/// Runs a non-throwing conversion and throws its failure.
template <typename T>
T Convert(const std::string& text, const char* (*tryConvert)(const std::string&, T&) noexcept)
{
    T value{};
    const char* failure = tryConvert(text, value);
    return OrThrow(failure, value);
}

template <class T, T (*Parse)(const char*, char**, locale_t)>
const char* ConvertReal(const std::string& text, T& value, const char* invalid, const char* outOfRange) noexcept
{
    errno = 0;
    char* end = nullptr;
    const T parsed = Parse(text.c_str(), &end, ClassicLocale());
    if (end == text.c_str())
        return invalid;
    if (errno == ERANGE)
        return outOfRange;
    value = parsed;
    return nullptr;
}

} // namespace

const char* TryStringToInt32(const std::string& text, int32_t& value) noexcept
{
    errno = 0;
    char* end = nullptr;
    const long long parsed = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str())
        return "invalid stoi argument";
    if (errno == ERANGE || parsed < INT32_MIN || parsed > INT32_MAX)
        return "stoi argument out of range";
    value = static_cast<int32_t>(parsed);
    return nullptr;
}

const char* TryStringToUInt32(const std::string& text, uint32_t& value) noexcept
{
    // The sign is read here so that the magnitude alone is checked against 32 bits.
    size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || (text[start] >= '\t' && text[start] <= '\r')))
        ++start;
    const bool negative = start < text.size() && text[start] == '-';
    const bool signed_ = negative || (start < text.size() && text[start] == '+');
    const char* digits = text.c_str() + start + (signed_ ? 1 : 0);
    if (*digits < '0' || *digits > '9')
        return "invalid stoul argument";
    errno = 0;
    char* end = nullptr;
    const unsigned long long magnitude = std::strtoull(digits, &end, 10);
    if (errno == ERANGE || magnitude > UINT32_MAX)
        return "stoul argument out of range";
    const auto parsed = static_cast<uint32_t>(magnitude);
    value = negative ? static_cast<uint32_t>(0u - parsed) : parsed;
    return nullptr;
}

const char* TryStringToFloat(const std::string& text, float& value) noexcept
{
    return ConvertReal<float, strtof_l>(text, value, "invalid stof argument", "stof argument out of range");
}

const char* TryStringToDouble(const std::string& text, double& value) noexcept
{
    return ConvertReal<double, strtod_l>(text, value, "invalid stod argument", "stod argument out of range");
}

double ReadLeadingDouble(const std::string& text, std::string& rest)
{
    char* end = nullptr;
    const double value = strtod_l(text.c_str(), &end, ClassicLocale());
    rest.assign(end);
    return value;
}

std::optional<int32_t> ReadLeadingInteger(std::string_view text) noexcept
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    const std::size_t digits = i;
    // Saturates just past the range so that both ends clamp.
    constexpr int64_t kPastRange = int64_t{INT32_MAX} + 2;
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min(value * 10 + (text[i] - '0'), kPastRange);
    if (i == digits)
        return std::nullopt;
    value = negative ? -value : value;
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

int32_t StringToInt32(const std::string& text)
{
    return Convert(text, TryStringToInt32);
}

uint32_t StringToUInt32(const std::string& text)
{
    return Convert(text, TryStringToUInt32);
}

float StringToFloat(const std::string& text)
{
    return Convert(text, TryStringToFloat);
}

double StringToDouble(const std::string& text)
{
    return Convert(text, TryStringToDouble);
}

std::string FormatFixed(double value, int decimals)
{
    // The longest double in fixed notation needs a sign, 309 digits before the point, the point
    // and the decimals; a negative count means 6 decimals, as "%.*f" reads it.
    const std::size_t shown = decimals < 0 ? 6u : static_cast<std::size_t>(decimals);
    std::string text(shown + 320u, '\0');
    const std::to_chars_result result =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
    {
        return std::string();
    }
    text.resize(static_cast<std::size_t>(result.ptr - text.data()));
    return text;
}

} // namespace Corvane
