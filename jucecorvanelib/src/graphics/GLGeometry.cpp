/*
 * Turns arcs, ellipses, curves, paths and polylines into plain vertex lists that GLHelpers can
 * draw as they stand. Small vector helpers (unit vector, left normal, point on an ellipse) feed
 * the builders, and nothing is kept between calls. A closed outline repeats its first point at the
 * end; the strip and band builders use this to find neighbours across the seam. The last function
 * cuts a long flat point list into overlapping batches that fit a fixed-size shader array.
 */
#include "jucecorvanelib/src/graphics/GLGeometry.h"

#include <algorithm>
#include <cmath>

namespace Corvane::JuceCorvaneLib
{

namespace
{
float Dot(GLPoint a, GLPoint b) noexcept
{
    return a.x * b.x + a.y * b.y;
}

/// The unit vector of v; zero for a (near) zero vector.
GLPoint Unit(GLPoint v) noexcept
{
    const float length = std::sqrt(Dot(v, v));
    return length > 1e-12f ? v / length : GLPoint();
}

/// Left normal.
GLPoint Normal(GLPoint d) noexcept
{
    // For d = (1, 0) this gives (0, 1); the right side of a line is reached by subtracting the
    // result.
    return {-d.y, d.x};
}

GLPoint OnEllipse(GLPoint centre, float rx, float ry, float angle) noexcept
{
    return {centre.x + rx * std::cos(angle), centre.y + ry * std::sin(angle)};
}
} // namespace

void BuildArcPoints(GLPolyline& out, GLPoint centre, float radius, int n, float a0, float a1)
{
    if (a1 <= a0 || n < 1)
        return;
    // Both ends are included: n = 4 from 0 to 2 gives the angles 0, 0.5, 1, 1.5 and 2. Points
    // already in out stay in front.
    for (int i = 0; i <= n; ++i)
        out.push_back(OnEllipse(centre, radius, radius, a0 + static_cast<float>(i) * (a1 - a0) / static_cast<float>(n)));
}

std::vector<std::array<GLPoint, 4>> BuildRingSegmentQuads(int n, GLPoint centre, float innerRadius, float outerRadius,
                                                          float a0, float a1)
{
    GLPolyline inner, outer;
    BuildArcPoints(inner, centre, innerRadius, n, a0, a1);
    BuildArcPoints(outer, centre, outerRadius, n, a0, a1);
    std::vector<std::array<GLPoint, 4>> quads;
    // Both arcs come from the same n and angles, so one index serves both. After a rejected arc
    // both are empty and the loop does not run.
    for (int i = 0; i + 1 < static_cast<int>(inner.size()); ++i)
        quads.push_back({inner[i], inner[i + 1], outer[i + 1], outer[i]});
    return quads;
}

int EllipseSegmentCount(float rx, float ry) noexcept
{
    // Radii below 42 get the minimum of 20; a radius of 100 gives 50.
    return std::max(20, static_cast<int>(std::max(rx, ry) / 2.0f));
}

GLPolyline BuildRingStrip(GLPoint centre, float rx, float ry, float thickness)
{
    const int n = EllipseSegmentCount(rx, ry);
    const float half = thickness / 2.0f;
    GLPolyline strip;
    strip.reserve(static_cast<std::size_t>(2 * (n + 1)));
    for (int i = 0; i <= n; ++i)
    {
        // i = n is the full turn and repeats the first pair, which closes the strip. The thickness
        // is centred on the radii: rx = 50 with thickness 4 gives 52 outside and 48 inside.
        const float angle = juce::MathConstants<float>::twoPi * static_cast<float>(i) / static_cast<float>(n);
        strip.push_back(OnEllipse(centre, rx + half, ry + half, angle));
        strip.push_back(OnEllipse(centre, rx - half, ry - half, angle));
    }
    return strip;
}

GLPolyline BuildEllipseFan(GLPoint centre, float rx, float ry)
{
    const int n = EllipseSegmentCount(rx, ry);
    GLPolyline fan{centre};
    for (int i = 0; i <= n; ++i)
        fan.push_back(
            OnEllipse(centre, rx, ry, juce::MathConstants<float>::twoPi * static_cast<float>(i) / static_cast<float>(n)));
    return fan;
}

void FlattenCubicSegments(const std::vector<std::array<GLPoint, 4>>& segments, GLPolyline& out)
{
    out.clear();
    for (const auto& s : segments)
    {
        float t = 0.0f;
        // t stops at 0.95 because a segment's end is taken to be the next one's start; the final
        // end is added after the loop. Two joined segments give 2 * 20 + 1 = 41 points.
        for (int i = 0; i < 20; ++i, t += 0.05f)
        {
            const float u = 1.0f - t;
            const float b0 = u * u * u, b1 = 3.0f * u * u * t, b2 = 3.0f * u * t * t, b3 = t * t * t;
            out.push_back({b0 * s[0].x + b1 * s[1].x + b2 * s[2].x + b3 * s[3].x,
                           b0 * s[0].y + b1 * s[1].y + b2 * s[2].y + b3 * s[3].y});
        }
    }
    if (!segments.empty())
        out.push_back(segments.back()[3]);
}

// Adds to out without clearing it. Consecutive flattened lines share a point, so storing the start
// is enough until a line closes the sub-path.
void PathToPolylines(const juce::Path& path, std::vector<GLPolyline>& out)
{
    juce::PathFlatteningIterator it(path, juce::AffineTransform(), juce::Path::defaultToleranceForMeasurement);
    bool startNew = true;
    while (it.next())
    {
        if (startNew)
            out.emplace_back();
        startNew = false;
        out.back().push_back({it.x1, it.y1});
        if (it.closesSubPath)
        {
            out.back().push_back({it.x2, it.y2});
            startNew = true;
        }
    }
}

void BuildThickLineStrip(const GLPolyline& polyline, GLPolyline& out, float thickness)
{
    out.clear();
    // A repeated point has no direction: its zero-length segment is left out.
    GLPolyline points;
    for (const GLPoint& p : polyline)
        if (points.empty() || points.back().getDistanceFrom(p) > 1e-6f)
            points.push_back(p);
    const int n = static_cast<int>(points.size());
    if (n < 2)
        return;
    const float h = thickness / 2.0f;
    const bool closed = n >= 3 && points.front().getDistanceFrom(points.back()) < 0.0001f;

    GLPolyline ext;
    int segments = n - 1;
    // A segment is computed from a window of four points: its two ends and a neighbour on either
    // side. A square A B C D A becomes D A B C D A B C, with the windows AB, BC, CD, DA and AB
    // again. The n >= 3 test guarantees that points[2] exists.
    if (closed)
    {
        points.back() = points.front();
        ext.push_back(points[static_cast<std::size_t>(n - 2)]);
        ext.insert(ext.end(), points.begin(), points.end());
        ext.push_back(points[1]);
        ext.push_back(points[2]);
        ++segments; // the first segment once more, so that the strip closes
    }
    else
    {
        // Mirrored neighbours make the ends of an open line square: (0, 0), (10, 0) is extended by
        // (-10, 0) and (20, 0).
        ext.push_back(points[0] * 2.0f - points[1]);
        ext.insert(ext.end(), points.begin(), points.end());
        ext.push_back(points[static_cast<std::size_t>(n - 1)] * 2.0f - points[static_cast<std::size_t>(n - 2)]);
    }

    for (int i = 0; i < segments; ++i)
    {
        const GLPoint p0 = ext[static_cast<std::size_t>(i)], p1 = ext[static_cast<std::size_t>(i + 1)],
                      p2 = ext[static_cast<std::size_t>(i + 2)], p3 = ext[static_cast<std::size_t>(i + 3)];
        const GLPoint d01 = Unit(p1 - p0), d12 = Unit(p2 - p1), d23 = Unit(p3 - p2);
        const GLPoint n01 = Normal(d01), n12 = Normal(d12), n23 = Normal(d23);

        GLPoint m1;
        float k1 = h;
        // Below -0.75 the line turns by more than about 139 degrees, and a miter would reach far
        // beyond the joint.
        if (Dot(d01, d12) < -0.75f)
        {
            // A turn back: bevel on the outer side of the turn.
            const bool left = d01.x * d12.y - d01.y * d12.x > 0.0f;
            if (left)
            {
                out.push_back(p1 - n12 * h);
                out.push_back(p1 - n01 * h);
            }
            else
            {
                out.push_back(p1 + n01 * h);
                out.push_back(p1 + n12 * h);
            }
            out.push_back(p1);
            m1 = n12;
        }
        else
        {
            // The miter follows the mean of both normals, lengthened by 1 / c so that both edges
            // stay h away from the line. A 90 degree turn has c = 0.707 and k1 = 1.414 * h. The
            // fallback to n12 avoids dividing by almost zero.
            m1 = Unit(n01 + n12);
            const float c = Dot(m1, n12);
            k1 = c > 1e-6f ? h / c : h;
            if (c <= 1e-6f)
                m1 = n12;
        }

        GLPoint m2 = n12;
        float k2 = h;
        const float turn = Dot(d12, d23);
        // Nearly straight joints and turns back end square on n12, and the next segment opens with
        // its own miter or bevel. With h = 5 and points (0, 0), (10, 0), (10, 10), the corner
        // offset is (-5, 5), giving (5, 5) and (15, -5).
        if (turn <= 0.75f && turn >= -0.75f)
        {
            // The same miter the next segment starts with, so that the strip stays continuous.
            m2 = Unit(n12 + n23);
            const float c = Dot(m2, n12);
            if (c > 1e-6f)
                k2 = h / c;
            else
                m2 = n12;
        }
        out.push_back(p1 + m1 * k1);
        out.push_back(p1 - m1 * k1);
        out.push_back(p2 + m2 * k2);
        out.push_back(p2 - m2 * k2);
    }
}

std::vector<std::array<GLPoint, 2>> BuildPolylineBand(const GLPolyline& closed)
{
    std::vector<std::array<GLPoint, 2>> band;
    const int n = static_cast<int>(closed.size());
    if (n < 3)
        return band;
    for (int i = 0; i < n; ++i)
    {
        // The last point equals the first, so the seam skips it: index 0 looks back to n - 2 and
        // index n - 1 looks ahead to 1. Both ends thus get the same offset and the band meets
        // itself.
        const GLPoint prev = closed[static_cast<std::size_t>(i == 0 ? n - 2 : i - 1)];
        const GLPoint next = closed[static_cast<std::size_t>(i == n - 1 ? 1 : i + 1)];
        const GLPoint p = closed[static_cast<std::size_t>(i)];
        const GLPoint s = Unit(Unit(p - prev) + Unit(next - p));
        // The offset lies to one side of the direction of travel: heading (1, 0) moves the point
        // by (0, -3). Reversing the point order puts the band on the other side.
        band.push_back({p, p + GLPoint(s.y, -s.x) * 3.0f});
    }
    return band;
}

void ToFlatPointArray(const GLPolyline& points, std::vector<float>& flat)
{
    flat.resize(points.size() * 2);
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        flat[2 * i] = points[i].x;
        flat[2 * i + 1] = points[i].y;
    }
}

std::vector<SegmentBatch> PlanSegmentBatches(const float* flat, int pointCount, int overlap)
{
    std::vector<SegmentBatch> batches;
    if (flat == nullptr || pointCount <= 0)
        return batches;
    auto x = [flat](int i) { return flat[2 * i]; };
    const float c = static_cast<float>(overlap);
    int start = 0;
    for (int iter = 0; start < pointCount; ++iter)
    {
        const int end = std::min(start + kSegmentBatchSize, pointCount);
        const int last = end - 1;
        SegmentBatch batch{start, end - start, x(start), 0.0f, iter};
        if (end == pointCount)
        {
            // The last quad runs past its final point by the overlap.
            batch.xEnd = x(pointCount - 1) + c;
            batches.push_back(batch);
            break;
        }
        // The quad stops at least the overlap short of the batch's last point, and the next batch
        // starts at least the overlap before that edge. With x = 0 to 99 in steps of 1 and overlap
        // 4, batch 0 holds points 0 to 63 and ends at x = 59; batch 1 starts at point 55 and ends
        // at 103.
        int d = last;
        while (d > start && x(last) - x(d) < c)
            --d;
        batch.xEnd = x(d);
        batches.push_back(batch);
        int next = d;
        while (next > start && batch.xEnd - x(next) < c)
            --next;
        // An overlap wider than the batch would start the next batch where this one did.
        start = std::max(next, start + 1);
    }
    return batches;
}

} // namespace Corvane::JuceCorvaneLib
