#include "basictools/xml/XmlTools.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XmlDocument.h"

#include <utf8cpp/utf8.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace Corvane
{

namespace
{

constexpr std::size_t kParseErrorSnippetLength = 100;

/// Copies a text into the document's pool with a terminating zero, as rapidxml's printer and
/// every reader of the tree expect zero-terminated names and values.
char* CopyToPool(XmlDom& document, std::string_view text)
{
    char* copy = document.allocate_string(nullptr, text.size() + 1);
    if (!text.empty())
        std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    return copy;
}

/// The position just past the first occurrence of `terminator` at or after `from`; the end of
/// the text when there is none.
std::size_t SkipPast(std::string_view text, std::size_t from, std::string_view terminator)
{
    const std::size_t found = text.find(terminator, from);
    return found == std::string_view::npos ? text.size() : found + terminator.size();
}

/// The position just past the '>' closing the markup that starts at `from`, stepping over
/// quoted values (and, with `subset`, the DOCTYPE's bracketed internal subset); `selfClosing`
/// tells whether a "/>" ended it.
std::size_t SkipTag(std::string_view text, std::size_t from, bool& selfClosing, bool subset = false)
{
    char quote = 0;
    int brackets = 0;
    for (std::size_t i = from; i < text.size(); ++i)
    {
        const char c = text[i];
        if (quote != 0)
        {
            if (c == quote)
                quote = 0;
        }
        else if (c == '"' || c == '\'')
            quote = c;
        else if (c == '[' && subset)
            ++brackets;
        else if (c == ']' && brackets > 0)
            --brackets;
        else if (c == '>' && brackets == 0)
        {
            selfClosing = i > from && text[i - 1] == '/';
            return i + 1;
        }
    }
    selfClosing = false;
    return text.size();
}

} // namespace

void CheckXmlDepth(std::string_view text, std::string_view name)
{
    int depth = 0;
    std::size_t i = text.find('<');
    while (i < text.size())
    {
        const std::string_view rest = text.substr(i);
        bool selfClosing = false;
        if (rest.substr(0, 4) == "<!--")
            i = SkipPast(text, i + 4, "-->");
        else if (rest.substr(0, 9) == "<![CDATA[")
            i = SkipPast(text, i + 9, "]]>");
        else if (rest.substr(0, 2) == "<?")
            i = SkipPast(text, i + 2, "?>");
        else if (rest.substr(0, 2) == "<!")
            i = SkipTag(text, i + 2, selfClosing, true);
        else if (rest.substr(0, 2) == "</")
        {
            depth = depth > 0 ? depth - 1 : 0;
            i = SkipTag(text, i + 2, selfClosing);
        }
        else
        {
            const std::size_t start = i;
            i = SkipTag(text, i + 1, selfClosing);
            if (!selfClosing && ++depth > kMaxXmlDepth)
            {
                static_assert(kMaxXmlDepth == 256, "the message below names the limit");
                const rapidxml::parse_error error("elements nested deeper than 256 levels",
                                                  const_cast<char*>(text.data() + start));
                ThrowXmlParseError(error, text, name);
            }
        }
        i = text.find('<', i);
    }
}

std::string ReadFileToString(const std::string& path)
{
    // A folder can be "opened" as a stream on Linux; reading it would give a buffer of zeros.
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored))
        return {};

    std::ifstream file(path, std::ios::binary);
    if (!file.is_open())
        return {};

    file.seekg(0, std::ios::end);
    const std::streamoff end = file.tellg();
    if (!file || end < 0 || end > INT32_MAX)
        return {};
    file.seekg(0, std::ios::beg);
    if (!file)
        return {};

    const auto size = static_cast<std::size_t>(end);
    std::string content(size, '\0');
    file.read(content.data(), static_cast<std::streamsize>(size));
    if (static_cast<std::size_t>(file.gcount()) < size)
    {
        if (file.eof())
            LogError("description", "Unexpected end of file while reading: " + path);
        else
            LogError("description", "Error reading: " + path);
    }
    return content;
}

bool LoadXmlFile(const std::string& path, XmlDom& document, std::string& text)
{
    std::string content = ReadFileToString(path);
    if (content.empty())
        return false;

    CheckXmlDepth(content, path);
    text = std::move(content);
    try
    {
        document.parse<rapidxml::parse_default>(text.data());
    }
    catch (const rapidxml::parse_error& error)
    {
        ThrowXmlParseError(error, text, path);
    }
    return true;
}

XmlNode* LoadXmlRootNode(const std::string& path, XmlDom& document, std::string& text)
{
    if (!LoadXmlFile(path, document, text))
        return nullptr;
    for (XmlNode* node = document.first_node(); node; node = node->next_sibling())
        if (std::string_view(node->name(), node->name_size()) == "rootnode")
            return node;
    return nullptr;
}

std::unique_ptr<XmlDocument> ParseXmlString(std::string text, bool fullParse)
{
    return std::make_unique<XmlDocument>(std::move(text), fullParse, "<string>");
}

void ThrowXmlParseError(const rapidxml::parse_error& error, std::string_view text, std::string_view name)
{
    std::string snippet;
    const char* where = error.where<char>();
    const char* textEnd = text.data() + text.size();
    if (where && where >= text.data() && where <= textEnd)
    {
        for (const char* p = where; p < textEnd && snippet.size() < kParseErrorSnippetLength; ++p)
        {
            if (*p == '\0' || *p == '\n')
                break;
            snippet.push_back(*p);
            if (*p == '>')
                break;
        }
    }

    std::string message = "Failed to parse file: ";
    message.append(name);
    message += "\nwith message: \"";
    message += error.what();
    message += "\"\nat location: ";
    message += snippet;
    THROW_CEXCEPTION(message);
}

const char* GetAttributeNameFromId(int id)
{
    static constexpr const char* kNames[] = {"item", "path", "id", "name"};
    if (id < 0 || id >= static_cast<int>(std::size(kNames)))
        THROW_CEXCEPTION("Attribute name not defined for id " + std::to_string(id));
    return kNames[id];
}

bool StringToBool(std::string_view value, std::string_view nodeName, std::string_view attributeName)
{
    if (value == "0" || value == "false")
        return false;
    if (value == "1" || value == "true")
        return true;

    std::string message = "Invalid argument for attribute ";
    message.append(attributeName);
    message += " in node ";
    message.append(nodeName);
    message += ": required one of 0, false, 1, true instead of : ";
    message.append(value);
    THROW_CEXCEPTION(message);
}

bool GetBoolAttribute(const XmlAttribute* attribute, std::string_view nodeName)
{
    if (!attribute)
        THROW_CEXCEPTION("Attribute empty for node " + std::string(nodeName));
    return StringToBool(std::string_view(attribute->value(), attribute->value_size()), nodeName,
                        std::string_view(attribute->name(), attribute->name_size()));
}

const XmlAttribute* FindXmlAttribute(const XmlNode* node, std::string_view name) noexcept
{
    if (node == nullptr)
        return nullptr;
    const XmlAttribute* attribute = node->first_attribute();
    if (name.empty())
        return attribute;
    for (; attribute != nullptr; attribute = attribute->next_attribute())
        if (XmlName(attribute) == name)
            return attribute;
    return nullptr;
}

std::string GetRequiredAttribute(const XmlNode* node, std::string_view name)
{
    const XmlAttribute* attribute = FindXmlAttribute(node, name);
    if (attribute == nullptr)
        THROW_CEXCEPTION(MissingAttributeMessage(name));
    return std::string(AttributeText(attribute));
}

std::string GetRequiredAttribute(const XmlNode* node, std::string_view name, const char* sourceFile, int line,
                                 std::string_view context)
{
    const XmlAttribute* attribute = FindXmlAttribute(node, name);
    if (attribute == nullptr)
        throw CException(MissingAttributeMessage(name, context), sourceFile, line);
    return std::string(AttributeText(attribute));
}

std::optional<std::string> GetOptionalAttribute(const XmlNode* node, std::string_view name)
{
    const XmlAttribute* attribute = FindXmlAttribute(node, name);
    if (attribute == nullptr)
        return std::nullopt;
    return std::string(AttributeText(attribute));
}

std::string MissingAttributeMessage(std::string_view attribute, std::string_view context)
{
    std::string message;
    if (!context.empty())
    {
        message.append(context);
        message += ": ";
    }
    message += "Attribute (";
    message.append(attribute);
    message += ") required not defined";
    return message;
}

std::string MissingNodeMessage(std::string_view element)
{
    return "Node (" + std::string(element) + ") required not defined ";
}

void ReadVersionAttribute(const XmlNode* node, int& major, int& minor, int& patch)
{
    const std::string version = GetRequiredAttribute(node, "version");
    const std::size_t firstDot = version.find('.');
    if (firstDot == std::string::npos)
        THROW_CEXCEPTION("Version without . : " + version);
    const std::size_t secondDot = version.find('.', firstDot + 1);
    if (secondDot == std::string::npos)
        THROW_CEXCEPTION("Version without 2 . : " + version);

    major = std::stoi(version.substr(0, firstDot));
    minor = std::stoi(version.substr(firstDot + 1, secondDot - firstDot - 1));
    patch = std::stoi(version.substr(secondDot + 1));
}

XmlNode* CreateXmlDeclaration(XmlDom* document)
{
    if (!document)
        return nullptr;
    XmlNode* declaration = document->allocate_node(rapidxml::node_declaration);
    document->append_node(declaration);
    AppendXmlAttribute(*document, declaration, "version", "1.0");
    AppendXmlAttribute(*document, declaration, "encoding", "utf-8");
    return CreateXmlNode(*document, "rootnode", document);
}

XmlNode* CreateXmlNode(XmlDom& document, std::string_view name, XmlNode* parent)
{
    XmlNode* node =
        document.allocate_node(rapidxml::node_element, CopyToPool(document, name), nullptr, name.size(), 0);
    if (parent)
        parent->append_node(node);
    return node;
}

void AppendXmlAttribute(XmlDom& document, XmlNode* node, std::string_view name, std::string_view value)
{
    if (!node)
        return;
    node->append_attribute(document.allocate_attribute(CopyToPool(document, name), CopyToPool(document, value),
                                                       name.size(), value.size()));
}

XmlNode* CopyXmlNodeTree(XmlDom& document, std::string_view name, XmlNode* parent, const XmlNode* source)
{
    XmlNode* copy = CreateXmlNode(document, name, parent);
    if (!source)
        return copy;
    for (const XmlAttribute* attribute = source->first_attribute(); attribute;
         attribute = attribute->next_attribute())
    {
        AppendXmlAttribute(document, copy, std::string_view(attribute->name(), attribute->name_size()),
                           std::string_view(attribute->value(), attribute->value_size()));
    }
    // Text, CDATA and comment children have no name: copied as elements they would print as
    // "</>", which no parser reads back. Only elements are copied.
    for (const XmlNode* child = source->first_node(); child; child = child->next_sibling())
        if (child->type() == rapidxml::node_element)
            CopyXmlNodeTree(document, std::string_view(child->name(), child->name_size()), copy, child);
    return copy;
}

std::string WideToUtf8(std::u16string_view text)
{
    std::string result;
    result.reserve(text.size());
    utf8::utf16to8(text.begin(), text.end(), std::back_inserter(result));
    return result;
}

} // namespace Corvane
