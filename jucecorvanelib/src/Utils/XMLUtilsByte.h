#pragma once

// The 8-bit member of the XML utilities' bounded numeric readers (XMLUtils.h), for the small
// numeric attributes of actions and widgets.

#include "basictools/math/expression/ConstantsTable.h"
#include "basictools/xml/XmlTools.h"

#include <cstdint>
#include <string_view>

namespace Corvane::JuceCorvaneLib::XMLUtils
{

/// The attribute (element, then style) evaluated over the number constants and truncated
/// toward zero; `defaultValue` (not bounded) when absent. A value outside 0 .. `maximum` throws
/// "attribute <name> too big: <value> (max <maximum>)": the whole value is compared, so 300 is
/// refused rather than read as its low byte.
uint8_t GetAttributeUInt8(std::string_view name, const XmlNode* element, const XmlNode* style, uint8_t defaultValue,
                          const ConstantsTable& constants, uint8_t maximum);
/// As GetAttributeUInt8, with "Attribute (<name>) required not defined" when absent.
uint8_t GetRequiredAttributeUInt8(std::string_view name, const XmlNode* element, const XmlNode* style,
                                  const ConstantsTable& constants, uint8_t maximum);

} // namespace Corvane::JuceCorvaneLib::XMLUtils
