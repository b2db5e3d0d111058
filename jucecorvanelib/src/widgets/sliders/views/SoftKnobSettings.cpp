// The code-drawn knob's XML reader.

#include "jucecorvanelib/src/widgets/sliders/views/SoftKnobPainter.h"

#include "basictools/common/CException.h"
#include "jucecorvanelib/src/graphics/AColour.h"

#include <cfloat>
#include <climits>
#include <cmath>

namespace Corvane::JuceCorvaneLib
{

namespace
{

/// The icon glyph shown when the XML gives none.
constexpr const char* kDefaultIconText = "\xEE\xA4\x93";

// Callers pass `__LINE__`, which expands where they stand, so the exception carries the line of
// the check that failed and not a line in here. `[[noreturn]]` is what lets the parse functions
// below end in a call to this without a return statement after it.
[[noreturn]] void Fail(int line, const std::string& message)
{
    throw CException(message, kSoftKnobLocation, line);
}

/// The attribute readers over one element, its style and the build context.
struct Reader
{
    // The two nodes and the shared context are borrowed, so a Reader must not outlive the call
    // that built it. Each attribute is looked up with both the element and its style.
    const XmlNode* mNode;
    const XmlNode* mStyle;
    const BasicShared& mShared;

    bool Has(std::string_view name) const { return FindAttribute(name, mNode, mStyle) != nullptr; }
    // The member's present value is handed over as the fallback, so an absent attribute leaves it
    // alone. The settings reader relies on this: it first copies one member into another, then
    // reads the second, and the copy becomes the default.
    void Float(std::string_view name, float& member) const
    {
        member = XMLUtils::GetFloatAttributeWithMax(name, mNode, mStyle, member, mShared.mDoubleConstants, FLT_MAX);
    }
    void Int(std::string_view name, int32_t& member) const
    {
        member = XMLUtils::GetAttributeInt(name, mNode, mStyle, member, mShared.mDoubleConstants, INT_MAX);
    }
    void Bool(std::string_view name, bool& member) const
    {
        member = GetOptionalBoolAttributeOrConstant(name, mNode, mStyle, member, mShared.mDoubleConstants);
    }
    void Colour(std::string_view name, juce::Colour& member) const
    {
        member = GetOptionalColourAttribute(name, mNode, mStyle, member, mShared);
    }
    /// An attribute whose absence resets the member to `absent`.
    template <typename T>
    void OrReset(void (Reader::*read)(std::string_view, T&) const, std::string_view name, T& member, T absent) const
    {
        member = absent;
        (this->*read)(name, member);
    }
    std::string Text(std::string_view name, const std::string& absent) const
    {
        return mShared.GetAttribute(name, mNode, mStyle, absent);
    }
    // The prefix alone names the width attribute, and the other names are built on it:
    // "center-outline" is the width, "center-outline-contrast" the contrast. `gradientDefault`
    // applies when the gradient switch is absent, whatever the member held before.
    void Outline(std::string_view prefix, SoftKnobOutline& outline, bool gradientDefault, bool hoverFollowsColour) const
    {
        const std::string p(prefix);
        Float(p, outline.mWidth);
        if (hoverFollowsColour)
        {
            // The centre outline: contrast first, its hover colour follows its colour.
            Float(p + "-contrast", outline.mContrast);
            OrReset(&Reader::Bool, p + "-gradient", outline.mGradient, gradientDefault);
        }
        else
        {
            Colour(p + "-color", outline.mColour);
            // In this branch an absent hover colour keeps the value it already had; it does not
            // take the colour read just above.
            Colour(p + "-hover-color", outline.mHoverColour);
            Float(p + "-contrast", outline.mContrast);
            OrReset(&Reader::Bool, p + "-gradient", outline.mGradient, gradientDefault);
        }
        OrReset(&Reader::Bool, p + "-gradient-follow-value", outline.mFollowValue, false);
        Float(p + "-gradient-size", outline.mGradientSize);
        Float(p + "-gradient-angle", outline.mGradientAngle);
        Colour(p + "-gradient-start-color", outline.mStartColour);
        Colour(p + "-gradient-end-color", outline.mEndColour);
        if (hoverFollowsColour)
        {
            Colour(p + "-color", outline.mColour);
            // The order matters here: with only a colour given, the hover colour becomes that
            // colour, and an explicit hover colour then replaces it. Copying after the last read
            // would wipe the explicit one.
            outline.mHoverColour = outline.mColour;
            Colour(p + "-hover-color", outline.mHoverColour);
        }
    }
};

} // namespace

// Matching is exact, including case, and an unknown word throws. The element and attribute names
// serve only the error message.
int32_t ParseCenterPosition(std::string_view text, const std::string& elementName, std::string_view attribute)
{
    if (text == "under-everything")
    {
        return kCenterUnderEverything;
    }
    if (text == "over-outlines")
    {
        return kCenterOverOutlines;
    }
    if (text == "over-outlines-ring")
    {
        return kCenterOverOutlinesRing;
    }
    Fail(__LINE__, elementName + ": unknown " + std::string(attribute) + " : '" + std::string(text) + "'");
}

int32_t ParseRingShadowPosition(std::string_view text, const std::string& elementName)
{
    if (text == "all")
    {
        return static_cast<int32_t>(ShadowPosition::kAll);
    }
    if (text == "foreground")
    {
        return static_cast<int32_t>(ShadowPosition::kForeground);
    }
    if (text == "background")
    {
        return static_cast<int32_t>(ShadowPosition::kBackground);
    }
    Fail(__LINE__, elementName + ": unknown ring shadow position : '" + std::string(text) + "'");
}

// Members fall in two groups: those read plainly keep their present value when the attribute is
// absent, while those read through OrReset or Text return to a fixed default. When adding an
// attribute, choose the group deliberately, since it decides what a second read over the same
// object leaves behind.
void SoftKnobSettings::ReadFromXML(const XmlNode* node, const XmlNode* style, const BasicShared& shared)
{
    const Reader read{node, style, shared};
    const std::string element(XmlName(node));

    read.Float("angle", mAngle);
    // An angle of 140 without a left angle gives 140 on both sides. The copy runs on each read, so
    // a left angle from an earlier read gives way to the new angle.
    mLeftAngle = mAngle;
    read.Float("left-angle", mLeftAngle);
    read.Float("radius", mRadius);
    mHoverRadius = mRadius;
    read.Float("hover-radius", mHoverRadius);
    read.Float("ring-thickness", mRingThickness);
    mRingGradient.InitFromXML(node, style, shared, element, "ring-");
    read.Bool("ring-gradient-fit", mRingGradientFit);
    read.OrReset(&Reader::Bool, "ring-rounded-corners", mRingRoundedCorners, false);
    read.OrReset(&Reader::Bool, "ring-discrete", mRingDiscrete, false);
    read.Int("ring-discrete-nb-values", mRingDiscreteNbValues);
    read.Float("ring-discrete-values-radius", mRingDiscreteValuesRadius);
    read.Float("ring-outline-thickness", mRingOutlineThickness);
    read.OrReset(&Reader::Bool, "ring-outline-3D", mRingOutline3D, false);
    read.Colour("ring-outline-color", mRingOutlineColour);
    read.Colour("ring-hover-color", mRingHoverColour);
    // The hover thickness starts from the normal one, so a ring without its own hover value keeps
    // its thickness under the mouse. This has to come after ring-thickness is read.
    mHoverRingThickness = mRingThickness;
    read.Float("hover-ring-thickness", mHoverRingThickness);
    read.Float("inner-ring-thickness", mInnerRingThickness);
    read.OrReset(&Reader::Bool, "bipolar", mBipolar, false);
    read.Bool("reverse-ring-drawing", mReverseRingDrawing);
    read.OrReset(&Reader::Bool, "show-span-outline", mShowSpanOutline, false);
    read.OrReset(&Reader::Float, "span-glow", mSpanGlow, 0.0f);
    mSpanHoverGlow = mSpanGlow;
    read.Float("span-hover-glow", mSpanHoverGlow);
    read.Float("value-marker-width", mValueMarkerWidth);
    read.Bool("value-marker-rounded", mValueMarkerRounded);
    read.Float("background-value-span-min", mBackgroundValueSpanMin);
    read.Float("background-value-span-max", mBackgroundValueSpanMax);

    // Checked only after both switches have been read, as either may come from the style or from
    // an earlier value.
    if (mBipolar && mReverseRingDrawing)
    {
        Fail(__LINE__, element + ": bipolar and reverse-ring-drawing can't be used at the same time.");
    }
    const float spanMin = mBackgroundValueSpanMin;
    const float spanMax = mBackgroundValueSpanMax;
    // Written as a negated range so that a NaN, for which every comparison is false, is refused
    // too. 0 is allowed and 1 is not.
    if (!(spanMin >= 0.0f && spanMin < 1.0f))
    {
        Fail(__LINE__, element + ": value of background-value-span-min should be in [0;1[");
    }
    if (!(spanMax > 0.0f && spanMax <= 1.0f))
    {
        Fail(__LINE__, element + ": value of background-value-span-max should be in ]0;1]");
    }
    // Each bound can be valid alone and the pair still wrong: 0.6 and 0.4 pass both checks above
    // and fail here. Equal bounds fail as well, since the span would be empty.
    if (spanMax <= spanMin)
    {
        Fail(__LINE__, element + ": value of background-value-span-min should be strictly less than value of "
                       "background-value-span-max");
    }
    // The comparison is exact, so the 3D outline needs bounds of precisely 0 and 1; a minimum of
    // 0.01 is already refused.
    if (mRingOutline3D && (spanMin != 0.0f || spanMax != 1.0f))
    {
        Fail(__LINE__, element + ": ring-outline-3D can't be used with a background value span other than [0;1]");
    }

    read.Colour("center-color", mCenterColour);
    read.OrReset(&Reader::Bool, "center-gradient", mCenterGradientOn, false);
    mCenterGradient.InitFromXML(node, style, shared, element, "center-");
    read.Colour("center-hover-color", mCenterHoverColour);
    // Here the fallback comes after the read: a hover colour still unset takes the centre colour,
    // while one set earlier stays.
    if (!IsSoftKnobColourSet(mCenterHoverColour))
    {
        mCenterHoverColour = mCenterColour;
    }
    read.Colour("center-value-color", mCenterValueColour);
    // Both ends start from the value colour, so giving only center-value-color yields the same
    // colour at the minimum and the maximum.
    mCenterValueMinColour = mCenterValueColour;
    read.Colour("center-value-min-color", mCenterValueMinColour);
    mCenterValueMaxColour = mCenterValueColour;
    read.Colour("center-value-max-color", mCenterValueMaxColour);
    read.Float("center-value-thickness", mCenterValueThickness);
    read.Float("center-value-width", mCenterValueWidth);
    read.Float("center-value-start", mCenterValueStart);
    read.Bool("center-text-display", mCenterTextDisplay);
    read.Bool("center-text-display-value", mCenterTextDisplayValue);
    read.Bool("center-text-value-unit-display", mCenterTextValueUnitDisplay);
    read.Bool("center-text-value-display-mapping", mCenterTextValueDisplayMapping);
    read.Bool("center-text-auto-rotate", mCenterTextAutoRotate);
    read.Float("center-text-size", mCenterTextSize);
    read.Colour("center-text-color", mCenterTextColour);
    mCenterTextFont = read.Text("center-text-font", "Corvane.ttf");
    mCenterText = read.Text("center-text", "");
    read.OrReset(&Reader::Bool, "center-value-display-as-icon", mCenterValueDisplayAsIcon, false);
    read.Colour("center-value-icon-color", mCenterValueIconColour);
    mCenterValueIconText = read.Text("center-value-icon-text", kDefaultIconText);
    read.Float("center-value-icon-size", mCenterValueIconSize);
    read.Float("center-value-icon-position", mCenterValueIconPosition);
    read.Float("hittest-radius", mHittestRadius);
    read.Bool("rounded-center-value", mRoundedCenterValue);
    read.OrReset(&Reader::Float, "center-size", mCenterSize, 0.0f);
    mHoverCenterSize = mCenterSize;
    read.Float("hover-center-size", mHoverCenterSize);
    // Both calls come after the colours, radii and sizes above have been read. The outlines,
    // shadows and noise are read further down, so at this point those members still hold their
    // earlier values.
    UpdateCenterColoursSet();
    ApplySizeRules();

    read.Outline("center-outline", mCenterOutline, true, true);
    read.Outline("center-outer-outline", mCenterOuterOutline, false, false);
    read.Outline("center-extra-outline", mCenterExtraOutline, false, false);
    read.OrReset(&Reader::Bool, "center-shadow", mCenterShadow, false);
    mCenterHoverShadow = mCenterShadow;
    read.Bool("center-hover-shadow", mCenterHoverShadow);
    mCenterShadowPosition =
        ParseCenterPosition(read.Text("center-shadow-position", "under-everything"), element, "center-shadow-position");
    mCenterPosition =
        ParseCenterPosition(read.Text("center-position", "over-outlines-ring"), element, "center-shadow-position");
    read.Colour("shadow-color", mShadowColour);
    read.Float("shadow-offset-x-factor", mShadowOffsetXFactor);
    read.Float("shadow-offset-y-factor", mShadowOffsetYFactor);
    read.Float("center-shadow-size", mCenterShadowSize);
    mShadowHoverColour = mShadowColour;
    read.Colour("shadow-hover-color", mShadowHoverColour);
    read.Colour("border-hover-color", mBorderHoverColour);
    read.Bool("hover-color-on-ring", mHoverColorOnRing);
    read.Colour("max-angle-color", mMaxAngleColour);
    read.Float("bipolar-side-opacity", mBipolarSideOpacity);
    if (read.Has("center-noise"))
    {
        // The texture is required only when the attribute is present and true;
        // center-noise="false" needs none. The alpha goes back to 1 before its optional read, so
        // an earlier alpha does not carry over.
        bool noise = false;
        read.Bool("center-noise", noise);
        if (noise)
        {
            mNoise = true;
            mNoiseTexture = XMLUtils::GetRequiredAttribute(shared, "center-noise-texture", node, style, element);
            mNoiseAlpha = 1.0f;
            read.Float("center-noise-alpha", mNoiseAlpha);
        }
    }
    read.OrReset(&Reader::Bool, "features-intercept-center", mFeaturesInterceptCenter, false);
    // Without the attribute the text is "all", so the parser gets a word it knows and throws only
    // for a value that was really written wrong.
    mRingInnerShadowPosition = ParseRingShadowPosition(read.Text("ring-inner-shadow-position", "all"), element);
    mRingDropShadowPosition = ParseRingShadowPosition(read.Text("ring-drop-shadow-position", "all"), element);
    mRingInnerShadow.InitInnerFromXML(node, style, shared, "ring-");
    mRingDropShadow.InitDropFromXML(node, style, shared, "ring-");
    mCenterValueDropShadow.InitDropFromXML(node, style, shared, "center-value-");
}

} // namespace Corvane::JuceCorvaneLib
