#pragma once

// The inner loops of the engine: banks of modal resonators stored as structures of arrays and
// advanced eight lanes at a time. Each mode is a complex phasor z <- c z (c = r e^{i w}); its
// imaginary part is the mode's sound. Arrays are 32-byte aligned and padded to whole groups.

#include <cstdint>

namespace orro
{

constexpr int kLanes = 8;
constexpr int kMaxChunk = 64; ///< frames rendered per inner pass

/// Free ringing: advances `groups` groups of eight modes over `frames` frames and adds the sum
/// of their imaginary parts to `out`. `scratch` holds kMaxChunk * kLanes floats.
void RunFreeModes(float* re, float* im, const float* cr, const float* ci, int groups, const float* gainRamp,
                  float* out, int frames, float* scratch) noexcept;

/// Driven resonators: z <- c z + g x[n] (g real, per mode); adds the imaginary parts to `out`.
void RunDrivenModes(float* re, float* im, const float* cr, const float* ci, const float* inGain, int groups,
                    const float* in, float* out, int frames, float* scratch) noexcept;

/// Sum of |z|^2 over `count` modes (for the silence test of a voice).
float ModeEnergy(const float* re, const float* im, int count) noexcept;

} // namespace orro
