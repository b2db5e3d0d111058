#pragma once

// The builder's part of the tabbed groups: the action rows of "tabbed_group",
// "sliding_tabbed_group" and "resizable_tabbed_group", and the set-up that reads a group's
// "controller" pages and its "default" page.

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"

#include <cstdint>
#include <string>

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class UIBuilder;
class ISmartComponentListener;
} // namespace DeclarativeUI

/// True when the element's first "default" child has a "param" attribute.
bool IsParameterBoundGroup(const XmlNode* element);
/// The parameter named by "param" on the element's first "default" child; -1 without one.
std::int32_t ReadTabbedGroupParameter(const XmlNode* element, const std::string& title, DeclarativeUI::SShared& shared);

/// Adds the pages of the group's "controller" children, then selects its "default" page; with
/// the builder's check option, checks the group's parameter. Objects that are no tabbed group
/// are left alone.
void BuildTabbedGroupControllers(DeclarativeUI::UIBuilder& builder, DeclarativeUI::ISmartComponentListener* action,
                                 const XmlNode* element, const std::string& title);

DeclarativeUI::ISmartComponentListener* CreateTabbedGroupAction(DeclarativeUI::UIBuilder& builder,
                                                                const XmlNode* element, const std::string& title);
DeclarativeUI::ISmartComponentListener* CreateSlidingTabbedGroupAction(DeclarativeUI::UIBuilder& builder,
                                                                       const XmlNode* element,
                                                                       const std::string& title);
DeclarativeUI::ISmartComponentListener* CreateResizableTabbedGroupAction(DeclarativeUI::UIBuilder& builder,
                                                                         const XmlNode* element,
                                                                         const std::string& title);

} // namespace Corvane::JuceCorvaneLib
