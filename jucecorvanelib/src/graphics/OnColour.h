#pragma once

// The on-colour rule of the buttons: a new on-state colour, and what a button that is on shows
// at once. The buttons and the widgets that colour buttons call it with their own fields.

#include "jucecorvanelib/src/graphics/ADrawable.h"

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace Corvane::JuceCorvaneLib
{

/// The unset colour of the component library (white with alpha 0).
inline constexpr juce::uint32 kUnsetColourArgb = 0x00FFFFFFu;
/// The no-colour value of the component library; the same ARGB value as the unset colour.
inline constexpr juce::uint32 kNoColourArgb = 0x00FFFFFFu;

/// A button's on-state colours: the first colour of its set, whether the set was given, and
/// its on-state text colour (kUnsetColourArgb when none).
struct OnStateColours
{
    juce::Colour mFirst{kUnsetColourArgb};
    bool mSet = false;
    juce::Colour mText{kUnsetColourArgb};
};

/// The colour becomes the first on-state colour (the set marked as set). A button that is on
/// gives its drawable the colour as background and its colour override the on-state text
/// colour, or this colour while that one is unset; a no-colour result clears the override.
inline void SetOnColour(OnStateColours& colours, bool isOn, ADrawable& drawable,
                        std::optional<juce::Colour>& colourOverride, juce::Colour colour)
{
    colours.mFirst = colour;
    colours.mSet = true;
    if (!isOn)
        return;
    drawable.SetBackgroundColour(colour);
    const juce::Colour resolved = colours.mText.getARGB() == kUnsetColourArgb ? colour : colours.mText;
    if (resolved.getARGB() == kNoColourArgb)
        colourOverride.reset();
    else
        colourOverride = resolved;
}

} // namespace Corvane::JuceCorvaneLib
