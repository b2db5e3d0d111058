#pragma once

// PNGs of what an OpenGL widget test read back from its window, kept with the widget snapshots.

#include "jucecorvanelib/src/graphics/tests/helpers/GLTestSurface.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetSnapshots.h"

#include <string>

namespace Corvane::JuceCorvaneLib::test
{

/// The top-left w x h pixels of the last frame the surface read back, as TESSARO_SNAPSHOT_DIR/<name>.png.
inline void KeepFrameSnapshot(GLTestSurface& surface, int w, int h, const std::string& name)
{
    juce::Image image(juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelAt(x, y, surface.Pixel(x, y).withAlpha(static_cast<juce::uint8>(255)));
    KeepWidgetSnapshot(image, name);
}

} // namespace Corvane::JuceCorvaneLib::test
