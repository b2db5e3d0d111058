/*
 * Lets one press sweep over the child widgets of a parent component. A click stores mDragValue,
 * then each drag looks for the widget under the pointer: a button takes the stored value as its
 * state, a slider gets a mouseDown passed on to it. Sliders entered on the way are collected, and
 * the release sends them a mouseUp, as JUCE sends its own only to the widget that was pressed.
 * mSwitched records that the sweep has left the pressed slider and holds until the release. The
 * handlers do nothing once mParent is null.
 */
#include "jucecorvanelib/src/widgets/actions/ClickAndDragSelector.h"

#include "jucecorvanelib/src/DeclarativeUI/UIBuilderUtils.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/actions/ActionAttributes.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"

#include <algorithm>
#include <memory>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::SmartComponent;

namespace
{
// Keeps one entry per widget, however often the pointer crosses it, so the release sends it a
// single mouseUp.
template <class T> void AppendOnce(std::vector<juce::Component::SafePointer<T>>& list, T* item)
{
    if (std::find(list.begin(), list.end(), item) == list.end())
        list.emplace_back(item);
}

bool IsVerticalProbe(int style)
{
    return style == Slider::kVerticalFader || style == Slider::kVerticalBar || style == Slider::kVerticalFaderAndBar ||
           style == Slider::kDraggableIcon;
}
} // namespace

ClickAndDragSelector::ClickAndDragSelector(const std::string& name, SmartComponent* parent)
    : ISmartComponentListener(name), mParent(parent)
{
}

ClickAndDragSelector* ClickAndDragSelector::Create(const XmlNode* element, const std::string& name,
                                                   DeclarativeUI::SShared& shared)
{
    const ActionAttributes attributes(element, shared);
    const auto found = shared.mComponents.find(attributes.Required("parent-name", "ClickAndDragSelector", __LINE__));
    const std::string written = attributes.RawText("parent-name");
    if (found == shared.mComponents.end() || found->second == nullptr)
        throw CException("Parentcomponent " + written + " not found for ClickAndDragSelector " + name,
                         "Corvane::JuceCorvaneLib::ClickAndDragSelector::Create", __LINE__);
    // The unique_ptr owns the selector until all children are added, because AddChild throws on a
    // child it can't use.
    auto selector = std::make_unique<ClickAndDragSelector>(name, found->second);
    DeclarativeUI::ExpandTemplateNodes(
        element, shared, "children", [&](const XmlNode* child) { selector->AddChild(child, shared); }, 0);
    return selector.release();
}

void ClickAndDragSelector::AddChild(const XmlNode* child, DeclarativeUI::SShared& shared)
{
    const std::string name = ActionAttributes(child, shared).Required("component", "ClickAndDragSelector", __LINE__);
    SmartComponent* component = mParent->GetChild(name, true);
    if (component == nullptr)
        throw CException("Child component " + name + " not found for ClickAndDragSelector " + GetListenerName(),
                         "Corvane::JuceCorvaneLib::ClickAndDragSelector::Create", __LINE__);
    // The click has to come on the press: it sets mDragValue, which the drags that follow already
    // need.
    if (!component->IsClickOnMouseDown())
        throw CException("Button " + name + " should be istrigonmousedown=\"1\" to be used on ClickAndDragSelector",
                         "Corvane::JuceCorvaneLib::ClickAndDragSelector::AddChild", __LINE__);
    // The pointer crosses the other widgets during the sweep instead of being held in place.
    if (auto* slider = dynamic_cast<Slider*>(component))
        slider->SetUnboundedDrag(false);
    else if (auto* islider = dynamic_cast<ISlider*>(component))
        islider->mUnboundedDrag = false;
    mChildren.push_back(component);
    component->AddListener(this);
}

void ClickAndDragSelector::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    if (mParent == nullptr)
        return;
    if (auto* button = dynamic_cast<Button*>(component))
    {
        mDragValue = button->GetToggleState() ? 1.0f : 0.0f;
        CLOG("gui", CLog::kDebug, "Click on button ", component->getName().toStdString(),
             " on the ClickAndDragSelector : ", mDragValue);
    }
    else if (auto* slider = dynamic_cast<Slider*>(component))
    {
        // An earlier sweep may have left these flags the other way round in DragSliders, so a new
        // press puts them back.
        slider->mDragSuspended = false;
        slider->mPressGuard = true;
        mDragValue = slider->QuantizeValue(slider->GetParameterController(-1).GetNormalizedValue());
        CLOG("gui", CLog::kDebug, "Click on slider ", component->getName().toStdString(),
             " on the ClickAndDragSelector : ", mDragValue);
    }
    else if (auto* islider = dynamic_cast<ISlider*>(component))
    {
        islider->mDragDisabled = false;
        const float value = islider->GetParameterController(-1).GetNormalizedValue();
        // A reversed slider stores the mirrored value: 0.2 becomes 0.8.
        mDragValue = islider->mReverse ? 1.0f - value : value;
        CLOG("gui", CLog::kDebug, "Click on slider ", component->getName().toStdString(),
             " on the ClickAndDragSelector : ", mDragValue);
    }
}

juce::Component* ClickAndDragSelector::Probe(const juce::MouseEvent& event, bool vertical, bool origin) const
{
    if (origin)
        return mParent->getComponentAt(0, 0);
    const juce::MouseEvent relative = event.getEventRelativeTo(mParent);
    // Follows the pointer along one axis and keeps the other at the press, so a sweep across a row
    // of vertical sliders goes on when the pointer leaves them above or below. Pressed at (50, 80)
    // with the pointer now at (120, 300), the vertical probe looks at (120, 80), the other at (50,
    // 300).
    const juce::Point<int> at = vertical ? juce::Point<int>(relative.getMouseDownX() + relative.getDistanceFromDragStartX(),
                                                            relative.getMouseDownY())
                                         : juce::Point<int>(relative.getMouseDownX(),
                                                            relative.getMouseDownY() + relative.getDistanceFromDragStartY());
    return mParent->getComponentAt(at);
}

void ClickAndDragSelector::onSmartComponentMouseDrag(SmartComponent* component, const juce::MouseEvent& event)
{
    if (mParent == nullptr || component == nullptr)
        return;
    // The event position is relative to the pressed widget, so that widget's place within mParent
    // is added, through its own parent in case it is nested. A pointer at (5, 10) in a widget at
    // (100, 20) of a panel at (30, 0) gives (135, 30).
    juce::Point<int> at = event.getPosition();
    if (juce::Component* parentOfPressed = component->getParentComponent())
        at += mParent->getLocalPoint(parentOfPressed, component->getPosition());
    else
        at += component->getPosition();
    auto* under = dynamic_cast<SmartComponent*>(mParent->getComponentAt(at));

    // The state is set only where it differs, so staying on a button doesn't set it again with
    // each drag event. Any value above 0 means on: a sweep begun on a slider at 0.3 switches the
    // buttons it crosses on.
    if (auto* button = dynamic_cast<Button*>(under); button != nullptr && button->GetToggleState() != (mDragValue > 0))
    {
        CLOG("gui", CLog::kInfo, "Drag on button ", component->getName().toStdString(), "->",
             under->getName().toStdString(), " on the ClickAndDragSelector : ", mDragValue);
        button->SetToggleState(mDragValue > 0);
    }
    // The pressed widget decides the kind of sweep: one begun on a Slider passes events only to
    // Slider targets, one begun on an ISlider only to ISlider targets.
    if (auto* slider = dynamic_cast<Slider*>(component))
        DragSliders(*slider, event, under);
    else if (auto* islider = dynamic_cast<ISlider*>(component))
        DragISliders(*islider, event, under);
}

void ClickAndDragSelector::DragSliders(Slider& pressed, const juce::MouseEvent& event, SmartComponent* under)
{
    Slider* target = dynamic_cast<Slider*>(under);
    // Shift holds the sweep on the current slider, even while the pointer is over another one.
    if (event.mods.isShiftDown())
    {
        if (mCurrentSlider != nullptr)
            target = mCurrentSlider.getComponent();
    }
    else if (target == nullptr)
    {
        const int style = pressed.GetStyle();
        const bool origin = style == Slider::kRotaryKnob || style == Slider::kDraggableText;
        target = dynamic_cast<Slider*>(Probe(event, IsVerticalProbe(style), origin));
        // With nothing found by the probe either, the last slider reached keeps receiving the
        // drag.
        if (target == nullptr)
            target = mCurrentSlider.getComponent();
    }
    if (target == nullptr)
        return;
    // JUCE keeps sending the drags to the pressed slider, so its own handling is suspended and it
    // is told by hand that the pointer has left.
    if (target != &pressed)
    {
        mSwitched = true;
        pressed.mDragSuspended = true;
        pressed.SetTooltipEnabled(false);
        pressed.mouseExit(event);
    }
    // Still true when the pointer comes back to the pressed slider, which then gets the passed-on
    // mouseDown like the others, since its own drag is suspended. The flags must be set before the
    // call.
    if (mSwitched)
    {
        target->mDragSuspended = true;
        target->mPressGuard = false;
        target->mouseDown(event);
    }
    // The pressed slider is left out because it gets its own mouseUp. The comparison needs the
    // previous current slider, so mCurrentSlider is updated last.
    if (target != &pressed && target != mCurrentSlider.getComponent())
        AppendOnce(mTouchedSliders, target);
    mCurrentSlider = target;
}

void ClickAndDragSelector::DragISliders(ISlider& pressed, const juce::MouseEvent& event, SmartComponent* under)
{
    ISlider* target = dynamic_cast<ISlider*>(under);
    if (event.mods.isShiftDown())
    {
        if (mCurrentISlider != nullptr)
            target = mCurrentISlider.getComponent();
    }
    else if (target == nullptr)
    {
        // Vertical sliders are swept sideways and horizontal ones up and down, hence the negation.
        target = dynamic_cast<ISlider*>(Probe(event, !pressed.IsHorizontal(), false));
        if (target == nullptr)
            target = mCurrentISlider.getComponent();
    }
    if (target == nullptr)
        return;
    if (target != &pressed)
    {
        mSwitched = true;
        pressed.mDragDisabled = true;
        pressed.SetTooltipEnabled(false);
        // The target's tooltip stays off for the rest of the sweep; the release turns it on again
        // for the collected sliders.
        target->SetTooltipEnabled(false);
        pressed.mouseExit(event);
    }
    if (mSwitched)
    {
        target->mouseDown(event);
        target->SetTooltipEnabled(false);
    }
    if (target != &pressed && target != mCurrentISlider.getComponent())
        AppendOnce(mTouchedISliders, target);
    mCurrentISlider = target;
}

void ClickAndDragSelector::onSmartComponentMouseUp(SmartComponent* component, const juce::MouseEvent& event)
{
    if (mParent == nullptr || mReleasing)
        return;
    // The children report to this listener, so a mouseUp sent below can come back here; the flag
    // stops that inner call from resetting the sweep halfway.
    mReleasing = true;
    // The exchange empties the member list before the first call, so nothing a mouseUp sets off
    // can change the list being walked. Sliders deleted during the sweep have become null and are
    // skipped.
    for (const Safe<Slider>& slider : std::exchange(mTouchedSliders, {}))
        if (slider != nullptr)
            slider->mouseUp(event);
    for (const Safe<ISlider>& slider : std::exchange(mTouchedISliders, {}))
        if (slider != nullptr)
        {
            slider->mouseUp(event);
            slider->SetTooltipEnabled(true);
        }
    mCurrentSlider = nullptr;
    mCurrentISlider = nullptr;
    mReleasing = false;
    mDragValue = -1.0f;
    mSwitched = false;
    // The pressed widget isn't in the lists, so its tooltip is restored separately.
    if (auto* view = dynamic_cast<DeclarativeUI::IViewControlled*>(component))
        view->SetTooltipEnabled(true);
}

void ClickAndDragSelector::onSmartComponentDeleted(SmartComponent*)
{
    // Whichever component is deleted, the selector ends: the click, drag and release handlers
    // return at once when mParent is null.
    mChildren.clear();
    mParent = nullptr;
}

} // namespace Corvane::JuceCorvaneLib
