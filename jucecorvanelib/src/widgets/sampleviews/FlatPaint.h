#pragma once

// A list of filled rectangles and triangles in drawing order, painted either with fixed-function
// OpenGL inside the render walk or with a JUCE graphics context (the software layer), so that
// both draw the same geometry. Clearing keeps the storage: a list rebuilt per frame stops
// allocating once it has grown.

#include "jucecorvanelib/src/widgets/sampleviews/SampleViewGeometry.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace Corvane::JuceCorvaneLib::SampleViews
{

class FlatPaint
{
public:
    struct Item
    {
        bool triangle = false;
        juce::Rectangle<float> rect;
        Triangle corners{};
        juce::Colour colour;
    };

    void Clear() noexcept { mItems.clear(); }
    /// The rectangle between two corners, in either order.
    void AddRect(float x0, float y0, float x1, float y1, juce::Colour colour);
    void AddTriangle(const Triangle& corners, juce::Colour colour);
    const std::vector<Item>& Items() const noexcept { return mItems; }

    /// In the current GL projection.
    void PaintGL() const;
    void Paint(juce::Graphics& g) const;

private:
    std::vector<Item> mItems;
};

} // namespace Corvane::JuceCorvaneLib::SampleViews
