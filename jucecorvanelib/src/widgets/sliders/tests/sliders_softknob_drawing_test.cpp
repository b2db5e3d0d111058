// The code-drawn knob's drawing on an image, without a slider: the settings and the paint
// state are filled as the view fills them, and pixels are read along the ring.

#include "jucecorvanelib/src/widgets/sliders/views/SoftKnobPainter.h"

#include "jucecorvanelib/src/widgets/sliders/tests/helpers/SliderColours.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetSnapshots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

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
    };
    const Case cases[] = {
        // 0.9 + 0.3 on the default sweep: 0.9 to 1 and again 0 to 0.2.
        {true, false, {0.95f, 0.02f, 0.18f}, {0.25f, 0.5f, 0.85f}},
        // Without wrapping the part above 1 is clamped away.
        {false, false, {0.95f}, {0.02f, 0.18f, 0.5f}},
        // A full circle: the angles run on past the top unclamped.
        {true, true, {0.95f, 0.05f, 0.15f}, {0.25f, 0.5f}},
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
                .DrawArc({0.9f, 0.3f, colour, 1.0f, 0.4f, true, 1.0f, 0.0f, true, nullptr, false});
        }
        Knob::Keep(image, std::string("wrap_") + (c.wrap ? "on" : "off") + (c.fullCircle ? "_full" : ""));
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
    EXPECT_LE(area.getX(), static_cast<int>(low.x - geometry.RingPixels() / 2.0f - 3.0f));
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
