/*
 * Paints a rotary knob from its settings, a geometry worked out for the current size and hover,
 * and a snapshot of the slider's state. ApplySizeRules completes the sizes, Effective picks or
 * blends the normal and hover ones, and the painter then turns values into angles and points
 * through the geometry. DrawComponent runs the passes from back to front, and a caller can replace
 * several of them with callbacks. Ring bands go through DrawArc and centre outlines through
 * DrawOutline. The fill lives in the shared graphics context, so a step that fills or strokes
 * depends on the paint set just before it.
 */
#include "jucecorvanelib/src/widgets/sliders/views/SoftKnobPainter.h"
#include "basictools/common/NumberConversion.h"

#include "jucecorvanelib/src/graphics/ALookAndFeel.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

namespace
{

constexpr float kPi = juce::MathConstants<float>::pi;
constexpr float kTwoPi = juce::MathConstants<float>::twoPi;
/// Half the gap left on each side of the start of a mirrored span.
constexpr float kSpanGap = 0.0125f;

const juce::Colour kUnset(kSoftKnobUnsetColour);

// NaN counts as zero here, so ApplySizeRules replaces such a size instead of carrying it into
// every radius computed from it.
bool IsZero(float value) noexcept
{
    return value == 0.0f || std::isnan(value);
}


juce::Colour WithAlphaFactor(juce::Colour colour, float factor)
{
    // Alpha 200 with factor 0.5 gives 100. A factor of 2 gives 400, which the clamp holds at 255;
    // without it the cast to uint8 would wrap round to a wrong alpha.
    const int alpha = juce::roundToInt(static_cast<float>(colour.getAlpha()) * factor);
    return colour.withAlpha(static_cast<juce::uint8>(std::clamp(alpha, 0, 255)));
}

/// The arc of that radius about the centre, as a new sub-path.
juce::Path CentredArc(const SoftKnobGeometry& geometry, float radius, float from, float to)
{
    juce::Path path;
    // Angles are radians clockwise from the top, the convention PointAt uses too. The last
    // argument starts a new sub-path, so no line is joined to the arc's first point.
    path.addCentredArc(geometry.CentreX(), geometry.CentreY(), radius, radius, 0.0f, from, to, true);
    return path;
}

/// Strokes the path as the stroke type says, at the context's pixel scale.
void StrokeWith(juce::Graphics& g, const juce::Path& path, const juce::PathStrokeType& stroke)
{
    juce::Path outline;
    // The scale factor sets how finely curves are split into segments, so arcs stay smooth on
    // dense displays. It doesn't enlarge the outline, as the context applies its own transform
    // when filling.
    stroke.createStrokedPath(outline, path, {}, g.getInternalContext().getPhysicalPixelScaleFactor());
    g.fillPath(outline);
}

// Mirrors the stops, so one at 0.25 moves to 0.75. Walking from the last stop to the first adds
// positions in rising order and also swaps stops that share a position, which keeps hard colour
// edges the right way round. The copy keeps the end points.
juce::ColourGradient ReversedStops(const juce::ColourGradient& gradient)
{
    juce::ColourGradient reversed = gradient;
    reversed.clearColours();
    for (int i = gradient.getNumColours() - 1; i >= 0; --i)
        reversed.addColour(1.0 - gradient.getColourPosition(i), gradient.getColour(i));
    return reversed;
}

} // namespace

// ---- Settings ------------------------------------------------------------------------------

SoftKnobSettings::SoftKnobSettings()
{
    mCenterOutline.mGradient = true;
    // Enabling a shadow isn't enough to see it: DrawArcShadow still skips one whose colour is
    // transparent or whose pixel radius is below 1.
    mRingInnerShadow.mEnabled = true;
    mRingInnerShadow.mInner = true;
    mRingDropShadow.mEnabled = true;
    mCenterValueDropShadow.mEnabled = true;
}

// Caches whether one of the three centre colours is set. It has to run again after any of them
// changes, because DrawRange reads the stored flag to choose its band thickness.
void SoftKnobSettings::UpdateCenterColoursSet() noexcept
{
    mCenterColoursSet = IsSoftKnobColourSet(mCenterColour) || IsSoftKnobColourSet(mCenterHoverColour) ||
           IsSoftKnobColourSet(mCenterValueColour);
}

// Fills in a missing centre or ring size so that the two add up to 0.94 of the radius. With both
// missing, ring becomes 0.4 and centre 0.54; with ring 0.3 alone, centre becomes 0.64. A pair that
// is fully given is kept, whatever its sum.
void SoftKnobSettings::ApplySizeRules() noexcept
{
    const auto rule = [](float& centre, float& ring) {
        if (IsZero(centre))
        {
            if (IsZero(ring))
            {
                ring = 0.4f;
            }
            centre = 0.94f - ring;
        }
        else if (IsZero(ring))
        {
            ring = 0.94f - centre;
        }
    };
    rule(mCenterSize, mRingThickness);
    // The hover pair is completed by itself: if both sizes are still zero here they become 0.54
    // and 0.4, whatever the normal pair holds.
    rule(mHoverCenterSize, mHoverRingThickness);
}

// ---- Geometry ------------------------------------------------------------------------------

float SoftKnobGeometry::BaseRadius() const noexcept
{
    // The halving is done in whole pixels, so a width of 101 gives 50. The smaller side decides,
    // which keeps the circle inside a component that isn't square.
    return mRadius * static_cast<float>(std::min(mWidth / 2, mHeight / 2));
}

// Limits an angle to the sweep, which starts at -mLeftAngle (the field holds the size of the left
// part) and ends at mAngle. NaN becomes the start angle. The inner max keeps the upper bound from
// falling below the lower one, for which std::clamp is undefined.
float SoftKnobGeometry::ClampAngle(float angle) const noexcept
{
    if (std::isnan(angle))
    {
        return -mLeftAngle;
    }
    return std::clamp(angle, -mLeftAngle, std::max(-mLeftAngle, mAngle));
}

juce::Point<float> SoftKnobGeometry::PointAt(float angle, float radius) const noexcept
{
    // Angle 0 points up and grows clockwise; the cosine is subtracted because y runs downwards.
    // For example, pi/2 gives the point straight to the right of the centre.
    return {CentreX() + radius * std::sin(angle), CentreY() - radius * std::cos(angle)};
}

juce::Rectangle<float> SoftKnobGeometry::Square(float radius) const noexcept
{
    return {CentreX() - radius, CentreY() - radius, 2.0f * radius, 2.0f * radius};
}

bool SoftKnobGeometry::IsFullCircle() const noexcept
{
    constexpr double kPiD = juce::MathConstants<double>::pi;
    // The tolerance is needed because the angles are floats and rarely equal pi exactly. Both
    // halves must reach it, so a knob with one half shorter isn't a full circle.
    return std::abs(static_cast<double>(mAngle) - kPiD) <= 0.001 &&
           std::abs(static_cast<double>(mLeftAngle) - kPiD) <= 0.001;
}

// With animation on, sizes are blended by hoverAmount and `hovered` is ignored: 0.8 and 1.0 at
// 0.25 give 0.85. Without it they switch at once. Hover sizes are taken as they stand, so
// ApplySizeRules has to fill them beforehand. The sweep angles don't change with hover.
SoftKnobGeometry SoftKnobGeometry::Effective(const SoftKnobSettings& settings, int width, int height,
                                             bool hoverAnimation, float hoverAmount, bool hovered)
{
    const auto pick = [&](float normal, float hover) {
        if (hoverAnimation)
        {
            return (1.0f - hoverAmount) * normal + hoverAmount * hover;
        }
        return hovered ? hover : normal;
    };
    SoftKnobGeometry geometry;
    geometry.mWidth = width;
    geometry.mHeight = height;
    geometry.mAngle = settings.mAngle;
    geometry.mLeftAngle = settings.mLeftAngle;
    geometry.mRadius = pick(settings.mRadius, settings.mHoverRadius);
    geometry.mRingThickness = pick(settings.mRingThickness, settings.mHoverRingThickness);
    geometry.mCenterSize = pick(settings.mCenterSize, settings.mHoverCenterSize);
    return geometry;
}

bool SoftKnobGeometry::IsWithinHitRadius(float x, float y, float radius) const noexcept
{
    // Zero, a negative radius and NaN all mean that there is no limit, so every point counts as a
    // hit.
    if (!(radius > 0.0f))
    {
        return true;
    }
    // Rounding the distance down gives almost a pixel of slack at the rim: with a limit of 50
    // pixels, a point 50.9 away still hits.
    const float distance = std::floor(std::hypot(x - CentreX(), y - CentreY()));
    return distance <= radius * std::min(CentreX(), CentreY());
}

juce::Rectangle<float> SoftKnobGeometry::SpanBounds(float value, float size) const noexcept
{
    // The value is limited first, so the square stays on the arc for values out of range. Its
    // centre lies at 80% of the base radius.
    const juce::Point<float> at = PointAt(Theta(ClampUnit(value)), 0.8f * BaseRadius());
    return {at.x - size / 2.0f, at.y - size / 2.0f, size, size};
}

// Returns 1 for the ring and 0 for the centre side or the gap in the sweep. The value 2, for no
// feature parameter, doesn't come from here. There is no outer limit, so a point beyond the ring
// still gives 1.
int SoftKnobGeometry::ZoneAt(float x, float y) const noexcept
{
    const float angle = std::atan2(x - CentreX(), CentreY() - y);
    const float distance = std::hypot(x - CentreX(), y - CentreY());
    const float r0 = BaseRadius();
    // The border between the zones lies midway between the ring's inner edge and the disc's edge.
    // With ring thickness 0.4, centre size 0.54 and a base radius of 100 it is (60 + 54) / 2 = 57
    // pixels.
    const float halfWay = ((1.0f - mRingThickness) * r0 + mCenterSize * r0) / 2.0f;
    return distance >= halfWay && std::abs(angle) <= mAngle + 0.1f ? 1 : 0;
}

// ---- Painter -------------------------------------------------------------------------------

SoftKnobPainter::SoftKnobPainter(juce::Graphics& g, const SoftKnobSettings& settings,
                                 const SoftKnobGeometry& geometry, const SoftKnobPaintState& state)
    : mGraphics(g), mSettings(settings), mGeometry(geometry), mState(state),
      mAddRingSegment([](juce::Path& path, juce::Rectangle<float> square, float from, float to, float inner) {
          // Default band shape, where `inner` is the hole's radius as a proportion of the outer
          // one. DrawArc calls it for bands with square ends; rounded bands are stroked along
          // their centre line and bypass it.
          path.addPieSegment(square, from, to, inner);
      })
{
}

juce::Colour SoftKnobPainter::CentreColour(bool hovered) const
{
    return hovered ? mSettings.mCenterHoverColour : mSettings.mCenterColour;
}

// The disable colour goes on last so that it tints base and overlay together. A fully transparent
// one leaves the colour as it was.
juce::Colour SoftKnobPainter::FeatureColour(juce::Colour base, juce::Colour overlay) const
{
    juce::Colour colour = base.overlaidWith(overlay);
    if (!mState.mEnabled)
    {
        colour = colour.overlaidWith(mState.mDisableColour);
    }
    return colour;
}

void SoftKnobPainter::DrawComponent(const Passes& passes)
{
    const auto backgroundImage = [&] { passes.mBackgroundImage ? passes.mBackgroundImage() : DrawBackgroundImage(); };
    backgroundImage();
    DrawCaps();

    const bool hovered = mState.mHovered;
    const bool enabled = mState.mEnabled;
    // Zone 2 counts as the centre here as well as zone 0; only the ring zone excludes it. The
    // outlines and the shadow below take plain `hovered` instead, so they react to the whole knob,
    // even a disabled one.
    const bool centreHovered = enabled && hovered && mState.mHoverZone != 1;
    const juce::Colour centreColour = CentreColour(hovered);
    const auto shadow = [&] {
        if (passes.mCenterShadow)
        {
            passes.mCenterShadow(hovered, centreColour);
        }
        else
        {
            DrawCenterShadow(hovered);
        }
    };
    // A replacement centre pass takes over the disc, the text and the value indicator together, so
    // a callback that wants to keep one of them has to draw it itself.
    const auto centre = [&] {
        if (passes.mCenter)
        {
            passes.mCenter(centreHovered, enabled);
        }
        else
        {
            DrawCenterDisc(centreHovered);
            DrawCenterText();
            DrawCenterValue(mState.mLearnColour);
        }
    };
    // The shadow and the centre each have their own position setting, so the shadow can lie below
    // the ring while the disc lies above it. When both share a level the shadow goes first; the
    // other way round it would cover the disc.
    const auto layer = [&](int32_t level) {
        if (mSettings.mCenterShadowPosition == level)
        {
            shadow();
        }
        if (mSettings.mCenterPosition == level)
        {
            centre();
        }
    };

    layer(kCenterUnderEverything);
    if (passes.mOutlines)
    {
        passes.mOutlines(hovered, centreColour);
    }
    else
    {
        DrawOutlines(hovered, centreColour);
    }
    layer(kCenterOverOutlines);
    if (passes.mRingBackground)
    {
        passes.mRingBackground();
    }
    else
    {
        DrawRingBackground();
    }
    DrawBorderRing();
    if (mState.mDisplayMode != 2)
    {
        DrawValueSpan();
    }
    DrawHighlightRing();
    layer(kCenterOverOutlinesRing);
}

void SoftKnobPainter::DrawBackgroundImage()
{
    const juce::Image& image = mState.mBackgroundImage;
    if (!image.isValid())
    {
        return;
    }
    // The image is stretched to the component without keeping its proportions. The final false
    // draws the image's own colours rather than using its alpha as a mask for the current fill.
    mGraphics.drawImage(image, 0, 0, mGeometry.mWidth, mGeometry.mHeight, 0, 0, image.getWidth(), image.getHeight(),
                        false);
}

// Draws a short mark at either end of the value range, 0 to 0.016 and 0.984 to 1.
void SoftKnobPainter::DrawCaps()
{
    if (mSettings.mMaxAngleColour.getAlpha() == 0)
    {
        return;
    }
    // The radius factor minus the thickness is 1.15 for any t, so the inner edge of a square-ended
    // mark stays just outside the ring. With t = 0.4 the mark reaches from 1.15 to 1.75 base
    // radii.
    const float t = mGeometry.mRingThickness;
    for (const float start : {0.0f, 0.984f})
        DrawArc({start, 0.016f, mSettings.mMaxAngleColour, 1.5f * t + 1.15f, 1.5f * t, true, 1.0f, 0.0f, false,
                 nullptr, false});
}

void SoftKnobPainter::DrawBorderRing()
{
    if (!mState.mBorder)
    {
        return;
    }
    float width = mState.mBorderThickness;
    // Positive widths below 0.1 are raised to 0.1, while a width of exactly 0 is kept.
    if (width > 0.0f && width < 0.1f)
    {
        width = 0.1f;
    }
    juce::Colour colour;
    // The hover colour applies in every zone but the centre. It replaces the normal colour before
    // the transparency test below, so a knob with a transparent border can still show one on
    // hover.
    if (IsSoftKnobColourSet(mSettings.mBorderHoverColour) && mState.mHovered && mState.mHoverZone != 0 &&
        ReactsToMouse())
    {
        colour = mSettings.mBorderHoverColour;
    }
    else
    {
        colour = mState.mBorderColour;
        if (colour.getAlpha() == 0)
        {
            return;
        }
    }
    DrawArc({0.0f, 1.0f, colour, 1.0f, mGeometry.mRingThickness, false, width, 0.0f, true, nullptr, false});
}

// Draws from the span's origin to the current value with a signed length. At 0.3 a plain knob
// covers 0 to 0.3, a bipolar one starts at 0.5 with length -0.2, and a reversed one starts at 1
// with length -0.7. Bipolar wins over reversed. DrawArc uses the sign to keep a fitted gradient
// starting at the origin.
void SoftKnobPainter::DrawValueSpan()
{
    const juce::Colour colour = mState.mHovered && IsSoftKnobColourSet(mSettings.mRingHoverColour)
                                    ? mSettings.mRingHoverColour
                                    : mState.mCurrentForeground;
    const float v = mState.mValue;
    float start = 0.0f;
    float length = v;
    if (mSettings.mBipolar)
    {
        start = 0.5f;
        length = v - 0.5f;
    }
    else if (mSettings.mReverseRingDrawing)
    {
        start = 1.0f;
        length = v - 1.0f;
    }
    DrawArc({start, length, colour, 1.0f, mGeometry.mRingThickness, true, 1.0f, mSettings.mSpanGlow, true,
             mState.mForegroundGradient ? &mSettings.mRingGradient : nullptr, mSettings.mRingGradientFit});
}

void SoftKnobPainter::DrawHighlightRing()
{
    juce::Colour h = mState.mLearnColour;
    // The hover background lies under the learn colour, so a learn colour with some transparency
    // still lets it through. Over the ring it needs mHoverColorOnRing, and in zone 0 it isn't
    // added.
    if (mState.mEnabled && mState.mHovered &&
        (mState.mHoverZone == 2 || (mState.mHoverZone == 1 && mSettings.mHoverColorOnRing)))
    {
        h = mState.mHoverBackground.overlaidWith(h);
    }
    if (!mState.mEnabled && mState.mDisableColour.getAlpha() > 0)
    {
        h = h.overlaidWith(mState.mDisableColour);
    }
    // When both ring colours are transparent the ring can't be seen, so it gets no highlight
    // either.
    if (h.getAlpha() > 0 && (mState.mForeground.getAlpha() > 0 || mState.mBackground.getAlpha() > 0))
    {
        DrawArc({0.0f, 1.0f, h, 1.0f, mGeometry.mRingThickness, true, 1.0f, 0.0f, true, nullptr, false});
    }
}

void SoftKnobPainter::DrawRingBackground()
{
    const float b0 = mSettings.mBackgroundValueSpanMin;
    const float d = mSettings.mBackgroundValueSpanMax - b0;
    const float o = mSettings.mRingOutlineThickness;
    const float t = mGeometry.mRingThickness;
    const juce::Colour oc = mSettings.mRingOutlineColour;
    // The outline goes down before the background band, which then covers its middle and leaves
    // just the rim. A translucent background lets the outline show through.
    if (o > 0.0f)
    {
        if (mSettings.mRingOutline3D)
        {
            Gradient shade;
            shade.mType = kGradientAngular;
            shade.mX0 = 0.5f;
            shade.mY0 = 0.5f;
            shade.mX1 = 0.5f;
            shade.mY1 = 1.0f;
            // The gradient line points from the centre to the bottom, so position 0 is at the
            // bottom and the top is 0.5. A sweep from -2.4 to 2.4 rad gives p0 = 0.118 and p1 =
            // 0.882. The outline then fades out at about 0.309 and 0.691 and is full at both ends
            // and at the top.
            const float p0 = mGeometry.ThetaClamped(b0) / kTwoPi + 0.5f;
            const float p1 = mGeometry.ThetaClamped(b0 + d) / kTwoPi + 0.5f;
            const float delta = p1 - p0;
            const juce::Colour clear(0x00000000u);
            shade.mStops = {{0.0f, oc},
                            {p0, oc},
                            {p0 + delta / 4.0f, clear},
                            {p0 + delta / 2.0f, oc},
                            {p0 + 3.0f * delta / 4.0f, clear},
                            {p1, oc},
                            {1.0f, oc}};
            // With square ends, the first three quarters reach past the ring's inner edge by o,
            // while the last quarter reaches past its outer edge instead.
            DrawArc({b0, 0.75f * d, oc, 1.0f, t + o, true, 1.0f, 0.0f, true, &shade, false});
            DrawArc({b0 + 0.75f * d, 0.25f * d, oc, 1.0f + o, t + o, true, 1.0f, 0.0f, true, &shade, false});
        }
        else
        {
            // These two bands together cover the ring plus o on both edges. For t = 0.4 and o =
            // 0.05, the first spans 0.55 to 1.0 and the second 0.65 to 1.05, while the background
            // later covers 0.6 to 1.0.
            DrawArc({b0, d, oc, 1.0f, t + o, true, 1.0f, 0.0f, true, nullptr, false});
            DrawArc({b0, d, oc, 1.0f + o, t, true, 1.0f, 0.0f, true, nullptr, false});
        }
    }
    DrawArc({b0, d, mState.mBackground, 1.0f, t, true, 1.0f, 0.0f, true, nullptr, false});
}

// Sets the fill for an arc: the plain colour, a gradient laid over the whole component, or, with
// mFit, one that runs from one end of the arc to the other.
void SoftKnobPainter::SetArcPaint(const SoftKnobArc& arc, float fromAngle, float toAngle, float radius,
                                  bool reversed)
{
    if (arc.mGradient == nullptr)
    {
        mGraphics.setColour(arc.mColour);
        return;
    }
    const juce::Rectangle<float> area(0.0f, 0.0f, static_cast<float>(mGeometry.mWidth),
                                      static_cast<float>(mGeometry.mHeight));
    juce::ColourGradient gradient = arc.mGradient->ToColourGradient(area, arc.mColour);
    const bool angular = arc.mGradient->mType == kGradientAngular;
    if (arc.mFit)
    {
        if (angular)
        {
            gradient.point1 = mGeometry.Centre();
            gradient.point2 = mGeometry.PointAt(fromAngle, radius);
            // Reversing has to come before rescaling. ReversedStops mirrors within the full 0 to 1
            // range, so stops already squeezed into the arc's part of the turn would end up at the
            // far side of the circle. An arc of half a turn rescales by 0.5.
            if (reversed)
            {
                gradient = ReversedStops(gradient);
            }
            RescaleColourStops(gradient, std::abs(toAngle - fromAngle) / kTwoPi);
        }
        else
        {
            gradient.point1 = mGeometry.PointAt(fromAngle, radius);
            gradient.point2 = mGeometry.PointAt(toAngle, radius);
            if (reversed)
            {
                std::swap(gradient.point1, gradient.point2);
            }
        }
    }
    // JUCE's own gradients are linear or radial, so an angular one needs the separate fill type.
    mGraphics.setFillType(angular ? AngularFillType(gradient, area) : juce::FillType(gradient));
}

// Draws one ring band. Start and length are on the value scale, where 0 to 1 is the full sweep,
// and the radius factor scales the base radius. The other ring passes and the feature drawing
// build on this, so a change here reaches nearly everything on the ring.
void SoftKnobPainter::DrawArc(const SoftKnobArc& request)
{
    // Written as a negation so that NaN is refused too; the factor is a divisor further down. The
    // colour's alpha matters even when a gradient is given: a transparent colour draws nothing.
    if (!(request.mRadiusFactor > 0.0f) || request.mColour.getAlpha() == 0)
    {
        return;
    }
    float x = request.mStart;
    float d = request.mLength;
    const bool reversed = d < 0.0f;
    // A negative length becomes a forward range, so start 0.5 with length -0.2 turns into 0.3 to
    // 0.5. The direction is remembered for the gradient alone.
    if (reversed)
    {
        x += d;
        d = -d;
    }
    const bool fullCircle = mGeometry.IsFullCircle();
    // On a full circle an angle past the end simply comes round again, so a wrapping value needs
    // neither clamping nor the second arc drawn at the end of this method.
    const bool unclamped = mState.mValueWrap && fullCircle;
    float from = mGeometry.Theta(x);
    float to = mGeometry.Theta(x + d);
    if (request.mClamp && !unclamped)
    {
        from = mGeometry.ClampAngle(from);
        to = mGeometry.ClampAngle(to);
    }
    // Clamping also collapses an arc that lies wholly outside the sweep, and it is dropped here. A
    // discrete ring goes on, because an empty range can still hold one dot.
    if (!mSettings.mRingDiscrete && from == to)
    {
        return;
    }

    const float r0 = mGeometry.BaseRadius();
    const float radius = r0 * request.mRadiusFactor;
    const juce::Rectangle<float> square = mGeometry.Square(radius);
    // Foreground is recognised by its colour alone, and this decides which shadows apply. An arc
    // painted in another colour, such as the ring's hover colour, is handled as background.
    const bool foreground = request.mColour == mState.mForeground;
    const float q = mState.mHeightRatio;

    if (mSettings.mRingDiscrete)
    {
        SetArcPaint(request, from, to, radius, reversed);
        DrawDiscreteArc(x, x + d, radius);
    }
    else
    {
        const float th = request.mThickness;
        const float k = radius * th;
        // Places the line midway between the band's edges: with radius factor 1 and thickness 0.4
        // it runs at 0.8 of the radius, between 0.6 and 1.0.
        const juce::Path centreLine = CentredArc(mGeometry, radius * (1.0f - th / (2.0f * request.mRadiusFactor)),
                                                 from, to);
        const bool rounded = mSettings.mRingRoundedCorners;
        const float glow = request.mGlow * q;
        SetArcPaint(request, from, to, radius, reversed);
        auto& lookAndFeel = ALookAndFeel::GetInstance();
        if (rounded)
        {
            const juce::PathStrokeType stroke(k, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded);
            if (request.mGlow > 0.0f)
            {
                lookAndFeel.DrawGlowStrokeType(mGraphics, centreLine, glow + k, request.mColour, stroke);
                // The glow is drawn through the same context and may leave its own fill there, so
                // the arc's paint is set again before the band. The other two glow branches do the
                // same.
                SetArcPaint(request, from, to, radius, reversed);
            }
            StrokeWith(mGraphics, centreLine, stroke);
        }
        else
        {
            juce::Path band;
            // Thickness is in base radii, while the segment wants the hole as a proportion of the
            // outer radius. Thickness 0.6 at factor 1.75 gives 0.657, which is an inner edge at
            // 1.15 base radii.
            mAddRingSegment(band, square, from, to, 1.0f - th / request.mRadiusFactor);
            // mFill and mStrokeWidth are read in this square-ended branch only. Without mFill, the
            // band's contour is stroked instead of its area being filled.
            if (request.mFill)
            {
                if (request.mGlow > 0.0f)
                {
                    lookAndFeel.DrawGlowFill(mGraphics, band, glow, request.mColour);
                    SetArcPaint(request, from, to, radius, reversed);
                }
                mGraphics.fillPath(band);
            }
            else
            {
                if (request.mGlow > 0.0f)
                {
                    lookAndFeel.DrawGlowingPath(mGraphics, band, request.mStrokeWidth, glow, request.mColour);
                    SetArcPaint(request, from, to, radius, reversed);
                }
                StrokeWith(mGraphics, band, juce::PathStrokeType(request.mStrokeWidth));
            }
        }
        const auto applies = [foreground](int32_t position) {
            return position == static_cast<int32_t>(ShadowPosition::kAll) ||
                   (position == static_cast<int32_t>(ShadowPosition::kForeground) && foreground) ||
                   (position == static_cast<int32_t>(ShadowPosition::kBackground) && !foreground);
        };
        // Shadows follow the centre line and not the segment shape, so a custom ring segment
        // doesn't change them. They come after the band and thus lie on top of it.
        if (mSettings.mRingInnerShadow.mEnabled && applies(mSettings.mRingInnerShadowPosition))
        {
            DrawArcShadow(mSettings.mRingInnerShadow, centreLine, k, rounded);
        }
        if (mSettings.mRingDropShadow.mEnabled && applies(mSettings.mRingDropShadowPosition))
        {
            DrawArcShadow(mSettings.mRingDropShadow, centreLine, k, rounded);
        }
    }

    // When the sweep has a gap, the part of a wrapping arc that runs over one end is drawn again
    // from the other. Start -0.1 with length 0.3 adds 0.9 to 1.0; start 0.9 with length 0.3 adds
    // 0.2 back to 0. The extra piece is plainly filled, without glow or gradient.
    if (mState.mValueWrap && !fullCircle)
    {
        if (x < 0.0f)
        {
            DrawArc({x + 1.0f, -x, request.mColour, request.mRadiusFactor, request.mThickness, true, 1.0f, 0.0f, true,
                     nullptr, false});
        }
        else if (x + d > 1.0f)
        {
            DrawArc({x + d - 1.0f, 1.0f - x - d, request.mColour, request.mRadiusFactor, request.mThickness, true,
                     1.0f, 0.0f, true, nullptr, false});
        }
    }
}

// Adds one dot for each grid value inside the range and fills them with the paint that the caller
// has already set.
void SoftKnobPainter::DrawDiscreteArc(float start, float end, float radius)
{
    // A setting of 0 takes the number of dots from the slider's item count.
    const int count = mSettings.mRingDiscreteNbValues != 0 ? mSettings.mRingDiscreteNbValues : mState.mItemCount;
    // No grid without a dot position: a count below 1 draws nothing.
    if (count < 1)
    {
        return;
    }
    // Five values give a step of 0.25, so a range of 0.3 to 0.8 shows the dots at 0.5 and 0.75. A
    // count of 1 is handled apart to avoid dividing by zero, and its grid is the two ends 0 and 1.
    const float step = count == 1 ? 1.0f : 1.0f / static_cast<float>(count - 1);
    const int last = std::max(count - 1, 1);
    const float diameter = mState.mHeightRatio * mSettings.mRingDiscreteValuesRadius;
    // Grid values inside the range only, with a margin for the rounding of k * step.
    constexpr float kMargin = 1.0e-5f;
    juce::Path dots;
    for (int k = 0; k <= last; ++k)
    {
        const float y = static_cast<float>(k) * step;
        if (y > end + kMargin)
        {
            // Grid values rise with k, so nothing after this one can be in range.
            break;
        }
        if (y < start - kMargin)
        {
            continue;
        }
        // Dots are centred on the arc's outer radius, not on the middle of the band.
        const juce::Point<float> centre = mGeometry.PointAt(mGeometry.Theta(y), radius);
        dots.addEllipse(centre.x - diameter * 0.5f, centre.y - diameter * 0.5f, diameter, diameter);
    }
    mGraphics.fillPath(dots);
}

void SoftKnobPainter::DrawArcShadow(const ShadowEffect& shadow, const juce::Path& path, float thickness, bool rounded)
{
    if (!shadow.mEnabled || shadow.mColour.getAlpha() == 0 || shadow.GetPixelRadius(mState.mScale) < 1)
    {
        return;
    }
    // The shadow needs an area, so the line is widened again into a band, with the same kind of
    // ends as the visible stroke.
    juce::Path outline;
    juce::PathStrokeType(thickness, juce::PathStrokeType::mitered,
                         rounded ? juce::PathStrokeType::rounded : juce::PathStrokeType::butt)
        .createStrokedPath(outline, path, {}, 1.0f);
    shadow.DrawForPath(mGraphics, outline, mState.mScale);
}

void SoftKnobPainter::DrawCenterDisc(bool centreHovered)
{
    const juce::Colour k = centreHovered ? mSettings.mCenterHoverColour : mSettings.mCenterColour;
    if (k.getAlpha() == 0)
    {
        const auto& stops = mSettings.mCenterGradient.mStops;
        // A transparent disc is still drawn when its gradient has at least one visible stop. An
        // empty stop list counts as clear, as all_of is true for it. Returning here also skips the
        // noise and the disc's own outline.
        const bool clearStops = std::all_of(stops.begin(), stops.end(),
                                            [](const GradientStop& stop) { return stop.mColour.getAlpha() == 0; });
        if (!mSettings.mCenterGradientOn || clearStops)
        {
            return;
        }
    }
    juce::Colour f = k.overlaidWith(mState.mLearnColour);
    if (!mState.mEnabled && mState.mDisableColour.getAlpha() > 0)
    {
        f = f.overlaidWith(mState.mDisableColour);
    }

    const float r = mGeometry.mCenterSize * mGeometry.BaseRadius();
    const juce::Rectangle<float> square = mGeometry.Square(r);
    if (mSettings.mCenterGradientOn)
    {
        mGraphics.setFillType(mSettings.mCenterGradient.ToFillType(square, f));
    }
    else
    {
        mGraphics.setColour(f);
    }
    juce::Path disc;
    disc.addEllipse(square);
    mGraphics.fillPath(disc);

    if (mSettings.mNoise && mState.mNoiseImage.isValid())
    {
        // The saved state confines the clip and the opacity to this block. Otherwise the outline
        // below, which straddles the disc's edge, would lose its outer half.
        const juce::Graphics::ScopedSaveState saved(mGraphics);
        mGraphics.reduceClipRegion(disc);
        mGraphics.setOpacity(mSettings.mNoiseAlpha);
        const juce::Rectangle<float> bounds = disc.getBounds();
        const int x0 = juce::roundToInt(bounds.getX());
        const int x1 = juce::roundToInt(bounds.getRight());
        const int y0 = juce::roundToInt(bounds.getY());
        const int y1 = juce::roundToInt(bounds.getBottom());
        const int w = x1 - x0;
        const int h = y1 - y0;
        const juce::Image& noise = mState.mNoiseImage;
        // Noise at least as large as the disc is cropped and drawn at its own size. Along a side
        // where it is smaller, all of it is used and stretched to fit.
        mGraphics.drawImage(noise, x0, y0, w, h, 0, 0, std::min(w, noise.getWidth()), std::min(h, noise.getHeight()));
        mGraphics.setOpacity(1.0f);
    }
    if (mSettings.mCenterOutline.mWidth > 0.0f)
    {
        // The tinted colour f is passed on, so outline shades derived from it follow the learn and
        // disable colours too.
        DrawOutline(mSettings.mCenterOutline, mSettings.mCenterOutline.mWidth, f, centreHovered);
    }
}

void SoftKnobPainter::DrawCenterText()
{
    if (!mSettings.mCenterTextDisplay)
    {
        return;
    }
    const float w = static_cast<float>(mGeometry.mWidth);
    const float h = static_cast<float>(mGeometry.mHeight);
    // A negative size means that the text is as high as the component is wide; other sizes are
    // multiplied by the scale.
    const float e = mSettings.mCenterTextSize < 0.0f ? w : mState.mScale * mSettings.mCenterTextSize;
    const juce::Graphics::ScopedSaveState saved(mGraphics);
    mGraphics.setFont(mState.mCenterTextFont.withHeight(e));
    mGraphics.setColour(mSettings.mCenterTextColour);
    const std::string& text = mSettings.mCenterTextDisplayValue ? mState.mValueText : mSettings.mCenterText;
    if (mSettings.mCenterTextAutoRotate)
    {
        // The text turns about the knob's centre with the value, and the clamped angle stops it at
        // the ends of the sweep. The saved state above undoes the rotation afterwards.
        mGraphics.addTransform(juce::AffineTransform::rotation(mGeometry.ThetaClamped(mState.mValue),
                                                               mGeometry.CentreX(), mGeometry.CentreY()));
    }
    mGraphics.drawText(Utf8ToJuce(text), juce::Rectangle<float>(0.0f, (h - e) / 2.0f, w, e),
                       juce::Justification::centred, false);
}

void SoftKnobPainter::DrawCenterValue(juce::Colour learnColour)
{
    if (!IsSoftKnobColourSet(mSettings.mCenterValueColour))
    {
        return;
    }
    const float y = mState.mMainValue;
    const float angle = mGeometry.Theta(y);
    // The indicator is measured against 1.05 times the disc's radius, so one that starts at 0
    // sticks out slightly over the disc's edge.
    const float length = 1.05f * mGeometry.mCenterSize * mGeometry.BaseRadius();

    // The colour is the plain indicator colour at 0.5 and moves towards the max or min colour on
    // either side. At 0.75 it is halfway to max, at 0.25 halfway to min, and the ends reach those
    // colours fully.
    juce::Colour u = y >= 0.5f ? mSettings.mCenterValueColour.interpolatedWith(mSettings.mCenterValueMaxColour,
                                                                                2.0f * y - 1.0f)
                               : mSettings.mCenterValueColour.interpolatedWith(mSettings.mCenterValueMinColour,
                                                                                1.0f - 2.0f * y);
    u = u.overlaidWith(learnColour);
    u = u.overlaidWith(mState.mEnabled ? kUnset : mState.mDisableColour);
    mGraphics.setColour(u);

    const float js = mSettings.mCenterValueStart;
    const float jw = mSettings.mCenterValueWidth;
    // Start and width are measured inwards from the outer end: 0.1 and 0.4 draw the needle from
    // 0.9 down to 0.5 of the length.
    const juce::Line<float> needle(mGeometry.PointAt(angle, (1.0f - js) * length),
                                   mGeometry.PointAt(angle, (1.0f - js - jw) * length));
    if (mSettings.mCenterValueDisplayAsIcon)
    {
        // Unlike the needle's start, the icon's position is measured outwards from the knob's
        // centre.
        const juce::Point<float> at = mGeometry.PointAt(angle, mSettings.mCenterValueIconPosition * length);
        const float z = mSettings.mCenterValueIconSize < 0.0f ? static_cast<float>(mGeometry.mWidth)
                                                              : mState.mScale * mSettings.mCenterValueIconSize;
        const juce::Graphics::ScopedSaveState saved(mGraphics);
        mGraphics.setFont(mState.mIconFont.withPointHeight(z));
        mGraphics.setColour(mSettings.mCenterValueIconColour);
        // The icon turns about its own middle, since its place on the circle is already worked
        // out. Turning it about the knob's centre would apply the angle twice.
        mGraphics.addTransform(juce::AffineTransform::rotation(mGeometry.ThetaClamped(y), at.x, at.y));
        mGraphics.drawText(Utf8ToJuce(mSettings.mCenterValueIconText),
                           juce::Rectangle<float>(at.x - z / 2.0f, at.y - z / 2.0f, z, z),
                           juce::Justification::centred, false);
        return;
    }
    const float thickness = mSettings.mCenterValueThickness * length;
    juce::Path line;
    line.startNewSubPath(needle.getStart());
    line.lineTo(needle.getEnd());
    StrokeWith(mGraphics, line,
               juce::PathStrokeType(thickness, juce::PathStrokeType::mitered,
                                    mSettings.mRoundedCenterValue ? juce::PathStrokeType::rounded
                                                                  : juce::PathStrokeType::butt));
    if (mSettings.mCenterValueDropShadow.mEnabled)
    {
        DrawArcShadow(mSettings.mCenterValueDropShadow, line, thickness, mSettings.mRoundedCenterValue);
    }
}

// The strokes share one circle, so their widths are summed and the widest goes first. Own 0.02,
// outer 0.03 and extra 0.05 give strokes of 0.10 and 0.05 here, each partly covered by the next.
// The disc draws its own outline itself, in DrawCenterDisc.
void SoftKnobPainter::DrawOutlines(bool hovered, juce::Colour centreColour)
{
    const float own = mSettings.mCenterOutline.mWidth;
    const float outer = mSettings.mCenterOuterOutline.mWidth;
    if (mSettings.mCenterExtraOutline.mWidth > 0.0f)
    {
        DrawOutline(mSettings.mCenterExtraOutline, mSettings.mCenterExtraOutline.mWidth + outer + own, centreColour,
                    hovered);
    }
    if (outer > 0.0f)
    {
        DrawOutline(mSettings.mCenterOuterOutline, outer + own, centreColour, hovered);
    }
}

void SoftKnobPainter::DrawOutline(const SoftKnobOutline& outline, float widthFactor, juce::Colour baseColour,
                                  bool hovered)
{
    const float r = mGeometry.mCenterSize * mGeometry.BaseRadius();
    if (outline.mGradient)
    {
        const float k = outline.mContrast;
        const auto channel = [](juce::uint8 value, auto shade) { return static_cast<juce::uint8>(shade(value)); };
        const auto lighter = [&](juce::Colour c) {
            // Moves a channel towards 255: with k = 1, 155 becomes 205. A contrast of 0 changes
            // nothing, and positive ones stay within 0 to 255.
            const auto up = [k](juce::uint8 x) { return static_cast<int>(255.0f - (255.0f - x) / (1.0f + k)); };
            return juce::Colour(channel(c.getRed(), up), channel(c.getGreen(), up), channel(c.getBlue(), up),
                                c.getAlpha());
        };
        const auto darker = [&](juce::Colour c) {
            // The counterpart divides towards 0, so with k = 1, 155 becomes 77.
            const auto down = [k](juce::uint8 x) { return static_cast<int>(x / (1.0f + k)); };
            return juce::Colour(channel(c.getRed(), down), channel(c.getGreen(), down), channel(c.getBlue(), down),
                                c.getAlpha());
        };
        const juce::Colour start = IsSoftKnobColourSet(outline.mStartColour) ? outline.mStartColour : lighter(baseColour);
        const juce::Colour end = IsSoftKnobColourSet(outline.mEndColour) ? outline.mEndColour : darker(baseColour);
        const float y = outline.mFollowValue ? mState.mMainValue : 0.5f;
        // mGradientAngle counts in units of pi, so 0.5 turns the light by a quarter turn. The
        // start colour sits on the rim in this direction and the end colour opposite.
        const float direction = mGeometry.ThetaClamped(y) + outline.mGradientAngle * kPi;
        mGraphics.setGradientFill(juce::ColourGradient(end, mGeometry.PointAt(direction + kPi, r), start,
                                                       mGeometry.PointAt(direction, r), false));
    }
    else
    {
        mGraphics.setColour(hovered ? outline.mHoverColour : outline.mColour);
    }
    // The width is a proportion of the disc's radius, and the stroke is centred on the edge, so
    // half of it falls outside the disc.
    mGraphics.drawEllipse(mGeometry.Square(r), widthFactor * r);
}

void SoftKnobPainter::DrawCenterShadow(bool hovered)
{
    // With the general shadow switched off, the hover setting alone can still bring it up while
    // the pointer is on the knob.
    if (!(mSettings.mCenterShadow || (hovered && mSettings.mCenterHoverShadow)))
    {
        return;
    }
    const float s = mState.mScale;
    const int ox = static_cast<int>(std::round(s * mSettings.mShadowOffsetXFactor));
    const int oy = static_cast<int>(std::round(s * mSettings.mShadowOffsetYFactor));
    // The radius sizes the shadow's mask image and its blur passes, so a huge XML size is capped.
    const int radius = mSettings.mCenterShadowSize > 0.0f
                           ? static_cast<int>(std::min(s * mSettings.mCenterShadowSize, kMaxShadowPixels))
                           : std::max(1, (ox + oy) / 2);
    const float r = mGeometry.mCenterSize * mGeometry.BaseRadius();
    juce::Path disc;
    disc.addEllipse(mGeometry.Square(r));
    // The lower clamp is needed because a size below one pixel is cut to 0, and JUCE expects a
    // shadow radius above 0. Without a size, the radius is the mean of the offsets: 3 and 5 give
    // 4.
    const juce::DropShadow shadow(hovered ? mSettings.mShadowHoverColour : mSettings.mShadowColour,
                                  std::clamp(radius, 1, static_cast<int>(kMaxShadowPixels)), {ox, oy});
    shadow.drawForPath(mGraphics, disc);
}

// ---- Feature drawing -----------------------------------------------------------------------

void SoftKnobPainter::DrawSpan(float start, float span, juce::Colour base, juce::Colour overlay, bool mirrored)
{
    const juce::Colour colour = FeatureColour(base, overlay);
    const float glow =
        mState.mHoverZone == 1 && ReactsToMouse() ? mSettings.mSpanHoverGlow : mSettings.mSpanGlow;
    // An empty or NaN span skips the arcs, but the span outline below is still drawn.
    if (span != 0.0f && !std::isnan(span))
    {
        const float t = mGeometry.mRingThickness;
        const float ti = mSettings.mInnerRingThickness;
        // Centres the inner band within the ring. With ring 0.4 and inner thickness 0.2 the factor
        // is 0.9, so the band fills 0.7 to 0.9 inside the ring's 0.6 to 1.0.
        const float rf = 1.0f - (t - ti) / 2.0f;
        const auto arc = [&](float from, float length, juce::Colour c) {
            DrawArc({from, length, c, rf, ti, true, 1.0f, glow, true, nullptr, false});
        };
        if (!mirrored)
        {
            arc(start, span, colour);
        }
        else
        {
            const bool up = span > 0.0f;
            // Each side starts a gap away from the origin and is shortened by that gap. Start 0.5
            // with span 0.2 draws 0.5125 to 0.7 and, fainter, 0.4875 to 0.3. The minimum of 0.01
            // keeps very small spans visible.
            const float d = up ? std::max(span - kSpanGap, 0.01f) : std::min(span + kSpanGap, -0.01f);
            arc(up ? start + kSpanGap : start - kSpanGap, d, colour);
            arc(up ? start - kSpanGap : start + kSpanGap, -d, WithAlphaFactor(colour, mSettings.mBipolarSideOpacity));
        }
    }
    if (mSettings.mShowSpanOutline)
    {
        // The outline leaves the same gap around the start. The tests drop a side that is shorter
        // than the gap, which would otherwise run backwards.
        if (start > kSpanGap)
        {
            DrawSpanOutline(colour, 0.0f, start - kSpanGap, glow);
        }
        if (start < 1.0f - kSpanGap)
        {
            DrawSpanOutline(colour, start + kSpanGap, 1.0f, glow);
        }
    }
}

void SoftKnobPainter::DrawSpanOutline(juce::Colour colour, float from, float to, float glow)
{
    mGraphics.setColour(colour);
    const juce::Path path = CentredArc(mGeometry, mGeometry.CentreLineRadius(), mGeometry.ThetaClamped(from),
                                       mGeometry.ThetaClamped(to));
    if (glow > 0.0f)
    {
        ALookAndFeel::GetInstance().DrawGlowingPath(mGraphics, path, 1.0f, glow * mState.mHeightRatio, colour);
    }
    else
    {
        StrokeWith(mGraphics, path, juce::PathStrokeType(1.0f));
    }
}

void SoftKnobPainter::DrawRange(float from, float to, juce::Colour base, juce::Colour overlay, bool endMarks,
                                bool hovered)
{
    // A range whose ends are equal passes this test: DrawArc drops its empty band, but the end
    // marks can still show.
    if (from > to)
    {
        return;
    }
    const juce::Colour colour = FeatureColour(base, overlay);
    const float t = mGeometry.mRingThickness;
    const float r0 = mGeometry.BaseRadius();
    if (hovered)
    {
        // The halo's outer edge is held at the component's half size, which is 1 / mRadius in base
        // radii. With t = 0.2 and mRadius = 0.8 it is 1.25 rather than 1.4.
        const float outer = std::min(2.0f * t + 1.0f, 1.0f / mGeometry.mRadius);
        const float inner = 1.0f - 2.0f * t;
        // DrawArc multiplies the glow by the height ratio, so it is divided out here to get a glow
        // as wide as the halo in pixels. The test avoids dividing by zero. The arc itself has no
        // thickness; the glow does the painting.
        const float glow = mState.mHeightRatio > 0.0f ? (outer - inner) * r0 / mState.mHeightRatio : 0.0f;
        DrawArc({from, to - from, WithAlphaFactor(colour, 0.5f), (inner + outer) / 2.0f, 0.0f, true, 0.0f, glow, true,
                 nullptr, false});
    }
    // With centre colours set, the band takes half of the space between ring and disc: t = 0.3 and
    // centre size 0.5 give 0.1. Otherwise it is half as thick as the ring.
    const float b = mSettings.mCenterColoursSet ? (1.0f - t - mGeometry.mCenterSize) / 2.0f : t / 2.0f;
    DrawArc({from, to - from, colour, 1.0f - t - 0.02f, b, true, 1.0f, 0.0f, true, nullptr, false});
    // The marks start at 1.1 base radii, outside the ring, so they need a radius below 1. They
    // aren't clamped, which keeps a mark at 0 or 1 at its full width.
    if (endMarks && mSettings.mRadius < 1.0f)
    {
        const float b2 = 1.5f * b;
        for (const float at : {from, to})
        {
            DrawArc({at - 0.01f, 0.02f, colour, 1.1f + b2, b2, true, 1.0f, 0.0f, false, nullptr, false});
        }
    }
}

juce::Path SoftKnobPainter::GetMarkerPath(const SoftKnobSettings& settings, const SoftKnobGeometry& geometry,
                                          float value)
{
    // The marker's width is in value units, so 0.02 at 0.5 covers 0.49 to 0.51. Clamping cuts it
    // at the ends, where a marker at 0 keeps just its upper half.
    const float half = settings.mValueMarkerWidth / 2.0f;
    return CentredArc(geometry, geometry.CentreLineRadius(), geometry.ThetaClamped(value - half),
                      geometry.ThetaClamped(value + half));
}

void SoftKnobPainter::DrawMarker(float value, juce::Colour base, juce::Colour overlay)
{
    mGraphics.setColour(FeatureColour(base, overlay));
    const bool rounded = mSettings.mValueMarkerRounded;
    // A stroke as wide as the ring makes the short arc fill the ring from edge to edge. Rounded
    // caps lengthen it beyond the marker's own width.
    StrokeWith(mGraphics, GetMarkerPath(mSettings, mGeometry, value),
               juce::PathStrokeType(mGeometry.RingPixels(),
                                    rounded ? juce::PathStrokeType::curved : juce::PathStrokeType::mitered,
                                    rounded ? juce::PathStrokeType::rounded : juce::PathStrokeType::butt));
}

void SoftKnobPainter::DrawFeedbackRange(const FeedbackRecord& record, juce::Colour colour)
{
    const float low = record.mLow;
    const float high = record.mHigh;
    const float value = record.mValue;
    // The negated test also refuses a record with NaN as low or high.
    if (!(high >= low))
    {
        return;
    }
    const float thetaLow = mGeometry.ThetaClamped(low);
    const float thetaValue = mGeometry.ThetaClamped(value);
    const float thetaHigh = mGeometry.ThetaClamped(high);
    // The ages scale the alpha at the two ends, so the colour is full at the current value and
    // fades towards a limit with a low age.
    const juce::Colour lowColour = WithAlphaFactor(colour, record.mLowAge);
    const juce::Colour highColour = WithAlphaFactor(colour, record.mHighAge);
    juce::ColourGradient gradient(lowColour, mGeometry.Centre(), highColour,
                                  mGeometry.PointAt(thetaLow, mGeometry.BaseRadius()), false);
    // Stops are fractions of a whole turn counted from the low end. Angles of -2.4, 0 and 1.2 for
    // low, value and high give 0.382 and 0.573. ClampUnit keeps a value below the low end from
    // producing a negative position.
    gradient.addColour(ClampUnit((thetaValue - thetaLow) / kTwoPi), colour);
    gradient.addColour(ClampUnit((thetaHigh - thetaLow) / kTwoPi), highColour);
    const juce::Rectangle<float> area(0.0f, 0.0f, static_cast<float>(mGeometry.mWidth),
                                      static_cast<float>(mGeometry.mHeight));
    mGraphics.setFillType(AngularFillType(gradient, area));
    StrokeWith(mGraphics, CentredArc(mGeometry, mGeometry.CentreLineRadius(), thetaLow, thetaHigh),
               juce::PathStrokeType(mGeometry.RingPixels()));
}

juce::Rectangle<int> SoftKnobPainter::GetRangeArcBounds(const SoftKnobGeometry& geometry, const FeedbackRecord& record)
{
    const float low = record.mLow;
    const float high = record.mHigh;
    const float rc = geometry.CentreLineRadius();
    const juce::Point<float> p0 = geometry.PointAt(geometry.Theta(ClampUnit(low)), rc);
    const juce::Point<float> p1 = geometry.PointAt(geometry.Theta(ClampUnit(high)), rc);
    juce::Rectangle<float> box(std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::abs(p0.x - p1.x),
                               std::abs(p0.y - p1.y));
    const float a = geometry.mAngle;
    const float l = geometry.mLeftAngle;
    const float halfPi = kPi / 2.0f;
    // The end points alone don't bound an arc that bulges past them, so the circle's left, top and
    // right points are added when they lie inside the range.
    for (const float angle : {-halfPi, 0.0f, halfPi})
    {
        // Turns the angle back into a value. With 2.4 rad on both sides, the top is 0.5 and the
        // left point is (2.4 - 1.571) / 4.8 = 0.173.
        const float v = (l + angle) / (a + l);
        if (v > low && v < high)
        {
            const juce::Point<float> at = geometry.PointAt(angle, rc);
            const juce::Rectangle<float> dot(at.x, at.y, 1.0f, 1.0f);
            box = box.isEmpty() ? dot : box.getUnion(dot);
        }
    }
    // The box so far follows the centre line, so it grows by half the ring's width to hold the
    // stroke, plus 3 pixels of margin.
    const float grow = geometry.RingPixels() / 2.0f + 3.0f;
    return box.expanded(grow).getSmallestIntegerContainer();
}

} // namespace Corvane::JuceCorvaneLib
