/*
 * Follows the level of a gained input and writes it as an envelope. SetUp sizes the scratch buffer
 * and the window line, PrepareBlock turns changed parameters into cached coefficients, window
 * length and flags, and Process runs the samples from them. Each sample passes through smoothed
 * gain, peak or windowed RMS detection, threshold and fixed gain, then attack or release
 * smoothing. The envelope, running sum and window line carry over between blocks, and
 * UpdateParameters clears them together.
 */
#include "dsp/tools/EnvFollower.h"

#include "dsp/tables/ParamNameTables.h"
#include "platform/audiomath/Decibels.h"

#include <algorithm>
#include <cmath>

namespace Corvane::dsp
{
namespace
{
constexpr int32_t kLinear = 1; // mapper type of a linear knob

/// One-pole coefficient that covers all but e^-5 of a step in `seconds`.
float TimeCoefficient(float seconds, float sampleRate) noexcept
{
    // For 5 ms at 48 kHz this is 240 samples and the result about 0.0206. A zero, negative or NaN
    // length gives 1, so the envelope jumps to the level at once.
    const float samples = seconds * sampleRate;
    if (!(samples > 0.0f))
        return 1.0f;
    return 1.0f - std::exp(-5.0f / samples);
}

bool IsOn(const ModuleParam& param) noexcept
{
    return param.GetNormalizedValue() > 0.5f;
}
} // namespace

// ---- DelayLineDouble ------------------------------------------------------------------

void EnvFollower::DelayLineDouble::Resize(int32_t newLength)
{
    length = std::max(newLength, 1);
    storage.assign(static_cast<std::size_t>(length), 0.0);
    data = storage.data();
    writeIndex = 0;
}

void EnvFollower::DelayLineDouble::Clear() noexcept
{
    std::fill(storage.begin(), storage.end(), 0.0);
    writeIndex = 0;
}

// ---- EnvFollower ----------------------------------------------------------------------

EnvFollower::EnvFollower(std::string name) : UnitModule(std::move(name), 3, 1, EnvFollowerParamNames)
{
    struct Setting
    {
        uint32_t index;
        float min, max, value;
    };
    // With the default kFixedLinearGain, a sine of amplitude 1, whose RMS is 0.7071, reads as
    // about 1.0.
    constexpr Setting kLinearParams[] = {
        {kAttack, 0.001f, 5.0f, 0.005f},           {kRelease, 0.001f, 5.0f, 0.01f},
        {kRMSWindowDurationMs, 0.0f, 100.0f, 10.0f}, {kFixedLinearGain, 0.0f, 100.0f, 1.4142135f},
        {kGain, -24.0f, 24.0f, 0.0f},              {kThreshold, -120.0f, 0.0f, -120.0f},
    };
    for (const Setting& setting : kLinearParams)
    {
        Param(setting.index).SetMapping(kLinear, setting.min, setting.max, 1.0f, 0.5f, false);
        Param(setting.index).StoreValue(setting.value);
    }
    // The switches keep kind 0 with normalised 0.
    mGainSmoother.SetTime(0.01);
    mGainSmoother.SetStride(1);
    mGainSmoother.Jump(1.0f);
}

void EnvFollower::SetUp(float sampleRate, uint32_t blockSize)
{
    mSampleRate = sampleRate;
    mBlockCapacity = AlignedBuffer::RoundUp4(blockSize);
    mScratch.Allocate(4, mBlockCapacity);
    mGainSmoother.SetStride(1);
    mGainSmoother.SetSampleRate(sampleRate);
    mGainSmoother.UpdateCoefficients();
    // Sized from the top of the knob's range, so window changes in PrepareBlock need no
    // allocation: 100 ms at 48 kHz gives 4805 elements.
    const float longestWindowMs = Param(kRMSWindowDurationMs).GetRangeHigh();
    mWindowLine.Resize(5 + static_cast<int32_t>(longestWindowMs * sampleRate * 0.001f));
}

void EnvFollower::UpdateParameters(bool /*force*/)
{
    // The running sum stands for the squares held in the line, so the two must be cleared
    // together, or later subtractions would remove values never added.
    mEnvelope = 0.0f;
    mWindowLine.Clear();
    mRunningSum = 0.0;
}

bool EnvFollower::PrepareBlock(ModuleProcessData& data)
{
    const float gainDb = Param(kGain).GetModulatedValue(data, 2);
    const float gainLinear = ::platform::audiomath::DbToGain(gainDb);
    // A pending update applies the gain at once; otherwise the smoother glides to it, so
    // modulation makes no steps.
    if (NeedsUpdate())
        mGainSmoother.Jump(gainLinear);
    else
        mGainSmoother.SetTarget(gainLinear);

    if (IsParamDirty(kAttack))
        mAttackCoefficient = TimeCoefficient(GetParamPlain(kAttack), mSampleRate);
    if (IsParamDirty(kRelease))
        mReleaseCoefficient = TimeCoefficient(GetParamPlain(kRelease), mSampleRate);
    if (IsParamDirty(kStereoInput))
        mStereo = IsOn(Param(kStereoInput));
    if (IsParamDirty(kRMSWindowDurationMs))
    {
        // 10 ms at 48 kHz gives 480 samples. A setting of 0 ms clamps to 1, which turns mRmsActive
        // off and selects peak detection.
        const int32_t samples = static_cast<int32_t>(GetParamPlain(kRMSWindowDurationMs) * mSampleRate * 0.001f);
        // The window never exceeds the line that SetUp sized for the longest window.
        mWindowLength = std::clamp(samples, 1, std::max(mWindowLine.length - 1, 1));
        mRmsActive = mWindowLength > 1;
        mInvWindowLength = 1.0 / static_cast<double>(mWindowLength);
        // The stored squares were scaled by the old 1/W and can't be mixed with new ones, so the
        // history is dropped.
        UpdateParameters(false);
        SetNeedsUpdate(true);
    }
    if (IsParamDirty(kFixedLinearGain))
        mFixedGain = GetParamPlain(kFixedLinearGain);
    if (IsParamDirty(kThreshold) || IsParamDirty(kThresholdActive))
    {
        // Made linear because Process compares it with linear levels. At normalised 0 the gate
        // stays off even with its switch on.
        mThreshold = ::platform::audiomath::DbToGain(GetParamPlain(kThreshold));
        mThresholdActive = IsOn(Param(kThresholdActive)) && Param(kThreshold).GetNormalizedValue() > 0.0f;
    }
    if (IsParamDirty(kConfCntrlRateOutput))
        mControlRateOutput = IsOn(Param(kConfCntrlRateOutput));
    return true;
}

bool EnvFollower::Process(ModuleProcessData& data)
{
    if (!mScratch.IsAllocated())
        return true; // not set up: nothing to compute into
    const uint32_t n = std::min(data.nbFrames, mBlockCapacity);
    if (n == 0)
        return true;
    // mBlockCapacity is a multiple of 4, so rounding up, say from 30 to 32, stays inside the
    // scratch channel.
    const uint32_t n4 = AlignedBuffer::RoundUp4(n);

    auto channel = [](float** channels, uint32_t count, uint32_t index) -> const float* {
        return channels != nullptr && index < count ? channels[index] : nullptr;
    };
    const float* left = channel(data.inputs, data.nbInputs, 0);
    const float* right = channel(data.inputs, data.nbInputs, 1);
    if (right == nullptr)
        right = left;
    if (Param(kSource).GetValue() == 1.0f && data.nbSideChainInputs >= 1 && data.sideChainInputs != nullptr &&
        data.sideChainInputs[0] != nullptr)
    {
        left = data.sideChainInputs[0];
        right = channel(data.sideChainInputs, data.nbSideChainInputs, 1);
        if (right == nullptr)
            right = left;
    }

    float* gain = mScratch.Channel(0);
    float* gainedLeft = mScratch.Channel(1);
    float* gainedRight = mScratch.Channel(2);
    float* controlRate = mScratch.Channel(3);

    mGainSmoother.ProcessBlock(gain, n4);
    for (uint32_t i = 0; i < n; ++i)
        gainedLeft[i] = left != nullptr ? gain[i] * left[i] : 0.0f;
    if (mStereo)
        for (uint32_t i = 0; i < n; ++i)
            gainedRight[i] = right != nullptr ? gain[i] * right[i] : 0.0f;

    float* output = channel(data.outputs, data.nbOutputs, 0) ? data.outputs[0] : nullptr;
    // Without an output channel the envelope still runs into scratch, so mEnvelope and the
    // feedback outputs stay current.
    float* destination = (mControlRateOutput || output == nullptr) ? controlRate : output;

    const float attack = mAttackCoefficient;
    const float release = mReleaseCoefficient;
    float envelope = mEnvelope;
    for (uint32_t i = 0; i < n; ++i)
    {
        const float x = mStereo ? (std::fabs(gainedRight[i]) + std::fabs(gainedLeft[i])) * 0.5f : std::fabs(gainedLeft[i]);
        float level;
        if (mRmsActive)
        {
            const double q = static_cast<double>(x) * static_cast<double>(x) * mInvWindowLength;
            // This is the square written W samples ago, now leaving the window. With W = 480, a
            // line of 4805 and a write index of 100, -380 wraps to 4425.
            int32_t leaving = mWindowLine.writeIndex - mWindowLength;
            if (leaving < 0)
                leaving += mWindowLine.length;
            double sum = mRunningSum - mWindowLine.data[leaving] + q;
            // Rounding in the running sum can leave a tiny or negative residue; the negated test
            // also catches NaN, so the square root gets neither.
            if (!(sum >= 1e-10))
                sum = 0.0;
            mRunningSum = sum;
            mWindowLine.data[mWindowLine.writeIndex] = q;
            if (++mWindowLine.writeIndex >= mWindowLine.length)
                mWindowLine.writeIndex = 0;
            level = std::sqrt(static_cast<float>(sum));
            level = (mThresholdActive && level <= mThreshold) ? 0.0f : level * mFixedGain;
        }
        else
        {
            level = x * mFixedGain;
            if (mThresholdActive && level <= mThreshold)
                level = 0.0f;
        }
        // Rising or equal levels use attack, falling ones release. From 0 towards 1 with a
        // coefficient of 0.0206, the envelope reaches 0.0206, then about 0.0408.
        envelope += (level - envelope) * (level >= envelope ? attack : release);
        // Ends the release tail at exact 0 instead of letting it decay into denormals.
        if (!(envelope >= 1e-6f))
            envelope = 0.0f;
        destination[i] = envelope;
    }
    // Saved before clipping, so the clamp below shapes the outputs but never the smoothing state.
    mEnvelope = envelope;

    const bool clip = IsOn(Param(kConfClipOutput));
    const bool feedbacks = IsOn(Param(kEnableFeedbacks));
    float* feedbackSignal = channel(data.auxOutputs, data.nbAuxOutputs, mFeedbackChannel)
                                ? data.auxOutputs[mFeedbackChannel]
                                : nullptr;
    float* feedbackEnvelope = channel(data.auxOutputs, data.nbAuxOutputs, mFeedbackChannel + 1)
                                  ? data.auxOutputs[mFeedbackChannel + 1]
                                  : nullptr;

    // Also taken when there is no output channel. The block's single value is the envelope after
    // its first frame; it goes to output[0] alone, while the envelope feedback repeats it over n
    // frames.
    if (destination == controlRate)
    {
        if (clip)
            destination[0] = std::clamp(destination[0], 0.0f, 1.0f);
        if (output != nullptr)
            output[0] = destination[0];
        if (feedbacks)
        {
            if (feedbackSignal != nullptr)
                std::copy(gainedLeft, gainedLeft + n, feedbackSignal);
            if (feedbackEnvelope != nullptr)
                std::fill(feedbackEnvelope, feedbackEnvelope + n, destination[0]);
        }
    }
    else
    {
        if (clip)
            for (uint32_t i = 0; i < n; ++i)
                output[i] = std::clamp(output[i], 0.0f, 1.0f);
        if (feedbacks)
        {
            if (feedbackSignal != nullptr)
                std::copy(gainedLeft, gainedLeft + n, feedbackSignal);
            if (feedbackEnvelope != nullptr)
                std::copy(output, output + n, feedbackEnvelope);
        }
    }
    return true;
}

} // namespace Corvane::dsp
