#pragma once

#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/xml/XmlTools.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Corvane
{

// Text and path conversions shared by the parameter model, the samples manager and the
// description readers. Paths are kept as UTF-8 text with '/' separators everywhere but at the
// file-system boundary, where they become wide (UTF-16) strings. The UTF-16 to UTF-8 direction
// is the foundation's WideToUtf8 (XML tools).

/// UTF-8 to UTF-16 (code points above U+FFFF become surrogate pairs). Malformed input throws
/// std::range_error; there is no replacement character. Empty input gives an empty string.
std::u16string Utf8ToWide(const char* text, size_t length);
inline std::u16string Utf8ToWide(std::string_view text)
{
    return Utf8ToWide(text.data(), text.size());
}

/// The wide path with every backslash turned into '/', in UTF-8. Nothing else changes
/// (doubled and trailing separators, "." and "..", letter case). An unpaired surrogate throws
/// std::range_error.
std::string ToUtf8GenericPath(std::u16string_view widePath);

/// A text in a fixed 256-byte field, zero-filled beyond the text, with its length (0 to 255):
/// the path part of a sample record. The buffer always ends with a zero byte.
struct FixedString256
{
    static constexpr size_t kCapacity = 256;

    char mBuffer[kCapacity] = {};
    int64_t mLength = 0;

    /// Zeroes the field, then copies the text up to its first zero byte, cut at 255 bytes (a cut
    /// may split a multi-byte UTF-8 sequence).
    void Assign(std::string_view text) noexcept;
    std::string_view View() const noexcept { return std::string_view(mBuffer, static_cast<size_t>(mLength)); }
};

/// True for the instruments whose presets carry audio samples (the samples manager refuses
/// every other instrument).
bool UsesSamples(uint32_t instrumentIndex) noexcept;
/// True for the instruments whose GUI builder takes its first fallback builder operation.
bool UsesFirstFallbackBuilder(uint32_t instrumentIndex) noexcept;

// ---- Token scanners over an expression parser state ----------------------------------------
// Reads at or beyond the end of the text see the character 0. Only ' ' is a blank.

/// Reads an unsigned decimal number (the caller has checked that the current character is a
/// digit); blanks between digits are skipped ("1 2.5" reads 12.5). No sign, no exponent.
double ParseNumber(ArithmeticExpression& scanner) noexcept;

/// The constant or variable name at the start of a text, and the characters it occupies.
struct ConstantNameToken
{
    std::string_view mName;
    size_t mConsumed = 0;
};
/// Names end at the first of " ()*/\\%+-<>=!&|${"; "${name}" gives name, and "$"/"{" inside a
/// name carry it through the next '}' ("osc${n}_level*2" gives "osc${n}_level").
ConstantNameToken ParseConstantName(const char* text, size_t length) noexcept;

/// Requires the operator at the read position (blanks allowed before each of its characters)
/// and moves past it; a mismatch throws CException "Unknown operator '<found>', did you mean
/// '<op>' ?" in the expression parse-error form.
void ExpectOperator(ArithmeticExpression& scanner, std::string_view op);

} // namespace Corvane
