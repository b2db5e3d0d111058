#pragma once

// The step-sequencer editors' tag rows: the rivoz rolls, the ruler, the trance-gate editor and
// the animated OpenGL image.

namespace Corvane::JuceCorvaneLib
{
namespace DeclarativeUI
{
class UIBuilder;
}

void AddSequencingWidgetCreators(DeclarativeUI::UIBuilder& builder);

} // namespace Corvane::JuceCorvaneLib
