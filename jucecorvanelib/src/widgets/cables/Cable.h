#pragma once

// A patch cable between two points of the editor: a chain of mass points simulated as a
// hanging, springy rope (Cable) and the element that draws it as a shaded tube (CableStyle).
// The cable manager makes the cables, feeds them the end points, the time and the finger
// (mouse) position, and shares one set of physics settings between them.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

/// The simulation settings a cable manager shares between its cables.
struct CablePhysics
{
    double gravity = 500.0;
    double springDamping = 2.0;
    double airDamping = 0.04;
    double springStrength = 15.0;
    double deltaTime = 0.01;
    double mass = 0.01;
    bool fingerActive = true;
    double fingerX = -40.0;
    double fingerY = -40.0;
    double fingerStrength = 50.0;
    double fingerSize = 20.0;
    double cableTension = 1.3;
    double depthScale = 0.0;
    double depthCentreX = 0.0;
    double depthCentreY = 0.0;
};

/// One mass point of a cable.
struct CablePoint
{
    juce::Point<double> force;
    juce::Point<double> lastForce;
    double gravityFactor = 1.0;
    double constraint = 0.0; ///< bending factor
    juce::Point<double> position;
    double depthWeight = 0.0;
    juce::Point<double> velocity;
    double mass = 0.0;
    double inverseMass = 0.0; ///< 0 when the mass is at most 1e-25
    bool movable = true;
    CablePoint* previous = nullptr;
    CablePoint* next = nullptr;

    void SetMass(double m) noexcept
    {
        mass = m;
        inverseMass = m <= 1e-25 ? 0.0 : 1.0 / m;
    }
};

/// The element that draws a cable as a tube and keeps its bounds around it.
class CableStyle : public DeclarativeUI::SmartComponent
{
public:
    explicit CableStyle(const std::string& name);

    /// The 256-entry ramp from dark (0) to light (255) and the highlight, from one colour.
    void SetColour(juce::Colour colour);
    void SetThickness(int thickness) noexcept { mThickness = thickness; }
    int GetThickness() const noexcept { return mThickness; }
    /// Takes the simulated positions (parent coordinates), moves the element around them when
    /// it is off by more than 5 units, rebuilds the path and repaints the old and new segments.
    void UpdatePath(const std::vector<juce::Point<double>>& positions);
    const std::vector<juce::Point<int>>& GetPoints() const noexcept { return mPoints; }
    const juce::Path& GetPath() const noexcept { return mPath; }
    juce::Colour GetRampColour(int index) const noexcept { return mRamp[static_cast<std::size_t>(index & 255)]; }
    juce::Colour GetHighlightColour() const noexcept { return mHighlight; }
    /// The area UpdatePath repainted last (element coordinates).
    juce::Rectangle<int> GetLastDirtyArea() const noexcept { return mLastDirty; }

    /// One stroke of the tube: width, ramp entry, and whether it is drawn half transparent.
    struct Stroke
    {
        float width;
        int entry;
        bool halfTransparent;
    };
    /// The strokes of a tube of that thickness, widest (darkest) first.
    static std::vector<Stroke> TubeStrokes(int thickness);

    void DrawComponent(juce::Graphics& g) override;

private:
    juce::Rectangle<int> SegmentBoxes() const;

    std::array<juce::Colour, 256> mRamp{};
    juce::Colour mHighlight;
    int mThickness = 5;
    std::vector<juce::Point<int>> mPoints;
    juce::Path mPath;
    juce::Rectangle<int> mLastDirty;
};

/// A simulated cable of kPointCount points; its ends stay where they are put.
class Cable
{
public:
    static constexpr int kPointCount = 40;

    Cable(const std::string& name, double x0, double y0, double x1, double y1, const CablePhysics& settings);
    Cable(const Cable&) = delete;
    Cable& operator=(const Cable&) = delete;

    /// Lays the points out afresh on the straight line between the end points.
    void Reset(double x0, double y0, double x1, double y1);
    /// Advances the simulation to `timeMs`: one sub-step per 10 ms elapsed, 1 to 100.
    void Step(std::int64_t timeMs);
    /// Redraws the path when the points moved enough since it was last drawn.
    void SyncIfMoved();
    /// Redraws the path from the points now.
    void Sync();

    CableStyle& GetStyle() noexcept { return *mStyle; }
    CablePoint& GetPoint(int index) { return mPoints[static_cast<std::size_t>(index)]; }
    const CablePoint& GetPoint(int index) const { return mPoints[static_cast<std::size_t>(index)]; }
    double GetTension() const noexcept { return mTension; }
    double GetLength() const noexcept { return mLength; }
    void SetCurrent(bool current) noexcept { mIsCurrent = current; }
    bool IsCurrent() const noexcept { return mIsCurrent; }
    /// Sub-steps run by the last Step.
    int GetLastSubSteps() const noexcept { return mLastSubSteps; }
    float GetOpacity() const noexcept { return mOpacity; }

private:
    void ApplyBending(CablePoint& p);
    void UpdateForceAndVelocity(CablePoint& p);
    juce::Point<double> DrawnPosition(const CablePoint& p) const;
    void Fade(std::int64_t timeMs);

    std::unique_ptr<CableStyle> mStyle;
    std::array<CablePoint, kPointCount> mPoints;
    const CablePhysics& mSettings;
    std::int64_t mLastTime = 0;
    std::int64_t mLastFadeTime = 0;
    double mTension = 0.9;
    double mLength = 0.0;
    bool mIsCurrent = false;
    int mLastSubSteps = 0;
    float mOpacity = 1.0f;
};

} // namespace Corvane::JuceCorvaneLib
