#pragma once

// What the traces of sounds and values share: alpha scaling of a colour, the emphasis of every
// third, fourth or eighth vertical grid line, and the interpolation between samples.

#include <juce_graphics/juce_graphics.h>

namespace Corvane::JuceCorvaneLib
{

/// The colour with its alpha times f, rounded to nearest and capped at 255.
juce::Colour WithAlphaTimes(juce::Colour colour, float f);

/// The colour of vertical grid line i of `intervals` intervals: full for fewer than 12 intervals;
/// for 12, 16 and 32 every third, fourth and eighth line full (32: the other fourths at 0.675),
/// for any other count of 12 or more every eighth; the others at 0.35.
juce::Colour GridLineColour(juce::Colour grid, int intervals, int i);

/// The 4-point, 5th-order, 2nd-order-osculating interpolation between y0 and y1 at t in 0..1,
/// with their neighbours ym1 and y2.
float OsculatingInterpolation(float ym1, float y0, float y1, float y2, float t);

} // namespace Corvane::JuceCorvaneLib
