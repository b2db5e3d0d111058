#include "jucecorvanelib/src/widgets/meters/SoftVuMeter.h"

#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/DeclarativeUI/AttributeBindings.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/widgets/meters/VuScale.h"
#include "platform/audiomath/Decibels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Corvane::JuceCorvaneLib
{

void SoftVuMeter::SetAttributes(const XmlNode* element, DeclarativeUI::SShared& shared)
{
    IVuMeter::SetAttributes(element, shared);
    const XmlNode* style = shared.GetStyleNode(element);
    const auto number = [&](const char* name, float defaultValue) {
        return static_cast<float>(
            XMLUtils::EvaluateAttribute(name, element, style, shared.mDoubleConstants).value_or(defaultValue));
    };
    mBacklight = number("backlight", 0.0f);
    mGlow = number("glow", 0.0f);
    mGlowAlpha = number("glow-alpha", 0.2f);
    mSeparationThickness = number("separation-thickness", 1.0f);

    // The zones are the element's own, or its style's when it declares none.
    const auto hasZones = [](const XmlNode* node) {
        return XMLUtils::FindFirstChild(node, "optionalcolor").mCurrent != nullptr ||
               XMLUtils::FindFirstChild(node, "optionalclippingcolor").mCurrent != nullptr;
    };
    const XmlNode* holder = hasZones(element) || style == nullptr ? element : style;
    for (auto zone = XMLUtils::FindFirstChild(holder, "optionalcolor"); zone.mCurrent != nullptr;
         XMLUtils::FindNextSibling(zone))
        mZones.push_back(ReadZone(zone.mCurrent, 0.0f, shared));
    if (const XmlNode* clipping = XMLUtils::FindFirstChild(holder, "optionalclippingcolor").mCurrent)
    {
        mClippingZone = ReadZone(clipping, 1.0f, shared);
        mHasClipping = true;
    }

    RegisterSlot<void(double, int)>("SetOptionalColorThreshold",
                                    [this](double value, int zone) { SetOptionalColorThreshold(value, zone); });
    RegisterSlot<void(double, int)>("SetOptionalColorThresholdDB",
                                    [this](double decibels, int zone) { SetOptionalColorThresholdDB(decibels, zone); });
}

VuColourZone SoftVuMeter::ReadZone(const XmlNode* child, float defaultThreshold, DeclarativeUI::SShared& shared)
{
    VuColourZone zone;
    zone.mColour = GetRequiredColourAttribute("color", child, nullptr, shared, "");
    const float threshold = static_cast<float>(
        XMLUtils::EvaluateAttribute("threshold", child, nullptr, shared.mDoubleConstants).value_or(defaultThreshold));
    zone.mThreshold = ThresholdPosition(threshold);
    if (const XmlAttribute* gradient = FindAttribute("gradient-color", child, nullptr))
    {
        zone.mGradientColour = GetColourFromAttribute(gradient, shared);
        zone.mHasGradient = true;
    }
    return zone;
}

float SoftVuMeter::ThresholdPosition(float threshold)
{
    if (mMapping == kMappingPpm)
        return VuScale(platform::audiomath::DbToGain(threshold));
    if (!HasControllers())
        return threshold;
    return GetParameterController(GetMainParamId()).GetMapping().ToNormalized(threshold);
}

void SoftVuMeter::SetOptionalColorThreshold(double value, int zoneIndex)
{
    if (zoneIndex < 0 || zoneIndex >= static_cast<int>(mZones.size()))
        return;
    const float v = static_cast<float>(value);
    mZones[static_cast<std::size_t>(zoneIndex)].mThreshold = mMapping == kMappingPpm ? VuScale(v) : v;
    repaint();
}

void SoftVuMeter::SetOptionalColorThresholdDB(double decibels, int zoneIndex)
{
    if (zoneIndex < 0 || zoneIndex >= static_cast<int>(mZones.size()))
        return;
    mZones[static_cast<std::size_t>(zoneIndex)].mThreshold = ThresholdPosition(static_cast<float>(decibels));
    repaint();
}

bool SoftVuMeter::NeedsRepaint(float oldValue, float newValue, bool)
{
    if (newValue == 0.0f && oldValue != 0.0f)
        return true;
    const float length = static_cast<float>(Length());
    if (static_cast<int>(length * newValue) == static_cast<int>(length * oldValue))
        return false;
    return std::abs(oldValue - newValue) > 1e-5f;
}

juce::Colour SoftVuMeter::Lightened(juce::Colour colour) const
{
    const auto lift = [this](juce::uint8 c) {
        return static_cast<juce::uint8>(static_cast<int>(255.0f - (255.0f - c) / (mBacklight + 1.0f)));
    };
    return juce::Colour(lift(colour.getRed()), lift(colour.getGreen()), lift(colour.getBlue()), colour.getAlpha());
}

juce::ColourGradient SoftVuMeter::BacklightGradient(juce::Colour colour, juce::Point<float> from,
                                                    juce::Point<float> to) const
{
    juce::ColourGradient gradient(colour, from, colour, to, false);
    gradient.addColour(0.5, Lightened(colour));
    return gradient;
}

void SoftVuMeter::DrawComponent(juce::Graphics& g)
{
    const float v = std::clamp(mValue, 0.0f, 1.0f);
    const float p = std::clamp(mPeak, 0.0f, 1.0f);
    const bool useClipping = mHasClipping && mClippingZone.mThreshold <= std::max(v, p);

    VuColourZone base;
    base.mColour = Foreground().GetColour();
    if (Foreground().IsGradientEnabled())
    {
        base.mGradientColour = Background().GetColour();
        base.mHasGradient = true;
    }
    float from = 0.0f;
    for (std::size_t segment = 0; segment <= mZones.size(); ++segment)
    {
        const float end = segment < mZones.size() ? std::min(v, mZones[segment].mThreshold) : v;
        const VuColourZone& zone = useClipping ? mClippingZone : segment == 0 ? base : mZones[segment - 1];
        DrawSegment(g, from, end, zone, segment == 0);
        if (end >= v)
            break;
        from = end;
    }

    if (!mShowPeak || !(p > mValue))
        return;
    juce::Colour colour = useClipping ? mClippingZone.mColour : mHasPeakColour ? mPeakColour : base.mColour;
    for (const VuColourZone& zone : mZones)
        if (zone.mThreshold < p)
            colour = mHasPeakColour ? mPeakColour : zone.mColour;
    const int w = getWidth();
    const int h = getHeight();
    juce::Rectangle<int> cursor;
    if (mVertical)
    {
        const int t = static_cast<int>(mPeakCursorFraction * static_cast<float>(h));
        const float position = mInvert ? p : 1.0f - p;
        const int across = static_cast<int>((1.0f - 2.0f * mGlow) * static_cast<float>(w));
        cursor = {(w - across) / 2, static_cast<int>(static_cast<float>(h) * position) - t / 2, across, t};
    }
    else
    {
        const int t = static_cast<int>(static_cast<float>(w) * mPeakCursorFraction);
        const float position = mInvert ? 1.0f - p : p;
        const int across = static_cast<int>((1.0f - 2.0f * mGlow) * static_cast<float>(h));
        cursor = {static_cast<int>(position * static_cast<float>(w)) - t / 2, (h - across) / 2, t, across};
    }
    if (mBacklight > 0.0f)
    {
        const juce::Rectangle<float> r = cursor.toFloat();
        g.setGradientFill(mVertical ? BacklightGradient(colour, r.getTopLeft(), r.getTopRight())
                                    : BacklightGradient(colour, r.getBottomLeft(), r.getTopLeft()));
    }
    else
        g.setColour(colour);
    g.fillRect(cursor);
}

void SoftVuMeter::DrawSegment(juce::Graphics& g, float from, float to, const VuColourZone& zone, bool first)
{
    if (mVertical != mInvert)
    {
        from = 1.0f - from;
        to = 1.0f - to;
    }
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    juce::Rectangle<float> track;
    if (mVertical)
    {
        const float across = (1.0f - 2.0f * mGlow) * w;
        track = {(w - across) * 0.5f, 0.0f, across, h};
    }
    else
    {
        const float across = (1.0f - 2.0f * mGlow) * h;
        track = {0.0f, (h - across) * 0.5f, w, across};
    }

    juce::Rectangle<float> segment;
    const float s = mSeparationThickness;
    if (mVertical)
    {
        const float a = h * from - (first ? 0.0f : s * 0.5f);
        const float b = h * to + s * 0.5f;
        segment = {track.getX(), std::min(a, b), track.getWidth(), std::max(std::abs(a - b), 0.0f)};
    }
    else
    {
        const float a = w * from - s * 0.5f;
        const float b = w * to + s * 0.5f;
        segment = {std::min(a, b), track.getY(), std::max(std::abs(a - b), 0.0f), track.getHeight()};
    }

    {
        const juce::Graphics::ScopedSaveState saved(g);
        const float corners = GetRoundedCornersSize();
        if (corners > 0.0f)
        {
            juce::Path clip;
            clip.addRoundedRectangle(track, corners);
            g.reduceClipRegion(clip);
        }
        if (first)
        {
            g.setColour(Background().GetColour());
            g.fillRect(track);
        }
        if (mBacklight > 0.0f)
            g.setGradientFill(mVertical ? BacklightGradient(zone.mColour, segment.getBottomLeft(), segment.getBottomRight())
                                        : BacklightGradient(zone.mColour, segment.getBottomLeft(), segment.getTopLeft()));
        else if (zone.mHasGradient)
            g.setGradientFill(mVertical ? juce::ColourGradient(zone.mColour, segment.getTopLeft(), zone.mGradientColour,
                                                               segment.getBottomLeft(), false)
                                        : juce::ColourGradient(zone.mColour, segment.getTopRight(), zone.mGradientColour,
                                                               segment.getTopLeft(), false));
        else
            g.setColour(zone.mColour);
        g.fillRect(segment);
    }

    if (mGlow > 0.0f)
    {
        const juce::Rectangle<float> glow =
            mVertical ? juce::Rectangle<float>(0.0f, segment.getY(), w, segment.getHeight())
                      : juce::Rectangle<float>(segment.getX(), 0.0f, segment.getWidth(), h);
        const juce::Colour clear = juce::Colours::transparentBlack;
        const juce::Colour lit = zone.mColour.withAlpha(static_cast<juce::uint8>(
            std::min(static_cast<int>(std::lround(zone.mColour.getAlpha() * mGlowAlpha)), 255)));
        juce::ColourGradient gradient = mVertical ? juce::ColourGradient(clear, 0.0f, 0.0f, clear, w, 0.0f, false)
                                                  : juce::ColourGradient(clear, 0.0f, h, clear, 0.0f, 0.0f, false);
        gradient.addColour(std::clamp(static_cast<double>(mGlow), 0.0, 1.0), lit);
        gradient.addColour(std::clamp(1.0 - mGlow, 0.0, 1.0), lit);
        g.setGradientFill(gradient);
        g.fillRect(glow);
    }
    DrawBorder(g);
}

const AttributesDescription& SoftVuMeter::GetAttributesDescription() const
{
    static const AttributesDescription description = [this] {
        using DeclarativeUI::AddMemberAttribute;
        AttributesDescription d("softvumeter", SmartComponent::GetAttributesDescription());
        AddMemberAttribute(d, "backlight", &SoftVuMeter::mBacklight, AttributeValue(0.0f));
        AddMemberAttribute(d, "glow", &SoftVuMeter::mGlow, AttributeValue(0.0f));
        AddMemberAttribute(d, "glow-alpha", &SoftVuMeter::mGlowAlpha, AttributeValue(0.2f));
        AddMemberAttribute(d, "separation-thickness", &SoftVuMeter::mSeparationThickness, AttributeValue(1.0f));
        return d;
    }();
    return description;
}

} // namespace Corvane::JuceCorvaneLib
