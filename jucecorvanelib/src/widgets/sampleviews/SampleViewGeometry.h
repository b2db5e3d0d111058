#pragma once

// The geometry of the sample displays and time rulers, apart from any drawing: ruler steps,
// labels and ticks, marker flags, hit test and constraints, the waveform reduction, the viewer
// columns, outlines and bars, the musical grid and the periodic wave shapes. Plain functions,
// usable on any thread; none keeps state.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::SampleViews
{

struct Point
{
    float x = 0.0f;
    float y = 0.0f;
    bool operator==(const Point&) const = default;
};

// ---- Rulers ---------------------------------------------------------------------------------

/// The tick steps both rulers try by default, in order.
const std::vector<float>& DefaultRulerLevels();

struct RulerSteps
{
    float step = 1.0f;  ///< distance of two ticks, in ruler units
    float major = 1.0f; ///< distance of two labelled ticks when labels are sparse
    bool sparse = false;
};

/// The first level whose double distance holds a label (labelWidth < 2 × level × px); the
/// major step is the next level (the same at the end). No level fits: step and major 1.
RulerSteps ChooseRulerSteps(const std::vector<float>& levels, float labelWidth, float pixelsPerUnit);

/// A tick's label: "%.f" for a whole number, "%.2f" for a multiple of 0.25, else "%.3f".
std::string RulerLabel(double value);

struct RulerTick
{
    int x = 0;           ///< pixel column
    double value = 0.0;  ///< ruler value
    bool labelled = true; ///< a long tick with a label, else a short one
};

/// The ticks value = start + k × step (k = 0, 1, ...) with low ≤ value ≤ high, at pixel
/// trunc((value − origin) × px). Walked by integer index: ticks falling on a column already
/// drawn are skipped, so a huge range costs at most one tick per pixel column plus two.
void WalkRulerTicks(double start, double low, double high, double origin, double pixelsPerUnit,
                    const RulerSteps& steps, const std::function<void(const RulerTick&)>& visit);

// ---- Sample markers -------------------------------------------------------------------------

enum Marker : int
{
    kSampleStart = 0,
    kSampleEnd = 1,
    kLoopStart = 2,
    kLoopEnd = 3,
    kNoMarker = 4
};

using Triangle = std::array<Point, 3>;

/// The flag of a marker at pixel x on a component of height h: sample flags at the top pointing
/// inwards, loop flags at the bottom ("full" loop flags are isosceles, "half" ones right).
Triangle MarkerFlag(int marker, float x, float height, float ratio, bool fullLoopShape);

/// Barycentric test, edges included.
bool TriangleContains(const Triangle& triangle, Point point);

struct MarkerLayout
{
    std::array<float, 4> x{};         ///< pixel of each marker
    std::array<Triangle, 4> flags{};  ///< each marker's flag
    float height = 0.0f;
    float ratio = 0.15f;
    bool loopVisible = true;
};

/// The marker under the point (kNoMarker for none): the flags first, then the nearest line of
/// the half the point is in; two markers stacked where the first cannot move give the second.
int MarkerAt(const MarkerLayout& layout, Point point);

struct MarkerPositions
{
    float start = 0.0f;
    float end = 1.0f;
    float loopStart = 0.0f;
    float loopEnd = 1.0f;
    float& operator[](int marker);
    float operator[](int marker) const;
};

/// The positions after dragging `marker` to v (already limited to 0..1) with the minimum loop
/// width w; `forceLoopEnd` tells that the loop end must be written even when unchanged (the
/// preserved loop size). Every position stays within 0..1.
MarkerPositions DragMarker(const MarkerPositions& current, int marker, float v, float w, bool preserveLoopSize,
                           float loopSize, bool& forceLoopEnd);

/// The positions after a parameter sets `marker` to x under the constraints with width w.
MarkerPositions ConstrainMarker(const MarkerPositions& current, int marker, float x, float w);

/// The minimum loop width, as a fraction, of a width in frames over a sample of `frames`.
float MinimumLoopWidth(double widthFrames, double frames);

// ---- Waveform reduction ---------------------------------------------------------------------

struct WaveformReduction
{
    bool polyline = false;
    std::vector<Point> points;   ///< polyline mode
    std::vector<float> bottoms;  ///< min/max mode: negated column minimum, within ±1
    std::vector<float> tops;     ///< min/max mode: negated column maximum, within ±1
};

/// One stroke per pixel column (more samples than pixels) or one point per visible sample.
void ReduceWaveform(const float* samples, std::size_t count, double viewStart, double viewEnd, int width,
                    WaveformReduction& out);

/// The pop-in height factor of the tick ending at animation time t − 0.1 (t the new time).
float PopInAmplitude(float t);

// ---- Sample viewers -------------------------------------------------------------------------

struct Column
{
    float x = 0.0f;
    float minimum = 0.0f;
    float maximum = 0.0f;
};

/// The 4-point, 5th-order interpolation at the fractional position x (0 outside the sample).
float InterpolateSample(const float* samples, std::size_t count, float x);

/// One record per column of `columns` over the view of the sample: min/max over the column's
/// samples (vector kernel), or the interpolated value when a column holds less than a sample.
void ComputeColumns(const float* samples, std::size_t count, double viewStart, double viewEnd, int columns,
                    std::vector<Column>& out);

/// The same with a plain scalar min/max loop, the reference of the vector form.
void ComputeColumnsScalar(const float* samples, std::size_t count, double viewStart, double viewEnd, int columns,
                          std::vector<Column>& out);

/// The outline of one channel: upper edge left to right, lower edge back, at least 4 × scale
/// thick; y upwards around centre.
void BuildOutline(const std::vector<Column>& columns, float margin, float drawingHeight, float height, float scale,
                  std::vector<Point>& out);

/// The rounded square of side barWidth centred on y 0 (plain corners when radius ≤ 0).
std::vector<Point> RoundedBarTemplate(float barWidth, float radius);

/// The bars' triangles (three points each) from the columns of both channels (second may be
/// empty).
void BuildBars(const std::vector<Column>& first, const std::vector<Column>& second, const std::vector<Point>& corner,
               float barWidth, float padding, float drawingHeight, float height, float margin,
               std::vector<Point>& out);

// ---- Musical grid ---------------------------------------------------------------------------

/// True for 4, 6, 8, 12, 16, 24 and 32 ticks per bar.
bool IsSupportedResolution(int resolution);
/// Ticks per bar of a note-value item: 32, 24, 16, 12, 8, 6, 4; beyond the table its last entry.
int ResolutionOfItem(int item);
/// 0 bar, 1 beat, 2..4 the finer subdivisions.
int TickLevel(int tick, int resolution);
/// "1", "1.2", "1.2.3" ...; empty for unlabelled subdivisions.
std::string SyncedTickLabel(int tick, int resolution);
/// The byte alpha of a level's line below the band: 128, 102, 76, 64, 51.
std::uint8_t GridLevelAlpha(int level);

using GridFlags = std::array<bool, 5>;
/// Which levels are drawn on a width w for n ticks.
GridFlags GridTickVisibility(int ticks, int resolution, float width);
/// Which levels are labelled, from the widths of "XX.X" and "X.X.X".
GridFlags GridLabelVisibility(int ticks, int resolution, float width, float shortWidth, float longWidth,
                              float maxTime);

// ---- Periodic wave shapes -------------------------------------------------------------------

enum WaveShape : int
{
    kSine = 0,
    kTriangleWave = 1,
    kRisingSaw = 2,
    kFallingSaw = 3,
    kSquare = 4
};

/// trunc(4 × v).
int WaveShapeOfValue(float value);
/// The value of one period at u (periods), for a shape 0..4 (0 otherwise).
float WaveShapeValue(int shape, float u, bool centered);
/// `width` values, column i at u = i / width + phase.
std::vector<float> WaveShapeValues(int shape, float phase, int width, bool centered);

} // namespace Corvane::JuceCorvaneLib::SampleViews
