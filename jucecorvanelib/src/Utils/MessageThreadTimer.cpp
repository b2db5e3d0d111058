#include "jucecorvanelib/src/Utils/MessageThreadTimer.h"

#include <juce_events/juce_events.h>

namespace Corvane::JuceCorvaneLib
{

DeadlineScheduler& MessageThreadScheduler()
{
    // Without a message manager nothing is posted (callAsync refuses): the timer tries again a
    // period later, as a juce::Timer would only run once a message loop exists.
    static DeadlineScheduler scheduler("Timers", [](std::function<void()> job) {
        return juce::MessageManager::callAsync(std::move(job));
    });
    return scheduler;
}

namespace
{
/// A one-shot timer that owns itself: it goes once its call has run.
class DelayedCall final : public MessageThreadTimer
{
public:
    explicit DelayedCall(std::function<void()> fn) : mFn(std::move(fn)) {}
    void timerCallback() override
    {
        stopTimer();
        const std::function<void()> fn = std::move(mFn);
        delete this;
        if (fn)
            fn();
    }

private:
    std::function<void()> mFn;
};
} // namespace

void CallAfterDelay(int delayMs, std::function<void()> fn)
{
    (new DelayedCall(std::move(fn)))->startTimer(delayMs);
}

} // namespace Corvane::JuceCorvaneLib
