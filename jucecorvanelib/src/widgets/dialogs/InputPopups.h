#pragma once

// The tag rows of the popups built on the message popup that ask the user for something: a
// progress to cancel, a line of text, a pack in the preset browser's combo box.

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class UIBuilder;
}

/// Adds the "progressbar-popup", "text-input-popup" and "combobox-popup" rows.
void AddInputPopupWidgetCreators(DeclarativeUI::UIBuilder& builder);

} // namespace Corvane::JuceCorvaneLib
