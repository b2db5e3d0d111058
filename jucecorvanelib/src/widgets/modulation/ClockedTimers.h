#pragma once

// Numbered one-shot delays on JUCE timers whose due times are read from the ActionClock: a tick
// that comes before its delay has passed leaves the delay pending and waits only for the rest, so
// a test can move a manual clock and call timerCallback itself. Message thread only.

#include <juce_events/juce_events.h>

#include <map>

namespace Corvane::JuceCorvaneLib
{

class ClockedTimers : public juce::MultiTimer
{
public:
    ClockedTimers() = default;
    ClockedTimers(const ClockedTimers&) = delete;
    ClockedTimers& operator=(const ClockedTimers&) = delete;
    ~ClockedTimers() override = default;

    /// (Re)starts delay `id`: it elapses `delayMs` after now.
    void StartDelay(int id, int delayMs);
    /// Drops delay `id` when it is pending.
    void StopDelay(int id);
    bool IsDelayPending(int id) const { return mDueMs.count(id) != 0; }

    /// A tick of delay `id`: once its time has come the delay ends, then DelayElapsed runs.
    void timerCallback(int id) override;

protected:
    virtual void DelayElapsed(int id) = 0;

private:
    std::map<int, double> mDueMs;
};

} // namespace Corvane::JuceCorvaneLib
