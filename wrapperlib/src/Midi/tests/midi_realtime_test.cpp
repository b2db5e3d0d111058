// The audio side of MIDI learn neither allocates nor locks, also while the message thread
// learns and switches configurations at the same time.
#include "helpers/midi/TestAssignmentManager.h"
#include "helpers/realtime/LockDetector.h"

#include "helpers/AllocationGuard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

using namespace Corvane::WrapperLib;

TEST(MidiRealtime, LookupTakeoverAndResetsNeitherAllocateNorLock)
{
    auto manager = std::make_unique<Corvane::WrapperLib::MidiTest::TestAssignmentManager>();
    ASSERT_TRUE(manager->UseConfig(Corvane::WrapperLib::MidiTest::StateText(
        "<assignment controller=\"7\" paramid=\"3\" channel=\"0\" takeover=\"hook\"/>"
        "<assignment controller=\"8\" paramid=\"4\" channel=\"0\" takeover=\"scale\"/>")));
    manager->StoreCurrentMidiConfigIfModified(false);

    std::atomic<bool> stop{false};
    std::thread editor([&] {
        for (int round = 0; !stop.load(std::memory_order_relaxed); ++round)
        {
            manager->SetMIDICCAssigned(5, 20 + round % 50, 0, false, false);
            manager->SetCurrentMidiConfigName({round % 2 == 0 ? "Test" : "Other", false});
        }
    });

    uint64_t allocations = 0;
    uint64_t locks = 0;
    const char* firstLock = nullptr;
    uint64_t applied = 0;
    float value = 0.4f;
    for (int block = 0; block < 20000; ++block)
    {
        Corvane::test::AllocationGuard allocationGuard;
        HostingTest::LockDetector lockDetector;
        for (const int cc : {7, 8, 20 + block % 50, 130})
        {
            const MidiCCAssignment answer = manager->GetMidiAssignment(cc, 0, true);
            if (answer.found && manager->ApplyTakeoverMode(1, cc, 0, answer.takeoverMode,
                                                           static_cast<float>(block % 64) / 63.0f, value))
                ++applied;
        }
        manager->ApplyTakeoverMode(1, 7, 0, 3, 0.2f, value);
        manager->ApplyTakeoverMode(1, 200, 0, 1, 0.2f, value); // refused, reported through the audio-thread log
        if (block % 100 == 0)
            manager->ResetAllTakeoverStates();
        manager->ResetTakeoverState(7, 0);
        manager->SetTakeoverResetFlag(block % 100 == 0);
        allocations += allocationGuard.Allocations() + allocationGuard.Deallocations();
        if (lockDetector.Calls() != 0 && firstLock == nullptr)
            firstLock = lockDetector.FirstCall();
        locks += lockDetector.Calls();
    }
    stop = true;
    editor.join();
    EXPECT_GT(applied, 0u);
    EXPECT_EQ(allocations, 0u);
    if (HostingTest::LockDetector::Available())
    {
        EXPECT_EQ(locks, 0u) << "first: " << (firstLock != nullptr ? firstLock : "");
    }
}
