#pragma once

// What the tests of parts and of restored states share: a part instrument's description, a
// controller that names the part instruments, a listener that notes the values it hears, the
// host values a restore must bring back and the state a host saves.

#include "helpers/controller/ControllerTestSupport.h"

#include "wrapperlib/src/Params/IParamListener.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include <public.sdk/source/common/memorystream.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#if defined(HAMMERCORE_LIBRARY)
namespace Corvane::WrapperLib::ControllerTesting
{

/// A part instrument's description: the two note-off controls, a level saved in the state,
/// `moreHostParams` (whole lines) and a page the processor never sees.
inline std::string PartInstrumentDescription(const std::string& moreHostParams = "")
{
    return R"(<?xml version="1.0" encoding="utf-8"?>
<rootnode version="1.0.0">
  <vst>
    <param name="VST3_CtrlAllNotesOff"/>
    <param name="VST3_CtrlAllSoundsOff"/>
    <param name="Part Level" defaultvalnorm="0.5"/>
)" + moreHostParams +
           R"(  </vst>
  <internal>
    <param name="Part Page" transmittedtoprocessor="0"/>
  </internal>
</rootnode>
)";
}

/// Names the part instruments after `names`; every other one through the controller.
class NamedPartController : public BaseController
{
public:
    explicit NamedPartController(std::map<uint32_t, std::string> names) : mNames(std::move(names)) {}
    NamedPartController(uint32_t partId, std::string name) : NamedPartController({{partId, std::move(name)}})
    {
    }
    std::string GetInstrumentName(uint32_t id, bool withVersion) const override
    {
        const auto named = mNames.find(id);
        return named != mNames.end() ? named->second : BaseController::GetInstrumentName(id, withVersion);
    }

private:
    std::map<uint32_t, std::string> mNames;
};

/// Notes every value it hears, by id.
class NotedValues : public IParamListener
{
public:
    void ParamChangedNotification(ParamId id, const ParamValue& value, int32_t) override
    {
        if (value.IsFloat())
            mHeard[id] = value.GetFloat();
    }
    std::map<ParamId, float> mHeard;
};

/// Up to `count` of the product's host values that a state carries and a restore sets back
/// exactly: continuous, saved, not reset on load, not skipped when unchanged, no stream.
inline std::vector<ParamId> RestoredHostParams(BaseController& controller, std::size_t count)
{
    std::vector<ParamId> ids;
    const auto& host = controller.GetProductParamDesc().GetVstParamDescriptors();
    for (uint32_t index = 0; index < host.size() && ids.size() < count; ++index)
    {
        const ParamDescriptor& descriptor = host[index];
        if (descriptor.mDefaultValue.IsFloat() && !descriptor.HasFlag(kFlagResetOnLoad) &&
            !descriptor.mHasStream && descriptor.HasFlag(kFlagSavedInState) &&
            !descriptor.HasFlag(kFlagOptimizeSave) && !descriptor.mDiscrete)
            ids.push_back(static_cast<ParamId>(index));
    }
    return ids;
}

/// The state `controller` gives a host that saves it.
inline std::string SavedState(BaseController& controller)
{
    Steinberg::MemoryStream stream;
    EXPECT_EQ(controller.getState(&stream), Steinberg::kResultOk);
    return std::string(stream.getData(), static_cast<size_t>(stream.getSize()));
}

/// Restores `state` into `controller` while `listener` listens to `ids`.
inline void RestoreListening(BaseController& controller, const std::string& state,
                             const std::vector<ParamId>& ids, NotedValues& listener)
{
    for (const ParamId id : ids)
        controller.AttachParamAction(id, &listener);
    BytesStream stream(state);
    const Steinberg::tresult restored = controller.setState(&stream);
    for (const ParamId id : ids)
        controller.DetachParamAction(id, &listener);
    ASSERT_EQ(restored, Steinberg::kResultOk);
}

/// The id of `name` of the part instrument `partId` in `slot`; -1, failing the case, when it has none.
inline ParamId PartParamId(uint32_t partId, uint32_t slot, const std::string& name)
{
    const std::optional<ParamId> id = ParameterDescriptors::GetSlotParamIdFromName(partId, slot, name);
    EXPECT_TRUE(id.has_value());
    return id.value_or(kInvalidParamId);
}

} // namespace Corvane::WrapperLib::ControllerTesting
#endif
