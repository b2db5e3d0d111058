#pragma once

// The legacy curve editor (a polyline through a few draggable points, a glowing stroke and a
// gradient fill below it) and its velocity-curve form, whose points live in instrument
// parameters and which shows for a moment where recently played notes fall on the curve.
// Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <juce_events/juce_events.h>

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

class DeprecatedBasicCurveEditor : public SmartComponent
{
public:
    /// One draggable point: a square child of the editor.
    class DeprecatedBasicPoint : public SmartComponent
    {
    public:
        DeprecatedBasicPoint(const std::string& name, DeprecatedBasicCurveEditor* owner);

        void mouseDown(const juce::MouseEvent& event) override;
        void mouseDrag(const juce::MouseEvent& event) override;
        void mouseUp(const juce::MouseEvent& event) override;
        void mouseEnter(const juce::MouseEvent& event) override;
        void mouseExit(const juce::MouseEvent& event) override;
        void DrawComponent(juce::Graphics& g) override;

        int GetIndex() const noexcept { return mIndex; }
        bool IsDragging() const noexcept { return mIsDragging; }

    private:
        friend class DeprecatedBasicCurveEditor;
        juce::Point<int> mPressPosition;
        bool mIsDragging = false;
        DeprecatedBasicCurveEditor* mOwner;
        int mIndex = 0;
    };

    explicit DeprecatedBasicCurveEditor(const std::string& name);
    ~DeprecatedBasicCurveEditor() override;

    // ---- virtual operations, in their order ----
    /// Constrains the point to the target and redraws.
    virtual void MovePoint(int index, int x, int y);
    /// A press on a point: the right button removes it (end points excepted).
    virtual void PointPressed(int index, const juce::MouseEvent& event);
    /// A new point at (x, y) normalised, y downwards; neither constrained nor drawn.
    virtual void AddPoint(double x, double y);
    /// Deletes the point unless it is the first or the last.
    virtual void RemovePoint(int index);
    virtual void RebuildPaths();
    /// Back to two points: bottom left and top right.
    virtual void ResetPoints();
    /// Called when a press that began on the editor or one of its points ends.
    virtual void PressEnded() {}

    void UpdateAfterChildrenLoading() override;
    void DrawComponent(juce::Graphics& g) override;
    /// Keeps every point at its relative place and rescales the point size.
    void UpdateChildrenBounds() override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

    /// Moves the point to (x, y) kept between its neighbours and inside the editor.
    void ConstrainPoint(int index, int x, int y);
    void ConstrainAllPoints();
    /// Deletes every point (and every other child); neither adds nor redraws.
    void ClearPoints();

    void SetFirstXAxisFixed(bool fixed) noexcept { mFirstXAxisFixed = fixed; }
    void SetLastXAxisFixed(bool fixed) noexcept { mLastXAxisFixed = fixed; }
    void SetGapSize(int gap) noexcept { mGapSize = gap; }
    bool IsFirstXAxisFixed() const noexcept { return mFirstXAxisFixed; }
    bool IsLastXAxisFixed() const noexcept { return mLastXAxisFixed; }
    int GetGapSize() const noexcept { return mGapSize; }
    void SetMaxPoints(int count) noexcept { mMaxPoints = count; }
    int GetMaxPoints() const noexcept { return mMaxPoints; }
    int GetNumPoints() const noexcept { return static_cast<int>(mPoints.size()); }
    DeprecatedBasicPoint* GetPoint(int index) const { return mPoints.at(static_cast<std::size_t>(index)); }
    /// The current side of a point: trunc(H x pointSize / referenceHeight).
    int GetCurrentPointSize() const noexcept;
    const juce::Path& GetCurvePath() const noexcept { return mCurvePath; }
    const juce::Path& GetFillPath() const noexcept { return mFillPath; }
    bool IsModifiedSinceLoad() const noexcept { return mModifiedSinceLoad; }
    void SetModifiedSinceLoad(bool modified) noexcept { mModifiedSinceLoad = modified; }

protected:
    /// The point's centre in the editor.
    static juce::Point<int> CentreOf(const DeprecatedBasicPoint& point);
    void Renumber() noexcept;

    bool mFirstXAxisFixed = false;
    bool mLastXAxisFixed = false;
    juce::Path mCurvePath;
    juce::Path mFillPath;
    std::int32_t mReferenceHeight = 0;
    std::int32_t mPointSize = 40;
    juce::Rectangle<int> mLastBounds;
    std::int32_t mGapSize = 0;
    bool mModifiedSinceLoad = true;
    std::deque<DeprecatedBasicPoint*> mPoints;
    std::int32_t mMaxPoints = 32;
};

class DeprecatedVelocityCurveEditor : public DeprecatedBasicCurveEditor, public IViewControlled, public juce::Timer
{
public:
    static constexpr int kNoteCount = 128;
    static constexpr int kMarkerTicks = 20;
    static constexpr int kMarkerIntervalMs = 60;

    /// `ids`: 128 marker ids, the point-count id, then x/y pairs (at least two). Throws
    /// CException "Velocity curve editor - Wrong number of curve parameters" otherwise.
    DeprecatedVelocityCurveEditor(const std::string& name, IParameterControllerGenerator* generator,
                                  const std::vector<std::int32_t>& ids);
    ~DeprecatedVelocityCurveEditor() override;

    /// The registry's factory: the parameter list, "firstxaxisfixed", "lastxaxisfixed" and
    /// "gap-size" of the element itself.
    static SmartComponent* Create(const XmlNode* element, const std::string& title, SShared& shared);

    void MovePoint(int index, int x, int y) override;
    void PointPressed(int index, const juce::MouseEvent& event) override;
    void PressEnded() override;
    void mouseDown(const juce::MouseEvent& event) override;
    void UpdateAfterChildrenLoading() override;
    void DrawComponent(juce::Graphics& g) override;
    void UpdateViewFromModel(std::int32_t paramId) override;
    /// One marker tick.
    void timerCallback() override;

    /// The point count and every point's x and y, in point order, without notification.
    void WritePointsToParameters();
    /// (x, y) of every point, normalised, y upwards. An editor no larger than its points cannot
    /// normalise them: it gives the curve its parameters hold (and writes nothing to them).
    std::vector<std::pair<float, float>> GetPoints();
    /// True when the editor is wider and higher than its points.
    bool HasPointSpan() const noexcept;

    int GetMarkerLife(int note) const { return mMarkerLife.at(static_cast<std::size_t>(note)); }

private:
    /// SetParamValue inside the parameter's gesture (the press's, or one of its own).
    void WriteParam(std::int32_t paramId, float value);

    std::int32_t mPointCountParamId = -1;
    std::vector<std::int32_t> mPointParamIds;
    std::vector<std::int32_t> mMarkerParamIds;
    std::array<int, kNoteCount> mMarkerLife{};
    std::array<float, kNoteCount> mMarkerPosition{};
    bool mSpanRefusalLogged = false;
};

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
