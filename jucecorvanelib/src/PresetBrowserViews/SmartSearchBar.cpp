/*
 * Turns the edits and Return presses of a text box into delayed reports by way of two timers. A
 * text change restarts the refresh timer, and once that is truly due Settle calls the virtual hook
 * and then the two change signals; Return starts the second timer, which leads to
 * OnSearchValidated. Restart and IsDue share mDue, the deadlines that decide whether a tick
 * counts. Timer, slot and Return handling runs inside RunGuarded, so a std::exception from a
 * listener ends there.
 */
#include "jucecorvanelib/src/PresetBrowserViews/SmartSearchBar.h"

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Preset/TextValidation.h"
#include "jucecorvanelib/src/PresetBrowserViews/ViewGuard.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"

#include <climits>

namespace Corvane::JuceCorvaneLib
{

SmartSearchBar::SmartSearchBar(const std::string& name, const TextBoxAttribute& attributes)
    : TextBox(name, attributes)
{
    RegisterSignal<void()>("SearchChanged", &mSearchChanged);
    RegisterSignal<void(const std::string&)>("SearchChangedString", &mSearchChangedString);
    RegisterSignal<void(int)>("IsEmpty", &mIsEmpty);
    RegisterSlot<void()>("ClearSearchBar", [this] { RunGuarded(ADrawable::GetName(), [this] { ClearSearchBar(); }); });
    GetEditor().addKeyListener(this);
    SetInputRestriction(kMaxSearchLength, std::string(kAllowedNameCharacters));
    // Return must reach the editor instead of being turned into a click on the bar.
    SetHandlesKeys(false);
}

SmartSearchBar::~SmartSearchBar()
{
    stopTimer(kRefreshTimer);
    stopTimer(kValidateTimer);
    GetEditor().removeKeyListener(this);
}

SmartSearchBar* SmartSearchBar::Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared)
{
    const TextBoxAttribute attributes = GetTextBoxAttribute(element, shared);
    // The unique_ptr owns the bar until release, so nothing leaks when reading the delay throws.
    auto bar = std::make_unique<SmartSearchBar>(name, attributes);
    bar->SetRefreshDelay(ReadRefreshDelay(element));
    return bar.release();
}

int SmartSearchBar::ReadRefreshDelay(const XmlNode* element)
{
    return XMLUtils::GetAttributeInt("refresh-delay", element, nullptr, kDefaultRefreshDelayMs, INT_MAX);
}

void SmartSearchBar::Restart(int timerId, int milliseconds)
{
    stopTimer(timerId);
    mDue[timerId] = ClockNow() + std::chrono::milliseconds(milliseconds);
    startTimer(timerId, std::max(1, milliseconds));
}

bool SmartSearchBar::IsDue(int timerId)
{
    // Rounded up, so a fraction of a millisecond still counts as time left. With 400 ms set and a
    // tick after 390.5 ms, 9.5 ms remain and the timer runs for 10 ms more.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(mDue[timerId] - ClockNow());
    if (left.count() <= 0)
        return true;
    stopTimer(timerId);
    startTimer(timerId, static_cast<int>(left.count()));
    return false;
}

void SmartSearchBar::ClearSearchBar()
{
    SetTextBoxText({});
    mIsEmpty(1);
    Restart(kRefreshTimer, mRefreshDelayMs);
}

void SmartSearchBar::ClearAndSettleNow()
{
    SetTextBoxText({});
    mIsEmpty(1);
    // A refresh still pending from earlier typing would report the same empty text a second time.
    stopTimer(kRefreshTimer);
    Settle();
}

void SmartSearchBar::Settle()
{
    // Any of the calls below may delete the bar, so the pointer is checked before members are used
    // again.
    const juce::Component::SafePointer<SmartSearchBar> self(this);
    OnSearchTextSettled();
    if (self == nullptr)
        return;
    mSearchChanged();
    if (self == nullptr)
        return;
    mSearchChangedString(GetText());
}

void SmartSearchBar::NotifyTextChanged()
{
    Restart(kRefreshTimer, mRefreshDelayMs);
    mIsEmpty(GetText().empty() ? 1 : 0);
}

void SmartSearchBar::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    RunGuarded(ADrawable::GetName(), [this, &editor] {
        Restart(kValidateTimer, mRefreshDelayMs + kValidateExtraMs);
        TextBox::textEditorReturnKeyPressed(editor);
    });
}

void SmartSearchBar::timerCallback(int timerId)
{
    RunGuarded(ADrawable::GetName(), [this, timerId] {
        // mDue has two slots, so no other id may reach IsDue.
        if ((timerId == kRefreshTimer || timerId == kValidateTimer) && !IsDue(timerId))
            return;
        if (timerId == kRefreshTimer)
        {
            // JUCE timers repeat, so this one is stopped by hand. Stopping it before Settle keeps
            // a restart made by a listener, and Settle may delete the bar.
            stopTimer(kRefreshTimer);
            Settle();
        }
        else if (timerId == kValidateTimer)
        {
            stopTimer(kValidateTimer);
            OnSearchValidated();
        }
    });
}

bool SmartSearchBar::keyPressed(const juce::KeyPress& key, juce::Component*)
{
    // The virtual one-argument overload lets a derived bar see the editor's keys before the editor
    // does.
    return keyPressed(key);
}

bool SmartSearchBar::keyStateChanged(bool, juce::Component*)
{
    return false;
}

void SmartSearchBar::UpdateChildrenBounds()
{
    TextBox::UpdateChildrenBounds();
    juce::TextEditor& editor = GetEditor();
    editor.setBounds(Text().GetBounds().toNearestInt());
    if (!editor.isMultiLine())
    {
        const int h = static_cast<int>(Text().GetFont().getHeight());
        editor.setBorder(juce::BorderSize<int>(0));
        // Centres the line: an editor 30 high with a font 14 high gets a top indent of 8.
        const int top = (editor.getHeight() - h) / 2;
        if (editor.getLeftIndent() != 4 || editor.getTopIndent() != top)
            editor.setIndents(4, top);
    }
    editor.applyFontToAllText(Text().GetFont());
}

} // namespace Corvane::JuceCorvaneLib
