#pragma once

// An XY pad on which the user draws a path of up to N points ("joystick-path"). Each point has
// X, Y and two travel rates in parameters; the points from the first to the last active one form
// the path, joined by thick segments, with a marker where the movement stands between two points
// (two feedback parameters). The user adds points (left click on the pad), removes the last
// (right click), drags and picks them; "Edited" parameters mirror the picked point for ordinary
// knobs elsewhere. Slots "ResetPath" and "GenerateRandomPath". The view follows the parameters
// only: every action writes them and waits for them to come back. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/widgets/points/DraggablePoint.h"

#include "basictools/xml/XmlTools.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class JoystickPath : public DraggablePoint::Owner,
                     public DeclarativeUI::SmartComponent,
                     public DeclarativeUI::IViewControlled
{
public:
    /// The single roles, in their order after the four per-point blocks of the table.
    enum Role : unsigned
    {
        kLastActivePointIndex = 0,
        kFeedbackNextPoint,
        kFeedbackPositionInSegment,
        kEditedPoint,
        kEditedX,
        kEditedY,
        kEditedRateSynced,
        kEditedRateUnSynced,
        kRoleCount
    };
    static constexpr float kSnapDistance = 0.05f;
    static constexpr int kPointSize = 80;
    /// The process-wide generator's draws: 0..32767.
    using RandomSource = std::function<int()>;

    /// `table`: 4N + 8 ids (see BuildParameterTable).
    JoystickPath(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, unsigned pointCount,
                 const std::vector<std::int32_t>& table);
    ~JoystickPath() override;

    /// "joystick-path": "nb-points" (at least 1, else CException), the parameters matched to the
    /// roles by name, the point look, "min-points", "pt-img-index", "segment-color". Missing X/Y,
    /// feedback or last-active roles throw std::logic_error.
    static JoystickPath* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);

    /// The table of 4N + 8 ids from the parameters' names (-1 for an absent role): the first
    /// point's X, Y and rates give the blocks (point j: that id + j), then the single roles.
    static std::vector<std::int32_t> BuildParameterTable(unsigned pointCount, const std::vector<std::int32_t>& ids,
                                                         const std::vector<std::string>& names);

    // ---- points ----
    void PointDragged(DraggablePoint* point, int index, juce::Point<int> centre, const juce::MouseEvent& event) override;
    void PointPressed(DraggablePoint* point, int index, juce::Point<int> centre, const juce::MouseEvent& event) override;
    void PointReleased(DraggablePoint* point, int index, juce::Point<int> centre, const juce::MouseEvent& event) override;
    void PointDoubleClicked(DraggablePoint* point, int index, const juce::MouseEvent& event) override;
    /// Each coordinate into 0..1 (NaN gives 0).
    virtual juce::Point<float> ClampPosition(float x, float y) const;
    /// The points' side: the UI scale x 80, truncated.
    virtual int GetPointSize() const;

    // ---- component ----
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void DrawComponent(juce::Graphics& g) override;
    void UpdateChildrenBounds() override;
    void UpdateAfterChildrenLoading() override;
    void UpdateViewFromModel(std::int32_t paramId) override;

    void ResetPath();
    void GenerateRandomPath();
    void RemoveLastPoint();
    /// Replaces the generator of GenerateRandomPath (tests seed their own).
    void SetRandomSource(RandomSource source) { mRandom = std::move(source); }

    /// The values of a point centre, Y inverted.
    juce::Point<float> CentreToValues(juce::Point<int> centre) const;
    /// The centre of point i for values (x, y) (y as a screen fraction).
    juce::Point<int> CentreFor(float x, float y) const;
    std::int32_t RoleId(Role role) const { return mTable[4 * mCount + role]; }
    std::int32_t PointId(unsigned block, unsigned point) const { return mTable[block * mCount + point]; }
    DraggablePoint* GetPoint(unsigned index) const;
    unsigned GetLastActiveIndex() const noexcept { return mLastActive; }
    unsigned GetEditedIndex() const noexcept { return mEditedIndex; }
    int GetMinPoints() const noexcept { return mMinPoints; }
    /// The marker centre; none when no marker shows.
    std::optional<juce::Point<float>> MarkerCentre() const;
    juce::Colour GetSegmentColour() const noexcept { return mSegmentColour; }

private:
    void ReadAttributes(const XmlNode* element, DeclarativeUI::SShared& shared);
    /// Writes index / (N - 1) to a discrete role (with notification, inside the press's gesture).
    void WriteIndex(std::int32_t id, unsigned index);
    /// A user edit of one parameter, inside the press's gesture or its own. A write that answers a
    /// change of the model outside a press makes no gesture.
    void Write(std::int32_t id, float value, bool notify = true);
    /// A copy into an "Edited" mirror: silent, and no edit of its own.
    void Mirror(std::int32_t id, float value);
    /// Selects the edited point and mirrors its values into the "Edited" roles.
    void SelectEditedPoint(unsigned index);
    float Value(std::int32_t id);
    int Step(std::int32_t id);
    void PlacePoint(unsigned i, float x, float y);
    void PlacePointFromModel(unsigned i);
    void SetSelected(unsigned index, bool selected);
    juce::Point<float> PointCentre(unsigned i) const;

    bool mInvertY = true;
    bool mShowAxes = true;
    unsigned mCount;
    int mMinPoints = 1;
    unsigned mLastActive = 0;
    unsigned mEditedIndex = 0;
    bool mApplyingStoredState = false; ///< while loading: no parameter writes
    bool mAnsweringModel = false;      ///< inside UpdateViewFromModel
    int mFeedbackNext = 0;
    float mFeedbackPosition = 0.0f;
    juce::Colour mSegmentColour{0xFF358ABEu};
    std::vector<std::unique_ptr<DraggablePoint>> mPoints;
    std::vector<std::int32_t> mTable;
    float mMarkerSize = 25.0f;
    float mPointScale = 1.0f;
    PointStyle mSelectedStyle;
    int mImageIndex = -1;
    RandomSource mRandom;
};

} // namespace Corvane::JuceCorvaneLib
