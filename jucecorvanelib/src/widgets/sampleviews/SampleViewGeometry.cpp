/*
 * Turns samples, marker fractions and musical tick counts into points, columns, labels and
 * visibility flags that a caller can draw. For a viewer, ComputeColumns reduces the view to one
 * minimum and maximum per pixel column, and BuildOutline or BuildBars turns those columns into
 * shapes, the bars from a corner list such as RoundedBarTemplate returns. For a ruler,
 * ChooseRulerSteps picks the spacing that WalkRulerTicks then follows. Marker hit tests work in
 * pixels on a MarkerLayout, while DragMarker and ConstrainMarker work on fractions of the sample.
 * Results go into return values or caller-owned vectors.
 */
#include "jucecorvanelib/src/widgets/sampleviews/SampleViewGeometry.h"

#include "basictools/common/NumberConversion.h"
#include "platform/ipp/VectorOps.h"

#include <algorithm>
#include <cmath>

namespace Corvane::JuceCorvaneLib::SampleViews
{

namespace
{
constexpr float kLargest = 3.4028235e38f;
constexpr float kHalfPi = 1.57079632679f;

float Clamp1(float v)
{
    return std::clamp(v, -1.0f, 1.0f);
}

// The index is signed so that a neighbour before the first sample, index -1, is recognised instead
// of wrapping to a huge unsigned value.
float SampleOrZero(const float* samples, std::size_t count, long long index)
{
    return index < 0 || index >= static_cast<long long>(count) ? 0.0f : samples[index];
}

// Shared by the vector and scalar forms, so both use identical column limits and differ only in
// the min/max kernel. With 1000 samples, view 0.25 to 0.75 and 100 columns, p is 5 and x0 starts
// at 250, so column 0 covers samples 250 to 254.
template <class MinMaxOf>
void ComputeColumnsWith(const float* samples, std::size_t count, double viewStart, double viewEnd, int columns,
                        std::vector<Column>& out, MinMaxOf minMaxOf)
{
    out.clear();
    const double visible = (viewEnd - viewStart) * static_cast<double>(count);
    // The negated comparison also rejects a NaN view. The output is cleared before this test, so a
    // refused call leaves no stale columns.
    if (samples == nullptr || count == 0 || !(visible > 0.0) || columns <= 0)
        return;
    const float p = static_cast<float>(visible / columns);
    float x0 = static_cast<float>(static_cast<double>(count) * viewStart);
    std::size_t t = x0 > 0.0f ? static_cast<std::size_t>(x0) : 0;
    out.resize(static_cast<std::size_t>(columns));
    for (int j = 0; j < columns; ++j)
    {
        const float x1 = x0 + p;
        // The cap keeps the float below 2^64, since converting a larger value to a 64-bit size_t
        // is undefined. The end index is exclusive and stops at the sample's end.
        const std::size_t e =
            std::min(count, x1 > 0.0f ? static_cast<std::size_t>(std::min(x1, 1.8e19f)) : std::size_t{0});
        Column& column = out[static_cast<std::size_t>(j)];
        column.x = static_cast<float>(j);
        // With at least one sample per column the range from t to e is reduced; below that,
        // columns would often hold no sample, so the curve is evaluated at x0 instead. Limiting t
        // to count keeps the pointer no further than one past the end.
        if (p >= 1.0f)
            minMaxOf(samples + std::min(t, count), e > t ? e - t : 0, column.minimum, column.maximum);
        else
            column.minimum = column.maximum = InterpolateSample(samples, count, x0);
        // The exclusive end becomes the next start, so neighbouring columns neither share nor skip
        // a sample.
        t = e;
        x0 = x1;
    }
}

// An empty range returns the inverted pair, minimum above maximum. A NaN sample is passed over,
// because both comparisons with it are false and the running value stays.
void ScalarMinMax(const float* src, std::size_t n, float& minimum, float& maximum)
{
    minimum = kLargest;
    maximum = -kLargest;
    for (std::size_t i = 0; i < n; ++i)
    {
        minimum = std::min(minimum, src[i]);
        maximum = std::max(maximum, src[i]);
    }
}

// Counts quarter-bar units, four per full bar plus the whole ones in the remainder: 22 ticks at
// resolution 16 give 4 + floor(0.25 × 6) = 5. The resolution must not be 0; callers check it
// first.
float LeadingWidth(int ticks, int resolution)
{
    return std::floor((4.0f / static_cast<float>(resolution)) * static_cast<float>(ticks % resolution)) +
           4.0f * static_cast<float>(ticks / resolution);
}

// The 0 for resolutions 4, 6 and 8 makes the callers' width test pass and sets level 3, a level
// TickLevel does not return for them.
int FinerCount(int ticks, int resolution)
{
    if (resolution == 12 || resolution == 16)
        return ticks;
    if (resolution == 24 || resolution == 32)
        return ticks / 2;
    return 0;
}
} // namespace

// ---- Rulers ---------------------------------------------------------------------------------

const std::vector<float>& DefaultRulerLevels()
{
    static const std::vector<float> levels{0.125f, 0.25f, 0.5f, 1.0f, 5.0f, 10.0f, 20.0f, 100.0f, 500.0f, 1000.0f};
    return levels;
}

RulerSteps ChooseRulerSteps(const std::vector<float>& levels, float labelWidth, float pixelsPerUnit)
{
    RulerSteps steps;
    // The first fit wins, so levels must ascend. A 40 pixel label at 30 pixels per unit fails at
    // 0.5 (30) and fits at 1 (60), giving step 1 and major 5.
    for (std::size_t i = 0; i < levels.size(); ++i)
        if (labelWidth < 2.0f * levels[i] * pixelsPerUnit)
        {
            steps.step = levels[i];
            steps.major = i + 1 < levels.size() ? levels[i + 1] : levels[i];
            break;
        }
    // The chosen step may hold only half a label. In that case labels on each tick would overlap,
    // and only multiples of the major step keep theirs.
    steps.sparse = labelWidth > steps.step * pixelsPerUnit;
    return steps;
}

std::string RulerLabel(double value)
{
    // Whole numbers are tested first because they are also multiples of 0.25, and 2 would
    // otherwise read "2.00". The 0.25 test is exact, as that value has an exact binary form.
    int decimals = 3;
    if (value == std::floor(value))
        decimals = 0;
    else if (std::fmod(value, 0.25) == 0.0)
        decimals = 2;
    // At most 15 characters, as the label box was always sized for.
    return FormatFixed(value, decimals).substr(0, 15);
}

void WalkRulerTicks(double start, double low, double high, double origin, double pixelsPerUnit,
                    const RulerSteps& steps, const std::function<void(const RulerTick&)>& visit)
{
    const double step = steps.step;
    const double span = (high - low) * pixelsPerUnit;
    // Besides a zero or negative step, this rejects NaN and infinite limits, which would make the
    // pass budget below meaningless.
    if (!(step > 0.0) || !std::isfinite(step) || !std::isfinite(start) || !std::isfinite(span) || !(span >= 0.0) ||
        !(pixelsPerUnit > 0.0))
        return;
    // Bounded by the pixel columns of the range: every pass either draws a new column or jumps
    // to the next one.
    const double budget = 2.0 * span + 8.0;
    // The index is kept as a double and each value is computed afresh from it, so no rounding
    // error builds up. Start 0, step 4 and low 10 give k = 3, value 12.
    double k = low > start ? std::ceil((low - start) / step) : 0.0;
    long long lastColumn = 0;
    bool drawn = false;
    for (double pass = 0.0; pass < budget; pass += 1.0)
    {
        const double value = start + k * step;
        if (value > high)
            break;
        const double next = k + 1.0;
        // Rounding can leave the first value just under low. When k is so large that adding 1
        // changes nothing, the next representable double still moves it forward.
        if (value < low)
        {
            k = next > k ? next : std::nextafter(k, 1e308);
            continue;
        }
        // The conversion truncates toward zero, so positions on both sides of 0 closer than one
        // pixel share column 0.
        const long long column = static_cast<long long>((value - origin) * pixelsPerUnit);
        if (!drawn || column != lastColumn)
        {
            RulerTick tick;
            tick.x = static_cast<int>(std::clamp<long long>(column, -(1LL << 30), 1LL << 30));
            tick.value = value;
            tick.labelled = !(steps.sparse && std::fmod(value, static_cast<double>(steps.major)) != 0.0);
            visit(tick);
            lastColumn = column;
            drawn = true;
        }
        // The first index that reaches the next pixel column.
        const double jump = std::ceil(((static_cast<double>(column + 1)) / pixelsPerUnit + origin - start) / step);
        // With step 0.125, one pixel per unit and both start and origin 0, column 0 jumps straight
        // to k = 8, value 1. Taking at least next prevents the walk from standing still.
        k = std::max(next, jump);
        if (!(k > next - 1.0))
            k = std::nextafter(next - 1.0, 1e308);
    }
}

// ---- Sample markers -------------------------------------------------------------------------

Triangle MarkerFlag(int marker, float x, float height, float ratio, bool fullLoopShape)
{
    // With height 100 and ratio 0.15 the size is 15. A full loop start flag at x 40 is then (40,
    // 85), (40, 100), (55, 92.5); the half shape puts its tip at y 100.
    const float size = ratio * height;
    switch (marker)
    {
    case kSampleStart:
        return {Point{x, size}, Point{x + size, size / 2.0f}, Point{x, 0.0f}};
    case kSampleEnd:
        return {Point{x, size}, Point{x - size, size / 2.0f}, Point{x, 0.0f}};
    default:
    {
        const float tip = fullLoopShape ? (1.0f - ratio / 2.0f) * height : height;
        const float dx = marker == kLoopStart ? size : -size;
        return {Point{x, (1.0f - ratio) * height}, Point{x, height}, Point{x + dx, tip}};
    }
    }
}

bool TriangleContains(const Triangle& t, Point p)
{
    // This is twice the signed area. Dividing by it makes the test independent of the corner
    // order, and a triangle without area, such as an unset flag, contains no point.
    const float d = (t[1].y - t[2].y) * (t[0].x - t[2].x) + (t[2].x - t[1].x) * (t[0].y - t[2].y);
    if (d == 0.0f)
        return false;
    const float a = ((t[1].y - t[2].y) * (p.x - t[2].x) + (t[2].x - t[1].x) * (p.y - t[2].y)) / d;
    const float b = ((t[2].y - t[0].y) * (p.x - t[2].x) + (t[0].x - t[2].x) * (p.y - t[2].y)) / d;
    const float c = 1.0f - a - b;
    return a >= 0.0f && b >= 0.0f && c >= 0.0f;
}

int MarkerAt(const MarkerLayout& layout, Point point)
{
    const int markers = layout.loopVisible ? 4 : 2;
    int found = kNoMarker;
    // Flags are tried in marker order, so where two overlap the lower index wins. A hidden loop
    // leaves only the two sample flags.
    for (int i = 0; i < markers && found == kNoMarker; ++i)
        if (TriangleContains(layout.flags[static_cast<std::size_t>(i)], point))
            found = i;
    if (found == kNoMarker)
    {
        const bool lower = point.y > layout.height / 2.0f && layout.loopVisible;
        const int first = lower ? kLoopStart : kSampleStart;
        // A line can be grabbed within one flag width, 15 pixels at height 100 and ratio 0.15. The
        // start is tried before the end and wins when both are in reach.
        for (int i = first; i < first + 2 && found == kNoMarker; ++i)
            if (std::abs(layout.x[static_cast<std::size_t>(i)] - point.x) < layout.height * layout.ratio)
                found = i;
    }
    const auto& x = layout.x;
    // With the sample end within 1.5 pixels of a start at pixel 0, the start has no room either
    // way, so the end is picked. A loop squeezed against the sample start yields its end likewise.
    if (found == kSampleStart && x[kSampleEnd] - x[kSampleStart] <= 1.5f && x[kSampleStart] == 0.0f)
        found = kSampleEnd;
    else if (found == kLoopStart && x[kLoopStart] - x[kSampleStart] <= 1.5f && x[kLoopEnd] - x[kLoopStart] <= 1.5f)
        found = kLoopEnd;
    return found;
}

float& MarkerPositions::operator[](int marker)
{
    switch (marker)
    {
    case kSampleStart:
        return start;
    case kSampleEnd:
        return end;
    case kLoopStart:
        return loopStart;
    // Any index other than the first three, kNoMarker included, reaches loopEnd, so callers must
    // filter out kNoMarker before writing.
    default:
        return loopEnd;
    }
}

float MarkerPositions::operator[](int marker) const
{
    // Casting const away is sound here because the other overload only selects a member, and the
    // value is copied out without a write.
    return const_cast<MarkerPositions&>(*this)[marker];
}

MarkerPositions DragMarker(const MarkerPositions& current, int marker, float v, float w, bool preserveLoopSize,
                           float loopSize, bool& forceLoopEnd)
{
    MarkerPositions p = current;
    forceLoopEnd = false;
    switch (marker)
    {
    // The start pushes the loop ahead of it. With w 0.1 and a loop from 0.2 to 0.5, dragging to
    // 0.6 gives a loop from 0.6 to 0.7; preserving a size of 0.3 gives 0.6 to 0.9.
    case kSampleStart:
        p.start = v < 0.0f ? 0.0f : std::min(v, std::max(current.end - w, 0.0f));
        p.loopStart = std::max(p.start, current.loopStart);
        p.loopEnd = std::max(p.start + w, current.loopEnd);
        if (preserveLoopSize)
        {
            p.loopEnd = std::min(p.loopStart + loopSize, current.end);
            forceLoopEnd = true;
        }
        break;
    // The mirror case: with start 0 and w 0.1, dragging the end to 0.3 turns a loop of 0.4 to 0.8
    // into 0.2 to 0.3. The preserved loop size plays no part here.
    case kSampleEnd:
    {
        const float bound = std::min(current.start + w, 1.0f);
        p.end = v < bound ? bound : std::min(v, 1.0f);
        p.loopStart = std::min(p.end - w, current.loopStart);
        p.loopEnd = std::min(p.end, current.loopEnd);
        break;
    }
    case kLoopStart:
    {
        const float q = std::max(current.start, v);
        if (preserveLoopSize)
        {
            p.loopEnd = std::min(q + loopSize, current.end);
            forceLoopEnd = true;
        }
        // This must follow the preserved-size step, because the loop start is limited by the moved
        // loop end and not by the old one.
        p.loopStart = std::min(std::max(p.loopEnd - w, 0.0f), q);
        break;
    }
    case kLoopEnd:
        // The outer maximum lets the minimum loop width outrank the sample end; ConstrainMarker
        // decides the same conflict in favour of the sample end.
        p.loopEnd = std::max(std::min(current.loopStart + w, 1.0f), std::min(current.end, v));
        break;
    default:
        break;
    }
    // The cases limit markers against each other. This pass holds all four within 0..1, including
    // those the drag left as they came in.
    for (float* value : {&p.start, &p.end, &p.loopStart, &p.loopEnd})
        *value = std::clamp(*value, 0.0f, 1.0f);
    return p;
}

MarkerPositions ConstrainMarker(const MarkerPositions& current, int marker, float x, float w)
{
    MarkerPositions p = current;
    switch (marker)
    {
    case kSampleStart:
        p.start = x < 0.0f ? 0.0f : std::min(x, std::max(current.end - w, 0.0f));
        p.loopStart = std::max(p.loopStart, p.start);
        p.loopEnd = std::max(p.loopEnd, p.start);
        break;
    case kSampleEnd:
    {
        const float bound = std::min(current.start + w, 1.0f);
        p.end = x < bound ? bound : std::min(x, 1.0f);
        p.loopEnd = std::min(p.loopEnd, p.end);
        p.loopStart = std::min(p.loopStart, p.end);
        break;
    }
    case kLoopStart:
        p.loopStart = std::max(std::min(x, current.loopEnd - w), current.start);
        break;
    case kLoopEnd:
        p.loopEnd = std::min(std::max(x, current.loopStart + w), current.end);
        break;
    default:
        break;
    }
    return p;
}

float MinimumLoopWidth(double widthFrames, double frames)
{
    // A width longer than the sample is capped at the full range, so 200 frames over 100 give 1.
    // Fewer than one frame gives 0 and avoids the division by zero.
    return frames >= 1.0 ? std::min(static_cast<float>(widthFrames / frames), 1.0f) : 0.0f;
}

// ---- Waveform reduction ---------------------------------------------------------------------

void ReduceWaveform(const float* samples, std::size_t count, double viewStart, double viewEnd, int width,
                    WaveformReduction& out)
{
    if (width <= 0 || samples == nullptr || count == 0)
    {
        out.points.clear();
        out.bottoms.clear();
        out.tops.clear();
        return;
    }
    const double n = static_cast<double>(count);
    const double w = static_cast<double>(width);
    const double visible = (viewEnd - viewStart) * n;
    const double first = viewStart * n;
    // Each mode fills only its own vectors and leaves the other's old contents, so a reader must
    // go by the polyline flag.
    if (visible > w)
    {
        out.polyline = false;
        const double perColumn = visible / w;
        // One column fewer than the width is produced, so width 1 gives none. Columns the early
        // break does not reach keep these zeros.
        out.bottoms.assign(static_cast<std::size_t>(width - 1), 0.0f);
        out.tops.assign(static_cast<std::size_t>(width - 1), 0.0f);
        for (int i = 0; i + 1 < width; ++i)
        {
            // Each column starts one sample early so that neighbouring strokes share a sample and
            // join. With 10 samples per column and first 0, column 2 scans 19 to 29 and column 3
            // scans 29 to 39.
            const double lo = std::max(i * perColumn + first - 1.0, 0.0);
            const double hi = std::min((i + 1) * perColumn + first, n - 1.0);
            if (hi < lo)
                break;
            const std::size_t from = static_cast<std::size_t>(lo);
            const std::size_t to = static_cast<std::size_t>(hi);
            // Seeding from a real sample keeps the result valid when from equals to and the loop
            // does not run.
            float minimum = samples[from];
            float maximum = samples[from];
            for (std::size_t k = from; k < to; ++k)
            {
                minimum = std::min(minimum, samples[k]);
                maximum = std::max(maximum, samples[k]);
            }
            out.bottoms[static_cast<std::size_t>(i)] = Clamp1(-minimum);
            out.tops[static_cast<std::size_t>(i)] = Clamp1(-maximum);
        }
        return;
    }
    out.polyline = true;
    out.points.clear();
    if (visible <= 1.0)
    {
        // With one visible sample or less there is no segment to draw, so a flat zero line spans
        // the width.
        out.points = {Point{0.0f, 0.0f}, Point{static_cast<float>(width), 0.0f}};
        return;
    }
    const double perSample = w / visible;
    const std::size_t k0 = first > 0.0 ? static_cast<std::size_t>(first) : 0;
    const double fraction = visible - std::floor(visible);
    for (std::size_t k = 0; k0 + k < count; ++k)
    {
        const float x = static_cast<float>((static_cast<double>(k) - fraction) * perSample);
        out.points.push_back(Point{x, -Clamp1(samples[k0 + k])});
        // The first point at or beyond the right edge is kept, so the line runs to the edge before
        // the walk stops.
        if (x >= static_cast<float>(width))
            break;
    }
    // When the samples run out early the last point is moved past the edge: five samples over 100
    // pixels lie at 0, 20, 40, 60 and 80, and the last goes to 101.
    if (!out.points.empty() && out.points.back().x < static_cast<float>(width))
        out.points.back().x = static_cast<float>(width + 1);
}

// An ease-out: close to 0 at t = 0, already about 0.96 at t = 0.5, and held at 1 from t = 1 on.
float PopInAmplitude(float t)
{
    if (t >= 1.0f)
        return 1.0f;
    const float c = 1.0f - t;
    return 1.0f - (c * c * c - c * std::sin(c * 3.14159265f) / 6.0f);
}

// ---- Sample viewers -------------------------------------------------------------------------

float InterpolateSample(const float* samples, std::size_t count, float x)
{
    // Rounding down, not toward zero, keeps u within 0..1 for negative x too. Neighbours beyond
    // either end count as 0, so the curve is drawn toward zero there.
    const float base = std::floor(x);
    const auto i = static_cast<long long>(base);
    const float ym1 = SampleOrZero(samples, count, i - 1);
    const float y0 = SampleOrZero(samples, count, i);
    const float y1 = SampleOrZero(samples, count, i + 1);
    const float y2 = SampleOrZero(samples, count, i + 2);
    const float u = x - base;
    const float c1 = (y1 - ym1) / 2.0f;
    const float c2 = (ym1 + y1) / 2.0f - y0;
    const float c3 = 4.5f * (y1 - y0) - 1.5f * (y2 - ym1);
    const float c4 = 2.5f * (y2 - ym1) - 7.5f * (y1 - y0);
    const float c5 = 3.0f * (y1 - y0) + ym1 - y2;
    // The curve passes through the samples: u = 0 gives y0, and at u = 1 the c3, c4 and c5 terms
    // cancel while c1 + c2 leaves y1.
    return ((((c5 * u + c4) * u + c3) * u + c2) * u + c1) * u + y0;
}

void ComputeColumns(const float* samples, std::size_t count, double viewStart, double viewEnd, int columns,
                    std::vector<Column>& out)
{
    ComputeColumnsWith(samples, count, viewStart, viewEnd, columns, out,
                       [](const float* src, std::size_t n, float& lo, float& hi) { platform::ipp::MinMax(src, n, lo, hi); });
}

void ComputeColumnsScalar(const float* samples, std::size_t count, double viewStart, double viewEnd, int columns,
                          std::vector<Column>& out)
{
    ComputeColumnsWith(samples, count, viewStart, viewEnd, columns, out, &ScalarMinMax);
}

void BuildOutline(const std::vector<Column>& columns, float margin, float drawingHeight, float height, float scale,
                  std::vector<Point>& out)
{
    const std::size_t n = columns.size();
    out.resize(2 * n);
    const float h = drawingHeight * 0.5f;
    const float c = height * 0.5f;
    for (std::size_t i = 0; i < n; ++i)
    {
        const float top = columns[i].maximum * h + c;
        // Thickness is added downwards only. A silent column at height 100 and scale 1 has its top
        // at 50 and its bottom at 46.
        const float bottom = std::min(columns[i].minimum * h + c, top - 4.0f * scale);
        out[i] = Point{margin + columns[i].x, top};
        // Filling the lower edge from the back makes one closed path. With three columns the upper
        // points are 0, 1, 2 and the lower ones 5, 4, 3.
        out[2 * n - 1 - i] = Point{margin + columns[i].x, bottom};
    }
}

std::vector<Point> RoundedBarTemplate(float barWidth, float radius)
{
    const float k = barWidth / 2.0f;
    const float r = std::max(radius, 0.0f);
    // Segments per arc grow with the radius: 4 gives 3 segments, so 4 points per arc and 16 in
    // all. Radius 0 gives a single point per corner, and the step below must then avoid dividing
    // by 0.
    const int m = r > 0.0f ? static_cast<int>(std::ceil(r / 2.0f)) + 1 : 0;
    const float step = m > 0 ? kHalfPi / static_cast<float>(m) : 0.0f;
    // Each arc: its centre and its first angle, in quarter turns.
    const std::array<Point, 4> centres{Point{r, k - r}, Point{r, r - k}, Point{barWidth - r, r - k},
                                       Point{barWidth - r, k - r}};
    const std::array<float, 4> firstAngles{1.0f, 2.0f, 3.0f, 0.0f};
    std::vector<Point> points;
    points.reserve(static_cast<std::size_t>(4 * (m + 1)));
    for (std::size_t arc = 0; arc < 4; ++arc)
        for (int s = 0; s <= m; ++s)
        {
            const float angle = firstAngles[arc] * kHalfPi + static_cast<float>(s) * step;
            // Exact corners at the quarter turns: cos and sin of multiples of π/2 are not.
            const bool atStart = s == 0;
            const bool atEnd = s == m;
            float cx = std::cos(angle);
            float sy = std::sin(angle);
            if (atStart || atEnd)
            {
                // The last arc point belongs to the next quarter, wrapping from 4 to 0. Exact
                // zeros matter because BuildBars tests the sign of y, and a tiny negative error
                // would move a point to the other half.
                const int quarter = (static_cast<int>(firstAngles[arc]) + (atEnd && m > 0 ? 1 : 0)) % 4;
                cx = quarter == 0 ? 1.0f : quarter == 2 ? -1.0f : 0.0f;
                sy = quarter == 1 ? 1.0f : quarter == 3 ? -1.0f : 0.0f;
            }
            points.push_back(Point{centres[arc].x + r * cx, centres[arc].y + r * sy});
        }
    return points;
}

void BuildBars(const std::vector<Column>& first, const std::vector<Column>& second, const std::vector<Point>& corner,
               float barWidth, float padding, float drawingHeight, float height, float margin,
               std::vector<Point>& out)
{
    out.clear();
    const float pitch = padding + barWidth;
    if (!(pitch > 0.0f) || corner.empty())
        return;
    // Room is left for the template's own height. With drawing height 100 and bar width 10, o is
    // 45; a range of -1 to 1 stretches by 45, and the template's half of 5 brings it to 50.
    const float o = (drawingHeight - barWidth) * 0.5f;
    const std::size_t columns = first.size();
    // The last bar needs no padding after it, hence the added padding: 11 columns with bar 3 and
    // padding 1 hold 12 / 4 = 3 bars.
    const auto bars = static_cast<std::size_t>(std::max((static_cast<float>(columns) + padding) / pitch, 0.0f));
    out.resize(bars * corner.size() * 3);
    std::size_t v = 0;
    for (std::size_t k = 0; k < bars; ++k)
    {
        // A bar also takes in the columns under its following gap, so peaks there still show.
        const auto from = static_cast<std::size_t>(static_cast<float>(k) * pitch);
        const auto to = std::min(columns, static_cast<std::size_t>(static_cast<float>(k + 1) * pitch));
        float mn = kLargest;
        float mx = -kLargest;
        for (std::size_t c = from; c < to; ++c)
        {
            mn = std::min(mn, first[c].minimum);
            mx = std::max(mx, first[c].maximum);
            if (c < second.size())
            {
                mn = std::min(mn, second[c].minimum);
                mx = std::max(mx, second[c].maximum);
            }
        }
        const float left = static_cast<float>(k) * pitch + margin;
        const float d = (mx - mn) * o / 2.0f;
        const float cy = height / 2.0f + (mn + mx) * o / 2.0f;
        const Point centre{left + barWidth / 2.0f, cy};
        // The upper and lower halves move apart by d, which lengthens the straight sides and
        // leaves the corner arcs undistorted.
        const auto place = [&](const Point& p) { return Point{left + p.x, cy + p.y + (p.y >= 0.0f ? d : -d)}; };
        // A triangle fan around the bar's centre; the modulo joins the last corner to the first
        // and closes it.
        for (std::size_t i = 0; i < corner.size(); ++i)
        {
            out[v++] = centre;
            out[v++] = place(corner[i]);
            out[v++] = place(corner[(i + 1) % corner.size()]);
        }
    }
}

// ---- Musical grid ---------------------------------------------------------------------------

bool IsSupportedResolution(int r)
{
    return r == 4 || r == 6 || r == 8 || r == 12 || r == 16 || r == 24 || r == 32;
}

int ResolutionOfItem(int item)
{
    static constexpr std::array<int, 7> kTable{32, 24, 16, 12, 8, 6, 4};
    return kTable[static_cast<std::size_t>(std::clamp(item, 0, 6))];
}

int TickLevel(int tick, int r)
{
    if (!IsSupportedResolution(r))
        return 4;
    const int q = r / 4;
    const int inBar = tick % r;
    if (inBar == 0)
        return 0;
    if (inBar % q == 0)
        return 1;
    if (r == 6 || r == 8)
        return 2;
    // For 12 and 16 the quotient q / d is 1, so each remaining tick is level 3. For 24 and 32 it
    // is 2: at 32, tick 10 is level 3 and tick 11 level 4.
    const int d = r % 3 == 0 ? 3 : 4;
    return (inBar % q) % (q / d) == 0 ? 3 : 4;
}

// Bars, beats and parts count from 1. Tick 22 at resolution 16 is bar 2, with remainder 6 giving
// beat 2 and part 3, so "2.2.3".
std::string SyncedTickLabel(int tick, int r)
{
    int perBar = 0;
    int perBeat = 0;
    switch (r)
    {
    case 4:
        perBar = 4;
        perBeat = 1;
        break;
    case 6:
    case 8:
        perBar = r;
        break;
    case 12:
    case 16:
        perBar = r;
        perBeat = r / 4;
        break;
    case 24:
    case 32:
        perBar = r;
        perBeat = r / 4;
        break;
    default:
        return {};
    }
    const int bar = static_cast<int>(std::floor(static_cast<float>(tick) * (1.0f / static_cast<float>(perBar)))) + 1;
    const int k = tick % perBar;
    std::string label = std::to_string(bar);
    if (k == 0)
        return label;
    if (r == 4)
        return label + "." + std::to_string(k + 1);
    // Must return before the beat division, as perBeat is still 0 for these two. Resolution 6
    // labels bars only; at 8, tick 10 reads "2.2" and odd ticks stay empty.
    if (r == 6 || r == 8)
        return (k % 2 != 0 || r == 6) ? std::string{} : label + "." + std::to_string(k / 2 + 1);
    const int beat = static_cast<int>(std::floor(static_cast<float>(k) * (1.0f / static_cast<float>(perBeat)))) + 1;
    label += "." + std::to_string(beat);
    const int j = k % perBeat;
    if (r == 12 || r == 16)
        return j != 0 ? label + "." + std::to_string(j + 1) : label;
    // At 24 and 32 only even ticks within a beat are numbered, by pairs: tick 10 at resolution 32
    // has j = 2 and reads "1.2.2".
    if (j != 0 && j % 2 != 0)
        return {};
    return j != 0 ? label + "." + std::to_string(j / 2 + 1) : label;
}

std::uint8_t GridLevelAlpha(int level)
{
    static constexpr std::array<std::uint8_t, 5> kAlphas{128, 102, 76, 64, 51};
    return kAlphas[static_cast<std::size_t>(std::clamp(level, 0, 4))];
}

// Levels are unlocked from coarse to fine, and the first that does not fit stops the rest. For 64
// ticks at 16 and width 1000 the limit is 700: beats need 16 × 30 = 480 and show, while the finer
// 1920 do not.
GridFlags GridTickVisibility(int n, int r, float width)
{
    GridFlags flags{true, false, false, false, false};
    if (!IsSupportedResolution(r))
        return flags;
    const float a = 0.7f * width;
    if (LeadingWidth(n, r) * 30.0f > a)
        return flags;
    flags[1] = true;
    if ((r == 6 || r == 8) && static_cast<float>(n) * 30.0f <= a)
    {
        flags[2] = true;
        return flags;
    }
    if (static_cast<float>(FinerCount(n, r)) * 30.0f > a)
        return flags;
    flags[3] = true;
    if (r == 24 || r == 32)
        flags[4] = static_cast<float>(n) * 30.0f <= a;
    return flags;
}

// Follows the same order as the lines with tighter limits, and here even bars can fail. With 64
// ticks at 16, width 1000 and shortWidth 20, bars need 80 of 850, but beats need 320 of 300 and
// stay unlabelled.
GridFlags GridLabelVisibility(int n, int r, float width, float shortWidth, float longWidth, float maxTime)
{
    GridFlags flags{};
    if (!IsSupportedResolution(r))
        return flags;
    const float a = 0.3f * width;
    if (static_cast<float>(n / r) * shortWidth > 0.85f * width)
        return flags;
    flags[0] = true;
    if (LeadingWidth(n, r) * shortWidth > a)
        return flags;
    flags[1] = true;
    if ((r == 6 || r == 8) && shortWidth * maxTime <= a)
    {
        flags[2] = true;
        return flags;
    }
    if (static_cast<float>(FinerCount(n, r)) * longWidth > a)
        return flags;
    flags[3] = true;
    if (r == 24 || r == 32)
        flags[4] = longWidth * maxTime <= a;
    return flags;
}

// ---- Periodic wave shapes -------------------------------------------------------------------

int WaveShapeOfValue(float value)
{
    // Over 0..1 the square is reached only at exactly 1; 0.74 still gives 2.
    return static_cast<int>(4.0f * value);
}

// Centering negates the sine and shifts the other shapes by half a period. std::fmod keeps the
// sign of its argument, so the formulas stay within ±1 only while u plus the shift is not
// negative.
float WaveShapeValue(int shape, float u, bool centered)
{
    switch (shape)
    {
    case kSine:
        return std::sin((centered ? 1.0f : -1.0f) * 6.2831855f * u);
    case kTriangleWave:
    {
        const float e = std::fmod(u + (centered ? 0.0f : 0.5f), 1.0f);
        return e >= 0.5f ? 3.0f - 4.0f * e : 4.0f * e - 1.0f;
    }
    case kRisingSaw:
        return 2.0f * std::fmod(u + (centered ? 0.5f : 0.0f), 1.0f) - 1.0f;
    case kFallingSaw:
        return 1.0f - 2.0f * std::fmod(u + (centered ? 0.5f : 0.0f), 1.0f);
    case kSquare:
        return std::fmod(u + (centered ? 0.0f : 0.5f), 1.0f) >= 0.5f ? -1.0f : 1.0f;
    default:
        return 0.0f;
    }
}

std::vector<float> WaveShapeValues(int shape, float phase, int width, bool centered)
{
    std::vector<float> values(static_cast<std::size_t>(std::max(width, 0)));
    // The columns cover one period without repeating its end: width 4 samples 0, 0.25, 0.5 and
    // 0.75 plus the phase. A width of 0 or less returns an empty vector.
    const float d = width > 0 ? 1.0f / static_cast<float>(width) : 0.0f;
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = WaveShapeValue(shape, static_cast<float>(i) * d + phase, centered);
    return values;
}

} // namespace Corvane::JuceCorvaneLib::SampleViews
