#pragma once

#include <functional>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Corvane
{

/// Text helpers shared by every deliverable: splitting, replacing, joining, number tests,
/// hexadecimal decoding, random identifiers, substitution of named values and natural order.
/// None of them throws for bad input except stlutils::join (see there).

/// Splits `text` and appends the pieces to `out`.
/// - wholeDelimiter false: `delimiters` is a set of characters; runs of them separate tokens
///   and empty tokens never occur (leading, trailing and repeated delimiters give nothing).
/// - wholeDelimiter true: `delimiters` is one separator string. A separator at the very start
///   is skipped; empty pieces between separators are kept, and a trailing separator gives an
///   empty last piece ("a,,b" gives a, "", b; ",a," gives a, "").
/// std::string arguments convert to the views directly.
void SplitString(std::string_view text, std::vector<std::string>& out, std::string_view delimiters,
                 bool wholeDelimiter = false);

/// SplitString into a fresh vector.
std::vector<std::string> SplitString(std::string_view text, std::string_view delimiters,
                                     bool wholeDelimiter = false);

/// The character-set form of SplitString, appending views into `text` (no copies; the views
/// live as long as the text they point into).
void SplitToViews(std::string_view text, std::vector<std::string_view>& out, std::string_view delimiters);

/// Replaces every occurrence of `search` in `text`, left to right; replaced text is never
/// searched again. Returns true when at least one occurrence was replaced. An empty search
/// text replaces nothing and returns false.
bool ReplaceAllInPlace(std::string& text, const std::string& search, const std::string& replacement);

/// ReplaceAllInPlace on a copy, which is returned.
std::string ReplaceAll(std::string text, const std::string& search, const std::string& replacement);

/// True when the whole text reads as one single-precision number; no leading or trailing
/// blanks or other characters are allowed ("1.5", "-2e3" yes; " 1.5", "1.5f", "" no).
bool IsFloatString(const std::string& text);

/// Decodes pairs of hexadecimal digits into bytes ("0aFF" gives 10, 255). An odd-length text
/// gives an empty result; a pair not starting with a hex digit gives 0, and a pair whose second
/// character is not a hex digit gives the value of the first digit alone.
std::string HexToBytes(const std::string& text);

/// The template with every '%' replaced by a random lowercase hexadecimal digit
/// ("%%%%-%%%%" gives e.g. "3fa0-91c2"). Other characters stay.
std::string GenerateRandomHexId(const std::string& templateText);

/// Formats a double as a default-configured output stream does (six significant digits,
/// no trailing zeros): 0.5 gives "0.5", 1e7 gives "1e+07".
std::string FormatDefaultDouble(double value);

/// Replaces every occurrence of each variable's name in `text` by its value
/// (FormatDefaultDouble), in the table's iteration order, skipping the excluded names.
/// The substitutions run one after another: a name that is part of another name replaces
/// inside it unless it is excluded. `Table` is any range of (name, double) pairs.
template <typename Table>
std::string SubstituteVariables(const std::string& text, const Table& variables,
                                const std::vector<std::string>& excludedNames)
{
    std::string result = text;
    for (const auto& [name, value] : variables)
    {
        bool excluded = false;
        for (const std::string& excludedName : excludedNames)
            excluded = excluded || excludedName == name;
        if (!excluded)
            ReplaceAllInPlace(result, std::string(name), FormatDefaultDouble(static_cast<double>(value)));
    }
    return result;
}

/// Named text constants, ordered by name (byte order): the plain-name substitution walks them
/// in that order.
using StringConstants = std::map<std::string, std::string, std::less<>>;

/// Deepest nesting of "${...}" references, and most inner references one reference's name may
/// hold, that ReplaceConstantsInString and ExpandConstants follow; values that rebuild their own
/// reference (X = "a${X") would otherwise never end.
inline constexpr int kMaxConstantReferenceDepth = 64;

/// The dollar-brace substitution: every "${name}" in `text` is replaced by the named constant.
/// An inner reference is resolved first and the scan of the enclosing one resumes one past the
/// start of the inserted value, so what the value holds from its second character on is part of
/// the enclosing name; values inserted at the outer level are not expanded again. Errors
/// (CException, quoting `text`): an unknown name, "In string \"<text>\", constant not found:
/// <name>"; a reference without its "}", "Brackets mismatch in string: <text>"; deeper than
/// kMaxConstantReferenceDepth, "In string \"<text>\", constant references nested too deeply".
std::string ReplaceConstantsInString(std::string_view text, const StringConstants& constants);

/// ReplaceConstantsInString, except that a reference to an unknown name stays as written.
std::string ExpandConstants(std::string_view text, const StringConstants& constants);

/// The plain-name substitution: a text equal to a constant's name gives its value; otherwise
/// every occurrence of every name (in name order) is replaced by its value, and when something
/// was replaced and the result equals a name, that constant's value is returned. Never throws.
std::string ReplaceConstantNames(std::string_view text, const StringConstants& constants);

/// The plain-name substitution over a table whose keys are whole reference texts (the keys of
/// the plain syntax are stored as written, "${name}" included): ReplaceConstantNames itself.
inline std::string ReplaceConstantKeysInString(std::string_view text, const StringConstants& constants)
{
    return ReplaceConstantNames(text, constants);
}

/// Case-insensitive order in which runs of decimal digits compare as numbers:
/// "track2" < "track10", "File10" > "file9", "x007" < "x7" (equal numbers: the leading zero
/// sorts first). A run too large for 64 bits counts as the largest 64-bit value (logged).
bool NaturalLess(std::string_view a, std::string_view b);

namespace stlutils
{

/// The items of [begin, end) joined by `separator`; an empty range gives "".
/// Throws std::invalid_argument when end lies before begin (detected for random-access ranges).
template <typename Iterator>
std::string join(const std::string& separator, Iterator begin, Iterator end)
{
    if (begin == end)
        return {};
    if constexpr (std::is_base_of_v<std::random_access_iterator_tag,
                                    typename std::iterator_traits<Iterator>::iterator_category>)
    {
        if (end < begin)
            throw std::invalid_argument("stlutils::join : end must be reachable from begin");
    }

    size_t length = 0;
    size_t count = 0;
    for (Iterator it = begin; it != end; ++it, ++count)
        length += std::string_view(*it).size();

    std::string result;
    result.reserve(length + (count - 1) * separator.size());
    result.append(std::string_view(*begin));
    for (Iterator it = std::next(begin); it != end; ++it)
    {
        result.append(separator);
        result.append(std::string_view(*it));
    }
    return result;
}

} // namespace stlutils

} // namespace Corvane
