#pragma once

// The panel family's rows: the panels above the editor's content ("toplevel", "window",
// "aboutpanel"), the scale corners, the status bar, the logger output, the web browser and the
// window resizer buttons.

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class UIBuilder;
}

void AddPanelsWidgetCreators(DeclarativeUI::UIBuilder& builder);

} // namespace Corvane::JuceCorvaneLib
