#pragma once

#include "basictools/common/CException.h"
#include "basictools/math/expression/ConstantsTable.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace Corvane
{

/// Evaluator of the small expressions that XML attributes may hold in place of numbers:
/// arithmetic, comparisons, logical and/or, parentheses, unary signs, count(...) and named
/// constants. A recursive-descent parser that computes the value while it reads.
///
/// The object is the parser state: the expression text (not owned, never modified), the
/// current position and the current nesting depth. Every error throws CException whose text
/// shows the expression with a caret under the failing position (FormatParseError).
///
/// Precedence from lowest to highest, all binary levels left-associative:
///   or ||  |  and &&  |  == != eq ne  |  < <= > >= lt le gt ge  |  + -  |  * / % \ ^ M m  |  unary
/// Only the space character is a blank; it is skipped everywhere, even inside numbers and
/// between the characters of an operator. Both operands are always evaluated.
struct ArithmeticExpression
{
    /// Deepest nesting of parentheses and unary operators accepted; deeper input (which could
    /// only come from a broken or hostile file) is an error, not a stack overflow.
    static constexpr int kMaxNestingDepth = 256;

    explicit ArithmeticExpression(std::string_view expressionText) noexcept : text(expressionText) {}

    std::string_view text;     ///< the expression
    std::size_t position = 0;  ///< index of the next character to read
    int depth = 0;             ///< unary operands being read right now, one inside the other

    /// Evaluates the whole text; text left after a complete expression is the error
    /// "Unknown character or missing operator".
    static double Evaluate(std::string_view expression, const ConstantsTable& constants);

    /// Evaluates one expression from the state's position and leaves the position after it.
    /// Callers that build the state themselves check that the position reached the end.
    static double ParseOr(ArithmeticExpression& state, const ConstantsTable& constants);

    /// "<message> in expression:\n<expression>\n" then spaces up to the position and "^\n".
    static std::string FormatParseError(const ArithmeticExpression& state, std::string_view message);

    /// Throws the CException of FormatParseError (located in this header, as it is the
    /// evaluator's public face).
    [[noreturn]] static void ThrowParseError(const ArithmeticExpression& state, std::string_view message)
    {
        throw CException(FormatParseError(state, message), "ArithmeticExpression.h", __LINE__);
    }

private:
    static double ParseAnd(ArithmeticExpression& state, const ConstantsTable& constants);
    static double ParseEquality(ArithmeticExpression& state, const ConstantsTable& constants);
    static double ParseRelational(ArithmeticExpression& state, const ConstantsTable& constants);
    static double ParseAdditive(ArithmeticExpression& state, const ConstantsTable& constants);
    static double ParseMultiplicative(ArithmeticExpression& state, const ConstantsTable& constants);
    static double ParseUnary(ArithmeticExpression& state, const ConstantsTable& constants);
    static double ParseNumber(ArithmeticExpression& state);
    static double ParseConstant(ArithmeticExpression& state, const ConstantsTable& constants);

    /// Consumes `token` character by character (spaces allowed between them) or throws
    /// "Unknown operator '...', did you mean '<token>' ?".
    static void ExpectToken(ArithmeticExpression& state, std::string_view token);

    /// The constant name at the start of `rest` and how many characters it occupies there.
    static std::string_view ReadConstantName(std::string_view rest, std::size_t& used);

    void SkipSpaces() noexcept;
    bool AtEnd() const noexcept { return position >= text.size(); }
    char Current() const noexcept { return text[position]; }
};

} // namespace Corvane
