/*
 * Edits a curve of draggable points joined by bendable segments and keeps it in step with its
 * bound parameters. FunctionEditor holds the points, the selection, the loop indices and the grid
 * choices; ParamDataFunctionEditor adds the storage of the curve in a data parameter. A user's
 * edit changes mPoints, adjusts the indices and ends in PointsChanged, which encodes and writes
 * the curve. A change of the model comes in through UpdateViewFromModel, which raises the updating
 * flag so that the same point methods run without writing the curve back. The parameters are first
 * read in UpdateAfterChildrenLoading, once the size and the children are known.
 */
#include "jucecorvanelib/src/widgets/functioneditor/FunctionEditor.h"
#include "jucecorvanelib/src/widgets/functioneditor/FunctionEditorShared.h"
#include "jucecorvanelib/src/widgets/functioneditor/ADSREnvelope.h"

#include "jucecorvanelib/src/DeclarativeUI/GLRenderState.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/widgets/files/CopyBlockComponent.h"
#include "jucecorvanelib/src/DeclarativeUI/IMissingSampleSource.h"
#include "jucecorvanelib/src/widgets/files/MiniFileBrowser.h"
#include "jucecorvanelib/src/widgets/functioneditor/FunctionDataBlob.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::ParamListInfo;
using DeclarativeUI::SShared;

namespace
{
constexpr const char* kFunctionEditorSource = "src/widgets/FunctionEditor";
// The position in this table is the value kept in mFeedbackType, so the order is fixed:
// "smooth-scanner" is 0 and "point" is 3, which the constructor tests for before it reads the
// feedback point size.
const char* const kFeedbackTypes[] = {"smooth-scanner", "hard-scanner", "vertical-bar", "point"};

// The base class is constructed from the list, so the role names have to be in it before the
// constructor body runs; this lets the initialiser list add them.
ParamListInfo WithRoles(ParamListInfo&& info)
{
    info.mRoleNames = FunctionEditor::RoleNames();
    return std::move(info);
}

/// A grid choice from a value name: its leading number, read by the standard conversion (a name
/// without leading digits throws its std::invalid_argument), kept as a byte. A choice of 0
/// snaps to nothing; the grid drawing and the draw tool take it as one column.
std::uint8_t GridChoice(const std::string& name)
{
    // The cast keeps the low eight bits: "16 columns" gives 16, while "256" gives 0.
    return static_cast<std::uint8_t>(std::stoi(name));
}

/// Keeps the editor's updating flag set for a scope and restores it after.
class UpdatingScope
{
public:
    // The former value is put back rather than false, so a scope nested in another does not end
    // the outer one's protection early.
    UpdatingScope(bool& flag) : mFlag(flag), mWas(flag) { mFlag = true; }
    ~UpdatingScope() { mFlag = mWas; }

private:
    bool& mFlag;
    bool mWas;
};
} // namespace

// ---- attributes -------------------------------------------------------------------------------

FunctionEditorAttributes::FunctionEditorAttributes(const XmlNode* element, SShared& shared)
{
    // Where a field is passed as its own default, an absent attribute leaves it at its declared
    // initial value.
    const XmlNode* style = shared.GetStyleNode(element);
    const ConstantsTable& constants = shared.mDoubleConstants;
    mEdgeContinuity = GetOptionalBoolAttributeOrConstant("edge-continuity", element, style, mEdgeContinuity, constants);
    mResetValue = XMLUtils::GetFloatAttributeWithMax("reset-value", element, style, mResetValue, constants, FLT_MAX);
    mPointColour = GetOptionalColourAttribute("point-color", element, style, mPointColour, shared);
    mUnselectedFillColour =
        GetOptionalColourAttribute("unselected-fill-point-color", element, style, mUnselectedFillColour, shared);
    // Defaults to the point colour, not to its own field, so "point-color" has to be read before
    // it.
    mSelectedFillColour = GetOptionalColourAttribute("selected-fill-point-color", element, style, mPointColour, shared);
    mPointSpecificColour =
        GetOptionalColourAttribute("point-specific-color", element, style, mPointSpecificColour, shared);
    mCurveColour = GetOptionalColourAttribute("curve-color", element, style, mCurveColour, shared);
    mGridColour = GetOptionalColourAttribute("grid-color", element, style, mGridColour, shared);
    mPointSize = XMLUtils::GetAttributeInt("point-size", element, style, mPointSize, constants, INT_MAX);
    mPointBorderSize =
        XMLUtils::GetFloatAttributeWithMax("point-border-size", element, style, mPointBorderSize, constants, FLT_MAX);
    mSelectedPointRing =
        GetOptionalBoolAttributeOrConstant("selected-point-circle-around", element, style, mSelectedPointRing, constants);
    mSegmentHandleSize =
        XMLUtils::GetAttributeInt("segment-handle-size", element, style, mSegmentHandleSize, constants, INT_MAX);
    // The upper bound is the number of records a data value can take, because the encoder would
    // drop further points.
    const int pointsLimit = XMLUtils::GetAttributeInt("points-limit", element, style, mPointsLimit, constants,
                                                      static_cast<int>(kFunctionBlobMaxPoints));
    if (pointsLimit < 1)
        CLOG("gui", CLog::kError, "FunctionEditor: points-limit ", pointsLimit, " is below 1, 1 is used");
    // With a limit of 0, AddPointAt would refuse even the default points and the curve would stay
    // empty.
    mPointsLimit = std::max(1, pointsLimit);
    mMaxTension = XMLUtils::GetFloatAttributeWithMax("max-tension", element, style, mMaxTension, constants, 1000.0f);
    mStereoFeedback = GetOptionalBoolAttributeOrConstant("stereo-feedback", element, style, mStereoFeedback, constants);
    mFeedbackColour = GetOptionalColourAttribute("feedback-color", element, style, mFeedbackColour, shared);
    mFeedbackWidth = XMLUtils::GetFloatAttributeWithMax("feedback-width", element, style, mFeedbackWidth, constants, FLT_MAX);
    mMidiCurve = GetOptionalBoolAttributeOrConstant("midi-curve", element, style, mMidiCurve, constants);
    const std::string type = GetStringAttributeOrDefault("feedback-type", element, style, "");
    if (!type.empty())
    {
        const auto found = std::find(std::begin(kFeedbackTypes), std::end(kFeedbackTypes), type);
        if (found == std::end(kFeedbackTypes))
            throw CException("[FunctionEditor] Unknown feedback type " + type, kFunctionEditorSource,
                             __LINE__);
        mFeedbackType = static_cast<int>(found - std::begin(kFeedbackTypes));
    }
    if (mFeedbackType == 3)
        mFeedbackPointSize =
            XMLUtils::GetAttributeInt("feedback-point-size", element, style, mFeedbackPointSize, constants, INT_MAX);
    mIsSamplePath = GetOptionalBoolAttributeOrConstant("is-sample-path", element, style, mIsSamplePath, constants);
    mPresetFolder = shared.SubstituteConstants(GetStringAttributeOrDefault("preset-folder", element, style, ""));
    ReadLooperPinAttributes(element, shared);
}

// ---- construction -----------------------------------------------------------------------------

const std::vector<std::string>& FunctionEditor::RoleNames()
{
    // The role constants index this list, as in RoleNames()[kSustainPoint], so a name must not be
    // moved without its constant.
    static const std::vector<std::string> names = {"horizontal-grid",
                                                   "vertical-grid",
                                                   "snap-to-grid",
                                                   "sustain-point",
                                                   "loopstart-point",
                                                   "tension-mode",
                                                   "feedback-phase",
                                                   "feedback-next-segment-index",
                                                   "feedback-phase-additional",
                                                   "feedback-next-segment-index-additional",
                                                   "bipolar",
                                                   "draw-mode",
                                                   "current-preset-path",
                                                   "function-data"};
    return names;
}

FunctionEditor::FunctionEditor(const XmlNode* element, const std::string& name, SShared& shared)
    : SmartComponent(name),
      IViewControlledWithParamList(
          shared.mParameterControllerGenerator, this,
          WithRoles(ParamListInfo(DeclarativeUI::GetParametersAttributes(element, name, shared, "param")))),
      FunctionEditorAttributes(element, shared), mShared(shared)
{
    // Half a point is kept free along the edges, so that a point centred on the border is not cut
    // off. This first margin is unscaled; the layout methods below replace it with one that
    // follows the GUI scale.
    const float margin = static_cast<float>(mPointSize) / 2.0f;
    ScreenProperty::SetGeometry(static_cast<float>(getWidth()), static_cast<float>(getHeight()), margin);
    mPoints.SetGeometry(static_cast<float>(getWidth()), static_cast<float>(getHeight()), margin);
    mPoints.mPointSize = mPointSize;
    mPoints.mHandleSize = mSegmentHandleSize;
    mPoints.mLooped = mEdgeContinuity;
    mPoints.mMaxTension = mMaxTension;
    // These choices stay in use where no grid parameter is bound. A bound grid replaces them below
    // with its own item names, so that choice i belongs to item i of the parameter.
    mColumnChoices = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 16, 24, 32};
    for (std::uint8_t r = 1; r <= 24; ++r)
        mRowChoices.push_back(r);
    // Equal to the plain colour at first, so IndexColour makes no point stand out until
    // SetFunctionMode selects a mode.
    mSustainColour = mPointColour;
    mLoopStartColour = mPointColour;

    ReadPointStyle(mPointStyle, element, shared);
    SetOpenGLRendered(true);
    mPointContainer = std::make_unique<OpenGLRenderedSmartComponent>("PtsContainer");
    // The container covers the whole editor. It takes no clicks itself, so that they reach the
    // editor on empty ground, while the handles inside it still get theirs.
    mPointContainer->setInterceptsMouseClicks(false, true);
    addAndMakeVisible(*mPointContainer);
    setWantsKeyboardFocus(true);

    if (IsBound(kHorizontalGrid))
    {
        mColumnChoices.clear();
        for (const std::string& item : GetParameterControllerAt(kHorizontalGrid).GetItemNames())
            mColumnChoices.push_back(GridChoice(item));
    }
    if (IsBound(kVerticalGrid))
    {
        mRowChoices.clear();
        for (const std::string& item : GetParameterControllerAt(kVerticalGrid).GetItemNames())
            mRowChoices.push_back(GridChoice(item));
    }
    // A curve that resets to the middle counts as bipolar until a bound bipolar parameter says
    // otherwise. The exact comparison works because 0.5 has no rounding error in binary.
    mBipolar = mResetValue == 0.5f;
    setMouseCursor(juce::MouseCursor::CrosshairCursor);
    // UpdateViewFromModel reads both additional roles together without asking whether they are
    // bound, so a missing one has to be refused here.
    if (mStereoFeedback)
        for (int role : {kFeedbackPhaseAdditional, kFeedbackNextSegmentAdditional})
            if (!IsBound(role))
                throw CException("Mandatory param " + RoleNames()[static_cast<std::size_t>(role)] +
                                     " not found ",
                                 kFunctionEditorSource, __LINE__);
    // Pin 0 follows the loop start and pin 1 the sustain point, which is the end of the loop;
    // PlacePins relies on this order.
    mPins[0] = std::make_unique<LooperPin>(name + "StartPin", 0, this);
    mPins[1] = std::make_unique<LooperPin>(name + "EndPin", 1, this);
    // "is-sample-path": the shapes live below the samples root of the slot's samples manager
    // (as the mini file browser's sample folders do); otherwise, or without one, under the GUI's
    // resources.
    mRootFolder = mIsSamplePath && shared.mSampleSource != nullptr
                      ? shared.mSampleSource->GetSamplesRootFolder()
                      : shared.mResourcesFolder;
}

// The selection lists and mDraggedPoint are plain pointers to handles that mPoints owns, so they
// are emptied before the handles are destroyed.
FunctionEditor::~FunctionEditor()
{
    // The handles go before the container they sit in.
    mSelectedPoints.clear();
    mSelectedSegments.clear();
    mDraggedPoint = nullptr;
    mPoints.clear();
}

// ---- layout -----------------------------------------------------------------------------------

void FunctionEditor::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    // The margin in scaled pixels: a point size of 20 at scale 1.5 gives 15.
    const float m = GetScale() * static_cast<float>(mPointSize) * 0.5f;
    ScreenProperty::SetGeometry(static_cast<float>(getWidth()), static_cast<float>(getHeight()), m);
    mPoints.SetGeometry(static_cast<float>(getWidth()), static_cast<float>(getHeight()), m);

    // The draw cursor: a pen whose tip is the hot spot, bottom left.
    juce::Image image(juce::Image::ARGB, 30, 30, true);
    {
        juce::Graphics g(image);
        juce::Path pen;
        pen.startNewSubPath(1.0f, 29.0f);
        pen.lineTo(5.0f, 19.0f);
        pen.lineTo(24.0f, 0.0f);
        pen.lineTo(30.0f, 6.0f);
        pen.lineTo(11.0f, 25.0f);
        pen.closeSubPath();
        g.setColour(juce::Colours::black);
        g.fillPath(pen);
    }
    // It has to exist before the parameters are read below, since a draw mode that is already on
    // selects this cursor at once.
    mDrawCursor = juce::MouseCursor(image, 0, 29);

    // The pins are squares whose side is a share of the height between the margins: a height of
    // 200, a margin of 10 and a share of 0.25 give (200 - 20) * 0.25 = 45.
    const int side = static_cast<int>((static_cast<float>(getHeight()) - 2.0f * m) * mPinSize);
    for (auto& pin : mPins)
    {
        pin->setSize(side, side);
        addChildComponent(*pin);
        pin->setVisible(true);
        // Behind the point container, so that a handle lying over a pin gets the mouse first.
        pin->toBack();
    }
    mPointContainer->setBounds(getLocalBounds());
    // The first child of each kind is used; the pointer stays null when there is none.
    mCopyBlock = nullptr;
    mMiniFileBrowser = nullptr;
    for (juce::Component* child : getChildren())
    {
        if (mCopyBlock == nullptr)
            mCopyBlock = dynamic_cast<CopyBlockComponent*>(child);
        if (mMiniFileBrowser == nullptr)
            mMiniFileBrowser = dynamic_cast<MiniFileBrowser*>(child);
    }
    // The curve, the grid and the indices the parameters hold when the GUI opens.
    UpdateViewFromAllParams();
    // Comes last because it needs the points' pixel positions as well as the indices, and both
    // come from the parameters just read.
    PlacePins();
}

void FunctionEditor::UpdateChildrenBounds()
{
    const float d = GetScale();
    const float m = static_cast<float>(mPointSize) * d * 0.5f;
    ScreenProperty::SetGeometry(static_cast<float>(getWidth()), static_cast<float>(getHeight()), m);
    mPoints.SetGeometry(static_cast<float>(getWidth()), static_cast<float>(getHeight()), m);
    mPoints.mScale = d;
    const int pointSide = static_cast<int>(static_cast<float>(mPointSize) * d);
    const int handleSide = static_cast<int>(static_cast<float>(mSegmentHandleSize) * d);
    // Giving a point its own values again derives its pixels from the new geometry. Repeated
    // resizing therefore starts from the exact values and does not add up rounding errors.
    for (FunctionPoint& p : mPoints)
    {
        p.mPoint->setSize(pointSide, pointSide);
        p.SetValuePosition(p.mX, p.mY);
        p.mSegment->setSize(handleSide, handleSide);
    }
    // A second loop, because a segment's handle lies between two points and both must have been
    // moved before it can be placed.
    for (std::size_t i = 0; i < mPoints.size(); ++i)
        mPoints.PlaceSegmentHandle(static_cast<std::uint32_t>(i));
    mPointContainer->setBounds(0, 0, getWidth(), getHeight());
    SmartComponent::UpdateChildrenBounds();
    if (!mPoints.empty())
        mDirty = true;
    const int side = static_cast<int>((static_cast<float>(getHeight()) - 2.0f * m) * mPinSize);
    for (auto& pin : mPins)
        pin->setSize(side, side);
    PlacePins();
}

// An index can lie past the end of the curve, for example when its parameter is read before the
// curve is loaded. The pin then stays where it was until the next call.
void FunctionEditor::PlacePins()
{
    const int m = static_cast<int>(mMargin);
    if (mLoopStartIndex < mPoints.size())
        mPins[0]->setTopLeftPosition(static_cast<int>(mPoints[mLoopStartIndex].mPixelX), m);
    // The end pin's right edge sits on the sustain point, while the start pin has its left edge on
    // the loop start, so both pins lie inside the loop. With the point at pixel 200 and a pin 40
    // wide, the left edge is at 160.
    if (mSustainIndex < mPoints.size())
        mPins[1]->setTopLeftPosition(static_cast<int>(mPoints[mSustainIndex].mPixelX) - mPins[1]->getWidth(), m);
    repaint();
}

void FunctionEditor::ShowingStateChanged(bool showing)
{
    SmartComponent::ShowingStateChanged(showing);
    if (showing)
        mPointContainer->repaint();
}

// ---- modes, colours, indices ------------------------------------------------------------------

void FunctionEditor::SetFunctionMode(int mode)
{
    // Mode 0 sets no point apart, mode 1 the sustain point, and mode 2 both the sustain point and
    // the loop start.
    mFunctionMode = mode;
    mSustainColour = mode != 0 ? mPointSpecificColour : mPointColour;
    mLoopStartColour = mode == 2 ? mPointSpecificColour : mPointColour;
    RecolourPoints();
    // The mode and its colours are taken before the roles are checked; the pins keep their state.
    const std::string& sustain = RoleNames()[kSustainPoint];
    const std::string& loopStart = RoleNames()[kLoopStartPoint];
    if (mode == 1 && !IsBound(kSustainPoint))
        throw CException("[FunctionEditor] Must declare parameter " + sustain + " to use the envelope mode",
                         kFunctionEditorSource, __LINE__);
    if (mode == 2 && (!IsBound(kSustainPoint) || !IsBound(kLoopStartPoint)))
        throw CException("[FunctionEditor] Must declare parameters " + sustain + " and " + loopStart +
                             " to use the loopable envelope mode",
                         kFunctionEditorSource, __LINE__);
    for (auto& pin : mPins)
    {
        if (mode == 2)
            pin->OpenComponent();
        else
            pin->CloseComponent();
    }
    repaint();
}

// The sustain point is tested first, so its colour wins when both indices name the same point, as
// they do after a reset.
juce::Colour FunctionEditor::IndexColour(std::uint32_t index) const
{
    if (index == mSustainIndex)
        return mSustainColour;
    if (index == mLoopStartIndex)
        return mLoopStartColour;
    return mPointColour;
}

// Changes one field in a copy and applies the whole style, so that the point's other properties
// survive.
void FunctionEditor::SetMainColour(DraggablePoint& point, juce::Colour colour)
{
    PointStyle style = point.GetStyle();
    style.mMainColour = colour;
    point.ApplyStyle(style);
}

void FunctionEditor::SetFill(DraggablePoint& point, juce::Colour fill, bool solid)
{
    PointStyle style = point.GetStyle();
    style.mSolidFill = solid;
    style.mFillColour = fill;
    point.ApplyStyle(style);
}

// With "selected-point-circle-around" off, asking for a ring applies a style without one, so
// callers need not check the attribute.
void FunctionEditor::SetRing(DraggablePoint& point, bool on)
{
    PointStyle style = point.GetStyle();
    style.mRing = on && mSelectedPointRing;
    point.ApplyStyle(style);
}

// Works from the indices alone and ignores the selection: the points all get the unselected fill,
// which ClearSelection uses to undo the selected look. The ring is left as it is.
void FunctionEditor::RecolourPoints()
{
    for (FunctionPoint& p : mPoints)
    {
        PointStyle style = p.mPoint->GetStyle();
        style.mMainColour = IndexColour(p.mIndex);
        style.mSolidFill = true;
        style.mFillColour = mUnselectedFillColour;
        style.mBorderThickness = mPointBorderSize;
        p.mPoint->ApplyStyle(style);
    }
}

// The index is normalised by the points limit and not by the current number of points, so adding a
// point elsewhere does not change its meaning: with a limit of 72, index 10 is written as 10 / 71,
// about 0.141. A limit of 1 allows only index 0 and would divide by zero.
void FunctionEditor::WriteIndex(int role, std::uint32_t index)
{
    const float value = mPointsLimit > 1 ? static_cast<float>(index) / static_cast<float>(mPointsLimit - 1) : 0.0f;
    GetPressEditScope().SetParamValue(RoleId(role), value, true);
}

// The index is checked against the points limit, not against the points present. Without a bound
// sustain parameter the call has no effect, so the index stays what it was.
void FunctionEditor::SetSustainIndex(std::uint32_t index)
{
    if (index >= static_cast<std::uint32_t>(mPointsLimit) || !IsBound(kSustainPoint))
        return;
    mSustainIndex = index;
    WriteIndex(kSustainPoint, index);
    PlacePins();
    // Keeps the loop start before the loop end: with the start at 5, moving the sustain point to 3
    // puts the start at 2, and at 0 both become 0. It is left out while updating, when the caller
    // sets both indices itself.
    if (mLoopStartIndex >= index && !mUpdating)
        SetLoopStartIndex(index == 0 ? 0 : index - 1);
    RecolourPoints();
}

void FunctionEditor::SetLoopStartIndex(std::uint32_t index)
{
    if (index >= static_cast<std::uint32_t>(mPointsLimit) || !IsBound(kLoopStartPoint))
        return;
    if (mFunctionMode == 2 && index > mSustainIndex)
    {
        // Past the loop end: the loop now runs from the old end to that point.
        mLoopStartIndex = mSustainIndex;
        // Example: start 1, end 4, and the start is asked to go to 6. The start was set to 4 just
        // above, so SetSustainIndex(6) finds it below the new end and leaves it alone; the loop
        // becomes 4 to 6.
        SetSustainIndex(index);
    }
    else
        mLoopStartIndex = index;
    WriteIndex(kLoopStartPoint, mLoopStartIndex);
    PlacePins();
    RecolourPoints();
}

// Stores the model's index directly. The setters would write it back to the parameter and could
// move the other index as well. A negative item index is taken as 0.
void FunctionEditor::ReadLoopIndex(int role)
{
    if (!IsBound(role))
        return;
    const auto index = static_cast<std::uint32_t>(std::max(0, GetParameterControllerAt(role).GetItemIndex()));
    if (role == kSustainPoint)
        mSustainIndex = index;
    else
        mLoopStartIndex = index;
    PlacePins();
    RecolourPoints();
}

// ---- point operations -------------------------------------------------------------------------

void FunctionEditor::AdoptHandles(const std::vector<FunctionPoints::Handles>& handles, bool pointColour)
{
    // The container only shows the handles; mPoints keeps owning them, so they must be taken out
    // again through RemoveHandles or be destroyed with their point.
    for (const auto& [point, segment] : handles)
    {
        if (pointColour)
            SetMainColour(*point, mPointColour);
        segment->SetColour(mCurveColour);
        mPointContainer->addAndMakeVisible(point);
        mPointContainer->addChildComponent(segment);
        segment->setVisible(true);
        // Segments lie behind the points, so that a point is hit first where the two overlap.
        segment->toBack();
    }
    mPoints.UpdateClosingSegment();
}

void FunctionEditor::RemoveHandles(FunctionPoint& point)
{
    mPointContainer->removeChildComponent(point.mPoint.get());
    mPointContainer->removeChildComponent(point.mSegment.get());
}

bool FunctionEditor::IsSelected(const DraggablePoint* point) const
{
    return std::find(mSelectedPoints.begin(), mSelectedPoints.end(), point) != mSelectedPoints.end();
}

bool FunctionEditor::IsSelected(const BendableSegment* segment) const
{
    return std::find(mSelectedSegments.begin(), mSelectedSegments.end(), segment) != mSelectedSegments.end();
}

// With defaults, a curve with edge continuity gets one point in the middle and any other gets one
// at each end. Without them no point is left, which the loading of a value uses before it puts in
// its own points.
void FunctionEditor::Reset(bool withDefaults)
{
    mSelectedPoints.clear();
    mSelectedSegments.clear();
    mDraggedPoint = nullptr;
    mPoints.clear();
    mPoints.mCurrent = nullptr;
    if (withDefaults)
    {
        float v = mResetValue;
        // A bipolar curve rests on its middle line instead of the bottom. The MIDI curve overrides
        // this and rises from 0 at the left to 1 at the right.
        if (v == 0.0f && IsBound(kBipolar) && GetParameterControllerAt(kBipolar).GetNormalizedValue() > 0.5f)
            v = 0.5f;
        if (mMidiCurve)
            v = 0.0f;
        const float h = static_cast<float>(getHeight()) - 2.0f * mMargin;
        // Pixels count downwards, hence 1 - v: with a height of 220, a margin of 10 and v = 0.25,
        // the point is at 200 * 0.75 + 10 = 160.
        AddPointAt(mEdgeContinuity ? getWidth() / 2 : 0, static_cast<int>(h * (1.0f - v) + mMargin), false);
        if (!mEdgeContinuity)
        {
            const float last = mMidiCurve ? 1.0f : v;
            AddPointAt(getWidth(), static_cast<int>(h * (1.0f - last) + mMargin), false);
        }
    }
    // Done after the default points are in, because AddPointAt may have pushed the indices up.
    // While a model value is loaded the indices belong to their own parameters and must not be
    // overwritten.
    if (!mUpdating)
    {
        SetSustainIndex(0);
        SetLoopStartIndex(0);
    }
    RecolourPoints();
    PointsChanged();
    mPoints.UpdateClosingSegment();
    mDirty = true;
    repaint();
}

void FunctionEditor::AddPointAt(int x, int y, bool noSnap)
{
    if (mPoints.size() >= static_cast<std::size_t>(mPointsLimit))
    {
        // No point was added, so the one dragged before must not remain the drag target.
        mDraggedPoint = nullptr;
        return;
    }
    // Snapping is off while updating, so that the default points put in for an empty value are not
    // moved to the grid.
    const auto handles = mPoints.InsertPointAtPixel(static_cast<float>(x), static_cast<float>(y), this, this,
                                                    noSnap || mUpdating);
    mDraggedPoint = handles.first;
    AdoptHandles({handles}, false);
    mDirty = true;
    if (mUpdating)
        return;
    // The indices keep naming the same points. Inserting at 2 with the sustain point at 3 moves it
    // to 4; an index equal to the new one also moves, because the point that was there is now one
    // further on.
    const auto index = static_cast<std::uint32_t>(handles.first->GetIndex());
    if (mSustainIndex >= index)
        SetSustainIndex(mSustainIndex + 1);
    if (mLoopStartIndex >= index)
        SetLoopStartIndex(mLoopStartIndex + 1);
    if (!mBatch)
        PointsChanged();
}

void FunctionEditor::DeletePoint(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= mPoints.size())
        return;
    const auto i = static_cast<std::uint32_t>(index);
    // An open curve keeps its first and last point, so that it still spans the whole width. With
    // edge continuity these can be deleted too.
    if (!mEdgeContinuity && (i == 0 || i + 1 == mPoints.size()))
        return;
    FunctionPoint& point = mPoints[i];
    RemoveHandles(point);
    DraggablePoint* handle = point.mPoint.get();
    BendableSegment* segment = point.mSegment.get();
    // Both lists have to forget the handles while these still exist; RemovePoint and Reset destroy
    // them.
    std::erase(mSelectedPoints, handle);
    std::erase(mSelectedSegments, segment);
    // Deleting the only point puts the default curve in its place instead of leaving none. Reset
    // also sets the indices, so nothing below may run after it.
    if (mPoints.size() <= 1)
    {
        Reset(true);
        return;
    }
    if (mDraggedPoint == handle)
        mDraggedPoint = nullptr;
    mPoints.RemovePoint(i);
    const std::uint32_t s = mSustainIndex;
    if (s != 0)
    {
        // When the loop end itself is deleted right after the loop start, its index stays and now
        // names the following point, if there is one. With start 2 and end 3, deleting point 3 of
        // a longer curve makes the former point 4 the end; stepping down to 2 would put the end on
        // the start. The size is read after the removal, so `i < size` means that a point follows.
        const bool keepsSustain =
            s < i || (mFunctionMode == 2 && i == s && i == mLoopStartIndex + 1 && i < mPoints.size());
        if (!keepsSustain)
            SetSustainIndex(s - 1);
        if (mSustainIndex != 0 && mLoopStartIndex >= i && mLoopStartIndex > 0)
            SetLoopStartIndex(mLoopStartIndex - 1);
    }
    if (!mBatch)
    {
        PointsChanged();
        mDirty = true;
    }
    PlacePins();
}

// `into` is assigned only if the text can be parsed. A bad colour is logged, the old one stays,
// and false tells the slot to stop there.
bool FunctionEditor::ReadSlotColour(const std::string& slot, const std::string& text, juce::Colour& into)
{
    try
    {
        into = ParseColour(mShared, text);
        return true;
    }
    catch (const std::exception& error)
    {
        CLOG("gui", CLog::kError, getName().toStdString(), ": ", slot, ": ", error.what());
        return false;
    }
}

// The handles in the lists are used before the lists are emptied, so any code that destroys a
// handle has to take it out of the selection first, as DeletePoint and Reset do.
void FunctionEditor::ClearSelection()
{
    for (BendableSegment* segment : mSelectedSegments)
    {
        segment->SetColour(mCurveColour);
        segment->SetShowArrowsOnHoverOnly(true);
        segment->repaint();
    }
    for (DraggablePoint* point : mSelectedPoints)
        SetRing(*point, false);
    mSelectedPoints.clear();
    mSelectedSegments.clear();
    RecolourPoints();
}

void FunctionEditor::DeleteSelectedPoints()
{
    // A copy, because DeletePoint removes entries from mSelectedPoints while this loop runs.
    const std::vector<DraggablePoint*> pending = mSelectedPoints;
    for (DraggablePoint* handle : pending)
    {
        // A reset on the way empties the selection and destroys the handles.
        if (!IsSelected(handle))
            continue;
        // The index is asked for anew each time, since every point deleted before may have moved
        // it.
        DeletePoint(handle->GetIndex());
        std::erase(mSelectedPoints, handle); // a refused point only leaves the selection
    }
    ClearSelection();
}

// Refuses a curve whose double would exceed the limit: with a limit of 72, 36 points may be
// doubled and 37 may not. An odd limit is halved downwards, so 5 allows 2.
void FunctionEditor::DuplicateCurve()
{
    if (mPoints.size() > static_cast<std::size_t>(mPointsLimit / 2))
        return;
    AdoptHandles(mPoints.DuplicatePoints(this, this), true);
    PointsChanged();
    mDirty = true;
}

// Mirrors the values about 0.5, so 0.2 becomes 0.8, and then places the segment handles once all
// the points have moved.
void FunctionEditor::FlipVertically()
{
    for (FunctionPoint& p : mPoints)
        p.SetValuePosition(p.mX, 1.0f - p.mY);
    for (std::size_t i = 0; i < mPoints.size(); ++i)
        mPoints.PlaceSegmentHandle(static_cast<std::uint32_t>(i));
    PointsChanged();
    mDirty = true;
    repaint();
}

void FunctionEditor::FlipCurveHorizontally()
{
    mPoints.FlipHorizontally();
    PointsChanged();
    mDirty = true;
    repaint();
}

void FunctionEditor::ShiftCurve(int direction)
{
    const int wrapped = mPoints.ShiftOneColumn(direction == -1);
    const auto n = static_cast<int>(mPoints.size());
    if (n > 0)
    {
        // Keeps SetSustainIndex from pulling the loop start along, since both indices are shifted
        // here; they are still written to their parameters. The scope has to end before
        // PointsChanged, which in the data editor writes nothing while the flag is set.
        UpdatingScope updating(mUpdating);
        // The remainder of a negative number is negative in C++, so n is added before the second
        // one: index 0 with `wrapped` -1 and 5 points gives -1, then 4, the last point.
        auto shifted = [n, wrapped](std::uint32_t index) {
            return static_cast<std::uint32_t>(((static_cast<int>(index) + wrapped) % n + n) % n);
        };
        SetSustainIndex(shifted(mSustainIndex));
        SetLoopStartIndex(shifted(mLoopStartIndex));
    }
    RecolourPoints();
    PointsChanged();
    mDirty = true;
    PlacePins();
}

// ---- slots and signals ------------------------------------------------------------------------

bool FunctionEditor::CreateSlot(const std::string& name)
{
    auto repaintAll = [this] { repaint(); };
    // The slots that change points go through AsOneEdit. "Shift" exists only with edge continuity;
    // without it the name falls through to SmartComponent::CreateSlot.
    if (name == "DoubleCurve")
        RegisterSlot<void()>(name, [this] { AsOneEdit([this] { DuplicateCurve(); }); });
    else if (name == "Shift" && mEdgeContinuity)
        RegisterSlot<void(int)>(name, [this](int direction) { AsOneEdit([this, direction] { ShiftCurve(direction); }); });
    else if (name == "Clear")
        RegisterSlot<void()>(name, [this] { AsOneEdit([this] { Reset(true); }); });
    else if (name == "SetFunctionMode")
        RegisterSlot<void(int)>(name, [this](int mode) {
            // A slot must not throw into the message loop: a mode without its roles is logged.
            try
            {
                SetFunctionMode(mode);
            }
            catch (const CException& error)
            {
                CLOG("gui", CLog::kError, error.what());
            }
        });
    else if (name == "MirrorVertical")
        RegisterSlot<void()>(name, [this] { AsOneEdit([this] { FlipVertically(); }); });
    else if (name == "MirrorHorizontal")
        RegisterSlot<void()>(name, [this] { AsOneEdit([this] { FlipCurveHorizontally(); }); });
    else if (name == "SetCurrentPresetRelativeToPresetRootFolder")
        RegisterSlot<void(const std::string&)>(name, [this](const std::string& path) {
            if (!IsBound(kCurrentPresetPath))
                return;
            // A relative path is resolved below the root folder; JUCE takes an absolute one as it
            // is.
            const juce::File full = juce::File(Utf8ToJuce(mRootFolder))
                                        .getChildFile(Utf8ToJuce(path));
            const std::string text = full.getFullPathName().toStdString();
            GetPressEditScope().Edit(RoleId(kCurrentPresetPath),
                                     [this, &text] { SetParamValueFromText(RoleId(kCurrentPresetPath), text, true); });
        });
    else if (name == "SetCurveColor")
        RegisterSlot<void(const std::string&)>(name, [this](const std::string& colour) {
            if (!ReadSlotColour("SetCurveColor", colour, mCurveColour))
                return;
            // Existing segments hold a colour of their own and have to be told; those added later
            // get the new one in AdoptHandles.
            for (FunctionPoint& p : mPoints)
                p.mSegment->SetColour(mCurveColour);
            repaint();
        });
    else if (name == "SetPointColor" || name == "SetSpecificPointColor")
        RegisterSlot<void(const std::string&)>(name, [this, name, specific = name == "SetSpecificPointColor"](
                                                         const std::string& colour) {
            if (!ReadSlotColour(name, colour, specific ? mPointSpecificColour : mPointColour))
                return;
            // A mode refused by "SetFunctionMode" is kept without its roles: the colours are
            // re-derived all the same and the refusal is logged, not thrown into the message loop.
            try
            {
                // The sustain and loop start colours are copies taken by SetFunctionMode, so a new
                // colour reaches those points only when it runs again.
                SetFunctionMode(mFunctionMode);
            }
            catch (const CException& error)
            {
                CLOG("gui", CLog::kError, error.what());
            }
            RecolourPoints();
            repaint();
        });
    else if (name == "SetLoopColor")
        RegisterSlot<void(const std::string&)>(name, [this, repaintAll](const std::string& colour) {
            if (!ReadSlotColour("SetLoopColor", colour, mLoopColour))
                return;
            repaintAll();
        });
    else if (name == "SetPinColor")
        RegisterSlot<void(const std::string&)>(name, [this, repaintAll](const std::string& colour) {
            if (!ReadSlotColour("SetPinColor", colour, mPinColour))
                return;
            repaintAll();
        });
    else
        return SmartComponent::CreateSlot(name);
    return true;
}

bool FunctionEditor::CreateSignal(const std::string& name)
{
    if (name == "FunctionReset")
        return RegisterOwnedSignal(name, mResetSignal);
    return SmartComponent::CreateSignal(name);
}

// ---- the model --------------------------------------------------------------------------------

void FunctionEditor::UpdateViewFromModel(std::int32_t paramId)
{
    // Raised for the whole method, so that nothing called from here takes the change for a user's
    // edit.
    UpdatingScope updating(mUpdating);
    const auto& ids = GetRoleParamIds();
    const auto found = std::find(ids.begin(), ids.end(), paramId);
    // -1 stands for no parameter and could otherwise match the entry of a role that is not bound.
    if (paramId == -1 || found == ids.end())
        return;
    const int role = static_cast<int>(found - ids.begin());
    DeclarativeUI::IParameterController& controller = GetParameterControllerAt(role);
    const float value = controller.GetNormalizedValue();
    // Splits 0..1 into as many equal parts as there are choices. With the 15 default columns, 0.5
    // gives position 7, which is 8 columns; 1.0 gives 15 and is clamped to 14, which is 32
    // columns. An empty list counts as one column or row.
    auto choose = [value](const std::vector<std::uint8_t>& choices) -> std::uint8_t {
        if (choices.empty())
            return 1;
        const auto n = static_cast<int>(choices.size());
        return choices[static_cast<std::size_t>(std::clamp(static_cast<int>(value * static_cast<float>(n)), 0, n - 1))];
    };
    switch (role)
    {
    case kHorizontalGrid:
        mGridColumnsShown = choose(mColumnChoices);
        mPoints.mGridColumns = mGridColumnsShown;
        repaint();
        break;
    case kVerticalGrid:
        mGridRowsShown = choose(mRowChoices);
        mPoints.mGridRows = mGridRowsShown;
        repaint();
        break;
    case kSnapToGrid:
        mPoints.mSnap = value >= 0.5f;
        break;
    case kTensionMode:
        mPoints.mTensionMode = value > 0.5f;
        // The tension mode plays a part in where the handles lie, so they are all placed again.
        for (std::size_t i = 0; i < mPoints.size(); ++i)
            mPoints.PlaceSegmentHandle(static_cast<std::uint32_t>(i));
        mDirty = true;
        break;
    case kFeedbackPhase:
    case kFeedbackNextSegment:
        // A change of either role reads both, so that the phase is drawn with the segment it
        // belongs to. A role that is not bound counts as 0.
        mFeedbackPhase = IsBound(kFeedbackPhase) ? GetParameterControllerAt(kFeedbackPhase).GetNormalizedValue() : 0.0f;
        mNextSegment = IsBound(kFeedbackNextSegment) ? GetParameterControllerAt(kFeedbackNextSegment).GetItemIndex() : 0;
        TriggerOpenGLRepaint();
        break;
    case kFeedbackPhaseAdditional:
    case kFeedbackNextSegmentAdditional:
        if (!mStereoFeedback)
            break;
        mFeedbackPhaseAdditional = GetParameterControllerAt(kFeedbackPhaseAdditional).GetNormalizedValue();
        mNextSegmentAdditional = GetParameterControllerAt(kFeedbackNextSegmentAdditional).GetItemIndex();
        TriggerOpenGLRepaint();
        break;
    case kBipolar:
        mBipolar = value >= 0.5f;
        repaint();
        break;
    case kSustainPoint:
    case kLoopStartPoint:
        ReadLoopIndex(role);
        break;
    case kDrawMode:
        mDrawMode = controller.GetItemIndex();
        setMouseCursor(mDrawMode != 0 ? mDrawCursor : juce::MouseCursor(juce::MouseCursor::NormalCursor));
        break;
    default:
        break;
    }
}

// ---- the data-parameter editor ----------------------------------------------------------------

std::unique_ptr<ParamDataFunctionEditor> ParamDataFunctionEditor::Create(const XmlNode* element,
                                                                         const std::string& name, SShared& shared)
{
    return std::make_unique<ParamDataFunctionEditor>(element, name, shared);
}

ParamDataFunctionEditor::ParamDataFunctionEditor(const XmlNode* element, const std::string& name, SShared& shared)
    : FunctionEditor(element, name, shared)
{
    // Checked once here, because PointsChanged and UpdateViewFromModel use the controller without
    // asking. The binding is tested first, so the controller is not fetched for an unbound role.
    if (!IsBound(kFunctionData) || !GetParameterControllerAt(kFunctionData).IsData())
        throw CException("[FunctionEditor] " + name + ": function-data must be bound to a data parameter",
                         kFunctionEditorSource, __LINE__);
}

void ParamDataFunctionEditor::PointsChanged()
{
    // The points are being filled from the model, and writing now would send a half-loaded curve
    // back to it.
    if (IsUpdating())
        return;
    const int size = GetParameterControllerAt(kFunctionData).GetDataSize();
    // Kept before the write, so that UpdateViewFromModel can recognise the value when the
    // parameter reports it back, even from within the write. A negative size is taken as 0.
    mWritten = EncodeFunctionBlob(GetPoints().Values(), static_cast<std::size_t>(std::max(0, size)));
    const std::int32_t id = RoleId(kFunctionData);
    // A repair made while answering the model is not a user's gesture, so it is written plainly;
    // during a held press it goes through the edit scope like other edits.
    if (mAnsweringModel && !GetPressEditScope().IsPressHeld())
        SetParamData(id, mWritten, false);
    else
        GetPressEditScope().Edit(id, [this, id] { SetParamData(id, mWritten, false); });
}

void ParamDataFunctionEditor::UpdateViewFromModel(std::int32_t paramId)
{
    if (paramId == -1 || paramId != RoleId(kFunctionData))
    {
        FunctionEditor::UpdateViewFromModel(paramId);
        return;
    }
    // Restored on every way out, including the early returns below.
    const juce::ScopedValueSetter<bool> answering(mAnsweringModel, true);
    const std::span<const std::uint8_t> data = GetParameterControllerAt(kFunctionData).GetDataView();
    // The lengths are compared too. Without this test each write during a drag would rebuild the
    // curve and destroy the handle under the mouse.
    if (!mWritten.empty() && std::equal(data.begin(), data.end(), mWritten.begin(), mWritten.end()))
        return; // our own write coming back: the points already are what it holds
    std::string problem;
    const auto points = DecodeFunctionBlob(data, problem);
    // Logged only: the points that could be read are still used.
    if (!problem.empty())
        CLOG("gui", CLog::kError, "[FunctionEditor] " + getName().toStdString() + ": " + problem);
    // A value too short to hold a count leaves the curve on screen as it was.
    if (!points)
        return;
    // Raised before Reset, which would otherwise write an empty curve and set both loop parameters
    // to 0.
    SetUpdating(true);
    Reset(false);
    ClearSelection();
    if (!points->empty())
    {
        AdoptHandles(GetPoints().LoadPoints(*points, this, this), false);
        RecolourPoints();
    }
    else
    {
        Reset(true);
        // Lowered for this one call, because PointsChanged does nothing while it is set. The
        // default points were put in with the flag up, so they left the loop parameters alone.
        SetUpdating(false);
        PointsChanged(); // an empty curve is repaired and written back
        SetUpdating(true);
    }
    GetPoints().UpdateClosingSegment();
    // Read again now that the points exist: indices that arrived before the curve could neither
    // place a pin nor colour a point.
    ReadLoopIndex(kSustainPoint);
    ReadLoopIndex(kLoopStartPoint);
    SetDirty();
    SetUpdating(false);
    // The curve now comes from the model, so the last own write must no longer match. If the
    // editor wrote A, the model then sent B and later A again, a kept A would be mistaken for an
    // echo and B would stay on screen.
    mWritten.clear();
}

// ---- the row ----------------------------------------------------------------------------------

namespace
{
// release() gives up ownership, so whoever calls the creator has to take the component over. The
// flag parameter is not used.
DeclarativeUI::SmartComponent* CreateParamDataFunctionEditor(DeclarativeUI::UIBuilder& builder, const XmlNode* element,
                                                             const std::string& title, bool&)
{
    return ParamDataFunctionEditor::Create(element, title, builder.GetShared()).release();
}

DeclarativeUI::SmartComponent* CreateADSREnvelope(DeclarativeUI::UIBuilder& builder, const XmlNode* element,
                                                  const std::string& title, bool&)
{
    return ADSREnvelope::Create(element, title, builder.GetShared()).release();
}
} // namespace

// Has to run on a builder before it meets either of these two element names.
void AddFunctionEditorWidgetCreators(DeclarativeUI::UIBuilder& builder)
{
    builder.AddWidgetCreators({{"paramdata-functioneditor", &CreateParamDataFunctionEditor},
                               {"adsrenvelope", &CreateADSREnvelope}});
}

} // namespace Corvane::JuceCorvaneLib
