#pragma once

#include "basictools/threads/DeadlineTimer.h"

#include <functional>

namespace Corvane::JuceCorvaneLib
{

/// The process's scheduler of timers whose callbacks run on the JUCE message thread (posted as
/// messages, so they run on the host's run loop as well once an editor has moved the loop
/// there). Its thread sleeps while no such timer is due; JUCE's own timer thread wakes ten
/// times a second once any juce::Timer has started, so the parts that run without an editor
/// use these timers, and JUCE timers stay in editor widgets.
DeadlineScheduler& MessageThreadScheduler();

/// A juce::Timer-like timer on the message thread's scheduler.
class MessageThreadTimer : public DeadlineTimer
{
public:
    MessageThreadTimer() : DeadlineTimer(MessageThreadScheduler()) {}
};

/// A juce::MultiTimer-like set of numbered timers on the message thread's scheduler.
class MessageThreadMultiTimer : public DeadlineMultiTimer
{
public:
    MessageThreadMultiTimer() : DeadlineMultiTimer(MessageThreadScheduler()) {}
};

/// Runs `fn` once on the message thread after `delayMs`, in the manner of
/// juce::Timer::callAfterDelay but on the message thread's scheduler. Any thread.
void CallAfterDelay(int delayMs, std::function<void()> fn);

} // namespace Corvane::JuceCorvaneLib
