#pragma once

// The base of the multi-point (MSEG) envelope editors: a row of points, each with a time
// position and a level, joined by bendable segments. It keeps the editing model as arrays of
// numbers, owns the point, segment and randomness-marker handles, turns gestures into model
// changes and draws the envelope as a stroked curve with a translucent fill. Where the numbers
// come from and where they go is left to the subclasses. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/graphics/PlotArea.h"
#include "jucecorvanelib/src/widgets/base/IMouseBoundsScrollComp.h"
#include "jucecorvanelib/src/widgets/points/BendableSegment.h"
#include "jucecorvanelib/src/widgets/points/DraggablePoint.h"
#include "jucecorvanelib/src/widgets/points/RandomnessMarker.h"

#include <boost/signals2.hpp>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class IMultiPointEnvelopeEditor : public DeclarativeUI::SmartComponent,
                                  public DraggablePoint::Owner,
                                  public JuceCorvaneLib::BendableSegment::Owner,
                                  public IMouseBoundsScrollComp
{
public:
    /// Observer of point insertion, removal and movement; never owned by the editor.
    class EnvelopeListener
    {
    public:
        virtual ~EnvelopeListener() = default;
        virtual void OnPointAdded(int /*index*/) {}
        /// False vetoes the removal.
        virtual bool OnPointRemove(int /*index*/) { return true; }
        virtual void OnPointMoved(DraggablePoint* /*point*/, int /*index*/) {}
    };

    /// The segment handle of these editors: the shared bendable handle, drawn as two triangles.
    class BendableSegment : public JuceCorvaneLib::BendableSegment
    {
    public:
        BendableSegment(const std::string& name, IMultiPointEnvelopeEditor* editor, int index);
        void DrawComponent(juce::Graphics& g) override;

    protected:
        IMultiPointEnvelopeEditor* mEditor;
    };

    explicit IMultiPointEnvelopeEditor(const std::string& name);
    ~IMultiPointEnvelopeEditor() override;

    // ---- the model, as the subclass stores it ----
    virtual int GetPointCount() = 0;
    virtual float GetPointX(int index) = 0;
    virtual float GetPointY(int index) = 0;
    /// 0..1, 0.5 straight.
    virtual float GetSegmentTension(int index) = 0;
    virtual float GetRandomX(int) { return 0.0f; }
    virtual float GetRandomY(int) { return 0.0f; }
    /// The x value of a pixel position; `previous` is the index of the point before it.
    virtual float PixelToX(float x, int previous) = 0;
    virtual float PixelToY(float y) = 0;
    virtual int XToPixel(int index) = 0;
    virtual int YToPixel(int index) = 0;
    virtual void SendPointToParams(int index) = 0;
    virtual void SendPointCount() = 0;
    virtual void SendTensionToParams(int index) = 0;
    virtual void SendRandomToParams(int) {}
    virtual void SendAddedPoint(int) {}
    virtual void SendRemovedPoint(int) {}
    /// SendAddedPoint, SendPointCount, SendPointsFrom(index).
    virtual void PointAdded(int index);
    /// SendRemovedPoint, SendPointCount, SendPointsFrom(index).
    virtual void PointRemoved(int index);
    virtual bool CanRemoveLastPoint(int) { return false; }

    // ---- editing ----
    /// Inserts a point at a pixel position; the new index, or -1 at capacity.
    virtual int InsertPoint(int x, int y, float tensionBefore, float tensionAfter, bool notify);
    virtual void RemovePoint(int index, bool notify);
    virtual void MovePointTo(int x, int y, int index, bool writeNow, bool relative);
    /// Recreates every handle from the model.
    virtual void RebuildPoints(bool sendLast);
    virtual void SetBipolar(bool bipolar);
    /// The attributes of the base editor; throws CException for the required ones.
    virtual void SetAttributes(const XmlNode* element, DeclarativeUI::SShared& shared);
    virtual void SetPointCount(int count);
    virtual void SelectPoint(int index, bool notify);
    virtual std::unique_ptr<BendableSegment> CreateSegment(const std::string& name, int index);
    virtual int ClampPointX(int index, int x, bool relative);
    virtual int ClampPointY(int, int y) { return y; }
    /// The stored tension of a segment from its handle.
    virtual void StoreSegmentTension(int index);
    virtual void UpdatePointPosition(int index);
    virtual void RebuildCurvePath();
    /// Emits "PointMoved".
    virtual void NotifyPointMoved(int index);
    /// Writes every point, tension and randomness from `index` on.
    virtual void SendPointsFrom(int index);

    void PlaceSegmentHandle(int index);
    void PlaceSegmentsFrom(int index);
    void UpdatePointPositionsFrom(int index);
    /// The last point whose centre x is <= x; -1 before the first.
    int SegmentAt(int x) const;
    /// Shows and enables (or hides and disables) every handle; background clicks add points only when on.
    void SetEditable(bool editable);

    // ---- component ----
    void UpdateAfterChildrenLoading() override;
    void DrawComponent(juce::Graphics& g) override;
    void UpdateChildrenBounds() override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

    // ---- point gestures ----
    void PointDragged(DraggablePoint* point, int index, juce::Point<int> centre, const juce::MouseEvent& event) override;
    void PointReleased(DraggablePoint* point, int index, juce::Point<int> centre, const juce::MouseEvent& event) override;
    void PointPressed(DraggablePoint* point, int index, juce::Point<int> centre, const juce::MouseEvent& event) override;
    void PointDoubleClicked(DraggablePoint* point, int index, const juce::MouseEvent& event) override;
    void PointEntered(DraggablePoint* point, int index, const juce::MouseEvent& event) override;
    void PointExited(DraggablePoint* point, int index, const juce::MouseEvent& event) override;
    float GetLastPointPosition() const override;

    // ---- segment gestures ----
    int GetPointCentreY(int pointIndex) override;
    void ApplyTension(int segmentIndex, float tension, bool fine, const juce::MouseEvent& event) override;
    void TensionReset(int segmentIndex) override;
    void PlaceSegment(int segmentIndex) override;
    void SegmentEditEnded(int segmentIndex, bool committed) override;
    float GetMaxTension() override { return mMaxTension; }
    void SegmentDragged(JuceCorvaneLib::BendableSegment* segment, int index, juce::Point<int> position,
                        const juce::MouseEvent& event) override;
    void SegmentReleased(JuceCorvaneLib::BendableSegment* segment, int index, juce::Point<int> position,
                         const juce::MouseEvent& event) override;
    void SegmentPressed(JuceCorvaneLib::BendableSegment* segment, int index, juce::Point<int> position,
                        const juce::MouseEvent& event) override;

    DraggablePoint* GetDraggedComponent(std::int32_t index) override;

    // ---- state ----
    void AddEnvelopeListener(EnvelopeListener* listener);
    void RemoveEnvelopeListener(EnvelopeListener* listener);
    bool HasEnvelopeListener(const EnvelopeListener* listener) const;
    int GetLivePointCount() const noexcept { return mPointCount; }
    int GetMaxPoints() const noexcept { return mMaxPoints; }
    int GetMinPoints() const noexcept { return mMinPoints; }
    float GetMaxTensionValue() const noexcept { return mMaxTension; }
    float GetXValue(int index) const { return mXValues.at(static_cast<std::size_t>(index)); }
    float GetLevel(int index) const { return mLevels.at(static_cast<std::size_t>(index)); }
    float GetTensionValue(int index) const { return mTensions.at(static_cast<std::size_t>(index)); }
    int GetSelectedIndex() const noexcept { return mSelectedIndex; }
    DraggablePoint* GetPoint(int index) const;
    BendableSegment* GetSegment(int index) const;
    RandomnessMarker* GetMarker(int index) const;
    int GetSegmentCount() const noexcept { return static_cast<int>(mSegments.size()); }
    const juce::Path& GetCurvePath() const noexcept { return mCurvePath; }
    /// The part of the curve drawn when it reaches outside `clip`: from the base left of the
    /// clip along the curve between the clip's edges, then down to the base right of it.
    juce::Path VisibleStretch(const juce::Rectangle<float>& clip) const;
    bool IsEditable() const noexcept { return mEditable; }
    bool IsBipolar() const noexcept { return mBipolar; }
    bool IsDrawingGlow() const noexcept { return mDrawGlow; }
    juce::Colour GetSegmentColour() const noexcept { return mSegmentColour; }
    float GetFillAlpha() const noexcept { return mFillAlpha; }
    float GetYScale() const noexcept { return mYScale; }
    /// Side of a point handle: int(scale x widgets scale x 64).
    int PointSize() const;
    int SegmentWidth() const;
    int SegmentHeight() const;
    /// The y a point's centre is drawn at under the vertical display scale.
    float MappedHeight(int index) const;
    /// A point's centre x in editor pixels.
    int CentreX(int index) const;
    /// Where the envelope's 0..1 square is drawn: the editor's full width, and its height less one
    /// handle, so that a point at level 0 or 1 keeps its centre half a handle from the edge.
    juce::Rectangle<int> PlotBounds() const;
    /// The envelope's values, x and level from 0 to 1, over PlotBounds().
    static constexpr PlotArea kUnitArea{0.0f, 1.0f, 1.0f, 1.0f};

protected:
    /// Around every write a gesture makes (a press, a segment drag); nothing in the base.
    virtual void BeginUserEdit() {}
    virtual void EndUserEdit() {}
    void ClearChildren();
    float CurveBase() const;
    float ClampedTension(int segmentIndex) const;

    std::vector<EnvelopeListener*> mListeners;
    float mMaxTension = 10.0f;
    int mHeightAtLoad = 0;
    int mMinPoints = 2;
    int mMaxPoints = 2;
    float mSegmentThickness = 3.0f;
    float mWidgetsScale = 1.0f;
    bool mFillBottom = true;
    bool mShowRandom = false;
    bool mRemoveOnRelease = false;
    std::vector<float> mXValues;
    std::vector<float> mLevels;
    std::vector<float> mRandomX;
    std::vector<float> mRandomY;
    std::vector<float> mTensions;
    std::vector<std::unique_ptr<DraggablePoint>> mPoints;
    std::vector<std::unique_ptr<RandomnessMarker>> mMarkers;
    std::vector<std::unique_ptr<BendableSegment>> mSegments;
    int mPointCount = 0;
    int mNewPointIndex = -1;
    int mSelectedIndex = 0;
    int mRememberedIndex = 0;
    bool mConstrainedLastPoint = true;
    bool mUsingRates = false;
    bool mInvertedRates = false;
    float mYScale = 1.0f;
    juce::Colour mSegmentColour{0x00000000u};
    juce::Colour mBipolarLineColour{0x00000000u};
    float mFillAlpha = 0.3f;
    float mAlphaMultiplier = 1.0f;
    bool mDrawGlow = true;
    bool mDrawAlpha = true;
    bool mPrettyAlpha = false;
    bool mEditable = true;
    bool mBipolar = false;
    bool mXRelative = false;
    bool mForceRelativeMove = false;
    bool mSetValueOnMouseUp = false;
    bool mHasTension = true;
    juce::Path mCurvePath;
    bool mWithLevel = true;
    boost::signals2::signal<void(int)> mPointMoved;
};

} // namespace Corvane::JuceCorvaneLib
