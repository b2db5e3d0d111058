#include "processor/reverb/BuiltInImpulseResponses.h"

#include <cmath>

namespace Corvane::Processor
{

std::vector<BuiltInImpulseResponse> MakeBuiltInImpulseTable()
{
    struct Row
    {
        uint64_t frames;
        float gainDb, decayRate, decayOnset;
    };
    static constexpr Row kRows[] = {
        {94647, 0.f, 111.64f, 0.018f},  {77794, 0.f, 103.14f, 0.026f},  {63615, 0.f, 106.12f, 0.055f},
        {78991, 0.f, 95.17f, 0.026f},   {88358, 0.f, 100.91f, 0.025f},  {158205, 0.f, 47.15f, 0.091f},
        {257267, 0.f, 23.24f, 0.f},     {69963, 0.f, 113.77f, 0.029f},  {327827, 0.f, 20.41f, 0.087f},
        {337450, 0.f, 18.f, 0.05f},     {158314, -30.f, 64.67f, 0.f},   {225442, -30.f, 45.71f, 0.f},
        {407974, -20.f, 37.75f, 0.094f},
    };
    std::vector<BuiltInImpulseResponse> table;
    for (const Row& row : kRows)
        table.push_back({row.frames, nullptr, nullptr, 48000.f, row.gainDb, row.decayRate, row.decayOnset, true});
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
        return static_cast<float>(static_cast<double>(z >> 40) * (2.0 / 16777216.0) - 1.0);
    }

private:
    uint64_t mState;
};

void SynthesizeChannel(const BuiltInImpulseResponse& entry, uint64_t seed, float* out) noexcept
{
    NoiseSource noise(seed);
    const uint64_t onset = static_cast<uint64_t>(entry.decayOnset * entry.sampleRate);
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
    const float scale = energy > 0.0 ? static_cast<float>(1.0 / std::sqrt(energy)) : 0.f;
    for (uint64_t i = 0; i < entry.frameCount; ++i)
        out[i] *= scale;
}
} // namespace

void SynthesizeBuiltInImpulse(const BuiltInImpulseResponse& entry, uint32_t index, float* left, float* right) noexcept
{
    const uint64_t base = 0x7E55A40ull * (static_cast<uint64_t>(index) + 1);
    SynthesizeChannel(entry, base, left);
    SynthesizeChannel(entry, base ^ 0x5DEECE66Dull, right);
}

} // namespace Corvane::Processor
