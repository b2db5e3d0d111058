#include "basictools/math/expression/ArithmeticExpression.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace Corvane;

namespace
{

ConstantsTable TestConstants()
{
    return {
        {"w", 100.0},
        {"a b", 2.0},
        {"x{1}", 7.0},
        {"_a_", 3.0},
        {"nan", std::numeric_limits<double>::quiet_NaN()},
        {"big", 1e300},
    };
}

/// The error text: message, the expression and a caret under `caret`, then the header's location.
std::string ErrorText(const std::string& expression, const std::string& message, std::size_t caret)
{
    return message + " in expression:\n" + expression + "\n" + std::string(caret, ' ') + "^\n" +
           "(ArithmeticExpression.h:";
}

} // namespace

TEST(ArithmeticExpressionTest, Results)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* expression;
        double value;
    };
    const Case cases[] = {
        // precedence and associativity
        {"1 + 2 * 3", 7},
        {"(1 + 2) * 3", 9},
        {"10 - 2 - 3", 5},
        {"8 / 2 / 2", 2},
        {"2*3^2", 36},
        {"2^3^2", 64},
        {"1 + 2 < 4", 1},
        {"0 or 1 and 0", 0},
        // unary operators
        {"-2^2", 4},
        {"2 ^ -1", 0.5},
        {"++3", 3},
        {"- -3", 3},
        {"!0", 1},
        {"!5", 0},
        {"!!5", 1},
        // multiplicative operators
        {"7 \\ 2", 3},
        {"-7 \\ 2", -4},
        {"7 % 4", 3},
        {"-7 % 4", -3},
        {"3 M 5", 5},
        {"3 m 5", 3},
        {"1 / 0", inf},
        {"1 \\ 0", inf},
        {"big \\ 1", 1e300},
        // comparisons and logic
        {"1 < 2 and 2 <= 2", 1},
        {"1 < = 2", 1},
        {"3 gt 2", 1},
        {"2 ge 3", 0},
        {"3 le 3", 1},
        {"3 lt 3", 0},
        {"1 == 1 or 0", 1},
        {"2 eq 2", 1},
        {"2 ne 3", 1},
        {"1 != 1", 0},
        {"1 and 0", 0},
        {"1 && 1", 1},
        {"0 || 2", 1},
        // NaN counts as zero in logic, equals everything, and fails every relation
        {"nan == 1", 1},
        {"nan != 1", 0},
        {"nan < 1", 0},
        {"nan >= 1", 0},
        {"!nan", 1},
        {"nan or 0", 0},
        // numbers: spaces inside are skipped, no exponent, leading or trailing point
        {"1 2", 12},
        {"1 . 5", 1.5},
        {".5", 0.5},
        {"5.", 5},
        {"0.25", 0.25},
        // count() counts items without evaluating them
        {"count(a, b, c)", 3},
        {"count()", 0},
        {"count(x) + 1", 2},
        // constants
        {"w * 2", 200},
        {"${w} + 1", 101},
        {"${a b} * 2", 4},
        {"x{1} - 1", 6},
        {"_a_ * _a_", 9},
    };
    const ConstantsTable constants = TestConstants();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expression);
        EXPECT_DOUBLE_EQ(ArithmeticExpression::Evaluate(c.expression, constants), c.value);
    }
}

TEST(ArithmeticExpressionTest, ErrorsShowACaretUnderTheFailingPosition)
{
    struct Case
    {
        const char* expression;
        const char* message;
        std::size_t caret;
    };
    const Case cases[] = {
        {"", "Unexpected end", 0},
        {"1 +", "Unexpected end", 3},
        {"(", "Unexpected end", 1},
        {"1 + * 2", "Missing operand", 4},
        {"1 + )", "Missing operand", 4},
        {"(1 + 2", "Mismatched parentheses", 6},
        {"(1) 2", "Unknown character or missing operator", 4},
        {"1\t", "Unknown character or missing operator", 1},
        {"2w", "Unknown character or missing operator", 1},
        {"count(", "Mismatched parentheses for count().", 6},
        {"count(a, b", "Mismatched parentheses for count().", 6},
        {"W", "Unknown constant: W", 0},
        {"w^2", "Unknown constant: w^2", 0},
        {"1 + ${v}", "Unknown constant: v", 4},
        {"1 =1", "Unknown operator '=', did you mean '==' ?", 3},
        {"1 = 1", "Unknown operator '= ', did you mean '==' ?", 4},
        {"1 ! 1", "Unknown operator '! ', did you mean '!=' ?", 4},
        {"1e3", "Unknown operator 'e', did you mean 'eq' ?", 2},
        {"1 o 2", "Unknown operator 'o ', did you mean 'or' ?", 4},
        {"1 |", "Unknown operator '|', did you mean '||' ?", 3},
        {"1 an 2", "Unknown operator 'an ', did you mean 'and' ?", 5},
        {"1 lx 2", "Unknown operator 'lx', did you mean 'lt' or 'le' ?", 3},
        {"1 gx 2", "Unknown operator 'gx', did you mean 'gt' or 'ge' ?", 3},
    };
    const ConstantsTable constants = TestConstants();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expression);
        try
        {
            ArithmeticExpression::Evaluate(c.expression, constants);
            ADD_FAILURE() << "no exception";
        }
        catch (const CException& e)
        {
            const std::string expected = ErrorText(c.expression, c.message, c.caret);
            EXPECT_EQ(std::string(e.what()).substr(0, expected.size()), expected);
        }
    }
}

TEST(ArithmeticExpressionTest, ParseOrStopsAfterOneExpression)
{
    ArithmeticExpression state("1 + 2, rest");
    EXPECT_DOUBLE_EQ(ArithmeticExpression::ParseOr(state, {}), 3.0);
    EXPECT_EQ(state.position, 5u);
    EXPECT_EQ(ArithmeticExpression::FormatParseError(state, "Stop"), "Stop in expression:\n1 + 2, rest\n     ^\n");
}

TEST(ArithmeticExpressionTest, NestingDepthIsLimited)
{
    const int limit = ArithmeticExpression::kMaxNestingDepth;
    const auto nested = [](int depth) {
        return std::string(static_cast<std::size_t>(depth), '(') + "1" + std::string(static_cast<std::size_t>(depth), ')');
    };
    // The innermost number is one more level than the parentheses around it.
    EXPECT_DOUBLE_EQ(ArithmeticExpression::Evaluate(nested(limit - 1), {}), 1.0);

    const std::string message =
        "Expression nested too deeply (more than " + std::to_string(limit) + " levels)";
    struct Case
    {
        std::string expression;
        std::size_t caret;
    };
    const Case cases[] = {
        {nested(limit), static_cast<std::size_t>(limit)},
        {nested(100000), static_cast<std::size_t>(limit)},
        {std::string(100000, '-') + "1", static_cast<std::size_t>(limit)},
        {std::string(100000, '!') + "1", static_cast<std::size_t>(limit)},
    };
    for (const Case& c : cases)
    {
        try
        {
            ArithmeticExpression::Evaluate(c.expression, {});
            ADD_FAILURE() << "no exception for length " << c.expression.size();
        }
        catch (const CException& e)
        {
            const std::string expected = ErrorText(c.expression, message, c.caret);
            EXPECT_EQ(std::string(e.what()).substr(0, expected.size()), expected);
        }
    }
    // Plus signs are a loop, not a recursion, and long flat expressions are fine.
    EXPECT_DOUBLE_EQ(ArithmeticExpression::Evaluate(std::string(100000, '+') + "1", {}), 1.0);
    std::string sum = "0";
    for (int i = 0; i < 10000; ++i)
        sum += " + 1";
    EXPECT_DOUBLE_EQ(ArithmeticExpression::Evaluate(sum, {}), 10000.0);
}
