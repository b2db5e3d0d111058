#include "jucecorvanelib/src/widgets/actions/MouseBoundsScroll.h"

#include "jucecorvanelib/src/widgets/sampleviews/TimeRuler.h"
#include "jucecorvanelib/src/widgets/base/IMouseBoundsScrollComp.h"
#include "jucecorvanelib/src/widgets/points/DraggablePoint.h"

#include "jucecorvanelib/src/actions/ActionAttributes.h"

#include <algorithm>

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kScrollClass = "MouseBoundsScroll";
constexpr const char* kNotInterface = " is not a IMouseDragAutoComp ";

/// The stored drag addressed to `point`: the component it was first sent to may be gone since.
juce::MouseEvent ReplayOn(DraggablePoint& point, const juce::MouseEvent& e)
{
    return juce::MouseEvent(e.source, e.position, e.mods, e.pressure, e.orientation, e.rotation, e.tiltX, e.tiltY,
                            &point, &point, e.eventTime, e.mouseDownPosition, e.mouseDownTime, e.getNumberOfClicks(),
                            e.mouseWasDraggedSinceMouseDown());
}

DeclarativeUI::SmartComponent* FindBuilt(const DeclarativeUI::SShared& shared, const std::string& name)
{
    const auto it = shared.mComponents.find(name);
    return it == shared.mComponents.end() ? nullptr : it->second;
}
} // namespace

MouseBoundsScroll::MouseBoundsScroll(const std::string& title, DeclarativeUI::SmartComponent* editor, TimeRuler* ruler)
    : ISmartComponentListener(title), mRuler(ruler), mEditor(editor)
{
    if (editor == nullptr)
        ThrowActionError("Dragged Comp  is NULL ", kScrollClass, __LINE__);
    if (ruler == nullptr)
        ThrowActionError("TimeRuler is NULL " + title, kScrollClass, __LINE__);
    mScrollComp = dynamic_cast<IMouseBoundsScrollComp*>(editor);
    if (mScrollComp == nullptr)
    {
        const std::string name = editor->getName().toStdString();
        ThrowActionError(name.empty() ? std::string("Component dragged") + kNotInterface
                                      : "Dragged Comp " + name + kNotInterface, kScrollClass, __LINE__);
    }
    editor->AddListener(this);
}

// The listener base leaves the editor when it is still there.
MouseBoundsScroll::~MouseBoundsScroll()
{
    stopTimer();
}

MouseBoundsScroll* MouseBoundsScroll::Create(const XmlNode* element, const std::string& title,
                                             DeclarativeUI::SShared& shared)
{
    const ActionAttributes attributes(element, shared);
    const std::string editorName = attributes.Required("dragged-comp", kScrollClass, __LINE__);
    DeclarativeUI::SmartComponent* editor = FindBuilt(shared, editorName);
    if (editor == nullptr)
        ThrowActionError("Dragged Comp " + editorName + " not found for MouseBoundsScroll " + title, kScrollClass, __LINE__);
    if (dynamic_cast<IMouseBoundsScrollComp*>(editor) == nullptr)
        ThrowActionError("Dragged Comp " + editorName + kNotInterface, kScrollClass, __LINE__);
    const std::string rulerName = attributes.Required("time-ruler", kScrollClass, __LINE__);
    DeclarativeUI::SmartComponent* found = FindBuilt(shared, rulerName);
    if (found == nullptr)
        ThrowActionError("TimeRuler " + rulerName + " not found for MouseBoundsScroll " + title, kScrollClass, __LINE__);
    auto* ruler = dynamic_cast<TimeRuler*>(found);
    if (ruler == nullptr)
        ThrowActionError("TimerRuler " + rulerName + " is not a TimeRuler ", kScrollClass, __LINE__);
    return new MouseBoundsScroll(title, editor, ruler);
}

IMouseBoundsScrollComp* MouseBoundsScroll::LiveEditor() const
{
    return mEditor == nullptr || mRuler == nullptr ? nullptr : mScrollComp;
}

std::int32_t MouseBoundsScroll::ComputeScrollStep() const
{
    IMouseBoundsScrollComp* editor = LiveEditor();
    if (editor == nullptr)
        return 0;
    const int rulerX = mRuler->getX();
    const int rulerWidth = mRuler->getWidth();
    const int visible = mRuler->GetVisibleWidth();
    const DraggablePoint* point =
        editor->GetLastDragIndex() == -1 ? nullptr : editor->GetDraggedComponent(editor->GetLastDragIndex());
    const float half = point == nullptr ? 0.0f : point->GetPointDiameter() * 0.5f;
    const int p = editor->GetLastDragX() + rulerX;

    float delta = 0.0f;
    if (static_cast<float>(p) < half)
        delta = half - static_cast<float>(p);
    else if (static_cast<float>(p) > static_cast<float>(visible) - half)
        delta = static_cast<float>(visible) - half - static_cast<float>(p);
    auto step = static_cast<std::int32_t>(delta);
    // The ruler never scrolls past its start nor shows space beyond its end.
    if (rulerX + step > 0)
        step = -rulerX;
    else if (visible - step - rulerX > rulerWidth)
        step = visible - rulerWidth - rulerX;
    return step;
}

void MouseBoundsScroll::onSmartComponentMouseDrag(DeclarativeUI::SmartComponent*, const juce::MouseEvent&)
{
    if (LiveEditor() == nullptr)
        return;
    if (!mInTimerCallback)
        timerCallback();
    if (isTimerRunning() || LiveEditor() == nullptr)
        return;
    mScrollStep = ComputeScrollStep();
    startTimer(kPeriodMs);
}

void MouseBoundsScroll::onSmartComponentMouseUp(DeclarativeUI::SmartComponent*, const juce::MouseEvent&)
{
    stopTimer();
}

void MouseBoundsScroll::onSmartComponentDeleted(DeclarativeUI::SmartComponent* component)
{
    if (component != mEditor.getComponent())
        return;
    // The timer keeps its period; its ticks find no editor and do nothing.
    mEditor = nullptr;
    mScrollComp = nullptr;
}

void MouseBoundsScroll::timerCallback()
{
    IMouseBoundsScrollComp* editor = LiveEditor();
    if (editor == nullptr)
    {
        return; // nothing left to scroll
    }
    mInTimerCallback = true;
    const juce::MouseEvent* stored = editor->GetLastDragEvent();
    if (mScrollStep != 0 && editor->GetLastDragIndex() != -1 && stored != nullptr)
        if (DraggablePoint* point = editor->GetDraggedComponent(editor->GetLastDragIndex()))
        {
            // A copy: the replayed drag stores a new event in place of the one it came from.
            const juce::MouseEvent replay = ReplayOn(*point, *stored);
            point->ShiftDragOriginX(-mScrollStep);
            point->mouseDrag(replay);
        }
    // The replayed drag may have taken the editor or the ruler away.
    if (LiveEditor() != nullptr)
    {
        mScrollStep = ComputeScrollStep();
        if (mScrollStep != 0)
        {
            const int visible = mRuler->GetVisibleWidth();
            const int x = std::max(visible - mRuler->getWidth(), std::min(mRuler->getX() + mScrollStep, 0));
            mRuler->setBounds(x, mRuler->getY(), mRuler->getWidth(), mRuler->getHeight());
            mRuler->AddToScrollOffset(mScrollStep);
        }
    }
    mInTimerCallback = false;
}

} // namespace Corvane::JuceCorvaneLib
