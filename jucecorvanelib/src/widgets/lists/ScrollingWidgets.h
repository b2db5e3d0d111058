#pragma once

// The tag rows of the light, the scrolling containers and the lists: "led", "zoomablecomponent",
// "zoomableheader", "sclist", "dynalist", "blurable-component", and the root of the slots' part views.

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class UIBuilder;
}

void AddScrollingWidgetCreators(DeclarativeUI::UIBuilder& builder);

} // namespace Corvane::JuceCorvaneLib
