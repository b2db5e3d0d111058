/*
 * Turns the close stereo sound into four finished channels, a close pair and an ambient pair,
 * working in place on the caller's buffers. Process refreshes the filters and then runs the stages
 * in a fixed order: the stages before RenderAmbient shape the close pair alone, RenderAmbient
 * derives the ambient pair from it, and the later ones treat all four channels. Filter states,
 * delay lines, phases and the last volume persist between calls, so consecutive chunks join up.
 * Allocate has to run before rendering, and SetRate before the first chunk; ProcessSilent keeps
 * phases and volume moving when there is no sound to process.
 */
#include "platform/orroengine/OutputChain.h"
#include "platform/audiomath/Biquad.h"
#include "platform/audiomath/Decibels.h"

#include <algorithm>
#include <cmath>

namespace orro
{

namespace
{
constexpr float kPi = 3.14159265358979f;
// Delay memory is sized for this rate, which is also the upper limit of the sample rate setting.
// Raising one calls for raising the other.
constexpr float kMaxRate = 192000.0f;
// Longest reflection the room line can hold; SetMic clamps later taps to it.
constexpr float kMaxRoomMs = 200.0f;
// Mutually prime line lengths at 48 kHz; scaled with the rate.
constexpr int kFdnLengths48k[4] = {1423, 1777, 2111, 2473};
// Reflection pattern of the ambient pair, in multiples of the spread.
constexpr float kTapSpacing[6] = {0.0f, 1.0f, 2.3f, 3.7f, 5.2f, 7.9f};

using platform::audiomath::DbToGain;
} // namespace

// Replaces the coefficients and leaves the filter's memory alone, so a band can change while sound
// runs through it. The frequency stays between 20 Hz and 0.45 of the rate (21600 Hz at 48000),
// below Nyquist, and the floor on q prevents a division by zero, since the Q parameter may be 0.
void Biquad::SetPeak(float rate, float freq, float gainDb, float q) noexcept
{
    const float A = platform::audiomath::DbToBellAmplitude(gainDb);
    const float w = 2.0f * kPi * std::clamp(freq, 20.0f, 0.45f * rate) / rate;
    const float alpha = std::sin(w) / (2.0f * std::max(q, 0.1f));
    const platform::audiomath::BiquadCoefficients k = platform::audiomath::BiquadDesign::Bell(A, alpha, std::cos(w));
    b0 = static_cast<float>(k.b0);
    b1 = static_cast<float>(k.b1);
    b2 = static_cast<float>(k.b2);
    a1 = static_cast<float>(k.a1);
    a2 = static_cast<float>(k.a2);
}

void OnePole::SetCutoff(float rate, float hz) noexcept
{
    // One minus the decay per frame of a one-pole filter: 1500 Hz at 48000 gives 1 - exp(-0.196),
    // about 0.18. The clamp keeps the result strictly between 0 and 1.
    a = 1.0f - std::exp(-2.0f * kPi * std::clamp(hz, 1.0f, 0.49f * rate) / rate);
}

// Reserves every delay line for the highest rate, so a later SetRate or SetMic merely picks new
// tap positions. The room line asks for 38400 + 8 frames and the longest reverb line for 9892 + 8.
void OutputChain::Allocate()
{
    mRoom[0].Allocate(size_t(kMaxRate * kMaxRoomMs * 0.001f) + 8);
    for (int i = 0; i < 4; ++i)
        mFdn[i].Allocate(size_t(kFdnLengths48k[i] * kMaxRate / 48000.0f) + 8);
}

void OutputChain::SetRate(float rate) noexcept
{
    mRate = rate;
    for (int i = 0; i < 4; ++i)
    {
        // Truncated to whole frames: 1423 at 48 kHz becomes 1307 at 44.1 kHz. The minimum of 1
        // keeps the tap from falling to zero.
        mFdnLength[i] = std::max<size_t>(1, size_t(kFdnLengths48k[i] * rate / 48000.0f));
        mFdnDamp[i].SetCutoff(rate, 5000.0f);
    }
    mLowSplit[0].SetCutoff(rate, 400.0f);
    mLowSplit[1] = mLowSplit[0];
    mHighSplit[0].SetCutoff(rate, 2500.0f);
    mHighSplit[1] = mHighSplit[0];
    // Tap positions are counted in frames, so the stored microphone must be applied again, after
    // mRate has been updated.
    SetMic(mMic);
    // No valid frequency is negative, so the next UpdateFilters finds a mismatch in every band.
    // Spoiling one of the three key values is enough, because all three must match for a band to
    // be skipped.
    for (auto& row : mEqKey)
        row[0] = -1.0f; // recompute the equaliser
    mLidKey = -1.0f;
    // Marks the tilt filters as out of date. This works as long as closeTilt itself is never 2.
    mTiltKey = 2.0f;
}

void OutputChain::SetMic(const MicData& mic) noexcept
{
    // SetRate passes mMic itself, so the argument may be the very object assigned here.
    mMic = mic;
    const float maxTap = mRate * kMaxRoomMs * 0.001f;
    const float preDelay = mic.ambientPreDelayMs * 0.001f * mRate;
    const float spread = mic.ambientSpreadMs * 0.001f * mRate;
    for (int i = 0; i < 6; ++i)
    {
        const float t = preDelay + kTapSpacing[i] * spread;
        mTapsL[i] = size_t(std::clamp(t, 1.0f, maxTap));
        // Each right tap trails its left partner by a growing share of the spread, from 0.5 for
        // the first to 1.15 for the last, so the two sides differ although they read one mono
        // line.
        mTapsR[i] = size_t(std::clamp(t + spread * (0.5f + 0.13f * float(i)), 1.0f, maxTap));
        // Measured from the first reflection, so the pre-delay costs no level. The gain falls by
        // 60 dB over ambientDecay seconds, which must be above zero: a tap arriving a third of
        // that time later gets 0.5 * 0.1 = 0.05. Signs alternate from tap to tap.
        const float seconds = (t - preDelay) / mRate;
        mTapGain[i] = (i == 0 ? 0.7f : 0.5f) * std::pow(10.0f, -3.0f * seconds / mic.ambientDecay) *
                      (i % 2 ? -1.0f : 1.0f);
    }
    for (auto& lp : mAmbientLowpass)
        lp.SetCutoff(mRate, mic.ambientLowpassHz);
    // The close pair's lid cutoff also depends on the microphone distance, so it must be
    // recomputed even if the lid has not moved.
    mLidKey = -1.0f;
    mTiltKey = 2.0f;
}

// Goes further than Rest: the next chunk also starts directly at its target volume instead of
// ramping from the old one.
void OutputChain::Clear() noexcept
{
    Rest();
    mVolumeSet = false;
}

// Reports the longest delay line. Reverb feedback can keep sounding for longer than this.
size_t OutputChain::MemoryFrames() const noexcept
{
    size_t longest = mRoom[0].Capacity();
    for (const DelayLine& line : mFdn)
        longest = std::max(longest, line.Capacity());
    return longest;
}

// Silences whatever the chain still remembers of past sound. Coefficients, their keys, the volume
// and the wah and tremolo phases stay, so rendering can go on without a new set-up.
void OutputChain::Rest() noexcept
{
    for (auto& p : mLowSplit)
        p.y = 0;
    for (auto& p : mHighSplit)
        p.y = 0;
    mRattleEnv = {};
    mWahLow = {};
    mWahBand = {};
    mWahEnv = 0;
    for (auto& band : mEq)
        for (auto& bq : band)
            bq.Clear();
    mRoom[0].Clear();
    for (auto& lp : mAmbientLowpass)
        lp.y = 0;
    for (auto& lp : mLidLowpass)
        lp.y = 0;
    for (auto& lp : mTilt)
        lp.y = 0;
    for (auto& line : mFdn)
        line.Clear();
    for (auto& lp : mFdnDamp)
        lp.y = 0;
}

void OutputChain::UpdateFilters(const ChainSettings& s) noexcept
{
    for (int b = 0; b < 3; ++b)
    {
        // Exact float comparison is intended: settings that did not change arrive bit for bit the
        // same, and the trigonometry is skipped.
        if (mEqKey[b][0] == s.eqFreq[b] && mEqKey[b][1] == s.eqGain[b] && mEqKey[b][2] == s.eqQ[b])
            continue;
        mEqKey[b][0] = s.eqFreq[b];
        mEqKey[b][1] = s.eqGain[b];
        mEqKey[b][2] = s.eqQ[b];
        for (auto& bq : mEq[b])
            bq.SetPeak(mRate, s.eqFreq[b], s.eqGain[b], s.eqQ[b]);
    }
    // Lid and microphone distance: a closed lid and a far microphone both darken the sound.
    if (mLidKey != s.lid)
    {
        mLidKey = s.lid;
        // Runs from 2500 Hz closed to 20000 Hz open; the square keeps a half-open lid dark, at
        // 6875 Hz.
        const float lidCutoff = 2500.0f + 17500.0f * s.lid * s.lid;
        const float micCutoff = 20000.0f / (1.0f + 0.35f * mMic.closeDistance);
        // The close pair takes the darker of the two limits. The ambient pair ignores the close
        // microphone's distance and sits at 0.8 of the lid cutoff.
        for (int c = 0; c < 4; ++c)
            mLidLowpass[c].SetCutoff(mRate, c < 2 ? std::min(lidCutoff, micCutoff) : lidCutoff * 0.8f);
    }
    // The cutoff is the same for every tilt; the amount of tilt is applied in ApplyPickup, through
    // the x - dark term.
    if (mTiltKey != mMic.closeTilt)
    {
        mTiltKey = mMic.closeTilt;
        for (auto& lp : mTilt)
            lp.SetCutoff(mRate, 1500.0f);
    }
}

// Rattle stop: a buzz that follows the level of the sound (paper rolls touching the strings).
void OutputChain::ApplyRattle(const ChainSettings& s, float* const* all, int frames) noexcept
{
    float* close[2] = {all[0], all[1]};
    if (s.rattle > 0.001f)
        for (int c = 0; c < 2; ++c)
            for (int n = 0; n < frames; ++n)
            {
                const float x = close[c][n];
                mRattleEnv[c] += 0.01f * (std::fabs(x) - mRattleEnv[c]);
                // The buzz is a square wave that sounds only near the peaks, above 60% of the
                // running level, and is scaled by that level, so it dies away with the note. With
                // an envelope of 0.5 and full rattle, a sample of 0.4 passes the 0.3 threshold and
                // becomes 0.4 + 0.125.
                const float buzz = std::fabs(x) > 0.6f * mRattleEnv[c] ? (x > 0 ? 1.0f : -1.0f) : 0.0f;
                close[c][n] = x + s.rattle * 0.25f * mRattleEnv[c] * buzz;
            }
}

// Pickup: soft compression with an even-harmonic lean; nearly transparent from a distance.
void OutputChain::ApplyPickup(const ChainSettings& s, float* const* all, int frames) noexcept
{
    float* close[2] = {all[0], all[1]};
    // Falls with the square of the distance: 1.25 at 0.2, 0.05 at 1, 0.0125 at 2. A distance of
    // zero would divide by zero; the parameter's range starts at 0.2.
    const float drive = 0.05f / (s.pickupDistance * s.pickupDistance);
    // Maps symmetry 0..1 to -1..1, so the centre value 0.5 adds no even harmonics.
    const float lean = (s.pickupSymmetry - 0.5f) * 2.0f;
    // Pickup balance and the close microphone's tilt.
    const float lowGain = 0.7f * s.micG, highGain = 0.7f * s.micA, tilt = mMic.closeTilt;
    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < frames; ++n)
        {
            float x = close[c][n];
            // The first term squeezes peaks: at a drive of 1.25, an input of 1 comes out as 0.44.
            // The squared term has the same sign for both half waves, and that asymmetry creates
            // the even harmonics.
            x = x / (1.0f + drive * std::fabs(x)) + 0.5f * lean * drive * x * x;
            // The three filters run even when their gains are zero, so their states are current
            // when a balance or tilt is turned up. A balance of -1 leaves 30% of the low band, +1
            // raises it to 170%.
            const float low = mLowSplit[c].Run(x);
            const float high = x - mHighSplit[c].Run(x);
            const float dark = mTilt[c].Run(x);
            x += lowGain * low + highGain * high + 0.5f * tilt * (x - dark);
            close[c][n] = x;
        }
}

// Wah: a resonant band-pass swept by the pedal, an LFO and the playing level.
void OutputChain::ApplyWah(const ChainSettings& s, float* const* all, int frames) noexcept
{
    float* close[2] = {all[0], all[1]};
    float* closeL = all[0];
    float* closeR = all[1];
    if (s.wahOn)
    {
        const float threshold = DbToGain(s.wahSensitivity);
        for (int n = 0; n < frames; ++n)
        {
            const float level = 0.5f * (std::fabs(closeL[n]) + std::fabs(closeR[n]));
            mWahEnv += 0.002f * (level - mWahEnv);
            mWahPhase += s.wahLfoRate / mRate;
            // Wrapping to 0..1 stops the phase from growing until float steps become too coarse.
            mWahPhase -= std::floor(mWahPhase);
            const float lfo = s.wahLfoRate > 0 ? 0.5f * std::sin(2.0f * kPi * mWahPhase) : 0.0f;
            // Reaches full effect once the averaged level is a quarter of the threshold.
            const float env = std::min(mWahEnv / (threshold * 0.25f), 1.0f);
            // The LFO moves the position by up to half the depth either way, and the envelope
            // raises it by up to half. Pedal 0.5, depth 0.5 and both at their peak give exactly 1.
            const float pos = std::clamp(s.wahPedal + s.wahDepth * (lfo + 0.5f * env), 0.0f, 1.0f);
            // Sweeps 3.2 octaves, from 350 Hz to about 3216 Hz, with equal pedal travel per
            // octave.
            const float fc = 350.0f * std::exp2(3.2f * pos);
            // This filter form becomes unstable when tuned too high for the rate, hence the cap at
            // a fifth of it. The cap takes effect at low rates: at 11025 it is 2205 Hz.
            const float f = 2.0f * std::sin(kPi * std::min(fc, 0.2f * mRate) / mRate);
            const float damping = 0.35f;
            for (int c = 0; c < 2; ++c)
            {
                const float x = close[c][n];
                const float high = x - mWahLow[c] - damping * mWahBand[c];
                // The band state must be updated before the low state, which uses the new value;
                // swapping the two changes the filter.
                mWahBand[c] += f * high;
                mWahLow[c] += f * mWahBand[c];
                close[c][n] = 0.25f * x + 1.6f * mWahBand[c];
            }
        }
    }
}

// Ambient pair: reflections of the close sound, darker and later.
void OutputChain::RenderAmbient(float* const* all, int frames) noexcept
{
    float* closeL = all[0];
    float* closeR = all[1];
    float* ambL = all[2];
    float* ambR = all[3];
    for (int n = 0; n < frames; ++n)
    {
        // Both sides go into one mono line; the stereo image comes from the different left and
        // right taps. What the ambient buffers held before is overwritten, never read.
        mRoom[0].Push(0.5f * (closeL[n] + closeR[n]));
        float l = 0, r = 0;
        for (int i = 0; i < 6; ++i)
        {
            l += mTapGain[i] * mRoom[0].Tap(mTapsL[i]);
            r += mTapGain[i] * mRoom[0].Tap(mTapsR[i]);
        }
        const float mid = 0.5f * (l + r), side = 0.5f * (l - r) * mMic.ambientWidth;
        ambL[n] = mAmbientLowpass[0].Run(mid + side);
        ambR[n] = mAmbientLowpass[1].Run(mid - side);
    }
    // Applied after the reflections were taken, so the close gain does not change the ambient
    // level. A distance of 4 halves the close sound; below 0.25 the floor limits the boost to a
    // factor of 2.
    const float closeGain = DbToGain(mMic.closeGainDb) / std::max(0.5f, std::sqrt(mMic.closeDistance));
    const float ambientGain = DbToGain(mMic.ambientGainDb);
    for (int n = 0; n < frames; ++n)
    {
        closeL[n] *= closeGain;
        closeR[n] *= closeGain;
        ambL[n] *= ambientGain;
        ambR[n] *= ambientGain;
    }
}

// Equaliser on all four channels (channels interleaved: their recursions overlap).
void OutputChain::ApplyEqualiser(const ChainSettings& s, float* const* all, int frames) noexcept
{
    for (int b = 0; b < 3; ++b)
    {
        // A band at 0 dB would pass the sound unchanged, so it is skipped like one that is
        // switched off.
        if (s.eqFreq[b] < 20.0f || s.eqGain[b] == 0.0f)
            continue;
        for (int n = 0; n < frames; ++n)
            for (int c = 0; c < 4; ++c)
                all[c][n] = mEq[b][c].Run(all[c][n]);
    }
}

// Lid: darker and softer when closed.
void OutputChain::ApplyLid(const ChainSettings& s, float* const* all, int frames) noexcept
{
    const float lidGain = 0.6f + 0.4f * s.lid;
    for (int n = 0; n < frames; ++n)
        for (int c = 0; c < 4; ++c)
            all[c][n] = lidGain * mLidLowpass[c].Run(all[c][n]);
}

// Internal reverb.
void OutputChain::ApplyReverb(const ChainSettings& s, float* const* all, int frames) noexcept
{
    float* closeL = all[0];
    float* closeR = all[1];
    float* ambL = all[2];
    float* ambR = all[3];
    if (s.reverbOn && s.reverbDuration > 0.01f)
    {
        // Maps -50..50 to 0..1. The balance 0 gives wet 0.5 and dry 0.75, so half of the direct
        // sound remains even at full wet.
        const float wet = std::clamp((s.reverbWeight + 50.0f) / 100.0f, 0.0f, 1.0f);
        const float dry = 1.0f - 0.5f * wet;
        float feedback[4];
        // Each line loses 60 dB over the reverb duration whatever its length, so the lines decay
        // together. For 1423 frames at 48000 and 1.5 s the gain is about 0.87. The duration test
        // above keeps the divisor away from zero.
        for (int i = 0; i < 4; ++i)
            feedback[i] = std::pow(10.0f, -3.0f * float(mFdnLength[i]) / (s.reverbDuration * mRate));
        for (int n = 0; n < frames; ++n)
        {
            float y[4];
            for (int i = 0; i < 4; ++i)
                y[i] = mFdnDamp[i].Run(mFdn[i].Tap(mFdnLength[i]));
            const float in = 0.25f * (closeL[n] + closeR[n]);
            // Hadamard mixing keeps the network lossless before the per-line feedback gains.
            const float h0 = y[0] + y[1] + y[2] + y[3], h1 = y[0] - y[1] + y[2] - y[3];
            const float h2 = y[0] + y[1] - y[2] - y[3], h3 = y[0] - y[1] - y[2] + y[3];
            // The factor 0.5 makes the mixing preserve energy: four outputs of 1 give h0 = 4 and
            // the rest 0, and half of 4 squared equals the original sum of squares, 4.
            mFdn[0].Push(in + 0.5f * h0 * feedback[0]);
            mFdn[1].Push(in + 0.5f * h1 * feedback[1]);
            mFdn[2].Push(in + 0.5f * h2 * feedback[2]);
            mFdn[3].Push(in + 0.5f * h3 * feedback[3]);
            const float l = 0.6f * wet * (y[0] + y[2]), r = 0.6f * wet * (y[1] + y[3]);
            closeL[n] = dry * closeL[n] + l;
            closeR[n] = dry * closeR[n] + r;
            ambL[n] = dry * ambL[n] + l;
            ambR[n] = dry * ambR[n] + r;
        }
    }
}

// Tremolo: amplitude modulation, or an auto-pan when not mono.
void OutputChain::ApplyTremolo(const ChainSettings& s, float* const* all, int frames) noexcept
{
    float* closeL = all[0];
    float* closeR = all[1];
    float* ambL = all[2];
    float* ambR = all[3];
    if (s.tremoloOn && s.tremoloDepth > 0.0f)
    {
        const float depth = s.tremoloDepth * 0.01f;
        // Cycles per frame: speed 25 means 5 Hz, or 1/9600 of a cycle at 48000.
        const float step = s.tremoloSpeed * 0.2f / mRate;
        for (int n = 0; n < frames; ++n)
        {
            mTremoloPhase += step;
            mTremoloPhase -= std::floor(mTremoloPhase);
            const float lfo = std::sin(2.0f * kPi * mTremoloPhase);
            // Swings between 1 - depth and 1, so it never amplifies; depth 50 moves between 0.5
            // and 1.
            const float gl = 1.0f - depth * (0.5f + 0.5f * lfo);
            // With the LFO's sign turned, the two gains always add up to 2 - depth, so the sound
            // moves from side to side instead of pulsing.
            const float gr = s.tremoloMono ? gl : 1.0f - depth * (0.5f - 0.5f * lfo);
            closeL[n] *= gl;
            ambL[n] *= gl;
            closeR[n] *= gr;
            ambR[n] *= gr;
        }
    }
}

// Volume, ramped over the chunk.
void OutputChain::ApplyVolume(const ChainSettings& s, float* const* all, int frames) noexcept
{
    const float target = DbToGain(s.volumeDb);
    // The first chunk after Clear has no earlier volume to ramp from, so it starts at the target.
    if (!mVolumeSet)
    {
        mVolume = target;
        mVolumeSet = true;
    }
    // frames must be above zero. Going from 1 to 0.5 over 64 frames steps by -0.0078125, and n + 1
    // in the loop puts the last frame on the target.
    const float stepGain = (target - mVolume) / float(frames);
    for (int n = 0; n < frames; ++n)
    {
        const float g = mVolume + stepGain * float(n + 1);
        for (int c = 0; c < 4; ++c)
            all[c][n] *= g;
    }
    // Stored exactly, so rounding in the ramp cannot build up from chunk to chunk.
    mVolume = target;
}

// Peak limiter: a soft knee from -2 dBFS that never passes full scale.
void OutputChain::ApplyLimiter(const ChainSettings& s, float* const* all, int frames) noexcept
{
    if (s.limiterOn)
        for (int c = 0; c < 4; ++c)
            for (int n = 0; n < frames; ++n)
            {
                const float x = all[c][n], a = std::fabs(x);
                // Samples up to 0.8 pass unchanged, and the curve leaves that point with slope 1,
                // so there is no kink. An input of 1 becomes about 0.952. It keeps no state, and
                // each channel is shaped on its own.
                if (a > 0.8f)
                    all[c][n] = std::copysign(0.8f + 0.2f * std::tanh((a - 0.8f) / 0.2f), x);
            }
}

// Stands in for Process when a chunk is silent, without touching any buffer. Delay lines and
// filter memories are not advanced, so the result matches a running chain only if those are
// already at rest.
void OutputChain::ProcessSilent(const ChainSettings& s, int frames) noexcept
{
    UpdateFilters(s);
    // The same steps as in ApplyWah and ApplyTremolo, so that the phases match a chain that ran.
    if (s.wahOn)
        for (int n = 0; n < frames; ++n)
        {
            mWahPhase += s.wahLfoRate / mRate;
            mWahPhase -= std::floor(mWahPhase);
        }
    if (s.tremoloOn && s.tremoloDepth > 0.0f)
    {
        const float step = s.tremoloSpeed * 0.2f / mRate;
        for (int n = 0; n < frames; ++n)
        {
            mTremoloPhase += step;
            mTremoloPhase -= std::floor(mTremoloPhase);
        }
    }
    // Jumps to the target without a ramp, since nothing sounds that could click.
    mVolume = DbToGain(s.volumeDb);
    mVolumeSet = true;
}

// The close buffers are input and output, the ambient ones output only; each must hold the given
// number of frames, which must not be zero because ApplyVolume divides by it.
void OutputChain::Process(const ChainSettings& s, float* closeL, float* closeR, float* ambL, float* ambR,
                          int frames) noexcept
{
    UpdateFilters(s);
    float* const all[4] = {closeL, closeR, ambL, ambR};
    ApplyRattle(s, all, frames);
    ApplyPickup(s, all, frames);
    ApplyWah(s, all, frames);
    RenderAmbient(all, frames);
    ApplyEqualiser(s, all, frames);
    ApplyLid(s, all, frames);
    ApplyReverb(s, all, frames);
    ApplyTremolo(s, all, frames);
    ApplyVolume(s, all, frames);
    // Has to stay last: any gain applied after it could push the peaks past full scale again.
    ApplyLimiter(s, all, frames);
}

} // namespace orro
