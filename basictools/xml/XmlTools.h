#pragma once

// The toolbox through which the system reads, checks and builds its own XML files.
// A file written by the system holds the XML declaration and one top-level element "rootnode"
// under which all content lives.
//
// rapidxml parses in place: the names and values of a parsed tree point into the text buffer it
// was parsed from, so a tree and its text travel together and neither may change or be freed
// while a node taken from the tree is in use. Nodes and attributes made by the building
// functions below copy their texts (zero-terminated) into the document's memory pool.

#include <rapidxml/rapidxml.hpp>

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Corvane
{

/// The source the XML tools' errors name, whatever the build.
inline constexpr const char* kXmlToolsSource = "basictools/xml_tools";

class XmlDocument;

using XmlNode = rapidxml::xml_node<>;
using XmlAttribute = rapidxml::xml_attribute<>;
using XmlDom = rapidxml::xml_document<>;

// ---- Reading and parsing --------------------------------------------------------------------

/// Most levels of nested elements a document may have. Every parse of the system goes through
/// CheckXmlDepth first: rapidxml descends one call per level, and a deeper document could run
/// a host thread out of stack. No authored file comes near this; it stays well inside 256 KiB.
inline constexpr int kMaxXmlDepth = 256;

/// Scans the element nesting of `text` without recursion and raises the CException of
/// ThrowXmlParseError, naming `name`, when it passes kMaxXmlDepth. Comments, CDATA, processing
/// instructions, the DOCTYPE and quoted attribute values are stepped over; anything else that
/// is malformed is left for the parser to report.
void CheckXmlDepth(std::string_view text, std::string_view name);

/// The whole content of a file as bytes; empty when the file cannot be opened, is a folder or
/// is 2 GiB or larger. A short read is logged (category "description") and the unread tail
/// stays zero bytes.
std::string ReadFileToString(const std::string& path);
/// The same for a UTF-16 path; the messages show the path as UTF-8. A path that is not valid
/// UTF-16 (a lone surrogate) is logged and gives an empty string.
std::string ReadFileToString(const std::u16string& path);
/// The reading steps of ReadFileToString over an open stream; `name` goes into the messages.
std::string ReadStreamToString(std::istream& stream, std::string_view name);

/// Reads the file into `text` and parses it in place into `document` with rapidxml's default
/// flags. Returns false, leaving document and text untouched, when nothing was read.
/// Malformed or too deeply nested XML throws the CException of ThrowXmlParseError.
bool LoadXmlFile(const std::string& path, XmlDom& document, std::string& text);

/// LoadXmlFile, then the first top-level node named exactly "rootnode"; null when nothing was
/// read or there is no such node.
XmlNode* LoadXmlRootNode(const std::string& path, XmlDom& document, std::string& text);

/// A new document owning `text`, named "<string>" in error messages. fullParse: see XmlDocument.
std::unique_ptr<XmlDocument> ParseXmlString(std::string text, bool fullParse);

/// Raises the CException "Failed to parse file: <name>\nwith message: \"<message>\"\n
/// at location: <snippet>", where the snippet starts where the parser stopped and ends before a
/// zero byte, a newline or the end of `text`, after 100 characters, or just after a '>'.
[[noreturn]] void ThrowXmlParseError(const rapidxml::parse_error& error, std::string_view text,
                                     std::string_view name);

// ---- Attributes -----------------------------------------------------------------------------

/// Attribute names of the simple list files: 0 "item", 1 "path", 2 "id", 3 "name".
/// Any other id throws CException "Attribute name not defined for id <id>".
const char* GetAttributeNameFromId(int id);

/// "0"/"false" give false, "1"/"true" give true (exact, case-sensitive); anything else throws
/// CException naming the attribute, the node and the value.
bool StringToBool(std::string_view value, std::string_view nodeName, std::string_view attributeName);

/// StringToBool of an attribute already looked up; a null attribute throws
/// CException "Attribute empty for node <nodeName>".
bool GetBoolAttribute(const XmlAttribute* attribute, std::string_view nodeName);

/// The name of an element or attribute as a view.
template <typename Item>
std::string_view XmlName(const Item* item) noexcept
{
    return std::string_view(item->name(), item->name_size());
}

/// The text of an attribute (empty for none).
inline std::string_view AttributeText(const XmlAttribute* attribute) noexcept
{
    return attribute == nullptr ? std::string_view() : std::string_view(attribute->value(), attribute->value_size());
}

/// The node's first attribute named exactly `name` (an empty name selects the first attribute);
/// null when there is none or no node.
const XmlAttribute* FindXmlAttribute(const XmlNode* node, std::string_view name) noexcept;

/// The value of the node's first attribute named exactly `name` (an empty name selects the
/// first attribute). Missing: CException "Attribute (<name>) required not defined".
std::string GetRequiredAttribute(const XmlNode* node, std::string_view name);

/// GetRequiredAttribute for a reader whose errors name its own source location: missing, the
/// CException of MissingAttributeMessage(name, context) located at sourceFile:line.
std::string GetRequiredAttribute(const XmlNode* node, std::string_view name, const char* sourceFile, int line,
                                 std::string_view context = {});

/// The value of the node's first attribute named exactly `name`; none when it is missing.
std::optional<std::string> GetOptionalAttribute(const XmlNode* node, std::string_view name);

/// The one text of a missing required attribute: "Attribute (<name>) required not defined",
/// preceded by "<context>: " when a context is given.
std::string MissingAttributeMessage(std::string_view attribute, std::string_view context = {});
/// The one text of a missing required element: "Node (<element>) required not defined "
/// (with its trailing blank).
std::string MissingNodeMessage(std::string_view element);

/// Reads the required "version" attribute written as major.minor.patch. A value without two
/// dots throws CException; a part that is not a number throws std::stoi's exception.
void ReadVersionAttribute(const XmlNode* node, int& major, int& minor, int& patch);

// ---- Building -------------------------------------------------------------------------------

/// Appends the declaration (version "1.0", encoding "utf-8") and an element "rootnode" to the
/// document's top level and returns that element; null when there is no document.
XmlNode* CreateXmlDeclaration(XmlDom* document);

/// A new element named `name` (copied into the pool), appended as the last child of `parent`
/// when a parent is given.
XmlNode* CreateXmlNode(XmlDom& document, std::string_view name, XmlNode* parent);

/// Appends name="value" (both copied into the pool) as the node's last attribute.
void AppendXmlAttribute(XmlDom& document, XmlNode* node, std::string_view name, std::string_view value);

/// A new element `name` under `parent` with copies of the attributes of `source` and, below it,
/// the same element structure. Only element names and attributes are copied: values, text,
/// CDATA and comments are not.
XmlNode* CopyXmlNodeTree(XmlDom& document, std::string_view name, XmlNode* parent, const XmlNode* source);

// ---- Text conversion ------------------------------------------------------------------------

/// UTF-16 to UTF-8; an unpaired surrogate throws std::range_error.
std::string WideToUtf8(std::u16string_view text);

} // namespace Corvane
