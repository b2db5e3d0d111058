/*
 * Measures level, tone amplitude and sample validity of signals, accumulating in double so that
 * long spans lose little precision. The dB variants pass the linear results through ToDb. GainAtDb
 * builds on ToneAmplitude: it generates a sine, runs it through a callback block by block and
 * measures the end of the output.
 */
#include "helpers/SignalMeasure.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Corvane::test::Measure
{

double ToDb(double amplitude)
{
    // Amplitude 0.5 gives about -6.02 dB; the test for 0 keeps log10 from returning minus
    // infinity.
    return amplitude > 0.0 ? 20.0 * std::log10(amplitude) : -200.0;
}

double Peak(std::span<const float> signal)
{
    double peak = 0.0;
    // A NaN sample does not show in the result, because std::max keeps the old peak when the
    // comparison is false.
    for (float sample : signal)
        peak = std::max(peak, static_cast<double>(std::fabs(sample)));
    return peak;
}

double PeakDb(std::span<const float> signal)
{
    return ToDb(Peak(signal));
}

double Rms(std::span<const float> signal)
{
    if (signal.empty())
        return 0.0;
    double sum = 0.0;
    for (float sample : signal)
        sum += static_cast<double>(sample) * sample;
    return std::sqrt(sum / static_cast<double>(signal.size()));
}

double RmsDb(std::span<const float> signal)
{
    return ToDb(Rms(signal));
}

double ToneAmplitude(std::span<const float> signal, double frequency, double sampleRate)
{
    const std::size_t n = signal.size();
    if (n == 0)
        return 0.0;
    const double w = 2.0 * M_PI * frequency / sampleRate;
    const double coefficient = 2.0 * std::cos(w);
    double s1 = 0.0;
    double s2 = 0.0;
    for (float sample : signal)
    {
        const double s0 = sample + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double real = s1 - s2 * std::cos(w);
    const double imaginary = s2 * std::sin(w);
    // A sine of amplitude a over whole periods has magnitude a * n / 2 here, hence the factor 2 /
    // n. At frequency 0 a constant 1 would read 2.
    return 2.0 * std::sqrt(real * real + imaginary * imaginary) / static_cast<double>(n);
}

double GainAtDb(const ChannelProcess& process, double frequency, double sampleRate, uint32_t blockSize,
                double settleSeconds)
{
    const auto settle = static_cast<uint32_t>(settleSeconds * sampleRate);
    // About 0.1 s of whole periods, but at least one: 1000 Hz gives 100 periods, 3 Hz gives 1.
    const double periods = std::max(1.0, std::round(0.1 * frequency));
    const auto measured = static_cast<uint32_t>(std::round(periods * sampleRate / frequency));
    // Rounded up to whole blocks, so the callback always gets full ones. At 1000 Hz, 48000 Hz,
    // blocks of 64 and 0.3 s, 14400 + 4800 = 19200 is already 300 blocks.
    const uint32_t total = (settle + measured + blockSize - 1) / blockSize * blockSize;
    std::vector<float> in(total);
    std::vector<float> out(total);
    const double step = 2.0 * M_PI * frequency / sampleRate;
    for (uint32_t k = 0; k < total; ++k)
        in[k] = static_cast<float>(std::sin(step * k));
    for (uint32_t k = 0; k < total; k += blockSize)
        process(in.data() + k, out.data() + k, blockSize);
    // Measures the very end, so samples added by the rounding lengthen the settling time.
    const uint32_t start = total - measured;
    return ToDb(ToneAmplitude(std::span<const float>(out.data() + start, measured), frequency, sampleRate));
}

bool HasNonFinite(std::span<const float> signal)
{
    return std::any_of(signal.begin(), signal.end(), [](float x) { return !std::isfinite(x); });
}

bool HasDenormal(std::span<const float> signal)
{
    return std::any_of(signal.begin(), signal.end(), [](float x) { return std::fpclassify(x) == FP_SUBNORMAL; });
}

bool IsClean(std::span<const float> signal)
{
    return !HasNonFinite(signal) && !HasDenormal(signal);
}

} // namespace Corvane::test::Measure
