#pragma once

#include "basictools/library/SharedLibrary.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "processor/interface/ProcessorBoundary.h"
#include "wrapperlib/src/CorvaneProcessor/Manager/ISlotParameterSource.h"
#include "wrapperlib/src/CorvaneProcessor/Manager/PluginCache.h"
#include "wrapperlib/src/CorvaneProcessor/Manager/PluginSlot.h"
#include "wrapperlib/src/CorvaneProcessor/Manager/PlugInsManagerSlots.h"
#include "wrapperlib/src/CorvaneProcessor/Manager/SlotLock.h"
#include "wrapperlib/src/CorvaneProcessor/Manager/SlotOutputs.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Corvane
{
class IParametersModifier;
class InstrumentParamDesc;
} // namespace Corvane

namespace Corvane::JuceCorvaneLib::Performance
{
class IPerformanceManager;
}

namespace Corvane::WrapperLib
{

using JuceCorvaneLib::Performance::IPerformanceManager;
class PlugInHandler;
class PrePlugInHandler;
struct ProcessorFactories;

/// Owner of every processor instance of one plug-in instance.
///
/// From the processor descriptors of the instrument description it loads each processor
/// library (absolute paths from the product's folders only), keeps the factories, creates a
/// slot handler with its engine for each slot, applies the host's sample rate and block size,
/// binds the instrument's parameters to the engine's by name, and arbitrates the slots between
/// the message thread, which replaces engines, and the audio thread, which runs them.
///
/// Three slot tables of equal length (1 when the description declares one processor, else 3:
/// the main slot and the two parts): the active table (what the mixer processes), the
/// outgoing table (engines fading out after a swap, released later by the controller) and the
/// prepared table (where the controller builds an engine before it swaps it in). Released
/// engines go to the engine cache or, when not kept, to the collector thread "PluginGC".
///
/// Threads: message thread for everything except what is marked audio thread; the engine-cache
/// thread pool only runs CreateProcessor tasks during InitAudioEngineCache. Nothing throws.
class PlugInsManager
{
public:
    static constexpr uint32_t kMaxSlots = 3;
    /// This instrument's entry in the instrument table (the main processor's instances).
    static constexpr int32_t kMainInstrumentId = JuceCorvaneLib::kProductInstrumentId;
    /// Engines of this instrument id are initialised as legacy (generation 1) engines.
    static constexpr int32_t kLegacyInstrumentId = JuceCorvaneLib::kLegacyEngineInstrumentId;
    static constexpr uint32_t kEngineCachePoolThreads = 4;

    /// The preset transition kinds of the engine-cache settings.
    enum TransitionKind : uint32_t
    {
        kTransitionNone = 0,
        kTransitionSwitchAtFirstNote = 1,
        kTransitionPlayBoth = 2,
        kTransitionAuto = 3,
    };

    /// Per-processor settings of the engine cache.
    struct EngineCacheSetting
    {
        uint32_t mPreloadCount = 0; ///< instances to have ready
        uint32_t mMaximum = 0;      ///< most instances of the id to keep
    };

    /// Optional callback of SetUpSlotParameters around the sending of the values: called with
    /// (user data, step) where step is 0 before, 1 after the data and float values are
    /// collected, 2 after they were sent.
    struct BindingNotification
    {
        void* mUserData = nullptr;
        void (*mCallback)(void* userData, int step) = nullptr;
        bool mEnabled = false;
    };

    PlugInsManager();
    ~PlugInsManager();
    PlugInsManager(const PlugInsManager&) = delete;
    PlugInsManager& operator=(const PlugInsManager&) = delete;

    // ---- Set-up -------------------------------------------------------------------------------

    /// Stores the controller's interfaces, sizes the slot tables from the process-wide processor
    /// descriptors and checks them (non-empty names, ids equal to their positions, no id twice).
    bool Init(IParametersModifier* controller, IPerformanceManager* performance);
    /// The same with an explicit descriptor list (a controller that reads several descriptions,
    /// and tests, which cannot reset the process-wide table).
    bool Init(IParametersModifier* controller, IPerformanceManager* performance,
              std::vector<ProcessorDescriptor> descriptors);

    /// Loads every processor library, puts the main processor into active slot 0 and fills the
    /// engine cache. A second call does nothing.
    bool LoadPlugInsFactories();
    /// Loads one processor library and records its factories.
    bool LoadProcessorFactory(size_t processorIndex);

    /// Makes `slot` hold an instance of `processorId` (-1 empties it): the same id is reused, a
    /// cached instance is taken, or a new one is created; what the slot held goes to the cache
    /// or the collector.
    bool PutProcessorInstanceInSlot(PluginSlot& slot, int32_t processorId, int32_t instrumentId);
    /// Creates a new handler and engine in `slot` (the slot's previous handler is destroyed).
    /// Thread-safe against other CreateHandler calls (the engine-cache pool runs several).
    bool CreateHandler(PluginSlot& slot, int32_t processorId, int32_t instrumentId, bool legacyInit);
    /// Engine-cache pool task: creates one instance of `processorId` into a detached entry.
    void CreateProcessor(int32_t processorId, PluginSlot& detachedEntry);
    /// Applies the manager's sample rate and block size to the slot's handler (only what
    /// changed). False when the handler refused.
    bool SetUpPluginSlot(PluginSlot& slot);

    /// Sample rate and fixed block size (the mixer's set-up writes them); 44100 until then.
    void SetSampleRate(float rate) noexcept { mSampleRate = rate; }
    float GetSampleRate() const noexcept { return mSampleRate; }
    void SetBlockSize(std::optional<uint32_t> blockSize) noexcept { mBlockSize = blockSize; }
    std::optional<uint32_t> GetBlockSize() const noexcept { return mBlockSize; }

    // ---- Slot tables --------------------------------------------------------------------------

    uint32_t GetSlotCount() const noexcept { return static_cast<uint32_t>(mActive.size()); }
    PluginSlot& GetActiveSlot(uint32_t index) { return mActive.at(index); }
    const PluginSlot& GetActiveSlot(uint32_t index) const { return mActive.at(index); }
    PluginSlot& GetOutgoingSlot(uint32_t index) { return mOutgoing.at(index); }
    PluginSlot& GetPreparedSlot(uint32_t index) { return mPrepared.at(index); }
    /// The handler of an active / outgoing slot, null when empty or out of range (audio thread
    /// under the slot's lock).
    PlugInHandler* GetActiveHandler(uint32_t index) noexcept;
    PlugInHandler* GetOutgoingHandler(uint32_t index) noexcept;

    /// Hands the prepared entry of that index to the engine cache (or the collector).
    void ReleasePreparedSlot(uint32_t index);

    /// Entries with that processor id in the three tables plus cached instances of it.
    size_t CountInstances(int32_t processorId) const;
    /// Entries with a handler in the three tables plus every cached instance.
    size_t CountAllInstances() const;

    bool AreProcessorsLoaded() const noexcept { return mProcessorsLoaded; }
    const std::vector<ProcessorDescriptor>& GetProcessorDescriptors() const noexcept { return mDescriptors; }
    /// The factories of a processor id, null when its library did not load.
    const ProcessorFactories* FindFactories(int32_t processorId) const;

    // ---- Slot locks ---------------------------------------------------------------------------

    /// Controller side of the active table's lock of slot `index`: true waits (1 ms sleeps)
    /// until the slot is held and returns the wanted flag's previous value; false frees it and
    /// returns the word's previous value.
    uint32_t LockSlot(bool lock, uint32_t index);
    /// The same for the outgoing table's lock.
    uint32_t LockOutgoingSlot(bool lock, uint32_t index);
    /// The lock words themselves (the mixer's side: TryLockForAudio / ReleaseFromAudio).
    SlotLock& GetActiveSlotLock(uint32_t index) noexcept { return mActiveLocks[index]; }
    const SlotLock& GetActiveSlotLock(uint32_t index) const noexcept { return mActiveLocks[index]; }
    SlotLock& GetOutgoingSlotLock(uint32_t index) noexcept { return mOutgoingLocks[index]; }

    // ---- Outputs ------------------------------------------------------------------------------

    /// Rebuilds the output records of a slot for a new processor (takes every output lock, in
    /// slot order).
    void ResetSlotOutputs(ISlotParameterSource& context, int32_t processorId, PlugInHandler* handler);
    /// Audio thread, after the slot's block: refreshes the slot's front output record from its
    /// engine when its output lock is free (no waiting). True when it did. The outputs are
    /// marked ready only when a value differs from the one last handed to the controller, or
    /// on the first collection after the records were rebuilt.
    bool CollectSlotOutputs(uint32_t index) noexcept;
    /// Message thread: true (and cleared) when the audio thread refreshed some record since.
    bool TakeOutputsReady() noexcept { return mOutputsReady.exchange(0, std::memory_order_acq_rel) != 0; }
    /// Message thread: hands the load durations the engines of the three tables measured on the
    /// audio thread to the performance recorder.
    void FlushPerformanceMeasures();
    OutputLock& GetOutputLock(uint32_t index) noexcept { return mOutputLocks[index]; }
    /// Front (written on the audio thread) and back (read on the message thread) records; the
    /// controller swaps them under the output lock.
    SlotOutputRecord& GetFrontOutputRecord(uint32_t index) { return mFrontOutputs.at(index); }
    SlotOutputRecord& GetBackOutputRecord(uint32_t index) { return mBackOutputs.at(index); }

    // ---- Parameter binding --------------------------------------------------------------------

    /// Everything a slot needs with a new engine: the loading frame, the all-sounds-off pulse,
    /// the binding, the output records, the initial values and the priming block.
    bool SetUpSlotParameters(PluginSlot& slot, bool preProcessor, ISlotParameterSource& context,
                             const BindingNotification* notification = nullptr);
    /// Binds every parameter of the slot's instrument once per engine instance.
    bool BindSlotParameters(PluginSlot& slot, ISlotParameterSource& context);
    /// Binds one parameter and sends its initial value.
    bool InitBindingParamId(PluginSlot& slot, ParamId paramId, uint32_t slotIndex, ParamId descriptorIndex,
                            const ParamDescriptor& descriptor, InstrumentParamDesc& table,
                            ISlotParameterSource& context);
    /// The not-found case of a name lookup: reserved parameters are switched off silently,
    /// others are reported.
    bool ReportMissingEngineParameter(InstrumentParamDesc& table, ParamId descriptorIndex,
                                      const ParamDescriptor& descriptor, const PlugInHandler& handler);
    /// Sends the current values of the slot's parameters to its engine.
    void SendInitialValues(ISlotParameterSource& context, PlugInHandler& handler, bool preProcessor,
                           int32_t processorId, const BindingNotification* notification);

    // ---- Engine cache -------------------------------------------------------------------------

    /// Trims the cache to its settings and fills it on a temporary pool of 4 threads.
    void InitAudioEngineCache();
    /// Caches a released entry (true) or queues it for destruction (false).
    bool AddToCacheOrDestroy(PluginSlot&& entry);
    /// Removes the oldest cached instance whose id has more instances than its preload count.
    bool EvictOne();

    void SetEngineCacheCapacity(uint32_t capacity) noexcept { mCacheCapacity = capacity; }
    uint32_t GetEngineCacheCapacity() const noexcept { return mCacheCapacity; }
    void SetEngineCacheSettings(std::map<int32_t, EngineCacheSetting> settings) { mCacheSettings = std::move(settings); }
    const std::map<int32_t, EngineCacheSetting>& GetEngineCacheSettings() const noexcept { return mCacheSettings; }
    PluginCache& GetCache() noexcept { return mCache; }

    /// Set on the message thread, read by every audio block: each flag stands alone, so a block
    /// sees the new value at its next read and needs no ordering with other data.
    void SetPresetTransitionKind(uint32_t kind) noexcept
    {
        mTransitionKind.store(kind, std::memory_order_relaxed);
    }
    uint32_t GetPresetTransitionKind() const noexcept { return mTransitionKind.load(std::memory_order_relaxed); }
    void SetWaitForAsyncLoad(bool wait) noexcept { mWaitForAsyncLoad.store(wait, std::memory_order_relaxed); }
    bool GetWaitForAsyncLoad() const noexcept { return mWaitForAsyncLoad.load(std::memory_order_relaxed); }

    IParametersModifier* GetController() const noexcept { return mController; }
    /// The active slots as the process-data manager uses them (ProcessDataManager::SetUp).
    IProcessorSlots& GetProcessorSlots() noexcept { return mSlotsView; }
    /// The shared pre-processor handler of libraries with a pre-processor factory (or null).
    PrePlugInHandler* GetSharedPreHandler() const noexcept;

private:
    struct LibraryObject
    {
        SharedLibrary mModule;
        bool mLoaded = false;
        std::string mPath;
    };

    bool CheckDescriptors();
    const ProcessorDescriptor* FindDescriptor(int32_t processorId) const;
    const ProcessorDescriptor& MainDescriptor() const;
    int32_t DeriveInstrumentId(const ProcessorDescriptor& descriptor) const;
    bool ResolveLibraryPath(const std::string& path, std::string& fullPath) const;
    size_t CountActiveEntries() const;
    void RefreshEntry(SlotOutputEntry& entry, PlugInHandler& handler) noexcept;
    void PrimeProcessor(PlugInHandler& handler);

    IParametersModifier* mController = nullptr;
    IPerformanceManager* mPerformance = nullptr;
    float mSampleRate = 44100.0f;
    std::optional<uint32_t> mBlockSize;
    bool mProcessorsLoaded = false;
    std::atomic<uint32_t> mTransitionKind{kTransitionNone};
    std::atomic<bool> mWaitForAsyncLoad{false};

    std::vector<ProcessorDescriptor> mDescriptors;
    std::vector<std::unique_ptr<LibraryObject>> mLibraries;
    std::map<int32_t, ProcessorFactories> mFactories; ///< the manager owns the factories
    std::unique_ptr<PrePlugInHandler> mSharedPreHandler;
    std::mutex mPreHandlerMutex; ///< serialises handler creation that touches the shared pre-handler

    std::vector<PluginSlot> mActive;
    std::vector<PluginSlot> mOutgoing;
    std::vector<PluginSlot> mPrepared;

    uint32_t mCacheCapacity = 0;
    std::map<int32_t, EngineCacheSetting> mCacheSettings;

    std::array<OutputLock, kMaxSlots> mOutputLocks;
    std::array<SlotLock, kMaxSlots> mActiveLocks;
    std::array<SlotLock, kMaxSlots> mOutgoingLocks;
    std::atomic<uint8_t> mOutputsReady{0};
    std::vector<SlotOutputRecord> mFrontOutputs;
    std::vector<SlotOutputRecord> mBackOutputs;

    PlugInsManagerSlots mSlotsView{*this};

    /// Buffers of the priming block: inputs, outputs, auxiliary outputs.
    std::array<std::vector<std::vector<float>>, 3> mPrimingBuffers;

    // Declared last: destroyed first, so that cached engines go before the factories and the
    // libraries they come from.
    PluginCache mCache;
};

} // namespace Corvane::WrapperLib
