#pragma once

// The look of the sound-design window's buttons, scroll bars and collapse toggles. Every part of
// the window that needs it owns an instance and hands it to its controls.

#include "jucecorvanelib/src/graphics/ALookAndFeel.h"

namespace Corvane::JuceCorvaneLib::SoundDesignManager
{

class SDLookAndFeel : public BaseLookAndFeel
{
public:
    SDLookAndFeel();

    /// White bar, black slot (indented by 1 when the bar is at least 16 pixels thick), white
    /// shaded thumb with a thin dark outline.
    void drawScrollbar(juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height, bool vertical,
                       int thumbStart, int thumbSize, bool mouseOver, bool mouseDown) override;
    /// A plain outlined rectangle, or a rounded path with square corners on the connected sides;
    /// half alpha when disabled.
    void drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& background,
                              bool highlighted, bool down) override;
    /// A white triangle pointing down, turned by half a radian about the origin when on.
    void drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down) override;
};

} // namespace Corvane::JuceCorvaneLib::SoundDesignManager
