// The element base's events: listeners, mouse, focus, keys and links.
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponentShared.h"

#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <mutex>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

using SmartComponentShared::kEventDebugBit;
using SmartComponentShared::kGui;

namespace
{
constexpr const char* kGuiEvent = "gui_event";

std::mutex& LauncherMutex()
{
    static std::mutex mutex;
    return mutex;
}

UrlLauncher& Launcher()
{
    static UrlLauncher launcher;
    return launcher;
}
} // namespace

bool SmartComponent::ForEachListener(const std::function<void(ISmartComponentListener&)>& call)
{
    if (mListeners.empty())
        return true;
    const std::vector<ISmartComponentListener*> copy(mListeners.begin(), mListeners.end());
    juce::Component::BailOutChecker checker(this);
    for (ISmartComponentListener* listener : copy)
    {
        if (mListeners.count(listener) == 0)
            continue;
        call(*listener);
        if (checker.shouldBailOut())
            return false;
    }
    return true;
}

bool SmartComponent::NotifyToggled()
{
    return ForEachListener([&](ISmartComponentListener& l) { l.onSmartComponentToggled(this); });
}

void SmartComponent::AddListener(ISmartComponentListener* listener)
{
    if (listener == nullptr)
        return;
    CLog::GetInstance().Log(kGui, CLog::kDebug, "Add Listeners for widget ", getName().toStdString(), " : ",
                            listener->mName);
    listener->mWatched.insert(this);
    mListeners.insert(listener);
}

void SmartComponent::RemoveListener(ISmartComponentListener* listener)
{
    if (listener == nullptr)
        return;
    if (mListeners.count(listener) != 0)
    {
        CLog::GetInstance().Log(kGui, CLog::kDebug, "Remove Listeners for widget ", getName().toStdString(), " : ",
                                listener->mName);
        mListeners.erase(listener);
    }
    listener->Forget(this);
}

std::string SmartComponent::GetDebugDescription(int x, int y) const
{
    std::string text = "Component " + getName().toStdString() + " (x:" + std::to_string(x) +
                       ",y:" + std::to_string(y) + ")(w:" + std::to_string(getWidth()) +
                       ",h:" + std::to_string(getHeight()) + ")";
    if (const juce::Component* parent = getParentComponent())
        text += " Parent " + parent->getName().toStdString() + " (w:" + std::to_string(parent->getWidth()) +
                ",h:" + std::to_string(parent->getHeight()) + ")";
    return text;
}

void SmartComponent::LogMouseEvent(const std::string& eventName, const juce::MouseEvent& event) const
{
    CLog& log = CLog::GetInstance();
    if (!log.IsEnabled(kGuiEvent, CLog::kInfo))
        return;
    log.Log(kGuiEvent, CLog::kInfo, eventName, " ", GetDebugDescription(event.x, event.y), " on component ",
            getName().toStdString());
}

bool SmartComponent::IgnoresMouse() const
{
    return IsDisabled() && !mReactWhenDisabled;
}

UrlLauncher SmartComponent::SetUrlLauncher(UrlLauncher launcher)
{
    std::lock_guard<std::mutex> lock(LauncherMutex());
    UrlLauncher previous = std::move(Launcher());
    Launcher() = std::move(launcher);
    return previous;
}

void SmartComponent::OpenUrl()
{
    const juce::URL url(Utf8ToJuce(mUrl));
    const juce::String scheme = url.getScheme().toLowerCase();
    // The link may be set by slots at run time: only web links reach the browser.
    if (scheme != "http" && scheme != "https")
    {
        if (!mUrlRefusalLogged)
            CLog::GetInstance().Log(kGui, CLog::kWarning, "Link ", mUrl, " of component ", getName().toStdString(),
                                    " is not a web link; not opened");
        mUrlRefusalLogged = true;
        return;
    }
    UrlLauncher launcher;
    {
        std::lock_guard<std::mutex> lock(LauncherMutex());
        launcher = Launcher();
    }
    if (launcher)
        launcher(mUrl);
    else
        url.launchInDefaultBrowser();
}

void SmartComponent::mouseDown(const juce::MouseEvent& event)
{
    juce::Component::BailOutChecker checker(this);
    Emit(mMouseDown, getName().toStdString());
    Emit(mMouseDownVoid);
    Emit(mMouseClick, 1);
    if (checker.shouldBailOut())
        return;
    if ((mDebugFlags & kEventDebugBit) != 0)
        CLog::GetInstance().Log(kGuiEvent, CLog::kNotice, "Down ", GetDebugDescription(event.x, event.y),
                                " on component ", getName().toStdString());
    else
        LogMouseEvent("Down", event);
    if (IgnoresMouse())
        return;
    if (!mUrl.empty())
        OpenUrl();
    if (mClickOnMouseDown && !ForEachListener([&](ISmartComponentListener& l) { l.onSmartComponentClicked(this, event); }))
        return;
    ForEachListener([&](ISmartComponentListener& l) { l.onSmartComponentMouseDown(this, event); });
}

void SmartComponent::mouseUp(const juce::MouseEvent& event)
{
    juce::Component::BailOutChecker checker(this);
    Emit(mMouseUpVoid);
    Emit(mMouseClick, 0);
    if (checker.shouldBailOut())
        return;
    LogMouseEvent("Up", event);
    if (IgnoresMouse())
        return;
    if (!mClickOnMouseDown && mNotifiesClicks &&
        !ForEachListener([&](ISmartComponentListener& l) { l.onSmartComponentClicked(this, event); }))
        return;
    ForEachListener([&](ISmartComponentListener& l) { l.onSmartComponentMouseUp(this, event); });
}

void SmartComponent::mouseMove(const juce::MouseEvent& event)
{
    LogMouseEvent("Move", event);
    if (!IgnoresMouse() &&
        !ForEachListener([&](ISmartComponentListener& l) { l.onSmartComponentMouseMove(this, event); }))
        return;
    if ((mDebugFlags & kEventDebugBit) != 0)
        getTopLevelComponent()->setName(GetDebugDescription(event.x, event.y));
}

void SmartComponent::mouseDrag(const juce::MouseEvent& event)
{
    LogMouseEvent("Drag", event);
    if (!IgnoresMouse() &&
        !ForEachListener([&](ISmartComponentListener& l) { l.onSmartComponentMouseDrag(this, event); }))
        return;
    Emit(mComponentDraggedY, event.y);
}

void SmartComponent::RelayMouseEvent(const std::function<void()>& emit, const char* eventName,
                                     const juce::MouseEvent& event,
                                     const std::function<void(ISmartComponentListener&)>& call)
{
    juce::Component::BailOutChecker checker(this);
    emit();
    if (checker.shouldBailOut())
        return;
    LogMouseEvent(eventName, event);
    ForEachListener(call);
}

void SmartComponent::mouseEnter(const juce::MouseEvent& event)
{
    RelayMouseEvent([this] { Emit(mMouseHover, 1); }, "Enter", event,
                    [&](ISmartComponentListener& l) { l.onSmartComponentMouseEnter(this, event); });
}

void SmartComponent::mouseExit(const juce::MouseEvent& event)
{
    RelayMouseEvent([this] { Emit(mMouseHover, 0); }, "Exit", event,
                    [&](ISmartComponentListener& l) { l.onSmartComponentMouseExit(this, event); });
}

void SmartComponent::mouseDoubleClick(const juce::MouseEvent& event)
{
    RelayMouseEvent([this] { Emit(mMouseDoubleClickVoid); }, "Double Click", event,
                    [&](ISmartComponentListener& l) { l.onSmartComponentDoubleClicked(this, event); });
}

void SmartComponent::focusGained(FocusChangeType)
{
    ForEachListener([&](ISmartComponentListener& l) { l.onSmartComponentFocusGained(this); });
}

void SmartComponent::focusLost(FocusChangeType)
{
    ForEachListener([&](ISmartComponentListener& l) { l.onSmartComponentFocusLost(this); });
}

juce::MouseEvent MakeDefaultMouseEvent(juce::Component& component)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    return juce::MouseEvent(source, {}, {}, juce::MouseInputSource::defaultPressure,
                            juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                            juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &component,
                            &component, juce::Time(), {}, juce::Time(), 1, false);
}

namespace
{

bool AcceptsTabFocus(SmartComponent& candidate)
{
    if (!candidate.isShowing() || !(candidate.isEnabled() || candidate.IsReactingWhenDisabled()))
        return false;
    if (!candidate.getWantsKeyboardFocus())
        return false;
    if (auto* handler = candidate.getAccessibilityHandler())
        if (handler->getRole() == juce::AccessibilityRole::ignored || handler->getCurrentState().isIgnored())
            return false;
    return true;
}
} // namespace

bool SmartComponent::keyPressed(const juce::KeyPress& key)
{
    if (mKeyboardLayer != nullptr)
    {
        if (key.getKeyCode() == juce::KeyPress::tabKey)
        {
            const bool forward = !key.getModifiers().isShiftDown();
            const juce::Component::SafePointer<SmartComponent> self(this);
            SmartComponent* from = this;
            IAccessibilityLayer* layer = mKeyboardLayer;
            // Bounded: a layer whose order loops without a focusable element ends the search.
            for (int guard = 0; guard < 100000 && layer != nullptr; ++guard)
            {
                SmartComponent* candidate = layer->GetNextComponent(from, forward);
                if (candidate == nullptr)
                    break;
                if (AcceptsTabFocus(*candidate))
                {
                    // JUCE refuses the focus to an enabled element in a disabled parent: stopping on it
                    // would trap Tab there, so the search goes on past it.
                    const juce::Component::SafePointer<SmartComponent> safeCandidate(candidate);
                    candidate->grabKeyboardFocus();
                    if (self == nullptr || safeCandidate == nullptr || candidate->hasKeyboardFocus(false))
                        return true;
                }
                layer = candidate->GetKeyboardLayer();
                if (layer == nullptr)
                    break;
                layer->SetCurrentComponent(candidate);
                from = candidate;
            }
            SmartComponent* found = mKeyboardLayer->GetFirstOrLastComponent(true);
            if (found == nullptr)
                return false;
            found->grabKeyboardFocus();
            return true;
        }
        if (SmartComponent* target = mKeyboardLayer->GetShortcutComponent(key.getTextDescription().toStdString()))
        {
            target->grabKeyboardFocus();
            return true;
        }
    }
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::returnKey)
    {
        if (mReturnKeyClick)
        {
            juce::Component::BailOutChecker checker(this);
            const juce::MouseEvent event = MakeDefaultMouseEvent(*this);
            mouseDown(event);
            if (checker.shouldBailOut())
                return true;
            mForcedHover = true;
            if (mRepaintsOnMouseActivity)
                repaint();
            mouseUp(event);
            if (checker.shouldBailOut())
                return true;
            mForcedHover = false;
            if (mRepaintsOnMouseActivity)
                repaint();
            return true;
        }
        ForEachListener([&](ISmartComponentListener& l) { l.onSmartComponentReturnKey(this); });
        return false;
    }
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
    {
        bool handled = false;
        const bool up = code == juce::KeyPress::upKey;
        ForEachListener([&](ISmartComponentListener& l) { handled = l.onSmartComponentArrowKey(this, up) || handled; });
        return handled;
    }
    if (code == juce::KeyPress::escapeKey)
    {
        bool handled = false;
        ForEachListener([&](ISmartComponentListener& l) { handled = l.onSmartComponentEscapeKey(this) || handled; });
        return handled;
    }
    return false;
}

bool SmartComponent::IsHovered() const
{
    return isMouseOver(false) || mForcedHover;
}

void SmartComponent::MoveMouseToPosition(const juce::MouseEvent& event, std::optional<juce::Point<int>> screenPoint)
{
    event.source.enableUnboundedMouseMovement(false);
    juce::Point<int> target;
    if (screenPoint)
        target = *screenPoint;
    else if (event.eventComponent != nullptr)
        target = event.eventComponent->localPointToGlobal(event.position).roundToInt();
    else
        target = event.position.roundToInt();
    juce::Desktop::setMousePosition(target);
}

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
