#include "wrapperlib/src/VST3/ControllerMidiAssignment.h"

#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include <cmath>

namespace Corvane::WrapperLib
{

int ControllerMidiAssignmentManager::ReservedId(uint32_t index) const
{
    const std::optional<ParamId> id = mController.GetReservedInternalParamId(index, 0);
    return id ? static_cast<int>(*id) : -1;
}

bool ControllerMidiAssignmentManager::IsMidiLearnActive() const
{
    const int id = ReservedId(kMidiAssignIndex);
    return id >= 0 && mController.GetParamValue(static_cast<ParamId>(id)) > 0.5f;
}

void ControllerMidiAssignmentManager::SetMidiLearnActive(bool on)
{
    const int id = ReservedId(kMidiAssignIndex);
    if (id >= 0)
        mController.SetParam(ParamOrigin::kAction, static_cast<ParamId>(id), on ? 1.0f : 0.0f);
}

int ControllerMidiAssignmentManager::GetCurrentParamIdSelectedForMidiCCAssignment() const
{
    const int id = ReservedId(kSelectionIndex);
    if (id < 0)
        return -1;
    const float value = mController.GetParamValue(static_cast<ParamId>(id));
    return value < 0.0f ? -1 : static_cast<int>(std::lround(value));
}

void ControllerMidiAssignmentManager::SetCurrentParamIdSelectedForMidiCCAssignment(int paramId, bool fallback)
{
    const int id = ReservedId(kSelectionIndex);
    if (id >= 0)
        mController.SetParam(ParamOrigin::kAction, static_cast<ParamId>(id),
                             paramId < 0 ? -1.0f : static_cast<float>(paramId));
    for (IListener* listener : GetListeners())
        listener->OnSelectedParamChanged(paramId, fallback);
}

std::string ControllerMidiAssignmentManager::GetParamName(int paramId) const
{
    if (paramId < 0)
        return {};
    try
    {
        return mController.GetParamDescriptor(static_cast<ParamId>(paramId)).mName;
    }
    catch (const std::exception&)
    {
        return {};
    }
}

} // namespace Corvane::WrapperLib
