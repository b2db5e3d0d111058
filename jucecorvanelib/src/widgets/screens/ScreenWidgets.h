#pragma once

// The tag rows of the effect screens and readouts: shape screens, scopes and tracers, the
// reverb and distortion screens, the graduation scale and the parameter label.

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{
class UIBuilder;
}

namespace Corvane::JuceCorvaneLib
{

void AddScreensWidgetCreators(DeclarativeUI::UIBuilder& builder);

} // namespace Corvane::JuceCorvaneLib
