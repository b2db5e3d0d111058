// Timers whose callbacks come through the JUCE message loop, without JUCE's own timer thread.

#include "jucecorvanelib/src/Utils/MessageThreadTimer.h"

#include "basictools/tests/helpers/ThreadSwitches.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>

using namespace Corvane::JuceCorvaneLib;

namespace
{

class MessageThreadTimerTest : public ::testing::Test
{
protected:
    /// Runs the message loop until `done` holds (or two seconds pass).
    template <typename Done>
    void RunUntil(Done&& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!done() && std::chrono::steady_clock::now() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
};

struct Ticker : MessageThreadTimer
{
    void timerCallback() override
    {
        onMessageThread = onMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
        if (++ticks == 3)
            stopTimer();
    }
    int ticks = 0;
    bool onMessageThread = true;
};

} // namespace

TEST_F(MessageThreadTimerTest, TicksOnTheMessageThreadAndDelayedCallsRunOnce)
{
    Ticker ticker;
    ticker.startTimer(1);
    int calls = 0;
    CallAfterDelay(1, [&] { ++calls; });
    RunUntil([&] { return ticker.ticks >= 3 && calls >= 1; });
    EXPECT_EQ(ticker.ticks, 3);
    EXPECT_TRUE(ticker.onMessageThread);
    EXPECT_FALSE(ticker.isTimerRunning());
    juce::MessageManager::getInstance()->runDispatchLoopUntil(30);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ticker.ticks, 3) << "stopped in its callback";

    // None of it started JUCE's timer thread, which would wake ten times a second from then on.
    EXPECT_TRUE(Corvane::test::ThreadsNamed("JUCE Timer").empty());
}
