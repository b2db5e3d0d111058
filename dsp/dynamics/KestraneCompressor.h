#pragma once

#include "dsp/dynamics/DynamicsModuleInterface.h"
#include "dsp/eq/Biquad.h"
#include "dsp/tools/AlignedBuffer.h"
#include "dsp/tools/Smoothers.h"
#include "platform/audiomath/Biquad.h"

#include <cstdint>
#include <string>

namespace Corvane::dsp
{

/// The effects chain's bus compressor.
///
/// Its static curve is a measured gain-reduction table scaled by "Behavior"; its detector
/// takes the larger of a fast (1.39 ms / 15 ms) and a slow (250 ms) level envelope, each
/// weighted by "Behavior" and "ReleaseGR"; the detector can listen through a high-pass or
/// peaking side-chain filter, to the main inputs or to external side-chain inputs.
///
/// Inputs: 0 left, 1 right, 2 and 3 external side chain. Outputs: left, right. The compute
/// step writes gains, which the dynamics skeleton multiplies by the input, so the output
/// channels must be distinct from the input channels.
class KestraneCompressor
    : public DynamicsModuleInterface<DynamicsTools::SmootherAR, DynamicsTools::SmootherAR, DynamicsTools::SmootherAR>
{
public:
    enum ParamIndex : uint32_t
    {
        kAttackGR = 1,
        kReleaseGR = 2,
        kOutputGain = 3,
        kBehavior = 4,
        kThreshold = 5,
        kStereoMode = 6,
        kSCExtSource = 7,
        kSCListen = 8,
        kSCFilterMode = 9,
        kSCFilterFreqHP = 10,
        kSCFilterFreqPres = 11,
        kSCFilterGain = 12,
        kSCFilterQ = 13,
        kDisplayGR1 = 14,
        kDisplayGR2 = 15,
        kInDetectedLevel = 16,
        kConfStereo = 17,
        kParamCount = 18,
    };

    /// "SCFilterMode" values.
    enum FilterMode : int32_t
    {
        kFilterHighPass = 0,
        kFilterOff = 1,
        kFilterPeaking = 2,
    };

    explicit KestraneCompressor(std::string name);

    void SetUpDynamics(float sampleRate, uint32_t blockSize) override;
    void ResetDynamics(bool flag) override;
    bool PrepareDynamics() override;
    void ProcessDynamics(ModuleProcessData& data) override;
    void FinishProcess(ModuleProcessData& data) override;

    /// Recomputes the side-chain filter from the current parameter values.
    void UpdateSideChainFilter() noexcept;

    /// Both channels' detector envelopes at or below the floor the detector shows (-140 dB). The
    /// shown detected level is channel 0's alone, which in unlinked stereo says nothing of channel 1.
    bool AreDetectorsAtRest() const noexcept;

    float GetBehaviourScale() const noexcept { return mBehaviourScale; }
    float GetFastWeight() const noexcept { return mFastWeight; }
    float GetSlowWeight() const noexcept { return mSlowWeight; }
    const ::platform::audiomath::BiquadCoefficients& GetSideChainCoefficients() const noexcept { return mFilter; }
    int32_t GetFilterMode() const noexcept { return mFilterMode; }

private:
    enum Buffer : uint32_t
    {
        kDetector0 = 0,
        kDetector1,
        kFiltered0,
        kFiltered1,
        kRectified,
        kFastEnvelope,
        kSlowEnvelope,
        kTargetReduction,
        kBufferCount,
    };

    /// The detector source of channel c for this block (after the side-chain filter).
    const float* DetectorSource(const ModuleProcessData& data, uint32_t c) noexcept;
    bool IsFiltering() const noexcept { return mFilterMode == kFilterHighPass || mFilterMode == kFilterPeaking; }

    float mThreshold = -50.0f;
    float mBehaviourScale = 0.16f;
    float mCurrentOutputGain = 1.0f;
    float mFastWeight = 1.0f;
    float mSlowWeight = 1.0f;
    bool mStereo = true;
    int32_t mStereoMode = 1;
    ::platform::audiomath::BiquadCoefficients mFilter;
    BiquadStateTDF2 mFilterState[2];
    int32_t mFilterMode = kFilterOff;
    bool mExternalSideChain = false;
    SmootherLPF mOutputGainSmoother;
    AlignedBuffer mBuffers;
    uint32_t mChannels = 1;                       ///< channels of the current block
    const float* mSource[2] = {nullptr, nullptr}; ///< detector source of the current block
};

} // namespace Corvane::dsp
