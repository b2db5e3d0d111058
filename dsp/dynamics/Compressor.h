#pragma once

#include "dsp/dynamics/DynamicsModuleInterface.h"
#include "dsp/tools/AlignedBuffer.h"
#include "dsp/tools/DelayLine.h"
#include "dsp/tools/Smoothers.h"

#include <cstdint>
#include <string>

namespace Corvane::dsp
{

/// Feed-forward peak compressor: input gain, peak detector (optionally smoothed), threshold
/// with ratio or infinite ratio, hard or soft knee, smoothed gain reduction, optional
/// look-ahead with a backwards gain ramp, optional external side chain, stereo linking,
/// gain floor, automatic make-up, output gain and a per-sample dry/wet of the gain.
///
/// Inputs: 0 left, 1 right, 2..5 modulation of "Wet", "Release", "Threshold", "Ratio",
/// 6 and 7 side-chain left and right. Outputs: left, right. By default
/// ("ConfOnlyComputeGain" on) the outputs are the compressed audio itself.
class Compressor : public DynamicsModuleInterface<DynamicsTools::SmootherAR, DynamicsTools::SmootherAR>
{
public:
    enum ParamIndex : uint32_t
    {
        kWet = 1,
        kInGainCompensated = 2,
        kInputGain = 3,
        kOutputGain = 4,
        kAttack = 5,
        kRelease = 6,
        kThreshold = 7,
        kRatio = 8,
        kRatioInfinite = 9,
        kKneeWidth = 10,
        kMakeup = 11,
        kStereoMode = 12,
        kOutGainReduction = 13,
        kLevelMeasureSmoothAR = 14,
        kLevelMeasureAtMs = 15,
        kLevelMeasureReMs = 16,
        kLookaheadEnable = 17,
        kLookaheadTimeMs = 18,
        kConfStereo = 19,
        kSideChain = 20,
        kGRLimitEnable = 21,
        kGRLimit = 22,
        kParamCount = 23,
    };

    /// Modulation inputs and side-chain inputs.
    enum InputIndex : uint32_t
    {
        kInputWetModulation = 2,
        kInputReleaseModulation = 3,
        kInputThresholdModulation = 4,
        kInputRatioModulation = 5,
        kInputSideChainLeft = 6,
        kInputSideChainRight = 7,
    };

    explicit Compressor(std::string name);

    void SetUpDynamics(float sampleRate, uint32_t blockSize) override;
    void ResetDynamics(bool flag) override;
    bool PrepareDynamics() override;
    void ProcessDynamics(ModuleProcessData& data) override;

    /// Static part of the gain computer: gain reduction in dB (positive) of a level L (dB) for
    /// threshold T, slope factor 1 - q (q = 1 / ratio, 0 for an infinite ratio) and knee width W.
    static float StaticGainReduction(float levelDb, float thresholdDb, float slope, float kneeWidth) noexcept;
    /// Gain-reduction meter: the normalised position of a reduction of p dB (0 dB -> 0, 60 dB -> 1).
    static float GainReductionMeter(float reductionDb) noexcept;

    int32_t GetLookaheadSamples() const noexcept { return mLookahead; }
    float GetMakeupGain() const noexcept { return mMakeupGain; }
    bool IsLinked() const noexcept { return mLinked; }

private:
    /// One sample of the look-ahead gain line of detector `j`: stores v, lowers the gains
    /// still waiting so that they ramp straight down to v, and returns the delayed gain.
    float DelayGain(uint32_t j, float v) noexcept;
    void ClearDelayLines() noexcept;

    uint32_t mBlockSize = 0;
    AlignedBuffer mWet; ///< per-sample dry/wet of the block
    DelayLineBase<float> mAudioDelay[2];
    DelayLineBase<float> mGainDelay[2];
    int32_t mLookahead = 0;
    float mCurrentInputGain = 1.0f;
    float mCurrentOutputGain = 1.0f;
    bool mLinked = false;
    uint32_t mDetectorCount = 1;
    float mKneeWidth = 0.0f;
    bool mHardKnee = true;
    bool mMakeupOn = false;
    float mMakeupGain = 1.0f;
    bool mLevelSmoothing = false;
    bool mRatioInfinite = false;
    SmootherLPF mInputGainSmoother;
    SmootherLPF mOutputGainSmoother;
    SmootherLPF mRatioSmoother;
    SmootherLPF mThresholdSmoother;
    SmootherInterpLPF mWetSmoother;
    bool mStereo = true;
    bool mSideChainOn = false;
    bool mGainFloorOn = false;
    float mGainFloorDb = -140.0f;
};

} // namespace Corvane::dsp
