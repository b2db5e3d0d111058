/*
 * Paints the tutorial editor's button backgrounds in two stages: the fill colour is worked out
 * from the button's state, then the shape is chosen by whether the button is joined to a
 * neighbour. ContrastingColour serves the first stage, giving the hover or press overlay for a
 * colour already adjusted for focus and enablement.
 */
#include "jucecorvanelib/src/Tutorials/Editor/TutoEditorLook.h"

#include <algorithm>
#include <cmath>

namespace Corvane::JuceCorvaneLib::TutoEditor
{

TELookAndFeel::TELookAndFeel() : BaseLookAndFeel("TELookAndFeel", juce::LookAndFeel::getDefaultLookAndFeel()) {}

juce::Colour TELookAndFeel::ContrastingColour(juce::Colour base)
{
    const float r = base.getFloatRed(), g = base.getFloatGreen(), b = base.getFloatBlue();
    // Green weighs most and blue least: pure green gives sqrt(0.691), about 0.83, hence black;
    // pure blue gives sqrt(0.068), about 0.26, hence white.
    const float brightness = std::sqrt(0.241f * r * r + 0.691f * g * g + 0.068f * b * b);
    return brightness >= 0.5f ? juce::Colours::black : juce::Colours::white;
}

void TELookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                         bool mouseOver, bool buttonDown)
{
    // One pixel less than the button, drawn from 0.5, keeps the one-pixel outline inside the
    // bounds; max keeps an empty button from getting a negative size.
    const float width = static_cast<float>(std::max(button.getWidth() - 1, 0));
    const float height = static_cast<float>(std::max(button.getHeight() - 1, 0));
    juce::Colour base = backgroundColour.withMultipliedSaturation(button.hasKeyboardFocus(true) ? 1.3f : 0.9f);
    if (!button.isEnabled())
        base = base.withMultipliedAlpha(0.5f);
    if (buttonDown || mouseOver)
        base = base.overlaidWith(ContrastingColour(base).withAlpha(buttonDown ? 0.2f : 0.05f));

    if (button.isConnectedOnLeft() || button.isConnectedOnRight())
    {
        const bool left = button.isConnectedOnLeft(), right = button.isConnectedOnRight();
        juce::Path outline;
        outline.addRoundedRectangle(0.5f, 0.5f, width, height, 6.0f, 6.0f, !left, !right, !left, !right);
        g.setColour(base);
        g.fillPath(outline);
        g.setColour(button.findColour(juce::ComboBox::outlineColourId));
        g.strokePath(outline, juce::PathStrokeType(1.0f));
        return;
    }
    g.setColour(base);
    g.fillRect(0.5f, 0.5f, width, height);
    g.drawRect(0.5f, 0.5f, width, height, 1.0f);
}

} // namespace Corvane::JuceCorvaneLib::TutoEditor
