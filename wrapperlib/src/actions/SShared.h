#pragma once

#include "basictools/math/expression/ConstantsTable.h"
#include "basictools/xml/XmlConstants.h"

#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <string_view>

namespace Corvane
{

/// Attribute reading against a context's constants: text attributes expand the string
/// constants (by the syntax chosen by the file's "syntax_version"), numbers are arithmetic
/// expressions over the double constants.
class XMLUtils
{
public:
    /// The required attribute's text (on the node, else on the style node) with the constants
    /// expanded. Missing: CException (context + ": " when the context is not empty) +
    /// "Attribute (<name>) required not defined".
    std::string GetRequiredAttribute(std::string_view name, const XmlNode* node, const XmlNode* styleNode,
                                     const std::string& context) const;
    /// The optional counterpart: the attribute's text expanded as a text attribute (empty when
    /// it has no value), or a copy of `defaultText`, not expanded, when it is absent.
    std::string GetAttribute(std::string_view name, const XmlNode* node, const XmlNode* styleNode,
                             const std::string& defaultText) const;
    /// Expands a text the way text attributes are expanded.
    std::string ExpandStringConstants(std::string_view text) const;

    // Numeric attributes: the first attribute of the name on the node, evaluated as an
    // arithmetic expression over `constants` (string constants are not expanded) and truncated
    // toward zero for the integer forms. A value above `maximum` throws CException
    // "attribute <name> too big: <value> (max <maximum>)"; a value that is not a number, or
    // that lies below the type's range (a negative unsigned value), throws
    // "attribute <name> out of range: <value>".

    /// The optional unsigned attribute, or `defaultValue` when absent.
    static uint32_t GetAttributeUInt(std::string_view name, const XmlNode* node, uint32_t defaultValue,
                                     const ConstantsTable& constants, uint32_t maximum = UINT32_MAX);
    /// The optional signed attribute, or `defaultValue` when absent.
    static int32_t GetAttributeInt(std::string_view name, const XmlNode* node, int32_t defaultValue,
                                   const ConstantsTable& constants, int32_t maximum = INT32_MAX);
    /// The optional float attribute, or `defaultValue` when absent.
    static float GetFloatAttributeWithMax(std::string_view name, const XmlNode* node, float defaultValue,
                                          const ConstantsTable& constants, float maximum);
    /// The required unsigned attribute. Missing: the required-attribute error with the context
    /// prefix; too big: the context, ": " and the too-big text.
    static uint32_t GetRequiredAttributeUInt(std::string_view name, const XmlNode* node,
                                             const ConstantsTable& constants, uint32_t maximum,
                                             const std::string& context);
    /// The required float attribute. Missing: "Attribute (<name>) required not defined"; too big:
    /// ": " followed by the too-big text.
    static float GetRequiredAttributeFloat(std::string_view name, const XmlNode* node, const ConstantsTable& constants,
                                           float maximum);

    StringConstants mStringConstants;  ///< filled by "string" constants
    ConstantsTable mDoubleConstants;   ///< filled by "double" constants; every expression's table
    bool mSyntaxVersion2 = false;      ///< "syntax_version" 2 or more: "${name}" references
};

/// The build context that one actions file gets: its constants, the syntax flag, the slot the
/// file is read for and the resources folder. Lives for one load of one file.
struct SShared : XMLUtils
{
    /// Adds a double constant; an existing name throws CException
    /// "Double constant <name>already exists !" unless ignoreIfExists, which keeps the old value.
    void AddDoubleConstant(const std::string& name, double value, bool ignoreIfExists);
    /// Adds a string constant. In version-1 syntax a name that contains, or is contained in, an
    /// existing one throws "Conflict in constant names (one is a substring of the other): <new>
    /// vs <existing> " first (whatever ignoreIfExists says). An existing name throws
    /// "String constant <name> already exists !" unless ignoreIfExists, which keeps the old value.
    void AddStringConstant(const std::string& name, const std::string& value, bool ignoreIfExists);

    int32_t mSlotIndex = 0;
    std::string mResourcesFolder;
};

/// The attribute named `name` on the node, else on the style node (null when neither has it).
/// A null node throws CException "Node null when accessing to attribute <name>".
const XmlAttribute* FindAttribute(std::string_view name, const XmlNode* node, const XmlNode* styleNode);

} // namespace Corvane
