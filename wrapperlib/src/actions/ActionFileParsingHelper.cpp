#include "wrapperlib/src/actions/ActionFileParsingHelper.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/xml/XmlDocument.h"

#include <cmath>
#include <optional>
#include <string>
#include <system_error>

namespace Corvane
{

namespace
{
// Errors of the constants reader carry this source and the line of each check, so that a
// message names the same place whatever the build.
constexpr const char* kSource = "wrapperlib/src/actions/ActionFileParsingHelper";
constexpr int kLineMissingFilename = 29;
constexpr int kLineIncludeNotFound = 33;
constexpr int kLineIncludeUnreadable = 37;
constexpr int kLineIncludeWithoutRoot = 41;
constexpr int kLineMissingName = 48;
constexpr int kLineBadName = 51;
constexpr int kLineDoubleWithoutValue = 58;
constexpr int kLineStringWithoutValue = 63;

[[noreturn]] void Fail(const std::string& message, int line)
{
    throw CException(message, kSource, line);
}

/// The first attribute of that name, verbatim (constants are not expanded inside constants).
std::optional<std::string> FindValue(const XmlNode* node, std::string_view name)
{
    for (const XmlAttribute* attribute = node->first_attribute(); attribute != nullptr;
         attribute = attribute->next_attribute())
        if (std::string_view(attribute->name(), attribute->name_size()) == name)
            return std::string(attribute->value(), attribute->value_size());
    return std::nullopt;
}

std::string RequireValue(const XmlNode* node, std::string_view name, int line)
{
    std::optional<std::string> value = FindValue(node, name);
    if (!value)
        Fail("Attribute (" + std::string(name) + ") required not defined", line);
    return *value;
}

const XmlNode* FindFirstChildElement(const XmlNode* node, std::string_view name)
{
    for (const XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling())
        if (child->type() == rapidxml::node_element && std::string_view(child->name(), child->name_size()) == name)
            return child;
    return nullptr;
}

bool IsValidConstantName(const std::string& name)
{
    return !name.empty() && name[0] != '-' && (name[0] < '0' || name[0] > '9');
}
} // namespace

bool ActionFileParsingHelper::ParseActionConstants(const XmlNode* node, SShared& context,
                                                   const std::filesystem::path& baseFolder)
{
    return ParseActionConstants(node, context, baseFolder, 0);
}

bool ActionFileParsingHelper::ParseActionConstants(const XmlNode* node, SShared& context,
                                                   const std::filesystem::path& baseFolder, int includeDepth)
{
    const XmlNode* constants = node != nullptr ? FindFirstChildElement(node, "constants") : nullptr;
    if (constants == nullptr)
        return true;

    for (const XmlNode* child = constants->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
            continue;
        const std::string_view element(child->name(), child->name_size());

        if (element == "xmlfile")
        {
            const std::string fileName = RequireValue(child, "filename", kLineMissingFilename);
            const std::filesystem::path path = baseFolder / std::filesystem::path(fileName);
            std::error_code error;
            if (!std::filesystem::exists(path, error) || error)
                Fail("Could not find file " + path.string(), kLineIncludeNotFound);
            std::string text = ReadFileToString(path.string());
            if (text.empty())
                Fail("Failed to read file " + path.string(), kLineIncludeUnreadable);
            if (includeDepth >= kMaxIncludeDepth)
                THROW_CEXCEPTION("Constants includes nested too deeply at " + path.string());
            const XmlDocument document(std::move(text), false, path.string());
            const XmlNode* root = document.GetFirstNode();
            if (root == nullptr || root->type() != rapidxml::node_element)
                Fail("File " + path.string() + " has no root node.", kLineIncludeWithoutRoot);
            ParseActionConstants(root, context, baseFolder, includeDepth + 1);
            continue;
        }

        const std::string name = RequireValue(child, "name", kLineMissingName);
        if (!IsValidConstantName(name))
            Fail("Constants can't begin with a '-' or a number: " + name, kLineBadName);
        const std::optional<std::string> ignoreAttribute = FindValue(child, "ignore-if-exists");
        const bool ignoreIfExists = ignoreAttribute && *ignoreAttribute == "1";

        if (element == "double")
        {
            const std::string value = RequireValue(child, "value", kLineDoubleWithoutValue);
            const double result = ArithmeticExpression::Evaluate(value, context.mDoubleConstants);
            context.AddDoubleConstant(name, result, ignoreIfExists);
        }
        else if (element == "string")
        {
            const std::string value = RequireValue(child, "value", kLineStringWithoutValue);
            context.AddStringConstant(name, value, ignoreIfExists);
        }
        else
        {
            CLOG("gui", CLog::kError, "[XML] Constants Node not supported in param xml: ", element, " title = ", name);
            return false;
        }
    }
    return true;
}

bool ParseBoolOrConstant(std::string_view text, std::string_view nodeName, std::string_view attributeName,
                         const ConstantsTable& doubleConstants)
{
    std::string_view key = text;
    if (text.size() >= 2 && text.substr(0, 2) == "${" && text.back() == '}')
        key = text.substr(2, text.size() - 3);
    const auto constant = doubleConstants.find(key);
    if (constant == doubleConstants.end())
        return StringToBool(text, nodeName, attributeName);

    const double rounded = std::round(constant->second);
    std::string decimal;
    if (std::isfinite(rounded) && std::fabs(rounded) < 9.0e18)
        decimal = std::to_string(static_cast<long long>(rounded));
    else
        decimal = std::to_string(rounded);
    return StringToBool(decimal, nodeName, attributeName);
}

bool GetBoolAttributeOrConstant(const XmlAttribute* attribute, std::string_view name,
                                const ConstantsTable& doubleConstants)
{
    if (attribute == nullptr)
        THROW_CEXCEPTION("Attribute empty for node " + std::string(name));
    return ParseBoolOrConstant(std::string_view(attribute->value(), attribute->value_size()), name,
                               std::string_view(attribute->name(), attribute->name_size()), doubleConstants);
}

} // namespace Corvane
