#pragma once

// What the widget families' tag rows share.

#include "jucecorvanelib/src/DeclarativeUI/UIBuilder.h"

#include <string>

namespace Corvane::JuceCorvaneLib
{

/// The row of a widget class with `Create(element, title, shared)`.
template <class Widget>
DeclarativeUI::SmartComponent* CreateWidgetOf(DeclarativeUI::UIBuilder& builder, const XmlNode* element,
                                              const std::string& title, bool&)
{
    return Widget::Create(element, title, builder.GetShared());
}

} // namespace Corvane::JuceCorvaneLib
