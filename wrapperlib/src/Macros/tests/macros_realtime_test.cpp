// The audio side of the mapping manager while the message thread edits macros: no lock, no
// allocation, and clean under ThreadSanitizer.

#include "helpers/MacroEngineFixture.h"

#include "helpers/AllocationGuard.h"
#include "helpers/realtime/LockDetector.h"

#include <atomic>
#include <thread>

namespace
{
using namespace Corvane::WrapperLib::MacroEngineTesting;

using MacroMappingsConcurrencyTest = MacroEngineTest;

TEST_F(MacroMappingsConcurrencyTest, AudioSideReadsWhileTheMessageThreadEdits)
{
    Assign(1, 1, mTarget, 1.0f);
    Assign(1, 2, mOther, 0.75f);
    mManager->PublishSnapshot();
    const ValueCaches tables = Tables();

    std::atomic<bool> stop{false};
    std::atomic<uint64_t> allocations{0};
    std::atomic<uint64_t> locks{0};
    std::atomic<uint64_t> rounds{0};
    float offset = 0.0f;
    std::thread audio([&] {
        MappedParamValues base;
        base.reserve(100);
        MappedParamValues targets;
        targets.reserve(100);
        auto map1 = std::make_unique<MacroScratchMap>();
        auto map2 = std::make_unique<MacroScratchMap>();
        ParamValue value;
        value.SetFloat(0.5f);
        while (!stop.load())
        {
            Corvane::test::AllocationGuard guard;
            HostingTest::LockDetector detector;
            mManager->TakeMappingsChanged();
            base.clear();
            targets.clear();
            mManager->CopyBaseValues(base);
            mManager->ComputeMappedTargets(Macro(1), value, tables, targets, base, *map1, *map2);
            MacroDrivers drivers;
            mManager->FindMacroOfParam(mTarget, drivers);
            offset += mManager->TotalMacroOffset(drivers, mTarget);
            allocations += guard.Allocations();
            locks += detector.Calls();
            ++rounds;
        }
    });

    for (int i = 0; i < 300; ++i)
    {
        mManager->OnMacroChanged(Macro(1), FloatValue(static_cast<float>(i % 10) / 10.0f));
        const bool assigned = i % 2 == 0;
        mManager->SetMappingTarget(static_cast<uint32_t>(Macro(1)), static_cast<uint32_t>(assigned ? -1 : mOther), 1);
    }
    while (rounds.load() < 100)
        std::this_thread::yield();
    stop = true;
    audio.join();
    EXPECT_EQ(allocations.load(), 0u);
    EXPECT_EQ(locks.load(), 0u);
    EXPECT_GE(offset, 0.0f);
}

} // namespace
