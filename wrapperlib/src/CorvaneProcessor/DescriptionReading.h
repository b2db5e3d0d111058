#pragma once

// Small reading helpers shared by every reader of the instrument description: the error
// texts and source location of the loader, element lookups (exact, case-sensitive, first
// match; attributes through basictools/xml/XmlTools.h), the number scanners and the
// expression evaluation that description attributes use.

#include "basictools/common/CException.h"
#include "basictools/xml/XmlTools.h"
#include "wrapperlib/src/Params/ParametersParsingHelper.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Corvane::WrapperLib
{

struct ContentLoaderContext;

/// The source every description error names.
inline constexpr const char* kContentLoaderSource = ::Corvane::kDescriptionReaderSource;

/// Limits that keep a broken or hostile description from turning into huge allocations or
/// endless loops. They are far above what any real instrument declares.
inline constexpr int64_t kMaxBlockInstances = 10000;       ///< "nbblock" of one block
inline constexpr uint64_t kMaxSectionParameters = 900000;  ///< parameter elements of one section
inline constexpr uint64_t kMaxExpandedElements = 10000000; ///< elements visited by block expansion
inline constexpr int64_t kMaxDataSize = 16 * 1024 * 1024;  ///< "datasize" in bytes
inline constexpr uint64_t kMaxItemsPerList = 100000;       ///< items of one item list
inline constexpr int64_t kMaxMappingCount = 65536;         ///< "nb_mapping"
inline constexpr int kMaxIncludeDepth = 32;                ///< nested included files
inline constexpr int kMaxNestingDepth = 64;                ///< nested blocks, conditions and includes

/// Throws a description error located in the content loader.
#define THROW_DESCRIPTION_ERROR(message)                                                                     \
    throw ::Corvane::CException((message), ::Corvane::WrapperLib::kContentLoaderSource, __LINE__)

// The missing-attribute and missing-node texts: MissingAttributeMessage and
// MissingNodeMessage of basictools/xml/XmlTools.h.

/// The first child element of that name, or null.
const XmlNode* FindChildElement(const XmlNode* node, std::string_view name) noexcept;
/// The next sibling element of that name, or null.
const XmlNode* FindNextSiblingElement(const XmlNode* node, std::string_view name) noexcept;
/// The first child element of any name, or null.
const XmlNode* FirstChildElement(const XmlNode* node) noexcept;
/// The next sibling element of any name, or null.
const XmlNode* NextSiblingElement(const XmlNode* node) noexcept;

/// The text of the element's first attribute of that name (GetRequiredAttribute); missing
/// throws the missing-attribute error (with the context when given) located in the loader.
std::string RequiredAttribute(const XmlNode* node, std::string_view name, std::string_view context = {});
/// The text of the element's first attribute of that name, or `fallback`.
std::string OptionalAttribute(const XmlNode* node, std::string_view name, std::string_view fallback = {});

/// The longest decimal floating-point text at `text` (optional sign, digits, decimal point,
/// exponent), after leading blanks; `consumed` receives the characters used (0 when there is
/// no number, and the value is then 0).
double ParseLeadingNumber(std::string_view text, size_t* consumed = nullptr) noexcept;
/// The C-style integer reading: leading blanks, optional sign, leading digits; 0 without
/// digits; saturates instead of overflowing.
int64_t ParsePlainInteger(std::string_view text) noexcept;
/// The standard string-to-integer conversion: leading blanks, optional sign and at least one
/// digit (trailing text ignored). No digits, or a value outside 32 bits, throws
/// "<context>: invalid integer value '<text>'" (context omitted when empty).
int32_t ParseDecimalInteger(std::string_view text, std::string_view context = {});

/// Truncation toward zero that never overflows: values beyond the range saturate and NaN
/// gives the lowest value (so that it fails every "not negative" check).
int64_t TruncateToInt64(double value) noexcept;
int32_t TruncateToInt32(double value) noexcept;

/// An arithmetic expression evaluated against the context's numeric constants.
double EvaluateExpression(std::string_view expression, const ContentLoaderContext& context);

/// How the value of an "if" condition is taken: the counting pass truncates it toward zero,
/// the reading pass takes it as evaluated.
enum class IfConditionValue
{
    kExact,
    kTruncated
};

/// The condition of an "if" element: its required "constant" attribute (missing: the
/// missing-attribute error with the context "if"), with the text constants applied and
/// evaluated (then truncated when asked). 1 gives true, 0 false, anything else throws
/// "<if>: constant must evaluate to 0 or 1.".
bool IsIfConditionMet(const XmlNode* ifElement, const ContentLoaderContext& context, IfConditionValue how);

} // namespace Corvane::WrapperLib
