#pragma once

#include <cstdint>
#include <vector>

namespace Corvane::test
{

/// Test signals for the DSP tests (single precision, one channel each).
namespace Signal
{
/// amplitude x sin(2 pi f t + phase).
std::vector<float> Sine(double frequency, double sampleRate, uint32_t frames, float amplitude = 1.0f,
                        double phase = 0.0);
/// Uniform white noise in -amplitude..amplitude, reproducible from its seed.
std::vector<float> Noise(uint32_t frames, float amplitude = 1.0f, uint32_t seed = 1);
/// Silence with a constant-amplitude stretch [start, start + length): a sine of `frequency`
/// (or a constant when `frequency` is 0) of the given amplitude.
std::vector<float> Burst(uint32_t frames, uint32_t start, uint32_t length, float amplitude, double frequency = 0.0,
                         double sampleRate = 48000.0);
std::vector<float> Silence(uint32_t frames);
/// A constant value.
std::vector<float> Constant(uint32_t frames, float value);
/// One sample of `amplitude` at `position`, silence elsewhere.
std::vector<float> Impulse(uint32_t frames, uint32_t position = 0, float amplitude = 1.0f);
} // namespace Signal

} // namespace Corvane::test
