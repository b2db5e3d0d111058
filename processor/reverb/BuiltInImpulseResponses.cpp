/*
 * Expands the constant rows into table entries without samples and makes an entry's samples when
 * asked. Both channels run the same envelope over noise from their own seed, so no state is kept
 * between calls.
 */
#include "processor/reverb/BuiltInImpulseResponses.h"

#include <cmath>

namespace Corvane::Processor
{

std::vector<BuiltInImpulseResponse> MakeBuiltInImpulseTable()
{
    std::vector<BuiltInImpulseResponse> table;
    for (const BuiltInImpulseRow& row : kBuiltInImpulseRows)
        table.push_back({row.frames, nullptr, nullptr, kBuiltInImpulseRate, row.gainDb, row.decayRate, row.decayOnset, true});
    return table;
}

namespace
{
/// splitmix64: a small, well-mixed generator whose sequence is the same on every platform.
class NoiseSource
{
public:
    explicit NoiseSource(uint64_t seed) noexcept : mState(seed) {}
    /// Uniform in [-1, 1).
    float Next() noexcept
    {
        uint64_t z = (mState += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        // The top 24 bits become a multiple of 2^-23, which a float holds exactly, so rounding
        // cannot reach 1.
        return static_cast<float>(static_cast<double>(z >> 40) * (2.0 / 16777216.0) - 1.0);
    }

private:
    uint64_t mState;
};

void SynthesizeChannel(const BuiltInImpulseResponse& entry, uint64_t seed, float* out) noexcept
{
    NoiseSource noise(seed);
    const uint64_t onset = static_cast<uint64_t>(entry.decayOnset * entry.sampleRate);
    // Turns dB per second into a factor per sample: 111.64 dB/s at 48 kHz is about 0.0023 dB, a
    // factor near 0.99973.
    const double step = std::pow(10.0, -static_cast<double>(entry.decayRate) / (20.0 * entry.sampleRate));
    double envelope = 1.0;
    double energy = 0.0;
    for (uint64_t i = 0; i < entry.frameCount; ++i)
    {
        if (i >= onset)
            envelope *= step;
        const double value = noise.Next() * envelope;
        out[i] = static_cast<float>(value);
        energy += value * value;
    }
    // Without frames the energy is 0, which must not be divided by.
    const float scale = energy > 0.0 ? static_cast<float>(1.0 / std::sqrt(energy)) : 0.f;
    for (uint64_t i = 0; i < entry.frameCount; ++i)
        out[i] *= scale;
}
} // namespace

void SynthesizeBuiltInImpulse(const BuiltInImpulseResponse& entry, uint32_t index, float* left, float* right) noexcept
{
    // The seed follows the index, so moving a row in the table changes its noise.
    const uint64_t base = 0x7E55A40ull * (static_cast<uint64_t>(index) + 1);
    SynthesizeChannel(entry, base, left);
    SynthesizeChannel(entry, base ^ 0x5DEECE66Dull, right);
}

} // namespace Corvane::Processor
