#include "jucecorvanelib/src/sounddesign/window/SDLookAndFeel.h"

#include <algorithm>

namespace Corvane::JuceCorvaneLib::SoundDesignManager
{

SDLookAndFeel::SDLookAndFeel() : BaseLookAndFeel("SDLookAndFeel") {}

void SDLookAndFeel::drawScrollbar(juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height,
                                  bool vertical, int thumbStart, int thumbSize, bool, bool)
{
    g.fillAll(juce::Colours::white);
    const float slotIndent = std::min(width, height) > 15 ? 1.0f : 0.0f;
    const float thumbIndent = slotIndent + 1.0f;
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    const float fw = static_cast<float>(width), fh = static_cast<float>(height);

    juce::Path slot, thumb;
    juce::ColourGradient track, shade, thumbShade;
    const juce::Colour dark = juce::Colours::white.overlaidWith(juce::Colours::black);
    if (vertical)
    {
        slot.addRoundedRectangle(fx + slotIndent, fy + slotIndent, fw - 2 * slotIndent, fh - 2 * slotIndent,
                                 (fw - 2 * slotIndent) / 2);
        if (thumbSize > 0)
            thumb.addRoundedRectangle(fx + thumbIndent, static_cast<float>(thumbStart) + thumbIndent,
                                      fw - 2 * thumbIndent, static_cast<float>(thumbSize) - 2 * thumbIndent,
                                      (fw - 2 * thumbIndent) / 2);
        track = juce::ColourGradient(dark, fx, 0, dark, fx + fw * 0.7f, 0, false);
        shade = juce::ColourGradient(juce::Colour(0x00000000), fx + fw * 0.6f, 0, juce::Colour(0x19000000), fx + fw,
                                     0, false);
        thumbShade = juce::ColourGradient(juce::Colour(0x10000000), fx + fw * 0.6f, 0, juce::Colour(0x00000000),
                                          fx + fw, 0, false);
    }
    else
    {
        slot.addRoundedRectangle(fx + slotIndent, fy + slotIndent, fw - 2 * slotIndent, fh - 2 * slotIndent,
                                 (fh - 2 * slotIndent) / 2);
        if (thumbSize > 0)
            thumb.addRoundedRectangle(static_cast<float>(thumbStart) + thumbIndent, fy + thumbIndent,
                                      static_cast<float>(thumbSize) - 2 * thumbIndent, fh - 2 * thumbIndent,
                                      (fh - 2 * thumbIndent) / 2);
        track = juce::ColourGradient(dark, 0, fy, dark, 0, fy + fh * 0.7f, false);
        shade = juce::ColourGradient(juce::Colour(0x00000000), 0, fy + fh * 0.6f, juce::Colour(0x19000000), 0,
                                     fy + fh, false);
        thumbShade = juce::ColourGradient(juce::Colour(0x10000000), 0, fy + fh * 0.6f, juce::Colour(0x00000000), 0,
                                          fy + fh, false);
    }
    g.setGradientFill(track);
    g.fillPath(slot);
    g.setGradientFill(shade);
    g.fillPath(slot);

    g.setColour(juce::Colours::white);
    g.fillPath(thumb);
    {
        const juce::Graphics::ScopedSaveState saved(g);
        if (vertical)
            g.reduceClipRegion(juce::Rectangle<int>(x + width / 2, y, width - width / 2, height));
        else
            g.reduceClipRegion(juce::Rectangle<int>(x, y + height / 2, width, height - height / 2));
        g.setGradientFill(thumbShade);
        g.fillPath(thumb);
    }
    g.setColour(juce::Colour(0x4C000000));
    g.strokePath(thumb, juce::PathStrokeType(0.4f));
    (void)bar;
}

void SDLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& background,
                                         bool highlighted, bool down)
{
    const juce::Rectangle<float> bounds(0.5f, 0.5f, static_cast<float>(std::max(button.getWidth() - 1, 0)),
                                        static_cast<float>(std::max(button.getHeight() - 1, 0)));
    juce::Colour base = background.withMultipliedSaturation(button.hasKeyboardFocus(true) ? 1.3f : 0.9f)
                            .withMultipliedAlpha(button.isEnabled() ? 1.0f : 0.5f);
    if (down)
        base = base.contrasting(0.2f);
    else if (highlighted)
        base = base.contrasting(0.05f);

    const bool left = button.isConnectedOnLeft();
    const bool right = button.isConnectedOnRight();
    const juce::Colour outline = button.findColour(juce::ComboBox::outlineColourId);
    if (left || right)
    {
        juce::Path path;
        path.addRoundedRectangle(bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(), 6.0f, 6.0f,
                                 !left, !right, !left, !right);
        g.setColour(base);
        g.fillPath(path);
        g.setColour(outline);
        g.strokePath(path, juce::PathStrokeType(1.0f));
    }
    else
    {
        g.setColour(base);
        g.fillRect(bounds);
        g.setColour(outline);
        g.drawRect(bounds, 1.0f);
    }
}

void SDLookAndFeel::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const float w = static_cast<float>(button.getWidth());
    juce::Path triangle;
    triangle.addTriangle(0.0f, 0.0f, w, 0.0f, w / 2, w * 0.8660254f);
    if (button.getToggleState())
        triangle.applyTransform(juce::AffineTransform::rotation(0.5f));
    g.setColour(juce::Colours::white);
    g.fillPath(triangle);
}

} // namespace Corvane::JuceCorvaneLib::SoundDesignManager
