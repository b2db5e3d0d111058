#pragma once

// The value rectangle a point editor shows and its mapping onto the editor's pixels.

#include <juce_graphics/juce_graphics.h>

#include <algorithm>

namespace Corvane::JuceCorvaneLib
{

/// x from `xOrigin` over `xSpan` to the right, y from `top` down over `ySpan`.
struct PlotArea
{
    float xOrigin = 0.0f;
    float xSpan = 1.0f;
    float top = 1.0f;
    float ySpan = 1.0f;

    /// The pixel of a value point in a width x height component: the area's corners at pixels
    /// 0 and size - 1, rounded to the nearest.
    juce::Point<int> ToPixel(juce::Point<float> point, int width, int height) const noexcept
    {
        return {static_cast<int>((point.x - xOrigin) / xSpan * static_cast<float>(width - 1) + 0.5f),
                static_cast<int>((top - point.y) / ySpan * static_cast<float>(height - 1) + 0.5f)};
    }

    /// The value point under a pixel position (a zero size counts as one pixel).
    juce::Point<float> FromPixel(juce::Point<float> pixel, int width, int height) const noexcept
    {
        const float w = static_cast<float>(std::max(1, width));
        const float h = static_cast<float>(std::max(1, height));
        return {pixel.x / w * xSpan + xOrigin, top - pixel.y / h * ySpan};
    }
};

} // namespace Corvane::JuceCorvaneLib
