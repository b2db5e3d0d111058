#pragma once

// The plain integers of the GUI files that are read by their leading digits, as the C library
// reads them: text without digits gives 0.

#include "jucecorvanelib/src/Utils/XMLUtils.h"

#include "basictools/xml/XmlTools.h"

#include <cstdlib>
#include <string>
#include <string_view>

namespace Corvane::JuceCorvaneLib
{

/// The attribute (element, then style) read by its leading digits; `defaultValue` when absent.
inline int ReadLeadingIntAttribute(std::string_view name, const XmlNode* element, const XmlNode* style,
                                   int defaultValue)
{
    const XmlAttribute* attribute = FindAttribute(name, element, style);
    return attribute == nullptr ? defaultValue : std::atoi(std::string(AttributeText(attribute)).c_str());
}

} // namespace Corvane::JuceCorvaneLib
