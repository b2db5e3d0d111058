/*
 * Gives StackableSocket its two parts that need no template: the slot that sets the ring's colour
 * from a text, and the drawing of the ring.
 */
#include "jucecorvanelib/src/widgets/cables/IStackableCableIO.h"

#include "jucecorvanelib/src/graphics/AColour.h"

#include "basictools/log/CLog.h"

#include <algorithm>
#include <string>

namespace Corvane::JuceCorvaneLib
{

void RegisterHighlightColourSlot(DeclarativeUI::Slots& slots, juce::Colour& colour)
{
    // The slot keeps a reference to the colour, so it must not be called once the colour is gone;
    // in StackableSocket both belong to one object.
    slots.RegisterSlot<void(const std::string&)>(kHighlightColourSlot, [&colour](const std::string& text) {
        if (const std::optional<juce::Colour> parsed = ParseColourString(text))
            colour = *parsed;
        else
            CLOG("gui", CLog::kError, "Attribute color malformed ", text);
    });
}

void DrawStackableHighlight(juce::Graphics& g, juce::Rectangle<int> bounds, juce::Colour colour, bool emphasised)
{
    const auto s = static_cast<float>(std::min(bounds.getWidth(), bounds.getHeight()));
    const float r = s / 3.0f;
    float thickness = 0.08f * s;
    if (emphasised)
    {
        colour = colour.interpolatedWith(juce::Colours::white, 0.4f);
        thickness *= 1.5f;
    }
    const auto cx = static_cast<float>(bounds.getWidth() / 2);
    const auto cy = static_cast<float>(bounds.getHeight() / 2);
    g.setColour(colour);
    g.drawEllipse(cx - r, cy - r, 2.0f * r, 2.0f * r, thickness);
}

} // namespace Corvane::JuceCorvaneLib
