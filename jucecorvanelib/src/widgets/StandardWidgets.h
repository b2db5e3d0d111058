#pragma once

// The rows of the widget families in a builder's tag table, and of the actions that need them
// in its action table: the one list of families.

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{
class UIBuilder;
}

namespace Corvane::JuceCorvaneLib
{

/// Adds the tag rows of every widget family of this library, and the rows of its actions, to
/// `builder`.
void AddStandardWidgetCreators(DeclarativeUI::UIBuilder& builder);

} // namespace Corvane::JuceCorvaneLib
