#pragma once

#include "wrapperlib/src/CorvaneProcessor/Hosting/PlugInHandler.h"

namespace Corvane::WrapperLib
{

/// The handler of a pre-processor: a second processor, shared by every slot of a plug-in
/// instance, whose parameters follow the main processor's under ids shifted by the id offset
/// (the main processor's parameter count) and which runs before the main processor of the slot
/// that drives it (see MultiPlugInHandler). Ids given to its operations include the offset;
/// ids below it belong to the main processor and are refused.
class PrePlugInHandler : public PlugInHandler
{
public:
    using PlugInHandler::PlugInHandler;

    bool Initialize(bool legacy) override;
    bool ProcessPreProcessor(CorvaneProcessData& context) override;
    bool SetProcessorParamValue(const ParamDescriptor& descriptor, float value) override;
    bool GetProcessorParamValue(uint32_t id, float& destination) override;
    bool SetProcessorParamData(uint32_t id, const void* data, uint32_t size) override;
    bool GetProcessorParamData(uint32_t id, void* destination, uint32_t& size) override;
    bool IsPreProcessorParam(uint32_t id) const override;
    bool ApplyParameterPacket(const ParamPacket& packet) override;
    std::optional<uint32_t> FindPreProcessorParamId(std::string_view name) const override;
    uint32_t GetParamValueCount(uint32_t id) const override;

    uint32_t GetIdOffset() const noexcept { return mIdOffset; }
    /// Takes effect at the next Initialize.
    void SetIdOffset(uint32_t offset) noexcept { mIdOffset = offset; }
    /// The id of the pre-processor parameter "PresetLoading", when it has one.
    std::optional<uint32_t> GetPresetLoadingId() const noexcept { return mPresetLoadingId; }
    /// The pre-processor's own value of an id (offset included); false below the offset.
    bool SetOwnParamValue(uint32_t id, float value);

private:
    uint32_t mIdOffset = 0;
    std::optional<uint32_t> mPresetLoadingId;
};

} // namespace Corvane::WrapperLib
