/*
 * Turns each block into per-sample gains from a level detector and a table-based static curve.
 * PrepareDynamics refreshes cached settings from changed parameters. ProcessDynamics then picks
 * and filters the detector signal, follows it with two envelopes, optionally links the channels,
 * looks up the reduction and smooths it. The skeleton multiplies those gains by the input for
 * mMultiplyChannelCount channels, after which FinishProcess may replace the result with the
 * detector signal. The pointers in mSource tie these last steps together and hold for the current
 * block alone.
 */
#include "dsp/dynamics/KestraneCompressor.h"

#include "dsp/dynamics/KestraneGainReductionTable.h"
#include "platform/audiomath/Decibels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Corvane::dsp
{
namespace
{
using MappingTools::kMappingBipolarExp;
using MappingTools::kMappingExponential;
using MappingTools::kMappingLinear;

// The order must match ParamIndex: the skeleton puts one parameter in front, so the entry at
// position p here gets index p + 1, and "AttackGR" at position 0 becomes kAttackGR = 1.
std::vector<ModuleParam> MakeKestraneParams()
{
    std::vector<ModuleParam> params;
    params.reserve(KestraneCompressor::kParamCount - 1);
    params.emplace_back("AttackGR", kMappingExponential, 1.0f, 300.0f, 3.0f);
    params.emplace_back("ReleaseGR", kMappingExponential, 1.0f, 500.0f, 3.0f);
    params.emplace_back("OutputGain", kMappingBipolarExp, 0.0f, 30.0f, 2.0f);
    params.emplace_back("Behavior", kMappingLinear, 0.0f, 1.0f);
    params.emplace_back("Threshold", kMappingLinear, -50.0f, 0.0f);
    params.emplace_back("StereoMode", 2u);
    params.emplace_back("SCExtSource", 2u);
    params.emplace_back("SCListen", 2u);
    params.emplace_back("SCFilterMode", 3u);
    params.emplace_back("SCFilterFreqHP", kMappingExponential, 20.0f, 2000.0f, 6.0f);
    params.emplace_back("SCFilterFreqPres", kMappingExponential, 20.0f, 20000.0f, 6.0f);
    params.emplace_back("SCFilterGain", kMappingLinear, -15.0f, 15.0f);
    params.emplace_back("SCFilterQ", kMappingLinear, 0.1f, 2.0f);
    params.emplace_back("DisplayGR1", kMappingLinear, -60.0f, 12.0f);
    params.emplace_back("DisplayGR2", kMappingLinear, -60.0f, 12.0f);
    params.emplace_back("InDetectedLevel", kMappingLinear, -140.0f, 12.0f);
    params.emplace_back("ConfStereo", 2u);
    return params;
}

} // namespace

KestraneCompressor::KestraneCompressor(std::string name)
    : DynamicsModuleInterface(std::move(name), MakeKestraneParams())
{
    // The callbacks keep raw pointers into this object's smoother and sample rate, so a copied or
    // moved compressor would still write to the old one.
    RegisterTimeCallback(kAttackGR, &Smoother<0>().attack);
    RegisterTimeCallback(kReleaseGR, &Smoother<0>().release);

    // Mode 1 is kFilterOff, so the detector starts out hearing the unfiltered signal; the
    // frequencies, gain and Q wait for a mode that uses them.
    SetParamValue(kSCFilterMode, 1.0f);
    SetParamValue(kSCFilterFreqHP, 40.0f);
    SetParamValue(kSCFilterFreqPres, 40.0f);
    SetParamValue(kSCFilterGain, 0.0f);
    SetParamValue(kSCFilterQ, 0.70710677f);
    SetParamNormalized(kConfStereo, 1.0f);
}

void KestraneCompressor::SetUpDynamics(float sampleRate, uint32_t blockSize)
{
    mSampleRate = sampleRate;
    // This size is the largest block ProcessDynamics accepts.
    mBuffers.Allocate(kBufferCount, blockSize);

    mOutputGainSmoother.SetTime(static_cast<double>(0.05f));
    // PrepareDynamics advances this smoother once per block, so one step has to cover blockSize
    // samples.
    mOutputGainSmoother.SetStride(static_cast<int32_t>(blockSize));
    mOutputGainSmoother.SetSampleRate(sampleRate);
    mOutputGainSmoother.UpdateCoefficients();

    // The coefficients depend on the sample rate, so they are recomputed here even when no
    // parameter changed; mSampleRate must already be set.
    UpdateSideChainFilter();

    // Fast envelope 1.39 ms attack / 15 ms release, slow envelope 250 ms both ways.
    Smoother<2>().attack = 1.0f - std::exp(-719.4244f / sampleRate);
    Smoother<2>().release = 1.0f - std::exp(-66.666664f / sampleRate);
    // Equal coefficients both ways make the slow envelope a plain running average of the rectified
    // level.
    Smoother<1>().attack = 1.0f - std::exp(-4.0f / sampleRate);
    Smoother<1>().release = Smoother<1>().attack;
}

void KestraneCompressor::ResetDynamics(bool)
{
    // Jumping avoids a fade from a stale gain. The envelopes are not touched here; the skeleton
    // clears them in Initialize and Restart.
    mOutputGainSmoother.Jump(::platform::audiomath::DbToGain(Plain(kOutputGain)));
    mFilterState[0].Reset();
    mFilterState[1].Reset();
}

bool KestraneCompressor::PrepareDynamics()
{
    if (IsChanged(kStereoMode))
        mStereoMode = static_cast<int32_t>(Plain(kStereoMode));
    if (IsChanged(kConfStereo))
        mStereo = Plain(kConfStereo) > 0.5f;
    if (IsChanged(kOutputGain))
        mOutputGainSmoother.SetTarget(::platform::audiomath::DbToGain(Plain(kOutputGain)));
    // Advanced on every block, changed or not, because the ramp must go on until it reaches its
    // target. The value is then constant across the block.
    mCurrentOutputGain = mOutputGainSmoother.Next();

    if (IsChanged(kBehavior) || IsChanged(kThreshold) || IsChanged(kReleaseGR))
    {
        mThreshold = Plain(kThreshold);
        const float behaviour = std::max(Plain(kBehavior), 0.0f);
        mBehaviourScale = KestraneBehaviourScale(behaviour);
        const float release = Plain(kReleaseGR);
        // Rises from 0.25 at 1 ms to 0.5 at 60 ms, where it meets the constant branch without a
        // jump.
        const float r = release > 60.0f ? 0.5f : release * 0.0042372881f + 0.2457627f;
        // Higher "Behavior" fades out the slow envelope. For 0.25 and a 30 ms release, r = 0.373
        // and k = 0.186, giving a slow weight of 0.373 and a fast weight of 1.627, clamped to 1.
        // At 1, k is 0 and the fast envelope acts alone.
        const float k = (1.0f - std::sqrt(behaviour)) * r;
        mFastWeight = std::clamp(2.0f * (1.0f - k), 0.0f, 1.0f);
        mSlowWeight = std::clamp(2.0f * k, 0.0f, 1.0f);
    }
    if (IsChanged(kSCExtSource))
        mExternalSideChain = Normalized(kSCExtSource) > 0.5f;
    if (IsChanged(kSCFilterFreqHP) || IsChanged(kSCFilterFreqPres) || IsChanged(kSCFilterMode) ||
        IsChanged(kSCFilterGain) || IsChanged(kSCFilterQ))
    {
        UpdateSideChainFilter();
        // States left by one filter type do not suit another, so a mode change clears them.
        // Frequency, gain and Q changes keep them, letting the filter run on without a restart.
        if (IsChanged(kSCFilterMode))
        {
            mFilterState[0].Reset();
            mFilterState[1].Reset();
        }
    }
    return true;
}

// With the filter off, mFilter keeps its previous coefficients, which ProcessDynamics then does
// not apply.
void KestraneCompressor::UpdateSideChainFilter() noexcept
{
    mFilterMode = static_cast<int32_t>(Plain(kSCFilterMode));
    const double f = mFilterMode == kFilterPeaking ? Plain(kSCFilterFreqPres) : Plain(kSCFilterFreqHP);
    const double q = Plain(kSCFilterQ);
    const double gainDb = Plain(kSCFilterGain);
    const double w = 6.283185307179586 * f / static_cast<double>(mSampleRate);
    if (mFilterMode == kFilterPeaking)
    {
        // The peaking width follows the gain: narrow for large boosts or cuts.
        const double A = ::platform::audiomath::DbToBellAmplitude(gainDb);
        // Runs from 0.15 at 0 dB to about 6 at 15 dB, the same for boost and cut. "SCFilterQ"
        // plays no part in this mode; it shapes the high-pass.
        const double qp = (std::exp(std::fabs(gainDb) * 0.23333333333333334) - 1.0) * 0.18215530665812876 + 0.15;
        const double alpha = std::sin(w) * 0.5 / qp;
        mFilter = ::platform::audiomath::BiquadDesign::Bell(A, alpha, std::cos(w));
    }
    else if (mFilterMode == kFilterHighPass)
    {
        const double alpha = std::sin(w) * 0.5 / q;
        mFilter = ::platform::audiomath::BiquadDesign::HighPass(alpha, std::cos(w));
    }
}

const float* KestraneCompressor::DetectorSource(const ModuleProcessData& data, uint32_t c) noexcept
{
    // An external source missing from the block falls back to the main inputs.
    const float* external = InputChannel(data, 2 + c);
    // Decided per channel: with just the left external input present, channel 1 still listens to
    // the main right input.
    if (mExternalSideChain && external != nullptr)
        return external;
    return InputChannel(data, c);
}

void KestraneCompressor::ProcessDynamics(ModuleProcessData& data)
{
    const uint32_t n = data.nbFrames;
    const bool stereo = mStereo && InputChannel(data, 1) != nullptr && OutputChannel(data, 1) != nullptr;
    mChannels = stereo ? 2 : 1;
    mMultiplyChannelCount = mChannels;
    if (InputChannel(data, 0) == nullptr || OutputChannel(data, 0) == nullptr || n == 0 || n > mBuffers.GetFrames())
    {
        // A zero count keeps the skeleton from multiplying outputs that hold no gains, and makes
        // FinishProcess return before it reads mSource pointers from an earlier block.
        mMultiplyChannelCount = 0;
        return;
    }

    const float* source[2] = {DetectorSource(data, 0), stereo ? DetectorSource(data, 1) : nullptr};

    if (IsFiltering())
    {
        for (uint32_t c = 0; c < mChannels; ++c)
        {
            float* filtered = mBuffers.Channel(kFiltered0 + c);
            BiquadStateTDF2& state = mFilterState[c];
            for (uint32_t k = 0; k < n; ++k)
                filtered[k] = static_cast<float>(state.Step(mFilter, source[c][k]));
            state.Flush();
            // Redirecting the source feeds the filtered signal to the detector and also to
            // side-chain listening, while the main input stays unfiltered.
            source[c] = filtered;
        }
    }

    SmootherAR& slow = Smoother<1>();
    SmootherAR& fast = Smoother<2>();
    float* rectified = mBuffers.Channel(kRectified);
    float* fastEnvelope = mBuffers.Channel(kFastEnvelope);
    float* slowEnvelope = mBuffers.Channel(kSlowEnvelope);
    const uint32_t groups = AlignedBuffer::RoundUp4(n);
    for (uint32_t c = 0; c < mChannels; ++c)
    {
        const float* src = source[c];
        for (uint32_t k = 0; k < n; ++k)
            rectified[k] = std::fabs(src[k]);
        for (uint32_t k = n; k < groups; ++k)
            rectified[k] = 0.0f;
        float* detector = mBuffers.Channel(kDetector0 + c);
        for (uint32_t k = 0; k < n; ++k)
        {
            fastEnvelope[k] = fast.Step(c, rectified[k]);
            slowEnvelope[k] = slow.Step(c, rectified[k]);
            // The larger envelope wins: the fast one catches peaks, the slow one holds the level
            // afterwards. With a slow weight of 0.373, a slow envelope of 0.4 takes over once the
            // fast one drops below 0.149.
            const float d = std::max(slowEnvelope[k] * mSlowWeight, fastEnvelope[k] * mFastWeight);
            detector[k] = ::platform::audiomath::GainToDb(d);
        }
    }

    // Linking gives both channels the louder level, so -20 and -12 dB both become -12 and the same
    // reduction is targeted on each side. It must come before the gain pass, which reads these
    // buffers.
    if (mStereoMode == 0 && mChannels == 2)
    {
        float* d0 = mBuffers.Channel(kDetector0);
        float* d1 = mBuffers.Channel(kDetector1);
        for (uint32_t k = 0; k < n; ++k)
            d0[k] = d1[k] = std::max(d0[k], d1[k]);
    }

    // The meter shows the block's first sample of channel 0, after linking.
    WriteValue(kInDetectedLevel, std::clamp(mBuffers.Channel(kDetector0)[0], -140.0f, 12.0f));

    SmootherAR& reductionSmoother = Smoother<0>();
    float* target = mBuffers.Channel(kTargetReduction);
    for (uint32_t c = 0; c < mChannels; ++c)
    {
        const float* detector = mBuffers.Channel(kDetector0 + c);
        float* out = OutputChannel(data, c);
        for (uint32_t k = 0; k < n; ++k)
        {
            // A level 10 dB over the threshold reads 2.9591 dB from the table; with "Behavior" at
            // 0.5 the scale is 1.82, so the target is about 5.39 dB, a gain near 0.54.
            target[k] = KestraneTableGainReduction(detector[k] - mThreshold) * mBehaviourScale;
            // Smoothing acts on the reduction in dB, so attack applies while compression deepens
            // and release while it recovers.
            const float u = reductionSmoother.Step(c, target[k]);
            out[k] = ::platform::audiomath::DbToGainFast(-u) * mCurrentOutputGain;
        }
        // Shown as a negative value taken at the end of the block. At full "Behavior" the curve
        // can reach about 85 dB, which the meter limits to -60. Adding c relies on the two display
        // indices being adjacent.
        WriteValue(kDisplayGR1 + c, std::clamp(-reductionSmoother.state[c], -60.0f, 12.0f));
    }

    mSource[0] = source[0];
    mSource[1] = source[1];
}

bool KestraneCompressor::AreDetectorsAtRest() const noexcept
{
    const SmootherAR& slow = GetSmoother<1>();
    const SmootherAR& fast = GetSmoother<2>();
    for (uint32_t c = 0; c < 2; ++c)
    {
        // Uses the same weighted maximum as ProcessDynamics, so the answer agrees with what the
        // detector would compute from these states.
        const float d = std::max(slow.state[c] * mSlowWeight, fast.state[c] * mFastWeight);
        if (::platform::audiomath::GainToDb(d) > -140.0f)
            return false;
    }
    return true;
}

// Runs after the skeleton's multiplication, so listening overwrites the compressed audio and
// carries neither the reduction nor the output gain. The meters keep working, as they were written
// earlier.
void KestraneCompressor::FinishProcess(ModuleProcessData& data)
{
    if (!(Normalized(kSCListen) > 0.5f) || mMultiplyChannelCount == 0)
        return;
    for (uint32_t c = 0; c < mChannels; ++c)
    {
        float* out = OutputChannel(data, c);
        if (out != nullptr && mSource[c] != nullptr && out != mSource[c])
            std::memmove(out, mSource[c], static_cast<std::size_t>(data.nbFrames) * sizeof(float));
    }
}

} // namespace Corvane::dsp
