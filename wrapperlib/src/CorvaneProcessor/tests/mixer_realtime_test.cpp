// The mixer's block path allocates nothing on the audio thread, whatever the slot states:
// three slots with outgoing engines, every transition mode and slot-state combination, fades,
// parameter changes, the parallel second part.

#include "helpers/mixer/MixerRig.h"

#include "helpers/AllocationGuard.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace Corvane::WrapperLib::MixerTesting;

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

} // namespace
