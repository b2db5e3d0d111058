#pragma once

// The tag rows of the pads, paths, grids and effect-chain widgets: XY pads, the joystick path,
// matrix rows, drawbars, pedal chains, the module manager, stomps, the draggable slot
// container, the stackable cable sockets, voice lights, the cursor and the text layout.

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class UIBuilder;
}

void AddPadsWidgetCreators(DeclarativeUI::UIBuilder& builder);

} // namespace Corvane::JuceCorvaneLib
