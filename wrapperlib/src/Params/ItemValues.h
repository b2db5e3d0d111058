#pragma once

#include "wrapperlib/src/Params/ParamValue.h"

#include <cstddef>
#include <cstdint>

namespace Corvane
{

/// Item index of a normalised value on a discrete parameter of `count` items: the integer part
/// of count x value, clamped to 0 .. count - 1 (0 when count is 0).
uint32_t ItemIndexFromValue(float value, size_t count) noexcept;

/// Normalised value of an item index: index / (count - 1), 0 when count - 1 is 0 or less.
float ValueFromItemIndex(int64_t index, size_t count) noexcept;

/// The float of a value, 0 for data (without the error log of ParamValue::GetFloat).
float FloatOrZero(const ParamValue& value) noexcept;

} // namespace Corvane
