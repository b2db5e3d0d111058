/*
 * Runs an envelope curve that is edited through child handles: points, bendable segments and
 * optional randomness markers. The normalised arrays such as mXValues, mLevels and mTensions are
 * the working state; handle positions are derived from them, and the curve path is derived from
 * the handles. Mouse gestures change the arrays, place the handles again and pass values out
 * through the Send methods, while RebuildPoints and SetPointCount work the other way, from the
 * getters into the arrays. SetAttributes has to run before RebuildPoints because it sizes the
 * arrays, and points have to be placed before the segments between them.
 */
#include "jucecorvanelib/src/widgets/envelopes/IMultiPointEnvelopeEditor.h"
#include "jucecorvanelib/src/Utils/BoundedAttribute.h"

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/graphics/ALookAndFeel.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/mapping/MapRangeWithCurve.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iostream>
#include <limits>

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kIMultiPointEnvelopeEditorSource = "src/widgets/IMultiPointEnvelopeEditor";

// Sizes in pixels at a scale of 1. PointSize, SegmentWidth and SegmentHeight multiply them by
// GetScale() and mWidgetsScale and truncate: at scale 1.5 and widgets scale 0.25 a point is 24
// pixels wide and a segment handle 9 by 14.
constexpr int kPointReference = 64;
constexpr int kSegmentReferenceWidth = 26;
constexpr int kSegmentReferenceHeight = 38;

// Gives null for a negative or too large index, so callers can pass a neighbour or a remembered
// selection and test the result. The vector keeps ownership, so the pointer is good only until
// that handle is removed or ClearChildren runs.
template <class T> T* ItemAt(const std::vector<std::unique_ptr<T>>& items, int index)
{
    return index >= 0 && index < static_cast<int>(items.size()) ? items[static_cast<std::size_t>(index)].get() : nullptr;
}

// Opacity 0..1 as a byte. Values outside the range are pinned before the cast, which could not
// hold them: 0.2 gives 51 and 1.5 gives 255.
juce::uint8 AlphaByte(float alpha)
{
    if (alpha <= 0.0f)
        return 0;
    if (alpha >= 1.0f)
        return 255;
    return static_cast<juce::uint8>(juce::roundToInt(alpha * 255.0f));
}

} // namespace

// ---- segment handle ---------------------------------------------------------------------------

IMultiPointEnvelopeEditor::BendableSegment::BendableSegment(const std::string& name, IMultiPointEnvelopeEditor* editor,
                                                            int index)
    : JuceCorvaneLib::BendableSegment(name, editor, index), mEditor(editor)
{
}

void IMultiPointEnvelopeEditor::BendableSegment::DrawComponent(juce::Graphics& g)
{
    const bool over = isMouseOverOrDragging();
    if (GetShowArrowsOnHoverOnly() && !over)
        return;
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    juce::Colour colour = mEditor != nullptr ? mEditor->GetSegmentColour() : juce::Colour(0xFFFFFFFFu);
    if (!over)
        colour = colour.withAlpha(static_cast<juce::uint8>(128));
    // Moves a channel towards white by keeping 5/7 of its distance from 255, so 0 becomes 72 and
    // 255 stays 255. The alpha chosen above is carried over unchanged.
    const auto lighten = [](juce::uint8 c) {
        return static_cast<juce::uint8>(255.0f - (255.0f - static_cast<float>(c)) * 0.71428573f);
    };
    colour = juce::Colour(lighten(colour.getRed()), lighten(colour.getGreen()), lighten(colour.getBlue()),
                          colour.getAlpha());
    // Two arrow heads, up and down, share the height that the gap leaves. A handle of 26 by 38
    // gets a gap of 8 and heads 15 high, with bases from 20 to 80 percent of the width.
    const float gap = w * 0.30769232f;
    const float o = (h - gap) / 2.0f;
    juce::Path arrows;
    arrows.addTriangle(w / 2.0f, 0.0f, 0.8f * w, o, 0.2f * w, o);
    arrows.addTriangle(0.2f * w, o + gap, 0.8f * w, o + gap, w / 2.0f, h);
    g.setColour(colour);
    g.fillPath(arrows);
}

// ---- construction -----------------------------------------------------------------------------

IMultiPointEnvelopeEditor::IMultiPointEnvelopeEditor(const std::string& name) : SmartComponent(name)
{
    RegisterSignal<void(int)>("PointMoved", &mPointMoved);
}

IMultiPointEnvelopeEditor::~IMultiPointEnvelopeEditor()
{
    ClearChildren();
}

// The vectors own the handles while the parent's child list holds plain pointers, so the handles
// leave that list before clear() destroys them. The value arrays and mPointCount are not touched.
void IMultiPointEnvelopeEditor::ClearChildren()
{
    for (auto& point : mPoints)
        removeChildComponent(point.get());
    for (auto& marker : mMarkers)
        removeChildComponent(marker.get());
    for (auto& segment : mSegments)
        removeChildComponent(segment.get());
    mPoints.clear();
    mMarkers.clear();
    mSegments.clear();
}

// Throws CException when segment-color is absent. Optional numbers and flags are read with the
// member's current value as their default, except set-value-on-mouse-up, which defaults to false.
void IMultiPointEnvelopeEditor::SetAttributes(const XmlNode* element, DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetStyleNode(element);
    const ConstantsTable& constants = shared.mDoubleConstants;
    ReadPointStyle(mPointStyle, element, shared);

    const XmlAttribute* segmentColour = FindAttribute("segment-color", element, style);
    if (segmentColour == nullptr)
        throw CException(MissingAttributeMessage("segment-color"), kIMultiPointEnvelopeEditorSource,
                         __LINE__);
    mSegmentColour = GetColourFromAttribute(segmentColour, shared);
    const XmlAttribute* bipolarColour = FindAttribute("bipolar-line-color", element, style);
    mBipolarLineColour =
        bipolarColour != nullptr ? GetColourFromAttribute(bipolarColour, shared) : mSegmentColour;

    const auto readFloat = [&](const char* name, float current) {
        return XMLUtils::GetFloatAttributeWithMax(name, element, style, current, constants, FLT_MAX);
    };
    const auto readBool = [&](const char* name, bool current) {
        return GetOptionalBoolAttributeOrConstant(name, element, style, current, constants);
    };
    mSegmentThickness = readFloat("segment-thickness", mSegmentThickness);
    mAlphaMultiplier = readFloat("alpha-multiplier", mAlphaMultiplier);
    mFillAlpha = mAlphaMultiplier * mFillAlpha;

    mMaxPoints = XMLUtils::GetRequiredAttributeInt("max-points", element, style, constants, INT32_MAX);
    // The arrays get room for max-points up front, so a later insert can shift values without
    // resizing. Neighbouring points share a segment, hence one tension fewer: 16 points need 15.
    // The initial 0.5 is the stored form of a straight segment. A negative max-points gives empty
    // arrays.
    const auto capacity = static_cast<std::size_t>(std::max(mMaxPoints, 0));
    mXValues.assign(capacity, 0.0f);
    mLevels.assign(capacity, 0.0f);
    mRandomX.assign(capacity, 0.0f);
    mRandomY.assign(capacity, 0.0f);
    mTensions.assign(capacity > 0 ? capacity - 1 : 0, 0.5f);

    mMinPoints = XMLUtils::GetAttributeInt("min-points", element, style, mMinPoints, constants, INT32_MAX);
    mMaxTension = readFloat("max-tension", mMaxTension);
    mConstrainedLastPoint = readBool("constrained-last-point", mConstrainedLastPoint);
    mDrawAlpha = readBool("draw-alpha", mDrawAlpha);
    if (mDrawAlpha)
        mPrettyAlpha = readBool("pretty-alpha", mPrettyAlpha);
    mDrawGlow = readBool("draw-glow", mDrawGlow);
    mFillBottom = readBool("fill-bottom", mFillBottom);
    mBipolar = readBool("bipolar", mBipolar);
    // Any factor whose largest side (the point's) still fits an int; NaN is refused with it.
    const double widestScale = static_cast<double>(std::numeric_limits<int>::max()) / kPointReference;
    mWidgetsScale = XMLUtils::GetBoundedFloatAttribute("widgets-scale", element, style, mWidgetsScale, constants,
                                                       -widestScale, widestScale);
    mSetValueOnMouseUp = readBool("set-value-on-mouse-up", false);
    // Stored inverted. With mWithLevel false, InsertPoint puts new points at mid height and
    // MovePointTo holds the level at 0.5, so points move only sideways.
    if (FindAttribute("without-level", element, style) != nullptr)
        mWithLevel = !readBool("without-level", false);
    mUsingRates = readBool("using-rates", mUsingRates);
    mInvertedRates = readBool("inverted-rates", mInvertedRates);
    mXRelative = readBool("x-relative", mXRelative);
    mForceRelativeMove = readBool("force-relative-move", mForceRelativeMove);
}

void IMultiPointEnvelopeEditor::UpdateAfterChildrenLoading()
{
    // This height is the reference for stroke widths: DrawComponent scales the curve's thickness
    // by the current height divided by it.
    mHeightAtLoad = getHeight();
    RebuildPoints(false);
}

// ---- sizes and geometry -----------------------------------------------------------------------

int IMultiPointEnvelopeEditor::PointSize() const
{
    return static_cast<int>(GetScale() * mWidgetsScale * static_cast<float>(kPointReference));
}

int IMultiPointEnvelopeEditor::SegmentWidth() const
{
    return static_cast<int>(GetScale() * mWidgetsScale * static_cast<float>(kSegmentReferenceWidth));
}

int IMultiPointEnvelopeEditor::SegmentHeight() const
{
    return static_cast<int>(GetScale() * mWidgetsScale * static_cast<float>(kSegmentReferenceHeight));
}

// Baseline of a curve that is not bipolar: the bottom edge with fill-bottom, otherwise half a
// point above it, which matches the lower edge of PlotBounds. At height 200 and both scales 1 that
// is 200 - 32 = 168.
float IMultiPointEnvelopeEditor::CurveBase() const
{
    if (mFillBottom)
        return static_cast<float>(getHeight());
    return static_cast<float>(getHeight() + static_cast<int>(GetScale() * mWidgetsScale * -64.0f) / 2);
}

// The pixel area that the unit range maps onto. Half a point is kept free above and below, but the
// full width is used: an editor 200 high with 64-pixel points has levels between y 32 and y 168.
juce::Rectangle<int> IMultiPointEnvelopeEditor::PlotBounds() const
{
    const int p = PointSize();
    return {0, p / 2, getWidth(), getHeight() - p};
}

int IMultiPointEnvelopeEditor::CentreX(int index) const
{
    const DraggablePoint* point = GetPoint(index);
    return point == nullptr ? -1 : point->getX() + point->getWidth() / 2;
}

// Height at which the curve is drawn for a point, which differs from the handle's own centre when
// mYScale is not 1. Bipolar scales about the middle. Otherwise a positive scale shrinks towards
// the bottom and a negative one mirrors: at height 200 and centre 50, a scale of 0.5 gives 125 and
// -1 gives 150.
float IMultiPointEnvelopeEditor::MappedHeight(int index) const
{
    const DraggablePoint* point = GetPoint(index);
    if (point == nullptr)
        return 0.0f;
    const float c = static_cast<float>(point->getY() + point->getHeight() / 2);
    const auto h = static_cast<float>(getHeight());
    const float k = mYScale;
    if (mBipolar)
        return (c - h / 2.0f) * k + h / 2.0f;
    return k >= 0.0f ? (c - h) * k + h : c * k + h;
}

// Reads the curvature from the handle, in the range -mMaxTension to mMaxTension, and not from
// mTensions, which holds 0..1. A missing handle counts as a straight segment.
float IMultiPointEnvelopeEditor::ClampedTension(int segmentIndex) const
{
    const BendableSegment* segment = GetSegment(segmentIndex);
    const float t = segment != nullptr ? segment->GetTension() : 0.0f;
    return std::clamp(t, -mMaxTension, mMaxTension);
}

DraggablePoint* IMultiPointEnvelopeEditor::GetPoint(int index) const
{
    return ItemAt(mPoints, index);
}

IMultiPointEnvelopeEditor::BendableSegment* IMultiPointEnvelopeEditor::GetSegment(int index) const
{
    return ItemAt(mSegments, index);
}

RandomnessMarker* IMultiPointEnvelopeEditor::GetMarker(int index) const
{
    return ItemAt(mMarkers, index);
}

DraggablePoint* IMultiPointEnvelopeEditor::GetDraggedComponent(std::int32_t index)
{
    return index > 0 && index < static_cast<int>(mPoints.size()) ? mPoints[static_cast<std::size_t>(index)].get()
                                                                  : nullptr;
}

// Index of the last point whose centre is at or left of x, which is also the segment starting
// there; -1 when x lies before the first point or there is none. The scan runs to the end, so of
// points on the same spot the highest index wins: centres 0, 100, 100, 300 and x 100 give 2.
int IMultiPointEnvelopeEditor::SegmentAt(int x) const
{
    int found = -1;
    for (int i = 0; i < static_cast<int>(mPoints.size()); ++i)
        if (CentreX(i) <= x)
            found = i;
    return found;
}

float IMultiPointEnvelopeEditor::GetLastPointPosition() const
{
    if (mPoints.empty() || getWidth() <= 0)
        return 0.0f;
    return kUnitArea.PlotToX(static_cast<float>(mPoints.back()->getRight()), PlotBounds());
}

// Null and already registered listeners are ignored, so a listener gets one call per event. The
// bare pointer is kept, so a listener must be removed here before it is destroyed.
void IMultiPointEnvelopeEditor::AddEnvelopeListener(EnvelopeListener* listener)
{
    if (listener != nullptr && !HasEnvelopeListener(listener))
        mListeners.push_back(listener);
}

void IMultiPointEnvelopeEditor::RemoveEnvelopeListener(EnvelopeListener* listener)
{
    mListeners.erase(std::remove(mListeners.begin(), mListeners.end(), listener), mListeners.end());
}

bool IMultiPointEnvelopeEditor::HasEnvelopeListener(const EnvelopeListener* listener) const
{
    return std::find(mListeners.begin(), mListeners.end(), listener) != mListeners.end();
}

// ---- building the handles ---------------------------------------------------------------------

std::unique_ptr<IMultiPointEnvelopeEditor::BendableSegment> IMultiPointEnvelopeEditor::CreateSegment(const std::string& name,
                                                                                                     int index)
{
    return std::make_unique<BendableSegment>(name, this, index);
}

// Discards the handles and builds them afresh from the getters, refilling the value arrays on the
// way. With sendLast, a constrained last point is also written back to the parameters, since its
// position may have been overridden here.
void IMultiPointEnvelopeEditor::RebuildPoints(bool sendLast)
{
    // The upper limit is applied last and so wins over min-points. It also keeps the slots below
    // within the arrays. A reported count of 1 with limits 2 and 16 builds 2 points.
    const int n = std::min(std::max(GetPointCount(), mMinPoints), mMaxPoints);
    ClearChildren();
    mPointCount = n;
    const int side = PointSize();
    for (int i = 0; i < n; ++i)
    {
        auto point = std::make_unique<DraggablePoint>("Point " + std::to_string(i), this, i, juce::Point<int>());
        point->setSize(side, side);
        addAndMakeVisible(point.get());
        mPoints.push_back(std::move(point));
        auto marker = std::make_unique<RandomnessMarker>("RandMarker " + std::to_string(i), i, juce::Point<int>());
        if (mShowRandom)
        {
            marker->setSize(getWidth() / 4, getHeight() / 2);
            marker->mColour = mSegmentColour;
            marker->mCapSize = static_cast<float>(side);
            marker->mAmountX = GetRandomX(i);
            marker->mAmountY = GetRandomY(i);
            addAndMakeVisible(marker.get());
            mMarkers.push_back(std::move(marker));
        }
        const auto slot = static_cast<std::size_t>(i);
        mLevels[slot] = GetPointY(i);
        // A constrained last point sits at 1.0 whatever position its source reports.
        mXValues[slot] = (i == n - 1 && mConstrainedLastPoint) ? 1.0f : GetPointX(i);
        mRandomX[slot] = GetRandomX(i);
        mRandomY[slot] = GetRandomY(i);
    }
    for (int i = 0; i + 1 < n; ++i)
    {
        std::unique_ptr<BendableSegment> segment = CreateSegment("Segment " + std::to_string(i), i);
        segment->setSize(SegmentWidth(), SegmentHeight());
        addAndMakeVisible(segment.get());
        // Segment handles go behind the points, so where the two overlap the point receives the
        // mouse.
        segment->toBack();
        mSegments.push_back(std::move(segment));
        mTensions[static_cast<std::size_t>(i)] = GetSegmentTension(i);
    }
    if (sendLast && mConstrainedLastPoint && n > 0)
        SendPointToParams(n - 1);
    SelectPoint(0, true);
    // Points first: PlaceSegmentHandle takes the pixel centres of both neighbours, so a segment
    // placed earlier would use stale positions.
    for (int i = 0; i < n; ++i)
        UpdatePointPosition(i);
    for (int i = 0; i + 1 < n; ++i)
        PlaceSegmentHandle(i);
    // addAndMakeVisible has shown the new handles, so the current editable state has to be applied
    // to them again.
    SetEditable(mEditable);
}

void IMultiPointEnvelopeEditor::SetEditable(bool editable)
{
    mEditable = editable;
    const auto apply = [editable](juce::Component* child) {
        child->setVisible(editable);
        child->setEnabled(editable);
    };
    for (auto& point : mPoints)
        apply(point.get());
    for (auto& segment : mSegments)
        apply(segment.get());
    for (auto& marker : mMarkers)
        apply(marker.get());
}

void IMultiPointEnvelopeEditor::SetBipolar(bool bipolar)
{
    if (bipolar == mBipolar)
        return;
    mBipolar = bipolar;
    RebuildCurvePath();
}

// ---- placing ----------------------------------------------------------------------------------

void IMultiPointEnvelopeEditor::UpdatePointPosition(int index)
{
    DraggablePoint* point = GetPoint(index);
    if (point == nullptr || index > mPointCount - 1)
        return;
    const int y = YToPixel(index);
    int x = 0;
    // The end points ignore their stored position: the first is held at the left edge and a
    // constrained last one at the right. The first test wins when there is a single point.
    if (index == 0)
        x = PlotBounds().getX();
    else if (index == mPointCount - 1 && mConstrainedLastPoint)
        x = PlotBounds().getRight();
    else
        x = XToPixel(index);
    point->SetPosition(static_cast<float>(x), static_cast<float>(y));
    mPointMoved(index);
    // Iterates over a copy, so a callback may add or remove listeners without invalidating the
    // loop. A listener removed during the loop can still get this one call.
    for (EnvelopeListener* listener : std::vector<EnvelopeListener*>(mListeners))
        listener->OnPointMoved(point, index);
    if (mShowRandom)
        if (RandomnessMarker* marker = GetMarker(index))
        {
            marker->setCentrePosition(x, y);
            marker->mAmountX = mRandomX[static_cast<std::size_t>(index)];
            marker->mAmountY = mRandomY[static_cast<std::size_t>(index)];
            marker->repaint();
        }
    RebuildCurvePath();
}

void IMultiPointEnvelopeEditor::UpdatePointPositionsFrom(int index)
{
    for (int i = std::max(index, 0); i < static_cast<int>(mPoints.size()); ++i)
        UpdatePointPosition(i);
}

// Puts the handle on the curve halfway between its two points and copies the stored tension into
// the handle. An index without a segment is reported on the console and ignored.
void IMultiPointEnvelopeEditor::PlaceSegmentHandle(int index)
{
    BendableSegment* segment = GetSegment(index);
    if (index < 0 || index + 1 >= mPointCount || segment == nullptr)
    {
        std::cout << "out of bounds dragging" << std::endl;
        return;
    }
    const auto x0 = static_cast<float>(CentreX(index));
    const auto x1 = static_cast<float>(CentreX(index + 1));
    const float y0 = MappedHeight(index);
    const float y1 = MappedHeight(index + 1);
    const float m = (x0 + x1) / 2.0f;
    // Turns the stored 0..1 into a signed curvature; StoreSegmentTension is the inverse. With a
    // maximum of 10, 0.75 becomes 5 and 0.5 becomes 0, where the height is simply the mean of both
    // ends.
    const float t = mMaxTension * (2.0f * mTensions[static_cast<std::size_t>(index)] - 1.0f);
    const float curve = t != 0.0f ? MappingTools::MapRangeWithCurve(x0, y0, x1, y1, m, t) : (y0 + y1) / 2.0f;
    segment->setTopLeftPosition(static_cast<int>(m - static_cast<float>(SegmentWidth() / 2)),
                                static_cast<int>(curve - static_cast<float>(SegmentHeight() / 2)));
    // The handle's tension has to be set before the path is rebuilt, because ClampedTension reads
    // it from there.
    segment->SetTension(std::clamp(t, -mMaxTension, mMaxTension));
    RebuildCurvePath();
}

void IMultiPointEnvelopeEditor::PlaceSegmentsFrom(int index)
{
    if (index + 1 >= mPointCount)
        return;
    const int handles = mPointCount - 1;
    for (int i = std::max(index, 0); i < handles; ++i)
        PlaceSegmentHandle(i % handles);
}

// Builds the open outline from the baseline, up 5 pixels left of the editor, along the points and
// down again 5 pixels past the right edge. VisibleStretch relies on this layout: the first and
// last vertices lie on the baseline, and their neighbours carry the levels of the first and last
// point.
void IMultiPointEnvelopeEditor::RebuildCurvePath()
{
    juce::Path path;
    if (!mPoints.empty())
    {
        const float base = mBipolar ? static_cast<float>(getHeight()) / 2.0f : CurveBase();
        const float first = MappedHeight(0);
        path.startNewSubPath(-5.0f, base);
        path.lineTo(-5.0f, first);
        path.lineTo(static_cast<float>(CentreX(0)), first);
        for (int i = 0; i + 1 < static_cast<int>(mPoints.size()); ++i)
        {
            const int c0 = CentreX(i);
            const int c1 = CentreX(i + 1);
            if (c0 < 0 || c1 < 0)
                break;
            const auto x0 = static_cast<float>(c0);
            const auto x1 = static_cast<float>(c1);
            const float y0 = MappedHeight(i);
            const float y1 = MappedHeight(i + 1);
            const float t = ClampedTension(i);
            // A bent segment gets one vertex per pixel column, so centres at 10 and 13 add three
            // before the end point. A nearly straight segment needs just the closing line, and
            // coinciding centres become a vertical step.
            if (c0 != c1 && std::abs(t) >= 0.0001f)
                for (float x = x0; x < x1; x += 1.0f)
                    path.lineTo(x + 1.0f, MappingTools::MapRangeWithCurve(x0, y0, x1, y1, x, t));
            path.lineTo(x1, y1);
        }
        const auto right = static_cast<float>(getWidth() + 5);
        path.lineTo(right, MappedHeight(static_cast<int>(mPoints.size()) - 1));
        path.lineTo(right, base);
    }
    // Placing several handles calls this once per handle; comparing the paths avoids a repaint
    // when the outline did not change.
    if (path == mCurvePath)
        return;
    mCurvePath = std::move(path);
    repaint();
}

// ---- editing ----------------------------------------------------------------------------------

int IMultiPointEnvelopeEditor::InsertPoint(int x, int y, float tensionBefore, float tensionAfter, bool notify)
{
    if (mPointCount >= mMaxPoints)
        return -1;
    if (!mWithLevel)
        y = getHeight() / 2;
    // Looked up before the new handle joins mPoints, because SegmentAt scans that list. The new
    // point takes the slot after the one found, which is slot 0 when x lies left of the first
    // point.
    const int i = SegmentAt(x);
    const int v = i + 1;
    ++mPointCount;
    const int n = mPointCount;
    const int side = PointSize();
    // Handles are interchangeable, so the new one is appended at the end even for a point in the
    // middle. The values are shifted below, and placing the handles again then puts each on its
    // new slot.
    auto point = std::make_unique<DraggablePoint>("Point " + std::to_string(n - 1), this, n - 1, juce::Point<int>());
    point->setSize(side, side);
    point->SetPosition(static_cast<float>(x), static_cast<float>(y));
    addAndMakeVisible(point.get());
    mPoints.push_back(std::move(point));
    if (mShowRandom)
    {
        auto marker = std::make_unique<RandomnessMarker>("RandMarker " + std::to_string(n - 1), n - 1, juce::Point<int>());
        marker->setSize(getWidth() / 4, getHeight() / 2);
        marker->setCentrePosition(x, y);
        marker->mCapSize = static_cast<float>(side);
        marker->mColour = mSegmentColour;
        addAndMakeVisible(marker.get());
        mMarkers.push_back(std::move(marker));
    }
    if (n >= 2)
    {
        std::unique_ptr<BendableSegment> segment = CreateSegment("Segment " + std::to_string(n - 2), n - 2);
        segment->setSize(SegmentWidth(), SegmentHeight());
        addAndMakeVisible(segment.get());
        segment->toBack();
        mSegments.push_back(std::move(segment));
    }
    // Runs from the end downwards so that no value is overwritten before it has been copied. With
    // 5 points and a new slot 2, slot 3 goes to 4, then 2 to 3.
    for (int j = n - 1; j > v; --j)
    {
        const auto d = static_cast<std::size_t>(j);
        mXValues[d] = mXValues[d - 1];
        mLevels[d] = mLevels[d - 1];
        mRandomX[d] = mRandomX[d - 1];
        mRandomY[d] = mRandomY[d - 1];
    }
    for (int j = n - 2; j > v && j >= 1; --j)
        mTensions[static_cast<std::size_t>(j)] = mHasTension ? mTensions[static_cast<std::size_t>(j - 1)] : 0.5f;
    const auto slot = static_cast<std::size_t>(v);
    mXValues[slot] = PixelToX(static_cast<float>(x), i);
    mLevels[slot] = std::clamp(PixelToY(static_cast<float>(y)), 0.0f, 1.0f);
    mRandomX[slot] = 0.0f;
    mRandomY[slot] = 0.0f;
    // With relative positions an entry is the distance from the point before, so the following
    // distance gives up what the new point takes and later points stay put: 0.5 split at 0.2
    // leaves 0.3. With rates the distance is one minus the entry: a new 0.8 in front of 0.6 turns
    // that into 0.8.
    if (mXRelative && v < n - 1)
    {
        float& next = mXValues[slot + 1];
        next = mUsingRates ? std::clamp(1.0f - mXValues[slot] + next, 0.0f, 1.0f) : next - mXValues[slot];
    }
    if (i >= 0 && i < static_cast<int>(mTensions.size()))
        mTensions[static_cast<std::size_t>(i)] = tensionBefore;
    // The last possible point has no segment after it, and so no tension slot.
    if (v < mMaxPoints - 1)
        mTensions[slot] = tensionAfter;
    for (EnvelopeListener* listener : std::vector<EnvelopeListener*>(mListeners))
        listener->OnPointAdded(v);
    UpdatePointPositionsFrom(std::max(i, 0));
    PlaceSegmentsFrom(std::max(i, 0));
    if (notify)
        PointAdded(v);
    return v;
}

// Takes out point d and sends the change when notify is set. Nothing happens at min-points, for an
// index out of range, for a last point that is constrained or refused by CanRemoveLastPoint, or
// when a listener vetoes.
void IMultiPointEnvelopeEditor::RemovePoint(int d, bool notify)
{
    const int n = mPointCount;
    if (n <= mMinPoints || d < 0 || d >= n)
        return;
    if (d == n - 1 && (mConstrainedLastPoint || !CanRemoveLastPoint(d)))
        return;
    bool allowed = true;
    for (EnvelopeListener* listener : std::vector<EnvelopeListener*>(mListeners))
        allowed = listener->OnPointRemove(d) && allowed;
    if (!allowed)
        return;
    // Reverse of the adjustment in InsertPoint: the next point takes over the removed distance and
    // stays in place. Distances 0.2 and 0.3 merge to 0.5; rates 0.8 and 0.8 merge to 0.6.
    if (mXRelative && d < n - 1)
    {
        const auto s = static_cast<std::size_t>(d);
        mXValues[s + 1] = mUsingRates ? std::clamp(mXValues[s + 1] - (1.0f - mXValues[s]), 0.0f, 1.0f)
                                      : mXValues[s + 1] + mXValues[s];
    }
    for (int j = d; j < n - 1; ++j)
    {
        const auto s = static_cast<std::size_t>(j);
        mXValues[s] = mXValues[s + 1];
        mLevels[s] = mLevels[s + 1];
        mRandomX[s] = mRandomX[s + 1];
        mRandomY[s] = mRandomY[s + 1];
    }
    // The tension of the segment after the removed point is dropped, so the merged segment keeps
    // the curvature of the one before it.
    for (int j = d; j < n - 2; ++j)
        mTensions[static_cast<std::size_t>(j)] = mTensions[static_cast<std::size_t>(j + 1)];
    removeChildComponent(mPoints.back().get());
    mPoints.pop_back();
    if (!mSegments.empty())
    {
        removeChildComponent(mSegments.back().get());
        mSegments.pop_back();
    }
    if (mShowRandom && !mMarkers.empty())
    {
        removeChildComponent(mMarkers.back().get());
        mMarkers.pop_back();
    }
    // Lowered before the placing, since UpdatePointPosition uses the count to tell which point is
    // the last.
    mPointCount = n - 1;
    if (d > 0)
        UpdatePointPositionsFrom(d - 1);
    PlaceSegmentsFrom(d - 1);
    SelectPoint(d - 1, true);
    if (notify)
        PointRemoved(d);
}

// Brings the number of points in line with the parameters without writing to them. The inserts and
// removals just settle the handle count; values are then reread from the getters and placed again.
void IMultiPointEnvelopeEditor::SetPointCount(int k)
{
    if (k == mPointCount)
        return;
    const juce::Rectangle<int> plot = PlotBounds();
    const auto row = [&](int j) {
        return juce::Point<int>(static_cast<int>(kUnitArea.XToPlot(GetPointX(j), plot)),
                                static_cast<int>(kUnitArea.YToPlot(GetPointY(j), plot)));
    };
    k = std::clamp(k, std::max(mMinPoints, 0), mMaxPoints);
    if (k > mPointCount)
    {
        float before = mPointCount == 0 ? 0.5f : GetSegmentTension(mPointCount - 1);
        for (int j = mPointCount; j < k; ++j)
        {
            const float after = j < mMaxPoints - 1 ? GetSegmentTension(j) : 0.5f;
            const juce::Point<int> at = row(j);
            InsertPoint(at.x, at.y, before, after, false);
            // The segment after this point is the one before the next, so its tension is carried
            // into the next insert.
            before = after;
        }
    }
    else
        for (int i = mPointCount - 2, left = mPointCount - k; left > 0 && i >= 0; --i, --left)
            RemovePoint(i, false);
    for (int i = 0; i < mPointCount; ++i)
    {
        const auto s = static_cast<std::size_t>(i);
        mXValues[s] = GetPointX(i);
        mLevels[s] = GetPointY(i);
        mRandomX[s] = GetRandomX(i);
        mRandomY[s] = GetRandomY(i);
        const juce::Point<int> at = row(i);
        mPoints[s]->SetPosition(static_cast<float>(at.x), static_cast<float>(at.y));
    }
    for (int i = 0; i + 1 < mPointCount; ++i)
        mTensions[static_cast<std::size_t>(i)] = GetSegmentTension(i);
    for (int i = 0; i < mPointCount; ++i)
        UpdatePointPosition(i);
    for (int i = 0; i + 1 < mPointCount; ++i)
        PlaceSegmentHandle(i);
}

// Limits a pixel x so that points keep their order: not left of the previous centre and not right
// of the limit chosen here. The first point is fixed to the left edge, a constrained last one to
// the right edge.
int IMultiPointEnvelopeEditor::ClampPointX(int index, int x, bool relative)
{
    const juce::Rectangle<int> plot = PlotBounds();
    if (index < 1)
        return plot.getX();
    const int n = mPointCount;
    const int lastCentre = CentreX(n - 1);
    const int right = plot.getRight();
    int upper = right;
    if (index >= n - 1)
    {
        if (mConstrainedLastPoint)
            return right;
    }
    else if (relative && mXRelative)
        upper = CentreX(index) + right - lastCentre;
    else if (relative)
        upper = lastCentre == right ? CentreX(index + 1) : right;
    else
        upper = CentreX(index + 1);
    if (x >= upper)
        return upper;
    return std::max(x, CentreX(index - 1));
}

// Moves point e to a pixel position after limiting it. In a relative move the later points shift
// along; otherwise they stay where they are. writeNow is false while a drag defers its write to
// the mouse release.
void IMultiPointEnvelopeEditor::MovePointTo(int x, int y, int e, bool writeNow, bool relative)
{
    if (e < 0 || e >= mPointCount)
        return;
    const int n = mPointCount;
    const bool rel = mForceRelativeMove || relative;
    const int clampedX = ClampPointX(e, x, rel && (mXRelative || (!mUsingRates && !mConstrainedLastPoint)));
    const auto s = static_cast<std::size_t>(e);
    const float old = mXValues[s];
    const float moved = PixelToX(static_cast<float>(clampedX), e - 1);
    // Absolute positions must not fall below the previous point's. Rates and relative entries are
    // not ordered positions, and the first point has no predecessor, so these are taken as they
    // come.
    mXValues[s] = (mUsingRates || mXRelative || e < 1) ? moved : std::max(moved, mXValues[s - 1]);
    const float delta = moved - old;
    if (!rel && mXRelative && e < n - 1)
    {
        // The next entry gives back what this one gained, so the following point keeps its place:
        // 0.2 growing to 0.25 turns a following 0.3 into 0.25. Rates work with the same
        // subtraction, as both entries run in the same direction.
        mXValues[s + 1] -= delta;
        SendPointToParams(e + 1);
    }
    mLevels[s] = mWithLevel ? std::clamp(PixelToY(static_cast<float>(ClampPointY(e, y))), 0.0f, 1.0f) : 0.5f;
    UpdatePointPosition(e);
    NotifyPointMoved(e);
    // Entries are distances, so changing this one has already moved the later points. They need
    // placing and notifying, but just entry e has a new value to send.
    if (rel && mXRelative)
    {
        UpdatePointPositionsFrom(e);
        PlaceSegmentsFrom(e);
        for (int i = e; i < n; ++i)
            NotifyPointMoved(i);
        if (writeNow)
            SendPointToParams(e);
        return;
    }
    // Absolute positions have to be shifted one by one, kept between the previous point and 1.
    // Moving 0.4 to 0.5 takes 0.7 to 0.8 and 0.95 to 1. The later points are not shifted when this
    // one sits on its predecessor.
    if (rel && !mUsingRates && !mConstrainedLastPoint && e > 0 && CentreX(e - 1) < CentreX(e))
    {
        for (int i = e + 1; i < n; ++i)
        {
            const auto j = static_cast<std::size_t>(i);
            mXValues[j] = mXValues[j - 1] > mXValues[j] + delta ? mXValues[j - 1] : std::min(mXValues[j] + delta, 1.0f);
            SendPointToParams(i);
            NotifyPointMoved(i);
        }
        UpdatePointPositionsFrom(e);
        PlaceSegmentsFrom(e);
    }
    if (writeNow)
        SendPointToParams(e);
}

// Moves the highlight from the old point and marker to the new ones. An index out of range leaves
// the selection as it was. The old one is switched off first, so selecting the current point again
// still ends with it highlighted.
void IMultiPointEnvelopeEditor::SelectPoint(int index, bool)
{
    if (index < 0 || index >= mPointCount || index >= static_cast<int>(mPoints.size()))
        return;
    const auto ring = [this](int i, bool on) {
        if (DraggablePoint* point = GetPoint(i))
        {
            PointStyle style = point->GetStyle();
            style.mRing = on;
            point->ApplyStyle(style);
        }
        if (RandomnessMarker* marker = GetMarker(i); marker != nullptr && marker->mHighlight != on)
        {
            marker->mHighlight = on;
            marker->repaint();
        }
    };
    ring(mSelectedIndex, false);
    mSelectedIndex = index;
    ring(index, true);
}

void IMultiPointEnvelopeEditor::StoreSegmentTension(int index)
{
    const BendableSegment* segment = GetSegment(index);
    if (segment == nullptr || index >= static_cast<int>(mTensions.size()))
        return;
    // Inverse of the mapping in PlaceSegmentHandle: with a maximum of 10, a handle tension of 5 is
    // stored as 0.75. A maximum of 0 would divide by zero, so it stores 0.
    mTensions[static_cast<std::size_t>(index)] =
        mMaxTension == 0.0f ? 0.0f : (segment->GetTension() + mMaxTension) / (2.0f * mMaxTension);
}

void IMultiPointEnvelopeEditor::NotifyPointMoved(int index)
{
    mPointMoved(index);
}

void IMultiPointEnvelopeEditor::PointAdded(int index)
{
    SendAddedPoint(index);
    SendPointCount();
    SendPointsFrom(index);
}

void IMultiPointEnvelopeEditor::PointRemoved(int index)
{
    SendRemovedPoint(index);
    SendPointCount();
    SendPointsFrom(index);
}

// Sends the values that an insert or removal at index has shifted. The segment ending at index
// changes as well, so its tension goes first. With 4 points and index 2 that is tension 1, then
// point 2 with its tension and randomness, then point 3, which has no segment after it.
void IMultiPointEnvelopeEditor::SendPointsFrom(int index)
{
    const int n = mPointCount;
    if (n <= 0)
        return;
    if (index > 0)
        SendTensionToParams(index - 1);
    for (int j = std::max(index, 0); j <= n - 2; ++j)
    {
        SendPointToParams(j);
        SendTensionToParams(j);
        SendRandomToParams(j);
    }
    SendPointToParams(n - 1);
    SendRandomToParams(n - 1);
}

// ---- mouse on the editor ----------------------------------------------------------------------

void IMultiPointEnvelopeEditor::mouseDown(const juce::MouseEvent& event)
{
    const juce::Component* parent = getParentComponent();
    if ((!isEnabled() || (parent != nullptr && !parent->isEnabled())) && !IsReactingWhenDisabled())
        return;
    juce::Component::BailOutChecker checker(this);
    SmartComponent::mouseDown(event);
    // The base class call can run listeners that delete this editor; after that no member may be
    // touched.
    if (checker.shouldBailOut())
        return;
    if (!event.mods.isLeftButtonDown() || !mEditable || mPointCount >= mMaxPoints)
        return;
    BeginUserEdit();
    const int i = SegmentAt(event.x);
    // The left part of a split segment keeps the old curvature and the right part starts straight.
    // A press outside the segments uses 0.5 for both.
    const float before = (i >= 0 && i < mPointCount - 1) ? mTensions[static_cast<std::size_t>(i)] : 0.5f;
    const int v = InsertPoint(event.x, event.y, before, 0.5f, true);
    mNewPointIndex = v;
    SelectPoint(v, true);
    // JUCE keeps sending the drag and release to the component that was pressed, which is this
    // editor. The press is therefore handed to the new point, and mNewPointIndex lets mouseDrag
    // and mouseUp pass on the rest.
    if (DraggablePoint* point = GetPoint(v))
        point->mouseDown(event);
}

void IMultiPointEnvelopeEditor::mouseDrag(const juce::MouseEvent& event)
{
    const juce::Component* parent = getParentComponent();
    if ((!isEnabled() || (parent != nullptr && !parent->isEnabled())) && !IsReactingWhenDisabled())
        return;
    SmartComponent::mouseDrag(event);
    if (DraggablePoint* point = mNewPointIndex >= 0 ? GetPoint(mNewPointIndex) : nullptr)
        point->mouseDrag(event);
}

void IMultiPointEnvelopeEditor::mouseUp(const juce::MouseEvent& event)
{
    const juce::Component* parent = getParentComponent();
    if ((!isEnabled() || (parent != nullptr && !parent->isEnabled())) && !IsReactingWhenDisabled())
        return;
    juce::Component::BailOutChecker checker(this);
    SmartComponent::mouseUp(event);
    if (checker.shouldBailOut())
        return;
    if (mEditable)
    {
        if (DraggablePoint* point = mNewPointIndex >= 0 ? GetPoint(mNewPointIndex) : nullptr)
            point->mouseUp(event);
        mNewPointIndex = -1;
    }
    EndUserEdit();
}

// ---- point gestures ---------------------------------------------------------------------------

void IMultiPointEnvelopeEditor::PointDragged(DraggablePoint*, int index, juce::Point<int> centre,
                                             const juce::MouseEvent& event)
{
    // With set-value-on-mouse-up the drag moves the point on screen and PointReleased sends its
    // value. Shift asks for a relative move.
    MovePointTo(centre.x, centre.y, index, !mSetValueOnMouseUp, event.mods.isShiftDown());
    SetDraggedPoint(XToPixel(index), index, event);
    ForEachListener([&](DeclarativeUI::ISmartComponentListener& l) { l.onSmartComponentMouseDrag(this, event); });
}

void IMultiPointEnvelopeEditor::PointReleased(DraggablePoint*, int index, juce::Point<int>, const juce::MouseEvent& event)
{
    if (mSetValueOnMouseUp)
        SendPointToParams(index);
    // A right press only marks the point; the removal happens here, after any deferred value has
    // been sent.
    if (mRemoveOnRelease)
    {
        mRemoveOnRelease = false;
        RemovePoint(index, true);
    }
    ForEachListener([&](DeclarativeUI::ISmartComponentListener& l) { l.onSmartComponentMouseUp(this, event); });
    EndUserEdit();
}

void IMultiPointEnvelopeEditor::PointPressed(DraggablePoint*, int index, juce::Point<int>, const juce::MouseEvent& event)
{
    BeginUserEdit();
    // Hovering has already selected this point; remembering it makes PointExited keep it selected
    // instead of going back to the earlier one.
    mRememberedIndex = index;
    if (event.mods.isRightButtonDown() && index > 0 && index < mPointCount)
        mRemoveOnRelease = true;
}

void IMultiPointEnvelopeEditor::PointDoubleClicked(DraggablePoint*, int index, const juce::MouseEvent&)
{
    if (index < 0 || index >= mPointCount)
        return;
    // The reset goes to the neutral level: the middle for a bipolar curve or one without levels,
    // otherwise the bottom.
    mLevels[static_cast<std::size_t>(index)] = (mBipolar || !mWithLevel) ? 0.5f : 0.0f;
    SendPointToParams(index);
    UpdatePointPosition(index);
    NotifyPointMoved(index);
}

// Hovering selects the point for as long as the mouse stays on it. The previous selection is
// remembered here and restored by PointExited, unless a press replaces it in between.
void IMultiPointEnvelopeEditor::PointEntered(DraggablePoint*, int index, const juce::MouseEvent&)
{
    mRememberedIndex = mSelectedIndex;
    SelectPoint(index, true);
}

void IMultiPointEnvelopeEditor::PointExited(DraggablePoint*, int, const juce::MouseEvent&)
{
    SelectPoint(mRememberedIndex, true);
}

// ---- segment gestures -------------------------------------------------------------------------

int IMultiPointEnvelopeEditor::GetPointCentreY(int pointIndex)
{
    const DraggablePoint* point = GetPoint(pointIndex);
    return point == nullptr ? 0 : point->getY() + point->getHeight() / 2;
}

// The handle is changed first because StoreSegmentTension reads the tension back from it. Nothing
// is sent here; SegmentEditEnded does that.
void IMultiPointEnvelopeEditor::ApplyTension(int segmentIndex, float tension, bool, const juce::MouseEvent&)
{
    if (BendableSegment* segment = GetSegment(segmentIndex))
        segment->SetTension(tension);
    StoreSegmentTension(segmentIndex);
}

void IMultiPointEnvelopeEditor::TensionReset(int segmentIndex)
{
    StoreSegmentTension(segmentIndex);
}

void IMultiPointEnvelopeEditor::PlaceSegment(int segmentIndex)
{
    PlaceSegmentHandle(segmentIndex);
}

void IMultiPointEnvelopeEditor::SegmentEditEnded(int segmentIndex, bool)
{
    SendTensionToParams(segmentIndex);
    RebuildCurvePath();
}

void IMultiPointEnvelopeEditor::SegmentPressed(JuceCorvaneLib::BendableSegment*, int, juce::Point<int>,
                                               const juce::MouseEvent&)
{
    BeginUserEdit();
}

void IMultiPointEnvelopeEditor::SegmentDragged(JuceCorvaneLib::BendableSegment* segment, int index, juce::Point<int>,
                                               const juce::MouseEvent& event)
{
    const bool fine = event.mods.isCtrlDown() || event.mods.isRightButtonDown();
    // Passes the whole vertical travel since the press, not the step since the last event. Ctrl or
    // the right button selects the fine mode.
    segment->DragTension(static_cast<float>(juce::roundToInt(event.position.y - event.mouseDownPosition.y)), fine);
    // Stored before placing, because PlaceSegmentHandle reads mTensions and would otherwise set
    // the handle back to its old tension.
    StoreSegmentTension(index);
    PlaceSegmentHandle(index);
    if (!mSetValueOnMouseUp)
        SendTensionToParams(index);
}

void IMultiPointEnvelopeEditor::SegmentReleased(JuceCorvaneLib::BendableSegment*, int index, juce::Point<int>,
                                                const juce::MouseEvent&)
{
    if (mSetValueOnMouseUp)
        SendTensionToParams(index);
    EndUserEdit();
}

// ---- layout and drawing -----------------------------------------------------------------------

void IMultiPointEnvelopeEditor::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    if (mPoints.empty())
        return;
    // Sizes come before positions, since the centres that the curve and the segment handles use
    // depend on the width and height of the points.
    const int side = PointSize();
    for (auto& point : mPoints)
        point->setSize(side, side);
    for (auto& segment : mSegments)
        segment->setSize(SegmentWidth(), SegmentHeight());
    if (mShowRandom)
        for (auto& marker : mMarkers)
        {
            marker->setSize(getWidth() / 4, getHeight() / 2);
            marker->mCapSize = static_cast<float>(side);
        }
    for (int i = 0; i < static_cast<int>(mPoints.size()); ++i)
        UpdatePointPosition(i);
    for (int i = 0; i < static_cast<int>(mSegments.size()); ++i)
        PlaceSegmentHandle(i);
}

juce::Path IMultiPointEnvelopeEditor::VisibleStretch(const juce::Rectangle<float>& clip) const
{
    // The curve is a polyline in x order: keep the vertices inside the clip's columns and
    // interpolate where it crosses the two edges.
    std::vector<juce::Point<float>> vertices;
    for (juce::Path::Iterator it(mCurvePath); it.next();)
        if (it.elementType == juce::Path::Iterator::startNewSubPath || it.elementType == juce::Path::Iterator::lineTo)
            vertices.emplace_back(it.x1, it.y1);
    const float left = clip.getX();
    const float right = clip.getRight();
    const float base = mBipolar ? static_cast<float>(getHeight()) / 2.0f : CurveBase();
    // Height of the curve at x by linear interpolation between neighbouring vertices: between (10,
    // 40) and (20, 60), x 15 gives 50. A vertical step returns its end height and so avoids
    // dividing by zero. Left or right of the outline the first or last level continues.
    const auto heightAt = [&](float x) {
        // From the flat run before the first point to the one after the last (the path starts and
        // ends 5 px outside the editor, so both are there).
        for (std::size_t i = 2; i + 1 < vertices.size(); ++i)
        {
            const juce::Point<float> a = vertices[i - 1];
            const juce::Point<float> b = vertices[i];
            if (a.x <= x && x <= b.x)
                return a.x == b.x ? b.y : a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
        }
        if (vertices.size() <= 2)
            return base;
        return x < vertices[1].x ? vertices[1].y : vertices[vertices.size() - 2].y;
    };
    juce::Path stretch;
    if (mBipolar)
        stretch.startNewSubPath(left - 5.0f, base);
    else
        stretch.startNewSubPath(-5.0f, base);
    stretch.lineTo(left, heightAt(left));
    // Skips the outline's own ends and takes vertices strictly between the edges, as the edge
    // points are added separately.
    for (std::size_t i = 2; i + 2 < vertices.size(); ++i)
        if (vertices[i].x > left && vertices[i].x < right)
            stretch.lineTo(vertices[i]);
    stretch.lineTo(right, heightAt(right));
    // The downstroke lies 5 pixels beyond the clip, so the cut does not show as a line in the
    // drawn area.
    stretch.lineTo(right + 5.0f, heightAt(right));
    stretch.lineTo(right + 5.0f, base);
    return stretch;
}

void IMultiPointEnvelopeEditor::DrawComponent(juce::Graphics& g)
{
    SmartComponent::DrawComponent(g);
    if (mPoints.empty())
        return;
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    if (mBipolar)
    {
        g.setColour(mPrettyAlpha ? Border().GetColour().withAlpha(static_cast<juce::uint8>(51))
                                 : mBipolarLineColour);
        g.fillRect(0.0f, h / 2.0f, w, 1.0f);
    }
    // Strokes follow the editor's height: a thickness of 2 loaded at height 200 is drawn as 3 at
    // height 300. Without a recorded height the scale is 1.
    const float k = mHeightAtLoad > 0 ? h / static_cast<float>(mHeightAtLoad) : 1.0f;
    const float widen = mDrawGlow ? std::ceil(mSegmentThickness * 8.0f * k) : std::ceil(k * mSegmentThickness);
    // Widened by at least the stroke, or the glow at eight times the thickness, so that a curve
    // cut at the clip edge is still drawn in full width inside it. An outline that fits entirely
    // is used uncut.
    const juce::Rectangle<float> clip = g.getClipBounds().toFloat().expanded(widen);
    const juce::Rectangle<float> bounds = mCurvePath.getBounds();
    const juce::Path path = clip.contains(bounds) ? mCurvePath : VisibleStretch(clip);

    if (mDrawGlow)
        ALookAndFeel::GetInstance().DrawGlowingPath(g, path, mSegmentThickness * k, mSegmentThickness * 8.0f * k,
                                                    mSegmentColour);
    else
    {
        g.setColour(mSegmentColour);
        g.strokePath(path, juce::PathStrokeType(mSegmentThickness * k, juce::PathStrokeType::mitered,
                                                juce::PathStrokeType::butt));
    }
    if (!mDrawAlpha)
        return;
    // The outline is open so that the stroke has no line along the baseline. A closed copy is used
    // for the fill.
    juce::Path filled = path;
    filled.closeSubPath();
    if (mPrettyAlpha)
    {
        // Strongest at the top. A curve that is not bipolar fades out at 90 percent of the height,
        // while a bipolar one is clear in the middle and strong again at the bottom.
        juce::ColourGradient gradient(mSegmentColour.withAlpha(AlphaByte(mFillAlpha)), 0.0f, 0.0f,
                                      mSegmentColour.withAlpha(mBipolar ? AlphaByte(mFillAlpha) : juce::uint8(0)), 0.0f,
                                      mBipolar ? h : h * 0.9f, false);
        if (mBipolar)
            gradient.addColour(0.5, mSegmentColour.withAlpha(juce::uint8(0)));
        g.setGradientFill(gradient);
    }
    else
        g.setColour(mSegmentColour.withAlpha(AlphaByte(mFillAlpha)));
    g.fillPath(filled);
}

} // namespace Corvane::JuceCorvaneLib
