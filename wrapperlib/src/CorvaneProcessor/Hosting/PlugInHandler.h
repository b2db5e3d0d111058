#pragma once

#include "processor/interface/ProcessorBoundary.h"
#include "wrapperlib/src/CorvaneProcessor/Hosting/Rebufferizer.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"

#include "jucecorvanelib/src/performance/IPerformanceManager.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Corvane
{
class SharedLibrary;
}

namespace Corvane::WrapperLib
{

using Processor::IProcessor;
using Processor::IProcessorFactory;

/// The parameter information record a processor fills for one parameter (288 bytes).
using ProcessorParamInfo = Processor::ParamInfo;

class PrePlugInHandler;

/// The performance recorder the handler reports load times to.
using JuceCorvaneLib::Performance::IPerformanceManager;

/// The factories of a loaded processor library; the caller owns both.
struct ProcessorFactories
{
    std::unique_ptr<IProcessorFactory> preProcessorFactory; ///< null without "GetPreProcessorFactory"
    std::unique_ptr<IProcessorFactory> processorFactory;    ///< null: loading failed
};

/// The slot's access to one processor of the processor library: owns the processor, learns
/// its parameters, converts values between the normalised scale and the processor's, forwards
/// values and data blocks, drives the processor through the process operation of its interface
/// generation (with the embedded Rebufferizer from generation 2 on) and answers the processor's
/// calls back into the host.
///
/// Threads: Initialize, Terminate, SetUpProcessing and SetRebufferizing run on the controller's
/// thread while the slot is not processed; Process, ApplyParameterPacket, CheckAsyncLoad and the
/// value forwarding run on the audio thread (or the slot worker) under the slot's lock. Nothing
/// here takes a lock; audio-path messages go through the audio-thread log.
class PlugInHandler : public Processor::IProcessorHandler
{
public:
    using ParamInfoMap = std::unordered_map<uint32_t, ProcessorParamInfo, Fnv1aIdHash>;
    using NameIndex = std::unordered_map<std::string, uint32_t, Fnv1aTextHash, std::equal_to<>>;
    using LinkedParamIds = std::map<uint32_t, uint32_t>;

    static constexpr uint32_t kMaxBlockSize = 4096;       ///< internal and fixed block sizes stay below
    static constexpr uint32_t kFeedbackBlockFrames = 4096;
    static constexpr uint32_t kInvalidPacketId = 0xFFFFFFFFu;

    /// Creates the processor with the factory's CreateProcessor when a factory is given.
    PlugInHandler(std::string name, int32_t engineType, IProcessorFactory* factory,
                  IPerformanceManager* performance = nullptr);
    ~PlugInHandler() override;
    PlugInHandler(const PlugInHandler&) = delete;
    PlugInHandler& operator=(const PlugInHandler&) = delete;

    // ---- Processor callbacks (IProcessorHandler) --------------------------------------------

    /// Logs a processor message in category "external": kind 1 warning, 2 error, else notice.
    void LogMessage(const char* text, int32_t kind) override;
    /// Writes the bytes (up to the first NUL, at most `size`) to "<local time>.dumplog" in the
    /// working directory.
    void DumpData(const void* data, uint64_t size) override;

    // ---- Operations (overridden by the pre-processor and multi-processor handlers) -----------

    virtual void ResetRebufferizer();
    /// Parameter discovery and configuration; false (logged) without processor or when the
    /// processor refuses. Throws CException for duplicate parameter names.
    virtual bool Initialize(bool legacy);
    virtual const ParamInfoMap& GetParamInfoMap(int32_t kind) const;
    /// One host block through the process path of the processor's generation.
    virtual bool Process(CorvaneProcessData& context);
    virtual bool ProcessPreProcessor(CorvaneProcessData& context);
    /// Internal block size, description write-back and SetSampleRate for a sample rate.
    virtual bool SetUpProcessing(float& sampleRate);
    virtual bool SetRebufferizing(Rebufferizer::RebufferingSettings settings);
    virtual bool Terminate();
    virtual bool SetProcessorParamValue(const ParamDescriptor& descriptor, float value);
    virtual bool GetProcessorParamValue(uint32_t id, float& destination);
    virtual bool SetProcessorParamData(uint32_t id, const void* data, uint32_t size);
    virtual bool GetProcessorParamData(uint32_t id, void* destination, uint32_t& size);
    virtual const Processor::Info_V6& GetInfo() const;
    virtual bool IsPreProcessorParam(uint32_t id) const;
    /// Applies one packet; true when the id triggers a transition.
    virtual bool ApplyParameterPacket(const ParamPacket& packet);
    virtual std::optional<uint32_t> FindPreProcessorParamId(std::string_view name) const;
    virtual void LinkParamIds(uint32_t preId, uint32_t mainId);
    virtual bool HasPreProcessor() const;
    /// The pre-processor's value count of an id (0 for a plain handler).
    virtual uint32_t GetParamValueCount(uint32_t id) const;
    virtual void SetPreProcessorHandler(PrePlugInHandler* handler);
    virtual void EnablePreProcessor(bool enable);
    virtual void AddSendDuringTransitionParam(uint32_t id);
    virtual void AddTriggerTransitionParam(uint32_t id);
    virtual const LinkedParamIds& GetLinkedParamIds() const;
    /// Called once a new processor's parameters are bound and sent, before it is primed.
    virtual void OnParametersBound() {}

    // ---- Library loading ----------------------------------------------------------------

    /// Loads the processor library at the absolute `path` into `library` (releasing what it
    /// held) and creates its factories; two nulls (logged, category "process") on any failure.
    static ProcessorFactories LoadProcessorLibrary(SharedLibrary& library, const std::string& path);

    // ---- Lookups and conversions ----------------------------------------------------------

    std::optional<uint32_t> FindParamId(std::string_view name) const;
    /// Value count of a main-processor parameter: 0 when every parameter is continuous or the
    /// id is unknown.
    uint32_t GetOwnParamValueCount(uint32_t id) const;
    /// The value count to convert a processor value of `id` with (main or pre-processor).
    uint32_t GetConversionSetting(uint32_t id) const;

    /// Builds {processor id, 0, processor-scaled value} for a descriptor; false (logged) when
    /// not initialised or the processor has no such parameter. A value that cannot be mapped
    /// travels unchanged.
    bool CreateParameterPacket(const ParamDescriptor& descriptor, float normalised, ParamPacket& packet) const;
    /// Normalised value to the processor's scale (discrete descriptors only).
    static bool ScaleParamValueToIProcessor(const ParamDescriptor& descriptor, float value, uint32_t valueCount,
                                            float& result);
    /// Processor value back to the normalised scale (discrete descriptors only); 0 (logged)
    /// when the processor value is not in the descriptor's list.
    static float ScaleIProcessorValueToParam(const ParamDescriptor& descriptor, float value, uint32_t valueCount);

    /// Generation 7 and later: whether the processor is still loading asynchronously; the end
    /// of a load is reported (audio-thread log) and its duration kept for the recorder.
    bool CheckAsyncLoad();
    /// Hands a finished asynchronous load's duration to the performance recorder; call it off
    /// the audio thread (the recorder locks).
    void FlushPerformanceMeasures();

    // ---- Process paths by interface generation -------------------------------------------------

    /// What the block callback of a process path works with.
    struct ProcessBlockContext
    {
        uint32_t idOffset = 0;
        IProcessor* processor = nullptr;
    };

    static bool ProcessV2(Rebufferizer& rebufferizer, CorvaneProcessData& context, IProcessor* processor);
    static bool ProcessV3(Rebufferizer& rebufferizer, CorvaneProcessData& context, IProcessor* processor);
    static bool ProcessV4(Rebufferizer& rebufferizer, CorvaneProcessData& context, IProcessor* processor);
    static bool ProcessV6(Rebufferizer& rebufferizer, CorvaneProcessData& context, IProcessor* processor);
    static bool ProcessV8(Rebufferizer& rebufferizer, CorvaneProcessData& context, IProcessor* processor);
    static bool ProcessBlockV2(const ProcessBlockContext& block, CorvaneProcessData& context);
    static bool ProcessBlockV3(const ProcessBlockContext& block, CorvaneProcessData& context);
    static bool ProcessBlockV4(const ProcessBlockContext& block, CorvaneProcessData& context);
    static bool ProcessBlockV6(const ProcessBlockContext& block, CorvaneProcessData& context);
    static bool ProcessBlockV8(const ProcessBlockContext& block, CorvaneProcessData& context);
    /// The rebufferizer's value reader; `context` is a ValueReaderContext.
    static float ReadProcessorValue(void* context, uint32_t id);

    struct ValueReaderContext
    {
        IProcessor* processor = nullptr;
        const Rebufferizer* rebufferizer = nullptr;
    };

    // ---- State --------------------------------------------------------------------------

    const std::string& GetName() const noexcept { return mName; }
    int32_t GetEngineType() const noexcept { return mEngineType; }
    /// The instrument id of the slot's processor (the engine type given at creation).
    uint32_t GetInstrumentId() const noexcept { return static_cast<uint32_t>(mEngineType); }
    bool IsInitialized() const noexcept { return mInitialized; }
    IProcessor* GetProcessor() const noexcept { return mProcessor.get(); }
    Rebufferizer& GetRebufferizer() noexcept { return mRebufferizer; }
    int32_t GetGeneration() const noexcept { return mInfo.mVersion; }
    bool AcceptsAudioInput() const noexcept { return mInfo.mNbInputs > 0; }
    uint32_t GetFeedbackCount() const noexcept { return static_cast<uint32_t>(mFeedbackPointers.size()); }
    float** GetFeedbackBuffers() noexcept { return mFeedbackPointers.empty() ? nullptr : mFeedbackPointers.data(); }
    bool AreAllParamsContinuous() const noexcept { return mAllContinuous; }
    const std::unordered_set<uint32_t>& GetTriggerTransitionParams() const noexcept { return mTriggerTransitionIds; }

protected:
    /// Parameter discovery into the given maps and configuration of the given rebufferizer.
    bool Init(IProcessor* processor, Rebufferizer& rebufferizer, uint32_t idOffset, bool legacy, ParamInfoMap& infoMap,
              NameIndex& nameIndex);
    /// Terminate of this class, whatever the dynamic type (the destructor runs it).
    bool TerminateHandler();
    bool IsReady() const noexcept { return mInitialized && mProcessor != nullptr; }
    static std::optional<uint32_t> FindInIndex(const NameIndex& index, std::string_view name);
    static uint32_t ValueCountIn(const ParamInfoMap& map, bool allContinuous, uint32_t id);

    std::unique_ptr<IProcessor> mProcessor; ///< first member: destroyed last
    std::string mName;
    int32_t mEngineType = 0;
    ParamInfoMap mParamInfoMap;
    NameIndex mNameIndex;
    bool mAllContinuous = true;
    bool mInitialized = false;
    Processor::Info_V6 mInfo;
    Rebufferizer mRebufferizer;
    std::vector<float> mFeedbackStorage;
    std::vector<float*> mFeedbackPointers;
    LinkedParamIds mLinkedIds;
    std::unordered_set<uint32_t> mTriggerTransitionIds;
    std::chrono::steady_clock::time_point mLoadingStart;
    bool mLastLoading = false;
    std::atomic<int64_t> mUnreportedLoadMs{-1};
    IPerformanceManager* mPerformance = nullptr;
};

/// Creates the handler of one processor instance. With a pre-processor factory: a
/// MultiPlugInHandler sharing the holder's pre-processor handler (created from the pre-processor
/// factory, and enabled on this handler, when the holder has none yet); without: a plain
/// PlugInHandler. Defined with MultiPlugInHandler.
std::unique_ptr<PlugInHandler> CreatePlugInHandler(const std::string& name, int32_t engineType,
                                                   const ProcessorFactories& factories,
                                                   std::unique_ptr<PrePlugInHandler>& preHandlerHolder,
                                                   IPerformanceManager* performance = nullptr);

} // namespace Corvane::WrapperLib
