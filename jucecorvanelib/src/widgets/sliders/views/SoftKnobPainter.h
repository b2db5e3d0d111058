#pragma once

// The drawing of the code-drawn knob, apart from the slider it belongs to: its settings, the
// knob geometry of one paint, what the paint reads of the slider and the component, and the
// painter that turns them into pixels. SoftKnob fills these from its slider and XML; the
// painter alone can be driven on an image.
//
// Angles are radians from 12 o'clock, clockwise positive. A normalised value v lies at
// theta(v) = (angle + left-angle) * v - left-angle.

#include "jucecorvanelib/src/graphics/Gradient.h"
#include "jucecorvanelib/src/graphics/ShadowEffect.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/widgets/sliders/ISlider.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace Corvane::JuceCorvaneLib
{

/// The colour that stands for "not set" among the knob's colours.
inline constexpr juce::uint32 kSoftKnobUnsetColour = 0x00FFFFFFu;
/// True when the colour differs from the not-set colour.
inline bool IsSoftKnobColourSet(juce::Colour colour) noexcept
{
    return colour.getARGB() != kSoftKnobUnsetColour;
}

/// Which arcs a ring shadow is drawn for.
enum class ShadowPosition : int32_t
{
    kAll = 0,
    kForeground = 1,
    kBackground = 2,
};

/// Layers of the centre disc and of its shadow.
inline constexpr int32_t kCenterUnderEverything = 0;
inline constexpr int32_t kCenterOverOutlines = 1;
inline constexpr int32_t kCenterOverOutlinesRing = 2;

/// Where the knob's configuration errors say they come from.
inline constexpr const char* kSoftKnobLocation = "jucecorvanelib/src/widgets/sliders/views/SoftKnob";

/// "under-everything" 0, "over-outlines" 1, "over-outlines-ring" 2; anything else throws
/// CException "<element>: unknown <attribute> : '<text>'".
int32_t ParseCenterPosition(std::string_view text, const std::string& elementName,
                            std::string_view attribute = "center-position");
/// "all" 0, "foreground" 1, "background" 2; anything else throws
/// CException "<element>: unknown ring shadow position : '<text>'".
int32_t ParseRingShadowPosition(std::string_view text, const std::string& elementName);

/// The default extent of the sweep on each side of 12 o'clock (153 degrees).
inline constexpr float kSoftKnobDefaultAngle = 2.670354f;

/// One outline ring around the centre disc.
struct SoftKnobOutline
{
    float mWidth = 0.0f; ///< fraction of the disc radius; 0 = none
    float mContrast = 0.1f;
    bool mGradient = false;
    bool mFollowValue = false;
    float mGradientSize = 1.0f; ///< stored only
    float mGradientAngle = 0.0f; ///< half turns
    juce::Colour mStartColour = juce::Colour(kSoftKnobUnsetColour);
    juce::Colour mEndColour = juce::Colour(kSoftKnobUnsetColour);
    juce::Colour mColour = juce::Colour(kSoftKnobUnsetColour);
    juce::Colour mHoverColour = juce::Colour(kSoftKnobUnsetColour);
};

/// The knob's settings, with their defaults before any XML is read.
struct SoftKnobSettings
{
    SoftKnobSettings();

    float mAngle = kSoftKnobDefaultAngle;
    float mLeftAngle = kSoftKnobDefaultAngle;
    float mRadius = 1.0f;
    float mHoverRadius = 1.0f;
    float mRingThickness = 0.4f;
    float mHoverRingThickness = 0.4f;
    Gradient mRingGradient;
    bool mRingGradientFit = true;
    bool mRingRoundedCorners = false;
    bool mRingDiscrete = false;
    int32_t mRingDiscreteNbValues = 0;
    float mRingDiscreteValuesRadius = 10.0f;
    float mRingOutlineThickness = 0.0f;
    bool mRingOutline3D = false;
    juce::Colour mRingOutlineColour = juce::Colour(0xFF808080u);
    juce::Colour mRingHoverColour = juce::Colour(kSoftKnobUnsetColour);
    float mInnerRingThickness = 0.133f;
    bool mBipolar = false;
    bool mReverseRingDrawing = false;
    bool mShowSpanOutline = false;
    float mSpanGlow = 0.0f;
    float mSpanHoverGlow = 0.0f;
    float mValueMarkerWidth = 0.03f;
    bool mValueMarkerRounded = false;
    float mBackgroundValueSpanMin = 0.0f;
    float mBackgroundValueSpanMax = 1.0f;

    juce::Colour mCenterColour = juce::Colour(kSoftKnobUnsetColour);
    bool mCenterGradientOn = false;
    Gradient mCenterGradient;
    juce::Colour mCenterHoverColour = juce::Colour(kSoftKnobUnsetColour);
    juce::Colour mCenterValueColour = juce::Colour(kSoftKnobUnsetColour);
    juce::Colour mCenterValueMinColour = juce::Colour(kSoftKnobUnsetColour);
    juce::Colour mCenterValueMaxColour = juce::Colour(kSoftKnobUnsetColour);
    float mCenterValueThickness = 0.2f;
    float mCenterValueWidth = 0.6f;
    float mCenterValueStart = 0.0f;
    bool mCenterTextDisplay = false;
    bool mCenterTextDisplayValue = false;
    bool mCenterTextValueUnitDisplay = false;
    bool mCenterTextValueDisplayMapping = true;
    bool mCenterTextAutoRotate = false;
    float mCenterTextSize = 20.0f;
    juce::Colour mCenterTextColour = juce::Colour(0xFFFFFFFFu);
    std::string mCenterText;
    bool mCenterValueDisplayAsIcon = false;
    juce::Colour mCenterValueIconColour = juce::Colour(kSoftKnobUnsetColour);
    std::string mCenterValueIconText;
    float mCenterValueIconSize = 20.0f;
    float mCenterValueIconPosition = 1.0f;
    float mHittestRadius = 0.0f;
    bool mRoundedCenterValue = false;
    float mCenterSize = 0.0f;
    float mHoverCenterSize = 0.0f;
    SoftKnobOutline mCenterOutline;      ///< gradient on by default
    SoftKnobOutline mCenterOuterOutline;
    SoftKnobOutline mCenterExtraOutline;
    bool mCenterShadow = false;
    bool mCenterHoverShadow = false;
    int32_t mCenterShadowPosition = kCenterUnderEverything;
    int32_t mCenterPosition = kCenterOverOutlinesRing;
    juce::Colour mShadowColour = juce::Colour(0x90000000u);
    float mShadowOffsetXFactor = 4.0f;
    float mShadowOffsetYFactor = 4.0f;
    float mCenterShadowSize = 0.0f;
    juce::Colour mShadowHoverColour = juce::Colour(0x90000000u);
    juce::Colour mBorderHoverColour = juce::Colour(kSoftKnobUnsetColour);
    bool mHoverColorOnRing = true;
    juce::Colour mMaxAngleColour = juce::Colour(kSoftKnobUnsetColour);
    float mBipolarSideOpacity = 1.0f;
    bool mNoise = false;
    float mNoiseAlpha = 1.0f;
    bool mFeaturesInterceptCenter = false;
    int32_t mRingInnerShadowPosition = static_cast<int32_t>(ShadowPosition::kAll);
    int32_t mRingDropShadowPosition = static_cast<int32_t>(ShadowPosition::kAll);
    ShadowEffect mRingInnerShadow;
    ShadowEffect mRingDropShadow;
    ShadowEffect mCenterValueDropShadow;
    std::string mNoiseTexture;                   ///< image name; empty without noise
    std::string mCenterTextFont = "Corvane.ttf"; ///< font name

    /// Reads the attributes (element, then style) in their fixed order with their checks;
    /// errors throw CException led by the element's name. Members read before a failing check
    /// keep their new values.
    void ReadFromXML(const XmlNode* node, const XmlNode* style, const BasicShared& shared);
    /// A centre colour was set when last looked (UpdateCenterColoursSet); only then are hover
    /// zones tracked.
    bool mCenterColoursSet = false;
    /// mCenterColoursSet := "center-color", "center-hover-color" or "center-value-color" is set.
    void UpdateCenterColoursSet() noexcept;
    /// The derived sizes: a zero centre size or ring thickness is made to fill 0.94 of the radius.
    void ApplySizeRules() noexcept;
};

/// The knob geometry of one paint. Sizes are those in effect (hover blended in).
struct SoftKnobGeometry
{
    int mWidth = 0;
    int mHeight = 0;
    float mAngle = kSoftKnobDefaultAngle;     ///< a, the extent right of 12 o'clock
    float mLeftAngle = kSoftKnobDefaultAngle; ///< l, the extent left of it
    float mRadius = 1.0f;                     ///< radius factor
    float mRingThickness = 0.4f;              ///< fraction of R0
    float mCenterSize = 0.54f;                ///< fraction of R0

    float CentreX() const noexcept { return static_cast<float>(mWidth) * 0.5f; }
    float CentreY() const noexcept { return static_cast<float>(mHeight) * 0.5f; }
    juce::Point<float> Centre() const noexcept { return {CentreX(), CentreY()}; }
    /// R0: the radius factor times the smaller integer half side.
    float BaseRadius() const noexcept;
    /// rc: the radius of the ring's centre line.
    float CentreLineRadius() const noexcept { return BaseRadius() * (1.0f - mRingThickness * 0.5f); }
    /// T: the ring thickness in pixels.
    float RingPixels() const noexcept { return mRingThickness * BaseRadius(); }
    /// theta(v), not clamped.
    float Theta(float value) const noexcept { return (mAngle + mLeftAngle) * value - mLeftAngle; }
    /// An angle clamped to [-l, a]; NaN gives -l.
    float ClampAngle(float angle) const noexcept;
    /// theta(v) clamped.
    float ThetaClamped(float value) const noexcept { return ClampAngle(Theta(value)); }
    /// The point at that angle and radius.
    juce::Point<float> PointAt(float angle, float radius) const noexcept;
    /// The square of the circle of that radius about the centre.
    juce::Rectangle<float> Square(float radius) const noexcept;
    /// Both extents within 0.001 of pi.
    bool IsFullCircle() const noexcept;

    /// The geometry in effect for a component of that size: with the hover animation the
    /// hover sizes are blended in by `hoverAmount`, otherwise taken while `hovered`.
    static SoftKnobGeometry Effective(const SoftKnobSettings& settings, int width, int height, bool hoverAnimation,
                                      float hoverAmount, bool hovered);
    /// True when the point is within `radius` (a fraction of half the smaller side, float
    /// halves) of the centre, the distance rounded down; a radius not above 0 accepts all.
    bool IsWithinHitRadius(float x, float y, float radius) const noexcept;
    /// The square of side `size` about the point at 0.8 R0 of the value (clamped, NaN as 0).
    juce::Rectangle<float> SpanBounds(float value, float size) const noexcept;
    /// 1 when the point lies on the ring side of half-way between the disc's edge and the
    /// ring's inner edge, within the right extent plus 0.1 on either side; else 0 (the centre).
    int ZoneAt(float x, float y) const noexcept;
};

/// One arc of the ring: a value range with its colour and band.
struct SoftKnobArc
{
    float mStart = 0.0f;
    float mLength = 0.0f;
    juce::Colour mColour;
    float mRadiusFactor = 1.0f;
    float mThickness = 0.4f;
    bool mFill = true;
    float mStrokeWidth = 1.0f;
    float mGlow = 0.0f; ///< pixels at the reference height
    bool mClamp = true;
    const Gradient* mGradient = nullptr;
    bool mFit = false;
};

/// What one paint reads of the slider, its component and its drawables.
struct SoftKnobPaintState
{
    float mValue = 0.0f;     ///< painted parameter, view space, clamped to [0, 1]
    float mMainValue = 0.0f; ///< main parameter, the same way
    int mDisplayMode = 0;
    bool mHovered = false;
    bool mEnabled = true;
    bool mReactWhenDisabled = false;
    int mHoverZone = 2;
    bool mValueWrap = false;
    float mScale = 1.0f;       ///< s, the UI scale
    float mHeightRatio = 1.0f; ///< q, height over the reference height
    int mItemCount = 0;        ///< of the painted parameter
    juce::Colour mLearnColour = juce::Colour(kSoftKnobUnsetColour);
    juce::Colour mDisableColour = juce::Colour(kSoftKnobUnsetColour);
    juce::Colour mForeground;        ///< the normal drawable's
    juce::Colour mBackground;        ///< the normal drawable's
    juce::Colour mCurrentForeground; ///< the current state's drawable's
    juce::Colour mHoverBackground = juce::Colour(kSoftKnobUnsetColour); ///< the hover drawable's own
    bool mForegroundGradient = false;
    bool mBorder = false;
    float mBorderThickness = 0.0f; ///< already scaled
    juce::Colour mBorderColour;
    juce::Image mBackgroundImage;
    juce::Image mNoiseImage;
    std::string mValueText; ///< the centre text when it shows the value
    juce::Font mCenterTextFont;
    juce::Font mIconFont;
};

/// The painter of one paint. Every operation draws into the context it was made with.
class SoftKnobPainter
{
public:
    /// Adds one annulus segment (square, from and to angles, inner proportion) to the path.
    using RingSegmentAdder = std::function<void(juce::Path&, juce::Rectangle<float>, float, float, float)>;

    SoftKnobPainter(juce::Graphics& g, const SoftKnobSettings& settings, const SoftKnobGeometry& geometry,
                    const SoftKnobPaintState& state);

    /// Replaces JUCE's pie segment for the bands of flat-ended arcs.
    void SetRingSegmentAdder(RingSegmentAdder adder) { mAddRingSegment = std::move(adder); }

    /// The passes of a whole paint that a view may replace; unset ones are the painter's own.
    struct Passes
    {
        std::function<void()> mBackgroundImage;
        std::function<void(bool centreHovered, bool enabled)> mCenter;
        std::function<void(bool hovered, juce::Colour centreColour)> mOutlines;
        std::function<void(bool hovered, juce::Colour centreColour)> mCenterShadow;
        std::function<void()> mRingBackground;
    };
    /// The whole knob: background image, caps, lower layers, border, value span, highlight ring,
    /// top layer.
    void DrawComponent(const Passes& passes);

    void DrawArc(const SoftKnobArc& arc);
    void DrawBackgroundImage();
    void DrawCaps();
    void DrawRingBackground();
    void DrawBorderRing();
    void DrawValueSpan();
    void DrawHighlightRing();
    /// The disc, its noise and its outline; the text and the indicator are left to the caller.
    void DrawCenterDisc(bool centreHovered);
    void DrawCenterText();
    void DrawCenterValue(juce::Colour learnColour);
    void DrawOutlines(bool hovered, juce::Colour centreColour);
    void DrawOutline(const SoftKnobOutline& outline, float widthFactor, juce::Colour baseColour, bool hovered);
    void DrawCenterShadow(bool hovered);
    void DrawArcShadow(const ShadowEffect& shadow, const juce::Path& path, float thickness, bool rounded);

    // Drawing offered to the slider's features.
    void DrawSpan(float start, float span, juce::Colour base, juce::Colour overlay, bool mirrored);
    void DrawSpanOutline(juce::Colour colour, float from, float to, float glow);
    void DrawRange(float from, float to, juce::Colour base, juce::Colour overlay, bool endMarks, bool hovered);
    void DrawMarker(float value, juce::Colour base, juce::Colour overlay);
    /// The gradient arc over a feedback range (the marker at its value is the caller's).
    void DrawFeedbackRange(const FeedbackRecord& record, juce::Colour colour);

    /// The marker of a value: an arc on the ring's centre line, "value-marker-width" wide.
    static juce::Path GetMarkerPath(const SoftKnobSettings& settings, const SoftKnobGeometry& geometry, float value);
    /// The area covered by the arc of a feedback range.
    static juce::Rectangle<int> GetRangeArcBounds(const SoftKnobGeometry& geometry, const FeedbackRecord& record);

    /// The centre disc colour of this paint (hover colour when hovered).
    juce::Colour CentreColour(bool hovered) const;
    /// base overlaid with overlay, then with the disable colour when not enabled.
    juce::Colour FeatureColour(juce::Colour base, juce::Colour overlay) const;

private:
    bool ReactsToMouse() const noexcept { return mState.mEnabled || mState.mReactWhenDisabled; }
    void DrawDiscreteArc(float start, float end, float radius);
    void SetArcPaint(const SoftKnobArc& arc, float fromAngle, float toAngle, float radius, bool reversed);

    juce::Graphics& mGraphics;
    const SoftKnobSettings& mSettings;
    const SoftKnobGeometry& mGeometry;
    const SoftKnobPaintState& mState;
    RingSegmentAdder mAddRingSegment;
};

} // namespace Corvane::JuceCorvaneLib
