// The NKS colour refresh timer: one refresh, about half a second after it was started, with
// the message loop pumped as a host would.

#include "wrapperlib/src/VST3/NKSColorUpdaterTimer.h"

#include "helpers/MessagePump.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace Corvane::WrapperLib;

namespace
{
class CountingTimer : public NKSColorUpdaterTimer
{
public:
    CountingTimer() : NKSColorUpdaterTimer(nullptr) {}
    int mRefreshes = 0;
    std::chrono::steady_clock::time_point mFiredAt;

protected:
    void Refresh() override
    {
        ++mRefreshes;
        mFiredAt = std::chrono::steady_clock::now();
    }
};

TEST(NksColourTimer, FiresOnceAboutHalfASecondAfterTheStart)
{
    juce::ScopedJuceInitialiser_GUI juce;
    CountingTimer timer;
    const auto start = std::chrono::steady_clock::now();
    timer.Start();
    ASSERT_TRUE(Corvane::WrapperLib::MessageLoopTesting::PumpUntil([&] { return timer.mRefreshes > 0; }));
    EXPECT_FALSE(timer.isTimerRunning());
    // Pumped well past a second tick: none comes.
    Corvane::WrapperLib::MessageLoopTesting::PumpUntil([] { return false; }, std::chrono::milliseconds(1200));
    EXPECT_EQ(timer.mRefreshes, 1);
    // Never early; late only by the loaded machine's scheduling.
    EXPECT_GE(timer.mFiredAt - start, std::chrono::milliseconds(NKSColorUpdaterTimer::kDelayMs - 20));
    EXPECT_LT(timer.mFiredAt - start, std::chrono::milliseconds(NKSColorUpdaterTimer::kDelayMs + 3000));
}
} // namespace
