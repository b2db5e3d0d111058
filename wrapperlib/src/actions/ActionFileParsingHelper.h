#pragma once

#include "wrapperlib/src/actions/SShared.h"

#include <filesystem>
#include <string_view>

namespace Corvane
{

/// Reading of the "constants" element of an actions file, before its actions are created.
class ActionFileParsingHelper
{
public:
    /// Deepest chain of "xmlfile" includes followed; a deeper chain (a file including itself)
    /// is an error rather than endless recursion.
    static constexpr int kMaxIncludeDepth = 32;

    /// Reads the first "constants" child of `node` into the context: "string" (stored verbatim),
    /// "double" (evaluated at once over the double constants defined so far) and "xmlfile"
    /// (another file's "constants", handled at this position; its "filename" is resolved
    /// against `baseFolder`, the folder of the top-level file, at every depth).
    /// True when there is no "constants" child or every child was handled; false, after
    /// logging, when an unsupported child stopped the handling (the constants before it stay).
    /// Errors throw CException and leave the constants already added in place.
    static bool ParseActionConstants(const XmlNode* node, SShared& context, const std::filesystem::path& baseFolder);
};

/// A boolean attribute text that may name a double constant, bare or as "${name}": a constant's
/// value is rounded to the nearest integer (halves away from zero) and converted as its decimal
/// text. Anything but "0", "false", "1", "true" after that throws the StringToBool error
/// naming the node and the attribute.
bool ParseBoolOrConstant(std::string_view text, std::string_view nodeName, std::string_view attributeName,
                         const ConstantsTable& doubleConstants);

/// ParseBoolOrConstant of an attribute already looked up, with `name` as node name and the
/// attribute's own name; a null attribute throws CException "Attribute empty for node <name>".
bool GetBoolAttributeOrConstant(const XmlAttribute* attribute, std::string_view name,
                                const ConstantsTable& doubleConstants);

} // namespace Corvane
