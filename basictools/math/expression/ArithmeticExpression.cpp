#include "basictools/math/expression/ArithmeticExpression.h"

#include <algorithm>
#include <cmath>

namespace Corvane
{

namespace
{

/// Characters that end a constant name ('$' and '{' only when they do not open a braced part).
constexpr std::string_view kNameDelimiters = " ()*/\\%+-<>=!&|${";

constexpr std::string_view kCountOpening = "count(";

/// Non-zero means less or greater than zero, so NaN counts as zero.
bool IsTrue(double value) noexcept
{
    return value < 0.0 || value > 0.0;
}

double FromBool(bool value) noexcept
{
    return value ? 1.0 : 0.0;
}

/// floor(a / b), except that a quotient outside the signed 64-bit range is returned as it is.
double FloorDivide(double a, double b) noexcept
{
    const double quotient = a / b;
    constexpr double kInt64Limit = 9223372036854775808.0; // 2^63
    if (quotient >= -kInt64Limit && quotient < kInt64Limit)
        return std::floor(quotient);
    return quotient;
}

bool IsDigit(char c) noexcept
{
    return c >= '0' && c <= '9';
}

/// Counts unary operands nested one inside the other and refuses to go deeper than the limit.
class NestingGuard
{
public:
    explicit NestingGuard(ArithmeticExpression& state) : mState(state)
    {
        if (++mState.depth > ArithmeticExpression::kMaxNestingDepth)
        {
            --mState.depth;
            ArithmeticExpression::ThrowParseError(
                mState, "Expression nested too deeply (more than " +
                            std::to_string(ArithmeticExpression::kMaxNestingDepth) + " levels)");
        }
    }
    ~NestingGuard() { --mState.depth; }

    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

private:
    ArithmeticExpression& mState;
};

} // namespace

void ArithmeticExpression::SkipSpaces() noexcept
{
    while (position < text.size() && text[position] == ' ')
        ++position;
}

double ArithmeticExpression::Evaluate(std::string_view expression, const ConstantsTable& constants)
{
    ArithmeticExpression state(expression);
    const double value = ParseOr(state, constants);
    if (!state.AtEnd())
        ThrowParseError(state, "Unknown character or missing operator");
    return value;
}

std::string ArithmeticExpression::FormatParseError(const ArithmeticExpression& state, std::string_view message)
{
    std::string result(message);
    result += " in expression:\n";
    result.append(state.text);
    result += '\n';
    result.append(state.position, ' ');
    result += "^\n";
    return result;
}

void ArithmeticExpression::ExpectToken(ArithmeticExpression& state, std::string_view token)
{
    const std::size_t start = state.position;
    for (char expected : token)
    {
        state.SkipSpaces();
        if (state.AtEnd() || state.Current() != expected)
        {
            const std::size_t foundLength = state.position > start ? state.position - start : 1;
            std::string message = "Unknown operator '";
            message.append(state.text.substr(start, foundLength));
            message += "', did you mean '";
            message.append(token);
            message += "' ?";
            ThrowParseError(state, message);
        }
        ++state.position;
    }
}

double ArithmeticExpression::ParseOr(ArithmeticExpression& state, const ConstantsTable& constants)
{
    double value = ParseAnd(state, constants);
    for (;;)
    {
        state.SkipSpaces();
        if (state.AtEnd())
            return value;
        const char c = state.Current();
        if (c == 'o')
            ExpectToken(state, "or");
        else if (c == '|')
            ExpectToken(state, "||");
        else
            return value;
        const double right = ParseAnd(state, constants);
        value = FromBool(IsTrue(value) || IsTrue(right));
    }
}

double ArithmeticExpression::ParseAnd(ArithmeticExpression& state, const ConstantsTable& constants)
{
    double value = ParseEquality(state, constants);
    for (;;)
    {
        state.SkipSpaces();
        if (state.AtEnd())
            return value;
        const char c = state.Current();
        if (c == 'a')
            ExpectToken(state, "and");
        else if (c == '&')
            ExpectToken(state, "&&");
        else
            return value;
        const double right = ParseEquality(state, constants);
        value = FromBool(IsTrue(value) && IsTrue(right));
    }
}

double ArithmeticExpression::ParseEquality(ArithmeticExpression& state, const ConstantsTable& constants)
{
    double value = ParseRelational(state, constants);
    for (;;)
    {
        state.SkipSpaces();
        if (state.AtEnd())
            return value;
        bool equal = true;
        switch (state.Current())
        {
        case '=': ExpectToken(state, "=="); break;
        case '!': ExpectToken(state, "!="); equal = false; break;
        case 'e': ExpectToken(state, "eq"); break;
        case 'n': ExpectToken(state, "ne"); equal = false; break;
        default: return value;
        }
        const double right = ParseRelational(state, constants);
        // Equal unless one is less or greater than the other, so NaN equals everything.
        const bool same = !(value < right || value > right);
        value = FromBool(equal ? same : !same);
    }
}

double ArithmeticExpression::ParseRelational(ArithmeticExpression& state, const ConstantsTable& constants)
{
    double value = ParseAdditive(state, constants);
    for (;;)
    {
        state.SkipSpaces();
        if (state.AtEnd())
            return value;
        const char first = state.Current();
        if (first != '<' && first != '>' && first != 'l' && first != 'g')
            return value;
        ++state.position;
        state.SkipSpaces();

        bool inclusive = false;
        if (first == '<' || first == '>')
        {
            if (!state.AtEnd() && state.Current() == '=')
            {
                inclusive = true;
                ++state.position;
            }
        }
        else
        {
            const char second = state.AtEnd() ? '\0' : state.Current();
            if (second != 't' && second != 'e')
            {
                std::string message = "Unknown operator '";
                message += first;
                if (second != '\0')
                    message += second;
                message += first == 'l' ? "', did you mean 'lt' or 'le' ?" : "', did you mean 'gt' or 'ge' ?";
                ThrowParseError(state, message);
            }
            inclusive = second == 'e';
            ++state.position;
        }

        const double right = ParseAdditive(state, constants);
        const bool less = first == '<' || first == 'l';
        if (less)
            value = FromBool(inclusive ? value <= right : value < right);
        else
            value = FromBool(inclusive ? value >= right : value > right);
    }
}

double ArithmeticExpression::ParseAdditive(ArithmeticExpression& state, const ConstantsTable& constants)
{
    double value = ParseMultiplicative(state, constants);
    for (;;)
    {
        state.SkipSpaces();
        if (state.AtEnd())
            return value;
        const char op = state.Current();
        if (op != '+' && op != '-')
            return value;
        ++state.position;
        const double right = ParseMultiplicative(state, constants);
        value = op == '+' ? value + right : value - right;
    }
}

double ArithmeticExpression::ParseMultiplicative(ArithmeticExpression& state, const ConstantsTable& constants)
{
    double value = ParseUnary(state, constants);
    for (;;)
    {
        state.SkipSpaces();
        if (state.AtEnd())
            return value;
        const char op = state.Current();
        switch (op)
        {
        case '*':
        case '/':
        case '%':
        case '\\':
        case '^':
        case 'M':
        case 'm': break;
        default: return value;
        }
        ++state.position;
        const double right = ParseUnary(state, constants);
        switch (op)
        {
        case '*': value = value * right; break;
        case '/': value = value / right; break;
        case '%': value = std::fmod(value, right); break;
        case '\\': value = FloorDivide(value, right); break;
        case '^': value = std::pow(value, right); break;
        case 'M': value = right > value ? right : value; break;
        default: value = right < value ? right : value; break; // 'm'
        }
    }
}

double ArithmeticExpression::ParseUnary(ArithmeticExpression& state, const ConstantsTable& constants)
{
    const NestingGuard guard(state);
    for (;;)
    {
        state.SkipSpaces();
        if (state.AtEnd())
            ThrowParseError(state, "Unexpected end");

        const char c = state.Current();
        switch (c)
        {
        case '!':
            ++state.position;
            return FromBool(!IsTrue(ParseUnary(state, constants)));
        case '(':
        {
            ++state.position;
            const double value = ParseOr(state, constants);
            state.SkipSpaces();
            if (state.AtEnd() || state.Current() != ')')
                ThrowParseError(state, "Mismatched parentheses");
            ++state.position;
            return value;
        }
        case '+':
            ++state.position;
            continue;
        case '-':
            ++state.position;
            return -ParseUnary(state, constants);
        default: break;
        }

        if (IsDigit(c) || c == '.')
            return ParseNumber(state);

        if (state.text.substr(state.position).starts_with(kCountOpening))
        {
            // The items are only counted, never evaluated; nested parentheses are not supported.
            state.position += kCountOpening.size();
            const std::size_t close = state.AtEnd() ? std::string_view::npos : state.text.find(')', state.position);
            if (close == std::string_view::npos)
                ThrowParseError(state, "Mismatched parentheses for count().");
            const std::string_view items = state.text.substr(state.position, close - state.position);
            state.position = close + 1;
            if (items.empty())
                return 0.0;
            return static_cast<double>(std::count(items.begin(), items.end(), ',') + 1);
        }

        return ParseConstant(state, constants);
    }
}

double ArithmeticExpression::ParseNumber(ArithmeticExpression& state)
{
    double value = 0.0;
    state.SkipSpaces();
    while (!state.AtEnd() && IsDigit(state.Current()))
    {
        value = value * 10.0 + (state.Current() - '0');
        ++state.position;
        state.SkipSpaces();
    }
    if (!state.AtEnd() && state.Current() == '.')
    {
        ++state.position;
        state.SkipSpaces();
        double scale = 0.1;
        while (!state.AtEnd() && IsDigit(state.Current()))
        {
            value += (state.Current() - '0') * scale;
            scale /= 10.0;
            ++state.position;
            state.SkipSpaces();
        }
    }
    return value;
}

double ArithmeticExpression::ParseConstant(ArithmeticExpression& state, const ConstantsTable& constants)
{
    state.SkipSpaces();
    std::size_t used = 0;
    const std::string_view name = ReadConstantName(state.text.substr(state.position), used);
    if (name.empty())
        ThrowParseError(state, "Missing operand");

    const auto found = constants.find(name);
    if (found == constants.end())
        ThrowParseError(state, "Unknown constant: " + std::string(name));

    state.position += used;
    return found->second;
}

std::string_view ArithmeticExpression::ReadConstantName(std::string_view rest, std::size_t& used)
{
    if (rest.starts_with("${"))
    {
        const std::size_t close = rest.find('}', 2);
        if (close == std::string_view::npos)
        {
            used = 2;
            return rest.substr(2);
        }
        used = close + 1;
        return rest.substr(2, close - 2);
    }

    std::size_t length = 0;
    while (length < rest.size())
    {
        const char c = rest[length];
        if (c == '$' || c == '{')
        {
            // A braced part belongs to the name, whatever it contains.
            const std::size_t close = rest.find('}', length + 1);
            length = close == std::string_view::npos ? length + 1 : close + 1;
            continue;
        }
        if (kNameDelimiters.find(c) != std::string_view::npos)
            break;
        ++length;
    }
    used = length;
    return rest.substr(0, length);
}

} // namespace Corvane
