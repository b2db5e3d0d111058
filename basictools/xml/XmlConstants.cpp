#include "basictools/xml/XmlConstants.h"


namespace Corvane
{

namespace
{
std::string_view Name(const XmlNode* node) noexcept
{
    return std::string_view(node->name(), node->name_size());
}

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
            reader.Include(entry);
            continue;
        }
        const std::string name = reader.RequireAttribute(entry, "name");
        if (!IsValidConstantName(name))
            reader.RejectName(name);
        if (kind != "double" && kind != "string")
        {
            reader.RejectKind(kind, name);
            return false;
        }
        const XmlAttribute* ignore = FindOwnAttribute(entry, "ignore-if-exists");
        const bool ignoreIfExists =
            ignore != nullptr && std::string_view(ignore->value(), ignore->value_size()) == "1";
        if (kind == "double")
            reader.AddDouble(entry, name, ignoreIfExists);
        else
            reader.AddString(entry, name, ignoreIfExists);
    }
    return true;
}

} // namespace Corvane
