#pragma once
// The rows of the stand-alone sliders ("knob", "fader", "double_knob", "double_fader",
// "hoverable_knob"), the joystick pad and the scale editor in a builder's tag table.

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{
class UIBuilder;
}

namespace Corvane::JuceCorvaneLib
{
void AddStandAloneSliderWidgetCreators(DeclarativeUI::UIBuilder& builder);
} // namespace Corvane::JuceCorvaneLib
