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

TEST_F(MacroMappingsConcurrencyTest, TheAudioSidePicksUpEveryLargerBlockOfBaseValuesWhole)
{
    // The message thread grows the list well past the room a fresh manager has, publishing
    // after every pair; the audio side copies in its own fixed room the whole time.
    constexpr int32_t kFirst = 5000;
    constexpr size_t kPairs = 3 * kMaxPublishedBaseValues;
    mManager->mBaseValues.clear();
    mManager->PublishBaseValues();

    std::atomic<bool> stop{false};
    std::atomic<uint64_t> allocations{0};
    std::atomic<uint64_t> locks{0};
    std::atomic<uint64_t> faults{0};
    std::atomic<size_t> largest{0};
    std::atomic<uint64_t> copies{0};
    std::thread audio([&] {
        MappedParamValues base;
        base.reserve(kMappedValuesCapacity);
        size_t last = 0;
        while (!stop.load())
        {
            Corvane::test::AllocationGuard guard;
            HostingTest::LockDetector detector;
            mManager->CopyBaseValues(base);
            allocations += guard.Allocations();
            locks += detector.Calls();
            // A copy is one publication whole: the first pairs in order, never fewer than before.
            bool whole = base.size() >= last;
            for (size_t i = 0; i < base.size() && whole; ++i)
                whole = base[i].id == kFirst + static_cast<int32_t>(i);
            if (!whole)
                ++faults;
            last = base.size();
            largest = last;
            ++copies;
        }
    });

    for (size_t i = 0; i < kPairs; ++i)
    {
        mManager->mBaseValues.emplace_back(kFirst + static_cast<int32_t>(i), 0.5f);
        mManager->PublishBaseValues();
    }
    // Two copies begun after the last publication: the second one saw it.
    const uint64_t published = copies.load();
    while (copies.load() < published + 2)
        std::this_thread::yield();
    stop = true;
    audio.join();
    EXPECT_EQ(allocations.load(), 0u);
    EXPECT_EQ(locks.load(), 0u);
    EXPECT_EQ(faults.load(), 0u);
    EXPECT_EQ(largest.load(), kPairs);
}

} // namespace
