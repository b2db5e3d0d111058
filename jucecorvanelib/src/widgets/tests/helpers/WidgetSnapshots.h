#pragma once

// PNGs of what the widget tests drew, kept in the snapshot folder for a look by eye.

#include <juce_graphics/juce_graphics.h>

#include <string>

namespace Corvane::JuceCorvaneLib
{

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
