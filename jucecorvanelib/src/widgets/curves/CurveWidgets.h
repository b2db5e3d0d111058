#pragma once

// The curve family's rows: the point-curve editors (plain and over velocity-curve parameters),
// the curve view and the curve editor over a data parameter, the harmonic bar editor and the
// per-note curve over the keyboard.

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class UIBuilder;
}

void AddCurvesWidgetCreators(DeclarativeUI::UIBuilder& builder);

} // namespace Corvane::JuceCorvaneLib
