#include "wrapperlib/src/Params/ItemValues.h"

namespace Corvane
{

uint32_t ItemIndexFromValue(float value, size_t count) noexcept
{
    if (count == 0)
        return 0;
    // The product is taken in single precision, as the values travel.
    const float scaled = static_cast<float>(count) * value;
    if (!(scaled >= 1.0f)) // below 1, negative or not a number
        return 0;
    if (scaled >= static_cast<float>(count))
        return static_cast<uint32_t>(count - 1);
    return static_cast<uint32_t>(scaled);
}

float ValueFromItemIndex(int64_t index, size_t count) noexcept
{
    if (count < 2)
        return 0.0f;
    return static_cast<float>(index) / static_cast<float>(count - 1);
}

float FloatOrZero(const ParamValue& value) noexcept
{
    return value.IsFloat() ? value.GetFloat() : 0.0f;
}

} // namespace Corvane
