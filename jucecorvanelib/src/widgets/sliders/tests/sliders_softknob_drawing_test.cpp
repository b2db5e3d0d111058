// The code-drawn knob's drawing on an image, without a slider: the settings and the paint
// state are filled as the view fills them, and pixels are read along the ring.

#include "jucecorvanelib/src/widgets/sliders/views/SoftKnobPainter.h"

#include "jucecorvanelib/src/widgets/sliders/tests/helpers/SliderColours.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetSnapshots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace Corvane::JuceCorvaneLib;

namespace
{

constexpr int kSide = 100;
using Corvane::JuceCorvaneLib::test::kTrack;
using Corvane::JuceCorvaneLib::test::kSpan;
const juce::Colour kDisc(0xFF00C000u);

/// Default settings with the derived sizes applied, as the XML reader leaves them.
SoftKnobSettings DefaultSettings()
{
    SoftKnobSettings settings;
    settings.ApplySizeRules();
    return settings;
}

SoftKnobGeometry GeometryOf(const SoftKnobSettings& settings, int side = kSide)
{
    SoftKnobGeometry geometry;
    geometry.mWidth = side;
    geometry.mHeight = side;
    geometry.mAngle = settings.mAngle;
    geometry.mLeftAngle = settings.mLeftAngle;
    geometry.mRadius = settings.mRadius;
    geometry.mRingThickness = settings.mRingThickness;
    geometry.mCenterSize = settings.mCenterSize;
    return geometry;
}

SoftKnobPaintState StateAt(float value)
{
    SoftKnobPaintState state;
    state.mValue = value;
    state.mMainValue = value;
    state.mForeground = kSpan;
    state.mCurrentForeground = kSpan;
    state.mBackground = kTrack;
    return state;
}

/// A knob painted with the painter's own passes.
struct Knob
{
    SoftKnobSettings mSettings = DefaultSettings();
    SoftKnobPaintState mState = StateAt(0.3f);
    int mSide = kSide;

    SoftKnobGeometry Geometry() const { return GeometryOf(mSettings, mSide); }

    juce::Image Paint(const std::string& snapshot = {}) const
    {
        juce::Image image(juce::Image::ARGB, mSide, mSide, true, juce::SoftwareImageType());
        {
            juce::Graphics g(image);
            const SoftKnobGeometry geometry = Geometry();
            SoftKnobPainter(g, mSettings, geometry, mState).DrawComponent({});
        }
        if (!snapshot.empty())
            Keep(image, snapshot);
        return image;
    }

    /// The pixel at value v (its angle, not clamped) and radius factor r of R0.
    juce::Colour At(const juce::Image& image, float value, float radiusFactor) const
    {
        const SoftKnobGeometry geometry = Geometry();
        const juce::Point<float> p = geometry.PointAt(geometry.Theta(value), radiusFactor * geometry.BaseRadius());
        return image.getPixelAt(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)));
    }

    static void Keep(const juce::Image& image, const std::string& name)
    {
        KeepWidgetSnapshot(image, "softknob_" + name);
    }
};

/// The ring's centre line, as a fraction of R0, with the default thickness 0.4.
constexpr float kRingMiddle = 0.8f;

} // namespace

TEST(SoftKnobSettings, SizeRules)
{
    struct Case
    {
        float centre, ring;
        float expectedCentre, expectedRing;
    };
    const Case cases[] = {
        {0.0f, 0.4f, 0.54f, 0.4f},      // defaults
        {0.3f, 0.0f, 0.3f, 0.64f},      // the ring fills up to 0.94
        {0.3f, 0.4f, 0.3f, 0.4f},       // both given: kept
        {0.0f, 0.0f, 0.54f, 0.4f},      // neither: the default ring
        {NAN, 0.2f, 0.74f, 0.2f},       // NaN counts as 0
    };
    for (const Case& c : cases)
    {
        SoftKnobSettings settings;
        settings.mCenterSize = c.centre;
        settings.mRingThickness = c.ring;
        settings.mHoverCenterSize = c.centre;
        settings.mHoverRingThickness = c.ring;
        settings.ApplySizeRules();
        EXPECT_NEAR(settings.mCenterSize, c.expectedCentre, 1e-6f) << c.centre << " " << c.ring;
        EXPECT_NEAR(settings.mRingThickness, c.expectedRing, 1e-6f) << c.centre << " " << c.ring;
        EXPECT_NEAR(settings.mHoverCenterSize, c.expectedCentre, 1e-6f);
        EXPECT_NEAR(settings.mHoverRingThickness, c.expectedRing, 1e-6f);
    }
}

TEST(SoftKnobDrawing, DefaultKnobTrackAndSpan)
{
    Knob knob;
    const juce::Image image = knob.Paint("default_0_3");
    // The span from -153 degrees to theta(0.3), the track on to +153 degrees.
    EXPECT_EQ(knob.At(image, 0.02f, kRingMiddle), kSpan);
    EXPECT_EQ(knob.At(image, 0.28f, kRingMiddle), kSpan);
    EXPECT_EQ(knob.At(image, 0.32f, kRingMiddle), kTrack);
    EXPECT_EQ(knob.At(image, 0.98f, kRingMiddle), kTrack);
    // Nothing beyond the sweep (6 o'clock), inside the ring (0.6 R0 is its inner edge) or at the centre.
    EXPECT_EQ(image.getPixelAt(50, 90).getAlpha(), 0);
    EXPECT_EQ(knob.At(image, 0.5f, 0.5f).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(50, 50).getAlpha(), 0);
    // The ring is 0.4 R0 thick: 0.62 and 0.98 of R0 are inside it, 1.04 is not.
    EXPECT_EQ(knob.At(image, 0.6f, 0.62f), kTrack);
    EXPECT_EQ(knob.At(image, 0.6f, 0.98f), kTrack);
    EXPECT_EQ(knob.At(image, 0.6f, 1.04f).getAlpha(), 0);
}

TEST(SoftKnobDrawing, CentreDiscLeavesAGapToTheRing)
{
    Knob knob;
    knob.mSettings.mCenterColour = kDisc;
    knob.mSettings.mCenterHoverColour = kDisc;
    const juce::Image image = knob.Paint("disc");
    EXPECT_EQ(image.getPixelAt(50, 50), kDisc);
    EXPECT_EQ(knob.At(image, 0.5f, 0.5f), kDisc);  // inside 0.54 R0
    EXPECT_EQ(knob.At(image, 0.5f, 0.57f).getAlpha(), 0); // the gap up to 0.6 R0
    EXPECT_EQ(knob.At(image, 0.5f, kRingMiddle), kTrack);
}

TEST(SoftKnobDrawing, TheDiscTakesItsHoverColourOnlyWhenTheCentreIsHovered)
{
    const juce::Colour hoverDisc(0xFF0000C0u);
    struct Case
    {
        bool hovered;
        int zone;
        bool enabled;
        juce::Colour expected;
    };
    const Case cases[] = {
        {true, 0, true, hoverDisc}, // the centre zone
        {true, 1, true, kDisc},     // the ring zone: the centre keeps its colour
        {false, 0, true, kDisc},    // not hovered
        {true, 0, false, kDisc},    // disabled
    };
    for (const Case& c : cases)
    {
        Knob knob;
        knob.mSettings.mCenterColour = kDisc;
        knob.mSettings.mCenterHoverColour = hoverDisc;
        knob.mState.mHovered = c.hovered;
        knob.mState.mHoverZone = c.zone;
        knob.mState.mEnabled = c.enabled;
        const juce::Image image = knob.Paint();
        EXPECT_EQ(image.getPixelAt(50, 50), c.expected)
            << "hovered " << c.hovered << " zone " << c.zone << " enabled " << c.enabled;
    }
}

TEST(SoftKnobDrawing, SpanGlowShinesAroundTheValueSpanOnly)
{
    // With square corners and with "ring-rounded-corners" alike.
    for (const bool rounded : {false, true})
    {
        for (const float glow : {0.0f, 8.0f})
        {
            SCOPED_TRACE(rounded);
            Knob knob;
            knob.mSettings.mSpanGlow = glow;
            knob.mSettings.mRingRoundedCorners = rounded;
            const juce::Image image = knob.Paint();
            // Just outside the ring: lit beside the span while it glows, never beside the track.
            EXPECT_EQ(knob.At(image, 0.15f, 1.04f).getAlpha() > 0, glow > 0.0f) << glow;
            EXPECT_EQ(knob.At(image, 0.7f, 1.04f).getAlpha(), 0) << glow;
        }
    }
}

TEST(SoftKnobDrawing, SpanHoverGlowShinesWhileTheRingIsHovered)
{
    // A feature span's band ends at 0.8665 R0 with the default thicknesses.
    constexpr float kSpanProbe = 0.92f;
    struct Case
    {
        int zone;
        bool enabled;
        bool reactsWhenDisabled;
        bool lit;
        float spanGlow = 0.0f;
        float hoverGlow = 8.0f;
    };
    const Case cases[] = {
        {1, true, false, true},  // the ring zone
        {2, true, false, false}, // outside the knob
        {0, true, false, false}, // the centre zone
        {1, false, false, false}, // disabled
        {1, false, true, true},   // disabled but reacting
        {0, true, false, true, 8.0f, 0.0f},  // the plain glow outside the ring zone
        {1, true, false, false, 8.0f, 0.0f}, // the hover glow replaces it in the ring zone
    };
    for (const Case& c : cases)
    {
        Knob knob;
        knob.mSettings.mSpanGlow = c.spanGlow;
        knob.mSettings.mSpanHoverGlow = c.hoverGlow;
        knob.mState.mHoverZone = c.zone;
        knob.mState.mEnabled = c.enabled;
        knob.mState.mReactWhenDisabled = c.reactsWhenDisabled;
        const SoftKnobGeometry geometry = knob.Geometry();
        juce::Image image(juce::Image::ARGB, kSide, kSide, true, juce::SoftwareImageType());
        {
            juce::Graphics g(image);
            SoftKnobPainter(g, knob.mSettings, geometry, knob.mState)
                .DrawSpan(0.1f, 0.3f, juce::Colour(0xFFFFFF00u), juce::Colour(kSoftKnobUnsetColour), false);
        }
        // Just outside the feature span's band, beside the span.
        EXPECT_EQ(knob.At(image, 0.25f, kSpanProbe).getAlpha() > 0, c.lit)
            << "zone " << c.zone << " enabled " << c.enabled << " reacting " << c.reactsWhenDisabled << " glows "
            << c.spanGlow << "/" << c.hoverGlow;
    }
}

TEST(SoftKnobDrawing, SpanOutlineGlowsWithTheSpanGlow)
{
    for (const float glow : {0.0f, 16.0f})
    {
        Knob knob;
        knob.mSettings.mShowSpanOutline = true;
        knob.mSettings.mSpanGlow = glow;
        const SoftKnobGeometry geometry = knob.Geometry();
        juce::Image image(juce::Image::ARGB, kSide, kSide, true, juce::SoftwareImageType());
        {
            juce::Graphics g(image);
            SoftKnobPainter(g, knob.mSettings, geometry, knob.mState)
                .DrawSpan(0.0f, 0.0f, juce::Colour(0xFFFFFF00u), juce::Colour(kSoftKnobUnsetColour), false);
        }
        // On the outline either way; a tenth of R0 inside it only with the glow.
        EXPECT_GT(knob.At(image, 0.5f, kRingMiddle).getAlpha(), 0) << glow;
        EXPECT_EQ(knob.At(image, 0.5f, kRingMiddle - 0.1f).getAlpha() > 0, glow > 0.0f) << glow;
    }
}

TEST(SoftKnobDrawing, SpanOriginAndDisplayMode)
{
    struct Case
    {
        const char* name;
        float value;
        bool bipolar, reverse;
        int displayMode;
        std::vector<float> spanValues, trackValues;
    };
    const Case cases[] = {
        {"bipolar_0_3", 0.3f, true, false, 0, {0.32f, 0.48f}, {0.28f, 0.52f, 0.1f}},
        {"bipolar_0_5", 0.5f, true, false, 0, {}, {0.48f, 0.52f, 0.1f, 0.9f}},
        {"reverse_ring_0_3", 0.3f, false, true, 0, {0.32f, 0.98f}, {0.28f, 0.02f}},
        {"display_mode_2", 0.3f, false, false, 2, {}, {0.02f, 0.28f, 0.5f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Knob knob;
        knob.mState = StateAt(c.value);
        knob.mState.mDisplayMode = c.displayMode;
        knob.mSettings.mBipolar = c.bipolar;
        knob.mSettings.mReverseRingDrawing = c.reverse;
        const juce::Image image = knob.Paint(c.name);
        for (const float v : c.spanValues)
            EXPECT_EQ(knob.At(image, v, kRingMiddle), kSpan) << v;
        for (const float v : c.trackValues)
            EXPECT_EQ(knob.At(image, v, kRingMiddle), kTrack) << v;
    }
}

namespace
{
/// What one pixel must show: a colour (within a few steps per channel), any paint, or nothing.
struct PixelProbe
{
    enum Kind
    {
        kColour,
        kPainted,
        kEmpty
    };
    float value, radiusFactor;
    Kind kind;
    juce::uint32 colour = 0;
};

void ExpectPixel(const Knob& knob, const juce::Image& image, const PixelProbe& probe)
{
    const juce::Colour pixel = knob.At(image, probe.value, probe.radiusFactor);
    const std::string where = std::to_string(probe.value) + " at " + std::to_string(probe.radiusFactor) + " R0: " +
                              pixel.toDisplayString(true).toStdString();
    switch (probe.kind)
    {
    case PixelProbe::kEmpty:
        EXPECT_EQ(pixel.getAlpha(), 0) << where;
        break;
    case PixelProbe::kPainted:
        EXPECT_GT(pixel.getAlpha(), 0) << where;
        break;
    case PixelProbe::kColour:
    {
        const juce::Colour expected(probe.colour);
        const auto near = [](int a, int b) { return std::abs(a - b) <= 24; };
        EXPECT_TRUE(near(pixel.getAlpha(), expected.getAlpha()) && near(pixel.getRed(), expected.getRed()) &&
                    near(pixel.getGreen(), expected.getGreen()) && near(pixel.getBlue(), expected.getBlue()))
            << where << ", expected " << expected.toDisplayString(true).toStdString();
        break;
    }
    }
}
} // namespace

TEST(SoftKnobDrawing, StatesAndCentreAttributesChangeTheirPixels)
{
    constexpr juce::uint32 kLearn = 0xFF00FF00u, kHoverBg = 0xFF0000FFu, kDisabled = 0xFF808080u;
    constexpr juce::uint32 kBorder = 0xFFFFFF00u, kBorderHover = 0xFFFF00FFu;
    constexpr juce::uint32 kMid = 0xFF00C000u, kMin = 0xFFFF0000u, kMax = 0xFF0000FFu;
    const auto border = [](Knob& k) {
        k.mState.mBorder = true;
        k.mState.mBorderThickness = 3.0f;
        k.mState.mBorderColour = juce::Colour(kBorder);
        k.mSettings.mBorderHoverColour = juce::Colour(kBorderHover);
        k.mState.mHovered = true;
    };
    const auto indicator = [](Knob& k, float value) {
        k.mState.mMainValue = value;
        k.mSettings.mCenterValueColour = juce::Colour(kMid);
        k.mSettings.mCenterValueMinColour = juce::Colour(kMin);
        k.mSettings.mCenterValueMaxColour = juce::Colour(kMax);
    };
    constexpr juce::uint32 kOutline = 0xFFFFFFFFu;
    const auto ringOutline = [](Knob& k, bool threeD) {
        k.mSettings.mRingOutlineThickness = 0.06f;
        k.mSettings.mRingOutlineColour = juce::Colour(kOutline);
        k.mSettings.mRingOutline3D = threeD;
    };
    const auto ringShadow = [](Knob& k, ShadowPosition position) {
        k.mSettings.mRingDropShadow.mEnabled = true;
        k.mSettings.mRingDropShadow.mRadius = 6.0f;
        k.mSettings.mRingDropShadowPosition = static_cast<int32_t>(position);
    };
    // A red noise texture over the green disc.
    constexpr juce::uint32 kHalfNoise = 0xFF806000u, kNoise = 0xFFFF0000u;
    const auto noise = [](Knob& k, float alpha) {
        k.mSettings.mCenterColour = kDisc;
        k.mSettings.mCenterHoverColour = kDisc;
        k.mSettings.mNoise = true;
        k.mSettings.mNoiseAlpha = alpha;
        juce::Image texture(juce::Image::ARGB, 200, 200, false, juce::SoftwareImageType());
        texture.clear(texture.getBounds(), juce::Colour(kNoise));
        k.mState.mNoiseImage = texture;
    };
    // 45 degrees right of 12 o'clock: 0.65 R0 lies inside the disc's bounding square but outside the disc.
    constexpr float kDiagonal = (juce::MathConstants<float>::pi / 4.0f + kSoftKnobDefaultAngle) / (2.0f * kSoftKnobDefaultAngle);
    constexpr float kDownRight = (3.0f * juce::MathConstants<float>::pi / 4.0f + kSoftKnobDefaultAngle) / (2.0f * kSoftKnobDefaultAngle);
    constexpr float kUpLeft = (-juce::MathConstants<float>::pi / 4.0f + kSoftKnobDefaultAngle) / (2.0f * kSoftKnobDefaultAngle);
    const auto outerOutline = [](Knob& k, bool hovered) {
        k.mSettings.mCenterOuterOutline.mWidth = 0.15f;
        k.mSettings.mCenterOuterOutline.mColour = juce::Colour(kBorder);
        k.mState.mHovered = hovered;
    };
    struct Case
    {
        const char* name;
        std::function<void(Knob&)> set;
        std::vector<PixelProbe> probes;
    };
    const Case cases[] = {
        // The highlight ring covers the whole ring in the learn colour...
        {"learn", [](Knob& k) { k.mState.mLearnColour = juce::Colour(kLearn); },
         {{0.1f, kRingMiddle, PixelProbe::kColour, kLearn}, {0.7f, kRingMiddle, PixelProbe::kColour, kLearn}}},
        // ...in the hover drawable's background while the ring is hovered...
        {"hover_ring", [](Knob& k) {
             k.mState.mHovered = true;
             k.mState.mHoverBackground = juce::Colour(kHoverBg);
         },
         {{0.1f, kRingMiddle, PixelProbe::kColour, kHoverBg}, {0.7f, kRingMiddle, PixelProbe::kColour, kHoverBg}}},
        // ...but not over the ring zone when "hover-color-on-ring" is off...
        {"hover_ring_off", [](Knob& k) {
             k.mState.mHovered = true;
             k.mState.mHoverZone = 1;
             k.mSettings.mHoverColorOnRing = false;
             k.mState.mHoverBackground = juce::Colour(kHoverBg);
         },
         {{0.1f, kRingMiddle, PixelProbe::kColour, kSpan.getARGB()}, {0.7f, kRingMiddle, PixelProbe::kColour, kTrack.getARGB()}}},
        // ...and in the disable colour when disabled.
        {"disabled", [](Knob& k) {
             k.mState.mEnabled = false;
             k.mState.mDisableColour = juce::Colour(kDisabled);
         },
         {{0.1f, kRingMiddle, PixelProbe::kColour, kDisabled}, {0.7f, kRingMiddle, PixelProbe::kColour, kDisabled}}},
        // The border ring outlines the band; the hover colour only over the ring zone.
        {"border_hover", [&](Knob& k) {
             border(k);
             k.mState.mHoverZone = 1;
         },
         {{0.7f, 1.0f, PixelProbe::kColour, kBorderHover}, {0.7f, kRingMiddle, PixelProbe::kColour, kTrack.getARGB()}}},
        // A disabled knob keeps its border colour unless it reacts to the mouse while disabled.
        {"border_hover_disabled", [&](Knob& k) {
             border(k);
             k.mState.mHoverZone = 1;
             k.mState.mEnabled = false;
         },
         {{0.7f, 1.0f, PixelProbe::kColour, kBorder}}},
        {"border_hover_disabled_reacting", [&](Knob& k) {
             border(k);
             k.mState.mHoverZone = 1;
             k.mState.mEnabled = false;
             k.mState.mReactWhenDisabled = true;
         },
         {{0.7f, 1.0f, PixelProbe::kColour, kBorderHover}}},
        {"border_centre_zone", [&](Knob& k) {
             border(k);
             k.mState.mHoverZone = 0;
         },
         {{0.7f, 1.0f, PixelProbe::kColour, kBorder}, {0.7f, 0.6f, PixelProbe::kColour, kBorder}}},
        {"border_transparent", [&](Knob& k) {
             border(k);
             k.mState.mHoverZone = 0;
             k.mState.mBorderColour = juce::Colour(0x00FF0000u);
         },
         {{0.7f, 1.02f, PixelProbe::kEmpty}}},
        // The centre indicator: the min colour at 0, "center-value-color" at 0.5, the max colour at 1,
        // drawn although the disc itself is transparent.
        {"indicator_0", [&](Knob& k) { indicator(k, 0.0f); }, {{0.0f, 0.4f, PixelProbe::kColour, kMin}}},
        {"indicator_0_5", [&](Knob& k) { indicator(k, 0.5f); }, {{0.5f, 0.4f, PixelProbe::kColour, kMid}}},
        {"indicator_1", [&](Knob& k) { indicator(k, 1.0f); }, {{1.0f, 0.4f, PixelProbe::kColour, kMax}}},
        // The centre shadow stays while hovered without "center-hover-shadow", offset down and to
        // the right by the default factors: painted beyond the disc there, clear up and to the left.
        {"shadow_hovered", [](Knob& k) {
             k.mSettings.mCenterShadow = true;
             k.mState.mHovered = true;
             k.mState.mForeground = k.mState.mCurrentForeground = k.mState.mBackground = juce::Colour();
         },
         {{0.5f, 0.0f, PixelProbe::kPainted}, {kDownRight, 0.58f, PixelProbe::kPainted},
          {kUpLeft, 0.56f, PixelProbe::kEmpty}}},
        // The outer outline in its colour, and in the unset hover colour (nothing) while hovered.
        {"outer_outline", [&](Knob& k) { outerOutline(k, false); }, {{0.5f, 0.54f, PixelProbe::kColour, kBorder}}},
        {"outer_outline_hovered", [&](Knob& k) { outerOutline(k, true); }, {{0.5f, 0.54f, PixelProbe::kEmpty}}},
        // The flat ring outline: a rim 0.06 R0 wide inside and outside the whole ring.
        {"ring_outline_flat", [&](Knob& k) { ringOutline(k, false); },
         {{0.7f, 0.57f, PixelProbe::kColour, kOutline},
          {0.65f, 1.03f, PixelProbe::kColour, kOutline},
          {0.7f, kRingMiddle, PixelProbe::kColour, kTrack.getARGB()}}},
        // The 3D outline: the inner rim over the first three quarters, shaded clear at a quarter
        // and full at the middle; the outer rim only over the last quarter.
        {"ring_outline_3d", [&](Knob& k) { ringOutline(k, true); },
         {{0.5f, 0.57f, PixelProbe::kColour, kOutline},
          {0.25f, 0.57f, PixelProbe::kColour, 0x00FFFFFFu},
          {0.65f, 1.03f, PixelProbe::kEmpty},
          {0.9f, 1.03f, PixelProbe::kPainted}}},
        // Rounded corners stroke the arcs with rounded ends past the track's end.
        {"rounded_corners", [](Knob& k) { k.mSettings.mRingRoundedCorners = true; },
         {{1.03f, kRingMiddle, PixelProbe::kColour, kTrack.getARGB()}, {0.7f, kRingMiddle, PixelProbe::kColour, kTrack.getARGB()}}},
        {"square_corners", [](Knob&) {}, {{1.03f, kRingMiddle, PixelProbe::kEmpty}}},
        // The ring's drop shadow falls outside the span only for "foreground", outside the track only for
        // "background", and outside both for "all".
        {"ring_shadow_foreground", [&](Knob& k) { ringShadow(k, ShadowPosition::kForeground); },
         {{0.1f, 1.04f, PixelProbe::kPainted}, {0.7f, 1.04f, PixelProbe::kEmpty}}},
        {"ring_shadow_background", [&](Knob& k) { ringShadow(k, ShadowPosition::kBackground); },
         {{0.7f, 1.04f, PixelProbe::kPainted}}},
        {"ring_shadow_all", [&](Knob& k) { ringShadow(k, ShadowPosition::kAll); },
         {{0.1f, 1.04f, PixelProbe::kPainted}, {0.7f, 1.04f, PixelProbe::kPainted}}},
        // The noise texture over the disc at "center-noise-alpha", clipped to the disc.
        {"noise_half", [&](Knob& k) { noise(k, 0.5f); },
         {{0.5f, 0.3f, PixelProbe::kColour, kHalfNoise},
          {0.5f, 0.0f, PixelProbe::kColour, kHalfNoise},
          {kDiagonal, 0.65f, PixelProbe::kColour, kTrack.getARGB()},
          {0.5f, 0.57f, PixelProbe::kEmpty}}},
        {"noise_opaque", [&](Knob& k) { noise(k, 1.0f); }, {{0.5f, 0.3f, PixelProbe::kColour, kNoise}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Knob knob;
        c.set(knob);
        knob.mSettings.UpdateCenterColoursSet();
        const juce::Image image = knob.Paint(std::string("state_") + c.name);
        for (const PixelProbe& probe : c.probes)
            ExpectPixel(knob, image, probe);
    }
}

// The centre's less common steps: each changes its own pixels, probed where nothing else paints.
TEST(SoftKnobDrawing, CentreOutlinesGradientShadowsAndText)
{
    constexpr float kPi = juce::MathConstants<float>::pi;
    const auto valueAt = [](float angle) { return (angle + kSoftKnobDefaultAngle) / (2.0f * kSoftKnobDefaultAngle); };
    // At 6 o'clock there is no ring; 0.1 rad beside the needle at 0.5 there is no needle.
    const float kBottom = valueAt(kPi), kBeside = valueAt(0.25f);
    constexpr juce::uint32 kExtra = 0xFF00FFFFu, kOuter = 0xFFFFFF00u, kOwn = 0xFFFFFFFFu, kStop = 0xFF0000FFu;
    struct Case
    {
        const char* name;
        std::function<void(Knob&)> set;
        std::vector<PixelProbe> probes;
    };
    const Case cases[] = {
        // The extra outline is as wide as itself, the outer outline and the centre outline together.
        {"extra_outline", [](Knob& k) {
             k.mSettings.mCenterColour = k.mSettings.mCenterHoverColour = kDisc;
             k.mSettings.mCenterOutline = {};
             k.mSettings.mCenterOutline.mWidth = 0.1f;
             k.mSettings.mCenterOutline.mColour = k.mSettings.mCenterOutline.mHoverColour = juce::Colour(kOwn);
             k.mSettings.mCenterOuterOutline.mWidth = 0.1f;
             k.mSettings.mCenterOuterOutline.mColour = juce::Colour(kOuter);
             k.mSettings.mCenterExtraOutline.mWidth = 0.1f;
             k.mSettings.mCenterExtraOutline.mColour = juce::Colour(kExtra);
         },
         {{kBottom, 0.61f, PixelProbe::kColour, kExtra}}},
        // A transparent "center-color" still fills the disc through a visible gradient stop.
        {"gradient_transparent_disc", [](Knob& k) {
             k.mSettings.mCenterColour = k.mSettings.mCenterHoverColour = juce::Colour(0u);
             k.mSettings.mCenterGradientOn = true;
             k.mSettings.mCenterGradient.mStops = {{0.0f, juce::Colour(kStop)}, {1.0f, juce::Colour(kStop)}};
         },
         {{kBottom, 0.3f, PixelProbe::kColour, kStop}, {0.5f, 0.3f, PixelProbe::kColour, kStop}}},
        // A transparent disc draws neither its noise nor its outline.
        {"transparent_disc_noise", [](Knob& k) {
             k.mSettings.mCenterColour = k.mSettings.mCenterHoverColour = juce::Colour(0u);
             k.mSettings.mNoise = true;
             k.mSettings.mNoiseAlpha = 1.0f;
             juce::Image texture(juce::Image::ARGB, 200, 200, false, juce::SoftwareImageType());
             texture.clear(texture.getBounds(), juce::Colours::red);
             k.mState.mNoiseImage = texture;
             k.mSettings.mCenterOutline = {};
             k.mSettings.mCenterOutline.mWidth = 0.1f;
             k.mSettings.mCenterOutline.mColour = k.mSettings.mCenterOutline.mHoverColour = juce::Colour(kOwn);
         },
         {{0.5f, 0.3f, PixelProbe::kEmpty}, {kBottom, 0.54f, PixelProbe::kEmpty}}},
        // The needle alone leaves its side clear; its drop shadow paints it.
        {"needle", [](Knob& k) {
             k.mState.mMainValue = 0.5f;
             k.mSettings.mCenterValueColour = juce::Colour(kOwn);
         },
         {{kBeside, 0.4f, PixelProbe::kEmpty}}},
        {"needle_shadow", [](Knob& k) {
             k.mState.mMainValue = 0.5f;
             k.mSettings.mCenterValueColour = juce::Colour(kOwn);
             k.mSettings.mCenterValueDropShadow.mEnabled = true;
             k.mSettings.mCenterValueDropShadow.mRadius = 6.0f;
         },
         {{kBeside, 0.4f, PixelProbe::kPainted}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Knob knob;
        c.set(knob);
        knob.mSettings.UpdateCenterColoursSet();
        const juce::Image image = knob.Paint(std::string("centre_") + c.name);
        for (const PixelProbe& probe : c.probes)
            ExpectPixel(knob, image, probe);
    }

    // The ring's inner shadow darkens the span's edge ("foreground"), not the track's.
    Knob shaded;
    shaded.mSettings.mRingInnerShadow.mRadius = 6.0f;
    shaded.mSettings.mRingInnerShadowPosition = static_cast<int32_t>(ShadowPosition::kForeground);
    const juce::Image inner = shaded.Paint("ring_inner_shadow");
    const juce::Colour spanEdge = shaded.At(inner, 0.1f, 0.62f);
    EXPECT_LT(spanEdge.getBrightness() + 0.1f, kSpan.getBrightness()) << spanEdge.toDisplayString(true);
    ExpectPixel(shaded, inner, {0.7f, 0.62f, PixelProbe::kColour, kTrack.getARGB()});

    // "center-text-auto-rotate" turns the text by the value's angle: none at 0.5, 135 degrees at 1.
    const auto text = [](bool rotate, float value) {
        Knob knob;
        knob.mState = StateAt(value);
        knob.mState.mBackground = knob.mState.mForeground = knob.mState.mCurrentForeground = juce::Colour(0u);
        knob.mSettings.mCenterTextDisplay = true;
        knob.mSettings.mCenterText = "W";
        knob.mSettings.mCenterTextColour = juce::Colour(0xFF00FF00u);
        knob.mSettings.mCenterTextAutoRotate = rotate;
        const juce::Image image = knob.Paint(std::string("text_rotate_") + (rotate ? "on_" : "off_") +
                                             std::to_string(static_cast<int>(value * 10.0f)));
        std::vector<juce::uint32> pixels;
        for (int y = 0; y < kSide; ++y)
        {
            for (int x = 0; x < kSide; ++x)
            {
                pixels.push_back(image.getPixelAt(x, y).getARGB());
            }
        }
        return pixels;
    };
    EXPECT_EQ(text(true, 0.5f), text(false, 0.5f));
    EXPECT_NE(text(true, 1.0f), text(false, 1.0f));
}

// A gradient outline runs from the disc colour lightened, towards theta(y) + angle x pi, to the
// disc colour darkened on the opposite side; set start and end colours replace the derived ones.
TEST(SoftKnobDrawing, AGradientOutlineShadesTheDiscColourTowardsItsDirection)
{
    constexpr float kPiF = juce::MathConstants<float>::pi;
    constexpr float kA = kSoftKnobDefaultAngle;
    // Grey 0x80 at contrast 1: lightened int(255 - 127 / 2) = 191, darkened int(128 / 2) = 64.
    constexpr juce::uint32 kLight = 0xFFBFBFBFu, kDark = 0xFF404040u, kUnset = kSoftKnobUnsetColour;
    struct Case
    {
        const char* name;
        float angle;
        bool follow;
        float mainValue;
        juce::uint32 startColour, endColour;
        float direction; // where the start colour lies
        juce::uint32 start, end;
    };
    const Case cases[] = {
        {"middle_value", 0.0f, false, 0.9f, kUnset, kUnset, 0.0f, kLight, kDark},
        {"quarter_turn", 0.5f, false, 0.9f, kUnset, kUnset, kPiF / 2.0f, kLight, kDark},
        {"follows_value", 0.0f, true, 1.0f, kUnset, kUnset, kA, kLight, kDark},
        {"follows_clamped", 0.0f, true, 1.5f, kUnset, kUnset, kA, kLight, kDark},
        {"follows_and_turns", 0.5f, true, 0.25f, kUnset, kUnset, -kA / 2.0f + kPiF / 2.0f, kLight, kDark},
        {"set_colours", 1.0f, false, 0.5f, 0xFFFF0000u, 0xFF0000FFu, kPiF, 0xFFFF0000u, 0xFF0000FFu},
    };
    const juce::Colour grey(0xFF808080u);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Knob knob;
        knob.mSettings.mCenterColour = grey;
        knob.mSettings.mCenterHoverColour = grey;
        SoftKnobOutline& outline = knob.mSettings.mCenterOutline;
        outline.mWidth = 0.2f;
        outline.mContrast = 1.0f;
        outline.mGradient = true;
        outline.mFollowValue = c.follow;
        outline.mGradientAngle = c.angle;
        outline.mStartColour = juce::Colour(c.startColour);
        outline.mEndColour = juce::Colour(c.endColour);
        knob.mState.mMainValue = c.mainValue;
        knob.mSettings.UpdateCenterColoursSet();
        const juce::Image image = knob.Paint(std::string("outline_gradient_") + c.name);
        const SoftKnobGeometry geometry = knob.Geometry();
        const float r = geometry.mCenterSize * geometry.BaseRadius();
        for (const auto& [direction, colour] : {std::pair{c.direction, c.start}, std::pair{c.direction + kPiF, c.end}})
        {
            const juce::Point<float> p = geometry.PointAt(direction, r);
            const juce::Colour pixel = image.getPixelAt(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)));
            const juce::Colour expected(colour);
            const auto near = [](int x, int y) { return std::abs(x - y) <= 16; };
            EXPECT_TRUE(near(pixel.getRed(), expected.getRed()) && near(pixel.getGreen(), expected.getGreen()) &&
                        near(pixel.getBlue(), expected.getBlue()) && pixel.getAlpha() == 255)
                << "at " << direction << ": " << pixel.toDisplayString(true) << ", expected "
                << expected.toDisplayString(true);
        }
    }
}

// The centre shadow falls on the offset's side in its hover colour while hovered, else in its
// own colour; the other side of the disc stays clear.
TEST(SoftKnobDrawing, TheCentreShadowTakesItsOffsetAndItsHoverColour)
{
    constexpr std::uint32_t kShadow = 0xFFFF0000u;
    constexpr std::uint32_t kShadowHover = 0xFF0000FFu;
    for (const bool hovered : {false, true})
    {
        SCOPED_TRACE(hovered);
        Knob knob;
        knob.mSettings.mCenterShadow = true;
        knob.mSettings.mShadowColour = juce::Colour(kShadow);
        knob.mSettings.mShadowHoverColour = juce::Colour(kShadowHover);
        knob.mSettings.mShadowOffsetXFactor = 10.0f;
        knob.mSettings.mShadowOffsetYFactor = 0.0f;
        knob.mSettings.mCenterShadowSize = 2.0f;
        knob.mState.mHovered = hovered;
        knob.mState.mForeground = knob.mState.mCurrentForeground = knob.mState.mBackground = juce::Colour();
        const SoftKnobGeometry geometry = knob.Geometry();
        const int r = static_cast<int>(geometry.mCenterSize * geometry.BaseRadius());
        const juce::Image image = knob.Paint();
        const int c = kSide / 2;
        const juce::Colour offsetSide = image.getPixelAt(c + r + 6, c);
        EXPECT_GT(offsetSide.getAlpha(), 100);
        EXPECT_EQ(offsetSide.withAlpha(1.0f), juce::Colour(hovered ? kShadowHover : kShadow));
        EXPECT_EQ(image.getPixelAt(c - r - 3, c).getAlpha(), 0) << "no shadow against the offset";
    }
}

// The shadow's offsets round halves away from zero; without a size of its own, its blur radius
// is half the offsets' sum, as in the default knob.
TEST(SoftKnobDrawing, TheCentreShadowRoundsItsOffsetsAndDerivesItsRadius)
{
    struct Shadow
    {
        float x, size;
    };
    struct Case
    {
        Shadow a, b;
        bool same;
    };
    const Case cases[] = {
        {{10.0f, 0.0f}, {10.0f, 5.0f}, true}, // radius (10 + 0) / 2
        {{10.0f, 0.0f}, {10.0f, 1.0f}, false},
        {{7.0f, 0.0f}, {7.0f, 3.0f}, true},   // 7 / 2 truncates to 3
        {{7.0f, 0.0f}, {7.0f, 4.0f}, false},
        {{-7.0f, 0.0f}, {-7.0f, 1.0f}, true}, // at least 1
        {{2.5f, 2.0f}, {3.0f, 2.0f}, true},
        {{2.5f, 2.0f}, {2.0f, 2.0f}, false},
        {{-2.5f, 2.0f}, {-3.0f, 2.0f}, true},
        {{-2.5f, 2.0f}, {-2.0f, 2.0f}, false},
    };
    const auto paint = [](const Shadow& shadow) {
        Knob knob;
        knob.mState.mScale = 1.0f;
        knob.mSettings.mCenterShadow = true;
        knob.mSettings.mShadowColour = juce::Colour(0xFFFF0000u);
        knob.mSettings.mShadowOffsetXFactor = shadow.x;
        knob.mSettings.mShadowOffsetYFactor = 0.0f;
        knob.mSettings.mCenterShadowSize = shadow.size;
        knob.mState.mForeground = knob.mState.mCurrentForeground = knob.mState.mBackground = juce::Colour();
        return knob.Paint();
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(SamePixels(paint(c.a), paint(c.b)), c.same)
            << "offset " << c.a.x << " size " << c.a.size << " against offset " << c.b.x << " size " << c.b.size;
    }
}

namespace
{
/// A drop shadow 10 px right of the disc, in `layer`, blurred by 2 px.
void CastCentreShadow(Knob& knob, int32_t layer, juce::uint32 colour)
{
    knob.mSettings.mCenterShadow = true;
    knob.mSettings.mCenterShadowPosition = layer;
    knob.mSettings.mShadowColour = juce::Colour(colour);
    knob.mSettings.mShadowOffsetXFactor = 10.0f;
    knob.mSettings.mShadowOffsetYFactor = 0.0f;
    knob.mSettings.mCenterShadowSize = 2.0f;
}
} // namespace

// "center-position" puts the disc under its outer outline (0) or over it (1, 2);
// "center-shadow-position" puts the shadow under the outlines (0) or over them (1, 2).
TEST(SoftKnobDrawing, TheCentreAndItsShadowLieInTheirLayers)
{
    constexpr juce::uint32 kOuter = 0xFFFFFF00u, kShadow = 0xFFFF0000u;
    struct Case
    {
        int32_t centre, shadow;
        float radiusFactor; ///< right of the centre, in R0
        juce::uint32 expected;
    };
    const Case cases[] = {
        // Inside the disc's edge, in the outline's inner half.
        {kCenterUnderEverything, -1, 0.52f, kOuter},
        {kCenterOverOutlines, -1, 0.52f, kDisc.getARGB()},
        {kCenterOverOutlinesRing, -1, 0.52f, kDisc.getARGB()},
        // Outside the disc, in the outline's outer half, where the shadow falls.
        {kCenterOverOutlinesRing, kCenterUnderEverything, 0.56f, kOuter},
        {kCenterOverOutlinesRing, kCenterOverOutlines, 0.56f, kShadow},
        {kCenterOverOutlinesRing, kCenterOverOutlinesRing, 0.56f, kShadow},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "centre " << c.centre << " shadow " << c.shadow);
        Knob knob;
        knob.mState.mForeground = knob.mState.mCurrentForeground = knob.mState.mBackground = juce::Colour();
        knob.mSettings.mCenterColour = knob.mSettings.mCenterHoverColour = kDisc;
        knob.mSettings.mCenterOuterOutline.mWidth = 0.15f;
        knob.mSettings.mCenterOuterOutline.mColour = juce::Colour(kOuter);
        knob.mSettings.mCenterPosition = c.centre;
        CastCentreShadow(knob, std::max(c.shadow, 0), kShadow);
        knob.mSettings.mCenterShadow = c.shadow >= 0;
        const juce::Image image = knob.Paint();
        const float x = kSide / 2.0f + c.radiusFactor * knob.Geometry().BaseRadius();
        const juce::Colour pixel = image.getPixelAt(static_cast<int>(std::floor(x)), kSide / 2);
        const juce::Colour expected(c.expected);
        const auto near = [](int x, int y) { return std::abs(x - y) <= 16; }; // the edges' smoothing
        EXPECT_TRUE(near(pixel.getRed(), expected.getRed()) && near(pixel.getGreen(), expected.getGreen()) &&
                    near(pixel.getBlue(), expected.getBlue()) && near(pixel.getAlpha(), expected.getAlpha()))
            << pixel.toDisplayString(true) << ", expected " << expected.toDisplayString(true);
    }
}

// Layer 1 lies under the ring, layer 2 over it; within one layer the shadow goes first, under
// the disc.
TEST(SoftKnobDrawing, TheShadowLiesUnderTheRingInLayerOneAndUnderTheDiscInItsOwnLayer)
{
    constexpr juce::uint32 kShadow = 0xFF0000FFu;
    struct Case
    {
        int32_t centre, shadow;
        float radiusFactor; ///< right of the centre, in R0
        juce::uint32 expected;
    };
    const Case cases[] = {
        // In the track, where the shadow falls.
        {kCenterUnderEverything, kCenterOverOutlines, 0.65f, kTrack.getARGB()},
        {kCenterUnderEverything, kCenterOverOutlinesRing, 0.65f, kShadow},
        // Inside the disc, on the shadow's side.
        {kCenterOverOutlines, kCenterOverOutlines, 0.45f, kDisc.getARGB()},
        {kCenterOverOutlinesRing, kCenterOverOutlinesRing, 0.45f, kDisc.getARGB()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "centre " << c.centre << " shadow " << c.shadow);
        Knob knob;
        knob.mState = StateAt(0.0f);
        knob.mSettings.mCenterColour = knob.mSettings.mCenterHoverColour = kDisc;
        knob.mSettings.mCenterPosition = c.centre;
        CastCentreShadow(knob, c.shadow, kShadow);
        const juce::Image image = knob.Paint();
        const float x = kSide / 2.0f + c.radiusFactor * knob.Geometry().BaseRadius();
        const juce::Colour pixel = image.getPixelAt(static_cast<int>(std::floor(x)), kSide / 2);
        EXPECT_EQ(pixel.getARGB(), c.expected)
            << pixel.toDisplayString(true) << ", expected " << juce::Colour(c.expected).toDisplayString(true);
    }
}

// "bg-image" lies first, stretched over the whole component from its full source, with its own
// alpha (not filled with the context's colour), under the ring.
TEST(SoftKnobDrawing, TheBackgroundImageIsStretchedUnderEverythingWithItsOwnAlpha)
{
    constexpr juce::uint32 kImage = 0x80FF0000u;
    Knob knob;
    juce::Image background(juce::Image::ARGB, 10, 10, true, juce::SoftwareImageType());
    background.clear(background.getBounds(), juce::Colour(kImage));
    knob.mState.mBackgroundImage = background;
    const juce::Image image = knob.Paint();
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{kSide - 1, 0}, std::pair{0, kSide - 1}, std::pair{kSide - 1, kSide - 1}})
    {
        const juce::Colour pixel = image.getPixelAt(x, y);
        EXPECT_NEAR(pixel.getAlpha(), 0x80, 2) << x << "," << y;
        EXPECT_GE(pixel.getRed(), 0xF8) << x << "," << y; // premultiplied rounding
        EXPECT_EQ(pixel.getGreen() + pixel.getBlue(), 0) << x << "," << y;
    }
    ExpectPixel(knob, image, {0.1f, kRingMiddle, PixelProbe::kColour, kSpan.getARGB()});
    ExpectPixel(knob, image, {0.7f, kRingMiddle, PixelProbe::kColour, kTrack.getARGB()});
}

// The border ring is stroked on the band's edges before the value span and the highlight ring:
// inside the band's outer edge they cover it, outside it the border shows.
TEST(SoftKnobDrawing, TheBorderRingLiesUnderTheValueSpanAndTheHighlightRing)
{
    constexpr juce::uint32 kBorder = 0xFFFFFF00u, kLearn = 0xFF00FF00u;
    struct Case
    {
        const char* name;
        juce::uint32 learn;
        juce::uint32 insideEdge;
    };
    const Case cases[] = {
        {"span", 0u, kSpan.getARGB()},
        {"highlight", kLearn, kLearn},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Knob knob;
        knob.mState.mBorder = true;
        knob.mState.mBorderThickness = 6.0f;
        knob.mState.mBorderColour = juce::Colour(kBorder);
        if (c.learn != 0u)
            knob.mState.mLearnColour = juce::Colour(c.learn);
        const juce::Image image = knob.Paint();
        const float pixel = 1.0f / knob.Geometry().BaseRadius();
        ExpectPixel(knob, image, {0.1f, 1.0f - 1.5f * pixel, PixelProbe::kColour, c.insideEdge});
        ExpectPixel(knob, image, {0.1f, 1.0f + 1.5f * pixel, PixelProbe::kColour, kBorder});
    }
}

// The top layer ("center-shadow-position" 2) lies over the border ring, the value span and the
// highlight ring; in layer 1 the shadow stays under them.
TEST(SoftKnobDrawing, TheTopLayerLiesOverTheBorderTheSpanAndTheHighlight)
{
    constexpr juce::uint32 kShadow = 0xFF0000FFu, kBorder = 0xFFFFFF00u, kLearn = 0xFF00FF00u;
    struct Case
    {
        const char* name;
        std::function<void(Knob&)> set;
        float radiusFactor; ///< right of the centre, in R0
        juce::uint32 underneath;
    };
    const Case cases[] = {
        {"border", [](Knob& k) {
             k.mState.mBorder = true;
             k.mState.mBorderThickness = 6.0f;
             k.mState.mBorderColour = juce::Colour(kBorder);
         },
         0.6f, kBorder},
        {"span", [](Knob& k) { k.mState.mValue = 1.0f; }, 0.65f, kSpan.getARGB()},
        {"highlight", [](Knob& k) { k.mState.mLearnColour = juce::Colour(kLearn); }, 0.65f, kLearn},
    };
    for (const Case& c : cases)
    {
        for (const int32_t layer : {kCenterOverOutlines, kCenterOverOutlinesRing})
        {
            SCOPED_TRACE(testing::Message() << c.name << ", shadow layer " << layer);
            Knob knob;
            knob.mState = StateAt(0.0f);
            c.set(knob);
            knob.mSettings.mCenterColour = knob.mSettings.mCenterHoverColour = kDisc;
            knob.mSettings.mCenterPosition = kCenterUnderEverything;
            CastCentreShadow(knob, layer, kShadow);
            const juce::Image image = knob.Paint();
            const float x = kSide / 2.0f + c.radiusFactor * knob.Geometry().BaseRadius();
            const juce::Colour pixel = image.getPixelAt(static_cast<int>(std::floor(x)), kSide / 2);
            const juce::uint32 expected = layer == kCenterOverOutlinesRing ? kShadow : c.underneath;
            EXPECT_EQ(pixel.getARGB(), expected)
                << pixel.toDisplayString(true) << ", expected " << juce::Colour(expected).toDisplayString(true);
        }
    }
}

// A marker is an arc on the ring's centre line stroked as wide as the ring.
TEST(SoftKnobDrawing, TheMarkerIsStrokedAsWideAsTheRing)
{
    constexpr juce::uint32 kMarker = 0xFFFF0000u;
    // "value-marker-rounded" rounds the ends: they reach past the marker's width along the ring.
    for (const bool rounded : {false, true})
    {
        SCOPED_TRACE(rounded);
        Knob knob;
        knob.mSettings.mValueMarkerWidth = 0.06f;
        knob.mSettings.mValueMarkerRounded = rounded;
        juce::Image image(juce::Image::ARGB, kSide, kSide, true, juce::SoftwareImageType());
        {
            juce::Graphics g(image);
            const SoftKnobGeometry geometry = knob.Geometry();
            SoftKnobPainter(g, knob.mSettings, geometry, knob.mState).DrawMarker(0.5f, juce::Colour(kMarker), juce::Colour());
        }
        if (!rounded)
        {
            Knob::Keep(image, "marker");
        }
        const PixelProbe probes[] = {
            {0.5f, 0.63f, PixelProbe::kColour, kMarker}, {0.5f, kRingMiddle, PixelProbe::kColour, kMarker},
            {0.5f, 0.97f, PixelProbe::kColour, kMarker}, {0.5f, 0.55f, PixelProbe::kEmpty},
            rounded ? PixelProbe{0.56f, kRingMiddle, PixelProbe::kColour, kMarker}
                    : PixelProbe{0.56f, kRingMiddle, PixelProbe::kEmpty},
        };
        for (const PixelProbe& probe : probes)
        {
            ExpectPixel(knob, image, probe);
        }
    }
}

// A border thinner than 0.1 px is drawn 0.1 px wide.
TEST(SoftKnobDrawing, ABorderThinnerThanATenthIsDrawnATenthWide)
{
    const auto paint = [](float thickness) {
        Knob knob;
        knob.mState.mForeground = knob.mState.mCurrentForeground = knob.mState.mBackground = juce::Colour();
        knob.mState.mBorder = true;
        knob.mState.mBorderThickness = thickness;
        knob.mState.mBorderColour = juce::Colour(0xFFFFFFFFu);
        return knob.Paint();
    };
    const juce::Image tenth = paint(0.1f);
    const juce::Image thinner = paint(0.05f);
    int inked = 0;
    for (int y = 0; y < kSide; ++y)
    {
        for (int x = 0; x < kSide; ++x)
        {
            inked += tenth.getPixelAt(x, y).getAlpha() > 0 ? 1 : 0;
            ASSERT_EQ(thinner.getPixelAt(x, y).getAlpha(), tenth.getPixelAt(x, y).getAlpha()) << x << "," << y;
        }
    }
    EXPECT_GT(inked, 0);
}

// "rounded-center-value" gives the needle rounded ends, which reach past its butt ends.
TEST(SoftKnobDrawing, ARoundedNeedleReachesPastItsButtEnds)
{
    const juce::Colour kNeedle(0xFFFF00FFu);
    const auto needlePixels = [&](bool rounded) {
        Knob knob;
        knob.mState.mMainValue = 0.5f;
        knob.mSettings.mCenterValueColour = knob.mSettings.mCenterValueMinColour = knob.mSettings.mCenterValueMaxColour =
            kNeedle;
        knob.mSettings.mCenterValueThickness = 0.15f;
        knob.mSettings.mRoundedCenterValue = rounded;
        knob.mSettings.UpdateCenterColoursSet();
        const juce::Image image = knob.Paint();
        int count = 0;
        for (int y = 0; y < image.getHeight(); ++y)
        {
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const juce::Colour p = image.getPixelAt(x, y);
                count += p.getAlpha() > 0 && p.getGreen() < 40 && p.getRed() > 200 && p.getBlue() > 200 ? 1 : 0;
            }
        }
        return count;
    };
    const int butt = needlePixels(false);
    ASSERT_GT(butt, 0);
    EXPECT_GT(needlePixels(true), butt + 4);
}

// The value shown as an icon: the glyph in its own colour at the indicator's angle, no needle.
TEST(SoftKnobDrawing, TheValueAsAnIconReplacesTheNeedle)
{
    const juce::Colour kNeedle(0xFF00C000u), kIcon(0xFFFF8000u);
    const auto paint = [&](bool icon, float value) {
        Knob knob;
        knob.mState.mMainValue = value;
        knob.mSettings.mCenterValueColour = knob.mSettings.mCenterValueMinColour = knob.mSettings.mCenterValueMaxColour =
            kNeedle;
        knob.mSettings.mCenterValueDisplayAsIcon = icon;
        knob.mSettings.mCenterValueIconText = "I"; // narrow enough for its square at any font
        knob.mSettings.mCenterValueIconColour = kIcon;
        knob.mSettings.mCenterValueIconSize = 16.0f;
        knob.mSettings.mCenterValueIconPosition = 0.6f;
        knob.mSettings.UpdateCenterColoursSet();
        return std::pair(knob, knob.Paint(std::string("icon_") + (icon ? "on_" : "off_") + std::to_string(value)));
    };
    // The centre of the painted pixels of one hue (edges keep the hue at a lower alpha), and how many there are.
    const auto pixelsOf = [](const juce::Image& image, juce::Colour colour) {
        const auto near = [](juce::uint8 a, juce::uint8 b) { return std::abs(int(a) - int(b)) <= 8; };
        int count = 0;
        juce::Point<float> sum;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const juce::Colour pixel = image.getPixelAt(x, y);
                if (pixel.getAlpha() > 0 && near(pixel.getRed(), colour.getRed()) &&
                    near(pixel.getGreen(), colour.getGreen()) && near(pixel.getBlue(), colour.getBlue()))
                {
                    ++count;
                    sum += juce::Point<float>(static_cast<float>(x), static_cast<float>(y));
                }
            }
        return std::pair(count, count > 0 ? sum / static_cast<float>(count) : sum);
    };
    EXPECT_GT(pixelsOf(paint(false, 0.5f).second, kNeedle).first, 0) << "the needle without the icon";
    for (const float value : {0.0f, 0.5f, 1.0f})
    {
        const auto [knob, image] = paint(true, value);
        EXPECT_EQ(pixelsOf(image, kNeedle).first, 0) << value << ": no needle";
        const auto [count, centre] = pixelsOf(image, kIcon);
        EXPECT_GT(count, 5) << value;
        const SoftKnobGeometry geometry = knob.Geometry();
        const juce::Point<float> at =
            geometry.PointAt(geometry.Theta(value), 0.6f * 1.05f * geometry.mCenterSize * geometry.BaseRadius());
        EXPECT_LT(centre.getDistanceFrom(at), 5.0f) << value << ": icon centred at " << centre.toString();
    }
}

TEST(SoftKnobDrawing, CentreTextOfSizeMinusOneIsAsHighAsTheKnobIsWide)
{
    // Painted rows of the text "W" above the middle band of a 20-pixel text.
    const auto paintedRowsAbove = [](float size) {
        Knob knob;
        knob.mSettings.mCenterTextDisplay = true;
        knob.mSettings.mCenterText = "W";
        knob.mSettings.mCenterTextSize = size;
        knob.mSettings.mCenterTextColour = juce::Colour(0xFF00FF00u);
        knob.mState.mBackground = knob.mState.mForeground = knob.mState.mCurrentForeground = juce::Colour(0u);
        const juce::Image image = knob.Paint("text_size_" + std::to_string(static_cast<int>(size)));
        int rows = 0;
        for (int y = 0; y < 38; ++y)
        {
            bool painted = false;
            for (int x = 0; x < kSide; ++x)
                painted = painted || image.getPixelAt(x, y).getAlpha() > 0;
            rows += painted ? 1 : 0;
        }
        return rows;
    };
    EXPECT_EQ(paintedRowsAbove(20.0f), 0);
    EXPECT_GT(paintedRowsAbove(-1.0f), 10);
}

TEST(SoftKnobDrawing, RangeHaloEndMarksAndFeedbackRange)
{
    const juce::Colour colour(0xFF00FFFFu);
    const juce::Colour none(kSoftKnobUnsetColour);
    struct Case
    {
        const char* name;
        float radiusSetting;
        bool hovered;
        std::vector<PixelProbe> probes;
        bool centreColoursSet = false;
    };
    // R0 = 50 in a 200 x 200 image (effective radius 0.5); the band lies at 0.38..0.58 R0, the
    // end marks at 1.1..1.4 R0, the halo's glow around 1 R0.
    const Case cases[] = {
        {"plain", 1.0f, false,
         {{0.5f, 0.48f, PixelProbe::kColour, colour.getARGB()}, {0.3f, 1.25f, PixelProbe::kEmpty},
          {0.5f, 1.0f, PixelProbe::kEmpty}}},
        {"end_marks", 0.5f, false,
         {{0.3f, 1.25f, PixelProbe::kColour, colour.getARGB()}, {0.7f, 1.25f, PixelProbe::kColour, colour.getARGB()},
          {0.5f, 1.25f, PixelProbe::kEmpty}}},
        {"halo", 1.0f, true, {{0.5f, 1.0f, PixelProbe::kPainted}, {0.5f, 0.48f, PixelProbe::kColour, colour.getARGB()}}},
        // With centre colours the band narrows to (1 - t - c) / 2 = 0.03 R0 below 0.58 R0.
        {"centre_colours", 1.0f, false, {{0.5f, 0.48f, PixelProbe::kEmpty}, {0.5f, 0.565f, PixelProbe::kPainted}}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Knob knob;
        knob.mSide = 200;
        knob.mSettings.mRadius = 0.5f;
        SoftKnobGeometry geometry = knob.Geometry();
        knob.mSettings.mRadius = c.radiusSetting; // the setting, apart from the effective radius
        knob.mSettings.mCenterColoursSet = c.centreColoursSet;
        juce::Image image(juce::Image::ARGB, knob.mSide, knob.mSide, true, juce::SoftwareImageType());
        {
            juce::Graphics g(image);
            SoftKnobPainter(g, knob.mSettings, geometry, knob.mState).DrawRange(0.3f, 0.7f, colour, none, true, c.hovered);
        }
        Knob::Keep(image, std::string("range_") + c.name);
        knob.mSettings.mRadius = 0.5f;
        for (const PixelProbe& probe : c.probes)
            ExpectPixel(knob, image, probe);
    }

    // A feedback range with high below low draws no arc (the marker is the caller's); otherwise
    // the arc on the ring's centre line is in the colour at the value.
    for (const auto& [record, drawn] : {std::pair{FeedbackRecord{0.6f, 0.4f, 0.5f, 1.0f, 1.0f}, false},
                                        std::pair{FeedbackRecord{0.4f, 0.6f, 0.5f, 1.0f, 1.0f}, true}})
    {
        Knob knob;
        const SoftKnobGeometry geometry = knob.Geometry();
        juce::Image image(juce::Image::ARGB, kSide, kSide, true, juce::SoftwareImageType());
        {
            juce::Graphics g(image);
            SoftKnobPainter(g, knob.mSettings, geometry, knob.mState).DrawFeedbackRange(record, colour);
        }
        ExpectPixel(knob, image,
                    drawn ? PixelProbe{0.5f, kRingMiddle, PixelProbe::kColour, colour.getARGB()}
                          : PixelProbe{0.5f, kRingMiddle, PixelProbe::kEmpty});
    }

    // The ends fade by their ages: a low end of age 0 is clear, a high end of age 0.5 half covered.
    {
        Knob knob;
        const SoftKnobGeometry geometry = knob.Geometry();
        juce::Image image(juce::Image::ARGB, kSide, kSide, true, juce::SoftwareImageType());
        {
            juce::Graphics g(image);
            SoftKnobPainter(g, knob.mSettings, geometry, knob.mState)
                .DrawFeedbackRange(FeedbackRecord{0.2f, 0.8f, 0.5f, 0.0f, 0.5f}, colour);
        }
        Knob::Keep(image, "feedback_ages");
        EXPECT_LT(knob.At(image, 0.21f, kRingMiddle).getAlpha(), 40);
        EXPECT_GT(knob.At(image, 0.5f, kRingMiddle).getAlpha(), 240);
        EXPECT_NEAR(knob.At(image, 0.79f, kRingMiddle).getAlpha(), 128, 24);
    }
}

TEST(SoftKnobDrawing, CapsLieOutsideTheRingUnclamped)
{
    const juce::Colour caps(0xFF0000FFu);
    Knob knob;
    knob.mSide = 200;
    knob.mSettings.mRadius = 0.5f; // R0 = 50 in a 200 x 200 image
    knob.mSettings.mMaxAngleColour = caps;
    const juce::Image image = knob.Paint("caps");
    // Between 1.15 R0 and 1.75 R0, at both ends of the sweep.
    EXPECT_EQ(knob.At(image, 0.008f, 1.45f), caps);
    EXPECT_EQ(knob.At(image, 0.992f, 1.45f), caps);
    EXPECT_EQ(knob.At(image, 0.008f, 1.1f).getAlpha(), 0);
    EXPECT_EQ(knob.At(image, 0.008f, 1.8f).getAlpha(), 0);
    EXPECT_EQ(knob.At(image, 0.5f, 1.45f).getAlpha(), 0);
}

TEST(SoftKnobDrawing, DiscreteDots)
{
    // No dot count and no items: no grid, so nothing at all (not a loop without end).
    {
        Knob knob;
        knob.mSettings.mRingDiscrete = true;
        const juce::Image image = knob.Paint("dots_none");
        for (int y = 0; y < kSide; y += 2)
            for (int x = 0; x < kSide; x += 2)
                ASSERT_EQ(image.getPixelAt(x, y).getAlpha(), 0) << x << "," << y;
    }
    // Five positions; a bipolar span from 0.3 to 0.5 takes only the grid value inside it. The
    // dots are centred on the ring's outer radius.
    {
        Knob knob;
        knob.mSettings.mRingDiscrete = true;
        knob.mSettings.mRingDiscreteNbValues = 5;
        knob.mSettings.mBipolar = true;
        const juce::Image image = knob.Paint("dots_five");
        EXPECT_EQ(knob.At(image, 0.5f, 0.97f), kSpan);
        EXPECT_EQ(knob.At(image, 0.25f, 0.97f), kTrack);
        EXPECT_EQ(knob.At(image, 0.0f, 0.97f), kTrack);
        EXPECT_EQ(knob.At(image, 1.0f, 0.97f), kTrack);
        EXPECT_EQ(knob.At(image, 0.375f, 0.97f).getAlpha(), 0); // between dots
    }
}

TEST(SoftKnobDrawing, WrappedArc)
{
    const juce::Colour colour(0xFF00FFFFu);
    struct Case
    {
        bool wrap;
        bool fullCircle;
        std::vector<float> drawn, empty;
        float start = 0.9f, length = 0.3f;
    };
    const Case cases[] = {
        // 0.9 + 0.3 on the default sweep: 0.9 to 1 and again 0 to 0.2.
        {true, false, {0.95f, 0.02f, 0.18f}, {0.25f, 0.5f, 0.85f}},
        // Without wrapping the part above 1 is clamped away.
        {false, false, {0.95f}, {0.02f, 0.18f, 0.5f}},
        // A full circle: the angles run on past the top unclamped.
        {true, true, {0.95f, 0.05f, 0.15f}, {0.25f, 0.5f}},
        // -0.2 + 0.4: 0 to 0.2, and the part below 0 again from 0.8 to 1.
        {true, false, {0.02f, 0.18f, 0.85f, 0.98f}, {0.25f, 0.5f, 0.75f}, -0.2f, 0.4f},
        // Both ends clamp to the same angle: nothing at all, the wrap-around included.
        {true, false, {}, {0.02f, 0.1f, 0.18f, 0.98f}, 1.0f, 0.2f},
        {true, false, {}, {0.02f, 0.82f, 0.9f, 0.98f}, -0.2f, 0.2f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.wrap << c.fullCircle);
        Knob knob;
        if (c.fullCircle)
            knob.mSettings.mAngle = knob.mSettings.mLeftAngle = juce::MathConstants<float>::pi;
        knob.mState.mValueWrap = c.wrap;
        const SoftKnobGeometry geometry = knob.Geometry();
        juce::Image image(juce::Image::ARGB, kSide, kSide, true, juce::SoftwareImageType());
        {
            juce::Graphics g(image);
            SoftKnobPainter(g, knob.mSettings, geometry, knob.mState)
                .DrawArc({c.start, c.length, colour, 1.0f, 0.4f, true, 1.0f, 0.0f, true, nullptr, false});
        }
        Knob::Keep(image, std::string("wrap_") + (c.wrap ? "on" : "off") + (c.fullCircle ? "_full" : "") +
                              (c.start < 0.0f ? "_below" : "") + (c.start + c.length <= 0.0f || c.start >= 1.0f ? "_outside" : ""));
        for (const float v : c.drawn)
            EXPECT_EQ(knob.At(image, v, kRingMiddle), colour) << v;
        for (const float v : c.empty)
            EXPECT_EQ(knob.At(image, v, kRingMiddle).getAlpha(), 0) << v;
    }
}

TEST(SoftKnobDrawing, AngularRingGradientFitsTheSpan)
{
    // Red at the start of the span, blue at its end, whatever share of a turn the span covers.
    Knob knob;
    knob.mState = StateAt(1.0f);
    knob.mState.mForegroundGradient = true;
    knob.mSettings.mRingGradient.mType = kGradientAngular;
    knob.mSettings.mRingGradient.mStops = {{0.0f, juce::Colour(0xFFFF0000u)}, {1.0f, juce::Colour(0xFF0000FFu)}};
    const juce::Image image = knob.Paint("angular_ring");
    for (const float v : {0.1f, 0.5f, 0.9f})
    {
        const juce::Colour pixel = knob.At(image, v, kRingMiddle);
        EXPECT_NEAR(pixel.getFloatBlue(), v, 0.04f) << v;
        EXPECT_NEAR(pixel.getFloatRed(), 1.0f - v, 0.04f) << v;
    }
    // Reversed (the span runs down from 1): red stays at the span's start, now value 1.
    knob.mState = StateAt(0.0f);
    knob.mState.mForegroundGradient = true;
    knob.mSettings.mReverseRingDrawing = true;
    const juce::Image reversed = knob.Paint("angular_ring_reversed");
    for (const float v : {0.1f, 0.5f, 0.9f})
        EXPECT_NEAR(knob.At(reversed, v, kRingMiddle).getFloatBlue(), 1.0f - v, 0.04f) << v;
}

TEST(SoftKnobDrawing, MirroredSpanAndRanges)
{
    const juce::Colour colour(0xFFFFFF00u);
    const juce::Colour none(kSoftKnobUnsetColour);
    Knob knob;
    knob.mSettings.mBipolarSideOpacity = 0.5f;
    const SoftKnobGeometry geometry = knob.Geometry();
    juce::Image image(juce::Image::ARGB, kSide, kSide, true, juce::SoftwareImageType());
    {
        juce::Graphics g(image);
        SoftKnobPainter painter(g, knob.mSettings, geometry, knob.mState);
        painter.DrawSpan(0.5f, 0.2f, colour, none, true);
        // A range given upside down draws nothing.
        painter.DrawRange(0.9f, 0.8f, colour, none, true, true);
    }
    Knob::Keep(image, "mirrored_span");
    // 0.5125 to 0.7 in full, 0.3 to 0.4875 at half alpha; the gap around 0.5 and the rest empty.
    EXPECT_EQ(knob.At(image, 0.6f, kRingMiddle), colour);
    EXPECT_EQ(knob.At(image, 0.4f, kRingMiddle).getAlpha(), 128);
    EXPECT_EQ(knob.At(image, 0.5f, kRingMiddle).getAlpha(), 0);
    EXPECT_EQ(knob.At(image, 0.75f, kRingMiddle).getAlpha(), 0);
    EXPECT_EQ(knob.At(image, 0.25f, kRingMiddle).getAlpha(), 0);
    EXPECT_EQ(knob.At(image, 0.85f, 0.5f).getAlpha(), 0);

    // With the span outline, a span of length 0 at the start draws only the outline from 0.0125 on.
    knob.mSettings.mShowSpanOutline = true;
    juce::Image outline(juce::Image::ARGB, kSide, kSide, true, juce::SoftwareImageType());
    {
        juce::Graphics g(outline);
        SoftKnobPainter(g, knob.mSettings, geometry, knob.mState).DrawSpan(0.0f, 0.0f, colour, none, false);
    }
    Knob::Keep(outline, "span_outline");
    EXPECT_GT(knob.At(outline, 0.5f, kRingMiddle).getAlpha(), 0);
    EXPECT_EQ(knob.At(outline, 0.5f, 0.7f).getAlpha(), 0);
    EXPECT_EQ(knob.At(outline, 0.002f, kRingMiddle).getAlpha(), 0);

    // At the end, the outline runs up to 0.9875 only.
    juce::Image atEnd(juce::Image::ARGB, kSide, kSide, true, juce::SoftwareImageType());
    {
        juce::Graphics g(atEnd);
        SoftKnobPainter(g, knob.mSettings, geometry, knob.mState).DrawSpan(1.0f, 0.0f, colour, none, false);
    }
    EXPECT_GT(knob.At(atEnd, 0.5f, kRingMiddle).getAlpha(), 0);
    EXPECT_EQ(knob.At(atEnd, 0.998f, kRingMiddle).getAlpha(), 0);

    // A mirrored span shorter than the gap still shows 0.01 on each side of it.
    knob.mSettings.mShowSpanOutline = false;
    juce::Image tiny(juce::Image::ARGB, kSide, kSide, true, juce::SoftwareImageType());
    {
        juce::Graphics g(tiny);
        SoftKnobPainter(g, knob.mSettings, geometry, knob.mState).DrawSpan(0.5f, 0.01f, colour, none, true);
    }
    Knob::Keep(tiny, "mirrored_tiny_span");
    EXPECT_GT(knob.At(tiny, 0.5175f, kRingMiddle).getAlpha(), 0);
    EXPECT_GT(knob.At(tiny, 0.4825f, kRingMiddle).getAlpha(), 0);
    EXPECT_EQ(knob.At(tiny, 0.5f, kRingMiddle).getAlpha(), 0);

    // A negative length runs the other way: the full side below the start, the side at its
    // opacity above it, the gap on both sides of the start.
    struct Mirrored
    {
        float span;
        std::vector<std::pair<float, int>> alphas; ///< value, alpha
    };
    const Mirrored negatives[] = {
        {-0.2f, {{0.4f, 255}, {0.32f, 255}, {0.6f, 128}, {0.68f, 128}, {0.5f, 0}, {0.25f, 0}, {0.75f, 0}}},
        {-0.01f, {{0.4825f, 255}, {0.5175f, 128}, {0.5f, 0}, {0.47f, 0}, {0.53f, 0}}},
    };
    for (const Mirrored& m : negatives)
    {
        juce::Image down(juce::Image::ARGB, kSide, kSide, true, juce::SoftwareImageType());
        {
            juce::Graphics g(down);
            SoftKnobPainter(g, knob.mSettings, geometry, knob.mState).DrawSpan(0.5f, m.span, colour, none, true);
        }
        for (const auto& [value, alpha] : m.alphas)
            EXPECT_NEAR(knob.At(down, value, kRingMiddle).getAlpha(), alpha, 2) << m.span << " at " << value;
    }
}

TEST(SoftKnobDrawing, FeedbackRepaintAreaIncludesTheTop)
{
    SoftKnobSettings settings = DefaultSettings();
    settings.mAngle = 2.0f;
    settings.mLeftAngle = 1.0f;
    const SoftKnobGeometry geometry = GeometryOf(settings);
    // The value 1/3 lies at 12 o'clock; a range around it covers the top of the centre line.
    const FeedbackRecord record{0.2f, 0.45f, 0.3f, 1.0f, 1.0f};
    const juce::Rectangle<int> area = SoftKnobPainter::GetRangeArcBounds(geometry, record);
    const juce::Point<float> top = geometry.PointAt(0.0f, geometry.CentreLineRadius());
    EXPECT_TRUE(area.toFloat().contains(top)) << area.toString();
    // Grown by T/2 + 3 on every side of the two ends.
    const juce::Point<float> low = geometry.PointAt(geometry.Theta(0.2f), geometry.CentreLineRadius());
    const float grow = geometry.RingPixels() / 2.0f + 3.0f;
    EXPECT_LE(area.getX(), static_cast<int>(low.x - grow));
    // ... and by no more: the box stays within a pixel of the grown ends and top.
    EXPECT_GE(area.getX(), static_cast<int>(std::floor(low.x - grow)) - 1);
    EXPECT_LE(area.getY(), static_cast<int>(std::floor(top.y - grow)));
    EXPECT_GE(area.getY(), static_cast<int>(std::floor(top.y - grow)) - 1);
}

TEST(SoftKnobGeometry, HitRadiusSpanBoundsAndZones)
{
    SoftKnobGeometry wide;
    wide.mWidth = 100;
    wide.mHeight = 60;
    // 0.5 of half the smaller side: distances from (50, 30) rounded down up to 15.
    EXPECT_TRUE(wide.IsWithinHitRadius(65.9f, 30.0f, 0.5f));
    EXPECT_FALSE(wide.IsWithinHitRadius(66.1f, 30.0f, 0.5f));
    EXPECT_TRUE(wide.IsWithinHitRadius(99.0f, 59.0f, 0.0f));

    const SoftKnobGeometry geometry = GeometryOf(DefaultSettings());
    EXPECT_EQ(geometry.SpanBounds(1.5f, 6.0f), geometry.SpanBounds(1.0f, 6.0f));
    EXPECT_EQ(geometry.SpanBounds(NAN, 6.0f), geometry.SpanBounds(0.0f, 6.0f));
    EXPECT_EQ(geometry.SpanBounds(0.5f, 6.0f), juce::Rectangle<float>(47.0f, 7.0f, 6.0f, 6.0f));

    // Half-way between the disc (0.54 R0) and the ring's inner edge (0.6 R0) is 0.57 R0.
    EXPECT_EQ(geometry.ZoneAt(50.0f, 50.0f - 0.58f * 50.0f), 1);
    EXPECT_EQ(geometry.ZoneAt(50.0f, 50.0f - 0.56f * 50.0f), 0);
    EXPECT_EQ(geometry.ZoneAt(50.0f, 95.0f), 0); // below the sweep

    // The angle limit is |beta| <= angle + 0.1 on both sides, whatever the left angle.
    SoftKnobSettings lopsided = DefaultSettings();
    lopsided.mAngle = 1.0f;
    lopsided.mLeftAngle = 2.5f;
    const SoftKnobGeometry asymmetric = GeometryOf(lopsided);
    const auto zoneAtAngle = [&](float beta) {
        const juce::Point<float> at = asymmetric.PointAt(beta, asymmetric.CentreLineRadius());
        return asymmetric.ZoneAt(at.x, at.y);
    };
    EXPECT_EQ(zoneAtAngle(-1.5f), 0) << "inside the left sweep but beyond angle + 0.1";
    EXPECT_EQ(zoneAtAngle(-1.05f), 1);
    EXPECT_EQ(zoneAtAngle(1.05f), 1);
    EXPECT_EQ(zoneAtAngle(1.15f), 0);
}

TEST(SoftKnobGeometry, EffectiveSizes)
{
    SoftKnobSettings settings = DefaultSettings();
    settings.mHoverRadius = 0.5f;
    settings.mHoverRingThickness = 0.2f;
    EXPECT_FLOAT_EQ(SoftKnobGeometry::Effective(settings, 10, 10, false, 0.7f, false).mRadius, 1.0f);
    EXPECT_FLOAT_EQ(SoftKnobGeometry::Effective(settings, 10, 10, false, 0.0f, true).mRadius, 0.5f);
    EXPECT_FLOAT_EQ(SoftKnobGeometry::Effective(settings, 10, 10, true, 0.5f, false).mRadius, 0.75f);
    EXPECT_FLOAT_EQ(SoftKnobGeometry::Effective(settings, 10, 10, true, 0.5f, true).mRingThickness, 0.3f);
}

namespace
{
/// Paints with the painter's own passes, or with `draw` when given.
juce::Image PaintSoftKnobWith(const Knob& knob, const std::function<void(SoftKnobPainter&)>& draw)
{
    if (!draw)
        return knob.Paint();
    juce::Image image(juce::Image::ARGB, knob.mSide, knob.mSide, true, juce::SoftwareImageType());
    {
        juce::Graphics g(image);
        const SoftKnobGeometry geometry = knob.Geometry();
        SoftKnobPainter painter(g, knob.mSettings, geometry, knob.mState);
        draw(painter);
    }
    return image;
}
} // namespace

// Glow and dot sizes are pixels at the reference height: painted at twice that height they come
// out as if given twice as large, and the range halo, whose glow is given in pixels, not at all.
TEST(SoftKnobDrawing, GlowsAndDotsScaleWithThePaintedHeight)
{
    const juce::Colour colour(0xFFFFFF00u);
    const juce::Colour none(kSoftKnobUnsetColour);
    struct Case
    {
        const char* name;
        std::function<void(Knob&, float size)> set;
        std::function<void(SoftKnobPainter&)> draw;
        bool scaled = true; ///< false: the size is not the knob's and the picture stays
    };
    const Case cases[] = {
        {"span_glow", [](Knob& k, float size) { k.mSettings.mSpanGlow = size; }, {}},
        {"rounded_span_glow", [](Knob& k, float size) {
             k.mSettings.mSpanGlow = size;
             k.mSettings.mRingRoundedCorners = true;
         }, {}},
        {"span_outline_glow", [](Knob& k, float size) {
             k.mSettings.mSpanGlow = size;
             k.mSettings.mShowSpanOutline = true;
         },
         [&](SoftKnobPainter& p) { p.DrawSpan(0.0f, 0.0f, colour, none, false); }},
        {"dots", [](Knob& k, float size) {
             k.mSettings.mRingDiscrete = true;
             k.mSettings.mRingDiscreteNbValues = 5;
             k.mSettings.mRingDiscreteValuesRadius = 2.0f * size;
         }, {}},
        {"range_halo", [](Knob&, float) {}, [&](SoftKnobPainter& p) { p.DrawRange(0.3f, 0.7f, colour, none, false, true); },
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Knob atReference;
        c.set(atReference, c.scaled ? 8.0f : 4.0f);
        Knob doubled;
        doubled.mState.mHeightRatio = 2.0f;
        c.set(doubled, 4.0f);
        EXPECT_TRUE(SamePixels(PaintSoftKnobWith(atReference, c.draw), PaintSoftKnobWith(doubled, c.draw)));
        // The sizes show: at half the height the knob's own sizes paint another picture.
        Knob smaller;
        c.set(smaller, 4.0f);
        smaller.mState.mHeightRatio = 0.5f;
        EXPECT_EQ(SamePixels(PaintSoftKnobWith(atReference, c.draw), PaintSoftKnobWith(smaller, c.draw)), !c.scaled);
    }
}

// The range halo glows at half the range's alpha: its brightest pixel shows half the alpha of
// the same glowing arc (radius factor (inner + outer) / 2, no band, a glow of outer - inner)
// drawn in the full colour.
TEST(SoftKnobDrawing, TheRangeHaloGlowsAtHalfTheAlpha)
{
    const juce::Colour colour(0xFF00FFFFu);
    Knob knob;
    const juce::Image halo = PaintSoftKnobWith(knob, [&](SoftKnobPainter& p) {
        p.DrawRange(0.3f, 0.7f, colour, juce::Colour(kSoftKnobUnsetColour), false, true);
    });
    Knob::Keep(halo, "range_halo_alpha");
    const float t = knob.mSettings.mRingThickness;
    const float outer = std::min(2.0f * t + 1.0f, 1.0f), inner = 1.0f - 2.0f * t;
    const float glowPixels = (outer - inner) * knob.Geometry().BaseRadius();
    const juce::Image full = PaintSoftKnobWith(knob, [&](SoftKnobPainter& p) {
        p.DrawArc({0.3f, 0.4f, colour, (inner + outer) / 2.0f, 0.0f, true, 0.0f, glowPixels, true, nullptr, false});
    });
    // The brightest pixel of the full glow beyond the band (0.38 .. 0.58 R0), where only the halo paints.
    juce::Point<int> brightest;
    int alpha = 0;
    for (float v = 0.3f; v <= 0.7f; v += 0.01f)
        for (float r = 0.65f; r <= 1.2f; r += 0.01f)
        {
            const juce::Point<float> p = knob.Geometry().PointAt(knob.Geometry().Theta(v), r * knob.Geometry().BaseRadius());
            const juce::Point<int> at(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)));
            if (full.getPixelAt(at.x, at.y).getAlpha() > alpha)
            {
                alpha = full.getPixelAt(at.x, at.y).getAlpha();
                brightest = at;
            }
        }
    ASSERT_GT(alpha, 20);
    EXPECT_NEAR(halo.getPixelAt(brightest.x, brightest.y).getAlpha(), alpha / 2.0, 2.0) << brightest.toString();
}

// A set "ring-hover-color" paints the value span while hovered; the centre shadow can be the
// hover's alone; the disable colour covers the disc and the needle; the highlight ring needs a
// visible ring; without "center-value-color" the icon is not drawn either.
TEST(SoftKnobDrawing, HoverDisabledAndUnsetColourStates)
{
    constexpr juce::uint32 kRingHover = 0xFF00FFFFu, kDisabled = 0xFF808080u, kLearn = 0xFF00FF00u;
    constexpr float kDownRight =
        (3.0f * juce::MathConstants<float>::pi / 4.0f + kSoftKnobDefaultAngle) / (2.0f * kSoftKnobDefaultAngle);
    // The icon's centre at the value 0.5: 0.6 of 1.05 c R0 straight up.
    constexpr float kIconRadius = 0.6f * 1.05f * 0.54f;
    const auto clearRing = [](Knob& k) {
        k.mState.mForeground = k.mState.mCurrentForeground = k.mState.mBackground = juce::Colour();
    };
    const auto icon = [](Knob& k, bool valueColour) {
        k.mState.mMainValue = 0.5f;
        k.mSettings.mCenterValueDisplayAsIcon = true;
        k.mSettings.mCenterValueIconText = "I";
        k.mSettings.mCenterValueIconColour = juce::Colour(0xFFFF8000u);
        k.mSettings.mCenterValueIconSize = 16.0f;
        k.mSettings.mCenterValueIconPosition = 0.6f;
        if (valueColour)
            k.mSettings.mCenterValueColour = juce::Colour(0xFF00C000u);
    };
    struct Case
    {
        const char* name;
        std::function<void(Knob&)> set;
        std::vector<PixelProbe> probes;
    };
    const Case cases[] = {
        {"ring_hover_colour", [](Knob& k) {
             k.mSettings.mRingHoverColour = juce::Colour(kRingHover);
             k.mState.mHovered = true;
         },
         {{0.1f, kRingMiddle, PixelProbe::kColour, kRingHover}, {0.7f, kRingMiddle, PixelProbe::kColour, kTrack.getARGB()}}},
        {"ring_hover_colour_not_hovered", [](Knob& k) { k.mSettings.mRingHoverColour = juce::Colour(kRingHover); },
         {{0.1f, kRingMiddle, PixelProbe::kColour, kSpan.getARGB()}}},
        {"hover_shadow_hovered", [&](Knob& k) {
             k.mSettings.mCenterHoverShadow = true;
             k.mState.mHovered = true;
             clearRing(k);
         },
         {{kDownRight, 0.58f, PixelProbe::kPainted}}},
        {"hover_shadow_not_hovered", [&](Knob& k) {
             k.mSettings.mCenterHoverShadow = true;
             clearRing(k);
         },
         {{kDownRight, 0.58f, PixelProbe::kEmpty}}},
        {"disabled_disc", [](Knob& k) {
             k.mSettings.mCenterColour = k.mSettings.mCenterHoverColour = kDisc;
             k.mState.mEnabled = false;
             k.mState.mDisableColour = juce::Colour(kDisabled);
         },
         {{0.5f, 0.3f, PixelProbe::kColour, kDisabled}}},
        {"disabled_needle", [](Knob& k) {
             k.mState.mMainValue = 0.5f;
             k.mSettings.mCenterValueColour = juce::Colour(0xFFFFFFFFu);
             k.mState.mEnabled = false;
             k.mState.mDisableColour = juce::Colour(kDisabled);
         },
         {{0.5f, 0.4f, PixelProbe::kColour, kDisabled}}},
        {"learn_without_visible_ring", [&](Knob& k) {
             k.mState.mLearnColour = juce::Colour(kLearn);
             clearRing(k);
         },
         {{0.7f, kRingMiddle, PixelProbe::kEmpty}}},
        {"icon", [&](Knob& k) { icon(k, true); }, {{0.5f, kIconRadius, PixelProbe::kPainted}}},
        {"icon_without_value_colour", [&](Knob& k) { icon(k, false); }, {{0.5f, kIconRadius, PixelProbe::kEmpty}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Knob knob;
        c.set(knob);
        knob.mSettings.UpdateCenterColoursSet();
        const juce::Image image = knob.Paint(std::string("state2_") + c.name);
        for (const PixelProbe& probe : c.probes)
            ExpectPixel(knob, image, probe);
    }
}

// Feature colours: the base, overlaid with the overlay, then with the disable colour when disabled.
TEST(SoftKnobDrawing, FeatureColoursTakeTheOverlayAndTheDisableColour)
{
    constexpr juce::uint32 kBase = 0xFFFFFF00u, kOverlay = 0xFF0000FFu, kDisabled = 0xFF808080u;
    struct Drawer
    {
        const char* name;
        float radius; ///< where its band lies, in R0
        std::function<void(SoftKnobPainter&, juce::Colour, juce::Colour)> draw;
    };
    const Drawer drawers[] = {
        {"span", 0.8f, [](SoftKnobPainter& p, juce::Colour b, juce::Colour o) { p.DrawSpan(0.4f, 0.2f, b, o, false); }},
        {"range", 0.48f, [](SoftKnobPainter& p, juce::Colour b, juce::Colour o) { p.DrawRange(0.4f, 0.6f, b, o, false, false); }},
        {"marker", kRingMiddle, [](SoftKnobPainter& p, juce::Colour b, juce::Colour o) { p.DrawMarker(0.5f, b, o); }},
    };
    struct Case
    {
        juce::uint32 overlay;
        bool enabled;
        juce::uint32 disable;
        juce::uint32 expected;
    };
    const Case cases[] = {
        {kSoftKnobUnsetColour, true, kDisabled, kBase},
        {kOverlay, true, kDisabled, kOverlay},
        {kSoftKnobUnsetColour, false, kDisabled, kDisabled},
        {kOverlay, false, kSoftKnobUnsetColour, kOverlay},
    };
    for (const Drawer& d : drawers)
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << d.name << " overlay " << std::hex << c.overlay << " enabled " << c.enabled);
            Knob knob;
            knob.mState.mEnabled = c.enabled;
            knob.mState.mDisableColour = juce::Colour(c.disable);
            const juce::Image image = PaintSoftKnobWith(
                knob, [&](SoftKnobPainter& p) { d.draw(p, juce::Colour(kBase), juce::Colour(c.overlay)); });
            ExpectPixel(knob, image, {0.5f, d.radius, PixelProbe::kColour, c.expected});
        }
}

// The dot count comes from the painted parameter's items when "ring-discrete-nb-values" is 0;
// one dot position steps by a whole range.
TEST(SoftKnobDrawing, DiscreteDotCounts)
{
    struct Case
    {
        int nbValues, items;
        std::vector<float> dots, gaps;
    };
    const Case cases[] = {
        {0, 3, {0.0f, 0.5f, 1.0f}, {0.25f, 0.75f}},
        {0, 5, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}, {0.125f, 0.625f}},
        {3, 5, {0.0f, 0.5f, 1.0f}, {0.25f, 0.75f}}, // the setting wins over the items
        {1, 0, {0.0f, 1.0f}, {0.25f, 0.5f, 0.75f}},
        {0, 1, {0.0f, 1.0f}, {0.25f, 0.5f, 0.75f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.nbValues << " values, " << c.items << " items");
        Knob knob;
        knob.mSettings.mRingDiscrete = true;
        knob.mSettings.mRingDiscreteNbValues = c.nbValues;
        knob.mState.mItemCount = c.items;
        const juce::Image image = knob.Paint();
        for (const float v : c.dots)
            ExpectPixel(knob, image, {v, 0.97f, PixelProbe::kPainted});
        for (const float v : c.gaps)
            ExpectPixel(knob, image, {v, 0.97f, PixelProbe::kEmpty});
    }
}

// A fitted linear ring gradient runs from the arc's start point to its end point (swapped when
// the arc runs down); unfitted it keeps the component's own direction (straight down). A glow
// leaves the gradient fill in place for the arc drawn after it.
TEST(SoftKnobDrawing, RingGradientFitsAndSurvivesTheGlow)
{
    const auto redToBlue = [](Knob& k, int32_t type) {
        k.mState.mForegroundGradient = true;
        k.mSettings.mRingGradient.mType = type;
        k.mSettings.mRingGradient.mStops = {{0.0f, juce::Colour(0xFFFF0000u)}, {1.0f, juce::Colour(0xFF0000FFu)}};
    };
    struct Probe
    {
        float value, radius, blue; ///< the blue share expected there
    };
    struct Case
    {
        const char* name;
        std::function<void(Knob&)> set;
        std::function<void(SoftKnobPainter&, const Knob&)> draw;
        std::vector<Probe> probes;
    };
    // The ends of the sweep lie 0.454 R0 left and right of the centre; the probes on the centre line at
    // 0.05 and 0.95 lie beyond them, 0.5 half-way.
    const Case cases[] = {
        {"linear_fit", [&](Knob& k) { k.mState = StateAt(1.0f); redToBlue(k, kGradientLinear); }, {},
         {{0.05f, kRingMiddle, 0.0f}, {0.5f, kRingMiddle, 0.5f}, {0.95f, kRingMiddle, 1.0f}}},
        {"linear_fit_reversed", [&](Knob& k) {
             k.mState = StateAt(0.0f);
             k.mSettings.mReverseRingDrawing = true;
             redToBlue(k, kGradientLinear);
         }, {},
         {{0.05f, kRingMiddle, 1.0f}, {0.5f, kRingMiddle, 0.5f}, {0.95f, kRingMiddle, 0.0f}}},
        // Unfitted, from the top (y 0) to the bottom (y 100): the top of the centre line at y 10.
        {"linear_unfitted", [&](Knob& k) {
             k.mState = StateAt(1.0f);
             redToBlue(k, kGradientLinear);
             k.mSettings.mRingGradientFit = false;
         }, {},
         {{0.5f, kRingMiddle, 0.1f}, {0.05f, kRingMiddle, 0.795f}}},
        {"angular_glow", [&](Knob& k) {
             k.mState = StateAt(1.0f);
             redToBlue(k, kGradientAngular);
             k.mSettings.mSpanGlow = 6.0f;
         }, {},
         {{0.1f, kRingMiddle, 0.1f}, {0.5f, kRingMiddle, 0.5f}, {0.9f, kRingMiddle, 0.9f}}},
        {"angular_glow_rounded", [&](Knob& k) {
             k.mState = StateAt(1.0f);
             redToBlue(k, kGradientAngular);
             k.mSettings.mSpanGlow = 6.0f;
             k.mSettings.mRingRoundedCorners = true;
         }, {},
         {{0.1f, kRingMiddle, 0.1f}, {0.5f, kRingMiddle, 0.5f}, {0.9f, kRingMiddle, 0.9f}}},
        // A dot of no length (the span at 0) takes the last colour throughout.
        {"discrete_no_length", [&](Knob& k) {
             k.mState = StateAt(0.0f);
             redToBlue(k, kGradientAngular);
             k.mSettings.mRingDiscrete = true;
             k.mSettings.mRingDiscreteNbValues = 5;
         }, {},
         {{0.01f, 0.97f, 1.0f}, {-0.01f, 0.97f, 1.0f}}},
        // A glowing outline (fill off) is stroked in the gradient as well.
        {"angular_glow_outline", [&](Knob& k) { redToBlue(k, kGradientAngular); },
         [](SoftKnobPainter& p, const Knob& k) {
             p.DrawArc({0.0f, 1.0f, kSpan, 1.0f, 0.4f, false, 3.0f, 6.0f, true, &k.mSettings.mRingGradient, true});
         },
         {{0.1f, 0.99f, 0.1f}, {0.5f, 0.99f, 0.5f}, {0.9f, 0.99f, 0.9f}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Knob knob;
        c.set(knob);
        const juce::Image image = c.draw ? PaintSoftKnobWith(knob, [&](SoftKnobPainter& p) { c.draw(p, knob); })
                                         : knob.Paint(std::string("gradient_") + c.name);
        for (const Probe& probe : c.probes)
        {
            const juce::Colour pixel = knob.At(image, probe.value, probe.radius);
            EXPECT_NEAR(pixel.getFloatBlue(), probe.blue, 0.06f) << probe.value << ": " << pixel.toDisplayString(true);
            EXPECT_NEAR(pixel.getFloatRed(), 1.0f - probe.blue, 0.06f) << probe.value << ": " << pixel.toDisplayString(true);
        }
    }
}

// The end caps are 0.016 long at both ends and are not clamped: with a sweep running backwards
// (angle + left-angle below 0) the clamp would fold them onto one angle, where they vanish.
TEST(SoftKnobDrawing, TheCapsLengthAndTheirUnclampedAngles)
{
    const juce::Colour caps(0xFF0000FFu);
    struct Case
    {
        float angle, leftAngle;
        std::vector<float> painted, empty;
    };
    const Case cases[] = {
        {kSoftKnobDefaultAngle, kSoftKnobDefaultAngle, {0.002f, 0.013f, 0.987f, 0.998f}, {0.019f, 0.981f, 0.5f}},
        {-2.0f, 1.0f, {0.008f, 0.992f}, {0.5f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.angle);
        Knob knob;
        knob.mSide = 400;
        knob.mSettings.mRadius = 0.5f; // R0 = 100: the caps lie between 115 and 175 pixels out
        knob.mSettings.mAngle = c.angle;
        knob.mSettings.mLeftAngle = c.leftAngle;
        knob.mSettings.mMaxAngleColour = caps;
        const juce::Image image = knob.Paint();
        for (const float v : c.painted)
            ExpectPixel(knob, image, {v, 1.45f, PixelProbe::kColour, caps.getARGB()});
        for (const float v : c.empty)
            ExpectPixel(knob, image, {v, 1.45f, PixelProbe::kEmpty});
    }
}

// "center-text-auto-rotate" turns the whole text about the centre by the value's clamped angle.
TEST(SoftKnobDrawing, AutoRotatedTextTurnsByTheValuesAngle)
{
    // The alpha-weighted centre of the painted pixels.
    const auto centreOf = [](float value, bool rotate) {
        Knob knob;
        knob.mState = StateAt(value);
        knob.mState.mBackground = knob.mState.mForeground = knob.mState.mCurrentForeground = juce::Colour(0u);
        knob.mSettings.mCenterTextDisplay = true;
        knob.mSettings.mCenterText = "W....";
        knob.mSettings.mCenterTextSize = 30.0f;
        knob.mSettings.mCenterTextColour = juce::Colour(0xFF00FF00u);
        knob.mSettings.mCenterTextAutoRotate = rotate;
        const juce::Image image = knob.Paint();
        double sum = 0.0, sx = 0.0, sy = 0.0;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
            {
                const double a = image.getPixelAt(x, y).getAlpha();
                sum += a;
                sx += a * (x + 0.5);
                sy += a * (y + 0.5);
            }
        return juce::Point<float>(static_cast<float>(sx / sum), static_cast<float>(sy / sum));
    };
    const juce::Point<float> upright = centreOf(0.5f, false);
    const juce::Point<float> middle(50.0f, 50.0f);
    ASSERT_GT(upright.getDistanceFrom(middle), 5.0f) << "the text's centre must lie off the knob's centre";
    for (const float value : {0.0f, 0.25f, 1.0f})
    {
        const float angle = (2.0f * kSoftKnobDefaultAngle) * value - kSoftKnobDefaultAngle;
        const juce::Point<float> expected = upright.transformedBy(juce::AffineTransform::rotation(angle, 50.0f, 50.0f));
        EXPECT_LT(centreOf(value, true).getDistanceFrom(expected), 1.0f)
            << value << ": " << centreOf(value, true).toString() << ", expected " << expected.toString();
    }
}

// Sizes given in design units are multiplied by the UI scale: at scale 2 each knob paints as the
// one at scale 1 with those sizes doubled, and not as the one at scale 1 with the sizes as given.
TEST(SoftKnobDrawing, TheUiScaleMultipliesTextIconAndShadowSizes)
{
    const juce::Colour kInk(0xFFFFFF00u);
    struct Case
    {
        const char* name;
        std::function<void(Knob&, int k)> set; ///< k: the factor on every size
    };
    const auto ringShadow = [](ShadowEffect& shadow, float radius, int offset, bool inner) {
        shadow.mEnabled = true;
        shadow.mColour = juce::Colour(0xFF0000FFu);
        shadow.mRadius = radius;
        shadow.mOffset = {offset, offset};
        shadow.mInner = inner;
    };
    const Case cases[] = {
        {"text", [&](Knob& knob, int k) {
             knob.mSettings.mCenterTextDisplay = true;
             knob.mSettings.mCenterText = "A";
             knob.mSettings.mCenterTextColour = kInk;
             knob.mSettings.mCenterTextSize = 10.0f * static_cast<float>(k);
         }},
        {"icon", [&](Knob& knob, int k) {
             knob.mState.mMainValue = 0.5f;
             knob.mSettings.mCenterValueColour = kInk;
             knob.mSettings.mCenterValueDisplayAsIcon = true;
             knob.mSettings.mCenterValueIconText = "I";
             knob.mSettings.mCenterValueIconColour = kInk;
             knob.mSettings.mCenterValueIconSize = 10.0f * static_cast<float>(k);
         }},
        {"centre_shadow_offsets", [&](Knob& knob, int k) {
             knob.mSettings.mCenterShadow = true;
             knob.mSettings.mShadowOffsetXFactor = knob.mSettings.mShadowOffsetYFactor = 2.0f * static_cast<float>(k);
         }},
        {"centre_shadow_size", [&](Knob& knob, int k) {
             knob.mSettings.mCenterShadow = true;
             knob.mSettings.mShadowOffsetXFactor = knob.mSettings.mShadowOffsetYFactor = 2.0f * static_cast<float>(k);
             knob.mSettings.mCenterShadowSize = 3.0f * static_cast<float>(k);
         }},
        {"ring_inner_shadow", [&](Knob& knob, int k) {
             ringShadow(knob.mSettings.mRingInnerShadow, 3.0f * static_cast<float>(k), 2 * k, true);
         }},
        // Half a pixel is below one unscaled: only the scaled radius draws the shadow at all.
        {"ring_drop_shadow_half_pixel", [&](Knob& knob, int k) {
             ringShadow(knob.mSettings.mRingDropShadow, 0.5f * static_cast<float>(k), k, false);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto paint = [&](float scale, int k, const char* suffix) {
            Knob knob;
            knob.mState.mScale = scale;
            c.set(knob, k);
            return knob.Paint(std::string("ui_scale_") + c.name + suffix);
        };
        const juce::Image scaled = paint(2.0f, 1, "_s2");
        EXPECT_TRUE(SamePixels(scaled, paint(1.0f, 2, "_s1_doubled")));
        EXPECT_FALSE(SamePixels(scaled, paint(1.0f, 1, "_s1")));
    }
}
