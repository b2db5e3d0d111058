#pragma once

#include <cstdint>
#include <functional>
#include <span>

namespace Corvane::test
{

/// Measurements on test signals.
namespace Measure
{
/// Linear amplitude to dB (-200 dB for 0).
double ToDb(double amplitude);
double Peak(std::span<const float> signal);
double PeakDb(std::span<const float> signal);
double Rms(std::span<const float> signal);
double RmsDb(std::span<const float> signal);
/// Amplitude of the component at `frequency` (Goertzel over the whole span; a sine of
/// amplitude a over a whole number of periods reads a).
double ToneAmplitude(std::span<const float> signal, double frequency, double sampleRate);

/// Processes `frames` samples of one channel: in and out are separate buffers.
using ChannelProcess = std::function<void(const float* in, float* out, uint32_t frames)>;
/// Gain in dB of a processing at one frequency: a unit sine is processed for `settleSeconds`,
/// then the tone amplitude of the next whole number of periods (about 0.1 s) is measured.
double GainAtDb(const ChannelProcess& process, double frequency, double sampleRate, uint32_t blockSize,
                double settleSeconds = 0.3);

bool HasNonFinite(std::span<const float> signal);
bool HasDenormal(std::span<const float> signal);
/// Neither NaN, infinity nor a denormal number.
bool IsClean(std::span<const float> signal);
} // namespace Measure

} // namespace Corvane::test
