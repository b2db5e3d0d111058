#pragma once

// Small tools of the drawable tests: an owner of a given UI scale and a cleared image.

#include "jucecorvanelib/src/graphics/IDrawable.h"

#include <juce_graphics/juce_graphics.h>

namespace Corvane::JuceCorvaneLib::test
{

/// An owner with a UI scale the test sets.
struct FixedScaleOwner : IDrawableOwner
{
    explicit FixedScaleOwner(float scale) : mScale(scale) {}
    float GetUIScale() const override { return mScale; }
    float mScale;
};

/// An image of the given size, cleared to `fill`.
inline juce::Image Blank(int w, int h, juce::Colour fill = juce::Colours::transparentBlack)
{
    juce::Image image(juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    image.clear(image.getBounds(), fill);
    return image;
}

} // namespace Corvane::JuceCorvaneLib::test
