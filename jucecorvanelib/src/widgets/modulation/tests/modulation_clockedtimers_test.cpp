// Numbered delays on timers read from the action clock: an early tick waits only for the rest of
// its delay, a tick on time ends the delay once.

#include "jucecorvanelib/src/widgets/modulation/ClockedTimers.h"
#include "jucecorvanelib/src/actions/tests/helpers/ManualActionClock.h"

#include <gtest/gtest.h>

#include <vector>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

class RecordingDelays : public ClockedTimers
{
public:
    std::vector<int> mElapsed;

protected:
    void DelayElapsed(int id) override { mElapsed.push_back(id); }
};

TEST(ClockedTimers, AnEarlyTickWaitsOnlyForTheRestOfItsDelay)
{
    juce::ScopedJuceInitialiser_GUI gui;
    ManualActionClock clock;
    RecordingDelays delays;
    delays.StartDelay(1, 50);
    EXPECT_EQ(delays.getTimerInterval(1), 50);
    clock.Advance(30);
    delays.timerCallback(1);
    EXPECT_TRUE(delays.IsDelayPending(1));
    EXPECT_EQ(delays.getTimerInterval(1), 20) << "the rest of the delay, not a whole period more";
    EXPECT_TRUE(delays.mElapsed.empty());
    clock.Advance(20);
    delays.timerCallback(1);
    EXPECT_FALSE(delays.IsDelayPending(1));
    EXPECT_EQ(delays.getTimerInterval(1), 0) << "stopped";
    EXPECT_EQ(delays.mElapsed, std::vector<int>{1});
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
