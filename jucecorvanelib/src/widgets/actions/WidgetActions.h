#pragma once
// The rows of the actions that need widget classes, in a builder's action table.

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{
class UIBuilder;
}

namespace Corvane::JuceCorvaneLib
{
/// Adds the actions that need classes of the widget families ("mouseboundsscroll",
/// "multienvautozoom", ...) to `builder`'s action table.
void AddActionsWidgetCreators(DeclarativeUI::UIBuilder& builder);
} // namespace Corvane::JuceCorvaneLib
