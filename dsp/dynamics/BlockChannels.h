#pragma once

#include "dsp/module/ModuleProcessData.h"

#include <cmath>
#include <cstdint>

namespace Corvane::dsp
{

// Checked access to the channels of a block record. A channel counts as present only when
// the record names at least that many channels and its pointer is set, so a module never
// reads through a missing channel whatever its caller supplies.

inline const float* InputChannel(const ModuleProcessData& data, uint32_t index) noexcept
{
    return (data.inputs != nullptr && index < data.nbInputs) ? data.inputs[index] : nullptr;
}

inline float* OutputChannel(const ModuleProcessData& data, uint32_t index) noexcept
{
    return (data.outputs != nullptr && index < data.nbOutputs) ? data.outputs[index] : nullptr;
}

/// True when input `index` carries a modulation signal: present, and the float stored just
/// before its first sample (the connection marker) is not 0.
inline bool IsModulationConnected(const ModuleProcessData& data, uint32_t index) noexcept
{
    const float* channel = InputChannel(data, index);
    return channel != nullptr && channel[-1] != 0.0f;
}

/// Recursive filter and envelope states that decay toward zero would otherwise end up as
/// denormal numbers after a long silence (slow arithmetic, and a denormal can reach an
/// output). Far below anything audible, such a state is exactly zero.
inline void FlushTiny(double& state) noexcept
{
    if (std::fabs(state) < 1e-30)
        state = 0.0;
}

inline void FlushTiny(float& state) noexcept
{
    if (std::fabs(state) < 1e-30f)
        state = 0.0f;
}

} // namespace Corvane::dsp
