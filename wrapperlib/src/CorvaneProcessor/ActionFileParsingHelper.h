#pragma once

#include "wrapperlib/src/CorvaneProcessor/SShared.h"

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

} // namespace Corvane
