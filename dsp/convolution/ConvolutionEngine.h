#pragma once

#include "basictools/threads/SpscQueue.h"
#include "basictools/threads/StackFunction.h"
#include "basictools/threads/WorkerThread.h"
#include "dsp/convolution/ConvoEngineConfig.h"
#include "dsp/convolution/UniformPartitionConvolver.h"
#include "dsp/module/UnitModule.h"
#include "platform/ipp/AlignedMemory.h"
#include "platform/ipp/FirFilter.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

namespace Corvane::dsp
{

/// Zero-latency convolution of one or two channels with a fixed (stereo or mono) impulse response.
///
/// The head of the response is convolved by a FIR filter on the calling thread; the rest is cut
/// into groups of equal partitions, each group a pair of uniform partition convolvers (left,
/// right) run by one of the engine's "ConvoEngine" worker threads. The calling thread collects
/// partition-sized input blocks into job slots, hands full slots to the group's worker and adds
/// finished results into its output at the sample position where they belong. With the reverb's
/// layout every group starts later in the response than its own partition size, which is the
/// time its worker has.
///
/// Silence costs the workers nothing: once a group has been fed only zeros for longer than its
/// part of the response, its further all-zero partitions are neither queued nor computed (their
/// result would be exactly zero), so the output stays the same sample for sample.
///
/// Threads: SetUp and Clear run on a set-up thread, never together with Process; UpdateParameters
/// (a flush) there too, or on the audio thread between blocks (a reset inside the processor),
/// where it waits for the workers only offline. Process never allocates, locks or waits.
class ConvolutionEngine : public UnitModule
{
public:
    using Job = stlutils::stack_function<void(bool discard), 64>;
    static constexpr std::size_t kWorkerQueueCapacity = 10;

    /// Copies the responses (right may be empty: mono) and the layout; allocates nothing for processing.
    ConvolutionEngine(std::span<const float> left, std::span<const float> right,
                      std::vector<PartitionSpec> partitions, uint64_t headLength, ThreadStartHook threadStartHook = {});
    ~ConvolutionEngine() override;

    void SetUp(float sampleRate, uint32_t blockSize) override;
    /// Flush: every result computed from earlier input is dropped and the signal state cleared.
    void UpdateParameters(bool force) override;
    bool PrepareBlock(ModuleProcessData&) override { return true; }
    bool Process(ModuleProcessData& data) override;
    /// Stops and frees the worker threads.
    void Clear() override;

    /// False runs every partition on the calling thread (offline rendering), after waiting for
    /// the jobs a worker still holds, so that no result is lost.
    void SetUseWorkers(bool useWorkers) noexcept { mUseWorkers = useWorkers; }

    /// Calling thread: true when everything the engine holds is zero (the head's history, every
    /// group's input and history, no result outstanding), so that silent input gives silent
    /// output. A caller may then leave out its blocks of silence altogether.
    bool IsSilent() const noexcept;
    bool GetUseWorkers() const noexcept { return mUseWorkers; }

    uint64_t GetHeadLength() const noexcept { return mHeadLength; }
    /// Head taps actually used: min(left length, head length).
    std::size_t GetEffectiveHeadLength() const noexcept { return mEffectiveHead; }
    const std::vector<PartitionSpec>& GetPartitions() const noexcept { return mPartitions; }
    std::size_t GetWorkerCount() const noexcept { return mWorkers.size(); }
    std::size_t GetJobSlotCount() const noexcept { return mSlots.size(); }
    /// True while a worker holds a job of this engine (queued or running). For offline callers
    /// that want every result on time: poll it between blocks.
    bool HasPendingWork() const noexcept;

private:
    enum SlotState : int32_t
    {
        kFree = 0,
        kFilling = 1,
        kFull = 2,
        kProcessing = 3,
        kDone = 4,
    };

    /// One partition-sized block of work: input on the way in, result on the way out.
    struct JobSlot
    {
        platform::ipp::AlignedBuffer<float> buffer; // both channels, N rounded up to 4 each
        float* channels[2] = {nullptr, nullptr};
        int64_t OutputPosition = -1;  // position of the first result sample (−1 when free)
        int64_t StartPosition = -1;   // position of the first input sample (−1 when free)
        std::atomic<int32_t> State{kFree};
        std::size_t Fill = 0;         // input samples collected
        std::size_t PartitionSize = 0;
        std::atomic<bool> Discard{false};
        bool Silent = true;           // every input sample collected is zero

        void Free() noexcept;
    };

    static constexpr std::size_t kNoWorker = static_cast<std::size_t>(-1);

    struct PartitionGroup
    {
        PartitionGroup(std::span<const float> left, std::span<const float> right, std::size_t partitionSize,
                       std::size_t count, std::size_t offset);
        UniformPartitionConvolver convolvers[2]; // left, right
        std::size_t firstSlot = 0;               // this group's range in the slot sequence
        std::size_t slotCount = 0;
        // Jobs of this group queued or running on its worker. The calling thread runs the group
        // itself only when none is, so that its convolvers are never used by two threads.
        std::atomic<int32_t> inFlight{0};
        // Consecutive all-zero partitions fed in (calling thread). Once the group's whole history
        // is silent, a further silent partition gives an all-zero result: it is not computed.
        std::size_t silentRun = 0;
        // Its worker's index, looked up once at set-up (kNoWorker: runs on the calling thread).
        std::size_t workerIndex = kNoWorker;
    };

    /// Silent partitions in a row after which a group holds nothing but zeros.
    static std::size_t SilentRunToSettle(const PartitionGroup& group) noexcept;

    class FDLThread : public WorkerThread<FDLThread>
    {
    public:
        FDLThread(std::size_t index, ThreadStartHook hook);
        ~FDLThread() override;
        void Run();

        stlutils::SpscQueue<Job> queue{kWorkerQueueCapacity};
        std::atomic<int32_t> DiscardCount{0};
        // Set by the calling thread while partitions keep coming, cleared once its groups are
        // silent. Meanwhile the worker polls its queue instead of sleeping on the wake flag, so
        // that a wake-up is a plain store for the calling thread rather than a system call.
        std::atomic<bool> Busy{false};
        // An eighth of its shortest partition's time: the delay a poll adds stays a small part
        // of the time the group has for its partition.
        std::chrono::microseconds PollPeriod{1000};
        bool flushPending = false; // calling thread: a flush's job still waits for room
        const std::size_t index;

    private:
        ThreadStartHook mHook;
    };

    struct SizeHash
    {
        std::size_t operator()(uint64_t key) const noexcept; // 64-bit FNV-1a over the key's bytes
    };

    void Dispatch(JobSlot& slot, PartitionGroup& group, uint32_t inputs, uint32_t outputs, FDLThread* worker) noexcept;
    static void WaitForGroup(const PartitionGroup& group) noexcept;
    /// Counts a full slot's silence; true when its result is known to be all zero.
    static bool SkipsSilentSlot(PartitionGroup& group, const JobSlot& slot) noexcept;
    void RunSlotHere(JobSlot& slot, PartitionGroup& group, uint32_t outputs) noexcept;
    std::size_t WorkerIndexOf(const PartitionGroup& group) const noexcept;
    /// Queues the flush jobs still waiting for room in their worker's queue (never waits).
    void QueueFlushes() noexcept;
    bool HasPendingFlush() const noexcept;
    /// Worker side of a flush: resets the worker's groups and ends its discarding.
    void FlushOnWorker(std::size_t workerIndex) noexcept;
    static void RunPartitionJob(PartitionGroup& group, std::atomic<int32_t>& discardCount, JobSlot& slot,
                                uint32_t outputs) noexcept;
    void StopWorkers();

    // Layout it was built from.
    uint64_t mHeadLength = 0;
    std::vector<float> mLeft;
    std::vector<float> mRight;
    std::vector<PartitionSpec> mPartitions;
    ThreadStartHook mThreadStartHook;

    std::size_t mEffectiveHead = 0;
    bool mRightEmpty = true;
    platform::ipp::FirFilter mHead[2];
    std::size_t mBlockSize = 0;
    uint64_t mSampleCount = 0;
    std::size_t mSilentFrames = 0; // input frames in a row that were all zero
    bool mUseWorkers = true;
    bool mFresh = false;

    std::vector<std::unique_ptr<PartitionGroup>> mGroups;
    std::vector<JobSlot> mSlots;
    std::unordered_map<uint64_t, int64_t, SizeHash> mWorkerOfSize;
    // Declared last: destroyed (stopped and joined) before the groups and slots their jobs use.
    std::vector<std::unique_ptr<FDLThread>> mWorkers;
};

} // namespace Corvane::dsp
