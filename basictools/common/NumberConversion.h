#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Corvane
{

// Decimal conversions of attribute and command texts that fail with fixed, platform-independent
// texts. They read the longest number at the start of the text (after leading blanks) and ignore
// what follows, as the standard library's stoi family does; floats always read in the "C" locale.
//
// Failures throw std::invalid_argument "invalid <op> argument" when the text does not start with
// a number, and std::out_of_range "<op> argument out of range" when the number does not fit,
// where <op> is stoi, stoul, stof or stod.

/// The same conversions without exceptions: nullptr on success (`value` written), else the
/// failure text (`value` unchanged).
const char* TryStringToInt32(const std::string& text, int32_t& value) noexcept;
const char* TryStringToUInt32(const std::string& text, uint32_t& value) noexcept;
const char* TryStringToFloat(const std::string& text, float& value) noexcept;
const char* TryStringToDouble(const std::string& text, double& value) noexcept;

/// A signed 32-bit integer ("stoi").
int32_t StringToInt32(const std::string& text);
/// An unsigned 32-bit integer ("stoul"). A leading minus sign negates modulo 2^32, as the
/// 32-bit unsigned conversion of the C library does ("-1" gives 4294967295).
uint32_t StringToUInt32(const std::string& text);
/// A single-precision float ("stof").
float StringToFloat(const std::string& text);
/// A double-precision float ("stod").
double StringToDouble(const std::string& text);

/// `value` in fixed notation with `decimals` digits after the point ("%.*f" in the "C" locale,
/// whatever the process locale is); "nan" and "inf" for those values.
std::string FormatFixed(double value, int decimals);

/// The floating-point number at the start of a text as `strtod` reads it in the "C" locale,
/// whatever the process locale is; `rest` gets what follows it (the whole text, and 0 is
/// returned, when the text does not start with a number).
double ReadLeadingDouble(const std::string& text, std::string& rest);

/// The decimal integer at the start of a text as the C library reads it (`strtol`): optional
/// blanks, an optional sign, digits; the rest is ignored. Values beyond int32 clamp to its
/// range. None when the text does not start with a number.
std::optional<int32_t> ReadLeadingInteger(std::string_view text) noexcept;
/// ReadLeadingInteger, 0 when the text does not start with a number ("log.conf", the
/// performance-logger settings, version parts and attribute counts read their numbers so).
inline int32_t LeadingInteger(std::string_view text) noexcept
{
    return ReadLeadingInteger(text).value_or(0);
}

/// `value` clamped to 0..1; NaN gives 0.
constexpr float ClampUnit(float value) noexcept
{
    return value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
}

/// A double truncated toward zero to 32 bits, without undefined behaviour: NaN and values
/// outside the int32 range give -2147483648 (the processor's "integer indefinite").
constexpr int32_t TruncateToInt32OrIndefinite(double value) noexcept
{
    // Every value strictly between these bounds truncates into the int32 range.
    if (!(value > -2147483649.0 && value < 2147483648.0))
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

/// A double truncated toward zero and held within the int32 range; NaN gives 0.
constexpr int32_t SaturateToInt32(double value) noexcept
{
    if (!(value == value))
        return 0;
    if (value <= -2147483648.0)
        return INT32_MIN;
    if (value >= 2147483647.0)
        return INT32_MAX;
    return static_cast<int32_t>(value);
}

} // namespace Corvane
