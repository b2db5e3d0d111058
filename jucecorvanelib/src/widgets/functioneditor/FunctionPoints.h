#pragma once

// The point model of the function editor: the points of one curve over the unit square, drawn
// inside a margin of the editor, each with its point handle and the handle of the segment that
// leaves it. A looped curve repeats left-right (the last point joins the first one period
// later); an open curve keeps its first point on the left margin and its last on the right.
// The model converts value and pixel positions, keeps the points sorted by x, snaps, bends and
// samples the curve, and carries the editor's bulk operations (duplicate, shift, flip, the draw
// tool's shapes). It never adds handles to a parent: the caller does. Message thread only.

#include "jucecorvanelib/src/widgets/points/BendableSegment.h"
#include "jucecorvanelib/src/widgets/points/DraggablePoint.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

/// The drawing area: the curve lies in margin .. width - margin, margin .. height - margin.
struct ScreenProperty
{
    virtual ~ScreenProperty() = default;
    virtual void SetGeometry(float width, float height, float margin)
    {
        mWidth = width;
        mHeight = height;
        mMargin = margin;
    }
    float mWidth = 0.0f;
    float mHeight = 0.0f;
    float mMargin = 0.0f;
};

class FunctionPoints;

struct FunctionPoint
{
    /// Stores the pixel centre, derives the value position (clamped to 0..1) and moves the handle.
    void SetPixelPosition(float px, float py);
    /// Stores the value position as given and derives the pixel centre; the handle gets it rounded.
    void SetValuePosition(float x, float y);

    std::unique_ptr<DraggablePoint> mPoint;
    std::unique_ptr<BendableSegment> mSegment; ///< the segment from this point to the next
    std::uint32_t mIndex = 0;
    DraggablePoint* mNextPoint = nullptr;
    float mPixelX = 0.0f;
    float mPixelY = 0.0f;
    float mX = 0.0f;
    float mY = 0.0f;
    float mCurve = 0.5f; ///< the segment's tension stored as 0..1, 0.5 straight
    FunctionPoints* mOwner = nullptr;
    float mTensionRange = 1000.0f;
};

/// One point of a curve as stored: value position and stored curve.
struct FunctionPointValue
{
    float mX = 0.0f;
    float mY = 0.0f;
    float mCurve = 0.5f;
};

class FunctionPoints : public ScreenProperty, public std::vector<FunctionPoint>
{
public:
    using Handles = std::pair<DraggablePoint*, BendableSegment*>;

    /// The draw tool's shapes over one grid column.
    enum Shape : int
    {
        kStep = 0,
        kRampUp = 1,
        kRampDown = 2
    };

    /// Also recomputes the magnet distances.
    void SetGeometry(float width, float height, float margin) override;

    std::vector<Handles> LoadPoints(const std::vector<FunctionPointValue>& values, DraggablePoint::Owner* owner,
                                    BendableSegment::Owner* segmentOwner);
    Handles InsertPointAtPixel(float px, float py, DraggablePoint::Owner* owner, BendableSegment::Owner* segmentOwner,
                               bool noSnap);
    Handles InsertPoint(float x, float y, DraggablePoint::Owner* owner, BendableSegment::Owner* segmentOwner,
                        float tension, bool beforeEqual);
    /// Refused outside the list and for the first or last point of an open curve.
    void RemovePoint(std::uint32_t index);
    /// Moves within the neighbours; the end points of an open curve move only vertically.
    void MovePoint(DraggablePoint* handle, float px, float py, bool noSnap);
    void PlaceSegmentHandle(std::uint32_t index);
    /// The closing segment shows only on a looped curve of two points or more.
    void UpdateClosingSegment();
    std::pair<float, float> Snap(float px, float py, bool noSnap) const;

    /// The curve compressed into the left half and copied into the right half.
    std::vector<Handles> DuplicatePoints(DraggablePoint::Owner* owner, BendableSegment::Owner* segmentOwner);
    /// Shifts a looped curve by one grid column; the net number of points that wrapped.
    int ShiftOneColumn(bool left);
    void FlipHorizontally();

    std::vector<Handles> InsertShape(float x0, float x1, float level, int shape, DraggablePoint::Owner* owner,
                                     BendableSegment::Owner* segmentOwner);
    void SetShapeLevel(float x0, float x1, float level, int shape);
    /// Column-edge vertices (x, y, right edge) merged into the curve, at most two points per edge.
    struct ShapeVertex
    {
        float mX;
        float mY;
        bool mRightEdge;
    };
    void MergeShapePoints(const std::vector<ShapeVertex>& vertices, DraggablePoint::Owner* owner,
                          BendableSegment::Owner* segmentOwner, std::vector<Handles>& added);

    /// The y at x of a segment from (x0, y0) to (x1, y1) bent by `tension`.
    float CurveValue(float x0, float y0, float x1, float y1, float x, float tension) const;
    /// The curve as pixel vertices (x, y) with y upwards.
    void BuildPolyline(float width, float height, float margin, float maxTension, std::vector<float>& out) const;

    /// The segment's tension clamped to the largest tension.
    float ClampedTension(const FunctionPoint& point) const;
    /// The stored curve of a tension.
    static float CurveOfTension(float tension) { return (1000.0f + tension) * (0.5f / 1000.0f); }
    std::vector<FunctionPointValue> Values() const;

    int mPointSize = 40;
    int mHandleSize = 30;
    float mScale = 1.0f;
    bool mLooped = true;
    bool mSnap = false;
    float mSnapDistanceX = 10.0f;
    float mSnapDistanceY = 10.0f;
    std::uint32_t mGridColumns = 16;
    std::uint32_t mGridRows = 1;
    bool mTensionMode = false;
    float mMaxTension = 1000.0f;
    FunctionPoint* mCurrent = nullptr;

private:
    FunctionPoint MakePoint(std::uint32_t index, DraggablePoint::Owner* owner, BendableSegment::Owner* segmentOwner);
    void Renumber(std::size_t from);
    void Relink();
    float DrawWidth() const { return mWidth - 2.0f * mMargin; }
    float DrawHeight() const { return mHeight - 2.0f * mMargin; }
};

} // namespace Corvane::JuceCorvaneLib
