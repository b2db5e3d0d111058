/*
 * Walks a "constants" element in document order and hands its entries to an IConstantsReader,
 * which owns the tables and the errors. Separate helpers find clashing constant names and turn a
 * text or a number constant into a boolean through StringToBool.
 */
#include "basictools/xml/XmlConstants.h"

#include "basictools/common/CException.h"
#include "basictools/common/StringUtils.h"

#include <cmath>

namespace Corvane
{

namespace
{
// The missing-attribute error carries the XML tools' source and this line.
constexpr int kLineAttributeEmpty = 228;

std::string_view Name(const XmlNode* node) noexcept
{
    return std::string_view(node->name(), node->name_size());
}

// Returns `node` itself when it is an element, so callers pass the next sibling to move on.
const XmlNode* NextElement(const XmlNode* node) noexcept
{
    while (node != nullptr && node->type() != rapidxml::node_element)
        node = node->next_sibling();
    return node;
}

const XmlAttribute* FindOwnAttribute(const XmlNode* node, std::string_view name) noexcept
{
    for (const XmlAttribute* attribute = node->first_attribute(); attribute != nullptr;
         attribute = attribute->next_attribute())
        if (std::string_view(attribute->name(), attribute->name_size()) == name)
            return attribute;
    return nullptr;
}

// Only the first character counts: "gain-1" passes, "1gain" does not.
bool IsValidConstantName(const std::string& name) noexcept
{
    return !name.empty() && name[0] != '-' && (name[0] < '0' || name[0] > '9');
}
} // namespace

bool ReadConstantsElement(const XmlNode* element, IConstantsReader& reader)
{
    if (element == nullptr)
        return true;
    const XmlNode* constants = NextElement(element->first_node());
    while (constants != nullptr && Name(constants) != "constants")
        constants = NextElement(constants->next_sibling());
    if (constants == nullptr)
        return true;

    for (const XmlNode* entry = NextElement(constants->first_node()); entry != nullptr;
         entry = NextElement(entry->next_sibling()))
    {
        const std::string_view kind = Name(entry);
        if (kind == "xmlfile")
        {
            // Handled before the name is required, so an include needs no "name"; its constants
            // arrive ahead of the entries that follow it.
            reader.Include(entry);
            continue;
        }
        const std::string name = reader.RequireAttribute(entry, "name");
        // RejectName is expected to throw; were it to return, the walk would go on with this name.
        if (!IsValidConstantName(name))
            reader.RejectName(name);
        // Tested after the name, so an entry of unknown kind without a name raises the
        // missing-attribute error instead.
        if (kind != "double" && kind != "string")
        {
            reader.RejectKind(kind, name);
            return false;
        }
        const XmlAttribute* ignore = FindOwnAttribute(entry, "ignore-if-exists");
        // Exactly "1" counts; "true" or a missing attribute reads as false.
        const bool ignoreIfExists =
            ignore != nullptr && std::string_view(ignore->value(), ignore->value_size()) == "1";
        if (kind == "double")
            reader.AddDouble(entry, name, ignoreIfExists);
        else
            reader.AddString(entry, name, ignoreIfExists);
    }
    return true;
}

// Containment is tested both ways: "gain" clashes with "gain2" whichever came first. An empty name
// is contained in every name, so it matches the first entry.
const std::string* FindOverlappingConstantName(const StringConstants& constants, std::string_view name) noexcept
{
    for (const auto& [existing, text] : constants)
    {
        if (existing.find(name) != std::string::npos || name.find(existing) != std::string_view::npos)
        {
            return &existing;
        }
    }
    return nullptr;
}

bool ParseBoolOrConstant(std::string_view text, std::string_view nodeName, std::string_view attributeName,
                         const ConstantsTable& numberConstants)
{
    std::string_view key = text;
    // "${on}" has 5 characters, so 2 are taken from index 2: "on". When no constant matches, the
    // whole text, braces included, goes to StringToBool.
    if (text.size() >= 3 && text.substr(0, 2) == "${" && text.back() == '}')
        key = text.substr(2, text.size() - 3);
    const auto constant = numberConstants.find(key);
    if (constant == numberConstants.end())
        return StringToBool(text, nodeName, attributeName);

    // 0.5 rounds to 1 and reads as true, 0.4 to 0 and false, while 2 gives "2", which StringToBool
    // refuses.
    const double rounded = std::round(constant->second);
    std::string decimal;
    // Converting a value outside the range of long long is undefined, so NaN, infinities and huge
    // values take the other branch. The integer form matters: std::to_string of the double 1 would
    // give "1.000000".
    if (std::isfinite(rounded) && std::fabs(rounded) < 9.0e18)
        decimal = std::to_string(static_cast<long long>(rounded));
    else
        decimal = std::to_string(rounded);
    return StringToBool(decimal, nodeName, attributeName);
}

bool GetBoolAttributeOrConstant(const XmlAttribute* attribute, std::string_view nodeName,
                                const ConstantsTable& numberConstants)
{
    if (attribute == nullptr)
        throw CException("Attribute empty for node " + std::string(nodeName), kXmlToolsSource,
                         kLineAttributeEmpty);
    return ParseBoolOrConstant(std::string_view(attribute->value(), attribute->value_size()), nodeName,
                               std::string_view(attribute->name(), attribute->name_size()), numberConstants);
}

} // namespace Corvane
