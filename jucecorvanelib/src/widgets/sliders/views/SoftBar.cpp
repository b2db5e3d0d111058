/*
 * Draws a horizontal or vertical bar slider in code, with the markers, spans, ranges and feedback
 * of its features on top. Most geometry starts from GetInnerBar, which works with fractions of the
 * component's size. SetViewAttributes may store pixels or negative margins instead, so
 * UpdateAfterChildrenLoading has to convert them before the first paint. Mouse moves set
 * mHoverState to 0 for nothing, 1 for the bar or main handle and 2 for a feature's handle; the
 * drawing code and UpdateCursor read it. Slots can change some colours and the gradient while the
 * program runs.
 */
#include "jucecorvanelib/src/widgets/sliders/views/SoftBar.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/graphics/Gradient.h"
#include "jucecorvanelib/src/graphics/IDrawable.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/widgets/sliders/handlers/SliderHandlers.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

namespace Corvane::JuceCorvaneLib
{

namespace
{
// Transparent white stands for "no colour given", so an attribute set to exactly this value counts
// as absent. Painted as it is, it leaves no trace.
constexpr juce::uint32 kUnset = 0x00FFFFFFu;

bool IsSet(juce::Colour colour) noexcept
{
    return colour.getARGB() != kUnset;
}

/// Alpha of t^p as a byte.
juce::uint8 AlphaOf(double value)
{
    // The two limits keep the rounded result within a byte; between them 0.5 gives 128.
    if (value <= 0.0)
        return 0;
    if (value >= 1.0)
        return 255;
    return static_cast<juce::uint8>(std::lround(255.0 * value));
}

juce::Colour WithAlphaFactor(juce::Colour colour, float factor)
{
    // Scales the alpha the colour already has: 200 with a factor of 0.5 becomes 100. The clamp
    // stops a factor outside 0..1 from wrapping in the byte cast.
    const long alpha = std::lround(static_cast<double>(colour.getAlpha()) * static_cast<double>(factor));
    return colour.withAlpha(static_cast<juce::uint8>(std::clamp(alpha, 0L, 255L)));
}
} // namespace

int32_t ParseShadowPosition(std::string_view text, const std::string& elementName)
{
    // Words must match exactly. FillBar later compares the result with the part it is painting.
    if (text == "all")
        return SoftBar::kShadowAll;
    if (text == "foreground")
        return SoftBar::kShadowForeground;
    if (text == "background")
        return SoftBar::kShadowBackground;
    THROW_CEXCEPTION(elementName + ": unknown shadow position : '" + std::string(text) + "'");
}

SoftBar::SoftBar(const std::string& name, const ISliderAttribute& settings,
                 DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<std::int32_t>& ids)
    : ISlider(name, settings, generator, ids)
{
    // FillBar skips a shadow that is not enabled, so both start enabled and the attributes decide
    // what they look like.
    mInnerShadow.mEnabled = true;
    mInnerShadow.mInner = true;
    mDropShadow.mEnabled = true;
}

SoftBar::~SoftBar() = default;

// ---- attributes ---------------------------------------------------------------------------------

const AttributesDescription& SoftBar::GetAttributesDescription() const
{
    // Built once, on the first call, and shared by later bars. Entries therefore refer to members
    // by pointer and not to one bar's values.
    static const AttributesDescription description = [this] {
        AttributesDescription d("softbar", ISlider::GetAttributesDescription());
        const AttributeValue unset{juce::Colour(kUnset)};
        AddViewMember(d, "inner-width", AttributeValue(1.0f), &SoftBar::mInnerWidth);
        AddViewMember(d, "inner-height", AttributeValue(1.0f), &SoftBar::mInnerHeight);
        AddViewMember(d, "bipolar", AttributeValue(false), &SoftBar::mBipolar);
        AddViewMember(d, "bipolar-equal-thickness", AttributeValue(false), &SoftBar::mBipolarEqualThickness);
        AddViewMember(d, "bar-hover-color", unset, &SoftBar::mBarHoverColour);
        AddViewMember(d, "center-color", unset, &SoftBar::mCenterColour);
        AddViewMember(d, "inner-center", AttributeValue(false), &SoftBar::mInnerCenter);
        AddViewMember(d, "center-thickness", AttributeValue(1.0f), &SoftBar::mCenterThickness);
        AddViewMember(d, "full-position", AttributeValue(true), &SoftBar::mFullPosition);
        AddViewMember(d, "span-thickness", AttributeValue(1.0f), &SoftBar::mSpanThickness);
        AddViewMember(d, "border-hover-color", unset, &SoftBar::mBorderHoverColour);
        AddViewMember(d, "hover-behavior", AttributeValue(0), &SoftBar::mHoverBehavior);
        AddViewMember(d, "reverse-bar-drawing", AttributeValue(false), &SoftBar::mReverseBarDrawing);
        const auto shadowPosition = [](std::string_view text, const std::string& context) {
            return ParseShadowPosition(text, context);
        };
        for (const auto& [name, member] : {std::pair{"bar-inner-shadow-position", &SoftBar::mInnerShadowPosition},
                                           std::pair{"bar-drop-shadow-position", &SoftBar::mDropShadowPosition}})
        {
            AddViewMember(d, name, AttributeValue(int32_t{0}), member);
            AddWordParser(d, name, shadowPosition);
        }
        AddShadowGroup<SoftBar>(d, "bar-drop-", [](SoftBar& bar) -> ShadowEffect& { return bar.mDropShadow; });
        AddShadowGroup<SoftBar>(d, "bar-inner-", [](SoftBar& bar) -> ShadowEffect& { return bar.mInnerShadow; });
        return d;
    }();
    return description;
}

void SoftBar::SetViewAttributes(const XmlNode* element, DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetStyleNode(element);
    const ConstantsTable& constants = shared.mDoubleConstants;
    const std::string title = getName().toStdString();
    const std::string elementName(XmlName(element));

    // Stores an inner size as positive pixels and a margin as negative pixels, to be resolved when
    // the component's size is known. Absent attributes read as 0, and if both are 0 the member
    // keeps its value, by default the fraction 1. The margin is the total for both sides, because
    // the bar is centred.
    const auto innerSize = [&](const char* innerName, const char* marginName, float& member) {
        const int inner = XMLUtils::GetAttributeInt(innerName, element, style, 0, constants, INT_MAX);
        const int margin = XMLUtils::GetAttributeInt(marginName, element, style, 0, constants, INT_MAX);
        if (inner != 0 && margin != 0)
            THROW_CEXCEPTION(std::string("Can't have both ") + innerName + " and " + marginName + " for slider " + title);
        if (inner != 0)
            member = static_cast<float>(inner);
        else if (margin != 0)
            member = -static_cast<float>(margin);
    };
    // An absent number or colour keeps the member's present value, while the flags fall back to
    // the default given at the call.
    const auto readFloat = [&](const char* name, float& member) {
        member = XMLUtils::GetFloatAttributeWithMax(name, element, style, member, constants, FLT_MAX);
    };
    const auto readFlag = [&](const char* name, bool absent) {
        return GetOptionalBoolAttributeOrConstant(name, element, style, absent, constants);
    };
    const auto readColour = [&](const char* name, juce::Colour& member) {
        member = GetOptionalColourAttribute(name, element, style, member, shared);
    };

    innerSize("inner-width", "margin-width", mInnerWidth);
    innerSize("inner-height", "margin-height", mInnerHeight);
    readFloat("marker-size", mMarkerSize);
    readFloat("main-param-handle-size", mMainParamHandleSize);
    readFloat("span-thickness", mSpanThickness);
    readFloat("span-gap", mSpanGap);
    mBipolar = readFlag("bipolar", false);
    mBipolarEqualThickness = readFlag("bipolar-equal-thickness", false);
    mFullPosition = readFlag("full-position", true);
    mInnerCenter = readFlag("inner-center", false);
    readFloat("center-thickness", mCenterThickness);
    readColour("bar-hover-color", mBarHoverColour);
    readColour("center-color", mCenterColour);
    readColour("border-hover-color", mBorderHoverColour);
    mHoverBehavior = XMLUtils::GetAttributeInt("hover-behavior", element, style, 0, constants, INT_MAX);
    mReverseBarDrawing = readFlag("reverse-bar-drawing", false);
    // A wrong word is reported with the XML element's name, not with the slider's name used for
    // the size error above.
    mInnerShadowPosition =
        ParseShadowPosition(shared.GetAttribute("bar-inner-shadow-position", element, style, "all"), elementName);
    mDropShadowPosition =
        ParseShadowPosition(shared.GetAttribute("bar-drop-shadow-position", element, style, "all"), elementName);
    mInnerShadow.InitInnerFromXML(element, style, shared, "bar-");
    mDropShadow.InitDropFromXML(element, style, shared, "bar-");
    // Kept for SetForegroundGradientColor, which parses its text long after this call, so the
    // object has to outlive the use of that slot.
    mShared = &shared;
}

void SoftBar::UpdateAfterChildrenLoading()
{
    ISlider::UpdateAfterChildrenLoading();
    // Turns the stored size into a fraction. On 200 pixels, a margin of 20 is stored as -20,
    // becomes 180 and then 0.9; an inner width of 50 becomes 0.25. Sizes from 0 to 1 count as
    // fractions already and stay unchanged, so a repeated call does them no harm. With an extent
    // of 0 the division is left out.
    const auto toFraction = [](float& size, int pixels) {
        const float extent = static_cast<float>(pixels);
        if (size < 0.0f)
            size += extent;
        if (size > 1.0f && extent > 0.0f)
            size /= extent;
    };
    toFraction(mInnerWidth, getWidth());
    toFraction(mInnerHeight, getHeight());
}

bool SoftBar::CreateSlot(const std::string& name)
{
    // The slot outlives this call, so its inner lambda captures the member pointer by value; just
    // the outer helper captures by reference.
    const auto colourSlot = [&](juce::Colour SoftBar::*member) {
        RegisterSlot<void(const std::string&)>(name, [this, member](const std::string& text) {
            this->*member = ColourFromHexString(text);
            repaint();
        });
    };
    if (name == "ShowSpanOutline")
    {
        // Any number other than 0 switches the outline on.
        RegisterSlot<void(int)>(name, [this](int on) {
            mShowSpanOutline = on != 0;
            repaint();
        });
    }
    else if (name == "SetBorderHoverColor")
    {
        colourSlot(&SoftBar::mBorderHoverColour);
    }
    else if (name == "SetCenterColor")
    {
        colourSlot(&SoftBar::mCenterColour);
    }
    else if (name == "SetForegroundGradientColor")
    {
        RegisterSlot<void(const std::string&)>(name, [this](const std::string& text) { SetForegroundGradientColor(text); });
    }
    else
    {
        // Names not handled here go to the base class, whose answer tells whether a slot was made.
        return SmartComponent::CreateSlot(name);
    }
    return true;
}

void SoftBar::SetForegroundGradientColor(const std::string& text)
{
    try
    {
        // Parsed before the foreground is touched, so a text that fails leaves the present
        // gradient in place.
        std::vector<GradientStop> stops = Gradient::ParseGradientColor(text, mShared);
        // If the foreground has no gradient of its own yet, it starts as a copy of the one
        // GetGradient returns. Replacing just the stops then keeps the other settings, such as
        // mSize.
        std::optional<Gradient>& own = Foreground().OwnGradient();
        if (!own)
            own = Foreground().GetGradient();
        own->mStops = std::move(stops);
        repaint();
    }
    catch (const std::exception& error)
    {
        // The text arrives through a slot at run time, so an error ends here and does not reach
        // the caller.
        CLOG("gui", CLog::kError, "Error on parsing gradient color " + text + " : " + error.what());
    }
}

// ---- geometry -----------------------------------------------------------------------------------

juce::Rectangle<float> SoftBar::GetInnerBar() const
{
    // Centres the bar in the component: 200 pixels at a fraction of 0.9 give a width of 180
    // starting at x = 10.
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const float iw = w * mInnerWidth;
    const float ih = h * mInnerHeight;
    return {(w - iw) / 2.0f, (h - ih) / 2.0f, iw, ih};
}

juce::Rectangle<float> SoftBar::GetSpanBounds(float value, float thickness) const
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    // With the full position the handle travels over the whole component, otherwise over the inner
    // bar. Taking the thickness off the path keeps it inside at both ends: 10 pixels on 200 start
    // at 190 for value 1. Vertical bars use 1 - value because y grows downwards. The value is not
    // clamped here.
    if (mFullPosition)
        return IsHorizontal() ? juce::Rectangle<float>((w - thickness) * value, 0.0f, thickness, h)
                              : juce::Rectangle<float>(0.0f, (h - thickness) * (1.0f - value), w, thickness);
    const juce::Rectangle<float> bar = GetInnerBar();
    return IsHorizontal()
               ? juce::Rectangle<float>(bar.getX() + (bar.getWidth() - thickness) * value, bar.getY(), thickness,
                                        bar.getHeight())
               : juce::Rectangle<float>(bar.getX(), bar.getY() + (bar.getHeight() - thickness) * (1.0f - value),
                                        bar.getWidth(), thickness);
}

juce::Rectangle<float> SoftBar::GetMarkerBounds(float value) const
{
    // Clamped so that a modulated or out-of-range value still shows at the bar's end. Unlike
    // GetSpanBounds, the marker ignores mFullPosition and stays on the inner bar.
    value = std::clamp(value, 0.0f, 1.0f);
    const juce::Rectangle<float> bar = GetInnerBar();
    const float length = GetScale() * mMarkerSize;
    return IsHorizontal()
               ? juce::Rectangle<float>(bar.getX() + (bar.getWidth() - length) * value, bar.getY(), length,
                                        bar.getHeight())
               : juce::Rectangle<float>(bar.getX(), bar.getY() + (bar.getHeight() - length) * (1.0f - value),
                                        bar.getWidth(), length);
}

float SoftBar::PaintedValue()
{
    if (!HasControllers())
        return 0.0f;
    const float v = GetViewValue(GetPaintedParamId());
    // A NaN has to be caught here, since the std::max in DrawComponent would return it unchanged
    // and every rectangle made from it would be unusable.
    return std::isnan(v) ? 0.0f : v;
}

bool SoftBar::IsHoverShown() const
{
    // Behaviour 0 reacts to the bar or main handle and 1 to a feature's handle. Other numbers
    // react to the whole component and hold the hover look during a drag.
    if (mHoverBehavior == 0)
        return mHoverState == 1;
    if (mHoverBehavior == 1)
        return mHoverState == 2;
    return SmartComponent::IsHovered() || IsMouseDragging();
}

// ---- drawing ------------------------------------------------------------------------------------

void SoftBar::FillBar(juce::Graphics& g, juce::Rectangle<float> rect, float corner, bool foreground)
{
    // Uses the colour or gradient the caller has set in g, so that must be done before the call.
    g.fillRoundedRectangle(rect, corner);
    // Shadows go over the fill, the inner one first. The track passes foreground as false and the
    // value bar as true, which is what the position is matched against.
    for (const auto& [shadow, position] : {std::pair{&mInnerShadow, mInnerShadowPosition},
                                           std::pair{&mDropShadow, mDropShadowPosition}})
        if (shadow->mEnabled && (position == kShadowAll || (position == kShadowForeground && foreground) ||
                                 (position == kShadowBackground && !foreground)))
            DrawBarShadow(g, *shadow, rect, corner);
}

void SoftBar::DrawBarShadow(juce::Graphics& g, const ShadowEffect& shadow, juce::Rectangle<float> rect, float corner)
{
    juce::Path path;
    path.addRoundedRectangle(rect, corner);
    // Restores the graphics state after the shadow, so the next drawing step does not inherit its
    // colour or clip.
    const juce::Graphics::ScopedSaveState saved(g);
    shadow.DrawForPath(g, path, GetScale());
}

void SoftBar::DrawComponent(juce::Graphics& g)
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    // A negative value would give a negative bar length, so it is raised to 0.
    const float v = std::max(PaintedValue(), 0.0f);
    const juce::Rectangle<float> bar = GetInnerBar();
    const float x0 = bar.getX();
    const float y0 = bar.getY();
    const float iw = bar.getWidth();
    const float ih = bar.getHeight();
    const float corner = GetRoundedCornersSize();
    const float scale = GetScale();
    const bool hover = IsHoverShown();
    const bool horizontal = IsHorizontal();

    // The track, twice: the first pass shows the hover colour by the hover behaviour, the second
    // only while a feature's handle is hovered (over an opaque track it hides the first).
    const juce::Colour track = Background().GetColour();
    const FilledDrawable& hoverBackground = HoverDrawable().Background();
    const bool hoverTrack = IsSet(hoverBackground.GetColour());
    g.setColour(hover && hoverTrack ? hoverBackground.GetColour() : track);
    FillBar(g, bar, corner, false);
    if (iw > 0.0f && ih > 0.0f)
    {
        g.setColour(mHoverState == 2 && hoverTrack ? hoverBackground.GetColour() : track);
        FillBar(g, bar, corner, false);
    }

    // The value bar's fill.
    const juce::Colour foreground = Foreground().GetColour();
    // The hover colour replaces the foreground in the plain fill and at the strong end of the
    // built-in gradient.
    const juce::Colour c = hover && IsSet(mBarHoverColour) ? mBarHoverColour : foreground;
    if (Foreground().IsGradientEnabled())
    {
        const Gradient gradient = Foreground().GetGradient();
        if (!gradient.mStops.empty())
            g.setGradientFill(gradient.ToColourGradient(bar, c));
        else
        {
            // Without stops, a gradient is made over the whole inner bar, so a growing value
            // uncovers more of it and does not stretch it. The full colour lies at the right or at
            // the bottom, and reverse drawing swaps the ends.
            juce::ColourGradient builtIn;
            if (horizontal)
                builtIn = mReverseBarDrawing
                              ? juce::ColourGradient(c, x0, y0, juce::Colour(kUnset), x0 + iw, y0, false)
                              : juce::ColourGradient(c, x0 + iw, y0, juce::Colour(kUnset), x0, y0, false);
            else
            {
                // 51 of 255 is 20 percent, so a vertical bar stays faintly visible at its weak
                // end, whereas a horizontal one fades out fully.
                const juce::Colour faded = foreground.withAlpha(static_cast<juce::uint8>(51));
                builtIn = mReverseBarDrawing ? juce::ColourGradient(c, x0, y0, faded, x0, y0 + ih, false)
                                             : juce::ColourGradient(c, x0, y0 + ih, faded, x0, y0, false);
            }
            const float size = Background().GetGradient().mSize;
            if (size > 0.0f && size < 1.0f)
            {
                // A smaller size gives a steeper fade, up to the power 8. With size 0.5, p is 2,
                // and the stop at k = 5 sits halfway with alpha 255 * 0.25, rounded to 64. The
                // loop leaves out 0 and 10, as the gradient's two ends are already set.
                const double p = std::min(1.0 / static_cast<double>(size), 8.0);
                for (int k = 1; k <= 9; ++k)
                {
                    const double t = 0.1 * k;
                    builtIn.addColour(1.0 - t, c.withAlpha(AlphaOf(std::pow(t, p))));
                }
            }
            g.setGradientFill(builtIn);
        }
    }
    else
        g.setColour(c);

    // The value bar.
    if (GetDisplayMode() != 2)
    {
        juce::Rectangle<float> value;
        if (horizontal && mBipolar)
        {
            // The bar grows from the middle, and mReverseBarDrawing plays no part. With w = 200
            // and iw = 180, a value of 0.75 fills x 100 to 145, and 0.25 fills 55 to 100.
            const float length = std::abs(v - 0.5f) * iw;
            value = {v > 0.5f ? w / 2.0f : w / 2.0f - length, y0, length, ih};
        }
        else if (horizontal)
        {
            const float length = v * iw;
            // Reversed drawing fills the part beyond the value: at 0.3 on 100 pixels it covers 30
            // to 100, not 0 to 30.
            value = mReverseBarDrawing ? juce::Rectangle<float>(x0 + length, y0, iw - length, ih)
                                       : juce::Rectangle<float>(x0, y0, length, ih);
        }
        else if (mBipolar)
        {
            const float length = std::abs(v - 0.5f) * ih;
            // Upwards means a smaller y, so values above 0.5 start above the middle and end there.
            value = {x0, v > 0.5f ? h / 2.0f - length : h / 2.0f, iw, length};
        }
        else
        {
            const float length = v * ih;
            value = mReverseBarDrawing ? juce::Rectangle<float>(x0, y0 + length, iw, ih - length)
                                       : juce::Rectangle<float>(x0, y0 + ih - length, iw, length);
        }
        FillBar(g, value, corner, true);
    }

    // The centre line.
    g.setColour(mCenterColour);
    // No test is needed for an unset centre colour, as it is transparent and paints nothing. With
    // mInnerCenter the line is as long as the bar is thick; otherwise it crosses the whole
    // component.
    const float t = scale * mCenterThickness;
    if (horizontal)
        g.fillRoundedRectangle(mInnerCenter ? juce::Rectangle<float>(w / 2.0f - t / 2.0f, y0, t, ih)
                                            : juce::Rectangle<float>(w / 2.0f - t / 2.0f, 0.0f, t, h),
                               corner);
    else
        g.fillRoundedRectangle(mInnerCenter ? juce::Rectangle<float>(x0, h / 2.0f - t / 2.0f, iw, t)
                                            : juce::Rectangle<float>(0.0f, h / 2.0f - t / 2.0f, w, t),
                               corner);

    // The border.
    float thickness = 0.0f;
    if (GetBorderFlag())
    {
        thickness = Border().GetThickness();
        // A positive thickness is raised to at least 0.1; 0 still means no border.
        if (thickness > 0.0f)
            thickness = std::max(thickness, 0.1f);
    }
    // Depends on mHoverState directly, so the border reacts to the bar or main handle whatever
    // mHoverBehavior says.
    const juce::Colour border = mHoverState == 1 && IsSet(mBorderHoverColour) ? mBorderHoverColour : Border().GetColour();
    if (thickness > 0.0f)
        DrawOutline(g, border, thickness, bar);

    // The fill uses whatever colour is current in g after PaintLearnOverlay returns true.
    if (PaintLearnOverlay(g))
        g.fillRect(bar);
    // Comes last so that the disabled colour covers the track, value, centre line and border
    // alike.
    if (!isEnabled() && IsSet(GetDisabledColour()))
    {
        g.setColour(GetDisabledColour());
        g.fillRect(bar);
    }
}

void SoftBar::DrawMarker(juce::Graphics& g, float value, juce::Colour base, juce::Colour overlay,
                         std::int32_t /*paramId*/)
{
    const juce::Rectangle<float> rect = GetMarkerBounds(value);
    // The corner is limited to half the shorter side: a marker of 6 by 20 pixels with a corner
    // size of 5 gets 3.
    const float corner = std::min(std::min(rect.getWidth(), rect.getHeight()) / 2.0f, GetRoundedCornersSize());
    g.setColour(base.overlaidWith(overlay));
    g.fillRoundedRectangle(rect, corner);
}

void SoftBar::DrawSpan(juce::Graphics& g, float start, float span, juce::Colour base, juce::Colour overlay,
                       bool mirrored)
{
    // DrawSpanSegment and DrawSpanOutline set no colour of their own and rely on this one.
    g.setColour(base.overlaidWith(overlay));
    if (span != 0.0f)
    {
        DrawSpanSegment(g, start, span, mSpanThickness);
        // The mirrored part runs the other way from the same start, at half the thickness unless
        // equal thickness is asked for.
        if (mirrored)
            DrawSpanSegment(g, start, -span, mBipolarEqualThickness ? mSpanThickness : mSpanThickness / 2.0f);
    }
    else if (mSpanGap == 0.0f)
        DrawMarker(g, start, base, overlay, -1);
    if (mShowSpanOutline)
        DrawSpanOutline(g, start, span);
}

void SoftBar::DrawSpanSegment(juce::Graphics& g, float a, float b, float k)
{
    const juce::Rectangle<float> bar = GetInnerBar();
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const bool horizontal = IsHorizontal();
    // k scales the segment across the bar; it is centred on the component, which is also the bar's
    // centre.
    const float cross = horizontal ? bar.getHeight() * k : bar.getWidth() * k;
    const float length = horizontal ? bar.getWidth() : bar.getHeight();
    // Half the gap as a fraction of the bar's length, the unit of a and b. The test avoids a
    // division by 0 on an empty bar.
    const float halfGap = length > 0.0f ? GetScale() * mSpanGap / 2.0f / length : 0.0f;
    float start = 0.0f;
    float extent = 0.0f;
    if (b > 0.0f)
    {
        // Moves the near end away from a and leaves the far end in place: a = 0.5, b = 0.2 and a
        // half gap of 0.02 cover 0.52 to 0.7. A span shorter than the gap keeps a length of 0.01
        // and so stays visible.
        start = a + halfGap;
        extent = std::max(b - halfGap, 0.01f);
    }
    else
    {
        start = a - halfGap;
        extent = std::min(b + halfGap, -0.01f);
    }
    // Normalizes a backward span to a start and a positive length: start 0.48 with extent -0.18
    // becomes 0.3 with 0.18.
    if (extent < 0.0f)
    {
        start += extent;
        extent = -extent;
    }
    if (horizontal)
    {
        // Both ends are clamped separately, so a span running past the bar is cut at its edge and
        // never gets a negative width.
        const float p1 = std::clamp(start * bar.getWidth(), 0.0f, bar.getWidth());
        const float p2 = std::clamp((start + extent) * bar.getWidth(), 0.0f, bar.getWidth());
        g.fillRoundedRectangle(bar.getX() + p1, (h - cross) / 2.0f, p2 - p1, cross, GetRoundedCornersSize());
    }
    else
    {
        // The upper edge belongs to the higher value, hence 1 - start - extent here and 1 - start
        // for the lower edge.
        const float q1 = std::clamp((1.0f - start - extent) * bar.getHeight(), 0.0f, bar.getHeight());
        const float q2 = std::clamp((1.0f - start) * bar.getHeight(), 0.0f, bar.getHeight());
        g.fillRoundedRectangle((w - cross) / 2.0f, bar.getY() + q1, cross, q2 - q1, GetRoundedCornersSize());
    }
}

void SoftBar::DrawSpanOutline(juce::Graphics& g, float a, float b)
{
    const juce::Rectangle<float> bar = GetInnerBar();
    const float x0 = bar.getX();
    const float iw = bar.getWidth();
    // Draws a one-pixel line at half height on both sides of the span, measured along x. For a
    // positive b no gap is added: a = 0.25 and b = 0.5 on a 200 pixel bar leave lines over 0 to 50
    // and 150 to 200.
    const float l = b > 0.0f ? 0.0f : GetScale() * mSpanGap / 2.0f;
    const float m = x0 + a * iw - l;
    const float o = x0 + (a + b) * iw + l;
    const float y = static_cast<float>(getHeight()) / 2.0f - 0.5f;
    if (m > x0)
        g.fillRect(x0, y, m - x0, 1.0f);
    if (o < x0 + iw)
        g.fillRect(o, y, x0 + iw - o, 1.0f);
}

void SoftBar::DrawRange(juce::Graphics& g, float from, float to, juce::Colour base, juce::Colour overlay,
                        std::pair<bool, bool> /*flags*/)
{
    // Tested before the clamp, which could make two reversed limits outside 0..1 equal and so hide
    // the empty range.
    if (from > to)
        return;
    from = std::clamp(from, 0.0f, 1.0f);
    to = std::clamp(to, 0.0f, 1.0f);
    const juce::Rectangle<float> bar = GetInnerBar();
    if (bar.getWidth() <= 0.0f || bar.getHeight() <= 0.0f)
        return;
    float thickness = Border().GetThickness();
    // A border thickness of 0 still gives a frame of 1 pixel here, whereas DrawComponent then
    // draws no border.
    thickness = thickness > 0.0f ? std::max(thickness, 0.1f) : 1.0f;
    juce::Colour colour = base.overlaidWith(overlay);
    // Mixed into the colour because the range is a frame of its own; an unset disabled colour is
    // transparent and changes nothing.
    if (!isEnabled())
        colour = colour.overlaidWith(GetDisabledColour());
    g.setColour(colour);
    const float span = std::abs(to - from);
    if (IsHorizontal())
        g.drawRect(juce::Rectangle<float>(bar.getX() + std::min(from, to) * bar.getWidth(), bar.getY(),
                                          span * bar.getWidth(), bar.getHeight()),
                   thickness);
    else
        g.drawRect(juce::Rectangle<float>(bar.getX(), bar.getY() + (1.0f - to) * bar.getHeight(), bar.getWidth(),
                                          span * bar.getHeight()),
                   thickness);
}

void SoftBar::RepaintRange(float a, float b)
{
    // Marks just the two marker areas as dirty, not the stretch between them. Rounding outwards
    // includes pixels the marker covers in part.
    repaint(GetMarkerBounds(a).getSmallestIntegerContainer());
    repaint(GetMarkerBounds(b).getSmallestIntegerContainer());
}

void SoftBar::DrawFeedback(juce::Graphics& g, const FeedbackRecord& r, juce::Colour colour, juce::Colour overlay,
                           std::int32_t paramId)
{
    if (r.mLow > r.mHigh)
        return;
    // The two ends fade separately, by the age factor of the low and of the high limit, and the
    // gradient blends between them.
    const juce::Colour c1 = WithAlphaFactor(colour, r.mLowAge);
    const juce::Colour c2 = WithAlphaFactor(colour, r.mHighAge);
    const juce::Rectangle<float> bar = GetInnerBar();
    const float x0 = bar.getX();
    const float y0 = bar.getY();
    const float iw = bar.getWidth();
    const float ih = bar.getHeight();
    juce::Rectangle<float> rect;
    juce::ColourGradient gradient;
    if (IsHorizontal())
    {
        // p1 is the distance to the low end and e the part cut off beyond the high end: 0.2 to 0.7
        // on 100 pixels gives p1 = 20, e = 30 and a fill from 20 to 70. Limiting e to the rest
        // keeps the width from going below 0.
        const float p1 = std::min(iw, r.mLow * iw);
        const float rest = iw - p1;
        const float e = std::min((1.0f - r.mHigh) * iw, rest);
        rect = {x0 + p1, y0, rest - e, ih};
        gradient = juce::ColourGradient(c1, rect.getX(), y0, c2, rect.getRight(), y0, false);
    }
    else
    {
        const float p1 = std::min(r.mLow * ih, ih);
        const float rest = ih - p1;
        const float e = std::min(rest, (1.0f - r.mHigh) * ih);
        // On a vertical bar the high end is at the top, so e moves the top edge down and p1
        // shortens the bottom.
        rect = {x0, y0 + e, iw, rest - e};
        gradient = juce::ColourGradient(c1, x0, rect.getBottom(), c2, x0, rect.getY(), false);
    }
    g.setGradientFill(gradient);
    g.fillRoundedRectangle(rect, std::min(std::min(rect.getWidth(), rect.getHeight()) / 2.0f, GetRoundedCornersSize()));
    // The current value goes on top in the full colour, without the age factors.
    DrawMarker(g, r.mValue, colour, overlay, paramId);
}

// ---- mouse --------------------------------------------------------------------------------------

bool SoftBar::HandleMouseEvent(int /*type*/, const juce::MouseEvent& /*event*/, std::int32_t& paramId)
{
    // Handles no event itself and returns false; it just names the main parameter while the bar or
    // main handle is hovered.
    if (mHoverState == 1 && HasControllers())
        paramId = GetMainId();
    return false;
}

void SoftBar::mouseMove(const juce::MouseEvent& event)
{
    ISlider::mouseMove(event);
    if (!HasControllers())
        return;
    const std::int32_t mainId = GetMainId();
    std::int32_t id = mainId;
    const int saved = mHoverState;
    // Cleared during the call so that the previous hover state cannot steer HandleMouseEvent to
    // the main parameter; the answer should depend on this event. It is put back afterwards to
    // detect a change below.
    mHoverState = 0;
    (void)HandleMouseEvent(kSliderMouseMove, event, id);
    mHoverState = saved;

    const juce::Point<int> at = event.getPosition();
    int state = 0;
    // An id still equal to the main one means no feature claimed the position, so the bar's own
    // area decides.
    if (id == mainId)
        state = GetInnerBar().getSmallestIntegerContainer().contains(at) ? 1 : 0;
    else
    {
        state = 2;
        // Where the main handle lies over a feature's handle, the main handle wins. A handle size
        // of 0 turns this off.
        if (mMainParamHandleSize > 0.0f &&
            GetSpanBounds(GetViewValue(-1), GetScale() * mMainParamHandleSize).contains(at.toFloat()))
            state = 1;
    }
    mActiveParamId = state == 1 ? mainId : id;
    // UpdateCursor repaints the bar, so it runs when the state changes and not on each move.
    if (state != mHoverState)
    {
        mHoverState = state;
        UpdateCursor();
    }
}

void SoftBar::mouseExit(const juce::MouseEvent& event)
{
    ISlider::mouseExit(event);
    // Without this the hover colours would remain after the mouse has left.
    mHoverState = 0;
    UpdateCursor();
}

void SoftBar::UpdateCursor()
{
    const bool reacts = isEnabled() || IsReactingWhenDisabled();
    // The resize cursor appears over a feature's handle, along the bar's direction, and not over
    // the bar itself.
    if (mHoverState == 2 && reacts)
        setMouseCursor(IsHorizontal() ? juce::MouseCursor::LeftRightResizeCursor
                                      : juce::MouseCursor::UpDownResizeCursor);
    else
        setMouseCursor(juce::MouseCursor::NormalCursor);
    // Repaints even when the cursor stays the same, because the track and border colours also
    // depend on mHoverState.
    repaint();
}

} // namespace Corvane::JuceCorvaneLib
