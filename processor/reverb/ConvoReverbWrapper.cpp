/*
 * Wraps a convolution reverb and two filters into one stage with its own gains, switches and
 * dry/wet mix. SetUp carves the work buffers, PrepareBlock turns parameters into smoother targets
 * and Process glides towards them while it runs gain, filters, reverb and mix in turn. The
 * selected response travels through one atomic index: the processing side stores it and then asks
 * the reverb for a new impulse, and the loader reads it on the reverb's worker.
 */
#include "processor/reverb/ConvoReverbWrapper.h"

#include "basictools/math/mapping/PotardMappingFactory.h"
#include "platform/ipp/VectorOps.h"
#include "platform/audiomath/Decibels.h"

#include <algorithm>
#include <cmath>

namespace Corvane::Processor
{

namespace
{
// Maps a mix amount of 0 to 1 onto a quarter turn. At 1 the rounded constant leaves a dry gain of
// about -4e-8 rather than exactly 0.
constexpr float kHalfPi = 1.5707964f;
constexpr double kSmoothingSeconds = static_cast<double>(0.002f);
constexpr uint32_t kReverbWet = dsp::ConvolutionReverb::kWet;
constexpr uint32_t kReverbStretch = dsp::ConvolutionReverb::kStretch;
// Preset parameters, relative to a filter's first wrapper index.
constexpr uint32_t kPresetMode = 12;
// The filter's 12 inner parameters come first, so its "Freq" is 10 + 13 = 23 for the low-pass and
// 28 + 13 = 41 for the high-pass.
constexpr uint32_t kPresetFreq = 13;
constexpr uint32_t kPresetGainDb = 15;
constexpr uint32_t kPresetStereo = 16;

// The order must match ParamIndex, whose values are these positions plus the 46 child parameters:
// "Bypass" is 0 and 46, "Impulse" is 9 and 55.
std::vector<dsp::ModuleParam> MakeOwnParams()
{
    using namespace MappingTools;
    std::vector<dsp::ModuleParam> params;
    params.emplace_back("Bypass", 2u);
    params.emplace_back("DryWet_Internal");
    params.emplace_back("Monoize", 2u);
    params.emplace_back("InputGain", static_cast<int32_t>(kMappingLinear), -24.f, 24.f);
    params.emplace_back("OutputGain", static_cast<int32_t>(kMappingLinear), -24.f, 24.f);
    params.emplace_back("LPFOn", 2u);
    params.emplace_back("HPFOn", 2u);
    params.emplace_back("LPFFreq", static_cast<int32_t>(kMappingExponential), 100.f, 20000.f, 6.f);
    params.emplace_back("HPFFreq", static_cast<int32_t>(kMappingExponential), 30.f, 10000.f, 6.f);
    params.emplace_back("Impulse", 13u);
    return params;
}

} // namespace

template <int Version>
ConvoReverbWrapper<Version>::ConvoReverbWrapper(std::vector<BuiltInImpulseResponse> impulses, std::string name)
    : Base(dsp::kChildArgs, std::move(name), 5, 2, MakeOwnParams(), std::string(), std::string("InputLPF"),
           std::string("InputHPF"))
{
    using namespace MappingTools;
    for (dsp::SmootherLPF* smoother : {&mDrySmoother, &mWetSmoother, &mInputGainSmoother, &mOutputGainSmoother})
    {
        smoother->SetTime(kSmoothingSeconds);
        smoother->Jump(0.f);
    }

    // The reverb runs fully wet; the wrapper mixes.
    this->SetParamNormalized(kReverbWet, 1.f);
    this->SetParamMapping(kReverbStretch, kMappingLinear, 0.5f, 2.0f);

    this->SetParamValue(kInputGain, 0.f);
    this->SetParamValue(kOutputGain, 0.f);
    this->SetParamValue(kLPFOn, 0.f);
    this->SetParamValue(kHPFOn, 0.f);
    this->SetParamNormalized(kLPFFreq, 1.f);
    this->SetParamNormalized(kHPFFreq, 0.f);

    // Each frequency drives its filter's "Freq", with the same mapping and range.
    this->SetParamLink(kLPFFreq - this->GetChildrenParamCount(), kLPFFirst + kPresetFreq);
    // The link takes an own index (53 - 46 = 7) as its source but a wrapper index (23) as its
    // target. The range here has to stay equal to the one in MakeOwnParams and to the linked
    // filter's.
    this->SetParamMapping(kLPFFreq, kMappingExponential, 100.f, 20000.f, 6.f, 0.5f);
    this->SetParamValue(kLPFFirst + kPresetMode, 0.f); // one-pole low-pass, 6 dB/oct
    this->SetParamValue(kLPFFirst + kPresetStereo, 1.f);
    this->SetParamValue(kLPFFirst + kPresetGainDb, 0.f);
    this->SetParamLink(kHPFFreq - this->GetChildrenParamCount(), kHPFFirst + kPresetFreq);
    this->SetParamMapping(kHPFFreq, kMappingExponential, 30.f, 10000.f, 6.f, 0.5f);
    this->SetParamValue(kHPFFirst + kPresetMode, 4.f); // one-pole high-pass, 6 dB/oct
    this->SetParamValue(kHPFFirst + kPresetStereo, 1.f);
    this->SetParamValue(kHPFFirst + kPresetGainDb, 0.f);

    mImpulses = std::move(impulses);
    // The step count follows the table actually passed in, replacing the 13 given in
    // MakeOwnParams; an empty table still gets one step.
    this->SetParamStepped(kImpulse, static_cast<float>(std::max<std::size_t>(mImpulses.size(), 1)), 0.f, 1.f);
    // The loader captures this object, and it is installed only once the table it reads is in
    // place.
    GetReverb().SetImpulseLoader([this](const std::string& impulse, dsp::ConvolutionReverb::SampleVector& left,
                                        dsp::ConvolutionReverb::SampleVector& right, float& rate,
                                        std::optional<dsp::ConvolutionReverb::IrDecayData>& decay) {
        return LoadBuiltInImpulse(impulse, left, right, rate, decay);
    });
}

// Members are destroyed before the base class that holds the reverb, so leaving the stop to the
// reverb's own destructor would let the worker read a table that is already gone.
template <int Version>
ConvoReverbWrapper<Version>::~ConvoReverbWrapper()
{
    // The reverb's worker calls the loader, which uses this object: stop it first.
    GetReverb().Clear();
}

// Takes a wrapper index and returns the plain value, such as dB or Hz, not the normalised one. The
// index must be 46 or more, since the unsigned subtraction would wrap below that.
template <int Version>
float ConvoReverbWrapper<Version>::OwnValue(uint32_t index) const noexcept
{
    return this->GetOwnParam(index - this->GetChildrenParamCount()).GetValue();
}

// Truncates to a whole index, so 7.9 selects entry 7. Negative values are raised to 0 first
// because converting them to an unsigned type is undefined.
template <int Version>
uint64_t ConvoReverbWrapper<Version>::ChosenImpulse() const noexcept
{
    // A plain value written past the table is clamped to it.
    const float value = std::max(OwnValue(kImpulse), 0.f);
    // With an empty table size() - 1 would wrap to a huge index, so 0 is used.
    const uint64_t last = mImpulses.empty() ? 0 : mImpulses.size() - 1;
    return std::min<uint64_t>(static_cast<uint64_t>(value), last);
}

template <int Version>
bool ConvoReverbWrapper<Version>::OwnDirty(uint32_t index) const noexcept
{
    return this->OwnParams().IsDirty(index - this->GetChildrenParamCount());
}

template <int Version>
dsp::ProcessSpec ConvoReverbWrapper<Version>::MakeProcessSpec(float sampleRate, uint32_t blockSize)
{
    // Only odd whole rates above 48 kHz switch decimation off: 96001 does, while 88200, 96000 and
    // 44101 do not.
    const bool oddAbove48k = (static_cast<int64_t>(sampleRate) % 2 != 0) && sampleRate > 48000.f;
    GetReverb().SetAllowDecimation(!oddAbove48k);
    GetReverb().SetMaxInternalRate(48000.f);
    // The reverb's set-up, which follows, builds the response chosen now.
    mCurrentImpulse.exchange(ChosenImpulse());
    // The name is a placeholder that the loader ignores; the index stored just before decides the
    // response, so the store has to come first.
    GetReverb().SetImpulse("p", 0.f);
    return dsp::ProcessSpec{blockSize, sampleRate};
}

template <int Version>
void ConvoReverbWrapper<Version>::SetUp(float sampleRate, uint32_t blockSize)
{
    mSampleRate = sampleRate;
    // Rounds up to a multiple of four floats: 1 gives 4, 5 gives 8, 512 stays 512. Every slice
    // thus starts a multiple of 16 bytes from the base, and a block size of 0 still gives distinct
    // slices.
    mStride = blockSize ? ((blockSize - 1) & ~3u) + 4 : 4;
    // Five single buffers, four stereo pairs and the spare left channel: 5 + 8 + 1. This must grow
    // with each carve() added below, which does no bounds check.
    const std::size_t count = 14;
    mBuffers.AllocateZeroed(count * mStride);
    float* next = mBuffers.Data();
    auto carve = [&]() {
        float* buffer = next;
        next += mStride;
        return buffer;
    };
    mMono = carve();
    mDryRamp = carve();
    mWetRamp = carve();
    mInputGainRamp = carve();
    mOutputGainRamp = carve();
    for (float** stereo : {mScaled, mLowPassed, mFiltered, mDryCopy})
    {
        stereo[0] = carve();
        stereo[1] = carve();
    }
    mOverwrittenLeft = carve();
    for (dsp::SmootherLPF* smoother : {&mDrySmoother, &mWetSmoother, &mInputGainSmoother, &mOutputGainSmoother})
    {
        smoother->SetSampleRate(sampleRate);
        smoother->SetStride(1);
        // Comes last because the coefficients depend on the sample rate set here and the time set
        // in the constructor.
        smoother->UpdateCoefficients();
    }
}

// Jumps straight to the current values without a glide, and without modulation, as there is no
// block to read it from. PrepareBlock sets targets for the same four gains instead.
template <int Version>
void ConvoReverbWrapper<Version>::UpdateParameters(bool /*force*/)
{
    const float a = OwnOn(kBypass) ? 0.f : OwnValue(kDryWetInternal);
    // Cosine and sine keep the summed power at 1: an amount of 0.5 gives 0.707 for both. Bypass
    // forces the amount to 0, so dry becomes 1 and wet 0.
    mDrySmoother.Jump(std::cos(a * kHalfPi));
    mWetSmoother.Jump(std::sin(a * kHalfPi));
    mInputGainSmoother.Jump(::platform::audiomath::DbToGain(OwnValue(kInputGain)));
    mOutputGainSmoother.Jump(::platform::audiomath::DbToGain(OwnValue(kOutputGain)));
}

template <int Version>
bool ConvoReverbWrapper<Version>::PrepareBlock(dsp::ModuleProcessData& data)
{
    const uint32_t own = this->GetChildrenParamCount();
    const float a = OwnOn(kBypass) ? 0.f : this->GetOwnParam(kDryWetInternal - own).GetModulatedValue(data, 2);
    // Set on every block, not only when dirty, because the modulation input can move the mix while
    // the parameter stays untouched.
    mDrySmoother.SetTarget(std::cos(a * kHalfPi));
    mWetSmoother.SetTarget(std::sin(a * kHalfPi));
    if (OwnDirty(kInputGain))
        mInputGainSmoother.SetTarget(::platform::audiomath::DbToGain(OwnValue(kInputGain)));
    if (OwnDirty(kOutputGain))
        mOutputGainSmoother.SetTarget(::platform::audiomath::DbToGain(OwnValue(kOutputGain)));
    if (OwnDirty(kImpulse))
    {
        // The response last asked for (or built by the set-up) is not asked for again: a reset
        // marks every parameter dirty, and a rebuild would fade the reverb in anew.
        const uint64_t chosen = ChosenImpulse();
        // The exchange is the left operand, so the new index is stored on every pass and before
        // the worker can be asked to load it. An unchanged index still triggers a request when the
        // reverb has no convolver.
        if (mCurrentImpulse.exchange(chosen) != chosen || !GetReverb().HasCurrentConvolver())
            GetReverb().SetImpulse("p", mSampleRate);
    }
    return true;
}

// Gives the filter its seven inputs: audio in slots 0 and 1, and the wrapper's input 3 or 4 in
// slot 2 when the host supplies it. The remaining slots stay null.
template <int Version>
void ConvoReverbWrapper<Version>::RunFilter(ReverbInputFilter& filter, dsp::ModuleProcessData& data,
                                            float* const* in, float** out, uint32_t modulationInput) noexcept
{
    float* inputs[7] = {in[0], in[1], nullptr, nullptr, nullptr, nullptr, nullptr};
    if (data.nbInputs > modulationInput && data.inputs)
        inputs[2] = data.inputs[modulationInput];
    dsp::ModuleProcessData child = dsp::WithChannels(data, inputs, 7, out, 2);
    dsp::RunModule(filter, child);
}

template <int Version>
bool ConvoReverbWrapper<Version>::Process(dsp::ModuleProcessData& data)
{
    // Must not exceed the block size given to SetUp, because each work buffer holds only mStride
    // samples.
    const uint32_t n = data.nbFrames;
    if (!data.inputs || !data.outputs || data.nbInputs == 0 || data.nbOutputs == 0 || !data.inputs[0] ||
        !data.outputs[0] || !mBuffers.Data() || n == 0)
        return true;
    const uint32_t outputs = std::min<uint32_t>(data.nbOutputs, 2);
    // A missing right input is replaced by the left one, so everything below can read two
    // channels.
    const float* in[2] = {data.inputs[0], (data.nbInputs > 1 && data.inputs[1]) ? data.inputs[1] : data.inputs[0]};

    // 1. Settled bypass: the input exactly, the reverb not run.
    if (OwnOn(kBypass) && !mDrySmoother.IsSmoothing() && !mWetSmoother.IsSmoothing())
    {
        // Reached only after both mix ramps have come to rest. Until then the full path below
        // keeps running, so switching bypass on fades the wet signal out instead of cutting it.
        for (uint32_t c = 0; c < outputs; ++c)
            if (data.outputs[c])
                platform::ipp::Copy(in[c], data.outputs[c], n);
        return true;
    }
    float* out[2] = {data.outputs[0], (outputs > 1 && data.outputs[1]) ? data.outputs[1] : nullptr};
    const uint32_t mixChannels = out[1] ? 2 : 1;

    // The dry path is the input as received; keep a copy when the host processes in place.
    for (uint32_t c = 0; c < mixChannels; ++c)
    {
        // Over both passes each input is compared with each output in use, crossed channels
        // included. The reverb writes the outputs before the mix reads the dry input, so a shared
        // buffer would otherwise mix wet signal in place of dry.
        if (in[c] == out[c] || (c == 0 && in[1] == out[0]) || (c == 1 && in[0] == out[1]))
        {
            platform::ipp::Copy(in[0], mDryCopy[0], n);
            platform::ipp::Copy(in[1], mDryCopy[1], n);
            in[0] = mDryCopy[0];
            in[1] = mDryCopy[1];
            break;
        }
    }

    // 3. Input gain.
    mInputGainSmoother.ProcessBlock(mInputGainRamp, n);
    // The scaled signal goes to its own buffers, so the input gain drives only the wet path and
    // the dry path stays untouched.
    platform::ipp::Multiply(in[0], mInputGainRamp, mScaled[0], n);
    platform::ipp::Multiply(in[1], mInputGainRamp, mScaled[1], n);

    // 4. Filters.
    float* const* stage = mScaled;
    // A filter that is off is skipped altogether. With both on the signal goes mScaled,
    // mLowPassed, mFiltered; with only the high-pass on it goes from mScaled straight to
    // mFiltered; with neither, the reverb reads mScaled.
    const bool lowPass = OwnValue(kLPFOn) != 0.f;
    const bool highPass = OwnValue(kHPFOn) != 0.f;
    if (lowPass || highPass)
    {
        float* const* lowPassed = mScaled;
        if (lowPass)
        {
            RunFilter(GetInputLPF(), data, mScaled, mLowPassed, 3);
            lowPassed = mLowPassed;
        }
        if (highPass)
        {
            RunFilter(GetInputHPF(), data, lowPassed, mFiltered, 4);
            stage = mFiltered;
        }
        else
        {
            stage = lowPassed;
        }
    }

    // 5. The reverb, fully wet, into the outputs.
    float* reverbIn[2] = {stage[0], stage[1]};
    uint32_t reverbInputs = 2;
    if (OwnOn(kMonoize))
    {
        // The half sum keeps the level of identical channels: 0.8 and 0.4 give 0.6, while opposite
        // signals cancel.
        for (uint32_t i = 0; i < n; ++i)
            mMono[i] = (stage[0][i] + stage[1][i]) * 0.5f;
        reverbIn[0] = mMono;
        reverbIn[1] = nullptr;
        reverbInputs = 1;
    }
    // The reverb always has its two outputs. A single output takes both, the right one last, so
    // it carries the right wet channel; the left one goes to a spare buffer instead, which keeps
    // the result independent of the order the reverb writes its channels in.
    float* reverbOut[2] = {out[1] ? out[0] : mOverwrittenLeft, out[1] ? out[1] : out[0]};
    dsp::ModuleProcessData reverbData = dsp::WithChannels(data, reverbIn, reverbInputs, reverbOut, 2);
    dsp::RunModule(GetReverb(), reverbData);

    // 6, 7. Mix.
    mWetSmoother.ProcessBlock(mWetRamp, n);
    mDrySmoother.ProcessBlock(mDryRamp, n);
    mOutputGainSmoother.ProcessBlock(mOutputGainRamp, n);
    // The output gain acts on the wet part only. At an amount of 0.5 and +6 dB, the wet factor is
    // 0.707 * 1.995, about 1.41, and the dry factor stays 0.707.
    for (uint32_t c = 0; c < mixChannels; ++c)
        for (uint32_t i = 0; i < n; ++i)
            out[c][i] = out[c][i] * mWetRamp[i] * mOutputGainRamp[i] + mDryRamp[i] * in[c][i];
    return true;
}

// Picks the response by the atomic index, not by name. An empty table returns false and leaves the
// output arguments as they were.
template <int Version>
bool ConvoReverbWrapper<Version>::LoadBuiltInImpulse(const std::string& /*name*/,
                                                     dsp::ConvolutionReverb::SampleVector& left,
                                                     dsp::ConvolutionReverb::SampleVector& right, float& sampleRate,
                                                     std::optional<dsp::ConvolutionReverb::IrDecayData>& decay)
{
    if (mImpulses.empty())
        return false;
    const uint64_t index = std::min<uint64_t>(mCurrentImpulse.load(), mImpulses.size() - 1);
    const BuiltInImpulseResponse& entry = mImpulses[index];
    // Applied to stored and synthesised samples alike. Synthesised channels have unit energy
    // beforehand, so -30 dB means a factor of about 0.032 and an energy of 0.001.
    const float gain = ::platform::audiomath::DbToGain(entry.gainDb);
    // Both vectors need their full length before either branch, since the samples are written
    // through raw pointers.
    left.resize(entry.frameCount);
    right.resize(entry.frameCount);
    if (entry.left && entry.right)
    {
        platform::ipp::ScaleCopy(entry.left, gain, left.data(), left.size());
        platform::ipp::ScaleCopy(entry.right, gain, right.data(), right.size());
    }
    else
    {
        // Also taken when only one channel is stored, in which case both are synthesised. The
        // index selects the noise seeds, so it must be the entry's own position.
        SynthesizeBuiltInImpulse(entry, static_cast<uint32_t>(index), left.data(), right.data());
        platform::ipp::Scale(left.data(), gain, left.size());
        platform::ipp::Scale(right.data(), gain, right.size());
    }
    sampleRate = entry.sampleRate;
    if (entry.hasDecay)
        decay = dsp::ConvolutionReverb::IrDecayData{entry.decayRate, entry.decayOnset};
    else
        decay.reset();
    return true;
}

// The member definitions live in this source file and the header declares this instantiation
// extern, so using another Version needs its own line here.
template class ConvoReverbWrapper<1>;

} // namespace Corvane::Processor
