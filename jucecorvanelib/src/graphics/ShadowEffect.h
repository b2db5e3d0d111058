#pragma once

// One shadow (enabled, colour, radius, offset, outer or inner), read from the GUI XML under a
// prefix and drawn for a path with the graphics library's drop-shadow blur.

#include "jucecorvanelib/src/Utils/XMLUtils.h"

#include <juce_graphics/juce_graphics.h>

#include <string>

namespace Corvane::JuceCorvaneLib
{

/// Largest pixel radius and offset a shadow is drawn with: the radius comes from the GUI XML,
/// and it sizes the mask image and the blur passes.
inline constexpr float kMaxShadowPixels = 256.0f;

/// Throws the "wrong offset declaration" error for a shadow offset text that is not "x,y".
[[noreturn]] void ThrowShadowOffsetError(const std::string& text);

/// The value record of one shadow.
struct ShadowEffect
{
    bool mEnabled = false;
    juce::Colour mColour = juce::Colour(0xFF000000u);
    float mRadius = 0.0f;     ///< unscaled pixels
    juce::Point<int> mOffset; ///< unscaled pixels
    bool mInner = false;

    /// Reads prefix + "shadow", "shadow-color", "shadow-radius" and "shadow-offset".
    void InitFromXML(const XmlNode* node, const XmlNode* styleNode, const BasicShared& shared,
                     const std::string& prefix);
    /// InitFromXML with prefix + "drop-".
    void InitDropFromXML(const XmlNode* node, const XmlNode* styleNode, const BasicShared& shared,
                         const std::string& prefix);
    /// InitFromXML with prefix + "inner-".
    void InitInnerFromXML(const XmlNode* node, const XmlNode* styleNode, const BasicShared& shared,
                          const std::string& prefix);

    /// The exact shadow of a path: outside it (the path itself left clear) or inside it.
    void DrawForPath(juce::Graphics& g, const juce::Path& path, float scale) const;
    /// The approximate shadow of a rectangle: gradient sections along its edges and corners.
    void DrawForRectangle(juce::Graphics& g, juce::Rectangle<float> rect, float scale) const;
    /// The approximate shadow of the ellipse inscribed in a rectangle: a radial ramp.
    void DrawForEllipse(juce::Graphics& g, juce::Rectangle<float> rect, float scale) const;

    /// The pixel radius at that scale (clamped, truncated); 0 when nothing is to be drawn.
    int GetPixelRadius(float scale) const noexcept;
    /// The pixel offset at that scale (clamped, truncated).
    juce::Point<int> GetPixelOffset(float scale) const noexcept;
};

} // namespace Corvane::JuceCorvaneLib
