#pragma once

// The flat look of the tutorial editor's buttons: a filled rectangle in the button's colour
// (rounded, square on connected edges, for a button joined to its neighbours), darkened or
// lightened while pressed or hovered.

#include "jucecorvanelib/src/graphics/ALookAndFeel.h"

namespace Corvane::JuceCorvaneLib::TutoEditor
{

/// Everything but the button background comes from the look the editor runs with (the
/// application's, ALookAndFeel, inside the product), copied when it is made.
class TELookAndFeel : public BaseLookAndFeel
{
public:
    TELookAndFeel();

    void drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                              bool mouseOver, bool buttonDown) override;

    /// The colour drawn over a base colour to press or hover it: black on a bright base
    /// (perceived brightness at least 0.5), white on a dark one.
    static juce::Colour ContrastingColour(juce::Colour base);
};

} // namespace Corvane::JuceCorvaneLib::TutoEditor
