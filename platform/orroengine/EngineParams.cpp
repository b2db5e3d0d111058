#include "platform/orroengine/EngineParams.h"

#include <cmath>

namespace orro
{

namespace
{

constexpr std::array<ParamSpec, kValueCount> kSpecs = {{
    {0, 1, 0},                // 0 SUSTAIN_PEDAL (continuous: half pedalling)
    {0, 1, 0},                // 1 SOFT_PEDAL
    {0, 1, 0},                // 2 SOSTENUTO_PEDAL
    {0, 1, 0},                // 3 HARMONIC_PEDAL
    {0, 1, 0},                // 4 RATTLE_PEDAL
    {0, 1, 0},                // 5 LUTE_PEDAL
    {0, 1, 0},                // 6 CELESTE_PEDAL
    {-2400, 2400, 0},         // 7 PITCH_BEND, cents
    {-100, 12, 0},            // 8 VOLUME, dB
    {1, 100, 40},             // 9 DYNAMICS, dB between the softest and the hardest strike
    {200, 960, 440},          // 10 DIAPASON, Hz of A4
    {0.95f, 3, 1},            // 11 OCTAVE_STRETCHING
    {0, 20, 1},               // 12 UNISON, cents between the outer unison strings
    {0, 1, 0},                // 13 TREMOLO_SWITCH
    {0, 50, 20},              // 14 TREMOLO_DEPTH, percent
    {0, 100, 25},             // 15 TREMOLO_SPEED, 0.2 Hz per unit
    {0, 1, 0},                // 16 TREMOLO_MONO
    {0, 1, 0},                // 17 WAH_SWITCH
    {0, 1, 0.5f},             // 18 WAH_PEDAL
    {-32, 0, -16},            // 19 WAH_SENSITIVITY, dB
    {0, 20, 0},               // 20 WAH_LFO_RATE, Hz
    {0, 1, 0.5f},             // 21 WAH_DEPTH
    {0, 20000, 200},          // 22 PEQU_P1_FREQ, Hz (below 20: band off)
    {-30, 30, 0},             // 23 PEQU_P1_GAIN, dB
    {0, 10, 0.7f},            // 24 PEQU_P1_Q
    {0, 20000, 1000},         // 25 PEQU_P2_FREQ
    {-30, 30, 0},             // 26 PEQU_P2_GAIN
    {0, 10, 0.7f},            // 27 PEQU_P2_Q
    {0, 20000, 5000},         // 28 PEQU_P3_FREQ
    {-30, 30, 0},             // 29 PEQU_P3_GAIN
    {0, 10, 0.7f},            // 30 PEQU_P3_Q
    {0, 1, 0},                // 31 MUTE_AMOUNT
    {0, 2, 0.4f},             // 32 HAMMER_HARDNESS_RIVOZ (softest strikes)
    {0, 2, 0.6f},             // 33 HAMMER_HARDNESS_MEZZO
    {0, 2, 1},                // 34 HAMMER_HARDNESS_FORTE (hardest strikes)
    {0.0156f, 0.5f, 0.125f},  // 35 HAMMER_STRIKE_POSITION, fraction of the string
    {0.2f, 3, 1},             // 36 HAMMER_NOISE
    {0, 1, 0.5f},             // 37 PICKUP_SYMMETRY
    {0.2f, 2, 1},             // 38 PICKUP_DISTANCE
    {-1, 1, 0},               // 39 CLAVINET_MIC_G (bass pickup balance)
    {-1, 1, 0},               // 40 CLAVINET_MIC_A (treble pickup balance)
    {0.3f, 3, 1},             // 41 IMPEDANCE
    {0.0156f, 0.5f, 0.09f},   // 42 DAMPER_POSITION, fraction of the string
    {-100, 12, -24},          // 43 DAMPER_NOISE, dB
    {0.03f, 10, 0.3f},        // 44 DAMPER_DURATION, seconds to -60 dB once damped
    {-100, 25, -100},         // 45 TINE_NOISE, dB
    {0, 5, 1},                // 46 STEREO_WIDTH
    {0, 10, 0},               // 47 INSTRUMENT_CONDITION (0: perfectly kept)
    {-100, 25, -24},          // 48 KEY_RELEASE_NOISE, dB
    {-100, 25, -24},          // 49 SUSTAIN_PEDAL_NOISE, dB
    {0, 5, 1},                // 50 SYMPATHETIC_RES
    {0, 20, 1},               // 51 DUPLEX_RES
    {0, 1, 1},                // 52 LID_POSITION (1: fully open)
    {0, 1, 0},                // 53 REVERB_SWITCH
    {-50, 50, 0},             // 54 REVERB_WEIGTH, wet/dry balance
    {0, 5, 1.5f},             // 55 REVERB_DURATION, seconds
    {0, 1, 0},                // 56 PEAK_LIMITER
    {1, 256, 64},             // 57 maximum voices
    {0, 256, 0},              // 58 hard voice limit (0: the full capacity)
    {0, 0, 0},                // 59 (none)
    {0, 1, 0},                // 60 multi-core
    {11025, 192000, 48000},   // 61 sample rate (writing it re-runs the set-up)
    {0, 0, 0},                // 62 (none)
    {4, 8192, 64},            // 63 block size of the host (rendering is chunked internally)
}};

constexpr ParamSpec kNothing{0, 0, 0};

bool Names(int32_t number) noexcept
{
    return number >= 0 && number < kValueCount && number != 59 && number != 62;
}

} // namespace

const ParamSpec& GetParamSpec(int32_t number) noexcept
{
    return Names(number) ? kSpecs[size_t(number)] : kNothing;
}

bool ClampParam(int32_t number, float& value) noexcept
{
    if (!Names(number) || std::isnan(value))
        return false;
    const ParamSpec& limits = kSpecs[size_t(number)];
    value = value < limits.min ? limits.min : (value > limits.max ? limits.max : value);
    return true;
}

} // namespace orro
