// The tests' wait for the message loop beside the module's own message thread: the waiting
// thread never runs a message itself, so no message runs beside one that thread is running.

#include "helpers/MessagePump.h"

#include "platform/vst3/MessageThread.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace
{
using namespace std::chrono_literals;
namespace Loop = Corvane::WrapperLib::MessageLoopTesting;

/// Where a posted message ran.
struct Ran
{
    std::atomic<bool> done{false};
    std::atomic<bool> onCaller{false};
};

std::shared_ptr<Ran> PostRecording(std::thread::id caller)
{
    auto ran = std::make_shared<Ran>();
    juce::MessageManager::callAsync([ran, caller] {
        ran->onCaller = std::this_thread::get_id() == caller;
        ran->done = true;
    });
    return ran;
}

TEST(MessagePumpBesideTheModulesThread, AMessageQueuedBehindARunningOneWaitsForIt)
{
    {
        const platform::vst3::MessageThreadUser user;
        ASSERT_TRUE(platform::vst3::IsOwnMessageThreadRunning());
        // The module's thread runs a message that lasts until it is released; the next one
        // queued behind it must wait for it, not run on the waiting thread meanwhile.
        std::promise<void> started;
        std::promise<void> release;
        auto releaseFuture = release.get_future().share();
        juce::MessageManager::callAsync([&started, releaseFuture] {
            started.set_value();
            releaseFuture.wait();
        });
        started.get_future().wait();
        const auto behind = PostRecording(std::this_thread::get_id());
        std::thread releaser([&release] {
            std::this_thread::sleep_for(100ms);
            release.set_value();
        });
        EXPECT_TRUE(Loop::PumpUntil([&] { return behind->done.load(); }, 10s));
        releaser.join();
        EXPECT_FALSE(behind->onCaller.load()) << "the waiting thread ran the message beside the module's thread";
    }
    EXPECT_FALSE(platform::vst3::IsOwnMessageThreadRunning());
}

TEST(MessagePumpBesideTheModulesThread, WhatWasPostedHasRunOnTheModulesThreadOnceTheRunReturns)
{
    {
        const platform::vst3::MessageThreadUser user;
        for (int round = 0; round < 20; ++round)
        {
            const auto posted = PostRecording(std::this_thread::get_id());
            ASSERT_TRUE(Loop::RunMessagesFor(1ms));
            ASSERT_TRUE(posted->done.load()) << "round " << round;
            EXPECT_FALSE(posted->onCaller.load()) << "round " << round;
        }
    }
    EXPECT_FALSE(platform::vst3::IsOwnMessageThreadRunning());
}

} // namespace
