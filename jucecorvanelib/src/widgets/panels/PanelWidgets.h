#pragma once

// The tag rows of the panels above the editor's content: "toplevel", "window", "aboutpanel".

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class UIBuilder;
}

void AddPanelWidgetCreators(DeclarativeUI::UIBuilder& builder);

} // namespace Corvane::JuceCorvaneLib
