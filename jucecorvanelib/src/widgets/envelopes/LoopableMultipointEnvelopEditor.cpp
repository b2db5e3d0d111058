#include "jucecorvanelib/src/widgets/envelopes/LoopableMultipointEnvelopEditor.h"

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"

#include "basictools/log/CLog.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Corvane::JuceCorvaneLib
{

LoopableMultipointEnvelopEditor::LoopableMultipointEnvelopEditor(const std::string& name,
                                                                 DeclarativeUI::IParameterControllerGenerator* generator,
                                                                 const std::vector<std::int32_t>& ids)
    : BasicMultiPointEnvelopEditor(name, generator, ids),
      mStartPin(std::make_unique<LooperPin>(name + "StartPin", 0, this)),
      mEndPin(std::make_unique<LooperPin>(name + "EndPin", 1, this))
{
}

LoopableMultipointEnvelopEditor::~LoopableMultipointEnvelopEditor()
{
    removeChildComponent(mStartPin.get());
    removeChildComponent(mEndPin.get());
}

void LoopableMultipointEnvelopEditor::SetAttributes(const std::vector<std::string>& names, const XmlNode* element,
                                                    DeclarativeUI::SShared& shared)
{
    BasicMultiPointEnvelopEditor::SetAttributes(names, element, shared);
    for (std::size_t p = 0; p < names.size(); ++p)
    {
        const std::string& name = names[p];
        if (name.find("Sustain Point") != std::string::npos)
            mSustainParam = static_cast<int>(p);
        else if (name.find("Loop Start") != std::string::npos)
            mLoopStartParam = static_cast<int>(p);
        else if (name.find("Display Sust Point") != std::string::npos)
            mDisplayParam = static_cast<int>(p);
    }
    mLoop.ReadLooperPinAttributes(element, shared);
}

// ---- rules ------------------------------------------------------------------------------------

int LoopableMultipointEnvelopEditor::LastAllowedLoopEnd() const
{
    const int last = mPointCount - 1;
    return mLoop.mLoopOnLastPoint ? last : last - 1;
}

bool LoopableMultipointEnvelopEditor::LoopEndAllowed(int index) const
{
    return index <= LastAllowedLoopEnd();
}

void LoopableMultipointEnvelopEditor::WriteLoopStart()
{
    WriteAt(mLoopStartParam, DeclarativeUI::StepIndexToNormalized(mLoopStart, mMaxPoints));
}

void LoopableMultipointEnvelopEditor::WriteSustain(int index)
{
    WriteAt(mSustainParam, DeclarativeUI::StepIndexToNormalized(index, mMaxPoints));
}

// ---- pins -------------------------------------------------------------------------------------

void LoopableMultipointEnvelopEditor::PositionPin(LooperPin& pin)
{
    const bool start = &pin == mStartPin.get();
    const int centre = CentreX(start ? mLoopStart : mLoopEnd);
    pin.setTopLeftPosition(start ? centre : centre - pin.getWidth(), 0);
    repaint();
}

void LoopableMultipointEnvelopEditor::PositionPins()
{
    PositionPin(*mStartPin);
    PositionPin(*mEndPin);
}

void LoopableMultipointEnvelopEditor::EnablePin(LooperPin& pin, bool on)
{
    if (on)
        pin.toFront(false);
    else
        pin.toBack();
    pin.setVisible(on);
    pin.setEnabled(on);
    pin.setInterceptsMouseClicks(on, on);
}

void LoopableMultipointEnvelopEditor::SetUseImage(int point, bool on)
{
    DraggablePoint* handle = GetPoint(point);
    if (handle == nullptr || handle->GetStyle().mUseImage == on)
        return;
    PointStyle style = handle->GetStyle();
    style.mUseImage = on;
    handle->ApplyStyle(style);
}

void LoopableMultipointEnvelopEditor::UpdateAfterChildrenLoading()
{
    BasicMultiPointEnvelopEditor::UpdateAfterChildrenLoading();
    for (auto& point : mPoints)
        if (point->GetStyle().mMainColour.getARGB() == PointStyle::kUseMainColour)
        {
            PointStyle style = point->GetStyle();
            style.mMainColour = mState3Colour;
            point->ApplyStyle(style);
        }
    const int side = static_cast<int>(static_cast<float>(getHeight()) * mLoop.mPinSize);
    for (LooperPin* pin : {mStartPin.get(), mEndPin.get()})
    {
        pin->setSize(side, side);
        addAndMakeVisible(pin);
        pin->toFront(false);
    }
    for (const int index : {mDisplayParam, mSustainParam, mLoopStartParam})
        if (const std::int32_t id = IdAt(index); id != kUnboundId)
            UpdateViewFromModel(id);
}

void LoopableMultipointEnvelopEditor::UpdateChildrenBounds()
{
    BasicMultiPointEnvelopEditor::UpdateChildrenBounds();
    const int side = static_cast<int>(static_cast<float>(getHeight()) * mLoop.mPinSize);
    mStartPin->setSize(side, side);
    mEndPin->setSize(side, side);
    PositionPins();
    repaint();
}

void LoopableMultipointEnvelopEditor::PinPressed(int pinIndex)
{
    if (mDraggedPin != -1)
        return;
    mDraggedPin = pinIndex;
    BeginUserEdit();
}

int LoopableMultipointEnvelopEditor::PinReleased(int pinIndex)
{
    const int previous = mDraggedPin;
    if (mDraggedPin == pinIndex)
    {
        mDraggedPin = -1;
        EndUserEdit();
    }
    return previous;
}

void LoopableMultipointEnvelopEditor::PinDragged(int pinIndex, int x, int)
{
    if (pinIndex != mDraggedPin || mPointCount < 1)
        return;
    int nearest = 0;
    int best = std::numeric_limits<int>::max();
    for (int i = 0; i < mPointCount; ++i)
        if (const int distance = std::abs(CentreX(i) - x); distance < best)
        {
            best = distance;
            nearest = i;
        }
    const bool start = pinIndex == 0;
    if (nearest == (start ? mLoopStart : mLoopEnd))
        return;
    const int empty = mLoop.mSupportEmptyLoop ? 0 : 1;
    if (start)
    {
        mLoopStart = std::min(nearest, mLoopEnd - empty);
        WriteLoopStart();
        PositionPin(*mStartPin);
    }
    else
    {
        mLoopEnd = std::min(std::max(nearest, mLoopStart + empty), LastAllowedLoopEnd());
        WriteSustain(mLoopEnd);
        PositionPin(*mEndPin);
    }
    repaint();
}

// ---- following the model ----------------------------------------------------------------------

void LoopableMultipointEnvelopEditor::UpdateViewFromModel(std::int32_t paramId)
{
    if (mOwnWrites > 0 || paramId == kUnboundId)
        return;
    const juce::ScopedValueSetter<bool> answering(mAnsweringModel, true);
    const int p = GetParamIdxFromId(paramId);
    if (p >= 0 && p == mSustainParam)
    {
        LoopEndChanged();
        return;
    }
    if (p >= 0 && p == mLoopStartParam)
    {
        if (IdAt(mSustainParam) != kUnboundId)
            mLoopEnd = StepAt(mSustainParam);
        const int s = StepAt(p);
        if (s == mLoopStart)
            return;
        const bool allowed = LoopEndAllowed(mLoopEnd);
        const bool ordered = s < mLoopEnd || (s <= mLoopEnd && mLoop.mSupportEmptyLoop);
        if (ordered && allowed)
            mLoopStart = s;
        else if (allowed)
        {
            mLoopStart = s;
            mLoopEnd = mLoop.mSupportEmptyLoop ? s : s + 1;
            WriteSustain(mLoopEnd);
            PositionPin(*mEndPin);
        }
        else
        {
            mLoopStart = std::max(mLoop.mSupportEmptyLoop ? mLoopEnd : mLoopEnd - 1, 0);
            WriteLoopStart();
        }
        PositionPin(*mStartPin);
        repaint();
        return;
    }
    if (p >= 0 && p == mDisplayParam)
    {
        SetLoopDisplay(ValueAt(p) > 0.0f);
        return;
    }
    BasicMultiPointEnvelopEditor::UpdateViewFromModel(paramId);
}

void LoopableMultipointEnvelopEditor::LoopEndChanged()
{
    if (IdAt(mLoopStartParam) != kUnboundId)
        mLoopStart = StepAt(mLoopStartParam);
    const int e = StepAt(mSustainParam);
    const int last = mPointCount - 1;
    if (!mLoopDisplay)
    {
        if (!mLoop.mLoopOnLastPoint && e == last)
            SetLoopEnd(e - 1, true);
        else
            SetLoopEnd(e, false);
        return;
    }
    if (e == mLoopEnd)
        return;
    if (mLoopStart >= e)
    {
        if (mLoopStart == 0 && !mLoop.mSupportEmptyLoop)
        {
            mLoopEnd = 1;
            WriteSustain(mLoopEnd);
        }
        else
        {
            // A sustain point at 0 would put the loop start before the first point: it stays on
            // the first point, and the loop end keeps its minimum of 1.
            mLoopEnd = std::max(e, 1);
            mLoopStart = std::max(mLoop.mSupportEmptyLoop ? e : e - 1, 0);
            if (mLoopEnd != e)
                WriteSustain(mLoopEnd);
            WriteLoopStart();
            PositionPin(*mStartPin);
        }
    }
    else if (!LoopEndAllowed(e))
    {
        mLoopEnd = LastAllowedLoopEnd();
        WriteSustain(mLoopEnd);
        CLOG("gui", CLog::kWarning, "[MSEG] Pt ", mLoopEnd);
    }
    else
        mLoopEnd = e;
    PositionPin(*mEndPin);
    repaint();
}

void LoopableMultipointEnvelopEditor::SetLoopEnd(int index, bool notify)
{
    if (index < 1 || !LoopEndAllowed(index))
        return;
    if (mLoopStart >= index && mLoopStart >= 1)
    {
        mLoopStart = index - 1;
        WriteLoopStart();
    }
    mLoopEnd = index;
    if (!mLoopDisplay)
        for (int i = 0; i < mPointCount; ++i)
            SetUseImage(i, i == mLoopEnd);
    if (notify)
        WriteSustain(mLoopEnd);
    repaint();
}

void LoopableMultipointEnvelopEditor::SetLoopDisplay(bool on)
{
    mLoopDisplay = on;
    const bool valid = mLoopEnd >= 0 && mLoopEnd < mPointCount;
    if (on)
    {
        if (mStatus == 3 && valid)
            SetUseImage(mLoopEnd, false);
        PositionPins();
        if (mStatus == 3)
            for (LooperPin* pin : {mStartPin.get(), mEndPin.get()})
                EnablePin(*pin, true);
    }
    else
    {
        if (mStatus == 3 && valid)
            SetUseImage(mLoopEnd, true);
        for (LooperPin* pin : {mStartPin.get(), mEndPin.get()})
            EnablePin(*pin, false);
    }
    repaint();
}

void LoopableMultipointEnvelopEditor::SetStatus(int status)
{
    BasicMultiPointEnvelopEditor::SetStatus(status);
    if (status == 3)
    {
        SetLoopDisplay(mLoopDisplay);
        SendLastPointPosition();
        return;
    }
    for (LooperPin* pin : {mStartPin.get(), mEndPin.get()})
    {
        pin->setEnabled(false);
        pin->setVisible(false);
        pin->setInterceptsMouseClicks(false, false);
    }
}

// ---- edits ------------------------------------------------------------------------------------

int LoopableMultipointEnvelopEditor::InsertPoint(int x, int y, float tensionBefore, float tensionAfter, bool notify)
{
    const int r = BasicMultiPointEnvelopEditor::InsertPoint(x, y, tensionBefore, tensionAfter, notify);
    const int last = mPointCount - 1;
    if (mWithLevel && mZeroLastY && isShowing() && notify && last >= 0)
    {
        mLevels[static_cast<std::size_t>(last)] = 0.0f;
        SendPointToParams(last);
        UpdatePointPosition(last);
    }
    if (DraggablePoint* point = GetPoint(last); point != nullptr &&
                                                point->GetStyle().mMainColour.getARGB() == PointStyle::kUseMainColour)
    {
        PointStyle style = point->GetStyle();
        style.mMainColour = mState3Colour;
        point->ApplyStyle(style);
    }
    SetEditable(mStatus == 3);
    if (r < 0 || !notify)
        return r;
    if (mLoopEnd >= r)
    {
        WriteSustain(mLoopEnd + 1);
        if (mLoopDisplay)
        {
            ++mLoopEnd;
            PositionPin(*mEndPin);
        }
        else
            SetLoopEnd(mLoopEnd + 1, false);
    }
    if (mLoopStart >= r)
    {
        ++mLoopStart;
        WriteLoopStart();
        PositionPin(*mStartPin);
    }
    return r;
}

void LoopableMultipointEnvelopEditor::RemovePoint(int index, bool notify)
{
    const int before = mPointCount;
    BasicMultiPointEnvelopEditor::RemovePoint(index, notify);
    if (index <= 0 || !notify || mPointCount == before)
        return;
    if (mLoopStart >= index)
    {
        --mLoopStart;
        WriteLoopStart();
        PositionPin(*mStartPin);
    }
    if (mLoopEnd < index)
        return;
    if (mLoopEnd != mLoopStart + 1)
    {
        WriteSustain(mLoopEnd - 1);
        if (mLoopDisplay)
        {
            --mLoopEnd;
            PositionPin(*mEndPin);
        }
        else
            SetLoopEnd(mLoopEnd - 1, false);
        return;
    }
    if (mLoopEnd >= mPointCount - 1)
    {
        if (mLoopDisplay)
        {
            const int oldStart = mLoopStart;
            mLoopEnd = oldStart;
            mLoopStart = std::max(oldStart - 1, 0);
            PositionPins();
            WriteSustain(mLoopEnd);
        }
        WriteLoopStart();
    }
}

void LoopableMultipointEnvelopEditor::SetPointCount(int count)
{
    if (count == mPointCount || mPointCount < 1)
    {
        if (mPointCount < 1)
            BasicMultiPointEnvelopEditor::SetPointCount(count);
        return;
    }
    count = std::clamp(count, std::max(mMinPoints, 1), mMaxPoints);
    if (count > mPointCount)
    {
        const DraggablePoint& last = *mPoints.back();
        const juce::Point<int> centre(last.getX() + last.getWidth() / 2, last.getY() + last.getHeight() / 2);
        while (mPointCount < count)
            if (InsertPoint(centre.x, centre.y, 0.5f, 0.5f, false) < 0)
                break;
        const int lastIndex = mPointCount - 1;
        mXValues[static_cast<std::size_t>(lastIndex)] = GetPointX(lastIndex);
        UpdatePointPosition(lastIndex);
        return;
    }
    for (int k = mPointCount - count; k > 0 && mPointCount > std::max(mMinPoints, 1); --k)
    {
        const auto last = static_cast<std::size_t>(mPointCount - 1);
        mLevels[last] = mLevels[last - 1];
        mXValues[last] = mXRelative ? (mUsingRates ? 1.0f : 0.0f) : mXValues[last - 1];
        BasicMultiPointEnvelopEditor::RemovePoint(mPointCount - 2, false);
    }
}

void LoopableMultipointEnvelopEditor::NotifyPointMoved(int index)
{
    if (index < 0 || index >= mPointCount)
        return;
    BasicMultiPointEnvelopEditor::NotifyPointMoved(index);
    if (index == mLoopStart)
        PositionPin(*mStartPin);
    if (index == mLoopEnd)
        PositionPin(*mEndPin);
}

void LoopableMultipointEnvelopEditor::PointDoubleClicked(DraggablePoint*, int index, const juce::MouseEvent&)
{
    if (mLoopDisplay)
        return;
    SetLoopEnd(index, true);
    repaint();
}

void LoopableMultipointEnvelopEditor::DrawOverChildren(juce::Graphics& g)
{
    if (!mLoopDisplay || !mStartPin->isVisible() || !mEndPin->isVisible())
        return;
    mLoop.DrawLoop(g, *mStartPin, *mEndPin, static_cast<float>(getHeight()), 0.0f);
}

} // namespace Corvane::JuceCorvaneLib
