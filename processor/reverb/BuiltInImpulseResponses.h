#pragma once

#include <cstdint>
#include <vector>

namespace Corvane::Processor
{

/// One impulse response that the program carries built in (48 kHz stereo).
struct BuiltInImpulseResponse
{
    uint64_t frameCount = 0;       ///< frames per channel
    const float* left = nullptr;   ///< left samples; null: synthesised on demand
    const float* right = nullptr;  ///< right samples; null: synthesised on demand
    float sampleRate = 48000.f;
    float gainDb = 0.f;            ///< applied when loading
    float decayRate = 0.f;         ///< dB per second, from the onset on
    float decayOnset = 0.f;        ///< seconds
    bool hasDecay = true;
};

/// What the table holds of each built-in response, in "Impulse" order (readable without the
/// sound processor: the controller reports the reverb's length to hosts from it).
struct BuiltInImpulseRow
{
    uint64_t frames;
    float gainDb, decayRate, decayOnset;
};
inline constexpr BuiltInImpulseRow kBuiltInImpulseRows[] = {
    {94647, 0.f, 111.64f, 0.018f},  {77794, 0.f, 103.14f, 0.026f},  {63615, 0.f, 106.12f, 0.055f},
    {78991, 0.f, 95.17f, 0.026f},   {88358, 0.f, 100.91f, 0.025f},  {158205, 0.f, 47.15f, 0.091f},
    {257267, 0.f, 23.24f, 0.f},     {69963, 0.f, 113.77f, 0.029f},  {327827, 0.f, 20.41f, 0.087f},
    {337450, 0.f, 18.f, 0.05f},     {158314, -30.f, 64.67f, 0.f},   {225442, -30.f, 45.71f, 0.f},
    {407974, -20.f, 37.75f, 0.094f},
};
/// The sample rate of every built-in response.
inline constexpr float kBuiltInImpulseRate = 48000.f;

/// The 13 built-in responses, in "Impulse" order. Their samples are not stored: each one is
/// synthesised when it is loaded (see SynthesizeBuiltInImpulse), which keeps megabytes of data
/// out of the library.
std::vector<BuiltInImpulseResponse> MakeBuiltInImpulseTable();

/// Fills left and right (frameCount samples each) with the response of table entry `index`:
/// decorrelated noise (one fixed seed per entry and channel), flat up to the onset and then
/// decaying at the entry's rate, each channel scaled to unit energy. Deterministic; allocates
/// nothing. Runs on the reverb's resource worker, never on the audio thread.
void SynthesizeBuiltInImpulse(const BuiltInImpulseResponse& entry, uint32_t index, float* left, float* right) noexcept;

} // namespace Corvane::Processor
