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

} // namespace Corvane::JuceCorvaneLib
