/*
 * Distorts one or two channels in two stages in series, a harmonic shaper and then an overdrive
 * curve with a low-pass behind it. SetUp allocates the work buffers and configures the smoothers,
 * and UpdateParameters makes them jump to the current settings. For a block, PrepareBlock turns
 * parameter changes into per-sample ramps in mBuffers and decides which stages are idle; Process
 * then reads those ramps, so it depends on PrepareBlock having run for the same block. Both stages
 * can mix in a feedback signal and return one, and decimated copies of their driven inputs feed
 * two level meters.
 */
#include "dsp/distortion/KestraneDisto.h"

#include "dsp/dynamics/BlockChannels.h"
#include "platform/audiomath/Decibels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Corvane::dsp
{
namespace
{
using MappingTools::kMappingLinear;

std::vector<ModuleParam> MakeDistoParams()
{
    std::vector<ModuleParam> params;
    params.reserve(KestraneDisto::kParamCount);
    params.emplace_back("HarmDistGain", kMappingLinear, -25.0f, 5.0f);
    params.emplace_back("OverdriveGain", kMappingLinear, -25.0f, 25.0f);
    params.emplace_back("OutputGain", kMappingLinear, -30.0f, 12.0f);
    params.emplace_back("HarmDistType", 3u);
    // The two THD levels are results, not settings: UpdateMeters writes them as normalised values.
    params.emplace_back("HarmDistTHDLevel");
    params.emplace_back("OverdriveTHDLevel");
    params.emplace_back("AutoComp", 2u);
    params.emplace_back("ConfFeedbackOn");
    params.emplace_back("ConfAutoCompAlt", 2u);
    return params;
}

void ConfigurePerSample(SmootherLPF& smoother, float sampleRate)
{
    // The setters come first because UpdateCoefficients is what turns time, stride and sample rate
    // into the working coefficients.
    smoother.SetTime(static_cast<double>(0.005f));
    smoother.SetStride(1);
    smoother.SetSampleRate(sampleRate);
    smoother.UpdateCoefficients();
}

void ConfigureFade(SmootherSRL& smoother, float seconds, float sampleRate)
{
    smoother.SetTime(seconds);
    smoother.SetStride(1);
    // The fades are used as mix weights between 0 and 1, hence a range of 1.
    smoother.SetRange(1.0f);
    smoother.SetSampleRate(sampleRate);
    smoother.UpdateCoefficients();
}

bool IsSettled(const SmootherSRL& smoother) noexcept
{
    // Exact comparison, so it depends on the smoother landing on its target rather than just
    // approaching it. The stage bypasses and the type switch wait for this to become true.
    return smoother.GetTarget() == smoother.GetCurrent();
}

// Overdrive meter range.
constexpr float kOverdriveMeterTopDb = -26.0f;
constexpr float kOverdriveMeterScale = 0.029411765f; // 1 / 34
// Lower end of both meters. The scales are the reciprocal of the distance from here to the meter's
// top: -26 - (-60) = 34 dB for the overdrive, so a level of -43 dB reads 17 / 34 = 0.5.
constexpr float kMeterFloorDb = -60.0f;
} // namespace

// The meter top and its scale have to be changed together: -2.5 dB lies 57.5 dB above the -60 dB
// floor, -6 dB lies 54 above it and -10 dB lies 50 above it.
const std::array<KestraneDisto::HarmonicType, KestraneDisto::kTypeCount> KestraneDisto::kHarmonicTypes{{
    {0.170572922f, 10.677083f, 0.0572916679f, 0.0442708321f, 13.0859375f, 0.00260416674f, -2.5f, 1.0f / 57.5f,
     1.00053f},
    {0.08203125f, 12.239583f, 0.0390625f, 0.106770836f, 12.4348955f, 0.0533854179f, -6.0f, 1.0f / 54.0f, 0.99992f},
    {0.0325520821f, 20.182291f, 0.01f, 0.0377604179f, 20.8984375f, 0.01953125f, -10.0f, 1.0f / 50.0f, 1.00009f},
}};

// Four inputs and four outputs: channels 0 and 1 carry the signal, 2 and 3 the feedback. The
// shapers for the types are built up front, so a type change later merely moves a pointer.
KestraneDisto::KestraneDisto(std::string name)
    : UnitModule(std::move(name), 4, 4, MakeDistoParams()),
      mHarmonicFollower("EnvFollower"),
      mOverdriveFollower("EnvFollower")
{
    for (uint32_t t = 0; t < kTypeCount; ++t)
    {
        const HarmonicType& type = kHarmonicTypes[t];
        mShapers[t] = HarmonicShaper(type.positiveThreshold, type.positiveGainDb, type.positiveKnee,
                                     type.negativeThreshold, type.negativeGainDb, type.negativeKnee);
    }
    SelectType(0);
    SetParamValue(kOutputGain, 0.0f);

    for (EnvFollower* follower : {&mHarmonicFollower, &mOverdriveFollower})
    {
        follower->SetParamNormalized(EnvFollower::kAttack, 0.0f);
        follower->SetParamNormalized(EnvFollower::kRelease, 0.15f);
        // A starting value; UpdateMeter sets it again from the actual channel count.
        follower->SetParamNormalized(EnvFollower::kStereoInput, 1.0f);
        follower->SetParamValue(EnvFollower::kRMSWindowDurationMs, 0.0f);
        follower->SetParamValue(EnvFollower::kFixedLinearGain, 1.0f);
    }
}

// Make-up gain in dB for a harmonic drive of x dB; type 2 has a curve of its own. At the bottom of
// the drive range, x = -25, both curves give about +25 dB and so cancel the drive, while at x = 0
// they give 3.77 dB for type 2 and 0.95 dB otherwise. Neither denominator has a real root, so the
// division cannot meet zero.
float KestraneDisto::HarmonicCompensationDb(uint32_t type, float x) noexcept
{
    if (type == 2)
        return (3.770503f - 0.48302975f * x) / (1.0f + 0.02401796f * x + 0.00037487823f * x * x);
    return (0.95002043f - 0.8298245f * x) / (1.0f + 0.009603872f * x + 0.00017267543f * x * x);
}

float KestraneDisto::OverdriveCompensation(float d) noexcept
{
    return ::platform::audiomath::DbToGain((0.0039f * d - 0.4464f) * d - 14.609f);
}

void KestraneDisto::SelectType(uint32_t type) noexcept
{
    // An index beyond the table selects the last type, which keeps both mShaper and later lookups
    // in kHarmonicTypes within bounds.
    mType = std::min(type, kTypeCount - 1);
    mShaper = &mShapers[mType];
}

void KestraneDisto::ClearLowPass() noexcept
{
    mLowPassState[0] = mLowPassState[1] = 0.0f;
}

void KestraneDisto::SetUp(float sampleRate, uint32_t blockSize)
{
    mSampleRate = sampleRate;
    mBlockSize = blockSize;
    mBuffers.Allocate(kBufferCount, blockSize);

    ConfigurePerSample(mOutputGain, sampleRate);
    ConfigurePerSample(mHarmonicDrive, sampleRate);
    ConfigurePerSample(mOverdriveDrive, sampleRate);
    ConfigureFade(mHarmonicFade, 0.1f, sampleRate);
    ConfigureFade(mOverdriveFade, 0.1f, sampleRate);
    ConfigureFade(mTypeFade, 0.01f, sampleRate);

    // PrepareBlock compares the settled drive with this value for equality, so it has to come from
    // the same DbToGain conversion as the drive's target. The overdrive threshold stays in dB
    // because that drive is smoothed in dB.
    mHarmonicThreshold = ::platform::audiomath::DbToGain(GetParam(kHarmDistGain).GetRangeLow());
    mOverdriveThreshold = GetParam(kOverdriveGain).GetRangeLow();

    // Rounded up, since a started group of samples still yields a meter sample: with a decimation
    // of 4, 10 frames give 3 samples, at 0, 4 and 8. The followers therefore run at the reduced
    // rate.
    const uint32_t followerBlock = (blockSize + kMeterDecimation - 1) / kMeterDecimation;
    mHarmonicFollower.Initialize(sampleRate / static_cast<float>(kMeterDecimation), followerBlock);
    mOverdriveFollower.Initialize(sampleRate / static_cast<float>(kMeterDecimation), followerBlock);

    // Fixed low-pass near 19850 Hz with a slight loss (0.9874).
    const float t = std::tan(62360.617f / sampleRate);
    const float u = t / (1.0f + t);
    mLowPassB0 = mLowPassB1 = 0.9874f * u;
    mLowPassA1 = (t - 1.0f) / (t + 1.0f);
    ClearLowPass();

    // PrepareBlock leaves this buffer alone while automatic compensation is off, so it must
    // already hold ones over its full length.
    float* compensation = mBuffers.Channel(kOverdriveCompensation);
    std::fill(compensation, compensation + mBuffers.GetFrames(), 1.0f);
}

// Takes over the current settings without ramps and drops a type change still in progress. A stage
// whose drive is at the bottom starts with its fade at 0, so PrepareBlock has no fade-out to start
// for it on the first block.
void KestraneDisto::UpdateParameters(bool force)
{
    ClearLowPass();
    mOutputGain.Jump(::platform::audiomath::DbToGain(Plain(kOutputGain)));
    mHarmonicDrive.Jump(::platform::audiomath::DbToGain(Plain(kHarmDistGain)));
    mOverdriveDrive.Jump(Plain(kOverdriveGain));

    mHarmonicFade.Jump(Plain(kHarmDistGain) <= GetParam(kHarmDistGain).GetRangeLow() ? 0.0f : 1.0f);
    mOverdriveFade.Jump(Plain(kOverdriveGain) <= GetParam(kOverdriveGain).GetRangeLow() ? 0.0f : 1.0f);
    mTypeFade.Jump(1.0f);
    mTypeChangePending = false;
    // Raised to 0 first because converting a negative float to an unsigned integer is undefined.
    SelectType(static_cast<uint32_t>(std::max(Plain(kHarmDistType), 0.0f)));
    if (mBuffers.IsAllocated())
    {
        float* typeRamp = mBuffers.Channel(kTypeRamp);
        std::fill(typeRamp, typeRamp + mBuffers.GetFrames(), 1.0f);
    }

    for (EnvFollower* follower : {&mHarmonicFollower, &mOverdriveFollower})
        follower->Restart(force);
}

bool KestraneDisto::PrepareBlock(ModuleProcessData& data)
{
    // Limits the ramps to the allocated length; Process leaves longer blocks alone altogether.
    const uint32_t n = std::min(data.nbFrames, mBuffers.GetFrames());
    const bool first = NeedsUpdate();

    // 1. A type change fades the whole signal out, switches the shaper and fades back in.
    if (IsParamDirty(kHarmDistType) && !first)
    {
        mTypeFade.SetTarget(0.0f);
        mTypeChangePending = true;
    }
    // Tested before the ramp advances, so the switch falls on the start of a block, after the fade
    // has reached 0 and the old shaper is inaudible. The parameter is read here, not when the
    // change arrived, so after several quick changes the latest one counts.
    if (IsSettled(mTypeFade) && mTypeChangePending)
    {
        mTypeChangePending = false;
        SelectType(static_cast<uint32_t>(std::max(Plain(kHarmDistType), 0.0f)));
        mTypeFade.SetTarget(1.0f);
    }
    mTypeFade.ProcessBlock(mBuffers.Channel(kTypeRamp), n);

    // 2. Output gain.
    if (IsParamDirty(kOutputGain))
        mOutputGain.SetTarget(::platform::audiomath::DbToGain(Plain(kOutputGain)));
    mOutputGain.ProcessBlock(mBuffers.Channel(kOutputGainRamp), n);

    // 3. Harmonic drive; the stage switches off once its drive rests at the bottom.
    if (IsParamDirty(kHarmDistGain))
        mHarmonicDrive.SetTarget(::platform::audiomath::DbToGain(Plain(kHarmDistGain)));
    // Both conditions matter: the drive must have finished its ramp and rest at the threshold. A
    // raised drive gets a new target just above, which makes the test fail and wakes the stage in
    // the same block.
    const bool harmonicAtBottom = mHarmonicDrive.GetCurrent() == mHarmonicDrive.GetTarget() &&
                                  static_cast<float>(mHarmonicDrive.GetTarget()) == mHarmonicThreshold;
    if (harmonicAtBottom)
    {
        // The fade-out starts on the block that turns the stage off. On the first block
        // UpdateParameters has already placed the fade.
        if (!first && !mHarmonicOff)
            mHarmonicFade.SetTarget(0.0f);
        mHarmonicOff = true;
    }
    else
    {
        mHarmonicOff = false;
        mHarmonicFade.SetTarget(1.0f);
    }
    mHarmonicDrive.ProcessBlock(mBuffers.Channel(kHarmonicDriveRamp), n);
    // Sampled before the fade advances, so the block in which the fade ends is still mixed through
    // its ramp. Testing afterwards would skip that last stretch and make the signal jump.
    mHarmonicSettled = IsSettled(mHarmonicFade);
    if (!mHarmonicSettled)
        mHarmonicFade.ProcessBlock(mBuffers.Channel(kHarmonicFadeRamp), n);

    // 4. Overdrive drive and its compensation switch.
    float* overdriveCompensation = mBuffers.Channel(kOverdriveCompensation);
    if (IsParamDirty(kOverdriveGain) || IsParamDirty(kAutoComp))
    {
        mOverdriveDrive.SetTarget(Plain(kOverdriveGain));
        mAutoComp = Plain(kAutoComp) > 0.5f;
        // Puts the ones back over the whole buffer, not just n frames, because a later block may
        // be longer than this one.
        if (IsParamDirty(kAutoComp) && !mAutoComp)
            std::fill(overdriveCompensation, overdriveCompensation + mBuffers.GetFrames(), 1.0f);
    }

    // 5. The same switching for the overdrive stage (its drive is smoothed in dB).
    const bool overdriveAtBottom = mOverdriveDrive.GetCurrent() == mOverdriveDrive.GetTarget() &&
                                   static_cast<float>(mOverdriveDrive.GetTarget()) == mOverdriveThreshold;
    if (overdriveAtBottom)
    {
        if (!first && !mOverdriveOff)
            mOverdriveFade.SetTarget(0.0f);
        mOverdriveOff = true;
    }
    else
    {
        mOverdriveOff = false;
        mOverdriveFade.SetTarget(1.0f);
    }
    float* overdriveDrive = mBuffers.Channel(kOverdriveDriveRamp);
    mOverdriveDrive.ProcessBlock(overdriveDrive, n);
    for (uint32_t k = 0; k < n; ++k)
    {
        // Needs the drive in dB, so it has to come before the next statement replaces that value
        // with a linear gain.
        if (mAutoComp)
            overdriveCompensation[k] = OverdriveCompensation(overdriveDrive[k]);
        overdriveDrive[k] = ::platform::audiomath::DbToGain(overdriveDrive[k]);
    }
    mOverdriveSettled = IsSettled(mOverdriveFade);
    // Keeps the filter at rest while the stage is bypassed, so it does not resume with a state
    // from old signal.
    if (mOverdriveSettled && mOverdriveOff)
        ClearLowPass();
    else if (!mOverdriveSettled)
        mOverdriveFade.ProcessBlock(mBuffers.Channel(kOverdriveFadeRamp), n);

    // 6. Switches.
    if (IsParamDirty(kConfFeedbackOn))
        mFeedback = GetParam(kConfFeedbackOn).GetNormalizedValue() > 0.5f;
    if (IsParamDirty(kConfAutoCompAlt))
        mAlternativeCompensation = Plain(kConfAutoCompAlt) > 0.5f;

    // 7. The harmonic compensation's ramp starts from the current drive after a reset.
    if (first)
    {
        const float x = mAlternativeCompensation ? Plain(kHarmDistGain)
                                                 : HarmonicCompensationDb(mType, Plain(kHarmDistGain));
        mHarmonicCompensationLast = ::platform::audiomath::DbToGain(x);
    }
    return true;
}

// Runs the follower over the decimated buffers that the stages filled and maps its level to 0..1.
// The two channels must be neighbours in mBuffers, starting at firstInput. If the follower does
// not run, the previous reading stays. With type 2 (top -10 dB, scale 1 / 50) a level of -35 dB
// reads 25 / 50 = 0.5.
void KestraneDisto::UpdateMeter(EnvFollower& follower, uint32_t firstInput, uint32_t channels, uint32_t frames,
                                uint32_t parameter, float topDb, float scale)
{
    follower.SetParamNormalized(EnvFollower::kStereoInput, channels == 2 ? 1.0f : 0.0f);
    float* inputs[2] = {mBuffers.Channel(firstInput), mBuffers.Channel(firstInput + 1)};
    float* outputs[1] = {mBuffers.Channel(kFollowerOut)};
    ModuleProcessData followerData;
    followerData.inputs = inputs;
    followerData.nbInputs = channels;
    followerData.outputs = outputs;
    followerData.nbOutputs = 1;
    followerData.nbFrames = frames;
    if (!RunModule(follower, followerData))
        return;
    const float level = outputs[0][0];
    const float levelDb = ::platform::audiomath::AmplitudeToDb(level, ::platform::audiomath::DbToGain(kMeterFloorDb));
    SetParamNormalized(parameter, (std::clamp(levelDb, kMeterFloorDb, topDb) - kMeterFloorDb) * scale);
}

[[gnu::always_inline]] inline void KestraneDisto::CopyFeedback(ModuleProcessData& data, uint32_t n, uint32_t channels, const float* (&feedback)[2],
                                 float* (&feedbackOut)[2]) noexcept
{
    // With feedback switched off the loop does not run and the pointers stay null, which the
    // stages take as nothing to add and nothing to return.
    for (uint32_t c = 0; c < channels && mFeedback; ++c)
    {
        if (const float* in = InputChannel(data, c + 2))
        {
            float* copy = mBuffers.Channel(kFeedback0 + c);
            std::memcpy(copy, in, static_cast<std::size_t>(n) * sizeof(float));
            feedback[c] = copy;
        }
        feedbackOut[c] = OutputChannel(data, c + 2);
    }
}

// The private copy lets the harmonic stage add feedback to its input in place without touching the
// caller's buffer. The meter samples are taken here, after the drive but before feedback.
[[gnu::always_inline]] inline void KestraneDisto::CopyInputs(ModuleProcessData& data, uint32_t n, uint32_t channels, uint32_t meterFrames)
{
    const float* harmonicDrive = mBuffers.Channel(kHarmonicDriveRamp);
    for (uint32_t c = 0; c < channels; ++c)
    {
        float* input = mBuffers.Channel(kInput0 + c);
        std::memcpy(input, InputChannel(data, c), static_cast<std::size_t>(n) * sizeof(float));
        float* meterIn = mBuffers.Channel(kHarmonicFollowerIn0 + c);
        for (uint32_t i = 0; i < meterFrames; ++i)
            meterIn[i] = harmonicDrive[i * kMeterDecimation] * input[i * kMeterDecimation];
    }
}

// Runs once per block, ahead of the channel loop, so both channels share one curve; a second run
// would start from the value the first one left. It needs n > 0, which Process checks.
[[gnu::always_inline]] inline void KestraneDisto::ComputeHarmonicCompensation(uint32_t n)
{
    const float* harmonicDrive = mBuffers.Channel(kHarmonicDriveRamp);
    float* harmonicCompensation = mBuffers.Channel(kHarmonicCompensation);
    if (mAlternativeCompensation)
    {
        for (uint32_t k = 0; k < n; ++k)
            harmonicCompensation[k] = 1.0f / harmonicDrive[k];
    }
    else
    {
        // The curve is evaluated for the block's first drive value and approached linearly. From 1
        // to 2 over 4 samples the factors are 1.25, 1.5, 1.75 and 2; the last is then set outright
        // to remove rounding error.
        const float driveDb = ::platform::audiomath::GainToDb(harmonicDrive[0]);
        const float target = ::platform::audiomath::DbToGain(HarmonicCompensationDb(mType, driveDb));
        const float start = mHarmonicCompensationLast;
        const float step = (target - start) / static_cast<float>(n);
        for (uint32_t k = 0; k < n; ++k)
            harmonicCompensation[k] = start + step * static_cast<float>(k + 1);
        harmonicCompensation[n - 1] = target;
    }
    mHarmonicCompensationLast = harmonicCompensation[n - 1];
}

[[gnu::always_inline]] inline void KestraneDisto::RunHarmonicStage(uint32_t c, uint32_t n, const float* fb, float* feedbackOut)
{
    const HarmonicShaper& shaper = *mShaper;
    const float* harmonicDrive = mBuffers.Channel(kHarmonicDriveRamp);
    const float* harmonicFade = mBuffers.Channel(kHarmonicFadeRamp);
    const float* typeRamp = mBuffers.Channel(kTypeRamp);
    const float* harmonicCompensation = mBuffers.Channel(kHarmonicCompensation);
    const float correction = kHarmonicTypes[mType].outputCorrection;
    float* input = mBuffers.Channel(kInput0 + c);
    float* out = mBuffers.Channel(kHarmonicOut0 + c);
    // Idle and fully faded out: the input passes unshaped. Feedback is left out on this path,
    // because RunOverdriveStage adds it.
    if (mHarmonicOff && mHarmonicSettled)
        std::memcpy(out, input, static_cast<std::size_t>(n) * sizeof(float));
    else
    {
        float* z = mBuffers.Channel(kShaped0 + c);
        for (uint32_t k = 0; k < n; ++k)
            z[k] = shaper(harmonicDrive[k] * input[k] + (fb != nullptr ? fb[k] : 0.0f));
        // A settled fade on a stage that is not off rests at 1, so the mix can be skipped.
        if (mHarmonicSettled)
        {
            for (uint32_t k = 0; k < n; ++k)
                out[k] = harmonicCompensation[k] * z[k] * correction;
        }
        else
        {
            // Gives the dry side of the crossfade the same feedback as the shaped side. It has to
            // follow the shaping loop, which adds fb itself and would otherwise count it twice.
            if (fb != nullptr)
                for (uint32_t k = 0; k < n; ++k)
                    input[k] += fb[k];
            for (uint32_t k = 0; k < n; ++k)
                out[k] = harmonicFade[k] * (z[k] * harmonicCompensation[k] * correction) +
                         (1.0f - harmonicFade[k]) * input[k];
        }
        if (feedbackOut != nullptr)
            std::memcpy(feedbackOut, z, static_cast<std::size_t>(n) * sizeof(float));
    }
    // Applied on the bypass path too, so a type change dips the signal even when the harmonic
    // stage is idle.
    for (uint32_t k = 0; k < n; ++k)
        out[k] *= typeRamp[k];
}

[[gnu::always_inline]] inline float* KestraneDisto::RunOverdriveStage(uint32_t c, uint32_t n, uint32_t meterFrames, const float* fb,
                                        float* feedbackOut)
{
    const float* overdriveDrive = mBuffers.Channel(kOverdriveDriveRamp);
    const float* overdriveFade = mBuffers.Channel(kOverdriveFadeRamp);
    const float* overdriveCompensation = mBuffers.Channel(kOverdriveCompensation);
    float* stageIn = mBuffers.Channel(kHarmonicOut0 + c);
    float* out = mBuffers.Channel(kOverdriveOut0 + c);
    float* meterIn = mBuffers.Channel(kOverdriveFollowerIn0 + c);
    // Taken before feedback is added to stageIn below, as for the harmonic meter.
    for (uint32_t i = 0; i < meterFrames; ++i)
        meterIn[i] = overdriveDrive[i * kMeterDecimation] * stageIn[i * kMeterDecimation];

    if (mOverdriveOff && mOverdriveSettled)
        std::memcpy(out, stageIn, static_cast<std::size_t>(n) * sizeof(float));
    else
    {
        if (fb != nullptr)
            for (uint32_t k = 0; k < n; ++k)
                stageIn[k] += fb[k];
        float* lowPassed = mBuffers.Channel(kShaped0 + c);
        float s = mLowPassState[c];
        // One-pole low-pass with a single state value per channel, carried from block to block in
        // mLowPassState.
        for (uint32_t k = 0; k < n; ++k)
        {
            const float q = DistortionCurves::Overdrive(overdriveDrive[k] * stageIn[k]);
            float y = mLowPassB0 * q + s;
            FlushTiny(y); // its fast decay would otherwise pass through denormal numbers
            s = mLowPassB1 * q - mLowPassA1 * y;
            lowPassed[k] = y;
        }
        FlushTiny(s);
        mLowPassState[c] = s;
        // Replaces what the harmonic stage may have written here, so the returned feedback comes
        // from the last running stage, before make-up and compensation.
        if (feedbackOut != nullptr)
            std::memcpy(feedbackOut, lowPassed, static_cast<std::size_t>(n) * sizeof(float));
        if (mOverdriveSettled)
        {
            for (uint32_t k = 0; k < n; ++k)
                out[k] = lowPassed[k] * kOverdriveMakeup * overdriveCompensation[k];
        }
        else
        {
            for (uint32_t k = 0; k < n; ++k)
                out[k] = overdriveFade[k] * (lowPassed[k] * kOverdriveMakeup * overdriveCompensation[k]) +
                         (1.0f - overdriveFade[k]) * stageIn[k];
        }
    }
    // Feedback passes through when both stages are idle.
    if (fb != nullptr && mHarmonicOff && mOverdriveOff)
    {
        for (uint32_t k = 0; k < n; ++k)
            out[k] += fb[k];
        if (feedbackOut != nullptr)
            std::memcpy(feedbackOut, out, static_cast<std::size_t>(n) * sizeof(float));
    }
    return out;
}

// Runs after both stages, since the overdrive meter's input is filled by RunOverdriveStage.
void KestraneDisto::UpdateMeters(uint32_t channels, uint32_t meterFrames)
{
    // They read 0 while their stage is switched off.
    const HarmonicType& type = kHarmonicTypes[mType];
    if (mHarmonicOff)
        SetParamNormalized(kHarmDistTHDLevel, 0.0f);
    else
        UpdateMeter(mHarmonicFollower, kHarmonicFollowerIn0, channels, meterFrames, kHarmDistTHDLevel, type.meterTopDb,
                    type.meterScale);
    if (mOverdriveOff)
        SetParamNormalized(kOverdriveTHDLevel, 0.0f);
    else
        UpdateMeter(mOverdriveFollower, kOverdriveFollowerIn0, channels, meterFrames, kOverdriveTHDLevel,
                    kOverdriveMeterTopDb, kOverdriveMeterScale);
}

bool KestraneDisto::Process(ModuleProcessData& data)
{
    const uint32_t n = data.nbFrames;
    // Blocks that do not fit, and a missing main channel below, leave the outputs untouched and
    // still report success.
    if (n == 0 || n > mBuffers.GetFrames() || mShaper == nullptr)
        return true;
    const bool stereo = InputChannel(data, 1) != nullptr && OutputChannel(data, 1) != nullptr;
    // Stereo needs both the second input and the second output; otherwise channel 0 alone is
    // processed.
    const uint32_t channels = data.nbInputs > 1 && stereo ? 2 : 1;
    if (InputChannel(data, 0) == nullptr || OutputChannel(data, 0) == nullptr)
        return true;
    const uint32_t meterFrames = (n + kMeterDecimation - 1) / kMeterDecimation;

    // Feedback channels are copied first: their outputs may be the same buffers as their inputs.
    const float* feedback[2] = {nullptr, nullptr};
    float* feedbackOut[2] = {nullptr, nullptr};
    CopyFeedback(data, n, channels, feedback, feedbackOut);
    CopyInputs(data, n, channels, meterFrames);
    ComputeHarmonicCompensation(n);
    for (uint32_t c = 0; c < channels; ++c)
        RunHarmonicStage(c, n, feedback[c], feedbackOut[c]);
    const float* outputGain = mBuffers.Channel(kOutputGainRamp);
    // Signal outputs are written after the inputs of both channels have been copied, so an output
    // buffer may be the same as an input buffer.
    for (uint32_t c = 0; c < channels; ++c)
    {
        const float* out = RunOverdriveStage(c, n, meterFrames, feedback[c], feedbackOut[c]);
        float* dest = OutputChannel(data, c);
        for (uint32_t k = 0; k < n; ++k)
            dest[k] = out[k] * outputGain[k];
    }
    UpdateMeters(channels, meterFrames);
    return true;
}

} // namespace Corvane::dsp
