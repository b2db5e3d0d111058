#pragma once

// The grid shading the step, envelope and trace displays share.

#include <juce_graphics/juce_graphics.h>

namespace Corvane::JuceCorvaneLib
{

/// The colour with its alpha multiplied by `factor`, rounded to the nearest integer (halves to
/// even) and limited to 255.
juce::Colour WithAlphaTimes(juce::Colour colour, float factor);

/// Line `line` of a grid of `divisions` vertical divisions: below 12 every line at full grid
/// colour; 12: full on multiples of 3; 16: on multiples of 4; 32: full on multiples of 8 and
/// 67.5 % on the other multiples of 4; more: full on multiples of 8. The others at 35 % alpha.
juce::Colour GridLineColour(juce::Colour grid, int divisions, int line);

} // namespace Corvane::JuceCorvaneLib
