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
