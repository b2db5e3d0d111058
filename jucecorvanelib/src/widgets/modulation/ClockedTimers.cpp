#include "jucecorvanelib/src/widgets/modulation/ClockedTimers.h"

#include "jucecorvanelib/src/actions/ActionClock.h"

#include <algorithm>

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
    if (ActionClock::NowMs() < it->second)
        return;
    StopDelay(id);
    DelayElapsed(id);
}

} // namespace Corvane::JuceCorvaneLib
