#pragma once

#include <string_view>

namespace Corvane
{

/// CheckXmlDepth (XmlTools.h) for a parse with rapidxml's `parseFlags`: the count steps
/// through the markup as that parse reads it (under parse_full the declaration's attributes
/// are read, quotes and all), so that no construct ends later for the count than for the
/// parser.
void CheckXmlDepth(std::string_view text, std::string_view name, int parseFlags);

} // namespace Corvane
