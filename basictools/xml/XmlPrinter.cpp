/*
 * Turns a rapidxml tree into text by recursion: AppendNode chooses the form for a node type,
 * AppendElement writes tags and attributes, and AppendChildren leads back to AppendNode one level
 * deeper. All of them append to one string, which the public functions stream, return or save once
 * it is complete. Values and text are escaped so that non-ASCII characters become numeric
 * references, while names, comments, CDATA, DOCTYPE and processing instructions are copied as they
 * are.
 */
#include "basictools/xml/XmlPrinter.h"

#include "basictools/xml/AtomicFileWrite.h"

#include <utf8cpp/utf8.h>

#include <cstdint>

namespace Corvane
{

namespace
{

constexpr char kNoExemptCharacter = '\0';

void AppendIndent(std::string& out, int flags, int indent)
{
    if (!(flags & kXmlPrintNoIndenting))
        out.append(static_cast<std::size_t>(indent), '\t');
}

// Digits are collected from the lowest up and written in reverse: 0xE9 yields '9', then 'e', and
// prints as "&#xe9;". The do-while gives zero one digit, and 8 places hold any 32-bit value.
void AppendCodePointReference(std::string& out, std::uint32_t codePoint)
{
    static constexpr char kHexDigits[] = "0123456789abcdef";
    char digits[8];
    int count = 0;
    do
    {
        digits[count++] = kHexDigits[codePoint & 0xF];
        codePoint >>= 4;
    } while (codePoint != 0);

    out += "&#x";
    while (count > 0)
        out += digits[--count];
    out += ';';
}

/// Escapes a value or a text byte by byte; `exempt` (a quote character, or none) is kept as it is.
void AppendEscaped(std::string& out, const char* begin, std::size_t size, char exempt)
{
    const char* p = begin;
    const char* const end = begin + size;
    while (p != end)
    {
        const char c = *p;
        // The second test matters for a NUL byte: it equals kNoExemptCharacter and would otherwise
        // be copied here instead of reaching the throw below.
        if (c == exempt && exempt != kNoExemptCharacter)
        {
            out += c;
            ++p;
            continue;
        }
        switch (c)
        {
        // Written as a reference because XML parsers normalise a literal line break in an
        // attribute value to a space.
        case '\n': out += "&#10;"; break;
        case '"': out += "&quot;"; break;
        case '&': out += "&amp;"; break;
        case '\'': out += "&apos;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default:
            if (static_cast<unsigned char>(c) >= 0x80)
            {
                // Decodes and advances over the whole sequence; throws on malformed UTF-8 and on
                // a surrogate.
                AppendCodePointReference(out, utf8::next(p, end));
                // p already stands behind the sequence; the increment after the switch would skip
                // one more byte.
                continue;
            }
            // A NUL would end the file at its next read; the other control bytes are written as
            // they are.
            if (c == '\0')
                throw utf8::invalid_code_point(0);
            out += c;
            break;
        }
        ++p;
    }
}

void AppendName(std::string& out, const XmlNode* node)
{
    out.append(node->name(), node->name_size());
}

void AppendAttributes(std::string& out, const XmlNode* node)
{
    for (const XmlAttribute* attribute = node->first_attribute(); attribute;
         attribute = attribute->next_attribute())
    {
        out += ' ';
        out.append(attribute->name(), attribute->name_size());
        out += '=';
        const std::string_view value(attribute->value(), attribute->value_size());
        // A value holding a double quote is enclosed in single quotes and keeps its double quotes.
        const char quote = value.find('"') != std::string_view::npos ? '\'' : '"';
        // The quote character not used as the delimiter needs no escape. The value it's is written
        // as "it's"; a value with both kinds, a"b'c, becomes 'a"b&apos;c'.
        const char exempt = quote == '"' ? '\'' : '"';
        out += quote;
        AppendEscaped(out, value.data(), value.size(), exempt);
        out += quote;
    }
}

// Declared ahead because nodes, elements and children call each other; the recursion goes as deep
// as the tree.
void AppendNode(std::string& out, const XmlNode* node, int flags, int indent);

void AppendChildren(std::string& out, const XmlNode* node, int flags, int indent)
{
    for (const XmlNode* child = node->first_node(); child; child = child->next_sibling())
        AppendNode(out, child, flags, indent);
}

void AppendElement(std::string& out, const XmlNode* node, int flags, int indent)
{
    AppendIndent(out, flags, indent);
    out += '<';
    AppendName(out, node);
    AppendAttributes(out, node);

    const XmlNode* child = node->first_node();
    // The element's own value is written only when it has no children. rapidxml by default stores
    // the first text both as the element's value and as a data child, so printing both would
    // double it.
    if (node->value_size() == 0 && !child)
    {
        out += "/>";
        return;
    }

    out += '>';
    if (!child)
    {
        AppendEscaped(out, node->value(), node->value_size(), kNoExemptCharacter);
    }
    else if (!child->next_sibling() && child->type() == rapidxml::node_data)
    {
        // A single text child stays on the line of its tags, since a line break or indent here
        // would become part of the text when read back.
        AppendEscaped(out, child->value(), child->value_size(), kNoExemptCharacter);
    }
    else
    {
        if (!(flags & kXmlPrintNoIndenting))
            out += '\n';
        // Children go one level deeper and each ends its own line, so the closing tag needs just
        // the element's indent.
        AppendChildren(out, node, flags, indent + 1);
        AppendIndent(out, flags, indent);
    }
    out += "</";
    AppendName(out, node);
    out += '>';
}

// Adds the line break after the node itself, so AppendElement leaves it out.
void AppendNode(std::string& out, const XmlNode* node, int flags, int indent)
{
    switch (node->type())
    {
    // The document adds no level, but it does get its own line break: a document holding only an
    // empty element a prints as "<a/>" followed by two line breaks.
    case rapidxml::node_document:
        AppendChildren(out, node, flags, indent);
        break;
    case rapidxml::node_element:
        AppendElement(out, node, flags, indent);
        break;
    case rapidxml::node_data:
        AppendIndent(out, flags, indent);
        AppendEscaped(out, node->value(), node->value_size(), kNoExemptCharacter);
        break;
    case rapidxml::node_cdata:
        AppendIndent(out, flags, indent);
        out += "<![CDATA[";
        // Not escaped, because a parser does not expand references inside CDATA.
        out.append(node->value(), node->value_size());
        out += "]]>";
        break;
    case rapidxml::node_comment:
        AppendIndent(out, flags, indent);
        out += "<!--";
        out.append(node->value(), node->value_size());
        out += "-->";
        break;
    case rapidxml::node_declaration:
        AppendIndent(out, flags, indent);
        out += "<?xml";
        AppendAttributes(out, node);
        out += "?>";
        break;
    case rapidxml::node_doctype:
        AppendIndent(out, flags, indent);
        out += "<!DOCTYPE ";
        out.append(node->value(), node->value_size());
        out += '>';
        break;
    case rapidxml::node_pi:
        AppendIndent(out, flags, indent);
        out += "<?";
        AppendName(out, node);
        out += ' ';
        out.append(node->value(), node->value_size());
        out += "?>";
        break;
    }
    // Every node, the document included, is followed by a line break.
    if (!(flags & kXmlPrintNoIndenting))
        out += '\n';
}

// A null node gives an empty string. Malformed UTF-8 or a NUL in escaped text throws out of here
// to the caller.
std::string PrintToString(const XmlNode* node, int flags)
{
    std::string out;
    if (node)
        AppendNode(out, node, flags, 0);
    return out;
}

} // namespace

void PrintXmlNode(std::ostream& stream, const XmlNode* node, int flags)
{
    // Built in full first, so an encoding error leaves the stream without partial output.
    const std::string text = PrintToString(node, flags);
    stream.write(text.data(), static_cast<std::streamsize>(text.size()));
}

std::string XmlNodeToString(const XmlNode* node)
{
    return PrintToString(node, 0);
}

// False means a null document or a failed write; encoding errors arrive as exceptions instead.
bool SaveXmlFile(const std::string& path, const XmlDom* document)
{
    if (!document)
        return false;
    // Printed completely before the file is touched: an encoding error leaves it as it was.
    const std::string text = PrintToString(document, 0);
    return WriteFileAtomically(path, text);
}

} // namespace Corvane
