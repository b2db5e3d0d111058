#pragma once

// The tag rows of the preset browser's views in a builder's tag table.

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class UIBuilder;
}

/// Adds the rows of every browser view ("simplefilledcomponent", "editablebutton",
/// "smartsearchbar", ...) to `builder`'s tag table; the plug-in's builder makes this one call.
void AddPresetBrowserViewCreators(DeclarativeUI::UIBuilder& builder);

} // namespace Corvane::JuceCorvaneLib
