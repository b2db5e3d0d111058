#pragma once

// A one-line search field: a text box that reports a change of its text once the user has
// stopped typing for the refresh delay, reports Return after that same delay plus 5 ms (so
// after the change it confirms), says whether it is empty, and can be cleared from outside.
// Message thread only.

#include "jucecorvanelib/src/widgets/text/TextBox.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <memory>
#include <string>

namespace Corvane::JuceCorvaneLib
{

class SmartSearchBar : public TextBox, public juce::MultiTimer, public juce::KeyListener
{
public:
    /// Timer ids.
    static constexpr int kRefreshTimer = 0;
    static constexpr int kValidateTimer = 1;
    /// The quiet time before a change is reported, unless "refresh-delay" says otherwise.
    static constexpr int kDefaultRefreshDelayMs = 400;
    /// Return is reported this long after the refresh delay.
    static constexpr int kValidateExtraMs = 5;
    /// Longest search text.
    static constexpr int kMaxSearchLength = 32;

    SmartSearchBar(const std::string& name, const TextBoxAttribute& attributes);
    ~SmartSearchBar() override;

    /// The "smartsearchbar" element: the text-box attributes and "refresh-delay". Throws CException.
    static SmartSearchBar* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);
    /// "refresh-delay": the element's own, an expression, at most 2147483647.
    static int ReadRefreshDelay(const XmlNode* element);

    void SetRefreshDelay(int milliseconds) noexcept { mRefreshDelayMs = milliseconds; }
    int GetRefreshDelay() const noexcept { return mRefreshDelayMs; }
    /// Empties the text, emits "IsEmpty" with 1 and reports the empty search after the delay.
    void ClearSearchBar();

    // ---- own virtual operations ----
    /// The refresh delay passed after a text change.
    virtual void OnSearchTextSettled() {}
    /// Return, reported after its delay.
    virtual void OnSearchValidated() {}

    // ---- overrides ----
    void NotifyTextChanged() override;
    void UpdateChildrenBounds() override;
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void timerCallback(int timerId) override;
    bool keyPressed(const juce::KeyPress& key, juce::Component* originatingComponent) override;
    bool keyStateChanged(bool isKeyDown, juce::Component* originatingComponent) override;
    using TextBox::keyPressed;
    using TextBox::keyStateChanged;

protected:
    /// Empties the text, emits "IsEmpty" with 1 and reports the empty search now.
    void ClearAndSettleNow();
    /// The time that the delays are measured against.
    virtual std::chrono::steady_clock::time_point ClockNow() const { return std::chrono::steady_clock::now(); }

private:
    /// The refresh delay has passed: OnSearchTextSettled, "SearchChanged", "SearchChangedString".
    void Settle();

    using VoidSignal = boost::signals2::signal<void()>;
    using IntSignal = boost::signals2::signal<void(int)>;
    using StringSignal = boost::signals2::signal<void(const std::string&)>;

    /// Starts the one-shot timer again from zero.
    void Restart(int timerId, int milliseconds);
    /// False when the timer fired before its time (JUCE's timer thread may count time that passed
    /// before the timer was started): it is started again for what is left.
    bool IsDue(int timerId);

    int mRefreshDelayMs = kDefaultRefreshDelayMs;
    std::chrono::steady_clock::time_point mDue[2];
    VoidSignal mSearchChanged;
    StringSignal mSearchChangedString;
    IntSignal mIsEmpty;
};

} // namespace Corvane::JuceCorvaneLib
