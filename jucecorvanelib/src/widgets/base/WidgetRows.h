#pragma once

// What the widget families' tag rows share.

#include "jucecorvanelib/src/builder/UIBuilder.h"

#include <string>

namespace Corvane::JuceCorvaneLib
{

/// The row of a widget class with `Create(element, title, shared)`, which returns the new widget
/// as a raw or a unique pointer.
template <class Widget>
DeclarativeUI::SmartComponent* CreateWidgetOf(DeclarativeUI::UIBuilder& builder, const XmlNode* element,
                                              const std::string& title, bool&)
{
    auto widget = Widget::Create(element, title, builder.GetShared());
    if constexpr (requires { widget.release(); })
        return widget.release();
    else
        return widget;
}

/// The row of a widget class that reads its own child elements: as above, and the builder builds
/// none of them.
template <class Widget>
DeclarativeUI::SmartComponent* CreateWidgetWithOwnChildren(DeclarativeUI::UIBuilder& builder,
                                                           const XmlNode* element, const std::string& title,
                                                           bool& buildChildren)
{
    DeclarativeUI::SmartComponent* widget = CreateWidgetOf<Widget>(builder, element, title, buildChildren);
    buildChildren = false;
    return widget;
}

} // namespace Corvane::JuceCorvaneLib
