#pragma once

#include "basictools/xml/XmlTools.h"

#include <string_view>

namespace Corvane
{

/// CheckXmlDepth (XmlTools.h) for a parse with rapidxml's `parseFlags`: the count steps
/// through the markup as that parse reads it (under parse_full the declaration's attributes
/// are read, quotes and all), so that no construct ends later for the count than for the
/// parser.
void CheckXmlDepth(std::string_view text, std::string_view name, int parseFlags);

/// After a parse of the text named `name`: removes from every value and attribute value the
/// characters no saved file can hold, which a character reference such as "&#0;" or "&#xD800;"
/// expands to (a NUL would end the file at its next read; the printer refuses a surrogate),
/// with a warning when there were any. Every other character is kept.
void DropUnsavableXmlCharacters(XmlDom& document, std::string_view name);

} // namespace Corvane
