#pragma once

#include "wrapperlib/src/CorvaneProcessor/Hosting/ProcessDataWithBuffers.h"
#include "wrapperlib/src/CorvaneProcessor/Hosting/Rebufferizer.h"
#include "wrapperlib/src/CorvaneProcessor/Mixer/SlotTransitionState.h"

#include "jucecorvanelib/src/performance/IPerformanceManager.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace Steinberg::Vst
{
struct ProcessData;
class IParameterChanges;
} // namespace Steinberg::Vst

namespace Corvane
{
class PerfProbe;
}

namespace Corvane::WrapperLib
{

class IMixerDataRoad;
class PlugInHandler;
class PlugInsManager;

/// Runs the processor slots for every host block, on the host's audio thread.
///
/// For each active slot it takes the slot's lock without waiting (a slot the controller holds
/// or wants is skipped for the block; the controller's fade bookkeeping covers the gap), has the
/// process-data manager fill the slot's process context (parameters, MIDI, transport), runs the
/// slot's handler, lets the two part slots feed the main slot's inputs, applies the fades that
/// the slot transitions ask for, and keeps a smoothed CPU load that reaches the host as a
/// parameter every half second.
///
/// Slot records: 0 is slot 0's main instance, 3 slot 0's alternate instance (the outgoing table
/// during an engine change); 1 and 2 are the part slots' instances. With parallel processing on,
/// record 2 runs on a worker thread at the same time as record 1.
///
/// Nothing on the block path allocates, locks or logs (messages go through AudioThreadLog); the
/// only waits are the audio thread's bounded wait for the worker's part (at most one block
/// period, then the part is skipped and counted) and the controller's side of the slot locks.
class PlugInsMixer
{
public:
    static constexpr uint32_t kMaxFrames = 4096;
    static constexpr uint32_t kRecordCount = 4;
    static constexpr uint32_t kPartCount = 3;
    static constexpr uint32_t kWorkerRecord = 2;

    /// MIDI modes of PrepareSlotMidi (the process-data manager uses 1, 2 and 4 too).
    enum MidiMode : uint32_t
    {
        kMidiNormal = 0,
        kMidiUntilFirstNote = 1,
        kMidiFirstNoteSeen = 2,
        kMidiNone = 3,
    };

    /// Indices of the timing datapoints.
    enum Probe : int
    {
        kProbeProcess = 0,
        kProbeSlot0 = 1,
        kProbeAlternateSlot0 = 4,
        kProbeAudioWait = 7,
        kProbeCallback = 8,
        kProbeSlot1Wait = 9,
        kProbeCount = 13,
    };

    /// Nanoseconds of a monotonic clock (replaceable for tests of the load figure).
    using Clock = int64_t (*)();

    /// Lock bits of mHeldLocks: active slot i is bit i, outgoing slot i bit 3 + i.
    static constexpr uint32_t kOutgoingLockShift = 3;
    /// Pause instructions between two clock reads while the audio thread waits for the worker.
    static constexpr uint32_t kWorkerSpinsPerClockRead = 64;

    PlugInsMixer(IMixerDataRoad& road, PlugInsManager& manager);
    ~PlugInsMixer();
    PlugInsMixer(const PlugInsMixer&) = delete;
    PlugInsMixer& operator=(const PlugInsMixer&) = delete;

    // ---- Controller's thread ----------------------------------------------------------------

    /// Stores the rate (here and in the processor manager) with the fixed-block settings, sets
    /// up every slot entry of the manager's three tables and resets their rebufferizers.
    void SetUp(float sampleRate, Rebufferizer::RebufferingSettings settings);
    /// Starts (true) or stops and joins (false) the worker that processes the second part.
    /// With fewer than two slots no thread is started.
    void SetMultiCore(bool enabled);
    bool IsMultiCore() const noexcept { return mMultiCore; }
    bool IsWorkerRunning() const noexcept { return mWorkerThread.joinable(); }

    /// The parameter that shows the CPU load (-1: none, no packet is sent).
    void SetCpuLoadParamId(uint32_t id) noexcept { mCpuPacket.index = id; }
    /// The controller's performance recorder that gets one audio point per block (not owned).
    void SetPerformanceManager(JuceCorvaneLib::Performance::IPerformanceManager* manager) noexcept
    {
        mStatistics = manager;
    }
    void SetClock(Clock clock) noexcept { mClock = clock != nullptr ? clock : &CounterNanoseconds; }

    // ---- Audio thread -----------------------------------------------------------------------

    /// Processes one host block; true when at least one slot was processed. Blocks of more than
    /// 4096 frames are refused.
    bool Process(Steinberg::Vst::ProcessData& data, SlotTransitionState& state);
    /// Hands the host's parameter changes of slot `slot` to its handler; 1 when a
    /// transition-trigger parameter was applied. The controller calls it directly, under its
    /// own compare-and-swap of the slot's lock, for blocks without frames or outputs.
    uint32_t PushSlotParams(Steinberg::Vst::IParameterChanges* changes, uint32_t slot, PlugInHandler& handler);

    float GetSmoothedLoad() const noexcept { return mSmoothedLoad; }
    float GetSampleRate() const noexcept { return mSampleRate; }
    uint32_t GetOutputCollectionPeriod() const noexcept { return mCollectionPeriod; }
    /// Which part (1, 2; 0 silence) slot 0's main or alternate instance hears on its input pairs
    /// 0-1 and 2-3; kEveryPart in both when no instances play side by side (pair i hears part i + 1).
    static constexpr uint32_t kEveryPart = ~0u;
    static std::array<uint32_t, 2> PartsHeardBySlotZero(const SlotTransitionState& state, uint32_t slotCount,
                                                        bool alternate) noexcept;
    /// The timing probe set, named after the rate by SetUp.
    const PerfProbe& GetProbes() const noexcept { return *mProbes; }
    /// Blocks in which the second part was skipped because the worker had not finished it
    /// within a block period (the audio thread never waits longer).
    uint64_t GetLatePartCount() const noexcept { return mLateParts.load(std::memory_order_relaxed); }
    /// The least time the audio thread waits for the worker's part, whatever the block size (0,
    /// one block period, in the plug-in). Tests that compare the parallel road with serial
    /// processing on a loaded machine raise it, so that no part is skipped there.
    void SetMinimumWorkerWait(int64_t nanoseconds) noexcept { mMinimumWorkerWaitNs = nanoseconds; }
    /// Whether a record ran in the last block.
    bool IsRecordActive(uint32_t record) const noexcept { return record < kRecordCount && mRecords[record].mActive; }

    /// The processor's time-stamp counter in nanoseconds (calibrated once per process against
    /// the steady clock); the steady clock where there is no such counter.
    static int64_t CounterNanoseconds() noexcept;

private:
    struct Record
    {
        uint32_t mSlot = 0;
        bool mAlternate = false;
        std::atomic<uint32_t> mWorkerDone{0}; ///< 1 idle, 0 work requested (record 2 only)
        bool mActive = false;
        std::unique_ptr<ProcessDataWithBuffers> mContext;
        PlugInHandler* mHandler = nullptr;
        int64_t mTimePerFrame = 0; ///< nanoseconds
        float mLoad = 0.0f;        ///< share of the block's real time the worker used
        uint32_t mMidiMode = kMidiNormal;
        std::array<float*, 2> mOutputs{};
        std::array<float*, 4> mInputs{};
        std::array<float*, 2> mSideChains{};
    };

    bool ProcessSlots(Steinberg::Vst::ProcessData& data, SlotTransitionState& state);
    void ClearPartBuffers(uint32_t slotCount, uint32_t frames) noexcept;
    void PushParamsOfUnplayedSlots(Steinberg::Vst::ProcessData& data, SlotTransitionState& state, uint32_t slotCount);
    bool PrepareSlotZero(SlotTransitionState& state, uint32_t slotCount);
    void PrepareParts(SlotTransitionState& state, uint32_t slotCount);
    void RunParts(SlotTransitionState& state);
    void RunSlotZero(Steinberg::Vst::ProcessData& data, const SlotTransitionState& state, uint32_t frames);
    void CollectDueOutputs();
    void AdvanceTransitions(SlotTransitionState& state, uint32_t slotCount) noexcept;
    void GiveUpOnWorker() noexcept;
    void SilenceLatePart() noexcept;
    void SettleLateWorker(Steinberg::Vst::ProcessData& host);
    bool TryLockSlot(uint32_t slot, Record& record, SlotTransitionState& state) noexcept;
    bool TryLockAlternateSlot(uint32_t slot, Record& record) noexcept;
    bool TakeLock(uint32_t slot, bool outgoing) noexcept;
    void GiveLockBack(uint32_t slot, bool outgoing) noexcept;
    uint32_t LockAndPrepareSlot(Record& record, uint32_t slotCount, SlotTransitionState& state);
    void ProcessSlotParams(Steinberg::Vst::ProcessData& data, uint32_t slot, SlotTransitionState& state);
    uint32_t PrepareSlotContext(Record& record, uint32_t slotCount, SlotTransitionState& state);
    void PrepareSlotMidi(Record& record, SlotTransitionState& state, uint32_t mode);
    void RoutePartsToMainInputs(Record& record, uint32_t slotCount, const SlotTransitionState& state) noexcept;
    int64_t RunSlot(Record& record) noexcept;
    void FinishSlot(Record& record, const SlotTransitionState& state);
    void SumParts(const SlotTransitionState& state, uint32_t frames) noexcept;
    bool AllSlotsReady(const SlotTransitionState& state) const noexcept;
    void ReleaseSlotLocks() noexcept;
    bool IsFading(const SlotTransitionState& state, uint32_t slot) const noexcept;
    uint32_t ProbeOf(const Record& record) const noexcept;

    void SlotWorkerLoop(uint32_t record);
    void WakeSlotWorker(uint32_t record) noexcept;
    /// Waits for the worker, at most one block period (offline as long as it takes); gives the
    /// wait in microseconds.
    int64_t WaitSlotWorker() noexcept;
    /// Whether the worker has finished its record.
    bool WorkerDone() const noexcept;

    float* PartChannel(uint32_t part, uint32_t channel) noexcept
    {
        return mPartBuffers.data() + (static_cast<size_t>(part) * 2 + channel) * kMaxFrames;
    }

    ProcessDataWithBuffers mOwnContext; ///< flushes parameters of slots 1 and 2
    IMixerDataRoad& mRoad;
    PlugInsManager& mManager;
    std::vector<float> mPartBuffers; ///< kPartCount parts x 2 channels x kMaxFrames, zeroed
    std::vector<float> mSilence;     ///< kMaxFrames zeros

    float mSmoothedLoad = 0.0f;
    float mHalfSecondFrames = 0.0f;
    float mWorkerLoad = 0.0f;
    PerfProbe* mProbes = nullptr;
    JuceCorvaneLib::Performance::IPerformanceManager* mStatistics = nullptr;
    float mSampleRate = 44100.0f;
    Processor::ParamPacket mCpuPacket{Processor::ParamPacket::kUnusedIndex, 0, 0.0f};
    uint32_t mCollectionPeriod = 1320;
    uint32_t mCollectionFrames = 0;
    std::array<bool, SlotTransitionState::kSlotCount> mCollectionDue{};
    uint32_t mLastFrames = 0;
    double mLoadScale = 0.0;        ///< load per nanosecond at mLoadScaleFrames and mLoadScaleRate
    uint32_t mLoadScaleFrames = 0;
    float mLoadScaleRate = 0.0f;
    int64_t mCallbackStart = 0;
    Clock mClock = &CounterNanoseconds;
    bool mTimeEverySlot = false; ///< this block measures every record (statistics or probes on)
    uint32_t mHeldLocks = 0;     ///< locks the audio thread took this block
    Steinberg::Vst::ProcessData* mHost = nullptr; ///< the block being processed

    int64_t mBlockPeriodNs = 0;  ///< real time of the current block size
    int64_t mMinimumWorkerWaitNs = 0; ///< floor of the worker wait (tests only)
    bool mWorkerLate = false;     ///< the worker still runs the part of an earlier block
    bool mOffline = false;        ///< the current block is an offline render's
    uint32_t mLateLocks = 0;      ///< lock bits the late worker's part holds
    std::atomic<uint64_t> mLateParts{0};

    bool mMultiCore = false;
    std::atomic<bool> mWorkerStop{false};
    std::thread mWorkerThread;
    std::array<Record, kRecordCount> mRecords;
};

} // namespace Corvane::WrapperLib
