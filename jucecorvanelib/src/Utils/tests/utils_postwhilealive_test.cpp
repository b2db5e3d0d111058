// Work posted to the message thread runs only while its owner's lifetime token stands.

#include "jucecorvanelib/src/Utils/PostWhileAlive.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <thread>

using namespace Corvane::JuceCorvaneLib;

namespace
{

struct Owner
{
    JUCE_DECLARE_WEAK_REFERENCEABLE(Owner)
};

class PostWhileAliveTest : public ::testing::Test
{
protected:
    void Drain() { juce::MessageManager::getInstance()->runDispatchLoopUntil(20); }

    juce::ScopedJuceInitialiser_GUI mJuce;
    int mRuns = 0;
};

} // namespace

TEST_F(PostWhileAliveTest, RunsWhileTheTokenStandsAndNeverAfter)
{
    auto flag = std::make_shared<bool>(true);
    EXPECT_TRUE(PostWhileAlive(flag, [this] { ++mRuns; }));
    Drain();
    EXPECT_EQ(mRuns, 1);

    // Posted, then the owner goes (resets its flag) before the message thread gets to it.
    PostWhileAlive(flag, [this] { ++mRuns; });
    flag.reset();
    Drain();
    EXPECT_EQ(mRuns, 1);

    // A flag cleared but still held also stops the call.
    auto cleared = std::make_shared<bool>(true);
    PostWhileAlive(std::weak_ptr<bool>(cleared), [this] { ++mRuns; });
    *cleared = false;
    Drain();
    EXPECT_EQ(mRuns, 1);
}

TEST_F(PostWhileAliveTest, WeakReferenceTokenStopsTheCallOnceItsTargetIsGone)
{
    auto owner = std::make_unique<Owner>();
    const juce::WeakReference<Owner> token(owner.get());
    PostWhileAlive(token, [this] { ++mRuns; });
    Drain();
    PostWhileAlive(token, [this] { ++mRuns; });
    owner.reset();
    Drain();
    EXPECT_EQ(mRuns, 1);
}

TEST_F(PostWhileAliveTest, AnotherThreadsPostRunsOnTheMessageThread)
{
    auto flag = std::make_shared<bool>(true);
    std::thread::id ranOn;
    std::thread poster([&] { PostWhileAlive(flag, [&] { ranOn = std::this_thread::get_id(); }); });
    poster.join();
    Drain();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(PostWhileAliveTest, AComponentPostsToItselfOnlyWhileItExists)
{
    auto component = std::make_unique<juce::Component>();
    juce::Component* seen = nullptr;
    PostWhileAlive(component.get(), [&](juce::Component& living) { seen = &living; });
    Drain();
    EXPECT_EQ(seen, component.get());

    PostWhileAlive(juce::Component::SafePointer<juce::Component>(component.get()), [this](juce::Component&) { ++mRuns; });
    component.reset();
    Drain();
    EXPECT_EQ(mRuns, 0);
}

TEST_F(PostWhileAliveTest, ADelayedCallRunsOnlyWhileTheTokenStands)
{
    auto flag = std::make_shared<bool>(true);
    CallAfterDelayWhileAlive(1, flag, [this] { ++mRuns; });
    const auto waitForRuns = [this](int runs) {
        for (int i = 0; i < 50 && mRuns < runs; ++i)
            Drain();
    };
    waitForRuns(1);
    EXPECT_EQ(mRuns, 1);

    CallAfterDelayWhileAlive(1, flag, [this] { ++mRuns; });
    flag.reset();
    for (int i = 0; i < 5; ++i)
        Drain();
    EXPECT_EQ(mRuns, 1) << "the owner went before the delay ran out";
}
