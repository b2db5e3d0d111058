// The geometry of the OpenGL drawing helpers: arcs, rings, curves, strips and segment batches.

#include "jucecorvanelib/src/graphics/GLGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Corvane::JuceCorvaneLib;

namespace
{
constexpr float kPi = juce::MathConstants<float>::pi;

TEST(GLGeometry, ArcsRingsAndEllipses)
{
    GLPolyline arc;
    BuildArcPoints(arc, {10, 20}, 5, 4, 0.0f, kPi);
    // Four segments need five points. Angle 0 lies to the right of the centre at (15, 20), and the
    // middle point, at 90 degrees, has the larger y, 25.
    ASSERT_EQ(arc.size(), 5u);
    EXPECT_NEAR(arc.front().x, 15.0f, 1e-5f);
    EXPECT_NEAR(arc.front().y, 20.0f, 1e-5f);
    EXPECT_NEAR(arc.back().x, 5.0f, 1e-5f);
    EXPECT_NEAR(arc.back().y, 20.0f, 1e-4f);
    EXPECT_NEAR(arc[2].y, 25.0f, 1e-5f);

    GLPolyline none;
    // Equal start and end angles give no points at all, not a single one.
    BuildArcPoints(none, {0, 0}, 5, 4, 1.0f, 1.0f);
    EXPECT_TRUE(none.empty());

    EXPECT_EQ(BuildRingSegmentQuads(1, {0, 0}, 5, 10, 0.0f, 1.0f).size(), 1u);
    EXPECT_EQ(BuildRingSegmentQuads(7, {0, 0}, 5, 10, 0.0f, 1.0f).size(), 7u);
    EXPECT_EQ(EllipseSegmentCount(10, 10), 20);
    EXPECT_EQ(EllipseSegmentCount(100, 30), 50);
    // The strip holds an inner and an outer point for each of 51 angles, the last pair closing the
    // ring.
    EXPECT_EQ(BuildRingStrip({0, 0}, 100, 100, 4).size(), 2u * 51u);
    const GLPolyline fan = BuildEllipseFan({1, 2}, 10, 10);
    // 20 segments need 21 rim points, the last closing the outline, and the centre in front makes
    // 22.
    ASSERT_EQ(fan.size(), 22u);
    EXPECT_EQ(fan.front(), GLPoint(1, 2));
}

TEST(GLGeometry, RingSegmentQuadsRunInnerForwardThenOuterBack)
{
    // Two steps over a half turn around (1, 2): the arcs' points at 0, 90 and 180 degrees.
    const auto quads = BuildRingSegmentQuads(2, {1, 2}, 5, 10, 0.0f, kPi);
    const GLPoint inner[3] = {{6, 2}, {1, 7}, {-4, 2}};
    const GLPoint outer[3] = {{11, 2}, {1, 12}, {-9, 2}};
    ASSERT_EQ(quads.size(), 2u);
    for (std::size_t i = 0; i < quads.size(); ++i)
    {
        // Walks round the quad's edge. With the two outer corners swapped the outline would cross
        // itself.
        const GLPoint expected[4] = {inner[i], inner[i + 1], outer[i + 1], outer[i]};
        for (std::size_t v = 0; v < 4; ++v)
        {
            EXPECT_NEAR(quads[i][v].x, expected[v].x, 1e-4f) << "quad " << i << " vertex " << v;
            EXPECT_NEAR(quads[i][v].y, expected[v].y, 1e-4f) << "quad " << i << " vertex " << v;
        }
    }
}

TEST(GLGeometry, CubicsAndPathsFlatten)
{
    // Starts with a stray point to show that the output is replaced, not appended to.
    GLPolyline out{{99, 99}};
    FlattenCubicSegments({{GLPoint(0, 0), GLPoint(0, 10), GLPoint(10, 10), GLPoint(10, 0)},
                          {GLPoint(10, 0), GLPoint(10, -10), GLPoint(20, -10), GLPoint(20, 0)}},
                         out);
    // Two curves of 20 steps make 40 points, plus the start. The shared end (10, 0) appears once,
    // at index 20, not doubled.
    ASSERT_EQ(out.size(), 41u);
    EXPECT_EQ(out.front(), GLPoint(0, 0));
    EXPECT_EQ(out[20], GLPoint(10, 0));
    EXPECT_EQ(out.back(), GLPoint(20, 0));

    juce::Path path;
    path.addRectangle(0, 0, 10, 10);
    path.addRectangle(20, 0, 10, 10);
    std::vector<GLPolyline> polylines;
    PathToPolylines(path, polylines);
    // Each subpath becomes a polyline of its own, closed by repeating its first point, so no line
    // joins the two rectangles.
    ASSERT_EQ(polylines.size(), 2u);
    EXPECT_EQ(polylines[0].front(), polylines[0].back());
    EXPECT_EQ(polylines[1].front().x, 20.0f);
    EXPECT_EQ(polylines[1].front(), polylines[1].back());
}

/// Vertices 2 and 3 of every four, at a joint, are the first two of the next four.
void ExpectContinuous(const GLPolyline& strip)
{
    // The bound asks for a complete next group: a strip of 20 has its last joint at i = 12. A
    // strip of four vertices or fewer has no joint and passes unchecked.
    for (std::size_t i = 0; i + 7 < strip.size(); i += 4)
    {
        EXPECT_LT(strip[i + 2].getDistanceFrom(strip[i + 4]), 1e-4f) << "joint " << i / 4;
        EXPECT_LT(strip[i + 3].getDistanceFrom(strip[i + 5]), 1e-4f) << "joint " << i / 4;
    }
}

TEST(GLGeometry, ThickLineStrips)
{
    GLPolyline strip;
    BuildThickLineStrip({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, strip, 2.0f);
    ASSERT_EQ(strip.size(), 20u); // four sides and the first once more
    ExpectContinuous(strip);
    // The repeated first side closes the strip; its vertices must match the originals, or a gap
    // would show at the seam.
    for (int i = 0; i < 4; ++i)
        EXPECT_LT(strip[static_cast<std::size_t>(16 + i)].getDistanceFrom(strip[static_cast<std::size_t>(i)]), 1e-5f);
    // The corner miter sits on the diagonal, half the thickness from each side.
    EXPECT_NEAR(std::abs(strip[0].x), 1.0f, 1e-4f);
    EXPECT_NEAR(std::abs(strip[0].y), 1.0f, 1e-4f);

    // An open line: straight ends, half the thickness either side.
    BuildThickLineStrip({{0, 0}, {10, 0}}, strip, 4.0f);
    // One segment gives four vertices, an upper and a lower one at each end. Thickness 4 puts them
    // 2 away from the line, and the 20 vertices of the square are gone.
    ASSERT_EQ(strip.size(), 4u);
    EXPECT_EQ(strip[0], GLPoint(0, 2));
    EXPECT_EQ(strip[1], GLPoint(0, -2));
    EXPECT_EQ(strip[3], GLPoint(10, -2));

    // Repeated points and turns back give finite vertices.
    BuildThickLineStrip({{0, 0}, {0, 0}, {10, 0}, {10, 0}, {0, 0.5f}, {0, 0.5f}}, strip, 3.0f);
    // Two equal points have no direction, and dividing by their zero distance would give NaN. The
    // loop would pass on an empty strip, so that is ruled out first.
    ASSERT_FALSE(strip.empty());
    for (const GLPoint& p : strip)
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));

    // A single point has no segment, so the output is emptied.
    BuildThickLineStrip({{5, 5}}, strip, 3.0f);
    EXPECT_TRUE(strip.empty());
}

TEST(GLGeometry, PolylineBandMovesThreeUnitsOutwards)
{
    // Counter-clockwise in y-up coordinates: the band's normal points outwards.
    const auto band = BuildPolylineBand({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
    ASSERT_EQ(band.size(), 5u);
    // The corner (10, 0) moves 3 units along its diagonal, about 2.12 on each axis, to roughly
    // (12.12, -2.12).
    EXPECT_NEAR(band[1][1].x, 10.0f + 3.0f * std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(band[1][1].y, -3.0f * std::sqrt(0.5f), 1e-4f);
    // Two points are too few for a band.
    EXPECT_TRUE(BuildPolylineBand({{0, 0}, {1, 1}}).empty());
}

struct BatchCase
{
    int points;
    int overlap;
    std::vector<std::pair<int, int>> batches; ///< start, count
};

class GLGeometryBatches : public ::testing::TestWithParam<BatchCase>
{
};

TEST_P(GLGeometryBatches, CoverThePolylineAndEnd)
{
    const BatchCase& c = GetParam();
    GLPolyline line;
    // Points one unit apart on the x axis make index, x and length along the line the same number,
    // so the expected batches can be read off directly.
    for (int i = 0; i < c.points; ++i)
        line.push_back({static_cast<float>(i), 0.0f});
    std::vector<float> flat;
    ToFlatPointArray(line, flat);
    // The planner gets a bare pointer to x, y pairs, so flat has to stay alive for the call, and
    // with zero points there is nothing behind the pointer to read.
    const auto batches = PlanSegmentBatches(flat.data(), c.points, c.overlap);
    ASSERT_EQ(batches.size(), c.batches.size());
    for (std::size_t i = 0; i < batches.size(); ++i)
    {
        EXPECT_EQ(batches[i].start, c.batches[i].first) << i;
        EXPECT_EQ(batches[i].count, c.batches[i].second) << i;
        EXPECT_EQ(batches[i].iter, static_cast<int>(i));
    }
    // back() on an empty vector is undefined, and the case without points has no batches.
    if (!batches.empty())
    {
        // The last batch ends at the last point plus the overlap: 100 points with an overlap of 10
        // end at 99 + 10 = 109.
        EXPECT_FLOAT_EQ(batches.back().xEnd, static_cast<float>(c.points - 1 + c.overlap));
    }
}

// A batch holds at most 64 points, and without overlap the next one starts on the last point of
// the one before. For 100 points the first covers 0 to 63 and the second 63 to 99, which is 37
// points; starting at 64 would lose the segment between them.
INSTANTIATE_TEST_SUITE_P(GLGeometry, GLGeometryBatches,
                         ::testing::Values(BatchCase{100, 0, {{0, 64}, {63, 37}}}, BatchCase{0, 0, {}},
                                           BatchCase{64, 0, {{0, 64}}},
                                           // 10 units of overlap: ends at x 53, restarts at 43
                                           BatchCase{100, 10, {{0, 64}, {43, 57}}},
                                           // wider than a batch: one point further each time
                                           BatchCase{66, 100, {{0, 64}, {1, 64}, {2, 64}}}));

} // namespace
