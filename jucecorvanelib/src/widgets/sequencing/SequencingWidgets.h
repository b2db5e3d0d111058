#pragma once

// The sequencing family's rows: the rivoz rolls (the free roll with its velocity roll and range
// display among them), the ruler, the trance-gate editor and the animated OpenGL image.

namespace Corvane::JuceCorvaneLib
{
namespace DeclarativeUI
{
class UIBuilder;
}

void AddSequencingWidgetCreators(DeclarativeUI::UIBuilder& builder);

} // namespace Corvane::JuceCorvaneLib
