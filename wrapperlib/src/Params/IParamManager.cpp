#include "wrapperlib/src/Params/IParamManager.h"

#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"
#include "wrapperlib/src/Params/ReservedParameters.h"

#include <stdexcept>

namespace Corvane
{

std::optional<ParamId> IParamManager::GetMandatoryParamId(uint32_t kind, uint32_t slot)
{
    if (kind >= kHelperParamNames.size() || slot >= kMaxInstrumentSlots)
        return std::nullopt;
    return ParameterDescriptors::GetSlotParamIdFromName(GetSlotInstrumentId(slot), slot, kHelperParamNames[kind]);
}

ParamInterface* IParamManager::GetMandatoryParam(uint32_t kind, uint32_t slot)
{
    const std::optional<ParamId> id = GetMandatoryParamId(kind, slot);
    if (!id)
        return nullptr;
    try
    {
        return &GetParam(*id);
    }
    catch (const std::out_of_range&)
    {
        return nullptr;
    }
}

} // namespace Corvane
