// Takeover: how an incoming controller value becomes a parameter value without making the
// parameter jump, for every mode, and how resets reach both takeover sets.
#include "helpers/midi/TestAssignmentManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

using namespace Corvane::JuceCorvaneLib;

namespace
{
constexpr int kHook = 1;
constexpr int kScale = 2;
constexpr int kLegacyRelative = 3;

/// One event: the incoming value, and the value the parameter takes (nullopt: unchanged).
struct Event
{
    float incoming;
    std::optional<float> applied;
};

struct TakeoverCase
{
    const char* name;
    int mode;
    float parameter;
    std::vector<Event> events;
};

class TakeoverTest : public ::testing::TestWithParam<TakeoverCase>
{
protected:
    std::unique_ptr<Corvane::WrapperLib::MidiTest::TestAssignmentManager> manager = std::make_unique<Corvane::WrapperLib::MidiTest::TestAssignmentManager>();
};

TEST_P(TakeoverTest, EventsMoveTheParameterAsTheModeSays)
{
    const TakeoverCase& c = GetParam();
    for (const int set : {0, 1})
    {
        float parameter = c.parameter;
        for (std::size_t i = 0; i < c.events.size(); ++i)
        {
            float value = parameter;
            const bool applied = manager->ApplyTakeoverMode(set, 11, 3, c.mode, c.events[i].incoming, value);
            EXPECT_EQ(applied, c.events[i].applied.has_value()) << "set " << set << ", event " << i;
            if (c.events[i].applied)
                EXPECT_NEAR(value, *c.events[i].applied, 1e-5f) << "set " << set << ", event " << i;
            else
                EXPECT_EQ(value, parameter) << "a refused event leaves the value as it was";
            if (applied)
                parameter = value;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, TakeoverTest,
    ::testing::Values(
        TakeoverCase{"NoneTakesEveryValue", 0, 0.5f, {{0.1f, 0.1f}, {0.9f, 0.9f}}},
        TakeoverCase{"KnobIsNone", 4, 0.5f, {{0.1f, 0.1f}, {0.9f, 0.9f}}},
        TakeoverCase{"GlobalIsTheManagersMode", 5, 0.5f, {{0.1f, 0.1f}}},
        TakeoverCase{"HookWaitsUntilTheControlCrosses", kHook, 0.5f,
                     {{0.1f, {}}, {0.2f, {}}, {0.4f, {}}, {0.6f, 0.6f}, {0.3f, 0.3f}, {0.9f, 0.9f}}},
        TakeoverCase{"HookFirstEventAfterResetChangesNothing", kHook, 0.5f, {{0.9f, {}}}},
        TakeoverCase{"ScaleFirstEventAfterResetChangesNothing", kScale, 0.5f, {{0.9f, {}}}},
        TakeoverCase{"HookPicksUpWithinOneStep", kHook, 0.5f, {{0.5f + 1.0f / 128.0f, 0.5f + 1.0f / 128.0f}}},
        TakeoverCase{"ScalePicksUpWithinOneStep", kScale, 0.5f, {{0.5f - 1.0f / 128.0f, 0.5f - 1.0f / 128.0f}}},
        TakeoverCase{"JustBeyondOneStepWaits", kHook, 0.5f, {{0.5f + 1.0f / 120.0f, {}}}},
        TakeoverCase{"HookSameValueTwice", kHook, 0.5f, {{0.2f, {}}, {0.2f, {}}}},
        TakeoverCase{"ScaleSameValueTwice", kScale, 0.5f, {{0.2f, {}}, {0.2f, {}}}},
        TakeoverCase{"ScaleConverges", kScale, 0.8f, {{0.2f, {}}, {0.3f, 0.8f + 0.1f * (0.2f / 0.7f) * 0.8f}}},
        TakeoverCase{"ScaleReachesAndPicksUp", kScale, 0.9f, {{0.2f, {}}, {0.1f, 0.1f}, {0.4f, 0.4f}}},
        // A slow control far from the parameter still moves it by at least 1/64 a step.
        TakeoverCase{"ScaleStepIsAtLeastOneSixtyFourth", kScale, 0.5f, {{0.41f, {}}, {0.4f, 0.5f - 1.0f / 64.0f}}},
        // At the end of its travel the control has no room left: the parameter stays.
        TakeoverCase{"ScaleWithoutControlRoomStays", kScale, 0.5f, {{0.9f, {}}, {1.0f, 0.5f}}},
        // A step past the end of the range stops at 0 and is not yet a pick-up.
        TakeoverCase{"ScaleStepStopsAtTheEndOfTheRange", kScale, 0.05f, {{0.5f, {}}, {0.1f, 0.0f}}},
        TakeoverCase{"UnknownModeRefuses", 9, 0.5f, {{0.1f, {}}, {0.5f, 0.5f}}},
        TakeoverCase{"LegacyRelativeUp", kLegacyRelative, 0.5f, {{1.0f / 128.0f, 65.0f / 127.0f}}},
        // The incoming value is truncated to its step, not rounded.
        TakeoverCase{"LegacyRelativeTruncates", kLegacyRelative, 0.5f, {{1.6f / 128.0f, 65.0f / 127.0f}}},
        TakeoverCase{"LegacyRelativeDown", kLegacyRelative, 0.5f, {{65.0f / 128.0f, 63.0f / 127.0f}}},
        TakeoverCase{"LegacyRelativeCentre", kLegacyRelative, 0.2f, {{0.5f, 64.0f / 127.0f}, {0.5f, 64.0f / 127.0f}}},
        TakeoverCase{"LegacyRelativeLimits", kLegacyRelative, 0.2f, {{-1.0f, 64.0f / 127.0f}, {2.0f, 1.0f / 127.0f}}}),
    [](const auto& info) { return info.param.name; });

// Mode "global" is whatever mode the manager is set to, not "none".
TEST(Takeover, GlobalFollowsTheManagersMode)
{
    auto manager = std::make_unique<Corvane::WrapperLib::MidiTest::TestAssignmentManager>();
    manager->SetGlobalTakeoverMode(kHook);
    float value = 0.5f;
    EXPECT_FALSE(manager->ApplyTakeoverMode(0, 11, 3, 5, 0.1f, value));
    EXPECT_EQ(value, 0.5f);
    EXPECT_TRUE(manager->ApplyTakeoverMode(0, 11, 3, 5, 0.6f, value)); // crossed: picked up
    EXPECT_FLOAT_EQ(value, 0.6f);
}

// The legacy relative mode works from the incoming value alone: it neither reads nor writes the
// takeover state of its controller.
TEST(Takeover, LegacyRelativeLeavesTheStateAlone)
{
    auto manager = std::make_unique<Corvane::WrapperLib::MidiTest::TestAssignmentManager>();
    float value = 0.3f;
    ASSERT_TRUE(manager->ApplyTakeoverMode(0, 7, 0, kLegacyRelative, 0.2f, value));
    const auto untouched = manager->GetTakeoverState(0, 7, 0);
    EXPECT_EQ(untouched.lastIncoming, -1.0f);
    EXPECT_EQ(untouched.lastValue, -1.0f);
    EXPECT_EQ(untouched.pickedUp, 0);

    value = 0.5f;
    ASSERT_TRUE(manager->ApplyTakeoverMode(1, 7, 0, kHook, 0.5f, value)); // picked up
    value = 0.9f; // a hook entry would drop its pick-up for this value
    ASSERT_TRUE(manager->ApplyTakeoverMode(1, 7, 0, kLegacyRelative, 1.0f / 128.0f, value));
    EXPECT_FLOAT_EQ(value, 65.0f / 127.0f);
    const auto kept = manager->GetTakeoverState(1, 7, 0);
    EXPECT_EQ(kept.pickedUp, 1);
    EXPECT_FLOAT_EQ(kept.lastIncoming, 0.5f);
    EXPECT_FLOAT_EQ(kept.lastValue, 0.5f);
}

TEST(Takeover, APickUpIsLostWhenTheParameterMovesMeanwhile)
{
    auto manager = std::make_unique<Corvane::WrapperLib::MidiTest::TestAssignmentManager>();
    float value = 0.5f;
    ASSERT_TRUE(manager->ApplyTakeoverMode(1, 7, 0, kHook, 0.5f, value)); // picked up at once
    EXPECT_EQ(manager->GetTakeoverState(1, 7, 0).pickedUp, 1);
    ASSERT_TRUE(manager->ApplyTakeoverMode(1, 7, 0, kHook, 0.55f, value)); // follows
    EXPECT_FLOAT_EQ(value, 0.55f);
    value = 0.9f; // the editor moved the parameter
    EXPECT_FALSE(manager->ApplyTakeoverMode(1, 7, 0, kHook, 0.6f, value));
    EXPECT_EQ(value, 0.9f);
    EXPECT_EQ(manager->GetTakeoverState(1, 7, 0).pickedUp, 0);
    EXPECT_TRUE(manager->ApplyTakeoverMode(1, 7, 0, kHook, 0.95f, value)); // crossed 0.9 again
    EXPECT_FLOAT_EQ(value, 0.95f);
}

TEST(Takeover, ResetsReachBothSetsAndOnlyTheirController)
{
    auto manager = std::make_unique<Corvane::WrapperLib::MidiTest::TestAssignmentManager>();
    const auto touch = [&](int set, int cc) {
        float value = 0.3f;
        manager->ApplyTakeoverMode(set, cc, 2, kHook, 0.3f, value);
    };
    for (const int set : {0, 1})
        for (const int cc : {7, 8})
            touch(set, cc);
    manager->ResetTakeoverState(7, 2);
    for (const int set : {0, 1})
    {
        const auto reset = manager->GetTakeoverState(set, 7, 2);
        EXPECT_EQ(reset.lastIncoming, -1.0f);
        EXPECT_EQ(reset.lastValue, -1.0f);
        EXPECT_EQ(reset.pickedUp, 0);
        EXPECT_EQ(manager->GetTakeoverState(set, 8, 2).pickedUp, 1);
    }
    manager->ResetAllTakeoverStates();
    for (const int set : {0, 1})
        EXPECT_EQ(manager->GetTakeoverState(set, 8, 2).lastIncoming, -1.0f);

    // Learning and removing reset that controller; a configuration switch resets everything.
    touch(0, 9);
    touch(1, 10);
    manager->SetMIDICCAssigned(5, 9, 2, false, false);
    EXPECT_EQ(manager->GetTakeoverState(0, 9, 2).pickedUp, 0);
    EXPECT_EQ(manager->GetTakeoverState(1, 10, 2).pickedUp, 1);
    for (const int set : {0, 1})
        touch(set, 9);
    ASSERT_TRUE(manager->SetMIDICCAssigned(5, -1, 2, false, false));
    for (const int set : {0, 1})
        EXPECT_EQ(manager->GetTakeoverState(set, 9, 2).pickedUp, 0) << "set " << set;
    EXPECT_EQ(manager->GetTakeoverState(1, 10, 2).pickedUp, 1);
    manager->SetCurrentMidiConfigName({"Other", false});
    EXPECT_EQ(manager->GetTakeoverState(1, 10, 2).pickedUp, 0);
    touch(0, 10);
    manager->SetCurrentFallbackMidiConfigName("Other");
    EXPECT_EQ(manager->GetTakeoverState(0, 10, 2).pickedUp, 0);

    // Out of range: refused, no state touched.
    float value = 0.5f;
    EXPECT_FALSE(manager->ApplyTakeoverMode(1, 130, 0, kHook, 0.5f, value));
    EXPECT_FALSE(manager->ApplyTakeoverMode(2, 1, 0, kHook, 0.5f, value));
    EXPECT_FALSE(manager->ApplyTakeoverMode(0, 1, 16, 0, 0.5f, value));

    manager->SetTakeoverResetFlag(true);
    EXPECT_TRUE(manager->GetTakeoverResetFlag());
}
} // namespace
