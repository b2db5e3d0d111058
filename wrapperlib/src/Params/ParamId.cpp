#include "wrapperlib/src/Params/ParamId.h"

namespace Corvane
{

std::string GetSlotParamName(uint32_t slot, std::string_view name)
{
    if (slot == 0)
        return std::string(name);
    std::string prefixed = "_Slot" + std::to_string(slot) + "_";
    prefixed.append(name);
    return prefixed;
}

} // namespace Corvane
