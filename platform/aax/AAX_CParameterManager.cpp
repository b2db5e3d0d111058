#include "platform/aax/AAX_CParameterManager.h"

#include "platform/linux/LogSink.h"

#include <cstring>

namespace platform::aax
{

bool AAX_CParameterManager::AddParameter(AAX_IParameter* parameter)
{
    std::unique_ptr<AAX_IParameter> owned(parameter);
    if (owned == nullptr)
        return false;
    if (GetParameterByID(owned->Identifier()) != nullptr)
    {
        LogSink::Write("aax", LogSink::kError, "Parameter id used twice, refused: ", owned->Identifier());
        return false;
    }
    mParameters.push_back(std::move(owned));
    return true;
}

AAX_IParameter* AAX_CParameterManager::GetParameterByID(AAX_CParamID id) const noexcept
{
    if (id == nullptr)
        return nullptr;
    for (const auto& parameter : mParameters)
        if (std::strcmp(parameter->Identifier(), id) == 0)
            return parameter.get();
    return nullptr;
}

AAX_IParameter* AAX_CParameterManager::GetParameter(int32_t index) const noexcept
{
    if (index < 0 || index >= NumParameters())
        return nullptr;
    return mParameters[static_cast<size_t>(index)].get();
}

} // namespace platform::aax
