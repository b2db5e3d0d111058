#pragma once

// How long the instrument keeps sounding after its input stops, as hosts ask for it.

#include <cstdint>

namespace Corvane::Product
{

/// What the tail depends on, in plain values.
struct TailSettings
{
    bool pedalHeld = false;        ///< the sustain pedal keeps every string sounding
    float releaseSeconds = 0.0f;   ///< the longest release of a voice (the dampers' duration)
    bool reverbHeard = false;      ///< the reverb runs and its wet signal is mixed in
    uint32_t impulse = 0;          ///< the reverb's built-in response
    float lengthFactor = 1.0f;     ///< fraction of the response kept
    float stretch = 1.0f;          ///< the response's time stretch
    float preDelayMs = 0.0f;       ///< the reverb's pre-delay
};

/// The tail in samples (to the nearest) at the sample rate: the longest release followed by the reverb's pre-delay
/// and response; `infiniteTail` while the pedal is held, or when the length does not fit.
uint32_t TailSamples(const TailSettings& settings, double sampleRate, uint32_t infiniteTail) noexcept;

} // namespace Corvane::Product
