#pragma once

// Writing of the system's XML files. The layout is rapidxml's print layout (tabs per depth,
// one node per line); the escaping is our own and keeps files ASCII-only: every non-ASCII
// character is written as a hexadecimal character reference, which the parser turns back into
// UTF-8 when the file is read again. Text that is not valid UTF-8 makes the printer throw
// utfcpp's exceptions (utf8::invalid_utf8, utf8::invalid_code_point for a surrogate,
// utf8::not_enough_room), and so does a NUL, which would end the file at its next read
// (utf8::invalid_code_point). The other control bytes are written as they are.

#include "basictools/xml/XmlTools.h"

#include <ostream>
#include <string>

namespace Corvane
{

/// Printer flag: no indentation and no line breaks.
constexpr int kXmlPrintNoIndenting = 0x1;

/// Prints a node and everything below it. On an encoding error nothing reaches the stream.
void PrintXmlNode(std::ostream& stream, const XmlNode* node, int flags);

/// The node printed with flags 0 (it ends with a line feed); empty for a null node.
std::string XmlNodeToString(const XmlNode* node);

/// Prints the whole document into the file at `path`. The file is replaced only once the
/// complete text was written next to it, so on any failure (an encoding error, which is
/// rethrown, or an I/O error, which gives false) the old file is left exactly as it was.
/// False for a null document.
bool SaveXmlFile(const std::string& path, const XmlDom* document);

} // namespace Corvane
