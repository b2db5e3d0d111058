#include "jucecorvanelib/src/widgets/functioneditor/FunctionEditor.h"
#include "jucecorvanelib/src/widgets/functioneditor/ADSREnvelope.h"

#include "jucecorvanelib/src/DeclarativeUI/GLRenderState.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/graphics/GLHelpers.h"
#include "jucecorvanelib/src/widgets/files/CopyBlockComponent.h"
#include "jucecorvanelib/src/widgets/base/MenuRunner.h"
#include "jucecorvanelib/src/widgets/dialogs/IMissingSampleSource.h"
#include "jucecorvanelib/src/widgets/files/MiniFileBrowser.h"
#include "jucecorvanelib/src/widgets/functioneditor/FunctionDataBlob.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::ParamListInfo;
using DeclarativeUI::SShared;

namespace
{
const char* const kFeedbackTypes[] = {"smooth-scanner", "hard-scanner", "vertical-bar", "point"};

ParamListInfo WithRoles(ParamListInfo&& info)
{
    info.mRoleNames = FunctionEditor::RoleNames();
    return std::move(info);
}

/// A grid choice from a value name: its leading number, as the standard conversion reads it.
std::uint8_t GridChoice(const std::string& name, const std::string& editor)
{
    const char* text = name.c_str();
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text)
        THROW_CEXCEPTION("[FunctionEditor] " + editor + ": grid value name \"" + name + "\" is not a number");
    if (value < 1 || value > 255)
        THROW_CEXCEPTION("[FunctionEditor] " + editor + ": grid value name \"" + name + "\" outside 1..255");
    return static_cast<std::uint8_t>(value);
}

/// Keeps the editor's updating flag set for a scope and restores it after.
class UpdatingScope
{
public:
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
    const XmlNode* style = shared.GetStyleNode(element);
    const ConstantsTable& constants = shared.mDoubleConstants;
    mEdgeContinuity = GetOptionalBoolAttributeOrConstant("edge-continuity", element, style, mEdgeContinuity, constants);
    mResetValue = XMLUtils::GetFloatAttributeWithMax("reset-value", element, style, mResetValue, constants, 1.0f);
    mPointColour = GetOptionalColourAttribute("point-color", element, style, mPointColour, shared);
    mUnselectedFillColour =
        GetOptionalColourAttribute("unselected-fill-point-color", element, style, mUnselectedFillColour, shared);
    mSelectedFillColour = GetOptionalColourAttribute("selected-fill-point-color", element, style, mPointColour, shared);
    mPointSpecificColour =
        GetOptionalColourAttribute("point-specific-color", element, style, mPointSpecificColour, shared);
    mCurveColour = GetOptionalColourAttribute("curve-color", element, style, mCurveColour, shared);
    mGridColour = GetOptionalColourAttribute("grid-color", element, style, mGridColour, shared);
    mPointSize = XMLUtils::GetAttributeInt("point-size", element, style, mPointSize, constants, 1000);
    mPointBorderSize =
        XMLUtils::GetFloatAttributeWithMax("point-border-size", element, style, mPointBorderSize, constants, FLT_MAX);
    mSelectedPointRing =
        GetOptionalBoolAttributeOrConstant("selected-point-circle-around", element, style, mSelectedPointRing, constants);
    mSegmentHandleSize =
        XMLUtils::GetAttributeInt("segment-handle-size", element, style, mSegmentHandleSize, constants, 1000);
    mPointsLimit = std::max(1, XMLUtils::GetAttributeInt("points-limit", element, style, mPointsLimit, constants,
                                                         static_cast<int>(kFunctionBlobMaxPoints)));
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
            THROW_CEXCEPTION("[FunctionEditor] Unknown feedback type " + type);
        mFeedbackType = static_cast<int>(found - std::begin(kFeedbackTypes));
    }
    if (mFeedbackType == 3)
        mFeedbackPointSize =
            XMLUtils::GetAttributeInt("feedback-point-size", element, style, mFeedbackPointSize, constants, 1000);
    mIsSamplePath = GetOptionalBoolAttributeOrConstant("is-sample-path", element, style, mIsSamplePath, constants);
    mPresetFolder = shared.ReplaceConstants(GetStringAttributeOrDefault("preset-folder", element, style, ""));
    ReadLooperPinAttributes(element, shared);
}

// ---- construction -----------------------------------------------------------------------------

const std::vector<std::string>& FunctionEditor::RoleNames()
{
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
      FunctionEditorAttributes(element, shared)
{
    const float margin = static_cast<float>(mPointSize) / 2.0f;
    ScreenProperty::SetGeometry(static_cast<float>(getWidth()), static_cast<float>(getHeight()), margin);
    mPoints.SetGeometry(static_cast<float>(getWidth()), static_cast<float>(getHeight()), margin);
    mPoints.mPointSize = mPointSize;
    mPoints.mHandleSize = mSegmentHandleSize;
    mPoints.mLooped = mEdgeContinuity;
    mPoints.mMaxTension = mMaxTension;
    mColumnChoices = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 16, 24, 32};
    for (std::uint8_t r = 1; r <= 24; ++r)
        mRowChoices.push_back(r);
    mSustainColour = mPointColour;
    mLoopStartColour = mPointColour;

    ReadPointStyle(mPointStyle, element, shared);
    SetOpenGLRendered(true);
    mPointContainer = std::make_unique<OpenGLRenderedSmartComponent>("PtsContainer");
    mPointContainer->setInterceptsMouseClicks(false, true);
    addAndMakeVisible(*mPointContainer);
    setWantsKeyboardFocus(true);

    if (IsBound(kHorizontalGrid))
    {
        mColumnChoices.clear();
        for (const std::string& item : GetParameterControllerAt(kHorizontalGrid).GetItemNames())
            mColumnChoices.push_back(GridChoice(item, name));
    }
    if (IsBound(kVerticalGrid))
    {
        mRowChoices.clear();
        for (const std::string& item : GetParameterControllerAt(kVerticalGrid).GetItemNames())
            mRowChoices.push_back(GridChoice(item, name));
    }
    mBipolar = mResetValue == 0.5f;
    setMouseCursor(juce::MouseCursor::CrosshairCursor);
    if (mStereoFeedback)
        for (int role : {kFeedbackPhaseAdditional, kFeedbackNextSegmentAdditional})
            if (!IsBound(role))
                THROW_CEXCEPTION("Mandatory param " + RoleNames()[static_cast<std::size_t>(role)] + " not found ");
    mPins[0] = std::make_unique<LooperPin>(name + "StartPin", 0, this);
    mPins[1] = std::make_unique<LooperPin>(name + "EndPin", 1, this);
    // "is-sample-path": the shapes live below the samples root of the slot's samples manager
    // (as the mini file browser's sample folders do); otherwise, or without one, under the GUI's
    // resources.
    mRootFolder = mIsSamplePath && shared.mSampleSource != nullptr ? shared.mSampleSource->GetSamplesRootFolder()
                                                                   : shared.mResourcesFolder;
}

FunctionEditor::~FunctionEditor()
{
    // The handles go before the container they sit in.
    mSelectedPoints.clear();
    mSelectedSegments.clear();
    mDraggedPoint = nullptr;
    mPoints.clear();
}

template <class Action> void FunctionEditor::AsOneEdit(Action&& action)
{
    DeclarativeUI::PressEditScope& scope = GetPressEditScope();
    const bool held = scope.IsPressHeld();
    if (!held)
        scope.BeginPress();
    action();
    if (!held)
        scope.EndPress();
}

// ---- layout -----------------------------------------------------------------------------------

void FunctionEditor::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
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
    mDrawCursor = juce::MouseCursor(image, 0, 29);

    const int side = static_cast<int>((static_cast<float>(getHeight()) - 2.0f * m) * mPinSize);
    for (auto& pin : mPins)
    {
        pin->setSize(side, side);
        addChildComponent(*pin);
        pin->setVisible(mFunctionMode == 2);
        pin->toBack();
    }
    mPointContainer->setBounds(getLocalBounds());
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
    for (FunctionPoint& p : mPoints)
    {
        p.mPoint->setSize(pointSide, pointSide);
        p.SetValuePosition(p.mX, p.mY);
        p.mSegment->setSize(handleSide, handleSide);
    }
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

void FunctionEditor::PlacePins()
{
    const int m = static_cast<int>(mMargin);
    if (mLoopStartIndex < mPoints.size())
        mPins[0]->setTopLeftPosition(static_cast<int>(mPoints[mLoopStartIndex].mPixelX), m);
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
    const std::string& sustain = RoleNames()[kSustainPoint];
    const std::string& loopStart = RoleNames()[kLoopStartPoint];
    if (mode == 1 && !IsBound(kSustainPoint))
        THROW_CEXCEPTION("[FunctionEditor] Must declare parameter " + sustain + " to use the envelope mode");
    if (mode == 2 && (!IsBound(kSustainPoint) || !IsBound(kLoopStartPoint)))
        THROW_CEXCEPTION("[FunctionEditor] Must declare parameters " + sustain + " and " + loopStart +
                         " to use the loopable envelope mode");
    mFunctionMode = mode;
    mSustainColour = mode != 0 ? mPointSpecificColour : mPointColour;
    mLoopStartColour = mode == 2 ? mPointSpecificColour : mPointColour;
    RecolourPoints();
    for (auto& pin : mPins)
    {
        if (mode == 2)
            pin->OpenComponent();
        else
            pin->CloseComponent();
    }
    repaint();
}

juce::Colour FunctionEditor::IndexColour(std::uint32_t index) const
{
    if (index == mSustainIndex)
        return mSustainColour;
    if (index == mLoopStartIndex)
        return mLoopStartColour;
    return mPointColour;
}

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

void FunctionEditor::SetRing(DraggablePoint& point, bool on)
{
    PointStyle style = point.GetStyle();
    style.mRing = on && mSelectedPointRing;
    point.ApplyStyle(style);
}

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

void FunctionEditor::WriteIndex(int role, std::uint32_t index)
{
    const float value = mPointsLimit > 1 ? static_cast<float>(index) / static_cast<float>(mPointsLimit - 1) : 0.0f;
    GetPressEditScope().SetParamValue(RoleId(role), value, true);
}

void FunctionEditor::SetSustainIndex(std::uint32_t index)
{
    if (index >= static_cast<std::uint32_t>(mPointsLimit) || !IsBound(kSustainPoint))
        return;
    mSustainIndex = index;
    WriteIndex(kSustainPoint, index);
    PlacePins();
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
        SetSustainIndex(index);
    }
    else
        mLoopStartIndex = index;
    WriteIndex(kLoopStartPoint, mLoopStartIndex);
    PlacePins();
    RecolourPoints();
}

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
    for (const auto& [point, segment] : handles)
    {
        if (pointColour)
            SetMainColour(*point, mPointColour);
        segment->SetColour(mCurveColour);
        mPointContainer->addAndMakeVisible(point);
        mPointContainer->addChildComponent(segment);
        segment->setVisible(true);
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
        if (v == 0.0f && IsBound(kBipolar) && GetParameterControllerAt(kBipolar).GetNormalizedValue() > 0.5f)
            v = 0.5f;
        if (mMidiCurve)
            v = 0.0f;
        const float h = static_cast<float>(getHeight()) - 2.0f * mMargin;
        AddPointAt(mEdgeContinuity ? getWidth() / 2 : 0, static_cast<int>(h * (1.0f - v) + mMargin), false);
        if (!mEdgeContinuity)
        {
            const float last = mMidiCurve ? 1.0f : v;
            AddPointAt(getWidth(), static_cast<int>(h * (1.0f - last) + mMargin), false);
        }
    }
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
        mDraggedPoint = nullptr;
        return;
    }
    const auto handles = mPoints.InsertPointAtPixel(static_cast<float>(x), static_cast<float>(y), this, this,
                                                    noSnap || mUpdating);
    mDraggedPoint = handles.first;
    AdoptHandles({handles}, false);
    mDirty = true;
    if (mUpdating)
        return;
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
    if (!mEdgeContinuity && (i == 0 || i + 1 == mPoints.size()))
        return;
    FunctionPoint& point = mPoints[i];
    RemoveHandles(point);
    DraggablePoint* handle = point.mPoint.get();
    BendableSegment* segment = point.mSegment.get();
    std::erase(mSelectedPoints, handle);
    std::erase(mSelectedSegments, segment);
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
    const std::vector<DraggablePoint*> pending = mSelectedPoints;
    for (DraggablePoint* handle : pending)
    {
        // A reset on the way empties the selection and destroys the handles.
        if (!IsSelected(handle))
            continue;
        DeletePoint(handle->GetIndex());
        std::erase(mSelectedPoints, handle); // a refused point only leaves the selection
    }
    ClearSelection();
}

void FunctionEditor::DuplicateCurve()
{
    if (mPoints.size() > static_cast<std::size_t>(mPointsLimit / 2))
        return;
    AdoptHandles(mPoints.DuplicatePoints(this, this), true);
    PointsChanged();
    mDirty = true;
}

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
        UpdatingScope updating(mUpdating);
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
            const juce::File full = juce::File(juce::String::fromUTF8(mRootFolder.c_str()))
                                        .getChildFile(juce::String::fromUTF8(path.c_str()));
            const std::string text = full.getFullPathName().toStdString();
            GetPressEditScope().Edit(RoleId(kCurrentPresetPath),
                                     [this, &text] { SetParamValueFromText(RoleId(kCurrentPresetPath), text, true); });
        });
    else if (name == "SetCurveColor")
        RegisterSlot<void(const std::string&)>(name, [this](const std::string& colour) {
            mCurveColour = juce::Colour::fromString(juce::String::fromUTF8(colour.c_str()));
            for (FunctionPoint& p : mPoints)
                p.mSegment->SetColour(mCurveColour);
            repaint();
        });
    else if (name == "SetPointColor" || name == "SetSpecificPointColor")
        RegisterSlot<void(const std::string&)>(name, [this, specific = name == "SetSpecificPointColor"](
                                                         const std::string& colour) {
            (specific ? mPointSpecificColour : mPointColour) =
                juce::Colour::fromString(juce::String::fromUTF8(colour.c_str()));
            SetFunctionMode(mFunctionMode); // the current mode's roles are bound
            RecolourPoints();
            repaint();
        });
    else if (name == "SetLoopColor")
        RegisterSlot<void(const std::string&)>(name, [this, repaintAll](const std::string& colour) {
            mLoopColour = juce::Colour::fromString(juce::String::fromUTF8(colour.c_str()));
            repaintAll();
        });
    else if (name == "SetPinColor")
        RegisterSlot<void(const std::string&)>(name, [this, repaintAll](const std::string& colour) {
            mPinColour = juce::Colour::fromString(juce::String::fromUTF8(colour.c_str()));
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
    UpdatingScope updating(mUpdating);
    const auto& ids = GetRoleParamIds();
    const auto found = std::find(ids.begin(), ids.end(), paramId);
    if (paramId == -1 || found == ids.end())
        return;
    const int role = static_cast<int>(found - ids.begin());
    DeclarativeUI::IParameterController& controller = GetParameterControllerAt(role);
    const float value = controller.GetNormalizedValue();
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
        for (std::size_t i = 0; i < mPoints.size(); ++i)
            mPoints.PlaceSegmentHandle(static_cast<std::uint32_t>(i));
        mDirty = true;
        break;
    case kFeedbackPhase:
    case kFeedbackNextSegment:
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

// ---- background gestures ----------------------------------------------------------------------

void FunctionEditor::mouseDown(const juce::MouseEvent& event)
{
    SmartComponent::mouseDown(event);
    if (mBusy || event.mods.isCommandDown())
        return;
    if (event.mods.isRightButtonDown())
    {
        ShowBackgroundMenu();
        return;
    }
    if (!mSelectedPoints.empty() || !mSelectedSegments.empty())
    {
        ClearSelection();
        mDraggedPoint = nullptr;
        mBackgroundPress = true;
        return;
    }
    GetPressEditScope().BeginPress();
    if (mDrawMode != 0)
    {
        DrawWithTool(event);
        return;
    }
    AddPointAt(event.x, event.y, false);
    if (mDraggedPoint == nullptr)
        return;
    DraggablePoint& point = *mDraggedPoint;
    point.mouseDown(event);
    SetFill(point, IndexColour(static_cast<std::uint32_t>(point.GetIndex())));
    SetRing(point, true);
    mPoints.MovePoint(&point, static_cast<float>(event.x), static_cast<float>(event.y), false);
}

void FunctionEditor::mouseDrag(const juce::MouseEvent& event)
{
    SmartComponent::mouseDrag(event);
    if (event.mods.isRightButtonDown() || mBusy)
        return;
    if (event.mods.isCommandDown())
    {
        const juce::Point<int> start = event.mouseDownPosition.roundToInt();
        mRubberBand = juce::Rectangle<int>(start, event.getPosition());
        mSelectedPoints.clear();
        mSelectedSegments.clear();
        for (FunctionPoint& p : mPoints)
        {
            DraggablePoint& point = *p.mPoint;
            const juce::Point<int> centre(point.getX() + point.getWidth() / 2, point.getY() + point.getWidth() / 2);
            const bool inside = mRubberBand.contains(centre);
            if (inside)
                mSelectedPoints.push_back(&point);
            SetRing(point, inside);
            BendableSegment& segment = *p.mSegment;
            const bool segmentInside = mRubberBand.contains(segment.getBounds().getCentre());
            if (segmentInside)
                mSelectedSegments.push_back(&segment);
            segment.SetShowArrowsOnHoverOnly(!segmentInside);
            segment.repaint();
        }
        TriggerOpenGLRepaint();
        return;
    }
    if (mDrawMode != 0)
        DrawWithTool(event);
    else if (mDraggedPoint != nullptr)
        mDraggedPoint->mouseDrag(event);
}

void FunctionEditor::mouseUp(const juce::MouseEvent& event)
{
    SmartComponent::mouseUp(event);
    mBackgroundPress = false;
    if (mDraggedPoint != nullptr)
    {
        DraggablePoint& point = *mDraggedPoint;
        point.mouseUp(event);
        if (!point.isMouseOver())
            SetRing(point, IsSelected(&point));
        SetFill(point, mUnselectedFillColour);
    }
    mRubberBand = {};
    mStroke = false;
    GetPressEditScope().EndPress();
}

bool FunctionEditor::keyPressed(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    if ((code == juce::KeyPress::backspaceKey || code == juce::KeyPress::deleteKey) && !mSelectedPoints.empty())
    {
        AsOneEdit([this] { DeleteSelectedPoints(); });
        return true;
    }
    return false;
}

void FunctionEditor::ShowBackgroundMenu()
{
    juce::PopupMenu menu;
    if (mSelectedPoints.empty())
    {
        menu.addItem(kMenuReset, "Reset");
        menu.addItem(kMenuDuplicate, "Duplicate");
        menu.addItem(kMenuHorizontalFlip, "Horizontal Flip");
        menu.addItem(kMenuVerticalFlip, "Vertical Flip");
        if (mMiniFileBrowser != nullptr)
            menu.addItem(kMenuSaveAs, "Save as...");
        if (mCopyBlock != nullptr)
        {
            juce::PopupMenu targets;
            mCopyBlock->FillTargetMenu(targets, kMenuFirstCopyTarget);
            menu.addSubMenu("Copy to", targets);
        }
    }
    else
        menu.addItem(kMenuDeleteSelected, "Delete selected points");
    mBusy = true;
    MenuRunner::Show(menu, *this, [this](int item) {
        mBusy = false;
        BackgroundMenuChosen(item);
    });
}

void FunctionEditor::BackgroundMenuChosen(int item)
{
    AsOneEdit([this, item] {
        switch (item)
        {
        case kMenuReset:
            Reset(true);
            Emit(mResetSignal);
            break;
        case kMenuDuplicate:
            DuplicateCurve();
            break;
        case kMenuHorizontalFlip:
            FlipCurveHorizontally();
            break;
        case kMenuVerticalFlip:
            FlipVertically();
            break;
        case kMenuDeleteSelected:
            DeleteSelectedPoints();
            break;
        case kMenuSaveAs:
            if (mMiniFileBrowser != nullptr)
                mMiniFileBrowser->OpenSaveAsPopup(kCurveFileExtension);
            break;
        default:
            if (mCopyBlock != nullptr && item >= kMenuFirstCopyTarget)
                mCopyBlock->CopyToTarget(item - kMenuFirstCopyTarget);
            break;
        }
    });
}

void FunctionEditor::ShowPointMenu(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= mPoints.size())
        return;
    const auto i = static_cast<std::uint32_t>(index);
    juce::PopupMenu menu;
    if (IsSelected(mPoints[i].mPoint.get()))
        menu.addItem(kPointMenuDeleteSelected, "Delete selected points");
    else
    {
        if (mEdgeContinuity || (i != 0 && i + 1 != mPoints.size()))
            menu.addItem(kPointMenuDelete, "Delete point");
        if (mFunctionMode == 1)
            menu.addItem(kPointMenuSustain, "Set sustain");
        if (mFunctionMode == 2)
        {
            if (i <= mSustainIndex)
                menu.addItem(kPointMenuLoopStart, "Set loop start");
            if (i >= mLoopStartIndex)
                menu.addItem(kPointMenuSustain, "Set loop end");
        }
    }
    mBusy = true;
    MenuRunner::Show(menu, *this, [this, index](int item) {
        mBusy = false;
        PointMenuChosen(item, index);
    });
}

void FunctionEditor::PointMenuChosen(int item, int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= mPoints.size())
        return;
    AsOneEdit([this, item, index] {
        switch (item)
        {
        case kPointMenuSustain:
            SetSustainIndex(static_cast<std::uint32_t>(index));
            break;
        case kPointMenuLoopStart:
            SetLoopStartIndex(static_cast<std::uint32_t>(index));
            break;
        case kPointMenuDelete:
            DeletePoint(index);
            break;
        case kPointMenuDeleteSelected:
            DeleteSelectedPoints();
            break;
        default:
            break;
        }
    });
}

// ---- point gestures ---------------------------------------------------------------------------

bool FunctionEditor::SnapFromParameter() const
{
    return IsBound(kSnapToGrid) &&
           const_cast<FunctionEditor*>(this)->GetParameterControllerAt(kSnapToGrid).GetNormalizedValue() >= 0.5f;
}

void FunctionEditor::PointPressed(DraggablePoint* point, int index, juce::Point<int>, const juce::MouseEvent& event)
{
    if (mBusy || point == nullptr)
        return;
    if (event.mods.isRightButtonDown())
    {
        ShowPointMenu(index);
        return;
    }
    GetPressEditScope().BeginPress();
    SetMainColour(*point, IndexColour(static_cast<std::uint32_t>(index)));
    SetFill(*point, mSelectedFillColour);
    if (event.mods.isCommandDown())
    {
        if (IsSelected(point))
        {
            std::erase(mSelectedPoints, point);
            SetFill(*point, mUnselectedFillColour);
            SetRing(*point, false);
        }
        else
        {
            mSelectedPoints.push_back(point);
            SetRing(*point, true);
        }
    }
    else if (!IsSelected(point))
    {
        ClearSelection();
        SetFill(*point, mSelectedFillColour);
    }
    for (DraggablePoint* selected : mSelectedPoints)
    {
        selected->SetDragOrigin({selected->getX() + selected->getWidth() / 2, selected->getY() + selected->getWidth() / 2});
        SetFill(*selected, mSelectedFillColour);
    }
}

void FunctionEditor::PointDragged(DraggablePoint* point, int index, juce::Point<int> centre,
                                  const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown() || mBusy || point == nullptr)
        return;
    mPoints.mSnap = IsBound(kSnapToGrid) && (SnapFromParameter() != event.mods.isShiftDown());
    mPoints.MovePoint(point, static_cast<float>(centre.x), static_cast<float>(centre.y), event.mods.isCommandDown());
    if (mGroupDrag)
        return; // the pressed point writes once for the whole group
    mGroupDrag = true;
    for (DraggablePoint* selected : std::vector<DraggablePoint*>(mSelectedPoints))
        if (selected != point)
            selected->mouseDrag(event);
    mGroupDrag = false;
    const auto i = static_cast<std::uint32_t>(index);
    if (i == mLoopStartIndex || i == mSustainIndex)
        PlacePins();
    PointsChanged();
    mDirty = true;
    TriggerOpenGLRepaint();
}

void FunctionEditor::PointReleased(DraggablePoint* point, int, juce::Point<int>, const juce::MouseEvent&)
{
    for (DraggablePoint* selected : mSelectedPoints)
        SetFill(*selected, mUnselectedFillColour);
    if (point != nullptr)
        SetFill(*point, mUnselectedFillColour);
    mPoints.mSnap = SnapFromParameter();
    GetPressEditScope().EndPress();
}

void FunctionEditor::PointDoubleClicked(DraggablePoint* point, int index, const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown())
        return;
    const bool wasSelected = IsSelected(point);
    AsOneEdit([this, index] { DeletePoint(index); });
    if (!wasSelected)
        ClearSelection();
}

void FunctionEditor::PointEntered(DraggablePoint* point, int, const juce::MouseEvent&)
{
    if (point != nullptr)
        SetRing(*point, true);
}

void FunctionEditor::PointExited(DraggablePoint* point, int, const juce::MouseEvent&)
{
    if (point != nullptr && !IsSelected(point))
        SetRing(*point, false);
}

// ---- segment gestures -------------------------------------------------------------------------

int FunctionEditor::GetPointCentreY(int pointIndex)
{
    if (mPoints.empty())
        return 0;
    const auto n = static_cast<int>(mPoints.size());
    return static_cast<int>(mPoints[static_cast<std::size_t>((pointIndex % n + n) % n)].mPixelY);
}

void FunctionEditor::TensionReset(int segmentIndex)
{
    if (segmentIndex < 0 || static_cast<std::size_t>(segmentIndex) >= mPoints.size())
        return;
    FunctionPoint& p = mPoints[static_cast<std::size_t>(segmentIndex)];
    const float tension = p.mSegment->GetTension();
    p.mCurve = (p.mTensionRange + tension) * (0.5f / p.mTensionRange);
    p.mSegment->SetTension(tension);
}

void FunctionEditor::PlaceSegment(int segmentIndex)
{
    if (segmentIndex >= 0 && static_cast<std::size_t>(segmentIndex) < mPoints.size())
        mPoints.PlaceSegmentHandle(static_cast<std::uint32_t>(segmentIndex));
    if (!mBatch)
    {
        PointsChanged();
        mDirty = true;
        TriggerOpenGLRepaint();
    }
}

void FunctionEditor::SegmentPressed(BendableSegment* segment, int, juce::Point<int>, const juce::MouseEvent& event)
{
    if (segment == nullptr)
        return;
    GetPressEditScope().BeginPress();
    if (event.mods.isCommandDown())
    {
        if (IsSelected(segment))
        {
            std::erase(mSelectedSegments, segment);
            segment->SetShowArrowsOnHoverOnly(true);
        }
        else
        {
            mSelectedSegments.push_back(segment);
            segment->SetShowArrowsOnHoverOnly(false);
        }
        segment->repaint();
    }
    else if (!IsSelected(segment))
        ClearSelection();
    const auto distance = static_cast<float>(juce::roundToInt(event.position.y - event.mouseDownPosition.y));
    for (BendableSegment* selected : mSelectedSegments)
        selected->SetLastDragDistance(distance);
}

void FunctionEditor::SegmentDragged(BendableSegment* segment, int index, juce::Point<int>, const juce::MouseEvent& event)
{
    if (segment == nullptr)
        return;
    segment->DragTension(static_cast<float>(juce::roundToInt(event.position.y - event.mouseDownPosition.y)),
                         event.mods.isCommandDown() || event.mods.isRightButtonDown());
    if (!mGroupDrag)
    {
        mGroupDrag = true;
        const bool batch = mBatch;
        mBatch = true; // one write for the whole group, below
        for (BendableSegment* selected : std::vector<BendableSegment*>(mSelectedSegments))
            if (selected != segment)
                selected->mouseDrag(event);
        mBatch = batch;
        mGroupDrag = false;
    }
    TensionReset(index);
    PlaceSegment(index);
}

void FunctionEditor::SegmentReleased(BendableSegment*, int, juce::Point<int>, const juce::MouseEvent&)
{
    GetPressEditScope().EndPress();
}

// ---- pins -------------------------------------------------------------------------------------

void FunctionEditor::PinPressed(int pinIndex)
{
    if (mPressedPin == -1)
        mPressedPin = pinIndex;
    GetPressEditScope().BeginPress();
}

int FunctionEditor::PinReleased(int pinIndex)
{
    const int pressed = mPressedPin;
    if (mPressedPin == pinIndex)
        mPressedPin = -1;
    GetPressEditScope().EndPress();
    return pressed;
}

void FunctionEditor::PinDragged(int pinIndex, int x, int)
{
    if (pinIndex != mPressedPin || mPoints.empty())
        return;
    const auto px = static_cast<float>(x);
    auto at = std::find_if(mPoints.begin(), mPoints.end(), [px](const FunctionPoint& p) { return p.mPixelX >= px; });
    auto target = static_cast<int>(at == mPoints.end() ? mPoints.size() - 1 : static_cast<std::size_t>(at - mPoints.begin()));
    if (target > 0)
    {
        const FunctionPoint& later = mPoints[static_cast<std::size_t>(target)];
        const FunctionPoint& earlier = mPoints[static_cast<std::size_t>(target - 1)];
        // Half-way keeps the later point.
        if (std::abs(px - earlier.mPixelX) < std::abs(later.mPixelX - px))
            --target;
    }
    const auto count = static_cast<int>(mPoints.size());
    const int sustain = static_cast<int>(mSustainIndex);
    const int loopStart = static_cast<int>(mLoopStartIndex);
    if (pinIndex == 0)
    {
        if (target == loopStart)
            return;
        const int highest = mSupportEmptyLoop ? sustain : sustain - 1;
        SetLoopStartIndex(static_cast<std::uint32_t>(std::max(0, std::min(target, highest))));
    }
    else
    {
        if (target == sustain)
            return;
        const int lowest = mSupportEmptyLoop ? loopStart : loopStart + 1;
        const int highest = mLoopOnLastPoint ? count - 1 : count - 2;
        SetSustainIndex(static_cast<std::uint32_t>(std::max(0, std::min(highest, std::max(target, lowest)))));
    }
    repaint();
}

// ---- the draw tool ----------------------------------------------------------------------------

void FunctionEditor::DrawWithTool(const juce::MouseEvent& event)
{
    if (mBackgroundPress || mDrawMode < 1 || mDrawMode > 3)
        return;
    const float w = static_cast<float>(getWidth()) - 2.0f * mMargin;
    const float h = static_cast<float>(getHeight()) - 2.0f * mMargin;
    if (w <= 0.0f || h <= 0.0f)
        return;
    const int columns = std::max<int>(1, mGridColumnsShown);
    const float u = std::clamp((static_cast<float>(event.x) - mMargin) / w, 0.0f, 1.0f);
    const int c = std::clamp(static_cast<int>(std::floor(static_cast<float>(columns) * u)), 0, columns - 1);
    const int shape = mDrawMode - 1;
    const float v = std::clamp(1.0f - (static_cast<float>(event.y) - mMargin) / h, 0.0f, 1.0f);
    const auto C = static_cast<float>(columns);
    if ((mStroke && c == mLastDrawColumn) || mPoints.size() + 4 > static_cast<std::size_t>(mPointsLimit))
    {
        mPoints.SetShapeLevel(static_cast<float>(c) / C, static_cast<float>(c + 1) / C, v, shape);
        PointsChanged();
        mDirty = true;
        TriggerOpenGLRepaint();
        return;
    }
    mBatch = true;
    int first = c;
    int last = c;
    if (mStroke && mLastDrawColumn >= 0)
    {
        if (c > mLastDrawColumn)
            first = mLastDrawColumn + 1;
        else
            last = mLastDrawColumn - 1;
    }
    for (int k = first; k <= last; ++k)
    {
        if (mPoints.size() + 4 > static_cast<std::size_t>(mPointsLimit))
            break;
        const float x0 = static_cast<float>(k) / C;
        const float x1 = static_cast<float>(k + 1) / C;
        const auto added = mPoints.InsertShape(x0, x1, v, shape, this, this);
        if (mPoints.size() == added.size())
        {
            // The curve was rebuilt from nothing: the old handles are gone.
            mSelectedPoints.clear();
            mSelectedSegments.clear();
        }
        AdoptHandles(added, true);
        if (!added.empty())
            mDraggedPoint = added.back().first;
        auto firstNew = static_cast<std::uint32_t>(INT_MAX);
        for (const auto& handles : added)
            firstNew = std::min(firstNew, static_cast<std::uint32_t>(handles.first->GetIndex()));
        const auto count = static_cast<std::uint32_t>(added.size());
        if (count > 0 && firstNew <= mSustainIndex)
            SetSustainIndex(mSustainIndex + count);
        if (count > 0 && firstNew <= mLoopStartIndex)
            SetLoopStartIndex(mLoopStartIndex + count);
        constexpr float kEdge = 1e-6f;
        for (int i = static_cast<int>(mPoints.size()) - 1; i >= 0; --i)
        {
            const float x = mPoints[static_cast<std::size_t>(i)].mX;
            if (x > x0 + kEdge && x < x1 - kEdge)
            {
                if (mDraggedPoint == mPoints[static_cast<std::size_t>(i)].mPoint.get())
                    mDraggedPoint = nullptr;
                DeletePoint(i);
            }
        }
        for (std::size_t i = 0; i < mPoints.size(); ++i)
            PlaceSegment(static_cast<int>(i));
    }
    mBatch = false;
    RecolourPoints();
    PointsChanged();
    mDirty = true;
    mLastDrawColumn = c;
    mStroke = true;
    TriggerOpenGLRepaint();
}

// ---- drawing ----------------------------------------------------------------------------------

float FunctionEditor::GridLineAlpha(int line, int columns)
{
    if (columns < 12)
        return 1.0f;
    if (columns == 12)
        return line % 3 == 0 ? 1.0f : 0.35f;
    if (columns == 16)
        return line % 4 == 0 ? 1.0f : 0.35f;
    if (columns == 32)
        return line % 8 == 0 ? 1.0f : (line % 4 == 0 ? 0.675f : 0.35f);
    return line % 8 == 0 ? 1.0f : 0.35f;
}

void FunctionEditor::DrawComponent(juce::Graphics& g)
{
    SmartComponent::DrawComponent(g);
    const float m = mMargin;
    const float e = static_cast<float>(getWidth()) - 2.0f * m;
    const float d = static_cast<float>(getHeight()) - 2.0f * m;
    const int columns = std::max<int>(1, mGridColumnsShown);
    const int rows = std::max<int>(1, mGridRowsShown);
    auto alphaOf = [this](float f) {
        return static_cast<juce::uint8>(std::min(255, juce::roundToInt(static_cast<float>(mGridColour.getAlpha()) * f)));
    };
    for (int i = 0; i <= columns; ++i)
    {
        g.setColour(mGridColour.withAlpha(alphaOf(GridLineAlpha(i, columns))));
        g.drawRect(m + static_cast<float>(i) * e / static_cast<float>(columns), m, 2.0f, d, 1.0f);
    }
    g.drawRect(m, m, e, 2.0f, 1.0f);
    g.drawRect(m, m + d, e, 2.0f, 1.0f);
    if (mBipolar)
        g.drawRect(m, m + d / 2.0f, e, 2.0f, 1.0f);
    g.setColour(mGridColour.withAlpha(alphaOf(0.35f)));
    for (int j = 1; j < rows; ++j)
        g.drawRect(m, m + static_cast<float>(j) * d / static_cast<float>(rows), e, 2.0f, 1.0f);
}

void FunctionEditor::DrawOverChildren(juce::Graphics& g)
{
    SmartComponent::DrawOverChildren(g);
    const float m = mMargin;
    if (mFunctionMode == 1)
    {
        g.setColour(mPinColour);
        const float x = static_cast<float>(mPins[1]->getX()) + m - std::max(mPinLineSize * 0.5f, 1.0f);
        g.drawLine(x, m, x, static_cast<float>(getHeight()) - m, mPinLineSize);
    }
    else if (mFunctionMode == 2)
    {
        const float height = std::trunc(static_cast<float>(getHeight()) - 2.0f * m);
        const float offset = std::trunc((2.0f * m - static_cast<float>(mPins[1]->getHeight())) * 0.5f);
        DrawLoop(g, *mPins[0], *mPins[1], height, offset);
    }
}

// ---- the tracer --------------------------------------------------------------------------------

namespace
{
constexpr const char* kTracerProgram = "common/FunctionTracer";
constexpr int kPolylinePadding = 128; // a whole batch of 64 points can always be read
} // namespace

void FunctionEditor::UpdatePolyline()
{
    if (!mDirty)
        return;
    mPoints.BuildPolyline(static_cast<float>(getWidth()), static_cast<float>(getHeight()), mMargin, mMaxTension,
                          mPolyline);
    mVertexCount = static_cast<int>(mPolyline.size() / 2);
    mPolyline.insert(mPolyline.end(), kPolylinePadding, 0.0f);
    mDirty = false;
}

std::optional<juce::Rectangle<float>> FunctionEditor::GetFeedbackMarker(bool main) const
{
    const float phase = main ? mFeedbackPhase : mFeedbackPhaseAdditional;
    const int k = main ? mNextSegment : mNextSegmentAdditional;
    const auto n = static_cast<int>(mPoints.size());
    if (k <= 0 || k > n)
        return std::nullopt;
    const FunctionPoint& start = mPoints[static_cast<std::size_t>(k - 1)];
    const float x0 = start.mPixelX;
    const float y0 = start.mPixelY;
    const float period = static_cast<float>(getWidth()) - 2.0f * mMargin;
    const float x1 = k == n ? period + mPoints.front().mPixelX : mPoints[static_cast<std::size_t>(k)].mPixelX;
    const float y1 = k == n ? mPoints.front().mPixelY : mPoints[static_cast<std::size_t>(k)].mPixelY;
    float x = (x1 - x0) * phase + x0;
    float y = y1;
    if (x0 != x1 && x != x1)
        y = x == x0 ? y0 : mPoints.CurveValue(x0, y0, x1, y1, x, mPoints.ClampedTension(start));
    if (x < mMargin)
        x += period;
    if (x > std::ceil(static_cast<float>(getWidth()) - mMargin))
        x -= period;
    const float s = GetScale() * static_cast<float>(mPointSize) * 0.5f;
    return juce::Rectangle<float>(x - s / 2.0f, y - s / 2.0f, s, s);
}

void FunctionEditor::SetShaderUniforms(juce::OpenGLShaderProgram& program)
{
    const float scale = GetScale();
    auto setColour = [&program](const char* name, juce::Colour c) {
        program.setUniform(name, c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue(), c.getFloatAlpha());
    };
    const float width = mFeedbackWidth >= 0.0f ? scale * mFeedbackWidth : static_cast<float>(getWidth()) * 0.1f;
    auto markerX = [this](bool main) {
        const auto marker = GetFeedbackMarker(main);
        return marker ? std::floor(marker->getCentreX()) : 0.0f;
    };
    const GLint feedback = mNextSegment > 0 ? 1 : 0;
    program.setUniform("time", mElapsedSeconds);
    program.setUniform("looped", static_cast<GLint>(mEdgeContinuity ? 1 : 0));
    program.setUniform("thickness", std::max(scale * 3.0f * 0.8f, 1.0f));
    program.setUniform("glow_size", scale * 10.0f * 0.6f);
    program.setUniform("fill_under_curve", static_cast<GLint>(1));
    program.setUniform("alpha_fill", static_cast<GLint>(1));
    program.setUniform("bipolar", static_cast<GLint>(mBipolar ? 1 : 0));
    setColour("color", mCurveColour);
    program.setUniform("curve_feedback", feedback);
    program.setUniform("fill_feedback", feedback);
    program.setUniform("feedback_width", std::max(width, 1.0f));
    program.setUniform("feedback_x0", markerX(true));
    program.setUniform("feedback_x1", mStereoFeedback ? markerX(false) : 0.0f);
    setColour("feedback_color", mFeedbackColour);
    program.setUniform("feedback_type", static_cast<GLint>(mFeedbackType == 3 ? 0 : mFeedbackType));
    program.setUniform("stereo", static_cast<GLint>(mStereoFeedback ? 1 : 0));
    program.setUniform("margin_bottom", scale * static_cast<float>(mPointSize) * 0.43f);
}

void FunctionEditor::AdvanceClock()
{
    // Wall time between frames, in whole microseconds.
    const std::int64_t now = mClock ? mClock()
                                    : std::chrono::duration_cast<std::chrono::nanoseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count();
    mElapsedSeconds += static_cast<float>((now - mLastFrame) / 1000) * 0.000001f;
    mLastFrame = now;
}

void FunctionEditor::RenderOpenGL()
{
    using namespace juce::gl;
    UpdatePolyline();
    if (mVertexCount < 1)
        return;
    DeclarativeUI::GLRenderState* state = GetRenderState();
    if (state == nullptr)
        return;
    const int w = getWidth();
    const int h = getHeight();
    state->UseShaderProgram(kTracerProgram);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, w, 0.0, h, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);

    AdvanceClock();

    if (juce::OpenGLShaderProgram* program = state->GetCurrentProgram())
        GLDrawSegmentsWithShader(mPolyline.data(), mVertexCount,
                                 static_cast<int>(std::ceil(GetScale() * 10.0f * 0.6f)), w, h,
                                 [this](juce::OpenGLShaderProgram& p) { SetShaderUniforms(p); }, *program);
    state->UseShaderProgram(DeclarativeUI::GLRenderState::kDefaultProgram);

    const auto fh = static_cast<float>(h);
    if (mRubberBand.getWidth() > 0 && mRubberBand.getHeight() > 0)
        GLFillRectangle({static_cast<float>(mRubberBand.getX()), fh - static_cast<float>(mRubberBand.getBottom()),
                         static_cast<float>(mRubberBand.getWidth()), static_cast<float>(mRubberBand.getHeight())},
                        juce::Colours::white.withAlpha(0.5f));
    if (mFeedbackType == 3)
    {
        const float r = GetScale() * static_cast<float>(mFeedbackPointSize) * 0.5f;
        for (bool main : {true, false})
        {
            if (!main && !mStereoFeedback)
                break;
            if (const auto marker = GetFeedbackMarker(main))
                BuildCirclePoints({marker->getCentreX(), fh - marker->getCentreY()}, r, r, mCurveColour);
        }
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
    if (!IsBound(kFunctionData) || !GetParameterControllerAt(kFunctionData).IsData())
        THROW_CEXCEPTION("[FunctionEditor] " + name + ": function-data must be bound to a data parameter");
}

void ParamDataFunctionEditor::PointsChanged()
{
    if (IsUpdating())
        return;
    const int size = GetParameterControllerAt(kFunctionData).GetDataSize();
    mWritten = EncodeFunctionBlob(GetPoints().Values(), static_cast<std::size_t>(std::max(0, size)));
    const std::int32_t id = RoleId(kFunctionData);
    GetPressEditScope().Edit(id, [this, id] { SetParamData(id, mWritten, false); });
}

void ParamDataFunctionEditor::UpdateViewFromModel(std::int32_t paramId)
{
    if (paramId == -1 || paramId != RoleId(kFunctionData))
    {
        FunctionEditor::UpdateViewFromModel(paramId);
        return;
    }
    const std::span<const std::uint8_t> data = GetParameterControllerAt(kFunctionData).GetDataView();
    if (!mWritten.empty() && std::equal(data.begin(), data.end(), mWritten.begin(), mWritten.end()))
        return; // our own write coming back: the points already are what it holds
    std::string problem;
    const auto points = DecodeFunctionBlob(data, problem);
    if (!problem.empty())
        CLOG("gui", CLog::kError, "[FunctionEditor] " + getName().toStdString() + ": " + problem);
    if (!points)
        return;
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
        SetUpdating(false);
        PointsChanged(); // an empty curve is repaired and written back
        SetUpdating(true);
    }
    GetPoints().UpdateClosingSegment();
    ReadLoopIndex(kSustainPoint);
    ReadLoopIndex(kLoopStartPoint);
    SetDirty();
    SetUpdating(false);
    mWritten.clear();
}

// ---- the row ----------------------------------------------------------------------------------

namespace
{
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

void AddFunctionEditorWidgetCreators(DeclarativeUI::UIBuilder& builder)
{
    builder.AddWidgetCreators({{"paramdata-functioneditor", &CreateParamDataFunctionEditor},
                               {"adsrenvelope", &CreateADSREnvelope}});
}

} // namespace Corvane::JuceCorvaneLib
