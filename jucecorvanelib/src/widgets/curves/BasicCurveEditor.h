#pragma once

// The point-curve editor ("basiccurveeditor"): straight segments through a row of draggable
// points, drawn as a glowing line over a soft gradient fill. A left click on empty space adds a
// point (which follows the mouse at once), a drag keeps each point between its neighbours, and a
// right click removes an interior point. The curve paths and their drawing are shared with the
// legacy curve editor. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/widgets/points/DraggablePoint.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{
class SShared;
}

namespace Corvane::JuceCorvaneLib
{

/// Rebuilds the curve through `centres` (with `separate`, one sub-path per segment, each shortened
/// by `gap` pixels at both ends; else one line through them all) and the fill below it down to
/// `height`, across `width`. Separate segments of which none has a length leave the paths as they
/// were, and false is returned.
bool BuildCurvePaths(const std::vector<juce::Point<int>>& centres, bool separate, int gap, int width, int height,
                     juce::Path& curve, juce::Path& fill);
/// The curve glowing in `colour` (line 3k, glow 30k) and, under it, the fill with a gradient from
/// half the colour's alpha (a half rounded to even) at the top to nothing at `height`.
void DrawCurveWithFill(juce::Graphics& g, const juce::Path& curve, const juce::Path& fill, juce::Colour colour,
                       float k, float height);
/// The same with the fill's top colour given.
void DrawCurveWithFill(juce::Graphics& g, const juce::Path& curve, const juce::Path& fill, juce::Colour colour,
                       juce::Colour fillTop, float k, float height);

class BasicCurveEditor : public DeclarativeUI::SmartComponent, public DraggablePoint::Owner
{
public:
    static constexpr const char* kTag = "basiccurveeditor";
    static constexpr int kMaxPoints = 32;

    struct Settings
    {
        bool mSequentialX = false; ///< "seqxaxisconstraint", kept only
        bool mFirstFixed = false;  ///< "firstxaxisfixed"
        bool mLastFixed = false;   ///< "lastxaxisfixed"
        int mGapSize = 0;          ///< "gap-size", pixels at the reference height
        /// A flag is set only by the text "1".
        static Settings Read(const XmlNode* element, const XmlNode* style);
    };

    BasicCurveEditor(const std::string& name, const Settings& settings);
    ~BasicCurveEditor() override;

    static std::unique_ptr<BasicCurveEditor> Create(const XmlNode* element, const std::string& title,
                                                    DeclarativeUI::SShared& shared);

    /// A point centred at (x, y) pixels, inserted by x (after the points of the same x); its index.
    virtual int AddPoint(float x, float y);
    /// Removes an interior point (never the first or the last).
    virtual void RemovePoint(int index);
    virtual void UpdateCurve();
    /// Back to two points, (0, 1) and (1, 0) pixels, constrained.
    virtual void ResetPoints();
    void ConstrainPoint(int index, int x, int y);
    void ConstrainAllPoints();

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void DrawComponent(juce::Graphics& g) override;
    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void PointDragged(DraggablePoint* point, int index, juce::Point<int> centre, const juce::MouseEvent& event) override;
    void PointPressed(DraggablePoint* point, int index, juce::Point<int> centre, const juce::MouseEvent& event) override;

    int GetPointCount() const noexcept { return static_cast<int>(mPoints.size()); }
    DraggablePoint& GetPoint(int index) const { return *mPoints.at(static_cast<std::size_t>(index)); }
    juce::Point<int> GetCentre(int index) const;
    int GetMaxPoints() const noexcept { return mMaxPoints; }
    int GetPointSize() const noexcept { return mPointSize; }
    const Settings& GetSettings() const noexcept { return mSettings; }
    const juce::Path& GetCurvePath() const noexcept { return mCurve; }
    const juce::Path& GetFillPath() const noexcept { return mFill; }

protected:
    /// The point size at the current height.
    int ScaledPointSize() const noexcept;
    float HeightRatio() const noexcept;
    void DeleteAllPoints();

    int mMaxPoints = kMaxPoints;
    int mReferenceHeight = 0;

private:
    void Renumber() noexcept;

    Settings mSettings;
    juce::Path mCurve;
    juce::Path mFill;
    int mPointSize = 50;
    juce::Rectangle<int> mPreviousBounds;
    int mDraggedPoint = -1;
    /// Children of the editor, deleted with it or when removed.
    std::deque<DraggablePoint*> mPoints;
};

} // namespace Corvane::JuceCorvaneLib
