#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Corvane::dsp
{

/// Lets a stage that is fed silence stop running once it has settled.
///
/// The stage is asleep after its input has been exactly zero, its output below `kRestLevel`
/// (-140 dBFS) and, where the owner can tell, its own state at rest (envelopes released), for
/// `hold` frames in a row: its output is then silence and it need not run. The first block with
/// a non-zero input sample wakes it; the owner restarts the stage then, so that it starts from
/// the settled state (filters empty, envelopes and smoothers at their targets) that running
/// through the silence has brought it to. The hold must cover the stage's longest delay
/// (look-ahead, oversampling filters).
///
/// Audio thread only; no allocation.
class SilenceGate
{
public:
    static constexpr float kRestLevel = 1e-7f;

    void SetHold(uint64_t frames) noexcept { mHold = frames; }

    /// Before a block: true while the stage sleeps and this block's input is still silence.
    /// `Woke` tells afterwards whether this block ended a sleep.
    bool Skips(const float* const* inputs, uint32_t channels, uint32_t frames) noexcept
    {
        mInputSilent = IsSilent(inputs, channels, frames);
        mWoke = mAsleep && !mInputSilent;
        if (mWoke)
        {
            mAsleep = false;
            mQuietFrames = 0;
        }
        return mAsleep;
    }

    bool Woke() const noexcept { return mWoke; }
    bool IsAsleep() const noexcept { return mAsleep; }

    /// After a block the stage ran: its output, and whether its state is at rest.
    void Observe(const float* const* outputs, uint32_t channels, uint32_t frames, bool atRest = true) noexcept
    {
        if (!mInputSilent || !atRest || Peak(outputs, channels, frames) >= kRestLevel)
        {
            mQuietFrames = 0;
            return;
        }
        mQuietFrames += frames;
        mAsleep = mQuietFrames >= mHold;
    }

    /// Awake, counting from zero (after a reset of the stage).
    void Reset() noexcept
    {
        mAsleep = false;
        mWoke = false;
        mQuietFrames = 0;
    }

    static bool IsSilent(const float* const* channels, uint32_t count, uint32_t frames) noexcept
    {
        for (uint32_t c = 0; c < count; ++c)
            if (channels[c] != nullptr && !std::all_of(channels[c], channels[c] + frames, [](float x) { return x == 0.0f; }))
                return false;
        return true;
    }

private:
    static float Peak(const float* const* channels, uint32_t count, uint32_t frames) noexcept
    {
        float peak = 0.0f;
        for (uint32_t c = 0; c < count; ++c)
            if (channels[c] != nullptr)
                for (uint32_t i = 0; i < frames; ++i)
                    peak = std::max(peak, std::fabs(channels[c][i]));
        return peak;
    }

    uint64_t mHold = 0;
    uint64_t mQuietFrames = 0;
    bool mAsleep = false;
    bool mWoke = false;
    bool mInputSilent = false;
};

} // namespace Corvane::dsp
