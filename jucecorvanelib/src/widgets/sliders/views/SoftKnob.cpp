/*
 * Draws a code-painted knob with a ring and a centre, and tracks which part of it the pointer is
 * over. Settings arrive from XML, from attribute entries and from slots, and all end in mSettings.
 * Each drawing method computes a new geometry and paint state from them and lends both to a
 * SoftKnobPainter; DrawComponent hands the knob's own methods back to the painter as passes, so a
 * subclass can replace one part. With centre colours set, the hover zone steers the mouse: 0 gives
 * the gesture to the main parameter, 1 counts as hovering a feature's parameter, and 2 is the
 * neutral state.
 */
#include "jucecorvanelib/src/widgets/sliders/views/SoftKnob.h"
#include "basictools/common/NumberConversion.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/DeclarativeUI/AttributeBindings.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/graphics/AFont.h"
#include "jucecorvanelib/src/graphics/IDrawable.h"
#include "jucecorvanelib/src/widgets/base/Glyphs.h"
#include "jucecorvanelib/src/widgets/sliders/handlers/SliderHandlers.h"

#include <cmath>
#include <type_traits>

namespace Corvane::JuceCorvaneLib
{

namespace
{

/// The centre text's font: the shipped icon font by its name (the default font, said once, when
/// the installation lacks it); any other name must be among the resources, else the element fails.
juce::Font CentreTextFont(const std::string& name)
{
    if (name == Glyphs::kIconFontName)
    {
        return Glyphs::IconFont();
    }
    return AFont::GetInstance().GetFont(name);
}


/// A view member of the knob's settings, reached by `field`.
template <class Field>
void AddSetting(AttributesDescription& description, const std::string& name, AttributeValue defaultValue,
                Field field)
{
    // The accessor has to return a reference into the settings of the knob it is given; a copy
    // would take the new value and lose it. The default value is only handed to the entry, not
    // written to the knob here.
    AddViewMember<SoftKnob>(description, name, std::move(defaultValue),
                            [field](SoftKnob& knob) -> auto& { return field(knob.GetSettings()); });
}

/// The same for a plain member of the settings.
template <class T>
void AddSetting(AttributesDescription& description, const std::string& name, AttributeValue defaultValue,
                T SoftKnobSettings::*member)
{
    // The overload for member pointers is the more specialised one, so calls with
    // &SoftKnobSettings::mRadius land here. The lambda passed on is no member pointer and picks
    // the general overload, which ends the chain. Its explicit T& return type matters, as a plain
    // lambda would return a copy.
    AddSetting(description, name, std::move(defaultValue), [member](SoftKnobSettings& s) -> T& { return s.*member; });
}

/// A centre colour: stored without a repaint, the centre-colours flag recomputed.
void AddCentreColour(AttributesDescription& description, const std::string& name,
                     juce::Colour SoftKnobSettings::*member)
{
    // The flag has to follow these colours, because mouseMove, mouseEnter, mouseExit and
    // CanFeaturesTakeMouse all test it before they deal with hover zones.
    AddRecomputingColour<SoftKnob>(
        description, name, AttributeValue(juce::Colour(kSoftKnobUnsetColour)),
        [member](SoftKnob& knob) -> juce::Colour& { return knob.GetSettings().*member; },
        [](SoftKnob& knob) { knob.GetSettings().UpdateCenterColoursSet(); });
}

/// A layer or shadow position: an int whose XML text goes through its keyword parser.
void AddPosition(AttributesDescription& description, const std::string& name, int32_t defaultValue,
                 int32_t SoftKnobSettings::*member, SliderHandlers::WordParser parse)
{
    // The setting stays an int for code that reads or writes the attribute; the parser attached
    // under the same name is what turns a keyword into that int.
    AddSetting(description, name, AttributeValue(defaultValue), member);
    AddWordParser(description, name, std::move(parse));
}

void AddOutline(AttributesDescription& d, const std::string& prefix, SoftKnobOutline SoftKnobSettings::*outline,
                bool gradientDefault)
{
    // Works in two steps: first the outline within the settings, then the field within the
    // outline. That lets one function describe all three outlines, and the generic member pointer
    // covers float, bool and colour fields alike.
    const auto field = [outline](auto SoftKnobOutline::*member) {
        return [outline, member](SoftKnobSettings& s) -> auto& { return (s.*outline).*member; };
    };
    const AttributeValue unset{juce::Colour(kSoftKnobUnsetColour)};
    AddSetting(d, prefix, AttributeValue(0.0f), field(&SoftKnobOutline::mWidth));
    // Both branches end up with the same ten entries; for "center-outline" the two colours are
    // merely added last. An entry added to one of these blocks therefore has a counterpart in the
    // other.
    if (prefix == "center-outline")
    {
        AddSetting(d, prefix + "-contrast", AttributeValue(0.1f), field(&SoftKnobOutline::mContrast));
        AddSetting(d, prefix + "-gradient", AttributeValue(gradientDefault), field(&SoftKnobOutline::mGradient));
    }
    else
    {
        AddSetting(d, prefix + "-color", unset, field(&SoftKnobOutline::mColour));
        AddSetting(d, prefix + "-hover-color", unset, field(&SoftKnobOutline::mHoverColour));
        AddSetting(d, prefix + "-contrast", AttributeValue(0.1f), field(&SoftKnobOutline::mContrast));
        AddSetting(d, prefix + "-gradient", AttributeValue(gradientDefault), field(&SoftKnobOutline::mGradient));
    }
    AddSetting(d, prefix + "-gradient-follow-value", AttributeValue(false), field(&SoftKnobOutline::mFollowValue));
    AddSetting(d, prefix + "-gradient-size", AttributeValue(1.0f), field(&SoftKnobOutline::mGradientSize));
    AddSetting(d, prefix + "-gradient-angle", AttributeValue(0.0f), field(&SoftKnobOutline::mGradientAngle));
    AddSetting(d, prefix + "-gradient-start-color", unset, field(&SoftKnobOutline::mStartColour));
    AddSetting(d, prefix + "-gradient-end-color", unset, field(&SoftKnobOutline::mEndColour));
    if (prefix == "center-outline")
    {
        AddSetting(d, prefix + "-color", unset, field(&SoftKnobOutline::mColour));
        AddSetting(d, prefix + "-hover-color", unset, field(&SoftKnobOutline::mHoverColour));
    }
}

} // namespace

SoftKnob::SoftKnob(const std::string& name, const ISliderAttribute& settings,
                   DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<std::int32_t>& ids)
    : ISlider(name, settings, generator, ids)
{
    // Applies the size rules to the default settings, so they hold before any attribute has been
    // read.
    mSettings.ApplySizeRules();
}

SoftKnob::~SoftKnob() = default;

// ---- state of a paint ---------------------------------------------------------------------------

bool SoftKnob::ShowsHover() const
{
    // JUCE answers "is the mouse over it" by hit-testing the knob, and the hit test needs the hover
    // size: inside a hit test the pointer being within the bounds stands for the hover.
    if (mHitTesting)
        return IsMouseDragging() || getLocalBounds().contains(getMouseXYRelative());
    // A drag counts as hover, so the knob keeps its hover look while the pointer is dragged
    // outside it.
    return SmartComponent::IsHovered() || IsMouseDragging();
}

SoftKnobGeometry SoftKnob::Geometry() const
{
    // Computed anew on each call from the current size, hover amount and settings, so there is no
    // cached geometry to invalidate after a change. Because ShowsHover takes part, the result also
    // depends on mHitTesting.
    return SoftKnobGeometry::Effective(mSettings, getWidth(), getHeight(), mHoverAnimation, GetHoverAmount(),
                                       ShowsHover());
}

SoftKnobPaintState SoftKnob::PaintState()
{
    SoftKnobPaintState state;
    // Without controllers there is no parameter to ask, so the values, the item count and the text
    // keep the defaults of the state, and the knob can still be painted.
    if (HasControllers())
    {
        // The painted parameter need not be the main one, so the state carries both values; the
        // item count and the text belong to the painted parameter.
        const std::int32_t painted = GetPaintedParamId();
        state.mValue = ClampUnit(GetViewValue(painted));
        state.mMainValue = ClampUnit(GetViewValue(-1));
        state.mItemCount = GetParameterController(painted).GetItemCount();
        // The text is formatted only when the centre shows it, which spares the work on the other
        // paints.
        if (mSettings.mCenterTextDisplay && mSettings.mCenterTextDisplayValue)
            state.mValueText = GetValueText(painted, mSettings.mCenterTextValueDisplayMapping, false, 1);
    }
    state.mDisplayMode = GetDisplayMode();
    state.mHovered = ShowsHover();
    state.mEnabled = isEnabled();
    state.mReactWhenDisabled = IsReactingWhenDisabled();
    state.mHoverZone = mHoverZone;
    state.mValueWrap = mValueWrap;
    state.mScale = GetScale();
    const int reference = GetReferenceHeight();
    // Lets sizes given at the reference height follow a resize: a height of 120 against a
    // reference of 80 gives 1.5. With no reference height the ratio is 1, which also avoids a
    // division by zero.
    state.mHeightRatio = reference > 0 ? static_cast<float>(getHeight()) / static_cast<float>(reference) : 1.0f;
    state.mLearnColour = GetLearnColour();
    state.mDisableColour = GetDisabledColour();
    state.mForeground = Foreground().GetColour();
    state.mBackground = Background().GetColour();
    // Kept next to the knob's own foreground above, because the drawable in use at the moment may
    // carry a different colour.
    state.mCurrentForeground = GetCurrentDrawable().Foreground().GetColour();
    const FilledDrawable& hoverBackground = HoverDrawable().Background();
    // Passed on only when the hover drawable has a colour of its own; otherwise the state's
    // default tells the painter that there is none.
    if (hoverBackground.HasOwnColour())
        state.mHoverBackground = hoverBackground.GetColour();
    state.mForegroundGradient = Foreground().IsGradientEnabled();
    state.mBorder = GetBorderFlag();
    state.mBorderThickness = Border().GetThickness();
    state.mBorderColour = Border().GetColour();
    state.mBackgroundImage = GetImage("bg-image");
    // SetViewAttributes sets the texture's path under the same flag, so the image is looked up
    // only when a path was set.
    if (mSettings.mNoise)
        state.mNoiseImage = GetImage("center-noise-texture");
    state.mCenterTextFont = mCenterTextFont;
    state.mIconFont = mIconFont;
    return state;
}

template <class Action>
void SoftKnob::WithPainter(juce::Graphics& g, Action&& draw)
{
    // Geometry and state are locals of this call, so the painter may be used only inside draw and
    // must not be kept. Nested use is fine and happens in DrawComponent, whose passes open
    // painters of their own; each of these computes geometry and state again.
    const SoftKnobGeometry geometry = Geometry();
    const SoftKnobPaintState state = PaintState();
    SoftKnobPainter painter(g, mSettings, geometry, state);
    // Ring segments are handed back to AddRingSegment, so the knob and not the painter decides the
    // shape of a segment.
    painter.SetRingSegmentAdder([this](juce::Path& path, juce::Rectangle<float> square, float from, float to,
                                       float inner) {
        AddRingSegment(path, square.getX(), square.getY(), square.getWidth(), square.getHeight(), from, to, inner);
    });
    draw(painter);
}

// ---- drawing ------------------------------------------------------------------------------------

void SoftKnob::DrawComponent(juce::Graphics& g)
{
    WithPainter(g, [&](SoftKnobPainter& painter) {
        // The painter keeps the order of the passes and the knob's methods do the painting.
        // SoftImageKnob, for one, swaps the background and the centre this way without touching
        // the sequence. The lambdas refer to g and to this call's objects, so they are valid only
        // until the painter returns.
        SoftKnobPainter::Passes passes;
        passes.mBackgroundImage = [&] { DrawBackgroundImage(g); };
        passes.mCenter = [&](bool centreHovered, bool enabled) { DrawCenter(g, centreHovered, enabled); };
        passes.mOutlines = [&](bool hovered, juce::Colour colour) { DrawOutlines(g, hovered, colour); };
        passes.mCenterShadow = [&](bool hovered, juce::Colour colour) { DrawCenterShadow(g, hovered, colour); };
        passes.mRingBackground = [&] { DrawRingBackground(g); };
        painter.DrawComponent(passes);
    });
}

void SoftKnob::DrawBackgroundImage(juce::Graphics& g)
{
    WithPainter(g, [](SoftKnobPainter& painter) { painter.DrawBackgroundImage(); });
}

void SoftKnob::DrawCenter(juce::Graphics& g, bool centreHovered, bool /*enabled*/)
{
    // The disc goes first so that text and value lie on it. Both are separate methods, which lets
    // a subclass put something else in place of the disc and still call them.
    WithPainter(g, [&](SoftKnobPainter& painter) { painter.DrawCenterDisc(centreHovered); });
    DrawCenterText(g);
    DrawCenterValue(g, GetLearnColour());
}

void SoftKnob::DrawCenterText(juce::Graphics& g)
{
    WithPainter(g, [](SoftKnobPainter& painter) { painter.DrawCenterText(); });
}

void SoftKnob::DrawCenterValue(juce::Graphics& g, juce::Colour learnColour)
{
    WithPainter(g, [&](SoftKnobPainter& painter) { painter.DrawCenterValue(learnColour); });
}

void SoftKnob::DrawOutlines(juce::Graphics& g, bool hovered, juce::Colour centreColour)
{
    WithPainter(g, [&](SoftKnobPainter& painter) { painter.DrawOutlines(hovered, centreColour); });
}

void SoftKnob::DrawCenterShadow(juce::Graphics& g, bool hovered, juce::Colour /*centreColour*/)
{
    WithPainter(g, [&](SoftKnobPainter& painter) { painter.DrawCenterShadow(hovered); });
}

void SoftKnob::AddRingSegment(juce::Path& path, float x, float y, float width, float height, float fromAngle,
                              float toAngle, float innerProportion)
{
    // The inner proportion sets the size of the hole: 0.8 in a square of 100 pixels leaves a ring
    // 10 pixels wide, from radius 40 to radius 50.
    path.addPieSegment(x, y, width, height, fromAngle, toAngle, innerProportion);
}

void SoftKnob::DrawRingBackground(juce::Graphics& g)
{
    WithPainter(g, [](SoftKnobPainter& painter) { painter.DrawRingBackground(); });
}

void SoftKnob::DrawArc(juce::Graphics& g, const SoftKnobArc& arc)
{
    WithPainter(g, [&](SoftKnobPainter& painter) { painter.DrawArc(arc); });
}

void SoftKnob::DrawSpan(juce::Graphics& g, float start, float span, juce::Colour base, juce::Colour overlay,
                        bool mirrored)
{
    WithPainter(g, [&](SoftKnobPainter& painter) { painter.DrawSpan(start, span, base, overlay, mirrored); });
}

void SoftKnob::DrawRange(juce::Graphics& g, float from, float to, juce::Colour base, juce::Colour overlay,
                         std::pair<bool, bool> flags)
{
    // The pair is unpacked in order, first then second; swapping them would exchange the two flags
    // for the painter.
    WithPainter(g, [&](SoftKnobPainter& painter) { painter.DrawRange(from, to, base, overlay, flags.first, flags.second); });
}

void SoftKnob::DrawMarker(juce::Graphics& g, float value, juce::Colour base, juce::Colour overlay,
                          std::int32_t /*paramId*/)
{
    WithPainter(g, [&](SoftKnobPainter& painter) { painter.DrawMarker(value, base, overlay); });
}

void SoftKnob::DrawFeedback(juce::Graphics& g, const FeedbackRecord& record, juce::Colour colour,
                            juce::Colour overlay, std::int32_t paramId)
{
    // The marker is drawn before the range, so where they overlap the range lies on top. This
    // class's DrawMarker ignores the parameter id, but an override receives it.
    DrawMarker(g, record.mValue, colour, overlay, paramId);
    WithPainter(g, [&](SoftKnobPainter& painter) { painter.DrawFeedbackRange(record, colour); });
}

void SoftKnob::RepaintRange(float a, float b)
{
    const SoftKnobGeometry geometry = Geometry();
    // The marker's own bounds are widened by the ring's pixel width on each side, leaving room for
    // what is painted around the marker.
    const float grow = geometry.RingPixels();
    for (const float value : {a, b})
    {
        juce::Rectangle<float> area = SoftKnobPainter::GetMarkerPath(mSettings, geometry, value).getBounds();
        area = area.expanded(grow);
        // Sizes are held at zero or above before rounding. Rounding goes outwards, so pixels the
        // marker covers only in part are redrawn too: a span from 10.4 to 20.2 becomes 10 to 21.
        repaint(area.withSize(std::max(0.0f, area.getWidth()), std::max(0.0f, area.getHeight()))
                    .getSmallestIntegerContainer());
    }
}

void SoftKnob::RepaintFeedback(const FeedbackRecord& previous, const FeedbackRecord& current)
{
    // One geometry serves both records, so the two areas are measured at the same size and hover
    // state.
    const SoftKnobGeometry geometry = Geometry();
    const juce::Rectangle<int> a = SoftKnobPainter::GetRangeArcBounds(geometry, previous);
    const juce::Rectangle<int> b = SoftKnobPainter::GetRangeArcBounds(geometry, current);
    const auto usable = [](const juce::Rectangle<int>& r) { return r.getWidth() >= 1 && r.getHeight() >= 1; };
    // The old arc has to be repainted together with the new one, or it would stay on screen. A
    // side smaller than one pixel is left out: with a 0 by 0 previous area and a 30 by 20 current
    // one, only the current area is repainted.
    if (usable(a) && usable(b))
        repaint(a.getUnion(b));
    else if (!usable(a))
        repaint(b);
    else
        repaint(a);
}

juce::Rectangle<float> SoftKnob::GetSpanBounds(float value, float size) const
{
    return Geometry().SpanBounds(value, size);
}

// ---- mouse --------------------------------------------------------------------------------------

bool SoftKnob::hitTest(int x, int y)
{
    // The slider's own test comes first, so a point it rejects needs no geometry.
    if (!ISlider::hitTest(x, y))
        return false;
    // Has to be set before Geometry() runs. That call reaches ShowsHover, which would otherwise
    // ask JUCE for the hover state and so start another hit test from within this one. The setter
    // restores the old value on return.
    const juce::ScopedValueSetter<bool> hitTesting(mHitTesting, true);
    return Geometry().IsWithinHitRadius(static_cast<float>(x), static_cast<float>(y), mSettings.mHittestRadius);
}

void SoftKnob::mouseMove(const juce::MouseEvent& event)
{
    ISlider::mouseMove(event);
    // Without centre colours or controllers the zone and the active parameter stay as they are;
    // the zones matter only for a knob whose centre has colours of its own.
    if (!mSettings.mCenterColoursSet || !HasControllers())
        return;
    const std::int32_t mainId = GetMainId();
    std::int32_t id = mainId;
    const int savedZone = mHoverZone;
    // HandleMouseEvent answers with the main parameter while the zone is 0. Setting 2 for the
    // length of the call keeps the zone of the previous move from swaying the answer, and the true
    // zone is put back so that the comparison below sees it.
    mHoverZone = 2;
    (void)HandleMouseEvent(kSliderMouseMove, event, id);
    mHoverZone = savedZone;

    int zone = 2;
    // The geometry is asked only when the id is not the main one; for the main parameter the zone
    // is 2 wherever the pointer is. In zone 0 the id goes back to the main parameter, whatever was
    // found there.
    if (id != mainId)
    {
        zone = Geometry().ZoneAt(event.position.x, event.position.y);
        if (zone == 0)
            id = mainId;
    }
    // Stored on every move, not just on a change of zone, since the parameter can change while the
    // zone stays the same.
    mActiveParamId = id;
    // Cursor and repaint are tied to a change of zone, so moving about inside one zone causes no
    // painting.
    if (zone != mHoverZone)
    {
        mHoverZone = zone;
        const bool reacts = isEnabled() || IsReactingWhenDisabled();
        // The resize cursor promises that a drag will do something, so a disabled knob that does
        // not react keeps the normal one.
        setMouseCursor(zone == 1 && reacts ? juce::MouseCursor::UpDownResizeCursor : juce::MouseCursor::NormalCursor);
        repaint();
    }
}

void SoftKnob::mouseEnter(const juce::MouseEvent& event)
{
    ISlider::mouseEnter(event);
    if (!mSettings.mCenterColoursSet)
        return;
    // Entering costs a repaint only if one of these settings looks different under the pointer.
    // With the same centre colour, shadow flag and shadow colour in both states and no ring hover
    // colour, the paint is skipped.
    const bool unchanged = mSettings.mCenterHoverColour == mSettings.mCenterColour &&
                           mSettings.mCenterHoverShadow == mSettings.mCenterShadow &&
                           mSettings.mShadowHoverColour == mSettings.mShadowColour &&
                           !IsSoftKnobColourSet(mSettings.mRingHoverColour);
    if (!unchanged)
        repaint();
}

void SoftKnob::mouseExit(const juce::MouseEvent& event)
{
    ISlider::mouseExit(event);
    if (!mSettings.mCenterColoursSet)
        return;
    // Back to the neutral zone, so that the next entry does not start with a zone from the last
    // visit. Zone 0 left behind would also keep sending gestures to the main parameter.
    mHoverZone = 2;
    setMouseCursor(juce::MouseCursor::NormalCursor);
    repaint();
}

bool SoftKnob::HandleMouseEvent(int /*type*/, const juce::MouseEvent& /*event*/, std::int32_t& paramId)
{
    // This only redirects the gesture, it does not consume it: the id is rewritten and false is
    // returned in either case. In zones 1 and 2 the caller's id is left alone.
    if (mSettings.mCenterColoursSet && mHoverZone == 0 && HasControllers())
        paramId = GetMainId();
    return false;
}

bool SoftKnob::CanFeaturesTakeMouse() const
{
    // Features are shut out in a single case: centre colours are set, the zone is 0 and the
    // settings do not let features intercept the centre.
    return mSettings.mFeaturesInterceptCenter || !mSettings.mCenterColoursSet || mHoverZone != 0;
}

bool SoftKnob::IsViewHovered() const
{
    // A disabled knob that does not react reports no hover, even when the zone is still 1 from
    // before it was disabled.
    return mHoverZone == 1 && (isEnabled() || IsReactingWhenDisabled());
}

// ---- attributes and slots -----------------------------------------------------------------------

void SoftKnob::SetViewAttributes(const XmlNode* element, DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetStyleNode(element);
    // Comes before the fonts, because the name of the centre text's font is one of the settings
    // read here. Fonts are then resolved once, and each paint takes them from the members.
    mSettings.ReadFromXML(element, style, shared);
    mCenterTextFont = CentreTextFont(mSettings.mCenterTextFont);
    mIconFont = Glyphs::IconFont();
    if (mSettings.mNoise)
        SetImagePath("center-noise-texture", mSettings.mNoiseTexture, true);
}

const AttributesDescription& SoftKnob::GetAttributesDescription() const
{
    // Made on the first call and kept for every later knob. The knob that happens to make it may
    // be destroyed long before the description, so entries work on the knob passed to them and
    // must not hold on to this one.
    static const AttributesDescription description = [this] {
        AttributesDescription d("softknob", ISlider::GetAttributesDescription());
        using S = SoftKnobSettings;
        const AttributeValue unset{juce::Colour(kSoftKnobUnsetColour)};
        AddSetting(d, "angle", AttributeValue(kSoftKnobDefaultAngle), &S::mAngle);
        AddSetting(d, "radius", AttributeValue(1.0f), &S::mRadius);
        AddSetting(d, "ring-thickness", AttributeValue(0.4f), &S::mRingThickness);
        AddSetting(d, "ring-rounded-corners", AttributeValue(false), &S::mRingRoundedCorners);
        AddSetting(d, "ring-discrete", AttributeValue(false), &S::mRingDiscrete);
        AddSetting(d, "ring-discrete-nb-values", AttributeValue(int32_t{0}), &S::mRingDiscreteNbValues);
        AddSetting(d, "ring-discrete-values-radius", AttributeValue(10.0f), &S::mRingDiscreteValuesRadius);
        AddSetting(d, "ring-outline-thickness", AttributeValue(0.0f), &S::mRingOutlineThickness);
        AddSetting(d, "ring-outline-3D", AttributeValue(false), &S::mRingOutline3D);
        AddSetting(d, "ring-outline-color", AttributeValue(juce::Colour(0xFF808080u)), &S::mRingOutlineColour);
        AddSetting(d, "inner-ring-thickness", AttributeValue(0.133f), &S::mInnerRingThickness);
        AddSetting(d, "bipolar", AttributeValue(false), &S::mBipolar);
        AddSetting(d, "show-span-outline", AttributeValue(false), &S::mShowSpanOutline);
        AddSetting(d, "span-glow", AttributeValue(0.0f), &S::mSpanGlow);
        AddSetting(d, "span-hover-glow", AttributeValue(0.0f), &S::mSpanHoverGlow);
        AddSetting(d, "value-marker-width", AttributeValue(0.03f), &S::mValueMarkerWidth);
        AddSetting(d, "value-marker-rounded", AttributeValue(false), &S::mValueMarkerRounded);
        // Three colours go through AddCentreColour and so update the centre-colours flag:
        // center-color, center-hover-color and center-value-color. The min and max value colours
        // below are plain settings and leave the flag alone.
        AddCentreColour(d, "center-color", &S::mCenterColour);
        AddSetting(d, "center-gradient", AttributeValue(false), &S::mCenterGradientOn);
        AddCentreColour(d, "center-hover-color", &S::mCenterHoverColour);
        AddCentreColour(d, "center-value-color", &S::mCenterValueColour);
        AddSetting(d, "center-value-min-color", unset, &S::mCenterValueMinColour);
        AddSetting(d, "center-value-max-color", unset, &S::mCenterValueMaxColour);
        AddSetting(d, "center-value-thickness", AttributeValue(0.2f), &S::mCenterValueThickness);
        AddSetting(d, "center-value-width", AttributeValue(0.6f), &S::mCenterValueWidth);
        AddSetting(d, "center-value-start", AttributeValue(0.0f), &S::mCenterValueStart);
        AddSetting(d, "center-text-display", AttributeValue(false), &S::mCenterTextDisplay);
        AddSetting(d, "center-text-display-value", AttributeValue(false), &S::mCenterTextDisplayValue);
        AddSetting(d, "center-text-value-unit-display", AttributeValue(false), &S::mCenterTextValueUnitDisplay);
        AddSetting(d, "center-text-value-display-mapping", AttributeValue(true), &S::mCenterTextValueDisplayMapping);
        AddSetting(d, "center-text-auto-rotate", AttributeValue(false), &S::mCenterTextAutoRotate);
        AddSetting(d, "center-text-size", AttributeValue(20.0f), &S::mCenterTextSize);
        AddSetting(d, "center-text-color", AttributeValue(juce::Colour(0xFFFFFFFFu)), &S::mCenterTextColour);
        AddSetting(d, "center-text", AttributeValue(std::string()), &S::mCenterText);
        AddSetting(d, "center-value-display-as-icon", AttributeValue(false), &S::mCenterValueDisplayAsIcon);
        AddSetting(d, "center-value-icon-color", unset, &S::mCenterValueIconColour);
        AddSetting(d, "center-value-icon-text", AttributeValue(std::string()), &S::mCenterValueIconText);
        AddSetting(d, "center-value-icon-position", AttributeValue(1.0f), &S::mCenterValueIconPosition);
        AddSetting(d, "rounded-center-value", AttributeValue(false), &S::mRoundedCenterValue);
        AddSetting(d, "center-size", AttributeValue(0.0f), &S::mCenterSize);
        // The last argument is the default of the "-gradient" entry: on for this outline, off for
        // the outer and the extra one.
        AddOutline(d, "center-outline", &S::mCenterOutline, true);
        AddOutline(d, "center-outer-outline", &S::mCenterOuterOutline, false);
        AddOutline(d, "center-extra-outline", &S::mCenterExtraOutline, false);
        AddSetting(d, "center-shadow", AttributeValue(false), &S::mCenterShadow);
        AddSetting(d, "center-hover-shadow", AttributeValue(false), &S::mCenterHoverShadow);
        // Both centre positions fail with the one text "unknown center-shadow-position", here and in
        // the XML reader.
        const auto centrePosition = [](std::string_view text, const std::string& context) {
            return ParseCenterPosition(text, context, "center-shadow-position");
        };
        AddPosition(d, "center-shadow-position", kCenterUnderEverything, &S::mCenterShadowPosition, centrePosition);
        AddPosition(d, "center-position", kCenterOverOutlinesRing, &S::mCenterPosition, centrePosition);
        // Black at alpha 0x90, that is 144 of 255 or about 56 percent. The hover colour below has
        // the same default, so by default the shadow colour alone gives mouseEnter no reason to
        // repaint.
        AddSetting(d, "shadow-color", AttributeValue(juce::Colour(0x90000000u)), &S::mShadowColour);
        AddSetting(d, "shadow-offset-x-factor", AttributeValue(4.0f), &S::mShadowOffsetXFactor);
        AddSetting(d, "shadow-offset-y-factor", AttributeValue(4.0f), &S::mShadowOffsetYFactor);
        AddSetting(d, "shadow-hover-color", AttributeValue(juce::Colour(0x90000000u)), &S::mShadowHoverColour);
        AddSetting(d, "border-hover-color", unset, &S::mBorderHoverColour);
        AddSetting(d, "hover-color-on-ring", AttributeValue(true), &S::mHoverColorOnRing);
        AddSetting(d, "max-angle-color", unset, &S::mMaxAngleColour);
        AddSetting(d, "bipolar-side-opacity", AttributeValue(1.0f), &S::mBipolarSideOpacity);
        const auto ringShadow = [](std::string_view text, const std::string& context) {
            return ParseRingShadowPosition(text, context);
        };
        AddPosition(d, "ring-inner-shadow-position", 0, &S::mRingInnerShadowPosition, ringShadow);
        AddPosition(d, "ring-drop-shadow-position", 0, &S::mRingDropShadowPosition, ringShadow);
        // The accessor hands out the gradient inside the settings, and the second lambda repaints
        // the knob once an entry of the group has changed it.
        AddGradientGroup<SoftKnob>(
            d, "ring-", [](SoftKnob& knob) -> Gradient& { return knob.GetSettings().mRingGradient; },
            [](SoftKnob& knob) { knob.repaint(); });
        return d;
    }();
    return description;
}

bool SoftKnob::CreateSlot(const std::string& name)
{
    // Registers a slot under the requested name for a colour that sits directly in the settings.
    // The inner lambda outlives this call, so it copies the member pointer; capturing it by
    // reference, as the outer lambda does with the name, would leave it dangling.
    const auto colourSlot = [&](juce::Colour SoftKnobSettings::*member) {
        RegisterSlot<void(const std::string&)>(name, [this, member](const std::string& text) {
            mSettings.*member = ColourFromHexString(text);
            repaint();
        });
    };
    if (name == "SetBorderHoverColor")
    {
        colourSlot(&SoftKnobSettings::mBorderHoverColour);
    }
    else if (name == "SetCenterTextColor")
    {
        colourSlot(&SoftKnobSettings::mCenterTextColour);
    }
    else if (name == "SetRingHoverColor")
    {
        // The ring hover colour is also part of the test in mouseEnter, so once it is set,
        // entering a knob with centre colours repaints it.
        colourSlot(&SoftKnobSettings::mRingHoverColour);
    }
    else if (name == "SetCenterOuterOutlineColor")
    {
        // The colour sits inside the nested outline, out of reach of a member pointer of
        // SoftKnobSettings, so this slot and the next are written out instead of using colourSlot.
        RegisterSlot<void(const std::string&)>(name, [this](const std::string& text) {
            mSettings.mCenterOuterOutline.mColour = ColourFromHexString(text);
            repaint();
        });
    }
    else if (name == "SetCenterOuterOutlineHoverColor")
    {
        RegisterSlot<void(const std::string&)>(name, [this](const std::string& text) {
            mSettings.mCenterOuterOutline.mHoverColour = ColourFromHexString(text);
            repaint();
        });
    }
    else if (name == "SetCenterValueColor")
    {
        // The centre-colours flag stays as it was: hover zones are not turned on here.
        RegisterSlot<void(const std::string&)>(name, [this](const std::string& text) {
            const juce::Colour colour = ColourFromHexString(text);
            // Min and max are overwritten as well, so the value has one colour over its whole
            // range and a pair set earlier by attributes is lost.
            mSettings.mCenterValueColour = mSettings.mCenterValueMinColour = mSettings.mCenterValueMaxColour = colour;
            repaint();
        });
    }
    else if (name == "ShowSpanOutline")
    {
        // The slot takes an int: 0 turns the outline off and any other number, negative ones
        // included, turns it on.
        RegisterSlot<void(int)>(name, [this](int on) {
            mSettings.mShowSpanOutline = on != 0;
            repaint();
        });
    }
    else if (name == "SetCenterText")
    {
        RegisterSlot<void(const std::string&)>(name, [this](const std::string& text) {
            mSettings.mCenterText = text;
            repaint();
        });
    }
    else
    {
        // Names not handled here go to the base, whose answer is returned unchanged; true below
        // means that one of the slots above was registered.
        return SmartComponent::CreateSlot(name);
    }
    return true;
}

} // namespace Corvane::JuceCorvaneLib
