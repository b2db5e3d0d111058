#pragma once

// The rows of the step sequencer, the OpenGL knob, the partial selector, the copy icon, the
// rhythmic pattern editor, the highlight widgets and the dispersion panel.

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{
class UIBuilder;
}

namespace Corvane::JuceCorvaneLib
{

void AddPatternsWidgetCreators(DeclarativeUI::UIBuilder& builder);

} // namespace Corvane::JuceCorvaneLib
