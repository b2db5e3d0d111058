#pragma once

// Accepted range and default of every engine parameter (0..56) and setting (57..63).
// Ranges cover both the engine's own units and the wider spans a host may re-range to.

#include "platform/orroengine/OrroProtocol.h"

#include <array>

namespace orro
{

struct ParamSpec
{
    float min;
    float max;
    float defaultValue;
};

constexpr int32_t kSettingFirst = 57;
constexpr int32_t kSettingLast = 63;
constexpr int32_t kValueCount = kSettingLast + 1; ///< parameters and settings share one value table
constexpr int kVoiceCapacity = 256;

/// Accepted range and default of parameter/setting `number`; numbers that name nothing have {0, 0, 0}.
const ParamSpec& GetParamSpec(int32_t number) noexcept;

/// Clamps to the accepted range; false (value untouched) for NaN or an unknown number.
bool ClampParam(int32_t number, float& value) noexcept;

} // namespace orro
