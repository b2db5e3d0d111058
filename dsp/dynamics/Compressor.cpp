/*
 * Computes a level-dependent gain for each sample and applies it to one or two channels, with
 * optional look-ahead, side chain, make-up and dry/wet mix. PrepareDynamics turns changed
 * parameters into cached flags and smoother targets, and ProcessDynamics uses them for the block.
 * There the path runs from detected level through decibels, static curve, attack/release smoothing
 * and gain floor to a linear gain. With look-ahead on, gain and audio pass through delay lines of
 * equal delay, so a gain drop can begin before the peak that causes it. Set-up must come first,
 * because it sizes the delay lines and the wet ramp.
 */
#include "dsp/dynamics/Compressor.h"
#include "platform/audiomath/Decibels.h"

#include <algorithm>
#include <cmath>

namespace Corvane::dsp
{
namespace
{
using MappingTools::kMappingExponential;
using MappingTools::kMappingLinear;

// Values are addressed by index everywhere else, so the order of this list is tied to the index
// constants.
std::vector<ModuleParam> MakeCompressorParams()
{
    std::vector<ModuleParam> params;
    params.reserve(Compressor::kParamCount - 1);
    params.emplace_back("Wet");
    params.emplace_back("InGainCompensated", kMappingLinear, -36.0f, 36.0f);
    params.emplace_back("InputGain", kMappingLinear, -18.0f, 18.0f);
    params.emplace_back("OutputGain", kMappingLinear, -36.0f, 36.0f);
    params.emplace_back("Attack", kMappingExponential, 0.01f, 1000.0f, 10.0f);
    params.emplace_back("Release", kMappingExponential, 1.0f, 2000.0f, 3.0f);
    params.emplace_back("Threshold", kMappingLinear, -80.0f, 0.0f);
    params.emplace_back("Ratio", kMappingExponential, 1.0f, 100.0f, 9.0f);
    params.emplace_back("RatioInfinite", 2u);
    params.emplace_back("KneeWidth", kMappingLinear, 0.0f, 20.0f);
    params.emplace_back("Makeup", 2u);
    params.emplace_back("StereoMode", 2u);
    params.emplace_back("OutGainReduction");
    params.emplace_back("LevelMeasureSmoothAR", 2u);
    params.emplace_back("LevelMeasureAtMs", kMappingLinear, 0.01f, 1000.0f);
    params.emplace_back("LevelMeasureReMs", kMappingLinear, 0.01f, 1000.0f);
    params.emplace_back("LookaheadEnable", 2u);
    params.emplace_back("LookaheadTimeMs", kMappingExponential, 0.01f, 10.0f, 3.0f);
    params.emplace_back("ConfStereo", 2u);
    params.emplace_back("SideChain", 2u);
    params.emplace_back("GRLimitEnable", 2u);
    params.emplace_back("GRLimit", kMappingLinear, -140.0f, 0.0f);
    return params;
}

} // namespace

Compressor::Compressor(std::string name)
    : DynamicsModuleInterface(std::move(name), MakeCompressorParams())
{
    SetParamStepped(kStereoMode, 2.0f, 0.0f, 1.0f);

    SetParamValue(kInGainCompensated, 0.0f);
    SetParamValue(kInputGain, 0.0f);
    SetParamValue(kLevelMeasureSmoothAR, 0.0f);
    SetParamValue(kLevelMeasureAtMs, 0.1f);
    SetParamValue(kLevelMeasureReMs, 1.0f);
    SetParamValue(kGRLimit, -140.0f);
    for (uint32_t index : {kRatioInfinite, kKneeWidth, kStereoMode, kOutGainReduction, kLookaheadEnable, kSideChain,
                           kGRLimitEnable})
        SetParamNormalized(index, 0.0f);
    SetParamNormalized(kConfStereo, 1.0f);
    SetParamNormalized(kConfOnlyComputeGain, 1.0f);

    // Smoother 0 smooths the gain reduction (dB), smoother 1 the detected level (linear).
    RegisterTimeCallback(kLevelMeasureAtMs, &Smoother<1>().attack);
    RegisterTimeCallback(kLevelMeasureReMs, &Smoother<1>().release);
    RegisterTimeCallback(kAttack, &Smoother<0>().attack);
}

void Compressor::SetUpDynamics(float sampleRate, uint32_t blockSize)
{
    mSampleRate = sampleRate;
    mBlockSize = blockSize;
    mWet.Allocate(1, blockSize);

    mWetSmoother.SetTime(static_cast<double>(0.01f));
    mWetSmoother.SetStride(1);
    mWetSmoother.SetSampleRate(sampleRate);
    mWetSmoother.SetRampLength(static_cast<int32_t>(blockSize));
    mWetSmoother.UpdateCoefficients();

    // These four advance once per block, hence a stride of one block, while the wet smoother
    // advances once per sample. A stride that did not match the calls would change the glide
    // times.
    for (SmootherLPF* smoother : {&mInputGainSmoother, &mOutputGainSmoother, &mRatioSmoother, &mThresholdSmoother})
    {
        smoother->SetTime(static_cast<double>(0.05f));
        smoother->SetStride(static_cast<int32_t>(blockSize));
        smoother->SetSampleRate(sampleRate);
        smoother->UpdateCoefficients();
    }

    // 10 ms of look-ahead at most, plus room for the current sample.
    const int32_t capacity = 5 + static_cast<int32_t>(0.01f * sampleRate);
    for (uint32_t j = 0; j < 2; ++j)
    {
        mAudioDelay[j].Resize(capacity);
        mGainDelay[j].Resize(capacity);
    }
}

void Compressor::ClearDelayLines() noexcept
{
    for (uint32_t j = 0; j < 2; ++j)
    {
        mAudioDelay[j].Clear();
        mGainDelay[j].Clear();
    }
}

// Jumps each smoother to its current setting so that nothing glides in from an older value, and
// empties the delay lines so that no earlier audio comes out.
void Compressor::ResetDynamics(bool)
{
    // InGainCompensated is added here and subtracted from the output gain: +6 dB raises the
    // detected level by 6 dB, yet the gains applied to the audio cancel.
    mInputGainSmoother.Jump(::platform::audiomath::DbToGain(Plain(kInputGain) + Plain(kInGainCompensated)));
    mOutputGainSmoother.Jump(::platform::audiomath::DbToGain(Plain(kOutputGain) - Plain(kInGainCompensated)));
    mRatioSmoother.Jump(Plain(kRatio));
    mThresholdSmoother.Jump(Plain(kThreshold));
    mWetSmoother.Jump(Plain(kWet));
    WriteNormalized(kOutGainReduction, 0.0f);
    ClearDelayLines();
}

bool Compressor::PrepareDynamics()
{
    if (IsChanged(kConfStereo))
        mStereo = Plain(kConfStereo) > 0.5f;
    if (IsChanged(kStereoMode))
    {
        mLinked = Normalized(kStereoMode) >= 0.5f;
        // Linked channels share one detector, whose single pass writes both outputs; otherwise
        // each channel gets its own pass.
        mDetectorCount = mLinked ? 1 : 2;
    }
    if (IsChanged(kKneeWidth))
    {
        mKneeWidth = Plain(kKneeWidth);
        mHardKnee = mKneeWidth == 0.0f;
    }
    if (IsChanged(kRatioInfinite))
        mRatioInfinite = Normalized(kRatioInfinite) >= 0.5f;
    if (IsChanged(kMakeup))
        mMakeupOn = Normalized(kMakeup) >= 0.5f;
    if (IsChanged(kLookaheadEnable) || IsChanged(kLookaheadTimeMs))
    {
        if (Normalized(kLookaheadEnable) > 0.5f)
        {
            // Switching the look-ahead on mid-stream must not replay stale audio.
            if (!NeedsUpdate() && IsChanged(kLookaheadEnable))
                ClearDelayLines();
            // Milliseconds to whole samples: 5 ms at 48 kHz gives 240.
            const int32_t wanted = static_cast<int32_t>(Plain(kLookaheadTimeMs) * mSampleRate * 0.001f);
            // Reads go back delay + 1 entries, so the delay stays two below the line length. With
            // a length of 485 it ends at 483 and the furthest read at 484.
            const int32_t longest = std::max(mGainDelay[0].GetLength() - 2, 0);
            mLookahead = std::clamp(wanted, 0, longest);
        }
        else
            mLookahead = 0;
    }
    if (IsChanged(kInputGain))
        mInputGainSmoother.SetTarget(::platform::audiomath::DbToGain(Plain(kInGainCompensated) + Plain(kInputGain)));
    if (IsChanged(kOutputGain))
        mOutputGainSmoother.SetTarget(::platform::audiomath::DbToGain(Plain(kOutputGain) - Plain(kInGainCompensated)));
    // Called for each block even when no gain changed, so that a glide already under way goes on.
    // The values then hold for the whole block.
    mCurrentInputGain = mInputGainSmoother.Next();
    mCurrentOutputGain = mOutputGainSmoother.Next();
    if (IsChanged(kLevelMeasureSmoothAR))
        mLevelSmoothing = Normalized(kLevelMeasureSmoothAR) > 0.5f;
    if (IsChanged(kSideChain))
        mSideChainOn = Normalized(kSideChain) > 0.5f;
    if (IsChanged(kGRLimitEnable))
        mGainFloorOn = Plain(kGRLimitEnable) > 0.5f;
    if (IsChanged(kGRLimit))
        mGainFloorDb = Plain(kGRLimit);
    return true;
}

// Returns the reduction as a positive number of dB, with slope = 1 - 1/ratio. For a level of -10,
// a threshold of -20 and a slope of 0.75, a hard knee gives 7.5.
float Compressor::StaticGainReduction(float levelDb, float thresholdDb, float slope, float kneeWidth) noexcept
{
    const float d = levelDb - thresholdDb;
    // A separate branch for zero width keeps it out of the division below.
    if (kneeWidth == 0.0f)
        return d > 0.0f ? d * slope : 0.0f;
    const float twice = 2.0f * d;
    if (twice > kneeWidth)
        return slope * d;
    if (twice < -kneeWidth)
        return 0.0f;
    // The parabola meets both straight parts. With width 10 and slope 0.75 it gives 0 at d = -5,
    // 0.9375 at d = 0 and 3.75 at d = 5, the last being slope * d.
    const float e = d + kneeWidth * 0.5f;
    return slope * e * e / (2.0f * kneeWidth);
}

// Maps dB of reduction to a 0..1 meter through a cubic: 10 dB reads about 0.30, 20 dB about 0.52,
// and the clamp takes over near 60 dB.
float Compressor::GainReductionMeter(float p) noexcept
{
    const float meter = ((3.465e-6f * p - 5.11e-4f) * p + 0.03486f) * p;
    return std::clamp(meter, 0.0f, 1.0f);
}

// Stores the new gain and returns the one from mLookahead samples ago. When the gain falls, the
// waiting entries are lowered to a straight line from the outgoing gain w to v. With a delay of 4,
// w = 1 and v = 0.2, the entries of age 3, 2 and 1 become at most 0.8, 0.6 and 0.4. The delay must
// be above 0, since it is divided by; the caller checks this.
float Compressor::DelayGain(uint32_t j, float v) noexcept
{
    DelayLineBase<float>& line = mGainDelay[j];
    const int32_t delay = mLookahead;
    line.Write(v);
    // v has just been written and sits at offset 1, so delay + 1 reaches the entry of age delay.
    const float w = line.Read(delay + 1);
    // Entry of age a (a = 0 is v itself) in the line's storage.
    float* storage = line.GetData();
    const int32_t length = line.GetLength();
    const int32_t newest = line.GetWriteIndex() - 1;
    auto entry = [&](int32_t age) -> float& {
        int32_t index = newest - age;
        // One wrap is enough, because the ages used stay below the line length.
        if (index < 0)
            index += length;
        return storage[index];
    };
    if (entry(1) > v)
    {
        const float invDelay = 1.0f / static_cast<float>(delay);
        for (int32_t l = 2; l <= delay; ++l)
        {
            const float a = w + (1.0f - static_cast<float>(l - 1) * invDelay) * (v - w);
            float& waiting = entry(l - 1);
            // Entries are only ever lowered. The walk stops at the first one already on or under
            // the line, which leaves an earlier, deeper dip intact.
            if (waiting > a)
                waiting = a;
            else
                break;
        }
    }
    return w;
}

void Compressor::ProcessDynamics(ModuleProcessData& data)
{
    const uint32_t n = data.nbFrames;
    const float* in0 = InputChannel(data, 0);
    const float* in1 = InputChannel(data, 1);
    float* out0 = OutputChannel(data, 0);
    float* out1 = OutputChannel(data, 1);
    if (in0 == nullptr || out0 == nullptr || n == 0)
        return;
    if (n > mWet.GetFrames())
        return; // longer than the block size given to set-up: nothing sized for it

    const bool stereo = mStereo && in1 != nullptr && out1 != nullptr;
    const float* sideLeft = InputChannel(data, kInputSideChainLeft);
    const float* sideRight = InputChannel(data, kInputSideChainRight);
    // The side chain needs its left input; without it the main inputs are detected.
    const bool sideChain = mSideChainOn && sideLeft != nullptr;
    const bool sidePair = sideChain && stereo && sideRight != nullptr;

    mWetSmoother.SetTarget(Modulated(data, kWet, kInputWetModulation));
    mThresholdSmoother.SetTarget(Modulated(data, kThreshold, kInputThresholdModulation));
    mRatioSmoother.SetTarget(Modulated(data, kRatio, kInputRatioModulation));
    Smoother<0>().release = TimeToCoefficient(Modulated(data, kRelease, kInputReleaseModulation), mSampleRate);

    // The mix ramp is rendered up front because unlinked stereo runs through the block twice, and
    // both passes need the same values.
    float* wet = mWet.Channel(0);
    // The smoother's ramp length was set to the full block size, so shorter blocks step sample by
    // sample.
    if (n == mBlockSize)
        mWetSmoother.ProcessBlock(wet, n);
    else
        for (uint32_t k = 0; k < n; ++k)
            wet[k] = mWetSmoother.Next();

    const float ratio = mRatioSmoother.Next();
    // An infinite ratio gives q = 0 and slope 1, holding the level at the threshold; the negated
    // test also sends a NaN ratio there. A ratio of 4 gives a slope of 0.75.
    const float q = (mRatioInfinite || !(ratio > 0.0f)) ? 0.0f : 1.0f / ratio;
    const float slope = 1.0f - q;
    const float threshold = mThresholdSmoother.Next();

    if (mMakeupOn)
    {
        // m is a power of ten. Threshold -20 and slope 0.75 give m = 0.53, a gain of about 3.39 or
        // 10.6 dB, which is 0.707 of the 15 dB reduction at 0 dB input. The second branch applies
        // the same share to the knee parabola; a width of 0 takes the first branch and so is not
        // divided by.
        const float width = mKneeWidth;
        float m;
        if (std::fabs(threshold) >= width * 0.5f)
            m = -threshold * 0.0353555f * slope;
        else
        {
            const float e = width * 0.5f - threshold;
            m = (0.01767775f / width) * slope * e * e;
        }
        mMakeupGain = std::pow(10.0f, m);
    }
    const float makeup = mMakeupOn ? mMakeupGain : 1.0f;
    const float width = mHardKnee ? 0.0f : mKneeWidth;
    const float inGain = mCurrentInputGain;
    const float staticGain = inGain * mCurrentOutputGain * makeup;
    const int32_t delay = mLookahead;

    SmootherAR& gainSmoother = Smoother<0>();
    SmootherAR& levelSmoother = Smoother<1>();
    const uint32_t detectors = stereo ? mDetectorCount : 1;
    float peak = 0.0f;

    for (uint32_t j = 0; j < detectors; ++j)
    {
        const float* inj = j == 0 ? in0 : in1;
        float* outj = j == 0 ? out0 : out1;
        for (uint32_t k = 0; k < n; ++k)
        {
            // The inputs may share memory with the outputs. In the second unlinked pass in0 could
            // already hold processed samples, but the level is then taken from s1 or the side
            // chain.
            const float s0 = inGain * in0[k];
            const float s1 = stereo ? inGain * in1[k] : 0.0f;

            // The side chain is scaled by the input gain too, so that gain shifts the detection
            // whichever source is used.
            float level;
            if (sidePair)
                level = std::max(std::fabs(sideRight[k]), std::fabs(sideLeft[k])) * inGain;
            else if (sideChain)
                level = std::fabs(inGain * sideLeft[k]);
            else if (mLinked && stereo)
                level = std::max(std::fabs(s0), std::fabs(s1));
            else
                level = std::fabs(j == 0 ? s0 : s1);

            if (mLevelSmoothing)
                level = levelSmoother.Step(j, level);

            const float levelDb = ::platform::audiomath::GainToDbFast(level);
            const float reduction = StaticGainReduction(levelDb, threshold, slope, width);
            // Attack and release act on the reduction in dB, after the curve, and u stays positive
            // until the sign flips below.
            const float u = gainSmoother.Step(j, reduction);
            float gainDb = -u;
            // With a floor of -12 dB, a computed gain of -20 dB becomes -12 dB.
            if (mGainFloorOn)
                gainDb = std::max(mGainFloorDb, gainDb);
            const float v = ::platform::audiomath::DbToGainFast(gainDb);
            const float w = delay > 0 ? DelayGain(j, v) : v;
            // The dry share has unity gain, without input, output or make-up gain. At wet 0.5 and
            // a processed gain of 0.25, f is 0.625. As f multiplies the delayed sample, dry and
            // wet stay aligned in time.
            const float f = wet[k] * (staticGain * w) + (1.0f - wet[k]);

            if (mLinked)
            {
                // Both inputs are read before either output is written, so processing in place
                // works.
                float x0 = in0[k];
                float x1 = stereo ? in1[k] : 0.0f;
                if (delay > 0)
                {
                    // The same offset as in DelayGain, which keeps each gain on the sample it was
                    // computed for.
                    mAudioDelay[0].Write(x0);
                    x0 = mAudioDelay[0].Read(delay + 1);
                    if (stereo)
                    {
                        mAudioDelay[1].Write(x1);
                        x1 = mAudioDelay[1].Read(delay + 1);
                    }
                }
                out0[k] = f * x0;
                if (stereo)
                    out1[k] = f * x1;
            }
            else
            {
                float x = inj[k];
                if (delay > 0)
                {
                    mAudioDelay[j].Write(x);
                    x = mAudioDelay[j].Read(delay + 1);
                }
                outj[k] = f * x;
            }
        }
        // The meter takes the smoothed reduction at the end of the block, the larger one when
        // there are two detectors, not the highest value within the block.
        peak = std::max(peak, gainSmoother.state[j]);
    }

    WriteValue(kOutGainReduction, GainReductionMeter(peak));
}

} // namespace Corvane::dsp
