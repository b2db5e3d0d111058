#include "wrapperlib/src/actions/SShared.h"

#include "basictools/common/CException.h"
#include "basictools/common/StringUtils.h"

namespace Corvane
{

const XmlAttribute* FindAttribute(std::string_view name, const XmlNode* node, const XmlNode* styleNode)
{
    if (node == nullptr)
        THROW_CEXCEPTION("Node null when accessing to attribute " + std::string(name));
    for (const XmlNode* holder : {node, styleNode})
    {
        if (holder == nullptr)
            continue;
        for (const XmlAttribute* attribute = holder->first_attribute(); attribute != nullptr;
             attribute = attribute->next_attribute())
            if (std::string_view(attribute->name(), attribute->name_size()) == name)
                return attribute;
    }
    return nullptr;
}

std::string ReplaceConstantsInString(std::string_view text, const StringConstants& constants)
{
    std::string result(text);
    // Innermost first: take the last reference, then look only to its left for the enclosing one,
    // so substituted values are never expanded again.
    size_t searchEnd = result.size();
    while (searchEnd > 0)
    {
        const size_t start = result.rfind("${", searchEnd - 1);
        if (start == std::string::npos)
            break;
        const size_t close = result.find('}', start + 2);
        if (close == std::string::npos || close == start + 2)
            THROW_CEXCEPTION("Brackets mismatch in string: " + std::string(text));
        const std::string name = result.substr(start + 2, close - start - 2);
        const auto found = constants.find(name);
        if (found == constants.end())
            THROW_CEXCEPTION("In string \"" + std::string(text) + "\", constant not found: " + name);
        result.replace(start, close - start + 1, found->second);
        searchEnd = start;
    }
    return result;
}

// ---- XMLUtils -------------------------------------------------------------------------------

std::string XMLUtils::ResolveStringConstants(std::string_view text, const StringConstants& constants)
{
    if (const auto whole = constants.find(text); whole != constants.end())
        return whole->second;
    std::string result(text);
    bool replaced = false;
    for (const auto& [name, value] : constants)
        replaced = ReplaceAllInPlace(result, name, value) || replaced;
    if (replaced)
        if (const auto whole = constants.find(result); whole != constants.end())
            return whole->second;
    return result;
}

std::string XMLUtils::ExpandStringConstants(std::string_view text) const
{
    return mSyntaxVersion2 ? ReplaceConstantsInString(text, mStringConstants)
                           : ResolveStringConstants(text, mStringConstants);
}

std::string XMLUtils::GetRequiredAttribute(std::string_view name, const XmlNode* node, const XmlNode* styleNode,
                                           const std::string& context) const
{
    const XmlAttribute* attribute = FindAttribute(name, node, styleNode);
    if (attribute == nullptr)
        THROW_CEXCEPTION((context.empty() ? std::string() : context + ": ") + "Attribute (" + std::string(name) +
                         ") required not defined");
    return ExpandStringConstants(std::string_view(attribute->value(), attribute->value_size()));
}

std::string XMLUtils::GetAttribute(std::string_view name, const XmlNode* node, const XmlNode* styleNode,
                                   const std::string& defaultText) const
{
    const XmlAttribute* attribute = FindAttribute(name, node, styleNode);
    if (attribute == nullptr)
        return defaultText;
    return ExpandStringConstants(std::string_view(attribute->value(), attribute->value_size()));
}

// ---- SShared --------------------------------------------------------------------------------

void SShared::AddDoubleConstant(const std::string& name, double value, bool ignoreIfExists)
{
    if (mDoubleConstants.find(name) != mDoubleConstants.end())
    {
        if (ignoreIfExists)
            return;
        THROW_CEXCEPTION("Double constant " + name + "already exists !");
    }
    mDoubleConstants.emplace(name, value);
}

void SShared::AddStringConstant(const std::string& name, const std::string& value, bool ignoreIfExists)
{
    if (!mSyntaxVersion2)
    {
        // Version-1 expansion replaces bare names inside any text, so no name may hold another.
        for (const auto& [existing, existingValue] : mStringConstants)
        {
            if (existing.find(name) == std::string::npos && name.find(existing) == std::string::npos)
                continue;
            if (existing != name)
                THROW_CEXCEPTION("Conflict in constant names (one is a substring of the other): " + name + " vs " +
                                 existing + " ");
            break;
        }
    }
    if (mStringConstants.find(name) != mStringConstants.end())
    {
        if (ignoreIfExists)
            return;
        THROW_CEXCEPTION("String constant " + name + " already exists !");
    }
    mStringConstants.emplace(name, value);
}

} // namespace Corvane
