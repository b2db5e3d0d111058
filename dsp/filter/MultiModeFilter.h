#pragma once

#include "dsp/module/UnitModule.h"
#include "dsp/tools/AlignedBuffer.h"
#include "dsp/tools/DelayLine.h"
#include "dsp/tools/Smoothers.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::dsp
{

/// Multi-mode filter with 21 types in three families: one-pole (low-pass, high-pass and a
/// band-pass of both), a trapezoidal state-variable filter cascaded one to three times
/// (low-pass, high-pass, band-pass, all-pass, notch, bell) and feedback or feed-forward combs.
///
/// Frequency, Q and bell gain are smoothed per block and the state-variable coefficients are
/// interpolated per sample; the cutoff can be modulated by input 2 at block or audio rate;
/// the output is gain-compensated as a function of Q; bass compensation drives the
/// state-variable filter through a saturator; a type change can fade out and in; a fully
/// open low-pass or high-pass can bypass itself.
///
/// Inputs: 0 left, 1 right, 2 frequency-modulation source, 3..6 modulation of "Freq"
/// (and "CombFreq"), "Q" (and the comb amount), "Gain", "FMAmount". Outputs: left, right.
/// The type list ("Mode" positions) is fixed once with `SetModeList` before set-up.
class MultiModeFilter : public UnitModule
{
public:
    enum ParamIndex : uint32_t
    {
        kStereo = 0,
        kMode = 1,
        kFreq = 2,
        kCombFreq = 3,
        kQ = 4,
        kGain = 5,
        kFMAmount = 6,
        kConfBypassOnOpen = 7,
        kConfFadeOnModeChange = 8,
        kConfGainCompensationOn = 9,
        kBassComp = 10,
        kConfFMAudioRate = 11,
        kParamCount = 12,
    };

    enum InputIndex : uint32_t
    {
        kInputFMSource = 2,
        kInputFreqModulation = 3,
        kInputQModulation = 4,
        kInputGainModulation = 5,
        kInputFMAmountModulation = 6,
    };

    enum Family : int32_t
    {
        kFamilyOnePole = 0,
        kFamilyStateVariable = 1,
        kFamilyComb = 2,
    };

    enum Type : int32_t
    {
        kOnePoleLowPass = 0,
        kLowPass12 = 1,
        kLowPass24 = 2,
        kLowPass36 = 3,
        kOnePoleHighPass = 4,
        kHighPass12 = 5,
        kHighPass24 = 6,
        kHighPass36 = 7,
        kOnePoleBandPass = 8,
        kBandPass1 = 9,
        kBandPass2 = 10,
        kBandPass3 = 11,
        kAllPass1 = 12,
        kAllPass2 = 13,
        kAllPass3 = 14,
        kNotch1 = 15,
        kNotch2 = 16,
        kNotch3 = 17,
        kBell = 18,
        kFeedbackComb = 19,
        kFeedForwardComb = 20,
        kTypeCount = 21,
    };

    static constexpr float kMinFrequency = 20.0f;
    static constexpr float kMaxFrequency = 20000.0f;
    /// Blocks of a fade-out (and of a fade-in) around a type change.
    static constexpr uint32_t kFadeBlocks = 25;

    explicit MultiModeFilter(std::string name);

    /// Fixes the types that "Mode" selects (before set-up only; ignored afterwards):
    /// "Mode" becomes stepped over the list's positions, value 0.
    void SetModeList(const std::vector<int32_t>& types);

    void SetUp(float sampleRate, uint32_t blockSize) override;
    void UpdateParameters(bool force) override;
    bool PrepareBlock(ModuleProcessData& data) override;
    bool Process(ModuleProcessData& data) override;

    /// Output gain compensation of the current type, Q and comb gain (linear).
    float GainCompensation() const noexcept;
    /// Odd saturator of the bass compensation, close to tanh (S(1) = 0.76159, S(2) = 0.96403).
    static float Saturate(float x) noexcept;
    /// Bass-compensation input gain (linear) at resonance q.
    static float BassCompensationGain(float q) noexcept;
    /// Family, stage count and bass-compensation drive of a type.
    static Family FamilyOf(int32_t type) noexcept;
    static uint32_t StagesOf(int32_t type) noexcept;
    static float DriveOf(int32_t type) noexcept;

    const std::vector<int32_t>& GetModeList() const noexcept { return mModeList; }
    /// Position of a type in the mode list, -1 when it is not in it.
    float GetModePosition(int32_t type) const noexcept;
    int32_t GetType() const noexcept { return mType; }
    float GetFrequency() const noexcept { return mFrequency; }
    float GetQ() const noexcept { return mQ; }
    bool IsBypassed() const noexcept { return mBypassed; }
    int32_t GetFadeState() const noexcept { return mFadeState; }
    uint32_t GetFadeCounter() const noexcept { return mFadeCounter; }
    bool IsBassCompensationActive() const noexcept { return mBassCompensationActive; }

private:
    /// Interpolated state-variable coefficients (target, current, per-sample increment).
    struct SvfCoefficient
    {
        float target = 0.0f;
        float current = 0.0f;
        float increment = 0.0f;
    };

    int32_t TypeAtMode() const noexcept;
    bool IsBassCompensationType(int32_t type) const noexcept;
    void Reconfigure(const ModuleProcessData& data);
    // The steps of PrepareBlock, in order (inlined into it).
    /// The configuration switches.
    void ReadSwitches();
    /// Type changes, directly or behind a fade-out and fade-in.
    void ApplyTypeChange(ModuleProcessData& data);
    /// Per-block smoothing of the controls; returns the frequency modulation amount.
    float SmoothControls(ModuleProcessData& data, uint32_t n);
    /// Audio-rate modulation recomputes the coefficients per sample; otherwise once.
    void PrepareModulation(ModuleProcessData& data, uint32_t n, float fmAmount);
    void PrepareGainCompensation(uint32_t n);
    /// A fully open low-pass or high-pass passes its input through.
    void UpdateBypass(ModuleProcessData& data);
    /// Bass compensation's Q-dependent input gain.
    void PrepareBassCompensation(uint32_t n);
    void ClearStates() noexcept;
    void UpdateCoefficients() noexcept;
    float CombAmount(const ModuleProcessData& data) const noexcept;
    float ModulatedParam(const ModuleProcessData& data, uint32_t index, uint32_t input) const noexcept
    {
        return GetParam(index).GetModulatedValue(data, input);
    }

    void ProcessOnePole(const float* const* in, float* const* out, uint32_t channels, uint32_t n) noexcept;
    void ProcessStateVariable(const float* const* in, float* const* out, uint32_t channels, uint32_t n) noexcept;
    void ProcessComb(const float* const* in, float* const* out, uint32_t channels, uint32_t n) noexcept;
    void ApplyFade(float* const* out, uint32_t channels, uint32_t n) noexcept;

    std::vector<int32_t> mModeList;
    std::array<float, kTypeCount> mModePosition{};

    int32_t mType = kLowPass12;
    Family mFamily = kFamilyStateVariable;
    uint32_t mStages = 1;
    float mDrive = 1.0f;

    float mFrequency = kMaxFrequency;
    float mQ = 0.70710677f;
    float mInvQ = 1.0f / 0.70710677f;
    float mCombAmount = 0.0f;
    float mBellGain = 1.0f;

    bool mBypassOnOpen = false;
    bool mBypassed = false;
    bool mFadeOnTypeChange = false;
    bool mStereo = false;
    bool mGainCompensationOn = true;
    bool mBassCompensation = false;
    bool mBassCompensationActive = false;
    bool mAudioRateModulation = false;
    bool mPerSampleModulation = false;
    bool mSetUp = false;

    int32_t mFadeState = 0;
    uint32_t mFadeCounter = 0;
    float mFadeLength = 1.0f; ///< 25 N - 1: the fade step is its reciprocal

    float mSampleRate = 48000.0f;
    float mInvSampleRate = 1.0f / 48000.0f;
    float mInvBlockSize = 1.0f;
    uint32_t mBlockSize = 0;
    float mFrequencyLow = kMinFrequency;
    float mFrequencyHigh = kMaxFrequency;

    // One-pole sections (the second one only for the band-pass).
    float mB0 = 0.0f, mB1 = 0.0f, mA1 = 0.0f;
    float mB0b = 0.0f, mB1b = 0.0f, mA1b = 0.0f;
    float mOnePoleState[2][2] = {};

    // State-variable filter: interpolated a1, a2, a3, m1; m0 and m2 follow at once.
    SvfCoefficient mA1s, mA2s, mA3s, mM1;
    float mM0 = 0.0f;
    float mM2 = 1.0f;
    float mIc1[3][2] = {};
    float mIc2[3][2] = {};

    DelayLineBase<float> mCombLine[2];
    float mCombGain = 0.0f;

    SmootherLPF mFrequencySmoother;
    SmootherLPF mGainSmoother; ///< bell gain in dB
    SmootherLPF mQSmoother;
    SmootherSRL mCombDelaySmoother;
    SmootherInterpLPF mCompensationSmoother;
    SmootherInterpLPF mBassCompensationSmoother;

    AlignedBuffer mBuffers; ///< comb delay, compensation, bass-compensation gain, modulated frequency
};

} // namespace Corvane::dsp
