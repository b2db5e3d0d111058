#pragma once

// The level meter drawn in code ("softvumeter"): a track, the bar in colour zones above their
// thresholds (or all in the clipping colour once the level reaches it), separation gaps,
// backlight and glow, and the peak cursor. Message thread only.

#include "jucecorvanelib/src/widgets/meters/IVuMeter.h"

#include <vector>

namespace Corvane::JuceCorvaneLib
{

/// One colour zone of the bar: from its threshold (a position on the meter, 0..1) upwards.
struct VuColourZone
{
    float mThreshold = 0.0f;
    juce::Colour mColour;
    juce::Colour mGradientColour;
    bool mHasGradient = false;
};

class SoftVuMeter : public IVuMeter
{
public:
    using IVuMeter::IVuMeter;

    /// The base attributes, the looks, the zones ("optionalcolor", "optionalclippingcolor"
    /// children) and the two threshold slots.
    void SetAttributes(const XmlNode* element, DeclarativeUI::SShared& shared) override;
    bool NeedsRepaint(float oldValue, float newValue, bool isPeak) override;
    void DrawComponent(juce::Graphics& g) override;
    const AttributesDescription& GetAttributesDescription() const override;

    /// The zone's threshold from a meter value ("ppm": through the VU scale); a bad index does nothing.
    void SetOptionalColorThreshold(double value, int zoneIndex);
    /// The zone's threshold from decibels ("ppm") or a plain parameter value ("param").
    void SetOptionalColorThresholdDB(double decibels, int zoneIndex);

    const std::vector<VuColourZone>& GetZones() const noexcept { return mZones; }
    const VuColourZone& GetClippingZone() const noexcept { return mClippingZone; }
    bool HasClipping() const noexcept { return mHasClipping; }

private:
    /// A zone of an "optionalcolor" element; the threshold in decibels or parameter units.
    VuColourZone ReadZone(const XmlNode* child, float defaultThreshold, DeclarativeUI::SShared& shared);
    /// A threshold in decibels ("ppm") or parameter units ("param") as a meter position.
    float ThresholdPosition(float threshold);
    void DrawSegment(juce::Graphics& g, float from, float to, const VuColourZone& zone, bool first);
    /// Each of red, green and blue moved towards white by the backlight.
    juce::Colour Lightened(juce::Colour colour) const;
    /// The colour at both ends and the lightened colour halfway.
    juce::ColourGradient BacklightGradient(juce::Colour colour, juce::Point<float> from, juce::Point<float> to) const;

    std::vector<VuColourZone> mZones;
    VuColourZone mClippingZone;
    bool mHasClipping = false;
    float mBacklight = 0.0f;
    float mGlow = 0.0f;
    float mGlowAlpha = 0.2f;
    float mSeparationThickness = 1.0f;
};

} // namespace Corvane::JuceCorvaneLib
