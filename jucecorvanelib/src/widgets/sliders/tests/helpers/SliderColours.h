#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Corvane::JuceCorvaneLib::test
{

/// The colours the slider view tests give a slider's track and its value span.
inline const juce::Colour kTrack(0xFF404040u);
inline const juce::Colour kSpan(0xFFFF0000u);

} // namespace Corvane::JuceCorvaneLib::test
