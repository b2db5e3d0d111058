// The mixer between threads: the audio side of the slot locks never waits (it skips a slot the
// controller holds or wants), the controller's side waits for a running block, an engine swap
// fades the old engine out, swaps under the lock and plays the new one, and the second part on
// the worker thread gives exactly the output of serial processing. Run under ThreadSanitizer.

#include "helpers/mixer/MixerRig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{
using namespace Corvane::WrapperLib::MixerTesting;
using namespace std::chrono_literals;

/// Runs blocks on its own thread (the host's audio thread) until stopped, counting the blocks the
/// mixer processed and those it skipped.
class MixerAudioThread
{
public:
    MixerAudioThread(MixerRig& rig, uint32_t frames) : mRig(rig), mBlock(frames)
    {
        mThread = std::thread([this] {
            while (!mStop.load())
            {
                if (mRig.Run(mBlock))
                    ++mProcessed;
                else
                    ++mSkipped;
                ++mBlocks;
            }
        });
    }
    ~MixerAudioThread() { Stop(); }
    void Stop()
    {
        mStop = true;
        if (mThread.joinable())
            mThread.join();
    }
    /// Waits until `count` more blocks have run.
    bool WaitBlocks(int count)
    {
        const int target = mBlocks.load() + count;
        return Eventually([&] { return mBlocks.load() >= target; });
    }

    std::atomic<int> mProcessed{0};
    std::atomic<int> mSkipped{0};
    std::atomic<int> mBlocks{0};

private:
    MixerRig& mRig;
    TestHostBlock mBlock;
    std::atomic<bool> mStop{false};
    std::thread mThread;
};

TEST(MixerLockConcurrency, AudioThreadSkipsTheSlotWhileTheControllerHoldsIt)
{
    MixerRig rig(1);
    MixerAudioThread audio(rig, 64);
    ASSERT_TRUE(audio.WaitBlocks(20));
    EXPECT_GT(audio.mProcessed.load(), 0);

    rig.manager.LockSlot(true, 0);
    EXPECT_EQ(rig.manager.GetActiveSlotLock(0).GetState(), SlotLock::kHeldByController);
    const int engineBlocks = rig.factories[0]->mProbe.blocks.load();
    const int skippedBefore = audio.mSkipped.load();
    // The audio thread keeps running blocks: it does not wait for the slot.
    ASSERT_TRUE(audio.WaitBlocks(50));
    EXPECT_GE(audio.mSkipped.load() - skippedBefore, 50);
    EXPECT_EQ(rig.factories[0]->mProbe.blocks.load(), engineBlocks);
    EXPECT_EQ(rig.manager.GetActiveSlotLock(0).GetState(), SlotLock::kHeldByController);

    EXPECT_EQ(rig.manager.LockSlot(false, 0), SlotLock::kHeldByController);
    const int processedBefore = audio.mProcessed.load();
    ASSERT_TRUE(Eventually([&] { return audio.mProcessed.load() > processedBefore + 10; }));
    audio.Stop();
    EXPECT_EQ(rig.manager.GetActiveSlotLock(0).GetState(), SlotLock::kFree);
}

TEST(MixerLockConcurrency, ControllerWaitsForTheRunningBlockAndTheAudioThreadStopsTakingTheSlot)
{
    MixerRig rig(1);
    TestProbe& probe = rig.factories[0]->mProbe;
    probe.holdInProcess = true;
    MixerAudioThread audio(rig, 64);
    ASSERT_TRUE(Eventually([&] { return probe.insideProcess.load(); }));

    std::atomic<bool> locked{false};
    std::thread controller([&] {
        rig.manager.LockSlot(true, 0);
        locked = true;
    });
    ASSERT_TRUE(Eventually([&] { return rig.manager.GetActiveSlotLock(0).IsWanted(); }));
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(locked.load()) << "the controller took the slot in the middle of a block";
    EXPECT_EQ(rig.manager.GetActiveSlotLock(0).GetState(), SlotLock::kHeldByAudio);

    const int engineBlocks = probe.blocks.load();
    probe.holdInProcess = false; // the block ends
    controller.join();
    EXPECT_TRUE(locked.load());
    EXPECT_FALSE(rig.manager.GetActiveSlotLock(0).IsWanted());
    ASSERT_TRUE(audio.WaitBlocks(20));
    // Only the block that was running completed; nothing ran while the controller held the slot.
    EXPECT_EQ(probe.blocks.load(), engineBlocks + 1);
    rig.manager.LockSlot(false, 0);
    ASSERT_TRUE(Eventually([&] { return probe.blocks.load() > engineBlocks + 5; }));
}

TEST(MixerLockConcurrency, ControllerLockOutlivesBlocksAndMultiCoreChanges)
{
    MixerRig rig(3, ThreeSlotLayouts());
    rig.state.mParallelAllowed = true;
    rig.mixer->SetMultiCore(true);
    rig.manager.LockSlot(true, 2);
    rig.manager.LockOutgoingSlot(true, 1);
    TestHostBlock block(64);
    for (int k = 0; k < 10; ++k)
        EXPECT_TRUE(rig.Run(block));
    EXPECT_FALSE(rig.mixer->IsRecordActive(2)); // part 2 was skipped
    rig.mixer->SetMultiCore(false);
    EXPECT_EQ(rig.manager.GetActiveSlotLock(2).GetState(), SlotLock::kHeldByController);
    EXPECT_EQ(rig.manager.GetOutgoingSlotLock(1).GetState(), SlotLock::kHeldByController);
    for (uint32_t slot : {0u, 1u})
        EXPECT_EQ(rig.manager.GetActiveSlotLock(slot).GetState(), SlotLock::kFree);
    rig.manager.LockSlot(false, 2);
    rig.manager.LockOutgoingSlot(false, 1);
}

/// The controller's per-block fade bookkeeping around the mixer, reduced to the fade-out of slot
/// 0 before an engine swap: a requested fade starts at gain 1; the gain falls by the block's
/// frames; at 0 the slot is reported silent. The test thread only talks to it through atomics.
struct FadeKeeper
{
    void BeforeBlock(SlotTransitionState& state)
    {
        if (fadeRequested.exchange(false) && state.mFadeStates[0] == SlotTransitionState::kNoFade)
            state.StartFastFade(0);
        if (fadeCleared.exchange(false))
        {
            state.mFadeStates[0] = SlotTransitionState::kNoFade;
            state.mGains[0] = 1.0f;
            silent = false;
        }
    }
    void AfterBlock(SlotTransitionState& state, uint32_t frames)
    {
        if (state.mFadeStates[0] == SlotTransitionState::kNoFade)
            return;
        state.mGains[0] = std::max(0.0f, state.mGains[0] - static_cast<float>(frames) * state.mFastStep);
        if (state.mGains[0] == 0.0f)
            silent = true;
    }

    std::atomic<bool> fadeRequested{false};
    std::atomic<bool> fadeCleared{false};
    std::atomic<bool> silent{false};
};

TEST(MixerSwapConcurrency, EngineSwapFadesOutSwapsUnderTheLockAndPlaysTheNewEngine)
{
    // The new engine: no signal of its own, a constant 0.5 from its offset parameter.
    TestLayout quiet;
    quiet.seed = 0.0f;
    TestFactory newEngines(quiet);
    // The old engine: a constant 0.8.
    std::array<TestLayout, 3> layouts;
    layouts[0].seed = 0.0f;
    MixerRig rig(2, layouts); // two descriptors: the old engine is not the main processor
    rig.manager.GetActiveSlot(0).mProcessorId = 1;
    Processor::ParamPacket level{1, 0, 0.8f};
    rig.manager.GetActiveSlot(0).mHandler->ApplyParameterPacket(level);
    FillSlot(rig.manager.GetPreparedSlot(0), newEngines, 0);
    Processor::ParamPacket offset{1, 0, 0.5f};
    rig.manager.GetPreparedSlot(0).mHandler->ApplyParameterPacket(offset);

    constexpr uint32_t kFrames = 64;
    constexpr size_t kMaxBlocks = 1 << 16;
    std::vector<float> peaks(kMaxBlocks, 0.0f);
    std::vector<float> firsts(kMaxBlocks, 0.0f);
    std::atomic<size_t> blockCount{0};
    std::atomic<bool> stop{false};
    FadeKeeper fades;
    const uint64_t testThread = ThisThreadHash();
    std::atomic<uint64_t> audioThreadHash{0};

    std::thread audio([&] {
        audioThreadHash = ThisThreadHash();
        TestHostBlock block(kFrames);
        while (!stop.load())
        {
            fades.BeforeBlock(rig.state);
            block.Dirty(0.0f); // what the controller writes when the mixer processed nothing
            rig.Run(block);
            fades.AfterBlock(rig.state, kFrames);
            float peak = 0.0f;
            for (float sample : block.outputs[0])
                peak = std::max(peak, std::abs(sample));
            const size_t index = blockCount.load();
            if (index < kMaxBlocks)
            {
                peaks[index] = peak;
                firsts[index] = block.outputs[0].front();
                blockCount.store(index + 1);
            }
        }
    });

    ASSERT_TRUE(Eventually([&] { return blockCount.load() > 20; }));
    const size_t fadeStart = blockCount.load();
    fades.fadeRequested = true;
    ASSERT_TRUE(Eventually([&] { return fades.silent.load(); }));
    const size_t silentAt = blockCount.load();
    ASSERT_TRUE(Eventually([&] { return blockCount.load() > silentAt + 1; }));
    rig.manager.LockSlot(true, 0);
    const size_t swapBlock = blockCount.load();
    SwapPluginSlots(rig.manager.GetActiveSlot(0), rig.manager.GetPreparedSlot(0));
    rig.manager.LockSlot(false, 0);
    fades.fadeCleared = true;
    rig.manager.ReleasePreparedSlot(0);
    ASSERT_TRUE(Eventually([&] { return blockCount.load() > swapBlock + 20; }));
    stop = true;
    audio.join();

    // The old engine was destroyed by the collector, neither on the audio thread nor here.
    ASSERT_TRUE(Eventually([&] { return rig.factories[0]->mProbe.destroyed.load() == 1; }));
    EXPECT_NE(rig.factories[0]->mProbe.destroyThread.load(), audioThreadHash.load());
    EXPECT_NE(rig.factories[0]->mProbe.destroyThread.load(), testThread);

    const size_t count = blockCount.load();
    // Before the request: the old engine at full level.
    for (size_t k = 5; k < fadeStart; ++k)
        EXPECT_FLOAT_EQ(peaks[k], 0.8f) << k;
    // The fade: some block ramps below full level but not to silence, then silence before the swap.
    bool ramp = false;
    for (size_t k = fadeStart; k < swapBlock; ++k)
        ramp = ramp || (peaks[k] > 0.0f && peaks[k] < 0.79f);
    EXPECT_TRUE(ramp);
    EXPECT_EQ(peaks[swapBlock - 1], 0.0f);
    // The new engine at full level once its first internal block is out.
    for (size_t k = count - 10; k < count; ++k)
        EXPECT_FLOAT_EQ(firsts[k], 0.5f) << k;
}

TEST(MixerWorkerConcurrency, SecondPartOnTheWorkerGivesTheOutputOfSerialProcessing)
{
    const auto layouts = ThreeSlotLayouts();
    MixerRig parallel(3, layouts);
    MixerRig serial(3, layouts);
    parallel.state.mParallelAllowed = true;
    parallel.mixer->SetMultiCore(true);
    parallel.mixer->SetMinimumWorkerWait(2'000'000'000); // a late part would be skipped
    ASSERT_TRUE(parallel.mixer->IsWorkerRunning());

    const uint32_t sizes[] = {64, 100, 37, 256, 128, 1, 4096, 500};
    for (int round = 0; round < 40; ++round)
        for (uint32_t frames : sizes)
        {
            TestHostBlock a(frames);
            TestHostBlock b(frames);
            ASSERT_TRUE(parallel.Run(a));
            ASSERT_TRUE(serial.Run(b));
            ASSERT_EQ(a.outputs, b.outputs) << "round " << round << " frames " << frames;
        }
    EXPECT_NE(parallel.factories[2]->mProbe.processThread.load(), ThisThreadHash());
    EXPECT_EQ(parallel.factories[1]->mProbe.processThread.load(), ThisThreadHash());
    EXPECT_EQ(serial.factories[2]->mProbe.processThread.load(), ThisThreadHash());

    // Stopping and restarting the worker between blocks loses nothing.
    for (int toggle = 0; toggle < 10; ++toggle)
    {
        parallel.mixer->SetMultiCore(toggle % 2 == 1);
        TestHostBlock a(64);
        TestHostBlock b(64);
        ASSERT_TRUE(parallel.Run(a));
        ASSERT_TRUE(serial.Run(b));
        ASSERT_EQ(a.outputs, b.outputs);
    }
}

TEST(MixerWorkerConcurrency, ALateWorkerCostsItsPartNeverTheBlock)
{
    MixerRig rig(3, ThreeSlotLayouts());
    rig.state.mParallelAllowed = true;
    rig.mixer->SetMultiCore(true);
    // A worker slow to start on a loaded machine must not make the first block late already.
    rig.mixer->SetMinimumWorkerWait(2'000'000'000);
    TestHostBlock first(64);
    ASSERT_TRUE(rig.Run(first));
    ASSERT_EQ(rig.mixer->GetLatePartCount(), 0u);
    rig.mixer->SetMinimumWorkerWait(0);
    TestProbe& worker = rig.factories[2]->mProbe;
    SlotLock& lock = rig.manager.GetActiveSlotLock(2);

    // The worker's engine hangs: the audio thread gives up on the part, and on the next block
    // too, and the hanging part keeps its slot's lock. Its block consumed a data block.
    worker.holdInProcess = true;
    rig.road.dataToDeliver[2] = 1;
    TestHostBlock lateBlock(64);
    ASSERT_TRUE(rig.Run(lateBlock));
    ASSERT_TRUE(worker.insideProcess.load());
    TestHostBlock stillLate(64);
    ASSERT_TRUE(rig.Run(stillLate));
    EXPECT_EQ(rig.mixer->GetLatePartCount(), 2u);
    EXPECT_EQ(rig.factories[1]->mProbe.blocks.load(), 3) << "the other part plays on";
    EXPECT_EQ(lock.GetState(), 1) << "the lock stays with the part in progress";
    EXPECT_EQ(rig.road.returnedData[2], 0);

    // Once it is done, its block is torn down (the consumed data goes back), its lock goes back
    // and the part plays again.
    worker.holdInProcess = false;
    ASSERT_TRUE(Eventually([&] {
        TestHostBlock settling(64);
        rig.Run(settling);
        return lock.GetState() == 0;
    }));
    EXPECT_EQ(rig.road.returnedData[2], 1);
    EXPECT_EQ(rig.road.tearDowns[2], rig.road.setUps[2]) << "every block of the part is torn down";
    // From here a slow scheduler must not make the worker late again: the wait is widened.
    rig.mixer->SetMinimumWorkerWait(2'000'000'000);
    const uint64_t late = rig.mixer->GetLatePartCount();
    const int blocksBefore = worker.blocks.load();
    for (int block = 0; block < 4; ++block)
    {
        TestHostBlock after(64);
        ASSERT_TRUE(rig.Run(after));
    }
    EXPECT_GT(worker.blocks.load(), blocksBefore);
    EXPECT_EQ(rig.mixer->GetLatePartCount(), late) << "no part skipped any more";
    EXPECT_EQ(lock.GetState(), 0);
    EXPECT_EQ(rig.road.tearDowns[2], rig.road.setUps[2]);
}

TEST(MixerWorkerConcurrency, StoppingTheWorkerTearsDownTheBlockItWasLateWith)
{
    MixerRig rig(3, ThreeSlotLayouts());
    rig.state.mParallelAllowed = true;
    rig.mixer->SetMultiCore(true);
    // A worker slow to start on a loaded machine must not make the first block late already.
    rig.mixer->SetMinimumWorkerWait(2'000'000'000);
    TestHostBlock first(64);
    ASSERT_TRUE(rig.Run(first));
    ASSERT_EQ(rig.mixer->GetLatePartCount(), 0u);
    rig.mixer->SetMinimumWorkerWait(0);
    TestProbe& worker = rig.factories[2]->mProbe;
    worker.holdInProcess = true;
    rig.road.dataToDeliver[2] = 1;
    TestHostBlock lateBlock(64);
    ASSERT_TRUE(rig.Run(lateBlock));
    ASSERT_EQ(rig.mixer->GetLatePartCount(), 1u);

    // Processing stops before another block settles the late part.
    worker.holdInProcess = false;
    rig.mixer->SetMultiCore(false);
    EXPECT_EQ(rig.road.returnedData[2], 1) << "the consumed data block goes back for freeing";
    EXPECT_EQ(rig.road.tearDowns[2], rig.road.setUps[2]);
    EXPECT_EQ(rig.manager.GetActiveSlotLock(2).GetState(), 0);
}

TEST(MixerWorkerConcurrency, OneSlotStartsNoWorker)
{
    MixerRig rig(1);
    rig.mixer->SetMultiCore(true);
    EXPECT_TRUE(rig.mixer->IsMultiCore());
    EXPECT_FALSE(rig.mixer->IsWorkerRunning());
    rig.mixer->SetMultiCore(false);
    EXPECT_FALSE(rig.mixer->IsMultiCore());
}

} // namespace
