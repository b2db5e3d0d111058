#pragma once

#include "platform/aax/AAX_CParameter.h"

#include <memory>
#include <vector>

namespace platform::aax
{

/// The parameters of one effect, in the order they were added; owns them. Not copyable.
class AAX_CParameterManager
{
public:
    AAX_CParameterManager() = default;
    AAX_CParameterManager(const AAX_CParameterManager&) = delete;
    AAX_CParameterManager& operator=(const AAX_CParameterManager&) = delete;

    /// Takes ownership. A null parameter, or one whose identifier is already used, is refused
    /// (and deleted): false.
    bool AddParameter(AAX_IParameter* parameter);
    /// The parameter of that identifier; null when there is none (or the id is null).
    AAX_IParameter* GetParameterByID(AAX_CParamID id) const noexcept;
    int32_t NumParameters() const noexcept { return static_cast<int32_t>(mParameters.size()); }
    /// The parameter at `index`; null outside 0..NumParameters()-1.
    AAX_IParameter* GetParameter(int32_t index) const noexcept;
    void RemoveAllParameters() noexcept { mParameters.clear(); }

private:
    std::vector<std::unique_ptr<AAX_IParameter>> mParameters;
};

} // namespace platform::aax
