#pragma once

// The editor of one function curve (a modulation shape, an envelope): points joined by bendable
// segments, free (mode 0), with a sustain point (mode 1) or with a loop between two pins
// (mode 2). Points are added by clicks, dragged, bent, selected with Ctrl (alone or by a rubber
// band), drawn column by column with the draw tool, and edited through two context menus. The
// curve itself is kept by a subclass (PointsChanged). Every write a user causes goes through the
// press scope. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlledWithParamList.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/widgets/envelopes/LooperPin.h"
#include "jucecorvanelib/src/widgets/base/OpenGLRenderedSmartComponent.h"
#include "jucecorvanelib/src/widgets/functioneditor/FunctionPoints.h"

#include <juce_opengl/juce_opengl.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class CopyBlockComponent;
class MiniFileBrowser;

namespace DeclarativeUI
{
class SShared;
class UIBuilder;
}

/// The look and rules of a function editor, read once from its element.
struct FunctionEditorAttributes : public LooperPinAttributes
{
    FunctionEditorAttributes() = default;
    /// Throws CException for a bad value or an unknown "feedback-type".
    FunctionEditorAttributes(const XmlNode* element, DeclarativeUI::SShared& shared);

    bool mEdgeContinuity = true;
    float mResetValue = 0.0f;
    juce::Colour mPointColour{0xFFFFFFFFu};
    juce::Colour mUnselectedFillColour{0xFFFFFFFFu};
    juce::Colour mSelectedFillColour{0xFFFFFFFFu};
    juce::Colour mPointSpecificColour{0xFF7FFF00u};
    juce::Colour mCurveColour{0xFFFF0000u};
    juce::Colour mGridColour{0xFFD3D3D3u};
    int mPointSize = 40;
    float mPointBorderSize = 2.0f;
    bool mSelectedPointRing = true;
    int mSegmentHandleSize = 30;
    int mPointsLimit = 32;
    float mMaxTension = 1000.0f;
    bool mStereoFeedback = false;
    juce::Colour mFeedbackColour{0xFFFFFFFFu};
    float mFeedbackWidth = -1.0f;
    bool mMidiCurve = false;
    int mFeedbackType = 0; ///< 0 smooth scanner, 1 hard scanner, 2 vertical bar, 3 point
    int mFeedbackPointSize = 35;
    bool mIsSamplePath = false;
    std::string mPresetFolder;
};

class FunctionEditor : public DeclarativeUI::SmartComponent,
                       public DeclarativeUI::IViewControlledWithParamList,
                       public DraggablePoint::Owner,
                       public BendableSegment::Owner,
                       public LooperPin::Owner,
                       public ScreenProperty,
                       public FunctionEditorAttributes
{
public:
    enum Role : int
    {
        kHorizontalGrid = 0,
        kVerticalGrid,
        kSnapToGrid,
        kSustainPoint,
        kLoopStartPoint,
        kTensionMode,
        kFeedbackPhase,
        kFeedbackNextSegment,
        kFeedbackPhaseAdditional,
        kFeedbackNextSegmentAdditional,
        kBipolar,
        kDrawMode,
        kCurrentPresetPath,
        kFunctionData,
        kRoleCount
    };
    /// The role names in role order.
    static const std::vector<std::string>& RoleNames();

    /// The background menu's items and the point menu's.
    enum MenuItem : int
    {
        kMenuReset = 1,
        kMenuDuplicate = 2,
        kMenuHorizontalFlip = 3,
        kMenuVerticalFlip = 4,
        kMenuDeleteSelected = 5,
        /// The copy block's targets, numbered from here.
        kMenuFirstCopyTarget = 6,
        /// Outside the targets' numbers, whatever their count.
        kMenuSaveAs = -1
    };
    /// The extension the mini file browser's "Save as..." gives the curve file.
    static constexpr const char* kCurveFileExtension = ".xml";
    enum PointMenuItem : int
    {
        kPointMenuDelete = 1,
        kPointMenuDeleteSelected = 2,
        kPointMenuLoopStart = 3,
        kPointMenuSustain = 4
    };

    /// Throws CException for an unknown feedback type, a role name not in the list, or a
    /// stereo feedback without its two additional roles.
    FunctionEditor(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);
    ~FunctionEditor() override;

    /// The points changed by the user; the subclass keeps them.
    virtual void PointsChanged() = 0;

    // ---- operations of the menus, slots and gestures ----
    /// Throws CException, before anything changes, when the mode's roles are not bound.
    void SetFunctionMode(int mode);
    void Reset(bool withDefaults);
    void AddPointAt(int x, int y, bool noSnap);
    void DeletePoint(int index);
    void DeleteSelectedPoints();
    void ClearSelection();
    void DuplicateCurve();
    void FlipVertically();
    void FlipCurveHorizontally();
    void ShiftCurve(int direction);
    void SetSustainIndex(std::uint32_t index);
    void SetLoopStartIndex(std::uint32_t index);
    void ReadLoopIndex(int role);
    void RecolourPoints();
    void DrawWithTool(const juce::MouseEvent& event);
    /// The result of the background menu (also what a test injects).
    void BackgroundMenuChosen(int item);
    void PointMenuChosen(int item, int index);

    // ---- component ----
    /// The layout, the draw cursor, the pins, then the optional copy block and mini file browser.
    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    /// The optional children the background menu offers; null when missing.
    CopyBlockComponent* GetCopyBlock() const noexcept { return mCopyBlock; }
    MiniFileBrowser* GetMiniFileBrowser() const noexcept { return mMiniFileBrowser; }
    void DrawComponent(juce::Graphics& g) override;
    void DrawOverChildren(juce::Graphics& g) override;
    /// The curve through the tracer shader, the playing markers and the rubber band.
    void RenderOpenGL() override;
    /// The uniforms of one batch of the tracer.
    void SetShaderUniforms(juce::OpenGLShaderProgram& program);
    /// The square of a playing marker (editor pixels, y down); none while that pair is idle.
    std::optional<juce::Rectangle<float>> GetFeedbackMarker(bool main) const;
    /// The animation's time base in nanoseconds: a monotonic clock unless a test sets one.
    void SetClock(std::function<std::int64_t()> clock) { mClock = std::move(clock); }
    /// Adds the wall time since the last frame to the animation time (once per frame).
    void AdvanceClock();
    /// Rebuilds the polyline when the curve changed (the first step of each frame).
    void UpdatePolyline();
    const std::vector<float>& GetPolyline() const noexcept { return mPolyline; }
    int GetVertexCount() const noexcept { return mVertexCount; }
    float GetElapsedSeconds() const noexcept { return mElapsedSeconds; }
    void ShowingStateChanged(bool showing) override;
    bool CreateSlot(const std::string& name) override;
    bool CreateSignal(const std::string& name) override;
    void UpdateViewFromModel(std::int32_t paramId) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    bool keyPressed(const juce::KeyPress& key) override;

    // ---- the handles' owner ----
    void PointDragged(DraggablePoint* point, int index, juce::Point<int> centre, const juce::MouseEvent& event) override;
    void PointReleased(DraggablePoint* point, int index, juce::Point<int> centre, const juce::MouseEvent& event) override;
    void PointPressed(DraggablePoint* point, int index, juce::Point<int> centre, const juce::MouseEvent& event) override;
    void PointDoubleClicked(DraggablePoint* point, int index, const juce::MouseEvent& event) override;
    void PointEntered(DraggablePoint* point, int index, const juce::MouseEvent& event) override;
    void PointExited(DraggablePoint* point, int index, const juce::MouseEvent& event) override;
    int GetPointCentreY(int pointIndex) override;
    void ApplyTension(int, float, bool, const juce::MouseEvent&) override {}
    void TensionReset(int segmentIndex) override;
    void PlaceSegment(int segmentIndex) override;
    void SegmentEditEnded(int, bool) override {}
    float GetMaxTension() override { return mMaxTension; }
    void SegmentDragged(BendableSegment* segment, int index, juce::Point<int> position,
                        const juce::MouseEvent& event) override;
    void SegmentPressed(BendableSegment* segment, int index, juce::Point<int> position,
                        const juce::MouseEvent& event) override;
    void SegmentReleased(BendableSegment* segment, int index, juce::Point<int> position,
                         const juce::MouseEvent& event) override;
    void PinPressed(int pinIndex) override;
    int PinReleased(int pinIndex) override;
    void PinDragged(int pinIndex, int x, int y) override;

    // ---- state ----
    FunctionPoints& GetPoints() noexcept { return mPoints; }
    int GetFunctionMode() const noexcept { return mFunctionMode; }
    std::uint32_t GetSustainIndex() const noexcept { return mSustainIndex; }
    std::uint32_t GetLoopStartIndex() const noexcept { return mLoopStartIndex; }
    const std::vector<DraggablePoint*>& GetSelectedPoints() const noexcept { return mSelectedPoints; }
    const std::vector<BendableSegment*>& GetSelectedSegments() const noexcept { return mSelectedSegments; }
    juce::Rectangle<int> GetRubberBand() const noexcept { return mRubberBand; }
    int GetDrawMode() const noexcept { return mDrawMode; }
    std::uint8_t GetGridColumns() const noexcept { return mGridColumnsShown; }
    std::uint8_t GetGridRows() const noexcept { return mGridRowsShown; }
    bool IsBipolar() const noexcept { return mBipolar; }
    bool IsDirty() const noexcept { return mDirty; }
    LooperPin& GetPin(int index) { return *mPins[static_cast<std::size_t>(index)]; }
    DeclarativeUI::SmartComponent& GetPointContainer() { return *mPointContainer; }
    float GetMargin() const noexcept { return mMargin; }
    /// Grid line alpha of column line i out of `columns` (every 4th and the edges stand out).
    static float GridLineAlpha(int line, int columns);

protected:
    bool IsUpdating() const noexcept { return mUpdating; }
    void SetUpdating(bool on) noexcept { mUpdating = on; }
    bool IsBound(int role) const { return GetRoleParamIds()[static_cast<std::size_t>(role)] != -1; }
    std::int32_t RoleId(int role) const { return GetRoleParamIds()[static_cast<std::size_t>(role)]; }
    void SetDirty() noexcept { mDirty = true; }
    /// Makes new handles visible children of the point container, in the editor's colours.
    void AdoptHandles(const std::vector<FunctionPoints::Handles>& handles, bool pointColour);
    /// Runs `action` as one user edit: every parameter it writes is one gesture, all ended together.
    template <class Action> void AsOneEdit(Action&& action);

private:
    /// Disabled (itself or through a parent) and not set to react anyway: the background gestures
    /// do nothing.
    bool IgnoresBackgroundMouse() const { return !isEnabled() && !IsReactingWhenDisabled(); }
    void PlacePins();
    juce::Colour IndexColour(std::uint32_t index) const;
    void SetRing(DraggablePoint& point, bool on);
    void SetFill(DraggablePoint& point, juce::Colour fill, bool solid = true);
    void SetMainColour(DraggablePoint& point, juce::Colour colour);
    bool IsSelected(const DraggablePoint* point) const;
    bool IsSelected(const BendableSegment* segment) const;
    void RemoveHandles(FunctionPoint& point);
    bool SnapFromParameter() const;
    void ShowBackgroundMenu();
    void ShowPointMenu(int index);
    void WriteIndex(int role, std::uint32_t index);
    /// The colour a slot's argument names (house colour syntax); a malformed one is logged and
    /// leaves `into` as it was. False when refused.
    bool ReadSlotColour(const std::string& slot, const std::string& text, juce::Colour& into);

    DeclarativeUI::SShared& mShared;
    // The point container is declared before the points, so the handles go first.
    std::unique_ptr<OpenGLRenderedSmartComponent> mPointContainer;
    FunctionPoints mPoints;
    std::array<std::unique_ptr<LooperPin>, 2> mPins;
    bool mUpdating = false;
    bool mBatch = false;
    bool mGroupDrag = false;
    bool mBusy = false;
    bool mBackgroundPress = false;
    bool mDirty = false;
    bool mBipolar = false;
    bool mStroke = false;
    int mDrawMode = 0;
    int mLastDrawColumn = -1;
    juce::MouseCursor mDrawCursor;
    std::vector<std::uint8_t> mColumnChoices;
    std::vector<std::uint8_t> mRowChoices;
    DraggablePoint* mDraggedPoint = nullptr;
    juce::Colour mSustainColour;
    juce::Colour mLoopStartColour;
    std::vector<DraggablePoint*> mSelectedPoints;
    std::vector<BendableSegment*> mSelectedSegments;
    juce::Rectangle<int> mRubberBand;
    std::uint8_t mGridColumnsShown = 16;
    std::uint8_t mGridRowsShown = 1;
    float mFeedbackPhase = 0.0f;
    float mFeedbackPhaseAdditional = 0.0f;
    int mNextSegment = 0;
    int mNextSegmentAdditional = 0;
    int mFunctionMode = 0;
    std::uint32_t mSustainIndex = 0;
    std::uint32_t mLoopStartIndex = 0;
    int mPressedPin = -1;
    std::string mRootFolder;
    std::vector<float> mPolyline;
    int mVertexCount = 0;
    std::int64_t mLastFrame = 0;
    float mElapsedSeconds = 0.0f;
    std::function<std::int64_t()> mClock;
    std::unique_ptr<boost::signals2::signal<void()>> mResetSignal;
    CopyBlockComponent* mCopyBlock = nullptr;     ///< a direct child, not owned
    MiniFileBrowser* mMiniFileBrowser = nullptr; ///< a direct child, not owned
};

/// The function editor that keeps its curve in one data parameter ("function-data"): every user
/// change writes the whole value, every outside change of it rebuilds the points.
class ParamDataFunctionEditor : public FunctionEditor
{
public:
    /// Throws CException when "function-data" is not bound to a data parameter.
    ParamDataFunctionEditor(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);

    void PointsChanged() override;
    void UpdateViewFromModel(std::int32_t paramId) override;

    static std::unique_ptr<ParamDataFunctionEditor> Create(const XmlNode* element, const std::string& name,
                                                           DeclarativeUI::SShared& shared);

private:
    /// The last value this editor wrote: its echo does not rebuild the points being dragged.
    std::vector<std::uint8_t> mWritten;
    /// Set while an outside change of the curve is taken in: a repair written back then opens no
    /// gesture of its own (during a held press it joins the press's).
    bool mAnsweringModel = false;
};

/// The function editor row ("paramdata-functioneditor").
void AddFunctionEditorWidgetCreators(DeclarativeUI::UIBuilder& builder);

} // namespace Corvane::JuceCorvaneLib
