// MIDI learn while the audio thread looks controllers up: the message thread learns, switches
// and loads configurations while an audio loop looks up, takes over and resets. Run under
// ThreadSanitizer in CI.
#include "helpers/midi/TestAssignmentManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

using namespace Corvane::WrapperLib;

namespace
{
constexpr int kParamA = 11;
constexpr int kParamB = 12;
constexpr int kParamC = 13;
} // namespace

TEST(MidiConcurrency, LearningSwitchingAndLoadingWhileTheAudioThreadLooksUp)
{
    auto manager = std::make_unique<Corvane::WrapperLib::MidiTest::TestAssignmentManager>();
    for (const char* name : {"One", "Two"})
    {
        MidiAssignmentConfig config;
        config.SetName(name);
        for (int channel = 0; channel < 16; ++channel)
            for (int cc = 1; cc < 120; cc += 3)
                config.AssignCC(cc, channel, name[0] == 'O' ? kParamA : kParamB, false, false);
        manager->StoreMidiConfig({name, false}, config, false);
    }
    manager->SetCurrentMidiConfigName({"One", false});

    std::atomic<bool> stop{false};
    std::atomic<uint64_t> lookups{0};
    std::atomic<uint64_t> unexpected{0};
    std::thread audio([&] {
        float value = 0.5f;
        uint64_t n = 0;
        while (!stop.load(std::memory_order_relaxed))
        {
            const int cc = static_cast<int>(n % 130);
            const int channel = static_cast<int>((n / 130) % 16);
            const MidiCCAssignment answer = manager->GetMidiAssignment(cc, channel, true);
            if (answer.found && answer.paramId != kParamA && answer.paramId != kParamB && answer.paramId != kParamC &&
                answer.paramId != -1)
                unexpected.fetch_add(1);
            if (answer.found)
                manager->ApplyTakeoverMode(1, cc, channel, static_cast<int>(n % 4), static_cast<float>(n % 100) / 100.0f,
                                           value);
            if (n % 997 == 0)
            {
                manager->ResetAllTakeoverStates();
                manager->SetTakeoverResetFlag(true);
            }
            else
                manager->SetTakeoverResetFlag(false);
            ++n;
        }
        lookups.store(n);
    });

    float value = 0.5f;
    for (int round = 0; round < 200; ++round)
    {
        manager->SetMIDICCAssigned(kParamC, round % 130, round % 16, false, false);
        manager->ApplyTakeoverMode(0, round % 130, round % 16, 1, 0.3f, value);
        manager->ResetTakeoverState(round % 130, round % 16);
        if (round % 10 == 0)
            manager->SetCurrentMidiConfigName({round % 20 == 0 ? "Two" : "One", false});
        if (round % 25 == 0)
        {
            ASSERT_TRUE(manager->SetCurrentMidiConfigFromXml(Corvane::WrapperLib::MidiTest::StateText(
                "<assignment controller=\"5\" paramid=\"13\" channel=\"0\"/><assignment controller=\"6\" paramid=\"12\" channel=\"1\"/>")));
        }
        if (round % 50 == 0)
            manager->SetCurrentHasPriority(round % 100 == 0);
    }
    stop = true;
    audio.join();
    EXPECT_GT(lookups.load(), 0u);
    EXPECT_EQ(unexpected.load(), 0u);
}
