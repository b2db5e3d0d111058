/*
 * Builds test signals as freshly allocated vectors of exactly the requested length. The functions
 * keep no state between calls, so equal arguments give equal signals.
 */
#include "helpers/SignalGenerator.h"

#include <cmath>
#include <random>

namespace Corvane::test::Signal
{

std::vector<float> Sine(double frequency, double sampleRate, uint32_t frames, float amplitude, double phase)
{
    std::vector<float> signal(frames);
    // The phase is computed in double from the sample index rather than summed up, so rounding
    // errors do not build up over long signals.
    const double step = 2.0 * M_PI * frequency / sampleRate;
    for (uint32_t k = 0; k < frames; ++k)
        signal[k] = amplitude * static_cast<float>(std::sin(step * k + phase));
    return signal;
}

std::vector<float> Noise(uint32_t frames, float amplitude, uint32_t seed)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> distribution(-amplitude, amplitude);
    std::vector<float> signal(frames);
    for (float& sample : signal)
        sample = distribution(generator);
    return signal;
}

std::vector<float> Burst(uint32_t frames, uint32_t start, uint32_t length, float amplitude, double frequency,
                         double sampleRate)
{
    std::vector<float> signal(frames, 0.0f);
    const double step = 2.0 * M_PI * frequency / sampleRate;
    // Also bounded by the signal's end: 100 frames with start 90 and length 20 fill samples 90 to
    // 99. The sine counts from `start`, so it begins at phase 0 wherever the burst lies.
    for (uint32_t k = start; k < frames && k < start + length; ++k)
        signal[k] = frequency > 0.0 ? amplitude * static_cast<float>(std::sin(step * (k - start))) : amplitude;
    return signal;
}

std::vector<float> Silence(uint32_t frames)
{
    return std::vector<float>(frames, 0.0f);
}

std::vector<float> Constant(uint32_t frames, float value)
{
    return std::vector<float>(frames, value);
}

std::vector<float> Impulse(uint32_t frames, uint32_t position, float amplitude)
{
    std::vector<float> signal(frames, 0.0f);
    // A position past the end gives plain silence.
    if (position < frames)
        signal[position] = amplitude;
    return signal;
}

} // namespace Corvane::test::Signal
