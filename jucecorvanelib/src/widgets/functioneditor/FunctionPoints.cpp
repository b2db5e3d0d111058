/*
 * Keeps an editable curve as a vector of points ordered by x, and turns it into handle positions
 * and drawable vertices. Edits that add, remove or reorder points bring the neighbour links and
 * indices up to date, then put the bend handles back on their segments, because placing a handle
 * reads the position of the following point. CurveValue holds the bending law that both handle
 * placement and BuildPolyline use. Positions are found by binary search on x, so code that writes
 * x values has to keep the order or restore it.
 */
#include "jucecorvanelib/src/widgets/functioneditor/FunctionPoints.h"

#include "basictools/math/mapping/MapRangeWithCurve.h"

#include <algorithm>
#include <cmath>

namespace Corvane::JuceCorvaneLib
{

namespace
{
// Tolerance in value units (the curve spans 0..1), so that a column edge computed in another way
// still matches the point already standing on it.
constexpr float kSameX = 1e-6f;

bool Near(float a, float b)
{
    return std::abs(a - b) <= kSameX;
}

juce::Point<int> HandleCentre(const DraggablePoint& handle)
{
    // Half the width serves for both axes because MakePoint gives the handles equal sides. Integer
    // halving makes this a whole-pixel centre, which can differ from mPixelX and mPixelY by a
    // fraction.
    return {handle.getX() + handle.getWidth() / 2, handle.getY() + handle.getWidth() / 2};
}
} // namespace

// ---- one point --------------------------------------------------------------------------------

void FunctionPoint::SetPixelPosition(float px, float py)
{
    mPixelX = px;
    mPixelY = py;
    const float w = mOwner->mWidth - 2.0f * mOwner->mMargin;
    const float h = mOwner->mHeight - 2.0f * mOwner->mMargin;
    // An area with no width or height gives 0 instead of a division by zero. Pixel y grows
    // downwards and the value upwards, hence the 1 - ...: with height 240 and margin 10, py = 65
    // gives 1 - 55 / 220 = 0.75.
    mX = w > 0.0f ? std::clamp((px - mOwner->mMargin) / w, 0.0f, 1.0f) : 0.0f;
    mY = h > 0.0f ? std::clamp(1.0f - (py - mOwner->mMargin) / h, 0.0f, 1.0f) : 0.0f;
    mPoint->SetPosition(px, py);
}

void FunctionPoint::SetValuePosition(float x, float y)
{
    // The value is kept exactly as given and is not read back from the rounded handle, so repeated
    // layouts do not make it drift. Nothing is clamped here: callers pass x and y already in
    // range.
    mX = x;
    mY = y;
    mPixelX = (mOwner->mWidth - 2.0f * mOwner->mMargin) * x + mOwner->mMargin;
    mPixelY = (mOwner->mHeight - 2.0f * mOwner->mMargin) * (1.0f - y) + mOwner->mMargin;
    mPoint->SetPosition(std::round(mPixelX), std::round(mPixelY));
}

// ---- the list ---------------------------------------------------------------------------------

void FunctionPoints::SetGeometry(float width, float height, float margin)
{
    ScreenProperty::SetGeometry(width, height, margin);
    // The horizontal magnet reaches 1/64 of the drawing width, a quarter of a column on a
    // 16-column grid; the vertical one reaches 1/24 of the height. Both depend on the geometry
    // alone, so changing the grid does not alter them.
    mSnapDistanceX = (width - 2.0f * margin) / 64.0f;
    mSnapDistanceY = (height - 2.0f * margin) * 0.041666668f;
}

FunctionPoint FunctionPoints::MakePoint(std::uint32_t index, DraggablePoint::Owner* owner,
                                        BendableSegment::Owner* segmentOwner)
{
    // The record comes back with both handles sized but without a position or a next point. The
    // caller stores it, sets its position, then calls Relink and PlaceSegmentHandle.
    FunctionPoint record;
    record.mOwner = this;
    record.mIndex = index;
    record.mPoint = std::make_unique<DraggablePoint>("Point", owner, static_cast<int>(index), juce::Point<int>());
    const int side = static_cast<int>(static_cast<float>(mPointSize) * mScale);
    record.mPoint->setSize(side, side);
    record.mSegment = std::make_unique<BendableSegment>("Segment", segmentOwner, static_cast<int>(index));
    record.mSegment->SetShowArrowsOnHoverOnly(true);
    const int handle = static_cast<int>(static_cast<float>(mHandleSize) * mScale);
    record.mSegment->setSize(handle, handle);
    record.mSegment->repaint();
    return record;
}

// The index lives in three places: the record, its point handle and its segment handle. MovePoint
// finds the record through the handle's index and ShiftOneColumn looks up its marks through
// mIndex, so a stale number would address another point.
void FunctionPoints::Renumber(std::size_t from)
{
    for (std::size_t i = from; i < size(); ++i)
    {
        FunctionPoint& p = (*this)[i];
        p.mIndex = static_cast<std::uint32_t>(i);
        p.mPoint->SetIndex(static_cast<int>(i));
        p.mSegment->SetIndex(static_cast<int>(i));
    }
}

void FunctionPoints::Relink()
{
    // The link targets the heap-allocated handle, not the record, so it survives the vector moving
    // its elements; it does not survive the removal of that point. The last point links to the
    // first on open curves too, and a single point links to itself.
    for (std::size_t i = 0; i < size(); ++i)
        (*this)[i].mNextPoint = (*this)[(i + 1) % size()].mPoint.get();
}

float FunctionPoints::ClampedTension(const FunctionPoint& point) const
{
    return std::clamp(point.mSegment->GetTension(), -mMaxTension, mMaxTension);
}

std::vector<FunctionPointValue> FunctionPoints::Values() const
{
    std::vector<FunctionPointValue> values;
    values.reserve(size());
    for (const FunctionPoint& p : *this)
        values.push_back({p.mX, p.mY, p.mCurve});
    return values;
}

void FunctionPoints::UpdateClosingSegment()
{
    if (empty())
        return;
    for (std::size_t i = 0; i + 1 < size(); ++i)
        (*this)[i].mSegment->OpenComponent();
    if (mLooped && size() > 1)
        back().mSegment->OpenComponent();
    else
        back().mSegment->CloseComponent();
}

std::vector<FunctionPoints::Handles> FunctionPoints::LoadPoints(const std::vector<FunctionPointValue>& values,
                                                                DraggablePoint::Owner* owner,
                                                                BendableSegment::Owner* segmentOwner)
{
    std::vector<Handles> handles;
    if (values.empty())
        return handles;
    // New points are appended after any that exist and are not sorted, so the values must arrive
    // in ascending x and not start before the current last point.
    const std::size_t start = size();
    for (const FunctionPointValue& value : values)
    {
        push_back(MakePoint(static_cast<std::uint32_t>(size()), owner, segmentOwner));
        FunctionPoint& p = back();
        p.SetValuePosition(value.mX, value.mY);
        p.mCurve = value.mCurve;
        // Inverse of CurveOfTension while mTensionRange is 1000: a stored 0.75 gives (1.5 - 1) x
        // 1000 = 500, and CurveOfTension(500) = 1500 x 0.0005 = 0.75 again.
        p.mSegment->SetTension((2.0f * value.mCurve - 1.0f) * p.mTensionRange);
    }
    mCurrent = &back();
    Relink();
    // A separate pass, because each bend handle needs the position of the point after it, and the
    // last one needs the first.
    for (std::size_t i = 0; i < size(); ++i)
        PlaceSegmentHandle(static_cast<std::uint32_t>(i));
    UpdateClosingSegment();
    for (std::size_t i = start; i < size(); ++i)
        handles.emplace_back((*this)[i].mPoint.get(), (*this)[i].mSegment.get());
    return handles;
}

FunctionPoints::Handles FunctionPoints::InsertPointAtPixel(float px, float py, DraggablePoint::Owner* owner,
                                                           BendableSegment::Owner* segmentOwner, bool noSnap)
{
    // The inner max keeps the upper bound from falling below the lower one when the area is
    // smaller than its margins; std::clamp requires that order.
    px = std::clamp(px, mMargin, std::max(mMargin, mWidth - mMargin));
    py = std::clamp(py, mMargin, std::max(mMargin, mHeight - mMargin));
    const auto [sx, sy] = Snap(px, py, noSnap);
    // The search uses the snapped x, the one that gets stored, so the order still holds after the
    // magnet has moved the point. Among equal x the new point goes last.
    const auto at = std::upper_bound(begin(), end(), sx,
                                     [](float x, const FunctionPoint& p) { return x < p.mPixelX; });
    const auto n = static_cast<std::size_t>(at - begin());
    auto inserted = insert(at, MakePoint(static_cast<std::uint32_t>(n), owner, segmentOwner));
    // Insertion may relocate every record, so mCurrent is taken from the returned iterator and any
    // earlier pointer or reference to a record is void. The handles keep their addresses.
    mCurrent = &*inserted;
    inserted->SetPixelPosition(sx, sy);
    inserted->mCurve = 0.5f;
    inserted->mSegment->SetTension(0.0f);
    Relink();
    Renumber(n > 0 ? n - 1 : 0);
    // Two segments changed shape: the one that now ends at the new point and the one that starts
    // there. Adding size() - 1 before the modulo gives the predecessor without going below zero,
    // so n = 0 yields the last point.
    PlaceSegmentHandle(static_cast<std::uint32_t>((n + size() - 1) % size()));
    PlaceSegmentHandle(static_cast<std::uint32_t>(n));
    UpdateClosingSegment();
    return {mCurrent->mPoint.get(), mCurrent->mSegment.get()};
}

FunctionPoints::Handles FunctionPoints::InsertPoint(float x, float y, DraggablePoint::Owner* owner,
                                                    BendableSegment::Owner* segmentOwner, float tension,
                                                    bool beforeEqual)
{
    // Order among points of equal x sets the direction of a vertical jump. With a point at (0.25,
    // 0), adding (0.25, 1) after it makes the curve rise there from left to right; adding it
    // before makes the curve fall.
    const auto at = beforeEqual
                        ? std::lower_bound(begin(), end(), x, [](const FunctionPoint& p, float v) { return p.mX < v; })
                        : std::upper_bound(begin(), end(), x, [](float v, const FunctionPoint& p) { return v < p.mX; });
    const auto n = static_cast<std::size_t>(at - begin());
    auto inserted = insert(at, MakePoint(static_cast<std::uint32_t>(n), owner, segmentOwner));
    mCurrent = &*inserted;
    inserted->SetValuePosition(x, y);
    inserted->mCurve = CurveOfTension(tension);
    inserted->mSegment->SetTension(tension);
    Relink();
    Renumber(n > 0 ? n - 1 : 0);
    PlaceSegmentHandle(static_cast<std::uint32_t>((n + size() - 1) % size()));
    PlaceSegmentHandle(static_cast<std::uint32_t>(n));
    UpdateClosingSegment();
    return {mCurrent->mPoint.get(), mCurrent->mSegment.get()};
}

void FunctionPoints::RemovePoint(std::uint32_t index)
{
    if (index >= size() || (!mLooped && (index == 0 || index + 1 == size())))
        return;
    if (mCurrent == &(*this)[index])
        mCurrent = nullptr;
    // Destroys both handles along with the record, so pointers handed out for this point are dead
    // from here on.
    erase(begin() + index);
    if (empty())
        return;
    Relink();
    Renumber(index < size() ? index : 0);
    const auto n = static_cast<std::uint32_t>(size());
    // After the erase, index holds the former successor, and the predecessor's segment now spans
    // the gap. Removing point 3 of four leaves n = 3: (3 + 2) % 3 = 2 is the new last point and 3
    // % 3 = 0 wraps to the first.
    PlaceSegmentHandle((index + n - 1) % n);
    PlaceSegmentHandle(index % n);
    UpdateClosingSegment();
}

void FunctionPoints::MovePoint(DraggablePoint* handle, float px, float py, bool noSnap)
{
    if (handle == nullptr || handle->GetIndex() < 0 || static_cast<std::size_t>(handle->GetIndex()) >= size())
        return;
    const auto i = static_cast<std::size_t>(handle->GetIndex());
    const std::size_t last = size() - 1;
    const auto [sx, sy] = Snap(px, py, noSnap);
    // The limits are the neighbours' pixel positions, which keeps the list sorted without a
    // re-sort during a drag. On an open curve both limits of an end point are the same margin,
    // which pins its x; a looped curve lets its end points move as far as the margins.
    float left;
    if (i > 0 && (i != last || mLooped))
        left = (*this)[i - 1].mPixelX;
    else
        left = i == 0 ? mMargin : mWidth - mMargin;
    float right;
    if (i != last && (i > 0 || mLooped))
        right = (*this)[i + 1].mPixelX;
    else
        right = (i == 0 && !mLooped) ? mMargin : mWidth - mMargin;
    const float y = std::clamp(sy, mMargin, std::max(mMargin, mHeight - mMargin));
    const float x = sx > right ? right : (sx < left ? left : sx);
    (*this)[i].SetPixelPosition(x, y);
    PlaceSegmentHandle(static_cast<std::uint32_t>(i == 0 ? last : i - 1));
    PlaceSegmentHandle(static_cast<std::uint32_t>(i));
}

std::pair<float, float> FunctionPoints::Snap(float px, float py, bool noSnap) const
{
    if (!mSnap || noSnap)
        return {px, py};
    const float w = DrawWidth();
    const float h = DrawHeight();
    float x = px;
    float y = py;
    if (w > 0.0f && mGridColumns > 0)
    {
        const float c = std::round((px - mMargin) * static_cast<float>(mGridColumns) / w);
        const float gx = c * w / static_cast<float>(mGridColumns) + mMargin;
        if (std::abs(gx - px) <= mSnapDistanceX)
            x = gx;
    }
    if (h > 0.0f && mGridRows > 0)
    {
        const float r = std::round((py - mMargin) * static_cast<float>(mGridRows) / h);
        const float gy = r * h / static_cast<float>(mGridRows) + mMargin;
        if (std::abs(gy - py) <= mSnapDistanceY)
            y = gy;
    }
    return {x, y};
}

float FunctionPoints::CurveValue(float x0, float y0, float x1, float y1, float x, float tension) const
{
    if (x0 == x1)
        return y0;
    if (!mTensionMode)
        return MappingTools::MapRangeWithCurve(x0, y0, x1, y1, x, tension);
    // Scales the exponent below so that it runs from 1 at zero tension to t + 1 at the limit t.
    static const float kK = 1.0f / (std::exp(1.5f) - 1.0f);
    const float u = (x - x0) / (x1 - x0);
    const float t = std::max(mMaxTension, 1e-6f); // a zero limit would divide by zero
    tension = std::clamp(tension, -t, t);
    const float pi = juce::MathConstants<float>::pi;
    float g;
    if (tension >= 0.0f)
    {
        const float p = (std::exp(1.5f * tension / t) - 1.0f) * t * kK + 1.0f;
        // A half cosine wave whose input is warped by the power p. With a limit of 1 and tension
        // 1, p = 2, so u = 0.5 gives (1 - cos(pi / 4)) / 2 = 0.146 and the curve lags behind the
        // middle.
        g = (1.0f - std::cos(pi * std::pow(u, p))) / 2.0f;
    }
    else
    {
        const float p = (std::exp(-1.5f * tension / t) - 1.0f) * t * kK + 1.0f;
        // The same wave turned about its centre: tension -1 gives 0.854 at u = 0.5. At zero
        // tension both branches have p = 1 and agree, so there is no step when the sign changes.
        // FlipHorizontally depends on this symmetry.
        g = 1.0f - (1.0f - std::cos(pi * std::pow(1.0f - u, p))) / 2.0f;
    }
    return (1.0f - g) * y0 + g * y1;
}

void FunctionPoints::PlaceSegmentHandle(std::uint32_t index)
{
    if (index >= size())
        return;
    FunctionPoint& p = (*this)[index];
    const float b = p.mPixelX;
    const float yi = p.mPixelY;
    const juce::Point<int> next = HandleCentre(*(*this)[(index + 1) % size()].mPoint);
    float xn = static_cast<float>(next.x);
    const auto yn = static_cast<float>(next.y);
    // The closing segment ends at the first point one period to the right, so its x has to be
    // built from the first point instead of read from the handle.
    if (index + 1 == size())
        xn = DrawWidth() + front().mPixelX;
    float y = b != xn ? CurveValue(b, yi, xn, yn, (b + xn) / 2.0f, ClampedTension(p)) : (yn + yi) / 2.0f;
    // A float that is not finite cannot be converted to int with a defined result, so the handle
    // falls back to the height of its own point.
    if (!std::isfinite(y))
        y = yi;
    float m = (b + xn) / 2.0f;
    if (b > mMargin + 1.0f || xn > mMargin + 1.0f)
    {
        if (m < mMargin)
            m += DrawWidth();
        // Brings the middle of a closing segment back into view, after the height was computed at
        // the unwrapped x. With width 340 and margin 10, a last point at 300 and a first at 60
        // give xn = 380 and a middle of 340, which becomes 20.
        if (m > std::ceil(mWidth - mMargin))
            m -= DrawWidth();
    }
    else
        m = mMargin;
    // The offset uses the current size and scale while MakePoint sized the handle with those of
    // its creation; the two must match for the handle to be centred.
    const float r = static_cast<float>(mHandleSize) * mScale;
    p.mSegment->setTopLeftPosition(static_cast<int>(m - r / 2.0f), static_cast<int>(y - r / 2.0f));
    p.mSegment->repaint();
}

// ---- bulk operations --------------------------------------------------------------------------

std::vector<FunctionPoints::Handles> FunctionPoints::DuplicatePoints(DraggablePoint::Owner* owner,
                                                                     BendableSegment::Owner* segmentOwner)
{
    std::vector<Handles> added;
    if (empty())
        return added;
    for (FunctionPoint& p : *this)
        p.SetValuePosition(p.mX / 2.0f, p.mY);
    // Read after the halving: this is the x of the last original. Copies never go below it, so
    // each one lands at the end and the originals keep indices 0 to count - 1. Points at 0, 0.5, 1
    // become 0, 0.25, 0.5 followed by copies at 0.5, 0.75, 1.
    const float a = back().mX;
    const std::size_t count = size();
    for (std::size_t i = 0; i < count; ++i)
    {
        PlaceSegmentHandle(static_cast<std::uint32_t>(i));
        // Fetched anew on each pass, since the insertion below may relocate the records.
        const FunctionPoint& source = (*this)[i];
        added.push_back(InsertPoint(std::max(source.mX + 0.5f, a), source.mY, owner, segmentOwner,
                                    source.mSegment->GetTension(), false));
    }
    PlaceSegmentHandle(static_cast<std::uint32_t>(size() - 1));
    UpdateClosingSegment();
    return added;
}

int FunctionPoints::ShiftOneColumn(bool left)
{
    if (empty() || !mLooped)
        return 0;
    // Coarse grids move by less than a column: three columns step by 1/6, and fewer than three by
    // 1/4.
    const float columns = mGridColumns > 3 ? static_cast<float>(mGridColumns) : (mGridColumns == 3 ? 6.0f : 4.0f);
    const float d = (left ? -1.0f : 1.0f) / columns;
    std::vector<bool> marked(size());
    int wrapped = 0;
    for (FunctionPoint& p : *this)
    {
        // Remembers which points stood on the right edge. On a shift by 1/16 to the right, points
        // at 1 and at 0 both land on 0.0625; the one from 1 ends the previous period and must come
        // first, or the jump between them would turn round.
        marked[p.mIndex] = p.mX >= 1.0f;
        float x = p.mX + d;
        if (x > 1.0f)
        {
            x -= 1.0f;
            ++wrapped;
        }
        else if (x < 0.0f)
        {
            x += 1.0f;
            --wrapped;
        }
        p.SetValuePosition(x, p.mY);
    }
    std::stable_sort(begin(), end(), [&marked](const FunctionPoint& a, const FunctionPoint& b) {
        if (a.mX != b.mX)
            return a.mX < b.mX;
        return marked[a.mIndex] && !marked[b.mIndex];
    });
    // Only after the sort, because the comparison above looks up the marks by the old indices.
    Renumber(0);
    Relink();
    for (std::size_t i = 0; i < size(); ++i)
        PlaceSegmentHandle(static_cast<std::uint32_t>(i));
    return wrapped;
}

void FunctionPoints::FlipHorizontally()
{
    if (empty())
        return;
    for (FunctionPoint& p : *this)
        p.SetValuePosition(1.0f - p.mX, p.mY);
    std::reverse(begin(), end());
    // Copied before any is overwritten. A segment belongs to the point it leaves, so after the
    // reversal its tension sits on the point where it now ends. A, B, C with tensions a, b, c
    // become C, B, A with -b, -a, -c.
    std::vector<float> tensions;
    tensions.reserve(size());
    for (const FunctionPoint& p : *this)
        tensions.push_back(p.mSegment->GetTension());
    for (std::size_t i = 0; i < size(); ++i)
    {
        FunctionPoint& p = (*this)[i];
        const float t = std::clamp(-tensions[(i + 1) % size()], -mMaxTension, mMaxTension);
        p.mSegment->SetTension(t);
        p.mCurve = CurveOfTension(p.mSegment->GetTension());
    }
    Renumber(0);
    Relink();
    for (std::size_t i = 0; i < size(); ++i)
        PlaceSegmentHandle(static_cast<std::uint32_t>(i));
    front().mSegment->OpenComponent();
    UpdateClosingSegment();
}

// ---- draw tool shapes --------------------------------------------------------------------------

namespace
{
/// The straight level of the curve at x; at a vertical jump, the left or the right level.
float StraightLevel(const FunctionPoints& points, float x, bool rightLevel)
{
    // Needs at least one point. Before the first or after the last, the missing neighbour is
    // borrowed from one period away: with (0.25, 0) and (0.75, 1), x = 0.1 lies between (-0.25, 1)
    // and (0.25, 0) and gives 0.3. Segment tension is ignored.
    const auto right = std::upper_bound(points.begin(), points.end(), x,
                                        [](float v, const FunctionPoint& p) { return v < p.mX; });
    float lx, ly, rx, ry;
    if (right == points.begin())
    {
        lx = points.back().mX - 1.0f;
        ly = points.back().mY;
    }
    else
    {
        lx = std::prev(right)->mX;
        ly = std::prev(right)->mY;
    }
    if (right == points.end())
    {
        rx = points.front().mX + 1.0f;
        ry = points.front().mY;
    }
    else
    {
        rx = right->mX;
        ry = right->mY;
    }
    if (lx == rx)
        return rightLevel ? ry : ly;
    return ly + (ry - ly) * (x - lx) / (rx - lx);
}

std::pair<float, float> ShapeLevels(int shape, float level)
{
    switch (shape)
    {
    case FunctionPoints::kRampUp:
        return {0.0f, level};
    case FunctionPoints::kRampDown:
        return {level, 0.0f};
    default:
        return {level, level};
    }
}
} // namespace

std::vector<FunctionPoints::Handles> FunctionPoints::InsertShape(float x0, float x1, float level, int shape,
                                                                 DraggablePoint::Owner* owner,
                                                                 BendableSegment::Owner* segmentOwner)
{
    std::vector<Handles> added;
    const auto [start, end] = ShapeLevels(shape, level);
    if (size() <= 1)
    {
        // With no curve to merge into, the height of the single point, or 0, becomes the base
        // line. All four insertions go after equal x, so their order here is the order of the
        // path: base, shape start, shape end, base.
        const float e = empty() ? 0.0f : front().mY;
        clear();
        mCurrent = nullptr;
        added.push_back(InsertPoint(x0, e, owner, segmentOwner, 0.0f, false));
        added.push_back(InsertPoint(x0, start, owner, segmentOwner, 0.0f, false));
        added.push_back(InsertPoint(x1, end, owner, segmentOwner, 0.0f, false));
        added.push_back(InsertPoint(x1, e, owner, segmentOwner, 0.0f, false));
        return added;
    }
    // Both outer levels are read before any point changes, since merging one edge would alter what
    // is read at the other.
    const float ya = StraightLevel(*this, x0, false);
    const float yb = StraightLevel(*this, x1, true);
    std::vector<ShapeVertex> vertices;
    // Outer levels come before the shape's own levels. Left-edge vertices are inserted after equal
    // x and right-edge ones before, so the shape's levels end up on the inside. A step to 1 on a
    // flat 0 reads 0, 1 at x0 and 1, 0 at x1.
    for (const ShapeVertex& v : {ShapeVertex{x0, ya, false}, ShapeVertex{x1, yb, true}, ShapeVertex{x0, start, false},
                                 ShapeVertex{x1, end, true}})
        if (std::none_of(vertices.begin(), vertices.end(), [&v](const ShapeVertex& o) {
                return o.mX == v.mX && o.mY == v.mY && o.mRightEdge == v.mRightEdge;
            }))
            vertices.push_back(v);
    MergeShapePoints(vertices, owner, segmentOwner, added);
    return added;
}

void FunctionPoints::MergeShapePoints(const std::vector<ShapeVertex>& vertices, DraggablePoint::Owner* owner,
                                      BendableSegment::Owner* segmentOwner, std::vector<Handles>& added)
{
    for (const ShapeVertex& v : vertices)
    {
        if (v.mRightEdge)
        {
            const auto first = std::lower_bound(begin(), end(), v.mX - kSameX,
                                                [](const FunctionPoint& p, float x) { return p.mX < x; });
            // With two points already on the edge, the first is the inner side, so it takes the
            // level and no third point is added. The shape's vertex comes after the outer one and
            // thus has the last word.
            if (first != end() && std::next(first) != end() && Near(first->mX, v.mX) && Near(std::next(first)->mX, v.mX))
            {
                first->SetValuePosition(first->mX, v.mY);
                PlaceSegmentHandle(first->mIndex);
                continue;
            }
            if (first != end() && std::next(first) == end() && Near(first->mX, v.mX) && Near(first->mY, v.mY))
                continue;
            added.push_back(InsertPoint(v.mX, v.mY, owner, segmentOwner, 0.0f, true));
        }
        else
        {
            const auto after = std::upper_bound(begin(), end(), v.mX + kSameX,
                                                [](float x, const FunctionPoint& p) { return x < p.mX; });
            if (after != begin())
            {
                // Mirror of the right edge: here the last point on the edge is the inner side.
                const auto last = std::prev(after);
                if (last != begin() && Near(last->mX, v.mX) && Near(std::prev(last)->mX, v.mX))
                {
                    last->SetValuePosition(last->mX, v.mY);
                    PlaceSegmentHandle(last->mIndex);
                    continue;
                }
                if (last == begin() && Near(last->mX, v.mX) && Near(last->mY, v.mY))
                    continue;
            }
            added.push_back(InsertPoint(v.mX, v.mY, owner, segmentOwner, 0.0f, false));
        }
    }
}

// Expects the edge points of the shape to exist already: the nearest point on the proper side is
// taken without checking its distance from the edge. A step sets both ends, while a ramp sets only
// its raised end and leaves the other as it is.
void FunctionPoints::SetShapeLevel(float x0, float x1, float level, int shape)
{
    if (empty())
        return;
    if (shape == kStep || shape == kRampDown)
    {
        const auto after = std::upper_bound(begin(), end(), x0 + kSameX,
                                            [](float x, const FunctionPoint& p) { return x < p.mX; });
        if (after != begin() && after != end())
        {
            FunctionPoint& p = *std::prev(after);
            p.SetValuePosition(p.mX, level);
            PlaceSegmentHandle(p.mIndex);
            PlaceSegmentHandle(static_cast<std::uint32_t>((p.mIndex + size() - 1) % size()));
        }
    }
    if (shape == kStep || shape == kRampUp)
    {
        const auto first = std::lower_bound(begin(), end(), x1 - kSameX,
                                            [](const FunctionPoint& p, float x) { return p.mX < x; });
        if (first != end())
        {
            first->SetValuePosition(first->mX, level);
            PlaceSegmentHandle(first->mIndex);
            if (shape == kRampUp)
                PlaceSegmentHandle(static_cast<std::uint32_t>((first->mIndex + size() - 1) % size()));
        }
    }
}

// ---- the polyline -----------------------------------------------------------------------------

void FunctionPoints::BuildPolyline(float width, float height, float margin, float maxTension,
                                   std::vector<float>& out) const
{
    out.clear();
    const float sx = mWidth > 0.0f ? width / mWidth : 1.0f;
    const float sy = mHeight > 0.0f ? height / mHeight : 1.0f;
    auto centre = [&](const FunctionPoint& p) {
        // Vertices start from the whole-pixel handle centres, scaled from the editor's size to the
        // requested one, so the line passes through the handles as they are shown.
        const juce::Point<int> c = HandleCentre(*p.mPoint);
        return juce::Point<float>(static_cast<float>(c.x) * sx, static_cast<float>(c.y) * sy);
    };
    auto push = [&out, height](float x, float y) {
        out.push_back(x);
        // All the geometry runs with y downwards, as the handles do; the flip happens only on
        // output.
        out.push_back(height - y);
    };
    auto tensionOf = [maxTension](const FunctionPoint& p) {
        return std::clamp(p.mSegment->GetTension(), -maxTension, maxTension);
    };
    const float lo = margin;
    const float hi = height - margin;
    if (size() < 2)
    {
        const float yc = empty() ? height / 2.0f : centre(front()).y;
        push(margin, yc);
        push(width - margin, yc);
        return;
    }
    const float period = width - 2.0f * margin;
    const juce::Point<float> first = centre(front());
    if (mLooped)
    {
        const juce::Point<float> last = centre(back());
        // The part left of the first point belongs to the closing segment, so the last point is
        // moved one period back. With width 340 and margin 10, a last point at 300 becomes -20.
        const float xl = last.x - period;
        const float t = tensionOf(back());
        push(margin, std::clamp(CurveValue(xl, last.y, first.x, first.y, margin, t), lo, hi));
        for (float x = margin + 1.0f; x < first.x; x += 1.0f)
            push(x, CurveValue(xl, last.y, first.x, first.y, x, t));
    }
    push(first.x, first.y);
    for (std::size_t i = 0; i < size(); ++i)
    {
        const juce::Point<float> c = centre((*this)[i]);
        if (c.x < 0.0f)
            break;
        const bool closing = i + 1 == size();
        juce::Point<float> next;
        float endX;
        if (closing)
        {
            // Too close to the right margin, no pixel column is left for the closing segment, and
            // an open curve has none at all.
            if (!mLooped || std::ceil(c.x) >= std::floor(width - margin - 1.0f))
                break;
            next = {first.x + period, first.y};
            endX = width - margin;
        }
        else
        {
            next = centre((*this)[i + 1]);
            endX = next.x;
        }
        const float t = tensionOf((*this)[i]);
        // A vertical jump needs only its end vertex; CurveValue would return the starting height
        // for every x.
        if (next.x == c.x)
        {
            push(next.x, next.y);
            continue;
        }
        // In tension mode even zero tension is a cosine wave, so the two-vertex shortcut below
        // applies only in the other mode. Curved segments get one vertex per pixel, then their
        // exact end, except the closing one, whose end lies beyond the right margin.
        if (mTensionMode || std::abs(t) >= 1e-4f)
        {
            for (float x = c.x + 1.0f; x <= endX; x += 1.0f)
                push(x, std::clamp(CurveValue(c.x, c.y, next.x, next.y, x, t), lo, hi));
            if (!closing)
                push(next.x, next.y);
        }
        else
        {
            push(c.x, c.y);
            push(endX, CurveValue(c.x, c.y, next.x, next.y, endX, t));
        }
    }
}

} // namespace Corvane::JuceCorvaneLib
