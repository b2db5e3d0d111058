#pragma once

#include <cstdint>

namespace Corvane::WrapperLib
{

/// Multiplies `buffer` by a falling gain ramp: sample k gets clamp(gain - k * step, 0, 1).
/// Written as four lanes that drop by 4 * step per group of four samples, which the compiler
/// turns into vector code; the ramp continues sample by sample across a partial group at either
/// end, whatever the buffer's alignment. Audio thread; no allocation.
void ApplyGainRamp(uint32_t frames, float gain, float step, float* buffer) noexcept;

} // namespace Corvane::WrapperLib
