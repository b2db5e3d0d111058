#pragma once

// The "constants" element that instrument descriptions, action files and GUI files share:
// "double", "string" and "xmlfile" children in document order. The walk is common; what a
// constant does in its table, how an included file is found and the texts of the errors belong
// to each reader.

#include "basictools/common/StringUtils.h"
#include "basictools/math/expression/ConstantsTable.h"
#include "basictools/xml/XmlTools.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace Corvane
{


/// The first constant name, in name order, that contains `name` or is contained in it (equal
/// names too), or null. Plain-name substitution replaces names inside any
/// text, so readers of that syntax refuse such pairs.
const std::string* FindOverlappingConstantName(const StringConstants& constants, std::string_view name) noexcept;

/// A boolean text that may name a number constant, bare or as "${name}": the constant's value
/// is rounded to the nearest integer (halves away from zero) and read as its decimal text.
/// Anything but "0", "false", "1", "true" after that throws StringToBool's error.
bool ParseBoolOrConstant(std::string_view text, std::string_view nodeName, std::string_view attributeName,
                         const ConstantsTable& numberConstants);

/// ParseBoolOrConstant of an attribute already looked up, naming the node `nodeName`; a null
/// attribute throws CException "Attribute empty for node <nodeName>".
bool GetBoolAttributeOrConstant(const XmlAttribute* attribute, std::string_view nodeName,
                                const ConstantsTable& numberConstants);

/// What one reader does with the entries of a "constants" element.
class IConstantsReader
{
public:
    virtual ~IConstantsReader() = default;

    /// The text of an entry's required attribute; a missing one throws the reader's error.
    virtual std::string RequireAttribute(const XmlNode* entry, std::string_view name) = 0;
    /// Throws the reader's error for a name that begins with '-' or a digit (or is empty).
    virtual void RejectName(const std::string& name) = 0;
    /// Logs an entry of a kind other than "double", "string" and "xmlfile"; the walk then stops.
    virtual void RejectKind(std::string_view kind, const std::string& name) = 0;
    /// Reads the constants of the file an "xmlfile" entry names (usually by walking that file's
    /// root with ReadConstantsElement).
    virtual void Include(const XmlNode* entry) = 0;
    /// A "double" entry named `name`; `ignoreIfExists` is its "ignore-if-exists" equal to "1".
    virtual void AddDouble(const XmlNode* entry, const std::string& name, bool ignoreIfExists) = 0;
    /// A "string" entry, as AddDouble.
    virtual void AddString(const XmlNode* entry, const std::string& name, bool ignoreIfExists) = 0;
};

/// Walks the first "constants" child element of `element` (a null element or none: true).
/// An entry of another kind goes to RejectKind and stops the walk with false; the entries
/// before it stay read. The reader's errors pass through.
bool ReadConstantsElement(const XmlNode* element, IConstantsReader& reader);

} // namespace Corvane
