#pragma once

// The rows of the multi-point envelope editors in a builder's tag table.

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class UIBuilder;
}

/// "multisegment", "loopablemultisegment" and their drawing-tool forms
/// "regen-drawing_multisegment" and "regen-drawing_loopablemultisegment".
void AddEnvelopeEditorWidgetCreators(DeclarativeUI::UIBuilder& builder);

} // namespace Corvane::JuceCorvaneLib
