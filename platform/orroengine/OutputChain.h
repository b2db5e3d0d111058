#pragma once

// The stages after the strings: pickup colouring, pickup balance, wah, equaliser, tremolo, the
// ambient microphones, lid and microphone filtering, the internal reverb, volume and the peak
// limiter. Every buffer is sized for the highest sample rate when the instance is created.

#include "platform/orroengine/BlobFormat.h"
#include "platform/orroengine/ModalKernels.h"

#include <array>
#include <cstdint>
#include <vector>

namespace orro
{

/// Direct-form-I biquad, one per channel.
struct Biquad
{
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    float Run(float x) noexcept
    {
        const float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
    void Clear() noexcept { x1 = x2 = y1 = y2 = 0; }
    void SetPeak(float rate, float freq, float gainDb, float q) noexcept;
};

/// One-pole low-pass.
struct OnePole
{
    float a = 1, y = 0;
    void SetCutoff(float rate, float hz) noexcept;
    float Run(float x) noexcept { return y += a * (x - y); }
};

/// Delay line of fixed capacity with integer taps.
class DelayLine
{
public:
    void Allocate(size_t capacity) { mBuffer.assign(capacity, 0.0f); mPos = 0; }
    void Clear() noexcept { std::fill(mBuffer.begin(), mBuffer.end(), 0.0f); }
    void Push(float x) noexcept
    {
        mBuffer[mPos] = x;
        mPos = mPos + 1 == mBuffer.size() ? 0 : mPos + 1;
    }
    /// Sample written `delay` pushes ago (1 = the last one; at most the capacity).
    float Tap(size_t delay) const noexcept
    {
        const size_t n = mBuffer.size();
        delay = delay < n ? delay : n;
        return mBuffer[mPos >= delay ? mPos - delay : mPos + n - delay];
    }
    size_t Capacity() const noexcept { return mBuffer.size(); }

private:
    std::vector<float> mBuffer;
    size_t mPos = 0;
};

/// Everything the chain reads from the engine's parameter table for one chunk.
struct ChainSettings
{
    float pickupSymmetry, pickupDistance, micG, micA;
    bool wahOn;
    float wahPedal, wahSensitivity, wahLfoRate, wahDepth;
    float eqFreq[3], eqGain[3], eqQ[3];
    bool tremoloOn, tremoloMono;
    float tremoloDepth, tremoloSpeed;
    float lid;
    bool reverbOn;
    float reverbWeight, reverbDuration;
    float volumeDb;
    bool limiterOn;
    float rattle;
};

class OutputChain
{
public:
    /// Allocates for rates up to 192 kHz. Called once, when the instance is created.
    void Allocate();
    void SetRate(float rate) noexcept;
    void SetMic(const MicData& mic) noexcept;
    /// Rest() and the volume ramp starts again from its target.
    void Clear() noexcept;
    /// Empties every filter, envelope and delay line; the volume and the LFO phases stay.
    void Rest() noexcept;
    /// Frames a sound takes to leave the chain: the longest delay line.
    size_t MemoryFrames() const noexcept;

    /// Turns the close pair (in/out) into close and ambient pairs for `frames` <= kMaxChunk frames.
    void Process(const ChainSettings& s, float* closeL, float* closeR, float* ambL, float* ambR, int frames) noexcept;
    /// Process for a chain at rest fed silence (its output is silence): only what runs without
    /// a signal moves on (filter settings, the LFO phases, the volume ramp).
    void ProcessSilent(const ChainSettings& s, int frames) noexcept;

private:
    void UpdateFilters(const ChainSettings& s) noexcept;
    // The stages of Process, in order; `all` holds the close pair, then the ambient pair.
    void ApplyRattle(const ChainSettings& s, float* const* all, int frames) noexcept;
    void ApplyPickup(const ChainSettings& s, float* const* all, int frames) noexcept;
    void ApplyWah(const ChainSettings& s, float* const* all, int frames) noexcept;
    void RenderAmbient(float* const* all, int frames) noexcept;
    void ApplyEqualiser(const ChainSettings& s, float* const* all, int frames) noexcept;
    void ApplyLid(const ChainSettings& s, float* const* all, int frames) noexcept;
    void ApplyReverb(const ChainSettings& s, float* const* all, int frames) noexcept;
    void ApplyTremolo(const ChainSettings& s, float* const* all, int frames) noexcept;
    void ApplyVolume(const ChainSettings& s, float* const* all, int frames) noexcept;
    void ApplyLimiter(const ChainSettings& s, float* const* all, int frames) noexcept;

    float mRate = 48000.0f;
    MicData mMic{};
    // colouring and balance
    std::array<OnePole, 2> mLowSplit{}, mHighSplit{};
    std::array<float, 2> mRattleEnv{};
    // wah
    std::array<float, 2> mWahLow{}, mWahBand{};
    float mWahEnv = 0, mWahPhase = 0;
    // equaliser: 3 bands x 4 channels
    std::array<std::array<Biquad, 4>, 3> mEq{};
    float mEqKey[3][3] = {};
    // tremolo
    float mTremoloPhase = 0;
    // ambient room
    std::array<DelayLine, 1> mRoom{};
    std::array<OnePole, 2> mAmbientLowpass{};
    std::array<size_t, 6> mTapsL{}, mTapsR{};
    std::array<float, 6> mTapGain{};
    // lid and microphone distance
    std::array<OnePole, 4> mLidLowpass{};
    float mLidKey = -1, mTiltKey = 2;
    std::array<OnePole, 2> mTilt{};
    // reverb: four-line feedback delay network
    std::array<DelayLine, 4> mFdn{};
    std::array<size_t, 4> mFdnLength{};
    std::array<OnePole, 4> mFdnDamp{};
    // volume
    float mVolume = 1.0f;
    bool mVolumeSet = false;
};

} // namespace orro
