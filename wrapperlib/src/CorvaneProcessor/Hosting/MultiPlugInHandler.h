#pragma once

#include "wrapperlib/src/CorvaneProcessor/Hosting/PlugInHandler.h"
#include "wrapperlib/src/CorvaneProcessor/Hosting/PrePlugInHandler.h"
#include "wrapperlib/src/CorvaneProcessor/Hosting/SortedIdMap.h"

#include <memory>
#include <unordered_set>
#include <vector>

namespace Corvane::WrapperLib
{

/// The slot handler of a library that has a pre-processor: the slot's own (main) processor plus
/// a pointer to the pre-processor handler that every slot of the instance shares. Only the
/// handler on which the pre-processor is enabled drives it; while it is not enabled, writes to
/// pre-processor parameters (ids at or above the main processor's parameter count) are held
/// back as pending values and data, and replayed, framed by the pre-processor's "PresetLoading"
/// parameter, when the handler becomes the enabled one. Parameters marked send-during-transition
/// go through at once.
///
/// Pending values may be written on the audio thread (ApplyParameterPacket): their storage is
/// reserved for the pre-processor's parameter count at Initialize and again at every set-up
/// (the shared pre-processor may be initialised after this handler). Pending data blocks are
/// copied (the caller's block may be gone by the time the pre-processor is enabled) into room
/// reserved at the same points, one buffer per pre-processor data parameter of the size the
/// pre-processor declares for it; a block that does not fit is refused with a logged error.
class MultiPlugInHandler : public PlugInHandler
{
public:
    using PlugInHandler::PlugInHandler;
    ~MultiPlugInHandler() override;

    void ResetRebufferizer() override;
    bool Initialize(bool legacy) override;
    const ParamInfoMap& GetParamInfoMap(int32_t kind) const override;
    bool ProcessPreProcessor(CorvaneProcessData& context) override;
    bool SetUpProcessing(float& sampleRate) override;
    bool SetRebufferizing(Rebufferizer::RebufferingSettings settings) override;
    bool Terminate() override;
    bool SetProcessorParamValue(const ParamDescriptor& descriptor, float value) override;
    bool GetProcessorParamValue(uint32_t id, float& destination) override;
    bool SetProcessorParamData(uint32_t id, const void* data, uint32_t size) override;
    bool GetProcessorParamData(uint32_t id, void* destination, uint32_t& size) override;
    bool IsPreProcessorParam(uint32_t id) const override;
    bool ApplyParameterPacket(const ParamPacket& packet) override;
    std::optional<uint32_t> FindPreProcessorParamId(std::string_view name) const override;
    void LinkParamIds(uint32_t preId, uint32_t mainId) override;
    bool HasPreProcessor() const override;
    uint32_t GetParamValueCount(uint32_t id) const override;
    void SetPreProcessorHandler(PrePlugInHandler* handler) override;
    void EnablePreProcessor(bool enable) override;
    void AddSendDuringTransitionParam(uint32_t id) override;
    void AddTriggerTransitionParam(uint32_t id) override;
    const LinkedParamIds& GetLinkedParamIds() const override;

    PrePlugInHandler* GetPreProcessorHandler() const noexcept { return mPreHandler; }
    /// Number of the main processor's parameters: ids below it are main-processor ids.
    uint32_t GetMainParamCount() const noexcept { return static_cast<uint32_t>(mParamInfoMap.size()); }
    const SortedIdMap<float>& GetPendingValues() const noexcept { return mPendingValues; }
    std::size_t GetPendingDataCount() const noexcept;

private:
    bool HoldsBack(uint32_t id) const;
    void StorePendingValue(uint32_t id, float value);
    void StorePendingData(uint32_t id, const void* data, uint32_t size);
    void DropPendingData(uint32_t id);
    /// Reserves the pending storage for the shared pre-processor's parameters (allocates).
    void ReservePendingRoom();

    PrePlugInHandler* mPreHandler = nullptr;
    SortedIdMap<float> mPendingValues;
    struct PendingData
    {
        std::vector<uint8_t> bytes; ///< capacity reserved off the audio thread, never exceeded
        bool held = false;
    };
    SortedIdMap<PendingData> mPendingData; ///< one entry per pre-processor data parameter
    bool mEnabled = false;
    ParamInfoMap mSpareInfoMap;
    std::unordered_set<uint32_t> mSendDuringTransitionIds;
};

} // namespace Corvane::WrapperLib
