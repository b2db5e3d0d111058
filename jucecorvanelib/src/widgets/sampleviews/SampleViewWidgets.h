#pragma once

// The tag rows of the sample-display family.

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class UIBuilder;
}

/// "zoomruler", "samplemarker", "samplewaveformviewer", "sampleviewer", "discretesampleviewer",
/// "timeruler", "syncedtimeruler" and "waveformdisplay".
void AddSampleViewsWidgetCreators(DeclarativeUI::UIBuilder& builder);

} // namespace Corvane::JuceCorvaneLib
