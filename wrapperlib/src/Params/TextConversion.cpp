/*
 * Converts text between UTF-8 and UTF-16, fills fixed-size text fields, answers yes-or-no
 * questions about an instrument index, and reads single tokens for the expression parser.
 * ParseNumber and ExpectOperator share the scanner's position: they read through CharAt, which is
 * safe at the end of the text, and advance past what they accept. ParseConstantName works on a
 * bare text instead and reports how many characters it used, so its caller has to do the
 * advancing.
 */
#include "wrapperlib/src/Params/TextConversion.h"

#include "basictools/common/CException.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"

#include <utf8.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>
#include <stdexcept>

namespace Corvane
{

namespace
{
// An operator the scanner expected and did not find: the evaluator's error, named as its own.
constexpr const char* kOperatorSource = "ArithmeticExpression";
constexpr int kOperatorLineUnknown = 410;
} // namespace

std::u16string Utf8ToWide(const char* text, size_t length)
{
    std::u16string result;
    // Also keeps the pointer arithmetic below away from a null pointer.
    if (text == nullptr || length == 0)
        return result;
    try
    {
        // One unit per byte is always enough: sequences of one to three bytes give one unit, and
        // four bytes give a surrogate pair.
        result.reserve(length);
        utf8::utf8to16(text, text + length, std::back_inserter(result));
    }
    catch (const utf8::exception& error)
    {
        // Callers catch std::range_error and need not know the UTF-8 library; ToHostCharacters in
        // VstParam.cpp relies on this type.
        throw std::range_error(std::string("Utf8ToWide: ") + error.what());
    }
    return result;
}

std::string ToUtf8GenericPath(std::u16string_view widePath)
{
    std::u16string generic(widePath);
    std::replace(generic.begin(), generic.end(), u'\\', u'/');
    return WideToUtf8(generic);
}

void FixedString256::Assign(std::string_view text) noexcept
{
    // Clearing the whole field first supplies the terminating zero and leaves no tail of a longer
    // earlier text.
    std::fill(std::begin(mBuffer), std::end(mBuffer), '\0');
    mLength = 0;
    if (text.empty())
        return;
    // Only the part before a zero byte is text; at most 255 bytes of it fit.
    const size_t textLength = std::min(text.find('\0'), text.size());
    // Without a zero byte, find gives npos and the minimum above falls back to the size. A text of
    // 300 bytes is then cut to 255, so mBuffer[255] stays zero.
    const size_t copied = std::min(textLength, kCapacity - 1);
    std::copy_n(text.data(), copied, mBuffer);
    mLength = static_cast<int64_t>(copied);
}

namespace
{
char CharAt(const ArithmeticExpression& scanner) noexcept
{
    // The zero past the end matches no digit, blank or operator character, so the scanning loops
    // stop there without bounds checks of their own.
    return scanner.position < scanner.text.size() ? scanner.text[scanner.position] : '\0';
}

void SkipBlanks(ArithmeticExpression& scanner) noexcept
{
    while (CharAt(scanner) == ' ')
        ++scanner.position;
}

bool IsDigit(char c) noexcept
{
    return c >= '0' && c <= '9';
}

// Neither '.' nor '}' is listed, so "a.b" is one name.
constexpr std::string_view kNameDelimiters = " ()*/\\%+-<>=!&|${";
} // namespace

bool UsesSamples(uint32_t instrumentIndex) noexcept
{
    return std::find(JuceCorvaneLib::kSampleInstrumentIds.begin(), JuceCorvaneLib::kSampleInstrumentIds.end(), instrumentIndex) !=
           JuceCorvaneLib::kSampleInstrumentIds.end();
}

bool UsesFirstFallbackBuilder(uint32_t instrumentIndex) noexcept
{
    return JuceCorvaneLib::UsesFirstFallbackBuilder(instrumentIndex);
}

double ParseNumber(ArithmeticExpression& scanner) noexcept
{
    SkipBlanks(scanner);
    // The first character is taken as a digit unchecked. For "12.5" the value runs 1, 12, then 12
    // + 5 * 0.1.
    double value = CharAt(scanner) - '0';
    ++scanner.position;
    for (;;)
    {
        SkipBlanks(scanner);
        const char c = CharAt(scanner);
        if (!IsDigit(c))
            break;
        value = value * 10.0 + (c - '0');
        ++scanner.position;
    }
    SkipBlanks(scanner);
    if (CharAt(scanner) == '.')
    {
        ++scanner.position;
        // Weight of the next decimal: "0.25" adds 2 * 0.1, then 5 * 0.01. A point without digits
        // after it is consumed and adds nothing.
        double factor = 0.1;
        for (;;)
        {
            SkipBlanks(scanner);
            const char c = CharAt(scanner);
            if (!IsDigit(c))
                break;
            value += (c - '0') * factor;
            factor *= 0.1;
            ++scanner.position;
        }
    }
    return value;
}

ConstantNameToken ParseConstantName(const char* text, size_t length) noexcept
{
    const std::string_view all(text, length);
    size_t delimiter = all.find_first_of(kNameDelimiters);
    if (delimiter == std::string_view::npos)
        return {all, length};

    if (length >= 2 && all[0] == '$' && all[1] == '{')
    {
        const size_t close = all.find('}', 2);
        if (close == std::string_view::npos)
            return {all.substr(2), 2};
        // "${gain}+1" has its '}' at 6, which gives the name "gain" and 7 characters consumed.
        return {all.substr(2, close - 2), close + 1};
    }

    // '$' and '{' do not end a name: it goes on through the next '}' (or that one character).
    while (all[delimiter] == '$' || all[delimiter] == '{')
    {
        const size_t close = all.find('}', delimiter + 1);
        const size_t resume = close == std::string_view::npos ? delimiter + 1 : close + 1;
        // In "osc${n}_level*2" the '$' at 3 leads to the '}' at 6; the search resumes at 7 and
        // stops at the '*' at 13.
        delimiter = all.find_first_of(kNameDelimiters, resume);
        if (delimiter == std::string_view::npos)
            return {all, length};
    }
    return {all.substr(0, delimiter), delimiter};
}

void ExpectOperator(ArithmeticExpression& scanner, std::string_view op)
{
    // Kept for the message only; the position is not put back on a mismatch.
    const size_t start = scanner.position;
    for (char expected : op)
    {
        SkipBlanks(scanner);
        if (CharAt(scanner) != expected)
        {
            std::string found;
            // Some characters were already passed: "&|" read against "&&" reports "&". If none
            // were, the single character at the start is reported, or an empty text at the end of
            // the input.
            if (scanner.position > start)
                found = std::string(scanner.text.substr(start, scanner.position - start));
            else if (start < scanner.text.size())
                found = std::string(1, scanner.text[start]);
            const std::string message =
                "Unknown operator '" + found + "', did you mean '" + std::string(op) + "' ?";
            throw CException(ArithmeticExpression::FormatParseError(scanner, message), kOperatorSource,
                             kOperatorLineUnknown);
        }
        ++scanner.position;
    }
}

} // namespace Corvane
