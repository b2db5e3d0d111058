#pragma once

// PNGs of what the widget tests drew, kept in the snapshot folder for a look by eye.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>

#include <string>

namespace Corvane::JuceCorvaneLib
{

/// What the widget's own drawing (DrawComponent) gives over transparent black, at its size (at
/// least 1 x 1).
inline juce::Image DrawWidget(DeclarativeUI::SmartComponent& widget)
{
    juce::Image image(juce::Image::ARGB, std::max(widget.getWidth(), 1), std::max(widget.getHeight(), 1), true,
                      juce::SoftwareImageType());
    juce::Graphics g(image);
    widget.DrawComponent(g);
    return image;
}

/// Whether two images of one size hold the same pixels.
inline bool SamePixels(const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
    {
        for (int x = 0; x < a.getWidth(); ++x)
        {
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
            {
                return false;
            }
        }
    }
    return true;
}

/// Writes the image as TESSARO_SNAPSHOT_DIR/<name>.png, replacing an older one.
inline void KeepWidgetSnapshot(const juce::Image& image, const std::string& name)
{
    const juce::File dir(TESSARO_SNAPSHOT_DIR);
    dir.createDirectory();
    const juce::File file = dir.getChildFile(name + ".png");
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat().writeImageToStream(image, out);
}

} // namespace Corvane::JuceCorvaneLib
