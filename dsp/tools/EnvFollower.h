#pragma once

#include "dsp/module/UnitModule.h"
#include "dsp/tools/AlignedBuffer.h"
#include "dsp/tools/Smoothers.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::dsp
{

/// Turns one or two audio signals into a level signal: peak or RMS detection (running sum
/// over a sliding window), attack/release smoothing, optional gate threshold.
///
/// Inputs: 0 left, 1 right, 2 modulation of "Gain". Output 0: the envelope (audio rate, or
/// one value per block with "ConfCntrlRateOutput"). With "EnableFeedbacks", auxiliary
/// outputs f and f + 1 receive the gained input and the envelope.
class EnvFollower : public UnitModule
{
public:
    enum ParamIndex : uint32_t
    {
        kAttack = 0,              ///< seconds, 0.001..5
        kRelease = 1,             ///< seconds, 0.001..5
        kRMSWindowDurationMs = 2, ///< 0..100 ms; a window of one sample means peak mode
        kFixedLinearGain = 3,     ///< 0..100
        kGain = 4,                ///< dB, -24..24
        kStereoInput = 5,
        kThreshold = 6,           ///< dB, -120..0
        kThresholdActive = 7,
        kSource = 8,              ///< plain value 1: detect from the side-chain inputs
        kConfClipOutput = 9,
        kEnableFeedbacks = 10,
        kConfCntrlRateOutput = 11,
        kParamCount = 12,
    };

    /// Sliding-window line of doubles (squares of the RMS window).
    struct DelayLineDouble
    {
        std::vector<double> storage;
        double* data = nullptr;
        int32_t length = 0;
        int32_t writeIndex = 0;

        /// Storage sized to `length` (new elements 0), write index 0, all elements 0.
        void Resize(int32_t newLength);
        /// All elements 0, write index 0 (no allocation).
        void Clear() noexcept;
    };

    explicit EnvFollower(std::string name = "EnvFollower");

    void SetUp(float sampleRate, uint32_t blockSize) override;
    void UpdateParameters(bool force) override;
    bool PrepareBlock(ModuleProcessData& data) override;
    bool Process(ModuleProcessData& data) override;

    /// First of the two auxiliary outputs that receive the feedback signals.
    void SetFeedbackChannel(uint32_t index) noexcept { mFeedbackChannel = index; }

    float GetEnvelope() const noexcept { return mEnvelope; }
    int32_t GetRmsWindowLength() const noexcept { return mWindowLength; }
    bool IsRmsActive() const noexcept { return mRmsActive; }
    bool IsThresholdActive() const noexcept { return mThresholdActive; }
    float GetAttackCoefficient() const noexcept { return mAttackCoefficient; }
    float GetReleaseCoefficient() const noexcept { return mReleaseCoefficient; }
    const DelayLineDouble& GetWindowLine() const noexcept { return mWindowLine; }

private:
    float mSampleRate = 1.0f;
    float mFixedGain = 1.0f;
    bool mStereo = false;
    bool mControlRateOutput = false;
    float mEnvelope = 0.0f;
    bool mThresholdActive = false;
    float mThreshold = 0.0f; ///< linear
    float mAttackCoefficient = 1.0f;
    float mReleaseCoefficient = 1.0f;
    int32_t mWindowLength = 1; ///< W
    bool mRmsActive = false;
    double mInvWindowLength = 1.0;
    DelayLineDouble mWindowLine;
    double mRunningSum = 0.0;
    SmootherLPF mGainSmoother;
    AlignedBuffer mScratch; ///< gain, gained left, gained right, control-rate output
    uint32_t mBlockCapacity = 0;
    uint32_t mFeedbackChannel = 0;
};

} // namespace Corvane::dsp
