#pragma once

// Text-level operations with which the widget editor patches GUI files in place, without
// reformatting the rest of the file. An element is located only through its "title"
// attribute, which is unique within a GUI file.

#include "basictools/xml/XmlTools.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace Corvane
{

/// Position of the first occurrence of `name` followed by an assignment, trying in turn
/// name=" , name= " , name =" and name = " (a later form only when an earlier one occurs
/// nowhere); std::string_view::npos when none occurs.
std::size_t FindAttributeAssignment(std::string_view text, std::string_view name);

/// Position of the '>' that closes the tag opened at `tagBegin`, a '>' inside a quoted value
/// (single or double quotes) not counting; std::string_view::npos when the tag does not close.
std::size_t FindTagClose(std::string_view text, std::size_t tagBegin);

/// The value of the first assignment of `name` in raw text: the characters after the next
/// double quote up to the closing double quote, or up to the first ':' before it when
/// stopAtColon is set. Empty when the text or name is empty or no assignment is found.
std::string GetAttributeValueFromText(std::string_view text, std::string_view name, bool stopAtColon);

/// For a "predefined-style" node its "title", for any other node its "predefined-style"
/// attribute; empty when the attribute is missing or the node is null.
std::string GetNodeStyleName(const XmlNode* node);

/// Finds where the element whose "title" the node carries is written in `text`, searching
/// from `from`: `begin` is the position of its '<', `end` the position just after its last
/// '>'. False (begin and end unspecified) when the node has no title, the title does not occur,
/// or the element's extent cannot be determined.
bool FindNodeSpanInText(std::string_view text, const XmlNode* node, std::size_t from, std::size_t& begin,
                        std::size_t& end);

/// Replaces the element's text in the file (and the character that follows it, normally its
/// line feed) by the printed node. False, with the file unchanged, when the file is empty or
/// unreadable, the element cannot be located or the file cannot be written. Encoding errors of
/// the printer are rethrown; the file is unchanged then too.
bool ReplaceNodeInFile(const std::string& path, const XmlNode* node);

} // namespace Corvane
