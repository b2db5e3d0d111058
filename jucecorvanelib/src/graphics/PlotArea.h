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

    /// The component rectangle a plot is drawn in: `bounds` inset by `radius` on every side, so
    /// that a handle of that radius centred on the area's edge is drawn whole.
    static juce::Rectangle<int> Inset(juce::Rectangle<int> bounds, int radius) noexcept
    {
        return {bounds.getX() + radius, bounds.getY() + radius, std::max(0, bounds.getWidth() - 2 * radius),
                bounds.getHeight() - 2 * radius};
    }

    /// The pixel column of `x` in a `plot` rectangle (the area's x origin at its left edge, the far
    /// end at its right edge), unrounded.
    float XToPlot(float x, const juce::Rectangle<int>& plot) const noexcept
    {
        return static_cast<float>(plot.getX()) + (x - xOrigin) / xSpan * static_cast<float>(plot.getWidth());
    }

    /// The value under a pixel column of a `plot` rectangle (a zero width counts as one pixel).
    float PlotToX(float pixel, const juce::Rectangle<int>& plot) const noexcept
    {
        const float w = static_cast<float>(std::max(1, plot.getWidth()));
        return (pixel - static_cast<float>(plot.getX())) / w * xSpan + xOrigin;
    }

    /// The pixel row of `y` in a `plot` rectangle (the area's top at its top edge), unrounded.
    float YToPlot(float y, const juce::Rectangle<int>& plot) const noexcept
    {
        return static_cast<float>(plot.getY()) + (top - y) / ySpan * static_cast<float>(plot.getHeight());
    }

    /// The value under a pixel row of a `plot` rectangle (0 for a plot of no height).
    float PlotToY(float pixel, const juce::Rectangle<int>& plot) const noexcept
    {
        if (plot.getHeight() == 0)
            return 0.0f;
        return top - (pixel - static_cast<float>(plot.getY())) / static_cast<float>(plot.getHeight()) * ySpan;
    }
};

} // namespace Corvane::JuceCorvaneLib
