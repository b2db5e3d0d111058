#include "basictools/common/StringUtils.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"

#include <cctype>
#include <charconv>
#include <limits>
#include <random>
#include <sstream>

namespace Corvane
{

void SplitString(std::string_view text, std::vector<std::string>& out, std::string_view delimiters,
                 bool wholeDelimiter)
{
    if (!wholeDelimiter)
    {
        std::vector<std::string_view> views;
        SplitToViews(text, views, delimiters);
        out.insert(out.end(), views.begin(), views.end());
        return;
    }

    if (delimiters.empty())
    {
        // No separator to look for: the whole text is the only piece.
        out.emplace_back(text);
        return;
    }
    size_t position = text.substr(0, delimiters.size()) == delimiters ? delimiters.size() : 0;
    for (;;)
    {
        const size_t found = text.find(delimiters, position);
        if (found == std::string_view::npos)
        {
            out.emplace_back(text.substr(position));
            return;
        }
        out.emplace_back(text.substr(position, found - position));
        position = found + delimiters.size();
    }
}

std::vector<std::string> SplitString(std::string_view text, std::string_view delimiters, bool wholeDelimiter)
{
    std::vector<std::string> pieces;
    SplitString(text, pieces, delimiters, wholeDelimiter);
    return pieces;
}

void SplitToViews(std::string_view text, std::vector<std::string_view>& out, std::string_view delimiters)
{
    size_t start = text.find_first_not_of(delimiters);
    while (start != std::string_view::npos)
    {
        const size_t stop = text.find_first_of(delimiters, start);
        out.push_back(text.substr(start, stop == std::string_view::npos ? std::string_view::npos : stop - start));
        if (stop == std::string_view::npos)
            return;
        start = text.find_first_not_of(delimiters, stop);
    }
}

bool ReplaceAllInPlace(std::string& text, const std::string& search, const std::string& replacement)
{
    if (search.empty())
        return false;
    bool replaced = false;
    size_t position = 0;
    while ((position = text.find(search, position)) != std::string::npos)
    {
        text.replace(position, search.size(), replacement);
        position += replacement.size();
        replaced = true;
    }
    return replaced;
}

std::string ReplaceAll(std::string text, const std::string& search, const std::string& replacement)
{
    ReplaceAllInPlace(text, search, replacement);
    return text;
}

bool IsFloatString(const std::string& text)
{
    std::istringstream stream(text);
    float value = 0.0f;
    stream >> std::noskipws >> value;
    return !stream.fail() && stream.eof();
}

namespace
{
int HexDigitValue(char c) noexcept
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

std::string HexToBytes(const std::string& text)
{
    std::string bytes;
    if (text.size() % 2 != 0)
        return bytes;
    bytes.reserve(text.size() / 2);
    for (size_t i = 0; i < text.size(); i += 2)
    {
        const int high = HexDigitValue(text[i]);
        const int low = HexDigitValue(text[i + 1]);
        int value = 0;
        if (high >= 0)
            value = low >= 0 ? high * 16 + low : high;
        bytes.push_back(static_cast<char>(value & 0xFF));
    }
    return bytes;
}

std::string GenerateRandomHexId(const std::string& templateText)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::random_device device;
    std::mt19937 generator(device());
    std::string result = templateText;
    for (char& c : result)
        if (c == '%')
            c = kDigits[generator() & 15u];
    return result;
}

std::string FormatDefaultDouble(double value)
{
    std::ostringstream stream;
    stream << value;
    return stream.str();
}

namespace
{
bool IsDigit(char c) noexcept
{
    return c >= '0' && c <= '9';
}

char Lower(char c) noexcept
{
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

/// The run of digits starting at `position` as a signed 64-bit number, saturated.
long long ReadDigitRun(std::string_view text, size_t position)
{
    size_t end = position;
    while (end < text.size() && IsDigit(text[end]))
        ++end;
    long long number = 0;
    const auto result = std::from_chars(text.data() + position, text.data() + end, number);
    if (result.ec == std::errc::result_out_of_range)
    {
        CLog::GetInstance().Log("common", CLog::kError, "Conversion from string to Long Long Int reached out of range.");
        return std::numeric_limits<long long>::max();
    }
    return number;
}
} // namespace

bool NaturalLess(std::string_view a, std::string_view b)
{
    if (a.empty())
        return !b.empty();
    if (b.empty())
        return false;

    size_t i = 0;
    while (i < a.size() && i < b.size() && Lower(a[i]) == Lower(b[i]))
        ++i;
    if (i == a.size() || i == b.size())
        return a.size() < b.size();

    if (IsDigit(a[i]) && IsDigit(b[i]))
    {
        const long long numberA = ReadDigitRun(a, i);
        const long long numberB = ReadDigitRun(b, i);
        if (numberA != numberB)
            return numberA < numberB;
        return a[i] < b[i];
    }
    return Lower(a[i]) < Lower(b[i]);
}

// ---- Constant substitution -------------------------------------------------------------------

namespace
{
// The location the reference errors report, whatever the build.
constexpr const char* kConstantsSource = "basictools\\stlutils/utils";
constexpr int kBracketsMismatchLine = 1071;
constexpr int kConstantNotFoundLine = 1082;

class ReferenceScanner
{
public:
    ReferenceScanner(std::string_view input, const StringConstants& constants, bool keepUnknown)
        : mInput(input), mConstants(constants), mKeepUnknown(keepUnknown), mText(input)
    {
        mText.reserve(input.size() * 2);
    }

    std::string Run()
    {
        size_t position = 0;
        while ((position = mText.find("${", position)) != std::string::npos)
            position = Resolve(position + 1, 1);
        return std::move(mText);
    }

private:
    [[noreturn]] void Fail(const std::string& message, int line) const
    {
        throw CException(message, kConstantsSource, line);
    }

    /// Resolves the reference whose "{" is at `brace`; returns the index just past its value.
    size_t Resolve(size_t brace, int depth)
    {
        if (depth > kMaxConstantReferenceDepth)
            Fail("In string \"" + std::string(mInput) + "\", constant references nested too deeply", __LINE__);
        size_t from = brace + 1;
        int innerCount = 0;
        for (;;)
        {
            const size_t close = mText.find('}', from);
            const size_t open = mText.find("${", from);
            if (close == std::string::npos && open == std::string::npos)
                Fail("Brackets mismatch in string: " + std::string(mInput), kBracketsMismatchLine);
            if (open != std::string::npos && (close == std::string::npos || open < close))
            {
                if (++innerCount > kMaxConstantReferenceDepth)
                    Fail("In string \"" + std::string(mInput) + "\", constant references nested too deeply",
                         __LINE__);
                const size_t end = Resolve(open + 1, depth + 1);
                // Resume where the inner "{" stood; an empty value leaves nothing to step over.
                from = end > open ? open + 1 : open;
                continue;
            }
            const std::string name = mText.substr(brace + 1, close - brace - 1);
            const auto found = mConstants.find(name);
            if (found == mConstants.end())
            {
                if (!mKeepUnknown)
                    Fail("In string \"" + std::string(mInput) + "\", constant not found: " + name, kConstantNotFoundLine);
                return close + 1;
            }
            mText.replace(brace - 1, close - brace + 2, found->second);
            return brace - 1 + found->second.size();
        }
    }

    std::string_view mInput;
    const StringConstants& mConstants;
    bool mKeepUnknown;
    std::string mText;
};
} // namespace

std::string ReplaceConstantsInString(std::string_view text, const StringConstants& constants)
{
    if (text.find("${") == std::string_view::npos)
        return std::string(text);
    return ReferenceScanner(text, constants, false).Run();
}

std::string ExpandConstants(std::string_view text, const StringConstants& constants)
{
    if (text.find("${") == std::string_view::npos)
        return std::string(text);
    return ReferenceScanner(text, constants, true).Run();
}

std::string ReplaceConstantNames(std::string_view text, const StringConstants& constants)
{
    if (const auto whole = constants.find(text); whole != constants.end())
        return whole->second;
    std::string result(text);
    bool replaced = false;
    for (const auto& [name, value] : constants)
        replaced = ReplaceAllInPlace(result, name, value) || replaced;
    if (replaced)
        if (const auto whole = constants.find(result); whole != constants.end())
            return whole->second;
    return result;
}

} // namespace Corvane
