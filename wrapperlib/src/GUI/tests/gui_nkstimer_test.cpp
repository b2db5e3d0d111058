// The NKS colour refresh timer: one refresh, half a second after it was started.

#include "wrapperlib/src/VST3/NKSColorUpdaterTimer.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

using namespace Corvane::WrapperLib;

namespace
{
class CountingTimer : public NKSColorUpdaterTimer
{
public:
    CountingTimer() : NKSColorUpdaterTimer(nullptr) {}
    int mRefreshes = 0;

protected:
    void Refresh() override { ++mRefreshes; }
};

TEST(NksColourTimer, StartsOneTickOfHalfASecondThatRefreshesOnce)
{
    juce::ScopedJuceInitialiser_GUI juce;
    CountingTimer timer;
    timer.Start();
    EXPECT_TRUE(timer.isTimerRunning());
    EXPECT_EQ(timer.getTimerInterval(), 500);
    EXPECT_EQ(timer.mRefreshes, 0);
    // The tick stops the timer before it refreshes: one refresh per start.
    timer.timerCallback();
    EXPECT_FALSE(timer.isTimerRunning());
    EXPECT_EQ(timer.mRefreshes, 1);
}
} // namespace
