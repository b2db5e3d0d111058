#pragma once

#include "dsp/dynamics/BlockChannels.h"

#include <cmath>
#include <cstdint>

namespace Corvane::dsp
{

/// Scope of the small tools shared by the dynamics modules.
class DynamicsTools
{
public:
    /// Two-channel attack/release smoother: a one-pole follower whose coefficient depends on
    /// the direction of the step (rising: attack, falling: release).
    struct SmootherAR
    {
        float attack = 1.0f;
        float release = 1.0f;
        float state[2] = {0.0f, 0.0f};

        /// One step of `channel` (0 or 1) toward x. An unordered comparison (NaN) leaves the
        /// state unchanged, so a bad sample cannot poison the smoother.
        float Step(uint32_t channel, float x) noexcept
        {
            float& s = state[channel];
            if (x > s)
                s += (x - s) * attack;
            else if (x < s)
                s += (x - s) * release;
            return s;
        }

        void ResetStates() noexcept
        {
            state[0] = 0.0f;
            state[1] = 0.0f;
        }

        /// End-of-block clean-up of states that decayed far below audibility.
        void FlushStates() noexcept
        {
            FlushTiny(state[0]);
            FlushTiny(state[1]);
        }
    };

    /// One-pole coefficient of a time in milliseconds: 1 - exp(-1 / (t x 0.001 x fs)); a time
    /// (or rate) that is not positive follows at once (1).
    static float TimeToCoefficient(float milliseconds, float sampleRate) noexcept
    {
        const float samples = milliseconds * 0.001f * sampleRate;
        if (!(milliseconds > 0.0f) || !(samples > 0.0f))
            return 1.0f;
        return 1.0f - std::exp(-1.0f / samples);
    }
};

} // namespace Corvane::dsp
