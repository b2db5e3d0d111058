#pragma once

#include "dsp/distortion/DistortionCurves.h"
#include "dsp/module/UnitModule.h"
#include "dsp/tools/AlignedBuffer.h"
#include "dsp/tools/EnvFollower.h"
#include "dsp/tools/Smoothers.h"

#include <array>
#include <cstdint>
#include <string>

namespace Corvane::dsp
{

/// Two-stage stereo distortion: a harmonic stage (asymmetric soft clipper with three
/// characters) followed by an overdrive stage (smooth saturation, fixed low-pass, +25 dB
/// make-up). Each stage switches itself off with a 0.1 s fade while its drive sits at the
/// bottom of its range, has automatic level compensation and reports a distortion meter.
///
/// Channels 0 and 1 are audio; inputs and outputs 2 and 3 are the optional feedback
/// channels ("ConfFeedbackOn"), used only when the block provides them.
class KestraneDisto : public UnitModule
{
public:
    enum ParamIndex : uint32_t
    {
        kHarmDistGain = 0,
        kOverdriveGain = 1,
        kOutputGain = 2,
        kHarmDistType = 3,
        kHarmDistTHDLevel = 4,
        kOverdriveTHDLevel = 5,
        kAutoComp = 6,
        kConfFeedbackOn = 7,
        kConfAutoCompAlt = 8,
        kParamCount = 9,
    };

    /// One character of the harmonic stage: the shaper's six arguments and its companions.
    struct HarmonicType
    {
        float positiveThreshold; ///< a
        float positiveGainDb;    ///< b
        float positiveKnee;      ///< c
        float negativeThreshold; ///< d
        float negativeGainDb;    ///< e
        float negativeKnee;      ///< f
        float meterTopDb;
        float meterScale;
        float outputCorrection;
    };

    static constexpr uint32_t kTypeCount = 3;
    static const std::array<HarmonicType, kTypeCount> kHarmonicTypes;

    /// The meters' envelope followers see one frame in this many, at the matching rate.
    static constexpr uint32_t kMeterDecimation = 16;
    /// Overdrive make-up gain, +25 dB.
    static constexpr float kOverdriveMakeup = 17.782795f;

    explicit KestraneDisto(std::string name = "KestraneDisto");

    void SetUp(float sampleRate, uint32_t blockSize) override;
    void UpdateParameters(bool force) override;
    bool PrepareBlock(ModuleProcessData& data) override;
    bool Process(ModuleProcessData& data) override;

    /// Harmonic-stage level compensation in dB for a drive of x dB (rational fit per type).
    static float HarmonicCompensationDb(uint32_t type, float driveDb) noexcept;
    /// Overdrive level compensation (linear) for a drive of d dB.
    static float OverdriveCompensation(float driveDb) noexcept;

    const HarmonicShaper& GetShaper(uint32_t type) const noexcept { return mShapers[type < kTypeCount ? type : 0]; }
    uint32_t GetCurrentType() const noexcept { return mType; }
    bool IsHarmonicOff() const noexcept { return mHarmonicOff; }
    bool IsOverdriveOff() const noexcept { return mOverdriveOff; }
    bool IsHarmonicSettled() const noexcept { return mHarmonicSettled; }
    bool IsOverdriveSettled() const noexcept { return mOverdriveSettled; }
    /// Both meters' followers have decayed to nothing: a restart then leaves the meters as running
    /// on would.
    bool AreMetersAtRest() const noexcept
    {
        constexpr float kRestingEnvelope = 1e-7f;
        return GetParamNormalized(kHarmDistTHDLevel) == 0.0f && GetParamNormalized(kOverdriveTHDLevel) == 0.0f &&
               mHarmonicFollower.GetEnvelope() <= kRestingEnvelope &&
               mOverdriveFollower.GetEnvelope() <= kRestingEnvelope;
    }

private:
    enum Buffer : uint32_t
    {
        kInput0 = 0,
        kInput1,
        kHarmonicOut0,
        kHarmonicOut1,
        kOverdriveOut0,
        kOverdriveOut1,
        kShaped0,
        kShaped1,
        kFeedback0,
        kFeedback1,
        kOutputGainRamp,
        kHarmonicDriveRamp,
        kHarmonicFadeRamp,
        kOverdriveDriveRamp,
        kOverdriveFadeRamp,
        kTypeRamp,
        kHarmonicCompensation,
        kOverdriveCompensation,
        kHarmonicFollowerIn0,
        kHarmonicFollowerIn1,
        kOverdriveFollowerIn0,
        kOverdriveFollowerIn1,
        kFollowerOut,
        kBufferCount,
    };

    void SelectType(uint32_t type) noexcept;
    void ClearLowPass() noexcept;
    /// Runs a meter follower over its decimated input and publishes the meter parameter.
    // The steps of Process, in order (inlined into it).
    void CopyFeedback(ModuleProcessData& data, uint32_t n, uint32_t channels, const float* (&feedback)[2],
                      float* (&feedbackOut)[2]) noexcept;
    /// Input copies and the harmonic meter's decimated input.
    void CopyInputs(ModuleProcessData& data, uint32_t n, uint32_t channels, uint32_t meterFrames);
    void ComputeHarmonicCompensation(uint32_t n);
    /// The harmonic stage of channel `c`, then the type fade.
    void RunHarmonicStage(uint32_t c, uint32_t n, const float* feedback, float* feedbackOut);
    /// The overdrive meter input and stage of channel `c`; returns its output before the gain.
    float* RunOverdriveStage(uint32_t c, uint32_t n, uint32_t meterFrames, const float* feedback,
                             float* feedbackOut);
    void UpdateMeters(uint32_t channels, uint32_t meterFrames);
    void UpdateMeter(EnvFollower& follower, uint32_t firstInput, uint32_t channels, uint32_t frames,
                     uint32_t parameter, float topDb, float scale);
    float Plain(uint32_t index) const noexcept { return GetParamPlain(index); }

    std::array<HarmonicShaper, kTypeCount> mShapers;
    const HarmonicShaper* mShaper = nullptr;
    uint32_t mType = 0;
    bool mTypeChangePending = false;

    float mSampleRate = 48000.0f;
    uint32_t mBlockSize = 0;
    SmootherLPF mOutputGain;
    SmootherLPF mHarmonicDrive;  ///< linear
    SmootherLPF mOverdriveDrive; ///< dB
    SmootherSRL mHarmonicFade;
    SmootherSRL mOverdriveFade;
    SmootherSRL mTypeFade;

    float mLowPassB0 = 0.0f;
    float mLowPassB1 = 0.0f;
    float mLowPassA1 = 0.0f;
    float mLowPassState[2] = {0.0f, 0.0f};

    bool mHarmonicOff = false;
    bool mOverdriveOff = false;
    bool mHarmonicSettled = true;
    bool mOverdriveSettled = true;
    float mHarmonicCompensationLast = 1.0f;
    bool mAutoComp = false;
    bool mFeedback = false;
    bool mAlternativeCompensation = false;
    float mHarmonicThreshold = 0.0f;  ///< linear drive at the bottom of "HarmDistGain"
    float mOverdriveThreshold = 0.0f; ///< dB, the bottom of "OverdriveGain"

    EnvFollower mHarmonicFollower;
    EnvFollower mOverdriveFollower;
    AlignedBuffer mBuffers;
};

} // namespace Corvane::dsp
