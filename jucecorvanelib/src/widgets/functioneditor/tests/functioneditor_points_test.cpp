// The function curve's point model without a display: the open curve's fixed ends, the flat
// single point, snapping, both curve families, shifting, flipping, duplicating and the draw
// tool's shapes; and the layout of the curve in its data parameter, with the values that do
// not fit it.

#include "jucecorvanelib/src/widgets/functioneditor/FunctionDataBlob.h"
#include "jucecorvanelib/src/widgets/functioneditor/FunctionPoints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace Corvane::JuceCorvaneLib;

namespace
{

/// The handles' owner: only the largest tension matters to the model.
class Owner : public DraggablePoint::Owner, public BendableSegment::Owner
{
public:
    void PointDragged(DraggablePoint*, int, juce::Point<int>, const juce::MouseEvent&) override {}
    int GetPointCentreY(int) override { return 0; }
    void ApplyTension(int, float, bool, const juce::MouseEvent&) override {}
    void TensionReset(int) override {}
    void PlaceSegment(int) override {}
    void SegmentEditEnded(int, bool) override {}
    float GetMaxTension() override { return 1000.0f; }
    void SegmentDragged(BendableSegment*, int, juce::Point<int>, const juce::MouseEvent&) override {}
};

/// A 440 x 240 editor with a 20 px margin: the drawing is 400 x 200 from (20, 20).
class FunctionCurve : public ::testing::Test
{
protected:
    void SetUp() override { mPoints.SetGeometry(440.0f, 240.0f, 20.0f); }
    void Load(const std::vector<FunctionPointValue>& values, bool looped = true)
    {
        mPoints.mLooped = looped;
        mPoints.LoadPoints(values, &mOwner, &mOwner);
    }
    std::vector<std::pair<float, float>> Positions() const
    {
        std::vector<std::pair<float, float>> out;
        for (const FunctionPoint& p : mPoints)
            out.emplace_back(p.mX, p.mY);
        return out;
    }

    Owner mOwner;
    FunctionPoints mPoints;
};

TEST_F(FunctionCurve, AnOpenCurveKeepsItsEndsOnTheMargins)
{
    Load({{0.0f, 0.2f, 0.5f}, {0.5f, 0.5f, 0.5f}, {1.0f, 0.8f, 0.5f}}, false);
    mPoints.RemovePoint(0);
    mPoints.RemovePoint(2);
    ASSERT_EQ(mPoints.size(), 3u);
    mPoints.MovePoint(mPoints[0].mPoint.get(), 200.0f, 100.0f, true);
    mPoints.MovePoint(mPoints[2].mPoint.get(), 100.0f, 60.0f, true);
    EXPECT_FLOAT_EQ(mPoints[0].mPixelX, 20.0f);
    EXPECT_FLOAT_EQ(mPoints[0].mPixelY, 100.0f); // vertical moves still go through
    EXPECT_FLOAT_EQ(mPoints[2].mPixelX, 420.0f);
    // A middle point stops at its neighbour; the closing segment stays hidden.
    mPoints.MovePoint(mPoints[1].mPoint.get(), 430.0f, 0.0f, true);
    EXPECT_FLOAT_EQ(mPoints[1].mPixelX, 420.0f);
    EXPECT_FLOAT_EQ(mPoints[1].mPixelY, 20.0f);
    EXPECT_FALSE(mPoints[2].mSegment->isVisible());
    EXPECT_TRUE(mPoints[1].mSegment->isVisible());
}

TEST_F(FunctionCurve, ALoopedSinglePointDrawsAFlatLineOverTheWidth)
{
    Load({{0.3f, 0.75f, 0.9f}});
    std::vector<float> line;
    mPoints.BuildPolyline(440.0f, 240.0f, 20.0f, 1000.0f, line);
    ASSERT_EQ(line.size(), 4u);
    EXPECT_FLOAT_EQ(line[0], 20.0f);
    EXPECT_FLOAT_EQ(line[2], 420.0f);
    EXPECT_FLOAT_EQ(line[1], line[3]);
    EXPECT_FLOAT_EQ(line[1], 240.0f - 70.0f); // centre y 70 px from the top, y upwards
}

TEST_F(FunctionCurve, EachSegmentHandleSitsOnItsCurveHalfWayToTheNextPoint)
{
    // Points at pixels (100, 120) and (380, 20); the closing segment runs to the first point one
    // period (400 px) later, so its half-way x 440 lies past the drawing and comes back to 40.
    Load({{0.2f, 0.5f, 1.0f}, {0.9f, 1.0f, 0.5f}});
    const float bent = mPoints.CurveValue(100.0f, 120.0f, 380.0f, 20.0f, 240.0f, 1000.0f);
    struct Case
    {
        std::uint32_t segment;
        float x, y; // the handle's centre
    };
    for (const Case& c : {Case{0, 240.0f, bent}, Case{1, 40.0f, 70.0f}})
    {
        const juce::Rectangle<int> handle = mPoints[c.segment].mSegment->getBounds();
        EXPECT_EQ(handle.getX(), static_cast<int>(c.x - 15.0f)) << c.segment;
        EXPECT_EQ(handle.getY(), static_cast<int>(c.y - 15.0f)) << c.segment;
    }
    ASSERT_GT(std::abs(bent - 70.0f), 10.0f) << "the bent segment's handle is off the straight line";
}

TEST_F(FunctionCurve, ABentSegmentOrTheTensionModeIsSampledOnEveryPixel)
{
    // An open curve through (20, 120), (220, 20) and (420, 220): the first segment bent (curve 0.75,
    // tension 500), the second straight.
    const struct
    {
        bool tensionMode;
        bool secondSampled; ///< the straight segment is walked pixel by pixel too
    } cases[] = {{false, false}, {true, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.tensionMode);
        mPoints.clear();
        Load({{0.0f, 0.5f, 0.75f}, {0.5f, 1.0f, 0.5f}, {1.0f, 0.0f, 0.5f}}, false);
        mPoints.mTensionMode = c.tensionMode;
        std::vector<float> expected = {20.0f, 120.0f};
        const auto push = [&expected](float x, float y) {
            expected.push_back(x);
            expected.push_back(240.0f - y);
        };
        for (float x = 21.0f; x <= 220.0f; x += 1.0f)
            push(x, mPoints.CurveValue(20.0f, 120.0f, 220.0f, 20.0f, x, 500.0f));
        push(220.0f, 20.0f);
        if (c.secondSampled)
        {
            for (float x = 221.0f; x <= 420.0f; x += 1.0f)
                push(x, mPoints.CurveValue(220.0f, 20.0f, 420.0f, 220.0f, x, 0.0f));
            push(420.0f, 220.0f);
        }
        else
        {
            push(220.0f, 20.0f);
            push(420.0f, 220.0f);
        }
        std::vector<float> line;
        mPoints.BuildPolyline(440.0f, 240.0f, 20.0f, 1000.0f, line);
        ASSERT_EQ(line.size(), expected.size());
        for (std::size_t i = 0; i < line.size(); ++i)
            EXPECT_NEAR(line[i], expected[i], 1e-3f) << "vertex " << i / 2 << (i % 2 == 0 ? " x" : " y");
        if (c.tensionMode)
        {
            // The straight segment of the tension mode is a cosine ease: a quarter of the way
            // along it has gone 0.1464 of the height (y upwards: 20 + 200 x 0.1464 below the top).
            EXPECT_NEAR(line[2 * (1 + 200 + 50) + 1], 240.0f - (20.0f + 200.0f * 0.14645f), 0.01f);
        }
    }
}

TEST_F(FunctionCurve, ALoopedCurveIsDrawnInFromTheLeftAndCutAtTheRightMargin)
{
    // Straight segments between (120, 120) and (320, 20); the closing one runs from (320, 20) to
    // (520, 120), the first point one period later, and from (-80, 20) when drawn in on the left.
    Load({{0.25f, 0.5f, 0.5f}, {0.75f, 1.0f, 0.5f}});
    std::vector<float> expected;
    const auto push = [&expected](float x, float y) {
        expected.push_back(x);
        expected.push_back(240.0f - y);
    };
    for (float x = 20.0f; x < 120.0f; x += 1.0f)
        push(x, 20.0f + (x + 80.0f) / 2.0f); // one vertex per pixel up to the first centre
    push(120.0f, 120.0f);
    push(120.0f, 120.0f);
    push(320.0f, 20.0f);
    push(320.0f, 20.0f);
    push(420.0f, 70.0f);
    std::vector<float> line;
    mPoints.BuildPolyline(440.0f, 240.0f, 20.0f, 1000.0f, line);
    ASSERT_EQ(line.size(), expected.size());
    for (std::size_t i = 0; i < line.size(); ++i)
        EXPECT_NEAR(line[i], expected[i], 1e-3f) << "vertex " << i / 2 << (i % 2 == 0 ? " x" : " y");
}

TEST_F(FunctionCurve, SnappingTakesAGridLineWithinAQuarterOfAColumn)
{
    // 16 columns of 25 px; the magnet is a 64th of the drawing width (6.25 px).
    struct Case
    {
        float offset; // fraction of the width from the line at 120 px
        bool snaps;
    };
    for (const Case& c : {Case{0.014f, true}, Case{-0.014f, true}, Case{0.017f, false}, Case{-0.017f, false}})
    {
        mPoints.mSnap = true;
        const float px = 120.0f + c.offset * 400.0f;
        EXPECT_FLOAT_EQ(mPoints.Snap(px, 77.0f, false).first, c.snaps ? 120.0f : px) << c.offset;
        EXPECT_FLOAT_EQ(mPoints.Snap(px, 77.0f, true).first, px) << "no snap asked";
    }
}

TEST_F(FunctionCurve, BothCurveFamiliesAtZeroTension)
{
    struct Case
    {
        bool tensionMode;
        float tension;
        float expected; // fraction of the way from y0 to y1 at a quarter of the segment
    };
    for (const Case& c : {Case{true, 0.0f, 0.1464466f}, Case{false, 0.0f, 0.25f}, Case{true, 1000.0f, 0.0f},
                          Case{true, -1000.0f, 1.0f}})
    {
        mPoints.mTensionMode = c.tensionMode;
        EXPECT_NEAR(mPoints.CurveValue(0.0f, 0.0f, 4.0f, 1.0f, 1.0f, c.tension), c.expected, 1e-4f)
            << c.tensionMode << " " << c.tension;
    }
    EXPECT_FLOAT_EQ(mPoints.CurveValue(2.0f, 0.3f, 2.0f, 0.9f, 2.0f, 0.0f), 0.3f) << "a vertical segment";
}

// A negative tension bends the other way: the curve at u is the mirror of the positive one at 1 - u.
TEST_F(FunctionCurve, ANegativeTensionMirrorsThePositiveOne)
{
    mPoints.mTensionMode = true;
    for (const float tension : {0.5f, 2.0f, 5.0f})
    {
        const float rising = mPoints.CurveValue(0.0f, 0.0f, 4.0f, 1.0f, 1.0f, tension);
        EXPECT_GT(rising, 0.0f) << tension;
        EXPECT_LT(rising, 0.1464466f) << "bent below the cosine";
        EXPECT_NEAR(mPoints.CurveValue(0.0f, 0.0f, 4.0f, 1.0f, 3.0f, -tension), 1.0f - rising, 1e-5f) << tension;
    }
}

TEST_F(FunctionCurve, AShiftMovesByOneColumnAndWraps)
{
    struct Case
    {
        std::uint32_t columns;
        float step;
    };
    for (const Case& c : {Case{2, 0.25f}, Case{3, 1.0f / 6.0f}, Case{16, 1.0f / 16.0f}})
    {
        mPoints.clear();
        mPoints.mGridColumns = c.columns;
        Load({{0.1f, 0.2f, 0.5f}, {0.95f, 0.6f, 0.5f}});
        EXPECT_EQ(mPoints.ShiftOneColumn(false), 1) << c.columns;
        const float wrapped = 0.95f + c.step - 1.0f;
        EXPECT_NEAR(mPoints[0].mX, wrapped, 1e-6f) << "the wrapped point comes first";
        EXPECT_FLOAT_EQ(mPoints[0].mY, 0.6f);
        EXPECT_NEAR(mPoints[1].mX, 0.1f + c.step, 1e-6f);
        EXPECT_EQ(mPoints[0].mPoint->GetIndex(), 0);
        EXPECT_EQ(mPoints.ShiftOneColumn(true), -1) << "and back";
        EXPECT_NEAR(mPoints[1].mX, 0.95f, 1e-6f);
    }
    mPoints.mLooped = false;
    EXPECT_EQ(mPoints.ShiftOneColumn(false), 0) << "an open curve does not shift";
}

TEST_F(FunctionCurve, AtEqualXAfterAShiftTheWrappedPointComesFirst)
{
    mPoints.mGridColumns = 2; // a quarter per column
    Load({{0.0f, 0.2f, 0.5f}, {0.5f, 0.5f, 0.5f}, {1.0f, 0.8f, 0.5f}});
    EXPECT_EQ(mPoints.ShiftOneColumn(false), 1);
    // The point at 1 wraps onto 0.25, where the first point lands too: it goes before it.
    EXPECT_EQ(Positions(), (std::vector<std::pair<float, float>>{{0.25f, 0.8f}, {0.25f, 0.2f}, {0.75f, 0.5f}}));
    for (std::size_t i = 0; i < mPoints.size(); ++i)
        EXPECT_EQ(mPoints[i].mPoint->GetIndex(), static_cast<int>(i));
}

TEST_F(FunctionCurve, AnInsertionInFrontAlsoMovesTheClosingSegmentsHandle)
{
    // The closing segment ends on the first point: a new first point moves its handle.
    const struct
    {
        const char* how;
        bool atPixel;
    } cases[] = {{"at a pixel", true}, {"at a value", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.how);
        mPoints.clear();
        Load({{0.4f, 0.2f, 0.5f}, {0.8f, 0.9f, 0.5f}});
        const juce::Rectangle<int> before = mPoints[1].mSegment->getBounds();
        if (c.atPixel)
            mPoints.InsertPointAtPixel(60.0f, 220.0f, &mOwner, &mOwner, true);
        else
            mPoints.InsertPoint(0.1f, 0.0f, &mOwner, &mOwner, 0.0f, false);
        ASSERT_EQ(mPoints.size(), 3u);
        ASSERT_FLOAT_EQ(mPoints[0].mX, 0.1f);
        const juce::Rectangle<int> closing = mPoints[2].mSegment->getBounds();
        EXPECT_NE(closing, before);
        mPoints.PlaceSegmentHandle(2);
        EXPECT_EQ(mPoints[2].mSegment->getBounds(), closing) << "already where its curve puts it";
    }
}

TEST_F(FunctionCurve, TwoHorizontalFlipsRestoreTheCurve)
{
    Load({{0.0f, 0.1f, 0.6f}, {0.3f, 0.9f, 0.2f}, {0.7f, 0.4f, 0.5f}, {0.9f, 0.6f, 0.95f}});
    const std::vector<FunctionPointValue> before = mPoints.Values();
    mPoints.FlipHorizontally();
    // Each segment is its mirror image's, bent the other way; the closing one mirrors itself.
    EXPECT_NEAR(mPoints[0].mX, 0.1f, 1e-6f);
    EXPECT_NEAR(mPoints[1].mCurve, 1.0f - 0.2f, 1e-5f);
    EXPECT_NEAR(mPoints[3].mCurve, 1.0f - 0.95f, 1e-5f);
    mPoints.FlipHorizontally();
    const std::vector<FunctionPointValue> after = mPoints.Values();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
    {
        EXPECT_NEAR(after[i].mX, before[i].mX, 1e-6f) << i;
        EXPECT_FLOAT_EQ(after[i].mY, before[i].mY) << i;
        EXPECT_NEAR(after[i].mCurve, before[i].mCurve, 1e-5f) << i;
        EXPECT_EQ(mPoints[i].mIndex, i);
    }
}

TEST_F(FunctionCurve, DuplicatingTheRisingDiagonalGivesTwoTeeth)
{
    Load({{0.0f, 0.0f, 0.5f}, {1.0f, 1.0f, 0.5f}}, false);
    const auto added = mPoints.DuplicatePoints(&mOwner, &mOwner);
    EXPECT_EQ(added.size(), 2u);
    const std::vector<std::pair<float, float>> expected = {{0.0f, 0.0f}, {0.5f, 1.0f}, {0.5f, 0.0f}, {1.0f, 1.0f}};
    EXPECT_EQ(Positions(), expected);
}

TEST_F(FunctionCurve, StepsInAdjacentColumnsShareTheirEdgePoints)
{
    Load({{0.0f, 0.5f, 0.5f}, {1.0f, 0.5f, 0.5f}}, false);
    mPoints.InsertShape(0.25f, 0.5f, 0.8f, FunctionPoints::kStep, &mOwner, &mOwner);
    mPoints.InsertShape(0.5f, 0.75f, 0.8f, FunctionPoints::kStep, &mOwner, &mOwner);
    int onSharedEdge = 0;
    for (const FunctionPoint& p : mPoints)
        onSharedEdge += std::abs(p.mX - 0.5f) < 1e-6f ? 1 : 0;
    EXPECT_EQ(onSharedEdge, 2);
    const std::vector<std::pair<float, float>> expected = {{0.0f, 0.5f},  {0.25f, 0.5f}, {0.25f, 0.8f}, {0.5f, 0.8f},
                                                           {0.5f, 0.8f},  {0.75f, 0.8f}, {0.75f, 0.5f}, {1.0f, 0.5f}};
    EXPECT_EQ(Positions(), expected);
    // Staying in the column changes only its level.
    mPoints.SetShapeLevel(0.5f, 0.75f, 0.3f, FunctionPoints::kStep);
    EXPECT_FLOAT_EQ(mPoints[4].mY, 0.3f);
    EXPECT_FLOAT_EQ(mPoints[5].mY, 0.3f);
    EXPECT_FLOAT_EQ(mPoints[3].mY, 0.8f);
}

// A ramp down rises to the level at the column's left edge and falls to 0 at its right edge;
// its level lives in the left point.
TEST_F(FunctionCurve, ARampDownStartsAtTheLevelAndEndsAtZero)
{
    Load({{0.0f, 0.5f, 0.5f}, {1.0f, 0.5f, 0.5f}}, false);
    mPoints.InsertShape(0.25f, 0.5f, 0.8f, FunctionPoints::kRampDown, &mOwner, &mOwner);
    const std::vector<std::pair<float, float>> expected = {{0.0f, 0.5f},  {0.25f, 0.5f}, {0.25f, 0.8f},
                                                           {0.5f, 0.0f},  {0.5f, 0.5f},  {1.0f, 0.5f}};
    EXPECT_EQ(Positions(), expected);
    mPoints.SetShapeLevel(0.25f, 0.5f, 0.3f, FunctionPoints::kRampDown);
    EXPECT_FLOAT_EQ(mPoints[2].mY, 0.3f);
    EXPECT_FLOAT_EQ(mPoints[3].mY, 0.0f) << "the foot stays at 0";
    EXPECT_FLOAT_EQ(mPoints[1].mY, 0.5f);
}

// On a curve of at most one point a shape replaces it: the shape between two points on the old
// level (0 without points).
TEST_F(FunctionCurve, AShapeOnACurveOfAtMostOnePointReplacesIt)
{
    struct Case
    {
        std::vector<FunctionPointValue> loaded;
        float base;
    };
    for (const Case& c : {Case{{{0.7f, 0.6f, 0.5f}}, 0.6f}, Case{{}, 0.0f}})
    {
        SCOPED_TRACE(c.loaded.size());
        FunctionPoints points;
        points.SetGeometry(440.0f, 240.0f, 20.0f);
        points.LoadPoints(c.loaded, &mOwner, &mOwner);
        const auto added = points.InsertShape(0.25f, 0.5f, 0.8f, FunctionPoints::kRampUp, &mOwner, &mOwner);
        EXPECT_EQ(added.size(), 4u);
        const std::vector<std::pair<float, float>> expected = {
            {0.25f, c.base}, {0.25f, 0.0f}, {0.5f, 0.8f}, {0.5f, c.base}};
        std::vector<std::pair<float, float>> positions;
        for (const FunctionPoint& p : points)
            positions.emplace_back(p.mX, p.mY);
        EXPECT_EQ(positions, expected);
    }
}

TEST_F(FunctionCurve, LoadedCurvesBecomeTensionsWithinTheLimit)
{
    mPoints.mMaxTension = 400.0f;
    Load({{0.0f, 0.0f, 0.5f}, {0.5f, 1.0f, 1.0f}, {0.8f, 1.0f, 0.0f}});
    EXPECT_FLOAT_EQ(mPoints[0].mSegment->GetTension(), 0.0f);
    EXPECT_FLOAT_EQ(mPoints.ClampedTension(mPoints[1]), 400.0f);
    EXPECT_FLOAT_EQ(mPoints.ClampedTension(mPoints[2]), -400.0f);
    EXPECT_TRUE(mPoints[2].mSegment->isVisible()) << "a looped curve shows its closing segment";
}

// ---- the data parameter's layout ------------------------------------------------------------

std::vector<std::uint8_t> Blob(std::uint32_t count, std::size_t size, int records)
{
    std::vector<FunctionPointValue> points;
    for (int i = 0; i < records; ++i)
        points.push_back({static_cast<float>(i) / 100.0f, 0.25f, 0.5f});
    std::vector<std::uint8_t> blob = EncodeFunctionBlob(points, std::max<std::size_t>(size, 4));
    blob.resize(size);
    if (size >= 4)
        std::memcpy(blob.data(), &count, 4); // the test machine is little-endian, as the layout
    return blob;
}

TEST(FunctionData, ARoundTripKeepsEveryByte)
{
    const std::vector<std::uint8_t> blob = EncodeFunctionBlob(
        {{0.0f, 0.1f, 0.5f}, {0.25f, 0.75f, 0.9f}, {0.6f, 1.0f, 0.0f}}, kFunctionBlobSize);
    ASSERT_EQ(blob.size(), 868u);
    EXPECT_EQ(blob[0], 3);
    std::string problem;
    const auto points = DecodeFunctionBlob(blob, problem);
    ASSERT_TRUE(points);
    EXPECT_TRUE(problem.empty());
    EXPECT_EQ(EncodeFunctionBlob(*points, blob.size()), blob);
}

TEST(FunctionData, CountsAreClampedToWhatTheValueHolds)
{
    struct Case
    {
        std::uint32_t count;
        std::size_t size;
        int records;
        std::size_t expected;
        bool reported;
    };
    for (const Case& c : {Case{200, 868, 72, 72, true}, Case{5, 40, 3, 3, true}, Case{3, 868, 3, 3, false},
                          Case{0, 868, 0, 0, false}, Case{80, 2000, 80, 72, true}})
    {
        std::string problem;
        const auto points = DecodeFunctionBlob(Blob(c.count, c.size, c.records), problem);
        ASSERT_TRUE(points) << c.count;
        EXPECT_EQ(points->size(), c.expected) << c.count << " in " << c.size;
        EXPECT_EQ(!problem.empty(), c.reported) << problem;
    }
    std::string problem;
    EXPECT_FALSE(DecodeFunctionBlob(Blob(0, 2, 0), problem)) << "no count at all";
    EXPECT_EQ(problem, "function data of 2 bytes holds no point count");
}

TEST(FunctionData, BadNumbersAreBroughtIntoRangeAndOrdered)
{
    const float nan = std::nanf("");
    std::vector<std::uint8_t> blob =
        EncodeFunctionBlob({{0.9f, 0.5f, 0.5f}, {nan, 7.0f, nan}, {-3.0f, 1e30f, 2.0f}}, kFunctionBlobSize);
    std::string problem;
    const auto points = DecodeFunctionBlob(blob, problem);
    ASSERT_TRUE(points);
    ASSERT_EQ(points->size(), 3u);
    for (const FunctionPointValue& p : *points)
    {
        EXPECT_TRUE(p.mX >= 0.0f && p.mX <= 1.0f);
        EXPECT_TRUE(p.mY >= 0.0f && p.mY <= 1.0f);
        EXPECT_TRUE(p.mCurve >= 0.0f && p.mCurve <= 1.0f);
    }
    EXPECT_FLOAT_EQ((*points)[0].mCurve, 0.5f) << "a curve that is not a number is straight";
    EXPECT_FLOAT_EQ((*points)[2].mX, 0.9f);
}

TEST(FunctionData, AWriteFillsTheDeclaredSize)
{
    std::vector<FunctionPointValue> many(80, {0.5f, 0.5f, 0.5f});
    const std::vector<std::uint8_t> small = EncodeFunctionBlob(many, 40);
    ASSERT_EQ(small.size(), 40u);
    EXPECT_EQ(small[0], 3) << "the count cut to the records that fit";
    const std::vector<std::uint8_t> full = EncodeFunctionBlob(many, kFunctionBlobSize);
    EXPECT_EQ(full[0], 72);
    EXPECT_EQ(EncodeFunctionBlob(many, 2), std::vector<std::uint8_t>(2, 0));
}

} // namespace
