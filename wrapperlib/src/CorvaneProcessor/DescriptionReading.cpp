#include "wrapperlib/src/CorvaneProcessor/DescriptionReading.h"

#include "basictools/math/expression/ArithmeticExpression.h"
#include "wrapperlib/src/CorvaneProcessor/ContentLoaderContext.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace Corvane::WrapperLib
{

namespace
{
bool IsDigit(char c) noexcept
{
    return c >= '0' && c <= '9';
}

bool IsBlank(char c) noexcept
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
} // namespace

const XmlNode* FirstChildElement(const XmlNode* node) noexcept
{
    for (const XmlNode* child = node->first_node(); child; child = child->next_sibling())
        if (child->type() == rapidxml::node_element)
            return child;
    return nullptr;
}

const XmlNode* NextSiblingElement(const XmlNode* node) noexcept
{
    for (const XmlNode* sibling = node->next_sibling(); sibling; sibling = sibling->next_sibling())
        if (sibling->type() == rapidxml::node_element)
            return sibling;
    return nullptr;
}

const XmlNode* FindChildElement(const XmlNode* node, std::string_view name) noexcept
{
    for (const XmlNode* child = FirstChildElement(node); child; child = NextSiblingElement(child))
        if (XmlName(child) == name)
            return child;
    return nullptr;
}

const XmlNode* FindNextSiblingElement(const XmlNode* node, std::string_view name) noexcept
{
    for (const XmlNode* sibling = NextSiblingElement(node); sibling; sibling = NextSiblingElement(sibling))
        if (XmlName(sibling) == name)
            return sibling;
    return nullptr;
}

std::string RequiredAttribute(const XmlNode* node, std::string_view name, std::string_view context)
{
    return GetRequiredAttribute(node, name, kContentLoaderSource, __LINE__, context);
}

std::string OptionalAttribute(const XmlNode* node, std::string_view name, std::string_view fallback)
{
    return GetOptionalAttribute(node, name).value_or(std::string(fallback));
}

double ParseLeadingNumber(std::string_view text, size_t* consumed) noexcept
{
    size_t pos = 0;
    while (pos < text.size() && IsBlank(text[pos]))
        ++pos;
    const size_t start = pos;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        ++pos;
    size_t digits = 0;
    while (pos < text.size() && IsDigit(text[pos]))
        ++pos, ++digits;
    if (pos < text.size() && text[pos] == '.')
    {
        ++pos;
        while (pos < text.size() && IsDigit(text[pos]))
            ++pos, ++digits;
    }
    if (digits == 0)
    {
        if (consumed)
            *consumed = 0;
        return 0.0;
    }
    // An exponent counts only when at least one digit follows it.
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E'))
    {
        size_t exponent = pos + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-'))
            ++exponent;
        if (exponent < text.size() && IsDigit(text[exponent]))
        {
            while (exponent < text.size() && IsDigit(text[exponent]))
                ++exponent;
            pos = exponent;
        }
    }

    // from_chars takes no leading '+'.
    size_t numberStart = start;
    if (text[numberStart] == '+')
        ++numberStart;
    double value = 0.0;
    const auto result = std::from_chars(text.data() + numberStart, text.data() + pos, value);
    if (result.ec == std::errc::result_out_of_range)
    {
        // Too large or too small for a double: the C conversion gives infinity or zero.
        const bool negative = text[start] == '-';
        const size_t exponentAt = text.find_first_of("eE", start);
        const bool tiny = exponentAt < pos && text.find('-', exponentAt) < pos;
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
        if (negative)
            value = -value;
    }
    if (consumed)
        *consumed = pos;
    return value;
}

int64_t ParsePlainInteger(std::string_view text) noexcept
{
    size_t pos = 0;
    while (pos < text.size() && IsBlank(text[pos]))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        negative = text[pos++] == '-';
    int64_t value = 0;
    constexpr int64_t kLimit = std::numeric_limits<int64_t>::max() / 10 - 1;
    while (pos < text.size() && IsDigit(text[pos]))
    {
        if (value > kLimit)
            return negative ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
        value = value * 10 + (text[pos++] - '0');
    }
    return negative ? -value : value;
}

int32_t ParseDecimalInteger(std::string_view text, std::string_view context)
{
    size_t pos = 0;
    while (pos < text.size() && IsBlank(text[pos]))
        ++pos;
    size_t digitsAt = pos;
    if (digitsAt < text.size() && (text[digitsAt] == '+' || text[digitsAt] == '-'))
        ++digitsAt;
    const bool hasDigit = digitsAt < text.size() && IsDigit(text[digitsAt]);
    const int64_t value = hasDigit ? ParsePlainInteger(text) : 0;
    if (!hasDigit || value < std::numeric_limits<int32_t>::min() ||
        value > std::numeric_limits<int32_t>::max())
    {
        std::string message;
        if (!context.empty())
        {
            message.append(context);
            message += ": ";
        }
        message += "invalid integer value '";
        message.append(text);
        message += "'";
        THROW_DESCRIPTION_ERROR(message);
    }
    return static_cast<int32_t>(value);
}

int64_t TruncateToInt64(double value) noexcept
{
    if (std::isnan(value))
        return std::numeric_limits<int64_t>::min();
    // 2^63 is exactly representable; anything at or beyond it saturates.
    constexpr double kTwoPow63 = 9223372036854775808.0;
    if (value >= kTwoPow63)
        return std::numeric_limits<int64_t>::max();
    if (value < -kTwoPow63)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);
}

int32_t TruncateToInt32(double value) noexcept
{
    const int64_t wide = TruncateToInt64(value);
    if (wide > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (wide < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(wide);
}

double EvaluateExpression(std::string_view expression, const ContentLoaderContext& context)
{
    return ArithmeticExpression::Evaluate(expression, context.mNumericConstants);
}

bool IsIfConditionMet(const XmlNode* ifElement, const ContentLoaderContext& context, IfConditionValue how)
{
    // Description files are checked against these fixed lines of the two errors.
    constexpr int kIfLineMissingConstant = 223;
    constexpr int kIfLineNotABoolean = 229;
    const std::string constant =
        GetRequiredAttribute(ifElement, "constant", kContentLoaderSource, kIfLineMissingConstant, "if");
    const std::string resolved = ReplaceConstantNames(constant, context.mTextConstants);
    const double evaluated = EvaluateExpression(resolved, context);
    const double value = how == IfConditionValue::kTruncated ? std::trunc(evaluated) : evaluated;
    if (value == 1.0)
        return true;
    if (value == 0.0)
        return false;
    throw CException("<if>: constant must evaluate to 0 or 1.", kContentLoaderSource, kIfLineNotABoolean);
}

} // namespace Corvane::WrapperLib
