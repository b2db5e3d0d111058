#include "jucecorvanelib/src/widgets/modulation/ClockedTimers.h"

#include "jucecorvanelib/src/actions/ActionClock.h"

#include <algorithm>
#include <cmath>

namespace Corvane::JuceCorvaneLib
{

void ClockedTimers::StartDelay(int id, int delayMs)
{
    mDueMs[id] = ActionClock::NowMs() + delayMs;
    startTimer(id, std::max(1, delayMs));
}

void ClockedTimers::StopDelay(int id)
{
    mDueMs.erase(id);
    stopTimer(id);
}

void ClockedTimers::timerCallback(int id)
{
    const auto it = mDueMs.find(id);
    if (it == mDueMs.end())
    {
        stopTimer(id);
        return;
    }
    // JUCE timers may tick early: wait out the rest instead of a whole period more.
    if (const double left = it->second - ActionClock::NowMs(); left > 0.0)
    {
        startTimer(id, std::max(1, static_cast<int>(std::ceil(left))));
        return;
    }
    StopDelay(id);
    DelayElapsed(id);
}

} // namespace Corvane::JuceCorvaneLib
