#pragma once

// The geometry behind the OpenGL drawing helpers, free of OpenGL calls: arcs, rings, ellipses,
// flattened curves and paths, thick line strips, polyline bands and the batches in which a
// polyline is handed to a segment shader.

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

using GLPoint = juce::Point<float>;
using GLPolyline = std::vector<GLPoint>;

/// Appends n + 1 points of the arc from a0 to a1 (radians); nothing when a1 <= a0 or n < 1.
void BuildArcPoints(GLPolyline& out, GLPoint centre, float radius, int n, float a0, float a1);

/// The quads of a ring segment: for each of the n steps inner[i], inner[i+1], outer[i+1], outer[i].
std::vector<std::array<GLPoint, 4>> BuildRingSegmentQuads(int n, GLPoint centre, float innerRadius, float outerRadius,
                                                          float a0, float a1);

/// Segments of a ring or ellipse of these radii: max(20, max(rx, ry) / 2), truncated.
int EllipseSegmentCount(float rx, float ry) noexcept;

/// Quad-strip vertices of a ring: for each of the n + 1 angles the outer then the inner point.
GLPolyline BuildRingStrip(GLPoint centre, float rx, float ry, float thickness);

/// Triangle-fan vertices of a filled ellipse: the centre, then n + 1 rim points.
GLPolyline BuildEllipseFan(GLPoint centre, float rx, float ry);

/// 20 points per cubic segment (t = 0, 0.05, ... 0.95), then the last segment's end point.
void FlattenCubicSegments(const std::vector<std::array<GLPoint, 4>>& segments, GLPolyline& out);

/// Flattens a path (tolerance 0.6) into polylines: one starts at the first segment and after
/// each segment that closes a sub-path; a segment adds its start point, a closing one also its end.
void PathToPolylines(const juce::Path& path, std::vector<GLPolyline>& out);

/// Triangle-strip vertices of a line of that thickness along the polyline, mitered at joints
/// and bevelled at turns back; a closed polyline (ends within 0.0001, 3 points or more) closes
/// the strip. Repeated points are skipped.
void BuildThickLineStrip(const GLPolyline& polyline, GLPolyline& out, float thickness);

/// For each point of a closed polyline: the point and the point moved 3 units along its normal.
std::vector<std::array<GLPoint, 2>> BuildPolylineBand(const GLPolyline& closed);

/// x0, y0, x1, y1, ...
void ToFlatPointArray(const GLPolyline& points, std::vector<float>& flat);

/// One batch of a polyline drawn by a segment shader.
struct SegmentBatch
{
    int start = 0;   ///< index of its first point
    int count = 0;   ///< points in the batch (at most kSegmentBatchSize)
    float xStart = 0; ///< left edge of the drawn quad
    float xEnd = 0;   ///< right edge of the drawn quad
    int iter = 0;     ///< batch index from 0
};
constexpr int kSegmentBatchSize = 64;

/// The batches of a polyline with increasing x (flat x, y list) and the given overlap: each
/// batch after the first starts at least `overlap` before the previous one's end, and always
/// at least one point after the previous one's start.
std::vector<SegmentBatch> PlanSegmentBatches(const float* flat, int pointCount, int overlap);

} // namespace Corvane::JuceCorvaneLib
