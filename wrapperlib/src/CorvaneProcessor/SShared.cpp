#include "wrapperlib/src/CorvaneProcessor/SShared.h"

#include "basictools/common/CException.h"
#include "basictools/common/StringUtils.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/xml/XmlTools.h"

#include <cmath>
#include <limits>
#include <optional>

namespace Corvane
{

// ---- Numeric attributes ----------------------------------------------------------------------

namespace
{
// The XML utilities' readers as actions use them: their errors name the utilities' source,
// and a missing attribute the utilities' line for it.
constexpr const char* kXmlReaderSource = "jucecorvanelib\\src\\Utils/XMLUtils";
constexpr int kXmlReaderLineMissing = 96;

/// The evaluated attribute, or none when the node lacks it.
std::optional<double> EvaluateAttribute(std::string_view name, const XmlNode* node, const ConstantsTable& constants)
{
    return JuceCorvaneLib::XMLUtils::EvaluateAttribute(name, node, nullptr, constants);
}

/// Whole numbers in full (a limit such as 2147483647 must read as itself), others as a stream would.
std::string FormatNumber(double value)
{
    if (std::trunc(value) == value && std::fabs(value) < 1e15)
        return std::to_string(static_cast<long long>(value));
    return FormatDefaultDouble(value);
}

std::string TooBig(std::string_view name, double value, double maximum)
{
    return "attribute " + std::string(name) + " too big: " + FormatNumber(value) + " (max " + FormatNumber(maximum) +
           ")";
}

std::string OutOfRange(std::string_view name, double value)
{
    return "attribute " + std::string(name) + " out of range: " + FormatNumber(value);
}

/// Truncates toward zero and checks the value against the integer type's range and `maximum`.
template <typename Integer>
Integer ToInteger(std::string_view name, double value, Integer maximum, const std::string& tooBigPrefix)
{
    if (std::isnan(value) || value <= static_cast<double>(std::numeric_limits<Integer>::min()) - 1.0)
        throw CException(tooBigPrefix + OutOfRange(name, value), kXmlReaderSource, __LINE__);
    const double truncated = std::trunc(value);
    if (truncated > static_cast<double>(maximum))
        throw CException(tooBigPrefix + TooBig(name, value, static_cast<double>(maximum)), kXmlReaderSource,
                         __LINE__);
    return static_cast<Integer>(truncated);
}

float ToFloat(std::string_view name, double value, float maximum, const std::string& tooBigPrefix)
{
    if (std::isnan(value))
        throw CException(tooBigPrefix + OutOfRange(name, value), kXmlReaderSource, __LINE__);
    if (value > static_cast<double>(maximum))
        throw CException(tooBigPrefix + TooBig(name, value, static_cast<double>(maximum)), kXmlReaderSource,
                         __LINE__);
    return static_cast<float>(value);
}
} // namespace

uint32_t ActionNumbers::GetAttributeUInt(std::string_view name, const XmlNode* node, uint32_t defaultValue,
                                    const ConstantsTable& constants, uint32_t maximum)
{
    const std::optional<double> value = EvaluateAttribute(name, node, constants);
    return value ? ToInteger<uint32_t>(name, *value, maximum, {}) : defaultValue;
}

int32_t ActionNumbers::GetAttributeInt(std::string_view name, const XmlNode* node, int32_t defaultValue,
                                  const ConstantsTable& constants, int32_t maximum)
{
    const std::optional<double> value = EvaluateAttribute(name, node, constants);
    return value ? ToInteger<int32_t>(name, *value, maximum, {}) : defaultValue;
}

float ActionNumbers::GetFloatAttributeWithMax(std::string_view name, const XmlNode* node, float defaultValue,
                                         const ConstantsTable& constants, float maximum)
{
    const std::optional<double> value = EvaluateAttribute(name, node, constants);
    return value ? ToFloat(name, *value, maximum, {}) : defaultValue;
}

uint32_t ActionNumbers::GetRequiredAttributeUInt(std::string_view name, const XmlNode* node,
                                            const ConstantsTable& constants, uint32_t maximum,
                                            const std::string& context)
{
    const std::string prefix = context.empty() ? std::string() : context + ": ";
    const std::optional<double> value = EvaluateAttribute(name, node, constants);
    if (!value)
        throw CException(MissingAttributeMessage(name, context), kXmlReaderSource, kXmlReaderLineMissing);
    return ToInteger<uint32_t>(name, *value, maximum, prefix);
}

float ActionNumbers::GetRequiredAttributeFloat(std::string_view name, const XmlNode* node, const ConstantsTable& constants,
                                          float maximum)
{
    const std::optional<double> value = EvaluateAttribute(name, node, constants);
    if (!value)
        throw CException(MissingAttributeMessage(name), kXmlReaderSource, kXmlReaderLineMissing);
    return ToFloat(name, *value, maximum, ": ");
}

} // namespace Corvane
