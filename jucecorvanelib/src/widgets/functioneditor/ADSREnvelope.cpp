/*
 * Shows and edits an envelope as five draggable points joined by segments, three of which can
 * carry a handle that bends them. Parameter values flow one way: UpdateRoleValue turns a
 * normalised value into pixels in mRoleValues, PlacePointsForRole moves points and handles from
 * that cache, and BuildPathPoints reads the curve back from the point positions. Drags run the
 * other way, from pixels to normalised values written through the press edit scope. Feedback type
 * 3 paints with juce::Graphics in DrawComponent, while the other types paint in RenderOpenGL from
 * a vertex list rebuilt when mTracerDirty is set. Points have no usable geometry until
 * UpdateAfterChildrenLoading has styled them and run UpdateChildrenBounds.
 */
#include "jucecorvanelib/src/widgets/functioneditor/ADSREnvelope.h"
#include "basictools/common/NumberConversion.h"
#include "jucecorvanelib/src/Utils/BoundedAttribute.h"
#include "jucecorvanelib/src/DeclarativeUI/AttributeBindings.h"
#include "jucecorvanelib/src/DeclarativeUI/GLRenderState.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/graphics/ALookAndFeel.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/graphics/GLHelpers.h"
#include "jucecorvanelib/src/widgets/base/GridLines.h"
#include "basictools/common/CException.h"
#include "basictools/math/mapping/MapRangeWithCurve.h"
#include "basictools/log/CLog.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace Corvane::JuceCorvaneLib
{
using DeclarativeUI::ParamListInfo;
using DeclarativeUI::SShared;

namespace
{
constexpr const char* kADSREnvelopeSource = "src/widgets/ADSREnvelope";
constexpr const char* kTracerProgram = "common/FunctionTracer";
/// Appended to the polyline so that the drawing routine can always read a whole batch.
constexpr int kTracerPadding = 128;

// Puts the role names into the parameter list while the base class arguments are still being
// built, because the base class receives the finished list in its constructor.
ParamListInfo WithADSRRoles(ParamListInfo&& info)
{
    info.mRoleNames = ADSREnvelope::RoleNames();
    return std::move(info);
}


/// The exponential segment law: the fraction of the way at `q` (0..1) for tension `v`.
float CurveFraction(float q, float v)
{
    // The general formula would be 0 / 0 here. For any other tension it still gives 0 at q = 0 and
    // 1 at q = 1, so segments meet their points. At q = 0.5 a tension of 2 gives about 0.27 (slow
    // start), and -2 gives about 0.73 (fast start).
    if (v == 0.0f)
        return q;
    return (std::exp(q * v) - 1.0f) / (std::exp(v) - 1.0f);
}

} // namespace

// A name's position is its role number, so this order has to stay in step with constants such as
// kAttack and kReleaseLevel. The three curve names must also stay adjacent, since the handle code
// computes a role as kAttackCurve plus the segment number.
const std::vector<std::string>& ADSREnvelope::RoleNames()
{
    static const std::vector<std::string> names = {
        "attack",       "decay",         "sustain",        "release",
        "delay",        "att_curve",     "dec_curve",      "rel_curve",
        "peak",         "initialPeak",   "releaseLevel",   "feedback_current_phase",
        "feedback_phase_position", "edited_point", "amplitudeStart", "feedback_value"};
    return names;
}

std::unique_ptr<ADSREnvelope> ADSREnvelope::Create(const XmlNode* element, const std::string& name, SShared& shared)
{
    return std::make_unique<ADSREnvelope>(element, name, shared);
}

// Runs while the delegating constructor's arguments are evaluated, when no member exists yet. That
// is why it is handed the element and returns a plain struct, which the main constructor copies
// into the members later.
ADSREnvelope::LeadingAttributes ADSREnvelope::ReadLeadingAttributes(const XmlNode* element, SShared& shared)
{
    const XmlNode* style = shared.GetStyleNode(element);
    const ConstantsTable& constants = shared.mDoubleConstants;
    LeadingAttributes a;
    a.mIndex = XMLUtils::GetAttributeInt("index", element, style, -1, constants, INT_MAX);
    const std::string sustainStyle =
        shared.SubstituteConstants(GetStringAttributeOrDefault("sustain-style", element, style, "none"));
    if (sustainStyle == "img")
        a.mSustainStyle = 1;
    else if (sustainStyle == "line")
    {
        // The size attribute is read for the "line" style alone; with any other style the struct's
        // own default stands, even if the element gives a size.
        a.mSustainStyle = 2;
        a.mSustainSize = XMLUtils::GetFloatAttributeWithMax("sustain-size", element, style, 1.0f, constants, FLT_MAX);
    }
    a.mUsingRates = GetOptionalBoolAttributeOrConstant("using-rates", element, style, a.mUsingRates, constants);
    a.mLinearTime = GetOptionalBoolAttributeOrConstant("linear-time", element, style, a.mLinearTime, constants);
    a.mShiftDrag = GetOptionalBoolAttributeOrConstant("shift-drag-enable", element, style, a.mShiftDrag, constants);
    a.mDrawGlow = GetOptionalBoolAttributeOrConstant("draw-glow", element, style, a.mDrawGlow, constants);
    a.mFillBelow = GetOptionalBoolAttributeOrConstant("fill-below", element, style, a.mFillBelow, constants);
    a.mPrettyAlpha = GetOptionalBoolAttributeOrConstant("pretty-alpha", element, style, a.mPrettyAlpha, constants);
    a.mBipolar = GetOptionalBoolAttributeOrConstant("bipolar", element, style, a.mBipolar, constants);
    a.mLineThickness = XMLUtils::GetFloatAttributeWithMax("line-thickness", element, style, a.mLineThickness,
                                                          constants, FLT_MAX);
    a.mPrettyAlphaAmount = XMLUtils::GetFloatAttributeWithMax("pretty-alpha-amount", element, style,
                                                              a.mPrettyAlphaAmount, constants, FLT_MAX);
    return a;
}

ADSREnvelope::ADSREnvelope(const XmlNode* element, const std::string& name, SShared& shared)
    // These attributes are read before the parameter list, so their errors are the ones reported first.
    : ADSREnvelope(element, name, shared, ReadLeadingAttributes(element, shared))
{
}

ADSREnvelope::ADSREnvelope(const XmlNode* element, const std::string& name, SShared& shared,
                           const LeadingAttributes& leading)
    : SmartComponent(name),
      IViewControlledWithParamList(
          shared.mParameterControllerGenerator, this,
          WithADSRRoles(ParamListInfo(DeclarativeUI::GetParametersAttributes(element, name, shared, "param"))))
{
    const XmlNode* style = shared.GetStyleNode(element);
    const ConstantsTable& constants = shared.mDoubleConstants;
    // These four roles are mandatory. The others are optional, and the code below tests IsBound
    // before it reads their controllers.
    for (int role : {kAttack, kDecay, kSustain, kRelease})
        RequireParam(role);
    // Both roles would place the feedback dot: the position gives its way along the segment, the
    // value gives its height, from which GetFeedbackDot works out x. Binding the two together is
    // therefore refused.
    if (IsBound(kFeedbackPosition) && IsBound(kFeedbackValue))
        throw CException("(" + name + ") can't use both feedback_value and feedback_phase_position",
                         kADSREnvelopeSource, __LINE__);
    // UpdateRoleValue reads this role through GetItemIndex and GetFeedbackDot uses the result to
    // index its segment tables, so a continuous parameter has no meaning here.
    if (IsBound(kFeedbackPhase) && !GetParameterControllerAt(kFeedbackPhase).IsDiscrete())
        throw CException("[ADSR] Feedback Current Phase must be discrete", kADSREnvelopeSource, __LINE__);

    mIndex = leading.mIndex;
    mSustainStyle = leading.mSustainStyle;
    mSustainSize = leading.mSustainSize;
    mUsingRates = leading.mUsingRates;
    mLinearTime = leading.mLinearTime;
    mShiftDrag = leading.mShiftDrag;
    mDrawGlow = leading.mDrawGlow;
    mFillBelow = leading.mFillBelow;
    mPrettyAlpha = leading.mPrettyAlpha;
    mBipolar = leading.mBipolar;
    mLineThickness = leading.mLineThickness;
    mPrettyAlphaAmount = leading.mPrettyAlphaAmount;
    ReadPointStyle(mPointStyle, element, shared);
    mDefaultColour = GetOptionalColourAttribute("default-color", element, style, mDefaultColour, shared);
    mHighlightColour = GetOptionalColourAttribute("hl-color", element, style, mHighlightColour, shared);
    mFakeDecayReleaseCurve = XMLUtils::GetFloatAttributeWithMax("fake-decay-release-curve", element, style,
                                                                mFakeDecayReleaseCurve, constants, FLT_MAX);
    mFakeReleaseCurve =
        XMLUtils::GetFloatAttributeWithMax("fake-release-curve", element, style, mFakeReleaseCurve, constants, FLT_MAX);
    // Any factor whose point side (64 x the factor) still fits an int; NaN is refused with it.
    const double widestScale = static_cast<double>(std::numeric_limits<int>::max()) / 64.0;
    mWidgetsScale = XMLUtils::GetBoundedFloatAttribute("widgets-scale", element, style, mWidgetsScale, constants,
                                                       -widestScale, widestScale);
    mAllowCurveEdition =
        GetOptionalBoolAttributeOrConstant("allow-curve-edition", element, style, mAllowCurveEdition, constants);
    mGridColour = GetOptionalColourAttribute("grid-color", element, style, mGridColour, shared);
    // The grid's line counters are 8 bits wide: larger counts are refused with the too-big text.
    mHorizontalGrid = static_cast<int>(
        std::max(1u, XMLUtils::GetAttributeUInt("horizontal-grid", element, style, 1, constants, 254)));
    // A count of 0 is raised to 1 for both grids because the drawing code divides the width and
    // the height by these counts.
    mVerticalGrid =
        static_cast<int>(std::max(1u, XMLUtils::GetAttributeUInt("vertical-grid", element, style, 1, constants, 255)));
    mSegmentPointColour = GetOptionalColourAttribute("seg-pt-color", element, style, mSegmentPointColour, shared);
    // Has to come after mWidgetsScale is read, as the default point sizes are multiples of it.
    ReadFeedbackAttributes(element, style, shared);

    RegisterSlot<void(int, int)>("adsrenvelope_status", [this](int editor, int status) {
        // The slot numbers editors from 0 and the attribute from 1: an envelope with index 1
        // answers to editor 0 and ignores the rest.
        if (mIndex == editor + 1)
            SetStatus(status);
    });
    RegisterSignal("SendLastPtPosition", &mLastPointSignal);
    RegisterSlot<void()>("LastPtPositionAsked", [this] { SendLastPointPosition(); });
    RegisterSlot<void(const std::string&)>("SetPointInnerDotColor", [this](const std::string& text) {
        const juce::Colour colour = ColourFromHexString(text);
        // Only the dot changes: each point keeps the rest of its own look (the sustain image, rings).
        for (auto& point : mPoints)
        {
            PointStyle style = point->GetStyle();
            style.mDotColour = colour;
            style.mDotSize = mPointStyle.mDotSize;
            point->ApplyStyle(style);
            point->repaint();
        }
    });

    mHasDelay = IsBound(kDelay);
    // The start point can be edited only when both its level and a delay are bound. This flag also
    // shifts the numbering in PointPressed and decides whether point 0 reacts to gestures at all.
    mFirstPointEditable = IsBound(kDelay) && IsBound(kAmplitudeStart);
    // FLT_MAX marks a role whose value has not been read. The first UpdateRoleValue then reports a
    // change for any ordinary value, and PlacePointsForRole skips coordinates built from the
    // marker.
    mRoleValues.fill(FLT_MAX);
    for (int i = 0; i < 5; ++i)
    {
        // The number given to a point comes back as the index in PointPressed, PointDragged and
        // PointReleased: 0 is the start, 1 the end of the delay, 2 the peak, 3 the sustain level
        // and 4 the end of the release. The unique_ptr in mPoints owns the point; adding it as a
        // JUCE child does not transfer ownership.
        mPoints[static_cast<std::size_t>(i)] =
            std::make_unique<DraggablePoint>("Point " + std::to_string(i), this, i, juce::Point<int>{0, 0});
        addChildComponent(*mPoints[static_cast<std::size_t>(i)]);
    }
    for (int i : {2, 3, 4})
        GetPoint(i).setVisible(true);
    GetPoint(1).setVisible(IsBound(kDelay) || IsBound(kInitialPeak));
    if (!mFirstPointEditable)
    {
        GetPoint(0).setVisible(false);
        GetPoint(0).setEnabled(false);
    }
}

void ADSREnvelope::ReadFeedbackAttributes(const XmlNode* element, const XmlNode* style, SShared& shared)
{
    const ConstantsTable& constants = shared.mDoubleConstants;
    mFeedbackColour = GetOptionalColourAttribute("feedback-color", element, style, mFeedbackColour, shared);
    mFeedbackWidth =
        XMLUtils::GetFloatAttributeWithMax("feedback-width", element, style, mFeedbackWidth, constants, FLT_MAX);
    // The sizes become whole pixels: any size an int holds; NaN is refused with it.
    constexpr double kWidestSize = static_cast<double>(std::numeric_limits<int>::max());
    // The defaults follow the widget scale: with a scale of 0.5 the feedback dot is 12.8 and a
    // point 32 units wide. UpdateChildrenBounds later multiplies the point size by GetScale().
    mFeedbackPointSize = XMLUtils::GetBoundedFloatAttribute("feedback-point-size", element, style,
                                                            25.6f * mWidgetsScale, constants, -kWidestSize, kWidestSize);
    mPointSize = XMLUtils::GetBoundedFloatAttribute("point-size", element, style, 64.0f * mWidgetsScale, constants,
                                                    -kWidestSize, kWidestSize);
    // The three names choose types 0 to 2 and an unknown name throws. An absent or empty attribute
    // leaves mFeedbackType as it was. Type 3, which selects the juce::Graphics path, has no name
    // here.
    const std::string type = GetStringAttributeOrDefault("feedback-type", element, style, "");
    if (type == "smooth-scanner")
        mFeedbackType = 0;
    else if (type == "hard-scanner")
        mFeedbackType = 1;
    else if (type == "vertical-bar")
        mFeedbackType = 2;
    else if (!type.empty())
        throw CException("[ADSR] Unknown feedback type " + type, kADSREnvelopeSource, __LINE__);
}

ADSREnvelope::~ADSREnvelope() = default;

// ---- role values and placement ----------------------------------------------------------------

float ADSREnvelope::TimeUnit() const
{
    // Pixels covered by a time at its maximum. The plateau is taken off first so that all times at
    // maximum still end at the right edge: with a width of 400, a bound delay and a plateau of
    // 100, the unit is 75, and 4 x 75 + 100 = 400.
    return (static_cast<float>(getWidth()) - mSustainWidth) / (mHasDelay ? 4.0f : 3.0f);
}

float ADSREnvelope::CentreX(int point) const
{
    const DraggablePoint& p = *mPoints[static_cast<std::size_t>(point)];
    return static_cast<float>(p.getX() + p.getWidth() / 2);
}

float ADSREnvelope::CentreY(int point) const
{
    const DraggablePoint& p = *mPoints[static_cast<std::size_t>(point)];
    // Points are laid out as squares, so half the width serves as half the height.
    return static_cast<float>(p.getY() + p.getWidth() / 2);
}

// Reads one parameter and caches it in the unit its role needs: pixels above the bottom for
// levels, pixels of length for times, plain tension for curves. It moves nothing; the result tells
// the caller whether the cached value differs from before. An unbound or out-of-range role is left
// alone and reports no change.
bool ADSREnvelope::UpdateRoleValue(int role)
{
    if (role < 0 || role >= kRoleCount || !IsBound(role))
        return false;
    DeclarativeUI::IParameterController& controller = GetParameterControllerAt(role);
    const float v = controller.GetNormalizedValue();
    const auto h = static_cast<float>(getHeight());
    float value = 0.0f;
    switch (role)
    {
    case kSustain:
    case kPeak:
    case kInitialPeak:
    case kReleaseLevel:
    case kAmplitudeStart:
    case kFeedbackValue:
    {
        // Levels depend on the laid-out size of point 0, so the points must have their bounds
        // before this runs.
        const auto s = static_cast<float>(GetPoint(0).getWidth());
        // Bipolar levels keep the whole point inside the widget, while unipolar ones let its
        // centre reach the bottom edge. With a height of 200 and a point of 20, a value of 0.5
        // gives 100 in bipolar mode and 95 in unipolar mode; 1 gives 190 in both. PointDragged
        // holds the inverse of these two formulas and must change with them.
        value = mBipolar ? v * (h - s) + s / 2.0f : v * (h - s / 2.0f);
        break;
    }
    case kAttack:
    case kDecay:
    case kRelease:
    case kDelay:
    {
        const MappingTools::PotardMapper& mapping = controller.GetMapping();
        const float top = mapping.NormalizedToValue(1.0f);
        const float plain = mapping.NormalizedToValue(v);
        float t = v;
        // In linear mode the length is proportional to the mapped time instead of the normalised
        // value. With a top of 2000 and a mapped value of 500 the segment takes 0.25 of a unit, or
        // 0.75 when the parameters are rates, since a lower rate lasts longer. A top of 0 gives
        // length 0 instead of a division by zero.
        if (mLinearTime)
            t = top != 0.0f ? (mUsingRates ? (top - plain) / top : plain / top) : 0.0f;
        else if (mUsingRates)
            t = 1.0f - v;
        value = t * TimeUnit();
        break;
    }
    case kAttackCurve:
    case kDecayCurve:
    case kReleaseCurve:
        value = controller.GetMapping().NormalizedToValue(v);
        // Tensions this close to 0 are made exactly 0, so that CurveFraction takes its straight
        // branch and does not divide two tiny differences that have lost their precision.
        if (std::abs(value) < 0.00001f)
            value = 0.0f;
        break;
    case kFeedbackPhase:
        value = static_cast<float>(controller.GetItemIndex());
        // Moves the item onto the fixed numbering used by GetFeedbackDot: 1 delay, 2 attack, 3
        // decay, 4 sustain, 5 release. Without a delay, item 1 is the attack and becomes 2. Item 0
        // means no phase and stays 0.
        if (value != 0.0f && !mHasDelay)
            value += 1.0f;
        break;
    case kFeedbackPosition:
        value = v;
        break;
    default:
        value = 0.0f;
        break;
    }
    // An exact comparison is enough, because the same parameter value and the same size give the
    // same result. UpdateViewFromModel relies on it to skip placing when nothing moved.
    const bool changed = mRoleValues[static_cast<std::size_t>(role)] != value;
    mRoleValues[static_cast<std::size_t>(role)] = value;
    return changed;
}

// Moves the points that depend on one role, using cached values only, so UpdateRoleValue has to
// run first. Each horizontal position starts from the centre of the point before it, which is why
// the time cases fall through from left to right: changing the attack moves points 2, 3 and 4,
// while changing the release moves point 4 alone.
void ADSREnvelope::PlacePointsForRole(int role)
{
    const auto h = static_cast<float>(getHeight());
    auto value = [this](int r) { return mRoleValues[static_cast<std::size_t>(r)]; };
    // A role not read yet still holds its FLT_MAX placeholder (and so does a sum with it): such a
    // point stays where it is until its value arrives.
    auto placeable = [](float pixels) { return std::abs(pixels) < 1.0e6f; };
    auto setX = [this, placeable](int point, float x) {
        if (placeable(x))
            GetPoint(point).SetCentreX(static_cast<int>(x));
    };
    auto setY = [this, placeable](int point, float y) {
        if (placeable(y))
            GetPoint(point).SetCentreY(static_cast<int>(y));
    };
    switch (role)
    {
    case kAmplitudeStart:
        // Without its own level the start point keeps the release level (see kReleaseLevel).
        if (IsBound(kAmplitudeStart))
        {
            setY(0, h - value(kAmplitudeStart));
        }
        [[fallthrough]];
    case kDelay:
        setX(1, value(kDelay));
        [[fallthrough]];
    // A time moves every later point, and each moved segment's handle with it.
    case kAttack:
        setX(2, CentreX(1) + value(kAttack));
        PlaceSegment(0);
        [[fallthrough]];
    case kDecay:
        setX(3, CentreX(2) + value(kDecay));
        PlaceSegment(1);
        [[fallthrough]];
    case kRelease:
        // The plateau lies between the sustain point and the start of the release, so its width is
        // added here and nowhere else in the chain.
        setX(4, CentreX(3) + std::trunc(mSustainWidth + value(kRelease)));
        PlaceSegment(2);
        break;
    case kSustain:
        setY(3, h - value(kSustain));
        break;
    case kPeak:
        setY(2, h - value(kPeak));
        break;
    case kInitialPeak:
        setY(1, h - value(kInitialPeak));
        break;
    case kReleaseLevel:
        // The start point takes the release level unless "amplitudeStart" is bound and gives its own.
        if (!IsBound(kAmplitudeStart))
        {
            setY(0, h - value(kReleaseLevel));
        }
        setY(4, h - value(kReleaseLevel));
        break;
    default:
        break;
    }
    // The time cases above have already placed their handles; this covers level and curve changes
    // too. The role number indexes the table, so its rows follow the role order, and -1 stands for
    // no second handle. The sustain level, role 2, lists segments 1 and 2 because point 3 ends the
    // decay and begins the release.
    if (mAllowCurveEdition && role <= kReleaseLevel)
    {
        // The handles whose end points (or tension) the role moves.
        static constexpr std::array<std::array<int, 2>, kReleaseLevel + 1> kTouched = {{
            {0, 1}, {1, 2}, {1, 2}, {2, -1}, {0, -1}, {0, -1}, {1, 2}, {2, -1}, {0, 1}, {0, -1}, {2, -1}}};
        for (const int segment : kTouched[static_cast<std::size_t>(role)])
            if (segment >= 0)
                PlaceSegment(segment);
    }
    repaint();
}

void ADSREnvelope::UpdateViewFromModel(std::int32_t paramId)
{
    // The loop does not stop at the first match, so one parameter bound to several roles updates
    // each of them. Negative ids are refused, whatever id an unbound role reports.
    for (int role = 0; role < kRoleCount; ++role)
        if (RoleId(role) == paramId && paramId >= 0 && UpdateRoleValue(role))
            PlacePointsForRole(role);
    // Set even when no cached value changed; the vertex list is then simply rebuilt at the next
    // OpenGL frame.
    mTracerDirty = true;
    repaint();
}

void ADSREnvelope::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    // Must be set before the role loop, because TimeUnit subtracts it. The factor is the share of
    // one time section: with a width of 400, a bound delay and a size of 1, the plateau is 100
    // pixels.
    mSustainWidth = w * mSustainSize * (mHasDelay ? 0.25f : 1.0f / 3.0f);
    const int side = static_cast<int>(GetScale() * mPointSize);
    for (auto& point : mPoints)
        point->setBounds(point->getX(), point->getY(), side, side);
    // On the first layout, early roles are placed while later ones still hold FLT_MAX, and those
    // moves are skipped. The attack cannot place point 3 before the decay is known, for example.
    // The delay comes after the attack, decay and release, so its turn runs the whole chain again
    // with complete values.
    for (int role = 0; role < kRoleCount; ++role)
    {
        if (IsBound(role))
            UpdateRoleValue(role);
        else if (role == kPeak)
            mRoleValues[kPeak] = h - static_cast<float>(side) / 2.0f;
        else
            mRoleValues[static_cast<std::size_t>(role)] = mBipolar ? h / 2.0f : 0.0f;
        PlacePointsForRole(role);
    }
    // Resizing a point keeps its left edge and so shifts its centre. The chain above never sets
    // the x of point 0, so it is put back on the left edge here.
    GetPoint(0).SetCentreX(0);
    mTracerDirty = true;
    repaint();
}

void ADSREnvelope::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    PointStyle style = mPointStyle;
    for (int i = 0; i < 5; ++i)
    {
        if (i == 3 && mSustainStyle == 1)
        {
            PointStyle sustain = style;
            sustain.mUseImage = true;
            GetPoint(i).ApplyStyle(sustain);
        }
        else
            GetPoint(i).ApplyStyle(style);
    }
    // The handles have to exist before UpdateChildrenBounds at the end of this method, which
    // places them; PlaceSegment skips a handle that is missing.
    if (mAllowCurveEdition)
        CreateSegments();
    SetOpenGLRendered(mFeedbackType != 3);
    // Height at load time, against which DrawComponent scales line widths and the dot: an envelope
    // stretched from 100 to 200 pixels strokes twice as thick. The minimum of 1 keeps that
    // division defined for an unlaid widget.
    mReferenceHeight = std::max(1, getHeight());
    SetStatus(3);
    repaint();
    UpdateChildrenBounds();
}

// ---- status -----------------------------------------------------------------------------------

void ADSREnvelope::SetStatus(int status)
{
    mStatus = status;
    if (status == 0)
        toBack();
    else if (status >= 1 && status <= 3)
        toFront(false);
    if (status == 3)
        SendLastPointPosition();
    for (int i = 0; i < 5; ++i)
    {
        bool shown = status == 3;
        if ((i == 0 && !mFirstPointEditable) || (i == 1 && !mHasDelay))
            shown = false;
        GetPoint(i).setVisible(shown);
        GetPoint(i).setEnabled(shown);
    }
    repaint();
}

// The right edge of the last point as a fraction of the parent's width: an edge at 300 in a parent
// of 400 gives 0.75. The result is 0 when the status is not 2 or 3, when the envelope is hidden,
// when there is no parent with a width, or when the last point is still at the left edge.
float ADSREnvelope::GetLastPointPosition() const
{
    const DraggablePoint& last = *mPoints[4];
    if ((mStatus != 2 && mStatus != 3) || !isVisible() || getParentComponent() == nullptr ||
        getParentComponent()->getWidth() <= 0 || last.getX() <= 0)
        return 0.0f;
    return static_cast<float>(last.getRight()) / static_cast<float>(getParentComponent()->getWidth());
}

void ADSREnvelope::SendLastPointPosition()
{
    if ((mStatus != 2 && mStatus != 3) || !isVisible() || getParentComponent() == nullptr)
        return;
    const DraggablePoint& last = *mPoints[4];
    // A last point at or before the left edge is reported as a fixed 0.3, unlike
    // GetLastPointPosition, which returns 0 for the same situation.
    if (last.getX() <= 0)
    {
        mLastPointSignal(0.3);
        return;
    }
    // An unlaid parent has no width to divide by.
    if (getParentComponent()->getWidth() <= 0)
        return;
    mLastPointSignal(static_cast<double>(last.getRight()) / static_cast<double>(getParentComponent()->getWidth()));
}

bool ADSREnvelope::CreateSlot(const std::string& name)
{
    if (name == "SetSegmentPointColor")
    {
        RegisterSlot<void(const std::string&)>(name, [this](const std::string& text) {
            const juce::Colour colour = ColourFromHexString(text);
            // The handles are looked up when the slot is called, not when it is created, so a slot
            // made before CreateSegments still reaches them. Entries stay null for curves that are
            // not bound.
            for (BendableSegment* segment : mSegments)
                if (segment != nullptr)
                {
                    segment->SetColour(colour);
                    segment->repaint();
                }
            repaint();
        });
        return true;
    }
    return SmartComponent::CreateSlot(name);
}

bool ADSREnvelope::CreateSignal(const std::string& name)
{
    // The second call runs only if the base class does not know the signal name.
    return SmartComponent::CreateSignal(name) || IViewControlled::CreateSignal(*this, name);
}

bool ADSREnvelope::hitTest(int x, int y)
{
    // Refusing the hit lets JUCE pass the mouse to whatever lies behind, so overlapping envelopes
    // do not block the one being edited.
    if (mStatus != 3)
        return false;
    for (const auto& point : mPoints)
    {
        // Every point counts, shown or not: the hidden start points sit where the envelope starts.
        if (point->getBounds().contains(x, y))
        {
            return true;
        }
    }
    if (mAllowCurveEdition)
        for (const BendableSegment* segment : mSegments)
            if (segment != nullptr && segment->getBounds().contains(x, y))
                return true;
    return false;
}

// ---- gestures ---------------------------------------------------------------------------------

float ADSREnvelope::NormalisedTime(int role, float fraction) const
{
    // Points 0 and 4 have no (second) time role: -1 must not index the role table.
    if (role < 0 || role >= kRoleCount || !mLinearTime || !IsBound(role))
    {
        return fraction;
    }
    const MappingTools::PotardMapper& mapping =
        const_cast<ADSREnvelope*>(this)->GetParameterControllerAt(role).GetMapping();
    return ClampUnit(mapping.ToNormalized(mapping.NormalizedToValue(1.0f) * fraction));
}

void ADSREnvelope::PointPressed(DraggablePoint*, int index, juce::Point<int>, const juce::MouseEvent&)
{
    if (index == 0 && !mFirstPointEditable)
        return;
    // One host gesture per parameter from the press to the release.
    GetPressEditScope().BeginPress();
    if (IsBound(kEditedPoint))
    {
        // When the start point is not editable, point 1 counts as item 0. The factor then spreads
        // the items over 0 to 1: with delay and start level bound, point 3 is item 3 and writes
        // 0.75; without a delay, point 4 is item 3 and writes 1.
        const int edited = mFirstPointEditable ? index : index - 1;
        GetPressEditScope().SetParamValue(RoleId(kEditedPoint),
                                          static_cast<float>(edited) * (mHasDelay ? 0.25f : 1.0f / 3.0f), false);
        EmitDiscreteParameterValueChanged(edited);
    }
    // The drag measures its time from the previous point's centre as it was at the press. Point 0
    // has no previous point and no time.
    if (index > 0)
        mDragOriginX = CentreX(index - 1);
}

// Keeps a dragged point between its neighbours. A shift drag also has to keep both adjoining
// segments within one time unit, as neither parameter can go past its maximum. With a unit of 100,
// point 1 at 50 and point 3 at 200, point 2 may move from 100 to 150, so a request for 180 gives
// 150.
float ADSREnvelope::LimitPointX(int index, float x, bool shift, bool shiftHeld) const
{
    const auto w = static_cast<float>(getWidth());
    const float u = TimeUnit();
    if (index == 0)
        return 0.0f;
    const float upper = shift ? CentreX(index + 1) : w;
    x = x >= upper ? upper : std::max(x, CentreX(index - 1));
    if (shiftHeld)
    {
        float lower = 0.0f;
        float higher = w;
        switch (index)
        {
        case 1:
            lower = CentreX(2) - u;
            higher = u;
            break;
        case 2:
            lower = CentreX(3) - u;
            higher = CentreX(1) + u;
            break;
        case 3:
            lower = CentreX(4) - u;
            higher = CentreX(2) + u;
            break;
        default:
            lower = CentreX(3);
            higher = CentreX(3) + u;
            break;
        }
        lower = std::clamp(lower, 0.0f, w);
        higher = std::clamp(higher, 0.0f, w);
        x = std::min(std::max(x, lower), higher); // the upper bound wins when they cross
    }
    return x;
}

// Turns a pointer position into parameter writes. A plain drag changes the time that ends at the
// point, and the points after it follow. A shift drag also gives the next segment the opposite
// change, so the following point stays put. The level is written in both cases if its role is
// bound.
void ADSREnvelope::PointDragged(DraggablePoint* point, int index, juce::Point<int> centre,
                                const juce::MouseEvent& event)
{
    if (index == 0 && !mFirstPointEditable)
        return;
    const bool shiftHeld = mShiftDrag && event.mods.isShiftDown();
    // Points 1 to 3 carry the following segment along; point 4 only gets the narrower range.
    const bool shift = shiftHeld && index >= 1 && index <= 3;
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const float u = TimeUnit();
    const float x = LimitPointX(index, static_cast<float>(centre.x), shift, shiftHeld);
    // The release is measured from the end of the plateau, so its width is not counted as release
    // time.
    const float d = (index == 4 && mSustainStyle == 2) ? mSustainWidth : 0.0f;
    // Only a time unit of 0 has nothing to divide by.
    float along = u != 0.0f ? ClampUnit((x - mDragOriginX - d) / u) : 0.0f;
    float next = 0.0f;
    // Distance left to the next point, as a share of a unit. With a unit of 100, a previous point
    // at 50, x at 120 and the next point at 200, the dragged segment gets 0.7 and the following
    // one 0.8.
    if (shift)
        next = u != 0.0f ? ClampUnit((CentreX(index + 1) - x - d) / u) : 0.0f;
    // The auto-scroll follows this drag.
    SetDraggedPoint(static_cast<std::int32_t>(w * 0.25f * along + (index == 0 ? 0.0f : CentreX(index - 1))), index,
                    event);
    // Done after SetDraggedPoint, because the scroll position needs the distance itself and not
    // the rate. A longer segment means a lower rate, so 0.7 of a unit is written as 0.3.
    if (mUsingRates)
    {
        along = 1.0f - along;
        next = 1.0f - next;
    }
    const auto s = static_cast<float>(point->getHeight());
    // Inverts the level formulas of UpdateRoleValue. With a height of 200 and a point of 20, a
    // centre at y = 100 gives 0.5 in bipolar mode, and y = 105 gives 0.5 in unipolar mode.
    // Positions beyond the range are clamped to 0 or 1.
    const float level = mBipolar ? ClampUnit((h - static_cast<float>(centre.y) - s / 2.0f) / (h - s))
                                 : ClampUnit((h - static_cast<float>(centre.y)) / (h - s / 2.0f));

    DeclarativeUI::PressEditScope& scope = GetPressEditScope();
    // These tables are indexed by point number. The main time ends at the point, the second begins
    // there, and -1 means there is none; NormalisedTime and the write flags both test for that
    // before using the role.
    static constexpr std::array<int, 5> kMainTime = {-1, kDelay, kAttack, kDecay, kRelease};
    static constexpr std::array<int, 5> kSecondTime = {-1, kAttack, kDecay, kRelease, -1};
    static constexpr std::array<int, 5> kLevel = {kAmplitudeStart, kInitialPeak, kPeak, kSustain, kReleaseLevel};
    const int mainRole = kMainTime[static_cast<std::size_t>(index)];
    const int secondRole = kSecondTime[static_cast<std::size_t>(index)];
    const bool writesSecond = shift && secondRole >= 0 && IsBound(secondRole);
    const bool writesMain = mainRole >= 0 && IsBound(mainRole);
    const float secondValue = NormalisedTime(secondRole, next);
    const float mainValue = NormalisedTime(mainRole, along);
    if (writesSecond)
        scope.SetParamValue(RoleId(secondRole), secondValue, false);
    if (writesMain)
        scope.SetParamValue(RoleId(mainRole), mainValue, !shift);
    if (shift)
    {
        // The following point keeps its place: the next segment took up the difference.
        UpdateRoleValue(mainRole);
        UpdateRoleValue(secondRole);
        GetPoint(index).SetCentreX(
            static_cast<int>(index == 1 ? mRoleValues[kDelay]
                                        : CentreX(index - 1) + mRoleValues[static_cast<std::size_t>(mainRole)]));
        // The handles on both sides of the moved point.
        for (int segment = index - 2; segment <= index - 1; ++segment)
            if (segment >= 0)
                PlaceSegment(segment);
        mTracerDirty = true;
        repaint();
    }
    const int levelRole = kLevel[static_cast<std::size_t>(index)];
    const bool writesLevel = IsBound(levelRole);
    // The sustain level is written before the time values are announced.
    if (writesLevel && index == 3)
        scope.SetParamValue(RoleId(levelRole), level, true);
    if (writesMain)
        EmitParameterValueChangedWithParamId(RoleId(mainRole), mainValue);
    if (writesSecond)
        EmitParameterValueChangedWithParamId(RoleId(secondRole), secondValue);
    if (writesLevel && index != 3)
        scope.SetParamValue(RoleId(levelRole), level, true);
    if (writesLevel)
        EmitParameterValueChangedWithParamId(RoleId(levelRole), level);
    ForEachListener([this, &event](DeclarativeUI::ISmartComponentListener& listener) {
        listener.onSmartComponentMouseDrag(this, event);
    });
}

void ADSREnvelope::PointReleased(DraggablePoint*, int index, juce::Point<int>, const juce::MouseEvent& event)
{
    if (index == 0 && !mFirstPointEditable)
        return;
    // Closes the gesture opened in PointPressed. Both methods skip point 0 under the same
    // condition, so begin and end stay paired.
    GetPressEditScope().EndPress();
    // The start point closes its gesture but tells no listener: only points 1 to 4 report a release.
    if (index == 0)
    {
        return;
    }
    ForEachListener([this, &event](DeclarativeUI::ISmartComponentListener& listener) {
        listener.onSmartComponentMouseUp(this, event);
    });
}

DraggablePoint* ADSREnvelope::GetDraggedComponent(std::int32_t index)
{
    // Point 0 and any index outside 1 to 4 give null, so callers have to handle that.
    return index >= 1 && index <= 4 ? mPoints[static_cast<std::size_t>(index)].get() : nullptr;
}

const AttributesDescription& ADSREnvelope::GetAttributesDescription() const
{
    // Built once, at the first call, and shared by all envelopes. The captured this is used only
    // during that call, to fetch the base description; the entries work on whichever envelope they
    // are given.
    static const AttributesDescription description = [this] {
        using DeclarativeUI::AddAccessorAttribute;
        using DeclarativeUI::AddMemberAttribute;
        AttributesDescription d("adsrenvelope", SmartComponent::GetAttributesDescription());
        AddAccessorAttribute<ADSREnvelope>(
            d, "index", AttributeValue(static_cast<int64_t>(-1)), [](const ADSREnvelope& e) { return e.mIndex; },
            [](ADSREnvelope& e, int index) { e.mIndex = index; });
        AddMemberAttribute(d, "sustain-style", &ADSREnvelope::mSustainStyle, AttributeValue(static_cast<int64_t>(0)));
        AddMemberAttribute(d, "sustain-size", &ADSREnvelope::mSustainSize, AttributeValue(0.0f));
        AddMemberAttribute(d, "using-rates", &ADSREnvelope::mUsingRates, AttributeValue(false));
        AddMemberAttribute(d, "linear-time", &ADSREnvelope::mLinearTime, AttributeValue(true));
        AddMemberAttribute(d, "default-color", &ADSREnvelope::mDefaultColour, AttributeValue(juce::Colour(0x4C6551D0u)));
        AddMemberAttribute(d, "hl-color", &ADSREnvelope::mHighlightColour, AttributeValue(juce::Colour(0x0000A8FFu)));
        AddMemberAttribute(d, "draw-glow", &ADSREnvelope::mDrawGlow, AttributeValue(true));
        AddMemberAttribute(d, "shift-drag-enable", &ADSREnvelope::mShiftDrag, AttributeValue(false));
        return d;
    }();
    return description;
}

// ---- curve handles ----------------------------------------------------------------------------

void ADSREnvelope::CreateSegments()
{
    // Transparent white stands for "no colour given", in which case the handles take the main
    // colour of the points.
    if (mSegmentPointColour == juce::Colour(0x00FFFFFFu))
        mSegmentPointColour = mPointStyle.mMainColour;
    for (int i = 0; i < 3; ++i)
    {
        auto& segment = mSegments[static_cast<std::size_t>(i)];
        // Skips curves without a parameter and handles that already exist, so calling this again
        // creates no duplicates.
        if (segment != nullptr || !IsBound(kAttackCurve + i))
            continue;
        segment = new BendableSegment(getName().toStdString() + " Segments " + std::to_string(i), this, i);
        addAndMakeVisible(*segment);
        segment->setSize(50, 50);
        segment->SetColour(mSegmentPointColour);
        segment->SetShowArrowsOnHoverOnly(true);
        AddChild(segment);
    }
}

int ADSREnvelope::GetPointCentreY(int pointIndex)
{
    // Indices here count from the first bendable segment: 0 is point 1 and 2 is point 3. Larger
    // indices give the bottom edge.
    return pointIndex <= 2 ? static_cast<int>(CentreY(pointIndex + 1)) : getHeight();
}

// Puts a handle on the curve midway between its two ends; segment 0 joins points 1 and 2. Ends at
// x = 50 and x = 150 give a handle at x = 100, with y taken from the curve at that x. Both end
// points must already be in place.
void ADSREnvelope::PlaceSegment(int segmentIndex)
{
    BendableSegment* segment = GetSegment(segmentIndex);
    if (segment == nullptr)
        return;
    const float tension = mRoleValues[static_cast<std::size_t>(kAttackCurve + segmentIndex)];
    // A curve not read yet still holds its placeholder: the handle sits on the straight line.
    segment->SetTension(std::abs(tension) < 1.0e6f ? tension : 0.0f);
    const int x1 = static_cast<int>(CentreX(segmentIndex + 1));
    const int x2 = static_cast<int>(CentreX(segmentIndex + 2));
    const int xm = x1 + (x2 - x1) / 2;
    const float ym = MappingTools::MapRangeWithCurve(static_cast<float>(x1), CentreY(segmentIndex + 1),
                                                     static_cast<float>(x2), CentreY(segmentIndex + 2),
                                                     static_cast<float>(xm), segment->GetTension());
    segment->setCentrePosition(xm, static_cast<int>(ym));
    segment->UpdateChildrenBounds();
}

float ADSREnvelope::GetMaxTension()
{
    // The first bound curve in this order sets the limit for all handles; 0.95 applies when no
    // curve is bound.
    for (int role : {kAttackCurve, kDecayCurve, kReleaseCurve})
        if (IsBound(role))
            return GetParameterControllerAt(role).GetMapping().GetMax();
    return 0.95f;
}

void ADSREnvelope::WriteTension(int segmentIndex)
{
    BendableSegment* segment = GetSegment(segmentIndex);
    const int role = kAttackCurve + segmentIndex;
    if (segment == nullptr || !IsBound(role))
        return;
    const MappingTools::PotardMapper& mapping = GetParameterControllerAt(role).GetMapping();
    // The handle holds the tension in the parameter's plain range, so it is mapped back and
    // clamped to 0..1 before it is written.
    GetPressEditScope().SetParamValue(RoleId(role), ClampUnit(mapping.ToNormalized(segment->GetTension())), true);
}

void ADSREnvelope::ApplyTension(int segmentIndex, float, bool, const juce::MouseEvent&)
{
    WriteTension(segmentIndex);
}

void ADSREnvelope::TensionReset(int segmentIndex)
{
    // A double-click is a user action of its own: one gesture around its single write.
    DeclarativeUI::PressEditScope& scope = GetPressEditScope();
    // If a press is already open, its owner will close it; ending it here would cut that gesture
    // short.
    const bool held = scope.IsPressHeld();
    scope.BeginPress();
    WriteTension(segmentIndex);
    if (!held)
        scope.EndPress();
    // The handle is placed from the cached tension next: it must be the one just written.
    UpdateRoleValue(kAttackCurve + segmentIndex);
}

void ADSREnvelope::SegmentPressed(BendableSegment* segment, int, juce::Point<int>, const juce::MouseEvent& event)
{
    GetPressEditScope().BeginPress();
    // Uses the same whole-pixel rounding as SegmentDragged, so the starting distance and the later
    // ones are measured alike.
    segment->SetLastDragDistance(static_cast<float>(juce::roundToInt(event.position.y - event.mouseDownPosition.y)));
}

void ADSREnvelope::SegmentDragged(BendableSegment* segment, int index, juce::Point<int>, const juce::MouseEvent& event)
{
    const bool fine = event.mods.isCtrlDown() || event.mods.isRightButtonDown();
    segment->DragTension(static_cast<float>(juce::roundToInt(event.position.y - event.mouseDownPosition.y)), fine);
    WriteTension(index);
}

void ADSREnvelope::SegmentReleased(BendableSegment*, int, juce::Point<int>, const juce::MouseEvent&)
{
    GetPressEditScope().EndPress();
}

// ---- drawing ----------------------------------------------------------------------------------

float ADSREnvelope::SegmentTension(int point) const
{
    auto value = [this](int r) { return mRoleValues[static_cast<std::size_t>(r)]; };
    switch (point)
    {
    case 2:
        return IsBound(kAttackCurve) ? value(kAttackCurve) : 0.0f;
    case 3:
        return IsBound(kDecayCurve) ? value(kDecayCurve) : mFakeDecayReleaseCurve;
    case 4:
        if (IsBound(kReleaseCurve))
            return value(kReleaseCurve);
        if (mFakeReleaseCurve != 0.0f)
            return mFakeReleaseCurve;
        return mFakeDecayReleaseCurve;
    default:
        return 0.0f;
    }
}

std::vector<juce::Point<float>> ADSREnvelope::BuildPathPoints() const
{
    std::vector<juce::Point<float>> path{{CentreX(0), CentreY(0)}};
    for (int j = 1; j <= 4; ++j)
    {
        // Adds the end of the plateau at the sustain level, so the release starts from there
        // instead of from point 3.
        if (j == 4 && mSustainStyle == 2)
            path.emplace_back(CentreX(3) + mSustainWidth, CentreY(3));
        const float xj = CentreX(j);
        const float yj = CentreY(j);
        const float v = SegmentTension(j);
        const juce::Point<float> start = path.back();
        const float span = xj - start.x;
        // A straight segment needs just its end point, and a segment with no width or a negative
        // one has no columns to sample.
        if (v == 0.0f || span <= 0.0f)
        {
            path.emplace_back(xj, yj);
            continue;
        }
        // One vertex per pixel column: a bent segment 50 pixels wide adds 50 vertices.
        const int steps = static_cast<int>(span);
        for (int k = 1; k <= steps; ++k)
            path.emplace_back(start.x + static_cast<float>(k),
                              start.y + (yj - start.y) * CurveFraction(static_cast<float>(k) / span, v));
    }
    return path;
}

// Finds where the moving feedback dot sits, or nothing when no phase is bound or active. Without a
// feedback value, the position parameter sets the way along the segment and the curve gives the
// height. With one, the height is known and x is found from it. The sustain phase always keeps the
// dot at the x of point 3.
std::optional<juce::Point<float>> ADSREnvelope::GetFeedbackDot() const
{
    if (!IsBound(kFeedbackPhase))
        return std::nullopt;
    const int phase = static_cast<int>(mRoleValues[kFeedbackPhase]);
    if (phase < 1 || phase > 5)
        return std::nullopt;
    static constexpr std::array<int, 6> kFrom = {0, 0, 1, 2, 3, 3};
    static constexpr std::array<int, 6> kTo = {0, 1, 2, 3, 3, 4};
    const int from = kFrom[static_cast<std::size_t>(phase)];
    const int to = kTo[static_cast<std::size_t>(phase)];
    const float f = phase == 1 ? 0.0f : SegmentTension(phase == 4 ? 3 : to);
    const float xs = CentreX(from), ys = CentreY(from), xe = CentreX(to), ye = CentreY(to);
    const float plateau = (phase == 5 && mSustainStyle == 2) ? mSustainWidth : 0.0f;
    const bool hasPosition = IsBound(kFeedbackPosition);
    const float q = hasPosition ? mRoleValues[kFeedbackPosition] : 0.0f;
    if (!IsBound(kFeedbackValue))
    {
        if (phase == 4)
            return juce::Point<float>{xs, ys};
        return juce::Point<float>{xs + plateau + q * (xe - xs - plateau), ys + (ye - ys) * CurveFraction(q, f)};
    }
    const float y = static_cast<float>(getHeight()) - mRoleValues[kFeedbackValue];
    if (phase == 4)
        return juce::Point<float>{xs, y};
    if (f == 0.0f)
    {
        // A level segment has no x for a level: the phase position gives it, else its start.
        if (ye == ys)
            return juce::Point<float>{hasPosition ? xs + plateau + q * (xe - xs - plateau) : xs, y};
        // Solves the straight line for x. From y = 180 at x = 50 to y = 20 at x = 150, a level at
        // y = 100 is halfway, so x = 100.
        return juce::Point<float>{xs + plateau + (y - ys) / (ye - ys) * (xe - xs - plateau), y};
    }
    float x = xe;
    const float low = std::min(ys, ye), high = std::max(ys, ye);
    // Clamping to the segment's own range lets the search below find a crossing even when the
    // reported level overshoots the ends. The drawn dot still uses the unclamped y.
    const float level = std::clamp(y, low, high);
    const std::vector<juce::Point<float>> path = BuildPathPoints();
    for (std::size_t k = 1; k < path.size(); ++k)
    {
        const juce::Point<float> a = path[k - 1], b = path[k];
        // The path covers the whole envelope, so vertices outside the current segment are skipped.
        // The product is zero or negative where two neighbouring vertices lie on either side of
        // the level; if several pairs qualify, the last one wins, and without any the dot stays at
        // the segment's end.
        if (b.x <= xs + plateau || b.x > xe)
            continue;
        if ((a.y - level) * (b.y - level) <= 0.0f)
            x = b.x;
    }
    return juce::Point<float>{x, y};
}

std::optional<juce::Colour> ADSREnvelope::DisabledColour() const
{
    bool disabled = false;
    for (const juce::Component* c = this; c != nullptr; c = c->getParentComponent())
        disabled = disabled || !c->isEnabled();
    // Transparent white again means that no colour was set. Callers then get nothing and keep
    // their normal colour, even though the envelope is disabled.
    if (disabled && GetDisabledColour() != juce::Colour(0x00FFFFFFu))
        return GetDisabledColour();
    return std::nullopt;
}

juce::Colour ADSREnvelope::EnvelopeColour() const
{
    if (const auto disabled = DisabledColour())
        return *disabled;
    const juce::Colour fg = Foreground().GetColour();
    switch (mStatus)
    {
    case 1:
        // withAlpha replaces the alpha instead of scaling it, so a translucent foreground is still
        // drawn at 76 of 255 here.
        return fg.withAlpha(static_cast<std::uint8_t>(76));
    case 2:
        return mHighlightColour.withAlpha(static_cast<std::uint8_t>(153));
    case 3:
        return fg;
    default:
        return mDefaultColour;
    }
}

juce::Colour ADSREnvelope::GridLineColour(int i) const
{
    return JuceCorvaneLib::GridLineColour(mGridColour, mHorizontalGrid, i);
}

void ADSREnvelope::DrawComponent(juce::Graphics& g)
{
    if (mFeedbackType != 3)
        return;
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const juce::Colour background = Background().GetColour();
    if (background.getAlpha() != 0)
    {
        g.setColour(background);
        g.fillAll();
    }
    if (mGridColour.getAlpha() != 0)
    {
        for (int i = 0; i <= mHorizontalGrid; ++i)
        {
            g.setColour(GridLineColour(i));
            const float x = static_cast<float>(i) * (w - 2.0f) / static_cast<float>(mHorizontalGrid) + 1.0f;
            // A rectangle 2 pixels wide with a 1-pixel border is all border, so it paints as a
            // solid line.
            g.drawRect(juce::Rectangle<float>(x, 1.0f, 2.0f, h - 2.0f), 1.0f);
        }
        g.setColour(WithAlphaTimes(mGridColour, 0.35f));
        for (int j = 1; j < mVerticalGrid; ++j)
        {
            const float y = static_cast<float>(j) * (h - 2.0f) / static_cast<float>(mVerticalGrid) + 1.0f;
            g.drawRect(juce::Rectangle<float>(1.0f, y, w - 2.0f, 2.0f), 1.0f);
        }
    }

    const juce::Colour colour = EnvelopeColour();
    juce::Path path;
    const std::vector<juce::Point<float>> points = BuildPathPoints();
    path.startNewSubPath(points.front());
    for (std::size_t k = 1; k < points.size(); ++k)
        path.lineTo(points[k]);

    if (mFillBelow && mStatus >= 1 && mStatus <= 3)
    {
        // Closes a copy of the curve along the bottom edge. The original path has to stay open,
        // since it is stroked below and would otherwise show the sides and the base.
        juce::Path fill = path;
        fill.lineTo(CentreX(4), h);
        fill.lineTo(0.0f, h);
        fill.closeSubPath();
        const float a = mPrettyAlpha ? mPrettyAlphaAmount : (mStatus == 3 ? 0.1f : 0.2f);
        const juce::Colour base = mStatus == 2 ? mHighlightColour : Foreground().GetColour();
        // The limits are tested before the cast, because a configured amount outside 0 to 1 would
        // not fit in 8 bits. An amount of 0.2 gives an alpha of 51.
        const juce::Colour tint =
            base.withAlpha(a <= 0.0f ? std::uint8_t{0}
                                     : (a >= 1.0f ? std::uint8_t{255} : static_cast<std::uint8_t>(std::nearbyint(a * 255.0f))));
        if (mPrettyAlpha)
            g.setGradientFill(juce::ColourGradient(tint, 0.0f, 0.0f, tint.withAlpha(std::uint8_t{0}), 0.0f, 0.9f * h, false));
        else
            g.setColour(tint);
        g.fillPath(fill);
    }

    const float s = h / static_cast<float>(mReferenceHeight);
    if (mStatus == 3 && mDrawGlow)
        ALookAndFeel::GetInstance().StrokePathWithGlow(g, path, s * mLineThickness, s * 32.0f, colour);
    else
    {
        g.setColour(colour);
        g.strokePath(path, juce::PathStrokeType(s * mLineThickness, juce::PathStrokeType::mitered,
                                                juce::PathStrokeType::butt));
    }

    if (const auto dot = GetFeedbackDot())
    {
        juce::Colour dotColour = mStatus == 2 ? mHighlightColour : Foreground().GetColour();
        if (mStatus != 3)
            dotColour = WithAlphaTimes(dotColour, 0.4f);
        const float d = s * mFeedbackPointSize;
        g.setColour(dotColour);
        g.fillEllipse(dot->x - d / 2.0f, dot->y - d / 2.0f, d, d);
    }
}

// ---- tracer -----------------------------------------------------------------------------------

void ADSREnvelope::BuildTracerVertices()
{
    mFeedbackPosition = {};
    mTracerVertices.clear();
    const auto h = static_cast<float>(getHeight());
    // The curve is moved right by half the line's thickness. The feedback position below is stored
    // without this shift.
    const float shift = GetScale() * mLineThickness / 2.0f;
    for (const juce::Point<float> p : BuildPathPoints())
    {
        mTracerVertices.push_back(p.x + shift);
        // Component coordinates grow downwards, while the projection set in RenderOpenGL has 0 at
        // the bottom, so y is flipped.
        mTracerVertices.push_back(h - p.y);
    }
    if (const auto dot = GetFeedbackDot())
        mFeedbackPosition = *dot;
    mTracerVertexCount = static_cast<int>(mTracerVertices.size() / 2);
    mTracerVertices.insert(mTracerVertices.end(), kTracerPadding, 0.0f);
    mTracerDirty = false;
}

float ADSREnvelope::FeedbackMarkerWidth() const
{
    // A negative width asks for an automatic one, a quarter of the envelope. That case follows the
    // current width directly and is not multiplied by the scale.
    return mFeedbackWidth < 0.0f ? static_cast<float>(getWidth()) / 4.0f : GetScale() * mFeedbackWidth;
}

void ADSREnvelope::SetTracerUniforms(juce::OpenGLShaderProgram& program)
{

    const float scale = GetScale();
    auto setColour = [&program](const char* name, juce::Colour c) {
        program.setUniform(name, c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue(), c.getFloatAlpha());
    };
    const GLint feedback = mFeedbackType != 3 ? 1 : 0;
    program.setUniform("time", mElapsedSeconds);
    program.setUniform("looped", GLint{0});
    program.setUniform("thickness", scale * mLineThickness);
    // RenderOpenGL computes the same glow size to decide how wide an area to draw around the line;
    // the two have to be changed together.
    program.setUniform("glow_size", mDrawGlow ? scale * 10.0f * 0.6f : 0.0f);
    program.setUniform("fill_under_curve", GLint{1});
    program.setUniform("alpha_fill", GLint{1});
    program.setUniform("bipolar", GLint{0});
    setColour("color", DisabledColour().value_or(Foreground().GetColour()));
    program.setUniform("curve_feedback", feedback);
    program.setUniform("fill_feedback", feedback);
    program.setUniform("feedback_width", FeedbackMarkerWidth());
    program.setUniform("feedback_x0", mFeedbackPosition.x);
    program.setUniform("feedback_x1", mFeedbackPosition.x);
    setColour("feedback_color", mFeedbackColour);
    program.setUniform("feedback_type", static_cast<GLint>(mFeedbackType == 3 ? 0 : mFeedbackType));
    program.setUniform("stereo", GLint{0});
    program.setUniform("margin_bottom", 1.0f);
}

void ADSREnvelope::AdvanceClock()
{
    // Wall time between frames, in whole microseconds.
    const std::int64_t now = mClock ? mClock()
                                    : std::chrono::duration_cast<std::chrono::nanoseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count();
    // The integer division comes first and drops any part below a microsecond: 16,700,000 ns
    // becomes 16,700 and adds 0.0167 seconds.
    mElapsedSeconds += static_cast<float>((now - mLastTick) / 1000) * 0.000001f;
    mLastTick = now;
}

void ADSREnvelope::RenderOpenGL()
{
    using namespace juce::gl;
    if (mFeedbackType == 3)
        return;
    // Model and layout changes only set the flag, so several of them between two frames cost one
    // rebuild.
    if (mTracerDirty)
        BuildTracerVertices();
    const int w = getWidth();
    const int h = getHeight();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit is one pixel with the origin at the bottom left, which is what the flipped vertices
    // from BuildTracerVertices expect.
    glOrtho(0.0, w, 0.0, h, -10.0, 10.0);
    const juce::Colour background = Background().GetColour();
    glColor4f(background.getFloatRed(), background.getFloatGreen(), background.getFloatBlue(),
              background.getFloatAlpha());
    glRectf(0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h));
    if (mGridColour.getAlpha() != 0)
    {
        for (int i = 0; i <= mHorizontalGrid; ++i)
        {
            const juce::Colour c = GridLineColour(i);
            glColor4f(c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue(), c.getFloatAlpha());
            const float x = static_cast<float>(i) * static_cast<float>(w) / static_cast<float>(mHorizontalGrid);
            glRectf(x, 0.0f, x + 2.0f, static_cast<float>(h));
        }
        const juce::Colour c = WithAlphaTimes(mGridColour, 0.35f);
        glColor4f(c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue(), c.getFloatAlpha());
        for (int j = 1; j < mVerticalGrid; ++j)
        {
            const float y = static_cast<float>(j) * static_cast<float>(h) / static_cast<float>(mVerticalGrid);
            glRectf(0.0f, y, static_cast<float>(w), y + 2.0f);
        }
    }
    // Without a render state the background and grid are still drawn, but the curve is left out
    // and the clock does not advance.
    DeclarativeUI::GLRenderState* state = GetRenderState();
    if (state == nullptr)
        return;
    state->UseShaderProgram(kTracerProgram);
    AdvanceClock();
    const float line = GetScale() * mLineThickness;
    const float glow = mDrawGlow ? GetScale() * 10.0f * 0.6f : 0.0f;
    if (juce::OpenGLShaderProgram* program = state->GetCurrentProgram())
        GLDrawSegmentsWithShader(mTracerVertices.data(), mTracerVertexCount,
                                 static_cast<int>(std::ceil(std::max(glow, line))), w, h,
                                 [this](juce::OpenGLShaderProgram& p) { SetTracerUniforms(p); }, *program);
    // Restores the default program so that later drawing does not run through the curve shader.
    state->UseShaderProgram(DeclarativeUI::GLRenderState::kDefaultProgram);
}

} // namespace Corvane::JuceCorvaneLib
