// The function editor's gestures: the background's, the points', the segments', the pins' and
// the draw tool's.
#include "jucecorvanelib/src/widgets/functioneditor/FunctionEditor.h"
#include "jucecorvanelib/src/widgets/functioneditor/FunctionEditorShared.h"

#include "jucecorvanelib/src/widgets/base/MenuRunner.h"
#include "jucecorvanelib/src/widgets/files/CopyBlockComponent.h"
#include "jucecorvanelib/src/widgets/files/MiniFileBrowser.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Corvane::JuceCorvaneLib
{


void FunctionEditor::mouseDown(const juce::MouseEvent& event)
{
    SmartComponent::mouseDown(event);
    if (IgnoresBackgroundMouse() || mBusy || event.mods.isCommandDown())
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
    if (IgnoresBackgroundMouse() || event.mods.isRightButtonDown() || mBusy)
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
    if (IgnoresBackgroundMouse())
    {
        // A press begun while enabled still ends its gestures.
        GetPressEditScope().EndPress();
        return;
    }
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
    // A pin follows its point also when another point of the selection was pressed.
    const auto isPinPoint = [this](std::uint32_t i) { return i == mLoopStartIndex || i == mSustainIndex; };
    bool pins = isPinPoint(static_cast<std::uint32_t>(index));
    for (const DraggablePoint* selected : mSelectedPoints)
        pins = pins || isPinPoint(static_cast<std::uint32_t>(selected->GetIndex()));
    if (pins)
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

} // namespace Corvane::JuceCorvaneLib
