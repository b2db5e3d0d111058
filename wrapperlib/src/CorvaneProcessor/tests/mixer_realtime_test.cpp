// The mixer's block path allocates nothing on the audio thread, whatever the slot states:
// three slots with outgoing engines, every transition mode and slot-state combination, fades,
// parameter changes, the parallel second part; and the pre-processor data a slot's handler holds
// back.

#include "helpers/hosting/AudioLogMatch.h"
#include "helpers/hosting/FakeLibrary.h"
#include "helpers/mixer/MixerRig.h"

#include "wrapperlib/src/CorvaneProcessor/Hosting/MultiPlugInHandler.h"

#include "helpers/AllocationGuard.h"

#include "basictools/log/AudioThreadLog.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace Corvane::WrapperLib::MixerTesting;
using Corvane::CLog;
using HostingTest::FakeLibrary;
using HostingTest::FlushAudioLog;
using HostingTest::HasAudioMessage;

TEST(MixerRealtime, NoAllocationInAnyTransitionState)
{
    auto layouts = ThreeSlotLayouts();
    std::array<std::unique_ptr<TestFactory>, 3> outgoing; // outlive the engines they made
    for (uint32_t slot = 0; slot < 3; ++slot)
        outgoing[slot] = std::make_unique<TestFactory>(layouts[slot]);
    MixerRig rig(3, layouts);
    for (uint32_t slot = 0; slot < 3; ++slot)
    {
        FillSlot(rig.manager.GetOutgoingSlot(slot), *outgoing[slot], static_cast<int32_t>(slot));
    }
    rig.state.mParallelAllowed = true;
    rig.mixer->SetMultiCore(true);
    rig.mixer->SetCpuLoadParamId(5);

    TestHostBlock block(256);
    block.changes.Add(1, 0.25);
    block.data.inputParameterChanges = &block.changes;
    rig.road.outputPackets.reserve(64);

    uint64_t allocations = 0;
    uint64_t deallocations = 0;
    int processed = 0;
    for (uint32_t mode = 0; mode <= 2; ++mode)
        for (uint32_t s0 = 0; s0 <= 2; ++s0)
            for (uint32_t s1 = 0; s1 <= 2; ++s1)
                for (uint32_t s2 = 0; s2 <= 2; ++s2)
                    for (uint32_t fade = 0; fade <= 2; ++fade)
                    {
                        SlotTransitionState& state = rig.state;
                        state.mTransitionMode = mode;
                        state.mSlotStates = {s0, s1, s2};
                        state.mFadeStates = {fade, fade, 0};
                        state.mGains = {0.5f, 0.5f, 1.0f};
                        Corvane::test::AllocationGuard guard;
                        processed += rig.Run(block) ? 1 : 0;
                        allocations += guard.Allocations();
                        deallocations += guard.Deallocations();
                    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(deallocations, 0u);
    EXPECT_GT(processed, 0);
    for (const auto& channel : block.outputs)
        for (float sample : channel)
            ASSERT_TRUE(std::isfinite(sample));
}

// A handler that does not drive the shared pre-processor holds back the data blocks its slot
// receives on the audio thread, in room reserved when it was set up.
class HeldBackPreProcessorData : public ::testing::Test
{
protected:
    static constexpr uint32_t kDataSize = 4;
    static constexpr uint32_t kDataId = 8; // after 4 main and 4 value pre-processor parameters

    void SetUp() override
    {
        FakeLibrary::AddParams(library.Control().main, 4, "Main");
        FakeLibrary::AddParam(library.Control().pre, "PresetLoading");
        FakeLibrary::AddParams(library.Control().pre, 3, "Pre");
        FakeLibrary::AddParam(library.Control().pre, "PreData", 0, true, kDataSize);
        first = CreatePlugInHandler("Fake", 73, library.Factories(), holder);
        second = CreatePlugInHandler("Fake", 73, library.Factories(), holder);
        ASSERT_TRUE(first->Initialize(false));
        ASSERT_TRUE(second->Initialize(false));
        float rate = 44100.0f;
        ASSERT_TRUE(second->SetUpProcessing(rate));
        library.ClearCalls();
    }

    uint32_t PreInstance() const { return 2; } // created right after the first main processor

    FakeLibrary library{true};
    std::unique_ptr<PrePlugInHandler> holder;
    std::unique_ptr<PlugInHandler> first;
    std::unique_ptr<PlugInHandler> second;
};

TEST_F(HeldBackPreProcessorData, GoesIntoReservedRoomWithoutAllocating)
{
    Corvane::LogCapture log({"process"});
    Corvane::AudioThreadLog::GetInstance().ResetRateLimits();
    auto* multi = static_cast<MultiPlugInHandler*>(second.get());
    MixerRig rig(1);
    uint8_t first4[kDataSize] = {1, 2, 3, 4};
    uint8_t second3[3] = {7, 7, 7};
    uint8_t tooLarge[kDataSize + 1] = {5, 5, 5, 5, 5};
    // In one block's host changes: a block, its replacement, one too large (refused, the
    // replacement kept) and data for a value parameter (no room).
    rig.road.paramData[0] = {{kDataId, 0, sizeof(first4), first4},
                             {kDataId, 0, sizeof(second3), second3},
                             {kDataId, 0, sizeof(tooLarge), tooLarge},
                             {5, 0, sizeof(first4), first4}};
    TestParameterChanges changes;
    changes.Add(1, 0.5);
    uint64_t allocations = 0;
    uint64_t deallocations = 0;
    {
        Corvane::test::AllocationGuard guard;
        rig.mixer->PushSlotParams(&changes, 0, *second);
        allocations = guard.Allocations();
        deallocations = guard.Deallocations();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(deallocations, 0u);
    EXPECT_EQ(multi->GetPendingDataCount(), 1u);
    FlushAudioLog();
    EXPECT_TRUE(HasAudioMessage(log, "process", CLog::kError,
                                "pending pre-processor data dropped for param id 8: 5 bytes exceed its 4"));
    EXPECT_TRUE(HasAudioMessage(log, "process", CLog::kError,
                                "pending pre-processor data dropped for param id 5: no room reserved for it"));

    first->EnablePreProcessor(false);
    {
        Corvane::test::AllocationGuard guard;
        second->EnablePreProcessor(true);
        EXPECT_EQ(guard.Deallocations(), 0u); // the room stays for the next time it is disabled
    }
    const auto data = library.Calls(FakeProcessor::kOpSetParamData, PreInstance());
    ASSERT_EQ(data.size(), 1u);
    EXPECT_EQ(data[0].a, 4u);
    EXPECT_EQ(data[0].b, 3u);
    EXPECT_EQ(data[0].c, 7u);
    EXPECT_EQ(multi->GetPendingDataCount(), 0u);

    // Disabled again, the same room takes a new block.
    second->EnablePreProcessor(false);
    first->EnablePreProcessor(true);
    rig.road.paramData[0] = {{kDataId, 0, sizeof(first4), first4}};
    Corvane::test::AllocationGuard guard;
    rig.mixer->PushSlotParams(&changes, 0, *second);
    EXPECT_EQ(guard.Allocations(), 0u);
    EXPECT_EQ(multi->GetPendingDataCount(), 1u);
}

} // namespace
