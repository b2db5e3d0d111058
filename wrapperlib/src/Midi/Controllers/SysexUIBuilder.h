#pragma once

// Builds the sysex user interface of a controller keyboard from its generated XML description
// into a tree of sysex elements under the registry's root component. Message thread only.

#include "basictools/xml/XmlTools.h"

#include <cstdint>
#include <string>

namespace Corvane::WrapperLib
{

class SysexShared;
class SysexComponent;

/// Largest description file read; the description is outside input (any resource root).
inline constexpr std::uintmax_t kMaxSysexDescriptionBytes = 8u * 1024u * 1024u;

namespace SysexUIBuilder
{
/// Reads the file (at most kMaxSysexDescriptionBytes) and builds from it. Never throws.
bool BuildSysexBrowserFromFile(SysexShared& shared, const std::string& path);
/// Builds from the text; the path names it in messages. Never throws; true when all was built.
bool BuildSysexBrowserFromXML(SysexShared& shared, std::string text, const std::string& path);
void BuildConstantsNode(SysexShared& shared, const XmlNode* constants);
void BuildSysexComponentNode(SysexShared& shared, const XmlNode* element, SysexComponent& parent, int level);
void BuildActionsNode(SysexShared& shared, const XmlNode* actions);
} // namespace SysexUIBuilder

} // namespace Corvane::WrapperLib
