#pragma once

// The rows of the filter response screens and of the equaliser editors.

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{
class UIBuilder;
}

namespace Corvane::JuceCorvaneLib
{

/// "filterscreen_multimode", "_sem", "_ms20", "_surgeon", "_cluster", "_comb", "_formant",
/// "_phaser" and the equaliser editors "param-eq" and "multibandeq".
void AddFilterScreenWidgetCreators(DeclarativeUI::UIBuilder& builder);

} // namespace Corvane::JuceCorvaneLib
