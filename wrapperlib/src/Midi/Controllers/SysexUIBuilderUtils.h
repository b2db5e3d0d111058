#pragma once

#include "basictools/xml/XmlTools.h"

#include <functional>
#include <memory>
#include <string>

namespace Corvane::WrapperLib
{

class SysexShared;
class SysexComponent;

/// Visits the child elements in document order, expanding "for" and "if" as the GUI builder does.
void ForEachSysexChild(const XmlNode* element, SysexShared& shared, const std::function<void(const XmlNode*)>& callback);
/// Builds every child (after expansion) at `level`.
void BuildSysexChildren(SysexShared& shared, const XmlNode* element, SysexComponent& parent, int level);
/// The component of a tag; unknown tags throw.
std::unique_ptr<SysexComponent> CreateSysexComponent(SysexShared& shared, const std::string& tag, const XmlNode* element,
                                                     const std::string& title);
/// Attaches, applies the common attributes and registers.
SysexComponent* AddSysexChild(SysexShared& shared, SysexComponent& parent, std::unique_ptr<SysexComponent> child,
                              const XmlNode* element);
void ConnectSignalNode(SysexShared& shared, const XmlNode* element);
void MultiConnectNode(SysexShared& shared, const XmlNode* element);

} // namespace Corvane::WrapperLib
