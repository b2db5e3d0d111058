#pragma once

// The one-shot refresh of the light-guide colours that NKS hosts get half a second after the
// editor was created.

#include <juce_events/juce_events.h>

namespace Corvane::WrapperLib
{

class BaseController;

class NKSColorUpdaterTimer : public juce::Timer
{
public:
    static constexpr int kDelayMs = 500;

    /// `controller` outlives the timer (not owned; null refreshes nothing).
    explicit NKSColorUpdaterTimer(BaseController* controller) noexcept : mController(controller) {}
    ~NKSColorUpdaterTimer() override { stopTimer(); }

    /// Starts the single tick (message thread).
    void Start() { startTimer(kDelayMs); }
    /// Stops the timer, then refreshes the colours of every rule.
    void timerCallback() override;

protected:
    /// The controller's colour refresh for all parameters.
    virtual void Refresh();

private:
    BaseController* mController;
};

} // namespace Corvane::WrapperLib
