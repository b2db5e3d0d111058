/*
 * Turns mouse events from registered components into tooltip text on one display, either a message
 * area or a bubble window. An entry, click or drag can make a component current; a refresh timer
 * then looks it up again on each tick and sends its text anew, so a value that changes under the
 * mouse stays up to date. Hiding stops that timer, clears or fades the display and drops the
 * current component. For parameter views on a controlled message area, enter, move, drag and exit
 * switch the controlled view directly and start no refresh. The bubble polls its own timer for the
 * fade.
 */
#include "jucecorvanelib/src/DeclarativeUI/TooltipManager.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"

#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

namespace
{
// The managers' log lines are filed under the tooltip source, whichever watched type they serve.
constexpr const char* kMissingComponentLogFile = "Tooltip";
} // namespace

// ---- the bubble ---------------------------------------------------------------------------------

Tooltip::Tooltip()
{
    setAlwaysOnTop(true);
    setComponentEffect(nullptr);
}

Tooltip::~Tooltip()
{
    stopTimer();
}

void Tooltip::ShowText(juce::Component* target, const std::string& text)
{
    const juce::String string = Utf8ToJuce(text);
    juce::AttributedString attributed;
    attributed.setJustification(juce::Justification::centred);
    // The layout draws every run in its own colour, so the text colour goes with the run.
    attributed.append(string, juce::Font(14.0f), findColour(juce::TooltipWindow::textColourId));
    // The layout must exist before setPosition(), because the bubble base class asks
    // getContentSize() for the size while it places itself. Without a target the bubble keeps its
    // earlier place.
    mLayout.createLayout(attributed, 256.0f);
    if (target != nullptr)
        setPosition(target);
    toFront(false);
    addToDesktop(juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowIgnoresKeyPresses);
    // An earlier fade leaves the component hidden, so each show restores both visibility and full
    // opacity.
    setVisible(true);
    setAlpha(1.0f);
    repaint();
}

void Tooltip::HideAfter(int delayMs)
{
    // A delay of 50 at counter 1000 gives an expiry of 1050. The poll looks every 77 ms, so a
    // timer started now begins the fade at about 1077. The value 0 is reserved for "no expiry".
    mExpiry = delayMs > 0 ? juce::Time::getMillisecondCounter() + static_cast<std::uint32_t>(delayMs) : 0u;
    if (!isTimerRunning())
        startTimer(kPollMs);
}

void Tooltip::getContentSize(int& width, int& height)
{
    // The 16 extra units leave a margin of about 8 on each side of the centred text: a layout
    // 100.7 wide is cut to 100 and gives 116.
    width = static_cast<int>(mLayout.getWidth()) + 16;
    height = static_cast<int>(mLayout.getHeight()) + 16;
}

void Tooltip::paintContent(juce::Graphics& g, int width, int height)
{
    mLayout.draw(g, juce::Rectangle<float>(static_cast<float>(width), static_cast<float>(height)));
}

void Tooltip::mouseDown(const juce::MouseEvent&)
{
    // With the expiry at 0 the poll goes on ticking without effect until HideAfter() sets a new
    // one.
    mExpiry = 0;
    if (!isTimerRunning())
        startTimer(kPollMs);
}

void Tooltip::timerCallback()
{
    if (mExpiry == 0 || juce::Time::getMillisecondCounter() <= mExpiry)
        return;
    // Stopping the poll first gives one fade per expiry; the next HideAfter() starts it again.
    stopTimer();
    mExpiry = 0;
    juce::Desktop::getInstance().getAnimator().fadeOut(this, kFadeMs);
}

// ---- the common manager -------------------------------------------------------------------------

template <class T>
TooltipManager<T>::TooltipManager(juce::Component* display)
    : ISmartComponentListener("Tooltip_Listener"), mDisplay(display)
{
}

template <class T>
TooltipManager<T>::~TooltipManager()
{
    // The display may already be gone here, as when a derived manager owned the bubble and its
    // members were destroyed first. The safe pointer then reads null and HideTooltip() touches no
    // display.
    HideTooltip(kHideDelayMs);
}

template <class T>
IMessageArea* TooltipManager<T>::GetMessageArea() const
{
    // IMessageArea is not a juce::Component, so this casts across to another base of the same
    // object. A deleted display reads as null and yields null.
    auto* area = dynamic_cast<IMessageArea*>(mDisplay.getComponent());
    return area == nullptr ? nullptr : &area->GetTarget();
}

template <class T>
Tooltip* TooltipManager<T>::GetBubble() const
{
    return dynamic_cast<Tooltip*>(mDisplay.getComponent());
}

template <class T>
T* TooltipManager<T>::Find(SmartComponent* component) const
{
    // Register() refuses null components, so a null key finds nothing here.
    const auto it = mComponents.find(component);
    return it == mComponents.end() ? nullptr : it->second;
}

template <class T>
void TooltipManager<T>::Register(SmartComponent* component, T* item)
{
    // emplace() leaves an existing entry alone: a second registration keeps the first item and
    // adds no second listener, which would deliver each event twice.
    if (component != nullptr && mComponents.emplace(component, item).second)
        component->AddListener(this);
}

template <class T>
void TooltipManager<T>::timerCallback()
{
    if (mCurrent != nullptr)
    {
        if (T* item = Find(mCurrent))
        {
            ShowTooltip(item);
        }
        else
        {
            CLOG_AT("gui", CLog::kError, kMissingComponentLogFile, __LINE__, "timerCallback", "Component ",
                    mCurrent->getName().toStdString(), " not found in map, should never happen");
        }
    }
    // This is reached with or without a current component, so the ticks go on until HideTooltip()
    // stops them.
    startTimer(kRefreshMs);
}

template <class T>
void TooltipManager<T>::HideTooltip(int delayMs)
{
    stopTimer();
    // The display is touched only if this manager has something showing, so a manager without a
    // current component does not wipe text that another one put on a shared display.
    if (mCurrent != nullptr)
    {
        if (IMessageArea* area = GetMessageArea())
            area->ClearMessage();
        else if (Tooltip* bubble = GetBubble())
            bubble->HideAfter(delayMs);
    }
    mCurrent = nullptr;
}

template <class T>
void TooltipManager<T>::ShowNow(SmartComponent* component)
{
    mCurrent = component;
    timerCallback();
}

template <class T>
void TooltipManager<T>::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    if (dynamic_cast<IHidesTooltipOnClick*>(component) == nullptr)
    {
        ShowNow(component);
        return;
    }
    HideTooltip(kHideDelayMs);
    if (juce::Component* display = GetDisplay())
    {
        // HideTooltip() alone would leave a bubble up until its fade, and a message area visible
        // but empty, so the display itself is hidden at once.
        display->setVisible(false);
        display->repaint();
    }
    mCurrent = nullptr;
}

template <class T>
void TooltipManager<T>::onSmartComponentDoubleClicked(SmartComponent* component, const juce::MouseEvent&)
{
    ShowNow(component);
}

template <class T>
void TooltipManager<T>::onSmartComponentMouseExit(SmartComponent*, const juce::MouseEvent&)
{
    HideTooltip(kHideDelayMs);
}

template <class T>
void TooltipManager<T>::onSmartComponentDeleted(SmartComponent* component)
{
    // Hiding comes before the erase and happens whichever component is current. It drops mCurrent
    // and stops the refresh, so no later tick uses the deleted pointer.
    HideTooltip(kHideDelayMs);
    mComponents.erase(component);
}

// The member templates are defined in this source file, so other sources can link against these
// two types only. AddComponent() has a definition just for IViewControlled, as the specialization
// below.
template class TooltipManager<IViewControlled>;
template class TooltipManager<SmartComponent>;

namespace
{

/// Restarts the target's show timer for `component`'s bubble.
void PrepareBubble(IMessageArea& target, SmartComponent* component)
{
    target.SetTooltipPending(true);
    target.PrepareTooltip(component);
    target.StopShowTimer();
    // A null component falls back to the default delay of 350 ms.
    target.RestartShowTimer(component != nullptr ? component->GetTooltipDelayMs() : IMessageArea::kDefaultShowDelayMs);
}

std::string JoinValueTexts(const std::vector<ParamInfoRow>& rows)
{
    // Value texts "A" and "B" give "A, B". The separator depends on the text so far, so a leading
    // empty value adds none: "" and "B" give "B".
    std::string joined;
    for (const ParamInfoRow& row : rows)
        joined += (joined.empty() ? "" : ", ") + row.mValueText;
    return joined;
}

} // namespace

// ---- parameter tooltips -------------------------------------------------------------------------

ParamTooltipManager::ParamTooltipManager(juce::Component* display) : TooltipManager<IViewControlled>(display) {}

template <>
void TooltipManager<IViewControlled>::AddComponent(SmartComponent* component, IViewControlled& widget,
                                                   ParamTooltipManager* manager,
                                                   const ParametersAttributes& attributes)
{
    if (manager == nullptr || !attributes.mTooltip || component == nullptr)
        return;
    // The popup setting has three states: 1 turns the widget's popup on, 2 leaves the widget's own
    // choice, and other values turn it off.
    if (attributes.mTooltipPopup != 2)
        widget.SetTooltipPopup(attributes.mTooltipPopup == 1);
    widget.SetTooltipDescription(attributes.mTooltipDescription);
    manager->Register(component, &widget);
}

IViewControlled* ParamTooltipManager::ViewOf(SmartComponent* component) const
{
    if (auto* view = dynamic_cast<IViewControlled*>(component))
        return view;
    return Find(component);
}

void ParamTooltipManager::ShowTooltip(IViewControlled* view)
{
    IMessageArea* target = GetMessageArea();
    if (target == nullptr)
        return;
    if (view == nullptr || !view->IsTooltipEnabled())
    {
        // onSmartComponentMouseExit() passes null on purpose to get this clearing.
        target->ClearMessage();
        return;
    }
    // An inactive popup holds back the message text as well as the bubble rows.
    if (!target->IsPopupActive())
        return;
    SmartComponent* owner = view->GetOwner();
    if (view->IsTooltipDescription())
    {
        // Mode 0 shows names alone, mode 1 takes the main rows, and mode 2 adds the main rows'
        // value texts in brackets. A row named "Cutoff" with value "440 Hz" reads "Cutoff" in mode
        // 0 and "Cutoff: 440 Hz" otherwise, unless the owner asks for names only.
        const int mode = target->GetShowDescription();
        if (mode == 1)
            view->FillMainParamInfoList(mMessageRows);
        else
            view->FillParamInfoList(mMessageRows);
        const bool namesOnly = mode == 0 || (owner != nullptr && owner->IsTooltipOnlyParamName());
        std::string text;
        for (const ParamInfoRow& row : mMessageRows)
        {
            text += text.empty() ? "" : ", ";
            text += row.mValueText.empty() || namesOnly ? row.mTooltipName : row.mTooltipName + ": " + row.mValueText;
        }
        if (mode == 2)
        {
            // The row buffer is reused, so the text above must be complete by now. With a main
            // value text "Filter" the result is "Cutoff: 440 Hz [Filter]", or just "Filter" on a
            // controlled area.
            view->FillMainParamInfoList(mMessageRows);
            const std::string descriptions = JoinValueTexts(mMessageRows);
            if (!descriptions.empty())
                text = target->IsControlled() ? descriptions : text + " [" + descriptions + "]";
        }
        target->SetMessageText(text);
    }
    if (view->IsTooltipPopup())
    {
        view->FillParamInfoList(mBubbleRows);
        target->ShowTooltipRows(mBubbleRows, owner != nullptr ? owner->GetTooltipContainer() : nullptr);
    }
}

void ParamTooltipManager::ShowControlledView(IMessageArea& target, SmartComponent* component)
{
    IViewControlled* view = ViewOf(component);
    // A component without an enabled view changes nothing: the previous view stays current and
    // controlled.
    if (view == nullptr || !view->IsTooltipEnabled())
        return;
    mCurrent = component;
    ShowTooltip(view);
    target.SetControlledView(view);
}

void ParamTooltipManager::onSmartComponentMouseEnter(SmartComponent* component, const juce::MouseEvent&)
{
    IMessageArea* target = GetMessageArea();
    if (target != nullptr && target->IsPopupActive())
    {
        IViewControlled* view = Find(component);
        // A component without a popup cancels the pending state, so that a bubble announced for
        // the previous component is not left waiting.
        if (view != nullptr && view->IsTooltipPopup())
            PrepareBubble(*target, component);
        else
            target->SetTooltipPending(false);
    }
    if (target == nullptr || !target->IsControlled())
        ShowNow(component);
    else
        ShowControlledView(*target, component);
}

void ParamTooltipManager::onSmartComponentMouseExit(SmartComponent* component, const juce::MouseEvent&)
{
    IMessageArea* target = GetMessageArea();
    if (target == nullptr || !target->IsControlled())
    {
        HideTooltip(kHideDelayMs);
        return;
    }
    IViewControlled* view = ViewOf(component);
    // An exit counts only for the current component. If B was entered before A's exit arrives,
    // mCurrent is B and the late exit must not clear B's text.
    if (component != mCurrent || view == nullptr || !view->IsTooltipEnabled())
        return;
    mCurrent = nullptr;
    ShowTooltip(nullptr);
    target->SetControlledView(nullptr);
}

void ParamTooltipManager::onSmartComponentMouseMove(SmartComponent* component, const juce::MouseEvent&)
{
    IMessageArea* target = GetMessageArea();
    // After an exit mCurrent is null, so moves do nothing until an entry or a drag makes a view
    // current again.
    if (target != nullptr && target->IsControlled() && mCurrent != nullptr)
        ShowControlledView(*target, component);
}

void ParamTooltipManager::onSmartComponentMouseDrag(SmartComponent* component, const juce::MouseEvent&)
{
    IMessageArea* target = GetMessageArea();
    if (target == nullptr)
        return;
    target->StopShowTimer();
    if (target->IsControlled())
        ShowControlledView(*target, component);
    else if (!isTimerRunning())
    {
        // The first text comes with the tick 50 ms later, not at once. While the refresh is
        // already running, a drag leaves the current component as it is.
        mCurrent = component;
        startTimer(kRefreshMs);
    }
}

// ---- text tooltips ------------------------------------------------------------------------------

TextTooltipManager::TextTooltipManager(juce::Component* display) : TooltipManager<SmartComponent>(display) {}

// The base is initialized before the member, so bubble.get() is read while the argument still owns
// the window. Swapping the roles would pass null as the display.
TextTooltipManager::TextTooltipManager(std::unique_ptr<Tooltip> bubble)
    : TooltipManager<SmartComponent>(bubble.get()), mOwnedBubble(std::move(bubble))
{
}

void TextTooltipManager::ShowTooltip(SmartComponent* component)
{
    if (component == nullptr)
        return;
    if (IMessageArea* target = GetMessageArea())
    {
        target->SetMessageText(component->GetTooltip());
        if (target->IsTextPopupActive())
        {
            // The free text goes into the value field and the name stays unset, so the popup shows
            // it through the same row type as a parameter.
            ParamInfoRow row;
            row.mValueText = component->GetTooltip();
            row.mColour = target->GetPopupTextColour();
            target->ShowTooltipRows({row}, component->GetTooltipContainer());
        }
    }
    else if (Tooltip* bubble = GetBubble())
        bubble->ShowText(mCurrent, component->GetTooltip());
}

void TextTooltipManager::onSmartComponentMouseEnter(SmartComponent* component, const juce::MouseEvent&)
{
    IMessageArea* target = GetMessageArea();
    if (target != nullptr && target->IsTextPopupActive())
    {
        // PrepareBubble() works on the show timer, so an unregistered component is kept from it
        // and only has its pending state cleared.
        const bool registered = Find(component) != nullptr;
        target->SetTooltipPending(registered);
        if (registered)
            PrepareBubble(*target, component);
    }
    ShowNow(component);
}

IMessageArea* FindMessageArea(const SShared& shared)
{
    const auto it = shared.mComponents.find(kMessageAreaName);
    // An entry of that name that is not a message area also gives null.
    return it == shared.mComponents.end() ? nullptr : dynamic_cast<IMessageArea*>(it->second);
}

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
