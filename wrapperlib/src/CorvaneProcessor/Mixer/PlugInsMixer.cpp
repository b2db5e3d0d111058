#include "wrapperlib/src/CorvaneProcessor/Mixer/PlugInsMixer.h"

#include "basictools/library/ThreadName.h"
#include "basictools/log/AudioThreadLog.h"
#include "basictools/log/CLog.h"
#include "basictools/perf/PerfLogger.h"
#include "wrapperlib/src/CorvaneProcessor/Hosting/PlugInHandler.h"
#include "wrapperlib/src/CorvaneProcessor/Manager/PlugInsManager.h"
#include "wrapperlib/src/CorvaneProcessor/Mixer/GainRamp.h"
#include "wrapperlib/src/CorvaneProcessor/Mixer/IMixerDataRoad.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <iomanip>
#include <sstream>
#include <string>

namespace Corvane::WrapperLib
{

using Steinberg::Vst::ProcessContext;
using Steinberg::Vst::ProcessData;

namespace
{
const std::vector<std::string>& ProbeNames()
{
    static const std::vector<std::string> names = {
        "process", "slot0",      "slot1",      "slot2",       "slot0'",      "slot1'",      "slot2'",
        "audio wait", "callback", "slot1 wait", "slot2 wait", "slot1 sleep", "slot2 sleep"};
    return names;
}

inline void CpuRelax() noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

/// The audio thread waits for the worker at most one block and then silences the part, so an
/// ordinary thread that preempts the worker (a time slice outlasts a block) costs the part that
/// block. Where the system grants it the worker takes the lowest real-time priority, which no
/// ordinary thread preempts and which stays below the host's audio thread; otherwise the highest
/// normal priority it may take (the lowest nice value the RLIMIT_NICE limit allows).
void RaiseWorkerPriority() noexcept
{
    sched_param parameter{};
    parameter.sched_priority = sched_get_priority_min(SCHED_FIFO);
    if (parameter.sched_priority >= 0 && pthread_setschedparam(pthread_self(), SCHED_FIFO, &parameter) == 0)
        return;
    rlimit limit{};
    int lowestNice = 0;
    if (getrlimit(RLIMIT_NICE, &limit) == 0)
        lowestNice = limit.rlim_cur == RLIM_INFINITY ? -20 : 20 - static_cast<int>(std::min<rlim_t>(limit.rlim_cur, 40));
    lowestNice = std::clamp(lowestNice, -20, 19);
    const auto thread = static_cast<id_t>(gettid());
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, thread);
    if (errno == 0 && lowestNice < current)
        setpriority(PRIO_PROCESS, thread, lowestNice);
}

bool IsNoteOff(const Processor::MidiPacket& packet) noexcept
{
    const uint8_t kind = packet.status & 0xF0;
    return kind == 0x80 || (kind == 0x90 && packet.data2 == 0);
}
} // namespace

namespace
{
int64_t SteadyNanoseconds() noexcept
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

/// Nanoseconds per tick of the time-stamp counter, measured once over 2 ms; 0 when the counter
/// does not advance (then the steady clock is used).
double CounterPeriod()
{
    static const double period = [] {
        const int64_t counterStart = ReadPerfCounter();
        const int64_t clockStart = SteadyNanoseconds();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const int64_t counterEnd = ReadPerfCounter();
        const int64_t clockEnd = SteadyNanoseconds();
        return counterEnd > counterStart
                   ? static_cast<double>(clockEnd - clockStart) / static_cast<double>(counterEnd - counterStart)
                   : 0.0;
    }();
    return period;
}
} // namespace

int64_t PlugInsMixer::CounterNanoseconds() noexcept
{
    const double period = CounterPeriod();
    if (period <= 0.0)
        return SteadyNanoseconds();
    return static_cast<int64_t>(static_cast<double>(ReadPerfCounter()) * period);
}

PlugInsMixer::PlugInsMixer(IMixerDataRoad& road, PlugInsManager& manager)
    : mRoad(road), mManager(manager), mPartBuffers(static_cast<size_t>(kPartCount) * 2 * kMaxFrames, 0.0f),
      mSilence(kMaxFrames, 0.0f)
{
    for (Record& record : mRecords)
        record.mContext = std::make_unique<ProcessDataWithBuffers>();
    CounterPeriod(); // calibrated here, never on the audio thread
    PerfLogger::Ref logger;
    mProbes = logger->CreateProbe(ProbeNames());
}

PlugInsMixer::~PlugInsMixer()
{
    SetMultiCore(false);
    PerfLogger::ReleaseProbe(mProbes);
}

// ---- Controller's thread ----------------------------------------------------------------------

void PlugInsMixer::SetUp(float sampleRate, Rebufferizer::RebufferingSettings settings)
{
    std::ostringstream rate;
    rate << std::fixed << std::setprecision(6) << sampleRate;
    CLog::GetInstance().Log("init", CLog::kNotice, "PlugInsMixer : set sample rate to ", rate.str());

    mSampleRate = sampleRate;
    mLastFrames = 0; // the block budgets follow the rate
    mManager.SetSampleRate(sampleRate);
    mManager.SetBlockSize(settings.enabled ? std::optional<uint32_t>(settings.blockSize) : std::nullopt);

    const uint32_t slots = mManager.GetSlotCount();
    for (uint32_t i = 0; i < slots; ++i)
    {
        mManager.SetUpPluginSlot(mManager.GetActiveSlot(i));
        mManager.SetUpPluginSlot(mManager.GetOutgoingSlot(i));
        mManager.SetUpPluginSlot(mManager.GetPreparedSlot(i));
    }
    for (uint32_t i = 0; i < slots; ++i)
        for (PluginSlot* slot : {&mManager.GetActiveSlot(i), &mManager.GetOutgoingSlot(i), &mManager.GetPreparedSlot(i)})
            if (slot->HasHandler())
                slot->mHandler->ResetRebufferizer();

    mCollectionPeriod = static_cast<uint32_t>(0.03f * sampleRate);
    mCollectionFrames = 0;
    PerfLogger::Ref logger;
    logger->RenameProbe(*mProbes, "process@" + std::to_string(static_cast<int64_t>(sampleRate)));
}

void PlugInsMixer::SetMultiCore(bool enabled)
{
    if (!enabled && mMultiCore)
    {
        Record& main = mRecords[0];
        if (main.mActive)
        {
            main.mActive = false;
            mManager.GetActiveSlotLock(0).ReleaseFromAudio();
        }
        main.mContext->Data().nbFrames = 0;
        mProbes->EndMeasure(kProbeCallback);
    }
    if (mManager.GetSlotCount() < 2)
    {
        mMultiCore = enabled;
        return;
    }
    if (enabled && !mMultiCore)
    {
        Record& worker = mRecords[kWorkerRecord];
        mWorkerStop.store(false, std::memory_order_release);
        worker.mWorkerDone.store(0, std::memory_order_release);
        if (mWorkerThread.joinable())
            std::terminate(); // a worker that still runs cannot be replaced
        mWorkerThread = std::thread([this] { SlotWorkerLoop(kWorkerRecord); });
        while (worker.mWorkerDone.load(std::memory_order_acquire) != 1)
            CpuRelax();
    }
    else if (!enabled && mMultiCore)
    {
        mWorkerStop.store(true, std::memory_order_release);
        if (mWorkerThread.joinable())
        {
            WakeSlotWorker(kWorkerRecord);
            mWorkerThread.join();
        }
        mWorkerThread = std::thread();
        // Processing has stopped: a part the worker finished late is torn down here.
        Steinberg::Vst::ProcessData noHost{};
        SettleLateWorker(noHost);
        for (uint32_t slot = 0; slot < PlugInsManager::kMaxSlots; ++slot)
        {
            if (slot != 0)
                mManager.GetActiveSlotLock(slot).ReleaseFromAudio();
            mManager.GetOutgoingSlotLock(slot).ReleaseFromAudio();
        }
        for (Record& record : mRecords)
            record.mActive = false;
        mHeldLocks = 0;
        mLateLocks = 0;
        mWorkerLate = false;
    }
    mMultiCore = enabled;
}

// ---- Worker -----------------------------------------------------------------------------------

void PlugInsMixer::SlotWorkerLoop(uint32_t index)
{
    SetCurrentThreadName("Slot worker");
    RaiseWorkerPriority();
    Record& record = mRecords[index];
    record.mWorkerDone.store(1, std::memory_order_release);
    while (!mWorkerStop.load(std::memory_order_acquire))
    {
        // Sleeps while idle; the audio thread's store of 0 and its notify wake it without a
        // lock, and the value is checked atomically, so no wake-up is lost.
        record.mWorkerDone.wait(1, std::memory_order_acquire);
        if (mWorkerStop.load(std::memory_order_acquire))
            break;
        if (record.mActive)
        {
            const int64_t microseconds = RunSlot(record);
            const CorvaneProcessData& context = record.mContext->Data();
            const float rate = context.transport.sampleRate > 0.0f ? context.transport.sampleRate : mSampleRate;
            record.mLoad = context.nbFrames > 0 ? static_cast<float>(microseconds) * rate /
                                                      (static_cast<float>(context.nbFrames) * 1000000.0f)
                                                : 0.0f;
        }
        record.mWorkerDone.store(1, std::memory_order_release);
    }
    record.mWorkerDone.store(1, std::memory_order_release);
}

void PlugInsMixer::WakeSlotWorker(uint32_t index) noexcept
{
    Record& record = mRecords[index];
    record.mWorkerDone.store(0, std::memory_order_release);
    record.mWorkerDone.notify_one();
}

int64_t PlugInsMixer::WaitSlotWorker() noexcept
{
    // Spins with pause instructions, never sleeping. Bounded, as a real-time thread must never
    // hang on another one: after one block period the caller silences the part for the block.
    // An offline render has no deadline and loses no part: it waits as long as the worker takes.
    // The real clock bounds it, whatever clock the load figure uses.
    const std::atomic<uint32_t>& done = mRecords[kWorkerRecord].mWorkerDone;
    mProbes->BeginMeasure(kProbeAudioWait);
    const int64_t start = CounterNanoseconds();
    const int64_t limit = std::max(mBlockPeriodNs, mMinimumWorkerWaitNs);
    for (uint32_t spin = 1; done.load(std::memory_order_acquire) != 1; ++spin)
    {
        CpuRelax();
        if (!mOffline && spin % kWorkerSpinsPerClockRead == 0 && CounterNanoseconds() - start > limit)
            break;
    }
    const int64_t waited = CounterNanoseconds() - start;
    mProbes->EndMeasure(kProbeAudioWait);
    return waited / 1000;
}

bool PlugInsMixer::WorkerDone() const noexcept
{
    return mRecords[kWorkerRecord].mWorkerDone.load(std::memory_order_acquire) == 1;
}

// ---- Block ------------------------------------------------------------------------------------

bool PlugInsMixer::Process(ProcessData& data, SlotTransitionState& state)
{
    const uint32_t frames = data.numSamples > 0 ? static_cast<uint32_t>(data.numSamples) : 0;
    if (frames != mLastFrames)
    {
        const int64_t budget = static_cast<int64_t>(static_cast<double>(frames) * 1000000.0 / mSampleRate) * 1000;
        for (int probe = 0; probe <= kProbeAudioWait; ++probe)
            mProbes->SetBudget(probe, budget);
        mBlockPeriodNs = budget;
        mLastFrames = frames;
    }
    const int64_t start = mClock();
    const bool probesOn = mProbes->IsEnabled();
    if (probesOn && mCallbackStart != 0)
        mProbes->Record(kProbeCallback, start - mCallbackStart);
    mCallbackStart = start;

    if (frames > kMaxFrames)
    {
        AUDIO_THREAD_LOG("process", CLog::kError, "PlugInsMixer : the requested buffer period is too high : ",
                         frames);
        return false;
    }

    const ProcessContext* transport = data.processContext;
    const bool offline = data.processMode == Steinberg::Vst::kOffline;
    mOffline = offline;
    bool restarted = false;
    if (transport != nullptr)
    {
        const bool playing = (transport->state & ProcessContext::kPlaying) != 0;
        const bool cacheRunning = mRoad.IsControllerCacheRunning();
        restarted = !cacheRunning && (playing || offline);
        if (restarted)
            mRoad.SetControllerCacheRunning(true);
        else if (cacheRunning && !offline && !playing)
            mRoad.SetControllerCacheRunning(false);
    }
    mRoad.MarkProcessingRestart(restarted);

    if (!(offline && state.mControllerMode != 4))
    {
        mCollectionFrames += frames;
        if (mCollectionFrames > mCollectionPeriod)
        {
            mCollectionDue.fill(true);
            while (mCollectionFrames > mCollectionPeriod && mCollectionPeriod > 0)
                mCollectionFrames -= mCollectionPeriod;
            if (mCollectionPeriod == 0)
                mCollectionFrames = 0;
        }
    }

    mWorkerLoad = 0.0f;
    // Asked once: the block's records are timed, and reported, by the same answer.
    const bool statisticsOn = mStatistics != nullptr && mStatistics->IsCapturing();
    mTimeEverySlot = probesOn || statisticsOn;
    const bool result = ProcessSlots(data, state);

    const int64_t elapsed = mClock() - start;
    if (probesOn)
        mProbes->Record(kProbeProcess, elapsed);
    // Nanoseconds to share of the block's real time; the division is paid only when the block
    // size or the rate changes.
    if (frames != mLoadScaleFrames || mSampleRate != mLoadScaleRate)
    {
        mLoadScale = frames > 0 ? 1e-9 * mSampleRate / frames : 0.0;
        mLoadScaleFrames = frames;
        mLoadScaleRate = mSampleRate;
    }
    float load = static_cast<float>(static_cast<double>(elapsed) * mLoadScale);
    load = std::max(load, mWorkerLoad);
    mSmoothedLoad = 0.1f * load + 0.9f * mSmoothedLoad;

    mHalfSecondFrames += static_cast<float>(frames);
    if (mHalfSecondFrames >= 0.5f * mSampleRate)
    {
        mHalfSecondFrames = 0.0f;
        if (mCpuPacket.index != Processor::ParamPacket::kUnusedIndex)
        {
            mCpuPacket.value = mSmoothedLoad;
            mRoad.AddParameterPacketOnOutputQueue(mCpuPacket, 0);
        }
    }

    if (statisticsOn)
    {
        JuceCorvaneLib::Performance::AudioPoint record;
        record.mTotalMilliseconds = static_cast<float>(static_cast<double>(elapsed) * 1e-6);
        for (uint32_t k = 0; k < kRecordCount; ++k)
            record.mSlotMicrosecondsPerSample[k] =
                mRecords[k].mActive && !(mWorkerLate && k == kWorkerRecord)
                    ? static_cast<float>(mRecords[k].mTimePerFrame) / 1000.0f : 0.0f;
        record.mNumSamples = static_cast<uint16_t>(frames);
        record.mBlockInfo = static_cast<uint16_t>(std::max(data.numInputs, 0));
        record.mSampleRate = mSampleRate;
        // Reported once per process, whatever the number of instances.
        static std::atomic<bool> overflowReported{false};
        if (!mStatistics->PushAudioPoint(record) && !overflowReported.exchange(true, std::memory_order_relaxed))
            AUDIO_THREAD_LOG("process", CLog::kWarning, "PlugInsMixer: Statistics queue is full.");
    }
    return result;
}

bool PlugInsMixer::ProcessSlots(ProcessData& data, SlotTransitionState& state)
{
    // Whatever path is taken, every lock the audio thread took is given back at the end.
    struct LockRelease
    {
        PlugInsMixer& mixer;
        ~LockRelease() { mixer.ReleaseSlotLocks(); }
    } release{*this};

    mHost = &data;
    const uint32_t slotCount = mManager.GetSlotCount();
    const uint32_t frames = static_cast<uint32_t>(std::max(data.numSamples, 0));

    // Offline a part still running from a late real-time block is waited for, not skipped.
    if (mWorkerLate && mOffline)
        WaitSlotWorker();
    SettleLateWorker(data);
    ClearPartBuffers(slotCount, frames);
    PushParamsOfUnplayedSlots(data, state, slotCount);
    if (!PrepareSlotZero(state, slotCount))
        return false;
    PrepareParts(state, slotCount);
    RunParts(state);
    SumParts(state, frames);
    RunSlotZero(data, state, frames);
    CollectDueOutputs();
    AdvanceTransitions(state, slotCount);
    return true;
}

// ---- Block steps ------------------------------------------------------------------------------

inline void PlugInsMixer::ClearPartBuffers(uint32_t slotCount, uint32_t frames) noexcept
{
    for (uint32_t part = 1; part < slotCount; ++part)
    {
        if (mWorkerLate && part - 1 == kWorkerRecord - 1)
            continue; // the late worker still writes it
        std::memset(PartChannel(part - 1, 0), 0, frames * sizeof(float));
        std::memset(PartChannel(part - 1, 1), 0, frames * sizeof(float));
    }
}

inline void PlugInsMixer::PushParamsOfUnplayedSlots(ProcessData& data, SlotTransitionState& state, uint32_t slotCount)
{
    // Parameters of slots that will not be processed as a main instance this block.
    auto& states = state.mSlotStates;
    if (states[0] == SlotTransitionState::kAlternatePlays)
    {
        mRecords[0].mActive = false;
        ProcessSlotParams(data, 0, state);
    }
    else if (mRecords[0].mActive)
        state.mTaken[0] = true;
    else
        ProcessSlotParams(data, 0, state);
    for (uint32_t slot = 1; slot < slotCount; ++slot)
    {
        state.mTaken[slot] = true;
        if (states[slot] == SlotTransitionState::kAlternatePlays)
            ProcessSlotParams(data, slot, state);
    }
}

inline bool PlugInsMixer::PrepareSlotZero(SlotTransitionState& state, uint32_t slotCount)
{
    auto& states = state.mSlotStates;
    Record& main = mRecords[0];
    Record& alternate = mRecords[3];
    main.mActive = false;
    if (states[0] != SlotTransitionState::kAlternatePlays && TryLockSlot(0, main, state))
        PrepareSlotMidi(main, state, PrepareSlotContext(main, slotCount, state));

    alternate.mSlot = 0;
    alternate.mAlternate = true;
    if (states[0] == SlotTransitionState::kMainPlays)
        alternate.mActive = false;
    else if (TryLockAlternateSlot(0, alternate))
        PrepareSlotMidi(alternate, state, PrepareSlotContext(alternate, slotCount, state));
    else
    {
        state.mFadeRequest = 0;
        state.StartFastFade(0);
    }

    if (states[0] == SlotTransitionState::kMainPlays && !main.mActive)
    {
        mRecords[1].mActive = alternate.mActive = false;
        if (!mWorkerLate)
            mRecords[2].mActive = false;
        return false;
    }
    return main.mActive || alternate.mActive;
}

inline void PlugInsMixer::PrepareParts(SlotTransitionState& state, uint32_t slotCount)
{
    auto& states = state.mSlotStates;
    Record& first = mRecords[1];
    Record& second = mRecords[2];
    // The worker's record is left alone while the worker is late with it.
    const bool secondFree = !mWorkerLate;
    first.mActive = false;
    if (secondFree)
        second.mActive = false;
    if (slotCount <= 1)
        return;
    const auto assign = [](Record& record, uint32_t slot, bool alternate) {
        record.mSlot = slot;
        record.mAlternate = alternate;
    };
    if (states[1] == SlotTransitionState::kBothPlay)
    {
        assign(first, 1, true);
        if (secondFree)
        {
            assign(second, 1, false);
            second.mMidiMode = LockAndPrepareSlot(second, slotCount, state);
        }
        first.mMidiMode = LockAndPrepareSlot(first, slotCount, state);
        return;
    }
    if (states[2] == SlotTransitionState::kBothPlay)
    {
        assign(first, 2, false);
        if (secondFree)
            assign(second, 2, true);
    }
    else
    {
        assign(first, 1, states[1] != SlotTransitionState::kMainPlays);
        if (secondFree)
            assign(second, 2, states[2] != SlotTransitionState::kMainPlays);
    }
    first.mMidiMode = LockAndPrepareSlot(first, slotCount, state);
    if (secondFree)
        second.mMidiMode = LockAndPrepareSlot(second, slotCount, state);
}

inline void PlugInsMixer::RunParts(SlotTransitionState& state)
{
    Record& first = mRecords[1];
    Record& second = mRecords[2];
    if (mWorkerLate)
    {
        // The worker still runs its part of an earlier block: that part is skipped again.
        mLateParts.fetch_add(1, std::memory_order_relaxed);
        if (first.mActive)
        {
            PrepareSlotMidi(first, state, first.mMidiMode);
            RunSlot(first);
            FinishSlot(first, state);
        }
        SilenceLatePart();
        return;
    }
    const bool parallel = state.mParallelAllowed && mWorkerThread.joinable() && first.mActive && second.mActive;
    if (parallel)
    {
        // Both parts' inputs are ready before either runs, so the worker can start at once.
        PrepareSlotMidi(first, state, first.mMidiMode);
        PrepareSlotMidi(second, state, second.mMidiMode);
        WakeSlotWorker(kWorkerRecord);
        RunSlot(first);
        FinishSlot(first, state);
        WaitSlotWorker();
        if (WorkerDone())
        {
            FinishSlot(second, state);
            mWorkerLoad = std::max(mWorkerLoad, second.mLoad);
        }
        else
            GiveUpOnWorker();
        return;
    }
    for (Record* record : {&first, &second})
    {
        if (!record->mActive)
            continue;
        PrepareSlotMidi(*record, state, record->mMidiMode);
        RunSlot(*record);
        FinishSlot(*record, state);
    }
}

inline void PlugInsMixer::RunSlotZero(ProcessData& data, const SlotTransitionState& state, uint32_t frames)
{
    Record& main = mRecords[0];
    Record& alternate = mRecords[3];
    if (main.mActive)
    {
        RunSlot(main);
        FinishSlot(main, state);
    }
    if (!alternate.mActive)
        return;
    RunSlot(alternate);
    FinishSlot(alternate, state);
    if (state.mSlotStates[0] != SlotTransitionState::kBothPlay || data.numOutputs <= 0 || data.outputs == nullptr)
        return;
    // Both instances of slot 0 play: the alternate's output (part buffer 2) joins the host's.
    Steinberg::Vst::AudioBusBuffers& bus = data.outputs[0];
    for (int32_t channel = 0; channel < std::min<int32_t>(bus.numChannels, 2); ++channel)
    {
        float* target = bus.channelBuffers32 != nullptr ? bus.channelBuffers32[channel] : nullptr;
        if (target == nullptr)
            continue;
        const float* source = PartChannel(2, static_cast<uint32_t>(channel));
        for (uint32_t frame = 0; frame < frames; ++frame)
            target[frame] += source[frame];
    }
}

inline void PlugInsMixer::CollectDueOutputs()
{
    for (uint32_t k = 0; k < kRecordCount; ++k)
    {
        const Record& record = mRecords[k];
        if ((mWorkerLate && k == kWorkerRecord) || !record.mActive || record.mAlternate ||
            record.mSlot >= mCollectionDue.size() || !mCollectionDue[record.mSlot])
            continue;
        if (mManager.CollectSlotOutputs(record.mSlot))
            mCollectionDue[record.mSlot] = false;
    }
}

inline void PlugInsMixer::AdvanceTransitions(SlotTransitionState& state, uint32_t slotCount) noexcept
{
    auto& states = state.mSlotStates;
    if (state.mAdvanceStates)
    {
        for (uint32_t& slotState : states)
            if (slotState == SlotTransitionState::kAlternatePlays)
                slotState = SlotTransitionState::kBothPlay;
        state.mAdvanceStates = false;
    }
    if (state.mFadeRequest != 1 || !AllSlotsReady(state))
        return;
    if (states[0] != SlotTransitionState::kMainPlays)
    {
        state.mFadeRequest = 0;
        state.StartFastFade(0);
        return;
    }
    for (uint32_t slot = 1; slot < slotCount; ++slot)
        if (states[slot] != SlotTransitionState::kMainPlays)
        {
            state.mFadeRequest = 0;
            state.StartFastFade(slot);
        }
}

// ---- Late worker ------------------------------------------------------------------------------

void PlugInsMixer::GiveUpOnWorker() noexcept
{
    // The worker keeps its record, its part buffer and its slot's lock until it is done; the
    // lock moves out of this block's set so that the block's end does not give it back.
    const Record& late = mRecords[kWorkerRecord];
    const uint32_t bit = 1u << (late.mSlot + (late.mAlternate ? kOutgoingLockShift : 0));
    mLateLocks |= mHeldLocks & bit;
    mHeldLocks &= ~bit;
    mWorkerLate = true;
    mLateParts.fetch_add(1, std::memory_order_relaxed);
    AUDIO_THREAD_LOG("process", CLog::kWarning,
                     "PlugInsMixer: the part worker missed its block; the part is skipped until it is done");
    SilenceLatePart();
}

void PlugInsMixer::SilenceLatePart() noexcept
{
    // Slot 0 hears silence in place of the part the worker is still writing.
    const float* latePart[2] = {PartChannel(kWorkerRecord - 1, 0), PartChannel(kWorkerRecord - 1, 1)};
    for (Record* record : {&mRecords[0], &mRecords[3]})
        for (float*& input : record->mInputs)
            if (input == latePart[0] || input == latePart[1])
                input = mSilence.data();
}

void PlugInsMixer::SettleLateWorker(Steinberg::Vst::ProcessData& host)
{
    if (!mWorkerLate || mRecords[kWorkerRecord].mWorkerDone.load(std::memory_order_acquire) != 1)
        return;
    mWorkerLate = false;
    // The late part's block is torn down now, before its slot runs again: its outputs reach the
    // controller (and its MIDI the host) one block late, and its consumed data goes back for
    // freeing. Its audio was already replaced by silence.
    Record& late = mRecords[kWorkerRecord];
    if (late.mActive)
        mRoad.TearDownCorvaneProcessData(late.mContext->Data(), host, late.mSlot, late.mHandler, !late.mAlternate);
    late.mActive = false;
    while (mLateLocks != 0)
    {
        const uint32_t bit = static_cast<uint32_t>(__builtin_ctz(mLateLocks));
        mLateLocks &= mLateLocks - 1;
        const bool outgoing = bit >= kOutgoingLockShift;
        const uint32_t slot = outgoing ? bit - kOutgoingLockShift : bit;
        (outgoing ? mManager.GetOutgoingSlotLock(slot) : mManager.GetActiveSlotLock(slot)).ReleaseFromAudio();
    }
}

// ---- Locks ------------------------------------------------------------------------------------

bool PlugInsMixer::TakeLock(uint32_t slot, bool outgoing) noexcept
{
    if (slot >= PlugInsManager::kMaxSlots)
        return false;
    SlotLock& lock = outgoing ? mManager.GetOutgoingSlotLock(slot) : mManager.GetActiveSlotLock(slot);
    if (!lock.TryLockForAudio())
        return false;
    mHeldLocks |= 1u << (slot + (outgoing ? kOutgoingLockShift : 0));
    return true;
}

void PlugInsMixer::GiveLockBack(uint32_t slot, bool outgoing) noexcept
{
    const uint32_t bit = 1u << (slot + (outgoing ? kOutgoingLockShift : 0));
    if ((mHeldLocks & bit) == 0)
        return;
    mHeldLocks &= ~bit;
    (outgoing ? mManager.GetOutgoingSlotLock(slot) : mManager.GetActiveSlotLock(slot)).ReleaseFromAudio();
}

bool PlugInsMixer::TryLockSlot(uint32_t slot, Record& record, SlotTransitionState& state) noexcept
{
    const bool taken = TakeLock(slot, false);
    record.mActive = taken;
    if (slot < SlotTransitionState::kSlotCount)
    {
        state.mTaken[slot] = taken;
        state.mLoading[slot] = false;
    }
    record.mSlot = slot;
    record.mAlternate = false;
    if (!taken)
        return false;
    if (slot >= mManager.GetSlotCount())
    {
        AUDIO_THREAD_LOG("process", CLog::kError, "invalid processor slot id");
        record.mHandler = nullptr;
        record.mActive = false;
    }
    else
    {
        record.mHandler = mManager.GetActiveHandler(slot);
        record.mActive = record.mHandler != nullptr && record.mHandler->IsInitialized();
        if (record.mActive)
            state.mLoading[slot] = record.mHandler->CheckAsyncLoad();
    }
    if (!record.mActive)
        GiveLockBack(slot, false);
    return record.mActive;
}

bool PlugInsMixer::TryLockAlternateSlot(uint32_t slot, Record& record) noexcept
{
    record.mSlot = slot;
    record.mAlternate = true;
    record.mActive = false;
    if (!TakeLock(slot, true))
        return false;
    if (slot >= mManager.GetSlotCount())
        AUDIO_THREAD_LOG("process", CLog::kError, "invalid processor slot id");
    else
    {
        record.mHandler = mManager.GetOutgoingHandler(slot);
        record.mActive = record.mHandler != nullptr && record.mHandler->IsInitialized();
    }
    if (!record.mActive)
    {
        record.mHandler = nullptr;
        GiveLockBack(slot, true);
    }
    return record.mActive;
}

uint32_t PlugInsMixer::LockAndPrepareSlot(Record& record, uint32_t slotCount, SlotTransitionState& state)
{
    if (record.mAlternate)
    {
        if (!TryLockAlternateSlot(record.mSlot, record))
        {
            if (AllSlotsReady(state) && record.mSlot < SlotTransitionState::kSlotCount)
            {
                state.mFadeStates[record.mSlot] = SlotTransitionState::kFastFadeOut;
                state.mGains[record.mSlot] = 0.0f;
            }
            return kMidiNormal;
        }
    }
    else if (!TryLockSlot(record.mSlot, record, state))
        return kMidiNormal;
    return PrepareSlotContext(record, slotCount, state);
}

void PlugInsMixer::ReleaseSlotLocks() noexcept
{
    // Only the locks the audio thread took go back to 0; the controller's (2) stay. Visits the
    // held bits alone: most blocks hold one lock, and the block path should not pay for six.
    static_assert(PlugInsManager::kMaxSlots <= kOutgoingLockShift, "lock bits of the two tables overlap");
    while (mHeldLocks != 0)
    {
        const uint32_t bit = static_cast<uint32_t>(__builtin_ctz(mHeldLocks));
        const bool outgoing = bit >= kOutgoingLockShift;
        GiveLockBack(outgoing ? bit - kOutgoingLockShift : bit, outgoing);
    }
}

// ---- Parameters -------------------------------------------------------------------------------

void PlugInsMixer::ProcessSlotParams(ProcessData& data, uint32_t slot, SlotTransitionState& state)
{
    const bool inState = slot < SlotTransitionState::kSlotCount;
    if (!TakeLock(slot, false))
    {
        if (inState)
            state.mTaken[slot] = state.mLoading[slot] = false;
        return;
    }
    bool loading = false;
    if (slot >= mManager.GetSlotCount())
        AUDIO_THREAD_LOG("process", CLog::kError, "invalid processor slot id");
    else if (PlugInHandler* handler = mManager.GetActiveHandler(slot); handler != nullptr && handler->IsInitialized())
    {
        Steinberg::Vst::IParameterChanges* changes = data.inputParameterChanges;
        if (changes != nullptr && changes->getParameterCount() > 0)
            state.mFadeRequest = state.mFadeRequest == 1 ? 1 : PushSlotParams(changes, slot, *handler);
        if (handler->CheckAsyncLoad())
        {
            if (handler->GetGeneration() >= 7 && handler->GetProcessor() != nullptr)
                static_cast<Processor::IProcessor_V7*>(handler->GetProcessor())->Idle();
            loading = true;
        }
    }
    GiveLockBack(slot, false);
    if (inState)
    {
        state.mLoading[slot] = loading;
        state.mTaken[slot] = !(state.mHoldWhileLoading && loading);
    }
}

uint32_t PlugInsMixer::PushSlotParams(Steinberg::Vst::IParameterChanges* changes, uint32_t slot,
                                      PlugInHandler& handler)
{
    // Emptied for slot 0 too: record 0's context still holds the packets of the last block it
    // ran, which must not be applied a second time.
    CorvaneProcessData& context = slot == 0 ? mRecords[0].mContext->Data() : mOwnContext.Data();
    context.midiIn.count = 0;
    context.paramsIn.count = 0;
    context.dataIn.count = 0;
    mRoad.SetUpParams(changes, context, slot, &handler);

    uint32_t result = 0;
    for (uint32_t i = 0; i < context.paramsIn.count; ++i)
    {
        const bool triggers = handler.ApplyParameterPacket(context.paramsIn.packets[i]);
        if (result != 1)
            result = triggers ? 1 : 0;
    }
    context.paramsIn.count = 0;
    for (uint32_t i = 0; i < context.dataIn.count; ++i)
    {
        const Processor::DataPacket& packet = context.dataIn.packets[i];
        handler.SetProcessorParamData(packet.index, packet.data, static_cast<uint32_t>(packet.size));
    }
    context.dataIn.count = 0;
    return result;
}

// ---- Contexts ---------------------------------------------------------------------------------

bool PlugInsMixer::AllSlotsReady(const SlotTransitionState& state) const noexcept
{
    if (state.mTransitionMode == 0)
        return true;
    const uint32_t slots = std::min<uint32_t>(mManager.GetSlotCount(), SlotTransitionState::kSlotCount);
    for (uint32_t slot = 0; slot < slots; ++slot)
        if (!state.mTaken[slot])
            return false;
    if (mManager.GetSlotCount() == 0)
    {
        AUDIO_THREAD_LOG("process", CLog::kError, "invalid processor slot id");
        return false;
    }
    return mManager.GetActiveHandler(0) != nullptr;
}

bool PlugInsMixer::IsFading(const SlotTransitionState& state, uint32_t slot) const noexcept
{
    return slot < SlotTransitionState::kSlotCount && state.mFadeStates[slot] != SlotTransitionState::kNoFade;
}

uint32_t PlugInsMixer::PrepareSlotContext(Record& record, uint32_t slotCount, SlotTransitionState& state)
{
    if (!record.mActive || record.mHandler == nullptr)
        return kMidiNone;
    PlugInHandler& handler = *record.mHandler;
    CorvaneProcessData& context = record.mContext->Data();
    const Processor::Info_V6& info = handler.GetInfo();
    const int32_t generation = handler.GetGeneration();
    ProcessData& host = *mHost;

    context.outputs = record.mOutputs.data();
    context.nbOutputs = 2;
    context.inputs = record.mInputs.data();
    context.nbInputs = static_cast<uint32_t>(std::clamp(info.mNbInputs, 0, 4));
    context.sideChainInputs = record.mSideChains.data();
    context.nbSideChainInputs = generation >= 4 ? static_cast<uint32_t>(std::clamp(info.mNbSideChainInputs, 0, 2)) : 0;
    context.nbMidiPortOutputs =
        generation >= 5 ? static_cast<uint32_t>(std::clamp(info.mNbMidiOutputPorts, 0, 4)) : 0;
    context.nbFrames = static_cast<uint32_t>(std::max(host.numSamples, 0));

    // Built field by field and stored field by field: a whole-record copy of this small
    // mixed-width record after its byte-wide store stalls on store forwarding every block.
    const Processor::ProcessTransport& previous = generation >= 3 ? context.transport : context.legacyTransport;
    float sampleRate = mSampleRate;
    float tempoValue = previous.tempo;
    uint8_t playingValue = previous.playing;
    if (const ProcessContext* hostTransport = host.processContext)
    {
        sampleRate = static_cast<float>(hostTransport->sampleRate);
        const bool tempoValid = (hostTransport->state & ProcessContext::kTempoValid) != 0;
        const double tempo = tempoValid ? hostTransport->tempo : 120.0;
        tempoValue = static_cast<float>(tempo);
        const bool playing = (hostTransport->state & ProcessContext::kPlaying) != 0;
        playingValue = playing ? 1 : 0;
        if (generation >= 3)
        {
            const bool musicValid = (hostTransport->state & ProcessContext::kProjectTimeMusicValid) != 0;
            if (!playing || (tempoValid && musicValid))
                context.songPosition = static_cast<float>(hostTransport->projectTimeMusic);
            else if (hostTransport->sampleRate > 0.0)
                context.songPosition = static_cast<float>(static_cast<double>(hostTransport->projectTimeSamples) *
                                                          tempo / 60.0 / hostTransport->sampleRate);
        }
    }
    const int32_t offlineValue = host.processMode == Steinberg::Vst::kOffline ? 1 : 0;
    const auto storeTransport = [&](Processor::ProcessTransport& target) {
        target.offline = offlineValue;
        target.sampleRate = sampleRate;
        target.tempo = tempoValue;
        target.playing = playingValue;
    };
    if (generation >= 3)
    {
        storeTransport(context.transport);
        // The legacy copy mirrors the whole record, its padding too.
        std::memcpy(context.legacyTransport.padding, context.transport.padding, sizeof(context.transport.padding));
    }
    storeTransport(context.legacyTransport);

    const uint32_t slot = record.mSlot;
    const uint32_t slotState = slot < SlotTransitionState::kSlotCount ? state.mSlotStates[slot] : 0;
    uint32_t mode = kMidiNormal;
    if (state.mTransitionMode == 0 || !record.mAlternate ||
        (slotState == SlotTransitionState::kAlternatePlays && !AllSlotsReady(state)))
        mode = kMidiNormal;
    else if (state.mTransitionMode == 1)
    {
        if (!AllSlotsReady(state))
            mode = kMidiNormal;
        else
            mode = !IsFading(state, 0) && !IsFading(state, slot) ? kMidiUntilFirstNote : kMidiFirstNoteSeen;
    }
    else if (state.mTransitionMode == 2)
        mode = slotState == SlotTransitionState::kAlternatePlays ? kMidiUntilFirstNote : kMidiNone;

    if (record.mAlternate && slotState == SlotTransitionState::kBothPlay)
    {
        context.midiIn.count = context.paramsIn.count = context.dataIn.count = 0;
        context.paramsOut.count = context.dataOut.count = context.midiOut.count = 0;
        mRoad.SetUpAudio(host, context, &handler);
        ProcessDataWithBuffers::ClearMidiOutputs(*record.mContext);
    }
    else
        mRoad.SetUpCorvaneProcessData(host, *record.mContext, slot, &handler, !record.mAlternate);

    const bool writesPart = (&record == &mRecords[1] || &record == &mRecords[2]) ||
                            (&record == &mRecords[3] && state.mSlotStates[0] == SlotTransitionState::kBothPlay);
    if (writesPart)
    {
        const uint32_t part = static_cast<uint32_t>(&record - mRecords.data()) - 1;
        record.mOutputs[0] = PartChannel(part, 0);
        record.mOutputs[1] = PartChannel(part, 1);
        context.outputs = record.mOutputs.data();
        context.nbOutputs = 2;
    }
    if (slot == 0 && slotCount > 1)
        RoutePartsToMainInputs(record, slotCount, state);
    return mode;
}

void PlugInsMixer::RoutePartsToMainInputs(Record& record, uint32_t slotCount, const SlotTransitionState& state) noexcept
{
    CorvaneProcessData& context = record.mContext->Data();
    float* silent = mSilence.data();
    const auto part = [this](uint32_t p, uint32_t channel) { return PartChannel(p - 1, channel); };
    const auto assign = [&](uint32_t pair, float* left, float* right) {
        record.mInputs[pair * 2] = left;
        record.mInputs[pair * 2 + 1] = right;
    };
    const auto assignPart = [&](uint32_t pair, uint32_t p) {
        if (p == 0)
            assign(pair, silent, silent);
        else
            assign(pair, part(p, 0), part(p, 1));
    };

    const uint32_t parts = slotCount - 1;
    context.inputs = record.mInputs.data();
    // Never more inputs than the engine declared: its rebufferizer refuses a block that brings
    // more, and the slot would fall silent.
    const uint32_t declared = static_cast<uint32_t>(std::clamp(record.mHandler->GetInfo().mNbInputs, 0, 4));
    context.nbInputs = std::min(2 * parts, declared);
    const std::array<uint32_t, 2> heard = PartsHeardBySlotZero(state, slotCount, record.mAlternate);
    if (heard[0] == kEveryPart)
    {
        for (uint32_t p = 1; p <= parts; ++p)
            assignPart(p - 1, p);
        return;
    }
    for (uint32_t pair = 0; pair < std::min<uint32_t>(parts, 2); ++pair)
        assignPart(pair, heard[pair]);
}

std::array<uint32_t, 2> PlugInsMixer::PartsHeardBySlotZero(const SlotTransitionState& state, uint32_t slotCount,
                                                           bool alternate) noexcept
{
    const auto& states = state.mSlotStates;
    int firstBoth = -1;
    for (uint32_t slot = 0; slot < std::min<uint32_t>(slotCount, SlotTransitionState::kSlotCount); ++slot)
        if (states[slot] == SlotTransitionState::kBothPlay)
        {
            firstBoth = static_cast<int>(slot);
            break;
        }
    if (state.mTransitionMode == 0 || firstBoth < 0)
        return {kEveryPart, kEveryPart};

    // Which part buffers each instance of slot 0 hears while instances play side by side.
    uint32_t mainParts[2] = {1, 2};
    uint32_t alternateParts[2] = {1, 2};
    if (firstBoth == 0)
    {
        if (states[1] == SlotTransitionState::kBothPlay)
        {
            mainParts[0] = 2, mainParts[1] = 0;
            alternateParts[0] = 1, alternateParts[1] = 0;
        }
        else if (states[2] == SlotTransitionState::kBothPlay)
        {
            mainParts[0] = 0, mainParts[1] = 1;
            alternateParts[0] = 0, alternateParts[1] = 2;
        }
        else if (states[1] == SlotTransitionState::kAlternatePlays)
        {
            mainParts[0] = 0, mainParts[1] = 2;
            alternateParts[0] = 1, alternateParts[1] = 0;
        }
        else
        {
            mainParts[0] = 1, mainParts[1] = 0;
            alternateParts[0] = 0, alternateParts[1] = 2;
        }
    }
    else if (firstBoth == 1)
    {
        mainParts[0] = alternateParts[0] = 1;
        mainParts[1] = alternateParts[1] = 0;
    }
    else
    {
        mainParts[0] = alternateParts[0] = 0;
        mainParts[1] = alternateParts[1] = 2;
    }
    const uint32_t* chosen = alternate ? alternateParts : mainParts;
    return {chosen[0], chosen[1]};
}

void PlugInsMixer::PrepareSlotMidi(Record& record, SlotTransitionState& state, uint32_t mode)
{
    if (!record.mActive || record.mHandler == nullptr)
        return;
    const uint32_t slot = record.mSlot;
    const uint32_t slotState = slot < SlotTransitionState::kSlotCount ? state.mSlotStates[slot] : 0;
    const uint32_t entryMode = mode;
    bool copiedNoteOffs = false;
    CorvaneProcessData& context = record.mContext->Data();

    if (!record.mAlternate || slotState != SlotTransitionState::kBothPlay)
    {
        int32_t slotMode = static_cast<int32_t>(mode);
        mRoad.SetUpMidi(*mHost, context, slot, record.mHandler, &slotMode);
        mode = static_cast<uint32_t>(slotMode);
    }
    else if (slot == 0)
    {
        // The outgoing engine of slot 0 only hears the releases of the notes it still sounds.
        const CorvaneProcessData& mainContext = mRecords[0].mContext->Data();
        context.midiIn.count = 0;
        for (uint32_t i = 0; i < mainContext.midiIn.count; ++i)
        {
            const Processor::MidiPacket& packet = mainContext.midiIn.packets[i];
            if (!IsNoteOff(packet))
                continue;
            if (context.midiIn.count < ProcessDataWithBuffers::kMidiInputCapacity)
                context.midiIn.packets[context.midiIn.count++] = packet;
            if (state.IsNoteHeld(packet.data1))
            {
                state.SetNoteHeld(packet.data1, false);
                if (state.mHeldNoteCount > 0)
                    --state.mHeldNoteCount;
            }
        }
        copiedNoteOffs = true;
    }
    else
        context.midiIn.count = 0;

    if (entryMode == kMidiUntilFirstNote && mode == kMidiFirstNoteSeen)
    {
        if (state.mTransitionMode == 1 && (slot == 0 || slotState != SlotTransitionState::kMainPlays || copiedNoteOffs))
        {
            state.mFadeRequest = 0;
            state.StartFastFade(state.mSlotStates[0] != SlotTransitionState::kMainPlays ? 0 : slot);
        }
        else if (state.mTransitionMode == 2)
            state.mAdvanceStates = true;
    }
    if (state.mTransitionMode == 2 && (mode == 3 || mode == 4))
    {
        const bool alternateBoth = record.mAlternate && slotState == SlotTransitionState::kBothPlay;
        const uint32_t held = alternateBoth ? state.mHeldNoteCount : mRoad.GetActiveNoteCount(slot);
        const bool partWhileMainBoth = slot != 0 && state.mSlotStates[0] == SlotTransitionState::kBothPlay;
        if (held == 0 && !partWhileMainBoth && slot < SlotTransitionState::kSlotCount)
        {
            state.mFadeRequest = 0;
            if (state.mFadeStates[slot] == SlotTransitionState::kNoFade)
            {
                state.mGains[slot] = 1.0f;
                state.mFadeStates[slot] = SlotTransitionState::kSlowFadeOut;
            }
        }
    }
}

// ---- Running ----------------------------------------------------------------------------------

uint32_t PlugInsMixer::ProbeOf(const Record& record) const noexcept
{
    const uint32_t slot = std::min<uint32_t>(record.mSlot, 2);
    return (record.mAlternate ? kProbeAlternateSlot0 : kProbeSlot0) + slot;
}

int64_t PlugInsMixer::RunSlot(Record& record) noexcept
{
    // Per-record times feed the probes, the statistics and the worker's load; without those
    // the block's total time is all the load figure needs. The worker's record is tested first:
    // a late worker must not read the flag the audio thread is setting for the next block.
    const bool timed = &record == &mRecords[kWorkerRecord] || mTimeEverySlot;
    if (!timed)
    {
        record.mHandler->Process(record.mContext->Data());
        record.mTimePerFrame = 0;
        return 0;
    }
    const int64_t start = mClock();
    record.mHandler->Process(record.mContext->Data());
    const int64_t elapsed = mClock() - start;
    mProbes->Record(static_cast<int>(ProbeOf(record)), elapsed);
    Rebufferizer& rebufferizer = record.mHandler->GetRebufferizer();
    const int64_t framesRun =
        static_cast<int64_t>(std::max(rebufferizer.GetBlockCounter(), 0)) * rebufferizer.GetInternalBlockSize();
    record.mTimePerFrame = framesRun > 0 ? elapsed / framesRun : 0;
    return elapsed / 1000;
}

void PlugInsMixer::FinishSlot(Record& record, const SlotTransitionState& state)
{
    CorvaneProcessData& context = record.mContext->Data();
    mRoad.TearDownCorvaneProcessData(context, *mHost, record.mSlot, record.mHandler, !record.mAlternate);
    if (state.mTransitionMode != 0 && !record.mAlternate)
        return;
    const uint32_t slot = record.mSlot;
    if (slot >= SlotTransitionState::kSlotCount || state.mFadeStates[slot] == SlotTransitionState::kNoFade)
        return;
    const float step = state.mFadeStates[slot] == SlotTransitionState::kFastFadeOut ? state.mFastStep : state.mSlowStep;
    const float gain = state.mGains[slot];
    const uint32_t frames = context.nbFrames;
    for (uint32_t channel = 0; channel < std::min<uint32_t>(context.nbOutputs, 2); ++channel)
    {
        float* buffer = context.outputs != nullptr ? context.outputs[channel] : nullptr;
        if (buffer == nullptr)
            continue;
        if (gain > 0.0f)
            ApplyGainRamp(frames, gain, step, buffer);
        else
            std::memset(buffer, 0, frames * sizeof(float));
    }
}

void PlugInsMixer::SumParts(const SlotTransitionState& state, uint32_t frames) noexcept
{
    const auto& states = state.mSlotStates;
    if (states[0] == SlotTransitionState::kBothPlay)
        return;
    uint32_t from = 0;
    uint32_t into = 0;
    if (states[1] == SlotTransitionState::kBothPlay)
        from = 1, into = 0; // part 2 into part 1
    else if (states[2] == SlotTransitionState::kBothPlay)
        from = 0, into = 1; // part 1 into part 2
    else
        return;
    for (uint32_t channel = 0; channel < 2; ++channel)
    {
        const float* source = PartChannel(from, channel);
        float* target = PartChannel(into, channel);
        for (uint32_t frame = 0; frame < frames; ++frame)
            target[frame] += source[frame];
    }
}

} // namespace Corvane::WrapperLib
