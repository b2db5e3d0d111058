#pragma once

// One sounding key: the coupled modes of its unison strings' inharmonic partials (structure of
// arrays, padded to whole groups of eight, in rising frequency so that the partials of a group
// fade together), plus what the engine needs to damp, retune, fade, retire and steal it.

#include "platform/orroengine/ModalKernels.h"

#include <cstdint>

namespace orro
{

constexpr int kMaxPartials = 176; ///< 22 groups of eight
constexpr int kMaxGroups = kMaxPartials / kLanes;
constexpr int kDuplexPartials = 4;
constexpr int kFirstUndampedKey = 90; ///< the top of the keyboard has no dampers

struct alignas(32) Voice
{
    enum class State : uint8_t
    {
        Free,
        Held,     ///< key down
        Released, ///< key up: dampers act unless a pedal holds them
        Fading,   ///< being stolen or cut: a short fade to silence
    };

    // Hot arrays, advanced by the modal kernel: the state, and per group the powers c^1..c^kTile
    // of the coefficients (see ModalKernels.h).
    alignas(32) float re[kMaxPartials];
    alignas(32) float im[kMaxPartials];
    alignas(32) float powers[kMaxGroups * kPowerFloatsPerGroup];
    // Cold arrays, read when coefficients are recomputed.
    alignas(32) float freq[kMaxPartials];      ///< Hz at the tuning of the strike
    alignas(32) float sigma[kMaxPartials];     ///< natural decay rate, 1/s
    alignas(32) float sigmaDamp[kMaxPartials]; ///< extra decay rate once fully damped, 1/s
    alignas(32) float unitRe[kMaxPartials];    ///< cos w at `pitchRatio` (0: silent partial)
    alignas(32) float unitIm[kMaxPartials];    ///< sin w at `pitchRatio`

    /// The groups still sounding; a group leaves once all its partials have decayed below
    /// `quietFloor` (a strike brings every group back).
    uint8_t groups[kMaxGroups] = {};
    int groupCount = 0;
    float quietFloor = 0.0f; ///< |z|^2 below which a partial is inaudible: -100 dB re the strike's peak

    State state = State::Free;
    bool sostenuto = false;  ///< held by the sostenuto pedal
    int note = 0;
    int count = 0;           ///< partials in use, a multiple of eight
    float velocity = 0.0f;
    uint64_t age = 0;        ///< strike order, for stealing
    float panL = 0.7f, panR = 0.7f;
    float gain = 1.0f;       ///< output gain, ramps down while fading
    float fadeStep = 0.0f;   ///< per-frame decrement while fading
    float lift = 1.0f;       ///< damper lift the coefficients were computed for (1: undamped)
    float pitchRatio = 1.0f; ///< frequency ratio the coefficients were computed for
    bool phasorsStale = true; ///< unitRe/unitIm need recomputing (new strike)
    /// Every group's coefficients (retired ones too) follow freq, sigma, sigmaDamp, `lift`,
    /// `open` and `pitchRatio`: false once an update left retired groups out.
    bool coefficientsCurrent = false;
    float open = 0.0f;       ///< the open strings' share the coefficients were computed for
    float strikeDiapason = 440.0f;
    float energy = 0.0f;     ///< sum of |z|^2 at the last retire check
    int retireCountdown = 1; ///< chunks until the next retire check
};

} // namespace orro
