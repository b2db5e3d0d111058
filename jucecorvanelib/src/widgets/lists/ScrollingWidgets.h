#pragma once

// The list family's rows: the light, the scrolling containers and the lists ("led",
// "zoomablecomponent", "zoomableheader", "sclist", "dynalist", "blurable-component"), the root
// of the slots' part views and the undo history (AddUndoSystemWidgetCreators).

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class UIBuilder;
}

void AddListsWidgetCreators(DeclarativeUI::UIBuilder& builder);

} // namespace Corvane::JuceCorvaneLib
