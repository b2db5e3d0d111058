/*
 * Pins down the pure geometry behind the sample views by calling free functions with literal
 * numbers and comparing what they return, so no component or message loop is needed. Ruler steps
 * feed the tick walk, marker positions pass through drag and constraint rules, and samples are
 * reduced to columns, from which outlines and bars are built. Results come back by value or in a
 * caller's container, which several tests reuse on purpose to see it overwritten. Expected values
 * are worked out by hand, except in the randomised tests, which use fixed seeds and check bounds
 * or compare against a plain scalar loop.
 */
#include "jucecorvanelib/src/widgets/sampleviews/SampleViewGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using namespace Corvane::JuceCorvaneLib::SampleViews;

namespace
{
// Gathers the ticks in the order the walk reports them, so that tests can check count, order and
// position together.
std::vector<RulerTick> Ticks(double start, double low, double high, double origin, double px, const RulerSteps& steps)
{
    std::vector<RulerTick> ticks;
    WalkRulerTicks(start, low, high, origin, px, steps, [&](const RulerTick& t) { ticks.push_back(t); });
    return ticks;
}
} // namespace

TEST(RulerSteps, FirstLevelHoldingTwoLabelsWithTheNextAsMajor)
{
    // Here a label is 50 pixels wide and a unit 40. A step of 1 is therefore narrower than one
    // label, which makes the result sparse, while the major step of 5 spans 200 pixels and has
    // room for its text.
    const RulerSteps forty = ChooseRulerSteps(DefaultRulerLevels(), 50.0f, 40.0f);
    EXPECT_EQ(forty.step, 1.0f);
    EXPECT_EQ(forty.major, 5.0f);
    EXPECT_TRUE(forty.sparse);
    const RulerSteps wide = ChooseRulerSteps(DefaultRulerLevels(), 10.0f, 1000.0f);
    EXPECT_EQ(wide.step, 0.125f);
    EXPECT_FALSE(wide.sparse);
    // At 0.03 pixels per unit the coarsest level covers 30 pixels. No level follows it, so the
    // major step repeats the step.
    const RulerSteps last = ChooseRulerSteps(DefaultRulerLevels(), 50.0f, 0.03f);
    EXPECT_EQ(last.step, 1000.0f);
    EXPECT_EQ(last.major, 1000.0f);
    // 1000 units cover only a tenth of a pixel here. No level qualifies and both steps fall back
    // to 1, so callers still get a nonzero step.
    const RulerSteps none = ChooseRulerSteps(DefaultRulerLevels(), 50.0f, 0.0001f);
    EXPECT_EQ(none.step, 1.0f);
    EXPECT_EQ(none.major, 1.0f);
}

TEST(RulerSteps, LabelTexts)
{
    // Whole values print without decimals, halves with two and eighths with three. The 10 makes
    // sure that dropping decimals does not also eat the zero of a whole number.
    EXPECT_EQ(RulerLabel(2.0), "2");
    EXPECT_EQ(RulerLabel(2.5), "2.50");
    EXPECT_EQ(RulerLabel(2.125), "2.125");
    EXPECT_EQ(RulerLabel(10.0), "10");
}

TEST(RulerTicks, FortyPixelsPerUnitLabelsEveryFifthUnit)
{
    const RulerSteps steps = ChooseRulerSteps(DefaultRulerLevels(), 50.0f, 40.0f);
    const std::vector<RulerTick> ticks = Ticks(0.0, 0.0, 10.0, 0.0, 40.0, steps);
    // Both bounds are included: 0 to 10 in steps of 1 gives 11 ticks.
    ASSERT_EQ(ticks.size(), 11u);
    std::vector<std::string> labels;
    for (const RulerTick& tick : ticks)
    {
        EXPECT_EQ(tick.x, static_cast<int>(tick.value * 40.0));
        if (tick.labelled)
            labels.push_back(RulerLabel(tick.value));
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"0", "5", "10"}));
}

TEST(RulerTicks, StartsAtTheLowBoundAndCountsFromTheOrigin)
{
    // A view from 2.3 to 4.6 walked from floor(2.3): 3 and 4, at their distance from 2.3.
    const RulerSteps steps{1.0f, 5.0f, false};
    // The walk begins at 2, which lies below the low bound and is not reported. With 100 pixels
    // per unit, 3 lands at (3 - 2.3) x 100 = 70 and 4 at 170, while 5 is past the high bound.
    const std::vector<RulerTick> ticks = Ticks(2.0, 2.3, 4.6, 2.3, 100.0, steps);
    ASSERT_EQ(ticks.size(), 2u);
    EXPECT_EQ(ticks[0].x, 70);
    EXPECT_EQ(ticks[1].x, 170);
}

TEST(RulerTicks, AHugeRangeDrawsAtMostOneTickPerColumn)
{
    const RulerSteps steps{1000.0f, 1000.0f, false};
    for (const double high : {1e9, 1e20, 3.4e38})
    {
        // The scale squeezes the whole range into 400 pixels. For 1e9 that makes a million steps
        // of 1000, or 2500 per column, and for 1e20 a walk visiting each step would practically
        // never finish.
        const double px = 400.0 / high;
        const std::vector<RulerTick> ticks = Ticks(0.0, 0.0, high, 0.0, px, steps);
        ASSERT_FALSE(ticks.empty());
        // Columns 0 to 400 make 401 possible positions, and the limit leaves room for one more.
        EXPECT_LE(ticks.size(), 402u) << high;
        for (std::size_t i = 1; i < ticks.size(); ++i)
            EXPECT_GT(ticks[i].x, ticks[i - 1].x);
    }
    // Past float precision t + step equals t; the walk still ends.
    EXPECT_LE(Ticks(1e30, 1e30, 1e30 + 1e25, 1e30, 400.0 / 1e25, RulerSteps{0.125f, 0.25f, true}).size(), 402u);
}

TEST(MarkerFlags, ShapesPointInwardsAtTopAndBottom)
{
    const auto near = [](Point a, Point b) { return std::abs(a.x - b.x) < 1e-4f && std::abs(a.y - b.y) < 1e-4f; };
    // The flag measures 0.15 of the height, so 15 pixels. A start flag has its tip 15 to the right
    // of the marker and half that down, at (25, 7.5); an end flag mirrors it to x = -5.
    const Triangle start = MarkerFlag(kSampleStart, 10.0f, 100.0f, 0.15f, false);
    EXPECT_TRUE(near(start[1], {25.0f, 7.5f}));
    const Triangle end = MarkerFlag(kSampleEnd, 10.0f, 100.0f, 0.15f, false);
    EXPECT_TRUE(near(end[1], {-5.0f, 7.5f}));
    // Loop flags sit at the bottom and keep their tip at index 2, not 1. With the last argument
    // false the tip lies on the bottom edge at 100; with true it moves up by half a flag to 92.5.
    EXPECT_TRUE(near(MarkerFlag(kLoopStart, 10.0f, 100.0f, 0.15f, false)[2], {25.0f, 100.0f}));
    EXPECT_TRUE(near(MarkerFlag(kLoopEnd, 10.0f, 100.0f, 0.15f, true)[2], {-5.0f, 92.5f}));
    EXPECT_TRUE(TriangleContains(start, {10.0f, 0.0f})); // a corner: edges included
    EXPECT_FALSE(TriangleContains(start, {9.0f, 3.0f}));
}

namespace
{
// Builds a layout 100 pixels high from four x positions in the order sample start, sample end,
// loop start, loop end. Flags and lines share these positions, as the hit test looks at both.
MarkerLayout Layout(std::array<float, 4> x, bool loopVisible = true)
{
    MarkerLayout layout;
    layout.x = x;
    layout.height = 100.0f;
    layout.loopVisible = loopVisible;
    for (int i = 0; i < 4; ++i)
        layout.flags[static_cast<std::size_t>(i)] = MarkerFlag(i, x[static_cast<std::size_t>(i)], 100.0f, 0.15f, false);
    return layout;
}
} // namespace

TEST(MarkerHitTest, FlagsThenLinesWithTheTieBreaks)
{
    const MarkerLayout spread = Layout({100.0f, 300.0f, 150.0f, 250.0f});
    // The first three points are 5 pixels from their marker and lie inside its flag. The fourth is
    // level with no flag, so it can only be found through the line at 250.
    EXPECT_EQ(MarkerAt(spread, {105.0f, 5.0f}), kSampleStart);
    EXPECT_EQ(MarkerAt(spread, {295.0f, 5.0f}), kSampleEnd);
    EXPECT_EQ(MarkerAt(spread, {155.0f, 98.0f}), kLoopStart);
    EXPECT_EQ(MarkerAt(spread, {245.0f, 60.0f}), kLoopEnd); // lower half: the loop lines
    EXPECT_EQ(MarkerAt(spread, {155.0f, 30.0f}), kNoMarker); // upper half: only the sample lines
    EXPECT_EQ(MarkerAt(spread, {200.0f, 50.0f}), kNoMarker);
    // Both sample markers at the left edge: the end one, which can move.
    EXPECT_EQ(MarkerAt(Layout({0.0f, 0.0f, 0.0f, 400.0f}), {3.0f, 5.0f}), kSampleEnd);
    // The same preference holds for the loop markers when they are a pixel apart at the left edge.
    EXPECT_EQ(MarkerAt(Layout({0.0f, 1.0f, 0.0f, 1.0f}), {3.0f, 95.0f}), kLoopEnd);
    // Hidden loop markers are never candidates.
    EXPECT_EQ(MarkerAt(Layout({100.0f, 300.0f, 150.0f, 250.0f}, false), {155.0f, 98.0f}), kNoMarker);
}

TEST(MarkerConstraints, DragsPushTheLoopAndStayInsideTheSample)
{
    // Passed by reference to each drag and never cleared in between, so the check below only shows
    // that one of the first two drags has set it.
    bool force = false;
    const MarkerPositions initial{0.1f, 0.9f, 0.2f, 0.6f};
    // The start pushes the loop start, the loop end stays a minimum width beyond.
    MarkerPositions p = DragMarker(initial, kSampleStart, 0.58f, 0.05f, false, 0.4f, force);
    // The start passes the loop start at 0.2 and takes it along to 0.58. The old loop end at 0.6
    // would leave a loop of 0.02, so it moves to 0.58 + 0.05 = 0.63.
    EXPECT_FLOAT_EQ(p.start, 0.58f);
    EXPECT_FLOAT_EQ(p.loopStart, 0.58f);
    EXPECT_FLOAT_EQ(p.loopEnd, 0.63f);
    // Preserved loop size: the loop end follows the loop start until the sample end.
    p = DragMarker(initial, kLoopStart, 0.3f, 0.05f, true, 0.4f, force);
    EXPECT_TRUE(force);
    EXPECT_FLOAT_EQ(p.loopStart, 0.3f);
    EXPECT_FLOAT_EQ(p.loopEnd, 0.7f);
    // 0.7 plus the preserved size of 0.4 would be 1.1. The loop end stops at the sample end, and
    // the loop gets shorter instead of the loop start being held back.
    p = DragMarker(initial, kLoopStart, 0.7f, 0.05f, true, 0.4f, force);
    EXPECT_FLOAT_EQ(p.loopEnd, 0.9f);
    EXPECT_FLOAT_EQ(p.loopStart, 0.7f);
    // A minimum width beyond the sample end keeps the start at 0; start + width above 1 keeps the end at 1.
    EXPECT_EQ(DragMarker({0.0f, 0.3f, 0.0f, 0.3f}, kSampleStart, 0.2f, 0.5f, false, 0.0f, force).start, 0.0f);
    // The highest start allowed is 0.3 - 0.5 = -0.2, which is below 0, so the bound itself has to
    // be clamped. The sample end mirrors this, with a lowest value of 0.7 + 0.5 = 1.2.
    EXPECT_EQ(ConstrainMarker({0.0f, 0.3f, 0.0f, 0.3f}, kSampleStart, 0.2f, 0.5f).start, 0.0f);
    EXPECT_EQ(DragMarker({0.7f, 1.0f, 0.7f, 1.0f}, kSampleEnd, 0.8f, 0.5f, false, 0.0f, force).end, 1.0f);
    EXPECT_EQ(ConstrainMarker({0.7f, 1.0f, 0.7f, 1.0f}, kSampleEnd, 0.8f, 0.5f).end, 1.0f);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> any(-0.5f, 1.5f);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int i = 0; i < 2000; ++i)
    {
        const float w = unit(rng);
        // The start is at most 0.5 and the end at least 0.5, so the sample is in order. The loop
        // values may lie outside it or be reversed, and the result must still stay within 0 and 1.
        const MarkerPositions from{unit(rng) * 0.5f, 0.5f + unit(rng) * 0.5f, unit(rng), unit(rng)};
        // About half of the draws fall outside 0 to 1 and are clamped, so drags to the exact
        // limits are common.
        const float v = std::clamp(any(rng), 0.0f, 1.0f);
        const MarkerPositions to = DragMarker(from, i % 4, v, w, i % 3 == 0, unit(rng), force);
        for (int m = 0; m < 4; ++m)
        {
            EXPECT_GE(to[m], 0.0f);
            EXPECT_LE(to[m], 1.0f);
        }
    }
}

TEST(MarkerConstraints, ParameterValuesKeepTheOrder)
{
    const MarkerPositions p{0.2f, 0.8f, 0.3f, 0.7f};
    // Each request breaks one bound: 0.1 is below the sample start at 0.2, 0.69 is closer than
    // 0.05 to the loop end at 0.7, and 0.95 is past the sample end at 0.8.
    EXPECT_FLOAT_EQ(ConstrainMarker(p, kLoopStart, 0.1f, 0.05f).loopStart, 0.2f);
    EXPECT_FLOAT_EQ(ConstrainMarker(p, kLoopStart, 0.69f, 0.05f).loopStart, 0.65f);
    EXPECT_FLOAT_EQ(ConstrainMarker(p, kLoopEnd, 0.95f, 0.05f).loopEnd, 0.8f);
    // Lowering the sample end takes the loop end with it. The loop start stays, because 0.3 is
    // still more than the minimum width below 0.5.
    const MarkerPositions lowered = ConstrainMarker(p, kSampleEnd, 0.5f, 0.05f);
    EXPECT_FLOAT_EQ(lowered.end, 0.5f);
    EXPECT_FLOAT_EQ(lowered.loopEnd, 0.5f);
    EXPECT_FLOAT_EQ(lowered.loopStart, 0.3f);
    EXPECT_FLOAT_EQ(MinimumLoopWidth(100.0, 1000.0), 0.1f);
    // A minimum longer than the sample is capped at the whole sample, and a sample length of zero
    // gives 0 instead of a division by zero.
    EXPECT_FLOAT_EQ(MinimumLoopWidth(5000.0, 1000.0), 1.0f);
    EXPECT_EQ(MinimumLoopWidth(100.0, 0.0), 0.0f);
}

TEST(WaveformReduction, StrokesPolylineAndFlatLine)
{
    // The sine is scaled to 1.5 so that its peaks exceed full scale, which gives the limits of -1
    // and 1 checked below something to clip.
    std::vector<float> samples(10000);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = std::sin(static_cast<float>(i) * 0.01f) * 1.5f;
    WaveformReduction r;
    ReduceWaveform(samples.data(), samples.size(), 0.0, 1.0, 400, r);
    EXPECT_FALSE(r.polyline);
    EXPECT_EQ(r.tops.size(), 399u);
    EXPECT_EQ(r.bottoms.size(), 399u);
    for (std::size_t i = 0; i < r.tops.size(); ++i)
    {
        // Screen y grows downwards, so the top of a stroke has the smaller value.
        EXPECT_LE(r.tops[i], r.bottoms[i]);
        EXPECT_GE(r.tops[i], -1.0f);
        EXPECT_LE(r.bottoms[i], 1.0f);
    }
    // 1 < V <= W: the first point lies before the left edge by the visible fraction.
    const double length = 150.5 / 10000.0;
    ReduceWaveform(samples.data(), samples.size(), 0.5, 0.5 + length, 400, r);
    ASSERT_TRUE(r.polyline);
    const double visible = length * 10000.0;
    // 150.5 samples are visible, so the first point lies half a sample to the left: 0.5 x 400 /
    // 150.5, about 1.33 pixels.
    EXPECT_NEAR(r.points.front().x, -(visible - std::floor(visible)) * 400.0 / visible, 1e-3);
    EXPECT_GE(r.points.back().x, 400.0f);
    // The view starts at 0.5 x 10000, sample 5000, and its sign is flipped for the screen.
    EXPECT_FLOAT_EQ(r.points.front().y, -std::clamp(samples[5000], -1.0f, 1.0f));
    // One sample or less: a flat line across.
    ReduceWaveform(samples.data(), samples.size(), 0.5, 0.5 + 0.5 / 10000.0, 400, r);
    EXPECT_EQ(r.points, (std::vector<Point>{{0.0f, 0.0f}, {400.0f, 0.0f}}));
    // The result still holds the flat line from the call before, so this also shows that an empty
    // input clears it.
    ReduceWaveform(samples.data(), 0, 0.0, 1.0, 400, r);
    EXPECT_TRUE(r.points.empty());
    EXPECT_TRUE(r.tops.empty());
}

TEST(WaveformReduction, PopInOvershootsThenSettles)
{
    const std::vector<float> expected{0.0f, 0.317f, 0.566f, 0.751f, 0.879f, 0.958f, 0.999f, 1.013f, 1.012f, 1.004f, 1.0f};
    // Starts one step early because the loop adds before it checks. The expected values thus
    // belong to 0, 0.1 and so on up to 1, with the peak of 1.013 at 0.7.
    float t = -0.1f;
    for (const float value : expected)
    {
        t += 0.1f;
        EXPECT_NEAR(PopInAmplitude(t), value, 0.0015f) << t;
    }
}

TEST(ViewerColumns, MinMaxPerColumnMatchesTheScalarLoop)
{
    // 144007 samples do not divide evenly into 1920, 333 or 7 columns, so column borders fall
    // between samples in each case.
    std::vector<float> samples(48000 * 3 + 7);
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    for (float& s : samples)
        s = dist(rng);
    for (const auto& [start, end, n] : {std::tuple{0.0, 1.0, 1920}, std::tuple{0.25, 0.3, 333}, std::tuple{0.0, 1.0, 7}})
    {
        std::vector<Column> fast;
        std::vector<Column> slow;
        ComputeColumns(samples.data(), samples.size(), start, end, n, fast);
        ComputeColumnsScalar(samples.data(), samples.size(), start, end, n, slow);
        ASSERT_EQ(fast.size(), static_cast<std::size_t>(n));
        for (std::size_t j = 0; j < fast.size(); ++j)
        {
            // Exact equality is right here: a minimum or maximum picks one of the samples, so the
            // order of the comparisons cannot introduce rounding.
            EXPECT_EQ(fast[j].minimum, slow[j].minimum);
            EXPECT_EQ(fast[j].maximum, slow[j].maximum);
            EXPECT_EQ(fast[j].x, static_cast<float>(j));
        }
    }
    std::vector<Column> none;
    // A range of zero length gives no columns, although 100 are asked for.
    ComputeColumns(samples.data(), samples.size(), 0.5, 0.5, 100, none);
    EXPECT_TRUE(none.empty());
}

TEST(ViewerColumns, FewerSamplesThanColumnsInterpolate)
{
    const std::vector<float> samples{0.0f, 1.0f, 0.0f, -1.0f};
    // At whole positions the curve passes through the samples, between them it is smooth.
    EXPECT_FLOAT_EQ(InterpolateSample(samples.data(), samples.size(), 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(InterpolateSample(samples.data(), samples.size(), 2.0f), 0.0f);
    const float half = InterpolateSample(samples.data(), samples.size(), 1.5f);
    EXPECT_GT(half, 0.0f);
    EXPECT_LT(half, 1.0f);
    std::vector<Column> columns;
    // Each column advances by 4 / 40 = 0.1 sample, so column 10 falls exactly on sample 1. An
    // interpolated column holds a single value, hence equal minimum and maximum.
    ComputeColumns(samples.data(), samples.size(), 0.0, 1.0, 40, columns);
    ASSERT_EQ(columns.size(), 40u);
    EXPECT_FLOAT_EQ(columns[10].minimum, 1.0f); // x0 = 1
    EXPECT_EQ(columns[10].minimum, columns[10].maximum);
}

TEST(ViewerShapes, OutlineStaysFourPixelsThick)
{
    const std::vector<Column> flat(50, Column{0.0f, 0.25f, 0.25f});
    std::vector<Column> indexed = flat;
    for (std::size_t i = 0; i < indexed.size(); ++i)
        indexed[i].x = static_cast<float>(i);
    std::vector<Point> outline;
    BuildOutline(indexed, 2.0f, 90.0f, 100.0f, 1.5f, outline);
    // Two points per column: one edge runs left to right and the other comes back, closing the
    // polygon. Point i therefore faces point 99 - i.
    ASSERT_EQ(outline.size(), 100u);
    for (std::size_t i = 0; i < 50; ++i)
    {
        // The columns have no height of their own, so the distance between the edges is pure line
        // thickness, here four times the 1.5 passed in.
        EXPECT_FLOAT_EQ(outline[i].y - outline[99 - i].y, 6.0f);
        EXPECT_FLOAT_EQ(outline[i].x, outline[99 - i].x);
        EXPECT_FLOAT_EQ(outline[i].x, 2.0f + static_cast<float>(i));
    }
    EXPECT_FLOAT_EQ(outline[0].y, 0.25f * 45.0f + 50.0f);
}

TEST(ViewerShapes, RoundedBarsFromTheColumns)
{
    const std::vector<Point> square = RoundedBarTemplate(6.0f, 0.0f);
    EXPECT_EQ(square, (std::vector<Point>{{0.0f, 3.0f}, {0.0f, -3.0f}, {6.0f, -3.0f}, {6.0f, 3.0f}}));
    const std::vector<Point> rounded = RoundedBarTemplate(6.0f, 2.0f);
    ASSERT_EQ(rounded.size(), 4u * 3u); // m = ceil(2 / 2) + 1 = 2
    // The first arc runs from 2 pixels inside the left side down to 2 pixels below the corner, (2,
    // 3) to (0, 1). The last point is 2 pixels inside the right side.
    EXPECT_EQ(rounded.front(), (Point{2.0f, 3.0f}));
    EXPECT_EQ(rounded[2], (Point{0.0f, 1.0f}));
    EXPECT_EQ(rounded.back(), (Point{4.0f, 3.0f}));
    std::vector<Column> columns(400);
    for (std::size_t i = 0; i < columns.size(); ++i)
        columns[i] = Column{static_cast<float>(i), -0.5f, 0.5f};
    std::vector<Point> vertices;
    BuildBars(columns, {}, square, 6.0f, 4.0f, 100.0f, 100.0f, 0.0f, vertices);
    // A bar of 6 and a gap of 4 take 10 columns, so 400 columns give 40 bars. Each is a fan of
    // four triangles around its centre, 12 vertices in all.
    EXPECT_EQ(vertices.size(), 40u * 4u * 3u);
    // The bar spans the columns' range: its corners at ±(0.5 × 47 + 3) around the centre.
    EXPECT_FLOAT_EQ(vertices[1].y, 50.0f + 3.0f + 23.5f);
    // The factor 47 is half the height minus half the bar width, which leaves room for the caps.
    // The corners land at 76.5 and 23.5.
    EXPECT_FLOAT_EQ(vertices[2].y, 50.0f - 3.0f - 23.5f);
    EXPECT_FLOAT_EQ(vertices[12].x, 10.0f + 3.0f); // the second bar's centre
}

TEST(MusicalGrid, LevelsAndLabels)
{
    struct Case
    {
        int resolution;
        int tick;
        const char* label;
        int level;
    };
    // The resolution is the number of ticks per bar. With 16, tick 4 opens beat two, tick 5 is its
    // second sixteenth and tick 16 opens bar two. With 24 a beat has 6 ticks, so tick 8 is 2 past
    // beat two and reads 1.2.2.
    const Case cases[] = {{16, 0, "1", 0},    {16, 4, "1.2", 1},   {16, 5, "1.2.2", 3}, {16, 16, "2", 0},
                          {32, 2, "1.1.2", 3}, {32, 1, "", 4},      {8, 3, "", 2},       {8, 2, "1.2", 1},
                          {6, 1, "", 1},       {6, 6, "2", 0},      {4, 1, "1.2", 1},    {12, 4, "1.2.2", 3},
                          {24, 3, "", 4},      {24, 8, "1.2.2", 3}, {5, 1, "", 4}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(SyncedTickLabel(c.tick, c.resolution), c.label) << c.resolution << " " << c.tick;
        EXPECT_EQ(TickLevel(c.tick, c.resolution), c.level) << c.resolution << " " << c.tick;
    }
    const std::uint8_t alphas[] = {128, 102, 76, 64, 51};
    for (int level = 0; level < 5; ++level)
        EXPECT_EQ(GridLevelAlpha(level), alphas[level]) << level;
    EXPECT_EQ(ResolutionOfItem(2), 16);
    // Items 6 and 9 both give 4, so a resolution cannot be mapped back to a single item.
    EXPECT_EQ(ResolutionOfItem(6), 4);
    EXPECT_EQ(ResolutionOfItem(9), 4);
    EXPECT_FALSE(IsSupportedResolution(0));
    EXPECT_TRUE(IsSupportedResolution(24));
}

TEST(MusicalGrid, VisibleLevelsFollowTheWidth)
{
    // 8 per bar, 64 ticks on 1000 pixels: 32 beats × 30 > 700, bars only.
    EXPECT_EQ(GridTickVisibility(64, 8, 1000.0f), (GridFlags{true, false, false, false, false}));
    // The same 960 pixels for the beats now fit into 70 percent of 4000, and so do the eighths
    // with 64 x 30 = 1920.
    EXPECT_EQ(GridTickVisibility(64, 8, 4000.0f), (GridFlags{true, true, true, false, false}));
    EXPECT_EQ(GridTickVisibility(64, 32, 100000.0f), (GridFlags{true, true, false, true, true}));
    EXPECT_EQ(GridLabelVisibility(64, 16, 10000.0f, 20.0f, 30.0f, 64.0f), (GridFlags{true, true, false, true, false}));
    EXPECT_EQ(GridLabelVisibility(640, 16, 100.0f, 20.0f, 30.0f, 640.0f), (GridFlags{}));
    EXPECT_EQ(GridTickVisibility(64, 6, 4000.0f), (GridFlags{true, true, true, false, false}));

    // The expected flags run from bars at index 0 to the finest level at index 4.
    struct LabelCase
    {
        int ticks;
        int resolution;
        float maxTime;
        GridFlags expected;
    };
    // On 10000 pixels, short labels 20 and long ones 30 wide: A = 3000.
    const LabelCase labels[] = {
        {64, 8, 64.0f, {true, true, true, false, false}},   // 20 x 64 fits: the eighths are labelled
        {64, 6, 64.0f, {true, true, true, false, false}},
        {64, 8, 200.0f, {true, true, false, true, false}},  // 20 x 200 does not: level 3 instead
        {64, 32, 64.0f, {true, true, false, true, true}},   // 30 x 64 fits: the finest level too
        {64, 32, 128.0f, {true, true, false, true, false}}, // 30 x 128 does not
        {48, 24, 48.0f, {true, true, false, true, true}},
        {64, 16, 64.0f, {true, true, false, true, false}},  // no fifth level below 24
    };
    for (const LabelCase& c : labels)
        EXPECT_EQ(GridLabelVisibility(c.ticks, c.resolution, 10000.0f, 20.0f, 30.0f, c.maxTime), c.expected)
            << c.resolution << " " << c.maxTime;
}

TEST(WaveShapes, ValuesOfOnePeriod)
{
    EXPECT_EQ(WaveShapeOfValue(1.0f), 4);
    // The results match value x 4 with the fraction dropped: 0.99 gives 3.96 and so shape 3.
    EXPECT_EQ(WaveShapeOfValue(0.99f), 3);
    EXPECT_EQ(WaveShapeOfValue(0.25f), 1);
    // For the triangle and the sine the last argument decides the sign, false giving the mirrored
    // curve.
    EXPECT_EQ(WaveShapeValue(kTriangleWave, 0.0f, true), -1.0f);
    EXPECT_EQ(WaveShapeValue(kTriangleWave, 0.0f, false), 1.0f);
    EXPECT_EQ(WaveShapeValue(kRisingSaw, 0.0f, true), 0.0f);
    EXPECT_EQ(WaveShapeValue(kFallingSaw, 0.0f, false), 1.0f);
    EXPECT_EQ(WaveShapeValue(kSquare, 0.25f, true), 1.0f);
    EXPECT_EQ(WaveShapeValue(kSquare, 0.75f, true), -1.0f);
    EXPECT_NEAR(WaveShapeValue(kSine, 0.25f, true), 1.0f, 1e-6);
    EXPECT_NEAR(WaveShapeValue(kSine, 0.25f, false), -1.0f, 1e-6);
    EXPECT_EQ(WaveShapeValues(kSine, 0.0f, 200, true).size(), 200u);
    // An offset of half a period starts the triangle at its peak instead of its trough.
    const std::vector<float> shifted = WaveShapeValues(kTriangleWave, 0.5f, 100, true);
    EXPECT_FLOAT_EQ(shifted[0], 1.0f);
    // An unknown shape number yields silence instead of failing.
    EXPECT_EQ(WaveShapeValue(7, 0.3f, true), 0.0f);
}
