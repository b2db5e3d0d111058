#pragma once

// The rows of the widget families in a builder's tag table.

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{
class UIBuilder;
}

namespace Corvane::JuceCorvaneLib
{

/// Adds the tag rows of every widget family of this library to `builder`.
void AddStandardWidgetCreators(DeclarativeUI::UIBuilder& builder);

} // namespace Corvane::JuceCorvaneLib
