#include "wrapperlib/src/CorvaneProcessor/SShared.h"

#include "basictools/common/CException.h"
#include "basictools/common/StringUtils.h"
#include "basictools/xml/XmlTools.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

namespace Corvane
{

// ---- Numeric attributes ----------------------------------------------------------------------

namespace
{
// The XML utilities' readers as actions use them: their errors name the utilities' source,
// and a missing attribute the utilities' line for it.
constexpr const char* kXmlReaderSource = "jucecorvanelib\\src\\Utils/XMLUtils";
constexpr int kXmlReaderLineMissing = 96;

/// The evaluated attribute, or none when the node lacks it. NaN and the infinities are refused:
/// they have no integer to truncate to, and a count of infinity means nothing either.
std::optional<double> EvaluateFinite(std::string_view name, const XmlNode* node, const ConstantsTable& constants,
                                     const std::string& prefix)
{
    const std::optional<double> value = JuceCorvaneLib::XMLUtils::EvaluateAttribute(name, node, nullptr, constants);
    if (value && !std::isfinite(*value))
        throw CException(prefix + "attribute " + std::string(name) + " out of range: " + FormatDefaultDouble(*value),
                         kXmlReaderSource, __LINE__);
    return value;
}
} // namespace

// The conversions and bounds are the XML utilities' own (the unsigned forms wrap a negative
// value through 64 bits, as the GUI reads it); only the required unsigned form writes its
// context before the too-big text, which the utilities' form has no room for.

uint32_t ActionNumbers::GetAttributeUInt(std::string_view name, const XmlNode* node, uint32_t defaultValue,
                                    const ConstantsTable& constants, uint32_t maximum)
{
    if (!EvaluateFinite(name, node, constants, {}))
        return defaultValue;
    return JuceCorvaneLib::XMLUtils::GetAttributeUInt(name, node, nullptr, defaultValue, constants, maximum);
}

int32_t ActionNumbers::GetAttributeInt(std::string_view name, const XmlNode* node, int32_t defaultValue,
                                  const ConstantsTable& constants, int32_t maximum)
{
    if (!EvaluateFinite(name, node, constants, {}))
        return defaultValue;
    return JuceCorvaneLib::XMLUtils::GetAttributeInt(name, node, nullptr, defaultValue, constants, maximum);
}

float ActionNumbers::GetFloatAttributeWithMax(std::string_view name, const XmlNode* node, float defaultValue,
                                         const ConstantsTable& constants, float maximum)
{
    if (!EvaluateFinite(name, node, constants, {}))
        return defaultValue;
    return JuceCorvaneLib::XMLUtils::GetFloatAttributeWithMax(name, node, nullptr, defaultValue, constants, maximum);
}

uint32_t ActionNumbers::GetRequiredAttributeUInt(std::string_view name, const XmlNode* node,
                                            const ConstantsTable& constants, uint32_t maximum,
                                            const std::string& context)
{
    const std::string prefix = context.empty() ? std::string() : context + ": ";
    if (!EvaluateFinite(name, node, constants, prefix))
        throw CException(MissingAttributeMessage(name, context), kXmlReaderSource, kXmlReaderLineMissing);
    const uint32_t value =
        JuceCorvaneLib::XMLUtils::GetAttributeUInt(name, node, nullptr, 0, constants, UINT32_MAX);
    if (value > maximum)
        throw CException(context + ": attribute " + std::string(name) + " too big: " + std::to_string(value) +
                             " (max " + std::to_string(maximum) + ")",
                         kXmlReaderSource, __LINE__);
    return value;
}

float ActionNumbers::GetRequiredAttributeFloat(std::string_view name, const XmlNode* node, const ConstantsTable& constants,
                                          float maximum)
{
    if (!EvaluateFinite(name, node, constants, ": "))
        throw CException(MissingAttributeMessage(name), kXmlReaderSource, kXmlReaderLineMissing);
    return JuceCorvaneLib::XMLUtils::GetRequiredAttributeFloat(name, node, nullptr, constants, {}, maximum);
}

} // namespace Corvane
