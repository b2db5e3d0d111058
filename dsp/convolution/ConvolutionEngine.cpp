#include "dsp/convolution/ConvolutionEngine.h"

#include "basictools/common/Fnv1a.h"
#include "basictools/library/ThreadName.h"
#include "basictools/log/CLog.h"
#include "dsp/tables/ParamNameTables.h"
#include "platform/ipp/VectorOps.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

namespace Corvane::dsp
{

// ---- JobSlot, PartitionGroup ----------------------------------------------------------------

void ConvolutionEngine::JobSlot::Free() noexcept
{
    Fill = 0;
    Silent = true;
    OutputPosition = -1;
    StartPosition = -1;
    Discard.store(false, std::memory_order_relaxed);
    State.store(kFree, std::memory_order_release);
}

ConvolutionEngine::PartitionGroup::PartitionGroup(std::span<const float> left, std::span<const float> right,
                                                  std::size_t partitionSize, std::size_t count, std::size_t offset)
    : convolvers{UniformPartitionConvolver(left, partitionSize, count, offset),
                 UniformPartitionConvolver(right, partitionSize, count, offset)}
{
}

std::size_t ConvolutionEngine::SizeHash::operator()(uint64_t key) const noexcept
{
    char bytes[sizeof key];
    std::memcpy(bytes, &key, sizeof key);
    return static_cast<std::size_t>(Corvane::Fnv1a64(std::string_view(bytes, sizeof bytes)));
}

// ---- FDLThread ------------------------------------------------------------------------------

namespace
{
constexpr std::size_t kMaxIdlePolls = 64;
} // namespace

ConvolutionEngine::FDLThread::FDLThread(std::size_t workerIndex, ThreadStartHook hook)
    : index(workerIndex), mHook(std::move(hook))
{
}

ConvolutionEngine::FDLThread::~FDLThread()
{
    Stop();
}

void ConvolutionEngine::FDLThread::Run()
{
    if (mHook)
    {
        try
        {
            mHook(index);
        }
        catch (const std::exception& e)
        {
            CLOG("audio_engine", CLog::kError, "thread start hook failed: ", e.what());
        }
    }
    SetCurrentThreadName("ConvoEngine");
    // While a flush is pending every queued job only releases what it holds; the flush marker
    // queued behind them ends the discarding.
    const auto drain = [this] {
        bool ran = false;
        for (;;)
        {
            const bool discard = DiscardCount.load(std::memory_order_acquire) > 0;
            if (!queue.PopAndRun([discard](Job& job) { job(discard); }))
                return ran;
            ran = true;
        }
    };
    while (WaitForWake())
    {
        drain();
        // Polling, far finer than any group's time for its partition, ends when the calling
        // thread's groups fall silent or it stops calling (a host that stops processing).
        std::size_t idlePolls = 0;
        while (Busy.load(std::memory_order_acquire) && !IsStopRequested() && idlePolls < kMaxIdlePolls)
        {
            std::this_thread::sleep_for(PollPeriod);
            idlePolls = drain() ? 0 : idlePolls + 1;
        }
    }
}

// ---- ConvolutionEngine ----------------------------------------------------------------------

ConvolutionEngine::ConvolutionEngine(std::span<const float> left, std::span<const float> right,
                                     std::vector<PartitionSpec> partitions, uint64_t headLength,
                                     ThreadStartHook threadStartHook)
    : UnitModule(std::string(kConvolutionEngineModuleName), 2, 2, ConvolutionEngineParamNames),
      mHeadLength(headLength),
      mLeft(left.begin(), left.end()),
      mRight(right.begin(), right.end()),
      mPartitions(std::move(partitions)),
      mThreadStartHook(std::move(threadStartHook))
{
}

ConvolutionEngine::~ConvolutionEngine()
{
    StopWorkers();
}

void ConvolutionEngine::StopWorkers()
{
    for (auto& worker : mWorkers)
    {
        worker->Stop();
        // Jobs the thread never ran only give their slots back.
        Job job;
        while (worker->queue.TryPop(job))
            job(true);
    }
}

void ConvolutionEngine::WaitForGroup(const PartitionGroup& group) noexcept
{
    // Offline only: a result that comes late is never dropped, so the thread waits for it.
    while (group.inFlight.load(std::memory_order_acquire) > 0)
        std::this_thread::yield();
}

std::size_t ConvolutionEngine::SilentRunToSettle(const PartitionGroup& group) noexcept
{
    // The convolver's input window spans two partitions and its history one per partition of
    // the group: after that many silent ones everything it holds is zero.
    return group.convolvers[0].PartitionCount() + 2;
}

bool ConvolutionEngine::SkipsSilentSlot(PartitionGroup& group, const JobSlot& slot) noexcept
{
    // Known from the blocks that filled it: a scan of a long partition here would make its
    // block the slowest of all.
    if (!slot.Silent)
    {
        group.silentRun = 0;
        return false;
    }
    if (group.silentRun >= SilentRunToSettle(group))
        return true;
    ++group.silentRun;
    return false;
}

bool ConvolutionEngine::IsSilent() const noexcept
{
    if (mSilentFrames < mEffectiveHead)
        return false;
    for (std::size_t g = 0; g < mGroups.size(); ++g)
        if (mGroups[g]->silentRun < SilentRunToSettle(*mGroups[g]) ||
            mSilentFrames < mPartitions[g].partitionSize)
            return false;
    for (const JobSlot& slot : mSlots)
    {
        const int32_t state = slot.State.load(std::memory_order_acquire);
        if (state != kFree && state != kFilling)
            return false;
    }
    return true;
}

bool ConvolutionEngine::HasPendingWork() const noexcept
{
    for (const auto& group : mGroups)
        if (group->inFlight.load(std::memory_order_acquire) > 0)
            return true;
    return false;
}

void ConvolutionEngine::Clear()
{
    StopWorkers();
    mWorkers.clear();
}

void ConvolutionEngine::SetUp(float sampleRate, uint32_t blockSize)
{
    mBlockSize = blockSize;
    StopWorkers();

    // Head.
    mRightEmpty = mRight.empty();
    mEffectiveHead = static_cast<std::size_t>(std::min<uint64_t>(mLeft.size(), mHeadLength));
    const std::vector<float>& right = mRightEmpty ? mLeft : mRight;
    // The head's FFT part completes one partition per block when its partition is the block:
    // every block costs the same, instead of every other one carrying two blocks' transforms.
    const std::size_t headPartition = std::clamp<std::size_t>(std::bit_ceil(std::max<uint32_t>(blockSize, 1)), 64, 128);
    mHead[0].Init(mLeft.data(), mEffectiveHead, platform::ipp::FirAlgorithm::Auto, headPartition);
    mHead[1].Init(right.data(), std::min(mEffectiveHead, right.size()), platform::ipp::FirAlgorithm::Auto, headPartition);

    // Groups.
    mGroups.clear();
    std::size_t offset = mEffectiveHead;
    for (const PartitionSpec& partition : mPartitions)
    {
        mGroups.push_back(std::make_unique<PartitionGroup>(mLeft, right, partition.partitionSize, partition.partitionCount, offset));
        mGroups.back()->silentRun = SilentRunToSettle(*mGroups.back()); // it holds nothing yet
        offset += partition.partitionSize * partition.partitionCount;
    }

    // Workers: one per distinct index of the layout.
    mWorkerOfSize.clear();
    mWorkerOfSize.max_load_factor(1.0f);
    std::size_t workerCount = 0;
    for (const PartitionSpec& partition : mPartitions)
    {
        if (partition.workerIndex == -1)
            continue;
        mWorkerOfSize[partition.partitionSize] = partition.workerIndex;
        workerCount = std::max<std::size_t>(workerCount, static_cast<std::size_t>(partition.workerIndex) + 1);
    }
    for (auto& group : mGroups)
    {
        const auto found = mWorkerOfSize.find(group->convolvers[0].PartitionSize());
        group->workerIndex = found == mWorkerOfSize.end() ? kNoWorker : static_cast<std::size_t>(found->second);
    }
    mWorkers.clear();
    for (std::size_t i = 0; i < workerCount; ++i)
        mWorkers.push_back(std::make_unique<FDLThread>(i, mThreadStartHook));
    const double rate = sampleRate > 0.f ? double(sampleRate) : 48000.0;
    std::vector<std::size_t> shortest(mWorkers.size(), SIZE_MAX);
    for (auto& group : mGroups)
        if (group->workerIndex < mWorkers.size())
            shortest[group->workerIndex] = std::min(shortest[group->workerIndex], group->convolvers[0].PartitionSize());
    for (std::size_t w = 0; w < mWorkers.size(); ++w)
        if (shortest[w] != SIZE_MAX)
            mWorkers[w]->PollPeriod = std::chrono::microseconds(
                std::clamp<int64_t>(static_cast<int64_t>(1e6 * double(shortest[w]) / rate / 8.0), 500, 20000));

    // Job slots: enough per group for its input to wait out the group's delay in the response.
    std::size_t total = 0;
    std::vector<std::size_t> counts;
    offset = mEffectiveHead;
    for (const PartitionSpec& partition : mPartitions)
    {
        const float blocks = std::ceil(static_cast<float>(blockSize + offset) / static_cast<float>(partition.partitionSize));
        counts.push_back(std::max<std::size_t>(2 * static_cast<std::size_t>(blocks), 4));
        total += counts.back();
        offset += partition.partitionSize * partition.partitionCount;
    }
    mSlots = std::vector<JobSlot>(total);
    std::size_t next = 0;
    for (std::size_t g = 0; g < mGroups.size(); ++g)
    {
        PartitionGroup& group = *mGroups[g];
        const std::size_t n = mPartitions[g].partitionSize;
        const std::size_t stride = platform::ipp::RoundUpToFour(n);
        group.firstSlot = next;
        group.slotCount = counts[g];
        for (std::size_t k = 0; k < counts[g]; ++k)
        {
            JobSlot& slot = mSlots[next++];
            slot.buffer.AllocateZeroed(2 * stride);
            slot.channels[0] = slot.buffer.Data();
            slot.channels[1] = slot.buffer.Data() + stride;
            slot.PartitionSize = n;
            slot.Free();
        }
    }

    for (auto& worker : mWorkers)
        worker->Start();
    mFresh = true;
}

void ConvolutionEngine::UpdateParameters(bool /*force*/)
{
    if (mFresh)
    {
        mFresh = false;
        mSampleCount = 0;
        mSilentFrames = 0;
        mHead[0].Reset();
        mHead[1].Reset();
        return;
    }

    // 1. Every group back to silence, on the thread that owns its convolvers: groups run here
    // are reset at once; a running worker gets one job that resets its groups and ends the
    // discarding of step 2. A flush may come from the audio thread (a reset inside a block),
    // which never waits: a job that finds its worker's queue full is queued by the next blocks,
    // and until then that worker's groups take no new partition.
    for (auto& groupPointer : mGroups)
    {
        PartitionGroup& group = *groupPointer;
        // Its convolvers are reset here or by its worker ahead of any new partition: silent.
        group.silentRun = SilentRunToSettle(group);
        const std::size_t workerIndex = WorkerIndexOf(group);
        const bool queued = workerIndex < mWorkers.size() && mWorkers[workerIndex]->IsRunning();
        if (!queued && group.inFlight.load(std::memory_order_acquire) == 0)
        {
            group.convolvers[0].Reset();
            group.convolvers[1].Reset();
        }
    }

    // 2. Jobs queued before this point are discarded; running ones stop at their next check.
    for (auto& worker : mWorkers)
    {
        if (worker->IsRunning())
        {
            worker->DiscardCount.fetch_add(1, std::memory_order_acq_rel);
            worker->flushPending = true;
            // Once its reset has run, nothing is left for it until a new partition comes: it
            // need not poll for one.
            worker->Busy.store(false, std::memory_order_release);
        }
        else
        {
            Job job;
            while (worker->queue.TryPop(job))
                job(true);
            worker->DiscardCount.store(0, std::memory_order_release);
        }
    }
    QueueFlushes();

    // 3. Slots: free what no worker holds; mark the rest so that their results are dropped.
    for (JobSlot& slot : mSlots)
    {
        slot.Discard.store(true, std::memory_order_release);
        if (slot.State.load(std::memory_order_acquire) != kProcessing)
            slot.Free();
    }

    // 4. Offline the caller may wait: let the workers get through the discarding and the resets,
    // so that the next block finds every group idle and runs them here at once. In real time the
    // flush may come from the audio thread (a reset inside a block), which never waits: the
    // resets are queued ahead of any new partition, and a group still held by its worker is
    // never run here.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!mUseWorkers && (HasPendingFlush() || HasPendingWork()) && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::microseconds(100));
        QueueFlushes();
    }

    mSampleCount = 0;
    mSilentFrames = 0;
    mHead[0].Reset();
    mHead[1].Reset();
}

std::size_t ConvolutionEngine::WorkerIndexOf(const PartitionGroup& group) const noexcept
{
    return group.workerIndex == kNoWorker ? mWorkers.size() : group.workerIndex;
}

bool ConvolutionEngine::HasPendingFlush() const noexcept
{
    for (const auto& worker : mWorkers)
        if (worker->flushPending)
            return true;
    return false;
}

void ConvolutionEngine::QueueFlushes() noexcept
{
    for (std::size_t w = 0; w < mWorkers.size(); ++w)
    {
        FDLThread& worker = *mWorkers[w];
        if (!worker.flushPending)
            continue;
        ConvolutionEngine* self = this;
        if (!worker.queue.TryPush(Job([self, w](bool) { self->FlushOnWorker(w); })))
        {
            worker.Wake();
            continue;
        }
        for (auto& group : mGroups)
            if (WorkerIndexOf(*group) == w)
                group->inFlight.fetch_add(1, std::memory_order_relaxed);
        worker.flushPending = false;
        worker.Wake();
    }
}

void ConvolutionEngine::FlushOnWorker(std::size_t workerIndex) noexcept
{
    for (auto& group : mGroups)
        if (WorkerIndexOf(*group) == workerIndex)
        {
            group->convolvers[0].Reset();
            group->convolvers[1].Reset();
            group->inFlight.fetch_sub(1, std::memory_order_release);
        }
    mWorkers[workerIndex]->DiscardCount.fetch_sub(1, std::memory_order_acq_rel);
}

void ConvolutionEngine::RunSlotHere(JobSlot& slot, PartitionGroup& group, uint32_t outputs) noexcept
{
    const std::size_t n = slot.PartitionSize;
    for (uint32_t c = 0; c < outputs; ++c)
    {
        UniformPartitionConvolver& convolver = group.convolvers[c];
        convolver.BlockProcess(n, slot.channels[c]);
        convolver.TakeResult(slot.channels[c]);
    }
    // Placed by the slot's own start: a block that a group ever missed cannot shift it for good.
    slot.OutputPosition = slot.StartPosition + static_cast<int64_t>(group.convolvers[0].Offset());
    slot.State.store(kDone, std::memory_order_release);
}

void ConvolutionEngine::RunPartitionJob(PartitionGroup& group, std::atomic<int32_t>& discardCount, JobSlot& slot,
                                        uint32_t outputs) noexcept
{
    const std::size_t n = slot.PartitionSize;
    for (uint32_t c = 0; c < outputs; ++c)
    {
        if (discardCount.load(std::memory_order_acquire) != 0)
            continue;
        UniformPartitionConvolver& convolver = group.convolvers[c];
        convolver.AbortableBlockProcess(n, slot.channels[c], discardCount);
        if (discardCount.load(std::memory_order_acquire) <= 0)
            convolver.TakeResult(slot.channels[c]);
    }
    slot.OutputPosition = slot.StartPosition + static_cast<int64_t>(group.convolvers[0].Offset());
    if (discardCount.load(std::memory_order_acquire) != 0)
        slot.Free();
    else
        slot.State.store(kDone, std::memory_order_release);
}

void ConvolutionEngine::Dispatch(JobSlot& slot, PartitionGroup& group, uint32_t /*inputs*/, uint32_t outputs,
                                 FDLThread* worker) noexcept
{
    slot.State.store(kProcessing, std::memory_order_release);
    if (!worker)
    {
        RunSlotHere(slot, group, outputs);
        return;
    }
    group.inFlight.fetch_add(1, std::memory_order_relaxed);
    if (!worker->Busy.load(std::memory_order_relaxed))
        worker->Busy.store(true, std::memory_order_release);
    std::atomic<int32_t>* discardCount = &worker->DiscardCount;
    Job job([&group, discardCount, &slot, outputs](bool discard) {
        if (discard)
            slot.Free();
        else
            RunPartitionJob(group, *discardCount, slot, outputs);
        group.inFlight.fetch_sub(1, std::memory_order_release);
    });
    if (!worker->queue.TryPush(std::move(job)))
    {
        // The worker is far behind: this block is lost for the group, but its slot comes back.
        group.inFlight.fetch_sub(1, std::memory_order_relaxed);
        slot.Free();
    }
    worker->Wake();
}

bool ConvolutionEngine::Process(ModuleProcessData& data)
{
    const std::size_t n = data.nbFrames;
    if (!data.inputs || !data.outputs || data.nbInputs == 0 || data.nbOutputs == 0 || !data.inputs[0] ||
        !data.outputs[0])
        return true;
    const uint32_t outputs = (data.nbOutputs > 1 && data.outputs[1]) ? 2 : 1;
    const uint32_t inputs = (data.nbInputs > 1 && data.inputs[1] && outputs == 2) ? 2 : 1;
    const float* in[2] = {data.inputs[0], inputs == 2 ? data.inputs[1] : data.inputs[0]};
    float* out[2] = {data.outputs[0], outputs == 2 ? data.outputs[1] : nullptr};
    bool silentInput = true;
    for (uint32_t c = 0; c < inputs && silentInput; ++c)
        silentInput = std::all_of(in[c], in[c] + n, [](float x) { return x == 0.f; });
    mSilentFrames = silentInput ? mSilentFrames + n : 0;

    // Head, on this thread: the output is overwritten here and added to below.
    if (mEffectiveHead > 0)
    {
        mHead[0].Process(in[0], out[0], n);
        if (outputs == 2)
        {
            if (inputs == 1 && mRightEmpty)
                platform::ipp::Copy(out[0], out[1], n);
            else
                mHead[1].Process(in[1], out[1], n);
        }
    }
    else
    {
        for (uint32_t c = 0; c < outputs; ++c)
            platform::ipp::Zero(out[c], n);
    }

    // Feed the groups. Offline nothing may be lost: a flush still waiting for room is queued first.
    QueueFlushes();
    while (!mUseWorkers && HasPendingFlush())
    {
        std::this_thread::yield();
        QueueFlushes();
    }
    for (std::size_t g = 0; g < mGroups.size(); ++g)
    {
        PartitionGroup& group = *mGroups[g];
        const std::size_t N = mPartitions[g].partitionSize;
        FDLThread* worker = nullptr;
        if (group.workerIndex != kNoWorker)
        {
            const std::size_t index = group.workerIndex;
            if (index < mWorkers.size() && mWorkers[index]->flushPending)
                continue; // its reset is not queued yet: nothing may go ahead of it
            const bool running = index < mWorkers.size() && mWorkers[index]->IsRunning();
            if (running && mUseWorkers)
                worker = mWorkers[index].get();
            else if (running)
                WaitForGroup(group); // offline the group runs here, once its worker is done with it
        }
        std::size_t a = 0;
        while (a < n)
        {
            JobSlot* slot = nullptr;
            JobSlot* firstFree = nullptr;
            for (std::size_t k = 0; k < group.slotCount; ++k)
            {
                JobSlot& candidate = mSlots[group.firstSlot + k];
                const int32_t state = candidate.State.load(std::memory_order_acquire);
                if (state == kFilling)
                {
                    slot = &candidate;
                    break;
                }
                if (state == kFree && !firstFree)
                    firstFree = &candidate;
            }
            if (!slot)
            {
                slot = firstFree;
                if (!slot)
                    break; // no free slot: the group misses the rest of this block
                slot->StartPosition = static_cast<int64_t>(mSampleCount + a);
                slot->Discard.store(false, std::memory_order_relaxed);
            }
            const std::size_t count = std::min(n - a, N - slot->Fill);
            platform::ipp::Copy(in[0] + a, slot->channels[0] + slot->Fill, count);
            if (outputs == 2)
                platform::ipp::Copy(in[1] + a, slot->channels[1] + slot->Fill, count);
            slot->Fill += count;
            slot->Silent = slot->Silent && silentInput;
            a += count;
            if (slot->Fill == N)
            {
                if (SkipsSilentSlot(group, *slot))
                {
                    if (worker != nullptr && worker->Busy.load(std::memory_order_relaxed))
                        worker->Busy.store(false, std::memory_order_release);
                    slot->Free();
                    continue;
                }
                slot->State.store(kFull, std::memory_order_relaxed);
                Dispatch(*slot, group, inputs, outputs, worker);
            }
            else
            {
                slot->State.store(kFilling, std::memory_order_relaxed);
            }
        }
    }

    // Collect finished results into this block where they belong.
    const int64_t begin = static_cast<int64_t>(mSampleCount);
    const int64_t end = begin + static_cast<int64_t>(n);
    for (JobSlot& slot : mSlots)
    {
        if (slot.State.load(std::memory_order_acquire) != kDone)
            continue;
        if (slot.Discard.load(std::memory_order_acquire))
        {
            slot.Free();
            continue;
        }
        const int64_t d = slot.OutputPosition;
        const int64_t N = static_cast<int64_t>(slot.PartitionSize);
        if (begin <= d && d < end)
        {
            const std::size_t count = static_cast<std::size_t>(std::min(end - d, N));
            for (uint32_t c = 0; c < outputs; ++c)
                platform::ipp::Add(slot.channels[c], out[c] + (d - begin), count);
        }
        else if (d < begin && begin < d + N)
        {
            const std::size_t count = static_cast<std::size_t>(std::min<int64_t>(d + N - begin, static_cast<int64_t>(n)));
            for (uint32_t c = 0; c < outputs; ++c)
                platform::ipp::Add(slot.channels[c] + (begin - d), out[c], count);
        }
        if (d + N <= end)
            slot.Free();
    }

    mSampleCount += n;
    return true;
}

} // namespace Corvane::dsp
